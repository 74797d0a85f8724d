/*
 * Stores, hands over and releases the data an undo record holds: saved blocks, images, palette,
 * indexes, layers, vector objects, print areas and nested records. The storing methods drop the
 * old content of their own slot before filling it, and Clear, also run by the destructor, releases
 * whatever is still held. Several arrays hold raw pointers, so ownership depends on the calls: a
 * caller that gives the targets back to the document has to forget or release the slots before
 * Clear. Objects can also be kept as layer and object indexes with positions, which are later
 * resolved to pointers again.
 */
#include "document/UndoSnapshot.h"

#include <cstring>
#include <new>

#include "common/PtrArray.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "document/layers/PrintArea.h"
#include "objects/CompoundPath.h"
#include "objects/VectorObject.h"
#include "platform/Pages.h"

C_UndoSnapshot::C_UndoSnapshot() = default;

C_UndoSnapshot::~C_UndoSnapshot() {
    Clear();
}

// Can be run repeatedly, because pointers are nulled and counts zeroed as their data goes. Plain
// values such as m_layerIndex, m_position and m_colorCount keep their last contents.
void C_UndoSnapshot::Clear() {
    FreePages(m_pSavedBlock1);
    FreePages(m_pSavedBlock2);
    FreePages(m_pSavedBlock3);
    m_pSavedBlock1 = m_pSavedBlock2 = m_pSavedBlock3 = nullptr;
    m_changeBlocks = 0;
    m_pPath.reset();
    m_pPalette.reset();
    // Raw by design (see the header): still held here means still owned.
    delete m_pObject;
    m_pObject = nullptr;
    if (m_pObjectPointers) {
        // m_objectCount bounds this loop, so it may be zeroed only afterwards. Pointers borrowed
        // through StoreObjectPointers are deleted here too unless ReleaseObjectPointers ran first.
        for (int i = 0; i < m_objectCount; ++i)
            delete m_pObjectPointers[i];  // raw slots, as m_pObject
        m_pObjectPointers.reset();
    }
    m_objectCount = 0;
    m_pObjectEntries.reset();
    m_pIndexList.reset();
    m_pIndexArray.reset();
    m_indexCount = 0;
    FreeLayers();
    FreeLayerStates();
    FreePrintAreas();
    // Deleting a nested record runs its own Clear, so a whole tree of records is released from
    // here.
    FreeChildRecords();
    m_image3.Free();
    m_image2.Free();
    m_image1.Free();
    m_label.clear();
}

// Keeps the layer's index rather than a pointer, so the index has to name the right layer when the
// values are used.
void C_UndoSnapshot::StoreLayerGeometry(int layerIndex, const C_ImageLayer& layer) {
    m_layerIndex = layerIndex;
    m_position = layer.GetPosition();
    layer.GetGrowthOffsets(m_imageGrowth, m_maskGrowth);
}

// Always allocates 256 entries, whatever the color count. An invalid image gives a count of 0 and
// an all-zero table, and still returns TRUE.
BOOL C_UndoSnapshot::StorePalette(const C_Image& image) {
    m_pPalette.reset(new (std::nothrow) RGBQUAD[256]);
    if (!m_pPalette)
        return FALSE;
    m_colorCount = image.IsValid() ? image.GetColorCount() : 0;
    std::memset(m_pPalette.get(), 0, 256 * sizeof(RGBQUAD));
    if (image.IsValid())
        std::memcpy(m_pPalette.get(), image.GetPalette(), 256 * sizeof(RGBQUAD));
    return TRUE;
}

// Leaves the new elements uninitialized for the caller to fill. The old array is gone even when
// this returns FALSE, as it does for n of 0 or less.
BOOL C_UndoSnapshot::AllocIndexArray(int n) {
    m_pIndexArray.reset();
    m_indexCount = 0;
    if (n <= 0)
        return FALSE;
    m_pIndexArray.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(n)]);
    if (!m_pIndexArray)
        return FALSE;
    m_indexCount = n;
    return TRUE;
}

