// The View menu's commands (the zoom), and rendering the current document into the view: its
// chunked RTF stream-in and the refresh, which every command that changes what it shows calls.
#pragma once

#include <cstdint>

namespace tintwell {

// The view's stream-in callback: the cookie is the stream state of the RenderRtf in progress;
// ends the stream (result 1) once that text is handed out, or when there is no state.
std::uint32_t StreamRtfChunk(std::uintptr_t cookie, std::uint8_t* buffer, std::int32_t capacity,
                             std::int32_t* countOut);

// Streams the current document into the view; the view's error value (0 for none).
std::uint32_t RenderRtf();

// Applies background and font to the view, classifies and renders the current document.
// 0 when there is no document, else RenderRtf's result.
std::uint32_t RefreshView();

// Runs the View menu's command of that number (Zoom In, Zoom Out, Normal Size); false for a
// number that is none of them.
bool RunViewCommand(int number);

}  // namespace tintwell
