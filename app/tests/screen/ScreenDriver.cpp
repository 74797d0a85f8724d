// Drives the real program on an X display the way a user would: starts it,
// waits for its main window, checks pixels of the menu bar, the tool bars,
// the colour bar, the Draw Options bar and the status bar, picks the Paint
// Brush on the "Draw" bar, opens the file dialog from the "Main" bar and sees
// a picture chosen in its list in the preview, moves the window, opens a
// picture and paints a stroke on it with the 19-pixel brush clicked in the
// Brush Palette, closes it with the window manager's close request, and
// starts it again to see that it comes back where it was left with the same
// bars and the palette's brushes and selection. Exit code 0 when every check
// passes.
//
//   qv_screen_driver <program>
//
// The caller gives the program a fresh profile (QUORVISTA_REGISTRY, XDG_*);
// the driver stores drawing colours and a current tool in it first.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/tests/screen/XProcess.h"
#include "app/tests/screen/XScreen.h"
#include "resources/ToolIds.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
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

// What the first start finds in the profile: drawing colours no bar shows
// by chance (the colour bar shows them once an image is open), and the Zoom
// tool, whose options differ from the Paint Brush's.
constexpr unsigned kStoredForeground = 0xFF0000;
constexpr unsigned kStoredBackground = 0x0000FF;
// The Zoom and the Paint Brush are the fifth and the fifteenth button of the
// "Draw" bar (separators apart).
constexpr int kZoomButton = 4;
constexpr int kPaintBrushButton = 14;

// The folder of the picture the open dialog previews: beside the profile.
std::string PictureFolder() {
    const char* folder = std::getenv("QUORVISTA_REGISTRY");
    return std::string(folder ? folder : ".") + "-pictures";
}

// 24-bit BMPs of one colour no bar shows, in the picture folder: a 48 x 48
// one to preview and a wider one to paint on; false when one cannot be
// written.
constexpr unsigned kPictureColour = 0xFF00FF;
constexpr const char* kPictureName = "m.bmp";
constexpr const char* kStrokePictureName = "s.bmp";
constexpr int kStrokePictureWidth = 160, kStrokePictureHeight = 100;
bool WriteBmp(const char* name, int width, int height) {
    mkdir(PictureFolder().c_str(), 0700);
    FILE* file = std::fopen((PictureFolder() + "/" + name).c_str(), "wb");
    if (!file)
        return false;
    // Widths are multiples of four: the rows need no padding.
    const int row = width * 3, size = 54 + row * height;
    auto put = [file](unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
    };
    std::fputc('B', file);
    std::fputc('M', file);
    put(static_cast<unsigned>(size), 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<unsigned>(width), 4);
    put(static_cast<unsigned>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(static_cast<unsigned>(row * height), 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::fputc(static_cast<int>(kPictureColour & 0xFF), file);
            std::fputc(static_cast<int>((kPictureColour >> 8) & 0xFF), file);
            std::fputc(static_cast<int>(kPictureColour >> 16), file);
        }
    return std::fclose(file) == 0;
}

bool WritePictures() {
    return WriteBmp(kPictureName, 48, 48) &&
           WriteBmp(kStrokePictureName, kStrokePictureWidth, kStrokePictureHeight);
}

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
    std::fprintf(file, "K \"%s\\\\Tools\"\nV \"CurrentTool\" dword %02x%02x0000\n", profile, kToolZoom & 0xFF,
                 (kToolZoom >> 8) & 0xFF);
    // The open dialog starts in the folder of the picture the driver makes.
    std::fprintf(file, "K \"%s\\\\File\"\nV \"OpenDir\" sz \"%s/\"\n", profile, PictureFolder().c_str());
    return std::fclose(file) == 0;
}

int CountColour(const Shot& shot, int x0, int y0, int x1, int y1, unsigned rgb) {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(shot.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(shot.width, x1); ++x)
            count += shot.At(x, y) == rgb ? 1 : 0;
    return count;
}

// A part of a shot, x0 <= x < x1, y0 <= y < y1.
struct Band {
    int x0, y0, x1, y1;
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
};

// The empty workspace: the plain colour at the window's centre, out to where
// another colour starts on the centre row and column.
Band Workspace(const Shot& shot) {
    if (shot.pixels.empty())
        return {0, 0, 0, 0};
    const int cx = shot.width / 2, cy = shot.height / 2;
    const unsigned colour = shot.At(cx, cy);
    Band band{cx, cy, cx + 1, cy + 1};
    while (band.x0 > 0 && shot.At(band.x0 - 1, cy) == colour)
        --band.x0;
    while (band.x1 < shot.width && shot.At(band.x1, cy) == colour)
        ++band.x1;
    while (band.y0 > 0 && shot.At(cx, band.y0 - 1) == colour)
        --band.y0;
    while (band.y1 < shot.height && shot.At(cx, band.y1) == colour)
        ++band.y1;
    return band;
}

