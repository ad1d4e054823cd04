// Window 3, the language chooser: list 500 of the language files and button 501.
#pragma once

#include <string>

namespace tintwell {

// Builds window 3 hidden, owned by the main window, fills list 500 once from the folder
// "Language" in listing order and selects languageName. False when the window cannot be opened.
bool BuildLanguageChooserWindow();

// The chooser's part of applying a language: list 500 selects languageName, button 501 and the
// window title take their texts.
void ApplyLanguageChooserTexts(const std::string& languageName);

}  // namespace tintwell
