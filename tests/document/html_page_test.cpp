// The HTML page byte for byte, its escaping, the proposed names and writing the page to a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/style_classes.h"
#include "document/html_export.h"
#include "tests/document/document_test_support.h"
#include "tests/support/test_files.h"

namespace tintwell {
namespace {

using testing::MakeDocument;

const std::string kDefaultHead = "<body bgcolor=FFFFDF>\r\n<pre><font face=\"Courier\"size=2>";

std::string PageOf(std::string_view text, const std::vector<std::uint8_t>& styles = {}) {
    return BuildHtmlPage(MakeDocument(text, styles), DefaultColourScheme());
}

TEST(HtmlPage, WorkedExampleByteForByte) {
    EXPECT_EQ(PageOf("If a=1\r\n; \\x", {67, 67, 0, 1, 8, 7, 0, 0, 4, 4, 4, 4}),
              kDefaultHead +
                  "<b><font color=006666>If</b> <font color=000000>a=1\r\n"
                  "<font color=00AAAA>; \\x</pre>");
}

TEST(HtmlPage, EmptyDocumentIsHeadAndEnd) {
    EXPECT_EQ(PageOf(""), kDefaultHead + "</pre>");
}

struct BodyCase {
    const char* name;
    std::string text;
    std::vector<std::uint8_t> styles;
    std::string body;
};

class HtmlBody : public ::testing::TestWithParam<BodyCase> {};

TEST_P(HtmlBody, IsLaidOutExactly) {
    const BodyCase& c = GetParam();
    EXPECT_EQ(PageOf(c.text, c.styles), kDefaultHead + c.body + "</pre>");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlBody,
    ::testing::Values(
        BodyCase{"StartingBlankClosesABoldRunNeverOpened",
                 " If",
                 {0, 67, 67},
                 "</b> <b><font color=006666>If"},
        BodyCase{"FirstPlainByteWritesTheClosingTagToo", "x", {}, "</b><font color=000000>x"},
        BodyCase{"KeywordsSeparatedByBlanksGetOneRunEach",
                 "If If",
                 {67, 67, 0, 67, 67},
                 "<b><font color=006666>If</b> <b>If"},
        BodyCase{"BoldFollowedByPlainClosesBeforeIt",
                 "Ifx",
                 {67, 67, 1},
                 "<b><font color=006666>If</b><font color=000000>x"},
        BodyCase{"LineEndsCloseTheRunAndKeepTheColour",
                 "If\r\nIf",
                 {67, 67, 0, 0, 67, 67},
                 "<b><font color=006666>If</b>\r\n<b>If"},
        BodyCase{"SharedColoursShareOneFontElement",
                 "#a'b'",
                 {5, 5, 5, 2, 2},
                 "</b><font color=924B72>#a'b'"},
        BodyCase{"LessGreaterAndAmpersandBecomeEntities",
                 "If a<b & c>d",
                 {67, 67, 0, 1, 8, 1, 0, 8, 0, 1, 8, 1},
                 "<b><font color=006666>If</b> <font color=000000>a&lt;b &amp; c&gt;d"},
        BodyCase{"ScriptInAStringIsText",
                 "\"<script>\"",
                 {12, 12, 12, 12, 12, 12, 12, 12, 12, 12},
                 "</b><font color=000000>\"&lt;script&gt;\""},
        BodyCase{"OtherBytesPassUnchanged",
                 std::string("\t\0\x80\xff\"", 5),
                 {},
                 std::string("</b><font color=000000>\t\0\x80\xff\"", 28)}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(HtmlPage, FontNameIsEscapedInsideItsAttribute) {
    ColourScheme scheme = DefaultColourScheme();
    scheme.fontName = "A\"B & <C>";
    EXPECT_EQ(BuildHtmlPage(MakeDocument(""), scheme),
              "<body bgcolor=FFFFDF>\r\n<pre><font face=\"A&quot;B &amp; &lt;C>\"size=2></pre>");
}

TEST(HtmlPage, ColourChangesFollowTheSchemeNotTheClass) {
    ColourScheme scheme = DefaultColourScheme();
    scheme.colours[7] = 0x0000FF;  // numbers red now
    EXPECT_EQ(
        BuildHtmlPage(MakeDocument("=1=", {8, 7, 8}), scheme),
        kDefaultHead + "</b><font color=000000>=<font color=FF0000>1<font color=000000>=</pre>");
}

struct ColourCase {
    std::uint32_t colour;
    const char* text;
};

TEST(HtmlPage, ColourTextIsRedGreenBlueInUpperCaseHex) {
    for (const ColourCase& c : {ColourCase{0x00AAAA00, "00AAAA"}, ColourCase{0x00DFFFFF, "FFFFDF"},
                                ColourCase{0, "000000"}, ColourCase{0x724B92, "924B72"},
                                ColourCase{0x0F0E0D, "0D0E0F"}, ColourCase{0xFF000001, "010000"}}) {
        EXPECT_EQ(FormatHtmlColour(c.colour), c.text) << std::hex << c.colour;
    }
}

TEST(HtmlPage, ProposedNamesReplaceTheExtensionOfTheFilePart) {
    struct NameCase {
        const char* current;
        const char* proposed;
    };
    for (const NameCase& c : {NameCase{"C:\\src\\demo.zt", "C:\\src\\demo.html"},
                              NameCase{"C:\\src\\demo", "C:\\src\\demohtml"},
                              NameCase{"C:\\my.dir\\demo", "C:\\my.dir\\demohtml"},
                              NameCase{"C:\\src\\demo.", "C:\\src\\demo.html"},
                              NameCase{"C:\\src\\pack.tar.zt", "C:\\src\\pack.tar.html"},
                              NameCase{"/home/u/my.dir/demo.zti", "/home/u/my.dir/demo.html"},
                              NameCase{"/home/u/my.dir/demo", "/home/u/my.dir/demohtml"},
                              NameCase{"demo.zt", "demo.html"}}) {
        EXPECT_EQ(ProposeHtmlName(c.current), c.proposed) << c.current;
    }
}

class HtmlFile : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = test::MakeTempFolder("tintwell-html"); }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(HtmlFile, WritesThePageAndReplacesAnOlderFile) {
    const std::string path = (folder_ / "out.html").string();
    ASSERT_TRUE(testing::WriteFileBytes(path, std::string(5000, 'x')));
    const SourceDocument document = MakeDocument("If a<b", {67, 67, 0, 1, 8, 1});
    ASSERT_TRUE(WriteHtmlFile(path, document, DefaultColourScheme()));
    EXPECT_EQ(testing::ReadFileBytes(path), BuildHtmlPage(document, DefaultColourScheme()));
}

TEST_F(HtmlFile, LargePageIsWrittenWhole) {
    std::string text;
    for (int i = 0; i < 300000; ++i)
        text += "If a<b ; c\r\n";
    std::vector<std::uint8_t> styles(text.size(), 0);
    for (std::size_t i = 0; i < text.size(); i += 12)
        styles[i] = styles[i + 1] = 67;
    const SourceDocument document = MakeDocument(text, styles);
    const std::string path = (folder_ / "large.html").string();
    ASSERT_TRUE(WriteHtmlFile(path, document, DefaultColourScheme()));
    EXPECT_TRUE(testing::ReadFileBytes(path) == BuildHtmlPage(document, DefaultColourScheme()));
}

TEST_F(HtmlFile, MissingFolderFailsAndCreatesNothing) {
    const std::filesystem::path path = folder_ / "missing" / "out.html";
    EXPECT_FALSE(WriteHtmlFile(path.string(), MakeDocument("x"), DefaultColourScheme()));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
}

TEST_F(HtmlFile, FolderAsTargetFails) {
    EXPECT_FALSE(WriteHtmlFile(folder_.string(), MakeDocument("x"), DefaultColourScheme()));
    EXPECT_TRUE(std::filesystem::is_directory(folder_));
}

TEST(HtmlFileFull, DiskFullIsReportedAsFailure) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no full device here";
    // Small enough to sit in the stream's buffer until close, and large enough to need writes.
    EXPECT_FALSE(WriteHtmlFile("/dev/full", MakeDocument("x"), DefaultColourScheme()));
    EXPECT_FALSE(
        WriteHtmlFile("/dev/full", MakeDocument(std::string(3 << 20, 'x')), DefaultColourScheme()));
}

}  // namespace
}  // namespace tintwell
