#pragma once
// Paint mode numbers, shared by tools, filters and layers, and the string ids
// of their names in the user interface. The per-pixel functions that carry
// them out are members of C_Image (image/Image.h).

#include <cstdint>

enum PaintModeNumber : int {
    kPaintModeNormal = 0,
    kPaintModeDissolve = 1,
    kPaintModeMultiply = 2,
    kPaintModeScreen = 3,
    kPaintModeOverlay = 4,
    kPaintModeSoftLight = 5,
    kPaintModeHardLight = 6,
    kPaintModeColorDodge = 7,
    kPaintModeColorBurn = 8,
    kPaintModeDarken = 9,
    kPaintModeLighten = 10,
    kPaintModeRgbDarken = 11,
    kPaintModeRgbLighten = 12,
    kPaintModeDifference = 13,
    kPaintModeExclusion = 14,
    kPaintModeHue = 15,
    kPaintModeSaturation = 16,
    kPaintModeColor = 17,
    kPaintModeLuminosity = 18,
    kPaintModeSaturate = 19,
    kPaintModeDesaturate = 20,
    kPaintModeEmboss = 21,
    kPaintModeSharpen = 22,
    kPaintModeSoften = 23,
    kPaintModeBlur = 24,
    kPaintModeSmudge = 25,
};

constexpr int kPaintModeCount = 26;

// Emboss, Sharpen, Soften and Blur weigh a kernel of pixels around each one.
constexpr bool IsKernelPaintMode(int mode) {
    return mode >= kPaintModeEmboss && mode <= kPaintModeBlur;
}

// String id of each mode's name, by mode number ("Normal" 2035 ... "Smudge" 2043).
constexpr int kPaintModeNameIds[kPaintModeCount] = {
    2035, 2027, 2034, 2041, 2036, 2045, 2030, 2023, 2022, 2024, 2032, 2037, 2038,
    2026, 2029, 2031, 2040, 2021, 2033, 2039, 2025, 2028, 2042, 2044, 2020, 2043,
};

// The thirteen layer blend modes in the order the user interface lists them.
constexpr int kLayerBlendModes[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14};

// The layers' own numbering of their blend modes (a layer's m_blendMode, as
// the native file stores it): a subset of the paint modes, without multiply.
enum LayerBlendMode : std::uint8_t {
    kBlendNormal = 0,
    kBlendDissolve = 1,
    kBlendScreen = 2,
    kBlendOverlay = 3,
    kBlendSoftLight = 4,
    kBlendHardLight = 5,
    kBlendColorDodge = 6,
    kBlendColorBurn = 7,
    kBlendDarken = 8,
    kBlendLighten = 9,
    kBlendDifference = 10,
    kBlendExclusion = 11
};

// The paint mode of each layer blend mode, by layer blend mode.
constexpr int kLayerBlendPaintModes[kBlendExclusion + 1] = {
    kPaintModeNormal,    kPaintModeDissolve,  kPaintModeScreen,     kPaintModeOverlay,
    kPaintModeSoftLight, kPaintModeHardLight, kPaintModeColorDodge, kPaintModeColorBurn,
    kPaintModeDarken,    kPaintModeLighten,   kPaintModeDifference, kPaintModeExclusion,
};
