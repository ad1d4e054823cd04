// The terminal text of a classified document: UTF-8 with ANSI colours, control bytes made visible.
#include "document/ansi_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "document/output_buffer.h"
#include "document/svg_picture.h"

namespace tintwell {
namespace {

using writer_detail::Emit;
using writer_detail::Fragment;
using writer_detail::kBlockBytes;
using writer_detail::MakeFragment;
using writer_detail::OutputBuffer;
using writer_detail::WrittenText;

// One source byte as shown: at most "ESC[7m<81>ESC[27m", 13 bytes.
using ByteFragment = Fragment<16>;
// One change of attributes: at most "ESC[0;1;38;2;255;255;255;48;2;255;255;255m", 42 bytes.
using SgrFragment = Fragment<48>;
constexpr std::size_t kMaxPerPosition = sizeof(SgrFragment::bytes) + sizeof(ByteFragment::bytes);

constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kReverse = "\x1b[7m";
constexpr std::string_view kReverseOff = "\x1b[27m";

struct FragmentText {
    char bytes[16]{};
    std::size_t size = 0;

    constexpr void Add(char c) { bytes[size++] = c; }
    constexpr void Add(std::string_view text) {
        for (const char c : text)
            Add(c);
    }
    constexpr ByteFragment Done() const { return MakeFragment<16>(std::string_view(bytes, size)); }
};

constexpr ByteFragment Utf8Of(char16_t codePoint) {
    return writer_detail::Utf8Fragment<16>(codePoint);
}

// A control byte as the user sees it: its caret notation or number, in reverse video.
constexpr ByteFragment Visible(std::string_view shown) {
    FragmentText text;
    text.Add(kReverse);
    text.Add(shown);
    text.Add(kReverseOff);
    return text.Done();
}

constexpr std::array<ByteFragment, 256> MakeByteFragments() {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<ByteFragment, 256> fragments{};
    for (std::size_t b = 0; b < 256; ++b) {
        if (b < 0x20) {
            const char caret[2] = {'^', static_cast<char>(b + 0x40)};
            fragments[b] = Visible(std::string_view(caret, 2));
        } else if (b == 0x7F) {
            fragments[b] = Visible("^?");
        } else if (writer_detail::Windows1252CodePoint(static_cast<std::uint8_t>(b)) == 0) {
            const char number[4] = {'<', kDigits[b >> 4], kDigits[b & 15], '>'};
            fragments[b] = Visible(std::string_view(number, 4));
        } else {
            fragments[b] =
                Utf8Of(writer_detail::Windows1252CodePoint(static_cast<std::uint8_t>(b)));
        }
    }
    // A tab keeps its meaning; LF and the CR of a CR LF are written by the line-end step.
    fragments['\t'] = Utf8Of(u'\t');
    return fragments;
}
constexpr std::array<ByteFragment, 256> kByteFragments = MakeByteFragments();

// A C1 control of a UTF-8 text, which terminals act on, as "<U+0085>" in reverse video.
char* EmitVisibleC1(char* out, std::uint32_t codePoint) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    const char shown[8] = {
        '<', 'U', '+', '0', '0', kDigits[codePoint >> 4], kDigits[codePoint & 15], '>'};
    std::memcpy(out, kReverse.data(), kReverse.size());
    out += kReverse.size();
    std::memcpy(out, shown, sizeof shown);
    out += sizeof shown;
    std::memcpy(out, kReverseOff.data(), kReverseOff.size());
    return out + kReverseOff.size();
}

// Blanks and tabs show no colour or weight: they keep whatever run they are in.
constexpr bool KeepsRun(std::uint8_t byte) {
    return byte == ' ' || byte == '\t';
}

// The foreground (38) or background (48) colour.
std::string ColourParameters(std::uint32_t colour, AnsiColours colours, int which = 38) {
    if (colours == AnsiColours::Palette256) {
        return std::to_string(which) + ";5;" + std::to_string(NearestPaletteColour(colour));
    }
    return std::to_string(which) + ";2;" + std::to_string(RedOf(colour)) + ";" +
           std::to_string(GreenOf(colour)) + ";" + std::to_string(BlueOf(colour));
}

// The attributes as a small state machine: state 0 is the terminal's default (NormalText's
// colour, not bold); every other state is 2 * colour slot + bold, one slot per other distinct
// colour of the scheme. A change writes the whole new state, after a reset when leaving one that
// is not the default, so no attribute of the old state can linger. On a marked line every state
// has the mark's background and its own foreground, NormalText's included: the scheme's colours
// are made for a background like the mark's, not for the terminal's.
class Attributes {
  public:
    Attributes(const ColourScheme& scheme, AnsiColours colours) {
        const writer_detail::ColourSlots slots(scheme);
        for (std::size_t key = 0; key < 256; ++key) {
            const auto style = static_cast<std::uint8_t>(key);
            stateOfStyle_[key] =
                static_cast<std::uint8_t>(2 * slots.SlotOf(style) + (IsBoldStyle(style) ? 1 : 0));
        }
        const std::size_t states = 2 * slots.size();
        fromDefault_.resize(states);
        fromOther_.resize(states);
        marked_.resize(states);
        fromOther_[0] = MakeFragment<48>(kReset);
        const std::string mark = ColourParameters(MarkedLineColour(scheme), colours, 48);
        for (std::size_t state = 0; state < states; ++state) {
            marked_[state] = MakeFragment<48>(
                std::string("\x1b[0;") + ((state & 1) != 0 ? "1;" : "") +
                ColourParameters(slots.ColourOf(state / 2), colours) + ";" + mark + "m");
        }
        for (std::size_t state = 1; state < states; ++state) {
            std::string parameters = (state & 1) != 0 ? "1" : "";
            if (state / 2 != 0) {
                if (!parameters.empty()) parameters += ';';
                parameters += ColourParameters(slots.ColourOf(state / 2), colours);
            }
            fromDefault_[state] = MakeFragment<48>("\x1b[" + parameters + "m");
            fromOther_[state] = MakeFragment<48>("\x1b[0;" + parameters + "m");
        }
    }

