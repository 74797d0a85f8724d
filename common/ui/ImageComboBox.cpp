/*
 * Shows the current image in a combo-style field and opens a separate popup for choosing another.
 * Both ways of creating it run PreSubclassWindow, which makes the popup; without a popup the keys
 * still change the selection. OpenDropDown keeps the selection in m_savedSel, the popup's choices
 * come in through SelectFromDropDown, and a cancel brings the saved one back. Final choices and
 * selection keys end in NotifySelChange. Painting goes through a cached bitmap when one can be
 * made.
 */
#include "common/ui/ImageComboBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "common/ui/DrawingHelpers.h"
#include "common/ui/ImageComboHelpers.h"
#include "common/ui/ImageListWnd.h"
#include "image/Image.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

using namespace image_combo;

namespace {

constexpr UINT DT_END_ELLIPSIS = 0x8000;

}  // namespace

C_ImageComboBox::C_ImageComboBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted: nothing is erased first
}

C_ImageComboBox::~C_ImageComboBox() {
    // The popup was created with this combo as its argument, so it is destroyed while the combo is
    // still whole.
    m_popup.reset();
    m_cacheBitmap.reset();
}

bool C_ImageComboBox::SubclassDlgItem(int id, QWidget* parent) {
    if (!ReplaceDlgItem(parent, id, this))
        return false;
    PreSubclassWindow();
    return true;
}

bool C_ImageComboBox::Create(QWidget* parent, const RECT& rect, int id) {
    if (!parent)
        return false;
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    SetDlgCtrlID(this, id);
    // Comes after setGeometry because PreSubclassWindow computes the image rectangle from the
    // current width and height.
    PreSubclassWindow();
    show();
    return true;
}

void C_ImageComboBox::PreSubclassWindow() {
    m_popup = std::make_unique<C_ImageListWnd>();
    if (!m_popup->Create(this))
        m_popup.reset();  // the combo works without a drop-down

    RECT rect{0, 0, width(), height()};
    // The sunken edge is two pixels on each side.
    rect.left += 2;
    rect.top += 2;
    rect.right -= 2;
    rect.bottom -= 2;
    rect.right -= ScrollBarExtent(this);
    // With a combo of 100 x 60 and a scroll bar extent of 17, rect is {2, 2, 81, 58} here and the
    // image rectangle becomes {6, 6, 77, 54}.
    m_imageRect = RECT{rect.left + 4, rect.top + 4, rect.right - 4, rect.bottom - 4};

    if (m_popup) {
        m_popup->SetGeometry(4, 3, 158, 158);
        m_popup->SetTextFormat(DT_END_ELLIPSIS);
    }
}

void C_ImageComboBox::SetDropDownGeometry(int columns, int rows, int imageWidth, int imageHeight) {
    if (!m_popup)
        return;
    // An image 48 high gives a cell of 56; with item names and a text height of 16 it grows to 76.
    int cellHeight = imageHeight + 8;
    if (HasItemNames())
        cellHeight += GetTextHeight() + 4;
    m_popup->SetGeometry(columns, rows, imageWidth + 8, cellHeight);
}

int C_ImageComboBox::GetTextHeight() const {
    CFont font;
    const int height = MakeWindowFont(parentWidget(), font) ? FontCellHeight(font) : 0;
    // 16 stands in when the font cannot be made or reports no height, so the result is always
    // positive.
    return height > 0 ? height : 16;
}

void C_ImageComboBox::SetLocked(bool locked) {
    if (m_locked == locked)
        return;
    m_locked = locked;
    update();
}

// Returns whether index was already valid, and corrects it only with writeBack. Of 5 items, 7
// becomes 4 and returns false. For an empty list the one valid index is -1.
bool C_ImageComboBox::ClampIndex(int& index, bool writeBack) const {
    const int count = GetCount();
    int clamped = index;
    if (count <= 0)
        clamped = -1;
    else if (clamped < 0)
        clamped = 0;
    else if (clamped > count - 1)
        clamped = count - 1;
    const bool inside = clamped == index;
    if (writeBack)
        index = clamped;
    return inside;
}

// A call that is not final changes just the selection shown; a final one also posts the change,
// even when the index was already selected. A cancel ignores index, returns to m_savedSel and
// posts nothing, so it relies on OpenDropDown having saved the selection.
void C_ImageComboBox::SelectItem(int index, bool isFinal, bool cancel) {
    ClampIndex(index, true);
    if (cancel) {
        SetCurSel(m_savedSel);
        update();
    } else if (index != GetCurSel()) {
        SetCurSel(index);
        update();
    }
    // Cleared only now, because the cancel branch above still needs the saved value.
    if (isFinal)
        m_savedSel = -1;
    if (cancel)
        return;
    if (isFinal)
        NotifySelChange();
}

