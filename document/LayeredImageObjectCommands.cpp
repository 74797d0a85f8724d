// The Object menu's commands on the object selection: the shared steps
// (room in the active layer, the objects page, the position and shape
// patterns), selecting, the shape edits, the drawing order, grouping,
// duplicating and deleting. Each enable query that holds ends a running
// node edit last, so opening the menu finishes it.

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "resources/ids/DocumentIds.h"

namespace {

// Runs the object commands on a selection group that only borrows its objects: the layers own
// them, so the group is emptied with RemoveAll(FALSE), which drops the pointers and deletes
// nothing. The Do commands repeat their Can query first, because that query also ends a node edit
// and, where objects are added, reserves the room. An undo record is normally pushed before the
// layers change; shape and node edits change first and fall back to a copy if recording fails. A
// pointer handed to a record is released only once the push has succeeded.
int CountOf(const std::unique_ptr<C_VectorObject>& selection) {
    return selection ? selection->GetCount() : 0;
}

// The layer and index of an object of the layers; false when no layer holds it.
bool FindPlace(const C_LayeredImage& image, const C_VectorObject* object, int& layerIndex, int& objectIndex) {
    // The search goes by pointer, not by the place stored in the object, which may be out of date.
    // When nothing matches, both outputs keep the caller's values.
    for (int l = 0; l < image.GetLayerCount(); ++l) {
        const C_ImageLayer* layer = image.GetLayer(l);
        for (int k = 0; layer && k < layer->GetCount(); ++k) {
            if (layer->GetAt(k) == object) {
                layerIndex = l;
                objectIndex = k;
                return true;
            }
        }
    }
    return false;
}

// Drawing order targets of MoveObjectInOrder.
enum OrderMove { kOrderToTop = 0, kOrderUp = 1, kOrderDown = 2, kOrderToBottom = 3 };

}  // namespace

// ---- Shared steps ------------------------------------------------------------------

BOOL C_LayeredImage::HasObjectRoom(int n) {
    // Reserve acts as well as answers: the room it sets aside is what the later Add calls of
    // grouping, ungrouping and duplicating count on. Without an active layer there is no room.
    C_ImageLayer* layer = GetActiveLayer();
    return layer && layer->Reserve(n) ? TRUE : FALSE;
}

void C_LayeredImage::RefreshObjectsPage() {
    // The palette's refresh reloads its objects page with the rest.
    GetLayeredImageHost().RefreshLayerPalette();
}

BOOL C_LayeredImage::EnabledEndingNodeEdit(BOOL enabled) {
    // Ending the edit can replace the selected object with its backup or leave the selection
    // empty, so a command should fetch child pointers after its query, not before.
    if (enabled)
        FinishObjectEdit();
    return enabled;
}

std::vector<int> C_LayeredImage::ObjectLayersInScope() const {
    std::vector<int> layers;
    // The result holds only indexes of existing layers, so callers use GetLayer on them without a
    // null check. With no active layer and no selecting across layers it is empty.
    if (GetLayeredImageHost().GetSelectAcrossLayers() != 0) {
        for (int i = 0; i < GetLayerCount(); ++i)
            layers.push_back(i);
    } else if (GetActiveLayer()) {
        layers.push_back(m_activeLayer);
    }
    return layers;
}

BOOL C_LayeredImage::TakeSelectionCopy() {
    m_pSelectionCopy.reset();
    if (CountOf(m_pSelectedObjects) == 0)
        return FALSE;
    // The places are recorded before cloning because RestoreSelectionFromCopy reads them from the
    // copy's children to find the layer slots to refill.
    RecordSelectedObjectPlaces();
    m_pSelectionCopy.reset(m_pSelectedObjects->Clone());
    return m_pSelectionCopy ? TRUE : FALSE;
}

BOOL C_LayeredImage::RunPositionPattern(int labelId,
                                        const std::function<void(C_VectorObject& selection)>& layout) {
    C_VectorObject* selection = m_pSelectedObjects.get();
    if (!selection || selection->GetCount() == 0)
        return FALSE;
    RecordSelectedObjectPlaces();
    SetUndoLabel(labelId, 0);
    // The positions are recorded before the layout moves anything. If that fails, the objects have
    // not been touched and there is nothing to put back.
    if (!PushUndoObjectPositions(selection, nullptr)) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return FALSE;
    }
    // One call before and one after the layout, so that both the old and the new places are
    // repainted.
    InvalidateSelectedObjects();
    layout(*selection);
    InvalidateSelectedObjects();
    return TRUE;
}

