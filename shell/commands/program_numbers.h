// The program's own numbers for its windows, their controls and the menu items. The toolkit
// takes them as plain numbers; what each one is, is written here, beside the commands that use
// most of them.
#pragma once

namespace tintwell {

// Windows.
inline constexpr int kMainWindow = 1;
inline constexpr int kEditorWindow = 2;   // the colour scheme editor
inline constexpr int kChooserWindow = 3;  // the language chooser

// Controls: unique across all windows.
inline constexpr int kViewControl = 1;  // the main window's rich-text view
inline constexpr int kStatusBar = 2;    // the main window's status bar, below the view
inline constexpr int kEditorOkButton = 10;
inline constexpr int kEditorLoadButton = 11;  // loads a scheme file
inline constexpr int kEditorSaveButton = 12;  // saves the scheme to a file
inline constexpr int kEditorFontButton = 20;
inline constexpr int kFirstColourButton = 100;    // + style class: opens the colour dialog
inline constexpr int kFirstSwatchLabel = 200;     // + style class: shows the class's swatch
inline constexpr int kFirstClassNameLabel = 300;  // + style class: names the class
inline constexpr int kLanguageList = 500;
inline constexpr int kChooserOkButton = 501;

constexpr int ColourButtonOf(int styleClass) {
    return kFirstColourButton + styleClass;
}
constexpr int SwatchLabelOf(int styleClass) {
    return kFirstSwatchLabel + styleClass;
}
constexpr int ClassNameLabelOf(int styleClass) {
    return kFirstClassNameLabel + styleClass;
}

// Menu items of the main window, by menu; toolbar buttons 1 to 3 carry the numbers of the
// first three (Open, Save as HTML, Quit).
// File.
inline constexpr int kOpenCommand = 1;
inline constexpr int kSaveHtmlCommand = 2;
inline constexpr int kQuitCommand = 3;
inline constexpr int kReloadCommand = 4;
inline constexpr int kExportPdfCommand = 5;
inline constexpr int kPrintCommand = 6;
inline constexpr int kExportSelectionPdfCommand = 7;  // the selected text alone
inline constexpr int kPrintSelectionCommand = 8;
// The recent files, newest first, and the separator above them (hidden while there are none).
inline constexpr int kFirstRecentFileCommand = 40;
inline constexpr int kRecentFileCommands = 8;
inline constexpr int kRecentFilesSeparator = 48;

constexpr int RecentFileCommandOf(int index) {
    return kFirstRecentFileCommand + index;
}

// Edit.
inline constexpr int kCopyCommand = 30;
inline constexpr int kSelectAllCommand = 31;
inline constexpr int kFindCommand = 32;
inline constexpr int kFindNextCommand = 33;
inline constexpr int kFindPreviousCommand = 34;
inline constexpr int kGoToLineCommand = 35;
inline constexpr int kCopyBbcodeCommand = 36;
// View.
inline constexpr int kZoomInCommand = 50;
inline constexpr int kZoomOutCommand = 51;
inline constexpr int kZoomResetCommand = 52;
inline constexpr int kLineNumbersCommand = 53;  // check marks: the view's options
inline constexpr int kWordWrapCommand = 54;
inline constexpr int kFollowEndCommand = 55;
// The encoding, one of them checked: detected, or one for the current file.
inline constexpr int kEncodingAutomaticCommand = 56;
inline constexpr int kEncodingUtf8Command = 57;
inline constexpr int kEncodingWindows1252Command = 58;
// Options.
inline constexpr int kOwnSchemeCommand = 10;  // opens the colour scheme editor
inline constexpr int kIdeSchemeCommand = 11;
inline constexpr int kAsmCommand = 20;  // its check mark is the assembler option
inline constexpr int kChooserCommand = 21;

// File watches: the file shown in the view.
inline constexpr int kSourceFileWatch = 1;

}  // namespace tintwell
