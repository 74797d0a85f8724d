#pragma once
// The kinds of vector object (the type tag of the object stream too) and the
// edit modes an object can be in.

// Returned by C_VectorObject::GetType.
enum : int {
    kObjectKindGroup = 0,    // any object with children, the selection, a stream's reader
    kObjectKindOutline = 1,  // leaf drawn from an outline path; never made on its own
    kObjectKindShape = 2,
    kObjectKindText = 3,
    kObjectKindImage = 4,
};

// C_VectorObject::SetEditMode. Any mode but none keeps the object out of compositing.
enum : int {
    kObjectEditNone = 0,
    kObjectEditDrag = 4,        // dragged by the mouse
    kObjectEditMove = 6,        // moved or transformed from the image document
    kObjectEditProperties = 7,  // the property sheet is open: no selection frame
};

// The pointer actions of the object drag that C_VectorObject::GetCursorForHit
// shows; any other action takes the cursor of the node-edit path.
enum : int {
    kObjectActionNodeEdit = 0,
    kObjectActionSelect = 1,
    kObjectActionAdd = 2,
    kObjectActionRemove = 3,
    kObjectActionMove = 4,
    kObjectActionBand = 5,
};

// ---- Group arrangement and property operations ------------------------------
// The edges and centres C_VectorObject::GetActiveEdge, SetEdge, AlignChildren,
// Tile and PlaceNextTo take.
enum : int {
    kObjectEdgeLeft = 0,
    kObjectEdgeRight = 1,
    kObjectEdgeTop = 2,
    kObjectEdgeBottom = 3,
    kObjectEdgeCentreX = 4,  // horizontal centre: left + (right - left) / 2
    kObjectEdgeCentreY = 5,  // vertical centre: top + (bottom - top) / 2
};

// C_VectorObject::MakeSameSizeAsActive and SpaceEvenly.
enum : int {
    kObjectSizeWidth = 0,
    kObjectSizeHeight = 1,
    kObjectSizeBoth = 2,
};
enum : int {
    kObjectSpaceAcross = 0,
    kObjectSpaceDown = 1,
    kObjectSpaceBoth = 2,
};

// C_VectorObject::PositionInImage: where in the rectangle the children go.
// Any other value counts as kObjectPlaceLeft.
enum : int {
    kObjectPlaceLeft = 0,
    kObjectPlaceRight = 1,
    kObjectPlaceTop = 2,
    kObjectPlaceBottom = 3,
    kObjectPlaceTopLeft = 4,
    kObjectPlaceTopRight = 5,
    kObjectPlaceBottomLeft = 6,
    kObjectPlaceBottomRight = 7,
    kObjectPlaceCentreY = 8,  // vertical centre only
    kObjectPlaceCentreX = 9,  // horizontal centre only
    kObjectPlaceCentre = 10,
};

// C_VectorObject::CopyProperties: the kinds of the Copy Properties menu.
enum : int {
    kObjectCopyGeneral = 0,
    kObjectCopyOutline = 1,
    kObjectCopyInterior = 2,
    kObjectCopyButtonizeAll = 3,
    kObjectCopyButtonizeNonSize = 4,
    kObjectCopyButtonizeSize = 5,
    kObjectCopyShadow = 6,
    kObjectCopyAdjustments = 7,
    kObjectCopyText = 8,
};