BOOL C_LayeredImage::RunShapePattern(int labelId,
                                     const std::function<BOOL(C_VectorObject& selection)>& change) {
    C_VectorObject* selection = m_pSelectedObjects.get();
    if (!selection || selection->GetCount() == 0)
        return FALSE;
    // The copy must exist before the change runs, as it serves both as the undo record and as the
    // way back.
    if (!TakeSelectionCopy()) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return FALSE;
    }
    InvalidateSelectedObjects();
    // A change that reports failure and a record that cannot be pushed take the same path: the
    // copy is put back, which also reverses a change done halfway.
    if (change(*selection)) {
        SetUndoLabel(labelId, 0);
        if (PushUndoObjectShapes(m_pSelectionCopy.get())) {
            (void)m_pSelectionCopy.release();  // the record holds it now
            InvalidateSelectedObjects();
            return TRUE;
        }
    }
    RestoreSelectionFromCopy();
    GetLayeredImageHost().ShowOutOfMemoryMessage();
    return FALSE;
}

// ---- Node editing ----------------------------------------------------------------

void C_LayeredImage::ToggleNodeEdit() {
    C_VectorObject* selection = GetObjectSelection();
    if (!selection)
        return;
    C_LayeredImageHost& host = GetLayeredImageHost();
    // The same method starts and ends an edit, depending on the flag. The first half takes the
    // backup before BeginNodeEdit, so the backup holds the object as it was.
    if (!m_nodeEditing) {
        if (!selection->CanNodeEdit())
            return;
        m_pNodeEdited = selection->GetChild(0);
        RecordSelectedObjectPlaces();
        m_pNodeEditBackup.reset(m_pNodeEdited->Clone());
        if (m_pNodeEditBackup && selection->BeginNodeEdit()) {
            m_nodeEditing = 1;
        } else {
            m_pNodeEditBackup.reset();
            m_pNodeEdited = nullptr;
            host.ShowOutOfMemoryMessage();
        }
        selection->UpdateBounds();
        InvalidateSelectedObjects();
        return;
    }
    // The flag goes down before the other steps, so a nested FinishObjectEdit finds no edit
    // running and returns at once.
    m_nodeEditing = 0;
    C_VectorObject* edited = m_pNodeEdited;
    m_pNodeEdited = nullptr;
    if (!edited) {
        m_pNodeEditBackup.reset();
        return;
    }
    InvalidateSelectedObjects();
    int layerIndex = -1, objectIndex = -1;
    // The place is looked up again because the object may have moved in its layer since the edit
    // began.
    const bool placed = FindPlace(*this, edited, layerIndex, objectIndex);
    bool recorded = false;
    // EndNodeEdit stands first in the condition so that it runs even when the object is in no
    // layer or the backup is missing.
    if (edited->EndNodeEdit() && placed && m_pNodeEditBackup) {
        // The backup goes back to where the edited object is now.
        m_pNodeEditBackup->SetOwner(layerIndex, objectIndex);
        SetUndoLabel(IDS_LABEL_OBJECT_NODE_EDIT, 0);
        recorded = PushUndoObjectsConverted(m_pNodeEditBackup.get()) != FALSE;
        if (recorded)
            (void)m_pNodeEditBackup.release();  // the record holds it now
    }
    if (!recorded) {
        // Back to the object as it was before the edit.
        if (placed && m_pNodeEditBackup) {
            // The layer slot takes over the backup, and the selection is refilled with it. Only
            // then is the edited object deleted, when neither the slot nor the selection points to
            // it any more.
            C_VectorObject* backup = m_pNodeEditBackup.release();
            backup->SetOwner(layerIndex, objectIndex);
            GetLayer(layerIndex)->SetAt(objectIndex, backup);
            selection->RemoveAll(FALSE);
            if (!selection->InsertChild(backup))
                selection->RemoveAll(FALSE);
            delete edited;
        }
        // After the swap above the pointer is already empty and this does nothing; it frees the
        // backup when the edited object was not found in a layer.
        m_pNodeEditBackup.reset();
        host.ShowOutOfMemoryMessage();
    }
    selection->UpdateBounds();
    InvalidateSelectedObjects();
}

