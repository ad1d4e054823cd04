// A shared library for the tests of loading the program's own libraries: one exported function.
#include "platform/program_library.h"

extern "C" TINTWELL_LIBRARY_EXPORT int TintwellSampleTwiceAndOne(int value) {
    return 2 * value + 1;
}
