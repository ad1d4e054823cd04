// The view's zoom steps: a fixed scale per step, as browsers offer them; step kNormalZoom is the
// font's own size. Standard library only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace tintwell {

inline constexpr double kZoomFactors[] = {0.3, 0.5,  0.67, 0.8, 0.9, 1.0, 1.1, 1.25,
                                          1.5, 1.75, 2.0,  2.5, 3.0, 4.0, 5.0};
inline constexpr std::size_t kNormalZoom = 5;
inline constexpr std::size_t kZoomSteps = std::size(kZoomFactors);
static_assert(kZoomFactors[kNormalZoom] == 1.0);

// The step that lies steps away from step, kept within the table.
constexpr std::size_t ZoomStepAfter(std::size_t step, long long steps) {
    return static_cast<std::size_t>(
        std::clamp<long long>(static_cast<long long>(step) + steps, 0, kZoomSteps - 1LL));
}

}  // namespace tintwell
