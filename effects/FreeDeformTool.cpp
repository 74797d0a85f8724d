/*
 * Maintains a closed Bezier outline whose four marked corners divide it into the four sides of a
 * deformation envelope. Presets lay out the nodes inside m_area, and mouse events then pass to the
 * shared m_outline, which does the path editing. Before an edit that changes the shape,
 * PushHistory stores a clone of the outline and the curves; Undo and Redo swap those stored states
 * with the live one. MakeEnvelope finally flattens each side into points and hands them over with
 * the current curves. The corner marks must survive every edit, because BuildOutline refuses an
 * outline without exactly four.
 */
#include "effects/FreeDeformTool.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "image/Geometry.h"
#include "image/PixelBlend.h"

// The cast is needed because the bit operations promote the BYTE to int. Only the one flag
// changes, so the other marks in the type byte survive.
void SetNodeSmooth(C_BezierNode& node, BOOL on) {
    node.type =
        static_cast<BYTE>(on ? node.type | C_BezierNode::kSmooth : node.type & ~C_BezierNode::kSmooth);
}

void SetNodeRunMark(C_BezierNode& node, BOOL on) {
    node.type =
        static_cast<BYTE>(on ? node.type | C_BezierNode::kRunMark : node.type & ~C_BezierNode::kRunMark);
}

void SetNodeCornerMark(C_BezierNode& node, BOOL on) {
    node.type = static_cast<BYTE>(on ? node.type | C_BezierNode::kCornerMark
                                     : node.type & ~C_BezierNode::kCornerMark);
}

BOOL IsCornerNode(const C_BezierNode& node) {
    return (node.type & C_BezierNode::kCornerMark) != 0;
}

// Assigning type outright also clears the corner and run marks, so a corner mark has to be set
// after this call, as BuildPresetPath does.
void InitBezierNode(C_BezierNode& node) {
    node.in = C_NodeOffset{0, 0};
    node.out = C_NodeOffset{0, 0};
    node.x = 0;
    node.y = 0;
    node.state = 7;
    node.type = C_BezierNode::kSmooth;
    node.length = 0.0f;
}

C_FreeDeformTool::C_FreeDeformTool() : m_outline(std::make_shared<C_CompoundPath>()) {
    InitChannelMapRecord(m_curves, true);
}

// Delegation creates m_outline first; SetRect needs it, since ApplyPreset builds the rectangle
// into that path.
C_FreeDeformTool::C_FreeDeformTool(int left, int top, int right, int bottom) : C_FreeDeformTool() {
    SetRect(left, top, right, bottom);
}

// The shared pointers free a path held by both a slot and the outline once.
C_FreeDeformTool::~C_FreeDeformTool() = default;

// Replaces the current shape with the rectangle and saves no undo step. The right and bottom edges
// are exclusive; ApplyPreset places nodes on the last column and row inside them.
void C_FreeDeformTool::SetRect(int left, int top, int right, int bottom) {
    m_area = RECT{left, top, right, bottom};
    ApplyPreset(kDeformRectangular);
}

BOOL C_FreeDeformTool::GetBounds(RECT& rect) {
    return m_outline && m_outline->GetBounds(&rect) ? TRUE : FALSE;
}

BOOL C_FreeDeformTool::DrawOutline(int x, int y, C_Image* mask, int fillMode) {
    return m_outline->FillToImage(x, y, mask, fillMode, TRUE);
}

void C_FreeDeformTool::SelectOutline() {
    if (C_BezierPath* p = Outline()) {
        p->SetSelected(TRUE);
    }
}

// Add Pen on the outline alone: no image to trace; the magnetic values are
// fixed (snap to nearer edges 1, isolation 10.0).
void C_FreeDeformTool::FillEvent(int x, int y, C_PathToolEvent& event) const {
    event.toolMode = 1;
    event.x = x;
    event.y = y;
    event.image = nullptr;
    event.layerX = 0;
    event.layerY = 0;
    event.fitTolerance = 2.0;
    event.searchRadius = 10;
    event.contrastThreshold = 100;
    event.snapToNearerEdges = 1;
    event.isolationThreshold = 10.0;
}

