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
#include "core/source_document.h"
#include "core/style_classes.h"
#include "document/html_classes.h"
#include "document/html_export.h"
#include "document/trailing_options.h"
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

// The worked example of the classic page, with classes: a bold keyword, Operator and Number in
// NormalText's colour (no element), a comment to the end.
TEST(ClassPage, WorkedExampleByteForByte) {
    HtmlPageOptions options;
    options.title = "w.zt";
    EXPECT_EQ(
        BuildClassPage(MakeDocument("If a=1\r\n; \\x", {67, 67, 0, 1, 8, 7, 0, 0, 4, 4, 4, 4}),
                       DefaultColourScheme(), options),
        "<meta charset=windows-1252><title>w.zt</title><style>.tw{font:small "
        "Courier,monospace}.tw b{font-weight:bold}html{background:#FFFFDF;color:#000}"
        ".tw-kw{color:#066}.tw-cm{color:#0AA}</style>\r\n"
        "<pre class=tw><b class=tw-kw>If </b>a=1\r\n<span class=tw-cm>; \\x</span></pre>");
}

// Each class gets its element where one of the schemes sets it apart from NormalText; the dark
// scheme's rules stand in their media query; classes of one colour share a rule.
TEST(ClassPage, DarkSchemeSetsApartWhatTheLightOneDoesNot) {
    ColourScheme dark = DefaultColourScheme();
    dark.colours[0] = MakeColour(0x1E, 0x1E, 0x1E);
    dark.colours[1] = MakeColour(0xD4, 0xD4, 0xD4);
    dark.colours[7] = MakeColour(0xB5, 0xCE, 0xA8);  // Number
    dark.colours[8] = dark.colours[1];               // Operator stays NormalText's
    const SourceDocument document = MakeDocument("a=1", {1, 8, 7});
    const std::string light = BuildClassPage(document, DefaultColourScheme(), HtmlPageOptions{});
    EXPECT_NE(light.find("<pre class=tw>a=1</pre>"), std::string::npos) << light;
    HtmlPageOptions options;
    options.darkScheme = &dark;
    const std::string both = BuildClassPage(document, DefaultColourScheme(), options);
    EXPECT_NE(both.find("<pre class=tw>a=<span class=tw-nu>1</span></pre>"), std::string::npos)
        << both;
    EXPECT_NE(both.find(".tw-nu{color:#000}"), std::string::npos) << both;
    EXPECT_NE(both.find("@media(prefers-color-scheme:dark){html{background:#1E1E1E;color:#D4D4D4}"
                        ".tw-nu{color:#B5CEA8}}"),
              std::string::npos)
        << both;
}

// The style sheet to link holds every class, bold and the line column; the page links it and
// holds no rules; the fragment is the block alone, its runs keeping the block's font.
TEST(ClassPage, LinkedStyleSheetAndFragment) {
    const ColourScheme scheme = DefaultColourScheme();
    const std::string sheet = BuildStylesheet(scheme, nullptr);
    for (const char* rule : {".tw-kw,.tw-zk{color:#066}", ".tw-as,.tw-ct{color:#924B72}",
                             ".tw b{font-weight:bold}", ".tw-row{display:flex", ":target::after",
                             // NormalText black at 60 %: all six digits before the alpha's two,
                             // since #00099 is no colour and the numbers showed link-blue
                             ".tw-ln a{color:#00000099}"})
        EXPECT_NE(sheet.find(rule), std::string::npos) << rule;
    const SourceDocument document = MakeDocument("If", {67, 67});
    HtmlPageOptions options;
    options.stylesheetHref = "../style \"x\".css";
    EXPECT_EQ(
        BuildClassPage(document, scheme, options),
        "<meta charset=windows-1252>\r\n<link rel=stylesheet href=\"../style &quot;x&quot;.css\">"
        "<pre class=tw><b class=tw-kw>If</b></pre>");
    options.fragment = true;
    EXPECT_EQ(BuildClassPage(document, scheme, options),
              "<pre class=tw><b class=tw-kw>If</b></pre>");
    options.stylesheetHref = {};
    const std::string fragment = BuildClassPage(document, scheme, options);
    EXPECT_EQ(fragment.rfind("<style>.tw{", 0), 0u) << fragment;
    EXPECT_NE(fragment.find(".tw span,.tw b,.tw pre{font:inherit}"), std::string::npos);
    EXPECT_NE(fragment.find(".tw{background:#FFFFDF;color:#000}"), std::string::npos);
    EXPECT_EQ(fragment.find("html"), std::string::npos);
}

// The font name cannot leave its string or the style sheet.
TEST(ClassPage, FontNameStaysInsideItsString) {
    ColourScheme scheme = DefaultColourScheme();
    scheme.fontName = "a\"}</style><b>\\";
    const std::string page = BuildClassPage(MakeDocument("x"), scheme, HtmlPageOptions{});
    EXPECT_NE(page.find(".tw{font:small \"a\\22 }\\3C /style\\3E \\3C b\\3E \\5C \",monospace}"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("</style>"), page.rfind("</style>"));
}

// Written in pieces on several threads, the page is the same.
TEST(ClassPage, PiecesOnThreadsGiveTheSamePage) {
    const SourceDocument document = Classified(GenerateZanthicSource(std::size_t{3} << 20, 5));
    HtmlPageOptions options;
    options.lineNumbers = true;
    const std::string one = BuildClassPage(document, DefaultColourScheme(), options);
    options.threads = 8;
    EXPECT_EQ(BuildClassPage(document, DefaultColourScheme(), options), one);
}

// The page's markup per character never costs more than the classic page's, so a page of any
// but the smallest sources is no larger: its style sheet (some 150 bytes) is the classic head's
// <body> and <font> tags.
TEST(ClassPage, SizeIsAtMostTheClassicPages) {
    std::vector<std::string> sources = GoldenSources();
    for (const std::uint32_t seed : {1u, 2u, 3u})
        sources.push_back(GenerateZanthicSource(std::size_t{100} << 10, seed));
    sources.push_back(GenerateZanthicSource(std::size_t{10} << 20, 4));
    const ColourScheme scheme = DefaultColourScheme();
    for (const std::string& source : sources) {
        const SourceDocument document = Classified(source);
        for (const bool numbered : {false, true}) {
            HtmlPageOptions options;
            options.title = "source.zt";
            options.lineNumbers = numbered;
            const std::string classic = BuildHtmlPage(document, scheme, options);
            const std::string classes = BuildClassPage(document, scheme, options);
            SCOPED_TRACE(std::to_string(source.size()) + " bytes" + (numbered ? ", numbered" : ""));
            if (source.size() >= 900) {
                EXPECT_LE(classes.size(), classic.size());
            }
            // The blocks: the classic one from its <body>, the other from its <pre> or row.
            const std::size_t classicBlock = classic.size() - classic.find("<body");
            const std::size_t classesBlock =
                classes.size() - classes.find(numbered ? "<div" : "<pre");
            EXPECT_LE(classesBlock, classicBlock);
        }
    }
}

}  // namespace
}  // namespace tintwell
