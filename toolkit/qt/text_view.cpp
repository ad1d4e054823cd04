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
#include "toolkit/text/view_zoom.h"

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

// A wheel notch.
constexpr int kWheelStep = 120;

// The marks of a search: a warm background that keeps the text's colour readable on light and
// dark backgrounds alike.
QColor SearchMarkColour(const QColor& background) {
    return background.lightness() > 128 ? QColor(255, 196, 64) : QColor(150, 100, 0);
}

enum class CharKind { Space, LineBreak, Word, Other };
CharKind KindOf(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') return CharKind::LineBreak;
    if (byte == ' ' || byte == '\t') return CharKind::Space;
    if (byte == '_' || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
        (byte >= 'A' && byte <= 'Z') || byte >= 0xC0) {
        return CharKind::Word;
    }
    return CharKind::Other;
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
            drawn.advance[static_cast<std::size_t>(byte)] = fontMetrics.horizontalAdvance(
                QChar(Windows1252Unit(static_cast<unsigned char>(byte))));
        }
        ascent = std::max(ascent, fontMetrics.ascent());
        descent = std::max(descent, fontMetrics.descent());
    }
    // Whole pixels per line, as Qt's own text layout steps from line to line.
    metrics.ascent = ascent;
    metrics.lineHeight = std::max<qreal>(1, std::ceil(ascent + descent));
    // Tab stops keep their place against the text on every device and at every scale.
    const qreal screenDpi = viewport()->logicalDpiX() > 0 ? viewport()->logicalDpiX() : 96;
    metrics.tabStop = kTabStop * scale * device->logicalDpiX() / screenDpi;
    return metrics;
}

qreal TextView::NextX(const Metrics& metrics, std::size_t position, qreal x) const {
    const auto byte = static_cast<unsigned char>(content_.Text()[position]);
    return byte == '\t' ? NextTabStop(metrics, x)
                        : x + metrics.drawn[content_.FormatAt(position)].advance[byte];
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
        std::max(1, static_cast<int>(screen_.drawn.front().advance['x'] * 2)));
}

std::size_t TextView::TopLine() const {
    return static_cast<std::size_t>(verticalScrollBar()->value());
}

int TextView::VisibleLines() const {
    const qreal room = viewport()->height() - 2 * kMargin;
    return std::max(1, static_cast<int>(std::floor(room / screen_.lineHeight)));
}

qreal TextView::Advance(std::size_t position) const {
    const auto byte = static_cast<unsigned char>(content_.Text()[position]);
    return screen_.drawn[content_.FormatAt(position)].advance[byte];
}

qreal TextView::NextTabStop(const Metrics& metrics, qreal x) const {
    return (std::floor(x / metrics.tabStop) + 1) * metrics.tabStop;
}

qreal TextView::XOf(std::size_t position) const {
    const std::size_t line = content_.LineOf(position);
    qreal x = 0;
    const char* text = content_.Text();
    for (std::size_t i = content_.LineStart(line); i < position; ++i) {
        x = text[i] == '\t' ? NextTabStop(screen_, x) : x + Advance(i);
    }
    return x;
}

qreal TextView::LineWidth(std::size_t line) const {
    return content_.Size() == 0 ? 0 : XOf(content_.LineEnd(line));
}

std::size_t TextView::PositionAtX(std::size_t line, qreal x) const {
    const std::size_t end = content_.LineEnd(line);
    const char* text = content_.Text();
    qreal left = 0;
    for (std::size_t i = content_.LineStart(line); i < end; ++i) {
        const qreal right = text[i] == '\t' ? NextTabStop(screen_, left) : left + Advance(i);
        if (x < (left + right) / 2) return i;
        left = right;
    }
    return end;
}

