// The image view's mouse tools: the pointer mode under the mouse and its
// cursor, and the press, move and release of each tool's drag. The pixel,
// selection and layer work is done by the stroke machinery, the selection
// operations and the layered image.

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MessageBox.h"
#include "resources/PointerModes.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ToolIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ChildFrame.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

// Id of the one timer shared by the held zoom button and the resting airbrush. Only one drag runs
// at a time, so m_nDragKind is enough for OnMouseHeldTimer to tell which of the two it serves.
constexpr int kTimerMouseHeld = 2;
// Zoom waits this long after the press, or after the latest move, before it starts to repeat; from
// then on the shorter interval below applies.
constexpr int kZoomRepeatFirst = 800;
constexpr int kZoomRepeatNext = 20;
// The airbrush waits this long after the last movement before it sprays in place, then repeats at
// the shorter interval below.
constexpr int kAirbrushRest = 300;
constexpr int kAirbrushRepeat = 100;

// Button and key bits of the handlers' flags.
constexpr UINT kMkLButton = 0x0001;
constexpr UINT kMkRButton = 0x0002;
constexpr UINT kMkShift = 0x0004;
constexpr UINT kMkControl = 0x0008;

// Compares drag points, so that moves which leave the snapped point where it was cause no redraw.
bool operator==(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

// Relies on the crop modes being numbered without gaps from kPointerCropNew to kPointerCropMove; a
// mode inserted between them counts as a crop mode.
bool IsCropMode(int mode) {
    return mode >= kPointerCropNew && mode <= kPointerCropMove;
}

// kPointerModalHandle is tested by itself because it is not part of the range from
// kPointerModalFirst to kPointerModalLast.
bool IsModalMode(int mode) {
    return mode == kPointerModalHandle || (mode >= kPointerModalFirst && mode <= kPointerModalLast);
}

// The combine mode of a selection tool's new, Ctrl and Shift variants, in
// the order of their pointer modes.
constexpr int kVariantCombine[3] = {kCombineNew, kCombineSubtract, kCombineAdd};

// Reads buttons(), the set still held, not button(), the one that changed. On a release Qt has
// already taken the released button out of that set, so the handlers get the changed button as a
// separate argument.
UINT FlagsOf(const QMouseEvent* event) {
    UINT flags = 0;
    if (event->buttons() & Qt::LeftButton)
        flags |= kMkLButton;
    if (event->buttons() & Qt::RightButton)
        flags |= kMkRButton;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= kMkShift;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= kMkControl;
    return flags;
}

}  // namespace

// ---- Qt's mouse events ----

void CKZRView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        OnButtonDown(event->button() == Qt::LeftButton, FlagsOf(event), at.x(), at.y(), FALSE);
    // A stroke or drag may have begun: the brush cursor follows its option.
    ScheduleBrushCursorIdle();
    // Accepting the event keeps Qt from passing it on to the parent widget.
    event->accept();
}

// Qt delivers the second press of a quick pair here instead of to mousePressEvent. It goes through
// the same OnButtonDown, so it can begin a drag as a press does, and the release that follows ends
// it.
void CKZRView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        OnButtonDown(event->button() == Qt::LeftButton, FlagsOf(event), at.x(), at.y(), TRUE);
    event->accept();
}

void CKZRView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        OnButtonUp(event->button() == Qt::LeftButton, FlagsOf(event), at.x(), at.y());
    ScheduleBrushCursorIdle();
    event->accept();
}

void CKZRView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    OnMouseMove(FlagsOf(event), at.x(), at.y());
    event->accept();
}

void CKZRView::enterEvent(QEnterEvent* event) {
    // Sets the cursor as soon as the mouse enters, without waiting for the first move event.
    OnSetCursor(HTCLIENT);
    CScrollView::enterEvent(event);
}

// ---- Pointer modes ----

BOOL CKZRView::IsToolAvailable(int) const {
    return TRUE;
}

BOOL CKZRView::HasSelection() const {
    const C_LayeredImage* image = GetLayeredImage();
    return image && image->GetSelectionState() != kSelectionNone ? TRUE : FALSE;
}

BOOL CKZRView::IsSelectionFloating() const {
    const C_LayeredImage* image = GetLayeredImage();
    return image && image->GetSelectionState() == kSelectionFloating ? TRUE : FALSE;
}

// Takes a point in layer coordinates and converts it to the mask's own before looking it up. The
// bounds test has to come before GetPixelAddress, since the mouse can be well outside the mask.
// Any nonzero mask value counts as inside, so a pixel with value 1 is as much inside as one with
// 255.
BOOL CKZRView::IsInsideSelection(int x, int y) const {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || image->GetSelectionState() == kSelectionNone)
        return FALSE;
    C_Image& mask = image->GetSelectionMask();
    if (!mask.IsValid())
        return FALSE;
    POINT p{x, y};
    LayerToSelectionPoint(p);
    int width = 0, height = 0;
    mask.GetSize(width, height);
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)
        return FALSE;
    return *mask.GetPixelAddress(p.x, p.y) != 0 ? TRUE : FALSE;
}

