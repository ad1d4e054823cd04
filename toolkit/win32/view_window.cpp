// The Win32 text view's pane: fonts per format, painting the visible lines, caret and selection,
// keyboard and mouse, scroll bars, the context menu, copy and zoom.
#include "toolkit/win32/view_window.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "toolkit/text/utf8_text.h"
#include "toolkit/text/view_gutter.h"
#include "toolkit/text/windows_1252.h"
#include "toolkit/toolkit_overloads.h"

namespace tintwell {
namespace {

// Shows a read-only text in a pane that sits in a frame window beside a find bar. The two window
// procedures find their ViewState through the window's user data and hand it the messages. New
// content or a new font runs through MeasureFonts, whose advances and line height in screen_ then
// fix the gutter, the rows and the scroll range, so a change must follow that order. Painting, hit
// testing and the caret read the same advances and rows, with top_ and left_ as the scroll
// position. Caret moves end in MoveCaret, and a copy stays pending until a program asks the
// clipboard for it.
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

// Timers of the text window. SetTimer with an id already running restarts that timer, so code that
// sets one again need not kill it first.
enum TimerId : UINT_PTR { kBlinkTimer = 1, kDragTimer = 2, kTripleTimer = 3, kCountTimer = 4 };

// Lightness is the middle of the strongest and the weakest channel. White gives (255 + 255) / 2 =
// 255 and takes the bright mark; a dark blue of 0, 0, 128 gives 64 and takes the deeper one, on
// which light text still reads.
COLORREF SearchMarkColour(COLORREF background) {
    const int lightness =
        (std::max({GetRValue(background), GetGValue(background), GetBValue(background)}) +
         std::min({GetRValue(background), GetGValue(background), GetBValue(background)})) /
        2;
    return lightness > 128 ? RGB(255, 196, 64) : RGB(150, 100, 0);
}

// Reads the bytes as Windows-1252, not UTF-8. The units are copied one for one, as wchar_t holds a
// UTF-16 unit on Windows.
std::wstring WideOf(const std::string& bytes) {
    const std::u16string units = Windows1252ToUtf16(bytes);
    return std::wstring(units.begin(), units.end());
}

// Null before WM_NCCREATE has stored the pointer and again once the destructor has cleared it; the
// window procedures test for both.
ViewState* StateOf(HWND hwnd) {
    return reinterpret_cast<ViewState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// The pointer arrives as CreateWindowExW's last argument and is stored at WM_NCCREATE. Create sets
// state->frame after both windows exist, so messages sent while they are being made take the
// default path, and so does WM_NCCREATE itself, whose default answer lets the creation go on.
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

// Works as FrameProc does, but waits for state->text. A WM_SIZE sent during creation therefore
// does not reach ViewState before its fonts and rows are set up.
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
    // Without the limit a larger count would turn into a negative or a wrapped number in the cast.
    return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

// A face with the characters a source's font may lack (CJK above all), the first installed of
// the common ones; empty for none.
BOOL CALLBACK NoteFace(const LOGFONTW* /*font*/, const TEXTMETRICW* /*metrics*/, DWORD /*type*/,
                       LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // One match settles the question, so the enumeration stops here.
    return FALSE;
}
}  // namespace

// The search runs at the first call and its result holds for the life of the process, so a font
// installed later goes unnoticed. Names are tried in order of preference. They are looked up by
// enumeration because creating a font with an unknown face does not fail: GDI quietly picks
// another one.
const std::wstring& FallbackFace() {
    static const std::wstring face = [] {
        HDC dc = CreateCompatibleDC(nullptr);
        std::wstring chosen;
        for (const wchar_t* name :
             {L"Microsoft YaHei", L"SimSun", L"MS Gothic", L"Malgun Gothic", L"Droid Sans Fallback",
              L"Noto Sans CJK SC", L"WenQuanYi Micro Hei", L"Arial Unicode MS"}) {
            LOGFONTW wanted{};
            wanted.lfCharSet = DEFAULT_CHARSET;
            // Copying at most LF_FACESIZE - 1 characters into the zeroed structure leaves a
            // terminating zero however long the name is.
            std::wstring(name).copy(wanted.lfFaceName, LF_FACESIZE - 1);
            bool found = false;
            EnumFontFamiliesExW(dc, &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
            if (found) {
                chosen = name;
                break;
            }
        }
        DeleteDC(dc);
        return chosen;
    }();
    return face;
}

namespace {

// The UTF-16 units of a code point; how many.
int UnitsOf(char32_t codePoint, wchar_t* units) {
    if (codePoint < 0x10000) {
        units[0] = static_cast<wchar_t>(codePoint);
        return 1;
    }
    units[0] = static_cast<wchar_t>(0xD800 + ((codePoint - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    return 2;
}

}  // namespace

// Registers both classes once per process. The flag is set after both have succeeded, so a failed
// attempt can be repeated by the next Create.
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
    // Without this style Windows sends no WM_LBUTTONDBLCLK, and selecting by word and by line
    // would both stop working.
    text.style = CS_DBLCLKS;
    text.lpfnWndProc = &TextProc;
    text.hInstance = instance;
    text.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    text.lpszClassName = kTextClass;
    // A class that exists already counts as success: if an earlier attempt registered the frame's
    // class and then failed on the text's, the next one finds the first in place.
    if (RegisterClassExW(&frame) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    if (RegisterClassExW(&text) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    registered = true;
    return true;
}

// byFormat and fallbackByFormat repeat handles that owned_ holds once each, so the fonts are
// deleted through owned_ alone. The character measurer is dropped as well, since it captured these
// fonts and the measuring DC by handle and must not be called after they are gone.
void ViewFonts::Release() {
    for (auto& [key, font] : owned_)
        DeleteObject(font);
    owned_.clear();
    byFormat.clear();
    fallbackByFormat.clear();
    layout.characters.reset();
    if (measureDc_ != nullptr) DeleteDC(measureDc_);
    measureDc_ = nullptr;
}

// The key puts the format above the 21 bits a code point can take: format 2 with U+4E2D gives
// 0x400000 | 0x4E2D = 0x404E2D. The map is filled as the layout measures characters, so one that
// has not been measured yet counts as drawn by the format's own font.
bool ViewFonts::DrawnByFallback(std::uint8_t format, char32_t character) const {
    if (!fallback_) return false;
    const auto it = fallback_->find(static_cast<std::uint32_t>(format) << 21 | character);
    return it != fallback_->end() && it->second;
}

// One table of zero advances keeps layout.advances.front() valid before the first fonts are
// measured.
ViewState::ViewState() {
    screen_.layout.advances.assign(1, {});
}

// The order matters. The pending copy is rendered while the text window still exists and owns the
// clipboard; after the user data is cleared, a WM_RENDERALLFORMATS sent by the window's
// destruction would no longer reach this object. Destroying the frame takes its child windows, the
// text pane and the find bar, with it.
ViewState::~ViewState() {
    if (frame != nullptr) {
        // The clipboard keeps the copy after the view is gone.
        RenderAllFormats();
        // The windows go before the state they point to.
        SetWindowLongPtrW(frame, GWLP_USERDATA, 0);
        SetWindowLongPtrW(text, GWLP_USERDATA, 0);
        DestroyWindow(frame);
    }
    // The brushes and the bar's font go last, as the controls were told to use that font and no
    // longer exist by now.
    if (backgroundBrush_ != nullptr) DeleteObject(backgroundBrush_);
    if (notFoundBrush_ != nullptr) DeleteObject(notFoundBrush_);
    if (barFont_ != nullptr) DeleteObject(barFont_);
}

// Builds the windows in two stages. If the frame or the text pane cannot be made, it returns false
// and leaves neither behind; a find bar control that fails is tolerated. The members frame and
// text are set together once both exist, which is what switches the window procedures over to this
// object.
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
        // The member frame is still null here, so the messages of this destruction take the
        // default path.
        DestroyWindow(made);
        return false;
    }
    frame = made;
    text = pane;
    // The find bar: label, field, previous and next, the switch, the status and its close box.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    // If the system's message font cannot be had, barFont_ stays null and the controls keep their
    // default font.
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        barFont_ = CreateFontIndirectW(&metrics.lfMessageFont);
    }
    // The controls start without WS_VISIBLE and without a size, so they stay unseen until they are
    // placed and shown. Their parent is the frame, which therefore receives their notifications.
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
        // The pointer is stored before the procedure is replaced, so the first message the new
        // procedure gets already finds its state.
        SetWindowLongPtrW(barField, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Puts a procedure of the view's own in front of the edit control's, so that FieldMessage
        // sees the field's messages first. SetWindowLongPtrW returns the former procedure, which
        // is kept in fieldProc. The plus sign turns the lambda into a plain function pointer,
        // which the cast needs.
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
    // The order at the end: the brush that PaintInto fills with, then the fonts, which need the
    // text window's DC, then the layout of windows that now exist.
    SetBackground(background);
    UpdateFonts();
    Layout();
    return true;
}

// ---- Fonts and painting ----

void ViewState::MeasureFonts(HDC dc, double scale, ViewFonts& fonts) const {
    fonts.Release();
    const ViewContent& content = *content_;
    // Even an empty text gets one entry, so that code reading front() or format 0 finds a font and
    // a table.
    const std::size_t count = std::max<std::size_t>(1, content.FormatCount());
    fonts.byFormat.assign(count, nullptr);
    fonts.fallbackByFormat.assign(count, nullptr);
    fonts.autoColour.assign(count, true);
    fonts.colour.assign(count, 0);
    fonts.layout.advances.assign(count, {});
    // The first character's format is the measure for the others: what agrees with it follows the
    // view's base font, what differs keeps its own.
    const RtfCharFormat base =
        content.Size() > 0 ? content.Format(content.FormatAt(0)) : RtfCharFormat{};
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    int ascent = 0;
    int descent = 0;
    const HGDIOBJ old = GetCurrentObject(dc, OBJ_FONT);
    for (std::size_t f = 0; f < count; ++f) {
        const RtfCharFormat format =
            f < content.FormatCount() ? content.Format(static_cast<std::uint8_t>(f)) : base;
        // A format with the first text's font takes baseFace_, which SetFont may have changed, so
        // a font chosen for the view replaces the main text's and leaves other fonts alone. A font
        // number missing from the table falls back to it too.
        std::wstring face = baseFace_;
        if (format.font != base.font) {
            if (auto it = content.FontNames().find(format.font); it != content.FontNames().end()) {
                face = WideOf(it->second);
            }
        }
        // Sizes follow the same rule. With a base of 20 half-points, a format of 20 is drawn at
        // basePoints_ and one of 32 at 16 points.
        const double points =
            format.halfPoints != base.halfPoints ? format.halfPoints / 2.0 : basePoints_;
        const double drawn = std::clamp(points * scale, kMinPoints, kMaxPoints);
        // A negative height asks GDI for the height of the characters rather than of the cell. 12
        // points at 96 dpi give -(12 * 96 / 72) = -16.
        const int height = -static_cast<int>(std::lround(drawn * dpiY / 72.0));
        const std::wstring key =
            face + L"|" + std::to_wstring(height) + (format.bold ? L"|b" : L"|n");
        // Formats with the same face, height and weight share one font. The reference points into
        // owned_, so a font made here is recorded for Release at the same moment.
        auto fontOf = [&](const std::wstring& name, BYTE pitch) {
            HFONT& font =
                fonts.owned_[name + L"|" + std::to_wstring(height) + (format.bold ? L"|b" : L"|n")];
            if (font == nullptr) {
                LOGFONTW logical{};
                logical.lfHeight = height;
                logical.lfWeight = format.bold ? FW_BOLD : FW_NORMAL;
                logical.lfCharSet = DEFAULT_CHARSET;
                logical.lfOutPrecision = OUT_TT_PRECIS;
                logical.lfQuality = DEFAULT_QUALITY;
                logical.lfPitchAndFamily = pitch;
                name.copy(logical.lfFaceName, LF_FACESIZE - 1);
                font = CreateFontIndirectW(&logical);
            }
            return font;
        };
        HFONT font = fontOf(face, FIXED_PITCH | FF_MODERN);
        fonts.byFormat[f] = font;
        // The fallback is made at the same height and weight, so its characters fit the text round
        // them. Without a fallback face the entry stays null, which the measurer below tests for.
        if (!FallbackFace().empty()) fonts.fallbackByFormat[f] = fontOf(FallbackFace(), 0);
        fonts.autoColour[f] = format.autoColour;
        // Masked to the three colour bytes, because the high byte of a COLORREF changes how GDI
        // reads the value.
        fonts.colour[f] = static_cast<COLORREF>(format.colour & 0xFFFFFF);
        SelectObject(dc, font);
        // Glyphs stand where these advances put them, so painting, the caret and hit tests agree.
        std::array<double, 256>& advances = fonts.layout.advances[f];
        for (int byte = 0; byte < 256; ++byte) {
            // Characters are measured singly, so the table holds no kerning. That is right here
            // because PaintRow hands GDI the distance for each one.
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
    // The font goes back before the caller uses the DC again, so that none of these fonts is still
    // selected when Release deletes it.
    SelectObject(dc, old);
    fonts.layout.ascent = ascent;
    // Ascent and descent are maxima taken separately over the formats, so rows of mixed fonts
    // share one height and one baseline. Fonts of 12 + 4 and 10 + 6 pixels need 12 + 6 = 18, not
    // 16. The minimum of 1 keeps the height fit to divide by.
    fonts.layout.lineHeight = std::max(1, ascent + descent);
    // At a scale of 1.5 on a 120-dpi screen this is 80 * 1.5 * 120 / 96 = 150 pixels.
    fonts.layout.tabStop = kTabStop * scale * dpiX / kScreenDpi;
    // Characters beyond the byte table, measured in the format's font or, where it has no glyph
    // for them, in the fallback face, which then draws them.
    fonts.measureDc_ = CreateCompatibleDC(dc);
    // Shared between the measurer, which writes it, and DrawnByFallback, which reads it.
    fonts.fallback_ = std::make_shared<std::map<std::uint32_t, bool>>();
    // The measurer takes copies of the handles and of the shared map, so it does not depend on
    // where the ViewFonts object lies. The handles themselves are good until the next Release.
    // Besides returning the advance it records which font the character was measured in, and
    // painting must use that same font.
    fonts.layout.characters = std::make_shared<CharacterAdvances>(
        [measure = fonts.measureDc_, primary = fonts.byFormat, fallback = fonts.fallbackByFormat,
         drawn = fonts.fallback_](std::uint8_t format, char32_t character) -> double {
            const std::size_t f = std::min<std::size_t>(format, primary.size() - 1);
            wchar_t units[2];
            // A code point above 0xFFFF becomes two units. GetGlyphIndicesW looks at single units
            // and cannot answer for such a pair, so those characters are taken as lacking without
            // asking.
            const int length = UnitsOf(character, units);
            const HGDIOBJ before = SelectObject(measure, primary[f]);
            WORD glyph = 0;
            const bool lacking =
                length == 2 || (GetGlyphIndicesW(measure, units, 1, &glyph,
                                                 GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
                                glyph == 0xFFFF);
            // If the query fails, or there is no fallback font, the character stays with the
            // format's font and may show as that font's missing-glyph box.
            const bool byFallback = lacking && fallback[f] != nullptr;
            (*drawn)[static_cast<std::uint32_t>(format) << 21 | character] = byFallback;
            if (byFallback) SelectObject(measure, fallback[f]);
            SIZE size{};
            GetTextExtentPoint32W(measure, units, length, &size);
            // Puts the former font back, so that the measuring DC does not hold on to a font
            // Release wants to delete.
            SelectObject(measure, before);
            return size.cx;
        });
}

// Paints one row with its top at y and its start at left. Backgrounds of marks are filled first
// and the text is laid over them in transparent mode.
void ViewState::PaintRow(HDC dc, const ViewFonts& fonts, const RECT& clip, const ViewRow& row,
                         int y, int left, const std::vector<ViewHighlight>& highlights,
                         COLORREF autoColour) const {
    const ViewContent& content = *content_;
    const char* bytes = content.Text();
    const ViewMetrics& layout = fonts.layout;
    const int lineHeight = static_cast<int>(layout.lineHeight);
    // A row wholly above or below the clip is left out before any of its text is looked at.
    if (y >= clip.bottom || y + lineHeight <= clip.top) return;
    SetBkMode(dc, TRANSPARENT);
    // Aligning on the baseline lets fonts of different sizes stand on one line.
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    auto fill = [dc](double x1, int y1, double x2, int y2, COLORREF colour) {
        const RECT box{static_cast<LONG>(std::lround(x1)), y1, static_cast<LONG>(std::lround(x2)),
                       y2};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &box, brush);
        DeleteObject(brush);
    };
    const int baseline = y + static_cast<int>(layout.ascent);
    // Pieces' x are their line's; the row's start stands at left.
    const double origin = left - row.startX;
    const bool utf8 = content.IsUtf8();
    std::wstring units;
    std::vector<INT> dx;
    // The clip's edges are passed in the line's own coordinates, so that pieces outside it can be
    // left out. The x returned is used below as the row's end.
    const double x = ForEachPiece(
        content, layout, row.start, row.end, row.startX, clip.left - origin, clip.right - origin,
        highlights, [&](const TextPiece& piece) {
            // piece.mark is an index into highlights, or negative for a piece without one.
            const ViewHighlight* mark = piece.mark >= 0 ? &highlights[piece.mark] : nullptr;
            if (mark != nullptr) {
                fill(origin + piece.left, y, origin + piece.right, y + lineHeight,
                     mark->background);
            }
            // A tab has no glyph; its mark's background, filled above, is all there is to paint.
            if (piece.tab) return;
            const std::uint8_t format = content.FormatAt(piece.start);
            // A mark's own text colour comes first, as the selection has one. Search marks pass
            // CLR_INVALID and leave the text its colour: the system's for an automatic format,
            // otherwise the format's own.
            SetTextColor(dc, mark != nullptr && mark->foreground != CLR_INVALID ? mark->foreground
                             : fonts.autoColour[format]                         ? autoColour
                                                        : fonts.colour[format]);
            // Runs of the characters one font draws, each at the x the layout gives it.
            bool runByFallback = false;
            double runX = piece.left;
            // Draws the characters gathered so far and empties the run. It is called when the font
            // changes within a piece and once more at the piece's end; an empty run is passed
            // over.
            auto flush = [&] {
                if (units.empty()) return;
                SelectObject(
                    dc, runByFallback ? fonts.fallbackByFormat[format] : fonts.byFormat[format]);
                ExtTextOutW(dc, static_cast<int>(std::lround(origin + runX)), baseline, 0, nullptr,
                            units.data(), static_cast<UINT>(units.size()), dx.data());
                units.clear();
                dx.clear();
            };
            double at = piece.left;
            for (std::size_t i = piece.start; i < piece.end;) {
                double next = at;
                const std::size_t after = StepOverCharacter(content, layout, i, next);
                const auto byte = static_cast<unsigned char>(bytes[i]);
                // A byte is shown as its Windows-1252 character unless it starts a well-formed
                // UTF-8 sequence, so malformed bytes stay visible instead of vanishing.
                wchar_t shown[2] = {static_cast<wchar_t>(Windows1252Unit(byte)), 0};
                int count = 1;
                bool byFallback = false;
                if (utf8 && byte >= 0x80) {
                    const TextCharacter character = Utf8CharacterAt(bytes, content.Size(), i);
                    if (character.wellFormed) {
                        count = UnitsOf(character.codePoint, shown);
                        byFallback = fonts.DrawnByFallback(format, character.codePoint);
                    }
                }
                // Must come before the new character is added: the run's font is set when a run
                // begins, and what was gathered belongs to the former font.
                if (byFallback != runByFallback) flush();
                if (units.empty()) {
                    runByFallback = byFallback;
                    runX = at;
                }
                // Whole pixels from the run's start, so that rounding does not add up.
                const auto advance =
                    static_cast<INT>(std::lround(next - runX) - std::lround(at - runX));
                units.append(shown, static_cast<std::size_t>(count));
                // Three advances of 7.4 thus become 7, 8 and 7, ending at 22 as the layout's 22.2
                // does; rounding each one alone would end at 21.
                dx.push_back(advance);
                // ExtTextOutW reads one distance per UTF-16 unit. The pair's whole width stands at
                // its first unit, so the second gets 0.
                if (count == 2) dx.push_back(0);
                at = next;
                i = after;
            }
            flush();
        });
    // A highlighted line break shows as a blank's width.
    if (row.end != content.LineEnd(row.line)) return;
    // Rows cut by wrapping have returned above, since they end without a line break.
    const int mark = MarkOfLineBreak(content, highlights, row.end);
    if (mark >= 0 && origin + x < clip.right) {
        const double blank = layout.advances[content.FormatAt(row.end)][' '];
        fill(origin + x, y, origin + x + blank, y + lineHeight,
             highlights[static_cast<std::size_t>(mark)].background);
    }
}

// Fonts come first, because the gutter's width is made of their advances, and the gutter comes
// before the rows, because it narrows the room they wrap in. The rows are reset even when the
// gutter kept its width, as the advances have changed. Scroll bars and repainting are left to the
// caller.
void ViewState::UpdateFonts() {
    HDC dc = GetDC(text);
    MeasureFonts(dc, kZoomFactors[zoomStep_], screen_);
    ReleaseDC(text, dc);
    UpdateGutter();
    ResetRows();
}

// A pane 800 pixels wide without a gutter leaves 800 - 4 - 4 = 792. The result is at least 1
// because ResetRows passes 0 to mean no wrapping.
int ViewState::WrapWidth() const {
    return std::max(1, ViewportWidth() - TextLeft() - kMargin);
}

// Needed whenever the content, the advances, the wrapping or, with wrapping on, the width changes.
// top_ still refers to the old rows afterwards; UpdateScrollBars passes it through ScrollTo again.
void ViewState::ResetRows() {
    rows_.Reset(*content_, screen_.layout, wrap_ ? WrapWidth() : 0);
}

// Keeps the line at the top but goes to its first row, since a row's number within a line means
// nothing in the other layout. Wrapped text has no sideways scrolling, so left_ returns to 0.
void ViewState::SetWordWrap(bool wrap) {
    if (wrap == wrap_) return;
    const std::size_t top = top_.line;
    wrap_ = wrap;
    ResetRows();
    left_ = 0;
    top_ = {top, 0};
    UpdateScrollBars();
    InvalidateRect(text, nullptr, FALSE);
}

int ViewState::TextLeft() const {
    return kMargin + gutter_;
}

// The width depends on the line count and on the fonts, so it is worked out again after either
// changes. With wrapping on, a new width changes the room for the text and the rows must be laid
// out again.
void ViewState::UpdateGutter() {
    const int before = gutter_;
    gutter_ = lineNumbers_ ? static_cast<int>(std::ceil(
                                 tintwell::GutterWidth(screen_.layout, content_->LineCount())))
                           : 0;
    if (gutter_ != before && wrap_) ResetRows();
}

// The scroll bars are updated because the text now starts at another x, which changes the
// horizontal range.
void ViewState::SetLineNumbers(bool shown) {
    if (shown == lineNumbers_) return;
    lineNumbers_ = shown;
    UpdateGutter();
    UpdateScrollBars();
    InvalidateRect(text, nullptr, FALSE);
}

// Takes the rows PaintInto has just drawn, so an index here is the row's place on the screen. The
// gutter ignores left_ and stays put when the text scrolls sideways.
void ViewState::PaintGutter(HDC dc, const std::vector<ViewRow>& rows) const {
    const RECT box{0, 0, gutter_, ViewportHeight()};
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GutterBackground(background)));
    FillRect(dc, &box, brush);
    DeleteObject(brush);
    // The numbers in the first format's face, upright.
    SelectObject(dc, screen_.byFormat.front());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(GutterInk(background)));
    SetTextAlign(dc, TA_BASELINE | TA_RIGHT | TA_NOUPDATECP);
    // The numbers are right-aligned and end one blank before the gutter's edge.
    const int blank = static_cast<int>(screen_.layout.advances.front()[' ']);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The number on a line's first row.
        if (rows[i].start != content_->LineStart(rows[i].line)) continue;
        const int y = kMargin + static_cast<int>(i) * LineHeight();
        const std::wstring number = WideOf(LineNumberText(rows[i].line));
        TextOutW(dc, gutter_ - blank, y + static_cast<int>(screen_.layout.ascent), number.c_str(),
                 static_cast<int>(number.size()));
    }
}

void ViewState::ShowEnd() {
    ScrollTo(rows_.LastPageTop(VisibleLines()));
}

// A client rectangle starts at 0, so its right edge is the width. Scroll bars are not part of it,
// which keeps wrapped text clear of the vertical bar.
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

// Counts whole rows: 500 pixels less both margins are 492, which hold 30 rows of 16. At least 1 is
// returned even in a pane too low for a row, so that paging still moves.
std::size_t ViewState::VisibleLines() const {
    const int room = ViewportHeight() - 2 * kMargin;
    return static_cast<std::size_t>(std::max(1, room / std::max(1, LineHeight())));
}

// The bitmap covers the whole client area, so coordinates need no shifting, but painting and
// copying are limited to the rectangle Windows asks for.
void ViewState::Paint() {
    PAINTSTRUCT paint;
    HDC target = BeginPaint(text, &paint);
    RECT client{};
    GetClientRect(text, &client);
    // Drawn off the screen first, so that scrolling does not flicker.
    HDC dc = CreateCompatibleDC(target);
    // Made from the window's DC: a bitmap compatible with the fresh memory DC would be monochrome.
    HBITMAP bitmap = CreateCompatibleBitmap(target, std::max<LONG>(1, client.right),
                                            std::max<LONG>(1, client.bottom));
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    PaintInto(dc, paint.rcPaint);
    BitBlt(target, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
           paint.rcPaint.bottom - paint.rcPaint.top, dc, paint.rcPaint.left, paint.rcPaint.top,
           SRCCOPY);
    // A bitmap must be selected out of its DC before it can be deleted.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EndPaint(text, &paint);
    if (content_->Size() > 0) ++paints_;
    if (wrap_) return;

    // Lines wider than any seen before widen the horizontal range.
    double widest = widest_;
    for (const ViewRow& row : ShownRows()) {
        // The longest line was measured with the content; it may be very long.
        if (row.line != content_->LongestLine()) {
            widest = std::max(widest, LineWidth(*content_, screen_.layout, row.line));
        }
    }
    // UpdateScrollBars has the text painted once more. The next Paint finds nothing wider than the
    // new widest_, so this does not go on for ever.
    if (widest > widest_) {
        widest_ = widest;
        UpdateScrollBars();
    }
}

COLORREF ViewState::MarkColour() const {
    return SearchMarkColour(background);
}

// Lists one row more than VisibleLines for the row cut off at the bottom: with 500 pixels and rows
// of 16, the 31st starts at 484 and shows in part. Step returning the same place marks the end of
// the text.
std::vector<ViewRow> ViewState::ShownRows() {
    std::vector<ViewRow> shown;
    const std::size_t count = VisibleLines() + 1;
    ViewRows::Place place = top_;
    for (std::size_t i = 0; i < count; ++i) {
        shown.push_back(rows_.Row(place));
        const ViewRows::Place next = rows_.Step(place, 1);
        if (next == place) break;
        place = next;
    }
    return shown;
}

// Draws the background, then text and caret inside a clip that leaves out the gutter, then the
// gutter. area is in client coordinates. Selecting a stock font first yields the DC's former font,
// which is put back at the end so that none of the view's fonts stays selected.
void ViewState::PaintInto(HDC dc, const RECT& area) {
    const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    FillRect(dc, &area, backgroundBrush_);
    const std::vector<ViewRow> shown = ShownRows();
    const int left = TextLeft() - left_;
    std::vector<ViewHighlight> highlights;
    // The search is asked about the shown rows alone, so the cost of a paint does not grow with
    // the length of the text.
    if (!search_.Empty() && !shown.empty()) {
        const COLORREF mark = MarkColour();
        for (std::size_t at :
             MatchesBetween(search_, content_->Text(), shown.front().start, shown.back().end)) {
            highlights.push_back({at, at + search_.Size(), mark, CLR_INVALID});
        }
    }
    if (HasSelection()) {
        // The selection stays visible when the view loses the focus.
        highlights.push_back({SelectionStart(), SelectionEnd(), GetSysColor(COLOR_HIGHLIGHT),
                              GetSysColor(COLOR_HIGHLIGHTTEXT)});
    }
    const COLORREF autoColour = GetSysColor(COLOR_WINDOWTEXT);
    RECT textArea = area;
    // Text scrolled to the left would otherwise be drawn across the line numbers.
    textArea.left = std::max<LONG>(area.left, gutter_);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, textArea.left, textArea.top, textArea.right, textArea.bottom);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        PaintRow(dc, screen_, textArea, shown[i], kMargin + static_cast<int>(i) * LineHeight(),
                 left, highlights, autoColour);
    }
    long long caretRow = 0;
    // RowFromTop fails for a caret scrolled out of view, and nothing is drawn then.
    if (caretShown_ && RowFromTop(rows_.PlaceOf(caret_, caretAtRowEnd_), caretRow)) {
        // In the colour of the text beside it, which stands out from the background.
        const std::size_t beside = caret_ < content_->Size() ? caret_ : caret_ - 1;
        COLORREF colour = autoColour;
        // In an empty text the index beside has wrapped round below zero, so the size must be
        // tested before the index is used.
        if (content_->Size() > 0 && !screen_.autoColour[content_->FormatAt(beside)]) {
            colour = screen_.colour[content_->FormatAt(beside)];
        }
        const POINT at = PointOf(caret_, caretAtRowEnd_);
        const RECT bar{at.x, at.y, at.x + 1, at.y + LineHeight()};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &bar, brush);
        DeleteObject(brush);
    }
    RestoreDC(dc, saved);
    if (gutter_ > 0) PaintGutter(dc, shown);
    SelectObject(dc, oldFont);
}

