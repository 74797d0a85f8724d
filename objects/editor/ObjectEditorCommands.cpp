// C_ObjectEditor: the Object menu's commands on the selection: selecting,
// grouping, the drawing order, Invert Order, Duplicate, Delete, the shape
// edits, Properties and the commands that stay disabled in this editor. Each
// Do re-checks its Can rule; each change records one undo step.

#include <memory>
#include <new>
#include <vector>

#include "objects/ObjectArray.h"
#include "objects/ObjectKind.h"
#include "objects/VectorObject.h"
#include "objects/editor/ObjectCanvas.h"
#include "objects/editor/ObjectEditor.h"
#include "objects/editor/ObjectEditorFrame.h"
#include "objects/editor/ObjectPropertiesSheet.h"
#include "platform/ui/MessageBox.h"
#include "resources/ids/DocumentIds.h"

namespace {

// While this is null no sheet can be made, and DoProperties gives up with the out-of-memory
// message.
ObjectPropertiesSheetFactory g_sheetFactory = nullptr;

// Every index of the document's layer range.
std::vector<int> LayerIndexes(C_ObjectCanvas* document) {
    std::vector<int> indexes;
    if (!document)
        return indexes;
    // Both ends of the range are included: 0..0 yields the single index 0. The starting values
    // yield an empty list if the document sets nothing.
    int first = 0, last = -1;
    document->GetLayerRange(&first, &last);
    for (int l = first; l <= last; ++l)
        indexes.push_back(l);
    return indexes;
}

// Swaps the ends and works inwards. With five objects, 0 and 4 change places, then 1 and 3, and 2
// stays. Doing it twice gives the old order back. A null layer starts with j at -1, so the loop
// never runs.
void ReverseLayer(C_ObjectArray* layer) {
    for (int i = 0, j = layer ? layer->GetCount() - 1 : -1; i < j; ++i, --j) {
        C_VectorObject* a = layer->GetAt(i);
        layer->SetAt(i, layer->GetAt(j));
        layer->SetAt(j, a);
    }
}

// Children a temporary group took as their parent get none again.
void Unparent(C_VectorObject& group) {
    for (int i = 0; i < group.GetCount(); ++i)
        if (C_VectorObject* child = group.GetChild(i))
            child->SetParent(nullptr);
}

}  // namespace

// Answers the factory it replaces, so the caller can put that one back later.
ObjectPropertiesSheetFactory SetObjectPropertiesSheetFactory(ObjectPropertiesSheetFactory factory) {
    const ObjectPropertiesSheetFactory previous = g_sheetFactory;
    g_sheetFactory = factory;
    return previous;
}

std::unique_ptr<C_ObjectPropertiesSheet> CreateObjectPropertiesSheet() {
    return g_sheetFactory ? g_sheetFactory() : nullptr;
}

// ---- Steps -------------------------------------------------------------------------------

BOOL C_ObjectEditor::HasRoom(int n) {
    C_ObjectArray* layer = m_pDocument ? m_pDocument->GetLayer(m_pDocument->GetCurrentLayerIndex()) : nullptr;
    return layer && layer->Reserve(n) ? TRUE : FALSE;
}

void C_ObjectEditor::RemoveChildrenFromLayers(C_VectorObject* group) {
    if (!group || !m_pDocument)
        return;
    // The owner places were noted before any removal, so the children must be sorted by place
    // (UpdateOwners with sort TRUE) and removed from the highest down. With places 2 and 5,
    // removing 2 first would shift the other object to 4 and the second removal would hit the
    // wrong one.
    for (int i = group->GetCount() - 1; i >= 0; --i) {
        int layer = -1, index = -1;
        group->GetChild(i)->GetOwner(&layer, &index);
        if (C_ObjectArray* objects = m_pDocument->GetLayer(layer))
            objects->RemoveAt(index);
    }
}