// Maps a tool and the Ctrl key to a pointer mode without regard to where the mouse is; PickCursor
// then narrows the result by selection and image bounds. Tools with no mode of their own give
// kPointerNone, which PickCursor turns into kPointerNothing.
int CKZRView::PointerModeForTool(int tool, int ctrl) {
    CKZRDoc* doc = GetDocument();
    if (doc && doc->GetAnimationPlayback())
        return kPointerNothing;
    C_ImageViewHost& host = GetImageViewHost();
    // These tools are settled before the general Ctrl rule below. The clone brush in particular
    // must be, because Ctrl picks its source point instead of a colour.
    switch (tool) {
        case kToolFreeSelection:
            return kPointerLasso;
        case kToolCloneBrush: {
            if (ctrl)
                return kPointerCloneSource;
            const C_LayeredImage* image = GetLayeredImage();
            const C_Image* layer = image ? image->GetActiveLayerImage() : nullptr;
            return layer && layer->IsRgbOrGrey() ? kPointerCloneBrush : kPointerNothing;
        }
        case kToolSelectionFill:
            return kPointerSelectionFill;
        case kToolColorDropper:
        case kToolSessionDropper:
            return kPointerDropper;
        default:
            break;
    }
    // Ctrl turns the drawing tools into the dropper for as long as it is held. The shape selection
    // tool is not in the list, since Ctrl selects its subtracting variant in PickCursor.
    if (ctrl) {
        switch (tool) {
            case kToolPencil:
            case kToolPaintBrush:
            case kToolFill:
            case kToolText:
            case kToolLine:
            case kToolShape:
            case kToolAirbrush:
            case kToolLine2:
            case kToolShape2:
                return kPointerDropper;
            default:
                break;
        }
    }
    switch (tool) {
        case kToolShapeSelection:
            // Square and circle share the modes of rectangle and oval; PressInMode asks for the
            // command again to decide whether the drag is constrained.
            switch (host.GetSelectionShapeCommand()) {
                case ID_SELECTION_SHAPE_RECTANGLE:
                case ID_SELECTION_SHAPE_SQUARE:
                    return kPointerRectSelection;
                case ID_SELECTION_SHAPE_OVAL:
                case ID_SELECTION_SHAPE_CIRCLE:
                    return kPointerOvalSelection;
                case ID_SELECTION_SHAPE_CUSTOM:
                    return kPointerCustomSelection;
                default:
                    return kPointerNone;
            }
        case kToolPencil:
            return host.GetColorReplacer() ? kPointerColorReplacer : kPointerPencil;
        case kToolPaintBrush:
            return kPointerPaintBrush;
        case kToolFill:
            return kPointerFill;
        case kToolText:
            return kPointerText;
        case kToolLine:
        case kToolLine2:
            return kPointerLine;
        case kToolShape:
        case kToolShape2:
            return ShapePointerMode(host.GetShapeCommand());
        case kToolAirbrush:
            return kPointerAirbrush;
        default:
            return kPointerNone;
    }
}

// Decides what the mouse would do at its present position, in order of precedence: a running
// object or view drag, a vector object under the mouse, a modal tool's handles, the zoom, mover,
// hand and crop tools, the path tool, and last the remaining tools. OnButtonDown acts on the same
// answer that sets the cursor, so a change here alters both. toolOut is filled on every way out;
// isObject becomes TRUE only for a hit on an object.
int CKZRView::PickCursor(BOOL* isObject, int* toolOut) {
    if (isObject)
        *isObject = FALSE;
    C_ImageViewHost& host = GetImageViewHost();
    int tool = 0, ctrl = 0, shift = 0, alt = 0;
    BOOL transform = FALSE;
    C_LayeredImage* image = GetLayeredImage();
    // A vector object's drag reports its own cursor.
    if (int cursor = kPointerNothing; image && image->GetObjectBounds(cursor)) {
        if (toolOut) {
            host.GetToolAndKeyState(tool, transform, ctrl, shift, alt);
            *toolOut = tool;
        }
        return cursor;
    }
    // A running drag keeps its cursor whatever lies under the mouse, so no hit test is made.
    if (m_bDragActive) {
        if (toolOut) {
            host.GetToolAndKeyState(tool, transform, ctrl, shift, alt);
            *toolOut = tool;
        }
        return m_trackingValues[0];
    }
    host.GetToolAndKeyState(tool, transform, ctrl, shift, alt);
    if (toolOut)
        *toolOut = tool;
    if (!image)
        return kPointerNothing;
    // Uses the live cursor position, not that of an event, so the function can be called at any
    // time, for instance right after a press has changed the state.
    const QPoint at = mapFromGlobal(QCursor::pos());
    const POINT client{at.x(), at.y()};
    // The Object Selector, or objects that are always selectable, hit-test
    // the vector objects first.
    if (tool == kToolObjectSelector || host.GetAlwaysSelectable()) {
        // Objects are hit-tested in canvas coordinates: the layer point plus the layer's position.
        // A layer at (20, 5) and a layer point of (3, 4) give (23, 9).
        POINT canvas = client;
        ClientToLayerPoint(canvas);
        const POINT origin = GetLayerPosition();
        int cursor = kPointerNothing;
        if (image->ObjectHitTest(this, canvas.x + origin.x, canvas.y + origin.y, shift, alt, ctrl,
                                 tool == kToolObjectSelector, cursor)) {
            if (isObject)
                *isObject = TRUE;
            return cursor;
        }
    }
    POINT point = client;
    const BOOL onImage = ClientToImage(point, FALSE);
    // While a modal tool runs, its handles give the pointer mode.
    if (transform) {
        if (image->GetActiveToolCommand() == 0)
            return kPointerNothing;
        POINT canvas = client;
        SnapPointToCanvas(canvas, FALSE);
        return ModalToolHitMode(canvas.x, canvas.y, shift, ctrl, alt);
    }
    int mode = kPointerNone;
    switch (tool) {
        case kToolZoom:
            mode = kPointerZoom;
            break;
        case kToolLayerMover:
            // Over a floating selection the layer mover drags the selection; anywhere else it
            // drags a layer.
            mode = image->GetSelectionState() == kSelectionFloating && IsInsideSelection(point.x, point.y)
                       ? kPointerMoveSelection
                       : kPointerLayerMover;
            break;
        case kToolHandScroller:
            mode = shift ? kPointerLayerMover : kPointerHand;
            break;
        case kToolSimpleCrop:
            mode = CropHitMode(client);
            break;
        default:
            break;
    }
    if (tool == kToolZoom || tool == kToolLayerMover || tool == kToolHandScroller ||
        tool == kToolSimpleCrop) {
        // Over the image, Ctrl replaces the mode of any of these four tools with the dropper. Off
        // the image their own mode stays, so zooming and scrolling also work from the empty area
        // around it.
        if (ctrl && onImage)
            mode = kPointerDropper;
        return mode == kPointerNone ? kPointerNothing : mode;
    }
    if (tool == kToolPath) {
        const int path = PathPointerMode(client.x, client.y);
        return path == kPointerNone ? kPointerNothing : path;
    }
    const int own = PointerModeForTool(tool, ctrl);
    // With a selection present, a selection tool moves it from inside and starts a new one from
    // outside, unless Shift or Ctrl asks for a variant; with both held, Shift decides. The text
    // tool works anywhere, and the remaining tools only inside the selection.
    if (image->GetSelectionState() != kSelectionNone) {
        const BOOL inside = IsInsideSelection(point.x, point.y);
        if (own == kPointerRectSelection || own == kPointerOvalSelection || own == kPointerLasso ||
            own == kPointerSelectionFill || own == kPointerCustomSelection) {
            if (shift || ctrl)
                mode = SelectionPointerVariant(own, shift != 0);
            else
                mode = inside ? kPointerMoveSelection : own;
        } else if (own == kPointerText) {
            mode = kPointerText;
        } else {
            mode = inside ? own : kPointerNothing;
        }
    } else {
        // Without a selection a tool works only over the image itself.
        mode = onImage ? own : kPointerNothing;
    }
    return mode == kPointerNone ? kPointerNothing : mode;
}