// The outline picks the action and the hit first; two of its choices are then replaced to keep a
// single figure with four corners. The modifiers and zoom are remembered because ButtonUp receives
// no event of its own.
void C_FreeDeformTool::Hover(int x, int y, C_PathToolEvent& event) {
    FillEvent(x, y, event);
    m_alt = event.alt;
    m_ctrl = event.ctrl;
    m_shift = event.shift;
    m_zoom = event.zoom;
    m_outline->OnToolHover(event);
    if (event.action == kPathActCloneSubPath) {
        // The outline is one figure: where a clone would start, the anchor is renewed.
        event.action = kPathActRenewHandles;
        event.cursor = 11;
    } else if (event.action == kPathActDeleteAnchor && event.hit.subPath != nullptr && event.hit.node >= 0 &&
               event.hit.node < event.hit.subPath->GetNodeCount() &&
               IsCornerNode(event.hit.subPath->GetNodes()[event.hit.node])) {
        // The four corners stay: deleting one becomes moving it.
        event.action = kPathActMoveAnchor;
        event.cursor = 9;
    }
}

// Runs Hover first so that the action and hit belong to the pressed position and already carry the
// corner and clone replacements.
void C_FreeDeformTool::ButtonDown(int x, int y, C_PathToolEvent& event) {
    Hover(x, y, event);
    m_pending = FALSE;
    m_compare = FALSE;
    // The snapshot has to be taken before OnToolButtonDown, which may already alter the outline;
    // taken later, undo would return to a partly edited shape.
    if (event.action >= 10 && event.action <= 20) {
        m_pending = TRUE;
        PushHistory();
    }
    m_outline->OnToolButtonDown(event);
}

void C_FreeDeformTool::Drag(int x, int y, C_PathToolEvent& event) {
    FillEvent(x, y, event);
    m_alt = event.alt;
    m_ctrl = event.ctrl;
    m_shift = event.shift;
    m_outline->OnToolDrag(event);
}

// Builds a fresh event from the modifiers of the latest Hover or Drag and the zoom of the latest
// Hover, then decides whether the gesture counts as a modification.
void C_FreeDeformTool::ButtonUp(int x, int y) {
    C_PathToolEvent event{};
    FillEvent(x, y, event);
    event.alt = m_alt;
    event.ctrl = m_ctrl;
    event.shift = m_shift;
    event.zoom = m_zoom;
    m_outline->OnToolButtonUp(event);
    SelectOutline();
    if (!m_pending) {
        m_modified = FALSE;
    } else if (m_compare) {
        // PushHistory advanced m_position past the entry it wrote, so the shape from before the
        // press is one slot below. A press and release that leaves the path equal to it clears
        // m_modified.
        const HistoryEntry* saved = m_position > 0 ? m_history[m_position - 1].get() : nullptr;
        const C_BezierPath* before = saved && saved->path ? saved->path->GetFirstSubPath() : nullptr;
        const C_BezierPath* now = Outline();
        const bool same = before && now && now->IsEqual(before);
        m_modified = same ? FALSE : TRUE;
    } else {
        m_modified = TRUE;
    }
}

void C_FreeDeformTool::FreeHistorySlot(int index) {
    // The path goes with the entry unless the outline still holds it.
    m_history[index].reset();
}

