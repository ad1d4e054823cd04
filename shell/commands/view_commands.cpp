// The View menu's commands, and rendering the current document into the view: its chunked RTF
// stream-in and the refresh.
#include "shell/commands/view_commands.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "document/classify_document.h"
#include "document/rtf_render.h"
#include "platform/processors.h"
#include "settings/settings_store.h"
#include "shell/commands/current_document.h"
#include "shell/commands/program_numbers.h"
#include "toolkit/toolkit.h"

namespace tintwell {
namespace {

// The part of the RTF text not yet handed to the view; the stream's cookie points to it.
struct RtfStreamState {
    const std::uint8_t* position = nullptr;
    std::size_t remaining = 0;
};

// Which load the view shows: a document shown again (another colour scheme, the assembler
// option) keeps the place the user scrolled to; a new one starts at the top.
struct RenderState {
    std::uint64_t shownLoad = 0;
};
RenderState& Rendering() {
    static RenderState state;
    return state;
}

}  // namespace

std::uint32_t StreamRtfChunk(std::uintptr_t cookie, std::uint8_t* buffer, std::int32_t capacity,
                             std::int32_t* countOut) {
    auto* stream = reinterpret_cast<RtfStreamState*>(cookie);
    if (stream == nullptr || stream->remaining == 0) return 1;
    const std::size_t room = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
    const std::size_t count = std::min(room, stream->remaining);
    if (count > 0) std::memcpy(buffer, stream->position, count);
    stream->position += count;
    stream->remaining -= count;
    if (countOut != nullptr) *countOut = static_cast<std::int32_t>(count);
    return 0;
}

std::uint32_t RenderRtf() {
    const DocumentState& state = Documents();
    if (!state.document) return 0;
    std::string text;
    try {
        text = BuildRtfText(*state.document, Settings().scheme);
    } catch (const std::bad_alloc&) {
        return 1;  // the view keeps what it showed; the caller reports the error
    } catch (const std::length_error&) {
        return 1;
    }
    RtfStreamState pending{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    EditStream stream;
    stream.cookie = reinterpret_cast<std::uintptr_t>(&pending);
    stream.error = 0;
    stream.callback = &StreamRtfChunk;
    StreamIn(kViewControl, stream);
    return stream.error;
}

std::uint32_t RefreshView() {
    const ColourScheme& scheme = Settings().scheme;
    SetViewBackground(kViewControl, scheme.colours[0]);
    SetViewFont(kViewControl, scheme.fontName, scheme.fontSize);
    DocumentState& state = Documents();
    if (!state.document) return 0;
    ClassifyDocument(*state.document, MenuItemChecked(kAsmCommand), ProcessorCount());
    const bool shownAgain = Rendering().shownLoad == state.loads;
    const ViewPlace place = ViewPlaceOf(kViewControl);
    const std::uint32_t error = RenderRtf();
    if (shownAgain) RestoreViewPlace(kViewControl, place);
    Rendering().shownLoad = state.loads;
    return error;
}

bool RunViewCommand(int number) {
    switch (number) {
        case kZoomInCommand:
        case kZoomOutCommand:
            ZoomView(kViewControl, number == kZoomInCommand ? 1 : -1);
            return true;
        case kZoomResetCommand:
            ResetViewZoom(kViewControl);
            return true;
        default:
            return false;
    }
}

}  // namespace tintwell
