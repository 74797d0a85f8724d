// Undo records of the vector objects of the layers: added (28), grouped and
// ungrouped (29), moved (30), duplicated and deleted (31), reshaped (32),
// reordered (33, 34, 35), converted (36) and replaced (37).
//
// An object's place is its layer index and its index in that layer. Objects
// leave their layers highest place first and come back lowest place first,
// so every recorded place stays right while the arrays shrink and grow.
// A reverse record that takes objects still in a layer is made only when
// its apply is certain to take them out. The records work over the layers
// a document gives (C_ObjectLayerList), so the layered image and the page
// editor's document share them.

#include <algorithm>
#include <memory>
#include <new>
#include <numeric>
#include <optional>
#include <vector>

#include "document/ObjectLayerList.h"
#include "document/UndoRecords.h"

namespace {

using RecordPtr = std::unique_ptr<C_UndoSnapshot>;

// An object's address in the document, used as a sort key for the order of removals and
// insertions.
struct Place {
    int layer;
    int index;
};

bool operator<(const Place& a, const Place& b) {
    // Sorting by layer, then by index, groups the places of a layer together, and equal places
    // become neighbours.
    return a.layer != b.layer ? a.layer < b.layer : a.index < b.index;
}

// The result keeps the order of the entries, which callers rely on to pair places with objects. A
// record without entries gives an empty list, and TryRemove would accept that, so a missing list
// has to be refused elsewhere.
std::vector<Place> EntryPlaces(const C_UndoSnapshot& record) {
    std::vector<Place> places;
    for (int i = 0; record.m_pObjectEntries && i < record.m_objectCount; ++i)
        places.push_back({record.m_pObjectEntries[i].layerIndex, record.m_pObjectEntries[i].objectIndex});
    return places;
}

// A held object is in no layer, but it still carries the place last set with SetOwner, and that is
// where it goes back. A null pointer gives -1, -1, which ValidLayer refuses.
std::vector<Place> PointerPlaces(const C_UndoSnapshot& record) {
    std::vector<Place> places;
    for (int i = 0; record.m_pObjectPointers && i < record.m_objectCount; ++i) {
        Place p{-1, -1};
        if (record.m_pObjectPointers[i])
            record.m_pObjectPointers[i]->GetOwner(&p.layer, &p.index);
        places.push_back(p);
    }
    return places;
}

// The object counts of the layers, to try removals and insertions first.
std::vector<int> LayerCounts(C_ObjectLayerList& layers) {
    // A negative layer count is raised to 0, since the cast would turn it into a huge size.
    std::vector<int> counts(static_cast<std::size_t>(std::max(layers.GetObjectLayerCount(), 0)));
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const C_ObjectArray* layer = layers.GetObjectLayer(static_cast<int>(i));
        // A missing layer counts as empty here; ValidLayer refuses it later.
        counts[i] = layer ? layer->GetCount() : 0;
    }
    return counts;
}

bool ValidLayer(C_ObjectLayerList& layers, const std::vector<int>& counts, int layer) {
    // The range is tested before the layer is fetched, and callers index the counts only after
    // this has passed.
    return layer >= 0 && layer < static_cast<int>(counts.size()) && layers.GetObjectLayer(layer);
}

// Distinct places that all hold an object; the counts then drop.
bool TryRemove(C_ObjectLayerList& layers, std::vector<int>& counts, std::vector<Place> places) {
    // The places come in by value, so sorting them leaves the caller's order alone.
    std::sort(places.begin(), places.end());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        // Each index is compared with the full count, not a shrinking one, because all the places
        // describe the layer before anything is taken out.
        if (!ValidLayer(layers, counts, p.layer) || p.index < 0 || p.index >= counts[p.layer])
            return false;
        // After sorting, a neighbour that is not smaller is the same place twice, and one object
        // cannot be taken out two times.
        if (i > 0 && !(places[i - 1] < p))
            return false;
    }
    // The counts drop only after all places have passed. A TryInsert that follows then sees the
    // layers as they will be after the removal.
    for (const Place& p : places)
        --counts[p.layer];
    return true;
}

// Places that can be filled lowest first; the counts then grow.
bool TryInsert(C_ObjectLayerList& layers, std::vector<int>& counts, std::vector<Place> places) {
    std::sort(places.begin(), places.end());
    for (const Place& p : places) {
        // An index equal to the count means appending, and each accepted place raises the count
        // for the next. In a layer of 3, places 3 and 4 pass together, while 4 alone is refused.
        if (!ValidLayer(layers, counts, p.layer) || p.index < 0 || p.index > counts[p.layer])
            return false;
        ++counts[p.layer];
    }
    for (const Place& p : places)
        if (!layers.GetObjectLayer(p.layer)->Reserve(1))
            return false;
    return true;
}

