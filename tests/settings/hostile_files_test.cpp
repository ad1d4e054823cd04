// Tests of hostile settings paths and contents. Paths that hold no regular file (a FIFO, a
// device, a link to a device, a folder, a file beyond the size bound) read as missing without
// blocking and are never written; every such case runs in a child process with a deadline, so
// that a fault cannot hang. Contents that are no settings are never rewritten, and lines of no
// shape the format knows survive a save as they were.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/style_classes.h"
#include "settings/prefs_file.h"
#include "settings/scheme_source.h"
#include "settings/settings_store.h"
#include "tests/support/test_files.h"

namespace tintwell {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kDeadline{20000};

// Runs body in a child process: its exit code, or nothing when it did not end normally within
// the deadline (it is killed then).
std::optional<int> ExitCodeInChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 100;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    if (child < 0) return std::nullopt;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    bool ended = false;
    if (pidfd >= 0) {
        pollfd ready{pidfd, POLLIN, 0};
        int polled = 0;
        while ((polled = ::poll(&ready, 1, static_cast<int>(kDeadline.count()))) < 0 &&
               errno == EINTR) {
        }
        ended = polled == 1;
        ::close(pidfd);
    }
    if (!ended) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!ended || !WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

enum class Kind { Fifo, Device, LinkToDevice, Folder, Oversized };

struct KindCase {
    const char* name;
    Kind kind;
};
void PrintTo(const KindCase& c, std::ostream* out) {
    *out << c.name;
}

// Makes what a settings path holds; false when this machine does not allow it. Device nodes are
// made in the test's own folder (the null and the zero device), never taken from /dev, so that a
// faulty save could only ever replace the test's own node.
bool Make(Kind kind, const fs::path& at) {
    switch (kind) {
        case Kind::Fifo:
            return ::mkfifo(at.c_str(), 0644) == 0;
        case Kind::Device:
            return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        case Kind::LinkToDevice: {
            const fs::path device = at.parent_path() / "zero-device";
            if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) return false;
            fs::create_symlink(device, at);
            return true;
        }
        case Kind::Folder:
            return fs::create_directory(at);
        case Kind::Oversized:
            test::WriteBytes(at, "[Style]\r\nMyStyle = 1\r\n");
            fs::resize_file(at, kMaxPrefsFileBytes + 1);
            return true;
    }
    return false;
}

// What the path held before, unchanged: no settings were written into it or over it.
void ExpectUnchanged(Kind kind, const fs::path& at) {
    switch (kind) {
        case Kind::Fifo:
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(at)));
            break;
        case Kind::Device:
            EXPECT_TRUE(fs::is_character_file(fs::symlink_status(at)));
            break;
        case Kind::LinkToDevice:
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(at)));
            EXPECT_TRUE(
                fs::is_character_file(fs::symlink_status(at.parent_path() / "zero-device")));
            break;
        case Kind::Folder:
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(at)));
            EXPECT_TRUE(fs::is_empty(at));
            break;
        case Kind::Oversized:
            EXPECT_EQ(fs::file_size(at), kMaxPrefsFileBytes + 1);
            EXPECT_EQ(test::ReadBytes(at).substr(0, 9), "[Style]\r\n");
            break;
    }
}

std::vector<std::string> EntriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool HoldsDefaults(const SettingsState& state) {
    const ColourScheme defaults = DefaultColourScheme();
    return state.useOwnStyle == 0 && state.idePrefsPath == kDefaultIdePrefsPath &&
           state.scheme.colours == defaults.colours && state.scheme.fontName == defaults.fontName &&
           state.scheme.fontSize == defaults.fontSize;
}

// No file is open and the settings hold their defaults, before and after each case.
template <typename Case>
class FreshSettings : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() {
        CurrentPrefs().reset();
        Settings() = SettingsState{};
    }
};

class HostileSettingsPath : public FreshSettings<KindCase> {
  protected:
    test::WorkingFolder work_{"tintwell-hostile"};
};

