#pragma once
// Runs the event loop in short turns until the condition holds; false when it
// still does not after the timeout.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

template <class Condition>
bool WaitFor(Condition condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
