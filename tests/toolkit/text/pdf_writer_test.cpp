// Tests of the PDF writer and the clipboard's formats: pages as print lays them out, the file's
// offsets, a refusing sink, and the header of "HTML Format".
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "toolkit/text/clipboard_formats.h"
#include "toolkit/text/pdf_writer.h"

namespace tintwell {
namespace {

ViewContent LinesContent(int count, std::uint32_t colour) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i > 0 ? "\n" : "") + std::string("line (") + std::to_string(i) + ")\t\xE9";
    RtfCharFormat format;
    format.autoColour = false;
    format.colour = colour;
    format.halfPoints = 20;
    ViewContent content;
    content.Append(text, {RtfRun{0, text.size(), 0}}, {format});
    return content;
}

std::string Pdf(const ViewContent& content, const PdfPageOptions& options) {
    std::string pdf;
    EXPECT_TRUE(WritePdfPages(content, options, [&pdf](std::string_view piece) {
        pdf += piece;
        return true;
    }));
    return pdf;
}

TEST(PdfWriter, PagesHoldTheTextAsTextAndTheOffsetsPointAtTheirObjects) {
    PdfPageOptions options;
    options.documentName = "demo.zt";
    const std::string pdf = Pdf(LinesContent(200, 0x000000FF), options);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
    EXPECT_NE(pdf.find("/Count 4"), std::string::npos) << "200 lines of 10 points: four pages";
    EXPECT_NE(pdf.find("(line \\(199\\))"), std::string::npos) << "parentheses escaped";
    EXPECT_NE(pdf.find("(\\351)"), std::string::npos) << "bytes beyond ASCII in octal";
    EXPECT_NE(pdf.find("1 0 0 rg"), std::string::npos) << "the format's colour";
    EXPECT_NE(pdf.find("(4 / 4)"), std::string::npos) << "the header's page number";
    EXPECT_EQ(pdf.find(" re f"), std::string::npos) << "a light background leaves the paper white";

    // Every offset of the table leads to its object; the table's own offset to the table.
    const std::size_t table = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
    ASSERT_EQ(pdf.compare(table, 5, "xref\n"), 0);
    const std::regex entry("(\\d{10}) 00000 n ");
    int object = 1;
    const std::string entries = pdf.substr(table, pdf.find("trailer") - table);
    for (auto it = std::sregex_iterator(entries.begin(), entries.end(), entry);
         it != std::sregex_iterator(); ++it, ++object) {
        const std::size_t offset = std::stoul((*it)[1]);
        EXPECT_EQ(pdf.compare(offset, std::to_string(object).size() + 6,
                              std::to_string(object) + " 0 obj"),
                  0)
            << "object " << object;
    }
    EXPECT_GT(object, 10);
}

TEST(PdfWriter, DarkBackgroundIsPrintedAndARefusingSinkFails) {
    PdfPageOptions options;
    options.background = 0x00202020;
    const std::string pdf = Pdf(LinesContent(10, 0x0000FFFF), options);
    EXPECT_NE(pdf.find("0.125 0.125 0.125 rg 0 0 595.276 841.89 re f"), std::string::npos);
    EXPECT_NE(pdf.find("0.784 0.784 0.784 RG"), std::string::npos) << "a light header on it";
    int pieces = 0;
    EXPECT_FALSE(WritePdfPages(LinesContent(10, 0), options,
                               [&pieces](std::string_view) { return ++pieces < 3; }));
}

TEST(ClipboardFormats, HtmlFormatOffsetsFrameTheFragment) {
    const std::string html = "<body bgcolor=FFFFDF text=000000>\r\n<pre>caf\xE9 \x80</pre>";
    const std::string format = ClipboardHtmlFormat(html);
    auto offset = [&](const std::string& name) {
        const std::size_t at = format.find(name + ":");
        EXPECT_NE(at, std::string::npos) << name;
        return std::stoul(format.substr(at + name.size() + 1, 10));
    };
    ASSERT_EQ(format.compare(0, 13, "Version:0.9\r\n"), 0);
    const std::size_t startHtml = offset("StartHTML");
    const std::size_t endHtml = offset("EndHTML");
    const std::size_t startFragment = offset("StartFragment");
    const std::size_t endFragment = offset("EndFragment");
    EXPECT_EQ(format.compare(startHtml, 6, "<html>"), 0);
    EXPECT_EQ(endHtml, format.size());
    EXPECT_EQ(format.substr(startFragment, endFragment - startFragment),
              "<pre>caf\xC3\xA9 \xE2\x82\xAC</pre>")
        << "the fragment in UTF-8, inside the body";
    EXPECT_EQ(format.compare(startFragment - 20, 20, "<!--StartFragment-->"), 0);
    EXPECT_EQ(format.compare(endFragment, 18, "<!--EndFragment-->"), 0);
    EXPECT_NE(format.find("<body bgcolor=FFFFDF text=000000><!--StartFragment-->"),
              std::string::npos);
    EXPECT_EQ(ClipboardPlainText("a\nb\x80"), u"a\r\nb\u20AC");
}

}  // namespace
}  // namespace tintwell
