// Files and folders on the standard library, with the few POSIX and Windows calls an atomic
// replace needs (flush to disk, rename over, folder flush).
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

bool WriteAndReplace(const fs::path& target, bool exists, std::string_view bytes) {
    (void)exists;
    fs::path folder = target.parent_path();
    static unsigned counter = 0;
    std::string tempPath;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        tempPath = (folder / (TempBaseName(target) + std::to_string(GetCurrentProcessId()) + "-" +
                              std::to_string(counter++)))
                       .string();
        handle = CreateFileA(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    while (ok && !bytes.empty()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        ok = WriteFile(handle, bytes.data(), chunk, &written, nullptr) && written > 0;
        bytes.remove_prefix(written);
    }
    ok = FlushFileBuffers(handle) && ok;
    ok = CloseHandle(handle) && ok;
    const AtomicWriteHook& hook = WriteHook();
    if (ok && hook) ok = hook(tempPath, target.string());
    ok = ok && MoveFileExA(tempPath.c_str(), target.string().c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileA(tempPath.c_str());
    return ok;
}

#else

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void FlushFolder(const std::string& folder) {
    // Makes the rename itself durable; a folder that cannot be flushed is no failure of ours.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteAndReplace(const fs::path& target, bool exists, std::string_view bytes) {
    fs::path folderPath = target.parent_path();
    std::string folder = folderPath.empty() ? std::string(".") : folderPath.string();
    static unsigned counter = 0;
    std::string tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath = folder + "/" + TempBaseName(target) + std::to_string(::getpid()) + "-" +
                   std::to_string(counter++);
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    struct stat old {};
    if (exists && ::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    bool ok = WriteAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    const AtomicWriteHook& hook = WriteHook();
    if (ok && hook) ok = hook(tempPath, target.string());
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    FlushFolder(folder);
    return true;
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

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
    try {
        const std::string native = NativePath(path);
        if (IsFolder(native)) return std::nullopt;
        std::FILE* file = std::fopen(native.c_str(), "rb");
        if (file == nullptr) return std::nullopt;
        std::vector<std::uint8_t> bytes;
        std::uint8_t buffer[65536];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            bytes.insert(bytes.end(), buffer, buffer + got);
        }
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed) return std::nullopt;
        return bytes;
    } catch (...) {
        return std::nullopt;
    }
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    try {
        const fs::path target = ReplaceTarget(NativePath(path));
        const std::string targetText = target.string();
        std::error_code ec;
        const bool exists = fs::exists(fs::symlink_status(target, ec));
        if (exists && !CanOpenNative(targetText, "r+b")) return false;
        return WriteAndReplace(target, exists, bytes);
    } catch (...) {
        return false;
    }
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
