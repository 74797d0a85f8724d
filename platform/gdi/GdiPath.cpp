/*
 * Records figures in two parallel vectors, one of points and one of vertex types, and replaces
 * their curves with line points. BeginPath empties both and opens the bracket, and drawing calls
 * append only while it is open. EndPath must come before FlattenPath or GetPath, which refuse an
 * open bracket. A move sets only the current position and a flag, which the next line or curve
 * turns into a stored move point. Flattening rebuilds both vectors, so doing it twice changes
 * nothing more.
 */
#include "platform/gdi/GdiPath.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Deep enough for sub-pixel steps on any curve that fits an image; bounds
// the work for curves with absurd control points.
constexpr int kMaxDepth = 10;

// Halves round up: 2.5 gives 3 and -2.5 gives -2. NaN and out-of-range values are handled before
// the cast, which would be undefined for them.
LONG RoundToLong(double v) {
    if (!(v == v)) {
        return 0;
    }
    const double r = std::floor(v + 0.5);
    if (r <= static_cast<double>(std::numeric_limits<LONG>::min())) {
        return std::numeric_limits<LONG>::min();
    }
    if (r >= static_cast<double>(std::numeric_limits<LONG>::max())) {
        return std::numeric_limits<LONG>::max();
    }
    return static_cast<LONG>(r);
}

// Distance of point p from the line through a and b (from a when a == b).
double DistanceFromLine(const double* p, const double* a, const double* b) {
    const double dx = b[0] - a[0];
    const double dy = b[1] - a[1];
    const double len = std::hypot(dx, dy);
    if (len == 0.0) {
        return std::hypot(p[0] - a[0], p[1] - a[1]);
    }
    // The cross product divided by the chord's length: for a (0,0), b (10,0) and p (5,3) it is
    // |5*0 - 3*10| / 10 = 3.
    return std::fabs((p[0] - a[0]) * dy - (p[1] - a[1]) * dx) / len;
}

}  // namespace

// The current position is kept, so a LineTo with no MoveTo before it starts where the last drawing
// or move ended.
BOOL CGdiPath::BeginPath() {
    m_points.clear();
    m_types.clear();
    m_open = true;
    m_hasPath = true;
    m_newFigure = true;
    return TRUE;
}

BOOL CGdiPath::EndPath() {
    if (!m_open) {
        return FALSE;
    }
    m_open = false;
    return TRUE;
}

void CGdiPath::AbortPath() {
    m_points.clear();
    m_types.clear();
    m_open = false;
    m_hasPath = false;
    m_newFigure = true;
}

BOOL CGdiPath::MoveTo(int x, int y) {
    if (!m_open) {
        return FALSE;
    }
    m_current = {x, y};
    m_newFigure = true;
    return TRUE;
}

// Must run before m_current changes, because it stores the old position as the figure's start.
void CGdiPath::StartFigure() {
    if (m_newFigure) {
        m_points.push_back(m_current);
        m_types.push_back(PT_MOVETO);
        m_newFigure = false;
    }
}

BOOL CGdiPath::LineTo(int x, int y) {
    if (!m_open) {
        return FALSE;
    }
    StartFigure();
    m_current = {x, y};
    m_points.push_back(m_current);
    m_types.push_back(PT_LINETO);
    return TRUE;
}

BOOL CGdiPath::PolyBezierTo(const POINT* points, int count) {
    if (!m_open || !points || count <= 0 || count % 3 != 0) {
        return FALSE;
    }
    StartFigure();
    for (int i = 0; i < count; ++i) {
        m_points.push_back(points[i]);
        m_types.push_back(PT_BEZIERTO);
    }
    m_current = points[count - 1];
    return TRUE;
}

BOOL CGdiPath::CloseFigure() {
    if (!m_open) {
        return FALSE;
    }
    // Without a drawing since the last move there is nothing to close, and marking the last vertex
    // would alter the figure before it.
    if (!m_newFigure && !m_types.empty()) {
        m_types.back() |= PT_CLOSEFIGURE;
    }
    m_newFigure = true;
    return TRUE;
}

