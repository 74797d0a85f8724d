// Two users' browsers side by side on one X display, used as those users do:
// two starts of the real program, each with its own home folder and profile
// (a plain start with no file never hands over to a running one), Ctrl+B
// and F9 in each, then through the X server's own pointer and keyboard
// (xdotool): a right click on the first thumbnail and Preview Full Screen,
// Space and Esc; a click on a camera JPEG tagged by exiftool, and View >
// Exif Palette by its keys, twice; a thumbnail dragged from one browser's
// list onto the other's selected tree folder (a move), then another with
// Ctrl held (a copy). Checks the pixels grabbed from the screen and the
// files on disk: the preview's picture centred on black, the focused cell's
// highlight after Esc, the exposure text of the Exif palette as the
// palette's own font and colours draw it, and the thumbnails in each list.
// There is no window manager: the driver places the two main windows and
// keeps each program's palettes above its main window, as one would.
// Exit code 0 when every check passes.
//
//   qv_browser_drag_screen_driver <program> <work folder>

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Fonts.h"
#include "common/GlobalHelpers.h"
#include "platform/gdi/Font.h"

// After Qt's headers: Xlib's macros clash with Qt's names.
#include "app/tests/screen/XRects.h"

namespace drag_screen {

namespace fs = std::filesystem;

// A user of the machine: a home folder with its Pictures folder and a
// profile of their own, and the program they started.
struct User {
    std::string name;
    fs::path home;
    pid_t pid = -1;
    Window window = 0;
    fs::path Pictures() const { return home / "Pictures"; }
};

// The user's home under the work folder, with a Pictures folder.
void MakeUserHome(User& user, const fs::path& work) {
    user.home = work / user.name;
    MakeHome(user.home);
    fs::create_directories(user.Pictures());
}

// The keyboard given to the user's main window; the program's other windows
// (its palettes) stay above it, as a window manager keeps a window's tool
// windows.
void FocusMain(::Display* dpy, const User& user) {
    Focus(dpy, user.window, WindowsOf(dpy, user.pid));
}

// The boxes of the colour no larger than a thumbnail, in the shot's coordinates.
std::vector<QRect> Thumbnails(const Shot& shot, unsigned colour, int tolerance = 0) {
    constexpr int kThumbnail = 96;
    std::vector<QRect> found;
    for (const QRect& box : FindBoxes(shot, colour, 24, tolerance))
        if (box.width() <= kThumbnail && box.height() <= kThumbnail)
            found.push_back(box);
    return found;
}

// Waits until the window shows a thumbnail of the colour; its box on the screen.
QRect WaitThumbnail(::Display* dpy, Window window, unsigned colour, int seconds, int tolerance = 0) {
    for (int i = 0; i < seconds * 4; ++i) {
        const QRect at = RectOf(dpy, window);
        const std::vector<QRect> boxes = Thumbnails(Grab(dpy, at), colour, tolerance);
        if (!boxes.empty())
            return boxes.front().translated(at.topLeft());
        Sleep(250);
    }
    return {};
}

// Rows of the highlight colour at least 30 pixels long in the left part of
// the window (the folder tree's selected item); its middle on the screen.
QPoint SelectedTreeItem(const Shot& shot, const QRect& at, const std::vector<unsigned>& highlights) {
    for (unsigned colour : highlights)
        for (const QRect& box : FindBoxes(shot, colour, 8))
            if (box.width() >= 30 && box.center().x() < shot.width / 2 && box.height() < 40)
                return box.center() + at.topLeft();
    return {-1, -1};
}

// A solid picture of the colour written by Qt, as any program writes one.
bool WriteSolid(const fs::path& path, int width, int height, unsigned colour, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(colour));
    return image.save(QString::fromStdString(path.string()), format, 95);
}

