// The rich-text view on Win32, in its first form: a window that keeps the view's text model,
// paints the visible lines in their colours and weights, and answers what the program asks of
// the view (stream-in, selection, lines, place, zoom, find, copy). Caret keys, mouse selection,
// the drawn find bar, printing and PDF are still to come.
// windows.h comes before the system headers that build on it.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "toolkit/text/rtf_stream.h"
#include "toolkit/text/text_search.h"
#include "toolkit/text/view_zoom.h"
#include "toolkit/text/windows_1252.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tintwell {

struct ViewState {
    HWND hwnd = nullptr;
    ViewContent content;
    std::uint32_t background = 0xFFFFFF;
    std::string fontName = "Courier New";
    int points = 10;
    HFONT font = nullptr;
    HFONT boldFont = nullptr;
    int lineHeight = 16;
    int charWidth = 8;
    std::size_t anchor = 0;
    std::size_t caret = 0;
    std::size_t top = 0;
    int left = 0;
    std::size_t zoomStep = kNormalZoom;
    ViewCopyFormats copyFormats;
    // The find bar's state.
    bool findShown = false;
    std::string pattern;
    bool matchCase = false;
    FindBarTexts texts;
    bool found = true;
    std::size_t origin = 0;
    TextSearch search;

    ~ViewState() {
        if (font != nullptr) DeleteObject(font);
        if (boldFont != nullptr) DeleteObject(boldFont);
    }
};

