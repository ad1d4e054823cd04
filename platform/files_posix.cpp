// The file functions' POSIX calls: opening without blocking on FIFOs and devices, writing through
// to what is not a regular file, temporary files held by a lock, folder listing, identities and
// links, the standard descriptors.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/files_system.h"

namespace tintwell::os {

namespace {

// How long a write to a FIFO waits for a reader to open it (a reader started beside the writer
// may come a moment later); after that the write fails rather than hang.
constexpr auto kFifoReaderWait = std::chrono::seconds(2);
// A temporary file unchanged for this long while a process of its writer's id runs belongs to
// another process that took over the id; a live writer's file is held and never this old unheld.
constexpr std::time_t kLeftoverAgeSeconds = 10 * 60;

int Descriptor(Handle file) {
    return static_cast<int>(file);
}

// The descriptor that names like "/dev/stdout" and "/proc/self/fd/1" stand for: writing to it
// directly keeps its position and mode (a shell's ">>" appends), where opening the name anew would
// not, and a pipe or terminal behind it has no path to open.
std::optional<int> StandardStreamName(const std::string& path) {
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (const char* folder : {"/dev/fd/", "/proc/self/fd/"}) {
        const std::string_view prefix(folder);
        if (!path.starts_with(prefix) || path.size() == prefix.size() ||
            path.size() > prefix.size() + 9) {
            continue;
        }
        int number = 0;
        for (char c : std::string_view(path).substr(prefix.size())) {
            if (c < '0' || c > '9') return std::nullopt;
            number = number * 10 + (c - '0');
        }
        return number;
    }
    return std::nullopt;
}

// Nothing to write to; errno holds the reason.
WriteTarget Refused() {
    return {};
}

WriteTarget RefusedFor(int reason) {
    errno = reason;
    return {};
}

// Closes fd and keeps the reason the call before gave.
void CloseKeepingReason(int fd) {
    const int reason = errno;
    ::close(fd);
    errno = reason;
}

WriteTarget WriteThroughTo(int fd) {
    // Written like any stream from here on: blocking, so that a full pipe waits for its reader.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
        if (flags >= 0) errno = EBADF;  // open for reading only, as a held closed stream is
        CloseKeepingReason(fd);
        return Refused();
    }
    WriteTarget target;
    target.kind = WriteTarget::WriteThrough;
    target.handle = fd;
    return target;
}

WriteTarget StreamTarget(int number) {
    const int fd = ::fcntl(number, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return Refused();
    return WriteThroughTo(fd);
}

// Opens what is not a regular file for writing. A FIFO without a reader cannot be opened without
// blocking; it gets a short while for one to come.
WriteTarget OpenSpecialFile(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + kFifoReaderWait;
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            struct stat info {};
            if (::fstat(fd, &info) != 0) {
                CloseKeepingReason(fd);
                return Refused();
            }
            if (S_ISREG(info.st_mode)) {
                // It became a regular file since it was looked at: replace it as one.
                ::close(fd);
                WriteTarget target;
                target.kind = WriteTarget::Regular;
                target.file = path;
                target.mode = static_cast<std::uint32_t>(info.st_mode & 07777);
                return target;
            }
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
                CloseKeepingReason(fd);
                return Refused();
            }
            return WriteThroughTo(fd);
        }
        if (errno != ENXIO) return Refused();
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode) ||
            std::chrono::steady_clock::now() >= deadline) {
            return RefusedFor(ENXIO);  // a FIFO that no process reads
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string FolderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

// What a folder held when this process last read it, for the search of leftovers: the names that
// may be temporary files, and the folder's change time as this process left it. Another process's
// change shows as a new time and the folder is read again (one within the same tick of the clock,
// or while this process's threads change it too, may be missed, which only puts a clean-up off to
// a later write). So a run writing many files into one folder reads it once, not once per file.
struct KnownFolder {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    std::vector<std::string> names;
    bool read = false;
    // Changes of this process under way (threads writing side by side): while there are any, a
    // new change time may be theirs, and the folder is not read again for it, else every thread
    // would make the others read it again, file after file.
    int ownChangesUnderWay = 0;
};

struct KnownFolders {
    std::mutex mutex;
    std::unordered_map<std::string, KnownFolder> folders;
};

KnownFolders& Known() {
    static KnownFolders known;
    return known;
}

bool SameState(const KnownFolder& known, const struct stat& info) {
    return known.device == info.st_dev && known.inode == info.st_ino &&
           known.changed.tv_sec == info.st_mtim.tv_sec &&
           known.changed.tv_nsec == info.st_mtim.tv_nsec;
}

bool MayBeTemporaryName(std::string_view name) {
    return name.starts_with('.') && name.find(".tmp") != std::string_view::npos;
}

// After this process changed folder: what is known of it stays true, less a name removed and
// with a name added. Every change of this process is noted so, also the temporary files its
// threads make side by side, so that none of them makes another read the folder again.
void NoteOwnChange(const std::string& folder, std::string_view removed = {},
                   std::string_view added = {}) {
    KnownFolders& known = Known();
    const std::lock_guard<std::mutex> lock(known.mutex);
    const auto it = known.folders.find(folder);
    if (it == known.folders.end()) return;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || info.st_ino != it->second.inode ||
        info.st_dev != it->second.device) {
        known.folders.erase(it);
        return;
    }
    it->second.changed = info.st_mtim;
    if (!removed.empty()) std::erase(it->second.names, removed);
    try {
        if (MayBeTemporaryName(added)) it->second.names.emplace_back(added);
    } catch (...) {
        known.folders.erase(it);  // out of memory: read it again next time
    }
}

