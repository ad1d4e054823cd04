// Golden files: a Zanthic sample with its expected style bytes, RTF text and HTML page.
//
// To rewrite the expected files after a deliberate change, run from the build tree:
//     TINTWELL_REGENERATE=1 ctest -R Golden
// The files are only written when the new outputs still give back the sample's text (the style
// notation without its tags, the HTML page without tags and with entities decoded, and the RTF
// text read back); review the change with a diff before committing it.
//
// Style notation (sample.styles): the sample's bytes with a tag "{N}" (class N) or "{N+}" (bold)
// at the first byte of every line and wherever the style byte changes; a "{" of the source is
// written "{{". The lines are those of the sample, line ends included.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/html_export.h"
#include "document/rtf_render.h"
#include "document/source_document.h"
#include "tests/document/document_test_support.h"

namespace tintwell {
namespace {

const std::string kGoldenFolder = std::string(TINTWELL_SOURCE_DIR) + "/tests/fixtures/golden/";

std::string StyleNotation(const SourceDocument& document) {
    std::string notation;
    int previous = -1;
    bool lineStart = true;
    for (std::size_t i = 0; i + 1 < document.sourceBytes.size(); ++i) {
        const std::uint8_t style = document.styleBytes[i];
        if (style != previous || lineStart) {
            notation +=
                "{" + std::to_string(StyleClassOf(style)) + (IsBoldStyle(style) ? "+}" : "}");
            previous = style;
        }
        const char byte = static_cast<char>(document.sourceBytes[i]);
        notation += byte == '{' ? std::string("{{") : std::string(1, byte);
        lineStart = byte == '\n';
    }
    return notation;
}

// The notation without its tags; nullopt when a tag is malformed.
std::optional<std::string> StripNotation(const std::string& notation) {
    std::string text;
    for (std::size_t i = 0; i < notation.size(); ++i) {
        if (notation[i] != '{') {
            text += notation[i];
            continue;
        }
        if (i + 1 < notation.size() && notation[i + 1] == '{') {
            text += '{';
            ++i;
            continue;
        }
        const std::size_t end = notation.find('}', i);
        if (end == std::string::npos) return std::nullopt;
        i = end;
    }
    return text;
}

struct Outputs {
    std::string styles;
    std::string rtf;
    std::string html;
};

Outputs RenderSample(SourceDocument& document) {
    LoadKeywordTables();
    const std::size_t length = document.sourceBytes.size() - 1;
    ClassifySource(document, ScanTrailingOptions(document.sourceBytes.data(), length));
    const ColourScheme scheme = DefaultColourScheme();
    return {StyleNotation(document), BuildRtfText(document, scheme),
            BuildHtmlPage(document, scheme)};
}

// Reports the first difference as "file:line:" so that editors can jump to it.
void ExpectSameAsFile(const std::string& name, const std::string& actual) {
    const std::string path = kGoldenFolder + name;
    const std::optional<std::string> expected = testing::ReadFileBytes(path);
    if (!expected) {
        ADD_FAILURE() << path << ": cannot be read";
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
    RenderSample(document);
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

TEST(Golden, SampleOutputsMatchTheExpectedFiles) {
    const auto text = testing::ReadFileBytes(kGoldenFolder + "sample.zt");
    ASSERT_TRUE(text.has_value()) << kGoldenFolder << "sample.zt";
    SourceDocument document = testing::MakeDocument(*text);
    const Outputs outputs = RenderSample(document);

    const char* regenerate = std::getenv("TINTWELL_REGENERATE");
    if (regenerate != nullptr && std::string(regenerate) == "1") {
        // Refuse outputs that lost or changed any of the text.
        ASSERT_EQ(StripNotation(outputs.styles), *text) << "style notation does not give the text";
        const auto html = testing::ReadHtmlBody(outputs.html);
        ASSERT_TRUE(html.has_value() && testing::TextOf(*html) == *text)
            << "HTML page does not give the text";
        const auto rtf = testing::ReadRtf(outputs.rtf);
        ASSERT_TRUE(rtf.has_value() && testing::TextOf(*rtf) == testing::WithoutCrAndZero(*text))
            << "RTF text does not give the text";
        ASSERT_TRUE(testing::WriteFileBytes(kGoldenFolder + "sample.styles", outputs.styles));
        ASSERT_TRUE(testing::WriteFileBytes(kGoldenFolder + "sample.rtf", outputs.rtf));
        ASSERT_TRUE(testing::WriteFileBytes(kGoldenFolder + "sample.html", outputs.html));
        GTEST_SKIP() << "expected files rewritten in " << kGoldenFolder;
    }
    ExpectSameAsFile("sample.styles", outputs.styles);
    ExpectSameAsFile("sample.rtf", outputs.rtf);
    ExpectSameAsFile("sample.html", outputs.html);
}

TEST(Golden, NotationWithoutTagsIsTheSource) {
    const SourceDocument document = testing::MakeDocument("a{b}\r\nc", {67, 0, 4, 4, 4, 0, 8});
    const std::string notation = StyleNotation(document);
    EXPECT_EQ(notation, "{3+}a{0}{{{4}b}\r{0}\n{8}c");
    EXPECT_EQ(StripNotation(notation), "a{b}\r\nc");
}

}  // namespace
}  // namespace tintwell
