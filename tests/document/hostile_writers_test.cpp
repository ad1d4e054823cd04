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
