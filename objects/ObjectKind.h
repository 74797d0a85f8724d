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