BOOL C_ObjectEditor::ReinsertChildren(C_VectorObject* group) {
    if (!group || !m_pDocument)
        return FALSE;
    BOOL all = TRUE;
    // The mirror of RemoveChildrenFromLayers: going upwards, the objects below a place are back
    // before it is filled. With places 2 and 5, the insert at 2 comes first, so that 5 counts it
    // again.
    for (int i = 0; i < group->GetCount(); ++i) {
        C_VectorObject* child = group->GetChild(i);
        int layer = -1, index = -1;
        child->GetOwner(&layer, &index);
        child->SetParent(nullptr);
        C_ObjectArray* objects = m_pDocument->GetLayer(layer);
        // A failed insert does not stop the loop; the remaining children are still put back and
        // the answer becomes FALSE.
        if (!objects || !objects->InsertAt(index, child))
            all = FALSE;
    }
    return all;
}

// All or nothing: one failed insert empties the selection again. Null entries are skipped. Nothing
// is repainted here, so callers repaint the old selection before the call and the new one after
// it.
void C_ObjectEditor::SelectOnly(const std::vector<C_VectorObject*>& objects) {
    m_pSelection->RemoveAll(FALSE);
    for (C_VectorObject* object : objects) {
        if (object && !m_pSelection->InsertChild(object)) {
            m_pSelection->RemoveAll(FALSE);
            GetObjectEditorFrame().ShowOutOfMemoryMessage();
            return;
        }
    }
    m_pSelection->UpdateBounds();
}

// The frame shared by the shape edits: copy, change, record. A change that answers FALSE is
// handled like a record that could not be made: the copy goes back and the out-of-memory message
// shows.
BOOL C_ObjectEditor::RunPropertyEdit(UINT labelId, BOOL repaintOnly,
                                     const std::function<BOOL(C_VectorObject& selection)>& change) {
    if (m_pSelection->IsEmpty())
        return FALSE;
    // Sorting is off, so the selection keeps the order in which the user built it.
    if (!MakePendingCopy(FALSE)) {
        GetObjectEditorFrame().ShowOutOfMemoryMessage();
        return FALSE;
    }
    // Covers the area as it is before the change; the InvalidateSelection at the end covers the
    // area after it, which may be larger or elsewhere.
    if (repaintOnly)
        RedrawSelection();
    else
        InvalidateSelection();
    BOOL done = change(*m_pSelection);
    if (done) {
        SetUndoLabel(labelId);
        // On success the record takes over the copy as the state before the change, and the
        // controller no longer holds one. Only a failure leaves it here to be restored.
        done = PushStateRecord(m_pPendingCopy.get());
    }
    if (!done) {
        // The order matters: restoring moves the edited objects into the copy group, and deleting
        // then destroys those. Deleting first would throw away the only unedited state.
        RestorePendingCopy();
        DeletePendingCopy();
        GetObjectEditorFrame().ShowOutOfMemoryMessage();
    }
    InvalidateSelection();
    return done;
}

// ---- Selecting ---------------------------------------------------------------------------

BOOL C_ObjectEditor::CanSelectAll() {
    // One object in one layer is enough; null and empty layers are passed over.
    for (int l : LayerIndexes(m_pDocument)) {
        C_ObjectArray* layer = m_pDocument->GetLayer(l);
        if (layer && layer->GetCount() > 0)
            return TRUE;
    }
    return FALSE;
}

void C_ObjectEditor::DoSelectAll() {
    if (!CanSelectAll())
        return;
    RedrawSelection();
    m_pSelection->RemoveAll(FALSE);
    for (int l : LayerIndexes(m_pDocument)) {
        const C_ObjectArray* layer = m_pDocument->GetLayer(l);
        // A failure in one layer drops what earlier layers gave, so the user never ends up with
        // part of the objects selected.
        if (layer && !m_pSelection->TakeFromArray(layer, FALSE)) {
            m_pSelection->RemoveAll(FALSE);
            GetObjectEditorFrame().ShowOutOfMemoryMessage();
            return;
        }
    }
    m_pSelection->UpdateBounds();
    RedrawSelection();
}

