// Byte sets of the classifier, from constexpr 256-entry tables, and scanners for runs of them.
// Bytes 128 to 255 and the tab belong to no set.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

// SSE2 is part of every x86-64 target; elsewhere, or with TINTWELL_PORTABLE_SCAN defined, the
// scanners walk byte by byte. Both give the same positions.
#if defined(__SSE2__) && !defined(TINTWELL_PORTABLE_SCAN)
#define TINTWELL_WIDE_SCAN 1
#include <emmintrin.h>
#else
#define TINTWELL_WIDE_SCAN 0
#endif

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
    // A number that this byte ends is painted: a blank, LF, CR, the zero byte, or a byte that
    // the main step flags (semicolon, operator, separator, colon, number sign, pointer mark).
    kEndsPaintedNumber = 1 << 9,
};

// What the main step does with a byte, as one value for a switch. Every byte has exactly one
// kind; the asterisk is both operator and pointer mark and gets a kind of its own.
enum class ByteKind : std::uint8_t {
    Other,        // tab, CR, backslash, dollar, bytes 128 to 255, ...: no rule of its own
    Blank,        // the space
    Letter,       // a-z, A-Z, underscore
    Digit,        // 0-9
    Dot,          // .
    Operator,     // + - / = > < & | %
    Star,         // *
    Bang,         // !
    Separator,    // ( ) [ ] ,
    Colon,        // :
    Hash,         // #
    PointerMark,  // @ ?
    Semicolon,    // ;
    DoubleQuote,  // "
    SingleQuote,  // '
    LineEnd,      // LF or the zero byte
};

namespace detail {
constexpr std::array<std::uint16_t, 256> MakeCharFlags() {
    std::array<std::uint16_t, 256> flags{};
    for (int c = 'a'; c <= 'z'; ++c)
        flags[c] |= kLetter;
    for (int c = 'A'; c <= 'Z'; ++c)
        flags[c] |= kLetter;
    flags['_'] |= kLetter;
    for (int c = '0'; c <= '9'; ++c)
        flags[c] |= kDigit | kNumberByte;
    flags[' '] |= kBlank;
    for (char c : {'+', '-', '/', '*', '=', '>', '<', '&', '|', '!', '%'})
        flags[c] |= kOperator;
    for (char c : {'(', ')', '[', ']', ','})
        flags[c] |= kSeparator;
    for (char c : {'@', '?', '*'})
        flags[c] |= kPointerMark;
    for (char c : {'.', 'e', 'E'})
        flags[c] |= kNumberByte;
    flags['\n'] |= kLineEnd;
    flags[0] |= kLineEnd;
    for (char c : {'b', 'c', 'd', 'f', 'l', 'q', 's', 'w'}) {
        flags[c] |= kTypeSuffix;
        flags[c - 32] |= kTypeSuffix;
    }
    for (int c = 0; c < 256; ++c) {
        if (flags[c] & (kBlank | kLineEnd | kOperator | kSeparator | kPointerMark)) {
            flags[c] |= kEndsPaintedNumber;
        }
    }
    for (char c : {'\r', ';', ':', '#'})
        flags[c] |= kEndsPaintedNumber;
    return flags;
}

constexpr std::array<ByteKind, 256> MakeByteKinds() {
    std::array<ByteKind, 256> kinds{};
    for (int c = 'a'; c <= 'z'; ++c)
        kinds[c] = ByteKind::Letter;
    for (int c = 'A'; c <= 'Z'; ++c)
        kinds[c] = ByteKind::Letter;
    kinds['_'] = ByteKind::Letter;
    for (int c = '0'; c <= '9'; ++c)
        kinds[c] = ByteKind::Digit;
    kinds[' '] = ByteKind::Blank;
    kinds['.'] = ByteKind::Dot;
    for (char c : {'+', '-', '/', '=', '>', '<', '&', '|', '%'})
        kinds[c] = ByteKind::Operator;
    kinds['*'] = ByteKind::Star;
    kinds['!'] = ByteKind::Bang;
    for (char c : {'(', ')', '[', ']', ','})
        kinds[c] = ByteKind::Separator;
    kinds[':'] = ByteKind::Colon;
    kinds['#'] = ByteKind::Hash;
    kinds['@'] = ByteKind::PointerMark;
    kinds['?'] = ByteKind::PointerMark;
    kinds[';'] = ByteKind::Semicolon;
    kinds['"'] = ByteKind::DoubleQuote;
    kinds['\''] = ByteKind::SingleQuote;
    kinds['\n'] = ByteKind::LineEnd;
    kinds[0] = ByteKind::LineEnd;
    return kinds;
}
}  // namespace detail

