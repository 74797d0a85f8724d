/*
 * Converts a tone curve between its two forms, a control-point list and a 256-entry table, and
 * maps curve values to and from plot pixels. ComputeSplineTable refuses a list that fails
 * CurvePointsValid, so SyncCurve first has RepairCurvePoints rebuild such a list from the table.
 * PointsFromTable goes the other way and samples a table into a list that passes the check.
 * SyncCurve does nothing until the caller has set dirty, and clears it when done.
 */
#include "colour/CurveState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void SetNeutralCurve(CurveState& curve) {
    curve.dirty = 0;
    for (int i = 0; i < kCurveLevels; ++i) {
        curve.table[i] = static_cast<BYTE>(i);
        curve.freehandTable[i] = static_cast<BYTE>(i);
    }
    // The real points are then (0,0) and (255,255), so a later point-mode sync draws the line y =
    // x and gives back the identity table.
    curve.pointCount = kCurveMinPointCount;
    std::memset(curve.points, 0, sizeof curve.points);
    curve.points[2] = POINT{255, 255};
    curve.points[3] = POINT{255, 255};
}

bool CurvePointsValid(int pointCount, const POINT* points) {
    if (pointCount < kCurveMinPointCount || pointCount > kCurveStatePoints)
        return false;
    for (int i = 1; i <= pointCount - 2; ++i) {
        const POINT& p = points[i];
        if (p.x < 0 || p.x > 255 || p.y < 0 || p.y > 255)
            return false;
        // The first real point is not compared with the guard, so it may sit at x = 0. Equal x
        // values would make the spline divide by zero.
        if (i > 1 && p.x <= points[i - 1].x)
            return false;
    }
    return true;
}

void PointsFromTable(const BYTE* table, int& pointCount, POINT* points) {
    pointCount = 11;
    points[0] = POINT{0, 0};
    for (int k = 0; k < 8; ++k)
        points[k + 1] = POINT{k * 32, table[k * 32]};
    points[9] = POINT{255, table[255]};
    points[10] = POINT{255, 255};
}

bool RepairCurvePoints(const BYTE* table, int& pointCount, POINT* points) {
    if (CurvePointsValid(pointCount, points))
        return false;
    PointsFromTable(table, pointCount, points);
    return true;
}

bool ComputeSplineTable(const POINT* points, int pointCount, BYTE* table) {
    if (!CurvePointsValid(pointCount, points))
        return false;
    const int n = pointCount - 2;  // real points 1..n
    const int x1 = points[1].x;
    const int xn = points[n].x;
    const int y1 = points[1].y;
    const int yn = points[n].y;
    for (int m = 0; m <= x1; ++m)
        table[m] = static_cast<BYTE>(y1);
    for (int m = xn; m < kCurveLevels; ++m)
        table[m] = static_cast<BYTE>(yn);
    if (n <= 2) {
        // Integer division truncates toward zero: from (10,200) to (20,100), m = 13 gives 200 + 3
        // * -100 / 10 = 170.
        for (int m = x1 + 1; m < xn; ++m)
            table[m] = static_cast<BYTE>(y1 + (m - x1) * (yn - y1) / (xn - x1));
        return true;
    }

    // Natural cubic spline: z holds the second derivatives, zero at both ends.
    double x[kCurveStatePoints] = {};
    double y[kCurveStatePoints] = {};
    double h[kCurveStatePoints] = {};
    double u[kCurveStatePoints] = {};
    double b[kCurveStatePoints] = {};
    double v[kCurveStatePoints] = {};
    double z[kCurveStatePoints] = {};
    for (int i = 1; i <= n; ++i) {
        x[i] = points[i].x;
        y[i] = points[i].y;
    }
    for (int i = 1; i <= n - 1; ++i) {
        h[i] = x[i + 1] - x[i];
        b[i] = 6.0 * (y[i + 1] - y[i]) / h[i];
    }
    u[2] = 2.0 * (h[1] + h[2]);
    v[2] = b[2] - b[1];
    // Forward elimination leaves row i with only z[i] and z[i + 1], so the later loop can solve
    // downward from the known z[n]. With three real points both loops are empty and z[2] is v[2] /
    // u[2].
    for (int i = 3; i <= n - 1; ++i) {
        u[i] = 2.0 * (h[i] + h[i - 1]) - h[i - 1] * h[i - 1] / u[i - 1];
        v[i] = b[i] - b[i - 1] - h[i - 1] * v[i - 1] / u[i - 1];
    }
    z[1] = 0.0;
    z[n] = 0.0;
    z[n - 1] = v[n - 1] / u[n - 1];
    for (int i = n - 2; i >= 2; --i)
        z[i] = (v[i] - h[i] * z[i + 1]) / u[i];

    int i = 1;
    int segmentStart = x1;
    int segmentEnd = x1 + static_cast<int>(h[1]);
    for (int m = x1 + 1; m < xn; ++m) {
        // An inner point belongs to the segment it starts, so d is 0 there and the curve passes
        // exactly through it.
        while (m >= segmentEnd && i < n - 1) {
            ++i;
            segmentStart = segmentEnd;
            segmentEnd += static_cast<int>(h[i]);
        }
        const double d = m - segmentStart;
        const double value = y[i] +
                             d * ((y[i + 1] - y[i]) / h[i] - h[i] * z[i + 1] / 6.0 - h[i] * z[i] / 3.0) +
                             d * d * z[i] / 2.0 + d * d * d * (z[i + 1] - z[i]) / (6.0 * h[i]);
        table[m] = static_cast<BYTE>(static_cast<int>(std::clamp(value, 0.0, 255.0)));
    }
    return true;
}

