// Where the view's characters stand: x positions from the advances each platform measures for
// its formats, tab stops, hit tests, the pieces of a painted line and the rows of wrapped lines
// and printed pages. Standard library only, so that both views and their printing lay text out
// the same way.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolkit/text/view_content.h"

namespace tintwell {

// The advances of characters beyond the byte table (the characters of more than one byte of a
// UTF-8 text), measured by the platform once per format and character.
class CharacterAdvances {
  public:
    using Measure = std::function<double(std::uint8_t format, char32_t character)>;
    explicit CharacterAdvances(Measure measure) : measure_(std::move(measure)) {}
    double Of(std::uint8_t format, char32_t character);

  private:
    Measure measure_;
    std::unordered_map<std::uint32_t, double> known_;  // by format << 21 | character
};

// What a platform measures of its fonts for one device and scale: the advance of every byte in
// every format of the content (indexed by format number; for a UTF-8 text the bytes from 0x80
// are those that stand alone, shown through the Windows-1252 table), the advances of other
// characters, the ascent and height of a line, and the distance of the tab stops. Lines start at
// x 0.
struct ViewMetrics {
    std::vector<std::array<double, 256>> advances;  // at least one format
    std::shared_ptr<CharacterAdvances> characters;  // none: such a character is as wide as 'M'
    double ascent = 0;
    double lineHeight = 1;
    double tabStop = 80;
};

// The characters of a text are stepped through here: a byte each in Windows-1252, a sequence or a
// byte standing alone in UTF-8. Positions are byte indices from 0 to Size().
std::size_t NextCharacter(const ViewContent& content, std::size_t position);
std::size_t PreviousCharacter(const ViewContent& content, std::size_t position);
// The characters from from to to (positions within the text, from <= to).
std::size_t CountCharacters(const ViewContent& content, std::size_t from, std::size_t to);
// position, or the start of the character it lies within.
std::size_t CharacterEdge(const ViewContent& content, std::size_t position);

double NextTabStop(const ViewMetrics& metrics, double x);
// Steps over the character at position, which stands at x: x becomes the x after it, and the
// position after it is returned.
std::size_t StepOverWideCharacter(const ViewContent& content, const ViewMetrics& metrics,
                                  std::size_t position, double& x);
inline std::size_t StepOverCharacter(const ViewContent& content, const ViewMetrics& metrics,
                                     std::size_t position, double& x) {
    const auto byte = static_cast<unsigned char>(content.Text()[position]);
    if (byte == '\t') {
        x = NextTabStop(metrics, x);
        return position + 1;
    }
    if (byte < 0x80 || !content.IsUtf8()) {
        x += metrics.advances[content.FormatAt(position)][byte];
        return position + 1;
    }
    return StepOverWideCharacter(content, metrics, position, x);
}
// x of the character after the one at position, which stands at x.
inline double NextX(const ViewContent& content, const ViewMetrics& metrics, std::size_t position,
                    double x) {
    StepOverCharacter(content, metrics, position, x);
    return x;
}
// x of position from the start of the row that begins at rowStart (a line start, or where a
// wrapped row begins), which stands at rowX.
double XInRow(const ViewContent& content, const ViewMetrics& metrics, std::size_t rowStart,
              double rowX, std::size_t position);
// x of position within its line.
double XOf(const ViewContent& content, const ViewMetrics& metrics, std::size_t position);
double LineWidth(const ViewContent& content, const ViewMetrics& metrics, std::size_t line);
// The position nearest to x on the line: before the character whose middle lies beyond x.
std::size_t PositionAtX(const ViewContent& content, const ViewMetrics& metrics, std::size_t line,
                        double x);

// One row: a line of the text, or the part of it that fits the width of a view or a page.
struct ViewRow {
    std::size_t line;
    std::size_t start;
    std::size_t end;
    double startX;  // x of start within its line
    double endX;
};
// The same nearest position within a row (see PositionAtX); x as within its line.
std::size_t PositionInRow(const ViewContent& content, const ViewMetrics& metrics,
                          const ViewRow& row, double x);

// Calls each(row) for the rows of line from the one that starts at from (a line start, or a row
// start, which stands at fromX) on, wrapped at width, up to to, while each returns true; false
// once each did. A row ends after its last space or tab, as a text editor wraps words; a word
// wider than the row is cut where the width ends. A row holds at least one character, however
// narrow the width.
template <typename Each>
bool ForEachRowOfLine(const ViewContent& content, const ViewMetrics& metrics, double width,
                      std::size_t line, std::size_t from, double fromX, std::size_t to, Each each) {
    const std::size_t end = std::min(content.LineEnd(line), to);
    std::size_t start = from;
    double startX = fromX;
    double x = fromX;
    std::size_t wordStart = start;  // after the row's last space or tab; start when it has none
    double wordX = startX;
    for (std::size_t i = start; i < end;) {
        double next = x;
        const std::size_t after = StepOverCharacter(content, metrics, i, next);
        if (next - startX > width && wordStart > start) {
            if (!each(ViewRow{line, start, wordStart, startX, wordX})) return false;
            start = wordStart;
            startX = wordX;
        }
        if (next - startX > width && i > start) {
            if (!each(ViewRow{line, start, i, startX, x})) return false;
            start = i;
            startX = x;
        }
        if (wordStart < start) {
            wordStart = start;
            wordX = startX;
        }
        const char byte = content.Text()[i];
        if (byte == ' ' || byte == '\t') {
            wordStart = after;
            wordX = next;
        }
        x = next;
        i = after;
    }
    return each(ViewRow{line, start, std::max(start, end), startX, x});
}
// Calls each(row) for the rows of the text from from to to (the whole text when to is beyond
// it) in order, lines wrapped at width, while it returns true. The first row starts at from,
// which counts as a line's start there.
template <typename Each>
void ForEachRow(const ViewContent& content, const ViewMetrics& metrics, double width,
                std::size_t from, std::size_t to, Each each) {
    to = std::min(to, content.Size());
    from = std::min(from, to);
    for (std::size_t line = content.LineOf(from); line < content.LineCount(); ++line) {
        const std::size_t start = std::max(from, content.LineStart(line));
        if (start > to || (start == to && line > content.LineOf(from))) return;
        if (!ForEachRowOfLine(content, metrics, width, line, start, 0, to, each)) return;
    }
}
template <typename Each>
void ForEachRow(const ViewContent& content, const ViewMetrics& metrics, double width, Each each) {
    ForEachRow(content, metrics, width, 0, content.Size(), each);
}

// A stretch of a line drawn in one go: characters of one format under one mark, or a single tab.
// x is measured from the line's start; mark is the index of the mark it lies under, or -1.
struct TextPiece {
    std::size_t start;
    std::size_t end;
    double left;
    double right;
    int mark;
    bool tab;
};
// Calls each(piece) for the pieces of text[start, end) (start at x startX) that reach into the
// stretch from visibleLeft to visibleRight, and returns the x where they stop. marks holds
// values with start and end members; a later mark wins over an earlier one.
template <typename Marks, typename Each>
double ForEachPiece(const ViewContent& content, const ViewMetrics& metrics, std::size_t start,
                    std::size_t end, double startX, double visibleLeft, double visibleRight,
                    const Marks& marks, Each each) {
    const char* text = content.Text();
    // Up to the first character that reaches into the stretch, only the advances count.
    std::size_t i = start;
    double x = startX;
    while (i < end) {
        double next = x;
        const std::size_t after = StepOverCharacter(content, metrics, i, next);
        if (next > visibleLeft) break;
        x = next;
        i = after;
    }
    while (i < end && x < visibleRight) {
        int mark = -1;
        std::size_t pieceEnd = end;
        for (std::size_t m = 0; m < marks.size(); ++m) {
            if (i >= marks[m].start && i < marks[m].end) {
                mark = static_cast<int>(m);
                pieceEnd = std::min(pieceEnd, marks[m].end);
            } else if (marks[m].start > i) {
                pieceEnd = std::min(pieceEnd, marks[m].start);
            }
        }
        const std::uint8_t format = content.FormatAt(i);
        double right = x;
        std::size_t stop = i;
        const bool tab = text[i] == '\t';
        if (tab) {
            right = NextTabStop(metrics, x);
            stop = i + 1;
        } else {
            while (stop < pieceEnd && text[stop] != '\t' && content.FormatAt(stop) == format &&
                   right < visibleRight) {
                stop = StepOverCharacter(content, metrics, stop, right);
            }
        }
        each(TextPiece{i, stop, x, right, mark, tab});
        x = right;
        i = stop;
    }
    return x;
}
// The mark a line's break at position lies under (shown as a blank's width), or -1.
template <typename Marks>
int MarkOfLineBreak(const ViewContent& content, const Marks& marks, std::size_t position) {
    if (position >= content.Size()) return -1;
    for (std::size_t m = 0; m < marks.size(); ++m) {
        if (position >= marks[m].start && position < marks[m].end) return static_cast<int>(m);
    }
    return -1;
}

// The printed pages: rows of width of the text from from to to (see ForEachRow), rowsPerPage of
// them to a page. Calls startPage(page, first) before the rows of each of the pages from first to
// last (from 1) and row(r, index) for each of their rows, index counted from 0 on its page; a
// text that ends before page first still starts one. False once a call returned false.
template <typename StartPage, typename EachRow>
bool ForEachPrintedRow(const ViewContent& content, const ViewMetrics& metrics, double width,
                       std::size_t from, std::size_t to, int rowsPerPage, int first, int last,
                       StartPage startPage, EachRow row) {
    int page = 1;
    int index = 0;
    bool ok = true;
    bool begun = false;
    auto start = [&] {
        if (!startPage(page, !begun)) ok = false;
        begun = true;
    };
    if (first <= 1) start();
    ForEachRow(content, metrics, width, from, to, [&](const ViewRow& r) {
        if (index == rowsPerPage) {
            index = 0;
            ++page;
            if (page > last) return false;
            if (page >= first) start();
        }
        if (page >= first && !row(r, index)) ok = false;
        ++index;
        return ok;
    });
    if (!begun) start();
    return ok;
}
// The inks of printed pages: a light background gives way to the white paper and the text
// without a colour of its own and the header are dark on it; a dark background is printed, and
// they are light on it (0x00BBGGRR).
struct PrintInks {
    bool printBackground = false;
    std::uint32_t text = 0;
    std::uint32_t header = 0;
};
PrintInks PrintInksFor(std::uint32_t background);

// How many pages the rows of width of the text from from to to make at rowsPerPage to a page;
// at least one.
int CountPrintedPages(const ViewContent& content, const ViewMetrics& metrics, double width,
                      std::size_t from, std::size_t to, int rowsPerPage);

}  // namespace tintwell