    std::uint8_t StateOf(std::uint8_t style) const { return stateOfStyle_[style]; }
    const SgrFragment& Change(std::uint8_t from, std::uint8_t to) const {
        return from == 0 ? fromDefault_[to] : fromOther_[to];
    }
    // The state on a marked line, from any other.
    const SgrFragment& Marked(std::uint8_t to) const { return marked_[to]; }

  private:
    std::array<std::uint8_t, 256> stateOfStyle_{};
    std::vector<SgrFragment> fromDefault_;
    std::vector<SgrFragment> fromOther_;
    std::vector<SgrFragment> marked_;
};

// The lines' numbers: faint, right-aligned, the column (with two blanks after the number) a
// multiple of eight wide.
class LineNumbers {
  public:
    LineNumbers(const WrittenText& text, bool shown) : shown_(shown) {
        if (!shown || text.size() == 0) return;
        std::size_t lines = static_cast<std::size_t>(
            std::count(text.bytes(), text.bytes() + text.size(), std::uint8_t{'\n'}));
        if (text.bytes()[text.size() - 1] != '\n') ++lines;
        const std::size_t digits = std::to_string(lines).size();
        width_ = std::max<std::size_t>(6, digits);
        width_ += (8 - (width_ + 2) % 8) % 8;
    }

    bool Shown() const { return shown_; }
    void Put(std::size_t number, OutputBuffer& output) const {
        const std::string digits = std::to_string(number);
        std::string prefix = "\x1b[2m";
        prefix.append(width_ - std::min(width_, digits.size()), ' ');
        prefix += digits;
        prefix += "\x1b[22m  ";
        output.Put(prefix);
    }

  private:
    bool shown_;
    std::size_t width_ = 6;
};

}  // namespace