// Saves the live state in slot m_position and steps past it. Returns the new m_top, at least 1, or
// 0 when the clone or the entry can't be allocated. From an empty history, the first call fills
// slot 0 and leaves m_position and m_top at 1.
int C_FreeDeformTool::PushHistory() {
    m_modified = TRUE;
    m_pending = TRUE;
    // A new edit after an undo drops the states that Redo could have reached. Slot m_position
    // itself is not freed here, since it is overwritten below.
    if (m_position < m_top) {
        for (int i = m_position + 1; i <= m_top; ++i) {
            FreeHistorySlot(i);
        }
        m_top = m_position;
    }
    // With the history full, the oldest step is dropped and the rest move down one slot, so both
    // indices drop by one to keep naming the same states.
    if (m_position == kMaxUndoSteps) {
        FreeHistorySlot(0);
        for (int i = 1; i < kHistorySlots; ++i) {
            m_history[i - 1] = std::move(m_history[i]);
        }
        --m_position;
        --m_top;
    }
    std::shared_ptr<C_CompoundPath> clone(m_outline->Clone(FALSE));
    if (!clone) {
        return 0;
    }
    if (!m_history[m_position]) {
        m_history[m_position].reset(new (std::nothrow) HistoryEntry);
        if (!m_history[m_position]) {
            return 0;
        }
    }
    // After Undo or Redo this slot shares its path object with m_outline. Putting the clone here
    // ends that sharing, so later edits of the outline don't reach the saved step.
    m_history[m_position]->path = std::move(clone);
    m_history[m_position]->curves = m_curves;
    ++m_position;
    ++m_top;
    m_compare = TRUE;
    return m_top;
}

// Parks the live state in slot m_position so Redo can return to it, then takes the state one slot
// below. With two saved steps m_position is 2: the live state goes to slot 2, slot 1 becomes live,
// and m_top stays 2.
void C_FreeDeformTool::Undo() {
    if (m_position <= 0 || !m_history[m_position - 1]) {
        return;
    }
    m_modified = TRUE;
    if (!m_history[m_position]) {
        m_history[m_position].reset(new (std::nothrow) HistoryEntry);
    }
    if (m_history[m_position]) {
        // The pointer is shared, not cloned; the outline is replaced just below, so the slot
        // becomes the holder of this path.
        m_history[m_position]->path = m_outline;
        m_history[m_position]->curves = m_curves;
    } else {
        // Without an entry to hold the live state there is nothing to redo to, so the top comes
        // down while the undo itself still goes ahead.
        --m_top;
    }
    --m_position;
    m_outline = m_history[m_position]->path;
    m_curves = m_history[m_position]->curves;
    SelectOutline();
}

// Mirror of Undo: the live state goes into the slot being left, and the next slot becomes live.
// The path is tested before anything changes, so a missing entry leaves the state as it was.
void C_FreeDeformTool::Redo() {
    if (m_position >= m_top || !m_history[m_position + 1] || !m_history[m_position + 1]->path) {
        return;
    }
    m_modified = TRUE;
    if (m_history[m_position]) {
        m_history[m_position]->path = m_outline;
        m_history[m_position]->curves = m_curves;
    }
    ++m_position;
    m_outline = m_history[m_position]->path;
    m_curves = m_history[m_position]->curves;
    SelectOutline();
}

// New curves and a new shape given together make one undo step, because the push happens once,
// before either is applied. Null curves with kDeformSameShape do nothing.
void C_FreeDeformTool::SetStateAndPreset(const C_DeformCurves* curves, int shape) {
    if (curves != nullptr) {
        PushHistory();
        m_curves = *curves;
    } else if (shape != kDeformSameShape) {
        PushHistory();
    }
    if (shape != kDeformSameShape) {
        ApplyPreset(shape);
    }
}

// Presets ---------------------------------------------------------------------

