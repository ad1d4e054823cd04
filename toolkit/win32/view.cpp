// The rich-text view as the program's control on Win32: creation, colour and font, the RTF
// stream-in into the view's storage, and what the program and its tests ask of the view.
#include <algorithm>
#include <memory>
#include <new>

#include "toolkit/text/rtf_stream.h"
#include "toolkit/text/utf8_text.h"
#include "toolkit/text/view_content.h"
#include "toolkit/text/view_stream.h"
#include "toolkit/toolkit_overloads.h"
#include "toolkit/win32/view_window.h"
#include "toolkit/win32/win32_toolkit.h"

namespace tintwell {
bool RegisterViewClass() {
    return RegisterViewWindowClasses();
}

// The pointer is borrowed: the shared pointer it comes from is a temporary, and the control's
// record is what keeps the view alive. It may be used only until the control is erased or made
// anew, so don't store it or carry it across code that can dispatch window messages. Null stands
// for an unknown number as well as for a control of another kind, and the functions below answer
// it with a neutral value or do nothing.
ViewState* ViewOf(int number) {
    return SharedViewOf(number).get();
}

std::shared_ptr<ViewState> SharedViewOf(int number) {
    ControlRecord* record = FindControl(number);
    // The kind is checked because control numbers are shared by the toolkit's other controls,
    // whose records hold no rich-text view to hand out.
    if (record == nullptr || record->kind != ControlKind::RichTextView) return nullptr;
    return record->view;
}

// Zero gives the copy entry and any other value gives select all. The ampersand marks the key that
// picks the entry, and the tab sets the shortcut apart in its own column. Only the primary
// language is compared, so Austrian or Swiss German also gets the German texts.
std::wstring ViewMenuText(int which) {
    // The toolkit's texts in its language; English where there is none.
    const bool german = PRIMARYLANGID(Toolkit().language) == LANG_GERMAN;
    if (which == 0) return german ? L"&Kopieren\tStrg+C" : L"&Copy\tCtrl+C";
    return german ? L"&Alles ausw\u00E4hlen\tStrg+A" : L"Select &All\tCtrl+A";
}

// Makes the view's windows first and records the control only once that has worked. False means
// that the window has no client area to build in or that the view could not be created.
bool CreateRichTextView(int window, int number, int x, int y, int width, int height) {
    HWND client = ClientOf(window);
    if (client == nullptr) return false;
    auto& controls = Toolkit().controls;
    // A control already using this number is dropped before the new one is made. If creation then
    // fails, the number stands for no control at all; the former one does not come back.
    if (auto it = controls.find(number); it != controls.end()) controls.erase(it);
    auto view = std::make_shared<ViewState>();
    if (!view->Create(client, x, y, width, height)) return false;
    // The callback captures the number and not the view. Capturing the shared pointer would make
    // the view own itself, and it would then outlive its record.
    view->changed = [number] { PostEventOnce({EventKind::ViewChanged, number}); };
    ControlRecord record;
    record.kind = ControlKind::RichTextView;
    record.window = window;
    // Has to be read before the view is moved into the record below, which leaves the local
    // pointer empty.
    record.hwnd = view->frame;
    // The counter only rises here, so a view made anew under an old number takes a new place after
    // the controls created before it.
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

namespace {

// The window's events for a moment, while the view is there: it is the control's, and goes when
// the control is made anew or the toolkit ends.
AnswerEvents AnswerWhileThere(int number) {
    // The weak pointer lets the check notice the view's end without delaying it. Holding a shared
    // pointer here would keep a replaced view alive for the whole stream, and the answer could
    // never become false on its account.
    return [guard = std::weak_ptr<ViewState>(SharedViewOf(number))] {
        MSG message;
        // The null window takes messages for all windows of this thread, so handlers of the
        // program may run in the middle of a stream, including one that makes this very control
        // anew.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Peeking has already removed the quit message from the queue, so it is posted again
            // with the same exit code; otherwise the outer loop would wait for it in vain.
            if (message.message == WM_QUIT) {
                // The program's own loop ends on it.
                PostQuitMessage(static_cast<int>(message.wParam));
                // Stops the stream although the view may still exist, because the program is
                // ending.
                return false;
            }
            DispatchMessageOf(message);
        }
        // Asked only after the queue has been emptied, since any of the messages just dispatched
        // may have removed the view.
        return !guard.expired();
    };
}

// The stream's place of a view's place, or null for none.
const StreamPlace* PlaceOf(const ViewPlace* place, StreamPlace& at) {
    // The result points into the caller's own variable, which therefore has to live until the
    // stream call has returned.
    if (place == nullptr) return nullptr;
    at = {place->topLine, place->left, place->anchor, place->caret};
    return &at;
}

}  // namespace

// With no view or no callback nothing is read, and the result is 0 with the error also 0. The view
// is not touched again after the stream returns, because events answered meanwhile may have
// destroyed it.
std::int64_t StreamInAt(int number, EditStream& stream, const ViewPlace* place) {
    stream.error = 0;
    ViewState* view = ViewOf(number);
    if (view == nullptr || stream.callback == nullptr) return 0;
    // A text too large for memory is an error of the stream, not the end of the program; the
    // view shows what it read.
    try {
        StreamPlace at;
        return StreamCallbackInto(*view, stream.callback, stream.cookie, stream.error,
                                  PlaceOf(place, at), AnswerWhileThere(number));
    } catch (const std::bad_alloc&) {
        // Only running out of memory is turned into an error here; other exceptions pass through
        // to the caller.
        stream.error = 1;
        return 0;
    }
}

// Works like the callback form but reports through its return value: 1 when there is no view or
// the writer is empty, otherwise whatever the stream reports.
std::uint32_t StreamInWrittenAt(int number, const RtfWriter& write, const ViewPlace* place) {
    ViewState* view = ViewOf(number);
    if (view == nullptr || !write) return 1;
    StreamPlace at;
    return StreamWriterInto(*view, write, PlaceOf(place, at), AnswerWhileThere(number));
}

std::string ViewText(int number) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return {};
    return view->Content().TextRange(0, view->Content().Size());
}