// Returns positions in the list, not sorted places, so a second list in the same order can be
// followed as well. Places (0,5), (0,2), (1,0) give 1, 0, 2.
std::vector<std::size_t> OrderOf(const std::vector<Place>& places) {
    std::vector<std::size_t> order(places.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return places[a] < places[b]; });
    return order;
}

// Takes the objects out, highest place first; objects[i] is the one of places[i].
std::vector<C_VectorObject*> RemoveObjects(C_ObjectLayerList& layers, const std::vector<Place>& places) {
    // The places must have passed TryRemove, as nothing is checked here.
    std::vector<C_VectorObject*> objects(places.size(), nullptr);
    const std::vector<std::size_t> order = OrderOf(places);
    // Taking 3 before 1 leaves the object at 1 where it was; the other way round, the one at 3
    // would have slipped to 2.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        objects[*it] = layers.GetObjectLayer(places[*it].layer)->RemoveAt(places[*it].index);
    return objects;
}

// Puts the objects in, lowest place first, each told its place.
void InsertObjects(C_ObjectLayerList& layers, const std::vector<Place>& places,
                   const std::vector<C_VectorObject*>& objects) {
    // The places must have passed TryInsert. Lowest first means each index is already final:
    // putting back 1 and 3 fills 1 first, so 3 counts the object just inserted.
    for (std::size_t i : OrderOf(places)) {
        layers.GetObjectLayer(places[i].layer)->InsertAt(places[i].index, objects[i]);
        objects[i]->SetOwner(places[i].layer, places[i].index);
    }
}

C_ObjectArray* RecordLayer(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    return layers.GetObjectLayer(record.m_layerIndex);
}

bool EntriesResolve(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    // An empty or missing list is a failure, so a record with nothing to work on is refused and
    // does not pass as done.
    if (!record.m_pObjectEntries || record.m_objectCount <= 0)
        return false;
    for (const Place& p : EntryPlaces(record))
        if (!layers.GetObjectAt(p.layer, p.index))
            return false;
    return true;
}

void ReverseOrder(C_ObjectArray& objects) {
    // Pairs are swapped from the outside in; a middle object stays, and a layer with fewer than
    // two objects is left alone. Running it twice restores the order.
    for (int i = 0, j = objects.GetCount() - 1; i < j; ++i, --j) {
        C_VectorObject* a = objects.GetAt(i);
        objects.SetAt(i, objects.GetAt(j));
        objects.SetAt(j, a);
    }
}

// Kind 29.
bool CanGroup(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    std::vector<int> counts = LayerCounts(layers);
    // The group's place is counted after the members have left, so the insertion is tried on the
    // lowered counts. With members 1, 3 and 4 out of 5 objects, 2 are left, and the group may go
    // to 0, 1 or 2.
    return EntriesResolve(layers, record) && TryRemove(layers, counts, EntryPlaces(record)) &&
           TryInsert(layers, counts, {{record.m_objectValue1, record.m_objectValue2}});
}

bool CanUngroup(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    C_VectorObject* group = layers.GetObjectAt(record.m_objectValue1, record.m_objectValue2);
    // The i-th child goes to the i-th entry, so the numbers must match exactly.
    if (!group || !record.m_pObjectEntries || group->GetCount() != record.m_objectCount)
        return false;
    std::vector<int> counts = LayerCounts(layers);
    // Mirror of CanGroup: the group leaves first, then the members come in. With a group at 2 in a
    // layer of 3, the count drops to 2 and members at 1, 3 and 4 fit one after another.
    return TryRemove(layers, counts, {{record.m_objectValue1, record.m_objectValue2}}) &&
           TryInsert(layers, counts, EntryPlaces(record));
}

// Kind 31.
bool CanRemoveEntries(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    std::vector<int> counts = LayerCounts(layers);
    // EntriesResolve comes first because TryRemove alone would accept an empty list.
    return EntriesResolve(layers, record) && TryRemove(layers, counts, EntryPlaces(record));
}

bool PointersHeld(const C_UndoSnapshot& record) {
    if (!record.m_pObjectPointers || record.m_objectCount <= 0)
        return false;
    // Every pointer is tested because InsertObjects calls each object without a null check.
    for (int i = 0; i < record.m_objectCount; ++i)
        if (!record.m_pObjectPointers[i])
            return false;
    return true;
}

bool CanInsertPointers(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    if (!PointersHeld(record))
        return false;
    std::vector<int> counts = LayerCounts(layers);
    // The target places come from the held objects themselves, not from entries.
    return TryInsert(layers, counts, PointerPlaces(record));
}

// Kind 37.
bool CanPutBackOld(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    std::vector<int> counts = LayerCounts(layers);
    // The new objects leave before the old one returns, so its place is tried on the counts
    // without them.
    return record.m_pObject && EntriesResolve(layers, record) &&
           TryRemove(layers, counts, EntryPlaces(record)) &&
           TryInsert(layers, counts, {{record.m_objectValue1, record.m_objectValue2}});
}

