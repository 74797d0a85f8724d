// Undo records of the vector objects of the layers: added (28), grouped and
// ungrouped (29), moved (30), duplicated and deleted (31), reshaped (32),
// reordered (33, 34, 35), converted (36) and replaced (37).
//
// An object's place is its layer index and its index in that layer. Objects
// leave their layers highest place first and come back lowest place first,
// so every recorded place stays right while the arrays shrink and grow.
// A reverse record that takes objects still in a layer is made only when
// its apply is certain to take them out.

#include <algorithm>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

#include "document/UndoRecords.h"

namespace {

using RecordPtr = std::unique_ptr<C_UndoSnapshot>;

struct Place {
    int layer;
    int index;
};

bool operator<(const Place& a, const Place& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.index < b.index;
}

std::vector<Place> EntryPlaces(const C_UndoSnapshot& record) {
    std::vector<Place> places;
    for (int i = 0; record.m_pObjectEntries && i < record.m_objectCount; ++i)
        places.push_back({record.m_pObjectEntries[i].layerIndex, record.m_pObjectEntries[i].objectIndex});
    return places;
}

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
std::vector<int> LayerCounts(C_LayeredImage& image) {
    std::vector<int> counts(static_cast<std::size_t>(image.GetLayerCount()));
    for (int i = 0; i < image.GetLayerCount(); ++i)
        counts[static_cast<std::size_t>(i)] = image.GetLayer(i)->GetCount();
    return counts;
}

bool ValidLayer(const std::vector<int>& counts, int layer) {
    return layer >= 0 && layer < static_cast<int>(counts.size());
}

// Distinct places that all hold an object; the counts then drop.
bool TryRemove(std::vector<int>& counts, std::vector<Place> places) {
    std::sort(places.begin(), places.end());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        if (!ValidLayer(counts, p.layer) || p.index < 0 || p.index >= counts[p.layer])
            return false;
        if (i > 0 && !(places[i - 1] < p))
            return false;
    }
    for (const Place& p : places)
        --counts[p.layer];
    return true;
}

// Places that can be filled lowest first; the counts then grow.
bool TryInsert(C_LayeredImage& image, std::vector<int>& counts, std::vector<Place> places) {
    std::sort(places.begin(), places.end());
    for (const Place& p : places) {
        if (!ValidLayer(counts, p.layer) || p.index < 0 || p.index > counts[p.layer])
            return false;
        ++counts[p.layer];
    }
    for (const Place& p : places)
        if (!image.GetLayer(p.layer)->Reserve(1))
            return false;
    return true;
}

std::vector<std::size_t> OrderOf(const std::vector<Place>& places) {
    std::vector<std::size_t> order(places.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return places[a] < places[b]; });
    return order;
}

// Takes the objects out, highest place first; objects[i] is the one of places[i].
std::vector<C_VectorObject*> RemoveObjects(C_LayeredImage& image, const std::vector<Place>& places) {
    std::vector<C_VectorObject*> objects(places.size(), nullptr);
    const std::vector<std::size_t> order = OrderOf(places);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        objects[*it] = image.GetLayer(places[*it].layer)->RemoveAt(places[*it].index);
    return objects;
}

// Puts the objects in, lowest place first, each told its place.
void InsertObjects(C_LayeredImage& image, const std::vector<Place>& places,
                   const std::vector<C_VectorObject*>& objects) {
    for (std::size_t i : OrderOf(places)) {
        image.GetLayer(places[i].layer)->InsertAt(places[i].index, objects[i]);
        objects[i]->SetOwner(places[i].layer, places[i].index);
    }
}

C_VectorObject* ObjectAt(C_LayeredImage& image, int layer, int index) {
    C_ImageLayer* l = image.GetLayer(layer);
    return l ? l->GetAt(index) : nullptr;
}

bool EntriesResolve(C_LayeredImage& image, const C_UndoSnapshot& record) {
    if (!record.m_pObjectEntries || record.m_objectCount <= 0)
        return false;
    for (const Place& p : EntryPlaces(record))
        if (!ObjectAt(image, p.layer, p.index))
            return false;
    return true;
}

void ReverseOrder(C_ObjectArray& objects) {
    for (int i = 0, j = objects.GetCount() - 1; i < j; ++i, --j) {
        C_VectorObject* a = objects.GetAt(i);
        objects.SetAt(i, objects.GetAt(j));
        objects.SetAt(j, a);
    }
}

