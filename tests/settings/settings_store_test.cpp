// Tests of the settings key table, the start-up reads, ReadEditorSettings and SaveSettings, and
// the list of recent files.
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <optional>

#include <filesystem>
#include <string>

#include "settings/prefs_file.h"
#include "tests/support/test_files.h"

namespace tintwell {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Every test runs in a fresh, empty working directory, since the settings paths are relative.
class SettingsStoreTest : public ::testing::Test {
  protected:
    // The folder is entered before anything else, so the relative settings paths cannot reach
    // files outside it.
    void SetUp() override {
        work_.emplace("tintwell-store");
        Reset();
    }

    // Reset drops the open file before the folder goes away.
    void TearDown() override {
        Reset();
        work_.reset();
    }

    // The open file and the settings are shared by the whole process, so each test has to start
    // from default values and leave none of its own behind.
    static void Reset() {
        CurrentPrefs().reset();
        Settings() = SettingsState{};
    }

    // Optional so that SetUp can create the folder and TearDown can remove it at a chosen point,
    // instead of both being tied to the fixture's own lifetime.
    std::optional<test::WorkingFolder> work_;
};

// What a save of untouched defaults writes, byte for byte, in the order of the key table. Colours
// are plain decimal numbers: 14680063 is 0xDFFFFF. A new key or another default changes this text.
const std::string kFirstRunFile =
    "[Style]\r\n"
    "MyStyle = 0\r\n"
    "ZanthicPrefs = ..\\Zanthic.prefs\r\n"
    "[Editor]\r\n"
    "Language = German\r\n"
    "IsWindowMaximized = 0\r\n"
    "X = 100\r\n"
    "Y = 100\r\n"
    "Width = 700\r\n"
    "Height = 500\r\n"
    "ASMKeywordColor = 7490450\r\n"
    "BackgroundColor = 14680063\r\n"
    "BasicKeywordColor = 6710784\r\n"
    "CommentColor = 11184640\r\n"
    "ConstantColor = 7490450\r\n"
    "LabelColor = 0\r\n"
    "NormalTextColor = 0\r\n"
    "NumberColor = 0\r\n"
    "OperatorColor = 0\r\n"
    "PointerColor = 0\r\n"
    "ZanthicKeywordColor = 6710784\r\n"
    "SeparatorColor = 0\r\n"
    "StringColor = 0\r\n"
    "StructureColor = 0\r\n"
    "EditorFontName = Courier\r\n"
    "EditorFontSize = 10\r\n"
    "[View]\r\n"
    "LineNumbers = 0\r\n"
    "WordWrap = 0\r\n";

TEST_F(SettingsStoreTest, FirstRunReadsDefaultsAndCreatesEveryKeyInTableOrder) {
    ReadStartupStyle();
    EXPECT_EQ(Settings().useOwnStyle, 0);
    EXPECT_EQ(Settings().idePrefsPath, "..\\Zanthic.prefs");
    EXPECT_EQ(ReadStartupLanguage(), "German");
    // ReadStartupLanguage leaves the file open, so it is closed here. Nothing has been written,
    // and no file may appear.
    ClosePrefs();
    ReadEditorSettings("Tintwell.prefs");
    EXPECT_FALSE(fs::exists("Tintwell.prefs")) << "reads never create the file";

    // The argument is the state of the window's maximised flag, saved as IsWindowMaximized = 0.
    SaveSettings(false);
    EXPECT_EQ(ReadBytes("Tintwell.prefs"), kFirstRunFile);
    EXPECT_FALSE(CurrentPrefs().has_value());
}

// Keys that exist are updated on the line where they stand and take the table's spelling, so
// "mystyle=1" becomes "MyStyle = 1". Missing keys follow at the end of their group in table order,
// and a missing group goes to the end of the file. Unknown keys, unknown groups and comments stay.
TEST_F(SettingsStoreTest, SaveUpdatesExistingFileInPlaceAndKeepsHandEdits) {
    WriteBytes("Tintwell.prefs",
               "; my own notes\r\n"
               "[Style]\r\n"
               "mystyle=1\r\n"
               "Extra = keep me  \r\n"
               "[Editor]\r\n"
               "  Width = 640\n"
               ";hand-edited\n"
               "[Other]\r\n"
               "Foo = bar\r\n");
    ReadStartupStyle();
    EXPECT_EQ(Settings().useOwnStyle, 1);
    ReadEditorSettings("Tintwell.prefs");
    EXPECT_EQ(Settings().geometry.width, 640);
    // Changed after the read, so the expected file has to show the values in force and not those
    // loaded. ReadEditorSettings does not touch the language, which makes setting it by hand
    // necessary here.
    Settings().languageName = "English";
    Settings().scheme.fontName = "Mono Sans";

    SaveSettings(false);
    // Width keeps its old place ahead of the comment and is therefore absent between Y and Height,
    // where the table would put it. [View] comes after [Other] because the file had no such group.
    EXPECT_EQ(ReadBytes("Tintwell.prefs"),
              "; my own notes\r\n"
              "[Style]\r\n"
              "MyStyle = 1\r\n"
              "Extra = keep me  \r\n"
              "ZanthicPrefs = ..\\Zanthic.prefs\r\n"
              "[Editor]\r\n"
              "Width = 640\r\n"
              "; hand-edited\r\n"
              "Language = English\r\n"
              "IsWindowMaximized = 0\r\n"
              "X = 100\r\n"
              "Y = 100\r\n"
              "Height = 500\r\n"
              "ASMKeywordColor = 7490450\r\n"
              "BackgroundColor = 14680063\r\n"
              "BasicKeywordColor = 6710784\r\n"
              "CommentColor = 11184640\r\n"
              "ConstantColor = 7490450\r\n"
              "LabelColor = 0\r\n"
              "NormalTextColor = 0\r\n"
              "NumberColor = 0\r\n"
              "OperatorColor = 0\r\n"
              "PointerColor = 0\r\n"
              "ZanthicKeywordColor = 6710784\r\n"
              "SeparatorColor = 0\r\n"
              "StringColor = 0\r\n"
              "StructureColor = 0\r\n"
              "EditorFontName = Mono Sans\r\n"
              "EditorFontSize = 10\r\n"
              "[Other]\r\n"
              "Foo = bar\r\n"
              "[View]\r\n"
              "LineNumbers = 0\r\n"
              "WordWrap = 0\r\n");
}

// The view's options are the own file's alone: the IDE's group "Editor" never sets them.
TEST_F(SettingsStoreTest, ViewOptionsComeFromTheirOwnGroupAndAreSavedThere) {
    // The entries under [Editor] are decoys: both are on, so a read from the wrong group would
    // switch on an option that has to stay off.
    WriteBytes("Tintwell.prefs",
               "[Editor]\r\nLineNumbers = 1\r\nWordWrap = 1\r\n[View]\r\nLineNumbers = 7\r\n");
    ReadEditorSettings("Tintwell.prefs");
    EXPECT_FALSE(Settings().lineNumbers);
    EXPECT_FALSE(Settings().wordWrap);
    // The [View] group holds only LineNumbers, so WordWrap falls back to off.
    ReadViewSettings();
    EXPECT_TRUE(Settings().lineNumbers) << "any number but 0 is on";
    EXPECT_FALSE(Settings().wordWrap);
    EXPECT_FALSE(CurrentPrefs().has_value()) << "the read closes the file";

    Settings().wordWrap = true;
    // The 7 that was read is now merely "on" and is saved as 1, while WordWrap is added behind it
    // as a new key.
    SaveSettings(false);
    const std::string saved = ReadBytes("Tintwell.prefs");
    EXPECT_NE(saved.find("[View]\r\nLineNumbers = 1\r\nWordWrap = 1\r\n"), std::string::npos)
        << saved;
}

// Each colour key fills the colour of the class it names, whatever its place in the table.
TEST_F(SettingsStoreTest, ReadEditorSettingsFillsEachClassFromItsKey) {
    struct Row {
        const char* key;
        StyleClass styleClass;
    };
    // The order here deliberately differs from that of the saved file, so filling the colours by
    // position instead of by key would put them in the wrong classes.
    const Row rows[] = {
        {"BackgroundColor", StyleClass::Background},
        {"NormalTextColor", StyleClass::NormalText},
        {"ASMKeywordColor", StyleClass::ASMKeyword},
        {"BasicKeywordColor", StyleClass::BasicKeyword},
        {"CommentColor", StyleClass::Comment},
        {"ConstantColor", StyleClass::Constant},
        {"LabelColor", StyleClass::Label},
        {"NumberColor", StyleClass::Number},
        {"OperatorColor", StyleClass::Operator},
        {"PointerColor", StyleClass::Pointer},
        {"ZanthicKeywordColor", StyleClass::ZanthicKeyword},
        {"SeparatorColor", StyleClass::Separator},
        {"StringColor", StyleClass::String},
        {"StructureColor", StyleClass::Structure},
    };
    std::string text = "[Editor]\r\n";
    // Counting up gives each key a number of its own, from 1000 to 1013 for the 14 rows, so two
    // swapped classes cannot pass.
    std::uint32_t value = 1000;
    for (const Row& row : rows)
        text += std::string(row.key) + " = " + std::to_string(value++) + "\r\n";
    WriteBytes("ide.prefs", text);

    ReadEditorSettings("ide.prefs");
    // Starts over, because the loop below has to count in step with the one that built the text.
    value = 1000;
    for (const Row& row : rows) {
        // The macro evaluates its arguments once, so the increment advances by exactly one per
        // row.
        EXPECT_EQ(Settings().scheme.colours[static_cast<std::size_t>(row.styleClass)], value++)
            << row.key;
    }
}

TEST_F(SettingsStoreTest, ReadEditorSettingsTakesValuesKeyByKeyAndNeverWrites) {
    // X under [Style] is a decoy for the x under [editor]. The rest covers a group and a key in
    // lower case, a flag other than 0 or 1, text where a number belongs, a number with a unit
    // behind it and a name with blanks around it. Y, Width and most colours are missing.
    const std::string file =
        "[Style]\r\n"
        "X = 1\r\n"
        "[editor]\n"
        "IsWindowMaximized = 7\n"
        "x=-20\n"
        "Height = tall\n"
        "CommentColor = 255\n"
        "EditorFontName =   Lucida Console  \n"
        "EditorFontSize = 12pt\n";
    WriteBytes("ide.prefs", file);
    // These three fields are not ReadEditorSettings' to fill, so the values set here have to come
    // through the call unchanged.
    Settings().useOwnStyle = 1;
    Settings().idePrefsPath = "kept";
    Settings().languageName = "English";

    ReadEditorSettings("ide.prefs");
    const SettingsState& state = Settings();
    EXPECT_TRUE(state.geometry.maximised);
    EXPECT_EQ(state.geometry.x, -20);
    // Y is missing in the group and takes its default of 100, while the keys around it take what
    // the file holds.
    EXPECT_EQ(state.geometry.y, 100);
    EXPECT_EQ(state.geometry.width, 700);
    EXPECT_EQ(state.geometry.height, 0) << "a number key holding text reads as 0";
    EXPECT_EQ(state.scheme.colours[static_cast<std::size_t>(StyleClass::Comment)], 255u);
    EXPECT_EQ(state.scheme.colours[static_cast<std::size_t>(StyleClass::Background)], 0xDFFFFFu);
    EXPECT_EQ(state.scheme.fontName, "Lucida Console");
    EXPECT_EQ(state.scheme.fontSize, 12);
    EXPECT_EQ(state.useOwnStyle, 1);
    EXPECT_EQ(state.idePrefsPath, "kept");
    EXPECT_EQ(state.languageName, "English");
    // The file's layout is not the one a save produces, so any write would be visible here.
    EXPECT_EQ(ReadBytes("ide.prefs"), file);
    EXPECT_FALSE(CurrentPrefs().has_value());
}

TEST_F(SettingsStoreTest, MissingFileOrGroupGivesEveryDefault) {
    for (const char* path : {"missing.prefs", "nogroup.prefs"}) {
        // This file has keys but no [Editor]: X stands before any header and Y in another group,
        // and neither may be taken for the window's position.
        WriteBytes("nogroup.prefs", "X = 5\r\n[Style]\r\nY = 6\r\n");
        // Every field is first moved away from its default, so the checks fail if the read merely
        // leaves a field alone when its key is missing.
        Settings().geometry = {1, 2, 3, 4, true};
        Settings().scheme.colours.fill(42);
        Settings().scheme.fontName = "Other";
        Settings().scheme.fontSize = 99;

        ReadEditorSettings(path);
        const SettingsState& state = Settings();
        const WindowGeometry defaults;
        EXPECT_EQ(state.geometry.x, defaults.x) << path;
        EXPECT_EQ(state.geometry.y, defaults.y) << path;
        EXPECT_EQ(state.geometry.width, defaults.width) << path;
        EXPECT_EQ(state.geometry.height, defaults.height) << path;
        EXPECT_FALSE(state.geometry.maximised) << path;
        const ColourScheme scheme = DefaultColourScheme();
        EXPECT_EQ(state.scheme.colours, scheme.colours) << path;
        EXPECT_EQ(state.scheme.fontName, "Courier") << path;
        EXPECT_EQ(state.scheme.fontSize, 10) << path;
    }
    EXPECT_FALSE(fs::exists("missing.prefs"));
}

// Writing and reading back every field with distinct values catches a row held in the wrong
// place; the maximised flag is the window's, so it comes back as 0 without a window.
TEST_F(SettingsStoreTest, SavedValuesReadBack) {
    // A reference, so the assignments below change the shared settings themselves, and the reads
    // further down fill the same object.
    SettingsState& state = Settings();
    state.useOwnStyle = 1;
    state.idePrefsPath = "C:\\IDE\\Zanthic.prefs";
    state.languageName = "English";
    state.geometry = {-5, 17, 1024, 768, true};
    for (std::size_t i = 0; i < state.scheme.colours.size(); ++i) {
        // Each colour differs from the others in all three bytes: the first is 0x010203, the
        // second 0x020406.
        state.scheme.colours[i] = 0x010203u * static_cast<std::uint32_t>(i + 1);
    }
    state.scheme.colours[3] = 0xFFFFFFFFu;  // top bits set: stored as a negative number
    state.scheme.fontName = "Fira Mono";
    state.scheme.fontSize = 14;
    // A copy, needed because the state is reset below before it is read back.
    const SettingsState saved = state;

    SaveSettings(false);
    // Back to the defaults, so whatever matches afterwards must have come from the file.
    state = SettingsState{};
    ReadStartupStyle();
    ReadEditorSettings("Tintwell.prefs");
    EXPECT_EQ(ReadStartupLanguage(), "English");
    ClosePrefs();

    EXPECT_EQ(state.useOwnStyle, saved.useOwnStyle);
    EXPECT_EQ(state.idePrefsPath, saved.idePrefsPath);
    EXPECT_EQ(state.geometry.x, saved.geometry.x);
    EXPECT_EQ(state.geometry.y, saved.geometry.y);
    EXPECT_EQ(state.geometry.width, saved.geometry.width);
    EXPECT_EQ(state.geometry.height, saved.geometry.height);
    EXPECT_FALSE(state.geometry.maximised);
    EXPECT_EQ(state.scheme.colours, saved.scheme.colours);
    EXPECT_EQ(state.scheme.fontName, saved.scheme.fontName);
    EXPECT_EQ(state.scheme.fontSize, saved.scheme.fontSize);
    // The colour at index 3 belongs to BasicKeyword. All 32 bits set, read as a signed number, is
    // -1, and the colour comparison above shows that it turns back into 0xFFFFFFFF.
    EXPECT_NE(ReadBytes("Tintwell.prefs").find("BasicKeywordColor = -1\r\n"), std::string::npos);
}

// The size in force is always one the font dialog offers (1 to 512 points); the file keeps the
// number it held until the user chooses a new size.
TEST_F(SettingsStoreTest, FontSizeIsClampedWhenReadAndKeptInTheFileUntilChanged) {
    struct Case {
        const char* stored;
        int inForce;
        const char* saved;
    };
    // Two limits apply one after the other. Reading the number stops at the 32-bit range, so
    // 99999999999 becomes 2147483647, and that is what a save writes back; the size in force then
    // stops at 512. Below the range it is 1: -5 stays -5 in the file while 1 is used.
    const Case cases[] = {
        {"10", 10, "10"},
        {"1", 1, "1"},
        {"512", 512, "512"},
        {"513", 512, "513"},
        {"2147483647", 512, "2147483647"},
        {"99999999999", 512, "2147483647"},
        {"0", 1, "0"},
        {"-5", 1, "-5"},
        {"-2147483648", 1, "-2147483648"},
        {"big", 1, "0"},  // a number key holding text reads as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteBytes("Tintwell.prefs",
                   std::string("[Editor]\r\nEditorFontSize = ") + c.stored + "\r\n");
        // Also replaces the 14 left over from the previous round, together with the stored number
        // that goes with it.
        ReadEditorSettings("Tintwell.prefs");
        EXPECT_EQ(Settings().scheme.fontSize, c.inForce);
        SaveSettings(false);
        // The line end is part of the search, since "EditorFontSize = 1" alone would also be found
        // in "EditorFontSize = 10".
        EXPECT_NE(
            ReadBytes("Tintwell.prefs").find(std::string("EditorFontSize = ") + c.saved + "\r\n"),
            std::string::npos);

        Settings().scheme.fontSize = 14;  // a new choice replaces what the file held
        SaveSettings(false);
        EXPECT_NE(ReadBytes("Tintwell.prefs").find("EditorFontSize = 14\r\n"), std::string::npos);
    }
}

