// The read-only text view: fonts per format, painting the visible lines, caret and selection,
// keyboard and mouse, the context menu, copy, zoom and the marks of a search.
#include "toolkit/qt/text_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

#include "toolkit/qt/qt_toolkit.h"

namespace tintwell {
namespace {

// Where Qt's own text widgets put text: a 4-pixel margin round it, tab stops every 80 pixels
// from its left edge.
constexpr qreal kMargin = 4;
constexpr qreal kTabStop = 80;

// Fonts are drawn between these sizes whatever the zoom.
constexpr qreal kMinPoints = 1;
constexpr qreal kMaxPoints = 1600;

// Matches are counted this many bytes of text at a time while the event loop runs.
constexpr std::size_t kCountSlice = std::size_t{4} << 20;

// The marks of a search: a warm background that keeps the text's colour readable on light and
// dark backgrounds alike.
QColor SearchMarkColour(const QColor& background) {
    return background.lightness() > 128 ? QColor(255, 196, 64) : QColor(150, 100, 0);
}

}  // namespace

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent), zoomStep_(kNormalZoom) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    baseFont_ = font();
    UpdateFonts();
}

void TextView::SetContent(ViewContent content) {
    content_ = std::move(content);
    caret_ = anchor_ = 0;
    goalX_ = -1;
    dragging_ = false;
    // The document's font: its first text's, as the RTF names it; the view's own font fills in.
    baseFont_ = font();
    if (content_.Size() > 0) {
        const RtfCharFormat& first = content_.Format(content_.FormatAt(0));
        if (auto it = content_.FontNames().find(first.font); it != content_.FontNames().end()) {
            baseFont_.setFamilies({ToQString(it->second)});
        }
        baseFont_.setPointSizeF(first.halfPoints / 2.0);
    }
    UpdateFonts();
    widest_ = LineWidth(content_.LongestLine());
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    CountMatches();
    viewport()->update();
}

qreal TextView::ZoomFactor() const {
    return kZoomFactors[zoomStep_];
}

void TextView::UpdateFonts() {
    screen_ = MetricsFor(viewport(), ZoomFactor());
}

TextView::Metrics TextView::MetricsFor(const QPaintDevice* device, qreal scale) const {
    Metrics metrics;
    const std::size_t count = std::max<std::size_t>(1, content_.FormatCount());
    metrics.drawn.assign(count, DrawnFormat{});
    metrics.layout.advances.assign(count, {});
    const RtfCharFormat base =
        content_.Size() > 0 ? content_.Format(content_.FormatAt(0)) : RtfCharFormat{};
    const qreal basePoints =
        baseFont_.pointSizeF() > 0 ? baseFont_.pointSizeF() : QFontInfo(baseFont_).pointSizeF();
    qreal ascent = 0;
    qreal descent = 0;
    for (std::size_t f = 0; f < count; ++f) {
        const RtfCharFormat format =
            f < content_.FormatCount() ? content_.Format(static_cast<std::uint8_t>(f)) : base;
        DrawnFormat& drawn = metrics.drawn[f];
        drawn.font = baseFont_;
        if (format.font != base.font) {
            if (auto it = content_.FontNames().find(format.font);
                it != content_.FontNames().end()) {
                drawn.font.setFamilies({ToQString(it->second)});
            }
        }
        const qreal points =
            format.halfPoints != base.halfPoints ? format.halfPoints / 2.0 : basePoints;
        drawn.font.setPointSizeF(std::clamp(points * scale, kMinPoints, kMaxPoints));
        drawn.font.setWeight(format.bold ? QFont::Bold : QFont::Normal);
        // Glyphs stand where the advances put them, so painting, the caret and hit tests agree.
        drawn.font.setKerning(false);
        drawn.autoColour = format.autoColour;
        drawn.colour = ToQColor(format.colour);
        const QFontMetricsF fontMetrics(drawn.font, const_cast<QPaintDevice*>(device));
        for (int byte = 0; byte < 256; ++byte) {
            metrics.layout.advances[f][static_cast<std::size_t>(byte)] =
                fontMetrics.horizontalAdvance(
                    QChar(Windows1252Unit(static_cast<unsigned char>(byte))));
        }
        ascent = std::max(ascent, fontMetrics.ascent());
        descent = std::max(descent, fontMetrics.descent());
    }
    // Whole pixels per line, as Qt's own text layout steps from line to line.
    metrics.layout.ascent = ascent;
    metrics.layout.lineHeight = std::max<qreal>(1, std::ceil(ascent + descent));
    // Tab stops keep their place against the text on every device and at every scale.
    const qreal screenDpi = viewport()->logicalDpiX() > 0 ? viewport()->logicalDpiX() : 96;
    metrics.layout.tabStop = kTabStop * scale * device->logicalDpiX() / screenDpi;
    return metrics;
}

