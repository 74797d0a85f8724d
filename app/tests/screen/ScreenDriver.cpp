// Drives the real program on an X display the way a user would: starts it,
// waits for its main window, checks pixels of the menu bar, the tool bars,
// the colour bar, the Draw Options bar and the status bar, picks the Paint
// Brush on the "Draw" bar, moves the window, closes it with the window
// manager's close request, and starts it again to see that it comes back
// where it was left with the same bars. Exit code 0 when every check passes.
//
//   qv_screen_driver <program>
//
// The caller gives the program a fresh profile (QUORVISTA_REGISTRY, XDG_*);
// the driver stores drawing colours and a current tool in it first.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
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

// What the first start finds in the profile: drawing colours no bar shows
// by chance, and the Zoom tool, whose options differ from the Paint Brush's.
constexpr unsigned kStoredForeground = 0xFF0000;
constexpr unsigned kStoredBackground = 0x0000FF;
constexpr int kStoredTool = 300;
// The Paint Brush is the fifteenth button of the "Draw" bar (separators apart).
constexpr int kPaintBrushButton = 14;

// Writes the profile's hive before the first start; false when there is no
// profile folder or it already holds a hive (never overwritten).
bool StoreProfile() {
    const char* folder = std::getenv("QUORVISTA_REGISTRY");
    if (!folder || !*folder)
        return false;
    mkdir(folder, 0700);
    const std::string path = std::string(folder) + "/HKEY_CURRENT_USER.reg";
    FILE* file = std::fopen(path.c_str(), "wx");
    if (!file)
        return false;
    const char* profile = "Software\\\\Talvorin Corp\\\\Quorvista 2006 - Full Version";
    auto channels = [](unsigned rgb) {
        return std::to_string(rgb >> 16) + "," + std::to_string((rgb >> 8) & 0xFF) + "," +
               std::to_string(rgb & 0xFF) + ",";
    };
    const std::string colours = channels(kStoredForeground) + channels(kStoredBackground) + "0,128,0,";
    std::fprintf(file, "K \"%s\\\\Draw Options\"\nV \"TrueColors\" sz \"%s\"\n", profile, colours.c_str());
    std::fprintf(file, "K \"%s\\\\Tools\"\nV \"CurrentTool\" dword %02x%02x0000\n", profile,
                 kStoredTool & 0xFF, (kStoredTool >> 8) & 0xFF);
    return std::fclose(file) == 0;
}

int CountColour(const Shot& shot, int x0, int y0, int x1, int y1, unsigned rgb) {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x)
            count += shot.At(x, y) == rgb ? 1 : 0;
    return count;
}

// The band above the status bar where the Draw Options bar docks, right of
// the "Draw" bar and left of the colour bar.
struct Band {
    int x0, y0, x1, y1;
};
Band OptionsBand(const Shot& shot) {
    return {60, shot.height - 24 - 56, shot.width * 2 / 3, shot.height - 24};
}

int DifferentPixels(const Shot& a, const Shot& b, const Band& band) {
    if (a.width != b.width || a.height != b.height)
        return a.width * a.height;
    int count = 0;
    for (int y = std::max(0, band.y0); y < std::min(a.height, band.y1); ++y)
        for (int x = std::max(0, band.x0); x < std::min(a.width, band.x1); ++x)
            count += a.At(x, y) != b.At(x, y) ? 1 : 0;
    return count;
}

// The colour bar docks on the right: its swatches show the stored colours
// there, in the right third of the window.
bool ColourBarShows(const Shot& shot) {
    const int x0 = shot.width * 2 / 3, y1 = shot.height - 24;
    return CountColour(shot, x0, 24, shot.width, y1, kStoredForeground) >= 64 &&
           CountColour(shot, x0, 24, shot.width, y1, kStoredBackground) >= 64;
}

// The Draw Options bar's labels and controls at the bottom: text where the
// empty workspace has none.
bool OptionsBarShows(const Shot& shot) {
    const Band band = OptionsBand(shot);
    return DarkPixels(shot, band.x0, band.y0, band.x1, band.y1) >= 20;
}

void CheckColourAndOptionsBars(const Shot& shot, const char* run) {
    const std::string prefix = std::string(run) + ": ";
    const int x0 = shot.width * 2 / 3, y1 = shot.height - 24;
    Check(CountColour(shot, x0, 24, shot.width, y1, kStoredForeground) >= 64,
          prefix + "the colour bar on the right shows the stored foreground colour");
    Check(CountColour(shot, x0, 24, shot.width, y1, kStoredBackground) >= 64,
          prefix + "the colour bar on the right shows the stored background colour");
    Check(OptionsBarShows(shot), prefix + "the Draw Options bar shows at the bottom");
}

