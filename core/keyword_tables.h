// The two built-in vocabularies: Zanthic keywords (class 3, bold) and x86 mnemonics (class 2).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tintwell {

inline constexpr std::size_t kBasicKeywordCount = 90;
inline constexpr std::size_t kAsmMnemonicCount = 232;
// No entry of either table is longer; longer words need no lookup.
inline constexpr std::size_t kMaxKeywordLength = 17;

// Fills both tables from the built-in lists, mnemonics lower-cased. Must run before the first
// lookup; running it again rebuilds the same tables.
void LoadKeywordTables();

// The loaded tables, in list order (empty strings before LoadKeywordTables).
const std::array<std::string, kBasicKeywordCount>& BasicKeywords();
const std::array<std::string, kAsmMnemonicCount>& AsmMnemonics();

// Result bits of LookupKeyword.
inline constexpr std::uint8_t kInBasicKeywords = 1;
inline constexpr std::uint8_t kInAsmMnemonics = 2;

// Which tables hold a word that is already lower case; exact, byte-for-byte comparison.
std::uint8_t LookupKeyword(std::string_view lowerWord);

// A lower-case word of at most kMaxKeywordLength bytes, zero-padded; the classifier builds it
// while it lower-cases, so a lookup copies nothing.
using KeywordKey = std::array<std::uint64_t, 3>;
static_assert(sizeof(KeywordKey) > kMaxKeywordLength);
std::uint8_t LookupKeywordKey(const KeywordKey& key);
inline bool IsBasicKeyword(std::string_view lowerWord) {
    return (LookupKeyword(lowerWord) & kInBasicKeywords) != 0;
}
inline bool IsAsmMnemonic(std::string_view lowerWord) {
    return (LookupKeyword(lowerWord) & kInAsmMnemonics) != 0;
}

// A to Z raised by 32; every other byte unchanged.
constexpr std::uint8_t LowerAscii(std::uint8_t byte) {
    return (byte >= 'A' && byte <= 'Z') ? static_cast<std::uint8_t>(byte + 32) : byte;
}
std::string LowerCaseAscii(std::string_view text);

}  // namespace tintwell
