/*
 * Turns left-button activity on the pad into messages to the parent and leaves the drawing of its
 * surface to the parent. A press grabs the mouse, moves are reported while the button is held, and
 * the release ends the grab; noCapture cuts this down to presses. Positions go out through Report.
 */
#include "common/ui/EffectPreviewWnd.h"

#include <QMouseEvent>

#include "platform/ui/Messages.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "resources/Cursors.h"

C_EffectPreviewWnd::C_EffectPreviewWnd(QWidget* parent) : QWidget(parent) {
    setCursor(CursorResourceOrArrow(IDC_PREVIEW_HAND));
}

// A pad destroyed in the middle of a drag may still hold the grab; one held by another widget is
// left alone.
C_EffectPreviewWnd::~C_EffectPreviewWnd() {
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

void C_EffectPreviewWnd::paintEvent(QPaintEvent*) {
    PaintThroughDC(this, true, [this](CDC& dc) {
        const int id = GetDlgCtrlID(this);
        // The record lives on the stack and points to the paint context, so it must be sent, not
        // posted: both have to exist until the parent has drawn.
        DRAWITEMSTRUCT record{ODT_BUTTON, static_cast<UINT>(id),         0, ODA_DRAWENTIRE, 0, this,
                              &dc,        RECT{0, 0, width(), height()}, 0};
        SendMessage(parentWidget(), WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&record));
    });
}

void C_EffectPreviewWnd::Report(QMouseEvent* event) {
    // The message carries each coordinate as a signed 16-bit value widened to the parameter.
    const QPoint p = event->position().toPoint();
    const auto x = static_cast<std::int16_t>(p.x());
    const auto y = static_cast<std::int16_t>(p.y());
    SendMessage(parentWidget(), UM_PREVIEW_PAD_MOUSE, static_cast<WPARAM>(static_cast<LPARAM>(x)),
                static_cast<LPARAM>(y));
}

void C_EffectPreviewWnd::mousePressEvent(QMouseEvent* event) {
    // Every press is taken here (the right button too): none reaches the dialog.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (!noCapture)
        grabMouse();
    Report(event);
}

void C_EffectPreviewWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click arrives as a second press.
    mousePressEvent(event);
}

void C_EffectPreviewWnd::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // For a move, Qt reports no button in button(); the held ones are in buttons().
    if (!noCapture && (event->buttons() & Qt::LeftButton))
        Report(event);
}

void C_EffectPreviewWnd::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (noCapture || event->button() != Qt::LeftButton)
        return;
    // The grab ends before the report, so the parent's handler runs with the mouse free.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    Report(event);
}
