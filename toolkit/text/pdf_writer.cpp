// The PDF writer: objects with their offsets, text in Courier, and the view's pages laid out in it.
#include "toolkit/text/pdf_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "toolkit/text/caret_moves.h"
#include "toolkit/text/utf8_text.h"
#include "toolkit/text/view_gutter.h"
#include "toolkit/text/windows_1252.h"

namespace tintwell {
namespace {

// Courier's advance and the line the view's pages give it, in parts of the font's size.
constexpr double kCourierAdvance = 0.6;
constexpr double kLineSpacing = 1.2;
constexpr double kAscent = 0.83;
constexpr double kHeaderPoints = 8;
// The view's tab stops: 80 pixels of a 96-dpi screen.
constexpr double kTabStopPoints = 80 * 72.0 / 96;

// Numbers as PDF writes them, whatever the locale: a point and at most three decimals.
std::string Number(double value) {
    char digits[32];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::fixed, 3);
    if (error != std::errc()) return "0";
    std::string text(digits, end);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

std::string Colour(std::uint32_t colour) {
    return Number((colour & 0xFF) / 255.0) + ' ' + Number(((colour >> 8) & 0xFF) / 255.0) + ' ' +
           Number(((colour >> 16) & 0xFF) / 255.0);
}

// A PDF string: the bytes between parentheses, with the parentheses, the backslash and every byte
// outside printable ASCII escaped.
std::string Literal(std::string_view bytes) {
    static constexpr char kOctal[] = "01234567";
    std::string text = "(";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            text += '\\';
            text += kOctal[byte >> 6];
            text += kOctal[(byte >> 3) & 7];
            text += kOctal[byte & 7];
        } else {
            text += c;
        }
    }
    return text + ")";
}

}  // namespace

PdfWriter::PdfWriter(const Sink& sink, const std::string& title) : sink_(sink) {
    Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // 1 the catalog, 2 the page tree (written last), 3 and 4 the fonts, 5 the document's facts.
    BeginObject();
    Put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    offsets_.push_back(0);
    for (const char* face : {"Courier", "Courier-Bold"}) {
        BeginObject();
        Put(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + face +
            " /Encoding /WinAnsiEncoding >>\nendobj\n");
    }
    BeginObject();
    Put("<< /Title " + Literal(title) + " /Creator (Tintwell) /Producer (Tintwell) >>\nendobj\n");
}

bool PdfWriter::Put(std::string_view piece) {
    if (!ok_) return false;
    ok_ = sink_(piece);
    written_ += piece.size();
    return ok_;
}

int PdfWriter::BeginObject() {
    offsets_.push_back(written_);
    const int number = static_cast<int>(offsets_.size());
    Put(std::to_string(number) + " 0 obj\n");
    return number;
}

void PdfWriter::BeginPage(double width, double height) {
    pageWidth_ = width;
    pageHeight_ = height;
    content_.clear();
}

void PdfWriter::FillBox(double x, double y, double width, double height, std::uint32_t colour) {
    content_ += Colour(colour) + " rg " + Number(x) + ' ' + Number(pageHeight_ - y - height) + ' ' +
                Number(width) + ' ' + Number(height) + " re f\n";
}

void PdfWriter::Line(double x1, double y1, double x2, double y2, double thickness,
                     std::uint32_t colour) {
    content_ += Colour(colour) + " RG " + Number(thickness) + " w " + Number(x1) + ' ' +
                Number(pageHeight_ - y1) + " m " + Number(x2) + ' ' + Number(pageHeight_ - y2) +
                " l S\n";
}

void PdfWriter::Text(double x, double y, Font font, double points, std::uint32_t colour,
                     std::string_view bytes) {
    content_ += "BT " + Colour(colour) + " rg /F" + std::to_string(static_cast<int>(font)) + ' ' +
                Number(points) + " Tf 1 0 0 1 " + Number(x) + ' ' + Number(pageHeight_ - y) +
                " Tm " + Literal(bytes) + " Tj ET\n";
}

bool PdfWriter::EndPage() {
    const int stream = BeginObject();
    Put("<< /Length " + std::to_string(content_.size()) + " >>\nstream\n");
    Put(content_);
    Put("\nendstream\nendobj\n");
    content_.clear();
    pages_.push_back(BeginObject());
    Put("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(pageWidth_) + ' ' +
        Number(pageHeight_) + "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " +
        std::to_string(stream) + " 0 R >>\nendobj\n");
    return ok_;
}

bool PdfWriter::Finish() {
    offsets_[1] = written_;
    std::string tree = "2 0 obj\n<< /Type /Pages /Kids [";
    for (const int page : pages_)
        tree += std::to_string(page) + " 0 R ";
    tree += "] /Count " + std::to_string(pages_.size()) + " >>\nendobj\n";
    Put(tree);
    const std::size_t table = written_;
    std::string xref = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets_) {
        const std::string digits = std::to_string(offset);
        xref += std::string(10 - std::min<std::size_t>(10, digits.size()), '0') + digits +
                " 00000 n \n";
    }
    xref += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) +
            " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    Put(xref);
    return ok_;
}

