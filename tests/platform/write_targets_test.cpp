// Tests of what a write does to each kind of target: files are replaced whole, devices, FIFOs and
// streams are written through and stay what they are, folders are refused.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/files.h"
#include "tests/platform/files_fixture.h"

namespace tintwell::test {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// Runs WriteFileAtomically against targets of different kinds and checks its answer, what the
// target is afterwards and which bytes arrived. The write happens in a child process, so its
// result comes back as an exit code and changes to streams or user rights stay in the child.
// KindAt then looks at the target from the parent, and FifoReader supplies the other end for the
// one FIFO that has a reader.
enum class Kind { RegularFile, LinkToFile, CharacterDevice, LinkToDevice, Fifo, Folder, Nothing };

// Asks twice: symlink_status for the entry itself, status for what it leads to. For a link to
// /dev/null the first says symlink and the second character device, which makes LinkToDevice. A
// link that leads nowhere comes out as Nothing.
Kind KindAt(const fs::path& path) {
    std::error_code ec;
    const fs::file_status own = fs::symlink_status(path, ec);
    if (ec || !fs::exists(own)) return Kind::Nothing;
    const fs::file_status followed = fs::status(path, ec);
    const bool link = fs::is_symlink(own);
    if (fs::is_regular_file(followed)) return link ? Kind::LinkToFile : Kind::RegularFile;
    if (fs::is_character_file(followed)) return link ? Kind::LinkToDevice : Kind::CharacterDevice;
    if (fs::is_fifo(followed)) return Kind::Fifo;
    if (fs::is_directory(followed)) return Kind::Folder;
    return Kind::Nothing;
}

// Reads a FIFO in the background from the moment it is opened by a writer to the writer's close.
class FifoReader {
  public:
    explicit FifoReader(std::string path)
        : path_(std::move(path)), thread_([this] {
              // This open blocks until a writer opens the other end, hence the thread.
              const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
              if (fd < 0) return;
              char buffer[65536];
              ssize_t got = 0;
              while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
                  received_.append(buffer, static_cast<std::size_t>(got));
              }
              ::close(fd);
          }) {}
    // What came; a reader still waiting for a writer is let go first.
    std::string Received() {
        // Opening without blocking fails at once when no reader has the FIFO open, so a reader
        // that has already finished is not disturbed. One that still waits gets an empty stream
        // and ends.
        const int release = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (release >= 0) ::close(release);
        // The thread fills received_, so it is read only after the join. Received is called once
        // per reader: a second join would throw, and destroying an unjoined thread ends the
        // program.
        thread_.join();
        return received_;
    }

  private:
    std::string path_;
    std::string received_;
    // Declared last, so that path_ and received_ exist before the thread that uses them starts.
    std::thread thread_;
};

