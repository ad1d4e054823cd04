// The read-only text view on Win32: a frame window holding the text pane, which paints the visible
// lines straight from its ViewContent with GDI, and the find bar under it. Knows nothing of the
// toolkit's numbers; view.cpp hands it to the program as a control.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/text/caret_moves.h"
#include "toolkit/text/find_steps.h"
#include "toolkit/text/text_search.h"
#include "toolkit/text/view_content.h"
#include "toolkit/text/view_layout.h"
#include "toolkit/text/view_zoom.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {

// The fonts of the content's formats on one device at one scale, with the layout measured from
// them. Formats share one font per face, size and weight.
class ViewFonts {
  public:
    ViewFonts() = default;
    ViewFonts(const ViewFonts&) = delete;
    ViewFonts& operator=(const ViewFonts&) = delete;
    ~ViewFonts() { Release(); }
    void Release();

    std::vector<HFONT> byFormat;
    std::vector<bool> autoColour;  // by format: no colour of its own
    std::vector<COLORREF> colour;
    ViewMetrics layout;

  private:
    friend struct ViewState;
    std::map<std::wstring, HFONT> owned_;  // by face, height and weight
};

// A stretch of text drawn on its own background and, unless foreground is CLR_INVALID, in its
// own colour (the selection, the marks of a search). Later ones win.
struct ViewHighlight {
    std::size_t start;
    std::size_t end;
    COLORREF background;
    COLORREF foreground;
};

struct ViewState : FindView {
    ViewState();
    ~ViewState() override;
    ViewState(const ViewState&) = delete;
    ViewState& operator=(const ViewState&) = delete;

    // The frame and its panes; false when the system refused a window.
    bool Create(HWND parent, int x, int y, int width, int height);
    HWND frame = nullptr;
    HWND text = nullptr;  // the text pane
    // The find bar's windows.
    HWND barLabel = nullptr, barField = nullptr, barPrevious = nullptr, barNext = nullptr,
         barCase = nullptr, barStatus = nullptr, barClose = nullptr;
    HWND barTips = nullptr;  // the buttons' tool tips

    // ---- Content, font and background ----
    // Replaces what is shown; the caret goes to the start, the view to the top.
    void SetContent(ViewContent content);
    const ViewContent& Content() const { return content_; }
    // A font set on the view is the font of the text in the first format from now on.
    void SetFont(const std::string& face, int points);
    void SetBackground(std::uint32_t colour);
    std::uint32_t background = 0x00FFFFFF;
    std::string fontFace;  // as set
    int fontPoints = 10;

    // The fonts of the formats on dc at scale times the font's size; tab stops keep their place
    // against the text on every device.
    void MeasureFonts(HDC dc, double scale, ViewFonts& fonts) const;
    // Draws lines first..last-1 with the top of line first at top and the text's left edge at
    // left, painting only what falls in clip; text without a colour of its own in autoColour.
    void PaintLines(HDC dc, const ViewFonts& fonts, const RECT& clip, std::size_t first,
                    std::size_t last, int top, int left,
                    const std::vector<ViewHighlight>& highlights, COLORREF autoColour) const;

    // ---- Caret and selection ----
    std::size_t Caret() const { return caret_; }
    std::size_t Anchor() const { return anchor_; }
    std::size_t SelectionStart() const override { return std::min(anchor_, caret_); }
    std::size_t SelectionEnd() const override { return std::max(anchor_, caret_); }
    bool HasSelection() const { return anchor_ != caret_; }
    void Select(std::size_t anchor, std::size_t caret) override;
    void SelectAll();
    void CopySelection();
    ViewCopyFormats copyFormats;

    // ---- Scrolling, lines, places, zoom ----
    std::size_t TopLine() const { return top_; }
    std::size_t VisibleLines() const;
    int LineHeight() const { return static_cast<int>(screen_.layout.lineHeight); }
    void GoToLine(std::size_t line);
    void RevealCentred(std::size_t position) override;
    ViewPlace CurrentPlace() const;
    void RestorePlace(const ViewPlace& place);
    void ZoomBy(int steps);
    void ResetZoom();
    int ZoomPercent() const { return ZoomPercentOf(zoomStep_); }
    // The size of text in the first format, which print and PDF lay out in.
    double BasePoints() const { return basePoints_; }
    // The viewport point of a position's top left, for the view as it is scrolled now.
    POINT PointOf(std::size_t position) const;

    // ---- Search ----
    void SetSearch(const std::string& pattern, bool matchCase) override;
    const TextSearch& Search() const { return search_; }
    std::size_t FindFrom(std::size_t from, bool forward) const override;
    bool SelectionIsMatch() const;
    void CountMatches();
    void FinishCounting();
    const MatchCounter& Counter() const { return counter_; }