ViewMetrics PdfMetrics(const ViewContent& content, double fontPoints) {
    ViewMetrics metrics;
    const std::size_t count = std::max<std::size_t>(1, content.FormatCount());
    metrics.advances.assign(count, {});
    const int baseHalfPoints =
        content.Size() > 0 ? content.Format(content.FormatAt(0)).halfPoints : 0;
    double largest = fontPoints;
    for (std::size_t f = 0; f < count; ++f) {
        double points = fontPoints;
        if (f < content.FormatCount()) {
            const int half = content.Format(static_cast<std::uint8_t>(f)).halfPoints;
            if (half != baseHalfPoints) points = half / 2.0;
        }
        metrics.advances[f].fill(points * kCourierAdvance);
        largest = std::max(largest, points);
    }
    metrics.ascent = largest * kAscent;
    metrics.lineHeight = largest * kLineSpacing;
    metrics.tabStop = kTabStopPoints;
    return metrics;
}

bool WritePdfPages(const ViewContent& content, const PdfPageOptions& options,
                   const PdfWriter::Sink& sink) {
    const ViewMetrics metrics = PdfMetrics(content, options.fontPoints);
    const double paperText = options.paperWidth - 2 * options.margin;
    const double gutter =
        options.lineNumbers ? std::ceil(GutterWidth(metrics, content.LineCount())) : 0;
    const double width = std::max(1.0, paperText - gutter);
    const double headerLine = kHeaderPoints * kLineSpacing;
    const double headerHeight = std::ceil(headerLine * 2);
    const double room = options.paperHeight - 2 * options.margin - headerHeight;
    const int rowsPerPage = std::max(1, static_cast<int>(std::floor(room / metrics.lineHeight)));
    const std::size_t to = std::min(options.to, content.Size());
    const std::size_t from = std::min(options.from, to);
    const int pages = CountPrintedPages(content, metrics, width, from, to, rowsPerPage);
    // Light backgrounds give way to the paper; a dark one stays, or its text would not read.
    const PrintInks inks = PrintInksFor(options.background);
    const bool printBackground = inks.printBackground;
    const std::uint32_t ink = inks.text;
    const std::uint32_t headerInk = inks.header;
    const std::uint32_t numberInk =
        GutterInk(printBackground ? options.background : std::uint32_t{0xFFFFFF});

    PdfWriter pdf(sink, options.documentName);
    const double left = options.margin;
    const double top = options.margin;
    int done = 0;
    bool cancelled = false;
    const auto startPage = [&](int page, bool first) {
        if (!first && options.progress && !options.progress(++done, pages)) {
            cancelled = true;
            return false;
        }
        const bool ok = first || pdf.EndPage();
        pdf.BeginPage(options.paperWidth, options.paperHeight);
        if (printBackground) {
            pdf.FillBox(0, 0, options.paperWidth, options.paperHeight, options.background);
        }
        const std::string number = std::to_string(page) + " / " + std::to_string(pages);
        const double advance = kHeaderPoints * kCourierAdvance;
        const double numberWidth = static_cast<double>(number.size()) * advance;
        // A long name loses its middle, so that both of its ends stay readable.
        std::string name = options.documentName;
        const auto fits = static_cast<std::size_t>(
            std::max(3.0, std::floor((paperText - numberWidth) / advance) - 4));
        if (name.size() > fits) {
            const std::size_t keep = fits - 3;
            name = name.substr(0, keep - keep / 2) + "..." + name.substr(name.size() - keep / 2);
        }
        const double baseline = top + kHeaderPoints * kAscent;
        pdf.Text(left, baseline, PdfWriter::kRegular, kHeaderPoints, headerInk, name);
        pdf.Text(left + paperText - numberWidth, baseline, PdfWriter::kRegular, kHeaderPoints,
                 headerInk, number);
        const double rule = top + headerLine * 1.3;
        pdf.Line(left, rule, left + paperText, rule, 0.5, headerInk);
        return ok;
    };
    const auto row = [&](const ViewRow& r, int index) {
        const double y = top + headerHeight + index * metrics.lineHeight + metrics.ascent;
        if (gutter > 0 && (r.start == content.LineStart(r.line) || r.start == from)) {
            // The line's number on its first row printed, right-aligned left of the text.
            const std::string number = LineNumberText(r.line);
            const double digits =
                static_cast<double>(number.size()) * metrics.advances.front()['0'];
            pdf.Text(left + gutter - metrics.advances.front()[' '] - digits, y, PdfWriter::kRegular,
                     options.fontPoints, numberInk, number);
        }
        const std::vector<TextSpan> marks;
        ForEachPiece(
            content, metrics, r.start, r.end, r.startX, r.startX, r.endX, marks,
            [&](const TextPiece& piece) {
                if (piece.tab) return;
                const RtfCharFormat& format = content.Format(content.FormatAt(piece.start));
                const double points =
                    metrics.advances[content.FormatAt(piece.start)][0] / kCourierAdvance;
                const std::string_view bytes(content.Text() + piece.start, piece.end - piece.start);
                pdf.Text(left + gutter + piece.left - r.startX, y,
                         format.bold ? PdfWriter::kBold : PdfWriter::kRegular, points,
                         format.autoColour ? ink : format.colour,
                         content.IsUtf8() ? Utf16ToWindows1252(ShownText(bytes, true))
                                          : std::string(bytes));
            });
        return true;
    };
    bool ok =
        ForEachPrintedRow(content, metrics, width, from, to, rowsPerPage, 1, pages, startPage, row);
    if (cancelled) return false;
    ok = pdf.EndPage() && ok;
    return pdf.Finish() && ok;
}

}  // namespace tintwell
