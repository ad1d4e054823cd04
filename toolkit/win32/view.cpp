// The rich-text view as the program's control on Win32: creation, colour and font, the RTF
// stream-in into the view's storage, and what the program and its tests ask of the view.
#include <algorithm>
#include <new>

#include "toolkit/text/rtf_stream.h"
#include "toolkit/text/view_content.h"
#include "toolkit/win32/view_window.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tintwell {
bool RegisterViewClass() {
    return RegisterViewWindowClasses();
}

ViewState* ViewOf(int number) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr || record->kind != ControlKind::RichTextView) return nullptr;
    return record->view.get();
}

std::wstring ViewMenuText(int which) {
    // The toolkit's texts in its language; English where there is none.
    const bool german = PRIMARYLANGID(Toolkit().language) == LANG_GERMAN;
    if (which == 0) return german ? L"&Kopieren\tStrg+C" : L"&Copy\tCtrl+C";
    return german ? L"&Alles ausw\u00E4hlen\tStrg+A" : L"Select &All\tCtrl+A";
}

bool CreateRichTextView(int window, int number, int x, int y, int width, int height) {
    HWND client = ClientOf(window);
    if (client == nullptr) return false;
    auto& controls = Toolkit().controls;
    if (auto it = controls.find(number); it != controls.end()) controls.erase(it);
    auto view = std::make_shared<ViewState>();
    if (!view->Create(client, x, y, width, height)) return false;
    ControlRecord record;
    record.kind = ControlKind::RichTextView;
    record.window = window;
    record.hwnd = view->frame;
    record.order = ++Toolkit().controlOrder;
    record.view = std::move(view);
    controls[number] = std::move(record);
    return true;
}

void SetViewBackground(int number, std::uint32_t colour) {
    if (ViewState* view = ViewOf(number)) view->SetBackground(colour);
}

void SetViewFont(int number, const std::string& name, int points) {
    if (ViewState* view = ViewOf(number)) view->SetFont(name, points);
}

std::int64_t StreamIn(int number, EditStream& stream) {
    stream.error = 0;
    ViewState* view = ViewOf(number);
    if (view == nullptr || stream.callback == nullptr) return 0;
    // A text too large for memory is an error of the stream, not the end of the program; the
    // view keeps what it showed.
    try {
        ViewContent content;
        const RtfStreamResult result = ReadRtfStream(stream.callback, stream.cookie, content);
        stream.error = result.error;
        // Whatever was read is shown, also when the stream ended early.
        view->SetContent(std::move(content));
        return result.taken;
    } catch (const std::bad_alloc&) {
        stream.error = 1;
        return 0;
    }
}

std::string ViewText(int number) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return {};
    return view->Content().TextRange(0, view->Content().Size());
}

std::vector<ViewCharFormat> ViewFormats(int number) {
    std::vector<ViewCharFormat> formats;
    ViewState* view = ViewOf(number);
    if (view == nullptr) return formats;
    const ViewContent& content = view->Content();
    formats.reserve(content.Size());
    for (std::size_t i = 0; i < content.Size(); ++i) {
        const RtfCharFormat& format = content.Format(content.FormatAt(i));
        formats.push_back({format.autoColour ? 0 : format.colour, format.bold});
    }
    return formats;
}

std::uint32_t ViewBackground(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->background;
}

std::string ViewFontName(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? std::string() : view->fontFace;
}

int ViewFontPoints(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->fontPoints;
}

void SetViewCopyFormats(int number, ViewCopyFormats formats) {
    if (ViewState* view = ViewOf(number)) view->copyFormats = std::move(formats);
}

void CopyViewSelection(int number) {
    if (ViewState* view = ViewOf(number)) view->CopySelection();
}

void SelectAllInView(int number) {
    if (ViewState* view = ViewOf(number)) view->SelectAll();
}

void SelectInView(int number, std::size_t start, std::size_t end) {
    if (ViewState* view = ViewOf(number)) view->Select(start, end);
}

std::size_t ViewSelectionStart(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->SelectionStart();
}

std::size_t ViewSelectionEnd(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->SelectionEnd();
}

std::size_t ViewLineCount(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 1 : view->Content().LineCount();
}

std::size_t ViewCaretLine(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->Content().LineOf(view->Caret());
}

std::size_t ViewTopLine(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->TopLine();
}

void GoToViewLine(int number, std::size_t line) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return;
    view->GoToLine(line);
    SetFocus(view->text);
}

ViewPlace ViewPlaceOf(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? ViewPlace{} : view->CurrentPlace();
}

void RestoreViewPlace(int number, const ViewPlace& place) {
    if (ViewState* view = ViewOf(number)) view->RestorePlace(place);
}

void ZoomView(int number, int steps) {
    if (ViewState* view = ViewOf(number)) view->ZoomBy(steps);
}

void ResetViewZoom(int number) {
    if (ViewState* view = ViewOf(number)) view->ResetZoom();
}

int ViewZoomPercent(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 100 : view->ZoomPercent();
}

void SetFindBarTexts(int number, const FindBarTexts& texts) {
    if (ViewState* view = ViewOf(number)) view->SetBarTexts(texts);
}

void ShowFindBar(int number) {
    if (ViewState* view = ViewOf(number)) view->OpenBar();
}

bool FindBarShown(int number) {
    ViewState* view = ViewOf(number);
    return view != nullptr && view->BarShown();
}

void SetFindText(int number, const std::string& text, bool matchCase) {
    if (ViewState* view = ViewOf(number)) view->SetPattern(text, matchCase);
}

std::string FindText(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? std::string() : view->Pattern();
}

bool FindInView(int number, bool forward) {
    ViewState* view = ViewOf(number);
    return view != nullptr && view->FindNext(forward);
}

FindCount ViewFindCount(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? FindCount{} : view->Count();
}

std::string FindBarStatus(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? std::string() : view->Status();
}

}  // namespace tintwell
