// A catalog made, filled, closed and opened again in the real program as a
// user does it, on one X display through the X server's own pointer and
// keyboard (xdotool): File > New by its keys, "Catalog" in the type dialog,
// the catalog's file name typed into the save dialog and the Catalog
// Properties as they come; Catalog > Scan Folder (Shift+F) with the
// pictures' folder typed into the folder dialog, until the grid fills;
// Ctrl+F4 closes the catalog window (a question on the way is answered
// Yes). Then File > Catalog by pointer clicks: "File" on the menu bar and
// "Catalog..." in its menu, each found in the grabbed pixels by its text as
// the widget draws it, and the catalog's path typed into the file dialog.
// Thirty pictures, each a solid colour of the built-in palette (so its
// thumbnail keeps the colour), larger than the screen. Checks the pixels
// grabbed from the screen of the catalog opened again: every thumbnail at
// its cell in record order, with and without titles; the status bar's path,
// size and record number of the record under the pointer, as its font draws
// them; Shift+W and record 0's picture fitted full screen; Space and the
// next; Esc and the grid as it was, the shown record now the selected one.
// Each step waits for what it checks, so a loaded machine only slows it.
// There is no window manager: the driver places the main window and gives
// the keyboard to the window a user would be typing into.
// Exit code 0 when every check passes; with QV_SCREEN_SHOTS naming a
// folder, the grid and the full-screen picture are kept there.
//
//   qv_catalog_screen_driver <program> <work folder> <pictures folder>

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// After Qt's headers: Xlib's macros clash with Qt's names.
#include "app/tests/screen/XRects.h"

namespace catalog_screen {

namespace fs = std::filesystem;

// A new catalog's thumbnail size (its largest side) and the cells around it.
constexpr int kThumbnail = 50;
constexpr int kCellWidth = kThumbnail + 12;
constexpr int kCellHeightWithTitle = kThumbnail + 24;
constexpr int kCellHeightThumbnailOnly = kThumbnail + 12;
constexpr int kRecords = 30;

// One picture of the folder, in the order the folder lists it (the scan's
// order, so its record index).
struct Picture {
    fs::path path;
    unsigned colour = 0;
    int width = 0, height = 0;
    // Its thumbnail: the picture shrunk into the thumbnail square.
    int ThumbWidth() const { return width >= height ? kThumbnail : width * kThumbnail / height; }
    int ThumbHeight() const { return height >= width ? kThumbnail : height * kThumbnail / width; }
};

// Colours of the built-in palette's cube away from its 50/51 levels and
// from the greys, so that the thumbnails' palette keeps each one exactly.
std::vector<unsigned> PaletteColours() {
    const int levels[] = {102, 153, 204, 255};
    std::vector<unsigned> colours;
    for (int r : levels)
        for (int g : levels)
            for (int b : levels)
                if (!(r == g && g == b))
                    colours.push_back(unsigned(r) << 16 | unsigned(g) << 8 | unsigned(b));
    // Every other one: neighbours differ in more than one channel.
    std::vector<unsigned> chosen;
    for (std::size_t i = 0; i < colours.size() && chosen.size() < kRecords; i += 2)
        chosen.push_back(colours[i]);
    return chosen;
}

int CountColour(const Shot& shot, unsigned colour) {
    return static_cast<int>(std::count(shot.pixels.begin(), shot.pixels.end(), colour));
}

// Each picture's one box of its thumbnail's size (within a pixel) in the
// shot; an empty box where there is not exactly one. The colour bar's
// swatches may show the same colours at other sizes.
std::vector<QRect> ThumbnailBoxes(const Shot& shot, const std::vector<Picture>& pictures) {
    std::vector<QRect> boxes;
    for (const Picture& picture : pictures) {
        std::vector<QRect> found = FindBoxes(shot, picture.colour, 8);
        std::erase_if(found, [&](const QRect& box) {
            return std::abs(box.width() - picture.ThumbWidth()) > 1 ||
                   std::abs(box.height() - picture.ThumbHeight()) > 1;
        });
        boxes.push_back(found.size() == 1 ? found.front() : QRect());
    }
    return boxes;
}

// Whether every thumbnail lies at its record's cell: its size, centred in
// the cell (above the title when there is one), the cells in record order
// row by row from record 0's. Says what was found.
bool GridHolds(const std::vector<QRect>& boxes, const std::vector<Picture>& pictures, int cellHeight,
               int titleBand, std::string& why) {
    std::vector<QPoint> cells;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& picture = pictures[i];
        const QRect& box = boxes[i];
        if (box.isEmpty()) {
            why = "record " + std::to_string(i) + "'s thumbnail is not shown once";
            return false;
        }
        if (std::abs(box.width() - picture.ThumbWidth()) > 1 ||
            std::abs(box.height() - picture.ThumbHeight()) > 1) {
            why = "record " + std::to_string(i) + "'s thumbnail is " + Box(box) + ", not " +
                  std::to_string(picture.ThumbWidth()) + " x " + std::to_string(picture.ThumbHeight());
            return false;
        }
        cells.push_back(box.topLeft() -
                        QPoint((kCellWidth - box.width()) / 2, (cellHeight - box.height() - titleBand) / 2));
    }
    int columns = 0;
    while (columns < static_cast<int>(cells.size()) && cells[columns].y() == cells[0].y())
        ++columns;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const QPoint expected =
            cells[0] + QPoint(int(i) % columns * kCellWidth, int(i) / columns * cellHeight);
        // Centring may round either way for an odd leftover.
        if ((cells[i] - expected).manhattanLength() > 1) {
            why = "record " + std::to_string(i) + "'s cell is at " + std::to_string(cells[i].x()) + "," +
                  std::to_string(cells[i].y()) + ", not " + std::to_string(expected.x()) + "," +
                  std::to_string(expected.y()) + " (" + std::to_string(columns) + " columns)";
            return false;
        }
    }
    why = std::to_string(columns) + " columns, " + std::to_string((cells.size() + columns - 1) / columns) +
          " rows, grid at " + std::to_string(cells[0].x()) + "," + std::to_string(cells[0].y());
    return true;
}

