#pragma once
// What the layered image uses of a vector object of a layer. The vector
// object classes (groups, shapes, text, pictures) derive from this root and
// fill it in; the layered image only owns, clones, places, moves, groups and
// renders them.

#include <string>

#include "image/Image.h"
#include "platform/Win32Types.h"

class CDC;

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

    // The mouse on objects (canvas coordinates).
    // The object's hit value at the point, 0 when it is not hit (0..255;
    // rect: the image rectangle counts, not only the mask); a group answers
    // the largest of its children's.
    virtual int HitTest(int x, int y, BOOL rect) = 0;
    // In edit mode 4 the object follows the mouse from (x0, y0) to (x1, y1):
    // its drag position is its position moved by the displacement, taken
    // when the mode is left. A group drags every child, then its drag bounds
    // follow.
    virtual int DragTo(int x0, int y0, int x1, int y1, int arg) = 0;
    // Stores in *cursor (when given) the pointer mode the view shows for the
    // action of the caller: 1 112, 2 113, 3 114, 4 13, 5 115; other actions
    // by the node-edit cursor code of a node-edited object (93..106), else
    // nothing is stored.
    virtual void GetCursorForHit(int action, int* cursor) = 0;
    // The frames in client pixels: dc has the canvas origin applied, points
    // are canvas points times zoom; the four values are the visible area. A
    // group draws its bounds grown by 3 dash-dot and the active child's
    // dotted (the edit outline instead in modes 4 and 6, nothing in mode 7);
    // an object that is no group draws no selection frame.
    virtual int DrawSelectionFrame(CDC* dc, int left, int top, int right, int bottom, double zoom) = 0;
    // The outline being edited (a group: every child's).
    virtual int DrawEditOutline(CDC* dc, int left, int top, int right, int bottom, double zoom) = 0;
    // The topmost group holding the object (the object itself when it has no parent).
    virtual C_VectorObject* GetRoot() = 0;
    // The selection group: InsertChild appends an absent object (observed,
    // not owned) or makes a present one the active child, FALSE when it
    // cannot grow; RemoveChild takes one out without deleting it. An object
    // that is no group answers FALSE and changes nothing.
    virtual BOOL InsertChild(C_VectorObject*) { return FALSE; }
    virtual void RemoveChild(C_VectorObject*) {}
    // Node editing of the pointer, at the view's zoom (add, extra, toggle:
    // Shift, Alt, Ctrl). The object whose outline is node-edited answers;
    // any other object (no node-edit path) does nothing and answers FALSE.
    // The hit test gives the action code and the node-edit cursor code.
    virtual BOOL NodeEditHitTest(double, int, int, int, int, int, int* action, int*) {
        if (action)
            *action = 0;
        return FALSE;
    }
    virtual BOOL NodeEditButtonDown(double, int, int, int, int, int) { return FALSE; }
    virtual BOOL NodeEditDrag(double, int, int) { return FALSE; }
    virtual BOOL NodeEditButtonUp(double, int, int) { return FALSE; }
};

// The index of the child in the group, -1 when absent.
int IndexOfChild(const C_VectorObject& group, const C_VectorObject* child);

// Makes a new empty group; installed by the object classes at start-up.
using VectorGroupFactory = C_VectorObject* (*)();
// Null restores "no factory".
void SetVectorGroupFactory(VectorGroupFactory factory);
// A new empty group, or null without a factory or when memory runs out.
C_VectorObject* CreateVectorGroup();
