/*
 * Asks the X server whether an id names a live window, and how large it is, over the connection Qt
 * already holds; off X11 there is no connection, so the answer is false.
 */
#include "platform/ui/ForeignWindow.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <limits>

namespace {
xcb_connection_t* XConnection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
}  // namespace

bool QueryForeignWindow(WId id, QSize* size) {
    // WId can be wider than an X window id, which has 32 bits. A larger value is refused, since
    // the cast below would cut it down to some other window's id.
    if (id == 0 || id > std::numeric_limits<xcb_window_t>::max())
        return false;
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return false;
    const auto window = static_cast<xcb_window_t>(id);
    // The attributes tell a window from another drawable; the geometry gives its size.
    // Both requests go out before either answer is awaited.
    const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(connection, window);
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, window);
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, attributesCookie, &error);
    // A failed request gives a null reply and an allocated error. Both are the caller's to free,
    // and free accepts null.
    std::free(error);
    error = nullptr;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, geometryCookie, &error);
    std::free(error);
    const bool exists = attributes && geometry;
    if (exists && size)
        *size = QSize(geometry->width, geometry->height);
    std::free(attributes);
    std::free(geometry);
    return exists;
}
