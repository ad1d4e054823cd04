// The style notation of tests: source bytes with tags that give the style of the bytes after
// them, "{3+}If{0} a {8}={0} {7}1": a class number, "+" for bold, in braces. A "{" of the text
// is written "{{". Bytes before the first tag have style 0.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/style_classes.h"

namespace tintwell::test {

struct StyledText {
    std::string text;
    std::vector<std::uint8_t> styles;  // one style byte per byte of text
};

// The text and style bytes that a notation writes; nullopt when a tag is malformed (no closing
// brace, no class number, a class above 13, or anything else in the braces).
inline std::optional<StyledText> ParseStyleNotation(std::string_view notation) {
    StyledText out;
    std::uint8_t style = 0;
    for (std::size_t i = 0; i < notation.size(); ++i) {
        if (notation[i] != '{') {
            out.text += notation[i];
            out.styles.push_back(style);
            continue;
        }
        if (i + 1 < notation.size() && notation[i + 1] == '{') {
            out.text += '{';
            out.styles.push_back(style);
            ++i;
            continue;
        }
        const std::size_t close = notation.find('}', i);
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view tag = notation.substr(i + 1, close - i - 1);
        const bool bold = !tag.empty() && tag.back() == '+';
        if (bold) tag.remove_suffix(1);
        if (tag.empty() || tag.size() > 2) return std::nullopt;
        int styleClass = 0;
        for (char c : tag) {
            if (c < '0' || c > '9') return std::nullopt;
            styleClass = styleClass * 10 + (c - '0');
        }
        if (styleClass >= kStyleClassCount) return std::nullopt;
        style = MakeStyleByte(static_cast<StyleClass>(styleClass), bold);
        i = close;
    }
    return out;
}

// The notation of text and its style bytes (as many as the text has bytes): a tag at the start,
// wherever the style changes and, with `tagEveryLine`, at the first byte of every line.
inline std::string FormatStyleNotation(std::string_view text, const std::uint8_t* styles,
                                       bool tagEveryLine = false) {
    std::string notation;
    int previous = -1;
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (styles[i] != previous || (tagEveryLine && lineStart)) {
            notation += "{" + std::to_string(StyleClassOf(styles[i])) +
                        (IsBoldStyle(styles[i]) ? "+}" : "}");
            previous = styles[i];
        }
        notation += text[i] == '{' ? std::string("{{") : std::string(1, text[i]);
        lineStart = text[i] == '\n';
    }
    return notation;
}

// A byte as a test message shows it: printable ASCII as it is, everything else escaped.
inline std::string ShowByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\n') return "\\n";
    if (b == '\r') return "\\r";
    if (b == '\t') return "\\t";
    if (b >= 32 && b < 127) return std::string(1, c);
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
}

inline std::string ShowText(std::string_view text) {
    std::string out;
    for (char c : text)
        out += ShowByte(c);
    return out;
}

// For a failing comparison: the text (around the first difference when it is long), and from
// the first differing position on each position with its byte, the expected and the actual
// style byte; empty when they are equal.
inline std::string DescribeStyleDifference(std::string_view text,
                                           const std::vector<std::uint8_t>& expected,
                                           const std::vector<std::uint8_t>& actual) {
    std::size_t first = 0;
    while (first < expected.size() && first < actual.size() && expected[first] == actual[first])
        ++first;
    if (first == expected.size() && first == actual.size()) return {};
    std::ostringstream out;
    // A long text is shown around the first difference only.
    constexpr std::size_t kAround = 40;
    const std::size_t from = text.size() > 2 * kAround && first > kAround ? first - kAround : 0;
    const std::size_t shown = text.size() > 2 * kAround ? 2 * kAround : text.size();
    out << "text"
        << (from > 0 || from + shown < text.size() ? " (from " + std::to_string(from) + ")" : "")
        << ": \"" << ShowText(text.substr(std::min(from, text.size()), shown))
        << "\"\n  pos  byte  expected  actual\n";
    const std::size_t count = std::max(expected.size(), actual.size());
    for (std::size_t i = first; i < count && i < first + 24; ++i) {
        const std::string want = i < expected.size() ? std::to_string(expected[i]) : "-";
        const std::string got = i < actual.size() ? std::to_string(actual[i]) : "-";
        out << "  " << i << "\t" << (i < text.size() ? ShowByte(text[i]) : "(end)") << "\t" << want
            << "\t" << got << (want != got ? "   <<<" : "") << "\n";
    }
    return out.str();
}

}  // namespace tintwell::test
