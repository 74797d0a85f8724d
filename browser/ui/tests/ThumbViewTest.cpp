// The browser's preview pane by real events under the offscreen platform:
// still and animated files (timer 1 and its delays), Space through the print
// areas of a native file, a resize reloading at the new size, command 640
// (Enter, double click, its update) through the host, and the pane's pixels
// against the picture fitted.

#include "browser/ui/ThumbView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPalette>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "browser/tests/NativeFileFixture.h"
#include "browser/ui/BrowseFrame.h"
#include "browser/ui/BrowserHost.h"
#include "browser/ui/tests/PaneTestHost.h"
#include "document/LayeredImage.h"
#include "document/layers/LayerProps.h"
#include "document/layers/PrintArea.h"
#include "formats/ImageLoader.h"
#include "formats/NativeFormat.h"
#include "image/Image.h"
#include "platform/AtomicFile.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/CmdTarget.h"
#include "resources/ids/BrowserIds.h"
#include "resources/ids/ViewIds.h"

namespace {

// The running timers of the window, by interval.
std::vector<int> ActiveTimerIntervals(QWidget* window) {
    std::vector<int> intervals;
    for (QTimer* timer : window->findChildren<QTimer*>()) {
        if (timer->isActive())
            intervals.push_back(timer->interval());
    }
    return intervals;
}

class ThumbViewTest : public TempFolderTest {
protected:
    void SetUp() override {
        TestApp();
        InitDibLayout();
        previous_ = SetBrowserHost(&host_);
    }
    void TearDown() override { SetBrowserHost(previous_); }

    // A pane of the size, shown, after its initial update.
    std::unique_ptr<CThumbView> MakeView(int width = 300, int height = 200) {
        auto view = std::make_unique<CThumbView>();
        view->resize(width, height);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->OnInitialUpdate();
        return view;
    }
    // Shows the file and waits until its whole picture was drawn (the host
    // was asked to show its Exif data).
    bool ShowAndWait(CThumbView& view, const std::string& path) {
        // Until the worker takes the request the loader still reports the
        // last picture complete, and a late draw of it hands its data over.
        const std::size_t shown = host_.exifShown.size();
        const int finished = view.GetLoader()->GetFinishedLoadCount();
        view.ShowFile(path);
        return WaitFor(
            [&] {
                return view.GetLoader()->GetFinishedLoadCount() > finished &&
                       host_.exifShown.size() > shown && view.GetLoader()->IsComplete();
            },
            20000);
    }
    std::string Picture(const std::string& name, const QImage& picture) {
        const std::string path = Path(name).string();
        EXPECT_TRUE(picture.save(QString::fromStdString(path)));
        return path;
    }
    std::string Solid(const std::string& name, int width, int height, QColor colour) {
        QImage picture(width, height, QImage::Format_RGB888);
        picture.fill(colour);
        return Picture(name, picture);
    }
    bool Convert(const std::string& arguments) {
        return std::system(("/usr/bin/convert " + arguments).c_str()) == 0;
    }
    // A native file of 48 x 32 with two print areas: its stored images are
    // the whole picture and each area (mode 1), so the pane counts 2.
    std::string WriteNativeWithTwoPrintAreas() {
        const std::string path = Path("areas.kzr").string();
        C_LayeredImage doc;
        for (RECT r : {RECT{0, 0, 24, 32}, RECT{24, 0, 48, 32}}) {
            auto* area = new C_PrintArea;  // the document's list owns it
            area->corners[0] = {r.left, r.top};
            area->corners[1] = {r.right, r.top};
            area->corners[2] = {r.right, r.bottom};
            area->corners[3] = {r.left, r.bottom};
            doc.GetPrintAreas().Add(area);
        }
        C_Image picture;
        if (!picture.Create(48, 32, true, nullptr, 0))
            return {};
        picture.FillColor(RGB(30, 140, 90));
        return WriteNativeFixture(path, doc, picture) ? path : std::string();
    }
    bool Enabled640(CThumbView& view) {
        CCmdUI ui(ID_BROWSE_SEND_TO_EDITOR);
        EXPECT_TRUE(view.OnCmdMsg(ID_BROWSE_SEND_TO_EDITOR, CN_UPDATE_COMMAND_UI, &ui));
        return ui.m_bEnabled;
    }

