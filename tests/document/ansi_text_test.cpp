// The terminal text: its exact escape sequences, the text it gives back without them, control
// bytes that never reach the terminal raw, lines that each end clean, and the 256-colour palette.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/ansi_text.h"
#include "tests/document/document_test_support.h"
#include "tests/support/zanthic_generator.h"

namespace tintwell {
namespace {

using testing::MakeDocument;

// The tests pair hand-written style bytes with text, run both through BuildAnsiText and compare
// the result with exact escape strings, or strip the escapes and compare what is left. A style
// byte holds the class in its low bits and bold as 64, so the bold keyword is 64 + 3 = 67.
constexpr std::uint8_t kBoldKeyword = MakeStyleByte(StyleClass::BasicKeyword, true);
constexpr std::uint8_t kComment = MakeStyleByte(StyleClass::Comment, false);
constexpr std::uint8_t kLabel = MakeStyleByte(StyleClass::Label, false);  // black, as NormalText

// The default scheme's colours as the writer names them.
const std::string kKeyword24 = "1;38;2;0;102;102";
// Only the parameters stand here, without the opening escape and the closing "m", so that a case
// can put "0;" in front of them where one colour replaces another.
const std::string kComment24 = "38;2;0;170;170";

std::string Text(std::string_view text, const std::vector<std::uint8_t>& styles,
                 AnsiOptions options = {}) {
    // The default scheme is fixed here because the colour constants above spell out its values.
    return BuildAnsiText(MakeDocument(text, styles), DefaultColourScheme(), options);
}

// The text without its SGR sequences ("ESC[" digits and ";" "m"); "(malformed)" when an ESC
// starts anything else.
std::string WithoutEscapes(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\x1b') {
            plain += text[i];
            continue;
        }
        // The search starts behind the two bytes of "ESC[" and stops at the first byte that can't
        // be a parameter, which has to be the "m". A sequence cut off by the end of the text gives
        // npos, tested before text[end] is read.
        const std::size_t end = text.find_first_not_of("0123456789;", i + 2);
        if (text.substr(i + 1, 1) != "[" || end == std::string_view::npos || text[end] != 'm') {
            return "(malformed)";
        }
        // Leaves i on the "m", and the loop's own increment steps past it: in "ESC[0ma" the escape
        // is at 0, end is 3 and copying resumes at 4 with "a".
        i = end;
    }
    return plain;
}

