// Outline objects: construction, copying and taking, the settings records,
// the clipboard images, the paths and node editing.

#include "objects/OutlineObject.h"

#include <QPainter>
#include <cstring>
#include <memory>
#include <new>

#include "objects/BezierPath.h"
#include "objects/NodeEditPath.h"
#include "objects/ObjectAppearance.h"
#include "objects/ObjectKind.h"
#include "platform/gdi/DC.h"

namespace {

// The colours of the node-edit display and of the plain edit outline.
constexpr COLORREF kNodeEditCurveColour = 0x0080FF;
// COLORREF keeps blue in the high byte and red in the low one, so 0xFF8080 is blue 255, green 128,
// red 128: a light blue, where an RGB reading would give a light red.
constexpr COLORREF kNodeEditHandleColour = 0xFF8080;
constexpr COLORREF kEditOutlineColour = 0x808080;

}  // namespace

C_OutlineObject::C_OutlineObject() {
    m_kind = kObjectKindOutline;
    m_paintMode = kObjectPaintStrokeAndFill;
}

C_OutlineObject::~C_OutlineObject() = default;

// Settings -------------------------------------------------------------------

BOOL C_OutlineObject::CreateStyleSettings(BOOL interiorFromForeground, BOOL keepDefaults) {
    return CreateObjectStyleSettings(interiorFromForeground, keepDefaults, m_pStrokeSettings,
                                     m_pFillSettings);
}

void C_OutlineObject::FreeStyleSettings() {
    m_pStrokeSettings.reset();
    m_pFillSettings.reset();
}

BOOL C_OutlineObject::SetOutlineBrush(const C_BrushDefinition* brush) {
    if (!m_pStrokeSettings) {
        return FALSE;
    }
    return m_pStrokeSettings->SetBrush(brush);
}

// The tables are derived from m_adjustments and do not follow it by themselves: after a change of
// the adjustments they are stale until this runs.
void C_OutlineObject::UpdateAdjustmentTables() {
    m_adjustments.BuildTables(m_adjustmentTables[0], m_adjustmentTables[1]);
}

// Copying --------------------------------------------------------------------

void C_OutlineObject::CopyPlainFieldsTo(C_OutlineObject* to) const {
    to->m_paintMode = m_paintMode;
    to->m_origin = m_origin;
    to->m_outlineOffset = m_outlineOffset;
    to->m_contourBounds = m_contourBounds;
    for (int i = 0; i < 4; ++i) {
        to->m_corners[i] = m_corners[i];
        to->m_savedCorners[i] = m_savedCorners[i];
    }
    to->m_dragPosition = m_dragPosition;
    to->m_invertedContour = m_invertedContour;
    to->m_shadow.CopyFrom(m_shadow);
    to->m_adjustments.CopyFrom(m_adjustments);
    to->m_buttonize.CopyFrom(m_buttonize);
    to->m_html.CopyFrom(m_html);
    // The built tables travel with the settings they come from, so a copy needs no call of
    // UpdateAdjustmentTables.
    std::memcpy(to->m_adjustmentTables, m_adjustmentTables, sizeof(m_adjustmentTables));
}

// Whatever can fail is copied first and the plain fields last. A failure part way leaves the
// target half filled, so the caller must discard it, as Clone does.
BOOL C_OutlineObject::CopyTo(C_OutlineObject* to) const {
    if (!to || to == this) {
        return FALSE;
    }
    // The target needs its own settings records before the CopyFrom calls below, which write
    // through its pointers without a further check.
    if (!CopyBasePropertiesTo(to) || !to->CreateStyleSettings(TRUE, TRUE)) {
        return FALSE;
    }
    if (m_pStrokeSettings && !to->m_pStrokeSettings->CopyFrom(*m_pStrokeSettings)) {
        return FALSE;
    }
    if (m_pFillSettings && !to->m_pFillSettings->CopyFrom(*m_pFillSettings)) {
        return FALSE;
    }
    if (!to->m_image.Copy(&m_image) || !to->m_maskImage.Copy(&m_maskImage) ||
        !to->m_hoverImage.Copy(&m_hoverImage) || !to->m_hoverMaskImage.Copy(&m_hoverMaskImage)) {
        return FALSE;
    }
    if (!to->m_outlinePath.CopyFrom(m_outlinePath) || !to->m_contourPath.CopyFrom(m_contourPath)) {
        return FALSE;
    }
    CopyPlainFieldsTo(to);
    return TRUE;
}