void TextView::UpdateScrollBars() {
    const int visible = VisibleLines();
    const auto lines = static_cast<qint64>(content_.LineCount());
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(std::clamp<qint64>(lines - visible, 0, INT_MAX)));
    vertical->setPageStep(visible);
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    horizontal->setRange(0,
                         std::max(0, static_cast<int>(std::ceil(widest_ + 2 * kMargin)) - width));
    horizontal->setPageStep(width);
    horizontal->setSingleStep(
        std::max(1, static_cast<int>(screen_.layout.advances.front()['x'] * 2)));
}

std::size_t TextView::TopLine() const {
    return static_cast<std::size_t>(verticalScrollBar()->value());
}

int TextView::VisibleLines() const {
    const qreal room = viewport()->height() - 2 * kMargin;
    return std::max(1, static_cast<int>(std::floor(room / screen_.layout.lineHeight)));
}

qreal TextView::XOf(std::size_t position) const {
    return tintwell::XOf(content_, screen_.layout, position);
}

qreal TextView::LineWidth(std::size_t line) const {
    return tintwell::LineWidth(content_, screen_.layout, line);
}

std::size_t TextView::PositionAt(const QPoint& point) const {
    const qreal row = std::floor((point.y() - kMargin) / screen_.layout.lineHeight);
    const qreal line = std::clamp<qreal>(static_cast<qreal>(TopLine()) + row, 0,
                                         static_cast<qreal>(content_.LineCount() - 1));
    const qreal x = point.x() + horizontalScrollBar()->value() - kMargin;
    return PositionAtX(content_, screen_.layout, static_cast<std::size_t>(line), x);
}

void TextView::PaintLines(QPainter& painter, const QRectF& clip, std::size_t first,
                          std::size_t last, qreal top, qreal left,
                          const std::vector<Highlight>& highlights) const {
    PaintLines(painter, clip, first, last, top, left, highlights, screen_,
               palette().color(QPalette::Text));
}

void TextView::PaintLines(QPainter& painter, const QRectF& clip, std::size_t first,
                          std::size_t last, qreal top, qreal left,
                          const std::vector<Highlight>& highlights, const Metrics& metrics,
                          const QColor& autoColour) const {
    const char* text = content_.Text();
    const ViewMetrics& layout = metrics.layout;
    const qreal lineHeight = layout.lineHeight;
    last = std::min(last, content_.LineCount());
    for (std::size_t line = first; line < last; ++line) {
        const qreal y = top + static_cast<qreal>(line - first) * lineHeight;
        if (y >= clip.bottom()) break;
        if (y + lineHeight <= clip.top()) continue;
        const std::size_t end = content_.LineEnd(line);
        const qreal baseline = y + layout.ascent;
        const qreal x = ForEachPiece(
            content_, layout, content_.LineStart(line), end, 0, clip.left() - left,
            clip.right() - left, highlights, [&](const TextPiece& piece) {
                const Highlight* mark = piece.mark >= 0 ? &highlights[piece.mark] : nullptr;
                if (mark != nullptr) {
                    painter.fillRect(
                        QRectF(left + piece.left, y, piece.right - piece.left, lineHeight),
                        mark->background);
                }
                if (!piece.tab) {
                    const DrawnFormat& drawn = metrics.drawn[content_.FormatAt(piece.start)];
                    painter.setFont(drawn.font);
                    painter.setPen(mark != nullptr && mark->foreground.isValid() ? mark->foreground
                                   : drawn.autoColour                            ? autoColour
                                                                                 : drawn.colour);
                    painter.drawText(QPointF(left + piece.left, baseline),
                                     ToQString(text + piece.start, piece.end - piece.start));
                }
            });
        // A highlighted line break shows as a blank's width.
        const int mark = MarkOfLineBreak(content_, highlights, end);
        if (mark >= 0 && left + x < clip.right()) {
            const qreal blank = layout.advances[content_.FormatAt(end)][' '];
            painter.fillRect(QRectF(left + x, y, blank, lineHeight), highlights[mark].background);
        }
    }
}

