/*
 * Lets the number in an edit be changed by a spin button, a thin strip below the edit or a popup
 * slider, and keeps one value in step across them. Attach finds the edit, makes room and creates
 * the three parts. Steps from the strip and the spin button go through OnChildDeltaPos to the
 * popup's SetPos, which works even while the popup is hidden. SetPos offers the change to the
 * dialog as UDN_DELTAPOS; unless the dialog answers 0, it stores the value, writes the edit and
 * has SyncSpin update the rest.
 */
#include "common/ui/SpinSliderCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QToolButton>
#include <algorithm>

#include "common/ui/DrawingHelpers.h"
#include "common/ui/NumericEdit.h"
#include "platform/System.h"
#include "platform/gdi/DC.h"
#include "platform/ui/SpinButton.h"
#include "platform/ui/Window.h"

namespace {

// Idle time in milliseconds before an open popup closes itself; a drag or a key press starts it
// anew.
constexpr int kCloseMs = 3000;
constexpr int SM_CXBORDER = 1;

// With minimum above maximum this gives maximum, a case std::clamp does not allow.
int Clamp(int value, int minimum, int maximum) {
    return std::min(std::max(value, minimum), maximum);
}

// Paints a widget area through a device context: what draw puts on the
// surface is shown at the offset.
template <class Draw>
void PaintThroughDC(QWidget* window, QPainter& painter, QPoint at, QSize size, Draw draw) {
    // An empty size makes a null image, and nothing is painted.
    CBitmap surface;
    surface.GetImage() = QImage(size, QImage::Format_RGB32);
    if (surface.GetImage().isNull())
        return;
    // A new QImage has undefined content, so the background is filled before draw runs.
    surface.GetImage().fill(window->palette().color(QPalette::Button));
    {
        CDC dc;
        dc.SelectObject(&surface);
        draw(dc);
        // The bitmap is taken out and the context ends before the image is read for painting.
        dc.SelectObject(nullptr);
    }
    painter.drawImage(at, surface.GetImage());
}

// The tab stop before the control in its dialog's focus chain (GetNextDlgTabItem, previous).
QWidget* PreviousTabItem(QWidget* dialog, QWidget* control) {
    // The focus chain is a ring, so the walk ends when it comes back to the control. It runs
    // through the whole window, hence the test for widgets outside the dialog; the control's own
    // children do not count either.
    for (QWidget* w = control->previousInFocusChain(); w && w != control; w = w->previousInFocusChain()) {
        if (w == dialog || !dialog->isAncestorOf(w) || control->isAncestorOf(w))
            continue;
        // isVisibleTo asks whether the widget would show along with the dialog, so this works
        // before the dialog is on screen.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(dialog))
            return w;
    }
    return nullptr;
}

}  // namespace

// C_PopupSlider --------------------------------------------------------------

C_PopupSlider::C_PopupSlider(C_SpinSliderCtrl* owner, QWidget* dialog, int buddyId)
    : QWidget(dialog, Qt::Popup), m_owner(owner), m_dialog(dialog), m_buddyId(buddyId) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    // A placeholder; Open works out the real place and size.
    setGeometry(0, 0, 10, 10);
}

C_PopupSlider::~C_PopupSlider() = default;

// The value is not clamped here, so callers follow up with SetPos.
void C_PopupSlider::SetRange(int minimum, int maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
}

void C_PopupSlider::GetRange(int& minimum, int& maximum) const {
    minimum = m_minimum;
    maximum = m_maximum;
}

// Clamps first, and a value equal to the present one ends the call with no message and no write to
// the edit. At 5 in a range of 0 to 10, a request for 15 is sent to the dialog as position 5,
// delta 5. Returns the value from before the call.
int C_PopupSlider::SetPos(int value, bool notify) {
    const int old = m_value;
    value = Clamp(value, m_minimum, m_maximum);
    if (value == m_value)
        return old;
    if (notify && !m_noNotify) {
        NMUPDOWN nm{{m_owner, GetDlgCtrlID(m_owner), UDN_DELTAPOS}, m_value, value - m_value};
        const LRESULT answer = SendMessage(m_dialog, WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(m_owner)),
                                           reinterpret_cast<LPARAM>(&nm));
        // m_value is not set on this path: a handler that applies the step through the control's
        // SetPos has already come back in here with notify false.
        if (answer == 0)
            return old;  // the dialog applied the value itself
    }
    // Stored before SyncSpin, which reads the value back through GetPos.
    m_value = value;
    repaint();
    SetDlgItemInt(m_dialog, m_buddyId, m_value);
    m_owner->SyncSpin();
    return old;
}

