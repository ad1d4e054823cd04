// The terminal text of a classified document: its bytes as UTF-8 with ANSI escape sequences for
// the colours and bold keywords, for a terminal or `less -R`.
//
// Bytes are read through the Windows-1252 table (the one the view shows them through) and written
// as UTF-8. Tab, LF and the CR of a CR LF are written as they are; every other byte below 0x20
// and DEL is shown in caret notation in reverse video (ESC as "^[", NUL as "^@", DEL as "^?"), and
// the five bytes Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D, whose Latin-1
// meanings are C1 controls that terminals act on) as "<81>" in reverse video. So no control
// character of the source reaches the terminal: every ESC in the text is the writer's own.
//
// A UTF-8 text is written as its bytes are, without its byte-order mark; its C1 controls (U+0080 to
// U+009F) are shown as "<U+0085>" in reverse video, and a byte that is no part of a well-formed
// character as the Windows-1252 character it is (as the view shows it).
//
// Colours are foreground colours only, on the terminal's own background: 24-bit ("ESC[38;2;R;G;Bm")
// or the nearest entry of the 256-colour palette ("ESC[38;5;Nm"). Text in NormalText's colour (and
// bytes of no class, drawn in it) is left in the terminal's default foreground: the scheme's
// NormalText is chosen for the scheme's background, which the terminal does not show (the default
// black would vanish on a dark terminal), while the terminal's foreground is readable on its own
// background. Other classes of the same colour as NormalText look the same. Bold is SGR 1. Blanks
// and tabs keep the run around them, since they show neither colour nor weight.
//
// Attributes are reset ("ESC[0m") before every line end that has any in force and at the end of
// the text, so each line stands alone: a pager, `head` or a cut-off output never leaves colour
// behind. The text written is that of the writers' common policy (see document/output_buffer.h).
#pragma once

#include <cstdint>
#include <string>

#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/line_marks.h"
#include "document/output_sink.h"
#include "document/text_encoding.h"

namespace tintwell {

enum class AnsiColours { TrueColour, Palette256 };

struct AnsiOptions {
    AnsiColours colours = AnsiColours::TrueColour;
    // Each line begins with its number, faint and right-aligned in a column whose width is a
    // multiple of eight, so that the text's tabs keep their stops.
    bool lineNumbers = false;
    // Marked lines (counted as the numbers count them: each LF ends one) are shown in the
    // scheme's colours on the mark's background (see MarkedLineColour).
    LineMarks marks{};
    TextEncoding encoding = TextEncoding::Windows1252;
};

std::string BuildAnsiText(const SourceDocument& document, const ColourScheme& scheme,
                          const AnsiOptions& options = {});
// The same text handed to sink in pieces as it is built, never held whole; false when the sink
// refused a piece (it gets nothing more) or memory ran out.
bool WriteAnsiText(const SourceDocument& document, const ColourScheme& scheme,
                   const AnsiOptions& options, const OutputSink& sink);

// The entry of the 256-colour palette closest to a colour (0x00BBGGRR) to the eye: one of the
// colour cube (16 to 231) or the grey ramp (232 to 255). Never one of the first sixteen, which
// every terminal themes as it likes.
int NearestPaletteColour(std::uint32_t colour);

}  // namespace tintwell
