// Filter plug-ins in the real program on an X display, used as a new user
// does: two test plug-ins copied into the fresh profile's plug-in folder as a
// user installs them, the program started with a picture, Ctrl+Shift+P as an
// X key event for the "Plug-In Filters Palette", the test category expanded
// with a click on its branch and the invert plug-in double-clicked. Checks
// that the layer holds the inverted picture in one undo step and the image
// window shows it, and that Edit > Undo picked from the menu bar gives the
// layer back byte for byte and the window as it was. Then the long-running
// plug-in is double-clicked and Esc pressed on the X server (xdotool) while it
// runs: the run ends before the plug-in's own time is up, no message box
// shows, and the layer, the window, the undo history and Edit > Undo stay as
// they were. Exit code 0 when every check passes; with QV_SCREEN_SHOTS naming
// a folder, the shots of a failed check are kept there.
//
//   qv_plugin_screen_test <work folder>   (XDG_DATA_HOME names the profile's data folder)

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/screen/ScreenPicture.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "effects/ui/PlugInFiltersPalette.h"
#include "effects/ui/PlugInFiltersView.h"
#include "image/Image.h"
#include "resources/ids/PlugInIds.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"

extern char** environ;

namespace plugin_screen_test {

constexpr int kWidth = 480, kHeight = 320;
// The test plug-ins' category and names, as their resources give them.
constexpr char kCategory[] = "Tests";
constexpr char kInvertName[] = "Invert";
constexpr char kLongRunName[] = "Long Run";
// The long plug-in gives up waiting for Esc after five seconds; a run that
// ends well before that was cancelled.
constexpr int kLongRunMilliseconds = 5000;
constexpr int kCancelledWithinMilliseconds = 4000;
constexpr int kEscAfterMilliseconds = 1000;

// The plug-in files copied into the profile's plug-in folder, as a user
// installs plug-ins, before the program starts. False (said) when they
// cannot be.
bool InstallPlugIns() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (!data || !*data) {
        std::fprintf(stderr,
                     "FAILED: XDG_DATA_HOME names no profile (run by scripts/plugin-screen-test.sh)\n");
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(data) / "quorvista" / kPlugInDefaultFolderName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const char* file : {QV_INVERT_PLUGIN, QV_LONG_RUN_PLUGIN}) {
        const std::filesystem::path from(file);
        if (!std::filesystem::copy_file(from, folder / from.filename(),
                                        std::filesystem::copy_options::overwrite_existing, ec)) {
            std::fprintf(stderr, "FAILED: %s cannot be copied into %s\n", file, folder.c_str());
            return false;
        }
    }
    return true;
}

// The picture with every channel inverted.
bool Inverted(const C_Image& picture, C_Image& inverted) {
    if (!inverted.Copy(&picture))
        return false;
    int width = 0, height = 0;
    inverted.GetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = inverted.GetPixelAddress(x, y);
            for (int channel = 0; channel < 3; ++channel)
                p[channel] = BYTE(255 - p[channel]);
        }
    return true;
}

// Pixels of the layer that differ from the expected image.
int DifferingPixels(const C_Image& layer, const C_Image& expected) {
    int width = 0, height = 0, expectedWidth = 0, expectedHeight = 0;
    layer.GetSize(width, height);
    expected.GetSize(expectedWidth, expectedHeight);
    if (width != expectedWidth || height != expectedHeight)
        return -1;
    int differ = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differ += RgbAt(layer, x, y) != RgbAt(expected, x, y);
    return differ;
}

// A double click at a point of the widget: two clicks in a row, sent to its
// top-level X window.
void DoubleClickWidget(::Display* dpy, QWidget* widget, QPoint at) {
    QWidget* top = widget->window();
    const QPoint inTop = widget->mapTo(top, at);
    const QPoint onScreen = widget->mapToGlobal(at);
    for (int click = 0; click < 2; ++click)
        SendClick(dpy, static_cast<Window>(top->winId()), inTop.x(), inTop.y(), onScreen.x(), onScreen.y());
}

QTreeWidgetItem* FindChild(QTreeWidgetItem* parent, const char* text) {
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == QString::fromUtf8(text))
            return parent->child(i);
    return nullptr;
}

QTreeWidgetItem* FindCategory(QTreeWidget* tree, const char* text) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == QString::fromUtf8(text))
            return tree->topLevelItem(i);
    return nullptr;
}

// The palette's rectangle and the image window's, on the screen, overlap.
bool Overlaps(QWidget* palette, CKZRView* view) {
    const QRect shown(view->mapToGlobal(QPoint(0, 0)), view->size());
    return palette->frameGeometry().intersects(shown);
}

