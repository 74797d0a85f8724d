#pragma once
// What the screen tests that run the program in their own process share
// besides XScreen.h: letting the program run for a while, X key events to
// its window, and starting it with a picture until its image window shows.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "common/GlobalHelpers.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "platform/ui/ToolBar.h"
#include "view/ImageView.h"

// After Qt's headers: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "app/tests/screen/XScreen.h"

// Lets the program run (paint, handle the X events) for a while in an event
// loop that waits for events as the program's own does, so that its idle
// work (the tool bars' enabled states) runs too.
inline void Pump(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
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

// The program started with no picture and the X display opened. False (the
// failure printed) when either did not happen.
inline bool StartWithoutPicture(CQuorvistApp& app, ::Display*& dpy, CMainFrame*& frame) {
    app.SetCommandLine({});
    if (!app.InitInstance()) {
        std::fprintf(stderr, "FAILED: the program did not start\n");
        return false;
    }
    dpy = XOpenDisplay(nullptr);
    frame = GetMainFrame();
    if (!dpy || !frame) {
        std::fprintf(stderr, "FAILED: no X display or no main window\n");
        return false;
    }
    Pump(1500);
    return true;
}

// As StartWithoutPicture, then the main window maximized and given `settle`
// milliseconds to lay itself out.
inline bool StartMaximizedWithoutPicture(CQuorvistApp& app, ::Display*& dpy, CMainFrame*& frame,
                                         int settle = 1000) {
    if (!StartWithoutPicture(app, dpy, frame))
        return false;
    frame->showMaximized();
    Pump(settle);
    return true;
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

// The image's bits as they stand, row padding included.
inline std::vector<BYTE> ImageBits(const C_Image& image) {
    return std::vector<BYTE>(image.GetBits(), image.GetBits() + image.GetBitsSize());
}

// The widget's rectangle (x, y, width, height in its coordinates) on the screen.
inline Shot GrabWidget(::Display* dpy, QWidget* widget, int x, int y, int width, int height) {
    Pump(400);
    XSync(dpy, False);
    const QPoint at = widget->mapToGlobal(QPoint(x, y));
    return GrabRect(dpy, at.x(), at.y(), width, height);
}

// The view's client area on the screen.
inline Shot GrabView(::Display* dpy, CKZRView* view) {
    const RECT client = view->GetClientRect();
    return GrabWidget(dpy, view, 0, 0, client.right - client.left, client.bottom - client.top);
}

// The 0xRRGGBB of the image's pixel.
inline unsigned RgbAt(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return (unsigned(p[2]) << 16) | (unsigned(p[1]) << 8) | p[0];
}

// Pixels of the shot that differ from the image drawn 1:1 at its origin; -1
// when the sizes differ.
inline int DifferFromImage(const Shot& shot, const C_Image& image) {
    int width = 0, height = 0;
    image.GetSize(width, height);
    if (shot.width != width || shot.height != height)
        return -1;
    int differ = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differ += shot.At(x, y) != RgbAt(image, x, y);
    return differ;
}

// Layer pixels shown in the window at 100 % (every third one each way) that
// differ from the window's pixels; -1 when the window does not show the
// layer at 100 %.
inline int DifferFromWindow(const Shot& shot, CKZRView* view, const C_Image& layer) {
    if (view->GetZoomScale() != 1.0)
        return -1;
    int width = 0, height = 0;
    layer.GetSize(width, height);
    int differ = 0, seen = 0;
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; x += 3) {
            POINT at{x, y};
            view->LayerToClientPoint(at);
            if (at.x < 0 || at.y < 0 || at.x >= shot.width || at.y >= shot.height)
                continue;
            ++seen;
            differ += shot.At(at.x, at.y) != RgbAt(layer, x, y);
        }
    return seen > 1000 ? differ : -1;
}

// Pixels that differ between two shots of one size; -1 when the sizes differ.
inline int CountDiffering(const Shot& a, const Shot& b) {
    if (a.width != b.width || a.height != b.height)
        return -1;
    int differ = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        differ += a.pixels[i] != b.pixels[i];
    return differ;
}
