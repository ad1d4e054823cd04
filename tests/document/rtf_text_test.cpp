// The RTF texts of a document, for the view and for other programs: the layout byte for byte,
// escaping, line ends, long texts and reading them back.
#include <gtest/gtest.h>

#include <string>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/rtf_render.h"
#include "tests/document/document_test_support.h"
#include "tests/document/toolkit_rtf_support.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

using testing::MakeDocument;
using testing::ReadRtf;

// Header and colour table of the default scheme, up to the font size.
const std::string kDefaultHeader =
    "{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier;}}{\\colortbl ;"
    "\\red0\\green0\\blue0;\\red146\\green75\\blue114;\\red0\\green102\\blue102;"
    "\\red0\\green170\\blue170;\\red146\\green75\\blue114;\\red0\\green0\\blue0;"
    "\\red0\\green0\\blue0;\\red0\\green0\\blue0;\\red0\\green0\\blue0;"
    "\\red0\\green102\\blue102;\\red0\\green0\\blue0;\\red0\\green0\\blue0;"
    "\\red0\\green0\\blue0;}\\f0\\fs";

// The body between the header's "\fsN " and the closing brace.
std::string BodyOf(const std::string& rtf, int fontSize = 10) {
    // RTF gives font sizes in half points, so the default of 10 points becomes "20 ". The blank
    // ends the control word and belongs to the head, not to the body.
    const std::string head = kDefaultHeader + std::to_string(2 * fontSize) + " ";
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and this
    // function returns a string. A wrong header is therefore reported here, and the caller still
    // compares whatever follows.
    EXPECT_EQ(rtf.substr(0, head.size()), head);
    EXPECT_EQ(rtf.back(), '}');
    return rtf.substr(head.size(), rtf.size() - head.size() - 1);
}

// A style byte of 67 is 64 + 3, bold with class 3, hence "\b \cf3 " before "If". The blank after
// it is class 0 and "a" is class 1; both are drawn with \cf1, so a single switch covers them. The
// two blanks in "\cf1  a" are the control word's delimiter and the source's own blank.
TEST(RtfText, WorkedExampleByteForByte) {
    const SourceDocument document =
        MakeDocument("If a=1\r\n; \\x", {67, 67, 0, 1, 8, 7, 0, 0, 4, 4, 4, 4});
    // The header is spelled out again instead of using kDefaultHeader, so that this test fixes the
    // whole text without leaning on the constant the other tests share.
    EXPECT_EQ(BuildRtfText(document, DefaultColourScheme()),
              "{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier;}}{\\colortbl ;"
              "\\red0\\green0\\blue0;\\red146\\green75\\blue114;\\red0\\green102\\blue102;"
              "\\red0\\green170\\blue170;\\red146\\green75\\blue114;\\red0\\green0\\blue0;"
              "\\red0\\green0\\blue0;\\red0\\green0\\blue0;\\red0\\green0\\blue0;"
              "\\red0\\green102\\blue102;\\red0\\green0\\blue0;\\red0\\green0\\blue0;"
              "\\red0\\green0\\blue0;}\\f0\\fs20 \\b \\cf3 If\\b0 \\cf1  a\\cf8 =\\cf7 1\\cf1 "
              "\\line \\cf4 ; \\\\x}");
}

// With no characters there is no colour switch either: the blank that ends "\fs20 " is followed
// directly by the brace.
TEST(RtfText, EmptyDocumentIsHeaderAndClosingBraceOnly) {
    EXPECT_EQ(BuildRtfText(MakeDocument(""), DefaultColourScheme()), kDefaultHeader + "20 }");
}

// One layout case: body is what BodyOf must return, so without the header and the closing brace.
// Where styles is given it has one entry for each byte of text, dropped bytes included; the cases
// that leave it empty expect \cf1 throughout.
struct BodyCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    // A std::string rather than a char pointer, so that a case can hold a zero byte by giving its
    // length.
    std::string text;
    std::vector<std::uint8_t> styles;
    std::string body;
};

class RtfBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(RtfBody, IsLaidOutExactly) {
    const BodyCase& c = GetParam();
    EXPECT_EQ(BodyOf(BuildRtfText(MakeDocument(c.text, c.styles), DefaultColourScheme())), c.body);
}

