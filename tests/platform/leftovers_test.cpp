// Tests of the clean-up of temporary files that cut-off writes left: a write removes those of its
// own target whose writers are gone, and never a live writer's.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/files.h"
#include "tests/platform/files_fixture.h"

namespace tintwell::test {
namespace {

namespace fs = std::filesystem;

// A process id that no process has: above the largest Linux gives, and not a multiple of four as
// the ids Windows gives are.
const std::string kGoneWriter = "4194305";

std::string OwnProcessId() {
#ifdef _WIN32
    return std::to_string(_getpid());
#else
    return std::to_string(::getpid());
#endif
}

void MakeOld(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST_F(FilesTest, WriteRemovesItsTargetsLeftoversWhoseWritersAreGone) {
    const std::string own = OwnProcessId();
    struct Case {
        std::string name;
        bool old;
        bool removed;
    };
    const Case cases[] = {
        {".Tintwell.prefs.tmp" + kGoneWriter + "-0", false, true},
        {".Tintwell.prefs.tmp" + kGoneWriter + "-17", true, true},
        // A writer of that id runs: this may be its file, just closed before its rename ...
        {".Tintwell.prefs.tmp" + own + "-900", false, false},
        // ... but not unchanged for an hour: the id has gone to a process that did not write it.
        {".Tintwell.prefs.tmp" + own + "-901", true, true},
        // Other targets' files and names the program does not make stay.
        {".Other.prefs.tmp" + kGoneWriter + "-0", true, false},
        {".Tintwell.prefs.tmp" + kGoneWriter, true, false},
        {".Tintwell.prefs.tmp" + kGoneWriter + "-", true, false},
        {".Tintwell.prefs.tmp-" + kGoneWriter + "-0", true, false},
        {".Tintwell.prefs.tmpx-1", true, false},
        {".Tintwell.prefs.tmp" + kGoneWriter + "-0.bak", true, false},
        {"Tintwell.prefs.tmp" + kGoneWriter + "-0", true, false},
        {".Tintwell.prefs.tmp12345678901-0", true, false},
    };
    Put(PathOf("Tintwell.prefs"), "old");
    for (const Case& c : cases) {
        Put(PathOf(c.name), "cut off");
        if (c.old) MakeOld(folder_ / c.name);
    }
    const std::string folderName = ".Tintwell.prefs.tmp" + kGoneWriter + "-5";
    fs::create_directories(folder_ / folderName);

    ASSERT_TRUE(WriteFileAtomically(PathOf("Tintwell.prefs"), "new"));
    EXPECT_EQ(Get(PathOf("Tintwell.prefs")), "new");
    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(folder_ / c.name), !c.removed) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(folder_ / folderName)) << "a folder is no leftover";

