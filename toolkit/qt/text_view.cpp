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
#include <utility>

#include "toolkit/qt/qt_toolkit.h"
#include "toolkit/text/view_gutter.h"
#include "toolkit/toolkit_overloads.h"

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
    // A white base has lightness 255 and gets the bright amber; a base of lightness 128 or less
    // gets the darker one.
    return background.lightness() > 128 ? QColor(255, 196, 64) : QColor(150, 100, 0);
}

}  // namespace

// Needs content_ to point at a content already, because UpdateFonts measures it. baseFont_ is set
// just before for the same reason.
TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The vertical bar counts rows, not pixels, so one step is 1.
    verticalScrollBar()->setSingleStep(1);
    // actionTriggered comes before the bar takes on its new value, which lets OnScrollAction put
    // its own row step in place of Qt's.
    QObject::connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
                     [this](int action) { OnScrollAction(action); });
    baseFont_ = font();
    UpdateFonts();
}

// Moves the content into shared ownership, since clipboard data made by the copy functions holds
// on to it as well.
void TextView::SetContent(ViewContent content) {
    SetContent(std::make_shared<ViewContent>(std::move(content)));
}

// The order matters: the content first, then the base font read from it, then the metrics and
// rows, then the widest line measured with those metrics, and last the scroll position and
// display.
void TextView::SetContent(std::shared_ptr<ViewContent> content) {
    TakeContent(std::move(content));
    dragging_ = false;
    // The document's font: its first text's, as the RTF names it; the view's own font fills in.
    baseFont_ = font();
    // An empty content has no format at position 0, so the view's own font stays.
    if (content_->Size() > 0) {
        const RtfCharFormat& first = content_->Format(content_->FormatAt(0));
        if (auto it = content_->FontNames().find(first.font); it != content_->FontNames().end()) {
            baseFont_.setFamilies({ToQString(it->second)});
        }
        // RTF gives sizes in half points: 24 means 12 points.
        baseFont_.setPointSizeF(first.halfPoints / 2.0);
    }
    UpdateFonts();
    // Only the longest line is measured here. Another line that turns out wider, in a wider font
    // for example, extends the range when paintEvent meets it.
    widest_ = LineWidth(content_->LongestLine());
    top_ = {};
    horizontalScrollBar()->setValue(0);
    ShowNewContent();
}

void TextView::Repaint() {
    viewport()->update();
}

qreal TextView::ZoomFactor() const {
    return kZoomFactors[zoomStep_];
}

// Each step uses the one before: the gutter's width comes from the new advances, and the wrap
// width of the rows from the gutter.
void TextView::UpdateFonts() {
    screen_ = MetricsFor(viewport(), ZoomFactor());
    UpdateGutter();
    ResetRows();
}

// A viewport 300 wide with a gutter of 30 leaves 300 - 34 - 4 = 262. The result never falls below
// 1, because ResetRows passes 0 to mean no wrapping.
double TextView::WrapWidth() const {
    return std::max<qreal>(1, viewport()->width() - TextLeft() - kMargin);
}

void TextView::ResetRows() {
    rows_.Reset(*content_, screen_.layout, wrap_ ? WrapWidth() : 0);
}

void TextView::SetWordWrap(bool wrap) {
    if (wrap == wrap_) return;
    // Only the line is kept. The row within the line belongs to the old layout and means nothing
    // in the new one.
    const std::size_t top = top_.line;
    wrap_ = wrap;
    ResetRows();
    horizontalScrollBar()->setValue(0);
    // Set before UpdateScrollBars, which ends by scrolling to top_ and would otherwise look up the
    // old place in the new rows.
    top_ = {top, 0};
    UpdateScrollBars();
    ScrollTo(top_);
    viewport()->update();
}

qreal TextView::TextLeft() const {
    return kMargin + gutter_;
}

// The width depends on the number of lines and the metrics in use, so it is worked out again after
// either changes.
void TextView::UpdateGutter() {
    const qreal before = gutter_;
    gutter_ =
        lineNumbers_ ? std::ceil(tintwell::GutterWidth(screen_.layout, content_->LineCount())) : 0;
    // Only wrapped rows depend on the width left for text, so without wrapping the rows stay as
    // they are.
    if (gutter_ != before && wrap_) ResetRows();
}

void TextView::SetLineNumbers(bool shown) {
    if (shown == lineNumbers_) return;
    lineNumbers_ = shown;
    // Goes before the scroll bars: their ranges depend on TextLeft and, when wrapping, on the rows
    // laid out anew.
    UpdateGutter();
    UpdateScrollBars();
    viewport()->update();
}

