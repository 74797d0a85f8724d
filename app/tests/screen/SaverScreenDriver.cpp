// The screen saver's starts on a real X server, as its users make them, with
// the real Quorvist and a fresh profile for each start:
//   full <Quorvist> <work>: `/SAVER s` over a folder of two pictures the size
//     of the screen (one second each): the first fills the screen, the next
//     follows, a first pointer move leaves it and a one-pixel move ends it.
//   xautolock <Quorvist> <work>: the same saver started by the idle watcher
//     (`xautolock -locker "Quorvist /SAVER s"`, told `-locknow`).
//   preview <Quorvist> <work>: `/SAVER p <id>` in a window of this driver's
//     own (the id in hex, as xscreensaver gives it, and in decimal): the
//     picture shows there; the program ends when the window is destroyed,
//     and at SIGTERM; a gone window ends it at once.
//   settings <Quorvist> <work>: `/SAVER c` alone and `/SAVER c:<id>` (the
//     dialog then transient for that window): Escape (Cancel) writes no
//     setting, Return (OK) writes them.
// The settings are written by the saver's own writer, as the dialog's OK
// leaves them. Grabbed pixels; every check is printed; exit code 0 when
// every check passes.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/screen/SaverSettingsHome.h"
#include "app/tests/screen/ScreenPicture.h"
#include "app/tests/screen/XProcess.h"
#include "app/tests/screen/XScreen.h"
#include "common/GlobalHelpers.h"
#include "common/Settings.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "resources/Resource.h"
#include "resources/ids/SlideShowEngineIds.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kScreenW = 640, kScreenH = 480;
// The preview's window, in the screen's middle.
constexpr int kWindowX = 120, kWindowY = 90, kWindowW = 400, kWindowH = 300;
constexpr int kTolerance = 12;

// The two pictures of a folder, as our reader decodes them: the saver
// shows them unscaled (their size is the box of 100 %), so every pixel counts.
struct Pictures {
    C_Image first, second;
};

unsigned PixelOf(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return (unsigned(p[2]) << 16) | (unsigned(p[1]) << 8) | p[0];
}

bool Near(unsigned a, unsigned b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kTolerance)
            return false;
    return true;
}

// Whether the picture shows with its top-left corner at (x0, y0): at least
// 99 % of every third pixel.
bool Shows(const Shot& shot, const C_Image& picture, int x0, int y0) {
    int width = 0, height = 0;
    picture.GetSize(width, height);
    if (shot.pixels.empty() || x0 + width > shot.width || y0 + height > shot.height)
        return false;
    int total = 0, same = 0;
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; x += 3) {
            ++total;
            same += Near(shot.At(x0 + x, y0 + y), PixelOf(picture, x, y)) ? 1 : 0;
        }
    return total > 0 && same * 100 >= total * 99;
}

// 1 or 2: which picture shows at (x0, y0); 0 none.
int Which(const Shot& shot, const Pictures& pictures, int x0, int y0) {
    if (Shows(shot, pictures.first, x0, y0))
        return 1;
    if (Shows(shot, pictures.second, x0, y0))
        return 2;
    return 0;
}

// Polls the screen up to the seconds for a picture other than `not` at
// (x0, y0); 0 when none showed. With pid, stops when that process ends.
int WaitPicture(::Display* dpy, const Pictures& pictures, int x0, int y0, int seconds, int other = 0,
                pid_t pid = 0) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        const int which = Which(GrabScreen(dpy), pictures, x0, y0);
        if (which != 0 && which != other)
            return which;
        int raw = 0;
        if (pid > 0 && waitpid(pid, &raw, WNOHANG) == pid)
            return 0;
        Sleep(100);
    }
    KeepShot(GrabScreen(dpy), "saver-no-picture");
    return 0;
}

bool ReadBack(const fs::path& path, C_Image& image) {
    C_LayeredImage decoded;
    return decoded.OpenPlain(path.string()) == FMT_OK && decoded.GetLayer(0) &&
           image.Copy(decoded.GetLayer(0)->GetImage());
}

