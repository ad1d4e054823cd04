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
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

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
        state = state * 1103515245u + 12345u;
        noise += static_cast<char>((state >> 16) & 0xFF);
    }
    corpus.push_back({"noise", noise});
    corpus.push_back({"markup", "If a<b And c>d & \"<script>\" {x} \\y\r\n!mov eax, {1}\n"});
    corpus.push_back({"empty", ""});
    return corpus;
}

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
            while (sample.text[source] == '\r' || sample.text[source] == '\0')
                ++source;
            const std::uint8_t style = document.styleBytes[source];
            ASSERT_EQ(c.colour, DrawnClassOf(style)) << "position " << source;
            ASSERT_EQ(c.bold, IsBoldStyle(style)) << "position " << source;
            ++source;
        }
    }
}

TEST_P(OutputInvariants, HtmlGivesBackTheSourceWithColourAndWeight) {
    for (const ColourScheme& scheme : {DefaultColourScheme(), DistinctColours()}) {
        for (const Sample& sample : Corpus()) {
            SCOPED_TRACE(sample.name);
            SourceDocument document = testing::MakeDocument(sample.text);
            ClassifySource(document, GetParam());
            const auto chars = testing::ReadHtmlBody(BuildHtmlPage(document, scheme));
            ASSERT_TRUE(chars.has_value());
            ASSERT_EQ(testing::TextOf(*chars), sample.text);
            for (std::size_t i = 0; i < chars->size(); ++i) {
                const char byte = (*chars)[i].byte;
                const std::uint8_t style = document.styleBytes[i];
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

INSTANTIATE_TEST_SUITE_P(Assembler, OutputInvariants, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AsmOn" : "AsmOff");
                         });

}  // namespace
}  // namespace tintwell