namespace {

constexpr wchar_t kViewClass[] = L"TintwellView";
constexpr int kMargin = 4;
constexpr int kTabColumns = 8;

// The font of the view's text: the RTF's first font where it names one, else the view's own,
// at the zoom's scale.
void UpdateFonts(ViewState& view) {
    if (view.font != nullptr) DeleteObject(view.font);
    if (view.boldFont != nullptr) DeleteObject(view.boldFont);
    std::string face = view.fontName;
    double points = view.points;
    const ViewContent& content = view.content;
    if (content.Size() > 0) {
        const RtfCharFormat& first = content.Format(content.FormatAt(0));
        if (auto it = content.FontNames().find(first.font); it != content.FontNames().end()) {
            face = it->second;
        }
        points = first.halfPoints / 2.0;
    }
    HDC dc = GetDC(view.hwnd);
    const int height = -static_cast<int>(
        std::lround(points * kZoomFactors[view.zoomStep] * GetDeviceCaps(dc, LOGPIXELSY) / 72.0));
    const std::wstring wideFace = WideText(face);
    view.font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            FIXED_PITCH | FF_MODERN, wideFace.c_str());
    view.boldFont = CreateFontW(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                FIXED_PITCH | FF_MODERN, wideFace.c_str());
    HGDIOBJ old = SelectObject(dc, view.font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(view.hwnd, dc);
    view.lineHeight = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
    view.charWidth = std::max<int>(1, metrics.tmAveCharWidth);
}

int VisibleLines(const ViewState& view) {
    RECT client{};
    GetClientRect(view.hwnd, &client);
    return std::max<int>(1, (client.bottom - 2 * kMargin) / view.lineHeight);
}

void UpdateScrollBars(ViewState& view) {
    const std::size_t lines = view.content.LineCount();
    view.top = std::min(view.top, lines - 1);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = static_cast<int>(std::min<std::size_t>(
        lines - 1 + static_cast<std::size_t>(VisibleLines(view)) - 1, 0x7FFFFFFF));
    info.nPage = static_cast<UINT>(VisibleLines(view));
    info.nPos = static_cast<int>(std::min<std::size_t>(view.top, 0x7FFFFFFF));
    SetScrollInfo(view.hwnd, SB_VERT, &info, TRUE);
    InvalidateRect(view.hwnd, nullptr, TRUE);
}

void ScrollTo(ViewState& view, std::size_t line) {
    view.top = std::min(line, view.content.LineCount() - 1);
    UpdateScrollBars(view);
}

void RevealCentred(ViewState& view, std::size_t position) {
    const std::size_t line = view.content.LineOf(std::min(position, view.content.Size()));
    const auto visible = static_cast<std::size_t>(VisibleLines(view));
    if (line < view.top || line >= view.top + visible) {
        ScrollTo(view, line > visible / 2 ? line - visible / 2 : 0);
    }
}

void Select(ViewState& view, std::size_t anchor, std::size_t caret) {
    view.anchor = std::min(anchor, view.content.Size());
    view.caret = std::min(caret, view.content.Size());
    InvalidateRect(view.hwnd, nullptr, FALSE);
}

std::size_t SelectionStart(const ViewState& view) {
    return std::min(view.anchor, view.caret);
}
std::size_t SelectionEnd(const ViewState& view) {
    return std::max(view.anchor, view.caret);
}

void Paint(ViewState& view) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(view.hwnd, &paint);
    RECT client{};
    GetClientRect(view.hwnd, &client);
    HBRUSH background = CreateSolidBrush(ToColorRef(view.background));
    FillRect(dc, &client, background);
    DeleteObject(background);
    SetBkMode(dc, TRANSPARENT);
    const ViewContent& content = view.content;
    const std::size_t visible = static_cast<std::size_t>(VisibleLines(view)) + 1;
    const std::size_t last = std::min(content.LineCount(), view.top + visible);
    const std::size_t selectionStart = SelectionStart(view);
    const std::size_t selectionEnd = SelectionEnd(view);
    for (std::size_t line = view.top; line < last; ++line) {
        const int y = kMargin + static_cast<int>(line - view.top) * view.lineHeight;
        std::size_t at = content.LineStart(line);
        const std::size_t end = content.LineEnd(line);
        std::size_t column = 0;
        while (at < end) {
            // A run of one format, within or without the selection.
            const std::uint8_t format = content.FormatAt(at);
            const bool selected = at >= selectionStart && at < selectionEnd;
            std::size_t runEnd = at;
            while (runEnd < end && content.FormatAt(runEnd) == format &&
                   (runEnd >= selectionStart && runEnd < selectionEnd) == selected) {
                ++runEnd;
            }
            std::wstring text;
            const std::size_t runColumn = column;
            for (std::size_t i = at; i < runEnd; ++i) {
                const auto byte = static_cast<unsigned char>(content.Text()[i]);
                if (byte == '\t') {
                    const std::size_t next = (column / kTabColumns + 1) * kTabColumns;
                    text.append(next - column, L' ');
                    column = next;
                } else {
                    text += static_cast<wchar_t>(Windows1252Unit(byte));
                    ++column;
                }
            }
            const RtfCharFormat& drawn = content.Format(format);
            SelectObject(dc, drawn.bold ? view.boldFont : view.font);
            const int x = kMargin - view.left + static_cast<int>(runColumn) * view.charWidth;
            if (selected) {
                RECT box{x, y, x + static_cast<int>(text.size()) * view.charWidth,
                         y + view.lineHeight};
                FillRect(dc, &box, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, drawn.autoColour ? GetSysColor(COLOR_WINDOWTEXT)
                                                  : ToColorRef(drawn.colour));
            }
            TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
            at = runEnd;
        }
    }
    EndPaint(view.hwnd, &paint);
}