int NearestPaletteColour(std::uint32_t colour) {
    const int red = RedOf(colour), green = GreenOf(colour), blue = BlueOf(colour);
    // The "red mean" weighting of the RGB distance: a cheap, good approximation of how far apart
    // two colours look.
    const auto distance = [&](int r, int g, int b) {
        const long mean = (red + r) / 2;
        const long dr = red - r, dg = green - g, db = blue - b;
        return ((512 + mean) * dr * dr >> 8) + 4 * dg * dg + ((767 - mean) * db * db >> 8);
    };
    constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
    int best = 16;
    long bestDistance = distance(0, 0, 0);
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                const long d = distance(kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
                if (d < bestDistance) {
                    best = 16 + 36 * r + 6 * g + b;
                    bestDistance = d;
                }
            }
        }
    }
    for (int k = 0; k < 24; ++k) {
        const int level = 8 + 10 * k;
        const long d = distance(level, level, level);
        if (d < bestDistance) {
            best = 232 + k;
            bestDistance = d;
        }
    }
    return best;
}

namespace {

void EmitAnsi(const WrittenText& text, const ColourScheme& scheme, const AnsiOptions& options,
              OutputBuffer& output) {
    const Attributes attributes(scheme, options.colours);
    const LineNumbers numbers(text, options.lineNumbers);

    const std::uint8_t* const source = text.bytes();
    const std::uint8_t* const styles = text.styles();
    const std::size_t size = text.size();
    std::uint8_t state = 0;
    bool lineStart = true;
    std::size_t line = 0;
    LineMarks::Cursor marks(options.marks);
    const bool marking = !options.marks.Empty();
    bool marked = false;  // the line is marked: its attributes are in force from its start
    const bool utf8 = options.encoding == TextEncoding::Utf8;
    std::size_t i = 0;
    while (i < size) {
        const std::size_t end = std::min(size, i + kBlockBytes);
        char* out = output.Room((end - i) * kMaxPerPosition);
        for (; i < end; ++i) {
            const std::uint8_t byte = source[i];
            if (lineStart && numbers.Shown()) {
                output.Commit(out);
                numbers.Put(++line, output);
                out = output.Room((end - i) * kMaxPerPosition);
            }
            if (lineStart && marking) {
                marked = marks.Next();
                if (marked) out = Emit(out, attributes.Marked(0));
            }
            lineStart = byte == '\n';
            if (byte == '\n' || (byte == '\r' && i + 1 < size && source[i + 1] == '\n')) {
                if (state != 0 || marked) out = Emit(out, attributes.Change(1, 0));
                state = 0;
                marked = false;
                *out++ = static_cast<char>(byte);
                continue;
            }
            if (!KeepsRun(byte)) {
                const std::uint8_t next = attributes.StateOf(styles[i]);
                if (next != state) {
                    out = Emit(out,
                               marked ? attributes.Marked(next) : attributes.Change(state, next));
                    state = next;
                }
            }
            std::uint32_t codePoint = 0;
            const std::size_t length =
                utf8 && byte >= 0x80 ? Utf8SequenceAt(source + i, size - i, codePoint) : 0;
            if (length == 0) {
                out = Emit(out, kByteFragments[byte]);
            } else if (codePoint < 0xA0) {
                out = EmitVisibleC1(out, codePoint);
                i += length - 1;
            } else {
                // The character's further bytes share its style (see WrittenText).
                std::memcpy(out, source + i, length);
                out += length;
                i += length - 1;
            }
        }
        output.Commit(out);
    }
    if (state != 0 || marked) output.Put(kReset);
}

}  // namespace

std::string BuildAnsiText(const SourceDocument& document, const ColourScheme& scheme,
                          const AnsiOptions& options) {
    const WrittenText text(document, options.encoding);
    OutputBuffer output(2 * text.size() + 64);
    EmitAnsi(text, scheme, options, output);
    return output.TakeText();
}

bool WriteAnsiText(const SourceDocument& document, const ColourScheme& scheme,
                   const AnsiOptions& options, const OutputSink& sink) {
    return writer_detail::EmitToSink(sink, [&](OutputBuffer& output) {
        const WrittenText text(document, options.encoding);
        EmitAnsi(text, scheme, options, output);
    });
}

}  // namespace tintwell
