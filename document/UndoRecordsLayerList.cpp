// Undo records of the layer list and of masks: layer order (14), deleted
// and inserted layers (15, 16), merged layers (26), the mask link (17), the
// whole mask (18), mask inversion (19) and mask activation (20).
//
// Records that hold layer objects own them. A reverse record that takes
// layers still in the list is made only when its apply is certain to take
// them out, so a failed step never frees a layer the list still holds.

#include <memory>

#include "document/UndoRecords.h"

namespace {

using RecordPtr = std::unique_ptr<C_UndoSnapshot>;

// Only the first slot is tested, so a record whose first slot is null counts as holding none;
// callers that use the later slots must test those themselves.
bool HoldsLayers(const C_UndoSnapshot& record) {
    return record.m_pLayers && record.m_layerCount > 0 && record.m_pLayers[0];
}

// Kinds 15 and 16: can the layers at the stored indices be taken out (as the
// list shrinks), or the held layers be put in (as it grows)?
bool CanMoveListLayers(C_LayeredImage& image, const C_UndoSnapshot& record) {
    // Nothing is changed here. The reverse and the apply both ask this first, so a refused record
    // leaves the list as it was.
    const int n = record.m_indexCount;
    if (n <= 0 || !record.m_pIndexArray)
        return false;
    const int count = image.GetLayerCount();
    if (HoldsLayers(record)) {
        // Each held layer pairs with the index at the same position, so the two counts must agree.
        if (record.m_layerCount != n)
            return false;
        // Layers go in one by one, so by the k-th insert the list has grown by k, and an index
        // equal to the grown count means appending. With 3 layers in the list, indices 3 and 4
        // pass: 3 against 3, then 4 against 4.
        for (int k = 0; k < n; ++k)
            if (!record.m_pLayers[k] || record.m_pIndexArray[k] < 0 || record.m_pIndexArray[k] > count + k)
                return false;
        // Room is asked for before the first insert, so a lack of memory shows up while the list
        // is still whole.
        return image.GetLayerList().Reserve(n);
    }
    for (int k = 0; k < n; ++k) {
        // By the k-th removal k layers have already gone, so the stored index is lowered by k. For
        // indices 1 and 3 in a list of 5 the places are 1 out of 5, then 2 out of 4. This shift is
        // only right for indices in ascending order.
        const int at = record.m_pIndexArray[k] - k;
        if (at < 0 || at >= count - k)
            return false;
    }
    return true;
}

// Kind 26: the record holds the source layers (valueA 1: taking the merge
// back) or the merged layer (valueA 0: doing it again).
bool CanApplyMerge(C_LayeredImage& image, const C_UndoSnapshot& record) {
    // Both directions need the indices and a first held layer; what else is checked depends on
    // value A.
    const int n = record.m_indexCount;
    if (n <= 0 || !record.m_pIndexArray || !HoldsLayers(record))
        return false;
    const int first = record.m_pIndexArray[0];
    if (record.m_valueA) {
        // While the merge stands, the merged layer lies at the first source index, where
        // MergeLayers put it.
        C_ImageLayer* merged = image.GetLayer(first);
        if (!merged || record.m_layerCount != n)
            return false;
        int total = 0;
        for (int k = 0; k < n; ++k) {
            if (!record.m_pLayers[k])
                return false;
            // The held sources keep their slot counts although the slots are empty, so the sum
            // tells how many objects must come back out of the merged layer.
            total += record.m_pLayers[k]->GetCount();
        }
        // Strictly ascending indices rule out duplicates and let the single test of the last index
        // below stand for the earlier ones too.
        for (int k = 1; k < n; ++k)
            if (record.m_pIndexArray[k] <= record.m_pIndexArray[k - 1])
                return false;
        // The merged layer must fill every source slot. For the last index, the list is one
        // shorter without the merged layer and n - 1 longer once the other sources are in. Merging
        // 1, 2 and 4 of 5 layers leaves 3, so the limit is 3 - 1 + 3 - 1 = 4, and index 4 just
        // fits.
        return total <= merged->GetCount() &&
               record.m_pIndexArray[n - 1] <= image.GetLayerCount() - 1 + n - 1 &&
               image.GetLayerList().Reserve(n);
    }
    int total = 0;
    for (int k = 0; k < n; ++k) {
        C_ImageLayer* source = image.GetLayer(record.m_pIndexArray[k]);
        // The order matters here as well: MergeLayers removes from the last index down and inserts
        // at the first, which only works for ascending, distinct indices.
        if (!source || (k > 0 && record.m_pIndexArray[k] <= record.m_pIndexArray[k - 1]))
            return false;
        total += source->GetCount();
    }
    // MergeLayers does not look at the result of Add, so the room for all objects has to be there
    // beforehand.
    return record.m_pLayers[0]->Reserve(total);
}

// The merge: the sources' objects, in list order, go to the merged layer
// (the sources keep their counts with empty entries, which tell how many
// objects each gives back); the sources leave the list, last first; the
// merged layer takes the first index.
void MergeLayers(C_LayeredImage& image, const std::int32_t* indices, int count, C_ImageLayer* merged) {
    // All objects are moved before the list changes, so every index still finds its source.
    // Callers must have checked the indices and reserved room in the merged layer.
    for (int k = 0; k < count; ++k) {
        C_ImageLayer* source = image.GetLayer(indices[k]);
        for (int j = 0; j < source->GetCount(); ++j) {
            merged->Add(source->GetAt(j));
            source->SetAt(j, nullptr);
        }
    }
    // Going from the last index down keeps the lower ones right. Merging 1 and 3 of A, B, C, D
    // takes out D, then B, and leaves A, C.
    for (int k = count - 1; k >= 0; --k)
        image.RemoveLayerAt(indices[k], FALSE);
    // Nothing below the first index was touched, so it is still a valid place: A, C becomes A,
    // merged, C.
    image.InsertLayerAt(indices[0], merged, FALSE);
}

// Kind 17: does the mask lie off the layer bounds?
bool MaskOffLayer(C_ImageLayer& layer) {
    // A layer without a mask is never off its bounds, which also spares the callers a null check
    // before they copy the mask.
    C_Image* mask = layer.GetMask();
    if (!mask)
        return false;
    int w = 0, h = 0;
    mask->GetSize(w, h);
    const POINT offset = layer.GetMaskOffset();
    RECT bounds;
    layer.GetBounds(bounds);
    // All four edges are compared, so a mask of the wrong size counts as off even when its corner
    // fits. A 100 by 50 mask at offset (10, 20) matches only the bounds 10, 20, 110, 70.
    return bounds.left != offset.x || bounds.top != offset.y || bounds.right != offset.x + w ||
           bounds.bottom != offset.y + h;
}

// Kind 17: will applying the record re-cut the mask to the layer bounds?
bool WillRefitMask(C_ImageLayer& layer, const C_UndoSnapshot& record) {
    // Applying flips the link, so a layer that is unlinked now is about to be linked, and only
    // then is the mask cut. A record that brings its own mask replaces the current one instead.
    return !record.m_image3.IsValid() && !layer.IsMaskLinked() && MaskOffLayer(layer);
}

// Kind 17: a linked mask off the layer bounds would be re-cut when a record
// without a mask links it again; the record keeps it as it is instead.
bool MustKeepLinkedMask(C_ImageLayer& layer) {
    return layer.IsMaskLinked() && MaskOffLayer(layer);
}

}  // namespace

