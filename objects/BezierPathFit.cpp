// Fitting cubic segments to digitised points: least squares with Newton-
// Raphson reparameterisation and splitting at the worst point. Runs in place
// on the node array: the points are nodes, the survivors get the fitted
// control offsets.

#include <cmath>
#include <cstdlib>
#include <vector>

#include "objects/BezierPath.h"

namespace {

// Replaces a run of nodes with fewer nodes joined by cubic segments that stay within a tolerance.
// FitCurve selects the nodes of the run, FitCubic deselects those that end a fitted span, and
// FitRange then deletes whatever is still selected. m_params holds one curve parameter per node,
// by node index, and lives only while FitCurve runs. For a span, ChordLengthParameterize must come
// first, then GenerateBezier, because ComputeMaxError and Reparameterize read the handle offsets
// it leaves in the two end nodes.
Vector2 WithLength(Vector2 v, double length) {
    return v.SetLength(length);
}

C_NodeOffset Cut(const Vector2& v) {
    return C_NodeOffset{CutToInt(v.x), CutToInt(v.y)};
}

}  // namespace

// A negative last means through the final node, and a negative first means node 0. On an empty
// path last becomes -1 and first 0, so the range check returns before a node is touched. Ranges of
// one or two nodes only have their offsets zeroed.
void C_BezierPath::FitCurve(double tolerance, int first, int last) {
    if (last < 0 || last > m_count - 1) {
        last = m_count - 1;
    }
    if (first < 0) {
        first = 0;
    }
    if (first >= m_count) {
        return;
    }
    const int n = last - first + 1;
    if (n > 2) {
        // Sized for the whole path rather than the range, so that a node's index is also its index
        // here.
        m_params = static_cast<double*>(std::calloc(static_cast<size_t>(m_count), sizeof(double)));
        if (!m_params) {
            return;
        }
        // Nodes outside the range must lose their selection too, or the deletion that ends
        // FitRange would take them along.
        SetStateBits(C_BezierNode::kSelected, FALSE);
        for (int i = first; i <= last; ++i) {
            m_nodes[i].state = C_BezierNode::kSelected;
            m_nodes[i].type |= C_BezierNode::kSmooth;
        }
        // Squared because ComputeMaxError returns squared distances: a tolerance of 4 is compared
        // as 16.
        m_tolerance2 = tolerance * tolerance;
        FitRange(first, last);
        std::free(m_params);
        m_params = nullptr;
    } else {
        for (int i = first; i <= last; ++i) {
            m_nodes[i].in = C_NodeOffset{0, 0};
            m_nodes[i].out = C_NodeOffset{0, 0};
            m_nodes[i].type |= C_BezierNode::kSmooth;
        }
    }
    m_selected = FALSE;
}

// The deletion renumbers the nodes, so first and last no longer hold as indexes once this returns.
BOOL C_BezierPath::FitRange(int first, int last) {
    const Vector2 t1 = GetStartTangent(first);
    const Vector2 t2 = GetEndTangent(last);
    FitCubic(first, last, t1, t2, 1);
    return DeleteSelectedNodes();
}

// Gives each node its share of the distance travelled along the anchors. Gaps of 3 and 1 yield the
// parameters 0, 0.75 and 1. Needs last > first.
void C_BezierPath::ChordLengthParameterize(int first, int last) {
    m_params[first] = 0.0;
    for (int i = first + 1; i <= last; ++i) {
        m_params[i] = m_params[i - 1] + Anchor(i).Difference(Anchor(i - 1)).Length();
    }
    const double total = m_params[last];
    for (int i = first + 1; i <= last; ++i) {
        // Points that all coincide are spread evenly instead.
        m_params[i] = total > 0.0 ? m_params[i] / total : static_cast<double>(i - first) / (last - first);
    }
}