BOOL CKZRView::OnSetCursor(UINT hitTest) {
    if (hitTest != HTCLIENT)
        return FALSE;
    const BOOL set = GetImageViewHost().SetToolCursor(HTCLIENT, PickCursor(), this);
    // A frame that sets the cursor draws the brush with it; otherwise the
    // idle step keeps the brush cursor.
    if (!set)
        ScheduleBrushCursorIdle();
    return set;
}

void CKZRView::ShowCursorOf(int mode) {
    if (!GetImageViewHost().SetToolCursor(HTCLIENT, mode, this))
        ScheduleBrushCursorIdle();
}

// ---- Snapping ----

void CKZRView::SnapPoint(POINT& point, BOOL constrain) {
    // The point comes in as client coordinates and goes out as layer coordinates, so a caller must
    // not pass one that is already converted.
    ClientToLayerPoint(point);
    const GridSettings& grid = m_grid;
    // With grid.pixel set, snapping also needs the zoom to be below grid.minZoom; without it the
    // zoom does not matter.
    const bool snap = grid.show && grid.snap && grid.normal && (!grid.pixel || m_nZoom < grid.minZoom);
    C_LayeredImage* image = GetLayeredImage();
    if (snap && image) {
        // The grid is anchored to the canvas, not to the layer's corner, so the layer's position
        // is added before rounding and taken off again afterwards.
        const POINT origin = GetLayerPosition();
        POINT c{point.x + origin.x, point.y + origin.y};
        const int unit = GetImageViewHost().GetRulerUnit();
        if (unit == 1 || unit == 2) {
            double step = 0, screen = 0;
            if (GetUnitGridSpacing(step, screen) && step > 0) {
                // The spacing in these units can be fractional, so the point is rounded to a whole
                // number of steps first and then cut to a pixel. With a step of 37.8, a value of
                // 60 is 1.587 steps, becomes 2 steps or 75.6, and ends at 75.
                auto round = [step](LONG v) {
                    const double q = double(v) / step;
                    double n = std::trunc(q);
                    if (q - n >= 0.5)
                        n += 1;
                    return static_cast<LONG>(step * n);
                };
                c = {round(c.x), round(c.y)};
            }
        } else {
            const double zoom = GetZoomScale();
            // From a zoom of 1 up the size counts image pixels. Below that it is enlarged to keep
            // its spacing on screen: size 10 at zoom 0.5 becomes 20 image pixels.
            const int s = zoom >= 1.0 ? grid.size : static_cast<int>(grid.size / zoom);
            // Guards the division for a grid size of zero. Adding half a step rounds to the
            // nearest line: with s = 10, 14 goes to 10 and 15 goes to 20.
            if (s > 0)
                c = {s * ((c.x + s / 2) / s), s * ((c.y + s / 2) / s)};
        }
        point = {c.x - origin.x, c.y - origin.y};
    }
    // Makes the drag square by cutting the longer side to the shorter one while keeping its
    // direction. From a start of (0, 0), a point at (30, -12) becomes (12, -12). This compares
    // with m_dragStart, which must therefore be in layer coordinates too.
    if (constrain) {
        const LONG dx = point.x - m_dragStart.x, dy = point.y - m_dragStart.y;
        if (std::labs(dx) < std::labs(dy))
            point.y = m_dragStart.y + (dy < 0 ? -std::labs(dx) : std::labs(dx));
        else
            point.x = m_dragStart.x + (dx < 0 ? -std::labs(dy) : std::labs(dy));
    }
}

// Same as SnapPoint but ends in canvas coordinates, which crop, modal tools and object drags use.
// Points from the two functions must not be mixed within one drag.
void CKZRView::SnapPointToCanvas(POINT& point, BOOL constrain) {
    SnapPoint(point, constrain);
    const POINT origin = GetLayerPosition();
    point.x += origin.x;
    point.y += origin.y;
}

