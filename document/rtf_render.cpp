// The RTF text of a classified document.
#include "document/rtf_render.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "document/output_buffer.h"

namespace tintwell {
namespace {

using writer_detail::CharFragment;
using writer_detail::Emit;
using writer_detail::kBlockBytes;
using writer_detail::MakeFragment;
using writer_detail::OutputBuffer;
using writer_detail::WrittenText;

constexpr CharFragment HexEscape(std::size_t byte) {
    constexpr char kDigits[] = "0123456789abcdef";
    const char text[4] = {'\\', '\'', kDigits[byte >> 4], kDigits[byte & 15]};
    return MakeFragment<8>(std::string_view(text, 4));
}

// What each source byte becomes for the view: LF a line break, CR and zero nothing, backslash and
// braces escaped, every other byte itself.
constexpr std::array<CharFragment, 256> MakeViewFragments() {
    std::array<CharFragment, 256> fragments = writer_detail::IdentityFragments();
    fragments['\r'] = MakeFragment<8>("");
    fragments[0] = MakeFragment<8>("");
    fragments['\n'] = MakeFragment<8>("\\line ");
    fragments['\\'] = MakeFragment<8>("\\\\");
    fragments['{'] = MakeFragment<8>("\\{");
    fragments['}'] = MakeFragment<8>("\\}");
    return fragments;
}

// For other programs every byte shows: paragraph ends for LF and a lone CR (the line end of old
// Mac files, which word processors take as one; the CR of a CR LF writes nothing), tabs by name,
// a zero byte as the symbol for null (U+2400, "?" where a reader knows no Unicode: a "\'00" is
// shown by none; the blank ends the number, where some readers would take a blank after the "?"
// along with it), and every other byte outside printable ASCII by its number in the declared
// code page.
constexpr std::array<CharFragment, 256> MakeOtherFragments() {
    std::array<CharFragment, 256> fragments = MakeViewFragments();
    for (std::size_t b = 0; b < 256; ++b) {
        if (b < 0x20 || b >= 0x7F) fragments[b] = HexEscape(b);
    }
    fragments['\r'] = MakeFragment<8>("\\par ");
    fragments[0] = MakeFragment<8>("\\u9216 ?");
    fragments['\n'] = MakeFragment<8>("\\par ");
    fragments['\t'] = MakeFragment<8>("\\tab ");
    return fragments;
}

constexpr std::array<CharFragment, 256> kViewFragments = MakeViewFragments();
constexpr std::array<CharFragment, 256> kOtherFragments = MakeOtherFragments();

// "\cfN " for every colour number a style byte can name.
constexpr std::array<CharFragment, 256> kColourSwitches = [] {
    std::array<CharFragment, 256> switches{};
    for (std::size_t n = 1; n < switches.size(); ++n) {
        char text[8] = {'\\', 'c', 'f'};
        std::size_t size = 3;
        if (n >= 100) text[size++] = static_cast<char>('0' + n / 100);
        if (n >= 10) text[size++] = static_cast<char>('0' + n / 10 % 10);
        text[size++] = static_cast<char>('0' + n % 10);
        text[size++] = ' ';
        switches[n] = MakeFragment<8>(std::string_view(text, size));
    }
    return switches;
}();

// The most one position adds: "\b0 ", a colour switch block and a character block.
constexpr std::size_t kMaxPerPosition = 4 + 2 * sizeof(CharFragment::bytes);

// Word processors take font sizes from 1 to 1638 points.
constexpr long long kMinReaderPoints = 1;
constexpr long long kMaxReaderPoints = 1638;

// The index of the background's colour entry in the text for other programs.
constexpr int kBackgroundEntry = kStyleClassCount;

void AppendDecimal(std::string& text, long long value) {
    text += std::to_string(value);
}

// A brace or backslash in the name would end the font table or start a control word, and a ";"
// would end the name; for other programs, bytes outside printable ASCII go by their number.
void AppendFontName(std::string& text, std::string_view name, RtfAudience audience) {
    for (const char c : name) {
        const auto byte = static_cast<std::uint8_t>(c);
        const bool numbered =
            c == ';' || (audience == RtfAudience::OtherPrograms && (byte < 0x20 || byte >= 0x7F));
        if (numbered) {
            const CharFragment escape = HexEscape(byte);
            text.append(escape.bytes, escape.size);
            continue;
        }
        if (c == '\\' || c == '{' || c == '}') text += '\\';
        text += c;
    }
}

std::string Header(const ColourScheme& scheme, RtfAudience audience, TextEncoding encoding) {
    const bool others = audience == RtfAudience::OtherPrograms;
    std::string text = others ? "{\\rtf1\\ansi\\ansicpg1252\\deff0\\viewbksp1" : "{\\rtf1";
    // The view reads a UTF-8 text's bytes as its characters once the code page says so.
    if (!others && encoding == TextEncoding::Utf8) text += "\\ansicpg65001";
    text += "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 ";
    AppendFontName(text, scheme.fontName, audience);
    text += ";}}{\\colortbl ;";
    for (int c = 1; c < kStyleClassCount; ++c) {
        AppendRtfColour(text, scheme.colours[static_cast<std::size_t>(c)]);
    }
    const std::uint32_t background = scheme.colours[0] & 0xFFFFFF;
    if (others) AppendRtfColour(text, background);
    text += '}';
    if (others) {
        text +=
            "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}"
            "{\\sp{\\sn fillColor}{\\sv ";
        AppendDecimal(text, background);  // 0x00BBGGRR, as the shape's colour is counted
        text += "}}}}}";
    }
    text += "\\f0\\fs";
    const long long points =
        others ? std::clamp<long long>(scheme.fontSize, kMinReaderPoints, kMaxReaderPoints)
               : scheme.fontSize;
    AppendDecimal(text, 2 * points);
    if (others) {
        text += "\\chcbpat";
        AppendDecimal(text, kBackgroundEntry);
    }
    text += ' ';
    return text;
}

// "\uN ?" for one UTF-16 unit: N as the signed 16-bit number RTF reads.
char* EmitUnicodeUnit(char* out, std::uint32_t unit) {
    *out++ = '\\';
    *out++ = 'u';
    if (unit >= 0x8000) {
        *out++ = '-';
        unit = 0x10000 - unit;
    }
    char digits[5];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + unit % 10);
        unit /= 10;
    } while (unit != 0);
    while (count > 0)
        *out++ = digits[--count];
    std::memcpy(out, " ?", 2);
    return out + 2;
}