// Switches follow the drawn class, not the colour: classes 8 and 7 are both black in the default
// scheme, yet "=1" gets \cf8 and \cf7. They are also written for bytes that are then dropped, so
// the zero byte of class 4 leaves "\cf4 " with no character behind it. Bold still on at the end
// gets no \b0, because the closing brace ends the group and its formatting.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfBody,
    ::testing::Values(
        BodyCase{"LoneCrBreaksNothing", "a\rb", {}, "\\cf1 ab"},
        BodyCase{"LfAloneBreaksTheLine", "a\nb", {}, "\\cf1 a\\line b"},
        BodyCase{"FirstByteUnassignedSwitchesToNormalText", "x", {0}, "\\cf1 x"},
        BodyCase{"FirstByteBoldComesBeforeTheColour", "If", {67, 67}, "\\b \\cf3 If"},
        BodyCase{"TrailingBoldIsNotClosed", "a If", {0, 0, 67, 67}, "\\cf1 a \\b \\cf3 If"},
        BodyCase{"SameColourDifferentClassesStillSwitch", "=1", {8, 7}, "\\cf8 =\\cf7 1"},
        BodyCase{"NormalTextAndBackgroundShareOneSwitch", "ab", {0, 1}, "\\cf1 ab"},
        BodyCase{"BracesAndBackslashesAreEscaped", "{a}\\b\\\\", {}, "\\cf1 \\{a\\}\\\\b\\\\\\\\"},
        BodyCase{"ZeroBytesAreDroppedButKeepTheirSwitches",
                 std::string("a\0b", 3),
                 {0, 4, 0},
                 "\\cf1 a\\cf4 \\cf1 b"},
        BodyCase{"TabsAndHighBytesPassUnchanged", "\t\x80\xff", {}, "\\cf1 \t\x80\xff"}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(RtfText, FontSizeTwelveIsTwentyFourHalfPoints) {
    ColourScheme scheme = DefaultColourScheme();
    scheme.fontSize = 12;
    const std::string rtf = BuildRtfText(MakeDocument("x"), scheme);
    // The searched piece runs from the end of the colour table to the closing brace, so it fixes
    // the size and also that nothing stands between it and the body.
    EXPECT_NE(rtf.find("}\\f0\\fs24 \\cf1 x}"), std::string::npos) << rtf;
}

TEST(RtfText, FontNameBracesAndBackslashesAreEscaped) {
    ColourScheme scheme = DefaultColourScheme();
    // An unescaped closing brace here would end the font group early, and the rest of the name
    // would spill into the document.
    scheme.fontName = "Fo}o{\\x";
    const std::string rtf = BuildRtfText(MakeDocument("x"), scheme);
    EXPECT_NE(rtf.find("\\fcharset0 Fo\\}o\\{\\\\x;}}"), std::string::npos) << rtf;
    const auto read = ReadRtf(rtf);
    ASSERT_TRUE(read.has_value()) << "the font table must not close the text: " << rtf;
    // Only the "x" of the document may come back as a character; more than one would mean that
    // part of the font name was read as text.
    ASSERT_EQ(read->size(), 1u);
}

TEST(RtfText, ColourTableFollowsTheScheme) {
    ColourScheme scheme = DefaultColourScheme();
    scheme.colours[0] = 0x123456;  // the background has no entry
    // The lowest byte is red: 0x0A0B0C gives red 12, green 11, blue 10. As class 1 it is the first
    // entry after the empty one, which stands for the automatic colour.
    scheme.colours[1] = 0x0A0B0C;
    scheme.colours[13] = 0xFFFFFF;
    scheme.fontName = "Lucida Console";
    const std::string rtf = BuildRtfText(MakeDocument(""), scheme);
    // Position 0, not merely found: the text must begin with this piece.
    EXPECT_EQ(rtf.find("{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Lucida Console;}}"
                       "{\\colortbl ;\\red12\\green11\\blue10;"),
              0u);
    // Class 13 is the last entry of the view's table, so its colour is followed at once by the
    // table's closing brace.
    EXPECT_NE(rtf.find("\\red255\\green255\\blue255;}\\f0"), std::string::npos);
    // These are the components of the background 0x123456, which must not appear anywhere in the
    // view's text.
    EXPECT_EQ(rtf.find("\\red86\\green52\\blue18;"), std::string::npos);
}

// 0x724B92 splits from the low end into 0x92 = 146, 0x4B = 75 and 0x72 = 114. The "x" already in
// the string shows that the function appends and does not overwrite.
TEST(RtfText, AppendRtfColourWritesComponentsRedFirst) {
    std::string text = "x";
    AppendRtfColour(text, 0x724B92);
    EXPECT_EQ(text, "x\\red146\\green75\\blue114;");
}

// Many short lines of bold keywords in changing classes make a text far longer than the first
// buffer estimate; every byte must still arrive with its class and weight.
TEST(RtfText, LongDocumentOfShortBoldLinesRendersCompletely) {
    std::string text;
    std::vector<std::uint8_t> styles;
    for (int line = 0; line < 20000; ++line) {
        text += "If\r\n";
        styles.insert(styles.end(), {67, 67});
        // Runs through classes 2 to 13, none of them bold, so that bold goes on and off again in
        // each line and the colour of the line end keeps changing.
        const auto other = static_cast<std::uint8_t>(2 + line % 12);
        styles.insert(styles.end(), {other, other});
    }
    const SourceDocument document = MakeDocument(text, styles);
    const std::string rtf = BuildRtfText(document, DefaultColourScheme());
    // Four source bytes grow to about 25: "\b \cf3 If\b0 \cf2 \line " for the first line. The
    // check makes sure that the input really forces the growth this test is about.
    EXPECT_GT(rtf.size(), 5 * document.sourceBytes.size());

    const auto chars = ReadRtf(rtf);
    ASSERT_TRUE(chars.has_value());
    // Must hold before the loop below, which indexes the source by the characters read and would
    // run past its end if there were too many. ASSERT stops the test here.
    ASSERT_EQ(testing::TextOf(*chars), testing::WithoutCrAndZero(text));
    std::size_t source = 0;
    for (const testing::ReadChar& c : *chars) {
        // A CR has a style byte but no character in the text read back, so it is stepped over to
        // keep both sides aligned. The LF after it is compared like any other character, with the
        // class of the line end.
        while (text[source] == '\r')
            ++source;
        const std::uint8_t style = styles[source];
        ASSERT_EQ(c.colour, DrawnClassOf(style)) << "at source position " << source;
        ASSERT_EQ(c.bold, IsBoldStyle(style)) << "at source position " << source;
        ++source;
    }
}

// A bare semicolon ends a name in the font table, which would cut this one after "Mono". Its code
// 0x3B is written as \'3b instead, for both audiences, and the one bare semicolon left is the
// terminator.
TEST(RtfText, SemicolonInTheFontNameIsWrittenByNumberSoTheNameGoesOn) {
    ColourScheme scheme = DefaultColourScheme();
    scheme.fontName = "DejaVu Sans Mono;Bitstream";
    for (const RtfAudience audience : {RtfAudience::View, RtfAudience::OtherPrograms}) {
        const std::string rtf = BuildRtfText(MakeDocument("x"), scheme, audience);
        EXPECT_NE(rtf.find("\\fcharset0 DejaVu Sans Mono\\'3bBitstream;}}"), std::string::npos)
            << rtf;
    }
}

// The text for other programs: the view's layout with what word processors and converters need.
const std::string kOthersHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\viewbksp1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 "
    "Courier;}}{\\colortbl ;"
    "\\red0\\green0\\blue0;\\red146\\green75\\blue114;\\red0\\green102\\blue102;"
    "\\red0\\green170\\blue170;\\red146\\green75\\blue114;\\red0\\green0\\blue0;"
    "\\red0\\green0\\blue0;\\red0\\green0\\blue0;\\red0\\green0\\blue0;"
    "\\red0\\green102\\blue102;\\red0\\green0\\blue0;\\red0\\green0\\blue0;"
    "\\red0\\green0\\blue0;\\red255\\green255\\blue223;}"
    "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 1}}"
    "{\\sp{\\sn fillColor}{\\sv 14680063}}}}}\\f0\\fs";

std::string OthersText(std::string_view text, const std::vector<std::uint8_t>& styles = {}) {
    return BuildRtfText(MakeDocument(text, styles), DefaultColourScheme(),
                        RtfAudience::OtherPrograms);
}

std::string OthersBodyOf(const std::string& rtf) {
    // Entry 14 of the colour table is the background, added after the thirteen classes. \chcbpat14
    // puts it behind the characters, and it comes once, before the body, so the cases need not
    // repeat it.
    const std::string head = kOthersHeader + "20\\chcbpat14 ";
    EXPECT_EQ(rtf.substr(0, head.size()), head);
    EXPECT_EQ(rtf.back(), '}');
    return rtf.substr(head.size(), rtf.size() - head.size() - 1);
}

// Same source and styles as the view's worked example. The body differs only in the line end, \par
// in place of \line.
TEST(RtfForOthers, WorkedExampleByteForByte) {
    EXPECT_EQ(OthersText("If a=1\r\n; \\x", {67, 67, 0, 1, 8, 7, 0, 0, 4, 4, 4, 4}),
              kOthersHeader +
                  "20\\chcbpat14 \\b \\cf3 If\\b0 \\cf1  a\\cf8 =\\cf7 1\\cf1 \\par \\cf4 ; "
                  "\\\\x}");
}

TEST(RtfForOthers, BodyUsesParagraphEndsAndNumbersForBytesOutsideAscii) {
    struct Case {
        std::string text;
        std::string body;
    };
    for (const Case& c : {
             Case{"a\nb", "\\cf1 a\\par b"},
             // A lone CR ends a line, as word processors read old Mac files; a CR LF is one.
             Case{"a\r\nb\rc\r", "\\cf1 a\\par b\\par c\\par "},
             Case{"\r\r\n\n\r", "\\cf1 \\par \\par \\par \\par "},
             Case{"\xE9\xFC\x80\xFF\xA0", "\\cf1 \\'e9\\'fc\\'80\\'ff\\'a0"},
             Case{"a\tb", "\\cf1 a\\tab b"},
             // A zero byte shows as the symbol for null, which "\'00" would not.
             Case{std::string("\x01\x1F\x7F\0~", 5), "\\cf1 \\'01\\'1f\\'7f\\u9216 ?~"},
             Case{std::string("\0\0", 2), "\\cf1 \\u9216 ?\\u9216 ?"},
             Case{"{a}\\", "\\cf1 \\{a\\}\\\\"},
         }) {
        EXPECT_EQ(OthersBodyOf(OthersText(c.text)), c.body) << c.text;
    }
}

TEST(RtfForOthers, FontSizeIsClampedToWhatWordProcessorsAccept) {
    struct Case {
        int points;
        const char* size;
    };
    // Sizes are held to 1 to 1638 points, that is \fs2 to \fs3276. The two extreme values need the
    // limit applied before doubling, since twice 2147483647 does not fit an int. The smallest int
    // is written as a subtraction because 2147483648 is no int literal.
    for (const Case& c : {Case{12, "\\fs24\\"}, Case{1, "\\fs2\\"}, Case{0, "\\fs2\\"},
                          Case{-40, "\\fs2\\"}, Case{1638, "\\fs3276\\"}, Case{1639, "\\fs3276\\"},
                          Case{2147483647, "\\fs3276\\"}, Case{-2147483647 - 1, "\\fs2\\"}}) {
        ColourScheme scheme = DefaultColourScheme();
        scheme.fontSize = c.points;
        const std::string rtf = BuildRtfText(MakeDocument("x"), scheme, RtfAudience::OtherPrograms);
        // The five braces close the background group, which ties the match to the document's size.
        // The backslash at the end of each expected size makes sure that the number stops there,
        // so "\fs2\" cannot match "\fs24\".
        EXPECT_NE(rtf.find(std::string("}}}}}\\f0") + c.size), std::string::npos)
            << c.points << ": " << rtf;
    }
}

TEST(RtfForOthers, BackgroundIsThePagesAndTheCharacters) {
    ColourScheme scheme = DefaultColourScheme();
    scheme.colours[0] = 0x302010;  // red 16, green 32, blue 48
    const std::string rtf = BuildRtfText(MakeDocument("x"), scheme, RtfAudience::OtherPrograms);
    EXPECT_NE(rtf.find("\\red0\\green0\\blue0;\\red16\\green32\\blue48;}"), std::string::npos);
    // The fill is the colour's whole value in decimal: 0x302010 = 3145728 + 8192 + 16 = 3153936.
    // The page and the characters must get the same colour, one by this number and the other by
    // table entry 14.
    EXPECT_NE(rtf.find("{\\sv 3153936}"), std::string::npos) << "0x302010 as the page's fill";
    EXPECT_NE(rtf.find("\\chcbpat14 \\cf1 x}"), std::string::npos);
}

TEST(RtfForOthers, FontNameBytesOutsideAsciiAreWrittenByNumber) {
    ColourScheme scheme = DefaultColourScheme();
    scheme.fontName = "Caf\xE9 {Mono};\\";
    const std::string rtf = BuildRtfText(MakeDocument(""), scheme, RtfAudience::OtherPrograms);
    EXPECT_NE(rtf.find("\\fcharset0 Caf\\'e9 \\{Mono\\}\\'3b\\\\;}}"), std::string::npos) << rtf;
}

// Both texts read back through the view's own reader to the source as each audience gets it
// (every byte value, lone CRs and zero bytes among them), every character in its class's colour
// and weight, with a scheme of fourteen distinct colours.
TEST(RtfText, BothTextsReadBackThroughTheViewsReader) {
    LoadKeywordTables();
    std::string text = GenerateZanthicSource(256 << 10, 9);
    for (int b = 0; b < 256; ++b) {
        text += static_cast<char>(b);
        text += " If \"";
        text += static_cast<char>(b);
        text += "\"\r\n";
    }
    SourceDocument document = MakeDocument(text);
    ClassifySource(document, true);
    ColourScheme scheme = DefaultColourScheme();
    for (std::size_t c = 0; c < scheme.colours.size(); ++c) {
        scheme.colours[c] = static_cast<std::uint32_t>(0x0F1E2D * (c + 1)) & 0xFFFFFF;
    }
    scheme.fontName = "Mono {x} \\ y; z";  // the semicolon is written by number
    for (const RtfAudience audience : {RtfAudience::View, RtfAudience::OtherPrograms}) {
        const auto read = testing::ReadThroughToolkit(BuildRtfText(document, scheme, audience));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->content.fontNames.at(0), scheme.fontName);
        testing::ExpectSourceColoursAndWeights(*read, document, scheme, audience);
    }
}

