// Window 1, the main window: menu, toolbar, view, layout and dropped files.
#include "ui/main_window.h"

#include <algorithm>

#include "document/commands/program_numbers.h"
#include "settings/language.h"
#include "toolkit/toolkit.h"
#include "ui/shell.h"

namespace tintwell {
namespace {

constexpr const char* kProgramName = "Tintwell";

void BuildToolbar() {
    if (!CreateToolbar(kMainWindow)) return;
    AddToolbarButton(kOpenCommand, StandardImage::FileOpen);
    AddToolbarButton(kSaveHtmlCommand, StandardImage::FileSave);
    AddToolbarSeparator();
    AddToolbarButton(kQuitCommand, StandardImage::Delete);
}

void CreateView(int innerWidth, int innerHeight) {
    if (!CreateRichTextView(kMainWindow, kViewControl, 0, ToolbarHeight(), 0, 0)) return;
    LayoutView(innerWidth, innerHeight);
    FocusControl(kViewControl);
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
    CreateMenu(kMainWindow);
    AddMenuTitle(L(Text::FileMenu));
    AddMenuItem(kOpenCommand, L(Text::OpenItem));
    AddMenuItem(kSaveHtmlCommand, L(Text::SaveHtmlItem));
    AddMenuSeparator();
    AddMenuItem(kQuitCommand, L(Text::QuitItem));
    AddMenuTitle(L(Text::OptionsMenu));
    AddMenuItem(kOwnSchemeCommand, L(Text::OwnScheme) + "...");
    AddMenuItem(kIdeSchemeCommand, L(Text::IdeScheme));
    AddMenuSeparator();
    AddMenuItem(kAsmCommand, L(Text::AsmKeywordsItem));
    AddMenuSeparator();
    AddMenuItem(kChooserCommand, L(Text::LanguageItem));
    SetMenuItemShortcut(kOpenCommand, "Open");
    SetMenuItemShortcut(kQuitCommand, "Quit");
    if (OwnStyleInForce()) {
        SetMenuItemChecked(kOwnSchemeCommand, true);
    } else {
        SetMenuItemChecked(kIdeSchemeCommand, true);
    }
}

void LayoutView(int innerWidth, int innerHeight) {
    const int top = ToolbarHeight();
    const int height = innerHeight - top - StandardMenuBarHeight();
    MoveControl(kViewControl, 0, top, std::max(innerWidth, 0), std::max(height, 0));
}

}  // namespace tintwell