// Asks again every quarter second until the answer is yes or the time is
// up (however long each asking takes); the last answer.
template <typename Condition>
bool WaitFor(int seconds, Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        Sleep(250);
    }
    return true;
}

bool AllShown(const std::vector<QRect>& boxes) {
    return std::none_of(boxes.begin(), boxes.end(), [](const QRect& box) { return box.isEmpty(); });
}

bool NoneShown(const std::vector<QRect>& boxes) {
    return std::all_of(boxes.begin(), boxes.end(), [](const QRect& box) { return box.isEmpty(); });
}

// Waits until the window shows every picture's thumbnail once; the last shot.
Shot WaitAllThumbnails(::Display* dpy, Window window, const std::vector<Picture>& pictures, int seconds) {
    Shot shot;
    WaitFor(seconds, [&] {
        shot = Grab(dpy, RectOf(dpy, window));
        return AllShown(ThumbnailBoxes(shot, pictures));
    });
    return shot;
}

// The picture's place on the screen when fitted into it less 4 pixels each
// way, never enlarged, centred.
QRect FittedOnScreen(const Picture& picture, int screenWidth, int screenHeight) {
    int width = picture.width, height = picture.height;
    const int boxWidth = screenWidth - 4, boxHeight = screenHeight - 4;
    if (width > boxWidth || height > boxHeight) {
        if (double(width) / boxWidth >= double(height) / boxHeight) {
            height = int(double(height) * boxWidth / width + 0.5);
            width = boxWidth;
        } else {
            width = int(double(width) * boxHeight / height + 0.5);
            height = boxHeight;
        }
    }
    return QRect((screenWidth - width) / 2, (screenHeight - height) / 2, width, height);
}