// ---- Pushes -------------------------------------------------------------------

BOOL C_LayeredImage::PushUndoLayerOrder(int from, int to) {
    // The two indices are stored as the move was made; the apply reads them the other way round to
    // take it back.
    return PushNewRecord(*this, UndoKind::LayerOrder, FALSE, [&](C_UndoSnapshot& record) {
        record.m_objectValue1 = from;
        record.m_objectValue2 = to;
    });
}

BOOL C_LayeredImage::PushUndoLayerDeleted(int index) {
    C_ImageLayer* layer = GetLayer(index);
    if (!layer)
        return FALSE;
    return PushNewRecord(*this, UndoKind::LayerDeleted, FALSE, [&](C_UndoSnapshot& record) {
        // Both allocations come before the layer is stored, so a record that fails here owns
        // nothing.
        if (!record.SetIndexArray(1, &index) || !record.AllocLayerArray(1))
            return false;
        // The record owns the layer the caller is about to take out of the list.
        record.m_pLayers[0] = layer;
        return true;
    });
}

BOOL C_LayeredImage::PushUndoLayersInserted(int first, int count) {
    if (count <= 0)
        return FALSE;
    return PushNewRecord(*this, UndoKind::LayersInserted, FALSE, [&](C_UndoSnapshot& record) {
        if (!record.AllocIndexArray(count))
            return false;
        // The inserted layers lie side by side: first 2 and count 3 give 2, 3, 4. No layers are
        // stored, and that absence is what makes the apply take layers out.
        for (int k = 0; k < count; ++k)
            record.m_pIndexArray[k] = first + k;
        return true;
    });
}