BOOL C_ObjectEditor::CanSelectNone() {
    return HasSelection();
}

void C_ObjectEditor::DoSelectNone() {
    if (!CanSelectNone())
        return;
    // Must come before the selection is emptied, because an empty selection has no area to
    // invalidate.
    InvalidateSelection();
    m_pSelection->RemoveAll(FALSE);
}

BOOL C_ObjectEditor::CanInvertSelection() {
    return CanSelectAll();
}

// With A, B and C in the layers and B selected, A and C become the selection. With nothing
// selected it works like Select All.
void C_ObjectEditor::DoInvertSelection() {
    if (!CanInvertSelection())
        return;
    RedrawSelection();
    // Collected aside, so the selection still answers what was selected.
    C_VectorObject collected;
    bool ok = true;
    for (int l : LayerIndexes(m_pDocument)) {
        const C_ObjectArray* layer = m_pDocument->GetLayer(l);
        for (int i = 0; ok && layer && i < layer->GetCount(); ++i) {
            C_VectorObject* object = layer->GetAt(i);
            // Layer objects are top-level, as are the selection's children, so they can be
            // compared directly without going to the root.
            if (m_pSelection->IndexOfChild(object) < 0)
                ok = collected.InsertChild(object) != FALSE;
        }
    }
    // Forgotten first: taking children deletes those held before.
    m_pSelection->RemoveAll(FALSE);
    // Whether the collecting or the taking failed, the result is an empty selection and one
    // message; the previous selection is not brought back.
    if (!ok || !m_pSelection->TakeChildren(&collected, FALSE)) {
        m_pSelection->RemoveAll(FALSE);
        GetObjectEditorFrame().ShowOutOfMemoryMessage();
    }
    // The group only borrowed the objects.
    collected.RemoveAll(FALSE);
    m_pSelection->UpdateBounds();
    RedrawSelection();
}

// ---- Grouping ----------------------------------------------------------------------------

BOOL C_ObjectEditor::CanGroup() {
    // Needs at least two objects, and a single new place, since the members end up inside one
    // group.
    return m_pSelection->GetCount() > 1 && HasRoom(1) ? TRUE : FALSE;
}

void C_ObjectEditor::DoGroup() {
    if (!CanGroup())
        return;
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    std::unique_ptr<C_VectorObject> group(new (std::nothrow) C_VectorObject);
    // TRUE makes the new group the members' parent, unlike the borrowing groups elsewhere in these
    // commands. Each failure path must undo that before it lets the members go, as they are still
    // top-level objects in their layers.
    if (!group || !group->TakeChildren(m_pSelection.get(), TRUE)) {
        if (group) {
            Unparent(*group);
            group->RemoveAll(FALSE);
        }
        frame.ShowOutOfMemoryMessage();
        return;
    }
    // Sorted by layer and position: RemoveChildrenFromLayers depends on that order.
    UpdateOwners(group.get(), TRUE);
    SetUndoLabel(IDS_LABEL_GROUP_OBJECTS);
    // The record is pushed before any layer changes, so a failure here leaves the document's
    // layers as they were.
    if (!PushGroupRecord(group.get())) {
        // The members stay where they are, without the group as parent.
        Unparent(*group);
        group->RemoveAll(FALSE);
        frame.ShowOutOfMemoryMessage();
        return;
    }
    InvalidateSelection();
    RemoveChildrenFromLayers(group.get());
    m_pSelection->RemoveAll(FALSE);
    group->UpdateBounds();
    const int current = m_pDocument->GetCurrentLayerIndex();
    C_ObjectArray* layer = m_pDocument->GetLayer(current);
    // Read after the members are out, so it is the place that Add will fill. If the objects at 1
    // and 3 of a five-object layer are grouped, three remain and the group goes to index 3, on
    // top.
    group->SetOwner(current, layer->GetCount());
    // From here the layer owns the group; the selection below only refers to it.
    C_VectorObject* added = group.release();
    layer->Add(added);  // the room was reserved by CanGroup
    SelectOnly({added});
    InvalidateSelection();
}

