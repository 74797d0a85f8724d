/*
 * Turns a glyph's contours into the packed bytes of a native outline. BuildNativeOutline passes
 * each contour to WriteContour, which rotates it to begin on the curve, walks it once and hands
 * its segments to a ContourWriter appending to the shared vector. Cubic segments go through
 * WriteCubic first, which replaces them with quadratic pieces. Sizes and point counts are written
 * as zero and patched later, through offsets rather than pointers, because the vector may move as
 * it grows.
 */
#include "platform/gdi/GlyphOutline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Holds raw 16.16 units as doubles, so curve arithmetic is rounded to whole units only in OnPoint.
struct Vec {
    double x;
    double y;
};

Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(double k, Vec a) {
    return {k * a.x, k * a.y};
}

Vec ToVec(const OutlinePoint& p) {
    return {double(p.x), double(p.y)};
}

OutlinePoint OnPoint(Vec v) {
    return {static_cast<LONG>(std::llround(v.x)), static_cast<LONG>(std::llround(v.y)), OutlinePointKind::On};
}

// Writes the records of one contour; the record in progress is flushed
// whenever the kind of segment changes.
class ContourWriter {
public:
    explicit ContourWriter(std::vector<BYTE>& out) : m_out(out) {}

    void Begin(const OutlinePoint& start) {
        m_headerAt = m_out.size();
        TTPOLYGONHEADER header{};
        header.dwType = TT_POLYGON_TYPE;
        header.pfxStart = {FixedFromRaw(start.x), FixedFromRaw(start.y)};
        Append(&header, sizeof header);
    }

    void Line(const OutlinePoint& to) {
        // Lines in a row share one record: three of them give cpfx 3 and 4 + 8 * 3 = 28 bytes.
        if (m_type != TT_PRIM_LINE)
            Open(TT_PRIM_LINE);
        AddPoint(to);
    }

    // Control points then the on-curve end, as one record.
    void QSpline(const OutlinePoint* points, size_t count) {
        Open(TT_PRIM_QSPLINE);
        for (size_t i = 0; i < count; ++i)
            AddPoint(points[i]);
        Close();
    }

    void End() {
        Close();
        // Counts from this contour's header: 16 bytes plus one line record of two points (20)
        // gives 36.
        const DWORD cb = static_cast<DWORD>(m_out.size() - m_headerAt);
        std::memcpy(m_out.data() + m_headerAt + offsetof(TTPOLYGONHEADER, cb), &cb, sizeof cb);
    }

    // Drops the contour written since Begin.
    void Discard() {
        // Cutting back to the header's offset leaves the contours written earlier intact.
        m_out.resize(m_headerAt);
        m_type = 0;
    }

private:
    void Append(const void* bytes, size_t n) {
        const auto* b = static_cast<const BYTE*>(bytes);
        m_out.insert(m_out.end(), b, b + n);
    }
    void Open(WORD type) {
        Close();
        m_type = type;
        m_recordAt = m_out.size();
        const WORD head[2] = {type, 0};
        Append(head, sizeof head);
    }
    void AddPoint(const OutlinePoint& p) {
        const POINTFX fx{FixedFromRaw(p.x), FixedFromRaw(p.y)};
        Append(&fx, sizeof fx);
        // The count is copied out and back because a byte vector holds no WORD object to increment
        // directly.
        WORD count;
        std::memcpy(&count, m_out.data() + m_recordAt + offsetof(TTPOLYCURVE, cpfx), sizeof count);
        ++count;
        std::memcpy(m_out.data() + m_recordAt + offsetof(TTPOLYCURVE, cpfx), &count, sizeof count);
    }
    void Close() { m_type = 0; }

    std::vector<BYTE>& m_out;
    size_t m_headerAt = 0;
    size_t m_recordAt = 0;
    WORD m_type = 0;
};