void C_PopupSlider::SendState(WPARAM state) {
    SendMessage(GetParentFrame(m_dialog), UM_POPUP_SLIDER_STATE, state, 0);
}

void C_PopupSlider::Open() {
    // Set first so that the Close below for a missing edit does its full work; Close returns at
    // once when this is false, and the owner would stay pressed.
    m_open = true;
    SendState(0);
    QWidget* buddy = FindDlgItem(m_dialog, m_buddyId);
    if (buddy == nullptr) {
        Close();
        return;
    }
    m_dragging = false;
    const int range = m_maximum - m_minimum;
    // The width follows the range: 100 gives 128 pixels. At 92 the formula meets the fixed 120
    // used for smaller ranges, and from 484 on the width stays at 512.
    const int width = range >= 92 ? std::min(range + 28, 512) : 120;
    const int height = 18;
    const QPoint topLeft = buddy->mapToGlobal(QPoint(0, 0));
    const int buddyBottom = topLeft.y() + buddy->height();
    int y = buddyBottom + 1;
    // The popup needs its 18 pixels and a gap of 1 below the edit. If they do not fit on the
    // screen it goes above, starting 19 pixels higher than the edit.
    if (buddyBottom + 19 > GetSystemMetrics(SM_CYSCREEN))
        y = topLeft.y() - 19;
    int x = topLeft.x();
    if (x <= 0)
        x = 1;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    if (x + width + 1 > screenWidth)
        x = screenWidth - width - 1;
    buddy->setFocus();
    setGeometry(x, y, width, height);
    show();
    m_timer.start(kCloseMs, this);
}

void C_PopupSlider::Close() {
    if (!m_open)
        return;
    // Cleared before hide(), whose hideEvent calls Close again; that inner call then returns at
    // once.
    m_open = false;
    if (m_dragging) {
        m_captured = false;
        m_dragging = false;
    }
    m_timer.stop();
    hide();
    // The owner takes over the final value and leaves its pressed state before the frame is told
    // that the popup has closed.
    m_owner->EndDrop();
    SendState(1);
}

// Spreads the range over the client width less its margins. With a client width of 115 and a range
// of 0 to 99, value 50 lies at 50 * 100 / 100 + 8 = 58. The 64-bit product cannot overflow for
// wide ranges, and the last line holds the mark 8 pixels off the right edge.
int C_PopupSlider::ValueToX(int value) const {
    const int w = ClientWidth();
    const long long product = static_cast<long long>(value - m_minimum) * (w - 15);
    int x = 8;
    if (product >= 0)
        x = static_cast<int>(product / (static_cast<long long>(m_maximum) - m_minimum + 1)) + 8;
    return std::min(x, w - 8);
}

// The inverse of ValueToX: in the same example x 58 gives 50 again, and x 108 gives 100, which is
// clamped to 99. A client too narrow for the margins gives the minimum and so avoids a division by
// zero.
int C_PopupSlider::XToValue(int x) const {
    const int w = ClientWidth();
    if (w - 15 <= 0)
        return m_minimum;
    const long long value =
        (static_cast<long long>(m_maximum) - m_minimum + 1) * (x - 8) / (w - 15) + m_minimum;
    return static_cast<int>(std::clamp<long long>(value, m_minimum, m_maximum));
}