// A fresh home with a folder of two pictures of width x height (a gradient
// and its negative) and the saver's settings naming that folder: at 100 %,
// unstretched, no frames, names, transitions or random order, one second
// each. Checked: false when they could not be written.
bool MakeSaverHome(const fs::path& home, int width, int height, Pictures& pictures) {
    MakeHome(home);
    const fs::path folder = home / "pictures";
    fs::create_directories(folder);
    const auto negative = [](C_Image& picture) {
        int w = 0, h = 0;
        picture.GetSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                BYTE* p = picture.GetPixelAddress(x, y);
                p[0] = BYTE(255 - p[0]);
                p[1] = BYTE(255 - p[1]);
            }
    };
    const bool written =
        WritePicture((folder / "1 first.jpg").string(), width, height, FORMAT_JPG) &&
        WritePicture((folder / "2 second.jpg").string(), width, height, FORMAT_JPG, negative) &&
        ReadBack(folder / "1 first.jpg", pictures.first) &&
        ReadBack(folder / "2 second.jpg", pictures.second) && WriteSaverSettings(home, folder, 1, 0);
    Check(written, "the pictures and the saver's settings are written");
    return written;
}

// Waits up to the seconds for the child to end; its exit status, or -1 when
// it still runs (it is then stopped) or was killed by a signal.
int WaitExit(pid_t& pid, int seconds) {
    int raw = 0;
    for (int i = 0; i < seconds * 10; ++i) {
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            pid = -1;
            return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        }
        Sleep(100);
    }
    StopProgram(pid);
    pid = -1;
    return -1;
}

// The full-screen window of the process, or 0.
Window FullScreenWindowOf(::Display* dpy, pid_t pid) {
    for (Window window : WindowsOf(dpy, pid)) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, window, &a) && a.x == 0 && a.y == 0 && a.width == kScreenW &&
            a.height == kScreenH)
            return window;
    }
    return 0;
}

// A shown top-level window covering the whole screen whose process is not
// `except`; its process in pid.
Window FullScreenWindowOfAnother(::Display* dpy, pid_t except, long& pid) {
    Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable &&
                a.width == kScreenW && a.height == kScreenH) {
                pid = PidOf(dpy, children[i]);
                if (pid > 0 && pid != except)
                    found = children[i];
            }
        }
        if (children)
            XFree(children);
    }
    return found;
}

// The first move is the saver's first pointer message, which only sets
// where the pointer is; the second, one pixel on, ends the saver.
void MoveThePointer(bool& stayedAfterFirst, const std::function<bool()>& ended) {
    Xdo("mousemove 20 20");
    Sleep(800);
    stayedAfterFirst = !ended();
    Xdo("mousemove_relative 1 0");
}

int Full(::Display* dpy, const std::string& program, const fs::path& work) {
    Pictures pictures;
    const fs::path home = work / "full";
    if (!MakeSaverHome(home, kScreenW, kScreenH, pictures))
        return 1;
    Xdo("mousemove 320 240");
    pid_t pid = StartProgram(program, {"/SAVER", "/s"}, home);
    const int first = WaitPicture(dpy, pictures, 0, 0, 60, 0, pid);
    const auto firstSeen = Clock::now();
    Check(first != 0, "/SAVER s shows a picture of the folder at the screen's corner, unscaled");
    Check(FullScreenWindowOf(dpy, pid) != 0, "its window covers the whole screen");
    const int next = first ? WaitPicture(dpy, pictures, 0, 0, 10, first, pid) : 0;
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - firstSeen).count();
    Check(next != 0, "the other picture follows after " + std::to_string(waited) + " ms");
    Check(next == 0 || waited >= 500, "not before the delay of one second");
    bool stayed = false;
    MoveThePointer(stayed, [&] {
        int raw = 0;
        return waitpid(pid, &raw, WNOHANG) != 0;
    });
    Check(stayed, "the first pointer message leaves the saver running");
    if (stayed)
        Check(WaitExit(pid, 10) == 0, "a one-pixel pointer move ends the program with status 0");
    StopProgram(pid);
    return g_failures ? 1 : 0;
}