// Whether the screen shows the picture fitted full screen and nothing else
// of its colour; says what it found.
bool ShowsFitted(const Shot& shot, const Picture& picture, std::string& why) {
    const QRect expected = FittedOnScreen(picture, shot.width, shot.height);
    const std::vector<QRect> boxes = FindBoxes(shot, picture.colour, 24);
    if (boxes.size() != 1) {
        why = std::to_string(boxes.size()) + " rectangles of its colour";
        return false;
    }
    const QRect box = boxes.front();
    why = Box(box) + ", expected " + Box(expected);
    const bool placed =
        std::abs(box.left() - expected.left()) <= 1 && std::abs(box.top() - expected.top()) <= 1 &&
        std::abs(box.right() - expected.right()) <= 1 && std::abs(box.bottom() - expected.bottom()) <= 1;
    const int stray = CountColour(shot, picture.colour) - box.width() * box.height();
    if (stray)
        why += ", " + std::to_string(stray) + " more pixels of its colour";
    return placed && stray == 0;
}

// The text as a status pane draws it: its font, the active or the disabled
// button text colour on the button face.
std::vector<QImage> StatusInkOf(const QString& text) {
    const QPalette colours = QApplication::palette();
    return InkOf(text, QFont(QStringLiteral("Helv"), 7), colours.color(QPalette::Button),
                 {colours.color(QPalette::Active, QPalette::ButtonText),
                  colours.color(QPalette::Disabled, QPalette::ButtonText)});
}

// The pointer rests on the record's thumbnail; then the status bar (the
// bottom band of the main window) must show the record's path, its
// picture's size and its number counted from 1, in that order left to right.
void CheckStatusNames(::Display* dpy, Window main, const QRect& thumb, const Picture& picture, int index) {
    Xdo("mousemove " + std::to_string(thumb.center().x()) + " " + std::to_string(thumb.center().y()));
    Sleep(300);
    Xdo("mousemove_relative 1 0");
    const std::string number = std::to_string(index + 1);
    const std::string size = std::to_string(picture.width) + "," + std::to_string(picture.height);
    const std::vector<QImage> pathInk = StatusInkOf(QString::fromStdString(picture.path.string()));
    const std::vector<QImage> sizeInk = StatusInkOf(QString::fromStdString(size));
    const std::vector<QImage> numberInk = StatusInkOf(QString::fromStdString(number));
    constexpr int kStatusBand = 40;
    Shot band;
    int path = -1, sizeAt = -1, numberAt = -1;
    WaitFor(10, [&] {
        const QRect at = RectOf(dpy, main);
        band = Grab(dpy, QRect(at.x(), at.bottom() + 1 - kStatusBand, at.width(), kStatusBand));
        path = FindInk(band, pathInk);
        sizeAt = path < 0 ? -1 : FindInk(band, sizeInk, path + 1);
        // One page holds every record, so the number stands alone.
        numberAt = sizeAt < 0 ? -1 : FindInk(band, numberInk, sizeAt + 1);
        return path >= 0 && sizeAt > path && numberAt > sizeAt;
    });
    const std::string what =
        "with the pointer on record " + std::to_string(index) + ", the status bar shows ";
    Check(path >= 0, what + "its path " + picture.path.string());
    Check(sizeAt > path, what + "its size " + size + " after the path");
    Check(numberAt > sizeAt, what + "its number " + number + " after the size");
    if (path < 0 || sizeAt <= path || numberAt <= sizeAt)
        KeepShot(band, ("catalog-status-" + number).c_str());
}

// The shot's colours, the commonest first.
std::vector<unsigned> CommonestColours(const Shot& shot, std::size_t count) {
    std::map<unsigned, int> seen;
    for (unsigned pixel : shot.pixels)
        ++seen[pixel];
    std::vector<std::pair<int, unsigned>> byCount;
    for (const auto& [colour, times] : seen)
        byCount.push_back({-times, colour});
    std::sort(byCount.begin(), byCount.end());
    std::vector<unsigned> colours;
    for (std::size_t i = 0; i < byCount.size() && i < count; ++i)
        colours.push_back(byCount[i].second);
    return colours;
}

