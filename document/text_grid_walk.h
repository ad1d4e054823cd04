// The walk over a text's lines laid out on a grid, shared by the writers that show text in
// columns (the SVG picture, the LaTeX text): which bytes a span of lines covers, and rows of at
// most a width of columns, tabs expanded, long lines wrapped or cut.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "document/output_buffer.h"
#include "document/text_grid.h"

namespace tintwell::writer_detail {

// The lines of a span, as positions in the text: [begin, end) holds lines firstLine to lastLine
// (none when lastLine < firstLine), each ending at its LF or at the end of the text.
struct GridLines {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t firstLine = 1;
    std::size_t lastLine = 0;
};
GridLines SelectLines(const WrittenText& text, LineSpan span);

// How the text is laid out: the columns each byte's shown form takes (tabs and line ends are the
// walk's own), the tab stops and the width (0: no limit).
struct GridShape {
    std::array<std::uint8_t, 256> columns{};
    std::size_t tabColumns = 10;
    std::size_t width = 0;
    LongLines longLines = LongLines::Wrap;
};

// Walks the lines' rows, calling on visitor:
//   BeginRow(line, continued)   a row of line starts (continued: a further row of a wrapped line)
//   Unit(position, column)      the byte at position shows at the row's column
//   Blanks(position, count, column)  count blanks of the tab at position, from column
//   EndRow(columns)             the row ends, columns wide
// The CR of a CR LF shows nothing. A byte's form is never split: one wider than the room left
// starts the next row (or, cut, is left out), unless it starts the row.
template <typename Visitor>
void WalkGrid(const WrittenText& text, const GridLines& lines, const GridShape& shape,
              Visitor& visitor) {
    const std::uint8_t* const bytes = text.bytes();
    const std::size_t size = text.size();
    const std::size_t width =
        shape.width == 0 ? std::numeric_limits<std::size_t>::max() / 2 : shape.width;
    const bool cut = shape.longLines == LongLines::Cut;
    std::size_t i = lines.begin;
    for (std::size_t line = lines.firstLine; line <= lines.lastLine; ++line) {
        const void* found = std::memchr(bytes + i, '\n', lines.end - i);
        const std::size_t lineEnd =
            found != nullptr
                ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes)
                : lines.end;
        visitor.BeginRow(line, false);
        std::size_t column = 0;      // in the row
        std::size_t lineColumn = 0;  // from the line's start, for the tab stops
        for (; i < lineEnd; ++i) {
            const std::uint8_t byte = bytes[i];
            if (byte == '\t') {
                std::size_t blanks = shape.tabColumns - lineColumn % shape.tabColumns;
                lineColumn += blanks;
                while (blanks > 0) {
                    if (column >= width) {
                        if (cut) break;
                        visitor.EndRow(column);
                        visitor.BeginRow(line, true);
                        column = 0;
                    }
                    const std::size_t count = blanks < width - column ? blanks : width - column;
                    visitor.Blanks(i, count, column);
                    column += count;
                    blanks -= count;
                }
                continue;
            }
            if (byte == '\r' && i + 1 < size && bytes[i + 1] == '\n') continue;
            const std::size_t columns = shape.columns[byte];
            lineColumn += columns;
            if (column + columns > width && column > 0) {
                if (cut) continue;
                visitor.EndRow(column);
                visitor.BeginRow(line, true);
                column = 0;
            } else if (column + columns > width && cut) {
                continue;
            }
            visitor.Unit(i, column);
            column += columns;
        }
        visitor.EndRow(column);
        i = lineEnd + 1;
    }
}

// The rows a walk gives and the widest of them, for a picture whose size comes first.
struct GridExtent {
    std::size_t rows = 0;
    std::size_t columns = 0;
};
GridExtent MeasureGrid(const WrittenText& text, const GridLines& lines, const GridShape& shape);

}  // namespace tintwell::writer_detail