TEST_F(SettingsStoreTest, StartupLanguageLeavesOwnFileOpenAndUnchanged) {
    // Lower-case key, uneven blanks and bare LF: the name still has to read as "English", and
    // closing must not tidy the file.
    const std::string file = "[Editor]\n  language =  English \n";
    WriteBytes("Tintwell.prefs", file);
    EXPECT_EQ(ReadStartupLanguage(), "English");
    ASSERT_TRUE(CurrentPrefs().has_value());
    EXPECT_EQ(CurrentPrefs()->path, "Tintwell.prefs");
    ClosePrefs();
    EXPECT_EQ(ReadBytes("Tintwell.prefs"), file);
}

TEST_F(SettingsStoreTest, MaximisedFlagIsTheCallersNotTheOneReadAtStartUp) {
    for (const bool maximised : {true, false}) {
        // The stored flag is set to the opposite of the argument, so the expected line can only
        // come from the argument.
        Settings().geometry.maximised = !maximised;
        SaveSettings(maximised);
        const std::string expected =
            std::string("IsWindowMaximized = ") + (maximised ? "1" : "0") + "\r\n";
        EXPECT_NE(ReadBytes("Tintwell.prefs").find(expected), std::string::npos) << expected;
    }
}

TEST_F(SettingsStoreTest, RecentFilesAreTheLastEightNewestFirstEachOnce) {
    // Ten names for eight places: file1 and file2 drop out. Adding file5 again then moves it to
    // the front instead of listing it twice, and nothing else is lost.
    for (int i = 1; i <= 10; ++i)
        AddRecentFile("/src/file" + std::to_string(i) + ".zt");
    AddRecentFile("/src/file5.zt");
    // Names that a settings file could not give back as they are stay out.
    for (const char* unstorable :
         {"", " /src/lead.zt", "/src/trail.zt ", "/src/a\nb.zt", "/src/tab.zt\t"}) {
        // Reading trims values and skips empty ones, and a line break is saved as a blank, so none
        // of these names would come back unchanged.
        AddRecentFile(unstorable);
    }
    const std::vector<std::string> expected = {"/src/file5.zt", "/src/file10.zt", "/src/file9.zt",
                                               "/src/file8.zt", "/src/file7.zt",  "/src/file6.zt",
                                               "/src/file4.zt", "/src/file3.zt"};
    EXPECT_EQ(Settings().recentFiles, expected);
    // The later names move up: the list begins file5, file10, file9, so file8 takes index 2.
    RemoveRecentFile("/src/file9.zt");
    EXPECT_EQ(Settings().recentFiles.size(), 7u);
    EXPECT_EQ(Settings().recentFiles[2], "/src/file8.zt");
}