    // A target named relative to the working folder.
    const WorkingFolder working("tintwell-leftovers");
    const std::string leftover = ".Tintwell.prefs.tmp" + kGoneWriter + "-3";
    Put(leftover, "cut off");
    ASSERT_TRUE(WriteFileAtomically("Tintwell.prefs", "new"));
    EXPECT_FALSE(fs::exists(leftover));
}

// Threads writing side by side into one folder, each target with a cut-off write's leftover
// beside it: every leftover goes, every target gets its own bytes, and no thread takes another's
// temporary file for a leftover (that write would fail or lose its bytes).
TEST_F(FilesTest, WritersSideBySideInOneFolderKeepEachOthersFilesAndClearLeftovers) {
    constexpr int kThreads = 8;
    constexpr int kTargetsEach = 25;
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kTargetsEach; ++k) {
            const std::string name = "page" + std::to_string(t) + "-" + std::to_string(k);
            Put(PathOf("." + name + ".tmp" + kGoneWriter + "-1"), "cut off");
        }
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t, &failures] {
            for (int round = 0; round < 2; ++round) {
                for (int k = 0; k < kTargetsEach; ++k) {
                    const std::string name = "page" + std::to_string(t) + "-" + std::to_string(k);
                    const std::string bytes(1000 + 37 * k, static_cast<char>('a' + t));
                    if (!WriteFileAtomically(PathOf(name), bytes + std::to_string(round))) {
                        ++failures;
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    std::vector<std::string> expected;
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kTargetsEach; ++k) {
            const std::string name = "page" + std::to_string(t) + "-" + std::to_string(k);
            EXPECT_EQ(Get(PathOf(name)),
                      std::string(1000 + 37 * k, static_cast<char>('a' + t)) + "1");
            expected.push_back(name);
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(), expected) << "a leftover or a temporary file is still there";
}

TEST_F(FilesTest, LiveWritersTemporaryFileIsNeverRemoved) {
    const std::string path = PathOf("page.html");
    AtomicFileWriter slow;
    ASSERT_TRUE(slow.Open(path));
    ASSERT_TRUE(slow.Write("slow "));
    const std::vector<std::string> temporary = FolderNames();
    ASSERT_EQ(temporary.size(), 1u);
    // Held by its writer, it stays even when it looks abandoned.
    std::error_code ec;
    fs::last_write_time(folder_ / temporary[0],
                        fs::file_time_type::clock::now() - std::chrono::hours(1), ec);

    ASSERT_TRUE(WriteFileAtomically(path, "quick"));
    EXPECT_EQ(Get(path), "quick");
    EXPECT_TRUE(fs::exists(folder_ / temporary[0]));
    ASSERT_TRUE(slow.Write("page"));
    ASSERT_TRUE(slow.Commit());
    EXPECT_EQ(Get(path), "slow page");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"page.html"});
}

#ifndef _WIN32
// The names that are none of the known ones.
std::vector<std::string> Others(const std::vector<std::string>& names,
                                const std::vector<std::string>& known) {
    std::vector<std::string> others;
    for (const std::string& name : names) {
        if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
}

TEST_F(FilesTest, WriterKilledMidWriteLeavesATemporaryFileThatTheNextWriteRemoves) {
    const std::string path = PathOf("Tintwell.prefs");
    Put(path, "old");
    // started: the child has written half; proceed: the parent let it go on (or kills it).
    int started[2], proceed[2];
    ASSERT_EQ(::pipe(started), 0);
    ASSERT_EQ(::pipe(proceed), 0);
    auto writeHalfThenWait = [&](bool finish) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(60);
            AtomicFileWriter writer;
            if (!writer.Open(path) || !writer.Write("half of it, ")) ::_exit(2);
            char signal = 'w';
            if (::write(started[1], &signal, 1) != 1) ::_exit(3);
            if (::read(proceed[0], &signal, 1) != 1) ::_exit(4);
            ::_exit(finish && writer.Write("and the rest") && writer.Commit() ? 0 : 5);
        }
        char signal = 0;
        EXPECT_EQ(::read(started[0], &signal, 1), 1) << "the child wrote half";
        return child;
    };

    const pid_t killed = writeHalfThenWait(false);
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    const std::vector<std::string> left = Others(FolderNames(), {"Tintwell.prefs"});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with(".Tintwell.prefs.tmp" + std::to_string(killed) + "-"))
        << left[0];
    EXPECT_EQ(Get(path), "old");

    // Another process's live writer keeps its file, however old it looks, through a write
    // that removes the killed one's.
    const pid_t live = writeHalfThenWait(true);
    std::vector<std::string> held = Others(FolderNames(), {"Tintwell.prefs", left[0]});
    ASSERT_EQ(held.size(), 1u);
    MakeOld(folder_ / held[0]);
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_FALSE(fs::exists(folder_ / left[0])) << "the killed writer's file is gone";
    EXPECT_TRUE(fs::exists(folder_ / held[0])) << "the live writer's file stays";

    char signal = 'g';
    ASSERT_EQ(::write(proceed[1], &signal, 1), 1);
    int status = 0;
    ::waitpid(live, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Get(path), "half of it, and the rest");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"Tintwell.prefs"});
    for (int fd : {started[0], started[1], proceed[0], proceed[1]})
        ::close(fd);
}
#endif

}  // namespace
}  // namespace tintwell::test
