// Tests of the file functions: separators, access tests, whole reads, atomic replace, listing.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

#include "tests/platform/files_fixture.h"

namespace tintwell::test {
namespace {

namespace fs = std::filesystem;

// The two functions are checked as halves of one split. The separator stays at the end of the
// folder part, so in each row folderPart followed by filePart gives the path back.
TEST(PathParts, SplitAtTheLastSeparatorOfThePlatform) {
    struct Case {
        const char* path;
        const char* filePart;
        const char* folderPart;
        bool backslashSplits;  // the expectation holds only where a backslash is a separator
    };
    // A path without a separator is a file part alone, and one ending in a separator has an empty
    // file part. The same backslash strings then split or stay whole depending on the platform.
    const Case cases[] = {
        {"/opt/ide/Zanthic.prefs", "Zanthic.prefs", "/opt/ide/", false},
        {"Zanthic.prefs", "Zanthic.prefs", "", false},
        {"", "", "", false},
        {"folder/", "", "folder/", false},
#ifdef _WIN32
        {"C:\\Zanthic\\Zanthic.prefs", "Zanthic.prefs", "C:\\Zanthic\\", true},
        {"..\\Zanthic.prefs", "Zanthic.prefs", "..\\", true},
        {"mixed/a\\b", "b", "mixed/a\\", true},
        {"folder\\", "", "folder\\", true},
#else
        // On POSIX a backslash is a byte of a name.
        {"C:\\Zanthic\\Zanthic.prefs", "C:\\Zanthic\\Zanthic.prefs", "", false},
        {"mixed/a\\b", "a\\b", "mixed/", false},
        {"l\\..\\..\\victim\\index.zt", "l\\..\\..\\victim\\index.zt", "", false},
#endif
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilePart(c.path), c.filePart) << c.path;
        EXPECT_EQ(FolderPart(c.path), c.folderPart) << c.path;
    }
}

// Paths from settings and language files and the program's own defaults take a backslash for a
// separator; their callers turn them into the platform's form. Every other path is the
// platform's own: on POSIX the file functions keep a backslash as a byte of the name.
TEST_F(FilesTest, ABackslashIsAByteOfANameOnPosixAndASeparatorOnWindows) {
#ifdef _WIN32
    EXPECT_EQ(StoredPathForOpening("..\\Language\\German.txt"), "..\\Language\\German.txt");
    EXPECT_EQ(WithNativeSeparators("a/b\\c.zt"), "a\\b\\c.zt");
#else
    // A stored path is known to use backslashes as separators, so they are turned into slashes
    // here. WithNativeSeparators below must leave the same byte alone, as it may belong to a POSIX
    // name.
    EXPECT_EQ(StoredPathForOpening("..\\Language\\German.txt"), "../Language/German.txt");
    EXPECT_EQ(WithNativeSeparators("a/b\\c.zt"), "a/b\\c.zt");
#endif
    // The folder "sub" is really there, so a write that wrongly took the backslash for a separator
    // would succeed inside it and show in the checks below, instead of just failing for want of a
    // folder.
    fs::create_directories(folder_ / "sub");
    const std::string named = JoinPath(folder_.string(), "sub\\named.zt");
    ASSERT_TRUE(WriteFileAtomically(named, "bytes"));
#ifdef _WIN32
    EXPECT_TRUE(fs::is_regular_file(folder_ / "sub" / "named.zt"));
#else
    EXPECT_TRUE(fs::is_regular_file(folder_ / "sub\\named.zt")) << "one name, in the folder itself";
    EXPECT_FALSE(fs::exists(folder_ / "sub" / "named.zt"));
    // The listing must give the name back with its backslash, not only the part after it.
    EXPECT_EQ(ListFolder(folder_.string(), "*.zt"), std::vector<std::string>{"sub\\named.zt"});
    EXPECT_FALSE(PathExists(PathOf("sub/named.zt")));
#endif
    EXPECT_TRUE(PathExists(named));
    EXPECT_TRUE(CanOpenForReading(named));
    EXPECT_EQ(Get(named), "bytes");
}

TEST_F(FilesTest, AccessTestsAndWholeReads) {
    // The loop puts in each byte value from 0 to 255, so a read that stops at a NUL or translates
    // line ends, as a text-mode stream may, gives a different string.
    const std::string allBytes = [] {
        std::string bytes;
        for (int b = 0; b < 256; ++b)
            bytes.push_back(static_cast<char>(b));
        return bytes + "\r\n\r\0end";
    }();
    Put(PathOf("file"), allBytes);
    Put(PathOf("empty"), "");
    fs::create_directories(folder_ / "folder");

    struct Case {
        std::string name;
        bool exists, readable, writable;
        // No value means the read must fail. An empty string means it must succeed with no bytes,
        // which keeps an empty file apart from an unreadable path.
        std::optional<std::string> content;
    };
    // The folder row sets the functions apart: it exists, yet it counts neither as readable nor as
    // writable, and a whole read of it fails.
    const Case cases[] = {
        {"file", true, true, true, allBytes},
        {"empty", true, true, true, std::string()},
        {"folder", true, false, false, std::nullopt},
        {"missing", false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string path = PathOf(c.name);
        EXPECT_EQ(PathExists(path), c.exists) << c.name;
        EXPECT_EQ(CanOpenForReading(path), c.readable) << c.name;
        EXPECT_EQ(CanOpenForWriting(path), c.writable) << c.name;
        const auto bytes = ReadWholeFile(path);
        // This is an ASSERT because *c.content below is only valid when both sides agree on having
        // a value.
        ASSERT_EQ(bytes.has_value(), c.content.has_value()) << c.name;
        if (bytes) {
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), *c.content) << c.name;
        }
    }
    EXPECT_EQ(Get(PathOf("file")), allBytes) << "access tests must not change the file";
}

