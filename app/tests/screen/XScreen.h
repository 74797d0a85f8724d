#pragma once
// What the screen drivers share: counted checks, shots of the X screen
// (0xRRGGBB row by row), a shot kept for a failed check to look at, and the
// clicks and keys a pointer device and a keyboard give a window.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Every check is printed, so a run's log tells what passed; the exit code
// tells whether any failed.
inline int g_failures = 0;

inline void Check(bool ok, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    g_failures += ok ? 0 : 1;
}

inline void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned> pixels;
    unsigned At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The rectangle (root coordinates) of the screen as a shot; empty on failure.
inline Shot GrabRect(::Display* dpy, int x, int y, int width, int height) {
    Shot shot;
    if (width <= 0 || height <= 0)
        return shot;
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return shot;
    shot.width = width;
    shot.height = height;
    shot.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            shot.pixels[static_cast<std::size_t>(row) * width + column] =
                static_cast<unsigned>(XGetPixel(image, column, row)) & 0xFFFFFF;
    XDestroyImage(image);
    return shot;
}

// The whole screen as a shot, once the server has done what was asked of it.
inline Shot GrabScreen(::Display* dpy) {
    XSync(dpy, False);
    const Screen* screen = DefaultScreenOfDisplay(dpy);
    return GrabRect(dpy, 0, 0, WidthOfScreen(screen), HeightOfScreen(screen));
}

// With QV_SCREEN_SHOTS naming a folder, keeps the shot there as <name>.ppm.
inline void KeepShot(const Shot& shot, const char* name) {
    const char* folder = std::getenv("QV_SCREEN_SHOTS");
    if (!folder || !*folder || shot.pixels.empty())
        return;
    FILE* file = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6\n%d %d\n255\n", shot.width, shot.height);
    for (unsigned rgb : shot.pixels) {
        const unsigned char bytes[3] = {static_cast<unsigned char>(rgb >> 16),
                                        static_cast<unsigned char>(rgb >> 8),
                                        static_cast<unsigned char>(rgb)};
        std::fwrite(bytes, 1, 3, file);
    }
    std::fclose(file);
}

// A left click at (x, y) of the window, which lies at (rootX, rootY) of the screen.
inline void SendClick(::Display* dpy, Window window, int x, int y, int rootX, int rootY) {
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, rootX, rootY);
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(dpy);
        event.xbutton.subwindow = None;
        event.xbutton.time = CurrentTime;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.x_root = rootX;
        event.xbutton.y_root = rootY;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        XSendEvent(dpy, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        XSync(dpy, False);
    }
}

// A key with its modifier state, pressed and released in the window.
inline void SendKey(::Display* dpy, Window window, KeySym key, unsigned state = 0) {
    for (int type : {KeyPress, KeyRelease}) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(dpy);
        event.xkey.subwindow = None;
        event.xkey.time = CurrentTime;
        event.xkey.state = state;
        event.xkey.keycode = XKeysymToKeycode(dpy, key);
        event.xkey.same_screen = True;
        XSendEvent(dpy, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        XSync(dpy, False);
    }
}
