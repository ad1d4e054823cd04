// Running a command of the command line outside the desktop program: help, version, usage
// errors and the batch export (--html, --rtf). Needs no GUI toolkit, opens no window and never
// writes the settings file.
#pragma once

#include <string>
#include <string_view>

#include "ui/command_line.h"

namespace tintwell {

// Prints help, version or the usage error, or runs the export; returns the process exit code: 0
// all written, 1 a file could not be read or written (the others are still done), 2 a usage
// error. StartDesktop is the caller's to run: given here, it only returns 1.
int RunCommand(const Command& command);

// Exports every file of the job in argument order with the colour scheme start-up would
// choose (asking nothing); 0 when every file was written, else 1.
int RunExport(const ExportJob& job);

// "tintwell: <what>: <culprit>" and a line break, as printed to standard error. A culprit that
// holds a control character or a double quote is shown in double quotes with C escapes (\n, \t,
// \r, \", \\, \xHH), so that no name can forge a line or send a terminal sequence; any other
// culprit is shown as it is.
std::string MessageLine(std::string_view what, std::string_view culprit);

}  // namespace tintwell
