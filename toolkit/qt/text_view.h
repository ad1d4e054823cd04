// The read-only text view: paints the visible lines straight from its ViewContent, one line per
// scroll step, with a caret, selection by mouse and keyboard, copy, zoom and the marks of a
// search. Nothing is laid out beyond what is painted or asked for, so any size of text answers
// at once.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QMimeData>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/text/caret_moves.h"
#include "toolkit/text/find_steps.h"
#include "toolkit/text/text_search.h"
#include "toolkit/text/view_content.h"
#include "toolkit/text/view_layout.h"
#include "toolkit/text/view_rows.h"
#include "toolkit/text/view_stream.h"
#include "toolkit/text/view_zoom.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

class QPaintDevice;

namespace tintwell {

// A copy of the view on the clipboard: the plain text of the positions from start to end of the
// content as it was, and the program's formats (maker) made whenever a program asks for them, so
// that a copy of any size is done at once and nothing is held but what it is made from.
class ViewMimeData : public QMimeData {
  public:
    ViewMimeData(std::shared_ptr<const ViewContent> content, std::size_t start, std::size_t end,
                 CopyFormatMaker maker);
    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

  private:
    std::shared_ptr<const ViewContent> content_;
    std::size_t start_;
    std::size_t end_;
    CopyFormatMaker maker_;
};

class TextView : public QAbstractScrollArea, public FindView, public StreamedView {
  public:
    explicit TextView(QWidget* parent);

    // Replaces what is shown; the caret goes to the start, the view to the top.
    void SetContent(ViewContent content);
    void SetContent(std::shared_ptr<ViewContent> content) override;
    const ViewContent& Content() const { return *content_; }
    // The content as a copy on the clipboard keeps it, as it was then.
    std::shared_ptr<const ViewContent> SharedContent() const { return content_; }
    // More text at the content's end, as a stream goes on (see ViewContent::Append).
    void AppendContent(const std::string& text, const std::vector<RtfRun>& runs,
                       const std::vector<RtfCharFormat>& formats) override;
    // Told apart from the content shown before and after: a stream that sees another stop.
    std::uint64_t ContentSerial() const override { return contentSerial_; }

    // Positions are byte indices into the content's text, from 0 to Size().
    std::size_t Caret() const { return caret_; }
    std::size_t Anchor() const { return anchor_; }
    std::size_t SelectionStart() const override { return std::min(anchor_, caret_); }
    std::size_t SelectionEnd() const override { return std::max(anchor_, caret_); }
    bool HasSelection() const { return anchor_ != caret_; }
    // Puts the caret at caret with the selection reaching back to anchor, and shows the caret.
    void Select(std::size_t anchor, std::size_t caret) override;
    void SelectAll();
    // The selection on the clipboard as plain text and, as copyHandler or copyFormats give them,
    // as HTML and RTF; nothing without a selection. Each format is made when asked for.
    void CopySelection();
    ViewCopyHandler copyHandler;
    // The older form: html and rtf for the text from start to end made at the copy.
    ViewCopyFormats copyFormats;
    // Escape pressed in the view.
    std::function<void()> escapePressed;
    // The caret or the selection moved, or the content was replaced.
    std::function<void()> changed;

    std::size_t TopLine() const { return top_.line; }
    int VisibleLines() const;  // rows that fit whole
    qreal LineHeight() const { return screen_.layout.lineHeight; }
    // Puts the caret at the start of line and scrolls it to the middle of the view when it is
    // not in view.
    void GoToLine(std::size_t line);
    // Scrolls the line of position to the middle of the view when it is not in view.
    void RevealCentred(std::size_t position) override;
    // Where the view stands, to be put back after the content was replaced by a new version.
    ViewPlace CurrentPlace() const;
    void RestorePlace(const ViewPlace& place);
    void PutPlace(const StreamPlace& place) override {
        RestorePlace({place.topLine, place.left, place.anchor, place.caret});
    }

    // Line numbers in a gutter at the left; the last line kept in view when a new text comes.
    void SetLineNumbers(bool shown);
    bool LineNumbers() const { return lineNumbers_; }
    qreal GutterWidth() const { return gutter_; }
    void SetFollowEnd(bool follow);
    bool FollowsEnd() const override { return followEnd_; }
    std::size_t RowsShown() const override { return static_cast<std::size_t>(VisibleLines()); }
    // Lines wider than the view wrap into rows.
    void SetWordWrap(bool wrap);
    bool WordWrap() const { return wrap_; }
    // What the scroll bar's thumb, dragged there, shows at the top.
    void ScrollToValue(long long value);

    // Zoom in steps of a fixed scale from the font's own size (0); the font stays as set.
    void ZoomBy(int steps);
    void ResetZoom();
    int ZoomPercent() const;

    // How text of each format is drawn on one device at one scale: its font and colour, and the
    // layout's advances of every byte, line height and distance of tab stops.
    struct DrawnFormat {
        QFont font;
        bool autoColour = true;
        QColor colour;
    };
    struct Metrics {
        std::vector<DrawnFormat> drawn;
        ViewMetrics layout;
    };
    // The metrics of the content's formats on device, at scale times the font's size (the view
    // itself uses its zoom).
    Metrics MetricsFor(const QPaintDevice* device, qreal scale) const;

