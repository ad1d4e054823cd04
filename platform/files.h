// Files and folders: existence test, whole-file read, atomic write, folder listing, separators.
// Paths are bytes; a backslash is a path separator and becomes '/' on POSIX when a path is used
// (stored values keep it). Relative paths resolve against the working directory. Nothing here
// throws; failure is a false, empty or missing result.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintwell {

// The path as the operating system takes it: backslashes turned into '/' outside Windows.
std::string NativePath(const std::string& path);

// True when something (file, folder, ...) exists at path, whether or not it can be opened.
bool PathExists(const std::string& path);

// True when the file exists, is not a folder and can be opened for reading (the file is closed
// again at once).
bool CanOpenForReading(const std::string& path);

// True when an existing file (not a folder) can be opened for reading and writing; the file is
// left unchanged.
bool CanOpenForWriting(const std::string& path);

// The whole file, or nothing when it cannot be opened or read (a folder cannot be read).
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

// Writes bytes to a temporary file in the target's folder, flushes it to disk and renames it over
// path, so that path holds either its old content or all of the new one. A symbolic link at path
// stays and its target gets the bytes; on POSIX an existing file keeps its mode bits. False on any
// failure, and also when path exists but cannot be opened for writing (a rename would bypass the
// file's own protection); the temporary file is then removed and path is untouched.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Test seam: called by WriteFileAtomically once the temporary file is complete and flushed,
// right before the rename. Returning false makes the write fail at that point, as a failed
// rename would. An empty function removes the hook.
using AtomicWriteHook =
    std::function<bool(const std::string& tempPath, const std::string& targetPath)>;
void SetAtomicWriteHookForTesting(AtomicWriteHook hook);

// Names (not paths) of the entries of folder, folders excluded, whose names match pattern ('*'
// any run of bytes, '?' one byte, else exact; ASCII letters match without regard to case on
// Windows only, as its listing does), in the order the platform's listing returns them, not
// sorted. Empty when the folder cannot be listed.
std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern);

// Switches standard input and output to binary mode, so that bytes pass unchanged (Windows
// translates line ends in text mode; elsewhere there is nothing to do).
void UseBinaryStandardStreams();

// The text after the last slash or backslash (all of path when there is none).
std::string FilePart(std::string_view path);
// Everything up to and including the last slash or backslash (empty when there is none).
std::string FolderPart(std::string_view path);

}  // namespace tintwell
