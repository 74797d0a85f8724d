/*
 * Runs the popup grid from opening to the final pick. Mouse and keys are turned into an item index
 * and go through SetHotItem to the owner, which holds the real selection; the grid then reads it
 * back, scrolls and repaints. The first visible row, m_topRow, is shared by painting, hit testing
 * and the scroll bar. A pick ends by confirming or cancelling at the owner and then hiding the
 * window. Create has to come first, then SetGeometry, then ShowBesideOwner for each opening.
 */
#include "common/ui/ImageListWnd.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <memory>

#include "common/Sizes.h"
#include "common/ui/DrawingHelpers.h"
#include "common/ui/ImageComboBox.h"
#include "common/ui/ImageComboHelpers.h"
#include "image/Image.h"
#include "platform/System.h"
#include "platform/ui/Window.h"

using namespace image_combo;

namespace {

constexpr UINT kNameFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

}  // namespace

C_ImageListWnd::C_ImageListWnd() = default;

C_ImageListWnd::~C_ImageListWnd() {
    m_open = false;
    m_cacheBitmap.reset();
}

// Works once per object: a second call, or a null owner, returns false and changes nothing.
bool C_ImageListWnd::Create(C_ImageComboBox* owner) {
    if (!owner || m_owner)
        return false;
    m_owner = owner;
    // A popup window owned by the combo: it takes the mouse and the keys while shown.
    setParent(owner, Qt::Popup | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Image List"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the background first, so paintEvent and the scroll bar have to cover the
    // whole window between them.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, 1, 1);

    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    SetDlgCtrlID(m_scrollBar, 1);
    // If the bar could take the focus, clicking it would send the grid a focus loss, and that
    // cancels the pick.
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_scrollBar->setEnabled(false);
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setPageStep(1);  // pages are one row long
    m_scrollBar->setRange(0, 0);
    // The window is still 1 by 1, which makes the client height -1; the lower bound turns that
    // into 0. ShowBesideOwner places the bar again at its real size.
    const RECT bar = GetScrollBarRect();
    m_scrollBar->setGeometry(kBorder + bar.left, kBorder + bar.top, std::max(0, bar.right - bar.left),
                             std::max(0, bar.bottom - bar.top));
    // Moving the bar scrolls the view and leaves the selection alone. The flag tells the user's
    // moves from the setValue calls made here, which would otherwise lead back into ScrollTo.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_settingBar)
            ScrollTo(value);
    });
    return true;
}

// Only computes the size; the window takes it in ShowBesideOwner. The lower bounds of 1 matter
// because columns and cell sizes are divisors elsewhere. With 4 columns, 3 rows, cells of 72 x 72
// and a bar 16 wide, the window is 2 + 16 + 288 = 306 wide and 216 + 2 = 218 high.
void C_ImageListWnd::SetGeometry(int columns, int rows, int cellWidth, int cellHeight) {
    m_columns = std::max(columns, 1);
    m_rows = std::max(rows, 1);
    m_cellWidth = std::max(cellWidth, 1);
    m_cellHeight = std::max(cellHeight, 1);
    const int extent = ScrollBarExtent(m_owner ? static_cast<QWidget*>(m_owner) : this);
    m_windowSize =
        RECT{0, 0, 2 * kBorder + extent + m_columns * m_cellWidth, m_rows * m_cellHeight + 2 * kBorder};
}

RECT C_ImageListWnd::GetScrollBarRect() const {
    const int extent = ScrollBarExtent(m_owner ? static_cast<const QWidget*>(m_owner) : this);
    return RECT{ClientWidth() - extent, 0, ClientWidth(), ClientHeight()};
}

// Rounds up so that a partly filled last row counts: 10 items in 4 columns give 13 / 4 = 3 rows.
// An empty list, or the base combo's count of -1, gives 0.
int C_ImageListWnd::TotalRows() const {
    const int count = m_owner ? m_owner->GetCount() : 0;
    return count > 0 ? (count + m_columns - 1) / m_columns : 0;
}

void C_ImageListWnd::UpdateScrollBar() {
    if (!m_scrollBar)
        return;
    const int totalRows = TotalRows();
    m_settingBar = true;
    if (m_rows < totalRows) {
        // The maximum is the highest useful top row: 10 rows with 4 visible give 0 to 6. The range
        // goes in before the value, because the bar would clamp a new value to its old range.
        m_scrollBar->setRange(0, totalRows - m_rows);
        m_scrollBar->setValue(m_topRow);
    }
    m_scrollBar->setEnabled(m_rows < totalRows);
    m_settingBar = false;
}

