// The walk over a text's lines laid out on a grid, shared by the writers that show text in
// columns (the SVG picture, the LaTeX text): which bytes a span of lines covers, and rows of at
// most a width of columns, tabs expanded, long lines wrapped or cut.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "document/output_buffer.h"
#include "document/text_grid.h"

namespace tintwell::writer_detail {

// The lines of a span, as positions in the text: [begin, end) holds whole lines, each ending at
// its LF or at the end of the text, the first of them line firstLine (none when begin == end).
struct GridLines {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t firstLine = 1;
};
GridLines SelectLines(const WrittenText& text, LineSpan span);

// Writing side by side: the source bytes of a piece (large enough that handing one on costs
// little beside writing it, small enough that the pieces waiting to be handed on stay in the
// cache) and the threads that are worth it (beyond a few, writing is bound by memory).
inline constexpr std::size_t kPieceBytes = std::size_t{128} << 10;
inline constexpr unsigned kMaxWritingThreads = 8;

// How the text is laid out: the columns each byte's shown form takes (tabs and line ends are the
// walk's own), the tab stops and the width (0: no limit).
struct GridShape {
    std::array<std::uint8_t, 256> columns{};
    std::size_t tabColumns = 10;
    std::size_t width = 0;
    LongLines longLines = LongLines::Wrap;

    // Whether a visitor may show the byte in a stretch of its own (see WalkGrid): one column
    // wide, and neither a tab nor a line end, which the walk lays out itself.
    bool InStretch(std::uint8_t byte) const {
        return columns[byte] == 1 && byte != '\t' && byte != '\r' && byte != '\n';
    }
};

// How a byte goes on in an open run in a writer's loop over a stretch: a blank always, a byte shown
// as itself (one column, its form the byte alone) when its style draws like the run's; any other
// byte takes the writer's general way.
enum class Continues : std::uint8_t { No, Blank, AsItself };

// The same for every byte, from a writer's table of shown bytes (each with its fragment, its
// columns and a flag `apart` for the bytes shown apart from the runs around them).
template <typename Shown>
constexpr std::array<Continues, 256> ContinuesOf(const std::array<Shown, 256>& shown,
                                                 bool Shown::*apart) {
    std::array<Continues, 256> continues{};
    for (std::size_t b = 0; b < 256; ++b) {
        const Shown& byte = shown[b];
        if (byte.fragment.size == 1 && byte.fragment.bytes[0] == static_cast<char>(b) &&
            byte.columns == 1 && !(byte.*apart))
            continues[b] = b == ' ' ? Continues::Blank : Continues::AsItself;
    }
    return continues;
}

// Walks the lines' rows, calling on visitor:
//   BeginRow(line, continued)   a row of line starts (continued: a further row of a wrapped line)
//   Stretch(position, end, column) -> stop
//                               the bytes from position on, up to end at most, fit the row from
//                               column on; the visitor shows as many of them as it likes, one
//                               column each and all with InStretch (so none beyond the line's
//                               end), and returns the position of the first one it left to the
//                               walk (end when none)
//   Unit(position, column)      the byte at position shows at the row's column
//   Blanks(position, count, column)  count blanks of the tab at position, from column
//   EndRow(columns)             the row ends, columns wide
// Most of a text goes through Stretch, so that a visitor shows a run of plain bytes in a loop of
// its own instead of a call per byte, and finds the line's end in that same loop. The CR of a CR
// LF shows nothing. A byte's form is never split: one wider than the room left starts the next
// row (or, cut, is left out), unless it starts the row.
template <typename Visitor>
void WalkGrid(const WrittenText& text, const GridLines& lines, const GridShape& shape,
              Visitor& visitor) {
    const std::uint8_t* const bytes = text.bytes();
    const std::size_t size = text.size();
    const std::size_t width =
        shape.width == 0 ? std::numeric_limits<std::size_t>::max() / 2 : shape.width;
    const bool cut = shape.longLines == LongLines::Cut;
    const std::size_t end = lines.end;
    std::size_t line = lines.firstLine;
    for (std::size_t i = lines.begin; i < end; ++i, ++line) {
        visitor.BeginRow(line, false);
        std::size_t column = 0;      // in the row
        std::size_t lineColumn = 0;  // from the line's start, for the tab stops
        for (; i < end; ++i) {
            if (column < width) {
                const std::size_t room = width - column;
                const std::size_t stop =
                    visitor.Stretch(i, end - i < room ? end : i + room, column);
                column += stop - i;
                lineColumn += stop - i;
                i = stop;
                if (i == end) break;
            } else if (cut) {
                // Every byte and blank takes a column: nothing more of the line is shown.
                const void* found = std::memchr(bytes + i, '\n', end - i);
                i = found != nullptr
                        ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes)
                        : end;
                break;
            }
            const std::uint8_t byte = bytes[i];
            if (byte == '\n') break;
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
        // At the line's LF, or at the end of the text.
        visitor.EndRow(column);
    }
}

// The rows a walk gives, the widest of them and the lines they show, for a picture whose size
// comes first.
struct GridExtent {
    std::size_t rows = 0;
    std::size_t columns = 0;
    std::size_t lines = 0;
};
GridExtent MeasureGrid(const WrittenText& text, const GridLines& lines, const GridShape& shape);

// A piece of the lines to be laid out side by side with others, and, when measured, its extent.
struct GridPiece {
    GridLines lines;
    GridExtent extent;
};

// The lines in pieces to be laid out side by side on up to `threads` threads: pieces of whole
// lines of kPieceBytes or a little more (the last one may be less), each with the number of its
// first line; all of them one piece on one thread or when they are too few to be worth more.
// With a shape, each piece is measured on it too, on the same threads.
std::vector<GridPiece> SplitLines(const WrittenText& text, const GridLines& lines, unsigned threads,
                                  const GridShape* shape = nullptr);

}  // namespace tintwell::writer_detail
