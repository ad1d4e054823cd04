// The desktop program's current document: the one the view shows and the commands work on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/source_document.h"

namespace tintwell {

struct DocumentState {
    std::optional<SourceDocument> document;  // absent until the first successful load
    std::string currentFile;                 // starting point of Open, base of the HTML name
    std::uint64_t loads = 0;  // documents loaded so far: tells a new one from one shown again
};
DocumentState& Documents();

}  // namespace tintwell
