// The PDF writer: objects with their offsets, text in Courier, and the view's pages laid out in it.
#include "toolkit/text/pdf_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <set>

#include "toolkit/text/caret_moves.h"
#include "toolkit/text/utf8_text.h"
#include "toolkit/text/view_gutter.h"
#include "toolkit/text/windows_1252.h"

namespace tintwell {
namespace {

// Whether Courier draws the character: Windows-1252 has it, and the standard faces' glyphs, which
// readers have, do (the euro sign came after them).
bool InCourier(char32_t character) {
    // A result of '?' means that Windows-1252 lacks the character, except for the question mark
    // itself. The range check comes first because the cast would cut a larger code point down to
    // some other character. PdfMetrics and WritePdfPages both choose the font by this test, so
    // measured and drawn widths agree.
    return character < 0x10000 && character != 0x20AC &&
           (Windows1252Byte(static_cast<char16_t>(character)) != '?' || character == '?');
}

// Four hexadecimal digits.
std::string Hex4(std::uint32_t value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string digits;
    for (int shift = 12; shift >= 0; shift -= 4)
        digits += kHex[(value >> shift) & 0xF];
    return digits;
}

// Courier's advance and the line the view's pages give it, in parts of the font's size.
constexpr double kCourierAdvance = 0.6;
constexpr double kLineSpacing = 1.2;
// The baseline lies this far below the top of its row: 8.3 points for a size of 10.
constexpr double kAscent = 0.83;
constexpr double kHeaderPoints = 8;
// The view's tab stops: 80 pixels of a 96-dpi screen.
constexpr double kTabStopPoints = 80 * 72.0 / 96;

// Numbers as PDF writes them, whatever the locale: a point and at most three decimals.
std::string Number(double value) {
    // A value too long for the buffer is written as 0. Three decimals are always produced, so the
    // trimming of zeros stops at the point at the latest: 100.000 gives 100, 0.600 gives 0.6, and
    // -0.0001 gives -0, which is turned into 0.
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

// Red is in the lowest byte and blue in the third, each scaled to the range 0 to 1: 0x0000FF gives
// "1 0 0".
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
            // Always three octal digits, so that a digit following in the text is not read as part
            // of the escape: byte 0x85 becomes \205.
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

// The order of the objects here fixes their numbers, which other places write out as constants:
// the fonts 3 and 4 in EndPage, the root 1 and the facts 5 in Finish's trailer. The bytes above
// 127 in the second line mark the file as binary for programs that transfer it.
PdfWriter::PdfWriter(const Sink& sink, const std::string& title) : sink_(sink) {
    Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // 1 the catalog, 2 the page tree (written last), 3 and 4 the fonts, 5 the document's facts.
    BeginObject();
    Put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    // Holds number 2 for the page tree, whose offset Finish fills in once all pages are known.
    offsets_.push_back(0);
    for (const char* face : {"Courier", "Courier-Bold"}) {
        BeginObject();
        Put(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + face +
            " /Encoding /WinAnsiEncoding >>\nendobj\n");
    }
    BeginObject();
    Put("<< /Title " + Literal(title) + " /Creator (Tintwell) /Producer (Tintwell) >>\nendobj\n");
}

// Everything written goes through here, so that written_ is the offset of the next byte. After the
// first failure the sink is not called again, which lets callers write on and look at the result
// once at the end.
bool PdfWriter::Put(std::string_view piece) {
    if (!ok_) return false;
    ok_ = sink_(piece);
    written_ += piece.size();
    return ok_;
}

int PdfWriter::BeginObject() {
    // Object n has its offset at index n - 1, so the size after the push is the new object's
    // number. The offset must be taken before the object's first line is written.
    offsets_.push_back(written_);
    const int number = static_cast<int>(offsets_.size());
    Put(std::to_string(number) + " 0 obj\n");
    return number;
}

// Gives out a number that can be referred to before the object exists. Its offset stays 0 until
// BeginReserved sets it, so every reserved object has to be written before Finish builds the
// table.
int PdfWriter::ReserveObject() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size());
}

void PdfWriter::BeginReserved(int number) {
    offsets_[static_cast<std::size_t>(number - 1)] = written_;
    Put(std::to_string(number) + " 0 obj\n");
}

// Adds a run of characters to the page and notes their glyphs for the subset. Faces are told apart
// by address and read again by WriteFace, so a face must stay alive and in place until Finish. The
// place in faces_ gives the resource name, /E1 for the first, which EndPage repeats.
void PdfWriter::Glyphs(double x, double y, const TrueTypeFace& face, double points,
                       std::uint32_t colour, std::u32string_view characters) {
    auto it = std::find_if(faces_.begin(), faces_.end(),
                           [&face](const EmbeddedFace& known) { return known.face == &face; });
    if (it == faces_.end()) {
        EmbeddedFace added;
        added.face = &face;
        added.font = ReserveObject();
        // Four more numbers directly after the font's: WriteFace relies on font + 1 to font + 4
        // being the descendant font, the descriptor, the font file and the map to Unicode.
        for (int k = 0; k < 4; ++k)
            ReserveObject();
        faces_.push_back(added);
        // Found anew, since push_back may have moved the elements.
        it = faces_.end() - 1;
    }
    // Two-byte glyph numbers, the face's own (Identity-H, and its CIDs are glyphs).
    std::string glyphs = "<";
    for (const char32_t character : characters) {
        const std::uint16_t glyph = face.GlyphOf(character);
        // When several characters share a glyph, the first one drawn is kept as the text it stands
        // for.
        it->glyphs.try_emplace(glyph, character);
        glyphs += Hex4(glyph);
    }
    glyphs += ">";
    // Callers measure y downwards from the top of the page, PDF upwards from the bottom, hence the
    // subtraction here and in the other drawing methods.
    content_ += "BT " + Colour(colour) + " rg /E" + std::to_string(it - faces_.begin() + 1) + ' ' +
                Number(points) + " Tf 1 0 0 1 " + Number(x) + ' ' + Number(pageHeight_ - y) +
                " Tm " + glyphs + " Tj ET\n";
}

// Runs from Finish, after the last page, because the subset, the widths and the map need every
// glyph that was used.
void PdfWriter::WriteFace(std::size_t index) {
    const EmbeddedFace& embedded = faces_[index];
    const TrueTypeFace& face = *embedded.face;
    // A subset's name: six capitals and the face's name in letters and digits.
    std::string name = "TWAAA" + std::string(1, static_cast<char>('A' + index % 26)) + "+";
    for (const char c : face.Name()) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) name += c;
    }
    // The prefix alone has seven characters, so this size means that the face's name gave no
    // letter or digit.
    if (name.size() == 7) name += "Face";
    const int font = embedded.font;
    BeginReserved(font);
    Put("<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
        " /Encoding /Identity-H /DescendantFonts [" + std::to_string(font + 1) +
        " 0 R] /ToUnicode " + std::to_string(font + 4) + " 0 R >>\nendobj\n");
    std::string widths;
    // Face measures are in parts of the font's size, PDF wants thousandths: an advance of 0.5 is
    // written as 500.
    for (const auto& [glyph, character] : embedded.glyphs)
        widths += std::to_string(glyph) + " [" + Number(face.Advance(glyph) * 1000) + "] ";
    BeginReserved(font + 1);
    Put("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
        " /FontDescriptor " +
        std::to_string(font + 2) + " 0 R /CIDToGIDMap /Identity /W [" + widths + "] >>\nendobj\n");
    const double* box = face.Box();
    BeginReserved(font + 2);
    Put("<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [" +
        Number(box[0] * 1000) + ' ' + Number(box[1] * 1000) + ' ' + Number(box[2] * 1000) + ' ' +
        Number(box[3] * 1000) + "] /ItalicAngle 0 /Ascent " + Number(face.Ascent() * 1000) +
        " /Descent " + Number(face.Descent() * 1000) + " /CapHeight " +
        Number(face.Ascent() * 1000) + " /StemV 80 /FontFile2 " + std::to_string(font + 3) +
        " 0 R >>\nendobj\n");
    std::set<std::uint16_t> used;
    for (const auto& [glyph, character] : embedded.glyphs)
        used.insert(glyph);
    const std::string file = face.Subset(used);
    BeginReserved(font + 3);
    // Both lengths are the same because the font file is stored uncompressed. The line break
    // before endstream is not counted.
    Put("<< /Length " + std::to_string(file.size()) + " /Length1 " + std::to_string(file.size()) +
        " >>\nstream\n");
    Put(file);
    Put("\nendstream\nendobj\n");
    // What the glyphs stand for, so that the text can be searched and copied.
    std::string map =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
        "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
    const std::vector<std::pair<std::uint16_t, char32_t>> pairs(embedded.glyphs.begin(),
                                                                embedded.glyphs.end());
    // A block of bfchar may hold at most 100 entries, so 250 glyphs make blocks of 100, 100 and
    // 50.
    for (std::size_t at = 0; at < pairs.size(); at += 100) {
        const std::size_t count = std::min<std::size_t>(100, pairs.size() - at);
        map += std::to_string(count) + " beginbfchar\n";
        for (std::size_t k = at; k < at + count; ++k) {
            std::u16string units;
            // A character beyond U+FFFF becomes two units, written together in one string: U+1F600
            // as D83DDE00.
            AppendUtf16(pairs[k].second, units);
            map += "<" + Hex4(pairs[k].first) + "> <";
            for (const char16_t unit : units)
                map += Hex4(unit);
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    BeginReserved(font + 4);
    Put("<< /Length " + std::to_string(map.size()) + " >>\nstream\n" + map +
        "\nendstream\nendobj\n");
}

// Has to come before any drawing: the drawing methods turn y round with this height, and EndPage
// writes both sizes as the page's box.
void PdfWriter::BeginPage(double width, double height) {
    pageWidth_ = width;
    pageHeight_ = height;
    content_.clear();
}

void PdfWriter::FillBox(double x, double y, double width, double height, std::uint32_t colour) {
    // PDF wants the lower left corner, so the box's height is taken off as well: on a page 842
    // high, a box 20 high at y 10 starts at 812.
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
    // The drawing was collected in content_ because the stream's length stands before its bytes.
    // The stream is written first, so its number is known to the page object.
    const int stream = BeginObject();
    Put("<< /Length " + std::to_string(content_.size()) + " >>\nstream\n");
    Put(content_);
    Put("\nendstream\nendobj\n");
    content_.clear();
    pages_.push_back(BeginObject());
    std::string fonts = "/F1 3 0 R /F2 4 0 R";
    // Lists every face met so far, whether this page uses it or not; a face first met on a later
    // page cannot be needed here.
    for (std::size_t f = 0; f < faces_.size(); ++f)
        fonts += " /E" + std::to_string(f + 1) + ' ' + std::to_string(faces_[f].font) + " 0 R";
    Put("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(pageWidth_) + ' ' +
        Number(pageHeight_) + "] /Resources << /Font << " + fonts + " >> >> /Contents " +
        std::to_string(stream) + " 0 R >>\nendobj\n");
    return ok_;
}

// Writes what depends on the whole document: the faces, the page tree and the table of offsets.
// The table comes last because it needs the place of every object. The last page must have been
// ended before.
bool PdfWriter::Finish() {
    for (std::size_t f = 0; f < faces_.size(); ++f)
        WriteFace(f);
    offsets_[1] = written_;
    std::string tree = "2 0 obj\n<< /Type /Pages /Kids [";
    for (const int page : pages_)
        tree += std::to_string(page) + " 0 R ";
    tree += "] /Count " + std::to_string(pages_.size()) + " >>\nendobj\n";
    Put(tree);
    const std::size_t table = written_;
    // The count is one more than the objects, for the free entry 0 at the head of the table.
    std::string xref = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets_) {
        const std::string digits = std::to_string(offset);
        // Each entry must be exactly 20 bytes, as readers compute its place: ten digits and the
        // ten characters that follow, of which the blank before the line break is one.
        xref += std::string(10 - std::min<std::size_t>(10, digits.size()), '0') + digits +
                " 00000 n \n";
    }
    xref += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) +
            " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    Put(xref);
    return ok_;
}

