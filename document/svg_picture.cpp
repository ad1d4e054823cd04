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

using writer_detail::Emit;
using writer_detail::Fragment;
using writer_detail::GridShape;
using writer_detail::MakeFragment;
using writer_detail::OutputBuffer;
using writer_detail::WrittenText;

// One byte as shown: "⟨81⟩" (eight bytes of UTF-8) at the most.
using ByteFragment = Fragment<16>;
// A run's start: "</tspan><tspan x="123456789.25" fill="#RRGGBB" font-weight="bold">".
constexpr std::size_t kMaxRunStart = 96;
constexpr std::size_t kMaxPerUnit = kMaxRunStart + sizeof(ByteFragment::bytes);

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

// A length in pixels with at most two decimals.
void AppendPixels(std::string& text, double pixels) {
    const auto hundredths = static_cast<long long>(std::llround(pixels * 100));
    text += std::to_string(hundredths / 100);
    const long long rest = hundredths % 100;
    if (rest != 0) {
        text += '.';
        text += static_cast<char>('0' + rest / 10);
        if (rest % 10 != 0) text += static_cast<char>('0' + rest % 10);
    }
}

// The same for a run's x, into the output as it is written.
char* PutPixels(char* out, long long hundredths) {
    char digits[24];
    std::size_t count = 0;
    long long whole = hundredths / 100;
    do {
        digits[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    while (count > 0)
        *out++ = digits[--count];
    const long long rest = hundredths % 100;
    if (rest != 0) {
        *out++ = '.';
        *out++ = static_cast<char>('0' + rest / 10);
        if (rest % 10 != 0) *out++ = static_cast<char>('0' + rest % 10);
    }
    return out;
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
};

// Writes the rows: a band behind each row of a marked line, then the row's <text> with its runs.
// A run is one <tspan> at its column's x, of one colour and weight; blanks keep the run they are
// in.
class RowWriter {
  public:
    RowWriter(const WrittenText& text, const ColourScheme& scheme, const SvgOptions& options,
              const Grid& grid, OutputBuffer& output)
        : text_(text), options_(options), grid_(grid), output_(output) {
        const writer_detail::ColourSlots slots(scheme);
        for (std::size_t key = 0; key < 256; ++key) {
            const auto style = static_cast<std::uint8_t>(key);
            stateOf_[key] =
                static_cast<std::uint8_t>(2 * slots.SlotOf(style) + (IsBoldStyle(style) ? 1 : 0));
        }
        for (std::size_t state = 0; state < 2 * slots.size(); ++state) {
            std::string attributes = "\"";
            if (state / 2 != 0) attributes += " fill=\"" + Colour(slots.ColourOf(state / 2)) + "\"";
            if ((state & 1) != 0) attributes += " font-weight=\"bold\"";
            attributes += ">";
            runAttributes_.push_back(MakeFragment<40>(attributes));
        }
        band_ = "<rect width=\"100%\" height=\"";
        AppendPixels(band_, grid.lineHeight);
        band_ += "\" fill=\"" + Colour(MarkedLineColour(scheme)) + "\" y=\"";
        for (std::size_t column = 0; column < xCache_.size(); ++column)
            xCache_[column] = Hundredths(column);
    }

    void BeginRow(std::size_t line, bool) {
        std::string start;
        const double top = kMargin + static_cast<double>(row_) * grid_.lineHeight;
        if (IsLineInSpans(options_.markedLines, line)) {
            start = band_;
            AppendPixels(start, top);
            start += "\"/>";
        }
        start += "<text y=\"";
        AppendPixels(start, top + grid_.ascent);
        start += "\">";
        output_.Put(start);
        ++row_;
        open_ = false;
        ownRun_ = false;
        Reserve();
    }

    void Unit(std::size_t position, std::size_t column) {
        const std::uint8_t byte = text_.bytes()[position];
        if (byte == ' ') {
            Blanks(position, 1, column);
            return;
        }
        if (end_ - out_ < static_cast<std::ptrdiff_t>(kMaxPerUnit)) Reserve();
        const ShownByte& shown = kShownBytes[byte];
        const std::uint8_t state = stateOf_[text_.styles()[position]];
        if (!open_ || state != state_ || shown.own || ownRun_ || pendingBlanks_ > 0 ||
            column >= runStart_ + kRunColumns) {
            StartRun(state, pendingBlanks_ > 0 ? pendingColumn_ : column);
            PutPendingBlanks();
        }
        ownRun_ = shown.own;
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
            if (end_ - out_ < static_cast<std::ptrdiff_t>(kMaxPerUnit)) Reserve();
            StartRun(0, pendingColumn_);
            PutPendingBlanks();
        }
        if (end_ - out_ < 32) Reserve();
        if (open_) out_ = Put(out_, "</tspan>");
        out_ = Put(out_, "</text>\n");
        output_.Commit(out_);
        out_ = end_ = nullptr;
    }

  private:
    static char* Put(char* out, std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }

    long long Hundredths(std::size_t column) const {
        return std::llround((kMargin + static_cast<double>(column) * grid_.advance) * 100);
    }

    void StartRun(std::uint8_t state, std::size_t column) {
        if (open_) out_ = Put(out_, "</tspan>");
        out_ = Put(out_, "<tspan x=\"");
        out_ = PutPixels(out_, column < xCache_.size() ? xCache_[column] : Hundredths(column));
        out_ = Emit(out_, runAttributes_[state]);
        open_ = true;
        state_ = state;
        runStart_ = column;
    }

    void PutBlanks(std::size_t count) {
        while (count > 0) {
            if (end_ - out_ < static_cast<std::ptrdiff_t>(kMaxPerUnit)) Reserve();
            const std::size_t now = std::min<std::size_t>(count, kMaxPerUnit);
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

    // Room for many units at once, so that a unit costs one comparison.
    void Reserve() {
        if (out_ != nullptr) output_.Commit(out_);
        constexpr std::size_t kRoom = 64 * kMaxPerUnit;
        out_ = output_.Room(kRoom);
        end_ = out_ + kRoom;
    }

    const WrittenText& text_;
    const SvgOptions& options_;
    const Grid& grid_;
    OutputBuffer& output_;
    std::array<std::uint8_t, 256> stateOf_{};
    std::vector<Fragment<40>> runAttributes_;
    std::array<long long, 1024> xCache_{};
    std::string band_;
    std::size_t row_ = 0;
    char* out_ = nullptr;
    char* end_ = nullptr;
    bool open_ = false;
    bool ownRun_ = false;
    std::uint8_t state_ = 0;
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
    const writer_detail::GridLines lines = writer_detail::SelectLines(text, options.lines);
    const writer_detail::GridExtent extent = MeasureGrid(text, lines, shape);
    const std::size_t columns = options.width != 0 ? options.width : extent.columns;

    std::string size;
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
    RowWriter rows(text, scheme, options, grid, output);
    WalkGrid(text, lines, shape, rows);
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
    OutputBuffer output(4 * text.size() + 1024);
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
