// The one loaded source document, loading a file into it, and the Open command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/source_document.h"

namespace tintwell {

struct DocumentState {
    std::optional<SourceDocument> document;  // absent until the first successful load
    std::string currentFile;                 // starting point of Open, base of the HTML name
};
DocumentState& Documents();

// Reads the whole file into a new document (length + 1 zero-filled bytes each). Nothing when
// the file cannot be opened or the arrays cannot be allocated.
std::optional<SourceDocument> ReadSourceDocument(const std::string& path);

// Whether the run of comment lines at the end of the text holds "; enableasm".
bool ScanTrailingOptions(const std::uint8_t* sourceBytes, std::size_t length);

// Loads path into the document (replacing it only on success), sets the assembler check mark
// and the title, refreshes the view and reports the outcome in a message box. Does not touch
// currentFile.
bool LoadSourceFile(const std::string& path);

// Menu item 1: the open-file dialog, then LoadSourceFile; currentFile is restored on failure.
void OpenSourceCommand();

}  // namespace tintwell
