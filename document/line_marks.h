// Marked lines, as "--mark-lines 3-5,9" gives them: which lines of a text an output marks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "document/text_grid.h"

namespace tintwell {

// Lines are numbered from 1, as the outputs number them.
class LineMarks {
  public:
    LineMarks() = default;

    // "3-5,9": line numbers and ranges A-B (A <= B), separated by commas, in any order and
    // overlapping; nullopt for anything else (an empty text, 0, a range backwards, blanks, signs,
    // a number beyond what a line count can be).
    static std::optional<LineMarks> Parse(std::string_view text);

    bool Empty() const { return ranges_.empty(); }
    // Whether a line is marked; lines asked in increasing order cost a step each, through Cursor.
    bool Has(std::size_t line) const;

    // Walks the lines 1, 2, 3, ... in order, each asked once: whether each is marked, in constant
    // time per line.
    class Cursor {
      public:
        explicit Cursor(const LineMarks& marks) : ranges_(&marks.ranges_) {}
        bool Next() {
            ++line_;
            while (at_ < ranges_->size() && (*ranges_)[at_].second < line_)
                ++at_;
            return at_ < ranges_->size() && (*ranges_)[at_].first <= line_;
        }

      private:
        const std::vector<std::pair<std::size_t, std::size_t>>* ranges_;
        std::size_t at_ = 0;
        std::size_t line_ = 0;
    };

    // The marks as the picture's writer takes them.
    std::vector<LineSpan> Spans() const;

    // The ranges, sorted and merged: [first, last] each.
    const std::vector<std::pair<std::size_t, std::size_t>>& Ranges() const { return ranges_; }

    bool operator==(const LineMarks&) const = default;

  private:
    std::vector<std::pair<std::size_t, std::size_t>> ranges_;
};

}  // namespace tintwell
