// The RTF text of a classified document and its stream-in to the view.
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

// Appends "\redR\greenG\blueB;" for a 0x00BBGGRR colour.
void AppendRtfColour(std::string& text, std::uint32_t colour);

// The view's stream-in callback over the text that RenderRtf is handing out.
std::uint32_t StreamRtfChunk(std::uintptr_t cookie, std::uint8_t* buffer, std::int32_t capacity,
                             std::int32_t* countOut);

// Streams the current document into the view; the view's error value (0 for none).
std::uint32_t RenderRtf();

// Applies background and font to the view, classifies and renders the current document.
// 0 when there is no document, else RenderRtf's result.
std::uint32_t RefreshView();

}  // namespace tintwell