// The three contents shrink from 18 bytes to 4 to 0, so a write into the old file without cutting
// it would leave a tail that shows.
TEST_F(FilesTest, AtomicWriteCreatesAndReplacesLeavingNoTemporaryFile) {
    const std::string path = PathOf("Tintwell.prefs");
    ASSERT_TRUE(WriteFileAtomically(path, "first, longer text"));
    EXPECT_EQ(Get(path), "first, longer text");
    // The length is given because a string built from the literal alone would stop at the NUL and
    // hold 3 bytes instead of 4.
    ASSERT_TRUE(WriteFileAtomically(path, std::string("new\0", 4)));
    EXPECT_EQ(Get(path), std::string("new\0", 4));
    ASSERT_TRUE(WriteFileAtomically(path, ""));
    EXPECT_EQ(Get(path), "");
    // FolderNames lists names with a leading dot too, so a temporary file left beside the target
    // would appear here.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"Tintwell.prefs"});
}

TEST_F(FilesTest, AtomicWriteFailsCleanlyWhereItCannotWrite) {
    // Two ways to fail: here the target's folder is missing, and further down the target is itself
    // a folder. Neither may create or remove anything, which the final listing confirms.
    EXPECT_FALSE(WriteFileAtomically(PathOf("no-such-folder/x.prefs"), "text"));
    fs::create_directories(folder_ / "folder");
    EXPECT_FALSE(WriteFileAtomically(PathOf("folder"), "text"));
    EXPECT_TRUE(fs::is_directory(folder_ / "folder"));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"folder"});
}

TEST_F(FilesTest, WholeReadTakesRegularFilesWithinTheBoundOnly) {
    Put(PathOf("four"), "1234");
    EXPECT_EQ(Get(PathOf("four")), "1234");
    // The bound is inclusive: 4 bytes fit a bound of 4. With a bound of 3 the read fails as a
    // whole and does not give back a shortened "123".
    EXPECT_TRUE(ReadWholeFile(PathOf("four"), 4).has_value());
    EXPECT_FALSE(ReadWholeFile(PathOf("four"), 3).has_value());
    EXPECT_FALSE(ReadWholeFile(PathOf("missing")).has_value());
    fs::create_directories(folder_ / "folder");
    EXPECT_FALSE(ReadWholeFile(PathOf("folder")).has_value());
#ifndef _WIN32
    // Neither may block or read without end: a FIFO with no writer, an endless device.
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(ReadWholeFile(PathOf("fifo")).has_value());
    EXPECT_FALSE(ReadWholeFile("/dev/zero").has_value());
    // The kind of file that counts is the one at the end of the link, so a link to a device must
    // be refused like the device.
    fs::create_symlink("/dev/zero", folder_ / "zero-link");
    EXPECT_FALSE(ReadWholeFile(PathOf("zero-link")).has_value());
#endif
}