QRect TextView::CellOf(std::size_t position) const {
    position = std::min(position, content_.Size());
    const std::size_t line = content_.LineOf(position);
    const qreal x = kMargin - horizontalScrollBar()->value() + XOf(position);
    const qreal next =
        position < content_.Size() && content_.Text()[position] != '\n'
            ? NextX(content_, screen_.layout, position, XOf(position)) - XOf(position)
            : 0;
    const qreal y =
        kMargin + (static_cast<qreal>(line) - static_cast<qreal>(TopLine())) * LineHeight();
    return QRectF(x, y, next, LineHeight()).toRect();
}

QColor TextView::MarkColour() const {
    return SearchMarkColour(palette().color(QPalette::Base));
}

void TextView::paintEvent(QPaintEvent* event) {
    if (content_.Size() > 0) ++paints_;
    QPainter painter(viewport());
    const QRectF clip = event->rect();
    const std::size_t top = TopLine();
    const std::size_t last = top + static_cast<std::size_t>(VisibleLines()) + 2;
    const qreal left = kMargin - horizontalScrollBar()->value();
    std::vector<Highlight> highlights;
    AddSearchMarks(top, last, highlights);
    if (HasSelection()) {
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        highlights.push_back({SelectionStart(), SelectionEnd(),
                              palette().color(group, QPalette::Highlight),
                              palette().color(group, QPalette::HighlightedText)});
    }
    PaintLines(painter, clip, top, last, kMargin, left, highlights);

    const std::size_t caretLine = content_.LineOf(caret_);
    if (caretShown_ && caretLine >= top && caretLine < last) {
        const qreal y = kMargin + static_cast<qreal>(caretLine - top) * LineHeight();
        // In the colour of the text beside it, which stands out from the background.
        const std::size_t beside = caret_ < content_.Size() ? caret_ : caret_ - 1;
        QColor colour = palette().color(QPalette::Text);
        if (content_.Size() > 0 && !screen_.drawn[content_.FormatAt(beside)].autoColour) {
            colour = screen_.drawn[content_.FormatAt(beside)].colour;
        }
        painter.fillRect(QRectF(left + XOf(caret_), y, 1, LineHeight()), colour);
    }

    // Lines wider than any seen before widen the horizontal range.
    qreal widest = widest_;
    for (std::size_t line = top; line < std::min(last, content_.LineCount()); ++line) {
        // The longest line was measured with the content; it may be very long.
        if (line != content_.LongestLine()) widest = std::max(widest, LineWidth(line));
    }
    if (widest > widest_) {
        widest_ = widest;
        UpdateScrollBars();
    }
}

void TextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TextView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    viewport()->update();
}

void TextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A font set on the view is the font of the text in the first format from now on.
        baseFont_ = font();
        UpdateFonts();
        widest_ = LineWidth(content_.LongestLine());
        UpdateScrollBars();
        viewport()->update();
    }
}

void TextView::Select(std::size_t anchor, std::size_t caret) {
    anchor_ = std::min(anchor, content_.Size());
    MoveCaret(caret, true);
}

void TextView::SelectAll() {
    anchor_ = 0;
    caret_ = content_.Size();
    goalX_ = -1;
    viewport()->update();
}

void TextView::MoveCaret(std::size_t position, bool keepAnchor, bool keepGoal) {
    caret_ = std::min(position, content_.Size());
    if (!keepAnchor) anchor_ = caret_;
    if (!keepGoal) goalX_ = -1;
    EnsureCaretVisible();
    RestartBlink();
    viewport()->update();
}

