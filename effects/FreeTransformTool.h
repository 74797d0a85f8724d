#pragma once
// The free-transform tool: a quadrilateral with eight handles and a movable
// centre that mouse drags reshape in twenty modes, a numeric form of it for
// the Numeric Transformation dialog, and its frame drawn for the view.
// Coordinates are image pixels. User-interface thread only.

#include <cstdint>

#include "effects/ModalToolLinks.h"
#include "effects/TransformTool.h"
#include "image/Geometry.h"
#include "platform/Win32Types.h"

class CDC;

// The quad (P0..P8, then the centre at kQuadCentre), the drag information
// and the numeric record are the link records that the view reads.
constexpr int kQuadCentre = 9;

// Hit kinds.
constexpr int kHitCorner = 0;
constexpr int kHitEdge = 1;
constexpr int kHitCentre = 2;
constexpr int kHitMove = 3;
constexpr int kHitRotate = 4;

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

class C_FreeTransformTool : public C_TransformTool, public C_QuadToolLink {
public:
    static constexpr int kHistorySlots = 33;

    C_FreeTransformTool();
    C_FreeTransformTool(int left, int top, int right, int bottom);
    ~C_FreeTransformTool() override;

    // The base operations.
    BOOL GetBounds(RECT& rect) override;
    BOOL CanUndo() override;
    BOOL CanRedo() override;
    void Undo() override;
    void Redo() override;
    C_QuadToolLink* GetQuadLink() override { return this; }

    // Dragging; derived tools override these five.
    int BeginDrag(int x, int y, TransformDragInfo& info) override;
    void Drag(int x, int y, TransformDragInfo& info) override;
    int EndDrag() override;
    virtual int GetCornerMode(int handle, int* cursor);
    virtual int GetEdgeMode(int handle, int* cursor);

    // The rectangle becomes the quad, its default centre and the initial quad;
    // the history is kept.
    void SetRect(int left, int top, int right, int bottom) override;
    RECT GetBaseRect() const override { return m_baseRect; }
    void GetCorners(TransformQuad& out) const override;
    const TransformQuad& GetQuadPoints() const { return m_quad; }
    const TransformQuad& GetInitialQuad() const { return m_initial; }
    void GetQuad(C_TransformQuadRecord* record, int a, int b) const;
    void SetKeepAspect(BOOL flag) override { m_keepAspect = flag ? 1 : 0; }
    int GetKeepAspect() const { return m_keepAspect; }
    // The drag-start quad as one undo step (at most 32 are kept); the new top.
    int PushHistory();
    int GetHistoryPosition() const { return m_position; }
    int GetHistoryTop() const { return m_top; }

    // Hit test without changing the quad; takes the zoom of info and returns the mode.
    int HitTest(int x, int y, TransformDragInfo& info) override;
    // Tolerance (a squared distance) 50, or 50 / zoom when 0 < zoom < 1.
    void SetZoom(double zoom) override;
    double GetZoom() const { return m_zoom; }
    int GetTolerance() const { return m_tolerance; }
    const TransformDragInfo& GetDragInfo() const { return m_drag; }

    // The numeric form of the current quad relative to the initial quad.
    void GetNumericTransform(NumericTransform& record) override;
    // One history step, then the quad rebuilt from the initial quad and the record.
    void SetNumericTransform(const NumericTransform& record) override;
    // Size (each at least 1), scale signs and rotation of the quad with the
    // corners P0, P2, P4, P6; the tool's own quads are kept.
    void GetSizeAndRotation(const POINT corners[4], int& horizontalSign, int& verticalSign, int& width,
                            int& height, double& angle) override;
    // The frame (and handles) in the colour; xorMode draws with an XOR pen.
    // Points are canvas pixels: a caller drawing in client pixels maps the
    // context first (its painter's transform: zoom and origin); zoom here
    // only keeps the handles a readable size.
    void Draw(CDC* dc, COLORREF color, BOOL xorMode, double zoom, BOOL drawHandles) override;

    // Where every tool reads its keys; null restores the default.
    static void SetKeyStateSource(TransformKeyStateFunction source);

protected:
    static bool KeyDown(int virtualKey);
    // P8 = P0, the midpoints from the corners.
    static void CloseAndMidpoints(TransformQuad& q);
    static POINT DefaultCentre(const TransformQuad& q);
    static void SetQuadFromCorners(TransformQuad& q, const POINT corners[4]);
    int NoteAnchor(const TransformQuad& q) const;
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

    TransformQuad m_initial;
    TransformQuad m_quad;
    TransformQuad m_start;
    TransformQuad m_history[kHistorySlots];
    int m_position = 0;
    int m_top = 0;
    RECT m_baseRect{0, 0, 1, 1};
    double m_zoom = 1.0;  // before the first hit test: tolerance 50
    int m_tolerance = 50;
    int m_keepAspect = 0;
    C_Geometry m_geometry;
    TransformDragInfo m_drag;
};
