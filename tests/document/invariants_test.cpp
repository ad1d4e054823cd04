// Properties that hold for every source: the HTML page and the RTF text give back the source,
// and every character carries the colour and weight of its style byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/html_export.h"
#include "document/rtf_render.h"
#include "tests/document/document_test_support.h"
#include "tests/document/toolkit_rtf_support.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

// Drives a set of hard inputs through the classifier and the RTF and HTML writers, then parses
// each output back and compares it with the source. In the parameterised tests ClassifySource
// fills the style bytes first, and these serve both as the writers' input and as the expected
// answer. The text is compared before the looks, because the loops over characters rely on the
// output and source having matching positions. The last test skips the classifier and feeds in
// documents whose two arrays disagree in length or lack the final zero.
struct Sample {
    std::string name;
    std::string text;
};

std::vector<Sample> Corpus() {
    std::vector<Sample> corpus;
    for (const char* file : {"/tests/fixtures/golden/sample.zt", "/examples/demo.zt"}) {
        if (auto text = testing::ReadFileBytes(std::string(TINTWELL_SOURCE_DIR) + file)) {
            corpus.push_back({file, *text});
        }
    }
    corpus.push_back({"generated", GenerateZanthicSource(64 << 10, 7)});
    std::string everyByte;
    // The counter is an int because an 8-bit one could never reach 256. Each value gives ten
    // bytes, 2560 in all, with the value once after a plain letter and once after " If x".
    for (int b = 0; b < 256; ++b) {
        everyByte += "a";
        everyByte += static_cast<char>(b);
        everyByte += " If x";
        everyByte += static_cast<char>(b);
        everyByte += "\r\n";
    }
    corpus.push_back({"every byte", everyByte});
    std::string noise;
    std::uint32_t state = 12345;
    for (int i = 0; i < 32768; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the noise is the same on each run. Bits 16 to
        // 23 are taken because the low bits of such a generator repeat after short periods. The
        // first step gives state 3554416254 and so byte 0xDC.
        state = state * 1103515245u + 12345u;
        noise += static_cast<char>((state >> 16) & 0xFF);
    }
    corpus.push_back({"noise", noise});
    corpus.push_back({"markup", "If a<b And c>d & \"<script>\" {x} \\y\r\n!mov eax, {1}\n"});
    // With no characters the loops have nothing to visit, but the writers must still produce
    // output that parses and reads back as empty.
    corpus.push_back({"empty", ""});
    return corpus;
}

// Gives each class its own colour, so a run drawn in another class's colour can't pass: class 0
// gets 0x102030, class 1 gets 0x204060, and class 15 wraps to 0x020300. The font name holds
// quotes, an ampersand and angle brackets, so it must be escaped too.
ColourScheme DistinctColours() {
    ColourScheme scheme = DefaultColourScheme();
    for (std::size_t c = 0; c < scheme.colours.size(); ++c) {
        scheme.colours[c] = static_cast<std::uint32_t>(0x102030 * (c + 1)) & 0xFFFFFF;
    }
    scheme.fontName = "Fixed \"Quoted\" & <Odd>";
    return scheme;
}

class OutputInvariants : public ::testing::TestWithParam<bool> {
  protected:
    // Runs once before the suite's first test, so the tables are loaded before any source is
    // classified.
    static void SetUpTestSuite() { LoadKeywordTables(); }
};

TEST_P(OutputInvariants, RtfGivesBackTheSourceWithClassAndWeight) {
    for (const Sample& sample : Corpus()) {
        SCOPED_TRACE(sample.name);
        SourceDocument document = testing::MakeDocument(sample.text);
        ClassifySource(document, GetParam());
        const auto chars = testing::ReadRtf(BuildRtfText(document, DefaultColourScheme()));
        ASSERT_TRUE(chars.has_value());
        ASSERT_EQ(testing::TextOf(*chars), testing::WithoutCrAndZero(sample.text));
        std::size_t source = 0;
        for (const testing::ReadChar& c : *chars) {
            // The text read back has no CR or zero, so the source index steps over them: "a\r\nb"
            // pairs its three characters with positions 0, 2 and 3. The text comparison above
            // guarantees that a matching byte follows, which keeps this loop inside the string.
            while (sample.text[source] == '\r' || sample.text[source] == '\0')
                ++source;
            const std::uint8_t style = document.styleBytes[source];
            // This reader reports a colour as a class number, not as an RGB value, so no scheme is
            // needed here.
            ASSERT_EQ(c.colour, DrawnClassOf(style)) << "position " << source;
            ASSERT_EQ(c.bold, IsBoldStyle(style)) << "position " << source;
            ++source;
        }
    }
}

TEST_P(OutputInvariants, RtfForOthersReadsBackThroughTheViewsReader) {
    const ColourScheme scheme = DistinctColours();
    for (const Sample& sample : Corpus()) {
        SCOPED_TRACE(sample.name);
        SourceDocument document = testing::MakeDocument(sample.text);
        ClassifySource(document, GetParam());
        const auto read =
            testing::ReadThroughToolkit(BuildRtfText(document, scheme, RtfAudience::OtherPrograms));
        ASSERT_TRUE(read.has_value());
        testing::ExpectSourceColoursAndWeights(*read, document, scheme, RtfAudience::OtherPrograms);
    }
}