BOOL C_LayeredImage::FinishObjectEdit() {
    // The test is needed because ToggleNodeEdit would otherwise start an edit. The result is TRUE
    // even when the edit was rolled back.
    if (m_nodeEditing)
        ToggleNodeEdit();
    return TRUE;
}

BOOL C_LayeredImage::IsNodeEditing(BOOL& editing) {
    // The output tells whether an edit is running, the return value whether the command is
    // available. Unlike the Can queries, this one leaves a running edit alone.
    editing = m_nodeEditing ? TRUE : FALSE;
    if (m_nodeEditing)
        return TRUE;
    return m_pSelectedObjects && m_pSelectedObjects->CanNodeEdit() ? TRUE : FALSE;
}

// ---- Selecting ---------------------------------------------------------------------

void C_LayeredImage::SelectLayerObject(int layerIndex, int objectIndex) {
    C_ImageLayer* layer = GetLayer(layerIndex);
    C_VectorObject* object = layer ? layer->GetAt(objectIndex) : nullptr;
    if (!object)
        return;
    FinishObjectEdit();
    C_VectorObject* selection = GetObjectSelection();
    if (!selection)
        return;
    // Drawn once while the group still holds the old objects and once after the change, so the old
    // frame disappears and the new one appears.
    RedrawSelectedObjects();
    selection->RemoveAll(FALSE);
    if (!selection->InsertChild(object))
        GetLayeredImageHost().ShowOutOfMemoryMessage();
    RedrawSelectedObjects();
}

void C_LayeredImage::ClearObjectSelection() {
    if (CountOf(m_pSelectedObjects) == 0)
        return;
    // The bounds kept from the last update: after an undo step the objects
    // may be gone, so none of them is asked.
    const RECT area = m_pSelectedObjects->GetInvalidRect();
    NotifyViewsRect(&area);
    m_pSelectedObjects->RemoveAll(FALSE);
}

BOOL C_LayeredImage::CanSelectAllObjects() {
    BOOL any = FALSE;
    for (int index : ObjectLayersInScope())
        any = any || GetLayer(index)->GetCount() > 0;
    return EnabledEndingNodeEdit(any);
}

void C_LayeredImage::DoSelectAllObjects() {
    C_VectorObject* selection = GetObjectSelection();
    if (!CanSelectAllObjects() || !selection)
        return;
    RedrawSelectedObjects();
    selection->RemoveAll(FALSE);
    bool ok = true;
    for (int index : ObjectLayersInScope()) {
        const C_ImageLayer* layer = GetLayer(index);
        for (int k = 0; ok && k < layer->GetCount(); ++k)
            ok = selection->InsertChild(layer->GetAt(k)) != FALSE;
    }
    // A selection that could not be filled completely is dropped, so the user never works on a
    // part of the objects believing it to be the whole.
    if (!ok) {
        selection->RemoveAll(FALSE);
        GetLayeredImageHost().ShowOutOfMemoryMessage();
    }
    selection->UpdateBounds();
    RedrawSelectedObjects();
}

BOOL C_LayeredImage::CanSelectNoObjects() {
    return EnabledEndingNodeEdit(CountOf(m_pSelectedObjects) > 0 ? TRUE : FALSE);
}

void C_LayeredImage::DoSelectNoObjects() {
    if (!CanSelectNoObjects())
        return;
    // This asks the selected objects for their current bounds, so they must still exist;
    // ClearObjectSelection is the variant for when they may not.
    RedrawSelectedObjects();
    m_pSelectedObjects->RemoveAll(FALSE);
}

BOOL C_LayeredImage::CanInvertObjectSelection() {
    BOOL any = FALSE;
    for (int index : ObjectLayersInScope())
        any = any || GetLayer(index)->GetCount() > 0;
    return EnabledEndingNodeEdit(any);
}

