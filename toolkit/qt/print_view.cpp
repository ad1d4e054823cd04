// Printing the view's text, on a printer through Qt's print dialog or as a PDF file: pages of
// wrapped lines under a header, painted by the view's own line painter.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <memory>

#include "toolkit/qt/qt_toolkit.h"
#include "toolkit/qt/text_view.h"
#include "toolkit/text/view_gutter.h"

namespace tintwell {
namespace {

constexpr qreal kMarginMillimetres = 15;
constexpr qreal kHeaderPoints = 8;

// Counting and painting go over the same range, text width and rows per page, all fixed in the
// constructor, so the page total in the header agrees with the pages painted. The view, its
// content and the device are held by reference and must outlive the painter.
class PagePainter {
  public:
    PagePainter(const TextView& view, QPaintDevice& device, const QString& documentName,
                const PrintOptions& options)
        : device_(device),
          view_(view),
          content_(view.Content()),
          metrics_(view.MetricsFor(&device, 1.0)),
          documentName_(documentName),
          width_(device.width()) {
        headerFont_.setPointSizeF(kHeaderPoints);
        // The font is measured for the device, so the header keeps its size on paper: 8 points are
        // about 133 pixels at 1200 dpi.
        const QFontMetricsF header(headerFont_, &device);
        headerHeight_ = std::ceil(header.height() * 2);
        // Only whole rows count: a height of 1000 with a header of 40 and lines of 30 leaves 960,
        // which is 32 rows. At least one row is kept, even where a page is lower than a line.
        rowsPerPage_ = std::max(1, static_cast<int>(std::floor((device.height() - headerHeight_) /
                                                               metrics_.layout.lineHeight)));
        // Light backgrounds give way to the paper; a dark one stays, or its text would not read:
        // text without a colour of its own and the header are light on it then.
        background_ = view.palette().color(QPalette::Base);
        inks_ = PrintInksFor(FromQColor(background_));
        printBackground_ = inks_.printBackground;
        autoColour_ = ToQColor(inks_.text);
        from_ = 0;
        to_ = content_.Size();
        // Asked for the selection when there is none, the job prints the whole text.
        if (options.selectionOnly && view.HasSelection()) {
            from_ = view.SelectionStart();
            to_ = view.SelectionEnd();
        }
        if (view.LineNumbers()) {
            // The width follows the line count of the whole text, not of the range printed,
            // because the numbers shown are those of the whole text.
            gutter_ = std::ceil(GutterWidth(metrics_.layout, content_.LineCount()));
        }
    }

    int CountPages() const {
        return CountPrintedPages(content_, metrics_.layout, TextWidth(), from_, to_, rowsPerPage_);
    }

    // Pages first to last (from 1) of pages, each after the first on a new page; progress is
    // told of each page done and stops the pages when it answers false.
    bool Paint(QPainter& painter, const QRectF& paper, const std::function<bool()>& newPage,
               int first, int last, int pages, const std::function<bool(int done)>& progress) {
        int done = 0;
        return ForEachPrintedRow(
            content_, metrics_.layout, TextWidth(), from_, to_, rowsPerPage_, first, last,
            [&](int page, bool firstPage) {
                // A page is reported when the next one begins, so a job of three pages reports 1
                // and 2 and its last page goes unreported. Asking before newPage means that a
                // cancelled job starts no further sheet.
                if (!firstPage && progress && !progress(++done)) return false;
                // The painter has already opened the first page when it began, so only the later
                // ones are asked for.
                const bool ok = firstPage || newPage();
                PaintPageFrame(painter, paper, page, pages);
                return ok;
            },
            [&](const ViewRow& row, int index) {
                PaintRow(painter, row, index);
                return true;
            });
    }

  private:
    // The floor of 1 keeps the wrapping width positive where the gutter takes up the whole page.
    qreal TextWidth() const { return std::max<qreal>(1, width_ - gutter_); }