// values must hold at least n elements and must not point into this snapshot's own array, which
// AllocIndexArray frees before the copy.
BOOL C_UndoSnapshot::SetIndexArray(int n, const std::int32_t* values) {
    if (!AllocIndexArray(n))
        return FALSE;
    std::memcpy(m_pIndexArray.get(), values, static_cast<std::size_t>(n) * sizeof(std::int32_t));
    return TRUE;
}

BOOL C_UndoSnapshot::AllocLayerArray(int n) {
    FreeLayers();
    if (n <= 0)
        return FALSE;
    // The trailing parentheses null every slot, so FreeLayers can run while the array is only
    // partly filled.
    m_pLayers.reset(new (std::nothrow) C_ImageLayer*[static_cast<std::size_t>(n)]());
    if (!m_pLayers)
        return FALSE;
    m_layerCount = n;
    return TRUE;
}

void C_UndoSnapshot::FreeLayers() {
    if (m_pLayers) {
        for (int i = 0; i < m_layerCount; ++i) {
            if (m_pLayers[i]) {
                m_pLayers[i]->Clear();
                delete m_pLayers[i];  // raw slots: ForgetLayers hands them back by nulling
            }
        }
        m_pLayers.reset();
    }
    m_layerCount = 0;
}

// Gives up ownership of the layers but keeps the array and its count; a later FreeLayers then
// finds null slots and frees just the array.
void C_UndoSnapshot::ForgetLayers() {
    for (int i = 0; m_pLayers && i < m_layerCount; ++i)
        m_pLayers[i] = nullptr;
}

BOOL C_UndoSnapshot::AllocLayerStates(int n) {
    FreeLayerStates();
    if (n <= 0)
        return FALSE;
    m_pLayerStates.reset(new (std::nothrow) std::unique_ptr<C_UndoLayerState>[static_cast<std::size_t>(n)]);
    if (!m_pLayerStates)
        return FALSE;
    // Set before the loop; if a later allocation fails, FreeLayerStates destroys the states
    // already made and resets the count.
    m_layerStateCount = n;
    for (int i = 0; i < n; ++i) {
        m_pLayerStates[i].reset(new (std::nothrow) C_UndoLayerState);
        if (!m_pLayerStates[i]) {
            FreeLayerStates();
            return FALSE;
        }
    }
    return TRUE;
}

void C_UndoSnapshot::FreeLayerStates() {
    m_pLayerStates.reset();
    m_layerStateCount = 0;
}

// Collects the group's children without copying them, so the group and this snapshot refer to the
// same objects. An empty group returns FALSE with the old pointers dropped.
BOOL C_UndoSnapshot::StoreObjectPointers(const C_VectorObject& group) {
    ReleaseObjectPointers();
    const int n = group.GetCount();
    if (n <= 0)
        return FALSE;
    m_pObjectPointers.reset(new (std::nothrow) C_VectorObject*[static_cast<std::size_t>(n)]);
    if (!m_pObjectPointers)
        return FALSE;
    for (int i = 0; i < n; ++i)
        m_pObjectPointers[i] = group.GetChild(i);
    m_objectCount = n;
    return TRUE;
}

// Drops the array without deleting the objects. m_objectCount also serves m_pObjectEntries, so
// entries held here lose their count as well.
void C_UndoSnapshot::ReleaseObjectPointers() {
    m_pObjectPointers.reset();
    m_objectCount = 0;
}

BOOL C_UndoSnapshot::StoreObjectOffsets(const C_VectorObject& group, const POINT* reference) {
    POINT d{0, 0};
    if (reference) {
        const POINT p = PositionOf(group);
        // Shifts the children as if the group stood at reference. With the group at (30, 40) and
        // reference (10, 10), d is (20, 30), and a child at (35, 50) is stored as (15, 20).
        // Without a reference, positions are stored unchanged.
        d = {p.x - reference->x, p.y - reference->y};
    }
    const int n = group.GetCount();
    m_pObjectEntries.reset();
    if (n <= 0)
        return FALSE;
    m_pObjectEntries.reset(new (std::nothrow) C_UndoObjectEntry[static_cast<std::size_t>(n)]);
    if (!m_pObjectEntries)
        return FALSE;
    for (int i = 0; i < n; ++i) {
        const C_VectorObject* child = group.GetChild(i);
        C_UndoObjectEntry& e = m_pObjectEntries[i];
        child->GetOwner(&e.layerIndex, &e.objectIndex);
        const POINT p = PositionOf(*child);
        e.x = p.x - d.x;
        e.y = p.y - d.y;
    }
    m_objectCount = n;
    return TRUE;
}