inline constexpr std::array<std::uint16_t, 256> kCharFlags = detail::MakeCharFlags();
inline constexpr std::array<ByteKind, 256> kByteKinds = detail::MakeByteKinds();

constexpr bool HasFlag(std::uint8_t b, std::uint16_t flag) {
    return (kCharFlags[b] & flag) != 0;
}
constexpr bool IsLetter(std::uint8_t b) {
    return HasFlag(b, kLetter);
}
constexpr bool IsDigit(std::uint8_t b) {
    return HasFlag(b, kDigit);
}
constexpr bool IsIdentifierByte(std::uint8_t b) {
    return HasFlag(b, kLetter | kDigit);
}
constexpr bool IsSpace(std::uint8_t b) {
    return HasFlag(b, kBlank);
}
constexpr bool IsOperator(std::uint8_t b) {
    return HasFlag(b, kOperator);
}
constexpr bool IsSeparator(std::uint8_t b) {
    return HasFlag(b, kSeparator);
}
constexpr bool IsPointerMark(std::uint8_t b) {
    return HasFlag(b, kPointerMark);
}
constexpr bool IsNumberByte(std::uint8_t b) {
    return HasFlag(b, kNumberByte);
}
constexpr bool IsLineOrTextEnd(std::uint8_t b) {
    return HasFlag(b, kLineEnd);
}
constexpr bool IsTypeSuffixLetter(std::uint8_t b) {
    return HasFlag(b, kTypeSuffix);
}

// Run scanners over a text of `size` bytes whose last byte is zero. Each returns the first
// position at or after `from` (which must be below `size`) whose byte ends the run; the zero
// byte ends every run, so the result is always inside the text. The Portable versions walk byte
// by byte; the plain names use 16-byte SSE2 steps where available and give the same result.
namespace scan {

using Pos = std::ptrdiff_t;

// The first byte that is not a blank.
inline Pos PortableBlankRunEnd(const std::uint8_t* text, Pos from, Pos /*size*/) {
    while (text[from] == ' ')
        ++from;
    return from;
}
// The first byte that is not an identifier byte.
inline Pos PortableIdentifierRunEnd(const std::uint8_t* text, Pos from, Pos /*size*/) {
    while (IsIdentifierByte(text[from]))
        ++from;
    return from;
}
// The first byte that is not a number byte.
inline Pos PortableNumberRunEnd(const std::uint8_t* text, Pos from, Pos /*size*/) {
    while (IsNumberByte(text[from]))
        ++from;
    return from;
}
// The first LF or zero byte.
inline Pos PortableLineEnd(const std::uint8_t* text, Pos from, Pos /*size*/) {
    while (!IsLineOrTextEnd(text[from]))
        ++from;
    return from;
}
// The first byte that is `quote`, an LF or the zero byte.
inline Pos PortableQuoteOrLineEnd(const std::uint8_t* text, Pos from, Pos /*size*/,
                                  std::uint8_t quote) {
    while (text[from] != quote && !IsLineOrTextEnd(text[from]))
        ++from;
    return from;
}

#if TINTWELL_WIDE_SCAN
namespace detail {

// Bytes of v in [low, low + count), as a mask: SSE2 compares only signed, so the range is moved
// to the bottom of the signed byte range first.
inline __m128i InRange(__m128i v, char low, int count) {
    const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - low)));
    return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + count)));
}
inline __m128i Letters(__m128i v) {
    const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));  // A-Z onto a-z
    return _mm_or_si128(InRange(folded, 'a', 26), _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
}
inline __m128i LineEnds(__m128i v) {
    return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                        _mm_cmpeq_epi8(v, _mm_setzero_si128()));
}

