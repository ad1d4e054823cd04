// Golden files: every sample NAME.zt under tests/fixtures/golden/ with its expected outputs beside
// it: NAME.styles (the style bytes), NAME.rtf (the view's RTF text), NAME.export.rtf (the RTF text
// for other programs), NAME.html (the page, titled with the sample's name), and its SVG pictures
// and LaTeX texts whole, narrow and cut (NAME.svg, NAME.narrow.svg, ..., see kPictureCases). A new
// case is a new sample; its expected files are written by the regeneration command.
//
// The same pictures and texts of the hostile sources (tests/document/hostile_sources.h) and of a
// 3 MB text, outputs too large to keep, are pinned by their sizes and digests in
// tests/fixtures/golden/hostile_writers.digests (which the hostile writers' test reads back).
//
// The demo (examples/demo.zt) has one expected output of its own beside them: its terminal text,
// tests/fixtures/ansi/demo.ansi.
//
// To rewrite the expected files after a deliberate change, run from the build tree:
//     TINTWELL_REGENERATE=1 ctest -R Golden
// The files are only written when the new outputs still give back the sample's text (the style
// notation without its tags, the HTML page without tags and with entities decoded, both RTF
// texts, the whole picture and the LaTeX document read back) and the pictures and LaTeX texts
// hold none but their writers' markup; review the change with a diff before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/ansi_text.h"
#include "document/html_export.h"
#include "document/latex_text.h"
#include "document/rtf_render.h"
#include "document/svg_picture.h"
#include "document/trailing_options.h"
#include "tests/document/document_test_support.h"
#include "tests/document/hostile_sources.h"
#include "tests/document/picture_readers.h"
#include "tests/document/toolkit_rtf_support.h"
#include "tests/support/style_notation.h"

