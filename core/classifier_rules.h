// The classifier's rules one position at a time, with the state of a pass (internal to core).
//
// The stepwise pass runs them for every position; the fast pass in classifier.cpp takes the
// common states a token at a time, ends its words through EndWord and hands every other state
// to RunStepwise until the state is free again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/char_classes.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"

// The fast pass ends nearly every word through EndWord: inlined, its state stays in registers.
#if defined(__GNUC__)
#define TINTWELL_ALWAYS_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define TINTWELL_ALWAYS_INLINE __forceinline
#else
#define TINTWELL_ALWAYS_INLINE inline
#endif

namespace tintwell::classifier {

using Pos = std::ptrdiff_t;
inline constexpr Pos kNone = -1;  // the construct is not open

// What a pass works on: `size` source bytes ending in a zero byte, as many style bytes.
struct PassText {
    const std::uint8_t* bytes;
    std::uint8_t* styles;
    Pos size;
    bool asmEnabled;
};

// The state of one pass, by the names of the rules; it starts afresh with each pass.
struct PassState {
    Pos lineStart = 0;             // column 0 of the current line
    bool flagged = false;          // the byte of this main step is punctuation or a mark
    bool previousFlagged = false;  // `flagged` after the most recent main step before this one
    Pos commentStart = kNone;
    Pos asmLineStart = kNone;
    Pos quoteStart = kNone;
    bool quoteIsDouble = true;
    Pos labelStart = kNone;        // an identifier in column 0, followed by identifier bytes only
    bool lineHeadPending = false;  // column 0 held an identifier byte; no word looked up since
    Pos numberStart = kNone;
    Pos wordStart = kNone;
    Pos wordEnd = kNone;  // the first blank after the word; kNone until one follows
    Pos constantStart = kNone;
    Pos pointerStart = kNone;
    bool pointerByStar = false;
    Pos qualifierStart = kNone;  // the last word that ended on a dot

