// BBCode for forums: the text coloured with "[color=#RRGGBB]" and bold keywords in "[b]", in the
// forms that common forum software accepts, inside "[font=Courier New]" (a "[code]" block would
// show the tags instead of the colours, and a monospace family is what "[font]" takes most
// widely). The text is UTF-8, as forums take it; bytes are read through the Windows-1252 table.
//
// Nothing of the source can open or close a tag: every "[" of the source is followed by an empty
// "[i][/i]", so that no tag name can follow it, which every forum's parser reads as a "[" of the
// text, and which leaves the text a reader copies from the post as it was. Text in NormalText's
// colour (and bytes of no class, drawn in it) keeps the forum's own text colour, since the
// scheme's background cannot be given. A blank, CR or LF ends a bold run and keeps the colour, as
// in the page. Forums show text with its blanks collapsed: a blank at the start of a line or after
// another blank is a no-break space (which browsers copy as a blank), and a tab is blanks up to
// the next column of eight. Control bytes are shown as their symbols (U+2400 to U+2421), the five
// bytes Windows-1252 leaves unassigned as U+FFFD. A UTF-8 text keeps its characters (its C1
// controls as U+FFFD too) and loses its byte-order mark. The text written is that of the writers'
// common policy (see document/output_buffer.h).
#pragma once

#include <string>

#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/output_sink.h"
#include "document/text_encoding.h"

namespace tintwell {

std::string BuildBbcode(const SourceDocument& document, const ColourScheme& scheme,
                        TextEncoding encoding = TextEncoding::Windows1252);
// The same text handed to sink in pieces as it is built, never held whole; false when the sink
// refused a piece (it gets nothing more) or memory ran out.
bool WriteBbcode(const SourceDocument& document, const ColourScheme& scheme, const OutputSink& sink,
                 TextEncoding encoding = TextEncoding::Windows1252);

}  // namespace tintwell
