// Tests of settings paths that hold no regular file: a FIFO, a device, a link to a device, a
// folder, a file beyond the size bound. Each reads as missing without blocking and is never
// written. Every case runs in a child process with a deadline, so that a fault cannot hang.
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

class HostileSettingsPath : public ::testing::TestWithParam<KindCase> {
  protected:
    void SetUp() override {
        CurrentPrefs().reset();
        Settings() = SettingsState{};
    }
    void TearDown() override {
        CurrentPrefs().reset();
        Settings() = SettingsState{};
    }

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

}  // namespace
}  // namespace tintwell

#endif  // _WIN32