// Gives one entry for each position of the content, so an index here matches the same index in the
// stored text. Automatic colour is reported as 0, which a caller cannot tell from black chosen
// explicitly.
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

void SetViewCopyHandler(int number, ViewCopyHandler handler) {
    if (ViewState* view = ViewOf(number)) view->copyHandler = std::move(handler);
}

void SetViewWordWrap(int number, bool wrap) {
    if (ViewState* view = ViewOf(number)) view->SetWordWrap(wrap);
}

bool ViewIsUtf8(int number) {
    ViewState* view = ViewOf(number);
    return view != nullptr && view->Content().IsUtf8();
}

std::u16string ViewShownText(int number, std::size_t start, std::size_t end) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return {};
    const ViewContent& content = view->Content();
    // The end is clamped first and the start then to that end, so the unsigned length below cannot
    // wrap. With a size of 10, the range 12 to 20 becomes 10 to 10, and 8 to 5 becomes 5 to 5;
    // both give empty text.
    end = std::min(end, content.Size());
    start = std::min(start, end);
    return ShownText(content.Text() + start, end - start, content.IsUtf8());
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

// A missing view counts as one line, not none, unlike the zeros that its neighbours return.
std::size_t ViewLineCount(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 1 : view->Content().LineCount();
}

std::size_t ViewCaretLine(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->Content().LineOf(view->Caret());
}

ViewCaretInfo ViewCaretInfoOf(int number) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return {};
    const ViewContent& content = view->Content();
    const std::size_t line = content.LineOf(view->Caret());
    // In order: the caret's line, the characters between that line's start and the caret, and the
    // characters selected. They are counted rather than taken as differences of positions, since
    // one character of UTF-8 text can fill several bytes.
    return {line, CountCharacters(content, content.LineStart(line), view->Caret()),
            CountCharacters(content, view->SelectionStart(), view->SelectionEnd())};
}

void ShowViewLineNumbers(int number, bool shown) {
    if (ViewState* view = ViewOf(number)) view->SetLineNumbers(shown);
}

int ViewGutterWidth(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->GutterWidth();
}

void SetViewFollowsEnd(int number, bool follow) {
    if (ViewState* view = ViewOf(number)) view->SetFollowEnd(follow);
}

std::size_t ViewTopLine(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->TopLine();
}

void GoToViewLine(int number, std::size_t line) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return;
    view->GoToLine(line);
    // The text window takes the focus so that the next keys go to the text and not to the control
    // used to ask for the line.
    SetFocus(view->text);
}

// The place returned can be handed to RestoreViewPlace, or to either stream-in function to be used
// with the new text.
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

// A missing view reports 100, the unzoomed size, rather than 0.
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

// ---- The view as tests work it ----