void C_LayeredImage::DoInvertObjectSelection() {
    C_VectorObject* selection = GetObjectSelection();
    if (!CanInvertObjectSelection() || !selection)
        return;
    RedrawSelectedObjects();
    // Built aside so that the old selection answers what was selected.
    C_VectorObject inverted;
    bool ok = true;
    for (int index : ObjectLayersInScope()) {
        const C_ImageLayer* layer = GetLayer(index);
        for (int k = 0; ok && k < layer->GetCount(); ++k) {
            C_VectorObject* object = layer->GetAt(k);
            // Membership goes by pointer. With A, B and C in a layer and only B selected, the new
            // group receives A and C.
            if (selection->IndexOfChild(object) < 0)
                ok = inverted.InsertChild(object) != FALSE;
        }
    }
    // Forgotten first: taking children over deletes those held before.
    selection->RemoveAll(FALSE);
    // The old selection is already empty here, so a failure leaves nothing selected.
    if (!ok || !selection->TakeChildren(&inverted, FALSE)) {
        selection->RemoveAll(FALSE);
        GetLayeredImageHost().ShowOutOfMemoryMessage();
    }
    // The group only borrowed the objects.
    inverted.RemoveAll(FALSE);
    selection->UpdateBounds();
    RedrawSelectedObjects();
}

// ---- Shape edits -------------------------------------------------------------------

BOOL C_LayeredImage::CanObjectProperties() {
    return EnabledEndingNodeEdit(CountOf(m_pSelectedObjects) > 0 ? TRUE : FALSE);
}

BOOL C_LayeredImage::CanInvertContour() {
    return EnabledEndingNodeEdit(CountOf(m_pSelectedObjects) > 0 ? TRUE : FALSE);
}

void C_LayeredImage::DoInvertContour() {
    if (CanInvertContour())
        RunShapePattern(IDS_LABEL_OBJECT_INVERT_CONTOUR,
                        [](C_VectorObject& selection) { return selection.ToggleInvertContour(); });
}

BOOL C_LayeredImage::CanRemoveTransformation() {
    // Asked of the object as the node edit leaves it.
    FinishObjectEdit();
    return m_pSelectedObjects && m_pSelectedObjects->IsTransformed() ? TRUE : FALSE;
}

void C_LayeredImage::DoRemoveTransformation() {
    if (CanRemoveTransformation())
        RunShapePattern(IDS_LABEL_OBJECT_REMOVE_TRANSFORMATION, [](C_VectorObject& selection) {
            return selection.RemoveTransformation() ? TRUE : FALSE;
        });
}

BOOL C_LayeredImage::CanRestoreAspectRatio() {
    // Both commands need a transformed object, so they share one test.
    return CanRemoveTransformation();
}

void C_LayeredImage::DoRestoreAspectRatio() {
    if (CanRestoreAspectRatio())
        RunShapePattern(IDS_LABEL_OBJECT_RESTORE_ASPECT_RATIO, [](C_VectorObject& selection) {
            return selection.RestoreAspectRatio() ? TRUE : FALSE;
        });
}

BOOL C_LayeredImage::CanStraightenObjects() {
    return EnabledEndingNodeEdit(TRUE);
}

void C_LayeredImage::StraightenObjects() {
    // The command stays on the menu but has no effect of its own yet.
}

// ---- Drawing order -------------------------------------------------------------------

void C_LayeredImage::MoveObjectInOrder(int kind) {
    if (CountOf(m_pSelectedObjects) != 1)
        return;
    C_VectorObject* object = m_pSelectedObjects->GetChild(0);
    int layerIndex = -1, index = -1;
    if (!FindPlace(*this, object, layerIndex, index))
        return;
    C_ImageLayer* layer = GetLayer(layerIndex);
    // Index 0 is the bottom of the drawing order and the last index the top.
    const int last = layer->GetCount() - 1;
    int target = index;
    int labelId = 0;
    switch (kind) {
        case kOrderToTop:
            target = last;
            labelId = IDS_LABEL_OBJECT_BRING_TO_TOP;
            break;
        case kOrderUp:
            // Clamped to the top: with four objects, index 3 gives min(4, 3) = 3, which equals the
            // old index, and the command ends below without an undo step.
            target = std::min(index + 1, last);
            labelId = IDS_LABEL_OBJECT_MOVE_UP;
            break;
        case kOrderDown:
            target = std::max(index - 1, 0);
            labelId = IDS_LABEL_OBJECT_MOVE_DOWN;
            break;
        case kOrderToBottom:
            target = 0;
            labelId = IDS_LABEL_OBJECT_SEND_TO_BOTTOM;
            break;
        default:
            return;
    }
    if (target == index)
        return;
    SetUndoLabel(labelId, 0);
    // A step that cannot be recorded is not taken; the arrange commands say nothing.
    if (PushUndoObjectZOrder(layerIndex, index, target)) {
        layer->Move(index, target);
        // Only the moved object's stored place is updated here. Code that needs the place of
        // another object has to renew it first, as DoUngroupObjects does with FindPlace.
        object->SetOwner(layerIndex, target);
        RefreshObjectsPage();
    }
    InvalidateSelectedObjects();
}