BOOL C_LayeredImage::PushUndoMaskLinked(C_Image* mask) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return FALSE;
    return PushNewRecord(*this, UndoKind::MaskLinked, FALSE, [&](C_UndoSnapshot& record) {
        record.m_layerIndex = m_activeLayer;
        record.m_maskOffset = layer->GetMaskOffset();
        // A mask handed in by the caller is attached to the record. Without one, the current mask
        // is copied only if it could not be left to the re-cut, and a failed copy fails the push.
        if (mask)
            record.m_image3.Attach(*mask);
        else if (MustKeepLinkedMask(*layer) && !record.m_image3.Copy(layer->GetMask()))
            return false;
        return true;
    });
}

BOOL C_LayeredImage::PushUndoMaskImage(C_Image* mask, const POINT* offset) {
    C_ImageLayer* layer = GetActiveLayer();
    if (!layer)
        return FALSE;
    return PushNewRecord(*this, UndoKind::MaskImage, FALSE, [&](C_UndoSnapshot& record) {
        record.m_layerIndex = m_activeLayer;
        // The flags have no argument of their own and are read from the layer as it stands, so
        // they must still have the values that undo is to restore.
        record.m_valueA = layer->IsMaskLinked();
        record.m_valueB = layer->IsMaskEnabled();
        record.m_maskOffset = offset ? *offset : layer->GetMaskOffset();
        // Null arguments stand for the layer's current mask and offset. The mask is copied here,
        // not attached, so the layer keeps its own.
        return record.m_image3.Copy(mask ? mask : layer->GetMaskImage());
    });
}

BOOL C_LayeredImage::PushUndoMaskInverted() {
    if (!GetActiveLayer())
        return FALSE;
    // Inverting twice gives the first mask again, so the layer index is all that has to be kept.
    return PushNewRecord(*this, UndoKind::MaskInverted, FALSE,
                         [&](C_UndoSnapshot& record) { record.m_layerIndex = m_activeLayer; });
}

BOOL C_LayeredImage::PushUndoMaskEnabled() {
    if (!GetActiveLayer())
        return FALSE;
    // The apply flips the flag, so the old value need not be stored.
    return PushNewRecord(*this, UndoKind::MaskEnabled, FALSE,
                         [&](C_UndoSnapshot& record) { record.m_layerIndex = m_activeLayer; });
}