// QWidget::event uses Tab and Backtab for focus movement, so they have to be caught before it sees
// them.
bool C_PopupSlider::event(QEvent* event) {
    // Tab closes the popup instead of moving the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void C_PopupSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);  // the border
    const int w = ClientWidth();
    const int h = height() - 2;
    if (w < 1 || h < 1)
        return;
    PaintThroughDC(this, painter, QPoint(1, 1), QSize(w, h), [&](CDC& dc) {
        const RECT client{0, 0, w, h};
        DrawPushButtonFrame(this, &dc, false, &client);
        CPen* oldPen = dc.SelectObject(GetStockPen(BLACK_PEN));
        CBrush thumb;
        thumb.CreateSolidBrush(0xC0C0C0);
        CBrush* oldBrush = dc.SelectObject(&thumb);
        const int x = ValueToX(m_value);
        // The thumb is a triangle whose tip touches the groove from below at the value's x. The
        // groove keeps the same 8 pixel margins as ValueToX.
        const POINT corners[3] = {{x, 7}, {x + 4, 11}, {x - 4, 11}};
        dc.Polygon(corners, 3);
        dc.MoveTo(8, 5);
        dc.LineTo(w - 8, 5);
        dc.MoveTo(8, 6);
        dc.LineTo(w - 8, 6);
        // The context outlives this lambda, so the old brush goes back in before thumb is
        // destroyed.
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    });
}

void C_PopupSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Stopped for the length of the drag; EndDrag starts it again. Without this the popup could
    // close under a mouse button held still.
    m_timer.stop();
    m_dragging = true;
    m_captured = true;
    // The press counts as a first move, so a plain click jumps to the value at that point.
    mouseMoveEvent(event);
}

void C_PopupSlider::mouseMoveEvent(QMouseEvent* event) {
    // The 1 taken off is the border, as XToValue counts from the client area inside it.
    if (m_captured)
        SetPos(XToValue(static_cast<int>(event->position().x()) - 1), true);
    else if (m_dragging)
        EndDrag();
}

void C_PopupSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        EndDrag();
}

void C_PopupSlider::EndDrag() {
    m_captured = false;
    m_dragging = false;
    // A button released after the popup has closed must not start the timer again.
    if (m_open)
        m_timer.start(kCloseMs, this);
}

void C_PopupSlider::keyPressEvent(QKeyEvent* event) {
    m_timer.stop();
    int v = m_value;
    // A tenth of the number of values: 10 for 0 to 99. With fewer than ten values it is 0 and the
    // page keys change nothing.
    const int page = (m_maximum - m_minimum + 1) / 10;
    switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            Close();
            return;
        case Qt::Key_PageUp:
            v -= page;
            break;
        case Qt::Key_PageDown:
            v += page;
            break;
        case Qt::Key_End:
            v = m_maximum;
            break;
        case Qt::Key_Home:
            v = m_minimum;
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            v -= 1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            v += 1;
            break;
        default:
            break;
    }
    // Steps past either end are clamped in SetPos, and a key not handled above arrives with the
    // value unchanged, so it does no more than restart the closing time.
    SetPos(v, true);
    // The dialog's handler runs inside SetPos and may have closed the popup.
    if (m_open)
        m_timer.start(kCloseMs, this);
}

void C_PopupSlider::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId())
        Close();
    else
        QWidget::timerEvent(event);
}

void C_PopupSlider::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    Close();
}

void C_PopupSlider::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    Close();  // hidden from outside, by a click elsewhere
}

// C_SpinSliderTrack ----------------------------------------------------------

C_SpinSliderTrack::C_SpinSliderTrack(C_SpinSliderCtrl* owner, QWidget* dialog, int buddyId)
    : QWidget(dialog), m_owner(owner), m_dialog(dialog), m_buddyId(buddyId) {
    SetDlgCtrlID(this, IDC_SPIN_SLIDER_TRACK);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::SizeHorCursor);
}

void C_SpinSliderTrack::SetRange(int minimum, int maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
    update();
}

void C_SpinSliderTrack::SetValue(int value) {
    m_value = value;
    update();
}

