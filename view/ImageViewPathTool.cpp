// The Path tool's side of the image view: the record handed to the path's
// tool handlers, the pointer modes of its hits, presses, drags and releases
// with their undo steps, the overlay, Clear, the Enter step and the keys
// that change the magnetic and free-hand settings.

#include <QCursor>
#include <QPainter>

#include "document/LayeredImage.h"
#include "image/Image.h"
#include "objects/CompoundPath.h"
#include "objects/PathToolEvent.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"
#include "resources/PointerModes.h"
#include "resources/Resource.h"
#include "resources/ToolIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

// The path's cursor codes 1..14 as pointer modes; 0 and anything else is no mode.
constexpr int kPathHitModes[15] = {
    kPointerNone, 93, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 94, 95,
};

constexpr int kMagneticPen = 6;
constexpr COLORREF kPathOverlayColour = RGB(0, 0, 255);
constexpr COLORREF kPathHandleValue = 255;

// Folds any nonzero key state to exactly 1, so the record's key fields hold only 0 or 1 whatever
// value the host reports.
int KeyFlag(int state) {
    return state ? 1 : 0;
}

// A drag's or release's client point snapped, and the path's record there
// as a query for the handler that follows; null without a path.
C_CompoundPath* PathAtDragPoint(CKZRView& view, POINT client, POINT& point, C_PathToolEvent& input) {
    C_LayeredImage* image = view.GetLayeredImage();
    C_CompoundPath* path = image ? image->GetPath() : nullptr;
    if (!path)
        return nullptr;
    // The caller's point and record are written only once a path is known; on a null return both
    // keep what the caller put in them.
    point = client;
    view.SnapPoint(point, FALSE);
    // Passing TRUE for queryOnly keeps OnToolHover out of a drag or release: the record goes
    // straight to the handler that follows, with the modifier keys read afresh.
    view.FillPathToolInput(input, point.x, point.y, TRUE, FALSE);
    return path;
}

}  // namespace

// ---- The tool record ----

void CKZRView::FillPathToolInput(C_PathToolEvent& input, int x, int y, BOOL queryOnly, BOOL ignoreKeys) {
    C_ImageViewHost& host = GetImageViewHost();
    C_LayeredImage* image = GetLayeredImage();
    // Callers pass layer coordinates and the record wants canvas ones, so the layer's origin is
    // added. With the layer at (40, 10), the point (5, 5) is stored as (45, 15). Without an image
    // the origin is (0, 0) and the point passes unchanged.
    const POINT origin = image ? GetLayerPosition() : POINT{0, 0};
    input.toolMode = host.GetPathTool();
    input.x = x + origin.x;
    input.y = y + origin.y;
    // The flags are cleared first, so a caller that ignores the keys gets a record with no
    // modifier held, not leftovers from an earlier use.
    input.alt = input.ctrl = input.shift = 0;
    if (!ignoreKeys) {
        int tool = 0, ctrl = 0, shift = 0, alt = 0;
        BOOL transform = FALSE;
        host.GetToolAndKeyState(tool, transform, ctrl, shift, alt);
        input.alt = KeyFlag(alt);
        input.ctrl = KeyFlag(ctrl);
        input.shift = KeyFlag(shift);
    }
    input.image = ActiveLayerImage();
    input.layerX = origin.x;
    input.layerY = origin.y;
    input.fitTolerance = host.GetFreePathTolerance();
    input.searchRadius = host.GetMagneticRadiusWithPressure();
    input.contrastThreshold = host.GetMagneticContrastWithPressure();
    input.snapToNearerEdges = host.GetMagneticCentered();
    input.isolationThreshold = host.GetMagneticIsolationThreshold();
    input.zoom = GetZoomScale();
    // A query stops with the fields filled. Otherwise the path's hover handler runs on the
    // finished record and can write its answers back into it, such as the cursor and the action
    // read by PathPointerMode and BeginPathEdit. It must stay last, since it needs the settings
    // above.
    if (queryOnly || !image)
        return;
    if (C_CompoundPath* path = image->GetPath())
        path->OnToolHover(input);
}