// Least squares with two unknowns, the handle lengths along the fixed directions t1 and t2. The
// sums form a 2 by 2 system that is solved by determinants; the end anchors do not move.
void C_BezierPath::GenerateBezier(int first, int last, const Vector2& t1, const Vector2& t2) {
    const Vector2 p0 = Anchor(first);
    const Vector2 p3 = Anchor(last);
    double c11 = 0.0, c12 = 0.0, c22 = 0.0, x1 = 0.0, x2 = 0.0;
    for (int i = first; i <= last; ++i) {
        const double u = m_params[i];
        const double s = 1.0 - u;
        const double b0 = s * s * s;
        const double b1 = 3.0 * u * s * s;
        const double b2 = 3.0 * u * u * s;
        const double b3 = u * u * u;
        const Vector2 a1 = WithLength(t1, b1);
        const Vector2 a2 = WithLength(t2, b2);
        c11 += a1.Dot(a1.x, a1.y);
        c12 += a1.Dot(a2.x, a2.y);
        c22 += a2.Dot(a2.x, a2.y);
        // The curve as it would be with both handles at zero length. What remains to the anchor,
        // r, is what the handles have to supply.
        const Vector2 fit(p0.x * b0 + p0.x * b1 + p3.x * b2 + p3.x * b3,
                          p0.y * b0 + p0.y * b1 + p3.y * b2 + p3.y * b3);
        const Vector2 r = Anchor(i).Difference(fit);
        x1 += a1.Dot(r.x, r.y);
        x2 += a2.Dot(r.x, r.y);
    }
    double det = c11 * c22 - c12 * c12;
    // Parallel tangents, as with three nodes on a straight line, can make the system singular; a
    // tiny substitute keeps the divisions below finite.
    if (det == 0.0) {
        det = c11 * c22 * 1e-11;
        if (det == 0.0) {
            det = 1e-12;
        }
    }
    double alpha1 = (x1 * c22 - x2 * c12) / det;
    double alpha2 = (c11 * x2 - c12 * x1) / det;
    // A negative length would turn a handle backwards and one near zero would collapse it. Both
    // are then replaced, even if one was usable, by a third of the chord: ends 30 apart get 10
    // each.
    if (alpha1 < 1e-6 || alpha2 < 1e-6) {
        alpha1 = alpha2 = p3.Difference(p0).Length() / 3.0;
    }
    m_nodes[first].out = Cut(WithLength(t1, alpha1));
    m_nodes[last].in = Cut(WithLength(t2, alpha2));
}

// Measures interior nodes only. With >= a tie goes to the later node, and split stays strictly
// between first and last for spans of three or more nodes, so that both parts of a split are
// shorter.
double C_BezierPath::ComputeMaxError(int first, int last, int* split) const {
    *split = (first + last + 1) / 2;
    double maxError = 0.0;
    for (int i = first + 1; i < last; ++i) {
        const double e = PointOnSegment(first, last, m_params[i]).Difference(Anchor(i)).LengthSquared();
        if (e >= maxError) {
            maxError = e;
            *split = i;
        }
    }
    return maxError;
}

// One Newton step towards the parameter where the line from point to curve is perpendicular to the
// curve. With control points at x = 0, 10, 20, 30, u = 0.5 and a point at 18, diff is -3, the
// numerator -90 and the denominator 900, so u becomes 0.6.
double C_BezierPath::NewtonRaphsonRootFind(int first, int last, double u, const Vector2& point) const {
    const C_BezierNode& a = m_nodes[first];
    const C_BezierNode& b = m_nodes[last];
    const Vector2 p0(a.x, a.y);
    const Vector2 p1(static_cast<double>(a.x) + a.out.dx, static_cast<double>(a.y) + a.out.dy);
    const Vector2 p2(static_cast<double>(b.x) + b.in.dx, static_cast<double>(b.y) + b.in.dy);
    const Vector2 p3(b.x, b.y);
    const Vector2 q = PointOnSegment(first, last, u);
    // Control points of the first derivative, a quadratic; d2 below holds those of the second, a
    // straight line.
    const Vector2 d1[3] = {p1.Difference(p0).Scale(3.0), p2.Difference(p1).Scale(3.0),
                           p3.Difference(p2).Scale(3.0)};
    const Vector2 d2[2] = {d1[1].Difference(d1[0]).Scale(2.0), d1[2].Difference(d1[1]).Scale(2.0)};
    const Vector2 q1 = QuadraticPoint(d1, u);
    const Vector2 q2 = LerpPoints(d2, u);
    const Vector2 diff = q.Difference(point);
    const double numerator = diff.Dot(q1.x, q1.y);
    const double denominator = q1.Dot(q1.x, q1.y) + diff.Dot(q2.x, q2.y);
    if (denominator != 0.0) {
        u -= numerator / denominator;
    }
    return u;
}

