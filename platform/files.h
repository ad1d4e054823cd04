// Files and folders: existence test, whole-file read, atomic write, folder listing, separators,
// file identities, the reason of a failure, the standard descriptors.
// Paths are bytes and the platform's own names: on POSIX a backslash is a byte of a name, on
// Windows a separator like '/'. On Windows the bytes are text in the active code page, and every
// call takes the path as the wide string the system's own narrow calls would make of it; names
// listed come back in that code page. Relative paths resolve against the working directory.
// Nothing here throws; failure is a false, empty or missing result, and LastFileError says why.
// Nothing here blocks on a FIFO or device.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tintwell {

// A path as settings and language files and the program's own defaults write it
// ("..\Zanthic.prefs"), where a backslash separates folders, in the form the file functions take:
// backslashes turned into '/' outside Windows. The stored value itself keeps its backslashes.
std::string StoredPathForOpening(const std::string& storedPath);

// The path as a person reads it on this platform: '/' shown as '\' on Windows.
std::string WithNativeSeparators(const std::string& path);

// Why the last file function called on this thread failed, in the system's terms (no such file,
// permission denied, file name too long, no space left, ...); empty when that function succeeded
// or failed for a reason of its own (a FIFO where a file was expected, a loop of links). Every
// function below sets it, except FilePart, FolderPart and JoinPath.
std::error_code LastFileError();

// True when something (file, folder, ...) exists at path, whether or not it can be opened.
bool PathExists(const std::string& path);

// True when path is a regular file (links followed) that can be opened for reading; the file is
// closed again at once. A folder, FIFO or device counts as missing.
bool CanOpenForReading(const std::string& path);

// True when path is a regular file (links followed) that can be opened for reading and writing;
// the file is left unchanged. A folder, FIFO or device counts as missing.
bool CanOpenForWriting(const std::string& path);

// The whole file, or nothing when it cannot be opened or read, is not a regular file (a folder,
// FIFO or device counts as missing: reading one could block or never end), or holds more than
// maxBytes. The type is checked on the opened file, so a name swapped meanwhile changes nothing.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(
    const std::string& path, std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

// Whether a completed write is also flushed to the disk before the rename: the settings file is;
// exported outputs, which the user can write again, need not pay for it.
enum class Durability { FlushToDisk, LeaveToSystem };

// What a write does with a symbolic link (or, on Windows, another reparse point) at its path:
// Follow writes the file the link leads to, and the link stays; Replace puts the new file in the
// link's place, and the file it led to stays untouched.
enum class LinkAtPath { Follow, Replace };

// A file written in pieces to a temporary file in the target's folder and renamed over the target
// by Commit, so that the target holds either its old content or all of the new one. A symbolic
// link at path is treated as links says: by default it stays and the file it leads to gets the
// bytes (a link to a file not yet there creates that file). On POSIX an existing file keeps its
// mode bits. Open fails when path is a folder or a file that cannot be opened for writing (a
// rename would bypass the file's own protection). A writer destroyed without a successful Commit
// removes its temporary file and leaves the target untouched.
//
// What exists and is not a regular file is never replaced: a device, FIFO or pipe (links
// followed) is opened for writing, without truncating, and gets the bytes directly, so a failed
// write there cannot be undone (/dev/full fails at Write). A FIFO that no process reads fails
// Open after a wait of two seconds for a reader. On POSIX the standard streams' names
// (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N) write to the open descriptor itself,
// whatever it is, at its own position (a shell's ">>" appends).
//
// Open also removes what earlier writes of the same target left when they were cut off: the
// temporary files named ".<name>.tmp<process id>-<n>" beside it, when no live writer holds them
// (a lock on POSIX, an open handle on Windows) and either their process is gone or they have not
// changed for ten minutes (their process id has been taken by another process since).
class AtomicFileWriter {
  public:
    AtomicFileWriter();
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool Open(const std::string& path, Durability durability = Durability::FlushToDisk,
              LinkAtPath links = LinkAtPath::Follow);
    // False once any write has failed; later writes are ignored.
    bool Write(std::string_view bytes);
    // Completes the file and puts it in place; false on any failure of this or an earlier step.
    bool Commit();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Open, Write and Commit of an AtomicFileWriter in one call.
bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                         Durability durability = Durability::FlushToDisk,
                         LinkAtPath links = LinkAtPath::Follow);

// Test seam: called by every atomic write once the temporary file is complete, right before the
// rename (never for a target written through). Returning false makes the write fail at that
// point, as a failed rename would. An empty function removes the hook.
using AtomicWriteHook =
    std::function<bool(const std::string& tempPath, const std::string& targetPath)>;
void SetAtomicWriteHookForTesting(AtomicWriteHook hook);

// Names (not paths) of the entries of folder, folders excluded, whose names match pattern ('*'
// any run of bytes, '?' one byte, else exact; ASCII letters match without regard to case on
// Windows only, as its listing does), in the order the platform's listing returns them, not
// sorted. Empty when the folder cannot be listed.
std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern);

// What a walk through a tree needs of one folder: the names of its entries that are not folders
// (links followed) and match one of the patterns (as ListFolder matches), and of the folders in
// it that are folders themselves, not symbolic links to one (nor junctions on Windows), so that a
// walk cannot loop or leave the tree. Each in the listing's order; nothing when the folder cannot
// be listed.
struct FolderContents {
    std::vector<std::string> files;
    std::vector<std::string> folders;
};
std::optional<FolderContents> ListFolderContents(const std::string& folder,
                                                 const std::vector<std::string>& patterns);

// True when path is a folder (links followed).
bool IsFolder(const std::string& path);

// What tells one file from every other while it exists, whatever its names (links followed, hard
// links alike): the device and inode on POSIX, the volume and file index on Windows.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOfFile(const std::string& path);

// The symbolic link at path (not followed): what it holds, when path is one (a reparse point
// that is a symbolic link or junction on Windows, its target as the system gives it).
std::optional<std::string> LinkTarget(const std::string& path);

// Makes the folder path and those above it that are missing; true when it is a folder afterwards
// (also when another process or thread made it meanwhile).
bool MakeFolders(const std::string& path);

// folder and name with one separator between them (none added after a separator): '/' on POSIX,
// '\\' on Windows. An empty folder gives name.
std::string JoinPath(std::string_view folder, std::string_view name);

// Switches standard input and output to binary mode, so that bytes pass unchanged (Windows
// translates line ends in text mode; elsewhere there is nothing to do).
void UseBinaryStandardStreams();

// Called first at start: on POSIX each of the descriptors 0, 1 and 2 that is closed is opened on
// /dev/null, so that no file the program opens later takes its number and gets what is meant for
// the stream. Standard input is opened for writing only and the outputs for reading only, so that
// using one still fails as the closed descriptor would have. On Windows what the program writes
// goes through handles that never take a standard stream's place: nothing to do.
void HoldStandardStreams();

// The text after the last separator (all of path when there is none): '/' on POSIX, '/' or '\'
// on Windows.
std::string FilePart(std::string_view path);
// Everything up to and including the last separator (empty when there is none).
std::string FolderPart(std::string_view path);

}  // namespace tintwell