void C_FreeDeformTool::BuildPresetPath(const std::vector<Vector2>& points, const std::vector<bool>& corners,
                                       bool smooth) {
    // A history slot may hold the outline itself (after an undo): the new
    // shape goes into a path of its own then.
    if (m_outline.use_count() > 1) {
        m_outline = std::make_shared<C_CompoundPath>();
    }
    m_outline->Clear();
    std::unique_ptr<C_BezierPath> made(new (std::nothrow) C_BezierPath);
    if (made == nullptr || !made->AllocNodes(static_cast<int>(points.size()), TRUE)) {
        return;
    }
    C_BezierPath* p = made.get();
    C_BezierNode* n = p->GetNodes();
    for (size_t i = 0; i < points.size(); ++i) {
        InitBezierNode(n[i]);
        n[i].x = CutToInt(points[i].x);
        n[i].y = CutToInt(points[i].y);
        SetNodeCornerMark(n[i], corners[i] ? TRUE : FALSE);
    }
    p->SetClosed(TRUE);
    // Tangents are read in a second pass, once every node has its position and the path is closed.
    // Each node gets two opposite handles of half the tangent, which makes the curve pass through
    // it without a kink.
    if (smooth) {
        for (int i = 0; i < p->GetNodeCount(); ++i) {
            const Vector2 t = p->GetTangentAt(i).Scaled(0.5);
            SetNodeSmooth(n[i], TRUE);
            n[i].in = C_NodeOffset{CutToInt(t.x), CutToInt(t.y)};
            n[i].out = C_NodeOffset{CutToInt(-t.x), CutToInt(-t.y)};
        }
    }
    // Ownership passes to the outline here; p stays usable because it points to the same path.
    m_outline->AddSubPath(made.release());
    p->SetSelected(TRUE);
}

