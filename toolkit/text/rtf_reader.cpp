// The incremental RTF reader: a byte-wise lexer over groups, control words and text.
#include "toolkit/text/rtf_reader.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "toolkit/text/utf8_text.h"
#include "toolkit/text/windows_1252.h"

namespace tintwell {
namespace {

// Deeper nesting than any real document uses; beyond it groups are counted, not kept.
constexpr int kMaxDepth = 200;
// Numbers stop growing here while their digits are still consumed. The cap leaves room for one
// more param * 10 + 9 in long long, and lets ControlWord cast the result, with either sign, to
// int.
constexpr long long kMaxParam = 1'000'000'000;
// These two bound the memory a malformed table can take: further bytes of a name are dropped, and
// so are further entries, while the reading goes on.
constexpr std::size_t kMaxFontName = 255;
constexpr std::size_t kMaxTableEntries = 4096;
constexpr int kMaxHalfPoints = 3276;

// Bytes that are text as they stand, with no meaning to the lexer.
constexpr std::array<bool, 256> kPlainText = [] {
    // TextStep uses this table to find the end of a stretch of text with one lookup per byte. A
    // ';' counts as plain here; its meaning in the font and colour tables is left to LiteralByte.
    std::array<bool, 256> plain{};
    for (int c = 0; c < 256; ++c)
        plain[static_cast<std::size_t>(c)] = true;
    for (char c : {'{', '}', '\\', '\r', '\n', '\0'})
        plain[static_cast<unsigned char>(c)] = false;
    return plain;
}();

bool IsAsciiLetter(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}
int HexValue(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Destinations whose text is not part of the document.
constexpr std::array<std::string_view, 24> kSkippedDestinations = {
    "stylesheet", "info",      "pict",      "object",    "header",       "headerl",
    "headerr",    "headerf",   "footer",    "footerl",   "footerr",      "footerf",
    "footnote",   "fldinst",   "xe",        "tc",        "listtable",    "listoverridetable",
    "rsidtbl",    "generator", "themedata", "datastore", "latentstyles", "colorschememapping",
};

// Control words that stand for one character.
struct NamedCharacter {
    std::string_view word;
    char32_t codePoint;
};
constexpr std::array<NamedCharacter, 11> kNamedCharacters = {{
    {"line", '\n'},
    {"par", '\n'},
    {"sect", '\n'},
    {"page", '\n'},
    {"tab", '\t'},
    {"lquote", 0x2018},
    {"rquote", 0x2019},
    {"ldblquote", 0x201C},
    {"rdblquote", 0x201D},
    {"endash", 0x2013},
    {"emdash", 0x2014},
}};

}  // namespace

RtfReader::RtfReader() = default;

// Hands over everything read so far. The format index and the quick table hold positions in the
// formats just moved away, so both are emptied, and the dirty flag makes the next text look its
// format up anew. The lexer, the group states and the colour table stay, so reading can go on.
RtfContent RtfReader::TakeContent() {
    RtfContent content = std::move(content_);
    content_ = {};
    formatIndex_.clear();
    quick_ = {};
    formatDirty_ = true;
    return content;
}

void RtfReader::TakeText(std::string& text, std::vector<RtfRun>& runs) {
    // Swapping hands the caller's buffers back for the next chunk, so neither side reallocates.
    text.clear();
    runs.clear();
    // With the runs gone, the next AppendText opens a new one at 0 even when the format has not
    // changed. The cached format number stays valid, because the formats themselves are not moved.
    text.swap(content_.text);
    runs.swap(content_.runs);
}

std::size_t RtfReader::CommonSwitch(const std::uint8_t* data, std::size_t at, std::size_t size) {
    // The switches a rendered text is made of, each written with its one blank: "\\cfN ",
    // "\\b ", "\\b0 ", "\\line ". Anything else, or too near the chunk's end, is read in general.
    if (size - at < 8 || state_.destination != Destination::Text) return 0;
    const std::uint8_t* p = data + at + 1;
    if (p[0] == 'c' && p[1] == 'f' && IsAsciiDigit(p[2])) {
        int colour = p[2] - '0';
        std::size_t n = 3;
        if (IsAsciiDigit(p[3])) {
            colour = colour * 10 + (p[3] - '0');
            n = 4;
        }
        // A third digit, a sign or a missing blank sends the word to the general reading. For
        // "\\cf12 " n is 4, the blank is p[4], and the next byte to read is at + 6.
        if (p[n] != ' ') return 0;
        state_.colourIndex = colour;
        formatDirty_ = true;
        return at + 2 + n;
    }
    if (p[0] == 'b') {
        if (p[1] == ' ') {
            state_.bold = true;
            formatDirty_ = true;
            return at + 3;
        }
        if (p[1] == '0' && p[2] == ' ') {
            state_.bold = false;
            formatDirty_ = true;
            return at + 4;
        }
        return 0;
    }
    if (p[0] == 'l' && p[1] == 'i' && p[2] == 'n' && p[3] == 'e' && p[4] == ' ') {
        Character('\n');
        return at + 6;
    }
    return 0;
}

std::size_t RtfReader::InlineControlWord(const std::uint8_t* data, std::size_t at,
                                         std::size_t size) {
    // What the lexer's word and parameter states would read, when the whole control word with
    // the byte after it lies in this chunk; else 0, and the lexer reads it byte by byte.
    std::size_t i = at + 1;
    // Control symbols and \'hh escapes start with something other than a letter and are left to
    // BackslashStep.
    if (i == size || !IsAsciiLetter(data[i])) return 0;
    const std::size_t wordStart = i;
    while (i < size && IsAsciiLetter(data[i]))
        ++i;
    // The word may go on in the next chunk, with more letters or a number, so its end is not known
    // yet. The members are still untouched at this point, and the lexer can start again from the
    // backslash.
    if (i == size) return 0;
    const std::size_t length = std::min(i - wordStart, word_.size());
    bool negative = false;
    bool hasDigits = false;
    long long param = 0;
    if (data[i] == '-' || IsAsciiDigit(data[i])) {
        negative = data[i] == '-';
        if (negative) ++i;
        while (i < size && IsAsciiDigit(data[i])) {
            hasDigits = true;
            param = std::min(kMaxParam, param * 10 + (data[i] - '0'));
            ++i;
        }
        if (i == size) return 0;
    }
    if (data[i] == ' ') ++i;
    // The members are set once the whole word is known, exactly as WordStep and ParamStep would
    // leave them, for the ControlWord call that follows. For "\\fs20 x" the word is "fs", param_
    // is 20 and the returned position is that of the x.
    std::copy_n(reinterpret_cast<const char*>(data + wordStart), length, word_.begin());
    wordLength_ = length;
    negative_ = negative;
    hasDigits_ = hasDigits;
    param_ = param;
    return i;
}

// Runs the step of the current lexer state until the chunk or the document ends. What a step needs
// from earlier bytes is kept in members, so a chunk may end inside a word, a number, an escape or
// binary data. A step that consumes nothing changes the state to Text, so the loop still moves on.
std::size_t RtfReader::Feed(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    while (i < size && !finished_) {
        switch (lex_) {
            case Lex::Text:
                i = TextStep(data, i, size);
                break;
            case Lex::Backslash:
                i = BackslashStep(data, i);
                break;
            case Lex::Word:
                i = WordStep(data, i, size);
                break;
            case Lex::Param:
                i = ParamStep(data, i, size);
                break;
            case Lex::Hex:
                i = HexStep(data, i);
                break;
            case Lex::Binary:
                i = BinaryStep(i, size);
                break;
        }
    }
    return i;
}

std::size_t RtfReader::TextStep(const std::uint8_t* data, std::size_t i, std::size_t size) {
    const std::uint8_t c = data[i];
    if (kPlainText[c]) {
        if (state_.destination == Destination::Text && pendingSkip_ == 0) {
            // Most of a document is plain text between control words: take it whole.
            std::size_t end = i + 1;
            while (end < size && kPlainText[data[end]])
                ++end;
            AppendText(data + i, end - i);
            return end;
        }
        LiteralByte(c);
        return i + 1;
    }
    if (c == '\\') {
        // Two shortcuts come before the byte-wise states. Each returns 0 when it cannot take the
        // whole word, and must otherwise have the same effect as the states, or the result would
        // depend on where chunks are cut.
        if (const std::size_t next = CommonSwitch(data, i, size); next != 0) return next;
        if (const std::size_t after = InlineControlWord(data, i, size); after != 0) {
            ControlWord();
            return after;
        }
        lex_ = Lex::Backslash;
        return i + 1;
    }
    if (c == '{') {
        OpenGroup();
    } else if (c == '}') {
        CloseGroup();
    }
    return i + 1;  // CR, LF and zero bytes of the input show nothing
}

std::size_t RtfReader::BackslashStep(const std::uint8_t* data, std::size_t i) {
    const std::uint8_t c = data[i];
    if (IsAsciiLetter(c)) {
        word_[0] = static_cast<char>(c);
        wordLength_ = 1;
        negative_ = false;
        hasDigits_ = false;
        param_ = 0;
        lex_ = Lex::Word;
    } else if (c == '\'') {
        hexValue_ = 0;
        hexDigits_ = 0;
        lex_ = Lex::Hex;
    } else {
        lex_ = Lex::Text;
        ControlSymbol(c);
    }
    return i + 1;
}

std::size_t RtfReader::WordStep(const std::uint8_t* data, std::size_t i, std::size_t size) {
    // The word's letters, as many as this chunk holds.
    for (; i < size && IsAsciiLetter(data[i]); ++i) {
        // Letters beyond the capacity are consumed but not kept. The words compared with are all
        // shorter than 32 letters, so a cut word matches none of them.
        if (wordLength_ < word_.size()) word_[wordLength_++] = static_cast<char>(data[i]);
    }
    if (i == size) return i;
    const std::uint8_t next = data[i];
    // The first digit is consumed here and must be counted here too. After a '-' hasDigits_ stays
    // false until ParamStep meets a digit, so a lone sign counts as no number.
    if (next == '-' || IsAsciiDigit(next)) {
        negative_ = next == '-';
        if (!negative_) {
            hasDigits_ = true;
            param_ = next - '0';
        }
        lex_ = Lex::Param;
        return i + 1;
    }
    // A blank ends the word and belongs to it; anything else is read again.
    if (next == ' ') ++i;
    // The state is set before the call, because ControlWord may change it to Binary for \bin; the
    // other way round, the raw bytes would be read as RTF.
    lex_ = Lex::Text;
    ControlWord();
    return i;
}

std::size_t RtfReader::ParamStep(const std::uint8_t* data, std::size_t i, std::size_t size) {
    for (; i < size && IsAsciiDigit(data[i]); ++i) {
        hasDigits_ = true;
        param_ = std::min(kMaxParam, param_ * 10 + (data[i] - '0'));
    }
    if (i == size) return i;
    if (data[i] == ' ') ++i;
    lex_ = Lex::Text;
    ControlWord();
    return i;
}

std::size_t RtfReader::HexStep(const std::uint8_t* data, std::size_t i) {
    const int digit = HexValue(data[i]);
    if (digit < 0) {
        // A broken escape is dropped; the byte is read as text again.
        lex_ = Lex::Text;
        return i;
    }
    hexValue_ = hexValue_ * 16 + digit;
    if (++hexDigits_ == 2) {
        lex_ = Lex::Text;
        // Sent to Character and not to LiteralByte, which would take an escaped ';' for the end of
        // a table entry. For "\'e9" the value is 14 * 16 + 9 = 233.
        Character(static_cast<std::uint8_t>(hexValue_));
    }
    return i + 1;
}

std::size_t RtfReader::BinaryStep(std::size_t i, std::size_t size) {
    // Takes what is left of the data or of the chunk, whichever is smaller: with 10 bytes
    // announced and 4 in this chunk, 6 remain for the next Feed.
    const std::size_t take =
        static_cast<std::size_t>(std::min(binaryLeft_, static_cast<long long>(size - i)));
    binaryLeft_ -= static_cast<long long>(take);
    if (binaryLeft_ == 0) lex_ = Lex::Text;
    return i + take;
}

void RtfReader::Finish() {
    // Both states wait for a byte that ends the word. At the end of the input none comes, so a
    // final "\\par" would otherwise lose its line feed.
    if (!finished_ && (lex_ == Lex::Word || lex_ == Lex::Param)) ControlWord();
    lex_ = Lex::Text;
}

void RtfReader::OpenGroup() {
    started_ = true;
    if (static_cast<int>(stack_.size()) >= kMaxDepth) {
        ++overflowDepth_;
        return;
    }
    // Saves a copy and leaves state_ as it is, so the inner group starts with the formatting and
    // destination of the outer one. Groups beyond the cap save nothing, and CloseGroup counts
    // their braces off first, which keeps the saved states paired with their own braces.
    stack_.push_back(state_);
}

void RtfReader::CloseGroup() {
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return;
    }
    if (stack_.empty()) return;  // a stray closing brace before any group
    // Enters a last font name that no ';' ended. After an ended one the name is empty and nothing
    // is stored.
    if (state_.destination == Destination::FontTable) EndFontEntry();
    const Destination closed = state_.destination;
    state_ = stack_.back();
    stack_.pop_back();
    if (closed == Destination::ColourTable && state_.destination != Destination::ColourTable) {
        colourGiven_ = false;
    }
    formatDirty_ = true;
    // This ends the loop in Feed right after the closing brace, so the bytes behind the document
    // are left to the caller.
    if (stack_.empty()) finished_ = true;
}

void RtfReader::EndFontEntry() {
    std::size_t first = fontName_.find_first_not_of(' ');
    std::size_t last = fontName_.find_last_not_of(' ');
    // A name that is empty or all blanks gives npos and is not stored; otherwise the blanks at
    // both ends are cut. A later entry with the same font number replaces the name.
    if (first != std::string::npos && content_.fontNames.size() < kMaxTableEntries) {
        content_.fontNames[fontNumber_] = fontName_.substr(first, last - first + 1);
    }
    fontName_.clear();
}

void RtfReader::ControlSymbol(std::uint8_t symbol) {
    switch (symbol) {
        case '\\':
        case '{':
        case '}':
            Character(symbol);
            break;
        case '~':
            CodePoint(0xA0);
            break;
        case '_':
            Character('-');
            break;
        case '*':
            // Changes the state of the current group, so the text after it is dropped until the
            // closing brace brings the outer destination back; groups opened inside inherit it.
            state_.destination = Destination::Skip;
            break;
        case '\r':
        case '\n':
            Character('\n');
            break;  // a backslash before a line end is a paragraph
        default:
            break;  // \- \| \: and unknown symbols show nothing
    }
}

void RtfReader::ControlWord() {
    const int param = static_cast<int>(negative_ ? -param_ : param_);
    const std::string_view word(word_.data(), wordLength_);

    // The words of nearly every switch in a rendered text, before the general search.
    if (state_.destination == Destination::Text) {
        if (word == "cf") {
            state_.colourIndex = hasDigits_ ? param : 0;
            formatDirty_ = true;
            return;
        }
        if (word == "b") {
            state_.bold = !hasDigits_ || param != 0;
            formatDirty_ = true;
            return;
        }
        if (word == "line") {
            Character('\n');
            return;
        }
    }
    // TableWord takes every word outside the Text destination, so the code below runs for document
    // text alone. That is why "f" can select a font here while it numbers an entry in the font
    // table.
    if (TableWord(word, param)) return;

    if (word == "fs") {
        // A missing, zero or negative size falls back to 24 half points, the same as \plain sets.
        // The size is therefore at least 1, which QuickFormats relies on when it uses 0 for an
        // empty table.
        state_.halfPoints = hasDigits_ && param > 0 ? std::min(param, kMaxHalfPoints) : 24;
    } else if (word == "f") {
        state_.font = hasDigits_ ? param : 0;
    } else if (word == "plain") {
        state_.bold = false;
        state_.colourIndex = 0;
        state_.font = 0;
        state_.halfPoints = 24;
    } else if (word == "uc") {
        state_.unicodeSkip = std::clamp(hasDigits_ ? param : 1, 0, 16);
        return;
    } else if (word == "u") {
        if (hasDigits_) {
            UnicodeUnit(negative_ ? -param_ : param_);
            pendingSkip_ = state_.unicodeSkip;
        }
        return;
    } else if (word == "ansicpg") {
        content_.utf8 = hasDigits_ && param == 65001;
        return;
    } else {
        for (const NamedCharacter& named : kNamedCharacters) {
            if (named.word == word) CodePoint(named.codePoint);
        }
        // Returns before the dirty flag, since characters and unknown words leave the format as it
        // was.
        return;
    }
    formatDirty_ = true;
}

bool RtfReader::TableWord(std::string_view word, int param) {
    // Tested before the destinations, because raw data can also stand in a skipped group such as a
    // picture, where a brace byte would upset the nesting. The blank after the number is already
    // consumed, so the count starts at the next byte. A missing or negative count leaves the lexer
    // in text.
    if (word == "bin") {
        // Raw bytes follow; they must not be read as RTF.
        binaryLeft_ = hasDigits_ && !negative_ ? param_ : 0;
        if (binaryLeft_ > 0) lex_ = Lex::Binary;
        return true;
    }
    if (word == "fonttbl") {
        state_.destination = Destination::FontTable;
        fontName_.clear();
        return true;
    }
    if (word == "colortbl") {
        state_.destination = Destination::ColourTable;
        colourGiven_ = false;
        red_ = green_ = blue_ = 0;
        return true;
    }
    if (std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), word) !=
        kSkippedDestinations.end()) {
        state_.destination = Destination::Skip;
        return true;
    }
    // Each destination but Text swallows the words it does not know, so formatting words inside a
    // table or a skipped group have no effect on the text.
    switch (state_.destination) {
        case Destination::Skip:
            return true;
        case Destination::FontTable:
            if (word == "f") fontNumber_ = param;
            return true;
        case Destination::ColourTable: {
            const int component = std::clamp(param, 0, 255);
            if (word == "red") {
                red_ = component;
            } else if (word == "green") {
                green_ = component;
            } else if (word == "blue") {
                blue_ = component;
            } else {
                return true;
            }
            colourGiven_ = true;
            return true;
        }
        case Destination::Text:
            break;
    }
    return false;
}

