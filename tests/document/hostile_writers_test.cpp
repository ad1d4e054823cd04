// The writers for others on hostile sources (tests/document/hostile_sources.h), one table for
// every writer and layout: nothing of the source becomes markup, every character comes back in its
// colour and weight, and the text is the same whole or in pieces. Each writer's rows read its
// output with a strict reader of the writer's own markup; the real readers (browsers, an XML
// parser, pdflatex, a BBCode library) read the same sources in the checks beside these tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/ansi_text.h"
#include "document/bbcode.h"
#include "document/html_classes.h"
#include "document/html_export.h"
#include "document/latex_text.h"
#include "document/output_buffer.h"
#include "document/svg_picture.h"
#include "document/text_grid.h"
#include "document/trailing_options.h"
#include "tests/document/document_test_support.h"
#include "tests/document/hostile_sources.h"
#include "tests/document/markup_readers.h"

namespace tintwell {
namespace {

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

// The UTF-8 character at text[at] as a code point, and its length.
char32_t Decode(std::string_view text, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k)
        point = point << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return point;
}

// A shown character back to its byte: Windows-1252, control pictures, "⟨81⟩"; -1 for none.
int ByteOf(char32_t point) {
    if (point >= 0x20 && point < 0x7F) return static_cast<int>(point);
    if (point >= 0x2400 && point < 0x2420) return static_cast<int>(point - 0x2400);
    if (point == 0x2421) return 0x7F;
    constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int k = 0; k < 32; ++k) {
        if (kHigh[k] != 0 && point == kHigh[k]) return 0x80 + k;
    }
    if (point >= 0xA0 && point <= 0xFF) return static_cast<int>(point);
    return -1;
}

// What the source should read as, blanks and tabs aside: the CR of a CR LF shows nothing.
std::string Expected(std::string_view source) {
    std::string expected;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == ' ' || c == '\t') continue;
        if (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') continue;
        expected += c;
    }
    return expected;
}

// Reads the picture with a reader that knows only the writer's own elements: the rows' text back
// to bytes (blanks left out, LF after each row), or a message naming what is not the writer's.
std::string ReadSvg(std::string_view svg, std::string& error) {
    static constexpr std::string_view kTags[] = {"<tspan x=\"", "</tspan>", "<text y=\"", "</text>",
                                                 "<rect width=\"100%\" height=\""};
    const std::size_t start = svg.find("<text");
    std::string text;
    if (start == std::string_view::npos) return text;
    bool inText = false;
    for (std::size_t i = start; i < svg.size();) {
        const char c = svg[i];
        if (c == '<') {
            if (StartsWith(svg, i, "</svg>\n") && i + 7 == svg.size()) return text;
            bool known = false;
            for (const std::string_view tag : kTags)
                known = known || StartsWith(svg, i, tag);
            const std::size_t end = svg.find('>', i);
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
            if (c != '\n') error = "text outside a row at " + std::to_string(i);
            ++i;
            continue;
        }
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
        if (byte != ' ') text += static_cast<char>(byte);
        i += length;
    }
    error = "no end of the picture";
    return text;
}