// A left-button drag through the X server from one point of the screen to
// another in small steps (a drag starts after some pixels of travel), with
// Ctrl held from the first steps through the release when asked.
bool Drag(const QPoint& from, const QPoint& to, bool control) {
    bool ok = Xdo("mousemove " + std::to_string(from.x()) + " " + std::to_string(from.y()));
    Sleep(200);
    ok = ok && Xdo("mousedown 1");
    constexpr int kSteps = 40;
    for (int step = 1; step <= kSteps && ok; ++step) {
        const QPoint at = from + (to - from) * step / kSteps;
        ok = Xdo("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()));
        if (control && step == 4)
            ok = ok && Xdo("keydown ctrl");
        Sleep(40);
    }
    // A few small moves over the target, so it answers with its drop effect.
    for (int wiggle : {1, -1, 0}) {
        ok = ok && Xdo("mousemove " + std::to_string(to.x() + wiggle) + " " + std::to_string(to.y()));
        Sleep(60);
    }
    ok = ok && Xdo("mouseup 1");
    if (control)
        ok = Xdo("keyup ctrl") && ok;
    Sleep(200);
    return ok;
}

bool ClickAt(const QPoint& at, int button = 1) {
    const bool ok = Xdo("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y())) &&
                    Xdo("click " + std::to_string(button));
    Sleep(600);
    return ok;
}

// A solid rectangle of the colour centred on a black screen (the bottom
// caption band aside); the rectangle, or an empty one.
QRect CentredOnBlack(const Shot& shot, unsigned colour, std::string& why) {
    const std::vector<QRect> boxes = FindBoxes(shot, colour, 24);
    if (boxes.size() != 1) {
        why = std::to_string(boxes.size()) + " rectangles of the colour";
        return {};
    }
    const QRect box = boxes.front();
    const int dx = box.left() - (shot.width - 1 - box.right());
    const int dy = box.top() - (shot.height - 1 - box.bottom());
    if (std::abs(dx) > 1 || std::abs(dy) > 1) {
        why = "off centre by " + std::to_string(dx) + "," + std::to_string(dy);
        return {};
    }
    constexpr int kCaptionBand = 60;
    int other = 0;
    for (int y = 0; y < shot.height - kCaptionBand; ++y)
        for (int x = 0; x < shot.width; ++x)
            other += !box.contains(x, y) && shot.At(x, y) != 0;
    if (other) {
        why = std::to_string(other) + " pixels around it are not black";
        return {};
    }
    return box;
}

// Pixels of the highlight colours in the cell around a thumbnail's box.
int HighlightAround(const Shot& shot, const QRect& box, const std::vector<unsigned>& highlights) {
    const QRect cell = box.adjusted(-6, -6, 6, 40).intersected(QRect(0, 0, shot.width, shot.height));
    int count = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            count += std::find(highlights.begin(), highlights.end(), shot.At(x, y)) != highlights.end();
    return count;
}

}  // namespace drag_screen

int main(int argc, char** argv) {
    using namespace drag_screen;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <program> <work folder>\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const fs::path work = argv[2];
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    InitGlobalHelpers();
    if (std::system("xdotool version >/dev/null 2>&1") != 0 ||
        std::system("exiftool -ver >/dev/null 2>&1") != 0) {
        std::fprintf(stderr,
                     "FAILED: xdotool and exiftool are needed (scripts/install-deps.sh installs them)\n");
        return 1;
    }

    // Two users, each with pictures of their own.
    User anna{"anna"}, ben{"ben"};
    MakeUserHome(anna, work);
    MakeUserHome(ben, work);
    constexpr unsigned kRed = 0xD02020, kGreen = 0x20B040, kCamera = 0x3060C0, kOrange = 0xE0A000,
                       kPurple = 0x9030C0, kTeal = 0x008080;
    const fs::path red = anna.Pictures() / "a1 red.png", green = anna.Pictures() / "a2 green.png",
                   camera = anna.Pictures() / "a3 camera.jpg", moved = anna.Pictures() / "a4 move.png",
                   copied = anna.Pictures() / "a5 copy.png";
    constexpr int kTint = 48;
    constexpr int kRedW = 320, kRedH = 200, kGreenW = 240, kGreenH = 300;
    bool written =
        WriteSolid(red, kRedW, kRedH, kRed, "PNG") && WriteSolid(green, kGreenW, kGreenH, kGreen, "PNG") &&
        WriteSolid(camera, 320, 240, kCamera, "JPEG") && WriteSolid(moved, 200, 160, kOrange, "PNG") &&
        WriteSolid(copied, 200, 160, kPurple, "PNG") &&
        WriteSolid(ben.Pictures() / "b1 teal.png", 200, 160, kTeal, "PNG");
    // The camera's tags, as exiftool writes them.
    written = written && std::system(("exiftool -q -overwrite_original -Make=Quorvist -Model=Screen "
                                      "-ExposureTime=1/250 -FNumber=2.8 '" +
                                      camera.string() + "'")
                                         .c_str()) == 0;
    if (!written) {
        std::fprintf(stderr, "FAILED: the pictures cannot be written\n");
        return 1;
    }

    ::Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "FAILED: no X display\n");
        return 1;
    }
    // Each user's main window, side by side (there is no window manager to place them).
    const Screen* screen = DefaultScreenOfDisplay(dpy);
    const int half = WidthOfScreen(screen) / 2, height = HeightOfScreen(screen);
    int placed = 0;
    for (User* user : {&anna, &ben}) {
        user->pid = StartProgram(program, {}, user->home);
        std::string why;
        user->window = WaitMainWindow(dpy, user->pid, why);
        Check(user->window != 0, user->name + "'s start shows its own main window" + why);
        if (!user->window)
            continue;
        XMoveResizeWindow(dpy, user->window, placed * half, 0, half, height);
        ++placed;
        XSync(dpy, False);
        Sleep(1000);
        // Ctrl+B: a browser on the user's Pictures folder; F9: thumbnails.
        FocusMain(dpy, *user);
        Check(Xdo("key ctrl+b"), "Ctrl+B is typed");
        Sleep(2500);
        Check(Xdo("key F9"), "F9 is typed");
        Sleep(1500);
    }
    if (placed != 2) {
        StopProgram(anna.pid);
        StopProgram(ben.pid);
        XCloseDisplay(dpy);
        return 1;
    }

    const QPalette colours = QApplication::palette();
    const std::vector<unsigned> highlights = {Rgb(colours.color(QPalette::Active, QPalette::Highlight)),
                                              Rgb(colours.color(QPalette::Inactive, QPalette::Highlight))};

    QRect redThumb = WaitThumbnail(dpy, anna.window, kRed, 30);
    Check(!redThumb.isEmpty(), "anna's list shows the red picture's thumbnail");
    Check(!WaitThumbnail(dpy, ben.window, kTeal, 30).isEmpty(),
          "ben's list shows his teal picture's thumbnail");

    // Preview Full Screen from the list's context menu on the first picture.
    if (!redThumb.isEmpty()) {
        FocusMain(dpy, anna);
        ClickAt(redThumb.center());
        ClickAt(redThumb.center(), 3);
        Check(Xdo("key f"), "F picks Preview Full Screen in the context menu");
        Sleep(2500);
        std::string why;
        Shot shot = GrabScreen(dpy);
        const QRect first = CentredOnBlack(shot, kRed, why);
        Check(!first.isEmpty() && std::abs(first.width() * kRedH - first.height() * kRedW) <= kRedW + kRedH,
              "the full-screen preview shows the first picture centred on black (" +
                  (first.isEmpty() ? why : Box(first)) + ")");
        if (first.isEmpty())
            KeepShot(shot, "drag-full-screen-first");
        Check(Xdo("key space"), "Space is typed");
        Sleep(2000);
        shot = GrabScreen(dpy);
        why.clear();
        const QRect next = CentredOnBlack(shot, kGreen, why);
        Check(!next.isEmpty() &&
                  std::abs(next.width() * kGreenH - next.height() * kGreenW) <= kGreenW + kGreenH,
              "Space shows the next picture centred on black (" + (next.isEmpty() ? why : Box(next)) + ")");
        if (next.isEmpty())
            KeepShot(shot, "drag-full-screen-next");
        Check(Xdo("key Escape"), "Esc is typed");
        Sleep(1500);
        const QRect at = RectOf(dpy, anna.window);
        shot = Grab(dpy, at);
        // A selected thumbnail is drawn tinted with the highlight.
        const std::vector<QRect> reds = Thumbnails(shot, kRed), greens = Thumbnails(shot, kGreen, kTint);
        Check(!reds.empty() && !greens.empty(), "Esc shows anna's browser again with both thumbnails");
        if (!reds.empty() && !greens.empty()) {
            const int onGreen = HighlightAround(shot, greens.front(), highlights);
            const int onRed = HighlightAround(shot, reds.front(), highlights);
            Check(onGreen > 20 && onRed == 0,
                  "the list's highlight follows the preview to the picture shown last (" +
                      std::to_string(onGreen) + " highlight pixels at it, " + std::to_string(onRed) +
                      " at the first)");
        }
        if (g_failures)
            KeepShot(shot, "drag-after-esc");
    }

    // The camera JPEG clicked: the Exif palette, which a fresh profile shows,
    // gives its exposure; View > Exif Palette by its keys (Alt+V, X) hides
    // the palette and shows it again.
    const QRect cameraThumb = WaitThumbnail(dpy, anna.window, kCamera, 5, 6);
    Check(!cameraThumb.isEmpty(), "anna's list shows the camera picture's thumbnail");
    if (!cameraThumb.isEmpty()) {
        CFont small;
        const bool font = CreateSmallFont(small);
        // The text as the palette's tree draws it: its font, Text on Base.
        const std::vector<QImage> inks = InkOf("1/250 sec.", small.GetFont(), colours.color(QPalette::Base),
                                               {colours.color(QPalette::Text)});
        Check(font && !inks.empty(), "the palette's font draws the exposure text");
        // The palettes roll up to a strip while the pointer is elsewhere; a
        // user rests the pointer on a strip to open it. The palette window
        // that shows the text, or 0 (the screen kept as `keep`).
        auto paletteWithExposure = [&](const char* keep) -> Window {
            for (int attempt = 0; attempt < 5; ++attempt) {
                FocusMain(dpy, anna);
                for (Window window : WindowsOf(dpy, anna.pid)) {
                    if (window == anna.window)
                        continue;
                    const QPoint strip = RectOf(dpy, window).center();
                    Xdo("mousemove " + std::to_string(strip.x()) + " " + std::to_string(strip.y()));
                    Sleep(800);
                    const Shot shot = Grab(dpy, RectOf(dpy, window));
                    if (FindInk(shot, inks) >= 0)
                        return window;
                }
                Sleep(500);
            }
            KeepShot(GrabScreen(dpy), keep);
            return 0;
        };
        auto pickExifPalette = [&] {
            Xdo("mousemove 10 " + std::to_string(height / 2));
            FocusMain(dpy, anna);
            const bool picked = Xdo("key alt+v") && (Sleep(600), Xdo("key x"));
            Sleep(1000);
            return picked;
        };
        FocusMain(dpy, anna);
        ClickAt(cameraThumb.center());
        const Window palette = paletteWithExposure("drag-exif-clicked");
        Check(palette != 0,
              "the Exif palette, shown by a fresh profile, gives the clicked JPEG's exposure "
              "\"1/250 sec.\"");
        Check(pickExifPalette() && palette && !Shown(dpy, palette), "View > Exif Palette hides the palette");
        Check(pickExifPalette() && paletteWithExposure("drag-exif-shown") == palette,
              "View > Exif Palette shows it again with the exposure");
        Xdo("mousemove 10 " + std::to_string(height / 2));
    }

    // Drags from anna's list onto ben's selected tree folder, his Pictures.
    const QRect benAt = RectOf(dpy, ben.window);
    const QPoint folder = SelectedTreeItem(Grab(dpy, benAt), benAt, highlights);
    Check(folder.x() >= 0, "ben's folder tree shows its selected folder");
    struct DragCase {
        const char* what;
        fs::path file;
        unsigned colour;
        bool control;
    };
    for (const DragCase& drag : {DragCase{"a plain drag moves", moved, kOrange, false},
                                 DragCase{"a drag with Ctrl copies", copied, kPurple, true}}) {
        const QRect thumb = WaitThumbnail(dpy, anna.window, drag.colour, 5);
        if (thumb.isEmpty() || folder.x() < 0) {
            Check(false, std::string(drag.what) + ": the thumbnail and the folder show");
            continue;
        }
        FocusMain(dpy, anna);
        Check(Drag(thumb.center(), folder, drag.control), std::string(drag.what) + ": the drag is made");
        const fs::path there = ben.Pictures() / drag.file.filename();
        for (int i = 0; i < 40 && !fs::exists(there); ++i)
            Sleep(250);
        Sleep(1500);
        Check(fs::exists(there), std::string(drag.what) + ": the file is in ben's Pictures");
        Check(fs::exists(drag.file) == drag.control, std::string(drag.what) + ": the file " +
                                                         (drag.control ? "stays" : "is gone") +
                                                         " in anna's Pictures");
        const bool targetShows = !WaitThumbnail(dpy, ben.window, drag.colour, 10, kTint).isEmpty();
        Check(targetShows, std::string(drag.what) + ": ben's list shows the picture");
        const QRect annaAt = RectOf(dpy, anna.window);
        const Shot annaShot = Grab(dpy, annaAt);
        const bool sourceShows = !Thumbnails(annaShot, drag.colour, kTint).empty();
        Check(sourceShows == drag.control, std::string(drag.what) + ": anna's list " +
                                               (drag.control ? "still shows" : "no longer shows") +
                                               " the picture");
        if (!targetShows || sourceShows != drag.control) {
            KeepShot(annaShot, "drag-source");
            KeepShot(Grab(dpy, RectOf(dpy, ben.window)), "drag-target");
        }
    }

    StopProgram(anna.pid);
    StopProgram(ben.pid);
    XCloseDisplay(dpy);
    return g_failures == 0 ? 0 : 1;
}
