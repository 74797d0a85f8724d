// The Path tool's hover: the hit test, the decision tables of the seven tool
// modes, the next-segment preview, and the geometry helpers the press, drag
// and release handlers share (objects/PathToolEditPress.cpp).

#include <cstdint>
#include <optional>

#include "image/Geometry.h"
#include "objects/CompoundPath.h"

namespace {

// Start value for the nearest-distance searches, so that the first candidate within reach is
// accepted.
constexpr double kNoHit = 1152921504606846976.0;  // 2^60
// Curves are tested at every twentieth of their parameter range, not exactly.
constexpr double kSampleStep = 0.05;

// Where the previewed segment ends: kAppend at the pointer, kJoin on the end of another path,
// kClose on the first node of the drawn one.
enum Preview { kNone, kAppend, kJoin, kClose };

// One entry of the decision tables. ApplyDecisionTable copies cursor and action into the event; a
// table that returns no cell leaves both as they were.
struct Cell {
    int cursor;
    int action;
    Preview preview = kNone;
};

struct Keys {
    bool alt;
    bool ctrl;
    bool shift;
};

POINT AtOffset(LONG x, LONG y, const C_NodeOffset& o) {
    // The sum is formed in double, so a large offset cannot wrap around as it could in LONG.
    return POINT{CutToInt(static_cast<double>(x) + o.dx), CutToInt(static_cast<double>(y) + o.dy)};
}

// Empty space under the pens that select: select, with Alt copy.
Cell EmptyCell(bool alt) {
    return alt ? Cell{10, 7} : Cell{9, 8};
}

// A node under the Add and Subtract pens: one inside a path (end code 0) or
// an open end of another path (1); none for the drawn path's own ends.
std::optional<Cell> NodeCell(int endCode) {
    if (endCode == 0) {
        return Cell{8, 19};
    }
    if (endCode == 1) {
        return Cell{8, 25};
    }
    return std::nullopt;
}

// Select and move what is hit, with Alt copy: the Ctrl columns of the pens,
// and the segment (and with Ctrl the anchor) columns of the other modes.
Cell CtrlCell(int kind, bool alt) {
    // The kinds come from HitTest: 1 is a segment, 2 an anchor, 3 a handle, and 0 nothing.
    switch (kind) {
        case 1:
            return alt ? Cell{10, 12} : Cell{9, 13};
        case 2:
            return alt ? Cell{10, 12} : Cell{9, 15};
        case 3:
            return alt ? Cell{10, 11} : Cell{11, 10};
        default:
            return EmptyCell(alt);
    }
}

// The Add and Subtract pens over a handle or empty space.
Cell AddSubHandleOrEmpty(int kind, bool alt) {
    if (kind == 3) {
        return alt ? Cell{10, 11} : Cell{9, 11};
    }
    return EmptyCell(alt);
}

// Ctrl is decided first and gives the same cells whether or not a path is being drawn. After that
// the two situations have separate tables, and only the drawing one asks for a preview. Handles
// count as empty space here unless Ctrl is held.
std::optional<Cell> NormalPen(bool drawing, const C_PathHit& hit, Keys k) {
    if (k.ctrl) {
        return CtrlCell(hit.kind, k.alt);
    }
    if (!drawing) {
        switch (hit.kind) {
            case 1:
                return k.shift ? Cell{3, 9} : Cell{7, 14};
            case 2:
                if (hit.endCode == 1) {
                    return Cell{5, 20};
                }
                if (hit.endCode != 0) {
                    return std::nullopt;
                }
                // Shift is tested before Alt and gives the same cell as empty space, so a path can
                // be started on top of an existing node.
                return k.shift ? Cell{3, 9} : (k.alt ? Cell{11, 16} : Cell{8, 19});
            default:
                return Cell{3, 9};
        }
    }
    // The fallback while drawing: it applies to empty space and handles, and with Shift also to
    // segments and to nodes with end code 0.
    const Cell append{1, 21, kAppend};
    if (hit.kind == 2) {
        switch (hit.endCode) {
            case 1:
                return Cell{5, 23, kJoin};
            case 2:
                return Cell{6, 22, kClose};
            case 3:
                return k.alt ? Cell{2, 24} : Cell{4, 24};
            default:
                return k.shift ? append : (k.alt ? Cell{11, 16} : Cell{8, 19});
        }
    }
    if (hit.kind == 1 && !k.shift) {
        return Cell{7, 14};
    }
    return append;
}

// Over a segment Alt matters only together with Ctrl, and over a node Ctrl matters only together
// with Alt. A node reaches NodeCell with Alt alone.
std::optional<Cell> AddPen(const C_PathHit& hit, Keys k) {
    switch (hit.kind) {
        case 1:
            return k.ctrl ? CtrlCell(1, k.alt) : Cell{7, 14};
        case 2:
            if (!k.alt) {
                return Cell{9, 15};
            }
            if (k.ctrl) {
                return Cell{10, 12};
            }
            return NodeCell(hit.endCode);
        default:
            return AddSubHandleOrEmpty(hit.kind, k.alt);
    }
}

// Alt works the other way round than in AddPen: the plain click on a node leads to NodeCell, and a
// segment needs Alt to get the cell 7, 14 that AddPen gives without Ctrl.
std::optional<Cell> SubPen(const C_PathHit& hit, Keys k) {
    switch (hit.kind) {
        case 1:
            return !k.alt ? Cell{9, 13} : (k.ctrl ? Cell{10, 12} : Cell{7, 14});
        case 2:
            if (k.ctrl) {
                return CtrlCell(2, k.alt);
            }
            if (k.alt) {
                return Cell{10, 12};
            }
            return NodeCell(hit.endCode);
        default:
            return AddSubHandleOrEmpty(hit.kind, k.alt);
    }
}

// Over a node Ctrl changes nothing unless Alt is held too. Over a handle it changes only the
// cursor, and the action stays 11.
std::optional<Cell> SelectMove(const C_PathHit& hit, Keys k) {
    switch (hit.kind) {
        case 1:
            return CtrlCell(1, k.alt);
        case 2:
            return !k.alt ? Cell{9, 15} : (k.ctrl ? Cell{11, 16} : Cell{10, 12});
        case 3:
            return k.ctrl ? Cell{9, 11} : Cell{11, 11};
        default:
            return EmptyCell(k.alt);
    }
}

// This mode has its own cells for nodes and handles; segments and empty space behave as in
// SelectMove. Ctrl turns a node back to selecting and moving but has no effect on a handle.
std::optional<Cell> AngleConversion(const C_PathHit& hit, Keys k) {
    switch (hit.kind) {
        case 1:
            return CtrlCell(1, k.alt);
        case 2:
            if (k.ctrl) {
                return CtrlCell(2, k.alt);
            }
            return k.alt ? Cell{11, 17} : Cell{11, 16};
        case 3:
            return k.alt ? Cell{10, 11} : Cell{11, 18};
        default:
            return EmptyCell(k.alt);
    }
}

// The result does not depend on whether a path is being drawn, so there is no such parameter. The
// open end of another path is tested before Shift, so Shift cannot force drawing there as it does
// over segments and nodes with end code 0.
std::optional<Cell> FreehandPen(const C_PathHit& hit, Keys k) {
    if (k.ctrl) {
        return CtrlCell(hit.kind, k.alt);
    }
    const Cell draw{13, 6};
    switch (hit.kind) {
        case 1:
            return k.shift ? draw : Cell{7, 14};
        case 2:
            if (hit.endCode == 1) {
                return Cell{4, 5};
            }
            if (hit.endCode != 0) {
                return std::nullopt;
            }
            return k.shift ? draw : (k.alt ? Cell{11, 16} : Cell{8, 19});
        default:
            return draw;
    }
}

std::optional<Cell> MagneticPen(bool drawing, const C_PathHit& hit, Keys k) {
    if (k.ctrl) {
        return CtrlCell(hit.kind, k.alt);
    }
    // The fallback cell itself depends on the state: with a path in progress it continues it and
    // shows a preview, without one it has a different cursor and action and no preview.
    const Cell trace = drawing ? Cell{1, 2, kAppend} : Cell{14, 1};
    switch (hit.kind) {
        case 1:
            return k.shift ? trace : Cell{7, 14};
        case 2:
            switch (hit.endCode) {
                case 0:
                    return k.shift ? trace : (k.alt ? Cell{11, 16} : Cell{8, 19});
                case 1:
                    return drawing ? Cell{5, 3, kJoin} : Cell{4, 0};
                case 2:
                    // Cell and std::nullopt have no common type, so the conditional needs one side
                    // spelled out as an optional.
                    return drawing ? std::optional<Cell>(Cell{6, 4, kClose}) : std::nullopt;
                default:
                    return drawing ? std::optional<Cell>(Cell{9, 15}) : std::nullopt;
            }
        default:
            return trace;
    }
}

}  // namespace