// Right of the workspace, as high as it: where the colour bar docks.
Band ColourBarStrip(const Shot& shot) {
    const Band workspace = Workspace(shot);
    return {workspace.x1, workspace.y0, shot.width, workspace.y1};
}

// Below the workspace, across the window, above the status bar: where the
// Draw Options bar docks.
Band OptionsBand(const Shot& shot) {
    const Band workspace = Workspace(shot);
    return {0, workspace.y1, shot.width, shot.height - 24};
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

// The colour bar docked on the right: a strip as wide as its controls, its
// title ("Colors") in dark text along the top and none of the workspace's
// colour. Its swatches and field draw only while an image is open; the
// stored drawing colours are looked for there once images open.
std::string ColourBarMissing(const Shot& shot) {
    const Band workspace = Workspace(shot);
    const Band strip = ColourBarStrip(shot);
    if (workspace.Width() < shot.width / 3 || workspace.Height() < shot.height / 3)
        return "no workspace in the middle of the window";
    if (strip.Width() < 120)
        return "a strip " + std::to_string(strip.Width()) + " pixels wide right of the workspace";
    const int title = DarkPixels(shot, strip.x0, strip.y0, strip.x1, strip.y0 + 20);
    if (title < 15)
        return std::to_string(title) + " dark pixels of a title";
    const int plain =
        CountColour(shot, strip.x0, strip.y0, strip.x1, strip.y1, shot.At(shot.width / 2, shot.height / 2));
    if (plain * 50 > strip.Width() * strip.Height())
        return std::to_string(plain) + " pixels of the workspace's colour";
    return {};
}

bool ColourBarDocked(const Shot& shot) {
    return ColourBarMissing(shot).empty();
}

// The Draw Options bar's labels and controls at the bottom: text where the
// empty workspace has none.
int OptionsBarText(const Shot& shot) {
    const Band band = OptionsBand(shot);
    return band.Height() < 20 ? 0 : DarkPixels(shot, band.x0, band.y0, band.x1, band.y1);
}

bool OptionsBarShows(const Shot& shot) {
    return OptionsBarText(shot) >= 20;
}

void CheckColourAndOptionsBars(const Shot& shot, const char* run) {
    const std::string prefix = std::string(run) + ": ";
    const std::string missing = ColourBarMissing(shot);
    Check(missing.empty(),
          prefix + "the colour bar docks on the right" + (missing.empty() ? "" : " (" + missing + ")"));
    Check(OptionsBarShows(shot), prefix + "the Draw Options bar shows at the bottom (" +
                                     std::to_string(OptionsBarText(shot)) + " dark pixels)");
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

// The centre of the index-th button (0 first) of the "Main" bar, the first
// row of buttons below the menu bar, found as runs of columns that differ
// from the bar's face.
bool FindMainButton(const Shot& shot, int index, int& cx, int& cy) {
    const int top = 26, bottom = std::min(shot.height, 52), x0 = 2, x1 = std::min(shot.width, 400);
    if (bottom <= top)
        return false;
    std::vector<unsigned> face;
    for (int y = top; y < bottom; ++y) {
        std::map<unsigned, int> counts;
        for (int x = x0; x < x1; ++x)
            ++counts[shot.At(x, y)];
        face.push_back(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                       })->first);
    }
    std::vector<std::pair<int, int>> runs;
    for (int x = x0; x < x1; ++x) {
        bool differs = false;
        for (int y = top; y < bottom && !differs; ++y)
            differs = shot.At(x, y) != face[static_cast<std::size_t>(y - top)];
        if (!differs)
            continue;
        if (!runs.empty() && x - runs.back().second <= 3)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    int seen = 0;
    for (const auto& [first, last] : runs) {
        if (last - first < 8)
            continue;
        if (seen++ == index) {
            cx = (first + last) / 2;
            cy = (top + bottom) / 2;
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
    ::Display* Dpy() const { return dpy_; }

    // A viewable top-level window of the process whose title holds the text
    // (other than `except`).
    Window FindWindow(const char* title, Window except = 0) {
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
            if (children[i] != except && XFetchName(dpy_, children[i], &name) && name) {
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
        const Rect rect = Geometry(window);
        return GrabRect(dpy_, rect.x, rect.y, rect.width, rect.height);
    }

    void MoveResize(Window window, const Rect& rect) {
        XMoveResizeWindow(dpy_, window, rect.x, rect.y, static_cast<unsigned>(rect.width),
                          static_cast<unsigned>(rect.height));
        XSync(dpy_, False);
    }

    // A left click at a point of the window, as the pointer device gives it.
    void Click(Window window, int x, int y) {
        const Rect rect = Geometry(window);
        SendClick(dpy_, window, x, y, rect.x + x, rect.y + y);
    }

    // The pointer moved to a point of the screen, as a hand moves it.
    void Warp(int rootX, int rootY) {
        XWarpPointer(dpy_, None, DefaultRootWindow(dpy_), 0, 0, 0, 0, rootX, rootY);
        XSync(dpy_, False);
    }

    // A left-button drag from one point of the window to another: the
    // press, the pointer moved in steps of a few pixels with the button
    // held, and the release.
    void Drag(Window window, int x0, int y0, int x1, int y1) {
        const Rect rect = Geometry(window);
        auto send = [&](int type, int x, int y) {
            Warp(rect.x + x, rect.y + y);
            XEvent event{};
            // Motion and button events start with the same fields.
            auto place = [&](auto& e, unsigned state) {
                e.type = type;
                e.window = window;
                e.root = DefaultRootWindow(dpy_);
                e.time = CurrentTime;
                e.x = x;
                e.y = y;
                e.x_root = rect.x + x;
                e.y_root = rect.y + y;
                e.state = state;
                e.same_screen = True;
            };
            if (type == MotionNotify) {
                place(event.xmotion, Button1Mask);
                XSendEvent(dpy_, window, True, PointerMotionMask | Button1MotionMask, &event);
            } else {
                place(event.xbutton, type == ButtonRelease ? Button1Mask : 0);
                event.xbutton.button = Button1;
                XSendEvent(dpy_, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                           &event);
            }
            XSync(dpy_, False);
            Sleep(60);
        };
        send(ButtonPress, x0, y0);
        const int steps = std::max(1, std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 8);
        for (int step = 1; step <= steps; ++step)
            send(MotionNotify, x0 + (x1 - x0) * step / steps, y0 + (y1 - y0) * step / steps);
        send(ButtonRelease, x1, y1);
    }

    // A key with its modifiers, pressed and released in the window.
    void Key(Window window, KeySym symbol, unsigned state = 0) { SendKey(dpy_, window, symbol, state); }
    // Types lower-case letters, digits and dots.
    void Type(Window window, const char* text) {
        for (const char* c = text; *c; ++c)
            Key(window, *c == '.' ? XK_period : static_cast<KeySym>(*c));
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
// the deadline passes the last shot is kept for the checks to report. A
// start is given longer than a change of a shown window, so that a run
// whose every wait fails still ends within the test's time.
Window WaitForWindow(XDisplay& display, Child& child, Shot& shot,
                     const std::function<bool(const Shot&)>& ready, int seconds = 60) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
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

// The list row shown in the selection colour (a saturated blue band at least
// 100 pixels wide) in the left part of a dialog; false when there is none.
bool FindSelectedRow(const Shot& shot, int& cx, int& cy) {
    int first = -1, last = -1, left = 0, right = 0;
    for (int y = 0; y < shot.height * 4 / 5; ++y) {
        int count = 0, x0 = shot.width, x1 = 0;
        for (int x = 0; x < shot.width * 3 / 5; ++x) {
            const unsigned rgb = shot.At(x, y);
            const int r = static_cast<int>(rgb >> 16), b = static_cast<int>(rgb & 0xFF);
            if (b > 150 && b - r > 80) {
                ++count;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            }
        }
        if (count < 100)
            continue;
        if (first < 0) {
            first = y;
            left = x0;
            right = x1;
        }
        last = y;
    }
    if (first < 0)
        return false;
    cx = (left + right) / 2;
    cy = (first + last) / 2;
    return true;
}

// File > Open from the Main bar's Open button: the dialog starts in the
// stored folder, typing the picture's name shows the picture in the preview,
// and Escape closes the dialog without opening anything.
void CheckOpenDialogPreview(XDisplay& display, Child& child, Window window, const Shot& shot) {
    int x = 0, y = 0;
    const bool found = FindMainButton(shot, 1, x, y);
    Check(found, "first start: the Main bar shows the Open button");
    if (!found)
        return;
    display.Click(window, x, y);
    Window dialog = 0;
    auto end = Clock::now() + std::chrono::seconds(30);
    while (!dialog && Clock::now() < end && !child.Poll()) {
        dialog = display.FindWindow("Open");
        if (!dialog)
            Sleep(100);
    }
    Check(dialog != 0, "first start: the Open button opens the file dialog");
    if (!dialog)
        return;
    Shot preview = display.Grab(dialog);
    for (end = Clock::now() + std::chrono::seconds(10); preview.pixels.empty() && Clock::now() < end;) {
        Sleep(100);
        preview = display.Grab(dialog);
    }
    // Typing the name selects the file in the list; a click on its row makes
    // it the current file, as a user picks it. On a busy machine the dialog
    // may still be settling (its window made again, the name field not yet
    // taking keys): a user would look again and retype the name.
    int rowX = 0, rowY = 0;
    for (int attempt = 0; attempt < 3 && rowX == 0; ++attempt) {
        Sleep(500);
        if (Window again = display.FindWindow("Open"))
            dialog = again;
        if (attempt > 0)
            display.Key(dialog, XK_a, ControlMask);
        display.Type(dialog, kPictureName);
        for (end = Clock::now() + std::chrono::seconds(10); Clock::now() < end; Sleep(250)) {
            const Window shown = display.FindWindow("Open");
            if (!shown)
                continue;
            dialog = shown;
            preview = display.Grab(dialog);
            if (FindSelectedRow(preview, rowX, rowY))
                break;
        }
    }
    Check(rowX > 0, "first start: typing the name selects the picture in the file list");
    // Escape closes the name's completion list first (a click would only close it).
    display.Key(dialog, XK_Escape);
    Sleep(300);
    if (rowX > 0)
        display.Click(dialog, rowX, rowY);
    int count = 0;
    for (end = Clock::now() + std::chrono::seconds(30); Clock::now() < end; Sleep(250)) {
        preview = display.Grab(dialog);
        count = CountColour(preview, 0, 0, preview.width, preview.height, kPictureColour);
        if (count >= 400)
            break;
    }
    KeepShot(preview, "open-dialog");
    Check(count >= 400, "first start: the file dialog previews the picture chosen in its list (" +
                            std::to_string(count) + " pixels of its colour)");
    display.Key(dialog, XK_Escape);
    bool gone = false;
    for (end = Clock::now() + std::chrono::seconds(30); !gone && Clock::now() < end; Sleep(100))
        gone = display.FindWindow("Open") == 0;
    Check(gone, "first start: Escape closes the file dialog");
}

namespace {

// The Brush Palette's grid as it draws: cells of 36 pixels, 8 to a row, on
// white, each framed in light grey, the selected one in a wider black frame.
constexpr int kBrushCell = 36;
constexpr int kBrushColumns = 8;
constexpr unsigned kCellFrame = 0xC0C0C0;
// The built-in hard brush the stroke is painted with, by its diameter.
constexpr int kStrokeBrush = 19;
constexpr const char* kBrushPaletteTitle = "Brush Palette";

// Where the pointer rests out of every window's way (the screen is
// 1280 x 1024): a palette rolls up when the pointer leaves it.
constexpr int kRestX = 1270, kRestY = 1010;

// The grid in a shot of the palette window: its top-left corner and the
// rows that hold brushes.
struct Grid {
    int x0 = -1, y0 = -1, rows = 0;
    bool Found() const { return x0 >= 0 && rows > 0; }
    int Width() const { return kBrushCell * kBrushColumns; }
};

bool IsCellFrame(unsigned rgb) {
    return rgb == kCellFrame || rgb == 0;
}

Grid FindGrid(const Shot& shot) {
    Grid grid;
    const int right = std::min(shot.width, kBrushCell * kBrushColumns + 4);
    // The first row of cells starts with their frames' top line.
    for (int y = 0; y < shot.height && grid.y0 < 0; ++y)
        if (CountColour(shot, 0, y, right, y + 1, kCellFrame) >= kBrushCell * 3)
            grid.y0 = y;
    if (grid.y0 < 0 || grid.y0 + kBrushCell > shot.height)
        return grid;
    for (int x = 0; x < right && grid.x0 < 0; ++x)
        if (IsCellFrame(shot.At(x, grid.y0 + kBrushCell / 2)))
            grid.x0 = x;
    if (grid.x0 < 0)
        return grid;
    for (int top = grid.y0; top + kBrushCell <= shot.height; top += kBrushCell) {
        int framed = 0;
        for (int x = grid.x0; x < std::min(shot.width, grid.x0 + grid.Width()); ++x)
            framed += IsCellFrame(shot.At(x, top)) ? 1 : 0;
        if (framed < kBrushCell)
            break;
        ++grid.rows;
    }
    return grid;
}

// The brush picture of a cell: the longest run of drawn (not white) pixels
// along its rows (a round tip's diameter, its thin anti-aliased edge
// included) and how many of them are grey (a soft tip's are most).
void ReadCell(const Shot& shot, const Grid& grid, int index, int& diameter, int& grey) {
    const int left = grid.x0 + index % kBrushColumns * kBrushCell,
              top = grid.y0 + index / kBrushColumns * kBrushCell;
    diameter = 0;
    grey = 0;
    // Inside the frame, which is up to three pixels wide.
    for (int y = top + 3; y < top + kBrushCell - 3; ++y) {
        int run = 0;
        for (int x = left + 3; x < left + kBrushCell - 3; ++x) {
            const unsigned rgb = shot.At(x, y);
            const unsigned r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
            const bool dark = r < 0x40 && g < 0x40 && b < 0x40;
            const bool drawn = r < 0xE0 || g < 0xE0 || b < 0xE0;
            run = drawn ? run + 1 : 0;
            diameter = std::max(diameter, run);
            grey += drawn && !dark ? 1 : 0;
        }
    }
}

// The cell in the black frame of the selection; -1 for none.
int SelectedCell(const Shot& shot, const Grid& grid) {
    int selected = -1;
    for (int index = 0; index < grid.rows * kBrushColumns; ++index) {
        const int left = grid.x0 + index % kBrushColumns * kBrushCell,
                  top = grid.y0 + index / kBrushColumns * kBrushCell;
        if (shot.At(left + 1, top + kBrushCell / 2) == 0 && shot.At(left + kBrushCell / 2, top + 1) == 0)
            selected = selected < 0 ? index : -2;
    }
    return std::max(selected, -1);
}

// A shown palette window, or 0 when none shows within the time.
Window WaitPalette(XDisplay& display, int seconds) {
    Window palette = 0;
    for (auto end = Clock::now() + std::chrono::seconds(seconds); !palette && Clock::now() < end; Sleep(100))
        palette = display.FindWindow(kBrushPaletteTitle);
    return palette;
}

// True once no palette window shows (within the time).
bool WaitPaletteGone(XDisplay& display, int seconds) {
    bool gone = false;
    for (auto end = Clock::now() + std::chrono::seconds(seconds); !gone && Clock::now() < end; Sleep(100))
        gone = display.FindWindow(kBrushPaletteTitle) == 0;
    return gone;
}

// The centre of the index-th title (0 first) of the menu bar along the top:
// runs of columns with dark text, letters a few pixels apart, titles further.
bool FindMenuTitle(const Shot& shot, int index, int& cx, int& cy) {
    const int top = 2, bottom = std::min(shot.height, 18);
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < shot.width; ++x) {
        if (DarkPixels(shot, x, top, x + 1, bottom) == 0)
            continue;
        if (!runs.empty() && x - runs.back().second <= 5)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    if (index >= static_cast<int>(runs.size()))
        return false;
    cx = (runs[static_cast<std::size_t>(index)].first + runs[static_cast<std::size_t>(index)].second) / 2;
    cy = (top + bottom) / 2;
    return true;
}

// View > Brush Palette: a click on "View", the third title of the menu bar,
// then B, the entry's underlined letter, in its menu.
bool PickViewBrushPalette(XDisplay& display, Window window) {
    int x = 0, y = 0;
    if (!FindMenuTitle(display.Grab(window), 2, x, y))
        return false;
    display.Click(window, x, y);
    Sleep(800);
    display.Key(window, XK_b);
    Sleep(600);
    return true;
}

// The palette opened by the pointer on its rolled-up strip, then a shot of
// it once its pixels stop changing.
Shot OpenPalette(XDisplay& display, Window palette) {
    Rect rect = display.Geometry(palette);
    if (rect.height < 2 * kBrushCell)
        display.Warp(rect.x + rect.width / 2, rect.y + rect.height / 2);
    Shot shot, last;
    for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end; Sleep(250)) {
        rect = display.Geometry(palette);
        shot = display.Grab(palette);
        if (rect.height >= 2 * kBrushCell && !shot.pixels.empty() && shot.pixels == last.pixels)
            break;
        last = shot;
    }
    return shot;
}

// Pixels that differ between two shots of the grid, the corners of the cell
// frames apart: the palette blends them over whatever cell it drew before,
// so they follow the order of drawing, not the brushes. All when the sizes
// differ.
int DifferentCellPixels(const Shot& a, const Shot& b) {
    if (a.width != b.width || a.height != b.height)
        return std::max(a.width * a.height, b.width * b.height);
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const int cx = x % kBrushCell, cy = y % kBrushCell;
            const bool corner = (cx == 0 || cx == kBrushCell - 1) && (cy == 0 || cy == kBrushCell - 1);
            count += !corner && a.At(x, y) != b.At(x, y) ? 1 : 0;
        }
    return count;
}

// The grid's rows as they show on the screen.
Shot GrabGrid(XDisplay& display, Window palette, const Grid& grid) {
    const Rect rect = display.Geometry(palette);
    return GrabRect(display.Dpy(), rect.x + grid.x0, rect.y + grid.y0, grid.Width(), grid.rows * kBrushCell);
}

// The picture's box in a shot: where its colour lies; empty when it does not show.
Band PictureBox(const Shot& shot) {
    Band box{shot.width, shot.height, 0, 0};
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.At(x, y) == kPictureColour) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
    return box.x1 > box.x0 ? box : Band{0, 0, 0, 0};
}

// File > Open from the Main bar's Open button, the name typed into the
// dialog's name field and Return; true once the main window shows the
// whole picture, its box then in `box`.
bool OpenPicture(XDisplay& display, Child& child, Window window, const char* name, int width, int height,
                 Band& box) {
    int x = 0, y = 0;
    if (!FindMainButton(display.Grab(window), 1, x, y))
        return false;
    display.Click(window, x, y);
    Window dialog = 0;
    for (auto end = Clock::now() + std::chrono::seconds(30); !dialog && Clock::now() < end && !child.Poll();
         Sleep(100))
        dialog = display.FindWindow("Open");
    if (!dialog)
        return false;
    // Return may first close the name's completion list; a dialog still
    // settling gets the name again.
    for (int attempt = 0; attempt < 3 && dialog; ++attempt) {
        Sleep(800);
        if (attempt > 0)
            display.Key(dialog, XK_a, ControlMask);
        display.Type(dialog, name);
        Sleep(400);
        for (int i = 0; i < 2 && dialog; ++i) {
            display.Key(dialog, XK_Return);
            Sleep(800);
            dialog = display.FindWindow("Open");
        }
    }
    Shot shot;
    WaitForWindow(
        display, child, shot,
        [&](const Shot& seen) {
            const Band found = PictureBox(seen);
            return found.Width() == width && found.Height() == height;
        },
        30);
    box = PictureBox(shot);
    return box.Width() == width && box.Height() == height;
}

// Across the stroke at a column of the shot: how many pixels in the
// picture's box differ from its colour, and the width they cover: each
// pixel's share of the drawing colour over the picture's (their blues differ
// fully), so that an anti-aliased edge counts in part.
int StrokeWidthAt(const Shot& shot, const Band& box, int x, double& covered) {
    int touched = 0;
    covered = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        const unsigned rgb = shot.At(x, y);
        if (rgb == kPictureColour)
            continue;
        ++touched;
        covered += static_cast<double>(int(kPictureColour & 0xFF) - int(rgb & 0xFF)) /
                   (int(kPictureColour & 0xFF) - int(kStoredForeground & 0xFF));
    }
    return touched;
}

// What the first start leaves for the second to find: the palette's grid
// and the selected cell.
struct BrushCheck {
    Shot grid;
    int selected = -1;
};

// First start, the Paint Brush picked: a picture opened, View > Brush
// Palette, the hard 19-pixel brush clicked in the palette, and a stroke
// dragged across the picture, which paints it 19 pixels wide.
BrushCheck CheckBrushStroke(XDisplay& display, Child& child, Window window) {
    BrushCheck kept;
    Band box;
    const bool opened = OpenPicture(display, child, window, kStrokePictureName, kStrokePictureWidth,
                                    kStrokePictureHeight, box);
    Check(opened, "first start: File > Open opens the picture at 100 %");
    if (!opened)
        return kept;

    // A new profile shows the palette at start: the menu entry hides it and
    // shows it again.
    if (display.FindWindow(kBrushPaletteTitle)) {
        const bool picked = PickViewBrushPalette(display, window);
        Check(picked && WaitPaletteGone(display, 10),
              "first start: View > Brush Palette hides the shown palette");
    }
    const bool picked = PickViewBrushPalette(display, window);
    const Window palette = picked ? WaitPalette(display, 10) : 0;
    Check(palette != 0, "first start: View > Brush Palette shows the palette");
    if (!palette)
        return kept;
    Shot shot = OpenPalette(display, palette);
    Grid grid = FindGrid(shot);
    Check(grid.Found(),
          "first start: the palette shows its grid of brushes (" + std::to_string(grid.rows) + " rows)");
    if (!grid.Found())
        return kept;
    int cell = -1;
    for (int index = 0; index < grid.rows * kBrushColumns && cell < 0; ++index) {
        int diameter = 0, grey = 0;
        ReadCell(shot, grid, index, diameter, grey);
        // A hard tip: its disc dark out to a thin edge.
        if (diameter == kStrokeBrush && grey * 4 < diameter * diameter)
            cell = index;
    }
    KeepShot(shot, "palette");
    Check(cell >= 0, "first start: the palette shows a hard 19-pixel brush");
    if (cell < 0)
        return kept;
    display.Click(palette, grid.x0 + cell % kBrushColumns * kBrushCell + kBrushCell / 2,
                  grid.y0 + cell / kBrushColumns * kBrushCell + kBrushCell / 2);
    Sleep(800);
    shot = display.Grab(palette);
    kept.selected = SelectedCell(shot, grid);
    Check(kept.selected == cell, "first start: the clicked brush takes the selection frame (cell " +
                                     std::to_string(kept.selected) + ", clicked " + std::to_string(cell) +
                                     ")");
    kept.grid = GrabGrid(display, palette, grid);

    // Across the middle of the picture, well inside it.
    const int y = (box.y0 + box.y1) / 2;
    display.Drag(window, box.x0 + 20, y, box.x1 - 20, y);
    // The pointer away: no brush outline over the picture, the palette rolled up.
    display.Warp(kRestX, kRestY);
    Shot painted;
    WaitForWindow(
        display, child, painted,
        [&](const Shot& seen) {
            double covered = 0;
            return seen.width >= box.x1 && StrokeWidthAt(seen, box, (box.x0 + box.x1) / 2, covered) > 0;
        },
        30);
    KeepShot(painted, "stroke");
    for (const int x : {box.x0 + 50, (box.x0 + box.x1) / 2, box.x1 - 50}) {
        double covered = 0;
        const int touched = painted.width >= box.x1 ? StrokeWidthAt(painted, box, x, covered) : 0;
        // The tip's anti-aliased edge may touch a pixel more on either side;
        // what it covers comes to the diameter.
        char text[160];
        std::snprintf(
            text, sizeof text,
            "first start: the stroke is 19 pixels wide at x %d of the picture (%d touched, %.2f covered)",
            x - box.x0, touched, covered);
        Check(touched >= kStrokeBrush && touched <= kStrokeBrush + 2 && std::lround(covered) == kStrokeBrush,
              text);
    }
    return kept;
}

// The window manager's close request; a prompt to save the painted picture
// answered No (its N key). The exit status, -1 when the program still runs
// after the time.
int CloseDiscarding(XDisplay& display, Child& child, Window window) {
    display.RequestClose(window);
    bool answered = false;
    for (auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end; Sleep(100)) {
        if (child.Poll())
            return child.status;
        // The prompt's title is the program's name, as the main window's begins.
        const Window prompt = answered ? 0 : display.FindWindow("Quorvist", window);
        if (prompt) {
            Sleep(500);
            display.Key(prompt, XK_n);
            answered = true;
        }
    }
    return -1;
}

// Where the program keeps its brushes for the profile: the data folder the
// caller made in it; empty when there is none.
std::string BrushStoreFile() {
    const char* data = std::getenv("XDG_DATA_HOME");
    struct stat info {};
    if (!data || !*data || stat((std::string(data) + "/quorvista").c_str(), &info) != 0)
        return {};
    return std::string(data) + "/quorvista/Quorvist.kzb";
}

// Second start: the palette shows as it was left, with the same brushes and
// the same one selected.
void CheckBrushesKept(XDisplay& display, const BrushCheck& first) {
    Window palette = WaitPalette(display, 10);
    Check(palette != 0, "second start: the Brush Palette shows, as it was left");
    if (!palette) {
        PickViewBrushPalette(display, display.FindWindow("Quorvista"));
        palette = WaitPalette(display, 10);
    }
    if (!palette)
        return;
    const Shot shot = OpenPalette(display, palette);
    const Grid grid = FindGrid(shot);
    const Shot cells = grid.Found() ? GrabGrid(display, palette, grid) : Shot{};
    KeepShot(cells, "palette-second");
    KeepShot(first.grid, "palette-first");
    const int differ = DifferentCellPixels(first.grid, cells);
    Check(!cells.pixels.empty() && differ == 0,
          "second start: the palette shows the same brushes as the first start left (" +
              std::to_string(differ) + " pixels differ)");
    const int selected = grid.Found() ? SelectedCell(shot, grid) : -1;
    Check(selected >= 0 && selected == first.selected,
          "second start: the same brush is selected (cell " + std::to_string(selected) + ")");
    display.Warp(kRestX, kRestY);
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
    const bool stored = StoreProfile() && WritePictures();
    auto allBarsShow = [stored](const Shot& shot) {
        return BarsShow(shot) && (!stored || (ColourBarDocked(shot) && OptionsBarShows(shot)));
    };

    Child child{StartProgram(argv[1])};
    Shot first;
    Window window = WaitForWindow(display, child, first, allBarsShow);
    KeepShot(first, "first");
    CheckStarted(window, child, "first start");
    if (!window) {
        child.Kill();
        return 1;
    }
    CheckBars(first, "first start");
    if (stored) {
        CheckColourAndOptionsBars(first, "first start");
        int x = 0, y = 0, zoomX = 0, zoomY = 0;
        const bool found = FindDrawButton(first, kPaintBrushButton, x, y);
        Check(found, "first start: the Draw bar shows the Paint Brush button");
        const bool zoomFound = FindDrawButton(first, kZoomButton, zoomX, zoomY);
        Check(zoomFound, "first start: the Draw bar shows the Zoom button");
        if (found && zoomFound) {
            const Band band = OptionsBand(first);
            display.Click(window, x, y);
            Shot picked;
            WaitForWindow(
                display, child, picked,
                [&](const Shot& shot) {
                    return DifferentPixels(first, shot, band) >= 50 && OptionsBarShows(shot);
                },
                30);
            KeepShot(picked, "picked");
            Check(DifferentPixels(first, picked, band) >= 50,
                  "first start: clicking the Paint Brush changes the Draw Options bar");
            Check(OptionsBarShows(picked), "first start: the Paint Brush's Draw Options bar shows");
            // The stored tool was the checked one: its button changes as the
            // Paint Brush's takes the check.
            const Band zoom{zoomX - 12, zoomY - 12, zoomX + 12, zoomY + 12};
            const Band brush{x - 12, y - 12, x + 12, y + 12};
            Check(DifferentPixels(first, picked, zoom) >= 20 && DifferentPixels(first, picked, brush) >= 20,
                  "first start: the stored Zoom tool was checked and the Paint Brush takes the check");
        }
        CheckOpenDialogPreview(display, child, window, first);
    }
    display.MoveResize(window, placed);
    Shot moved;
    WaitForWindow(
        display, child, moved,
        [&](const Shot& shot) {
            return shot.width == placed.width && shot.height == placed.height && allBarsShow(shot);
        },
        30);
    KeepShot(moved, "moved");
    const Rect seen = display.Geometry(window);
    Check(seen.x == placed.x && seen.y == placed.y && seen.width == placed.width &&
              seen.height == placed.height,
          "first start: the window takes the place it is given");
    BrushCheck brushes;
    if (stored)
        brushes = CheckBrushStroke(display, child, window);
    display.Warp(kRestX, kRestY);
    int status = CloseDiscarding(display, child, window);
    Check(status == 0, "first start: closing ends the program (status " + std::to_string(status) + ")");
    if (status < 0) {
        child.Kill();
        return 1;
    }
    const std::string store = BrushStoreFile();
    if (stored && !store.empty()) {
        struct stat info {};
        Check(stat(store.c_str(), &info) == 0 && info.st_size > 0,
              "first start: closing saves the brushes to Quorvist.kzb in the profile");
    }

    child = Child{StartProgram(argv[1])};
    Shot second;
    // The bars as they were left: the tool bars along the top, the "Draw"
    // bar left of the workspace (the tool checked on it) and the Draw Options
    // bar below it (the tool's options).
    const Band workspace = Workspace(moved);
    const Band topBars{0, 0, moved.width, 80};
    const Band drawBar{0, 0, workspace.x0, workspace.y1};
    const Band optionsBar = OptionsBand(moved);
    window = WaitForWindow(display, child, second, [&](const Shot& shot) {
        return shot.width == placed.width && shot.height == placed.height && allBarsShow(shot) &&
               (!stored || DifferentPixels(moved, shot, optionsBar) == 0);
    });
    KeepShot(second, "second");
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
    Check(DifferentPixels(moved, second, topBars) == 0,
          "second start: the menu and tool bars are as they were left");
    Check(DifferentPixels(moved, second, drawBar) == 0,
          "second start: the Draw bar is as it was left (the Paint Brush checked)");
    if (stored)
        Check(DifferentPixels(moved, second, optionsBar) == 0,
              "second start: the Draw Options bar is the Paint Brush's, as it was left");
    if (!brushes.grid.pixels.empty())
        CheckBrushesKept(display, brushes);
    display.RequestClose(window);
    status = WaitExit(child, 30000);
    Check(status == 0, "second start: closing ends the program (status " + std::to_string(status) + ")");
    if (status < 0)
        child.Kill();
    Check(g_xErrors == 0, "no X request failed (" + std::to_string(g_xErrors) + " did)");
    return g_failures == 0 ? 0 : 1;
}