// Ctrl+Shift+P as an X key event to the main window. True when the palette
// then shows.
bool ShowPaletteByKey(::Display* dpy, CMainFrame* frame, C_PlugInFiltersPalette* palette) {
    SendKeyTo(dpy, frame, XK_P, ControlMask | ShiftMask);
    return WaitShown(palette);
}

// The pointer over the palette as a user reaches for it: a palette rolled up
// while the pointer was elsewhere is a strip, which unrolls under it. True
// when the palette then shows in full.
bool PointAtPalette(::Display* dpy, C_PlugInFiltersPalette* palette) {
    const QPoint at = palette->frameGeometry().center();
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, at.x(), at.y());
    XSync(dpy, False);
    for (int i = 0; i < 30 && palette->IsCollapsed(); ++i)
        Pump(100);
    Pump(400);
    return palette->isVisible() && !palette->IsCollapsed();
}

// What the Edit menu shows for Undo: the menu opened with a click, the entry
// read, the menu closed with Esc. Empty when the entry is not found.
std::string EditUndoAsShown(::Display* dpy, CMainFrame* frame) {
    QMenuBar* bar = frame->menuBar();
    for (QAction* title : bar->actions()) {
        if (!title->menu() || title->text() != QStringLiteral("&Edit"))
            continue;
        ClickWidget(dpy, bar, bar->actionGeometry(title).center());
        QMenu* menu = title->menu();
        if (!WaitShown(menu))
            return {};
        std::string shown;
        for (QAction* action : menu->actions())
            if (!action->menu() && MenuCommandOf(action) == ID_UNDO_STEP)
                shown = action->text().toStdString() + (action->isEnabled() ? " (enabled)" : " (greyed)");
        SendKeyTo(dpy, menu, XK_Escape, 0);
        for (int i = 0; i < 20 && menu->isVisible(); ++i)
            Pump(100);
        return shown;
    }
    return {};
}

// Watches for message boxes and other modal windows while it lives: each one
// is noted and closed, so that the test goes on and says so.
class ModalWatch {
public:
    ModalWatch() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && qobject_cast<QDialog*>(top))
                        modal = top;
            if (modal && modal->isVisible()) {
                m_seen.push_back(modal->windowTitle().toStdString());
                modal->close();
            }
        });
        m_timer.start(100);
    }
    const std::vector<std::string>& Seen() const { return m_seen; }

private:
    QTimer m_timer;
    std::vector<std::string> m_seen;
};

// Esc pressed on the X server after a delay, by a process of its own (the
// program is busy in the plug-in then); Release waits for it and lets go.
class EscLater {
public:
    explicit EscLater(int milliseconds) {
        const std::string command =
            "sleep " + std::to_string(milliseconds / 1000.0) + " && exec xdotool keydown Escape";
        const char* args[] = {"sh", "-c", command.c_str(), nullptr};
        m_started = posix_spawnp(&m_pid, "sh", nullptr, nullptr, const_cast<char**>(args), environ) == 0;
    }
    ~EscLater() { Release(); }
    // True when Esc went down.
    bool Release() {
        if (!m_started)
            return false;
        m_started = false;
        int status = 0;
        const bool pressed =
            waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return std::system("xdotool keyup Escape") == 0 && pressed;
    }

private:
    pid_t m_pid = 0;
    bool m_started = false;
};

}  // namespace plugin_screen_test

