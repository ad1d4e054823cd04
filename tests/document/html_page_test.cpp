// The HTML page byte for byte, its escaping, title and nesting, the proposed names and writing
// the page to a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/html_export.h"
#include "document/line_marks.h"
#include "document/output_names.h"
#include "document/svg_picture.h"
#include "platform/files.h"
#include "tests/document/document_test_support.h"
#include "tests/support/test_files.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

using testing::MakeDocument;

// Expected pages are spelled out as head, body and end and compared whole, while the long ones are
// read back by a strict reader or held against ReferenceHtmlBody. This head belongs to a page
// without a title under the default scheme: the background is colours[0] and the text colour
// colours[1]. A test that changes either of those, or the font name, must write its own head.
const std::string kDefaultHead =
    "<meta charset=windows-1252>\r\n<body bgcolor=FFFFDF text=000000>\r\n"
    "<pre><font face=\"Courier\"size=2>";
const std::string kEnd = "</font></pre>";

// Takes one style byte per byte of text. Callers that pass no styles expect the text back without
// any element.
std::string PageOf(std::string_view text, const std::vector<std::uint8_t>& styles = {}) {
    return BuildHtmlPage(MakeDocument(text, styles), DefaultColourScheme());
}

// Style 67 is class 3 plus 64 for bold. The blank after "If" ends the bold but stays inside the
// colour, so the font element closes only before "a". Classes 1, 8 and 7 have the page's own text
// colour here and need no element, and the blank inside the comment leaves its run whole.
TEST(HtmlPage, WorkedExampleByteForByte) {
    EXPECT_EQ(PageOf("If a=1\r\n; \\x", {67, 67, 0, 1, 8, 7, 0, 0, 4, 4, 4, 4}),
              kDefaultHead +
                  "<font color=006666><b>If</b> </font>a=1\r\n<font color=00AAAA>; \\x</font>" +
                  kEnd);
}

