// Tests of the RTF reader alone: escapes, groups and tables, chunking, and malformed input.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "toolkit/text/rtf_reader.h"

namespace tintwell {
namespace {

// Feeds short RTF strings to a reader and checks the text, font names, colours and format runs
// that come out. Feed takes the bytes, Finish marks the end of the input and Content holds the
// result; tests whose outermost group closes read Content without calling Finish. Expected texts
// are single bytes, so e-acute is 0xE9. The last test reads the same random input in three ways
// and wants one result from them.
std::string ReadText(const std::string& rtf, bool* finished = nullptr) {
    RtfReader reader;
    reader.Feed(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size());
    reader.Finish();
    if (finished != nullptr) *finished = reader.Finished();
    return reader.Content().text;
}

TEST(RtfReader, EscapesAndSpecialWords) {
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {"{\\rtf1 a\\\\b\\{c\\}d}", "a\\b{c}d"},
        {"{\\rtf1 a\\line b\\par c\\tab d}", "a\nb\nc\td"},
        {"{\\rtf1 \\'41\\'e9\\'FF}", "A\xE9\xFF"},
        {"{\\rtf1 a\r\nb}", "ab"},
        {"{\\rtf1 {\\*\\unknown hidden}shown}", "shown"},
        {"{\\rtf1 \\unknownword visible}", "visible"},
        {"{\\rtf1{\\stylesheet{\\s0 Normal;}}text}", "text"},
        {"{\\rtf1 \\u8364?euro}",
         "\x80"
         "euro"},
        {"{\\rtf1 \\bin3 {}}after}", "after"},
        {"{\\rtf1 a\\~b}",
         "a\xA0"
         "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadText(c.rtf), c.text) << c.rtf;
}

TEST(RtfReader, StopsTakingBytesAfterTheOutermostGroup) {
    const std::string rtf = "{\\rtf1 text}trailing";
    RtfReader reader;
    const std::size_t taken =
        reader.Feed(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size());
    EXPECT_TRUE(reader.Finished());
    // The closing brace is at offset 11, so 12 of the 20 bytes are taken and the caller can tell
    // where the document ended.
    EXPECT_EQ(taken, rtf.find('}') + 1);
    EXPECT_EQ(reader.Content().text, "text");
}

TEST(RtfReader, ColourTableAndFormatsRunsAcrossGroups) {
    RtfReader reader;
    // The lone ";" at the start makes entry 0, which has no colour of its own, so \cf1 is red and
    // \cf2 is blue.
    const std::string rtf =
        "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\cf1 r{\\b\\cf2 B}r\\cf9 auto}";
    reader.Feed(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size());
    const RtfContent& content = reader.Content();
    ASSERT_EQ(content.text, "rBrauto");
    // The runs are "r", "B", "r" and "auto". This must stop the test on failure, since the lines
    // below index runs 0 to 3.
    ASSERT_EQ(content.runs.size(), 4u);
    const RtfCharFormat& red = content.formats[content.runs[0].format];
    const RtfCharFormat& blue = content.formats[content.runs[1].format];
    EXPECT_FALSE(red.autoColour);
    // Red is in the lowest byte of a colour and blue in the third, the reverse of the usual RRGGBB
    // notation.
    EXPECT_EQ(red.colour, 0x0000FFu);
    EXPECT_FALSE(red.bold);
    EXPECT_EQ(blue.colour, 0xFF0000u);
    EXPECT_TRUE(blue.bold);
    EXPECT_EQ(content.runs[2].format, content.runs[0].format) << "the group's end restores";
    EXPECT_TRUE(content.formats[content.runs[3].format].autoColour) << "no such table entry";
}

TEST(RtfReader, EscapedSemicolonBelongsToTheFontName) {
    struct Case {
        std::string rtf;
        std::map<int, std::string> names;
    };
    // \'3b is the hex escape of ";". Written so, it is a character of the name, while a bare ";"
    // ends the entry: "Second\'3B\'3bpart;" gives "Second;;part".
    const Case cases[] = {
        {"{\\rtf1{\\fonttbl{\\f0\\fmodern DejaVu Sans Mono\\'3bBitstream;}}x}",
         {{0, "DejaVu Sans Mono;Bitstream"}}},
        {"{\\rtf1{\\fonttbl{\\f0 First;}{\\f1 Second\\'3B\\'3bpart;}}x}",
         {{0, "First"}, {1, "Second;;part"}}},
        // Without groups round the entries, a literal ";" is what ends each one.
        {"{\\rtf1{\\fonttbl\\f0 One;\\f1 Two\\'3bThree;}x}", {{0, "One"}, {1, "Two;Three"}}},
        {"{\\rtf1{\\fonttbl{\\f2 \\'3b;}}x}", {{2, ";"}}},
    };
    for (const Case& c : cases) {
        RtfReader reader;
        reader.Feed(reinterpret_cast<const std::uint8_t*>(c.rtf.data()), c.rtf.size());
        EXPECT_EQ(reader.Content().fontNames, c.names) << c.rtf;
        EXPECT_EQ(reader.Content().text, "x") << c.rtf;
    }
}

TEST(RtfReader, MalformedInputNeverFails) {
    // The depth of 100000 groups would exhaust the stack of a reader that recursed deeply for each
    // brace.
    const std::string deep = std::string(100000, '{') + "x" + std::string(100000, '}');
    struct Case {
        std::string rtf;
        std::string text;  // what is read
    };
    const std::vector<Case> cases = {
        {"{\\rtf1 unclosed", "unclosed"},
        {"{{{{", ""},
        {"}}}}loose", "loose"},
        {"{\\rtf1 \\b99999999999999999999999 x\\fs-99999999999999 y}", "xy"},
        {"{\\rtf1\\cf99999999999999999 z\\cf-5 w}", "zw"},
        {"{\\rtf1 a\\", "a"},
        {"{\\rtf1 a\\'", "a"},
        {"{\\rtf1 a\\'4", "a"},
        {"{\\rtf1 a\\'zz}", "azz"},
        {"{\\rtf1 a\\b", "a"},
        {"{\\rtf1{\\colortbl;\\red99999999999\\green-5\\blue300;}\\cf1 c}", "c"},
        {"{\\rtf1{\\fonttbl{\\f99999999999 " + std::string(5000, 'F') + "}}f}", "f"},
        {"{\\rtf1 \\" + std::string(100000, 'w') + "123 tail}", "tail"},
        {"{\\rtf1 \\bin99999999999999 swallowed}", ""},
        {"{\\rtf1 \\u-99999999 x}", "?"},
        {"{\\rtf1 \\uc99999 \\u65 skipped}", "A"},
        {deep, "x"},
    };
    for (const Case& c : cases) {
        // Some inputs are over 100000 bytes long, so a failure shows only the first 60.
        EXPECT_EQ(ReadText(c.rtf), c.text) << c.rtf.substr(0, 60);
    }
    bool finished = false;
    ReadText(deep, &finished);
    EXPECT_TRUE(finished) << "deep nesting still closes the outermost group";
}

TEST(RtfReader, RandomTokenSoupIsReadInAnyChunking) {
    // Tokens join up with their neighbours: "\\bin" and then "3" is \bin3, and a lone "\\" turns
    // whatever follows into a control. The NUL needs the count constructor, because a "\0" literal
    // would convert to an empty string.
    const std::vector<std::string> tokens = {
        "{",          "}",
        "\\",         "\\b",
        "\\b0 ",      "\\cf",
        "3",          "99999999999999",
        " ",          "x",
        "\\'",        "f",
        "\\*",        "\\fonttbl",
        "\\colortbl", ";",
        "\\red",      "\\bin",
        "-",          "\\u",
        "\xE9",       std::string(1, '\0'),
    };
    // The fixed seed and the plain modulo give the same inputs on every platform, which the
    // standard distributions do not promise.
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        std::string rtf;
        const int count = 1 + static_cast<int>(random() % 200);
        for (int t = 0; t < count; ++t)
            rtf += tokens[random() % tokens.size()];
        // Whole, and byte by byte: the same text.
        RtfReader whole;
        whole.Feed(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size());
        whole.Finish();
        RtfReader pieces;
        for (std::size_t i = 0; i < rtf.size() && !pieces.Finished(); ++i) {
            pieces.Feed(reinterpret_cast<const std::uint8_t*>(rtf.data()) + i, 1);
        }
        pieces.Finish();
        ASSERT_EQ(whole.Content().text, pieces.Content().text) << rtf;
        // Taken away chunk by chunk, the text and each character's format come out the same.
        RtfReader taken;
        std::string text;
        std::vector<std::size_t> formatOf;
        std::string piece;
        std::vector<RtfRun> runs;
        // The extra turn at i == rtf.size() calls Finish, so text released only at the end is
        // taken too.
        for (std::size_t i = 0; i <= rtf.size(); ++i) {
            if (i < rtf.size()) {
                taken.Feed(reinterpret_cast<const std::uint8_t*>(rtf.data()) + i, 1);
            } else {
                taken.Finish();
            }
            // Each call must hand over only what is new since the last one, or the joined text
            // would repeat itself.
            taken.TakeText(piece, runs);
            text += piece;
            for (const RtfRun& run : runs)
                formatOf.insert(formatOf.end(), run.length, run.format);
        }
        ASSERT_EQ(text, whole.Content().text) << rtf;
        ASSERT_EQ(formatOf.size(), text.size());
        std::size_t at = 0;
        for (const RtfRun& run : whole.Content().runs) {
            for (std::size_t k = 0; k < run.length; ++k, ++at) {
                // Formats are compared by value, not by index. The indices were gathered during
                // the loop and are looked up only now, so taking text must not renumber the format
                // table.
                ASSERT_EQ(taken.Content().formats[formatOf[at]],
                          whole.Content().formats[run.format])
                    << rtf;
            }
        }
        std::size_t covered = 0;
        for (const RtfRun& run : whole.Content().runs) {
            // Runs must cover the text without a gap or overlap: lengths 1, 1, 1 and 4 have to
            // start at 0, 1, 2 and 3 and add up to 7.
            ASSERT_EQ(run.start, covered);
            ASSERT_LT(run.format, whole.Content().formats.size());
            covered += run.length;
        }
        ASSERT_EQ(covered, whole.Content().text.size());
    }
}

}  // namespace
}  // namespace tintwell
