// Path warps and sampling along a path: the quad distortion of the free
// transform, the envelope of the free deformation, and bending a path along
// a guide.

#include "objects/PathWarp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

#include "effects/Line2D.h"
#include "objects/BezierPath.h"
#include "objects/CompoundPath.h"

// Moves the anchors and control points of a compound path through a position map: onto a
// quadrilateral, into a four-sided envelope or along a guide path. Each warp builds its map as a
// lambda for MapPath, which pairs the nodes of the edited path with those of a source and has
// MapNode convert them. A separate source lets repeated calls start from the same shape instead of
// adding up. Bending samples its guide first, SamplePath feeding DensifySamples.
void C_DeformEnvelope::Clear() {
    for (int i = 0; i < 4; ++i) {
        sides[i] = nullptr;
        counts[i] = 0;
    }
}

void C_DeformEnvelope::Free() {
    for (int i = 0; i < 4; ++i) {
        std::free(sides[i]);
        sides[i] = nullptr;
        counts[i] = 0;
    }
}

BOOL C_PathSamples::Alloc(int n) {
    points.reset();
    tangents.reset();
    count = 0;
    if (n <= 0) {
        return FALSE;
    }
    points.reset(new (std::nothrow) POINT[n]);
    tangents.reset(new (std::nothrow) Vector2[n]);
    // The arrays share one index, so one failed allocation drops both; count is set only once both
    // exist.
    if (!points || !tangents) {
        points.reset();
        tangents.reset();
        return FALSE;
    }
    count = n;
    return TRUE;
}

// Reads the table as a piecewise linear function. With mirror, each half of the range spans the
// whole table and yields at most 0.5: 0.7 folds to 0.3, f is 153, the value is curve[153] / 510,
// and 1 minus that is returned. A table with curve[i] = i therefore gives 0.7 back and moves
// nothing.
double MapThroughDeformCurve(double fraction, const BYTE curve[256], bool mirror) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    bool reflect = false;
    double scale = 255.0;
    if (mirror) {
        if (fraction > 0.5) {
            fraction = 1.0 - fraction;
            reflect = true;
        }
        scale = 510.0;
    }
    const double f = fraction * scale;
    // In mirror mode f stays at or below 255 too; the last entry ends the
    // table, so f = 255 takes it alone instead of reading past it.
    double value;
    if (f >= 255.0) {
        value = curve[255] / scale;
    } else {
        const int i = static_cast<int>(f);
        value = (curve[i] + (curve[i + 1] - curve[i]) * (f - i)) / scale;
    }
    return reflect ? 1.0 - value : value;
}