int XAutoLock(::Display* dpy, const std::string& program, const fs::path& work) {
    Pictures pictures;
    const fs::path home = work / "xautolock";
    if (!MakeSaverHome(home, kScreenW, kScreenH, pictures))
        return 1;
    Xdo("mousemove 320 240");
    pid_t watcher =
        StartProgram("/usr/bin/xautolock", {"-time", "1", "-locker", "'" + program + "' /SAVER s"}, home);
    // The watcher answers -locknow once it has settled: asked again until
    // the saver shows, well before its own minute is up.
    int first = 0;
    for (int attempt = 0; attempt < 8 && !first; ++attempt) {
        Sleep(1000);
        std::system("xautolock -locknow");
        first = WaitPicture(dpy, pictures, 0, 0, 5);
    }
    Check(first != 0, "the watcher's locker shows a picture of the folder full screen");
    long saver = -1;
    const Window window = FullScreenWindowOfAnother(dpy, watcher, saver);
    Check(window != 0 && saver > 0, "the full-screen window is the saver's, a process of its own");
    Check(WaitPicture(dpy, pictures, 0, 0, 10, first) != 0, "the other picture follows");
    if (saver > 0) {
        bool stayed = false;
        MoveThePointer(stayed, [&] { return ProcessGone(static_cast<pid_t>(saver)); });
        Check(stayed, "the first pointer message leaves the saver running");
        bool ended = false;
        for (int i = 0; i < 100 && !ended; ++i) {
            ended = ProcessGone(static_cast<pid_t>(saver));
            Sleep(100);
        }
        Check(ended, "a one-pixel pointer move ends the saver");
    }
    StopProgram(watcher);
    return g_failures ? 1 : 0;
}

Window MakeWindow(::Display* dpy, int x, int y, int width, int height) {
    const int screen = DefaultScreen(dpy);
    const Window window =
        XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, BlackPixel(dpy, screen), 0x808080);
    XMapRaised(dpy, window);
    XSync(dpy, False);
    return window;
}

bool HasChildren(::Display* dpy, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, window, &root, &parent, &children, &count))
        return false;
    if (children)
        XFree(children);
    return count > 0;
}

std::string Hex(Window window) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(window));
    return text;
}

int Preview(::Display* dpy, const std::string& program, const fs::path& work) {
    Pictures pictures;
    const fs::path home = work / "preview";
    if (!MakeSaverHome(home, kWindowW, kWindowH, pictures))
        return 1;

    // xscreensaver's form: the id in hex, in the next argument.
    Window window = MakeWindow(dpy, kWindowX, kWindowY, kWindowW, kWindowH);
    pid_t pid = StartProgram(program, {"/SAVER", "/p", Hex(window)}, home);
    int first = WaitPicture(dpy, pictures, kWindowX, kWindowY, 60, 0, pid);
    Check(first != 0, "/SAVER p " + Hex(window) + " shows a picture of the folder in the window");
    Check(HasChildren(dpy, window), "the program's window is a child of the given one");
    Check(FullScreenWindowOf(dpy, pid) == 0 && WindowsOf(dpy, pid).empty(),
          "and the program shows no window of its own");
    Check(first == 0 || WaitPicture(dpy, pictures, kWindowX, kWindowY, 10, first, pid) != 0,
          "the other picture follows there");
    XDestroyWindow(dpy, window);
    XSync(dpy, False);
    Check(WaitExit(pid, 10) == 0, "destroying the window ends the program with status 0");

    // The decimal form in one argument; ended as xscreensaver ends it.
    window = MakeWindow(dpy, kWindowX, kWindowY, kWindowW, kWindowH);
    pid = StartProgram(program, {"/SAVER", "/p:" + std::to_string(window)}, home);
    first = WaitPicture(dpy, pictures, kWindowX, kWindowY, 60, 0, pid);
    Check(first != 0, "/SAVER /p:" + std::to_string(window) + " shows a picture in the window");
    kill(pid, SIGTERM);
    Check(WaitExit(pid, 10) == 0, "SIGTERM ends the program with status 0");
    Check(Shown(dpy, window) && !HasChildren(dpy, window), "and its window has left the given one");
    const Window gone = window;
    XDestroyWindow(dpy, window);
    XSync(dpy, False);

    // A window that is gone: the start ends at once, showing nothing.
    pid = StartProgram(program, {"/SAVER", "/p", Hex(gone)}, home);
    bool shown = false;
    int status = -1;
    for (int i = 0; i < 300 && pid > 0; ++i) {
        shown = shown || !WindowsOf(dpy, pid).empty();
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            pid = -1;
        }
        Sleep(100);
    }
    StopProgram(pid);
    Check(status == 0 && !shown, "/SAVER p with a gone window ends at once, with no window");
    return g_failures ? 1 : 0;
}

