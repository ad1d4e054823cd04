// Where the caret goes: for each caret key, for a double click (the word) and a third click (the
// line), and while a drag goes on word by word. Standard library only; both views dispatch
// their keys and mouse clicks to these.
#pragma once

#include <cstddef>

#include "toolkit/text/view_content.h"
#include "toolkit/text/view_layout.h"
#include "toolkit/text/view_rows.h"

namespace tintwell {

// Words are runs of letters, digits and '_' (bytes from 0xC0 in Windows-1252, characters as
// utf8_text.h tells their kind in UTF-8); runs of blanks and of other characters count as words
// of their own for a double click; a line break is one by itself.
std::size_t WordStart(const ViewContent& content, std::size_t position);
std::size_t WordEnd(const ViewContent& content, std::size_t position);
// To the start of the next word, over the blanks after this one; a line end is a stop.
std::size_t NextWord(const ViewContent& content, std::size_t position);
std::size_t PreviousWord(const ViewContent& content, std::size_t position);

// The moves between lines go by rows: the rows of lines wrapped at the view's width, or a row per
// line.
enum class CaretMove {
    NextChar,
    PreviousChar,
    NextWord,
    PreviousWord,
    NextLine,
    PreviousLine,
    NextPage,
    PreviousPage,
    LineStart,
    LineEnd,
    DocumentStart,
    DocumentEnd,
};

struct CaretStep {
    std::size_t position = 0;
    // Where moves up and down aim from now on; -1 for the caret's own x. Only moves between
    // rows keep an x to aim at, so that a run of them holds its column over short rows.
    double goalX = -1;
    // Rows the view scrolls by before the caret moves (a page), negative up.
    long long scrollLines = 0;
    // The caret stands at the end of a wrapped row, not at the start of the row after it.
    bool atRowEnd = false;
};

// Where move takes the caret at caret (atRowEnd as CaretStep has it). goalX is the x within its
// row aimed at so far (-1 for none); pageLines the rows that fit the view.
CaretStep WhereKeyMovesCaret(const ViewContent& content, const ViewMetrics& metrics, ViewRows& rows,
                             CaretMove move, std::size_t caret, bool atRowEnd, double goalX,
                             std::size_t pageLines);

struct TextSpan {
    std::size_t start = 0;
    std::size_t end = 0;
};
// What a double click at position selects: its word.
TextSpan WordAt(const ViewContent& content, std::size_t position);
// What a third click at position selects: its line with its line break.
TextSpan LineAt(const ViewContent& content, std::size_t position);
// A drag that began with a double click on word goes word by word: the anchor and the caret
// when the mouse is at position.
struct DragSelection {
    std::size_t anchor;
    std::size_t caret;
};
DragSelection DragByWords(const ViewContent& content, TextSpan word, std::size_t position);

}  // namespace tintwell
