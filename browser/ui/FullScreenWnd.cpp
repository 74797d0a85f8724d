/*
 * Covers the primary screen with a frameless window that draws nothing itself: paints, mapped keys
 * and left or right mouse buttons go on to the view given to SetView. CreateFullScreen puts the
 * window on screen, and SetView only stores the pointer, so a new view appears with the next
 * paint. With no view set, paints draw nothing and input is swallowed.
 */
#include "browser/ui/FullScreenWnd.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <exception>

#include "browser/ui/CatalogView.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WindowMessages.h"

// Qt::Window keeps this a top-level window although it has a parent, so its geometry is in screen
// coordinates; the parent still deletes it as a QObject child.
C_FullScreenWnd::C_FullScreenWnd(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
    // The view's paint covers every pixel; nothing is erased.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
}

C_FullScreenWnd::~C_FullScreenWnd() = default;

BOOL C_FullScreenWnd::CreateFullScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    // Without a screen the default QRect has width and height 0, so this fails before anything is
    // shown.
    if (area.width() <= 0 || area.height() <= 0)
        return FALSE;
    setWindowTitle(QString());
    setGeometry(area);
    show();
    activateWindow();
    // Keys reach keyPressEvent only with the focus, which takes effect once the window is active.
    setFocus();
    return TRUE;
}

void C_FullScreenWnd::SetView(C_BrowseView* view) {
    m_pView = view;
}

void C_FullScreenWnd::SetBusyCursor(int busy) {
    m_bBusy = busy;
    setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
}

void C_FullScreenWnd::paintEvent(QPaintEvent*) {
    if (!m_pView)
        return;  // validated: nothing drawn
    // Qt cannot carry an exception out of an event handler through its event loop.
    try {
        PaintThroughDC(this, false, [this](CDC& dc) { m_pView->OnDraw(&dc); });
    } catch (const std::exception&) {
        // A failing draw leaves the window validated, so it does not repeat.
    }
}

void C_FullScreenWnd::keyPressEvent(QKeyEvent* event) {
    C_BrowseView* view = m_pView;
    if (!view) {
        event->accept();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Escape:
            view->EndSlideShow();
            break;
        case Qt::Key_Space:
        case Qt::Key_Right:
            view->OnRecordRight();
            break;
        case Qt::Key_PageUp:
            view->OnRecordPageUp();
            break;
        case Qt::Key_PageDown:
            view->OnRecordPageDown();
            break;
        case Qt::Key_End:
            view->OnRecordEnd();
            break;
        case Qt::Key_Home:
            view->OnRecordHome();
            break;
        case Qt::Key_Left:
            view->OnRecordLeft();
            break;
        case Qt::Key_Up:
            view->OnRecordUp();
            break;
        case Qt::Key_Down:
            view->OnRecordDown();
            break;
        default:
            // The base class ignores the key, and returning here keeps the accept below from
            // marking it as handled.
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void C_FullScreenWnd::mousePressEvent(QMouseEvent* event) {
    if (m_pView) {
        // Positions are relative to the window and rounded, so x 10.6 becomes 11.
        const QPoint point = event->position().toPoint();
        if (event->button() == Qt::LeftButton)
            m_pView->OnLButtonDown(UINT(MouseKeyFlags(*event)), point);
        else if (event->button() == Qt::RightButton)
            m_pView->OnRButtonDown(UINT(MouseKeyFlags(*event)), point);
    }
    event->accept();
}

void C_FullScreenWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (m_pView) {
        const QPoint point = event->position().toPoint();
        if (event->button() == Qt::LeftButton)
            m_pView->OnLButtonUp(UINT(MouseKeyFlags(*event)), point);
        else if (event->button() == Qt::RightButton)
            m_pView->OnRButtonUp(UINT(MouseKeyFlags(*event)), point);
    }
    event->accept();
}

// Qt sends this in place of the second press, so the view gets down, up, double click, up.
void C_FullScreenWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_pView) {
        const QPoint point = event->position().toPoint();
        if (event->button() == Qt::LeftButton)
            m_pView->OnLButtonDblClk(UINT(MouseKeyFlags(*event)), point);
        else if (event->button() == Qt::RightButton)
            m_pView->OnRButtonDblClk(UINT(MouseKeyFlags(*event)), point);
    }
    event->accept();
}
