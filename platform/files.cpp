// Files and folders on the standard library, with the few POSIX and Windows calls an atomic
// replace needs (create exclusively, flush to disk, rename over, folder flush).
#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tintwell {

namespace fs = std::filesystem;

namespace {

AtomicWriteHook& WriteHook() {
    static AtomicWriteHook hook;
    return hook;
}

bool IsFolder(const std::string& nativePath) {
    std::error_code ec;
    return fs::is_directory(fs::status(fs::path(nativePath), ec));
}

bool CanOpenNative(const std::string& nativePath, const char* mode) {
    if (IsFolder(nativePath)) return false;
    std::FILE* file = std::fopen(nativePath.c_str(), mode);
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

char FoldForListing(char c) {
#ifdef _WIN32
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
#endif
    return c;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Greedy wildcard match with one backtrack point: linear enough for file names.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || FoldForListing(pattern[p]) == FoldForListing(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// The file that a write to path must replace: a symbolic link is followed so that it stays.
fs::path ReplaceTarget(const std::string& nativePath) {
    fs::path target(nativePath);
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path real = fs::canonical(target, ec);
        if (!ec) return real;
    }
    return target;
}

std::string TempBaseName(const fs::path& target) {
    // Hidden, and short enough that the suffix never pushes it past the name length limit.
    std::string name = target.filename().string();
    if (name.size() > 100) name.resize(100);
    return "." + name + ".tmp";
}

#ifdef _WIN32

using FileHandle = HANDLE;
const FileHandle kNoFile = INVALID_HANDLE_VALUE;

std::string ProcessTag() {
    return std::to_string(GetCurrentProcessId());
}

// Creates a new file that did not exist; kNoFile with exists set when the name is taken.
FileHandle CreateNewFile(const std::string& path, bool& exists) {
    FileHandle handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    exists = handle == kNoFile && GetLastError() == ERROR_FILE_EXISTS;
    return handle;
}

void KeepModeOf(FileHandle, const fs::path&) {}

bool WriteAll(FileHandle handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool FlushFile(FileHandle handle) {
    return FlushFileBuffers(handle) != 0;
}

bool CloseFile(FileHandle handle) {
    return CloseHandle(handle) != 0;
}

bool ReplaceWith(const std::string& tempPath, const fs::path& target, Durability durability) {
    const DWORD flags = MOVEFILE_REPLACE_EXISTING |
                        (durability == Durability::FlushToDisk ? MOVEFILE_WRITE_THROUGH : 0);
    return MoveFileExA(tempPath.c_str(), target.string().c_str(), flags) != 0;
}

void RemoveFile(const std::string& path) {
    DeleteFileA(path.c_str());
}

#else

using FileHandle = int;
const FileHandle kNoFile = -1;

std::string ProcessTag() {
    return std::to_string(::getpid());
}

FileHandle CreateNewFile(const std::string& path, bool& exists) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    exists = fd < 0 && errno == EEXIST;
    return fd;
}

void KeepModeOf(FileHandle fd, const fs::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
}

bool WriteAll(FileHandle fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool FlushFile(FileHandle fd) {
    return ::fsync(fd) == 0;
}

bool CloseFile(FileHandle fd) {
    return ::close(fd) == 0;
}

void FlushFolder(const std::string& folder) {
    // Makes the rename itself durable; a folder that cannot be flushed is no failure of ours.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool ReplaceWith(const std::string& tempPath, const fs::path& target, Durability durability) {
    if (::rename(tempPath.c_str(), target.c_str()) != 0) return false;
    if (durability == Durability::FlushToDisk) {
        const fs::path folder = target.parent_path();
        FlushFolder(folder.empty() ? std::string(".") : folder.string());
    }
    return true;
}

void RemoveFile(const std::string& path) {
    ::unlink(path.c_str());
}

#endif

}  // namespace

std::string NativePath(const std::string& path) {
#ifdef _WIN32
    return path;
#else
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
#endif
}

bool PathExists(const std::string& path) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(fs::path(NativePath(path)), ec);
    return !ec && fs::exists(status);
}

bool CanOpenForReading(const std::string& path) {
    return CanOpenNative(NativePath(path), "rb");
}

bool CanOpenForWriting(const std::string& path) {
    // "r+" never creates and never truncates, so the test leaves the file as it was.
    return CanOpenNative(NativePath(path), "r+b");
}

struct AtomicFileWriter::State {
    fs::path target;
    std::string tempPath;
    FileHandle file = kNoFile;
    Durability durability = Durability::FlushToDisk;
    bool failed = false;
};

AtomicFileWriter::AtomicFileWriter() = default;

AtomicFileWriter::~AtomicFileWriter() {
    if (state_ == nullptr || state_->file == kNoFile) return;
    CloseFile(state_->file);
    RemoveFile(state_->tempPath);
}

bool AtomicFileWriter::Open(const std::string& path, Durability durability) {
    try {
        state_.reset();
        auto state = std::make_unique<State>();
        state->target = ReplaceTarget(NativePath(path));
        state->durability = durability;
        std::error_code ec;
        const bool exists = fs::exists(fs::symlink_status(state->target, ec));
        if (exists && !CanOpenNative(state->target.string(), "r+b")) return false;

        const fs::path folder = state->target.parent_path();
        const std::string prefix = (folder.empty() ? std::string(".") : folder.string()) + "/" +
                                   TempBaseName(state->target) + ProcessTag() + "-";
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100 && state->file == kNoFile; ++attempt) {
            state->tempPath = prefix + std::to_string(counter++);
            bool taken = false;
            state->file = CreateNewFile(state->tempPath, taken);
            if (state->file == kNoFile && !taken) return false;
        }
        if (state->file == kNoFile) return false;
        if (exists) KeepModeOf(state->file, state->target);
        state_ = std::move(state);
        return true;
    } catch (...) {
        return false;
    }
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    if (state_ == nullptr || state_->file == kNoFile || state_->failed) return false;
    if (!WriteAll(state_->file, bytes)) state_->failed = true;
    return !state_->failed;
}

bool AtomicFileWriter::Commit() {
    if (state_ == nullptr || state_->file == kNoFile) return false;
    State& state = *state_;
    bool ok = !state.failed;
    if (ok && state.durability == Durability::FlushToDisk) ok = FlushFile(state.file);
    ok = CloseFile(state.file) && ok;
    state.file = kNoFile;
    try {
        const AtomicWriteHook& hook = WriteHook();
        if (ok && hook) ok = hook(state.tempPath, state.target.string());
    } catch (...) {
        ok = false;
    }
    ok = ok && ReplaceWith(state.tempPath, state.target, state.durability);
    if (!ok) RemoveFile(state.tempPath);
    state_.reset();
    return ok;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path,
                                                       std::uint64_t maxBytes) {
    try {
        const std::string native = NativePath(path);
        std::error_code ec;
        if (!fs::is_regular_file(fs::status(fs::path(native), ec))) return std::nullopt;
        std::FILE* file = std::fopen(native.c_str(), "rb");
        if (file == nullptr) return std::nullopt;
        std::vector<std::uint8_t> bytes;
        std::uint8_t buffer[65536];
        std::size_t got = 0;
        bool tooLarge = false;
        while (!tooLarge && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            tooLarge = got > maxBytes - bytes.size();  // what is held never exceeds maxBytes
            if (!tooLarge) bytes.insert(bytes.end(), buffer, buffer + got);
        }
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed || tooLarge) return std::nullopt;
        return bytes;
    } catch (...) {
        return std::nullopt;
    }
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, Durability durability) {
    AtomicFileWriter writer;
    return writer.Open(path, durability) && writer.Write(bytes) && writer.Commit();
}

void SetAtomicWriteHookForTesting(AtomicWriteHook hook) {
    WriteHook() = std::move(hook);
}

std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    try {
        std::string native = NativePath(folder);
        if (native.empty()) native = ".";
        std::error_code ec;
        fs::directory_iterator it(fs::path(native), ec);
        if (ec) return names;
        while (!ec && it != fs::directory_iterator()) {
            std::error_code statusError;
            if (!it->is_directory(statusError)) {
                std::string name = it->path().filename().string();
                if (MatchesPattern(name, pattern)) names.push_back(std::move(name));
            }
            it.increment(ec);
        }
    } catch (...) {
        // A listing that breaks off keeps the names found so far.
    }
    return names;
}

std::string FilePart(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string FolderPart(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

void UseBinaryStandardStreams() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

}  // namespace tintwell
