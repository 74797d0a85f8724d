// The photo screen saver on a real X server, run as a user runs it:
//   two-screens <Quorvist> <work>: one virtual screen cut into two monitors
//     (xrandr: L on the left, primary, and R), the real `Quorvist /SAVER s`
//     over a folder of one picture with a fresh profile: the same picture at
//     the same place on both monitors, and a click ends it. Then the saver
//     over a folder of a red and a blue picture with transitions on: the
//     change from one to the other is seen under way on both monitors (a
//     shot showing neither picture alone), and it ends on the next picture
//     alone on both.
//   xscreensaver <Quorvist> <work>: the real xscreensaver daemon (as nobody
//     when the driver runs as root: it refuses root) whose one program is
//     `Quorvist /SAVER p $XSCREENSAVER_WINDOW`: after -activate the picture
//     fills the screen, after -deactivate the program is gone.
// The settings are written by the saver's own settings writer, as its
// dialog's OK leaves them. Grabbed pixels; every check is printed.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/screen/SaverSettingsHome.h"
#include "app/tests/screen/ScreenPicture.h"
#include "common/GlobalHelpers.h"
#include "formats/ImageFormat.h"
#include "image/BlendTables.h"
#include "image/Image.h"

// Xlib last: its macros clash with Qt's names.
#include "app/tests/screen/XProcess.h"
#include "app/tests/screen/XScreen.h"

namespace fs = std::filesystem;

