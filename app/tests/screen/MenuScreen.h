#pragma once
// What a screen test needs to use the program as a user does: menu entries
// picked with X clicks on the menu bar and its popups, text typed as X key
// events, and a modal dialog driven from inside its own event loop. Include
// after ProgramScreen.h.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <X11/XKBlib.h>

#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "platform/ui/MDIFrame.h"
#include "resources/Resource.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/SharedIds.h"

// A left click at a point of the widget, sent to its top-level X window.
inline void ClickWidget(::Display* dpy, QWidget* widget, QPoint at) {
    QWidget* top = widget->window();
    const QPoint inTop = widget->mapTo(top, at);
    const QPoint onScreen = widget->mapToGlobal(at);
    SendClick(dpy, static_cast<Window>(top->winId()), inTop.x(), inTop.y(), onScreen.x(), onScreen.y());
    Pump(400);
}

// One pointer event of a drag in the widget's top-level X window: the pointer
// goes to the point first, as a real hand would take it. A motion without
// the button held is a plain move.
inline void SendPointer(::Display* dpy, QWidget* widget, QPoint at, int type, bool buttonHeld = true) {
    QWidget* top = widget->window();
    const QPoint inTop = widget->mapTo(top, at);
    const QPoint onScreen = widget->mapToGlobal(at);
    const Window window = static_cast<Window>(top->winId());
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, onScreen.x(), onScreen.y());
    XEvent event{};
    // Motion and button events start with the same fields.
    auto place = [&](auto& e, unsigned state) {
        e.type = type;
        e.window = window;
        e.root = DefaultRootWindow(dpy);
        e.time = CurrentTime;
        e.x = inTop.x();
        e.y = inTop.y();
        e.x_root = onScreen.x();
        e.y_root = onScreen.y();
        e.state = state;
        e.same_screen = True;
    };
    if (type == MotionNotify) {
        place(event.xmotion, buttonHeld ? Button1Mask : 0);
        XSendEvent(dpy, window, True, buttonHeld ? PointerMotionMask | Button1MotionMask : PointerMotionMask,
                   &event);
    } else {
        place(event.xbutton, type == ButtonRelease ? Button1Mask : 0);
        event.xbutton.button = Button1;
        XSendEvent(dpy, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XSync(dpy, False);
    Pump(150);
}

// The pointer moved over the widget with no button held, as a hand moves it.
inline void HoverWidget(::Display* dpy, QWidget* widget, QPoint at) {
    SendPointer(dpy, widget, at, MotionNotify, false);
    Pump(250);
}

// A left-button drag from one point of the widget to another, in steps.
inline void DragWidget(::Display* dpy, QWidget* widget, QPoint from, QPoint to) {
    SendPointer(dpy, widget, from, ButtonPress);
    for (int step = 1; step <= 4; ++step)
        SendPointer(dpy, widget, from + (to - from) * step / 4, MotionNotify);
    SendPointer(dpy, widget, to, ButtonRelease);
    Pump(400);
}

// Waits (running the program) until the popup shows; false after 5 s.
inline bool WaitShown(QWidget* widget) {
    for (int i = 0; i < 50 && !widget->isVisible(); ++i)
        Pump(100);
    return widget->isVisible();
}

// Picks a menu entry with clicks: the menu bar's popup titled path[0], then
// the submenus titled path[1..], then the entry with the command id. The
// click on the entry returns before its command runs, so a command that
// opens a modal dialog runs inside the next Pump (drive it with OnModal
// first). False (said) when an item was not found or a popup did not show.
inline bool PickMenu(::Display* dpy, QMainWindow* frame, const std::vector<std::string>& path, UINT id) {
    QMenuBar* bar = frame->menuBar();
    QWidget* container = bar;
    QMenu* menu = nullptr;
    for (const std::string& title : path) {
        const QList<QAction*> actions = menu ? menu->actions() : bar->actions();
        QAction* found = nullptr;
        for (QAction* action : actions)
            if (action->menu() && action->text().toStdString() == title)
                found = action;
        if (!found) {
            std::fprintf(stderr, "FAILED: no menu \"%s\"\n", title.c_str());
            return false;
        }
        const QRect rect = menu ? menu->actionGeometry(found) : bar->actionGeometry(found);
        ClickWidget(dpy, container, rect.center());
        menu = found->menu();
        if (!WaitShown(menu)) {
            std::fprintf(stderr, "FAILED: the menu \"%s\" does not open\n", title.c_str());
            return false;
        }
        container = menu;
    }
    for (QAction* action : menu->actions()) {
        if (!action->menu() && MenuCommandOf(action) == id) {
            const QRect rect = menu->actionGeometry(action);
            const QPoint inTop = rect.center();
            const QPoint onScreen = menu->mapToGlobal(inTop);
            SendClick(dpy, static_cast<Window>(menu->winId()), inTop.x(), inTop.y(), onScreen.x(),
                      onScreen.y());
            return true;
        }
    }
    std::fprintf(stderr, "FAILED: no menu entry %u\n", id);
    return false;
}

// Types the text into the window as X key events, with Shift where the
// character asks for it.
inline void TypeText(::Display* dpy, QWidget* window, const std::string& text) {
    for (char c : text) {
        char name[2] = {c, 0};
        KeySym symbol = XStringToKeysym(name);
        if (c == '/')
            symbol = XK_slash;
        else if (c == '.')
            symbol = XK_period;
        else if (c == '-')
            symbol = XK_minus;
        else if (c == '_')
            symbol = XK_underscore;
        else if (c == ' ')
            symbol = XK_space;
        const KeyCode code = XKeysymToKeycode(dpy, symbol);
        const bool shifted = XkbKeycodeToKeysym(dpy, code, 0, 0) != symbol;
        SendKey(dpy, static_cast<Window>(window->winId()), symbol, shifted ? ShiftMask : 0);
    }
    Pump(300);
}

// Runs the action on the next modal dialog once it shows, inside its event
// loop; the action ends the dialog (or the test hangs on it). Gives up after
// 30 s.
inline void OnModal(std::function<void(QWidget*)> action, int triesLeft = 300) {
    QTimer::singleShot(100, [action = std::move(action), triesLeft]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            Pump(500);
            action(modal);
        } else if (triesLeft > 0) {
            OnModal(std::move(action), triesLeft - 1);
        } else {
            Check(false, "a modal dialog shows");
        }
    });
}

