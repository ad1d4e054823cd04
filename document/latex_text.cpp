// The LaTeX text of a classified document: a fancyvrb Verbatim block of rows on a grid.
#include "document/latex_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string_view>
#include <vector>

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

// One byte as shown: "\textquotesingle{}", 18 bytes, at the most.
using ByteFragment = Fragment<24>;
// A run's change: "}\twX{".
constexpr std::size_t kMaxPerUnit = 8 + sizeof(ByteFragment::bytes);

// The document's text width (A4 less 20 mm on each side) in points, and Courier's advance in em.
constexpr double kTextWidthPoints = 170 / 25.4 * 72.27;
constexpr double kCourierAdvance = 0.6;
// No row is longer than this many columns, which keeps every line of the file well inside what
// TeX reads as one line.
constexpr std::size_t kMaxColumns = 2000;
constexpr std::size_t kFragmentColumns = 80;

struct ShownByte {
    ByteFragment fragment;
    std::uint8_t columns;
    bool reversed = false;  // in reverse video, outside any run
};

// A control byte's caret notation in reverse video.
constexpr ShownByte Reversed(std::string_view shown, std::uint8_t columns) {
    char text[24] = {'\\', 't', 'w', 'r', '{'};
    std::size_t size = 5;
    for (const char c : shown)
        text[size++] = c;
    text[size++] = '}';
    return {MakeFragment<24>(std::string_view(text, size)), columns, true};
}

constexpr std::array<ShownByte, 256> MakeShownBytes() {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<ShownByte, 256> shown{};
    for (std::size_t b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const char16_t codePoint = writer_detail::Windows1252CodePoint(byte);
        shown[b] = {writer_detail::Utf8Fragment<24>(codePoint), 1};
        if (b < 0x20) {
            const char caret[2] = {'^', static_cast<char>(b + 0x40)};
            shown[b] = Reversed(std::string_view(caret, 2), 2);
        } else if (b == 0x7F) {
            shown[b] = Reversed("^?", 2);
        } else if (codePoint == 0) {
            const char number[4] = {'<', kDigits[b >> 4], kDigits[b & 15], '>'};
            shown[b] = Reversed(std::string_view(number, 4), 4);
        }
    }
    // "^\" of 0x1C needs its backslash escaped like any other.
    shown[0x1C] = Reversed("^\\char92{}", 2);
    shown['\\'].fragment = MakeFragment<24>("\\char92{}");
    shown['{'].fragment = MakeFragment<24>("\\char123{}");
    shown['}'].fragment = MakeFragment<24>("\\char125{}");
    // T1 draws these two as curly quotes: the straight quote of textcomp, and the grave accent
    // over nothing (textcomp's backquote is a bitmap).
    shown['\''].fragment = MakeFragment<24>("\\textquotesingle{}");
    shown['`'].fragment = MakeFragment<24>("\\`{}");
    shown[0x85].fragment = MakeFragment<24>("\\twellipsis{}");
    // The euro of the typewriter face is a bitmap, and inputenc writes the two modifier letters as
    // the ASCII characters: the writer's own commands show them as the view does.
    shown[0x80].fragment = MakeFragment<24>("\\tweuro{}");
    shown[0x88].fragment = MakeFragment<24>("\\^{}");
    shown[0x98].fragment = MakeFragment<24>("\\~{}");
    // Typewriter dashes of T1 are a hyphen and two: the face's own ones, one column each.
    shown[0x96].fragment = MakeFragment<24>("\\twendash{}");
    shown[0x97].fragment = MakeFragment<24>("\\twemdash{}");
    // The soft hyphen, which inputenc makes a hyphenation point that shows nothing, as a hyphen.
    shown[0xAD].fragment = MakeFragment<24>("\\char127{}");
    // Spacing accents that textcomp would take from a bitmap face: the accents over nothing.
    shown[0xA8].fragment = MakeFragment<24>("\\\"{}");
    shown[0xAF].fragment = MakeFragment<24>("\\={}");
    shown[0xB4].fragment = MakeFragment<24>("\\'{}");
    return shown;
}
constexpr std::array<ShownByte, 256> kShownBytes = MakeShownBytes();

