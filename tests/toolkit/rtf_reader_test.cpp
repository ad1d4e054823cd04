// Tests of the RTF reader and the view's stream-in: renderer-shaped texts, escapes, chunking,
// errors, and malformed input.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/rtf_reader.h"
#include "toolkit/toolkit.h"

namespace tintwell {
namespace {

using test::ChunkSource;

// Colours are 0x00BBGGRR, red in the low byte: 0x724B92 is red 146, green 75, blue 114. The index
// is the style class. Entry 0 goes unused, because class 0 is shown as class 1. Classes 2 and 5
// share a colour, so a mix-up of those two would not show; the other classes differ from each
// other, some by a single step.
constexpr std::array<std::uint32_t, 14> kColours = {
    0xFFFFFF, 0x000000, 0x724B92, 0x666600, 0xAAAA00, 0x724B92, 0x000001,
    0x000002, 0x000003, 0x000004, 0x666601, 0x000005, 0x000006, 0x000007,
};

// An RTF text laid out as the program's renderer lays it out: one font, colour k for class k,
// "\b "/"\b0 " and "\cfN " switches, "\line " for LF, CR and zero bytes dropped, and backslashes
// and braces escaped.
std::string RendererRtf(const std::string& source, const std::vector<std::uint8_t>& styles) {
    // The lone ";" that opens the colour table is its empty entry 0, so "\cf1" means kColours[1]
    // and the loop below starts at 1.
    std::string rtf = "{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier;}}{\\colortbl ;";
    for (std::size_t k = 1; k < kColours.size(); ++k) {
        rtf += "\\red" + std::to_string(kColours[k] & 0xFF) + "\\green" +
               std::to_string((kColours[k] >> 8) & 0xFF) + "\\blue" +
               std::to_string((kColours[k] >> 16) & 0xFF) + ";";
    }
    // "\fs" counts half points, so 20 is 10 points. The space ends the control word and is not
    // text.
    rtf += "}\\f0\\fs20 ";
    bool bold = false;
    // No class is 0 once it has been mapped below, so the first byte writes its "\cf" in any case.
    int last = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        int s = styles[i];
        // Bit 64 is bold and the rest is the class: 67 is bold class 3. Switches are written on a
        // change only, weight before colour.
        if (s & 64) {
            s -= 64;
            if (!bold) rtf += "\\b ";
            bold = true;
        } else if (bold) {
            rtf += "\\b0 ";
            bold = false;
        }
        if (s == 0) s = 1;
        if (s != last) {
            rtf += "\\cf" + std::to_string(s) + " ";
            last = s;
        }
        // The switches above are written before the byte is looked at, so a dropped CR or zero
        // byte can still leave a "\b0 " or "\cf1 " in the text, with no character to show for it.
        const char c = source[i];
        if (c == '\n') {
            rtf += "\\line ";
        } else if (c == '\r' || c == '\0') {
        } else if (c == '\\' || c == '{' || c == '}') {
            // Unescaped, these bytes would start a control word or open or close a group.
            rtf += '\\';
            rtf += c;
        } else {
            // Bytes from 128 up go in raw, not as \'hh, so the reader has to take both forms.
            rtf += c;
        }
    }
    return rtf + "}";
}

// One format for each byte of text, at the same index.
struct Expected {
    std::string text;
    std::vector<ViewCharFormat> formats;
};

// Works out the view's content straight from source and styles, without RTF, as the other side of
// the comparison. A dropped CR or zero byte loses its format along with its character, or the
// later formats would be shifted.
Expected ExpectedView(const std::string& source, const std::vector<std::uint8_t>& styles) {
    Expected expected;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\r' || source[i] == '\0') continue;
        expected.text.push_back(source[i]);
        // The mask takes off the bold bit: 75 & 63 = 11. Class 0 becomes 1, as in RendererRtf.
        int cls = styles[i] & 63;
        if (cls == 0) cls = 1;
        expected.formats.push_back(
            {kColours[static_cast<std::size_t>(cls)], (styles[i] & 64) != 0});
    }
    return expected;
}

// A realistic mix: keywords in bold, comments, strings, bytes 128-255, zero bytes, CR LF, tabs,
// braces and backslashes.
struct Sample {
    std::string source;
    std::vector<std::uint8_t> styles;
};

