#pragma once
// How a colour range compares colours; apart from ColorRange.h so that code
// which only passes a mode on needs nothing else of it.

#include <cstdint>

enum ColorRangeMode : std::int32_t {
    kColorRangeRgb = 0,
    kColorRangeHue = 1,
    kColorRangeGrey = 2,
    kColorRangeAll = 3,  // no test: every colour matches
};
