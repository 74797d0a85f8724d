/*
 * Draws a push-button frame with a colour inside and reports left presses to the parent. Window
 * painting and DrawItem share Draw, so both show the same face. A press changes neither the colour
 * nor the check state.
 */
#include "common/ui/ColorButton.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/gdi/FrameControl.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

C_ColorButton::C_ColorButton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

C_ColorButton::~C_ColorButton() = default;

bool C_ColorButton::SubclassDlgItem(int id, QWidget* parent) {
    return ReplaceDlgItem(parent, id, this);
}

void C_ColorButton::SetCheck(bool checked) {
    m_checked = checked;
    // Repaints at once, which also brings out a colour stored earlier by SetColor.
    repaint();
}

void C_ColorButton::Draw(CDC* dc) {
    if (!dc)
        return;
    const RECT rect = GetClientRect(this);
    DrawFrameControl(dc, rect, DFC_BUTTON, DFCS_BUTTONPUSH | (m_checked ? DFCS_CHECKED : 0));
    CBrush fill;
    // The inset of 2 keeps the frame visible: a 20 by 20 button gets a 16 by 16 fill.
    if (fill.CreateSolidBrush(m_color))
        dc->FillRect(RECT{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2}, &fill);
}

void C_ColorButton::DrawItem(DRAWITEMSTRUCT* record) {
    if (record)
        Draw(record->pDC);
}

void C_ColorButton::paintEvent(QPaintEvent*) {
    PaintThroughDC(this, true, [this](CDC& dc) { Draw(&dc); });
}

void C_ColorButton::mousePressEvent(QMouseEvent* event) {
    // A double-click arrives here too (the default double-click handling).
    if (event->button() == Qt::LeftButton)
        SendCommandToParent(this, BN_CLICKED);
    else
        QWidget::mousePressEvent(event);
}
