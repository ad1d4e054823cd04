// The user-interface strings L0 to L90 and the language files that supply them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/style_classes.h"

namespace tintwell {

// The texts by what they are for. The value of each is the number of its key in the language
// files (L0 to L40, then the viewer's L41 to L90), which stay as they are.
enum class Text : std::size_t {
    InformationTitle,    // of the information boxes and of the locate-the-IDE question
    FileLoaded,          // a source file was loaded and the view took it
    FileLoadedNotShown,  // a source file was loaded, but the view reported an error
    ErrorTitle,          // of the error boxes
    FileNotOpened,       // the source file cannot be opened
    HtmlWritten,
    HtmlNotCreated,
    LocateIdeQuestion,    // the IDE's settings file was not found: locate its folder?
    IdeFolderTitle,       // of the folder dialog for the IDE's folder
    FileMenu,             // title of the first menu
    OpenItem,             // the shell's kOpenCommand
    SaveHtmlItem,         // kSaveHtmlCommand
    QuitItem,             // kQuitCommand
    OptionsMenu,          // title of the second menu
    OwnScheme,            // kOwnSchemeCommand (shown with "..."); names the scheme in the message
    IdeScheme,            // kIdeSchemeCommand; names the scheme in the scheme message
    AsmKeywordsItem,      // kAsmCommand
    OkButton,             // the editor's OK and the chooser's OK
    FontButton,           // the editor's font button
    BackgroundClassName,  // the editor's labels of the style classes, in class order
    NormalTextClassName,
    ASMKeywordClassName,
    BasicKeywordClassName,
    CommentClassName,
    ConstantClassName,
    LabelClassName,
    NumberClassName,
    OperatorClassName,
    PointerClassName,
    ZanthicKeywordClassName,
    SeparatorClassName,
    StringClassName,
    StructureClassName,
    OpenDialogTitle,
    SourceFilesFilter,  // description of *.zt;*.zti in the open-file dialog
    AllFilesFilter,     // description of *.* in the open-file dialog
    SaveHtmlDialogTitle,
    HtmlFilesFilter,  // description of *.html in the save-file dialog
    SchemeInUse,      // the scheme message after the scheme's name and one blank
    LanguageItem,     // kChooserCommand
    ChooserTitle,     // title of the language chooser window
    // The viewer's texts: a language file without them shows English ones (EnglishText).
    EditMenu,
    ViewMenu,
    ReloadItem,
    ExportPdfItem,
    PrintItem,
    CopyItem,
    SelectAllItem,
    FindItem,
    FindNextItem,      // also the tool tip of the find bar's next button
    FindPreviousItem,  // also the tool tip of the find bar's previous button
    GoToLineItem,
    ZoomInItem,
    ZoomOutItem,
    ZoomResetItem,
    FindLabel,        // before the find bar's field
    MatchCase,        // the find bar's switch
    NotFound,         // the find bar's status when nothing matches
    GoToLineTitle,    // of the go-to-line dialog
    LineNumberLabel,  // in the go-to-line dialog
    ExportPdfDialogTitle,
    PdfFilesFilter,  // description of *.pdf in the save-file dialog
    PdfWritten,
    PdfNotCreated,
    PrintDialogTitle,
    PrintFailed,
    CopyBbcodeItem,     // kCopyBbcodeCommand
    LoadSchemeButton,   // kEditorLoadButton
    SaveSchemeButton,   // kEditorSaveButton
    LoadSchemeTitle,    // of the open-file dialog of a scheme
    SaveSchemeTitle,    // of the save-file dialog of a scheme
    SchemeFilesFilter,  // description of *.prefs in those dialogs
    SchemeNotRead,
    SchemeNotSaved,
    NoFileOpen,  // Reload, Print and Export as PDF while no file is open
    ExportSelectionPdfItem,
    PrintSelectionItem,
    NothingSelected,  // Print Selection and Export Selection as PDF without a selection
    LineNumbersItem,
    WordWrapItem,
    FollowEndItem,
    EncodingAutomaticItem,
    EncodingUtf8Item,
    EncodingWindows1252Item,
    StatusPosition,   // the status bar's line and column: "%1" and "%2" stand for them
    StatusSelection,  // the status bar's selection length, while there is one: "%1" stands for it
    StatusAsmOn,      // the status bar's assembler option
    StatusAsmOff,
    FileGoneNote,        // in the status bar: the file shown was removed from the disk
    FileUnreadableNote,  // in the status bar: the file changed on disk but could not be read
    PagesProgress,       // the progress window of Print and Export as PDF
};

// L0 to L40 have always been in language files; one missing from a file is empty.
inline constexpr std::size_t kBaseStringCount = static_cast<std::size_t>(Text::ChooserTitle) + 1;
static_assert(kBaseStringCount == 41);
inline constexpr std::size_t kLanguageStringCount =
    static_cast<std::size_t>(Text::PagesProgress) + 1;
using LanguageTable = std::array<std::string, kLanguageStringCount>;

// The English text of one of the viewer's texts (L41 on), which a language file without it
// shows; "" for the others.
std::string_view EnglishText(Text text);

// The text that names a style class in the colour scheme editor, as its class table row says.
constexpr Text ClassNameText(StyleClass styleClass) {
    return static_cast<Text>(kStyleClasses[static_cast<std::size_t>(styleClass)].labelKey);
}
static_assert([] {
    for (const StyleClassInfo& info : kStyleClasses) {
        if (ClassNameText(info.styleClass) !=
            static_cast<Text>(static_cast<std::size_t>(Text::BackgroundClassName) +
                              static_cast<std::size_t>(info.styleClass))) {
            return false;
        }
    }
    return true;
}());

// The table of the language loaded last; all empty before the first load.
LanguageTable& Language();
// The locale the language loaded last names under its key "Locale" ("de", "pt_BR"); empty when
// it names none.
std::string& LanguageLocale();
// The text of the language loaded last; "" for a value outside the table.
const std::string& L(Text text);

// Every text of the open preferences file ("|" becomes LF); the viewer's texts it lacks or leaves
// empty in English.
LanguageTable ReadLanguageTexts();

// The folder below the working directory that language files are looked for in first.
inline constexpr std::string_view kLanguageFolder = "Language";

// Sets the folders language files are looked for in, first to last: kLanguageFolder alone unless
// the program sets others (the desktop program adds the one installed with it; this library never
// looks for the program's own folder).
void SetLanguageFolders(std::vector<std::string> folders);

// The language's file: name + ".txt" joined to the folder with the platform's separator
// ("Language/German.txt" on POSIX, "Language\German.txt" on Windows), in the first folder that
// holds it, or in the first folder when none does.
std::string LanguageFilePath(const std::string& name);

// The file part of LoadLanguage: when the file can be opened for reading, fills the table ("|"
// becomes LF; a viewer's text it lacks is the English one) and the locale, sets languageName and
// returns true; otherwise changes nothing (not even the open preferences file) and returns false.
// Applying the texts to the windows is the shell's.
bool ReadLanguageFile(const std::string& name);

// Names (without ".txt") of the entries matching "*.txt" of every language folder: the first
// folder's in listing order, then each further folder's that no earlier folder has. A name in two
// folders is listed once, since the earlier folder's file is the one loaded. A folder that cannot
// be listed adds nothing.
std::vector<std::string> ListLanguages();

}  // namespace tintwell