    void PaintPageFrame(QPainter& painter, const QRectF& paper, int page, int pages) {
        // The fill covers the margins too and has to come before the header and the rows, which it
        // would paint over.
        if (printBackground_) painter.fillRect(paper, background_);
        painter.setFont(headerFont_);
        const QColor ink = ToQColor(inks_.header);
        painter.setPen(ink);
        const QFontMetricsF header(headerFont_, &device_);
        const QString number =
            QString::number(page) + QStringLiteral(" / ") + QString::number(pages);
        const qreal numberWidth = header.horizontalAdvance(number);
        // The name is shortened in the middle, so a path keeps its start and the file's name at
        // its end. With a width of 1000, a page number of 60 and an average character of 10, the
        // name may take 900.
        const QString name = header.elidedText(
            documentName_, Qt::ElideMiddle, width_ - numberWidth - header.averageCharWidth() * 4);
        painter.drawText(QPointF(0, header.ascent()), name);
        painter.drawText(QPointF(width_ - numberWidth, header.ascent()), number);
        const qreal rule = header.height() * 1.3;
        // The line is 1/150 inch thick: 8 pixels at 1200 dpi. At 96 dpi that would be 0.64, so it
        // is raised to 1.
        painter.setPen(QPen(ink, std::max<qreal>(1, device_.logicalDpiY() / 150.0)));
        painter.drawLine(QPointF(0, rule), QPointF(width_, rule));
    }

    void PaintRow(QPainter& painter, const ViewRow& row, int index) {
        const qreal top = headerHeight_ + index * metrics_.layout.lineHeight;
        // A wrapped line has its number on its first row only. The second test covers a selection
        // that starts within a line, whose first printed row is not the line's start.
        if (gutter_ > 0 && (row.start == content_.LineStart(row.line) || row.start == from_)) {
            // The line's number on its first row printed.
            QFont font = metrics_.drawn.front().font;
            font.setWeight(QFont::Normal);
            painter.setFont(font);
            // The ink is chosen for the ground the number stands on: the view's background if that
            // is printed, otherwise white paper.
            painter.setPen(ToQColor(
                GutterInk(printBackground_ ? FromQColor(background_) : std::uint32_t{0xFFFFFF})));
            const QString number = QString::fromStdString(LineNumberText(row.line));
            // The number is set flush right on the width of '0', one blank before the text: three
            // digits of 10 and a blank of 10 in a gutter of 50 start at 10.
            const qreal digits =
                static_cast<qreal>(number.size()) * metrics_.layout.advances.front()['0'];
            const qreal blank = metrics_.layout.advances.front()[' '];
            painter.drawText(QPointF(gutter_ - blank - digits, top + metrics_.layout.ascent),
                             number);
        }
        const QRectF clip(gutter_, top, row.endX - row.startX, metrics_.layout.lineHeight);
        // The clip must not outlast the row, or it would cut off the numbers and rows that follow
        // and the next page's header.
        painter.save();
        painter.setClipRect(clip);
        view_.PaintRow(painter, clip, row, top, gutter_, {}, metrics_, autoColour_);
        painter.restore();
    }

