// Where the view's characters stand: x positions from the advances each platform measures for
// its formats, tab stops, hit tests, the rows of a printed page, and the zoom's steps. Standard
// library only, so that both views and their printing lay text out the same way.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "toolkit/text/view_content.h"

namespace tintwell {

// What a platform measures of its fonts for one device and scale: the advance of every byte in
// every format of the content (indexed by format number), the ascent and height of a line, and
// the distance of the tab stops. Lines start at x 0.
struct ViewMetrics {
    std::vector<std::array<double, 256>> advances;  // at least one format
    double ascent = 0;
    double lineHeight = 1;
    double tabStop = 80;
};

// The characters of a line are stepped through here, so that a multi-byte encoding changes
// these two and the callers stay as they are. Positions are byte indices from 0 to Size().
std::size_t NextCharacter(const ViewContent& content, std::size_t position);
std::size_t PreviousCharacter(const ViewContent& content, std::size_t position);

double NextTabStop(const ViewMetrics& metrics, double x);
// x of the character after the one at position, which stands at x.
inline double NextX(const ViewContent& content, const ViewMetrics& metrics, std::size_t position,
                    double x) {
    const auto byte = static_cast<unsigned char>(content.Text()[position]);
    return byte == '\t' ? NextTabStop(metrics, x)
                        : x + metrics.advances[content.FormatAt(position)][byte];
}
// x of position from the start of the row that begins at rowStart (a line start, or where a
// wrapped row begins), which stands at rowX.
double XInRow(const ViewContent& content, const ViewMetrics& metrics, std::size_t rowStart,
              double rowX, std::size_t position);
// x of position within its line.
double XOf(const ViewContent& content, const ViewMetrics& metrics, std::size_t position);
double LineWidth(const ViewContent& content, const ViewMetrics& metrics, std::size_t line);
// The position nearest to x on the line: before the character whose middle lies beyond x.
std::size_t PositionAtX(const ViewContent& content, const ViewMetrics& metrics, std::size_t line,
                        double x);

// One printed row: a line of the text, or the part of it that fits the page's width.
struct ViewRow {
    std::size_t line;
    std::size_t start;
    std::size_t end;
    double startX;  // x of start within its line
    double endX;
};
// Calls each(row) for the rows of the text in order, lines wrapped at width, while it returns
// true. A row holds at least one character, however narrow the width.
template <typename Each>
void ForEachRow(const ViewContent& content, const ViewMetrics& metrics, double width, Each each) {
    for (std::size_t line = 0; line < content.LineCount(); ++line) {
        const std::size_t end = content.LineEnd(line);
        std::size_t start = content.LineStart(line);
        double startX = 0;
        double x = 0;
        for (std::size_t i = start; i < end; ++i) {
            const double next = NextX(content, metrics, i, x);
            if (next - startX > width && i > start) {
                if (!each(ViewRow{line, start, i, startX, x})) return;
                start = i;
                startX = x;
            }
            x = next;
        }
        if (!each(ViewRow{line, start, end, startX, x})) return;
    }
}

// The zoom: steps of a fixed scale, as browsers offer them; step kNormalZoomStep is the font's
// own size.
inline constexpr double kZoomFactors[] = {0.3, 0.5,  0.67, 0.8, 0.9, 1.0, 1.1, 1.25,
                                          1.5, 1.75, 2.0,  2.5, 3.0, 4.0, 5.0};
inline constexpr std::size_t kNormalZoomStep = 5;
inline constexpr std::size_t kZoomStepCount = sizeof(kZoomFactors) / sizeof(kZoomFactors[0]);
static_assert(kZoomFactors[kNormalZoomStep] == 1.0);
// The step steps away from step, held to the first and last.
std::size_t ZoomStepAfter(std::size_t step, int steps);
// The zoom's percentage, as shown.
int ZoomPercentOf(std::size_t step);

// Wheel turns with Ctrl, a zoom step per notch of 120; smooth wheels add up to notches.
class WheelZoom {
  public:
    // The whole steps that delta (in eighths of a degree, up positive) adds up to now.
    int Steps(int delta);

  private:
    int pending_ = 0;
};

}  // namespace tintwell