// Expects the rows paintEvent has just drawn, from the top down, because a row's index alone gives
// its y.
void TextView::PaintGutter(QPainter& painter, const std::vector<ViewRow>& rows) {
    const std::uint32_t background = FromQColor(palette().color(QPalette::Base));
    painter.fillRect(QRectF(0, 0, gutter_, viewport()->height()),
                     ToQColor(GutterBackground(background)));
    painter.setPen(ToQColor(GutterInk(background)));
    // The numbers use the first format's font without its boldness, so they look alike whatever
    // the text starts with.
    QFont font = screen_.drawn.front().font;
    font.setWeight(QFont::Normal);
    painter.setFont(font);
    const qreal blank = screen_.layout.advances.front()[' '];
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The number on a line's first row.
        if (rows[i].start != content_->LineStart(rows[i].line)) continue;
        const qreal y = kMargin + static_cast<qreal>(i) * LineHeight();
        const QString number = QString::fromStdString(LineNumberText(rows[i].line));
        // Numbers are right-aligned and end a blank's width before the text. With a gutter of 40,
        // a blank of 4 and digits of 8, "12" starts at 40 - 4 - 16 = 20.
        const qreal width =
            static_cast<qreal>(number.size()) * screen_.layout.advances.front()['0'];
        painter.drawText(QPointF(gutter_ - blank - width, y + screen_.layout.ascent), number);
    }
}

void TextView::ShowEnd() {
    ScrollTo(rows_.LastPageTop(static_cast<std::size_t>(VisibleLines())));
}

// Vertical scrolling comes together here: the place is limited to the last full page, top_ takes
// it, and the bar is made to match. top_ is what counts; the bar only mirrors it.
void TextView::ScrollTo(ViewRows::Place place) {
    const ViewRows::Place last = rows_.LastPageTop(static_cast<std::size_t>(VisibleLines()));
    if (last < place) place = last;
    place = rows_.Step(place, 0);
    const bool moved = !(place == top_);
    top_ = place;
    QScrollBar* vertical = verticalScrollBar();
    // The last page gets the bar's maximum outright, because a reckoned position need not come out
    // at exactly that value and the thumb would then stop short of the end.
    const long long value =
        place == last ? vertical->maximum() : static_cast<long long>(rows_.ReckonedPosition(place));
    // While this is set, scrollContentsBy takes the change as the view's own. Without it the value
    // would be turned back into a place and could move the text away from the one just chosen.
    settingScroll_ = true;
    vertical->setValue(static_cast<int>(std::clamp<long long>(value, 0, vertical->maximum())));
    settingScroll_ = false;
    if (moved) viewport()->update();
}

// The way back from a bar value to a place, used when the user moves the thumb.
void TextView::ScrollToValue(long long value) {
    QScrollBar* vertical = verticalScrollBar();
    value = std::clamp<long long>(value, 0, vertical->maximum());
    // The maximum stands for the end of the text, whatever row it would reckon to. A bar with
    // maximum 0 is left out, since its only value is also the start.
    if (value >= vertical->maximum() && vertical->maximum() > 0) {
        ShowEnd();
        return;
    }
    ScrollTo(rows_.PlaceAtReckoned(static_cast<std::size_t>(value)));
}

void TextView::OnScrollAction(int action) {
    // The bar's steps go by rows as the view lays them out; its value is the row reckoned.
    QScrollBar* vertical = verticalScrollBar();
    const auto page = static_cast<long long>(VisibleLines());
    long long rows = 0;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            rows = 1;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            rows = -1;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            rows = page;
            break;
        case QAbstractSlider::SliderPageStepSub:
            rows = -page;
            break;
        // Other actions, such as dragging the thumb, keep Qt's handling, and their new value
        // arrives through scrollContentsBy.
        default:
            return;
    }
    ScrollRows(rows);
    // Qt has already moved the slider position but not yet applied it. Setting it back to the
    // value drops Qt's own step, which would otherwise come on top of the rows just scrolled.
    vertical->setSliderPosition(vertical->value());
}

