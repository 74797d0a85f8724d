// The drag tolerance apart from the size arithmetic: it asks the screen, and
// code that only computes sizes should not load the GUI library for it.

#include <atomic>
#include <cstdlib>

#include "common/Sizes.h"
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