// Nodes run clockwise on screen from the top left, and each shape marks exactly four of them as
// corners, which BuildOutline relies on. Sizes are measured between edge pixels: an area of
// 0,0,101,51 gives W = 100 and H = 50.
void C_FreeDeformTool::ApplyPreset(int shape) {
    const double l = m_area.left;
    const double t = m_area.top;
    const double r = static_cast<double>(m_area.right) - 1;
    const double b = static_cast<double>(m_area.bottom) - 1;
    const Vector2 TL(l, t), TR(r, t), BR(r, b), BL(l, b);
    const double W = TR.Difference(TL).Length();
    const double H = BL.Difference(TL).Length();
    auto mid = [](const Vector2& a, const Vector2& c) { return Vector2((a.x + c.x) / 2, (a.y + c.y) / 2); };
    auto at = [](const Vector2& p, double dx, double dy) { return Vector2(p.x + dx, p.y + dy); };
    const Vector2 Mt = mid(TL, TR), Mr = mid(TR, BR), Mb = mid(BR, BL), Ml = mid(BL, TL);
    const bool C = true, o = false;

    std::vector<Vector2> pts;
    std::vector<bool> cs;
    bool smooth = false;
    switch (shape) {
        case kDeformPentagonal: {
            // With W = 100 and H = 50, a is about 17.3 and d about 19.6. The apex Mt is not a
            // corner, so the top side consists of two segments meeting there.
            const double a = 0.3454915 * H, d = 0.1961232 * W;
            pts = {at(TL, 0, a), Mt, at(TR, 0, a), at(BR, -d, 0), at(BL, d, 0)};
            cs = {C, o, C, C, C};
            break;
        }
        case kDeformHexagonal: {
            const double a = 0.2257081 * H;
            pts = {at(TL, 0, a), Mt, at(TR, 0, a), at(BR, 0, -a), Mb, at(BL, 0, -a)};
            cs = {C, o, C, C, o, C};
            break;
        }
        case kDeformOctagonal: {
            // Each corner mark sits at the middle of a slanted edge, halfway between (d, 0) and
            // (0, e) at the top left, so neighbouring sides share that edge equally.
            const double d = 0.3086583 * W, e = 0.3086583 * H;
            pts = {at(TL, d / 2, e / 2), at(TL, d, 0),          at(TR, -d, 0),          at(TR, -d / 2, e / 2),
                   at(TR, 0, e),         at(BR, 0, -e),         at(BR, -d / 2, -e / 2), at(BR, -d, 0),
                   at(BL, d, 0),         at(BL, d / 2, -e / 2), at(BL, 0, -e),          at(TL, 0, e)};
            cs = {C, o, o, C, o, o, C, o, o, C, o, o};
            break;
        }
        case kDeformOctagonal2:
        case kDeformStar: {
            // The straight line between two neighbouring edge midpoints passes a quarter of the
            // way in from the corner. An inset of 0.31 lies beyond it and gives a star's notches;
            // 0.09 lies outside it and gives a convex octagon.
            const double k = shape == kDeformStar ? 0.3086583 : 0.0883883475;
            const double d = k * W, e = k * H;
            pts = {at(TL, d, e), Mt, at(TR, -d, e), Mr, at(BR, -d, -e), Mb, at(BL, d, -e), Ml};
            cs = {C, o, C, o, C, o, C, o};
            break;
        }
        case kDeformOval: {
            // The factor is (1 - cos 45°) / 2, which puts the four nodes on the ellipse inscribed
            // in the area.
            const double d = 0.1464466 * W, e = 0.1464466 * H;
            pts = {at(TL, d, e), at(TR, -d, e), at(BR, -d, -e), at(BL, d, -e)};
            cs = {C, C, C, C};
            smooth = true;
            break;
        }
        case kDeformOval2:
        case kDeformDrop:
        case kDeformDoubleDrop:
        case kDeformHeart:
            // The doubled nodes at the top and bottom are corners, so the top and bottom sides
            // have no length, while the right and left sides run through Mr and Ml.
            pts = {Mt, Mt, Mr, Mb, Mb, Ml};
            cs = {C, C, o, C, C, o};
            smooth = true;
            break;
        default:
            // The rectangle: corners with zero handles.
            BuildPresetPath({TL, TR, BR, BL}, {C, C, C, C}, false);
            if (C_BezierPath* p = Outline()) {
                for (int i = 0; i < p->GetNodeCount(); ++i) {
                    SetNodeSmooth(p->GetNodes()[i], FALSE);
                }
            }
            return;
    }
    BuildPresetPath(pts, cs, smooth);
    C_BezierPath* p = Outline();
    if (p == nullptr) {
        return;
    }
    if (!smooth) {
        p->StraightenSegments();
        return;
    }
    // Depends on the enum order: the plain oval must come before kDeformOval2, and the shapes
    // built on doubled nodes must not.
    if (shape < kDeformOval2) {
        return;
    }
    // The two-point base: the segment between the two top nodes and the one
    // between the two bottom nodes shrink to a point.
    C_BezierNode* n = p->GetNodes();
    n[0].out = C_NodeOffset{0, 0};
    n[1].in = C_NodeOffset{0, 0};
    n[3].out = C_NodeOffset{0, 0};
    n[4].in = C_NodeOffset{0, 0};
    // A quarter turn that keeps the handle's length: (0, -20) becomes (-20, 0).
    auto perp = [](const C_NodeOffset& v) { return C_NodeOffset{v.dy, -v.dx}; };
    auto neg = [](const C_NodeOffset& v) { return C_NodeOffset{-v.dx, -v.dy}; };
    switch (shape) {
        case kDeformOval2: {
            // If the left node's out handle is (0, -20), q is (-20, 0): the top handles then point
            // left and right, and so do the bottom ones, rounding both ends.
            const C_NodeOffset q = perp(n[5].out);
            n[0].in = q;
            n[1].out = neg(q);
            n[3].in = neg(q);
            n[4].out = q;
            break;
        }
        case kDeformDrop: {
            // Only the bottom pair is levelled; the top pair keeps its handles from
            // BuildPresetPath. The double drop takes the default case and keeps them at both ends.
            const C_NodeOffset q = perp(n[2].out);
            n[3].in = q;
            n[4].out = neg(q);
            break;
        }
        case kDeformHeart: {
            // The two top handles turn a quarter in opposite directions. The top pair then sinks
            // by H / 4 to form the notch and the side nodes rise by H / 8; for H = 200 that is 50
            // and 25.
            n[0].in = C_NodeOffset{-n[0].in.dy, n[0].in.dx};
            n[1].out = perp(n[1].out);
            const LONG down = CutToInt(H / 4);
            const LONG up = CutToInt(H / 8);
            n[0].y += down;
            n[1].y += down;
            n[2].y -= up;
            n[5].y -= up;
            break;
        }
        default:
            break;
    }
}

// Outline sides --------------------------------------------------------------

