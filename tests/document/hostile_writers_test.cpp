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
#include "tests/document/picture_readers.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

using testing::Expected;
using testing::ReadLatex;
using testing::ReadSvg;
using testing::WithoutLineEnds;
using testing::WithRowEnds;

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

// On threads the text is written in pieces of lines side by side: the same bytes as on one, with
// the rows, marks, wrapped and cut lines and picked lines of the pieces where they belong, whole
// and handed to a sink.
TEST(WritersOnThreads, GiveWhatOneThreadGives) {
    LoadKeywordTables();
    // Lines of every kind on both sides of the pieces' borders, a line longer than a piece, and
    // no line end at the end.
    std::string text = GenerateZanthicSource(600 << 10);
    for (const testing::HostileSource& source : testing::HostileSources())
        text += source.bytes + "\r\n";
    text += std::string(300 << 10, 'x') + "\r\n";
    text += GenerateZanthicSource(500 << 10, 7) + "\t\x01end";
    SourceDocument document = MakeSourceDocument(text);
    ClassifySource(document, false);
    const ColourScheme scheme = DefaultColourScheme();

    std::vector<SvgOptions> pictures(3);
    pictures[1].lines = {2, 0};
    pictures[1].width = 40;
    pictures[1].markedLines = {{3, 5000}, {20000, 0}};
    pictures[2].lines = {100, 30000};
    pictures[2].width = 40;
    pictures[2].longLines = LongLines::Cut;
    std::vector<LatexOptions> texts(3);
    texts[1].layout = LatexLayout::Fragment;
    texts[1].width = 40;
    texts[2].lines = {100, 30000};
    texts[2].width = 40;
    texts[2].longLines = LongLines::Cut;

    for (std::size_t k = 0; k < pictures.size(); ++k) {
        SCOPED_TRACE(k);
        const std::string picture = BuildSvgPicture(document, scheme, pictures[k]);
        const std::string latex = BuildLatexText(document, scheme, texts[k]);
        for (const unsigned threads : {2u, 3u, 8u}) {
            SCOPED_TRACE(threads);
            pictures[k].threads = texts[k].threads = threads;
            EXPECT_TRUE(BuildSvgPicture(document, scheme, pictures[k]) == picture);
            EXPECT_TRUE(BuildLatexText(document, scheme, texts[k]) == latex);
        }
        std::string pieces;
        const auto sink = [&](std::string_view piece) {
            pieces += piece;
            return true;
        };
        EXPECT_TRUE(WriteSvgPicture(document, scheme, pictures[k], sink));
        EXPECT_TRUE(pieces == picture);
        pieces.clear();
        EXPECT_TRUE(WriteLatexText(document, scheme, texts[k], sink));
        EXPECT_TRUE(pieces == latex);
        // A sink that refuses gets nothing more, however many pieces are under way.
        std::size_t refused = 0;
        const auto refusing = [&](std::string_view) { return ++refused > 1; };
        EXPECT_FALSE(WriteSvgPicture(document, scheme, pictures[k], refusing));
        EXPECT_EQ(refused, 1u);
    }
}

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