TEST_F(FilesTest, PiecewiseAtomicWriteShowsNothingUntilCommitted) {
    const std::string path = PathOf("page.html");
    Put(path, "old page");
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(path, Durability::LeaveToSystem));
        ASSERT_TRUE(writer.Write("new "));
        ASSERT_TRUE(writer.Write("page"));
        // The target is read while the writer is still open with both pieces written, so the
        // pieces must have gone somewhere other than the target.
        EXPECT_EQ(Get(path), "old page");
        ASSERT_TRUE(writer.Commit());
        EXPECT_FALSE(writer.Write("more")) << "a committed writer takes nothing more";
    }
    EXPECT_EQ(Get(path), "new page");
    {
        // This writer leaves its block without Commit, so its destruction alone has to drop what
        // was written. The listing at the end shows whether its temporary file went as well.
        AtomicFileWriter abandoned;
        ASSERT_TRUE(abandoned.Open(path));
        ASSERT_TRUE(abandoned.Write("cut off"));
    }
    EXPECT_EQ(Get(path), "new page") << "a writer given up leaves the old file";
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"page.html"});
}

#ifndef _WIN32
TEST_F(FilesTest, AtomicWriteKeepsPermissionsAndSymbolicLinks) {
    const std::string real = PathOf("real.prefs");
    Put(real, "old");
    // This is mode 0640. Replacing by rename puts a new file in the old one's place, so the old
    // mode survives only if the write carries it over.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, folder_ / "link.prefs");

    // Renaming onto the link's own path would turn the link into a regular file and leave
    // real.prefs old. The write has to find the link's target first and replace that.
    ASSERT_TRUE(WriteFileAtomically(PathOf("link.prefs"), "new"));
    // symlink_status looks at the link itself, where status would follow it to the file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ / "link.prefs")));
    EXPECT_EQ(Get(real), "new");
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A link to a file not there yet (relative to the link's folder) creates that file.
    fs::create_directories(folder_ / "site");
    fs::create_symlink("site/page.html", folder_ / "page-link.html");
    ASSERT_TRUE(WriteFileAtomically(PathOf("page-link.html"), "page"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ / "page-link.html")));
    EXPECT_EQ(Get(PathOf("site/page.html")), "page");
}

TEST_F(FilesTest, AccessTestsAndReadsNeverBlockOnAFifoOrDevice) {
    // Each of these would wait for a writer forever if it opened the FIFO as a file; in a child,
    // so that a hang ends the test as a failure.
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    fs::create_symlink(folder_ / "fifo", folder_ / "fifo-link");
    // The body gives the position of the first path that goes wrong, or 0. After 20 seconds the
    // alarm ends the child by a signal, which RunInChild reports as -1 because the child did not
    // exit normally.
    const int result = RunInChild(
        [&] {
            int failed = 0;
            for (const std::string& path : {PathOf("fifo"), PathOf("fifo-link"),
                                            std::string("/dev/null"), std::string("/dev/zero")}) {
                // Counted before the test, so the result starts at 1 and 0 stays free for success.
                ++failed;
                // The path must exist and still be refused by the other three. /dev/null could be
                // opened without blocking, so it is its kind that has to rule it out.
                if (!PathExists(path) || CanOpenForReading(path) || CanOpenForWriting(path) ||
                    ReadWholeFile(path).has_value()) {
                    return failed;
                }
            }
            return 0;
        },
        20);
    EXPECT_EQ(result, 0) << "1: FIFO, 2: link to it, 3: /dev/null, 4: /dev/zero; -1: it hung";
}
#endif

TEST_F(FilesTest, FailedFinalStepLeavesTheOldFileWhole) {
    const std::string path = PathOf("Tintwell.prefs");
    Put(path, "old text");
    const std::string next(100000, 'n');
    bool hookRan = false;
    // The hook refers to locals of this test and stays set until TearDown clears it, so no write
    // may run between the end of the body and that point.
    SetAtomicWriteHookForTesting([&](const std::string& temp, const std::string& target) {
        hookRan = true;
        // A rename replaces a file in one step only within one file system, so the temporary file
        // has to lie in the target's own folder.
        EXPECT_EQ(FolderPart(temp), FolderPart(target));
        EXPECT_EQ(Get(temp), next) << "the new text is complete before the rename";
        EXPECT_EQ(Get(target), "old text");
        // Returning false stands in for a failed rename: the write must then report failure and
        // remove its temporary file.
        return false;
    });
    EXPECT_FALSE(WriteFileAtomically(path, next));
    // Without this check, a write that failed early for some other reason would pass the test too.
    EXPECT_TRUE(hookRan);
    EXPECT_EQ(Get(path), "old text");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"Tintwell.prefs"});
}

