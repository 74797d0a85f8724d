#pragma once
// The grid record the main frame keeps and every image view copies: twelve
// 32-bit fields (the two spacings in real units take two each), 48 bytes.

#include <cstdint>

struct GridSettings {
    std::uint32_t color = 0;    // COLORREF of the lines
    std::int32_t penStyle = 0;  // of the normal grid
    std::int32_t size = 0;      // spacing in pixels
    std::int32_t minZoom = 0;   // lowest zoom level of the pixel grid
    double sizeInch = 0;
    double sizeCent = 0;
    std::int32_t show = 0;
    std::int32_t normal = 0;
    std::int32_t pixel = 0;
    std::int32_t snap = 0;
};
static_assert(sizeof(GridSettings) == 48);
