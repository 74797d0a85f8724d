#pragma once
// What the slide-show window tests share: a host that records what the
// windows ask of the application, pictures written as files, and a saver
// over a list with a plain show (no frames, names or transitions).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "image/BlendTables.h"
#include "jobs/FileNameList.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "slideshow/ui/SlideShowAppHost.h"
#include "slideshow/ui/SlideShowWnd.h"

namespace slideshow_wnd_test {

class RecordingHost : public C_SlideShowAppHost {
public:
    void CloseMainFrame() override { ++closes; }
    void SetSaverWindow(QWidget* window) override { savers.push_back(window); }

    int closes = 0;
    std::vector<QWidget*> savers;
};

// A show of the list's pictures, each shown as it is, in order.
inline void PlainShow(C_SlideShowWnd& window, int allowScrolling) {
    ScreenSaverSettings& s = window.GetEngine().GetSettings();
    s.UseRandomFrames = 0;
    s.ShowFilenames = 0;
    s.UseTransitions = 0;
    s.UseRandomFileOrder = 0;
    s.DoStretch = 0;
    s.SizePerc = 100;
    s.AllowScrolling = allowScrolling;
}

// Runs the posted events, deferred deletes among them.
inline void Drain() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class SlideShowWndFixture : public TempFolderTest {
protected:
    static void SetUpTestSuite() {
        TestApp();
        BuildLookupTables();
    }
    void SetUp() override { SetSlideShowAppHost(&host_); }
    void TearDown() override {
        Drain();
        SetSlideShowAppHost(nullptr);
    }

    // A picture file: the left half one colour, the right half another.
    std::string Picture(const std::string& name, int w, int h, QColor left, QColor right) {
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(left);
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x)
                image.setPixelColor(x, y, right);
        const std::string path = Path(name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }

    // A full-screen saver over the list's plain show, shown and active.
    C_ScreenSaverWnd* OpenSaver(int allowScrolling = 0) {
        auto* saver = new C_ScreenSaverWnd(TRUE, &list_, nullptr);
        PlainShow(*saver, allowScrolling);
        if (!saver->CreateFullScreen()) {
            delete saver;
            return nullptr;
        }
        saver->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(saver));
        Drain();
        return saver;
    }

    RecordingHost host_;
    FileNameList list_;
};

}  // namespace slideshow_wnd_test