// A character beyond ASCII for other programs, or one surrogate pair beyond U+FFFF.
char* EmitUnicode(char* out, std::uint32_t codePoint) {
    if (codePoint < 0x10000) return EmitUnicodeUnit(out, codePoint);
    const std::uint32_t offset = codePoint - 0x10000;
    out = EmitUnicodeUnit(out, 0xD800 + (offset >> 10));
    return EmitUnicodeUnit(out, 0xDC00 + (offset & 0x3FF));
}

// The most a character beyond the room of its first position takes: two "\u-10179 ?".
constexpr std::size_t kUnicodeSlack = 32;

// Utf8: the characters beyond ASCII as "\uN ?" (for other programs); otherwise byte by byte.
template <bool Utf8>
void WriteBody(const WrittenText& text, const std::array<CharFragment, 256>& characters,
               OutputBuffer& output) {
    const std::uint8_t* const source = text.bytes();
    const std::uint8_t* const styles = text.styles();
    bool bold = false;
    std::size_t lastColour = 0;  // no class has the number 0 after the NormalText rule
    int previousStyle = -1;      // the raw style byte handled last; equal bytes need no switch
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = std::min(text.size(), i + kBlockBytes);
        char* out = output.Room((end - i) * kMaxPerPosition + (Utf8 ? kUnicodeSlack : 0));
        while (i < end) {
            const std::uint8_t style = styles[i];
            if (style != previousStyle) {
                previousStyle = style;
                std::size_t drawn = style;
                if (IsBoldStyle(style)) {
                    drawn = static_cast<std::size_t>(style - kBoldFlag);
                    if (!bold) {
                        std::memcpy(out, "\\b ", 3);
                        out += 3;
                        bold = true;
                    }
                } else if (bold) {
                    std::memcpy(out, "\\b0 ", 4);
                    out += 4;
                    bold = false;
                }
                if (drawn == 0) drawn = 1;
                if (drawn != lastColour) {
                    out = Emit(out, kColourSwitches[drawn]);
                    lastColour = drawn;
                }
            }
            const std::uint8_t byte = source[i];
            if constexpr (Utf8) {
                std::uint32_t codePoint = 0;
                const std::size_t length =
                    byte >= 0x80 ? Utf8SequenceAt(source + i, text.size() - i, codePoint) : 0;
                if (length > 0) {
                    // The character's further bytes share its style (see WrittenText).
                    out = EmitUnicode(out, codePoint);
                    i += length;
                    continue;
                }
            }
            // A CR LF is one line end, written for the LF.
            if (!(byte == '\r' && i + 1 < text.size() && source[i + 1] == '\n')) {
                out = Emit(out, characters[byte]);
            }
            ++i;
        }
        output.Commit(out);
    }
}

