// The SVG picture of a classified document: rows of text on the grid of a monospace face.
#include "document/svg_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "document/html_export.h"
#include "document/output_buffer.h"
#include "document/text_grid_walk.h"

namespace tintwell {
namespace {

using writer_detail::Continues;
using writer_detail::Emit;
using writer_detail::Fragment;
using writer_detail::GridShape;
using writer_detail::MakeFragment;
using writer_detail::OutputBuffer;
using writer_detail::WrittenText;

// One byte as shown: "⟨81⟩" (eight bytes of UTF-8) at the most.
using ByteFragment = Fragment<16>;

// The view's margin round the text, in pixels.
constexpr double kMargin = 4;
// A run starts again at its own x after this many columns, so that a face a little wider or
// narrower than assumed cannot move the text far from its columns.
constexpr std::size_t kRunColumns = 32;

struct ShownByte {
    ByteFragment fragment;
    std::uint8_t columns;
    bool own;  // drawn as a run of its own, since fonts may lack its glyph
};

constexpr std::array<ShownByte, 256> MakeShownBytes() {
    std::array<ShownByte, 256> shown{};
    for (std::size_t b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const char16_t codePoint = writer_detail::Windows1252CodePoint(byte);
        shown[b] = {writer_detail::Utf8Fragment<16>(codePoint), 1, false};
        if (b < 0x20 || b == 0x7F) {
            const char16_t picture =
                b == 0x7F ? char16_t{0x2421} : static_cast<char16_t>(0x2400 + b);
            shown[b] = {writer_detail::Utf8Fragment<16>(picture), 1, true};
        } else if (codePoint == 0) {
            constexpr char kDigits[] = "0123456789ABCDEF";
            // "⟨", two digits, "⟩": brackets no byte of the table gives, so they cannot be text.
            const char text[8] = {'\xE2',          '\x9F', '\xA8', kDigits[b >> 4],
                                  kDigits[b & 15], '\xE2', '\x9F', '\xA9'};
            shown[b] = {MakeFragment<16>(std::string_view(text, 8)), 4, true};
        }
    }
    // Browsers draw the soft hyphen with no width: what follows it needs its own x.
    shown[0xAD].own = true;
    shown['<'].fragment = MakeFragment<16>("&lt;");
    shown['>'].fragment = MakeFragment<16>("&gt;");
    shown['&'].fragment = MakeFragment<16>("&amp;");
    shown['"'].fragment = MakeFragment<16>("&quot;");
    shown['\''].fragment = MakeFragment<16>("&apos;");
    return shown;
}
constexpr std::array<ShownByte, 256> kShownBytes = MakeShownBytes();

constexpr std::array<Continues, 256> kContinues =
    writer_detail::ContinuesOf(kShownBytes, &ShownByte::own);

long long HundredthsOf(double pixels) {
    return std::llround(pixels * 100);
}

// "00" to "99": numbers are written two digits at a time, which halves the divisions.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = static_cast<char>('0' + n / 10);
        pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

// A length in pixels (never negative) with at most two decimals, from its hundredths, into the
// output as it is written: every row has one.
char* PutPixels(char* out, long long hundredths) {
    const auto value = static_cast<unsigned long long>(hundredths);
    unsigned long long whole = value / 100;
    const auto rest = static_cast<std::size_t>(value % 100);
    std::size_t digits = 1;
    for (unsigned long long power = 10; digits < 19 && whole >= power; power *= 10)
        ++digits;
    char* last = out + digits;
    for (; whole >= 100; whole /= 100) {
        last -= 2;
        std::memcpy(last, &kDigitPairs[2 * static_cast<std::size_t>(whole % 100)], 2);
    }
    if (whole >= 10) {
        std::memcpy(out, &kDigitPairs[2 * static_cast<std::size_t>(whole)], 2);
    } else {
        *out = static_cast<char>('0' + whole);
    }
    out += digits;
    if (rest != 0) {
        *out++ = '.';
        *out++ = kDigitPairs[2 * rest];
        if (rest % 10 != 0) *out++ = kDigitPairs[2 * rest + 1];
    }
    return out;
}

void AppendPixels(std::string& text, double pixels) {
    char digits[32];
    text.append(digits, PutPixels(digits, HundredthsOf(pixels)));
}

char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// A face's name as one family in the font-family list: letters, digits, blanks, "-", "_" and "."
// are kept, so that no name can end the list or the attribute.
std::string FamilyName(std::string_view name) {
    std::string kept;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= 'a' && byte <= 'z') || c == ' ' || c == '-' || c == '_' || c == '.')
            kept += c;
    }
    return kept;
}