// OnModal for a dialog of the type: a dialog already open beneath it does
// not count. Gives up after 30 s.
template <class T>
void OnModalOf(std::function<void(T*)> action, int triesLeft = 300) {
    QTimer::singleShot(100, [action = std::move(action), triesLeft]() mutable {
        auto* modal = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (modal && modal->isVisible()) {
            Pump(500);
            action(modal);
        } else if (triesLeft > 0) {
            OnModalOf<T>(std::move(action), triesLeft - 1);
        } else {
            Check(false, "the expected dialog shows");
        }
    });
}

// A click in the middle of the dialog's control with the id.
inline bool ClickControl(::Display* dpy, QWidget* dialog, int id) {
    QWidget* control = dialog->findChild<QWidget*>(QString::number(id));
    if (!control || !control->isVisible())
        return false;
    ClickWidget(dpy, control, control->rect().center());
    return true;
}

// File > Open from the menu bar, the path typed into the file dialog's name
// field and Return; true once an image window shows the picture.
inline bool OpenThroughFileMenu(::Display* dpy, CMainFrame* frame, const std::string& path, CKZRView*& view) {
    OnModal([dpy, path](QWidget* dialog) {
        TypeText(dpy, dialog, path);
        // Return may first close the name's completion list.
        for (int i = 0; i < 3 && dialog->isVisible(); ++i)
            SendKeyTo(dpy, dialog, XK_Return, 0);
    });
    if (!PickMenu(dpy, frame, {"&File"}, ID_FILE_OPEN))
        return false;
    view = nullptr;
    for (int i = 0; i < 100 && !view; ++i) {
        Pump(100);
        view = frame->GetActiveImageView();
        if (view && (!view->isVisible() || !view->GetLayeredImage()))
            view = nullptr;
    }
    return view != nullptr;
}

// OpenThroughFileMenu as a check; a picture that does not open ends the test.
inline CKZRView* OpenThroughFileMenuOrEnd(::Display* dpy, CMainFrame* frame, const std::string& path) {
    CKZRView* view = nullptr;
    const bool opened = OpenThroughFileMenu(dpy, frame, path, view);
    Check(opened, "File > Open opens the picture in an image window");
    if (!opened) {
        XCloseDisplay(dpy);
        _exit(1);
    }
    Pump(800);
    return view;
}

// Ends a screen test with its verdict; the program's own shut-down is the
// other screen tests' business.
[[noreturn]] inline void EndScreenTest(::Display* dpy) {
    XCloseDisplay(dpy);
    std::fflush(stderr);
    _exit(g_failures == 0 ? 0 : 1);
}

