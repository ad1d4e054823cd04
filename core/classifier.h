// The single left-to-right pass that paints a style byte for every source byte.
#pragma once

#include "core/source_document.h"

namespace tintwell {

// Paints document.styleBytes from document.sourceBytes (which end in a zero byte; both arrays
// the same size). Bytes that no rule paints keep their value. LoadKeywordTables must have run.
// An empty document (no bytes at all) is left alone.
void ClassifySource(SourceDocument& document, bool asmEnabled);

}  // namespace tintwell
