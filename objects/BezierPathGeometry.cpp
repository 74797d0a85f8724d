// Sub-path evaluation, bounds, flattening, segment lengths and the two
// control-point rules.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

#include "objects/BezierPath.h"
#include "platform/gdi/GdiPath.h"

namespace {

// Evaluates the cubic segments between nodes and derives tangents, rectangles, point lists and
// lengths from them. A segment from node i to node j runs from anchor i by way of i's out offset
// and j's in offset to anchor j; on a closed path the last node also pairs with node 0. GetBounds
// and ComputeLengths sample through PointOnSegment, while GetFlattenedBounds and GetEditBounds
// measure the points that FlattenRange gets from a GDI path. StraightenSegments and SmoothAll go
// the other way and rewrite the offsets from the anchors alone.
constexpr LONG kBoundsStart = 1073741824;

// Returned where a tangent cannot be determined. It is tiny but not zero, so a caller that
// stretches it to a length still has a direction, the diagonal.
const Vector2 kNoDirection(0.00001, 0.00001);

// Integer sum of an anchor and its offset, kept in range for damaged data.
LONG PointCoord(LONG anchor, LONG offset) {
    // Added in 64 bits because the LONG sum could overflow: 2147483647 plus 1 stays 2147483647.
    const std::int64_t s = static_cast<std::int64_t>(anchor) + offset;
    if (s > std::numeric_limits<LONG>::max()) {
        return std::numeric_limits<LONG>::max();
    }
    if (s < std::numeric_limits<LONG>::min()) {
        return std::numeric_limits<LONG>::min();
    }
    return static_cast<LONG>(s);
}

// The difference is likewise taken in 64 bits and held to the LONG range, so -2147483648 minus 1
// stays as it is.
LONG SubClamped(LONG a, LONG b) {
    const std::int64_t d = static_cast<std::int64_t>(a) - b;
    return static_cast<LONG>(std::max<std::int64_t>(
        std::numeric_limits<LONG>::min(), std::min<std::int64_t>(std::numeric_limits<LONG>::max(), d)));
}

// Left and right are tested independently, not as alternatives, because the first point put into
// an inverted rectangle has to set both. The same goes for top and bottom.
void TakeIn(RECT* r, LONG x, LONG y) {
    if (x < r->left) {
        r->left = x;
    }
    if (x > r->right) {
        r->right = x;
    }
    if (y < r->top) {
        r->top = y;
    }
    if (y > r->bottom) {
        r->bottom = y;
    }
}

// A zero vector has no direction to normalise, as when two neighbouring anchors coincide.
Vector2 UnitOrNone(Vector2 v) {
    if (v.IsZero()) {
        return kNoDirection;
    }
    return v.Normalize();
}

}  // namespace

Vector2 C_BezierPath::Anchor(int i) const {
    return Vector2(m_nodes[i].x, m_nodes[i].y);
}

// Blends the four control points by repeated interpolation, with the middle blend mx, my shared by
// both halves. Control points at x = 0, 10, 20, 30 give 15 at t = 0.5. The nodes need not be
// neighbours: the fitting code passes the two ends of a span that still has nodes between them.
Vector2 C_BezierPath::PointOnSegment(int i, int j, double t) const {
    const C_BezierNode& a = m_nodes[i];
    const C_BezierNode& b = m_nodes[j];
    const double p0x = a.x, p0y = a.y;
    const double p1x = static_cast<double>(a.x) + a.out.dx, p1y = static_cast<double>(a.y) + a.out.dy;
    const double p2x = static_cast<double>(b.x) + b.in.dx, p2y = static_cast<double>(b.y) + b.in.dy;
    const double p3x = b.x, p3y = b.y;
    const double s = 1.0 - t;
    const double mx = s * p1x + t * p2x;
    const double my = s * p1y + t * p2y;
    return Vector2(s * (s * (s * p0x + t * p1x) + t * mx) + t * (t * (s * p2x + t * p3x) + s * mx),
                   s * (s * (s * p0y + t * p1y) + t * my) + t * (t * (s * p2y + t * p3y) + s * my));
}

