// Tests of the language table, reading language files, the shipped files and the listing.
#include "settings/language.h"

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/files.h"
#include "settings/prefs_file.h"
#include "settings/settings_store.h"
#include "tests/support/test_files.h"

namespace tintwell {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Every test runs in a fresh working directory with an empty folder "Language".
class LanguageTest : public ::testing::Test {
  protected:
    // The working folder comes first, because "Language" is made relative to it.
    void SetUp() override {
        work_.emplace("tintwell-lang");
        fs::create_directory("Language");
        Reset();
    }

    // The state is dropped while the folder still stands, and only then is the folder given up.
    void TearDown() override {
        Reset();
        work_.reset();
    }

    // The open file, the settings, the table and the folder list are shared by the whole process.
    // Without this a test would start with what the one before it left, such as the second folder
    // of the installed languages.
    static void Reset() {
        CurrentPrefs().reset();
        Settings() = SettingsState{};
        Language() = LanguageTable{};
        SetLanguageFolders({std::string(kLanguageFolder)});
    }

    // Optional, so that its life runs from SetUp to TearDown and not with the fixture object, and
    // Reset can come before its end.
    std::optional<test::WorkingFolder> work_;
};

// Slot 40 of the table and Text::ChooserTitle are the same text. A number below the table, such as
// -1, gives an empty text and reads nothing outside it.
TEST_F(LanguageTest, PathAndSlotAccess) {
    EXPECT_EQ(LanguageFilePath("German"), JoinPath("Language", "German.txt"));
    Language()[40] = "last";
    EXPECT_EQ(L(Text::ChooserTitle), "last");
    EXPECT_EQ(L(static_cast<Text>(41)), "");
    EXPECT_EQ(L(static_cast<Text>(-1)), "");
}

struct FileCase {
    const char* label;
    std::string bytes;
    std::map<std::size_t, std::string> expected;  // every other slot is empty
};

// The three bytes that mark a file as UTF-8. A file without them is taken byte for byte.
const std::string kBom = "\xEF\xBB\xBF";

TEST_F(LanguageTest, ReadsLanguageFiles) {
    // Keys count in either case, but only ahead of the first group header. In the UTF-8 case the
    // two bytes C3 BC become the single byte FC, while the euro sign of L1 is not carried over:
    // that slot counts as missing, and L2 after it is still read.
    const FileCase cases[] = {
        {"lower-case keys",
         "l0 = Hallo\r\nl40=Ende\r\nL7 = Frage\r\n",
         {{0, "Hallo"}, {40, "Ende"}, {7, "Frage"}}},
        {"leading group header", "[Texte]\r\nL0 = A\r\nL1 = B\r\n", {}},
        {"keys after a header are not found", "L0 = a\r\n[G]\r\nL1 = b\r\n", {{0, "a"}}},
        {"bars become line feeds",
         "L1 = one|two\r\nL2 = ||\r\nL3 = |edge|\r\n",
         {{1, "one\ntwo"}, {2, "\n\n"}, {3, "\nedge\n"}}},
        {"values are trimmed", "L4 = \t  padded text \t\r\nL5 =\r\nL6\r\n", {{4, "padded text"}}},
        {"first occurrence wins", "L8 = first\r\nl8 = second\r\n", {{8, "first"}}},
        {"UTF-8 with byte-order mark",
         kBom + "L0 = Gr\xC3\xBC\xC3\x9F\xC3\xA9\r\nL1 = \xE2\x82\xAC 5\r\nL2 = ok\r\n",
         {{0, "Gr\xFC\xDF\xE9"}, {2, "ok"}}},
        {"plain file keeps its bytes", "L0 = Gr\xFC\xDF\r\n", {{0, "Gr\xFC\xDF"}}},
        {"LF and CR line ends",
         "L9 = nine\nL10 = ten\rL11 = eleven",
         {{9, "nine"}, {10, "ten"}, {11, "eleven"}}},
        {"empty file", "", {}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Every slot starts with a text no file holds, so one that the reading passes over shows
        // up as "stale" instead of looking empty. The name is set to another language for the same
        // reason.
        Language().fill("stale");
        Settings().languageName = "German";
        WriteBytes("Language/Test.txt", c.bytes);

        ASSERT_TRUE(ReadLanguageFile("Test"));
        // All slots are compared, not only those the case lists, so that a value landing in a
        // wrong slot is noticed too.
        for (std::size_t i = 0; i < kLanguageStringCount; ++i) {
            const auto found = c.expected.find(i);
            // The viewer's texts a file lacks are the English ones.
            const std::string missing(EnglishText(static_cast<Text>(i)));
            EXPECT_EQ(Language()[i], found == c.expected.end() ? missing : found->second)
                << "L" << i;
        }
        EXPECT_EQ(Settings().languageName, "Test");
        // The reader closes the language file again, so no later read or save of settings can meet
        // it.
        EXPECT_FALSE(CurrentPrefs().has_value());
        EXPECT_EQ(ReadBytes("Language/Test.txt"), c.bytes) << "a language file is only read";
    }
}

TEST_F(LanguageTest, UnreadableFileChangesNothingAndKeepsTheOpenFile) {
    const std::string own = "[Editor]\r\nLanguage = English\r\n";
    WriteBytes("Tintwell.prefs", own);
    // A folder with the name of a language file: the path exists, yet there is no text to read.
    // "Missing" is the other way to fail, where nothing is there at all.
    fs::create_directory("Language/Folder.txt");
    Language().fill("old text");
    Settings().languageName = "English";

    for (const char* name : {"Missing", "Folder"}) {
        // Opened anew for each name, because the pass before ends by closing it.
        ASSERT_TRUE(OpenPrefs("Tintwell.prefs"));
        ASSERT_TRUE(SelectGroup("Editor"));

        EXPECT_FALSE(ReadLanguageFile(name)) << name;
        EXPECT_EQ(L(Text::InformationTitle), "old text") << name;
        EXPECT_EQ(L(Text::ChooserTitle), "old text") << name;
        EXPECT_EQ(Settings().languageName, "English") << name;
        ASSERT_TRUE(CurrentPrefs().has_value()) << name;
        EXPECT_EQ(CurrentPrefs()->path, "Tintwell.prefs") << name;
        // "Language" stands in the group "Editor". Had the failed reading dropped the selected
        // group, the default "none" would come back.
        EXPECT_EQ(ReadText("Language", "none"), "English") << "group still selected";
        ClosePrefs();
    }
    EXPECT_EQ(ReadBytes("Tintwell.prefs"), own);
}

TEST_F(LanguageTest, ReadingClosesTheOwnFileUnchanged) {
    // The line is indented, has no blanks around "=" and ends in a bare LF. A save in the format's
    // own layout would change all of that, so equal bytes at the end show that the file was closed
    // without being written.
    const std::string own = "[Editor]\n  Language=Test\n";
    WriteBytes("Tintwell.prefs", own);
    WriteBytes("Language/Test.txt", "L0 = Titel\r\n");
    ASSERT_TRUE(OpenPrefs("Tintwell.prefs"));
    ASSERT_TRUE(ReadLanguageFile("Test"));
    EXPECT_FALSE(CurrentPrefs().has_value());
    EXPECT_EQ(ReadBytes("Tintwell.prefs"), own);
}

TEST_F(LanguageTest, ListsTextFilesInListingOrderWithoutExtension) {
    EXPECT_TRUE(ListLanguages().empty());
    // The literal is split after \xE7 because a hex escape takes every hex digit that follows, and
    // the "a" of "ais" is one.
    for (const char* name : {"German.txt", "English.txt",
                             "Fran\xE7"
                             "ais.txt",
                             "notes.md", "German.txt.bak"}) {
        WriteBytes(fs::path("Language") / name, "L0 = x\r\n");
    }
    // Its name ends like a language file's, but a folder is no language and must not be listed.
    fs::create_directory("Language/Folder.txt");

    // The order of a listing is not fixed here, so the expected one comes from ListFolder. Cutting
    // four bytes takes off ".txt": "German.txt" has ten and leaves the six of "German".
    std::vector<std::string> expected;
    for (const std::string& file : ListFolder("Language", "*.txt")) {
        expected.push_back(file.substr(0, file.size() - 4));
    }
    const std::vector<std::string> names = ListLanguages();
    EXPECT_EQ(names, expected);
    // The names are also checked against a fixed set, since the comparison above would hold as
    // well if both lists were wrong in the same way.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"German", "English",
                                     "Fran\xE7"
                                     "ais"}));
}

