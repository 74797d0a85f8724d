// C_ObjectEditor: the undo records of object edits. The makers fill one
// record each and push it on the document's history; undo and redo make the
// inverse and apply a record through the object records the layered image
// uses too, over the layers of the editor's document.

#include <memory>
#include <new>
#include <string>

#include "document/ObjectLayerList.h"
#include "document/UndoKind.h"
#include "document/UndoSnapshot.h"
#include "objects/ObjectArray.h"
#include "objects/VectorObject.h"
#include "objects/editor/ObjectCanvas.h"
#include "objects/editor/ObjectEditor.h"
#include "resources/StringTable.h"

namespace {

// The document's layers as the object records see them: the layer range
// from 0 on.
class C_EditorDocLayers final : public C_ObjectLayerList {
public:
    // Holds only a reference, so the document must outlive the adapter. Both users below create it
    // on the stack for a single call.
    explicit C_EditorDocLayers(C_ObjectCanvas& document) : m_document(document) {}
    int GetObjectLayerCount() const override {
        int first = 0, last = -1;
        m_document.GetLayerRange(&first, &last);
        // Layer numbers are the document's own, counted from 0, so this is last + 1 and not the
        // length of the range. A range of 2 to 4 gives 5, and GetObjectLayer then returns null for
        // 0 and 1. The starting value of -1 makes an untouched range count as 0 layers.
        return last + 1;
    }
    C_ObjectArray* GetObjectLayer(int index) override {
        int first = 0, last = -1;
        m_document.GetLayerRange(&first, &last);
        return index >= first && index <= last ? m_document.GetLayer(index) : nullptr;
    }

private:
    C_ObjectCanvas& m_document;
};

// Makes a record of the kind, fills it with fill(record) and pushes it
// (marking the document modified); FALSE and nothing pushed when the record
// cannot be made or filled.
template <typename Fill>
BOOL PushFilled(C_ObjectCanvas* document, UndoKind kind, Fill fill) {
    if (!document)
        return FALSE;
    std::unique_ptr<C_UndoSnapshot> record = document->CreateUndoSnapshot(StoredUndoKind(kind));
    if (!record)
        return FALSE;
    // Written here as well, so the record has the right kind whatever CreateUndoSnapshot put
    // there.
    record->m_kind = StoredUndoKind(kind);
    // A record that cannot be filled is freed by the unique_ptr on return. A fill function should
    // therefore store pointers it hands over only after its last step that can fail.
    if (!fill(*record))
        return FALSE;
    document->PushUndo(std::move(record), TRUE);
    return TRUE;
}

}  // namespace

void C_ObjectEditor::SetUndoLabel(UINT labelId) {
    std::string text;
    LoadString(labelId, text);
    if (m_pDocument)
        m_pDocument->SetUndoLabel(text, 0);
}

// First half of an undo or redo: builds the inverse from the present state, before ApplyUndoRecord
// changes it, and remembers the pair for that call. The editor keeps both as plain pointers and
// does not own them. The old pair is dropped first, so a failure cannot leave a stale one behind.
C_UndoSnapshot* C_ObjectEditor::MakeUndoRecord(C_UndoSnapshot* record) {
    m_pApplying = nullptr;
    m_pApplyingInverse = nullptr;
    if (!record || !m_pDocument)
        return nullptr;
    C_EditorDocLayers layers(*m_pDocument);
    C_UndoSnapshot* inverse = MakeObjectReverseRecord(layers, *record);
    if (inverse) {
        m_pApplying = record;
        m_pApplyingInverse = inverse;
    }
    return inverse;
}

BOOL C_ObjectEditor::ApplyUndoRecord(C_UndoSnapshot* record) {
    if (!record)
        return TRUE;
    // The inverse is used only when this is the record it was made for; any other record is
    // applied with null. The pair is cleared before applying, so it serves one call at most.
    C_UndoSnapshot* inverse = m_pApplying == record ? m_pApplyingInverse : nullptr;
    m_pApplying = nullptr;
    m_pApplyingInverse = nullptr;
    if (!m_pDocument)
        return FALSE;
    C_EditorDocLayers layers(*m_pDocument);
    return ApplyObjectRecord(layers, *record, inverse);
}

BOOL C_ObjectEditor::PushAppendRecord() {
    if (!m_pDocument)
        return FALSE;
    const int layer = m_pDocument->GetCurrentLayerIndex();
    return PushFilled(m_pDocument, UndoKind::ObjectsAdded, [&](C_UndoSnapshot& record) {
        // The layer is all this record needs from here; no objects or counts are stored.
        record.m_layerIndex = layer;
        return true;
    });
}

BOOL C_ObjectEditor::PushGroupRecord(C_VectorObject* group) {
    C_ObjectArray* layer = m_pDocument ? m_pDocument->GetLayer(m_pDocument->GetCurrentLayerIndex()) : nullptr;
    if (!group || !layer)
        return FALSE;
    const int current = m_pDocument->GetCurrentLayerIndex();
    return PushFilled(m_pDocument, UndoKind::ObjectsGrouped, [&](C_UndoSnapshot& record) {
        if (!record.StoreObjectOffsets(*group, nullptr))
            return false;
        // Grouping and ungrouping share one record kind, and this value tells them apart: 0 here,
        // 1 in PushUngroupRecord.
        record.m_valueA = 0;
        // Where the group stands once its members are gone and it is appended.
        record.m_objectValue1 = current;
        // Must be computed while the members are still in the layer. With 7 objects in the layer
        // and 3 in the group, 4 remain, so the appended group stands at index 4.
        record.m_objectValue2 = layer->GetCount() - group->GetCount();
        return true;
    });
}