// other has to be a different snapshot, since this one's entries are freed before other's are
// read.
BOOL C_UndoSnapshot::CopyObjectOffsets(const C_UndoSnapshot& other) {
    m_pObjectEntries.reset();
    if (!other.m_pObjectEntries || other.m_objectCount <= 0)
        return FALSE;
    m_pObjectEntries.reset(new (std::nothrow)
                               C_UndoObjectEntry[static_cast<std::size_t>(other.m_objectCount)]);
    if (!m_pObjectEntries)
        return FALSE;
    std::memcpy(m_pObjectEntries.get(), other.m_pObjectEntries.get(),
                static_cast<std::size_t>(other.m_objectCount) * sizeof(C_UndoObjectEntry));
    m_objectCount = other.m_objectCount;
    return TRUE;
}

// Records absolute positions and owner indexes of the objects other points to, with no reference
// shift.
BOOL C_UndoSnapshot::StoreOffsetsOfPointers(const C_UndoSnapshot& other) {
    m_pObjectEntries.reset();
    if (!other.m_pObjectPointers || other.m_objectCount <= 0)
        return FALSE;
    m_pObjectEntries.reset(new (std::nothrow)
                               C_UndoObjectEntry[static_cast<std::size_t>(other.m_objectCount)]);
    if (!m_pObjectEntries)
        return FALSE;
    for (int i = 0; i < other.m_objectCount; ++i) {
        C_UndoObjectEntry& e = m_pObjectEntries[i];
        const C_VectorObject* object = other.m_pObjectPointers[i];
        object->GetOwner(&e.layerIndex, &e.objectIndex);
        const POINT p = PositionOf(*object);
        e.x = p.x;
        e.y = p.y;
    }
    m_objectCount = other.m_objectCount;
    return TRUE;
}

BOOL C_UndoSnapshot::ResolveWith(const C_UndoSnapshot& record, C_VectorObject* (*find)(void*, int, int),
                                 void* context) {
    // Zeroes m_objectCount, so record has to be another snapshot; resolving one against itself
    // would end in FALSE.
    ReleaseObjectPointers();
    if (!record.m_pObjectEntries || record.m_objectCount <= 0)
        return FALSE;
    m_pObjectPointers.reset(new (std::nothrow)
                                C_VectorObject*[static_cast<std::size_t>(record.m_objectCount)]);
    if (!m_pObjectPointers)
        return FALSE;
    for (int i = 0; i < record.m_objectCount; ++i) {
        const C_UndoObjectEntry& e = record.m_pObjectEntries[i];
        C_VectorObject* object = find(context, e.layerIndex, e.objectIndex);
        // Stamps the object with the indexes it was found under, so GetOwner agrees with the
        // entry. An object not found leaves a null slot, which keeps slot i matched to entry i.
        if (object)
            object->SetOwner(e.layerIndex, e.objectIndex);
        m_pObjectPointers[i] = object;
    }
    m_objectCount = record.m_objectCount;
    return TRUE;
}

BOOL C_UndoSnapshot::ResolveObjectPointers(C_LayeredImage& image, const C_UndoSnapshot& record) {
    // The lambda captures nothing so that it converts to a plain function pointer; the image
    // travels through context and must be cast back to the same type.
    return ResolveWith(
        record,
        [](void* context, int layerIndex, int objectIndex) -> C_VectorObject* {
            C_ImageLayer* layer = static_cast<C_LayeredImage*>(context)->GetLayer(layerIndex);
            return layer ? layer->GetAt(objectIndex) : nullptr;
        },
        &image);
}

