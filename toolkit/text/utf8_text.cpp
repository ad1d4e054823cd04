// UTF-8 sequences, the characters shown for bytes, case folding and the kinds of characters.
#include "toolkit/text/utf8_text.h"

#include <tuple>

#include "toolkit/text/windows_1252.h"

namespace tintwell {
namespace {

// Converts between bytes, code points and UTF-16 units, and folds and classes characters.
// Utf8SequenceLength is the one judge of well-formed UTF-8: stepping forward, stepping back and
// showing bytes all rest on it, so they agree on where a character starts. A byte it refuses is
// taken alone through the Windows-1252 table, so a walk over malformed text still moves on by at
// least one byte. No state is kept between calls.
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// Takes code points up to U+10FFFF, so that the offset fits the 20 bits a surrogate pair carries.
// U+1F600 has offset 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give
// 0xDE00.
void AppendUtf16(char32_t codePoint, std::u16string& out) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    const char32_t offset = codePoint - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

// Reads text[0] before it looks at size, so size must be at least 1.
std::size_t Utf8SequenceLength(const unsigned char* text, std::size_t size) {
    const unsigned char lead = text[0];
    std::size_t length = 0;
    unsigned char low = 0x80;   // the range of the second byte, which rules out overlong forms,
    unsigned char high = 0xBF;  // surrogates and code points beyond U+10FFFF
    // 0xC0 and 0xC1 are left out because they could only encode ASCII in two bytes; from 0xF5 on,
    // a lead would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // 0xE0 0x80 would spell a code point below U+0800, which has a shorter form; 0xED 0xA0
        // would begin a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size test must come first: it keeps text[1] and the loop below from reading past the end
    // of a sequence cut short.
    if (size < length || text[1] < low || text[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(text[i])) return 0;
    }
    return length;
}

TextCharacter Utf8CharacterAt(const char* text, std::size_t size, std::size_t position) {
    const auto* at = reinterpret_cast<const unsigned char*>(text + position);
    if (at[0] < 0x80) return {1, at[0], true};
    const std::size_t length = Utf8SequenceLength(at, size - position);
    if (length == 0) return {1, Windows1252Unit(at[0]), false};
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
    char32_t codePoint = at[0] & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (at[i] & 0x3F);
    return {length, codePoint, true};
}

std::size_t Utf8CharacterBefore(const char* text, std::size_t position) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (!IsContinuation(bytes[position - 1])) return position - 1;
    // A lead byte always starts a character, and a well-formed sequence from it that ends at
    // position is the character before; else the byte before stands alone.
    for (std::size_t back = 2; back <= 4 && back <= position; ++back) {
        const unsigned char byte = bytes[position - back];
        if (!IsContinuation(byte)) {
            // Passing back as the size hides the bytes from position on, so a sequence that would
            // run past position is refused. The length must equal back as well: in C3 A9 A9, the
            // lead three bytes back makes a sequence of two, so the last A9 is a character of its
            // own.
            return Utf8SequenceLength(bytes + position - back, back) == back ? position - back
                                                                             : position - 1;
        }
    }
    return position - 1;
}

// ASCII is the same in both encodings and takes the short way. A malformed byte in UTF-8 text
// advances by one, so the bytes after it are still tried as the start of a sequence.
void AppendShownUnits(const char* bytes, std::size_t count, bool utf8, std::u16string& out) {
    for (std::size_t i = 0; i < count;) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            out.push_back(byte);
            ++i;
        } else if (!utf8) {
            out.push_back(Windows1252Unit(byte));
            ++i;
        } else {
            const TextCharacter character = Utf8CharacterAt(bytes, count, i);
            AppendUtf16(character.codePoint, out);
            i += character.length;
        }
    }
}

std::u16string ShownText(const char* bytes, std::size_t count, bool utf8) {
    std::u16string text;
    // The units never outnumber the bytes, since even a four-byte sequence gives just two, so this
    // one reservation is enough.
    text.reserve(count);
    AppendShownUnits(bytes, count, utf8, text);
    return text;
}

std::u16string ShownText(std::string_view bytes, bool utf8) {
    return ShownText(bytes.data(), bytes.size(), utf8);
}