void C_CompoundPath::SetHitRadius(double zoom) {
    // A zoom of 0 or less is no zoom at all; it must not make every point a hit.
    m_hitRadius = zoom > 0.0 && zoom < 1.0 ? 8.0 / zoom : 8.0;
}

// Compares addresses only and does not dereference the argument, so a pointer kept from earlier
// can be checked against the current list. Null gives false.
bool C_CompoundPath::Contains(const C_BezierPath* subPath) const {
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        if (p == subPath) {
            return true;
        }
    }
    return false;
}

// The four points form a cubic Bezier segment. Setting them also switches the preview on;
// OnToolHover switches it off before every new decision.
void C_CompoundPath::SetPreview(POINT start, POINT control1, POINT control2, POINT end) {
    m_preview[0] = start;
    m_preview[1] = control1;
    m_preview[2] = control2;
    m_preview[3] = end;
    m_previewActive = TRUE;
}

// Finds the nearest anchor, shown handle or segment within reach, with anchors and handles ahead
// of segments of the same path. The end code is worked out last and depends on m_current, so that
// has to be up to date before the call.
void C_CompoundPath::HitTest(int x, int y, C_PathHit& hit) const {
    hit = C_PathHit{0, 0, nullptr, 0, 0, 0};
    double best = kNoHit;
    const auto take = [&](double d) {
        // Equal distances do not replace the earlier hit, so the path that comes first in the list
        // wins a tie.
        if (d < best && d <= m_hitRadius) {
            best = d;
            return true;
        }
        return false;
    };
    const auto squared = [&](double px, double py) {
        const double dx = px - x, dy = py - y;
        return dx * dx + dy * dy;
    };
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        const int count = p->GetNodeCount();
        const C_BezierNode* nodes = p->GetNodes();
        const auto testNode = [&](int i) {
            const C_BezierNode& n = nodes[i];
            // Once the anchor is taken, its handles are not tried, even if one is nearer.
            // Otherwise a short handle could make its anchor impossible to grab.
            if (take(squared(n.x, n.y))) {
                hit = C_PathHit{2, 0, p, i, 0, 0};
                return;
            }
            if ((n.state & C_BezierNode::kOutHandleShown) &&
                take(squared(static_cast<double>(n.x) + n.out.dx, static_cast<double>(n.y) + n.out.dy))) {
                hit = C_PathHit{3, 0, p, i, 0, 0};
                return;
            }
            if ((n.state & C_BezierNode::kInHandleShown) &&
                take(squared(static_cast<double>(n.x) + n.in.dx, static_cast<double>(n.y) + n.in.dy))) {
                hit = C_PathHit{3, 0, p, i, 0, 1};
            }
        };
        if (count == 0) {
            continue;
        }
        // The two ends of an open path can be hit without selecting it, since other paths are
        // joined there. The remaining nodes and their handles answer only on a selected path.
        if (!p->IsClosed()) {
            testNode(0);
            if (count > 1) {
                testNode(count - 1);
            }
        }
        if (p->IsSelected()) {
            // The ends of an open path were tested above, so only the nodes between them are left;
            // a closed path has had none tested yet.
            const int first = p->IsClosed() ? 0 : 1;
            const int last = p->IsClosed() ? count - 1 : count - 2;
            for (int i = first; i <= last; ++i) {
                testNode(i);
            }
        }
        // Segments are tried only while nothing at all has been hit, here or in an earlier path. A
        // node of a later path can still replace an earlier segment hit, but only if it is
        // strictly nearer.
        if (hit.kind != 0) {
            continue;
        }
        const int segments = p->IsClosed() ? count : count - 1;
        for (int i = 0; i < segments; ++i) {
            // The last segment of a closed path leads back to node 0.
            const int j = i + 1 < count ? i + 1 : 0;
            Vector2 previous(nodes[i].x, nodes[i].y);
            for (double t = kSampleStep; t < 1.0; t += kSampleStep) {
                const Vector2 sample = p->PointOnSegment(i, j, t);
                // The distance is taken to the chord between two samples, so the pointer need not
                // be close to a sample itself.
                if (take(previous.ConstrainToSegment(sample.x, sample.y, x, y).LengthSquared())) {
                    hit = C_PathHit{1, 0, p, i, j, 0};
                }
                previous = sample;
            }
        }
    }
    if (hit.kind == 2) {
        const int last = hit.subPath->GetNodeCount() - 1;
        if (hit.subPath == m_current) {
            // The last node is tested first, so a drawn path with a single node gives 3 and not 2,
            // and no table offers to close it.
            hit.endCode = hit.node == last ? 3 : (hit.node == 0 ? 2 : 0);
        } else if (!hit.subPath->IsClosed() && (hit.node == 0 || hit.node == last)) {
            hit.endCode = 1;
        }
    }
}

