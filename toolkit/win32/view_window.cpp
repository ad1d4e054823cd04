// The Win32 text view's pane: fonts per format, painting the visible lines, caret and selection,
// keyboard and mouse, scroll bars, the context menu, copy and zoom.
#include "toolkit/win32/view_window.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "toolkit/text/windows_1252.h"

namespace tintwell {
namespace {

constexpr wchar_t kFrameClass[] = L"TintwellViewFrame";
constexpr wchar_t kTextClass[] = L"TintwellViewText";

// A 4-pixel margin round the text, tab stops every 80 pixels of a 96-dpi screen from its left
// edge, as the view on Linux has them.
constexpr int kMargin = 4;
constexpr double kTabStop = 80;
constexpr double kScreenDpi = 96;
// Fonts are drawn between these sizes whatever the zoom.
constexpr double kMinPoints = 1;
constexpr double kMaxPoints = 1600;
// Matches are counted this many bytes of text at a time while the message loop runs.
constexpr std::size_t kCountSlice = std::size_t{4} << 20;

enum TimerId : UINT_PTR { kBlinkTimer = 1, kDragTimer = 2, kTripleTimer = 3, kCountTimer = 4 };

COLORREF SearchMarkColour(COLORREF background) {
    const int lightness =
        (std::max({GetRValue(background), GetGValue(background), GetBValue(background)}) +
         std::min({GetRValue(background), GetGValue(background), GetBValue(background)})) /
        2;
    return lightness > 128 ? RGB(255, 196, 64) : RGB(150, 100, 0);
}

std::wstring WideOf(const std::string& bytes) {
    const std::u16string units = Windows1252ToUtf16(bytes);
    return std::wstring(units.begin(), units.end());
}

ViewState* StateOf(HWND hwnd) {
    return reinterpret_cast<ViewState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    ViewState* state = StateOf(hwnd);
    if (state == nullptr || state->frame == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return state->FrameMessage(message, wParam, lParam);
}

LRESULT CALLBACK TextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    ViewState* state = StateOf(hwnd);
    if (state == nullptr || state->text == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return state->TextMessage(message, wParam, lParam);
}

// Scroll positions are whole numbers of the system's int; texts beyond it scroll to its end.
int ScrollInt(std::size_t value) {
    return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

}  // namespace

bool RegisterViewWindowClasses() {
    static bool registered = false;
    if (registered) return true;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW frame{};
    frame.cbSize = sizeof(frame);
    frame.lpfnWndProc = &FrameProc;
    frame.hInstance = instance;
    frame.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    frame.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    frame.lpszClassName = kFrameClass;
    WNDCLASSEXW text{};
    text.cbSize = sizeof(text);
    text.style = CS_DBLCLKS;
    text.lpfnWndProc = &TextProc;
    text.hInstance = instance;
    text.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    text.lpszClassName = kTextClass;
    if (RegisterClassExW(&frame) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    if (RegisterClassExW(&text) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    registered = true;
    return true;
}

void ViewFonts::Release() {
    for (auto& [key, font] : owned_)
        DeleteObject(font);
    owned_.clear();
    byFormat.clear();
}

ViewState::ViewState() {
    screen_.layout.advances.assign(1, {});
}

ViewState::~ViewState() {
    if (frame != nullptr) {
        // The windows go before the state they point to.
        SetWindowLongPtrW(frame, GWLP_USERDATA, 0);
        SetWindowLongPtrW(text, GWLP_USERDATA, 0);
        DestroyWindow(frame);
    }
    if (backgroundBrush_ != nullptr) DeleteObject(backgroundBrush_);
    if (notFoundBrush_ != nullptr) DeleteObject(notFoundBrush_);
    if (barFont_ != nullptr) DeleteObject(barFont_);
}

bool ViewState::Create(HWND parent, int x, int y, int width, int height) {
    if (!RegisterViewWindowClasses()) return false;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND made = CreateWindowExW(WS_EX_CONTROLPARENT, kFrameClass, L"",
                                WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, std::max(0, width),
                                std::max(0, height), parent, nullptr, instance, this);
    if (made == nullptr) return false;
    HWND pane = CreateWindowExW(WS_EX_CLIENTEDGE, kTextClass, L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 0, 0,
                                0, 0, made, nullptr, instance, this);
    if (pane == nullptr) {
        DestroyWindow(made);
        return false;
    }
    frame = made;
    text = pane;
    // The find bar: label, field, previous and next, the switch, the status and its close box.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        barFont_ = CreateFontIndirectW(&metrics.lfMessageFont);
    }
    auto child = [&](const wchar_t* cls, DWORD style, DWORD exStyle) {
        HWND hwnd = CreateWindowExW(exStyle, cls, L"", WS_CHILD | style, 0, 0, 0, 0, frame, nullptr,
                                    instance, nullptr);
        if (hwnd != nullptr && barFont_ != nullptr) {
            SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(barFont_), FALSE);
        }
        return hwnd;
    };
    barLabel = child(L"STATIC", SS_LEFT | SS_CENTERIMAGE, 0);
    barField = child(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    barPrevious = child(L"BUTTON", BS_PUSHBUTTON, 0);
    barNext = child(L"BUTTON", BS_PUSHBUTTON, 0);
    barCase = child(L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0);
    barStatus = child(L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0);
    barClose = child(L"BUTTON", BS_PUSHBUTTON, 0);
    SetWindowTextW(barPrevious, L"\u2191");
    SetWindowTextW(barNext, L"\u2193");
    SetWindowTextW(barClose, L"\u00D7");
    if (barField != nullptr) {
        SetWindowLongPtrW(barField, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        fieldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            barField, GWLP_WNDPROC,
            reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT message, WPARAM wParam,
                                           LPARAM lParam) -> LRESULT {
                auto* state = reinterpret_cast<ViewState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
                if (state == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
                return state->FieldMessage(message, wParam, lParam);
            })));
    }
    notFoundBrush_ = CreateSolidBrush(RGB(255, 210, 210));
    SetBackground(background);
    UpdateFonts();
    Layout();
    return true;
}

// ---- Fonts and painting ----

void ViewState::MeasureFonts(HDC dc, double scale, ViewFonts& fonts) const {
    fonts.Release();
    const std::size_t count = std::max<std::size_t>(1, content_.FormatCount());
    fonts.byFormat.assign(count, nullptr);
    fonts.autoColour.assign(count, true);
    fonts.colour.assign(count, 0);
    fonts.layout.advances.assign(count, {});
    const RtfCharFormat base =
        content_.Size() > 0 ? content_.Format(content_.FormatAt(0)) : RtfCharFormat{};
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    int ascent = 0;
    int descent = 0;
    const HGDIOBJ old = GetCurrentObject(dc, OBJ_FONT);
    for (std::size_t f = 0; f < count; ++f) {
        const RtfCharFormat format =
            f < content_.FormatCount() ? content_.Format(static_cast<std::uint8_t>(f)) : base;
        std::wstring face = baseFace_;
        if (format.font != base.font) {
            if (auto it = content_.FontNames().find(format.font);
                it != content_.FontNames().end()) {
                face = WideOf(it->second);
            }
        }
        const double points =
            format.halfPoints != base.halfPoints ? format.halfPoints / 2.0 : basePoints_;
        const double drawn = std::clamp(points * scale, kMinPoints, kMaxPoints);
        const int height = -static_cast<int>(std::lround(drawn * dpiY / 72.0));
        const std::wstring key =
            face + L"|" + std::to_wstring(height) + (format.bold ? L"|b" : L"|n");
        HFONT& font = fonts.owned_[key];
        if (font == nullptr) {
            LOGFONTW logical{};
            logical.lfHeight = height;
            logical.lfWeight = format.bold ? FW_BOLD : FW_NORMAL;
            logical.lfCharSet = DEFAULT_CHARSET;
            logical.lfOutPrecision = OUT_TT_PRECIS;
            logical.lfQuality = DEFAULT_QUALITY;
            logical.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
            face.copy(logical.lfFaceName, LF_FACESIZE - 1);
            font = CreateFontIndirectW(&logical);
        }
        fonts.byFormat[f] = font;
        fonts.autoColour[f] = format.autoColour;
        fonts.colour[f] = static_cast<COLORREF>(format.colour & 0xFFFFFF);
        SelectObject(dc, font);
        // Glyphs stand where these advances put them, so painting, the caret and hit tests agree.
        std::array<double, 256>& advances = fonts.layout.advances[f];
        for (int byte = 0; byte < 256; ++byte) {
            const wchar_t unit = Windows1252Unit(static_cast<unsigned char>(byte));
            SIZE size{};
            GetTextExtentPoint32W(dc, &unit, 1, &size);
            advances[static_cast<std::size_t>(byte)] = size.cx;
        }
        TEXTMETRICW measured{};
        GetTextMetricsW(dc, &measured);
        ascent = std::max(ascent, static_cast<int>(measured.tmAscent));
        descent = std::max(descent, static_cast<int>(measured.tmDescent));
    }
    SelectObject(dc, old);
    fonts.layout.ascent = ascent;
    fonts.layout.lineHeight = std::max(1, ascent + descent);
    fonts.layout.tabStop = kTabStop * scale * dpiX / kScreenDpi;
}

void ViewState::PaintLines(HDC dc, const ViewFonts& fonts, const RECT& clip, std::size_t first,
                           std::size_t last, int top, int left,
                           const std::vector<ViewHighlight>& highlights,
                           COLORREF autoColour) const {
    const char* bytes = content_.Text();
    const ViewMetrics& layout = fonts.layout;
    const int lineHeight = static_cast<int>(layout.lineHeight);
    last = std::min(last, content_.LineCount());
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    std::wstring units;
    std::vector<INT> dx;
    auto fill = [dc](int x1, int y1, int x2, int y2, COLORREF colour) {
        const RECT box{x1, y1, x2, y2};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &box, brush);
        DeleteObject(brush);
    };
    for (std::size_t line = first; line < last; ++line) {
        const int y = top + static_cast<int>(line - first) * lineHeight;
        if (y >= clip.bottom) break;
        if (y + lineHeight <= clip.top) continue;
        const std::size_t end = content_.LineEnd(line);
        const int baseline = y + static_cast<int>(layout.ascent);
        const double x = ForEachPiece(
            content_, layout, content_.LineStart(line), end, 0, clip.left - left, clip.right - left,
            highlights, [&](const TextPiece& piece) {
                const ViewHighlight* mark = piece.mark >= 0 ? &highlights[piece.mark] : nullptr;
                const int pieceLeft = left + static_cast<int>(piece.left);
                if (mark != nullptr) {
                    fill(pieceLeft, y, left + static_cast<int>(piece.right), y + lineHeight,
                         mark->background);
                }
                if (piece.tab) return;
                const std::uint8_t format = content_.FormatAt(piece.start);
                units.clear();
                dx.clear();
                for (std::size_t i = piece.start; i < piece.end; ++i) {
                    const auto byte = static_cast<unsigned char>(bytes[i]);
                    units.push_back(static_cast<wchar_t>(Windows1252Unit(byte)));
                    dx.push_back(static_cast<INT>(layout.advances[format][byte]));
                }
                SelectObject(dc, fonts.byFormat[format]);
                SetTextColor(dc, mark != nullptr && mark->foreground != CLR_INVALID
                                     ? mark->foreground
                                 : fonts.autoColour[format] ? autoColour
                                                            : fonts.colour[format]);
                ExtTextOutW(dc, pieceLeft, baseline, 0, nullptr, units.data(),
                            static_cast<UINT>(units.size()), dx.data());
            });
        // A highlighted line break shows as a blank's width.
        const int mark = MarkOfLineBreak(content_, highlights, end);
        if (mark >= 0 && left + x < clip.right) {
            const int boxLeft = left + static_cast<int>(x);
            const double blank = layout.advances[content_.FormatAt(end)][' '];
            fill(boxLeft, y, boxLeft + static_cast<int>(blank), y + lineHeight,
                 highlights[static_cast<std::size_t>(mark)].background);
        }
    }
}

void ViewState::UpdateFonts() {
    HDC dc = GetDC(text);
    MeasureFonts(dc, kZoomFactors[zoomStep_], screen_);
    ReleaseDC(text, dc);
}

int ViewState::ViewportWidth() const {
    RECT client{};
    GetClientRect(text, &client);
    return client.right;
}

int ViewState::ViewportHeight() const {
    RECT client{};
    GetClientRect(text, &client);
    return client.bottom;
}

std::size_t ViewState::VisibleLines() const {
    const int room = ViewportHeight() - 2 * kMargin;
    return static_cast<std::size_t>(std::max(1, room / std::max(1, LineHeight())));
}

void ViewState::Paint() {
    PAINTSTRUCT paint;
    HDC target = BeginPaint(text, &paint);
    RECT client{};
    GetClientRect(text, &client);
    // Drawn off the screen first, so that scrolling does not flicker.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, std::max<LONG>(1, client.right),
                                            std::max<LONG>(1, client.bottom));
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    PaintInto(dc, paint.rcPaint);
    BitBlt(target, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
           paint.rcPaint.bottom - paint.rcPaint.top, dc, paint.rcPaint.left, paint.rcPaint.top,
           SRCCOPY);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EndPaint(text, &paint);
    if (content_.Size() > 0) ++paints_;

