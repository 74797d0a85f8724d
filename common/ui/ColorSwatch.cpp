/*
 * Shows a colour in a raised box and lets a left click replace it through the control services.
 * The new colour is stored and painted first, then the parent is told by a posted message.
 */
#include "common/ui/ColorSwatch.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "common/ui/ControlServices.h"
#include "platform/gdi/FrameControl.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "resources/Cursors.h"

C_ColorSwatchCtrl::C_ColorSwatchCtrl(QWidget* parent)
    : QWidget(parent), m_cursor(CursorResourceOrArrow(IDC_COLOR_DROPPER)) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // the swatch covers every pixel: no erasing
    setCursor(m_cursor);
}

C_ColorSwatchCtrl::~C_ColorSwatchCtrl() {
    unsetCursor();
}

bool C_ColorSwatchCtrl::SubclassDlgItem(int id, QWidget* parent) {
    return ReplaceDlgItem(parent, id, this);
}

void C_ColorSwatchCtrl::SetColor(COLORREF color) {
    m_color = color;
    Draw(nullptr);
}

void C_ColorSwatchCtrl::Draw(CDC* dc) {
    if (!dc) {
        repaint();
        return;
    }
    RECT rect = GetClientRect(this);
    DrawEdge(dc, &rect, EDGE_RAISED, BF_SOFT | BF_RECT);
    CBrush fill;
    // The inset of 1 leaves the outermost ring of the edge visible: a 20 by 20 swatch gets an 18
    // by 18 fill.
    if (fill.CreateSolidBrush(m_color))
        dc->FillRect(RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, &fill);
}

void C_ColorSwatchCtrl::paintEvent(QPaintEvent*) {
    PaintThroughDC(this, true, [this](CDC& dc) { Draw(&dc); });
}

void C_ColorSwatchCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    C_ControlServices* services = GetControlServices();
    // The dialog works on a copy, so Cancel or absent services leave m_color as it was and the
    // parent hears nothing.
    COLORREF chosen = m_color;
    if (!services || !services->PickColor(chosen, this))
        return;
    m_color = chosen;
    Draw(nullptr);
    // Posted rather than sent, so the parent handles it after this handler has returned.
    PostMessage(parentWidget(), UM_COLOR_SWATCH_CHANGED, static_cast<WPARAM>(GetDlgCtrlID(this)), 0);
}
