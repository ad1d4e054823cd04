// The one loaded source document, reading a file into it, and the trailing-option scan.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Reads the whole file into a new document: its bytes and one zero byte, and as many zero style
// bytes. Bytes a short read misses stay zero. Nothing when the file cannot be opened, is not a
// regular file, or the arrays cannot be allocated.
std::optional<SourceDocument> ReadSourceDocument(const std::string& path);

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