// The limits choose the shortest form, the only one Utf8SequenceLength accepts: U+00E9 becomes C3
// A9. Callers must keep surrogates out, as Utf8OfUnits does; one would come out as three bytes
// that are not well-formed.
void AppendUtf8(char32_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::string ShownUtf8(std::string_view bytes, bool utf8) {
    std::string out;
    // A byte taken through the table can grow to two or three bytes, so the extra eighth is only a
    // first guess; the string grows further when needed.
    out.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const std::size_t length =
            byte < 0x80 || !utf8
                ? 0
                : Utf8SequenceLength(reinterpret_cast<const unsigned char*>(bytes.data() + i),
                                     bytes.size() - i);
        if (length > 0) {
            // A well-formed sequence is copied as it stands, with no need to decode it and encode
            // it again.
            out.append(bytes.data() + i, length);
            i += length;
        } else {
            AppendUtf8(Windows1252Unit(byte), out);
            ++i;
        }
    }
    return out;
}

// Replaces what bytes held. The result tells whether anything was dropped; the converted rest is
// there either way.
bool Utf8OfUnits(std::u16string_view units, std::string& bytes) {
    bytes.clear();
    bool whole = true;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The low half is used up here, so
            // the index skips it.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            whole = false;
            continue;
        }
        AppendUtf8(unit, bytes);
    }
    return whole;
}

char32_t FoldCase(char32_t c) {
    // Pairs of an upper-case letter at an even (or odd) code point and its lower case after it.
    auto pair = [c](char32_t first, char32_t last, bool upperEven) -> char32_t {
        // 0 can mean "not in this range" because the ranges start at 0x100. With upperEven, 0x100
        // folds to 0x101; without it, 0x139 folds to 0x13A.
        if (c < first || c > last) return 0;
        return ((c % 2 == 0) == upperEven) ? c + 1 : c;
    };
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    // 0xD7 is the multiplication sign; adding 0x20 would fold it to the division sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    // These have no partner of the same UTF-8 length. The test must precede the ranges, or 0x130
    // would fold to 0x131.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    for (const auto& [first, last, upperEven] :
         {std::tuple{0x100u, 0x137u, true}, std::tuple{0x139u, 0x148u, false},
          std::tuple{0x14Au, 0x177u, true}, std::tuple{0x179u, 0x17Eu, false},
          std::tuple{0x1CDu, 0x1DCu, false}, std::tuple{0x1DEu, 0x1EFu, true},
          std::tuple{0x1F8u, 0x21Fu, true}, std::tuple{0x222u, 0x233u, true},
          std::tuple{0x460u, 0x481u, true}, std::tuple{0x48Au, 0x4BFu, true},
          std::tuple{0x4C1u, 0x4CEu, false}, std::tuple{0x4D0u, 0x52Fu, true},
          std::tuple{0x1E00u, 0x1E95u, true}, std::tuple{0x1EA0u, 0x1EFFu, true}}) {
        if (const char32_t folded = pair(first, last, upperEven); folded != 0) return folded;
    }
    // Greek: the capitals and those with an accent, and the final sigma as the sigma.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c == 0x3C2) return 0x3C3;
    // Cyrillic and Armenian capitals, fullwidth Latin capitals.
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c == 0x4C0) return 0x4CF;
    if (c >= 0x531 && c <= 0x556) return c + 0x30;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
    return c;
}

CharKind KindOfByte(unsigned char byte) {
    if (byte == '\n') return CharKind::LineBreak;
    if (byte == ' ' || byte == '\t') return CharKind::Space;
    if (byte == '_' || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
        (byte >= 'A' && byte <= 'Z') || byte >= 0xC0) {
        return CharKind::Word;
    }
    return CharKind::Other;
}

CharKind KindOfCodePoint(char32_t c) {
    if (c < 0x80) return KindOfByte(static_cast<unsigned char>(c));
    // Blanks are tested before punctuation because 0xA0, 0x202F and 0x205F also lie inside the
    // punctuation ranges below.
    if (c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000) {
        return CharKind::Space;
    }
    // The three exceptions below 0xC0 are letters: the two ordinal signs and the micro sign.
    const bool punctuation = (c >= 0x80 && c <= 0xBF && c != 0xAA && c != 0xB5 && c != 0xBA) ||
                             c == 0xD7 || c == 0xF7 || (c >= 0x2010 && c <= 0x2BFF) ||
                             (c >= 0x3001 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE4F) ||
                             (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
                             (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
    return punctuation ? CharKind::Other : CharKind::Word;
}

}  // namespace tintwell