ViewState* StateOf(HWND hwnd) {
    return reinterpret_cast<ViewState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK ViewProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ViewState* view = StateOf(hwnd);
    if (view == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            Paint(*view);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
            UpdateScrollBars(*view);
            return 0;
        case WM_VSCROLL: {
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_ALL;
            GetScrollInfo(hwnd, SB_VERT, &info);
            long long top = static_cast<long long>(view->top);
            const long long page = std::max(1, VisibleLines(*view));
            switch (LOWORD(wParam)) {
                case SB_LINEUP:
                    --top;
                    break;
                case SB_LINEDOWN:
                    ++top;
                    break;
                case SB_PAGEUP:
                    top -= page;
                    break;
                case SB_PAGEDOWN:
                    top += page;
                    break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION:
                    top = info.nTrackPos;
                    break;
                case SB_TOP:
                    top = 0;
                    break;
                case SB_BOTTOM:
                    top = static_cast<long long>(view->content.LineCount());
                    break;
                default:
                    break;
            }
            ScrollTo(*view, static_cast<std::size_t>(std::max(0LL, top)));
            return 0;
        }
        case WM_MOUSEWHEEL: {
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            const long long top = static_cast<long long>(view->top) - 3LL * notches;
            ScrollTo(*view, static_cast<std::size_t>(std::max(0LL, top)));
            return 0;
        }
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE && view->findShown) {
                view->findShown = false;
                view->search = TextSearch();
                return 0;
            }
            break;
        case WM_NCDESTROY:
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::size_t MatchesBefore(const ViewState& view, std::size_t before, std::size_t& total) {
    const char* text = view.content.Text();
    const std::size_t size = view.content.Size();
    std::size_t count = 0;
    total = 0;
    for (std::size_t at = view.search.First(text, 0, size, size); at != TextSearch::npos;
         at = view.search.First(text, at + view.search.Size(), size, size)) {
        ++total;
        if (at < before) ++count;
    }
    return count;
}

// As typed: the search starts over from where the current match starts.
void SearchAsTyped(ViewState& view) {
    view.search = TextSearch(view.pattern, view.matchCase ? nullptr : &Windows1252CaseFolding());
    if (view.pattern.empty()) {
        view.found = true;
        return;
    }
    const std::size_t at =
        view.search.FindWrapping(view.content.Text(), view.content.Size(), view.origin, true);
    if (at == TextSearch::npos) {
        Select(view, view.origin, view.origin);
        view.found = false;
        return;
    }
    RevealCentred(view, at);
    Select(view, at, at + view.pattern.size());
    view.found = true;
}

bool OnMatch(const ViewState& view) {
    const std::size_t start = SelectionStart(view);
    return !view.search.Empty() && SelectionEnd(view) - start == view.search.Size() &&
           view.search.FindWrapping(view.content.Text(), view.content.Size(), start, true) == start;
}

// The clipboard's "HTML Format": UTF-8 with the offsets of the page and the fragment before it.
std::string HtmlClipboardText(const std::string& html) {
    const std::wstring wide = WideText(html);
    std::string utf8;
    if (!wide.empty()) {
        const int length = WideCharToMultiByte(
            CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
        utf8.resize(static_cast<std::size_t>(std::max(length, 0)));
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                            length, nullptr, nullptr);
    }
    const std::string head =
        "Version:0.9\r\nStartHTML:0000000000\r\nEndHTML:0000000000\r\n"
        "StartFragment:0000000000\r\nEndFragment:0000000000\r\n";
    const std::string before = "<html><body>\r\n<!--StartFragment-->";
    const std::string after = "<!--EndFragment-->\r\n</body></html>";
    std::string text = head + before + utf8 + after;
    auto put = [&text](const char* name, std::size_t value) {
        const std::size_t at = text.find(name) + std::char_traits<char>::length(name);
        const std::string digits = std::to_string(value);
        text.replace(at + 10 - digits.size(), digits.size(), digits);
    };
    put("StartHTML:", head.size());
    put("EndHTML:", text.size());
    put("StartFragment:", head.size() + before.size());
    put("EndFragment:", head.size() + before.size() + utf8.size());
    return text;
}

bool PutOnClipboard(UINT format, const void* data, std::size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory == nullptr) return false;
    void* target = GlobalLock(memory);
    std::memcpy(target, data, size);
    GlobalUnlock(memory);
    if (SetClipboardData(format, memory) == nullptr) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

}  // namespace

bool RegisterViewClass() {
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.style = CS_HREDRAW | CS_VREDRAW;
    type.lpfnWndProc = ViewProcedure;
    type.hInstance = Toolkit().instance;
    type.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    type.lpszClassName = kViewClass;
    return RegisterClassExW(&type) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

ViewState* ViewOf(int number) {
    ControlRecord* record = FindControl(number);
    if (record == nullptr || record->kind != ControlKind::RichTextView) return nullptr;
    return record->view.get();
}

bool CreateRichTextView(int window, int number, int x, int y, int width, int height) {
    ToolkitState& state = Toolkit();
    HWND parent = ClientOf(window);
    if (parent == nullptr) return false;
    if (auto it = state.controls.find(number); it != state.controls.end()) {
        if (it->second.hwnd != nullptr) DestroyWindow(it->second.hwnd);
        state.controls.erase(it);
    }
    HWND hwnd = CreateWindowExW(WS_EX_CLIENTEDGE, kViewClass, nullptr,
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, x, y,
                                std::max(0, width), std::max(0, height), parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(number)),
                                state.instance, nullptr);
    if (hwnd == nullptr) return false;
    auto view = std::make_shared<ViewState>();
    view->hwnd = hwnd;
    view->background = GetSysColor(COLOR_WINDOW) & 0xFFFFFF;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view.get()));
    UpdateFonts(*view);
    UpdateScrollBars(*view);
    ControlRecord record;
    record.kind = ControlKind::RichTextView;
    record.window = window;
    record.hwnd = hwnd;
    record.order = ++state.controlOrder;
    record.view = std::move(view);
    state.controls[number] = std::move(record);
    return true;
}

