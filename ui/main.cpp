// The program entry: batch options first, before any GUI application exists, else the desktop
// program.
#include "ui/batch_export.h"
#include "ui/shell.h"

int main(int argc, char** argv) {
    if (auto code = tintwell::RunCommandLine(argc, argv)) return *code;
    return tintwell::RunTintwell(argc, argv);
}
