// Tests of a UTF-8 view text: characters and the bytes that stand alone, the reader's code page
// and \uN, caret steps, words, finding without regard to case, and the wrapped rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/text/view_text_fixtures.h"
#include "toolkit/text/caret_moves.h"
#include "toolkit/text/rtf_reader.h"
#include "toolkit/text/text_search.h"
#include "toolkit/text/utf8_text.h"
#include "toolkit/text/view_layout.h"
#include "toolkit/text/view_rows.h"

namespace tintwell {
namespace {

// Checks how a text kept as UTF-8 bytes is split into characters, and how reading RTF, moving the
// caret, searching and wrapping rows build on that. Positions are byte offsets throughout, and the
// position functions must land on a character's edge, never inside a sequence. The layout tests
// pair a content with metrics of round widths, so each x can be worked out by hand. ViewRows is
// Reset with both and a row width before it is asked anything, and is told when the content has
// grown.
ViewContent Utf8Content(const std::string& text) {
    return testing::ContentOf(text, true);
}
using testing::TenWide;

// "Café" with e-acute, a CJK character, a byte that stands alone, a cut sequence, an overlong
// form and a surrogate's bytes.
const std::string kMixed = "Caf\xC3\xA9 \xE6\xBC\xA2 \xE9 \xE2\x82 \xC0\xAF \xED\xA0\x80!";

// In the 22 bytes of kMixed, e-acute starts at 3, the CJK character at 6, the lone 0xE9 is at 10
// and the cut sequence at 12. The two whole sequences save three bytes, which leaves 19
// characters.
TEST(Utf8Text, WellFormedSequencesAreCharactersAndOtherBytesStandAlone) {
    EXPECT_EQ(ShownText(kMixed, true),
              u"Caf\u00E9 \u6F22 \u00E9 \u00E2\u201A \u00C0\u00AF \u00ED\u00A0\u20AC!");
    EXPECT_EQ(ShownText(kMixed, false).size(), kMixed.size()) << "Windows-1252: a byte each";
    EXPECT_EQ(ShownUtf8("\xE9\xC3\xA9", true), "\xC3\xA9\xC3\xA9") << "the lone byte as its "
                                                                      "character";
    std::string bytes;
    EXPECT_TRUE(Utf8OfUnits(u"\u00E9\U0001F600", bytes));
    EXPECT_EQ(bytes, "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_FALSE(Utf8OfUnits(std::u16string(1, char16_t(0xD800)), bytes));

    // Stepping forward and back meets the same edges, and counts characters.
    const ViewContent content = Utf8Content(kMixed);
    std::vector<std::size_t> forward;
    for (std::size_t at = 0; at < content.Size(); at = NextCharacter(content, at))
        forward.push_back(at);
    std::vector<std::size_t> backward;
    for (std::size_t at = content.Size(); at > 0;) {
        at = PreviousCharacter(content, at);
        // Inserting at the front puts the backward steps in ascending order, so the two lists can
        // be compared directly.
        backward.insert(backward.begin(), at);
    }
    EXPECT_EQ(forward, backward);
    // The UTF-16 length can serve as the character count only because no character in kMixed needs
    // a surrogate pair.
    EXPECT_EQ(forward.size(), ShownText(kMixed, true).size());
    EXPECT_EQ(CountCharacters(content, 0, content.Size()), forward.size());
    EXPECT_EQ(CharacterEdge(content, 4), 3u) << "within e-acute";
    EXPECT_EQ(CharacterEdge(content, 7), 6u) << "within the CJK character";
    // Byte 13 is 0x82 after 0xE2, but a space follows instead of the third byte, so both stand
    // alone and 13 is an edge of its own.
    EXPECT_EQ(CharacterEdge(content, 13), 13u) << "a continuation byte of a cut sequence";

    // x: ASCII 10, the characters beyond it 20, a lone byte as its Windows-1252 character.
    const ViewMetrics metrics = TenWide();
    EXPECT_EQ(XOf(content, metrics, 5), 3 * 10 + 20);
    EXPECT_EQ(XOf(content, metrics, 9), 3 * 10 + 20 + 10 + 20);
    // E-acute spans x 30 to 50 with its middle at 40, so 39 gives its start, 3, and 45 the
    // position after it, 5.
    EXPECT_EQ(PositionAtX(content, metrics, 0, 39), 3u) << "before the middle of e-acute";
    EXPECT_EQ(PositionAtX(content, metrics, 0, 45), 5u);
}

TEST(Utf8Text, ReaderTakesCodePage65001AndUnicodeEscapes) {
    struct Case {
        std::string rtf;
        std::string text;
        bool utf8;
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi\\ansicpg65001 Caf\xC3\xA9 \\'e9}", "Caf\xC3\xA9 \xE9", true},
        {"{\\rtf1\\ansicpg65001 \\u233?\\u-30654?\\u-10179?\\u-8704?}",
         "\xC3\xA9\xE8\xA1\x82\xF0\x9F\x98\x80", true},
        {"{\\rtf1\\ansicpg65001 \\lquote\\~\\u55357?x}", "\xE2\x80\x98\xC2\xA0\xEF\xBF\xBDx", true},
        {"{\\rtf1\\ansicpg1252 \\u233?\\u8364?\\u27721?\\lquote}", "\xE9\x80?\x91", false},
    };
    for (const Case& c : cases) {
        RtfReader reader;
        reader.Feed(reinterpret_cast<const std::uint8_t*>(c.rtf.data()), c.rtf.size());
        EXPECT_EQ(reader.Content().text, c.text) << c.rtf;
        EXPECT_EQ(reader.Content().utf8, c.utf8) << c.rtf;
    }
}

TEST(Utf8Text, WordsAndCaretStepsGoByCharacters) {
    // "grüße, 漢字 x"
    const std::string text =
        "gr\xC3\xBC\xC3\x9F"
        "e, \xE6\xBC\xA2\xE5\xAD\x97 x";
    // Byte offsets: u-umlaut is at 2, sharp s at 4, the comma at 7 and the two CJK characters at 9
    // and 12.
    const ViewContent content = Utf8Content(text);
    const ViewMetrics metrics = TenWide();
    ViewRows rows;
    rows.Reset(content, metrics, 0);
    // Offset 3 is the second byte of u-umlaut, so the word has to be found from inside a
    // character; 13 below does the same within the second CJK character.
    const TextSpan word = WordAt(content, 3);
    EXPECT_EQ(text.substr(word.start, word.end - word.start),
              "gr\xC3\xBC\xC3\x9F"
              "e");
    EXPECT_EQ(NextWord(content, 0), 7u) << "to the comma after the word";
    const TextSpan cjk = WordAt(content, 13);
    EXPECT_EQ(text.substr(cjk.start, cjk.end - cjk.start), "\xE6\xBC\xA2\xE5\xAD\x97");
    EXPECT_EQ(
        WhereKeyMovesCaret(content, metrics, rows, CaretMove::NextChar, 2, false, -1, 2).position,
        4u);
    EXPECT_EQ(WhereKeyMovesCaret(content, metrics, rows, CaretMove::PreviousChar, 12, false, -1, 2)
                  .position,
              9u);
}

TEST(Utf8Text, FindsLettersBeyondAsciiInEitherCase) {
    // The words start at 0, 6, 12 and 18, the lone 0xE9 is at 24 and the Cyrillic pair at 26.
    const std::string text =
        "Caf\xC3\xA9 CAF\xC3\x89 \xC3\x9C"
        "ber \xC3\xBC"
        "ber \xE9 \xD0\x96\xD0\xB6";
    struct Case {
        std::string pattern;
        std::vector<std::size_t> matches;
    };
    const Case cases[] = {
        {"caf\xC3\xA9", {0, 6}},  // e-acute and E-acute
        {"\xC3\xBC"
         "ber",
         {12, 18}},                  // u-umlaut and U-umlaut
        {"\xC3\xA9", {3, 9}},        // not the byte 0xE9 standing alone
        {"\xD0\xB6\xD0\x96", {26}},  // Cyrillic zhe in both cases
        {"ber ", {14, 20}},
    };
    for (const Case& c : cases) {
        const TextSearch search = TextSearch::Utf8Folded(c.pattern);
        EXPECT_EQ(MatchesBetween(search, text.data(), 0, text.size()), c.matches) << c.pattern;
    }
    EXPECT_EQ(FoldCase(0x178), 0xFFu);
    EXPECT_EQ(FoldCase(0xDF), 0xDFu) << "sharp s folds to itself";
    EXPECT_EQ(FoldCase(0x3A3), 0x3C3u);
    const TextSearch last = TextSearch::Utf8Folded("\xC3\xA9");
    // Going forward from 5 would find the E-acute at 9, so the result 3 shows that false searches
    // backward.
    EXPECT_EQ(last.FindWrapping(text.data(), text.size(), 5, false), 3u);
}

TEST(ViewRows, WrappedRowsAreLaidOutWhereAskedAndReckonedElsewhere) {
    // Lines of 25, 5 and 0 ASCII characters, and one of 10 CJK characters, 100 wide a row.
    std::string cjk;
    for (int i = 0; i < 10; ++i)
        cjk += "\xE6\xBC\xA2";
    // The lines start at bytes 0, 26, 32 and 33, and the last one holds 30 bytes.
    const std::string text = std::string(25, 'w') + "\nshort\n\n" + cjk;
    const ViewContent content = Utf8Content(text);
    const ViewMetrics metrics = TenWide();
    ViewRows rows;
    rows.Reset(content, metrics, 100);
    EXPECT_EQ(rows.RowCount(0), 3u);
    EXPECT_EQ(rows.RowCount(2), 1u) << "an empty line is a row";
    EXPECT_EQ(rows.RowCount(3), 2u) << "five CJK characters to a row";
    const ViewRow second = rows.Row({0, 1});
    EXPECT_EQ(second.start, 10u);
    EXPECT_EQ(second.end, 20u);
    // startX is measured along the unwrapped line: ten characters of 10 come before this row.
    EXPECT_EQ(second.startX, 100);
    // Offset 10 is both the end of the first row and the start of the second, so the flag has to
    // say which one is meant.
    EXPECT_EQ(rows.PlaceOf(10, false), (ViewRows::Place{0, 1}));
    EXPECT_EQ(rows.PlaceOf(10, true), (ViewRows::Place{0, 0})) << "the end of the first row";
    // Steps cross line ends, here by way of {0, 2} and {1, 0}. A step past the last row stops on
    // it, as the next line shows.
    EXPECT_EQ(rows.Step({0, 1}, 3), (ViewRows::Place{2, 0}));
    EXPECT_EQ(rows.Step({0, 1}, 100), (ViewRows::Place{3, 1}));
    EXPECT_EQ(rows.Step({3, 0}, -4), (ViewRows::Place{0, 1}));
    // The last three rows are {2, 0}, {3, 0} and {3, 1}, so a page of three starts at the first of
    // them.
    EXPECT_EQ(rows.LastPageTop(3), (ViewRows::Place{2, 0}));
    // Reckoned from the lengths in bytes, ten to a row: the CJK line counts three.
    EXPECT_EQ(rows.ReckonedTotal(), 3u + 1 + 1 + 3);
    EXPECT_EQ(rows.ReckonedPosition({3, 1}), 6u);
    EXPECT_EQ(rows.PlaceAtReckoned(6), (ViewRows::Place{3, 1}));
    // Reckoned row 7 would be the CJK line's third, but laid out it has only two, so the place is
    // held to the last real row.
    EXPECT_EQ(rows.PlaceAtReckoned(7), (ViewRows::Place{3, 1})) << "within the line's rows";

    // Up and down keep the x within the row; End stays at the end of a wrapped row.
    CaretStep step =
        WhereKeyMovesCaret(content, metrics, rows, CaretMove::NextLine, 3, false, -1, 2);
    EXPECT_EQ(step.position, 13u);
    step = WhereKeyMovesCaret(content, metrics, rows, CaretMove::LineEnd, 13, false, -1, 2);
    EXPECT_EQ(step.position, 20u);
    EXPECT_TRUE(step.atRowEnd);
    // With true the caret at 20 belongs to the row from 10 to 20; the same offset is also where
    // the third row starts.
    step = WhereKeyMovesCaret(content, metrics, rows, CaretMove::LineStart, 20, true, -1, 2);
    EXPECT_EQ(step.position, 10u) << "Home of the row the caret ends";
    step = WhereKeyMovesCaret(content, metrics, rows, CaretMove::NextPage, 3, false, -1, 2);
    // A page of two rows leads from the first row to the third at the same x, 30, which is offset
    // 20 + 3.
    EXPECT_EQ(step.position, 23u);
    EXPECT_EQ(step.scrollLines, 2);
}

TEST(ViewRows, ManyLinesAreReckonedInBlocksAsTheTextGrows) {
    ViewContent content;
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += std::string(static_cast<std::size_t>(i % 35), 'x') + "\n";
    content.Append(text, {RtfRun{0, text.size(), 0}}, {RtfCharFormat{}});
    const ViewMetrics metrics = TenWide();
    ViewRows rows;
    rows.Reset(content, metrics, 100);
    // Works out the expected rows independently: the length over ten, rounded up, and at least
    // one, so lengths 0, 11 and 34 give 1, 2 and 4.
    auto reckonedOf = [](std::size_t lines) {
        std::size_t total = 0;
        for (std::size_t i = 0; i < lines; ++i)
            total += std::max<std::size_t>(1, (i % 35 + 9) / 10);
        return total;
    };
    EXPECT_EQ(rows.ReckonedRowsBefore(4321), reckonedOf(4321));
    // The added one is the empty line after the final line break.
    EXPECT_EQ(rows.ReckonedTotal(), reckonedOf(5000) + 1);
    for (std::size_t value : {std::size_t{0}, std::size_t{777}, std::size_t{9000}}) {
        const ViewRows::Place place = rows.PlaceAtReckoned(value);
        // The round trip is exact because in plain ASCII ten bytes fill a row, so reckoned and
        // laid-out rows agree.
        EXPECT_EQ(rows.ReckonedPosition(place), value);
    }
    const std::string more = std::string(50, 'y');
    // The run starts at 0 because runs count from the start of the appended piece, not of the
    // whole content.
    content.Append(more, {RtfRun{0, more.size(), 0}}, {RtfCharFormat{}});
    rows.ContentGrew();
    EXPECT_EQ(rows.RowCount(5000), 5u) << "the last line laid out anew";
    EXPECT_EQ(rows.ReckonedTotal(), reckonedOf(5000) + 5);
}

}  // namespace
}  // namespace tintwell
