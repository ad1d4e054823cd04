// Tests of the caret's moves and the layout both views share: each key from marked places of a
// small text, the column aimed at over short lines, clicks, tabs and printed rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/text/view_text_fixtures.h"
#include "toolkit/text/caret_moves.h"
#include "toolkit/text/text_search.h"
#include "toolkit/text/view_layout.h"
#include "toolkit/text/view_zoom.h"

namespace tintwell {
namespace {

using testing::ContentOf;
using testing::TenWide;

// Checks the caret, row, zoom and search arithmetic behind the views by calling it directly on
// small texts, with no window. ContentOf turns a string into content and TenWide gives metrics in
// which a plain character is 10 wide, so most expected places can be counted by hand: column 6
// lies at x 60. Positions are offsets into the whole text with each line break counting as one,
// and the end of a span or row is the position after its last character. Caret moves also need a
// ViewRows that was Reset with the same content and metrics.
TEST(CaretMoves, EachKeyFromAPlace) {
    // Positions:       0         1          2
    //                  0123456789 0123 456789012
    const std::string text = "alpha  be_ta\nab\nlonger line!";
    const ViewContent content = ContentOf(text);
    const ViewMetrics metrics = TenWide();
    ViewRows rows;
    // With width 0 the places expected below treat each line of the text as one row.
    rows.Reset(content, metrics, 0);
    struct Case {
        CaretMove move;
        std::size_t from;
        std::size_t to;
    };
    const Case cases[] = {
        {CaretMove::NextChar, 0, 1},
        {CaretMove::NextChar, text.size(), text.size()},
        {CaretMove::PreviousChar, 0, 0},
        {CaretMove::NextWord, 0, 7},        // over the word and the blanks after it
        {CaretMove::NextWord, 7, 12},       // '_' is part of a word
        {CaretMove::NextWord, 12, 13},      // a line end is a stop
        {CaretMove::PreviousWord, 13, 12},  // back over the line break
        {CaretMove::PreviousWord, 12, 7},
        {CaretMove::PreviousWord, 7, 0},
        {CaretMove::PreviousWord, 9, 7},  // from within a word to its start
        {CaretMove::NextLine, 3, 15},     // column 3 on a line of two: its end
        {CaretMove::NextLine, 20, text.size()},
        {CaretMove::PreviousLine, 14, 1},
        {CaretMove::PreviousLine, 2, 0},
        {CaretMove::LineStart, 10, 0},
        {CaretMove::LineEnd, 2, 12},
        {CaretMove::DocumentStart, 20, 0},
        {CaretMove::DocumentEnd, 0, text.size()},
        {CaretMove::NextPage, 1, 17},  // two lines a page
        {CaretMove::PreviousPage, 20, 4},
    };
    for (const Case& c : cases) {
        // The -1 says that no column is remembered from an earlier move, so the aim comes from the
        // starting place; the last argument is the number of lines in a page.
        const CaretStep step =
            WhereKeyMovesCaret(content, metrics, rows, c.move, c.from, false, -1, 2);
        EXPECT_EQ(step.position, c.to) << "move " << static_cast<int>(c.move) << " from " << c.from;
        // A move to another line returns the x it aimed at, and other moves return a negative
        // goalX. The places 20 and 2 are left out because they lie on the last and the first line,
        // where the caret runs to the end or start of the text instead. A new case on either of
        // those lines needs the same exception.
        const bool betweenLines = (c.move == CaretMove::NextLine && c.from != 20) ||
                                  (c.move == CaretMove::PreviousLine && c.from != 2) ||
                                  c.move == CaretMove::NextPage ||
                                  c.move == CaretMove::PreviousPage;
        EXPECT_EQ(step.goalX >= 0, betweenLines) << "move " << static_cast<int>(c.move);
    }
    // A page move also asks the view to scroll by a page, with a negative count for upwards.
    EXPECT_EQ(WhereKeyMovesCaret(content, metrics, rows, CaretMove::NextPage, 1, false, -1, 2)
                  .scrollLines,
              2);
    EXPECT_EQ(WhereKeyMovesCaret(content, metrics, rows, CaretMove::PreviousPage, 20, false, -1, 2)
                  .scrollLines,
              -2);
}

TEST(CaretMoves, TheColumnAimedAtHoldsOverAShortLine) {
    const ViewContent content = ContentOf("abcdefgh\nab\nabcdefgh");
    const ViewMetrics metrics = TenWide();
    ViewRows rows;
    rows.Reset(content, metrics, 0);
    CaretStep step =
        WhereKeyMovesCaret(content, metrics, rows, CaretMove::NextLine, 6, false, -1, 10);
    // Column 6 does not exist on "ab", so the caret stops at its end, 11, while goalX keeps 60.
    EXPECT_EQ(step.position, 11u);
    EXPECT_EQ(step.goalX, 60);
    // Handing goalX back is what keeps the column: the third line starts at 12, and 12 + 6 is 18.
    // With -1 the aim would come from column 2 of the short line.
    step = WhereKeyMovesCaret(content, metrics, rows, CaretMove::NextLine, step.position, false,
                              step.goalX, 10);
    EXPECT_EQ(step.position, 18u) << "back at column 6";
}

TEST(CaretMoves, ClicksSelectWordLineAndDragByWords) {
    const ViewContent content = ContentOf("one two, three\nnext");
    EXPECT_EQ(WordAt(content, 5).start, 4u);
    EXPECT_EQ(WordAt(content, 5).end, 7u);
    EXPECT_EQ(WordAt(content, 7).end, 8u) << "punctuation is a word of its own";
    EXPECT_EQ(LineAt(content, 2).end, 15u) << "the line with its break";
    EXPECT_EQ(LineAt(content, 17).end, content.Size());
    // The double-clicked word, 4 to 7, stays selected whichever way the drag goes; only the end
    // that serves as anchor changes.
    const TextSpan two = WordAt(content, 5);
    DragSelection drag = DragByWords(content, two, 11);
    EXPECT_EQ(drag.anchor, 4u);
    // Position 11 lies within "three", 9 to 14, so the caret takes that word's far end.
    EXPECT_EQ(drag.caret, 14u);
    drag = DragByWords(content, two, 1);
    EXPECT_EQ(drag.anchor, 7u) << "dragging back anchors at the word's end";
    EXPECT_EQ(drag.caret, 0u);
}

TEST(ViewLayout, TabsHitTestsAndPrintedRows) {
    const ViewContent content = ContentOf("ab\tc\n" + std::string(25, 'w'));
    const ViewMetrics metrics = TenWide();
    // "ab" ends at 20 and the tab runs on to the stop at 80, so it is 60 wide and its middle is at
    // 50. A click at 44 falls before it and one at 56 after it.
    EXPECT_EQ(XOf(content, metrics, 3), 80);
    EXPECT_EQ(XOf(content, metrics, 4), 90);
    EXPECT_EQ(PositionAtX(content, metrics, 0, 44), 2u) << "left of the tab's middle";
    EXPECT_EQ(PositionAtX(content, metrics, 0, 56), 3u);
    // A click far to the right stays on its line, before the break.
    EXPECT_EQ(PositionAtX(content, metrics, 0, 500), 4u);
    EXPECT_EQ(LineWidth(content, metrics, 1), 250);
    std::vector<ViewRow> rows;
    // The callback gets each row in turn and returns true to go on. The 25 letters from position 5
    // split into rows of 10, 10 and 5.
    ForEachRow(content, metrics, 100, [&](const ViewRow& row) {
        rows.push_back(row);
        return true;
    });
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].start, 5u);
    EXPECT_EQ(rows[1].end, 15u);
    EXPECT_EQ(rows[3].end, content.Size());
    // startX is measured from the start of the line, not of the row: two full rows of 100 come
    // before this one.
    EXPECT_EQ(rows[3].startX, 200);
}

