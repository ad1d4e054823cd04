// Byte sets of the classifier, from one constexpr 256-entry table of named flags.
// Bytes 128 to 255 and the tab belong to no set.
#pragma once

#include <array>
#include <cstdint>

namespace tintwell {

enum CharFlag : std::uint16_t {
    kLetter = 1 << 0,       // a-z, A-Z, underscore
    kDigit = 1 << 1,        // 0-9
    kBlank = 1 << 2,        // the space only
    kOperator = 1 << 3,     // + - / * = > < & | ! %
    kSeparator = 1 << 4,    // ( ) [ ] ,
    kPointerMark = 1 << 5,  // @ ? *
    kNumberByte = 1 << 6,   // digit, dot, e, E
    kLineEnd = 1 << 7,      // LF or the zero byte; CR is none
    kTypeSuffix = 1 << 8,   // b c d f l q s w, either case
};

namespace detail {
constexpr std::array<std::uint16_t, 256> MakeCharFlags() {
    std::array<std::uint16_t, 256> flags{};
    for (int c = 'a'; c <= 'z'; ++c) flags[c] |= kLetter;
    for (int c = 'A'; c <= 'Z'; ++c) flags[c] |= kLetter;
    flags['_'] |= kLetter;
    for (int c = '0'; c <= '9'; ++c) flags[c] |= kDigit | kNumberByte;
    flags[' '] |= kBlank;
    for (char c : {'+', '-', '/', '*', '=', '>', '<', '&', '|', '!', '%'}) flags[c] |= kOperator;
    for (char c : {'(', ')', '[', ']', ','}) flags[c] |= kSeparator;
    for (char c : {'@', '?', '*'}) flags[c] |= kPointerMark;
    for (char c : {'.', 'e', 'E'}) flags[c] |= kNumberByte;
    flags['\n'] |= kLineEnd;
    flags[0] |= kLineEnd;
    for (char c : {'b', 'c', 'd', 'f', 'l', 'q', 's', 'w'}) {
        flags[c] |= kTypeSuffix;
        flags[c - 32] |= kTypeSuffix;
    }
    return flags;
}
}  // namespace detail

inline constexpr std::array<std::uint16_t, 256> kCharFlags = detail::MakeCharFlags();

constexpr bool HasFlag(std::uint8_t b, std::uint16_t flag) { return (kCharFlags[b] & flag) != 0; }
constexpr bool IsLetter(std::uint8_t b) { return HasFlag(b, kLetter); }
constexpr bool IsDigit(std::uint8_t b) { return HasFlag(b, kDigit); }
constexpr bool IsIdentifierByte(std::uint8_t b) { return HasFlag(b, kLetter | kDigit); }
constexpr bool IsBlank(std::uint8_t b) { return HasFlag(b, kBlank); }
constexpr bool IsOperator(std::uint8_t b) { return HasFlag(b, kOperator); }
constexpr bool IsSeparator(std::uint8_t b) { return HasFlag(b, kSeparator); }
constexpr bool IsPointerMark(std::uint8_t b) { return HasFlag(b, kPointerMark); }
constexpr bool IsNumberByte(std::uint8_t b) { return HasFlag(b, kNumberByte); }
constexpr bool IsLineEnd(std::uint8_t b) { return HasFlag(b, kLineEnd); }
constexpr bool IsTypeSuffixLetter(std::uint8_t b) { return HasFlag(b, kTypeSuffix); }

}  // namespace tintwell