// The font element for the face is opened and closed even when nothing stands between.
TEST(HtmlPage, EmptyDocumentIsHeadAndEnd) {
    EXPECT_EQ(PageOf(""), kDefaultHead + kEnd);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The body is only what stands between kDefaultHead and kEnd.
struct BodyCase {
    const char* name;
    std::string text;
    std::vector<std::uint8_t> styles;
    std::string body;
};

class HtmlBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(HtmlBody, IsLaidOutExactly) {
    const BodyCase& c = GetParam();
    EXPECT_EQ(PageOf(c.text, c.styles), kDefaultHead + c.body + kEnd);
}

// Bold always lies inside colour: in "Ifmov" the styles 67 and 66 are both bold, yet the bold
// closes and opens again because the colour element around it changes. Classes 5 and 2 differ but
// share 924B72, so one element holds both. 127 is bold plus 63, which names no class, hence bold
// text without a colour. The text with a zero byte is given its length, since a plain literal
// would end at that zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlBody,
    ::testing::Values(
        BodyCase{"StartingBlankOpensNothing",
                 " If",
                 {0, 67, 67},
                 " <font color=006666><b>If</b></font>"},
        BodyCase{"NormalTextNeedsNoElement", "x", {}, "x"},
        BodyCase{"KeywordsSeparatedByBlanksGetOneRunEach",
                 "If If",
                 {67, 67, 0, 67, 67},
                 "<font color=006666><b>If</b> <b>If</b></font>"},
        BodyCase{"BoldFollowedByPlainClosesBeforeIt",
                 "Ifx",
                 {67, 67, 1},
                 "<font color=006666><b>If</b></font>x"},
        BodyCase{"BoldIsClosedAndOpenedAgainAcrossAColourChange",
                 "Ifmov",
                 {67, 67, 66, 66, 66},
                 "<font color=006666><b>If</b></font><font color=924B72><b>mov</b></font>"},
        BodyCase{"LineEndsCloseTheRunAndKeepTheColour",
                 "If\r\nIf",
                 {67, 67, 0, 0, 67, 67},
                 "<font color=006666><b>If</b>\r\n<b>If</b></font>"},
        BodyCase{"SharedColoursShareOneFontElement",
                 "#a'b'",
                 {5, 5, 5, 2, 2},
                 "<font color=924B72>#a'b'</font>"},
        BodyCase{"LessGreaterAndAmpersandBecomeEntities",
                 "If a<b & c>d",
                 {67, 67, 0, 1, 8, 1, 0, 8, 0, 1, 8, 1},
                 "<font color=006666><b>If</b> </font>a&lt;b &amp; c&gt;d"},
        BodyCase{"ScriptInAStringIsText",
                 "\"<script>\"",
                 {12, 12, 12, 12, 12, 12, 12, 12, 12, 12},
                 "\"&lt;script&gt;\""},
        BodyCase{"StyleBytesNamingNoClassTakeNormalText",
                 "ab",
                 {3, 127},
                 "<font color=006666>a</font><b>b</b>"},
        BodyCase{"OtherBytesPassUnchanged",
                 std::string("\t\0\x80\xff\"", 5),
                 {},
                 std::string("\t\0\x80\xff\"", 5)}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

// Where two texts first differ, with some text of each around it; empty when they are equal.
std::string FirstDifference(std::string_view actual, std::string_view expected) {
    // Equal texts give an empty string, so a caller compares the result with "" and a failure
    // prints a short excerpt instead of two whole pages.
    if (actual == expected) return {};
    std::size_t at = 0;
    // Stops at the end of the shorter text too: "abc" against "abcd" differs at byte 3.
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    // Up to 40 bytes before the difference are shown. The test for less than 40 keeps the unsigned
    // subtraction from wrapping, and as the start is never beyond the end of either text, substr
    // cannot throw.
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "first difference at byte " + std::to_string(at) + ": got ..." +
           std::string(actual.substr(from, 80)) + "... expected ..." +
           std::string(expected.substr(from, 80)) + "...";
}

// Random bytes and style bytes in runs of random length, long ones too, so that every kind of
// change (colour, weight, line end, shared colour) comes at every distance from the last.
SourceDocument RunsOfRandomLength(std::size_t size, std::uint32_t seed, bool anyStyleByte) {
    // A seed gives the same numbers on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition, and the low 8 bits are dropped because in a generator of
    // this kind they repeat after very few steps. The range must not be 0.
    std::uint32_t state = seed;
    auto next = [&state](std::uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    };
    // Holds what the page treats specially: the blank and line ends that end bold, the three
    // characters that become entities, and a tab, a quote and high bytes that pass as they are. As
    // \r and \n are drawn separately, they come alone, doubled and as pairs.
    constexpr std::string_view kAlphabet = "aZ0_( <>&\r\n\t\"\x80\xff";
    std::string text;
    std::vector<std::uint8_t> styles;
    while (text.size() < size) {
        // About one run in eight is 1 to 300 bytes long, the others 1 to 6. The last run is not
        // cut, so the text can be up to 299 bytes longer than asked.
        const std::uint32_t length = next(8) == 0 ? 1 + next(300) : 1 + next(6);
        // Either any value of a byte, or one of the classes 0 to 13 with or without the 64 for
        // bold.
        const auto style =
            static_cast<std::uint8_t>(anyStyleByte ? next(256) : next(14) + 64 * next(2));
        // About a quarter of the runs repeat one byte, which gives long stretches of blanks or
        // line ends under a single style, bold included.
        const bool oneByte = next(4) == 0;
        const char repeated = kAlphabet[next(kAlphabet.size())];
        for (std::uint32_t k = 0; k < length; ++k) {
            text += oneByte ? repeated : kAlphabet[next(kAlphabet.size())];
            styles.push_back(style);
        }
    }
    return MakeDocument(text, styles);
}

// The page builder writes exactly what the rules write byte by byte, on classified code, on runs
// of any length and any style byte, under schemes whose colours are all distinct, all alike or
// partly shared (also with bits above the colour set), with and without line numbers, on one
// thread and in pieces on three.
TEST(HtmlPage, BodyIsWhatItsRulesWriteByteForByte) {
    // Must come before ClassifySource, as in each test here that classifies.
    LoadKeywordTables();
    struct Document {
        const char* name;
        SourceDocument document;
    };
    std::vector<Document> documents;
    documents.push_back({"generated", MakeDocument(GenerateZanthicSource(300 << 10, 11))});
    // Classifying fills the style bytes of the document already in the list.
    ClassifySource(documents.back().document, false);
    documents.push_back({"irregular", MakeDocument(GenerateIrregularSource(300 << 10, 12))});
    ClassifySource(documents.back().document, true);
    documents.push_back({"classes in runs", RunsOfRandomLength(200 << 10, 13, false)});
    documents.push_back({"any style byte in runs", RunsOfRandomLength(200 << 10, 14, true)});
    documents.push_back({"one byte", MakeDocument("x", {67})});
    // Built by hand to have fewer style bytes than text: four characters and the final zero, but
    // styles for the first two alone. The builder must not count on both vectors having matching
    // lengths.
    documents.push_back({"style bytes short", SourceDocument{{'I', 'f', ' ', 'x', 0}, {67, 67}}});
    // Here the zero that usually ends sourceBytes is absent and the last byte is one that needs an
    // entity, so a builder that drops the last byte unseen would lose the "<".
    documents.push_back({"no final zero", SourceDocument{{'I', 'f', '<'}, {67, 67, 4}}});
    // Long enough to be written in pieces side by side: runs across the pieces' borders, and a
    // bold word whose run only a blank far beyond a border ends.
    documents.push_back({"long runs", RunsOfRandomLength(1 << 20, 15, false)});
    {
        // All 614404 bytes have style 67, but bold must end at the first blank, 307202 bytes in,
        // and start again only at the last "If", while the colour stays open throughout. The text
        // has no line end, so no border between pieces can fall on one.
        std::string text = "If" + std::string(300 << 10, 'x') + std::string(300 << 10, ' ') + "If";
        std::vector<std::uint8_t> styles(text.size(), 67);
        documents.push_back({"bold beyond borders", MakeDocument(text, styles)});
    }

    // Scheme 0 stays the default; the loop below fills the other four.
    std::vector<ColourScheme> schemes(5, DefaultColourScheme());
    for (std::size_t c = 0; c < kStyleClassCount; ++c) {
        // The factor is odd, so its multiples stay distinct after the cut to 24 bits: 0F1E2D,
        // 1E3C5A and so on. Every class but NormalText then differs from the page's text colour.
        schemes[1].colours[c] = static_cast<std::uint32_t>(0x0F1E2D * (c + 1)) & 0xFFFFFF;
        // With all classes in the text colour no run needs a colour element, which leaves the bold
        // changes alone.
        schemes[2].colours[c] = 0x123456;
        // Three colours in turn: classes 1, 4 and 7 share one, so a change of class is often no
        // change of colour.
        schemes[3].colours[c] = c % 3 == 0 ? 0x000000 : c % 3 == 1 ? 0xFF00FF : 0x00FF00;
        // The top byte is no part of the colour. Classes 1 and 2 hold 0xAB000010 and 0x01000010,
        // unequal as numbers, yet both are written as 100000. Comparing the whole values would
        // take them for a colour change.
        schemes[4].colours[c] = (c % 2 == 0 ? 0x01000000u : 0xAB000000u) | (c < 7 ? 0x10 : 0x20);
    }
    for (const Document& d : documents) {
        for (std::size_t k = 0; k < schemes.size(); ++k) {
            // Worked out once for each document and scheme, because neither line numbers nor the
            // number of threads may change the body.
            const std::string body = testing::ReferenceHtmlBody(d.document, schemes[k]);
            for (const bool numbered : {false, true}) {
                for (const unsigned threads : {1u, 3u}) {
                    // The title and the number column differ between these pages, so only the body
                    // is compared: 9 documents, 5 schemes and 4 settings make 180 pages.
                    const std::string page = BuildHtmlPage(
                        d.document, schemes[k], HtmlPageOptions{"t.zt", numbered, threads});
                    EXPECT_EQ(FirstDifference(testing::HtmlBodyOf(page), body), "")
                        << d.name << ", scheme " << k << (numbered ? ", numbered" : "") << ", "
                        << threads << " threads";
                }
            }
        }
    }
}

// A quote must become an entity here, or it would end the attribute. In the body the same
// character passes unchanged.
TEST(HtmlPage, FontNameIsEscapedInsideItsAttribute) {
    ColourScheme scheme = DefaultColourScheme();
    scheme.fontName = "A\"B & <C>";
    EXPECT_EQ(BuildHtmlPage(MakeDocument(""), scheme),
              "<meta charset=windows-1252>\r\n<body bgcolor=FFFFDF text=000000>\r\n"
              "<pre><font face=\"A&quot;B &amp; &lt;C&gt;\"size=2></font></pre>");
}

// Whether a run gets an element depends on its colour against the text colour. Class 7 needs none
// under the default scheme and one here. Colours are stored with red in the lowest byte, so
// 0x0000FF is written FF0000.
TEST(HtmlPage, ColourChangesFollowTheSchemeNotTheClass) {
    ColourScheme scheme = DefaultColourScheme();
    scheme.colours[7] = 0x0000FF;  // numbers red now
    EXPECT_EQ(BuildHtmlPage(MakeDocument("=1=", {8, 7, 8}), scheme),
              kDefaultHead + "=<font color=FF0000>1</font>=" + kEnd);
}

// The page is declared Windows-1252, so characters beyond ASCII in a UTF-8 name are written as
// numeric references: C3 A9 decodes to E9 and becomes &#xE9;. A name that is not valid UTF-8 as a
// whole keeps its high bytes. In the last case C3 lacks its second byte and ED A0 80 would encode
// a surrogate.
TEST(HtmlPage, TitleNamesTheSourceEscaped) {
    struct TitleCase {
        std::string name;
        std::string title;
    };
    for (const TitleCase& c : {
             TitleCase{"demo.zt", "demo.zt"},
             TitleCase{"a<b>&\"c\".zt", "a&lt;b&gt;&amp;&quot;c&quot;.zt"},
             TitleCase{"</title><script>x", "&lt;/title&gt;&lt;script&gt;x"},
             TitleCase{"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.zt",
                       "caf&#xE9; &#x20AC; &#x1F600;.zt"},       // UTF-8, as Linux names are
             TitleCase{"caf\xE9.zt", "caf\xE9.zt"},              // a Windows-1252 name
             TitleCase{"line\nbreak\t\x7F.zt", "linebreak.zt"},  // control bytes left out
             TitleCase{"\xC3(\xED\xA0\x80.zt", "\xC3(\xED\xA0\x80.zt"},  // not UTF-8
         }) {
        const std::string page = BuildHtmlPage(MakeDocument(""), DefaultColourScheme(), c.name);
        // Only the first line is compared, since the title ends there. A line break let through
        // from the name would cut it short and fail the comparison.
        EXPECT_EQ(page.substr(0, page.find("\r\n")),
                  "<meta charset=windows-1252><title>" + c.title + "</title>")
            << c.name;
        EXPECT_EQ(testing::ParseHtmlPage(page).error, "") << c.name;
    }
}

// Browsers rebuild a tree deeper than a few hundred elements and then misplace text and lose
// bold; the page must stay at the same small depth whatever its size, with bold inside colour,
// and read back to every character's colour and weight.
TEST(HtmlPage, LongPageKeepsConstantDepthAndWellNestedBold) {
    LoadKeywordTables();
    SourceDocument document = MakeDocument(GenerateZanthicSource(1 << 20, 3));
    ClassifySource(document, false);
    // The default scheme lets several classes share a colour. This one gives each its own, which
    // makes colour changes as frequent as the source allows.
    ColourScheme distinct = DefaultColourScheme();
    for (std::size_t c = 0; c < distinct.colours.size(); ++c) {
        distinct.colours[c] = static_cast<std::uint32_t>(0x0F1E2D * (c + 1)) & 0xFFFFFF;
    }
    for (const ColourScheme& scheme : {DefaultColourScheme(), distinct}) {
        const std::string page = BuildHtmlPage(document, scheme, "long.zt");
        const testing::HtmlPage parsed = testing::ParseHtmlPage(page);
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.maxDepth, 4u) << "pre, the face, one colour element and bold";
        EXPECT_EQ(page.find("<meta charset=windows-1252>"), 0u);
        // Stops the test on a mismatch, because the loop below uses one index for both the page's
        // characters and the style bytes. The final zero of sourceBytes is not part of the page.
        ASSERT_EQ(parsed.body.size(), document.sourceBytes.size() - 1);
        std::size_t fontTags = 0;
        for (const std::string& tag : parsed.tags) {
            // Counts the colour elements only; the element for the face begins with "font face".
            if (tag.rfind("font color=", 0) == 0) ++fontTags;
        }
        std::size_t colourChanges = 0;
        for (std::size_t i = 0; i < parsed.body.size(); ++i) {
            const testing::ReadChar& c = parsed.body[i];
            const std::uint8_t style = document.styleBytes[i];
            // Blanks and line ends are never bold, whatever their style byte says, and their
            // colour does not show, so it is not checked. A tab is not among them and must keep
            // its colour and weight.
            if (c.byte == ' ' || c.byte == '\r' || c.byte == '\n') {
                ASSERT_FALSE(c.bold) << "position " << i;
                continue;
            }
            const auto colour =
                static_cast<int>(scheme.colours[static_cast<std::size_t>(DrawnClassOf(style))]);
            ASSERT_EQ(c.colour, colour) << "position " << i;
            ASSERT_EQ(c.bold, IsBoldStyle(style)) << "position " << i;
            // A blank is read with the colour of the element it stands in. In "If If" the second
            // word therefore counts as no change, just as the page opens no new element for it.
            // The test for 0 keeps the index from going below the first character.
            if (i == 0 || colour != parsed.body[i - 1].colour) ++colourChanges;
        }
        // One element per run of a colour at most, never one per character.
        EXPECT_LE(fontTags, colourChanges);
        EXPECT_LT(fontTags, parsed.body.size() / 3);
    }
}

HtmlPageOptions Numbered(std::string_view title = {}) {
    return HtmlPageOptions{title, true};
}

TEST(NumberedHtmlPage, NumbersStandInAColumnOfTheirOwn) {
    HtmlPageOptions options = Numbered("n.zt");
    options.marks = *LineMarks::Parse("2");
    const std::string page = BuildHtmlPage(
        MakeDocument("If a\r\n; c", {67, 67, 0, 0, 0, 0, 4, 4, 4}), DefaultColourScheme(), options);
    const std::string head = "<meta charset=windows-1252><title>n.zt</title><style>";
    ASSERT_EQ(page.substr(0, head.size()), head);
    const std::size_t body = page.find("</style>\r\n");
    ASSERT_NE(body, std::string::npos);
    // The 10 is the length of "</style>" and its line end, so the comparison starts at the body
    // tag.
    EXPECT_EQ(
        page.substr(body + 10),
        "<body bgcolor=FFFFDF text=000000>\r\n"
        "<div style=\"display:flex\" class=tw-row><pre style=\"padding-right:1em;"
        "user-select:none;-webkit-user-select:none\" class=tw-ln><font face=\"Courier\"size=2>"
        "<a id=L1 href=#L1>1</a>\r\n<a id=L2 href=#L2 class=tw-mk>2</a>"
        "</font></pre><pre><font face=\"Courier\"size=2>"
        "<font color=006666><b>If</b> </font>a\r\n<font color=00AAAA>; c</font>"
        "</font></pre></div>");
    // The rules: the row, the column that no selection takes, the band of a line reached by its
    // anchor or marked.
    const std::string rules = page.substr(head.size(), body - head.size());
    // Taken from the scheme through the same functions rather than spelled out, so a new default
    // colour does not break the test.
    const std::string band =
        "background:#" + FormatHtmlColour(MarkedLineColour(DefaultColourScheme()));
    // Looks only for the presence of these rules; others may be added or reordered freely.
    for (const std::string& rule :
         {std::string(".tw-row{position:relative;z-index:0}"), std::string(":target::after"),
          std::string(".tw-mk::after"), band}) {
        EXPECT_NE(rules.find(rule), std::string::npos) << rule;
    }
}

// One number per line as the browser lays the text out, so that both cells have as many lines.
TEST(NumberedHtmlPage, OneNumberPerShownLine) {
    struct Case {
        std::string text;
        const char* numbers;
    };
    const Case cases[] = {
        {"", ""},
        {"x", "1"},
        {"x\n", "1"},
        {"\n", "1"},
        {"x\n\n", "1\r\n2"},
        {"a\r\nb\r\n", "1\r\n2"},
        {"a\rb", "1\r\n2"},
        {"a\r\r\nb\r", "1\r\n2\r\n3"},
        {std::string("a\0\x0c\x0b\x85"
                     "b",
                     6),
         "1"},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11",
         " 1\r\n 2\r\n 3\r\n 4\r\n 5\r\n 6\r\n 7\r\n 8\r\n 9\r\n10\r\n11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        const testing::HtmlPage parsed = testing::ParseHtmlPage(
            BuildHtmlPage(MakeDocument(c.text), DefaultColourScheme(), Numbered()), true);
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.numbers, c.numbers);
        EXPECT_EQ(testing::TextOf(parsed.body), c.text);
    }
}

