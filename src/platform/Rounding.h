#pragma once
// Whole numbers from measured or entered values: to the nearest, a half to the even one.
#include <cmath>
#include <limits>

// A value beyond the range of long long gives the nearest end of that range, and a value
// that is no number gives 0: a number read from a file may be anything, and converting one
// out of range would be undefined.
inline long long roundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    // 2^63, exactly representable; every double below it converts.
    constexpr double limit = 9223372036854775808.0;
    if (v >= limit) return std::numeric_limits<long long>::max();
    if (v < -limit) return std::numeric_limits<long long>::min();
    return static_cast<long long>(std::nearbyint(v)); // default rounding mode is to-even
}
