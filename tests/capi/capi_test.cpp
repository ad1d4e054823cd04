// Tests of libtintwell's C interface: results against the program's own writers and golden files,
// statuses of bad calls, the two-call buffer form and sinks, settings files, and threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "capi/tintwell.h"
#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/ansi_text.h"
#include "document/bbcode.h"
#include "document/html_classes.h"
#include "document/html_export.h"
#include "document/latex_text.h"
#include "document/rtf_render.h"
#include "document/svg_picture.h"
#include "tests/support/style_notation.h"
#include "tests/support/test_files.h"

namespace tintwell {
namespace {

// Root of the stored reference files. A sample is a group of files with one stem: .zt is the
// source text, .styles its expected styles, .html and .export.rtf its expected outputs.
const std::filesystem::path kGolden = std::filesystem::path(TINTWELL_FIXTURES) / "golden";

// Handles that free themselves.
struct Document {
    // Starts null and is filled in place through &handle. A copy of the struct would free the same
    // handle twice, so the tests pass the raw handle around and never the struct.
    tintwell_document* handle = nullptr;
    ~Document() { tintwell_document_free(handle); }
};
struct Scheme {
    tintwell_scheme* handle = nullptr;
    ~Scheme() { tintwell_scheme_free(handle); }
};
struct Options {
    tintwell_options* handle = nullptr;
    // EXPECT and not ASSERT: a fatal googletest assertion returns from its function, which a
    // constructor does not allow. If creation fails, the test goes on with whatever is in handle.
    Options() { EXPECT_EQ(tintwell_options_new(&handle), TINTWELL_OK); }
    ~Options() { tintwell_options_free(handle); }
};

// The output through the two-call form; fails the test on any other status.
std::string Written(const tintwell_document* document, const tintwell_scheme* scheme, int format,
                    const tintwell_options* options = nullptr) {
    // Sizing call: a null buffer with capacity 0 is no error here but a question, answered with OK
    // and the byte count in size. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    std::size_t size = 0;
    EXPECT_EQ(tintwell_write(document, scheme, format, options, nullptr, 0, &size), TINTWELL_OK);
    std::string output(size, '\0');
    std::size_t written = 0;
    // The capacity is exactly the size just reported, so OK here also shows that the output needs
    // no spare byte for a terminator.
    EXPECT_EQ(tintwell_write(document, scheme, format, options, output.data(), size, &written),
              TINTWELL_OK);
    EXPECT_EQ(written, size);
    return output;
}

// Builds the reference side of the comparisons straight from the program's own functions, with the
// keyword tables loaded before the classifier runs. The assembler switch is passed in, not read
// from the text, so a caller that uses TINTWELL_ASM_FROM_TEXT on the C side must work out the
// matching value itself.
SourceDocument ProgramDocument(const std::string& text, bool asmEnabled) {
    LoadKeywordTables();
    SourceDocument document = MakeSourceDocument(text);
    ClassifySource(document, asmEnabled);
    return document;
}

// Compares with stored files and not with the program's writers, so a change that alters the C
// interface and the program alike still fails here. The text goes in twice, once from memory
// through tintwell_classify and once from disk through tintwell_document_read, and both must give
// the same styles.
TEST(CInterface, GoldenSamplesGiveTheProgramsStyleBytesAndPage) {
    for (const std::string name : {"sample", "windows_1252"}) {
        SCOPED_TRACE(name);
        const std::string text = test::ReadBytes(kGolden / (name + ".zt"));
        // The notation carries the text together with its styles, so parsing yields both. A failed
        // parse gives no value, hence the ASSERT before expected is dereferenced.
        const auto expected =
            test::ParseStyleNotation(test::ReadBytes(kGolden / (name + ".styles")));
        ASSERT_TRUE(expected.has_value());
        // Styles are matched by byte position. If the .styles file no longer belonged to the .zt
        // file, the comparison below would be about different bytes, so the test stops here.
        ASSERT_EQ(expected->text, text);

        // One style byte per text byte. The 0xFF filler stays wherever the call writes nothing, so
        // a skipped position enters the comparison with that value and not with a harmless looking
        // zero.
        std::vector<unsigned char> styles(text.size(), 0xFF);
        ASSERT_EQ(
            tintwell_classify(text.data(), text.size(), TINTWELL_ASM_FROM_TEXT, styles.data()),
            TINTWELL_OK);
        EXPECT_EQ(std::vector<std::uint8_t>(styles.begin(), styles.end()), expected->styles);

        Document document;
        const std::string path = (kGolden / (name + ".zt")).string();
        ASSERT_EQ(tintwell_document_read(path.c_str(), TINTWELL_ASM_FROM_TEXT, &document.handle),
                  TINTWELL_OK);
        // Must hold before the memcmp, which reads styles.size() bytes from the document's own
        // array.
        ASSERT_EQ(tintwell_document_length(document.handle), text.size());
        EXPECT_EQ(0, std::memcmp(tintwell_document_styles(document.handle), styles.data(),
                                 styles.size()));
        Options options;
        // The page is compared with the bare file name as its title, without the folder. The RTF
        // output below is written without options.
        ASSERT_EQ(tintwell_options_set_text(options.handle, TINTWELL_OPTION_TITLE,
                                            (name + ".zt").c_str()),
                  TINTWELL_OK);
        EXPECT_EQ(Written(document.handle, nullptr, TINTWELL_FORMAT_HTML, options.handle),
                  test::ReadBytes(kGolden / (name + ".html")));
        EXPECT_EQ(Written(document.handle, nullptr, TINTWELL_FORMAT_RTF),
                  test::ReadBytes(kGolden / (name + ".export.rtf")));
    }
}

// Sets the same things on both sides, once through C calls and once in the program's own structs,
// and expects equal bytes for each format. One options handle serves several formats, so the
// comparisons also show which settings a format leaves alone.
TEST(CInterface, WritersAndOptionsAreThoseOfTheProgram) {
    // The escape sequence and the bytes 0x93 and 0x94 lie outside plain printable ASCII, so each
    // writer's treatment of such bytes is compared too.
    const std::string text = "Procedure Go(a.l)\r\n  mov eax, 1 ; x\r\n  \x1b[31m\x93q\x94\0\n";
    Document document;
    ASSERT_EQ(tintwell_document_new(text.data(), text.size(), TINTWELL_ASM_ON, &document.handle),
              TINTWELL_OK);
    EXPECT_EQ(tintwell_document_asm(document.handle), 1);
    // True matches the TINTWELL_ASM_ON given to the C document above.
    const SourceDocument program = ProgramDocument(text, true);
    ColourScheme colours = DefaultColourScheme();
    colours.colours[4] = 0x123456;  // 0x00BBGGRR
    // The quotes inside the name make every writer that puts out the font name deal with
    // characters that may need escaping in its format.
    colours.fontName = "Lucida \"Console\"";
    colours.fontSize = 13;
    Scheme scheme;
    ASSERT_EQ(tintwell_scheme_new(&scheme.handle), TINTWELL_OK);
    // The C interface takes 0xRRGGBB while ColourScheme stores 0x00BBGGRR. The stored 0x123456 is
    // blue 0x12, green 0x34, red 0x56, which is written here as 0x563412. The comparisons hold
    // only if TINTWELL_CLASS_COMMENT is index 4 of the colours array.
    ASSERT_EQ(tintwell_scheme_set_colour(scheme.handle, TINTWELL_CLASS_COMMENT, 0x563412),
              TINTWELL_OK);
    ASSERT_EQ(tintwell_scheme_set_font(scheme.handle, "Lucida \"Console\"", 13), TINTWELL_OK);

    Options numbered;
    ASSERT_EQ(tintwell_options_set_number(numbered.handle, TINTWELL_OPTION_LINE_NUMBERS, 1),
              TINTWELL_OK);
    ASSERT_EQ(tintwell_options_set_text(numbered.handle, TINTWELL_OPTION_TITLE, "d\xc3\xa9mo.zt"),
              TINTWELL_OK);
    // Set on the same handle as the line numbers and the title. The HTML page expected below has
    // no counterpart for it, so the page must come out the same whether or not a palette is
    // chosen.
    ASSERT_EQ(tintwell_options_set_number(numbered.handle, TINTWELL_OPTION_ANSI_COLOURS,
                                          TINTWELL_ANSI_256),
              TINTWELL_OK);
    HtmlPageOptions page;
    page.title = "d\xc3\xa9mo.zt";
    page.lineNumbers = true;
    EXPECT_EQ(Written(document.handle, scheme.handle, TINTWELL_FORMAT_HTML, numbered.handle),
              BuildHtmlPage(program, colours, page));
    EXPECT_EQ(Written(document.handle, scheme.handle, TINTWELL_FORMAT_HTML),
              BuildHtmlPage(program, colours));
    EXPECT_EQ(Written(document.handle, scheme.handle, TINTWELL_FORMAT_RTF),
              BuildRtfText(program, colours, RtfAudience::OtherPrograms));
    EXPECT_EQ(Written(document.handle, scheme.handle, TINTWELL_FORMAT_HTML_BLOCK),
              BuildHtmlBlock(program, colours, false));
    // The last argument is the line number switch. The title in the same options has no place in
    // the call, so the block must not depend on it.
    EXPECT_EQ(Written(document.handle, scheme.handle, TINTWELL_FORMAT_HTML_BLOCK, numbered.handle),
              BuildHtmlBlock(program, colours, true));
    EXPECT_EQ(Written(document.handle, scheme.handle, TINTWELL_FORMAT_ANSI),
              BuildAnsiText(program, colours));
    EXPECT_EQ(Written(document.handle, scheme.handle, TINTWELL_FORMAT_ANSI, numbered.handle),
              BuildAnsiText(program, colours, AnsiOptions{AnsiColours::Palette256, true}));
    // No scheme is the default one; cleared options are the defaults again.
    EXPECT_EQ(Written(document.handle, nullptr, TINTWELL_FORMAT_HTML),
              BuildHtmlPage(program, DefaultColourScheme()));
    // A null text takes the title back to its default, and 0 does the same for the line numbers.
    // The palette stays set, and the page must still equal one built with no options at all.
    ASSERT_EQ(tintwell_options_set_text(numbered.handle, TINTWELL_OPTION_TITLE, nullptr),
              TINTWELL_OK);
    ASSERT_EQ(tintwell_options_set_number(numbered.handle, TINTWELL_OPTION_LINE_NUMBERS, 0),
              TINTWELL_OK);
    EXPECT_EQ(Written(document.handle, scheme.handle, TINTWELL_FORMAT_HTML, numbered.handle),
              BuildHtmlPage(program, colours));
}

// The layouts for other places: the page with classes (with a dark scheme, marks, a linked style
// sheet, as a fragment), its style sheet, BBCode, the picture and the LaTeX text, each the
// program's writer with the options given by number.
TEST(CInterface, LayoutsForOtherPlacesAreThoseOfTheProgram) {
    // Holds characters with a meaning in the target formats: < for HTML, square brackets for
    // BBCode, backslash and braces for LaTeX. The closing "; enableasm" line switches the
    // assembler on under TINTWELL_ASM_FROM_TEXT, which is why the program's document is built with
    // true.
    const std::string text =
        "If a < b ; [b]x[/b] \\ {}\r\n  mov eax, 1\r\nEndIf\r\n; enableasm\r\n";
    Document document;
    ASSERT_EQ(
        tintwell_document_new(text.data(), text.size(), TINTWELL_ASM_FROM_TEXT, &document.handle),
        TINTWELL_OK);
    const SourceDocument program = ProgramDocument(text, true);
    const ColourScheme light = DefaultColourScheme();
    ColourScheme dark = light;
    dark.colours[0] = MakeColour(0x10, 0x10, 0x10);
    dark.colours[7] = MakeColour(0xFF, 0x80, 0x00);
    Scheme darkScheme;
    ASSERT_EQ(tintwell_scheme_new(&darkScheme.handle), TINTWELL_OK);
    ASSERT_EQ(tintwell_scheme_set_colour(darkScheme.handle, 0, 0x101010), TINTWELL_OK);
    // Grey 0x101010 reads the same in either byte order, but this colour does not: with red and
    // blue swapped it would be 0x0080FF. It therefore checks the conversion to the form that
    // MakeColour gives.
    ASSERT_EQ(tintwell_scheme_set_colour(darkScheme.handle, 7, 0xFF8000), TINTWELL_OK);

    Options options;
    ASSERT_EQ(
        tintwell_options_set_scheme(options.handle, TINTWELL_OPTION_DARK_SCHEME, darkScheme.handle),
        TINTWELL_OK);
    ASSERT_EQ(tintwell_options_set_text(options.handle, TINTWELL_OPTION_MARK_LINES, "2,3-9"),
              TINTWELL_OK);
    ASSERT_EQ(tintwell_options_set_number(options.handle, TINTWELL_OPTION_LINE_NUMBERS, 1),
              TINTWELL_OK);
    ASSERT_EQ(tintwell_options_set_text(options.handle, TINTWELL_OPTION_TITLE, "t.zt"),
              TINTWELL_OK);
    HtmlPageOptions page;
    page.title = "t.zt";
    page.lineNumbers = true;
    page.marks = *LineMarks::Parse("2-9");
    // Only a pointer is stored, so dark has to live as long as page is used. The same page struct
    // is changed and used again further down.
    page.darkScheme = &dark;
    EXPECT_EQ(Written(document.handle, nullptr, TINTWELL_FORMAT_HTML_CLASSES, options.handle),
              BuildClassPage(program, light, page));
    // The sheet is built from the two schemes alone. The C call still takes a document, though
    // nothing of its text is in the expected result.
    EXPECT_EQ(Written(document.handle, nullptr, TINTWELL_FORMAT_STYLESHEET, options.handle),
              BuildStylesheet(light, &dark));
    ASSERT_EQ(tintwell_options_set_text(options.handle, TINTWELL_OPTION_STYLESHEET_HREF, "s.css"),
              TINTWELL_OK);
    ASSERT_EQ(tintwell_options_set_number(options.handle, TINTWELL_OPTION_FRAGMENT, 1),
              TINTWELL_OK);
    page.stylesheetHref = "s.css";
    page.fragment = true;
    EXPECT_EQ(Written(document.handle, nullptr, TINTWELL_FORMAT_HTML_CLASSES, options.handle),
              BuildClassPage(program, light, page));
    // The options handle still carries the title, the dark scheme and the style sheet link, but
    // none of them is set here. The plain HTML fragment must therefore come out the same without
    // them, while line numbers and marks do count.
    HtmlPageOptions block;
    block.lineNumbers = true;
    block.marks = page.marks;
    block.fragment = true;
    EXPECT_EQ(Written(document.handle, nullptr, TINTWELL_FORMAT_HTML, options.handle),
              BuildHtmlPage(program, light, block));
    // Cleared again: no dark scheme, no marks.
    ASSERT_EQ(tintwell_options_set_scheme(options.handle, TINTWELL_OPTION_DARK_SCHEME, nullptr),
              TINTWELL_OK);
    // An empty text is a valid value that means no marks, unlike "0,2" or "5-3", which the test of
    // bad calls expects to be refused.
    ASSERT_EQ(tintwell_options_set_text(options.handle, TINTWELL_OPTION_MARK_LINES, ""),
              TINTWELL_OK);
    EXPECT_EQ(Written(document.handle, nullptr, TINTWELL_FORMAT_STYLESHEET, options.handle),
              BuildStylesheet(light, nullptr));

    EXPECT_EQ(Written(document.handle, nullptr, TINTWELL_FORMAT_BBCODE),
              BuildBbcode(program, light));
    // Takes one span only; a list such as "1-2,4" is an argument error, whereas the marked lines
    // may be a list.
    ASSERT_EQ(tintwell_options_set_text(options.handle, TINTWELL_OPTION_LINES, "2-3"), TINTWELL_OK);
    ASSERT_EQ(tintwell_options_set_text(options.handle, TINTWELL_OPTION_MARK_LINES, "3"),
              TINTWELL_OK);
    ASSERT_EQ(tintwell_options_set_number(options.handle, TINTWELL_OPTION_WIDTH, 9), TINTWELL_OK);
    ASSERT_EQ(tintwell_options_set_number(options.handle, TINTWELL_OPTION_LONG_LINES,
                                          TINTWELL_LONG_LINES_CUT),
              TINTWELL_OK);
    SvgOptions svg;
    svg.lines = {2, 3};
    svg.width = 9;
    svg.longLines = LongLines::Cut;
    svg.markedLines = {{3, 3}};
    EXPECT_EQ(Written(document.handle, nullptr, TINTWELL_FORMAT_SVG, options.handle),
              BuildSvgPicture(program, light, svg));
    LatexOptions latex;
    // Follows from TINTWELL_OPTION_FRAGMENT, still 1 from above. The marks set for the picture
    // have no counterpart in these options, so they must not affect the LaTeX text.
    latex.layout = LatexLayout::Fragment;
    latex.lines = {2, 3};
    latex.width = 9;
    latex.longLines = LongLines::Cut;
    EXPECT_EQ(Written(document.handle, nullptr, TINTWELL_FORMAT_LATEX, options.handle),
              BuildLatexText(program, light, latex));
    EXPECT_EQ(Written(document.handle, nullptr, TINTWELL_FORMAT_LATEX),
              BuildLatexText(program, light));
}

// Only TINTWELL_ASM_FROM_TEXT looks at the trailing lines; the two fixed modes win over what the
// text says. The rows cover both texts under the first mode, then each fixed mode with the text
// that asks for the opposite.
TEST(CInterface, AssemblerSwitchFollowsTheTrailingOptionLinesWhenAsked) {
    const std::string with = "mov eax, 1\n; enableasm\n";
    const std::string without = "mov eax, 1\n; something else\n";
    // Holds a pointer to the text, not a copy, so that a check below can tell by address which of
    // the two texts a row uses.
    struct Case {
        const std::string* text;
        int mode;
        int asmOn;
    };
    for (const Case& row :
         {Case{&with, TINTWELL_ASM_FROM_TEXT, 1}, Case{&without, TINTWELL_ASM_FROM_TEXT, 0},
          Case{&with, TINTWELL_ASM_OFF, 0}, Case{&without, TINTWELL_ASM_ON, 1}}) {
        SCOPED_TRACE(*row.text + " mode " + std::to_string(row.mode));
        // Neither 0 nor 1, so a call that returns OK without storing a result fails the check.
        int found = -1;
        ASSERT_EQ(tintwell_scan_trailing_options(row.text->data(), row.text->size(), &found),
                  TINTWELL_OK);
        // The scan reports what the text says and knows nothing of the mode: the row with the
        // enabling line and TINTWELL_ASM_OFF finds 1 although its document ends up with the
        // assembler off.
        EXPECT_EQ(found, row.text == &with ? 1 : 0);
        Document document;
        ASSERT_EQ(
            tintwell_document_new(row.text->data(), row.text->size(), row.mode, &document.handle),
            TINTWELL_OK);
        EXPECT_EQ(tintwell_document_asm(document.handle), row.asmOn);
        const SourceDocument program = ProgramDocument(*row.text, row.asmOn == 1);
        EXPECT_EQ(0, std::memcmp(tintwell_document_styles(document.handle),
                                 program.styleBytes.data(), row.text->size()));
        // The first byte is the m of "mov": an assembler keyword with the switch on, ordinary
        // background text with it off. Without this check, a switch that was reported but had no
        // effect on either side could pass unseen.
        EXPECT_EQ(TINTWELL_STYLE_CLASS(tintwell_document_styles(document.handle)[0]),
                  row.asmOn ? TINTWELL_CLASS_ASM_KEYWORD : TINTWELL_CLASS_BACKGROUND);
    }
}

// Makes many wrong calls against one set of handles and variables, then checks that each got its
// status and that nothing the calls could reach has changed.
TEST(CInterface, BadCallsGetTheirStatusAndChangeNothing) {
    Document document;
    ASSERT_EQ(tintwell_document_new("a", 1, TINTWELL_ASM_OFF, &document.handle), TINTWELL_OK);
    Options options;
    // This and the next variables start with arbitrary values that are easy to recognise. Each is
    // handed to at least one refused call as the place for a result and must hold the same value
    // at the end.
    unsigned char style = 0x7F;
    std::size_t size = 12345;
    unsigned long colour = 7;
    int enabled = 9;
    tintwell_document* noDocument = nullptr;
    tintwell_scheme* noScheme = nullptr;
    const test::TempFolder folder("tintwell-capi");
    // Nothing is ever created under this name, so reading it fails. The folder itself serves as a
    // path that exists but cannot be read as a file.
    const std::string missing = (folder.path() / "missing.prefs").string();
    const std::string aFolder = folder.path().string();
    Scheme scheme;
    ASSERT_EQ(tintwell_scheme_new(&scheme.handle), TINTWELL_OK);
    // The status is stored, not a function to run: each call has already been made by the time its
    // row exists.
    struct Case {
        const char* call;
        int status;
        int expected;
    };
    // All the calls run here, from top to bottom, while the array is filled. Values sit just
    // outside their range where there is one: class 14 follows the last class 13, 0x1000000 is the
    // first value above 24 bits, and 0 and 513 enclose the font sizes 1 to 512. An option number
    // that does not exist gives UNSUPPORTED, but a known option given to the setter of the wrong
    // kind gives ARGUMENT. A new row must use the shared handles in a way that has to fail, or the
    // checks below no longer hold.
    const Case cases[] = {
        {"classify without text", tintwell_classify(nullptr, 1, 0, &style),
         TINTWELL_ERROR_ARGUMENT},
        {"classify without styles", tintwell_classify("a", 1, 0, nullptr), TINTWELL_ERROR_ARGUMENT},
        {"classify, unknown mode", tintwell_classify("a", 1, 3, &style), TINTWELL_ERROR_ARGUMENT},
        {"classify, huge length", tintwell_classify("a", SIZE_MAX, 0, &style),
         TINTWELL_ERROR_ARGUMENT},
        {"scan without result", tintwell_scan_trailing_options("a", 1, nullptr),
         TINTWELL_ERROR_ARGUMENT},
        {"scan without text", tintwell_scan_trailing_options(nullptr, 2, &enabled),
         TINTWELL_ERROR_ARGUMENT},
        {"document, unknown mode", tintwell_document_new("a", 1, -1, &noDocument),
         TINTWELL_ERROR_ARGUMENT},
        {"document without out", tintwell_document_new("a", 1, 0, nullptr),
         TINTWELL_ERROR_ARGUMENT},
        {"document of a missing file", tintwell_document_read(missing.c_str(), 0, &noDocument),
         TINTWELL_ERROR_READ},
        {"document of a folder", tintwell_document_read(aFolder.c_str(), 0, &noDocument),
         TINTWELL_ERROR_READ},
        {"scheme of a missing file", tintwell_scheme_read(missing.c_str(), &noScheme),
         TINTWELL_ERROR_READ},
        {"scheme of a folder", tintwell_scheme_read(aFolder.c_str(), &noScheme),
         TINTWELL_ERROR_READ},
        {"colour of class 14", tintwell_scheme_colour(scheme.handle, 14, &colour),
         TINTWELL_ERROR_ARGUMENT},
        {"colour of class -1", tintwell_scheme_set_colour(scheme.handle, -1, 0),
         TINTWELL_ERROR_ARGUMENT},
        {"colour beyond 24 bits", tintwell_scheme_set_colour(scheme.handle, 1, 0x1000000),
         TINTWELL_ERROR_ARGUMENT},
        {"font size 0", tintwell_scheme_set_font(scheme.handle, "X", 0), TINTWELL_ERROR_ARGUMENT},
        {"font size 513", tintwell_scheme_set_font(scheme.handle, "X", 513),
         TINTWELL_ERROR_ARGUMENT},
        {"font without name", tintwell_scheme_set_font(scheme.handle, nullptr, 10),
         TINTWELL_ERROR_ARGUMENT},
        {"unknown number option", tintwell_options_set_number(options.handle, 99, 1),
         TINTWELL_ERROR_UNSUPPORTED},
        {"unknown text option", tintwell_options_set_text(options.handle, 99, "x"),
         TINTWELL_ERROR_UNSUPPORTED},
        {"title as a number", tintwell_options_set_number(options.handle, TINTWELL_OPTION_TITLE, 1),
         TINTWELL_ERROR_ARGUMENT},
        {"line numbers as a text",
         tintwell_options_set_text(options.handle, TINTWELL_OPTION_LINE_NUMBERS, "1"),
         TINTWELL_ERROR_ARGUMENT},
        {"line numbers 2",
         tintwell_options_set_number(options.handle, TINTWELL_OPTION_LINE_NUMBERS, 2),
         TINTWELL_ERROR_ARGUMENT},
        {"palette 2", tintwell_options_set_number(options.handle, TINTWELL_OPTION_ANSI_COLOURS, 2),
         TINTWELL_ERROR_ARGUMENT},
        {"marks backwards",
         tintwell_options_set_text(options.handle, TINTWELL_OPTION_MARK_LINES, "5-3"),
         TINTWELL_ERROR_ARGUMENT},
        {"marks of line 0",
         tintwell_options_set_text(options.handle, TINTWELL_OPTION_MARK_LINES, "0,2"),
         TINTWELL_ERROR_ARGUMENT},
        {"two spans of lines",
         tintwell_options_set_text(options.handle, TINTWELL_OPTION_LINES, "1-2,4"),
         TINTWELL_ERROR_ARGUMENT},
        {"fragment 2", tintwell_options_set_number(options.handle, TINTWELL_OPTION_FRAGMENT, 2),
         TINTWELL_ERROR_ARGUMENT},
        {"width beyond its range",
         tintwell_options_set_number(options.handle, TINTWELL_OPTION_WIDTH, 100001),
         TINTWELL_ERROR_ARGUMENT},
        {"long lines 2", tintwell_options_set_number(options.handle, TINTWELL_OPTION_LONG_LINES, 2),
         TINTWELL_ERROR_ARGUMENT},
        {"dark scheme as a text",
         tintwell_options_set_text(options.handle, TINTWELL_OPTION_DARK_SCHEME, "x"),
         TINTWELL_ERROR_ARGUMENT},
        {"title as a scheme",
         tintwell_options_set_scheme(options.handle, TINTWELL_OPTION_TITLE, scheme.handle),
         TINTWELL_ERROR_ARGUMENT},
        {"unknown scheme option", tintwell_options_set_scheme(options.handle, 99, scheme.handle),
         TINTWELL_ERROR_UNSUPPORTED},
        {"write, unknown format",
         tintwell_write(document.handle, nullptr, 77, nullptr, nullptr, 0, &size),
         TINTWELL_ERROR_UNSUPPORTED},
        {"write without document",
         tintwell_write(nullptr, nullptr, TINTWELL_FORMAT_HTML, nullptr, nullptr, 0, &size),
         TINTWELL_ERROR_ARGUMENT},
        {"write without size",
         tintwell_write(document.handle, nullptr, TINTWELL_FORMAT_HTML, nullptr, nullptr, 0,
                        nullptr),
         TINTWELL_ERROR_ARGUMENT},
        {"write to no sink",
         tintwell_write_to(document.handle, nullptr, TINTWELL_FORMAT_HTML, nullptr, nullptr,
                           nullptr),
         TINTWELL_ERROR_ARGUMENT},
    };
    std::vector<std::string> messages;
    for (const Case& row : cases) {
        // Prints the row's description, since the line number would be the same for every failing
        // row.
        EXPECT_EQ(row.status, row.expected) << row.call;
    }
    EXPECT_EQ(style, 0x7F);
    EXPECT_EQ(size, 12345u);
    EXPECT_EQ(colour, 7u);
    EXPECT_EQ(enabled, 9);
    EXPECT_EQ(noDocument, nullptr);
    EXPECT_EQ(noScheme, nullptr);
    // The defaults stayed.
    EXPECT_STREQ(tintwell_scheme_font_name(scheme.handle), "Courier");
    EXPECT_EQ(tintwell_scheme_font_size(scheme.handle), 10);
    // A refused setter that had still stored part of its value, such as a mark or a width, could
    // show up here: the handles used in the bad calls must write the same page as no scheme and no
    // options.
    EXPECT_EQ(Written(document.handle, scheme.handle, TINTWELL_FORMAT_HTML, options.handle),
              Written(document.handle, nullptr, TINTWELL_FORMAT_HTML));

    // Every status has its own message; others get one that says so.
    std::vector<std::string> texts;
    // Relies on the status codes being consecutive, from TINTWELL_OK up to TINTWELL_ERROR_SINK. A
    // status added after the last one needs a new upper bound, or its message goes unchecked.
    for (int status = TINTWELL_OK; status <= TINTWELL_ERROR_SINK; ++status)
        texts.push_back(tintwell_strerror(status));
    // std::unique only finds equal neighbours, so the messages are sorted first. It returns the
    // end unchanged when there were no duplicates.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
    EXPECT_STREQ(tintwell_strerror(-1), "unknown status");
    EXPECT_STREQ(tintwell_strerror(1000), "unknown status");
}

// Runs each format through the two ways of getting output, with a text large enough for the sink
// to receive it in more than one piece.
TEST(CInterface, BufferFormAndSinkGiveTheSameBytes) {
    std::string text;
    // Three lines of 49 bytes together, 5000 times, give 245,000 bytes. The size matters for the
    // last check of the loop, which needs the first piece given to the sink to be less than the
    // whole output.
    for (int i = 0; i < 5000; ++i)
        text += "If a < b & c ; \"x\"\r\n  Debug Str(a) + \"&\"\r\nEndIf\r\n";
    Document document;
    ASSERT_EQ(tintwell_document_new(text.data(), text.size(), TINTWELL_ASM_OFF, &document.handle),
              TINTWELL_OK);
    // The style sheet is not in the list: it is built from schemes only, so its length does not
    // grow with the text and the size check below would not suit it.
    for (const int format : {TINTWELL_FORMAT_HTML, TINTWELL_FORMAT_RTF, TINTWELL_FORMAT_ANSI,
                             TINTWELL_FORMAT_HTML_BLOCK, TINTWELL_FORMAT_HTML_CLASSES,
                             TINTWELL_FORMAT_BBCODE, TINTWELL_FORMAT_SVG, TINTWELL_FORMAT_LATEX}) {
        SCOPED_TRACE(format);
        const std::string whole = Written(document.handle, nullptr, format);
        ASSERT_GT(whole.size(), text.size());

        // One byte short: the size needed comes back; a larger buffer takes the output.
        std::string buffer(whole.size() + 10, '#');
        std::size_t size = 0;
        // The buffer really has room for everything; only the capacity stated is one byte short.
        // What the refused call leaves in the buffer is not checked.
        EXPECT_EQ(tintwell_write(document.handle, nullptr, format, nullptr, buffer.data(),
                                 whole.size() - 1, &size),
                  TINTWELL_ERROR_BUFFER_TOO_SMALL);
        EXPECT_EQ(size, whole.size());
        EXPECT_EQ(tintwell_write(document.handle, nullptr, format, nullptr, buffer.data(),
                                 buffer.size(), &size),
                  TINTWELL_OK);
        // After success size is the number of bytes written, not the capacity, which was 10
        // larger.
        ASSERT_EQ(size, whole.size());
        EXPECT_EQ(buffer.substr(0, size), whole);
        // The ten filler characters behind the output must survive, so not even a closing zero
        // byte may be written after it.
        EXPECT_EQ(buffer.substr(size), std::string(10, '#'));

        struct Collected {
            std::string bytes;
            int calls = 0;
            // Number of the call at which the sink asks to stop. The count is at least 1 when
            // compared, so -1 never matches and the sink takes everything.
            int stopAfter = -1;
        };
        // Captures nothing, which is what lets it convert to a plain C function pointer. Its state
        // travels through the context argument instead, so the pointer given to tintwell_write_to
        // must be a Collected.
        const tintwell_sink collect = [](void* context, const char* bytes, std::size_t length) {
            auto* into = static_cast<Collected*>(context);
            into->bytes.append(bytes, length);
            // Any call but the chosen one returns 0 to go on. With stopAfter 1, the first call
            // raises calls to 1 and returns 1, and the writer must end with TINTWELL_ERROR_SINK.
            return ++into->calls == into->stopAfter ? 1 : 0;
        };
        Collected all;
        EXPECT_EQ(tintwell_write_to(document.handle, nullptr, format, nullptr, collect, &all),
                  TINTWELL_OK);
        EXPECT_EQ(all.bytes, whole);
        Collected stopped;
        stopped.stopAfter = 1;
        EXPECT_EQ(tintwell_write_to(document.handle, nullptr, format, nullptr, collect, &stopped),
                  TINTWELL_ERROR_SINK);
        // The sink must not be called again once it has refused.
        EXPECT_EQ(stopped.calls, 1);
        EXPECT_LT(stopped.bytes.size(), whole.size());
    }
}

TEST(CInterface, EmptyTextsAndZeroBytes) {
    Document empty;
    // A null text is allowed when the length is 0; the test of bad calls shows the same null with
    // length 1 refused. For tintwell_classify below, the style array may be null as well, as there
    // is nothing to store.
    ASSERT_EQ(tintwell_document_new(nullptr, 0, TINTWELL_ASM_FROM_TEXT, &empty.handle),
              TINTWELL_OK);
    EXPECT_EQ(tintwell_document_length(empty.handle), 0u);
    EXPECT_EQ(tintwell_classify(nullptr, 0, TINTWELL_ASM_ON, nullptr), TINTWELL_OK);
    EXPECT_EQ(Written(empty.handle, nullptr, TINTWELL_FORMAT_HTML),
              BuildHtmlPage(MakeSourceDocument(""), DefaultColourScheme()));

    // The explicit length keeps the zero bytes: 5 characters, a zero, 5 more and a zero make 12.
    // Built from the literal alone, the string would end after "a = 1".
    const std::string text("a = 1\0b = 2\0", 12);
    Document zeros;
    ASSERT_EQ(tintwell_document_new(text.data(), text.size(), TINTWELL_ASM_OFF, &zeros.handle),
              TINTWELL_OK);
    ASSERT_EQ(tintwell_document_length(zeros.handle), text.size());
    // Compared with memcmp because a string comparison would stop at the first zero byte, at
    // offset 5.
    EXPECT_EQ(0, std::memcmp(tintwell_document_text(zeros.handle), text.data(), text.size()));
    EXPECT_EQ(Written(zeros.handle, nullptr, TINTWELL_FORMAT_HTML),
              BuildHtmlPage(ProgramDocument(text, false), DefaultColourScheme()));
}

// Writes small settings files and checks the scheme read from each. A key that is absent keeps its
// default, as the rows expecting 0x00AAAA, 0xFFFFDF, Courier or 10 show.
TEST(CInterface, SchemeFromSettingsFilesAsTheProgramReadsThem) {
    const test::TempFolder folder("tintwell-capi");
    struct Case {
        const char* name;
        std::string bytes;
        unsigned long comment;  // 0xRRGGBB
        unsigned long background;
        const char* font;
        int size;
    };
    // Colours are stored as 0x00BBGGRR in signed decimal; 1193046 is 0x123456.
    const Case cases[] = {
        {"Tintwell.prefs",
         "[Style]\r\nMyStyle = 1\r\n[Editor]\r\nCommentColor = 1193046\r\n"
         "BackgroundColor = 0\r\nEditorFontName = Consolas\r\nEditorFontSize = 9999\r\n",
         0x563412, 0x000000, "Consolas", 512},
        {"Zanthic.prefs", "[editor]\nEditorFontName =  Lucida Console \nEditorFontSize=-4\n",
         0x00AAAA, 0xFFFFDF, "Lucida Console", 1},
        {"utf8.prefs",
         "\xEF\xBB\xBF[Editor]\r\nEditorFontName = Caf\xC3\xA9\r\nCommentColor = 255\r\n", 0xFF0000,
         0xFFFFDF, "Caf\xE9", 10},
        {"empty.prefs", "", 0x00AAAA, 0xFFFFDF, "Courier", 10},
    };
    // The first row turns 0x123456 into red 0x56, green 0x34, blue 0x12, hence 0x563412. Sizes are
    // brought into range and not refused: 9999 becomes 512 and -4 becomes 1, whereas
    // tintwell_scheme_set_font rejects 513. The second row has a lower-case section name, bare
    // line feeds and spaces around the font name. In the third, a byte order mark comes first and
    // the UTF-8 bytes C3 A9 arrive as the single byte E9.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string path = (folder.path() / row.name).string();
        test::WriteBytes(path, row.bytes);
        Scheme scheme;
        ASSERT_EQ(tintwell_scheme_read(path.c_str(), &scheme.handle), TINTWELL_OK);
        unsigned long colour = 0;
        ASSERT_EQ(tintwell_scheme_colour(scheme.handle, TINTWELL_CLASS_COMMENT, &colour),
                  TINTWELL_OK);
        EXPECT_EQ(colour, row.comment);
        ASSERT_EQ(tintwell_scheme_colour(scheme.handle, TINTWELL_CLASS_BACKGROUND, &colour),
                  TINTWELL_OK);
        EXPECT_EQ(colour, row.background);
        EXPECT_STREQ(tintwell_scheme_font_name(scheme.handle), row.font);
        EXPECT_EQ(tintwell_scheme_font_size(scheme.handle), row.size);
        // The settings file is only read.
        EXPECT_EQ(test::ReadBytes(path), row.bytes);
        // Both handles are freed separately when the round ends, so the copy has to be a scheme of
        // its own and not a second reference to the first.
        Scheme copy;
        ASSERT_EQ(tintwell_scheme_copy(scheme.handle, &copy.handle), TINTWELL_OK);
        EXPECT_STREQ(tintwell_scheme_font_name(copy.handle), row.font);
    }
}

TEST(CInterface, ThreadsReadSchemesAndWriteSideBySide) {
    // Each thread reads its own settings file and writes pages over and over: a reader or writer
    // that shared state between calls would give a thread another thread's colours or text.
    const test::TempFolder folder("tintwell-capi");
    constexpr int kThreads = 8;
    std::vector<std::string> paths;
    std::vector<std::string> expected;
    // Files and expected pages are all prepared before a thread starts. From then on the threads
    // only read these vectors, so they need no lock.
    for (int k = 0; k < kThreads; ++k) {
        paths.push_back((folder.path() / ("scheme" + std::to_string(k) + ".prefs")).string());
        test::WriteBytes(paths.back(),
                         "[Editor]\r\nBasicKeywordColor = " + std::to_string(k * 4099) +
                             "\r\nEditorFontName = Font" + std::to_string(k) + "\r\n");
        ColourScheme colours = DefaultColourScheme();
        // The file and the struct both use the 0x00BBGGRR form, so the number needs no conversion.
        // Each k gives its own colour, from 0 for k = 0 and 4099 for k = 1 up to 28693 for k = 7,
        // so a page with another thread's colour cannot match.
        colours.colours[3] = static_cast<std::uint32_t>(k * 4099);
        colours.fontName = "Font" + std::to_string(k);
        const std::string text = "If x" + std::to_string(k) + " : EndIf\n";
        // False agrees with the TINTWELL_ASM_FROM_TEXT used in the threads, as the text has no
        // line that enables the assembler.
        expected.push_back(BuildHtmlPage(ProgramDocument(text, false), colours));
    }
    // The threads only count what went wrong; the single expectation is made on the main thread
    // after they have ended. A round adds at most one.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < kThreads; ++k) {
        // k is captured by value because the loop goes on changing it while the thread runs. The
        // rest is captured by reference and outlives the threads thanks to the joins below.
        threads.emplace_back([&, k] {
            const std::string text = "If x" + std::to_string(k) + " : EndIf\n";
            for (int round = 0; round < 200; ++round) {
                // New handles in every round, freed at its end, so creating and freeing overlap
                // between threads as well as reading and writing.
                Scheme scheme;
                Document document;
                if (tintwell_scheme_read(paths[k].c_str(), &scheme.handle) != TINTWELL_OK ||
                    tintwell_document_new(text.data(), text.size(), TINTWELL_ASM_FROM_TEXT,
                                          &document.handle) != TINTWELL_OK) {
                    ++wrong;
                    continue;
                }
                std::size_t size = 0;
                // Uses a single call with a fixed capacity instead of asking for the size first. A
                // page of more than 4096 bytes would be refused and counted as wrong, so a longer
                // text here needs a larger buffer.
                std::string page(4096, '\0');
                if (tintwell_write(document.handle, scheme.handle, TINTWELL_FORMAT_HTML, nullptr,
                                   page.data(), page.size(), &size) != TINTWELL_OK ||
                    page.substr(0, size) != expected[k]) {
                    ++wrong;
                }
            }
        });
    }
    // Every thread must be joined before the counter is read and before the vectors go away;
    // destroying a std::thread that is still joinable ends the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(CInterface, VersionAndClassNames) {
    // The macro is fixed when the test is compiled and the function answers from the library, so a
    // header and a library of different versions fail here.
    EXPECT_EQ(tintwell_version(), TINTWELL_VERSION);
    EXPECT_STREQ(tintwell_version_string(), TINTWELL_VERSION_STRING);
    EXPECT_EQ(std::to_string(TINTWELL_VERSION_MAJOR) + "." +
                  std::to_string(TINTWELL_VERSION_MINOR) + "." +
                  std::to_string(TINTWELL_VERSION_PATCH),
              TINTWELL_VERSION_STRING);
    // Class numbers index the program's table directly, so the two must keep the same order and a
    // class may not be inserted in only one of them.
    for (int k = 0; k < TINTWELL_CLASS_COUNT; ++k)
        EXPECT_EQ(tintwell_class_name(k), kStyleClasses[static_cast<std::size_t>(k)].name);
    EXPECT_EQ(tintwell_class_name(TINTWELL_CLASS_COUNT), nullptr);
    EXPECT_EQ(tintwell_class_name(-1), nullptr);
    // Spelled out as a literal because the loop compares with the program's table: a name changed
    // there would otherwise change on both sides and go unnoticed.
    EXPECT_STREQ(tintwell_class_name(TINTWELL_CLASS_ZANTHIC_KEYWORD), "ZanthicKeyword");
}

}  // namespace
}  // namespace tintwell