TEST(NumberedHtmlPage, LongPageKeepsConstantDepthAndItsText) {
    LoadKeywordTables();
    SourceDocument document = MakeDocument(GenerateZanthicSource(1 << 20, 7));
    ClassifySource(document, true);
    const std::string page = BuildHtmlPage(document, DefaultColourScheme(), Numbered("long.zt"));
    const testing::HtmlPage parsed = testing::ParseHtmlPage(page, true);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.maxDepth, 5u) << "the row, pre, the face, one colour element and bold";
    EXPECT_EQ(testing::TextOf(parsed.body), testing::SourceText(document));
    const std::string text = testing::SourceText(document);
    // Counts \n alone, which fits as long as each line of the generated source ends with one. A
    // last line without an end adds one more.
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                              (text.back() == '\n' ? 0 : 1);
    const std::string width = std::to_string(lines);
    // The first number is padded to the width of the last: with 12345 lines it is four blanks and
    // "1", followed by the line end, 7 bytes in all.
    EXPECT_EQ(parsed.numbers.substr(0, width.size() + 2),
              std::string(width.size() - 1, ' ') + "1\r\n");
    EXPECT_EQ(parsed.numbers.substr(parsed.numbers.size() - width.size() - 2), "\r\n" + width);
    // Without numbers the page is the one of old.
    EXPECT_EQ(BuildHtmlPage(document, DefaultColourScheme(), HtmlPageOptions{"long.zt", false}),
              BuildHtmlPage(document, DefaultColourScheme(), "long.zt"));
}