namespace tintwell {
namespace {

const std::string kGoldenFolder = std::string(TINTWELL_SOURCE_DIR) + "/tests/fixtures/golden/";

// Style notation (NAME.styles): the sample's bytes with a tag at the first byte of every line and
// wherever the style byte changes; the lines are those of the sample, line ends included.
std::string StyleNotation(const SourceDocument& document) {
    const std::string_view text(reinterpret_cast<const char*>(document.sourceBytes.data()),
                                document.sourceBytes.size() - 1);
    return test::FormatStyleNotation(text, document.styleBytes.data(), true);
}

struct Outputs {
    std::string styles;
    std::string rtf;
    std::string exportRtf;
    std::string html;
};

// The expected files of a case, beside its sample, and what each holds.
struct ExpectedFile {
    const char* suffix;
    std::string Outputs::*output;
};
constexpr ExpectedFile kExpectedFiles[] = {
    {".styles", &Outputs::styles},
    {".rtf", &Outputs::rtf},
    {".export.rtf", &Outputs::exportRtf},
    {".html", &Outputs::html},
};

// The pictures and LaTeX texts kept of each sample: whole, narrow (lines from the second on,
// wrapped at 16 columns, some marked) and cut (lines 1 to 12 at 16 columns).
struct PictureCase {
    const char* suffix;
    bool svg;
    bool whole;  // all of the text, which the output must give back
    std::string (*build)(const SourceDocument& document, const ColourScheme& scheme);
};
constexpr PictureCase kPictureCases[] = {
    {".svg", true, true,
     [](const SourceDocument& document, const ColourScheme& scheme) {
         return BuildSvgPicture(document, scheme);
     }},
    {".narrow.svg", true, false,
     [](const SourceDocument& document, const ColourScheme& scheme) {
         SvgOptions options;
         options.lines = {2, 0};
         options.width = 16;
         options.markedLines = {{2, 3}, {9, 9}};
         return BuildSvgPicture(document, scheme, options);
     }},
    {".cut.svg", true, false,
     [](const SourceDocument& document, const ColourScheme& scheme) {
         SvgOptions options;
         options.lines = {1, 12};
         options.width = 16;
         options.longLines = LongLines::Cut;
         return BuildSvgPicture(document, scheme, options);
     }},
    {".tex", false, true,
     [](const SourceDocument& document, const ColourScheme& scheme) {
         return BuildLatexText(document, scheme);
     }},
    {".narrow.tex", false, false,
     [](const SourceDocument& document, const ColourScheme& scheme) {
         LatexOptions options;
         options.layout = LatexLayout::Fragment;
         options.lines = {2, 0};
         options.width = 16;
         return BuildLatexText(document, scheme, options);
     }},
    {".cut.tex", false, false,
     [](const SourceDocument& document, const ColourScheme& scheme) {
         LatexOptions options;
         options.lines = {1, 12};
         options.width = 16;
         options.longLines = LongLines::Cut;
         return BuildLatexText(document, scheme, options);
     }},
};

// Why the pictures and LaTeX texts of a sample are not what their writers write, or empty: each
// holds only the writer's markup, and the whole picture and the document give back the text.
std::string LostInPictures(const std::vector<std::string>& pictures, const std::string& text) {
    const std::string expected = testing::Expected(text);
    for (std::size_t k = 0; k < std::size(kPictureCases); ++k) {
        const PictureCase& picture = kPictureCases[k];
        std::string error;
        const std::string read = picture.svg ? testing::ReadSvg(pictures[k], error)
                                             : testing::ReadLatex(pictures[k], error);
        if (!error.empty()) return std::string(picture.suffix) + ": " + error;
        if (picture.whole && testing::WithoutLineEnds(read) != testing::WithoutLineEnds(expected))
            return std::string(picture.suffix) + " does not give the text";
    }
    return {};
}

std::vector<std::string> BuildPictures(const SourceDocument& document) {
    const ColourScheme scheme = DefaultColourScheme();
    std::vector<std::string> pictures;
    for (const PictureCase& picture : kPictureCases)
        pictures.push_back(picture.build(document, scheme));
    return pictures;
}

// Every sample of the folder, by its name without ".zt", sorted.
std::vector<std::string> GoldenCases() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kGoldenFolder)) {
        if (entry.path().extension() == ".zt") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

Outputs RenderSample(SourceDocument& document, const std::string& fileName) {
    LoadKeywordTables();
    const std::size_t length = document.sourceBytes.size() - 1;
    ClassifySource(document, ScanTrailingOptions(document.sourceBytes.data(), length));
    const ColourScheme scheme = DefaultColourScheme();
    return {StyleNotation(document), BuildRtfText(document, scheme, RtfAudience::View),
            BuildRtfText(document, scheme, RtfAudience::OtherPrograms),
            BuildHtmlPage(document, scheme, fileName)};
}

// Why the outputs do not give back the text, or empty when they do.
std::string LostText(const Outputs& outputs, const std::string& text) {
    const auto styles = test::ParseStyleNotation(outputs.styles);
    if (!styles.has_value() || styles->text != text) return "style notation does not give the text";
    const auto html = testing::ReadHtmlBody(outputs.html);
    if (!html.has_value() || testing::TextOf(*html) != text)
        return "HTML page does not give the text";
    const auto rtf = testing::ReadRtf(outputs.rtf);
    if (!rtf.has_value() || testing::TextOf(*rtf) != testing::WithoutCrAndZero(text)) {
        return "view's RTF text does not give the text";
    }
    const auto view = testing::ReadThroughToolkit(outputs.rtf);
    const auto others = testing::ReadThroughToolkit(outputs.exportRtf);
    if (!view.has_value() || view->content.text != testing::WithoutCrAndZero(text) ||
        !others.has_value() || others->content.text != testing::AsOthersReadIt(text)) {
        return "an RTF text does not read back to the text";
    }
    return {};
}

// Reports the first difference as "file:line:" so that editors can jump to it.
void ExpectSameAsFile(const std::string& path, const std::string& actual) {
    const std::optional<std::string> expected = testing::ReadFileBytes(path);
    if (!expected) {
        ADD_FAILURE() << path
                      << ": cannot be read; write it with TINTWELL_REGENERATE=1 ctest -R Golden";
        return;
    }
    if (*expected == actual) return;
    const auto [e, a] =
        std::mismatch(expected->begin(), expected->end(), actual.begin(), actual.end());
    const std::size_t at = static_cast<std::size_t>(e - expected->begin());
    const int line = 1 + static_cast<int>(std::count(expected->begin(), e, '\n'));
    const std::size_t lineBegin = expected->rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = lineBegin == std::string::npos || at == 0 ? 0 : lineBegin + 1;
    auto lineOf = [from](const std::string& text) {
        const std::size_t end = std::min(text.find('\n', from), from + 200);
        return from < text.size() ? text.substr(from, end - from) : std::string();
    };
    ADD_FAILURE_AT(path.c_str(), line)
        << "first difference at column " << (at - from + 1) << " (byte " << at << ")\n"
        << "  expected: " << lineOf(*expected) << "\n"
        << "  actual:   " << lineOf(actual) << "\n"
        << "  regenerate with TINTWELL_REGENERATE=1 ctest -R Golden after checking the change";
    (void)a;
}

TEST(Golden, SampleShowsEveryAssignedClass) {
    const auto text = testing::ReadFileBytes(kGoldenFolder + "sample.zt");
    ASSERT_TRUE(text.has_value());
    SourceDocument document = testing::MakeDocument(*text);
    RenderSample(document, "sample.zt");
    std::bitset<kStyleClassCount> seen;
    for (std::size_t i = 0; i + 1 < document.styleBytes.size(); ++i) {
        seen.set(static_cast<std::size_t>(StyleClassOf(document.styleBytes[i])));
    }
    for (const StyleClassInfo& info : kStyleClasses) {
        // NormalText is the colour of unassigned bytes; no rule assigns it.
        if (info.styleClass == StyleClass::NormalText) continue;
        EXPECT_TRUE(seen.test(static_cast<std::size_t>(info.styleClass))) << info.name;
    }
}

TEST(Golden, EveryCaseMatchesItsExpectedFiles) {
    const std::vector<std::string> cases = GoldenCases();
    ASSERT_FALSE(cases.empty()) << "no samples in " << kGoldenFolder;
    const char* regenerate = std::getenv("TINTWELL_REGENERATE");
    const bool rewrite = regenerate != nullptr && std::string(regenerate) == "1";
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        const auto text = testing::ReadFileBytes(kGoldenFolder + name + ".zt");
        ASSERT_TRUE(text.has_value()) << kGoldenFolder << name << ".zt";
        SourceDocument document = testing::MakeDocument(*text);
        const Outputs outputs = RenderSample(document, name + ".zt");
        const std::vector<std::string> pictures = BuildPictures(document);
        if (rewrite) {
            // Refuse outputs that lost or changed any of the text.
            const std::string lost = LostText(outputs, *text);
            ASSERT_EQ(lost, "") << name << ".zt";
            ASSERT_EQ(LostInPictures(pictures, *text), "") << name << ".zt";
            for (const ExpectedFile& file : kExpectedFiles) {
                ASSERT_TRUE(testing::WriteFileBytes(kGoldenFolder + name + file.suffix,
                                                    outputs.*file.output));
            }
            for (std::size_t k = 0; k < pictures.size(); ++k) {
                ASSERT_TRUE(testing::WriteFileBytes(kGoldenFolder + name + kPictureCases[k].suffix,
                                                    pictures[k]));
            }
            continue;
        }
        for (const ExpectedFile& file : kExpectedFiles) {
            ExpectSameAsFile(kGoldenFolder + name + file.suffix, outputs.*file.output);
        }
        for (std::size_t k = 0; k < pictures.size(); ++k)
            ExpectSameAsFile(kGoldenFolder + name + kPictureCases[k].suffix, pictures[k]);
    }
    if (rewrite) GTEST_SKIP() << "expected files rewritten in " << kGoldenFolder;
}