void CGdiPath::FlattenCurve(const double* p0, const double* p1, const double* p2, const double* p3, int depth,
                            std::vector<POINT>& out) const {
    // A Bezier curve stays within the hull of its control points, so once both are this near the
    // line through the ends, the curve is too. Points that round to the previous one are dropped;
    // out must not be empty, as its last point is read.
    if (depth >= kMaxDepth ||
        (DistanceFromLine(p1, p0, p3) <= kFlatness && DistanceFromLine(p2, p0, p3) <= kFlatness)) {
        const POINT p{RoundToLong(p3[0]), RoundToLong(p3[1])};
        if (out.back().x != p.x || out.back().y != p.y) {
            out.push_back(p);
        }
        return;
    }
    // Split at t = 0.5 (de Casteljau).
    double p01[2], p12[2], p23[2], p012[2], p123[2], mid[2];
    for (int k = 0; k < 2; ++k) {
        p01[k] = (p0[k] + p1[k]) / 2;
        p12[k] = (p1[k] + p2[k]) / 2;
        p23[k] = (p2[k] + p3[k]) / 2;
        p012[k] = (p01[k] + p12[k]) / 2;
        p123[k] = (p12[k] + p23[k]) / 2;
        mid[k] = (p012[k] + p123[k]) / 2;
    }
    // The first half goes first so that points come out in drawing order; both halves share mid,
    // which leaves no gap.
    FlattenCurve(p0, p01, p012, mid, depth + 1, out);
    FlattenCurve(mid, p123, p23, p3, depth + 1, out);
}

BOOL CGdiPath::FlattenPath() {
    if (m_open || !m_hasPath) {
        return FALSE;
    }
    std::vector<POINT> points;
    std::vector<BYTE> types;
    points.reserve(m_points.size());
    types.reserve(m_types.size());
    std::vector<POINT> curve;
    // Curve points are stored in threes after a move point, so i + 2 stays in range and points is
    // not empty when a curve is met.
    for (size_t i = 0; i < m_points.size();) {
        if ((m_types[i] & ~PT_CLOSEFIGURE) != PT_BEZIERTO) {
            points.push_back(m_points[i]);
            types.push_back(m_types[i]);
            ++i;
            continue;
        }
        // Three points of one curve; the start is the point before them.
        const POINT s = points.back();
        const double p0[2] = {double(s.x), double(s.y)};
        const double p1[2] = {double(m_points[i].x), double(m_points[i].y)};
        const double p2[2] = {double(m_points[i + 1].x), double(m_points[i + 1].y)};
        const double p3[2] = {double(m_points[i + 2].x), double(m_points[i + 2].y)};
        curve.assign(1, s);
        FlattenCurve(p0, p1, p2, p3, 0, curve);
        // The end point always stands, even where it repeats the start.
        if (curve.size() == 1) {
            curve.push_back(m_points[i + 2]);
        }
        for (size_t k = 1; k < curve.size(); ++k) {
            points.push_back(curve[k]);
            types.push_back(PT_LINETO);
        }
        // The close flag sat on the curve's end point and moves to the last line point that
        // replaces it.
        types.back() |= static_cast<BYTE>(m_types[i + 2] & PT_CLOSEFIGURE);
        i += 3;
    }
    m_points = std::move(points);
    m_types = std::move(types);
    return TRUE;
}

int CGdiPath::GetPath(POINT* points, BYTE* types, int count) const {
    if (m_open || !m_hasPath || m_points.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return -1;
    }
    const int n = static_cast<int>(m_points.size());
    // Tested before the pointers, so a caller may pass null for both when asking for the size.
    if (count == 0) {
        return n;
    }
    if (count < n || !points || !types) {
        return -1;
    }
    for (int i = 0; i < n; ++i) {
        points[i] = m_points[i];
        types[i] = m_types[i];
    }
    return n;
}