// ---- Button press ----

void CKZRView::StartDrag(int mode, int dragCursor, BOOL autoScroll, BOOL tracking) {
    // Mind the order of the last two arguments: callers here give autoScroll before tracking, and
    // BeginTracking takes them the other way round.
    BeginTracking(nullptr, mode, dragCursor, tracking, autoScroll);
}

// TakeDragMove uses this to notice that a drag has lost the mouse without a release event.
BOOL CKZRView::HoldsMouseCapture() const {
    return QWidget::mouseGrabber() == this ? TRUE : FALSE;
}

// Only the return value of GetObjectBounds matters here; the cursor it reports is dropped.
BOOL CKZRView::IsObjectDragActive() const {
    C_LayeredImage* image = GetLayeredImage();
    int cursor = 0;
    return image && image->GetObjectBounds(cursor) ? TRUE : FALSE;
}

void CKZRView::OnButtonDown(BOOL left, UINT, int x, int y, BOOL doubleClick) {
    // A second button pressed during a drag is ignored. OnButtonUp ignores its release in turn, so
    // the first button alone ends the drag.
    if (m_bDragActive || IsObjectDragActive())
        return;
    C_ImageViewHost& host = GetImageViewHost();
    m_mousePoint = {x, y};
    m_trackingValues[2] = 0;
    // A position the mouse will not have, so that TakeDragMove does not drop the first move of the
    // new drag as a repeat.
    m_lastMouse = {32000, -32000};
    m_bRightButton = left ? FALSE : TRUE;
    // 1 for the left button and 0 for the right; OnButtonUp and EndLostDrag compare against these
    // values.
    m_nDragButton = left ? 1 : 0;
    SetPaintButton(m_bRightButton);
    int tool = 0, ctrl = 0, shift = 0, alt = 0;
    BOOL transform = FALSE;
    host.GetToolAndKeyState(tool, transform, ctrl, shift, alt);
    BOOL isObject = FALSE;
    const int mode = PickCursor(&isObject, &tool);
    const POINT client{x, y};
    // The order of the tests matters: a modal tool's handles come before objects, and whatever no
    // branch claims falls through to PressInMode.
    if (IsModalMode(mode)) {
        ModalToolPress(left, client);
    } else if (isObject) {
        PressOnObjects(left, doubleClick, shift, alt, ctrl, tool == kToolObjectSelector, client);
    } else if (mode >= kPointerPathFirst && mode <= kPointerPathLast) {
        PathToolPress(mode, client);
    } else if (IsCropMode(mode)) {
        POINT p = client;
        SnapPointToCanvas(p, FALSE);
        // The crop drag keeps both of its corners in canvas coordinates, unlike the selection and
        // shape drags, which keep theirs in layer coordinates.
        m_dragStart = m_dragCurrent = p;
        const int hit = CropHitMode(client);
        StartDrag(hit, hit, TRUE, TRUE);
        TrackCropRect();
    } else {
        PressInMode(mode, left, shift ? TRUE : FALSE, alt ? TRUE : FALSE, doubleClick, client);
    }
    // The cursor is picked again because the press may have begun a drag, or changed what lies
    // under the mouse.
    ShowCursorOf(PickCursor());
    host.OnViewButtonDown(this);
}

void CKZRView::PressOnObjects(BOOL left, BOOL doubleClick, int shift, int alt, int ctrl, BOOL selector,
                              POINT client) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    POINT p = client;
    SnapPointToCanvas(p, FALSE);
    // The layered image owns the drag; the view only holds the mouse for it.
    if (!image->OnObjectMouseDown(this, p.x, p.y, left, doubleClick, shift, alt, ctrl, selector))
        return;
    // Qt lets only a visible widget grab the mouse. Without the grab, the next move finds no
    // capture and ends the drag through EndLostDrag.
    if (isVisible())
        grabMouse();
    // Marks the resize for as long as it lasts; OnButtonUp clears both fields when the object drag
    // ends.
    if (image->IsResizingObjects()) {
        m_pTrackingObject = image;
        m_trackingValues[1] = 1;
    }
}