    PaneTestHost host_;
    C_BrowserHost* previous_ = nullptr;
};

TEST_F(ThumbViewTest, AStillImageRunsNoTimerAndShowsItsExifData) {
    auto view = MakeView();
    ASSERT_TRUE(ShowAndWait(*view, Solid("still.png", 40, 30, Qt::darkCyan)));
    EXPECT_EQ(view->GetPath(), Path("still.png").string());
    EXPECT_EQ(host_.exifShown.back(), view->GetExifInfo());
    QApplication::processEvents();
    EXPECT_EQ(view->GetTimerId(), 0u);
    EXPECT_EQ(view->GetFrameCount(), 0);
    EXPECT_TRUE(ActiveTimerIntervals(view.get()).empty());
}

// Timer 1 runs with the delay of the frame shown, the frames go round, and
// the next file, a resize or the pane's end stops it.
TEST_F(ThumbViewTest, AnAnimationRunsTimerOneWithItsDelays) {
    if (!HaveOracle("/usr/bin/convert"))
        return;
    const std::string path = Path("anim.gif").string();
    ASSERT_TRUE(
        Convert("-size 40x20 -delay 7 xc:red -delay 12 xc:blue -delay 0 xc:green -loop 0 '" + path + "'"));
    auto view = MakeView();
    view->ShowFile(path);
    ASSERT_TRUE(WaitFor([&] { return view->GetTimerId() == CThumbView::kAnimationTimer; }, 20000));
    EXPECT_EQ(view->GetFrameCount(), 3);
    EXPECT_EQ(view->GetFrameIndex(), 0);
    EXPECT_EQ(ActiveTimerIntervals(view.get()), std::vector<int>{70});
    ASSERT_TRUE(WaitFor([&] { return view->GetFrameIndex() == 1; }, 5000));
    EXPECT_EQ(ActiveTimerIntervals(view.get()), std::vector<int>{120});
    ASSERT_TRUE(WaitFor([&] { return view->GetFrameIndex() == 2; }, 5000));
    EXPECT_EQ(ActiveTimerIntervals(view.get()), std::vector<int>{C_ImageLoader::kZeroDelayMs});
    ASSERT_TRUE(WaitFor([&] { return view->GetFrameIndex() == 0; }, 5000));

    view->resize(200, 150);  // stops at once; the reload starts it again
    EXPECT_EQ(view->GetTimerId(), 0u);
    EXPECT_TRUE(ActiveTimerIntervals(view.get()).empty());
    ASSERT_TRUE(WaitFor([&] { return view->GetTimerId() == CThumbView::kAnimationTimer; }, 20000));

    ASSERT_TRUE(ShowAndWait(*view, Solid("still.png", 40, 30, Qt::darkCyan)));
    QApplication::processEvents();
    EXPECT_EQ(view->GetTimerId(), 0u);
    EXPECT_TRUE(ActiveTimerIntervals(view.get()).empty());
}

// Resizing reloads the file scaled to the new size.
TEST_F(ThumbViewTest, AResizeReloadsAtTheNewSize) {
    auto view = MakeView(300, 200);
    ASSERT_TRUE(ShowAndWait(*view, Solid("photo.jpg", 800, 600, Qt::darkYellow)));
    C_ImageLoader* loader = view->GetLoader();
    EXPECT_EQ(loader->GetWidth(), 400);  // 1/2: fitted 267 x 200
    const int loads = loader->GetLoadCount();

    view->resize(120, 90);
    ASSERT_TRUE(WaitFor([&] { return loader->GetLoadCount() > loads && loader->IsComplete(); }, 20000));
    EXPECT_EQ(loader->GetRequestedFileName(), Path("photo.jpg").string());
    EXPECT_EQ(loader->GetWidth(), 200);  // 1/4: fitted 120 x 90
}

// Inside a browser frame a resize also asks the frame to fit its panes
// (Auto Fit, posted); a pane elsewhere asks nobody.
TEST_F(ThumbViewTest, AResizeInABrowserFramePostsAutoFit) {
    CKZBrowseFrame frame;
    int fits = 0;
    SetCommandHandler(&frame, ID_AUTO_FIT, 0, [&] { ++fits; });
    auto* view = new CThumbView(&frame);  // the frame owns it
    view->resize(200, 150);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    view->OnInitialUpdate();
    view->resize(180, 140);
    EXPECT_EQ(fits, 0);  // posted, not sent
    ASSERT_TRUE(WaitFor([&] { return fits == 1; }, 5000));
    view->resize(160, 120);
    EXPECT_TRUE(WaitFor([&] { return fits == 2; }, 5000));
    frame.hide();  // the focus leaves while the frame is whole
}

// Enter and a double click open the loaded file through the host; a held
// Enter does not repeat; without a file 640 is disabled and opens nothing.
TEST_F(ThumbViewTest, EnterAndDoubleClickOpenTheFileThroughTheHost) {
    auto view = MakeView();
    view->ShowFile("");
    ASSERT_TRUE(WaitFor([&] { return view->GetLoader()->IsAnswered(); }, 10000));
    EXPECT_FALSE(Enabled640(*view));
    QTest::keyClick(view.get(), Qt::Key_Return);
    QTest::mouseDClick(view.get(), Qt::LeftButton);
    EXPECT_TRUE(host_.opened.empty());

    const std::string path = Solid("open.bmp", 30, 20, Qt::darkRed);
    ASSERT_TRUE(ShowAndWait(*view, path));
    EXPECT_TRUE(Enabled640(*view));
    QTest::keyClick(view.get(), Qt::Key_Return);
    QTest::keyClick(view.get(), Qt::Key_Enter);
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(view.get(), &held);
    EXPECT_EQ(host_.opened, (std::vector<std::string>{path, path, path}));

    // Through the command route as the menu runs it.
    EXPECT_TRUE(view->OnCmdMsg(ID_BROWSE_SEND_TO_EDITOR, CN_COMMAND, nullptr));
    EXPECT_EQ(host_.opened.size(), 4u);
}

// Space steps through the print areas of a native file: positions 1, 2, 0, 1.
// A file without them ignores Space.
TEST_F(ThumbViewTest, SpaceStepsThroughThePrintAreas) {
    auto view = MakeView();
    ASSERT_TRUE(ShowAndWait(*view, Solid("plain.png", 40, 30, Qt::darkCyan)));
    const int loads = view->GetLoader()->GetLoadCount();
    QTest::keyClick(view.get(), Qt::Key_Space);
    EXPECT_EQ(view->GetPrintAreaIndex(), 0);
    EXPECT_FALSE(view->HasPrintAreas());
    QApplication::processEvents();
    EXPECT_EQ(view->GetLoader()->GetLoadCount(), loads);

    const std::string native = WriteNativeWithTwoPrintAreas();
    ASSERT_FALSE(native.empty());
    ASSERT_TRUE(ShowAndWait(*view, native));
    ASSERT_TRUE(WaitFor([&] { return view->GetPrintAreaCount() == 2; }, 10000));
    EXPECT_TRUE(view->HasPrintAreas());
    std::vector<int> positions;
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(view.get(), Qt::Key_Space);
        positions.push_back(view->GetPrintAreaIndex());
        // Each step loads anew; the count comes back with the stored image.
        ASSERT_TRUE(WaitFor([&] { return view->GetPrintAreaCount() == 2; }, 10000));
    }
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 0, 1}));
}