// The view shows the source without CR and zero bytes; a range of the view's text is the source
// range of the same shown bytes, with no dropped byte at its edges.
TEST(ViewText, RangesMapToTheSourceBytesShown) {
    // The length is given because the literal holds a zero byte. Source positions: a 0, CR 1, LF
    // 2, b 3, zero 4, c 5, CR 6, LF 7. The view shows five of them, a, LF, b, c, LF, at 0 to 4.
    const SourceDocument document = MakeDocument(std::string_view("a\r\nb\0c\r\n", 8));
    struct Case {
        std::size_t viewStart, viewEnd;
        std::size_t start, end;
    };
    // A start moves forward over dropped bytes to the next shown one, while an end stops right
    // after the last shown one: view position 1 is source 2 as a start but source 1 as an end. In
    // an empty range the end follows the start, so 3-3 gives 5-5 and not 5-4.
    const Case cases[] = {
        {0, 1, 0, 1},  // "a", without the CR after it
        {0, 2, 0, 3},  // "a\n", the CR inside
        {1, 2, 2, 3},  // "\n" alone
        {2, 4, 3, 6},  // "bc", the zero byte inside
        {0, 5, 0, 8},  // all of it
        {3, 3, 5, 5},  // empty, before "c"
        {5, 5, 8, 8},  // empty, at the end
        {4, 9, 7, 8},  // beyond the end: up to the end
    };
    for (const Case& c : cases) {
        const SourceRange range = SourceRangeOfViewText(document, c.viewStart, c.viewEnd);
        EXPECT_EQ(range.start, c.start) << c.viewStart << "-" << c.viewEnd;
        EXPECT_EQ(range.end, c.end) << c.viewStart << "-" << c.viewEnd;
    }
}

}  // namespace
}  // namespace tintwell