bool CanPutBackNew(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    if (!PointersHeld(record))
        return false;
    std::vector<int> counts = LayerCounts(layers);
    // The other direction: the old object leaves first, then the places of the new ones are tried.
    return TryRemove(layers, counts, {{record.m_objectValue1, record.m_objectValue2}}) &&
           TryInsert(layers, counts, PointerPlaces(record));
}

std::vector<C_VectorObject*> HeldPointers(const C_UndoSnapshot& record) {
    // Copies the pointers only; the record still owns the objects until it releases them.
    // PointersHeld must have passed, as a null array would be read here.
    return std::vector<C_VectorObject*>(record.m_pObjectPointers.get(),
                                        record.m_pObjectPointers.get() + record.m_objectCount);
}

// Kind 32: every copy's owner place holds an object.
bool SnapshotFits(C_ObjectLayerList& layers, const C_VectorObject* snapshot) {
    // A snapshot without children is refused, as there would be nothing to swap.
    if (!snapshot || snapshot->GetCount() <= 0)
        return false;
    for (int i = 0; i < snapshot->GetCount(); ++i) {
        Place p{-1, -1};
        snapshot->GetChild(i)->GetOwner(&p.layer, &p.index);
        if (!layers.GetObjectAt(p.layer, p.index))
            return false;
    }
    return true;
}

// Kind 34: every listed index names an object of the layer.
bool ListFits(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    C_ObjectArray* layer = RecordLayer(layers, record);
    // Value A is the length of the index list in this kind.
    if (!layer || !record.m_pIndexList || record.m_valueA <= 0)
        return false;
    for (int i = 0; i < record.m_valueA; ++i)
        if (!layer->GetAt(record.m_pIndexList[i]))
            return false;
    return true;
}

// A reverse record filled by fill(reverse); null when memory runs out or
// fill answers false.
template <typename Fill>
C_UndoSnapshot* ObjectReverse(const C_UndoSnapshot& record, Fill fill) {
    // The unique pointer destroys a half-filled reverse. So a fill should take objects that are
    // still in a layer only once nothing after that can fail.
    RecordPtr reverse(NewReverseRecord(record));
    if (!reverse || !fill(*reverse))
        return nullptr;
    return reverse.release();
}

// ---- Kind by kind: the reverse, then the apply ----------------------------------------

// 28: an object appended to a layer.
C_UndoSnapshot* ReverseAdded(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    C_ObjectArray* layer = RecordLayer(layers, record);
    // A record that holds an object will append it, so the room is reserved here, before the step
    // starts.
    if (!layer || (record.m_pObject && !layer->Reserve(1)))
        return nullptr;
    return ObjectReverse(record, [&](C_UndoSnapshot& reverse) {
        // The apply removes the last object of the layer, so that is the one the reverse must
        // hold.
        if (!record.m_pObject)
            reverse.m_pObject = layer->GetAt(layer->GetCount() - 1);  // taken out by the apply
        return true;
    });
}

BOOL ApplyAdded(C_ObjectLayerList& layers, C_UndoSnapshot& record) {
    C_ObjectArray* layer = RecordLayer(layers, record);
    if (!layer)
        return FALSE;
    if (!record.m_pObject) {
        // The returned pointer is not needed, since the reverse already holds the object.
        layer->RemoveAt(layer->GetCount() - 1);
        return TRUE;
    }
    // If Add fails, the object stays with the record, which still owns it.
    if (!layer->Add(record.m_pObject))
        return FALSE;
    // After the append the count includes the object, so its index is the count minus 1.
    record.m_pObject->SetOwner(record.m_layerIndex, layer->GetCount() - 1);
    record.m_pObject = nullptr;
    return TRUE;
}

// 29: objects grouped (value A 0: taking it back ungroups) or ungrouped
// (value A 1: taking it back groups them again).
C_UndoSnapshot* ReverseGrouped(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    // The check matches the direction the apply will take, which value A selects.
    if (!(record.m_valueA ? CanGroup(layers, record) : CanUngroup(layers, record)))
        return nullptr;
    return ObjectReverse(record, [&](C_UndoSnapshot& reverse) {
        reverse.m_valueA = record.m_valueA ? 0 : 1;
        reverse.m_objectValue1 = record.m_objectValue1;
        reverse.m_objectValue2 = record.m_objectValue2;
        // Only places are copied. The reverse owns no object, because the apply builds the group
        // anew or takes it apart.
        return reverse.CopyObjectOffsets(record) != FALSE;
    });
}

