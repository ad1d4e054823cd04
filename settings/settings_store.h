// Tintwell's own settings: the key table, the process-wide settings state, the start-up reads,
// ReadEditorSettings and SaveSettings, and the list of files opened last.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/style_classes.h"

namespace tintwell {

inline constexpr std::string_view kOwnSettingsFile = "Tintwell.prefs";
inline constexpr std::string_view kDefaultIdePrefsPath = "..\\Zanthic.prefs";
inline constexpr std::string_view kDefaultLanguage = "German";

struct WindowGeometry {
    std::int32_t x = 100;
    std::int32_t y = 100;
    std::int32_t width = 700;
    std::int32_t height = 500;
    bool maximised = false;
};

// The sizes the font dialog lets a user choose (its size field takes 1 to 512 points). A font
// size read from a settings file is clamped to them, so that no writer or view sees another.
inline constexpr std::int32_t kMinFontSize = 1;
inline constexpr std::int32_t kMaxFontSize = 512;

enum class SettingType { Number, Text };

// The value of SettingsState that a row of the key table is held in.
enum class SettingField {
    UseOwnStyle,
    IdePrefsPath,
    LanguageName,
    Maximised,
    X,
    Y,
    Width,
    Height,
    Colour,  // colours[styleClass] of the scheme
    FontName,
    FontSize,
    LineNumbers,  // the view's options, 0 or 1
    WordWrap,
};

// Which read fills a row: the first or second start-up read, ReadEditorSettings, or the read of the
// view's options (ReadViewSettings).
enum class SettingRead { StartupStyle, StartupLanguage, EditorSettings, ViewSettings };

struct SettingKey {
    std::string_view group;
    std::string_view key;
    SettingType type;
    std::int32_t defaultNumber;    // of a number row
    std::string_view defaultText;  // of a text row
    SettingField field;
    int styleClass;  // of a colour row; 0 otherwise
    SettingRead read;
};

namespace settings_detail {
constexpr SettingKey ColourRow(StyleClass styleClass) {
    const StyleClassInfo& info = kStyleClasses[static_cast<std::size_t>(styleClass)];
    return {"Editor",
            info.settingsKey,
            SettingType::Number,
            static_cast<std::int32_t>(info.defaultColour),
            "",
            SettingField::Colour,
            static_cast<int>(styleClass),
            SettingRead::EditorSettings};
}
constexpr SettingKey NumberRow(std::string_view group, std::string_view key, std::int32_t value,
                               SettingField field, SettingRead read) {
    return {group, key, SettingType::Number, value, "", field, 0, read};
}
constexpr SettingKey TextRow(std::string_view group, std::string_view key, std::string_view value,
                             SettingField field, SettingRead read) {
    return {group, key, SettingType::Text, 0, value, field, 0, read};
}
}  // namespace settings_detail

// Every key of the own settings file, in the order in which it is written. The colour keys are
// not in class order; each names its class. Rows of one group stand together.
inline constexpr std::array<SettingKey, 26> kSettingKeys = [] {
    using namespace settings_detail;
    constexpr auto kStartup1 = SettingRead::StartupStyle;
    constexpr auto kEditor = SettingRead::EditorSettings;
    constexpr WindowGeometry kDefaultGeometry{};
    constexpr auto kView = SettingRead::ViewSettings;
    return std::array<SettingKey, 26>{
        NumberRow("Style", "MyStyle", 0, SettingField::UseOwnStyle, kStartup1),
        TextRow("Style", "ZanthicPrefs", kDefaultIdePrefsPath, SettingField::IdePrefsPath,
                kStartup1),
        TextRow("Editor", "Language", kDefaultLanguage, SettingField::LanguageName,
                SettingRead::StartupLanguage),
        NumberRow("Editor", "IsWindowMaximized", 0, SettingField::Maximised, kEditor),
        NumberRow("Editor", "X", kDefaultGeometry.x, SettingField::X, kEditor),
        NumberRow("Editor", "Y", kDefaultGeometry.y, SettingField::Y, kEditor),
        NumberRow("Editor", "Width", kDefaultGeometry.width, SettingField::Width, kEditor),
        NumberRow("Editor", "Height", kDefaultGeometry.height, SettingField::Height, kEditor),
        ColourRow(StyleClass::ASMKeyword),
        ColourRow(StyleClass::Background),
        ColourRow(StyleClass::BasicKeyword),
        ColourRow(StyleClass::Comment),
        ColourRow(StyleClass::Constant),
        ColourRow(StyleClass::Label),
        ColourRow(StyleClass::NormalText),
        ColourRow(StyleClass::Number),
        ColourRow(StyleClass::Operator),
        ColourRow(StyleClass::Pointer),
        ColourRow(StyleClass::ZanthicKeyword),
        ColourRow(StyleClass::Separator),
        ColourRow(StyleClass::String),
        ColourRow(StyleClass::Structure),
        TextRow("Editor", "EditorFontName", kDefaultFontName, SettingField::FontName, kEditor),
        NumberRow("Editor", "EditorFontSize", kDefaultFontSize, SettingField::FontSize, kEditor),
        // A group of its own: the IDE's file, whose group "Editor" gives the scheme, has none.
        NumberRow("View", "LineNumbers", 0, SettingField::LineNumbers, kView),
        NumberRow("View", "WordWrap", 0, SettingField::WordWrap, kView),
    };
}();

// The files opened last, newest first, in a group of their own: "File1" to "File8", each a path.
// Paths that a settings file could not give back as they are (with a line break, or blanks at
// either end) are not kept.
inline constexpr std::string_view kRecentFilesGroup = "Recent";
inline constexpr std::array<std::string_view, 8> kRecentFileKeys = {
    "File1", "File2", "File3", "File4", "File5", "File6", "File7", "File8"};

// Owned by the shell; one per process.
struct SettingsState {
    std::int32_t useOwnStyle = 0;  // 0: the IDE's scheme is in force; other: the own one
    std::string idePrefsPath = std::string(kDefaultIdePrefsPath);
    std::string languageName = std::string(kDefaultLanguage);
    WindowGeometry geometry;
    ColourScheme scheme = DefaultColourScheme();
    // EditorFontSize as the file read last held it, even outside the dialog's range: saved
    // unchanged while scheme.fontSize is still its clamp, so that only a new choice replaces it.
    std::int32_t storedFontSize = kDefaultFontSize;
    std::vector<std::string> recentFiles;  // newest first, at most kRecentFileKeys.size()
    bool lineNumbers = false;              // the view's gutter
    bool wordWrap = false;
};
SettingsState& Settings();

// Fills geometry and scheme from the group "Editor" of the preferences file at path; every
// missing file, group or key gives its default, and the font size is clamped to kMinFontSize
// to kMaxFontSize. Never writes the file.
void ReadEditorSettings(const std::string& path);

// A colour scheme file: the colours and font of the group "Editor" of any settings file
// (Tintwell's own, the IDE's, or one that people share), read as ReadEditorSettings reads them
// but into scheme alone, Settings() unchanged. False, and scheme unchanged, when the file cannot
// be loaded (see CanLoadPrefs).
bool ReadSchemeFile(const std::string& path, ColourScheme& scheme);
// Writes the scheme's colours and font into the group "Editor" of the file at path, made when
// missing, its other lines kept; true when the file then holds that scheme.
bool WriteSchemeFile(const std::string& path, const ColourScheme& scheme);

// Writes every key of the table, in table order, to the own settings file, then the recent files
// (only once there have been some: an unused list adds nothing to the file; a shorter list than
// the file's leaves the keys beyond it empty). The maximised flag is the main window's state at
// that moment, which the caller passes in.
void SaveSettings(bool windowMaximised);

// Start-up step 1: useOwnStyle and idePrefsPath from the group "Style"; closes the file.
void ReadStartupStyle();
// Start-up step 2: the configured language name from the group "Editor". Leaves the own file
// open (unchanged) until the language file is opened.
std::string ReadStartupLanguage();

// The view's options (line numbers, word wrap) from the own settings file; any number but 0 turns
// one on. Closes the file.
void ReadViewSettings();

// The recent files from the own settings file (empty values skipped); closes the file.
void ReadRecentFiles();
// path becomes the newest recent file (once in the list); the oldest beyond the list's length
// goes. A path that cannot be kept is left out.
void AddRecentFile(const std::string& path);
void RemoveRecentFile(const std::string& path);

}  // namespace tintwell
