// C_ObjectEditor: the selection, the mouse (picks, presses, moves and the
// rubber band), the drawing of the selection, hit tests, owners, the pending
// copy of property-like edits and layer rendering.

#include "objects/editor/ObjectEditor.h"

#include <algorithm>
#include <new>

#include "common/RectOutline.h"
#include "common/Sizes.h"
#include "objects/ObjectArray.h"
#include "objects/ObjectKind.h"
#include "objects/VectorObject.h"
#include "objects/editor/ObjectCanvas.h"
#include "objects/editor/ObjectEditorFrame.h"
#include "platform/gdi/DC.h"
#include "resources/ids/DocumentIds.h"

namespace {

constexpr COLORREF kBandColor = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kBandBackground = RGB(0xFF, 0xFF, 0xFF);

// Turns edges into position and size, still in a RECT: right then holds the width and bottom the
// height. {10, 20, 50, 80} becomes {10, 20, 40, 60}, so the result must not go to code that
// expects edges.
RECT AsExtent(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace

C_ObjectEditor::C_ObjectEditor() : m_pSelection(std::make_unique<C_VectorObject>()) {}

C_ObjectEditor::~C_ObjectEditor() {
    m_pPendingCopy.reset();
    // The selected objects belong to their layers.
    m_pSelection->RemoveAll(FALSE);
}

// ---- The mouse ------------------------------------------------------------------------

C_VectorObject* C_ObjectEditor::HitTestObjects(int x, int y, int flags) {
    if (!m_pDocument)
        return nullptr;
    // With last below first the loop runs zero times should the document leave the range unset.
    int first = 0, last = -1;
    m_pDocument->GetLayerRange(&first, &last);
    // RenderLayer paints a layer from its first object to its last, so the last one lies on top.
    // Walking backwards makes the first hit the topmost object.
    for (int l = last; l >= first; --l) {
        C_ObjectArray* layer = m_pDocument->GetLayer(l);
        for (int i = layer ? layer->GetCount() - 1 : -1; i >= 0; --i) {
            C_VectorObject* object = layer->GetAt(i);
            if (object && object->HitTest(x, y, flags) != 0)
                return object;
        }
    }
    return nullptr;
}

// Leaves its findings in m_hitKind, m_pHitObject and m_dragStart, and OnMouseDown builds on them.
// During a drag it only reports the cursor, so the press point and the hit object stay as they
// were when the drag began.
BOOL C_ObjectEditor::PickCursor(int x, int y, BOOL shift, BOOL /*alt*/, BOOL ctrl, BOOL selectorTool,
                                int* cursor) {
    if (m_dragMode != 0) {
        m_pSelection->GetCursorForHit(m_dragMode, cursor);
        return TRUE;
    }
    m_hitKind = kHitNone;
    m_pHitObject = HitTestObjects(x, y, 0);
    // With nothing selected, Shift and Ctrl make no difference: a hit object simply becomes the
    // selection. Otherwise Shift is tested before Ctrl and wins when both are held.
    if (m_pSelection->IsEmpty()) {
        if (m_pHitObject)
            m_hitKind = kHitSelect;
        else if (selectorTool)
            m_hitKind = kHitBand;
        else
            return FALSE;
    } else if (!m_pHitObject) {
        if (!selectorTool)
            return FALSE;
        m_hitKind = kHitBand;
    } else if (shift) {
        m_hitKind = kHitAdd;
    } else if (ctrl) {
        m_hitKind = kHitRemove;
    } else {
        // The selection holds top-level objects, so the hit is looked up by its root.
        m_hitKind = m_pSelection->IndexOfChild(m_pHitObject->GetRoot()) >= 0 ? kHitMove : kHitSelect;
    }
    m_dragStart = {x, y};
    m_pSelection->GetCursorForHit(m_hitKind, cursor);
    return TRUE;
}

BOOL C_ObjectEditor::OnMouseDown(int x, int y, BOOL leftButton, BOOL doubleClick, BOOL shift, BOOL alt,
                                 BOOL ctrl, BOOL selectorTool) {
    int cursor = 0;
    // The pick is repeated for the press itself, so the hit kind and drag start belong to this
    // point and not to an earlier cursor query.
    if (!PickCursor(x, y, shift, alt, ctrl, selectorTool, &cursor))
        return FALSE;
    if (!leftButton) {
        if (m_pDocument)
            m_pDocument->TrackContextMenu(GetObjectEditorFrame().GetCursorScreenPosition());
        return FALSE;
    }
    if (doubleClick) {
        if (!m_pSelection->IsEmpty() && m_pDocument)
            m_pDocument->OpenObjectProperties();
        return FALSE;
    }
    m_dragMode = m_hitKind;
    C_VectorObject* root = m_pHitObject ? m_pHitObject->GetRoot() : nullptr;
    switch (m_dragMode) {
        case kHitSelect:
        case kHitAdd:
            // The area comes from the selection's current children. Once the selection is emptied,
            // RedrawSelection does nothing and the old frame would stay on screen, so the repaint
            // comes first.
            RedrawSelection();
            if (m_dragMode == kHitSelect)
                m_pSelection->RemoveAll(FALSE);
            if (!root || !m_pSelection->InsertChild(root)) {
                // Without a selected object there is nothing to drag; a drag mode left set would
                // make the next mouse moves act on it.
                m_dragMode = 0;
                GetObjectEditorFrame().ShowOutOfMemoryMessage();
                return FALSE;
            }
            BeginMove();
            break;
        case kHitRemove:
            m_dragMode = 0;
            // Repainted twice: first the area that still includes the object, then the area of
            // what remains selected.
            RedrawSelection();
            m_pSelection->RemoveChild(root);
            RedrawSelection();
            return FALSE;
        case kHitMove:
            RedrawSelection();
            BeginMove();
            break;
        case kHitBand:
            RedrawSelection();
            m_pSelection->RemoveAll(FALSE);
            // Both corners start at the press point, so the first RedrawBand of a mouse move has a
            // valid, empty band to work from.
            m_dragStart = m_dragPoint = {x, y};
            break;
        default:
            m_dragMode = 0;
            return FALSE;
    }
    return TRUE;
}

// Keeps the group's position for EndMove to compare with, and sets the drag mode to kHitMove. A
// press that selects or adds an object therefore goes straight on as a move.
void C_ObjectEditor::BeginMove() {
    m_moveStart = PositionOf(*m_pSelection);
    m_pSelection->SetEditMode(kObjectEditDrag);
    RedrawSelection();
    m_dragMode = kHitMove;
}

void C_ObjectEditor::OnMouseMove(int x, int y) {
    if (m_dragMode == kHitMove) {
        // Invalidated before and after the step: the first call covers the place being left, the
        // second the place reached.
        InvalidateSelection();
        m_pSelection->DragTo(m_dragStart.x, m_dragStart.y, x, y, 0);
        InvalidateSelection();
    } else if (m_dragMode == kHitBand) {
        // The old band is repainted before the point changes, because RedrawBand works out its
        // area from the current drag point.
        RedrawBand();
        m_dragPoint = {x, y};
        RedrawBand();
    }
}

void C_ObjectEditor::OnMouseUp(int x, int y) {
    if (m_dragMode == kHitSelect || m_dragMode == kHitAdd || m_dragMode == kHitMove) {
        // The release point is not applied to a move: the selection ends where the last
        // OnMouseMove put it.
        EndMove();
    } else if (m_dragMode == kHitBand) {
        RedrawBand();
        m_dragPoint = {x, y};
        SelectInBand();
        RedrawSelection();
    }
    m_dragMode = 0;
}

void C_ObjectEditor::EndMove() {
    if (!m_pSelection->IsEmpty()) {
        InvalidateSelection();
        m_pSelection->SetEditMode(kObjectEditNone);
    }
    // An unchanged position means a plain click or a drag that came back to its start. No undo
    // record is made for it.
    const POINT now = PositionOf(*m_pSelection);
    if (now.x == m_moveStart.x && now.y == m_moveStart.y)
        return;
    UpdateOwners(m_pSelection.get(), FALSE);
    SetUndoLabel(IDS_LABEL_OBJECT_MOVE);
    // The objects have already moved, so the record gets the start position to work out where they
    // were before.
    if (PushPositionsRecord(m_pSelection.get(), &m_moveStart))
        return;
    // The move cannot be taken back: it does not stay either.
    const int dx = now.x - m_moveStart.x, dy = now.y - m_moveStart.y;
    // Takes the whole offset back from each object. A group dragged from (40, 30) to (55, 30) has
    // dx 15 and dy 0, so a member now at x 75 returns to 60. The group's own bounds are refreshed
    // afterwards.
    for (int i = 0; i < m_pSelection->GetCount(); ++i) {
        C_VectorObject* object = m_pSelection->GetChild(i);
        const POINT p = PositionOf(*object);
        object->MoveTo(p.x - dx, p.y - dy);
    }
    m_pSelection->UpdateBounds();
    InvalidateSelection();
    GetObjectEditorFrame().ShowOutOfMemoryMessage();
}

// Lets the band be drawn in any direction: a drag from (50, 80) to (20, 100) gives {20, 80, 50,
// 100}.
RECT C_ObjectEditor::NormalizedBand() const {
    return {std::min(m_dragStart.x, m_dragPoint.x), std::min(m_dragStart.y, m_dragPoint.y),
            std::max(m_dragStart.x, m_dragPoint.x), std::max(m_dragStart.y, m_dragPoint.y)};
}

void C_ObjectEditor::SelectInBand() {
    m_pSelection->RemoveAll(FALSE);
    if (!m_pDocument)
        return;
    const RECT band = NormalizedBand();
    int first = 0, last = -1;
    m_pDocument->GetLayerRange(&first, &last);
    for (int l = last; l >= first; --l) {
        C_ObjectArray* layer = m_pDocument->GetLayer(l);
        for (int i = layer ? layer->GetCount() - 1 : -1; i >= 0; --i) {
            C_VectorObject* object = layer->GetAt(i);
            if (!object)
                continue;
            // Inside the band, edges included: joining it leaves the band as it is.
            CRect joined;
            // For a band {0, 0, 100, 100}, bounds {10, 10, 50, 50} join to the band itself and are
            // taken. Bounds {90, 10, 120, 50} join to {0, 0, 120, 100} and are left out, so
            // touching the band is not enough.
            if (joined.UnionRect(object->GetBounds(), band) && joined == CRect(band))
                m_pSelection->InsertChild(object->GetRoot());
        }
    }
}

BOOL C_ObjectEditor::GetCursor(int* cursor) {
    if (m_dragMode == 0)
        return FALSE;
    if (cursor)
        m_pSelection->GetCursorForHit(m_dragMode, cursor);
    return TRUE;
}

// kHitSelect and kHitAdd need no mention, because BeginMove has turned them into kHitMove by the
// time OnMouseDown answers TRUE.
BOOL C_ObjectEditor::IsTransforming() const {
    return m_dragMode == kHitMove || m_dragMode == kHitBand ? TRUE : FALSE;
}

void C_ObjectEditor::GetDragRect(RECT* rect) const {
    RECT r{0, 0, 0, 0};
    if (m_dragMode == kHitBand)
        r = NormalizedBand();
    else if (m_dragMode == kHitMove)
        r = m_pSelection->GetDragBounds();
    *rect = AsExtent(r);
}

int C_ObjectEditor::DrawSelection(const C_EditorViewZoom* view, CDC* dc, const RECT& clip) {
    if (!dc)
        return 0;
    const double zoom = view ? view->GetZoomScale() : 1.0;
    int result = 0;
    if (!m_pSelection->IsEmpty())
        result = m_pSelection->DrawSelectionFrame(dc, clip.left, clip.top, clip.right, clip.bottom, zoom);
    if (m_dragMode != kHitBand)
        return result;
    // Snapped to the zoom divisor, the band's corners fall on whole screen pixels.
    RECT band = NormalizedBand();
    // Kept so that a failed snap falls back on the exact band, whatever it did to the rectangle.
    const RECT unsnapped = band;
    if (!SnapRectToGrid(band, view ? view->GetZoomDivisor() : 1))
        band = unsnapped;
    // The casts cut off fractions. At 1:2 the zoom is 0.5 and the divisor 2, so a snapped edge at
    // 10 lands exactly on pixel 5; at 3:1 the same edge lands on 30.
    const RECT onScreen{static_cast<LONG>(band.left * zoom), static_cast<LONG>(band.top * zoom),
                        static_cast<LONG>(band.right * zoom), static_cast<LONG>(band.bottom * zoom)};
    DrawRectOutline(dc, onScreen, false, kBandColor, kBandBackground, PS_DOT);
    return 1;
}

// ---- The selection ----------------------------------------------------------------------

void C_ObjectEditor::InvalidateSelection() {
    if (m_pSelection->IsEmpty() || !m_pDocument)
        return;
    const RECT r = m_pSelection->GetInvalidRect();
    m_pDocument->ExtendDirtyRect(r.left, r.top, r.right, r.bottom, TRUE);
}

void C_ObjectEditor::RedrawSelection() {
    if (m_pSelection->IsEmpty() || !m_pDocument)
        return;
    // For changes to the frame alone: the objects look the same, so nothing is rendered again.
    // InvalidateSelection is the one to use when their appearance or place changes.
    m_pDocument->UpdateViewsRect(m_pSelection->GetInvalidRect());
}

void C_ObjectEditor::RedrawBand() {
    if (!m_pDocument)
        return;
    RECT r = NormalizedBand();
    r.right += kBandMargin;
    r.bottom += kBandMargin;
    m_pDocument->UpdateViewsRect(r);
}

// Lets the objects go without deleting them and repaints nothing. A caller that wants the old
// frame gone must call RedrawSelection before this.
void C_ObjectEditor::ClearSelection() {
    m_pSelection->RemoveAll(FALSE);
}

BOOL C_ObjectEditor::HasSelection() const {
    return m_pSelection->IsEmpty() ? FALSE : TRUE;
}

// The stored places are a snapshot: they hold only until a layer gains, loses or reorders objects,
// so refresh them right before use. A child found in no layer gets layer -1.
void C_ObjectEditor::UpdateOwners(C_VectorObject* group, BOOL sort) {
    if (!group || !m_pDocument)
        return;
    for (int i = 0; i < group->GetCount(); ++i) {
        C_VectorObject* child = group->GetChild(i);
        int position = -1, count = 0;
        const int layer = m_pDocument->FindObject(child, &position, &count);
        child->SetOwner(layer, position);
    }
    if (sort)
        group->SortChildren();
}

// ---- Property-like edits ----------------------------------------------------------------

BOOL C_ObjectEditor::MakePendingCopy(BOOL sort) {
    m_pPendingCopy.reset();
    // Done before cloning, so the places are current when the copy is taken. RestorePendingCopy
    // pairs copies and originals by index, so the selection must not be reordered while the copy
    // is pending.
    UpdateOwners(m_pSelection.get(), sort);
    m_pPendingCopy.reset(m_pSelection->Clone());
    return m_pPendingCopy ? TRUE : FALSE;
}

void C_ObjectEditor::RestorePendingCopy() {
    C_VectorObject* copies = m_pPendingCopy.get();
    if (!copies || !m_pDocument)
        return;
    const int n = std::min(copies->GetCount(), m_pSelection->GetCount());
    for (int i = 0; i < n; ++i) {
        C_VectorObject* copy = copies->GetChild(i);
        C_VectorObject* edited = m_pSelection->GetChild(i);
        int position = -1, count = 0;
        const int layer = m_pDocument->FindObject(edited, &position, &count);
        // A three-way exchange: the layer and the selection get the copy, the copy group gets the
        // edited object. DeletePendingCopy afterwards therefore destroys the edited objects and
        // not the restored ones.
        if (C_ObjectArray* objects = layer >= 0 ? m_pDocument->GetLayer(layer) : nullptr)
            objects->SetAt(position, copy);
        m_pSelection->SetChild(i, copy);
        copies->SetChild(i, edited);
    }
    // The children were exchanged underneath the group, so its bounds still describe the edited
    // objects.
    m_pSelection->UpdateBounds();
    m_pSelection->SetActiveChild(copies->GetActiveChild());
}

void C_ObjectEditor::DeletePendingCopy() {
    m_pPendingCopy.reset();
}

// ---- Rendering and the document's objects -------------------------------------------------

void C_ObjectEditor::RenderLayer(int layer, C_Image* image, const RECT* area, int step) {
    C_ObjectArray* objects = GetLayerObjects(layer);
    // Later objects are composited over earlier ones, so the index in the layer is the drawing
    // order. An unknown layer gives null and draws nothing.
    for (int i = 0; objects && i < objects->GetCount(); ++i)
        if (C_VectorObject* object = objects->GetAt(i))
            object->Composite(image, nullptr, area, step, 1);
}

int C_ObjectEditor::GetObjectPosition(const C_VectorObject* object, int* position, int* count) {
    return m_pDocument ? m_pDocument->FindObject(object, position, count) : -1;
}

C_ObjectArray* C_ObjectEditor::GetLayerObjects(int layer) {
    return m_pDocument ? m_pDocument->GetLayer(layer) : nullptr;
}
