// The plain classifier, rule by rule, kept as the oracle that the fast one must match byte for
// byte.
#include "tests/core/reference_classifier.h"

#include <cstddef>
#include <cstring>
#include <span>

#include "core/char_classes.h"
#include "core/keyword_tables.h"
#include "core/style_classes.h"

namespace tintwell::reference {
namespace {

using Pos = std::ptrdiff_t;
// Paints a document's style bytes in one walk over its source, remembering where each open
// construct began and painting it when its end is met; kNone marks a construct that isn't open.
// Run sends bytes outside comments, assembler lines and quotes through MainStep and then
// QuoteStep, and LineEnd closes what the line left open. Later paint overwrites earlier paint, so
// the order of the steps is part of the rules. Bytes that no rule matches keep their old style.
// The source must end in a zero byte, since the scans rely on it to stop.
constexpr Pos kNone = -1;

// First position at or after p that holds an LF or a zero byte; the text ends in a zero byte,
// so there always is one.
Pos FindLineEnd(const std::uint8_t* src, Pos p, Pos end) {
    const auto* lf = static_cast<const std::uint8_t*>(
        std::memchr(src + p, '\n', static_cast<std::size_t>(end - p)));
    const Pos limit = lf ? lf - src : end;
    // The search for a zero byte stops at the LF already found, so the nearer of the two wins. If
    // neither occurs before `end`, the result is `end`, where the caller has the trailing zero
    // byte.
    const auto* zero = static_cast<const std::uint8_t*>(
        std::memchr(src + p, 0, static_cast<std::size_t>(limit - p)));
    return zero ? zero - src : limit;
}

// Serves a single Run, as the state below starts out for position 0. It refers to the document's
// arrays, which must outlive it and keep their size.
class Pass {
  public:
    Pass(SourceDocument& document, bool asmEnabled)
        : src_(document.sourceBytes.data()),
          styles_(document.styleBytes),
          last_(static_cast<Pos>(document.sourceBytes.size()) - 1),
          asmEnabled_(asmEnabled) {}

    void Run() {
        for (Pos p = 0; p <= last_; ++p) {
            if (commentStart_ != kNone || asmLineStart_ != kNone) {
                // Nothing but the line end acts inside a comment or an assembler line.
                p = FindLineEnd(src_, p, last_);
            } else if (quoteStart_ != kNone) {
                // The closing quote goes to QuoteStep alone. The opening one went through MainStep
                // first, so a word or number in front of it has already ended.
                p = SkipQuoted(p);
                if (!IsLineOrTextEnd(src_[p])) {
                    QuoteStep(src_[p], p);
                    continue;
                }
            } else {
                const std::uint8_t b = src_[p];
                MainStep(b, p);
                QuoteStep(b, p);
                if (b == ' ') {
                    p = SkipRun(p, kBlank);
                } else if (wordStart_ != kNone && wordEnd_ == kNone) {
                    p = SkipRun(p, kLetter | kDigit);
                }
            }
            if (IsLineOrTextEnd(src_[p])) LineEnd(p);
        }
    }

  private:
    void Paint(Pos start, Pos end, StyleClass styleClass, bool bold = false) {
        PaintRange(styles_, start, end, styleClass, bold);
    }

    // Inside an open quote only the matching quote character or a line end acts.
    Pos SkipQuoted(Pos p) const {
        const std::uint8_t quote = quoteIsDouble_ ? '"' : '\'';
        while (src_[p] != quote && !IsLineOrTextEnd(src_[p]))
            ++p;
        return p;
    }

    // After a blank, further blanks only shift `flagged` into `previousFlagged` (both false by
    // then); after a byte that keeps a word growing, so do further identifier bytes. Skipping
    // such a run gives the same state as stepping through it.
    Pos SkipRun(Pos p, std::uint16_t flags) {
        // The byte at p is a blank or an identifier byte, so it isn't the trailing zero and p + 1
        // is still within the text.
        if (!HasFlag(src_[p + 1], flags)) return p;
        do {
            ++p;
        } while (HasFlag(src_[p + 1], flags));
        previousFlagged_ = false;
        return p;
    }

