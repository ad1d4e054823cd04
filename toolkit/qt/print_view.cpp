// Printing the view's text, on a printer through Qt's print dialog or as a PDF file: pages of
// wrapped lines under a header, painted by the view's own line painter.
#include <QIODevice>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "toolkit/qt/qt_toolkit.h"
#include "toolkit/qt/text_view.h"

namespace tintwell {
namespace {

constexpr qreal kMarginMillimetres = 15;
constexpr qreal kHeaderPoints = 8;

class PagePainter {
  public:
    PagePainter(const TextView& view, QPaintDevice& device, const QString& documentName)
        : device_(device),
          view_(view),
          content_(view.Content()),
          metrics_(view.MetricsFor(&device, 1.0)),
          documentName_(documentName),
          width_(device.width()) {
        headerFont_.setPointSizeF(kHeaderPoints);
        const QFontMetricsF header(headerFont_, &device);
        headerHeight_ = std::ceil(header.height() * 2);
        rowsPerPage_ = std::max(1, static_cast<int>(std::floor((device.height() - headerHeight_) /
                                                               metrics_.layout.lineHeight)));
        // Light backgrounds give way to the paper; a dark one stays, or its text would not read.
        background_ = view.palette().color(QPalette::Base);
        printBackground_ = background_.lightness() < 128;
        autoColour_ = printBackground_ ? view.palette().color(QPalette::Text) : QColor(Qt::black);
    }

    int CountPages() const {
        return CountPrintedPages(content_, metrics_.layout, width_, rowsPerPage_);
    }

    // Pages first to last (from 1) of pages, each after the first on a new page.
    bool Paint(QPainter& painter, const QRectF& paper, const std::function<bool()>& newPage,
               int first, int last, int pages) {
        return ForEachPrintedRow(
            content_, metrics_.layout, width_, rowsPerPage_, first, last,
            [&](int page, bool firstPage) {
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
    void PaintPageFrame(QPainter& painter, const QRectF& paper, int page, int pages) {
        if (printBackground_) painter.fillRect(paper, background_);
        painter.setFont(headerFont_);
        const QColor ink = printBackground_ ? autoColour_ : QColor(80, 80, 80);
        painter.setPen(ink);
        const QFontMetricsF header(headerFont_, &device_);
        const QString number =
            QString::number(page) + QStringLiteral(" / ") + QString::number(pages);
        const qreal numberWidth = header.horizontalAdvance(number);
        const QString name = header.elidedText(
            documentName_, Qt::ElideMiddle, width_ - numberWidth - header.averageCharWidth() * 4);
        painter.drawText(QPointF(0, header.ascent()), name);
        painter.drawText(QPointF(width_ - numberWidth, header.ascent()), number);
        const qreal rule = header.height() * 1.3;
        painter.setPen(QPen(ink, std::max<qreal>(1, device_.logicalDpiY() / 150.0)));
        painter.drawLine(QPointF(0, rule), QPointF(width_, rule));
    }

    void PaintRow(QPainter& painter, const ViewRow& row, int index) {
        const qreal top = headerHeight_ + index * metrics_.layout.lineHeight;
        const QRectF clip(0, top, row.endX - row.startX, metrics_.layout.lineHeight);
        painter.save();
        painter.setClipRect(clip);
        view_.PaintLines(painter, clip, row.line, row.line + 1, top, -row.startX, {}, metrics_,
                         autoColour_);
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
    bool printBackground_ = false;
    QColor autoColour_;
};

// A device that hands what is written to it on to a sink.
class SinkDevice : public QIODevice {
  public:
    explicit SinkDevice(const std::function<bool(std::string_view)>& sink) : sink_(sink) {
        open(QIODevice::WriteOnly);
    }
    bool failed = false;

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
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
    return QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                : QPageSize::A4);
}

bool PaintAll(const TextView& view, QPagedPaintDevice& device, const QString& name, int first,
              int last) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // The whole sheet, margins included, in the painter's coordinates.
    const QPageLayout layout = device.pageLayout();
    const int resolution = device.logicalDpiX();
    const QRectF paper = QRectF(layout.fullRectPixels(resolution))
                             .translated(-layout.paintRectPixels(resolution).topLeft());
    const bool ok = PaintViewPages(view, painter, device, paper, name, first, last,
                                   [&device] { return device.newPage(); });
    return painter.end() && ok;
}

}  // namespace

int CountViewPages(const TextView& view, QPaintDevice& device) {
    return PagePainter(view, device, {}).CountPages();
}

bool PaintViewPages(const TextView& view, QPainter& painter, QPaintDevice& device,
                    const QRectF& paper, const QString& documentName, int first, int last,
                    const std::function<bool()>& newPage) {
    PagePainter pages(view, device, documentName);
    const int count = pages.CountPages();
    return pages.Paint(painter, paper, newPage, std::clamp(first, 1, count),
                       last > 0 ? std::clamp(last, 1, count) : count, count);
}

PrintResult PrintView(int number, const std::string& dialogTitle, const std::string& documentName) {
    TextView* view = TextViewOf(number);
    if (view == nullptr || !ToolkitReady()) return PrintResult::Failed;
    QPrinter printer(QPrinter::HighResolution);
    printer.setColorMode(QPrinter::Color);
    printer.setDocName(PathToQString(documentName));
    printer.setPageMargins(
        QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
        QPageLayout::Millimeter);
    QPrintDialog dialog(&printer, DialogParent());
    dialog.setWindowTitle(ToQString(dialogTitle));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted) return PrintResult::Cancelled;
    const bool range = printer.printRange() == QPrinter::PageRange;
    const bool ok = PaintAll(*view, printer, PathToQString(documentName),
                             range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    return ok && printer.printerState() != QPrinter::Error ? PrintResult::Printed
                                                           : PrintResult::Failed;
}

bool WriteViewPdf(int number, const std::string& documentName,
                  const std::function<bool(std::string_view)>& sink) {
    TextView* view = TextViewOf(number);
    if (view == nullptr || !ToolkitReady()) return false;
    SinkDevice out(sink);
    bool ok = false;
    {
        // The writer puts the file's last bytes out when it goes.
        QPdfWriter pdf(&out);
        pdf.setCreator(QStringLiteral("Tintwell"));
        pdf.setTitle(PathToQString(documentName));
        pdf.setPageLayout(QPageLayout(LocalePaper(), QPageLayout::Portrait,
                                      QMarginsF(kMarginMillimetres, kMarginMillimetres,
                                                kMarginMillimetres, kMarginMillimetres),
                                      QPageLayout::Millimeter));
        ok = PaintAll(*view, pdf, PathToQString(documentName), 0, 0);
    }
    return ok && !out.failed;
}

}  // namespace tintwell
