// Where the caret goes: for each caret key, for a double click (the word) and a third click (the
// line), and while a drag goes on word by word. Standard library only; both views dispatch
// their keys and mouse clicks to these.
#pragma once

#include <cstddef>

#include "toolkit/text/view_content.h"
#include "toolkit/text/view_layout.h"

namespace tintwell {

// Words are runs of letters, digits, '_' and bytes from 0xC0; runs of blanks and of other
// characters count as words of their own for a double click; a line break is one by itself.
std::size_t WordStart(const ViewContent& content, std::size_t position);
std::size_t WordEnd(const ViewContent& content, std::size_t position);
// To the start of the next word, over the blanks after this one; a line end is a stop.
std::size_t NextWord(const ViewContent& content, std::size_t position);
std::size_t PreviousWord(const ViewContent& content, std::size_t position);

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
    // lines keep an x to aim at, so that a run of them holds its column over short lines.
    double goalX = -1;
    // Lines the view scrolls by before the caret moves (a page), negative up.
    long long scrollLines = 0;
};

// Where move takes the caret at caret. goalX is the x aimed at so far (-1 for none); pageLines
// the lines that fit the view.
CaretStep WhereKeyMovesCaret(const ViewContent& content, const ViewMetrics& metrics, CaretMove move,
                             std::size_t caret, double goalX, std::size_t pageLines);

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
