// The Path tool's editing display: curves, handles, node boxes, the drawing
// preview with the Magnetic Pen's corridor, and the marquee.

#include <cmath>
#include <cstdlib>
#include <utility>

#include "image/Image.h"
#include "objects/CompoundPath.h"
#include "objects/CompoundPathFigure.h"
#include "platform/gdi/DC.h"

namespace {

// Paints the path's editing state onto a device context in layers: curves first, then handles and
// node boxes of the selected sub-paths, then the drawing preview and last the marquee, so later
// marks lie over earlier ones. Pens and brushes are made once per call for either normal or XOR
// drawing, and the layers switch between them by selecting. Sums of coordinates go through
// FigureCoord, which keeps them in the LONG range. The context gets back its pen, brush, raster
// mode and background colour at the end.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// XOR with 128 flips the top bit of each channel, so a value always shifts by 128: 0 becomes 128
// and 200 becomes 72. The mark therefore shows on dark and light pixels alike.
constexpr COLORREF kXorGrey = RGB(128, 128, 128);

// The pens and brushes of one display, made for its mode.
struct DisplayTools {
    CBrush brushA;  // unselected node boxes
    CBrush brushB;  // knobs and selected node boxes
    CPen curvePen;
    CPen handleLinePen;
    CPen constructionPen;  // preview corridor and marquee
    CPen nodeBoxPen;
    CPen knobPen;

    // In XOR mode the colours and dotted flags are ignored. The black brush then leaves the pixels
    // under an unselected node box as they were, since XOR with 0 changes nothing, while the grey
    // one inverts them.
    DisplayTools(COLORREF curve, COLORREF handle, BOOL xorMode, BOOL dottedCurve, BOOL dottedHandleLines) {
        if (xorMode) {
            brushA.CreateSolidBrush(kBlack);
            brushB.CreateSolidBrush(kXorGrey);
            curvePen.CreatePen(PS_SOLID, 1, kXorGrey);
            handleLinePen.CreatePen(PS_SOLID, 1, kXorGrey);
            constructionPen.CreatePen(PS_DOT, 1, kXorGrey);
            nodeBoxPen.CreatePen(PS_SOLID, 1, kXorGrey);
            knobPen.CreatePen(PS_SOLID, 1, kXorGrey);
            // Each pen and brush is created once only, so the XOR set must not run on into the
            // normal one.
            return;
        }
        brushA.CreateSolidBrush(handle);
        brushB.CreateSolidBrush(curve);
        // PS_DOT needs a pen width of 1; a wider pen would come out solid.
        curvePen.CreatePen(dottedCurve ? PS_DOT : PS_SOLID, 1, curve);
        handleLinePen.CreatePen(dottedHandleLines ? PS_DOT : PS_SOLID, 1, handle);
        constructionPen.CreatePen(PS_DOT, 1, kBlack);
        nodeBoxPen.CreatePen(PS_SOLID, 1, curve);
        knobPen.CreatePen(PS_SOLID, 1, handle);
    }
};

}  // namespace

