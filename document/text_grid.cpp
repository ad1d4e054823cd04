// Lines by number, monospace metrics, tab stops, and the lines and size of a text on a grid.
#include "document/text_grid.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "document/text_grid_walk.h"
#include "platform/ordered_work.h"

namespace tintwell {
namespace {

std::string Folded(std::string_view name) {
    std::string folded;
    for (const char c : name) {
        if (c != ' ') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

struct KnownFace {
    std::string_view foldedName;
    MonospaceMetrics metrics;
};

// From the faces' own tables (advance width and the ascent and descent of the horizontal header,
// over units per em): Courier New and the faces made to its metrics advance 1229 of 2048 units
// with ascent 1705 and descent 615; DejaVu Sans Mono and the faces it comes from or gave rise to
// 1233, 1901 and 483.
constexpr MonospaceMetrics kCourierMetrics{1229.0 / 2048, 1705.0 / 2048, 615.0 / 2048};
constexpr MonospaceMetrics kDejaVuMetrics{1233.0 / 2048, 1901.0 / 2048, 483.0 / 2048};
constexpr KnownFace kKnownFaces[] = {
    {"courier", kCourierMetrics},        {"couriernew", kCourierMetrics},
    {"liberationmono", kCourierMetrics}, {"cousine", kCourierMetrics},
    {"nimbusmonops", kCourierMetrics},   {"nimbusmonol", kCourierMetrics},
    {"dejavusansmono", kDejaVuMetrics},  {"bitstreamverasansmono", kDejaVuMetrics},
    {"menlo", kDejaVuMetrics},
};

}  // namespace

bool IsLineInSpans(const std::vector<LineSpan>& spans, std::size_t line) {
    return std::any_of(spans.begin(), spans.end(), [line](const LineSpan& span) {
        return line >= span.first && (span.last == 0 || line <= span.last);
    });
}

MonospaceMetrics MetricsOfFont(std::string_view fontName) {
    const std::string folded = Folded(fontName);
    for (const KnownFace& face : kKnownFaces) {
        if (face.foldedName == folded) return face.metrics;
    }
    return MonospaceMetrics{};
}

std::size_t TabColumnsOf(std::string_view fontName, int fontSize) {
    // 60 points over the advance in points.
    const double advance = MetricsOfFont(fontName).advance * std::clamp(fontSize, 1, 1638);
    const double columns = std::round(60.0 / advance);
    return columns < 1 ? 1 : static_cast<std::size_t>(columns);
}

namespace writer_detail {

namespace {

// The position after the LF of the line at `at`, or the text's end.
std::size_t NextLine(const std::uint8_t* bytes, std::size_t at, std::size_t size) {
    const void* found = std::memchr(bytes + at, '\n', size - at);
    return found != nullptr
               ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes) + 1
               : size;
}

// Runs work(k) for k from 0 to count - 1 on up to `threads` threads.
void RunSideBySide(std::size_t count, unsigned threads,
                   const std::function<void(std::size_t)>& work) {
    std::vector<std::size_t> groupOf(count);
    std::iota(groupOf.begin(), groupOf.end(), std::size_t{0});
    RunInOrder(groupOf, threads, count, work, [](std::size_t) {});
}

}  // namespace

std::vector<GridPiece> SplitLines(const WrittenText& text, const GridLines& lines, unsigned threads,
                                  const GridShape* shape) {
    const std::uint8_t* const bytes = text.bytes();
    threads = std::min(threads, kMaxWritingThreads);
    std::vector<GridPiece> pieces;
    if (threads <= 1 || lines.end - lines.begin <= 2 * kPieceBytes) {
        pieces.push_back({lines, {}});
    } else {
        for (std::size_t at = lines.begin; at < lines.end;) {
            GridPiece piece;
            piece.lines.begin = at;
            piece.lines.end = lines.end - at <= kPieceBytes
                                  ? lines.end
                                  : NextLine(bytes, at + kPieceBytes - 1, lines.end);
            pieces.push_back(piece);
            at = piece.lines.end;
        }
    }
    // Every piece but the last ends with its LF: the lines it holds are its LFs.
    std::vector<std::size_t> linesOf(pieces.size());
    RunSideBySide(pieces.size(), threads, [&](std::size_t k) {
        const GridLines& piece = pieces[k].lines;
        if (shape != nullptr) {
            pieces[k].extent = MeasureGrid(text, piece, *shape);
            linesOf[k] = pieces[k].extent.lines;
        } else if (k + 1 < pieces.size()) {
            linesOf[k] =
                static_cast<std::size_t>(std::count(bytes + piece.begin, bytes + piece.end, '\n'));
        }
    });
    pieces[0].lines.firstLine = lines.firstLine;
    for (std::size_t k = 1; k < pieces.size(); ++k)
        pieces[k].lines.firstLine = pieces[k - 1].lines.firstLine + linesOf[k - 1];
    return pieces;
}

GridLines SelectLines(const WrittenText& text, LineSpan span) {
    const std::uint8_t* const bytes = text.bytes();
    const std::size_t size = text.size();
    GridLines lines;
    lines.firstLine = std::max<std::size_t>(span.first, 1);
    // A text has no line after its last LF: lines beyond it are none.
    std::size_t at = 0;
    for (std::size_t line = 1; line < lines.firstLine && at < size; ++line)
        at = NextLine(bytes, at, size);
    lines.begin = lines.end = at;
    if (span.last == 0) {
        lines.end = size;
        return lines;
    }
    for (std::size_t line = lines.firstLine; line <= span.last && lines.end < size; ++line)
        lines.end = NextLine(bytes, lines.end, size);
    return lines;
}

GridExtent MeasureGrid(const WrittenText& text, const GridLines& lines, const GridShape& shape) {
    struct Measure {
        GridExtent extent;
        const std::uint8_t* bytes = nullptr;
        std::array<bool, 256> inStretch{};
        void BeginRow(std::size_t, bool continued) {
            ++extent.rows;
            if (!continued) ++extent.lines;
        }
        std::size_t Stretch(std::size_t position, std::size_t end, std::size_t) {
            while (position < end && inStretch[bytes[position]])
                ++position;
            return position;
        }
        void Unit(std::size_t, std::size_t) {}
        void Blanks(std::size_t, std::size_t, std::size_t) {}
        void EndRow(std::size_t columns) { extent.columns = std::max(extent.columns, columns); }
    } measure;
    measure.bytes = text.bytes();
    for (std::size_t b = 0; b < 256; ++b)
        measure.inStretch[b] = shape.InStretch(static_cast<std::uint8_t>(b));
    WalkGrid(text, lines, shape, measure);
    return measure.extent;
}

}  // namespace writer_detail
}  // namespace tintwell
