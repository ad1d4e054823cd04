// The view's rows: lines laid out into rows where they are shown, the rest reckoned.
#include "toolkit/text/view_rows.h"

#include <algorithm>
#include <cmath>

namespace tintwell {
namespace {

// Finds a text's rows in two ways: exactly, by laying out the lines asked about and keeping their
// row starts, and by estimate, from the byte lengths of lines, for the scroll bar. Row, PlaceOf,
// Step and LastRow go by the layout; ReckonedPosition and PlaceAtReckoned convert between a place
// and a scroll value, helped by row sums per block of this many lines. Reset must come first, as
// the queries go through the content and metrics it stores, and ContentGrew after the text has
// grown. Without wrapping, a line is one row and neither way is needed.
constexpr std::size_t kBlockLines = 1024;
// Lines whose rows are kept; beyond them the layout starts afresh.
constexpr std::size_t kLaidOutLines = 4096;

}  // namespace

void ViewRows::Reset(const ViewContent& content, const ViewMetrics& metrics, double width) {
    content_ = &content;
    metrics_ = &metrics;
    // A negative width becomes 0, which turns wrapping off.
    width_ = std::max(0.0, width);
    starts_.clear();
    // The 0 is the rows before block 0. It keeps the list from being empty, which the lookups rely
    // on, and makes size() - 1 the number of blocks summed.
    blockRows_.assign(1, 0);
    reckonedLines_ = 0;
    const double advance = metrics.advances.front()['x'];
    // Width 400 with an 'x' of 7 gives 57. The outer bound of 1 keeps Reckoned from dividing by 0
    // in a very narrow view.
    perRow_ = std::max(1.0, std::floor(width_ / std::max(1.0, advance)));
    if (Wrapping()) ReckonBlocks();
}

void ViewRows::ContentGrew() {
    if (content_ == nullptr || !Wrapping()) return;
    // The line that was the last one may have grown; the ones before it are as they were.
    const std::size_t lastBefore = reckonedLines_ > 0 ? reckonedLines_ - 1 : 0;
    for (auto it = starts_.begin(); it != starts_.end();) {
        it = it->first >= lastBefore ? starts_.erase(it) : std::next(it);
    }
    ReckonBlocks();
}

void ViewRows::ReckonBlocks() {
    const std::size_t lines = content_->LineCount();
    reckonedLines_ = lines;
    // A block is summed once all its lines are complete: the last line may still grow.
    for (std::size_t block = blockRows_.size() - 1; (block + 1) * kBlockLines < lines; ++block) {
        std::size_t rows = 0;
        for (std::size_t line = block * kBlockLines; line < (block + 1) * kBlockLines; ++line)
            rows += Reckoned(line);
        blockRows_.push_back(blockRows_.back() + rows);
    }
}

std::size_t ViewRows::Reckoned(std::size_t line) const {
    const auto bytes = static_cast<double>(content_->LineEnd(line) - content_->LineStart(line));
    // Rounded up, and at least one row for an empty line: 130 bytes at 57 to a row are reckoned as
    // 3.
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(bytes / perRow_)));
}

// The returned reference lasts until the line's entry is dropped, which a later call for another
// line can do by clearing the map, so it must not be held across such a call.
const std::vector<ViewRows::RowStart>& ViewRows::StartsOf(std::size_t line) {
    if (auto it = starts_.find(line); it != starts_.end()) return it->second;
    // Cleared before the new entry is made, so that the entry about to be returned survives.
    if (starts_.size() >= kLaidOutLines) starts_.clear();
    std::vector<RowStart>& starts = starts_[line];
    double endX = 0;
    ForEachRowOfLine(*content_, *metrics_, width_, line, content_->LineStart(line), 0,
                     content_->Size(), [&](const ViewRow& row) {
                         starts.push_back({row.start, row.startX});
                         endX = row.endX;
                         return true;
                     });
    // The line's end closes its last row.
    starts.push_back({content_->LineEnd(line), endX});
    return starts;
}

std::size_t ViewRows::RowCount(std::size_t line) {
    if (!Wrapping()) return 1;
    // The closing entry is no row: three rows are kept as four entries.
    return StartsOf(line).size() - 1;
}

ViewRow ViewRows::Row(const Place& place) {
    const std::size_t line = std::min(place.line, content_->LineCount() - 1);
    if (!Wrapping()) return {line, content_->LineStart(line), content_->LineEnd(line), 0, -1};
    const std::vector<RowStart>& starts = StartsOf(line);
    // An empty line also has a row, so there are at least two entries and size() - 2 is the last
    // row's index. A row number beyond it falls back to that row.
    const std::size_t row = std::min(place.row, starts.size() - 2);
    return {line, starts[row].position, starts[row + 1].position, starts[row].x, starts[row + 1].x};
}

