// Tests of reading a number dialog's field: numbers beyond the range, of any length, are its ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "toolkit/text/typed_number.h"

namespace tintwell {
namespace {

TEST(TypedNumber, TakesTheNumberWithinTheRange) {
    struct Case {
        std::string_view typed;
        std::int64_t minimum;
        std::int64_t maximum;
        std::int64_t expected;
    };
    constexpr std::int64_t kLines = 4'900'000;
    const Case cases[] = {
        {"12", 1, kLines, 12},
        {" 42 ", 1, kLines, 42},
        {"99999999", 1, kLines, kLines},  // beyond the end: the end, not its first digits
        {"0", 1, kLines, 1},
        {"-5", 1, kLines, 1},
        {"3000000000", 1, 5'000'000'000, 3'000'000'000},  // beyond 32 bits
        {"99999999999999999999999999", 1, 5'000'000'000, 5'000'000'000},
        {"-99999999999999999999999999", -10, 10, -10},
        {"+7", 1, 10, 7},
        {"", 1, 10, 5},  // no number: the fallback
        {"12a", 1, 10, 5},
        {"-", 1, 10, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypedNumber(c.typed, c.minimum, c.maximum, 5), c.expected) << c.typed;
    }
}

}  // namespace
}  // namespace tintwell
