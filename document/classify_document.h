// Classifying a document on several threads.
#pragma once

#include "core/source_document.h"

namespace tintwell {

// ClassifySource on up to `threads` threads: a large text is painted in pieces of whole lines
// side by side, to the same style bytes.
void ClassifyDocument(SourceDocument& document, bool asmEnabled, unsigned threads);

}  // namespace tintwell
