// Box drawing on rows of pixels.
#include "toolkit/text/pixel_boxes.h"

#include <algorithm>

namespace tintwell {
namespace {

void FillClipped(const PixelRows& image, long long left, long long top, long long right,
                 long long bottom, std::uint32_t pixel) {
    // Inclusive bounds, cut to the image.
    left = std::max(left, 0LL);
    top = std::max(top, 0LL);
    // The bounds are inclusive, so the last column is width - 1; an image without width or height
    // gives -1 here, and the test below returns before any row is touched.
    right = std::min(right, static_cast<long long>(image.width) - 1);
    bottom = std::min(bottom, static_cast<long long>(image.height) - 1);
    if (left > right || top > bottom) return;
    for (long long y = top; y <= bottom; ++y) {
        std::uint32_t* line = image.pixels + static_cast<std::size_t>(y) * image.stride;
        std::fill(line + left, line + right + 1, pixel);
    }
}

}  // namespace

void DrawPixelBox(const PixelRows& image, int x, int y, int boxWidth, int boxHeight,
                  std::uint32_t pixel, bool edgeOnly) {
    if (image.pixels == nullptr || boxWidth <= 0 || boxHeight <= 0) return;
    // Widened before the sums, since x + boxWidth - 1 can pass the range of int.
    const long long left = x;
    const long long top = y;
    const long long right = left + boxWidth - 1;
    const long long bottom = top + boxHeight - 1;
    if (!edgeOnly) {
        FillClipped(image, left, top, right, bottom, pixel);
        return;
    }
    // Each side is cut by itself, so one outside the image is not drawn along the border instead:
    // with y = -5 the top side runs from row 0 to row -5 and is skipped.
    FillClipped(image, left, top, right, top, pixel);
    FillClipped(image, left, bottom, right, bottom, pixel);
    FillClipped(image, left, top, left, bottom, pixel);
    FillClipped(image, right, top, right, bottom, pixel);
}

}  // namespace tintwell
