// Tests of the colour scheme source choice: accepted files, the registry cut, and the prompts,
// answered here by the test in place of the user.
#include "settings/scheme_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "settings/prefs_file.h"
#include "settings/settings_store.h"
#include "tests/support/test_files.h"

namespace tintwell {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// The two texts hold the same keys and differ in their values, 111 and "Own" against 222 and
// "Ide", so the colour and font in force tell which file was read.
const std::string kOwnFile = "[Editor]\r\nBackgroundColor = 111\r\nEditorFontName = Own\r\n";
const std::string kIdeFile = "[Editor]\r\nBackgroundColor = 222\r\nEditorFontName = Ide\r\n";

// The colours are indexed by the numeric value of StyleClass, hence the cast.
std::uint32_t Background() {
    return Settings().scheme.colours[static_cast<std::size_t>(StyleClass::Background)];
}

// Each test runs in a fresh folder "run" inside a fresh temporary folder, so that the default
// "..\Zanthic.prefs" stays inside the test's own space.
class SchemeSourceTest : public ::testing::Test {
  protected:
    // The working folder comes first, because "Tintwell.prefs" is a relative path and has to land
    // inside it. Settings() and CurrentPrefs() are shared by all tests of the process, so whatever
    // an earlier test left there is dropped here.
    void SetUp() override {
        work_.emplace("tintwell-scheme", "run");
        CurrentPrefs().reset();
        Settings() = SettingsState{};
        WriteBytes("Tintwell.prefs", kOwnFile);
        // The lambda reads registryValue_ when it is called, not now, so a test may set the value
        // after SetUp. It also notes that it was called, which lets a test tell "asked, nothing
        // found" from "not asked".
        SetIdeOpenCommandSourceForTesting([this] {
            registryAsked_ = true;
            return registryValue_;
        });
    }

    // The command source is replaced first, since its lambda holds a pointer to this fixture and
    // must not outlive it. The folder goes last, after the state that may refer to files in it.
    void TearDown() override {
        SetIdeOpenCommandSourceForTesting({});
        CurrentPrefs().reset();
        Settings() = SettingsState{};
        work_.reset();
    }

    // "@" at the start stands for the absolute working directory.
    std::string Resolve(const std::string& path) const {
        // The absolute folder is known only at run time, while the case table is fixed. With the
        // working directory /tmp/a/run, "@/ide" becomes "/tmp/a/run/ide"; a path without the mark
        // comes back unchanged.
        if (path.empty() || path[0] != '@') return path;
        return fs::current_path().string() + path.substr(1);
    }

    // Checks one number key and one text key, so a scheme mixed from both files would fail.
    void ExpectOwnLoaded() const {
        EXPECT_EQ(Background(), 111u);
        EXPECT_EQ(Settings().scheme.fontName, "Own");
    }
    void ExpectIdeLoaded() const {
        EXPECT_EQ(Background(), 222u);
        EXPECT_EQ(Settings().scheme.fontName, "Ide");
    }