// Looks for the nearest end of an open path within reach. The outputs are written only when
// something is found and are optional; without either, the first end in reach answers the question
// and the search stops early.
BOOL C_CompoundPath::NearestOpenEnd(int x, int y, const C_BezierPath* drawn, C_BezierPath** found,
                                    int* node) const {
    double best = kNoHit;
    BOOL any = FALSE;
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        const int count = p->GetNodeCount();
        if (p->IsClosed() || count == 0) {
            continue;
        }
        const C_BezierNode* nodes = p->GetNodes();
        // The drawn path offers only its first node, because its last one is where the drawing
        // continues from. A path with one node offers that node once; -1 marks the missing
        // candidate.
        const int candidates[2] = {0, count > 1 && p != drawn ? count - 1 : -1};
        for (int i : candidates) {
            if (i < 0) {
                continue;
            }
            const double dx = static_cast<double>(nodes[i].x) - x, dy = static_cast<double>(nodes[i].y) - y;
            const double d = dx * dx + dy * dy;
            if (d < best && d <= m_hitRadius) {
                if (!found && !node) {
                    return TRUE;
                }
                best = d;
                any = TRUE;
                if (found) {
                    *found = p;
                }
                if (node) {
                    *node = i;
                }
            }
        }
    }
    return any;
}