TEST_F(SettingsStoreTest, RecentFilesHaveAGroupOfTheirOwnOnceThereAreAny) {
    // No recent file: the file is written as it always was.
    SaveSettings(false);
    EXPECT_EQ(ReadBytes("Tintwell.prefs"), kFirstRunFile);

    AddRecentFile("/src/b.zt");
    // The literal is split because the "e" would otherwise be read as a further digit of the
    // escape \xDF. Added last, this name becomes File1.
    AddRecentFile(
        "C:\\src\\Gr\xFC\xDF"
        "e.zt");
    SaveSettings(false);
    const std::string recent =
        "[Recent]\r\nFile1 = C:\\src\\Gr\xFC\xDF"
        "e.zt\r\nFile2 = /src/b.zt\r\n";
    // The new group is appended after [View], and nothing ahead of it may change.
    EXPECT_EQ(ReadBytes("Tintwell.prefs"), kFirstRunFile + recent) << "the rest byte for byte";

    // Emptied first, so the names checked below can only come from the file.
    Settings().recentFiles.clear();
    ReadRecentFiles();
    EXPECT_EQ(Settings().recentFiles, (std::vector<std::string>{"C:\\src\\Gr\xFC\xDF"
                                                                "e.zt",
                                                                "/src/b.zt"}));

    // A shorter list empties the keys it no longer fills; reading skips empty ones.
    RemoveRecentFile("/src/b.zt");
    SaveSettings(false);
    EXPECT_NE(ReadBytes("Tintwell.prefs").find("File2 = \r\n"), std::string::npos);
    // Only keys the file already had are emptied; the unused places of the list are not written
    // out.
    EXPECT_EQ(ReadBytes("Tintwell.prefs").find("File3"), std::string::npos);
    // File2 is still in the file but empty, so only one name may come back.
    ReadRecentFiles();
    EXPECT_EQ(Settings().recentFiles.size(), 1u);
    EXPECT_FALSE(CurrentPrefs().has_value()) << "the read closes the file";
}

}  // namespace
}  // namespace tintwell