// The same for the LaTeX text: inside the Verbatim block, every backslash must start one of the
// writer's commands and braces stay balanced on each line.
std::string ReadLatex(std::string_view latex, std::string& error) {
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
    i = latex.find('\n', i) + 1;
    std::string text;
    int depth = 0;
    while (i < latex.size()) {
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
                const std::size_t end = latex.find('}', i + 5);
                const std::string_view shown = latex.substr(i + 5, end - i - 5);
                if (shown == "^?") {
                    text += '\x7f';
                } else if (shown == "^\\char92{") {
                    text += '\x1c';
                    i += 1;  // the "}" of "{}" is the command's
                } else if (shown.size() == 2 && shown[0] == '^') {
                    text += static_cast<char>(shown[1] - 0x40);
                } else if (shown.size() == 4 && shown[0] == '<' && shown[3] == '>') {
                    text +=
                        static_cast<char>(std::stoi(std::string(shown.substr(1, 2)), nullptr, 16));
                } else {
                    error = "reverse video of " + std::string(shown);
                    return text;
                }
                i = latex.find('}', i + 5) + 1;
                if (shown == "^\\char92{") i = latex.find('}', i) + 1;
                continue;
            }
            if (StartsWith(latex, i, "\\tw") && i + 4 < latex.size() && latex[i + 4] == '{' &&
                std::isalpha(static_cast<unsigned char>(latex[i + 3]))) {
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
std::string WithRowEnds(const std::string& expected) {
    if (expected.empty() || expected.back() == '\n') return expected;
    return expected + '\n';
}

std::string WithoutLineEnds(const std::string& text) {
    std::string kept;
    for (const char c : text) {
        if (c != '\n') kept += c;
    }
    return kept;
}

bool IsBlank(std::uint8_t byte) {
    return byte == ' ' || byte == '\r' || byte == '\n';
}

// The class a style byte is drawn in, as every writer reads it.
std::size_t DrawnOf(std::uint8_t style) {
    const auto drawn = static_cast<std::size_t>(DrawnClassOf(style));
    return drawn < kStyleClasses.size() ? drawn : 1;
}

std::string Describe(std::size_t at, const std::string& what) {
    return "byte " + std::to_string(at) + ": " + what;
}

// The dark scheme the rows with two schemes use: every class apart from NormalText.
ColourScheme Dark() {
    ColourScheme dark = DefaultColourScheme();
    for (std::size_t c = 0; c < dark.colours.size(); ++c)
        dark.colours[c] = MakeColour(static_cast<int>(90 + 10 * c), 200, 230);
    dark.colours[0] = MakeColour(20, 20, 24);
    return dark;
}

// The classic page: its strict reader (tests/document/document_test_support.h) gives back the
// source with each byte in its colour and weight.
std::string CheckClassicPage(const SourceDocument& document, const ColourScheme& scheme,
                             const HtmlPageOptions& options) {
    const testing::HtmlPage page =
        testing::ParseHtmlPage(BuildHtmlPage(document, scheme, options), options.lineNumbers);
    if (!page.error.empty()) return page.error;
    const std::string text = testing::SourceText(document);
    if (testing::TextOf(page.body) != text) return "the text differs";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (IsBlank(byte)) continue;
        const std::uint8_t style = document.styleBytes[i];
        const auto colour = static_cast<int>(scheme.colours[DrawnOf(style)] & 0xFFFFFF);
        if (page.body[i].colour != colour || page.body[i].bold != IsBoldStyle(style))
            return Describe(i, "another colour or weight");
    }
    return {};
}

// The page with classes: only its own tags, every byte back, each non-blank one in the element
// of its class (none where the class looks like NormalText in both schemes) and its weight.
std::string CheckClassPage(const SourceDocument& document, const ColourScheme& scheme,
                           const HtmlPageOptions& options) {
    const testing::ReadMarkup read =
        testing::ReadClassPage(BuildClassPage(document, scheme, options));
    if (!read.error.empty()) return read.error;
    const std::string text = testing::SourceText(document);
    if (read.chars.size() != text.size()) return "the text differs in length";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        if (read.chars[i].codePoint != byte) return Describe(i, "another character");
        if (IsBlank(byte)) continue;
        const std::uint8_t style = document.styleBytes[i];
        const std::size_t c = DrawnOf(style);
        const auto differs = [c](const ColourScheme& s) {
            return (s.colours[c] & 0xFFFFFF) != (s.colours[1] & 0xFFFFFF);
        };
        const bool own = c > 1 && (differs(scheme) ||
                                   (options.darkScheme != nullptr && differs(*options.darkScheme)));
        if (read.chars[i].look != (own ? static_cast<int>(c) : 0) ||
            read.chars[i].bold != IsBoldStyle(style))
            return Describe(i, "another class or weight");
    }
    return {};
}

// The BBCode: only the writer's tags, every character back (blanks and tabs as the blanks they
// show, control bytes as their symbols) in its colour and weight; NormalText's colour is none.
std::string CheckBbcode(const SourceDocument& document, const ColourScheme& scheme) {
    const testing::ReadMarkup read = testing::ReadBbcode(BuildBbcode(document, scheme));
    if (!read.error.empty()) return read.error;
    const std::string text = testing::SourceText(document);
    std::size_t at = 0, column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(text[i]);
        const std::size_t cells = byte == '\t' ? 8 - column % 8 : 1;
        for (std::size_t k = 0; k < cells; ++k, ++at) {
            if (at >= read.chars.size()) return Describe(i, "the text ends early");
            std::uint32_t expected = writer_detail::Windows1252CodePoint(byte);
            if (byte < 0x20) expected = 0x2400 + byte;
            if (byte == 0x7F) expected = 0x2421;
            if (expected == 0) expected = 0xFFFD;
            if (byte == '\t') expected = ' ';
            if (byte == '\r' || byte == '\n') expected = byte;
            // A blank may be a no-break space, which forums keep.
            const bool blank = expected == ' ' && read.chars[at].codePoint == 0xA0;
            if (read.chars[at].codePoint != expected && !blank)
                return Describe(i, "another character");
            if (IsBlank(byte) || byte == '\t') continue;
            const std::uint8_t style = document.styleBytes[i];
            const std::uint32_t colour = scheme.colours[DrawnOf(style)] & 0xFFFFFF;
            const int shown = colour == (scheme.colours[1] & 0xFFFFFF)
                                  ? -1
                                  : RedOf(colour) << 16 | GreenOf(colour) << 8 | BlueOf(colour);
            if (read.chars[at].look != shown || read.chars[at].bold != IsBoldStyle(style))
                return Describe(i, "another colour or weight");
        }
        column = byte == '\r' || byte == '\n' ? 0 : column + cells;
    }
    return at == read.chars.size() ? std::string() : "more text than the source";
}