BOOL C_OutlineObject::TakeFrom(C_OutlineObject* from) {
    if (!from || from == this) {
        return FALSE;
    }
    // The order matches CopyTo, but images, paths and settings are handed over instead of
    // duplicated. Once the settings records exist no later step reports a failure, so a FALSE
    // comes before any image or path has left the source.
    CopyBaseProperties(from);
    if (!CreateStyleSettings(TRUE, TRUE)) {
        return FALSE;
    }
    if (from->m_pStrokeSettings) {
        m_pStrokeSettings->TakeFrom(*from->m_pStrokeSettings);
    }
    if (from->m_pFillSettings) {
        m_pFillSettings->TakeFrom(*from->m_pFillSettings);
    }
    m_image.Attach(from->m_image);
    m_maskImage.Attach(from->m_maskImage);
    m_hoverImage.Attach(from->m_hoverImage);
    m_hoverMaskImage.Attach(from->m_hoverMaskImage);
    m_outlinePath.TakeFrom(from->m_outlinePath);
    m_contourPath.TakeFrom(from->m_contourPath);
    // The direction is easy to misread: the source is the object called and this object is the
    // target.
    from->CopyPlainFieldsTo(this);
    return TRUE;
}

BOOL C_OutlineObject::MoveFrom(C_OutlineObject* from) {
    return TakeFrom(from);
}

C_VectorObject* C_OutlineObject::Clone() const {
    // The unique_ptr frees the half-filled copy when CopyTo fails; release hands the finished one
    // to the caller, who then owns it.
    std::unique_ptr<C_OutlineObject> copy(new (std::nothrow) C_OutlineObject);
    if (!copy || !CopyTo(copy.get())) {
        return nullptr;
    }
    return copy.release();
}

// Clipboard and paths ------------------------------------------------------

BOOL C_OutlineObject::GetClipboardDIBs(std::vector<BYTE>* dib, std::vector<BYTE>* mask) {
    if (!dib || !mask) {
        return FALSE;
    }
    // Both buffers are emptied before the first check on the images, so old content of the
    // caller's vectors never passes for a result.
    dib->clear();
    mask->clear();
    if (!m_image.IsValid() || !m_maskImage.IsValid()) {
        return FALSE;
    }
    *dib = m_image.CopyToGlobalDib(nullptr);
    *mask = m_maskImage.CopyToGlobalDib(nullptr);
    // An empty buffer means that its copy failed. The other one is dropped too, so the caller gets
    // a picture and its mask together or neither.
    if (dib->empty() || mask->empty()) {
        dib->clear();
        mask->clear();
        return FALSE;
    }
    return TRUE;
}

BOOL C_OutlineObject::AppendOutlineTo(C_CompoundPath* path) {
    if (!path) {
        return FALSE;
    }
    // The path takes new sub-paths at its head: from the tail keeps the order.
    C_BezierPath* tail = m_outlinePath.GetFirstSubPath();
    while (tail && tail->GetNext()) {
        tail = tail->GetNext();
    }
    // With sub-paths A, B, C the copies go in as C, B, A and end up as A, B, C. If a clone fails,
    // the copies added so far stay in path.
    for (C_BezierPath* p = tail; p; p = p->GetPrev()) {
        C_BezierPath* copy = p->Clone();
        if (!copy) {
            return FALSE;
        }
        path->AddSubPath(copy);
    }
    return TRUE;
}

