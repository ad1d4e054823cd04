// Reading a source file, or a stream of unknown length, into a new document.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "core/source_document.h"

namespace tintwell {

// Why a source gave no document.
enum class SourceReadError {
    None,
    CannotRead,           // missing, not a regular file, unreadable, or too large to hold
    ChangedWhileReading,  // another program changed it while it was read
    NoTemporaryCopy,      // a stream could not be set aside in a temporary file
};

// Reads the whole file into a new document: its bytes and one zero byte, and as many zero style
// bytes. Nothing when the file cannot be opened, is not a regular file, or the arrays cannot be
// allocated; nothing either when the file changes while it is read (it gives fewer or more bytes
// than its size, or its size or time of change differs at the end), since such a text is part old,
// part new, or cut short. error, when given, says which.
std::optional<SourceDocument> ReadSourceDocument(const std::string& path,
                                                 SourceReadError* error = nullptr);

// A stream of unknown length (standard input) read to its end as a document. It is copied to a
// temporary file as it comes and then read like a file, so that it is held in memory once, as a
// file is, and one that never ends fills the temporary folder's disk, not the memory.
std::optional<SourceDocument> ReadSourceStream(std::FILE* stream, SourceReadError* error = nullptr);

// Test seam: called while a source file is read, after each piece, with the bytes read so far, so
// that a test can change the file midway. An empty function removes it.
using SourceReadHook = std::function<void(std::uint64_t bytesRead)>;
void SetSourceReadHookForTesting(SourceReadHook hook);

}  // namespace tintwell