    // Lines wider than any seen before widen the horizontal range.
    double widest = widest_;
    const std::size_t last = std::min(top_ + VisibleLines() + 2, content_.LineCount());
    for (std::size_t line = top_; line < last; ++line) {
        // The longest line was measured with the content; it may be very long.
        if (line != content_.LongestLine()) {
            widest = std::max(widest, LineWidth(content_, screen_.layout, line));
        }
    }
    if (widest > widest_) {
        widest_ = widest;
        UpdateScrollBars();
    }
}

COLORREF ViewState::MarkColour() const {
    return SearchMarkColour(background);
}

void ViewState::PaintInto(HDC dc, const RECT& area) {
    const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    FillRect(dc, &area, backgroundBrush_);
    const std::size_t last = top_ + VisibleLines() + 2;
    const int left = kMargin - left_;
    std::vector<ViewHighlight> highlights;
    if (!search_.Empty() && top_ < content_.LineCount()) {
        const COLORREF mark = MarkColour();
        const std::size_t lastLine = std::min(last, content_.LineCount()) - 1;
        for (std::size_t at : MatchesBetween(search_, content_.Text(), content_.LineStart(top_),
                                             content_.LineEnd(lastLine))) {
            highlights.push_back({at, at + search_.Size(), mark, CLR_INVALID});
        }
    }
    if (HasSelection()) {
        // The selection stays visible when the view loses the focus.
        highlights.push_back({SelectionStart(), SelectionEnd(), GetSysColor(COLOR_HIGHLIGHT),
                              GetSysColor(COLOR_HIGHLIGHTTEXT)});
    }
    const COLORREF autoColour = GetSysColor(COLOR_WINDOWTEXT);
    PaintLines(dc, screen_, area, top_, last, kMargin, left, highlights, autoColour);

    const std::size_t caretLine = content_.LineOf(caret_);
    if (caretShown_ && caretLine >= top_ && caretLine < last) {
        // In the colour of the text beside it, which stands out from the background.
        const std::size_t beside = caret_ < content_.Size() ? caret_ : caret_ - 1;
        COLORREF colour = autoColour;
        if (content_.Size() > 0 && !screen_.autoColour[content_.FormatAt(beside)]) {
            colour = screen_.colour[content_.FormatAt(beside)];
        }
        const POINT at = PointOf(caret_);
        const RECT bar{at.x, at.y, at.x + 1, at.y + LineHeight()};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &bar, brush);
        DeleteObject(brush);
    }
    SelectObject(dc, oldFont);
}

