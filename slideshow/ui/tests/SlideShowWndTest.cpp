// The slide-show windows on one offscreen screen, driven by real mouse and
// key events: the saver's close rules, the plain window's lack of them, the
// pictures they show, a part of a picture redrawn alone, and who is told when
// a window goes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "slideshow/ui/SlideShowWnd.h"
#include "slideshow/ui/tests/SlideShowWndTestSupport.h"

namespace slideshow_wnd_test {

// Every suite of this program works on widgets: the application exists
// before the first test, whichever suite runs first.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TestApp(); }
};
const ::testing::Environment* const g_application =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);  // owned by the test framework

class SlideShowWndTest : public SlideShowWndFixture {
protected:
    void SetUp() override {
        SlideShowWndFixture::SetUp();
        list_.Add(Picture("a.bmp", 40, 20, Qt::red, Qt::blue));
        list_.Add(Picture("b.bmp", 40, 20, Qt::green, Qt::yellow));
    }

    // The colour shown in the middle of the picture's left (side < 0) or right half.
    static QColor At(C_SlideShowWnd* window, int side) {
        const QImage shot = window->grab().toImage();
        const SlideShowEngine& engine = window->GetEngine();
        const POINT at = engine.GetPicturePosition();
        const int quarter = engine.GetPictureWidth() / 4;
        return shot.pixelColor(at.x + (side < 0 ? quarter : 3 * quarter),
                               at.y + engine.GetPictureHeight() / 2);
    }
};