namespace saver_screen {

// The picture: two gradients and a flat red, nowhere near black, so that
// its box stands out of the saver's black ground.
constexpr int kPictureW = 600;
constexpr int kPictureH = 300;
constexpr int kTolerance = 20;

unsigned Expected(double u, double v) {
    const unsigned blue = 60 + static_cast<unsigned>(u * 160);
    const unsigned green = 60 + static_cast<unsigned>(v * 160);
    return (128u << 16) | (green << 8) | blue;
}

bool WriteSaverPicture(const fs::path& path) {
    return WritePicture(path.string(), kPictureW, kPictureH, FORMAT_JPG, [](C_Image& picture) {
        for (int y = 0; y < kPictureH; ++y)
            for (int x = 0; x < kPictureW; ++x) {
                const unsigned rgb = Expected(double(x) / kPictureW, double(y) / kPictureH);
                BYTE* p = picture.GetPixelAddress(x, y);
                p[0] = BYTE(rgb);
                p[1] = BYTE(rgb >> 8);
                p[2] = BYTE(rgb >> 16);
            }
    });
}

bool Near(unsigned a, unsigned b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

bool Dark(unsigned rgb) {
    return ((rgb >> 16) & 0xFF) < 30 && ((rgb >> 8) & 0xFF) < 30 && (rgb & 0xFF) < 30;
}

// The box of the picture in the part of the shot: the bounds of its
// not-black pixels, when they make the fitted picture (its size within a
// pixel, its gradients at a grid of points) on a black ground.
std::optional<QRect> FindPicture(const Shot& shot, const QRect& part, QSize fitted, std::string& why) {
    int left = part.right() + 1, top = part.bottom() + 1, right = part.left() - 1, bottom = part.top() - 1;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (!Dark(shot.At(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left) {
        why = "all black";
        return std::nullopt;
    }
    const QRect box(QPoint(left, top), QPoint(right, bottom));
    if (std::abs(box.width() - fitted.width()) > 1 || std::abs(box.height() - fitted.height()) > 1) {
        why = "a box of " + std::to_string(box.width()) + " x " + std::to_string(box.height()) + " at " +
              std::to_string(box.left() - part.left()) + ", " + std::to_string(box.top() - part.top());
        return std::nullopt;
    }
    for (int j = 1; j < 8; ++j)
        for (int i = 1; i < 8; ++i) {
            const double u = i / 8.0, v = j / 8.0;
            const unsigned got =
                shot.At(box.left() + int(u * box.width()), box.top() + int(v * box.height()));
            if (!Near(got, Expected(u, v), kTolerance)) {
                char text[96];
                std::snprintf(text, sizeof text, "%06X where the picture has %06X (%.3f, %.3f)", got,
                              Expected(u, v), u, v);
                why = text;
                return std::nullopt;
            }
        }
    return box;
}

// The largest size of the picture's shape within the box (DoStretch at 100%).
QSize Fitted(QSize box) {
    return QSize(kPictureW, kPictureH).scaled(box, Qt::KeepAspectRatio);
}

std::string Describe(const QRect& r) {
    return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " + std::to_string(r.x()) +
           ", " + std::to_string(r.y());
}

// A fresh home with the folder of one picture and the saver's settings in
// its profile: that folder, the pictures fitted to the whole screen, the
// longest delay, no frames, names or transitions.
bool MakeSaverHome(const fs::path& home) {
    MakeHome(home);
    const fs::path pictures = home / "pictures";
    fs::create_directories(pictures);
    return WriteSaverPicture(pictures / "picture.jpg") &&
           WriteSaverSettings(home, pictures, ScreenSaverSettings::kMaxDelay, 1);
}

// Polls the screen until found gives a box or the seconds pass.
template <typename Find>
std::optional<QRect> WaitFor(::Display* dpy, int seconds, Find find, Shot& shot) {
    for (int i = 0; i < seconds * 4; ++i) {
        shot = GrabScreen(dpy);
        if (std::optional<QRect> box = find(shot))
            return box;
        Sleep(250);
    }
    return std::nullopt;
}

// ---- two monitors, transitions on -------------------------------------------

// Two pictures of one colour each, the size of a monitor: the saver shows
// them over the whole monitor, so each shot of a monitor is the one, the
// other, or a transition between them.
constexpr unsigned kColours[2] = {0xE02020, 0x2020E0};
const char* const kColourNames[2] = {"red", "blue"};

bool WriteSolidPicture(const fs::path& path, unsigned rgb) {
    return WritePicture(path.string(), 800, 600, FORMAT_BMP, [rgb](C_Image& picture) {
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                BYTE* p = picture.GetPixelAddress(x, y);
                p[0] = BYTE(rgb);
                p[1] = BYTE(rgb >> 8);
                p[2] = BYTE(rgb >> 16);
            }
    });
}

// What a monitor shows: 0 or 1 for that picture alone (every sampled pixel
// of its colour), -1 for anything else (a transition under way, black); the
// counts of the sampled pixels near each colour and of the others.
struct Seen {
    int alone = -1;
    int counts[3] = {0, 0, 0};
};

Seen Look(const Shot& shot, const QRect& monitor) {
    Seen seen;
    for (int y = monitor.top(); y <= monitor.bottom(); y += 6)
        for (int x = monitor.left(); x <= monitor.right(); x += 6) {
            const unsigned rgb = shot.At(x, y);
            const int which = Near(rgb, kColours[0], 24) ? 0 : Near(rgb, kColours[1], 24) ? 1 : 2;
            ++seen.counts[which];
        }
    if (seen.counts[1] == 0 && seen.counts[2] == 0)
        seen.alone = 0;
    else if (seen.counts[0] == 0 && seen.counts[2] == 0)
        seen.alone = 1;
    return seen;
}

std::string Describe(const Seen& seen) {
    return std::to_string(seen.counts[0]) + " red, " + std::to_string(seen.counts[1]) + " blue, " +
           std::to_string(seen.counts[2]) + " other";
}

// A click on the right-hand monitor ends the saver with status 0 within
// fifteen seconds; a saver still running is stopped.
void ClickEndsSaver(pid_t pid, const std::string& what) {
    Xdo("mousemove 1200 300 click 1");
    int raw = 0;
    bool ended = false;
    for (int i = 0; i < 60 && pid > 0 && !ended; ++i) {
        ended = waitpid(pid, &raw, WNOHANG) == pid;
        if (!ended)
            Sleep(250);
    }
    Check(ended && WIFEXITED(raw) && WEXITSTATUS(raw) == 0, what);
    if (ended)
        pid = -1;
    StopProgram(pid);
}

void TransitionsOnTwoScreens(::Display* dpy, const std::string& program, const fs::path& work) {
    const fs::path home = work / "transitions";
    MakeHome(home);
    const fs::path pictures = home / "pictures";
    fs::create_directories(pictures);
    const bool written = WriteSolidPicture(pictures / "1 red.bmp", kColours[0]) &&
                         WriteSolidPicture(pictures / "2 blue.bmp", kColours[1]) &&
                         WriteSaverSettings(home, pictures, 2, 1, 1);
    Check(written, "a red and a blue picture and the saver's settings with transitions on are written");
    if (!written)
        return;
    const QRect monitors[2] = {QRect(0, 0, 800, 600), QRect(800, 0, 800, 600)};
    pid_t pid = StartProgram(program, {"/SAVER", "s"}, home);

    // One picture alone on both monitors: the change to the other starts from there.
    int shown = -1;
    Shot shot;
    for (int i = 0; i < 360 && shown < 0; ++i) {
        shot = GrabScreen(dpy);
        const Seen left = Look(shot, monitors[0]), right = Look(shot, monitors[1]);
        if (left.alone >= 0 && left.alone == right.alone)
            shown = left.alone;
        else
            Sleep(250);
    }
    Check(shown >= 0, "one of the pictures alone on both monitors");
    // Each change from one picture to the other: shots between them, as fast
    // as they come, until the next picture shows alone on both monitors. A
    // transition whose first picture is already the next one (an effect that
    // leaves a plain colour as it is) shows nothing between: a few changes
    // are watched for one seen under way.
    bool underWay = false;
    for (int change = 0; change < 6 && shown >= 0 && !underWay; ++change) {
        const int next = 1 - shown;
        bool seen[2] = {false, false};
        std::string what;
        bool ended = false;
        const auto start = std::chrono::steady_clock::now();
        while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
            shot = GrabScreen(dpy);
            const Seen looks[2] = {Look(shot, monitors[0]), Look(shot, monitors[1])};
            for (int m = 0; m < 2; ++m)
                if (looks[m].alone < 0 && !seen[m]) {
                    seen[m] = true;
                    what += std::string(m ? ", right: " : " left: ") + Describe(looks[m]);
                }
            ended = looks[0].alone == next && looks[1].alone == next;
            // A breath between full-screen grabs: the saver shares the cores.
            if (!ended)
                Sleep(10);
        }
        Check(ended, std::string("change ") + std::to_string(change + 1) + ": the " + kColourNames[next] +
                         " picture alone on both monitors after the " + kColourNames[shown] + " one" +
                         (seen[0] || seen[1] ? ", under way before:" + what : ", nothing seen between"));
        underWay = ended && seen[0] && seen[1];
        shown = ended ? next : -1;
    }
    Check(underWay, "a change from one picture to the other is seen under way on both monitors");
    if (g_failures)
        KeepShot(shot, "saver-two-screens-transitions");
    ClickEndsSaver(pid, "a click ends the saver with transitions");
}

int TwoScreens(int argc, char** argv, const std::string& program, const fs::path& work) {
    // One screen of 1600 x 600 shown as two monitors of 800 x 600, the left primary.
    const bool split = std::system("xrandr --setmonitor '*L' 800/203x600/152+0+0 screen >/dev/null") == 0 &&
                       std::system("xrandr --setmonitor R 800/203x600/152+800+0 none >/dev/null") == 0;
    Check(split, "xrandr makes two monitors of the screen");
    QGuiApplication qt(argc, argv);
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::string listed;
    for (QScreen* screen : screens)
        listed += " " + screen->name().toStdString() + " " + Describe(screen->geometry());
    Check(screens.size() == 2 && QGuiApplication::primaryScreen()->name() == "L" &&
              QGuiApplication::primaryScreen()->geometry() == QRect(0, 0, 800, 600),
          "Qt lists two screens, L primary:" + listed);
    if (g_failures)
        return 1;

    const fs::path home = work / "saver";
    Check(MakeSaverHome(home), "the picture and the saver's settings are written");
    ::Display* dpy = XOpenDisplay(nullptr);
    if (!dpy || g_failures) {
        std::fprintf(stderr, "FAILED: no X display\n");
        return 1;
    }
    // The saver fits the picture to the primary screen at a place of its choosing.
    const QRect leftHalf(0, 0, 800, 600), rightHalf(800, 0, 800, 600);
    const QSize fitted = Fitted(leftHalf.size());
    std::string why;
    Shot shot = GrabScreen(dpy);
    Check(!FindPicture(shot, leftHalf, fitted, why) && !FindPicture(shot, rightHalf, fitted, why),
          "no picture before the saver starts");
    pid_t pid = StartProgram(program, {"/SAVER", "s"}, home);
    const std::optional<QRect> left = WaitFor(
        dpy, 90, [&](const Shot& s) { return FindPicture(s, leftHalf, fitted, why); }, shot);
    Check(left.has_value(), "the picture fills the primary screen (" + Describe(QRect(QPoint(), fitted)) +
                                "): " + (left ? Describe(*left) : why));
    // The other monitor is drawn too: the same picture at the same place.
    std::string whyRight;
    const std::optional<QRect> right = WaitFor(
        dpy, 20,
        [&](const Shot& s) -> std::optional<QRect> {
            std::optional<QRect> box = FindPicture(s, rightHalf, fitted, whyRight);
            if (box && left && box->translated(-800, 0) != *left) {
                whyRight = "at another place: " + Describe(box->translated(-800, 0));
                return std::nullopt;
            }
            return box;
        },
        shot);
    Check(right.has_value(), "the same picture at the same place on the other screen: " +
                                 (right ? Describe(right->translated(-800, 0)) : whyRight));
    if (left && right) {
        int differing = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                differing += !Near(shot.At(x, y), shot.At(x + 800, y), 2);
        Check(differing == 0, "both screens show the same pixels (" + std::to_string(differing) + " differ)");
    }
    if (g_failures)
        KeepShot(shot, "saver-two-screens");

    // A click on the other screen ends the saver.
    ClickEndsSaver(pid, "a click ends the saver with status 0");
    TransitionsOnTwoScreens(dpy, program, work);
    XCloseDisplay(dpy);
    return g_failures ? 1 : 0;
}

// ---- xscreensaver ----------------------------------------------------------

struct Account {
    uid_t uid;
    gid_t gid;
};

// Whom xscreensaver runs as: nobody when the driver is root, else the driver's user.
std::optional<Account> SaverAccount() {
    if (::getuid() != 0)
        return Account{::getuid(), ::getgid()};
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return std::nullopt;
    return Account{nobody->pw_uid, nobody->pw_gid};
}

bool GiveTree(const fs::path& root, const Account& account) {
    bool ok = ::chown(root.c_str(), account.uid, account.gid) == 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        ok = ::lchown(entry.path().c_str(), account.uid, account.gid) == 0 && ok;
    return ok;
}

// xscreensaver started in the home as the account, its output in the log.
pid_t StartDaemon(const fs::path& home, const Account& account, const fs::path& log) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    EnterHome(home);
    // The server lets every client in (-ac); the driver's cookie file is root's alone.
    unsetenv("XAUTHORITY");
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    if (::getuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(account.gid) != 0 || ::setuid(account.uid) != 0))
        _exit(126);
    if (::chdir(home.c_str()) != 0)
        _exit(126);
    execlp("xscreensaver", "xscreensaver", "--no-splash", "--verbose", static_cast<char*>(nullptr));
    _exit(127);
}

