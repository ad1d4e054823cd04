// The settings state and the reads and writes that walk the settings key table.
#include "settings/settings_store.h"

#include <algorithm>

#include "settings/prefs_file.h"

namespace tintwell {

namespace {

// The colour rows index kStyleClasses by class number.
constexpr bool StyleClassesInClassOrder() {
    // A row out of place would give a class the data of another, so the order is checked while
    // compiling.
    for (std::size_t i = 0; i < kStyleClasses.size(); ++i) {
        if (static_cast<std::size_t>(kStyleClasses[i].styleClass) != i) return false;
    }
    return true;
}
// Inserting or moving a row in kStyleClasses without matching the class numbers stops the build
// here.
static_assert(StyleClassesInClassOrder());

constexpr bool EveryColourOnce() {
    std::array<int, kStyleClassCount> seen{};
    for (const SettingKey& row : kSettingKeys) {
        // Other rows are left out of the count, so their styleClass has no meaning for this check.
        if (row.field == SettingField::Colour) ++seen[static_cast<std::size_t>(row.styleClass)];
    }
    for (int count : seen) {
        // A count of 0 would be a colour that is neither loaded nor saved; a count of 2 would be
        // two keys competing for one colour, where the later row wins on reading.
        if (count != 1) return false;
    }
    return true;
}
static_assert(EveryColourOnce());

std::int32_t ClampFontSize(std::int32_t size) {
    return std::clamp(size, kMinFontSize, kMaxFontSize);
}

std::int32_t NumberOf(const SettingKey& row, const SettingsState& state) {
    switch (row.field) {
        case SettingField::UseOwnStyle:
            return state.useOwnStyle;
        case SettingField::Maximised:
            return state.geometry.maximised ? 1 : 0;
        case SettingField::X:
            return state.geometry.x;
        case SettingField::Y:
            return state.geometry.y;
        case SettingField::Width:
            return state.geometry.width;
        case SettingField::Height:
            return state.geometry.height;
        case SettingField::Colour:
            // The file stores the 0x00BBGGRR bits as a signed decimal.
            return static_cast<std::int32_t>(
                state.scheme.colours[static_cast<std::size_t>(row.styleClass)]);
        case SettingField::FontSize:
            return state.scheme.fontSize == ClampFontSize(state.storedFontSize)
                       ? state.storedFontSize
                       : state.scheme.fontSize;
        case SettingField::LineNumbers:
            return state.lineNumbers ? 1 : 0;
        case SettingField::WordWrap:
            return state.wordWrap ? 1 : 0;
        default:
            return row.defaultNumber;
    }
}

void SetNumber(const SettingKey& row, SettingsState& state, std::int32_t value) {
    switch (row.field) {
        case SettingField::UseOwnStyle:
            state.useOwnStyle = value;
            break;
        case SettingField::Maximised:
            state.geometry.maximised = value != 0;
            break;
        case SettingField::X:
            state.geometry.x = value;
            break;
        case SettingField::Y:
            state.geometry.y = value;
            break;
        case SettingField::Width:
            state.geometry.width = value;
            break;
        case SettingField::Height:
            state.geometry.height = value;
            break;
        case SettingField::Colour:
            state.scheme.colours[static_cast<std::size_t>(row.styleClass)] =
                static_cast<std::uint32_t>(value);
            break;
        case SettingField::FontSize:
            state.storedFontSize = value;
            state.scheme.fontSize = ClampFontSize(value);
            break;
        case SettingField::LineNumbers:
            state.lineNumbers = value != 0;
            break;
        case SettingField::WordWrap:
            state.wordWrap = value != 0;
            break;
        default:
            break;
    }
}

std::string TextOf(const SettingKey& row, const SettingsState& state) {
    switch (row.field) {
        case SettingField::IdePrefsPath:
            return state.idePrefsPath;
        case SettingField::LanguageName:
            return state.languageName;
        case SettingField::FontName:
            return state.scheme.fontName;
        default:
            return std::string(row.defaultText);
    }
}

void SetText(const SettingKey& row, SettingsState& state, std::string value) {
    switch (row.field) {
        case SettingField::IdePrefsPath:
            state.idePrefsPath = std::move(value);
            break;
        case SettingField::LanguageName:
            state.languageName = std::move(value);
            break;
        case SettingField::FontName:
            state.scheme.fontName = std::move(value);
            break;
        default:
            break;
    }
}

// The right group must already be selected in the open file. A missing key stores the row's
// default, so a value from an earlier read does not linger in the state.
void ReadRow(const SettingKey& row, SettingsState& state) {
    if (row.type == SettingType::Number) {
        SetNumber(row, state, ReadNumber(std::string(row.key), row.defaultNumber));
    } else {
        SetText(row, state, ReadText(std::string(row.key), std::string(row.defaultText)));
    }
}

// Reads every row of one read from its group in the open file, in table order.
void ReadRows(SettingRead read, SettingsState& state) {
    // Starts empty, as OpenPrefs leaves no group selected; the first row with a named group
    // therefore selects it.
    std::string_view selected;
    for (const SettingKey& row : kSettingKeys) {
        // Filtering comes before the group test, so a skipped row does not change the selection.
        if (row.read != read) continue;
        if (row.group != selected) {
            // The result is not needed: an absent group becomes pending and its rows then read as
            // defaults.
            SelectGroup(std::string(row.group));
            selected = row.group;
        }
        ReadRow(row, state);
    }
}

// Whether a settings file gives the path back as it was written (values are trimmed and hold no
// line break).
bool Storable(const std::string& path) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // " a.txt" would come back as "a.txt", so it is refused. The empty test must stay first
    // because front() and back() need a character; it also rejects keys that WriteRecentFiles has
    // emptied.
    return !path.empty() && path.find_first_of("\r\n") == std::string::npos &&
           !blank(path.front()) && !blank(path.back());
}

void WriteRecentFiles(const std::vector<std::string>& files) {
    // A list never used leaves the file as it was; keys beyond a shorter list are emptied, since
    // a file cannot lose an entry.
    const bool known = SelectGroup(std::string(kRecentFilesGroup));
    // Leaving here adds nothing to the file, since a pending group gets its header only at the
    // first write.
    if (!known && files.empty()) return;
    static const std::string kAbsent(1, '\0');  // a value no file gives for these keys
    for (std::size_t i = 0; i < kRecentFileKeys.size(); ++i) {
        const std::string key(kRecentFileKeys[i]);
        // With two files and four keys present, the first two keys get the paths, the third and
        // fourth are emptied, and keys not in the file are not created.
        if (i < files.size()) {
            WriteText(key, files[i]);
        } else if (ReadText(key, kAbsent) != kAbsent) {
            WriteText(key, "");
        }
    }
}

const SettingKey& RowOf(SettingRead read) {
    for (const SettingKey& row : kSettingKeys) {
        // The first row of that read is taken, so this suits a read with a single row. With no
        // match the table's first row is returned, to keep the reference valid.
        if (row.read == read) return row;
    }
    return kSettingKeys.front();
}

}  // namespace

