#pragma once
// What the effect tests share: an image's bytes and its size, and the
// pictures several of them start from.

#include <gtest/gtest.h>

#include <cstddef>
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

// A 24-bit image whose pixel (x, y) is (x, y, 7) in blue, green, red.
inline void MakeCoordinates(C_Image& image, int w, int h) {
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = static_cast<BYTE>(x);
            p[1] = static_cast<BYTE>(y);
            p[2] = 7;
        }
}

// Rows of grey values, top row first.
inline void MakeGrey(C_Image& image, int w, int h, const std::vector<int>& values) {
    ASSERT_TRUE(image.CreateGrey(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *image.GetPixelAddress(x, y) = static_cast<BYTE>(values[static_cast<std::size_t>(y * w + x)]);
}

// Bytes from a mixing formula, so that neighbours differ; any depth.
inline void Fill(C_Image& image, int seed) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    const int n = image.Is24Bit() ? 3 : 1;
    for (int y = 0; y < h; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        for (int i = 0; i < w * n; ++i)
            p[i] = static_cast<BYTE>((i * 37 + y * 91 + seed * 13 + (i * y) % 7) & 0xFF);
    }
}
