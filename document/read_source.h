// The one loaded source document, reading a file into it, and the trailing-option scan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/source_document.h"

namespace tintwell {

struct DocumentState {
    std::optional<SourceDocument> document;  // absent until the first successful load
    std::string currentFile;                 // starting point of Open, base of the HTML name
    std::uint64_t loads = 0;  // documents loaded so far: tells a new one from one shown again
};
DocumentState& Documents();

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

// ClassifySource on up to `threads` threads: a large text is painted in pieces of whole lines
// side by side, to the same style bytes.
void ClassifyDocument(SourceDocument& document, bool asmEnabled, unsigned threads);

// Whether the run of comment lines at the end of the text holds "; enableasm".
bool ScanTrailingOptions(const std::uint8_t* sourceBytes, std::size_t length);

// The name proposed for an output of currentFile: its extension (after the last "." of the file
// part; none without one) replaced by extension, the "." kept: "demo.zt" gives "demo.pdf".
std::string ProposeOutputName(const std::string& currentFile, std::string_view extension);

// Source bytes start to end of document (clamped to it) with their style bytes, as a document
// of their own.
SourceDocument DocumentPart(const SourceDocument& document, std::size_t start, std::size_t end);

}  // namespace tintwell
