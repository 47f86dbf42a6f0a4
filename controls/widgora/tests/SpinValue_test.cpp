// Validation and clamping of the spin box's typed text.
#include "controls/widgora/SpinValue.h"

#include <gtest/gtest.h>

namespace widgora {
namespace {

TEST(SpinValue, TypedTextIsReadRoundedAndClamped)
{
    struct Case {
        const char* text;
        std::int32_t min, max, current, expected;
    };
    const Case cases[] = {
        {"25", 0, 10, 5, 10},          // above Max
        {"-3", 0, 10, 5, 0},           // below Min
        {"Baustelle", 0, 10, 5, 0},    // no number reads 0
        {"", 0, 10, 5, 0},
        {"7 Tage", 0, 10, 5, 7},       // reading ends at the letters
        {"7abc", 0, 10, 5, 7},
        {"2.5", 0, 10, 5, 2},          // halves to even
        {"3.5", 0, 10, 5, 4},
        {"2,5", 0, 10, 5, 2},          // "." is the decimal point in every locale
        {"  8", 0, 10, 5, 8},
        {"1E1", 0, 100, 5, 10},        // exponent
        {"&H1F", 0, 100, 5, 31},       // hex prefix
        {"&O17", 0, 100, 5, 15},       // octal prefix
        {"99999999999", 0, 10, 5, 5},  // outside 32 bits: the previous value
        {"-99999999999", -10, 10, 4, 4},
        {"1E400", 0, 10, 6, 6},
        {"5", 8, 3, 0, 3},             // Min above Max: Max wins
        {"2147483647", 0, 2147483647, 1, 2147483647},
        {"-2147483648", -2147483647 - 1, 0, 1, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(validatedSpinValue(c.text, c.min, c.max, c.current), c.expected);
    }
}

} // namespace
} // namespace widgora