BOOL ApplyGrouped(C_ObjectLayerList& layers, C_UndoSnapshot& record) {
    const std::vector<Place> places = EntryPlaces(record);
    const Place at{record.m_objectValue1, record.m_objectValue2};
    if (record.m_valueA) {
        if (!CanGroup(layers, record))
            return FALSE;
        std::unique_ptr<C_VectorObject> group(new (std::nothrow) C_VectorObject);
        if (!group)
            return FALSE;
        // The members are put into the group while they are still in their layers, so a failure
        // can be taken back without moving any of them.
        for (const Place& p : places) {
            if (!group->InsertChild(layers.GetObjectAt(p.layer, p.index))) {
                // Emptied without deleting the children; otherwise the group's end would take
                // along objects the layers still hold.
                group->RemoveAll(FALSE);
                return FALSE;
            }
        }
        // The parents are set only once all members are in, so a failure above leaves the objects
        // unchanged.
        for (int i = 0; i < group->GetCount(); ++i)
            group->GetChild(i)->SetParent(group.get());
        // The members leave first, since the group's place counts the layer without them. Only
        // then does the group pass to its layer.
        RemoveObjects(layers, places);
        InsertObjects(layers, {at}, {group.release()});
    } else {
        if (!CanUngroup(layers, record))
            return FALSE;
        // The group is taken out and owned here, so the empty shell is deleted at the end of the
        // branch.
        const std::unique_ptr<C_VectorObject> group(RemoveObjects(layers, {at})[0]);
        std::vector<C_VectorObject*> members;
        // The children are gathered in child order, which matches the entry order that
        // InsertObjects pairs with the places.
        for (int i = 0; i < group->GetCount(); ++i) {
            members.push_back(group->GetChild(i));
            members.back()->SetParent(nullptr);
        }
        // The group must let go of its children before it is deleted, or the objects about to be
        // inserted would die with it.
        group->RemoveAll(FALSE);
        InsertObjects(layers, places, members);
    }
    return TRUE;
}

// 30: positions of objects. The apply swaps each entry's position with the
// object's, so the same list, handed to the reverse, takes the move back.
C_UndoSnapshot* ReversePositions(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    if (!EntriesResolve(layers, record))
        return nullptr;
    // The reverse stays without a list for now; ApplyPositions hands it over after the swap.
    return NewReverseRecord(record);
}

BOOL ApplyPositions(C_ObjectLayerList& layers, C_UndoSnapshot& record, C_UndoSnapshot* reverse) {
    if (!EntriesResolve(layers, record))
        return FALSE;
    for (int i = 0; i < record.m_objectCount; ++i) {
        C_UndoObjectEntry& e = record.m_pObjectEntries[i];
        C_VectorObject* object = layers.GetObjectAt(e.layerIndex, e.objectIndex);
        // The old position has to be read before MoveTo. With an entry of (10, 20) and an object
        // at (30, 40), the object goes to (10, 20) and the entry becomes (30, 40).
        const POINT before = PositionOf(*object);
        object->MoveTo(e.x, e.y);
        e.x = before.x;
        e.y = before.y;
    }
    if (reverse) {
        // Array and count move together. A record left without entries is refused by
        // EntriesResolve if it is applied again.
        reverse->m_pObjectEntries = std::move(record.m_pObjectEntries);
        reverse->m_objectCount = record.m_objectCount;
        record.m_objectCount = 0;
    }
    return TRUE;
}

// 31: objects duplicated (value A 1: taking it back removes them) or
// deleted (value A 0: the record keeps them; taking it back puts them back).
C_UndoSnapshot* ReverseDuplicated(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    return ObjectReverse(record, [&](C_UndoSnapshot& reverse) {
        reverse.m_valueA = record.m_valueA ? 0 : 1;
        // The check stands first, so the reverse takes pointers only when the removal is certain.
        // In the other direction the objects come back, and it needs just their places.
        return record.m_valueA ? CanRemoveEntries(layers, record) &&
                                     reverse.ResolveObjectPointersInDocument(layers, record)
                               : CanInsertPointers(layers, record) && reverse.StoreOffsetsOfPointers(record);
    });
}

BOOL ApplyDuplicated(C_ObjectLayerList& layers, C_UndoSnapshot& record) {
    if (record.m_valueA) {
        if (!CanRemoveEntries(layers, record))
            return FALSE;
        // The pointers returned are dropped because the reverse holds the objects from here on.
        RemoveObjects(layers, EntryPlaces(record));
    } else {
        if (!CanInsertPointers(layers, record))
            return FALSE;
        InsertObjects(layers, PointerPlaces(record), HeldPointers(record));
        // The objects stand directly in a layer again, so none may keep a parent.
        for (C_VectorObject* object : HeldPointers(record))
            object->SetParent(nullptr);
        // The layers own the objects now. The release comes last because HeldPointers and
        // PointerPlaces read the record's array.
        record.ReleaseObjectPointers();
    }
    return TRUE;
}