void CKZRView::FillPathToolInputAtCursor(C_PathToolEvent& input, BOOL queryOnly, BOOL ignoreKeys) {
    const QPoint at = mapFromGlobal(QCursor::pos());
    POINT point{at.x(), at.y()};
    // The conversion has to reach layer coordinates, not canvas ones, because FillPathToolInput
    // adds the layer's origin itself; a canvas point would be shifted twice.
    ClientToLayerPoint(point);
    FillPathToolInput(input, point.x, point.y, queryOnly, ignoreKeys);
}

// Turns a cursor code into a pointer mode by table lookup: 1 gives 93, 2 gives 96 and 14 gives 95.
// The range test guards the 15-entry table, so a negative or larger code gives no mode instead of
// reading outside it.
int CKZRView::PathHitToPointerMode(int hitType) {
    if (hitType < 1 || hitType > 14)
        return kPointerNone;
    return kPathHitModes[hitType];
}

int CKZRView::PathPointerMode(int x, int y) {
    // While a drag runs, the mode stays the one kept in m_trackingValues[0], which TakePathCursor
    // may change. Returning here also avoids a hover call on the path in the middle of the drag.
    if (m_bDragActive)
        return m_trackingValues[0];
    C_LayeredImage* image = GetLayeredImage();
    C_CompoundPath* path = image ? image->GetPath() : nullptr;
    if (!path || !GetImageViewHost().IsPathVisible())
        return kPointerNone;
    POINT point{x, y};
    SnapPoint(point, FALSE);
    // The record starts zeroed, so if the hover names no cursor the code stays 0 and the result is
    // kPointerNone.
    C_PathToolEvent input{};
    FillPathToolInput(input, point.x, point.y, FALSE, FALSE);
    return PathHitToPointerMode(input.cursor);
}

// ---- Undo of an edit ----

BOOL CKZRView::BeginPathEdit(const C_PathToolEvent& input) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    // Clearing the label first means a press without an undo step leaves 0 behind, and EndPathEdit
    // then pushes nothing on release.
    image->SetPendingPathLabel(0);
    const UINT label =
        input.action >= 0 && input.action < kPathActionCount ? kPathToolActionLabels[input.action] : 0;
    // An action outside the label table, or one whose label is 0, needs no undo step. TRUE lets
    // the press go ahead without a copy.
    if (label == 0)
        return TRUE;
    C_CompoundPath* path = image->GetPath();
    // The copy is taken before the handler touches the path, so it holds the state that undo
    // brings back. If cloning fails, FALSE stops the press while the path is still unchanged.
    C_CompoundPath* copy = path ? path->Clone(FALSE) : nullptr;
    if (!copy) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The image holds one copy at a time; one still there is freed before its pointer is replaced.
    delete image->GetToolPathCopy();
    image->SetToolPathCopy(copy);
    image->SetPendingPathLabel(static_cast<int>(label));
    return TRUE;
}

// Completes what BeginPathEdit prepared, turning the saved copy into an undo step. A pending label
// of 0 means that no step was prepared, and the call does nothing.
void CKZRView::EndPathEdit() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || image->GetPendingPathLabel() == 0)
        return;
    const int label = image->GetPendingPathLabel();
    C_CompoundPath* copy = image->GetToolPathCopy();
    // Label and pointer are cleared before the push, because the copy changes owner there. A
    // pointer left in the image would be deleted again by the next BeginPathEdit.
    image->SetPendingPathLabel(0);
    image->SetToolPathCopy(nullptr);
    if (!copy)
        return;
    image->SetUndoLabel(label, 0);
    // The push owns the copy from here, pushed or not.
    if (!image->PushUndoPath(copy))
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
}

