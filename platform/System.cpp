/*
 * Answers screen-size, drag and work-area queries, taking the sizes from Qt's primary screen and
 * giving zeros for them when there is none.
 */
#include "platform/System.h"

#include <QGuiApplication>
#include <QScreen>

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
        case SM_CYSCREEN: {
            QScreen* screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
            if (!screen)
                return 0;
            return index == SM_CXSCREEN ? screen->geometry().width() : screen->geometry().height();
        }
        case SM_CXDRAG:
        case SM_CYDRAG:
            return 4;  // the desktop's default drag rectangle half-width
        default:
            return 0;
    }
}

RECT GetWorkArea() {
    QScreen* screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return RECT{0, 0, 0, 0};
    const QRect r = screen->availableGeometry();
    // QRect::right() is left plus width minus 1, so the exclusive edge is computed: left 0 and
    // width 1920 give 1920.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
