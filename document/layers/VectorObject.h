#pragma once
// What the layered image uses of a vector object of a layer. The vector
// object classes (groups, shapes, text, pictures) derive from this root and
// fill it in; the layered image only owns, clones, places, moves, groups and
// renders them.

#include <string>

#include "image/Image.h"
#include "platform/Win32Types.h"

class C_VectorObject {
public:
    virtual ~C_VectorObject() = default;
    // A deep copy (a group gets clones of its children), or null when memory runs out.
    virtual C_VectorObject* Clone() const = 0;
    // Children of a group (the layered image's object selection is one).
    virtual int GetCount() const = 0;
    virtual C_VectorObject* GetChild(int index) const = 0;
    // A group drops its children without deleting them (count 0, no active child).
    virtual void ForgetChildren() = 0;
    // A group appends a child it then owns; false when it cannot grow. An
    // object that is no group holds no children and answers false.
    virtual BOOL AddChild(C_VectorObject*) { return FALSE; }
    // A group puts the object in place of its child at the index and hands
    // back the child it held (null for a bad index, or for an object that is
    // no group).
    virtual C_VectorObject* SetChildAt(int, C_VectorObject*) { return nullptr; }
    // The object's place: layer index and index of the object in that layer.
    virtual void SetOwner(int layerIndex, int objectIndex) = 0;
    virtual void GetOwner(int& layerIndex, int& objectIndex) const = 0;
    // The name the object lists show.
    virtual std::string GetName() const = 0;
    // A text object gives its text and answers TRUE; any other object FALSE.
    virtual BOOL GetText(std::string&) const { return FALSE; }
    // The top-left corner of its bounds.
    virtual POINT GetPosition() const = 0;
    // Moves the object so that the top-left corner of its bounds lies at
    // (x, y); a group moves every child by the same offset and then updates
    // its bounds.
    virtual void MoveTo(int x, int y) = 0;
    // Composites itself, when visible, into an image and its alpha within the
    // canvas rectangle. The images hold the canvas area that starts at origin,
    // at 1 / step scale (every step-th canvas pixel).
    virtual void Render(C_Image& image, C_Image& alpha, const RECT& rect, POINT origin, int step) = 0;

    // The free transform of the selected objects (canvas coordinates, right
    // and bottom exclusive). The bounds as they are now; the bounds kept
    // when the drag began; SaveBoundsForDrag updates the bounds and keeps
    // them as drag bounds (a group for every child too); UpdateBounds brings
    // the bounds in line after the children changed.
    virtual RECT GetBounds() const = 0;
    virtual RECT GetDragBounds() const = 0;
    virtual void SaveBoundsForDrag() = 0;
    virtual void UpdateBounds() = 0;
    // 0 resting, 4 moving, 6 transformed by the modal tool.
    virtual void SetEditMode(int mode) = 0;
    // Renders the style of the object (a group: of every child) mapped from
    // the rectangle onto the quadrilateral (top-left, top-right,
    // bottom-right, bottom-left); draft asks for the quick rendering. FALSE
    // when the mapping could not be made.
    virtual BOOL RenderStyle(const RECT& from, const POINT corners[4], BOOL draft) = 0;
};

// Makes a new empty group; installed by the object classes at start-up.
using VectorGroupFactory = C_VectorObject* (*)();
// Null restores "no factory".
void SetVectorGroupFactory(VectorGroupFactory factory);
// A new empty group, or null without a factory or when memory runs out.
C_VectorObject* CreateVectorGroup();
