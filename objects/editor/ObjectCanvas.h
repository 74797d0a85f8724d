#pragma once
// C_ObjectCanvas: what the object editing controller asks of the object-canvas
// document that owns it (the page editor's document implements it). The
// document's objects lie in layers of C_ObjectArray; the page editor's
// document has exactly one (index 0, range 0..0), its current layer.
// C_EditorViewZoom: what the controller asks of the view it draws into.
// User-interface thread only.

#include <memory>
#include <string>

#include "platform/Win32Types.h"

class C_ObjectArray;
class C_UndoSnapshot;
class C_VectorObject;

class C_ObjectCanvas {
public:
    virtual ~C_ObjectCanvas() = default;

    // First and last index of the document's layers.
    virtual void GetLayerRange(int* first, int* last) = 0;
    // The objects of a layer; null for an index the document has not.
    virtual C_ObjectArray* GetLayer(int index) = 0;
    virtual int GetCurrentLayerIndex() = 0;
    // The layer index of the object and its position there (and the layer's
    // object count); -1 when no layer holds it.
    virtual int FindObject(const C_VectorObject* object, int* position, int* count) = 0;

    // Grows the pending re-render rectangle (right and bottom first grown by
    // 32); with repaint the views repaint that area.
    virtual void ExtendDirtyRect(int left, int top, int right, int bottom, BOOL repaint) = 0;
    // Repaints the views over the rectangle without re-rendering.
    virtual void UpdateViewsRect(const RECT& rect) = 0;
    // The whole page re-rendered and repainted.
    virtual void InvalidatePage() = 0;
    virtual RECT GetPageRect() = 0;

    // A new record of the kind, stamped with the current label; null without
    // memory.
    virtual std::unique_ptr<C_UndoSnapshot> CreateUndoSnapshot(int kind) = 0;
    // Pushes the record on the document's history; markModified marks a
    // document that is not yet modified.
    virtual void PushUndo(std::unique_ptr<C_UndoSnapshot> record, BOOL markModified) = 0;
    // The label and value stamped into the next records.
    virtual void SetUndoLabel(const std::string& text, int value) = 0;

    // Tracks the document's context menu at a screen point (left-button
    // tracking, owned by the main frame).
    virtual void TrackContextMenu(POINT screen) = 0;
    // Opens the object property sheet for the controller's selection (the
    // document hands it to C_ObjectEditor::DoProperties).
    virtual void OpenObjectProperties() = 0;
    // Whether the document's objects have a hover appearance (web pages);
    // the property sheet then shows the hover pages.
    virtual BOOL IsHoverEnabled() = 0;
};

class C_EditorViewZoom {
public:
    virtual ~C_EditorViewZoom() = default;
    // The zoom factor: 3 at 3:1, 0.5 at 1:2.
    virtual double GetZoomScale() const = 0;
    // n when zoomed out to 1:n, else 1.
    virtual int GetZoomDivisor() const = 0;
};
