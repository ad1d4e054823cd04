// The HTML page of a classified document.
//
// The page: "<meta charset=windows-1252>" (the view shows the bytes through that table; for a UTF-8
// text "<meta charset=utf-8>", its bytes kept but for its byte-order mark), a
// "<title>" with the given name when there is one, CR LF, "<body bgcolor=BACKGROUND
// text=NORMALTEXT>" CR LF, "<pre><font face="FONT"size=2>", the body, and the closing tags. In the
// body, text in NormalText's colour needs no element; every other colour gets one, closed before
// the next opens ("</font><font color=RRGGBB>"), and bold runs ("<b>", "</b>") sit inside it, so
// the nesting depth stays the same at any size. A blank, CR or LF ends a bold run and keeps the
// colour; bytes of the same colour share one element. "<", ">" and "&" of the source are written
// as entities, every other byte as itself. The text written is that of the writers' common policy
// (see document/output_buffer.h).
//
// With line numbers, a flex row ("<div style="display:flex" class=tw-row>") holds a first "<pre>"
// of the same font with the lines' numbers, right-aligned, one per line as a browser lays the text
// out (LF, CR LF and a lone CR each end a line), and then the text's "<pre>" block. The numbers
// cannot be selected, so that copying the text, or all of the page, copies no number. Each number
// links to its line's anchor ("#L42"); a line reached by it, and each marked line, shows a band
// across the row, whose rules stand in a style sheet in the head (the layout itself is in the
// elements' styles). Marks without numbers have the column too, with nothing in it but the marks.
//
// The fragment (the block, BuildHtmlBlock) is the text's block alone for pasting into another
// page: the row or the "<pre>" with the scheme's background and text colour in its style, after
// the marks' rules when there are marks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/line_marks.h"
#include "document/output_sink.h"
#include "document/text_encoding.h"

namespace tintwell {

// Six upper-case hex digits, red first, no number sign: 0x00DFFFFF gives "FFFFDF".
std::string FormatHtmlColour(std::uint32_t colour);

// The options of both page layouts, the classic one here and the one with classes
// (document/html_classes.h).
struct HtmlPageOptions {
    std::string_view title;  // names the source in the page's title (escaped; none when empty)
    bool lineNumbers = false;
    // The body is written on up to this many threads side by side (the page is the same).
    unsigned threads = 1;
    LineMarks marks{};      // lines shown marked
    bool fragment = false;  // the text's block alone, for pasting; no head, no title
    // The page with classes only: a second scheme whose colours the page shows when the reader
    // prefers a dark colour scheme; and a style sheet to link instead of holding the rules.
    const ColourScheme* darkScheme = nullptr;
    std::string_view stylesheetHref{};
    TextEncoding encoding = TextEncoding::Windows1252;  // the character set the page declares
};

std::string BuildHtmlPage(const SourceDocument& document, const ColourScheme& scheme,
                          const HtmlPageOptions& options);
// The page with a title and no line numbers.
std::string BuildHtmlPage(const SourceDocument& document, const ColourScheme& scheme,
                          std::string_view title);
// The page without a title.
std::string BuildHtmlPage(const SourceDocument& document, const ColourScheme& scheme);
// The page handed to sink in pieces as it is built, never held whole; false when the sink refused
// a piece (it gets nothing more) or memory ran out.
bool WriteHtmlPage(const SourceDocument& document, const ColourScheme& scheme,
                   const HtmlPageOptions& options, const OutputSink& sink);
// The page's body alone, from "<body" on, for pasting into other documents: the clipboard
// carries its own character set, and the page it goes into has its own title.
std::string BuildHtmlFragment(const SourceDocument& document, const ColourScheme& scheme,
                              TextEncoding encoding = TextEncoding::Windows1252);

// The text's block alone, for a page of another site: the page's "<pre>" block (with line numbers,
// its flex row), whose outer element carries the scheme's background and NormalText colours in
// its style, since the body of the page it goes into has colours of its own.
std::string BuildHtmlBlock(const SourceDocument& document, const ColourScheme& scheme,
                           bool lineNumbers);

// Writes the page to path, in pieces, through a temporary file beside it that replaces the
// target only once it is complete, so a failure or kill midway keeps the old page. True only when
// every byte was written and the page put in place.
bool WriteHtmlFile(const std::string& path, const SourceDocument& document,
                   const ColourScheme& scheme, const HtmlPageOptions& options);
bool WriteHtmlFile(const std::string& path, const SourceDocument& document,
                   const ColourScheme& scheme, std::string_view title);
// The same without a title (a browser then names the page by its file name).
bool WriteHtmlFile(const std::string& path, const SourceDocument& document,
                   const ColourScheme& scheme);

}  // namespace tintwell
