// What the two page writers (the classic page and the page with classes) share: the escaping of
// the source's bytes and of the title and font name, the head, and the column beside the text
// that holds the line numbers with their anchors and the marks of marked lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/style_classes.h"
#include "document/line_marks.h"
#include "document/output_buffer.h"
#include "document/text_encoding.h"

namespace tintwell::writer_detail {

// What each source byte becomes in a page's text: the bytes that would be read as markup become
// entities, every other byte stays itself.
extern const std::array<CharFragment, 256> kHtmlCharFragments;

// The font name inside a double-quoted attribute.
std::string EscapeAttribute(std::string_view name);
// A file name as title text: UTF-8 sequences become character references (the page is
// Windows-1252), control bytes are left out.
std::string EscapeTitle(std::string_view name);
// A colour for style sheets: "#RRGGBB", or "#RGB" where that says the same.
std::string CssColour(std::uint32_t colour);
// A font name for a style sheet: as it stands when it is letters and single blanks, else as a
// CSS string that nothing in it can end early (no quote, backslash, line end
// or "<" of "</style>" passes as itself).
std::string CssString(std::string_view text);

// The lines as a browser lays the text out: LF, CR LF and a lone CR each end one; a final line
// end starts no further line.
std::size_t ShownLineCount(const WrittenText& text);

// The page's head: its character set (windows-1252, or utf-8 for a UTF-8 text), its title, and a
// style sheet when styles is not empty (held as it is, between <style> and </style>), then CR LF.
void PutHead(std::string_view title, std::string_view styles, TextEncoding encoding,
             OutputBuffer& output);

// The column beside the text: with numbers, each line's number, right-aligned, as a link to its
// own anchor (id "L42", reached as "#L42"); marked lines carry the class tw-mk. Without numbers
// only the marks, on empty lines. One line of the column per line of the text.
void PutLineColumn(std::size_t lines, bool numbers, const LineMarks& marks, OutputBuffer& output);

// What keeps the column out of every selection.
extern const char* const kUnselectable;

// The rules of the row (class tw-row) that holds the column (tw-ln with numbers, tw-mc with marks
// alone) and the text: its numbers are links in a faint shade of the text's colour; a line reached
// by its anchor, and a marked line (tw-mk), get a band across the row behind the text.
std::string MarkRules(const ColourScheme& scheme);
// The same with the row's layout: a flex row whose column is a block of its own that no selection
// takes.
std::string RowRules(const ColourScheme& scheme);
// The colours of those rules for another scheme (inside a media query).
std::string RowColourRules(const ColourScheme& scheme);

}  // namespace tintwell::writer_detail