// The macro of run state s: "\twa" to "\twz", then "\twA" on.
char StateLetter(std::size_t state) {
    return state < 26 ? static_cast<char>('a' + state) : static_cast<char>('A' + (state - 26));
}

std::string Decimal(double value) {
    const auto hundredths = static_cast<long long>(std::floor(value * 100));
    std::string text = std::to_string(hundredths / 100);
    if (hundredths % 100 != 0) {
        text += '.';
        text += static_cast<char>('0' + hundredths % 100 / 10);
        text += static_cast<char>('0' + hundredths % 10);
    }
    return text;
}

// The colours, the run macros and the start of the Verbatim block.
std::string Definitions(const ColourScheme& scheme, const writer_detail::ColourSlots& slots,
                        bool document, std::string_view format) {
    std::string text;
    for (const StyleClassInfo& info : kStyleClasses) {
        text += "\\definecolor{tw";
        text += info.name;
        text += "}{HTML}{" +
                FormatHtmlColour(scheme.colours[static_cast<std::size_t>(info.styleClass)]) + "}\n";
    }
    // Each slot's colour by the name of the first class drawn in it.
    std::vector<std::string_view> slotNames(slots.size());
    for (int c = kStyleClassCount - 1; c >= 1; --c) {
        const auto style = MakeStyleByte(static_cast<StyleClass>(c), false);
        slotNames[slots.SlotOf(style)] = kStyleClasses[static_cast<std::size_t>(c)].name;
    }
    for (std::size_t state = 1; state < 2 * slots.size(); ++state) {
        std::string body = "#1";
        if ((state & 1) != 0) body = "\\textbf{" + body + "}";
        if (state / 2 != 0) {
            body = "\\textcolor{tw" + std::string(slotNames[state / 2]) + "}{" + body + "}";
        }
        text += "\\def\\tw";
        text += StateLetter(state);
        text += "#1{" + body + "}\n";
    }
    text +=
        "\\def\\twr#1{{\\fboxsep0pt\\colorbox{twNormalText}{\\textcolor{twBackground}{#1}}}}\n"
        "\\def\\tweuro{\\ifdefined\\euro\\makebox[.6em]{\\euro}\\else\\texteuro\\fi}\n";
    // The document's Courier has its dashes and ellipsis, one column each, in its raw encoding (T1
    // makes them of hyphens and periods); another document's face may not.
    text += document ? "\\def\\twraw#1{{\\fontencoding{8r}\\selectfont\\char#1}}\n"
                       "\\def\\twendash{\\twraw{150}}\\def\\twemdash{\\twraw{151}}"
                       "\\def\\twellipsis{\\twraw{133}}\n"
                     : "\\def\\twendash{\\textendash}\\def\\twemdash{\\textemdash}"
                       "\\def\\twellipsis{\\textellipsis}\n";
    text += "\\begin{Verbatim}[commandchars=\\\\\\{\\},formatcom=\\color{twNormalText}";
    text += format;
    text += "]\n";
    return text;
}

constexpr std::array<Continues, 256> kContinues =
    writer_detail::ContinuesOf(kShownBytes, &ShownByte::reversed);

// The run state of each style byte: 2 * colour slot + bold.
std::array<std::uint8_t, 256> StatesOf(const writer_detail::ColourSlots& slots) {
    std::array<std::uint8_t, 256> stateOf{};
    for (std::size_t key = 0; key < 256; ++key) {
        const auto style = static_cast<std::uint8_t>(key);
        stateOf[key] =
            static_cast<std::uint8_t>(2 * slots.SlotOf(style) + (IsBoldStyle(style) ? 1 : 0));
    }
    return stateOf;
}

// Writes the rows as Verbatim lines; a run of another colour or bold is its macro around it,
// closed at the end of each row. Blanks keep the run they are in.
class RowWriter {
  public:
    RowWriter(const WrittenText& text, const std::array<std::uint8_t, 256>& stateOf,
              const GridShape& shape, OutputBuffer& output)
        : text_(text), stateOf_(stateOf), shape_(shape), output_(output) {}

    std::size_t Rows() const { return rows_; }

    void BeginRow(std::size_t, bool) {
        ++rows_;
        state_ = 0;
        runStyle_ = -1;
    }