struct ColourCase {
    std::uint32_t colour;
    const char* text;
};

// Red is the lowest byte, so 0x724B92 gives 92, 4B, 72. Leading zeros are kept and the top byte is
// ignored: 0xFF000001 gives 010000.
TEST(HtmlPage, ColourTextIsRedGreenBlueInUpperCaseHex) {
    for (const ColourCase& c : {ColourCase{0x00AAAA00, "00AAAA"}, ColourCase{0x00DFFFFF, "FFFFDF"},
                                ColourCase{0, "000000"}, ColourCase{0x724B92, "924B72"},
                                ColourCase{0x0F0E0D, "0D0E0F"}, ColourCase{0xFF000001, "010000"}}) {
        EXPECT_EQ(FormatHtmlColour(c.colour), c.text) << std::hex << c.colour;
    }
}

TEST(HtmlPage, ProposedNamesReplaceTheExtensionOfTheFilePart) {
    struct NameCase {
        const char* current;
        const char* proposed;
    };
    // Only the last dot of the file part counts, so "pack.tar.zt" keeps its "tar" and a dot in a
    // folder's name is passed over. Without a dot the new extension is simply appended, which
    // turns "demo" into "demohtml".
    for (const NameCase& c : {
#ifdef _WIN32
             // Here the backslash separates folders, so the dot in "my.dir" is not part of the
             // file's name.
             NameCase{"C:\\src\\demo.zt", "C:\\src\\demo.html"},
             NameCase{"C:\\src\\demo", "C:\\src\\demohtml"},
             NameCase{"C:\\my.dir\\demo", "C:\\my.dir\\demohtml"},
             NameCase{"C:\\src\\demo.", "C:\\src\\demo.html"},
             NameCase{"C:\\src\\pack.tar.zt", "C:\\src\\pack.tar.html"},
#else
             // A backslash is a byte of the name: the extension is what follows the name's dot.
             NameCase{"my.dir\\demo", "my.html"},
             NameCase{"l\\..\\..\\victim\\index.zt", "l\\..\\..\\victim\\index.html"},
#endif
             NameCase{"/home/u/my.dir/demo.zti", "/home/u/my.dir/demo.html"},
             NameCase{"/home/u/my.dir/demo", "/home/u/my.dir/demohtml"},
             NameCase{"demo.zt", "demo.html"}}) {
        EXPECT_EQ(ProposeHtmlName(c.current), c.proposed) << c.current;
    }
    // The general function follows the same rule; its extension is given without a dot.
    EXPECT_EQ(ProposeOutputName("/home/u/my.dir/demo.zt", "pdf"), "/home/u/my.dir/demo.pdf");
    EXPECT_EQ(ProposeOutputName("demo", "pdf"), "demopdf");
}

