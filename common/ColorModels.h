#pragma once
// Colour models (YCbCr, HSV on a 0..359 hue circle, HLS on a 0..240 scale),
// the range-limit table and the HLS caches. Tables are built once at start-up
// (InitGlobalHelpers) and only read afterwards, from any thread.

#include <cstdint>

#include "platform/Win32Types.h"

// Shifts applied by the adjust functions: hue, saturation, value for HSV;
// Y, Cb, Cr for YCbCr.
struct ColorShift {
    std::int32_t shift0;
    std::int32_t shift1;
    std::int32_t shift2;
};

// 768 bytes: 0 x 256, the identity, 255 x 256. The shared pointer designates
// the identity part, so it can be indexed with -256..511.
void InitRangeLimitTable();
const BYTE* GetRangeLimitTable();

void BuildYccTables();
void RgbToYcc(BYTE red, BYTE green, BYTE blue, BYTE& y, BYTE& cb, BYTE& cr);
void YccToRgb(BYTE y, BYTE cb, BYTE cr, BYTE& red, BYTE& green, BYTE& blue);

void RgbToHsv(int red, int green, int blue, int& hue, int& saturation, int& value);
void HsvToRgb(int hue, int saturation, int value, int& red, int& green, int& blue);

// Hue 255 means no hue.
void RgbToHls(int red, int green, int blue, int& hue, int& saturation, int& lightness);
void HlsToRgb(int hue, int saturation, int lightness, int& red, int& green, int& blue);
int HueToRgb(int m1, int m2, int hue);

// 64 x 64 x 64 cells of 3 bytes each, indexed by the components shifted right by two.
constexpr int kHlsCacheBytes = 64 * 64 * 64 * 3;
void BuildHlsCaches();
// Cells of hue, saturation, lightness, indexed [red>>2][green>>2][blue>>2].
const BYTE* GetRgbToHlsCache();
// Cells of red, green, blue, indexed [hue>>2][saturation>>2][lightness>>2].
const BYTE* GetHlsToRgbCache();
constexpr int HlsCacheOffset(int c0, int c1, int c2) {
    return (c0 >> 2) * 12288 + (c1 >> 2) * 192 + (c2 >> 2) * 3;
}

// One pixel of bytes blue, green, red, alpha; alpha stays as it is.
void AdjustPixelHsv(DWORD& pixel, const ColorShift& shift);
void AdjustPixelYcc(DWORD& pixel, const ColorShift& shift);
void AdjustPixelsHsv(DWORD* pixels, int n, const ColorShift& shift);
void AdjustPixelsYcc(DWORD* pixels, int n, const ColorShift& shift);

// A readable foreground and background for text over the colour.
void ContrastColors(COLORREF color, COLORREF& foreground, COLORREF& background);

// c0, c1, c2, alpha in; c2, c1, c0 each times alpha / 255 out.
void PremultiplyAlphaSwap(const BYTE* source, BYTE* destination);
