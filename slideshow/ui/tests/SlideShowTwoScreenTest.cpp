// The full-screen saver on two offscreen screens side by side: one cover
// window over the second screen, the same picture at the same place on both,
// and the close rules over the cover too.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <string>

#include "slideshow/ui/SlideShowWnd.h"
#include "slideshow/ui/tests/SlideShowWndTestSupport.h"

namespace slideshow_two_screen_test {

// Two 640 x 480 screens, the second right of the first; set before the
// application exists (static initialisation runs before main), whatever
// platform the environment names.
const bool g_screensConfigured = [] {
    const std::string config =
        (std::filesystem::temp_directory_path() / "qv_slideshow_two_screens.json").string();
    std::ofstream out(config);
    out << R"({"screens":[)"
        << R"({"name":"left","x":0,"y":0,"width":640,"height":480,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},)"
        << R"({"name":"right","x":640,"y":0,"width":640,"height":480,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1})"
        << "]}";
    out.close();
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    return true;
}();

using slideshow_wnd_test::Drain;
using slideshow_wnd_test::PlainShow;

class SlideShowTwoScreenTest : public slideshow_wnd_test::SlideShowWndFixture {
protected:
    void SetUp() override {
        SlideShowWndFixture::SetUp();
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 640, 480));
        list_.Add(Picture("a.bmp", 60, 30, Qt::red, Qt::blue));
    }
};

TEST_F(SlideShowTwoScreenTest, OneCoverShowsThePictureAtTheSamePlace) {
    QPointer<C_ScreenSaverWnd> saver = OpenSaver();
    ASSERT_TRUE(saver);
    EXPECT_EQ(saver->geometry(), QRect(0, 0, 640, 480));
    ASSERT_EQ(saver->GetCoverWindows().size(), 1u);
    QWidget* cover = saver->GetCoverWindows()[0];
    EXPECT_EQ(cover->geometry(), QRect(640, 0, 640, 480));
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(cover->windowFlags() & Qt::WindowStaysOnTopHint);
    // The saver keeps the activation.
    EXPECT_TRUE(saver->isActiveWindow());

    const QImage left = saver->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage right = cover->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(left, right);
    // At its own size, black around it.
    const POINT at = saver->GetEngine().GetPicturePosition();
    ASSERT_EQ(saver->GetEngine().GetPictureWidth(), 60);
    EXPECT_EQ(right.pixelColor(at.x + 15, at.y + 15), QColor(Qt::red));
    EXPECT_EQ(right.pixelColor(at.x + 45, at.y + 15), QColor(Qt::blue));
    EXPECT_EQ(right.pixelColor(at.x - 1, at.y + 15), QColor(Qt::black));
    EXPECT_EQ(right.pixelColor(at.x + 60, at.y + 15), QColor(Qt::black));
    delete saver.data();
}

TEST_F(SlideShowTwoScreenTest, InputOverTheCoverClosesTheSaverAndTheCover) {
    for (const bool click : {false, true}) {
        QPointer<C_ScreenSaverWnd> saver = OpenSaver();
        ASSERT_TRUE(saver);
        QPointer<QWidget> cover = saver->GetCoverWindows().at(0);
        if (click) {
            QTest::mouseClick(cover, Qt::LeftButton, {}, {20, 20});
        } else {
            // A move over the saver, then one over the cover: another desktop position.
            QTest::mouseMove(saver->windowHandle(), {600, 100});
            Drain();
            ASSERT_TRUE(saver);
            QTest::mouseMove(cover->windowHandle(), {20, 100});
        }
        Drain();
        EXPECT_TRUE(saver.isNull()) << click;
        EXPECT_TRUE(cover.isNull()) << click;
        delete saver.data();
    }
}

TEST_F(SlideShowTwoScreenTest, PartDrawOnScreensReachesTheCoverAtItsPlace) {
    QPointer<C_ScreenSaverWnd> saver = OpenSaver();
    ASSERT_TRUE(saver);
    ASSERT_EQ(saver->GetCoverWindows().size(), 1u);
    QWidget* cover = saver->GetCoverWindows()[0];
    C_Image picture;
    picture.Create(40, 30, true, nullptr, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            BYTE* p = picture.GetPixelAddress(x, y);
            p[0] = 0;
            p[1] = static_cast<BYTE>(y < 8 ? 255 : 0);  // green above, red below
            p[2] = static_cast<BYTE>(y < 8 ? 0 : 255);
        }
    saver->FillBlack(RECT{0, 0, 1280, 480}, true);
    // The picture at (10, 20) of the second screen; only its rows 4..11 of
    // columns 5..24, off the middle so that rows counted from the bottom show.
    saver->DrawImagePart(picture, RECT{5, 4, 25, 12}, 640 + 10, 20, true);
    const QImage right = cover->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage left = saver->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(right.pixelColor(15, 24), QColor(Qt::green));  // picture row 4
    EXPECT_EQ(right.pixelColor(34, 31), QColor(Qt::red));    // picture row 11
    EXPECT_EQ(right.pixelColor(15, 23), QColor(Qt::black));  // row 3: not in the part
    EXPECT_EQ(right.pixelColor(15, 32), QColor(Qt::black));  // row 12
    EXPECT_EQ(right.pixelColor(14, 27), QColor(Qt::black));  // column 4
    EXPECT_EQ(right.pixelColor(35, 27), QColor(Qt::black));  // column 25
    EXPECT_EQ(left.pixelColor(15, 24), QColor(Qt::black));   // the primary screen is not at that place
    delete saver.data();
}

}  // namespace slideshow_two_screen_test
