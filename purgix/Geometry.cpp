#include "purgix/Geometry.h"

#include <algorithm>
#include <cstdint>

namespace {

// Rounds as the drawing code does (add 0.5, truncate) after clamping, which
// gives the same integer as clamping the rounded value and keeps it in range.
int RoundClamped(double value, int maxValue) {
    return static_cast<int>(std::clamp(value, 1.0, double(maxValue)) + 0.5);
}

}  // namespace

void FitSize(int& width, int& height, int maxWidth, int maxHeight) {
    if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0)
        return;
    const double w = width;
    const double h = height;
    const double e = double(maxHeight) * w / h;  // the width the maximum height gives
    const double f = double(maxWidth) * h / w;   // the height the maximum width gives
    double newWidth, newHeight;
    if (e > maxWidth) {
        newWidth = f * w / h;
        newHeight = f;
    } else if (f > maxHeight) {
        newHeight = e * h / w;
        newWidth = e;
    } else {
        newWidth = e;
        newHeight = f;
    }
    width = RoundClamped(newWidth, maxWidth);
    height = RoundClamped(newHeight, maxHeight);
}

bool FitIfLarger(int& width, int& height, int maxWidth, int maxHeight) {
    if (width <= maxWidth && height <= maxHeight)
        return false;
    FitSize(width, height, maxWidth, maxHeight);
    return true;
}

void ClipRectToSize(RECT& rect, SIZE size) {
    const std::int64_t width = std::max<LONG>(size.cx, 0);
    const std::int64_t height = std::max<LONG>(size.cy, 0);
    rect.left = std::max<LONG>(rect.left, 0);
    rect.top = std::max<LONG>(rect.top, 0);
    rect.right = LONG(std::min<std::int64_t>(rect.right, rect.left + width));
    rect.bottom = LONG(std::min<std::int64_t>(rect.bottom, rect.top + height));
}

RECT RectFromOriginAndSize(int x, int y, int width, int height) {
    return RECT{x, y, x + width, y + height};
}
