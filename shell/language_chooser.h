// The language chooser (kChooserWindow): kLanguageList of the language files and
// kChooserOkButton.
#pragma once

#include <string>

namespace tintwell {

// Builds kChooserWindow hidden, owned by the main window, fills kLanguageList once from the folder
// "Language" in listing order and selects languageName. False when the window cannot be opened.
bool BuildLanguageChooserWindow();

// The chooser's part of applying a language: kLanguageList selects languageName, kChooserOkButton
// and the window title take their texts.
void ApplyLanguageChooserTexts(const std::string& languageName);

}  // namespace tintwell
