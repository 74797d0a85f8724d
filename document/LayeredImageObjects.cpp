// The mouse on vector objects outside the modal tools: hit testing,
// selecting, moving the selection (one undo step), the rubber band that
// selects by rectangle, and the handles of a node-edited object. A press
// sets the drag mode, moves feed it and the release ends it; the view only
// asks whether an object drag runs.

#include <algorithm>

#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "platform/gdi/DC.h"
#include "resources/ids/DocumentIds.h"

namespace {

// Drag modes: the objects' pointer actions, whose cursors they give.
constexpr int kDragSelect = kObjectActionSelect;
constexpr int kDragAdd = kObjectActionAdd;
constexpr int kDragRemove = kObjectActionRemove;
constexpr int kDragMove = kObjectActionMove;
constexpr int kDragBand = kObjectActionBand;
// Handle codes of a node-edited object that draw a band of their own.
constexpr int kNodeBandFirst = 7;
// ObjectHitTest refuses these two actions when its caller does not allow a rubber band.
constexpr int kNodeBandLast = 8;
// How far right and down a rubber band's redraw reaches past it.
constexpr int kBandMargin = 32;

// The corners may come in any order: a drag from (50, 80) to (20, 100) gives left 20, top 80,
// right 50, bottom 100.
RECT NormalizedBand(POINT a, POINT b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Without a view the coordinates count as unzoomed.
double ZoomOf(const C_ObjectView* view) {
    return view ? view->GetZoomScale() : 1.0;
}

// The layers whose objects are hit and selected, top down.
std::vector<C_ImageLayer*> LayersInScope(const C_LayeredImage& image) {
    // Without the host's setting only the active layer takes part. Hidden layers and those of zero
    // opacity drop out in both cases, so an object the user cannot see is neither hit nor
    // selected.
    const bool across = GetLayeredImageHost().GetSelectAcrossLayers() != 0;
    std::vector<C_ImageLayer*> layers;
    for (int i = image.GetLayerCount() - 1; i >= 0; --i) {
        if (!across && i != image.GetActiveLayerIndex())
            continue;
        C_ImageLayer* layer = image.GetLayer(i);
        const C_LayerProps* props = layer ? layer->GetProps() : nullptr;
        if (props && props->m_visible && props->m_opacity != 0)
            layers.push_back(layer);
    }
    return layers;
}

}  // namespace

// Finds each selected object by comparing pointers with the entries of every layer and stores
// layer and index in the object. Undo and the commands that work by index rely on these values, so
// call it before them. An object found in no layer gets -1, -1, which overwrites an older place.
void C_LayeredImage::RecordSelectedObjectPlaces() {
    if (!m_pSelectedObjects)
        return;
    for (int i = 0; i < m_pSelectedObjects->GetCount(); ++i) {
        C_VectorObject* child = m_pSelectedObjects->GetChild(i);
        int layerIndex = -1, objectIndex = -1;
        for (int l = 0; l < GetLayerCount() && layerIndex < 0; ++l) {
            C_ImageLayer* layer = GetLayer(l);
            for (int k = 0; layer && k < layer->GetCount(); ++k) {
                if (layer->GetAt(k) == child) {
                    layerIndex = l;
                    objectIndex = k;
                    break;
                }
            }
        }
        child->SetOwner(layerIndex, objectIndex);
    }
}

C_VectorObject* C_LayeredImage::FindObjectAt(int x, int y) const {
    for (C_ImageLayer* layer : LayersInScope(*this)) {
        // Later entries lie on top, so the search runs backwards and the first hit is the topmost
        // object.
        for (int i = layer->GetCount() - 1; i >= 0; --i) {
            C_VectorObject* object = layer->GetAt(i);
            if (object && object->HitTest(x, y, FALSE) != 0)
                return object;
        }
    }
    return nullptr;
}

BOOL C_LayeredImage::ObjectHitTest(C_ObjectView* view, int x, int y, BOOL add, BOOL extra, BOOL toggle,
                                   BOOL allowRubberBand, int& cursor) {
    // While a drag runs nothing is tested anew; only the cursor of the running mode is given, and
    // the press point and pending mode stay as they are.
    if (m_dragMode != 0) {
        GetObjectBounds(cursor);
        return TRUE;
    }
    // Modal tools handle the mouse themselves.
    if (m_modalOperation != 0 || m_modalCommand != 0)
        return FALSE;
    if (m_nodeEditing) {
        // The flag without an object is a stale state; it is cleared here so that the next call
        // tests the ordinary selection.
        if (!m_pNodeEdited) {
            m_nodeEditing = 0;
            return FALSE;
        }
        int action = 0, editCursor = 0;
        if (!m_pNodeEdited->NodeEditHitTest(ZoomOf(view), x, y, add, extra, toggle, &action, &editCursor) ||
            action == 0)
            return FALSE;
        if (action >= kNodeBandFirst && action <= kNodeBandLast && !allowRubberBand)
            return FALSE;
        // Only pending: a plain hover comes through here too, and OnObjectMouseDown alone turns
        // the value into the running drag mode.
        m_pendingDragMode = action;
        m_dragStart = {x, y};
        m_pNodeEdited->GetCursorForHit(action, &cursor);
        return TRUE;
    }
    C_VectorObject* selection = GetObjectSelection();
    if (!selection)
        return FALSE;
    // Kept in a member because OnObjectMouseDown acts on the same object.
    m_pHitObject = FindObjectAt(x, y);
    // The order of the tests matters. Empty ground starts a band if allowed. With nothing selected
    // a hit selects, even with the add or toggle key; otherwise add goes before toggle. Without
    // keys, an object already selected moves the whole selection, while another one replaces it.
    int mode = 0;
    if (!m_pHitObject)
        mode = allowRubberBand ? kDragBand : 0;
    else if (selection->GetCount() == 0)
        mode = kDragSelect;
    else if (add)
        mode = kDragAdd;
    else if (toggle)
        mode = kDragRemove;
    else
        mode = selection->IndexOfChild(m_pHitObject->GetRoot()) >= 0 ? kDragMove : kDragSelect;
    if (mode == 0)
        return FALSE;
    m_pendingDragMode = mode;
    m_dragStart = {x, y};
    selection->GetCursorForHit(mode, &cursor);
    return TRUE;
}

BOOL C_LayeredImage::OnObjectMouseDown(C_ObjectView* view, int x, int y, BOOL left, BOOL doubleClick,
                                       BOOL add, BOOL extra, BOOL toggle, BOOL allowRubberBand) {
    int cursor = 0;
    // Besides deciding whether the press concerns objects, this call sets the pending mode, the
    // hit object and the drag start used below.
    if (!ObjectHitTest(view, x, y, add, extra, toggle, allowRubberBand, cursor))
        return FALSE;
    C_VectorObject* selection = m_pSelectedObjects.get();
    if (m_nodeEditing && left && m_pNodeEdited) {
        m_dragMode = m_pendingDragMode;
        // Redrawn before and after the edit, so that both the old and the new outline are
        // refreshed.
        RedrawSelectedObjects();
        const BOOL result = m_pNodeEdited->NodeEditButtonDown(ZoomOf(view), x, y, add, extra, toggle);
        if (selection)
            selection->UpdateBounds();
        RedrawSelectedObjects();
        return result;
    }
    if (!left || m_nodeEditing || !selection) {
        GetLayeredImageHost().ShowObjectPopupMenu();
        return FALSE;
    }
    // Answered before the pending mode is taken over, so no drag is left running behind the
    // property sheet.
    if (doubleClick) {
        GetLayeredImageHost().OpenObjectProperties();
        return FALSE;
    }
    m_dragMode = m_pendingDragMode;
    C_VectorObject* root = m_pHitObject ? m_pHitObject->GetRoot() : nullptr;
    switch (m_dragMode) {
        case kDragSelect:
        case kDragAdd:
            // Adding differs from selecting only in keeping what is already selected.
            if (m_dragMode == kDragSelect) {
                RedrawSelectedObjects();
                selection->RemoveAll(FALSE);
            }
            if (!root || !selection->InsertChild(root)) {
                m_dragMode = 0;
                GetLayeredImageHost().ShowOutOfMemoryMessage();
                return FALSE;
            }
            // The press that selects goes straight on as a move, so an object can be picked and
            // dragged in one gesture.
            StartObjectMove();
            return TRUE;
        case kDragRemove:
            RedrawSelectedObjects();
            // The root cannot be null here, as this mode is chosen only when an object was hit. No
            // drag follows, hence the mode reset and the FALSE.
            selection->RemoveChild(root);
            m_dragMode = 0;
            RedrawSelectedObjects();
            return FALSE;
        case kDragMove:
            StartObjectMove();
            return TRUE;
        case kDragBand:
            RedrawSelectedObjects();
            selection->RemoveAll(FALSE);
            // Both corners start at the press point, so the first redraw covers only the margin
            // around an empty band.
            m_dragStart = m_rubberBandCorner = {x, y};
            return TRUE;
        default:
            m_dragMode = 0;
            return FALSE;
    }
}

// Remembers where the selection stood; FinishObjectMove compares against this point and hands it
// to the undo record. The mode becomes a move even if the press came in as select or add.
void C_LayeredImage::StartObjectMove() {
    m_moveOrigin = PositionOf(*m_pSelectedObjects);
    m_pSelectedObjects->SetEditMode(kObjectEditDrag);
    RedrawSelectedObjects();
    m_dragMode = kDragMove;
}

void C_LayeredImage::OnObjectMouseMove(C_ObjectView* view, int x, int y) {
    if (m_nodeEditing) {
        if (!m_pNodeEdited)
            return;
        RedrawSelectedObjects();
        m_pNodeEdited->NodeEditDrag(ZoomOf(view), x, y);
        if (m_pSelectedObjects)
            m_pSelectedObjects->UpdateBounds();
        RedrawSelectedObjects();
        return;
    }
    if (m_dragMode == kDragMove && m_pSelectedObjects) {
        // The frame is redrawn at the old place and, after DragTo, at the new one; leaving out the
        // first call would leave traces behind.
        RedrawSelectedObjects();
        // The press point is passed every time, not the previous mouse position, so the distance
        // is that of the whole drag.
        m_pSelectedObjects->DragTo(m_dragStart.x, m_dragStart.y, x, y, 0);
        RedrawSelectedObjects();
    } else if (m_dragMode == kDragBand) {
        RedrawRubberBand();
        m_rubberBandCorner = {x, y};
        RedrawRubberBand();
    }
}

void C_LayeredImage::EndObjectDrag(C_ObjectView* view, int x, int y) {
    if (!m_nodeEditing) {
        if ((m_dragMode == kDragSelect || m_dragMode == kDragAdd || m_dragMode == kDragMove) &&
            m_pSelectedObjects) {
            FinishObjectMove();
        } else if (m_dragMode == kDragBand) {
            RedrawRubberBand();
            // The release point is the final corner, even if no move event reported it. The band
            // is redrawn first, while the old corner still tells where it was shown.
            m_rubberBandCorner = {x, y};
            SelectObjectsInBand();
            RedrawSelectedObjects();
        }
    } else if (m_pNodeEdited) {
        m_pNodeEdited->NodeEditButtonUp(ZoomOf(view), x, y);
        if (m_pSelectedObjects)
            m_pSelectedObjects->UpdateBounds();
    }
    // Reset on every path, for otherwise ObjectHitTest would go on answering for a drag that has
    // ended.
    m_dragMode = 0;
}

void C_LayeredImage::FinishObjectMove() {
    C_VectorObject* selection = m_pSelectedObjects.get();
    // The area the objects leave has to be invalidated before the edit mode ends, since ending it
    // changes their place.
    InvalidateSelectedObjects();
    selection->SetEditMode(kObjectEditNone);
    // Leaving the move put the objects at their new place: render them there.
    InvalidateSelectedObjects();
    RedrawSelectedObjects();
    // A click without movement ends here and leaves no undo step.
    const POINT now = PositionOf(*selection);
    if (now.x == m_moveOrigin.x && now.y == m_moveOrigin.y)
        return;
    RecordSelectedObjectPlaces();
    SetUndoLabel(IDS_LABEL_OBJECT_MOVE, 0);
    // When no record can be made the move is taken back, so the document never holds a move that
    // undo does not know. Both the dropped and the restored place are rendered again.
    if (PushUndoObjectPositions(selection, &m_moveOrigin))
        return;
    InvalidateSelectedObjects();
    selection->MoveTo(m_moveOrigin.x, m_moveOrigin.y);
    InvalidateSelectedObjects();
    RedrawSelectedObjects();
    GetLayeredImageHost().ShowOutOfMemoryMessage();
}

void C_LayeredImage::RedrawRubberBand() {
    RECT r = NormalizedBand(m_dragStart, m_rubberBandCorner);
    // A band from 0 to 100 is redrawn up to 132 on the right and at the bottom; left and top get
    // no margin.
    r.right += kBandMargin;
    r.bottom += kBandMargin;
    NotifyViewsRect(&r);
}

void C_LayeredImage::SelectObjectsInBand() {
    C_VectorObject* selection = m_pSelectedObjects.get();
    if (!selection)
        return;
    selection->RemoveAll(FALSE);
    const RECT band = NormalizedBand(m_dragStart, m_rubberBandCorner);
    for (C_ImageLayer* layer : LayersInScope(*this)) {
        for (int i = layer->GetCount() - 1; i >= 0; --i) {
            C_VectorObject* object = layer->GetAt(i);
            if (!object)
                continue;
            const RECT b = object->GetBounds();
            // The object's bounds must lie wholly inside, shared edges included. A band from 10 to
            // 100 takes an object ending at 100 but not one ending at 101.
            if (b.left >= band.left && b.top >= band.top && b.right <= band.right && b.bottom <= band.bottom)
                selection->InsertChild(object->GetRoot());
        }
    }
}

// Despite the name, TRUE means that the selection is being moved or a rubber band is being drawn.
BOOL C_LayeredImage::IsResizingObjects() const {
    return m_dragMode == kDragMove || m_dragMode == kDragBand ? TRUE : FALSE;
}

// Gives the cursor of the running drag, not a rectangle. The cursor stays untouched when no drag
// runs or no object can answer for it.
BOOL C_LayeredImage::GetObjectBounds(int& cursor) const {
    if (m_dragMode == 0)
        return FALSE;
    if (m_nodeEditing && m_pNodeEdited)
        m_pNodeEdited->GetCursorForHit(m_dragMode, &cursor);
    else if (m_pSelectedObjects)
        m_pSelectedObjects->GetCursorForHit(m_dragMode, &cursor);
    return TRUE;
}

void C_LayeredImage::GetObjectDragRect(RECT& rect) const {
    RECT r{0, 0, 0, 0};
    if (m_dragMode == kDragBand)
        r = NormalizedBand(m_dragStart, m_rubberBandCorner);
    else if (m_dragMode == kDragMove && m_pSelectedObjects)
        r = m_pSelectedObjects->GetDragBounds();
    // The last two fields carry width and height, not right and bottom: a band with the edges 10,
    // 20, 60, 50 comes out as 10, 20, 50, 30. Without a move or band all four are zero.
    rect = {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void C_LayeredImage::DrawObjectOverlay(C_ObjectView* view, CDC* dc, int left, int top, int right,
                                       int bottom) {
    if (!dc)
        return;
    const double zoom = ZoomOf(view);
    if (m_pSelectedObjects && m_pSelectedObjects->GetCount() > 0)
        m_pSelectedObjects->DrawSelectionFrame(dc, left, top, right, bottom, zoom);
    if (m_dragMode == kDragBand) {
        // On whole screen pixels of the zoomed canvas.
        const RECT band = NormalizedBand(m_dragStart, m_rubberBandCorner);
        // The cast cuts off fractions: an edge at 15 with zoom 0.5 is drawn at 7.
        const int l = static_cast<int>(band.left * zoom), t = static_cast<int>(band.top * zoom);
        const int r = static_cast<int>(band.right * zoom), b = static_cast<int>(band.bottom * zoom);
        // Black dots on white show on any picture.
        const POINT outline[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
        CPen under, dots;
        under.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        dots.CreatePen(PS_DOT, 1, RGB(0, 0, 0));
        // The old pen is kept and selected again before the two local pens go out of scope,
        // because GDI must not lose a pen that is still selected.
        CPen* old = dc->SelectObject(&under);
        dc->Polyline(outline, 5);
        dc->SelectObject(&dots);
        dc->Polyline(outline, 5);
        dc->SelectObject(old);
    }
    if (m_nodeEditing && m_pNodeEdited)
        m_pNodeEdited->DrawEditOutline(dc, left, top, right, bottom, zoom);
}