// With Shift, moves the pointer onto the nearest of the lines at multiples of 45 degrees through
// the point of the press.
POINT C_CompoundPath::ConstrainToOctant(const C_PathToolEvent& event) const {
    if (!event.shift) {
        return POINT{event.x, event.y};
    }
    static constexpr POINT kDirections[8] = {{100, 0},  {100, 100},   {0, 100},  {-100, 100},
                                             {-100, 0}, {-100, -100}, {0, -100}, {100, -100}};
    const C_Geometry g;
    const LONG vx = event.x - event.downX, vy = event.y - event.downY;
    int bestIndex = 0;
    std::int64_t best = 0;
    for (int k = 0; k < 8; ++k) {
        // The rejection is the part of the drag at right angles to a direction, so the shortest
        // one marks the best line. A drag of (10, 3) lies 3 away from the horizontal and about 5
        // from the diagonal, and becomes (10, 0). Opposite directions share a line and tie; the
        // first one is kept and projects to the same point.
        const POINT r = g.RejectPoint(kDirections[k].x, kDirections[k].y, vx, vy);
        const std::int64_t d = g.LengthSquared(r.x, r.y);
        if (k == 0 || d < best) {
            best = d;
            bestIndex = k;
        }
    }
    const POINT along = g.ProjectPoint(kDirections[bestIndex].x, kDirections[bestIndex].y, vx, vy);
    return POINT{event.downX + along.x, event.downY + along.y};
}

// Takes over the tracing settings, keeps the action chosen at the press, and lets the previewed
// segment follow the pointer. Without a node in the drawn path the preview stays as it was.
void C_CompoundPath::UpdatePreview(C_PathToolEvent& event) {
    m_searchRadius = event.searchRadius;
    m_contrastThreshold = event.contrastThreshold;
    m_snapToNearerEdges = event.snapToNearerEdges;
    m_isolationThreshold = event.isolationThreshold;
    event.action = m_downEvent.action;
    if (m_current && m_current->GetNodeCount() > 0) {
        const C_BezierNode& last = m_current->GetNodes()[m_current->GetNodeCount() - 1];
        const POINT pointer{event.x, event.y};
        // The second control point equals the end point, since the new node has no handle yet.
        SetPreview(POINT{last.x, last.y}, AtOffset(last.x, last.y, last.out), pointer, pointer);
    }
}