void SetViewBackground(int number, std::uint32_t colour) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return;
    view->background = colour & 0xFFFFFF;
    InvalidateRect(view->hwnd, nullptr, TRUE);
}

void SetViewFont(int number, const std::string& name, int points) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return;
    view->fontName = name;
    if (points > 0) view->points = points;
    UpdateFonts(*view);
    UpdateScrollBars(*view);
}

std::int64_t StreamIn(int number, EditStream& stream) {
    stream.error = 0;
    ViewState* view = ViewOf(number);
    if (view == nullptr || stream.callback == nullptr) return 0;
    // A text too large for memory is an error of the stream; the view keeps what it showed.
    try {
        ViewContent content;
        const RtfStreamResult result = ReadRtfStream(stream.callback, stream.cookie, content);
        stream.error = result.error;
        // Whatever was read is shown, also when the stream ended early.
        view->content = std::move(content);
        view->anchor = view->caret = 0;
        view->top = 0;
        view->left = 0;
        UpdateFonts(*view);
        UpdateScrollBars(*view);
        return result.taken;
    } catch (const std::bad_alloc&) {
        stream.error = 1;
        return 0;
    }
}

std::string ViewText(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? std::string() : view->content.TextRange(0, view->content.Size());
}

std::vector<ViewCharFormat> ViewFormats(int number) {
    std::vector<ViewCharFormat> formats;
    ViewState* view = ViewOf(number);
    if (view == nullptr) return formats;
    const ViewContent& content = view->content;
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
    return view == nullptr ? std::string() : view->fontName;
}

int ViewFontPoints(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->points;
}

void SetViewCopyFormats(int number, ViewCopyFormats formats) {
    if (ViewState* view = ViewOf(number)) view->copyFormats = std::move(formats);
}

void CopyViewSelection(int number) {
    ViewState* view = ViewOf(number);
    if (view == nullptr || view->anchor == view->caret) return;
    const std::size_t start = SelectionStart(*view);
    const std::size_t end = SelectionEnd(*view);
    const std::string plain = view->content.TextRange(start, end);
    std::string html;
    std::string rtf;
    if (view->copyFormats) view->copyFormats(start, end, html, rtf);
    if (!OpenClipboard(view->hwnd)) return;
    EmptyClipboard();
    std::wstring text;
    for (char c : plain) {
        if (c == '\n') text += L'\r';
        text += static_cast<wchar_t>(Windows1252Unit(static_cast<unsigned char>(c)));
    }
    PutOnClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    if (!html.empty()) {
        const std::string page = HtmlClipboardText(html);
        PutOnClipboard(RegisterClipboardFormatW(L"HTML Format"), page.c_str(), page.size() + 1);
    }
    if (!rtf.empty()) {
        PutOnClipboard(RegisterClipboardFormatW(L"Rich Text Format"), rtf.c_str(), rtf.size() + 1);
    }
    CloseClipboard();
}

void SelectAllInView(int number) {
    if (ViewState* view = ViewOf(number)) Select(*view, 0, view->content.Size());
}

void SelectInView(int number, std::size_t start, std::size_t end) {
    if (ViewState* view = ViewOf(number)) {
        Select(*view, start, end);
        RevealCentred(*view, end);
    }
}

std::size_t ViewSelectionStart(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : SelectionStart(*view);
}

std::size_t ViewSelectionEnd(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : SelectionEnd(*view);
}

