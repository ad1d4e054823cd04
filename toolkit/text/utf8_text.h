// A view's text as characters: UTF-8 sequences (a byte that is no part of a well-formed one is a
// character of its own, shown as its Windows-1252 character), the characters shown for bytes in
// either encoding, case folding of letters beyond ASCII, and what a character counts as in a
// word. Standard library only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tintwell {

// The bytes of the well-formed UTF-8 sequence at text[0, size) (2 to 4), or 0 when none starts
// there (an ASCII byte included).
std::size_t Utf8SequenceLength(const unsigned char* text, std::size_t size);

// The character at position of a text of size bytes (position < size): its length in bytes and
// its code point; a byte outside a well-formed sequence is one character, its Windows-1252 one.
struct TextCharacter {
    std::size_t length = 1;
    char32_t codePoint = 0;
    bool wellFormed = true;  // false for a byte shown through the Windows-1252 table
};
TextCharacter Utf8CharacterAt(const char* text, std::size_t size, std::size_t position);
// Where the character that ends at position starts (position > 0 and on a character's edge).
std::size_t Utf8CharacterBefore(const char* text, std::size_t position);

// The UTF-16 units that show bytes: every byte through the Windows-1252 table, or (utf8) every
// well-formed sequence as its character and every other byte through the table.
void AppendShownUnits(const char* bytes, std::size_t count, bool utf8, std::u16string& out);
std::u16string ShownText(const char* bytes, std::size_t count, bool utf8);
std::u16string ShownText(std::string_view bytes, bool utf8);
// The same as well-formed UTF-8: for other programs, which take nothing else.
std::string ShownUtf8(std::string_view bytes, bool utf8);
void AppendUtf8(char32_t codePoint, std::string& out);
void AppendUtf16(char32_t codePoint, std::u16string& out);

// Characters typed (UTF-16) as UTF-8 bytes; false, with the rest converted, when a surrogate
// stands alone.
bool Utf8OfUnits(std::u16string_view units, std::string& bytes);

// The simple case folding of the letters of Latin, Greek, Cyrillic and Armenian and of fullwidth
// Latin: a letter and its fold have UTF-8 sequences of one length. Every other character maps to
// itself.
char32_t FoldCase(char32_t codePoint);

// What a character is for the word moves: blanks (tab, space, no-break and the wide spaces),
// punctuation and symbols, or letters and digits (every other character beyond ASCII, CJK
// included).
enum class CharKind { Space, LineBreak, Word, Other };
CharKind KindOfCodePoint(char32_t codePoint);
// A byte of a Windows-1252 text: bytes from 0xC0 are letters.
CharKind KindOfByte(unsigned char byte);

}  // namespace tintwell
