// The main window (kMainWindow): menu, toolbar, view, layout and dropped files.
#include "shell/main_window.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "document/text_encoding.h"
#include "settings/language.h"
#include "shell/commands/edit_commands.h"
#include "shell/commands/program_numbers.h"
#include "shell/commands/view_commands.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"

namespace tintwell {
namespace {

constexpr const char* kProgramName = "Tintwell";

// The keys of the menu items: a standard key's name, or keys as menus write them.
struct MenuShortcut {
    int command;
    std::vector<std::string> keys;
};
const MenuShortcut kShortcuts[] = {
    {kOpenCommand, {"Open"}},
    {kReloadCommand, {"F5"}},
    {kPrintCommand, {"Print"}},
    {kQuitCommand, {"Quit"}},
    {kCopyCommand, {"Copy"}},
    {kSelectAllCommand, {"SelectAll"}},
    {kFindCommand, {"Find"}},
    {kFindNextCommand, {"F3"}},
    {kFindPreviousCommand, {"Shift+F3"}},
    {kGoToLineCommand, {"Ctrl+G"}},
    // Most keyboards have "+" on the key of "=": Ctrl with that key zooms in as well.
    {kZoomInCommand, {"Ctrl++", "Ctrl+="}},
    {kZoomOutCommand, {"Ctrl+-"}},
    {kZoomResetCommand, {"Ctrl+0"}},
};

void BuildToolbar() {
    if (!CreateToolbar(kMainWindow)) return;
    AddToolbarButton(kOpenCommand, StandardImage::FileOpen);
    AddToolbarButton(kSaveHtmlCommand, StandardImage::FileSave);
    AddToolbarSeparator();
    AddToolbarButton(kQuitCommand, StandardImage::Delete);
}

// The width of a status bar part that shows up to that many characters: the average character of
// the interface's font, and the part's margins.
int StatusPartWidth(std::size_t characters) {
    return static_cast<int>(characters) * 7 + 20;
}

void CreateView(int innerWidth, int innerHeight) {
    // The status bar first, so that the view is laid out above it.
    if (CreateStatusBar(kMainWindow, kStatusBar)) ApplyStatusBarParts();
    if (!CreateRichTextView(kMainWindow, kViewControl, 0, ToolbarHeight(), 0, 0)) return;
    LayoutView(innerWidth, innerHeight);
    FocusControl(kViewControl);
    // Copies keep their colours: the program's own outputs of the selected source bytes.
    SetViewCopyFormats(kViewControl, CopyFormatsOfView);
    SetViewCopyHandler(kViewControl, CopyOfView);
    ApplyViewOptions();
}

// The size handler: any window's size change lays the view out anew from the main window.
void OnWindowMessage(int /*window*/, bool sizeChanged) {
    if (sizeChanged) LayoutView(WindowInnerWidth(kMainWindow), WindowInnerHeight(kMainWindow));
}

// Drops arrive from inside Qt's event dispatch; opening there would run the information box
// inside the drop, so the file waits for the command loop's next turn.
void OnFileDropped(const std::string& path) {
    if (path.empty() || !IsWindowEnabled(kMainWindow)) return;
    Shell().droppedFile = path;
    PostEvent(Event{EventKind::Other, 0});
}

}  // namespace

bool OpenMainWindow(const WindowGeometry& geometry) {
    const unsigned style = kWindowNormal | (geometry.maximised ? kWindowMaximised : 0u);
    if (!OpenWindow(kMainWindow, geometry.x, geometry.y, geometry.width, geometry.height,
                    kProgramName, style, 0)) {
        return false;
    }
    BuildMenu();
    BuildToolbar();
    // Laid out with the configured size, not the live one: a maximised window's size
    // notifications lay it out again.
    CreateView(geometry.width, geometry.height);
    SetMessageHook(OnWindowMessage);
    SetDropHandler(kMainWindow, OnFileDropped);
    return true;
}

void UnhookMainWindow() {
    SetMessageHook(nullptr);
    SetDropHandler(kMainWindow, nullptr);
}

void BuildMenu() {
    // The assembler option is its check mark, which the new menu keeps.
    const bool asmEnabled = MenuItemChecked(kAsmCommand);
    CreateMenu(kMainWindow);
    // The items of the first and the last menu keep their order; the viewer's stand among them
    // and in menus of their own.
    AddMenuTitle(L(Text::FileMenu));
    AddMenuItem(kOpenCommand, L(Text::OpenItem));
    AddMenuItem(kReloadCommand, L(Text::ReloadItem));
    AddMenuSeparator();
    AddMenuItem(kSaveHtmlCommand, L(Text::SaveHtmlItem));
    AddMenuItem(kExportPdfCommand, L(Text::ExportPdfItem));
    AddMenuItem(kExportSelectionPdfCommand, L(Text::ExportSelectionPdfItem));
    AddMenuItem(kPrintCommand, L(Text::PrintItem));
    AddMenuItem(kPrintSelectionCommand, L(Text::PrintSelectionItem));
    AddMenuSeparator(kRecentFilesSeparator);
    for (int i = 0; i < kRecentFileCommands; ++i)
        AddMenuItem(RecentFileCommandOf(i), "");
    AddMenuSeparator();
    AddMenuItem(kQuitCommand, L(Text::QuitItem));
    AddMenuTitle(L(Text::EditMenu));
    AddMenuItem(kCopyCommand, L(Text::CopyItem));
    AddMenuItem(kCopyBbcodeCommand, L(Text::CopyBbcodeItem));
    AddMenuItem(kSelectAllCommand, L(Text::SelectAllItem));
    AddMenuSeparator();
    AddMenuItem(kFindCommand, L(Text::FindItem));
    AddMenuItem(kFindNextCommand, L(Text::FindNextItem));
    AddMenuItem(kFindPreviousCommand, L(Text::FindPreviousItem));
    AddMenuSeparator();
    AddMenuItem(kGoToLineCommand, L(Text::GoToLineItem));
    AddMenuTitle(L(Text::ViewMenu));
    AddMenuItem(kZoomInCommand, L(Text::ZoomInItem));
    AddMenuItem(kZoomOutCommand, L(Text::ZoomOutItem));
    AddMenuItem(kZoomResetCommand, L(Text::ZoomResetItem));
    AddMenuSeparator();
    AddMenuItem(kLineNumbersCommand, L(Text::LineNumbersItem));
    AddMenuItem(kWordWrapCommand, L(Text::WordWrapItem));
    AddMenuItem(kFollowEndCommand, L(Text::FollowEndItem));
    AddMenuSeparator();
    AddMenuItem(kEncodingAutomaticCommand, L(Text::EncodingAutomaticItem));
    AddMenuItem(kEncodingUtf8Command, L(Text::EncodingUtf8Item));
    AddMenuItem(kEncodingWindows1252Command, L(Text::EncodingWindows1252Item));
    AddMenuTitle(L(Text::OptionsMenu));
    AddMenuItem(kOwnSchemeCommand, L(Text::OwnScheme) + "...");
    AddMenuItem(kIdeSchemeCommand, L(Text::IdeScheme));
    AddMenuSeparator();
    AddMenuItem(kAsmCommand, L(Text::AsmKeywordsItem));
    AddMenuSeparator();
    AddMenuItem(kChooserCommand, L(Text::LanguageItem));
    for (const MenuShortcut& shortcut : kShortcuts)
        SetMenuItemShortcuts(shortcut.command, shortcut.keys);
    if (OwnStyleInForce()) {
        SetMenuItemChecked(kOwnSchemeCommand, true);
    } else {
        SetMenuItemChecked(kIdeSchemeCommand, true);
    }
    SetMenuItemChecked(kAsmCommand, asmEnabled);
    ApplyViewOptions();
    Shell().recentFilesShown.reset();
    ShowRecentFiles();
}

void ShowRecentFiles() {
    const std::vector<std::string>& files = Settings().recentFiles;
    std::optional<std::vector<std::string>>& shown = Shell().recentFilesShown;
    if (shown && *shown == files) return;
    ShowMenuItem(kRecentFilesSeparator, !files.empty());
    for (int i = 0; i < kRecentFileCommands; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (index < files.size()) {
            // Numbered as menus number recent files, the number the item's key.
            SetMenuItemFileText(RecentFileCommandOf(i), "&" + std::to_string(i + 1) + "  ",
                                files[index]);
        }
        ShowMenuItem(RecentFileCommandOf(i), index < files.size());
    }
    shown = files;
}

void ApplyToolbarTips() {
    for (const auto& [button, text] :
         {std::pair{kOpenCommand, Text::OpenItem}, std::pair{kSaveHtmlCommand, Text::SaveHtmlItem},
          std::pair{kQuitCommand, Text::QuitItem}}) {
        // The item's text without the dots that say a dialog follows.
        std::string tip = L(text);
        if (tip.ends_with("...")) tip.resize(tip.size() - 3);
        SetToolbarButtonTip(button, tip);
    }
}

void ApplyStatusBarParts() {
    // The note about the file takes the room the others leave; each of the others is as wide as
    // its longest text in the language in force, so that none is cut at a window's usual widths.
    const auto placeholders = [](Text text) {
        std::size_t count = 0;
        for (std::size_t at = L(text).find('%'); at != std::string::npos;
             at = L(text).find('%', at + 1))
            ++count;
        return L(text).size() - 2 * count;
    };
    const std::size_t position = placeholders(Text::StatusPosition) + 6 + 4;
    const std::size_t selection = placeholders(Text::StatusSelection) + 7;
    const std::size_t encoding = std::max(EncodingName(TextEncoding::Utf8).size(),
                                          EncodingName(TextEncoding::Windows1252).size());
    const std::size_t option = std::max(L(Text::StatusAsmOn).size(), L(Text::StatusAsmOff).size());
    SetStatusBarParts(kStatusBar, {0, StatusPartWidth(position), StatusPartWidth(selection),
                                   StatusPartWidth(encoding), StatusPartWidth(option)});
}

void ApplyFindBarTexts() {
    SetFindBarTexts(kViewControl, {L(Text::FindLabel), L(Text::MatchCase), L(Text::NotFound),
                                   L(Text::FindNextItem), L(Text::FindPreviousItem)});
}

void LayoutView(int innerWidth, int innerHeight) {
    const int top = ToolbarHeight();
    const int height = innerHeight - top - StandardMenuBarHeight() - StatusBarHeight(kStatusBar);
    MoveControl(kViewControl, 0, top, std::max(innerWidth, 0), std::max(height, 0));
}

}  // namespace tintwell