std::size_t ViewLineCount(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 1 : view->content.LineCount();
}

std::size_t ViewCaretLine(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->content.LineOf(view->caret);
}

std::size_t ViewTopLine(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->top;
}

void GoToViewLine(int number, std::size_t line) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return;
    line = std::min(line, view->content.LineCount() - 1);
    const std::size_t start = view->content.LineStart(line);
    RevealCentred(*view, start);
    Select(*view, start, start);
    SetFocus(view->hwnd);
}

ViewPlace ViewPlaceOf(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? ViewPlace{}
                           : ViewPlace{view->top, view->left, view->anchor, view->caret};
}

void RestoreViewPlace(int number, const ViewPlace& place) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return;
    Select(*view, place.anchor, place.caret);
    view->left = std::max(0, place.left);
    ScrollTo(*view, place.topLine);
}

void ZoomView(int number, int steps) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return;
    const std::size_t step = ZoomStepAfter(view->zoomStep, steps);
    if (step == view->zoomStep) return;
    view->zoomStep = step;
    UpdateFonts(*view);
    UpdateScrollBars(*view);
}

void ResetViewZoom(int number) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return;
    ZoomView(number, static_cast<int>(kNormalZoom) - static_cast<int>(view->zoomStep));
}

int ViewZoomPercent(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 100
                           : static_cast<int>(std::lround(kZoomFactors[view->zoomStep] * 100));
}

void SetFindBarTexts(int number, const FindBarTexts& texts) {
    if (ViewState* view = ViewOf(number)) view->texts = texts;
}

void ShowFindBar(int number) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return;
    const std::size_t start = SelectionStart(*view);
    const std::string selected = view->content.TextRange(start, SelectionEnd(*view));
    const bool oneLine = !selected.empty() && selected.find('\n') == std::string::npos;
    if (oneLine) view->pattern = selected;
    view->origin = start;
    const bool wasHidden = !view->findShown;
    view->findShown = true;
    if (wasHidden || oneLine) SearchAsTyped(*view);
}

bool FindBarShown(int number) {
    ViewState* view = ViewOf(number);
    return view != nullptr && view->findShown;
}

void SetFindText(int number, const std::string& text, bool matchCase) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return;
    view->pattern = text;
    view->matchCase = matchCase;
    view->origin = SelectionStart(*view);
    SearchAsTyped(*view);
}

std::string FindText(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? std::string() : view->pattern;
}

bool FindInView(int number, bool forward) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return false;
    view->findShown = true;
    if (view->pattern.empty()) return false;
    view->search = TextSearch(view->pattern, view->matchCase ? nullptr : &Windows1252CaseFolding());
    const std::size_t from = forward ? SelectionEnd(*view) : SelectionStart(*view);
    const std::size_t at =
        view->search.FindWrapping(view->content.Text(), view->content.Size(), from, forward);
    if (at == TextSearch::npos) {
        view->found = false;
        return false;
    }
    RevealCentred(*view, at);
    Select(*view, at, at + view->pattern.size());
    view->origin = at;
    view->found = true;
    return true;
}

FindCount ViewFindCount(int number) {
    ViewState* view = ViewOf(number);
    if (view == nullptr || view->search.Empty()) return {};
    std::size_t total = 0;
    const std::size_t before = MatchesBefore(*view, SelectionStart(*view), total);
    return {OnMatch(*view) ? before + 1 : 0, total};
}

std::string FindBarStatus(int number) {
    ViewState* view = ViewOf(number);
    if (view == nullptr || !view->findShown || view->pattern.empty()) return {};
    if (!view->found) return view->texts.notFound;
    const FindCount count = ViewFindCount(number);
    const std::string total = std::to_string(count.total);
    return count.current > 0 ? std::to_string(count.current) + " / " + total : total;
}

// ---- Printing: the view's pages come with the view itself ----

PrintResult PrintView(int /*number*/, const std::string& /*dialogTitle*/,
                      const std::string& /*documentName*/) {
    return PrintResult::Failed;
}

bool WriteViewPdf(int /*number*/, const std::string& /*documentName*/,
                  const std::function<bool(std::string_view)>& /*sink*/) {
    return false;
}

}  // namespace tintwell