// What the pane shows is the loader's picture fitted and centred on the
// button face: pixel for pixel when it fits, block for block when shrunk.
TEST_F(ThumbViewTest, TheGrabbedPaneIsThePictureFitted) {
    auto view = MakeView(300, 200);
    const QRgb face = view->palette().color(QPalette::Button).rgb();

    QImage noise(120, 80, QImage::Format_RGB888);
    std::mt19937 random(7);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb(random() & 255, random() & 255, random() & 255));
    }
    ASSERT_TRUE(ShowAndWait(*view, Picture("noise.bmp", noise)));
    QImage grabbed = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(grabbed.size(), QSize(300, 200));
    const QRect placed(90, 60, 120, 80);
    int differing = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            const QRgb expected = placed.contains(x, y) ? noise.pixel(x - 90, y - 60) : face;
            differing += (grabbed.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF);
        }
    }
    EXPECT_EQ(differing, 0);

    // 600 x 400 in 296 x 196: four blocks of colour, 296 x 197 -> 294 x 196 at (3, 2).
    QImage blocks(600, 400, QImage::Format_RGB888);
    const QRgb colours[4] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(200, 200, 0)};
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 600; ++x)
            blocks.setPixel(x, y, colours[(y >= 200) * 2 + (x >= 300)]);
    }
    ASSERT_TRUE(ShowAndWait(*view, Picture("blocks.bmp", blocks)));
    grabbed = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect fitted(3, 2, 294, 196);
    differing = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            const int fx = x - fitted.left(), fy = y - fitted.top();
            if (!fitted.contains(x, y)) {
                differing += (grabbed.pixel(x, y) & 0xFFFFFF) != (face & 0xFFFFFF);
                continue;
            }
            // Only pixels away from the block edges are certain.
            if (std::abs(fx - fitted.width() / 2) <= 2 || std::abs(fy - fitted.height() / 2) <= 2)
                continue;
            const QRgb expected = colours[(fy >= fitted.height() / 2) * 2 + (fx >= fitted.width() / 2)];
            differing += (grabbed.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF);
        }
    }
    EXPECT_EQ(differing, 0);
}

// The pane may go while its worker decodes: the worker is stopped first and
// nothing reaches the dead pane.
TEST_F(ThumbViewTest, GoesAwayInTheMiddleOfALoad) {
    QImage big(3000, 2000, QImage::Format_RGB888);
    big.fill(Qt::darkGreen);
    const std::string path = Picture("big.bmp", big);
    for (int round = 0; round < 3; ++round) {
        auto view = MakeView();
        view->ShowFile(path);
        ASSERT_TRUE(WaitFor([&] { return view->GetLoader()->GetRowsDone() > 0; }, 20000));
        view.reset();
        QApplication::processEvents();
    }
}

}  // namespace
