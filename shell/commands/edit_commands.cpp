// The copy formats: the selected source bytes and their style bytes through the HTML and RTF
// writers.
#include "shell/commands/edit_commands.h"

#include <new>
#include <stdexcept>

#include "document/document_part.h"
#include "document/html_export.h"
#include "document/rtf_render.h"
#include "settings/settings_store.h"
#include "shell/commands/current_document.h"

namespace tintwell {

void CopyFormatsOfView(std::size_t start, std::size_t end, std::string& html, std::string& rtf) {
    html.clear();
    rtf.clear();
    const DocumentState& state = Documents();
    if (!state.document || start >= end) return;
    try {
        const SourceRange range = SourceRangeOfViewText(*state.document, start, end);
        const SourceDocument part = DocumentPart(*state.document, range.start, range.end);
        const ColourScheme& scheme = Settings().scheme;
        html = BuildHtmlFragment(part, scheme);
        rtf = BuildRtfText(part, scheme, RtfAudience::OtherPrograms);
    } catch (const std::bad_alloc&) {
        // The plain text still goes on the clipboard.
        html.clear();
        rtf.clear();
    } catch (const std::length_error&) {
        html.clear();
        rtf.clear();
    }
}

}  // namespace tintwell
