#pragma once
// Colour ranges: which colours count as similar to one or more sample colours,
// by RGB channels, by hue or by grey level. Built by C_Image::InitColorRange,
// C_Image::AddColorToRange and C_Image::CollectColorsUnderMask (they cut
// tolerances through the image's range-limit table); read by the magic wand,
// region growing, select by colour and the colour-limited tools.
//
// Also the parameter ranges of the colour adjustment kinds.

#include <cstdint>

#include "image/ColorRangeMode.h"
#include "platform/Win32Types.h"

struct C_ColorRange {
    ColorRangeMode mode;
    // 1 = in range. RGB: 0..255 red values, 256..511 green, 512..767 blue; the
    // three rows are independent, so several samples widen each row on its
    // own. Hue: 0..359. Grey: 0..255.
    std::uint8_t flags[768];
};
static_assert(sizeof(C_ColorRange) == 772);

// pixel: blue, green, red. Hue is RgbToHsv's 0..359 (grey has hue 0); grey
// level the mean of the three channels.
bool IsColorInRange(const BYTE* pixel, const C_ColorRange& range);

// Flags hue - tolerance .. hue + tolerance around the circle: below 0 continues
// at 359 downwards, above 359 at 0. A tolerance of 180 or more flags every hue.
void MarkHueRange(std::uint8_t* hueFlags, int hue, int tolerance);

// The adjustment kinds of the colour adjustment dialog.
enum ColorAdjustmentKind : int {
    kAdjustNegative = 0,
    kAdjustGrey = 1,
    kAdjustOffset = 2,    // red, green, blue offsets
    kAdjustGammaRgb = 3,  // per-channel gamma, (p + 100) / 100
    kAdjustContrast = 4,  // all channels
    kAdjustGamma = 5,     // all channels
    kAdjustHsv = 6,       // hue, saturation, value shifts
    kAdjustYcc = 7,       // Y, Cb, Cr shifts
    kAdjustLogCurve = 8,
    kAdjustPowerCurve = 9,
    kAdjustExpCurve = 10,
    kAdjustKindCount = 11,
};

// The three minima and maxima of the kind's parameters and three current values
// of 0. An unknown kind gives zeros everywhere.
void GetChannelDefaults(int kind, int* minimum, int* maximum, int* current);