// The active layer and the image window as they stood before the test's edit.
struct LayerBefore {
    explicit LayerBefore(::Display* dpy, CKZRView* view)
        : layer(view->GetLayeredImage()->GetActiveLayer()->GetImage()) {
        original.Copy(layer);
        bits = ImageBits(*layer);
        window = GrabView(dpy, view);
    }
    C_Image* layer;
    C_Image original;
    std::vector<BYTE> bits;
    Shot window;
};

// After an effect dialog's OK: the layer holds the expected full-size result
// in one undo step and the image window shows it; then Edit > Undo gives the
// layer back byte for byte and the window as it was. The result is named
// "the engine's full-size <result>" and "the <changed> layer" in the checks;
// the window's shots are kept as <result>-window-* when a check failed.
inline void CheckAppliedThenUndone(::Display* dpy, CMainFrame* frame, CKZRView* view, const C_Image* expected,
                                   const LayerBefore& before, const std::string& result,
                                   const std::string& changed) {
    const std::vector<BYTE>& bitsBefore = before.bits;
    const Shot& windowBefore = before.window;
    C_LayeredImage& image = *view->GetLayeredImage();
    const C_Image& layer = *image.GetActiveLayer()->GetImage();
    Check(expected && ImageBits(layer) == ImageBits(*expected),
          "OK leaves the engine's full-size " + result + " in the layer");
    Check(image.GetUndoManager().GetPosition() == 1, "OK records one undo step");
    const Shot applied = GrabView(dpy, view);
    const int shown = DifferFromWindow(applied, view, layer);
    Check(shown == 0,
          "the image window shows the " + changed + " layer (" + std::to_string(shown) + " pixels differ)");
    Check(CountDiffering(windowBefore, applied) > 1000, "the image window changed");

    PickMenu(dpy, frame, {"&Edit"}, ID_UNDO_STEP);
    Pump(1000);
    const Shot undone = GrabView(dpy, view);
    Check(ImageBits(layer) == bitsBefore, "Edit > Undo restores the layer byte for byte");
    Check(CountDiffering(windowBefore, undone) == 0, "Edit > Undo restores the window");

    if (g_failures) {
        KeepShot(windowBefore, (result + "-window-before").c_str());
        KeepShot(applied, (result + "-window-" + changed).c_str());
        KeepShot(undone, (result + "-window-undone").c_str());
    }
}

// A click on the Draw tool bar's button of the tool (true when the button
// shows and is enabled).
inline bool ClickDrawTool(::Display* dpy, CMainFrame* frame, int tool) {
    auto* bar = frame->findChild<CToolBar*>(QString::number(ID_VIEW_DRAW_BAR));
    const int index = bar ? bar->CommandToIndex(static_cast<UINT>(tool)) : -1;
    QToolButton* button = index >= 0 ? bar->GetButton(index) : nullptr;
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    ClickWidget(dpy, button, button->rect().center());
    return true;
}

// A layer point as a point of the image window's client area.
inline QPoint ClientOf(CKZRView* view, POINT layer) {
    view->LayerToClientPoint(layer);
    return QPoint(layer.x, layer.y);
}

// A drag on the image window between two layer points.
inline void DragOnView(::Display* dpy, CKZRView* view, POINT from, POINT to) {
    DragWidget(dpy, view, ClientOf(view, from), ClientOf(view, to));
}

// The mask's level at a layer point; the mask's top-left lies at `at`.
inline int MaskAt(const C_Image& mask, POINT at, int x, int y) {
    int width = 0, height = 0;
    if (!mask.IsValid())
        return 0;
    mask.GetSize(width, height);
    x -= at.x;
    y -= at.y;
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : *mask.GetPixelAddress(x, y);
}

// Shown pixels of a layer-sized area that differ from expected(x, y); -1
// when under a thousand were seen.
template <typename Expected>
int DifferShownFrom(const Shot& shot, CKZRView* view, const C_Image& layer, Expected expected) {
    int width = 0, height = 0;
    layer.GetSize(width, height);
    int differ = 0, seen = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QPoint at = ClientOf(view, POINT{x, y});
            if (at.x() < 0 || at.y() < 0 || at.x() >= shot.width || at.y() >= shot.height)
                continue;
            ++seen;
            differ += shot.At(at.x(), at.y()) != expected(x, y);
        }
    return seen > 1000 ? differ : -1;
}