BOOL C_LayeredImage::CanBringObjectsToTop() {
    // One test serves the four arrange commands. It does not look at the object's place, so a
    // command stays enabled at the end of the order and then does nothing.
    return EnabledEndingNodeEdit(CountOf(m_pSelectedObjects) == 1 ? TRUE : FALSE);
}

BOOL C_LayeredImage::CanMoveObjectsUp() {
    return CanBringObjectsToTop();
}

BOOL C_LayeredImage::CanMoveObjectsDown() {
    return CanBringObjectsToTop();
}

BOOL C_LayeredImage::CanSendObjectsToBottom() {
    return CanBringObjectsToTop();
}

void C_LayeredImage::DoBringObjectsToTop() {
    if (CanBringObjectsToTop())
        MoveObjectInOrder(kOrderToTop);
}

void C_LayeredImage::DoMoveObjectsUp() {
    if (CanMoveObjectsUp())
        MoveObjectInOrder(kOrderUp);
}

void C_LayeredImage::DoMoveObjectsDown() {
    if (CanMoveObjectsDown())
        MoveObjectInOrder(kOrderDown);
}

void C_LayeredImage::DoSendObjectsToBottom() {
    if (CanSendObjectsToBottom())
        MoveObjectInOrder(kOrderToBottom);
}

BOOL C_LayeredImage::CanInvertObjectOrder() {
    const int count = CountOf(m_pSelectedObjects);
    BOOL enabled = FALSE;
    // With nothing selected the command reverses whole layers. A single object leaves it disabled,
    // and two or more must lie in the same layer.
    if (count == 0) {
        for (int index : ObjectLayersInScope())
            enabled = enabled || GetLayer(index)->GetCount() > 0;
    } else if (count >= 2) {
        int firstLayer = -1;
        enabled = TRUE;
        for (int i = 0; enabled && i < count; ++i) {
            int layerIndex = -1, index = -1;
            // The layer is compared with that of the object before, since firstLayer is set anew
            // in each pass. Equal neighbours mean one common layer.
            if (!FindPlace(*this, m_pSelectedObjects->GetChild(i), layerIndex, index) ||
                (i > 0 && layerIndex != firstLayer))
                enabled = FALSE;
            firstLayer = layerIndex;
        }
    }
    return EnabledEndingNodeEdit(enabled);
}

void C_LayeredImage::DoInvertObjectOrder() {
    if (!CanInvertObjectOrder())
        return;
    C_LayeredImageHost& host = GetLayeredImageHost();
    const int count = CountOf(m_pSelectedObjects);
    if (count == 0) {
        const BOOL across = host.GetSelectAcrossLayers() != 0 ? TRUE : FALSE;
        SetUndoLabel(IDS_LABEL_OBJECT_INVERT_ORDER_ALL, 0);
        if (!PushUndoObjectOrderA(across, m_activeLayer)) {
            host.ShowOutOfMemoryMessage();
            return;
        }
        for (int index : ObjectLayersInScope()) {
            C_ImageLayer* layer = GetLayer(index);
            // Swaps from both ends inward, within one layer. Of five objects, 0 and 4 change
            // places, then 1 and 3, and 2 stays.
            for (int i = 0, j = layer->GetCount() - 1; i < j; ++i, --j) {
                C_VectorObject* a = layer->GetAt(i);
                layer->SetAt(i, layer->GetAt(j));
                layer->SetAt(j, a);
            }
        }
    } else {
        std::unique_ptr<std::int32_t[]> list(new (std::nothrow)
                                                 std::int32_t[static_cast<std::size_t>(count)]);
        if (!list) {
            host.ShowOutOfMemoryMessage();
            return;
        }
        int layerIndex = -1;
        for (int i = 0; i < count; ++i) {
            int index = -1;
            FindPlace(*this, m_pSelectedObjects->GetChild(i), layerIndex, index);
            list[i] = index;
        }
        // The record takes the list itself, so the swaps below need a copy of their own.
        const std::vector<std::int32_t> order(list.get(), list.get() + count);
        SetUndoLabel(IDS_LABEL_OBJECT_INVERT_SELECTED_ORDER, 0);
        if (!PushUndoObjectOrderB(layerIndex, list.release(), count)) {
            host.ShowOutOfMemoryMessage();
            return;
        }
        C_ImageLayer* layer = GetLayer(layerIndex);
        // The objects trade only the slots they already hold; unselected ones between them stay
        // put. For places 1, 4 and 6 there is one swap, 1 with 6, and 4 keeps its slot.
        for (int i = 0; i < count / 2; ++i) {
            const int a = order[static_cast<std::size_t>(i)];
            const int b = order[static_cast<std::size_t>(count - 1 - i)];
            C_VectorObject* object = layer->GetAt(a);
            layer->SetAt(a, layer->GetAt(b));
            layer->SetAt(b, object);
        }
    }
    RefreshObjectsPage();
    InvalidateAll();
}