// Rows of ten 10-wide characters end after their last space or tab, as an editor wraps words;
// a word wider than a row is cut at the row's width.
TEST(ViewLayout, RowsEndAfterTheirLastSpace) {
    struct Case {
        std::string line;
        std::vector<std::string> rows;
    };
    // The blank stays with the row it ends, so "Procedure " fills ten places exactly. In the last
    // case the blank is the eleventh character and no earlier one offers a break, so it opens the
    // next row.
    const std::vector<Case> cases = {
        {"Procedure Greeting", {"Procedure ", "Greeting"}},
        {"a bbbbbbbbbbbbbbbbb c", {"a ", "bbbbbbbbbb", "bbbbbbb c"}},
        {"If a=1 : b=2 : c=3", {"If a=1 : ", "b=2 : c=3"}},
        {"x\tyyyyyyyyy", {"x\t", "yyyyyyyyy"}},
        {"exactly10!", {"exactly10!"}},
        {"0123456789 next", {"0123456789", " next"}},
    };
    const ViewMetrics metrics = TenWide();
    for (const Case& c : cases) {
        const ViewContent content = ContentOf(c.line);
        std::vector<std::string> rows;
        double x = 0;
        ForEachRow(content, metrics, 100, [&](const ViewRow& row) {
            // Each row starts at the x where the one before ended, so the rows cover the line
            // without gap or overlap.
            EXPECT_EQ(row.startX, x) << c.line;
            x = row.endX;
            rows.push_back(c.line.substr(row.start, row.end - row.start));
            return true;
        });
        EXPECT_EQ(rows, c.rows) << c.line;
    }
}