    QPaintDevice& device_;
    const TextView& view_;
    const ViewContent& content_;
    TextView::Metrics metrics_;
    QString documentName_;
    qreal width_;
    QFont headerFont_;
    qreal headerHeight_ = 0;
    int rowsPerPage_ = 1;
    QColor background_;
    PrintInks inks_;
    bool printBackground_ = false;
    QColor autoColour_;
    std::size_t from_ = 0;
    std::size_t to_ = 0;
    qreal gutter_ = 0;
};

// The progress of a long job: a window with a bar of the pages done and Cancel, shown once the
// job has run for half a second; the program's windows are painted between pages meanwhile and
// take no input.
class PrintProgress {
  public:
    PrintProgress(const PrintOptions& options, int pages) : options_(options), pages_(pages) {
        clock_.start();
        painted_.start();
    }
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    // After each page done; false once the user cancelled.
    bool Page(int done) {
        // Without a title there is no window, and so no way to cancel: the job runs through.
        if (options_.progressTitle.empty()) return true;
        if (dialog_ == nullptr && clock_.elapsed() >= kShowAfterMs) {
            dialog_ = std::make_unique<QProgressDialog>(DialogParent());
            dialog_->setWindowTitle(ToQString(options_.progressTitle));
            dialog_->setLabelText(ToQString(options_.progressText));
            dialog_->setRange(0, pages_);
            dialog_->setWindowModality(Qt::ApplicationModal);
            // The wait is measured by clock_ above, so the dialog must not add a delay of its own.
            dialog_->setMinimumDuration(0);
            dialog_->setAutoClose(false);
            dialog_->setAutoReset(false);
            dialog_->show();
        }
        if (dialog_ != nullptr && done != dialog_->value()) dialog_->setValue(done);
        // Events are let in here at most once in 30 ms, so that many quick pages are not slowed
        // down: pages of 1 ms each cause about one round in thirty.
        if (painted_.elapsed() >= kPaintEveryMs) {
            // Before the window shows, nothing but painting and timers: no input.
            QCoreApplication::processEvents(
                dialog_ != nullptr ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
            painted_.restart();
        }
        return !Cancelled();
    }
    bool Cancelled() const { return dialog_ != nullptr && dialog_->wasCanceled(); }

  private:
    static constexpr int kShowAfterMs = 500;
    static constexpr int kPaintEveryMs = 30;
    const PrintOptions& options_;
    int pages_;
    QElapsedTimer clock_;
    QElapsedTimer painted_;
    std::unique_ptr<QProgressDialog> dialog_;
};

// A device that hands what is written to it on to a sink.
class SinkDevice : public QIODevice {
  public:
    explicit SinkDevice(const std::function<bool(std::string_view)>& sink) : sink_(sink) {
        open(QIODevice::WriteOnly);
    }
    bool failed = false;
    bool cancelled = false;  // what the writer puts out now goes nowhere

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // The bytes are reported as written, so that the writer can finish without an error while
        // the sink gets nothing.
        if (cancelled) return size;
        if (failed || !sink_(std::string_view(data, static_cast<std::size_t>(size)))) {
            failed = true;
            return -1;
        }
        return size;
    }

  private:
    const std::function<bool(std::string_view)>& sink_;
};

QPageSize LocalePaper() {
    // Only the US system gets Letter; the British imperial system has a value of its own in
    // QLocale and gets A4.
    return QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                : QPageSize::A4);
}

PrintResult PaintAll(const TextView& view, QPagedPaintDevice& device, const QString& name,
                     int first, int last, const PrintOptions& options, SinkDevice* out = nullptr) {
    QPainter painter;
    if (!painter.begin(&device)) return PrintResult::Failed;
    // The whole sheet, margins included, in the painter's coordinates.
    const QPageLayout layout = device.pageLayout();
    const int resolution = device.logicalDpiX();
    // The painter's origin is the corner inside the margins, so the sheet starts at negative
    // coordinates: with 15 mm at 300 dpi, at about -177 both ways.
    const QRectF paper = QRectF(layout.fullRectPixels(resolution))
                             .translated(-layout.paintRectPixels(resolution).topLeft());
    PagePainter pages(view, device, name, options);
    const int count = pages.CountPages();
    // A first page of 0 becomes 1 and a last page of 0 means up to the end. Of 10 pages, 8 to 20
    // gives 8 to 10, and 8 to 3 gives page 8 alone. The clamps need a count of at least 1.
    first = std::clamp(first, 1, count);
    last = last > 0 ? std::clamp(last, first, count) : count;
    PrintProgress progress(options, last - first + 1);
    const bool ok = pages.Paint(
        painter, paper, [&device] { return device.newPage(); }, first, last, count,
        [&progress](int done) { return progress.Page(done); });
    // Cancelling is tested before ok, because Paint answers false for it as well as for a page
    // that failed. The flag has to be set before the return, where the painter is destroyed and
    // ends the document.
    if (progress.Cancelled()) {
        // A cancelled file is left unfinished: its sink gets nothing more, the end included.
        if (out != nullptr) out->cancelled = true;
        return PrintResult::Cancelled;
    }
    // end() stands first so that it is called even when painting failed; both have to succeed.
    return painter.end() && ok ? PrintResult::Printed : PrintResult::Failed;
}

}  // namespace