namespace {

// Applies map to a node's anchor and both control points taken from src, the
// results stored in dst; false (dst partly written) when map fails.
template <class Map>
bool MapNode(const C_BezierNode& src, C_BezierNode& dst, Map&& map) {
    // All three positions are computed before dst is touched, so src and dst may be the same node,
    // as they are when BendAlongPath maps a path onto itself.
    LONG ax, ay, ox, oy, ix, iy;
    if (!map(src.x, src.y, ax, ay)) {
        return false;
    }
    if (!map(static_cast<double>(src.x) + src.out.dx, static_cast<double>(src.y) + src.out.dy, ox, oy)) {
        return false;
    }
    if (!map(static_cast<double>(src.x) + src.in.dx, static_cast<double>(src.y) + src.in.dy, ix, iy)) {
        return false;
    }
    dst.x = ax;
    dst.y = ay;
    // Control points are mapped as absolute positions but stored as offsets: an anchor landing at
    // 100 with its out point at 130 gets out.dx = 30.
    dst.out = C_NodeOffset{CutToInt(static_cast<double>(ox) - ax), CutToInt(static_cast<double>(oy) - ay)};
    dst.in = C_NodeOffset{CutToInt(static_cast<double>(ix) - ax), CutToInt(static_cast<double>(iy) - ay)};
    return true;
}

// Runs over the nodes of this path and source side by side; extra nodes or
// sub-paths on either side are left alone.
template <class Map>
bool MapPath(C_BezierPath* p, const C_BezierPath* s, bool all, Map&& map) {
    for (; p && s; p = p->GetNext(), s = s->GetNext()) {
        // The marks are set on the edited path; a clone keeps the node states only.
        if (!all && !p->IsMarked() && !s->IsMarked()) {
            continue;
        }
        const int n = std::min(p->GetNodeCount(), s->GetNodeCount());
        for (int i = 0; i < n; ++i) {
            const C_BezierNode& src = s->GetNodes()[i];
            if (!all && !(src.state & C_BezierNode::kMarked)) {
                continue;
            }
            if (!MapNode(src, p->GetNodes()[i], map)) {
                return false;
            }
        }
    }
    return true;
}

double SideLength(int x1, int y1, int x2, int y2) {
    return std::hypot(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
}

}  // namespace

void C_CompoundPath::DistortToQuad(const POINT corners[4], int left, int top, int right, int bottom,
                                   const C_CompoundPath& source, BOOL all) {
    double sw = SideLength(left, top, right, top);
    double sh = SideLength(right, top, right, bottom);
    if (sw == 0.0) {
        sw = 1.0;
    }
    if (sh == 0.0) {
        sh = 1.0;
    }
    const POINT& c0 = corners[0];
    const POINT& c1 = corners[1];
    const POINT& c2 = corners[2];
    const POINT& c3 = corners[3];
    auto along = [](const POINT& a, const POINT& b, double t, int& x, int& y) {
        x = CutToInt(a.x + t * (static_cast<double>(b.x) - a.x));
        y = CutToInt(a.y + t * (static_cast<double>(b.y) - a.y));
    };
    // Crosses two lines: one joins the points at fraction u of the top and bottom edges, the other
    // those at fraction v of the left and right. For a 100 by 100 rectangle at the origin and
    // corners (0,0), (200,0), (200,100), (0,100), the point (50,50) gives the lines x = 100 and y
    // = 50, so (100,50). Fractions are not clamped; control points outside the rectangle
    // extrapolate.
    auto map = [&](double px, double py, LONG& outX, LONG& outY) {
        const double u = (px - left) / sw;
        const double v = (py - top) / sh;
        int tx, ty, bx, by, lx, ly, rx, ry;
        along(c0, c1, u, tx, ty);
        along(c3, c2, u, bx, by);
        along(c0, c3, v, lx, ly);
        along(c1, c2, v, rx, ry);
        const C_Line2D vertical(tx, ty, bx, by);
        const C_Line2D horizontal(rx, ry, lx, ly);
        double x = 0.0;
        double y = 0.0;
        if (!vertical.Intersect(horizontal, x, y)) {
            return false;
        }
        outX = CutToInt(x);
        outY = CutToInt(y);
        return true;
    };
    // A failed crossing stops MapPath with earlier nodes already moved, so the source's nodes are
    // copied over the half-distorted path.
    if (!MapPath(m_first, source.m_first, all != FALSE, map)) {
        CopyNodesFrom(source);
    }
}

void C_CompoundPath::ApplyEnvelope(const C_DeformEnvelope& envelope, int left, int top, int right, int bottom,
                                   const C_CompoundPath& source) {
    // pick clamps to 0..n - 1 and needs at least one point per side; an incomplete envelope leaves
    // the path unchanged.
    for (int i = 0; i < 4; ++i) {
        if (envelope.sides[i] == nullptr || envelope.counts[i] <= 0) {
            return;
        }
    }
    const double sw = SideLength(left, top, right, top);
    const double sh = SideLength(right, top, right, bottom);
    if (sw == 0.0 || sh == 0.0) {
        return;
    }
    const C_DeformCurves& c = envelope.curves;
    const bool mirrorH = c.horizontalFromCentre != 0;
    const bool mirrorV = c.verticalFromCentre != 0;
    auto pick = [&envelope](int side, double index) -> const POINT& {
        const int n = envelope.counts[side];
        const double limited = std::clamp(index, 0.0, static_cast<double>(n - 1));
        return envelope.sides[side][static_cast<int>(limited)];
    };
    // x is blended between the left and right outline points found at v, y between the top and
    // bottom ones found at u. With l.x = 10, r.x = 210 and u = 0.25, outX is 60. The curve lookup
    // clamps, so positions outside the rectangle count as lying on its edge.
    auto map = [&](double px, double py, LONG& outX, LONG& outY) {
        const double u = MapThroughDeformCurve((px - left) / sw, c.horizontalMap, mirrorH);
        const double v = MapThroughDeformCurve((py - top) / sh, c.verticalMap, mirrorV);
        const int nt = envelope.counts[0];
        const int nr = envelope.counts[1];
        const int nb = envelope.counts[2];
        const int nl = envelope.counts[3];
        const POINT& t = pick(0, std::trunc(nt * u));
        const POINT& r = pick(1, std::trunc(nr * v));
        // The bottom and left sides run backwards along the outline.
        const POINT& b = pick(2, nb - std::trunc(u * nb) - 1);
        // With nl = 100 and v = 0.25 the index is 100 - 25 - 1 = 74; v = 1 gives -1, which pick
        // raises to 0.
        const POINT& l = pick(3, nl - std::trunc(v * nl) - 1);
        outX = CutToInt(l.x + u * (static_cast<double>(r.x) - l.x));
        outY = CutToInt(t.y + v * (static_cast<double>(b.y) - t.y));
        return true;
    };
    MapPath(m_first, source.m_first, false, map);
}

// Records points inside each segment with the direction of travel there, turned by angle in
// radians. Sub-paths go one after another into a single list, so DensifySamples also bridges the
// gaps between them. Returns null when there is no segment, the total exceeds an int or memory
// runs out.
std::unique_ptr<C_PathSamples> C_CompoundPath::SamplePath(double angle, int perSegment) const {
    if (perSegment <= 0) {
        return nullptr;
    }
    std::int64_t total = 0;
    for (const C_BezierPath* p = m_first; p; p = p->GetNext()) {
        const int nodes = p->GetNodeCount();
        // Closing adds a segment from the last node to the first. This count must match the loops
        // below, which fill raw through k without a bounds check.
        const int segments = p->IsClosed() ? nodes : nodes - 1;
        if (segments > 0) {
            total += static_cast<std::int64_t>(segments) * perSegment;
        }
    }
    if (total <= 0 || total > INT_MAX) {
        return nullptr;
    }
    std::unique_ptr<C_PathSamples> raw(new (std::nothrow) C_PathSamples);
    if (!raw || !raw->Alloc(static_cast<int>(total))) {
        return nullptr;
    }
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);
    int k = 0;
    auto segment = [&](const C_BezierPath* p, int i, int j) {
        const C_BezierNode& a = p->GetNodes()[i];
        const C_BezierNode& b = p->GetNodes()[j];
        const Vector2 p0(a.x, a.y);
        const Vector2 p1(static_cast<double>(a.x) + a.out.dx, static_cast<double>(a.y) + a.out.dy);
        const Vector2 p2(static_cast<double>(b.x) + b.in.dx, static_cast<double>(b.y) + b.in.dy);
        const Vector2 p3(b.x, b.y);
        const Vector2 d[3] = {p1.Difference(p0).Scaled(3.0), p2.Difference(p1).Scaled(3.0),
                              p3.Difference(p2).Scaled(3.0)};
        for (int s = 1; s <= perSegment; ++s) {
            // For perSegment = 150, t runs from 1/151 to 150/151, so segment ends are not sampled
            // and a shared node is not taken twice.
            const double t = static_cast<double>(s) / (perSegment + 1);
            const Vector2 point = p->PointOnSegment(i, j, t);
            const Vector2 dir = C_BezierPath::QuadraticPoint(d, t);
            Vector2 turned(dir.x * cosA - dir.y * sinA, dir.x * sinA + dir.y * cosA);
            raw->points[k] = POINT{CutToInt(point.x), CutToInt(point.y)};
            raw->tangents[k] = turned.Normalized();
            ++k;
        }
    };
    for (const C_BezierPath* p = m_first; p; p = p->GetNext()) {
        const int nodes = p->GetNodeCount();
        for (int i = 0; i + 1 < nodes; ++i) {
            segment(p, i, i + 1);
        }
        if (p->IsClosed() && nodes > 0) {
            segment(p, nodes - 1, 0);
        }
    }
    return DensifySamples(*raw);
}

