// The classifier's fast pass: one pass over length + 1 bytes, a token at a time.
//
// Most bytes are met in a "free" state: no comment, quote or assembler line open, and no word,
// number, label candidate, number sign or pointer mark pending. From there the fast loop takes a
// whole token at a time (a blank run, a word with the blanks and the byte after it, a number, a
// comment, a quote) and does exactly what the rules would do byte by byte; it ends words through
// the rules' own EndWord. The rarer states (a mark that no name follows, or whose follower
// changes it; a digit in column 0) go to the stepwise rules until the state is free again.
#include "core/classifier.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/char_classes.h"
#include "core/classifier_rules.h"
#include "core/style_classes.h"

namespace tintwell {

using classifier::kNone;
using classifier::Pos;

// The fast loop's helpers are lambdas over its local state; inlined, that state stays in
// registers instead of memory.
#if defined(__GNUC__)
#define TINTWELL_INLINE_LAMBDA __attribute__((always_inline))
#else
#define TINTWELL_INLINE_LAMBDA
#endif

namespace {

// The fast pass over the whole lines [begin, text.size): text.size - 1 is an LF or the final zero
// byte, where every scan stops, and no paint reaches past it, so that other lines can be painted
// at the same time.
void ClassifyLinesOf(const classifier::PassText& text, Pos begin) {
    const std::uint8_t* const src = text.bytes;
    const std::span<std::uint8_t> styles(text.styles, static_cast<std::size_t>(text.size));
    const Pos size = text.size;
    const Pos last = size - 1;  // the line end that ends the lines

    // The fast loop's state: free, so only these vary. They never leave this function, so they
    // stay in registers; the stepwise rules and EndWord get copies.
    Pos lineStart = begin;
    bool flagged = false;  // the most recent main step's byte was flagged
    Pos qualifierStart = kNone;
    bool lineHeadPending = false;
    classifier::PassState stepwise;

    const auto paint = [styles](Pos start, Pos end, StyleClass styleClass) {
        PaintRange(styles, start, end, styleClass, false);
    };

    // The first byte at or after `at` that is not a blank. Most runs of blanks between tokens
    // are one blank long: a byte compare finds their end sooner than a 16-byte scan.
    const auto skipBlanks = [&](Pos at) TINTWELL_INLINE_LAMBDA {
        if (src[at] != ' ') return at;
        return src[at + 1] != ' ' ? at + 1 : scan::BlankRunEnd(src, at + 2, size);
    };

    // The word [start, end), marked by a number sign at `sign` or a pointer mark at `mark` or
    // by neither (kNone), ends with its follower f at `follower`, the first byte after it that
    // is not a blank. The follower's punctuation and pointer mark steps paint only its own
    // position and set marks only there, so the word can end first; the follower's own step
    // is then the free state's, except that a dot right after a word starts no number.
    // Returns where the free state goes on.
    const auto endWord = [&](Pos start, Pos end, Pos follower, std::uint8_t f, Pos sign, Pos mark)
                             TINTWELL_INLINE_LAMBDA {
                                 classifier::PassState word;
                                 word.wordStart = start;
                                 word.wordEnd = end;
                                 word.constantStart = sign;
                                 word.pointerStart = mark;
                                 word.qualifierStart = qualifierStart;
                                 word.lineHeadPending = lineHeadPending;
                                 classifier::EndWord(text, word, f, follower);
                                 qualifierStart = word.qualifierStart;
                                 lineHeadPending = word.lineHeadPending;
                                 return f == '.' ? follower + 1 : follower;
                             };

    // A number sign or pointer mark at `mark`, directly followed by a letter: the word that it
    // marks, when its follower leaves the mark pending; returns where the free state goes on,
    // or kNone for the stepwise rules to take the mark.
    const auto markedWord = [&](Pos mark, bool numberSign) TINTWELL_INLINE_LAMBDA {
        const Pos start = mark + 1;
        const Pos end = scan::IdentifierRunEnd(src, start + 1, size);
        const Pos follower = skipBlanks(end);
        const std::uint8_t f = src[follower];
        if (IsPointerMark(f) || f == '#' || f == ':') return kNone;
        flagged = false;
        return numberSign ? endWord(start, end, follower, f, mark, kNone)
                          : endWord(start, end, follower, f, kNone, mark);
    };

    // After an operator or separator at `at` (flagged), with the blanks that often follow it
    // taken at once; returns the next position.
    const auto afterFlagged = [&](Pos at) TINTWELL_INLINE_LAMBDA {
        flagged = src[at + 1] != ' ';
        return flagged ? at + 1 : skipBlanks(at + 2);
    };

    Pos p = begin;
    for (;;) {
        // Free state at p. Each case runs the main step, the quote step and the line-end step of
        // one or more bytes. The commonest kinds are sent to their case by branches of their
        // own before the switch: told apart by its one indirect jump alone, their random order
        // in irregular code was mispredicted far more often.
        const std::uint8_t b = src[p];
        const ByteKind kind = kByteKinds[b];
        if (kind == ByteKind::Letter) goto word;
        if (kind == ByteKind::Operator) goto operatorByte;
        if (kind == ByteKind::Separator) goto separator;
        if (kind == ByteKind::Blank) goto blanks;
        if (kind == ByteKind::Digit) goto digit;
        switch (kind) {
            case ByteKind::Blank:
            blanks:
                // Nothing but `flagged` changes over a run of blanks.
                flagged = false;
                p = skipBlanks(p + 1);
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
                // An asterisk after a flagged byte or a blank marks a pointer.
                if (flagged || (p > 0 && src[p - 1] == ' ')) {
                    if (!IsLetter(src[p + 1])) break;
                    paint(p, p + 1, StyleClass::Operator);
                    const Pos next = markedWord(p, false);
                    if (next == kNone) break;
                    p = next;
                    continue;
                }
                [[fallthrough]];
            case ByteKind::Operator:
            operatorByte:
                paint(p, p + 1, StyleClass::Operator);
                p = afterFlagged(p);
                continue;

            case ByteKind::Bang:
                paint(p, p + 1, StyleClass::Operator);
                flagged = true;
                if (p == lineStart) {
                    // An assembler line: only its line end acts, and paints over the operator.
                    const Pos end = scan::LineEnd(src, p + 1, size);
                    paint(p, end, StyleClass::ASMKeyword);
                    p = end;
                    goto lineEndWithoutMainStep;
                }
                ++p;
                continue;

            case ByteKind::Separator:
            separator:
                paint(p, p + 1, StyleClass::Separator);
                p = afterFlagged(p);
                continue;

            case ByteKind::Colon:
                flagged = true;
                ++p;
                continue;

            case ByteKind::Hash:
            case ByteKind::PointerMark: {
                if (!IsLetter(src[p + 1])) break;
                const Pos next = markedWord(p, b == '#');
                if (next == kNone) break;
                p = next;
                continue;
            }

            case ByteKind::Semicolon: {
                // A comment: only its line end acts.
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
                paint(p, end, StyleClass::String);  // open at the line end
                p = end;
                goto lineEndWithoutMainStep;
            }

            case ByteKind::LineEnd:
                flagged = false;
            lineEndWithoutMainStep:
                // What the line left open was painted where it was found.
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
            digit:
                if (p == lineStart) break;  // also a label candidate
                [[fallthrough]];
            case ByteKind::Dot: {
                // A number: its bytes change nothing until the first other byte, which paints
                // it or not and then acts as it would in the free state (no word or number is
                // open, and there was no mark to drop).
                flagged = false;
                const Pos end =
                    IsNumberByte(src[p + 1]) ? scan::NumberRunEnd(src, p + 2, size) : p + 1;
                if (HasFlag(src[end], kEndsPaintedNumber)) paint(p, end, StyleClass::Number);
                p = end;
                continue;
            }

            case ByteKind::Letter:
            word : {
                // A word: its bytes and the blanks after it only clear `flagged`; the first
                // other byte is its follower.
                flagged = false;
                const Pos start = p;
                const Pos end =
                    IsIdentifierByte(src[p + 1]) ? scan::IdentifierRunEnd(src, p + 2, size) : p + 1;
                if (start == lineStart) {
                    // A label candidate, judged by the byte right after it; a label takes the
                    // colon, whose main step then finds nothing open.
                    lineHeadPending = true;
                    if (classifier::PaintLabel(text, start, end)) {
                        flagged = true;
                        p = end + 1;
                        continue;
                    }
                }
                const Pos follower = skipBlanks(end);
                p = endWord(start, end, follower, src[follower], kNone, kNone);
                continue;
            }
        }

        // The stepwise rules, from p, until the state is free again.
        stepwise = classifier::PassState{};
        stepwise.lineStart = lineStart;
        stepwise.flagged = flagged;
        stepwise.qualifierStart = qualifierStart;
        stepwise.lineHeadPending = lineHeadPending;
        p = classifier::RunStepwise(text, stepwise, p, true);
        if (p > last) return;
        lineStart = stepwise.lineStart;
        flagged = stepwise.flagged;
        qualifierStart = stepwise.qualifierStart;
        lineHeadPending = stepwise.lineHeadPending;
    }
}

// Whether the document has its zero byte and as many style bytes as source bytes.
bool IsLoaded(const SourceDocument& document) {
    return !document.sourceBytes.empty() &&
           document.styleBytes.size() == document.sourceBytes.size() &&
           document.sourceBytes.back() == 0;
}

}  // namespace

void ClassifySource(SourceDocument& document, bool asmEnabled) {
    ClassifyLines(document, asmEnabled, 0, document.sourceBytes.size());  // nothing if not loaded
}

bool IsLineBorder(const SourceDocument& document, std::size_t at) {
    if (!IsLoaded(document) || at >= document.sourceBytes.size()) return false;
    // After a comment or an assembler line the line end leaves the last byte flagged, which
    // makes an asterisk in the next line's column 0 a pointer mark; anything else there starts
    // from the initial state.
    return at == 0 || (document.sourceBytes[at - 1] == '\n' && document.sourceBytes[at] != '*');
}

bool ClassifyLines(SourceDocument& document, bool asmEnabled, std::size_t begin, std::size_t end) {
    // A line border is only found in a loaded document.
    if (begin >= end || !IsLineBorder(document, begin)) return false;
    if (end != document.sourceBytes.size() && !IsLineBorder(document, end)) return false;
    const classifier::PassText text{document.sourceBytes.data(), document.styleBytes.data(),
                                    static_cast<Pos>(end), asmEnabled};
    ClassifyLinesOf(text, static_cast<Pos>(begin));
    return true;
}

}  // namespace tintwell
