// The writers for others on hostile sources (tests/document/hostile_sources.h): nothing of the
// source becomes markup, every character comes back, and the text is the same whole or in pieces.
// Each writer's rows read its output with a strict reader of the writer's own markup; the real
// readers (an XML parser, pdflatex) read the same sources in check_pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/latex_text.h"
#include "document/svg_picture.h"
#include "document/text_grid.h"
#include "tests/document/hostile_sources.h"
#include "tests/document/markup_readers.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

using testing::Expected;
using testing::ReadLatex;
using testing::ReadSvg;
using testing::WithoutLineEnds;
using testing::WithRowEnds;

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
