// The RTF text of a classified document.
#include "document/rtf_render.h"

#include <algorithm>
#include <array>
#include <cstring>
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

std::string Header(const ColourScheme& scheme, RtfAudience audience) {
    const bool others = audience == RtfAudience::OtherPrograms;
    std::string text = others ? "{\\rtf1\\ansi\\ansicpg1252\\deff0\\viewbksp1" : "{\\rtf1";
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

void WriteBody(const WrittenText& text, const std::array<CharFragment, 256>& characters,
               OutputBuffer& output) {
    const std::uint8_t* const source = text.bytes();
    const std::uint8_t* const styles = text.styles();
    bool bold = false;
    std::size_t lastColour = 0;  // no class has the number 0 after the NormalText rule
    int previousStyle = -1;      // the raw style byte handled last; equal bytes need no switch
    for (std::size_t begin = 0; begin < text.size(); begin += kBlockBytes) {
        const std::size_t end = std::min(text.size(), begin + kBlockBytes);
        char* out = output.Room((end - begin) * kMaxPerPosition);
        for (std::size_t i = begin; i < end; ++i) {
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
            // A CR LF is one line end, written for the LF.
            if (byte == '\r' && i + 1 < text.size() && source[i + 1] == '\n') continue;
            out = Emit(out, characters[byte]);
        }
        output.Commit(out);
    }
}

void EmitRtf(const WrittenText& text, const ColourScheme& scheme, RtfAudience audience,
             OutputBuffer& output) {
    output.Put(Header(scheme, audience));
    WriteBody(text, audience == RtfAudience::View ? kViewFragments : kOtherFragments, output);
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
                         RtfAudience audience) {
    const WrittenText text(document);
    OutputBuffer output(5 * (text.size() + 1));
    EmitRtf(text, scheme, audience, output);
    return output.TakeText();
}

bool WriteRtfText(const SourceDocument& document, const ColourScheme& scheme, RtfAudience audience,
                  const OutputSink& sink) {
    return writer_detail::EmitToSink(sink, [&](OutputBuffer& output) {
        const WrittenText text(document);
        EmitRtf(text, scheme, audience, output);
    });
}

std::string BuildRtfText(const SourceDocument& document, const ColourScheme& scheme) {
    return BuildRtfText(document, scheme, RtfAudience::View);
}

SourceRange SourceRangeOfViewText(const SourceDocument& document, std::size_t viewStart,
                                  std::size_t viewEnd) {
    const WrittenText text(document);
    const std::uint8_t* const source = text.bytes();
    viewEnd = std::max(viewStart, viewEnd);
    SourceRange range{text.size(), text.size()};
    std::size_t shown = 0;  // shown bytes before position i
    bool started = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (kViewFragments[source[i]].size == 0) continue;
        if (shown == viewStart) {
            range.start = i;
            started = true;
            if (viewEnd == viewStart) return {i, i};
        }
        ++shown;
        if (started && shown == viewEnd) {
            range.end = i + 1;
            return range;
        }
    }
    return range;
}

}  // namespace tintwell
