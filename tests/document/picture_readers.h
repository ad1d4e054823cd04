// Strict readers of the SVG picture's and the LaTeX text's own markup, for the writers' tests:
// each gives back the bytes a text shows (blanks and tabs left out, an LF after each row) or says
// what in it is not the writer's.
#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <utility>

namespace tintwell::testing {

// The substr call clips at the end of text, so a prefix longer than what is left compares unequal.
// The position may equal the size but not pass it, or substr throws.
inline bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

// The UTF-8 character at text[at] as a code point, and its length.
inline char32_t Decode(std::string_view text, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask drops the length bits of the lead byte, and each further byte adds six bits. For
    // "€", E2 82 AC, the length is 3 and the mask 0x0F leaves 2; the steps then give 0x82 and
    // 0x20AC.
    char32_t point = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k)
        point = point << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return point;
}

// A shown character back to its byte: Windows-1252, control pictures, "⟨81⟩"; -1 for none.
inline int ByteOf(char32_t point) {
    if (point >= 0x20 && point < 0x7F) return static_cast<int>(point);
    // The control pictures run in byte order, so U+240D comes back as 0x0D. The one for 0x7F
    // stands outside that run and needs its own line.
    if (point >= 0x2400 && point < 0x2420) return static_cast<int>(point - 0x2400);
    if (point == 0x2421) return 0x7F;
    // Entry k belongs to byte 0x80 + k. The zeros mark 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which
    // Windows-1252 leaves without a character.
    constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int k = 0; k < 32; ++k) {
        // Without the test for zero, U+0000 would match the first gap and come back as 0x81.
        if (kHigh[k] != 0 && point == kHigh[k]) return 0x80 + k;
    }
    if (point >= 0xA0 && point <= 0xFF) return static_cast<int>(point);
    return -1;
}

// What the source should read as, blanks and tabs aside: the CR of a CR LF shows nothing.
inline std::string Expected(std::string_view source) {
    std::string expected;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == ' ' || c == '\t') continue;
        // A CR at the very end or before anything but an LF is kept, so "a b\r\n\tc\r" gives
        // "ab\nc\r".
        if (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') continue;
        expected += c;
    }
    return expected;
}

