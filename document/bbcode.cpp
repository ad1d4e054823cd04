// BBCode for forums: colours, bold keywords, the source's brackets unable to make tags.
#include "document/bbcode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "document/html_export.h"
#include "document/output_buffer.h"
#include "document/tag_machine.h"

namespace tintwell {
namespace {

using writer_detail::CharFragment;
using writer_detail::Emit;
using writer_detail::MakeFragment;
using writer_detail::OutputBuffer;
using writer_detail::TagMachine;
using writer_detail::WrittenText;

constexpr std::string_view kOpen = "[font=Courier New]";
constexpr std::string_view kClose = "[/font]";
constexpr std::size_t kTabStop = 8;
// One byte at the most: the tags, then one character or a tab's eight no-break spaces.
constexpr std::size_t kMaxPerPosition =
    sizeof(writer_detail::TagFragment::bytes) + std::max(sizeof(CharFragment::bytes), 2 * kTabStop);

constexpr std::array<CharFragment, 256> MakeCharFragments() {
    std::array<CharFragment, 256> fragments{};
    for (std::size_t b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        char16_t shown = writer_detail::Windows1252CodePoint(byte);
        if (b < 0x20) shown = static_cast<char16_t>(0x2400 + b);
        if (b == 0x7F) shown = 0x2421;
        if (shown == 0) shown = 0xFFFD;
        fragments[b] = writer_detail::Utf8Fragment<8>(shown);
    }
    fragments['\r'] = MakeFragment<8>("\r");
    fragments['\n'] = MakeFragment<8>("\n");
    // No tag name can follow this "[", and the empty pair shows nothing.
    fragments['['] = MakeFragment<8>("[[i][/i]");
    return fragments;
}
constexpr std::array<CharFragment, 256> kCharFragments = MakeCharFragments();

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// The states are those of the page: 2 * colour slot + bold, the colour outside the bold run,
// NormalText's colour (slot 0) without a tag.
TagMachine BbcodeMachine(const ColourScheme& scheme) {
    return writer_detail::NestedMachine(
        scheme, {[](std::uint32_t colour) { return "[color=#" + FormatHtmlColour(colour) + "]"; },
                 "[/color]", "[b]", "[/b]"});
}

// What a byte is to the blanks' rule: a character, a blank, a tab or a line end.
enum class Kind : std::uint8_t { Character, Blank, Tab, LineEnd };
constexpr std::array<Kind, 256> kKinds = [] {
    std::array<Kind, 256> kinds{};
    kinds[' '] = Kind::Blank;
    kinds['\t'] = Kind::Tab;
    kinds['\r'] = kinds['\n'] = Kind::LineEnd;
    return kinds;
}();

void EmitBbcode(const WrittenText& text, const ColourScheme& scheme, TextEncoding encoding,
                OutputBuffer& output) {
    const bool utf8 = encoding == TextEncoding::Utf8;
    const TagMachine machine = BbcodeMachine(scheme);
    const std::uint8_t* const source = text.bytes();
    const std::uint8_t* const styles = text.styles();
    const std::size_t size = text.size();
    output.Put(kOpen);
    std::size_t state = 0;
    std::size_t lastKey = TagMachine::kBlankKey + 1;
    std::size_t column = 0;
    bool afterBlank = true;  // a line's first blank must not collapse either
    std::size_t i = 0;
    while (i < size) {
        const std::size_t end = std::min(size, i + writer_detail::kBlockBytes);
        char* out = output.Room((end - i) * kMaxPerPosition);
        for (; i < end; ++i) {
            const std::uint8_t byte = source[i];
            const Kind kind = kKinds[byte];
            const std::size_t key =
                kind == Kind::Tab ? TagMachine::kBlankKey : machine.KeyOf(byte, styles[i]);
            if (key != lastKey) {
                // A target reached stays reached: the same key again writes nothing.
                lastKey = key;
                const TagMachine::Transition& transition = machine.Step(state, key);
                out = Emit(out, transition.tags);
                state = transition.next;
            }
            std::uint32_t codePoint = 0;
            const std::size_t length =
                utf8 && byte >= 0x80 ? Utf8SequenceAt(source + i, size - i, codePoint) : 0;
            switch (kind) {
                case Kind::Character:
                    if (length == 0) {
                        out = Emit(out, kCharFragments[byte]);
                    } else if (codePoint < 0xA0) {
                        out = Emit(out, writer_detail::Utf8Fragment<8>(0xFFFD));  // a C1 control
                    } else {
                        // The character's further bytes share its style (see WrittenText).
                        out = std::copy(source + i, source + i + length, out);
                    }
                    if (length > 1) i += length - 1;
                    afterBlank = false;
                    ++column;
                    break;
                case Kind::LineEnd:
                    *out++ = static_cast<char>(byte);
                    afterBlank = true;
                    column = 0;
                    break;
                case Kind::Blank:
                case Kind::Tab: {
                    const std::size_t cells = kind == Kind::Tab ? kTabStop - column % kTabStop : 1;
                    for (std::size_t k = 0; k < cells; ++k, afterBlank = true) {
                        if (afterBlank) {
                            out = std::copy(kNoBreakSpace.begin(), kNoBreakSpace.end(), out);
                        } else {
                            *out++ = ' ';
                        }
                    }
                    column += cells;
                    break;
                }
            }
        }
        output.Commit(out);
    }
    if ((state & 1) != 0) output.Put("[/b]");
    if (state / 2 != 0) output.Put("[/color]");
    output.Put(kClose);
}

}  // namespace

std::string BuildBbcode(const SourceDocument& document, const ColourScheme& scheme,
                        TextEncoding encoding) {
    const WrittenText text(document, encoding);
    // Reserved, not touched: blanks as no-break spaces and tags can make it three times as long.
    OutputBuffer output(3 * text.size() + 64);
    EmitBbcode(text, scheme, encoding, output);
    return output.TakeText();
}

bool WriteBbcode(const SourceDocument& document, const ColourScheme& scheme, const OutputSink& sink,
                 TextEncoding encoding) {
    return writer_detail::EmitToSink(sink, [&](OutputBuffer& output) {
        const WrittenText text(document, encoding);
        EmitBbcode(text, scheme, encoding, output);
    });
}

}  // namespace tintwell