// Each value gets an equal share of the width: on 100 pixels with a range of 0 to 9, x 35 gives
// 3.5 and so 3. The mouse can be dragged beyond the strip, and the clamp turns such points into
// the nearest end of the range.
int C_SpinSliderTrack::ValueAt(int x) const {
    const double span = static_cast<double>(m_maximum) - m_minimum + 1;
    const double value = static_cast<double>(x) / std::max(width(), 1) * span + m_minimum;
    return static_cast<int>(std::clamp<double>(value, m_minimum, m_maximum));
}

void C_SpinSliderTrack::paintEvent(QPaintEvent*) {
    const int w = width();
    const double span = static_cast<double>(m_maximum) - m_minimum + 1;
    // Value 5 of 0 to 9 on 100 pixels blackens the left 50. At least one pixel is black, so the
    // minimum still shows a mark.
    int f = span != 0 ? static_cast<int>((m_value - m_minimum) / span * w) : 0;
    f = std::max(f, 1);
    QPainter painter(this);
    PaintThroughDC(this, painter, QPoint(0, 0), size(), [&](CDC& dc) {
        dc.FillRect(RECT{0, 0, f, height()}, GetStockBrush(BLACK_BRUSH));
        dc.FillRect(RECT{f, 0, w, height()}, GetStockBrush(WHITE_BRUSH));
    });
}

void C_SpinSliderTrack::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_owner == nullptr || !m_owner->isEnabled())
        return;
    if (QWidget* buddy = FindDlgItem(m_dialog, m_buddyId))
        buddy->setFocus();
    m_captured = true;
    mouseMoveEvent(event);
}

void C_SpinSliderTrack::mouseMoveEvent(QMouseEvent* event) {
    if (!m_captured || m_owner == nullptr)
        return;
    const int value = ValueAt(static_cast<int>(event->position().x()));
    // The step is relative to the strip's own value, but OnChildDeltaPos adds it to the popup's.
    // The two have to be equal for the drag to land under the mouse, which is why the value is
    // copied back after each step.
    NMUPDOWN nm{{this, IDC_SPIN_SLIDER_TRACK, UDN_DELTAPOS}, m_value, value - m_value};
    m_owner->OnChildDeltaPos(&nm);
}

void C_SpinSliderTrack::mouseReleaseEvent(QMouseEvent*) {
    m_captured = false;
}

// C_SpinSliderCtrl -----------------------------------------------------------

C_SpinSliderCtrl::C_SpinSliderCtrl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

C_SpinSliderCtrl::~C_SpinSliderCtrl() {
    // Close calls back into this control and sends the closing message, so it has to run while
    // both objects still exist.
    if (m_popup)
        m_popup->Close();
    // The popup and the track belong to the dialog but live as long as this control.
    delete m_popup.data();
    delete m_track.data();
}

bool C_SpinSliderCtrl::SubclassDlgItem(int id, QWidget* dialog) {
    if (IsAttached() || !ReplaceDlgItem(dialog, id, this))
        return false;
    Attach(dialog, id);
    return true;
}

// Allows a control made in code to be used without an explicit Attach: the first call that needs
// the parts takes the parent as the dialog.
void C_SpinSliderCtrl::EnsureAttached() {
    if (!IsAttached() && parentWidget() != nullptr)
        Attach(parentWidget(), GetDlgCtrlID(this));
}

