// The loaded source text and its style bytes, one of each per source byte plus a trailing zero.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tintwell {

// Both arrays have the same size, length + 1; the last source byte is always 0. A document that
// breaks this (built by hand) is never read out of bounds: the classifier leaves it as it is, and
// the writers take every source byte but a final zero as the text, with style 0 where the style
// bytes end.
struct SourceDocument {
    std::vector<std::uint8_t> sourceBytes;  // the file's bytes, then one zero byte
    std::vector<std::uint8_t> styleBytes;   // one style byte per entry of sourceBytes
};

// A document of the given bytes, unchanged, with its zero byte and zero style bytes.
inline SourceDocument MakeSourceDocument(std::string_view bytes) {
    SourceDocument document;
    document.sourceBytes.reserve(bytes.size() + 1);
    document.sourceBytes.assign(bytes.begin(), bytes.end());
    document.sourceBytes.push_back(0);
    document.styleBytes.assign(document.sourceBytes.size(), 0);
    return document;
}

}  // namespace tintwell
