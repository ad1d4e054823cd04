// The classifier's rules one position at a time, and the stepwise pass over a whole document.
#include "core/classifier_rules.h"

#include "core/classifier_stepwise.h"

namespace tintwell::classifier {
namespace {

// A semicolon opens a comment; operators and separators are painted, and an exclamation mark
// in column 0 opens an assembler line; a colon drops a pending pointer mark; a number sign
// becomes pending (and drops a pending pointer mark).
void PaintPunctuation(const PassText& text, PassState& s, std::uint8_t b, Pos p) {
    if (b == ';') {
        s.commentStart = p;
        s.flagged = true;
    } else if (IsOperator(b)) {
        Paint(text, p, p + 1, StyleClass::Operator);
        s.flagged = true;
        if (b == '!' && p == s.lineStart) s.asmLineStart = p;
    } else if (IsSeparator(b)) {
        Paint(text, p, p + 1, StyleClass::Separator);
        s.flagged = true;
    } else if (b == ':') {
        s.flagged = true;
        s.pointerStart = kNone;
    } else if (b == '#') {
        s.constantStart = p;
        s.pointerStart = kNone;
        s.flagged = true;
    }
}

// A pointer mark becomes pending unless one is pending already that is not an asterisk; an
// asterisk only after a flagged byte or a blank, since between names it multiplies.
void OpenPointer(const PassText& text, PassState& s, std::uint8_t b, Pos p) {
    if (!IsPointerMark(b)) return;
    const bool mayReplace = s.pointerStart == kNone || s.pointerByStar;
    const bool marks = b != '*' || s.previousFlagged || (p > 0 && IsSpace(text.bytes[p - 1]));
    if (mayReplace && marks) {
        s.pointerStart = p;
        s.constantStart = kNone;
        s.pointerByStar = (b == '*');
    }
    s.flagged = true;
}

// An identifier byte in column 0 starts a label candidate and makes the line head pending; the
// first other byte ends the candidate, and a colon there makes it a label (colon included)
// unless it is a keyword.
void TrackLabel(const PassText& text, PassState& s, std::uint8_t b, Pos p) {
    const bool identifierByte = IsIdentifierByte(b);
    if (identifierByte && p == s.lineStart) {
        s.labelStart = p;
        s.lineHeadPending = true;
    } else if (!identifierByte && s.labelStart != kNone) {
        if (PaintLabel(text, s.labelStart, p)) {
            s.numberStart = s.wordStart = s.wordEnd = kNone;  // the label is all it is
        }
        s.labelStart = kNone;
    }
}

// A digit or dot starts a number while no word is open; the first byte that is no number byte
// ends it, and it is painted only when that byte is a blank, a line end, a CR or flagged.
void TrackNumber(const PassText& text, PassState& s, std::uint8_t b, Pos p) {
    if (s.numberStart == kNone && s.wordStart == kNone) {
        if (IsDigit(b) || b == '.') s.numberStart = p;
    } else if (s.numberStart != kNone && !IsNumberByte(b)) {
        if (b == ' ' || b == '\n' || b == '\r' || b == 0 || s.flagged) {
            Paint(text, s.numberStart, p, StyleClass::Number);
        }
        s.numberStart = kNone;
    }
}

// A letter starts a word while nothing is open; a byte that starts nothing drops a number sign
// and (unless it is one itself) a pointer mark from before it. An open word grows by identifier
// bytes, waits over blanks for the byte that judges it, and ends at any other byte, or at a
// letter or digit after blanks, which then starts a word or a number of its own.
void TrackWord(const PassText& text, PassState& s, std::uint8_t b, Pos p) {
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
        if (IsIdentifierByte(b) && s.wordEnd == kNone) {
            // the word grows
        } else if (b == ' ') {
            if (s.wordEnd == kNone) s.wordEnd = p;
        } else {
            if (s.wordEnd == kNone) s.wordEnd = p;
            EndWord(text, s, b, p);
            s.wordStart = IsLetter(b) ? p : kNone;
            if (IsDigit(b)) s.numberStart = p;
            s.wordEnd = kNone;
        }
    }
}

}  // namespace

