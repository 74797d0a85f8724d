/*
 * A single-selection list whose rows can be reordered with the mouse. A left press on a row arms
 * the drag, moving far enough starts it, release drops the row, and Escape or loss of focus
 * cancels. During a drag insertIndex_ holds the gap where the row would land, and paintEvent draws
 * it. Points are in viewport coordinates, and gaps run from 0 to count(), the last being the end.
 */
#include "platform/ui/DragListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

#include "platform/System.h"

namespace {

POINT ToPoint(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return POINT{p.x(), p.y()};
}

}  // namespace

// Qt's own drag and drop is off, so it does not compete with the drag run by the mouse handlers
// below.
CDragListBox::CDragListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int CDragListBox::AddString(const std::string& text) {
    addItem(QString::fromStdString(text));
    return count() - 1;
}

// An index of -1 appends, and count() is accepted as the end; the return value is the row actually
// used.
int CDragListBox::InsertString(int index, const std::string& text) {
    if (index < -1 || index > count())
        return -1;
    if (index == -1)
        index = count();
    insertItem(index, QString::fromStdString(text));
    return index;
}

int CDragListBox::DeleteString(int index) {
    if (index < 0 || index >= count())
        return -1;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete takeItem(index);
    return count();
}

std::string CDragListBox::GetText(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text().toStdString() : std::string();
}

// Reads the selection rather than the current row, because clearSelection leaves the current row
// set.
int CDragListBox::GetCurSel() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

int CDragListBox::SetCurSel(int index) {
    if (index < 0 || index >= count()) {
        clearSelection();
        return -1;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    return index;
}

// Returns 0 both for a missing row and for one whose data was not set.
std::uintptr_t CDragListBox::GetItemData(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry ? entry->data(Qt::UserRole).value<qulonglong>() : 0;
}

int CDragListBox::SetItemData(int index, std::uintptr_t data) {
    QListWidgetItem* entry = item(index);
    if (!entry)
        return -1;
    entry->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}

RECT CDragListBox::GetItemRect(int index) const {
    const QListWidgetItem* entry = item(index);
    if (!entry)
        return RECT{0, 0, 0, 0};
    const QRect r = visualItemRect(entry);
    // Right and bottom lie one past the last pixel. QRect::right() would give 99 for a left of 0
    // and a width of 100; this gives 100.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int CDragListBox::ItemFromPt(POINT point) const {
    const QPoint p(point.x, point.y);
    if (!viewport()->rect().contains(p))
        return -1;
    const QModelIndex index = indexAt(p);
    if (index.isValid())
        return index.row();
    // Inside the list but on no item: the end when below the last one.
    if (count() == 0)
        return 0;
    // With three rows of 20 pixels from the top, the last begins at 40, so y = 60 gives 3, the gap
    // at the end. A point beside the rows gives -1.
    const QRect last = visualItemRect(item(count() - 1));
    return p.y() >= last.top() + last.height() ? count() : -1;
}

BOOL CDragListBox::BeginDrag(POINT point) {
    DrawInsert(ItemFromPt(point));
    return TRUE;
}

UINT CDragListBox::Dragging(POINT point) {
    const int index = ItemFromPt(point);
    DrawInsert(index);
    return index < 0 ? DL_STOPCURSOR : DL_MOVECURSOR;
}

void CDragListBox::CancelDrag(POINT /*point*/) {
    DrawInsert(-1);
}

// The target is a gap counted with the row still in place. In A B C D, moving row 0 to gap 3 takes
// A out, lowers the target to 2 and gives B C A D; moving row 3 to gap 1 needs no shift and gives
// A D B C. The same item is reinserted, so its data goes along.
void CDragListBox::Dropped(int sourceIndex, POINT point) {
    DrawInsert(-1);
    int target = ItemFromPt(point);
    if (sourceIndex < 0 || sourceIndex >= count() || target < 0)
        return;
    if (target == sourceIndex || target == sourceIndex + 1)
        return;  // it would land where it is
    QListWidgetItem* moved = takeItem(sourceIndex);
    if (sourceIndex < target)
        --target;
    insertItem(target, moved);
    SetCurSel(target);
}

// Repaints only when the gap changes, as this is called on each move of a drag.
void CDragListBox::DrawInsert(int index) {
    if (index == insertIndex_)
        return;
    insertIndex_ = index;
    viewport()->update();
}

void CDragListBox::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
    const POINT p = ToPoint(event);
    const int index = ItemFromPt(p);
    // ItemFromPt also answers count() for the space below the rows, which is no row to drag.
    if (event->button() == Qt::LeftButton && !dragging_ && index >= 0 && index < count()) {
        armed_ = true;
        sourceIndex_ = index;
        pressPoint_ = p;
    }
}

void CDragListBox::mouseMoveEvent(QMouseEvent* event) {
    // Once armed, moves are kept from the base class, which would otherwise change the selection
    // as the pointer passes over rows.
    if (!armed_ && !dragging_) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const POINT p = ToPoint(event);
    // Kept for CancelDrag, since key and focus events carry no position.
    lastPoint_ = p;
    if (armed_) {
        // The drag begins once the pointer leaves the drag rectangle around the press.
        if (std::abs(p.x - pressPoint_.x) <= GetSystemMetrics(SM_CXDRAG) / 2 &&
            std::abs(p.y - pressPoint_.y) <= GetSystemMetrics(SM_CYDRAG) / 2)
            return;
        // Cleared before BeginDrag, so a refused drag is not tried again until the next press.
        armed_ = false;
        if (!BeginDrag(pressPoint_))
            return;
        dragging_ = true;
    }
    Dragging(p);
}

void CDragListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        // Copied first, because EndDrag resets sourceIndex_ to -1 and Dropped would then do
        // nothing.
        const int source = sourceIndex_;
        EndDrag();
        Dropped(source, ToPoint(event));
        return;
    }
    armed_ = false;
    QListWidget::mouseReleaseEvent(event);
}

void CDragListBox::keyPressEvent(QKeyEvent* event) {
    if (dragging_ && event->key() == Qt::Key_Escape) {
        EndDrag();
        CancelDrag(lastPoint_);
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CDragListBox::focusOutEvent(QFocusEvent* event) {
    if (dragging_) {
        EndDrag();
        CancelDrag(lastPoint_);
    }
    QListWidget::focusOutEvent(event);
}

// Resets the drag state but leaves the insertion mark; Dropped or CancelDrag must follow to remove
// it.
void CDragListBox::EndDrag() {
    dragging_ = false;
    armed_ = false;
    sourceIndex_ = -1;
}

void CDragListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    // An empty list has no row to measure the line from.
    if (insertIndex_ < 0 || count() == 0)
        return;
    // A line across the list at the gap before the item, with a notch at its left end.
    const bool atEnd = insertIndex_ >= count();
    const QRect r = visualItemRect(item(atEnd ? count() - 1 : insertIndex_));
    // With rows of 20 pixels, gap 1 is drawn at the top of row 1, y = 20; in a list of three, gap
    // 3 is drawn under row 2, y = 60.
    const int y = atEnd ? r.top() + r.height() : r.top();
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 2));
    painter.drawLine(0, y, viewport()->width(), y);
    painter.drawLine(1, y - 3, 1, y + 3);
}
