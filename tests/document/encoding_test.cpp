// The encodings of a source: detecting UTF-8, and the page, RTF texts and terminal text of a UTF-8
// source giving its characters, while a Windows-1252 source's outputs stay byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/classifier.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"
#include "document/ansi_text.h"
#include "document/html_export.h"
#include "document/output_buffer.h"
#include "document/rtf_render.h"
#include "document/text_encoding.h"
#include "tests/document/document_test_support.h"

namespace tintwell {
namespace {

// A byte as the view shows it through the Windows-1252 table (an unassigned one as its Latin-1
// control).
char32_t Windows1252Char(std::uint8_t byte) {
    const char16_t shown = writer_detail::Windows1252CodePoint(byte);
    return shown != 0 ? shown : byte;
}

TextEncoding Detected(std::string_view bytes) {
    return DetectEncoding(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(Encoding, UTF8IsDetectedOnlyFromItsMarkOrValidMultiByteText) {
    constexpr auto kUtf8 = TextEncoding::Utf8;
    constexpr auto k1252 = TextEncoding::Windows1252;
    struct Case {
        std::string_view bytes;
        TextEncoding expected;
    };
    const Case cases[] = {
        {"", k1252},
        {"plain ASCII, also with a zero \0 byte", k1252},
        {"\xEF\xBB\xBF", kUtf8},  // the mark alone
        {"\xEF\xBB\xBF"
         "caf\xE9",
         kUtf8},                       // the mark decides, whatever follows
        {"caf\xC3\xA9", kUtf8},        // é
        {"\xE2\x82\xAC 10", kUtf8},    // €
        {"; \xE4\xB8\xAD", kUtf8},     // a CJK character
        {"\xF0\x9F\x98\x80", kUtf8},   // beyond U+FFFF
        {"caf\xE9", k1252},            // é in Windows-1252
        {"\xC3\xA9 and \xE9", k1252},  // one invalid byte is enough
        {"\xC0\x80", k1252},           // an overlong form
        {"\xE0\x80\xAF", k1252},       // another
        {"\xED\xA0\x80", k1252},       // a surrogate
        {"\xF4\x90\x80\x80", k1252},   // beyond U+10FFFF
        {"\xF5\x80\x80\x80", k1252},
        {"the end is cut: \xE2\x82", k1252},
        {"\x80 a lone continuation byte", k1252},
        {"12345678\xC3\xA9"
         "12345678",
         kUtf8},  // across the ASCII runs read eight at a time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        EXPECT_EQ(Detected(c.bytes), c.expected);
    }
    // A choice of its own is taken as it is.
    const SourceDocument latin = MakeSourceDocument("caf\xE9");
    EXPECT_EQ(EncodingOf(latin, EncodingChoice::Utf8), kUtf8);
    EXPECT_EQ(EncodingOf(MakeSourceDocument("caf\xC3\xA9"), EncodingChoice::Windows1252), k1252);
    EXPECT_EQ(EncodingChoiceNamed("UTF-8"), EncodingChoice::Utf8);
    EXPECT_EQ(EncodingChoiceNamed("Auto"), EncodingChoice::Automatic);
    EXPECT_EQ(EncodingChoiceNamed("windows-1252"), EncodingChoice::Windows1252);
    EXPECT_FALSE(EncodingChoiceNamed("utf8"));
    EXPECT_FALSE(EncodingChoiceNamed(""));
}

// The fixture's text as characters: UTF-8 or Windows-1252 decoded, CR LF as LF, the mark left out.
std::u32string Characters(std::string_view bytes, TextEncoding encoding) {
    std::u32string text;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t i = HiddenPrefixLength(data, bytes.size(), encoding);
    while (i < bytes.size()) {
        std::uint32_t codePoint = 0;
        std::size_t length = encoding == TextEncoding::Utf8
                                 ? Utf8SequenceAt(data + i, bytes.size() - i, codePoint)
                                 : 0;
        if (length == 0) {
            codePoint = Windows1252Char(data[i]);
            length = 1;
        }
        if (codePoint != '\r') text += static_cast<char32_t>(codePoint);
        i += length;
    }
    return text;
}

std::u32string FromUtf8(std::string_view bytes) {
    return Characters(bytes, TextEncoding::Utf8);
}

// The characters an RTF reader takes from the RTF for other programs: the text outside the
// groups of the header, "\uN" with its fallback skipped (pairs of surrogates joined), "\'hh" in
// Windows-1252, "\par" and "\tab"; other control words are formatting.
std::u32string RtfCharacters(std::string_view rtf) {
    std::u32string text;
    int depth = 0;
    std::uint32_t highSurrogate = 0;
    for (std::size_t i = 0; i < rtf.size();) {
        const char c = rtf[i];
        if (c == '{' || c == '}') {
            depth += c == '{' ? 1 : -1;
            ++i;
            continue;
        }
        if (c != '\\') {
            if (depth == 1 && c != '\r' && c != '\n') text += static_cast<char32_t>(c);
            ++i;
            continue;
        }
        const char next = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
        if (next == '\\' || next == '{' || next == '}') {
            if (depth == 1) text += static_cast<char32_t>(next);
            i += 2;
            continue;
        }
        if (next == '\'') {
            const auto byte = static_cast<std::uint8_t>(
                std::stoi(std::string(rtf.substr(i + 2, 2)), nullptr, 16));
            if (depth == 1) text += static_cast<char32_t>(Windows1252Char(byte));
            i += 4;
            continue;
        }
        std::size_t end = i + 1;
        while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end])) != 0)
            ++end;
        const std::string word(rtf.substr(i + 1, end - i - 1));
        std::size_t digits = end;
        if (digits < rtf.size() && rtf[digits] == '-') ++digits;
        while (digits < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[digits])) != 0)
            ++digits;
        const std::string number(rtf.substr(end, digits - end));
        i = digits < rtf.size() && rtf[digits] == ' ' ? digits + 1 : digits;
        if (depth != 1) continue;
        if (word == "par") text += U'\n';
        if (word == "tab") text += U'\t';
        if (word == "u") {
            const auto unit = static_cast<std::uint32_t>(std::stoi(number) & 0xFFFF);
            ++i;  // the fallback
            if (unit >= 0xD800 && unit < 0xDC00) {
                highSurrogate = unit;
            } else if (unit >= 0xDC00 && unit < 0xE000) {
                text += static_cast<char32_t>(0x10000 + ((highSurrogate - 0xD800) << 10) +
                                              (unit - 0xDC00));
            } else {
                text += static_cast<char32_t>(unit);
            }
        }
    }
    return text;
}