// Each call of add appends a piece of text and as many style bytes, which keeps both the same
// length. Styles above 64 are bold: 67 is class 3, 75 is class 11.
Sample MixedSample() {
    Sample sample;
    auto add = [&](const std::string& text, std::uint8_t style) {
        sample.source += text;
        sample.styles.insert(sample.styles.end(), text.size(), style);
    };
    add("If", 67);
    add(" a", 0);
    add("=", 8);
    add("1", 7);
    add("\r\n", 0);
    add("; caf\xE9 \x80 \\x {b}", 4);
    // The line break and the tab are bold too, so the weight changes before a "\line" and not just
    // between letters.
    add("\n\tPrint", 67);
    add(" \"\x9F\xFF\"", 12);
    // The length is given because a plain literal would end at its zero byte and lose the "z".
    add(std::string("\0z", 2), 1);
    add("\r", 0);
    add("{", 11);
    // After "{" in class 11 just the weight changes, so the RTF gets a "\b " here without a new
    // "\cf".
    add("}\\", 75);
    add("\n\n", 0);
    return sample;
}

// Each test starts with a new window holding an empty view, and the toolkit is shut down after it
// so that no content carries over. The ASSERTs in SetUp keep a test body from running without its
// view.
class StreamInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureToolkit();
        ASSERT_TRUE(OpenWindow(kMainWindow, 0, 0, 400, 300, "view", kWindowTitleOnly, 0));
        ASSERT_TRUE(CreateRichTextView(kMainWindow, kViewControl, 0, 0, 400, 300));
    }
    void TearDown() override { ShutdownToolkit(); }

    void ExpectView(const Expected& expected) {
        EXPECT_EQ(ViewText(kViewControl), expected.text);
        const std::vector<ViewCharFormat> formats = ViewFormats(kViewControl);
        // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves this
        // helper only; the calling test goes on.
        ASSERT_EQ(formats.size(), expected.formats.size());
        for (std::size_t i = 0; i < formats.size(); ++i) {
            EXPECT_EQ(formats[i].colour, expected.formats[i].colour) << "at " << i;
            EXPECT_EQ(formats[i].bold, expected.formats[i].bold) << "at " << i;
        }
    }
};

TEST_F(StreamInTest, RendererTextShowsTheSourceWithItsColoursAndWeights) {
    const Sample sample = MixedSample();
    ChunkSource source{RendererRtf(sample.source, sample.styles)};
    EditStream stream = source.Stream();
    const std::int64_t read = StreamIn(kViewControl, stream);

    EXPECT_EQ(stream.error, 0u) << "a complete text ends the stream without asking again";
    // The return value counts the RTF bytes taken from the callback, not the characters shown.
    EXPECT_EQ(read, static_cast<std::int64_t>(source.text.size()));
    EXPECT_EQ(source.position, source.text.size());
    ExpectView(ExpectedView(sample.source, sample.styles));
}

TEST_F(StreamInTest, ChunkSizeDoesNotChangeTheResult) {
    const Sample sample = MixedSample();
    const Expected expected = ExpectedView(sample.source, sample.styles);
    // A chunk of 1 cuts inside each control word, escape and number; 2 and 7 cut at shifting
    // places, so state held between two chunks is tested at many points.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64}}) {
        SCOPED_TRACE(chunk);
        ChunkSource source{RendererRtf(sample.source, sample.styles), chunk};
        EditStream stream = source.Stream();
        StreamIn(kViewControl, stream);
        EXPECT_EQ(stream.error, 0u);
        ExpectView(expected);
    }
}

TEST_F(StreamInTest, ManyShortBoldLinesInChangingClassesArriveWhole) {
    Sample sample;
    for (int line = 0; line < 3000; ++line) {
        const std::uint8_t cls = static_cast<std::uint8_t>(1 + line % 13);
        const std::string word = "kw" + std::to_string(line);
        sample.source += word + "\r\n";
        sample.styles.insert(sample.styles.end(), word.size(), static_cast<std::uint8_t>(cls + 64));
        sample.styles.insert(sample.styles.end(), 2, 0);
    }
    ChunkSource source{RendererRtf(sample.source, sample.styles), 4096};
    EditStream stream = source.Stream();
    StreamIn(kViewControl, stream);
    EXPECT_EQ(stream.error, 0u);
    ExpectView(ExpectedView(sample.source, sample.styles));
}

TEST_F(StreamInTest, EmptyDocumentShowsNothing) {
    // The RTF still has its font and colour tables; nothing of them may show up as text.
    ChunkSource source{RendererRtf("", {})};
    EditStream stream = source.Stream();
    StreamIn(kViewControl, stream);
    EXPECT_EQ(stream.error, 0u);
    EXPECT_EQ(ViewText(kViewControl), "");
}

