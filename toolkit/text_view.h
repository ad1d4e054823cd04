// The read-only text view: paints the visible lines straight from its ViewContent, one line per
// scroll step, with a caret, selection by mouse and keyboard, and copy. Nothing is laid out
// beyond what is painted or asked for, so any size of text answers at once.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QFont>

#include <array>
#include <cstddef>
#include <vector>

#include "toolkit/view_content.h"

namespace tintwell {

class TextView : public QAbstractScrollArea {
  public:
    explicit TextView(QWidget* parent);

    // Replaces what is shown; the caret goes to the start, the view to the top.
    void SetContent(ViewContent content);
    const ViewContent& Content() const { return content_; }

    // Positions are byte indices into the content's text, from 0 to Size().
    std::size_t Caret() const { return caret_; }
    std::size_t SelectionStart() const { return std::min(anchor_, caret_); }
    std::size_t SelectionEnd() const { return std::max(anchor_, caret_); }
    bool HasSelection() const { return anchor_ != caret_; }
    // Puts the caret at caret with the selection reaching back to anchor, and shows the caret.
    void Select(std::size_t anchor, std::size_t caret);
    void SelectAll();
    // The selection on the clipboard as plain text; nothing without a selection.
    void CopySelection();

    std::size_t TopLine() const;
    int VisibleLines() const;  // lines that fit whole
    qreal LineHeight() const { return lineHeight_; }

    // A stretch of text drawn on its own background and in its own colour (the selection).
    struct Highlight {
        std::size_t start;
        std::size_t end;
        QColor background;
        QColor foreground;
    };
    // Draws lines first..last-1 with the top of line `first` at `top` and the text's left edge
    // at `left`, painting only what falls in clip. Usable on any painter.
    void PaintLines(QPainter& painter, const QRectF& clip, std::size_t first, std::size_t last,
                    qreal top, qreal left, const std::vector<Highlight>& highlights) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    // How one format is drawn: its font, the advance of every byte, its colour.
    struct DrawnFormat {
        QFont font;
        std::array<qreal, 256> advance{};
        bool autoColour = true;
        QColor colour;
    };

    void UpdateFonts();
    void UpdateScrollBars();
    qreal Advance(std::size_t position) const;
    qreal NextTabStop(qreal x) const;
    // x of a position within its line, from the text's left edge.
    qreal XOf(std::size_t position) const;
    std::size_t PositionAtX(std::size_t line, qreal x) const;
    std::size_t PositionAt(const QPoint& point) const;
    qreal LineWidth(std::size_t line) const;
    void MoveCaret(std::size_t position, bool keepAnchor, bool keepGoal = false);
    void EnsureCaretVisible();
    void RestartBlink();
    std::size_t WordStart(std::size_t position) const;
    std::size_t WordEnd(std::size_t position) const;
    std::size_t NextWord(std::size_t position) const;
    std::size_t PreviousWord(std::size_t position) const;
    void DragTo(const QPoint& point);
    void PutSelectionOnSelectionClipboard();

    ViewContent content_;
    std::vector<DrawnFormat> drawn_;
    QFont baseFont_;  // the font of text in the first format: the view's, or the RTF's
    qreal ascent_ = 0;
    qreal lineHeight_ = 1;
    qreal widest_ = 0;  // the widest line seen so far, for the horizontal scroll range
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    qreal goalX_ = -1;  // where up and down aim, -1 for the caret's own x
    bool caretShown_ = false;
    bool dragging_ = false;
    bool draggingWords_ = false;
    std::size_t wordAnchorStart_ = 0;
    std::size_t wordAnchorEnd_ = 0;
    QPoint lastDragPoint_;
    QBasicTimer blinkTimer_;
    QBasicTimer dragTimer_;    // scrolls while a drag is outside the text
    QBasicTimer tripleTimer_;  // a press while it runs after a double click selects the line
};

}  // namespace tintwell
