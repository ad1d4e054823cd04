// The language table and the language files that fill it.
#include "settings/language.h"

#include "platform/files.h"
#include "settings/prefs_file.h"
#include "settings/settings_store.h"

namespace tintwell {

namespace {

constexpr std::string_view kLanguageFolder = "Language";
constexpr std::string_view kLanguageExtension = ".txt";

}  // namespace

LanguageTable& Language() {
    static LanguageTable table;
    return table;
}

const std::string& L(Text text) {
    static const std::string kNone;
    const auto slot = static_cast<std::size_t>(text);
    return slot < kLanguageStringCount ? Language()[slot] : kNone;
}

std::string LanguageFilePath(const std::string& name) {
    return std::string(kLanguageFolder) + "\\" + name + std::string(kLanguageExtension);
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
    LanguageTable table = ReadLanguageTexts();
    std::string locale = ReadText("Locale", "");
    ClosePrefs();
    Language() = std::move(table);
    LanguageLocale() = std::move(locale);
    Settings().languageName = name;
    return true;
}

std::vector<std::string> ListLanguages() {
    std::vector<std::string> names =
        ListFolder(std::string(kLanguageFolder), "*" + std::string(kLanguageExtension));
    for (std::string& name : names)
        name.resize(name.size() - kLanguageExtension.size());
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
};

}  // namespace

LanguageTable ReadLanguageTexts() {
    LanguageTable table;
    for (std::size_t i = 0; i < kLanguageStringCount; ++i) {
        std::string text = ReadText("L" + std::to_string(i), "");
        for (char& c : text) {
            if (c == '|') c = '\n';
        }
        if (text.empty()) text = EnglishText(static_cast<Text>(i));
        table[i] = std::move(text);
    }
    return table;
}

std::string_view EnglishText(Text text) {
    const auto slot = static_cast<std::size_t>(text);
    if (slot < kBaseStringCount || slot >= kLanguageStringCount) return {};
    return kEnglishViewerTexts[slot - kBaseStringCount];
}

std::string& LanguageLocale() {
    static std::string locale;
    return locale;
}

}  // namespace tintwell
