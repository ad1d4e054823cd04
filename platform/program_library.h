// Shared libraries of the program itself, loaded from its own folder while it runs: the desktop
// program is one, so that a batch run never loads the GUI toolkit.
#pragma once

#include <string>

// Marks a function that a shared library of the program exports to LoadProgramFunction.
#ifdef _WIN32
#define TINTWELL_LIBRARY_EXPORT __declspec(dllexport)
#else
#define TINTWELL_LIBRARY_EXPORT __attribute__((visibility("default")))
#endif

namespace tintwell {

// Any exported function; the caller casts it back to the type it was defined with.
using LibraryFunction = void (*)();

// Loads the shared library at libraryPath, relative to the folder that holds the running
// program (not the working directory), and returns its exported extern "C" function name.
// Nothing when the program's folder cannot be found, or the library or the function is missing;
// error then holds the system's reason. The library stays loaded until the process ends.
LibraryFunction LoadProgramFunction(const std::string& libraryPath, const char* name,
                                    std::string& error);

// The folder that holds the running program's executable, ending in a separator, so that the
// program finds the files installed with it; empty when it cannot be found (on Windows also when
// its name has no form in the active code page).
std::string ProgramFolder();

}  // namespace tintwell
