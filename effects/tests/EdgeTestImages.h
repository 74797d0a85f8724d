#pragma once
// Small fixtures of the edge, shadow, blur and colour effect tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "image/BlendTables.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"

inline void InitEffectTables() {
    static const bool done = (InitImageCore(), BuildLookupTables(), true);
    (void)done;
}

// A 24-bit image whose pixel (x, y) is color(x, y).
inline std::unique_ptr<C_Image> Rgb(int w, int h, const std::function<COLORREF(int, int)>& color) {
    auto image = std::make_unique<C_Image>();
    EXPECT_TRUE(image->Create(w, h, true, nullptr, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = color(x, y);
            BYTE* p = image->GetPixelAddress(x, y);
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    return image;
}

// A grey image (a mask) whose pixel (x, y) is value(x, y).
inline std::unique_ptr<C_Image> Grey(int w, int h, const std::function<int(int, int)>& value) {
    auto image = std::make_unique<C_Image>();
    EXPECT_TRUE(image->CreateGrey(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *image->GetPixelAddress(x, y) = static_cast<BYTE>(value(x, y));
    return image;
}

inline COLORREF ColorAt(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return image.Is24Bit() ? RGB(p[2], p[1], p[0]) : p[0];
}

// One character a pixel, rows top first and parted by '/': `markA` where the
// pixel is colour a, `markB` where it is b, '?' else.
inline std::string ColorMarks(const C_Image& image, COLORREF a, char markA, COLORREF b, char markB) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    std::string marks;
    for (int y = 0; y < h; ++y) {
        if (y > 0)
            marks += '/';
        for (int x = 0; x < w; ++x) {
            const COLORREF c = ColorAt(image, x, y);
            marks += c == a ? markA : c == b ? markB : '?';
        }
    }
    return marks;
}

// Two stops of their own colours: first at 0, last at 255.
inline C_GradientStops TwoStops(COLORREF first, COLORREF last) {
    C_GradientStops stops;
    stops.count = 2;
    stops.colors[0] = first;
    stops.colors[1] = last;
    stops.kinds[0] = stops.kinds[1] = 2;
    stops.positions[0] = 0;
    stops.positions[1] = 255;
    stops.midpoints[0] = 128;
    return stops;
}

// Entry i of the table the stops give (built on a copy, by the image core).
inline COLORREF TableColor(const C_GradientStops& stops, int i) {
    C_GradientStops copy;
    copy.Copy(stops);
    BYTE table[256 * 3];
    copy.BuildTable(table, 0, 0xFFFFFF);
    return RGB(table[i * 3 + 2], table[i * 3 + 1], table[i * 3]);
}
