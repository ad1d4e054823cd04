// The main window (kMainWindow): its menu from the language table, the toolbar, the view and the
// view's layout, and files dropped on it.
#pragma once

#include "settings/settings_store.h"

namespace tintwell {

// Opens kMainWindow at the configured geometry (maximised when it says so) with its menu, toolbar,
// view and status bar, and hooks the size handler and the drop handler. False when the window
// cannot be opened; nothing else is built then.
bool OpenMainWindow(const WindowGeometry& geometry);

// Unhooks the handlers OpenMainWindow set, before the toolkit shuts down.
void UnhookMainWindow();

// The main window's menu from the language table, replacing any it had; check mark on
// kOwnSchemeCommand while the own scheme is in force, else on kIdeSchemeCommand; kAsmCommand
// keeps the check mark it had (the assembler option), the view's options theirs. The main window's
// part of applying a language, with the find bar's texts and the toolbar's tips.
void BuildMenu();
void ApplyFindBarTexts();
void ApplyToolbarTips();
// The status bar's parts, as wide as the texts of the language in force need.
void ApplyStatusBarParts();

// The File menu's recent files as the settings list them (RecentFileCommandOf(0) on); does
// nothing while they are shown already.
void ShowRecentFiles();

// Places the view below the toolbar and above the status bar, filling the inner area under the
// menu bar. Width and height never go below 0 (a minimised window reports a tiny inner size).
void LayoutView(int innerWidth, int innerHeight);

}  // namespace tintwell