// Joins neighbouring samples by unit steps in x or y alone, so the result holds |dx| + |dy|
// entries per pair, known before allocating. Each step copies the direction of the sample it
// started from; the last input point is written only when all samples coincide.
std::unique_ptr<C_PathSamples> C_CompoundPath::DensifySamples(const C_PathSamples& in) {
    if (in.count <= 0 || !in.points || !in.tangents) {
        return nullptr;
    }
    std::int64_t total = 0;
    for (int i = 0; i + 1 < in.count; ++i) {
        total += std::llabs(static_cast<std::int64_t>(in.points[i + 1].x) - in.points[i].x) +
                 std::llabs(static_cast<std::int64_t>(in.points[i + 1].y) - in.points[i].y);
    }
    if (total > INT_MAX) {
        return nullptr;
    }
    std::unique_ptr<C_PathSamples> out(new (std::nothrow) C_PathSamples);
    if (!out || !out->Alloc(total == 0 ? 1 : static_cast<int>(total))) {
        return nullptr;
    }
    if (total == 0) {
        out->points[0] = in.points[0];
        out->tangents[0] = in.tangents[0];
        return out;
    }
    int k = 0;
    for (int i = 0; i + 1 < in.count; ++i) {
        LONG x = in.points[i].x;
        LONG y = in.points[i].y;
        const LONG xb = in.points[i + 1].x;
        const LONG yb = in.points[i + 1].y;
        const std::int64_t dx = std::llabs(static_cast<std::int64_t>(xb) - x);
        const std::int64_t dy = std::llabs(static_cast<std::int64_t>(yb) - y);
        const int sx = xb > x ? 1 : -1;
        const int sy = yb > y ? 1 : -1;
        // The sign of error picks the axis. For dx = 3, dy = 2 it runs 0, -2, 1, -1, 2, 0 with
        // steps x, y, x, y, x: five, as counted. With dx = 0 it must start negative, or the first
        // step would move x off xb and the loop would not end.
        std::int64_t error = dx == 0 ? -1 : 0;
        while (x != xb || y != yb) {
            out->points[k] = POINT{x, y};
            out->tangents[k] = in.tangents[i];
            ++k;
            if (error < 0) {
                y += sy;
                error += dx;
            } else {
                x += sx;
                error -= dy;
            }
        }
    }
    return out;
}

// This path is the guide; target is rewritten in place, or left alone on FALSE. With x0 = 100 and
// baseline = 50, a node at (130,40) takes sample 30 and length -10; if that sample is (200,80)
// with direction (0,1), the node lands on (200,70).
BOOL C_CompoundPath::BendAlongPath(C_CompoundPath& target, int x0, int baseline, double angle) const {
    const std::unique_ptr<C_PathSamples> s = SamplePath(angle, 150);
    if (!s) {
        return FALSE;
    }
    auto map = [&](double px, double py, LONG& outX, LONG& outY) {
        // Positions before x0 or past the end use the first or last sample. The index counts axis
        // steps, so a diagonal 100 across and 100 down spans 200 samples.
        const double index = std::clamp(px - x0, 0.0, static_cast<double>(s->count - 1));
        const int i = static_cast<int>(index);
        const double length = py - baseline;
        const Vector2& t = s->tangents[i];
        outX = CutToInt(s->points[i].x + t.x * length);
        outY = CutToInt(s->points[i].y + t.y * length);
        return true;
    };
    MapPath(target.m_first, target.m_first, true, map);
    return TRUE;
}
