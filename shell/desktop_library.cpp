// The desktop program as its shared library exports it.
#include "cli/desktop_entry.h"

#include <string>
#include <vector>

#include "platform/program_library.h"
#include "settings/language.h"
#include "shell/shell.h"

#ifndef TINTWELL_INSTALLED_LANGUAGES
#define TINTWELL_INSTALLED_LANGUAGES "../share/tintwell/Language"
#endif

extern "C" TINTWELL_LIBRARY_EXPORT int TintwellRunDesktop(int argc, char** argv) {
    // The working directory's languages first, as always, then those installed with the program
    // (relative to its executable), so that it speaks from any folder.
    const std::string programFolder = tintwell::ProgramFolder();
    tintwell::SetLanguageFolders(
        programFolder.empty()
            ? std::vector<std::string>{std::string(tintwell::kLanguageFolder)}
            : std::vector<std::string>{std::string(tintwell::kLanguageFolder),
                                       programFolder + TINTWELL_INSTALLED_LANGUAGES});
    return tintwell::RunTintwell(argc, argv);
}