BOOL C_UndoSnapshot::ResolveObjectPointersInDocument(C_UndoObjectDocument& document,
                                                     const C_UndoSnapshot& record) {
    return ResolveWith(
        record,
        [](void* context, int layerIndex, int objectIndex) -> C_VectorObject* {
            return static_cast<C_UndoObjectDocument*>(context)->GetObjectAt(layerIndex, objectIndex);
        },
        &document);
}

void C_UndoSnapshot::TakePrintAreas(C_PtrArray<C_PrintArea>& list, int selected) {
    FreePrintAreas();
    // Has to follow FreePrintAreas, which resets the selection to 0. It is stored even when the
    // list is empty.
    m_selectedPrintArea = selected;
    const int n = list.GetCount();
    if (n <= 0)
        return;
    m_pPrintAreas.reset(new (std::nothrow) std::unique_ptr<C_PrintArea>[static_cast<std::size_t>(n)]);
    if (!m_pPrintAreas)
        return;  // the areas stay with the list
    for (int i = 0; i < n; ++i)
        m_pPrintAreas[i].reset(list.GetAt(i));
    // The snapshot owns the areas from here on, so RemoveAll has to drop the pointers without
    // deleting them.
    list.RemoveAll();
    m_printAreaCount = n;
}

void C_UndoSnapshot::TakePrintAreasFrom(C_LayeredImage& image) {
    // The selected index is read before the next call sets it to -1 in the image.
    TakePrintAreas(image.GetPrintAreas(), image.GetSelectedPrintArea());
    image.SetSelectedPrintArea(-1);
}

void C_UndoSnapshot::RestorePrintAreas(C_LayeredImage& image) {
    image.FreePrintAreas();
    if (!m_pPrintAreas || m_printAreaCount <= 0) {
        image.SetSelectedPrintArea(-1);
        return;
    }
    C_PtrArray<C_PrintArea>& list = image.GetPrintAreas();
    for (int i = 0; i < m_printAreaCount; ++i) {
        // Inserting after the last index appends and keeps the order; for an empty list that index
        // is -1. An area is released only once inserted, so a failed insert leaves it owned here.
        if (list.InsertAfter(list.GetCount() - 1, m_pPrintAreas[i].get()))
            m_pPrintAreas[i].release();  // the document owns it again
    }
    image.SetSelectedPrintArea(m_selectedPrintArea);
}

void C_UndoSnapshot::FreePrintAreas() {
    m_pPrintAreas.reset();
    m_printAreaCount = 0;
    m_selectedPrintArea = 0;
}

// Takes over both the records and the array, which must come from the page allocator because
// FreePages releases it. A null array gives a count of 0.
void C_UndoSnapshot::SetChildRecords(C_UndoSnapshot** records, int count) {
    FreeChildRecords();
    m_pChildRecords = records;
    m_childCount = records ? count : 0;
}

void C_UndoSnapshot::MoveChildRecordsFrom(C_UndoSnapshot& other) {
    // Without this check, a move onto itself would free the records it is meant to keep.
    if (&other == this)
        return;
    FreeChildRecords();
    m_pChildRecords = other.m_pChildRecords;
    m_childCount = other.m_childCount;
    other.m_pChildRecords = nullptr;
    other.m_childCount = 0;
}

// For use once the records belong to someone else: the slots become null, while the array stays
// for FreeChildRecords to release.
void C_UndoSnapshot::ForgetChildRecords() {
    for (int i = 0; m_pChildRecords && i < m_childCount; ++i)
        m_pChildRecords[i] = nullptr;
}

void C_UndoSnapshot::FreeChildRecords() {
    if (m_pChildRecords) {
        for (int i = 0; i < m_childCount; ++i)
            delete m_pChildRecords[i];  // raw slots, handed back by ForgetChildRecords
        FreePages(m_pChildRecords);
        m_pChildRecords = nullptr;
    }
    m_childCount = 0;
}
