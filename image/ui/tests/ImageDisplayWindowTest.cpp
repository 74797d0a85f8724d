/*
 * Checks where C_Image places a picture in a widget and what then appears on screen. The first
 * test compares computed rectangles without showing a window. The second shows a real one, draws
 * into it and reads pixels back from a grab, so events have to be processed between drawing and
 * looking. The last covers the cases where drawing reports 0. All of them depend on the suite's
 * one-time setup of the Qt application and the helpers.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "common/GlobalHelpers.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"

namespace {

class ImageDisplayWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestApp();
        // The static initialiser runs the two setup calls once per process, in this order, and the
        // comma expression yields true for done.
        static const bool done = (InitGlobalHelpers(), InitDibLayout(), true);
        (void)done;
    }
    // Masks off the alpha byte, so expected values are plain 0xRRGGBB.
    static QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
};

TEST_F(ImageDisplayWindowTest, FitRectShrinksIntoTheClientAreaLessFourPixels) {
    struct Case {
        int imageWidth, imageHeight, clientWidth, clientHeight;
        int x, y, width, height;
    };
    // In the last row the height is the tighter limit: 96 / 400 = 0.24, so the width becomes 24
    // and x is (200 - 24) / 2 = 88.
    const Case cases[] = {
        {400, 100, 200, 100, 2, 25, 196, 49},
        {50, 20, 200, 100, 75, 40, 50, 20},  // small pictures keep their size
        {100, 400, 200, 100, 88, 2, 24, 96},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.resize(c.clientWidth, c.clientHeight);
        C_Image image;
        ASSERT_TRUE(image.Create(c.imageWidth, c.imageHeight, true, nullptr, 0));
        // No expected value is -1, so an output left unwritten fails the test.
        int x = -1, y = -1, width = -1, height = -1;
        image.GetFitRectInWindow(&window, x, y, width, height);
        EXPECT_EQ(x, c.x) << c.imageWidth;
        EXPECT_EQ(y, c.y) << c.imageWidth;
        EXPECT_EQ(width, c.width) << c.imageWidth;
        EXPECT_EQ(height, c.height) << c.imageWidth;
    }
}

TEST_F(ImageDisplayWindowTest, DrawInWindowShowsTheFittedPictureOnTheWindow) {
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
    window.setPalette(palette);
    window.resize(40, 30);
    window.show();
    // The window must be on screen before anything is drawn straight onto it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    C_Image image;
    ASSERT_TRUE(image.Create(72, 52, true, nullptr, 0));
    ASSERT_GT(image.FillRectRgb(RGB(200, 10, 10), 0, 0, -1, -1), 0);
    ASSERT_GT(image.FillRectRgb(RGB(10, 200, 10), 0, 26, -1, -1), 0);  // bottom half green
    EXPECT_NE(image.DrawInWindow(&window, nullptr), 0);
    QApplication::processEvents();

    // 72 x 52 shrunk into 36 x 26 and centred: (2, 2) to (38, 28).
    const QImage shown = window.grab().toImage();
    // Both probes sit just inside the picture, whose right and bottom edges (38, 28) are
    // exclusive, so they also catch a shift of a few pixels.
    EXPECT_EQ(At(shown, 3, 3), qRgb(200, 10, 10) & 0xFFFFFF);
    EXPECT_EQ(At(shown, 36, 26), qRgb(10, 200, 10) & 0xFFFFFF);
    EXPECT_EQ(At(shown, 0, 0), 0x123456u);  // outside the fit rectangle: what the window showed
    EXPECT_EQ(At(shown, 39, 29), 0x123456u);

    // Still shown after the window repaints itself.
    window.update();
    QApplication::processEvents();
    // The picture covers rows 2 to 27 and its red half ends at row 15, so row 5 must still be red.
    EXPECT_EQ(At(window.grab().toImage(), 20, 5), qRgb(200, 10, 10) & 0xFFFFFF);

    // No picture: the whole client area becomes a button face and nothing is drawn.
    C_Image empty;
    EXPECT_EQ(empty.DrawInWindow(&window, nullptr), 0);
    QApplication::processEvents();
    const QImage face = window.grab().toImage();
    EXPECT_EQ(At(face, 20, 15), QGuiApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFF);
    EXPECT_EQ(At(face, 0, 0), QGuiApplication::palette().color(QPalette::Light).rgb() & 0xFFFFFF);
}

TEST_F(ImageDisplayWindowTest, AWindowWithoutAreaDrawsNothing) {
    QWidget window;
    window.resize(0, 0);
    C_Image image;
    ASSERT_TRUE(image.Create(8, 8, true, nullptr, 0));
    EXPECT_EQ(image.DrawInWindow(&window, nullptr), 0);
    EXPECT_EQ(image.DrawInWindow(nullptr, nullptr), 0);
}

}  // namespace
