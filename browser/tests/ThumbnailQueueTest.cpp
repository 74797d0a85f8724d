// The thumbnail workers: thumbnails of every kind of file the list shows
// (sizes, centring, orientation, colours), files that give none, the order in
// which the queue serves requests, and results made stale by a reload or Stop.

#include "browser/ThumbnailQueue.h"
#include "browser/tests/NativeFileFixture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QObject>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "document/LayeredImage.h"
#include "document/layers/LayerProps.h"
#include "formats/NativeFormat.h"
#include "image/Image.h"
#include "platform/AtomicFile.h"
#include "platform/ParallelRows.h"
#include "platform/testing/GuiApp.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"

namespace {

// A picture whose top half is green and bottom half red, left of a blue
// stripe on its right quarter: a flipped or mirrored thumbnail shows.
QImage Halves(int width, int height, QImage::Format format) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QRgb colour = y < height / 2 ? qRgb(0, 200, 0) : qRgb(200, 0, 0);
            if (x >= width * 3 / 4)
                colour = qRgb(0, 0, 200);
            picture.setPixel(x, y, colour);
        }
    }
    return picture.convertToFormat(format, Qt::ThresholdDither);
}

bool Near(QRgb actual, QRgb expected, int tolerance) {
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

class ThumbnailQueueTest : public TempFolderTest {
protected:
    void SetUp() override {
        TestGuiApp();
        InitDibLayout();
    }

    // A small picture file (200 x 100 unless told) to make thumbnails of.
    std::string Picture(const std::string& name, int width = 200, int height = 100) {
        const std::string path = Path(name).string();
        EXPECT_TRUE(Halves(width, height, QImage::Format_RGB888).save(QString::fromStdString(path)));
        return path;
    }

    struct Result {
        std::string key;
        bool null;
        unsigned generation;
    };
    std::vector<Result> results_;
    QObject receiver_;
    C_ThumbnailQueue::ResultFn Record() {
        return [this](const std::string& key, const QImage& image, unsigned generation) {
            results_.push_back({key, image.isNull(), generation});
        };
    }
    bool Delivered(const std::string& key) const {
        for (const Result& r : results_) {
            if (r.key == key)
                return true;
        }
        return false;
    }
    int IndexOf(const std::string& key) const {
        for (std::size_t i = 0; i < results_.size(); ++i) {
            if (results_[i].key == key)
                return static_cast<int>(i);
        }
        return -1;
    }
};

// Each file kind the list shows: 96 x 48 content centred on a transparent
// 96 x 96 picture, the right way up, in its colours.
TEST_F(ThumbnailQueueTest, MakesCentredThumbnailsOfEveryKind) {
    struct Case {
        const char* name;
        QImage::Format format;
        int tolerance;  // JPEG rounds
    } cases[] = {
        {"rgb.bmp", QImage::Format_RGB888, 2},    {"indexed.bmp", QImage::Format_Indexed8, 2},
        {"rgb.png", QImage::Format_RGB888, 2},    {"indexed.png", QImage::Format_Indexed8, 2},
        {"photo.jpg", QImage::Format_RGB888, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name).string();
        ASSERT_TRUE(Halves(200, 100, c.format).save(QString::fromStdString(path)));

        const QImage thumb = C_ThumbnailQueue::MakeThumbnail(path);
        ASSERT_FALSE(thumb.isNull());
        ASSERT_EQ(thumb.size(), QSize(96, 96));
        // Rows 24..71 hold the picture; the rest stays transparent.
        for (int y : {0, 23, 72, 95})
            EXPECT_EQ(qAlpha(thumb.pixel(48, y)), 0) << "row " << y;
        for (int y : {24, 47, 48, 71})
            EXPECT_EQ(qAlpha(thumb.pixel(10, y)), 255) << "row " << y;
        EXPECT_TRUE(Near(thumb.pixel(10, 30), qRgb(0, 200, 0), c.tolerance))
            << std::hex << thumb.pixel(10, 30);
        EXPECT_TRUE(Near(thumb.pixel(10, 65), qRgb(200, 0, 0), c.tolerance))
            << std::hex << thumb.pixel(10, 65);
        EXPECT_TRUE(Near(thumb.pixel(90, 30), qRgb(0, 0, 200), c.tolerance))
            << std::hex << thumb.pixel(90, 30);
    }
}

// A native file's thumbnail is its first stored image (the whole picture).
TEST_F(ThumbnailQueueTest, MakesThumbnailsOfNativeFiles) {
    const std::string path = Path("layers.kzr").string();
    C_LayeredImage doc;
    C_Image picture;
    ASSERT_TRUE(picture.Create(200, 100, true, nullptr, 0));
    picture.FillColor(RGB(30, 140, 90));
    ASSERT_TRUE(WriteNativeFixture(path, doc, picture));

    const QImage thumb = C_ThumbnailQueue::MakeThumbnail(path);
    ASSERT_EQ(thumb.size(), QSize(96, 96));
    EXPECT_EQ(qAlpha(thumb.pixel(48, 23)), 0);
    EXPECT_EQ(qAlpha(thumb.pixel(48, 72)), 0);
    EXPECT_TRUE(Near(thumb.pixel(48, 48), qRgb(30, 140, 90), 6)) << std::hex << thumb.pixel(48, 48);
}

// An animated GIF's thumbnail is its first frame.
TEST_F(ThumbnailQueueTest, MakesThumbnailsOfAnimatedGifs) {
    if (!HaveOracle("/usr/bin/convert"))
        return;
    const std::string path = Path("anim.gif").string();
    ASSERT_EQ(std::system(
                  ("/usr/bin/convert -size 200x100 -delay 10 xc:red xc:blue -loop 0 '" + path + "'").c_str()),
              0);
    const QImage thumb = C_ThumbnailQueue::MakeThumbnail(path);
    ASSERT_EQ(thumb.size(), QSize(96, 96));
    EXPECT_EQ(qAlpha(thumb.pixel(48, 23)), 0);
    EXPECT_EQ(qAlpha(thumb.pixel(48, 24)), 255);
    EXPECT_TRUE(Near(thumb.pixel(48, 48), qRgb(255, 0, 0), 2)) << std::hex << thumb.pixel(48, 48);
}

// A tall picture is centred across; a small one keeps its size.
TEST_F(ThumbnailQueueTest, KeepsAspectAndNeverEnlarges) {
    struct Case {
        int width, height;
        QRect content;
    } cases[] = {
        {100, 200, QRect(24, 0, 48, 96)},
        {40, 20, QRect(28, 38, 40, 20)},
        {96, 96, QRect(0, 0, 96, 96)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const QImage thumb = C_ThumbnailQueue::MakeThumbnail(Picture(
            "p" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png", c.width, c.height));
        ASSERT_EQ(thumb.size(), QSize(96, 96));
        QRect opaque;
        for (int y = 0; y < 96; ++y) {
            for (int x = 0; x < 96; ++x) {
                if (qAlpha(thumb.pixel(x, y)) != 0)
                    opaque |= QRect(x, y, 1, 1);
            }
        }
        EXPECT_EQ(opaque, c.content);
    }
}

TEST_F(ThumbnailQueueTest, UnreadableFilesGiveNoThumbnail) {
    WriteText(Path("notes.jpg"), "not a picture at all, only some text");
    WriteText(Path("empty.png"), "");
    const std::string whole = Picture("cut.bmp");
    const std::string cut = ReadText(whole);
    WriteText(Path("cut.bmp"), cut.substr(0, 40));
    for (const std::string name : {"missing.jpg", "notes.jpg", "empty.png", "cut.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(C_ThumbnailQueue::MakeThumbnail(Path(name).string()).isNull());
    }
    EXPECT_TRUE(C_ThumbnailQueue::MakeThumbnail("").isNull());

    // Through the queue the key still comes back, with a null picture.
    C_ThumbnailQueue queue(&receiver_, Record());
    queue.Request(Path("notes.jpg").string(), "notes");
    ASSERT_TRUE(WaitFor([&] { return Delivered("notes"); }, 10000));
    EXPECT_TRUE(results_[0].null);
}

// One worker: whatever it took first, the rest come newest first, and a key
// asked for again moves to the front (and is made once).
TEST_F(ThumbnailQueueTest, ServesNewestFirst) {
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back(Picture("f" + std::to_string(i) + ".png"));
    C_ThumbnailQueue queue(&receiver_, Record(), 1);
    for (int i = 0; i < 5; ++i)
        queue.Request(paths[i], "k" + std::to_string(i));
    queue.Request(paths[1], "k1");
    ASSERT_TRUE(WaitFor([&] { return results_.size() >= 5; }, 10000));
    EXPECT_EQ(queue.GetWorkerCount(), 1);

    // k0 may have been taken before the others arrived.
    std::vector<std::string> order;
    for (const Result& r : results_) {
        if (r.key != "k0")
            order.push_back(r.key);
        EXPECT_FALSE(r.null) << r.key;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"k1", "k4", "k3", "k2"}));
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(results_.size(), 5u);
}

TEST_F(ThumbnailQueueTest, UsesUpToFourWorkers) {
    C_ThumbnailQueue queue(&receiver_, Record());
    EXPECT_EQ(queue.GetWorkerCount(), 0);  // none before the first request
    queue.Request(Picture("a.png"), "a");
    EXPECT_EQ(queue.GetWorkerCount(), std::clamp(ParallelThreadCount(), 1, 4));
    ASSERT_TRUE(WaitFor([&] { return Delivered("a"); }, 10000));
}

// Results posted before a Clear but not yet delivered are dropped on arrival;
// requests still waiting are never made; the new generation's come through.
TEST_F(ThumbnailQueueTest, ClearDropsStaleResults) {
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(Picture("s" + std::to_string(i) + ".png"));
    C_ThumbnailQueue queue(&receiver_, Record(), 1);
    const unsigned before = queue.GetGeneration();
    for (int i = 0; i < 6; ++i)
        queue.Request(paths[i], "old" + std::to_string(i));
    // The event loop does not run here: what the worker posts stays queued.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (queue.GetPostedCount() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GE(queue.GetPostedCount(), 2);

    queue.Clear();
    EXPECT_EQ(queue.GetGeneration(), before + 1);
    queue.Request(paths[0], "new");
    ASSERT_TRUE(WaitFor([&] { return Delivered("new"); }, 10000));
    WaitFor([] { return false; }, 100);
    ASSERT_EQ(results_.size(), 1u) << results_[0].key;
    EXPECT_EQ(results_[0].generation, before + 1);
}

// After Stop nothing more arrives, requests are ignored, and the queue can go
// while its results are still on their way.
TEST_F(ThumbnailQueueTest, StopDropsPendingAndPostedResults) {
    {
        C_ThumbnailQueue queue(&receiver_, Record(), 2);
        for (int i = 0; i < 6; ++i)
            queue.Request(Picture("t" + std::to_string(i) + ".png"), "t" + std::to_string(i));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (queue.GetPostedCount() < 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_GE(queue.GetPostedCount(), 1);
        queue.Stop();
        EXPECT_EQ(queue.GetWorkerCount(), 0);
        queue.Request(Path("t0.png").string(), "late");
        EXPECT_EQ(queue.GetWorkerCount(), 0);
        queue.Stop();  // again: nothing happens
    }
    WaitFor([] { return false; }, 100);
    EXPECT_TRUE(results_.empty());
}

}  // namespace
