// The RTF text of a document: the layout byte for byte, escaping, line ends and long texts.
#include <gtest/gtest.h>

#include <string>

#include "core/style_classes.h"
#include "document/rtf_render.h"
#include "tests/document/document_test_support.h"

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
    const std::string head = kDefaultHeader + std::to_string(2 * fontSize) + " ";
    EXPECT_EQ(rtf.substr(0, head.size()), head);
    EXPECT_EQ(rtf.back(), '}');
    return rtf.substr(head.size(), rtf.size() - head.size() - 1);
}

TEST(RtfText, WorkedExampleByteForByte) {
    const SourceDocument document =
        MakeDocument("If a=1\r\n; \\x", {67, 67, 0, 1, 8, 7, 0, 0, 4, 4, 4, 4});
    EXPECT_EQ(BuildRtfText(document, DefaultColourScheme()),
              "{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier;}}{\\colortbl ;"
              "\\red0\\green0\\blue0;\\red146\\green75\\blue114;\\red0\\green102\\blue102;"
              "\\red0\\green170\\blue170;\\red146\\green75\\blue114;\\red0\\green0\\blue0;"
              "\\red0\\green0\\blue0;\\red0\\green0\\blue0;\\red0\\green0\\blue0;"
              "\\red0\\green102\\blue102;\\red0\\green0\\blue0;\\red0\\green0\\blue0;"
              "\\red0\\green0\\blue0;}\\f0\\fs20 \\b \\cf3 If\\b0 \\cf1  a\\cf8 =\\cf7 1\\cf1 "
              "\\line \\cf4 ; \\\\x}");
}

TEST(RtfText, EmptyDocumentIsHeaderAndClosingBraceOnly) {
    EXPECT_EQ(BuildRtfText(MakeDocument(""), DefaultColourScheme()), kDefaultHeader + "20 }");
}

struct BodyCase {
    const char* name;
    std::string text;
    std::vector<std::uint8_t> styles;
    std::string body;
};

class RtfBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(RtfBody, IsLaidOutExactly) {
    const BodyCase& c = GetParam();
    EXPECT_EQ(BodyOf(BuildRtfText(MakeDocument(c.text, c.styles), DefaultColourScheme())), c.body);
}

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
    EXPECT_NE(rtf.find("}\\f0\\fs24 \\cf1 x}"), std::string::npos) << rtf;
}

TEST(RtfText, FontNameBracesAndBackslashesAreEscaped) {
    ColourScheme scheme = DefaultColourScheme();
    scheme.fontName = "Fo}o{\\x";
    const std::string rtf = BuildRtfText(MakeDocument("x"), scheme);
    EXPECT_NE(rtf.find("\\fcharset0 Fo\\}o\\{\\\\x;}}"), std::string::npos) << rtf;
    const auto read = ReadRtf(rtf);
    ASSERT_TRUE(read.has_value()) << "the font table must not close the text: " << rtf;
    ASSERT_EQ(read->size(), 1u);
}

TEST(RtfText, ColourTableFollowsTheScheme) {
    ColourScheme scheme = DefaultColourScheme();
    scheme.colours[0] = 0x123456;  // the background has no entry
    scheme.colours[1] = 0x0A0B0C;
    scheme.colours[13] = 0xFFFFFF;
    scheme.fontName = "Lucida Console";
    const std::string rtf = BuildRtfText(MakeDocument(""), scheme);
    EXPECT_EQ(rtf.find("{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Lucida Console;}}"
                       "{\\colortbl ;\\red12\\green11\\blue10;"),
              0u);
    EXPECT_NE(rtf.find("\\red255\\green255\\blue255;}\\f0"), std::string::npos);
    EXPECT_EQ(rtf.find("\\red86\\green52\\blue18;"), std::string::npos);
}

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
        const auto other = static_cast<std::uint8_t>(2 + line % 12);
        styles.insert(styles.end(), {other, other});
    }
    const SourceDocument document = MakeDocument(text, styles);
    const std::string rtf = BuildRtfText(document, DefaultColourScheme());
    EXPECT_GT(rtf.size(), 5 * document.sourceBytes.size());

    const auto chars = ReadRtf(rtf);
    ASSERT_TRUE(chars.has_value());
    ASSERT_EQ(testing::TextOf(*chars), testing::WithoutCrAndZero(text));
    std::size_t source = 0;
    for (const testing::ReadChar& c : *chars) {
        while (text[source] == '\r')
            ++source;
        const std::uint8_t style = styles[source];
        ASSERT_EQ(c.colour, DrawnClassOf(style)) << "at source position " << source;
        ASSERT_EQ(c.bold, IsBoldStyle(style)) << "at source position " << source;
        ++source;
    }
}

TEST(RtfText, StyleBytesShorterThanTheTextReadAsUnassigned) {
    SourceDocument document = MakeDocument("abc", {4});
    document.styleBytes.resize(1);
    EXPECT_EQ(BodyOf(BuildRtfText(document, DefaultColourScheme())), "\\cf4 a\\cf1 bc");
}

}  // namespace
}  // namespace tintwell