BOOL C_ObjectEditor::CanUngroup() {
    if (m_pSelection->GetCount() != 1)
        return FALSE;
    // A plain object has no children and a group of one is refused as well. Room is asked for
    // every member, although the group's own place may come free too.
    const int members = m_pSelection->GetChild(0)->GetCount();
    return members > 1 && HasRoom(members) ? TRUE : FALSE;
}

void C_ObjectEditor::DoUngroup() {
    if (!CanUngroup())
        return;
    C_VectorObject* group = m_pSelection->GetChild(0);
    int groupIndex = -1, count = 0;
    const int groupLayer = m_pDocument->FindObject(group, &groupIndex, &count);
    C_ObjectArray* from = m_pDocument->GetLayer(groupLayer);
    if (groupLayer < 0 || !from)
        return;
    const int current = m_pDocument->GetCurrentLayerIndex();
    // The members go on top of the current layer, in their group order.
    const int first = m_pDocument->GetLayer(current)->GetCount() - (groupLayer == current ? 1 : 0);
    group->SetChildrenOwner(current, first);
    SetUndoLabel(IDS_LABEL_UNGROUP_OBJECTS);
    // Pushed while the group is still whole and in its layer, so a failure only has to show the
    // message.
    if (!PushUngroupRecord(group)) {
        GetObjectEditorFrame().ShowOutOfMemoryMessage();
        return;
    }
    InvalidateSelection();
    // The selection must not keep a pointer to the group, which is deleted below. The members are
    // not selected afterwards: the command ends with an empty selection.
    m_pSelection->RemoveAll(FALSE);
    // The members' places were worked out without the group, so it has to leave its layer before
    // they are inserted.
    from->RemoveAt(groupIndex);
    ReinsertChildren(group);  // the room was reserved by CanUngroup
    // The layers hold the members now. The group lets go of them first, so that deleting it does
    // not touch them.
    group->RemoveAll(FALSE);
    delete group;
}

// ---- Drawing order -----------------------------------------------------------------------

void C_ObjectEditor::MoveInLayer(ArrangeMove move) {
    if (m_pSelection->GetCount() != 1)
        return;
    int position = -1, count = 0;
    const int layer = m_pDocument->FindObject(m_pSelection->GetChild(0), &position, &count);
    C_ObjectArray* objects = m_pDocument->GetLayer(layer);
    if (layer < 0 || !objects)
        return;
    int target = position;
    UINT labelId = 0;
    switch (move) {
        case kArrangeToTop:
            target = count - 1;
            labelId = IDS_LABEL_OBJECT_BRING_TO_TOP;
            break;
        case kArrangeUp:
            // At the end of the layer the target stays equal to the position, and the check below
            // then makes no undo step. The same holds for moving down from 0.
            target = position == count - 1 ? position : position + 1;
            labelId = IDS_LABEL_OBJECT_MOVE_UP;
            break;
        case kArrangeDown:
            target = position == 0 ? position : position - 1;
            labelId = IDS_LABEL_OBJECT_MOVE_DOWN;
            break;
        case kArrangeToBottom:
            target = 0;
            labelId = IDS_LABEL_OBJECT_SEND_TO_BOTTOM;
            break;
    }
    if (target != position) {
        SetUndoLabel(labelId);
        // A step that cannot be recorded is not taken, and says nothing.
        if (PushMoveInLayerRecord(layer, position, target))
            objects->Move(position, target);
    }
    InvalidateSelection();
}

// Looks at the number of selected objects and not at their place, so the command is also offered
// for an object already on top; MoveInLayer then changes nothing.
BOOL C_ObjectEditor::CanBringToTop() {
    return m_pSelection->GetCount() == 1 ? TRUE : FALSE;
}

void C_ObjectEditor::DoBringToTop() {
    if (CanBringToTop())
        MoveInLayer(kArrangeToTop);
}