void C_ImageListWnd::ScrollTo(int topRow) {
    if (!m_scrollBar)
        return;
    const int position = std::clamp(topRow, 0, std::max(m_scrollBar->maximum(), 0));
    m_topRow = position;
    m_settingBar = true;
    m_scrollBar->setValue(position);
    m_settingBar = false;
    repaint();
}

// Tries the right side of the combo, then the left, then again with one column less; a single
// column that still fits nowhere is centred in the work area. With 100 pixels free on the right,
// none on the left, cells 72 wide and a bar of 16, four columns (306) shrink to one (90).
void C_ImageListWnd::ShowBesideOwner() {
    if (!m_owner)
        return;
    const QPoint origin = m_owner->mapToGlobal(QPoint(0, 0));
    const RECT owner{origin.x(), origin.y(), origin.x() + m_owner->width(), origin.y() + m_owner->height()};
    const RECT work = GetWorkArea();
    int x = 0;
    for (;;) {
        const int w = m_windowSize.right - m_windowSize.left;
        if (owner.right + w <= work.right) {
            x = owner.right;
            break;
        }
        if (owner.left - w >= work.left) {
            x = owner.left - w;
            break;
        }
        if (m_columns <= 1) {
            x = work.left + (work.right - w - work.left) / 2;
            break;
        }
        // Columns given up to fit stay given up.
        SetGeometry(m_columns - 1, m_rows, m_cellWidth, m_cellHeight);
    }
    const int w = m_windowSize.right - m_windowSize.left;
    const int h = m_windowSize.bottom - m_windowSize.top;
    int y = owner.top;
    // Up to 4 pixels past the bottom are tolerated; beyond that the window moves up to end 4 above
    // it. With the work area ending at 1000, a height of 218 and a top of 800, the end would be
    // 1018, so y becomes 778.
    if (owner.top + h > work.bottom + 4)
        y = work.bottom - h - 4;

    setGeometry(x, y, w, h);
    if (m_scrollBar) {
        const RECT bar = GetScrollBarRect();
        m_scrollBar->setGeometry(kBorder + bar.left, kBorder + bar.top, std::max(0, bar.right - bar.left),
                                 std::max(0, bar.bottom - bar.top));
    }
    // Comes after the loop because the top row depends on the final number of columns, and before
    // show so that the first paint is already scrolled to the selection.
    SetHotItem(m_owner->GetCurSel(), true);
    m_open = true;
    m_buttonDown = false;
    show();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void C_ImageListWnd::SetHotItem(int index, bool init) {
    if (!m_owner)
        return;
    if (init) {
        m_openingItem = m_hotItem = index;
        m_topRow = m_owner->GetCurSel() / m_columns;
        // With 10 rows, 4 visible and the selection in row 9, the loop moves the top row back to
        // 6, which is also the scroll bar's maximum.
        const int totalRows = TotalRows();
        // The last page is full when the list has rows enough.
        while (totalRows - m_topRow < m_rows && m_topRow > 0)
            --m_topRow;
    } else if (m_owner->SelectFromDropDown(index, false, false)) {
        // The hot item is read back from the owner, not taken from the argument, since callers
        // pass indexes that may lie outside the list. When the selection did not change, neither
        // the hot item nor the view moves.
        m_hotItem = m_owner->GetCurSel();
        // Scrolls only as far as needed. With 4 columns, 3 rows and top row 2, items 8 to 19 are
        // visible: item 7 moves the top row to 1, item 20 moves it to 3.
        while (m_hotItem < m_topRow * m_columns && m_topRow > 0)
            --m_topRow;
        while (m_hotItem > (m_topRow + m_rows) * m_columns - 1)
            ++m_topRow;
        repaint();
    }
    UpdateScrollBar();
}

void C_ImageListWnd::OnKeyDownClose(bool cancel) {
    if (m_owner)
        m_owner->SelectFromDropDown(m_hotItem, true, cancel);
    Close();
}

void C_ImageListWnd::Close() {
    // Must be cleared before hide: hideEvent calls OnKillFocus, which would otherwise cancel a
    // pick that was just confirmed.
    m_open = false;
    m_buttonDown = false;
    hide();
}

void C_ImageListWnd::OnKillFocus() {
    if (!m_open)
        return;
    // Cleared before the owner is called, so that further focus or hide events during the cancel
    // return at once and the selection is restored a single time.
    m_open = false;
    if (m_owner)
        m_owner->SelectFromDropDown(m_hotItem, true, true);
    Close();
}

int C_ImageListWnd::IndexAt(int x, int y) const {
    // With cells of 72 x 72, 4 columns and top row 2, the point 150, 80 is in visible row 1 and
    // column 2: (1 + 2) * 4 + 2 = 14.
    return (y / m_cellHeight + m_topRow) * m_columns + x / m_cellWidth;
}

// Composes the cell in a bitmap kept between calls and copies it over in one go; without a usable
// bitmap it draws straight into the given context. Cells past the last item are only filled with
// the background brush.
void C_ImageListWnd::DrawCell(CDC* dc, const RECT& cell, int index, bool selected, bool isItem,
                              CBrush* background) {
    if (!dc || !m_owner)
        return;
    std::unique_ptr<CDC> memory = CDC::CreateCompatibleDC(dc);
    bool buffered = EnsureCompatibleBitmap(m_cacheBitmap, m_cacheWidth, m_cacheHeight, dc, cell.left,
                                           cell.top, cell.right, cell.bottom);
    if (buffered) {
        memory->SelectObject(m_cacheBitmap.get());
        buffered = memory->GetPainter() != nullptr;
    }
    CDC* target = buffered ? memory.get() : dc;
    // The buffer has its origin at the cell's corner, so everything below has to use rect and
    // target, not cell and dc.
    const RECT rect = buffered ? RECT{0, 0, cell.right - cell.left, cell.bottom - cell.top} : cell;

    CFont font;
    CFont* previousFont = MakeWindowFont(m_owner, font) ? target->SelectObject(&font) : nullptr;
    if (!isItem) {
        target->FillRect(rect, background);
    } else {
        CBrush fill;
        fill.CreateSolidBrush(SysColor(m_owner, selected ? QPalette::Highlight : QPalette::Base));
        target->FillRect(rect, &fill);
        // The 4 pixel margin matches the 8 pixels the combo adds to the image size. For 64 x 64
        // images and a text height of 16, a named cell is 72 x 92: the inside is 64 x 84, the name
        // takes the lower 20, and 64 x 64 remain for the image.
        const RECT inner{rect.left + 4, rect.top + 4, rect.right - 4, rect.bottom - 4};
        RECT imageArea = inner;
        if (m_owner->HasItemNames()) {
            const CFont* measured = font.IsValid() ? &font : GetDefaultFont();
            const int textHeight = measured ? FontCellHeight(*measured) : 0;
            RECT nameArea{inner.left, inner.bottom - (textHeight + 4), inner.right, inner.bottom};
            imageArea.bottom = nameArea.top;
            const std::string name = m_owner->GetItemName(index);
            if (!name.empty()) {
                target->SetTextColor(
                    SysColor(m_owner, selected ? QPalette::HighlightedText : QPalette::Text));
                target->SetBkMode(TRANSPARENT);
                target->DrawText(name, nameArea, m_textFormat | kNameFormat);
            }
        }
        const int areaWidth = imageArea.right - imageArea.left;
        const int areaHeight = imageArea.bottom - imageArea.top;
        const C_Image* image = m_owner->GetItemImage(index);
        int imageWidth = 0;
        int imageHeight = 0;
        if (image && image->IsValid())
            image->GetSize(imageWidth, imageHeight);
        if (imageWidth > 0 && imageHeight > 0 && areaWidth > 0 && areaHeight > 0) {
            FitSizeKeepAspect(imageWidth, imageHeight, areaWidth, areaHeight);
            // Half of the space left over goes on each side: a picture drawn 64 x 32 in an area of
            // 64 x 64 starts 16 pixels down.
            image->DrawDib(target, imageArea.left + (areaWidth - imageWidth) / 2,
                           imageArea.top + (areaHeight - imageHeight) / 2, imageWidth, imageHeight, 0, 0, -1,
                           -1);
        } else if (!image || !image->IsValid()) {
            // An item without a valid image gets the plain background here, so when selected it
            // shows the highlight only in its margin and behind its name.
            target->FillRect(imageArea, background);
        }
    }
    // The font is a local that is destroyed before the memory context, so it must not stay
    // selected.
    if (previousFont)
        target->SelectObject(previousFont);
    if (buffered) {
        // The bitmap is released from the context before its image is read, so that drawing on it
        // has ended.
        memory->SelectObject(nullptr);
        dc->DrawImage(cell.left, cell.top, m_cacheBitmap->GetImage());
    }
}

void C_ImageListWnd::paintEvent(QPaintEvent*) {
    if (!m_owner)
        return;
    QPainter painter(this);
    painter.setPen(m_owner->palette().color(QPalette::Shadow));
    painter.setBrush(Qt::NoBrush);
    // A QPainter outline reaches one pixel beyond the given width and height, hence the - 1 to
    // keep the border inside the window.
    painter.drawRect(0, 0, width() - 1, height() - 1);

    const int cellsWidth = m_columns * m_cellWidth;
    const int cellsHeight = m_rows * m_cellHeight;
    CBitmap client;
    client.GetImage() = QImage(cellsWidth, cellsHeight, QImage::Format_RGB32);
    if (client.GetImage().isNull())
        return;
    {
        // The inner block ends the context, and with it the drawing on the image, before the
        // finished grid is copied to the window.
        CDC dc;
        dc.SelectObject(&client);
        CBrush background;
        background.CreateSolidBrush(SysColor(m_owner, QPalette::Base));
        const int cur = m_owner->GetCurSel();
        const int last = m_owner->GetCount() - 1;
        int index = m_topRow * m_columns;
        for (int row = m_topRow; row < m_topRow + m_rows; ++row) {
            for (int column = 0; column < m_columns; ++column, ++index) {
                const int left = column * m_cellWidth;
                const int top = (row - m_topRow) * m_cellHeight;
                const RECT cell{left, top, left + m_cellWidth, top + m_cellHeight};
                // The index runs on past the list: 10 items in a grid of 4 x 3 leave cells 10 and
                // 11, which are drawn blank.
                DrawCell(&dc, cell, index, index == cur, index <= last, &background);
            }
        }
        dc.SelectObject(nullptr);
    }
    painter.drawImage(kBorder, kBorder, client.GetImage());
}

void C_ImageListWnd::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Tested before the button, so a press of any button outside closes the drop-down, while
    // inside only the left one acts.
    if (!rect().contains(point)) {
        // A popup gets the clicks made elsewhere: the pick is cancelled.
        OnKillFocus();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_buttonDown = true;
    SetHotItem(IndexAt(point.x() - kBorder, point.y() - kBorder), false);
}

void C_ImageListWnd::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    const int x = point.x() - kBorder;
    const int y = point.y() - kBorder;
    if (!m_buttonDown) {
        // A press made elsewhere (the one that opened the drop-down) dragged
        // into the grid: from here on the drop-down has the mouse.
        if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight())
            return;
        m_buttonDown = true;
    }
    SetHotItem(IndexAt(x, y), false);
}

