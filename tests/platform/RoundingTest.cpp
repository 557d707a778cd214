#include "platform/Rounding.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Rounding, NearestWholeNumberAHalfToTheEvenOne) {
    const struct {
        double value;
        long long whole;
    } cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {-0.5, 0},
                 {-2.5, -2},
                 {8.25, 8},
                 {10.5, 10},
                 {11.5, 12},
                 {-3.7, -4},
                 {1638.4, 1638},
                 {0.49, 0},
                 {-0.0, 0},
                 {1e15, 1000000000000000LL},
                 {4.5e18, 4500000000000000000LL}};
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.whole) << c.value;
}

// A number read from a file may lie beyond every whole number: it goes to the nearest end of
// the range instead of being converted out of range.
TEST(Rounding, BeyondTheRangeGivesItsNearestEnd) {
    constexpr long long most = std::numeric_limits<long long>::max();
    constexpr long long least = std::numeric_limits<long long>::min();
    // volatile: the values reach the conversion at run time, as numbers read from a file do.
    volatile double huge[] = {1e20, 9223372036854775808.0, 3.4e38,
                              std::numeric_limits<double>::infinity()};
    for (double v : huge) {
        EXPECT_EQ(roundHalfEven(v), most) << v;
        EXPECT_EQ(roundHalfEven(-v), least) << -v;
    }
    volatile double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(roundHalfEven(nan), 0);
    EXPECT_EQ(roundHalfEven(-9223372036854775808.0), least);
}
