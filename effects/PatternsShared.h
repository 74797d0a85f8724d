#pragma once
// What the pattern and tile effects share (Patterns*.cpp): reals made ints
// only when they fit, and percentages made blend-table rows.

#include <algorithm>

#include "common/Numbers.h"

namespace patterns {

// The real truncated toward zero, when it is a number that fits an int;
// false (out untouched) otherwise.
inline bool TruncToInt(double value, int& out) {
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return false;
    out = static_cast<int>(value);
    return true;
}

// The real truncated and held to lo..hi; not a number gives lo.
inline int TruncClamped(double value, int lo, int hi) {
    if (!(value > lo))
        return lo;
    if (!(value < hi))
        return hi;
    return std::clamp(static_cast<int>(value), lo, hi);
}

// PercentToByte of the percentage held to 0..100: the blend tables have 256 rows.
inline int OpacityByte(int percent) {
    return PercentToByte(std::clamp(percent, 0, 100));
}

}  // namespace patterns
