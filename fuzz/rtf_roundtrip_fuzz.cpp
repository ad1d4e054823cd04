// libFuzzer target for the RTF texts: any source bytes, classified, written for the view and for
// other programs (whole and in pieces, which must agree) and read back through the view's own
// reader, give the source's text with every character in its class's colour and weight, the
// font's name, and a size readers accept.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/rtf_render.h"
#include "tests/document/toolkit_rtf_support.h"

namespace {

using namespace tintwell;

void Check(bool condition) {
    if (!condition) std::abort();
}

// Input: a flags byte (bit 0 the assembler option, bit 1 distinct colours), four bytes of font
// size, a length byte and that many bytes of font name, then the source.
struct Input {
    bool asmEnabled = false;
    ColourScheme scheme = DefaultColourScheme();
    std::string_view source;
};

Input Split(const std::uint8_t* data, std::size_t size) {
    Input input;
    if (size < 6) {
        input.source = std::string_view(reinterpret_cast<const char*>(data), size);
        return input;
    }
    input.asmEnabled = (data[0] & 1) != 0;
    if ((data[0] & 2) != 0) {
        for (std::size_t c = 0; c < input.scheme.colours.size(); ++c) {
            input.scheme.colours[c] = (0x0F1E2Du * (c + 1) + data[0]) & 0xFFFFFF;
        }
    }
    std::int32_t points = 0;
    std::memcpy(&points, data + 1, sizeof points);
    input.scheme.fontSize = points;
    const std::size_t nameLength = std::min<std::size_t>(data[5] % 48, size - 6);
    input.scheme.fontName.assign(reinterpret_cast<const char*>(data + 6), nameLength);
    const std::size_t rest = 6 + nameLength;
    input.source = std::string_view(reinterpret_cast<const char*>(data + rest), size - rest);
    return input;
}

// The name as a reader keeps it: blanks around it trimmed.
std::string Trimmed(const std::string& name) {
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool loaded = (LoadKeywordTables(), true);
    (void)loaded;
    const Input input = Split(data, size);
    SourceDocument document = MakeSourceDocument(input.source);
    ClassifySource(document, input.asmEnabled);
    for (const RtfAudience audience : {RtfAudience::View, RtfAudience::OtherPrograms}) {
        const bool others = audience == RtfAudience::OtherPrograms;
        const std::string rtf = BuildRtfText(document, input.scheme, audience);
        // Written in pieces, the text is the same.
        std::string pieces;
        Check(WriteRtfText(document, input.scheme, audience, [&pieces](std::string_view piece) {
            pieces.append(piece);
            return true;
        }));
        Check(pieces == rtf);
        const auto read = tintwell::testing::ReadThroughToolkit(rtf);
        Check(read.has_value());
        // The view's text drops CR and zero bytes; the one for other programs keeps every byte.
        Check(read->content.text == (others ? tintwell::testing::AsOthersReadIt(input.source)
                                            : tintwell::testing::WithoutCrAndZero(input.source)));
        std::size_t at = 0;
        for (const tintwell::testing::ReadChar& c : read->chars) {
            while (others ? !tintwell::testing::ShownToOthers(input.source, at)
                          : input.source[at] == '\r' || input.source[at] == '\0')
                ++at;
            const std::uint8_t style = document.styleBytes[at];
            const auto drawn = static_cast<std::size_t>(DrawnClassOf(style));
            Check(c.colour == static_cast<int>(input.scheme.colours[drawn] & 0xFFFFFF));
            Check(c.bold == IsBoldStyle(style));
            ++at;
        }
        if (others) {
            const long long points = std::clamp<long long>(input.scheme.fontSize, 1, 1638);
            for (const RtfCharFormat& format : read->content.formats)
                Check(format.halfPoints == 2 * points);
        }
        // The reader drops raw line ends and zero bytes, which only the text for other programs
        // writes by number.
        const std::string& name = input.scheme.fontName;
        const bool kept =
            others || name.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
        if (kept && !Trimmed(name).empty()) {
            Check(read->content.fontNames.count(0) == 1);
            Check(read->content.fontNames.at(0) == Trimmed(name));
        }
    }
    return 0;
}
