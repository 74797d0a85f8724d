#pragma once
// Per-channel mixing used by every compositing routine, and the selectors that
// hand out the 256 x 256 blend tables by blend-mode number. Pixels are bytes in
// DIB order blue, green, red. Each call works on its own locals, so any thread
// may blend once the global tables are built.

#include "image/BlendTables.h"
#include "platform/Win32Types.h"

// Writes the COLORREF as blue, green, red.
void ColorRefToBgr(BYTE* bytes, COLORREF color);

namespace pixel_blend {
// Entry (a, b) of the shared multiply table: (a x b + 128) / 255.
inline BYTE Multiply(int a, int b) {
    return GetMultiplyTable()[(a << 8) + b];
}
// Entry (a, b) of the shared screen table.
inline BYTE Screen(int a, int b) {
    return GetScreenTable()[(a << 8) + b];
}
// i / 3 for i in 0..765: the mean of a pixel from the sum of its channels.
inline BYTE DivideBy3(int sum) {
    return GetDivideBy3Table()[sum];
}
}  // namespace pixel_blend

// The blends are inline: copy and compositing loops call them per channel.

// multiply(255 - a, x) + multiply(a, y): a = 0 gives x, a = 255 gives y.
inline BYTE BlendChannel(int x, int y, int a) {
    return static_cast<BYTE>(pixel_blend::Multiply(255 - a, x) + pixel_blend::Multiply(a, y));
}
// Per channel multiply(a, color) + multiply(255 - a, pixel); returns out. The
// result is assembled in a local, so out may alias pixel or color.
inline BYTE* BlendPixelBgr(BYTE* out, const BYTE* pixel, const BYTE* color, int a) {
    BYTE result[3];
    for (int c = 0; c < 3; ++c) {
        result[c] =
            static_cast<BYTE>(pixel_blend::Multiply(a, color[c]) + pixel_blend::Multiply(255 - a, pixel[c]));
    }
    out[0] = result[0];
    out[1] = result[1];
    out[2] = result[2];
    return out;
}
// a = 255 counts as 256; per channel (pixel x (256 - a) + color x a + 128) >> 8.
inline BYTE* BlendPixelRounded(BYTE* out, const BYTE* pixel, const BYTE* color, int a) {
    const int weight = a == 255 ? 256 : a;
    BYTE result[3];
    for (int c = 0; c < 3; ++c) {
        result[c] = static_cast<BYTE>((pixel[c] * (256 - weight) + color[c] * weight + 128) >> 8);
    }
    out[0] = result[0];
    out[1] = result[1];
    out[2] = result[2];
    return out;
}
// ((256 - a) x x + a x y + 128) >> 8.
inline BYTE BlendChannelRounded(int x, int y, int a) {
    return static_cast<BYTE>(((256 - a) * x + a * y + 128) >> 8);
}

// Blend modes 1 dissolve, 2 multiply .. 10 lighten, 13 difference, 14
// exclusion (image/PaintModes.h). Each takes the mode by reference, sets
// anything else to 0 (normal) and returns null for it.
const BYTE* GetLayerBlendTable(int& mode);       // dissolve: no table
const BYTE* GetBlendTableNoDissolve(int& mode);  // dissolve becomes 0
const BYTE* GetBlendTableByIndex(int& mode);     // a LayerBlendMode; dissolve: no table

struct C_DeformCurves;
// Both curves identity, two point lists of four corners, curve mode 1; the
// from-centre flags become 1 only with setFlags.
void InitChannelMapRecord(C_DeformCurves& record, bool setFlags);