Vector2 C_BezierPath::LerpPoints(const Vector2 pair[2], double t) {
    return Vector2((1.0 - t) * pair[0].x + t * pair[1].x, (1.0 - t) * pair[0].y + t * pair[1].y);
}

// Interpolates q[0] to q[1] and q[1] to q[2], then between the two results.
Vector2 C_BezierPath::QuadraticPoint(const Vector2 q[3], double t) {
    const Vector2 a[2] = {LerpPoints(q, t), LerpPoints(q + 1, t)};
    return LerpPoints(a, t);
}

// Half the vector from the next anchor to the previous one, so it points backwards along the path
// and is not of unit length. Neighbours at (0,0) and (20,10) give (-10,-5). The neighbours wrap
// round the ends whether or not the path is closed.
Vector2 C_BezierPath::GetTangentAt(int i) const {
    if (m_count <= 2 || i < 0 || i >= m_count) {
        return kNoDirection;
    }
    const int prev = i == 0 ? m_count - 1 : i - 1;
    const int next = i == m_count - 1 ? 0 : i + 1;
    const Vector2 a = Anchor(prev).Difference(Anchor(i));
    const Vector2 b = Anchor(i).Difference(Anchor(next));
    Vector2 t = a.Sum(b).Scale(0.5);
    return t.IsZero() ? kNoDirection : t;
}

// Unit vector towards the next anchor, the side of the out handle. It does not wrap, so the last
// node has no direction.
Vector2 C_BezierPath::GetStartTangent(int i) const {
    if (i < 0 || i >= m_count || i + 1 >= m_count) {
        return kNoDirection;
    }
    return UnitOrNone(Anchor(i + 1).Difference(Anchor(i)));
}

// Points back towards the previous anchor, because the in handle lies on that side.
Vector2 C_BezierPath::GetEndTangent(int i) const {
    if (i <= 0 || i >= m_count) {
        return kNoDirection;
    }
    return UnitOrNone(Anchor(i - 1).Difference(Anchor(i)));
}

// Like GetTangentAt but of unit length and without wrapping: at an end of the path the node stands
// in for its missing neighbour.
Vector2 C_BezierPath::GetCenterTangent(int i) const {
    if (i < 0 || i >= m_count) {
        return kNoDirection;
    }
    const Vector2 here = Anchor(i);
    const Vector2 prev = i > 0 ? Anchor(i - 1) : here;
    const Vector2 next = i + 1 < m_count ? Anchor(i + 1) : here;
    return UnitOrNone(prev.Difference(here).Sum(here.Difference(next)).Scale(0.5));
}

// The rectangle starts inverted, so the first anchor sets its four sides; an empty path leaves it
// inverted. Curves are sampled in steps of a twentieth, so a bulge between two samples can reach
// slightly beyond the result. Right and bottom are the largest coordinates found, not one past
// them.
void C_BezierPath::GetBounds(RECT* r) const {
    *r = RECT{kBoundsStart, kBoundsStart, -kBoundsStart, -kBoundsStart};
    for (int i = 0; i < m_count; ++i) {
        TakeIn(r, m_nodes[i].x, m_nodes[i].y);
        int j;
        if (i < m_count - 1) {
            j = i + 1;
        } else if (m_closed) {
            j = 0;
        } else {
            continue;
        }
        for (double t = 0.05; t < 1.0; t += 0.05) {
            const Vector2 p = PointOnSegment(i, j, t);
            TakeIn(r, CutToInt(p.x), CutToInt(p.y));
        }
    }
}