// Measures for laying out the view in PDF points. Text in the size of the first character takes
// fontPoints, other sizes keep their own: with 20 half-points at the start and fontPoints 9, a
// format of 28 half-points is 14 points high.
ViewMetrics PdfMetrics(const ViewContent& content, double fontPoints,
                       const std::function<const TrueTypeFace*(char32_t, bool)>& faceFor) {
    ViewMetrics metrics;
    // At least one entry, so that a content without formats still has widths at index 0.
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
    // All rows share the height of the largest format, even if no character uses it: a largest
    // size of 10 gives rows of 12 points.
    metrics.ascent = largest * kAscent;
    metrics.lineHeight = largest * kLineSpacing;
    metrics.tabStop = kTabStopPoints;
    // Characters of Windows-1252 in Courier, every other as its face draws it.
    std::vector<double> points(count);
    std::vector<bool> bold(count);
    for (std::size_t f = 0; f < count; ++f) {
        points[f] = metrics.advances[f]['x'] / kCourierAdvance;
        bold[f] = f < content.FormatCount() && content.Format(static_cast<std::uint8_t>(f)).bold;
    }
    // The captures are copies, because the function is kept in the metrics and outlives this call.
    // A character without a face counts as wide as one of Courier's, which matches the byte drawn
    // for it.
    metrics.characters = std::make_shared<CharacterAdvances>(
        [points, bold, faceFor](std::uint8_t format, char32_t character) {
            const std::size_t f = std::min<std::size_t>(format, points.size() - 1);
            const TrueTypeFace* face =
                faceFor && !InCourier(character) ? faceFor(character, bold[f]) : nullptr;
            return points[f] *
                   (face != nullptr ? face->Advance(face->GlyphOf(character)) : kCourierAdvance);
        });
    return metrics;
}