// Kind 29.
bool CanGroup(C_LayeredImage& image, const C_UndoSnapshot& record) {
    std::vector<int> counts = LayerCounts(image);
    return EntriesResolve(image, record) && TryRemove(counts, EntryPlaces(record)) &&
           TryInsert(image, counts, {{record.m_objectValue1, record.m_objectValue2}});
}

bool CanUngroup(C_LayeredImage& image, const C_UndoSnapshot& record) {
    C_VectorObject* group = ObjectAt(image, record.m_objectValue1, record.m_objectValue2);
    if (!group || !record.m_pObjectEntries || group->GetCount() != record.m_objectCount)
        return false;
    std::vector<int> counts = LayerCounts(image);
    return TryRemove(counts, {{record.m_objectValue1, record.m_objectValue2}}) &&
           TryInsert(image, counts, EntryPlaces(record));
}

// Kind 31.
bool CanRemoveEntries(C_LayeredImage& image, const C_UndoSnapshot& record) {
    std::vector<int> counts = LayerCounts(image);
    return EntriesResolve(image, record) && TryRemove(counts, EntryPlaces(record));
}

bool CanInsertPointers(C_LayeredImage& image, const C_UndoSnapshot& record) {
    if (!record.m_pObjectPointers || record.m_objectCount <= 0)
        return false;
    for (int i = 0; i < record.m_objectCount; ++i)
        if (!record.m_pObjectPointers[i])
            return false;
    std::vector<int> counts = LayerCounts(image);
    return TryInsert(image, counts, PointerPlaces(record));
}

// Kind 37.
bool CanPutBackOld(C_LayeredImage& image, const C_UndoSnapshot& record) {
    std::vector<int> counts = LayerCounts(image);
    return record.m_pObject && EntriesResolve(image, record) && TryRemove(counts, EntryPlaces(record)) &&
           TryInsert(image, counts, {{record.m_objectValue1, record.m_objectValue2}});
}

bool CanPutBackNew(C_LayeredImage& image, const C_UndoSnapshot& record) {
    if (!record.m_pObjectPointers || record.m_objectCount <= 0)
        return false;
    for (int i = 0; i < record.m_objectCount; ++i)
        if (!record.m_pObjectPointers[i])
            return false;
    std::vector<int> counts = LayerCounts(image);
    return TryRemove(counts, {{record.m_objectValue1, record.m_objectValue2}}) &&
           TryInsert(image, counts, PointerPlaces(record));
}

std::vector<C_VectorObject*> HeldPointers(const C_UndoSnapshot& record) {
    return std::vector<C_VectorObject*>(record.m_pObjectPointers.get(),
                                        record.m_pObjectPointers.get() + record.m_objectCount);
}

// Kind 34: every listed index names an object of the layer.
bool ListFits(C_LayeredImage& image, const C_UndoSnapshot& record) {
    C_ImageLayer* layer = RecordLayer(image, record);
    if (!layer || !record.m_pIndexList || record.m_valueA <= 0)
        return false;
    for (int i = 0; i < record.m_valueA; ++i)
        if (!layer->GetAt(record.m_pIndexList[i]))
            return false;
    return true;
}

}  // namespace

// ---- Pushes -------------------------------------------------------------------

BOOL C_LayeredImage::PushUndoObjectsAdded() {
    if (!GetActiveLayer())
        return FALSE;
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
        record.m_valueA = 0;
        // The group goes to the end of the active layer once its members have
        // left their layers: only members of the active layer shorten it.
        int inActive = 0;
        for (int i = 0; i < record.m_objectCount; ++i)
            inActive += record.m_pObjectEntries[i].layerIndex == m_activeLayer ? 1 : 0;
        record.m_objectValue1 = m_activeLayer;
        record.m_objectValue2 = layer->GetCount() - inActive;
        return true;
    });
}

BOOL C_LayeredImage::PushUndoObjectsUngrouped(C_VectorObject* group) {
    if (!group)
        return FALSE;
    return PushNewRecord(*this, UndoKind::ObjectsGrouped, FALSE, [&](C_UndoSnapshot& record) {
        if (!record.StoreObjectOffsets(*group, nullptr))
            return false;
        record.m_valueA = 1;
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
        record.m_valueA = 1;
        return record.StoreObjectOffsets(*objects, nullptr);
    });
}

