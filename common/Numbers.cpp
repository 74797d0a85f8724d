/*
 * Small integer and floating-point helpers without shared state; the clamps change their argument
 * in place and also return it.
 */
#include "common/Numbers.h"

#include <cstdlib>

namespace {

// NaN fails both comparisons and so passes through unchanged.
template <typename T>
T ClampInPlace(T& value, T lo, T hi) {
    if (value < lo)
        value = lo;
    if (value > hi)
        value = hi;
    return value;
}

}  // namespace

int ClampInt(int& value, int lo, int hi) {
    return ClampInPlace(value, lo, hi);
}

std::int32_t ClampLong(std::int32_t& value, std::int32_t lo, std::int32_t hi) {
    return ClampInPlace(value, lo, hi);
}

double ClampDouble(double& value, double lo, double hi) {
    return ClampInPlace(value, lo, hi);
}

int ClampInts(int* values, int n, int lo, int hi) {
    for (int i = 0; i < n; ++i) {
        ClampInPlace(values[i], lo, hi);
    }
    return n;
}

int PercentToByte(int percent) {
    // Adding half the divisor rounds to nearest for values from 0 up: 50 gives 12800 / 100 = 128.
    return (percent * 255 + 50) / 100;
}

int ByteToPercent(int value) {
    // Takes 128 back to 12927 / 255 = 50.
    return (value * 100 + 127) / 255;
}

// For -95 and 7 the sum is 102, which gives 3 digits.
int DigitCount(int a, int b, int minimum) {
    // In 64 bits: abs of the two extremes must not overflow.
    std::int64_t sum = std::llabs(static_cast<std::int64_t>(a)) + std::llabs(static_cast<std::int64_t>(b));
    int digits = 1;
    while (sum >= 10) {
        sum /= 10;
        ++digits;
    }
    return digits < minimum ? minimum : digits;
}
