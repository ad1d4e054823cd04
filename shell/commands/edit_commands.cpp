// The Edit menu's commands: copying with the colours, selecting, finding and going to a line.
#include "shell/commands/edit_commands.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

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

namespace {

// A copy at most this long keeps its own part of the document; a longer one shares the document,
// so that copying all of a large file costs no memory until a program asks for a format.
constexpr std::size_t kCopiedPartBytes = std::size_t{1} << 20;

}  // namespace

CopyFormatMaker CopyOfView(std::size_t start, std::size_t end) {
    const DocumentState& state = Documents();
    if (!state.document || start >= end) return [](CopyFormat) { return std::string(); };
    const TextEncoding encoding = state.encoding;
    const SourceRange range = SourceRangeOfViewText(*state.document, start, end, encoding);
    std::shared_ptr<const SourceDocument> source = state.document;
    SourceRange part = range;
    if (range.end - range.start <= kCopiedPartBytes) {
        source = std::make_shared<const SourceDocument>(
            DocumentPart(*state.document, range.start, range.end));
        part = {0, range.end - range.start};
    }
    // The document it shares is never changed: a change of its style bytes works on a copy.
    return [source, part, encoding, scheme = Settings().scheme](CopyFormat format) {
        try {
            const bool whole = part.start == 0 && part.end + 1 == source->sourceBytes.size();
            const SourceDocument cut =
                whole ? SourceDocument{} : DocumentPart(*source, part.start, part.end);
            const SourceDocument& text = whole ? *source : cut;
            return format == CopyFormat::Html
                       ? BuildHtmlFragment(text, scheme, encoding)
                       : BuildRtfText(text, scheme, RtfAudience::OtherPrograms, encoding);
        } catch (const std::bad_alloc&) {
            // The plain text still goes on the clipboard.
        } catch (const std::length_error&) {
        }
        return std::string();
    };
}

void CopyFormatsOfView(std::size_t start, std::size_t end, std::string& html, std::string& rtf) {
    const CopyFormatMaker make = CopyOfView(start, end);
    html = make(CopyFormat::Html);
    rtf = make(CopyFormat::Rtf);
}

void CopyBbcodeCommand() {
    const DocumentState& state = Documents();
    if (!state.document) return;
    std::size_t start = ViewSelectionStart(kViewControl);
    std::size_t end = ViewSelectionEnd(kViewControl);
    try {
        const std::vector<std::uint8_t>& bytes = state.document->sourceBytes;
        SourceRange range{HiddenPrefixLength(bytes.data(), bytes.size() - 1, state.encoding),
                          bytes.size() - 1};
        if (start < end) range = SourceRangeOfViewText(*state.document, start, end, state.encoding);
        const SourceDocument part = DocumentPart(*state.document, range.start, range.end);
        PutTextOnClipboard(BuildBbcode(part, Settings().scheme, state.encoding));
    } catch (const std::bad_alloc&) {
        // Too large to copy: the clipboard keeps what it held.
    } catch (const std::length_error&) {
    }
}

void GoToLineCommand() {
    const auto lines =
        static_cast<std::int64_t>(std::min<std::size_t>(ViewLineCount(kViewControl), INT64_MAX));
    std::int64_t line = static_cast<std::int64_t>(
        std::min<std::size_t>(ViewCaretLine(kViewControl) + 1, static_cast<std::size_t>(lines)));
    if (!AskNumber(L(Text::GoToLineTitle), L(Text::LineNumberLabel), std::int64_t{1}, lines,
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