std::string FontFamily(std::string_view fontName) {
    const std::string name = FamilyName(fontName);
    std::string families = name.empty() ? "" : "'" + name + "', ";
    const MonospaceMetrics metrics = MetricsOfFont(fontName);
    if (metrics.advance == MetricsOfFont("Courier").advance) {
        families += "'Courier New', 'Liberation Mono', 'Nimbus Mono PS', Cousine, ";
    } else if (metrics.advance == MetricsOfFont("DejaVu Sans Mono").advance) {
        families += "'DejaVu Sans Mono', Menlo, ";
    }
    return families + "monospace";
}

std::string Colour(std::uint32_t colour) {
    return "#" + FormatHtmlColour(colour);
}

// The picture's grid in pixels.
struct Grid {
    double fontPixels = 0;
    double advance = 0;     // pixels per column
    double lineHeight = 0;  // pixels per row, whole
    double ascent = 0;      // from a row's top to its baseline
    std::size_t tabColumns = 10;

    explicit Grid(const ColourScheme& scheme) {
        const int points = std::clamp(scheme.fontSize, 1, 1638);
        const MonospaceMetrics metrics = MetricsOfFont(scheme.fontName);
        fontPixels = points * 96.0 / 72.0;
        advance = metrics.advance * fontPixels;
        lineHeight = std::max(1.0, std::ceil((metrics.ascent + metrics.descent) * fontPixels));
        ascent = metrics.ascent * fontPixels;
        tabColumns = TabColumnsOf(scheme.fontName, points);
    }

    // The x of a column, in hundredths of a pixel.
    long long XOf(std::size_t column) const {
        return HundredthsOf(kMargin + static_cast<double>(column) * advance);
    }
};

// What every row of a picture is written with, computed once for all of its rows: the run state
// of each style byte (2 * colour slot + bold), each state's attributes, the start of a run at
// each of the columns most rows reach, the band behind a marked row.
struct RowParts {
    RowParts(const ColourScheme& scheme, const Grid& grid, const GridShape& shape) {
        const writer_detail::ColourSlots slots(scheme);
        for (std::size_t key = 0; key < 256; ++key) {
            const auto style = static_cast<std::uint8_t>(key);
            stateOf[key] =
                static_cast<std::uint8_t>(2 * slots.SlotOf(style) + (IsBoldStyle(style) ? 1 : 0));
        }
        for (std::size_t state = 0; state < 2 * slots.size(); ++state) {
            std::string attributes = "\"";
            if (state / 2 != 0) attributes += " fill=\"" + Colour(slots.ColourOf(state / 2)) + "\"";
            if ((state & 1) != 0) attributes += " font-weight=\"bold\"";
            attributes += ">";
            runAttributes.push_back(MakeFragment<40>(attributes));
        }
        for (std::size_t column = 0; column < kCachedColumns; ++column) {
            char start[32] = "<tspan x=\"";
            const char* end = PutPixels(start + 10, grid.XOf(column));
            runStarts.push_back(
                MakeFragment<24>(std::string_view(start, static_cast<std::size_t>(end - start))));
        }
        band = "<rect width=\"100%\" height=\"";
        AppendPixels(band, grid.lineHeight);
        band += "\" fill=\"" + Colour(MarkedLineColour(scheme)) + "\" y=\"";
        for (std::size_t b = 0; b < 256; ++b)
            inStretch[b] = shape.InStretch(static_cast<std::uint8_t>(b));
    }

    // "<tspan x="1345249.93" (20 bytes, the largest font's) holds any column below this.
    static constexpr std::size_t kCachedColumns = 1024;

    std::array<std::uint8_t, 256> stateOf{};
    std::vector<Fragment<40>> runAttributes;
    std::vector<Fragment<24>> runStarts;  // "<tspan x="123.45"
    std::string band;                     // up to its y
    std::array<bool, 256> inStretch{};
};

// Writes rows from firstRow on: a band behind each row of a marked line, then the row's <text>
// with its runs. A run is one <tspan> at its column's x, of one colour and weight; blanks keep
// the run they are in.
class RowWriter {
  public:
    RowWriter(const WrittenText& text, const RowParts& parts, const Grid& grid,
              const std::vector<LineSpan>& markedLines, std::size_t firstRow, OutputBuffer& output)
        : text_(text),
          parts_(parts),
          grid_(grid),
          markedLines_(markedLines),
          output_(output),
          row_(firstRow) {}

    void BeginRow(std::size_t line, bool) {
        const double top = kMargin + static_cast<double>(row_) * grid_.lineHeight;
        Ensure(parts_.band.size() + kMaxRowStart);
        if (IsLineInSpans(markedLines_, line)) {
            out_ = Put(out_, parts_.band);
            out_ = PutPixels(out_, HundredthsOf(top));
            out_ = Put(out_, "\"/>");
        }
        out_ = Put(out_, "<text y=\"");
        out_ = PutPixels(out_, HundredthsOf(top + grid_.ascent));
        out_ = Put(out_, "\">");
        ++row_;
        open_ = false;
        ownRun_ = false;
    }