void RtfReader::LiteralByte(std::uint8_t byte) {
    if (byte == ';' && pendingSkip_ == 0) {
        if (state_.destination == Destination::FontTable) {
            EndFontEntry();
            return;
        }
        if (state_.destination == Destination::ColourTable) {
            if (colourTable_.size() < kMaxTableEntries) {
                RtfCharFormat entry;
                // An entry ended without any colour word is automatic.
                // "\\colortbl;\\red255\\green0\\blue0;" gives an automatic entry 0 and an entry 1
                // with the colour 0x000000FF.
                entry.autoColour = !colourGiven_;
                entry.colour = static_cast<std::uint32_t>(red_) |
                               (static_cast<std::uint32_t>(green_) << 8) |
                               (static_cast<std::uint32_t>(blue_) << 16);
                colourTable_.push_back(entry);
                formatDirty_ = true;
                quick_.formats.fill(-1);  // a colour number may name another colour now
            }
            colourGiven_ = false;
            red_ = green_ = blue_ = 0;
            return;
        }
    }
    Character(byte);
}

void RtfReader::Character(std::uint8_t byte) {
    if (pendingSkip_ > 0) {
        --pendingSkip_;
        return;
    }
    switch (state_.destination) {
        case Destination::Skip:
        case Destination::ColourTable:
            return;
        case Destination::FontTable:
            if (fontName_.size() < kMaxFontName) fontName_.push_back(static_cast<char>(byte));
            return;
        case Destination::Text:
            break;
    }
    AppendText(&byte, 1);
}

