/*
 * Moves a window so that the screen space left over beside its frame is split evenly; a null
 * window is ignored.
 */
#include "purgix/ui/WindowPlacement.h"

#include <QWidget>

#include "platform/System.h"

void CentreWindowOnScreen(QWidget* window) {
    if (window == nullptr)
        return;
    const QRect frame = window->frameGeometry();
    // QRect's right() is left + width - 1, so this is (screen - width) / 2.
    const int x = (GetSystemMetrics(SM_CXSCREEN) + frame.left() - (frame.right() + 1)) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) + frame.top() - (frame.bottom() + 1)) / 2;
    window->move(x, y);
}
