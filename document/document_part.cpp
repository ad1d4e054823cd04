// A range of a document's source bytes, with their style bytes, as a document of its own.
#include "document/document_part.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tintwell {

// Copies the clamped range into fresh arrays, ends it with a zero byte and overlays whatever
// styles exist.
SourceDocument DocumentPart(const SourceDocument& document, std::size_t start, std::size_t end) {
    const std::vector<std::uint8_t>& bytes = document.sourceBytes;
    const std::vector<std::uint8_t>& styles = document.styleBytes;
    // The end is clamped first, so a reversed range becomes empty instead of giving invalid
    // iterators.
    end = std::min(end, bytes.size());
    start = std::min(start, end);
    SourceDocument part;
    part.sourceBytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                            bytes.begin() + static_cast<std::ptrdiff_t>(end));
    part.sourceBytes.push_back(0);
    part.styleBytes.assign(part.sourceBytes.size(), 0);
    // With 15 style bytes, range 10 to 20 copies five; the other six, terminator included, stay 0.
    const std::size_t styled = std::min(end, styles.size());
    if (styled > start) {
        std::copy(styles.begin() + static_cast<std::ptrdiff_t>(start),
                  styles.begin() + static_cast<std::ptrdiff_t>(styled), part.styleBytes.begin());
    }
    return part;
}

}  // namespace tintwell