// The centre of a button of the "Draw" bar, docked on the left below the
// "Main" bar: the rows of its column that differ from the bar's face (the
// commonest colour of each pixel column, the face being shaded across), in
// runs; runs closer than a few rows are one button picture, and runs only a
// few rows high are separators or the bar's handle. False when the bar holds
// too few pictures.
bool FindDrawButton(const Shot& shot, int index, int& cx, int& cy) {
    const int x0 = 2, x1 = std::min(shot.width, 28), top = 56, bottom = shot.height - 24;
    if (bottom <= top)
        return false;
    std::vector<unsigned> face;
    for (int x = x0; x < x1; ++x) {
        std::map<unsigned, int> counts;
        for (int y = top; y < bottom; ++y)
            ++counts[shot.At(x, y)];
        face.push_back(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                       })->first);
    }
    std::vector<std::pair<int, int>> runs;
    for (int y = top; y < bottom; ++y) {
        bool differs = false;
        for (int x = x0; x < x1 && !differs; ++x)
            differs = shot.At(x, y) != face[static_cast<std::size_t>(x - x0)];
        if (!differs)
            continue;
        if (!runs.empty() && y - runs.back().second <= 3)
            runs.back().second = y;
        else
            runs.emplace_back(y, y);
    }
    int seen = 0;
    for (const auto& [first, last] : runs) {
        if (last - first < 8)
            continue;
        if (seen++ == index) {
            cx = (x0 + x1) / 2;
            cy = (first + last) / 2;
            return true;
        }
    }
    return false;
}

// Xlib's own handler ends the driver on the first error (a window that went
// between two requests), leaving the program running unchecked: count instead.
int g_xErrors = 0;
int CountXError(::Display*, XErrorEvent*) {
    ++g_xErrors;
    return 0;
}

class XDisplay {
public:
    XDisplay() : dpy_(XOpenDisplay(nullptr)) {
        if (dpy_)
            XSetErrorHandler(CountXError);
    }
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
        if (rect.width <= 0 || rect.height <= 0)
            return shot;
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

    // A left click at a point of the window, as the pointer device gives it.
    void Click(Window window, int x, int y) {
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.window = window;
            event.xbutton.root = DefaultRootWindow(dpy_);
            event.xbutton.subwindow = None;
            event.xbutton.time = CurrentTime;
            event.xbutton.x = x;
            event.xbutton.y = y;
            const Rect rect = Geometry(window);
            event.xbutton.x_root = rect.x + x;
            event.xbutton.y_root = rect.y + y;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            event.xbutton.button = Button1;
            event.xbutton.same_screen = True;
            XWarpPointer(dpy_, None, window, 0, 0, 0, 0, x, y);
            XSendEvent(dpy_, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
            XSync(dpy_, False);
            Sleep(50);
        }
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
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // the program goes when the driver does
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The program, started and not yet reaped; status is its exit status once it
// has ended (128 + signal when killed).
struct Child {
    pid_t pid = -1;
    bool ended = false;
    int status = -1;

    bool Poll() {
        int raw = 0;
        if (!ended && waitpid(pid, &raw, WNOHANG) == pid) {
            ended = true;
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        }
        return ended;
    }
    // Never signals a reaped pid: it may belong to another process by now.
    void Kill() {
        if (Poll())
            return;
        kill(pid, SIGKILL);
        int raw = 0;
        waitpid(pid, &raw, 0);
        ended = true;
        status = 128 + SIGKILL;
    }
};

// The exit status, or -1 when the process is still running after the time.
int WaitExit(Child& child, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        if (child.Poll())
            return child.status;
        Sleep(50);
    }
    return -1;
}

// Whether the menu bar, the tool bars and the status bar show, and what is
// wrong when not (empty when all show).
std::vector<std::string> MissingBars(const Shot& shot) {
    std::vector<std::string> missing;
    if (shot.width < 300 || shot.height < 200) {
        missing.push_back("the window has a usable size");
        return missing;
    }
    // "File", the first menu, stands at the left of the top row.
    if (DarkPixels(shot, 0, 0, 60, 24) < 15)
        missing.push_back("the menu bar shows text where \"File\" is");
    // Tool-bar icons are drawn pictures: many colours where plain bars have a few.
    if (DistinctColours(shot, 0, 24, std::min(shot.width, 500), 80) < 20)
        missing.push_back("the tool bars below the menu show icons");
    // The status bar's first pane holds its text at the bottom left.
    if (DarkPixels(shot, 0, shot.height - 24, 200, shot.height) < 10)
        missing.push_back("the status bar shows text");
    return missing;
}

// The main window once it shows what ready asks and its pixels stop
// changing; 0 when the program ends first. Polls rather than trusting a fixed
// pause: a loaded machine may map the window long before it paints it. When
// the deadline passes the last shot is kept for the checks to report.
Window WaitForWindow(XDisplay& display, Child& child, Shot& shot,
                     const std::function<bool(const Shot&)>& ready) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    Window window = 0;
    while (Clock::now() < end && !window) {
        if (child.Poll())
            return 0;  // ended before showing a window
        window = display.FindWindow("Quorvista");
        if (!window)
            Sleep(100);
    }
    if (!window)
        return 0;
    Shot last;
    int sameFor = 0;
    while (Clock::now() < end) {
        if (child.Poll())
            return 0;
        shot = display.Grab(window);
        const bool good = !shot.pixels.empty() && ready(shot);
        sameFor = good && shot.pixels == last.pixels ? sameFor + 1 : 0;
        if (sameFor >= 2)
            return window;
        last = shot;
        Sleep(250);
    }
    return window;
}

