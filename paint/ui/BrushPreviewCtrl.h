#pragma once
// C_BrushPreviewCtrl: the angle and roundness diagram of the Brush Settings
// dialog. It draws the brush's ellipse with an angle handle and two roundness
// handles; dragging the angle handle (or pressing anywhere but on a roundness
// handle) turns the brush toward the mouse, dragging a roundness handle sets
// the roundness from its distance to the centre. After every change it posts
// UM_BRUSH_PREVIEW_CHANGED to its parent, which rewrites its fields and
// redraws. The brush and the tip image are observed, never owned.
// User-interface thread only.

#include <QWidget>
#include <memory>

#include "platform/Win32Types.h"
#include "platform/ui/Messages.h"

// Posted to the parent after a change of the brush's angle or roundness, and
// when a drag ends; no parameters. The preview pad's report has the same number.
constexpr UINT UM_BRUSH_PREVIEW_CHANGED = WM_USER + 9;

class C_BrushDefinition;
class C_Image;
class CBitmap;
class CDC;

class C_BrushPreviewCtrl : public QWidget {
public:
    explicit C_BrushPreviewCtrl(QWidget* parent = nullptr);
    ~C_BrushPreviewCtrl() override;

    // The brush to show and change, and the 400 x 400 grey image it is drawn through.
    void SetBrush(C_BrushDefinition* brush, C_Image* tipImage);
    // Composes the diagram off screen (directly on dc without a bitmap).
    void DrawItem(CDC* dc);

    bool IsDragging() const { return m_dragging; }
    bool IsAngleDrag() const { return m_angleDrag; }
    // The handle centres of the last drawing: angle, roundness 1, roundness 2.
    const POINT* GetHandles() const { return m_handles; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool OnRoundnessHandle(const POINT& point) const;
    void UpdateCursor(const POINT& point);
    void EndDrag();
    void DragTo(const POINT& point);

    C_BrushDefinition* m_brush = nullptr;
    C_Image* m_tipImage = nullptr;
    std::unique_ptr<CBitmap> m_bitmap;
    int m_bitmapWidth = 0;
    int m_bitmapHeight = 0;
    bool m_dragging = false;
    bool m_angleDrag = false;
    int m_tolerance = 0;
    POINT m_handles[3] = {{0, 0}, {0, 0}, {0, 0}};
};
