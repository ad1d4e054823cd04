// The incremental RTF reader: a byte-wise lexer over groups, control words and text.
#include "toolkit/rtf_reader.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tintwell {
namespace {

// Deeper nesting than any real document uses; beyond it groups are counted, not kept.
constexpr int kMaxDepth = 200;
// Letters past this length are read but not kept, so an overlong word still ends at the right
// byte. Cut to 32 letters it matches none of the words compared with here, which are all shorter.
constexpr std::size_t kMaxWordLength = 32;
// Applied after each digit, so param_ * 10 plus a digit stays far inside long long, and the capped
// value, negated or not, also fits the int that ControlWord casts it to.
constexpr long long kMaxParam = 1'000'000'000;
constexpr std::size_t kMaxFontName = 255;
constexpr std::size_t kMaxTableEntries = 4096;
constexpr int kMaxHalfPoints = 3276;

// Bytes that are text as they stand, with no meaning to the lexer.
constexpr std::array<bool, 256> kPlainText = [] {
    std::array<bool, 256> plain{};
    for (int c = 0; c < 256; ++c)
        plain[static_cast<std::size_t>(c)] = true;
    // CR, LF and NUL add nothing to the text, so they must be cleared here as well: the fast path
    // in Feed copies every byte marked true straight into the document.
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
// The value of a hex digit in either case, or -1, by which Feed notices a broken \'hh escape.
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
    std::uint8_t byte;
};
constexpr std::array<NamedCharacter, 11> kNamedCharacters = {{
    {"line", '\n'},
    {"par", '\n'},
    {"sect", '\n'},
    {"page", '\n'},
    {"tab", '\t'},
    {"lquote", 0x91},
    {"rquote", 0x92},
    {"ldblquote", 0x93},
    {"rdblquote", 0x94},
    {"endash", 0x96},
    {"emdash", 0x97},
}};

// The Windows-1252 byte of a UTF-16 code unit from \uN, or '?'.
std::uint8_t ByteOfUnit(long long unit) {
    static constexpr std::array<std::uint16_t, 32> kHigh = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    if (unit < 0) unit += 65536;
    if (unit < 0 || unit > 0xFFFF) return '?';
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<std::uint8_t>(unit);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == unit) return static_cast<std::uint8_t>(0x80 + i);
    }
    return '?';
}

}  // namespace

RtfReader::RtfReader() {
    word_.reserve(kMaxWordLength);
}

RtfContent RtfReader::TakeContent() {
    RtfContent content = std::move(content_);
    // A moved-from object has no guaranteed contents, so it is reset by hand. The reader's state,
    // open groups and colour table stay, and reading can go on after a take in mid-document.
    content_ = {};
    // The values in this map are indices into the formats just handed out. Unless it is cleared
    // and the cached index marked dirty, later runs would point into a formats vector that no
    // longer holds those entries.
    formatIndex_.clear();
    formatDirty_ = true;
    return content;
}

