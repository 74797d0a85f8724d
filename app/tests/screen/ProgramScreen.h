#pragma once
// What the screen tests that run the program in their own process share:
// counted checks, letting the program run for a while, X key events to its
// window, and starting it with a picture until its image window shows.

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "common/GlobalHelpers.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "view/ImageView.h"

// After Qt's headers: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "app/tests/screen/XScreen.h"

inline int g_failures = 0;

inline void Check(bool ok, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    g_failures += ok ? 0 : 1;
}

// Lets the program run (paint, handle the X events) for a while.
inline void Pump(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// A key with modifiers sent to the program's top-level window.
inline void SendKeyTo(::Display* dpy, QWidget* window, KeySym key, unsigned state) {
    SendKey(dpy, static_cast<Window>(window->winId()), key, state);
    Pump(600);
}

// The work folder named on the command line, with Qt told to use the X
// display; empty (the usage printed) when none is named.
inline std::string ScreenWorkFolder(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <work folder>\n", argv[0]);
        return {};
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return argv[1];
}

// The tables the imaging code needs before any picture is made.
inline void InitImaging() {
    InitGlobalHelpers();
    InitDibLayout();
    BuildLookupTables();
}

// The program started with the picture file, the X display opened and the
// image window shown with the keyboard focus. False (the failure printed)
// when any of that did not happen.
inline bool StartWithPicture(CQuorvistApp& app, const std::string& path, ::Display*& dpy, CMainFrame*& frame,
                             CKZRView*& view) {
    app.SetCommandLine({path});
    if (!app.InitInstance()) {
        std::fprintf(stderr, "FAILED: the program did not start\n");
        return false;
    }
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "FAILED: no X display\n");
        return false;
    }
    frame = GetMainFrame();
    view = nullptr;
    for (int i = 0; i < 100 && !view; ++i) {
        Pump(100);
        view = frame ? frame->GetActiveImageView() : nullptr;
        if (view && (!view->isVisible() || !view->GetLayeredImage()))
            view = nullptr;
    }
    if (!view) {
        std::fprintf(stderr, "FAILED: the image window never opened\n");
        return false;
    }
    view->setFocus();
    Pump(800);
    return true;
}
