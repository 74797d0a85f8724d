// The object transform: Free Transform started while vector objects are
// selected runs on the objects themselves. The layered image keeps a deep
// copy of the selection from the start, maps the objects onto the tool's
// quad on every render and records the copy as the undo step (or puts it
// back) at the end.

#include <algorithm>
#include <memory>
#include <new>

#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "resources/ids/DocumentIds.h"

void C_LayeredImage::SetModalOperation(int value) {
    m_modalOperation = value;
}

BOOL C_LayeredImage::BeginModalOperation(int toolCommand) {
    if (toolCommand != ID_FREE_TRANSFORM || !m_pSelectedObjects || m_pSelectedObjects->GetCount() == 0)
        return FALSE;
    RecordSelectedObjectPlaces();
    std::unique_ptr<C_VectorObject> copy(m_pSelectedObjects->Clone());
    if (!copy)
        return FALSE;
    C_ModalToolState* state = StartFreeTransform();
    C_QuadToolLink* quad = state ? state->GetQuadLink() : nullptr;
    if (!quad) {
        EndModalTool();
        return FALSE;
    }
    m_pSelectedObjects->UpdateBounds();
    const RECT bounds = m_pSelectedObjects->GetBounds();
    quad->SetRect(bounds.left, bounds.top, bounds.right, bounds.bottom);
    m_pSelectedObjects->SaveBoundsForDrag();
    m_pSelectionCopy = std::move(copy);
    m_modalOperation = ID_FREE_TRANSFORM;
    return TRUE;
}

BOOL C_LayeredImage::TrackModalOperation(BOOL quality, BOOL& result, BOOL& rendered, BOOL noRedraw) {
    if (m_modalOperation == 0 || !m_pSelectedObjects)
        return FALSE;
    C_QuadToolLink* quad = m_pFreeTransform ? m_pFreeTransform->GetQuadLink() : nullptr;
    if (!quad)
        return FALSE;
    if (!noRedraw)
        InvalidateSelectedObjects();
    TransformQuad q;
    quad->GetCorners(q);
    // From the bounds SaveBoundsForDrag kept; a draft only maps the outlines.
    result = m_pSelectedObjects->TransformAll(quality ? TRUE : FALSE, q.p[0].x, q.p[0].y, q.p[2].x, q.p[2].y,
                                              q.p[4].x, q.p[4].y, q.p[6].x, q.p[6].y);
    m_pSelectedObjects->UpdateBounds();
    if (!quality)
        InvalidateSelectedObjects();
    rendered = TRUE;
    return TRUE;
}

BOOL C_LayeredImage::ApplyModalOperation() {
    if (m_modalOperation == 0)
        return FALSE;
    SetUndoLabel(IDS_LABEL_OBJECT_TRANSFORM, 0);
    C_VectorObject* copy = m_pSelectionCopy.get();
    if (copy && PushUndoObjectShapes(copy)) {
        (void)m_pSelectionCopy.release();  // the record holds it now
    } else {
        RestoreSelectionFromCopy();
        GetLayeredImageHost().ShowOutOfMemoryMessage();
    }
    return TRUE;
}

BOOL C_LayeredImage::DiscardModalOperation() {
    if (m_modalOperation == 0)
        return FALSE;
    RestoreSelectionFromCopy();
    return TRUE;
}

void C_LayeredImage::RestoreSelectionFromCopy() {
    const std::unique_ptr<C_VectorObject> copy = std::move(m_pSelectionCopy);
    if (!copy || !m_pSelectedObjects)
        return;
    InvalidateSelectedObjects();
    const int count = std::min(copy->GetCount(), m_pSelectedObjects->GetCount());
    for (int i = 0; i < count; ++i) {
        C_VectorObject* kept = copy->GetChild(i);
        C_VectorObject* live = m_pSelectedObjects->GetChild(i);
        m_pSelectedObjects->SetChild(i, kept);
        copy->SetChild(i, live);
        // The layer's slot that held the live object takes the kept one.
        int layerIndex = -1, objectIndex = -1;
        kept->GetOwner(&layerIndex, &objectIndex);
        if (C_ImageLayer* layer = GetLayer(layerIndex); layer && layer->GetAt(objectIndex) == live)
            layer->SetAt(objectIndex, kept);
    }
    m_pSelectedObjects->UpdateBounds();
    InvalidateSelectedObjects();
    // copy now holds the discarded objects and frees them.
}

void C_LayeredImage::BeginModalDrag(POINT, CKZRView*) {
    if (m_modalOperation == 0 || !m_pSelectedObjects)
        return;
    RedrawSelectedObjects();
    m_pSelectedObjects->SetEditMode(kObjectEditMove);
}

void C_LayeredImage::EndModalDrag(POINT, CKZRView*) {
    if (m_modalOperation == 0 || !m_pSelectedObjects)
        return;
    m_pSelectedObjects->SetEditMode(kObjectEditNone);
}

void C_LayeredImage::InvalidateSelectedObjects() {
    if (!m_pSelectedObjects || m_pSelectedObjects->GetCount() == 0)
        return;
    // The objects may have moved since (undo, redo): the group's bounds follow.
    m_pSelectedObjects->UpdateBounds();
    // Around them: their frame; during a move: both places.
    const RECT r = m_pSelectedObjects->GetRepaintRect();
    InvalidateRectNotify(r.left, r.top, r.right, r.bottom, TRUE);
}

void C_LayeredImage::RedrawSelectedObjects() {
    if (!m_pSelectedObjects || m_pSelectedObjects->GetCount() == 0)
        return;
    // The objects may have moved since (undo, redo): the group's bounds follow.
    m_pSelectedObjects->UpdateBounds();
    const RECT r = m_pSelectedObjects->GetRepaintRect();
    NotifyViewsRect(&r);
}

C_VectorObject* C_LayeredImage::GetObjectSelection() {
    if (!m_pSelectedObjects)
        m_pSelectedObjects.reset(new (std::nothrow) C_VectorObject);
    return m_pSelectedObjects.get();
}