    // Nothing open or pending but the qualifier and the line head. (wordEnd is kNone whenever
    // wordStart is, and pointerByStar and quoteIsDouble only matter while their construct is
    // open.) Positions are kNone or not negative, so their AND is negative only if all are kNone.
    bool Free() const {
        return (commentStart & asmLineStart & quoteStart & labelStart & numberStart & wordStart &
                constantStart & pointerStart) < 0;
    }
};

inline void Paint(const PassText& text, Pos start, Pos end, StyleClass styleClass,
                  bool bold = false) {
    PaintRange(std::span(text.styles, static_cast<std::size_t>(text.size)), start, end, styleClass,
               bold);
}

// Eight bytes of a word, lower-cased at once. The bytes are below 128 (identifier bytes, and
// zeros past the word's end), so adding 0x3F or 0x25 to one sets its top bit exactly when it is
// at least 'A' or above 'Z', and never carries into the next byte.
TINTWELL_ALWAYS_INLINE std::uint64_t LowerEight(std::uint64_t bytes) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t atLeastA = bytes + kOnes * (0x80 - 'A');
    const std::uint64_t aboveZ = bytes + kOnes * (0x80 - 'Z' - 1);
    const std::uint64_t upper = atLeastA & ~aboveZ & (kOnes * 0x80);
    return bytes | (upper >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

// Which tables hold the word [start, start + length) of the text (length at least 1),
// lower-cased: kInBasicKeywords, kInAsmMnemonics or both.
TINTWELL_ALWAYS_INLINE std::uint8_t LookupWord(const PassText& text, Pos start, Pos length) {
    if (length > static_cast<Pos>(kMaxKeywordLength)) return 0;  // longer than every entry
    // Whole eight-byte loads, the bytes past the word masked off. The masks are read from
    // memory, so the key packs the same on either byte order.
    static constexpr std::uint8_t kPrefix[48] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const auto masked = [](const std::uint8_t* from, const std::uint8_t* keep) {
        std::uint64_t bytes = 0;
        std::uint64_t bits = 0;
        std::memcpy(&bytes, from, 8);
        std::memcpy(&bits, keep, 8);
        return LowerEight(bytes & bits);
    };
    const std::uint8_t* const mask = kPrefix + 24 - length;  // bytes 0 to length-1 set
    const std::uint8_t* const word = text.bytes + start;
    if (length <= 8 && start + 8 <= text.size) {
        // Most words fit one load; the other two key words are zero padding.
        return LookupKeywordKey(KeywordKey{masked(word, mask), 0, 0});
    }
    // Longer words rarely pass this filter, which saves building two more key words.
    if (!MayBeKeyword(LowerAscii(word[0]), static_cast<std::size_t>(length))) return 0;
    if (start + 24 <= text.size) {
        return LookupKeywordKey(KeywordKey{masked(word, mask), masked(word + 8, mask + 8),
                                           masked(word + 16, mask + 16)});
    }
    // Near the end of the text, byte by byte.
    KeywordKey key{};
    auto* lower = reinterpret_cast<unsigned char*>(key.data());
    for (Pos i = 0; i < length; ++i)
        lower[i] = LowerAscii(word[i]);
    return LookupKeywordKey(key);
}

// Whether the word [start, start + length) is a keyword, lower-cased. Out of line: it is asked
// only for label candidates, and an inlined copy of the lookup would crowd the fast loop.
bool IsKeywordAt(const PassText& text, Pos start, Pos length);

// The label candidate [labelStart, p) has ended at p: a colon there makes it a label, colon
// included, unless it is a keyword (mnemonics are not asked). True when it did.
inline bool PaintLabel(const PassText& text, Pos labelStart, Pos p) {
    if (text.bytes[p] != ':' || IsKeywordAt(text, labelStart, p - labelStart)) return false;
    Paint(text, labelStart, p + 1, StyleClass::Label);
    return true;
}

// A pending number sign or pointer mark from before the follower paints the word with it, and
// nothing else happens to the word. True when it did.
TINTWELL_ALWAYS_INLINE bool PaintMarkedWord(const PassText& text, PassState& s, Pos p) {
    if (s.constantStart != kNone && s.constantStart < p) {
        Paint(text, s.constantStart, s.wordEnd, StyleClass::Constant);
        s.constantStart = kNone;
        return true;
    }
    if (s.pointerStart != kNone && s.pointerStart < p) {
        Paint(text, s.pointerStart, s.wordEnd, StyleClass::Pointer);
        s.pointerStart = kNone;
        return true;
    }
    return false;
}

// The word [wordStart, wordEnd) has ended; `follower` at p is the first byte after it that is
// not a blank. Its paints: the keyword lookups, then by the follower, then by the byte before
// the word. Each of them would paint the whole word, so only the last one that applies shows:
// it is chosen on the way and painted once. The qualifier lies before the word.
TINTWELL_ALWAYS_INLINE void EndWord(const PassText& text, PassState& s, std::uint8_t follower,
                                    Pos p) {
    if (PaintMarkedWord(text, s, p)) return;
    const Pos start = s.wordStart;
    const Pos end = s.wordEnd;
    constexpr int kNoPaint = -1;
    int paint = kNoPaint;

    // Mnemonics (while the assembler option is on), then keywords, bold: a word in both tables
    // stays a mnemonic only as the first word looked up on a line that begins with an
    // identifier byte.
    const std::uint8_t tables = LookupWord(text, start, end - start);
    const bool mnemonic = text.asmEnabled && (tables & kInAsmMnemonics);
    const bool keyword = (tables & kInBasicKeywords) && !(mnemonic && s.lineHeadPending);
    const bool found = mnemonic || keyword;
    if (mnemonic) paint = MakeStyleByte(StyleClass::ASMKeyword, false);
    if (keyword) paint = MakeStyleByte(StyleClass::BasicKeyword, true);
    s.lineHeadPending = false;

    // By the follower: a call, a structure before a backslash, a qualifier before a dot.
    if (follower == '(' && !found) paint = MakeStyleByte(StyleClass::ZanthicKeyword, false);
    if (follower == '\\' && !found) paint = MakeStyleByte(StyleClass::Structure, false);
    if (follower == '.') s.qualifierStart = start;

    // By the byte before the word: after a dot a field, which paints the pending qualifier
    // (a call's when the field is called), except that a type suffix only takes part in a
    // call; after a backslash a structure.
    const std::uint8_t before = start > 0 ? text.bytes[start - 1] : 0;
    if (before == '.') {
        const bool typeSuffix = end - start == 1 && IsTypeSuffixLetter(text.bytes[start]);
        if (!typeSuffix) {
            if (s.qualifierStart != kNone) {
                Paint(text, s.qualifierStart, start - 1,
                      follower == '(' ? StyleClass::ZanthicKeyword : StyleClass::Structure);
                s.qualifierStart = kNone;
            }
            paint = MakeStyleByte(StyleClass::Structure, false);
        } else if (follower == '(' && !found) {
            if (s.qualifierStart != kNone) {
                Paint(text, s.qualifierStart, start - 1, StyleClass::ZanthicKeyword);
                s.qualifierStart = kNone;
            }
            paint = MakeStyleByte(StyleClass::Background, false);
        }
    }
    if (before == '\\') paint = MakeStyleByte(StyleClass::Structure, false);

    if (paint != kNoPaint) {
        const auto value = static_cast<std::uint8_t>(paint);
        Paint(text, start, end, static_cast<StyleClass>(StyleClassOf(value)), IsBoldStyle(value));
    }
}

// The main step for the byte at p: punctuation, pointer marks, the label candidate, numbers
// and words, in that order.
void MainStep(const PassText& text, PassState& s, Pos p);

// Quotes: a double quote opens or closes a string, a single quote a character constant; the
// other kind inside is ordinary text, and there is no escape.
void QuoteStep(const PassText& text, PassState& s, Pos p);

// At an LF or zero byte: what the line left open is painted, and the line's state resets.
void EndLine(const PassText& text, PassState& s, Pos p);

// Runs the rules from p (at least one position) until the state is free again, or with
// `untilFree` false to the end of the text; returns the next position, `size` at the end.
Pos RunStepwise(const PassText& text, PassState& s, Pos p, bool untilFree);

}  // namespace tintwell::classifier