    std::size_t Stretch(std::size_t position, std::size_t end, std::size_t column) {
        std::size_t i = position;
        while (i < end) {
            if (open_ && !ownRun_) {
                const std::size_t next = ContinueRun(i, end, column);
                column += next - i;
                i = next;
                if (i == end) break;
            }
            if (!parts_.inStretch[text_.bytes()[i]]) break;
            Unit(i, column);
            ++i;
            ++column;
        }
        return i;
    }

    void Unit(std::size_t position, std::size_t column) {
        const std::uint8_t byte = text_.bytes()[position];
        if (byte == ' ') {
            Blanks(position, 1, column);
            return;
        }
        Ensure(kMaxRunStart);
        const ShownByte& shown = kShownBytes[byte];
        const std::uint8_t style = text_.styles()[position];
        const std::uint8_t state = parts_.stateOf[style];
        if (!open_ || state != state_ || shown.own || ownRun_ || pendingBlanks_ > 0 ||
            column >= runStart_ + kRunColumns) {
            StartRun(state, pendingBlanks_ > 0 ? pendingColumn_ : column);
            PutPendingBlanks();
        }
        runStyle_ = style;
        ownRun_ = shown.own;
        Ensure(sizeof(ByteFragment::bytes));
        out_ = Emit(out_, shown.fragment);
    }

    // Blanks go into the open run; where none is open (at a row's start, after a run of its own)
    // they wait for the next character's run, since a renderer may misplace a run of blanks alone.
    void Blanks(std::size_t, std::size_t count, std::size_t column) {
        if (open_ && !ownRun_) {
            PutBlanks(count);
            return;
        }
        if (pendingBlanks_ == 0) pendingColumn_ = column;
        pendingBlanks_ += count;
    }

    void EndRow(std::size_t) {
        if (pendingBlanks_ > 0) {
            Ensure(kMaxRunStart);
            StartRun(0, pendingColumn_);
            PutPendingBlanks();
        }
        Ensure(32);
        if (open_) out_ = Put(out_, "</tspan>");
        out_ = Put(out_, "</text>\n");
        output_.Commit(out_);
    }

  private:
    // A run's start: "</tspan><tspan x="123456789.25" fill="#RRGGBB" font-weight="bold">", its
    // x and attributes copied as whole blocks.
    static constexpr std::size_t kMaxRunStart = 96;
    // A row's start but the band: "<text y="123456789.25">" and the band's y.
    static constexpr std::size_t kMaxRowStart = 96;

    // The bytes from i on that go on in the open run as they are, one store each: blanks, and
    // bytes shown as themselves whose style draws like the run's, within the run's columns. Most
    // of a text goes this way. Returns the first byte that does not.
    std::size_t ContinueRun(std::size_t i, std::size_t end, std::size_t column) {
        Ensure(kMaxRunStart);
        const std::uint8_t* const bytes = text_.bytes();
        const std::uint8_t* const styles = text_.styles();
        // In locals: a store through a char pointer could change any member, as far as the
        // compiler knows, which would have it read them all again after each byte.
        char* out = out_;
        end = std::min(end, i + static_cast<std::size_t>(end_ - out));
        const std::size_t runEnd = runStart_ + kRunColumns;
        const std::size_t inColumns = column < runEnd ? i + (runEnd - column) : i;
        const int runStyle = runStyle_;
        for (; i < end; ++i) {
            const std::uint8_t byte = bytes[i];
            const Continues continues = kContinues[byte];
            if (continues == Continues::No ||
                (continues == Continues::AsItself && (styles[i] != runStyle || i >= inColumns)))
                break;
            *out++ = static_cast<char>(byte);
        }
        out_ = out;
        return i;
    }

    void StartRun(std::uint8_t state, std::size_t column) {
        if (open_) out_ = Put(out_, "</tspan>");
        if (column < parts_.runStarts.size()) {
            out_ = Emit(out_, parts_.runStarts[column]);
        } else {
            out_ = Put(out_, "<tspan x=\"");
            out_ = PutPixels(out_, grid_.XOf(column));
        }
        out_ = Emit(out_, parts_.runAttributes[state]);
        open_ = true;
        state_ = state;
        runStart_ = column;
    }

    void PutBlanks(std::size_t count) {
        while (count > 0) {
            Ensure(kMaxRunStart);
            const std::size_t now = std::min<std::size_t>(count, kMaxRunStart);
            std::memset(out_, ' ', now);
            out_ += now;
            count -= now;
        }
    }

    void PutPendingBlanks() {
        PutBlanks(pendingBlanks_);
        pendingBlanks_ = 0;
        ownRun_ = false;
    }

