#pragma once
// A device context's path bracket: figures of lines and cubic Bezier curves
// recorded between BeginPath and EndPath, flattened into polylines and read
// back as points with their vertex types. Coordinates are device units, one
// per image pixel. A device context owns one of these; code that only needs
// the flattening (paths of vector objects) uses one directly.
//
// As on the platform it stands in for, MoveTo records nothing by itself: a
// figure's move point enters the path with the first line or curve drawn
// from it, so a figure that is never drawn leaves no points.

#include <vector>

#include "platform/Win32Types.h"

// Vertex types of a path's points.
constexpr BYTE PT_CLOSEFIGURE = 0x01;
constexpr BYTE PT_LINETO = 0x02;
constexpr BYTE PT_BEZIERTO = 0x04;
constexpr BYTE PT_MOVETO = 0x06;

class CGdiPath {
public:
    // Discards any path and opens a new bracket.
    BOOL BeginPath();
    // Closes the bracket; FALSE when none is open.
    BOOL EndPath();
    // Discards the path and any open bracket.
    void AbortPath();

    // The current position; starts a new figure there. FALSE outside a bracket.
    BOOL MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    // count points, three per curve (two control points and the end point),
    // from the current position. FALSE outside a bracket or when count is
    // not a positive multiple of 3.
    BOOL PolyBezierTo(const POINT* points, int count);
    // Closes the current figure with a line back to its move point; the next
    // drawing starts a new figure at the current position.
    BOOL CloseFigure();

    // Turns every curve of a closed (ended) path into line points. FALSE
    // while the bracket is open or when there is no path.
    BOOL FlattenPath();
    // With count 0: the number of points. Otherwise copies the points and
    // their types and returns their number, or -1 when count is too small,
    // the bracket is still open or there is no path.
    int GetPath(POINT* points, BYTE* types, int count) const;

    // Largest distance, in device units, between a flattened curve and the
    // polyline that replaces it (before the points are rounded).
    static constexpr double kFlatness = 0.25;

private:
    // Adds the pending move point when a figure starts with this drawing.
    void StartFigure();
    // Appends the curve's points to out, whose last point is where it starts.
    void FlattenCurve(const double* p0, const double* p1, const double* p2, const double* p3, int depth,
                      std::vector<POINT>& out) const;

    std::vector<POINT> m_points;
    std::vector<BYTE> m_types;
    POINT m_current{0, 0};
    bool m_open = false;      // inside BeginPath .. EndPath
    bool m_hasPath = false;   // a path was begun and not discarded
    bool m_newFigure = true;  // the next drawing adds a move point
};
