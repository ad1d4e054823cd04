// The RTF text of a classified document.
#pragma once

#include <cstdint>
#include <string>

#include "core/source_document.h"
#include "core/style_classes.h"

namespace tintwell {

// The whole RTF text: font table, colour table of classes 1 to 13, then one colour switch per
// change of class, "\b"/"\b0" per change of weight, "\line" for LF; CR and zero bytes dropped;
// backslash and braces escaped.
std::string BuildRtfText(const SourceDocument& document, const ColourScheme& scheme);

// Who reads the RTF: the view's own stream-in, or other programs (word processors, converters,
// the clipboard), which need more than the view does to show the text as the view shows it.
enum class RtfAudience { View, OtherPrograms };
std::string BuildRtfText(const SourceDocument& document, const ColourScheme& scheme,
                         RtfAudience audience);

// Appends "\redR\greenG\blueB;" for a 0x00BBGGRR colour.
void AppendRtfColour(std::string& text, std::uint32_t colour);

}  // namespace tintwell
