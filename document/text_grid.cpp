// Lines by number, monospace metrics, tab stops, and the lines and size of a text on a grid.
#include "document/text_grid.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "document/text_grid_walk.h"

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

GridLines SelectLines(const WrittenText& text, LineSpan span) {
    const std::uint8_t* const bytes = text.bytes();
    const std::size_t size = text.size();
    GridLines lines;
    std::size_t total = static_cast<std::size_t>(std::count(bytes, bytes + size, '\n'));
    if (size > 0 && bytes[size - 1] != '\n') ++total;
    lines.firstLine = std::max<std::size_t>(span.first, 1);
    lines.lastLine = span.last == 0 ? total : std::min(span.last, total);
    if (lines.firstLine > lines.lastLine) {
        lines.lastLine = lines.firstLine - 1;
        return lines;
    }
    std::size_t at = 0;
    for (std::size_t line = 1; line < lines.firstLine; ++line) {
        at = static_cast<std::size_t>(
                 static_cast<const std::uint8_t*>(std::memchr(bytes + at, '\n', size - at)) -
                 bytes) +
             1;
    }
    lines.begin = at;
    std::size_t end = at;
    for (std::size_t line = lines.firstLine; line <= lines.lastLine; ++line) {
        const void* found = std::memchr(bytes + end, '\n', size - end);
        end = found != nullptr
                  ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes) + 1
                  : size;
    }
    lines.end = end;
    return lines;
}

GridExtent MeasureGrid(const WrittenText& text, const GridLines& lines, const GridShape& shape) {
    struct Measure {
        GridExtent extent;
        void BeginRow(std::size_t, bool) { ++extent.rows; }
        void Unit(std::size_t, std::size_t) {}
        void Blanks(std::size_t, std::size_t, std::size_t) {}
        void EndRow(std::size_t columns) { extent.columns = std::max(extent.columns, columns); }
    } measure;
    WalkGrid(text, lines, shape, measure);
    return measure.extent;
}

}  // namespace writer_detail
}  // namespace tintwell
