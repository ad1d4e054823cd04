// The Win32 view's frame and its find bar: laying the text pane and the bar out, finding as the
// user types, next and previous, the count of the matches, Escape and Enter in the field.
// windows.h (through the view's header) comes before the system headers that build on it.
#include "toolkit/win32/view_window.h"

#include <commctrl.h>

#include <algorithm>

#include "toolkit/text/find_steps.h"
#include "toolkit/text/utf8_text.h"
#include "toolkit/text/windows_1252.h"

namespace tintwell {
namespace {

// Each UTF-16 unit is copied into one wchar_t, which has 16 bits on Windows, so byte 0x80 arrives
// as the single unit U+20AC.
std::wstring Wide(const std::string& bytes) {
    const std::u16string units = Windows1252ToUtf16(bytes);
    return std::wstring(units.begin(), units.end());
}

std::wstring WindowText(HWND hwnd) {
    // The extra place is for the terminating zero that GetWindowTextW writes. It returns the
    // characters copied without that zero, so the resize cuts the string to the real text; an
    // empty window gives 1 place, then 0.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The width a text needs in a window's font, plus room for its frame.
int TextWidth(HWND hwnd, const std::wstring& text, int room) {
    HDC dc = GetDC(hwnd);
    // A DC fresh from GetDC carries the system's default font, so the window's own font has to be
    // selected or the width would be measured for other glyphs.
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size.cx + room;
}

}  // namespace

// Places the children from the frame's present size and barShown_; whoever changes barShown_ or a
// text that sets a width must call it again. The bar takes the bottom of the frame and the text
// pane the rest.
void ViewState::Layout() {
    RECT client{};
    GetClientRect(frame, &client);
    const int width = client.right;
    const int height = client.bottom;
    int barHeight = 0;
    if (barShown_) {
        TEXTMETRICW metrics{};
        HDC dc = GetDC(frame);
        const HGDIOBJ old =
            SelectObject(dc, barFont_ != nullptr ? static_cast<HGDIOBJ>(barFont_)
                                                 : GetStockObject(DEFAULT_GUI_FONT));
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(frame, dc);
        // A font 16 pixels high gives a row of 26 and a bar of 30, with the controls starting 28
        // pixels above the frame's bottom.
        const int row = metrics.tmHeight + 10;
        barHeight = row + 4;
        const int top = height - barHeight + 2;
        int x = 4;
        // Moves x past each control and a gap of 4, so the order of the calls is the order from
        // left to right.
        auto place = [&](HWND hwnd, int w) {
            MoveWindow(hwnd, x, top, w, row, TRUE);
            x += w + 4;
        };
        place(barLabel, TextWidth(barLabel, WindowText(barLabel), 4));
        const int caseWidth = TextWidth(barCase, WindowText(barCase), 24);
        // The field and the status share what the other controls leave. With x at 60 after the
        // label, rows of 26, a check box of 100 and a frame 800 wide, fixed is 60 + 60 + 104 + 30
        // + 4 = 258, and 542 remain, 271 for each. The floor of 40 keeps both widths positive in a
        // narrow frame.
        const int fixed = x + 2 * (row + 4) + caseWidth + 4 + (row + 4) + 4;
        const int flexible = std::max(40, width - fixed);
        place(barField, flexible / 2);
        place(barPrevious, row);
        place(barNext, row);
        place(barCase, caseWidth);
        place(barStatus, std::max(10, flexible - flexible / 2));
        // The larger of the two positions keeps the button from covering the status when the frame
        // is too narrow for all of them.
        MoveWindow(barClose, std::max(x, width - row - 4), top, row, row, TRUE);
    }
    for (HWND hwnd : {barLabel, barField, barPrevious, barNext, barCase, barStatus, barClose})
        ShowWindow(hwnd, barShown_ ? SW_SHOW : SW_HIDE);
    MoveWindow(text, 0, 0, width, std::max(0, height - barHeight), TRUE);
}

LRESULT ViewState::FrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            Layout();
            return 0;
        case WM_SETFOCUS:
            SetFocus(text);
            return 0;
        case WM_COMMAND: {
            const auto from = reinterpret_cast<HWND>(lParam);
            const WORD code = HIWORD(wParam);
            // SetWindowTextW on the field raises EN_CHANGE as typing does; settingField_ tells the
            // two apart, so that text set by the program starts no search from here.
            if (from == barField && code == EN_CHANGE && !settingField_) {
                SearchAsTyped();
            } else if (from == barCase && code == BN_CLICKED) {
                SearchAsTyped();
            } else if (from == barNext && code == BN_CLICKED) {
                FindNext(true);
            } else if (from == barPrevious && code == BN_CLICKED) {
                FindNext(false);
            } else if (from == barClose && code == BN_CLICKED) {
                CloseBar();
            }
            return 0;
        }
        case WM_CTLCOLOREDIT:
            // The field turns light red while nothing matches, as browsers show it.
            if (reinterpret_cast<HWND>(lParam) == barField && !found_) {
                const auto dc = reinterpret_cast<HDC>(wParam);
                SetBkColor(dc, RGB(255, 210, 210));
                SetTextColor(dc, RGB(0, 0, 0));
                // SetBkColor colours only the ground behind the characters; the returned brush
                // paints the rest of the field.
                return reinterpret_cast<LRESULT>(notFoundBrush_);
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(frame, message, wParam, lParam);
}

// Sees the field's messages before the edit control's own procedure, fieldProc, which gets
// whatever is not handled here.
LRESULT ViewState::FieldMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) {
        // Asks a dialog-style message loop to leave Enter and Escape to the field; the edit
        // control's own answer stays in the other bits.
        return CallWindowProcW(fieldProc, barField, message, wParam, lParam) | DLGC_WANTALLKEYS;
    }
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        CloseBar();
        return 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        // GetKeyState is negative while the key is down, so Enter alone searches forward and
        // Shift+Enter backward.
        FindNext(GetKeyState(VK_SHIFT) >= 0);
        return 0;
    }
    // The edit control would beep at the characters of those keys.
    if (message == WM_CHAR && (wParam == L'\r' || wParam == 27)) return 0;
    return CallWindowProcW(fieldProc, barField, message, wParam, lParam);
}

