// Caret moves of the keys and the mouse: word boundaries, lines, pages and the column aimed at.
#include "toolkit/text/caret_moves.h"

#include <algorithm>

namespace tintwell {
namespace {

enum class CharKind { Space, LineBreak, Word, Other };
CharKind KindOf(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') return CharKind::LineBreak;
    if (byte == ' ' || byte == '\t') return CharKind::Space;
    if (byte == '_' || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
        (byte >= 'A' && byte <= 'Z') || byte >= 0xC0) {
        return CharKind::Word;
    }
    return CharKind::Other;
}

}  // namespace

std::size_t WordStart(const ViewContent& content, std::size_t position) {
    const char* text = content.Text();
    if (position >= content.Size()) return position;
    const CharKind kind = KindOf(text[position]);
    if (kind == CharKind::LineBreak) return position;
    while (position > 0 && KindOf(text[position - 1]) == kind)
        --position;
    return position;
}

std::size_t WordEnd(const ViewContent& content, std::size_t position) {
    const char* text = content.Text();
    if (position >= content.Size()) return position;
    const CharKind kind = KindOf(text[position]);
    if (kind == CharKind::LineBreak) return position + 1;
    while (position < content.Size() && KindOf(text[position]) == kind)
        ++position;
    return position;
}

std::size_t NextWord(const ViewContent& content, std::size_t position) {
    const char* text = content.Text();
    const std::size_t size = content.Size();
    if (position >= size) return size;
    if (KindOf(text[position]) == CharKind::LineBreak) return position + 1;
    if (KindOf(text[position]) != CharKind::Space) position = WordEnd(content, position);
    while (position < size && KindOf(text[position]) == CharKind::Space)
        ++position;
    return position;
}

std::size_t PreviousWord(const ViewContent& content, std::size_t position) {
    const char* text = content.Text();
    if (position == 0) return 0;
    if (KindOf(text[position - 1]) == CharKind::LineBreak) return position - 1;
    while (position > 0 && KindOf(text[position - 1]) == CharKind::Space)
        --position;
    if (position == 0 || KindOf(text[position - 1]) == CharKind::LineBreak) return position;
    return WordStart(content, position - 1);
}

CaretStep WhereKeyMovesCaret(const ViewContent& content, const ViewMetrics& metrics, CaretMove move,
                             std::size_t caret, double goalX, std::size_t pageLines) {
    const std::size_t line = content.LineOf(caret);
    const std::size_t lines = content.LineCount();
    // To the same x on another line; the x aimed at stays over a run of such moves.
    auto toLine = [&](std::size_t target, long long scroll) {
        const double goal = goalX < 0 ? XOf(content, metrics, caret) : goalX;
        return CaretStep{PositionAtX(content, metrics, target, goal), goal, scroll};
    };
    const auto page = static_cast<long long>(pageLines);
    switch (move) {
        case CaretMove::NextChar:
            return {NextCharacter(content, caret)};
        case CaretMove::PreviousChar:
            return {PreviousCharacter(content, caret)};
        case CaretMove::NextWord:
            return {NextWord(content, caret)};
        case CaretMove::PreviousWord:
            return {PreviousWord(content, caret)};
        case CaretMove::NextLine:
            return line + 1 < lines ? toLine(line + 1, 0) : CaretStep{content.Size()};
        case CaretMove::PreviousLine:
            return line > 0 ? toLine(line - 1, 0) : CaretStep{0};
        case CaretMove::NextPage:
            // The view scrolls by a page and the caret goes along with it.
            return toLine(std::min(lines - 1, line + pageLines), page);
        case CaretMove::PreviousPage:
            return toLine(line > pageLines ? line - pageLines : 0, -page);
        case CaretMove::LineStart:
            return {content.LineStart(line)};
        case CaretMove::LineEnd:
            return {content.LineEnd(line)};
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
    return {content.LineStart(line), end < content.Size() ? end + 1 : end};
}

DragSelection DragByWords(const ViewContent& content, TextSpan word, std::size_t position) {
    if (position < word.start) return {word.end, WordStart(content, position)};
    return {word.start, std::max(word.end, WordEnd(content, position > 0 ? position - 1 : 0))};
}

}  // namespace tintwell