TEST_P(HostileSettingsPath, OwnSettingsReadAsMissingAndTheSaveLeavesThemAlone) {
    const fs::path at = work_.path() / "Tintwell.prefs";
    if (!Make(GetParam().kind, at)) GTEST_SKIP() << "cannot make a " << GetParam().name << " here";
    const std::vector<std::string> before = EntriesOf(work_.path());
    const std::optional<int> code = ExitCodeInChild([] {
        ReadStartupStyle();
        const std::string language = ReadStartupLanguage();
        ClosePrefs();
        ReadEditorSettings(std::string(kOwnSettingsFile));
        if (!HoldsDefaults(Settings()) || language != kDefaultLanguage) return 1;
        SaveSettings(true);
        return 0;
    });
    ASSERT_TRUE(code.has_value()) << "reading or saving the settings did not end";
    EXPECT_EQ(*code, 0) << "the settings did not read as missing";
    ExpectUnchanged(GetParam().kind, at);
    EXPECT_EQ(EntriesOf(work_.path()), before) << "the save left a file behind";
}

TEST_P(HostileSettingsPath, IdeSettingsCountAsMissing) {
    fs::create_directories(work_.path() / "ide");
    const fs::path at = work_.path() / "ide" / "Zanthic.prefs";
    if (!Make(GetParam().kind, at)) GTEST_SKIP() << "cannot make a " << GetParam().name << " here";
    test::WriteBytes(work_.path() / "Tintwell.prefs",
                     "[Editor]\r\nCommentColor = 255\r\nEditorFontName = Own\r\n");
    const std::optional<int> code = ExitCodeInChild([] {
        const std::string path = "ide\\Zanthic.prefs";
        if (IsAcceptedIdePrefs(path)) return 1;
        // The registry finds nothing and no prompt is given: the own scheme is read.
        SetIdeOpenCommandSourceForTesting([] { return std::optional<std::string>(); });
        if (SelectSchemeSource(0, path) != 1) return 2;
        if (Settings().scheme.fontName != "Own") return 3;
        return Settings().idePrefsPath == kDefaultIdePrefsPath ? 0 : 4;
    });
    ASSERT_TRUE(code.has_value()) << "choosing the scheme did not end";
    EXPECT_EQ(*code, 0);
    ExpectUnchanged(GetParam().kind, at);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileSettingsPath,
                         ::testing::Values(KindCase{"Fifo", Kind::Fifo},
                                           KindCase{"Device", Kind::Device},
                                           KindCase{"LinkToDevice", Kind::LinkToDevice},
                                           KindCase{"Folder", Kind::Folder},
                                           KindCase{"Oversized", Kind::Oversized}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileSettingsPath, AnIdeFileThatIsARegularFileIsStillAccepted) {
    test::WorkingFolder work("tintwell-hostile");
    fs::create_directories(work.path() / "ide");
    test::WriteBytes(work.path() / "ide" / "Zanthic.prefs", "[Editor]\r\nEditorFontName = Ide\r\n");
    EXPECT_TRUE(IsAcceptedIdePrefs("ide\\Zanthic.prefs"));
    EXPECT_FALSE(IsAcceptedIdePrefs("ide\\zanthic.prefs"));
}

// What the own settings file holds when the program saves: a text that holds no settings is not
// the program's to rewrite (also behind a link), lines of no known shape in a settings file
// come back byte for byte with their own line ends, and an empty file still gets the settings.
enum class Outcome { Untouched, Saved };

struct ContentCase {
    const char* name;
    std::string bytes;
    bool behindLink;  // Tintwell.prefs is a link to a file of that name in another folder
    Outcome outcome;
    std::vector<std::string> keptAsTheyWere;  // runs of bytes the saved file holds, in order
};
void PrintTo(const ContentCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kPasswordText =
    "root:x:0:0:root:/root:/bin/bash\n"
    "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
    "bin:x:2:2:bin:/bin:/usr/sbin/nologin\n"
    "  \n"
    "sshd:x:105:65534::/run/sshd:/usr/sbin/nologin\n"
    "user:x:1000:1000:A User,,,:/home/user:/bin/bash\n";

const std::vector<ContentCase>& ContentCases() {
    static const std::vector<ContentCase> cases = {
        {"LinkToAPasswordFile", kPasswordText, true, Outcome::Untouched, {}},
        {"PasswordFile", kPasswordText, false, Outcome::Untouched, {}},
        {"CommentsOnly", "; notes by hand\r\n;no blank\n", false, Outcome::Untouched, {}},
        {"Utf8TextWithoutSettings",
         "\xEF\xBB\xBFpremi\xC3\xA8re ligne\r\nseconde\r\n",
         false,
         Outcome::Untouched,
         {}},
        {"ForeignLinesAmongSettings",
         "[Style]\r\nMyStyle = 0\r\nroot:x:0:0:root:/root:/bin/bash\n\t indented, no equals\r\n"
         "[Editor]\nold mac line\rlast line without an end",
         false,
         Outcome::Saved,
         {"[Style]\r\n", "root:x:0:0:root:/root:/bin/bash\n", "\t indented, no equals\r\n",
          "[Editor]\r\n", "old mac line\r", "last line without an end\r\n"}},
        {"LinkToASettingsFile",
         "[Style]\nMyStyle = 0\nkept by hand\n",
         true,
         Outcome::Saved,
         {"[Style]\r\nMyStyle = 1\r\n", "kept by hand\n"}},
        // In the format's layout every "=" line of 2 bytes becomes 5: beyond what is read.
        {"SavedTextBeyondTheSizeBound",
         "[Style]\r\n" +
             [] {
                 std::string lines(26 << 20, '=');
                 for (std::size_t i = 1; i < lines.size(); i += 2)
                     lines[i] = '\n';
                 return lines;
             }(),
         false,
         Outcome::Untouched,
         {}},
        {"EmptyFile", "", false, Outcome::Saved, {}},
        {"OnlyLineEnds", "\r\n\n \t\r", false, Outcome::Saved, {}},
    };
    return cases;
}

class HostileSettingsContent : public FreshSettings<ContentCase> {
  protected:
    test::WorkingFolder work_{"tintwell-hostile", "work"};
};

TEST_P(HostileSettingsContent, SaveKeepsWhatIsNotTheProgramsOwn) {
    const ContentCase& c = GetParam();
    const fs::path own = work_.path() / "Tintwell.prefs";
    const fs::path target = c.behindLink ? work_.root() / "elsewhere" : own;
    test::WriteBytes(target, c.bytes);
    if (c.behindLink) fs::create_symlink(target, own);
    const std::vector<std::string> before = EntriesOf(work_.path());

    ReadStartupStyle();
    ClosePrefs();
    ReadEditorSettings(std::string(kOwnSettingsFile));
    Settings().useOwnStyle = 1;
    Settings().scheme.colours[static_cast<std::size_t>(StyleClass::Comment)] = 255;
    SaveSettings(false);

    EXPECT_EQ(fs::is_symlink(fs::symlink_status(own)), c.behindLink);
    EXPECT_EQ(EntriesOf(work_.path()), before) << "the save left a file behind";
    const std::string saved = test::ReadBytes(target);
    if (c.outcome == Outcome::Untouched) {
        EXPECT_EQ(saved, c.bytes);
        return;
    }
    std::size_t at = 0;
    for (const std::string& kept : c.keptAsTheyWere) {
        const std::size_t found = saved.find(kept, at);
        EXPECT_NE(found, std::string::npos) << "not kept as it was: '" << kept << "' in\n" << saved;
        if (found != std::string::npos) at = found + kept.size();
    }
    Settings() = SettingsState{};
    ReadStartupStyle();
    ReadEditorSettings(std::string(kOwnSettingsFile));
    EXPECT_EQ(Settings().useOwnStyle, 1);
    EXPECT_EQ(Settings().scheme.colours[static_cast<std::size_t>(StyleClass::Comment)], 255u);
}

INSTANTIATE_TEST_SUITE_P(Contents, HostileSettingsContent, ::testing::ValuesIn(ContentCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tintwell

#endif  // _WIN32