SettingsState& Settings() {
    static SettingsState state;
    return state;
}

void ReadEditorSettings(const std::string& path) {
    // The result is ignored: when the file cannot be loaded, every row of this read takes its
    // default. OpenPrefs also closes a file opened earlier, saving its changes.
    OpenPrefs(path);
    ReadRows(SettingRead::EditorSettings, Settings());
    ClosePrefs();
}

void SaveSettings(bool windowMaximised) {
    const SettingsState& state = Settings();
    // The existing file is loaded first so that its comments, its order and keys unknown to the
    // table survive; the writes below change or add single entries.
    OpenPrefs(std::string(kOwnSettingsFile));
    std::string_view selected;
    // Rows of every read are written, so a part of the state that has not been read yet goes to
    // the file as it stands.
    for (const SettingKey& row : kSettingKeys) {
        if (row.group != selected) {
            SelectGroup(std::string(row.group));
            selected = row.group;
        }
        const std::string key(row.key);
        // Tested before the row's type, so that NumberOf, which uses the stored flag, does not
        // answer for this row.
        if (row.field == SettingField::Maximised) {
            // The live window decides, not the flag read at start-up.
            WriteNumber(key, windowMaximised ? 1 : 0);
        } else if (row.type == SettingType::Number) {
            WriteNumber(key, NumberOf(row, state));
        } else {
            WriteText(key, TextOf(row, state));
        }
    }
    // Selects another group, so it follows the table loop, and must precede ClosePrefs, which does
    // the actual saving.
    WriteRecentFiles(state.recentFiles);
    ClosePrefs();
}

