#pragma once
// The platform figure of one sub-path, shared by the path's fills, flattening
// and editing display. Internal to the path library.

#include <cstdint>

#include "objects/BezierPath.h"
#include "platform/Win32Types.h"

// a + b kept in the int32 range, for damaged or far-off coordinates.
LONG FigureCoord(LONG a, std::int64_t b);
// (x, y) - (dx, dy), kept in range.
POINT FigurePoint(LONG x, LONG y, int dx, int dy);

// Adds the figure of s, moved by -(dx, dy), to sink (a context's path bracket
// or a path of its own): a move to node 0; with fewer than 2 nodes a line to
// the same point, or for a flattening to the point one pixel to the right,
// and the figure closed; otherwise a cubic per segment, with the closing one
// and the figure closed when s is closed. s must have a node.
template <class Sink>
void AddPathFigure(Sink& sink, const C_BezierPath& s, int dx, int dy, BOOL flatten) {
    const C_BezierNode* n = s.GetNodes();
    const int count = s.GetNodeCount();
    const POINT start = FigurePoint(n[0].x, n[0].y, dx, dy);
    sink.MoveTo(start.x, start.y);
    if (count < 2) {
        sink.LineTo(flatten ? FigureCoord(start.x, 1) : start.x, start.y);
        sink.CloseFigure();
        return;
    }
    auto segment = [&](int i, int j) {
        const POINT c[3] = {
            FigurePoint(FigureCoord(n[i].x, n[i].out.dx), FigureCoord(n[i].y, n[i].out.dy), dx, dy),
            FigurePoint(FigureCoord(n[j].x, n[j].in.dx), FigureCoord(n[j].y, n[j].in.dy), dx, dy),
            FigurePoint(n[j].x, n[j].y, dx, dy)};
        sink.PolyBezierTo(c, 3);
    };
    for (int i = 0; i + 1 < count; ++i) {
        segment(i, i + 1);
    }
    if (s.IsClosed()) {
        segment(count - 1, 0);
        sink.CloseFigure();
    }
}
