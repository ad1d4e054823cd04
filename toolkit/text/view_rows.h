// The rows a view shows its text in: a row per line, or lines wrapped at the view's width into
// rows as printed lines wrap at the page's edge. Only the lines the view shows or steps over
// are laid out, so that a text of any size wraps at once; the scroll bar's rows are reckoned
// from the lines' lengths. Standard library only, the same for both views.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "toolkit/text/view_content.h"
#include "toolkit/text/view_layout.h"

namespace tintwell {

class ViewRows {
  public:
    // A row by its line and its number within the line, from 0.
    struct Place {
        std::size_t line = 0;
        std::size_t row = 0;
        bool operator==(const Place&) const = default;
        bool operator<(const Place& other) const {
            return line != other.line ? line < other.line : row < other.row;
        }
    };

    // The content and the metrics are kept by reference until the next Reset; width 0 wraps
    // nothing.
    void Reset(const ViewContent& content, const ViewMetrics& metrics, double width);
    // The content has grown at its end since (a stream goes on).
    void ContentGrew();
    bool Wrapping() const { return width_ > 0; }

    std::size_t RowCount(std::size_t line);
    // The row with its positions and x; without wrapping the line (its endX not measured, -1).
    ViewRow Row(const Place& place);
    // The row of a position; one at the edge of two rows of a line is the start of the second,
    // unless atRowEnd, where it is the end of the first.
    Place PlaceOf(std::size_t position, bool atRowEnd);
    // rows rows on from place (back when negative), kept within the text's rows.
    Place Step(const Place& place, long long rows);
    // The last row of the text, and the top row of a view of pageRows rows that shows it.
    Place LastRow();
    Place LastPageTop(std::size_t pageRows);

    // The scroll bar's rows: exact without wrapping, else reckoned from the lengths of lines
    // (what a row holds of the first format's 'x'); rows that the layout found beyond a line's
    // reckoned ones share its last.
    std::size_t ReckonedRowsBefore(std::size_t line);
    std::size_t ReckonedTotal();
    std::size_t ReckonedPosition(const Place& place);
    Place PlaceAtReckoned(std::size_t value);

  private:
    struct RowStart {
        std::size_t position;
        double x;
    };
    const std::vector<RowStart>& StartsOf(std::size_t line);
    std::size_t Reckoned(std::size_t line) const;
    void ReckonBlocks();

    const ViewContent* content_ = nullptr;
    const ViewMetrics* metrics_ = nullptr;
    double width_ = 0;
    double perRow_ = 1;  // bytes a row is reckoned to hold
    std::unordered_map<std::size_t, std::vector<RowStart>> starts_;  // of lines laid out
    // Reckoned rows of blocks of lines, summed from the first: blockRows_[k] is the rows before
    // block k.
    std::vector<std::size_t> blockRows_;
    std::size_t reckonedLines_ = 0;  // lines the blocks have summed so far
};

}  // namespace tintwell
