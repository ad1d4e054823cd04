// The gutter of line numbers at the view's left, the same on both views and on printed pages:
// its width for a text's lines, the number shown on a line's first row, and its colours.
// Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/text/view_layout.h"

namespace tintwell {

// The room of the numbers of lineCount lines (the widest one's digits in the first format, and a
// blank either side), in the metrics' units.
double GutterWidth(const ViewMetrics& metrics, std::size_t lineCount);
// The number shown for line (from 0): counted from 1.
std::string LineNumberText(std::size_t line);
// The gutter's background, a shade off the text's, and its numbers' colour, half way from it to
// black or white: readable on light and dark backgrounds alike (0x00BBGGRR).
std::uint32_t GutterBackground(std::uint32_t background);
std::uint32_t GutterInk(std::uint32_t background);

}  // namespace tintwell