// The processes whose program is that file.
std::vector<pid_t> ProcessesOf(const fs::path& program) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code linkError;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", linkError);
        if (!linkError && exe == program)
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

std::string CommandLine(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::replace(text.begin(), text.end(), '\0', ' ');
    return text;
}

bool Command(const std::string& arguments) {
    return std::system(("xscreensaver-command " + arguments + " > /dev/null 2>&1").c_str()) == 0;
}

int XScreenSaver(int argc, char** argv, const std::string& program, const fs::path& work) {
    QGuiApplication qt(argc, argv);
    const std::optional<Account> account = SaverAccount();
    Check(account.has_value(), ::getuid() == 0 ? "xscreensaver runs as nobody (it refuses root)"
                                               : "xscreensaver runs as the driver's user");
    const fs::path home = work / "saver";
    Check(MakeSaverHome(home), "the picture and the saver's settings are written");
    if (g_failures)
        return 1;
    {
        std::ofstream rc(home / ".xscreensaver");
        rc << "timeout:\t0:30:00\n"
              "cycle:\t\t0:00:00\n"
              "lock:\t\tFalse\n"
              "fade:\t\tFalse\n"
              "unfade:\t\tFalse\n"
              "splash:\t\tFalse\n"
              "dpmsEnabled:\tFalse\n"
              "mode:\t\tone\n"
              "selected:\t0\n"
              "programs:\t"
           << program << " /SAVER p $XSCREENSAVER_WINDOW\n";
    }
    Check(GiveTree(home, *account), "the home belongs to the saver's account");
    // Run by the account, the program must be within its reach.
    const pid_t probe = fork();
    if (probe == 0) {
        if (::getuid() == 0 && (::setgid(account->gid) != 0 || ::setuid(account->uid) != 0))
            _exit(2);
        _exit(::access(program.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int probeStatus = 0;
    waitpid(probe, &probeStatus, 0);
    Check(WIFEXITED(probeStatus) && WEXITSTATUS(probeStatus) == 0,
          "the saver's account may run " + program + " (every folder on the way readable)");

    ::Display* dpy = XOpenDisplay(nullptr);
    if (!dpy || g_failures) {
        std::fprintf(stderr, "FAILED: no X display\n");
        return 1;
    }
    const fs::path log = work / "xscreensaver.log";
    pid_t daemon = StartDaemon(home, *account, log);
    bool running = false;
    for (int i = 0; i < 80 && !running; ++i) {
        running = Command("-version");
        if (!running)
            Sleep(250);
    }
    Check(running, "xscreensaver runs");

    const QRect whole(0, 0, DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)));
    const QSize fitted = Fitted(whole.size());
    std::string why;
    Shot shot = GrabScreen(dpy);
    Check(!FindPicture(shot, whole, fitted, why), "no picture before the saver starts");

    Check(Command("-activate"), "xscreensaver-command -activate");
    const std::optional<QRect> box = WaitFor(
        dpy, 90, [&](const Shot& s) { return FindPicture(s, whole, fitted, why); }, shot);
    Check(box.has_value(), "the picture fills the screen (" + Describe(QRect(QPoint(), fitted)) +
                               "): " + (box ? Describe(*box) : why));
    const fs::path real = fs::canonical(program);
    const std::vector<pid_t> ours = ProcessesOf(real);
    Check(ours.size() == 1, "one saver process runs (" + std::to_string(ours.size()) + ")");
    const pid_t saver = ours.empty() ? -1 : ours.front();
    if (saver > 0) {
        const std::string line = CommandLine(saver);
        Check(line.find("/SAVER p 0x") != std::string::npos, "its command line: " + line);
    }
    if (g_failures)
        KeepShot(shot, "xscreensaver");

    Check(Command("-deactivate"), "xscreensaver-command -deactivate");
    bool gone = saver > 0;
    for (int i = 0; i < 60 && saver > 0 && !(gone = ProcessGone(saver)); ++i)
        Sleep(250);
    Check(saver > 0 && gone, "-deactivate ends the saver process");
    Check(ProcessesOf(real).empty(), "no saver process is left");

    Command("-exit");
    int raw = 0;
    bool ended = false;
    for (int i = 0; i < 40 && !(ended = waitpid(daemon, &raw, WNOHANG) == daemon); ++i)
        Sleep(250);
    if (!ended) {
        kill(daemon, SIGKILL);
        waitpid(daemon, &raw, 0);
    }
    for (pid_t left : ProcessesOf(real))
        kill(left, SIGKILL);
    if (g_failures) {
        std::ifstream text(log);
        std::fprintf(
            stderr, "xscreensaver's log:\n%s\n",
            std::string((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>()).c_str());
    }
    XCloseDisplay(dpy);
    return g_failures ? 1 : 0;
}

}  // namespace saver_screen

int main(int argc, char** argv) {
    using namespace saver_screen;
    if (argc != 4 || (std::string(argv[1]) != "two-screens" && std::string(argv[1]) != "xscreensaver")) {
        std::fprintf(stderr, "usage: %s two-screens|xscreensaver <Quorvist> <work folder>\n", argv[0]);
        return 2;
    }
    InitGlobalHelpers();
    InitDibLayout();
    BuildLookupTables();
    const std::string program = fs::absolute(argv[2]).string();
    const fs::path work = argv[3];
    int qtArgc = 1;
    return std::string(argv[1]) == "two-screens" ? TwoScreens(qtArgc, argv, program, work)
                                                 : XScreenSaver(qtArgc, argv, program, work);
}
