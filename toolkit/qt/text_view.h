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
#include "toolkit/text/view_base.h"
#include "toolkit/text/view_content.h"
#include "toolkit/text/view_layout.h"
#include "toolkit/text/view_rows.h"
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

class TextView : public QAbstractScrollArea, public ViewBase {
  public:
    explicit TextView(QWidget* parent);

    // Replaces what is shown; the caret goes to the start, the view to the top.
    void SetContent(ViewContent content);
    void SetContent(std::shared_ptr<ViewContent> content) override;
    // Puts the caret at caret with the selection reaching back to anchor, and shows the caret.
    void Select(std::size_t anchor, std::size_t caret) override;
    // The selection on the clipboard as plain text and, as copyHandler or copyFormats give them,
    // as HTML and RTF; nothing without a selection. Each format is made when asked for.
    void CopySelection();
    ViewCopyHandler copyHandler;
    // The older form: html and rtf for the text from start to end made at the copy.
    ViewCopyFormats copyFormats;
    // Escape pressed in the view.
    std::function<void()> escapePressed;
    int VisibleLines() const;  // rows that fit whole
    qreal LineHeight() const { return screen_.layout.lineHeight; }
    // Puts the caret at the start of line and scrolls it to the middle of the view when it is
    // not in view.
    void GoToLine(std::size_t line);
    // Where the view stands, to be put back after the content was replaced by a new version.
    ViewPlace CurrentPlace() const;
    void RestorePlace(const ViewPlace& place);
    void PutPlace(const StreamPlace& place) override {
        RestorePlace({place.topLine, place.left, place.anchor, place.caret});
    }

    // Line numbers in a gutter at the left.
    void SetLineNumbers(bool shown);
    qreal GutterWidth() const { return gutter_; }
    std::size_t RowsShown() const override { return static_cast<std::size_t>(VisibleLines()); }
    // Lines wider than the view wrap into rows.
    void SetWordWrap(bool wrap);
    // What the scroll bar's thumb, dragged there, shows at the top.
    void ScrollToValue(long long value);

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

    // All matches and those before the selection's start; counted in slices of the text while
    // the event loop runs, so that a large text keeps answering. complete once all are counted.
    struct MatchCount {
        std::size_t total = 0;
        std::size_t before = 0;
        bool complete = true;
    };
    MatchCount Matches() const { return count_; }
    void CountMatches() override;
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
    const ViewMetrics& ScreenLayout() const override { return screen_.layout; }
    void UpdateFonts() override;
    void Repaint() override;
    // Lays the rows out anew for the metrics, the width and the wrap as they are now.
    void ResetRows();
    double WrapWidth() const;
    // Shows place at the top (kept within the rows a last page leaves), the scroll bar with it.
    void ScrollTo(ViewRows::Place place) override;
    void OnScrollAction(int action);
    // Where the text's lines start in the viewport, right of the gutter, before scrolling.
    qreal TextLeft() const;
    void UpdateGutter();
    void PaintGutter(QPainter& painter, const std::vector<ViewRow>& rows);
    void ShowEnd() override;
    void UpdateScrollBars() override;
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

    Metrics screen_;
    bool settingScroll_ = false;  // the scroll bar is being set from top_
    // The font of text in the first format: the view's, or the RTF's.
    QFont baseFont_;
    WheelZoom wheelZoom_;
    int wheelRows_ = 0;  // wheel turns not yet a whole row, in 120ths of a notch's rows
    bool caretShown_ = false;
    bool dragging_ = false;
    bool draggingWords_ = false;
    TextSpan wordAnchor_;
    QPoint lastDragPoint_;
    QBasicTimer blinkTimer_;
    QBasicTimer dragTimer_;    // scrolls while a drag is outside the text
    QBasicTimer tripleTimer_;  // a press while it runs after a double click selects the line
    MatchCount count_;
    MatchCounter counter_;
    QBasicTimer countTimer_;
    std::size_t paints_ = 0;
    qreal gutter_ = 0;
};

}  // namespace tintwell