std::size_t TextView::PositionAt(const QPoint& point) const {
    const qreal row = std::floor((point.y() - kMargin) / screen_.lineHeight);
    const qreal line = std::clamp<qreal>(static_cast<qreal>(TopLine()) + row, 0,
                                         static_cast<qreal>(content_.LineCount() - 1));
    const qreal x = point.x() + horizontalScrollBar()->value() - kMargin;
    return PositionAtX(static_cast<std::size_t>(line), x);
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
    const qreal lineHeight = metrics.lineHeight;
    last = std::min(last, content_.LineCount());
    for (std::size_t line = first; line < last; ++line) {
        const qreal y = top + static_cast<qreal>(line - first) * lineHeight;
        if (y >= clip.bottom()) break;
        if (y + lineHeight <= clip.top()) continue;
        const std::size_t start = content_.LineStart(line);
        const std::size_t end = content_.LineEnd(line);
        const qreal baseline = y + metrics.ascent;
        // Up to the first character that reaches into the clip, only the advances count.
        std::size_t i = start;
        qreal x = 0;
        while (i < end) {
            const qreal next = text[i] == '\t'
                                   ? NextTabStop(metrics, x)
                                   : x + metrics.drawn[content_.FormatAt(i)]
                                             .advance[static_cast<unsigned char>(text[i])];
            if (left + next > clip.left()) break;
            x = next;
            ++i;
        }
        while (i < end && left + x < clip.right()) {
            // A piece: characters of one format and one highlight, or a single tab.
            const Highlight* mark = nullptr;
            std::size_t pieceEnd = end;
            for (const Highlight& h : highlights) {
                if (i >= h.start && i < h.end) {
                    mark = &h;
                    pieceEnd = std::min(pieceEnd, h.end);
                } else if (h.start > i) {
                    pieceEnd = std::min(pieceEnd, h.start);
                }
            }
            const std::uint8_t format = content_.FormatAt(i);
            qreal pieceRight = x;
            std::size_t stop = i;
            if (text[i] == '\t') {
                pieceRight = NextTabStop(metrics, x);
                stop = i + 1;
            } else {
                while (stop < pieceEnd && text[stop] != '\t' && content_.FormatAt(stop) == format &&
                       left + pieceRight < clip.right()) {
                    pieceRight +=
                        metrics.drawn[format].advance[static_cast<unsigned char>(text[stop])];
                    ++stop;
                }
            }
            if (mark != nullptr) {
                painter.fillRect(QRectF(left + x, y, pieceRight - x, lineHeight), mark->background);
            }
            if (text[i] != '\t') {
                const DrawnFormat& drawn = metrics.drawn[format];
                painter.setFont(drawn.font);
                painter.setPen(mark != nullptr && mark->foreground.isValid() ? mark->foreground
                               : drawn.autoColour                            ? autoColour
                                                                             : drawn.colour);
                painter.drawText(QPointF(left + x, baseline), ToQString(text + i, stop - i));
            }
            x = pieceRight;
            i = stop;
        }
        // A highlighted line break shows as a blank's width.
        if (end < content_.Size() && left + x < clip.right()) {
            for (const Highlight& h : highlights) {
                if (end >= h.start && end < h.end) {
                    const qreal blank = metrics.drawn[content_.FormatAt(end)].advance[' '];
                    painter.fillRect(QRectF(left + x, y, blank, lineHeight), h.background);
                    break;
                }
            }
        }
    }
}