// The counterpart of EndPathEdit for a refused press: the copy is still the image's, so it is
// deleted here and no undo step appears.
void CKZRView::DropPathEdit() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || image->GetPendingPathLabel() == 0)
        return;
    image->SetPendingPathLabel(0);
    delete image->GetToolPathCopy();
    image->SetToolPathCopy(nullptr);
}

// ---- Press, drag and release ----

void CKZRView::PathToolPress(int mode, POINT client) {
    C_LayeredImage* image = GetLayeredImage();
    C_CompoundPath* path = image ? image->GetPath() : nullptr;
    if (!path)
        return;
    POINT point = client;
    SnapPoint(point, FALSE);
    // The hover decides the action the press carries out.
    C_PathToolEvent input{};
    FillPathToolInput(input, point.x, point.y, FALSE, FALSE);
    // The saved copy must exist before OnToolButtonDown changes the path, but after the hover
    // above, which supplies the action that picks the label.
    if (!BeginPathEdit(input))
        return;
    path->OnToolButtonDown(input);
    if (!input.accepted) {
        // Nothing was made: no step to record.
        DropPathEdit();
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        RedrawPathAll();
        return;
    }
    m_dragStart = m_dragCurrent = point;
    StartDrag(kPointerPathFirst, mode, TRUE, TRUE);
    // Placed after StartDrag so that a cursor named by the press handler is the last one written.
    TakePathCursor(input);
    RedrawPathAll();
}

void CKZRView::PathToolDrag(POINT client) {
    POINT point{};
    C_PathToolEvent input{};
    C_CompoundPath* path = PathAtDragPoint(*this, client, point, input);
    if (!path)
        return;
    m_dragCurrent = point;
    path->OnToolDrag(input);
    TakePathCursor(input);
    // Only this view repaints during the drag; the other views are updated at the press and the
    // release through RedrawPathAll.
    update();
}

void CKZRView::PathToolRelease(POINT client) {
    // The drag ends even when the path has gone and the rest of the release is skipped.
    m_bDragActive = FALSE;
    POINT point{};
    C_PathToolEvent input{};
    C_CompoundPath* path = PathAtDragPoint(*this, client, point, input);
    if (!path)
        return;
    m_dragCurrent = point;
    path->OnToolButtonUp(input);
    // The handler has finished its change by now, so one undo step covers the press, the drag and
    // the release together.
    EndPathEdit();
    RedrawPathAll();
}

void CKZRView::TakePathCursor(const C_PathToolEvent& input) {
    // A handler that names a cursor changes the one the drag shows.
    const int mode = PathHitToPointerMode(input.cursor);
    if (mode != kPointerNone)
        m_trackingValues[0] = mode;
}

void CKZRView::RedrawPathAll() {
    update();
    UpdateAllViews();
}

BOOL CKZRView::IsPathRubberBandWanted() {
    C_ImageViewHost& host = GetImageViewHost();
    if (host.GetCurrentTool() != kToolPath || !host.GetPathRubberBand())
        return FALSE;
    C_LayeredImage* image = GetLayeredImage();
    C_CompoundPath* path = image ? image->GetPath() : nullptr;
    return path && path->HasActiveSubPath() ? TRUE : FALSE;
}

// ---- The overlay ----