// The cell of the character at a position, in client coordinates. At a line break or at the end of
// the text it has the line's height and no width. The width is taken from the character's x within
// its line because a tab's width depends on where it starts.
RECT ViewState::CellOf(std::size_t position) {
    position = std::min(position, content_->Size());
    const POINT at = PointOf(position);
    const bool character = position < content_->Size() && content_->Text()[position] != '\n';
    const double x = XOf(*content_, screen_.layout, position);
    const int width =
        character ? static_cast<int>(NextX(*content_, screen_.layout, position, x) - x) : 0;
    return {at.x, at.y, at.x + width, at.y + LineHeight()};
}

// Twice the width of an "x" in the first format, and at least 1 so that a step does move.
int ViewState::ScrollStep() const {
    return std::max(1, static_cast<int>(screen_.layout.advances.front()['x'] * 2));
}

// ---- Content, font, background ----

void ViewState::SetContent(ViewContent content) {
    SetContent(std::make_shared<ViewContent>(std::move(content)));
}

// The base font must be known before UpdateFonts, and the fonts before the widest line can be
// measured. The content is shared because a pending copy may still hold the old text and render
// from it later.
void ViewState::SetContent(std::shared_ptr<ViewContent> content) {
    TakeContent(std::move(content));
    // A drag under way refers to positions in the old text.
    dragging_ = false;
    // The document's font: its first text's, as the RTF names it; the view's own font fills in.
    baseFace_ = WideOf(fontFace);
    basePoints_ = fontPoints;
    if (content_->Size() > 0) {
        // The size comes from the first character even when its font number has no name in the
        // table; 24 half-points make 12 points.
        const RtfCharFormat& first = content_->Format(content_->FormatAt(0));
        if (auto it = content_->FontNames().find(first.font); it != content_->FontNames().end()) {
            baseFace_ = WideOf(it->second);
        }
        basePoints_ = first.halfPoints / 2.0;
    }
    UpdateFonts();
    // Measures a single line, which keeps loading quick. Paint raises widest_ when a line it shows
    // turns out wider.
    widest_ = LineWidth(*content_, screen_.layout, content_->LongestLine());
    top_ = {};
    left_ = 0;
    ShowNewContent();
}

