#pragma once
// Windows of other programs, named by their X window id (a screen saver's
// preview runs inside one). Only an X server knows such windows: on any other
// platform (Wayland, offscreen) no foreign window ever exists.
// User-interface thread only, with a Qt GUI application running.

#include <QSize>
#include <QWindow>

// Whether id names a window the X server knows now (a pixmap or a gone
// window does not); when it does and size is given, its size, which is its
// client area: X windows carry no frame of their own.
bool QueryForeignWindow(WId id, QSize* size = nullptr);
