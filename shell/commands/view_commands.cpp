// The View menu's commands, rendering the current document into the view (its RTF streamed in as
// it is written, and the refresh), and the status bar.
#include "shell/commands/view_commands.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/classify_document.h"
#include "document/rtf_render.h"
#include "platform/processors.h"
#include "settings/language.h"
#include "settings/settings_store.h"
#include "shell/commands/current_document.h"
#include "shell/commands/program_numbers.h"

namespace tintwell {
namespace {

struct ViewState {
    // Which load the view shows: a document shown again keeps the place the user scrolled to.
    std::uint64_t shownLoad = 0;
    bool followEnd = false;  // not kept in the settings: a choice for the file at hand
    std::string note;        // about the file shown, in the status bar
    // The document classified last and with which option; compared only while a copy shares it,
    // which keeps it alive.
    const SourceDocument* classified = nullptr;
    bool classifiedAsm = false;
};
ViewState& View() {
    static ViewState state;
    return state;
}

// The encodings of the View menu, one item each.
struct EncodingItem {
    int command;
    EncodingChoice choice;
};
constexpr EncodingItem kEncodingItems[] = {
    {kEncodingAutomaticCommand, EncodingChoice::Automatic},
    {kEncodingUtf8Command, EncodingChoice::Utf8},
    {kEncodingWindows1252Command, EncodingChoice::Windows1252},
};

// The streamed text at place, or where the view's own rule puts it when place is null. The RTF
// text is written on a thread of its own while the view reads it, never held whole, so that the
// first page shows while the rest is written.
std::uint32_t RenderRtfAt(const ViewPlace* place) {
    const DocumentState& state = Documents();
    if (!state.document) return 0;
    // The writer holds the document (the view takes events while it reads), so that a change of
    // it meanwhile works on a copy of its own and a new one leaves this one alive.
    const std::shared_ptr<const SourceDocument> document = state.document;
    const RtfWriter write = [document, scheme = Settings().scheme,
                             encoding = state.encoding](const OutputSink& sink) {
        return WriteRtfText(*document, scheme, RtfAudience::View, encoding, sink);
    };
    const std::uint32_t error = place != nullptr ? StreamInWritten(kViewControl, write, *place)
                                                 : StreamInWritten(kViewControl, write);
    View().shownLoad = state.loads;
    return error;
}

// Background, font and classification, then the text at place (null: by the view's rule).
std::uint32_t Refresh(const ViewPlace* place) {
    const ColourScheme& scheme = Settings().scheme;
    SetViewBackground(kViewControl, scheme.colours[0]);
    SetViewFont(kViewControl, scheme.fontName, scheme.fontSize);
    DocumentState& state = Documents();
    if (!state.document) return 0;
    const bool asmEnabled = MenuItemChecked(kAsmCommand);
    // A second pass with the same option changes nothing; a document a copy shares is not copied
    // for it.
    ViewState& view = View();
    const bool classified = state.document.use_count() > 1 &&
                            view.classified == state.document.get() &&
                            view.classifiedAsm == asmEnabled;
    if (!classified) {
        SourceDocument* document = WritableDocument();
        ClassifyDocument(*document, asmEnabled, ProcessorCount());
        view.classified = document;
        view.classifiedAsm = asmEnabled;
    }
    ViewPlace kept;
    if (place == nullptr && view.shownLoad == state.loads) {
        kept = ViewPlaceOf(kViewControl);
        place = &kept;
    }
    const std::uint32_t error = RenderRtfAt(place);
    ShowStatus();
    return error;
}

// The bytes at the text's start that the view does not show under encoding.
std::size_t HiddenBytes(TextEncoding encoding) {
    const DocumentState& state = Documents();
    if (!state.document) return 0;
    const std::vector<std::uint8_t>& bytes = state.document->sourceBytes;
    return HiddenPrefixLength(bytes.data(), bytes.empty() ? 0 : bytes.size() - 1, encoding);
}

void ChooseEncoding(EncodingChoice choice) {
    DocumentState& state = Documents();
    const std::size_t hiddenBefore = HiddenBytes(state.encoding);
    state.encodingChoice = choice;
    ResolveEncoding();
    ShowEncodingMarks();
    if (state.document) {
        // Positions are the view's, which begin after the bytes it does not show.
        ViewPlace place = ViewPlaceOf(kViewControl);
        const std::size_t hiddenAfter = HiddenBytes(state.encoding);
        const auto shift = [&](std::size_t position) {
            const std::size_t source = position + hiddenBefore;
            return source > hiddenAfter ? source - hiddenAfter : 0;
        };
        place.anchor = shift(place.anchor);
        place.caret = shift(place.caret);
        RenderRtfAt(&place);
    }
    ShowStatus();
}

void ToggleFollowEnd() {
    ViewState& view = View();
    view.followEnd = !view.followEnd;
    SetMenuItemChecked(kFollowEndCommand, view.followEnd);
    SetViewFollowsEnd(kViewControl, view.followEnd);
    // Following starts at the end that is there now.
    if (view.followEnd) GoToViewLine(kViewControl, ViewLineCount(kViewControl) - 1);
}

// text with "%1", "%2", ... replaced by the values, in that order.
std::string FilledIn(const std::string& text, const std::vector<std::string>& values) {
    std::string filled;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const auto index = static_cast<std::size_t>(next - '1');
        if (text[i] == '%' && next >= '1' && next <= '9' && index < values.size()) {
            filled += values[index];
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

}  // namespace

std::uint32_t RenderRtf() {
    return RenderRtfAt(nullptr);
}

std::uint32_t RefreshView() {
    return Refresh(nullptr);
}

std::uint32_t RefreshViewAt(const ViewPlace& place) {
    return Refresh(&place);
}

std::uint32_t RefreshViewAfresh() {
    View().classified = nullptr;
    if (SourceDocument* document = WritableDocument()) {
        std::fill(document->styleBytes.begin(), document->styleBytes.end(), std::uint8_t{0});
    }
    return RefreshView();
}

void ApplyViewOptions() {
    const SettingsState& settings = Settings();
    SetMenuItemChecked(kLineNumbersCommand, settings.lineNumbers);
    ShowViewLineNumbers(kViewControl, settings.lineNumbers);
    SetMenuItemChecked(kWordWrapCommand, settings.wordWrap);
    SetViewWordWrap(kViewControl, settings.wordWrap);
    SetMenuItemChecked(kFollowEndCommand, View().followEnd);
    SetViewFollowsEnd(kViewControl, View().followEnd);
    ShowEncodingMarks();
}

void ShowEncodingMarks() {
    for (const EncodingItem& item : kEncodingItems)
        SetMenuItemChecked(item.command, item.choice == Documents().encodingChoice);
}

void ShowStatus() {
    const ViewCaretInfo caret = ViewCaretInfoOf(kViewControl);
    SetStatusBarText(kStatusBar, 0, View().note);
    SetStatusBarText(kStatusBar, 1,
                     FilledIn(L(Text::StatusPosition),
                              {std::to_string(caret.line + 1), std::to_string(caret.column + 1)}));
    SetStatusBarText(
        kStatusBar, 2,
        caret.selectedCharacters == 0
            ? std::string()
            : FilledIn(L(Text::StatusSelection), {std::to_string(caret.selectedCharacters)}));
    SetStatusBarText(
        kStatusBar, 3,
        Documents().document ? std::string(EncodingName(Documents().encoding)) : std::string());
    SetStatusBarText(kStatusBar, 4,
                     L(MenuItemChecked(kAsmCommand) ? Text::StatusAsmOn : Text::StatusAsmOff));
}

void SetStatusNote(const std::string& note) {
    View().note = note;
    SetStatusBarText(kStatusBar, 0, note);
}

bool RunViewCommand(int number) {
    SettingsState& settings = Settings();
    switch (number) {
        case kZoomInCommand:
        case kZoomOutCommand:
            ZoomView(kViewControl, number == kZoomInCommand ? 1 : -1);
            return true;
        case kZoomResetCommand:
            ResetViewZoom(kViewControl);
            return true;
        case kLineNumbersCommand:
            settings.lineNumbers = !settings.lineNumbers;
            ApplyViewOptions();
            return true;
        case kWordWrapCommand:
            settings.wordWrap = !settings.wordWrap;
            ApplyViewOptions();
            return true;
        case kFollowEndCommand:
            ToggleFollowEnd();
            return true;
        default:
            break;
    }
    for (const EncodingItem& item : kEncodingItems) {
        if (item.command != number) continue;
        ChooseEncoding(item.choice);
        return true;
    }
    return false;
}

}  // namespace tintwell