// Builds the fonts and the layout measures for one device and scale. It reads the content and the
// base font but changes nothing in the view, so it can serve devices other than the viewport.
TextView::Metrics TextView::MetricsFor(const QPaintDevice* device, qreal scale) const {
    Metrics metrics;
    // An empty content has no formats, yet the gutter and scroll bars read the first entry, so
    // there is at least one.
    const std::size_t count = std::max<std::size_t>(1, content_->FormatCount());
    metrics.drawn.assign(count, DrawnFormat{});
    metrics.layout.advances.assign(count, {});
    const RtfCharFormat base =
        content_->Size() > 0 ? content_->Format(content_->FormatAt(0)) : RtfCharFormat{};
    // A font set in pixels has a point size of -1; QFontInfo then gives the points it comes to.
    const qreal basePoints =
        baseFont_.pointSizeF() > 0 ? baseFont_.pointSizeF() : QFontInfo(baseFont_).pointSizeF();
    qreal ascent = 0;
    qreal descent = 0;
    for (std::size_t f = 0; f < count; ++f) {
        const RtfCharFormat format =
            f < content_->FormatCount() ? content_->Format(static_cast<std::uint8_t>(f)) : base;
        DrawnFormat& drawn = metrics.drawn[f];
        drawn.font = baseFont_;
        // Only formats that name another font than the first text's take their own family. The
        // others keep baseFont_, which is how a font set on the view reaches the text.
        if (format.font != base.font) {
            if (auto it = content_->FontNames().find(format.font);
                it != content_->FontNames().end()) {
                drawn.font.setFamilies({ToQString(it->second)});
            }
        }
        // If the first text has 24 half points, a format with 36 gets 18 points, or 27 at a scale
        // of 1.5. A format with 24 follows the base font's size, even if that was changed since.
        const qreal points =
            format.halfPoints != base.halfPoints ? format.halfPoints / 2.0 : basePoints;
        drawn.font.setPointSizeF(std::clamp(points * scale, kMinPoints, kMaxPoints));
        // The weight is set either way, so a bold base font does not make plain formats bold.
        drawn.font.setWeight(format.bold ? QFont::Bold : QFont::Normal);
        // Glyphs stand where the advances put them, so painting, the caret and hit tests agree.
        drawn.font.setKerning(false);
        drawn.autoColour = format.autoColour;
        drawn.colour = ToQColor(format.colour);
        // Measured for the target device, since the same point size covers a different number of
        // pixels at another resolution.
        const QFontMetricsF fontMetrics(drawn.font, const_cast<QPaintDevice*>(device));
        // One width for each byte value, looked up through Windows-1252: byte 0x80 is measured as
        // the euro sign, U+20AC.
        for (int byte = 0; byte < 256; ++byte) {
            metrics.layout.advances[f][static_cast<std::size_t>(byte)] =
                fontMetrics.horizontalAdvance(
                    QChar(Windows1252Unit(static_cast<unsigned char>(byte))));
        }
        // The greatest ascent and descent over the formats serve every row. Rows therefore share
        // one height, and multiplying a row's index by it gives its y.
        ascent = std::max(ascent, fontMetrics.ascent());
        descent = std::max(descent, fontMetrics.descent());
    }
    // Characters beyond the byte table as the font (or the font Qt falls back on) draws them.
    std::vector<QFont> fonts;
    for (const DrawnFormat& drawn : metrics.drawn)
        fonts.push_back(drawn.font);
    // The function owns copies of the fonts but only points at the device, so the device must live
    // as long as these metrics are used for characters beyond the table.
    metrics.layout.characters = std::make_shared<CharacterAdvances>(
        [fonts = std::move(fonts), device](std::uint8_t format, char32_t character) {
            const QFontMetricsF measured(fonts[std::min<std::size_t>(format, fonts.size() - 1)],
                                         const_cast<QPaintDevice*>(device));
            return measured.horizontalAdvance(QString::fromUcs4(&character, 1));
        });
    // Whole pixels per line, as Qt's own text layout steps from line to line.
    metrics.layout.ascent = ascent;
    // An ascent of 12.4 and a descent of 3.3 give 15.7, hence 16 pixels. The minimum of 1 keeps
    // VisibleLines from dividing by zero.
    metrics.layout.lineHeight = std::max<qreal>(1, std::ceil(ascent + descent));
    // Tab stops keep their place against the text on every device and at every scale.
    const qreal screenDpi = viewport()->logicalDpiX() > 0 ? viewport()->logicalDpiX() : 96;
    // On a device of 1200 dpi with a screen of 96, the stop at scale 1 is 80 * 1200 / 96 = 1000
    // device pixels.
    metrics.layout.tabStop = kTabStop * scale * device->logicalDpiX() / screenDpi;
    return metrics;
}

// Must follow any change to the rows, the metrics, the gutter, the viewport or the widest line,
// since the ranges are computed from them.
void TextView::UpdateScrollBars() {
    const int visible = VisibleLines();
    const auto rows = static_cast<qint64>(rows_.ReckonedTotal());
    QScrollBar* vertical = verticalScrollBar();
    // A shorter range can pull the bar's value down, and that must not count as a scroll by the
    // user.
    settingScroll_ = true;
    // The maximum is the row at the top of the last page: 100 rows with 30 visible give 0 to 70.
    // Totals beyond an int are held at INT_MAX.
    vertical->setRange(0, static_cast<int>(std::clamp<qint64>(rows - visible, 0, INT_MAX)));
    vertical->setPageStep(visible);
    settingScroll_ = false;
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    // Wrapped text never extends sideways, so its width of 0 yields an empty horizontal range.
    const qreal wide = wrap_ ? 0 : std::ceil(widest_ + kMargin + TextLeft());
    horizontal->setRange(0, std::max(0, static_cast<int>(std::min<qreal>(wide, INT_MAX)) - width));
    horizontal->setPageStep(width);
    horizontal->setSingleStep(
        std::max(1, static_cast<int>(screen_.layout.advances.front()['x'] * 2)));
    // Puts top_ back within the new limits and the thumb where it now belongs.
    ScrollTo(top_);
}