RECT ViewState::CellOf(std::size_t position) const {
    position = std::min(position, content_.Size());
    const POINT at = PointOf(position);
    const bool character = position < content_.Size() && content_.Text()[position] != '\n';
    const double x = XOf(content_, screen_.layout, position);
    const int width =
        character ? static_cast<int>(NextX(content_, screen_.layout, position, x) - x) : 0;
    return {at.x, at.y, at.x + width, at.y + LineHeight()};
}

int ViewState::ScrollStep() const {
    return std::max(1, static_cast<int>(screen_.layout.advances.front()['x'] * 2));
}

// ---- Content, font, background ----

void ViewState::SetContent(ViewContent content) {
    content_ = std::move(content);
    caret_ = anchor_ = 0;
    goalX_ = -1;
    dragging_ = false;
    // The document's font: its first text's, as the RTF names it; the view's own font fills in.
    baseFace_ = WideOf(fontFace);
    basePoints_ = fontPoints;
    if (content_.Size() > 0) {
        const RtfCharFormat& first = content_.Format(content_.FormatAt(0));
        if (auto it = content_.FontNames().find(first.font); it != content_.FontNames().end()) {
            baseFace_ = WideOf(it->second);
        }
        basePoints_ = first.halfPoints / 2.0;
    }
    UpdateFonts();
    widest_ = LineWidth(content_, screen_.layout, content_.LongestLine());
    top_ = 0;
    left_ = 0;
    UpdateScrollBars();
    CountMatches();
    InvalidateRect(text, nullptr, FALSE);
}