    // A stretch of text drawn on its own background and, when foreground is valid, in its own
    // colour (the selection, the marks of a search).
    struct Highlight {
        std::size_t start;
        std::size_t end;
        QColor background;
        QColor foreground;
    };
    // Draws a row with its top at y and its start at left (the row's own x), painting only what
    // falls in clip, with the metrics given, and text without a colour of its own in autoColour.
    // Later highlights win over earlier ones. Usable on any painter.
    void PaintRow(QPainter& painter, const QRectF& clip, const ViewRow& row, qreal y, qreal left,
                  const std::vector<Highlight>& highlights, const Metrics& metrics,
                  const QColor& autoColour) const;

    // Searching: every match of the pattern is marked wherever lines are painted. An empty
    // pattern clears the marks.
    void SetSearch(const std::string& pattern, bool matchCase) override;
    const TextSearch& Search() const { return search_; }
    // Whether the selection is a match of the search.
    bool SelectionIsMatch() const;
    // The first match at or after from (forward), or the last one that starts before from,
    // wrapping round the ends of the text; npos when there is none.
    std::size_t FindFrom(std::size_t from, bool forward) const override;
    // All matches and those before the selection's start; counted in slices of the text while
    // the event loop runs, so that a large text keeps answering. complete once all are counted.
    struct MatchCount {
        std::size_t total = 0;
        std::size_t before = 0;
        bool complete = true;
    };
    MatchCount Matches() const { return count_; }
    // Counts anew, "before" measured at the selection's start as it is now.
    void CountMatches();
    // Counts what is left at once.
    void FinishCounting();
    // Called when a count completes.
    std::function<void()> matchesCounted;

    // What tests ask: how often a text that is not empty was painted, where a position's cell is
    // in the viewport, and the colour of the search's marks.
    std::size_t Paints() const { return paints_; }
    QRect CellOf(std::size_t position);
    QColor MarkColour() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void UpdateFonts();
    // Lays the rows out anew for the metrics, the width and the wrap as they are now.
    void ResetRows();
    double WrapWidth() const;
    // Shows place at the top (kept within the rows a last page leaves), the scroll bar with it.
    void ScrollTo(ViewRows::Place place);
    void ScrollRows(long long rows);
    // Whether a row lies within the rows that fit whole from the top.
    bool RowShown(const ViewRows::Place& place);
    void OnScrollAction(int action);
    // Where the text's lines start in the viewport, right of the gutter, before scrolling.
    qreal TextLeft() const;
    void UpdateGutter();
    void PaintGutter(QPainter& painter, const std::vector<ViewRow>& rows);
    void ShowEnd();
    void UpdateScrollBars();
    qreal ZoomFactor() const;
    // x of a position within its row, from the text's left edge, and the row's place from the
    // top (negative above it); false when it lies beyond the rows painted.
    bool CellPlace(std::size_t position, bool atRowEnd, qreal& x, long long& row);
    qreal XOf(std::size_t position) const;
    // The position at a point, and whether it is at the end of a wrapped row.
    std::size_t PositionAt(const QPoint& point, bool* atRowEnd = nullptr);
    qreal LineWidth(std::size_t line) const;
    void MoveCaret(std::size_t position, bool keepAnchor, bool keepGoal = false,
                   bool atRowEnd = false);
    // Tells of a caret or selection other than the one told of last.
    void NoteChange(bool contentReplaced = false);
    void EnsureCaretVisible();
    void RestartBlink();
    // The caret move of a key, or false when it moves none.
    static bool CaretMoveOf(const QKeyEvent* event, CaretMove& move, bool& select);
    void MoveCaretBy(CaretMove move, bool select);
    void DragTo(const QPoint& point);
    void PutSelectionOnSelectionClipboard();
    // The marks of the search on lines first..last-1.
    void AddSearchMarks(std::size_t start, std::size_t end,
                        std::vector<Highlight>& highlights) const;
    // The rows painted from the top: those that fit, and one more.
    std::vector<ViewRow> ShownRows();
    void CountSlice(std::size_t bytes);  // count_ as the counter has it after a slice

    std::shared_ptr<ViewContent> content_;
    std::uint64_t contentSerial_ = 0;
    Metrics screen_;
    ViewRows rows_;
    bool wrap_ = false;
    ViewRows::Place top_;
    bool settingScroll_ = false;  // the scroll bar is being set from top_
    bool caretAtRowEnd_ = false;
    std::string searchPattern_;  // the search as set, made anew for another encoding
    bool searchMatchCase_ = true;
    QFont baseFont_;  // the font of text in the first format: the view's, or the RTF's
    std::size_t zoomStep_;
    WheelZoom wheelZoom_;
    int wheelRows_ = 0;  // wheel turns not yet a whole row, in 120ths of a notch's rows
    qreal widest_ = 0;   // the widest line seen so far, for the horizontal scroll range
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    qreal goalX_ = -1;  // where up and down aim, -1 for the caret's own x
    bool caretShown_ = false;
    bool dragging_ = false;
    bool draggingWords_ = false;
    TextSpan wordAnchor_;
    QPoint lastDragPoint_;
    QBasicTimer blinkTimer_;
    QBasicTimer dragTimer_;    // scrolls while a drag is outside the text
    QBasicTimer tripleTimer_;  // a press while it runs after a double click selects the line
    TextSearch search_;
    MatchCount count_;
    MatchCounter counter_;
    QBasicTimer countTimer_;
    std::size_t paints_ = 0;
    bool lineNumbers_ = false;
    qreal gutter_ = 0;
    bool followEnd_ = false;
    std::size_t toldCaret_ = 0;
    std::size_t toldAnchor_ = 0;
};

}  // namespace tintwell