// 32: states; the snapshot's children trade places with the live objects
// and the snapshot passes to the reverse.
C_UndoSnapshot* ReverseShapes(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    if (!SnapshotFits(layers, record.m_pObject))
        return nullptr;
    return NewReverseRecord(record);
}

BOOL ApplyShapes(C_ObjectLayerList& layers, C_UndoSnapshot& record, C_UndoSnapshot* reverse) {
    C_VectorObject* snapshot = record.m_pObject;
    // All the places are checked before the first swap, so the loop cannot stop with half the
    // objects exchanged.
    if (!SnapshotFits(layers, snapshot))
        return FALSE;
    for (int i = 0; i < snapshot->GetCount(); ++i) {
        C_VectorObject* child = snapshot->GetChild(i);
        Place p{-1, -1};
        child->GetOwner(&p.layer, &p.index);
        // SetAt gives back the object that was in the layer. It takes the child's slot in the
        // snapshot, so no object is lost or held twice.
        C_VectorObject* live = layers.GetObjectLayer(p.layer)->SetAt(p.index, child);
        // The live object is told its place, as the next apply finds the target through the
        // snapshot's children.
        live->SetOwner(p.layer, p.index);
        snapshot->SetChild(i, live);
    }
    if (reverse) {
        // The snapshot now holds the former live objects, which is just what the reverse needs.
        // The record's pointer is cleared so that only one of them owns it.
        reverse->m_pObject = snapshot;
        record.m_pObject = nullptr;
    }
    return TRUE;
}

// 33: the object order of a layer, or of every layer, reversed.
C_UndoSnapshot* ReverseOrderA(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    // With value A set, all layers are meant and the record's layer index is not looked at.
    if (!record.m_valueA && !RecordLayer(layers, record))
        return nullptr;
    return ObjectReverse(record, [&](C_UndoSnapshot& reverse) {
        reverse.m_valueA = record.m_valueA;
        return true;
    });
}

BOOL ApplyOrderA(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    if (record.m_valueA) {
        // Each layer is reversed within itself; objects never change layer. Missing layers are
        // skipped.
        for (int i = 0; i < layers.GetObjectLayerCount(); ++i)
            if (C_ObjectArray* layer = layers.GetObjectLayer(i))
                ReverseOrder(*layer);
        return TRUE;
    }
    C_ObjectArray* layer = RecordLayer(layers, record);
    if (!layer)
        return FALSE;
    ReverseOrder(*layer);
    return TRUE;
}

// 34: listed objects of a layer in reversed order; the apply is its own
// inverse, so the list passes to the reverse.
C_UndoSnapshot* ReverseOrderB(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    if (!ListFits(layers, record))
        return nullptr;
    return NewReverseRecord(record);
}

BOOL ApplyOrderB(C_ObjectLayerList& layers, C_UndoSnapshot& record, C_UndoSnapshot* reverse) {
    if (!ListFits(layers, record))
        return FALSE;
    C_ObjectArray* layer = RecordLayer(layers, record);
    const std::int32_t* list = record.m_pIndexList.get();
    const int count = record.m_valueA;
    // The first and last listed objects trade places, then the next pair inward. For the list 2,
    // 5, 7 the objects at 2 and 7 swap and 5 stays; unlisted objects do not move.
    for (int i = 0; i < count / 2; ++i) {
        C_VectorObject* a = layer->GetAt(list[i]);
        layer->SetAt(list[i], layer->GetAt(list[count - 1 - i]));
        layer->SetAt(list[count - 1 - i], a);
    }
    if (reverse) {
        // The list itself is unchanged, since the same swaps undo the step. The record is left
        // without one, so ListFits refuses a second apply.
        reverse->m_pIndexList = std::move(record.m_pIndexList);
        reverse->m_valueA = count;
    }
    return TRUE;
}

// 35: one object moved in the drawing order; applying moves it back.
C_UndoSnapshot* ReverseZOrder(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    C_ObjectArray* layer = RecordLayer(layers, record);
    // Both ends must name an object, because the reverse moves from the other end.
    if (!layer || !layer->GetAt(record.m_objectValue1) || !layer->GetAt(record.m_objectValue2))
        return nullptr;
    return ObjectReverse(record, [&](C_UndoSnapshot& reverse) {
        reverse.m_objectValue1 = record.m_objectValue2;
        reverse.m_objectValue2 = record.m_objectValue1;
        return true;
    });
}

BOOL ApplyZOrder(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    C_ObjectArray* layer = RecordLayer(layers, record);
    // The first value is the place the object has now, the second the one it goes back to.
    return layer && layer->Move(record.m_objectValue1, record.m_objectValue2) ? TRUE : FALSE;
}

// 36: an object converted; the stored one takes its place back.
C_UndoSnapshot* ReverseConverted(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    C_VectorObject* current = layers.GetObjectAt(record.m_objectValue1, record.m_objectValue2);
    if (!current || !record.m_pObject)
        return nullptr;
    return ObjectReverse(record, [&](C_UndoSnapshot& reverse) {
        reverse.m_objectValue1 = record.m_objectValue1;
        reverse.m_objectValue2 = record.m_objectValue2;
        reverse.m_pObject = current;  // taken out by the apply
        return true;
    });
}