// Copies go to documents with their own head; the clipboard carries its own character set.
TEST(HtmlPage, FragmentIsThePageWithoutItsHead) {
    const SourceDocument document = MakeDocument("If a<1 &", {67, 67, 0, 1, 8, 7, 0, 0});
    const std::string page = BuildHtmlPage(document, DefaultColourScheme(), "demo.zt");
    const std::string fragment = BuildHtmlFragment(document, DefaultColourScheme());
    EXPECT_EQ(fragment.substr(0, 14), "<body bgcolor=");
    // Without this a fragment longer than the page would wrap the unsigned subtraction in the next
    // check.
    ASSERT_GT(page.size(), fragment.size());
    EXPECT_EQ(page.substr(page.size() - fragment.size()), fragment);
}

// A block for a page of another site carries the scheme's colours itself and is otherwise the
// page's block, with line numbers too.
TEST(HtmlPage, BlockIsThePagesBlockWithTheColoursInItsStyle) {
    // Class 0 lends its colour only to the background; the "&" with style 0 is drawn as
    // NormalText. Since the text colour is no longer black, "<1", whose classes are still black,
    // now needs an element of its own, which it would not under the default scheme.
    const SourceDocument document =
        MakeDocument("If a<1 &\n;c", {67, 67, 0, 1, 8, 7, 0, 0, 0, 4, 4});
    ColourScheme scheme = DefaultColourScheme();
    scheme.colours[0] = 0x00332211;
    scheme.colours[1] = 0x00665544;
    const std::string pageBlock =
        "<font face=\"Courier\"size=2><font color=006666><b>If</b> "
        "</font>a<font color=000000>&lt;1 </font>&amp;\n"
        "<font color=00AAAA>;c</font></font></pre>";
    EXPECT_EQ(
        BuildHtmlPage(document, scheme),
        "<meta charset=windows-1252>\r\n<body bgcolor=112233 text=445566>\r\n<pre>" + pageBlock);
    EXPECT_EQ(BuildHtmlBlock(document, scheme, false),
              "<pre style=\"background-color:#112233;color:#445566;font-weight:400\">" + pageBlock);

    const std::string numbered = BuildHtmlPage(document, scheme, Numbered());
    const std::string numberedBlock = BuildHtmlBlock(document, scheme, true);
    const std::string row = "<div style=\"display:flex";
    ASSERT_EQ(numberedBlock.substr(0, row.size()), row);
    const std::string colours = ";background-color:#112233;color:#445566;font-weight:400\"";
    EXPECT_EQ(numberedBlock.substr(row.size(), colours.size()), colours);
    // The colours end with the quote that closes the style attribute. Starting one byte earlier
    // keeps that quote in the comparison, where it meets the quote right after "display:flex" in
    // the page.
    EXPECT_EQ(numberedBlock.substr(row.size() + colours.size() - 1),
              numbered.substr(numbered.find(row) + row.size()));
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Every test gets a fresh folder, which is removed with its contents even when an assertion ends
// the test early.
class HtmlFile : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = test::MakeTempFolder("tintwell-html"); }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(HtmlFile, WritesThePageAndReplacesAnOlderFile) {
    const std::string path = (folder_ / "out.html").string();
    // The old file is longer than the new page, so leftover bytes of it would show in the
    // comparison.
    ASSERT_TRUE(testing::WriteFileBytes(path, std::string(5000, 'x')));
    const SourceDocument document = MakeDocument("If a<b", {67, 67, 0, 1, 8, 1});
    ASSERT_TRUE(WriteHtmlFile(path, document, DefaultColourScheme()));
    EXPECT_EQ(testing::ReadFileBytes(path), BuildHtmlPage(document, DefaultColourScheme()));
    ASSERT_TRUE(WriteHtmlFile(path, document, DefaultColourScheme(), "source.zt"));
    EXPECT_EQ(testing::ReadFileBytes(path),
              BuildHtmlPage(document, DefaultColourScheme(), "source.zt"));
    // Nothing else may remain in the folder, such as a temporary file from either write.
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"out.html"});
}