void ViewState::SetFont(const std::string& face, int points) {
    fontFace = face;
    if (points > 0) fontPoints = points;
    baseFace_ = WideOf(face);
    basePoints_ = fontPoints;
    UpdateFonts();
    widest_ = LineWidth(content_, screen_.layout, content_.LongestLine());
    UpdateScrollBars();
    InvalidateRect(text, nullptr, FALSE);
}

void ViewState::SetBackground(std::uint32_t colour) {
    background = colour & 0xFFFFFF;
    if (backgroundBrush_ != nullptr) DeleteObject(backgroundBrush_);
    backgroundBrush_ = CreateSolidBrush(static_cast<COLORREF>(background));
    if (text != nullptr) InvalidateRect(text, nullptr, FALSE);
}

// ---- Scrolling ----

void ViewState::UpdateScrollBars() {
    const std::size_t lines = content_.LineCount();
    SCROLLINFO vertical{};
    vertical.cbSize = sizeof(vertical);
    vertical.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    vertical.nMin = 0;
    vertical.nMax = ScrollInt(lines - 1);
    vertical.nPage = static_cast<UINT>(VisibleLines());
    top_ = std::min(top_, lines > VisibleLines() ? lines - VisibleLines() : 0);
    vertical.nPos = ScrollInt(top_);
    SetScrollInfo(text, SB_VERT, &vertical, TRUE);
    SCROLLINFO horizontal{};
    horizontal.cbSize = sizeof(horizontal);
    horizontal.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    const int width = ViewportWidth();
    const int range = static_cast<int>(std::min<double>(std::ceil(widest_ + 2 * kMargin), INT_MAX));
    horizontal.nMax = std::max(0, range - 1);
    horizontal.nPage = static_cast<UINT>(std::max(0, width));
    left_ = std::clamp(left_, 0, std::max(0, range - width));
    horizontal.nPos = left_;
    SetScrollInfo(text, SB_HORZ, &horizontal, TRUE);
}

