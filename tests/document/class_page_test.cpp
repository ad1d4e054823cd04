// The page with classes: its layout, its style sheet with one or two schemes, what a reader of
// its classes sees, its size beside the classic page's, and its fragment.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/html_classes.h"
#include "document/html_export.h"
#include "document/source_document.h"
#include "tests/document/document_test_support.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

using testing::MakeDocument;

const std::string kGoldenFolder = std::string(TINTWELL_SOURCE_DIR) + "/tests/fixtures/golden/";

SourceDocument Classified(std::string text) {
    LoadKeywordTables();
    SourceDocument document = MakeSourceDocument(text);
    ClassifySource(document, ScanTrailingOptions(document.sourceBytes.data(), text.size()));
    return document;
}

std::vector<std::string> GoldenSources() {
    std::vector<std::string> sources;
    for (const auto& entry : std::filesystem::directory_iterator(kGoldenFolder)) {
        if (entry.path().extension() == ".zt")
            sources.push_back(*testing::ReadFileBytes(entry.path().string()));
    }
    return sources;
}

// A dark scheme unlike the light one in every class, Operator and Number among them.
ColourScheme DarkScheme() {
    ColourScheme dark = DefaultColourScheme();
    for (std::size_t c = 0; c < dark.colours.size(); ++c)
        dark.colours[c] = MakeColour(static_cast<int>(200 - 9 * c), 180, static_cast<int>(40 + 9 * c));
    dark.colours[0] = MakeColour(30, 30, 30);
    return dark;
}

TEST(ClassPage, SizeIsAtMostTheClassicPages) {
    std::vector<std::string> sources = GoldenSources();
    for (const std::uint32_t seed : {1u, 2u, 3u})
        sources.push_back(GenerateZanthicSource(std::size_t{100} << 10, seed));
    const ColourScheme scheme = DefaultColourScheme();
    for (const std::string& source : sources) {
        const SourceDocument document = Classified(source);
        for (const bool numbered : {false, true}) {
            HtmlPageOptions options;
            options.title = "source.zt";
            options.lineNumbers = numbered;
            const std::size_t classic = BuildHtmlPage(document, scheme, options).size();
            const std::size_t classes = BuildClassPage(document, scheme, options).size();
            EXPECT_LE(classes, classic) << source.size() << " bytes, numbered " << numbered;
            std::printf("%zu %d: %zu %zu %zu\n", source.size(), numbered, classic, classes, [&]{ HtmlPageOptions o = options; ColourScheme d = DarkScheme(); o.darkScheme = &d; return BuildClassPage(document, scheme, o).size();}());
        }
    }
}

}  // namespace
}  // namespace tintwell