TEST_P(OutputInvariants, HtmlGivesBackTheSourceWithColourAndWeight) {
    for (const ColourScheme& scheme : {DefaultColourScheme(), DistinctColours()}) {
        for (const Sample& sample : Corpus()) {
            SCOPED_TRACE(sample.name);
            SourceDocument document = testing::MakeDocument(sample.text);
            ClassifySource(document, GetParam());
            const testing::HtmlPage page =
                testing::ParseHtmlPage(BuildHtmlPage(document, scheme, sample.name));
            ASSERT_EQ(page.error, "");
            ASSERT_LE(page.maxDepth, 4u);
            const auto* chars = &page.body;
            // CR and zero bytes must survive in the page, unlike in the RTF, so one index serves
            // the body and the style bytes alike.
            ASSERT_EQ(testing::TextOf(*chars), sample.text);
            for (std::size_t i = 0; i < chars->size(); ++i) {
                const char byte = (*chars)[i].byte;
                const std::uint8_t style = document.styleBytes[i];
                // Spaces and line ends must be plain even where their style byte is bold, and
                // their colour is left unchecked. A tab is not exempt.
                if (byte == ' ' || byte == '\r' || byte == '\n') {
                    ASSERT_FALSE((*chars)[i].bold) << "position " << i;
                    continue;
                }
                ASSERT_EQ(
                    (*chars)[i].colour,
                    static_cast<int>(scheme.colours[static_cast<std::size_t>(DrawnClassOf(style))]))
                    << "position " << i;
                ASSERT_EQ((*chars)[i].bold, IsBoldStyle(style)) << "position " << i;
            }
        }
    }
}

// Runs each parameterised test twice, with the flag handed to ClassifySource. The suffix must be
// unique and alphanumeric for GoogleTest.
INSTANTIATE_TEST_SUITE_P(Assembler, OutputInvariants, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AsmOn" : "AsmOff");
                         });

// Documents built by hand that break the document's contract: both writers take every source
// byte but a final zero as the text, and style 0 where the style bytes end.
TEST(MalformedDocument, WritersShareOnePolicy) {
    struct Case {
        const char* name;
        SourceDocument document;
        std::string text;          // what both outputs show
        std::vector<int> classes;  // the drawn class of each of its characters
    };
    // Style 4 is drawn as class 4, and a missing style counts as 0, drawn as class 1: "abc" with
    // the single style 4 gives 4, 1, 1. Only one final zero is dropped, so 'a', 0, 0 leaves two
    // characters, and the expected string needs an explicit length to hold its zero.
    const Case cases[] = {
        {"last byte not zero is text too", {{'a', 'b', 'c'}, {4, 4, 4}}, "abc", {4, 4, 4}},
        {"style bytes shorter than the text", {{'a', 'b', 'c', 0}, {4}}, "abc", {4, 1, 1}},
        {"style bytes longer than the text", {{'a', 0}, {4, 4, 4, 4}}, "a", {4}},
        {"both shorter, no zero", {{'a', 'b'}, {}}, "ab", {1, 1}},
        {"nothing at all", {{}, {}}, "", {}},
        {"zero inside the text stays", {{'a', 0, 0}, {4, 4, 4}}, std::string("a\0", 2), {4, 4}},
    };
    const ColourScheme scheme = DistinctColours();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rtf = testing::ReadRtf(BuildRtfText(c.document, scheme));
        ASSERT_TRUE(rtf.has_value());
        EXPECT_EQ(testing::TextOf(*rtf), testing::WithoutCrAndZero(c.text));
        const auto others = testing::ReadThroughToolkit(
            BuildRtfText(c.document, scheme, RtfAudience::OtherPrograms));
        ASSERT_TRUE(others.has_value());
        EXPECT_EQ(others->content.text, testing::AsOthersReadIt(c.text));
        const auto html = testing::ReadHtmlBody(BuildHtmlPage(c.document, scheme));
        ASSERT_TRUE(html.has_value());
        // Stops the test on a mismatch, since the loop below indexes the body by the expected
        // classes.
        ASSERT_EQ(testing::TextOf(*html), c.text);
        for (std::size_t i = 0; i < c.classes.size(); ++i) {
            const auto drawn = static_cast<std::size_t>(c.classes[i]);
            EXPECT_EQ((*html)[i].colour, static_cast<int>(scheme.colours[drawn])) << i;
            EXPECT_EQ(others->chars[i].colour, static_cast<int>(scheme.colours[drawn])) << i;
            // The RTF reader yields no character for a zero, so there is nothing to compare.
            // Indexes still line up because the zero comes last in its case; one placed earlier
            // would shift the characters after it.
            if (c.text[i] == '\0') continue;
            EXPECT_EQ((*rtf)[i].colour, c.classes[i]) << i;
        }
    }
}

}  // namespace
}  // namespace tintwell
