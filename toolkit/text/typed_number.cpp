// Reading a number dialog's field.
#include "toolkit/text/typed_number.h"

#include <algorithm>

namespace tintwell {

// Trims blanks, takes one sign, gathers the digits in an unsigned magnitude that stops growing at
// a ceiling, then applies the sign and clamps. Text that is no number gives fallback as passed,
// without clamping.
std::int64_t TypedNumber(std::string_view typed, std::int64_t minimum, std::int64_t maximum,
                         std::int64_t fallback) {
    // std::clamp needs a low end no greater than the high one: a range of 10 to 5 becomes 10 to
    // 10.
    maximum = std::max(minimum, maximum);
    const std::size_t first = typed.find_first_not_of(' ');
    if (first == std::string_view::npos) return fallback;
    typed = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    bool negative = false;
    if (typed.front() == '-' || typed.front() == '+') {
        negative = typed.front() == '-';
        typed.remove_prefix(1);
    }
    if (typed.empty()) return fallback;
    // Counted in the magnitude's own range: past the largest value, the end is all that matters.
    constexpr std::uint64_t kBeyond = std::uint64_t{1} << 63;
    std::uint64_t magnitude = 0;
    for (const char c : typed) {
        if (c < '0' || c > '9') return fallback;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Testing before multiplying keeps a long run of digits from wrapping round. The loop
        // still goes on, so a letter after them gives fallback.
        magnitude = magnitude >= kBeyond / 10 ? kBeyond : std::min(kBeyond, magnitude * 10 + digit);
    }
    if (negative) {
        if (magnitude >= kBeyond) return minimum;
        return std::clamp(-static_cast<std::int64_t>(magnitude), minimum, maximum);
    }
    if (magnitude >= kBeyond) return maximum;
    return std::clamp(static_cast<std::int64_t>(magnitude), minimum, maximum);
}

}  // namespace tintwell
