// The single left-to-right pass that paints a style byte for every source byte.
#pragma once

#include <cstddef>

#include "core/source_document.h"

namespace tintwell {

// Paints document.styleBytes from document.sourceBytes (which end in a zero byte; both arrays
// the same size). Bytes that no rule paints keep their value. LoadKeywordTables must have run.
// An empty document (no bytes at all) is left alone.
void ClassifySource(SourceDocument& document, bool asmEnabled);

// Whether a text may be split at `at` into lines that are classified apart: at 0, or at the
// start of a line from whose first byte the pass goes on as from the text's start. False for a
// document that is not loaded (no zero byte at its end, or arrays of different sizes).
bool IsLineBorder(const SourceDocument& document, std::size_t at);

// Paints the style bytes [begin, end) as ClassifySource paints them, and no other: begin and
// end are line borders (end may also be the document's size). Calls for ranges that do not
// overlap may run at the same time on other threads. False, painting nothing, when begin or end
// is no line border, begin >= end, or the document is not loaded.
bool ClassifyLines(SourceDocument& document, bool asmEnabled, std::size_t begin, std::size_t end);

}  // namespace tintwell