void ViewState::ScrollTo(long long top) {
    const std::size_t lines = content_.LineCount();
    const auto highest =
        static_cast<long long>(lines > VisibleLines() ? lines - VisibleLines() : 0);
    const auto wanted = static_cast<std::size_t>(std::clamp<long long>(top, 0, highest));
    if (wanted == top_) return;
    top_ = wanted;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    info.nPos = ScrollInt(top_);
    SetScrollInfo(text, SB_VERT, &info, TRUE);
    InvalidateRect(text, nullptr, FALSE);
}

void ViewState::ScrollLeftTo(long long left) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(text, SB_HORZ, &info);
    const long long highest = std::max<long long>(0, info.nMax + 1 - static_cast<int>(info.nPage));
    const int wanted = static_cast<int>(std::clamp<long long>(left, 0, highest));
    if (wanted == left_) return;
    left_ = wanted;
    info.fMask = SIF_POS;
    info.nPos = left_;
    SetScrollInfo(text, SB_HORZ, &info, TRUE);
    InvalidateRect(text, nullptr, FALSE);
}

void ViewState::GoToLine(std::size_t line) {
    line = std::min(line, content_.LineCount() - 1);
    RevealCentred(content_.LineStart(line));
    MoveCaret(content_.LineStart(line), false);
}

void ViewState::RevealCentred(std::size_t position) {
    const std::size_t line = content_.LineOf(std::min(position, content_.Size()));
    const std::size_t visible = VisibleLines();
    if (line < top_ || line >= top_ + visible) {
        ScrollTo(static_cast<long long>(line > visible / 2 ? line - visible / 2 : 0));
    }
}

ViewPlace ViewState::CurrentPlace() const {
    return {top_, left_, anchor_, caret_};
}

void ViewState::RestorePlace(const ViewPlace& place) {
    anchor_ = std::min(place.anchor, content_.Size());
    caret_ = std::min(place.caret, content_.Size());
    goalX_ = -1;
    ScrollTo(static_cast<long long>(std::min<std::size_t>(place.topLine, LLONG_MAX)));
    ScrollLeftTo(place.left);
    CountMatches();
    InvalidateRect(text, nullptr, FALSE);
}

void ViewState::ZoomBy(int steps) {
    const std::size_t step = ZoomStepAfter(zoomStep_, steps);
    if (step == zoomStep_) return;
    // The line at the top stays at the top.
    const std::size_t top = top_;
    zoomStep_ = step;
    UpdateFonts();
    widest_ = LineWidth(content_, screen_.layout, content_.LongestLine());
    UpdateScrollBars();
    top_ = 0;
    ScrollTo(static_cast<long long>(top));
    InvalidateRect(text, nullptr, FALSE);
}

void ViewState::ResetZoom() {
    ZoomBy(static_cast<int>(kNormalZoom) - static_cast<int>(zoomStep_));
}

POINT ViewState::PointOf(std::size_t position) const {
    const std::size_t line = content_.LineOf(std::min(position, content_.Size()));
    const double x = XOf(content_, screen_.layout, position);
    return {
        kMargin - left_ + static_cast<LONG>(x),
        kMargin + static_cast<LONG>((static_cast<long long>(line) - static_cast<long long>(top_)) *
                                    LineHeight())};
}

std::size_t ViewState::PositionAt(POINT point) const {
    const double row = std::floor(static_cast<double>(point.y - kMargin) / LineHeight());
    const double line = std::clamp<double>(static_cast<double>(top_) + row, 0,
                                           static_cast<double>(content_.LineCount() - 1));
    const double x = point.x + left_ - kMargin;
    return PositionAtX(content_, screen_.layout, static_cast<std::size_t>(line), x);
}