void CheckBars(const Shot& shot, const char* run) {
    const std::string prefix = std::string(run) + ": ";
    const std::vector<std::string> missing = MissingBars(shot);
    for (const char* what : {"the window has a usable size", "the menu bar shows text where \"File\" is",
                             "the tool bars below the menu show icons", "the status bar shows text"})
        Check(std::find(missing.begin(), missing.end(), what) == missing.end(), prefix + what);
}

bool BarsShow(const Shot& shot) {
    return MissingBars(shot).empty();
}

// Reports a program that ended before it showed its window.
void CheckStarted(Window window, const Child& child, const char* run) {
    std::string what = std::string(run) + ": the main window shows";
    if (!window && child.ended)
        what += " (the program ended first, status " + std::to_string(child.status) + ")";
    Check(window != 0, what);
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
    // Without a profile folder (a driver run on its own) only the bars of
    // every start are checked.
    const bool stored = StoreProfile();
    auto allBarsShow = [stored](const Shot& shot) {
        return BarsShow(shot) && (!stored || (ColourBarShows(shot) && OptionsBarShows(shot)));
    };

    Child child{Start(argv[1])};
    Shot first;
    Window window = WaitForWindow(display, child, first, allBarsShow);
    CheckStarted(window, child, "first start");
    if (!window) {
        child.Kill();
        return 1;
    }
    CheckBars(first, "first start");
    if (stored) {
        CheckColourAndOptionsBars(first, "first start");
        int x = 0, y = 0;
        const bool found = FindDrawButton(first, kPaintBrushButton, x, y);
        Check(found, "first start: the Draw bar shows the Paint Brush button");
        if (found) {
            const Band band = OptionsBand(first);
            display.Click(window, x, y);
            Shot picked;
            WaitForWindow(display, child, picked,
                          [&](const Shot& shot) { return DifferentPixels(first, shot, band) >= 50; });
            Check(DifferentPixels(first, picked, band) >= 50,
                  "first start: clicking the Paint Brush changes the Draw Options bar");
            Check(OptionsBarShows(picked), "first start: the Paint Brush's Draw Options bar shows");
        }
    }
    display.MoveResize(window, placed);
    Shot moved;
    WaitForWindow(display, child, moved, [&](const Shot& shot) {
        return shot.width == placed.width && shot.height == placed.height && BarsShow(shot);
    });
    const Rect seen = display.Geometry(window);
    Check(seen.x == placed.x && seen.y == placed.y && seen.width == placed.width &&
              seen.height == placed.height,
          "first start: the window takes the place it is given");
    display.RequestClose(window);
    int status = WaitExit(child, 30000);
    Check(status == 0, "first start: closing ends the program (status " + std::to_string(status) + ")");
    if (status < 0) {
        child.Kill();
        return 1;
    }

    child = Child{Start(argv[1])};
    Shot second;
    window = WaitForWindow(display, child, second, [&](const Shot& shot) {
        return shot.width == placed.width && shot.height == placed.height && allBarsShow(shot);
    });
    CheckStarted(window, child, "second start");
    if (!window) {
        child.Kill();
        return 1;
    }
    const Rect again = display.Geometry(window);
    Check(std::abs(again.x - placed.x) <= 2 && std::abs(again.y - placed.y) <= 2 &&
              again.width == placed.width && again.height == placed.height,
          "second start: the window comes back at " + std::to_string(again.x) + "," +
              std::to_string(again.y) + " " + std::to_string(again.width) + "x" +
              std::to_string(again.height));
    CheckBars(second, "second start");
    if (stored)
        CheckColourAndOptionsBars(second, "second start");
    // Menu and tool bars (and the tool checked among them) look as they were left.
    Check(SameBand(moved, second, 80), "second start: the menu and tool bars are as they were left");
    display.RequestClose(window);
    status = WaitExit(child, 30000);
    Check(status == 0, "second start: closing ends the program (status " + std::to_string(status) + ")");
    if (status < 0)
        child.Kill();
    Check(g_xErrors == 0, "no X request failed (" + std::to_string(g_xErrors) + " did)");
    return g_failures == 0 ? 0 : 1;
}