    // ---- The find bar ----
    void SetBarTexts(const FindBarTexts& texts);
    void OpenBar();
    void CloseBar();
    bool BarShown() const { return barShown_; }
    bool FindNext(bool forward);
    void SetPattern(const std::string& pattern, bool matchCase);
    std::string Pattern() const;
    std::string Status() const;
    FindCount Count();

    // What the keyboard, the mouse and the wheel do in the text pane, from its messages and from
    // tests; points are in the pane's client area.
    bool PressKey(WPARAM key, bool control, bool shift);
    void MousePress(POINT point, bool shift);
    void MouseDoubleClick(POINT point);
    void MouseMove(POINT point);
    void MouseRelease();
    void Wheel(int delta, bool control);
    // The context menu's items (Copy, Select All) as shown, and what choosing one does.
    std::vector<ViewMenuItem> MenuItems() const;
    void ChooseMenuItem(int index);
    // Paints the pane's area as the screen shows it, into dc.
    void PaintInto(HDC dc, const RECT& area);
    // The box of a position's character in the pane, as scrolled now.
    RECT CellOf(std::size_t position) const;
    std::size_t Paints() const { return paints_; }
    COLORREF MarkColour() const;
    void ScrollToLine(long long top) { ScrollTo(top); }
    int Left() const { return left_; }
    int ScrollStep() const;

    // Window procedures' work.
    LRESULT FrameMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT TextMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT FieldMessage(UINT message, WPARAM wParam, LPARAM lParam);
    WNDPROC fieldProc = nullptr;  // the edit control's own

  private:
    void UpdateFonts();
    void UpdateScrollBars();
    void ScrollTo(long long top);
    void ScrollLeftTo(long long left);
    void Paint();
    int ViewportWidth() const;
    int ViewportHeight() const;
    std::size_t PositionAt(POINT point) const;
    void MoveCaret(std::size_t position, bool keepAnchor, double goalX = -1);
    void MoveCaretBy(CaretMove move, bool select);
    void EnsureCaretVisible();
    void RestartBlink();
    void InvalidateCaret();
    void DragTo(POINT point);
    void ContextMenu(POINT screen);
    void Layout();
    // The find bar's steps.
    bool FieldBytes(std::string& bytes) const;
    bool MatchCaseChecked() const;
    void SearchAsTyped();
    void ShowResult(bool found);
    void ShowCount();
    void SetStatus(const std::string& text);

    ViewContent content_;
    ViewFonts screen_;
    std::wstring baseFace_;  // the font of text in the first format: the view's, or the RTF's
    double basePoints_ = 10;
    std::size_t zoomStep_ = kNormalZoom;
    WheelZoom wheelZoom_;
    int wheelLines_ = 0;  // wheel turns not yet a whole line
    double widest_ = 0;
    std::size_t top_ = 0;
    int left_ = 0;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    double goalX_ = -1;
    bool focused_ = false;
    bool caretShown_ = false;
    bool dragging_ = false;
    bool draggingWords_ = false;
    bool tripleArmed_ = false;  // a press now, after a double click, selects the line
    TextSpan wordAnchor_;
    POINT lastDrag_{};
    HBRUSH backgroundBrush_ = nullptr;
    TextSearch search_;
    MatchCounter counter_;
    bool counting_ = false;  // a count goes on in slices on a timer
    std::size_t paints_ = 0;

    // The find bar.
    bool barShown_ = false;
    bool found_ = true;
    bool settingField_ = false;  // the field's text is being set, not typed
    std::size_t origin_ = 0;
    std::string notFound_;
    std::string status_;
    HFONT barFont_ = nullptr;
    HBRUSH notFoundBrush_ = nullptr;
};

// Registers the frame's and the text pane's window classes once; false when the system refuses.
bool RegisterViewWindowClasses();

// The clipboard's formats of a copy: plain text, then "Rich Text Format" and "HTML Format" when
// given. False when the clipboard could not be had.
bool PutOnClipboard(HWND owner, const std::string& text, const std::string& html,
                    const std::string& rtf);

// The toolkit's own texts of the view (its context menu), in the language of the toolkit.
std::wstring ViewMenuText(int which);  // 0 Copy, 1 Select All

// A sheet the print lays its pages out on: a printer's page, or a bitmap for a test.
struct PrintSheet {
    HDC dc = nullptr;
    int paperWidth = 0;  // the whole sheet, in the dc's pixels
    int paperHeight = 0;
    int offsetX = 0;  // where the dc's origin lies on the sheet
    int offsetY = 0;
    bool paged = true;  // StartPage and EndPage round every page
};
// The print's pages of view on sheet: how many there are, and pages first to last (from 1;
// 0 for the last) painted.
int CountSheetPages(const ViewState& view, const PrintSheet& sheet);
bool PrintPages(const ViewState& view, const PrintSheet& sheet, const std::wstring& name, int first,
                int last);

}  // namespace tintwell