void TextView::paintEvent(QPaintEvent* event) {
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
        const qreal y = kMargin + static_cast<qreal>(caretLine - top) * screen_.lineHeight;
        // In the colour of the text beside it, which stands out from the background.
        const std::size_t beside = caret_ < content_.Size() ? caret_ : caret_ - 1;
        QColor colour = palette().color(QPalette::Text);
        if (content_.Size() > 0 && !screen_.drawn[content_.FormatAt(beside)].autoColour) {
            colour = screen_.drawn[content_.FormatAt(beside)].colour;
        }
        painter.fillRect(QRectF(left + XOf(caret_), y, 1, screen_.lineHeight), colour);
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
            const qreal y = kMargin + static_cast<qreal>(line - TopLine()) * screen_.lineHeight;
            const qreal x = kMargin - horizontalScrollBar()->value() + XOf(caret_);
            viewport()->update(QRectF(x - 1, y, 3, screen_.lineHeight).toAlignedRect());
        }
    } else if (event->timerId() == countTimer_.timerId()) {
        if (CountSlice(kCountSlice)) {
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

std::size_t TextView::WordStart(std::size_t position) const {
    const char* text = content_.Text();
    if (position >= content_.Size()) return position;
    const CharKind kind = KindOf(text[position]);
    if (kind == CharKind::LineBreak) return position;
    while (position > 0 && KindOf(text[position - 1]) == kind)
        --position;
    return position;
}

std::size_t TextView::WordEnd(std::size_t position) const {
    const char* text = content_.Text();
    if (position >= content_.Size()) return position;
    const CharKind kind = KindOf(text[position]);
    if (kind == CharKind::LineBreak) return position + 1;
    while (position < content_.Size() && KindOf(text[position]) == kind)
        ++position;
    return position;
}

std::size_t TextView::NextWord(std::size_t position) const {
    // To the start of the next word, over the blanks after this one; a line end is a stop.
    const char* text = content_.Text();
    const std::size_t size = content_.Size();
    if (position >= size) return size;
    if (KindOf(text[position]) == CharKind::LineBreak) return position + 1;
    if (KindOf(text[position]) != CharKind::Space) position = WordEnd(position);
    while (position < size && KindOf(text[position]) == CharKind::Space)
        ++position;
    return position;
}

std::size_t TextView::PreviousWord(std::size_t position) const {
    const char* text = content_.Text();
    if (position == 0) return 0;
    if (KindOf(text[position - 1]) == CharKind::LineBreak) return position - 1;
    while (position > 0 && KindOf(text[position - 1]) == CharKind::Space)
        --position;
    if (position == 0 || KindOf(text[position - 1]) == CharKind::LineBreak) return position;
    return WordStart(position - 1);
}

void TextView::keyPressEvent(QKeyEvent* event) {
    const std::size_t line = content_.LineOf(caret_);
    const std::size_t lines = content_.LineCount();
    const auto page = static_cast<std::size_t>(VisibleLines());
    // To the same x on another line; the x aimed at stays over a run of such moves.
    auto toLine = [&](std::size_t target, bool keepAnchor) {
        if (goalX_ < 0) goalX_ = XOf(caret_);
        const qreal goal = goalX_;
        MoveCaret(PositionAtX(target, goal), keepAnchor, true);
        goalX_ = goal;
    };
    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
    };
    const Move moves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock},
        {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
    };
    for (const Move& m : moves) {
        const bool select = event->matches(m.select);
        if (!select && !event->matches(m.move)) continue;
        switch (m.move) {
            case QKeySequence::MoveToNextChar:
                MoveCaret(caret_ + 1, select);
                break;
            case QKeySequence::MoveToPreviousChar:
                MoveCaret(caret_ > 0 ? caret_ - 1 : 0, select);
                break;
            case QKeySequence::MoveToNextWord:
                MoveCaret(NextWord(caret_), select);
                break;
            case QKeySequence::MoveToPreviousWord:
                MoveCaret(PreviousWord(caret_), select);
                break;
            case QKeySequence::MoveToNextLine:
                if (line + 1 < lines) {
                    toLine(line + 1, select);
                } else {
                    MoveCaret(content_.Size(), select);
                }
                break;
            case QKeySequence::MoveToPreviousLine:
                if (line > 0) {
                    toLine(line - 1, select);
                } else {
                    MoveCaret(0, select);
                }
                break;
            case QKeySequence::MoveToNextPage: {
                // The view scrolls by a page and the caret goes along with it.
                QScrollBar* vertical = verticalScrollBar();
                vertical->setValue(vertical->value() + static_cast<int>(page));
                toLine(std::min(lines - 1, line + page), select);
                break;
            }
            case QKeySequence::MoveToPreviousPage: {
                QScrollBar* vertical = verticalScrollBar();
                vertical->setValue(vertical->value() - static_cast<int>(page));
                toLine(line > page ? line - page : 0, select);
                break;
            }
            case QKeySequence::MoveToStartOfLine:
            case QKeySequence::MoveToStartOfBlock:
                MoveCaret(content_.LineStart(line), select);
                break;
            case QKeySequence::MoveToEndOfLine:
            case QKeySequence::MoveToEndOfBlock:
                MoveCaret(content_.LineEnd(line), select);
                break;
            case QKeySequence::MoveToStartOfDocument:
                MoveCaret(0, select);
                break;
            default:
                MoveCaret(content_.Size(), select);
                break;
        }
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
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
        const std::size_t line = content_.LineOf(position);
        const std::size_t end = content_.LineEnd(line);
        anchor_ = content_.LineStart(line);
        MoveCaret(end < content_.Size() ? end + 1 : end, true);
        return;
    }
    MoveCaret(position, (event->modifiers() & Qt::ShiftModifier) != 0);
    dragging_ = true;
    draggingWords_ = false;
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const std::size_t position = PositionAt(event->position().toPoint());
    wordAnchorStart_ = WordStart(position);
    wordAnchorEnd_ = WordEnd(position);
    anchor_ = wordAnchorStart_;
    MoveCaret(wordAnchorEnd_, true);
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
        if (position < wordAnchorStart_) {
            anchor_ = wordAnchorEnd_;
            position = WordStart(position);
        } else {
            anchor_ = wordAnchorStart_;
            position = std::max(wordAnchorEnd_, WordEnd(position > 0 ? position - 1 : 0));
        }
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
    return static_cast<int>(std::lround(ZoomFactor() * 100));
}