// The working directory's languages come first, as always; the installed folder adds what it
// lacks, and a name in both is the working directory's.
TEST_F(LanguageTest, InstalledFolderServesWhatTheWorkingDirectoryLacks) {
    const fs::path installed = fs::current_path() / "installed" / "Language";
    fs::create_directories(installed);
    // The order of this list is the order of search: the first folder that holds a file serves it.
    SetLanguageFolders({std::string(kLanguageFolder), installed.string()});
    WriteBytes(fs::path("Language") / "German.txt", "L0 = here\r\n");
    WriteBytes(installed / "German.txt", "L0 = installed\r\n");
    WriteBytes(installed / "English.txt", "L0 = installed English\r\n");

    ASSERT_TRUE(ReadLanguageFile("German"));
    EXPECT_EQ(L(Text::InformationTitle), "here");
    ASSERT_TRUE(ReadLanguageFile("English"));
    EXPECT_EQ(L(Text::InformationTitle), "installed English");
    EXPECT_EQ(Settings().languageName, "English");
    std::vector<std::string> names = ListLanguages();
    // "German" is in both folders but appears once, at the place the first folder gives it.
    EXPECT_EQ(names, (std::vector<std::string>{"German", "English"}));

    // With the nearer file gone the same name reads the installed one, so the choice of folder is
    // made at each reading and not kept from the first.
    fs::remove(fs::path("Language") / "German.txt");
    ASSERT_TRUE(ReadLanguageFile("German"));
    EXPECT_EQ(L(Text::InformationTitle), "installed");
    // A language that is nowhere is looked for, and reported missing, in the first folder.
    EXPECT_EQ(LanguageFilePath("Klingon"), JoinPath("Language", "Klingon.txt"));
    EXPECT_FALSE(ReadLanguageFile("Klingon"));
    // Without the working directory's folder at all, the installed one still serves.
    fs::remove_all("Language");
    names = ListLanguages();
    // Both names now come from one folder, whose listing order is not fixed, so they are sorted
    // before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"English", "German"}));
}

