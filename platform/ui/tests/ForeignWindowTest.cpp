#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>

#include "platform/testing/QtApp.h"
#include "platform/ui/ForeignWindow.h"

namespace {

// Run twice: off-screen in the suite (no X server: no window is known) and
// on a virtual X server (foreign_window_on_x).
TEST(X11ForeignWindow, KnowsTheServersWindowsAndTheirSizes) {
    TestApp();
    QWindow window;
    window.resize(123, 45);
    window.create();
    const WId id = window.winId();
    QSize size(-1, -1);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        EXPECT_FALSE(QueryForeignWindow(id, &size));
        EXPECT_EQ(size, QSize(-1, -1));
        return;
    }
    ASSERT_TRUE(QueryForeignWindow(id, &size));
    EXPECT_EQ(size, QSize(123, 45));
    EXPECT_TRUE(QueryForeignWindow(id));  // the size is optional
    EXPECT_FALSE(QueryForeignWindow(0));
    EXPECT_FALSE(QueryForeignWindow(id | (WId(1) << 40)));  // beyond any X id, not cut down to one

    // A pixmap is a drawable with a size, but no window.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, pixmap, static_cast<xcb_window_t>(id), 8, 8);
    EXPECT_FALSE(QueryForeignWindow(pixmap));
    xcb_free_pixmap(connection, pixmap);

    window.destroy();
    EXPECT_FALSE(QueryForeignWindow(id, &size));
    EXPECT_EQ(size, QSize(123, 45));  // left as it was
}

}  // namespace