ViewRows::Place ViewRows::PlaceOf(std::size_t position, bool atRowEnd) {
    position = std::min(position, content_->Size());
    const std::size_t line = content_->LineOf(position);
    if (!Wrapping()) return {line, 0};
    const std::vector<RowStart>& starts = StartsOf(line);
    const auto after =
        std::upper_bound(starts.begin(), starts.end() - 1, position,
                         [](std::size_t p, const RowStart& start) { return p < start.position; });
    std::size_t row = static_cast<std::size_t>(after - starts.begin()) - 1;
    if (atRowEnd && row > 0 && starts[row].position == position) --row;
    return {line, row};
}

ViewRows::Place ViewRows::Step(const Place& place, long long rows) {
    const std::size_t lines = content_->LineCount();
    if (!Wrapping()) {
        const long long line =
            std::clamp<long long>(static_cast<long long>(std::min(place.line, lines - 1)) + rows, 0,
                                  static_cast<long long>(lines - 1));
        return {static_cast<std::size_t>(line), 0};
    }
    Place at{std::min(place.line, lines - 1), 0};
    // The place may name a row its line does not have at this width, so it is brought within the
    // line before counting from it.
    at.row = std::min(place.row, RowCount(at.line) - 1);
    auto left = static_cast<std::size_t>(rows < 0 ? -rows : rows);
    while (left > 0) {
        if (rows > 0) {
            const std::size_t after = RowCount(at.line) - 1 - at.row;
            if (left <= after) {
                at.row += left;
                break;
            }
            if (at.line + 1 >= lines) {
                at.row += after;
                break;
            }
            // The rows below in this line and one more to reach the next line's first row: from
            // row 1 of 3 with 4 left, 2 remain there. Each line crossed is laid out by RowCount.
            left -= after + 1;
            ++at.line;
            at.row = 0;
        } else {
            if (left <= at.row) {
                at.row -= left;
                break;
            }
            if (at.line == 0) {
                at.row = 0;
                break;
            }
            // Going back, the extra row is the step onto the last row of the line before.
            left -= at.row + 1;
            --at.line;
            at.row = RowCount(at.line) - 1;
        }
    }
    return at;
}

ViewRows::Place ViewRows::LastRow() {
    const std::size_t line = content_->LineCount() - 1;
    return {line, RowCount(line) - 1};
}

ViewRows::Place ViewRows::LastPageTop(std::size_t pageRows) {
    // The last row takes one of the page's rows itself: 20 rows go back 19. A page of 0 rows
    // counts as 1.
    return Step(LastRow(), -static_cast<long long>(std::max<std::size_t>(1, pageRows) - 1));
}

std::size_t ViewRows::ReckonedRowsBefore(std::size_t line) {
    if (!Wrapping()) return line;
    line = std::min(line, content_->LineCount());
    const std::size_t block = std::min(line / kBlockLines, blockRows_.size() - 1);
    std::size_t rows = blockRows_[block];
    for (std::size_t l = block * kBlockLines; l < line; ++l)
        rows += Reckoned(l);
    return rows;
}

std::size_t ViewRows::ReckonedTotal() {
    return ReckonedRowsBefore(content_->LineCount());
}

std::size_t ViewRows::ReckonedPosition(const Place& place) {
    if (!Wrapping()) return place.line;
    // A line reckoned at 2 rows but laid out as 3 gives its rows 1 and 2 the same value, so values
    // never run into the next line's.
    return ReckonedRowsBefore(place.line) + std::min(place.row, Reckoned(place.line) - 1);
}

ViewRows::Place ViewRows::PlaceAtReckoned(std::size_t value) {
    const std::size_t lines = content_->LineCount();
    if (!Wrapping()) return {std::min(value, lines - 1), 0};
    // The sums rise from 0, so the entry before the first one greater than value is the block that
    // holds it, or the last one summed.
    const auto after = std::upper_bound(blockRows_.begin(), blockRows_.end(), value);
    const auto block = static_cast<std::size_t>(after - blockRows_.begin()) - 1;
    std::size_t rows = blockRows_[block];
    for (std::size_t line = block * kBlockLines; line < lines; ++line) {
        const std::size_t reckoned = Reckoned(line);
        // The layout may have found fewer rows than were reckoned; the surplus values all lead to
        // the line's last row.
        if (value < rows + reckoned) return {line, std::min(value - rows, RowCount(line) - 1)};
        rows += reckoned;
    }
    // A value at or beyond the reckoned total ends up here.
    return LastRow();
}

}  // namespace tintwell
