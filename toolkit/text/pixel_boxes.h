// Boxes drawn on an image held as rows of 32-bit pixels, as both toolkits hold their images:
// filled, or as their one-pixel edge. Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tintwell {

struct PixelRows {
    std::uint32_t* pixels = nullptr;  // the top row first
    std::size_t stride = 0;           // pixels from one row to the next
    int width = 0;
    int height = 0;
};

// The box covers x to x + boxWidth - 1 and y to y + boxHeight - 1, cut to the image; with
// edgeOnly only its outermost pixels are set, the inside left as it was.
void DrawPixelBox(const PixelRows& image, int x, int y, int boxWidth, int boxHeight,
                  std::uint32_t pixel, bool edgeOnly);

}  // namespace tintwell