BOOL ApplyConverted(C_ObjectLayerList& layers, C_UndoSnapshot& record) {
    // A record that has already given its object away is refused here.
    if (!record.m_pObject || !layers.GetObjectAt(record.m_objectValue1, record.m_objectValue2))
        return FALSE;
    // The object pushed out of the slot is not kept here; the reverse took it before.
    layers.GetObjectLayer(record.m_objectValue1)->SetAt(record.m_objectValue2, record.m_pObject);
    record.m_pObject->SetOwner(record.m_objectValue1, record.m_objectValue2);
    record.m_pObject = nullptr;
    return TRUE;
}

// 37: an object replaced by new ones (value A 1: the record holds the old
// one; value A 0: it holds the new ones).
C_UndoSnapshot* ReverseReplaced(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    return ObjectReverse(record, [&](C_UndoSnapshot& reverse) {
        reverse.m_objectValue1 = record.m_objectValue1;
        reverse.m_objectValue2 = record.m_objectValue2;
        reverse.m_valueA = record.m_valueA ? 0 : 1;
        // The old object comes back and the new ones go out, so the reverse takes the new ones;
        // their entries must be checked first.
        if (record.m_valueA)
            return CanPutBackOld(layers, record) && reverse.ResolveObjectPointersInDocument(layers, record);
        if (!CanPutBackNew(layers, record) || !reverse.StoreOffsetsOfPointers(record))
            return false;
        // Set last, after each step that can fail, so a discarded reverse never owns an object
        // that is still in a layer.
        reverse.m_pObject = layers.GetObjectAt(record.m_objectValue1, record.m_objectValue2);
        return true;
    });
}

BOOL ApplyReplaced(C_ObjectLayerList& layers, C_UndoSnapshot& record) {
    const Place at{record.m_objectValue1, record.m_objectValue2};
    if (record.m_valueA) {
        if (!CanPutBackOld(layers, record))
            return FALSE;
        // The new objects go first: the old one's place was counted in the layer before they came
        // in.
        RemoveObjects(layers, EntryPlaces(record));
        InsertObjects(layers, {at}, {record.m_pObject});
        record.m_pObject = nullptr;
    } else {
        if (!CanPutBackNew(layers, record))
            return FALSE;
        RemoveObjects(layers, {at});
        // The new objects return to the places they carry themselves, counted without the old
        // object.
        InsertObjects(layers, PointerPlaces(record), HeldPointers(record));
        for (C_VectorObject* object : HeldPointers(record))
            object->SetParent(nullptr);
        // Released last, since the calls above still read the array; after this only the layers
        // own the objects.
        record.ReleaseObjectPointers();
    }
    return TRUE;
}

// The layered image's layers as object layers.
class C_ImageObjectLayers final : public C_ObjectLayerList {
public:
    // Holds the image by reference only, so it must not outlive it; the handlers create one for
    // the length of a call.
    explicit C_ImageObjectLayers(C_LayeredImage& image) : m_image(image) {}
    int GetObjectLayerCount() const override { return m_image.GetLayerCount(); }
    // An image layer is itself an object array, so the object code works straight on the layer and
    // not on a copy.
    C_ObjectArray* GetObjectLayer(int index) override { return m_image.GetLayer(index); }

private:
    C_LayeredImage& m_image;
};

}  // namespace

C_UndoSnapshot* MakeObjectReverseRecord(C_ObjectLayerList& layers, const C_UndoSnapshot& record) {
    // The stored number is turned into a kind first, and one that matches no kind yields no
    // reverse.
    const std::optional<UndoKind> kind = UndoKindFromStored(record.m_kind);
    if (!kind)
        return nullptr;
    switch (*kind) {
        case UndoKind::ObjectsAdded:
            return ReverseAdded(layers, record);
        case UndoKind::ObjectsGrouped:
            return ReverseGrouped(layers, record);
        case UndoKind::ObjectPositions:
            return ReversePositions(layers, record);
        case UndoKind::ObjectsDuplicated:
            return ReverseDuplicated(layers, record);
        case UndoKind::ObjectShapes:
            return ReverseShapes(layers, record);
        case UndoKind::ObjectOrderA:
            return ReverseOrderA(layers, record);
        case UndoKind::ObjectOrderB:
            return ReverseOrderB(layers, record);
        case UndoKind::ObjectZOrder:
            return ReverseZOrder(layers, record);
        case UndoKind::ObjectsConverted:
            return ReverseConverted(layers, record);
        case UndoKind::ObjectsReplaced:
            return ReverseReplaced(layers, record);
        // Known kinds that are not object kinds end here as well.
        default:
            return nullptr;
    }
}