// Counts whole rows between the margins: a height of 500 with rows of 16 gives 492 / 16 = 30.75,
// so 30. At least 1 is returned, which keeps page steps from becoming zero in a tiny view.
int TextView::VisibleLines() const {
    const qreal room = viewport()->height() - 2 * kMargin;
    return std::max(1, static_cast<int>(std::floor(room / screen_.layout.lineHeight)));
}

qreal TextView::XOf(std::size_t position) const {
    return tintwell::XOf(*content_, screen_.layout, position);
}

qreal TextView::LineWidth(std::size_t line) const {
    return tintwell::LineWidth(*content_, screen_.layout, line);
}

// Takes a point in viewport coordinates. The row comes from stepping down from top_, the position
// from the x within that row.
std::size_t TextView::PositionAt(const QPoint& point, bool* atRowEnd) {
    const auto index =
        static_cast<long long>(std::floor((point.y() - kMargin) / screen_.layout.lineHeight));
    const ViewRow row = rows_.Row(rows_.Step(top_, std::max(0LL, index)));
    const qreal x = point.x() + horizontalScrollBar()->value() - TextLeft();
    // A point above the first row gives the start of the top row's line. Elsewhere row.startX is
    // added, because positions in a wrapped row are measured from the start of the whole line.
    const std::size_t position =
        index < 0 ? content_->LineStart(row.line)
                  : PositionInRow(*content_, screen_.layout, row, x + row.startX);
    // The end of a wrapped row is the same position as the start of the next. The flag records
    // which of the two was meant, so the caret is drawn on the row that was clicked.
    if (atRowEnd != nullptr) {
        *atRowEnd = position == row.end && row.end != content_->LineEnd(row.line);
    }
    return position;
}

std::vector<ViewRow> TextView::ShownRows() {
    std::vector<ViewRow> shown;
    // One row more than fits whole, for the row cut off at the bottom edge.
    const auto count = static_cast<std::size_t>(VisibleLines()) + 1;
    ViewRows::Place place = top_;
    for (std::size_t i = 0; i < count; ++i) {
        shown.push_back(rows_.Row(place));
        const ViewRows::Place next = rows_.Step(place, 1);
        // Step gives the same place back when there is no further row, which marks the end of the
        // text.
        if (next == place) break;
        place = next;
    }
    return shown;
}

// Paints one row with the metrics, clip and colours it is handed instead of the view's own, so
// nothing here is tied to the screen.
void TextView::PaintRow(QPainter& painter, const QRectF& clip, const ViewRow& row, qreal y,
                        qreal left, const std::vector<Highlight>& highlights,
                        const Metrics& metrics, const QColor& autoColour) const {
    const char* text = content_->Text();
    const ViewMetrics& layout = metrics.layout;
    const qreal lineHeight = layout.lineHeight;
    // Rows entirely above or below the clip are skipped before any text is measured.
    if (y >= clip.bottom() || y + lineHeight <= clip.top()) return;
    const qreal baseline = y + layout.ascent;
    // Pieces' x are their line's; the row's start stands at left.
    const qreal origin = left - row.startX;
    const bool utf8 = content_->IsUtf8();
    // The clip edges are shifted into the line's own coordinates, which the pieces use. The x
    // returned is where the row's text stops, needed below for the line break.
    const qreal x = ForEachPiece(
        *content_, layout, row.start, row.end, row.startX, clip.left() - origin,
        clip.right() - origin, highlights, [&](const TextPiece& piece) {
            const Highlight* mark = piece.mark >= 0 ? &highlights[piece.mark] : nullptr;
            if (mark != nullptr) {
                painter.fillRect(
                    QRectF(origin + piece.left, y, piece.right - piece.left, lineHeight),
                    mark->background);
            }
            // A tab has no glyph; only its highlight, if any, is painted.
            if (!piece.tab) {
                const DrawnFormat& drawn = metrics.drawn[content_->FormatAt(piece.start)];
                painter.setFont(drawn.font);
                // A mark with an invalid foreground leaves the text its own colour, as the search
                // marks do. The selection brings a valid one.
                painter.setPen(mark != nullptr && mark->foreground.isValid() ? mark->foreground
                               : drawn.autoColour                            ? autoColour
                                                                             : drawn.colour);
                painter.drawText(QPointF(origin + piece.left, baseline),
                                 ShownQString(text + piece.start, piece.end - piece.start, utf8));
            }
        });
    // A highlighted line break shows as a blank's width.
    if (row.end != content_->LineEnd(row.line)) return;
    const int mark = MarkOfLineBreak(*content_, highlights, row.end);
    if (mark >= 0 && origin + x < clip.right()) {
        const qreal blank = layout.advances[content_->FormatAt(row.end)][' '];
        painter.fillRect(QRectF(origin + x, y, blank, lineHeight), highlights[mark].background);
    }
}

