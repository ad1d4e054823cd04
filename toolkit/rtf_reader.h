// The incremental RTF reader behind the rich-text view: bytes in, text with format runs out.
// Standard library only, so that it can be tested and fuzzed without a display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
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
    std::string text;  // Windows-1252 bytes; LF for \line and \par
    std::vector<RtfRun> runs;
    std::vector<RtfCharFormat> formats;
    std::map<int, std::string> fontNames;
};

// Reads RTF piece by piece, in chunks of any size. Groups, the font and colour tables, \cf, \b,
// \fs, \f, \plain, \line, \par, \tab, \'hh, \uN, \\, \{ and \} are understood; other control words
// and {\* ...} groups are skipped. Malformed input never fails: numbers are clamped, nesting is
// capped, and whatever text was read stays.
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

    void OpenGroup();
    void CloseGroup();
    void ControlWord();
    void ControlSymbol(std::uint8_t symbol);
    void Character(std::uint8_t byte);
    void AppendText(const std::uint8_t* bytes, std::size_t count);  // in the Text destination
    void EndFontEntry();
    std::size_t CurrentFormat();

    RtfContent content_;
    std::vector<GroupState> stack_;  // the enclosing groups' states
    GroupState state_;
    int overflowDepth_ = 0;  // groups beyond the nesting cap, counted but not kept
    bool started_ = false;
    bool finished_ = false;

    Lex lex_ = Lex::Text;
    std::string word_;
    bool negative_ = false;
    bool hasDigits_ = false;
    long long param_ = 0;
    int hexValue_ = 0;
    int hexDigits_ = 0;
    long long binaryLeft_ = 0;
    int pendingSkip_ = 0;  // characters still to drop after a \uN

    // Font and colour table entries being read.
    int fontNumber_ = 0;
    std::string fontName_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourGiven_ = false;
    std::vector<RtfCharFormat> colourTable_;  // only autoColour and colour are used

    bool formatDirty_ = true;
    std::size_t format_ = 0;
    std::map<decltype(RtfCharFormat{}.Key()), std::size_t> formatIndex_;
};

}  // namespace tintwell