// A reverse built by MakeObjectReverseRecord must exist before this runs if the step is to be
// undone, since several applies drop their pointers to the objects they take out. The reverse is
// passed on only to the kinds that hand it a list or snapshot after the swap, and it may be null.
BOOL ApplyObjectRecord(C_ObjectLayerList& layers, C_UndoSnapshot& record, C_UndoSnapshot* reverse) {
    const std::optional<UndoKind> kind = UndoKindFromStored(record.m_kind);
    if (!kind)
        return FALSE;
    switch (*kind) {
        case UndoKind::ObjectsAdded:
            return ApplyAdded(layers, record);
        case UndoKind::ObjectsGrouped:
            return ApplyGrouped(layers, record);
        case UndoKind::ObjectPositions:
            return ApplyPositions(layers, record, reverse);
        case UndoKind::ObjectsDuplicated:
            return ApplyDuplicated(layers, record);
        case UndoKind::ObjectShapes:
            return ApplyShapes(layers, record, reverse);
        case UndoKind::ObjectOrderA:
            return ApplyOrderA(layers, record);
        case UndoKind::ObjectOrderB:
            return ApplyOrderB(layers, record, reverse);
        case UndoKind::ObjectZOrder:
            return ApplyZOrder(layers, record);
        case UndoKind::ObjectsConverted:
            return ApplyConverted(layers, record);
        case UndoKind::ObjectsReplaced:
            return ApplyReplaced(layers, record);
        default:
            return FALSE;
    }
}

// ---- Pushes -------------------------------------------------------------------

BOOL C_LayeredImage::PushUndoObjectsAdded() {
    if (!GetActiveLayer())
        return FALSE;
    // No object is stored: the apply takes the last one of this layer, so the added object must be
    // the last when the record is applied.
    return PushNewRecord(*this, UndoKind::ObjectsAdded, FALSE,
                         [&](C_UndoSnapshot& record) { record.m_layerIndex = m_activeLayer; });
}

BOOL C_LayeredImage::PushUndoObjectsGrouped(C_VectorObject* group) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!group || !layer)
        return FALSE;
    return PushNewRecord(*this, UndoKind::ObjectsGrouped, FALSE, [&](C_UndoSnapshot& record) {
        if (!record.StoreObjectOffsets(*group, nullptr))
            return false;
        // Value A 0 means a group exists now, so applying the record takes it apart.
        record.m_valueA = 0;
        // The group goes to the end of the active layer once its members have
        // left their layers: only members of the active layer shorten it.
        int inActive = 0;
        for (int i = 0; i < record.m_objectCount; ++i)
            inActive += record.m_pObjectEntries[i].layerIndex == m_activeLayer ? 1 : 0;
        record.m_objectValue1 = m_activeLayer;
        // The count is read with the members still in the layer. With 6 objects, 2 of them
        // members, the group will lie at 4; members from other layers do not lower that.
        record.m_objectValue2 = layer->GetCount() - inActive;
        return true;
    });
}

BOOL C_LayeredImage::PushUndoObjectsUngrouped(C_VectorObject* group) {
    if (!group)
        return FALSE;
    return PushNewRecord(*this, UndoKind::ObjectsGrouped, FALSE, [&](C_UndoSnapshot& record) {
        // CanGroup looks these entries up in the layers, so they must name the places the members
        // have after the ungrouping.
        if (!record.StoreObjectOffsets(*group, nullptr))
            return false;
        record.m_valueA = 1;
        // The place the group had, which is where it is inserted again once the members are out.
        group->GetOwner(&record.m_objectValue1, &record.m_objectValue2);
        return true;
    });
}

BOOL C_LayeredImage::PushUndoObjectPositions(C_VectorObject* objects, const POINT* previousPosition) {
    if (!objects)
        return FALSE;
    return PushNewRecord(*this, UndoKind::ObjectPositions, FALSE, [&](C_UndoSnapshot& record) {
        return record.StoreObjectOffsets(*objects, previousPosition);
    });
}

BOOL C_LayeredImage::PushUndoObjectsDuplicated(C_VectorObject* objects) {
    if (!objects)
        return FALSE;
    return PushNewRecord(*this, UndoKind::ObjectsDuplicated, FALSE, [&](C_UndoSnapshot& record) {
        // Only places are kept, since the copies stay in the document until the step is undone.
        record.m_valueA = 1;
        return record.StoreObjectOffsets(*objects, nullptr);
    });
}

BOOL C_LayeredImage::PushUndoObjectsDeleted(C_VectorObject* objects) {
    if (!objects)
        return FALSE;
    return PushNewRecord(*this, UndoKind::ObjectsDuplicated, FALSE, [&](C_UndoSnapshot& record) {
        record.m_valueA = 0;
        // The record keeps the objects themselves, so they must leave their layers; each one's own
        // place tells where it returns.
        return record.StoreObjectPointers(*objects);
    });
}

