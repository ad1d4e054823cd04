// The SVG picture of a classified document: its text (all of it, or some of its lines) on the
// scheme's background, in the scheme's font, colours and bold, kept as text that can be selected
// and searched.
//
// The picture is a grid of the font's metrics (see MetricsOfFont): each column is the face's
// advance wide and each row the view's line height (ascent and descent rounded up to whole
// pixels) high, around it the view's margin of 4 pixels; user units are CSS pixels, the font size
// the scheme's points at 96 pixels per inch. Width and height are those of the grid:
// 2 * 4 + columns * advance and 2 * 4 + rows * line height. Each row is one <text> element with
// xml:space="preserve" whose runs (<tspan>) start at their column's x, so that a renderer whose
// face is a little wider or narrower than assumed still puts every run where the view shows it
// (runs are cut every 32 columns for that; librsvg knows no textLength). The font family names
// the scheme's face first, then faces of the same metrics, then monospace.
//
// What is shown is the text as the view shows it: lines end at LF (the CR of a CR LF is not
// shown); tabs become blanks up to the next tab stop (TabColumnsOf); "<", "&", ">" and quotes are
// escaped; bytes 0x80 to 0xFF are the characters of the Windows-1252 table, written as UTF-8 (the
// picture is UTF-8); the bytes XML cannot hold or that would not show (NUL and the other bytes
// below 0x20 but tab and LF, a lone CR included, and DEL) are their Unicode control pictures
// (U+2400 to U+241F, U+2421: a zero byte is "␀"), and the five bytes Windows-1252 leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) "⟨81⟩" in four columns. No byte of the source can become markup.
// The text written is that of the writers' common policy (see document/output_buffer.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/output_sink.h"
#include "document/text_grid.h"

namespace tintwell {

struct SvgOptions {
    // The lines drawn (numbers beyond the text are clamped; none drawn when first is beyond it).
    LineSpan lines;
    // Columns of the picture; 0: as wide as the widest line drawn, so no line is too long.
    std::size_t width = 0;
    // Lines wider than width are wrapped by default: a picture keeps all of its text.
    LongLines longLines = LongLines::Wrap;
    // Lines shown with a band behind them (every row of a wrapped line), the picture's width.
    std::vector<LineSpan> markedLines;
    // The rows are written on up to this many threads side by side (the picture is the same).
    unsigned threads = 1;
};

std::string BuildSvgPicture(const SourceDocument& document, const ColourScheme& scheme,
                            const SvgOptions& options = {});
// The same picture handed to sink in pieces as it is built, never held whole; false when the sink
// refused a piece (it gets nothing more) or memory ran out.
bool WriteSvgPicture(const SourceDocument& document, const ColourScheme& scheme,
                     const SvgOptions& options, const OutputSink& sink);

// The colour of the band behind marked lines: the background moved a fifth of the way towards
// NormalText's colour, so that it shows on light and dark schemes and keeps every colour readable.
std::uint32_t MarkedLineColour(const ColourScheme& scheme);

}  // namespace tintwell
