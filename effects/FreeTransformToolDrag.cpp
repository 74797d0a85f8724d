// Hit testing, the twenty drag modes and their steps. Every drag step starts
// again from the drag-start quad, so the keys may change in mid-drag.
#include <cstdint>

#include "effects/FreeTransformTool.h"
#include "image/Vector2.h"

namespace {

constexpr int kShift = 0x10;
constexpr int kCtrl = 0x11;
constexpr int kAlt = 0x12;

// Directions at 15-degree steps; every third one lies on a 45-degree line.
constexpr POINT kSnapDirections[24] = {
    {100, 0},   {97, 26},    {87, 50},  {100, 100}, {50, 87},  {26, 97},    {0, 100},   {-26, 97},
    {-50, 87},  {-100, 100}, {-87, 50}, {-97, 26},  {-100, 0}, {-97, -26},  {-87, -50}, {-100, -100},
    {-50, -87}, {-26, -97},  {0, -100}, {26, -97},  {50, -87}, {100, -100}, {87, -50},  {97, -26}};

// Brings a point index into 0..7 for negative values too, so the corner before 0 is Wrap(-2) = 6.
// It does not return 8, the closing copy of point 0.
int Wrap(int i) {
    return ((i % 8) + 8) % 8;
}

POINT Add(POINT a, POINT b) {
    return {a.x + b.x, a.y + b.y};
}

POINT Sub(POINT a, POINT b) {
    return {a.x - b.x, a.y - b.y};
}

bool Same(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

// Octant to cursor kind: east-west 1, north-east 2, north-south 0, north-west 3.
int KindOfOctant(int octant) {
    switch (octant) {
        case 0:
        case 4:
            return 1;
        case 1:
        case 5:
            return 2;
        case 2:
        case 6:
            return 0;
        case 3:
        case 7:
            return 3;
        default:
            return 4;
    }
}

int Perpendicular(int kind) {
    switch (kind) {
        case 0:
            return 1;
        case 1:
            return 0;
        case 2:
            return 3;
        case 3:
            return 2;
        default:
            return kind;
    }
}

}  // namespace

void C_FreeTransformTool::SetZoom(double zoom) {
    m_zoom = zoom;
    // The limit is a squared distance: 50 reaches about 7 image pixels. At zoom 0.25 it becomes
    // 200, about 14 image pixels, so handles stay easier to hit in a reduced view.
    m_tolerance = 50;
    if (zoom > 0.0 && zoom < 1.0)
        m_tolerance = static_cast<int>(50.0 / zoom);
}

// Records what the centre is tied to, so that FollowAnchor can restore the tie after the corners
// move: 9 for the default centre, 0 to 8 for a point of the quad, 10 for a freely placed centre.
// The default centre is tested first and wins when points coincide.
int C_FreeTransformTool::NoteAnchor(const TransformQuad& q) const {
    const POINT centre = q.p[kQuadCentre];
    if (Same(centre, DefaultCentre(q)))
        return 9;
    for (int i = 0; i <= 8; ++i)
        if (Same(centre, q.p[i]))
            return i;
    return 10;
}

// Reads midpoints as well as corners, so it must run after CloseAndMidpoints. Anchor 10 leaves the
// centre where it is.
void C_FreeTransformTool::FollowAnchor(int anchor) {
    if (anchor == 9)
        m_quad.p[kQuadCentre] = DefaultCentre(m_quad);
    else if (anchor >= 0 && anchor <= 8)
        m_quad.p[kQuadCentre] = m_quad.p[anchor];
}

int C_FreeTransformTool::DirectionCursor(int handle) const {
    const POINT* p = m_quad.p;
    int a, b;
    // A corner is judged by its two neighbouring corners, an edge handle by the two ends of its
    // edge. When those two points coincide there is no direction to show, and kind 4 is returned.
    if (handle % 2 == 0) {
        a = Wrap(handle - 2);
        b = Wrap(handle + 2);
    } else {
        a = Wrap(handle - 1);
        b = Wrap(handle + 1);
    }
    if (Same(p[a], p[b]))
        return 4;
    return KindOfOctant(m_geometry.BisectorOctant(p[a], p[b], p[handle]));
}

int C_FreeTransformTool::CornerCursorFor(int mode, int handle) const {
    if (mode > 7 || mode == 2)
        return 4;
    return DirectionCursor(handle);
}

int C_FreeTransformTool::EdgeCursorFor(int mode, int handle) const {
    switch (mode) {
        case 8:
        case 10:
        case 13:
            return DirectionCursor(handle);
        case 11:
        case 12:
            return Perpendicular(DirectionCursor(handle));
        default:
            return 4;
    }
}

int C_FreeTransformTool::GetCornerMode(int handle, int* cursor) {
    const bool shift = KeyDown(kShift), ctrl = KeyDown(kCtrl), alt = KeyDown(kAlt);
    static constexpr int kModes[8] = {0, 3, 2, 6, 1, 5, 4, 7};  // by shift, ctrl, alt bits
    int mode = kModes[(shift ? 4 : 0) | (ctrl ? 2 : 0) | (alt ? 1 : 0)];
    // With the flag set, modes 2, 4 and 7 are replaced by 0. This comes before the cursor is
    // chosen, so the cursor matches the mode that is really used.
    if (m_keepAspect && (mode == 2 || mode == 4 || mode == 7))
        mode = 0;
    if (cursor)
        *cursor = CornerCursorFor(mode, handle);
    return mode;
}

int C_FreeTransformTool::GetEdgeMode(int handle, int* cursor) {
    const bool shift = KeyDown(kShift), ctrl = KeyDown(kCtrl), alt = KeyDown(kAlt);
    // Indexed by the same bits as the corner table: Shift 4, Ctrl 2, Alt 1. Shift alone acts like
    // no key (8), and Ctrl makes no difference to Alt without Shift (10); Shift with Ctrl is index
    // 6, mode 11.
    static constexpr int kModes[8] = {8, 10, 9, 10, 8, 13, 11, 12};
    const int mode = kModes[(shift ? 4 : 0) | (ctrl ? 2 : 0) | (alt ? 1 : 0)];
    if (cursor)
        *cursor = EdgeCursorFor(mode, handle);
    return mode;
}

// Tests in order of priority: centre, nearest corner, nearest edge midpoint, anywhere along an
// edge, then inside or outside. A centre lying on a corner is therefore picked before that corner.
// The record is filled in even when no handle is hit; handle then stays 10, which is not a
// drawable handle, so only modes 14 and up may go with it.
int C_FreeTransformTool::HitTest(int x, int y, TransformDragInfo& info) {
    SetZoom(info.zoom);
    const std::int64_t limit = m_tolerance;
    const POINT* p = m_quad.p;
    const bool shift = KeyDown(kShift);
    info.pressX = x;
    info.pressY = y;
    info.centreAnchor = NoteAnchor(m_quad);
    info.handle = 10;
    info.cursorKind = 4;
    const POINT centre = p[kQuadCentre];
    if (m_geometry.DistanceSquared(x, y, centre.x, centre.y) <= limit) {
        info.hitKind = kHitCentre;
        info.mode = shift ? 15 : 14;
        return info.mode;
    }
    int best = 0;
    std::int64_t bestDistance = m_geometry.DistanceSquared(x, y, p[0].x, p[0].y);
    for (int h = 2; h < 8; h += 2) {
        const std::int64_t d = m_geometry.DistanceSquared(x, y, p[h].x, p[h].y);
        if (d < bestDistance) {
            bestDistance = d;
            best = h;
        }
    }
    if (bestDistance <= limit) {
        info.hitKind = kHitCorner;
        info.handle = best;
        info.mode = GetCornerMode(best, &info.cursorKind);
        return info.mode;
    }
    best = 1;
    bestDistance = m_geometry.DistanceSquared(x, y, p[1].x, p[1].y);
    for (int h = 3; h < 8; h += 2) {
        const std::int64_t d = m_geometry.DistanceSquared(x, y, p[h].x, p[h].y);
        if (d < bestDistance) {
            bestDistance = d;
            best = h;
        }
    }
    // Away from the midpoints the whole length of each edge counts. The best midpoint distance is
    // already over the limit here, so it cannot keep out an edge that is within it.
    if (bestDistance > limit) {
        for (int h = 1; h < 8; h += 2) {
            const Vector2 start(p[h - 1].x, p[h - 1].y);
            const Vector2 away = start.ConstrainToSegment(p[h + 1].x, p[h + 1].y, x, y);
            const double length = away.LengthSquared();
            // Converting a double beyond the 64-bit range is undefined, so huge lengths are capped
            // before the cast.
            const std::int64_t d = length >= 9.0e18 ? INT64_MAX : static_cast<std::int64_t>(length);
            if (d < bestDistance) {
                bestDistance = d;
                best = h;
            }
        }
    }
    if (bestDistance <= limit) {
        info.hitKind = kHitEdge;
        info.handle = best;
        info.mode = GetEdgeMode(best, &info.cursorKind);
        return info.mode;
    }
    const bool inside = m_geometry.PointInPoints(x, y, p, 8);
    // Alt swaps the two areas: without it, inside moves and outside rotates; with it, inside
    // rotates and outside moves.
    if (inside == KeyDown(kAlt)) {
        info.hitKind = kHitRotate;
        info.mode = shift ? 19 : 18;
        const int octant = m_geometry.OctantBetween(centre.x, centre.y, x, y);
        info.octant = octant == 8 ? 6 : octant;
    } else {
        info.hitKind = kHitMove;
        info.mode = shift ? 17 : 16;
    }
    return info.mode;
}

int C_FreeTransformTool::BeginDrag(int x, int y, TransformDragInfo& info) {
    // HitTest sets the tool's zoom from the record it is given, so the current zoom goes in first;
    // otherwise an old value in m_drag would replace it.
    m_drag.zoom = m_zoom;
    HitTest(x, y, m_drag);
    m_start = m_quad;
    // For a centre drag the record returned to the caller carries the centre itself as the press
    // point, not the mouse position.
    if (m_drag.hitKind == kHitCentre) {
        m_drag.pressX = m_quad.p[kQuadCentre].x;
        m_drag.pressY = m_quad.p[kQuadCentre].y;
    }
    info = m_drag;
    return m_drag.hitKind;
}

// The hit kind and handle stay as BeginDrag found them, while the mode is chosen again from the
// keys on each call. BeginDrag must have run, since m_start and m_drag are its results.
void C_FreeTransformTool::Drag(int x, int y, TransformDragInfo& info) {
    const bool shift = KeyDown(kShift);
    switch (m_drag.hitKind) {
        case kHitCorner:
            m_drag.mode = GetCornerMode(m_drag.handle, &m_drag.cursorKind);
            break;
        case kHitEdge:
            m_drag.mode = GetEdgeMode(m_drag.handle, &m_drag.cursorKind);
            break;
        case kHitCentre:
            m_drag.mode = shift ? 15 : 14;
            break;
        case kHitMove:
            m_drag.mode = shift ? 17 : 16;
            break;
        default: {
            m_drag.mode = shift ? 19 : 18;
            const POINT c = m_start.p[kQuadCentre];
            const int octant = m_geometry.OctantBetween(c.x, c.y, x, y);
            m_drag.octant = octant == 8 ? 6 : octant;
            break;
        }
    }
    // Starting from the drag-start quad keeps rounding from adding up over many mouse moves, and
    // removes whatever another mode did before a key changed.
    m_quad = m_start;
    ApplyMode(m_drag.mode, x, y);
    CloseAndMidpoints(m_quad);
    // Needs the midpoints rebuilt just above. A centre drag is left out because following the old
    // anchor would cancel it, and a rotation because its pivot must stay still until the button is
    // released.
    if (m_drag.hitKind == kHitCorner || m_drag.hitKind == kHitEdge || m_drag.hitKind == kHitMove)
        FollowAnchor(m_drag.centreAnchor);
    info = m_drag;
}

int C_FreeTransformTool::EndDrag() {
    // A rotated quad gets its centre tied again here, after Drag left it alone. The step is then
    // pushed without comparing quads, so a click without movement also counts as one.
    if (m_drag.centreAnchor != 10 && m_drag.hitKind != kHitCentre)
        FollowAnchor(m_drag.centreAnchor);
    return PushHistory();
}

// Step A for neighbour n of handle h, g the corner beyond n: the offset that
// slides n along g-n so that the edge n-h keeps its direction through C[h].
POINT C_FreeTransformTool::KeepEdgeOffset(int h, int n, int g) const {
    const POINT ch = m_quad.p[h];
    const POINT sh = m_start.p[h];
    if (Same(ch, sh))
        return {0, 0};
    // With the rectangle 0,0 to 100,50 and corner 4 dragged to (120, 60), corner 2 slides along
    // the top by (20, 0) and corner 6 down the left side by (0, 10), so the sides stay upright and
    // level.
    return m_geometry.TangentIntersection(Sub(m_start.p[n], m_start.p[g]), Sub(sh, m_start.p[n]),
                                          Sub(ch, sh));
}

void C_FreeTransformTool::KeepEdgeDirections(int h) {
    // C[h] must be set before the call. For a corner, both neighbours slide on lines from the
    // fixed opposite corner; for edge 3, corner 2 slides along the line from 0 and corner 4 along
    // the line from 6, so the edge moves parallel to itself.
    if (h % 2 == 0) {
        const int opposite = Wrap(h + 4);
        for (const int n : {Wrap(h - 2), Wrap(h + 2)})
            m_quad.p[n] = Add(m_start.p[n], KeepEdgeOffset(h, n, opposite));
    } else {
        const int a = Wrap(h - 1), b = Wrap(h + 1);
        m_quad.p[a] = Add(m_start.p[a], KeepEdgeOffset(h, a, Wrap(h - 3)));
        m_quad.p[b] = Add(m_start.p[b], KeepEdgeOffset(h, b, Wrap(h + 3)));
    }
}

// Step B: corner h and its mirrored opposite both pull the two neighbours.
void C_FreeTransformTool::ScaleWithOpposite(int h) {
    // Both h and its opposite must already be moved in m_quad. Each pull shifts a neighbour along
    // a different side, and the two are added: with corner 4 moved by (20, 10) and corner 0 by
    // (-20, -10) on an upright rectangle, corner 2 gets (20, 0) plus (0, -10).
    const int opposite = Wrap(h + 4);
    const int n1 = Wrap(h - 2), n2 = Wrap(h + 2);
    const POINT o1 = KeepEdgeOffset(h, n1, opposite);
    const POINT o2 = KeepEdgeOffset(h, n2, opposite);
    m_quad.p[n1] = Add(Add(m_start.p[n1], KeepEdgeOffset(opposite, n1, h)), o1);
    m_quad.p[n2] = Add(Add(m_start.p[n2], KeepEdgeOffset(opposite, n2, h)), o2);
}

// Step C: corner h slides along the edge to the neighbour the mouse offset
// lies closer to; returns that neighbour.
int C_FreeTransformTool::SlideAlongEdge(int h, int x, int y) {
    const POINT sh = m_start.p[h];
    const POINT d{x - sh.x, y - sh.y};
    const int previous = Wrap(h - 2), next = Wrap(h + 2);
    const POINT ep = Sub(sh, m_start.p[previous]);
    const POINT en = Sub(sh, m_start.p[next]);
    const POINT rp = m_geometry.RejectPoint(ep.x, ep.y, d.x, d.y);
    const POINT rn = m_geometry.RejectPoint(en.x, en.y, d.x, d.y);
    // The smaller perpendicular remainder marks the closer edge, and a tie goes to the next
    // corner. For corner 4 of an upright rectangle, a mouse offset of (30, 4) leaves (30, 0)
    // against the right side and (0, 4) against the bottom, so the corner slides along the bottom
    // by (30, 0).
    const bool usePrevious = m_geometry.LengthSquared(rp.x, rp.y) < m_geometry.LengthSquared(rn.x, rn.y);
    const int chosen = usePrevious ? previous : next;
    const POINT e = usePrevious ? ep : en;
    m_quad.p[h] = Add(sh, m_geometry.ProjectPoint(e.x, e.y, d.x, d.y));
    return chosen;
}

// The offset of offered from S[h] along the diagonal to the opposite corner.
POINT C_FreeTransformTool::OnDiagonal(int h, POINT offered) const {
    const POINT sh = m_start.p[h];
    if (Same(offered, sh))
        return {0, 0};
    // Staying on the diagonal keeps the proportions: on a 100 by 50 rectangle, an offset of (20,
    // 0) at corner 4 becomes (16, 8), giving 116 by 58.
    const POINT diagonal = Sub(sh, m_start.p[Wrap(h + 4)]);
    const POINT offset = Sub(offered, sh);
    return m_geometry.ProjectPoint(diagonal.x, diagonal.y, offset.x, offset.y);
}

POINT C_FreeTransformTool::Snap(POINT point, POINT origin, int step) const {
    const POINT v = Sub(point, origin);
    int best = 0;
    std::int64_t bestLength = -1;
    // Step 3 tries the multiples of 45 degrees, step 1 those of 15. Opposite directions describe
    // the same line and tie, so the first is kept; the projection still runs either way along it.
    // An offset of (50, 8) at step 3 becomes (50, 0).
    for (int i = 0; i < 24; i += step) {
        const POINT r = m_geometry.RejectPoint(kSnapDirections[i].x, kSnapDirections[i].y, v.x, v.y);
        const std::int64_t length = m_geometry.LengthSquared(r.x, r.y);
        if (bestLength < 0 || length < bestLength) {
            bestLength = length;
            best = i;
        }
    }
    return Add(origin, m_geometry.ProjectPoint(kSnapDirections[best].x, kSnapDirections[best].y, v.x, v.y));
}

// Expects m_quad to be a fresh copy of m_start, and sets corners or the centre only for good: what
// it writes to an edge handle is a working value that CloseAndMidpoints overwrites in Drag.
void C_FreeTransformTool::ApplyMode(int mode, int x, int y) {
    POINT* c = m_quad.p;
    const POINT* s = m_start.p;
    const POINT mouse{x, y};
    const int h = m_drag.handle;
    switch (mode) {
        case 0:
            c[h] = mouse;
            KeepEdgeDirections(h);
            break;
        case 1:
            c[h] = Add(s[h], OnDiagonal(h, mouse));
            KeepEdgeDirections(h);
            break;
        case 2:
            c[h] = mouse;
            break;
        case 3:
            c[h] = mouse;
            // The opposite corner takes the reverse offset before ScaleWithOpposite reads it, so
            // the quad scales about its middle rather than about a fixed corner.
            c[Wrap(h + 4)] = Sub(s[Wrap(h + 4)], Sub(mouse, s[h]));
            ScaleWithOpposite(h);
            break;
        case 4:
        case 7: {
            const int chosen = SlideAlongEdge(h, x, y);
            m_drag.cursorKind =
                KindOfOctant(m_geometry.OctantBetween(s[chosen].x, s[chosen].y, s[h].x, s[h].y));
            // The neighbour on the chosen edge moves by the reverse amount, so that edge grows or
            // shrinks at both ends.
            if (mode == 7)
                c[chosen] = Sub(s[chosen], Sub(c[h], s[h]));
            break;
        }
        case 5:
            c[h] = Add(s[h], OnDiagonal(h, mouse));
            // Uses the corner's projected offset, not the mouse's, or the opposite corner would
            // leave the diagonal.
            c[Wrap(h + 4)] = Sub(s[Wrap(h + 4)], Sub(c[h], s[h]));
            ScaleWithOpposite(h);
            break;
        case 6:
            c[h] = mouse;
            c[Wrap(h + 4)] = Sub(s[Wrap(h + 4)], Sub(mouse, s[h]));
            break;
        case 8:
        case 10: {
            c[h] = mouse;
            KeepEdgeDirections(h);
            if (mode == 10) {
                const int a = Wrap(h - 1), b = Wrap(h + 1);
                // Each far corner reverses the offset of the near corner it shares a side with,
                // which keeps it on that side's line. With edge 3 of an upright rectangle pulled
                // right by 30, corner 4 moves 30 right and corner 6 moves 30 left.
                c[Wrap(a + 4)] = Sub(s[Wrap(a + 4)], Sub(c[b], s[b]));
                c[Wrap(b + 4)] = Sub(s[Wrap(b + 4)], Sub(c[a], s[a]));
            }
            break;
        }
        case 9: {
            const POINT offset = Sub(mouse, s[h]);
            c[Wrap(h - 1)] = Add(s[Wrap(h - 1)], offset);
            c[Wrap(h + 1)] = Add(s[Wrap(h + 1)], offset);
            break;
        }
        case 11:
        case 12: {
            const int a = Wrap(h - 1), b = Wrap(h + 1);
            const POINT edge = Sub(s[b], s[a]);
            const POINT d = Sub(mouse, s[h]);
            // Only the part of the movement along the edge counts, so the edge slides on its own
            // line and the quad is sheared; mode 12 slides the opposite edge the other way.
            const POINT offset = m_geometry.ProjectPoint(edge.x, edge.y, d.x, d.y);
            c[h] = Add(s[h], offset);
            c[a] = Add(s[a], offset);
            c[b] = Add(s[b], offset);
            if (mode == 12) {
                c[Wrap(a + 4)] = Sub(s[Wrap(a + 4)], offset);
                c[Wrap(b + 4)] = Sub(s[Wrap(b + 4)], offset);
            }
            break;
        }
        case 13: {
            const int a = Wrap(h - 1);
            // The edge's movement is applied to its first corner and projected onto the diagonal,
            // so pulling an edge scales in proportion: on a 100 by 50 rectangle, 20 to the right
            // at edge 3 moves corner 2 by (16, -8) and the size becomes 132 by 66.
            const POINT offset = OnDiagonal(a, Add(s[a], Sub(mouse, s[h])));
            c[a] = Add(s[a], offset);
            c[Wrap(a + 4)] = Sub(s[Wrap(a + 4)], offset);
            ScaleWithOpposite(a);
            break;
        }
        case 14:
        case 15: {
            const POINT startCentre = s[kQuadCentre];
            POINT point = mode == 15 ? Snap(mouse, startCentre, 3) : mouse;
            const std::int64_t limit = m_tolerance;
            const POINT home = DefaultCentre(m_start);
            // The default centre is tried before the eight points, and the first point in reach is
            // taken, not the nearest. Landing exactly on one of them is what lets NoteAnchor
            // recognise the tie at the next hit test.
            if (m_geometry.DistanceSquared(point.x, point.y, home.x, home.y) <= limit) {
                point = home;
            } else {
                for (int i = 0; i < 8; ++i)
                    if (m_geometry.DistanceSquared(point.x, point.y, s[i].x, s[i].y) <= limit) {
                        point = s[i];
                        break;
                    }
            }
            c[kQuadCentre] = point;
            break;
        }
        case 16:
        case 17: {
            const POINT press{m_drag.pressX, m_drag.pressY};
            const POINT target = mode == 17 ? Snap(mouse, press, 3) : mouse;
            const POINT offset = Sub(target, press);
            // Only the corners shift here; the centre comes along through FollowAnchor in Drag, so
            // one with anchor 10 stays in place.
            for (int i = 0; i < 8; i += 2)
                c[i] = Add(s[i], offset);
            break;
        }
        default: {  // 18, 19
            const POINT centre = s[kQuadCentre];
            POINT press{m_drag.pressX, m_drag.pressY};
            POINT target = mouse;
            if (mode == 19) {
                // The press point is snapped as well as the mouse, so the turn between them goes
                // from one 15-degree line to another instead of starting at an odd angle.
                press = Snap(press, centre, 1);
                target = Snap(target, centre, 1);
            }
            // A target on the centre gives no direction to turn to, and one equal to the press
            // means no turn; in both cases the drag-start corners remain.
            if (!Same(target, centre) && !Same(target, press))
                for (int i = 0; i < 8; i += 2)
                    c[i] = m_geometry.RotatePointByTurn(s[i], centre, press, target);  // press -> mouse
            break;
        }
    }
}
