// Tests of the view's stream-in: renderer-shaped texts, chunking, errors of the callback, and
// what the view shows of them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_testing.h"

namespace tintwell {
namespace {

using test::ChunkSource;

// Streams RTF into a rich text view through a callback and checks the bytes, colours and weights
// the view then reports. RendererRtf and ExpectedView each walk the same source and style bytes,
// one to make the stream's input and the other the content the view has to show, so a change in
// how styles are read belongs in both. Other tests use hand-written RTF or bare callbacks for
// streams that fail, stop early or miscount. The fixture gives each test its own window and view.
// In this table the index is the class and the low byte of a colour is red.
constexpr std::array<std::uint32_t, 14> kColours = {
    0xFFFFFF, 0x000000, 0x724B92, 0x666600, 0xAAAA00, 0x724B92, 0x000001,
    0x000002, 0x000003, 0x000004, 0x666601, 0x000005, 0x000006, 0x000007,
};

// An RTF text laid out as the program's renderer lays it out: one font, colour k for class k,
// "\b "/"\b0 " and "\cfN " switches, "\line " for LF, CR and zero bytes dropped, and backslashes
// and braces escaped.
std::string RendererRtf(const std::string& source, const std::vector<std::uint8_t>& styles) {
    std::string rtf = "{\\rtf1{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier;}}{\\colortbl ;";
    // The lone ";" of the header already fills entry 0 of the colour table, so starting at 1 makes
    // \cfN select kColours[N].
    for (std::size_t k = 1; k < kColours.size(); ++k) {
        // Class 2, 0x724B92, becomes \red146\green75\blue114.
        rtf += "\\red" + std::to_string(kColours[k] & 0xFF) + "\\green" +
               std::to_string((kColours[k] >> 8) & 0xFF) + "\\blue" +
               std::to_string((kColours[k] >> 16) & 0xFF) + ";";
    }
    rtf += "}\\f0\\fs20 ";
    bool bold = false;
    // No class is ever 0 when compared below, so the first byte always writes its \cf.
    int last = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        // A style byte is a class plus 64 for bold. "If" in style 67 followed by " a" in style 0
        // gives "\b \cf3 If\b0 \cf1  a": the first blank after a control word only ends it, the
        // second is the text's own.
        int s = styles[i];
        if (s & 64) {
            s -= 64;
            if (!bold) rtf += "\\b ";
            bold = true;
        } else if (bold) {
            rtf += "\\b0 ";
            bold = false;
        }
        // Style 0 shares class 1, so going from one to the other writes no switch.
        if (s == 0) s = 1;
        if (s != last) {
            rtf += "\\cf" + std::to_string(s) + " ";
            last = s;
        }
        // The switches come before the byte is looked at, so a line break carries its own style,
        // and a dropped CR or zero byte can still leave a switch behind.
        const char c = source[i];
        if (c == '\n') {
            rtf += "\\line ";
        } else if (c == '\r' || c == '\0') {
        } else if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += c;
        } else {
            rtf += c;
        }
    }
    return rtf + "}";
}

struct Expected {
    std::string text;
    // One format for each byte of text, line breaks included; ExpectView relies on the equal
    // lengths.
    std::vector<ViewCharFormat> formats;
};

// Needs a style for each source byte and classes no higher than 13, the last index of kColours.
Expected ExpectedView(const std::string& source, const std::vector<std::uint8_t>& styles) {
    Expected expected;
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\r' || source[i] == '\0') continue;
        expected.text.push_back(source[i]);
        // The low six bits are the class, the same split RendererRtf makes by subtracting 64.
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
    // Runs parallel to source: styles[i] belongs to source[i], so both have to grow together, as
    // add does below.
    std::vector<std::uint8_t> styles;
};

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
    add("\n\tPrint", 67);
    add(" \"\x9F\xFF\"", 12);
    // The explicit length keeps the zero byte; built from the literal alone, the string would end
    // before it and be empty.
    add(std::string("\0z", 2), 1);
    add("\r", 0);
    add("{", 11);
    add("}\\", 75);
    add("\n\n", 0);
    return sample;
}

class StreamInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureToolkit();
        // The view is created inside this window, so the window has to come first. A failed
        // assertion here keeps the test's body from running, while TearDown still shuts the
        // toolkit down.
        ASSERT_TRUE(OpenWindow(kMainWindow, 0, 0, 400, 300, "view", kWindowTitleOnly, 0));
        ASSERT_TRUE(CreateRichTextView(kMainWindow, kViewControl, 0, 0, 400, 300));
    }
    void TearDown() override { ShutdownToolkit(); }

    void ExpectView(const Expected& expected) {
        EXPECT_EQ(ViewText(kViewControl), expected.text);
        const std::vector<ViewCharFormat> formats = ViewFormats(kViewControl);
        // The loop indexes both vectors, so unequal lengths have to stop here. The assertion
        // leaves only this helper; the calling test goes on.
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
    // The return value counts bytes of RTF taken from the callback, not characters shown.
    EXPECT_EQ(read, static_cast<std::int64_t>(source.text.size()));
    EXPECT_EQ(source.position, source.text.size());
    ExpectView(ExpectedView(sample.source, sample.styles));
}

TEST_F(StreamInTest, ChunkSizeDoesNotChangeTheResult) {
    const Sample sample = MixedSample();
    const Expected expected = ExpectedView(sample.source, sample.styles);
    // A chunk of 1 cuts every control word, escape and number apart, so the reader has to keep its
    // state between calls. All four rounds fill the same view, so content left from an earlier
    // round would fail the comparison.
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
        // The two bytes are CR and LF in plain class 1, so bold goes on and off again on every
        // line. The whole text comes to about 80 KB of RTF.
        sample.styles.insert(sample.styles.end(), 2, 0);
    }
    ChunkSource source{RendererRtf(sample.source, sample.styles), 4096};
    EditStream stream = source.Stream();
    StreamIn(kViewControl, stream);
    EXPECT_EQ(stream.error, 0u);
    ExpectView(ExpectedView(sample.source, sample.styles));
}

TEST_F(StreamInTest, EmptyDocumentShowsNothing) {
    ChunkSource source{RendererRtf("", {})};
    EditStream stream = source.Stream();
    StreamIn(kViewControl, stream);
    EXPECT_EQ(stream.error, 0u);
    EXPECT_EQ(ViewText(kViewControl), "");
}

TEST_F(StreamInTest, CallbackErrorBecomesTheStreamError) {
    // Fills the view first, so that its being empty after the failed stream-in shows the old text
    // was cleared.
    ChunkSource source{"{\\rtf1 old}"};
    EditStream first = source.Stream();
    StreamIn(kViewControl, first);
    ASSERT_EQ(ViewText(kViewControl), "old");

    ChunkSource failing{"{\\rtf1 new}"};
    failing.failWith = 7;
    EditStream stream = failing.Stream();
    EXPECT_EQ(StreamIn(kViewControl, stream), 0);
    EXPECT_EQ(stream.error, 7u);
    // An error ends the stream at once, without a second call.
    EXPECT_EQ(failing.calls, 1);
    EXPECT_EQ(ViewText(kViewControl), "") << "the stream-in replaces the whole content";
}

TEST_F(StreamInTest, TruncatedTextKeepsWhatWasReadAndReportsTheCallbacksAnswer) {
    // The closing brace is missing, so the reader cannot tell that the text is complete and calls
    // once more. Of the two blanks after \b0 the first ends the control word and the second is
    // shown.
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
    return 0;
}
std::uint32_t Oversized(std::uintptr_t cookie, std::uint8_t* buffer, std::int32_t capacity,
                        std::int32_t* countOut) {
    // The cookie carries the address of the test's call counter, which has to outlive the
    // stream-in.
    auto* calls = reinterpret_cast<int*>(cookie);
    // The first call sees 0 and delivers; a later one ends the stream with error 1.
    if ((*calls)++ > 0) return 1;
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
    // Only what fits the buffer counts: 64 KB from the one call that delivered, without the 1000
    // bytes claimed on top.
    EXPECT_EQ(read, 64 * 1024);
    EXPECT_EQ(ViewText(kViewControl).size(), 64u * 1024u);
}

TEST_F(StreamInTest, HighBytesShowThroughWindows1252AndFontIsSettable) {
    // The bytes 0x80 and 0xE9 arrive raw and 0x9F as a hexadecimal escape; both ways have to give
    // the same kind of character.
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

}  // namespace
}  // namespace tintwell
