// Where the view's characters stand: x positions from the advances each platform measures for
// its formats, tab stops, hit tests, the pieces of a painted line and the rows of printed pages.
// Standard library only, so that both views and their printing lay text out the same way.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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

// A stretch of a line drawn in one go: characters of one format under one mark, or a single tab.
// x is measured from the line's start; mark is the index of the mark it lies under, or -1.
struct TextPiece {
    std::size_t start;
    std::size_t end;
    double left;
    double right;
    int mark;
    bool tab;
};
// Calls each(piece) for the pieces of text[start, end) (start at x startX) that reach into the
// stretch from visibleLeft to visibleRight, and returns the x where they stop. marks holds
// values with start and end members; a later mark wins over an earlier one.
template <typename Marks, typename Each>
double ForEachPiece(const ViewContent& content, const ViewMetrics& metrics, std::size_t start,
                    std::size_t end, double startX, double visibleLeft, double visibleRight,
                    const Marks& marks, Each each) {
    const char* text = content.Text();
    // Up to the first character that reaches into the stretch, only the advances count.
    std::size_t i = start;
    double x = startX;
    while (i < end) {
        const double next = NextX(content, metrics, i, x);
        if (next > visibleLeft) break;
        x = next;
        ++i;
    }
    while (i < end && x < visibleRight) {
        int mark = -1;
        std::size_t pieceEnd = end;
        for (std::size_t m = 0; m < marks.size(); ++m) {
            if (i >= marks[m].start && i < marks[m].end) {
                mark = static_cast<int>(m);
                pieceEnd = std::min(pieceEnd, marks[m].end);
            } else if (marks[m].start > i) {
                pieceEnd = std::min(pieceEnd, marks[m].start);
            }
        }
        const std::uint8_t format = content.FormatAt(i);
        double right = x;
        std::size_t stop = i;
        const bool tab = text[i] == '\t';
        if (tab) {
            right = NextTabStop(metrics, x);
            stop = i + 1;
        } else {
            while (stop < pieceEnd && text[stop] != '\t' && content.FormatAt(stop) == format &&
                   right < visibleRight) {
                right += metrics.advances[format][static_cast<unsigned char>(text[stop])];
                ++stop;
            }
        }
        each(TextPiece{i, stop, x, right, mark, tab});
        x = right;
        i = stop;
    }
    return x;
}
// The mark a line's break at position lies under (shown as a blank's width), or -1.
template <typename Marks>
int MarkOfLineBreak(const ViewContent& content, const Marks& marks, std::size_t position) {
    if (position >= content.Size()) return -1;
    for (std::size_t m = 0; m < marks.size(); ++m) {
        if (position >= marks[m].start && position < marks[m].end) return static_cast<int>(m);
    }
    return -1;
}

// The printed pages: rows of width, rowsPerPage of them to a page. Calls startPage(page, first)
// before the rows of each of the pages from first to last (from 1) and row(r, index) for each
// of their rows, index counted from 0 on its page; a text that ends before page first still
// starts one. False once a call returned false.
template <typename StartPage, typename EachRow>
bool ForEachPrintedRow(const ViewContent& content, const ViewMetrics& metrics, double width,
                       int rowsPerPage, int first, int last, StartPage startPage, EachRow row) {
    int page = 1;
    int index = 0;
    bool ok = true;
    bool begun = false;
    auto start = [&] {
        if (!startPage(page, !begun)) ok = false;
        begun = true;
    };
    if (first <= 1) start();
    ForEachRow(content, metrics, width, [&](const ViewRow& r) {
        if (index == rowsPerPage) {
            index = 0;
            ++page;
            if (page > last) return false;
            if (page >= first) start();
        }
        if (page >= first && !row(r, index)) ok = false;
        ++index;
        return ok;
    });
    if (!begun) start();
    return ok;
}
// How many pages the rows of width make at rowsPerPage to a page; at least one.
int CountPrintedPages(const ViewContent& content, const ViewMetrics& metrics, double width,
                      int rowsPerPage);

}  // namespace tintwell
