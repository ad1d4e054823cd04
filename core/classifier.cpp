// The classifier's fast pass: one pass over length + 1 bytes, a token at a time.
//
// Most bytes are met in a "free" state: no comment, quote or assembler line open, and no word,
// number, label candidate, number sign or pointer mark pending. From there the fast loop takes a
// whole token at a time (a blank run, a word with the blanks and the byte after it, a number, a
// comment, a quote) and does exactly what the rules would do byte by byte; it ends words through
// the rules' own EndWord. The rarer states (a pending mark that no name follows, a digit in
// column 0) go to the stepwise rules until the state is free again.
#include "core/classifier.h"

#include <cstddef>
#include <cstdint>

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

void ClassifySource(SourceDocument& document, bool asmEnabled) {
    if (document.sourceBytes.empty() || document.styleBytes.size() != document.sourceBytes.size()) {
        return;
    }
    // Every scan stops at the final zero byte; text without it is not a loaded document.
    if (document.sourceBytes.back() != 0) return;

    const std::uint8_t* const src = document.sourceBytes.data();
    const Pos size = static_cast<Pos>(document.sourceBytes.size());
    const Pos last = size - 1;  // the zero byte
    const classifier::PassText text{src, document.styleBytes.data(), size, asmEnabled};

    // The fast loop's state: free, so only the line start, `flagged`, the qualifier and the line
    // head vary; the word being ended is set just before EndWord. It never leaves this function,
    // so it stays in registers; the stepwise rules get their own copy.
    classifier::PassState s;
    classifier::PassState stepwise;

    const auto paint = [&text](Pos start, Pos end, StyleClass styleClass) {
        classifier::Paint(text, start, end, styleClass);
    };

    // The word [start, end) ends with follower f at `follower`; returns where the free state
    // goes on: at the follower, or after it when it is a dot (a dot right after a word starts no
    // number, and does nothing else).
    const auto endWord = [&](Pos start, Pos end, Pos follower) TINTWELL_INLINE_LAMBDA {
        const std::uint8_t f = src[follower];
        s.wordStart = start;
        s.wordEnd = end;
        classifier::EndWord(text, s, f, follower);
        s.wordStart = s.wordEnd = kNone;
        return f == '.' ? follower + 1 : follower;
    };

    // The first byte after the blanks that may follow a word (often none).
    const auto skipBlanks = [&](Pos at) TINTWELL_INLINE_LAMBDA {
        return src[at] == ' ' ? scan::BlankRunEnd(src, at + 1, size) : at;
    };

    // After an operator or separator at `at` (flagged), with the blanks that often follow it
    // taken at once; returns the next position.
    const auto afterFlagged = [&](Pos at) TINTWELL_INLINE_LAMBDA {
        s.flagged = src[at + 1] != ' ';
        return s.flagged ? at + 1 : scan::BlankRunEnd(src, at + 2, size);
    };

    Pos p = 0;
    for (;;) {
        // Free state at p. Each case runs the main step, the quote step and the line-end step of
        // one or more bytes.
        const std::uint8_t b = src[p];
        switch (kByteKinds[b]) {
            case ByteKind::Blank:
                // Nothing but `flagged` changes over a run of blanks.
                s.flagged = false;
                p = scan::BlankRunEnd(src, p + 1, size);
                continue;

            case ByteKind::Other:
                s.flagged = false;
                if (src[p + 1] == '\n') {
                    // CR LF: the LF's main step only clears `flagged`, as the CR's did.
                    ++p;
                    goto lineEndWithoutMainStep;
                }
                ++p;
                continue;

            case ByteKind::Star:
                // An asterisk after a flagged byte or a blank marks a pointer.
                if (s.flagged || (p > 0 && src[p - 1] == ' ')) break;
                [[fallthrough]];
            case ByteKind::Operator:
                paint(p, p + 1, StyleClass::Operator);
                p = afterFlagged(p);
                continue;

            case ByteKind::Bang:
                paint(p, p + 1, StyleClass::Operator);
                s.flagged = true;
                if (p == s.lineStart) {
                    // An assembler line: only its line end acts, and paints over the operator.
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
                s.flagged = true;
                ++p;
                continue;

            case ByteKind::Hash:
            case ByteKind::PointerMark:
                break;

            case ByteKind::Semicolon: {
                // A comment: only its line end acts.
                s.flagged = true;
                const Pos end = scan::LineEnd(src, p + 1, size);
                paint(p, end, StyleClass::Comment);
                p = end;
                goto lineEndWithoutMainStep;
            }

            case ByteKind::DoubleQuote:
            case ByteKind::SingleQuote: {
                // Inside the quote only the same quote or a line end acts; the closing quote
                // has no main step, so `flagged` keeps the opening quote's false.
                s.flagged = false;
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
                s.flagged = false;
            lineEndWithoutMainStep:
                // What the line left open was painted where it was found.
                s.qualifierStart = kNone;
                s.lineHeadPending = false;
                s.lineStart = p + 1;
                if (p == last) return;
                ++p;
                if (src[p] == ' ') {
                    // The line's indentation.
                    s.flagged = false;
                    p = scan::BlankRunEnd(src, p + 1, size);
                }
                continue;

            case ByteKind::Digit:
                if (p == s.lineStart) break;  // also a label candidate
                [[fallthrough]];
            case ByteKind::Dot: {
                // A number: its bytes change nothing until the first other byte, which paints
                // it or not and then acts as it would in the free state (no word or number is
                // open, and there was no mark to drop).
                s.flagged = false;
                const Pos end = scan::NumberRunEnd(src, p + 1, size);
                if (HasFlag(src[end], kEndsPaintedNumber)) paint(p, end, StyleClass::Number);
                p = end;
                continue;
            }

            case ByteKind::Letter: {
                // A word: its bytes and the blanks after it only clear `flagged`; the first
                // other byte is its follower.
                s.flagged = false;
                const Pos start = p;
                const Pos end = scan::IdentifierRunEnd(src, p + 1, size);
                if (start == s.lineStart) {
                    // A label candidate, judged by the byte right after it; a label takes
                    // the colon, whose main step then finds nothing open.
                    s.lineHeadPending = true;
                    if (classifier::PaintLabel(text, start, end)) {
                        s.flagged = true;
                        p = end + 1;
                        continue;
                    }
                }
                // The follower's punctuation and pointer mark steps paint only its own
                // position and set marks only there, so the word can end first; the
                // follower's own step is then the free state's.
                p = endWord(start, end, skipBlanks(end));
                continue;
            }
        }

        // A number sign or pointer mark: the common case of a name right after it that its
        // follower leaves pending is the word's end with the mark; the rules take every other.
        if ((IsPointerMark(b) || b == '#') && IsLetter(src[p + 1])) {
            const Pos start = p + 1;
            const Pos end = scan::IdentifierRunEnd(src, start + 1, size);
            const Pos follower = skipBlanks(end);
            const std::uint8_t f = src[follower];
            if (!IsPointerMark(f) && f != '#' && f != ':') {
                if (b == '*') paint(p, p + 1, StyleClass::Operator);
                if (b == '#') {
                    s.constantStart = p;
                } else {
                    s.pointerStart = p;
                }
                s.flagged = false;
                p = endWord(start, end, follower);
                continue;
            }
        }

        // The stepwise rules, from p, until the state is free again.
        stepwise.lineStart = s.lineStart;
        stepwise.flagged = s.flagged;
        stepwise.qualifierStart = s.qualifierStart;
        stepwise.lineHeadPending = s.lineHeadPending;
        p = classifier::RunStepwise(text, stepwise, p, true);
        if (p > last) return;
        s.lineStart = stepwise.lineStart;
        s.flagged = stepwise.flagged;
        s.qualifierStart = stepwise.qualifierStart;
        s.lineHeadPending = stepwise.lineHeadPending;
    }
}

}  // namespace tintwell
