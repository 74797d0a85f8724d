#pragma once
// Records that the mask, palette, histogram and channel operations of C_Image
// fill or take.

#include <cstdint>

#include "platform/Win32Types.h"

// Statistics of a mask's non-zero bytes. Only width, height and count are set
// when the image has no pixels or no non-zero byte.
struct MaskStats {
    std::int32_t width;
    std::int32_t height;
    // Inclusive bounds of the non-zero bytes, rows counted from the top.
    std::int32_t left;
    std::int32_t right;
    std::int32_t top;
    std::int32_t bottom;
    std::int32_t boundsWidth;
    std::int32_t boundsHeight;
    std::uint8_t maxValue;
    std::uint8_t minValue;
    std::uint8_t meanValue;  // integer mean of the non-zero bytes
    std::int32_t count;
};

// Colour histogram. Each group of four holds the statistics of the mean, red,
// green and blue histograms in that order.
struct HistogramRecord {
    std::int32_t red[256];
    std::int32_t green[256];
    std::int32_t blue[256];
    std::int32_t mean[256];  // (red + green + blue) / 3 per bin
    std::int32_t pixelCount;
    std::int32_t medianIndex[4];
    double meanIndex[4];
    double medianCount[4];
};

// The Operate Images settings, as kept under "ImageOperation".
struct ImageOperationSettings {
    std::int32_t operation;  // 0 B, 1 A + B, 2 A - B, 3 A x B, 4 |A - B|, 5 darker, 6 lighter
    std::int32_t offset;
    std::int32_t divisor;  // 0 or less counts as 1
    std::int32_t clip;
    std::int32_t opacityPercent;
    std::int32_t modeOpacity;  // handed to the paint mode
    std::int32_t reserved;     // not read by the operation itself
};

// Which palette entries DeletePaletteEntries removes.
struct PaletteDeleteRequest {
    enum Rule : std::int32_t {
        unused = 0,
        foreground = 1,
        background = 2,
        transparent = 3,
        rarelyUsed = 4,  // used by fewer than threshold pixels
    };
    std::int32_t rule;
    std::int32_t threshold;
};

struct ColorizeRequest {
    std::int32_t mode;          // non-zero: hue and saturation; zero: luma mapping
    std::int32_t value1;        // hue, or Cb
    std::int32_t value2;        // saturation, or Cr
    const class C_Image* mask;  // optional 8-bit image of the same size
};

// The distance curves of the free deformation: the first 1044 bytes of its
// stored settings, exactly as held in memory.
struct C_DeformCurves {
    BYTE horizontalMap[256];
    BYTE verticalMap[256];
    std::int32_t horizontalFromCentre;
    std::int32_t verticalFromCentre;
    std::int32_t horizontalPointCount;
    std::int32_t verticalPointCount;
    std::int32_t horizontalPoints[64];  // 32 pairs x, y
    std::int32_t verticalPoints[64];
    std::int32_t curveMode;  // 1 edited through points, 0 drawn free-hand
};
static_assert(sizeof(C_DeformCurves) == 1044);