    void MainStep(std::uint8_t b, Pos p) {
        // M1
        previousFlagged_ = flagged_;
        flagged_ = false;

        // M2: punctuation
        if (b == ';') {
            // The step goes on after this, so that the rules below still end a word or number
            // standing directly before the semicolon.
            commentStart_ = p;
            flagged_ = true;
        } else if (IsOperator(b)) {
            Paint(p, p + 1, StyleClass::Operator);
            flagged_ = true;
            // Only in the first column. The operator paint just given to the `!` is replaced when
            // LineEnd paints the whole line.
            if (b == '!' && p == lineStart_) asmLineStart_ = p;
        } else if (IsSeparator(b)) {
            Paint(p, p + 1, StyleClass::Separator);
            flagged_ = true;
        } else if (b == ':') {
            flagged_ = true;
            pointerStart_ = kNone;
        } else if (b == '#') {
            constantStart_ = p;
            pointerStart_ = kNone;
            flagged_ = true;
        }

        // M3: pointer marks
        if (IsPointerMark(b)) {
            // An asterisk counts as a mark only after a flagged byte or white space, so `a*p` is a
            // product. LineEnd leaves flagged_ alone and a comment's LF never reaches MainStep, so
            // an asterisk in column zero is a pointer mark after `; c` but a mere operator after a
            // line `a`.
            if ((pointerStart_ == kNone || pointerByStar_) &&
                (b != '*' || previousFlagged_ || IsSpace(PreviousByte(p)))) {
                pointerStart_ = p;
                constantStart_ = kNone;
                pointerByStar_ = (b == '*');
            }
            flagged_ = true;
        }

        // M4: label candidate
        const bool identifierByte = IsIdentifierByte(b);
        if (identifierByte && p == lineStart_) {
            labelStart_ = p;
            lineHeadPending_ = true;
        } else if (!identifierByte && labelStart_ != kNone) {
            if (b == ':' && !IsBasicKeyword(LowerCaseAscii(Text(labelStart_, p)))) {
                Paint(labelStart_, p + 1, StyleClass::Label);
                // Forgetting the word or number keeps the steps below from painting over the
                // label. lineHeadPending_ stays set, so in `x: and eax` the `and` can still count
                // as the first word of the line.
                numberStart_ = wordStart_ = wordEnd_ = kNone;
            }
            labelStart_ = kNone;
        }

        // M5: numbers
        if (numberStart_ == kNone && wordStart_ == kNone) {
            // A word stays open across blanks, so in `a .5` the dot ends the word and only `5`
            // becomes a number, whereas in `1 .5` the dot belongs to the number.
            if (IsDigit(b) || b == '.') numberStart_ = p;
        } else if (numberStart_ != kNone && !IsNumberByte(b)) {
            // Other followers leave the digits unpainted: in `12abc` the number is dropped at `a`,
            // and the word step below starts a word at that same byte.
            if (b == ' ' || b == '\n' || b == '\r' || b == 0 || flagged_) {
                Paint(numberStart_, p, StyleClass::Number);
            }
            numberStart_ = kNone;
        }

        // M6: words
        if (wordStart_ == kNone && numberStart_ == kNone) {
            if (IsLetter(b)) {
                wordStart_ = p;
            } else {
                // The comparison spares a mark set at this very byte. A further pointer mark
                // doesn't clear the pending one either; without that exception `@*p` would lose
                // its `@`.
                if (constantStart_ < p) constantStart_ = kNone;
                if (pointerStart_ < p && !IsPointerMark(b)) {
                    pointerStart_ = kNone;
                    pointerByStar_ = false;
                }
            }
        } else if (wordStart_ != kNone) {
            if (identifierByte && wordEnd_ == kNone) {
                // the word grows
            } else if (b == ' ') {
                // The word's end is fixed, but its follower is still unknown. In `Draw (0)`
                // wordEnd_ becomes 4 at the blank, and the parenthesis at 5 then calls WordEnd for
                // the range 0 to 4.
                if (wordEnd_ == kNone) wordEnd_ = p;
            } else {
                if (wordEnd_ == kNone) wordEnd_ = p;
                WordEnd(b, p);
                wordStart_ = IsLetter(b) ? p : kNone;
                if (IsDigit(b)) numberStart_ = p;
                wordEnd_ = kNone;
            }
        }
    }

