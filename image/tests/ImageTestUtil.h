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
