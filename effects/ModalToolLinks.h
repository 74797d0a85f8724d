#pragma once
// What the image view and the layered image ask of a running modal tool
// (Free Transform 302, Advanced Crop 303, Free Deform 670). The tool classes
// of this library derive from C_ModalToolState and answer the links that fit
// them; the document and the view above only call the links and never see
// the tool classes. Header only: nothing here needs a library to link.
//
// All calls run on the user-interface thread. Points are canvas pixels.

#include <vector>

#include "platform/Win32Types.h"

class CDC;
class C_CompoundPath;
struct C_DeformEnvelope;
struct C_PathToolEvent;

// The record exchanged with the Numeric Transformation dialog, fields in
// this order.
struct NumericTransform {
    int dialogValue = 0;  // belongs to the dialog; the tool leaves it alone
    int positionFlag = 0;
    int offsetX = 0;
    int offsetY = 0;
    int scaleFlag = 0;
    double scaleX = 100.0;  // percent, negative when mirrored
    double scaleY = 100.0;
    int skewFlag = 0;
    double skewVertical = 0.0;  // degrees
    double skewHorizontal = 0.0;
    int rotationFlag = 0;
    double rotation = 0.0;  // degrees
};

// The drag information of the quad tools, kept by the tool and copied to the
// caller after a hit test, a drag start and each drag step.
struct TransformDragInfo {
    int mode = 0;        // 0..19
    int octant = 0;      // rotation: direction from the centre to the mouse, 0..7
    int cursorKind = 0;  // 0..3 a double arrow by direction, 4 all directions
    int handle = 10;     // 0..7, 10 none
    int hitKind = -1;    // 0 corner, 1 edge, 2 centre, 3 move, 4 rotate
    int pressX = 0;
    int pressY = 0;
    int centreAnchor = 0;
    double zoom = 1.0;  // the view's zoom, given to the hit test
};

// The quadrilateral: P0 (top-left when made from a rectangle), P1 midpoint,
// P2 corner, P3, P4 corner, P5, P6 corner, P7, P8 = P0, then the centre.
struct TransformQuad {
    POINT p[10];
};

// Free Transform and Advanced Crop.
class C_QuadToolLink {
public:
    virtual ~C_QuadToolLink() = default;
    // Resets the quad to the rectangle and keeps it as the start state.
    virtual void SetRect(int left, int top, int right, int bottom) = 0;
    virtual RECT GetBaseRect() const = 0;
    virtual void GetCorners(TransformQuad& quad) const = 0;
    virtual void SetZoom(double zoom) = 0;
    // The mode under (x, y) with the keys held now; info says the hit and
    // the cursor kind. The quad is not changed.
    virtual int HitTest(int x, int y, TransformDragInfo& info) = 0;
    // Returns the hit kind (-1 or less: nothing grabbed).
    virtual int BeginDrag(int x, int y, TransformDragInfo& info) = 0;
    virtual void Drag(int x, int y, TransformDragInfo& info) = 0;
    // Records the drag as one history step; returns the history top.
    virtual int EndDrag() = 0;
    virtual void SetKeepAspect(BOOL keep) = 0;
    // The frame with its handles and grid, scaled by zoom; dc is in client
    // pixels with the canvas origin already applied by the caller.
    virtual void Draw(CDC* dc, COLORREF color, BOOL xorMode, double zoom, BOOL handles) = 0;
    virtual void GetNumericTransform(NumericTransform& record) = 0;
    // Pushes the current quad as one history step, then rebuilds the quad.
    virtual void SetNumericTransform(const NumericTransform& record) = 0;
    // For the quad given by its four corners P0, P2, P4, P6: the size
    // (each at least 1), the signs of both scales and the rotation angle.
    virtual void GetSizeAndRotation(const POINT corners[4], int& xSign, int& ySign, int& width, int& height,
                                    double& angle) = 0;
};

// Advanced Crop only.
class C_CropToolLink {
public:
    virtual ~C_CropToolLink() = default;
    virtual void SetFixedRect(int left, int top, int right, int bottom) = 0;
    virtual void SetCropRect(int left, int top, int right, int bottom, BOOL locked, int width,
                             int height) = 0;
    virtual void ApplyCropSettings(BOOL locked, int width, int height, BOOL recordStep) = 0;
};

// Free Deform.
class C_DeformToolLink {
public:
    virtual ~C_DeformToolLink() = default;
    virtual void SetRect(int left, int top, int right, int bottom) = 0;
    virtual BOOL IsModified() const = 0;
    virtual void SetModified(BOOL modified) = 0;
    // The mesh outline, owned by the tool.
    virtual C_CompoundPath* GetMesh() = 0;
    virtual void Hover(int x, int y, C_PathToolEvent& event) = 0;
    virtual void ButtonDown(int x, int y, C_PathToolEvent& event) = 0;
    virtual void Drag(int x, int y, C_PathToolEvent& event) = 0;
    virtual void ButtonUp(int x, int y) = 0;
    // The four sides of the mesh outline and their bounds (right and bottom
    // exclusive); FALSE when memory ran out (nothing is left made).
    virtual BOOL BuildOutline(std::vector<POINT> (&sides)[4], BOOL dense, RECT& bounds) = 0;
    // The deformation record of the mesh (its sides and curves); FALSE when
    // memory ran out.
    virtual BOOL MakeEnvelope(C_DeformEnvelope& envelope, RECT* bounds) = 0;
};

// The steps through a running modal tool's own history.
enum ModalEditCommand : int {
    kModalEditUndo = 0,
    kModalEditRedo = 1,
    kModalEditUndoAll = 2,
    kModalEditRedoAll = 3,
};

// A running modal tool's state; the tool classes derive from it. The base
// answers as a tool with no shape and no history.
class C_ModalToolState {
public:
    virtual ~C_ModalToolState() = default;

    // The bounds of the edited shape as left, top, width, height.
    virtual BOOL GetBounds(RECT& rect) {
        (void)rect;
        return FALSE;
    }
    // The tool's own history, private to the running session.
    virtual BOOL CanUndo() { return FALSE; }
    virtual BOOL CanRedo() { return FALSE; }
    virtual void Undo() {}
    virtual void Redo() {}
    virtual void UndoAll() {
        while (CanUndo())
            Undo();
    }
    virtual void RedoAll() {
        while (CanRedo())
            Redo();
    }
    // A ModalEditCommand; other kinds do nothing.
    void DoEditCommand(int kind) {
        static constexpr struct {
            ModalEditCommand kind;
            void (C_ModalToolState::*step)();
        } kSteps[] = {
            {kModalEditUndo, &C_ModalToolState::Undo},
            {kModalEditRedo, &C_ModalToolState::Redo},
            {kModalEditUndoAll, &C_ModalToolState::UndoAll},
            {kModalEditRedoAll, &C_ModalToolState::RedoAll},
        };
        for (const auto& s : kSteps) {
            if (s.kind == kind) {
                (this->*s.step)();
                return;
            }
        }
    }

    // The links this tool answers; null where it is not that kind of tool.
    virtual C_QuadToolLink* GetQuadLink() { return nullptr; }
    virtual C_CropToolLink* GetCropLink() { return nullptr; }
    virtual C_DeformToolLink* GetDeformLink() { return nullptr; }
};