// ---- Grouping ----------------------------------------------------------------------

BOOL C_LayeredImage::CanGroupObjects() {
    return EnabledEndingNodeEdit(CountOf(m_pSelectedObjects) > 1 && HasObjectRoom(1) ? TRUE : FALSE);
}

void C_LayeredImage::DoGroupObjects() {
    if (!CanGroupObjects())
        return;
    C_LayeredImageHost& host = GetLayeredImageHost();
    C_VectorObject* selection = m_pSelectedObjects.get();
    std::unique_ptr<C_VectorObject> group(new (std::nothrow) C_VectorObject);
    RecordSelectedObjectPlaces();
    // The new group now holds the same pointers as the selection. On failure it must be emptied
    // first, or its destructor would delete objects the layers still own.
    if (!group || !group->TakeChildren(selection, FALSE)) {
        if (group)
            group->RemoveAll(FALSE);
        host.ShowOutOfMemoryMessage();
        return;
    }
    // Sorting by recorded place is what allows the removal loop below to run from the highest
    // index down.
    group->SortChildren();
    SetUndoLabel(IDS_LABEL_GROUP_OBJECTS, 0);
    if (!PushUndoObjectsGrouped(group.get())) {
        // The members stay in their layers; only the group goes.
        group->RemoveAll(FALSE);
        host.ShowOutOfMemoryMessage();
        return;
    }
    InvalidateSelectedObjects();
    // Backward, so that the recorded indexes stay valid. For members at 2 and 5 in one layer,
    // removing 2 first would shift the other to 4.
    for (int i = group->GetCount() - 1; i >= 0; --i) {
        C_VectorObject* member = group->GetChild(i);
        int layerIndex = -1, index = -1;
        member->GetOwner(&layerIndex, &index);
        GetLayer(layerIndex)->RemoveAt(index);
        member->SetParent(group.get());
    }
    group->UpdateBounds();
    selection->RemoveAll(FALSE);
    C_ImageLayer* active = GetActiveLayer();
    // The count is read after the members have left, so it is the very index at which Add appends
    // the group.
    group->SetOwner(m_activeLayer, active->GetCount());
    C_VectorObject* added = group.release();
    active->Add(added);  // room was reserved by the query
    selection->InsertChild(added);
    InvalidateSelectedObjects();
    RefreshObjectsPage();
}

BOOL C_LayeredImage::CanUngroupObjects() {
    BOOL enabled = FALSE;
    if (CountOf(m_pSelectedObjects) == 1) {
        const int children = m_pSelectedObjects->GetChild(0)->GetCount();
        // Only a group of at least two children can be split, and room is reserved for its full
        // number of children.
        enabled = children > 1 && HasObjectRoom(children) ? TRUE : FALSE;
    }
    return EnabledEndingNodeEdit(enabled);
}

void C_LayeredImage::DoUngroupObjects() {
    if (!CanUngroupObjects())
        return;
    C_VectorObject* selection = m_pSelectedObjects.get();
    C_VectorObject* group = selection->GetChild(0);
    int groupLayer = -1, groupIndex = -1;
    if (!FindPlace(*this, group, groupLayer, groupIndex))
        return;
    group->SetOwner(groupLayer, groupIndex);
    C_ImageLayer* active = GetActiveLayer();
    // The children go to the end of the active layer, counted as if the group were already gone.
    // With five objects including the group the first child gets index 4; with the group in
    // another layer it gets 5.
    const int first = active->GetCount() - (groupLayer == m_activeLayer ? 1 : 0);
    group->SetChildrenOwner(m_activeLayer, first);
    SetUndoLabel(IDS_LABEL_UNGROUP_OBJECTS, 0);
    if (!PushUndoObjectsUngrouped(group)) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    group->UpdateBounds();
    // Copied now, because the group is deleted before the repaint is requested.
    const RECT area = group->GetInvalidRect();
    selection->RemoveAll(FALSE);
    GetLayer(groupLayer)->RemoveAt(groupIndex);
    for (int i = 0; i < group->GetCount(); ++i) {
        C_VectorObject* member = group->GetChild(i);
        member->SetParent(nullptr);
        active->Add(member);  // room was reserved by the query
    }
    // The children belong to the active layer now. The group must let go of them before it is
    // deleted, or they would be deleted with it.
    group->RemoveAll(FALSE);
    delete group;
    InvalidateRectNotify(area.left, area.top, area.right, area.bottom, TRUE);
    RefreshObjectsPage();
}

