#pragma once
// A list box whose items the user reorders by dragging. A left press on an
// item selects it as usual; once the pointer leaves the drag rectangle
// (SM_CXDRAG x SM_CYDRAG) with the button held, the drag begins (BeginDrag),
// every further move is a step (Dragging) and the release drops (Dropped);
// Esc cancels (CancelDrag). While a drag runs the selection stays where the
// press put it. Each hook is virtual so a subclass can take part; the
// defaults show an insertion mark before the item under the pointer and move
// the dragged item there on a drop. Client coordinates are the item area's
// (the viewport's). User-interface thread only.

#include <QListWidget>
#include <cstdint>
#include <string>

#include "platform/Win32Types.h"

// Cursor kinds Dragging answers.
constexpr UINT DL_STOPCURSOR = 1;
constexpr UINT DL_MOVECURSOR = 3;

class CDragListBox : public QListWidget {
public:
    explicit CDragListBox(QWidget* parent = nullptr);

    // List-box operations; indices out of range give -1 (LB_ERR) or empty results.
    int AddString(const std::string& text);
    int InsertString(int index, const std::string& text);  // -1 appends
    int DeleteString(int index);                           // the count left, or -1
    std::string GetText(int index) const;
    int GetCount() const { return count(); }
    int GetCurSel() const;
    int SetCurSel(int index);  // -1 clears the selection
    std::uintptr_t GetItemData(int index) const;
    int SetItemData(int index, std::uintptr_t data);
    // The item's rectangle in client coordinates; empty for an index out of range.
    RECT GetItemRect(int index) const;
    // The item under a client point; GetCount() for a point inside the client
    // area below the last item (the end of the list); -1 outside the client area.
    int ItemFromPt(POINT point) const;

    // The drag hooks. BeginDrag: true lets the drag begin (default: the mark
    // at the item under the point). Dragging: the mark follows the point;
    // answers DL_MOVECURSOR, or DL_STOPCURSOR outside the list. CancelDrag:
    // the mark goes. Dropped: the mark goes and the source item moves before
    // the item under the point (to the end below the last item); dropping
    // on the item itself or the one after it, or outside, changes nothing.
    virtual BOOL BeginDrag(POINT point);
    virtual UINT Dragging(POINT point);
    virtual void CancelDrag(POINT point);
    virtual void Dropped(int sourceIndex, POINT point);
    // Shows the insertion mark before the item (after the last for GetCount()); -1 removes it.
    virtual void DrawInsert(int index);

    int GetInsertIndex() const { return insertIndex_; }
    bool IsDragging() const { return dragging_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void EndDrag();

    bool armed_ = false;  // left press on an item, drag not yet begun
    bool dragging_ = false;
    int sourceIndex_ = -1;
    POINT pressPoint_{0, 0};
    POINT lastPoint_{0, 0};
    int insertIndex_ = -1;
};