// Shown pixels that differ from the image's; -1 when under a thousand were seen.
inline int DifferShown(const Shot& shot, CKZRView* view, const C_Image& expected) {
    return DifferShownFrom(shot, view, expected, [&](int x, int y) { return RgbAt(expected, x, y); });
}

// Shown layer pixels that differ from what is expected there: the colour
// where the mask is set, the layer elsewhere; -1 when under a thousand
// pixels were seen.
inline int DifferWhereMasked(const Shot& shot, CKZRView* view, const C_Image& layer, const C_Image& mask,
                             POINT maskAt, COLORREF colour) {
    const unsigned rgb = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    return DifferShownFrom(shot, view, layer, [&](int x, int y) {
        return MaskAt(mask, maskAt, x, y) ? rgb : RgbAt(layer, x, y);
    });
}

// The Draw Options bar's control with the id (null when it does not show).
inline QWidget* BarControl(CMainFrame* frame, int id) {
    CToolBar* bar = frame->GetDrawOptionsBar();
    QWidget* control = bar ? bar->findChild<QWidget*>(QString::number(id)) : nullptr;
    return control && control->isVisible() ? control : nullptr;
}

// A click on the bar's control once it shows (the bar follows a new tool
// when the program is idle); false when it does not show or is disabled.
inline bool ClickBar(::Display* dpy, CMainFrame* frame, int id) {
    QWidget* control = BarControl(frame, id);
    for (int i = 0; i < 30 && !control; ++i) {
        Pump(100);
        control = BarControl(frame, id);
    }
    if (!control || !control->isEnabled())
        return false;
    ClickWidget(dpy, control, control->rect().center());
    Pump(600);
    return true;
}

// The list's entry picked with clicks on the list and on its popup.
inline bool PickListEntry(::Display* dpy, QComboBox* list, int index) {
    ClickWidget(dpy, list, list->rect().center());
    QAbstractItemView* popup = list->view();
    if (!WaitShown(popup))
        return false;
    popup->scrollTo(list->model()->index(index, 0));
    Pump(200);
    const QRect row = popup->visualRect(list->model()->index(index, 0));
    ClickWidget(dpy, popup->viewport(), row.center());
    Pump(400);
    return list->currentIndex() == index;
}

// The bar's custom shape button clicked, then the entry picked in the
// bar's list with clicks on the list and its popup.
inline bool PickCustomShape(::Display* dpy, CMainFrame* frame, UINT button, const QString& name) {
    QWidget* radio = BarControl(frame, static_cast<int>(button));
    auto* list = dynamic_cast<QComboBox*>(BarControl(frame, IDC_DRAW_OPTIONS_CUSTOM_SHAPE));
    if (!radio || !list)
        return false;
    ClickWidget(dpy, radio, radio->rect().center());
    const int index = list->findText(name);
    return index >= 0 && PickListEntry(dpy, list, index);
}

// How a screen test's picture reaches the program.
enum class PictureOpen { kCommandLine, kFileMenu };

// The opening every screen test shares: the work folder named on the command
// line, Qt on the X display with the imaging tables, the test's picture
// written there, and the program started with its image window showing.
// Members are dropped in reverse: the program before Qt.
class ScreenTest {
public:
    ScreenTest(int argc, char** argv) : m_folder(ScreenWorkFolder(argc, argv)) {
        if (m_folder.empty())
            return;
        m_qt = std::make_unique<QApplication>(m_qtArgc, argv);
        InitImaging();
    }

    // Writes the picture `name` into the work folder with `write` (which says
    // what failed) and opens it as `how` says. 0 when the image window shows,
    // else the status main ends with (2 for a missing work folder).
    int Open(const std::string& name, const std::function<bool(const std::string&)>& write, PictureOpen how) {
        if (!m_qt)
            return 2;
        picture = m_folder + "/" + name;
        if (!write(picture))
            return 1;
        m_app = std::make_unique<CQuorvistApp>();
        if (how == PictureOpen::kCommandLine)
            return StartWithPicture(*m_app, picture, dpy, frame, view) ? 0 : 1;
        if (!StartWithoutPicture(*m_app, dpy, frame))
            return 1;
        view = OpenThroughFileMenuOrEnd(dpy, frame, picture);
        return 0;
    }

    const std::string& Folder() const { return m_folder; }

    std::string picture;
    ::Display* dpy = nullptr;
    CMainFrame* frame = nullptr;
    CKZRView* view = nullptr;

private:
    int m_qtArgc = 1;
    std::string m_folder;
    std::unique_ptr<QApplication> m_qt;
    std::unique_ptr<CQuorvistApp> m_app;
};