TEST(ViewLayout, ZoomStepsAndWheelNotches) {
    EXPECT_EQ(ZoomPercentOf(kNormalZoom), 100);
    EXPECT_EQ(ZoomPercentOf(ZoomStepAfter(kNormalZoom, 2)), 125);
    // Steps beyond either end stop at the first or last one instead of wrapping round the unsigned
    // value.
    EXPECT_EQ(ZoomStepAfter(0, -3), 0u);
    EXPECT_EQ(ZoomStepAfter(0, 100), kZoomSteps - 1);
    WheelZoom wheel;
    // A notch of the wheel is 120. Half a notch gives no step but is kept, and the second half
    // completes it.
    EXPECT_EQ(wheel.Steps(-60), 0);
    EXPECT_EQ(wheel.Steps(-60), -1);
    EXPECT_EQ(wheel.Steps(360), 3);
}

TEST(MatchCounter, SlicesCountLikeOnePass) {
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += i % 3 == 0 ? "Needle " : "hay ";
    const TextSearch search("needle", &Windows1252CaseFolding());
    MatchCounter whole;
    whole.Start(search, text.size(), 700);
    // Slice returns true once the whole text has been counted.
    EXPECT_TRUE(whole.Slice(text.data(), text.size()));
    // Every third of the 1000 words from number 0 is "Needle", the last being number 999, which
    // makes 334; the search has to ignore case to find them.
    EXPECT_EQ(whole.Total(), 334u);
    // Slices of 1 and 5 are shorter than the word sought, so matches that cross a border between
    // slices have to count, and count once.
    for (std::size_t slice : {std::size_t{1}, std::size_t{5}, std::size_t{333}}) {
        MatchCounter counter;
        counter.Start(search, text.size(), 700);
        int slices = 0;
        // Each call passes the same start of the text; the counter itself remembers how far it has
        // come.
        while (!counter.Slice(text.data(), slice))
            ++slices;
        EXPECT_GT(slices, 0);
        EXPECT_EQ(counter.Total(), whole.Total()) << slice;
        EXPECT_EQ(counter.Before(), whole.Before()) << slice;
    }
    // The search starts inside the last "Needle", finds no further match and wraps round to the
    // one at 0.
    EXPECT_EQ(search.FindWrapping(text.data(), text.size(), text.size() - 3, true), 0u);
    EXPECT_EQ(MatchStatus(2, 334), "2 / 334");
    EXPECT_EQ(MatchStatus(0, 334), "334");
}

}  // namespace
}  // namespace tintwell