// Steps 16 bytes at a time while a whole block lies inside the text; stopMask gives the
// movemask of the bytes that end the run. The last few bytes go to the portable scanner.
template <typename StopMask, typename Rest>
inline Pos Wide(const std::uint8_t* text, Pos from, Pos size, StopMask stopMask, Rest rest) {
    while (from + 16 <= size) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        const unsigned mask = stopMask(v);
        if (mask != 0) return from + std::countr_zero(mask);
        from += 16;
    }
    return rest(text, from, size);
}
inline unsigned Mask(__m128i v) {
    return static_cast<unsigned>(_mm_movemask_epi8(v));
}
inline unsigned NotMask(__m128i v) {
    return ~Mask(v) & 0xFFFFu;
}

}  // namespace detail

inline Pos BlankRunEnd(const std::uint8_t* text, Pos from, Pos size) {
    return detail::Wide(
        text, from, size,
        [](__m128i v) { return detail::NotMask(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))); },
        PortableBlankRunEnd);
}
inline Pos IdentifierRunEnd(const std::uint8_t* text, Pos from, Pos size) {
    return detail::Wide(
        text, from, size,
        [](__m128i v) {
            return detail::NotMask(_mm_or_si128(detail::Letters(v), detail::InRange(v, '0', 10)));
        },
        PortableIdentifierRunEnd);
}
inline Pos NumberRunEnd(const std::uint8_t* text, Pos from, Pos size) {
    return detail::Wide(
        text, from, size,
        [](__m128i v) {
            const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));  // E onto e
            const __m128i dotOrE = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')),
                                                _mm_cmpeq_epi8(folded, _mm_set1_epi8('e')));
            return detail::NotMask(_mm_or_si128(dotOrE, detail::InRange(v, '0', 10)));
        },
        PortableNumberRunEnd);
}
inline Pos LineEnd(const std::uint8_t* text, Pos from, Pos size) {
    return detail::Wide(
        text, from, size, [](__m128i v) { return detail::Mask(detail::LineEnds(v)); },
        PortableLineEnd);
}
inline Pos QuoteOrLineEnd(const std::uint8_t* text, Pos from, Pos size, std::uint8_t quote) {
    const __m128i quotes = _mm_set1_epi8(static_cast<char>(quote));
    return detail::Wide(
        text, from, size,
        [quotes](__m128i v) {
            return detail::Mask(_mm_or_si128(detail::LineEnds(v), _mm_cmpeq_epi8(v, quotes)));
        },
        [quote](const std::uint8_t* t, Pos f, Pos s) {
            return PortableQuoteOrLineEnd(t, f, s, quote);
        });
}
#else
inline Pos BlankRunEnd(const std::uint8_t* text, Pos from, Pos size) {
    return PortableBlankRunEnd(text, from, size);
}
inline Pos IdentifierRunEnd(const std::uint8_t* text, Pos from, Pos size) {
    return PortableIdentifierRunEnd(text, from, size);
}
inline Pos NumberRunEnd(const std::uint8_t* text, Pos from, Pos size) {
    return PortableNumberRunEnd(text, from, size);
}
inline Pos LineEnd(const std::uint8_t* text, Pos from, Pos size) {
    return PortableLineEnd(text, from, size);
}
inline Pos QuoteOrLineEnd(const std::uint8_t* text, Pos from, Pos size, std::uint8_t quote) {
    return PortableQuoteOrLineEnd(text, from, size, quote);
}
#endif

}  // namespace scan
}  // namespace tintwell
