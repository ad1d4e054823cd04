// The View menu's commands, and rendering the current document into the view: its RTF streamed
// in as it is written, and the refresh.
#include "shell/commands/view_commands.h"

#include "document/classify_document.h"
#include "document/rtf_render.h"
#include "platform/processors.h"
#include "settings/settings_store.h"
#include "shell/commands/current_document.h"
#include "shell/commands/program_numbers.h"
#include "toolkit/toolkit.h"

namespace tintwell {
namespace {

// Which load the view shows: a document shown again (another colour scheme, the assembler
// option) keeps the place the user scrolled to; a new one starts at the top.
struct RenderState {
    std::uint64_t shownLoad = 0;
};
RenderState& Rendering() {
    static RenderState state;
    return state;
}

// The RTF text is written on a thread of its own while the view reads it, never held whole, so
// that the first page shows while the rest is written.
std::uint32_t RenderRtfAt(const ViewPlace* place) {
    const DocumentState& state = Documents();
    if (!state.document) return 0;
    const SourceDocument& document = *state.document;
    const ColourScheme& scheme = Settings().scheme;
    const RtfWriter write = [&document, &scheme](const OutputSink& sink) {
        return WriteRtfText(document, scheme, RtfAudience::View, sink);
    };
    return place != nullptr ? StreamInWritten(kViewControl, write, *place)
                            : StreamInWritten(kViewControl, write);
}

}  // namespace

std::uint32_t RenderRtf() {
    return RenderRtfAt(nullptr);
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
    const std::uint32_t error = RenderRtfAt(shownAgain ? &place : nullptr);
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
