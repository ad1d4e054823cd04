// The desktop program's current document: the one the view shows and the commands work on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/source_document.h"
#include "document/text_encoding.h"

namespace tintwell {

struct DocumentState {
    // Absent until the first successful load. Shared with the copies on the clipboard, which
    // make their formats from it when a program asks; whatever changes its style bytes while it
    // is shared works on a copy of its own (see WritableDocument).
    std::shared_ptr<SourceDocument> document;
    std::string currentFile;  // starting point of Open, base of the HTML name
    std::uint64_t loads = 0;  // documents loaded so far: tells a new one from one shown again
    // The encoding chosen for the current file (Automatic again for each file opened) and the
    // one it gives the document.
    EncodingChoice encodingChoice = EncodingChoice::Automatic;
    TextEncoding encoding = TextEncoding::Windows1252;
};
DocumentState& Documents();

// The current document, for a change of its style bytes: copied first while a copy on the
// clipboard shares it, so that the copy keeps the colours it was made with. Null without one.
SourceDocument* WritableDocument();

// The document's encoding under the chosen one, into DocumentState::encoding.
void ResolveEncoding();

}  // namespace tintwell