// Starts what the picked mode stands for. Modes that need later moves call StartDrag, which sets
// the kind that DragMove and DragRelease switch on. Fill, text, selection fill and clone source do
// their work at the press and start no drag here.
void CKZRView::PressInMode(int mode, BOOL left, BOOL shift, BOOL alt, BOOL, POINT client) {
    C_ImageViewHost& host = GetImageViewHost();
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    POINT p = client;
    switch (mode) {
        case kPointerZoom:
            // The left button zooms in and the right one out. The direction is kept for the timer,
            // which repeats the step while the button stays down.
            m_bZoomIn = left;
            SetZoomLevel(m_nZoom + (left ? 1 : -1), TRUE);
            StartDrag(kPointerZoom, kPointerZoom, FALSE, FALSE);
            SetTimer(kTimerMouseHeld, kZoomRepeatFirst);
            break;
        case kPointerRectSelection:
        case kPointerRectSelectionSubtract:
        case kPointerRectSelectionAdd:
        case kPointerOvalSelection:
        case kPointerOvalSelectionSubtract:
        case kPointerOvalSelectionAdd: {
            SnapPoint(p, FALSE);
            m_dragStart = m_dragCurrent = p;
            StartDrag(mode, mode, TRUE, TRUE);
            const int shape = host.GetSelectionShapeCommand();
            // Rectangle and square arrive with the same mode, as do oval and circle, so only the
            // command tells whether the sides must be kept equal.
            m_bConstrain =
                shape == ID_SELECTION_SHAPE_SQUARE || shape == ID_SELECTION_SHAPE_CIRCLE ? TRUE : FALSE;
            break;
        }
        case kPointerLasso:
        case kPointerLassoSubtract:
        case kPointerLassoAdd: {
            SnapPoint(p, FALSE);
            m_dragStart = m_dragCurrent = p;
            // The outline is collected in the layered image: the press clears the old points and
            // puts in the first, DragMove appends, and DragRelease turns them into a selection and
            // clears them.
            std::vector<POINT>& points = image->GetLassoPoints();
            points.clear();
            points.push_back(p);
            StartDrag(mode, mode, FALSE, FALSE);
            break;
        }
        case kPointerSelectionFill:
        case kPointerSelectionFillSubtract:
        case kPointerSelectionFillAdd:
            // The fill starts from the exact pixel under the mouse, so the point is converted
            // without snapping to the grid.
            ClientToLayerPoint(p);
            SelectionFillClick(p.x, p.y, kVariantCombine[mode - kPointerSelectionFill]);
            break;
        case kPointerMoveSelection:
            SnapPoint(p, FALSE);
            // The drag begins only if the selection could be prepared. The drag box is taken after
            // that, so that it fits the mask as it stands at the start of the move.
            if (BeginMoveSelection(left, alt, p)) {
                DragBoxToSelectionBounds();
                StartDrag(kPointerMoveSelection, kPointerMoveSelection, TRUE, TRUE);
            }
            break;
        case kPointerDropper:
            StartDrag(kPointerDropper, kPointerDropper, TRUE, FALSE);
            break;
        case kPointerPaintBrush:
        case kPointerCloneBrush:
        case kPointerColorReplacer:
        case kPointerAirbrush:
        case kPointerPencil: {
            // The replacer is told which button began the stroke: 1 for left, 0 for right.
            if (mode == kPointerColorReplacer)
                host.SetReplacerSampleFlag(left ? 1 : 0);
            // The colour replacer has no label of its own here and falls through to the pencil's.
            const int label = mode == kPointerAirbrush     ? IDS_LABEL_AIR_BRUSH
                              : mode == kPointerCloneBrush ? IDS_LABEL_CLONE_BRUSH
                              : mode == kPointerPaintBrush ? IDS_LABEL_PAINT_BRUSH
                                                           : IDS_LABEL_PENCIL;
            StartDrag(mode, mode, FALSE, FALSE);
            if (!BeginPaintStroke(label, client, shift, mode))
                break;
            // The timer starts only once the stroke has begun, so that holding still without ever
            // moving also builds up paint.
            if (mode == kPointerAirbrush)
                SetTimer(kTimerMouseHeld, kAirbrushRest);
            break;
        }
        case kPointerFill:
            ClientToLayerPoint(p);
            ApplyFill(p);
            break;
        case kPointerText:
            SnapPoint(p, FALSE);
            TextToolClick(p.x, p.y);
            break;
        case kPointerLine:
        case kPointerRectShape:
        case kPointerOvalShape:
        case kPointerCustomShape: {
            if (mode == kPointerLine) {
                m_bConstrain = FALSE;
            } else {
                const int shape = host.GetShapeCommand();
                m_bConstrain = shape == ID_SHAPE_SQUARE || shape == ID_SHAPE_CIRCLE ? TRUE : FALSE;
            }
            SnapPoint(p, FALSE);
            // Shift, or the option for connected lines, starts the new line or shape at the last
            // stroke point instead of at the press, so that successive ones join up.
            const BOOL connect = shift || host.GetLinesConnected();
            m_dragStart = connect ? m_lastStrokePoint : p;
            m_dragCurrent = p;
            StartDrag(mode, mode, TRUE, TRUE);
            if (mode == kPointerCustomShape)
                FitCustomShapeOutline();
            break;
        }
        case kPointerCustomSelection:
        case kPointerCustomSelectionAdd:
        case kPointerCustomSelectionSubtract:
            SnapPoint(p, FALSE);
            m_dragStart = m_dragCurrent = p;
            StartDrag(mode, mode, FALSE, FALSE);
            // The outline left by an earlier drag is dropped here; DragMove fits a new one once
            // the snapped point leaves the start.
            m_customShapeBounds = RECT{0, 0, 0, 0};
            m_customShapePoints.clear();
            m_customShapeTypes.clear();
            break;
        case kPointerCloneSource: {
            int tool = 0, ctrl = 0, sh = 0, al = 0;
            BOOL transform = FALSE;
            host.GetToolAndKeyState(tool, transform, ctrl, sh, al);
            // Checks the tool again, as only the clone brush may change the source.
            if (tool != kToolCloneBrush)
                break;
            SnapPoint(p, FALSE);
            ViewCloneSource source;
            // The current source is read first and then changed, so that fields not set here, such
            // as aligned, keep their values.
            host.GetCloneSource(source);
            source.window = this;
            source.image = image->GetActiveLayerImage();
            source.point = p;
            source.fixed = 0;
            host.SetCloneSource(source);
            m_cloneSourcePoint = p;
            m_pCloneSourceView = this;
            m_pCloneSourceImage = source.image;
            m_bCloneAligned = source.aligned ? TRUE : FALSE;
            m_bClonePicked = TRUE;
            break;
        }
        case kPointerHand:
            ClientToLayerPoint(p);
            // Keeps the layer point under the mouse; DragMove scrolls so that this same point
            // stays under it.
            m_dragStart = p;
            StartDrag(kPointerHand, kPointerHandDragging, FALSE, FALSE);
            ShowCursorOf(kPointerHandDragging);
            break;
        case kPointerLayerMover: {
            ClientToLayerPoint(p);
            // Shift takes the layer under the mouse, otherwise the active layer moves. A negative
            // index means no layer was hit, and then no drag starts.
            const int index = shift ? image->HitTestLayer(p.x, p.y, FALSE) : image->GetActiveLayerIndex();
            if (index < 0 || !image->GetLayer(index))
                break;
            const POINT origin = GetLayerPosition();
            // The grab point is kept in canvas coordinates, because layer coordinates shift when
            // the active layer is the one being moved.
            m_moverAnchor = {p.x + origin.x, p.y + origin.y};
            // A layer that edits its unlinked mask moves the mask alone:
            // the move starts from the mask's offset.
            C_ImageLayer* layer = image->GetLayer(index);
            m_moverStart = layer->IsPaintingOnMask() && !layer->IsMaskLinked() ? layer->GetMaskOffset()
                                                                               : layer->GetPosition();
            m_nMoverLayer = index;
            StartDrag(kPointerLayerMover, kPointerLayerMover, FALSE, FALSE);
            ShowCursorOf(kPointerLayerMover);
            break;
        }
        default:
            break;
    }
}

