// The incremental RTF reader behind the rich-text view: bytes in, text with format runs out.
// Standard library only, so that it can be tested and fuzzed without a display.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace tintwell {

// The character formatting a run of text carries.
struct RtfCharFormat {
    bool autoColour = true;    // no colour table entry chosen: the view's own text colour
    std::uint32_t colour = 0;  // 0x00BBGGRR, when not autoColour
    bool bold = false;
    int font = 0;         // font number; its name is in RtfContent::fontNames
    int halfPoints = 24;  // size in half points
    auto Key() const { return std::make_tuple(autoColour, colour, bold, font, halfPoints); }
    bool operator==(const RtfCharFormat& other) const { return Key() == other.Key(); }
};

// A stretch of text in one format; runs cover the text in order, without gaps.
struct RtfRun {
    std::size_t start = 0;
    std::size_t length = 0;
    std::size_t format = 0;  // index into RtfContent::formats
};

struct RtfContent {
    std::string text;   // Windows-1252 bytes, or UTF-8 where utf8 is set; LF for \line and \par
    bool utf8 = false;  // the text declares code page 65001 ("\ansicpg65001")
    std::vector<RtfRun> runs;
    std::vector<RtfCharFormat> formats;
    std::map<int, std::string> fontNames;
};

// Reads RTF piece by piece, in chunks of any size. Groups, the font and colour tables, \cf, \b,
// \fs, \f, \plain, \line, \par, \tab, \'hh, \uN, \\, \{ and \} are understood, and \ansicpg65001
// makes the text UTF-8: a "\'hh" is the byte hh either way, a "\uN" (with a surrogate pair, one
// character) the character's UTF-8 bytes there, its Windows-1252 byte or '?' else; other control
// words and {\* ...} groups are skipped. Only a literal ";" ends a font or colour table entry, so
// an escaped one (\'3b) is part of a font name. Malformed input never fails: numbers are clamped,
// nesting is capped, and whatever text was read stays.
class RtfReader {
  public:
    RtfReader();
    // Takes bytes up to and including the brace that closes the outermost group; returns how many
    // were taken. Once the document has ended, nothing more is taken.
    std::size_t Feed(const std::uint8_t* data, std::size_t size);
    // The input has ended: a control word cut off by the end still takes effect.
    void Finish();
    bool Finished() const { return finished_; }
    const RtfContent& Content() const { return content_; }
    RtfContent TakeContent();
    // Moves the text read since the last call, and its runs (starting at 0 in that text), into
    // the given buffers, whose old contents are dropped; the formats and font names stay, and
    // the runs keep indexing Content().formats. Lets a reader of a large text hand it on chunk
    // by chunk instead of holding it whole.
    void TakeText(std::string& text, std::vector<RtfRun>& runs);

  private:
    enum class Destination : std::uint8_t { Text, FontTable, ColourTable, Skip };
    enum class Lex : std::uint8_t { Text, Backslash, Word, Param, Hex, Binary };
    struct GroupState {
        Destination destination = Destination::Text;
        bool bold = false;
        int colourIndex = 0;
        int font = 0;
        int halfPoints = 24;
        int unicodeSkip = 1;
    };

    // The lexer's steps, one per state: each reads from data[i] on and returns where the next
    // step starts.
    std::size_t TextStep(const std::uint8_t* data, std::size_t i, std::size_t size);
    std::size_t BackslashStep(const std::uint8_t* data, std::size_t i);
    std::size_t WordStep(const std::uint8_t* data, std::size_t i, std::size_t size);
    std::size_t ParamStep(const std::uint8_t* data, std::size_t i, std::size_t size);
    std::size_t HexStep(const std::uint8_t* data, std::size_t i);
    std::size_t BinaryStep(std::size_t i, std::size_t size);
    void OpenGroup();
    void CloseGroup();
    std::size_t CommonSwitch(const std::uint8_t* data, std::size_t at, std::size_t size);
    std::size_t InlineControlWord(const std::uint8_t* data, std::size_t at, std::size_t size);
    void ControlWord();
    bool TableWord(std::string_view word, int param);  // true when the word was for a table
    void ControlSymbol(std::uint8_t symbol);
    void LiteralByte(std::uint8_t byte);  // a byte of the input that is not part of an escape
    void Character(std::uint8_t byte);
    // A character by its code point, in the text's encoding; a \uN's UTF-16 unit.
    void CodePoint(char32_t codePoint);
    void UnicodeUnit(long long unit);
    void AppendText(const std::uint8_t* bytes, std::size_t count);  // in the Text destination
    void EndFontEntry();
    std::size_t CurrentFormat();
    std::size_t ResolveFormat();

    RtfContent content_;
    std::vector<GroupState> stack_;  // the enclosing groups' states
    GroupState state_;
    int overflowDepth_ = 0;  // groups beyond the nesting cap, counted but not kept
    bool started_ = false;
    bool finished_ = false;

    Lex lex_ = Lex::Text;
    std::array<char, 32> word_{};  // the control word being read, cut at its capacity
    std::size_t wordLength_ = 0;
    bool negative_ = false;
    bool hasDigits_ = false;
    long long param_ = 0;
    int hexValue_ = 0;
    int hexDigits_ = 0;
    long long binaryLeft_ = 0;
    int pendingSkip_ = 0;         // characters still to drop after a \uN
    char32_t highSurrogate_ = 0;  // the first half of a pair from \uN, until the second

    // Font and colour table entries being read.
    int fontNumber_ = 0;
    std::string fontName_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourGiven_ = false;
    std::vector<RtfCharFormat> colourTable_;  // only autoColour and colour are used

    bool formatDirty_ = true;
    std::size_t format_ = 0;
    std::map<decltype(RtfCharFormat{}.Key()), std::size_t> formatIndex_;
    // The formats of the colour numbers 0-255, plain and bold, in the current font and size: a
    // text switches colour and weight all the time, and the full lookup costs more than the text
    // between the switches. Emptied when the font or size changes, or the colour table grows.
    struct QuickFormats {
        int font = 0;
        int halfPoints = 0;  // no text has this size, so the table starts empty
        std::array<std::int32_t, 512> formats{};  // by colour number * 2 + bold; -1 not known
    };
    QuickFormats quick_;
};

}  // namespace tintwell