BOOL C_LayeredImage::PushUndoLayersMerged(const std::int32_t* indices, int count, C_ImageLayer* merged) {
    if (!indices || count <= 0 || !merged)
        return FALSE;
    // Unlike the other pushes here, this one also carries out the change. The record is built by
    // hand because the merge has to happen between filling it and pushing it.
    RecordPtr record(MakeUndoRecord(UndoKind::LayersMerged, FALSE));
    if (!record || !record->SetIndexArray(count, indices) || !record->AllocLayerArray(count))
        return FALSE;
    int total = 0;
    for (int k = 0; k < count; ++k) {
        C_ImageLayer* source = GetLayer(indices[k]);
        // A missing source, a duplicate or a descending index ends the push. The record may
        // already point to layers that are still in the list, so it must let go of them before it
        // is destroyed.
        if (!source || (k > 0 && indices[k] <= indices[k - 1])) {
            record->ForgetLayers();
            return FALSE;
        }
        record->m_pLayers[k] = source;
        total += source->GetCount();
    }
    // This is the last step that can fail before the list changes; it also makes sure that each
    // Add in the merge has room.
    if (!merged->Reserve(total)) {
        record->ForgetLayers();
        return FALSE;
    }
    // Holds the sources: applying it takes the merge back.
    record->m_valueA = 1;
    MergeLayers(*this, indices, count, merged);
    // The merged layer now lies at the first index and becomes the active one, as the old active
    // index may name another layer or none.
    SetActiveLayer(indices[0], TRUE);
    return PushFilledRecord(*this, std::move(record));
}

// ---- Reverse and apply ----------------------------------------------------------

