/*
 * Checks that pixels painted through a CClientDC stay visible over the window's own background
 * after an update, that a resize drops them, and that a DC on an empty or null window is invalid.
 */
#include "platform/ui/ClientDC.h"

#include <gtest/gtest.h>

#include <QTest>

#include "platform/testing/QtApp.h"

namespace {

QRgb Shown(QWidget& window, int x, int y) {
    // Pending paint and resize events run first so that the grab shows their result; the mask
    // drops alpha for plain 0xRRGGBB comparisons.
    QApplication::processEvents();
    return window.grab().toImage().pixel(x, y) & 0xFFFFFF;
}

TEST(ClientDC, DrawingStaysOnTheWindowUntilItIsResized) {
    TestApp();
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x10, 0x20, 0x30));
    window.setPalette(palette);
    window.resize(20, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    {
        CClientDC dc(&window);
        ASSERT_TRUE(dc.IsValid());
        const RECT client = GetClientRect(&window);
        EXPECT_EQ(client.right, 20);
        EXPECT_EQ(client.bottom, 10);
        CBrush brush;
        brush.CreateSolidBrush(RGB(200, 100, 50));
        // The fill starts at x 5, so x 2 keeps the background while x 10 reads 0xC86432, which is
        // RGB(200, 100, 50).
        dc.FillRect(RECT{5, 0, 20, 10}, &brush);
    }
    EXPECT_EQ(Shown(window, 2, 2), 0x102030u);  // what the window showed before
    EXPECT_EQ(Shown(window, 10, 5), 0xC86432u);
    window.update();
    EXPECT_EQ(Shown(window, 10, 5), 0xC86432u);

    window.resize(30, 12);
    EXPECT_EQ(Shown(window, 10, 5), 0x102030u);

    QWidget empty;
    empty.resize(0, 0);
    EXPECT_FALSE(CClientDC(&empty).IsValid());
    EXPECT_FALSE(CClientDC(nullptr).IsValid());
}

}  // namespace
