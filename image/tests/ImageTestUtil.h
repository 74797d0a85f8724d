#pragma once

#include <vector>

#include "common/GlobalHelpers.h"
#include "image/Image.h"

inline void InitImageCore() {
    static const bool done = (InitGlobalHelpers(), InitDibLayout(), true);
    (void)done;
}

inline std::vector<RGBQUAD> GreyRamp(int n) {
    std::vector<RGBQUAD> table(n);
    for (int i = 0; i < n; ++i)
        table[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    return table;
}

// Mask bytes with runs of 255 and 0 of every length from 1 to 20, a partial
// value after each: 255 x n, 100, 0 x n, 200 for n = 1 .. 20.
inline const std::vector<int>& MaskRunPattern() {
    static const std::vector<int> pattern = [] {
        std::vector<int> bytes;
        for (int n = 1; n <= 20; ++n) {
            bytes.insert(bytes.end(), n, 255);
            bytes.push_back(100);
            bytes.insert(bytes.end(), n, 0);
            bytes.push_back(200);
        }
        return bytes;
    }();
    return pattern;
}
