// The desktop program as its shared library exports it.
#include "ui/desktop_library.h"

#include "platform/program_library.h"
#include "ui/shell.h"

extern "C" TINTWELL_LIBRARY_EXPORT int TintwellRunDesktop(int argc, char** argv) {
    return tintwell::RunTintwell(argc, argv);
}