class EncodedSamples : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { LoadKeywordTables(); }

    static std::string Fixture(const std::string& name) {
        const auto bytes =
            testing::ReadFileBytes(std::string(TINTWELL_FIXTURES) + "/encoding/" + name);
        EXPECT_TRUE(bytes.has_value()) << name;
        return bytes.value_or("");
    }
    static SourceDocument Classified(const std::string& text) {
        SourceDocument document = testing::MakeDocument(text);
        ClassifySource(document, false);
        return document;
    }
};

TEST_F(EncodedSamples, EveryOutputOfAUtf8SourceGivesItsCharacters) {
    const std::string utf8 = Fixture("utf8.zt");
    for (const std::string& text : {utf8, std::string(kUtf8ByteOrderMark) + utf8}) {
        SCOPED_TRACE(text.starts_with(kUtf8ByteOrderMark) ? "with the mark" : "without it");
        const SourceDocument document = Classified(text);
        ASSERT_EQ(EncodingOf(document, EncodingChoice::Automatic), TextEncoding::Utf8);
        const std::u32string characters = FromUtf8(utf8);
        ASSERT_NE(characters.find(U'\u4E2D'), std::u32string::npos);

        HtmlPageOptions options;
        options.encoding = TextEncoding::Utf8;
        std::string html = BuildHtmlPage(document, DefaultColourScheme(), options);
        const std::string_view meta = "<meta charset=utf-8>";
        ASSERT_TRUE(html.starts_with(meta));
        // The page's reader knows the classic page's head alone; the rest is the same.
        html.replace(0, meta.size(), "<meta charset=windows-1252>");
        const testing::HtmlPage page = testing::ParseHtmlPage(html);
        ASSERT_EQ(page.error, "");
        EXPECT_EQ(FromUtf8(testing::TextOf(page.body)), characters);

        const std::string rtf = BuildRtfText(document, DefaultColourScheme(),
                                             RtfAudience::OtherPrograms, TextEncoding::Utf8);
        EXPECT_EQ(RtfCharacters(rtf), characters);
        EXPECT_NE(rtf.find("\\u20013 ?"), std::string::npos) << "the CJK character";
        EXPECT_NE(rtf.find("\\u8364 ?"), std::string::npos) << "the euro sign";

        // The view reads the UTF-8 bytes once the code page says so.
        const std::string view =
            BuildRtfText(document, DefaultColourScheme(), RtfAudience::View, TextEncoding::Utf8);
        EXPECT_TRUE(view.starts_with("{\\rtf1\\ansicpg65001{\\fonttbl"));
        const auto read = testing::ReadRtf(view);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(FromUtf8(testing::TextOf(*read)), characters);

        AnsiOptions ansi;
        ansi.encoding = TextEncoding::Utf8;
        const std::string shown =
            testing::WithoutEscapes(BuildAnsiText(document, DefaultColourScheme(), ansi));
        EXPECT_EQ(FromUtf8(shown), characters);
    }
}

