// The desktop program: start-up, applying a language, the command loop with its style-switch
// follow-up, and the way out.
#include "shell/shell.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>

#include "cli/command_line.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "platform/files.h"
#include "settings/language.h"
#include "settings/prefs_file.h"
#include "settings/scheme_source.h"
#include "settings/settings_store.h"
#include "shell/colour_editor.h"
#include "shell/commands/current_document.h"
#include "shell/commands/edit_commands.h"
#include "shell/commands/file_commands.h"
#include "shell/commands/view_commands.h"
#include "shell/language_chooser.h"
#include "shell/main_window.h"

namespace tintwell {
namespace {

// The IDE's folder is asked for with the real dialogs.
SchemePrompts DesktopSchemePrompts() {
    return {[] { return AskYesNo(L(Text::InformationTitle), L(Text::LocateIdeQuestion)); },
            [] { return ChooseFolder(L(Text::IdeFolderTitle)); }};
}

// Each window puts its own texts on; the menu is built anew from the table.
void ApplyLanguage(const std::string& name) {
    ApplyLanguageChooserTexts(name);
    BuildMenu();
    ApplyToolbarTips();
    ApplyFindBarTexts();
    ApplyStatusBarParts();
    ShowStatus();
    ApplyColourEditorTexts();
}

// Same as the Open command after its dialog: the old name comes back when the file fails.
void OpenDroppedFile() {
    const std::string path = std::move(Shell().droppedFile);
    Shell().droppedFile.clear();
    OpenAsCurrentFile(path);
}

void OpenOwnSchemeEditor() {
    SelectSchemeSource(1, "");
    for (const StyleClassInfo& info : kStyleClasses) {
        const int styleClass = static_cast<int>(info.styleClass);
        DrawSwatch(styleClass, Settings().scheme.colours[static_cast<std::size_t>(styleClass)]);
        SetImageLabelImage(SwatchLabelOf(styleClass), styleClass);
    }
    Settings().useOwnStyle = 1;
    Shell().styleSwitched = true;
    if (!Shell().editorWindowBuilt) return;
    EnableWindow(kMainWindow, false);
    ShowWindow(kEditorWindow);
    RunColourEditor();
}

void OpenLanguageChooser() {
    if (!Shell().chooserWindowBuilt) return;
    EnableWindow(kMainWindow, false);
    // The list has the keyboard, and Enter presses OK.
    FocusControl(kLanguageList);
    ShowWindow(kChooserWindow);
    Shell().chooserOpen = true;
}

// OK applies the chosen language; a close request (the window manager's close box, Alt+F4)
// leaves as if nothing had been chosen.
void CloseLanguageChooser(bool apply) {
    HideWindow(kChooserWindow);
    EnableWindow(kMainWindow, true);
    Shell().chooserOpen = false;
    if (apply) LoadLanguage(ComboText(kLanguageList), true);
}

// What the command line asks of the desktop program: the file with its options.
struct DesktopStart {
    std::string file;
    OpenOptions options;
};

// FILE:LINE names a line of FILE when no file of the whole name exists (a name may hold a colon)
// and what follows the last colon is a line number.
void SplitFileLine(DesktopStart& start) {
    const std::size_t colon = start.file.rfind(':');
    if (colon == std::string::npos || colon == 0 || PathExists(start.file)) return;
    const std::string number = start.file.substr(colon + 1);
    if (number.empty() || number.size() > 18 ||
        number.find_first_not_of("0123456789") != std::string::npos) {
        return;
    }
    const std::uint64_t line = std::stoull(number);
    if (line == 0) return;
    start.file.resize(colon);
    if (!start.options.line) start.options.line = line;
}

DesktopStart DesktopStartOf(int argc, char** argv) {
    DesktopStart start;
    const Command command = ParseCommandLine(ArgumentsOf(argc, argv));
    const auto* desktop = std::get_if<StartDesktop>(&command);
    if (desktop == nullptr) {
        // The program starts the desktop program only for arguments that ask for it; a caller of
        // its own is given the first argument as the file, as always.
        start.file = argc > 1 && argv[1] != nullptr ? argv[1] : "";
        return start;
    }
    start.file = desktop->file.value_or("");
    start.options.line = desktop->line;
    if (desktop->asmChoice != AsmChoice::FromFile) {
        start.options.asmEnabled = desktop->asmChoice == AsmChoice::On;
    }
    start.options.encoding = desktop->encoding;
    SplitFileLine(start);
    return start;
}

void StyleSwitchFollowUp(int command) {
    ShellState& shell = Shell();
    if (!shell.styleSwitched) return;
    shell.styleSwitched = false;
    SetMenuItemChecked(kOwnSchemeCommand, OwnStyleInForce());
    SetMenuItemChecked(kIdeSchemeCommand, !OwnStyleInForce());
    RefreshView();
    // Reopening the editor on the scheme already in force is no switch worth announcing.
    if (command == kOwnSchemeCommand && shell.ownStyleBefore) return;
    const std::string& scheme = OwnStyleInForce() ? L(Text::OwnScheme) : L(Text::IdeScheme);
    ShowMessageBox(L(Text::InformationTitle), scheme + " " + L(Text::SchemeInUse),
                   MessageIcon::None);
}

}  // namespace

ShellState& Shell() {
    static ShellState state;
    return state;
}

bool OwnStyleInForce() {
    return Settings().useOwnStyle != 0;
}

bool LoadLanguage(const std::string& name, bool apply) {
    if (!ReadLanguageFile(name)) return false;
    // Qt's own buttons and dialogs speak the language too, from the first question on.
    SetToolkitLocale(LanguageLocale());
    if (apply) ApplyLanguage(name);
    return true;
}

void RunMenuCommand(int number) {
    ShellState& shell = Shell();
    shell.ownStyleBefore = OwnStyleInForce();
    switch (number) {
        case kQuitCommand:
            shell.quitRequested = true;
            break;
        case kOwnSchemeCommand:
            OpenOwnSchemeEditor();
            break;
        case kIdeSchemeCommand:
            Settings().useOwnStyle =
                SelectSchemeSource(0, Settings().idePrefsPath, DesktopSchemePrompts());
            shell.styleSwitched = true;
            break;
        case kAsmCommand:
            SetMenuItemChecked(kAsmCommand, !MenuItemChecked(kAsmCommand));
            RefreshViewAfresh();
            break;
        case kChooserCommand:
            OpenLanguageChooser();
            break;
        default:
            if (!RunFileCommand(number) && !RunEditCommand(number)) RunViewCommand(number);
            break;
    }
    StyleSwitchFollowUp(number);
}

void HandleEvent(const Event& event) {
    if (event.kind == EventKind::Command) RunMenuCommand(event.number);
    if (event.kind == EventKind::Control && event.number == kChooserOkButton)
        CloseLanguageChooser(true);
    if (event.kind == EventKind::Close) {
        if (event.number == kChooserWindow && Shell().chooserOpen) {
            CloseLanguageChooser(false);
        } else if (event.number != kChooserWindow) {
            Shell().quitRequested = true;
        }
    }
    if (event.kind == EventKind::ViewChanged && event.number == kViewControl) ShowStatus();
    if (event.kind == EventKind::FileChanged && event.number == kSourceFileWatch &&
        !Shell().quitRequested) {
        SourceFileChanged();
    }
    if (!Shell().droppedFile.empty() && !Shell().quitRequested) OpenDroppedFile();
    ShowRecentFiles();
}

void RunCommandLoop() {
    while (!Shell().quitRequested)
        HandleEvent(WaitEvent());
}

int RunTintwell(int argc, char** argv) {
    if (!InitToolkit(argc, argv)) {
        std::fputs("tintwell: no display is available\n", stderr);
        return 1;
    }
    // A fresh start: the tables and the state of an earlier run in this process are dropped.
    Shell() = ShellState{};
    Settings() = SettingsState{};
    Documents() = DocumentState{};
    Language().fill(std::string());
    ClearEvents();

    const DesktopStart start = DesktopStartOf(argc, argv);
    Documents().currentFile = start.file;
    ReadStartupStyle();
    ReadViewSettings();
    ReadRecentFiles();
    for (int styleClass = 0; styleClass < kStyleClassCount; ++styleClass)
        DrawSwatch(styleClass, 0);
    LoadKeywordTables();
    const std::string languageName = ReadStartupLanguage();
    if (LoadLanguage(languageName, false)) {
        ClosePrefs();
        Settings().useOwnStyle = SelectSchemeSource(Settings().useOwnStyle, Settings().idePrefsPath,
                                                    DesktopSchemePrompts());
        if (OpenMainWindow(Settings().geometry)) {
            Shell().editorWindowBuilt = BuildColourEditorWindow();
            Shell().chooserWindowBuilt = BuildLanguageChooserWindow();
            LoadLanguage(languageName, true);
            if (Documents().currentFile.empty()) {
                RefreshView();
            } else {
                LoadSourceFile(Documents().currentFile, start.options);
            }
            ShowRecentFiles();
            RunCommandLoop();
        }
        SaveSettings(IsWindowMaximised(kMainWindow));
    } else {
        ShowMessageBox("Error", "Not LanguageFile", MessageIcon::Error);
    }

    UnhookMainWindow();
    // The own settings file may still be open (only read) when the language file was missing.
    ClosePrefs();
    ShutdownToolkit();
    return 0;
}

}  // namespace tintwell