// All progress is kept in members, so a chunk may end anywhere, even between "\b" and its "0".
std::size_t RtfReader::Feed(const std::uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    // Each pass either takes at least one byte or leaves the current lexer state without taking
    // any, so the loop always ends.
    while (i < size && !finished_) {
        const std::uint8_t c = data[i];
        switch (lex_) {
            case Lex::Text:
                // Skipped characters have to be counted one by one, and the tables take theirs
                // through Character, so whole stretches are taken only when neither applies. Plain
                // bytes can't change these conditions, so one test does for the stretch.
                if (kPlainText[c] && state_.destination == Destination::Text && pendingSkip_ == 0) {
                    // Most of a document is plain text between control words: take it whole.
                    std::size_t end = i + 1;
                    while (end < size && kPlainText[data[end]])
                        ++end;
                    AppendText(data + i, end - i);
                    i = end;
                    break;
                }
                // The byte is taken before it is acted on, so the brace that sets finished_ is
                // included in the returned count.
                ++i;
                if (c == '{') {
                    OpenGroup();
                } else if (c == '}') {
                    CloseGroup();
                } else if (c == '\\') {
                    lex_ = Lex::Backslash;
                } else if (c != '\r' && c != '\n' && c != 0) {
                    Character(c);
                }
                break;
            case Lex::Backslash:
                ++i;
                if (IsAsciiLetter(c)) {
                    word_.assign(1, static_cast<char>(c));
                    // Leftovers of the previous word must go, or a word without a number would
                    // seem to have one.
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
                break;
            case Lex::Word:
                if (IsAsciiLetter(c)) {
                    if (word_.size() < kMaxWordLength) word_.push_back(static_cast<char>(c));
                    ++i;
                } else if (c == '-' || IsAsciiDigit(c)) {
                    // A minus sign without digits after it leaves hasDigits_ false, so "\b-" acts
                    // like a bare \b.
                    negative_ = c == '-';
                    if (IsAsciiDigit(c)) {
                        hasDigits_ = true;
                        param_ = c - '0';
                    }
                    lex_ = Lex::Param;
                    ++i;
                } else {
                    // A blank ends the word and belongs to it; anything else is read again.
                    if (c == ' ') ++i;
                    // Back to Text before the call, not after it: ControlWord may set Lex::Binary
                    // for \bin, and that must last.
                    lex_ = Lex::Text;
                    ControlWord();
                }
                break;
            case Lex::Param:
                if (IsAsciiDigit(c)) {
                    hasDigits_ = true;
                    param_ = std::min(kMaxParam, param_ * 10 + (c - '0'));
                    ++i;
                } else {
                    // The blank is taken here, before ControlWord runs, so the one after "\bin5"
                    // is not counted among the five raw bytes.
                    if (c == ' ') ++i;
                    lex_ = Lex::Text;
                    ControlWord();
                }
                break;
            case Lex::Hex: {
                const int digit = HexValue(c);
                if (digit < 0) {
                    // A broken escape is dropped; the byte is read as text again.
                    lex_ = Lex::Text;
                    break;
                }
                ++i;
                hexValue_ = hexValue_ * 16 + digit;
                if (++hexDigits_ == 2) {
                    lex_ = Lex::Text;
                    Character(static_cast<std::uint8_t>(hexValue_));
                }
                break;
            }
            case Lex::Binary: {
                const std::size_t take =
                    static_cast<std::size_t>(std::min<long long>(binaryLeft_, size - i));
                i += take;
                binaryLeft_ -= static_cast<long long>(take);
                if (binaryLeft_ == 0) lex_ = Lex::Text;
                break;
            }
        }
    }
    return i;
}

void RtfReader::Finish() {
    // Only words can be completed by the end of input; a lone backslash or half a hex escape is
    // dropped.
    if (!finished_ && (lex_ == Lex::Word || lex_ == Lex::Param)) ControlWord();
    lex_ = Lex::Text;
}

void RtfReader::OpenGroup() {
    started_ = true;
    // CloseGroup uses up overflowDepth_ before it pops a state, so braces beyond the cap still
    // pair up with each other.
    if (static_cast<int>(stack_.size()) >= kMaxDepth) {
        ++overflowDepth_;
        return;
    }
    // The group starts with a copy of the outer state, so formatting is inherited and changes end
    // with the group.
    stack_.push_back(state_);
}

void RtfReader::CloseGroup() {
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return;
    }
    if (stack_.empty()) return;  // a stray closing brace before any group
    // Ends a name that had no ';' of its own. After a ';' the name is already empty and this
    // stores nothing. It has to come before the outer state is restored, which may have another
    // destination.
    if (state_.destination == Destination::FontTable) EndFontEntry();
    const Destination closed = state_.destination;
    state_ = stack_.back();
    stack_.pop_back();
    if (closed == Destination::ColourTable && state_.destination != Destination::ColourTable) {
        colourGiven_ = false;
    }
    formatDirty_ = true;
    if (stack_.empty()) finished_ = true;
}