void ReadStartupStyle() {
    OpenPrefs(std::string(kOwnSettingsFile));
    // Only the rows marked StartupStyle are replaced; the rest of the state stays as it is.
    ReadRows(SettingRead::StartupStyle, Settings());
    ClosePrefs();
}

std::string ReadStartupLanguage() {
    const SettingKey& row = RowOf(SettingRead::StartupLanguage);
    OpenPrefs(std::string(kOwnSettingsFile));
    SelectGroup(std::string(row.group));
    // The name goes to the caller alone; languageName in Settings() is not changed.
    return ReadText(std::string(row.key), std::string(row.defaultText));
}

void ReadViewSettings() {
    OpenPrefs(std::string(kOwnSettingsFile));
    ReadRows(SettingRead::ViewSettings, Settings());
    ClosePrefs();
}

void ReadRecentFiles() {
    std::vector<std::string>& files = Settings().recentFiles;
    // Cleared before the file is opened, so a missing file or group gives an empty list and not
    // the previous one.
    files.clear();
    OpenPrefs(std::string(kOwnSettingsFile));
    if (SelectGroup(std::string(kRecentFilesGroup))) {
        for (const std::string_view key : kRecentFileKeys) {
            std::string path = ReadText(std::string(key), "");
            // Empty keys and repeats are passed over and the rest close up: "a", "", "b", "a"
            // gives a, b. Paths compare exactly, case included.
            if (!Storable(path) || std::find(files.begin(), files.end(), path) != files.end()) {
                continue;
            }
            files.push_back(std::move(path));
        }
    }
    ClosePrefs();
}

void AddRecentFile(const std::string& path) {
    if (!Storable(path)) return;
    std::vector<std::string>& files = Settings().recentFiles;
    // Removing the path first moves a known file to the front without doubling it: adding c to a,
    // b, c gives c, a, b.
    std::erase(files, path);
    files.insert(files.begin(), path);
    // The list may not outgrow its keys, as only that many are saved; the entry used longest ago
    // falls off the end.
    if (files.size() > kRecentFileKeys.size()) files.resize(kRecentFileKeys.size());
}

void RemoveRecentFile(const std::string& path) {
    // Changes only the list in memory. At the next SaveSettings the later paths move up one key
    // and the last key used is emptied.
    std::erase(Settings().recentFiles, path);
}

bool ReadSchemeFile(const std::string& path, ColourScheme& scheme) {
    if (!CanLoadPrefs(path)) return false;
    OpenPrefs(path);
    SettingsState state;
    ReadRows(SettingRead::EditorSettings, state);
    ClosePrefs();
    scheme = state.scheme;
    return true;
}

bool WriteSchemeFile(const std::string& path, const ColourScheme& scheme) {
    OpenPrefs(path);
    SettingsState state;
    state.scheme = scheme;
    state.storedFontSize = scheme.fontSize;
    bool selected = false;
    for (const SettingKey& row : kSettingKeys) {
        const bool ofScheme = row.field == SettingField::Colour ||
                              row.field == SettingField::FontName ||
                              row.field == SettingField::FontSize;
        if (!ofScheme) continue;
        if (!selected) SelectGroup(std::string(row.group));
        selected = true;
        if (row.type == SettingType::Number) {
            WriteNumber(std::string(row.key), NumberOf(row, state));
        } else {
            WriteText(std::string(row.key), TextOf(row, state));
        }
    }
    ClosePrefs();
    // Saving fails silently (a folder missing, no access, a file not the program's): reading back
    // tells.
    ColourScheme written;
    return ReadSchemeFile(path, written) && written.colours == scheme.colours &&
           written.fontName == scheme.fontName && written.fontSize == scheme.fontSize;
}

}  // namespace tintwell