BOOL C_ObjectEditor::CanMoveUp() {
    return CanBringToTop();
}

void C_ObjectEditor::DoMoveUp() {
    if (CanMoveUp())
        MoveInLayer(kArrangeUp);
}

BOOL C_ObjectEditor::CanMoveDown() {
    return CanBringToTop();
}

void C_ObjectEditor::DoMoveDown() {
    if (CanMoveDown())
        MoveInLayer(kArrangeDown);
}

BOOL C_ObjectEditor::CanSendToBottom() {
    return CanBringToTop();
}

void C_ObjectEditor::DoSendToBottom() {
    if (CanSendToBottom())
        MoveInLayer(kArrangeToBottom);
}

// An empty selection stands for whole layers, so one object anywhere is enough. A single selected
// object has nothing to change places with. Two or more must lie in the same layer, because the
// undo record names one layer.
BOOL C_ObjectEditor::CanInvertOrder() {
    const int count = m_pSelection->GetCount();
    if (count == 0)
        return CanSelectAll();
    if (count < 2)
        return FALSE;
    int firstLayer = -1;
    for (int i = 0; i < count; ++i) {
        int position = -1, n = 0;
        const int layer =
            m_pDocument ? m_pDocument->FindObject(m_pSelection->GetChild(i), &position, &n) : -1;
        // The test for a negative layer also covers the first object, which has no earlier layer
        // to be compared with.
        if (layer < 0 || (i > 0 && layer != firstLayer))
            return FALSE;
        firstLayer = layer;
    }
    return TRUE;
}

void C_ObjectEditor::DoInvertOrder() {
    if (!CanInvertOrder())
        return;
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    const int count = m_pSelection->GetCount();
    if (count == 0) {
        // The frame's setting decides whether the whole document or just the current layer is
        // turned round. The record is given the same choice, so that undo covers the same layers.
        const BOOL all = frame.GetSelectAcrossLayers() ? TRUE : FALSE;
        const int current = m_pDocument->GetCurrentLayerIndex();
        SetUndoLabel(IDS_LABEL_OBJECT_INVERT_ORDER_ALL);
        if (!PushReverseLayerRecord(all, current)) {
            frame.ShowOutOfMemoryMessage();
            return;
        }
        if (all) {
            for (int l : LayerIndexes(m_pDocument))
                ReverseLayer(m_pDocument->GetLayer(l));
        } else {
            ReverseLayer(m_pDocument->GetLayer(current));
        }
    } else {
        // Held in a unique_ptr because the undo record takes the positions over. Allocated without
        // exceptions, so that a lack of memory ends in the message.
        std::unique_ptr<std::int32_t[]> list(new (std::nothrow)
                                                 std::int32_t[static_cast<std::size_t>(count)]);
        if (!list) {
            frame.ShowOutOfMemoryMessage();
            return;
        }
        int n = 0, first = -1;
        const int layer = m_pDocument->FindObject(m_pSelection->GetChild(0), &first, &n);
        for (int i = 0; i < count; ++i) {
            int position = -1;
            m_pDocument->FindObject(m_pSelection->GetChild(i), &position, &n);
            list[i] = position;
        }
        // Copied before the push: moving the list into the record leaves the pointer here null,
        // and the swaps below still need the positions.
        const std::vector<std::int32_t> order(list.get(), list.get() + count);
        SetUndoLabel(IDS_LABEL_OBJECT_INVERT_SELECTED_ORDER);
        if (!PushReverseSelectedRecord(layer, std::move(list), count)) {
            frame.ShowOutOfMemoryMessage();
            return;
        }
        C_ObjectArray* objects = m_pDocument->GetLayer(layer);
        // Swaps the objects at the listed places from the outside in. For positions 1, 4 and 6,
        // the objects at 1 and 6 change places and the one at 4 stays. Unselected objects in
        // between keep their indexes.
        for (int i = 0; i < count / 2; ++i) {
            const int a = order[static_cast<std::size_t>(i)];
            const int b = order[static_cast<std::size_t>(count - 1 - i)];
            C_VectorObject* object = objects->GetAt(a);
            objects->SetAt(a, objects->GetAt(b));
            objects->SetAt(b, object);
        }
    }
    // Drawing order can change the picture wherever objects overlap, so the page is rendered as a
    // whole and not just the selection's area.
    m_pDocument->InvalidatePage();
}