TEST_F(HtmlFile, LargePageIsWrittenWhole) {
    std::string text;
    for (int i = 0; i < 300000; ++i)
        text += "If a<b ; c\r\n";
    std::vector<std::uint8_t> styles(text.size(), 0);
    // Each line is 12 bytes long, so the step lands on every "If" and i + 1 stays inside the
    // vector. The text comes to 3.6 million bytes.
    for (std::size_t i = 0; i < text.size(); i += 12)
        styles[i] = styles[i + 1] = 67;
    const SourceDocument document = MakeDocument(text, styles);
    const std::string path = (folder_ / "large.html").string();
    for (const unsigned threads : {1u, 4u}) {
        ASSERT_TRUE(WriteHtmlFile(path, document, DefaultColourScheme(),
                                  HtmlPageOptions{"large.zt", false, threads}));
        // Compared inside EXPECT_TRUE, so a failure does not print both pages of several
        // megabytes.
        EXPECT_TRUE(testing::ReadFileBytes(path) ==
                    BuildHtmlPage(document, DefaultColourScheme(), "large.zt"))
            << threads << " threads";
    }
}

TEST_F(HtmlFile, MissingFolderFailsAndCreatesNothing) {
    const std::filesystem::path path = folder_ / "missing" / "out.html";
    EXPECT_FALSE(WriteHtmlFile(path.string(), MakeDocument("x"), DefaultColourScheme()));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The writer must not create the folder the path names either.
    EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
}