// Finds the x within the row and the row's index counted from the top one. Returns false for a
// place out of view, with -1 as the row when it lies above.
bool TextView::CellPlace(std::size_t position, bool atRowEnd, qreal& x, long long& row) {
    const ViewRows::Place place = rows_.PlaceOf(position, atRowEnd);
    const ViewRow shown = rows_.Row(place);
    x = XInRow(*content_, screen_.layout, shown.start, shown.startX, position) - shown.startX;
    if (place < top_) {
        row = -1;
        return false;
    }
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

QRect TextView::CellOf(std::size_t position) {
    position = std::min(position, content_->Size());
    qreal x = 0;
    long long row = 0;
    // A position below the page is put on a row past its end, so the rectangle falls outside the
    // viewport. One above keeps the row -1.
    if (!CellPlace(position, false, x, row) && row >= 0) row = VisibleLines() + 2;
    const qreal left = TextLeft() - horizontalScrollBar()->value() + x;
    qreal next = 0;
    // At a line break or the end of the text there is no character to measure, and the cell has no
    // width.
    if (position < content_->Size() && content_->Text()[position] != '\n') {
        const qreal at = XOf(position);
        next = NextX(*content_, screen_.layout, position, at) - at;
    }
    const qreal y = kMargin + static_cast<qreal>(row) * LineHeight();
    return QRectF(left, y, next, LineHeight()).toRect();
}

QColor TextView::MarkColour() const {
    return SearchMarkColour(palette().color(QPalette::Base));
}

void TextView::paintEvent(QPaintEvent* event) {
    // Counts only the paints that had text to show.
    if (content_->Size() > 0) ++paints_;
    QPainter painter(viewport());
    const QRectF clip = event->rect();
    const std::vector<ViewRow> shown = ShownRows();
    const qreal left = TextLeft() - horizontalScrollBar()->value();
    std::vector<Highlight> highlights;
    if (!shown.empty()) AddSearchMarks(shown.front().start, shown.back().end, highlights);
    if (HasSelection()) {
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        highlights.push_back({SelectionStart(), SelectionEnd(),
                              palette().color(group, QPalette::Highlight),
                              palette().color(group, QPalette::HighlightedText)});
    }
    painter.save();
    // Text scrolled to the left would otherwise run in under the line numbers.
    if (gutter_ > 0)
        painter.setClipRect(QRectF(gutter_, 0, viewport()->width(), viewport()->height()));
    const QRectF textClip =
        clip.intersected(QRectF(gutter_, clip.top(), clip.width(), clip.height()));
    const QColor autoColour = palette().color(QPalette::Text);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const ViewRow& row = shown[i];
        PaintRow(painter, textClip, row, kMargin + static_cast<qreal>(i) * LineHeight(), left,
                 highlights, screen_, autoColour);
    }

    qreal caretX = 0;
    long long caretRow = 0;
    if (caretShown_ && CellPlace(caret_, caretAtRowEnd_, caretX, caretRow)) {
        const qreal y = kMargin + static_cast<qreal>(caretRow) * LineHeight();
        // In the colour of the text beside it, which stands out from the background.
        const std::size_t beside = caret_ < content_->Size() ? caret_ : caret_ - 1;
        QColor colour = palette().color(QPalette::Text);
        if (content_->Size() > 0 && !screen_.drawn[content_->FormatAt(beside)].autoColour) {
            colour = screen_.drawn[content_->FormatAt(beside)].colour;
        }
        painter.fillRect(QRectF(left + caretX, y, 1, LineHeight()), colour);
    }
    // The clip has to be lifted before the gutter is painted, since it shuts out exactly that
    // strip.
    painter.restore();
    if (gutter_ > 0) PaintGutter(painter, shown);

    // Lines wider than any seen before widen the horizontal range.
    if (wrap_) return;
    qreal widest = widest_;
    for (const ViewRow& row : shown) {
        // The longest line was measured with the content; it may be very long.
        if (row.line != content_->LongestLine()) widest = std::max(widest, LineWidth(row.line));
    }
    // The range grows only when a shown row is really wider, so the repaint this may cause finds
    // nothing more to widen.
    if (widest > widest_) {
        widest_ = widest;
        UpdateScrollBars();
    }
}

void TextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The viewport's width decides where wrapped lines break, so the rows come before the scroll
    // bars, which count them.
    if (wrap_) ResetRows();
    UpdateScrollBars();
}

