// The loaded source text and its style bytes, one of each per source byte plus a trailing zero.
#pragma once

#include <cstdint>
#include <vector>

namespace tintwell {

// Both arrays have the same size, length + 1; the last source byte is always 0.
struct SourceDocument {
    std::vector<std::uint8_t> sourceBytes;  // the file's bytes, then one zero byte
    std::vector<std::uint8_t> styleBytes;   // one style byte per entry of sourceBytes
};

}  // namespace tintwell