void TextView::EnsureCaretVisible() {
    const std::size_t line = content_.LineOf(caret_);
    QScrollBar* vertical = verticalScrollBar();
    const auto top = static_cast<std::size_t>(vertical->value());
    const auto visible = static_cast<std::size_t>(VisibleLines());
    if (line < top) {
        vertical->setValue(static_cast<int>(line));
    } else if (line >= top + visible) {
        vertical->setValue(static_cast<int>(line - visible + 1));
    }
    QScrollBar* horizontal = horizontalScrollBar();
    const qreal x = XOf(caret_) + kMargin;
    const qreal width = viewport()->width();
    if (x < horizontal->value() + kMargin) {
        horizontal->setValue(static_cast<int>(std::max<qreal>(0, x - width / 4)));
    } else if (x > horizontal->value() + width - kMargin) {
        if (x > widest_ + kMargin) {
            widest_ = x;
            UpdateScrollBars();
        }
        horizontal->setValue(static_cast<int>(x - width * 3 / 4));
    }
}

void TextView::RestartBlink() {
    caretShown_ = hasFocus();
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0) {
        blinkTimer_.start(flash / 2, this);
    } else {
        blinkTimer_.stop();
    }
}

void TextView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blinkTimer_.timerId()) {
        caretShown_ = !caretShown_;
        const std::size_t line = content_.LineOf(caret_);
        if (line >= TopLine()) {
            const qreal y = kMargin + static_cast<qreal>(line - TopLine()) * LineHeight();
            const qreal x = kMargin - horizontalScrollBar()->value() + XOf(caret_);
            viewport()->update(QRectF(x - 1, y, 3, LineHeight()).toAlignedRect());
        }
    } else if (event->timerId() == countTimer_.timerId()) {
        CountSlice(kCountSlice);
        if (count_.complete) {
            countTimer_.stop();
            if (matchesCounted) matchesCounted();
        }
    } else if (event->timerId() == dragTimer_.timerId()) {
        DragTo(lastDragPoint_);
    } else if (event->timerId() == tripleTimer_.timerId()) {
        tripleTimer_.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void TextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    RestartBlink();
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blinkTimer_.stop();
    caretShown_ = false;
    viewport()->update();
}

bool TextView::CaretMoveOf(const QKeyEvent* event, CaretMove& move, bool& select) {
    struct Key {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        CaretMove caretMove;
    };
    static constexpr Key kKeys[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, CaretMove::NextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar,
         CaretMove::PreviousChar},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, CaretMove::NextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord,
         CaretMove::PreviousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, CaretMove::NextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine,
         CaretMove::PreviousLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, CaretMove::NextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage,
         CaretMove::PreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, CaretMove::LineStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, CaretMove::LineEnd},
        {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, CaretMove::LineStart},
        {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, CaretMove::LineEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
         CaretMove::DocumentStart},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument,
         CaretMove::DocumentEnd},
    };
    for (const Key& key : kKeys) {
        select = event->matches(key.select);
        if (select || event->matches(key.move)) {
            move = key.caretMove;
            return true;
        }
    }
    return false;
}

void TextView::MoveCaretBy(CaretMove move, bool select) {
    const CaretStep step = WhereKeyMovesCaret(content_, screen_.layout, move, caret_, goalX_,
                                              static_cast<std::size_t>(VisibleLines()));
    if (step.scrollLines != 0) {
        QScrollBar* vertical = verticalScrollBar();
        vertical->setValue(vertical->value() + static_cast<int>(step.scrollLines));
    }
    MoveCaret(step.position, select, step.goalX >= 0);
    goalX_ = step.goalX;
}

void TextView::keyPressEvent(QKeyEvent* event) {
    CaretMove move{};
    bool select = false;
    if (CaretMoveOf(event, move, select)) {
        MoveCaretBy(move, select);
    } else if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        CopySelection();
    } else if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
               escapePressed) {
        escapePressed();
    } else {
        event->ignore();
    }
}

void TextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const std::size_t position = PositionAt(event->position().toPoint());
    if (tripleTimer_.isActive()) {
        // The third click: the whole line with its line break.
        tripleTimer_.stop();
        const TextSpan line = LineAt(content_, position);
        anchor_ = line.start;
        MoveCaret(line.end, true);
        return;
    }
    MoveCaret(position, (event->modifiers() & Qt::ShiftModifier) != 0);
    dragging_ = true;
    draggingWords_ = false;
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const std::size_t position = PositionAt(event->position().toPoint());
    wordAnchor_ = WordAt(content_, position);
    anchor_ = wordAnchor_.start;
    MoveCaret(wordAnchor_.end, true);
    dragging_ = true;
    draggingWords_ = true;
    tripleTimer_.start(QApplication::doubleClickInterval(), this);
}

void TextView::DragTo(const QPoint& point) {
    const QRect inside = viewport()->rect();
    // Outside the text the view scrolls towards the mouse, a line or a step at a time.
    QScrollBar* vertical = verticalScrollBar();
    if (point.y() < inside.top()) vertical->setValue(vertical->value() - 1);
    if (point.y() > inside.bottom()) vertical->setValue(vertical->value() + 1);
    QScrollBar* horizontal = horizontalScrollBar();
    if (point.x() < inside.left())
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
    if (point.x() > inside.right())
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
    const QPoint clamped(std::clamp(point.x(), inside.left(), inside.right()),
                         std::clamp(point.y(), inside.top(), inside.bottom()));
    std::size_t position = PositionAt(clamped);
    if (draggingWords_) {
        // Word by word from the word first clicked.
        const DragSelection words = DragByWords(content_, wordAnchor_, position);
        anchor_ = words.anchor;
        position = words.caret;
    }
    MoveCaret(position, true);
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || (event->buttons() & Qt::LeftButton) == 0) return;
    lastDragPoint_ = event->position().toPoint();
    DragTo(lastDragPoint_);
    if (viewport()->rect().contains(lastDragPoint_)) {
        dragTimer_.stop();
    } else if (!dragTimer_.isActive()) {
        dragTimer_.start(50, this);
    }
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragTimer_.stop();
    if (dragging_) PutSelectionOnSelectionClipboard();
    dragging_ = false;
}

void TextView::PutSelectionOnSelectionClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!HasSelection() || !clipboard->supportsSelection()) return;
    const std::string text = content_.TextRange(SelectionStart(), SelectionEnd());
    clipboard->setText(ToQString(text), QClipboard::Selection);
}

void TextView::CopySelection() {
    if (!HasSelection()) return;
    const std::string text = content_.TextRange(SelectionStart(), SelectionEnd());
    std::string html;
    std::string rtf;
    if (copyFormats) copyFormats(SelectionStart(), SelectionEnd(), html, rtf);
    auto* mime = new QMimeData;
    mime->setText(ToQString(text));
    if (!html.empty()) mime->setHtml(ToQString(html));
    if (!rtf.empty()) {
        const QByteArray bytes(rtf.data(), static_cast<qsizetype>(rtf.size()));
        // Word processors look for RTF under the platform's own name for it.
        if (QGuiApplication::platformName() == QLatin1String("windows")) {
            mime->setData(
                QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\""), bytes);
        } else {
            mime->setData(QStringLiteral("text/rtf"), bytes);
            mime->setData(QStringLiteral("text/richtext"), bytes);
        }
    }
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TextView::GoToLine(std::size_t line) {
    line = std::min(line, content_.LineCount() - 1);
    RevealCentred(content_.LineStart(line));
    MoveCaret(content_.LineStart(line), false);
}

void TextView::RevealCentred(std::size_t position) {
    const std::size_t line = content_.LineOf(std::min(position, content_.Size()));
    const auto visible = static_cast<std::size_t>(VisibleLines());
    if (line < TopLine() || line >= TopLine() + visible) {
        const std::size_t top = line > visible / 2 ? line - visible / 2 : 0;
        verticalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(top, INT_MAX)));
    }
}

