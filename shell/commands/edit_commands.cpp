// The Edit menu's commands: copying with the colours, selecting, finding and going to a line.
#include "shell/commands/edit_commands.h"

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>

#include "document/bbcode.h"
#include "document/document_part.h"
#include "document/html_export.h"
#include "document/rtf_render.h"
#include "settings/language.h"
#include "settings/settings_store.h"
#include "shell/commands/current_document.h"
#include "shell/commands/program_numbers.h"
#include "toolkit/toolkit.h"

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

void CopyBbcodeCommand() {
    const DocumentState& state = Documents();
    if (!state.document) return;
    std::size_t start = ViewSelectionStart(kViewControl);
    std::size_t end = ViewSelectionEnd(kViewControl);
    try {
        SourceRange range{0, state.document->sourceBytes.size() - 1};
        if (start < end) range = SourceRangeOfViewText(*state.document, start, end);
        const SourceDocument part = DocumentPart(*state.document, range.start, range.end);
        PutTextOnClipboard(BuildBbcode(part, Settings().scheme));
    } catch (const std::bad_alloc&) {
        // Too large to copy: the clipboard keeps what it held.
    } catch (const std::length_error&) {
    }
}

void GoToLineCommand() {
    const std::size_t lines = std::min<std::size_t>(ViewLineCount(kViewControl), INT_MAX);
    int line = static_cast<int>(std::min<std::size_t>(ViewCaretLine(kViewControl) + 1, lines));
    if (!AskNumber(L(Text::GoToLineTitle), L(Text::LineNumberLabel), 1, static_cast<int>(lines),
                   line)) {
        return;
    }
    GoToViewLine(kViewControl, static_cast<std::size_t>(line - 1));
}

bool RunEditCommand(int number) {
    switch (number) {
        case kCopyCommand:
            CopyViewSelection(kViewControl);
            return true;
        case kCopyBbcodeCommand:
            CopyBbcodeCommand();
            return true;
        case kSelectAllCommand:
            SelectAllInView(kViewControl);
            return true;
        case kFindCommand:
            ShowFindBar(kViewControl);
            return true;
        case kFindNextCommand:
        case kFindPreviousCommand:
            FindInView(kViewControl, number == kFindNextCommand);
            return true;
        case kGoToLineCommand:
            GoToLineCommand();
            return true;
        default:
            return false;
    }
}

}  // namespace tintwell