BOOL C_LayeredImage::PushUndoObjectShapes(C_VectorObject* snapshot) {
    if (!snapshot)
        return FALSE;
    // The snapshot goes to the record as it is. Its children must carry the places of the live
    // objects, or SnapshotFits refuses the record.
    return PushNewRecord(*this, UndoKind::ObjectShapes, FALSE,
                         [&](C_UndoSnapshot& record) { record.m_pObject = snapshot; });
}

BOOL C_LayeredImage::PushUndoObjectOrderA(BOOL allLayers, int layer) {
    // The layer is checked only when a single one is meant; with all layers the index is stored
    // but not used.
    if (!allLayers && !GetLayer(layer))
        return FALSE;
    return PushNewRecord(*this, UndoKind::ObjectOrderA, FALSE, [&](C_UndoSnapshot& record) {
        record.m_layerIndex = layer;
        record.m_valueA = allLayers ? 1 : 0;
    });
}

BOOL C_LayeredImage::PushUndoObjectOrderB(int layer, std::int32_t* indices, int count) {
    // Taken over before any check, so the list is freed on every failure too. The caller must have
    // made it with new[] and must not use it afterwards.
    std::unique_ptr<std::int32_t[]> list(indices);  // given to the record
    RecordPtr record(MakeUndoRecord(UndoKind::ObjectOrderB, FALSE));
    if (!record || !list || count <= 0)
        return FALSE;
    record->m_layerIndex = layer;
    record->m_valueA = count;
    record->m_pIndexList = std::move(list);
    return PushFilledRecord(*this, std::move(record));
}

BOOL C_LayeredImage::PushUndoObjectZOrder(int layer, int indexBefore, int indexAfter) {
    return PushNewRecord(*this, UndoKind::ObjectZOrder, FALSE, [&](C_UndoSnapshot& record) {
        record.m_layerIndex = layer;
        // Stored as a move from the place after to the place before. An object moved from 1 to 4
        // gives 4 and 1, and the reverse swaps them.
        record.m_objectValue1 = indexAfter;
        record.m_objectValue2 = indexBefore;
    });
}

BOOL C_LayeredImage::PushUndoObjectsConverted(C_VectorObject* oldObject) {
    if (!oldObject)
        return FALSE;
    return PushNewRecord(*this, UndoKind::ObjectsConverted, FALSE, [&](C_UndoSnapshot& record) {
        // The object has to still carry the place it had in its layer, because the apply puts it
        // back exactly there.
        oldObject->GetOwner(&record.m_objectValue1, &record.m_objectValue2);
        record.m_pObject = oldObject;
    });
}

BOOL C_LayeredImage::PushUndoObjectsReplaced(C_VectorObject* oldObject, C_VectorObject* newObjects,
                                             BOOL keep) {
    if (!oldObject || !newObjects)
        return FALSE;
    return PushNewRecord(*this, UndoKind::ObjectsReplaced, FALSE, [&](C_UndoSnapshot& record) -> bool {
        oldObject->GetOwner(&record.m_objectValue1, &record.m_objectValue2);
        // With keep, the record holds the old object and just the places of the new ones. Without
        // it, the record holds the new objects, and applying it puts them in for the old one.
        record.m_valueA = keep ? 1 : 0;
        if (!keep)
            return record.StoreObjectPointers(*newObjects);
        if (!record.StoreObjectOffsets(*newObjects, nullptr))
            return false;
        // Set after the store that can fail, so a failed record does not own the old object.
        record.m_pObject = oldObject;
        return true;
    });
}

// ---- Reverse and apply ----------------------------------------------------------

void C_LayeredImage::RegisterObjectKinds() {
    // One handler serves all the object kinds, as both shared functions choose by the stored kind.
    const UndoKindHandler handler{[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                                      C_ImageObjectLayers layers(image);
                                      return MakeObjectReverseRecord(layers, record);
                                  },
                                  [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                                      C_ImageObjectLayers layers(image);
                                      // The pending reverse is fetched here so that positions,
                                      // shapes and listed orders can pass their data on to it.
                                      return ApplyObjectRecord(layers, record, PendingReverseFor(record));
                                  }};
    // A kind added here also needs a case in both switches, or it would get no reverse and its
    // apply would fail.
    for (UndoKind kind :
         {UndoKind::ObjectsAdded, UndoKind::ObjectsGrouped, UndoKind::ObjectPositions,
          UndoKind::ObjectsDuplicated, UndoKind::ObjectShapes, UndoKind::ObjectOrderA, UndoKind::ObjectOrderB,
          UndoKind::ObjectZOrder, UndoKind::ObjectsConverted, UndoKind::ObjectsReplaced})
        RegisterUndoKind(kind, handler);
}
