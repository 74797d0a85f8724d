#pragma once
// What the effect tests share: an image's bytes and its size.

#include <vector>

#include "image/Image.h"
#include "platform/Win32Types.h"

// Every pixel's bytes, top row first.
inline std::vector<int> Pixels(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    const int n = image.Is24Bit() ? 3 : 1;
    std::vector<int> values;
    for (int y = 0; y < h; ++y) {
        const BYTE* p = image.GetPixelAddress(0, y);
        values.insert(values.end(), p, p + w * n);
    }
    return values;
}

inline CSize SizeOf(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    return CSize(w, h);
}