void ViewState::Repaint() {
    InvalidateRect(text, nullptr, FALSE);
}

// A size of 0 or less keeps the present one. The choice replaces the base font of the text now
// shown; SetContent later starts again from the new text's own font where it names one.
void ViewState::SetFont(const std::string& face, int points) {
    fontFace = face;
    if (points > 0) fontPoints = points;
    baseFace_ = WideOf(face);
    basePoints_ = fontPoints;
    UpdateFonts();
    widest_ = LineWidth(*content_, screen_.layout, content_->LongestLine());
    UpdateScrollBars();
    InvalidateRect(text, nullptr, FALSE);
}

// May be called before Create, when there is no window to repaint; Create applies the stored
// colour again.
void ViewState::SetBackground(std::uint32_t colour) {
    background = colour & 0xFFFFFF;
    if (backgroundBrush_ != nullptr) DeleteObject(backgroundBrush_);
    backgroundBrush_ = CreateSolidBrush(static_cast<COLORREF>(background));
    if (text != nullptr) InvalidateRect(text, nullptr, FALSE);
}

// ---- Scrolling ----

void ViewState::UpdateScrollBars() {
    const std::size_t rows = rows_.ReckonedTotal();
    SCROLLINFO vertical{};
    vertical.cbSize = sizeof(vertical);
    vertical.fMask = SIF_RANGE | SIF_PAGE;
    vertical.nMin = 0;
    vertical.nMax = ScrollInt(rows - 1);
    vertical.nPage = static_cast<UINT>(VisibleLines());
    SetScrollInfo(text, SB_VERT, &vertical, TRUE);
    SCROLLINFO horizontal{};
    horizontal.cbSize = sizeof(horizontal);
    horizontal.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // Read after the vertical bar is set, since showing or hiding that bar changes the client
    // width.
    const int width = ViewportWidth();
    // A widest line of 1200 pixels without a gutter gives a range of 1208; in a pane of 800 left_
    // can then reach 408. Wrapped text has a range of 0.
    const int range = wrap_ ? 0
                            : static_cast<int>(std::min<double>(
                                  std::ceil(widest_ + kMargin + TextLeft()), INT_MAX));
    horizontal.nMax = std::max(0, range - 1);
    horizontal.nPage = static_cast<UINT>(std::max(0, width));
    left_ = std::clamp(left_, 0, std::max(0, range - width));
    horizontal.nPos = left_;
    SetScrollInfo(text, SB_HORZ, &horizontal, TRUE);
    // ScrollTo returns early for the place already on top. A place that cannot exist makes it go
    // on, so it also limits the top to the new last page and repaints.
    ViewRows::Place top = top_;
    top_ = {static_cast<std::size_t>(-1), 0};  // the bar's position is set anew
    ScrollTo(top);
}