namespace {

// The tool tip of a button: its text without the mnemonic's "&".
void SetTip(HWND tips, HWND button, const std::string& text) {
    std::wstring tip = Wide(text);
    tip.erase(std::remove(tip.begin(), tip.end(), L'&'), tip.end());
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(button);
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.lpszText = tip.data();
    // The tool is known by its parent and button handle. Removing it first lets a second call
    // replace the text instead of adding the same tool again; at the first call there is none to
    // remove.
    SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

void ViewState::SetBarTexts(const FindBarTexts& texts) {
    // Made at the first call and kept for later ones. If it can't be made, the bar gets its texts
    // without tips.
    if (barTips == nullptr) {
        barTips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, frame,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    if (barTips != nullptr) {
        SetTip(barTips, barNext, texts.next);
        SetTip(barTips, barPrevious, texts.previous);
    }
    SetWindowTextW(barLabel, Wide(texts.label).c_str());
    SetWindowTextW(barCase, Wide(texts.matchCase).c_str());
    notFound_ = texts.notFound;
    // A "not found" message already on show is replaced at once by the new wording.
    if (!found_) SetStatus(notFound_);
    // The label's and the check box's widths come from their texts, so the bar is laid out again.
    Layout();
}

void ViewState::OpenBar() {
    const std::string selected = SelectionToFind(*content_, SelectionStart(), SelectionEnd());
    const bool oneLine = !selected.empty();
    // With no usable selection the field keeps its earlier pattern.
    if (oneLine) {
        // Holds back the search that the change of text would start, because origin_ still has its
        // old value here.
        settingField_ = true;
        const std::u16string shown = ShownText(selected, content_->IsUtf8());
        SetWindowTextW(barField, std::wstring(shown.begin(), shown.end()).c_str());
        settingField_ = false;
    }
    origin_ = SelectionStart();
    const bool wasHidden = !barShown_;
    barShown_ = true;
    Layout();
    SetFocus(barField);
    SendMessageW(barField, EM_SETSEL, 0, -1);
    // Closing the bar cleared the search, so reopening must run it again even for an unchanged
    // pattern. A bar already open with no new pattern only gets the focus.
    if (wasHidden || oneLine) SearchAsTyped();
}

// Clears the view's search but leaves the field's text, which the next opening can use again.
void ViewState::CloseBar() {
    barShown_ = false;
    Layout();
    SetSearch({}, true);
    SetFocus(text);
}

// Gives the typed text in the document's encoding and returns whether it can be written there. For
// Windows-1252 the bytes are converted back and compared: the euro sign returns unchanged, while a
// Greek letter does not and gives false.
bool ViewState::FieldBytes(std::string& bytes) const {
    const std::wstring typed = WindowText(barField);
    const std::u16string units(typed.begin(), typed.end());
    if (content_->IsUtf8()) return Utf8OfUnits(units, bytes);
    bytes = Utf16ToWindows1252(units);
    return Windows1252ToUtf16(bytes) == units;
}

std::string ViewState::Pattern() const {
    std::string bytes;
    FieldBytes(bytes);
    return bytes;
}

bool ViewState::MatchCaseChecked() const {
    return SendMessageW(barCase, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void ViewState::SearchAsTyped() {
    std::string pattern;
    const bool representable = FieldBytes(pattern);
    // The qualified name is needed, since the member of the same name hides the free function.
    ShowResult(tintwell::SearchAsTyped(*this, pattern, representable, MatchCaseChecked(), origin_));
    // Comes after ShowResult, which may have written a count or the "not found" text; an empty
    // field shows neither.
    if (pattern.empty()) SetStatus({});
}

bool ViewState::FindNext(bool forward) {
    // Shows the bar without moving the focus to it; only an empty pattern, which leaves nothing to
    // find, sends the user to the field.
    if (!barShown_) {
        barShown_ = true;
        Layout();
    }
    std::string pattern;
    const bool representable = FieldBytes(pattern);
    if (pattern.empty()) {
        SetFocus(barField);
        return false;
    }
    const bool found =
        FindNextMatch(*this, pattern, representable, MatchCaseChecked(), forward, origin_);
    ShowResult(found);
    return found;
}

void ViewState::SetPattern(const std::string& pattern, bool matchCase) {
    SetPatternCharacters(ShownText(pattern, content_->IsUtf8()), matchCase);
}

void ViewState::SetPatternCharacters(const std::u16string& pattern, bool matchCase) {
    // Both the text and the check box are set before one search at the end. BM_SETCHECK raises no
    // BN_CLICKED, so that search has to be called explicitly.
    settingField_ = true;
    SetWindowTextW(barField, std::wstring(pattern.begin(), pattern.end()).c_str());
    settingField_ = false;
    // Typing goes on at the end, as after typing the text.
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(barField));
    SendMessageW(barField, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(barCase, BM_SETCHECK, matchCase ? BST_CHECKED : BST_UNCHECKED, 0);
    origin_ = SelectionStart();
    SearchAsTyped();
}

std::string ViewState::Status() const {
    return status_;
}

void ViewState::SetStatus(const std::string& status) {
    status_ = status;
    SetWindowTextW(barStatus, Wide(status).c_str());
}

FindCount ViewState::Count() {
    // The total is final only after counting has finished, so this call must come first. The
    // position counts from 1: with 2 matches before the selected one it is 3, and 0 means the
    // selection is no match.
    FinishCounting();
    return {SelectionIsMatch() ? counter_.Before() + 1 : 0, counter_.Total()};
}

void ViewState::ShowResult(bool found) {
    found_ = found;
    // Repainting makes the field ask for its colours again, and WM_CTLCOLOREDIT then reads the
    // found_ set just above.
    InvalidateRect(barField, nullptr, TRUE);
    if (!found) {
        SetStatus(notFound_);
        return;
    }
    SetStatus({});
    // The count of the matches shows once it is complete, which for common texts is at once.
    CountMatches();
}

void ViewState::ShowCount() {
    // A count is shown only for a finished count of a live search in a visible bar, so a late call
    // can't overwrite "not found".
    if (!found_ || !barShown_ || search_.Empty() || !counter_.Complete()) return;
    const std::size_t current = SelectionIsMatch() ? counter_.Before() + 1 : 0;
    SetStatus(MatchStatus(current, counter_.Total()));
}

}  // namespace tintwell
