// Transformed text and text on a path: the transformation taken from the text
// object's corners, the glyph matrices and the placement along a path.
//
// Angles: a rotation is counter-clockwise on screen (the sense of
// Vector2::SignedAngleTo); "turning a vector by a" is Vector2::Rotate(a),
// which turns clockwise on screen, so turning by the rotation undoes it.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "image/Vector2.h"
#include "objects/CompoundPath.h"
#include "objects/PathWarp.h"
#include "objects/TextLayout.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::int32_t TruncToInt(double v) {
    return CutToInt(v);
}

Vector2 Turned(Vector2 v, double angle) {
    v.Rotate(angle);
    return v;
}

}  // namespace

C_UnitMatrix C_TextLayout::MatrixFor(double rotation, double skew) const {
    const double c = std::cos(rotation);
    const double s = std::sin(rotation);
    const double t = std::cos(skew) == 0.0 ? 0.0 : std::tan(skew);
    const double sx = m_scaleX;
    const double sy = m_scaleY;
    C_UnitMatrix m;
    m.m11 = TruncToInt(c * sx * C_UnitFraction::kOne);
    m.m12 = TruncToInt(s * sx * C_UnitFraction::kOne);
    m.m21 = TruncToInt((t * c * sy - s * sy) * C_UnitFraction::kOne);
    m.m22 = TruncToInt((t * s * sy + c * sy) * C_UnitFraction::kOne);
    return m;
}

void C_TextLayout::SetTransformFromCorners(RECT box, POINT p0, POINT p1, POINT p2) {
    double w = static_cast<double>(box.right) - box.left;
    double h = static_cast<double>(box.bottom) - box.top;
    if (w == 0.0) {
        w = 1e-12;
    }
    if (h == 0.0) {
        h = 1e-12;
    }
    const Vector2 v0(p0.x, p0.y);
    const Vector2 v1(p1.x, p1.y);
    const Vector2 v2(p2.x, p2.y);
    const Vector2 v3 = v2.Sum(v0).Difference(v1);
    const Vector2 up = v0.Difference(v3);
    const Vector2 base = v2.Difference(v3);
    const Vector2 top = v0.Difference(v1);

    m_scaleY = up.RejectFrom(base.x, base.y).Length() / h;

    const double toBase = up.SignedAngleTo(base.x, base.y);
    const double toMinusBase = up.SignedAngleTo(-base.x, -base.y);
    const double a = std::fabs(toBase) <= std::fabs(toMinusBase) ? toBase : toMinusBase;
    m_skew = a - std::copysign(kPi / 2.0, a);

    const Vector2 upright = Turned(up, -m_skew);
    m_rotation = Vector2(0.0, -100.0).SignedAngleTo(upright.x, upright.y);

    m_scaleX = top.Length() / w;
    const Vector2 topBack = Turned(top, m_rotation);
    if (!top.IsZero() && topBack.CosAngleTo(Vector2(100.0, 0.0)) > 0.99) {
        m_scaleX = -m_scaleX;
    }
    if (m_scaleX == 0.0) {
        m_scaleX = 1.0;
    }
    if (m_scaleY == 0.0) {
        m_scaleY = 1.0;
    }
}

BOOL C_TextLayout::ApplyTransform(RECT box, const C_TextLayout* straight, POINT p0, POINT p1, POINT p2,
                                  POINT p3) {
    (void)p3;  // the parallelogram's fourth corner follows from the others
    if (straight == nullptr || straight->m_glyphCount != m_glyphCount || m_glyphCount <= 0) {
        return FALSE;
    }
    SetTransformFromCorners(box, p0, p1, p2);
    const C_UnitMatrix matrix = MatrixFor(m_rotation, m_skew);
    const double t = std::cos(m_skew) == 0.0 ? 0.0 : std::tan(m_skew);
    const int n = straight->m_lineCount;
    const double h = static_cast<double>(box.bottom) - box.top;
    Vector2 shift(0.0, 0.0);
    if (n >= 2) {
        const double k = (h + (n - 1) * h / n) * 0.5 * m_scaleY * t / (n - 1);
        shift = Turned(Vector2(k, 0.0), -m_rotation);
    }
    const double pitch = straight->m_metrics.tmHeight;
    for (int i = 0; i < n; ++i) {
        const C_TextLine& line = straight->m_lines[n - 1 - i];
        // Where the line's pen started: its first box less that glyph's offset
        // from the pen. The line's left edge holds the offset already, and the
        // glyph's box adds it again, which moved lines apart by their offsets.
        int start = line.rect.left;
        if (line.count > 0 && line.first >= 0 && line.first < straight->m_glyphCount) {
            const C_TextGlyph& first = straight->m_glyphs[line.first];
            start = first.boxX - first.restX;
        }
        Vector2 origin(static_cast<double>(start) * m_scaleX, -i * pitch * m_scaleY);
        origin = Turned(origin, -m_rotation).Sum(shift.Scaled(i));
        const std::int32_t ox = TruncToInt(origin.x);
        const std::int32_t oy = TruncToInt(origin.y);
        const int end = std::min(line.first + line.count, m_glyphCount);
        for (int g = std::max(line.first, 0); g < end; ++g) {
            m_glyphs[g].matrix = matrix;
            m_glyphs[g].lineOriginX = ox;
            m_glyphs[g].lineOriginY = oy;
        }
    }
    return TRUE;
}