// The saver's folder setting in the home's profile, or "(none)".
std::string StoredFolder(const fs::path& home) {
    const HomeProfile profile(home);
    return ReadSettingString(IDS_SEC_SCREENSAVER, IDS_SS_FOLDERNAME, "(none)");
}

// Starts the settings dialog in a fresh home, answers it with the key and
// checks what the profile holds after; with owner, that the dialog is its
// transient.
void Settings(::Display* dpy, const std::string& program, const fs::path& home, const char* key, bool written,
              Window owner = 0) {
    MakeHome(home);
    std::vector<std::string> args{"/SAVER", owner ? "/c:" + std::to_string(owner) : "/c"};
    const std::string start = "/SAVER " + args[1];
    pid_t pid = StartProgram(program, args, home);
    Window dialog = 0;
    for (int i = 0; i < 600 && !dialog && pid > 0; ++i) {
        const std::vector<Window> windows = WindowsOf(dpy, pid);
        if (!windows.empty())
            dialog = windows.front();
        else
            Sleep(100);
    }
    Check(dialog != 0, start + " shows the settings dialog");
    if (!dialog) {
        StopProgram(pid);
        return;
    }
    if (owner) {
        Window transientFor = 0;
        Check(XGetTransientForHint(dpy, dialog, &transientFor) && transientFor == owner,
              "the dialog is transient for window " + std::to_string(owner));
    }
    Sleep(500);
    Focus(dpy, dialog);
    Xdo(std::string("key ") + key);
    Check(WaitExit(pid, 10) == 0, std::string(key) + " closes the dialog and the program ends with status 0");
    const std::string folder = StoredFolder(home);
    Check(written ? folder != "(none)" : folder == "(none)",
          std::string(key) +
              (written ? " (OK) writes the settings: folder " : " (Cancel) writes nothing: folder ") +
              folder);
}

int SettingsDialog(::Display* dpy, const std::string& program, const fs::path& work) {
    Settings(dpy, program, work / "cancel", "Escape", false);
    Settings(dpy, program, work / "ok", "Return", true);
    const Window owner = MakeWindow(dpy, 40, 40, 560, 400);
    Settings(dpy, program, work / "owned", "Return", true, owner);
    XDestroyWindow(dpy, owner);
    XSync(dpy, False);
    return g_failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s full|xautolock|preview|settings <program> <work folder>\n", argv[0]);
        return 2;
    }
    InitGlobalHelpers();
    InitDibLayout();
    BuildLookupTables();
    const std::string mode = argv[1];
    const std::string program = fs::absolute(argv[2]).string();
    const fs::path work = fs::absolute(argv[3]);
    ::Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "FAILED: no X display\n");
        return 1;
    }
    const Screen* screen = DefaultScreenOfDisplay(dpy);
    if (WidthOfScreen(screen) != kScreenW || HeightOfScreen(screen) != kScreenH) {
        std::fprintf(stderr, "FAILED: the screen is not %d x %d\n", kScreenW, kScreenH);
        return 1;
    }
    int result = 2;
    if (mode == "full")
        result = Full(dpy, program, work);
    else if (mode == "xautolock")
        result = XAutoLock(dpy, program, work);
    else if (mode == "preview")
        result = Preview(dpy, program, work);
    else if (mode == "settings")
        result = SettingsDialog(dpy, program, work);
    else
        std::fprintf(stderr, "FAILED: unknown mode %s\n", mode.c_str());
    XCloseDisplay(dpy);
    return result;
}