bool WritePdfPages(const ViewContent& content, const PdfPageOptions& options,
                   const PdfWriter::Sink& sink) {
    const ViewMetrics metrics = PdfMetrics(content, options.fontPoints, options.faceFor);
    const double paperText = options.paperWidth - 2 * options.margin;
    const double gutter =
        options.lineNumbers ? std::ceil(GutterWidth(metrics, content.LineCount())) : 0;
    const double width = std::max(1.0, paperText - gutter);
    const double headerLine = kHeaderPoints * kLineSpacing;
    // Two lines of 9.6 points, rounded up to 20, are kept free for the header and its rule on
    // every page.
    const double headerHeight = std::ceil(headerLine * 2);
    const double room = options.paperHeight - 2 * options.margin - headerHeight;
    // With a paper height of 842, margins of 50 and rows of 12 points, 722 points remain, which
    // hold 60 rows. At least one row is taken, however small the paper.
    const int rowsPerPage = std::max(1, static_cast<int>(std::floor(room / metrics.lineHeight)));
    const std::size_t to = std::min(options.to, content.Size());
    // Bounded by to, so a range given the wrong way round becomes an empty one.
    const std::size_t from = std::min(options.from, to);
    // Counted in advance because the header of the first page already shows the total. It takes
    // the same metrics, width, range and rows per page as the printing below, or the total would
    // not match.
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
    // Closes the previous page, if there is one, and begins the next with its background and
    // header. Progress is therefore reported between pages, not after the last one. The background
    // is filled first, since later drawing covers earlier.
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
        // Four characters are left free between name and number. The lower bound of 3 leaves room
        // for the dots and keeps the subtraction below from wrapping. With room for 20, a longer
        // name keeps its first 9 and last 8 characters around the dots.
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
        // The baseline of the row, since PDF places text by its baseline and not by its top.
        const double y = top + headerHeight + index * metrics.lineHeight + metrics.ascent;
        // The second condition numbers the first row even when the range starts in the middle of a
        // line.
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
                // A tab draws nothing; the piece after it has its own left edge.
                if (piece.tab) return;
                const RtfCharFormat& format = content.Format(content.FormatAt(piece.start));
                // The size is got back from the advance, which PdfMetrics made by multiplying it
                // by Courier's 0.6.
                const double points =
                    metrics.advances[content.FormatAt(piece.start)][0] / kCourierAdvance;
                const std::uint32_t colour = format.autoColour ? ink : format.colour;
                const PdfWriter::Font font = format.bold ? PdfWriter::kBold : PdfWriter::kRegular;
                // Takes off the row's own start, so that a wrapped row begins at the left edge of
                // the text again.
                const double x = left + gutter - r.startX;
                // Such bytes are Windows-1252 already, the encoding given to both Courier fonts,
                // so the piece goes out unchanged.
                if (!content.IsUtf8()) {
                    pdf.Text(
                        x + piece.left, y, font, points, colour,
                        std::string_view(content.Text() + piece.start, piece.end - piece.start));
                    return;
                }
                // Runs of characters of Windows-1252 in Courier, and runs of one face's.
                std::string bytes;
                std::u32string others;
                const TrueTypeFace* face = nullptr;
                double runX = piece.left;
                // Writes the run collected so far; at most one of the two strings is filled at a
                // time. It has to run before face and runX change, because it still draws with the
                // old ones.
                auto flush = [&] {
                    if (!bytes.empty()) pdf.Text(x + runX, y, font, points, colour, bytes);
                    if (!others.empty()) pdf.Glyphs(x + runX, y, *face, points, colour, others);
                    bytes.clear();
                    others.clear();
                };
                double at = piece.left;
                for (std::size_t i = piece.start; i < piece.end;) {
                    double next = at;
                    const std::size_t after = StepOverCharacter(content, metrics, i, next);
                    const TextCharacter character =
                        Utf8CharacterAt(content.Text(), content.Size(), i);
                    const TrueTypeFace* drawing =
                        InCourier(character.codePoint) || !options.faceFor
                            ? nullptr
                            : options.faceFor(character.codePoint, format.bold);
                    // Only the start of a run is placed and the font's advances carry the rest, so
                    // each change of font starts a new run at its measured position.
                    if (drawing != face) flush();
                    if (bytes.empty() && others.empty()) {
                        runX = at;
                        face = drawing;
                    }
                    if (drawing != nullptr) {
                        others.push_back(character.codePoint);
                    } else {
                        bytes.push_back(
                            character.codePoint < 0x10000
                                ? Windows1252Byte(static_cast<char16_t>(character.codePoint))
                                : '?');
                    }
                    at = next;
                    i = after;
                }
                flush();
            });
        return true;
    };
    bool ok =
        ForEachPrintedRow(content, metrics, width, from, to, rowsPerPage, 1, pages, startPage, row);
    // Nothing more is written after cancelling, so the sink is left with a PDF that has no page
    // tree and no table.
    if (cancelled) return false;
    // The calls stand before ok so that they run even after a failure; the last page has no
    // startPage after it to end it.
    ok = pdf.EndPage() && ok;
    return pdf.Finish() && ok;
}

}  // namespace tintwell