namespace tintwell {
namespace {

// Letter keys have their capital's character code as virtual key. The switch has no default, so a
// compiler can warn when a new key is left out; a value outside the enumeration gives 0.
WPARAM VirtualKey(ViewKey key) {
    switch (key) {
        case ViewKey::Left:
            return VK_LEFT;
        case ViewKey::Right:
            return VK_RIGHT;
        case ViewKey::Up:
            return VK_UP;
        case ViewKey::Down:
            return VK_DOWN;
        case ViewKey::PageUp:
            return VK_PRIOR;
        case ViewKey::PageDown:
            return VK_NEXT;
        case ViewKey::Home:
            return VK_HOME;
        case ViewKey::End:
            return VK_END;
        case ViewKey::A:
            return 'A';
        case ViewKey::C:
            return 'C';
        case ViewKey::Enter:
            return VK_RETURN;
        case ViewKey::Escape:
            return VK_ESCAPE;
    }
    return 0;
}

// The key's messages as the keyboard sends them, with the modifier keys held meanwhile.
void SendKey(HWND hwnd, WPARAM key, unsigned modifiers) {
    BYTE keys[256] = {};
    // The thread's whole key table is saved, so that it can be put back once the messages have
    // been handled.
    GetKeyboardState(keys);
    BYTE held[256];
    std::copy(std::begin(keys), std::end(keys), std::begin(held));
    // The high bit means that a key is down. Shift and Control are written either way, so a key
    // held on the real keyboard does not leak into the simulated press.
    held[VK_SHIFT] = static_cast<BYTE>((modifiers & kShiftKey) != 0 ? 0x80 : 0);
    held[VK_CONTROL] = static_cast<BYTE>((modifiers & kControlKey) != 0 ? 0x80 : 0);
    SetKeyboardState(held);
    // Sending runs the window's handler before it returns, so the handler sees the changed key
    // table. A posted message would be handled after the table had been restored.
    SendMessageW(hwnd, WM_KEYDOWN, key, 1);
    // Character messages normally come from translating queued key messages. Sent ones skip that
    // step, so Enter and Escape get theirs by hand.
    if (key == VK_RETURN) SendMessageW(hwnd, WM_CHAR, L'\r', 1);
    if (key == VK_ESCAPE) SendMessageW(hwnd, WM_CHAR, 27, 1);
    // The two top bits say that the key was down before and is now being released, which with a
    // repeat count of 1 makes 0xC0000001.
    SendMessageW(hwnd, WM_KEYUP, key, 1 | (3u << 30));
    SetKeyboardState(keys);
}

// What paint draws on a fresh bitmap of width by height, as a picture.
template <typename Paint>
ViewPicture Painted(int width, int height, Paint paint) {
    ViewPicture picture;
    // A view with no width or height still gets a bitmap of at least one pixel each way.
    Bitmap bitmap = MakeBitmap(std::max(1, width), std::max(1, height));
    if (bitmap.handle == nullptr) return picture;
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap.handle);
    paint(dc);
    // GDI may hold drawing calls back in a batch. They must be finished before the pixels are read
    // straight from memory below.
    GdiFlush();
    // The bitmap is taken out of the context before either is released, since GDI does not delete
    // a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    picture.width = bitmap.width;
    picture.height = bitmap.height;
    const std::size_t count =
        static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
    picture.pixels.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // 0x00RRGGBB as the bitmap holds it, 0x00BBGGRR as the toolkit speaks.
        const std::uint32_t pixel = bitmap.pixels[i];
        // Swaps red and blue and leaves green in place: 0x00112233 becomes 0x00332211. The top
        // byte is dropped.
        picture.pixels.push_back(((pixel & 0xFF) << 16) | (pixel & 0xFF00) |
                                 ((pixel >> 16) & 0xFF));
    }
    FreeBitmap(bitmap);
    return picture;
}

// A sheet of A4 at 96 pixels per inch, drawn on by draw.
template <typename Draw>
ViewPicture OnSheet(Draw draw) {
    // 210 mm at 96 pixels per inch is 793.7 pixels and 297 mm is 1122.5, both rounded up.
    constexpr int kWidth = 794;
    constexpr int kHeight = 1123;
    return Painted(kWidth, kHeight, [&](HDC dc) {
        const RECT all{0, 0, kWidth, kHeight};
        // The brush is a stock object of the system and must not be deleted here.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        PrintSheet sheet;
        sheet.dc = dc;
        sheet.paperWidth = kWidth;
        sheet.paperHeight = kHeight;
        sheet.paged = false;
        draw(sheet);
    });
}

}  // namespace

void PressViewKey(int number, ViewKey key, unsigned modifiers) {
    if (ViewState* view = ViewOf(number)) SendKey(view->text, VirtualKey(key), modifiers);
}

// Calls the view's mouse methods directly instead of sending window messages. Only a press looks
// at the modifiers, and there only at Shift.
void MouseInView(int number, ViewMouse action, int x, int y, unsigned modifiers) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return;
    const POINT point{x, y};
    switch (action) {
        case ViewMouse::Press:
            view->MousePress(point, (modifiers & kShiftKey) != 0);
            break;
        case ViewMouse::Move:
            view->MouseMove(point);
            break;
        case ViewMouse::Release:
            view->MouseRelease();
            break;
        case ViewMouse::DoubleClick:
            view->MouseDoubleClick(point);
            break;
    }
}