TEST_F(FilesTest, WritesReplaceFilesAndGoThroughToDevicesAndFifosWithoutReplacingThem) {
    const std::string bytes = std::string(1 << 20, 'x') + "end";  // more than a pipe holds at once
    Put(PathOf("file"), "old");
    Put(PathOf("real"), "old");
    fs::create_symlink(folder_ / "real", folder_ / "link");
    fs::create_symlink("/dev/null", folder_ / "null-link");
    ASSERT_EQ(::mkfifo(PathOf("read-fifo").c_str(), 0666), 0);
    ASSERT_EQ(::mkfifo(PathOf("lonely-fifo").c_str(), 0666), 0);
    fs::create_directories(folder_ / "folder");
    // The child that drops its rights still has to reach null-link inside this folder.
    fs::permissions(folder_, fs::perms::all);

    struct Case {
        const char* what;
        std::string path;
        bool device;  // written as an ordinary user, who could not replace the system's device
        bool written;
        Kind after;
        const char* content;  // what the file (or the FIFO's reader) holds after, if anything
    };
    // /dev/full can be opened but answers each write with no space left, so success there would
    // mean that the error was lost. The FIFO without a reader must be refused, not waited for.
    const Case cases[] = {
        {"regular file", PathOf("file"), false, true, Kind::RegularFile, "new"},
        {"link to a file", PathOf("link"), false, true, Kind::LinkToFile, "new"},
        {"/dev/null", "/dev/null", true, true, Kind::CharacterDevice, nullptr},
        {"/dev/full", "/dev/full", true, false, Kind::CharacterDevice, nullptr},
        {"link to /dev/null", PathOf("null-link"), true, true, Kind::LinkToDevice, nullptr},
        {"FIFO with a reader", PathOf("read-fifo"), false, true, Kind::Fifo, "1 MiB"},
        {"FIFO without a reader", PathOf("lonely-fifo"), false, false, Kind::Fifo, nullptr},
        {"folder", PathOf("folder"), false, false, Kind::Folder, nullptr},
        {"missing folder", PathOf("missing/file"), false, false, Kind::Nothing, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool fifoReader = c.path == PathOf("read-fifo");
        std::optional<FifoReader> reader;
        // Built in place, because the thread keeps a pointer to this very object.
        if (fifoReader) reader.emplace(c.path);
        const std::string text = fifoReader ? bytes : "new";
        // In a child process, so that a write that hangs is ended.
        const auto started = std::chrono::steady_clock::now();
        // Exit code 1 means written, 0 refused and 2 that the rights could not be dropped; 2
        // matches neither expected value and so fails the case.
        const int result = RunInChild(
            [&] {
                if (c.device && !BecomeOrdinaryUser()) return 2;
                return WriteFileAtomically(c.path, text) ? 1 : 0;
            },
            20);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(result, c.written ? 1 : 0) << "-1: the write hung or crashed";
        EXPECT_LT(took, std::chrono::seconds(10));
        EXPECT_EQ(KindAt(c.path), c.after);
        if (fifoReader) {
            const std::string received = reader->Received();
            EXPECT_TRUE(received == text) << received.size() << " of " << text.size() << " bytes";
        } else if (c.content != nullptr) {
            // The content column only says whether to compare; the expected bytes are those of
            // text.
            EXPECT_EQ(Get(c.path), text);
        }
    }
    EXPECT_EQ(Get(PathOf("real")), "new") << "the link's file got the bytes";
    // Just the entries made above: the write to missing/file has not created its folder either.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"file", "folder", "link", "lonely-fifo",
                                                       "null-link", "read-fifo", "real"}))
        << "no temporary file is left anywhere";
}

TEST_F(FilesTest, StandardStreamNamesWriteToTheOpenStreamAtItsPosition) {
    // Standard output as a pipe, and as a file a shell opened to append to.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int toPipe = RunInChild([&] {
        ::dup2(pipeEnds[1], 1);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return WriteFileAtomically("/dev/stdout", "to the pipe") ? 0 : 1;
    });
    ::close(pipeEnds[1]);
    std::string piped;
    char buffer[256];
    ssize_t got = 0;
    // End of stream comes only when no write end is open, which is why the parent closed its own
    // before reading.
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        piped.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    EXPECT_EQ(toPipe, 0);
    EXPECT_EQ(piped, "to the pipe");

    const std::string log = PathOf("log.txt");
    Put(log, "earlier lines\n");
    fs::create_symlink("/dev/stdout", folder_ / "out");
    const int toLog = RunInChild([&] {
        const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
        if (fd < 0 || ::dup2(fd, 1) < 0) return 2;
        // Replacing or truncating the log would lose the earlier lines. Both names lead to
        // descriptor 1, the second through the link in the folder.
        const bool first = WriteFileAtomically("/dev/fd/1", "first\n");
        const bool second = WriteFileAtomically(PathOf("out"), "second\n");
        return first && second ? 0 : 1;
    });
    EXPECT_EQ(toLog, 0);
    EXPECT_EQ(Get(log), "earlier lines\nfirst\nsecond\n");
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"log.txt", "out"}));

    EXPECT_EQ(RunInChild([] {
                  ::close(0);
                  return WriteFileAtomically("/dev/stdin", "x") ? 1 : 0;
              }),
              0)
        << "a closed stream is not written";
}
#else
TEST_F(FilesTest, DeviceNamesAreWrittenThroughNotReplaced) {
    // A bare NUL taken for a file name would now create the file where FolderNames sees it.
    fs::current_path(folder_);
    EXPECT_TRUE(WriteFileAtomically("NUL", "gone"));
    EXPECT_TRUE(WriteFileAtomically(PathOf("NUL"), "gone"));
    // Windows does not remove a folder that is a process's current one, so the test leaves it
    // first.
    fs::current_path(fs::temp_directory_path());
    EXPECT_TRUE(FolderNames().empty()) << "no file named NUL and no temporary file";
}
#endif

}  // namespace
}  // namespace tintwell::test
