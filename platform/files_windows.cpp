// The file functions' Windows calls. The program's paths are bytes in the active code page; every
// call takes them as wide strings, converted as the system's own narrow calls would, so that a
// name written, listed and opened again is the same file.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/files_system.h"

namespace tintwell::os {

namespace {

// A temporary file unchanged for this long while a process of its writer's id runs belongs to
// another process that took over the id (the writer's own is never this old while closed).
constexpr std::uint64_t kLeftoverAge100ns = 10ull * 60 * 10'000'000;

HANDLE Win32Handle(Handle file) {
    return reinterpret_cast<HANDLE>(file);
}

Handle FromWin32(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? kNoHandle : reinterpret_cast<Handle>(handle);
}

std::wstring Wide(const std::string& path) {
    if (path.empty()) return std::wstring();
    const int length =
        MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
    return wide;
}

// The name in the active code page; nothing when a character has no byte form there.
std::optional<std::string> Narrow(const std::wstring& name) {
    if (name.empty()) return std::string();
    BOOL lost = FALSE;
    const int length =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.data(),
                            static_cast<int>(name.size()), nullptr, 0, nullptr, &lost);
    if (length <= 0 || lost) return std::nullopt;
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.data(), static_cast<int>(name.size()),
                        narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::uint64_t Ticks(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

WriteTarget Refused() {
    return {};
}

// The final path of an open file, without the "\\?\" that the system puts before it.
std::optional<std::string> FinalPathOf(HANDLE file) {
    std::wstring final(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
    if (length == 0 || length >= final.size()) return std::nullopt;
    final.resize(length);
    if (final.starts_with(L"\\\\?\\UNC\\")) {
        final = L"\\" + final.substr(7);
    } else if (final.starts_with(L"\\\\?\\")) {
        final = final.substr(4);
    }
    return Narrow(final);
}

}  // namespace

std::error_code LastError() {
    const DWORD code = GetLastError();
    switch (code) {
        case ERROR_SUCCESS:
            return {};
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return std::make_error_code(std::errc::no_such_file_or_directory);
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return std::make_error_code(std::errc::permission_denied);
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::make_error_code(std::errc::device_or_resource_busy);
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW:
            return std::make_error_code(std::errc::filename_too_long);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::make_error_code(std::errc::no_space_on_device);
        case ERROR_DIRECTORY:
            return std::make_error_code(std::errc::not_a_directory);
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return std::make_error_code(std::errc::file_exists);
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return std::make_error_code(std::errc::not_enough_memory);
        case ERROR_CANT_RESOLVE_FILENAME:
            return std::make_error_code(std::errc::too_many_symbolic_link_levels);
        default:
            return std::error_code(static_cast<int>(code), std::system_category());
    }
}

bool Exists(const std::string& path) {
    return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

Handle OpenRegularFile(const std::string& path, bool forWriting, std::uint64_t& size) {
    // A folder does not open this way; a pipe or device does, and is told apart by its type.
    const HANDLE file =
        CreateFileW(Wide(path).c_str(), GENERIC_READ | (forWriting ? GENERIC_WRITE : 0),
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kNoHandle;
    LARGE_INTEGER length{};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        SetLastError(ERROR_SUCCESS);  // a pipe or device: no reason of the system's
        return kNoHandle;
    }
    if (!GetFileSizeEx(file, &length)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        SetLastError(error);
        return kNoHandle;
    }
    size = static_cast<std::uint64_t>(length.QuadPart);
    return FromWin32(file);
}

std::int64_t ReadSome(Handle file, void* buffer, std::size_t count) {
    DWORD got = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    if (!ReadFile(Win32Handle(file), buffer, chunk, &got, nullptr)) return -1;
    return got;
}

bool WriteAll(Handle file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(Win32Handle(file), bytes.data(), chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool FlushToDisk(Handle file) {
    return FlushFileBuffers(Win32Handle(file)) != 0;
}

bool Close(Handle file) {
    return CloseHandle(Win32Handle(file)) != 0;
}

WriteTarget OpenWriteTarget(const std::string& path, bool followLastLink) {
    const std::wstring wide = Wide(path);
    if (wide.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return Refused();
    }
    if (!followLastLink) {
        // A link to a file is replaced by the rename, never followed; what it led to stays.
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
            !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            WriteTarget target;
            target.kind = WriteTarget::Missing;
            target.file = path;
            return target;
        }
    }
    // Opening for writing without creating or truncating changes nothing, and tells a device
    // (NUL, CON) or pipe apart from a file; a folder or read-only file does not open.
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    WriteTarget target;
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return Refused();
        target.kind = WriteTarget::Missing;
        target.file = path;
        return target;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        target.kind = WriteTarget::WriteThrough;
        target.handle = FromWin32(file);
        return target;
    }
    target.kind = WriteTarget::Regular;
    target.file = path;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // A symbolic link stays: the file it leads to is the one replaced.
        if (auto final = FinalPathOf(file)) target.file = std::move(*final);
    }
    CloseHandle(file);
    return target;
}

CreateResult CreateTemporaryFile(const std::string& path, const WriteTarget&, Handle& handle) {
    // Shared with nobody: while it is open no other write can remove it as a leftover.
    const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                       error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED
                   ? CreateResult::Taken
                   : CreateResult::Failed;
    }
    handle = FromWin32(file);
    return CreateResult::Made;
}

bool RenameOver(const std::string& from, const std::string& to, bool durable) {
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0);
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), flags) != 0;
}