BOOL C_FreeDeformTool::BuildOutline(std::vector<POINT> (&sides)[4], BOOL dense, RECT& bounds) {
    const C_BezierPath* p = Outline();
    if (p == nullptr) {
        return FALSE;
    }
    int c[4];
    int found = 0;
    // Counting stops at a fifth corner, which is already enough to reject the outline.
    for (int i = 0; i < p->GetNodeCount() && found <= 4; ++i) {
        if (IsCornerNode(p->GetNodes()[i])) {
            if (found < 4) {
                c[found] = i;
            }
            ++found;
        }
    }
    // Only an outline with exactly its four corners has four sides.
    if (found != 4) {
        return FALSE;
    }
    const C_Geometry geometry;
    std::vector<POINT> built[4];
    try {
        std::vector<BYTE> types;
        for (int i = 0; i < 4; ++i) {
            // The fourth side has no later corner to stop at, so it passes -1 with the closing
            // flag set.
            const int last = i < 3 ? c[i + 1] : -1;
            const int n = p->Flatten(0, 0, built[i], types, i == 3 ? TRUE : FALSE, c[i], last);
            if (n <= 0) {
                return FALSE;
            }
            if (dense) {
                // count goes in as the number of vertices and comes back as the number of pixels.
                int count = n;
                std::unique_ptr<POINT[]> pixels = geometry.RasterizePolyline(built[i].data(), count);
                if (count == 0) {
                    // A side of one point (two corners on one spot) stays that point.
                    continue;
                }
                if (!pixels || count < 0) {
                    return FALSE;
                }
                built[i].assign(pixels.get(), pixels.get() + count);
            }
        }
    } catch (const std::bad_alloc&) {
        for (auto& side : sides) {
            side.clear();
        }
        return FALSE;
    }
    LONG minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const auto& side : built) {
        for (const POINT& q : side) {
            minX = std::min(minX, q.x);
            minY = std::min(minY, q.y);
            maxX = std::max(maxX, q.x);
            maxY = std::max(maxY, q.y);
        }
    }
    // Makes right and bottom exclusive, as in SetRect: a largest x of 100 gives 101. The test
    // keeps INT_MAX from overflowing.
    auto past = [](LONG v) { return v == INT_MAX ? v : v + 1; };
    bounds = RECT{minX, minY, past(maxX), past(maxY)};
    for (int i = 0; i < 4; ++i) {
        sides[i] = std::move(built[i]);
    }
    return TRUE;
}

// On success the caller owns the four arrays and must release them with free. On failure all
// pointers are null and all counts zero, and bounds is not written.
BOOL C_FreeDeformTool::BuildOutline(POINT* sides[4], int counts[4], BOOL dense, RECT* bounds) {
    for (int i = 0; i < 4; ++i) {
        sides[i] = nullptr;
        counts[i] = 0;
    }
    std::vector<POINT> built[4];
    RECT made{};
    if (!BuildOutline(built, dense, made)) {
        return FALSE;
    }
    // The envelope record keeps its sides as malloc'd arrays.
    for (int i = 0; i < 4; ++i) {
        sides[i] = static_cast<POINT*>(std::malloc(sizeof(POINT) * built[i].size()));
        if (sides[i] == nullptr) {
            // The pointers were nulled at the start, so this loop can also free sides that were
            // not reached yet.
            for (int k = 0; k < 4; ++k) {
                std::free(sides[k]);
                sides[k] = nullptr;
                counts[k] = 0;
            }
            return FALSE;
        }
        std::memcpy(sides[i], built[i].data(), sizeof(POINT) * built[i].size());
        counts[i] = static_cast<int>(built[i].size());
    }
    if (bounds != nullptr) {
        *bounds = made;
    }
    return TRUE;
}

// The old sides are released first, because BuildOutline overwrites the pointers without freeing
// them. The curves are copied only when the sides were built.
BOOL C_FreeDeformTool::MakeEnvelope(C_DeformEnvelope& envelope, RECT* bounds) {
    envelope.Free();
    RECT local;
    if (!BuildOutline(envelope.sides, envelope.counts, TRUE, bounds ? bounds : &local)) {
        return FALSE;
    }
    envelope.curves = m_curves;
    return TRUE;
}