TEST_F(EncodedSamples, AWindows1252SourceIsWrittenAsAlways) {
    const std::string text = Fixture("windows_1252.zt");
    const SourceDocument document = Classified(text);
    ASSERT_EQ(EncodingOf(document, EncodingChoice::Automatic), TextEncoding::Windows1252);
    const ColourScheme scheme = DefaultColourScheme();
    HtmlPageOptions options;
    options.title = "windows_1252.zt";
    options.encoding = TextEncoding::Windows1252;
    EXPECT_EQ(BuildHtmlPage(document, scheme, options),
              BuildHtmlPage(document, scheme, "windows_1252.zt"));
    for (const RtfAudience audience : {RtfAudience::View, RtfAudience::OtherPrograms}) {
        EXPECT_EQ(BuildRtfText(document, scheme, audience, TextEncoding::Windows1252),
                  BuildRtfText(document, scheme, audience));
    }
    // The same letters as the UTF-8 sample, read through the Windows-1252 table.
    const std::u32string characters = Characters(text, TextEncoding::Windows1252);
    const std::u32string utf8 = FromUtf8(Fixture("utf8.zt"));
    for (const char32_t letter : {U'\u00E9', U'\u00FC', U'\u20AC', U'\u00DF'}) {
        EXPECT_EQ(std::count(characters.begin(), characters.end(), letter),
                  std::count(utf8.begin(), utf8.end(), letter));
    }
    EXPECT_EQ(RtfCharacters(BuildRtfText(document, scheme, RtfAudience::OtherPrograms)),
              characters);
}

// The classifier knows no characters beyond ASCII: a character whose bytes it gave different
// styles is written in its first byte's, so that no tag or switch splits it.
TEST_F(EncodedSamples, NoWriterSplitsACharacterOfDifferentlyStyledBytes) {
    const std::string text = "a \xE2\x82\xAC b";
    SourceDocument document = testing::MakeDocument(text, {1, 1, 3 + kBoldFlag, 8, 12, 1, 1});
    HtmlPageOptions options;
    options.encoding = TextEncoding::Utf8;
    const std::string page = BuildHtmlPage(document, DefaultColourScheme(), options);
    EXPECT_NE(page.find("\xE2\x82\xAC"), std::string::npos) << page;
    const std::string view =
        BuildRtfText(document, DefaultColourScheme(), RtfAudience::View, TextEncoding::Utf8);
    EXPECT_NE(view.find("\xE2\x82\xAC"), std::string::npos) << view;
    AnsiOptions ansi;
    ansi.encoding = TextEncoding::Utf8;
    EXPECT_NE(BuildAnsiText(document, DefaultColourScheme(), ansi).find("\xE2\x82\xAC"),
              std::string::npos);
    EXPECT_EQ(document.styleBytes[3], 8) << "the document's own style bytes stay as they are";
}

TEST_F(EncodedSamples, TerminalTextShowsTheControlsOfAUtf8Text) {
    // NEL (U+0085) and CSI (U+009B) are controls to a terminal; a raw 0x9B byte, which is no
    // UTF-8, is the Windows-1252 character it is.
    const SourceDocument document = Classified(
        "a\xC2\x85"
        "b\xC2\x9B"
        "c\x1B"
        "d\x9B"
        "\xC3\xA9");
    AnsiOptions ansi;
    ansi.encoding = TextEncoding::Utf8;
    const std::string shown =
        testing::WithoutEscapes(BuildAnsiText(document, DefaultColourScheme(), ansi));
    EXPECT_EQ(shown, "a<U+0085>b<U+009B>c^[d\xE2\x80\xBA\xC3\xA9");
}

}  // namespace
}  // namespace tintwell