// Quadratic pieces of the cubic (p0, c1, c2, p3): uniform pieces in t, as many
// as keep each within the tolerance (the error of one piece falls with the
// cube of its count).
void WriteCubic(ContourWriter& writer, Vec p0, Vec c1, Vec c2, const OutlinePoint& end) {
    const Vec p3 = ToVec(end);
    const Vec d3 = p3 - 3.0 * c2 + 3.0 * c1 - p0;
    const double tolerance = 65536.0 / 20.0;  // under a sixteenth of a pixel, with room for rounding
    const double bound = std::sqrt(3.0) / 36.0 * std::hypot(d3.x, d3.y);
    // With n pieces the error is bound / n^3, so a bound of eight times the tolerance needs 2. A
    // cubic that is really a quadratic has a zero bound, which the clamp raises to 1 piece.
    const int pieces = std::clamp(static_cast<int>(std::ceil(std::cbrt(bound / tolerance))), 1, 64);
    auto at = [&](double t) {
        const double u = 1.0 - t;
        return (u * u * u) * p0 + (3.0 * u * u * t) * c1 + (3.0 * u * t * t) * c2 + (t * t * t) * p3;
    };
    auto slope = [&](double t) {
        const double u = 1.0 - t;
        return (3.0 * u * u) * (c1 - p0) + (6.0 * u * t) * (c2 - c1) + (3.0 * t * t) * (p3 - c2);
    };
    for (int k = 0; k < pieces; ++k) {
        // A sub-curve's inner control points lie a third of its parameter step along the slopes at
        // its ends, hence h.
        const double t0 = double(k) / pieces, t1 = double(k + 1) / pieces, h = (t1 - t0) / 3.0;
        const Vec q0 = at(t0), q3 = at(t1);
        const Vec q1 = q0 + h * slope(t0), q2 = q3 - h * slope(t1);
        // Averages the controls implied by each end, (3*q1 - q0) / 2 and (3*q2 - q3) / 2. In one
        // dimension 0, 2, 4, 6 gives (18 - 6) / 4 = 3.
        const Vec control = 0.25 * (3.0 * (q1 + q2) - q0 - q3);
        // The last piece ends on the given point itself, not a recomputed one, so no rounding gap
        // opens before the next segment.
        OutlinePoint pair[2] = {OnPoint(control), k + 1 == pieces ? end : OnPoint(q3)};
        pair[0].kind = OutlinePointKind::Quadratic;
        writer.QSpline(pair, 2);
    }
}

void WriteContour(std::vector<BYTE>& out, const OutlineContour& contour) {
    const size_t n = contour.size();
    if (n < 2)
        return;
    // The points after the start in order, then the start again as the end of the closing segment.
    std::vector<OutlinePoint> walk;
    walk.reserve(n + 1);
    OutlinePoint start;
    const auto firstOn = std::find_if(contour.begin(), contour.end(),
                                      [](const OutlinePoint& p) { return p.kind == OutlinePointKind::On; });
    if (firstOn == contour.end()) {
        if (std::any_of(contour.begin(), contour.end(),
                        [](const OutlinePoint& p) { return p.kind == OutlinePointKind::Cubic; }))
            return;
        // With only quadratic controls, the point implied between the last and the first lies on
        // the curve; four controls then make one record of five points.
        start = OnPoint(0.5 * (ToVec(contour[n - 1]) + ToVec(contour[0])));
        walk.assign(contour.begin(), contour.end());
    } else {
        start = *firstOn;
        // Rotates the contour: for quadratic Q, then on-curve A and B, the start is A and the walk
        // is B, Q, A.
        walk.assign(firstOn + 1, contour.end());
        walk.insert(walk.end(), contour.begin(), firstOn);
    }
    walk.push_back(start);

    ContourWriter writer(out);
    writer.Begin(start);
    // The end of the last segment, needed only by WriteCubic, since records do not store their
    // start.
    OutlinePoint current = start;
    size_t i = 0;
    while (i < walk.size()) {
        const OutlinePoint& p = walk[i];
        if (p.kind == OutlinePointKind::On) {
            // A square of four on-curve points thus writes three line points: 16 + 4 + 24 = 44
            // bytes.
            if (i + 1 == walk.size())
                break;  // a straight closing segment stays implicit
            writer.Line(p);
            current = p;
            ++i;
        } else if (p.kind == OutlinePointKind::Quadratic) {
            size_t j = i;
            while (walk[j].kind == OutlinePointKind::Quadratic)
                ++j;  // ends at the latest on the closing start
            // A run of quadratic controls that meets a cubic one has no on-curve end, so the whole
            // contour is dropped.
            if (walk[j].kind != OutlinePointKind::On) {
                writer.Discard();
                return;
            }
            writer.QSpline(&walk[i], j - i + 1);
            current = walk[j];
            i = j + 1;
        } else {
            // The size test comes first, so the two points after p are read only when they exist.
            if (i + 2 >= walk.size() || walk[i + 1].kind != OutlinePointKind::Cubic ||
                walk[i + 2].kind != OutlinePointKind::On) {
                writer.Discard();
                return;
            }
            WriteCubic(writer, ToVec(current), ToVec(walk[i]), ToVec(walk[i + 1]), walk[i + 2]);
            current = walk[i + 2];
            i += 3;
        }
    }
    writer.End();
}

}  // namespace

std::vector<BYTE> BuildNativeOutline(const std::vector<OutlineContour>& contours) {
    std::vector<BYTE> out;
    for (const OutlineContour& contour : contours)
        WriteContour(out, contour);
    return out;
}