// Limits the place to the top of the last page, then moves the bar and repaints if the top has
// changed. For the last page the bar is set to its highest position outright, because the reckoned
// position may differ from the true row and leave the bar short of its end.
void ViewState::ScrollTo(ViewRows::Place place) {
    const ViewRows::Place last = rows_.LastPageTop(VisibleLines());
    if (last < place) place = last;
    place = rows_.Step(place, 0);
    if (place == top_) return;
    top_ = place;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(text, SB_VERT, &info);
    // The highest position a bar can reach: a range up to 99 with a page of 30 ends at 99 + 1 - 30
    // = 70.
    const long long highest = std::max<long long>(0, info.nMax + 1 - static_cast<int>(info.nPage));
    const long long value =
        place == last ? highest : static_cast<long long>(rows_.ReckonedPosition(place));
    info.fMask = SIF_POS;
    info.nPos = static_cast<int>(std::clamp<long long>(value, 0, highest));
    SetScrollInfo(text, SB_VERT, &info, TRUE);
    InvalidateRect(text, nullptr, FALSE);
}

// Turns a position of the bar into a place. At the highest position it goes to the last page
// directly, since the place reckoned for that value need not be it. This is the counterpart of
// what ScrollTo does for the last page.
void ViewState::ScrollToValue(long long value) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(text, SB_VERT, &info);
    const long long highest = std::max<long long>(0, info.nMax + 1 - static_cast<int>(info.nPage));
    if (value >= highest && highest > 0) {
        ShowEnd();
        return;
    }
    ScrollTo(rows_.PlaceAtReckoned(static_cast<std::size_t>(std::max(0LL, value))));
}