BOOL C_ObjectEditor::PushUngroupRecord(C_VectorObject* group) {
    if (!group || !m_pDocument)
        return FALSE;
    int position = -1, count = 0;
    // The group must still be in a layer at this point, since its layer and position are read and
    // not computed. A group that is not found ends the call with no record.
    const int layer = m_pDocument->FindObject(group, &position, &count);
    if (layer < 0)
        return FALSE;
    return PushFilled(m_pDocument, UndoKind::ObjectsGrouped, [&](C_UndoSnapshot& record) {
        if (!record.StoreObjectOffsets(*group, nullptr))
            return false;
        record.m_valueA = 1;
        record.m_objectValue1 = layer;
        record.m_objectValue2 = position;
        return true;
    });
}

BOOL C_ObjectEditor::PushPositionsRecord(C_VectorObject* group, const POINT* start) {
    if (!group)
        return FALSE;
    return PushFilled(m_pDocument, UndoKind::ObjectPositions, [&](C_UndoSnapshot& record) {
        return record.StoreObjectOffsets(*group, start) != FALSE;
    });
}

BOOL C_ObjectEditor::PushInsertedRecord(C_VectorObject* group) {
    if (!group)
        return FALSE;
    return PushFilled(m_pDocument, UndoKind::ObjectsDuplicated, [&](C_UndoSnapshot& record) {
        // Inserted and removed objects share one kind too: 1 goes with stored offsets, 0 with
        // stored object pointers. The value and the Store call must change together.
        record.m_valueA = 1;
        return record.StoreObjectOffsets(*group, nullptr) != FALSE;
    });
}

BOOL C_ObjectEditor::PushRemovedRecord(C_VectorObject* group) {
    if (!group)
        return FALSE;
    return PushFilled(m_pDocument, UndoKind::ObjectsDuplicated, [&](C_UndoSnapshot& record) {
        record.m_valueA = 0;
        return record.StoreObjectPointers(*group) != FALSE;
    });
}

// On success the record takes over copyGroup. On FALSE it stays with its previous owner, because
// the fill function cannot fail and so a dropped record never holds the pointer.
BOOL C_ObjectEditor::PushStateRecord(C_VectorObject* copyGroup) {
    if (!copyGroup)
        return FALSE;
    const BOOL pushed = PushFilled(m_pDocument, UndoKind::ObjectShapes, [&](C_UndoSnapshot& record) {
        record.m_pObject = copyGroup;
        return true;
    });
    // The pending copy now belongs to the record.
    if (pushed && copyGroup == m_pPendingCopy.get())
        (void)m_pPendingCopy.release();
    return pushed;
}

BOOL C_ObjectEditor::PushReverseLayerRecord(BOOL all, int layer) {
    return PushFilled(m_pDocument, UndoKind::ObjectOrderA, [&](C_UndoSnapshot& record) {
        record.m_layerIndex = layer;
        record.m_valueA = all ? 1 : 0;
        return true;
    });
}

BOOL C_ObjectEditor::PushReverseSelectedRecord(int layer, std::unique_ptr<std::int32_t[]> positions,
                                               int count) {
    if (!positions || count <= 0)
        return FALSE;
    return PushFilled(m_pDocument, UndoKind::ObjectOrderB, [&](C_UndoSnapshot& record) {
        record.m_layerIndex = layer;
        record.m_valueA = count;
        // The array moves only once a record exists; if none can be made, it is freed with the
        // parameter. The list carries no length, so m_valueA holds it.
        record.m_pIndexList = std::move(positions);
        return true;
    });
}

BOOL C_ObjectEditor::PushMoveInLayerRecord(int layer, int from, int to) {
    return PushFilled(m_pDocument, UndoKind::ObjectZOrder, [&](C_UndoSnapshot& record) {
        record.m_layerIndex = layer;
        // The destination goes into the first value and the origin into the second, the reverse of
        // the parameter order. A move from 2 to 5 stores 5 and 2.
        record.m_objectValue1 = to;
        record.m_objectValue2 = from;
        return true;
    });
}

BOOL C_ObjectEditor::PushReplaceRecord(C_VectorObject* object) {
    if (!object)
        return FALSE;
    return PushFilled(m_pDocument, UndoKind::ObjectsConverted, [&](C_UndoSnapshot& record) {
        object->GetOwner(&record.m_objectValue1, &record.m_objectValue2);
        record.m_pObject = object;
        return true;
    });
}

BOOL C_ObjectEditor::PushReplaceManyRecord(C_VectorObject* one, C_VectorObject* group, BOOL flag) {
    if (!one || !group)
        return FALSE;
    return PushFilled(m_pDocument, UndoKind::ObjectsReplaced, [&](C_UndoSnapshot& record) {
        one->GetOwner(&record.m_objectValue1, &record.m_objectValue2);
        // The flag also decides what is stored: without it the group's object pointers, with it
        // the offsets and the single object.
        record.m_valueA = flag ? 1 : 0;
        if (!flag)
            return record.StoreObjectPointers(*group) != FALSE;
        if (!record.StoreObjectOffsets(*group, nullptr))
            return false;
        // Set last, after the offsets are stored, so a record that fails to fill never holds the
        // object.
        record.m_pObject = one;
        return true;
    });
}
