/*
 * Answers geometric questions about integer points: distances, sides of a line, crossings, polygon
 * membership, projections and pixel paths. Orientation is the base of the crossing tests:
 * SegmentsIntersect compares its signs, and PointInPolygon counts such crossings along a ray. A
 * PolygonRecord has to go through PreparePolygon before PointInPolygon reads it. Coordinates are
 * widened to 64 bits or to double before they are subtracted, and point results return to LONG at
 * the end.
 */
#include "image/Geometry.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "image/Vector2.h"

namespace {

std::int64_t Square(std::int64_t v) {
    return v * v;
}

Vector2 Unit(const POINT& from, const POINT& to) {
    return Vector2(static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y).Normalized();
}

int Sign(std::int64_t v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

}  // namespace

POINT RotatePointByTurnImpl(const POINT& p, const POINT& c, const POINT& e, const POINT& g) {
    const bool eIsG = e.x == g.x && e.y == g.y;
    const bool eIsC = e.x == c.x && e.y == c.y;
    const bool gIsC = g.x == c.x && g.y == c.y;
    // A direction of zero length has no angle, so coinciding points have to leave before
    // CosAngleTo.
    if (eIsG || eIsC || gIsC) {
        return p;
    }
    const Vector2 from(static_cast<double>(g.x) - c.x, static_cast<double>(g.y) - c.y);
    const Vector2 to(static_cast<double>(e.x) - c.x, static_cast<double>(e.y) - c.y);
    const double m = from.CosAngleTo(to);
    if (m == 1.0) {
        return p;
    }
    // The sine follows from the cosine, so no angle is computed; the root has lost its sign, which
    // the cross product supplies.
    const double root = std::sqrt(1.0 - m * m);
    const double s = (from.x * to.y - from.y * to.x < 0.0) ? root : -root;
    const double px = static_cast<double>(p.x) - c.x;
    const double py = static_cast<double>(p.y) - c.y;
    // The cast cuts the finished sum toward zero. Rotate from the original point each time, since
    // feeding results back in adds up the lost fractions.
    return {static_cast<LONG>(c.x + (m * px - s * py)), static_cast<LONG>(c.y + (s * px + m * py))};
}

std::int64_t C_Geometry::DistanceSquared(LONG x1, LONG y1, LONG x2, LONG y2) const {
    return Square(static_cast<std::int64_t>(x2) - x1) + Square(static_cast<std::int64_t>(y2) - y1);
}

// limitSquared is the square of the allowed distance and the limit itself counts as inside: for
// distance 5 pass 25, and (0, 0) to (3, 4) passes.
bool C_Geometry::IsWithinDistance(LONG x1, LONG y1, LONG x2, LONG y2, std::int64_t limitSquared) const {
    return DistanceSquared(x1, y1, x2, y2) <= limitSquared;
}

std::int64_t C_Geometry::LengthSquared(LONG x, LONG y) const {
    return Square(x) + Square(y);
}

int C_Geometry::Orientation(const POINT& p0, const POINT& p1, const POINT& p2) const {
    const std::int64_t d1x = static_cast<std::int64_t>(p1.x) - p0.x;
    const std::int64_t d1y = static_cast<std::int64_t>(p1.y) - p0.y;
    const std::int64_t d2x = static_cast<std::int64_t>(p2.x) - p0.x;
    const std::int64_t d2y = static_cast<std::int64_t>(p2.y) - p0.y;
    const std::int64_t g = d1x * d2y - d2x * d1y;
    if (g > 0) {
        return 1;
    }
    // Collinear points need a decision too, as 0 is not a possible result. With p0 (0, 0) and p1
    // (4, 0), p2 at (6, 0) gives 1, while (2, 0), (4, 0) and (-1, 0) give -1.
    if (g == 0 && d2x * d1x >= 0 && d2y * d1y >= 0 && d1x * d1x + d1y * d1y < d2x * d2x + d2y * d2y) {
        return 1;
    }
    return -1;
}

// The ends of each segment must get different signs from the other one. An end lying exactly on
// the other line is settled by Orientation's collinear rule.
bool C_Geometry::SegmentsIntersect(const POINT& p1, const POINT& p2, const POINT& p3, const POINT& p4) const {
    return Orientation(p1, p2, p3) * Orientation(p1, p2, p4) <= 0 &&
           Orientation(p3, p4, p1) * Orientation(p3, p4, p2) <= 0;
}

// The record keeps the caller's pointer, so the points must outlive it, and moving a point calls
// for preparing again because maxX and lowestIndex go stale.
void C_Geometry::PreparePolygon(PolygonRecord& record, const POINT* points, int count) const {
    record.points = points;
    record.count = count;
    record.lowestIndex = 0;
    record.maxX = count > 0 ? points[0].x : 0;
    for (int i = 1; i < count; ++i) {
        const POINT& low = points[record.lowestIndex];
        if (points[i].y < low.y || (points[i].y == low.y && points[i].x < low.x)) {
            record.lowestIndex = i;
        }
        if (points[i].x > record.maxX) {
            record.maxX = points[i].x;
        }
    }
}

bool C_Geometry::PointInPolygon(const PolygonRecord& record, LONG x, LONG y) const {
    const int n = record.count;
    if (n <= 0 || record.points == nullptr) {
        return false;
    }
    const POINT start{x, y};
    const POINT end{static_cast<LONG>(record.maxX + 100000), y};
    // Starting with the vertex before the lowest one brings in the closing edge: with lowestIndex
    // 0 and 4 vertices, previous is vertex 3.
    POINT previous = record.points[(record.lowestIndex + n - 1) % n];
    int parity = 0;
    for (int k = 0; k < n; ++k) {
        const POINT& vertex = record.points[(record.lowestIndex + k) % n];
        if (SegmentsIntersect(vertex, vertex, start, end)) {
            continue;
        }
        // Orientation gives -1 to a vertex level with the ray, as to one of smaller y, and 1 to
        // one of larger y. A boundary that passes through the ray at a vertex therefore flips the
        // parity once, not once per edge.
        if (SegmentsIntersect(previous, vertex, start, end)) {
            parity ^= 1;
        }
        previous = vertex;
    }
    return parity == 1;
}

bool C_Geometry::PointInPoints(LONG x, LONG y, const POINT* points, int count) const {
    PolygonRecord record;
    PreparePolygon(record, points, count);
    return PointInPolygon(record, x, y);
}

int C_Geometry::OctantBetween(LONG x1, LONG y1, LONG x2, LONG y2) const {
    Vector2 v;
    v.SetFromPoints(x1, y1, x2, y2);
    return v.Octant();
}

// The dot product over the squared length gives the fraction t of (dx, dy): (3, 4) along (10, 0)
// has t = 30 / 100 and yields (3, 0).
POINT C_Geometry::ProjectPoint(LONG dx, LONG dy, LONG px, LONG py) const {
    const double lengthSquared = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    if (lengthSquared == 0.0) {
        return {0, 0};
    }
    const double t = (static_cast<double>(px) * dx + static_cast<double>(py) * dy) / lengthSquared;
    return {static_cast<LONG>(dx * t), static_cast<LONG>(dy * t)};
}

// Truncation is separate from ProjectPoint's, so the two parts need not add up to the point: for
// (1, 0) and direction (1, 1) both are (0, 0).
POINT C_Geometry::RejectPoint(LONG dx, LONG dy, LONG px, LONG py) const {
    const double lengthSquared = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    if (lengthSquared == 0.0) {
        return {0, 0};
    }
    const double t = (static_cast<double>(px) * dx + static_cast<double>(py) * dy) / lengthSquared;
    return {static_cast<LONG>(px - dx * t), static_cast<LONG>(py - dy * t)};
}

POINT C_Geometry::TangentIntersection(const POINT& a, const POINT& c, const POINT& e) const {
    const Vector2 va(a.x, a.y);
    const Vector2 vc(c.x, c.y);
    const Vector2 ve(e.x, e.y);
    if (vc.LengthSquared() == 0.0 || va.LengthSquared() == 0.0) {
        return {0, 0};
    }
    const Vector2 p = ve.RejectFrom(vc.x, vc.y);
    const Vector2 m = p.ProjectOnto(va.x, va.y);
    const double t = m.Length();
    if (t == 0.0) {
        return {0, 0};
    }
    // This equals the squared length of p divided by t, by Pythagoras. For p (3, 4) and m (3, 0)
    // it is 3 + 16 / 3 = 25 / 3.
    const double reach = t + p.Difference(m).LengthSquared() / t;
    return m.Scaled(1.0 / t).Scaled(reach).ToPoint();
}

// Normalising first keeps the distances of a and b from weighing in; the difference of two unit
// vectors is perpendicular to their bisector, hence the quarter turn.
int C_Geometry::BisectorOctant(const POINT& a, const POINT& b, const POINT& p) const {
    return Unit(a, p).Difference(Unit(b, p)).Perpendicular(true).Octant();
}

// count goes in as the number of vertices and comes out as the number of pixels, so it is saved
// before being overwritten. The same walk runs twice, first to size the array and then to fill it.
std::unique_ptr<POINT[]> C_Geometry::RasterizePolyline(const POINT* points, int& count) const {
    if (count <= 0 || points == nullptr) {
        count = -1;
        return nullptr;
    }
    const int vertices = count;
    // Walks every segment; writes only when out is given, returns the steps made.
    auto walk = [&](POINT* out) {
        std::int64_t n = 0;
        for (int i = 0; i + 1 < vertices; ++i) {
            LONG x = points[i].x;
            LONG y = points[i].y;
            const LONG x1 = points[i + 1].x;
            const LONG y1 = points[i + 1].y;
            if (x == x1 && y == y1) {
                continue;
            }
            const std::int64_t ex = std::llabs(static_cast<std::int64_t>(x1) - x);
            const std::int64_t ey = std::llabs(static_cast<std::int64_t>(y1) - y);
            const int sx = Sign(static_cast<std::int64_t>(x1) - x);
            const int sy = Sign(static_cast<std::int64_t>(y1) - y);
            // The sign of error picks the axis of the next step, and a segment takes ex + ey
            // steps. From (0, 0) to (2, 1) it writes (0, 0), (1, 0), (1, 1). A vertical segment
            // starts at -1 and stays there, as adding ex changes nothing, so x is left alone.
            std::int64_t error = ex == 0 ? -1 : 0;
            while (x != x1 || y != y1) {
                if (out != nullptr) {
                    out[n] = {x, y};
                }
                ++n;
                if (error < 0) {
                    error += ex;
                    y += sy;
                } else {
                    error -= ey;
                    x += sx;
                }
            }
        }
        return n;
    };
    const std::int64_t steps = walk(nullptr);
    if (steps > INT_MAX) {
        count = -1;
        return nullptr;
    }
    // A single vertex, or vertices that all coincide, makes no steps but still yields one pixel.
    if (steps == 0) {
        std::unique_ptr<POINT[]> single(new POINT[1]);
        single[0] = points[0];
        count = 1;
        return single;
    }
    std::unique_ptr<POINT[]> result(new POINT[static_cast<std::size_t>(steps)]);
    walk(result.get());
    count = static_cast<int>(steps);
    return result;
}

POINT C_Geometry::RotatePointByTurn(const POINT& p, const POINT& c, const POINT& e, const POINT& g) const {
    return RotatePointByTurnImpl(p, c, e, g);
}
