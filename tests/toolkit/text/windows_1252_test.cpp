// Tests of the Windows-1252 table: bytes to UTF-16 and back, and its case folding.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/text/windows_1252.h"

namespace tintwell {
namespace {

TEST(Windows1252, HighControlRangeUsesTheTable) {
    struct Case {
        unsigned char byte;
        char16_t unit;
    };
    const Case cases[] = {
        {0x80, 0x20AC},
        {0x82, 0x201A},
        {0x83, 0x0192},
        {0x85, 0x2026},
        {0x8A, 0x0160},
        {0x8C, 0x0152},
        {0x8E, 0x017D},
        {0x91, 0x2018},
        {0x92, 0x2019},
        {0x93, 0x201C},
        {0x94, 0x201D},
        {0x96, 0x2013},
        {0x97, 0x2014},
        {0x99, 0x2122},
        {0x9C, 0x0153},
        {0x9F, 0x0178},
        // Unassigned bytes keep their code points, so they survive the way back.
        {0x81, 0x0081},
        {0x8D, 0x008D},
        {0x8F, 0x008F},
        {0x90, 0x0090},
        {0x9D, 0x009D},
        // Outside 0x80-0x9F every byte is its Latin-1 code point.
        {0x00, 0x0000},
        {0x41, 0x0041},
        {0x7F, 0x007F},
        {0xA0, 0x00A0},
        {0xE9, 0x00E9},
        {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        const std::u16string text = Windows1252ToUtf16(std::string(1, static_cast<char>(c.byte)));
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0], c.unit) << "byte " << int(c.byte);
    }
}

TEST(Windows1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf16ToWindows1252(Windows1252ToUtf16(all)), all);
}

TEST(Windows1252, UnmappableCharactersBecomeQuestionMarks) {
    // U+0080 is not 0x80 (that is the euro sign), U+4E2D has no byte, and a surrogate pair is one
    // character.
    const std::u16string text = {u'a', 0x0080, 0x4E2D, 0xD83D, 0xDE00, u'b'};
    EXPECT_EQ(Utf16ToWindows1252(text), "a???b");
}

TEST(Windows1252, CaseFoldingPairsTheTablesLetters) {
    const CaseFoldTable& fold = Windows1252CaseFolding();
    struct Case {
        unsigned char byte;
        unsigned char folded;
    };
    const Case cases[] = {
        {'A', 'a'},   {'Z', 'z'},   {'a', 'a'},   {'@', '@'},   {'[', '['},   {0xC0, 0xE0},
        {0xDE, 0xFE}, {0xD7, 0xD7}, {0xDF, 0xDF}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E},
        {0x9F, 0xFF}, {0xFF, 0xFF}, {0xB5, 0xB5}, {0x80, 0x80},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fold[c.byte], c.folded) << "byte " << int(c.byte);
    // Folding twice changes nothing.
    for (std::size_t b = 0; b < fold.size(); ++b)
        EXPECT_EQ(fold[fold[b]], fold[b]) << "byte " << b;
}

}  // namespace
}  // namespace tintwell