// ---- Caret and selection ----

void ViewState::Select(std::size_t anchor, std::size_t caret) {
    anchor_ = std::min(anchor, content_.Size());
    MoveCaret(caret, true);
}

void ViewState::SelectAll() {
    anchor_ = 0;
    caret_ = content_.Size();
    goalX_ = -1;
    InvalidateRect(text, nullptr, FALSE);
}

void ViewState::MoveCaret(std::size_t position, bool keepAnchor, double goalX) {
    caret_ = std::min(position, content_.Size());
    if (!keepAnchor) anchor_ = caret_;
    goalX_ = goalX;
    EnsureCaretVisible();
    RestartBlink();
    InvalidateRect(text, nullptr, FALSE);
}

void ViewState::MoveCaretBy(CaretMove move, bool select) {
    const CaretStep step =
        WhereKeyMovesCaret(content_, screen_.layout, move, caret_, goalX_, VisibleLines());
    if (step.scrollLines != 0) ScrollTo(static_cast<long long>(top_) + step.scrollLines);
    MoveCaret(step.position, select, step.goalX);
}

void ViewState::EnsureCaretVisible() {
    const std::size_t line = content_.LineOf(caret_);
    const std::size_t visible = VisibleLines();
    if (line < top_) {
        ScrollTo(static_cast<long long>(line));
    } else if (line >= top_ + visible) {
        ScrollTo(static_cast<long long>(line - visible + 1));
    }
    const double x = XOf(content_, screen_.layout, caret_) + kMargin;
    const int width = ViewportWidth();
    if (x < left_ + kMargin) {
        ScrollLeftTo(static_cast<long long>(std::max<double>(0, x - width / 4.0)));
    } else if (x > left_ + width - kMargin) {
        if (x > widest_ + kMargin) {
            widest_ = x;
            UpdateScrollBars();
        }
        ScrollLeftTo(static_cast<long long>(x - width * 3 / 4.0));
    }
}

void ViewState::RestartBlink() {
    caretShown_ = focused_;
    const UINT blink = GetCaretBlinkTime();
    if (focused_ && blink != INFINITE && blink > 0) {
        SetTimer(text, kBlinkTimer, blink, nullptr);
    } else {
        KillTimer(text, kBlinkTimer);
    }
}

void ViewState::InvalidateCaret() {
    const POINT at = PointOf(caret_);
    const RECT box{at.x - 1, at.y, at.x + 2, at.y + LineHeight()};
    InvalidateRect(text, &box, FALSE);
}

void ViewState::DragTo(POINT point) {
    const int width = ViewportWidth();
    const int height = ViewportHeight();
    // Outside the text the view scrolls towards the mouse, a line or a step at a time.
    if (point.y < 0) ScrollTo(static_cast<long long>(top_) - 1);
    if (point.y >= height) ScrollTo(static_cast<long long>(top_) + 1);
    if (point.x < 0) ScrollLeftTo(left_ - ScrollStep());
    if (point.x >= width) ScrollLeftTo(left_ + ScrollStep());
    const POINT clamped{std::clamp<LONG>(point.x, 0, std::max(0, width - 1)),
                        std::clamp<LONG>(point.y, 0, std::max(0, height - 1))};
    std::size_t position = PositionAt(clamped);
    if (draggingWords_) {
        // Word by word from the word first clicked.
        const DragSelection words = DragByWords(content_, wordAnchor_, position);
        anchor_ = words.anchor;
        position = words.caret;
    }
    MoveCaret(position, true);
}

void ViewState::CopySelection() {
    if (!HasSelection()) return;
    const std::string selected = content_.TextRange(SelectionStart(), SelectionEnd());
    std::string html;
    std::string rtf;
    if (copyFormats) copyFormats(SelectionStart(), SelectionEnd(), html, rtf);
    PutOnClipboard(text, selected, html, rtf);
}

// ---- Search ----

void ViewState::SetSearch(const std::string& pattern, bool matchCase) {
    if (pattern == search_.Pattern() && search_.MatchesCase() == matchCase && !pattern.empty()) {
        return;
    }
    search_ = TextSearch(pattern, matchCase ? nullptr : &Windows1252CaseFolding());
    CountMatches();
    InvalidateRect(text, nullptr, FALSE);
}

std::size_t ViewState::FindFrom(std::size_t from, bool forward) const {
    return search_.FindWrapping(content_.Text(), content_.Size(), from, forward);
}

bool ViewState::SelectionIsMatch() const {
    return IsMatch(search_, content_.Text(), content_.Size(), SelectionStart(), SelectionEnd());
}

