#pragma once
// Drag-reorderable list boxes that tell their parent window about reordering.
//
// C_DragListBox: after every drop (whether or not an item moved) it sends
// UM_FILE_LIST_CHANGED with its control id to the parent. Each item may have
// a clickable hot area (hotRect, relative to the item's rectangle): a left
// press or double-click inside it records the item (GetHitItem) and sends
// WM_COMMAND (the list's id, code 0, lParam the list) to the parent, and
// nothing else happens: no selection change and no drag.
//
// C_NotifyDragListBox: posts UM_DRAG_INSERT_INDEX to the parent at every
// step of a drag with the insertion index (also when it did not change), and
// -1 when the drag ends or is cancelled.
// User-interface thread only.

#include <cstdint>

#include "platform/ui/DragListBox.h"

class C_DragListBox : public CDragListBox {
public:
    explicit C_DragListBox(QWidget* parent = nullptr);
    ~C_DragListBox() override;

    void SetHotRect(const RECT& rect) { hotRect = rect; }
    int GetHitItem() const { return hitItem; }
    // Off: the empty part of the list shows the button face instead of the list's background.
    void SetDefaultErase(int flag);

    void Dropped(int sourceIndex, POINT point) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // True when the click hit an item's hot area and was reported.
    bool HotClick(QMouseEvent* event);

    std::int32_t hitItem = 0;
    RECT hotRect{0, 0, 0, 0};
    std::int32_t defaultErase = 1;
    bool hotPressed_ = false;  // the release of a hot-area click is swallowed too
};

class C_NotifyDragListBox : public CDragListBox {
public:
    explicit C_NotifyDragListBox(QWidget* parent = nullptr);
    ~C_NotifyDragListBox() override;

    void DrawInsert(int index) override;
};