TEST_F(StreamInTest, CallbackErrorBecomesTheStreamError) {
    // Content is put in first, because the last check could not tell a cleared view from one that
    // was empty all along.
    ChunkSource source{"{\\rtf1 old}"};
    EditStream first = source.Stream();
    StreamIn(kViewControl, first);
    ASSERT_EQ(ViewText(kViewControl), "old");

    ChunkSource failing{"{\\rtf1 new}"};
    failing.failWith = 7;
    EditStream stream = failing.Stream();
    EXPECT_EQ(StreamIn(kViewControl, stream), 0);
    EXPECT_EQ(stream.error, 7u);
    // One call: after an error the callback is not asked again.
    EXPECT_EQ(failing.calls, 1);
    EXPECT_EQ(ViewText(kViewControl), "") << "the stream-in replaces the whole content";
}

TEST_F(StreamInTest, TruncatedTextKeepsWhatWasReadAndReportsTheCallbacksAnswer) {
    // There is no closing brace, so the reader cannot know that the text is complete. Of the two
    // spaces after "\b0" the first ends the control word and the second is text, which gives "bold
    // plain".
    ChunkSource source{"{\\rtf1\\b bold\\b0  plain\\line more"};
    EditStream stream = source.Stream();
    StreamIn(kViewControl, stream);
    EXPECT_EQ(stream.error, 1u) << "the reader asked again and got the end-of-text answer";
    EXPECT_EQ(ViewText(kViewControl), "bold plain\nmore");
}

// A callback that delivers nothing without an error ends the stream instead of being asked
// forever; counts beyond the buffer are cut to it.
std::uint32_t Nothing(std::uintptr_t, std::uint8_t*, std::int32_t, std::int32_t* countOut) {
    *countOut = 0;
    // No error and no bytes: the count alone has to end the stream.
    return 0;
}
// The cookie carries the address of the test's call counter.
std::uint32_t Oversized(std::uintptr_t cookie, std::uint8_t* buffer, std::int32_t capacity,
                        std::int32_t* countOut) {
    auto* calls = reinterpret_cast<int*>(cookie);
    // The first call passes, since the counter is compared before it goes up; later calls answer
    // 1, which ends the stream.
    if ((*calls)++ > 0) return 1;
    // The buffer is filled just to its capacity, while the count below claims 1000 bytes more. A
    // reader that believed it would read past the end.
    std::fill(buffer, buffer + capacity, static_cast<std::uint8_t>('x'));
    *countOut = capacity + 1000;
    return 0;
}

TEST_F(StreamInTest, BadCallbackCountsNeitherHangNorOverrun) {
    EditStream empty;
    empty.callback = &Nothing;
    StreamIn(kViewControl, empty);
    EXPECT_EQ(empty.error, 0u);

    int calls = 0;
    EditStream oversized;
    oversized.cookie = reinterpret_cast<std::uintptr_t>(&calls);
    oversized.callback = &Oversized;
    const std::int64_t read = StreamIn(kViewControl, oversized);
    // The expected sizes are the view's buffer of 64 KB, in one delivery. The letters come without
    // any RTF header and are taken as plain text.
    EXPECT_EQ(read, 64 * 1024);
    EXPECT_EQ(ViewText(kViewControl).size(), 64u * 1024u);
}

TEST_F(StreamInTest, HighBytesShowThroughWindows1252AndFontIsSettable) {
    // The bytes come in both forms, raw and as \'9f with small hex digits.
    ChunkSource source{"{\\rtf1 \x80\\'9f\xE9}"};
    EditStream stream = source.Stream();
    StreamIn(kViewControl, stream);
    EXPECT_EQ(ViewText(kViewControl), "\x80\x9F\xE9");

    SetViewFont(kViewControl, "Courier", 12);
    EXPECT_EQ(ViewFontName(kViewControl), "Courier");
    EXPECT_EQ(ViewFontPoints(kViewControl), 12);
    SetViewBackground(kViewControl, 0x00112233);
    EXPECT_EQ(ViewBackground(kViewControl), 0x00112233u);
}

// ---- The reader alone ----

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
    // The text up to and including the brace is 12 bytes; the 8 of "trailing" are left to the
    // caller.
    EXPECT_EQ(taken, rtf.find('}') + 1);
    EXPECT_EQ(reader.Content().text, "text");
}

