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
#include "toolkit/text/view_base.h"
#include "toolkit/text/view_content.h"
#include "toolkit/text/view_layout.h"
#include "toolkit/text/view_rows.h"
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
    // By format: a face that has the characters the format's font lacks (CJK, ...), or null.
    std::vector<HFONT> fallbackByFormat;
    std::vector<bool> autoColour;  // by format: no colour of its own
    std::vector<COLORREF> colour;
    ViewMetrics layout;
    // Whether the format's font lacks the character, which the fallback face draws then; known
    // for every character measured (layout.characters measures through it).
    bool DrawnByFallback(std::uint8_t format, char32_t character) const;

  private:
    friend struct ViewState;
    std::map<std::wstring, HFONT> owned_;                      // by face, height and weight
    std::shared_ptr<std::map<std::uint32_t, bool>> fallback_;  // by format << 21 | character
    HDC measureDc_ = nullptr;  // where characters are measured, for the device of the fonts
};

// A stretch of text drawn on its own background and, unless foreground is CLR_INVALID, in its
// own colour (the selection, the marks of a search). Later ones win.
struct ViewHighlight {
    std::size_t start;
    std::size_t end;
    COLORREF background;
    COLORREF foreground;
};

struct ViewState : ViewBase {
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
    void SetContent(std::shared_ptr<ViewContent> content) override;
    // A font set on the view is the font of the text in the first format from now on.
    void SetFont(const std::string& face, int points);
    void SetBackground(std::uint32_t colour);
    std::uint32_t background = 0x00FFFFFF;
    std::string fontFace;  // as set
    int fontPoints = 10;

    // The fonts of the formats on dc at scale times the font's size; tab stops keep their place
    // against the text on every device.
    void MeasureFonts(HDC dc, double scale, ViewFonts& fonts) const;
    // Draws a row with its top at y and its start at left (the row's own x), painting only what
    // falls in clip; text without a colour of its own in autoColour.
    void PaintRow(HDC dc, const ViewFonts& fonts, const RECT& clip, const ViewRow& row, int y,
                  int left, const std::vector<ViewHighlight>& highlights,
                  COLORREF autoColour) const;

    // ---- Caret and selection ----
    void Select(std::size_t anchor, std::size_t caret) override;
    // The selection on the clipboard, its formats made when a program asks for them.
    void CopySelection();
    ViewCopyHandler copyHandler;
    ViewCopyFormats copyFormats;  // the older form, made at the copy

    // ---- Scrolling, lines, places, zoom ----
    std::size_t VisibleLines() const;  // rows that fit whole
    int LineHeight() const { return static_cast<int>(screen_.layout.lineHeight); }
    void GoToLine(std::size_t line);
    ViewPlace CurrentPlace() const;
    void RestorePlace(const ViewPlace& place);
    void PutPlace(const StreamPlace& place) override {
        RestorePlace({place.topLine, place.left, place.anchor, place.caret});
    }
    // Line numbers in a gutter at the left.
    void SetLineNumbers(bool shown);
    int GutterWidth() const { return gutter_; }
    std::size_t RowsShown() const override { return VisibleLines(); }
    // Lines wider than the view wrap into rows.
    void SetWordWrap(bool wrap);
    // The size of text in the first format, which print and PDF lay out in.
    double BasePoints() const { return basePoints_; }
    // The viewport point of a position's top left, for the view as it is scrolled now; a
    // position beyond the rows painted lies below them.
    POINT PointOf(std::size_t position, bool atRowEnd = false);

    // ---- Search ----
    void CountMatches() override;
    void FinishCounting();
    const MatchCounter& Counter() const { return counter_; }

    // ---- The find bar ----
    void SetBarTexts(const FindBarTexts& texts);
    void OpenBar();
    void CloseBar();
    bool BarShown() const { return barShown_; }
    bool FindNext(bool forward);
    void SetPattern(const std::string& pattern, bool matchCase);
    void SetPatternCharacters(const std::u16string& pattern, bool matchCase);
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
    RECT CellOf(std::size_t position);
    std::size_t Paints() const { return paints_; }
    COLORREF MarkColour() const;
    // What the scroll bar's thumb, dragged there, shows at the top.
    void ScrollToValue(long long value);
    int Left() const { return left_; }
    int ScrollStep() const;