// The terminal text with marks: every escape sequence is the writer's own SGR.
std::string CheckAnsi(const SourceDocument& document, const ColourScheme& scheme) {
    AnsiOptions options;
    options.lineNumbers = true;
    options.marks = *LineMarks::Parse("1-2,4,7-100000");
    const std::string out = BuildAnsiText(document, scheme, options);
    for (std::size_t i = out.find('\x1b'); i != std::string::npos; i = out.find('\x1b', i + 1)) {
        const std::size_t end = out.find_first_not_of("0123456789;", i + 2);
        if (out.compare(i, 2, "\x1b[") != 0 || end == std::string::npos || out[end] != 'm')
            return Describe(i, "an escape sequence that is not a colour's");
    }
    for (const char c : out) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\x1b')
            return "a control byte reaches the terminal";
    }
    return {};
}

struct WriterRow {
    const char* name;
    std::function<std::string(const SourceDocument&, const ColourScheme&)> check;
};

HtmlPageOptions Numbered(const ColourScheme* dark = nullptr) {
    HtmlPageOptions options;
    options.title = "<hostile>&\"\x01\xC3\xA9.zt";
    options.lineNumbers = true;
    options.marks = *LineMarks::Parse("2-3,5");
    options.darkScheme = dark;
    return options;
}

const ColourScheme& DarkScheme() {
    static const ColourScheme dark = Dark();
    return dark;
}

const std::vector<WriterRow>& Writers() {
    static const std::vector<WriterRow> rows = {
        {"classic page",
         [](const SourceDocument& d, const ColourScheme& s) {
             return CheckClassicPage(d, s, HtmlPageOptions{});
         }},
        {"classic page, numbered and marked",
         [](const SourceDocument& d, const ColourScheme& s) {
             return CheckClassicPage(d, s, Numbered());
         }},
        {"classic page, marks alone",
         [](const SourceDocument& d, const ColourScheme& s) {
             HtmlPageOptions options;
             options.marks = *LineMarks::Parse("1,3-4");
             const testing::HtmlPage page =
                 testing::ParseHtmlPage(BuildHtmlPage(d, s, options), true);
             if (!page.error.empty()) return page.error;
             return testing::TextOf(page.body) == testing::SourceText(d)
                        ? std::string()
                        : std::string("the text differs");
         }},
        {"classic fragment",
         [](const SourceDocument& d, const ColourScheme& s) {
             // The page's block with the colours on it.
             HtmlPageOptions fragment;
             fragment.fragment = true;
             const std::string block = BuildHtmlPage(d, s, fragment);
             const std::string page = BuildHtmlPage(d, s, HtmlPageOptions{});
             const std::string pre = "<pre style=\"";
             const std::size_t text = block.find('>');
             return block.rfind(pre, 0) == 0 &&
                            page.find(block.substr(text + 1)) != std::string::npos
                        ? std::string()
                        : std::string("not the page's block");
         }},
        {"class page",
         [](const SourceDocument& d, const ColourScheme& s) {
             return CheckClassPage(d, s, HtmlPageOptions{});
         }},
        {"class page, dark, numbered and marked",
         [](const SourceDocument& d, const ColourScheme& s) {
             return CheckClassPage(d, s, Numbered(&DarkScheme()));
         }},
        {"class fragment, linked style sheet",
         [](const SourceDocument& d, const ColourScheme& s) {
             HtmlPageOptions options;
             options.fragment = true;
             options.stylesheetHref = "a\"><script>.css";
             return CheckClassPage(d, s, options);
         }},
        {"bbcode", CheckBbcode},
        {"terminal text, numbered and marked", CheckAnsi},
    };
    return rows;
}

// The hostile schemes: the default one, and one whose font name tries to leave its attribute,
// string or style sheet, with colours that coincide.
std::vector<ColourScheme> Schemes() {
    ColourScheme hostile = DefaultColourScheme();
    hostile.fontName = "\"><b>x</style><script>}{\\\"\n;[b]";
    hostile.colours[4] = hostile.colours[1];
    return {DefaultColourScheme(), hostile};
}

class HostileWriters : public ::testing::TestWithParam<testing::HostileSource> {
  protected:
    static void SetUpTestSuite() { LoadKeywordTables(); }
};

