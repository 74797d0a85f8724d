#pragma once
// C_Line2D: an infinite 2-D line, kept as slope and intercept with flags for
// the vertical and horizontal cases, and the two points that defined it (the
// on-segment test reads them). A value type; any thread.

#include "platform/Win32Types.h"

class C_Line2D {
public:
    C_Line2D() = default;
    C_Line2D(int x1, int y1, int x2, int y2) { Set(x1, y1, x2, y2); }
    C_Line2D(double slope, double intercept) { SetSlopeIntercept(slope, intercept); }

    // The line through two points; equal points give a vertical line.
    void Set(int x1, int y1, int x2, int y2);
    // Slope 0 is a horizontal line at the intercept.
    void SetSlopeIntercept(double slope, double intercept);
    // The line of the other's kind and slope through (x, y).
    void SetParallelThrough(const C_Line2D& line, int x, int y);
    // The crossing point; FALSE for parallel lines (two horizontal, two
    // vertical or two of one slope), coincident ones included, which have
    // no single crossing.
    BOOL Intersect(const C_Line2D& other, double& x, double& y) const;
    // Between the defining points, within 0.001 of the path through them.
    BOOL IsOnSegment(double x, double y) const;

    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double slope = 0.0;
    // The x of a vertical line, the y of a horizontal one, else the y at x = 0.
    double intercept = 0.0;
    int vertical = 0;
    int horizontal = 0;
};
