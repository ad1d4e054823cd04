// The operating system's side of the file functions, one implementation per platform
// (files_posix.cpp, files_windows.cpp); files.cpp builds the public functions on it. Paths are
// the platform's own names in the program's bytes: on Windows, text in the active code page,
// which the Windows side turns into wide strings for every call. Nothing here throws. A call that
// fails leaves its reason for LastError (errno, or the thread's last Windows error), also where
// the reason is its own (a folder where a file was wanted, a loop of links).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tintwell::os {

// The separator the platform puts between names, and those it takes.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
inline constexpr std::string_view kSeparators = "/\\";
#else
inline constexpr char kSeparator = '/';
inline constexpr std::string_view kSeparators = "/";
#endif

inline bool IsSeparator(char c) {
    return kSeparators.find(c) != std::string_view::npos;
}

// The reason the last failed call of this thread gave, as a portable error where there is one
// (no such file, permission denied, name too long, no space left, ...); empty for none.
std::error_code LastError();

// An open file: a descriptor on POSIX, a HANDLE on Windows.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// True when something exists at path; a symbolic link counts, whatever it points to.
bool Exists(const std::string& path);

// Opens path only when it is a regular file (after following links), without ever blocking on a
// FIFO or device; kNoHandle otherwise. size gets the file's size at opening.
Handle OpenRegularFile(const std::string& path, bool forWriting, std::uint64_t& size);
// Up to count bytes; 0 at the end of the file, -1 on an error.
std::int64_t ReadSome(Handle file, void* buffer, std::size_t count);
bool WriteAll(Handle file, std::string_view bytes);
bool FlushToDisk(Handle file);
bool Close(Handle file);

// What a write to path finds there.
struct WriteTarget {
    enum Kind {
        Missing,       // nothing yet: the new file is created at file
        Regular,       // a regular file that may be replaced, at file
        WriteThrough,  // a device, FIFO or open stream: written directly through handle
        Refused,       // a folder, a protected file, a FIFO nobody reads, ...
    } kind = Refused;
    std::string file;  // the file itself, symbolic links followed (Missing and Regular)
    Handle handle = kNoHandle;
    std::uint32_t mode = 0;  // permission bits of the file to replace (POSIX)
};
// followLastLink false: a symbolic link at path itself is not followed but taken as the place
// to put the new file in (Missing, at path), as a rename replaces the link and not its target.
WriteTarget OpenWriteTarget(const std::string& path, bool followLastLink);

// Creates path as a new file, held by the writer until closed so that no other write takes it for
// a leftover. Taken: the name exists (or was lost at once); try another one.
enum class CreateResult { Made, Taken, Failed };
CreateResult CreateTemporaryFile(const std::string& path, const WriteTarget& target,
                                 Handle& handle);
// Renames from over to; durable also makes the rename itself reach the disk.
bool RenameOver(const std::string& from, const std::string& to, bool durable);
void RemoveFile(const std::string& path);

// Removes an earlier write's temporary file unless a live writer holds it. writerGone: the process
// named in the file's name is no longer running; otherwise the file goes only when it has not
// changed for a long time (its process id has been taken by another process since).
void RemoveLeftover(const std::string& path, bool writerGone);

// This process's id, and whether the process with an id may still be running (true when it
// cannot be told).
std::uint64_t CurrentProcessId();
bool ProcessMayBeRunning(std::uint64_t processId);

// The names in folder that begin with prefix (folders among them, possibly). Cheap to ask again
// for the same folder: on POSIX its names are read once and again only when another process has
// changed the folder since this one last did.
std::vector<std::string> NamesBeginningWith(const std::string& folder, const std::string& prefix);

struct FolderEntry {
    std::string name;
    bool folder;  // a folder, or a link to one
    bool link;    // a symbolic link (on Windows any reparse point, junctions too)
};
// The entries of folder without "." and "..", in the listing's order; nothing when it cannot be
// listed. On Windows a name the code page cannot represent is left out: it could not be opened
// through the program's narrow paths.
std::optional<std::vector<FolderEntry>> ListEntries(const std::string& folder);

// True when path is a folder (links followed).
bool IsFolder(const std::string& path);
// Creates the one folder path; true when it was made or is a folder already.
bool MakeFolder(const std::string& path);

// The device and file number of what path leads to (links followed).
bool IdentityOf(const std::string& path, std::uint64_t& device, std::uint64_t& file);
// Where the symbolic link at path leads: on POSIX what the link holds (relative to its folder
// unless absolute), on Windows the final path of what it leads to. Nothing when path is no link.
std::optional<std::string> LinkTarget(const std::string& path);
// The working directory, absolute.
std::optional<std::string> CurrentFolder();

void UseBinaryStandardStreams();
void HoldStandardStreams();

}  // namespace tintwell::os