BOOL C_LayeredImage::PushUndoObjectsDeleted(C_VectorObject* objects) {
    if (!objects)
        return FALSE;
    return PushNewRecord(*this, UndoKind::ObjectsDuplicated, FALSE, [&](C_UndoSnapshot& record) {
        record.m_valueA = 0;
        return record.StoreObjectPointers(*objects);
    });
}

BOOL C_LayeredImage::PushUndoObjectShapes(C_VectorObject* snapshot) {
    if (!snapshot)
        return FALSE;
    return PushNewRecord(*this, UndoKind::ObjectShapes, FALSE,
                         [&](C_UndoSnapshot& record) { record.m_pObject = snapshot; });
}

BOOL C_LayeredImage::PushUndoObjectOrderA(BOOL allLayers, int layer) {
    if (!allLayers && !GetLayer(layer))
        return FALSE;
    return PushNewRecord(*this, UndoKind::ObjectOrderA, FALSE, [&](C_UndoSnapshot& record) {
        record.m_layerIndex = layer;
        record.m_valueA = allLayers ? 1 : 0;
    });
}

BOOL C_LayeredImage::PushUndoObjectOrderB(int layer, std::int32_t* indices, int count) {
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
        record.m_objectValue1 = indexAfter;
        record.m_objectValue2 = indexBefore;
    });
}

BOOL C_LayeredImage::PushUndoObjectsConverted(C_VectorObject* oldObject) {
    if (!oldObject)
        return FALSE;
    return PushNewRecord(*this, UndoKind::ObjectsConverted, FALSE, [&](C_UndoSnapshot& record) {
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
        record.m_valueA = keep ? 1 : 0;
        if (!keep)
            return record.StoreObjectPointers(*newObjects);
        if (!record.StoreObjectOffsets(*newObjects, nullptr))
            return false;
        record.m_pObject = oldObject;
        return true;
    });
}

// ---- Reverse and apply ----------------------------------------------------------

