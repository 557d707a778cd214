#pragma once
// Whole numbers from measured or entered values: to the nearest, a half to the even one.
#include <cmath>

inline long long roundHalfEven(double v) {
    return static_cast<long long>(std::nearbyint(v)); // default rounding mode is to-even
}