// The base class is not called: one unit of the bar is a row, not a pixel, so the viewport is
// repainted instead of shifted.
void TextView::scrollContentsBy(int /*dx*/, int dy) {
    // A value the user gave the bar (its thumb dragged) puts the row it stands for at the top.
    if (dy != 0 && !settingScroll_) ScrollToValue(verticalScrollBar()->value());
    viewport()->update();
}

void TextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A font set on the view is the font of the text in the first format from now on.
        baseFont_ = font();
        UpdateFonts();
        widest_ = LineWidth(content_->LongestLine());
        UpdateScrollBars();
        viewport()->update();
    }
}

void TextView::Select(std::size_t anchor, std::size_t caret) {
    // Positions within a character are taken as its start.
    anchor_ = CharacterEdge(*content_, anchor);
    // The anchor is already in place, so the caret moves with the anchor kept. An anchor after the
    // caret is a selection made backwards.
    MoveCaret(CharacterEdge(*content_, caret), true);
}

// The usual route for a caret change. Unless told to keep them, it drops the selection by moving
// the anchor along and forgets the goal x, for which -1 means none.
void TextView::MoveCaret(std::size_t position, bool keepAnchor, bool keepGoal, bool atRowEnd) {
    caret_ = std::min(position, content_->Size());
    caretAtRowEnd_ = atRowEnd;
    if (!keepAnchor) anchor_ = caret_;
    if (!keepGoal) goalX_ = -1;
    EnsureCaretVisible();
    RestartBlink();
    viewport()->update();
    NoteChange();
}

// Scrolls no further than needed vertically: a caret above the view gets the top row, one below it
// the last whole row.
void TextView::EnsureCaretVisible() {
    const ViewRows::Place place = rows_.PlaceOf(caret_, caretAtRowEnd_);
    if (place < top_) {
        ScrollTo(place);
    } else if (!RowShown(place)) {
        // With 30 visible rows the top becomes 29 rows above the caret's.
        ScrollTo(rows_.Step(place, 1 - static_cast<long long>(VisibleLines())));
    }
    if (wrap_) return;
    QScrollBar* horizontal = horizontalScrollBar();
    const qreal x = XOf(caret_) + TextLeft();
    const qreal width = viewport()->width();
    if (x < horizontal->value() + TextLeft()) {
        // Leaves a quarter of the width before the caret, so that moving on to the left does not
        // scroll at every character.
        horizontal->setValue(static_cast<int>(std::max<qreal>(0, x - TextLeft() - width / 4)));
    } else if (x > horizontal->value() + width - kMargin) {
        // The caret may stand beyond any line measured so far. The range is widened first, or the
        // bar would stop at its old maximum short of the caret.
        if (x > widest_ + kMargin) {
            widest_ = x;
            UpdateScrollBars();
        }
        // Puts the caret three quarters across: at x 2000 in a view 800 wide, the bar goes to 1400
        // and the caret shows at 600.
        horizontal->setValue(static_cast<int>(x - width * 3 / 4));
    }
}

// The caret shows at once after a move and blinks from there, so it stays visible while keys are
// held down.
void TextView::RestartBlink() {
    caretShown_ = hasFocus();
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0) {
        // The flash time covers a whole cycle, on and off: 1000 ms gives a change every 500. A
        // time of 0 or less means a steady caret.
        blinkTimer_.start(flash / 2, this);
    } else {
        blinkTimer_.stop();
    }
}

// The view's four timers arrive here and are told apart by their ids; an unknown id goes to the
// base class.
void TextView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blinkTimer_.timerId()) {
        caretShown_ = !caretShown_;
        qreal x = 0;
        long long row = 0;
        if (CellPlace(caret_, caretAtRowEnd_, x, row)) {
            const qreal y = kMargin + static_cast<qreal>(row) * LineHeight();
            const qreal left = TextLeft() - horizontalScrollBar()->value() + x;
            // Only a strip 3 pixels wide round the 1-pixel caret is repainted, not the page at
            // each blink.
            viewport()->update(QRectF(left - 1, y, 3, LineHeight()).toAlignedRect());
        }
    } else if (event->timerId() == countTimer_.timerId()) {
        CountSlice(kCountSlice);
        if (count_.complete) {
            countTimer_.stop();
            if (matchesCounted) matchesCounted();
        }
    } else if (event->timerId() == dragTimer_.timerId()) {
        // A mouse held still outside the view sends no events, so the last point is used again to
        // keep scrolling.
        DragTo(lastDragPoint_);
    } else if (event->timerId() == tripleTimer_.timerId()) {
        // The time for a third click has run out; the next press counts as a single click.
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

// Compares with Qt's standard keys, so each platform's own bindings apply. When nothing matches,
// the move is left untouched.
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
        // The selecting form is tried first, and its result also tells the caller whether to keep
        // the anchor.
        select = event->matches(key.select);
        if (select || event->matches(key.move)) {
            move = key.caretMove;
            return true;
        }
    }
    return false;
}

