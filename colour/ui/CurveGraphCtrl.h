#pragma once
// C_CurveGraphCtrl: the square graph on which the user edits a tone curve
// (input level 0..255 across, output level up). Point mode: up to 30 control
// points joined by the natural cubic spline; a click on the curve adds a
// point, a drag moves one (an inner point dragged past a neighbour and
// released there is deleted), Ctrl+click deletes an inner point. Freehand
// mode: the mouse draws straight into the table. Alt+click (either button)
// switches the grid between 4 and 10 divisions.
//
// The owner makes it with new, puts it in place of an owner-drawn button of
// its dialog (SubclassDlgItem), feeds it with SetCurve and reads the edited
// curve back with GetCurve. The control posts the notify message given to
// SetCurve to its parent (wParam its control id, lParam 0) after each drag
// step that moved the cursor, at the end of a drag, after deleting a point
// and after Smooth. It writes the cursor's curve position into the parent's
// edits 1341 (input) and 1505 (output). Paints go to the parent as
// WM_DRAWITEM, whose handler calls Draw; without a handler the control draws
// itself. User-interface thread only.

#include <QWidget>
#include <memory>

#include "colour/CurveState.h"
#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Messages.h"
#include "resources/ids/ColourControls.h"

class QCursor;

// The notify message every owner passes to SetCurve.
constexpr UINT UM_CURVE_GRAPH_CHANGED = WM_USER + 9;

class C_CurveGraphCtrl : public QWidget {
public:
    static constexpr int kGridDivisions = 4;
    static constexpr int kMaxPointCount = kCurveStatePoints;

    explicit C_CurveGraphCtrl(QWidget* parent = nullptr);
    ~C_CurveGraphCtrl() override;
    C_CurveGraphCtrl(const C_CurveGraphCtrl&) = delete;
    C_CurveGraphCtrl& operator=(const C_CurveGraphCtrl&) = delete;

    // Takes the place of the parent's control with the id (see ReplaceDlgItem).
    bool SubclassDlgItem(int id, QWidget* parent);

    // Mode non-zero is point mode. The table goes to the point-mode table in
    // point mode, else to the curve table, which then receives the freehand
    // table; points holds 32 entries. A point list that is not valid (see
    // CurvePointsValid) is rebuilt from the table. A drag in progress ends
    // (without a notice). Redraws.
    void SetCurve(int mode, int dirty, const BYTE* table, const BYTE* freehandTable, int pointCount,
                  const POINT* points, UINT notifyMessage);
    // Returns dirty. table: the point-mode table in point mode, the curve
    // table in freehand mode; freehandTable: the curve table; then the count
    // and all 32 point pairs.
    int GetCurve(BYTE* table, BYTE* freehandTable, int* pointCount, POINT* points) const;
    // The two above for the record an owner keeps per channel.
    void SetCurve(int mode, const CurveState& curve, UINT notifyMessage);
    void GetCurve(CurveState& curve) const;
    // When dirty: point mode makes the spline of the points the curve table,
    // freehand mode makes the points those of the curve table. Clears dirty.
    // Owners call it before they switch the mode.
    void SyncPoints();
    // The same on a curve the owner holds; the control's own fields are untouched.
    static void SyncCurve(int mode, std::int32_t& dirty, BYTE* table, BYTE* freehandTable,
                          std::int32_t& pointCount, POINT* points);
    // One smoothing step of the curve table (freehand mode); notifies and redraws.
    void Smooth();

    // Non-zero: the position goes to 1341 and 1505 as percentages.
    void SetShowOption(int flag) { m_showPercent = flag; }
    // Both read by the next draw.
    void SetCurveColor(COLORREF color) { m_curveColor = color; }
    void SetAutoSquare(int flag) { m_autoSquare = flag; }

    // Draws the graph on the record's context, or on the window's own when null.
    virtual void Draw(const DRAWITEMSTRUCT* item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnLButtonDown(Qt::KeyboardModifiers modifiers, QPoint client);
    void OnMouseMove(Qt::KeyboardModifiers modifiers, QPoint client);
    void OnLButtonUp();
    void OnRButtonDown(Qt::KeyboardModifiers modifiers);
    void OnSetCursor(Qt::KeyboardModifiers modifiers, QPoint client);
    void ToggleGrid();

    // Maps the client point to curve coordinates and shows them in the
    // parent's edits; false (nothing shown) while the plot rectangle is empty.
    bool TrackCursor(QPoint client, int& x, int& y);
    int HitTestPoint(int x, int y) const;
    int HitTestCurve(int x, int y) const;
    // 0 freehand, 1 move, 2 add, 3 delete, 4 end point with Ctrl, 5 nothing;
    // hit receives the point under the cursor (-1 for none).
    int GetCursorState(int x, int y, bool ctrl, int* hit) const;
    bool ConstrainDraggedPoint(int& x, int& y) const;
    void PlaceDraggedPoint(int x, int y);
    void LiftDraggedPoint();
    // One drag step: the dragged point lands at x, y where the rules allow,
    // otherwise it is lifted off the curve.
    void DragPointTo(int x, int y);
    void InsertPoint(int index, int x, int y);
    void RemovePoint(int index);
    void Notify();

    bool EnsureBackBuffer(CDC* dc, int width, int height);
    void DrawGrid(CDC* dc, const RECT& rect);
    void DrawCurve(CDC* dc);

    BYTE m_pointTable[kCurveLevels] = {};  // spline of the points, recomputed on every draw
    BYTE m_curveTable[kCurveLevels] = {};  // the freehand table
    int m_pointCount = 0;
    POINT m_points[kCurveStatePoints] = {};
    int m_mode = 0;  // 0 freehand, non-zero point mode
    int m_gridDivisions = kGridDivisions;
    std::unique_ptr<CBitmap> m_backBuffer;
    int m_backWidth = 0;
    int m_backHeight = 0;
    RECT m_plot{0, 0, 0, 0};
    // 1442 move, 1521 freehand, 1212 add, 1225 delete, 1472 end point with Ctrl.
    std::unique_ptr<QCursor> m_cursors[5];
    int m_dragging = 0;
    int m_dirty = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_pointSize = 0;
    int m_hitRadius = 0;
    int m_lifted = 0;
    int m_draggedIndex = 0;
    int m_leftLimit = 0;
    int m_rightLimit = 0;
    UINT m_notifyMessage = 0;
    int m_endPointDrag = 0;
    int m_showPercent = 0;
    COLORREF m_curveColor = 0;
    int m_autoSquare = 1;
};
