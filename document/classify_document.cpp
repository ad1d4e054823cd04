// Classifying a document on several threads: pieces of whole lines painted side by side.
#include "document/classify_document.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "core/classifier.h"
#include "platform/ordered_work.h"

namespace tintwell {
namespace {

// Pieces of less than this are not worth a thread of their own.
constexpr std::size_t kLeastClassifyPiece = std::size_t{1} << 20;

// The first line border after `from`, or `size` when there is none.
std::size_t LineBorderFrom(const SourceDocument& document, std::size_t from) {
    const std::uint8_t* const bytes = document.sourceBytes.data();
    const std::size_t size = document.sourceBytes.size();
    while (from < size) {
        const void* lf = std::memchr(bytes + from, '\n', size - from);
        if (lf == nullptr) return size;
        from = static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - bytes) + 1;
        if (IsLineBorder(document, from)) return from;
    }
    return size;
}

}  // namespace

void ClassifyDocument(SourceDocument& document, bool asmEnabled, unsigned threads) {
    const std::size_t size = document.sourceBytes.size();
    const std::size_t pieceCount =
        std::min<std::size_t>(threads, std::max<std::size_t>(size / kLeastClassifyPiece, 1));
    if (pieceCount <= 1 || !IsLineBorder(document, 0)) {
        ClassifySource(document, asmEnabled);
        return;
    }
    // Borders near equal shares. Each search starts at the earliest at the border before it, so
    // that a text with few borders is scanned once; pieces at the end may come out empty.
    std::vector<std::size_t> borders{0};
    for (std::size_t k = 1; k < pieceCount; ++k) {
        borders.push_back(
            LineBorderFrom(document, std::max(borders.back(), size / pieceCount * k)));
    }
    borders.push_back(size);
    std::vector<std::size_t> groupOf(pieceCount);  // every piece a group of its own
    std::iota(groupOf.begin(), groupOf.end(), std::size_t{0});
    RunInOrder(
        groupOf, threads, pieceCount,
        [&](std::size_t k) {
            if (borders[k] < borders[k + 1]) {
                ClassifyLines(document, asmEnabled, borders[k], borders[k + 1]);
            }
        },
        [](std::size_t) {});
}

}  // namespace tintwell
