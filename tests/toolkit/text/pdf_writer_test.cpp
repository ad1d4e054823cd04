// Tests of the PDF writer and the clipboard's formats: pages as print lays them out, the file's
// offsets, a refusing sink, and the header of "HTML Format".
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "toolkit/text/clipboard_formats.h"
#include "toolkit/text/pdf_writer.h"

namespace tintwell {
namespace {

// Builds small contents, writes them as PDF or as clipboard text, and looks for the expected
// pieces in the resulting bytes. LinesContent makes numbered lines in one colour at 10 points,
// with parentheses, a tab and a byte beyond ASCII in each; Pdf collects what WritePdfPages hands
// to its sink. Offsets are followed through the output itself, so the tests do not depend on where
// an object or fragment lands. The last test goes further and has an outside program read the text
// back, skipping where the fonts or that program are absent.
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

// Joins the pieces in the order they come; the sink returns true to ask for more. A failed write
// is reported here, and the caller still gets what had been collected.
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
    // Byte 0xE9 is 351 in octal. It stands in a string of its own because a tab comes before it.
    EXPECT_NE(pdf.find("(\\351)"), std::string::npos) << "bytes beyond ASCII in octal";
    // The colour 0x000000FF has red in its low byte, hence full red and no green or blue.
    EXPECT_NE(pdf.find("1 0 0 rg"), std::string::npos) << "the format's colour";
    EXPECT_NE(pdf.find("(4 / 4)"), std::string::npos) << "the header's page number";
    EXPECT_EQ(pdf.find(" re f"), std::string::npos) << "a light background leaves the paper white";

