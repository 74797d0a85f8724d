#pragma once
// Border (buttonize) gradients: a gradient running from the edges of a
// rectangle inwards, optionally split into a light half (left and top) and a
// dark half (right and bottom) like a bevel. The painters are members of
// C_Image (GradientFill, FillRectBorderGradient, FillMaskBorderGradient).

#include <cstdint>

struct C_GradientState;

// The seven settings of the Buttonize dialog, also used by contact sheets,
// web galleries and photo packages. The defaults are those the dialog starts
// with when nothing is remembered (its option group).
struct ButtonizeSettings {
    std::int32_t transparent = 1;    // check box 1784
    std::int32_t split = 1;          // 1178
    std::int32_t invert = 0;         // 1179
    std::int32_t gradientIndex = 0;  // combo 2558: picks the stop lists the caller passes
    std::int32_t edgeWidth = 5;      // percent, edit 1264, 1..50
    std::int32_t edgeHeight = 5;     // percent, edit 1265, 1..50
    std::int32_t repeats = 1;        // edit 1266, 1..100
};

// 0 at the outer edge to 255 at the inner edge (one repeat) from the sample
// position x, y and the edge widths radiusX, radiusY; folded by the repeats.
int GradientShapeBorder(const C_GradientState& state);
