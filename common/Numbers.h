#pragma once
// Clamps, percentages and digit counts.

#include <cstdint>

// Raised to lo when below it, then lowered to hi when above it (so lo > hi gives hi).
int ClampInt(int& value, int lo, int hi);
std::int32_t ClampLong(std::int32_t& value, std::int32_t lo, std::int32_t hi);
// The same; a value that is not a number is left as it is.
double ClampDouble(double& value, double lo, double hi);
// Clamps each of n values; returns n.
int ClampInts(int* values, int n, int lo, int hi);

// (p x 255 + 50) / 100 and (v x 100 + 127) / 255, truncating toward zero.
int PercentToByte(int percent);
int ByteToPercent(int value);

// Decimal digits of abs(a) + abs(b) (0 has one digit), at least minimum.
int DigitCount(int a, int b, int minimum);