C_CompoundPath* C_OutlineObject::GetContourPath() {
    return &m_contourPath;
}

C_CompoundPath* C_OutlineObject::GetOutlinePath() {
    return &m_outlinePath;
}

// Node editing -------------------------------------------------------------

BOOL C_OutlineObject::CanNodeEdit() {
    return TRUE;
}

BOOL C_OutlineObject::BeginNodeEdit() {
    // With an attached object the editing happens there, and this object makes no node-edit path
    // of its own.
    if (C_VectorObject* attached = GetAttachedObject()) {
        return attached->BeginNodeEdit();
    }
    // The nodes are edited on a copy; m_outlinePath keeps its shape until EndNodeEdit. A failed
    // copy must delete the new path again, because its mere presence marks the object as being
    // node-edited, for instance in UpdateBounds and DrawEditOutline.
    if (!CreateNodeEditPath() || !GetNodeEditPath()->CopyFrom(m_outlinePath)) {
        DeleteNodeEditPath();
        return FALSE;
    }
    GetNodeEditPath()->SetSubPathsSelected(TRUE);
    return TRUE;
}

BOOL C_OutlineObject::EndNodeEdit() {
    if (C_VectorObject* attached = GetAttachedObject()) {
        if (attached->EndNodeEdit()) {
            DeleteNodeEditPath();
            return TransformAndRender();
        }
    }
    C_NodeEditPath* edited = GetNodeEditPath();
    if (!edited) {
        return FALSE;
    }
    // The edit path is deleted whether or not the copy succeeds, so the edit mode ends in both
    // cases.
    BOOL result = m_outlinePath.CopyFrom(*edited);
    DeleteNodeEditPath();
    if (result) {
        // The edited outline also becomes the new contour. An earlier rotation or distortion is
        // thereby part of the untransformed shape, and RemoveTransformation can no longer undo it.
        result = ResetCornersFromOutline();
    }
    if (result) {
        // Render suffices here: the outline already has its final shape, and the corners just set
        // describe its own bounds.
        result = Render();
    }
    return result;
}

int C_OutlineObject::DrawSelectionFrame(CDC*, int, int, int, int, double) {
    return 0;
}

int C_OutlineObject::DrawEditOutline(CDC* dc, int left, int top, int right, int bottom, double zoom) {
    if (!dc) {
        return FALSE;
    }
    // The paths are in document points; the view's dc counts in client pixels.
    QPainter* painter = dc->GetPainter();
    if (painter) {
        painter->save();
        painter->scale(zoom, zoom);
    }
    if (C_NodeEditPath* edited = GetNodeEditPath()) {
        edited->DrawEditHandles(dc, FALSE, kNodeEditCurveColour, kNodeEditHandleColour, FALSE, FALSE, TRUE,
                                FALSE, FALSE, zoom);
    } else {
        // While dragged, the outline itself stays at m_origin. It is shifted to the drag position
        // only for the drawing and shifted back by the same whole numbers, which restores the
        // nodes exactly.
        const int dx = m_dragPosition.x - m_origin.x;
        const int dy = m_dragPosition.y - m_origin.y;
        m_outlinePath.Offset(dx, dy);
        m_outlinePath.DrawEditHandles(dc, FALSE, kEditOutlineColour, kEditOutlineColour, FALSE, FALSE, FALSE,
                                      FALSE, FALSE, zoom);
        m_outlinePath.Offset(-dx, -dy);
    }
    if (painter) {
        painter->restore();
    }
    // The painter's scale is restored before this call, since an outline object there applies zoom
    // itself: at zoom 2 it would otherwise be drawn at 4.
    if (C_VectorObject* attached = GetAttachedObject()) {
        attached->DrawEditOutline(dc, left, top, right, bottom, zoom);
    }
    return TRUE;
}