TEST_F(SlideShowWndTest, SaverCoversThePrimaryScreenAndShowsTheFirstPicture) {
    QPointer<C_ScreenSaverWnd> saver = OpenSaver(0);
    ASSERT_TRUE(saver);
    EXPECT_EQ(saver->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_TRUE(saver->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(saver->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(saver->cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(saver->GetCoverWindows().empty());  // one screen, no cover
    EXPECT_FALSE(saver->IsStandalone());
    // The first picture at its own size, black around it.
    EXPECT_EQ(At(saver, -10), QColor(Qt::red));
    EXPECT_EQ(At(saver, 10), QColor(Qt::blue));
    EXPECT_EQ(saver->grab().toImage().pixelColor(2, 2), QColor(Qt::black));
    EXPECT_EQ(saver->GetEngine().GetNextIndex(), 1);
    EXPECT_EQ(saver->GetEngine().GetPictureWidth(), 40);
    delete saver.data();
}

TEST_F(SlideShowWndTest, SaverCloseRules) {
    struct Case {
        const char* name;
        int allowScrolling;
        std::function<void(QWidget*, QPoint)> input;  // with a pointer position no case used before
        bool closes;
    };
    // Moves through the window system, as the pointer's own.
    const auto move = [](QWidget* w, QPoint p) { QTest::mouseMove(w->windowHandle(), p); };
    const auto click = [](Qt::MouseButton button) {
        return [button](QWidget* w, QPoint p) { QTest::mouseClick(w, button, {}, p); };
    };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        return [k, modifiers](QWidget* w, QPoint) { QTest::keyClick(w, k, modifiers); };
    };
    const Case cases[] = {
        {"first move alone", 0, [&](QWidget* w, QPoint p) { move(w, p); }, false},
        {"one pixel later", 0,
         [&](QWidget* w, QPoint p) {
             move(w, p);
             move(w, p + QPoint(1, 0));
         },
         true},
        {"left button", 0, click(Qt::LeftButton), true},
        {"middle button", 0, click(Qt::MiddleButton), true},
        {"right button", 0, click(Qt::RightButton), true},
        {"Alt alone", 1, key(Qt::Key_Alt), true},
        {"Alt with a navigation key", 1, key(Qt::Key_Right, Qt::AltModifier), true},
        {"F10", 1, key(Qt::Key_F10), true},
        {"navigation key with scrolling", 1, key(Qt::Key_Right), false},
        {"name key with scrolling", 1, key(Qt::Key_N), false},
        {"other key with scrolling", 1, key(Qt::Key_Q), true},
        {"navigation key without scrolling", 0, key(Qt::Key_Right), true},
        {"deactivation", 0,
         [](QWidget*, QPoint) {
             QWidget other;
             other.setGeometry(10, 10, 50, 50);
             other.show();
             other.activateWindow();
             (void)QTest::qWaitForWindowActive(&other);  // the saver may keep it: the close is checked
             Drain();
         },
         true},
    };
    int used = 0;
    for (const Case& c : cases) {
        QPointer<C_ScreenSaverWnd> saver = OpenSaver(c.allowScrolling);
        ASSERT_TRUE(saver) << c.name;
        ++used;
        c.input(saver, QPoint(20 * used, 30 + 10 * used));
        Drain();
        EXPECT_EQ(saver.isNull(), c.closes) << c.name;
        // A list show closes neither the main frame nor the program.
        EXPECT_EQ(host_.closes, 0) << c.name;
        EXPECT_TRUE(host_.savers.empty()) << c.name;
        delete saver.data();
    }
}

TEST_F(SlideShowWndTest, NavigationKeyStepsThePictures) {
    QPointer<C_ScreenSaverWnd> saver = OpenSaver(1);
    ASSERT_TRUE(saver);
    ASSERT_EQ(At(saver, -10), QColor(Qt::red));
    QTest::keyClick(saver, Qt::Key_Right);
    Drain();
    ASSERT_TRUE(saver);
    EXPECT_EQ(At(saver, -10), QColor(Qt::green));
    EXPECT_EQ(At(saver, 10), QColor(Qt::yellow));
    QTest::keyClick(saver, Qt::Key_Left);
    Drain();
    EXPECT_EQ(At(saver, -10), QColor(Qt::red));
    delete saver.data();
}

TEST_F(SlideShowWndTest, PlainWindowIgnoresKeysAndMouseAndShowsItsPicture) {
    C_Image picture;
    {
        C_LayeredImage file;
        ASSERT_EQ(file.OpenStoredImagePlain(Picture("sample.bmp", 20, 10, Qt::cyan, Qt::magenta), 0), FMT_OK);
        picture.Copy(file.GetActiveLayerImage());
    }
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    // Made without a parent, a child window fails.
    {
        C_SlideShowWnd orphan(FALSE, nullptr, &picture);
        EXPECT_FALSE(orphan.Create(TRUE, QRect(0, 0, 100, 80), nullptr));
    }
    QPointer<C_SlideShowWnd> preview = new C_SlideShowWnd(TRUE, nullptr, &picture);
    preview->GetEngine().SetSingleWindow(1);
    PlainShow(*preview, 0);
    ASSERT_TRUE(preview->Create(TRUE, QRect(10, 20, 160, 120), &parent));
    EXPECT_EQ(preview->parentWidget(), &parent);
    EXPECT_EQ(preview->geometry(), QRect(10, 20, 160, 120));
    Drain();
    QTest::mouseMove(parent.windowHandle(), {15, 25});
    QTest::mouseMove(parent.windowHandle(), {60, 70});
    QTest::mouseClick(preview, Qt::LeftButton, {}, {50, 50});
    QTest::keyClick(preview, Qt::Key_Q);
    QTest::keyClick(preview, Qt::Key_Alt);
    Drain();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    // The sample shown in the window.
    EXPECT_EQ(At(preview, -10), QColor(Qt::cyan));
    EXPECT_EQ(At(preview, 10), QColor(Qt::magenta));
    // It goes with its parent, telling nobody.
    preview->close();
    Drain();
    EXPECT_TRUE(preview.isNull());
    EXPECT_EQ(host_.closes, 0);
}

TEST_F(SlideShowWndTest, StandaloneWindowsCloseTheMainFrameWhenTheyGo) {
    // The saver's own run: its going ends the program.
    QPointer<C_ScreenSaverWnd> saver = new C_ScreenSaverWnd(TRUE, nullptr, nullptr);
    EXPECT_TRUE(saver->IsStandalone());
    PlainShow(*saver, 0);
    ASSERT_TRUE(saver->CreateFullScreen());
    Drain();
    QTest::mouseClick(saver, Qt::LeftButton, {}, {5, 5});
    Drain();
    EXPECT_TRUE(saver.isNull());
    EXPECT_EQ(host_.closes, 1);
    ASSERT_EQ(host_.savers.size(), 1u);
    EXPECT_EQ(host_.savers[0], nullptr);

    // The plain window of the same run closes the main frame too.
    QPointer<C_SlideShowWnd> plain = new C_SlideShowWnd(TRUE, nullptr, nullptr);
    EXPECT_TRUE(plain->IsStandalone());
    ASSERT_TRUE(plain->Create(FALSE, QRect(0, 0, 120, 90), nullptr));
    plain->close();
    Drain();
    EXPECT_TRUE(plain.isNull());
    EXPECT_EQ(host_.closes, 2);
    EXPECT_EQ(host_.savers.size(), 1u);
}

TEST_F(SlideShowWndTest, WindowWithoutAutoDeleteStaysForItsOwner) {
    auto saver = std::make_unique<C_ScreenSaverWnd>(FALSE, &list_, nullptr);
    PlainShow(*saver, 0);
    ASSERT_TRUE(saver->CreateFullScreen());
    Drain();
    QTest::keyClick(saver.get(), Qt::Key_Q);
    Drain();
    EXPECT_FALSE(saver->isVisible());
    EXPECT_EQ(saver->GetEngine().GetCurrentTimer(), 0);  // the engine stopped its timer
    saver.reset();
    EXPECT_EQ(host_.closes, 0);
}

// A picture whose every pixel differs from its neighbours (and from its
// mirror image), so that a shifted or upside-down blit shows.
void GradientPicture(C_Image& image, int w, int h) {
    image.Create(w, h, true, nullptr, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = 200;
            p[1] = static_cast<BYTE>(y * 6);
            p[2] = static_cast<BYTE>(x * 5);
        }
}

TEST_F(SlideShowWndTest, PartDrawChangesOnlyThatPartOfThePicture) {
    struct Case {
        const char* name;
        RECT part;
        QRect expected;  // in picture coordinates: what must come from the picture
    };
    // Picture 40 x 30 at (10, 20) in a 120 x 90 window.
    const Case cases[] = {
        {"inside, near the top", {5, 3, 25, 13}, QRect(5, 3, 20, 10)},
        {"overhanging: clipped to the picture", {-7, 20, 60, 44}, QRect(0, 20, 40, 10)},
        {"empty", {12, 12, 12, 18}, QRect()},
        {"outside the picture", {45, 0, 70, 10}, QRect()},
    };
    C_Image picture;
    GradientPicture(picture, 40, 30);
    QWidget parent;
    parent.resize(200, 150);
    parent.show();
    for (const Case& c : cases) {
        C_SlideShowWnd window(FALSE, nullptr, &picture);
        window.GetEngine().SetSingleWindow(1);
        PlainShow(window, 0);
        ASSERT_TRUE(window.Create(TRUE, QRect(0, 0, 120, 90), &parent));
        Drain();
        window.FillBlack(RECT{0, 0, 120, 90}, false);
        window.DrawImagePart(picture, c.part, 10, 20, false);
        const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shot.size(), QSize(120, 90));
        int wrong = 0;
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x) {
                const QPoint at(x - 10, y - 20);
                QColor want = Qt::black;
                if (c.expected.contains(at)) {
                    const BYTE* p = picture.GetPixelAddress(at.x(), at.y());
                    want = QColor(p[2], p[1], p[0]);
                }
                if (shot.pixelColor(x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << c.name << " at " << x << "," << y << ": "
                                  << shot.pixelColor(x, y).name().toStdString() << " for "
                                  << want.name().toStdString();
            }
        EXPECT_EQ(wrong, 0) << c.name;
        window.close();
        Drain();
    }
}

}  // namespace slideshow_wnd_test