    // Held as an optional so that SetUp and TearDown decide when the folder is made and removed,
    // rather than the fixture's own construction.
    std::optional<test::WorkingFolder> work_;
    // No value means that no open command is found, which is what a test gets unless it sets one.
    std::optional<std::string> registryValue_;
    bool registryAsked_ = false;
};

// Two things are needed, the exact name and a file that can be read, and each refused case lacks
// at least one of them. Both kinds of slash are accepted as separators.
TEST_F(SchemeSourceTest, AcceptsOnlyTheExactFileNameOfAReadableFile) {
    fs::create_directories("ide");
    fs::create_directories("lower");
    // A directory with the right name: it exists, yet must be refused.
    fs::create_directories("folder/Zanthic.prefs");
    WriteBytes("ide/Zanthic.prefs", kIdeFile);
    WriteBytes("lower/zanthic.prefs", kIdeFile);
    WriteBytes("Zanthic.prefs.bak", kIdeFile);
    struct Case {
        const char* path;
        bool accepted;
    };
    // The name given must be exact; which file it opens is the file system's matter (Windows
    // finds a file whatever the case of its letters).
    const bool opensOtherCase = fs::exists("lower/Zanthic.prefs");
    // The bare "Zanthic.prefs" has the right name but is never created here; only the longer
    // ".bak" name is.
    const Case cases[] = {
        {"ide/Zanthic.prefs", true},     {"ide\\Zanthic.prefs", true},
        {"lower\\zanthic.prefs", false}, {"lower\\Zanthic.prefs", opensOtherCase},
        {"Zanthic.prefs.bak", false},    {"folder\\Zanthic.prefs", false},
        {"Zanthic.prefs", false},        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAcceptedIdePrefs(c.path), c.accepted) << c.path;
}

// For "Zanthic.exe" "%1", quotes included, the first character and the last six, from the closing
// quote of the program on, are cut. That leaves Zanthic.exe, whose file part is then replaced by
// Zanthic.prefs. A command of exactly seven characters leaves an empty path and so gives the bare
// file name, while six or fewer give an empty result.
TEST(IdePrefsFromOpenCommandTest, DropsFirstAndLastSixCharactersAndKeepsTheFolder) {
    struct Case {
        std::string command;
        std::string expected;
    };
    const Case cases[] = {
        {"\"C:\\Program Files\\Zanthic\\Zanthic.exe\" \"%1\"",
         "C:\\Program Files\\Zanthic\\Zanthic.prefs"},
        {"\"/opt/zanthic/bin/zanthic\" \"%1\"", "/opt/zanthic/bin/Zanthic.prefs"},
        {"\"Zanthic.exe\" \"%1\"", "Zanthic.prefs"},
        // The seven characters go whatever they are.
        {"XD:\\IDE\\Zanthic.exe123456", "D:\\IDE\\Zanthic.prefs"},
        {"\"D:\\IDE\\x\"", "D:\\Zanthic.prefs"},
        {"\"\" \"%1\"", "Zanthic.prefs"},
        // Shorter than the seven characters the cut drops: no value.
        {"\"x\" %1", ""},
        {"\"%1\"", ""},
        {"x", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdePrefsFromOpenCommand(c.command), c.expected) << c.command;
    }
}

// NotAsked is an expectation rather than an answer: the question must not come up at all. If it
// did, the prompt would answer no and the count of questions would fail the test.
enum class Answer { NotAsked, No, Yes };

// One row of the table: the fields up to folder set the scene, and the rest state what must hold
// after the call. The question and folder fields do both, since they also fix how often each
// prompt may appear.
struct SourceCase {
    // Becomes part of the test's name, so it must be unique and made of characters that GoogleTest
    // allows there.
    const char* name;
    // 0 asks for the IDE's scheme; any other value means the own scheme and is expected back as
    // the result, as with 5.
    std::int32_t style;
    std::string path;                     // passed in, and the remembered idePrefsPath
    // Relative to the "run" folder, so "../Zanthic.prefs" lands in the temporary folder around it.
    std::vector<std::string> ideFiles;    // created holding the IDE's scheme
    std::optional<std::string> registry;  // the open command found, if any
    Answer question;
    // No value means that the prompt must not appear, which differs from "", where it appears and
    // is cancelled.
    std::optional<std::string> folder;  // answer to the folder prompt; "" cancels
    // 0 in the rows where the IDE's scheme is loaded, and otherwise 1 or the style passed in.
    std::int32_t result;
    std::string idePrefsPath;  // afterwards
    bool registryAsked;
    bool ideLoaded;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const SourceCase& c, std::ostream* out) {
    *out << c.name;
}

// Open commands as the registry holds them.
const std::string kIdeCommand = "\"ide\\Zanthic.exe\" \"%1\"";
// No case creates the folder "empty", so the path cut from this command leads to no file. Both
// commands must stand above kSourceCases, which copies them: objects like these are initialised in
// the order in which they appear.
const std::string kEmptyFolderCommand = "\"empty\\Zanthic.exe\" \"%1\"";

// clang-format off
const SourceCase kSourceCases[] = {
    // name, style, path, IDE files, registry, question, folder, result, idePrefsPath afterwards,
    // registry asked, IDE's scheme loaded
    {"DefaultPathAtFirstStart", 0, "..\\Zanthic.prefs", {"../Zanthic.prefs"},
     std::nullopt, Answer::NotAsked, std::nullopt, 0, "..\\Zanthic.prefs", false, true},
    {"AcceptedRememberedPath", 0, "ide\\Zanthic.prefs", {"ide/Zanthic.prefs"},
     std::nullopt, Answer::NotAsked, std::nullopt, 0, "ide\\Zanthic.prefs", false, true},
    {"FilePartDiffersInCase", 0, "ide\\zanthic.prefs", {"ide/zanthic.prefs"},
     std::nullopt, Answer::No, std::nullopt, 1, "ide\\zanthic.prefs", true, false},
    {"AnsweredNo", 0, "gone\\Zanthic.prefs", {},
     std::nullopt, Answer::No, std::nullopt, 1, "gone\\Zanthic.prefs", true, false},
    {"YesWithFolderHoldingTheFile", 0, "gone\\Zanthic.prefs", {"ide/Zanthic.prefs"},
     std::nullopt, Answer::Yes, "@/ide", 0, "@/ide/Zanthic.prefs", true, true},
    {"YesWithFolderWithoutTheFile", 0, "gone\\Zanthic.prefs", {"ide/other.prefs", "Zanthic.prefs"},
     std::nullopt, Answer::Yes, "@/ide", 1, "gone\\Zanthic.prefs", true, false},
    {"YesThenCancelledFindsFileInWorkingDirectory", 0, "gone\\Zanthic.prefs", {"Zanthic.prefs"},
     std::nullopt, Answer::Yes, "", 0, "Zanthic.prefs", true, true},
    {"YesThenCancelledWithNothingThere", 0, "gone\\Zanthic.prefs", {},
     std::nullopt, Answer::Yes, "", 1, "gone\\Zanthic.prefs", true, false},
    {"RegistryFindsTheFile", 0, "gone\\Zanthic.prefs", {"ide/Zanthic.prefs"},
     kIdeCommand, Answer::NotAsked, std::nullopt, 0, "ide\\Zanthic.prefs", true, true},
    {"RegistryFolderWithoutTheFile", 0, "gone\\Zanthic.prefs", {"Zanthic.prefs"},
     kEmptyFolderCommand, Answer::NotAsked, std::nullopt, 1, "gone\\Zanthic.prefs", true, false},
    {"RegistryValueTooShortCountsAsNone", 0, "gone\\Zanthic.prefs", {},
     "\"x\" %1", Answer::No, std::nullopt, 1, "gone\\Zanthic.prefs", true, false},
    {"OwnStyleAsked", 1, "ide\\Zanthic.prefs", {"ide/Zanthic.prefs"},
     kIdeCommand, Answer::NotAsked, std::nullopt, 1, "ide\\Zanthic.prefs", false, false},
    {"OtherOwnStyleValueComesBack", 5, "", {},
     std::nullopt, Answer::NotAsked, std::nullopt, 5, "..\\Zanthic.prefs", false, false},
};
// clang-format on

class SelectSchemeSourceTest : public SchemeSourceTest,
                               public ::testing::WithParamInterface<SourceCase> {};

// Builds the files and settings of one row, runs the choice with prompts that count their calls,
// then checks the result, the remembered path, the loaded scheme and which sources were consulted.
TEST_P(SelectSchemeSourceTest, ChoosesAndLoads) {
    const SourceCase& c = GetParam();
    for (const std::string& file : c.ideFiles) {
        // A bare file name has an empty parent path, and there is no folder to create for it.
        if (const fs::path folder = fs::path(file).parent_path(); !folder.empty()) {
            fs::create_directories(folder);
        }
        WriteBytes(file, kIdeFile);
    }
    // An empty path leaves the default in place, which is why the row with style 5 expects
    // "..\Zanthic.prefs" afterwards.
    if (!c.path.empty()) Settings().idePrefsPath = c.path;
    registryValue_ = c.registry;

    int questions = 0;
    int folderPrompts = 0;
    SchemePrompts prompts;
    prompts.askToLocateIde = [&] {
        ++questions;
        return c.question == Answer::Yes;
    };
    // A chosen folder is handed over with a slash at its end, so the file name can follow
    // directly: "@/ide" leads to "@/ide/Zanthic.prefs". Cancelling must give a truly empty text,
    // as a lone slash would name the root folder. With an empty folder the bare file name remains,
    // and so a file in the working directory is found.
    prompts.chooseIdeFolder = [&] {
        ++folderPrompts;
        // A row that expects no folder prompt counts as cancelled here; the unexpected call is
        // then caught by the count below.
        const std::string folder = Resolve(c.folder.value_or(""));
        return folder.empty() ? folder : folder + "/";
    };

    EXPECT_EQ(SelectSchemeSource(c.style, c.path, prompts), c.result);

    EXPECT_EQ(Settings().idePrefsPath, Resolve(c.idePrefsPath));
    if (c.ideLoaded) {
        ExpectIdeLoaded();
    } else {
        ExpectOwnLoaded();
    }
    EXPECT_EQ(registryAsked_, c.registryAsked);
    // Where the question is expected, it must come exactly once.
    EXPECT_EQ(questions, c.question == Answer::NotAsked ? 0 : 1);
    EXPECT_EQ(folderPrompts, c.folder ? 1 : 0);
    EXPECT_EQ(ReadBytes("Tintwell.prefs"), kOwnFile) << "loading never writes";
    for (const std::string& file : c.ideFiles)
        EXPECT_EQ(ReadBytes(file), kIdeFile) << file;
    // No settings file may stay open after the choice, whichever way it went.
    EXPECT_FALSE(CurrentPrefs().has_value());
}

// Names each test after its row instead of its index, so that a failure or a filter points at the
// case directly.
INSTANTIATE_TEST_SUITE_P(Cases, SelectSchemeSourceTest, ::testing::ValuesIn(kSourceCases),
                         [](const ::testing::TestParamInfo<SourceCase>& info) {
                             return std::string(info.param.name);
                         });

// With the prompts left out, the registry is still consulted; when it has nothing, the result is
// the same as for the answer no.
TEST_F(SchemeSourceTest, WithoutPromptsNothingIsAskedAndTheOwnSchemeServes) {
    EXPECT_EQ(SelectSchemeSource(0, "gone\\Zanthic.prefs"), 1);
    ExpectOwnLoaded();
    EXPECT_TRUE(registryAsked_);
}

// Whether a file is accepted depends on its name and on its being readable, not on its content.
// The colour in [Other] must not be taken, because only [Editor] counts.
TEST_F(SchemeSourceTest, AcceptedFileWithoutEditorGroupGivesDefaultsAndStillCounts) {
    fs::create_directories("ide");
    WriteBytes("ide/Zanthic.prefs", "[Other]\r\nBackgroundColor = 5\r\n");
    // Values unlike the defaults, so that the checks below prove that the defaults were put in
    // place and not merely left alone.
    Settings().scheme.fontName = "stale";
    Settings().geometry.width = 1;

    EXPECT_EQ(SelectSchemeSource(0, "ide/Zanthic.prefs"), 0);
    EXPECT_EQ(Settings().idePrefsPath, "ide/Zanthic.prefs");
    EXPECT_EQ(Settings().scheme.colours, DefaultColourScheme().colours);
    EXPECT_EQ(Settings().scheme.fontName, "Courier");
    EXPECT_EQ(Settings().geometry.width, 700);
}

}  // namespace
}  // namespace tintwell
