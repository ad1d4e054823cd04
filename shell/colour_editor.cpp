// The colour scheme editor (kEditorWindow): swatch drawing, the window's controls and its nested
// loop.
#include "shell/colour_editor.h"

#include <algorithm>
#include <string>

#include "core/style_classes.h"
#include "settings/language.h"
#include "settings/settings_store.h"
#include "shell/commands/program_numbers.h"
#include "toolkit/toolkit.h"

namespace tintwell {
namespace {

constexpr int kSwatchWidth = 40;
constexpr int kSwatchHeight = 20;
constexpr int kRowHeight = 25;
constexpr int kOutlineMode = 4;

int RowTop(int styleClass) {
    return styleClass * kRowHeight + 10;
}

void ChooseEditorFont() {
    ColourScheme& scheme = Settings().scheme;
    std::string name;
    int sizeTenths = 0;
    if (!ChooseFont(scheme.fontName, scheme.fontSize, name, sizeTenths)) return;
    scheme.fontName = name;
    // Whole points only, cut toward zero: 10.5 points are stored as 10. A size given in pixels
    // can come back beyond what reading the settings allows.
    scheme.fontSize = std::clamp(sizeTenths / 10, kMinFontSize, kMaxFontSize);
}

// Shows every class's colour on its swatch.
void DrawSwatches() {
    for (int i = 0; i < kStyleClassCount; ++i) {
        DrawSwatch(i, Settings().scheme.colours[static_cast<std::size_t>(i)]);
        SetImageLabelImage(SwatchLabelOf(i), i);
    }
}

std::string SchemeFilter() {
    return L(Text::SchemeFilesFilter) + "|*.prefs";
}

// A scheme file's colours and font become the scheme in the editor.
void LoadSchemeFile() {
    const std::string path = ChooseOpenFile(L(Text::LoadSchemeTitle), SchemeFilter(), "");
    if (path.empty()) return;
    ColourScheme scheme = Settings().scheme;
    if (!ReadSchemeFile(path, scheme)) {
        ShowMessageBox(L(Text::ErrorTitle), L(Text::SchemeNotRead), MessageIcon::Error);
        return;
    }
    Settings().scheme = scheme;
    Settings().storedFontSize = scheme.fontSize;
    DrawSwatches();
}

// The scheme in the editor to a scheme file of its own, for others to load.
void SaveSchemeFile() {
    const std::string path =
        ChooseSaveFile(L(Text::SaveSchemeTitle), "scheme.prefs", SchemeFilter());
    if (path.empty()) return;
    if (!WriteSchemeFile(path, Settings().scheme)) {
        ShowMessageBox(L(Text::ErrorTitle), L(Text::SchemeNotSaved), MessageIcon::Error);
    }
}

void ChooseClassColour(int styleClass) {
    ColourScheme& scheme = Settings().scheme;
    const std::int64_t chosen = ChooseColour(scheme.colours[static_cast<std::size_t>(styleClass)]);
    if (chosen < 0) return;
    const auto colour = static_cast<std::uint32_t>(chosen);
    scheme.colours[static_cast<std::size_t>(styleClass)] = colour;
    DrawSwatch(styleClass, colour);
    SetImageLabelImage(SwatchLabelOf(styleClass), styleClass);
}

}  // namespace

void DrawSwatch(int styleClass, std::uint32_t colour) {
    CreateImage(styleClass, kSwatchWidth, kSwatchHeight);
    // A new image is black, so a swatch that cannot be drawn on still shows as one.
    if (!BeginDrawing(styleClass)) return;
    DrawBox(0, 0, kSwatchWidth, kSwatchHeight, colour);
    SetDrawingMode(kOutlineMode);
    DrawBox(0, 0, kSwatchWidth, kSwatchHeight, 0);
    EndDrawing();
}

bool BuildColourEditorWindow() {
    const int innerHeight = kStyleClassCount * kRowHeight + 70;
    if (!OpenWindow(kEditorWindow, 0, 0, 230, innerHeight, "Tintwell",
                    kWindowTitleOnly | kWindowCentred, kMainWindow)) {
        return false;
    }
    // Creation order is the focus order: OK, font, load, save, then each row's button, swatch and
    // name.
    const int buttonTop = kStyleClassCount * kRowHeight + 15;
    CreatePushButton(kEditorWindow, kEditorOkButton, 150, buttonTop, 70, 20, "");
    CreatePushButton(kEditorWindow, kEditorFontButton, 10, buttonTop, 130, 20, "");
    CreatePushButton(kEditorWindow, kEditorLoadButton, 10, buttonTop + 25, 100, 20, "");
    CreatePushButton(kEditorWindow, kEditorSaveButton, 120, buttonTop + 25, 100, 20, "");
    for (int i = 0; i < kStyleClassCount; ++i) {
        CreatePushButton(kEditorWindow, ColourButtonOf(i), 180, RowTop(i), 40, 20, "...");
        CreateImageLabel(kEditorWindow, SwatchLabelOf(i), 130, RowTop(i), i);
        CreateTextLabel(kEditorWindow, ClassNameLabelOf(i), 10, RowTop(i), 120, 20, "");
    }
    // Enter closes the editor as OK does.
    SetDefaultButton(kEditorWindow, kEditorOkButton);
    return true;
}

void ApplyColourEditorTexts() {
    SetControlText(kEditorOkButton, L(Text::OkButton));
    SetControlText(kEditorFontButton, L(Text::FontButton));
    SetControlText(kEditorLoadButton, L(Text::LoadSchemeButton));
    SetControlText(kEditorSaveButton, L(Text::SaveSchemeButton));
    for (const StyleClassInfo& info : kStyleClasses) {
        SetControlText(ClassNameLabelOf(static_cast<int>(info.styleClass)),
                       L(ClassNameText(info.styleClass)) + ":");
    }
}

void RunColourEditor() {
    // Without its window the OK button cannot arrive; leave at once rather than lock the program.
    bool open = WindowExists(kEditorWindow);
    // A file that changed on disk meanwhile is for the command loop, once the editor is closed.
    bool fileChanged = false;
    while (open) {
        const Event event = WaitEvent();
        if (event.kind == EventKind::FileChanged) fileChanged = true;
        if (event.kind != EventKind::Control) continue;
        if (event.number == kEditorOkButton) {
            open = false;
        } else if (event.number == kEditorFontButton) {
            ChooseEditorFont();
        } else if (event.number == kEditorLoadButton) {
            LoadSchemeFile();
        } else if (event.number == kEditorSaveButton) {
            SaveSchemeFile();
        } else if (event.number >= ColourButtonOf(0) &&
                   event.number < ColourButtonOf(kStyleClassCount)) {
            ChooseClassColour(event.number - ColourButtonOf(0));
        }
    }
    EnableWindow(kMainWindow, true);
    HideWindow(kEditorWindow);
    SaveSettings(IsWindowMaximised(kMainWindow));
    if (fileChanged) PostEvent({EventKind::FileChanged, kSourceFileWatch});
}

}  // namespace tintwell
