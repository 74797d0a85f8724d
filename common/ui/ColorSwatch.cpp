#include "common/ui/ColorSwatch.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "common/ui/ColorServices.h"
#include "common/ui/SliderBinding.h"
#include "platform/gdi/FrameControl.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

namespace {

// Cursor 1259: a pipette dipping its tip at the hot spot (bottom left).
QCursor SwatchCursor() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QPen outline(Qt::black, 1);
        // The glass tube from the tip up to the bulb, outlined in black on white.
        const QPolygon tube{{1, 30}, {3, 25}, {15, 13}, {18, 16}, {6, 28}};
        painter.setPen(outline);
        painter.setBrush(Qt::white);
        painter.drawPolygon(tube);
        // The collar and the rubber bulb.
        painter.setBrush(Qt::black);
        painter.drawPolygon(QPolygon{{13, 11}, {16, 8}, {23, 15}, {20, 18}});
        painter.drawEllipse(QRect(18, 3, 10, 10));
        painter.setPen(Qt::white);
        painter.drawPoint(0, 31);  // the hot spot stands out on dark colours
        painter.setPen(outline);
        painter.drawPoint(1, 30);
    }
    return QCursor(picture, 0, 31);
}

}  // namespace

C_ColorSwatchCtrl::C_ColorSwatchCtrl(QWidget* parent) : QWidget(parent), m_cursor(SwatchCursor()) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // the swatch covers every pixel: no erasing
    setCursor(m_cursor);
}

C_ColorSwatchCtrl::~C_ColorSwatchCtrl() {
    unsetCursor();
}

bool C_ColorSwatchCtrl::SubclassDlgItem(int id, QWidget* parent) {
    return SubclassDlgControl(this, id, parent);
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
    C_ColorServices* services = GetColorServices();
    COLORREF chosen = m_color;
    if (!services || !services->PickColor(chosen, this))
        return;
    m_color = chosen;
    Draw(nullptr);
    PostMessage(parentWidget(), UM_COLOR_SWATCH_CHANGED, static_cast<WPARAM>(GetDlgCtrlID(this)), 0);
}