TEST(RtfReader, ColourTableAndFormatsRunsAcrossGroups) {
    RtfReader reader;
    const std::string rtf =
        "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\cf1 r{\\b\\cf2 B}r\\cf9 auto}";
    reader.Feed(reinterpret_cast<const std::uint8_t*>(rtf.data()), rtf.size());
    const RtfContent& content = reader.Content();
    ASSERT_EQ(content.text, "rBrauto");
    // The runs are "r", "B", "r" and "auto". The inner group sets bold and colour 2 for "B" alone,
    // and its end brings back colour 1 without bold.
    ASSERT_EQ(content.runs.size(), 4u);
    const RtfCharFormat& red = content.formats[content.runs[0].format];
    const RtfCharFormat& blue = content.formats[content.runs[1].format];
    EXPECT_FALSE(red.autoColour);
    // Red is in the low byte, so "\red255" gives 0x0000FF and "\blue255" gives 0xFF0000.
    EXPECT_EQ(red.colour, 0x0000FFu);
    EXPECT_FALSE(red.bold);
    EXPECT_EQ(blue.colour, 0xFF0000u);
    EXPECT_TRUE(blue.bold);
    // The index itself is compared, so going back to an earlier format must reuse its entry and
    // not add an equal one.
    EXPECT_EQ(content.runs[2].format, content.runs[0].format) << "the group's end restores";
    // The table has entries 0 to 2, so "\cf9" falls back to the automatic colour.
    EXPECT_TRUE(content.formats[content.runs[3].format].autoColour) << "no such table entry";
}

TEST(RtfReader, EscapedSemicolonBelongsToTheFontName) {
    struct Case {
        std::string rtf;
        // Font number to font name.
        std::map<int, std::string> names;
    };
    // \'3b and \'3B are a ";" written as an escape, which is part of the name; a literal ";" ends
    // it. Font 1 of the second case therefore becomes "Second;;part".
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
        // Nothing of a font name may leak into the text.
        EXPECT_EQ(reader.Content().text, "x") << c.rtf;
    }
}

TEST(RtfReader, MalformedInputNeverFails) {
    // With 100000 open groups, a reader that called itself for each group could run out of stack.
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
        // The message is cut to 60 characters, since some of these texts are over 100000 bytes
        // long.
        EXPECT_EQ(ReadText(c.rtf), c.text) << c.rtf.substr(0, 60);
    }
    bool finished = false;
    ReadText(deep, &finished);
    EXPECT_TRUE(finished) << "deep nesting still closes the outermost group";
}

TEST(RtfReader, RandomTokenSoupIsReadInAnyChunking) {
    // The pieces join into words and numbers by chance: "\b" then "3" gives "\b3", and "\'" then
    // "3" and "f" a whole escape. The zero byte needs the counted constructor, as a literal would
    // end before it.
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
    // The fixed seed and the plain "%" give the same texts on each run and with any standard
    // library, which a distribution object would not promise.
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
        // The loop stops at the end of the outermost group, where the single Feed above stops
        // taking bytes too.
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
        // One round more than there are bytes: the last one calls Finish and takes whatever text
        // the reader was still holding back.
        for (std::size_t i = 0; i <= rtf.size(); ++i) {
            if (i < rtf.size()) {
                taken.Feed(reinterpret_cast<const std::uint8_t*>(rtf.data()) + i, 1);
            } else {
                taken.Finish();
            }
            // Neither piece nor runs is cleared here, so the sums below count on each call
            // replacing both.
            taken.TakeText(piece, runs);
            text += piece;
            // Runs may be split differently when they are taken in pieces, so they are spread out
            // to one format index per character before comparing.
            for (const RtfRun& run : runs)
                formatOf.insert(formatOf.end(), run.length, run.format);
        }
        ASSERT_EQ(text, whole.Content().text) << rtf;
        // Checked first, because the loop below indexes formatOf by text position.
        ASSERT_EQ(formatOf.size(), text.size());
        std::size_t at = 0;
        for (const RtfRun& run : whole.Content().runs) {
            for (std::size_t k = 0; k < run.length; ++k, ++at) {
                // Each index is looked up in its own reader's format list, and the formats are
                // compared, not the indexes.
                ASSERT_EQ(taken.Content().formats[formatOf[at]],
                          whole.Content().formats[run.format])
                    << rtf;
            }
        }
        // The runs must cover the text in order without gap or overlap: lengths 1, 1, 1 and 4 need
        // starts 0, 1, 2 and 3 and a text of 7 bytes.
        std::size_t covered = 0;
        for (const RtfRun& run : whole.Content().runs) {
            ASSERT_EQ(run.start, covered);
            ASSERT_LT(run.format, whole.Content().formats.size());
            covered += run.length;
        }
        ASSERT_EQ(covered, whole.Content().text.size());
    }
}

}  // namespace
}  // namespace tintwell