void TextView::wheelEvent(QWheelEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) == 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Ctrl with the wheel zooms, a step per notch; smooth wheels add up to notches.
    wheelZoom_ += event->angleDelta().y();
    const int steps = wheelZoom_ / kWheelStep;
    wheelZoom_ -= steps * kWheelStep;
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

void TextView::AddSearchMarks(std::size_t first, std::size_t last,
                              std::vector<Highlight>& highlights) const {
    last = std::min(last, content_.LineCount());
    if (search_.Empty() || first >= last) return;
    const char* text = content_.Text();
    const std::size_t start = content_.LineStart(first);
    const std::size_t end = content_.LineEnd(last - 1);
    const QColor mark = SearchMarkColour(palette().color(QPalette::Base));
    for (std::size_t at = search_.First(text, start, end, end); at != TextSearch::npos;
         at = search_.First(text, at + search_.Size(), end, end)) {
        highlights.push_back({at, at + search_.Size(), mark, QColor()});
    }
}

void TextView::CountMatches() {
    count_ = MatchCount{};
    countedTo_ = 0;
    countBefore_ = SelectionStart();
    countTimer_.stop();
    if (search_.Empty()) return;
    // A text of common size is counted at once; a large one goes on while the loop runs.
    count_.complete = false;
    if (CountSlice(kCountSlice)) {
        if (matchesCounted) matchesCounted();
        return;
    }
    countTimer_.start(0, this);
}

bool TextView::CountSlice(std::size_t bytes) {
    const char* text = content_.Text();
    const std::size_t size = content_.Size();
    const std::size_t limit = countedTo_ + std::min(bytes, size - countedTo_);
    for (std::size_t at = search_.First(text, countedTo_, limit, size); at != TextSearch::npos;
         at = search_.First(text, countedTo_, limit, size)) {
        ++count_.total;
        if (at < countBefore_) ++count_.before;
        countedTo_ = at + search_.Size();
    }
    countedTo_ = std::max(countedTo_, limit);
    count_.complete = countedTo_ >= size;
    return count_.complete;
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
