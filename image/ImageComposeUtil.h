#pragma once
// Shared inner steps of the copy and compositing code.

#include "image/BlendTables.h"
#include "image/Image.h"

namespace compose_detail {

// mix(a, b, w) = multiply[w][b] + multiply[255 - w][a]: w = 255 gives b, 0 gives a.
inline BYTE Mix(const BYTE* multiply, int a, int b, int w) {
    return static_cast<BYTE>(multiply[w * 256 + b] + multiply[(255 - w) * 256 + a]);
}

// Colour count 256 with the grey ramp as colour table.
inline bool IsGreyImage(const C_Image& image) {
    if (!image.IsValid() || image.Is24Bit() || image.GetColorCount() != 256) {
        return false;
    }
    const RGBQUAD* table = image.GetPalette();
    for (int i = 0; i < 256; ++i) {
        if (table[i].rgbBlue != i || table[i].rgbGreen != i || table[i].rgbRed != i ||
            table[i].rgbReserved != 0) {
            return false;
        }
    }
    return true;
}

inline int ImageWidth(const C_Image& image) {
    int width = 0;
    int height = 0;
    image.GetSize(width, height);
    return width;
}

}  // namespace compose_detail
