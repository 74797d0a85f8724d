#pragma once
// What the layered image uses of a vector object of a layer. The vector
// object classes (groups, shapes, text, pictures) derive from this root and
// fill it in; the layered image only owns, clones, places and renders them.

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
    // The object's place: layer index and index of the object in that layer.
    virtual void SetOwner(int layerIndex, int objectIndex) = 0;
    virtual void GetOwner(int& layerIndex, int& objectIndex) const = 0;
    // The top-left corner of its bounds.
    virtual POINT GetPosition() const = 0;
    // Composites itself, when visible, into an image and its alpha within the
    // canvas rectangle. The images hold the canvas area that starts at origin,
    // at 1 / step scale (every step-th canvas pixel).
    virtual void Render(C_Image& image, C_Image& alpha, const RECT& rect, POINT origin, int step) = 0;
};
