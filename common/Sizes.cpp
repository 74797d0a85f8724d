#include "common/Sizes.h"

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
