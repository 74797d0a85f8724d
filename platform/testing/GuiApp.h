#pragma once
// The one QGuiApplication of a test executable that paints without widgets,
// made on first use on the offscreen platform unless another is set.

#include <QGuiApplication>
#include <cstdlib>

inline QGuiApplication& TestGuiApp() {
    if (auto* existing = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return *existing;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "qvtest";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);  // lives until exit
    return *app;
}