// Counts the rows from the top down to a place. Returns false with row = -1 for a place above the
// top, and false with a row of 0 or more for one not found below; PointOf tells the two apart by
// that. The walk ends after a page and two rows, so a distant place costs no more than a near one.
bool ViewState::RowFromTop(const ViewRows::Place& place, long long& row) {
    row = -1;
    if (place < top_) return false;
    // Within a page of the top, counted row by row.
    const auto count = static_cast<long long>(VisibleLines()) + 2;
    ViewRows::Place at = top_;
    for (row = 0; row < count; ++row) {
        if (at == place) return true;
        const ViewRows::Place next = rows_.Step(at, 1);
        if (next == at) break;
        at = next;
    }
    return false;
}

// Limits the position to the range the bar holds at the moment, so a wider range must be set with
// UpdateScrollBars before scrolling into it.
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

// Lines count from 0, and a number past the end goes to the last line. The line is brought into
// view first, so that MoveCaret then has no reason to scroll it to an edge.
void ViewState::GoToLine(std::size_t line) {
    line = std::min(line, content_->LineCount() - 1);
    RevealCentred(content_->LineStart(line));
    MoveCaret(content_->LineStart(line), false);
}

// Notes the line at the top but not the row within it, so RestorePlace returns to the first row of
// a wrapped line.
ViewPlace ViewState::CurrentPlace() const {
    return {top_.line, left_, anchor_, caret_};
}

