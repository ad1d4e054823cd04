// Lines by number, a monospace font's metrics, and the text laid out on a grid of columns as the
// SVG picture and the LaTeX text show it: lines, tab stops, long lines wrapped or cut.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tintwell {

// Lines of a text by their numbers, counted from 1, both ends included; a span whose last line is
// 0 runs to the end of the text. Lines end at LF, as in the view: a lone CR ends none.
struct LineSpan {
    std::size_t first = 1;
    std::size_t last = 0;
};

// True when line (from 1) lies in one of the spans (in any order, overlapping or not).
bool IsLineInSpans(const std::vector<LineSpan>& spans, std::size_t line);

// What becomes of a line wider than the grid's width.
enum class LongLines {
    Wrap,  // goes on in further rows of the same line, so that nothing of it is lost
    Cut,   // ends at the width; the rest of the line is not shown
};

// A monospace face's metrics, in em: every character's advance, and the ascent and descent that
// the view adds up (rounded up to whole pixels) for its line height.
struct MonospaceMetrics {
    double advance = 0.6;
    double ascent = 0.96;
    double descent = 0.24;
};

// The metrics of a face by its family name (case-blind): those of the common monospace faces
// (Courier and the faces that share its metrics, DejaVu Sans Mono and its relatives), and 0.6 em
// advance with a 1.2 em line for any other.
MonospaceMetrics MetricsOfFont(std::string_view fontName);

// The view puts a tab stop every 80 pixels at 96 pixels per inch (60 points): the grid puts one
// every this many columns of the face at that size, the nearest whole number to it and at
// least 1 (ten columns for the default 10-point Courier).
std::size_t TabColumnsOf(std::string_view fontName, int fontSize);

}  // namespace tintwell
