// The language chooser (kChooserWindow): the list of language files and its OK button.
#include "shell/language_chooser.h"

#include <string>

#include "settings/language.h"
#include "settings/settings_store.h"
#include "shell/commands/program_numbers.h"
#include "toolkit/toolkit.h"

namespace tintwell {

bool BuildLanguageChooserWindow() {
    if (!OpenWindow(kChooserWindow, 0, 0, 200, 40, "", kWindowTitleOnly | kWindowCentred,
                    kMainWindow)) {
        return false;
    }
    // The height includes the opened list. Filled once: files added later wait for a restart.
    CreateComboBox(kChooserWindow, kLanguageList, 10, 10, 140, 200);
    for (const std::string& name : ListLanguages())
        AddComboEntry(kLanguageList, name);
    SetComboText(kLanguageList, Settings().languageName);
    CreatePushButton(kChooserWindow, kChooserOkButton, 160, 10, 30, 20, "");
    // Enter in the list applies the language as OK does.
    SetDefaultButton(kChooserWindow, kChooserOkButton);
    return true;
}

void ApplyLanguageChooserTexts(const std::string& languageName) {
    SetComboText(kLanguageList, languageName);
    SetControlText(kChooserOkButton, L(Text::OkButton));
    SetWindowTitle(kChooserWindow, L(Text::ChooserTitle));
}

}  // namespace tintwell
