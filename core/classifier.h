// The single left-to-right pass that paints a style byte for every source byte.
//
// The rules, by the names the code uses for them. At each position outside a comment or an
// assembler line: unless a quote is open, the main step
//   M1 shifts `flagged` into `previousFlagged`;  M2 punctuation (";" opens a comment, operators
//   and separators are painted, "!" in column 0 opens an assembler line, ":" and "#" are marked);
//   M3 pointer marks "@", "?" and "*";  M4 the label candidate in column 0;  M5 numbers;
//   M6 words (a word is judged by the first byte after it that is not a blank);
// then Q, quotes ('"' strings and "'" constants, no escapes). When a word ends:
//   W1 a pending number sign paints a constant;  W2 a pending pointer mark paints a pointer;
//   W3 lower-case the word;  W4 mnemonic (assembler option on);  W5 keyword, bold;
//   W6 the line head is no longer pending;  W7 by the follower: "(" a call, "\" a structure,
//   "." a pending qualifier;  W8 by the byte before it: after "." a field (and the qualifier),
//   after "\" a structure.
// At an LF or zero byte, the line end: L1 comment, L2 assembler line, L3 an open quote as a
// string, L4 reset of the line's state. The last paint of a position wins.
#pragma once

#include "core/source_document.h"

namespace tintwell {

// Paints document.styleBytes from document.sourceBytes (which end in a zero byte; both arrays
// the same size). Bytes that no rule paints keep their value. LoadKeywordTables must have run.
// An empty document (no bytes at all) is left alone.
void ClassifySource(SourceDocument& document, bool asmEnabled);

}  // namespace tintwell