// ---- Duplicating and deleting ------------------------------------------------------------

BOOL C_ObjectEditor::CanDuplicate() {
    const int count = m_pSelection->GetCount();
    return count > 0 && HasRoom(count) ? TRUE : FALSE;
}

void C_ObjectEditor::DoDuplicate() {
    if (!CanDuplicate())
        return;
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    std::unique_ptr<C_VectorObject> copies(m_pSelection->Clone());
    if (!copies) {
        frame.ShowOutOfMemoryMessage();
        return;
    }
    // Shifted before the record is made, so the record is filled from the copies as they will
    // appear in the layer.
    copies->NudgeForDuplicate();
    const int current = m_pDocument->GetCurrentLayerIndex();
    C_ObjectArray* layer = m_pDocument->GetLayer(current);
    // Numbers the copies from the layer's end: with four objects there, two copies get places 4
    // and 5, exactly where the Add calls below put them. The record needs these places, so they
    // are set before it is pushed.
    copies->SetChildrenOwner(current, layer->GetCount());
    SetUndoLabel(IDS_LABEL_OBJECT_DUPLICATE);
    // If this fails no layer has been touched yet, and the copies go away with their unique_ptr.
    if (!PushInsertedRecord(copies.get())) {
        frame.ShowOutOfMemoryMessage();
        return;
    }
    // Repaints the originals' frame while they are still selected; SelectOnly drops them below.
    RedrawSelection();
    std::vector<C_VectorObject*> made;
    for (int i = 0; i < copies->GetCount(); ++i) {
        C_VectorObject* copy = copies->GetChild(i);
        // A layer holds top-level objects, so the tie to the temporary container is cut.
        copy->SetParent(nullptr);
        layer->Add(copy);  // the room was reserved by CanDuplicate
        made.push_back(copy);
    }
    // The layer owns the copies now; only their container goes.
    copies->RemoveAll(FALSE);
    SelectOnly(made);
    InvalidateSelection();
}

void C_ObjectEditor::DeleteSelected() {
    if (!HasSelection())
        return;
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    // Not their parent: undo puts them back as top-level objects.
    C_VectorObject doomed;
    if (!doomed.TakeChildren(m_pSelection.get(), FALSE)) {
        frame.ShowOutOfMemoryMessage();
        return;
    }
    // Gives each object its place for undo and sorts them by it, as the removal from the layers
    // below requires. Sorting the temporary group leaves the selection's own order alone.
    UpdateOwners(&doomed, TRUE);
    SetUndoLabel(IDS_LABEL_OBJECT_DELETE);
    // From a successful push on, the record keeps the removed objects alive for undo. On failure
    // they are still in their layers, so the temporary group merely lets go of them.
    if (!PushRemovedRecord(&doomed)) {
        doomed.RemoveAll(FALSE);
        frame.ShowOutOfMemoryMessage();
        return;
    }
    InvalidateSelection();
    m_pSelection->RemoveAll(FALSE);
    // Works from the owner places set above, so no layer may change between UpdateOwners and this
    // call.
    RemoveChildrenFromLayers(&doomed);
    // The record holds the objects.
    doomed.RemoveAll(FALSE);
}

// ---- Shape edits -------------------------------------------------------------------------

BOOL C_ObjectEditor::CanInvertContour() {
    return HasSelection();
}

void C_ObjectEditor::DoInvertContour() {
    if (CanInvertContour())
        RunPropertyEdit(IDS_LABEL_OBJECT_INVERT_CONTOUR, FALSE,
                        [](C_VectorObject& selection) { return selection.ToggleInvertContour(); });
}