// The demo's bytes, classified with its own assembler option.
struct Demo {
    std::string text;
    SourceDocument document;
};
Demo ClassifiedDemo() {
    Demo demo;
    demo.text =
        testing::ReadFileBytes(std::string(TINTWELL_SOURCE_DIR) + "/examples/demo.zt").value_or("");
    demo.document = testing::MakeDocument(demo.text);
    LoadKeywordTables();
    ClassifySource(demo.document,
                   ScanTrailingOptions(demo.document.sourceBytes.data(), demo.text.size()));
    return demo;
}

// 64-bit FNV-1a: a digest that changes with any byte of an output.
std::uint64_t Digest(std::string_view bytes) {
    std::uint64_t digest = 0xCBF29CE484222325u;
    for (const char c : bytes)
        digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
    return digest;
}

// The hostile sources but the generated one, whose text follows the compiler's order of
// evaluation, and as a large text the samples and those sources over and over to 3 MB.
std::vector<testing::HostileSource> PinnedSources() {
    std::vector<testing::HostileSource> sources = testing::HostileSources();
    std::string parts;
    for (const std::string& name : GoldenCases())
        parts += testing::ReadFileBytes(kGoldenFolder + name + ".zt").value_or("");
    for (const testing::HostileSource& source : sources)
        parts += source.bytes + "\n";
    std::string large;
    while (large.size() < (std::size_t{3} << 20))
        large += parts;
    sources.push_back({"three_megabytes", large});
    return sources;
}