    // W1 to W8 for the word [wordStart_, wordEnd_) with follower b at p.
    void WordEnd(std::uint8_t b, Pos p) {
        // A mark at p itself belongs to the next word: in `a#b` the `#` ends `a` without turning
        // it into a constant.
        if (constantStart_ != kNone && constantStart_ < p) {
            Paint(constantStart_, wordEnd_, StyleClass::Constant);
            constantStart_ = kNone;
            return;
        }
        // The early return skips the lookup and the dot rules, so a marked word never becomes a
        // qualifier. In `Procedure.l MyProc(*p.Point` qualifierStart_ therefore still points at
        // `Procedure` when `Point` ends.
        if (pointerStart_ != kNone && pointerStart_ < p) {
            Paint(pointerStart_, wordEnd_, StyleClass::Pointer);
            pointerStart_ = kNone;
            return;
        }

        const Pos length = wordEnd_ - wordStart_;
        std::uint8_t tables = 0;
        // The key has a fixed size, so a longer word must not be copied into it.
        if (static_cast<std::size_t>(length) <= kMaxKeywordLength) {
            KeywordKey key{};
            auto* lower = reinterpret_cast<unsigned char*>(key.data());
            for (Pos i = 0; i < length; ++i)
                lower[i] = LowerAscii(src_[wordStart_ + i]);
            tables = LookupKeywordKey(key);
        }
        bool found = false;
        if (asmEnabled_ && (tables & kInAsmMnemonics)) {
            Paint(wordStart_, wordEnd_, StyleClass::ASMKeyword);
            found = true;
        }
        // A word in both tables stays a mnemonic only as the first word of its line; elsewhere the
        // keyword paint goes over it.
        if (!(found && lineHeadPending_) && (tables & kInBasicKeywords)) {
            Paint(wordStart_, wordEnd_, StyleClass::BasicKeyword, true);
            found = true;
        }
        lineHeadPending_ = false;

        if (b == '(') {
            if (!found) Paint(wordStart_, wordEnd_, StyleClass::ZanthicKeyword);
        } else if (b == '\\') {
            if (!found) Paint(wordStart_, wordEnd_, StyleClass::Structure);
        } else if (b == '.') {
            qualifierStart_ = wordStart_;
        }

        if (wordStart_ == 0) return;
        const std::uint8_t before = src_[wordStart_ - 1];
        const bool typeSuffix = length == 1 && IsTypeSuffixLetter(src_[wordStart_]);
        if (before == '.' && !typeSuffix) {
            // In `a.Foo.Bar` the word `Foo` ends at a dot itself, so qualifierStart_ has just
            // moved from `a` to `Foo`. The range then ends before it starts and must paint
            // nothing: `a` stays plain, and `Bar` finds no qualifier left.
            if (qualifierStart_ != kNone) {
                Paint(qualifierStart_, wordStart_ - 1,
                      b == '(' ? StyleClass::ZanthicKeyword : StyleClass::Structure);
                qualifierStart_ = kNone;
            }
            Paint(wordStart_, wordEnd_, StyleClass::Structure);
        } else if (before == '.') {
            // For `a.l(10)` the parenthesis rule above has painted `l` as a call. The name before
            // the dot takes that style instead, and the suffix goes back to the background.
            if (b == '(' && !found) {
                if (qualifierStart_ != kNone) {
                    Paint(qualifierStart_, wordStart_ - 1, StyleClass::ZanthicKeyword);
                    qualifierStart_ = kNone;
                }
                Paint(wordStart_, wordEnd_, StyleClass::Background);
            }
        } else if (before == '\\') {
            Paint(wordStart_, wordEnd_, StyleClass::Structure);
        }
    }

    void QuoteStep(std::uint8_t b, Pos p) {
        if (b == '"') {
            if (quoteStart_ == kNone) {
                quoteStart_ = p;
                quoteIsDouble_ = true;
            } else if (quoteIsDouble_) {
                Paint(quoteStart_, p + 1, StyleClass::String);
                quoteStart_ = kNone;
            }
        } else if (b == '\'') {
            if (quoteStart_ == kNone) {
                quoteStart_ = p;
                quoteIsDouble_ = false;
            } else if (!quoteIsDouble_) {
                Paint(quoteStart_, p + 1, StyleClass::Constant);
                quoteStart_ = kNone;
            }
        }
    }

    void LineEnd(Pos p) {
        // Paint stops before p, so the LF keeps its style, but a CR in front of it is painted with
        // the comment.
        if (commentStart_ != kNone) {
            Paint(commentStart_, p, StyleClass::Comment);
            commentStart_ = kNone;
        }
        if (asmLineStart_ != kNone) {
            Paint(asmLineStart_, p, StyleClass::ASMKeyword);
            asmLineStart_ = kNone;
        }
        if (quoteStart_ != kNone) {
            // A quote still open here is painted as a string whichever quote character began it;
            // only a closed single quote gives a constant.
            Paint(quoteStart_, p, StyleClass::String);
            quoteStart_ = kNone;
        }
        // wordStart_ and numberStart_ need no reset: the line end itself, or the semicolon or
        // quote that hid it from MainStep, has already ended them.
        wordEnd_ = kNone;
        pointerStart_ = kNone;
        qualifierStart_ = kNone;
        lineHeadPending_ = false;
        lineStart_ = p + 1;
    }

    std::uint8_t PreviousByte(Pos p) const { return p > 0 ? src_[p - 1] : 0; }
    std::string_view Text(Pos start, Pos end) const {
        return {reinterpret_cast<const char*>(src_ + start), static_cast<std::size_t>(end - start)};
    }

    const std::uint8_t* src_;
    std::span<std::uint8_t> styles_;
    const Pos last_;  // position of the trailing zero byte
    const bool asmEnabled_;

    Pos lineStart_ = 0;
    bool flagged_ = false;
    bool previousFlagged_ = false;
    Pos commentStart_ = kNone;
    Pos asmLineStart_ = kNone;
    Pos quoteStart_ = kNone;
    // Has a meaning only while quoteStart_ is set.
    bool quoteIsDouble_ = true;
    Pos labelStart_ = kNone;
    bool lineHeadPending_ = false;
    Pos numberStart_ = kNone;
    Pos wordStart_ = kNone;
    // Set only while blanks separate an open word from its follower.
    Pos wordEnd_ = kNone;
    Pos constantStart_ = kNone;
    Pos pointerStart_ = kNone;
    bool pointerByStar_ = false;
    Pos qualifierStart_ = kNone;
};

}  // namespace

void ReferenceClassify(SourceDocument& document, bool asmEnabled) {
    // An empty source would put last_ at -1, and painting needs a style byte for each source byte.
    if (document.sourceBytes.empty() || document.styleBytes.size() != document.sourceBytes.size())
        return;
    Pass(document, asmEnabled).Run();
}

}  // namespace tintwell::reference
