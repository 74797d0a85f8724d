// C_MiniFloatWnd: the floating palettes' roll-up frame.
#include "common/ui/MiniFloatWnd.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

#include "common/ui/DialogPlacement.h"
#include "common/ui/SpinSliderCtrl.h"
#include "platform/System.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Timers.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Window.h"

namespace {

// The right and bottom edges lie outside, as is usual for a RECT, so a rectangle of all zeros
// contains no point.
bool Contains(const RECT& r, const QPoint& p) {
    return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
}

}  // namespace

C_MiniFloatWnd::C_MiniFloatWnd(QWidget* mainWindow) : CFrameWnd(mainWindow) {
    setWindowFlags(Qt::Tool);
    // An explicit minimum keeps the layout from refusing the strip's size.
    setMinimumSize(1, 1);
    // The menu item shows the inverse of the flag: a check mark means that the palette stays open.
    OnCommandId(ID_KEEP_VISIBLE, [this] { m_bAutoCollapse = !m_bAutoCollapse; });
    OnUpdateCommandUI(ID_KEEP_VISIBLE, [this](CCmdUI* ui) { ui->SetCheck(m_bAutoCollapse ? 0 : 1); });
    SetTimer(this, kMiniFloatTimerId, kMiniFloatTimerMs);
}

C_MiniFloatWnd::~C_MiniFloatWnd() {
    KillTimer(this, kMiniFloatTimerId);
    // The expanded rectangle, also when the palette goes while rolled up.
    if (m_cx > 0 && m_cy > 0)
        SaveWindowRectValues(this, 0, m_x, m_y, m_cx, m_cy);
}

void C_MiniFloatWnd::RememberWindowRect() {
    // The saved rectangle is applied first and the frame read back afterwards, so the remembered
    // values are those the window really has.
    RestoreWindowRect(this, 0);
    const QRect frame = frameGeometry();
    m_x = frame.x();
    m_y = frame.y();
    m_cx = frame.width();
    m_cy = frame.height();
}

RECT C_MiniFloatWnd::StripRectFor(const RECT& full, const RECT& work, int nonClientHeight) {
    // Example: a work area of 1920 x 1080 at the origin, a palette {1500, 100, 1800, 500} and a
    // non-client height of 30 give h = 33. The palette's centre (1650, 300) is in the right and
    // upper halves, so x = 1800 - 100 = 1700, y = 100, and the strip is {1700, 100, 1800, 133}.
    // The strip keeps to the palette's own edge on that side, and the work area only limits it
    // when the palette reaches beyond.
    const int h = nonClientHeight + 3;
    int x = 0;
    if (full.left + (full.right - full.left) / 2 < work.left + (work.right - work.left) / 2)
        x = std::max(full.left, work.left);
    else
        x = std::min(full.right, work.right) - kMiniFloatStripWidth;
    int y = 0;
    if (full.top + (full.bottom - full.top) / 2 >= work.top + (work.bottom - work.top) / 2)
        y = std::min(full.bottom, work.bottom) - h;
    else
        y = std::max(full.top, work.top);
    return RECT{x, y, x + kMiniFloatStripWidth, y + h};
}

RECT C_MiniFloatWnd::GetStripRect(const RECT& full) const {
    return StripRectFor(full, GetWorkArea(), frameGeometry().height() - height());
}