// Where the shot holds a menu's text ("&" before its key letter) as a
// widget of the class draws it: in the class's font and one of the
// palette's text colours, the key letter underlined, on one of the shot's
// two commonest colours (the widget's own ground). The ink's box; empty
// when it is not there. Menus place their glyphs at parts of a pixel of
// their own, so the edges' shades may differ.
QRect FindMenuText(const Shot& shot, const QString& text, const char* widgetClass) {
    constexpr int kEdgeShades = 96;
    const QPalette colours = QApplication::palette();
    const QFont font = QApplication::font(widgetClass);
    for (unsigned ground : CommonestColours(shot, 2)) {
        const QRect box = FindInkBox(shot,
                                     InkOf(text, font, QColor::fromRgb(ground),
                                           {colours.color(QPalette::Active, QPalette::ButtonText),
                                            colours.color(QPalette::Active, QPalette::WindowText),
                                            colours.color(QPalette::Active, QPalette::Text)},
                                           Qt::TextShowMnemonic),
                                     0, kEdgeShades);
        if (!box.isEmpty())
            return box;
    }
    return {};
}

// Waits until the window's part (its own coordinates) shows the menu's text
// (FindMenuText); the text's box on the screen, empty after the time. The
// last shot of the part stays in `shot`.
QRect WaitMenuText(::Display* dpy, Window window, const QRect& part, const QString& text,
                   const char* widgetClass, int seconds, Shot& shot) {
    QRect box;
    WaitFor(seconds, [&] {
        const QRect at = part.translated(RectOf(dpy, window).topLeft());
        shot = Grab(dpy, at);
        box = FindMenuText(shot, text, widgetClass);
        if (!box.isEmpty())
            box.translate(at.topLeft());
        return !box.isEmpty();
    });
    return box;
}

// A left click of the X pointer at the point of the screen.
bool ClickAt(const QPoint& at) {
    return Xdo("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1");
}

// The window's title (_NET_WM_NAME, as Qt sets it); empty when it has none.
std::string TitleOf(::Display* dpy, Window window) {
    const Atom name = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(dpy, window, name, 0, 256, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return title;
}

// The text typed into the dialog's focused field, then Return until the
// dialog goes: the first Return may only close the field's completion list.
void TypeAndEnter(::Display* dpy, Window dialog, const std::string& text) {
    Focus(dpy, dialog);
    Xdo("type --delay 15 '" + text + "'");
    Sleep(500);
    for (int i = 0; i < 3 && Shown(dpy, dialog); ++i) {
        Xdo("key Return");
        Sleep(800);
    }
}

}  // namespace catalog_screen

