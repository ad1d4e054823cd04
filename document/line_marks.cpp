// Parsing "3-5,9" into merged ranges of marked lines.
#include "document/line_marks.h"

#include <algorithm>
#include <iterator>

namespace tintwell {
namespace {

// A line number: decimal digits, 1 or more, no larger than any line count can be.
std::optional<std::size_t> LineNumber(std::string_view digits) {
    // At most 18 digits, leading zeros included, keep the value below 10^18, so neither the sum
    // here nor the "+ 1" in Parse can overflow a 64-bit size_t.
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    std::size_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    if (value == 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<LineMarks> LineMarks::Parse(std::string_view text) {
    LineMarks marks;
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t start = 0;
    // "<=" gives an empty text, or the end of "3,", one more empty item, which LineNumber rejects.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        const std::size_t dash = item.find('-');
        // Without a dash, npos takes the whole item; in "3-5-7" the second part is "5-7", rejected
        // for its dash.
        const std::optional<std::size_t> first = LineNumber(item.substr(0, dash));
        const std::optional<std::size_t> last =
            dash == std::string_view::npos ? first : LineNumber(item.substr(dash + 1));
        if (!first || !last || *last < *first) return std::nullopt;
        ranges.emplace_back(*first, *last);
        start = comma + 1;
    }
    std::sort(ranges.begin(), ranges.end());
    for (const auto& range : ranges) {
        // Sorted starts make the last range the only one to compare with. "+ 1" also joins
        // neighbours: 3-5 and 6-8 become 3-8.
        if (!marks.ranges_.empty() && range.first <= marks.ranges_.back().second + 1) {
            // The maximum keeps 1-9 whole when 2-3 follows.
            marks.ranges_.back().second = std::max(marks.ranges_.back().second, range.second);
        } else {
            marks.ranges_.push_back(range);
        }
    }
    return marks;
}

bool LineMarks::Has(std::size_t line) const {
    const auto after =
        std::upper_bound(ranges_.begin(), ranges_.end(), line,
                         [](std::size_t value, const std::pair<std::size_t, std::size_t>& range) {
                             return value < range.first;
                         });
    return after != ranges_.begin() && std::prev(after)->second >= line;
}

std::vector<LineSpan> LineMarks::Spans() const {
    std::vector<LineSpan> spans;
    for (const auto& [first, last] : ranges_)
        spans.push_back(LineSpan{first, last});
    return spans;
}

}  // namespace tintwell