TEST_F(LanguageTest, MissingFolderListsNothing) {
    // This works only while the folder is empty, as SetUp leaves it. A folder that is gone lists
    // the same as an empty one.
    fs::remove("Language");
    EXPECT_TRUE(ListLanguages().empty());
}

// The shipped files: every key present once, natural texts, and their umlauts as single bytes.
class ShippedLanguageTest : public LanguageTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedLanguageTest, HoldsAllKeysAsUtf8WithByteOrderMark) {
    const std::string name = GetParam();
    const fs::path source = fs::path(TINTWELL_SOURCE_DIR) / "Language" / (name + ".txt");
    const std::string bytes = ReadBytes(source);
    ASSERT_FALSE(bytes.empty()) << source;
    EXPECT_EQ(bytes.substr(0, 3), kBom);
    // Keys after a group header are not found, so a single header would hide every text below it.
    EXPECT_EQ(bytes.find('['), std::string::npos) << "no group header";
    for (std::size_t at = bytes.find('\n'); at != std::string::npos;
         at = bytes.find('\n', at + 1)) {
        EXPECT_EQ(bytes[at - 1], '\r') << "line end at byte " << at;
    }
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    // The copy puts the file where ReadLanguageFile looks, so it is read the way the program reads
    // it.
    fs::copy_file(source, fs::path("Language") / (name + ".txt"));