// Moves the parameters against an unchanged curve, so GenerateBezier has to run again before the
// error is measured.
void C_BezierPath::Reparameterize(int first, int last) {
    for (int i = first; i <= last; ++i) {
        m_params[i] = NewtonRaphsonRootFind(first, last, m_params[i], Anchor(i));
    }
}

void C_BezierPath::FitCubic(int first, int last, const Vector2& t1, const Vector2& t2, int depth) {
    // The splits are worked from a stack of our own, left part first, so that
    // long strokes cannot exhaust the call stack.
    struct Span {
        int first, last;
        Vector2 t1, t2;
        int depth;
    };
    std::vector<Span> pending{{first, last, t1, t2, depth}};
    while (!pending.empty()) {
        // A copy, since the pop and the later pushes would invalidate a reference into the vector.
        const Span p = pending.back();
        pending.pop_back();
        // Deselected nodes survive the deletion in FitRange; interior nodes of an accepted span
        // stay selected and go.
        m_nodes[p.first].state = static_cast<BYTE>(m_nodes[p.first].state & ~C_BezierNode::kSelected);
        m_nodes[p.last].state = static_cast<BYTE>(m_nodes[p.last].state & ~C_BezierNode::kSelected);
        m_nodes[p.first].type = static_cast<BYTE>(m_nodes[p.first].type & ~C_BezierNode::kSmooth);
        // Neighbouring nodes leave nothing in between to fit, so the handles simply reach a third
        // of the distance.
        if (p.last == p.first + 1) {
            const double d = Anchor(p.last).Difference(Anchor(p.first)).Length() / 3.0;
            m_nodes[p.first].out = Cut(WithLength(p.t1, d));
            m_nodes[p.last].in = Cut(WithLength(p.t2, d));
            continue;
        }
        ChordLengthParameterize(p.first, p.last);
        GenerateBezier(p.first, p.last, p.t1, p.t2);
        int split = 0;
        double maxError = ComputeMaxError(p.first, p.last, &split);
        // An error exactly at the limit still gets the refinement rounds but is accepted
        // afterwards, so a tolerance of 0 can be met by an exact fit.
        if (maxError >= m_tolerance2) {
            for (int k = 0; k < 2; ++k) {
                Reparameterize(p.first, p.last);
                GenerateBezier(p.first, p.last, p.t1, p.t2);
                maxError = ComputeMaxError(p.first, p.last, &split);
                if (maxError < m_tolerance2) {
                    break;
                }
            }
        }
        if (maxError <= m_tolerance2) {
            continue;
        }
        // Each side takes its tangent from its own neighbour of the split node, so the curve may
        // form a corner there. Those neighbours are still in the array because nothing is deleted
        // until the stack is empty.
        const Vector2 splitEnd = GetEndTangent(split);
        const Vector2 splitStart = GetStartTangent(split);
        pending.push_back({split, p.last, splitStart, p.t2, p.depth + 1});
        pending.push_back({p.first, split, p.t1, splitEnd, p.depth + 1});
    }
}