// Selects the nodes inside the dragged rectangle and every path it touches. Shift adds to the
// existing selection; without it the states of all paths are cleared first, including those the
// rectangle misses.
void C_CompoundPath::SelectInMarquee(const C_PathToolEvent& event) {
    // The drag can run in any direction, so the corners are put in order before the polygon is
    // built.
    const LONG left = m_marquee[0] < m_marquee[2] ? m_marquee[0] : m_marquee[2];
    const LONG right = m_marquee[0] < m_marquee[2] ? m_marquee[2] : m_marquee[0];
    const LONG top = m_marquee[1] < m_marquee[3] ? m_marquee[1] : m_marquee[3];
    const LONG bottom = m_marquee[1] < m_marquee[3] ? m_marquee[3] : m_marquee[1];
    const POINT corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const C_Geometry g;
    PolygonRecord polygon;
    g.PreparePolygon(polygon, corners, 4);
    const auto inside = [&](const Vector2& v) {
        return g.PointInPolygon(polygon, CutToInt(v.x), CutToInt(v.y));
    };
    for (C_BezierPath* p = m_first; p; p = p->GetNext()) {
        if (!event.shift) {
            p->ClearStates();
        }
        const int count = p->GetNodeCount();
        C_BezierNode* nodes = p->GetNodes();
        bool touched = false;
        const auto sampleSegment = [&](int i, int j) {
            for (double t = kSampleStep; t < 1.0 && !touched; t += kSampleStep) {
                touched = inside(p->PointOnSegment(i, j, t));
            }
        };
        for (int i = 0; i < count; ++i) {
            if (g.PointInPolygon(polygon, nodes[i].x, nodes[i].y)) {
                nodes[i].state |= C_BezierNode::kSelected;
                // One touch is enough to select the path, so no further segments are sampled. The
                // loop still runs on, because each node inside needs its own flag.
                touched = true;
            } else if (!touched && i + 1 < count) {
                sampleSegment(i, i + 1);
            }
        }
        // The closing segment has no following index, so the loop above leaves it out.
        if (!touched && p->IsClosed() && count > 0) {
            sampleSegment(count - 1, 0);
        }
        if (touched) {
            p->SetSelected(TRUE);
            if (event.alt) {
                // With Alt a touched path is selected as a whole, so the flags set node by node
                // are dropped first.
                p->SetAllStates(0);
                p->SelectAllNodes(TRUE);
            }
        }
    }
}

// Picks the table for the tool mode, stores its cursor and action in the event, and sets up the
// preview the cell asks for. An unknown mode or an empty cell changes nothing.
void C_CompoundPath::ApplyDecisionTable(C_PathToolEvent& event) {
    const bool drawing = m_current != nullptr;
    const Keys keys{event.alt != 0, event.ctrl != 0, event.shift != 0};
    std::optional<Cell> cell;
    switch (event.toolMode) {
        case 0:
            cell = NormalPen(drawing, event.hit, keys);
            break;
        case 1:
            cell = AddPen(event.hit, keys);
            break;
        case 2:
            cell = SubPen(event.hit, keys);
            break;
        case 3:
            cell = SelectMove(event.hit, keys);
            break;
        case 4:
            cell = AngleConversion(event.hit, keys);
            break;
        case 5:
            cell = FreehandPen(event.hit, keys);
            break;
        case 6:
            cell = MagneticPen(drawing, event.hit, keys);
            break;
        default:
            break;
    }
    if (!cell) {
        return;
    }
    event.cursor = cell->cursor;
    event.action = cell->action;
    if (cell->preview == kNone || !drawing || m_current->GetNodeCount() == 0) {
        return;
    }
    const C_BezierNode* drawn = m_current->GetNodes();
    const C_BezierNode& last = drawn[m_current->GetNodeCount() - 1];
    const POINT start{last.x, last.y};
    const POINT control1 = AtOffset(last.x, last.y, last.out);
    if (cell->preview == kAppend) {
        const POINT pointer{event.x, event.y};
        SetPreview(start, control1, pointer, pointer);
    } else if (cell->preview == kJoin) {
        const C_BezierNode& end = event.hit.subPath->GetNodes()[event.hit.node];
        // The handle on the open side of the end is used: the outgoing one at the last node, the
        // incoming one at node 0. This cell occurs only for a hit on another path's end, so
        // subPath is set.
        SetPreview(start, control1, AtOffset(end.x, end.y, event.hit.node != 0 ? end.out : end.in),
                   POINT{end.x, end.y});
    } else {
        const C_BezierNode& end = drawn[0];
        SetPreview(start, control1, AtOffset(end.x, end.y, end.in), POINT{end.x, end.y});
    }
}

// Runs one hover step. The order matters: the hit radius and m_current have to be settled before
// HitTest, and the preview has to be off before the table may switch it on again.
void C_CompoundPath::OnToolHover(C_PathToolEvent& event) {
    SetHitRadius(event.zoom);
    // Changing to another tool, or between the two pens, ends the drawing.
    const bool keepsDrawing =
        (event.toolMode == 0 && m_searchRadius == 0) || (event.toolMode == 6 && m_searchRadius != 0);
    if (!keepsDrawing) {
        // Only the pointer is dropped; the sub-path itself is not removed here.
        m_current = nullptr;
    }
    m_searchRadius = event.toolMode == 6 ? event.searchRadius : 0;
    m_contrastThreshold = event.contrastThreshold;
    m_snapToNearerEdges = event.snapToNearerEdges;
    m_isolationThreshold = event.isolationThreshold;
    m_previewActive = FALSE;
    HitTest(event.x, event.y, event.hit);
    ApplyDecisionTable(event);
}