void CKZRView::DrawPath(CDC* dc, const RECT& clip) {
    C_ImageViewHost& host = GetImageViewHost();
    C_LayeredImage* image = GetLayeredImage();
    C_CompoundPath* path = image ? image->GetPath() : nullptr;
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!path || !painter || !host.IsPathVisible() || !path->IsNotEmpty()) {
        m_bPathRubberBand = FALSE;
        return;
    }
    BOOL live = FALSE;
    if (host.GetCurrentTool() == kToolPath && host.GetPathRubberBand() && host.IsActiveView(this)) {
        const QPoint at = mapFromGlobal(QCursor::pos());
        POINT point{at.x(), at.y()};
        // The live segment needs the pointer inside this widget and over a point that
        // ClientToImage accepts.
        live = rect().contains(at) && ClientToImage(point, FALSE) ? TRUE : FALSE;
    }
    m_bPathRubberBand = live && path->HasActiveSubPath() ? TRUE : FALSE;
    // The path draws in canvas points; the zoom maps them as it maps the pixels.
    painter->save();
    // The clip is set before the translation and scale because it is in client pixels; set later,
    // it would be scaled along with the path. With canvas zero at client x 30 and a zoom of 2,
    // canvas x 10 is drawn at 30 + 10 * 2 = 50.
    painter->setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    painter->translate(CanvasToClientX(0), CanvasToClientY(0));
    const double zoom = GetZoomScale();
    painter->scale(zoom, zoom);
    path->DrawEditHandles(dc, live, kPathOverlayColour, kPathHandleValue, FALSE, host.GetMagneticPreview(),
                          TRUE, FALSE, FALSE, zoom);
    painter->restore();
}

// ---- Clear, Enter and the keys ----

void CKZRView::DeleteSelectedPathNodes() {
    C_LayeredImage* image = GetLayeredImage();
    C_CompoundPath* path = image ? image->GetPath() : nullptr;
    if (!path || !GetImageViewHost().IsPathVisible() || path->GetSubPathCount() <= 0)
        return;
    C_CompoundPath* copy = path->Clone(FALSE);
    if (!copy) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    image->SetUndoLabel(IDS_LABEL_PATH_DELETE, 0);
    // The step is pushed before any node is deleted, so a failed push leaves the path as it was.
    if (!image->PushUndoPath(copy)) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    path->DeleteSelectedNodes();
    RefreshPathHover();
}

BOOL CKZRView::PathEnterStep() {
    C_ImageViewHost& host = GetImageViewHost();
    if (host.GetCurrentTool() != kToolPath || host.GetPathTool() != kMagneticPen)
        return FALSE;
    C_LayeredImage* image = GetLayeredImage();
    C_CompoundPath* path = image ? image->GetPath() : nullptr;
    if (!path || !path->HasActiveSubPath())
        return FALSE;
    BeginWaitCursor();
    POINT point = m_mousePoint;
    SnapPoint(point, FALSE);
    C_PathToolEvent input{};
    // Neither hover nor modifier keys take part: the step depends only on the last mouse point and
    // the current magnetic settings.
    FillPathToolInput(input, point.x, point.y, TRUE, TRUE);
    const BOOL accepted = path->ContinueMagnetic(input, TRUE);
    if (accepted)
        RefreshPathHover();
    EndWaitCursor();
    return accepted;
}

// The filled record is thrown away; the call is made for the hover it runs, which lets the path
// react to changed settings or nodes at the cursor. Repainting follows so that it shows the
// result.
void CKZRView::RefreshPathHover() {
    C_PathToolEvent input{};
    FillPathToolInputAtCursor(input, FALSE, TRUE);
    update();
    UpdateAllViews();
}

// The setting changes before the refresh, since FillPathToolInput reads the host's values anew for
// the hover. The other setting keys below rely on the same order.
void CKZRView::OnKeyMagneticRadiusDown() {
    GetImageViewHost().DecreaseMagneticRadius();
    RefreshPathHover();
}

void CKZRView::OnKeyMagneticRadiusUp() {
    GetImageViewHost().IncreaseMagneticRadius();
    RefreshPathHover();
}

void CKZRView::OnKeyMagneticContrastDown() {
    GetImageViewHost().DecreaseMagneticContrast();
    RefreshPathHover();
}

void CKZRView::OnKeyMagneticContrastUp() {
    GetImageViewHost().IncreaseMagneticContrast();
    RefreshPathHover();
}

void CKZRView::OnKeyPathToleranceDown() {
    GetImageViewHost().DecreaseFreePathTolerance();
    RefreshPathHover();
}

void CKZRView::OnKeyPathToleranceUp() {
    GetImageViewHost().IncreaseFreePathTolerance();
    RefreshPathHover();
}