void ViewState::CountMatches() {
    counter_.Start(search_, content_.Size(), SelectionStart());
    KillTimer(text, kCountTimer);
    counting_ = false;
    if (search_.Empty()) return;
    // A text of common size is counted at once; a large one goes on while the loop runs.
    if (counter_.Slice(content_.Text(), kCountSlice)) {
        ShowCount();
        return;
    }
    counting_ = true;
    SetTimer(text, kCountTimer, 0, nullptr);
}

void ViewState::FinishCounting() {
    if (!counting_) return;
    KillTimer(text, kCountTimer);
    counting_ = false;
    counter_.Slice(content_.Text(), content_.Size());
    ShowCount();
}

// ---- Messages ----

bool ViewState::PressKey(WPARAM key, bool control, bool shift) {
    CaretMove move{};
    switch (key) {
        case VK_LEFT:
            move = control ? CaretMove::PreviousWord : CaretMove::PreviousChar;
            break;
        case VK_RIGHT:
            move = control ? CaretMove::NextWord : CaretMove::NextChar;
            break;
        case VK_UP:
            move = CaretMove::PreviousLine;
            break;
        case VK_DOWN:
            move = CaretMove::NextLine;
            break;
        case VK_PRIOR:
            move = CaretMove::PreviousPage;
            break;
        case VK_NEXT:
            move = CaretMove::NextPage;
            break;
        case VK_HOME:
            move = control ? CaretMove::DocumentStart : CaretMove::LineStart;
            break;
        case VK_END:
            move = control ? CaretMove::DocumentEnd : CaretMove::LineEnd;
            break;
        case 'A':
            if (!control || shift) return false;
            SelectAll();
            return true;
        case 'C':
        case VK_INSERT:
            if (!control || shift) return false;
            CopySelection();
            return true;
        case VK_ESCAPE:
            if (control || shift || !barShown_) return false;
            CloseBar();
            return true;
        default:
            return false;
    }
    MoveCaretBy(move, shift);
    return true;
}

std::vector<ViewMenuItem> ViewState::MenuItems() const {
    auto shown = [](int which) {
        const std::wstring item = ViewMenuText(which);
        const std::u16string units(item.begin(),
                                   item.begin() + static_cast<std::ptrdiff_t>(item.find(L'\t')));
        return Utf16ToWindows1252(units);
    };
    return {{shown(0), HasSelection()}, {shown(1), content_.Size() > 0}};
}

void ViewState::ChooseMenuItem(int index) {
    if (index == 0) CopySelection();
    if (index == 1) SelectAll();
}

void ViewState::ContextMenu(POINT screen) {
    if (screen.x == -1 && screen.y == -1) {
        // From the keyboard: at the caret.
        screen = PointOf(caret_);
        ClientToScreen(text, &screen);
    }
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    const std::vector<ViewMenuItem> items = MenuItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | (items[i].enabled ? 0 : MF_GRAYED), i + 1,
                    ViewMenuText(static_cast<int>(i)).c_str());
    }
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                      screen.x, screen.y, 0, text, nullptr);
    DestroyMenu(menu);
    if (chosen > 0) ChooseMenuItem(chosen - 1);
}

void ViewState::MousePress(POINT point, bool shift) {
    SetFocus(text);
    SetCapture(text);
    const std::size_t position = PositionAt(point);
    if (tripleArmed_) {
        // The third click: the whole line with its line break.
        tripleArmed_ = false;
        KillTimer(text, kTripleTimer);
        const TextSpan line = LineAt(content_, position);
        anchor_ = line.start;
        MoveCaret(line.end, true);
        dragging_ = false;
        return;
    }
    MoveCaret(position, shift);
    dragging_ = true;
    draggingWords_ = false;
}

void ViewState::MouseDoubleClick(POINT point) {
    SetCapture(text);
    wordAnchor_ = WordAt(content_, PositionAt(point));
    anchor_ = wordAnchor_.start;
    MoveCaret(wordAnchor_.end, true);
    dragging_ = true;
    draggingWords_ = true;
    tripleArmed_ = true;
    SetTimer(text, kTripleTimer, GetDoubleClickTime(), nullptr);
}

void ViewState::MouseMove(POINT point) {
    if (!dragging_) return;
    lastDrag_ = point;
    DragTo(lastDrag_);
    const bool inside =
        point.x >= 0 && point.y >= 0 && point.x < ViewportWidth() && point.y < ViewportHeight();
    if (inside) {
        KillTimer(text, kDragTimer);
    } else {
        SetTimer(text, kDragTimer, 50, nullptr);
    }
}

