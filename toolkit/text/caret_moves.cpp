// Caret moves of the keys and the mouse: word boundaries, lines, pages and the column aimed at.
#include "toolkit/text/caret_moves.h"

#include <algorithm>

#include "toolkit/text/utf8_text.h"

namespace tintwell {
namespace {

// Needs position < Size(), as it reads the byte there. ASCII, and any byte of text that isn't
// UTF-8, is judged by itself; other characters are decoded first, and malformed ones fall back to
// the kind of their byte.
CharKind KindAt(const ViewContent& content, std::size_t position) {
    const auto byte = static_cast<unsigned char>(content.Text()[position]);
    if (byte < 0x80 || !content.IsUtf8()) return KindOfByte(byte);
    const TextCharacter character = Utf8CharacterAt(content.Text(), content.Size(), position);
    return character.wellFormed ? KindOfCodePoint(character.codePoint) : KindOfByte(byte);
}

// The kind of the character before position (position > 0).
CharKind KindBefore(const ViewContent& content, std::size_t position) {
    return KindAt(content, PreviousCharacter(content, position));
}

}  // namespace

std::size_t WordStart(const ViewContent& content, std::size_t position) {
    if (position >= content.Size()) return position;
    position = CharacterEdge(content, position);
    const CharKind kind = KindAt(content, position);
    // A line break is a word by itself, so a row of empty lines isn't joined into one.
    if (kind == CharKind::LineBreak) return position;
    while (position > 0 && KindBefore(content, position) == kind)
        position = PreviousCharacter(content, position);
    return position;
}

// The end is exclusive. In "ab  cd" position 3 gives 4, where WordStart gives 2, so the two blanks
// form a word.
std::size_t WordEnd(const ViewContent& content, std::size_t position) {
    if (position >= content.Size()) return position;
    position = CharacterEdge(content, position);
    const CharKind kind = KindAt(content, position);
    if (kind == CharKind::LineBreak) return position + 1;
    while (position < content.Size() && KindAt(content, position) == kind)
        position = NextCharacter(content, position);
    return position;
}

std::size_t NextWord(const ViewContent& content, std::size_t position) {
    const std::size_t size = content.Size();
    if (position >= size) return size;
    position = CharacterEdge(content, position);
    if (KindAt(content, position) == CharKind::LineBreak) return position + 1;
    // From a blank only the blanks are passed. In "ab  cd\nef" the stops from 0 are 4, then 6 at
    // the line break, which is no blank, then 7.
    if (KindAt(content, position) != CharKind::Space) position = WordEnd(content, position);
    while (position < size && KindAt(content, position) == CharKind::Space)
        position = NextCharacter(content, position);
    return position;
}

std::size_t PreviousWord(const ViewContent& content, std::size_t position) {
    if (position == 0) return 0;
    position = CharacterEdge(content, position);
    // The mirror of NextWord's stop: from the start of a line the caret goes to the end of the
    // line above.
    if (KindBefore(content, position) == CharKind::LineBreak) return position - 1;
    while (position > 0 && KindBefore(content, position) == CharKind::Space)
        position = PreviousCharacter(content, position);
    // Blanks that begin a line are a stop of their own: in "ab\n  cd" the move from 5 ends at 3
    // and doesn't cross the break.
    if (position == 0 || KindBefore(content, position) == CharKind::LineBreak) return position;
    // position now stands just after the word, so the search starts from the character before it.
    return WordStart(content, PreviousCharacter(content, position));
}

CaretStep WhereKeyMovesCaret(const ViewContent& content, const ViewMetrics& metrics, ViewRows& rows,
                             CaretMove move, std::size_t caret, bool atRowEnd, double goalX,
                             std::size_t pageLines) {
    const ViewRows::Place place = rows.PlaceOf(caret, atRowEnd);
    const ViewRow row = rows.Row(place);
    // To the same x in another row; the x aimed at stays over a run of such moves.
    auto toRow = [&](const ViewRows::Place& target, long long scroll) {
        // The goal is measured from the row's startX, so it carries over to rows that start at
        // another x. A negative goalX means none is set, and the caret's present x becomes the
        // goal.
        const double goal =
            goalX < 0 ? XInRow(content, metrics, row.start, row.startX, caret) - row.startX : goalX;
        const ViewRow to = rows.Row(target);
        const std::size_t position = PositionInRow(content, metrics, to, to.startX + goal);
        // At a wrap one offset is both the end of this row and the start of the next; the flag
        // keeps the caret on the row aimed at. At a real line end there is no such doubt.
        const bool rowEnd = position == to.end && to.end != content.LineEnd(to.line);
        return CaretStep{position, goal, scroll, rowEnd};
    };
    // Made signed so that it can be negated for the page up.
    const auto page = static_cast<long long>(pageLines);
    switch (move) {
        case CaretMove::NextChar:
            // Only the position is given, so goalX falls back to -1 and the next vertical move
            // measures a new goal.
            return {NextCharacter(content, caret)};
        case CaretMove::PreviousChar:
            return {PreviousCharacter(content, caret)};
        case CaretMove::NextWord:
            return {NextWord(content, caret)};
        case CaretMove::PreviousWord:
            return {PreviousWord(content, caret)};
        case CaretMove::NextLine: {
            const ViewRows::Place next = rows.Step(place, 1);
            // Step giving the same place means there is no row below; the caret then goes to the
            // end of the text and the goal is dropped.
            return next == place ? CaretStep{content.Size()} : toRow(next, 0);
        }
        case CaretMove::PreviousLine: {
            const ViewRows::Place previous = rows.Step(place, -1);
            return previous == place ? CaretStep{0} : toRow(previous, 0);
        }
        case CaretMove::NextPage:
            // The view scrolls by a page and the caret goes along with it.
            return toRow(rows.Step(place, page), page);
        case CaretMove::PreviousPage:
            return toRow(rows.Step(place, -page), -page);
        case CaretMove::LineStart:
            return {row.start};
        case CaretMove::LineEnd: {
            // The row ends before its line does, so the caret must be marked as standing at the
            // row's end or it would show on the next row.
            const bool wrapped = row.end != content.LineEnd(row.line);
            return {row.end, -1, 0, wrapped};
        }
        case CaretMove::DocumentStart:
            return {0};
        case CaretMove::DocumentEnd:
            break;
    }
    return {content.Size()};
}

TextSpan WordAt(const ViewContent& content, std::size_t position) {
    return {WordStart(content, position), WordEnd(content, position)};
}

TextSpan LineAt(const ViewContent& content, std::size_t position) {
    const std::size_t line = content.LineOf(position);
    const std::size_t end = content.LineEnd(line);
    // The line break counts as one byte; the last line has none, so its span stops at the text's
    // end. In "ab\ncd" position 0 gives 0 to 3 and position 4 gives 3 to 5.
    return {content.LineStart(line), end < content.Size() ? end + 1 : end};
}

DragSelection DragByWords(const ViewContent& content, TextSpan word, std::size_t position) {
    // Left of the word the anchor moves to its end, so the word first clicked stays selected in
    // both directions.
    if (position < word.start) return {word.end, WordStart(content, position)};
    // The character before the mouse decides, so reaching a word's start doesn't yet take it in:
    // in "ab cd" with word 0 to 2, position 3 gives caret 3 and position 4 gives 5. The test for 0
    // keeps the unsigned subtraction from wrapping.
    return {word.start, std::max(word.end, WordEnd(content, position > 0 ? position - 1 : 0))};
}

}  // namespace tintwell
