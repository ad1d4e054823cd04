// The program entry: the command line decides between the desktop program and the batch export.
#include <variant>

#include "ui/batch_export.h"
#include "ui/command_line.h"
#include "ui/shell.h"

int main(int argc, char** argv) {
    const tintwell::Command command = tintwell::ParseCommandLine(tintwell::ArgumentsOf(argc, argv));
    if (std::holds_alternative<tintwell::StartDesktop>(command)) {
        return tintwell::RunTintwell(argc, argv);
    }
    return tintwell::RunCommand(command);
}