void C_LayeredImage::RegisterObjectKinds() {
    // An object appended to a layer.
    RegisterUndoKind(UndoKind::ObjectsAdded,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          C_ImageLayer* layer = RecordLayer(image, record);
                          if (!layer || (record.m_pObject && !layer->Reserve(1)))
                              return nullptr;
                          return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                              if (!record.m_pObject)
                                  reverse.m_pObject = layer->GetAt(layer->GetCount() - 1);
                          });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return ApplyToLayer(image, record, [&](C_ImageLayer& layer) {
                              if (!record.m_pObject) {
                                  layer.RemoveAt(layer.GetCount() - 1);
                                  return true;
                              }
                              if (!layer.Add(record.m_pObject))
                                  return false;
                              record.m_pObject->SetOwner(record.m_layerIndex, layer.GetCount() - 1);
                              record.m_pObject = nullptr;
                              return true;
                          });
                      }});

    // Objects grouped (value A 0: taking it back ungroups) or ungrouped
    // (value A 1: taking it back groups them again).
    RegisterUndoKind(UndoKind::ObjectsGrouped,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          if (!(record.m_valueA ? CanGroup(image, record) : CanUngroup(image, record)))
                              return nullptr;
                          return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                              reverse.m_valueA = record.m_valueA ? 0 : 1;
                              reverse.m_objectValue1 = record.m_objectValue1;
                              reverse.m_objectValue2 = record.m_objectValue2;
                              return reverse.CopyObjectOffsets(record);
                          });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          const std::vector<Place> places = EntryPlaces(record);
                          const Place at{record.m_objectValue1, record.m_objectValue2};
                          if (record.m_valueA) {
                              if (!CanGroup(image, record))
                                  return FALSE;
                              std::unique_ptr<C_VectorObject> group(new (std::nothrow) C_VectorObject);
                              if (!group)
                                  return FALSE;
                              for (const Place& p : places) {
                                  C_VectorObject* member = ObjectAt(image, p.layer, p.index);
                                  if (!group->InsertChild(member)) {
                                      group->RemoveAll(FALSE);
                                      return FALSE;
                                  }
                              }
                              for (int i = 0; i < group->GetCount(); ++i)
                                  group->GetChild(i)->SetParent(group.get());
                              RemoveObjects(image, places);
                              InsertObjects(image, {at}, {group.release()});
                          } else {
                              if (!CanUngroup(image, record))
                                  return FALSE;
                              const std::unique_ptr<C_VectorObject> group(RemoveObjects(image, {at})[0]);
                              std::vector<C_VectorObject*> members;
                              for (int i = 0; i < group->GetCount(); ++i) {
                                  members.push_back(group->GetChild(i));
                                  members.back()->SetParent(nullptr);
                              }
                              group->RemoveAll(FALSE);
                              InsertObjects(image, places, members);
                          }
                          return TRUE;
                      }});

    // Positions of objects; the reverse keeps where they are now.
    RegisterUndoKind(UndoKind::ObjectPositions,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          if (!EntriesResolve(image, record))
                              return nullptr;
                          return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                              if (!reverse.CopyObjectOffsets(record))
                                  return false;
                              for (int i = 0; i < reverse.m_objectCount; ++i) {
                                  C_UndoObjectEntry& e = reverse.m_pObjectEntries[i];
                                  const POINT p = PositionOf(*ObjectAt(image, e.layerIndex, e.objectIndex));
                                  e.x = p.x;
                                  e.y = p.y;
                              }
                              return true;
                          });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          if (!EntriesResolve(image, record))
                              return FALSE;
                          for (int i = 0; i < record.m_objectCount; ++i) {
                              const C_UndoObjectEntry& e = record.m_pObjectEntries[i];
                              ObjectAt(image, e.layerIndex, e.objectIndex)->MoveTo(e.x, e.y);
                          }
                          return TRUE;
                      }});

    // Objects duplicated (value A 1: taking it back removes them) or
    // deleted (value A 0: the record keeps them; taking it back puts them back).
    RegisterUndoKind(
        UndoKind::ObjectsDuplicated,
        {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
             return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                 reverse.m_valueA = record.m_valueA ? 0 : 1;
                 return record.m_valueA
                            ? CanRemoveEntries(image, record) && reverse.ResolveObjectPointers(image, record)
                            : CanInsertPointers(image, record) && reverse.StoreOffsetsOfPointers(record);
             });
         },
         [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
             if (record.m_valueA) {
                 if (!CanRemoveEntries(image, record))
                     return FALSE;
                 RemoveObjects(image, EntryPlaces(record));
             } else {
                 if (!CanInsertPointers(image, record))
                     return FALSE;
                 InsertObjects(image, PointerPlaces(record), HeldPointers(record));
                 record.ReleaseObjectPointers();
             }
             return TRUE;
         }});

    // Shapes; the snapshot's children trade places with the live objects.
    RegisterUndoKind(UndoKind::ObjectShapes,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          C_VectorObject* snapshot = record.m_pObject;
                          if (!snapshot || snapshot->GetCount() <= 0)
                              return nullptr;
                          for (int i = 0; i < snapshot->GetCount(); ++i) {
                              Place p{-1, -1};
                              snapshot->GetChild(i)->GetOwner(&p.layer, &p.index);
                              if (!ObjectAt(image, p.layer, p.index))
                                  return nullptr;
                          }
                          return NewReverseRecord(record);
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          C_VectorObject* snapshot = record.m_pObject;
                          if (!snapshot)
                              return FALSE;
                          for (int i = 0; i < snapshot->GetCount(); ++i) {
                              Place p{-1, -1};
                              snapshot->GetChild(i)->GetOwner(&p.layer, &p.index);
                              if (!ObjectAt(image, p.layer, p.index))
                                  return FALSE;
                          }
                          for (int i = 0; i < snapshot->GetCount(); ++i) {
                              C_VectorObject* child = snapshot->GetChild(i);
                              Place p{-1, -1};
                              child->GetOwner(&p.layer, &p.index);
                              C_VectorObject* live = image.GetLayer(p.layer)->SetAt(p.index, child);
                              live->SetOwner(p.layer, p.index);
                              snapshot->SetChild(i, live);
                          }
                          if (C_UndoSnapshot* reverse = PendingReverseFor(record)) {
                              reverse->m_pObject = snapshot;
                              record.m_pObject = nullptr;
                          }
                          return TRUE;
                      }});

    // The object order of a layer, or of every layer, reversed.
    RegisterUndoKind(UndoKind::ObjectOrderA,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          if (!record.m_valueA && !RecordLayer(image, record))
                              return nullptr;
                          return FilledReverse(
                              record, [&](C_UndoSnapshot& reverse) { reverse.m_valueA = record.m_valueA; });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          if (record.m_valueA) {
                              for (int i = 0; i < image.GetLayerCount(); ++i)
                                  ReverseOrder(*image.GetLayer(i));
                              return TRUE;
                          }
                          return ApplyToLayer(image, record,
                                              [](C_ImageLayer& layer) { ReverseOrder(layer); });
                      }});

    // Listed objects of a layer in reversed order.
    RegisterUndoKind(
        UndoKind::ObjectOrderB,
        {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
             if (!ListFits(image, record))
                 return nullptr;
             return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                 reverse.m_pIndexList.reset(new (std::nothrow)
                                                std::int32_t[static_cast<std::size_t>(record.m_valueA)]);
                 if (!reverse.m_pIndexList)
                     return false;
                 std::copy(record.m_pIndexList.get(), record.m_pIndexList.get() + record.m_valueA,
                           reverse.m_pIndexList.get());
                 reverse.m_valueA = record.m_valueA;
                 return true;
             });
         },
         [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
             if (!ListFits(image, record))
                 return FALSE;
             C_ImageLayer* layer = RecordLayer(image, record);
             const std::int32_t* list = record.m_pIndexList.get();
             const int count = record.m_valueA;
             for (int i = 0; i < count / 2; ++i) {
                 C_VectorObject* a = layer->GetAt(list[i]);
                 layer->SetAt(list[i], layer->GetAt(list[count - 1 - i]));
                 layer->SetAt(list[count - 1 - i], a);
             }
             return TRUE;
         }});

    // One object moved in the drawing order; applying moves it back.
    RegisterUndoKind(
        UndoKind::ObjectZOrder,
        {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
             C_ImageLayer* layer = RecordLayer(image, record);
             if (!layer || !layer->GetAt(record.m_objectValue1) || !layer->GetAt(record.m_objectValue2))
                 return nullptr;
             return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                 reverse.m_objectValue1 = record.m_objectValue2;
                 reverse.m_objectValue2 = record.m_objectValue1;
             });
         },
         [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
             return ApplyToLayer(image, record, [&](C_ImageLayer& layer) {
                 return layer.Move(record.m_objectValue1, record.m_objectValue2);
             });
         }});

    // An object converted; the stored one takes its place back.
    RegisterUndoKind(
        UndoKind::ObjectsConverted,
        {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
             C_VectorObject* current = ObjectAt(image, record.m_objectValue1, record.m_objectValue2);
             if (!current || !record.m_pObject)
                 return nullptr;
             return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                 reverse.m_objectValue1 = record.m_objectValue1;
                 reverse.m_objectValue2 = record.m_objectValue2;
                 reverse.m_pObject = current;  // taken out by the apply
             });
         },
         [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
             if (!record.m_pObject || !ObjectAt(image, record.m_objectValue1, record.m_objectValue2))
                 return FALSE;
             image.GetLayer(record.m_objectValue1)->SetAt(record.m_objectValue2, record.m_pObject);
             record.m_pObject->SetOwner(record.m_objectValue1, record.m_objectValue2);
             record.m_pObject = nullptr;
             return TRUE;
         }});

    // An object replaced by new ones (value A 1: the record holds the
    // old one; value A 0: it holds the new ones).
    RegisterUndoKind(
        UndoKind::ObjectsReplaced,
        {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
             return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                 reverse.m_objectValue1 = record.m_objectValue1;
                 reverse.m_objectValue2 = record.m_objectValue2;
                 reverse.m_valueA = record.m_valueA ? 0 : 1;
                 if (record.m_valueA)
                     return CanPutBackOld(image, record) && reverse.ResolveObjectPointers(image, record);
                 if (!CanPutBackNew(image, record) || !reverse.StoreOffsetsOfPointers(record))
                     return false;
                 reverse.m_pObject = ObjectAt(image, record.m_objectValue1, record.m_objectValue2);
                 return true;
             });
         },
         [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
             const Place at{record.m_objectValue1, record.m_objectValue2};
             if (record.m_valueA) {
                 if (!CanPutBackOld(image, record))
                     return FALSE;
                 RemoveObjects(image, EntryPlaces(record));
                 InsertObjects(image, {at}, {record.m_pObject});
                 record.m_pObject = nullptr;
             } else {
                 if (!CanPutBackNew(image, record))
                     return FALSE;
                 RemoveObjects(image, {at});
                 InsertObjects(image, PointerPlaces(record), HeldPointers(record));
                 record.ReleaseObjectPointers();
             }
             return TRUE;
         }});
}
