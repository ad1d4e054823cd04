// The language table and the language files that fill it.
#include "settings/language.h"

#include <algorithm>
#include <utility>

#include "platform/files.h"
#include "settings/prefs_file.h"
#include "settings/settings_store.h"

namespace tintwell {

namespace {

// Finds a language's file by name in an ordered list of folders and loads its texts into the one
// table that L() reads. ReadLanguageFile gets the path from LanguageFilePath, reads through the
// shared preferences reader into local values, and only then replaces the table, the locale and
// the language name in the settings. The folder list, table and locale are statics without locks,
// and a change of folders affects only later lookups.
constexpr std::string_view kLanguageExtension = ".txt";

// Created on first use, so SetLanguageFolders can replace the list at any time, whatever the
// initialization order of other statics.
std::vector<std::string>& Folders() {
    static std::vector<std::string> folders{std::string(kLanguageFolder)};
    return folders;
}

// The folders are the platform's own names (the working directory's "Language", the installed
// one), and so are the languages' names, which are listed from them.
std::string PathIn(const std::string& folder, const std::string& name) {
    return JoinPath(folder, name + std::string(kLanguageExtension));
}

}  // namespace

void SetLanguageFolders(std::vector<std::string> folders) {
    Folders() = std::move(folders);
}

LanguageTable& Language() {
    static LanguageTable table;
    return table;
}

// The result refers into the live table, so its content changes with the next successful
// ReadLanguageFile; copy a text that must outlast that. kNone is static so that the reference
// stays valid after the call.
const std::string& L(Text text) {
    static const std::string kNone;
    const auto slot = static_cast<std::size_t>(text);
    return slot < kLanguageStringCount ? Language()[slot] : kNone;
}

std::string LanguageFilePath(const std::string& name) {
    const std::vector<std::string>& folders = Folders();
    for (const std::string& folder : folders) {
        if (CanOpenForReading(PathIn(folder, name))) return PathIn(folder, name);
    }
    // The path returned here may name no file, so callers test it themselves. The check for an
    // empty list keeps front() from being called on no elements.
    return PathIn(folders.empty() ? std::string(kLanguageFolder) : folders.front(), name);
}

bool ReadLanguageFile(const std::string& name) {
    const std::string path = LanguageFilePath(name);
    // Tested before OpenPrefs, which would close whatever file is open.
    if (!CanOpenForReading(path)) return false;
    if (!OpenPrefs(path)) {
        // Gone between the test and the read: keep the table and the name as they were.
        ClosePrefs();
        return false;
    }
    // Both reads need the file still open. No group is selected after opening, so only keys before
    // the first group header are found.
    LanguageTable table = ReadLanguageTexts();
    std::string locale = ReadText("Locale", "");
    ClosePrefs();
    Language() = std::move(table);
    LanguageLocale() = std::move(locale);
    Settings().languageName = name;
    return true;
}

std::vector<std::string> ListLanguages() {
    std::vector<std::string> names;
    for (const std::string& folder : Folders()) {
        for (std::string name : ListFolder(folder, "*" + std::string(kLanguageExtension))) {
            // Relies on the pattern for each name ending in the extension: "German.txt" shrinks
            // from 10 to 6 characters, "German".
            name.resize(name.size() - kLanguageExtension.size());
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                names.push_back(std::move(name));
            }
        }
    }
    return names;
}

namespace {

// The viewer's texts in English, from L41 on, in key order.
constexpr std::array<std::string_view, kLanguageStringCount - kBaseStringCount>
    kEnglishViewerTexts = {
        "&Edit",
        "&View",
        "&Reload",
        "&Export as PDF...",
        "&Print...",
        "&Copy",
        "Select &All",
        "&Find...",
        "Find &Next",
        "Find &Previous",
        "&Go to Line...",
        "Zoom &In",
        "Zoom &Out",
        "&Normal Size",
        "Find:",
        "Match &case",
        "Not found",
        "Go to Line",
        "Line number:",
        "Export as PDF",
        "PDF files",
        "The PDF file has been written.",
        "The PDF file cannot be created.",
        "Print",
        "The document could not be printed.",
        "Copy as &BBCode",
        "Load...",
        "Save...",
        "Load Colour Scheme",
        "Save Colour Scheme",
        "Colour schemes",
        "The colour scheme cannot be read.",
        "The colour scheme cannot be saved.",
        "There is no file open.",
        "Export Selection as P&DF...",
        "Print &Selection...",
        "Nothing is selected.",
        "&Line Numbers",
        "&Word Wrap",
        "&Follow End",
        "Encoding: &Automatic",
        "Encoding: &UTF-8",
        "Encoding: Windows-&1252",
        "Line %1, column %2",
        "%1 selected",
        "Assembler on",
        "Assembler off",
        "The file is gone from the disk.",
        "The file could not be read again.",
        "Making the pages...",
};

}  // namespace

LanguageTable ReadLanguageTexts() {
    LanguageTable table;
    for (std::size_t i = 0; i < kLanguageStringCount; ++i) {
        std::string text = ReadText("L" + std::to_string(i), "");
        for (char& c : text) {
            if (c == '|') c = '\n';
        }
        // ReadText trims blanks, so a value of blanks alone also counts as empty. Texts below
        // kBaseStringCount stay empty, as EnglishText has none for them.
        if (text.empty()) text = EnglishText(static_cast<Text>(i));
        table[i] = std::move(text);
    }
    return table;
}

std::string_view EnglishText(Text text) {
    const auto slot = static_cast<std::size_t>(text);
    // Checked before the subtraction below, which would wrap around for a smaller unsigned slot.
    if (slot < kBaseStringCount || slot >= kLanguageStringCount) return {};
    // The array must keep the order of the enum: ReloadItem is 43, and 43 - 41 = 2 gives
    // "&Reload".
    return kEnglishViewerTexts[slot - kBaseStringCount];
}

std::string& LanguageLocale() {
    static std::string locale;
    return locale;
}

}  // namespace tintwell
