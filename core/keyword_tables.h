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
// while it lower-cases, so a lookup copies nothing. LookupKeywordKey is below.
using KeywordKey = std::array<std::uint64_t, 3>;
static_assert(sizeof(KeywordKey) > kMaxKeywordLength);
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

// The index behind LookupKeywordKey, inline because the classifier looks up nearly every word.
// Two-choice (cuckoo) hashing over zero-padded keys: every word sits in one of its two slots, so
// a lookup is two loads and two compares without a probe loop. Words hold no zero byte, so the
// padding also encodes the length. Filled by LoadKeywordTables; all zero (finding nothing) before.
namespace detail {
inline constexpr unsigned kKeywordSlotBits = 10;
struct KeywordSlot {
    KeywordKey key{};
    std::uint8_t tables = 0;  // 0: empty slot
};
extern std::array<KeywordSlot, std::size_t{1} << kKeywordSlotBits> keywordSlots;
extern std::uint64_t keywordSeed;
// Bit n of entry b is set when some entry begins with byte b and is n bytes long. Most words of
// a program fail this test, which is far cheaper than building their key.
extern std::array<std::uint32_t, 256> keywordLengths;
static_assert(kMaxKeywordLength < 32);

// The three products are independent, so they overlap; both slot indices come from the high
// bits, which every bit of the key reaches.
inline std::uint64_t KeywordHash(const KeywordKey& key, std::uint64_t seed) {
    const std::uint64_t h = (key[0] ^ seed) * 0xC2B2AE3D27D4EB4Full +
                            (key[1] ^ (seed >> 17)) * 0x165667B19E3779F9ull +
                            key[2] * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 41);
}
inline std::size_t FirstKeywordSlot(std::uint64_t h) {
    return static_cast<std::size_t>(h >> (64 - kKeywordSlotBits));
}
inline std::size_t SecondKeywordSlot(std::uint64_t h) {
    return static_cast<std::size_t>(h >> (64 - 2 * kKeywordSlotBits)) &
           ((std::size_t{1} << kKeywordSlotBits) - 1);
}
}  // namespace detail

// False only for lower-case words that no table holds (length 1 to kMaxKeywordLength).
inline bool MayBeKeyword(std::uint8_t lowerFirst, std::size_t length) {
    return ((detail::keywordLengths[lowerFirst] >> length) & 1) != 0;
}

// Which tables hold the word of `key`; exact, like LookupKeyword.
inline std::uint8_t LookupKeywordKey(const KeywordKey& key) {
    const std::uint64_t h = detail::KeywordHash(key, detail::keywordSeed);
    const detail::KeywordSlot& first = detail::keywordSlots[detail::FirstKeywordSlot(h)];
    const detail::KeywordSlot& second = detail::keywordSlots[detail::SecondKeywordSlot(h)];
    // Whole-key compares without early exits, which would mispredict on every other word.
    const auto same = [&key](const detail::KeywordSlot& slot) {
        return ((slot.key[0] ^ key[0]) | (slot.key[1] ^ key[1]) | (slot.key[2] ^ key[2])) == 0;
    };
    return static_cast<std::uint8_t>((same(first) ? first.tables : 0) |
                                     (same(second) ? second.tables : 0));
}

}  // namespace tintwell
