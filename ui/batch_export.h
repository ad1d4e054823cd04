// The command line: batch export (--html, --rtf), --help and --version, without any window.
#pragma once

#include <optional>

namespace tintwell {

// Parses the command line before any GUI application exists. Nothing when the desktop program
// should start (no batch option given); otherwise runs the batch job (or prints help, version or
// a usage error) and returns the process exit code: 0 all written, 1 a file could not be read or
// written, 2 a usage error. Never opens a window, never writes the settings file.
std::optional<int> RunCommandLine(int argc, char** argv);

}  // namespace tintwell
