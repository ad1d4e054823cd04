// The LaTeX text of a classified document: a whole document for pdflatex, or a part to \input
// into another one, that shows the text (all of it, or some of its lines) in the scheme's colours
// and bold, every character of the source kept.
//
// The text is UTF-8. The document loads only packages of a standard TeX installation: fontenc
// (T1), inputenc (utf8), textcomp, courier (a typewriter face with a bold one), xcolor and
// fancyvrb; it sets A4 paper with 20 mm margins, no page numbers, and the scheme's background as
// the page's colour only when it is dark (as printing does: a light one gives way to the paper).
// The part for \input needs xcolor and fancyvrb loaded by the document it goes into (and T1 with
// utf8 for bytes 0x80 to 0xFF); it defines what it uses with \definecolor and \def, so it may be
// input more than once.
//
// Each class's colour is defined once ("twComment" and so on, from \definecolor); the text is one
// fancyvrb Verbatim block with commandchars, so that only "\", "{" and "}" are the writer's, and
// each run of another colour or of bold is a macro of the writer's around it ("\twd{...}"). The
// source's "\", "{", "}", quotes and backquotes are written as character commands, so that they
// show as typed; "$ & # ^ _ % ~" stand as themselves (Verbatim reads them as characters). Lines end
// at LF as in the view; tabs become blanks to the next tab stop (TabColumnsOf); bytes 0x80 to 0xFF
// are the characters of the Windows-1252 table, written as UTF-8 or, for those inputenc does not
// know, as their text commands; control bytes (NUL, the bytes below 0x20 but tab and LF, a lone CR
// included, and DEL) are shown in caret notation ("^@", "^M", "^?") and the five bytes Windows-1252
// leaves unassigned as "<81>", each in reverse video, so that they cannot be taken for the text
// they spell. No byte of the source can become markup. The text written is that of the writers'
// common policy (see document/output_buffer.h).
#pragma once

#include <cstddef>
#include <string>

#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/output_sink.h"
#include "document/text_grid.h"

namespace tintwell {

enum class LatexLayout {
    Document,  // a whole document for pdflatex
    Fragment,  // the colour definitions and the Verbatim block, to \input
};

struct LatexOptions {
    LatexLayout layout = LatexLayout::Document;
    // The lines shown (numbers beyond the text are clamped; an empty block when first is beyond).
    LineSpan lines;
    // Columns a line may take. 0: for the document, as many as the text width holds at the
    // scheme's font size (80 at 10 points), for a part to \input 80. A document given more columns
    // than fit sets its font smaller, so that they fit the page.
    std::size_t width = 0;
    // Longer lines are wrapped by default: a page would cut them at its edge.
    LongLines longLines = LongLines::Wrap;
    // The rows are written on up to this many threads side by side (the text is the same).
    unsigned threads = 1;
};

std::string BuildLatexText(const SourceDocument& document, const ColourScheme& scheme,
                           const LatexOptions& options = {});
// The same text handed to sink in pieces as it is built, never held whole; false when the sink
// refused a piece (it gets nothing more) or memory ran out.
bool WriteLatexText(const SourceDocument& document, const ColourScheme& scheme,
                    const LatexOptions& options, const OutputSink& sink);

}  // namespace tintwell
