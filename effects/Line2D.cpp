/*
 * Builds lines from points or from a slope, and answers where two of them cross. The setters sort
 * a line into vertical, horizontal or sloped, and Intersect picks its formula by those flags, so
 * it never divides by a zero slope. IsOnSegment uses the end points instead, which only Set
 * writes; the other setters leave them as they were.
 */
#include "effects/Line2D.h"

#include "image/Vector2.h"

void C_Line2D::Set(int ax, int ay, int bx, int by) {
    x1 = ax;
    y1 = ay;
    x2 = bx;
    y2 = by;
    vertical = horizontal = 0;
    slope = 0.0;
    if (ax == bx) {
        vertical = 1;
        intercept = ax;
    } else if (ay == by) {
        horizontal = 1;
        intercept = ay;
    } else {
        // The casts prevent integer division. Points (0, 1) and (2, 5) give slope 2 and intercept
        // 1.
        slope = (static_cast<double>(ay) - by) / (static_cast<double>(ax) - bx);
        intercept = ay - ax * slope;
    }
}

void C_Line2D::SetSlopeIntercept(double newSlope, double newIntercept) {
    vertical = 0;
    horizontal = newSlope == 0.0 ? 1 : 0;
    slope = newSlope;
    intercept = newIntercept;
}

void C_Line2D::SetParallelThrough(const C_Line2D& line, int x, int y) {
    vertical = line.vertical;
    horizontal = line.horizontal;
    slope = line.slope;
    if (horizontal)
        intercept = y;
    else if (vertical)
        intercept = x;
    else
        intercept = y - slope * x;
}

BOOL C_Line2D::Intersect(const C_Line2D& other, double& x, double& y) const {
    if (horizontal) {
        if (other.horizontal)
            return FALSE;
        y = intercept;
        x = other.vertical ? other.intercept : (y - other.intercept) / other.slope;
        return TRUE;
    }
    if (vertical) {
        if (other.vertical)
            return FALSE;
        x = intercept;
        y = other.horizontal ? other.intercept : other.slope * x + other.intercept;
        return TRUE;
    }
    if (other.horizontal) {
        y = other.intercept;
        x = (y - intercept) / slope;
        return TRUE;
    }
    if (other.vertical) {
        x = other.intercept;
    } else {
        // Equal slopes never cross (or coincide everywhere): no single point.
        if (slope == other.slope)
            return FALSE;
        // For y = 2x + 1 and y = -x + 4 this is (4 - 1) / (2 + 1) = 1, and y becomes 3.
        x = (other.intercept - intercept) / (slope - other.slope);
    }
    y = slope * x + intercept;
    return TRUE;
}

BOOL C_Line2D::IsOnSegment(double x, double y) const {
    const Vector2 first(x1, y1), second(x2, y2);
    const double toFirst = first.DistanceTo(x, y);
    const double toSecond = second.DistanceTo(x, y);
    const double length = first.DistanceTo(x2, y2);
    // The tolerance applies to the detour, not the sideways distance: halfway along a segment of
    // length 100, a point about 0.2 off still passes.
    return toFirst + toSecond <= length + 0.001 ? TRUE : FALSE;
}
