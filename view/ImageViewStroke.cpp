// The image view's drag state, paint strokes, the line and shape tools, and
// the feedback drawn while dragging. A brush stroke's session, dabs and undo
// step are the stroke controller's; the view hands it the frame's settings
// and the pointer's points, and repaints what each segment changed.

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string>

#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "document/PaintSession.h"
#include "image/Image.h"
#include "objects/SelectionShape.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

// The three channel bytes are equal, so the red and blue order of a COLORREF does not matter here.
// XORed onto a pixel, 0x80 flips each channel's top bit and moves it by exactly 128: white 255
// becomes 127 and black 0 becomes 128, so the line shows on light and dark pictures alike.
constexpr COLORREF kFeedbackGrey = 0x808080;

// The stroke of each painting drag; any other drag paints with the brush.
PaintStrokeKind StrokeKindOf(int kind) {
    struct DragStroke {
        int drag;
        PaintStrokeKind stroke;
    };
    static constexpr DragStroke kStrokes[] = {
        {CKZRView::kDragAirbrush, PaintStrokeKind::kAirbrush},
        {CKZRView::kDragBrushOther, PaintStrokeKind::kPencil},
        {CKZRView::kDragReplacer, PaintStrokeKind::kReplacer},
        {CKZRView::kDragClone, PaintStrokeKind::kClone},
    };
    for (const DragStroke& entry : kStrokes) {
        if (entry.drag == kind)
            return entry.stroke;
    }
    return PaintStrokeKind::kBrush;
}

