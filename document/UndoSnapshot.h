#pragma once
// C_UndoSnapshot: one step of an undo history, what is needed to take one
// edit back and, once undone, to do it again. A tagged union in one flat
// record: every kind (0..39) uses a few members and leaves the others at
// their initial values. Everything a record points to belongs to it until
// it is explicitly handed back to the document (ForgetLayers,
// ReleaseObjectPointers, ForgetChildRecords, RestorePrintAreas); Clear frees
// whatever it still holds. Allocation failures leave the member null and its
// count 0, so Clear stays safe. The slots of the layer, object-pointer and
// child arrays and m_pObject stay raw: a kind either owns them or only
// points into the document, and hands them back by nulling the slot.

#include <cstdint>
#include <memory>
#include <string>

#include "image/Image.h"
#include "platform/Win32Types.h"

class C_CompoundPath;
class C_ImageLayer;
class C_LayeredImage;
class C_VectorObject;
struct C_PrintArea;
template <class T>
class C_PtrArray;

// One layer of a whole-document record.
struct C_UndoLayerState {
    std::int32_t layerIndex = 0;
    C_Image image;
    C_Image alpha;
    C_Image mask;
    POINT position{0, 0};
    POINT maskOffset{0, 0};
};

// Per object of an object record: place and position.
struct C_UndoObjectEntry {
    std::int32_t x;
    std::int32_t y;
    std::int32_t layerIndex;
    std::int32_t objectIndex;
};
static_assert(sizeof(C_UndoObjectEntry) == 16);

// The object editor document's layers, as a record resolves object places
// against them (the page editor implements it).
class C_UndoObjectDocument {
public:
    virtual ~C_UndoObjectDocument() = default;
    // The object at the index of the layer, or null.
    virtual C_VectorObject* GetObjectAt(int layerIndex, int objectIndex) = 0;
};

class C_UndoSnapshot {
public:
    C_UndoSnapshot();
    ~C_UndoSnapshot();
    C_UndoSnapshot(const C_UndoSnapshot&) = delete;
    C_UndoSnapshot& operator=(const C_UndoSnapshot&) = delete;

    // Frees everything the record holds; the record stays usable (empty).
    void Clear();
    void StoreLayerGeometry(int layerIndex, const C_ImageLayer& layer);
    BOOL StorePalette(const C_Image& image);
    BOOL AllocIndexArray(int n);
    BOOL SetIndexArray(int n, const std::int32_t* values);
    BOOL AllocLayerArray(int n);
    void FreeLayers();
    void ForgetLayers();
    BOOL AllocLayerStates(int n);
    void FreeLayerStates();
    BOOL StoreObjectPointers(const C_VectorObject& group);
    void ReleaseObjectPointers();
    BOOL StoreObjectOffsets(const C_VectorObject& group, const POINT* reference);
    BOOL CopyObjectOffsets(const C_UndoSnapshot& other);
    BOOL StoreOffsetsOfPointers(const C_UndoSnapshot& other);
    BOOL ResolveObjectPointers(C_LayeredImage& image, const C_UndoSnapshot& record);
    BOOL ResolveObjectPointersInDocument(C_UndoObjectDocument& document, const C_UndoSnapshot& record);
    void TakePrintAreas(C_PtrArray<C_PrintArea>& list, int selected);
    void TakePrintAreasFrom(C_LayeredImage& image);
    void RestorePrintAreas(C_LayeredImage& image);
    void FreePrintAreas();
    // Takes over a page-allocated array (AllocPages) of child records.
    void SetChildRecords(C_UndoSnapshot** records, int count);
    void MoveChildRecordsFrom(C_UndoSnapshot& other);
    void ForgetChildRecords();
    void FreeChildRecords();

    // Members, in the record's order.
    std::int32_t m_value = 0;
    std::string m_label;
    std::int32_t m_kind = 0;
    std::int32_t m_subKind = 0;
    std::int32_t m_layerIndex = 0;
    std::int32_t m_objectValue1 = 0;
    std::int32_t m_objectValue2 = 0;
    std::unique_ptr<std::int32_t[]> m_pIndexList;
    POINT m_position{0, 0};
    POINT m_maskOffset{0, 0};
    std::int32_t m_selectionState = 0;
    POINT m_selectionOffset{0, 0};
    RECT m_rect{0, 0, 0, 0};
    POINT m_imageGrowth{0, 0};
    POINT m_maskGrowth{0, 0};
    std::int32_t m_colorCount = 0;
    std::unique_ptr<RGBQUAD[]> m_pPalette;  // 256 entries
    std::int32_t m_valueA = 0;
    std::int32_t m_valueB = 0;
    BYTE* m_pSavedBlock1 = nullptr;  // page memory (C_Image::SaveRectPixels)
    BYTE* m_pSavedBlock2 = nullptr;
    BYTE* m_pSavedBlock3 = nullptr;
    C_Image m_image1;
    C_Image m_image2;
    C_Image m_image3;
    std::unique_ptr<C_CompoundPath> m_pPath;
    std::int32_t m_indexCount = 0;
    std::unique_ptr<std::int32_t[]> m_pIndexArray;
    std::int32_t m_layerCount = 0;
    std::unique_ptr<C_ImageLayer*[]> m_pLayers;
    std::int32_t m_layerStateCount = 0;
    std::unique_ptr<std::unique_ptr<C_UndoLayerState>[]> m_pLayerStates;
    C_VectorObject* m_pObject = nullptr;
    std::unique_ptr<C_VectorObject*[]> m_pObjectPointers;
    std::unique_ptr<C_UndoObjectEntry[]> m_pObjectEntries;
    std::int32_t m_objectCount = 0;
    std::unique_ptr<std::unique_ptr<C_PrintArea>[]> m_pPrintAreas;
    std::int32_t m_selectedPrintArea = 0;
    std::int32_t m_printAreaCount = 0;
    BYTE m_hasPrintAreas = 0;
    C_UndoSnapshot** m_pChildRecords = nullptr;  // page memory
    std::int32_t m_childCount = 0;
    // Paint rectangles (kinds 13, 25): the saved blocks hold the bytes that
    // differ between the two states (before XOR after) instead of pixels, and
    // a null block means that image did not change. Written once, when the
    // stroke that made the record has been painted; undo and redo then both
    // apply the same blocks, reading them once and writing only the layer.
    BYTE m_changeBlocks = 0;

private:
    BOOL ResolveWith(const C_UndoSnapshot& record, C_VectorObject* (*find)(void*, int, int), void* context);
};
