#pragma once
// The fill-style record shared by the fill tools, the brushes-and-styles
// subsystem and the gradient fills: 13 int32 values in this order (stored as
// one option-group text). Its painters live with the fill-style code.

#include <cstdint>

struct C_FillStyle {
    std::int32_t kind = 0;  // 0..10: colour, pattern, texture, gradients 3..8, 9 brightness, 10 contour
    std::int32_t gradientKind = 3;  // 3..10, the last gradient kind chosen
    std::int32_t angle = 0;         // -180..180 degrees, linear gradients
    std::int32_t centreYPercent = 50;
    std::int32_t centreXPercent = 50;
    std::int32_t repeats = 1;    // 1..100
    std::int32_t keepOrder = 0;  // non-zero keeps the stop order
    std::int32_t useOpacityStops = 1;
    std::int32_t gradientIndex = 0;
    std::int32_t patternIndex = 0;
    std::int32_t patternAngle = 0;           // -180..180 degrees
    std::int32_t patternScalePercent = 100;  // 10..600
    std::int32_t textureIndex = 0;
};
