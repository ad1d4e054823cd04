// The view's zoom steps: a fixed scale per step, as browsers offer them; step kNormalZoom is the
// font's own size. Standard library only.
#pragma once

#include <algorithm>
#include <cmath>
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

// The zoom's percentage, as shown.
inline int ZoomPercentOf(std::size_t step) {
    return static_cast<int>(std::lround(kZoomFactors[step] * 100));
}

// Wheel turns with Ctrl, a zoom step per notch of 120; smooth wheels add up to notches.
class WheelZoom {
  public:
    // The whole steps that delta (in eighths of a degree, up positive) adds up to now.
    int Steps(int delta) {
        constexpr int kNotch = 120;
        pending_ += delta;
        const int steps = pending_ / kNotch;
        pending_ -= steps * kNotch;
        return steps;
    }

  private:
    int pending_ = 0;
};

}  // namespace tintwell