// One line per pinned source and picture case: "NAME SUFFIX SIZE DIGEST".
TEST(Golden, HostileSourcesGiveThePinnedPictures) {
    const std::string path = kGoldenFolder + "hostile_writers.digests";
    LoadKeywordTables();
    std::string lines;
    for (const testing::HostileSource& source : PinnedSources()) {
        SourceDocument document = MakeSourceDocument(source.bytes);
        ClassifySource(document, false);
        const std::vector<std::string> pictures = BuildPictures(document);
        for (std::size_t k = 0; k < pictures.size(); ++k) {
            char digest[17];
            std::snprintf(digest, sizeof digest, "%016llx",
                          static_cast<unsigned long long>(Digest(pictures[k])));
            lines += source.name + " " + kPictureCases[k].suffix + " " +
                     std::to_string(pictures[k].size()) + " " + digest + "\n";
        }
    }
    const char* regenerate = std::getenv("TINTWELL_REGENERATE");
    if (regenerate != nullptr && std::string(regenerate) == "1") {
        ASSERT_TRUE(testing::WriteFileBytes(path, lines));
        GTEST_SKIP() << "rewritten: " << path;
    }
    ExpectSameAsFile(path, lines);
}

// The terminal text of the demo, in 24-bit colour; without its escape sequences it is the demo.
TEST(Golden, DemoInTheTerminal) {
    const std::string expectedPath =
        std::string(TINTWELL_SOURCE_DIR) + "/tests/fixtures/ansi/demo.ansi";
    const Demo demo = ClassifiedDemo();
    ASSERT_FALSE(demo.text.empty());
    const std::string shown = BuildAnsiText(demo.document, DefaultColourScheme());
    const char* regenerate = std::getenv("TINTWELL_REGENERATE");
    if (regenerate != nullptr && std::string(regenerate) == "1") {
        ASSERT_EQ(testing::WithoutEscapes(shown), demo.text)
            << "the terminal text does not give back the demo";
        ASSERT_TRUE(testing::WriteFileBytes(expectedPath, shown));
        GTEST_SKIP() << "rewritten: " << expectedPath;
    }
    ExpectSameAsFile(expectedPath, shown);
}

// The demo's opening comment says what is true of the lines below it, as the rules colour them.
TEST(Golden, DemoIsWhatItsCommentSays) {
    const Demo demo = ClassifiedDemo();
    ASSERT_FALSE(demo.text.empty());
    const std::string* const text = &demo.text;
    const SourceDocument& document = demo.document;
    // Each line's classes, the blanks and line ends left out.
    std::vector<std::string> lines;
    std::vector<std::set<StyleClass>> classes(1);
    lines.emplace_back();
    for (std::size_t i = 0; i < text->size(); ++i) {
        const char c = (*text)[i];
        if (c == '\n') {
            lines.emplace_back();
            classes.emplace_back();
        } else if (c != '\r') {
            lines.back() += c;
            if (c != ' ') {
                classes.back().insert(
                    static_cast<StyleClass>(DrawnClassOf(document.styleBytes[i])));
            }
        }
    }
    const std::string comment = lines[0] + "\n" + lines[1] + "\n" + lines[2];
    std::set<StyleClass> used;
    for (std::size_t k = 3; k < lines.size(); ++k)
        used.insert(classes[k].begin(), classes[k].end());
    used.insert(StyleClass::Background);  // drawn as normal text, never as a class of its own
    if (comment.find("every style class") != std::string::npos) {
        EXPECT_EQ(used.size(), static_cast<std::size_t>(kStyleClassCount)) << comment;
    }
    if (comment.find("Each line below shows") != std::string::npos) {
        for (std::size_t k = 3; k < lines.size(); ++k) {
            const bool coloured = std::any_of(classes[k].begin(), classes[k].end(),
                                              [](auto c) { return c != StyleClass::NormalText; });
            EXPECT_TRUE(lines[k].empty() || coloured) << "line " << k + 1 << ": " << lines[k];
        }
    }
    // The line the comment names as normal text alone.
    const auto named = std::find(lines.begin(), lines.end(), "  Price.f");
    ASSERT_NE(named, lines.end());
    EXPECT_NE(comment.find("\"Price.f\" are normal text alone"), std::string::npos) << comment;
    EXPECT_EQ(classes[static_cast<std::size_t>(named - lines.begin())],
              std::set<StyleClass>{StyleClass::NormalText});
}

}  // namespace
}  // namespace tintwell
