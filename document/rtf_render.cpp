// The RTF text of a classified document.
#include "document/rtf_render.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "document/text_fragment.h"

namespace tintwell {
namespace {

using fragment_detail::Fragment;
using fragment_detail::kFragmentBlock;
using fragment_detail::MakeFragment;

// What each source byte becomes: LF a line break, CR and zero nothing, backslash and braces
// escaped, every other byte itself.
constexpr std::array<Fragment, 256> MakeCharFragments() {
    std::array<Fragment, 256> fragments = fragment_detail::IdentityFragments();
    fragments['\r'] = MakeFragment("");
    fragments[0] = MakeFragment("");
    fragments['\n'] = MakeFragment("\\line ");
    fragments['\\'] = MakeFragment("\\\\");
    fragments['{'] = MakeFragment("\\{");
    fragments['}'] = MakeFragment("\\}");
    return fragments;
}
constexpr std::array<Fragment, 256> kCharFragments = MakeCharFragments();

// The most one position can add: "\b0 ", a colour switch block ("\cf255 " at most) and a
// character block.
constexpr std::size_t kMaxPerPosition = 4 + 2 * kFragmentBlock;
// The body's storage is made usable in steps of this size, so that only the part of the first
// estimate that is written gets touched.
constexpr std::size_t kGrowStep = std::size_t{1} << 20;

void AppendDecimal(std::string& text, long long value) {
    text += std::to_string(value);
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

std::string BuildRtfText(const SourceDocument& document, const ColourScheme& scheme) {
    const std::size_t length = document.sourceBytes.empty() ? 0 : document.sourceBytes.size() - 1;
    const std::uint8_t* source = document.sourceBytes.data();
    // Style bytes missing at the end of a malformed document read as 0.
    std::vector<std::uint8_t> paddedStyles;
    const std::uint8_t* styles = document.styleBytes.data();
    if (document.styleBytes.size() < length) {
        paddedStyles.assign(length, 0);
        std::copy(document.styleBytes.begin(), document.styleBytes.end(), paddedStyles.begin());
        styles = paddedStyles.data();
    }

    // Colour switches for every class a style byte can name, made once; each is copied as one
    // fixed-size block, which the headroom of the body allows.
    std::array<Fragment, 256> colourSwitch{};
    for (std::size_t s = 1; s < colourSwitch.size(); ++s) {
        const std::string fragment = "\\cf" + std::to_string(s) + " ";
        std::memcpy(colourSwitch[s].bytes, fragment.data(), fragment.size());
        colourSwitch[s].size = fragment.size();
    }

    std::string text;
    text.reserve(5 * (length + 1));
    text += "{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 ";
    // A brace or backslash in the name would end the font table or start a control word.
    for (const char c : scheme.fontName) {
        if (c == '\\' || c == '{' || c == '}') text += '\\';
        text += c;
    }
    text += ";}}{\\colortbl ;";
    for (int c = 1; c < kStyleClassCount; ++c) {
        AppendRtfColour(text, scheme.colours[static_cast<std::size_t>(c)]);
    }
    text += "}\\f0\\fs";
    AppendDecimal(text, 2LL * scheme.fontSize);
    text += ' ';

    // The body is written through a raw pointer into the string's own storage, which is made
    // usable step by step (and reallocated only past the first estimate).
    std::size_t used = text.size();
    text.resize(used + kGrowStep);
    char* out = text.data() + used;
    char* limit = text.data() + text.size() - kMaxPerPosition - 1;

    bool bold = false;
    std::size_t lastColour = 0;  // no class has the number 0 after the NormalText rule
    int previousStyle = -1;      // the raw style byte handled last; equal bytes need no switch
    for (std::size_t i = 0; i < length; ++i) {
        if (out > limit) {
            used = static_cast<std::size_t>(out - text.data());
            // Within the first estimate this only extends the size; past it the string grows
            // geometrically as any append would.
            text.resize(text.size() + kGrowStep);
            out = text.data() + used;
            limit = text.data() + text.size() - kMaxPerPosition - 1;
        }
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
                const Fragment& fragment = colourSwitch[drawn];
                std::memcpy(out, fragment.bytes, kFragmentBlock);
                out += fragment.size;
                lastColour = drawn;
            }
        }
        const Fragment& character = kCharFragments[source[i]];
        std::memcpy(out, character.bytes, kFragmentBlock);
        out += character.size;
    }
    *out++ = '}';
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

std::string BuildRtfText(const SourceDocument& document, const ColourScheme& scheme,
                         RtfAudience /*audience*/) {
    return BuildRtfText(document, scheme);
}

}  // namespace tintwell