void RtfReader::UnicodeUnit(long long unit) {
    // RTF writes units above 32767 as negative numbers: -10179 becomes 0xD83D and -8704 becomes
    // 0xDE00, which together give U+1F600 below. What is still out of range after this shows as
    // '?'.
    if (unit < 0) unit += 65536;
    const char32_t u = unit < 0 || unit > 0xFFFF ? U'?' : static_cast<char32_t>(unit);
    const bool high = u >= 0xD800 && u <= 0xDBFF;
    const bool low = u >= 0xDC00 && u <= 0xDFFF;
    if (low && highSurrogate_ != 0) {
        const char32_t pair = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (u - 0xDC00);
        highSurrogate_ = 0;
        CodePoint(pair);
        return;
    }
    // Half a pair shows as the replacement character, or '?' in Windows-1252.
    if (highSurrogate_ != 0) {
        highSurrogate_ = 0;
        CodePoint(0xFFFD);
    }
    if (high) {
        highSurrogate_ = u;
        return;
    }
    CodePoint(low ? 0xFFFD : u);
}

void RtfReader::CodePoint(char32_t codePoint) {
    if (!content_.utf8) {
        Character(codePoint < 0x10000
                      ? static_cast<std::uint8_t>(Windows1252Byte(static_cast<char16_t>(codePoint)))
                      : static_cast<std::uint8_t>('?'));
        return;
    }
    // Counted here for the character as a whole. Past this point nothing is left to skip, so
    // Character cannot drop single bytes out of a UTF-8 sequence.
    if (pendingSkip_ > 0) {
        --pendingSkip_;
        return;
    }
    std::string bytes;
    AppendUtf8(codePoint, bytes);
    for (const char byte : bytes)
        Character(static_cast<std::uint8_t>(byte));
}

