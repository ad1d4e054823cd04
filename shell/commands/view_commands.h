// The View menu's commands (the zoom), and rendering the current document into the view: its
// RTF streamed in as it is written and the refresh, which every command that changes what it shows
// calls.
#pragma once

#include <cstdint>

namespace tintwell {

// Streams the current document into the view as its RTF text is written; the view's error value
// (0 for none, 1 when the text could not be written or held).
std::uint32_t RenderRtf();

// Applies background and font to the view, classifies and renders the current document.
// 0 when there is no document, else RenderRtf's result.
std::uint32_t RefreshView();

// Runs the View menu's command of that number (Zoom In, Zoom Out, Normal Size); false for a
// number that is none of them.
bool RunViewCommand(int number);

}  // namespace tintwell
