#pragma once
// C_ObjectLayerList: the layers of vector objects of a document as the
// object undo records (kinds 28 to 37) see them: a count of layers and the
// object array of each. The layered image gives its image layers; the page
// editor's document gives its one layer. The records resolve every object
// place (layer index, index in the layer) against it, so one implementation
// of the records serves both documents. User-interface thread only.

#include "document/UndoSnapshot.h"
#include "objects/ObjectArray.h"
#include "platform/Win32Types.h"

class C_ObjectLayerList : public C_UndoObjectDocument {
public:
    virtual int GetObjectLayerCount() const = 0;
    // The objects of the layer; null outside 0..count - 1.
    virtual C_ObjectArray* GetObjectLayer(int index) = 0;

    // The object at the index of the layer, or null.
    C_VectorObject* GetObjectAt(int layerIndex, int objectIndex) final {
        C_ObjectArray* layer = GetObjectLayer(layerIndex);
        return layer ? layer->GetAt(objectIndex) : nullptr;
    }
};

// The reverse of an object record (kinds 28 to 37), made before the record
// is applied: what it needs of the layers is checked here, so that a reverse
// exists only for a record whose apply can succeed. Null for another kind,
// when the record does not fit the layers or when memory runs out. The
// caller owns the result.
C_UndoSnapshot* MakeObjectReverseRecord(C_ObjectLayerList& layers, const C_UndoSnapshot& record);

// Applies an object record to the layers. reverse is the record
// MakeObjectReverseRecord made for it (or null): what the apply takes out of
// the layers, and the lists the two records share, pass to it. FALSE for
// another kind or when the record no longer fits the layers (nothing
// changed then).
BOOL ApplyObjectRecord(C_ObjectLayerList& layers, C_UndoSnapshot& record, C_UndoSnapshot* reverse);
