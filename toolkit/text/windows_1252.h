// The Windows-1252 table through which the toolkit shows bytes: bytes to UTF-16 and back, and the
// case folding the view's search uses. Standard library only.
#pragma once

#include <array>
#include <string>

namespace tintwell {

// The UTF-16 code unit that shows a byte. 0x80 to 0x9F come from the table; its five unassigned
// bytes keep their C1 code points, so that they survive a round trip. Every other byte is its own
// Latin-1 code point.
char16_t Windows1252Unit(unsigned char byte);
std::u16string Windows1252ToUtf16(const std::string& bytes);
// The byte that shows a UTF-16 code unit, or '?' when the table has none.
char Windows1252Byte(char16_t unit);
// Unmappable characters (a surrogate pair counts as one) become '?'.
std::string Utf16ToWindows1252(const std::u16string& text);

// Each byte's simple case-folded form where the table has one (A to a, \xC0 to \xE0, \x8A to
// \x9A, \x9F to \xFF, ...); every other byte maps to itself.
using CaseFoldTable = std::array<unsigned char, 256>;
const CaseFoldTable& Windows1252CaseFolding();

}  // namespace tintwell
