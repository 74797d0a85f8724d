/*
 * Answers key-state queries from the X server's key map: the installer checks for Qt's X display
 * and registers a function that looks the display up afresh at each call.
 */
#include "platform/ui/KeyState.h"

#include <QGuiApplication>

#include "platform/Keys.h"

#if QT_CONFIG(xcb)
#include <X11/Xlib.h>
#include <X11/keysym.h>
#define QV_HAVE_X11_KEY_STATE 1
#endif

namespace key_state {

#ifdef QV_HAVE_X11_KEY_STATE
// The display of Qt's X connection, or null when there is none (now).
Display* QtDisplay() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

bool X11KeyDown(int vk) {
    if (vk != VK_ESCAPE)
        return false;
    Display* display = QtDisplay();
    if (display == nullptr)
        return false;
    // A key code of 0 means that no key of the current layout gives Escape.
    const KeyCode code = XKeysymToKeycode(display, XK_Escape);
    if (code == 0)
        return false;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    // The map holds one bit per key code, lowest bit first: code 9 is bit 1 of byte 1.
    return (static_cast<unsigned char>(keys[code / 8]) >> (code % 8) & 1) != 0;
}
#endif

}  // namespace key_state

bool InstallX11KeyStateSource() {
#ifdef QV_HAVE_X11_KEY_STATE
    if (QGuiApplication::platformName() != QLatin1String("xcb") || key_state::QtDisplay() == nullptr)
        return false;
    SetAsyncKeySource(key_state::X11KeyDown);
    return true;
#else
    return false;
#endif
}