// A change of this process to a folder, from just before the call that makes it to Done, which
// notes what it changed (nothing when the call failed).
class OwnChange {
  public:
    explicit OwnChange(std::string folder) : folder_(std::move(folder)) { Count(1); }
    ~OwnChange() { Count(-1); }
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;

    void Done(std::string_view removed, std::string_view added = {}) {
        NoteOwnChange(folder_, removed, added);
    }

  private:
    void Count(int step) {
        KnownFolders& known = Known();
        const std::lock_guard<std::mutex> lock(known.mutex);
        const auto it = known.folders.find(folder_);
        if (it != known.folders.end()) {
            it->second.ownChangesUnderWay = std::max(0, it->second.ownChangesUnderWay + step);
        }
    }

    std::string folder_;
};

std::string_view NameOf(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string_view(path)
                                    : std::string_view(path).substr(cut + 1);
}

}  // namespace

std::error_code LastError() {
    const int reason = errno;
    return reason == 0 ? std::error_code() : std::error_code(reason, std::generic_category());
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

Handle OpenRegularFile(const std::string& path, bool forWriting, std::uint64_t& size) {
    // Non-blocking, so that a FIFO put where a file was expected cannot hold the open; the type is
    // then checked on what was opened, not on what the name meant a moment before.
    const int fd =
        ::open(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return kNoHandle;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        CloseKeepingReason(fd);
        return kNoHandle;
    }
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : 0;  // a FIFO or device: no reason of the system's
        CloseKeepingReason(fd);
        return kNoHandle;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return fd;
}

std::int64_t ReadSome(Handle file, void* buffer, std::size_t count) {
    for (;;) {
        const ssize_t got = ::read(Descriptor(file), buffer, count);
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool WriteAll(Handle file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(Descriptor(file), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A stream set non-blocking by its owner: wait until it takes more.
            pollfd ready{Descriptor(file), POLLOUT, 0};
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
            continue;
        }
        if (written == 0) errno = EIO;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool FlushToDisk(Handle file) {
    return ::fsync(Descriptor(file)) == 0;
}

bool Close(Handle file) {
    return ::close(Descriptor(file)) == 0;
}

WriteTarget OpenWriteTarget(const std::string& path, bool followLastLink) {
    // Symbolic links are followed here, one at a time, so that a link stays a link, a link to a
    // file not yet there names the file to create, and a link to a stream's name reaches it.
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        if (const auto stream = StandardStreamName(current)) return StreamTarget(*stream);
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) return Refused();
            WriteTarget target;
            target.kind = WriteTarget::Missing;
            target.file = current;
            return target;
        }
        if (S_ISLNK(info.st_mode) && !followLastLink) {
            // The rename puts the new file where the link is; what it led to stays as it is.
            WriteTarget target;
            target.kind = WriteTarget::Missing;
            target.file = current;
            return target;
        }
        if (S_ISLNK(info.st_mode)) {
            std::optional<std::string> link = LinkTarget(current);
            if (!link || link->empty()) return Refused();
            if (link->front() != '/') {
                const std::size_t cut = current.find_last_of('/');
                if (cut != std::string::npos) *link = current.substr(0, cut + 1) + *link;
            }
            current = std::move(*link);
            continue;
        }
        if (S_ISDIR(info.st_mode)) return RefusedFor(EISDIR);
        if (!S_ISREG(info.st_mode)) return OpenSpecialFile(current);
        // A file the user may not write keeps its protection: a rename would bypass it.
        if (::faccessat(AT_FDCWD, current.c_str(), W_OK, AT_EACCESS) != 0) return Refused();
        WriteTarget target;
        target.kind = WriteTarget::Regular;
        target.file = current;
        target.mode = static_cast<std::uint32_t>(info.st_mode & 07777);
        return target;
    }
    return RefusedFor(ELOOP);
}

CreateResult CreateTemporaryFile(const std::string& path, const WriteTarget& target,
                                 Handle& handle) {
    OwnChange change(FolderOf(path));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? CreateResult::Taken : CreateResult::Failed;
    // The lock marks the file as a live writer's until the descriptor closes, even when the
    // process dies. A file system without locks is left to the process id and age rules.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
        ::close(fd);  // another write is about to remove it as a leftover
        return CreateResult::Taken;
    }
    struct stat opened {
    }, named{};
    if (::fstat(fd, &opened) != 0 || ::stat(path.c_str(), &named) != 0 ||
        opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
        ::close(fd);  // removed as a leftover before the lock: the name is free again
        return CreateResult::Taken;
    }
    if (target.kind == WriteTarget::Regular) ::fchmod(fd, static_cast<mode_t>(target.mode));
    change.Done({}, NameOf(path));
    handle = fd;
    return CreateResult::Made;
}

