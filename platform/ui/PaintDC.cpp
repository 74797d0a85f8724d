/*
 * Draws into an off-screen image and copies it to the widget in one step, so no half-drawn picture
 * shows.
 */
#include "platform/ui/PaintDC.h"

#include <QPainter>

void PaintThroughDC(QWidget* widget, bool erase, const std::function<void(CDC& dc)>& draw) {
    CBitmap surface;
    surface.GetImage() = QImage(widget->size(), QImage::Format_RGB32);
    // A widget without area gives a null image; draw is then not called.
    if (surface.GetImage().isNull())
        return;
    if (erase)
        surface.GetImage().fill(widget->palette().color(QPalette::Button));
    {
        CDC dc;
        dc.SelectObject(&surface);
        draw(dc);
        dc.SelectObject(nullptr);
    }
    QPainter painter(widget);
    painter.drawImage(0, 0, surface.GetImage());
}