// Returns the number of points, 0 for an empty path or -1 on failure, with both vectors empty in
// the last two cases. The shift by dx and dy is subtracted at the end.
int C_BezierPath::FlattenRange(int dx, int dy, std::vector<POINT>& points, std::vector<BYTE>& types,
                               BOOL closeFigure, int first, int last, bool withHandles) const {
    points.clear();
    types.clear();
    if (m_count == 0) {
        return 0;
    }
    // A negative last means through the final node, and a first beyond last is drawn back to it,
    // so n[first] is a valid node from here on.
    if (last < 0 || last > m_count - 1) {
        last = m_count - 1;
    }
    if (first > last) {
        first = last;
    }
    if (first < 0) {
        first = 0;
    }
    CGdiPath path;
    path.BeginPath();
    const C_BezierNode* n = m_nodes;
    path.MoveTo(n[first].x, n[first].y);
    // Each handle is drawn out and back again. The return to the anchor matters because the
    // following curve starts at the current position.
    auto spurs = [&](const C_BezierNode& node) {
        if (node.state & C_BezierNode::kInHandleShown) {
            path.LineTo(PointCoord(node.x, node.in.dx), PointCoord(node.y, node.in.dy));
            path.LineTo(node.x, node.y);
        }
        if (node.state & C_BezierNode::kOutHandleShown) {
            path.LineTo(PointCoord(node.x, node.out.dx), PointCoord(node.y, node.out.dy));
            path.LineTo(node.x, node.y);
        }
    };
    auto curve = [&](int i, int j) {
        const POINT c[3] = {{PointCoord(n[i].x, n[i].out.dx), PointCoord(n[i].y, n[i].out.dy)},
                            {PointCoord(n[j].x, n[j].in.dx), PointCoord(n[j].y, n[j].in.dy)},
                            {n[j].x, n[j].y}};
        path.PolyBezierTo(c, 3);
    };
    for (int i = first; i < last; ++i) {
        if (withHandles) {
            spurs(n[i]);
        }
        curve(i, i + 1);
    }
    // The loop above draws spurs only for nodes that start a segment, which leaves out the last
    // one.
    if (withHandles && last > first) {
        spurs(n[last]);
    }
    // The closing segment belongs to the last node, so a range that stops short of it stays open.
    if (last == m_count - 1 && m_closed && closeFigure) {
        curve(last, 0);
        path.CloseFigure();
    }
    // GDI hands out path data only after EndPath, and FlattenPath turns the curves into line
    // pieces, so the points read below lie on the outline and are not control points.
    if (!path.EndPath() || !path.FlattenPath()) {
        return -1;
    }
    // With a size of 0, GetPath only reports how many points there are.
    const int count = path.GetPath(nullptr, nullptr, 0);
    if (count < 0) {
        return -1;
    }
    const int result = count == 0 ? 2 : count;
    try {
        points.resize(static_cast<size_t>(result));
        types.resize(static_cast<size_t>(result));
    } catch (const std::bad_alloc&) {
        points.clear();
        types.clear();
        return -1;
    }
    if (count == 0) {
        // Nothing was drawn (a single node): a move and a line on node 0.
        points[0] = points[1] = POINT{n[0].x, n[0].y};
        types[0] = PT_MOVETO;
        types[1] = PT_LINETO;
    } else if (path.GetPath(points.data(), types.data(), count) != count) {
        points.clear();
        types.clear();
        return -1;
    }
    if (dx != 0 || dy != 0) {
        for (POINT& p : points) {
            p.x = SubClamped(p.x, dx);
            p.y = SubClamped(p.y, dy);
        }
    }
    return result;
}

int C_BezierPath::Flatten(int dx, int dy, std::vector<POINT>& points, std::vector<BYTE>& types,
                          BOOL closeFigure, int first, int last) const {
    return FlattenRange(dx, dy, points, types, closeFigure, first, last, false);
}

int C_BezierPath::FlattenWithHandles(int dx, int dy, std::vector<POINT>& points, std::vector<BYTE>& types,
                                     BOOL closeFigure, int first, int last) const {
    return FlattenRange(dx, dy, points, types, closeFigure, first, last, true);
}

// Writes the rectangle only on success. Right and bottom are inclusive, except that a flat outline
// is widened by one: a horizontal line at y = 5 gets bottom 6.
BOOL C_BezierPath::GetFlattenedBounds(RECT* r) const {
    std::vector<POINT> points;
    std::vector<BYTE> types;
    const int n = Flatten(0, 0, points, types, TRUE, 0, -1);
    if (n <= 0) {
        return FALSE;
    }
    RECT b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int k = 1; k < n; ++k) {
        TakeIn(&b, points[k].x, points[k].y);
    }
    if (b.right == b.left) {
        b.right = PointCoord(b.right, 1);
    }
    if (b.bottom == b.top) {
        b.bottom = PointCoord(b.bottom, 1);
    }
    *r = b;
    return TRUE;
}

