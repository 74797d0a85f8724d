#pragma once
// The fill-style record shared by the fill tools, the brushes-and-styles
// subsystem and the gradient fills: 13 int32 values in this order (stored as
// one option-group text). Its painters live with the fill-style code.

#include <cstdint>

#include "platform/Win32Types.h"

// The fill kinds, stored as the style's first value.
enum FillKind : std::int32_t {
    kFillColor = 0,
    kFillPattern = 1,
    kFillTexture = 2,  // sampled like the pattern
    kFillLinearGradient = 3,
    kFillRectangleGradient = 4,
    kFillDiamondGradient = 5,
    kFillCrossGradient = 6,
    kFillOvalGradient = 7,
    kFillRadialGradient = 8,
    kFillBrightnessGradient = 9,  // mapped onto the destination's brightness
    kFillContourGradient = 10,    // following the inner distance from the edge
};

struct C_FillStyle {
    FillKind kind = kFillColor;
    FillKind gradientKind = kFillLinearGradient;  // the last gradient kind chosen
    std::int32_t angle = 0;                       // -180..180 degrees, linear gradients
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
static_assert(sizeof(C_FillStyle) == 13 * sizeof(std::int32_t));  // stored value by value

class C_Image;
class C_GradientStops;

// Clamps every field to its range after reading a stored style; counts of 0
// leave the index fields at 0.
void ClampFillStyle(C_FillStyle& style, int gradientCount, int patternCount, int textureCount);

// The arguments of one fill-style painting, shared by its passes.
struct FillStylePass {
    int strength = 255;
    const C_Image* mask = nullptr;
    const C_Image* opacityTexture = nullptr;
    const C_Image* patternImage = nullptr;
    const C_Image* patternMask = nullptr;
    C_FillStyle* style = nullptr;
    bool useBackground = false;
    const C_Image* baseImage = nullptr;
    const C_Image* limitImage = nullptr;
    int flags = 0;
    const C_Image* clipMask = nullptr;
    int clipX = 0;
    int clipY = 0;
    C_Image* alphaImage = nullptr;
    const C_Image* secondMask = nullptr;
    int secondX = 0;
    int secondY = 0;
    int areaMode = 0;
};

// Paints the style over the mask's bounding box (the mask bytes become the
// coverages painted) and blends it into image through mask and mask2 with the
// opacity (0..255), as a cleared copy of image painted and laid back would.
// False when image and mask differ in size or the mask is not 8-bit, and for
// the contour kind when the distance map fails or finds no edge (nothing is
// painted then).
bool PaintFillStyleThroughMask(C_Image& image, C_Image& mask, const C_Image* mask2, int opacity,
                               COLORREF colorA, COLORREF colorB, C_GradientStops* colorStops,
                               C_GradientStops* opacityStops, C_FillStyle& style, const C_Image* patternImage,
                               const C_Image* patternMask, const C_Image* opacityTexture);

// Paints the style into the whole target as the style buttons show it: kind 0
// in the solid colour; any other kind over the background colour, the
// pattern (kind 1) tiled from the corner when the target is 24-bit, a
// gradient of the stops (the brightness and contour kinds shown as a plain
// radial and square gradient).
void PaintFillStylePreview(C_Image& target, C_FillStyle style, COLORREF solid, COLORREF foreground,
                           COLORREF background, const C_Image* pattern, C_GradientStops* colorStops,
                           C_GradientStops* opacityStops);