#ifndef _WIN32
TEST_F(FilesTest, ReadOnlyFileIsNotReplaced) {
    fs::permissions(folder_, fs::perms::all);  // the folder itself would allow a rename
    const std::string path = PathOf("Zanthic.prefs");
    Put(path, "the IDE's settings");
    // Mode 0444 includes read access for others, which the child needs once it has changed its
    // user.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // Exit codes tell the failures apart: 2 the user could not be changed, 3 an access test was
    // wrong, 4 the file was replaced. The change of user happens in a child because it could not
    // be undone in the test process.
    const int result = RunInChild([&] {
        if (!BecomeOrdinaryUser()) return 2;
        if (!CanOpenForReading(path) || CanOpenForWriting(path)) return 3;
        return WriteFileAtomically(path, "replaced") ? 4 : 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Get(path), "the IDE's settings");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"Zanthic.prefs"});
}
#else
TEST_F(FilesTest, ReadOnlyFileIsNotReplaced) {
    const std::string path = PathOf("Zanthic.prefs");
    Put(path, "the IDE's settings");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The mode "r+b" asks for write access without creating or emptying the file, so the probe
    // leaves the content as it is.
    if (std::FILE* probe = std::fopen(path.c_str(), "r+b")) {
        std::fclose(probe);
        fs::permissions(path, fs::perms::all);
        GTEST_SKIP() << "this system does not enforce the read-only attribute (Wine run as root "
                        "opens such a file for writing)";
    }
    EXPECT_TRUE(CanOpenForReading(path));
    EXPECT_FALSE(CanOpenForWriting(path));
    EXPECT_FALSE(WriteFileAtomically(path, "replaced"));
    // Windows refuses to delete a read-only file, and TearDown ignores errors from its removal, so
    // the folder could stay behind unnoticed. The skip above restores access for the same reason.
    fs::permissions(path, fs::perms::all);
    EXPECT_EQ(Get(path), "the IDE's settings");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"Zanthic.prefs"});
}
#endif

#ifndef _WIN32
TEST_F(FilesTest, WriterKilledMidSaveLeavesOldOrNewFile) {
    // Different lengths and bytes, so that a cut or a mix shows.
    const std::string a(2 << 20, 'a');
    const std::string b(3 << 20, 'b');
    const std::string path = PathOf("Tintwell.prefs");
    ASSERT_TRUE(WriteFileAtomically(path, a));
    // Each round starts from whatever the one before left, which may be either text, and from any
    // temporary file of a killed child.
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        if (child == 0) {
            // The child never leaves this loop, so it cannot run on into the test framework's
            // code; only the kill ends it.
            for (;;) {
                WriteFileAtomically(path, b);
                WriteFileAtomically(path, a);
            }
        }
        // The waits are 2, 11, 20, 29, 38 and 47 milliseconds, so that the kills fall at different
        // points of a save.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + 9 * round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The read comes after waitpid, when the child is surely gone and can no longer change the
        // file.
        const std::string now = Get(path);
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
    // A killed process cannot clean up after itself, so temporary files may lie here until this
    // write, whose clean-up the listing then checks.
    ASSERT_TRUE(WriteFileAtomically(path, a));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"Tintwell.prefs"})
        << "the killed writers' temporary files are gone after the next write";
}
#endif

TEST_F(FilesTest, ListFolderMatchesInListingOrder) {
    // The near misses matter: another case, a further ending, no dot, and ".txt" itself, which
    // matches because the star may stand for nothing.
    for (const char* name :
         {"b.txt", "a.txt", "English.txt", "c.TXT", "d.txt.bak", "etxt", ".txt"}) {
        Put(PathOf(name), "");
    }
    // Its name fits the pattern, but a folder must not be listed as a file.
    fs::create_directories(folder_ / "folder.txt");

    std::vector<std::string> expected;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        const bool matches = name.size() >= 4 && name.ends_with(".txt") && !entry.is_directory();
#ifdef _WIN32
        // Matching ignores case on Windows. The name is added inside the loop, not afterwards, so
        // that it keeps its place in the listing order.
        if (name == "c.TXT") expected.push_back(name);
#endif
        if (matches) expected.push_back(name);
    }
    // Neither side is sorted: the result must come in the order in which the directory iterator
    // meets the names.
    EXPECT_EQ(ListFolder(folder_.string(), "*.txt"), expected);
    EXPECT_EQ(ListFolder(folder_.string(), "a.txt"), std::vector<std::string>{"a.txt"});
    const auto oneLetter = std::count_if(expected.begin(), expected.end(),
                                         [](const std::string& name) { return name.size() == 5; });
    // The question mark takes exactly one character, so ".txt" is out. That leaves a.txt and
    // b.txt, and on Windows c.TXT as a third.
    EXPECT_EQ(ListFolder(folder_.string(), "?.txt").size(), static_cast<std::size_t>(oneLetter));
    // A missing folder and a path that is a file both give an empty list here, whereas
    // ListFolderContents reports them as having no value.
    EXPECT_TRUE(ListFolder(PathOf("missing"), "*.txt").empty());
    EXPECT_TRUE(ListFolder(PathOf("a.txt"), "*").empty());
}

