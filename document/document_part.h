// A range of a document as a document of its own.
#pragma once

#include <cstddef>

#include "core/source_document.h"

namespace tintwell {

// Source bytes start to end of document (clamped to it) with their style bytes, as a document
// of their own.
SourceDocument DocumentPart(const SourceDocument& document, std::size_t start, std::size_t end);

}  // namespace tintwell