    // At least count bytes of room; asked for many units at once, so that a unit costs one
    // comparison.
    void Ensure(std::size_t count) {
        if (end_ - out_ >= static_cast<std::ptrdiff_t>(count)) return;
        if (out_ != nullptr) output_.Commit(out_);
        const std::size_t room = std::max<std::size_t>(count, 64 * kMaxRunStart);
        out_ = output_.Room(room);
        end_ = out_ + room;
    }

    const WrittenText& text_;
    const RowParts& parts_;
    const Grid& grid_;
    const std::vector<LineSpan>& markedLines_;
    OutputBuffer& output_;
    std::size_t row_ = 0;
    char* out_ = nullptr;
    char* end_ = nullptr;
    bool open_ = false;
    bool ownRun_ = false;
    std::uint8_t state_ = 0;
    int runStyle_ = -1;  // a style byte that draws in state_, while a run is open
    std::size_t runStart_ = 0;
    std::size_t pendingBlanks_ = 0;
    std::size_t pendingColumn_ = 0;
};

void EmitSvg(const WrittenText& text, const ColourScheme& scheme, const SvgOptions& options,
             OutputBuffer& output) {
    const Grid grid(scheme);
    GridShape shape;
    for (std::size_t b = 0; b < 256; ++b)
        shape.columns[b] = kShownBytes[b].columns;
    shape.tabColumns = grid.tabColumns;
    shape.width = options.width;
    shape.longLines = options.longLines;
    const unsigned threads = std::clamp(options.threads, 1u, writer_detail::kMaxWritingThreads);
    // The picture's size comes first: each piece's rows, and the row each piece starts with.
    const std::vector<writer_detail::GridPiece> pieces = writer_detail::SplitLines(
        text, writer_detail::SelectLines(text, options.lines), threads, &shape);
    std::vector<std::size_t> firstRows;
    writer_detail::GridExtent extent;
    for (const writer_detail::GridPiece& piece : pieces) {
        firstRows.push_back(extent.rows);
        extent.rows += piece.extent.rows;
        extent.columns = std::max(extent.columns, piece.extent.columns);
    }
    const std::size_t columns = options.width != 0 ? options.width : extent.columns;

    std::string width, height;
    AppendPixels(width, 2 * kMargin + static_cast<double>(columns) * grid.advance);
    AppendPixels(height, 2 * kMargin + static_cast<double>(extent.rows) * grid.lineHeight);
    std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
        "\" font-family=\"" + FontFamily(scheme.fontName) + "\" font-size=\"";
    head += std::to_string(grid.fontPixels).substr(0, 8);
    head += "px\" fill=\"" + Colour(scheme.colours[1]) + "\" xml:space=\"preserve\">\n";
    // Browsers give <text> white-space of its own, which the root's xml:space does not reach.
    head += "<style>text{white-space:pre}</style>\n";
    head += "<rect width=\"100%\" height=\"100%\" fill=\"" + Colour(scheme.colours[0]) + "\"/>\n";
    output.Put(head);
    const RowParts parts(scheme, grid, shape);
    const auto writePiece = [&](std::size_t k, OutputBuffer& buffer) {
        RowWriter rows(text, parts, grid, options.markedLines, firstRows[k], buffer);
        WalkGrid(text, pieces[k].lines, shape, rows);
    };
    if (pieces.size() == 1) {
        writePiece(0, output);
    } else {
        // A picture is about five times its text.
        writer_detail::WritePiecesInOrder(pieces.size(), threads, 8 * writer_detail::kPieceBytes,
                                          output, writePiece);
    }
    output.Put("</svg>\n");
}

}  // namespace

std::uint32_t MarkedLineColour(const ColourScheme& scheme) {
    const std::uint32_t background = scheme.colours[0];
    const std::uint32_t text = scheme.colours[1];
    const auto mix = [](int from, int to) { return from + (to - from) / 5; };
    return MakeColour(mix(RedOf(background), RedOf(text)), mix(GreenOf(background), GreenOf(text)),
                      mix(BlueOf(background), BlueOf(text)));
}

std::string BuildSvgPicture(const SourceDocument& document, const ColourScheme& scheme,
                            const SvgOptions& options) {
    const WrittenText text(document);
    // A picture of code is about five times its text.
    OutputBuffer output(6 * text.size() + 4096);
    EmitSvg(text, scheme, options, output);
    return output.TakeText();
}

bool WriteSvgPicture(const SourceDocument& document, const ColourScheme& scheme,
                     const SvgOptions& options, const OutputSink& sink) {
    return writer_detail::EmitToSink(sink, [&](OutputBuffer& output) {
        const WrittenText text(document);
        EmitSvg(text, scheme, options, output);
    });
}

}  // namespace tintwell