void C_ImageListWnd::mouseReleaseEvent(QMouseEvent* event) {
    // Only a press made in the drop-down, or dragged into it, counts (not the
    // bare release of the one that opened it).
    if (event->button() != Qt::LeftButton || !m_buttonDown)
        return;
    const QPoint point = event->position().toPoint();
    const int x = point.x() - kBorder;
    const int y = point.y() - kBorder;
    SetHotItem(IndexAt(x, y), false);
    m_buttonDown = false;
    // A release outside the client area picks nothing: the drop-down stays open on the item
    // browsed to.
    if (x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight()) {
        m_owner->SelectFromDropDown(m_hotItem, true, false);
        Close();
    }
}

void C_ImageListWnd::keyPressEvent(QKeyEvent* event) {
    if (!m_owner)
        return;
    const int cur = m_owner->GetCurSel();
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnKeyDownClose(false);
            break;
        case Qt::Key_Escape:
            // Browses back to the opening item first, so that the hot item handed over with the
            // cancel is that one and not the last one browsed.
            SetHotItem(m_openingItem, false);
            OnKeyDownClose(true);
            break;
        case Qt::Key_PageUp:
            // A page is one row less than the grid shows, so one row of context remains: with 4
            // columns and 3 rows the move is 8 items.
            SetHotItem(cur - (m_rows - 1) * m_columns, false);
            break;
        case Qt::Key_PageDown:
            SetHotItem(cur + (m_rows - 1) * m_columns, false);
            break;
        case Qt::Key_End:
            SetHotItem(m_owner->GetCount() - 1, false);
            break;
        case Qt::Key_Home:
            SetHotItem(0, false);
            break;
        case Qt::Key_Left:
            SetHotItem(cur - 1, false);
            break;
        case Qt::Key_Right:
            SetHotItem(cur + 1, false);
            break;
        case Qt::Key_Up:
            SetHotItem(cur - m_columns, false);
            break;
        case Qt::Key_Down:
            SetHotItem(cur + m_columns, false);
            break;
        default:
            break;  // other keys are ignored
    }
}

void C_ImageListWnd::focusOutEvent(QFocusEvent*) {
    if (isVisible())
        OnKillFocus();
}

void C_ImageListWnd::hideEvent(QHideEvent* event) {
    // Hidden from outside (the system closed the popup): as a loss of focus.
    OnKillFocus();
    QWidget::hideEvent(event);
}