void RemoveFile(const std::string& path) {
    DeleteFileW(Wide(path).c_str());
}

void RemoveLeftover(const std::string& path, bool writerGone) {
    const std::wstring wide = Wide(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        return;
    }
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const bool old = Ticks(now) > Ticks(data.ftLastWriteTime) + kLeftoverAge100ns;
    // A live writer holds its file open without delete sharing, so the removal fails for it.
    if (writerGone || old) DeleteFileW(wide.c_str());
}

std::uint64_t CurrentProcessId() {
    return GetCurrentProcessId();
}

bool ProcessMayBeRunning(std::uint64_t processId) {
    if (processId > 0xFFFFFFFFull) return false;
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

std::vector<std::string> NamesBeginningWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    std::wstring pattern = Wide(folder);
    if (pattern.empty()) return names;
    if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += Wide(prefix) + L'*';
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;
    try {
        do {
            if (auto narrow = Narrow(found.cFileName)) names.push_back(std::move(*narrow));
        } while (FindNextFileW(search, &found));
    } catch (...) {
        // Out of memory: the names found so far.
    }
    FindClose(search);
    return names;
}

std::optional<std::vector<FolderEntry>> ListEntries(const std::string& folder) {
    std::wstring pattern = Wide(folder);
    if (pattern.empty()) return std::nullopt;
    if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<FolderEntry> entries;
    try {
        do {
            const std::wstring name(found.cFileName);
            if (name == L"." || name == L"..") continue;
            if (auto narrow = Narrow(name)) {
                entries.push_back({std::move(*narrow),
                                   (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                                   (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
            }
        } while (FindNextFileW(search, &found));
    } catch (...) {
        // Out of memory: the names found so far.
    }
    FindClose(search);
    return entries;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
    SetLastError(ERROR_DIRECTORY);
    return false;
}

bool MakeFolder(const std::string& path) {
    if (CreateDirectoryW(Wide(path).c_str(), nullptr) != 0) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    if (IsFolder(path)) return true;
    SetLastError(ERROR_ALREADY_EXISTS);  // a file of that name is in the way
    return false;
}

bool IdentityOf(const std::string& path, std::uint64_t& device, std::uint64_t& file) {
    // No access asked for: the identity of a file that cannot be read can be told too; folders
    // open with backup semantics.
    const HANDLE opened =
        CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(opened, &information) != 0;
    const DWORD error = GetLastError();
    CloseHandle(opened);
    if (!known) {
        SetLastError(error);
        return false;
    }
    device = information.dwVolumeSerialNumber;
    file =
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return true;
}

std::optional<std::string> LinkTarget(const std::string& path) {
    const std::wstring wide = Wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        SetLastError(ERROR_NOT_A_REPARSE_POINT);
        return std::nullopt;
    }
    // Opened through the link (and any after it): its final path is where the link leads.
    const HANDLE opened =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::string> final = FinalPathOf(opened);
    CloseHandle(opened);
    return final;
}

std::optional<std::string> CurrentFolder() {
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    if (length == 0) return std::nullopt;
    std::wstring folder(length, L'\0');
    const DWORD got = GetCurrentDirectoryW(length, folder.data());
    if (got == 0 || got >= length) return std::nullopt;
    folder.resize(got);
    return Narrow(folder);
}

void UseBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

// What the program writes goes through handles of its own, which never take the place of a
// standard stream as a reused descriptor number would: there is nothing to hold.
void HoldStandardStreams() {}

}  // namespace tintwell::os