ViewPlace TextView::CurrentPlace() const {
    return {TopLine(), horizontalScrollBar()->value(), anchor_, caret_};
}

void TextView::RestorePlace(const ViewPlace& place) {
    anchor_ = std::min(place.anchor, content_.Size());
    caret_ = std::min(place.caret, content_.Size());
    goalX_ = -1;
    verticalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(place.topLine, INT_MAX)));
    horizontalScrollBar()->setValue(place.left);
    CountMatches();
    viewport()->update();
}

void TextView::ZoomBy(int steps) {
    const std::size_t step = ZoomStepAfter(zoomStep_, steps);
    if (step == zoomStep_) return;
    // The line at the top stays at the top.
    const std::size_t top = TopLine();
    zoomStep_ = step;
    UpdateFonts();
    widest_ = LineWidth(content_.LongestLine());
    UpdateScrollBars();
    verticalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(top, INT_MAX)));
    viewport()->update();
}

void TextView::ResetZoom() {
    ZoomBy(static_cast<int>(kNormalZoom) - static_cast<int>(zoomStep_));
}

int TextView::ZoomPercent() const {
    return ZoomPercentOf(zoomStep_);
}

void TextView::wheelEvent(QWheelEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) == 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Ctrl with the wheel zooms, a step per notch; smooth wheels add up to notches.
    const int steps = wheelZoom_.Steps(event->angleDelta().y());
    if (steps != 0) ZoomBy(steps);
    event->accept();
}

void TextView::SetSearch(const std::string& pattern, bool matchCase) {
    if (pattern == search_.Pattern() && search_.MatchesCase() == matchCase && !pattern.empty()) {
        return;
    }
    search_ = TextSearch(pattern, matchCase ? nullptr : &Windows1252CaseFolding());
    CountMatches();
    viewport()->update();
}

std::size_t TextView::FindFrom(std::size_t from, bool forward) const {
    return search_.FindWrapping(content_.Text(), content_.Size(), from, forward);
}

bool TextView::SelectionIsMatch() const {
    return IsMatch(search_, content_.Text(), content_.Size(), SelectionStart(), SelectionEnd());
}

void TextView::AddSearchMarks(std::size_t first, std::size_t last,
                              std::vector<Highlight>& highlights) const {
    last = std::min(last, content_.LineCount());
    if (search_.Empty() || first >= last) return;
    const QColor mark = SearchMarkColour(palette().color(QPalette::Base));
    for (std::size_t at : MatchesBetween(search_, content_.Text(), content_.LineStart(first),
                                         content_.LineEnd(last - 1))) {
        highlights.push_back({at, at + search_.Size(), mark, QColor()});
    }
}

void TextView::CountMatches() {
    counter_.Start(search_, content_.Size(), SelectionStart());
    count_ = MatchCount{};
    countTimer_.stop();
    if (search_.Empty()) return;
    // A text of common size is counted at once; a large one goes on while the loop runs.
    CountSlice(kCountSlice);
    if (count_.complete) {
        if (matchesCounted) matchesCounted();
        return;
    }
    countTimer_.start(0, this);
}

void TextView::CountSlice(std::size_t bytes) {
    counter_.Slice(content_.Text(), bytes);
    count_ = {counter_.Total(), counter_.Before(), counter_.Complete()};
}

void TextView::FinishCounting() {
    if (count_.complete) return;
    countTimer_.stop();
    CountSlice(content_.Size());
    if (matchesCounted) matchesCounted();
}

void TextView::contextMenuEvent(QContextMenuEvent* event) {
    // Qt's own texts for the two commands, so that Qt's translations apply to them.
    QMenu menu(this);
    QAction* copy =
        menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy") + u'\t' +
                       QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    copy->setEnabled(HasSelection());
    QObject::connect(copy, &QAction::triggered, this, [this] { CopySelection(); });
    menu.addSeparator();
    QAction* all =
        menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All") + u'\t' +
                       QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));
    all->setEnabled(content_.Size() > 0);
    QObject::connect(all, &QAction::triggered, this, [this] { SelectAll(); });
    menu.exec(event->globalPos());
}

}  // namespace tintwell
