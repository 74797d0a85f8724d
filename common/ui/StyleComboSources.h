#pragma once
// What the style and style-preview combos preview besides the frame's own
// stores: a custom pattern and gradient that a dialog hands in, and override
// stops that stand in for every gradient preview. User-interface thread only.

#include <cstdint>

#include "image/Gradient.h"
#include "image/Image.h"

class C_StyleComboSources {
public:
    // Copies of the pattern and its mask (an invalid pattern: none); the stops
    // are copied only when both are given.
    void SetImages(const C_Image* pattern, const C_Image* patternMask, const C_GradientStops* colorStops,
                   const C_GradientStops* opacityStops);
    // Not owned; in force only when both are given.
    void SetGradientOverride(const C_GradientStops* colorStops, const C_GradientStops* opacityStops);

protected:
    C_Image customPattern;
    C_Image customPatternMask;
    C_GradientStops customStops;
    C_GradientStops customOpacityStops;
    std::int32_t hasCustomPattern = 0;
    std::int32_t hasCustomGradient = 0;
    const C_GradientStops* overrideStops = nullptr;
    const C_GradientStops* overrideOpacityStops = nullptr;
    std::int32_t overrideSet = 0;
};