int main(int argc, char** argv) {
    using namespace catalog_screen;
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <program> <work folder> <pictures folder>\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const fs::path work = argv[2], folder = argv[3];
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    if (std::system("xdotool version >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "FAILED: xdotool is needed (scripts/install-deps.sh installs it)\n");
        return 1;
    }

    // The user's home and profile; the catalog goes into a folder of its own.
    const fs::path home = work / "home", catalogs = home / "Catalogs";
    MakeHome(home);
    fs::create_directories(catalogs);

    // Thirty pictures larger than the screen: wide ones fill its width,
    // upright ones its height.
    const std::vector<unsigned> colours = PaletteColours();
    for (int i = 0; i < kRecords; ++i) {
        const bool wide = i % 2 == 0;
        const int width = wide ? 2400 : 1000, height = wide ? 1400 : 1500;
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(colours[static_cast<std::size_t>(i)]));
        char name[16];
        std::snprintf(name, sizeof name, "r%02d.png", i + 1);
        if (!image.save(QString::fromStdString((folder / name).string()), "PNG")) {
            std::fprintf(stderr, "FAILED: the pictures cannot be written\n");
            return 1;
        }
    }
    // The records follow the folder's listing, as the scan walks it.
    std::vector<Picture> pictures;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const QImage image(QString::fromStdString(entry.path().string()));
        pictures.push_back(
            Picture{entry.path(), unsigned(image.pixel(0, 0)) & 0xFFFFFF, image.width(), image.height()});
    }

    ::Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "FAILED: no X display\n");
        return 1;
    }
    const Screen* screen = DefaultScreenOfDisplay(dpy);
    const int screenWidth = WidthOfScreen(screen), screenHeight = HeightOfScreen(screen);

    pid_t pid = StartProgram(program, {}, home);
    std::string why;
    const Window main = WaitMainWindow(dpy, pid, why);
    Check(main != 0, "the program shows its main window" + why);
    if (!main) {
        XCloseDisplay(dpy);
        return 1;
    }
    XMoveResizeWindow(dpy, main, 0, 0, screenWidth, screenHeight);
    XSync(dpy, False);
    Check(WaitFor(10, [&] { return RectOf(dpy, main) == QRect(0, 0, screenWidth, screenHeight); }),
          "the main window covers the screen");

    // File > New, "Catalog" (Alt+G) and OK.
    Focus(dpy, main);
    // Each dialog is the window that was not there before its key: the
    // program's palettes stand as windows of their own.
    std::vector<Window> known = WindowsOf(dpy, pid);
    Check(Xdo("key alt+f") && (Sleep(700), Xdo("key n")), "File > New is picked by its keys");
    // The menu closes before the dialog shows.
    Sleep(1000);
    const Window type = WaitOtherWindow(dpy, pid, known, QSize(120, 80), 15);
    Check(type != 0, "File > New shows the document type dialog");
    if (type) {
        Focus(dpy, type);
        known = WindowsOf(dpy, pid);
        Xdo("key alt+g");
        Sleep(300);
        Xdo("key Return");
        Check(WaitGone(dpy, type, 10), "the type dialog takes Catalog and OK");
    }
    // The new catalog's name typed into the save dialog.
    const fs::path catalogPath = catalogs / "Colours.kzc";
    const Window save = WaitOtherWindow(dpy, pid, known, QSize(200, 150), 15);
    Check(save != 0, "a Catalog shows a dialog for the new catalog's name");
    if (save) {
        known = WindowsOf(dpy, pid);
        TypeAndEnter(dpy, save, catalogPath.string());
        Check(WaitGone(dpy, save, 10), "the name dialog takes the typed name");
    }
    // Catalog Properties as they come.
    const Window properties = WaitOtherWindow(dpy, pid, known, QSize(200, 150), 15);
    Check(properties != 0, "the new catalog's Catalog Properties show");
    if (properties) {
        Focus(dpy, properties);
        Xdo("key Return");
        Check(WaitGone(dpy, properties, 10), "Catalog Properties take OK");
    }
    for (int i = 0; i < 40 && !fs::exists(catalogPath); ++i)
        Sleep(250);
    Check(fs::exists(catalogPath), "the catalog file is made");
    Sleep(2000);

    // Catalog > Scan Folder (Shift+F) and the pictures' folder typed.
    Focus(dpy, main);
    known = WindowsOf(dpy, pid);
    Check(Xdo("key shift+f"), "Shift+F is typed");
    const Window browse = WaitOtherWindow(dpy, pid, known, QSize(200, 150), 15);
    Check(browse != 0, "Scan Folder shows the folder dialog");
    if (browse) {
        TypeAndEnter(dpy, browse, folder.string());
        Check(WaitGone(dpy, browse, 10), "the folder dialog takes the typed folder");
    }
    Focus(dpy, main);
    // The pointer away from the grid while it fills.
    const std::string away =
        "mousemove " + std::to_string(screenWidth - 5) + " " + std::to_string(screenHeight / 2);
    Xdo(away);
    Shot grid = WaitAllThumbnails(dpy, main, pictures, 120);
    Check(AllShown(ThumbnailBoxes(grid, pictures)),
          "the scan fills the grid with the " + std::to_string(kRecords) + " thumbnails");
    if (g_failures)
        KeepShot(grid, "catalog-scanned");

    // The catalog window closed as a user does (Ctrl+F4); a question on the
    // way (to save, say) is answered Yes.
    Focus(dpy, main);
    known = WindowsOf(dpy, pid);
    Check(Xdo("key ctrl+F4"), "Ctrl+F4 is typed");
    bool answered = false;
    const bool closed = WaitFor(20, [&] {
        for (Window window : WindowsOf(dpy, pid))
            if (std::find(known.begin(), known.end(), window) == known.end() && !answered) {
                std::fprintf(stderr, "   closing asks \"%s\": Yes\n", TitleOf(dpy, window).c_str());
                Focus(dpy, window);
                Xdo("key Return");
                answered = true;
            }
        return NoneShown(ThumbnailBoxes(Grab(dpy, RectOf(dpy, main)), pictures));
    });
    Check(closed, "Ctrl+F4 closes the catalog window");
    Check(fs::exists(catalogPath), "the catalog file stays");

    // File > Catalog by clicks: "File" on the menu bar at the window's top
    // left, then the item found by its text in the menu that shows.
    Focus(dpy, main);
    known = WindowsOf(dpy, pid);
    Shot shot;
    const QRect fileTitle =
        WaitMenuText(dpy, main, QRect(0, 0, 400, 60), QStringLiteral("&File"), "QMenuBar", 10, shot);
    Check(!fileTitle.isEmpty(), "the menu bar shows \"File\"");
    if (fileTitle.isEmpty())
        KeepShot(shot, "catalog-menu-bar");
    const Window menu = fileTitle.isEmpty() || !ClickAt(fileTitle.center())
                            ? 0
                            : WaitOtherWindow(dpy, pid, known, QSize(80, 150), 10);
    Check(menu != 0, "a click on \"File\" opens its menu");
    QRect catalogItem;
    if (menu) {
        catalogItem = WaitMenuText(dpy, menu, QRect(QPoint(0, 0), RectOf(dpy, menu).size()),
                                   QStringLiteral("Catalo&g..."), "QMenu", 10, shot);
        Check(!catalogItem.isEmpty(), "the File menu shows \"Catalog...\"");
        if (catalogItem.isEmpty())
            KeepShot(shot, "catalog-file-menu");
    }
    known = WindowsOf(dpy, pid);
    const Window open = catalogItem.isEmpty() || !ClickAt(catalogItem.center())
                            ? 0
                            : WaitOtherWindow(dpy, pid, known, QSize(200, 150), 15);
    Check(open != 0 && TitleOf(dpy, open) == "Select Catalog File",
          "a click on \"Catalog...\" shows the catalog file dialog (\"" +
              (open ? TitleOf(dpy, open) : std::string()) + "\")");
    Check(!menu || WaitGone(dpy, menu, 10), "the File menu closes");
    if (open) {
        TypeAndEnter(dpy, open, catalogPath.string());
        Check(WaitGone(dpy, open, 10), "the catalog file dialog takes the typed path");
    }
    Focus(dpy, main);
    Xdo(away);

    // The grid with titles, the mode the catalog was made with.
    grid = WaitAllThumbnails(dpy, main, pictures, 60);
    KeepShot(grid, "catalog-grid");
    std::vector<QRect> boxes = ThumbnailBoxes(grid, pictures);
    const bool gridHolds = GridHolds(boxes, pictures, kCellHeightWithTitle, 12, why);
    Check(gridHolds, "the catalog opened again shows its " + std::to_string(kRecords) +
                         " thumbnails at their cells with titles (" + why + ")");
    for (std::size_t i = 0; !gridHolds && i < pictures.size(); ++i) {
        std::string found;
        for (const QRect& box : FindBoxes(grid, pictures[i].colour, 8))
            found += " " + Box(box);
        std::fprintf(stderr, "   record %zu (%s): boxes of its colour:%s\n", i,
                     pictures[i].path.filename().c_str(), found.c_str());
    }

    // The status bar names the record under the pointer.
    const QPoint origin = RectOf(dpy, main).topLeft();
    for (int index : {22, 5})
        if (!boxes[static_cast<std::size_t>(index)].isEmpty())
            CheckStatusNames(dpy, main, boxes[static_cast<std::size_t>(index)].translated(origin),
                             pictures[static_cast<std::size_t>(index)], index);

    // View > Record Display > Thumbnail Only (Ctrl+Shift+U): the mode the
    // slide show must come back to.
    Xdo(away);
    Focus(dpy, main);
    Check(Xdo("key ctrl+shift+u"), "Ctrl+Shift+U is typed");
    Shot thumbsOnly;
    std::vector<QRect> before;
    const bool smaller = WaitFor(15, [&] {
        thumbsOnly = Grab(dpy, RectOf(dpy, main));
        before = ThumbnailBoxes(thumbsOnly, pictures);
        return GridHolds(before, pictures, kCellHeightThumbnailOnly, 0, why);
    });
    Check(smaller, "Thumbnail Only shows the thumbnails at the smaller cells (" + why + ")");
    if (g_failures)
        KeepShot(thumbsOnly, "catalog-thumbnails-only");

    // Shift+W: the slide show from record 0, full screen.
    known = WindowsOf(dpy, pid);
    Check(Xdo("key shift+w"), "Shift+W is typed");
    const Window full = WaitOtherWindow(dpy, pid, known, QSize(screenWidth, screenHeight), 15);
    Check(full != 0 && RectOf(dpy, full) == QRect(0, 0, screenWidth, screenHeight),
          "Shift+W opens a window over the whole screen");
    if (full) {
        const bool first = WaitFor(15, [&] {
            shot = GrabScreen(dpy);
            return ShowsFitted(shot, pictures[0], why);
        });
        KeepShot(shot, "catalog-full-screen");
        Check(first, "it shows record 0's picture fitted full screen (" + why + ")");
        Focus(dpy, full);
        Check(Xdo("key space"), "Space is typed");
        const bool next = WaitFor(15, [&] {
            shot = GrabScreen(dpy);
            return ShowsFitted(shot, pictures[1], why) && CountColour(shot, pictures[0].colour) == 0;
        });
        Check(next, "Space shows record 1's picture fitted full screen (" + why + ")");
        Check(CountColour(shot, pictures[0].colour) == 0, "record 0's picture is gone");
        if (!next)
            KeepShot(shot, "catalog-full-screen-next");
        Check(Xdo("key Escape"), "Esc is typed");
        Check(WaitGone(dpy, full, 10), "Esc closes the full-screen window");
        // The record shown last is the selected one: its cell is pushed and
        // filled with the button shadow right up to the thumbnail. Two pixels
        // round a thumbnail stay clear of an unselected cell's frame lines.
        const unsigned shadow = Rgb(QApplication::palette().color(QPalette::Dark));
        Shot after;
        auto shadowAround = [&](const QRect& box) {
            const QRect cell = box.adjusted(-2, -2, 2, 2).intersected(QRect(0, 0, after.width, after.height));
            int count = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    count += !box.contains(x, y) && after.At(x, y) == shadow;
            return count;
        };
        std::vector<QRect> boxesAfter;
        int onShown = 0, onFirst = 0;
        WaitFor(15, [&] {
            after = Grab(dpy, RectOf(dpy, main));
            boxesAfter = ThumbnailBoxes(after, pictures);
            if (boxesAfter != before || boxesAfter[0].isEmpty() || boxesAfter[1].isEmpty())
                return false;
            onShown = shadowAround(boxesAfter[1]);
            onFirst = shadowAround(boxesAfter[0]);
            return onShown > 200 && onFirst == 0;
        });
        Check(boxesAfter == before,
              "Esc shows the grid again in Thumbnail Only, each thumbnail where it was");
        Check(onShown > 200 && onFirst == 0, "the record shown last is the only selected one (" +
                                                 std::to_string(onShown) + " shadow pixels around it, " +
                                                 std::to_string(onFirst) + " around record 0)");
        if (g_failures)
            KeepShot(after, "catalog-after-esc");
    }

    StopProgram(pid);
    XCloseDisplay(dpy);
    return g_failures == 0 ? 0 : 1;
}