// Includes the handles whose state bits show them. Unlike GetFlattenedBounds, it moves right and
// bottom one further in each case.
BOOL C_BezierPath::GetEditBounds(RECT* r) const {
    std::vector<POINT> points;
    std::vector<BYTE> types;
    const int n = FlattenWithHandles(0, 0, points, types, TRUE, 0, -1);
    if (n <= 0) {
        return FALSE;
    }
    RECT b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int k = 1; k < n; ++k) {
        TakeIn(&b, points[k].x, points[k].y);
    }
    *r = RECT{b.left, b.top, PointCoord(b.right, 1), PointCoord(b.bottom, 1)};
    return TRUE;
}

// Stores each segment's length in the node that starts it. A segment is measured as a chain of
// chords, with 2, 3, 5, 9 and so on pieces, until two successive sums differ by at most 0.01; a
// straight segment of length 30 settles on the second pass. On an open path the last node's length
// is left alone.
float C_BezierPath::ComputeLengths() {
    float total = 0.0f;
    for (int i = 0; i < m_count; ++i) {
        int j;
        if (i < m_count - 1) {
            j = i + 1;
        } else if (m_closed) {
            j = 0;
        } else {
            break;
        }
        const Vector2 p3 = Anchor(j);
        double previous = 0.0;
        double sum = 0.0;
        for (int d = 1; d < 1024; d *= 2) {
            sum = 0.0;
            Vector2 from = Anchor(i);
            for (int k = 1;; ++k) {
                const double t = static_cast<double>(k) / (d + 1);
                if (t >= 1.0) {
                    break;
                }
                const Vector2 p = PointOnSegment(i, j, t);
                sum += p.Difference(from).Length();
                from = p;
            }
            // The last chord ends on the anchor itself, so t = 1 is not evaluated.
            sum += p3.Difference(from).Length();
            if (std::fabs(sum - previous) <= 0.01) {
                break;
            }
            previous = sum;
        }
        m_nodes[i].length = static_cast<float>(sum);
        // Adds the stored float, not the double sum, so the total agrees with the node lengths.
        total += m_nodes[i].length;
    }
    m_totalLength = total;
    return total;
}

// Puts the control points at the thirds of each chord: from (0,0) to (30,60) the out offset is
// (10,20) and the in offset of the next node (-10,-20). The step from the last node to node 0 is
// included even on an open path.
void C_BezierPath::StraightenSegments() {
    for (int i = 0; i < m_count; ++i) {
        C_BezierNode& node = m_nodes[i];
        node.type = static_cast<BYTE>(node.type & ~C_BezierNode::kSmooth);
        const int j = i + 1 < m_count ? i + 1 : 0;
        const Vector2 d = Anchor(j).Difference(Anchor(i));
        const Vector2 v(d.x / 3.0, d.y / 3.0);
        node.out = C_NodeOffset{CutToInt(v.x), CutToInt(v.y)};
        m_nodes[j].in = C_NodeOffset{CutToInt(-v.x), CutToInt(-v.y)};
    }
}

// In and out get opposite offsets of equal length, so the curve passes each node without a corner.
// Neighbours at (0,0) and (100,0) give a tangent of (-50,0), hence in (-30,0) and out (30,0). Only
// anchors are read, so nodes already done do not affect later ones.
void C_BezierPath::SmoothAll() {
    for (int i = 0; i < m_count; ++i) {
        C_BezierNode& node = m_nodes[i];
        node.type |= C_BezierNode::kSmooth;
        const Vector2 t = GetTangentAt(i).Scale(0.6);
        node.in = C_NodeOffset{CutToInt(t.x), CutToInt(t.y)};
        node.out = C_NodeOffset{CutToInt(-t.x), CutToInt(-t.y)};
    }
}