void C_TextLayout::TransformRectCorners(int left, int top, int right, int bottom, POINT* c1, POINT* c2,
                                        POINT* c3, POINT* c4) const {
    const C_UnitMatrix m = MatrixFor(-m_rotation, -m_skew);
    const int xs[4] = {left, right, right, left};
    const int ys[4] = {top, top, bottom, bottom};
    POINT* out[4] = {c1, c2, c3, c4};
    for (int k = 0; k < 4; ++k) {
        double x, y;
        m.Map(xs[k], ys[k], x, y);
        if (out[k] != nullptr) {
            *out[k] = POINT{TruncToInt(x), TruncToInt(y)};
        }
    }
}

BOOL C_TextLayout::PlaceOnPath(RECT box, POINT p0, POINT p1, POINT p2, POINT p3, const C_TextLayout* straight,
                               const C_CompoundPath* path, double angleDegrees, BOOL below, BOOL followPath,
                               double distance, double spacing) {
    if (path == nullptr || straight == nullptr || straight->m_glyphCount != m_glyphCount) {
        return FALSE;
    }
    const double side = below ? kPi / 2.0 : -kPi / 2.0;
    const std::unique_ptr<C_PathSamples> samples = path->SamplePath(side, kTextPathSamplesPerSegment);
    if (!samples || samples->count <= 0) {
        return FALSE;
    }
    if (!ApplyTransform(box, straight, p0, p1, p2, p3)) {
        return FALSE;
    }
    const int last = samples->count - 1;
    // The point and direction at a sample index; before the start and past
    // the end the path goes on straight along its end directions.
    auto at = [&](long long index, Vector2& point, Vector2& dir) {
        long long k = std::clamp<long long>(index, 0, last);
        dir = samples->tangents[k];
        // The quarter turn leaves about 1e-17 where a component is 0; cut
        // toward zero, that noise would move whole pixels.
        if (std::fabs(dir.x) < 1e-9) {
            dir.x = 0.0;
        }
        if (std::fabs(dir.y) < 1e-9) {
            dir.y = 0.0;
        }
        point = Vector2(samples->points[k].x, samples->points[k].y);
        if (index < 0 || index > last) {
            // The tangent: the side direction turned back by a quarter (exactly).
            const Vector2 along = dir.Perpendicular(!below);
            point.Add(along.Scaled(static_cast<double>(index - k)));
        }
    };
    const double b = -angleDegrees * kPi / 180.0;
    long long index = 0;
    for (int i = 0; i < m_glyphCount; ++i) {
        C_TextGlyph& g = m_glyphs[i];
        Vector2 point, dir;
        at(index, point, dir);
        const double a = -dir.SignedAngleTo(0.0, -100.0);
        double r;
        if (followPath) {
            g.angle = a + b;
            r = -b;
        } else {
            g.angle = b;
            r = -(a + b);
        }
        g.matrix = MatrixFor(g.angle, m_skew);
        g.anchorX = TruncToInt(point.x + dir.x * distance);
        g.anchorY = TruncToInt(point.y + dir.y * distance);
        if (i > 0) {
            m_glyphs[i - 1].nextAnchorX = g.anchorX;
            m_glyphs[i - 1].nextAnchorY = g.anchorY;
        }
        RECT turned = straight->m_glyphs[i].GetBoxRect();
        MatrixFor(r, 0.0).TransformRectBounds(&turned);
        index += TruncToInt(std::fabs(static_cast<double>(turned.right) - turned.left) * spacing);
    }
    Vector2 point, dir;
    at(index, point, dir);
    m_glyphs[m_glyphCount - 1].nextAnchorX = TruncToInt(point.x + dir.x * distance);
    m_glyphs[m_glyphCount - 1].nextAnchorY = TruncToInt(point.y + dir.y * distance);
    return TRUE;
}

void C_TextLayout::LayoutOnPath() {
    if (m_glyphCount <= 0) {
        return;
    }
    PrepareBoxes(1.0);
    for (int i = 0; i < m_glyphCount; ++i) {
        C_TextGlyph& g = m_glyphs[i];
        // The platform's cell increments grow downward; the pen follows them.
        const Vector2 v(g.advanceX, g.advanceY);
        const Vector2 chord(static_cast<double>(g.nextAnchorX) - g.anchorX,
                            static_cast<double>(g.nextAnchorY) - g.anchorY);
        const double angle = std::fabs(v.SignedAngleTo(chord.x, chord.y));
        g.boxX += g.anchorX - TruncToInt(angle * g.advanceX / kPi);
        g.boxY += g.anchorY - TruncToInt(angle * v.y / kPi);
    }
    NormaliseBoxes(m_metrics.tmAscent);
}
