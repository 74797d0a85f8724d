/*
 * Reads and writes window places in settings whose keys are made from the window title and a
 * numeric id. Dialog positions are converted to and from an offset against the main window's frame
 * corner, while window rectangles are used directly as screen coordinates. Both restore functions
 * centre the window when no entry can be read or the result would not fit the screen. A null
 * window reads as no entry and writes nothing.
 */
#include "common/ui/DialogPlacement.h"

#include <QWidget>

#include "common/Placement.h"
#include "platform/System.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"

namespace {

// The title as it stands at the moment of the call goes into the key, so it has to be set before
// restoring or saving.
std::string KeyOf(QWidget* window, UINT id) {
    return DialogPlacementKey(window->windowTitle().toStdString(), id);
}

QPoint MainOrigin() {
    QWidget* main = AfxGetMainWnd();
    return main ? main->frameGeometry().topLeft() : QPoint(0, 0);
}

// Touching the edge still fits: on a screen 1920 wide, a window 400 wide fits at x 1520 but not at
// 1521.
bool FitsOnScreen(int x, int y, const QSize& size) {
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    return x >= 0 && x + size.width() <= cx && y >= 0 && y + size.height() <= cy;
}

// Outer size to client size: the frame's share stays the same.
QSize ClientFor(QWidget* window, const QSize& outer) {
    // resize() expects the size without the frame: an outer 416 x 339 with a frame share of 16 x
    // 39 gives 400 x 300.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    return outer - frame;
}

}  // namespace

bool ReadDialogPos(QWidget* window, UINT dialogId, int& x, int& y) {
    return window && ReadDialogPosEntry(KeyOf(window, dialogId), x, y);
}

void WriteDialogPos(QWidget* window, UINT dialogId, int x, int y) {
    if (window)
        WriteDialogPosEntry(KeyOf(window, dialogId), x, y);
}

void RestoreDialogPlacement(QWidget* window, UINT dialogId) {
    if (!window)
        return;
    int x = 0, y = 0;
    if (!ReadDialogPos(window, dialogId, x, y)) {
        CenterWindow(window);
        return;
    }
    // An offset of (50, 40) with the main window at (100, 100) gives (150, 140), so the dialog
    // follows the main window.
    const QPoint target = QPoint(x, y) + MainOrigin();
    if (FitsOnScreen(target.x(), target.y(), window->frameGeometry().size()))
        window->move(target);
    else
        CenterWindow(window);
}

void SaveDialogPlacement(QWidget* window, UINT dialogId) {
    if (!window)
        return;
    const QPoint offset = window->frameGeometry().topLeft() - MainOrigin();
    WriteDialogPos(window, dialogId, offset.x(), offset.y());
}

bool ReadWindowRectSetting(QWidget* window, UINT id, int& x, int& y, int& width, int& height) {
    return window && ReadWindowRectEntry(KeyOf(window, id), x, y, width, height);
}

void WriteWindowRectSetting(QWidget* window, UINT id, int x, int y, int width, int height) {
    if (window)
        WriteWindowRectEntry(KeyOf(window, id), x, y, width, height);
}

void SaveWindowRectValues(QWidget* window, UINT id, int x, int y, int width, int height) {
    WriteWindowRectSetting(window, id, x, y, width, height);
}

void RestoreWindowRect(QWidget* window, UINT id) {
    if (!window)
        return;
    int x = 0, y = 0, width = 0, height = 0;
    if (!ReadWindowRectSetting(window, id, x, y, width, height)) {
        CenterWindow(window);
        return;
    }
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // The size is capped to the screen and applied first, because the fit test below measures the
    // resized frame.
    window->resize(ClientFor(window, QSize(width < cx ? width : cx, height < cy ? height : cy)));
    if (FitsOnScreen(x, y, window->frameGeometry().size()))
        window->move(x, y);
    else
        CenterWindow(window);
}

void InstallDialogPlacement() {
    CDialog::SetDialogPlacementHooks(&RestoreDialogPlacement, &SaveDialogPlacement);
}