// Sets the drag box to the bounds of the selection mask, converted from mask to layer coordinates.
// Called at the start of a selection move and after each step, so the box follows the selection.
void CKZRView::DragBoxToSelectionBounds() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    CRect bounds;
    image->GetSelectionMask().GetMaskBounds(bounds);
    RECT r{bounds.left, bounds.top, bounds.right, bounds.bottom};
    SelectionToLayerRect(r);
    m_dragStart = {r.left, r.top};
    m_dragCurrent = {r.right, r.bottom};
}

BOOL CKZRView::BeginMoveSelection(BOOL left, BOOL alt, POINT point) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    // Alt skips the floating step, so a selection that is not floating is moved as it is. One
    // already floating needs no second float.
    if (image->GetSelectionState() != kSelectionFloating && !alt) {
        BOOL error = FALSE;
        if (!FloatSelectionEx(left ? TRUE : FALSE, error)) {
            // Floating can fail without an error; the move is then given up without a message.
            if (error)
                AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    image->SetUndoLabelText(LoadStr(IDS_LABEL_SELECTION_MOVE), IDS_LABEL_SELECTION_MOVE);
    // The undo entry is taken before the state changes. If it fails, the state is not set to
    // kSelectionMoving and the caller starts no drag, though the selection may have been floated
    // by now.
    if (!image->PushUndoSelectionOffset()) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    RememberSelectionMoveStart(point);
    image->SetSelectionState(kSelectionMoving);
    return TRUE;
}

// ---- Mouse move ----

void CKZRView::OnMouseMove(UINT, int x, int y) {
    // Reads the live position instead of the event's, so several queued moves all lead to the
    // current point and TakeDragMove can drop the repeats. The event's x and y serve only to end a
    // lost drag.
    const QPoint at = mapFromGlobal(QCursor::pos());
    m_mousePoint = {at.x(), at.y()};
    if (IsObjectDragActive()) {
        if (TakeDragMove(x, y)) {
            POINT p = m_mousePoint;
            SnapPointToCanvas(p, FALSE);
            GetLayeredImage()->OnObjectMouseMove(this, p.x, p.y);
        }
    } else if (m_bDragActive) {
        if (TakeDragMove(x, y)) {
            // The kind is read before DragMove and m_bDragActive after it, so a drag that ends
            // inside the call gets no cursor update here.
            const int mode = m_nDragKind;
            DragMove(m_mousePoint.x, m_mousePoint.y);
            if (mode != kPointerModalFirst && m_bDragActive)
                ShowCursorOf(PickCursor());
        }
    } else {
        OnSetCursor(HTCLIENT);
        // The Path tool's rubber band follows the mouse (and a band drawn last goes).
        if (IsPathRubberBandWanted() || m_bPathRubberBand)
            update();
    }
    GetImageViewHost().UpdateStatusForView(this);
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        frame->TrackRulerCursor(m_mousePoint);
}

// Returns TRUE only when the move should reach the drag. It first ends a drag whose capture is
// gone, then scrolls if wanted, and drops a repeated position last; scrolling comes before that
// test so that it still happens when the mouse has not moved.
BOOL CKZRView::TakeDragMove(int x, int y) {
    if (!HoldsMouseCapture()) {
        EndLostDrag(x, y);
        return FALSE;
    }
    if (m_trackingValues[2])
        AutoScrollAt(m_mousePoint.x, m_mousePoint.y);
    if (m_mousePoint == m_lastMouse)
        return FALSE;
    m_lastMouse = m_mousePoint;
    return TRUE;
}

void CKZRView::EndLostDrag(int x, int y) {
    // Passes on the button that began the drag, because OnButtonUp ignores any other, and so runs
    // the same cleanup as a real release.
    OnButtonUp(m_nDragButton == 1 ? TRUE : FALSE, 0, x, y);
}

void CKZRView::DragMove(int x, int y) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    const POINT client{x, y};
    POINT p = client;
    const int mode = m_nDragKind;
    if (IsCropMode(mode)) {
        SnapPointToCanvas(p, m_bConstrain);
        // Several mouse positions can snap to one point; only a real change redraws.
        if (!(p == m_dragCurrent)) {
            m_dragCurrent = p;
            TrackCropRect();
        }
        return;
    }
    switch (mode) {
        case kPointerZoom:
            // Each move starts the long wait again, so zooming repeats only while the mouse is
            // held still.
            SetTimer(kTimerMouseHeld, kZoomRepeatFirst);
            break;
        case kPointerRectSelection:
        case kPointerRectSelectionSubtract:
        case kPointerRectSelectionAdd:
        case kPointerOvalSelection:
        case kPointerOvalSelectionSubtract:
        case kPointerOvalSelectionAdd:
            SnapPoint(p, m_bConstrain);
            if (!(p == m_dragCurrent)) {
                // Invalidated before and after the change: the first call covers the old outline,
                // the second the new one. Leaving out either would leave stale pixels or a missing
                // line.
                InvalidateDragRect();
                m_dragCurrent = p;
                InvalidateDragRect();
            }
            break;
        case kPointerLasso:
        case kPointerLassoSubtract:
        case kPointerLassoAdd:
            SnapPoint(p, m_bConstrain);
            InvalidateDragRect();
            ExtendDragBox(p.x, p.y);
            image->GetLassoPoints().push_back(p);
            InvalidateDragRect();
            break;
        case kPointerMoveSelection: {
            SnapPoint(p, m_bConstrain);
            MoveSelectionTo(p.x, p.y);
            DragBoxToSelectionBounds();
            break;
        }
        case kPointerPaintBrush:
        case kPointerCloneBrush:
        case kPointerColorReplacer:
        case kPointerPencil:
            // Strokes get the raw client point, neither converted nor snapped here.
            ContinuePaintStroke(client, mode, FALSE);
            break;
        case kPointerAirbrush:
            // The rest timer is stopped during the step and started afresh after it, so spraying
            // in place begins only once the mouse stops.
            KillTimer(kTimerMouseHeld);
            ContinuePaintStroke(client, mode, FALSE);
            SetTimer(kTimerMouseHeld, kAirbrushRest);
            break;
        case kPointerLine:
        case kPointerRectShape:
        case kPointerOvalShape:
        case kPointerCustomShape:
            UpdateShapeDrag(client, m_bConstrain);
            break;
        case kPointerCustomSelection:
        case kPointerCustomSelectionAdd:
        case kPointerCustomSelectionSubtract:
            SnapPoint(p, m_bConstrain);
            if (!(p == m_dragCurrent)) {
                InvalidateCustomShapeOutline();
                m_dragCurrent = p;
                FitCustomShapeOutline();
                InvalidateCustomShapeOutline();
            }
            break;
        case kPointerHand:
            ScrollPointTo(m_dragStart, client);
            break;
        case kPointerLayerMover: {
            if (m_nMoverLayer < 0)
                break;
            ClientToLayerPoint(p);
            // In canvas coordinates the mouse's displacement stays the same
            // when the active layer itself moves along.
            const POINT origin = GetLayerPosition();
            // The target is the start position plus the mouse's whole displacement, not a sum of
            // small steps, so nothing drifts. With a start of (10, 10), an anchor of (100, 50) and
            // the mouse now at (130, 45), the layer goes to (40, 5).
            const POINT to{m_moverStart.x + p.x + origin.x - m_moverAnchor.x,
                           m_moverStart.y + p.y + origin.y - m_moverAnchor.y};
            image->MoveLayerWithLinked(m_nMoverLayer, to.x, to.y, FALSE, m_moverStart.x, m_moverStart.y);
            update();
            break;
        }
        case kPointerModalFirst:
            ModalToolDrag(client);
            break;
        case kPointerPathFirst:
            PathToolDrag(client);
            break;
        default:
            break;
    }
}

