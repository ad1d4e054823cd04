// Tests of what the file functions tell about paths: the system's reason of a failure, the
// identity of a file under any name, a link at a write's path followed or replaced, paths
// resolved through links, and the standard descriptors held at start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/files.h"
#include "platform/path_resolver.h"
#include "tests/platform/files_fixture.h"

namespace tintwell::test {
namespace {

namespace fs = std::filesystem;

// Each failing call is followed at once by a look at LastFileError, because it tells only of the
// latest file function: the good open of "file" clears the reason the missing file left.
TEST_F(FilesTest, FailuresNameTheSystemsReason) {
    Put(PathOf("file"), "x");
    fs::create_directories(folder_ / "folder");
    EXPECT_FALSE(CanOpenForReading(PathOf("missing")));
    EXPECT_EQ(LastFileError(), std::errc::no_such_file_or_directory);
    EXPECT_TRUE(CanOpenForReading(PathOf("file")));
    EXPECT_FALSE(LastFileError()) << "a function that succeeds leaves no reason";
    EXPECT_FALSE(WriteFileAtomically(PathOf("missing/x.html"), "x"));
    EXPECT_EQ(LastFileError(), std::errc::no_such_file_or_directory);
    // A regular file stands where a folder would have to be, so nothing can be made below it. Only
    // the presence of a reason is asked for here, not a certain code.
    EXPECT_FALSE(MakeFolders(JoinPath(PathOf("file"), "sub")));
    EXPECT_TRUE(LastFileError());
    EXPECT_FALSE(ListFolderContents(PathOf("missing"), {"*"}).has_value());
    EXPECT_EQ(LastFileError(), std::errc::no_such_file_or_directory);
#ifndef _WIN32
    EXPECT_FALSE(CanOpenForReading(PathOf("folder")));
    EXPECT_EQ(LastFileError(), std::errc::is_a_directory);
    EXPECT_FALSE(WriteFileAtomically(PathOf("folder"), "x"));
    EXPECT_EQ(LastFileError(), std::errc::is_a_directory);
    // A name longer than the system takes, in a folder that exists.
    const std::string tooLong = PathOf(std::string(300, 'n') + ".zt");
    // The name has 303 bytes, 300 times "n" and ".zt", while common file systems take at most 255
    // for one name.
    EXPECT_FALSE(CanOpenForReading(tooLong));
    EXPECT_EQ(LastFileError(), std::errc::filename_too_long);
    EXPECT_FALSE(WriteFileAtomically(tooLong, "x"));
    EXPECT_EQ(LastFileError(), std::errc::filename_too_long);
    // Linux fails every write to /dev/full with ENOSPC, which shows a full disk without filling
    // one.
    EXPECT_FALSE(WriteFileAtomically("/dev/full", "x"));
    EXPECT_EQ(LastFileError(), std::errc::no_space_on_device);

    // A folder without search permission: its files cannot be reached, nor new ones made.
    fs::permissions(folder_, fs::perms::all);
    fs::create_directories(folder_ / "locked");
    Put(PathOf("locked/a.zt"), "x");
    // Read and write without execute on a folder lets its names be listed but nothing in it be
    // reached.
    fs::permissions(folder_ / "locked", fs::perms::owner_read | fs::perms::owner_write);
    // Permission bits do not stop root, so the child first becomes an ordinary user, and the test
    // process keeps its own rights. The child's result names the step that failed, from 2 to 6,
    // and 0 means that all of them held.
    const int result = RunInChild([&] {
        if (!BecomeOrdinaryUser()) return 2;
        if (CanOpenForReading(PathOf("locked/a.zt"))) return 3;
        if (LastFileError() != std::errc::permission_denied) return 4;
        if (WriteFileAtomically(PathOf("locked/a.html"), "x")) return 5;
        if (LastFileError() != std::errc::permission_denied) return 6;
        return 0;
    });
    // The folder is opened up again before the result is checked, since an ordinary user could not
    // delete its content otherwise.
    fs::permissions(folder_ / "locked", fs::perms::all);
    EXPECT_EQ(result, 0);
#endif
}

TEST_F(FilesTest, IdentityIsTheFilesUnderEveryName) {
    Put(PathOf("a.zt"), "a");
    // Both files hold the same single byte, so an identity drawn from the content would fail the
    // comparison below.
    Put(PathOf("b.zt"), "a");
    const auto a = IdentityOfFile(PathOf("a.zt"));
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(IdentityOfFile(PathOf("a.zt")), a);
    EXPECT_EQ(IdentityOfFile(PathOf("./a.zt")), a);
    EXPECT_NE(IdentityOfFile(PathOf("b.zt")), a);
    EXPECT_FALSE(IdentityOfFile(PathOf("missing")).has_value());
    std::error_code error;
    // Links are made with an error code because a file system or a user's rights may not allow
    // them; the checks that need the link are then left out and the test goes on.
    fs::create_hard_link(folder_ / "a.zt", folder_ / "hard.zt", error);
    if (!error) {
        EXPECT_EQ(IdentityOfFile(PathOf("hard.zt")), a);
    }
    fs::create_symlink(folder_ / "a.zt", folder_ / "soft.html", error);
    if (!error) {
        EXPECT_EQ(IdentityOfFile(PathOf("soft.html")), a);
        EXPECT_TRUE(LinkTarget(PathOf("soft.html")).has_value());
    }
    EXPECT_FALSE(LinkTarget(PathOf("a.zt")).has_value());
}

#ifndef _WIN32
TEST_F(FilesTest, ALinkAtAWritesPathIsFollowedOrReplacedAsAsked) {
    Put(PathOf("target.zt"), "the source");
    // The target is relative and counts from the link's own folder, not from the working
    // directory.
    fs::create_symlink("target.zt", folder_ / "page.html");
    ASSERT_TRUE(WriteFileAtomically(PathOf("page.html"), "page", Durability::LeaveToSystem,
                                    LinkAtPath::Replace));
    // symlink_status looks at the link itself. Plain status would follow it and could not tell a
    // replaced link from a followed one.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(folder_ / "page.html")));
    EXPECT_EQ(Get(PathOf("page.html")), "page");
    EXPECT_EQ(Get(PathOf("target.zt")), "the source") << "the link's target stays untouched";

    fs::create_symlink("other.txt", folder_ / "dangling.html");
    ASSERT_TRUE(WriteFileAtomically(PathOf("dangling.html"), "page", Durability::LeaveToSystem,
                                    LinkAtPath::Replace));
    EXPECT_FALSE(fs::exists(folder_ / "other.txt")) << "a dangling link creates nothing";
    EXPECT_EQ(Get(PathOf("dangling.html")), "page");

    fs::create_symlink("target.zt", folder_ / "followed.html");
    // With the last two arguments left out the write goes through the link: the target gets the
    // new bytes and the link remains.
    ASSERT_TRUE(WriteFileAtomically(PathOf("followed.html"), "written through"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ / "followed.html")));
    EXPECT_EQ(Get(PathOf("target.zt")), "written through");
}

// A tree of links: what each path names now, and whether it lies inside a folder.
TEST_F(FilesTest, PathsResolveThroughLinksAsTheSystemFollowsThem) {
    // The test folder may itself lie behind a link, and the expected paths below are compared as
    // text, so they must start from the resolved form.
    const fs::path root = fs::canonical(folder_);
    fs::create_directories(root / "tree" / "d" / "e");
    fs::create_directories(root / "outside");
    fs::create_directory_symlink("d/e", root / "tree" / "down");  // two levels down
    fs::create_directory_symlink("../outside", root / "tree" / "out");
    fs::create_symlink(root / "outside" / "profile", root / "tree" / "abs.html");
    fs::create_symlink("loop2", root / "tree" / "loop1");
    fs::create_symlink("loop1", root / "tree" / "loop2");
    // A link to its own folder may be passed many times in one path without being a loop, so
    // meeting a link again is no proof of one. "self/self/self/d" must still end at "d".
    fs::create_directory_symlink(".", root / "tree" / "self");
    const std::string tree = (root / "tree").string();
    struct Case {
        std::string path;
        bool followLast;
        std::string resolved;
    };
    // In the longest climb "down" leads to tree/d/e, and the three ".." after it give tree/d, tree
    // and root, so that "outside/p" lands beside the tree. Cutting "down/.." out as text would end
    // one level too high.
    const std::vector<Case> cases = {
        {tree + "/d/e/x.zt", true, tree + "/d/e/x.zt"},
        {tree + "/down/x.zt", true, tree + "/d/e/x.zt"},
        // ".." after a link is the parent of where it led, as the system takes it.
        {tree + "/down/../x.zt", true, tree + "/d/x.zt"},
        {tree + "/down/../../../outside/p", true, (root / "outside" / "p").string()},
        {tree + "/out/p/q", true, (root / "outside" / "p" / "q").string()},
        {tree + "/abs.html", true, (root / "outside" / "profile").string()},
        {tree + "/abs.html", false, tree + "/abs.html"},
        {tree + "/self/self/self/d", true, tree + "/d"},
        {tree + "/./d//e/", true, tree + "/d/e"},
        {tree + "/loop1", true, tree + "/loop1"},  // a loop: as written, as the system fails it
        {tree + "/missing/../d", true, tree + "/d"},
    };
    PathResolver resolver;
    for (const Case& c : cases) {
        EXPECT_EQ(resolver.Resolve(c.path, c.followLast), c.resolved) << c.path;
    }
    // The working directory belongs to the whole process. No check before its return is an ASSERT,
    // so a failed one cannot skip it.
    const fs::path previous = fs::current_path();
    fs::current_path(root / "tree");
    PathResolver fresh;  // relative paths against the working directory it starts in
    EXPECT_EQ(fresh.Resolve("down/../x.zt"), tree + "/d/x.zt");
    EXPECT_EQ(fresh.Resolve(""), tree);
    EXPECT_EQ(fresh.Resolve("../.."), root.parent_path().string());
    fs::current_path(previous);

    EXPECT_TRUE(PathResolver::IsInside(tree + "/d/x", tree));
    EXPECT_TRUE(PathResolver::IsInside(tree, tree));
    // "tree2" begins with the text of "tree" but is another folder, so a match counts only where a
    // name ends.
    EXPECT_FALSE(PathResolver::IsInside(tree + "2/x", tree));
    EXPECT_FALSE(PathResolver::IsInside(root.string(), tree));
    // The root already ends in a separator; adding another before comparing would miss "/x".
    EXPECT_TRUE(PathResolver::IsInside("/x", "/"));
}

// The system gives a newly opened file the lowest free number. With 0 and 1 closed, the next file
// would get 0 and the one after it 1, and whatever the program prints would land in it. A child
// does the closing, so the test program keeps its own streams.
TEST(StandardStreams, ClosedOnesAreHeldSoThatNoFileTakesTheirNumber) {
    const int result = RunInChild([] {
        ::close(0);
        ::close(1);
        HoldStandardStreams();
        const int file = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (file <= 2) return 2;
        char byte = 0;
        if (::write(1, "x", 1) != -1) return 3;  // an output that was closed still fails
        if (::read(0, &byte, 1) != -1) return 4;
        if (::write(2, "", 0) != 0) return 5;  // an open one is left as it was
        return 0;
    });
    EXPECT_EQ(result, 0);
}
#endif

}  // namespace
}  // namespace tintwell::test
