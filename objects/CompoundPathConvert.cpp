// Paths built from pixels and from platform path points.

#include <algorithm>
#include <cmath>

#include "image/ContourTracer.h"
#include "image/Image.h"
#include "objects/CompoundPath.h"
#include "objects/CompoundPathFigure.h"
#include "platform/gdi/GdiPath.h"

namespace {

constexpr double kMinTolerance = 0.5;
constexpr double kMaxTolerance = 10.0;

// (p - anchor) as a control offset.
C_NodeOffset OffsetFrom(const POINT& p, const C_BezierNode& anchor) {
    return C_NodeOffset{FigureCoord(p.x, -static_cast<std::int64_t>(anchor.x)),
                        FigureCoord(p.y, -static_cast<std::int64_t>(anchor.y))};
}

}  // namespace

BOOL C_CompoundPath::FromSelection(C_Image* mask, int x, int y, double tolerance, BOOL append) {
    if (!append) {
        Clear();
    }
    // NaN counts as the finest tolerance.
    tolerance = tolerance >= kMinTolerance ? std::min(tolerance, kMaxTolerance) : kMinTolerance;
    if (!mask) {
        return FALSE;
    }
    C_BezierPath* oldHead = m_first;
    ContourTracer tracer;
    if (tracer.Trace(*mask, *this) != 0) {
        return FALSE;
    }
    // The traced contours went in ahead of the old head.
    for (C_BezierPath* p = m_first; p && p != oldHead; p = p->GetNext()) {
        p->FitCurve(tolerance, 0, -1);
        p->Offset(x, y);
        if (p->GetNodeCount() > 2) {
            p->SetClosed(TRUE);
        }
    }
    return TRUE;
}

BOOL C_CompoundPath::FromPathPoints(const POINT* points, const BYTE* types, int count, BOOL append) {
    if (!append) {
        Clear();
    }
    if (count > 0 && (!points || !types)) {
        return FALSE;
    }
    // Every node starts as a smooth one showing both handles, selected.
    C_BezierNode node{};
    node.state = C_BezierNode::kSelected | C_BezierNode::kInHandleShown | C_BezierNode::kOutHandleShown;
    node.type = C_BezierNode::kSmooth;
    C_BezierPath* figure = nullptr;  // the open figure, at the head
    for (int i = 0; i < count; ++i) {
        const BYTE kind = types[i] & static_cast<BYTE>(~PT_CLOSEFIGURE);
        if (kind == PT_MOVETO) {
            if (!AddEmptySubPath()) {
                return FALSE;
            }
            figure = m_first;
            node.x = points[i].x;
            node.y = points[i].y;
            node.in = node.out = C_NodeOffset{0, 0};
        } else if (kind == PT_LINETO && figure) {
            node.x = points[i].x;
            node.y = points[i].y;
            node.in = node.out = C_NodeOffset{0, 0};
        } else if (kind == PT_BEZIERTO && figure && figure->GetNodeCount() > 0 && i + 2 < count &&
                   (types[i + 1] & ~PT_CLOSEFIGURE) == PT_BEZIERTO &&
                   (types[i + 2] & ~PT_CLOSEFIGURE) == PT_BEZIERTO) {
            C_BezierNode& last = figure->GetNodes()[figure->GetNodeCount() - 1];
            last.out = OffsetFrom(points[i], last);
            node.x = points[i + 2].x;
            node.y = points[i + 2].y;
            node.in = OffsetFrom(points[i + 1], node);
            node.out = C_NodeOffset{0, 0};
            i += 2;
        } else {
            // A point outside any figure, a cut curve or an unknown type: the
            // points are not a platform path.
            return FALSE;
        }
        if (!figure->AppendNode(&node)) {
            return FALSE;
        }
        if (types[i] & PT_CLOSEFIGURE) {
            figure->UpdateClosed();
            figure = nullptr;
        }
    }
    return TRUE;
}
