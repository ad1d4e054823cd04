// The Windows-1252 table and its case folding.
#include "toolkit/text/windows_1252.h"

namespace tintwell {
namespace {

constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Upper-case letters of the table and their lower-case forms, beyond the two Latin-1 ranges that
// differ by 0x20: S, OE and Z with caron, Y with diaeresis. The multiplication and division
// signs (0xD7, 0xF7) sit in those ranges but are no letters.
constexpr CaseFoldTable BuildCaseFolding() {
    CaseFoldTable fold{};
    for (std::size_t b = 0; b < fold.size(); ++b)
        fold[b] = static_cast<unsigned char>(b);
    for (std::size_t b = 'A'; b <= 'Z'; ++b)
        fold[b] = static_cast<unsigned char>(b + 0x20);
    for (std::size_t b = 0xC0; b <= 0xDE; ++b) {
        if (b != 0xD7) fold[b] = static_cast<unsigned char>(b + 0x20);
    }
    fold[0x8A] = 0x9A;
    fold[0x8C] = 0x9C;
    fold[0x8E] = 0x9E;
    fold[0x9F] = 0xFF;
    return fold;
}

constexpr CaseFoldTable kCaseFolding = BuildCaseFolding();

}  // namespace

char16_t Windows1252Unit(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighTable[byte - 0x80] : static_cast<char16_t>(byte);
}

char Windows1252Byte(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
    for (std::size_t i = 0; i < kHighTable.size(); ++i) {
        if (kHighTable[i] == unit) return static_cast<char>(0x80 + i);
    }
    return '?';
}

std::u16string Windows1252ToUtf16(const std::string& bytes) {
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[i] = Windows1252Unit(static_cast<unsigned char>(bytes[i]));
    }
    return text;
}

std::string Utf16ToWindows1252(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;
            bytes.push_back('?');
            continue;
        }
        bytes.push_back(Windows1252Byte(unit));
    }
    return bytes;
}

const CaseFoldTable& Windows1252CaseFolding() {
    return kCaseFolding;
}

}  // namespace tintwell
