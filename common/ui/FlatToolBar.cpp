/*
 * Keeps a docked palette bar from reacting to left presses that hit none of its tools: event()
 * asks DropsClick and consumes such a press, while the other events continue to the base class.
 */
#include "common/ui/FlatToolBar.h"

#include <QMouseEvent>

C_FlatToolBar::C_FlatToolBar(QWidget* parent) : CToolBar(parent) {}

C_FlatToolBar::~C_FlatToolBar() = default;

C_PaletteToolBar::C_PaletteToolBar(QWidget* parent) : C_FlatToolBar(parent) {}

bool C_PaletteToolBar::DropsClick(const QMouseEvent* event) const {
    const QPoint p = event->position().toPoint();
    // A hit test of -1 means no tool lies there.
    return event->button() == Qt::LeftButton && IsDocked() && OnToolHitTest(POINT{p.x(), p.y()}) == -1;
}

bool C_PaletteToolBar::event(QEvent* event) {
    // Taken before the bar's own drag handling sees it.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        DropsClick(static_cast<QMouseEvent*>(event))) {
        event->accept();
        return true;
    }
    return C_FlatToolBar::event(event);
}