TEST_F(HtmlFile, FolderAsTargetFails) {
    EXPECT_FALSE(WriteHtmlFile(folder_.string(), MakeDocument("x"), DefaultColourScheme()));
    EXPECT_TRUE(std::filesystem::is_directory(folder_));
}

// A page that fails midway (the disk fills up after the first megabytes) or at its last step
// reports the failure and leaves the old page as it was, with no temporary file beside it.
TEST_F(HtmlFile, FailureMidwayOrAtTheEndKeepsTheOldPage) {
    const std::string path = (folder_ / "page.html").string();
    const std::string old = "<p>the old page</p>";
    const SourceDocument large = MakeDocument(GenerateZanthicSource(4 << 20, 5));
    {
        // The limit lasts for this block only. The old page is far below 2 MiB and can still be
        // written, while the new one, from a source of about 4 MiB, runs into the limit partway.
        testing::FileSizeLimit full(2 << 20);
        // Skipping leaves the whole test, including the part with the hook below.
        if (!full.active()) GTEST_SKIP() << "file sizes cannot be limited here";
        ASSERT_TRUE(testing::WriteFileBytes(path, old));
        EXPECT_FALSE(WriteHtmlFile(path, large, DefaultColourScheme()));
        // Again with four threads, since a failed write must also be reported when the page is
        // made in pieces.
        EXPECT_FALSE(
            WriteHtmlFile(path, large, DefaultColourScheme(), HtmlPageOptions{{}, false, 4}));
    }
    EXPECT_EQ(testing::ReadFileBytes(path), old);
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"page.html"});

    // A hook that returns false makes the write fail at its last step, when the page is otherwise
    // complete.
    SetAtomicWriteHookForTesting([](const std::string&, const std::string&) { return false; });
    EXPECT_FALSE(WriteHtmlFile(path, MakeDocument("x"), DefaultColourScheme()));
    // The hook is not tied to this test, so it has to be cleared for the writes of later ones. The
    // check before it is an EXPECT, which lets this line run even if that check fails.
    SetAtomicWriteHookForTesting({});
    EXPECT_EQ(testing::ReadFileBytes(path), old);
    EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"page.html"});
}

}  // namespace
}  // namespace tintwell