// Windows-1252 as UTF-8, from the characters of its high half written out here.
std::string Utf8Of(std::string_view windows1252) {
    // Indexed by byte - 0x80, so it needs exactly 32 entries. The empty ones are 0x81, 0x8D, 0x8F,
    // 0x90 and 0x9D, which have no character; such bytes drop out of the result, while the writer
    // shows them as hex, so texts compared through this helper must not contain them.
    static const std::vector<std::string> kHigh = {
        "€", "",  "‚", "ƒ", "„", "…", "†", "‡", "ˆ", "‰", "Š", "‹", "Œ", "", "Ž", "",
        "",  "‘", "’", "“", "”", "•", "–", "—", "˜", "™", "š", "›", "œ", "", "ž", "Ÿ",
    };
    std::string utf8;
    for (const char c : windows1252) {
        // Plain char may be signed, and a negative value would pass the test for ASCII below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else if (byte < 0xA0) {
            utf8 += kHigh[byte - 0x80];
        } else {
            // From 0xA0 up the byte equals its code point, which takes two UTF-8 bytes: 0xE9 gives
            // 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

TEST(AnsiText, ColoursWeightsAndLineEndsExactly) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::uint8_t> styles;
        AnsiOptions options;
        std::string expected;
    };
    const AnsiOptions palette{AnsiColours::Palette256, false};
    // A blank in another style doesn't end the current colour: in "If a" the reset comes after the
    // blank. A colour change starts with "0;" because the bold of the keyword would otherwise
    // carry over into the comment. A line number takes six columns and two blanks, eight in all,
    // so a tab in the source still lands on its usual stop.
    const Case cases[] = {
        {"NormalTextIsTheTerminalsOwnColour", "a=1", {0, 1, 8}, {}, "a=1"},
        {"ClassesOfNormalTextsColourToo", "x:", {kLabel, kLabel}, {}, "x:"},
        {"BoldKeywordThenPlain",
         "If a",
         {kBoldKeyword, kBoldKeyword, 0, 0},
         {},
         "\x1b[" + kKeyword24 + "mIf \x1b[0ma"},
        {"ResetBeforeEveryLineEndThatHasAttributes",
         "; x\r\n; y\nz",
         {kComment, kComment, kComment, 0, 0, kComment, kComment, kComment, 0, 0},
         {},
         "\x1b[" + kComment24 + "m; x\x1b[0m\r\n\x1b[" + kComment24 + "m; y\x1b[0m\nz"},
        {"ResetAtTheEndOfTheText",
         "If",
         {kBoldKeyword, kBoldKeyword},
         {},
         "\x1b[" + kKeyword24 + "mIf\x1b[0m"},
        {"ChangeFromOneColourToAnother",
         "If;",
         {kBoldKeyword, kBoldKeyword, kComment},
         {},
         "\x1b[" + kKeyword24 + "mIf\x1b[0;" + kComment24 + "m;\x1b[0m"},
        {"PaletteOf256",
         "If;",
         {kBoldKeyword, kBoldKeyword, kComment},
         palette,
         "\x1b[1;38;5;23mIf\x1b[0;38;5;37m;\x1b[0m"},
        {"EmptyText", "", {}, {}, ""},
        {"NumberedLinesKeepTabStops",
         "a\n\n\tb",
         {},
         {AnsiColours::TrueColour, true},
         "\x1b[2m     1\x1b[22m  a\n\x1b[2m     2\x1b[22m  \n\x1b[2m     3\x1b[22m  \tb"},
        {"NoNumberAfterTheLastLineEnd",
         "; x\n",
         {kComment, kComment, kComment, 0},
         {AnsiColours::TrueColour, true},
         "\x1b[2m     1\x1b[22m  \x1b[" + kComment24 + "m; x\x1b[0m\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(c.text, c.styles, c.options), c.expected);
    }
}

TEST(AnsiText, NumberColumnGrowsInStepsOfEightColumns) {
    std::string text;
    for (int line = 0; line < 1234567; ++line)
        text += '\n';
    // The text ends with a line end, so the last number is 1234567, the first count of digits that
    // no longer fits six columns.
    const std::string numbered = Text(text, {}, {AnsiColours::TrueColour, true});
    // Seven digits need more than six columns: fourteen, and two blanks make sixteen.
    EXPECT_EQ(numbered.substr(0, 26), "\x1b[2m             1\x1b[22m  \n");
    EXPECT_NE(numbered.find("\x1b[2m       1234567\x1b[22m  \n"), std::string::npos);
}

TEST(AnsiText, BytesBecomeUtf8AndControlBytesAreShownNotSent) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // A CR passes raw only directly before an LF, so of two CRs before an LF the first is shown.
    // Caret names flip bit 0x40: 0x1B becomes "[" and 0x7F becomes "?". The zero byte needs the
    // counting constructor, since a string made from a literal would end before it.
    const Case cases[] = {
        {"\t", "\t"},
        {"\r\n", "\r\n"},
        {"\n", "\n"},
        {"\r", "\x1b[7m^M\x1b[27m"},
        {"\r\r\n", "\x1b[7m^M\x1b[27m\r\n"},
        {"\x1b[31m", "\x1b[7m^[\x1b[27m[31m"},
        {std::string(1, '\0'), "\x1b[7m^@\x1b[27m"},
        {"\x07\x08\x0b\x0c",
         "\x1b[7m^G\x1b[27m\x1b[7m^H\x1b[27m\x1b[7m^K\x1b[27m\x1b[7m^L\x1b[27m"},
        {"\x1f\x7f", "\x1b[7m^_\x1b[27m\x1b[7m^?\x1b[27m"},
        {"\x81\x8d\x8f\x90\x9d",
         "\x1b[7m<81>\x1b[27m\x1b[7m<8D>\x1b[27m\x1b[7m<8F>\x1b[27m\x1b[7m<90>\x1b[27m"
         "\x1b[7m<9D>\x1b[27m"},
        {"\x80\x9f\xa0\xe9\xff", "€Ÿ\u00a0éÿ"},
    };
    for (const Case& c : cases) {
        // PrintToString escapes the control bytes, so a failure message doesn't send them to the
        // terminal itself.
        SCOPED_TRACE(::testing::PrintToString(c.text));
        EXPECT_EQ(Text(c.text, {}), c.shown);
    }
    std::string high;
    for (int b = 0x80; b < 0x100; ++b) {
        // These five bytes are shown as hex in reverse video, for which Utf8Of has no counterpart;
        // the cases above cover them.
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            high += static_cast<char>(b);
    }
    EXPECT_EQ(Text(high, {}), Utf8Of(high));
}