bool C_ImageComboBox::SelectFromDropDown(int index, bool isFinal, bool cancel) {
    // Comparing the selection before and after, not the index, makes a clamped index count
    // correctly: with item 4 of 0 to 4 selected, index 9 ends at 4 and returns false.
    const int before = GetCurSel();
    SelectItem(index, isFinal, cancel);
    return GetCurSel() != before;
}

void C_ImageComboBox::NotifySelChange() {
    // Posted, not sent, so the parent handles it after the current mouse or key handling has
    // returned.
    PostCommandToParent(this, CBN_SELCHANGE);
}

void C_ImageComboBox::OpenDropDown() {
    if (!m_popup || m_locked)
        return;
    m_savedSel = GetCurSel();
    m_popup->ShowBesideOwner();
}

void C_ImageComboBox::Paint(CDC* dc) {
    RECT rect{0, 0, width(), height()};
    DrawSunkenEdge(this, dc, rect);
    RECT area = rect;
    // A locked combo gets no button, and its image area keeps the full width.
    if (!m_locked) {
        // The max keeps the button from starting left of the field when the combo is narrower than
        // a scroll bar.
        const RECT button{std::max(rect.left, rect.right - ScrollBarExtent(this)), rect.top, rect.right,
                          rect.bottom};
        DrawComboButton(this, dc, button);
        area.right = button.left;
    }
    CBrush fill;
    fill.CreateSolidBrush(SysColor(this, hasFocus() ? QPalette::Highlight : QPalette::Base));
    if (area.right > area.left && area.bottom > area.top)
        dc->FillRect(area, &fill);
    if (const C_Image* image = GetCurImage(); image && image->IsValid()) {
        area = RECT{area.left + 4, area.top + 4, area.right - 4, area.bottom - 4};
        image->DrawInRect(dc, m_imageDrawMode, area);
    }
    // After an image was drawn, area is the inner rectangle, 4 pixels smaller on each side;
    // without one the overlay gets the whole field.
    DrawOverlay(dc, area);
}

void C_ImageComboBox::paintEvent(QPaintEvent*) {
    if (width() < 1 || height() < 1)
        return;
    std::unique_ptr<CDC> screen = CDC::GetScreenDC();
    std::unique_ptr<CDC> memory = screen ? CDC::CreateCompatibleDC(screen.get()) : nullptr;
    bool buffered = memory && EnsureCompatibleBitmap(m_cacheBitmap, m_cacheWidth, m_cacheHeight, screen.get(),
                                                     0, 0, width(), height());
    if (buffered) {
        memory->SelectObject(m_cacheBitmap.get());
        // A memory context without a painter cannot be drawn on, so this case also falls back to
        // painting directly.
        buffered = memory->GetPainter() != nullptr;
    }
    if (buffered) {
        Paint(memory.get());
        // The bitmap is taken out of the memory context before its image is copied to the widget.
        memory->SelectObject(nullptr);
        QPainter(this).drawImage(0, 0, m_cacheBitmap->GetImage());
        return;
    }
    // No buffer: paint on a surface of the window's own.
    PaintThroughDC(this, false, [this](CDC& dc) { Paint(&dc); });
}

void C_ImageComboBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    OpenDropDown();
}

void C_ImageComboBox::keyPressEvent(QKeyEvent* event) {
    const int count = GetCount();
    int index = 0;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F4:
            OpenDropDown();
            return;
        case Qt::Key_PageUp:
            index = GetCurSel() - 1;
            break;
        case Qt::Key_PageDown:
            index = GetCurSel() + 1;
            break;
        case Qt::Key_End:
            index = count - 1;
            break;
        case Qt::Key_Home:
            // On an empty list Home gives -1, and the clamp below leaves Home out so that this
            // value stays.
            index = count <= 0 ? count - 1 : 0;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    if (event->key() != Qt::Key_Home) {
        if (index < 0)
            index = 0;
        else if (index >= count)
            index = count - 1;
    }
    if (index != GetCurSel()) {
        SetCurSel(index);
        update();
    }
    // The notification goes out even when the key moved nothing: Page Up on the first item gives
    // -1, is clamped back to 0 and is still reported.
    m_savedSel = -1;
    NotifySelChange();
}

void C_ImageComboBox::focusInEvent(QFocusEvent* event) {
    // Paint picks the highlight or the base colour by focus, so gaining focus needs a repaint.
    update();
    QWidget::focusInEvent(event);
}