void RtfReader::EndFontEntry() {
    std::size_t first = fontName_.find_first_not_of(' ');
    std::size_t last = fontName_.find_last_not_of(' ');
    // Names that are empty or all blanks are not stored. "  Arial " has first 2 and last 6, so
    // five characters are kept. A repeated font number replaces the earlier name.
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
            Character(0xA0);
            break;
        case '_':
            Character('-');
            break;
        case '*':
            // Drops the group's text; the destination outside comes back when CloseGroup restores
            // the saved state.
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
    const std::string_view word = word_;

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

    // Looked at before the destination, because skipped groups such as pictures can hold raw data
    // too, and a brace byte in it would upset the group count.
    if (word == "bin") {
        // Raw bytes follow; they must not be read as RTF.
        binaryLeft_ = hasDigits_ && !negative_ ? param_ : 0;
        if (binaryLeft_ > 0) lex_ = Lex::Binary;
        return;
    }
    if (word == "fonttbl") {
        state_.destination = Destination::FontTable;
        fontName_.clear();
        return;
    }
    if (word == "colortbl") {
        state_.destination = Destination::ColourTable;
        colourGiven_ = false;
        red_ = green_ = blue_ = 0;
        return;
    }
    if (std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), word) !=
        kSkippedDestinations.end()) {
        state_.destination = Destination::Skip;
        return;
    }
    // Inside tables and skipped groups no word gets past this switch, so formatting there leaves
    // the document's own formatting alone.
    switch (state_.destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (word == "f") fontNumber_ = param;
            return;
        case Destination::ColourTable: {
            // Clamped to one byte, so that a component can't spill into its neighbour when
            // Character packs the colour.
            const int component = std::clamp(param, 0, 255);
            if (word == "red") {
                red_ = component;
            } else if (word == "green") {
                green_ = component;
            } else if (word == "blue") {
                blue_ = component;
            } else {
                return;
            }
            colourGiven_ = true;
            return;
        }
        case Destination::Text:
            break;
    }

    if (word == "fs") {
        // A missing, zero or negative size gives the default of 24 half points, which is 12
        // points.
        state_.halfPoints = hasDigits_ && param > 0 ? std::min(param, kMaxHalfPoints) : 24;
    } else if (word == "f") {
        state_.font = hasDigits_ ? param : 0;
    } else if (word == "plain") {
        state_.bold = false;
        state_.colourIndex = 0;
        state_.font = 0;
        state_.halfPoints = 24;
    } else if (word == "uc") {
        // Part of the group state, so it ends with the group. It changes no formatting and returns
        // before the format is marked dirty.
        state_.unicodeSkip = std::clamp(hasDigits_ ? param : 1, 0, 16);
        return;
    } else if (word == "u") {
        if (hasDigits_) {
            Character(ByteOfUnit(param));
            pendingSkip_ = state_.unicodeSkip;
        }
        return;
    } else {
        for (const NamedCharacter& named : kNamedCharacters) {
            if (named.word == word) Character(named.byte);
        }
        return;
    }
    formatDirty_ = true;
}

void RtfReader::Character(std::uint8_t byte) {
    // Comes before the destination is looked at, so a pending skip is used up wherever the
    // character would have gone.
    if (pendingSkip_ > 0) {
        --pendingSkip_;
        return;
    }
    switch (state_.destination) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            if (byte == ';') {
                EndFontEntry();
            } else if (fontName_.size() < kMaxFontName) {
                fontName_.push_back(static_cast<char>(byte));
            }
            return;
        case Destination::ColourTable:
            // In "\colortbl;\red255\green0\blue0;" the first ';' closes entry 0 with no
            // components, which makes it automatic; the second closes entry 1 as 0x0000FF, red
            // being the low byte.
            if (byte == ';' && colourTable_.size() < kMaxTableEntries) {
                RtfCharFormat entry;
                entry.autoColour = !colourGiven_;
                entry.colour = static_cast<std::uint32_t>(red_) |
                               (static_cast<std::uint32_t>(green_) << 8) |
                               (static_cast<std::uint32_t>(blue_) << 16);
                colourTable_.push_back(entry);
                colourGiven_ = false;
                red_ = green_ = blue_ = 0;
                // An index already chosen by \cf may refer to the entry just added.
                formatDirty_ = true;
            }
            return;
        case Destination::Text:
            break;
    }
    AppendText(&byte, 1);
}

void RtfReader::AppendText(const std::uint8_t* bytes, std::size_t count) {
    const std::size_t format = CurrentFormat();
    std::vector<RtfRun>& runs = content_.runs;
    // Formats are compared only when text arrives, so "\b\b0" with nothing between splits no run.
    // "ab\b cd" gives runs of two bytes each, starting at 0 and 2.
    if (runs.empty() || runs.back().format != format) {
        // Must precede the append, as the text's size is still the start of the new run.
        runs.push_back({content_.text.size(), 0, format});
    }
    runs.back().length += count;
    content_.text.append(reinterpret_cast<const char*>(bytes), count);
}

std::size_t RtfReader::CurrentFormat() {
    if (!formatDirty_) return format_;
    RtfCharFormat format;
    format.bold = state_.bold;
    format.font = state_.font;
    format.halfPoints = state_.halfPoints;
    const int index = state_.colourIndex;
    // An index of 0, one past the entries read so far or one of an automatic entry leaves the
    // format at the view's own colour.
    if (index > 0 && static_cast<std::size_t>(index) < colourTable_.size() &&
        !colourTable_[static_cast<std::size_t>(index)].autoColour) {
        format.autoColour = false;
        format.colour = colourTable_[static_cast<std::size_t>(index)].colour;
    }
    // The size of formats is the index a new entry will get. A format seen before keeps its old
    // index, so each is stored once and equal indices mean equal formats.
    auto [it, added] = formatIndex_.try_emplace(format.Key(), content_.formats.size());
    if (added) content_.formats.push_back(format);
    format_ = it->second;
    formatDirty_ = false;
    return format_;
}

}  // namespace tintwell
