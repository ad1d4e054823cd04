// The view's layout from measured advances: x positions, tab stops, hit tests, printed pages.
#include "toolkit/text/view_layout.h"

#include <algorithm>
#include <cmath>

#include "toolkit/text/utf8_text.h"

namespace tintwell {

// Turns byte positions into x positions and back by walking a row character by character and
// adding up advances. XInRow and PositionInRow both step with StepOverCharacter, so a hit test
// agrees with the x a position is given. That step hands characters from 0x80 of a UTF-8 text to
// StepOverWideCharacter, which asks the cache here; a format and character met again is not
// measured again.
double CharacterAdvances::Of(std::uint8_t format, char32_t character) {
    // Code points end at 0x10FFFF and so fit 21 bits; the format's 8 bits lie above them, which
    // keeps each pair's key distinct within 32 bits.
    const std::uint32_t key = static_cast<std::uint32_t>(format) << 21 | character;
    auto [it, added] = known_.try_emplace(key, 0.0);
    if (added) it->second = measure_(format, character);
    return it->second;
}

std::size_t NextCharacter(const ViewContent& content, std::size_t position) {
    if (position >= content.Size()) return content.Size();
    if (!content.IsUtf8()) return position + 1;
    return position + Utf8CharacterAt(content.Text(), content.Size(), position).length;
}

std::size_t PreviousCharacter(const ViewContent& content, std::size_t position) {
    position = std::min(position, content.Size());
    if (position == 0) return 0;
    return content.IsUtf8() ? Utf8CharacterBefore(content.Text(), position) : position - 1;
}

std::size_t CharacterEdge(const ViewContent& content, std::size_t position) {
    position = std::min(position, content.Size());
    if (!content.IsUtf8() || position == content.Size()) return position;
    const auto* bytes = reinterpret_cast<const unsigned char*>(content.Text());
    // A continuation byte lies within the sequence of the lead byte before it, if that sequence
    // is well-formed and reaches it; else it stands alone.
    for (std::size_t back = 0; back <= 3 && back <= position; ++back) {
        const std::size_t at = position - back;
        if ((bytes[at] & 0xC0) != 0x80) {
            const std::size_t length = Utf8SequenceLength(bytes + at, content.Size() - at);
            return length > back ? at : position;
        }
    }
    return position;
}

std::size_t CountCharacters(const ViewContent& content, std::size_t from, std::size_t to) {
    to = std::min(to, content.Size());
    if (from >= to) return 0;
    if (!content.IsUtf8()) return to - from;
    const char* text = content.Text();
    std::size_t count = 0;
    // Only a character's start is held against to, so one that begins before to and ends after it
    // counts whole.
    for (std::size_t i = from; i < to; ++count) {
        // ASCII, most of any source, a byte at a time without decoding.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
        } else {
            i += Utf8CharacterAt(text, content.Size(), i).length;
        }
    }
    return count;
}

std::size_t StepOverWideCharacter(const ViewContent& content, const ViewMetrics& metrics,
                                  std::size_t position, double& x) {
    const TextCharacter character = Utf8CharacterAt(content.Text(), content.Size(), position);
    const std::uint8_t format = content.FormatAt(position);
    if (!character.wellFormed) {
        // A byte that is no part of a well-formed sequence takes its width from the byte table,
        // not from the measured characters.
        x += metrics.advances[format][static_cast<unsigned char>(content.Text()[position])];
    } else if (metrics.characters) {
        x += metrics.characters->Of(format, character.codePoint);
    } else {
        x += metrics.advances[format]['M'];
    }
    return position + character.length;
}

double NextTabStop(const ViewMetrics& metrics, double x) {
    // The stop lies strictly beyond x, so a tab has a width even when it stands on a stop: with
    // stops 80 apart, x 79 goes to 80 and x 80 to 160.
    return (std::floor(x / metrics.tabStop) + 1) * metrics.tabStop;
}

double XInRow(const ViewContent& content, const ViewMetrics& metrics, std::size_t rowStart,
              double rowX, std::size_t position) {
    double x = rowX;
    // Whole characters are stepped over, so a position inside one gives the x after it;
    // CharacterEdge finds the character's start first where that matters.
    for (std::size_t i = rowStart; i < position;)
        i = StepOverCharacter(content, metrics, i, x);
    return x;
}

double XOf(const ViewContent& content, const ViewMetrics& metrics, std::size_t position) {
    // Measured from the line's start even where the line is wrapped, the same x that ViewRow's
    // startX and endX use.
    return XInRow(content, metrics, content.LineStart(content.LineOf(position)), 0, position);
}

double LineWidth(const ViewContent& content, const ViewMetrics& metrics, std::size_t line) {
    return content.Size() == 0 ? 0 : XOf(content, metrics, content.LineEnd(line));
}

std::size_t PositionInRow(const ViewContent& content, const ViewMetrics& metrics,
                          const ViewRow& row, double x) {
    double left = row.startX;
    for (std::size_t i = row.start; i < row.end;) {
        double right = left;
        const std::size_t after = StepOverCharacter(content, metrics, i, right);
        // right began as left and is now the character's far side. For a first character from 0 to
        // 10, x 4 gives the position before it and x 5 the one after.
        if (x < (left + right) / 2) return i;
        left = right;
        i = after;
    }
    // Beyond the middle of the last character, or in an empty row, the row's end is nearest.
    return row.end;
}

std::size_t PositionAtX(const ViewContent& content, const ViewMetrics& metrics, std::size_t line,
                        double x) {
    // The line as a single row from x 0; its endX can stay 0 because PositionInRow does not read
    // it.
    const ViewRow whole{line, content.LineStart(line), content.LineEnd(line), 0, 0};
    return PositionInRow(content, metrics, whole, x);
}

PrintInks PrintInksFor(std::uint32_t background) {
    int lowest = 255;
    int highest = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const auto c = static_cast<int>((background >> shift) & 0xFF);
        lowest = std::min(lowest, c);
        highest = std::max(highest, c);
    }
    // The lightness of the colour: below the middle its light text would not read on paper.
    if ((lowest + highest) / 2 < 128) return {true, 0x00E0E0E0, 0x00C8C8C8};
    return {false, 0x00000000, 0x00505050};
}

int CountPrintedPages(const ViewContent& content, const ViewMetrics& metrics, double width,
                      std::size_t from, std::size_t to, int rowsPerPage) {
    std::size_t rows = 0;
    // Rows come from the same ForEachRow that ForEachPrintedRow goes through, so count and printed
    // pages agree for the same width and range.
    ForEachRow(content, metrics, width, from, to, [&](const ViewRow&) {
        ++rows;
        return true;
    });
    const auto perPage = static_cast<std::size_t>(std::max(1, rowsPerPage));
    // Rounds up, so that a part-filled page counts: 101 rows at 50 to a page are (101 + 49) / 50 =
    // 3.
    return static_cast<int>(std::max<std::size_t>(1, (rows + perPage - 1) / perPage));
}

}  // namespace tintwell
