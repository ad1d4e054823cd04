// Every writer for others on the hostile sources (tests/document/hostile_sources.h), one row per
// writer and layout: nothing of the source becomes markup, and the writer's strict reader gives
// back every byte of the source in its class's colour and weight.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/ansi_text.h"
#include "document/bbcode.h"
#include "document/html_classes.h"
#include "document/html_export.h"
#include "document/output_buffer.h"
#include "document/source_document.h"
#include "tests/document/document_test_support.h"
#include "tests/document/hostile_sources.h"
#include "tests/document/markup_readers.h"

namespace tintwell {
namespace {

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
        const bool own = c > 1 && (differs(scheme) || (options.darkScheme != nullptr &&
                                                       differs(*options.darkScheme)));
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
        {"classic fragment",
         [](const SourceDocument& d, const ColourScheme& s) {
             // The page's block with the colours on it.
             HtmlPageOptions fragment;
             fragment.fragment = true;
             const std::string block = BuildHtmlPage(d, s, fragment);
             const std::string page = BuildHtmlPage(d, s, HtmlPageOptions{});
             const std::string pre = "<pre style=\"";
             const std::size_t text = block.find('>');
             return block.rfind(pre, 0) == 0 && page.find(block.substr(text + 1)) != std::string::npos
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

class HostileWriters : public ::testing::TestWithParam<testing::HostileSource> {};

TEST_P(HostileWriters, NothingOfTheSourceBecomesMarkup) {
    LoadKeywordTables();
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

INSTANTIATE_TEST_SUITE_P(Sources, HostileWriters, ::testing::ValuesIn(testing::HostileSources(true)),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tintwell
