#pragma once
// The one QApplication of a GUI test executable, made on first use.

#include <QApplication>

inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "qvtest";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);  // lives until exit
    return *app;
}