void TextView::MoveCaretBy(CaretMove move, bool select) {
    const CaretStep step =
        WhereKeyMovesCaret(*content_, screen_.layout, rows_, move, caret_, caretAtRowEnd_, goalX_,
                           static_cast<std::size_t>(VisibleLines()));
    // Scrolled before the caret moves, so that a page key shifts the view by its page and
    // MoveCaret finds the caret's row already in view where it can.
    if (step.scrollLines != 0) ScrollRows(step.scrollLines);
    MoveCaret(step.position, select, step.goalX >= 0, step.atRowEnd);
    // Set last, because MoveCaret clears the goal unless told to keep it. A goal of 300 pixels
    // thus survives a short line on the way down, and a negative one ends it.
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
        // An ignored key goes on to the parent widget, so the window can still use it.
        event->ignore();
    }
}

void TextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    bool atRowEnd = false;
    const std::size_t position = PositionAt(event->position().toPoint(), &atRowEnd);
    // The timer was started by the double click, so a press while it runs is the third.
    if (tripleTimer_.isActive()) {
        // The third click: the whole line with its line break.
        tripleTimer_.stop();
        const TextSpan line = LineAt(*content_, position);
        anchor_ = line.start;
        MoveCaret(line.end, true);
        return;
    }
    // Shift keeps the anchor and so extends the selection up to the click.
    MoveCaret(position, (event->modifiers() & Qt::ShiftModifier) != 0, false, atRowEnd);
    dragging_ = true;
    draggingWords_ = false;
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const std::size_t position = PositionAt(event->position().toPoint());
    // The word is remembered so that a drag from here on grows by words from it.
    wordAnchor_ = WordAt(*content_, position);
    anchor_ = wordAnchor_.start;
    MoveCaret(wordAnchor_.end, true);
    dragging_ = true;
    draggingWords_ = true;
    tripleTimer_.start(QApplication::doubleClickInterval(), this);
}

// Called for mouse moves and again by the drag timer. It scrolls first and looks up the position
// afterwards, so the selection reaches the rows that have just come into view.
void TextView::DragTo(const QPoint& point) {
    const QRect inside = viewport()->rect();
    // Outside the text the view scrolls towards the mouse, a line or a step at a time.
    if (point.y() < inside.top()) ScrollRows(-1);
    if (point.y() > inside.bottom()) ScrollRows(1);
    QScrollBar* horizontal = horizontalScrollBar();
    if (point.x() < inside.left())
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
    if (point.x() > inside.right())
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
    // The point is brought back inside the viewport, so a mouse far away selects up to the edge
    // shown and not beyond.
    const QPoint clamped(std::clamp(point.x(), inside.left(), inside.right()),
                         std::clamp(point.y(), inside.top(), inside.bottom()));
    bool atRowEnd = false;
    std::size_t position = PositionAt(clamped, &atRowEnd);
    if (draggingWords_) {
        // Word by word from the word first clicked.
        const DragSelection words = DragByWords(*content_, wordAnchor_, position);
        // Both ends are taken from DragByWords each time, because the anchor can change as well as
        // the caret.
        anchor_ = words.anchor;
        position = words.caret;
        atRowEnd = false;
    }
    MoveCaret(position, true, false, atRowEnd);
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || (event->buttons() & Qt::LeftButton) == 0) return;
    lastDragPoint_ = event->position().toPoint();
    DragTo(lastDragPoint_);
    if (viewport()->rect().contains(lastDragPoint_)) {
        dragTimer_.stop();
    } else if (!dragTimer_.isActive()) {
        // While the mouse is outside, the scroll repeats every 50 ms; coming back inside stops it.
        dragTimer_.start(50, this);
    }
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragTimer_.stop();
    // Done once when the button is released, not at each step of the drag.
    if (dragging_) PutSelectionOnSelectionClipboard();
    dragging_ = false;
}

// The selection clipboard, pasted with the middle button on X11, does not exist on every platform,
// hence the test. The clipboard takes ownership of the data object.
void TextView::PutSelectionOnSelectionClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!HasSelection() || !clipboard->supportsSelection()) return;
    clipboard->setMimeData(new ViewMimeData(content_, SelectionStart(), SelectionEnd(), {}),
                           QClipboard::Selection);
}

void TextView::CopySelection() {
    // Without a selection the clipboard keeps what it holds.
    if (!HasSelection()) return;
    CopyFormatMaker maker =
        CopyFormatMakerOf(copyHandler, copyFormats, SelectionStart(), SelectionEnd());
    QGuiApplication::clipboard()->setMimeData(
        new ViewMimeData(content_, SelectionStart(), SelectionEnd(), std::move(maker)));
}