// ---- Button release ----

void CKZRView::OnButtonUp(BOOL left, UINT, int x, int y) {
    // Only the button that began the drag can end it.
    if ((left ? 1 : 0) != m_nDragButton)
        return;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    m_mousePoint = {x, y};
    // The host is told before the drag is finished, so m_bDragActive and m_nDragKind still
    // describe it during this call.
    GetImageViewHost().OnViewButtonUp(this);
    if (IsObjectDragActive()) {
        POINT p{x, y};
        SnapPointToCanvas(p, FALSE);
        GetLayeredImage()->EndObjectDrag(this, p.x, p.y);
        m_trackingValues[1] = 0;
        m_pTrackingObject = nullptr;
    }
    if (!m_bDragActive)
        return;
    // DragRelease still needs the drag kind, the constraint and the mover's layer index, so all of
    // them are reset only after it returns.
    DragRelease(x, y);
    m_bConstrain = FALSE;
    EndTracking();
    m_trackingValues[0] = m_trackingValues[1] = m_trackingValues[2] = 0;
    m_nMoverLayer = -1;
}

void CKZRView::DragRelease(int x, int y) {
    C_LayeredImage* image = GetLayeredImage();
    const POINT client{x, y};
    POINT p = client;
    const int mode = m_nDragKind;
    if (!image) {
        // Without an image nothing can be applied, but a zoom or airbrush timer may still be
        // pending.
        KillTimer(kTimerMouseHeld);
        return;
    }
    if (IsCropMode(mode)) {
        SnapPointToCanvas(p, m_bConstrain);
        m_dragCurrent = p;
        m_bDragActive = FALSE;
        TrackCropRect();
        return;
    }
    switch (mode) {
        case kPointerZoom:
            KillTimer(kTimerMouseHeld);
            break;
        case kPointerRectSelection:
        case kPointerRectSelectionSubtract:
        case kPointerRectSelectionAdd:
        case kPointerOvalSelection:
        case kPointerOvalSelectionSubtract:
        case kPointerOvalSelectionAdd:
            // Cleared before the outline is invalidated, because DrawMouseFeedback draws it only
            // while a drag is active; the repaint then removes it.
            m_bDragActive = FALSE;
            InvalidateDragRect();
            // Relies on the rectangle modes being numbered before the oval ones, and on each group
            // running new, subtract, add. The offset from the first mode of a group is the index
            // into kVariantCombine, so offset 1 gives kCombineSubtract.
            if (mode <= kPointerRectSelectionAdd)
                RectangleSelection(m_dragStart.x, m_dragStart.y, m_dragCurrent.x, m_dragCurrent.y,
                                   kVariantCombine[mode - kPointerRectSelection]);
            else
                EllipseSelection(m_dragStart.x, m_dragStart.y, m_dragCurrent.x, m_dragCurrent.y,
                                 kVariantCombine[mode - kPointerOvalSelection]);
            break;
        case kPointerLasso:
        case kPointerLassoSubtract:
        case kPointerLassoAdd: {
            m_bDragActive = FALSE;
            InvalidateDragRect();
            // Works on a copy, so the polygon does not depend on the image's own list while the
            // selection is being changed.
            std::vector<POINT> points = image->GetLassoPoints();
            PolygonSelection(points, kVariantCombine[mode - kPointerLasso]);
            image->GetLassoPoints().clear();
            break;
        }
        case kPointerMoveSelection:
            // Ends the kSelectionMoving state that BeginMoveSelection set.
            RestoreSelectionState();
            break;
        case kPointerCloneBrush:
            // A source mark still on screen is dealt with before the stroke ends.
            if (m_bCloneMarkShown)
                DrawCloneMark(TRUE);
            EndPaintStroke();
            break;
        case kPointerPaintBrush:
        case kPointerColorReplacer:
        case kPointerPencil:
            EndPaintStroke();
            break;
        case kPointerAirbrush:
            KillTimer(kTimerMouseHeld);
            EndPaintStroke();
            break;
        case kPointerLine:
            // One last update brings the end to the release point, which may differ from the last
            // move, before the line or shape is applied.
            UpdateShapeDrag(client, m_bConstrain);
            ApplyLine();
            break;
        case kPointerRectShape:
        case kPointerOvalShape:
        case kPointerCustomShape:
            UpdateShapeDrag(client, m_bConstrain);
            ApplyShape(mode);
            break;
        case kPointerCustomSelection:
        case kPointerCustomSelectionAdd:
        case kPointerCustomSelectionSubtract: {
            m_bDragActive = FALSE;
            InvalidateCustomShapeOutline();
            // Their combine modes run new, add, subtract.
            static constexpr int kCustomCombine[3] = {kCombineNew, kCombineAdd, kCombineSubtract};
            CustomShapeSelection(kCustomCombine[mode - kPointerCustomSelection]);
            m_customShapePoints.clear();
            m_customShapeTypes.clear();
            break;
        }
        case kPointerLayerMover: {
            const int index = m_nMoverLayer;
            if (index < 0 || !image->GetLayer(index))
                break;
            // A layer linked to the active one keeps the position the drag has already given it.
            // For any other, the target is worked out from the release point with the same sum as
            // in DragMove.
            POINT to = image->GetLayerPosition(index);
            if (!image->AreLayersLinked(index, image->GetActiveLayerIndex())) {
                ClientToLayerPoint(p);
                const POINT origin = GetLayerPosition();
                to = {m_moverStart.x + p.x + origin.x - m_moverAnchor.x,
                      m_moverStart.y + p.y + origin.y - m_moverAnchor.y};
            }
            image->MoveLayerWithLinked(index, to.x, to.y, TRUE, m_moverStart.x, m_moverStart.y);
            // A layer picked with Shift becomes active only after its final move, since the sums
            // above use the position of the layer that was active during the drag.
            if (index != image->GetActiveLayerIndex())
                image->SetActiveLayer(index, TRUE);
            update();
            break;
        }
        case kPointerModalFirst:
            m_bDragActive = FALSE;
            ModalToolRelease(client);
            break;
        case kPointerPathFirst:
            PathToolRelease(client);
            break;
        default:
            break;
    }
}