// Positions are limited to the present text, which may be shorter than the one the place was taken
// from. The fields are set here rather than through MoveCaret, which would scroll to the caret and
// lose the saved view. With followEnd_ set, the end of the text wins over the saved top line.
void ViewState::RestorePlace(const ViewPlace& place) {
    anchor_ = std::min(place.anchor, content_->Size());
    caret_ = std::min(place.caret, content_->Size());
    caretAtRowEnd_ = false;
    goalX_ = -1;
    ScrollTo({std::min(place.topLine, content_->LineCount() - 1), 0});
    if (followEnd_) ShowEnd();
    ScrollLeftTo(place.left);
    CountMatches();
    InvalidateRect(text, nullptr, FALSE);
    NoteChange();
}

// The top left corner of a position in client coordinates. The y is exact for rows within about a
// page of the top. Anything higher is put one row above the first, anything lower VisibleLines() +
// 2 rows down, which is out of sight in both cases.
POINT ViewState::PointOf(std::size_t position, bool atRowEnd) {
    position = std::min(position, content_->Size());
    const ViewRows::Place place = rows_.PlaceOf(position, atRowEnd);
    const ViewRow row = rows_.Row(place);
    const double x =
        XInRow(*content_, screen_.layout, row.start, row.startX, position) - row.startX;
    long long index = 0;
    if (!RowFromTop(place, index) && index >= 0) index = static_cast<long long>(VisibleLines()) + 2;
    return {TextLeft() - left_ + static_cast<LONG>(x),
            kMargin + static_cast<LONG>(index * LineHeight())};
}

std::size_t ViewState::PositionAt(POINT point, bool* atRowEnd) {
    // Rounds down rather than towards zero: a y of 0 with rows of 16 gives -4 / 16 = -0.25 and so
    // -1, above the first row, which then stands for the start of the top row's line.
    const auto index =
        static_cast<long long>(std::floor(static_cast<double>(point.y - kMargin) / LineHeight()));
    const ViewRow row = rows_.Row(rows_.Step(top_, std::max(0LL, index)));
    const double x = point.x + left_ - TextLeft();
    const std::size_t position =
        index < 0 ? content_->LineStart(row.line)
                  : PositionInRow(*content_, screen_.layout, row, x + row.startX);
    // Where a line wraps, one position is both the end of a row and the start of the next. The
    // flag says that the point lay on the upper row, so the caret is drawn there.
    if (atRowEnd != nullptr) {
        *atRowEnd = position == row.end && row.end != content_->LineEnd(row.line);
    }
    return position;
}

// ---- Caret and selection ----

void ViewState::Select(std::size_t anchor, std::size_t caret) {
    // Positions within a character are taken as its start.
    anchor_ = CharacterEdge(*content_, anchor);
    // The anchor is set first, since MoveCaret repaints and reports the change with the selection
    // as it then stands.
    MoveCaret(CharacterEdge(*content_, caret), true);
}

// The common end of caret moves by key, mouse and Select. Without keepAnchor the selection
// collapses to the caret. goalX is the x that moves up and down aim for, with -1 for none. The
// fields are all set before scrolling, repainting and NoteChange, which read them.
void ViewState::MoveCaret(std::size_t position, bool keepAnchor, double goalX, bool atRowEnd) {
    caret_ = std::min(position, content_->Size());
    caretAtRowEnd_ = atRowEnd;
    if (!keepAnchor) anchor_ = caret_;
    goalX_ = goalX;
    EnsureCaretVisible();
    RestartBlink();
    InvalidateRect(text, nullptr, FALSE);
    NoteChange();
}

