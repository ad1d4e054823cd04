// The text view's compact storage: text, a format number per character, and the line index.
#include "toolkit/text/view_content.h"

#include <algorithm>
#include <cstring>

namespace tintwell {

// Stores text as parallel arrays that grow by appending: a byte and a format number for each
// position, plus the start of each line. Append fills the first two in step, then has IndexLines
// scan just the new bytes. The start pushed here gives even an empty content its one line, and
// IndexLines and LineOf count on it being there.
ViewContent::ViewContent() {
    lineStarts_.push_back(0);
}

void ViewContent::Append(const std::string& text, const std::vector<RtfRun>& runs,
                         const std::vector<RtfCharFormat>& readerFormats) {
    if (text.empty()) return;
    const std::size_t from = text_.size();
    std::memcpy(text_.Extend(text.size()), text.data(), text.size());
    // Extend leaves these bytes unset. The pointer stays good through the loop because
    // ViewFormatOf never grows formatOf_, which could move its storage.
    std::uint8_t* formats = formatOf_.Extend(text.size());
    std::size_t covered = 0;
    for (const RtfRun& run : runs) {
        // Cuts a run at the end of the text: start 8 and length 5 in a text of 10 leave 2.
        const std::size_t length =
            std::min(run.length, text.size() - std::min(run.start, text.size()));
        std::memset(formats + run.start, ViewFormatOf(run.format, readerFormats), length);
        covered = std::max(covered, run.start + length);
    }
    // Runs cover the reader's text; should they not, the rest takes the first format.
    if (covered < text.size()) std::memset(formats + covered, 0, text.size() - covered);
    IndexLines(from);
}

void ViewContent::IndexLines(std::size_t from) {
    char* text = text_.data();
    const std::size_t size = text_.size();
    // A CR of the text breaks the line as an LF does; most texts have none.
    if (std::memchr(text + from, '\r', size - from) != nullptr) {
        // One byte replaces one byte, so positions and format numbers still match.
        std::replace(text + from, text + size, '\r', '\n');
    }
    for (std::size_t at = from; at < size;) {
        const void* found = std::memchr(text + at, '\n', size - at);
        if (found == nullptr) break;
        const std::size_t lineEnd =
            static_cast<std::size_t>(static_cast<const char*>(found) - text);
        // The back of lineStarts_ is the line still open, perhaps begun by an earlier Append, so
        // its length includes the older part.
        const std::size_t length = lineEnd - lineStarts_.back();
        if (length > longestLength_) {
            longestLength_ = length;
            longestLine_ = lineStarts_.size() - 1;
        }
        lineStarts_.push_back(lineEnd + 1);
        at = lineEnd + 1;
    }
    // The last line may still grow; it counts as it stands.
    const std::size_t last = size - lineStarts_.back();
    // Strictly greater, so the first of equally long lines is kept.
    if (last > longestLength_) {
        longestLength_ = last;
        longestLine_ = lineStarts_.size() - 1;
    }
}

std::uint8_t ViewContent::ViewFormatOf(std::size_t readerFormat,
                                       const std::vector<RtfCharFormat>& readerFormats) {
    if (readerFormat >= formatOfReaderFormat_.size()) {
        formatOfReaderFormat_.resize(readerFormat + 1, -1);
    }
    std::int16_t& known = formatOfReaderFormat_[readerFormat];
    // A number once known is reused without a look at readerFormats, so an index must mean the
    // same format in each later Append.
    if (known >= 0) return static_cast<std::uint8_t>(known);
    const RtfCharFormat format =
        readerFormat < readerFormats.size() ? readerFormats[readerFormat] : RtfCharFormat{};
    auto same = std::find(formats_.begin(), formats_.end(), format);
    if (same == formats_.end() && formats_.size() < kMaxFormats) {
        // push_back may move the formats, so the iterator is taken anew.
        formats_.push_back(format);
        same = formats_.end() - 1;
    } else if (same == formats_.end()) {
        same = std::find_if(formats_.begin(), formats_.end(), [&](const RtfCharFormat& f) {
            return f.autoColour == format.autoColour && f.colour == format.colour &&
                   f.bold == format.bold;
        });
        if (same == formats_.end()) same = formats_.end() - 1;
    }
    known = static_cast<std::int16_t>(same - formats_.begin());
    return static_cast<std::uint8_t>(known);
}

std::size_t ViewContent::LineEnd(std::size_t line) const {
    // The next line's start less one is this line's LF; the last line has none and ends with the
    // text.
    return line + 1 < lineStarts_.size() ? lineStarts_[line + 1] - 1 : text_.size();
}

std::size_t ViewContent::LineOf(std::size_t position) const {
    const std::size_t* starts = lineStarts_.data();
    const std::size_t* after = std::upper_bound(starts, starts + lineStarts_.size(), position);
    return static_cast<std::size_t>(after - starts) - 1;
}

std::string ViewContent::TextRange(std::size_t start, std::size_t end) const {
    // The end is limited first and the start then to it, so a reversed range gives an empty
    // string.
    end = std::min(end, text_.size());
    start = std::min(start, end);
    return std::string(text_.data() + start, end - start);
}

}  // namespace tintwell
