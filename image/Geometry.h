#pragma once
// Integer point geometry for tools, transforms and controls: distances,
// orientation, segment intersection, point in polygon, polyline rasterising
// and rotating a point by the turn between two directions. Stateless: create
// a C_Geometry on the stack and call it.

#include <cstdint>
#include <memory>

#include "platform/Win32Types.h"

// A polygon prepared for repeated point-in-polygon tests. The points are not owned.
struct PolygonRecord {
    const POINT* points = nullptr;
    int count = 0;
    // The vertex with the smallest y (ties: smallest x).
    int lowestIndex = 0;
    LONG maxX = 0;
};

// p rotated about c by the turn from direction g - c to direction e - c;
// p itself when the turn is undefined (e equals g or c, g equals c) or zero.
POINT RotatePointByTurnImpl(const POINT& p, const POINT& c, const POINT& e, const POINT& g);

class C_Geometry {
public:
    C_Geometry() {}
    ~C_Geometry() {}

    // Squares are computed in 64 bits so that far-apart points cannot overflow.
    std::int64_t DistanceSquared(LONG x1, LONG y1, LONG x2, LONG y2) const;
    bool IsWithinDistance(LONG x1, LONG y1, LONG x2, LONG y2, std::int64_t limitSquared) const;
    std::int64_t LengthSquared(LONG x, LONG y) const;

    // 1 when p2 lies to the positive side of p0->p1 (or on the ray beyond p1), else -1.
    int Orientation(const POINT& p0, const POINT& p1, const POINT& p2) const;
    bool SegmentsIntersect(const POINT& p1, const POINT& p2, const POINT& p3, const POINT& p4) const;

    void PreparePolygon(PolygonRecord& record, const POINT* points, int count) const;
    // Even-odd rule along a horizontal ray to the right.
    bool PointInPolygon(const PolygonRecord& record, LONG x, LONG y) const;
    bool PointInPoints(LONG x, LONG y, const POINT* points, int count) const;

    int OctantBetween(LONG x1, LONG y1, LONG x2, LONG y2) const;
    // The part of (px, py) along (dx, dy), and the part across it; truncated.
    POINT ProjectPoint(LONG dx, LONG dy, LONG px, LONG py) const;
    POINT RejectPoint(LONG dx, LONG dy, LONG px, LONG py) const;
    // Where the line along a meets the tangent, at the foot p of e across c, of
    // the circle about the origin through p. (0, 0) for any zero length.
    POINT TangentIntersection(const POINT& a, const POINT& c, const POINT& e) const;
    // Octant of the bisector at p of the directions from a and from b.
    int BisectorOctant(const POINT& a, const POINT& b, const POINT& p) const;
    // Every pixel of the polyline in 4-connected unit steps, each segment's end
    // vertex left to the next one. Null and count -1 for a count below 1.
    std::unique_ptr<POINT[]> RasterizePolyline(const POINT* points, int& count) const;
    POINT RotatePointByTurn(const POINT& p, const POINT& c, const POINT& e, const POINT& g) const;
};