// Every byte in every style, one after another and in pairs: the only raw control bytes are
// LF, tab and the CR of a CR LF, every ESC opens one of the writer's own SGR sequences, and no
// C1 control (U+0080 to U+009F, "C2 80" to "C2 9F") is encoded.
TEST(AnsiText, NoControlByteOfTheSourceReachesTheTerminal) {
    std::string text;
    std::vector<std::uint8_t> styles;
    for (int first = 0; first < 256; ++first) {
        // The second bytes are those that could change how a neighbour is treated: LF and CR form
        // or break a line end, 0x1B is ESC, and 0x9B would be a one-byte sequence opener if it
        // went out as a C1 control.
        for (int second : {first, 0x0A, 0x0D, 0x1B, 0x9B, 0x20}) {
            text += static_cast<char>(first);
            text += static_cast<char>(second);
            // Modulo 128 keeps to the class bits and the bold bit, so both weights occur.
            styles.push_back(static_cast<std::uint8_t>(first % 128));
            styles.push_back(static_cast<std::uint8_t>((first + second) % 128));
        }
    }
    for (const AnsiColours colours : {AnsiColours::TrueColour, AnsiColours::Palette256}) {
        for (const bool numbered : {false, true}) {
            const std::string shown = Text(text, styles, {colours, numbered});
            // This check comes first because the loop below accepts every raw ESC; here each one
            // is proved to open a complete sequence.
            ASSERT_NE(WithoutEscapes(shown), "(malformed)");
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const auto byte = static_cast<unsigned char>(shown[i]);
                if (byte == '\r') {
                    ASSERT_EQ(shown.substr(i + 1, 1), "\n") << "lone CR at " << i;
                } else if (byte < 0x20 || byte == 0x7F) {
                    ASSERT_TRUE(byte == '\n' || byte == '\t' || byte == 0x1B)
                        << "raw control byte " << int(byte) << " at " << i;
                } else if (byte == 0xC2 && i + 1 < shown.size()) {
                    // 0xC2 is never a continuation byte in UTF-8, so it always leads a character
                    // here. The no-break space, "C2 A0", is just above the refused range.
                    const auto next = static_cast<unsigned char>(shown[i + 1]);
                    ASSERT_FALSE(next >= 0x80 && next <= 0x9F) << "C1 control at " << i;
                }
            }
        }
    }
}

// A realistic source, all of it: without escapes it is the text as UTF-8, and after every line
// end no attribute is in force.
TEST(AnsiText, SourceComesBackAndEveryLineEndsClean) {
    LoadKeywordTables();
    // The tail adds a byte from each part of the high half, and a last line without a line end, so
    // that the end of the text is checked as well as the line ends.
    SourceDocument document =
        MakeDocument(GenerateZanthicSource(200000, 5) + "\r\n; caf\xe9 \x80 5\r\nx");
    ClassifySource(document, true);
    const std::string text = testing::SourceText(document);
    for (const AnsiColours colours : {AnsiColours::TrueColour, AnsiColours::Palette256}) {
        // Numbering stays off: the numbers would spoil the comparison with the source, and the
        // loop below takes only the full reset as clearing, not the "22" that ends a dim number.
        const std::string shown = BuildAnsiText(document, DefaultColourScheme(), {colours, false});
        EXPECT_EQ(WithoutEscapes(shown), Utf8Of(text));
        bool attributes = false;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == '\x1b') {
                const std::size_t end = shown.find('m', i);
                const std::string sgr = shown.substr(i, end - i + 1);
                // Reverse video is only ever on for one visible control byte.
                if (sgr == "\x1b[0m") {
                    attributes = false;
                } else if (sgr != "\x1b[7m" && sgr != "\x1b[27m") {
                    attributes = true;
                }
                i = end;
            } else if (shown[i] == '\n' || shown[i] == '\r') {
                // CR is tested as well as LF because the reset has to stand before the whole CR
                // LF, not between its two bytes.
                ASSERT_FALSE(attributes) << "attributes left on at byte " << i;
            }
        }
        EXPECT_FALSE(attributes) << "attributes left on at the end";
    }
}

TEST(AnsiText, NearestPaletteColour) {
    // Every colour of the cube and the grey ramp is its own entry.
    constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                const int expected = 16 + 36 * r + 6 * g + b;
                EXPECT_EQ(NearestPaletteColour(MakeColour(kLevels[r], kLevels[g], kLevels[b])),
                          expected);
            }
        }
    }
    // The ramp runs from 8 to 238 and shares no level with the cube, so no grey here has two exact
    // entries.
    for (int k = 0; k < 24; ++k) {
        const int level = 8 + 10 * k;
        EXPECT_EQ(NearestPaletteColour(MakeColour(level, level, level)), 232 + k) << level;
    }
    struct Case {
        std::uint32_t colour;
        int entry;
    };
    // For 0, 102, 102 the nearest levels are 0, 95, 95, which gives 16 + 6 + 1 = 23. Grey 128 is
    // exactly ramp step 12, entry 244, and beats the cube's 135. In the last case only the top
    // byte is set; it is no colour component, so the result is black, entry 16.
    for (const Case& c : {Case{MakeColour(250, 5, 3), 196}, Case{MakeColour(0, 102, 102), 23},
                          Case{MakeColour(0, 170, 170), 37}, Case{MakeColour(128, 128, 128), 244},
                          Case{0xFF000000, 16}}) {
        EXPECT_EQ(NearestPaletteColour(c.colour), c.entry) << std::hex << c.colour;
    }
}

}  // namespace
}  // namespace tintwell
