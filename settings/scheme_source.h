// Chooses the colour scheme source (the IDE's settings file or the own one) and loads it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tintwell {

// True when the file part of path is exactly "Zanthic.prefs" and the file can be loaded as a
// preferences file (a regular file within kMaxPrefsFileBytes that can be read).
bool IsAcceptedIdePrefs(const std::string& path);

// The IDE settings path derived from a registry open command: drop the first character and the
// last six, keep the folder part, append "Zanthic.prefs". Empty for a value shorter than 7.
std::string IdePrefsFromOpenCommand(const std::string& command);

// What choosing the IDE's scheme may ask the user. The caller supplies them (the desktop program
// its dialogs, batch export none); a missing prompt answers as No or a cancel would.
struct SchemePrompts {
    std::function<bool()> askToLocateIde;          // the Yes/No question; true for Yes
    std::function<std::string()> chooseIdeFolder;  // ends in a separator; empty when cancelled
};

// style 0 asks for the IDE's scheme, anything else for the own one; path is the IDE file to try
// first. Loads colours, font and geometry with ReadEditorSettings and returns the style now in
// force: 0 for the IDE's scheme, else the style as passed (1 after a fall-back). The prompts are
// used only when neither path nor the registry names an accepted file.
std::int32_t SelectSchemeSource(std::int32_t style, const std::string& path,
                                const SchemePrompts& prompts = {});

// Test seam: replaces the registry query of the IDE's open command (nothing found outside
// Windows) so that the registry step can run anywhere. An empty function restores the query.
using IdeOpenCommandSource = std::function<std::optional<std::string>()>;
void SetIdeOpenCommandSourceForTesting(IdeOpenCommandSource source);

}  // namespace tintwell