int main(int argc, char** argv) {
    using namespace plugin_screen_test;
    ScreenTest test(argc, argv);
    if (test.Folder().empty())
        return 2;
    if (!InstallPlugIns())
        return 1;
    if (const int status =
            test.Open("plug-in picture.jpg", JpegPicture(kWidth, kHeight), PictureOpen::kCommandLine))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    CKZRView* view = test.view;
    C_LayeredImage& image = *view->GetLayeredImage();
    C_UndoManager& undo = image.GetUndoManager();

    // The palette by its key, the test category opened by a click on its branch.
    C_PlugInFiltersPalette* palette = frame->GetPlugInPalette();
    Check(palette != nullptr, "the program has a plug-in filters palette");
    if (!palette)
        EndScreenTest(dpy);
    // A fresh profile keeps it hidden until the user asks for it.
    Check(!palette->isVisible(), "the palette is hidden at start");
    Check(ShowPaletteByKey(dpy, frame, palette), "Ctrl+Shift+P shows the \"Plug-In Filters Palette\"");
    Check(palette->windowTitle() == QStringLiteral("Plug-In Filters Palette"), "the palette has its caption");
    QTreeWidget* tree = palette->GetView()->GetTree();
    Check(PointAtPalette(dpy, palette), "the palette shows in full under the pointer");
    Check(!Overlaps(palette, view), "the palette leaves the image window free");
    QTreeWidgetItem* category = FindCategory(tree, kCategory);
    Check(category && !category->isExpanded(), "the palette lists the installed plug-ins' category, closed");
    if (!category)
        EndScreenTest(dpy);
    const QRect categoryRow = tree->visualItemRect(category);
    ClickWidget(dpy, tree->viewport(),
                QPoint(categoryRow.left() - tree->indentation() / 2, categoryRow.center().y()));
    Check(category->isExpanded(), "a click on the category's branch opens it");
    QTreeWidgetItem* invert = FindChild(category, kInvertName);
    QTreeWidgetItem* longRun = FindChild(category, kLongRunName);
    Check(invert && longRun, "the category lists both installed plug-ins");
    if (!invert || !longRun)
        EndScreenTest(dpy);

    // The invert plug-in double-clicked: the layer and the window inverted.
    const LayerBefore before(dpy, view);
    C_Image expected;
    Check(Inverted(before.original, expected), "the inverted picture can be made");
    DoubleClickWidget(dpy, tree->viewport(), tree->visualItemRect(invert).center());
    Pump(1500);
    const C_Image& layer = *image.GetActiveLayer()->GetImage();
    const int layerDiffers = DifferingPixels(layer, expected);
    Check(layerDiffers == 0, "a double click on \"Invert\" inverts the layer (" +
                                 std::to_string(layerDiffers) + " pixels differ)");
    Check(undo.GetPosition() == 1 && undo.GetCount() == 1, "the plug-in's run is one undo step");
    const Shot inverted = GrabView(dpy, view);
    const int shown = DifferShown(inverted, view, expected);
    Check(shown == 0,
          "the image window shows the inverted picture (" + std::to_string(shown) + " pixels differ)");

    // Edit > Undo from the menu bar.
    Check(PickMenu(dpy, frame, {"&Edit"}, ID_UNDO_STEP), "Edit > Undo is picked");
    Pump(1000);
    const Shot undone = GrabView(dpy, view);
    Check(ImageBits(layer) == before.bits, "Edit > Undo restores the layer byte for byte");
    Check(CountDiffering(before.window, undone) == 0, "Edit > Undo restores the window");
    if (g_failures) {
        KeepShot(before.window, "plugin-window-before");
        KeepShot(inverted, "plugin-window-inverted");
        KeepShot(undone, "plugin-window-undone");
    }

    // The long plug-in double-clicked, Esc held while it runs.
    const int failuresBefore = g_failures;
    const std::vector<BYTE> bitsBefore = ImageBits(layer);
    const int positionBefore = undo.GetPosition(), countBefore = undo.GetCount();
    const std::string undoBefore = EditUndoAsShown(dpy, frame);
    Check(!undoBefore.empty(), "the Edit menu shows Undo: " + undoBefore);
    Check(PointAtPalette(dpy, palette), "the palette shows in full again under the pointer");
    const Shot windowBefore = GrabView(dpy, view);
    bool escPressed = false;
    long long ranFor = 0;
    std::vector<std::string> modals;
    {
        const ModalWatch watch;
        const auto start = std::chrono::steady_clock::now();
        EscLater esc(kEscAfterMilliseconds);
        DoubleClickWidget(dpy, tree->viewport(), tree->visualItemRect(longRun).center());
        // The run keeps the program busy: this returns once it has ended.
        Pump(300);
        ranFor =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        escPressed = esc.Release();
        Pump(1000);
        modals = watch.Seen();
    }
    Check(escPressed, "Esc is pressed and let go on the X server (xdotool)");
    Check(ranFor >= kEscAfterMilliseconds,
          "the double click on \"Long Run\" runs the plug-in until Esc (" + std::to_string(ranFor) + " ms)");
    Check(ranFor < kCancelledWithinMilliseconds, "Esc ends the run before the plug-in's " +
                                                     std::to_string(kLongRunMilliseconds) + " ms are up (" +
                                                     std::to_string(ranFor) + " ms)");
    std::string seen;
    for (const std::string& title : modals)
        seen += " \"" + title + "\"";
    Check(modals.empty(), "no message box shows after Esc" + (seen.empty() ? "" : " (shown:" + seen + ")"));
    const Shot windowAfter = GrabView(dpy, view);
    Check(ImageBits(layer) == bitsBefore, "the cancelled run leaves the layer as it was");
    Check(CountDiffering(windowBefore, windowAfter) == 0, "the cancelled run leaves the window as it was");
    Check(undo.GetPosition() == positionBefore && undo.GetCount() == countBefore,
          "the cancelled run leaves the undo history as it was");
    const std::string undoAfter = EditUndoAsShown(dpy, frame);
    Check(undoAfter == undoBefore, "the Edit menu still shows " + undoBefore + " (shows " + undoAfter + ")");
    if (g_failures > failuresBefore) {
        KeepShot(windowBefore, "plugin-esc-window-before");
        KeepShot(windowAfter, "plugin-esc-window-after");
    }
    EndScreenTest(dpy);
}