BOOL C_ObjectEditor::CanRemoveTransformation() {
    return m_pSelection->IsTransformed();
}

void C_ObjectEditor::DoRemoveTransformation() {
    if (CanRemoveTransformation())
        RunPropertyEdit(IDS_LABEL_OBJECT_REMOVE_TRANSFORMATION, FALSE, [](C_VectorObject& selection) {
            return selection.RemoveTransformation() ? TRUE : FALSE;
        });
}

BOOL C_ObjectEditor::CanRestoreAspectRatio() {
    // Both commands undo a distortion, so they share one condition: a selection without a
    // transformation has no aspect ratio to restore.
    return CanRemoveTransformation();
}

void C_ObjectEditor::DoRestoreAspectRatio() {
    if (CanRestoreAspectRatio())
        RunPropertyEdit(IDS_LABEL_OBJECT_RESTORE_ASPECT_RATIO, FALSE, [](C_VectorObject& selection) {
            return selection.RestoreAspectRatio() ? TRUE : FALSE;
        });
}

// ---- Properties --------------------------------------------------------------------------

BOOL C_ObjectEditor::CanProperties() {
    return HasSelection();
}

void C_ObjectEditor::DoProperties() {
    if (!HasSelection() || !m_pDocument)
        return;
    // The state to return to on Cancel, and the undo record's content otherwise. It must exist
    // before the sheet can touch the selection.
    if (!MakePendingCopy(FALSE)) {
        DeletePendingCopy();
        return;
    }
    C_ObjectEditorFrame& frame = GetObjectEditorFrame();
    std::unique_ptr<C_ObjectPropertiesSheet> sheet = CreateObjectPropertiesSheet();
    // The sheet works on the live selection and not on the copy, so its changes reach the
    // document's objects while it is still open.
    if (!sheet || !sheet->SetObjectForEditor(this, m_pSelection.get(), m_pDocument->IsHoverEnabled())) {
        DeletePendingCopy();
        frame.ShowOutOfMemoryMessage();
        return;
    }
    RedrawSelection();
    // Set just for the time the modal sheet is open; it has to be reset on each way out, which is
    // why that happens before the answer is examined.
    m_pSelection->SetEditMode(kObjectEditProperties);
    const int answer = sheet->DoModal();
    // The sheet was given the selection, so it is destroyed before the rollback below can exchange
    // and delete the objects it worked on.
    sheet.reset();
    m_pSelection->UpdateBounds();
    m_pSelection->SetEditMode(kObjectEditNone);
    // Covers the area of the edited objects. On Cancel a second call follows the restore, because
    // the original objects may cover a different area.
    InvalidateSelection();
    if (answer == IDCANCEL) {
        // Also takes back what Apply and the controls changed at once.
        RestorePendingCopy();
        DeletePendingCopy();
        InvalidateSelection();
        return;
    }
    // Any answer other than IDCANCEL counts as accepted and makes an undo step.
    SetUndoLabel(IDS_LABEL_OBJECT_PROPERTIES);
    if (!PushStateRecord(m_pPendingCopy.get())) {
        InvalidateSelection();
        // Same order as in RunPropertyEdit: first the unedited objects go back into the layers,
        // then the edited ones are deleted with the copy group.
        RestorePendingCopy();
        DeletePendingCopy();
        frame.ShowOutOfMemoryMessage();
    }
}

// ---- Disabled in this editor -------------------------------------------------------------

BOOL C_ObjectEditor::CanStraighten() {
    // A fixed FALSE keeps the command disabled, and its Do is empty, so even a direct call changes
    // nothing. The two pairs below work the same way.
    return FALSE;
}

void C_ObjectEditor::DoStraighten() {}

BOOL C_ObjectEditor::CanNewFromPath() {
    return FALSE;
}

void C_ObjectEditor::DoNewFromPath() {}

BOOL C_ObjectEditor::CanMergeToPath() {
    return FALSE;
}

void C_ObjectEditor::DoMergeToPath() {}