TEST_P(HostileWriters, NothingBecomesMarkupAndEveryCharacterComesBack) {
    const testing::HostileSource& source = GetParam();
    SourceDocument document = MakeSourceDocument(source.bytes);
    ClassifySource(document, false);
    const ColourScheme scheme = DefaultColourScheme();
    const std::string expected = WithRowEnds(Expected(source.bytes));

    std::string error;
    SvgOptions svg;
    const std::string picture = BuildSvgPicture(document, scheme, svg);
    EXPECT_EQ(ReadSvg(picture, error), expected) << source.name;
    EXPECT_EQ(error, "") << source.name;
    // Wrapped narrow, the rows hold the same characters.
    svg.width = 9;
    svg.markedLines = {{2, 3}};
    error.clear();
    EXPECT_EQ(WithoutLineEnds(ReadSvg(BuildSvgPicture(document, scheme, svg), error)),
              WithoutLineEnds(expected))
        << source.name;
    EXPECT_EQ(error, "") << source.name;

    for (const LatexLayout layout : {LatexLayout::Document, LatexLayout::Fragment}) {
        LatexOptions latex;
        latex.layout = layout;
        error.clear();
        EXPECT_EQ(WithoutLineEnds(ReadLatex(BuildLatexText(document, scheme, latex), error)),
                  WithoutLineEnds(expected))
            << source.name;
        EXPECT_EQ(error, "") << source.name;
    }

    // In pieces the same text; a sink that refuses gets nothing more and the writer says so.
    for (const bool isSvg : {true, false}) {
        std::string pieces;
        const auto sink = [&](std::string_view piece) {
            pieces += piece;
            return true;
        };
        const bool written = isSvg ? WriteSvgPicture(document, scheme, {}, sink)
                                   : WriteLatexText(document, scheme, {}, sink);
        EXPECT_TRUE(written);
        EXPECT_EQ(pieces, isSvg ? picture : BuildLatexText(document, scheme, {})) << source.name;
        std::size_t refused = 0;
        const auto refusing = [&](std::string_view) { return ++refused > 1; };
        EXPECT_FALSE(isSvg ? WriteSvgPicture(document, scheme, {}, refusing)
                           : WriteLatexText(document, scheme, {}, refusing));
        EXPECT_EQ(refused, 1u);
    }
}

TEST_P(HostileWriters, PagesBbcodeAndTerminalTextHoldOnlyTheirOwnMarkup) {
    SourceDocument classified = MakeSourceDocument(GetParam().bytes);
    ClassifySource(classified, true);
    // Every style byte value, bold and classes beyond the table included.
    SourceDocument random = classified;
    std::mt19937 generator(7);
    for (std::uint8_t& style : random.styleBytes)
        style = static_cast<std::uint8_t>(generator());
    for (const ColourScheme& scheme : Schemes()) {
        for (const WriterRow& row : Writers()) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(row.check(classified, scheme), "");
            if (GetParam().bytes.size() < (1u << 20)) {
                EXPECT_EQ(row.check(random, scheme), "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, HostileWriters,
                         ::testing::ValuesIn(testing::HostileSources(true)),
                         [](const auto& info) { return info.param.name; });

TEST(TextGrid, LinesSpansMetricsAndTabStops) {
    EXPECT_TRUE(IsLineInSpans({{3, 5}, {9, 9}}, 4));
    EXPECT_TRUE(IsLineInSpans({{9, 0}}, 100000));
    EXPECT_FALSE(IsLineInSpans({{3, 5}, {9, 9}}, 6));
    EXPECT_EQ(TabColumnsOf("Courier", 10), 10u);
    EXPECT_EQ(TabColumnsOf("courier new", 20), 5u);
    EXPECT_EQ(TabColumnsOf("Courier", 1638), 1u);
    EXPECT_DOUBLE_EQ(MetricsOfFont("Some Face").advance, 0.6);
    EXPECT_DOUBLE_EQ(MetricsOfFont("DejaVu Sans Mono").advance, 1233.0 / 2048);

    // Lines beyond the text are clamped; a first line beyond it draws no row.
    const SourceDocument document = MakeSourceDocument("a\nb\nc\n");
    SvgOptions options;
    options.lines = {2, 99};
    std::string error;
    EXPECT_EQ(ReadSvg(BuildSvgPicture(document, DefaultColourScheme(), options), error), "b\nc\n");
    options.lines = {4, 9};
    const std::string none = BuildSvgPicture(document, DefaultColourScheme(), options);
    EXPECT_EQ(none.find("<text"), std::string::npos);
    EXPECT_NE(none.find("height=\"8\""), std::string::npos);
}

}  // namespace
}  // namespace tintwell
