/*
 * Adds messages to the parent window to a drag list. In C_DragListBox both press handlers ask
 * HotClick first; after a hit, hotPressed_ keeps the following moves and the release from the base
 * class, which never saw the press. C_NotifyDragListBox lets the base draw the insertion mark and
 * then posts the index.
 */
#include "common/ui/DragListBox.h"

#include <QMouseEvent>

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

C_DragListBox::C_DragListBox(QWidget* parent) : CDragListBox(parent) {}

C_DragListBox::~C_DragListBox() = default;

void C_DragListBox::SetDefaultErase(int flag) {
    defaultErase = flag;
    viewport()->setBackgroundRole(defaultErase ? QPalette::Base : QPalette::Button);
    viewport()->update();
}

void C_DragListBox::Dropped(int sourceIndex, POINT point) {
    // The base class handles the drop first, because SendMessage runs the parent's handler before
    // it returns.
    CDragListBox::Dropped(sourceIndex, point);
    SendMessage(parentWidget(), UM_FILE_LIST_CHANGED, static_cast<WPARAM>(GetDlgCtrlID(this)), 0);
}

bool C_DragListBox::HotClick(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return false;
    const QPoint p = event->position().toPoint();
    const int index = ItemFromPt(POINT{p.x(), p.y()});
    if (index < 0 || index >= GetCount())
        return false;
    const RECT item = GetItemRect(index);
    // An item at (0, 40) with hotRect {2, 2, 18, 18} is hot from (2, 42) over 16 x 16 pixels. The
    // default hotRect is empty and contains no point.
    const QRect hot(item.left + hotRect.left, item.top + hotRect.top, hotRect.right - hotRect.left,
                    hotRect.bottom - hotRect.top);
    if (!hot.contains(p))
        return false;
    // Stored before the command goes out, so the parent's handler can already read it through
    // GetHitItem.
    hitItem = index;
    SendCommandToParent(this, 0);
    return true;
}

void C_DragListBox::mousePressEvent(QMouseEvent* event) {
    hotPressed_ = HotClick(event);
    if (!hotPressed_)
        CDragListBox::mousePressEvent(event);
}

void C_DragListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    hotPressed_ = HotClick(event);
    if (!hotPressed_)
        CDragListBox::mouseDoubleClickEvent(event);
}

void C_DragListBox::mouseMoveEvent(QMouseEvent* event) {
    if (hotPressed_)
        return;  // a hot-area click neither selects nor drags
    CDragListBox::mouseMoveEvent(event);
}

void C_DragListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (hotPressed_) {
        hotPressed_ = false;
        return;
    }
    CDragListBox::mouseReleaseEvent(event);
}

C_NotifyDragListBox::C_NotifyDragListBox(QWidget* parent) : CDragListBox(parent) {}

C_NotifyDragListBox::~C_NotifyDragListBox() = default;

void C_NotifyDragListBox::DrawInsert(int index) {
    CDragListBox::DrawInsert(index);
    // The cast through the signed LPARAM keeps the sign of -1, so the receiver can cast back and
    // read -1.
    PostMessage(parentWidget(), UM_DRAG_INSERT_INDEX, static_cast<WPARAM>(static_cast<LPARAM>(index)), 0);
}
