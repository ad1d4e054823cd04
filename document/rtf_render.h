// The RTF text of a classified document, for the view and for other programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/output_sink.h"
#include "document/text_encoding.h"

namespace tintwell {

// Who reads the RTF: the view's own stream-in, or other programs (word processors, converters,
// the clipboard), which need more than the view does to show the text as the view shows it.
//
// Both texts are built by one writer: a font table with the scheme's font, a colour table whose
// entry k is the colour of class k (1 to 13), then one "\cfN" per change of class, "\b"/"\b0"
// per change of weight; the CR of a CR LF writes nothing, backslash and braces are escaped, and a
// ";" in the font name is written "\'3b" so that it does not end the name. The text written is
// that of the writers' common policy (see document/output_buffer.h).
//
// View: "\line" for LF, every other CR and zero bytes dropped, every other byte as itself, the
// font size as given; the view sets its background and reads no code page.
// OtherPrograms keeps every byte: "\ansicpg1252" declared, "\par" for LF and for a lone CR (word
// processors import one long paragraph in time that grows with its square), "\tab" for tab, a
// zero byte as "\u9216 ?" (the symbol for null, U+2400, or "?" for readers without Unicode), other
// control bytes and bytes >= 0x80 as "\'hh" (in the font name too), the background both as the
// page's ("\viewbksp1" and a "\background" shape) and as the characters' ("\chcbpat", colour
// entry 14, for readers without page backgrounds), and the font size clamped to 1 to 1638 points,
// what word processors accept.
//
// A UTF-8 text is written without its byte-order mark. For the view it declares the code page
// 65001 ("\ansicpg65001", which the view reads as UTF-8) and keeps its bytes; for other programs
// each of its characters beyond ASCII is "\uN ?" (N the UTF-16 unit as a signed number, a pair of
// them beyond U+FFFF, "?" for readers without Unicode), and a byte that is no part of a well-formed
// character is written as a Windows-1252 one, as the view shows it.
enum class RtfAudience { View, OtherPrograms };
std::string BuildRtfText(const SourceDocument& document, const ColourScheme& scheme,
                         RtfAudience audience, TextEncoding encoding = TextEncoding::Windows1252);

// The same text handed to sink in pieces as it is built, never held whole; false when the sink
// refused a piece (it gets nothing more) or memory ran out.
bool WriteRtfText(const SourceDocument& document, const ColourScheme& scheme, RtfAudience audience,
                  const OutputSink& sink);
bool WriteRtfText(const SourceDocument& document, const ColourScheme& scheme, RtfAudience audience,
                  TextEncoding encoding, const OutputSink& sink);

// The text for the view.
std::string BuildRtfText(const SourceDocument& document, const ColourScheme& scheme);

// The view's text is the source without the bytes the view's RTF writes nothing for (CR, zero
// bytes, a UTF-8 text's byte-order mark). The source range whose shown bytes are the view's text
// from viewStart to viewEnd, without dropped bytes at either edge; an empty range when they are
// equal.
struct SourceRange {
    std::size_t start = 0;
    std::size_t end = 0;
};
SourceRange SourceRangeOfViewText(const SourceDocument& document, std::size_t viewStart,
                                  std::size_t viewEnd,
                                  TextEncoding encoding = TextEncoding::Windows1252);

// Appends "\redR\greenG\blueB;" for a 0x00BBGGRR colour.
void AppendRtfColour(std::string& text, std::uint32_t colour);

}  // namespace tintwell