    std::size_t Stretch(std::size_t position, std::size_t end, std::size_t column) {
        std::size_t i = position;
        while (i < end) {
            i = ContinueRun(i, end);
            if (i == end || !shape_.InStretch(text_.bytes()[i])) break;
            Unit(i, column);
            ++i;
        }
        return i;
    }

    void Unit(std::size_t position, std::size_t) {
        Ensure(kMaxPerUnit);
        const std::uint8_t byte = text_.bytes()[position];
        if (byte != ' ') {
            // A colour box inside a coloured run loses the run's colour after it in pdfTeX:
            // reverse video stands between runs.
            const std::uint8_t style = text_.styles()[position];
            const bool reversed = kShownBytes[byte].reversed;
            const std::uint8_t state = reversed ? 0 : stateOf_[style];
            if (state != state_) {
                if (state_ != 0) *out_++ = '}';
                if (state != 0) {
                    out_ = Put(out_, "\\tw");
                    *out_++ = StateLetter(state);
                    *out_++ = '{';
                }
                state_ = state;
            }
            runStyle_ = reversed ? -1 : style;
        }
        out_ = Emit(out_, kShownBytes[byte].fragment);
    }

    void Blanks(std::size_t, std::size_t count, std::size_t) {
        while (count > 0) {
            Ensure(kMaxPerUnit);
            const std::size_t now = std::min(count, kMaxPerUnit);
            std::memset(out_, ' ', now);
            out_ += now;
            count -= now;
        }
    }

    void EndRow(std::size_t) {
        Ensure(4);
        if (state_ != 0) *out_++ = '}';
        *out_++ = '\n';
        output_.Commit(out_);
    }

  private:
    static char* Put(char* out, std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }

    // The bytes from i on that go on in the row as they are, one store each: blanks, and bytes
    // shown as themselves whose style draws like the run's. Most of a text goes this way.
    // Returns the first byte that does not.
    std::size_t ContinueRun(std::size_t i, std::size_t end) {
        Ensure(kMaxPerUnit);
        const std::uint8_t* const bytes = text_.bytes();
        const std::uint8_t* const styles = text_.styles();
        // In locals: a store through a char pointer could change any member, as far as the
        // compiler knows, which would have it read them all again after each byte.
        char* out = out_;
        end = std::min(end, i + static_cast<std::size_t>(end_ - out));
        const int runStyle = runStyle_;
        for (; i < end; ++i) {
            const std::uint8_t byte = bytes[i];
            const Continues continues = kContinues[byte];
            if (continues == Continues::No ||
                (continues == Continues::AsItself && styles[i] != runStyle))
                break;
            *out++ = static_cast<char>(byte);
        }
        out_ = out;
        return i;
    }

    // At least count bytes of room; asked for many units at once, so that a unit costs one
    // comparison.
    void Ensure(std::size_t count) {
        if (end_ - out_ >= static_cast<std::ptrdiff_t>(count)) return;
        if (out_ != nullptr) output_.Commit(out_);
        const std::size_t room = std::max(count, 64 * kMaxPerUnit);
        out_ = output_.Room(room);
        end_ = out_ + room;
    }

    const WrittenText& text_;
    const std::array<std::uint8_t, 256>& stateOf_;
    const GridShape& shape_;
    OutputBuffer& output_;
    char* out_ = nullptr;
    char* end_ = nullptr;
    std::uint8_t state_ = 0;
    int runStyle_ = -1;  // a style byte that draws in state_, or none
    std::size_t rows_ = 0;
};

bool IsDark(std::uint32_t colour) {
    const int high = std::max({RedOf(colour), GreenOf(colour), BlueOf(colour)});
    const int low = std::min({RedOf(colour), GreenOf(colour), BlueOf(colour)});
    return (high + low) / 2 < 128;
}

