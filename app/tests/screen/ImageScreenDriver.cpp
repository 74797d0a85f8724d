// Shows a picture in the real program on an X display and compares what the
// image window puts on the screen with the picture as our reader decodes it:
// makes a JPEG with our writer, starts the program with it on its command
// line, grabs the screen until the picture shows at 100 % and checks every
// pixel of it. Exit code 0 when every check passes.
//
//   qv_image_screen_driver <program> <work folder>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/tests/screen/ScreenPicture.h"
#include "app/tests/screen/XProcess.h"
#include "app/tests/screen/XScreen.h"
#include "common/GlobalHelpers.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "formats/ImageFormat.h"
#include "image/BlendTables.h"
#include "image/Image.h"

namespace {

using Clock = std::chrono::steady_clock;

unsigned PixelOf(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return (unsigned(p[2]) << 16) | (unsigned(p[1]) << 8) | p[0];
}

// Where the picture's top-left 24 x 24 corner, every step-th pixel of it,
// lies on the screen.
bool FindCorner(const Shot& shot, const C_Image& picture, int step, int& foundX, int& foundY) {
    constexpr int kCorner = 24;
    const unsigned first = PixelOf(picture, 0, 0);
    for (int y = 0; y + kCorner <= shot.height; ++y)
        for (int x = 0; x + kCorner <= shot.width; ++x) {
            if (shot.At(x, y) != first)
                continue;
            bool same = true;
            for (int j = 0; j < kCorner && same; ++j)
                for (int i = 0; i < kCorner && same; ++i)
                    same = shot.At(x + i, y + j) == PixelOf(picture, i * step, j * step);
            if (same) {
                foundX = x;
                foundY = y;
                return true;
            }
        }
    return false;
}

// Pixels of the picture's top-left width x height part (every step-th) that
// differ on the screen at the origin; those off the screen count too.
int CountDifferences(const Shot& shot, const C_Image& picture, int step, int x0, int y0, int width,
                     int height) {
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned want = PixelOf(picture, x * step, y * step);
            if (x0 + x >= shot.width || y0 + y >= shot.height || shot.At(x0 + x, y0 + y) != want) {
                if (wrong < 5 && x0 + x < shot.width && y0 + y < shot.height)
                    std::fprintf(stderr, "  pixel %d,%d: screen %06x, decoded %06x\n", x * step, y * step,
                                 shot.At(x0 + x, y0 + y), want);
                ++wrong;
            }
        }
    return wrong;
}

// The largest viewable top-level window: the program's main window.
bool MainWindowRect(::Display* dpy, int& x, int& y, int& width, int& height) {
    Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count))
        return false;
    long best = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable)
            continue;
        if (long(a.width) * a.height > best) {
            best = long(a.width) * a.height;
            x = a.x;
            y = a.y;
            width = a.width;
            height = a.height;
        }
    }
    if (children)
        XFree(children);
    return best > 0;
}

// The deepest window under a point of the screen and the point in it.
Window WindowAt(::Display* dpy, int x, int y, int& wx, int& wy) {
    const Window root = DefaultRootWindow(dpy);
    Window target = root, child = 0;
    wx = x;
    wy = y;
    while (XTranslateCoordinates(dpy, root, target, x, y, &wx, &wy, &child) && child)
        target = child;
    return target;
}

// A left click at a point of the screen, as the pointer device gives it.
void ClickAt(::Display* dpy, int x, int y) {
    int wx = 0, wy = 0;
    const Window target = WindowAt(dpy, x, y, wx, wy);
    SendClick(dpy, target, wx, wy, x, y);
}

// A key pressed and released in the window under a point of the screen.
void KeyAt(::Display* dpy, int x, int y, KeySym key) {
    int wx = 0, wy = 0;
    SendKey(dpy, WindowAt(dpy, x, y, wx, wy), key);
}

// The zoom box one entry down the list of levels (one step further out).
void ZoomOutOnce(::Display* dpy, int x, int y) {
    ClickAt(dpy, x, y);
    Sleep(400);
    KeyAt(dpy, x, y, XK_Up);
    Sleep(100);
    KeyAt(dpy, x, y, XK_Return);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <program> <work folder>\n", argv[0]);
        return 2;
    }
    InitGlobalHelpers();
    InitDibLayout();
    BuildLookupTables();
    const std::string path = std::string(argv[2]) + "/screen picture.jpg";

    // The JPEG, written and read back by our own format classes.
    constexpr int kWidth = 1800, kHeight = 1200;
    if (!WritePictureJpeg(path, kWidth, kHeight))
        return 1;
    C_LayeredImage decoded;
    if (decoded.OpenPlain(path) != FMT_OK || !decoded.GetLayer(0)) {
        std::fprintf(stderr, "FAILED: the JPEG cannot be read back\n");
        return 1;
    }
    const C_Image& picture = *decoded.GetLayer(0)->GetImage();

    ::Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "FAILED: no X display\n");
        return 1;
    }
    const pid_t pid = StartProgram(argv[1], {path});

    // The window opens and paints: wait until the corner shows.
    int x0 = -1, y0 = -1;
    Shot shot;
    const auto end = Clock::now() + std::chrono::seconds(60);
    bool ended = false;
    while (Clock::now() < end) {
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            ended = true;
            break;
        }
        shot = GrabScreen(dpy);
        if (FindCorner(shot, picture, 1, x0, y0))
            break;
        Sleep(250);
    }
    Check(x0 >= 0, std::string("the picture's corner shows") + (ended ? " (the program ended first)" : ""));
    if (x0 >= 0) {
        // One more grab once painting has settled; the picture is larger than
        // the window, whose first 600 x 400 pixels are checked.
        Sleep(500);
        shot = GrabScreen(dpy);
        const int wrong = CountDifferences(shot, picture, 1, x0, y0, 600, 400);
        Check(wrong == 0, "the view at 100 % shows the decoded JPEG at " + std::to_string(x0) + "," +
                              std::to_string(y0) + " (" + std::to_string(wrong) + " pixels differ)");

        // Zooming out notch by notch on the zoom box of the Draw Options bar
        // (left end of the bar above the status bar) until the whole picture shows.
        int mx = 0, my = 0, mw = 0, mh = 0;
        bool whole = false;
        int divisor = 1;
        if (MainWindowRect(dpy, mx, my, mw, mh)) {
            for (int notch = 1; notch <= 4 && !whole; ++notch) {
                ZoomOutOnce(dpy, mx + 48, my + mh - 41);
                Sleep(800);
                divisor = 1 + notch;
                shot = GrabScreen(dpy);
                int zx = -1, zy = -1;
                if (!FindCorner(shot, picture, divisor, zx, zy))
                    continue;
                const int w = kWidth / divisor, h = kHeight / divisor;
                if (zx + w > shot.width || zy + h > shot.height)
                    continue;
                const int differ = CountDifferences(shot, picture, divisor, zx, zy, w, h);
                whole = differ == 0;
                const std::string d = std::to_string(divisor);
                Check(whole, "at 1:" + d + " the view shows one pixel in " + d +
                                 " of the picture along each axis (" + std::to_string(differ) + " of " +
                                 std::to_string(w) + " x " + std::to_string(h) + " differ)");
                if (!whole)
                    break;
            }
        }
        if (!whole)
            Check(false, "a zoom-out shows the whole picture (last 1:" + std::to_string(divisor) + ")");
    }
    if (g_failures)
        KeepShot(shot, "image-view");
    StopProgram(ended ? -1 : pid);
    XCloseDisplay(dpy);
    return g_failures == 0 ? 0 : 1;
}
