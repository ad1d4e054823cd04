// The classifier: one pass over length + 1 bytes, painting each construct when it ends.
//
// Most bytes are met in a "free" state: no comment, quote or assembler line open, and no word,
// number, label candidate, number sign or pointer mark pending. From there a fast loop takes a
// whole token at a time (a blank run, a word with the blanks and the byte after it, a number, a
// comment, a quote) and does exactly what the rules would do byte by byte. The rarer states
// (a pending number sign or pointer mark, a digit in column 0) go to PlainSteps, the rules one
// byte at a time, until the state is free again.
#include "core/classifier.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "core/char_classes.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"

namespace tintwell {
namespace {

using Pos = std::ptrdiff_t;
constexpr Pos kNone = -1;

// The fast loop's helpers are lambdas over its local state; inlined, that state stays in
// registers instead of memory.
#if defined(__GNUC__)
#define TINTWELL_ALWAYS_INLINE __attribute__((always_inline))
#else
#define TINTWELL_ALWAYS_INLINE
#endif

// Eight bytes of a word, lower-cased at once. The bytes are below 128 (identifier bytes, and
// zeros past the word's end), so adding 0x3F or 0x25 to one sets its top bit exactly when it is
// at least 'A' or above 'Z', and never carries into the next byte.
inline std::uint64_t LowerEight(std::uint64_t bytes) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t atLeastA = bytes + kOnes * (0x80 - 'A');
    const std::uint64_t aboveZ = bytes + kOnes * (0x80 - 'Z' - 1);
    const std::uint64_t upper = atLeastA & ~aboveZ & (kOnes * 0x80);
    return bytes | (upper >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

// Which tables hold the word text[start, start + length) (length at least 1), as a lookup of
// its bytes lower-cased by LowerAscii and zero-padded would tell.
inline std::uint8_t LookupWord(const std::uint8_t* text, Pos start, Pos length, Pos size) {
    if (length > static_cast<Pos>(kMaxKeywordLength)) return 0;  // longer than every entry
    // Whole eight-byte loads, the bytes past the word masked off. The masks are read from
    // memory, so the key packs the same on either byte order.
    static constexpr std::uint8_t kPrefix[48] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const auto masked = [](const std::uint8_t* from, const std::uint8_t* mask) {
        std::uint64_t bytes = 0;
        std::uint64_t keep = 0;
        std::memcpy(&bytes, from, 8);
        std::memcpy(&keep, mask, 8);
        return LowerEight(bytes & keep);
    };
    const std::uint8_t* const mask = kPrefix + 24 - length;  // bytes 0 to length-1 set
    const std::uint8_t* const word = text + start;
    if (length <= 8 && start + 8 <= size) {
        // Most words fit one load; the other two key words are zero padding. Their lookup is
        // cheaper than the length filter below, whose branch short words defeat.
        return LookupKeywordKey(KeywordKey{masked(word, mask), 0, 0});
    }
    // Longer words rarely pass the filter, which saves building two more key words.
    if (!MayBeKeyword(LowerAscii(text[start]), static_cast<std::size_t>(length))) return 0;
    if (start + 24 <= size) {
        return LookupKeywordKey(KeywordKey{masked(word, mask), masked(word + 8, mask + 8),
                                           masked(word + 16, mask + 16)});
    }
    // Near the end of the text, byte by byte.
    KeywordKey key{};
    auto* lower = reinterpret_cast<unsigned char*>(key.data());
    for (Pos i = 0; i < length; ++i)
        lower[i] = LowerAscii(text[start + i]);
    return LookupKeywordKey(key);
}

// The state of one pass, as the rules name it. `previousFlagged` is not kept: the only rule
// that reads it (the asterisk in M3) reads it right after M1 has set it from `flagged`.
struct PassState {
    Pos lineStart = 0;
    bool flagged = false;
    Pos commentStart = kNone;
    Pos asmLineStart = kNone;
    Pos quoteStart = kNone;
    bool quoteIsDouble = true;
    Pos labelStart = kNone;
    bool lineHeadPending = false;
    Pos numberStart = kNone;
    Pos wordStart = kNone;
    Pos wordEnd = kNone;
    Pos constantStart = kNone;
    Pos pointerStart = kNone;
    bool pointerByStar = false;
    Pos qualifierStart = kNone;

    // Free: nothing open or pending but the qualifier and the line head. (wordEnd is -1 whenever
    // wordStart is, and pointerByStar and quoteIsDouble only matter while their construct is
    // open.) The positions are -1 or not negative, so their AND is negative only if all are -1.
    bool Free() const {
        return (commentStart & asmLineStart & quoteStart & labelStart & numberStart & wordStart &
                constantStart & pointerStart) < 0;
    }
};

// The rules one position at a time, for the states the fast loop does not take.
class PlainSteps {
  public:
    PlainSteps(const std::uint8_t* src, std::uint8_t* styles, Pos size, bool asmEnabled)
        : src_(src),
          styles_(styles, static_cast<std::size_t>(size)),
          size_(size),
          asmEnabled_(asmEnabled) {}

    PassState state;

    // Runs the pass from p (at least one position) until the state is free again or the text
    // has ended; returns the next position to classify, past the end when it has ended.
    [[gnu::noinline]] Pos Run(Pos p) {
        PassState& s = state;
        do {
            if (s.commentStart != kNone || s.asmLineStart != kNone) {
                // Nothing but the line end acts inside a comment or an assembler line.
                p = scan::LineEnd(src_, p, size_);
            } else if (s.quoteStart != kNone) {
                p = scan::QuoteOrLineEnd(src_, p, size_, s.quoteIsDouble ? '"' : '\'');
                if (!IsLineOrTextEnd(src_[p])) QuoteStep(src_[p], p);
            } else {
                const std::uint8_t b = src_[p];
                MainStep(b, p);
                QuoteStep(b, p);
                if (s.wordStart != kNone && s.wordEnd == kNone && IsIdentifierByte(b)) {
                    // Further identifier bytes only let the word grow.
                    p = scan::IdentifierRunEnd(src_, p + 1, size_) - 1;
                }
            }
            if (IsLineOrTextEnd(src_[p])) LineEnd(p);
            ++p;
        } while (p < size_ && !s.Free());
        return p;
    }

  private:
    void Paint(Pos start, Pos end, StyleClass styleClass, bool bold = false) {
        PaintRange(styles_, start, end, styleClass, bold);
    }

    void MainStep(std::uint8_t b, Pos p) {
        PassState& s = state;
        // M1
        const bool previousFlagged = s.flagged;
        s.flagged = false;

        // M2: punctuation
        if (b == ';') {
            s.commentStart = p;
            s.flagged = true;
        } else if (IsOperator(b)) {
            Paint(p, p + 1, StyleClass::Operator);
            s.flagged = true;
            if (b == '!' && p == s.lineStart) s.asmLineStart = p;
        } else if (IsSeparator(b)) {
            Paint(p, p + 1, StyleClass::Separator);
            s.flagged = true;
        } else if (b == ':') {
            s.flagged = true;
            s.pointerStart = kNone;
        } else if (b == '#') {
            s.constantStart = p;
            s.pointerStart = kNone;
            s.flagged = true;
        }

        // M3: pointer marks
        if (IsPointerMark(b)) {
            if ((s.pointerStart == kNone || s.pointerByStar) &&
                (b != '*' || previousFlagged || (p > 0 && IsSpace(src_[p - 1])))) {
                s.pointerStart = p;
                s.constantStart = kNone;
                s.pointerByStar = (b == '*');
            }
            s.flagged = true;
        }

        // M4: label candidate
        const bool identifierByte = IsIdentifierByte(b);
        if (identifierByte && p == s.lineStart) {
            s.labelStart = p;
            s.lineHeadPending = true;
        } else if (!identifierByte && s.labelStart != kNone) {
            if (b == ':' &&
                !(LookupWord(src_, s.labelStart, p - s.labelStart, size_) & kInBasicKeywords)) {
                Paint(s.labelStart, p + 1, StyleClass::Label);
                s.numberStart = s.wordStart = s.wordEnd = kNone;
            }
            s.labelStart = kNone;
        }

        // M5: numbers
        if (s.numberStart == kNone && s.wordStart == kNone) {
            if (IsDigit(b) || b == '.') s.numberStart = p;
        } else if (s.numberStart != kNone && !IsNumberByte(b)) {
            if (HasFlag(b, kEndsPaintedNumber)) Paint(s.numberStart, p, StyleClass::Number);
            s.numberStart = kNone;
        }

        // M6: words
        if (s.wordStart == kNone && s.numberStart == kNone) {
            if (IsLetter(b)) {
                s.wordStart = p;
            } else {
                if (s.constantStart < p) s.constantStart = kNone;
                if (s.pointerStart < p && !IsPointerMark(b)) {
                    s.pointerStart = kNone;
                    s.pointerByStar = false;
                }
            }
        } else if (s.wordStart != kNone) {
            if (identifierByte && s.wordEnd == kNone) {
                // the word grows
            } else if (b == ' ') {
                if (s.wordEnd == kNone) s.wordEnd = p;
            } else {
                if (s.wordEnd == kNone) s.wordEnd = p;
                WordEnd(b, p);
                s.wordStart = IsLetter(b) ? p : kNone;
                if (IsDigit(b)) s.numberStart = p;
                s.wordEnd = kNone;
            }
        }
    }

    // W1 to W8 for the word [wordStart, wordEnd) with follower b at p.
    void WordEnd(std::uint8_t b, Pos p) {
        PassState& s = state;
        if (s.constantStart != kNone && s.constantStart < p) {
            Paint(s.constantStart, s.wordEnd, StyleClass::Constant);
            s.constantStart = kNone;
            return;
        }
        if (s.pointerStart != kNone && s.pointerStart < p) {
            Paint(s.pointerStart, s.wordEnd, StyleClass::Pointer);
            s.pointerStart = kNone;
            return;
        }
        const Pos length = s.wordEnd - s.wordStart;
        const std::uint8_t tables = LookupWord(src_, s.wordStart, s.wordEnd - s.wordStart, size_);
        bool found = false;
        if (asmEnabled_ && (tables & kInAsmMnemonics)) {
            Paint(s.wordStart, s.wordEnd, StyleClass::ASMKeyword);
            found = true;
        }
        if (!(found && s.lineHeadPending) && (tables & kInBasicKeywords)) {
            Paint(s.wordStart, s.wordEnd, StyleClass::BasicKeyword, true);
            found = true;
        }
        s.lineHeadPending = false;

        if (b == '(') {
            if (!found) Paint(s.wordStart, s.wordEnd, StyleClass::ZanthicKeyword);
        } else if (b == '\\') {
            if (!found) Paint(s.wordStart, s.wordEnd, StyleClass::Structure);
        } else if (b == '.') {
            s.qualifierStart = s.wordStart;
        }

        if (s.wordStart == 0) return;
        const std::uint8_t before = src_[s.wordStart - 1];
        const bool typeSuffix = length == 1 && IsTypeSuffixLetter(src_[s.wordStart]);
        if (before == '.' && !typeSuffix) {
            if (s.qualifierStart != kNone) {
                Paint(s.qualifierStart, s.wordStart - 1,
                      b == '(' ? StyleClass::ZanthicKeyword : StyleClass::Structure);
                s.qualifierStart = kNone;
            }
            Paint(s.wordStart, s.wordEnd, StyleClass::Structure);
        } else if (before == '.') {
            if (b == '(' && !found) {
                if (s.qualifierStart != kNone) {
                    Paint(s.qualifierStart, s.wordStart - 1, StyleClass::ZanthicKeyword);
                    s.qualifierStart = kNone;
                }
                Paint(s.wordStart, s.wordEnd, StyleClass::Background);
            }
        } else if (before == '\\') {
            Paint(s.wordStart, s.wordEnd, StyleClass::Structure);
        }
    }

    void QuoteStep(std::uint8_t b, Pos p) {
        PassState& s = state;
        if (b == '"') {
            if (s.quoteStart == kNone) {
                s.quoteStart = p;
                s.quoteIsDouble = true;
            } else if (s.quoteIsDouble) {
                Paint(s.quoteStart, p + 1, StyleClass::String);
                s.quoteStart = kNone;
            }
        } else if (b == '\'') {
            if (s.quoteStart == kNone) {
                s.quoteStart = p;
                s.quoteIsDouble = false;
            } else if (!s.quoteIsDouble) {
                Paint(s.quoteStart, p + 1, StyleClass::Constant);
                s.quoteStart = kNone;
            }
        }
    }

    void LineEnd(Pos p) {
        PassState& s = state;
        if (s.commentStart != kNone) {
            Paint(s.commentStart, p, StyleClass::Comment);
            s.commentStart = kNone;
        }
        if (s.asmLineStart != kNone) {
            Paint(s.asmLineStart, p, StyleClass::ASMKeyword);
            s.asmLineStart = kNone;
        }
        if (s.quoteStart != kNone) {
            Paint(s.quoteStart, p, StyleClass::String);
            s.quoteStart = kNone;
        }
        s.wordEnd = kNone;
        s.pointerStart = kNone;
        s.qualifierStart = kNone;
        s.lineHeadPending = false;
        s.lineStart = p + 1;
    }

    const std::uint8_t* src_;
    std::span<std::uint8_t> styles_;
    const Pos size_;
    const bool asmEnabled_;
};

}  // namespace

void ClassifySource(SourceDocument& document, bool asmEnabled) {
    if (document.sourceBytes.empty() || document.styleBytes.size() != document.sourceBytes.size()) {
        return;
    }
    // Every scan stops at the final zero byte; text without it is not a loaded document.
    if (document.sourceBytes.back() != 0) return;

    const std::uint8_t* const src = document.sourceBytes.data();
    const std::span<std::uint8_t> styles(document.styleBytes);
    const Pos size = static_cast<Pos>(document.sourceBytes.size());
    const Pos last = size - 1;  // the zero byte
    PlainSteps plain(src, styles.data(), size, asmEnabled);

    // The free state's variables; all others are -1 (none) while the fast loop runs.
    Pos lineStart = 0;
    bool flagged = false;  // the most recent main step's byte was flagged
    Pos qualifierStart = kNone;
    bool lineHeadPending = false;

    const auto paint = [styles](Pos start, Pos end, StyleClass styleClass, bool bold = false) {
        PaintRange(styles, start, end, styleClass, bold);
    };

    // W3 to W8 for the word [start, end) whose follower is b. W1 and W2 cannot apply: the fast
    // loop meets a word only when no number sign or pointer mark was pending at its start, and
    // the word's bytes and blanks set none; one that its follower sets is at the follower's
    // position, which W1 and W2 leave out.
    // The paints of W4, W5, W7 and the word's own paint in W8 all cover [start, end), so only
    // the last of them is made; which one it is, is worked out without branches where it can.
    const auto endWord = [&](Pos start, Pos end, std::uint8_t b) TINTWELL_ALWAYS_INLINE {
        constexpr int kNoPaint = -1;
        const std::uint8_t tables = LookupWord(src, start, end - start, size);
        const bool asmWord = asmEnabled && (tables & kInAsmMnemonics);                        // W4
        const bool basicWord = (tables & kInBasicKeywords) && !(asmWord && lineHeadPending);  // W5
        const bool found = asmWord || basicWord;
        int paintValue = basicWord ? MakeStyleByte(StyleClass::BasicKeyword, true)
                         : asmWord ? MakeStyleByte(StyleClass::ASMKeyword, false)
                                   : kNoPaint;
        lineHeadPending = false;  // W6

        // W7
        if (!found && b == '(') paintValue = MakeStyleByte(StyleClass::ZanthicKeyword, false);
        if (!found && b == '\\') paintValue = MakeStyleByte(StyleClass::Structure, false);
        if (b == '.') qualifierStart = start;

        // W8
        const std::uint8_t before = start > 0 ? src[start - 1] : 0;
        if (before == '\\') paintValue = MakeStyleByte(StyleClass::Structure, false);
        if (before == '.') {
            const bool typeSuffix = end - start == 1 && IsTypeSuffixLetter(src[start]);
            if (!typeSuffix) {
                if (qualifierStart != kNone) {
                    paint(qualifierStart, start - 1,
                          b == '(' ? StyleClass::ZanthicKeyword : StyleClass::Structure);
                    qualifierStart = kNone;
                }
                paintValue = MakeStyleByte(StyleClass::Structure, false);
            } else if (b == '(' && !found) {
                if (qualifierStart != kNone) {
                    paint(qualifierStart, start - 1, StyleClass::ZanthicKeyword);
                    qualifierStart = kNone;
                }
                paintValue = MakeStyleByte(StyleClass::Background, false);
            }
        }
        if (paintValue != kNoPaint) {
            paint(start, end, static_cast<StyleClass>(paintValue & ~kBoldFlag),
                  (paintValue & kBoldFlag) != 0);
        }
    };

    // A number sign or pointer mark at `mark`, in the free state, directly followed by a letter:
    // the word that it marks, up to and including its follower's step; returns the position
    // after that. `constant`: a number sign; `byStar`: the pointer mark is an asterisk.
    const auto markedWord = [&](Pos mark, bool constant, bool byStar) TINTWELL_ALWAYS_INLINE {
        flagged = false;  // the word's bytes and the blanks after it
        const Pos start = mark + 1;
        const Pos end = scan::IdentifierRunEnd(src, start + 1, size);
        const Pos follower = src[end] == ' ' ? scan::BlankRunEnd(src, end + 1, size) : end;
        const std::uint8_t f = src[follower];
        // The follower's M2 and M3 run before the word ends. A pointer mark there opens a
        // pointer (M3) if no mark of one is pending or the pending one is an asterisk, and an
        // asterisk only after a blank (the word's bytes and blanks are not flagged); that drops
        // a pending number sign. A colon or number sign drops a pending pointer mark, and a
        // number sign replaces a pending one.
        const bool opensPointer =
            IsPointerMark(f) && (constant || byStar) && (f != '*' || src[follower - 1] == ' ');
        const bool markStays = !opensPointer && f != '#' && (constant || f != ':');
        if (!markStays) {
            // Dropped before the word ended, or replaced at the follower: W1 and W2 do not
            // apply, and the follower's step is the free state's, as after any word.
            endWord(start, end, f);
            return f == '.' ? follower + 1 : follower;
        }
        paint(mark, end, constant ? StyleClass::Constant : StyleClass::Pointer);  // W1 or W2
        if (!constant && IsPointerMark(f)) {
            // A pointer mark that opened nothing, since one was pending when its M3 ran.
            if (f == '*') paint(follower, follower + 1, StyleClass::Operator);
            flagged = true;
            return follower + 1;
        }
        return f == '.' ? follower + 1 : follower;
    };

    // After an operator or separator at `at` (flagged), with the blanks that often follow it
    // taken at once; returns the next position.
    const auto afterFlagged = [&](Pos at) TINTWELL_ALWAYS_INLINE {
        flagged = src[at + 1] != ' ';
        return flagged ? at + 1 : scan::BlankRunEnd(src, at + 2, size);
    };

    Pos p = 0;
    for (;;) {
        // Free state at p. Each case runs the main step, the quote step and the line-end step of
        // one or more bytes.
        const std::uint8_t b = src[p];
        switch (kByteKinds[b]) {
            case ByteKind::Blank:
                // Nothing but `flagged` changes over a run of blanks.
                flagged = false;
                p = scan::BlankRunEnd(src, p + 1, size);
                continue;

            case ByteKind::Other:
                flagged = false;
                if (src[p + 1] == '\n') {
                    // CR LF: the LF's main step only clears `flagged`, as the CR's did.
                    ++p;
                    goto lineEndWithoutMainStep;
                }
                ++p;
                continue;

            case ByteKind::Star:
                // An asterisk after a flagged byte or a blank opens a pointer (M3).
                if (flagged || (p > 0 && src[p - 1] == ' ')) {
                    if (!IsLetter(src[p + 1])) break;  // the plain steps take it
                    paint(p, p + 1, StyleClass::Operator);
                    p = markedWord(p, false, true);
                    continue;
                }
                [[fallthrough]];
            case ByteKind::Operator:
                paint(p, p + 1, StyleClass::Operator);
                p = afterFlagged(p);
                continue;

            case ByteKind::Bang:
                paint(p, p + 1, StyleClass::Operator);
                flagged = true;
                if (p == lineStart) {
                    // An assembler line: only its line end acts (L2 paints over the operator).
                    const Pos end = scan::LineEnd(src, p + 1, size);
                    paint(p, end, StyleClass::ASMKeyword);
                    p = end;
                    goto lineEndWithoutMainStep;
                }
                ++p;
                continue;

            case ByteKind::Separator:
                paint(p, p + 1, StyleClass::Separator);
                p = afterFlagged(p);
                continue;

            case ByteKind::Colon:
                flagged = true;
                ++p;
                continue;

            case ByteKind::Hash:
            case ByteKind::PointerMark:
                // A mark stays pending until a later byte; the plain steps take all but the
                // common case of a name right after it.
                if (!IsLetter(src[p + 1])) break;
                p = markedWord(p, b == '#', false);
                continue;

            case ByteKind::Semicolon: {
                // A comment: only its line end acts (L1).
                flagged = true;
                const Pos end = scan::LineEnd(src, p + 1, size);
                paint(p, end, StyleClass::Comment);
                p = end;
                goto lineEndWithoutMainStep;
            }

            case ByteKind::DoubleQuote:
            case ByteKind::SingleQuote: {
                // Inside the quote only the same quote or a line end acts; the closing quote
                // has no main step, so `flagged` keeps the opening quote's false.
                flagged = false;
                const Pos end = scan::QuoteOrLineEnd(src, p + 1, size, b);
                if (src[end] == b) {
                    paint(p, end + 1, b == '"' ? StyleClass::String : StyleClass::Constant);
                    p = end + 1;
                    continue;
                }
                paint(p, end, StyleClass::String);  // L3
                p = end;
                goto lineEndWithoutMainStep;
            }

            case ByteKind::LineEnd:
                flagged = false;
            lineEndWithoutMainStep:
                // L4; L1 to L3 were painted where their construct was found.
                qualifierStart = kNone;
                lineHeadPending = false;
                lineStart = p + 1;
                if (p == last) return;
                ++p;
                if (src[p] == ' ') {
                    // The line's indentation.
                    flagged = false;
                    p = scan::BlankRunEnd(src, p + 1, size);
                }
                continue;

            case ByteKind::Digit:
                if (p == lineStart) break;  // also a label candidate: the plain steps take it
                [[fallthrough]];
            case ByteKind::Dot: {
                // A number: its bytes change nothing until the first other byte, which paints
                // it or not and then acts as it would in the free state (M6 finds no word and
                // no number open, and there was no mark to drop).
                flagged = false;
                const Pos end = scan::NumberRunEnd(src, p + 1, size);
                if (HasFlag(src[end], kEndsPaintedNumber)) paint(p, end, StyleClass::Number);
                p = end;
                continue;
            }

            case ByteKind::Letter: {
                // A word: its bytes and the blanks after it only clear `flagged`; the first
                // other byte is its follower.
                flagged = false;
                const Pos start = p;
                const Pos end = scan::IdentifierRunEnd(src, p + 1, size);
                std::uint8_t f = src[end];
                if (start == lineStart) {
                    // M4: a label candidate, judged by the byte right after it.
                    lineHeadPending = true;
                    if (f == ':' &&
                        !(LookupWord(src, start, end - start, size) & kInBasicKeywords)) {
                        // The label takes the colon; the colon's main step then finds
                        // nothing open.
                        paint(start, end + 1, StyleClass::Label);
                        flagged = true;
                        p = end + 1;
                        continue;
                    }
                }
                // Blanks after the word (often none): wordEnd stays at the first.
                const Pos follower = f == ' ' ? scan::BlankRunEnd(src, end + 1, size) : end;
                f = src[follower];
                // The follower's M2 and M3 paint only its own position and set marks only
                // there, so the word's end can be handled first. Then the follower's own step
                // is the free state's, except that a dot right after a word starts no number.
                endWord(start, end, f);
                p = f == '.' ? follower + 1 : follower;
                continue;
            }
        }

        // The plain steps, from p, until the state is free again.
        plain.state.lineStart = lineStart;
        plain.state.flagged = flagged;
        plain.state.qualifierStart = qualifierStart;
        plain.state.lineHeadPending = lineHeadPending;
        p = plain.Run(p);
        if (p > last) return;
        lineStart = plain.state.lineStart;
        flagged = plain.state.flagged;
        qualifierStart = plain.state.qualifierStart;
        lineHeadPending = plain.state.lineHeadPending;
    }
}

}  // namespace tintwell