RECT C_MiniFloatWnd::WindowRect() const {
    // QRect::right() is left + width - 1, so the exclusive edges of the RECT are built from the
    // sizes instead.
    const QRect frame = frameGeometry();
    return RECT{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void C_MiniFloatWnd::SetWindowRect(const RECT& rect) {
    // Qt sizes the client area and places the frame.
    const int dw = frameGeometry().width() - width();
    const int dh = frameGeometry().height() - height();
    // The strip is 3 pixels taller than the non-client part, which leaves a client area 3 pixels
    // high. The lower bound of 1 matches the minimum size set in the constructor.
    resize(std::max(1, rect.right - rect.left - dw), std::max(1, rect.bottom - rect.top - dh));
    move(rect.left, rect.top);
}

void C_MiniFloatWnd::RollUp() {
    if (!m_bAutoCollapse)
        return;
    // The order matters: the full rectangle must be read before the window shrinks, and the flag
    // must be set before SetWindowRect so that moveEvent and resizeEvent do not record the strip
    // as the expanded rectangle.
    m_restoreRect = WindowRect();
    m_bCollapsed = true;
    SetWindowRect(GetStripRect(m_restoreRect));
}

void C_MiniFloatWnd::Unroll() {
    // An empty restore rectangle means that the palette has not rolled up yet, so there is nothing
    // to go back to.
    if (m_restoreRect.right - m_restoreRect.left <= 0 || !m_bCollapsed)
        return;
    // The flag is cleared last, so events sent during the move and resize are still ignored; the
    // remembered values already describe the expanded window.
    SetWindowRect(m_restoreRect);
    m_bCollapsed = false;
}

bool C_MiniFloatWnd::CursorOutside() const {
    const QPoint cursor = QCursor::pos();
    return !Contains(WindowRect(), cursor) && !Contains(GetStripRect(m_restoreRect), cursor);
}

void C_MiniFloatWnd::OnTimer(std::uintptr_t id) {
    if (id == kMiniFloatTimerId && isVisible() && !m_bActive) {
        if (!m_bCollapsed && m_bAutoCollapse && CursorOutside())
            RollUp();
        else if (m_bCollapsed && Contains(WindowRect(), QCursor::pos()))
            Unroll();  // the pointer on the strip's caption, which the window manager draws
    }
    CFrameWnd::OnTimer(id);
}

void C_MiniFloatWnd::AddPaletteBars(CToolBar* toolBar, UINT toolBarId, CStatusBar* status) {
    SetDlgCtrlID(toolBar, ID_VIEW_TOOLBAR);
    toolBar->setMovable(false);
    toolBar->LoadToolBar(toolBarId);
    toolBar->SetOwner(this);
    toolBar->setAllowedAreas(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, toolBar);

    SetDlgCtrlID(status, AFX_IDW_STATUS_BAR);
    const UINT indicators[] = {ID_SEPARATOR};
    status->SetIndicators(indicators, 1);
    SetStatusBar(status);
}

void C_MiniFloatWnd::TrackPaletteMenu(CToolBar* bar, UINT menuCommand, UINT menuId,
                                      std::unique_ptr<QMenu>& menu) {
    // Taken before the menu is loaded, so the popup opens where the pointer was at the call.
    const QPoint at = QCursor::pos();
    const int index = bar ? bar->CommandToIndex(menuCommand) : -1;
    QToolButton* button = index >= 0 ? bar->GetButton(index) : nullptr;
    if (button)
        button->setDown(true);
    if (!menu) {
        // The lambda below holds a reference to the caller's unique_ptr, so the popup must stay in
        // that same pointer, such as a member of the palette. Moved elsewhere, it would reach
        // UpdateMenu as null.
        menu = LoadFirstPopup(menuId, this);
        if (menu)
            QObject::connect(menu.get(), &QMenu::aboutToShow, this,
                             [this, &menu] { UpdateMenu(menu.get()); });
    }
    // exec returns only when the menu has closed, which is what keeps the button down until then.
    if (menu)
        menu->exec(at);
    if (button)
        button->setDown(false);
}

LRESULT C_MiniFloatWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DDE_EXECUTE)
        return SendMessage(AfxGetMainWnd(), message, wParam, lParam);
    if (message == UM_POPUP_SLIDER_STATE) {
        // A pop-up slider is open over the palette: it must not roll up under it.
        if (wParam == 0) {
            // Only one earlier setting is kept, so each opening message must be followed by its
            // closing one before the next slider opens.
            m_bSavedAutoCollapse = m_bAutoCollapse;
            m_bAutoCollapse = false;
        } else {
            m_bAutoCollapse = m_bSavedAutoCollapse;
        }
        return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

bool C_MiniFloatWnd::event(QEvent* e) {
    const bool done = CFrameWnd::event(e);
    // Touching the strip opens the palette.
    if (e->type() == QEvent::Enter && !m_bActive && m_bCollapsed)
        Unroll();
    return done;
}

void C_MiniFloatWnd::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            m_bActive = true;
            Unroll();
        } else {
            // Losing activation rolls the palette up at once, wherever the pointer is. If the
            // pointer happens to be on the strip, the next timer tick opens it again.
            m_bActive = false;
            RollUp();
        }
    }
    CFrameWnd::changeEvent(e);
}

void C_MiniFloatWnd::moveEvent(QMoveEvent* e) {
    CFrameWnd::moveEvent(e);
    // The strip's place is not recorded, so the destructor saves the expanded rectangle;
    // resizeEvent does the same for the size.
    if (!m_bCollapsed) {
        m_x = frameGeometry().x();
        m_y = frameGeometry().y();
    }
}

void C_MiniFloatWnd::resizeEvent(QResizeEvent* e) {
    CFrameWnd::resizeEvent(e);
    if (!m_bCollapsed) {
        m_cx = frameGeometry().width();
        m_cy = frameGeometry().height();
    }
}
