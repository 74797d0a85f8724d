/*
 * Lets tests state masks as pictures: MaskFromRows turns rows of text into a grey C_Image, and
 * RowsOf turns an image back into text that can be compared. The two undo each other for '.', '#'
 * and the digits 1 to 9. SolidImage and SetPixel do the same job for 24-bit images.
 */
#pragma once
// Small masks written as rows of text: '.' 0, '#' 255, a digit d = d x 10.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/Image.h"

// The first row sets the width, so there must be at least one row and no later row may be longer.
inline void MaskFromRows(C_Image& mask, const std::vector<std::string>& rows) {
    ASSERT_TRUE(mask.CreateGrey(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())));
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            const char c = rows[y][x];
            *mask.GetPixelAddress(x, y) = c == '.' ? 0 : c == '#' ? 255 : BYTE((c - '0') * 10);
        }
    }
}

inline std::vector<std::string> RowsOf(const C_Image& mask) {
    std::vector<std::string> rows;
    int w, h;
    mask.GetSize(w, h);
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const BYTE v = *mask.GetPixelAddress(x, y);
            // Zero is tested before the multiples of 10, so it reads '.' and not '0'. 40 gives
            // '4', while 45 or 100 gives '?'.
            row += v == 0 ? '.' : v == 255 ? '#' : v % 10 == 0 && v < 100 ? char('0' + v / 10) : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

inline int CountNonZero(const C_Image& mask) {
    int w, h, n = 0;
    mask.GetSize(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            n += *mask.GetPixelAddress(x, y) != 0;
        }
    }
    return n;
}

// A 24-bit image of w x h pixels of one colour (blue, green, red).
inline void SolidImage(C_Image& image, int w, int h, BYTE blue, BYTE green, BYTE red) {
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
    }
}

inline void SetPixel(C_Image& image, int x, int y, BYTE blue, BYTE green, BYTE red) {
    BYTE* p = image.GetPixelAddress(x, y);
    p[0] = blue;
    p[1] = green;
    p[2] = red;
}
