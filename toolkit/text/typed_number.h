// The number a number dialog's field gives: digits as typed, taken within the dialog's range.
// Standard library only, so that both toolkits read a field the same way.
#pragma once

#include <cstdint>
#include <string_view>

namespace tintwell {

// The whole number typed (blanks round it, an optional sign, then decimal digits), brought
// within minimum and maximum: a number beyond either end, however many digits it has, is that
// end. A field without such a number gives fallback.
std::int64_t TypedNumber(std::string_view typed, std::int64_t minimum, std::int64_t maximum,
                         std::int64_t fallback);

}  // namespace tintwell