void SmoothCurveTable(BYTE* table) {
    int count = 0;
    POINT points[kCurveStatePoints] = {};
    PointsFromTable(table, count, points);
    BYTE spline[kCurveLevels];
    // The sampled points have increasing x, so this call cannot be refused and spline is always
    // filled.
    ComputeSplineTable(points, count, spline);
    for (int i = 0; i < kCurveLevels; ++i) {
        const int d = (spline[i] + i - 2 * table[i]) / 2;
        // A distance of 1 to 3 would give d / 4 = 0 and stall, so it is taken whole: d = 20 moves
        // 5, d = 3 moves 3.
        const int step = d / 4 != 0 ? d / 4 : d;
        table[i] = static_cast<BYTE>(std::clamp(table[i] + step, 0, 255));
    }
}

void DrawFreehandSegment(BYTE* table, int x0, int y0, int x1, int y1) {
    const auto put = [table](int x, int y) {
        if (x >= 0 && x < kCurveLevels)
            table[x] = static_cast<BYTE>(std::clamp(y, 0, 255));
    };
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : -1;
    const int sy = y1 > y0 ? 1 : -1;
    // Each pass moves along one axis, chosen by the sign of e. From (0,0) to (2,1) the writes are
    // (0,0), (1,0), (1,1), (2,1), so column 1 keeps 1. A vertical line starts at -1 and, with dx =
    // 0, stays there, so only y moves.
    int e = x0 == x1 ? -1 : 0;
    int x = x0;
    int y = y0;
    while (x != x1 || y != y1) {
        put(x, y);
        if (e < 0) {
            e += dx;
            if (y != y1)
                y += sy;
        } else {
            e -= dy;
            if (x != x1)
                x += sx;
        }
    }
    put(x1, y1);
}

void SyncCurve(int mode, std::int32_t& dirty, BYTE* table, BYTE* freehandTable, std::int32_t& pointCount,
               POINT* points) {
    if (dirty == 0)
        return;
    if (mode != 0) {
        // The repair samples the old table, so it must run before the spline overwrites that
        // table.
        RepairCurvePoints(table, pointCount, points);
        ComputeSplineTable(points, pointCount, table);
        std::memcpy(freehandTable, table, kCurveLevels);
    } else {
        PointsFromTable(freehandTable, pointCount, points);
    }
    dirty = 0;
}

void SyncCurveState(int mode, CurveState& curve) {
    SyncCurve(mode, curve.dirty, curve.table, curve.freehandTable, curve.pointCount, curve.points);
}

int CurveToClientX(const RECT& plot, int value) {
    const int x = plot.left + ((plot.right - plot.left) * value + 128) / 255;
    // std::clamp needs an upper bound no lower than the lower one; std::max keeps that true when
    // right is less than left.
    return std::clamp(x, plot.left, std::max(plot.left, plot.right));
}

int CurveToClientY(const RECT& plot, int value) {
    const int y = plot.bottom + 1 - 2 * plot.top - ((plot.bottom - plot.top) * value + 128) / 255;
    return std::clamp(y, plot.top, std::max(plot.top, plot.bottom));
}

bool ClientToCurve(const RECT& plot, int px, int py, int& x, int& y) {
    const int width = plot.right - plot.left;
    const int height = plot.bottom - plot.top;
    if (width <= 0 || height <= 0)
        return false;
    // Adding half the width rounds to the nearest level: at width 100, offset 50 gives (50 +
    // 12800) / 100 = 128. Pixels outside the plot take the value at its edge.
    x = std::clamp((width / 2 + (px - plot.left) * 256) / width, 0, 255);
    y = std::clamp(255 - (height / 2 + (py - plot.top) * 256) / height, 0, 255);
    return true;
}