void RtfReader::AppendText(const std::uint8_t* bytes, std::size_t count) {
    // Text after the first half of a pair ends the pair unfinished.
    if (highSurrogate_ != 0) {
        // Cleared before the call, because CodePoint comes back to this method; with the half
        // still set the two would call each other without end.
        highSurrogate_ = 0;
        CodePoint(0xFFFD);
    }
    const std::size_t format = CurrentFormat();
    std::vector<RtfRun>& runs = content_.runs;
    // A format is looked up when text arrives, so switches with no text between them leave no
    // empty run, and text that returns to the same format extends the last run. The run must be
    // pushed before the bytes are appended, as its start is the text's size until then.
    if (runs.empty() || runs.back().format != format) {
        runs.push_back({content_.text.size(), 0, format});
    }
    runs.back().length += count;
    if (count == 1) {
        content_.text.push_back(static_cast<char>(bytes[0]));
    } else {
        content_.text.append(reinterpret_cast<const char*>(bytes), count);
    }
}

std::size_t RtfReader::CurrentFormat() {
    if (!formatDirty_) return format_;
    formatDirty_ = false;
    // The quick table holds for one font and size, so a change of either empties it.
    if (state_.font != quick_.font || state_.halfPoints != quick_.halfPoints) {
        quick_.font = state_.font;
        quick_.halfPoints = state_.halfPoints;
        quick_.formats.fill(-1);
    }
    // The cast turns a negative number into a huge one, so this single test sends both negative
    // numbers and those above 255 to the full lookup. Colour 3 in bold has the slot 3 * 2 + 1 = 7.
    const auto colour = static_cast<unsigned>(state_.colourIndex);
    if (colour >= quick_.formats.size() / 2) return format_ = ResolveFormat();
    std::int32_t& known = quick_.formats[colour * 2 + (state_.bold ? 1 : 0)];
    if (known < 0) known = static_cast<std::int32_t>(ResolveFormat());
    return format_ = static_cast<std::size_t>(known);
}

std::size_t RtfReader::ResolveFormat() {
    RtfCharFormat format;
    format.bold = state_.bold;
    format.font = state_.font;
    format.halfPoints = state_.halfPoints;
    const int index = state_.colourIndex;
    // Colour 0, a number beyond the table and an automatic entry all keep autoColour, so the
    // view's own colour is used.
    if (index > 0 && static_cast<std::size_t>(index) < colourTable_.size() &&
        !colourTable_[static_cast<std::size_t>(index)].autoColour) {
        format.autoColour = false;
        format.colour = colourTable_[static_cast<std::size_t>(index)].colour;
    }
    // Offers the next free position as the number. If an equal format is already known its number
    // is returned, and otherwise the push makes the new number true, so equal formats share one
    // entry.
    auto [it, added] = formatIndex_.try_emplace(format.Key(), content_.formats.size());
    if (added) content_.formats.push_back(format);
    return it->second;
}

}  // namespace tintwell