void EmitRtf(const WrittenText& text, const ColourScheme& scheme, RtfAudience audience,
             TextEncoding encoding, OutputBuffer& output) {
    output.Put(Header(scheme, audience, encoding));
    if (audience == RtfAudience::View) {
        WriteBody<false>(text, kViewFragments, output);
    } else if (encoding == TextEncoding::Utf8) {
        WriteBody<true>(text, kOtherFragments, output);
    } else {
        WriteBody<false>(text, kOtherFragments, output);
    }
    output.Put("}");
}

}  // namespace

void AppendRtfColour(std::string& text, std::uint32_t colour) {
    text += "\\red";
    AppendDecimal(text, RedOf(colour));
    text += "\\green";
    AppendDecimal(text, GreenOf(colour));
    text += "\\blue";
    AppendDecimal(text, BlueOf(colour));
    text += ';';
}

std::string BuildRtfText(const SourceDocument& document, const ColourScheme& scheme,
                         RtfAudience audience, TextEncoding encoding) {
    const WrittenText text(document, encoding);
    OutputBuffer output(5 * (text.size() + 1));
    EmitRtf(text, scheme, audience, encoding, output);
    return output.TakeText();
}

bool WriteRtfText(const SourceDocument& document, const ColourScheme& scheme, RtfAudience audience,
                  const OutputSink& sink) {
    return WriteRtfText(document, scheme, audience, TextEncoding::Windows1252, sink);
}

bool WriteRtfText(const SourceDocument& document, const ColourScheme& scheme, RtfAudience audience,
                  TextEncoding encoding, const OutputSink& sink) {
    return writer_detail::EmitToSink(sink, [&](OutputBuffer& output) {
        const WrittenText text(document, encoding);
        EmitRtf(text, scheme, audience, encoding, output);
    });
}

std::string BuildRtfText(const SourceDocument& document, const ColourScheme& scheme) {
    return BuildRtfText(document, scheme, RtfAudience::View);
}

SourceRange SourceRangeOfViewText(const SourceDocument& document, std::size_t viewStart,
                                  std::size_t viewEnd, TextEncoding encoding) {
    const WrittenText text(document, encoding);
    const std::uint8_t* const source = text.bytes();
    // Positions in the document, past the bytes the text leaves out at its start.
    const std::size_t offset = static_cast<std::size_t>(source - document.sourceBytes.data());
    viewEnd = std::max(viewStart, viewEnd);
    SourceRange range{offset + text.size(), offset + text.size()};
    std::size_t shown = 0;  // shown bytes before position i
    bool started = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (kViewFragments[source[i]].size == 0) continue;
        if (shown == viewStart) {
            range.start = offset + i;
            started = true;
            if (viewEnd == viewStart) return {offset + i, offset + i};
        }
        ++shown;
        if (started && shown == viewEnd) {
            range.end = offset + i + 1;
            return range;
        }
    }
    return range;
}

}  // namespace tintwell