    // Window procedures' work.
    LRESULT FrameMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT TextMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT FieldMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The copy on the clipboard, as the view's windows go.
    void RenderAllFormats();
    WNDPROC fieldProc = nullptr;  // the edit control's own

  private:
    const ViewMetrics& ScreenLayout() const override { return screen_.layout; }
    void UpdateFonts() override;
    void UpdateScrollBars() override;
    void Repaint() override;
    // Where the text's lines start in the pane, right of the gutter, before scrolling.
    int TextLeft() const;
    void UpdateGutter();
    void PaintGutter(HDC dc, const std::vector<ViewRow>& rows) const;
    void ShowEnd() override;
    void ResetRows();
    int WrapWidth() const;
    // Shows place at the top (kept within the rows a last page leaves), the scroll bar with it.
    void ScrollTo(ViewRows::Place place) override;
    std::vector<ViewRow> ShownRows();
    // The row of a position from the top, false when it lies beyond the rows painted.
    bool RowFromTop(const ViewRows::Place& place, long long& row);
    void ScrollLeftTo(long long left);
    void Paint();
    int ViewportWidth() const;
    int ViewportHeight() const;
    std::size_t PositionAt(POINT point, bool* atRowEnd = nullptr);
    void MoveCaret(std::size_t position, bool keepAnchor, double goalX = -1, bool atRowEnd = false);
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

    ViewFonts screen_;
    // The copy the clipboard holds while its formats wait to be made.
    struct PendingCopy {
        std::shared_ptr<const ViewContent> content;
        std::size_t start = 0;
        std::size_t end = 0;
        CopyFormatMaker maker;
    };
    PendingCopy pendingCopy_;
    std::wstring baseFace_;  // the font of text in the first format: the view's, or the RTF's
    double basePoints_ = 10;
    WheelZoom wheelZoom_;
    int wheelLines_ = 0;  // wheel turns not yet a whole line
    int left_ = 0;
    bool focused_ = false;
    bool caretShown_ = false;
    bool dragging_ = false;
    bool draggingWords_ = false;
    bool tripleArmed_ = false;  // a press now, after a double click, selects the line
    TextSpan wordAnchor_;
    POINT lastDrag_{};
    HBRUSH backgroundBrush_ = nullptr;
    MatchCounter counter_;
    bool counting_ = false;  // a count goes on in slices on a timer
    std::size_t paints_ = 0;
    int gutter_ = 0;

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

// A face with the characters a source's font may lack (CJK above all), the first installed of
// the common ones; empty for none.
const std::wstring& FallbackFace();

// Registers the frame's and the text pane's window classes once; false when the system refuses.
bool RegisterViewWindowClasses();

// A copy on the clipboard with owner: plain text, "Rich Text Format" and "HTML Format" (these
// two with a maker) offered, made when a program asks for them (RenderCopyFormat). False when the
// clipboard could not be had.
bool OfferCopy(HWND owner, bool withMaker);
// The format's block for the copy of the text from start to end of content, null for none.
HANDLE RenderCopyFormat(UINT format, const ViewContent& content, std::size_t start, std::size_t end,
                        const CopyFormatMaker& maker);

// The toolkit's own texts of the view (its context menu), in the language of the toolkit.
std::wstring ViewMenuText(int which);  // 0 Copy, 1 Select All

// A sheet the print lays its pages out on: a printer's page, or a bitmap for a test.
struct PrintSheet {
    PrintOptions options;  // the selection alone, a progress window
    HDC dc = nullptr;
    int paperWidth = 0;  // the whole sheet, in the dc's pixels
    int paperHeight = 0;
    int offsetX = 0;  // where the dc's origin lies on the sheet
    int offsetY = 0;
    bool paged = true;  // StartPage and EndPage round every page
};
// The print's pages of view on sheet: how many there are, and pages first to last (from 1;
// 0 for the last) painted, with a progress window as sheet's options ask.
int CountSheetPages(const ViewState& view, const PrintSheet& sheet);
PrintResult PrintPages(const ViewState& view, const PrintSheet& sheet, const std::wstring& name,
                       int first, int last);

}  // namespace tintwell