void ViewState::MouseRelease() {
    KillTimer(text, kDragTimer);
    dragging_ = false;
    if (GetCapture() == text) ReleaseCapture();
}

void ViewState::Wheel(int delta, bool control) {
    if (control) {
        // Ctrl with the wheel zooms, a step per notch; smooth wheels add up to notches.
        const int steps = wheelZoom_.Steps(delta);
        if (steps != 0) ZoomBy(steps);
        return;
    }
    UINT perNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    if (perNotch == WHEEL_PAGESCROLL) perNotch = static_cast<UINT>(VisibleLines());
    wheelLines_ += delta * static_cast<int>(perNotch);
    const int lines = wheelLines_ / WHEEL_DELTA;
    wheelLines_ -= lines * WHEEL_DELTA;
    ScrollTo(static_cast<long long>(top_) - lines);
}

LRESULT ViewState::TextMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
            UpdateScrollBars();
            InvalidateRect(text, nullptr, FALSE);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
            focused_ = true;
            RestartBlink();
            InvalidateRect(text, nullptr, FALSE);
            return 0;
        case WM_KILLFOCUS:
            focused_ = false;
            KillTimer(text, kBlinkTimer);
            caretShown_ = false;
            InvalidateRect(text, nullptr, FALSE);
            return 0;
        case WM_KEYDOWN:
            if (GetKeyState(VK_MENU) >= 0 &&
                PressKey(wParam, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0)) {
                return 0;
            }
            break;
        case WM_VSCROLL: {
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_ALL;
            GetScrollInfo(text, SB_VERT, &info);
            const auto top = static_cast<long long>(top_);
            const auto page = static_cast<long long>(VisibleLines());
            switch (LOWORD(wParam)) {
                case SB_LINEUP:
                    ScrollTo(top - 1);
                    break;
                case SB_LINEDOWN:
                    ScrollTo(top + 1);
                    break;
                case SB_PAGEUP:
                    ScrollTo(top - page);
                    break;
                case SB_PAGEDOWN:
                    ScrollTo(top + page);
                    break;
                case SB_TOP:
                    ScrollTo(0);
                    break;
                case SB_BOTTOM:
                    ScrollTo(LLONG_MAX / 2);
                    break;
                // The 32-bit track position, since the message's own is 16 bits.
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION:
                    ScrollTo(info.nTrackPos);
                    break;
                default:
                    break;
            }
            return 0;
        }
        case WM_HSCROLL: {
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_ALL;
            GetScrollInfo(text, SB_HORZ, &info);
            const int step = ScrollStep();
            switch (LOWORD(wParam)) {
                case SB_LINELEFT:
                    ScrollLeftTo(left_ - step);
                    break;
                case SB_LINERIGHT:
                    ScrollLeftTo(left_ + step);
                    break;
                case SB_PAGELEFT:
                    ScrollLeftTo(left_ - static_cast<int>(info.nPage));
                    break;
                case SB_PAGERIGHT:
                    ScrollLeftTo(left_ + static_cast<int>(info.nPage));
                    break;
                case SB_LEFT:
                    ScrollLeftTo(0);
                    break;
                case SB_RIGHT:
                    ScrollLeftTo(INT_MAX);
                    break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION:
                    ScrollLeftTo(info.nTrackPos);
                    break;
                default:
                    break;
            }
            return 0;
        }
        case WM_MOUSEWHEEL:
            Wheel(GET_WHEEL_DELTA_WPARAM(wParam), (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) != 0);
            return 0;
        case WM_LBUTTONDOWN:
            MousePress({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_SHIFT) != 0);
            return 0;
        case WM_LBUTTONDBLCLK:
            MouseDoubleClick({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSEMOVE:
            if ((wParam & MK_LBUTTON) != 0) MouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            MouseRelease();
            return 0;
        case WM_CAPTURECHANGED:
            KillTimer(text, kDragTimer);
            dragging_ = false;
            return 0;
        case WM_CONTEXTMENU:
            ContextMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_TIMER:
            switch (wParam) {
                case kBlinkTimer:
                    caretShown_ = !caretShown_;
                    InvalidateCaret();
                    break;
                case kDragTimer:
                    DragTo(lastDrag_);
                    break;
                case kTripleTimer:
                    KillTimer(text, kTripleTimer);
                    tripleArmed_ = false;
                    break;
                case kCountTimer:
                    if (counter_.Slice(content_.Text(), kCountSlice)) {
                        KillTimer(text, kCountTimer);
                        counting_ = false;
                        ShowCount();
                    }
                    break;
                default:
                    break;
            }
            return 0;
        default:
            break;
    }
    return DefWindowProcW(text, message, wParam, lParam);
}

}  // namespace tintwell
