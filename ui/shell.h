// The desktop program: the shell state, the main window's menu and layout, applying a language
// to the windows, the command loop and the start-up sequence.
#pragma once

#include <cstdint>
#include <string>

#include "document/commands/program_numbers.h"
#include "toolkit/toolkit.h"

namespace tintwell {

// Process-wide state of the shell. currentFile lives in Documents(), the settings values
// (useOwnStyle, idePrefsPath, languageName, geometry, scheme) in Settings(), and asmEnabled is the
// check mark of menu item 20.
struct ShellState {
    int quitRequested = 0;  // ends the command loop
    int styleSwitched = 0;  // set by items 10 and 11, consumed by the style-switch follow-up
    int previousStyle = 0;  // useOwnStyle as it was when the current menu command arrived
    // Whether windows 2 and 3 could be built; without them items 10 and 21 must not disable
    // the main window, since nothing would enable it again.
    bool editorWindowBuilt = false;
    bool chooserWindowBuilt = false;
    // A file dropped on the main window, opened by the command loop on its next turn.
    std::string droppedFile;
};
ShellState& Shell();

// Menu 1 of the main window from the language table, replacing any menu 1; check mark on item
// 10 while the own scheme is in force, else on item 11. Item 20 starts unchecked.
void BuildMenu();

// Places the view below the toolbar, filling the inner area under the menu bar. Width and
// height never go below 0 (a minimised window reports a tiny inner size).
void LayoutView(int innerWidth, int innerHeight);

// Reads "Language\<name>.txt" into the language table and sets languageName; with apply != 0
// also puts the texts on the menu, the editor's buttons and labels, the chooser's button and
// title, and selects name in the chooser's list. 1 on success; 0 changes nothing at all.
int LoadLanguage(const std::string& name, int apply);

// One menu command or toolbar click: the action of its number, then the style-switch follow-up.
void RunMenuCommand(int number);

// One turn of the command loop for an event taken from the toolkit.
void HandleEvent(const Event& event);

// Waits for and handles events until quitRequested is 1.
void RunCommandLoop();

// The desktop program from start-up to shutdown; argv[1], when given, is the file to show.
// Returns the process exit code: 0, also when the language file is missing (nothing is shown
// then but the fixed error box, and the settings file is not written); 1 only when no display
// can be had.
int RunTintwell(int argc, char** argv);

}  // namespace tintwell
