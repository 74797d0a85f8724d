#pragma once
// A leaf vector object for tests: a rectangle of its extent at its origin.
// In the drag and move edit modes it follows a drag to its drag position and
// goes there when the mode is left, as a real leaf does.

#include "objects/ObjectKind.h"
#include "objects/VectorObject.h"

class PlacedLeaf : public C_VectorObject {
public:
    explicit PlacedLeaf(RECT area = {0, 0, 0, 0}) {
        m_kind = kObjectKindShape;
        Place(area);
    }
    POINT* GetPosition(POINT* point) const override {
        *point = m_origin;
        return point;
    }
    int MoveTo(int x, int y) override { return SetPosition(x, y); }
    int SetPosition(int x, int y) override {
        m_origin = {x, y};
        return UpdateBounds();
    }
    int MoveBy(int dx, int dy) override { return SetPosition(m_origin.x + dx, m_origin.y + dy); }
    int UpdateBounds() override {
        m_bounds = {m_origin.x, m_origin.y, m_origin.x + m_extent.cx, m_origin.y + m_extent.cy};
        m_imageRect = m_bounds;
        return TRUE;
    }
    int UpdateDragBounds() override {
        m_dragBounds = {m_dragAt.x, m_dragAt.y, m_dragAt.x + m_extent.cx, m_dragAt.y + m_extent.cy};
        return TRUE;
    }
    int UpdateBoundsEx(int which, BOOL setMode, int mode) override {
        if (setMode)
            SetEditModeRaw(mode);
        return which == 0 ? UpdateBounds() : which == 1 ? UpdateDragBounds() : FALSE;
    }
    void SetEditModeRaw(int mode) override {
        const bool dragging = m_editMode == kObjectEditDrag || m_editMode == kObjectEditMove;
        if (mode != kObjectEditNone) {
            if (mode == kObjectEditDrag || mode == kObjectEditMove)
                m_dragAt = m_origin;
            m_editMode = mode;
            return;
        }
        if (dragging)
            SetPosition(m_dragAt.x, m_dragAt.y);
        m_editMode = kObjectEditNone;
    }
    int DragTo(int x0, int y0, int x1, int y1, int) override {
        m_dragAt = {m_origin.x + x1 - x0, m_origin.y + y1 - y0};
        return UpdateDragBounds();
    }
    // Placed at the rectangle.
    void Place(const RECT& area) {
        m_origin = {area.left, area.top};
        m_extent = {area.right - area.left, area.bottom - area.top};
        UpdateBounds();
    }

    POINT m_origin{0, 0};
    SIZE m_extent{0, 0};
    POINT m_dragAt{0, 0};
};