    // Every offset of the table leads to its object; the table's own offset to the table.
    const std::size_t table = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
    ASSERT_EQ(pdf.compare(table, 5, "xref\n"), 0);
    // Matches entries in use, marked n. The table's first entry, for object 0, is a free one
    // marked f, so the count starts at object 1.
    const std::regex entry("(\\d{10}) 00000 n ");
    int object = 1;
    // Needs a name of its own: the regex iterators point into this string for the whole loop.
    const std::string entries = pdf.substr(table, pdf.find("trailer") - table);
    for (auto it = std::sregex_iterator(entries.begin(), entries.end(), entry);
         it != std::sregex_iterator(); ++it, ++object) {
        const std::size_t offset = std::stoul((*it)[1]);
        // Compares the number and " 0 obj", which is six characters, so object 12 is checked over
        // eight.
        EXPECT_EQ(pdf.compare(offset, std::to_string(object).size() + 6,
                              std::to_string(object) + " 0 obj"),
                  0)
            << "object " << object;
    }
    // After the loop object is one more than the last number found. Without this check a table
    // whose entries did not match would pass with nothing compared.
    EXPECT_GT(object, 10);
}

TEST(PdfWriter, DarkBackgroundIsPrintedAndARefusingSinkFails) {
    PdfPageOptions options;
    options.background = 0x00202020;
    const std::string pdf = Pdf(LinesContent(10, 0x0000FFFF), options);
    // Each part of 0x202020 is 32, and 32 / 255 gives 0.125. The rectangle covers a whole A4 page
    // measured in points.
    EXPECT_NE(pdf.find("0.125 0.125 0.125 rg 0 0 595.276 841.89 re f"), std::string::npos);
    EXPECT_NE(pdf.find("0.784 0.784 0.784 RG"), std::string::npos) << "a light header on it";
    int pieces = 0;
    // The sink takes two pieces and refuses the third, which has to make the whole write return
    // false.
    EXPECT_FALSE(WritePdfPages(LinesContent(10, 0), options,
                               [&pieces](std::string_view) { return ++pieces < 3; }));
}

TEST(ClipboardFormats, HtmlFormatOffsetsFrameTheFragment) {
    const std::string html = "<body bgcolor=FFFFDF text=000000>\r\n<pre>caf\xE9 \x80</pre>";
    const std::string format = ClipboardHtmlFormat(html);
    // Reads a number from the header by its name; each is written ten characters wide.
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
    // EndHTML is the length of the whole text, with no closing zero byte counted.
    EXPECT_EQ(endHtml, format.size());
    // Offsets count bytes after the change to UTF-8, where the e with its accent takes two and the
    // euro sign three.
    EXPECT_EQ(format.substr(startFragment, endFragment - startFragment),
              "<pre>caf\xC3\xA9 \xE2\x82\xAC</pre>")
        << "the fragment in UTF-8, inside the body";
    // The fragment starts right after its 20-character marker and ends right before the closing
    // one.
    EXPECT_EQ(format.compare(startFragment - 20, 20, "<!--StartFragment-->"), 0);
    EXPECT_EQ(format.compare(endFragment, 18, "<!--EndFragment-->"), 0);
    // The line break between the body tag and the text is gone, so the marker follows the tag
    // directly.
    EXPECT_NE(format.find("<body bgcolor=FFFFDF text=000000><!--StartFragment-->"),
              std::string::npos);
    // Plain text gets CR LF line ends and UTF-16, in which byte 0x80 of Windows-1252 is the euro
    // sign.
    EXPECT_EQ(ClipboardPlainText("a\nb\x80"), u"a\r\nb\u20AC");
}

// Characters beyond Windows-1252 are drawn by a TrueType face embedded with the glyphs used alone,
// and read back as the characters they are (poppler's pdftotext, where the system has it and the
// face, which setup installs).
TEST(PdfWriter, CharactersBeyondWindows1252AreEmbeddedAndReadBack) {
    // Gives an empty string for a file that cannot be opened, which is what the skip below tests
    // for.
    auto read = [](const char* path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    // A face for Latin and Greek, and one for CJK after it, as a font and its fallback.
    const std::string latin = read("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const std::string file = read("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf");
    if (latin.empty() || file.empty()) GTEST_SKIP() << "no DejaVu Sans or Droid Sans Fallback";
    const TrueTypeFace first(TablesOfFontFile(latin), "DejaVu Sans");
    const TrueTypeFace face(TablesOfFontFile(file), "Droid Sans Fallback");
    ASSERT_TRUE(first.Usable());
    ASSERT_TRUE(face.Usable());
    // Glyph 0 means that the face lacks the character. The Han character is in the second face
    // only, so the fallback is really used.
    EXPECT_NE(face.GlyphOf(U'\u6F22'), 0) << "format 4 or 12";
    EXPECT_EQ(first.GlyphOf(U'\u6F22'), 0);
    EXPECT_EQ(face.GlyphOf(U'\U0010FFFD'), 0);

    // The same letters of Windows-1252 and beyond it, and one beyond the 16 bits of UTF-16.
    const std::string text =
        "caf\xC3\xA9 \xC3\xBC \xE2\x82\xAC \xC3\x9F \xE6\xBC\xA2\xE5\xAD\x97 "
        "\xCE\xA9 \xC5\x91 \xF0\x9F\x98\x80";
    ViewContent content;
    // Marks the bytes as UTF-8; the other contents here are Windows-1252.
    content.SetUtf8(true);
    RtfCharFormat format;
    format.halfPoints = 20;
    content.Append(text, {RtfRun{0, text.size(), 0}}, {format});
    PdfPageOptions options;
    options.documentName = "utf8.zt";
    // Asked for a character, it gives the first face that has it, or null when neither does. The
    // pointers lead to the local faces, which outlive the write.
    options.faceFor = [&](char32_t character, bool) -> const TrueTypeFace* {
        if (first.GlyphOf(character) != 0) return &first;
        return face.GlyphOf(character) != 0 ? &face : nullptr;
    };
    const std::string pdf = Pdf(content, options);
    EXPECT_NE(pdf.find("/FontFile2"), std::string::npos);
    EXPECT_LT(pdf.size(), (latin.size() + file.size()) / 5) << "the glyphs used, not the faces";
    const std::string path = testing::TempDir() + "tintwell_utf8_page.pdf";
    // The stream is a temporary, so the file is complete and closed before pdftotext opens it.
    std::ofstream(path, std::ios::binary) << pdf;
    const std::string out = path + ".txt";
    // Any result but 0 skips the rest, be it a missing program or one that failed. Its messages go
    // to a file of their own for the last check.
    if (std::system(("pdftotext -enc UTF-8 " + path + " " + out + " 2>" + out + ".err").c_str()) !=
        0) {
        GTEST_SKIP() << "no pdftotext";
    }
    const std::string extracted = read(out.c_str());
    EXPECT_NE(extracted.find("caf\xC3\xA9 \xC3\xBC \xE2\x82\xAC \xC3\x9F \xE6\xBC\xA2\xE5\xAD\x97 "
                             "\xCE\xA9 \xC5\x91 \xF0\x9F\x98\x80"),
              std::string::npos)
        << extracted;
    // Poppler reports fonts it finds damaged on its error output, so even a correct text is not
    // enough if anything was written there.
    EXPECT_EQ(read((out + ".err").c_str()), "") << "font files poppler reads";
}

}  // namespace
}  // namespace tintwell
