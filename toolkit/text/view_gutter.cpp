// The gutter's width, numbers and colours.
#include "toolkit/text/view_gutter.h"

namespace tintwell {
namespace {

// Derives the gutter's width from the digits of the largest line number, and both its colours by
// blending the background's three 8-bit channels towards black or white. Lightness picks the
// direction, with 128 as the border, so shade and ink move the same way. Mix works in whole
// numbers and rounds down: 255 with 1 part of 12 towards black is 255 * 11 / 12 = 233.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, int partsOfB, int parts) {
    std::uint32_t mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const auto ca = static_cast<int>((a >> shift) & 0xFF);
        const auto cb = static_cast<int>((b >> shift) & 0xFF);
        const int c = (ca * (parts - partsOfB) + cb * partsOfB) / parts;
        mixed |= static_cast<std::uint32_t>(c) << shift;
    }
    return mixed;
}

// Midway between the lowest and highest channel, not their average: 0x0000FF gives (0 + 255) / 2 =
// 127 and counts as dark.
int Lightness(std::uint32_t colour) {
    int lowest = 255;
    int highest = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const auto c = static_cast<int>((colour >> shift) & 0xFF);
        lowest = c < lowest ? c : lowest;
        highest = c > highest ? c : highest;
    }
    return (lowest + highest) / 2;
}

}  // namespace

double GutterWidth(const ViewMetrics& metrics, std::size_t lineCount) {
    const double digit = metrics.advances.front()['0'];
    const double blank = metrics.advances.front()[' '];
    // The last line's index is passed, as the text adds 1: 100 lines give 99, shown as three
    // digits. A count of 0 must not wrap round, and gets one digit's room.
    return static_cast<double>(LineNumberText(lineCount == 0 ? 0 : lineCount - 1).size()) * digit +
           2 * blank;
}

std::string LineNumberText(std::size_t line) {
    return std::to_string(line + 1);
}

std::uint32_t GutterBackground(std::uint32_t background) {
    // A twelfth towards black on a light background, towards white on a dark one.
    return Mix(background, Lightness(background) >= 128 ? 0x000000 : 0xFFFFFF, 1, 12);
}

std::uint32_t GutterInk(std::uint32_t background) {
    return Mix(background, Lightness(background) >= 128 ? 0x000000 : 0xFFFFFF, 1, 2);
}

}  // namespace tintwell