// ---- Timer 2: the button held ----

void CKZRView::OnMouseHeldTimer() {
    // Stops the timer first and sets it again below, which lets the interval change: zoom goes
    // from 800 to 20, the airbrush from 300 to 100. Any other drag kind leaves it stopped.
    KillTimer(kTimerMouseHeld);
    // A tick that arrives after the release finds no drag and does nothing.
    if (!m_bDragActive)
        return;
    const QPoint at = mapFromGlobal(QCursor::pos());
    m_mousePoint = {at.x(), at.y()};
    if (m_nDragKind == kPointerZoom) {
        SetZoomLevel(m_nZoom + (m_bZoomIn ? 1 : -1), TRUE);
        SetTimer(kTimerMouseHeld, kZoomRepeatNext);
    } else if (m_nDragKind == kPointerAirbrush) {
        // The last argument is TRUE for a timer step and FALSE for a step caused by a move.
        ContinuePaintStroke(m_mousePoint, kPointerAirbrush, TRUE);
        SetTimer(kTimerMouseHeld, kAirbrushRepeat);
    }
}

// ---- Feedback over the tiles ----

void CKZRView::DrawMouseFeedback(CDC* dc, const RECT& clientClip) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!painter)
        return;
    painter->save();
    // Limits the drawing to the part being repainted; save and restore keep this clip from
    // affecting whatever is painted next.
    painter->setClipRect(QRect(clientClip.left, clientClip.top, clientClip.right - clientClip.left,
                               clientClip.bottom - clientClip.top));
    // The first range needs the rectangle, oval and lasso modes to stay contiguous, with
    // kPointerLassoAdd last. The crop rectangle is outside this test, so DrawCropRect is called
    // with or without a drag.
    if (m_bDragActive &&
        ((m_nDragKind >= kPointerRectSelection && m_nDragKind <= kPointerLassoAdd) ||
         (m_nDragKind >= kPointerCustomSelection && m_nDragKind <= kPointerCustomSelectionSubtract)))
        DrawDragFeedback(dc);
    DrawCropRect(dc);
    painter->restore();
}
