// Glyph outlines: the platform's native outline records turned into closed
// cubic sub-paths.

#include <cstring>
#include <memory>
#include <new>

#include "image/Image.h"
#include "objects/BezierPath.h"
#include "objects/CompoundPath.h"
#include "objects/TextLayout.h"
#include "platform/Pages.h"
#include "platform/gdi/DC.h"

namespace {

constexpr double kOneThird = 0.3333333333333333;
constexpr double kTwoThirds = 0.6666666666666666;
constexpr DWORD kPolygonHeaderBytes = 16;  // cb, dwType, pfxStart
constexpr DWORD kCurveHeaderBytes = 4;     // wType, cpfx
constexpr DWORD kFixedPointBytes = 8;
// The node flags of glyph outlines: all handles shown and selected, smooth.
constexpr BYTE kGlyphNodeState =
    C_BezierNode::kSelected | C_BezierNode::kInHandleShown | C_BezierNode::kOutHandleShown;
constexpr BYTE kGlyphNodeType = C_BezierNode::kSmooth;

// Copied byte by byte, since a record's position in the buffer guarantees no alignment for a
// direct load.
LONG ReadLong(const BYTE* p) {
    LONG v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

WORD ReadWord(const BYTE* p) {
    WORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A 16.16 value read as a 32-bit integer, in unit steps of 1/65535, cut toward zero.
POINT ReadPoint(const BYTE* p) {
    C_UnitPoint u;
    u.SetRaw(ReadLong(p), ReadLong(p + 4));
    return u.ToPoint();
}

// Grows the work array to hold needed points; the old points are not kept.
bool EnsurePoints(POINT** points, int* capacity, long long needed) {
    // One array serves many glyphs: a block that is already large enough is reused, so a run of
    // small glyphs allocates once.
    if (*points != nullptr && *capacity >= needed) {
        return true;
    }
    // The old block is released before the new one is requested, and pointer and capacity are
    // cleared with it. A failed allocation therefore leaves null and 0, which a later call or
    // FreeGlyphPoints can handle.
    if (*points != nullptr) {
        FreePages(*points);
        *points = nullptr;
    }
    *capacity = 0;
    // The limit of 2^28 points keeps the capacity within an int and the request at 2 GiB at most.
    if (needed > (1LL << 28)) {
        return false;
    }
    auto* fresh = static_cast<POINT*>(AllocPages(static_cast<std::size_t>(needed) * sizeof(POINT)));
    if (fresh == nullptr) {
        return false;
    }
    *points = fresh;
    *capacity = static_cast<int>(needed);
    return true;
}

// One contour's points (start, then three per cubic segment) as a closed sub-path.
bool AddContour(const POINT* pts, int count, BOOL flipY, const TEXTMETRIC* tm, C_CompoundPath* path) {
    // One start point plus three points per segment: 13 points make (13 - 1) / 3 + 1 = 5 nodes,
    // and a lone start point makes one.
    const int nodes = (count - 1) / 3 + 1;
    auto sub = std::make_unique<C_BezierPath>();
    if (!sub->AllocNodes(nodes, TRUE)) {
        return false;
    }
    const int lastPoint = 3 * (nodes - 1);
    // The baseline's distance from the top of the character cell. With height 20 and descent 4 it
    // is 16, so a point 10 above the baseline gets y = 6 when flipped. Without metrics the flip is
    // about 0.
    const LONG baseline = tm != nullptr ? tm->tmHeight - tm->tmDescent : 0;
    C_BezierNode* n = sub->GetNodes();
    for (int u = 0; u < nodes; ++u) {
        const POINT anchor = pts[3 * u];
        // Anchors sit at every third index, with the incoming handle just before and the outgoing
        // handle just after. The first node has no point before it and the last none after it, so
        // each borrows the other's anchor. That makes the closing segment straight, in the same
        // form as the line segments in ConvertGlyphOutline.
        const POINT in = u == 0 ? pts[lastPoint] : pts[3 * u - 1];
        const POINT out = u == nodes - 1 ? pts[0] : pts[3 * u + 1];
        C_BezierNode& node = n[u];
        node.x = anchor.x;
        node.y = anchor.y;
        node.in = C_NodeOffset{in.x - anchor.x, in.y - anchor.y};
        node.out = C_NodeOffset{out.x - anchor.x, out.y - anchor.y};
        if (flipY) {
            node.y = baseline - anchor.y;
            // Handles are offsets from their anchor, so the flip only changes their sign; the
            // baseline shift applies to the anchor alone.
            node.in.dy = -node.in.dy;
            node.out.dy = -node.out.dy;
        }
        node.state = kGlyphNodeState;
        node.type = kGlyphNodeType;
    }
    sub->SetClosed(TRUE);
    // The path takes ownership of the sub-path here, so the local pointer must let go of it.
    path->AddSubPath(sub.release());
    return true;
}

}  // namespace

// Raises a quadratic curve to the same curve as a cubic: each handle lies two thirds of the way
// from its end point to the control point. For x values 0, 30, 60 the result is 20, 40, 60. The
// inputs are copied before out is written, so the two arrays may overlap.
void C_Image::QuadraticToCubic(const POINT in[3], POINT out[3]) {
    const POINT s = in[0];
    const POINT b = in[1];
    const POINT e = in[2];
    out[0] =
        POINT{CutToInt(s.x * kOneThird + b.x * kTwoThirds), CutToInt(s.y * kOneThird + b.y * kTwoThirds)};
    out[1] =
        POINT{CutToInt(e.x * kOneThird + b.x * kTwoThirds), CutToInt(e.y * kOneThird + b.y * kTwoThirds)};
    out[2] = e;
}

// Takes null for either argument and leaves null and 0 behind, the state from which EnsurePoints
// allocates afresh.
void C_Image::FreeGlyphPoints(POINT** points, int* capacity) {
    if (points != nullptr && *points != nullptr) {
        FreePages(*points);
        *points = nullptr;
    }
    if (capacity != nullptr) {
        *capacity = 0;
    }
}

BOOL C_Image::ConvertGlyphOutline(POINT** points, BOOL flipY, int* capacity, C_CompoundPath* path,
                                  const BYTE* buffer, DWORD bufferSize, const TEXTMETRIC* textMetrics) {
    if (points == nullptr || capacity == nullptr || path == nullptr) {
        return FALSE;
    }
    // Each 8-byte point in the buffer yields at most three work points, and a contour's start
    // yields one, so this bound suffices for any contour. A buffer of 48 bytes gets room for 3 *
    // (6 + 1) = 21 points.
    if (!EnsurePoints(points, capacity, 3LL * (bufferSize / 8 + 1))) {
        return FALSE;
    }
    // A blank glyph such as a space has no outline data, which counts as success and adds no
    // sub-path.
    if (buffer == nullptr) {
        return bufferSize == 0 ? TRUE : FALSE;
    }
    POINT* pts = *points;
    const long long cap = *capacity;
    DWORD offset = 0;
    while (offset + kPolygonHeaderBytes <= bufferSize) {
        const BYTE* header = buffer + offset;
        const DWORD cb = static_cast<DWORD>(ReadLong(header));
        const DWORD type = static_cast<DWORD>(ReadLong(header + 4));
        // A contour shorter than its header, of another type or longer than the remaining bytes
        // ends the walk. Contours already added stay, and the result is still TRUE. Since cb never
        // exceeds the rest, offset can't pass bufferSize.
        if (cb <= 15 || type != TT_POLYGON_TYPE || cb > bufferSize - offset) {
            break;
        }
        long long count = 0;
        pts[count++] = ReadPoint(header + 8);
        DWORD at = offset + kPolygonHeaderBytes;
        const DWORD end = offset + cb;
        while (at + kCurveHeaderBytes <= end) {
            const WORD recordType = ReadWord(buffer + at);
            const DWORD n = ReadWord(buffer + at + 2);
            // The count comes from a 16-bit field, so this is at most 4 + 65535 * 8 bytes and
            // can't overflow; it is checked against the contour's end before any point is read.
            const DWORD recordBytes = kCurveHeaderBytes + n * kFixedPointBytes;
            if (recordBytes > end - at) {
                break;
            }
            const BYTE* p = buffer + at + kCurveHeaderBytes;
            if (recordType == TT_PRIM_LINE) {
                for (DWORD k = 0; k < n && count + 3 <= cap; ++k) {
                    const POINT a = ReadPoint(p + k * kFixedPointBytes);
                    const POINT previous = pts[count - 1];
                    // A line becomes a cubic whose handles lie on the opposite ends. From (0, 0)
                    // to (30, 0) the stored points are (30, 0), (0, 0), (30, 0), which stays a
                    // straight line.
                    pts[count++] = a;
                    pts[count++] = previous;
                    pts[count++] = a;
                }
            } else if (recordType == TT_PRIM_QSPLINE) {
                // The last point of the record is the end on the curve and each one before it is a
                // control point, so n points give n - 1 segments.
                for (DWORD k = 0; k + 1 < n && count + 3 <= cap; ++k) {
                    const POINT b = ReadPoint(p + k * kFixedPointBytes);
                    const POINT next = ReadPoint(p + (k + 1) * kFixedPointBytes);
                    POINT e = next;
                    // Between two neighbouring control points the curve passes through their
                    // midpoint, which the record leaves out: controls (10, 20) and (30, 20) meet
                    // at (20, 20). Only the last control point runs to the stored end point.
                    if (k + 2 < n) {
                        e = POINT{(b.x + next.x) / 2, (b.y + next.y) / 2};
                    }
                    // Each segment starts at the last point stored, whether that came from the
                    // header, a line or an earlier curve, so the contour has no gaps.
                    const POINT quad[3] = {pts[count - 1], b, e};
                    QuadraticToCubic(quad, pts + count);
                    count += 3;
                }
            }
            // A record of another type adds no points and is passed over by its length.
            at += recordBytes;
        }
        if (!AddContour(pts, static_cast<int>(count), flipY, textMetrics, path)) {
            return FALSE;
        }
        offset += cb;
    }
    return TRUE;
}

BOOL C_Image::GetGlyphOutlineNative(const C_UnitMatrix* matrix, BOOL flipY, POINT** points, int* capacity,
                                    C_CompoundPath* path, UINT character, CDC* dc,
                                    const TEXTMETRIC* textMetrics, GLYPHMETRICS* metricsOut) {
    if (dc == nullptr) {
        return FALSE;
    }
    C_UnitMatrix identity;
    identity.SetIdentity();
    const MAT2 mat = (matrix != nullptr ? *matrix : identity).ToMat2();
    GLYPHMETRICS local{};
    // The glyph query needs somewhere to put the metrics even when the caller doesn't want them.
    GLYPHMETRICS* gm = metricsOut != nullptr ? metricsOut : &local;
    // The first call, without a buffer, only asks for the size. A size of 0 means a blank glyph:
    // the second call is skipped and ConvertGlyphOutline gets a null buffer with size 0, which it
    // accepts.
    const DWORD size = dc->GetGlyphOutline(character, GGO_NATIVE, gm, 0, nullptr, &mat);
    if (size == GDI_ERROR) {
        return FALSE;
    }
    std::unique_ptr<BYTE[]> buffer;
    if (size > 0) {
        buffer.reset(new (std::nothrow) BYTE[size]);
        if (!buffer) {
            return FALSE;
        }
        if (dc->GetGlyphOutline(character, GGO_NATIVE, gm, size, buffer.get(), &mat) == GDI_ERROR) {
            return FALSE;
        }
    }
    return ConvertGlyphOutline(points, flipY, capacity, path, buffer.get(), size, textMetrics);
}
