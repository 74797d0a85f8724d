#pragma once
// What the drivers that run the real program as a process of their own
// share: starting it (with a home folder and profile of its own when asked),
// ending it, seeing it gone, its top-level windows found by the pid each one
// names, the keyboard given to one of them, and xdotool on the X server's own
// devices.
// There is no window manager on the test displays: the driver does its part.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/screen/XScreen.h"

// Makes the folders a home needs for a fresh profile (see StartProgram).
inline void MakeHome(const std::filesystem::path& home) {
    for (const char* sub : {".config", ".local/share", "tmp", "runtime", "registry"})
        std::filesystem::create_directories(home / sub);
    // The runtime folder is refused unless it is the user's alone.
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
}

// This process's environment made a user's of its own in the home (made by
// MakeHome): home, XDG folders, temporary files and profile.
inline void EnterHome(const std::filesystem::path& home) {
    const std::string h = home.string();
    setenv("HOME", h.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (h + "/runtime").c_str(), 1);
    setenv("TMPDIR", (h + "/tmp").c_str(), 1);
    setenv("QUORVISTA_REGISTRY", (h + "/registry").c_str(), 1);
}

// The program started with the arguments; with a home (made by MakeHome) it
// runs as a user of its own there: home, XDG folders, temporary files and
// profile, so two starts never share settings or hand over to each other.
// Without one it keeps the driver's environment. The program goes when the
// driver does.
inline pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments = {},
                          const std::filesystem::path& home = {}) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!home.empty())
        EnterHome(home);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// Asks the program to end, and kills it when it has not within four
// seconds; reaps it. Does nothing for pid <= 0 (never started, or reaped).
inline void StopProgram(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int raw = 0;
    for (int i = 0; i < 40 && waitpid(pid, &raw, WNOHANG) != pid; ++i)
        Sleep(100);
    if (waitpid(pid, &raw, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &raw, 0);
    }
}

// Whether a process has ended: gone, or a zombie left for its parent to
// reap (for processes that are not the driver's children).
inline bool ProcessGone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return true;
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// The process that made the window, from the pid Qt puts on each top-level
// window; -1 when it has none.
inline long PidOf(::Display* dpy, Window window) {
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", True);
    if (pidAtom == None)
        return -1;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(dpy, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// The process's shown top-level windows, largest first.
inline std::vector<Window> WindowsOf(::Display* dpy, pid_t pid) {
    Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<std::pair<long, Window>> found;
    if (XQueryTree(dpy, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable &&
                PidOf(dpy, children[i]) == pid)
                found.push_back({-long(a.width) * a.height, children[i]});
        }
        if (children)
            XFree(children);
    }
    std::sort(found.begin(), found.end());
    std::vector<Window> windows;
    for (const auto& entry : found)
        windows.push_back(entry.second);
    return windows;
}

// Waits up to a minute for the program's main window: a shown one of at
// least 400 x 300. When the program ends first, pid becomes -1 (it is
// reaped: its number may soon be another process's) and `why` says how it
// ended; 0 when no window showed.
inline Window WaitMainWindow(::Display* dpy, pid_t& pid, std::string& why) {
    Window main = 0;
    for (int i = 0; i < 240 && !main && pid > 0; ++i) {
        int raw = 0;
        const bool ended = waitpid(pid, &raw, WNOHANG) == pid;
        for (Window window : WindowsOf(dpy, pid)) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, window, &a) && a.width >= 400 && a.height >= 300)
                main = window;
        }
        if (ended) {
            pid = -1;
            why = " (the program ended first, status " +
                  std::to_string(WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw)) + ")";
        }
        Sleep(250);
    }
    return main;
}

inline bool Shown(::Display* dpy, Window window) {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, window, &a) && a.map_state == IsViewable;
}

// Whether the window is hidden or gone within the time.
inline bool WaitGone(::Display* dpy, Window window, int seconds) {
    for (int i = 0; i < seconds * 4 && Shown(dpy, window); ++i)
        Sleep(250);
    return !Shown(dpy, window);
}

// The keyboard given to the window, as a click on its frame would. Those of
// `above` stay above it, as a window manager keeps a window's tool windows
// (the window itself may be among them).
inline void Focus(::Display* dpy, Window window, const std::vector<Window>& above = {}) {
    XRaiseWindow(dpy, window);
    for (Window other : above)
        if (other != window)
            XRaiseWindow(dpy, other);
    XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
    XSync(dpy, False);
    Sleep(300);
}

// One xdotool command on the X server's own pointer and keyboard, which the
// program cannot tell from a user's; false when it failed.
inline bool Xdo(const std::string& arguments) {
    return std::system(("xdotool " + arguments).c_str()) == 0;
}