RECT Inflate(RECT r, int by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// An empty rectangle is not skipped: joining {0,0,0,0} with {50,50,60,60} gives {0,0,60,60}.
// Callers that may have nothing to join yet need a flag of their own, as MergeStrokeDirtyRect has
// in m_bDirtyValid.
RECT Union(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool operator==(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

// The session keeps its view as an opaque window pointer.
CWnd* SessionWindow(CKZRView* view) {
    return reinterpret_cast<CWnd*>(static_cast<CView*>(view));
}

// The session's eraser mode is a pointer that is non-null while it is on.
int g_eraserMode = 0;

// The token is the address of a static, so it stays valid however long a session keeps it. There
// is one shared value behind it: a later call changes what an earlier token points to.
void* EraserToken(int mode) {
    g_eraserMode = mode;
    return mode ? &g_eraserMode : nullptr;
}

// Invalidates a layer rectangle and redraws it at once, and only it. Zoomed
// out a screen pixel shows a step of canvas pixels, so the far edges round up
// to the screen pixel that shows their last canvas pixel.
void RepaintLayerRect(CKZRView& view, const RECT& layerRect) {
    // With a divisor of 4 a right edge of 9 becomes 12, so the division down to screen pixels
    // gives 3 and not 2. At a divisor of 1 nothing is added.
    const int step = view.GetZoomDivisor();
    RECT r{layerRect.left, layerRect.top, layerRect.right + step - 1, layerRect.bottom + step - 1};
    view.InvalidateLayerRect(r);
    view.LayerToClientRect(r);
    view.repaint(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

}  // namespace

// ---- Drag state ----

void CKZRView::BeginTracking(void* object, int kind, int value1, int value2, int value3) {
    // A new drag starts with no clone mark and no dirty rectangle, so the first
    // MergeStrokeDirtyRect replaces what the last drag left instead of joining it.
    m_bDragActive = TRUE;
    m_nDragKind = kind;
    m_pTrackingObject = object;
    m_trackingValues[0] = value1;
    m_trackingValues[1] = value2;
    m_trackingValues[2] = value3;
    m_bCloneMarkShown = FALSE;
    m_bDirtyValid = FALSE;
    // Qt can grab the mouse only for a visible widget; a hidden view still tracks, but without the
    // grab.
    if (isVisible())
        grabMouse();
}

// The drag kind, the points and the dirty rectangle stay as they are, so they can still be read
// after the drag ends. The mouse is released only when this view holds the grab, which leaves
// another widget's grab alone.
void CKZRView::EndTracking() {
    m_bDragActive = FALSE;
    m_pTrackingObject = nullptr;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

// Keeps the two flags opposite, so exactly one colour is in use after the call.
void CKZRView::SetPaintButton(BOOL right) {
    m_bPaintBackground = right ? TRUE : FALSE;
    m_bPaintForeground = right ? FALSE : TRUE;
}

// Painting with the background inverts the value: an intensity of 200 gives 200 in the foreground
// and 55 in the background.
int CKZRView::GetPaintIntensity() const {
    const int intensity = GetImageViewHost().GetPaintIntensity();
    return m_bPaintForeground ? intensity : 255 - intensity;
}

void CKZRView::AutoScrollAt(int x, int y) {
    const RECT client = GetClientRect();
    const SIZE line = GetLineSize();
    // A line size of zero would stop the scrolling at the border, so each axis moves by at least
    // one.
    const int lineX = std::max<LONG>(line.cx, 1), lineY = std::max<LONG>(line.cy, 1);
    SIZE delta{0, 0};
    // The border zone is two pixels wide on each side. In a client area from 0 to 400, x up to 1
    // scrolls left and x from 398 scrolls right; a pointer outside the window, as reported during
    // a mouse grab, counts too. The axes are tested apart, so a corner scrolls diagonally.
    if (x <= client.left + 1)
        delta.cx = -lineX;
    else if (x >= client.right - 2)
        delta.cx = lineX;
    if (y <= client.top + 1)
        delta.cy = -lineY;
    else if (y >= client.bottom - 2)
        delta.cy = lineY;
    if (delta.cx || delta.cy)
        OnScrollBy(delta, TRUE);
}

// Grows a box kept in the two drag points, with the start as its top left and the current point as
// its bottom right. The points must already be in that order: the start only ever moves up and
// left here, the current point only down and right.
void CKZRView::ExtendDragBox(int x, int y) {
    m_dragStart = {std::min<LONG>(m_dragStart.x, x), std::min<LONG>(m_dragStart.y, y)};
    m_dragCurrent = {std::max<LONG>(m_dragCurrent.x, x), std::max<LONG>(m_dragCurrent.y, y)};
}

// Replaces the rectangle outright, where MergeStrokeDirtyRect extends it.
void CKZRView::SetDirtyRect(const RECT& rect) {
    m_dirtyRect = rect;
    m_bDirtyValid = TRUE;
}

// The rectangle is written in either case; it means something only when the result is TRUE.
BOOL CKZRView::GetDirtyRect(RECT& rect) const {
    rect = m_dirtyRect;
    return m_bDirtyValid;
}

void CKZRView::SetDragPoints(POINT start, POINT current) {
    m_dragStart = start;
    m_dragCurrent = current;
}

// ---- Rectangles ----

void CKZRView::NormalizeRect(POINT first, POINT second, RECT& rect) {
    rect = {std::min(first.x, second.x), std::min(first.y, second.y), std::max(first.x, second.x),
            std::max(first.y, second.y)};
    // Dragging leftwards or upwards keeps the start pixel inside.
    if (second.x < first.x)
        ++rect.right;
    // The right and bottom edges are exclusive. A drag from (10,10) to (4,20) gives left 4, top
    // 10, right 11, bottom 20: column 10, where the drag began, stays inside. Two equal points
    // give an empty rectangle.
    if (second.y < first.y)
        ++rect.bottom;
}

BOOL CKZRView::GetTrackingRect(int& x, int& y, int& width, int& height) const {
    // While an object is being tracked the drag points do not describe a box, so the outputs are
    // left untouched.
    if (m_pTrackingObject)
        return FALSE;
    x = std::min(m_dragStart.x, m_dragCurrent.x);
    y = std::min(m_dragStart.y, m_dragCurrent.y);
    // The same rule as NormalizeRect, given as a size: from 10 back to 4 is x 4 and width 7, while
    // from 4 on to 10 is width 6. The two must change together.
    width = std::abs(m_dragStart.x - m_dragCurrent.x) + (m_dragCurrent.x < m_dragStart.x ? 1 : 0);
    height = std::abs(m_dragStart.y - m_dragCurrent.y) + (m_dragCurrent.y < m_dragStart.y ? 1 : 0);
    return TRUE;
}

void CKZRView::MergeStrokeDirtyRect(const RECT& rect) {
    // The old rectangle joins only when it is valid, since Union would stretch the result to a
    // stale or empty one.
    m_dirtyRect = m_bDirtyValid ? Union(m_dirtyRect, rect) : rect;
    m_bDirtyValid = TRUE;
}

void CKZRView::InvalidateStrokeRect(const RECT& layerRect) {
    // The image is told before the window is redrawn. RepaintLayerRect paints at once, so in the
    // other order the paint would run before the image knew that its layer had changed.
    if (C_LayeredImage* image = GetLayeredImage())
        image->InvalidateActiveLayer(&layerRect);
    RepaintLayerRect(*this, layerRect);
}

// Schedules the repaint with update, unlike the strokes, which redraw at once. The margin covers
// the outline itself; zoomed out it grows with the divisor, as one screen pixel then stands for
// several layer pixels.
void CKZRView::InvalidateDragRect() {
    RECT r;
    NormalizeRect(m_dragStart, m_dragCurrent, r);
    r = Inflate(r, IsZoomedOut() ? GetZoomDivisor() + 1 : 1);
    LayerToClientRect(r);
    update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

RECT CKZRView::TargetToLayerRect(const RECT& rect) const {
    RECT r = rect;
    const C_LayeredImage* image = GetLayeredImage();
    // The const_cast is there because the session is reached through a non-const getter; only its
    // target kind is read. Without a session, or with another target kind, the rectangle is taken
    // as being in layer coordinates already.
    const C_PaintSession* s = image ? const_cast<C_LayeredImage*>(image)->GetPaintSession() : nullptr;
    if (s && s->GetTargetKind() == kPaintTargetSelection)
        SelectionToLayerRect(r);
    else if (s && s->GetTargetKind() == kPaintTargetMask)
        MaskToLayerRect(r);
    return r;
}

POINT CKZRView::StrokePoint(POINT client) const {
    // The order matters: snapping works on client coordinates, the result is turned into a layer
    // point, and only then does the image map it to the paint target. Stroke points pass through
    // here, so the ends of consecutive segments meet in one coordinate system.
    SnapClientPoint(client);
    ClientToLayerPoint(client);
    const C_LayeredImage* image = GetLayeredImage();
    return image ? image->TransformPaintPoint(client) : client;
}

// ---- Strokes ----

BOOL CKZRView::BeginPaintStroke(int labelId, POINT client, BOOL continueFromLast, int kind) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    // Sets up the stroke in a fixed order: the controller begins, the first point is converted,
    // the dabs are prepared for that point, and the first segment is drawn. Later points arrive
    // through ContinuePaintStroke, and EndPaintStroke closes the stroke.
    C_ImageViewHost& host = GetImageViewHost();
    PaintStrokeSettings settings;
    host.GetPaintStrokeSettings(settings, m_bPaintForeground != FALSE);
    if (!m_stroke.Begin(*image, SessionWindow(this), StrokeKindOf(kind), labelId, settings, host)) {
        // The mouse grab is given up before the message box opens, so the box can receive the
        // mouse.
        EndTracking();
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Stored before the dabs are set up because ResolveCloneSource takes m_dragCurrent as the
    // start of the clone stroke.
    m_dragCurrent = StrokePoint(client);
    m_stroke.SetUpDabs(m_dragCurrent, kind == kDragClone ? ResolveCloneSource() : PaintStrokeClone{});

    // A continued stroke runs from the last stroke's end to this point. If both are the same pixel
    // the segment is not forced; a new stroke is forced even though its two ends are equal, so a
    // plain click still asks for a dab.
    const BOOL unchanged = continueFromLast && m_lastStrokePoint == m_dragCurrent;
    if (!continueFromLast)
        m_lastStrokePoint = m_dragCurrent;
    POINT to = m_dragCurrent;
    // The last point goes in by value, so StrokeTo may overwrite m_lastStrokePoint while still
    // drawing from the old one. Whatever StrokeTo leaves in its end point becomes the start of the
    // next segment.
    StrokeTo(kind, m_lastStrokePoint, to, unchanged ? FALSE : TRUE);
    m_dragCurrent = to;
    // Set only after the first segment, so ContinuePaintStroke ignores pointer moves until the
    // stroke is fully begun.
    m_bStrokeActive = TRUE;
    return TRUE;
}

PaintStrokeClone CKZRView::ResolveCloneSource() {
    C_ImageViewHost& host = GetImageViewHost();
    C_LayeredImage* image = GetLayeredImage();
    ViewCloneSource source;
    // With no source known to the frame, this view, its active layer's image and its own source
    // point are registered as the source. The record is then read back, so the fields copied below
    // come from the host on both paths.
    if (!host.GetCloneSource(source)) {
        source.window = this;
        source.image = image && image->GetActiveLayer() ? image->GetActiveLayer()->GetImage() : nullptr;
        source.point = m_cloneSourcePoint;
        host.SetCloneSource(source);
        host.GetCloneSource(source);
    }
    m_pCloneSourceView = dynamic_cast<CKZRView*>(source.window);
    m_pCloneSourceImage = source.image;
    m_cloneSourcePoint = source.point;
    m_bCloneAligned = source.aligned ? TRUE : FALSE;
    m_bCloneFixed = source.fixed ? TRUE : FALSE;
    // A freshly picked source drops the old alignment: x = -1 marks the start as unset, and the
    // test below then takes the present point.
    if (m_bClonePicked) {
        m_bClonePicked = FALSE;
        m_cloneStart.x = -1;
    }
    // The start point pairs with the source point and fixes the offset between them. An aligned
    // clone keeps it from stroke to stroke; otherwise each stroke begins again at the source
    // point.
    if (!m_bCloneAligned || m_cloneStart.x == -1)
        m_cloneStart = m_dragCurrent;
    if (m_bCloneMarkShown)
        DrawCloneMark(TRUE);
    m_bCloneMarkShown = FALSE;
    return {m_pCloneSourceImage, m_cloneSourcePoint, m_cloneStart, m_bCloneFixed};
}

void CKZRView::ContinuePaintStroke(POINT client, int kind, BOOL force) {
    // Points that arrive before a stroke has begun, after it has ended or after a failed begin are
    // dropped.
    if (!m_bStrokeActive)
        return;
    POINT to = StrokePoint(client);
    StrokeTo(kind, m_dragCurrent, to, force);
    m_dragCurrent = to;
}

void CKZRView::StrokeTo(int kind, POINT from, POINT& to, BOOL force) {
    BeginWaitCursor();
    // Recorded before the controller runs, so the next stroke that continues from the last one
    // starts at the point as it was passed in.
    m_lastStrokePoint = to;
    // The mark is taken off before the segment is drawn and put back at its new place afterwards.
    if (m_bCloneMarkShown)
        DrawCloneMark(TRUE);
    const RECT segment = m_stroke.StrokeTo(from, to, force);
    MergeStrokeDirtyRect(segment);
    // The dirty rectangle gathers in the target's coordinates, as the segment was returned; only
    // the repaint needs it converted to the layer's.
    InvalidateStrokeRect(TargetToLayerRect(segment));
    if (kind == kDragClone) {
        m_bCloneMarkShown = TRUE;
        // The mark follows the brush at a constant offset. With the source at (100,50), the start
        // at (10,10) and the brush at (15,12), it stands at (105,52). A fixed source keeps it at
        // the source point.
        if (!m_bCloneFixed)
            m_cloneMark = {m_cloneSourcePoint.x + to.x - m_cloneStart.x,
                           m_cloneSourcePoint.y + to.y - m_cloneStart.y};
        else
            m_cloneMark = m_cloneSourcePoint;
        DrawCloneMark(FALSE);
    }
    EndWaitCursor();
}

void CKZRView::EndPaintStroke() {
    C_LayeredImage* image = GetLayeredImage();
    // Cleared before the controller ends the stroke, so a late pointer move adds no segment. Only
    // running out of memory needs work here: the whole image is marked for redrawing before the
    // message is shown.
    m_bStrokeActive = FALSE;
    if (m_stroke.End() != C_PaintStrokeController::Ended::kOutOfMemory || !image)
        return;
    image->InvalidateAll();
    update();
    AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
}

// ---- Shapes ----

RECT CKZRView::GetShapeDirtyRect(POINT start, POINT end) const {
    RECT r;
    NormalizeRect(start, end, r);
    // A fitted custom shape may reach past the drag (turned by its
    // reference points): its bounds join in.
    RECT fitted;
    if (m_nDragKind == kDragCustomShape && GetCustomShapeBounds(start, end, fitted))
        r = Union(r, fitted);
    // Half the line lies outside the outline, and three more pixels cover rounding and soft edges:
    // a width of 5 gives a margin of 5. PaintShapeStroke uses the same margin for the area it
    // paints.
    return Inflate(r, GetImageViewHost().GetLineWidth() / 2 + 3);
}

// The end is stored as the last stroke point too, so a brush stroke that continues from the last
// point starts where the shape ended.
void CKZRView::SetShapeEnd(POINT layerPoint) {
    m_dragCurrent = layerPoint;
    m_lastStrokePoint = layerPoint;
}

void CKZRView::UpdateShapeDrag(POINT client, BOOL constrain) {
    SnapClientPoint(client);
    ClientToLayerPoint(client);
    if (constrain) {
        // The square constraint of the mouse tools' snapping.
        const int dx = client.x - m_dragStart.x, dy = client.y - m_dragStart.y;
        // The longer side wins and each direction keeps its sign. From (10,10) to (30,-5) the
        // differences are 20 and -15, so the side is 20 and the end becomes (30,-10).
        const int side = std::max(std::abs(dx), std::abs(dy));
        client = {m_dragStart.x + (dx < 0 ? -side : side), m_dragStart.y + (dy < 0 ? -side : side)};
    }
    // Covers the old outline as well as the new one, or a shrinking shape would leave its former
    // edge on the screen. It must be worked out before SetShapeEnd overwrites the old end point.
    const RECT dirty =
        Union(GetShapeDirtyRect(m_dragStart, m_dragCurrent), GetShapeDirtyRect(m_dragStart, client));
    SetShapeEnd(client);
    // The outline is fitted again once the new end is stored and before the repaint below, which
    // happens at once.
    if (m_nDragKind == kDragCustomShape)
        FitCustomShapeOutline();
    InvalidateStrokeRect(dirty);
}

BOOL CKZRView::CreateShapeObject(int kind) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    C_ImageViewHost& host = GetImageViewHost();
    // Objects live in canvas coordinates; the drag points are the layer's.
    const POINT origin = GetLayerPosition();
    const POINT start{m_dragStart.x + origin.x, m_dragStart.y + origin.y};
    const POINT end{m_dragCurrent.x + origin.x, m_dragCurrent.y + origin.y};
    // The right button draws with the background colour.
    const BOOL leftButton = m_bRightButton ? FALSE : TRUE;
    // A line goes out with its own start and end. The rectangle made for the other shapes would
    // lose which diagonal it runs along.
    if (kind == kDragLine) {
        image->NewLineObject(start, end, host.GetLineWidth(), host.GetLineAntiAlias() ? TRUE : FALSE,
                             leftButton);
        return TRUE;
    }
    RECT rect;
    NormalizeRect(start, end, rect);
    // The drag kinds of the shapes are the shape kinds objects know.
    image->NewShapeObject(rect, host.GetLineWidth(), host.IsShapeFilled() ? TRUE : FALSE,
                          host.GetShapeAntiAlias() ? TRUE : FALSE, kind, leftButton);
    return TRUE;
}

BOOL CKZRView::PaintShapeStroke(int kind, UINT label, ShapeCoverage draw) {
    // Paints through a session with two images: one holds the plain colour, the other the
    // coverage, in which the callback draws the shape. FinishShapeStroke then cuts the coverage to
    // what may be painted, and CommitShapeStroke records the undo step and writes the result. When
    // the tool is set to create objects no session is opened at all.
    C_LayeredImage* image = GetLayeredImage();
    C_ImageViewHost& host = GetImageViewHost();
    if (!image)
        return FALSE;
    if (host.GetCreateAsObject())
        return CreateShapeObject(kind);
    C_PaintSession* s = image->BeginPaintStroke(SessionWindow(this), host.GetCurrentBlendMode(),
                                                BYTE(host.GetToolOpacityByte(0) & 0xFF), host.GetWetEdges(),
                                                FALSE, EraserToken(host.GetEraserMode()));
    if (!s) {
        image->InvalidateAll();
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The session's images are drawn in the paint target's coordinates, so the drag points are
    // mapped first and everything below uses a, b and r.
    const POINT a = image->TransformPaintPoint(m_dragStart), b = image->TransformPaintPoint(m_dragCurrent);
    RECT r;
    NormalizeRect(a, b, r);
    const int width = host.GetLineWidth();
    // Picks the colour index for the fill: 1 when painting with the background, otherwise 0.
    const int which = m_bPaintBackground ? 1 : 0;
    C_Image& colour = s->GetStrokeColorImage();
    C_Image& coverage = s->GetStrokeCoverageImage();
    // Index 0 of the coverage image is made white, which is full coverage. The callbacks draw with
    // index 0, so the shape's real colour never enters the coverage.
    coverage.SetForegroundColor(RGB(255, 255, 255));
    RECT dirty = Inflate(r, width / 2 + 3);
    RECT fitted;
    if (kind == kDragCustomShape && GetCustomShapeBounds(a, b, fitted))
        dirty = Union(dirty, Inflate(fitted, width / 2 + 3));
    // The colour fills the whole dirty rectangle, since the coverage alone gives the shape its
    // form. If either drawing fails, the session is ended before the message, so it is not left
    // open on the image.
    const bool drawn =
        colour.DrawRectangleShape(dirty.left, dirty.top, dirty.right, dirty.bottom, which, 1, true, false) &&
        draw(coverage, a, b, r, width, host, kind);
    if (!drawn) {
        image->EndPaintSession();
        image->InvalidateAll();
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The limits must be applied before the commit, as the commit writes the pixels.
    FinishShapeStroke(dirty);
    return CommitShapeStroke(label, &dirty);
}

BOOL CKZRView::ApplyShape(int kind) {
    if (kind == kDragCustomShape) {
        // A shape that fits to nothing (a reference to a missing node) paints
        // nothing; it is no lack of memory.
        RECT fitted;
        if (!GetCustomShapeBounds(m_dragStart, m_dragCurrent, fitted))
            return FALSE;
        return PaintShapeStroke(
            kind, IDS_CUSTOM_SHAPE_DRAWING,
            [](C_Image& coverage, POINT a, POINT b, const RECT&, int width, C_ImageViewHost& host, int) {
                // The coverage is DrawPath's work mask: it ends up holding the
                // fill and the outline, anti-aliased when asked; the scratch
                // image only takes the colour.
                C_Image scratch;
                const C_SelectionShape* shape = host.GetCurrentSelectionShape();
                // Fitted from the drag's start to its end, as the outline was shown.
                return shape && scratch.CreateMaskFor(coverage, 0, 0) &&
                       scratch.DrawPath(coverage, *shape, RECT{a.x, a.y, b.x, b.y}, 0, width,
                                        host.IsShapeFilled() != 0, host.GetShapeAntiAlias() != 0) != 0;
            });
    }
    // Kinds other than these two and the custom shape are refused, so the string and the shape
    // chosen below need to tell only ellipse from rectangle.
    if (kind != kDragRectangle && kind != kDragEllipse)
        return FALSE;
    return PaintShapeStroke(
        kind, kind == kDragEllipse ? IDS_ELLIPSE_DRAWING : IDS_RECTANGLE_DRAWING,
        [](C_Image& coverage, POINT, POINT, const RECT& r, int width, C_ImageViewHost& host, int shape) {
            return coverage.DrawShape(shape == kDragEllipse ? kShapeEllipse : kShapeRectangle, r.left, r.top,
                                      r.right, r.bottom, 0, width, host.IsShapeFilled() != 0,
                                      host.GetShapeAntiAlias() != 0);
        });
}

BOOL CKZRView::ApplyLine() {
    // Uses the two points and ignores the normalised rectangle, which no longer knows the line's
    // direction.
    return PaintShapeStroke(
        kDragLine, IDS_LINE_DRAWING,
        [](C_Image& coverage, POINT a, POINT b, const RECT&, int width, C_ImageViewHost& host, int) {
            return coverage.DrawThickLine(a.x, a.y, b.x, b.y, 0, width, host.GetLineAntiAlias() != 0);
        });
}

void CKZRView::FinishShapeStroke(const RECT& rect) {
    C_LayeredImage* image = GetLayeredImage();
    C_PaintSession* s = image ? image->GetPaintSession() : nullptr;
    if (!s || !s->IsActive() || !s->GetTarget())
        return;
    if (C_Image* clip = s->GetSelectionClip()) {
        s->GetStrokeColorImage().CopyRectMaskedFrom(*s->GetTarget(), clip, s->GetSelectionClipOffset(), rect);
        // Unselected pixels take no coverage either: the write would raise their alpha.
        C_Image& coverage = s->GetStrokeCoverageImage();
        const POINT at = s->GetSelectionClipOffset();
        // If the clipping fails the coverage is emptied: the stroke then paints nothing, rather
        // than running over the edge of the selection.
        if (!coverage.IntersectMaskClearOutside(*clip, at.x, at.y))
            coverage.ClearBits();
    }
    // With this bit set the coverage is also cut by the target's alpha and the clip mask, each
    // only when present. The cuts add up on the same image, after the selection's.
    if (s->GetAlphaMode() & 4) {
        C_Image& coverage = s->GetStrokeCoverageImage();
        if (C_Image* alpha = s->GetTargetAlpha())
            coverage.IntersectMask(*alpha, 0, 0);
        if (C_Image* mask = s->GetClipMask())
            coverage.IntersectMask(*mask, s->GetClipMaskOffset().x, s->GetClipMaskOffset().y);
    }
}

BOOL CKZRView::CommitShapeStroke(int labelId, const RECT* rect) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    // Without a rectangle the area gathered during the drag is used.
    const RECT r = rect ? *rect : m_dirtyRect;
    // Converted now, while the session can still tell which target it paints; the failure branch
    // below ends it.
    const RECT layerRect = TargetToLayerRect(r);
    image->SetUndoLabelText(LoadStr(UINT(labelId)), labelId);
    // The undo step is pushed before the pixels are written, so it can still take the old ones. If
    // that fails nothing is painted, because the change could not be undone.
    BOOL pushed = image->PushUndoPaintStroke(r, nullptr);
    if (pushed) {
        image->PaintStrokeRect(r);
    } else {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        image->EndPaintSession();
    }
    // Runs after a failure too, so the drag's feedback is replaced by the image's true state.
    InvalidateStrokeRect(layerRect);
    return pushed;
}

// ---- Feedback ----

namespace {

// XOR drawing straight onto the window with a dotted grey pen.
void BeginXor(QPainter* painter) {
    // Changes the painter's mode, pen and brush for good, so callers wrap it in save and restore.
    // With no brush only the outline is inverted.
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(
        QColor::fromRgb(kFeedbackGrey & 0xFF, (kFeedbackGrey >> 8) & 0xFF, (kFeedbackGrey >> 16) & 0xFF));
    pen.setStyle(Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
}

// A COLORREF keeps red in its lowest byte, the reverse of Qt's packed colours, so the channels are
// passed one by one.
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

void CKZRView::DrawDragFeedback(CDC* dc) {
    // Relies on the order of the pointer kinds: each family must stay one unbroken range between
    // the two names tested. A kind outside the three ranges draws nothing here.
    if (m_nDragKind >= kPointerRectSelection && m_nDragKind <= kPointerOvalSelectionAdd)
        DrawMarqueeFeedback(dc);
    else if (m_nDragKind >= kPointerLasso && m_nDragKind <= kPointerLassoAdd)
        DrawLassoFeedback(dc);
    else if (m_nDragKind >= kPointerCustomSelection && m_nDragKind <= kPointerCustomSelectionSubtract)
        DrawPolylineFeedback(dc, m_customShapePoints.data(), m_customShapeTypes.data(),
                             static_cast<int>(m_customShapePoints.size()));
}

void CKZRView::DrawMarqueeFeedback(CDC* dc) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!painter)
        return;
    RECT r;
    NormalizeRect(m_dragStart, m_dragCurrent, r);
    LayerToClientRect(r);
    painter->save();
    BeginXor(painter);
    // A one-pixel pen draws its far edge at left plus width. For a client rectangle from 10 to 20
    // the width is 9, so the outline covers pixels 10 to 19 and stays inside the exclusive edge.
    const QRect box(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
    // Rectangle kinds come before the oval ones in the enumeration, so a single comparison tells
    // them apart.
    if (m_nDragKind <= kPointerRectSelectionAdd)
        painter->drawRect(box);
    else
        painter->drawEllipse(box);
    painter->restore();
}

void CKZRView::DrawLassoFeedback(CDC* dc) {
    C_LayeredImage* image = GetLayeredImage();
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!image || !painter)
        return;
    const std::vector<POINT>& points = image->GetLassoPoints();
    if (points.size() < 2)
        return;
    DrawPolylineFeedback(dc, points.data(), static_cast<int>(points.size()));
}

void CKZRView::DrawPolylineFeedback(CDC* dc, const POINT* points, int count) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!painter || count < 2)
        return;
    QPolygon line;
    // Each point is converted on its own, so the line follows the current zoom and scroll
    // position. The line is left open: no segment joins the last point to the first.
    for (int i = 0; i < count; ++i) {
        POINT p = points[i];
        LayerToClientPoint(p);
        line << QPoint(p.x, p.y);
    }
    painter->save();
    BeginXor(painter);
    painter->drawPolyline(line);
    painter->restore();
}

void CKZRView::DrawLineFeedback(CDC* dc, const RECT& canvasRect) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!painter || !GetLayeredImage())
        return;
    C_ImageViewHost& host = GetImageViewHost();
    POINT start = m_dragStart, end = m_dragCurrent;
    if (end.x < start.x)
        --end.x;
    if (end.y < start.y)
        --end.y;
    LayerToClientPoint(start);
    LayerToClientPoint(end);
    RECT clip = canvasRect;
    CanvasToClientRect(clip);
    painter->save();
    painter->setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    // The pen has the drawing colour, not XOR, so the preview looks like the line to come. Its
    // width follows the zoom but stays at least 1, or a thin line would round to zero when zoomed
    // out.
    painter->setPen(QPen(ToQColor(host.GetDrawingColor(!m_bPaintBackground)),
                         std::max(1, ImageToScreenLength(host.GetLineWidth()))));
    painter->drawLine(start.x, start.y, end.x, end.y);
    painter->restore();
}

void CKZRView::DrawShapeFeedback(CDC* dc, const RECT& canvasRect) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!painter || !GetLayeredImage())
        return;
    C_ImageViewHost& host = GetImageViewHost();
    const QColor colour = ToQColor(host.GetDrawingColor(!m_bPaintBackground));
    RECT r;
    NormalizeRect(m_dragStart, m_dragCurrent, r);
    LayerToClientRect(r);
    RECT clip = canvasRect;
    CanvasToClientRect(clip);
    painter->save();
    // Limits the preview to the canvas area being repainted, so a thick outline does not spill
    // beyond it.
    painter->setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    painter->setPen(QPen(colour, std::max(1, ImageToScreenLength(host.GetLineWidth()))));
    painter->setBrush(host.IsShapeFilled() ? QBrush(colour) : QBrush(Qt::NoBrush));
    const QRect box(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (m_nDragKind == kDragEllipse)
        painter->drawEllipse(box);
    else
        painter->drawRect(box);
    painter->restore();
}

void CKZRView::DrawCloneMark(BOOL erase) {
    // The mark belongs to the window that shows the source, which may be another view; with no
    // such view it is drawn in this one.
    CKZRView* view = m_pCloneSourceView ? m_pCloneSourceView.data() : this;
    if (!erase) {
        view->DrawIconAt(IDI_CLONE_SOURCE, m_cloneMark);
        return;
    }
    const int zoom = view->GetZoomLevel();
    // The mark keeps its size on screen, so zoomed out its box must cover more layer pixels. At
    // zoom -1 the factor is 3: 24 pixels before the point and 27 after it.
    const int before = zoom > 0 ? 8 : (2 - zoom) * 8;
    const int after = zoom > 0 ? 9 : (2 - zoom) * 9;
    RECT box{m_cloneMark.x - before, m_cloneMark.y - before, m_cloneMark.x + after, m_cloneMark.y + after};
    // Cleared before the repaint, because PaintIcon would otherwise draw the mark again while it
    // is being erased.
    view->m_bIconShown = FALSE;
    RepaintLayerRect(*view, box);
}

void CKZRView::DrawIconAt(int iconId, POINT layerPoint) {
    if (iconId != IDI_CLONE_SOURCE)
        return;
    // The new position is stored before either repaint. Redrawing the old box then finds the icon
    // elsewhere and clears it there, and the second repaint shows it at the new point.
    const POINT old = m_iconPoint;
    const BOOL moved = m_bIconShown;
    m_iconPoint = layerPoint;
    m_bIconShown = TRUE;
    if (moved)
        RepaintIconBox(old);
    RepaintIconBox(layerPoint);
}

void CKZRView::RepaintIconBox(POINT layerPoint) {
    LayerToClientPoint(layerPoint);
    // The cross runs from offset 0 to 16 inclusive, hence 17 pixels each way. The size is in
    // client pixels and does not depend on the zoom, so it must match what PaintIcon draws.
    repaint(QRect(layerPoint.x - 8, layerPoint.y - 8, 17, 17));
}

void CKZRView::PaintIcon(QPainter& painter) {
    if (!m_bIconShown)
        return;
    POINT at = m_iconPoint;
    LayerToClientPoint(at);
    // The clone source mark: a ring with a cross in a 16 x 16 box centred on the point.
    const int x = at.x - 8, y = at.y - 8;
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(x + 2, y + 2, 12, 12);
    painter.drawLine(x + 8, y, x + 8, y + 16);
    painter.drawLine(x, y + 8, x + 16, y + 8);
    painter.restore();
}
