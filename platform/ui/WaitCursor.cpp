/*
 * Nested begins and ends share one count; only its steps from 0 to 1 and back touch Qt's override
 * cursor.
 */
#include "platform/ui/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
int g_depth = 0;
}

void BeginWaitCursor() {
    if (g_depth++ == 0 && QGuiApplication::instance())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void EndWaitCursor() {
    if (g_depth == 0)
        return;
    if (--g_depth == 0 && QGuiApplication::instance())
        QGuiApplication::restoreOverrideCursor();
}

int WaitCursorDepth() {
    return g_depth;
}