// What a walk through a tree sees of a folder: matching files, real subfolders; a link to a
// folder is neither, so a walk can neither loop nor leave the tree.
TEST_F(FilesTest, FolderContentsForAWalkLeaveLinkedFoldersOut) {
    for (const char* name : {"a.zt", "b.zti", "c.txt", "d.ZT"}) {
        Put(PathOf(name), "");
    }
    fs::create_directories(folder_ / "sub");
    // A folder whose name fits a file pattern must still come back among the folders, or a walk
    // would miss what is in it.
    fs::create_directories(folder_ / "folder.zt");
    // Making symbolic links may be refused, on Windows for want of a privilege. The second call
    // sets the code anew, so afterwards it speaks for link.zt alone; "loop" is expected in neither
    // list, whether or not it was made.
    std::error_code linkError;
    fs::create_directory_symlink(folder_, folder_ / "loop", linkError);
    fs::create_symlink(folder_ / "a.zt", folder_ / "link.zt", linkError);

    const auto contents = ListFolderContents(folder_.string(), {"*.zt", "*.zti"});
    ASSERT_TRUE(contents.has_value());
    std::vector<std::string> files = contents->files, folders = contents->folders;
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    std::vector<std::string> expectedFiles{"a.zt", "b.zti"};
#ifdef _WIN32
    expectedFiles.push_back("d.ZT");
#endif
    // A link to a regular file does count as a file, unlike the link to a folder.
    if (!linkError) expectedFiles.push_back("link.zt");
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(files, expectedFiles);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(folders, (std::vector<std::string>{"folder.zt", "sub"}));
    EXPECT_FALSE(ListFolderContents(PathOf("missing"), {"*"}).has_value());
    EXPECT_FALSE(ListFolderContents(PathOf("a.zt"), {"*"}).has_value());
    EXPECT_TRUE(IsFolder(PathOf("sub")));
    EXPECT_FALSE(IsFolder(PathOf("a.zt")));
    EXPECT_FALSE(IsFolder(PathOf("missing")));
}

TEST_F(FilesTest, MakeFoldersMakesWhatIsMissingAndNoMore) {
    // None of the three levels exists yet, so a single call has to make the parents as well.
    const std::string deep = JoinPath(JoinPath(PathOf("out"), "one"), "two");
    EXPECT_TRUE(MakeFolders(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(MakeFolders(deep)) << "an existing folder is no failure";
    EXPECT_TRUE(MakeFolders(deep + "/"));
    Put(PathOf("file"), "x");
    // A file in the way is a failure, both as a parent here and as the last part below, and it
    // must keep its content.
    EXPECT_FALSE(MakeFolders(JoinPath(PathOf("file"), "sub")));
    EXPECT_FALSE(MakeFolders(PathOf("file")));
    EXPECT_EQ(Get(PathOf("file")), "x");
    EXPECT_FALSE(MakeFolders(""));
}

TEST(PathParts, JoinPutsOneSeparatorBetween) {
#ifdef _WIN32
    const std::string separator = "\\";
#else
    const std::string separator = "/";
#endif
    EXPECT_EQ(JoinPath("out", "a.html"), "out" + separator + "a.html");
    // A slash already at the end is kept and nothing is added, on Windows too, where the result
    // therefore has no backslash.
    EXPECT_EQ(JoinPath("out/", "a.html"), "out/a.html");
    // An empty folder adds no separator; otherwise the relative name would turn into one at the
    // root.
    EXPECT_EQ(JoinPath("", "a.html"), "a.html");
    EXPECT_EQ(FilePart(JoinPath("x", "y")), "y");
}

}  // namespace
}  // namespace tintwell::test