void C_LayeredImage::RegisterLayerListKinds() {
    // A layer moved in the list; applying moves it back.
    RegisterUndoKind(
        UndoKind::LayerOrder,
        {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
             // Both ends must exist, because the apply uses one as the source and the other as the
             // target, and the reverse uses them the other way round.
             if (!image.GetLayer(record.m_objectValue1) || !image.GetLayer(record.m_objectValue2))
                 return nullptr;
             return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                 reverse.m_objectValue1 = record.m_objectValue2;
                 reverse.m_objectValue2 = record.m_objectValue1;
             });
         },
         [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
             if (!image.GetLayer(record.m_objectValue1) || !image.GetLayer(record.m_objectValue2))
                 return FALSE;
             // The second value is where the layer lies now, the first where it came from. A
             // record of 1 and 4 moves layer 4 to 1; its reverse, with 4 and 1, moves layer 1 to
             // 4.
             image.MoveLayerTo(record.m_objectValue2, record.m_objectValue1);
             return TRUE;
         }});

    // 15 and 16: layers put back into the list (the record holds them) or
    // taken out again (it holds none).
    const UndoKindHandler listLayers{
        [](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
            // This is the same test the apply makes, so the reverse points to listed layers only
            // if the apply will take them out.
            if (!CanMoveListLayers(image, record))
                return nullptr;
            return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                if (!reverse.SetIndexArray(record.m_indexCount, record.m_pIndexArray.get()))
                    return false;
                // Only a removal hands layers to the reverse. When the record puts its own layers
                // back, the reverse needs just the indices to take them out again.
                if (!HoldsLayers(record)) {
                    if (!reverse.AllocLayerArray(record.m_indexCount))
                        return false;
                    // The list is still whole at this point, so the stored indices are used as
                    // they are, without the shift the removal needs.
                    for (int k = 0; k < record.m_indexCount; ++k)
                        reverse.m_pLayers[k] = image.GetLayer(record.m_pIndexArray[k]);
                }
                return true;
            });
        },
        [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
            if (!CanMoveListLayers(image, record))
                return FALSE;
            const int n = record.m_indexCount;
            if (HoldsLayers(record)) {
                // Inserting in stored order puts each layer at its final index, since the ones
                // before it are already in.
                for (int k = 0; k < n; ++k)
                    image.InsertLayerAt(record.m_pIndexArray[k], record.m_pLayers[k], FALSE);
                // The list owns the layers now; if the record kept them, it would free them along
                // with itself.
                record.ForgetLayers();
                image.AdjustActiveLayer(record.m_pIndexArray[0], n);
            } else {
                // The shift by k matches the one tested in CanMoveListLayers. The layers taken out
                // live on in the reverse.
                for (int k = 0; k < n; ++k)
                    image.RemoveLayerAt(record.m_pIndexArray[k] - k, FALSE);
                image.AdjustActiveLayer(record.m_pIndexArray[0], -n);
            }
            return TRUE;
        }};
    // Both kinds can share one handler because the direction comes from what the record holds, not
    // from its kind. The reverse of a restored layer holds none, so applying it deletes the layer
    // again.
    RegisterUndoKind(UndoKind::LayerDeleted, listLayers);
    RegisterUndoKind(UndoKind::LayersInserted, listLayers);

    // The mask link, with the mask it replaced when it was re-cut.
    RegisterUndoKind(UndoKind::MaskLinked,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return LayerReverse(
                              image, record, [&](C_UndoSnapshot& reverse, C_ImageLayer& layer) {
                                  reverse.m_maskOffset = layer.GetMaskOffset();
                                  // The mask is copied only if the apply will re-cut it, or if a
                                  // later re-link would. Otherwise the offset is enough, and the
                                  // only failure possible here is a failed copy.
                                  return !(WillRefitMask(layer, record) || MustKeepLinkedMask(layer)) ||
                                         reverse.m_image3.Copy(layer.GetMask());
                              });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return ApplyToLayer(image, record, [&](C_ImageLayer& layer) {
                              // A stored mask goes back exactly as it was, with its offset and
                              // without a re-cut.
                              if (record.m_image3.IsValid()) {
                                  layer.GetMaskImage()->Attach(record.m_image3);
                                  layer.SetMaskOffset(record.m_maskOffset);
                              } else {
                                  // The re-fit is made for the active layer: the record's, for the call.
                                  C_Image refitted;
                                  const int active = image.m_activeLayer;
                                  image.m_activeLayer = record.m_layerIndex;
                                  const int made = image.PrepareRefittedMask(refitted);
                                  // The active layer is restored before the result is looked at,
                                  // so a failure cannot leave the wrong layer active.
                                  image.m_activeLayer = active;
                                  // A negative result means failure, and the layer has not been
                                  // touched yet. A positive one brings a new mask, which lies at
                                  // the layer position; zero keeps the mask and takes the recorded
                                  // offset.
                                  if (made < 0)
                                      return false;
                                  if (made > 0) {
                                      layer.GetMaskImage()->Attach(refitted);
                                      layer.SetMaskOffset(layer.GetPosition());
                                  } else {
                                      layer.SetMaskOffset(record.m_maskOffset);
                                  }
                              }
                              // The link is flipped, not set from the record, so undo and redo run
                              // the same code.
                              layer.SetMaskLinked(layer.IsMaskLinked() ? 0 : 1);
                              return true;
                          });
                      }});

    // The whole mask with its offset and flags.
    RegisterUndoKind(UndoKind::MaskImage,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return LayerReverse(image, record,
                                              [](C_UndoSnapshot& reverse, C_ImageLayer& layer) {
                                                  // The reverse must read all this before the apply
                                                  // runs, since the apply overwrites the offset, both
                                                  // flags and the mask.
                                                  reverse.m_valueA = layer.IsMaskLinked();
                                                  reverse.m_valueB = layer.IsMaskEnabled();
                                                  reverse.m_maskOffset = layer.GetMaskOffset();
                                                  reverse.m_image3.Attach(*layer.GetMaskImage());
                                              });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return ApplyToLayer(image, record, [&](C_ImageLayer& layer) {
                              layer.SetMaskOffset(record.m_maskOffset);
                              layer.SetMaskLinked(record.m_valueA);
                              layer.SetMaskEnabled(record.m_valueB);
                              layer.GetMaskImage()->Attach(record.m_image3);
                          });
                      }});

    // Mask inversion; its own inverse.
    RegisterUndoKind(UndoKind::MaskInverted,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return RecordLayer(image, record) ? NewReverseRecord(record) : nullptr;
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return ApplyToLayer(image, record, [](C_ImageLayer& layer) {
                              // A layer that has no mask is left as it is.
                              if (C_Image* mask = layer.GetMask())
                                  mask->InvertBits();
                          });
                      }});

    // Mask activation; its own inverse.
    RegisterUndoKind(UndoKind::MaskEnabled,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          return RecordLayer(image, record) ? NewReverseRecord(record) : nullptr;
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          return ApplyToLayer(image, record, [](C_ImageLayer& layer) {
                              layer.SetMaskEnabled(layer.IsMaskEnabled() ? 0 : 1);
                          });
                      }});

    // Merged layers.
    RegisterUndoKind(UndoKind::LayersMerged,
                     {[](C_LayeredImage& image, C_UndoSnapshot& record) -> C_UndoSnapshot* {
                          if (!CanApplyMerge(image, record))
                              return nullptr;
                          return FilledReverse(record, [&](C_UndoSnapshot& reverse) {
                              if (!reverse.SetIndexArray(record.m_indexCount, record.m_pIndexArray.get()))
                                  return false;
                              if (record.m_valueA) {
                                  // Taking the merge back: the reverse holds the merged layer.
                                  if (!reverse.AllocLayerArray(1))
                                      return false;
                                  // The list is unchanged so far, so the merged layer is still
                                  // found at the first index. The apply takes it out and the
                                  // reverse keeps it for a redo.
                                  reverse.m_pLayers[0] = image.GetLayer(record.m_pIndexArray[0]);
                                  reverse.m_valueA = 0;
                              } else {
                                  if (!reverse.AllocLayerArray(record.m_indexCount))
                                      return false;
                                  // For a redo the sources are still in the list, each at its own
                                  // index; the merge takes them out and the reverse keeps them.
                                  for (int k = 0; k < record.m_indexCount; ++k)
                                      reverse.m_pLayers[k] = image.GetLayer(record.m_pIndexArray[k]);
                                  reverse.m_valueA = 1;
                              }
                              return true;
                          });
                      },
                      [](C_LayeredImage& image, C_UndoSnapshot& record) -> BOOL {
                          if (!CanApplyMerge(image, record))
                              return FALSE;
                          const int n = record.m_indexCount;
                          const std::int32_t* indices = record.m_pIndexArray.get();
                          if (record.m_valueA) {
                              C_ImageLayer* merged = image.GetLayer(indices[0]);
                              // The merged layer leaves first, because the source indices describe
                              // the list without it.
                              image.RemoveLayerAt(indices[0], FALSE);
                              // The counter runs on from source to source, undoing the order in
                              // which MergeLayers filled the merged layer. Sources with 2 and 3
                              // slots get objects 0 to 1 and 2 to 4.
                              int next = 0;
                              for (int k = 0; k < n; ++k) {
                                  C_ImageLayer* source = record.m_pLayers[k];
                                  for (int j = 0; j < source->GetCount(); ++j)
                                      source->SetAt(j, merged->GetAt(next++));
                              }
                              // Ascending inserts rebuild the old list: from A, C, putting B at 1
                              // and D at 3 gives A, B, C, D.
                              for (int k = 0; k < n; ++k)
                                  image.InsertLayerAt(indices[k], record.m_pLayers[k], FALSE);
                              // The objects belong to the sources again. The merged layer must be
                              // empty for a redo, which appends to it and whose undo counts from
                              // slot 0.
                              merged->RemoveAll();
                          } else {
                              MergeLayers(image, indices, n, record.m_pLayers[0]);
                          }
                          // In either direction the held layers are now in the list, so the record
                          // must not free them.
                          record.ForgetLayers();
                          image.AdjustActiveLayer(indices[0], 0);
                          return TRUE;
                      }});
}