bool RenameOver(const std::string& from, const std::string& to, bool durable) {
    const std::string folder = FolderOf(to);
    OwnChange change(folder);
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    change.Done(NameOf(from));
    if (durable) {
        // Makes the rename itself durable; a folder that cannot be flushed is no failure of ours.
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    return true;
}

void RemoveFile(const std::string& path) {
    OwnChange change(FolderOf(path));
    if (::unlink(path.c_str()) == 0) change.Done(NameOf(path));
}

void RemoveLeftover(const std::string& path, bool writerGone) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0) return;
    struct stat opened {};
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    const bool old = regular && std::time(nullptr) - opened.st_mtime > kLeftoverAgeSeconds;
    if (regular && (writerGone || old)) {
        // A live writer holds the lock. Without lock support only a gone writer's file goes.
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        struct stat named {};
        if ((locked || (writerGone && errno != EWOULDBLOCK)) &&
            ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
            named.st_dev == opened.st_dev) {
            OwnChange change(FolderOf(path));
            if (::unlink(path.c_str()) == 0) change.Done(NameOf(path));
        }
    }
    ::close(fd);
}

std::uint64_t CurrentProcessId() {
    return static_cast<std::uint64_t>(::getpid());
}

bool ProcessMayBeRunning(std::uint64_t processId) {
    const auto pid = static_cast<pid_t>(processId);
    if (pid <= 0 || static_cast<std::uint64_t>(pid) != processId) return false;
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

std::vector<std::string> NamesBeginningWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return names;
    KnownFolders& known = Known();
    const std::lock_guard<std::mutex> lock(known.mutex);
    try {
        if (known.folders.size() > 256) known.folders.clear();  // a bound on what is kept
        KnownFolder& entry = known.folders[folder];
        if (!SameState(entry, info) && !(entry.read && entry.ownChangesUnderWay > 0)) {
            const int underWay = entry.ownChangesUnderWay;
            entry = KnownFolder{info.st_dev, info.st_ino, info.st_mtim, {}, true, underWay};
            if (DIR* dir = ::opendir(folder.c_str())) {
                while (const dirent* found = ::readdir(dir)) {
                    if (MayBeTemporaryName(found->d_name)) entry.names.emplace_back(found->d_name);
                }
                ::closedir(dir);
            }
        }
        for (const std::string& name : entry.names) {
            if (name.starts_with(prefix)) names.push_back(name);
        }
    } catch (...) {
        known.folders.erase(folder);  // out of memory: read it again next time
    }
    return names;
}

