// The program entry: the command line decides; the desktop program is loaded only when it starts.
#include <cstdio>
#include <string>
#include <variant>

#include "cli/batch_export.h"
#include "cli/command_line.h"
#include "cli/desktop_entry.h"
#include "platform/files.h"
#include "platform/program_library.h"

namespace {

int StartDesktopProgram([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
    std::string error = "this build has no desktop program";
#ifdef TINTWELL_DESKTOP_LIBRARY
    const auto entry = reinterpret_cast<tintwell::DesktopEntry>(tintwell::LoadProgramFunction(
        TINTWELL_DESKTOP_LIBRARY, tintwell::kDesktopEntryName, error));
    if (entry != nullptr) return entry(argc, argv);
#endif
    std::fputs(tintwell::MessageLine("cannot start the desktop program", error).c_str(), stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything opens a file, so that no page or temporary file gets a standard stream's
    // number when the caller closed one (">&-").
    tintwell::HoldStandardStreams();
    const tintwell::Command command = tintwell::ParseCommandLine(tintwell::ArgumentsOf(argc, argv));
    if (std::holds_alternative<tintwell::StartDesktop>(command)) {
        return StartDesktopProgram(argc, argv);
    }
    return tintwell::RunCommand(command);
}