// Reads the picture with a reader that knows only the writer's own elements: the rows' text back
// to bytes (blanks left out, LF after each row), or a message naming what is not the writer's.
inline std::string ReadSvg(std::string_view svg, std::string& error) {
    // These are only the beginnings of tags: the attribute values after them are not compared.
    static constexpr std::string_view kTags[] = {"<tspan x=\"", "</tspan>", "<text y=\"", "</text>",
                                                 "<rect width=\"100%\" height=\""};
    // Whatever stands before the first row is skipped unchecked. A picture without rows gives an
    // empty text and leaves error as the caller set it.
    const std::size_t start = svg.find("<text");
    std::string text;
    if (start == std::string_view::npos) return text;
    bool inText = false;
    for (std::size_t i = start; i < svg.size();) {
        const char c = svg[i];
        if (c == '<') {
            // The closing tag counts only as the last seven bytes. Anywhere else it falls through
            // to the test below, which refuses it because kTags does not hold it.
            if (StartsWith(svg, i, "</svg>\n") && i + 7 == svg.size()) return text;
            bool known = false;
            for (const std::string_view tag : kTags)
                known = known || StartsWith(svg, i, tag);
            const std::size_t end = svg.find('>', i);
            // The piece tested runs from after the "<" up to and including the first ">", so a raw
            // "<" or "&" inside an attribute is refused as well.
            if (!known || end == std::string_view::npos ||
                svg.substr(i + 1, end - i).find_first_of("<&") != std::string_view::npos) {
                error = "markup not the writer's at " + std::to_string(i);
                return text;
            }
            if (StartsWith(svg, i, "<text")) inText = true;
            if (StartsWith(svg, i, "</text>")) {
                inText = false;
                text += '\n';
            }
            i = end + 1;
            continue;
        }
        if (!inText) {
            // Only LFs may stand between elements. Reading goes on after this error, so a later
            // one replaces the message.
            if (c != '\n') error = "text outside a row at " + std::to_string(i);
            ++i;
            continue;
        }
        // A raw "<" was taken as markup above and "&" is handled below, which leaves ">" to refuse
        // here. An LF inside a row is refused too, since row ends come from the closing text tag
        // alone.
        if (c == '>' || static_cast<unsigned char>(c) < 0x20) {
            error = "a raw markup or control character at " + std::to_string(i);
            return text;
        }
        if (c == '&') {
            static constexpr std::pair<std::string_view, char> kEntities[] = {
                {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool known = false;
            for (const auto& [entity, byte] : kEntities) {
                if (StartsWith(svg, i, entity)) {
                    // One entity gives one byte and reading resumes after it, so "&amp;lt;" comes
                    // back as the four characters "&lt;" and is not decoded twice.
                    text += byte;
                    i += entity.size();
                    known = true;
                    break;
                }
            }
            if (!known) {
                error = "an entity not the writer's at " + std::to_string(i);
                return text;
            }
            continue;
        }
        std::size_t length = 0;
        const char32_t point = Decode(svg, i, length);
        // Each bracket takes three bytes in UTF-8 and the hex digits two, which makes the 8; the
        // digits start at i + 3.
        if (point == 0x27E8 && i + 8 <= svg.size()) {  // "⟨81⟩"
            text += static_cast<char>(std::stoi(std::string(svg.substr(i + 3, 2)), nullptr, 16));
            i += 8;
            continue;
        }
        const int byte = ByteOf(point);
        if (byte < 0) {
            error = "a character no byte shows as at " + std::to_string(i);
            return text;
        }
        // Blanks are dropped to match Expected. A no-break space is byte 0xA0, not a blank, and
        // stays.
        if (byte != ' ') text += static_cast<char>(byte);
        i += length;
    }
    error = "no end of the picture";
    return text;
}

// The same for the LaTeX text: inside the Verbatim block, every backslash must start one of the
// writer's commands and braces stay balanced on each line.
inline std::string ReadLatex(std::string_view latex, std::string& error) {
    // The "{}" is part of each entry, so these braces are consumed with the command and never
    // reach the brace tests or the depth count.
    static constexpr std::pair<std::string_view, std::string_view> kCommands[] = {
        {"\\char92{}", "\\"},
        {"\\char123{}", "{"},
        {"\\char125{}", "}"},
        {"\\char127{}", "\xad"},
        {"\\textquotesingle{}", "'"},
        {"\\`{}", "`"},
        {"\\tweuro{}", "\x80"},
        {"\\twendash{}", "\x96"},
        {"\\twemdash{}", "\x97"},
        {"\\twellipsis{}", "\x85"},
        {"\\^{}", "\x88"},
        {"\\~{}", "\x98"},
        {"\\\"{}", "\xa8"},
        {"\\={}", "\xaf"},
        {"\\'{}", "\xb4"},
    };
    const std::string_view begin = "\\begin{Verbatim}[";
    std::size_t i = latex.find(begin);
    if (i == std::string_view::npos) {
        error = "no Verbatim block";
        return {};
    }
    // The options after the opening bracket are skipped with the rest of their line; the shown
    // text starts on the next one.
    i = latex.find('\n', i) + 1;
    std::string text;
    int depth = 0;
    while (i < latex.size()) {
        // If the braces do not balance here, the added "{" makes the returned text differ from
        // what was read, without setting error.
        if (StartsWith(latex, i, "\\end{Verbatim}\n")) return depth == 0 ? text : text + "{";
        const char c = latex[i];
        if (c == '\n') {
            if (depth != 0) error = "braces open at a line's end at " + std::to_string(i);
            text += '\n';
            ++i;
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            error = "a raw control byte at " + std::to_string(i);
            return text;
        }
        // A brace of the source arrives as a \char command, so a bare "}" can only close a run
        // counted in depth.
        if (c == '}') {
            if (--depth < 0) error = "a brace closed that was not open at " + std::to_string(i);
            ++i;
            continue;
        }
        if (c == '{') {
            error = "a brace that is not the writer's at " + std::to_string(i);
            return text;
        }
        if (c == '\\') {
            bool known = false;
            for (const auto& [command, byte] : kCommands) {
                if (StartsWith(latex, i, command)) {
                    text += byte;
                    i += command.size();
                    known = true;
                    break;
                }
            }
            if (known) continue;
            // A run ("\twd{") or reverse video ("\twr{^@}", "\twr{<81>}").
            if (StartsWith(latex, i, "\\twr{")) {
                // The first "}" ends the search, so for "\twr{^\char92{}}" shown is "^\char92{",
                // without either closing brace.
                const std::size_t end = latex.find('}', i + 5);
                const std::string_view shown = latex.substr(i + 5, end - i - 5);
                // This has to precede the general caret case, where "?" less 0x40 would give 0xFF
                // instead of 0x7F.
                if (shown == "^?") {
                    text += '\x7f';
                } else if (shown == "^\\char92{") {
                    text += '\x1c';
                    i += 1;  // the "}" of "{}" is the command's
                } else if (shown.size() == 2 && shown[0] == '^') {
                    // Caret notation lies 0x40 above the control byte: "^@" gives 0 and "^M" gives
                    // 0x0D.
                    text += static_cast<char>(shown[1] - 0x40);
                } else if (shown.size() == 4 && shown[0] == '<' && shown[3] == '>') {
                    text +=
                        static_cast<char>(std::stoi(std::string(shown.substr(1, 2)), nullptr, 16));
                } else {
                    error = "reverse video of " + std::string(shown);
                    return text;
                }
                i = latex.find('}', i + 5) + 1;
                // For the backslash form the line above stops after the "}" of "{}", so a second
                // step is needed to pass the one that closes the command.
                if (shown == "^\\char92{") i = latex.find('}', i) + 1;
                continue;
            }
            if (StartsWith(latex, i, "\\tw") && i + 4 < latex.size() && latex[i + 4] == '{' &&
                std::isalpha(static_cast<unsigned char>(latex[i + 3]))) {
                // Any single letter is accepted as the run's name. The five bytes up to the brace
                // are skipped, and the matching "}" lowers depth again.
                ++depth;
                i += 5;
                continue;
            }
            error = "a command not the writer's at " + std::to_string(i);
            return text;
        }
        std::size_t length = 0;
        const char32_t point = Decode(latex, i, length);
        const int byte = ByteOf(point);
        if (byte < 0) {
            error = "a character no byte shows as at " + std::to_string(i);
            return text;
        }
        if (byte != ' ') text += static_cast<char>(byte);
        i += length;
    }
    error = "no end of the Verbatim block";
    return text;
}

// Lines as rows: the expected text with an LF after every line, the last one included.
inline std::string WithRowEnds(const std::string& expected) {
    // An empty text has no rows and stays empty; "a" becomes "a\n", while "a\n" is left as it is.
    if (expected.empty() || expected.back() == '\n') return expected;
    return expected + '\n';
}

inline std::string WithoutLineEnds(const std::string& text) {
    std::string kept;
    for (const char c : text) {
        // Only LFs go; a lone CR that Expected kept is still there.
        if (c != '\n') kept += c;
    }
    return kept;
}

}  // namespace tintwell::testing
