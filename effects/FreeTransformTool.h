#pragma once
// The free-transform tool: a quadrilateral with eight handles and a movable
// centre that mouse drags reshape in twenty modes, a numeric form of it for
// the Numeric Transformation dialog, and its frame drawn for the view.
// Coordinates are image pixels. User-interface thread only.

#include <cstdint>

#include "effects/TransformTool.h"
#include "image/Geometry.h"
#include "platform/Win32Types.h"

class CDC;

// P0 corner (top-left of a rectangle), P1 midpoint of P0-P2, P2 corner
// (top-right), P3, P4 corner (bottom-right), P5, P6 corner (bottom-left), P7,
// P8 a copy of P0 that closes the outline, then the rotation centre.
struct C_TransformQuad {
    static constexpr int kCentre = 9;
    POINT pt[10] = {};
};

// The drag information the tool keeps and copies to its caller.
struct C_TransformDragInfo {
    int mode = 0;     // 0..19
    int octant = 0;   // compass direction from the centre to the mouse while rotating
    int cursor = 4;   // 0..3 a double arrow by direction, 4 all directions
    int handle = 10;  // 0..7, 10 none
    int hitKind = 0;  // 0 corner, 1 edge, 2 centre, 3 move, 4 rotate
    int pressX = 0;   // the press point; for a centre drag the centre at the start
    int pressY = 0;
    int anchor = 10;    // where the centre sits: 0..8 a quad point, 9 the default centre, 10 free
    double zoom = 1.0;  // the view's zoom, given to the hit test
};

// Hit kinds.
constexpr int kHitCorner = 0;
constexpr int kHitEdge = 1;
constexpr int kHitCentre = 2;
constexpr int kHitMove = 3;
constexpr int kHitRotate = 4;

// The record exchanged with the Numeric Transformation dialog. The tool
// leaves `applied` alone. The first skew is the turn of the vertical axis,
// the second that of the horizontal axis.
struct NumericTransform {
    std::int32_t applied = 0;
    std::int32_t positionEnabled = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t scaleEnabled = 0;
    double scaleWidth = 100.0;
    double scaleHeight = 100.0;
    std::int32_t skewEnabled = 0;
    double skewHorizontal = 0.0;
    double skewVertical = 0.0;
    std::int32_t rotateEnabled = 0;
    double rotateAngle = 0.0;
};

// A quadrilateral as the layered image keeps it in a print area: the corners
// P0, P2, P4, P6 and two values of the caller's (the canvas size there). The
// print area's own leading name stays with the caller.
struct C_TransformQuadRecord {
    POINT corners[4] = {};
    std::int32_t a = 0;
    std::int32_t b = 0;
};

// Where the tool reads Shift (0x10), Ctrl (0x11) and Alt (0x12): non-zero
// when held. By default the keyboard modifiers of the running GUI
// application (none without one).
using TransformKeyStateFunction = int (*)(int virtualKey);

class C_FreeTransformTool : public C_TransformTool {
public:
    static constexpr int kHistorySlots = 33;

    C_FreeTransformTool();
    C_FreeTransformTool(int left, int top, int right, int bottom);
    ~C_FreeTransformTool() override;

    // The base operations.
    int GetBounds(RECT* rect) override;
    int CanUndo() override;
    int CanRedo() override;
    void Undo() override;
    void Redo() override;

    // Dragging; derived tools override these five.
    virtual int BeginDrag(int x, int y, C_TransformDragInfo* info);
    virtual void Drag(int x, int y, C_TransformDragInfo* info);
    virtual int EndDrag();
    virtual int GetCornerMode(int handle, int* cursor);
    virtual int GetEdgeMode(int handle, int* cursor);

    // The rectangle becomes the quad, its default centre and the initial quad;
    // the history is kept.
    void SetRect(int left, int top, int right, int bottom);
    RECT GetBaseRect() const { return m_baseRect; }
    void GetCorners(C_TransformQuad* out) const;
    const C_TransformQuad& GetQuadPoints() const { return m_quad; }
    const C_TransformQuad& GetInitialQuad() const { return m_initial; }
    void GetQuad(C_TransformQuadRecord* record, int a, int b) const;
    void SetKeepAspect(int flag) { m_keepAspect = flag; }
    int GetKeepAspect() const { return m_keepAspect; }
    // 0 undo, 1 redo, 2 undo all, 3 redo all; other kinds do nothing.
    void DoEditCommand(int kind);
    // The drag-start quad as one undo step (at most 32 are kept); the new top.
    int PushHistory();
    int GetHistoryPosition() const { return m_position; }
    int GetHistoryTop() const { return m_top; }

    // Hit test without changing the quad; takes the zoom of info and returns the mode.
    int HitTest(int x, int y, C_TransformDragInfo* info);
    // Tolerance (a squared distance) 50, or 50 / zoom when 0 < zoom < 1.
    void SetZoom(double zoom);
    double GetZoom() const { return m_zoom; }
    int GetTolerance() const { return m_tolerance; }
    const C_TransformDragInfo& GetDragInfo() const { return m_drag; }

    // The numeric form of the current quad relative to the initial quad.
    void GetNumericTransform(NumericTransform* record);
    // One history step, then the quad rebuilt from the initial quad and the record.
    void SetNumericTransform(const NumericTransform* record);
    // Size (each at least 1), scale signs and rotation of a given quad; the
    // tool's own quads are kept.
    void GetSizeAndRotation(const C_TransformQuadRecord* record, int* horizontalSign, int* verticalSign,
                            int* width, int* height, double* angle);
    // The frame (and handles) in the colour; xorMode draws with an XOR pen.
    void Draw(CDC* dc, COLORREF color, bool xorMode, double zoom, bool drawHandles) const;

    // Where every tool reads its keys; null restores the default.
    static void SetKeyStateSource(TransformKeyStateFunction source);

protected:
    static bool KeyDown(int virtualKey);
    // P8 = P0, the midpoints from the corners.
    static void CloseAndMidpoints(C_TransformQuad& q);
    static POINT DefaultCentre(const C_TransformQuad& q);
    static void SetQuadFromCorners(C_TransformQuad& q, const POINT corners[4]);
    int NoteAnchor(const C_TransformQuad& q) const;
    void FollowAnchor(int anchor);
    int DirectionCursor(int handle) const;
    int CornerCursorFor(int mode, int handle) const;
    int EdgeCursorFor(int mode, int handle) const;
    void ApplyMode(int mode, int x, int y);

    // Dragging steps over m_start (S) into m_quad (C).
    POINT KeepEdgeOffset(int h, int n, int g) const;
    void KeepEdgeDirections(int h);
    void ScaleWithOpposite(int h);
    int SlideAlongEdge(int h, int x, int y);
    POINT OnDiagonal(int h, POINT offered) const;
    POINT Snap(POINT point, POINT origin, int step) const;

    C_TransformQuad m_initial;
    C_TransformQuad m_quad;
    C_TransformQuad m_start;
    C_TransformQuad m_history[kHistorySlots];
    int m_position = 0;
    int m_top = 0;
    RECT m_baseRect{0, 0, 1, 1};
    double m_zoom = 1.0;  // before the first hit test: tolerance 50
    int m_tolerance = 50;
    int m_keepAspect = 0;
    C_Geometry m_geometry;
    C_TransformDragInfo m_drag;
};