std::optional<std::vector<FolderEntry>> ListEntries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::vector<FolderEntry> entries;
    try {
        const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..") continue;
            bool isFolder = entry->d_type == DT_DIR;
            bool isLink = entry->d_type == DT_LNK;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat info {};
                isLink =
                    ::lstat((prefix + entry->d_name).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
                isFolder = !isLink && S_ISDIR(info.st_mode);
            }
            if (isLink) {
                struct stat info {};
                isFolder =
                    ::stat((prefix + entry->d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
            }
            entries.push_back({std::string(name), isFolder, isLink});
        }
    } catch (...) {
        // Out of memory: the names found so far.
    }
    ::closedir(dir);
    return entries;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;
    return false;
}

bool MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    if (errno != EEXIST) return false;
    if (IsFolder(path)) return true;
    errno = EEXIST;  // a file of that name is in the way
    return false;
}

bool IdentityOf(const std::string& path, std::uint64_t& device, std::uint64_t& file) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    device = static_cast<std::uint64_t>(info.st_dev);
    file = static_cast<std::uint64_t>(info.st_ino);
    return true;
}

std::optional<std::string> LinkTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    if (!S_ISLNK(info.st_mode)) {
        errno = EINVAL;
        return std::nullopt;
    }
    // The size lstat gives may be 0 (some file systems) or change meanwhile: grow until it fits.
    std::size_t size = static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1;
    for (int attempt = 0; attempt < 8; ++attempt, size *= 4) {
        std::string link(size, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0) return std::nullopt;
        if (static_cast<std::size_t>(length) < link.size()) {
            link.resize(static_cast<std::size_t>(length));
            return link;
        }
    }
    errno = ENAMETOOLONG;
    return std::nullopt;
}

std::optional<std::string> CurrentFolder() {
    for (std::size_t size = 4096; size <= (1u << 20); size *= 4) {
        std::string folder(size, '\0');
        if (::getcwd(folder.data(), folder.size()) != nullptr) {
            folder.resize(std::strlen(folder.c_str()));
            return folder;
        }
        if (errno != ERANGE) return std::nullopt;
    }
    return std::nullopt;
}

void UseBinaryStandardStreams() {}

void HoldStandardStreams() {
    const int reason = errno;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Open the other way round from the stream's use, so that reading standard input or
        // writing an output still fails as on the closed descriptor, and no file takes its place.
        int held = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
        // Without /dev (a bare chroot) a folder does the same: it can be neither read nor written.
        if (held < 0) held = ::open("/", O_RDONLY | O_DIRECTORY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
    errno = reason;
}

}  // namespace tintwell::os