void C_SpinSliderCtrl::Attach(QWidget* dialog, int ownId) {
    if (IsAttached() || dialog == nullptr)
        return;
    m_dialog = dialog;
    SetDlgCtrlID(this, ownId);
    // The edit served is the tab stop just before this control, so the tab order decides which one
    // it is. With none there, no parts are created, hence the null checks on them in the other
    // methods.
    QWidget* buddy = PreviousTabItem(dialog, this);
    if (buddy == nullptr)
        return;
    // The edit is found by this id from now on, so it must keep it.
    m_buddyId = GetDlgCtrlID(buddy);
    const QRect b = buddy->geometry();
    m_ownWidth = std::min(width(), b.width() / 2);
    // Right and bottom are worked out from the size because QRect's own right() and bottom() are
    // one less. For an edit at (0, 2) of 90 x 24 and a control 16 wide, the edit becomes 74 x 22,
    // the strip lies at (1, 23) with 73 x 5, and the control at (74, 1) with 16 x 28.
    const int L = b.left(), T = b.top(), R = b.left() + b.width(), B = b.top() + b.height();

    m_track = new C_SpinSliderTrack(this, dialog, m_buddyId);
    m_track->setGeometry(L + SM_CXBORDER, B - 3, R - m_ownWidth - (L + SM_CXBORDER), 5);
    m_track->SetRange(m_minimum, m_maximum);
    m_track->SetValue(m_value);
    // The strip is a sibling of this control and not its child, so Qt does not pass the enabled
    // and visible states on to it. They are copied here and later in changeEvent and setVisible.
    m_track->setEnabled(isEnabled());
    m_track->setVisible(!isHidden());
    m_track->raise();

    buddy->setGeometry(L, T, R - m_ownWidth - L, B - T - 2);
    setGeometry(R - m_ownWidth, T - 1, m_ownWidth, B - T + 4);

    m_popup = new C_PopupSlider(this, dialog, m_buddyId);
    m_popup->hide();

    m_spin = new CSpinButtonCtrl(this);
    SetDlgCtrlID(m_spin, IDC_SPIN_SLIDER_SPIN);
    // The 7 rows left free at the bottom show the mark drawn in paintEvent and take the click that
    // opens the popup.
    m_spin->setGeometry(0, 0, m_ownWidth, height() - 7);
    m_spin->SetDeltaPosHandler([this](NMUPDOWN* nm) { return OnChildDeltaPos(nm); });
    // Not a tab stop: Tab leaves the buddy for the dialog's next control.
    m_spin->setFocusPolicy(Qt::NoFocus);
    m_spin->UpButton()->setFocusPolicy(Qt::NoFocus);
    m_spin->DownButton()->setFocusPolicy(Qt::NoFocus);
    m_spin->show();
}

bool C_SpinSliderCtrl::OnChildDeltaPos(NMUPDOWN* notification) {
    if (!m_popup)
        return true;
    m_popup->SetPos(m_popup->GetPos() + notification->iDelta, true);
    // Read back and not computed, since the range or the dialog may have led to another value than
    // the one asked for.
    if (m_track)
        m_track->SetValue(m_popup->GetPos());
    return true;
}

void C_SpinSliderCtrl::SetRange(int minimum, int maximum, bool linkBuddy, bool popupNoNotify) {
    EnsureAttached();
    m_minimum = minimum;
    m_maximum = maximum;
    m_value = std::min(std::max(m_value, m_minimum), m_maximum);
    if (m_spin) {
        m_spin->SetRange32(m_minimum, m_maximum);
        m_spin->SetPos32(m_value);
    }
    if (m_popup) {
        // The range goes in before the position, because the popup clamps to the range it has at
        // that moment.
        m_popup->SetRange(m_minimum, m_maximum);
        m_popup->SetPos(m_value, false);
    }
    if (m_track) {
        m_track->SetRange(m_minimum, m_maximum);
        m_track->SetValue(m_value);
    }
    if (linkBuddy) {
        // A buddy of another type keeps its own rules and is not linked.
        if (auto* edit = dynamic_cast<C_IntEdit*>(GetBuddy())) {
            edit->SetRange(m_minimum, m_maximum);
            edit->SetSpinSlider(this);
        }
    }
    // With popupNoNotify the popup skips the question to the dialog and applies each step itself.
    if (m_popup)
        m_popup->SetNoNotify(popupNoNotify);
}

int C_SpinSliderCtrl::SetPos(int value) {
    EnsureAttached();
    // While the popup is down it may hold a newer value than this control, so that one is fetched
    // first and returned as the old position.
    if (m_pressed && m_popup)
        m_value = m_popup->GetPos();
    const int old = m_value;
    // A value outside the range is ignored, not clamped: at 4 in a range of 0 to 10, a call with
    // 12 leaves 4.
    if (value >= m_minimum && value <= m_maximum)
        m_value = value;
    if (m_popup)
        m_popup->SetPos(m_value, false);
    if (m_spin)
        m_spin->SetPos32(m_value);
    if (m_track) {
        m_track->SetRange(m_minimum, m_maximum);
        m_track->SetValue(m_value);
    }
    // Written here as well because the popup's SetPos leaves the edit alone when its value does
    // not change; text that differs from the value is put right this way.
    SetDlgItemInt(m_dialog, m_buddyId, m_value);
    return old;
}

