// The desktop program: the shell state, applying a language to the windows, the command loop
// and the start-up sequence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/commands/program_numbers.h"
#include "toolkit/toolkit.h"

namespace tintwell {

// Process-wide state of the shell. currentFile lives in Documents(), the settings values
// (useOwnStyle, idePrefsPath, languageName, geometry, scheme) in Settings(), and asmEnabled is the
// check mark of kAsmCommand.
struct ShellState {
    bool quitRequested = false;  // ends the command loop
    // Set by kOwnSchemeCommand and kIdeSchemeCommand, consumed by the style-switch follow-up.
    bool styleSwitched = false;
    bool ownStyleBefore = false;  // whether the own scheme was in force when the command came
    // Whether kEditorWindow and kChooserWindow could be built; without them kOwnSchemeCommand and
    // kChooserCommand must not disable the main window, since nothing would enable it again.
    bool editorWindowBuilt = false;
    bool chooserWindowBuilt = false;
    bool chooserOpen = false;  // kChooserWindow shown, the main window disabled
    // A file dropped on the main window, opened by the command loop on its next turn.
    std::string droppedFile;
    // The recent files the File menu shows; none since the menu was built.
    std::optional<std::vector<std::string>> recentFilesShown;
};
ShellState& Shell();

// Whether the own colour scheme is in force: useOwnStyle is not 0.
bool OwnStyleInForce();

// Reads "Language\<name>.txt" into the language table and sets languageName; with apply also
// puts the texts on the menu, the editor's buttons and labels, the chooser's button and title,
// and selects name in the chooser's list. False when the file cannot be read: nothing changed.
bool LoadLanguage(const std::string& name, bool apply);

// One menu command or toolbar click: the action of its number, then the style-switch follow-up.
void RunMenuCommand(int number);

// One turn of the command loop for an event taken from the toolkit.
void HandleEvent(const Event& event);

// Waits for and handles events until quitRequested is set.
void RunCommandLoop();

// The desktop program from start-up to shutdown; argv[1], when given, is the file to show.
// Returns the process exit code: 0, also when the language file is missing (nothing is shown
// then but the fixed error box, and the settings file is not written); 1 only when no display
// can be had.
int RunTintwell(int argc, char** argv);

}  // namespace tintwell
