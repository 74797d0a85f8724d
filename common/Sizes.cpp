#include "common/Sizes.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/System.h"

namespace {
std::atomic<int> g_dragTolerance{0};
}

void InitDragTolerance() {
    g_dragTolerance = 2 * GetSystemMetrics(SM_CXDRAG);
}

int GetDragTolerance() {
    return g_dragTolerance;
}

bool PointsWithinDragTolerance(const POINT& a, const POINT& b) {
    const int t = GetDragTolerance();
    return std::abs(a.x - b.x) <= t && std::abs(a.y - b.y) <= t;
}

namespace {
int RoundHalfUp(double v) {
    return static_cast<int>(v + 0.5);
}
}  // namespace

void FitSizeKeepAspect(int& width, int& height, int boxWidth, int boxHeight) {
    const double w = width, h = height;
    const int w1 = RoundHalfUp(w * boxHeight / h);
    const int h1 = RoundHalfUp(h * boxWidth / w);
    if (w1 > boxWidth) {
        height = h1;
        width = RoundHalfUp(h1 * w / h);
    } else if (h1 > boxHeight) {
        width = w1;
        height = RoundHalfUp(w1 * h / w);
    } else {
        width = w1;
        height = h1;
    }
    width = std::clamp(width, 1, std::max(boxWidth, 1));
    height = std::clamp(height, 1, std::max(boxHeight, 1));
}

bool ShrinkToFit(int& width, int& height, int boxWidth, int boxHeight) {
    if (width <= boxWidth && height <= boxHeight) {
        return false;
    }
    FitSizeKeepAspect(width, height, boxWidth, boxHeight);
    return true;
}