int CountViewPages(const TextView& view, QPaintDevice& device) {
    return PagePainter(view, device, {}, PrintOptions{}).CountPages();
}

bool PaintViewPages(const TextView& view, QPainter& painter, QPaintDevice& device,
                    const QRectF& paper, const QString& documentName, int first, int last,
                    const std::function<bool()>& newPage) {
    PagePainter pages(view, device, documentName, PrintOptions{});
    const int count = pages.CountPages();
    // The painter must already have begun on the device, as newPage is called only for pages after
    // the first. Here too a last page of 0 means up to the end, and the empty progress function
    // means that nothing stops the job.
    return pages.Paint(painter, paper, newPage, std::clamp(first, 1, count),
                       last > 0 ? std::clamp(last, 1, count) : count, count, {});
}

PrintResult PrintView(int number, const std::string& dialogTitle, const std::string& documentName,
                      const PrintOptions& options) {
    TextView* view = TextViewOf(number);
    if (view == nullptr || !ToolkitReady()) return PrintResult::Failed;
    QPrinter printer(QPrinter::HighResolution);
    printer.setColorMode(QPrinter::Color);
    printer.setDocName(PathToQString(documentName));
    // Margins and colour are set before the dialog opens, so the user's choices there come after
    // them.
    printer.setPageMargins(
        QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
        QPageLayout::Millimeter);
    QPrintDialog dialog(&printer, DialogParent());
    dialog.setWindowTitle(ToQString(dialogTitle));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted) return PrintResult::Cancelled;
    const bool range = printer.printRange() == QPrinter::PageRange;
    // The printer's page numbers count only if the user chose a range; otherwise the two zeros
    // make PaintAll print everything.
    const PrintResult result =
        PaintAll(*view, printer, PathToQString(documentName), range ? printer.fromPage() : 0,
                 range ? printer.toPage() : 0, options);
    if (result == PrintResult::Cancelled) printer.abort();
    // The printer can be in an error state although the painting itself went through, so its state
    // is asked as well.
    if (result == PrintResult::Printed && printer.printerState() == QPrinter::Error) {
        return PrintResult::Failed;
    }
    return result;
}

PrintResult WriteViewPdf(int number, const std::string& documentName,
                         const std::function<bool(std::string_view)>& sink,
                         const PrintOptions& options) {
    TextView* view = TextViewOf(number);
    if (view == nullptr || !ToolkitReady()) return PrintResult::Failed;
    // The device is declared outside the block because the writer still writes to it while being
    // destroyed.
    SinkDevice out(sink);
    PrintResult result = PrintResult::Failed;
    {
        // The writer puts the file's last bytes out when it goes.
        QPdfWriter pdf(&out);
        pdf.setCreator(QStringLiteral("Tintwell"));
        pdf.setTitle(PathToQString(documentName));
        pdf.setPageLayout(QPageLayout(LocalePaper(), QPageLayout::Portrait,
                                      QMarginsF(kMarginMillimetres, kMarginMillimetres,
                                                kMarginMillimetres, kMarginMillimetres),
                                      QPageLayout::Millimeter));
        result = PaintAll(*view, pdf, PathToQString(documentName), 0, 0, options, &out);
    }
    // Asked only after the block: a sink that refuses the last bytes sets failed when the writer
    // goes, after PaintAll has already answered Printed.
    if (result == PrintResult::Printed && out.failed) return PrintResult::Failed;
    return result;
}

}  // namespace tintwell