void EmitLatex(const WrittenText& text, const ColourScheme& scheme, const LatexOptions& options,
               OutputBuffer& output) {
    const bool document = options.layout == LatexLayout::Document;
    const int points = std::clamp(scheme.fontSize, 1, 1638);
    double fontPoints = points;
    std::size_t width = std::min(options.width, kMaxColumns);
    if (document) {
        const auto fitting = static_cast<std::size_t>(
            std::max(1.0, std::floor(kTextWidthPoints / (kCourierAdvance * points))));
        if (width == 0) width = fitting;
        if (width > fitting)
            fontPoints = kTextWidthPoints / (kCourierAdvance * static_cast<double>(width));
    } else if (width == 0) {
        width = kFragmentColumns;
    }

    const writer_detail::ColourSlots slots(scheme);
    std::string format;
    if (document) {
        output.Put(
            "\\documentclass[a4paper]{article}\n"
            "\\usepackage[T1]{fontenc}\n"
            "\\usepackage[utf8]{inputenc}\n"
            "\\usepackage{textcomp}\n"
            "\\usepackage{courier}\n"
            "\\usepackage{eurosym}\n"
            "\\usepackage{xcolor}\n"
            "\\usepackage{fancyvrb}\n"
            "\\setlength{\\textwidth}{170mm}\\setlength{\\textheight}{257mm}\n"
            "\\setlength{\\oddsidemargin}{-5.4mm}\\setlength{\\evensidemargin}{-5.4mm}\n"
            "\\setlength{\\topmargin}{-5.4mm}\\setlength{\\headheight}{0pt}"
            "\\setlength{\\headsep}{0pt}\n"
            "\\pagestyle{empty}\n"
            "\\DeclareFontEncoding{8r}{}{}\\DeclareFontSubstitution{8r}{pcr}{m}{n}\n"
            // The euro sign's glyph is named "e" in its font: text taken from the PDF gets "€".
            "\\ifdefined\\pdfgentounicode\\input{glyphtounicode}\\pdfgentounicode=1\n"
            "\\pdfglyphtounicode{tfm:feymr10/e}{20AC}\\pdfglyphtounicode{tfm:feybr10/e}{20AC}\\fi\n"
            "\\begin{document}\n");
        format = "\\fontsize{" + Decimal(fontPoints) + "}{" + Decimal(fontPoints * 1.2) +
                 "}\\selectfont";
    }
    output.Put(Definitions(scheme, slots, document, format));
    if (document && IsDark(scheme.colours[0])) output.Put("\\pagecolor{twBackground}\n");

    GridShape shape;
    for (std::size_t b = 0; b < 256; ++b)
        shape.columns[b] = kShownBytes[b].columns;
    shape.tabColumns = TabColumnsOf(scheme.fontName, points);
    shape.width = width;
    shape.longLines = options.longLines;
    const unsigned threads = std::clamp(options.threads, 1u, writer_detail::kMaxWritingThreads);
    const std::vector<writer_detail::GridPiece> pieces =
        writer_detail::SplitLines(text, writer_detail::SelectLines(text, options.lines), threads);
    const std::array<std::uint8_t, 256> stateOf = StatesOf(slots);
    std::vector<std::size_t> rows(pieces.size());
    const auto writePiece = [&](std::size_t k, OutputBuffer& buffer) {
        RowWriter writer(text, stateOf, shape, buffer);
        WalkGrid(text, pieces[k].lines, shape, writer);
        rows[k] = writer.Rows();
    };
    if (pieces.size() == 1) {
        writePiece(0, output);
    } else {
        writer_detail::WritePiecesInOrder(pieces.size(), threads, 2 * writer_detail::kPieceBytes,
                                          output, writePiece);
    }
    output.Put("\\end{Verbatim}\n");
    // A document without a line would have no page at all.
    if (document && std::accumulate(rows.begin(), rows.end(), std::size_t{0}) == 0)
        output.Put("\\mbox{}\n");
    if (document) output.Put("\\end{document}\n");
}

}  // namespace

std::string BuildLatexText(const SourceDocument& document, const ColourScheme& scheme,
                           const LatexOptions& options) {
    const WrittenText text(document);
    OutputBuffer output(3 * text.size() + 4096);
    EmitLatex(text, scheme, options, output);
    return output.TakeText();
}

bool WriteLatexText(const SourceDocument& document, const ColourScheme& scheme,
                    const LatexOptions& options, const OutputSink& sink) {
    return writer_detail::EmitToSink(sink, [&](OutputBuffer& output) {
        const WrittenText text(document);
        EmitLatex(text, scheme, options, output);
    });
}

}  // namespace tintwell
