// Window 3, the language chooser: list 500 of the language files and button 501.
#pragma once

namespace tintwell {

// Builds window 3 hidden, owned by the main window, fills list 500 once from the folder
// "Language" in listing order and selects languageName. False when the window cannot be opened.
bool BuildLanguageChooserWindow();

}  // namespace tintwell