// ---- Duplicating and deleting ------------------------------------------------------------

BOOL C_LayeredImage::CanDuplicateObjects() {
    const int count = CountOf(m_pSelectedObjects);
    return EnabledEndingNodeEdit(count >= 1 && HasObjectRoom(count) ? TRUE : FALSE);
}

void C_LayeredImage::DoDuplicateObjects() {
    if (!CanDuplicateObjects())
        return;
    C_LayeredImageHost& host = GetLayeredImageHost();
    C_VectorObject* selection = m_pSelectedObjects.get();
    std::unique_ptr<C_VectorObject> copies(selection->Clone());
    if (!copies) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    copies->NudgeForDuplicate();
    C_ImageLayer* active = GetActiveLayer();
    // The copies go on top of the active layer, whichever layers their originals are in. With
    // seven objects there, the first copy is recorded at index 7.
    copies->SetChildrenOwner(m_activeLayer, active->GetCount());
    SetUndoLabel(IDS_LABEL_OBJECT_DUPLICATE, 0);
    // If the push fails, the copies are still owned here and are freed on return, with layers and
    // selection unchanged.
    if (!PushUndoObjectsDuplicated(copies.get())) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    RedrawSelectedObjects();
    selection->RemoveAll(FALSE);
    bool selected = true;
    for (int i = 0; i < copies->GetCount(); ++i) {
        C_VectorObject* copy = copies->GetChild(i);
        copy->SetParent(nullptr);
        active->Add(copy);  // room was reserved by the query
        // After a failed insert no further copy is selected, but the loop still adds the rest to
        // the layer, in keeping with the undo record.
        selected = selected && selection->InsertChild(copy);
    }
    // The layer owns the copies now; only their container goes.
    copies->RemoveAll(FALSE);
    if (!selected)
        host.ShowOutOfMemoryMessage();
    InvalidateSelectedObjects();
    RefreshObjectsPage();
}

BOOL C_LayeredImage::CanClearObjects() {
    return EnabledEndingNodeEdit(CountOf(m_pSelectedObjects) > 0 ? TRUE : FALSE);
}

void C_LayeredImage::ClearSelectedObjects() {
    if (!CanClearObjects())
        return;
    C_LayeredImageHost& host = GetLayeredImageHost();
    C_VectorObject* selection = m_pSelectedObjects.get();
    // The recorded places serve twice: SortChildren orders by them, and the loop below removes the
    // objects at them.
    RecordSelectedObjectPlaces();
    C_VectorObject doomed;
    if (!doomed.TakeChildren(selection, FALSE)) {
        host.ShowOutOfMemoryMessage();
        return;
    }
    doomed.SortChildren();
    SetUndoLabel(IDS_LABEL_OBJECT_DELETE, 0);
    // The record must hold the objects before they leave their layers, since no layer owns them
    // afterwards.
    if (!PushUndoObjectsDeleted(&doomed)) {
        doomed.RemoveAll(FALSE);
        host.ShowOutOfMemoryMessage();
        return;
    }
    // Called while the selection is still filled, because the area to repaint comes from its
    // objects.
    InvalidateSelectedObjects();
    selection->RemoveAll(FALSE);
    // Highest place first, so the lower places stay right.
    for (int i = doomed.GetCount() - 1; i >= 0; --i) {
        int layerIndex = -1, index = -1;
        doomed.GetChild(i)->GetOwner(&layerIndex, &index);
        GetLayer(layerIndex)->RemoveAt(index);
    }
    // The undo record keeps the objects.
    doomed.RemoveAll(FALSE);
    RefreshObjectsPage();
}
