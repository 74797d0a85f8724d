// Drives the real program on an X display the way a user would: starts it,
// waits for its main window, checks pixels of the menu bar, the tool bars
// and the status bar, moves the window, closes it with the window manager's
// close request, and starts it again to see that it comes back where it was
// left with the same bars. Exit code 0 when every check passes.
//
//   qv_screen_driver <program>
//
// The caller gives the program a fresh profile (QUORVISTA_REGISTRY, XDG_*).

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int g_failures = 0;

void Check(bool ok, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok)
        ++g_failures;
}

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The pixels of a window, 0xRRGGBB, row by row.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned> pixels;
    unsigned At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

bool IsDark(unsigned rgb) {
    const unsigned r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return (r * 299 + g * 587 + b * 114) / 1000 < 100;
}

int DarkPixels(const Shot& shot, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x)
            count += IsDark(shot.At(x, y)) ? 1 : 0;
    return count;
}

int DistinctColours(const Shot& shot, int x0, int y0, int x1, int y1) {
    std::set<unsigned> colours;
    for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x)
            colours.insert(shot.At(x, y));
    return static_cast<int>(colours.size());
}

bool SameBand(const Shot& a, const Shot& b, int rows) {
    if (a.width != b.width || a.height < rows || b.height < rows)
        return false;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y))
                return false;
    return true;
}

class XDisplay {
public:
    XDisplay() : dpy_(XOpenDisplay(nullptr)) {}
    ~XDisplay() {
        if (dpy_)
            XCloseDisplay(dpy_);
    }
    bool Ok() const { return dpy_ != nullptr; }

    // A viewable top-level window of the process whose title holds the text.
    Window FindWindow(const char* title) {
        Window root = DefaultRootWindow(dpy_), parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(dpy_, root, &root, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(dpy_, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            char* name = nullptr;
            if (XFetchName(dpy_, children[i], &name) && name) {
                if (std::strstr(name, title))
                    found = children[i];
                XFree(name);
            }
        }
        if (children)
            XFree(children);
        return found;
    }

    Rect Geometry(Window window) {
        XWindowAttributes attributes;
        Rect rect;
        if (!XGetWindowAttributes(dpy_, window, &attributes))
            return rect;
        Window child;
        XTranslateCoordinates(dpy_, window, DefaultRootWindow(dpy_), 0, 0, &rect.x, &rect.y, &child);
        rect.width = attributes.width;
        rect.height = attributes.height;
        return rect;
    }

    Shot Grab(Window window) {
        Shot shot;
        const Rect rect = Geometry(window);
        XImage* image =
            XGetImage(dpy_, DefaultRootWindow(dpy_), rect.x, rect.y, static_cast<unsigned>(rect.width),
                      static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
        if (!image)
            return shot;
        shot.width = rect.width;
        shot.height = rect.height;
        shot.pixels.resize(static_cast<std::size_t>(rect.width) * rect.height);
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x)
                shot.pixels[static_cast<std::size_t>(y) * rect.width + x] =
                    static_cast<unsigned>(XGetPixel(image, x, y)) & 0xFFFFFF;
        XDestroyImage(image);
        return shot;
    }

    void MoveResize(Window window, const Rect& rect) {
        XMoveResizeWindow(dpy_, window, rect.x, rect.y, static_cast<unsigned>(rect.width),
                          static_cast<unsigned>(rect.height));
        XSync(dpy_, False);
    }

    // What the close box of a window manager sends.
    void RequestClose(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy_, window, False, NoEventMask, &event);
        XSync(dpy_, False);
    }

private:
    ::Display* dpy_;
};

pid_t Start(const char* program) {
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The exit status, or -1 when the process is still running after the time.
int WaitExit(pid_t pid, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        Sleep(50);
    }
    return -1;
}

// The main window once it shows and its pixels stop changing.
Window WaitForWindow(XDisplay& display, pid_t pid, Shot& shot) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    Window window = 0;
    while (Clock::now() < end && !window) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return 0;  // ended before showing a window
        window = display.FindWindow("Quorvista");
        if (!window)
            Sleep(100);
    }
    if (!window)
        return 0;
    Shot last = display.Grab(window);
    while (Clock::now() < end) {
        Sleep(500);
        shot = display.Grab(window);
        if (shot.pixels == last.pixels && !shot.pixels.empty())
            return window;
        last = shot;
    }
    return window;
}

void CheckBars(const Shot& shot, const char* run) {
    const std::string prefix = std::string(run) + ": ";
    Check(shot.width >= 300 && shot.height >= 200, prefix + "the window has a usable size");
    // "File", the first menu, stands at the left of the top row.
    Check(DarkPixels(shot, 0, 0, 60, 24) >= 15, prefix + "the menu bar shows text where \"File\" is");
    // Tool-bar icons are drawn pictures: many colours where plain bars have a few.
    Check(DistinctColours(shot, 0, 24, std::min(shot.width, 500), 80) >= 20,
          prefix + "the tool bars below the menu show icons");
    // The status bar's first pane holds its text at the bottom left.
    Check(DarkPixels(shot, 0, shot.height - 24, 200, shot.height) >= 10,
          prefix + "the status bar shows text");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program>\n", argv[0]);
        return 2;
    }
    XDisplay display;
    if (!display.Ok()) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const Rect placed{37, 41, 720, 540};

    pid_t pid = Start(argv[1]);
    Shot first;
    Window window = WaitForWindow(display, pid, first);
    Check(window != 0, "first start: the main window shows");
    if (!window) {
        kill(pid, SIGKILL);
        WaitExit(pid, 5000);
        return 1;
    }
    CheckBars(first, "first start");
    display.MoveResize(window, placed);
    Shot moved;
    WaitForWindow(display, pid, moved);
    const Rect seen = display.Geometry(window);
    Check(seen.x == placed.x && seen.y == placed.y && seen.width == placed.width &&
              seen.height == placed.height,
          "first start: the window takes the place it is given");
    display.RequestClose(window);
    int status = WaitExit(pid, 30000);
    Check(status == 0, "first start: closing ends the program (status " + std::to_string(status) + ")");
    if (status < 0) {
        kill(pid, SIGKILL);
        WaitExit(pid, 5000);
        return 1;
    }

    pid = Start(argv[1]);
    Shot second;
    window = WaitForWindow(display, pid, second);
    Check(window != 0, "second start: the main window shows");
    if (!window) {
        kill(pid, SIGKILL);
        WaitExit(pid, 5000);
        return 1;
    }
    const Rect again = display.Geometry(window);
    Check(std::abs(again.x - placed.x) <= 2 && std::abs(again.y - placed.y) <= 2 &&
              again.width == placed.width && again.height == placed.height,
          "second start: the window comes back at " + std::to_string(again.x) + "," +
              std::to_string(again.y) + " " + std::to_string(again.width) + "x" +
              std::to_string(again.height));
    CheckBars(second, "second start");
    // Menu and tool bars (and the tool checked among them) look as they were left.
    Check(SameBand(moved, second, 80), "second start: the menu and tool bars are as they were left");
    display.RequestClose(window);
    status = WaitExit(pid, 30000);
    Check(status == 0, "second start: closing ends the program (status " + std::to_string(status) + ")");
    if (status < 0) {
        kill(pid, SIGKILL);
        WaitExit(pid, 5000);
    }
    return g_failures == 0 ? 0 : 1;
}