int C_SpinSliderCtrl::GetPos() {
    EnsureAttached();
    if (m_pressed && m_popup)
        m_value = m_popup->GetPos();
    return m_value;
}

void C_SpinSliderCtrl::GetRange(int& minimum, int& maximum) {
    EnsureAttached();
    minimum = m_minimum;
    maximum = m_maximum;
}

QWidget* C_SpinSliderCtrl::GetBuddy() {
    EnsureAttached();
    return m_buddyId != 0 ? FindDlgItem(m_dialog, m_buddyId) : nullptr;
}

// Takes the number typed into the edit over into the parts. The popup clamps it and, if its own
// value changes, writes the result back: with a range of 0 to 10 and the popup at 4, a typed 15
// turns into 10 in the edit and here.
void C_SpinSliderCtrl::SyncFromBuddy() {
    EnsureAttached();
    QWidget* buddy = GetBuddy();
    if (buddy == nullptr)
        return;
    m_value = GetWindowInt(buddy);
    if (m_popup)
        m_popup->SetPos(m_value, false);
    if (m_spin)
        m_spin->SetPos32(m_value);
    if (m_track)
        m_track->SetValue(m_value);
}

void C_SpinSliderCtrl::DropDown() {
    EnsureAttached();
    if (!m_popup)
        return;
    // Set before Open, which can close again at once when the edit is missing; EndDrop then clears
    // it.
    m_pressed = true;
    // Starts from the edit's text, so a number typed since the last step is respected.
    m_value = GetDlgItemInt(m_dialog, m_buddyId);
    m_popup->SetRange(m_minimum, m_maximum);
    m_popup->SetPos(m_value, false);
    m_popup->Open();
    if (m_spin)
        m_spin->SetRange32(m_minimum, m_maximum);
    m_popup->SetPos(m_value, false);
    if (m_track) {
        m_track->SetRange(m_minimum, m_maximum);
        m_track->SetValue(m_value);
    }
    repaint();
}

void C_SpinSliderCtrl::EndDrop() {
    // The popup's value is taken over before the pressed state ends, since GetPos and SetPos stop
    // asking the popup after that.
    if (m_popup)
        m_value = m_popup->GetPos();
    m_pressed = false;
    repaint();
}

// Called by the popup after it has stored a value. The edit is not written here, as the popup has
// just done so.
void C_SpinSliderCtrl::SyncSpin() {
    if (!m_popup)
        return;
    m_value = m_popup->GetPos();
    if (m_spin)
        m_spin->SetPos32(m_value);
    if (m_track)
        m_track->SetValue(m_value);
}

void C_SpinSliderCtrl::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (m_track)
        m_track->setVisible(visible);
}

void C_SpinSliderCtrl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && m_track)
        m_track->setEnabled(isEnabled());
    QWidget::changeEvent(event);
}

void C_SpinSliderCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        DropDown();
}

void C_SpinSliderCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    PaintThroughDC(this, painter, QPoint(0, 0), size(), [&](CDC& dc) {
        DrawPushButtonFrame(this, &dc, m_pressed, nullptr);
        // Moves the mark one pixel right and down while pressed. Unpressed at 16 x 28, the long
        // line lies at y 23 and the two short ones below it, centred near x 7, form a small
        // arrowhead.
        const int p = m_pressed ? 1 : 0;
        const int y = h + p - 5;
        const int c = w / 2 + p - 1;
        dc.MoveTo(2 + p, y);
        dc.LineTo(w - 3 + p, y);
        dc.MoveTo(c, y + 1);
        dc.LineTo(c + 1, y + 1);
        dc.MoveTo(c - 1, y + 2);
        dc.LineTo(c + 2, y + 2);
    });
}
