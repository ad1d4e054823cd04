# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads), run under Wine:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TINTWELL_MINGW x86_64-w64-mingw32)
# The posix flavour: std::thread and GoogleTest's threading need it.
set(CMAKE_C_COMPILER ${TINTWELL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TINTWELL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TINTWELL_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TINTWELL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: the executables and the desktop program's DLL need no DLLs of the compiler
# (libstdc++, libgcc, winpthread).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# CTest runs the test executables through Wine.
find_program(TINTWELL_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(TINTWELL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TINTWELL_WINE})
endif()