    ASSERT_TRUE(ReadLanguageFile(name));
    for (std::size_t i = 0; i < kLanguageStringCount; ++i) {
        // By now each bar should be a line feed and each umlaut one byte. C3 is the first byte of
        // an umlaut in UTF-8, so finding it would mean that the text was not converted.
        const std::string& text = Language()[i];
        EXPECT_FALSE(text.empty()) << "L" << i;
        EXPECT_EQ(text.find('|'), std::string::npos) << "L" << i;
        EXPECT_EQ(text.find('\xC3'), std::string::npos) << "L" << i << " still UTF-8";
    }
    // The line feed comes from a bar in the file, which is the only way to break a line within a
    // value.
    EXPECT_NE(L(Text::LocateIdeQuestion).find('\n'), std::string::npos)
        << "the question reads as two lines";
    for (Text schemeName : {Text::OwnScheme, Text::IdeScheme}) {
        // They also name the scheme inside a message, so they carry no accelerator or dots.
        EXPECT_EQ(L(schemeName).find('&'), std::string::npos) << L(schemeName);
        EXPECT_FALSE(L(schemeName).ends_with('.')) << L(schemeName);
    }
    EXPECT_FALSE(L(Text::SchemeInUse).starts_with(' '))
        << "follows the scheme's name and one blank";
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLanguageTest, ::testing::Values("German", "English"));

TEST_F(LanguageTest, ShippedFilesNameTheirLocaleAndEnglishIsTheFallback) {
    for (const auto& [name, locale] : {std::pair{"German", "de"}, std::pair{"English", "en"}}) {
        fs::copy_file(fs::path(TINTWELL_SOURCE_DIR) / "Language" / (std::string(name) + ".txt"),
                      fs::path("Language") / (std::string(name) + ".txt"));
        ASSERT_TRUE(ReadLanguageFile(name));
        EXPECT_EQ(LanguageLocale(), locale);
        // Only the English file is compared with the built-in texts; the German one has its own.
        if (std::string_view(name) != "English") continue;
        // The texts a language file without the viewer's keys shows are the shipped English ones.
        for (std::size_t i = kBaseStringCount; i < kLanguageStringCount; ++i)
            EXPECT_EQ(Language()[i], EnglishText(static_cast<Text>(i))) << "L" << i;
    }
    // This file has one older text and a viewer's key with an empty value. The built-in English
    // fills the viewer's texts only, so the two groups of slots end differently.
    WriteBytes("Language/Old.txt", "L0 = Info\r\nL41 = \r\n");
    ASSERT_TRUE(ReadLanguageFile("Old"));
    EXPECT_EQ(LanguageLocale(), "") << "a file that names none";
    EXPECT_EQ(L(Text::EditMenu), "&Edit") << "an empty viewer's text is the English one";
    EXPECT_EQ(L(Text::FileMenu), "") << "an older text stays empty, as it always has";
}

TEST_F(LanguageTest, GermanUmlautsReadAsSingleBytes) {
    fs::copy_file(fs::path(TINTWELL_SOURCE_DIR) / "Language" / "German.txt", "Language/German.txt");
    ASSERT_TRUE(ReadLanguageFile("German"));
    // The texts are joined because it does not matter which of them holds an umlaut, only that
    // each of the four bytes occurs somewhere.
    std::string all;
    for (const std::string& text : Language())
        all += text;
    for (char umlaut : {'\xE4', '\xF6', '\xFC', '\xD6'}) {
        // A char may be signed, which makes E4 the number -28; the mask brings it back to 228, so
        // the message shows e4 and not a long run of f digits.
        EXPECT_NE(all.find(umlaut), std::string::npos)
            << "byte 0x" << std::hex << (static_cast<int>(umlaut) & 0xFF);
    }
    // One whole word in a known slot shows that the byte also stands in its right place.
    EXPECT_NE(L(Text::AsmKeywordsItem).find("Schl\xFCssel"), std::string::npos);
}

}  // namespace
}  // namespace tintwell