// Any scrolling the move asks for is done first, so that MoveCaret scrolls further only if the
// caret is still out of view.
void ViewState::MoveCaretBy(CaretMove move, bool select) {
    const CaretStep step = WhereKeyMovesCaret(*content_, screen_.layout, rows_, move, caret_,
                                              caretAtRowEnd_, goalX_, VisibleLines());
    if (step.scrollLines != 0) ScrollRows(step.scrollLines);
    MoveCaret(step.position, select, step.goalX, step.atRowEnd);
}

// Scrolls as little as needed up and down, but sideways by a good part of the pane, so that moving
// along a long line does not scroll at every character.
void ViewState::EnsureCaretVisible() {
    const ViewRows::Place place = rows_.PlaceOf(caret_, caretAtRowEnd_);
    if (place < top_) {
        ScrollTo(place);
    } else if (!RowShown(place)) {
        // Makes the caret's row the last whole one: with 30 rows visible the top goes to 29 rows
        // above it.
        ScrollTo(rows_.Step(place, 1 - static_cast<long long>(VisibleLines())));
    }
    if (wrap_) return;
    const double x = XOf(*content_, screen_.layout, caret_) + TextLeft();
    const int width = ViewportWidth();
    if (x < left_ + TextLeft()) {
        ScrollLeftTo(static_cast<long long>(std::max<double>(0, x - TextLeft() - width / 4.0)));
    } else if (x > left_ + width - kMargin) {
        // The caret may stand in a line not measured yet. Unless the range is widened first,
        // ScrollLeftTo would stop short of it.
        if (x > widest_ + kMargin) {
            widest_ = x;
            UpdateScrollBars();
        }
        // Leaves the caret three quarters across: at x = 1000 in a pane of 800 the view scrolls to
        // 400 and the caret shows at 600.
        ScrollLeftTo(static_cast<long long>(x - width * 3 / 4.0));
    }
}

// Called after each move so that the caret is visible at once and its blink period starts afresh.
// A system set not to blink reports INFINITE; the caret then stays lit while the view has the
// focus.
void ViewState::RestartBlink() {
    caretShown_ = focused_;
    const UINT blink = GetCaretBlinkTime();
    if (focused_ && blink != INFINITE && blink > 0) {
        SetTimer(text, kBlinkTimer, blink, nullptr);
    } else {
        KillTimer(text, kBlinkTimer);
    }
}

// The strip is a pixel wider on both sides than the bar PaintInto draws, so a blink repaints a
// sliver instead of the whole pane.
void ViewState::InvalidateCaret() {
    const POINT at = PointOf(caret_, caretAtRowEnd_);
    const RECT box{at.x - 1, at.y, at.x + 2, at.y + LineHeight()};
    InvalidateRect(text, &box, FALSE);
}

// Extends the selection to a point. The drag timer calls it again with the last point, so a mouse
// held still outside the pane goes on scrolling. The point is limited to the pane after the
// scroll, so the selection reaches the edge of what is now shown.
void ViewState::DragTo(POINT point) {
    const int width = ViewportWidth();
    const int height = ViewportHeight();
    // Outside the text the view scrolls towards the mouse, a line or a step at a time.
    if (point.y < 0) ScrollRows(-1);
    if (point.y >= height) ScrollRows(1);
    if (point.x < 0) ScrollLeftTo(left_ - ScrollStep());
    if (point.x >= width) ScrollLeftTo(left_ + ScrollStep());
    const POINT clamped{std::clamp<LONG>(point.x, 0, std::max(0, width - 1)),
                        std::clamp<LONG>(point.y, 0, std::max(0, height - 1))};
    bool atRowEnd = false;
    std::size_t position = PositionAt(clamped, &atRowEnd);
    if (draggingWords_) {
        // Word by word from the word first clicked.
        const DragSelection words = DragByWords(*content_, wordAnchor_, position);
        anchor_ = words.anchor;
        position = words.caret;
        atRowEnd = false;
    }
    MoveCaret(position, true, -1, atRowEnd);
}

// Offers the selection without making its formats yet. The pending copy shares the content, so it
// can still be rendered after the view has been given another text.
void ViewState::CopySelection() {
    if (!HasSelection()) return;
    CopyFormatMaker maker =
        CopyFormatMakerOf(copyHandler, copyFormats, SelectionStart(), SelectionEnd());
    // The formats wait until a program asks for them (WM_RENDERFORMAT).
    PendingCopy copy{content_, SelectionStart(), SelectionEnd(), std::move(maker)};
    // Asked of copy, since maker has been moved from.
    const bool withMaker = static_cast<bool>(copy.maker);
    // Stored after the offer, not before: taking over the clipboard sends WM_DESTROYCLIPBOARD to
    // its former owner, which may be this very window, and that message clears pendingCopy_.
    if (OfferCopy(text, withMaker)) pendingCopy_ = std::move(copy);
}

// Makes good the promise of CopySelection in full, for when the view is about to go. It does
// nothing unless this window still owns the clipboard, so another program's later copy is left
// alone.
void ViewState::RenderAllFormats() {
    if (!pendingCopy_.content || GetClipboardOwner() != text || !OpenClipboard(text)) return;
    // Worked on as a copy, so the text stays alive even if pendingCopy_ is cleared before the loop
    // ends.
    const PendingCopy copy = pendingCopy_;
    for (const UINT format :
         {static_cast<UINT>(CF_UNICODETEXT), RegisterClipboardFormatW(L"Rich Text Format"),
          RegisterClipboardFormatW(L"HTML Format")}) {
        // Rich text and HTML were offered only if there is a maker for them.
        if (!copy.maker && format != CF_UNICODETEXT) continue;
        HANDLE block = RenderCopyFormat(format, *copy.content, copy.start, copy.end, copy.maker);
        // The system owns the block once SetClipboardData succeeds; if it fails, the block is
        // still ours to free.
        if (block != nullptr && SetClipboardData(format, block) == nullptr) GlobalFree(block);
    }
    CloseClipboard();
}

// ---- Search ----

void ViewState::CountMatches() {
    // Starts afresh each time, and the timer of an earlier count is stopped so that it does not go
    // on under the new search. An empty search ends here without a count.
    counter_.Start(search_, content_->Size(), SelectionStart());
    KillTimer(text, kCountTimer);
    counting_ = false;
    if (search_.Empty()) return;
    // A text of common size is counted at once; a large one goes on while the loop runs.
    if (counter_.Slice(content_->Text(), kCountSlice)) {
        ShowCount();
        return;
    }
    counting_ = true;
    // WM_TIMER is delivered when no other message waits, so keys and painting come between the
    // slices.
    SetTimer(text, kCountTimer, 0, nullptr);
}

// Ends a running count at once, for when the result cannot wait. It does nothing if the count is
// already complete.
void ViewState::FinishCounting() {
    if (!counting_) return;
    KillTimer(text, kCountTimer);
    counting_ = false;
    // A slice as long as the whole text covers whatever is left.
    counter_.Slice(content_->Text(), content_->Size());
    ShowCount();
}

// ---- Messages ----