bool IsKeywordAt(const PassText& text, Pos start, Pos length) {
    return (LookupWord(text, start, length) & kInBasicKeywords) != 0;
}

void MainStep(const PassText& text, PassState& s, Pos p) {
    const std::uint8_t b = text.bytes[p];
    s.previousFlagged = s.flagged;
    s.flagged = false;
    PaintPunctuation(text, s, b, p);
    OpenPointer(text, s, b, p);
    TrackLabel(text, s, b, p);
    TrackNumber(text, s, b, p);
    TrackWord(text, s, b, p);
}

void QuoteStep(const PassText& text, PassState& s, Pos p) {
    const std::uint8_t b = text.bytes[p];
    if (b == '"') {
        if (s.quoteStart == kNone) {
            s.quoteStart = p;
            s.quoteIsDouble = true;
        } else if (s.quoteIsDouble) {
            Paint(text, s.quoteStart, p + 1, StyleClass::String);
            s.quoteStart = kNone;
        }
    } else if (b == '\'') {
        if (s.quoteStart == kNone) {
            s.quoteStart = p;
            s.quoteIsDouble = false;
        } else if (!s.quoteIsDouble) {
            Paint(text, s.quoteStart, p + 1, StyleClass::Constant);
            s.quoteStart = kNone;
        }
    }
}

void EndLine(const PassText& text, PassState& s, Pos p) {
    if (s.commentStart != kNone) {
        Paint(text, s.commentStart, p, StyleClass::Comment);
        s.commentStart = kNone;
    }
    if (s.asmLineStart != kNone) {
        // Over the operator paint of its exclamation mark.
        Paint(text, s.asmLineStart, p, StyleClass::ASMKeyword);
        s.asmLineStart = kNone;
    }
    if (s.quoteStart != kNone) {
        // Either kind of quote left open is a string.
        Paint(text, s.quoteStart, p, StyleClass::String);
        s.quoteStart = kNone;
    }
    s.wordEnd = kNone;
    s.pointerStart = kNone;
    s.qualifierStart = kNone;
    s.lineHeadPending = false;
    s.lineStart = p + 1;
}

Pos RunStepwise(const PassText& text, PassState& s, Pos p, bool untilFree) {
    const std::uint8_t* const bytes = text.bytes;
    do {
        // Inside a comment or an assembler line nothing acts until the line end, and inside a
        // quote nothing but its own quote character and the line end: those are skipped to.
        if (s.commentStart != kNone || s.asmLineStart != kNone) {
            p = scan::LineEnd(bytes, p, text.size);
        } else if (s.quoteStart != kNone) {
            p = scan::QuoteOrLineEnd(bytes, p, text.size, s.quoteIsDouble ? '"' : '\'');
        }

        if (s.commentStart == kNone && s.asmLineStart == kNone) {
            if (s.quoteStart == kNone) MainStep(text, s, p);
            QuoteStep(text, s, p);
        }
        if (IsLineOrTextEnd(bytes[p])) EndLine(text, s, p);
        ++p;
    } while (p < text.size && !(untilFree && s.Free()));
    return p;
}

}  // namespace tintwell::classifier

namespace tintwell {

void ClassifySourceStepwise(SourceDocument& document, bool asmEnabled) {
    if (document.sourceBytes.empty() || document.styleBytes.size() != document.sourceBytes.size() ||
        document.sourceBytes.back() != 0) {
        return;
    }
    const classifier::PassText text{document.sourceBytes.data(), document.styleBytes.data(),
                                    static_cast<classifier::Pos>(document.sourceBytes.size()),
                                    asmEnabled};
    classifier::PassState state;
    classifier::RunStepwise(text, state, 0, false);
}

}  // namespace tintwell