void TextView::GoToLine(std::size_t line) {
    // Lines count from 0. A number past the end goes to the last line, which relies on a content
    // having at least one line.
    line = std::min(line, content_->LineCount() - 1);
    // Centred before the caret moves; the caret is then already in view and MoveCaret has no
    // reason to scroll to an edge.
    RevealCentred(content_->LineStart(line));
    MoveCaret(content_->LineStart(line), false);
}

ViewPlace TextView::CurrentPlace() const {
    return {TopLine(), horizontalScrollBar()->value(), anchor_, caret_};
}

// The place may come from a longer text, so its positions and line are limited to this one. The
// caret is set directly because MoveCaret would scroll to it and lose the saved top line.
void TextView::RestorePlace(const ViewPlace& place) {
    anchor_ = std::min(place.anchor, content_->Size());
    caret_ = std::min(place.caret, content_->Size());
    caretAtRowEnd_ = false;
    goalX_ = -1;
    ScrollTo({std::min(place.topLine, content_->LineCount() - 1), 0});
    // Following the end takes precedence over the saved top line.
    if (followEnd_) ShowEnd();
    horizontalScrollBar()->setValue(place.left);
    // Comes after the caret and anchor are set, since the count takes the start of the selection
    // from them.
    CountMatches();
    viewport()->update();
    NoteChange();
}

void TextView::wheelEvent(QWheelEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) == 0) {
        // A purely horizontal wheel movement is left to Qt's own handling.
        if (event->angleDelta().y() == 0) {
            QAbstractScrollArea::wheelEvent(event);
            return;
        }
        // Rows as the wheel's notches give them; smooth wheels add up to rows.
        wheelRows_ += event->angleDelta().y() * QApplication::wheelScrollLines();
        const int rows = wheelRows_ / 120;
        wheelRows_ -= rows * 120;
        // Turning the wheel away from the user gives positive angles but moves the view up, hence
        // the sign.
        ScrollRows(-rows);
        event->accept();
        return;
    }
    // Ctrl with the wheel zooms, a step per notch; smooth wheels add up to notches.
    const int steps = wheelZoom_.Steps(event->angleDelta().y());
    if (steps != 0) ZoomBy(steps);
    event->accept();
}

void TextView::AddSearchMarks(std::size_t start, std::size_t end,
                              std::vector<Highlight>& highlights) const {
    if (search_.Empty() || start >= end) return;
    const QColor mark = SearchMarkColour(palette().color(QPalette::Base));
    // The colour left invalid tells PaintRow to keep the text's own colour on the mark.
    for (std::size_t at : MatchesBetween(search_, content_->Text(), start, end))
        highlights.push_back({at, at + search_.Size(), mark, QColor()});
}

// Starts over for the current search, content and selection. An earlier count still under way is
// stopped, so its timer cannot go on with the new one.
void TextView::CountMatches() {
    counter_.Start(search_, content_->Size(), SelectionStart());
    count_ = MatchCount{};
    countTimer_.stop();
    if (search_.Empty()) return;
    // A text of common size is counted at once; a large one goes on while the loop runs.
    CountSlice(kCountSlice);
    if (count_.complete) {
        if (matchesCounted) matchesCounted();
        return;
    }
    // An interval of 0 fires whenever the event loop has nothing else waiting, so input is handled
    // between the slices.
    countTimer_.start(0, this);
}

void TextView::CountSlice(std::size_t bytes) {
    counter_.Slice(content_->Text(), bytes);
    count_ = {counter_.Total(), counter_.Before(), counter_.Complete()};
}

// For a caller that needs the total at once. A finished count returns early, so matchesCounted is
// not called a second time.
void TextView::FinishCounting() {
    if (count_.complete) return;
    countTimer_.stop();
    // A slice as large as the whole text covers whatever is left.
    CountSlice(content_->Size());
    if (matchesCounted) matchesCounted();
}

void TextView::contextMenuEvent(QContextMenuEvent* event) {
    // Qt's own texts for the two commands, so that Qt's translations apply to them.
    QMenu menu(this);
    // The tab in the text makes the menu show the shortcut in a column of its own.
    QAction* copy =
        menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy") + u'\t' +
                       QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    copy->setEnabled(HasSelection());
    QObject::connect(copy, &QAction::triggered, this, [this] { CopySelection(); });
    menu.addSeparator();
    QAction* all =
        menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All") + u'\t' +
                       QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));
    all->setEnabled(content_->Size() > 0);
    QObject::connect(all, &QAction::triggered, this, [this] { SelectAll(); });
    // exec() returns only once the menu has closed, so the menu and its actions can live on the
    // stack.
    menu.exec(event->globalPos());
}

}  // namespace tintwell