bool ViewState::PressKey(WPARAM key, bool control, bool shift) {
    // Returns true for a key the view has used; with false TextMessage passes it to the default
    // procedure. Cases that break out of the switch are caret moves, and Shift with them extends
    // the selection.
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
        // Taken only while the find bar is open, so that Escape otherwise keeps its usual effect.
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

// The labels lose the part from the tab on, where the menu shows the shortcut, so each text has to
// contain a tab. The order of the items is the index that ChooseMenuItem takes.
std::vector<ViewMenuItem> ViewState::MenuItems() const {
    auto shown = [](int which) {
        const std::wstring item = ViewMenuText(which);
        const std::u16string units(item.begin(),
                                   item.begin() + static_cast<std::ptrdiff_t>(item.find(L'\t')));
        return Utf16ToWindows1252(units);
    };
    return {{shown(0), HasSelection()}, {shown(1), content_->Size() > 0}};
}

void ViewState::ChooseMenuItem(int index) {
    if (index == 0) CopySelection();
    if (index == 1) SelectAll();
}

void ViewState::ContextMenu(POINT screen) {
    // Windows sends -1 for both coordinates when the menu is asked for with the keyboard.
    if (screen.x == -1 && screen.y == -1) {
        // From the keyboard: at the caret.
        screen = PointOf(caret_, caretAtRowEnd_);
        ClientToScreen(text, &screen);
    }
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    const std::vector<ViewMenuItem> items = MenuItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        // Command ids start at 1, because TrackPopupMenu returns 0 when the menu is closed without
        // a choice. The 1 is taken off again below.
        AppendMenuW(menu, MF_STRING | (items[i].enabled ? 0 : MF_GRAYED), i + 1,
                    ViewMenuText(static_cast<int>(i)).c_str());
    }
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                      screen.x, screen.y, 0, text, nullptr);
    DestroyMenu(menu);
    if (chosen > 0) ChooseMenuItem(chosen - 1);
}

// The capture keeps the mouse's messages coming while a drag leaves the pane; MouseRelease gives
// it back.
void ViewState::MousePress(POINT point, bool shift) {
    SetFocus(text);
    SetCapture(text);
    bool atRowEnd = false;
    const std::size_t position = PositionAt(point, &atRowEnd);
    if (tripleArmed_) {
        // The third click: the whole line with its line break.
        tripleArmed_ = false;
        KillTimer(text, kTripleTimer);
        const TextSpan line = LineAt(*content_, position);
        anchor_ = line.start;
        MoveCaret(line.end, true);
        dragging_ = false;
        return;
    }
    // With Shift the anchor stays, so the click extends the selection already there.
    MoveCaret(position, shift, -1, atRowEnd);
    dragging_ = true;
    draggingWords_ = false;
}

// Windows sends this message in place of the second button press, so the capture has to be taken
// here too. The third press arrives as an ordinary one; tripleArmed_ lets MousePress recognise it
// within the double-click time.
void ViewState::MouseDoubleClick(POINT point) {
    SetCapture(text);
    wordAnchor_ = WordAt(*content_, PositionAt(point));
    anchor_ = wordAnchor_.start;
    MoveCaret(wordAnchor_.end, true);
    dragging_ = true;
    draggingWords_ = true;
    tripleArmed_ = true;
    SetTimer(text, kTripleTimer, GetDoubleClickTime(), nullptr);
}

// Outside the pane a timer repeats the last point every 50 milliseconds, as no messages come from
// a mouse that does not move. Back inside, the timer stops.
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

// Releasing the capture sends WM_CAPTURECHANGED, whose handler ends the drag in the same way, so
// it does no harm that both run.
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
    // Fractions of a row are carried over. At 3 rows per notch, a delta of 30 adds 90 and scrolls
    // nothing; the next makes 180, which scrolls one row and leaves 60. The rest keeps its sign,
    // so turning back uses it up first.
    wheelLines_ += delta * static_cast<int>(perNotch);
    const int lines = wheelLines_ / WHEEL_DELTA;
    wheelLines_ -= lines * WHEEL_DELTA;
    // A positive delta means the wheel turned away from the user, which scrolls towards the start.
    ScrollRows(-lines);
}

LRESULT ViewState::TextMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        // Claims the background is erased, since Paint covers it from the bitmap; erasing here
        // would flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
            // The wrap width follows the pane's width, so the rows are laid out again before the
            // bars are reckoned from them.
            if (wrap_) ResetRows();
            UpdateScrollBars();
            InvalidateRect(text, nullptr, FALSE);
            return 0;
        case WM_GETDLGCODE:
            // In a dialog the arrow keys would otherwise move the focus to another control. Tab is
            // not asked for and still does so.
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
            // GetKeyState is negative while a key is down. With Alt held, as in Ctrl+Alt
            // combinations, the key is left to the default procedure.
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
            const auto page = static_cast<long long>(VisibleLines());
            // The bar's steps go by rows as the view lays them out; its value is the row
            // reckoned.
            switch (LOWORD(wParam)) {
                case SB_LINEUP:
                    ScrollRows(-1);
                    break;
                case SB_LINEDOWN:
                    ScrollRows(1);
                    break;
                case SB_PAGEUP:
                    ScrollRows(-page);
                    break;
                case SB_PAGEDOWN:
                    ScrollRows(page);
                    break;
                case SB_TOP:
                    ScrollTo({});
                    break;
                case SB_BOTTOM:
                    ShowEnd();
                    break;
                // The 32-bit track position, since the message's own is 16 bits.
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION:
                    ScrollToValue(info.nTrackPos);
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
                    // ScrollLeftTo limits this to the end of the range.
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
            // The macros keep the sign: with the mouse captured, a point left of or above the pane
            // has negative coordinates, which DragTo depends on.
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
        // Also comes when another window takes the capture, in which case no button release would
        // arrive to end the drag.
        case WM_CAPTURECHANGED:
            KillTimer(text, kDragTimer);
            dragging_ = false;
            return 0;
        case WM_CONTEXTMENU:
            ContextMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        // The copy's formats, made when a program asks for them, and once the view goes.
        case WM_RENDERFORMAT:
            // The program asking has the clipboard open already, so it must not be opened here,
            // unlike in RenderAllFormats.
            if (pendingCopy_.content) {
                HANDLE block =
                    RenderCopyFormat(static_cast<UINT>(wParam), *pendingCopy_.content,
                                     pendingCopy_.start, pendingCopy_.end, pendingCopy_.maker);
                if (block != nullptr &&
                    SetClipboardData(static_cast<UINT>(wParam), block) == nullptr) {
                    GlobalFree(block);
                }
            }
            return 0;
        case WM_RENDERALLFORMATS:
            RenderAllFormats();
            return 0;
        case WM_DESTROYCLIPBOARD:
            // The clipboard has been emptied and nobody can ask for this copy any more, so its
            // hold on the content is let go.
            pendingCopy_ = {};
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
                    // Windows timers repeat, so this one is stopped at its first tick; after that
                    // a click is an ordinary one again.
                    KillTimer(text, kTripleTimer);
                    tripleArmed_ = false;
                    break;
                case kCountTimer:
                    // Counts one more slice per tick, and the total is shown when the last is
                    // done.
                    if (counter_.Slice(content_->Text(), kCountSlice)) {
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