// With xorMode, drawing the same state a second time puts the pixels back, so nothing that is
// drawn may change between the two calls.
void C_CompoundPath::DrawEditHandles(CDC* dc, BOOL showPreview, COLORREF curveColour, COLORREF handleColour,
                                     BOOL xorMode, BOOL magneticTrace, BOOL showHandles, BOOL dottedCurve,
                                     BOOL dottedHandleLines, double zoom) {
    if (!dc) {
        return;
    }
    // Below zoom 1 the marks grow in path units so that they keep their size on screen.
    LONG r = 2;
    // At zoom 0.25, r becomes 8 and m_hitRadius 32. A zoom of 0 or less is kept out of the
    // division and leaves r at 2.
    if (zoom > 0.0 && zoom < 1.0) {
        m_hitRadius = 8.0 / zoom;
        r = static_cast<LONG>(2.0 / zoom);
    }
    // The tools must outlive their selection: their destructors run when the method returns, after
    // the old pen and brush have been selected again.
    DisplayTools tools(curveColour, handleColour, xorMode, dottedCurve, dottedHandleLines);
    const COLORREF oldBk = dc->SetBkColor(kWhite);
    // Raster modes start at 1, so 0 can stand for "not changed" when the mode is restored.
    const int oldRop = xorMode ? dc->SetROP2(R2_XORPEN) : 0;
    CPen* oldPen = dc->SelectObject(&tools.curvePen);
    CBrush* oldBrush = dc->SelectObject(&tools.brushB);

    // Curves; a sub-path of fewer than 2 nodes is a diagonal cross on its node.
    for (const C_BezierPath* p = m_first; p; p = p->GetNext()) {
        if (p->GetNodeCount() == 0) {
            continue;
        }
        if (p->GetNodeCount() < 2) {
            const C_BezierNode& n = p->GetNodes()[0];
            // LineTo leaves out its end pixel, hence the r + 1: with r = 2 the stroke covers
            // offsets -2 to 2.
            dc->MoveTo(FigureCoord(n.x, -r), FigureCoord(n.y, -r));
            dc->LineTo(FigureCoord(n.x, r + 1), FigureCoord(n.y, r + 1));
            dc->MoveTo(FigureCoord(n.x, r), FigureCoord(n.y, -r));
            dc->LineTo(FigureCoord(n.x, -r - 1), FigureCoord(n.y, r + 1));
            continue;
        }
        // The flatten argument matters for single nodes only, and those were drawn above. A closed
        // sub-path gets its last cubic, back to node 0, as a segment of its own.
        AddPathFigure(*dc, *p, 0, 0, FALSE);
    }

    if (showHandles) {
        // Draws the knob at the handle's end and then the line from the anchor to the knob's
        // centre. It leaves its own pen and brush selected, so the node box below must select both
        // again.
        auto knob = [&](const C_BezierNode& n, const C_NodeOffset& o) {
            if (o.dx == 0 && o.dy == 0) {
                return;  // the handle lies on its anchor
            }
            const LONG hx = FigureCoord(n.x, o.dx), hy = FigureCoord(n.y, o.dy);
            dc->SelectObject(&tools.knobPen);
            dc->SelectObject(&tools.brushB);
            // Right and bottom edges are exclusive: for a centre at 10 and r = 2 the box runs from
            // 8 to 13 and covers pixels 8 to 12, even on both sides.
            dc->Ellipse(FigureCoord(hx, -r), FigureCoord(hy, -r), FigureCoord(hx, r + 1),
                        FigureCoord(hy, r + 1));
            dc->SelectObject(&tools.handleLinePen);
            dc->MoveTo(n.x, n.y);
            dc->LineTo(hx, hy);
        };
        for (const C_BezierPath* p = m_first; p; p = p->GetNext()) {
            if (!p->IsSelected()) {
                continue;
            }
            for (int i = 0; i < p->GetNodeCount(); ++i) {
                const C_BezierNode& n = p->GetNodes()[i];
                if (n.state & C_BezierNode::kInHandleShown) {
                    knob(n, n.in);
                }
                if (n.state & C_BezierNode::kOutHandleShown) {
                    knob(n, n.out);
                }
                // The box comes after the node's handles, so it covers the start of their lines.
                dc->SelectObject(&tools.nodeBoxPen);
                dc->SelectObject((n.state & C_BezierNode::kSelected) ? &tools.brushB : &tools.brushA);
                dc->Rectangle(FigureCoord(n.x, -r), FigureCoord(n.y, -r), FigureCoord(n.x, r + 1),
                              FigureCoord(n.y, r + 1));
            }
        }
    }

    // The preview is one cubic: points 0 and 3 are its ends, 1 and 2 its controls.
    if (showPreview && m_current && m_previewActive) {
        const POINT start = m_preview[0];
        const POINT end = m_preview[3];
        dc->SelectObject(&tools.curvePen);
        if (m_searchRadius != 0) {
            const C_Image* image = m_downEvent.image;
            if (magneticTrace && image && image->IsValid()) {
                // The search runs in the layer's coordinates.
                const int lx = m_downEvent.layerX, ly = m_downEvent.layerY;
                int count = 0;
                // The ends go in less the layer's position and the found points get it back: with
                // the layer at x = 100, a start at 130 is searched from 30 and drawn at 130 again.
                // The returned array belongs to this method, which frees it whether or not it was
                // drawn.
                POINT* edge = image->FindMagneticEdgePath(
                    start.x - lx, start.y - ly, end.x - lx, end.y - ly, m_searchRadius, m_contrastThreshold,
                    m_snapToNearerEdges, &count, m_isolationThreshold, FALSE);
                if (edge && count > 1) {
                    for (int i = 0; i < count; ++i) {
                        edge[i] = POINT{FigureCoord(edge[i].x, lx), FigureCoord(edge[i].y, ly)};
                    }
                    dc->Polyline(edge, count);
                }
                std::free(edge);
            } else if (!magneticTrace) {
                dc->PolyBezier(m_preview, 4);
            }
            const double vx = static_cast<double>(end.x) - start.x;
            const double vy = static_cast<double>(end.y) - start.y;
            const double length = std::hypot(vx, vy);
            // Ends that coincide give no direction, and the division by length would fail, so no
            // corridor is drawn.
            if (length > 0.0) {
                // (-vy, vx) is perpendicular to the line; scaled to the search radius it gives the
                // corridor's half width. From (0, 0) to (30, 40) the length is 50, and a radius of
                // 10 gives the offset (-8, 6): the sides start at (-8, 6) and (8, -6).
                const LONG dx = CutToInt(-vy / length * m_searchRadius);
                const LONG dy = CutToInt(vx / length * m_searchRadius);
                const POINT s1{FigureCoord(start.x, dx), FigureCoord(start.y, dy)};
                const POINT s2{FigureCoord(start.x, -dx), FigureCoord(start.y, -dy)};
                const POINT e1{FigureCoord(end.x, dx), FigureCoord(end.y, dy)};
                const POINT e2{FigureCoord(end.x, -dx), FigureCoord(end.y, -dy)};
                dc->SelectObject(&tools.constructionPen);
                const std::pair<POINT, POINT> lines[] = {{s1, e1}, {s2, e2}, {s1, s2}, {e1, e2}};
                for (const auto& [a, b] : lines) {
                    dc->MoveTo(a.x, a.y);
                    dc->LineTo(b.x, b.y);
                }
            }
        } else {
            dc->PolyBezier(m_preview, 4);
        }
    }

    if (m_marqueeActive) {
        CRect box(m_marquee[0], m_marquee[1], m_marquee[2], m_marquee[3]);
        // The marquee's corners may come in either order, as when it is dragged up or left; this
        // puts left before right and top before bottom.
        box.NormalizeRect();
        dc->SelectObject(&tools.constructionPen);
        // The null brush keeps the inside of the marquee unpainted.
        dc->SelectObject(GetStockBrush(NULL_BRUSH));
        dc->Rectangle(box.left, box.top, box.right, box.bottom);
    }

    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    if (oldRop != 0) {
        dc->SetROP2(oldRop);
    }
    dc->SetBkColor(oldBk);
}