void WheelInView(int number, int delta, unsigned modifiers) {
    if (ViewState* view = ViewOf(number)) view->Wheel(delta, (modifiers & kControlKey) != 0);
}

ViewBox ViewCharBox(int number, std::size_t position) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return {};
    const RECT cell = view->CellOf(position);
    // Turns the edges into a corner and a size: a cell from 10, 20 to 18, 36 gives 10, 20, 8, 16.
    return {cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top};
}

std::size_t ViewCaret(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->Caret();
}

std::size_t ViewVisibleLines(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->VisibleLines();
}

ViewScrollBar ViewScroll(int number, bool vertical) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return {};
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(view->text, vertical ? SB_VERT : SB_HORZ, &info);
    // As the system's bar holds them, so that positions beyond 16 bits show where they go.
    const long long page = info.nPage;
    // The furthest position is the one that puts the last page at the end of the range: with a
    // maximum of 99 and a page of 20 it is 80. A page larger than the range would give a negative
    // number, hence the floor of 0. The page is widened to a signed type first, because unsigned
    // arithmetic would wrap instead.
    return {info.nPos, std::max<long long>(0, info.nMax + 1 - page), page,
            vertical ? 1 : view->ScrollStep()};
}

void ScrollViewTo(int number, long long topLine) {
    if (ViewState* view = ViewOf(number)) view->ScrollToValue(topLine);
}

ViewPicture PaintedView(int number) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return {};
    RECT client{};
    GetClientRect(view->text, &client);
    // A client rectangle starts at 0, 0, so its right and bottom edges are the width and height of
    // the picture.
    return Painted(client.right, client.bottom, [&](HDC dc) { view->PaintInto(dc, client); });
}

std::uint32_t ViewSelectionColour(int /*number*/) {
    return GetSysColor(COLOR_HIGHLIGHT);
}

std::uint32_t ViewSearchMarkColour(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->MarkColour();
}

std::size_t ViewPaints(int number) {
    ViewState* view = ViewOf(number);
    return view == nullptr ? 0 : view->Paints();
}

std::vector<ViewMenuItem> ViewContextMenu(int number, int /*x*/, int /*y*/, int choose) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return {};
    // The items are collected before the choice is carried out, so the result shows the menu as it
    // was when opened. A negative choice only lists them, and one beyond the end or on a disabled
    // item does nothing.
    std::vector<ViewMenuItem> items = view->MenuItems();
    if (choose >= 0 && choose < static_cast<int>(items.size()) &&
        items[static_cast<std::size_t>(choose)].enabled) {
        view->ChooseMenuItem(choose);
    }
    return items;
}

int PrintedViewPages(int number) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return 0;
    int pages = 0;
    // The sheet is needed only as a surface to measure on, and its picture is thrown away. If no
    // bitmap can be made, the counting never runs and the result stays 0.
    OnSheet([&](const PrintSheet& sheet) { pages = CountSheetPages(*view, sheet); });
    return pages;
}

ViewPicture PrintedViewPage(int number, int page, const std::string& documentName) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return {};
    return OnSheet([&](const PrintSheet& sheet) {
        // The same page is passed as first and last, so just that one is drawn.
        PrintPages(*view, sheet, WidePath(documentName), page, page);
    });
}

void TypeInFindField(int number, const std::string& text) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return;
    // The field gets one message per UTF-16 unit, as typing would deliver them, so a character
    // beyond the basic plane arrives as two.
    for (const wchar_t c : WideText(text))
        SendMessageW(view->barField, WM_CHAR, c, 1);
}

// Takes UTF-16 units as they are, so a test can also type half of a surrogate pair, which valid
// UTF-8 cannot express.
void TypeInFindField(int number, const std::u16string& text) {
    ViewState* view = ViewOf(number);
    if (view == nullptr) return;
    for (const char16_t c : text)
        SendMessageW(view->barField, WM_CHAR, c, 1);
}

void SetFindText(int number, const std::u16string& text, bool matchCase) {
    if (ViewState* view = ViewOf(number)) view->SetPatternCharacters(text, matchCase);
}

void PressFindFieldKey(int number, ViewKey key, unsigned modifiers) {
    if (ViewState* view = ViewOf(number)) SendKey(view->barField, VirtualKey(key), modifiers);
}

void ClickMatchCase(int number) {
    if (ViewState* view = ViewOf(number)) {
        // The click message makes the button act as if pressed and released, so its parent is
        // notified just as for a real click.
        SendMessageW(view->barCase, BM_CLICK, 0, 0);
    }
}

}  // namespace tintwell
