// The background loader's painter over real loads: where the picture goes in
// the owner, the erase around it once per background erase, a growing picture
// drawn only up to the rows done (bottom-up and top-down readers), the ready
// message after whole draws only, a draw given up while the request mutex
// stays busy, frames of an animation placed and scaled, and the notifications
// reaching the owner from another thread.

#include "formats/ui/ImageLoaderWnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "formats/ImageLoader.h"
#include "image/Image.h"
#include "platform/gdi/DC.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/Messages.h"

namespace {

constexpr QRgb kMarker = 0xFFFF00FF;  // what the owner showed before: never a picture colour

// A 24-bit BMP whose pixel (x, y), y from the top, is colour(x, y).
void WriteBmp(const std::string& path, int width, int height, const std::function<QRgb(int, int)>& colour) {
    const int stride = (width * 3 + 3) & ~3;
    const std::uint32_t bits = static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(height);
    std::vector<unsigned char> header(54, 0);
    const auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, 54 + bits);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    header[26] = 1;
    header[28] = 24;
    put32(34, bits);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), 54);
    std::vector<unsigned char> row(static_cast<std::size_t>(stride), 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const QRgb c = colour(x, y);
            row[x * 3] = static_cast<unsigned char>(qBlue(c));
            row[x * 3 + 1] = static_cast<unsigned char>(qGreen(c));
            row[x * 3 + 2] = static_cast<unsigned char>(qRed(c));
        }
        out.write(reinterpret_cast<const char*>(row.data()), stride);
    }
}

bool Near(QRgb actual, QRgb expected, int tolerance = 2) {
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

class ImageLoaderWndTest : public TempFolderTest {
protected:
    void SetUp() override {
        InitDibLayout();
        owner_.resize(200, 150);
        face_ = owner_.palette().color(QPalette::Button).rgb();
        SetMessageHandler(&owner_, UM_LOADER_IMAGE_READY, [this](WPARAM, LPARAM) {
            ++readyPosts_;
            return LRESULT{0};
        });
        surface_.GetImage() = QImage(owner_.size(), QImage::Format_RGB32);
        surface_.GetImage().fill(kMarker);
    }

    // The owner's pixels after a Paint (they keep what was painted before).
    void Paint(C_ImageLoaderWnd& painter) {
        CDC dc;
        dc.SelectObject(&surface_);
        painter.Paint(&dc);
        dc.SelectObject(nullptr);
    }
    QRgb Pixel(int x, int y) const { return surface_.GetImage().pixel(x, y); }
    // Every pixel of the rectangle (right and bottom excluded) passes.
    bool All(const RECT& r, const std::function<bool(QRgb)>& test) const {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (!test(Pixel(x, y)))
                    return false;
            }
        }
        return true;
    }

    // Requests the file and waits for the whole picture.
    static bool LoadWhole(C_ImageLoader& loader, const std::string& path) {
        const int loads = loader.GetLoadCount();
        loader.RequestFile(path, nullptr);
        return WaitFor([&] { return loader.GetLoadCount() > loads && loader.IsComplete(); }, 20000);
    }
    int ProcessedReadyPosts() {
        QApplication::processEvents();
        return readyPosts_;
    }

    QApplication& app_ = TestApp();  // before any widget
    QWidget owner_;
    QRgb face_ = 0;
    CBitmap surface_;
    int readyPosts_ = 0;
};

// The picture keeps its aspect, is only shrunk, into the client area less 4
// pixels each way, centred; around it the button face.
TEST_F(ImageLoaderWndTest, FitsAndCentresThePicture) {
    struct Case {
        int width, height;
        RECT expected;
    } cases[] = {
        {100, 50, {50, 50, 150, 100}},  // smaller: as it is
        {400, 100, {2, 50, 198, 99}},   // 196 x 49
        {100, 400, {81, 2, 118, 148}},  // 37 x 146
        {196, 146, {2, 2, 198, 148}},   // exactly the box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string path =
            Path("p" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".bmp").string();
        // Left half green, right half blue.
        WriteBmp(path, c.width, c.height,
                 [&](int x, int) { return x < c.width / 2 ? qRgb(0, 160, 0) : qRgb(0, 0, 160); });
        C_ImageLoader loader(1, 1);
        C_ImageLoaderWnd painter(&owner_, &loader);
        ASSERT_TRUE(LoadWhole(loader, path));
        surface_.GetImage().fill(kMarker);
        Paint(painter);

        const RECT r = painter.GetPictureRect();
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);

        const int midY = (r.top + r.bottom) / 2;
        EXPECT_TRUE(Near(Pixel(r.left + 1, midY), qRgb(0, 160, 0))) << std::hex << Pixel(r.left + 1, midY);
        EXPECT_TRUE(Near(Pixel(r.right - 2, midY), qRgb(0, 0, 160))) << std::hex << Pixel(r.right - 2, midY);
        EXPECT_TRUE(All({0, 0, 200, r.top}, [&](QRgb p) { return p == face_; }));
        EXPECT_TRUE(All({0, r.bottom, 200, 150}, [&](QRgb p) { return p == face_; }));
        EXPECT_TRUE(All({0, r.top, r.left, r.bottom}, [&](QRgb p) { return p == face_; }));
        EXPECT_TRUE(All({r.right, r.top, 200, r.bottom}, [&](QRgb p) { return p == face_; }));
        EXPECT_TRUE(All(r, [&](QRgb p) { return p != kMarker && p != face_; }));
    }
}

// A shrunk picture drops the rows and columns it has no room for: pixels are
// never combined (a device context's default mode ANDs them, which turns a
// red and green checkerboard black).
TEST_F(ImageLoaderWndTest, ShrinksByDroppingPixels) {
    const std::string path = Path("checker.bmp").string();
    WriteBmp(path, 600, 450, [](int x, int y) { return (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0); });
    C_ImageLoader loader(1, 1);
    C_ImageLoaderWnd painter(&owner_, &loader);
    ASSERT_TRUE(LoadWhole(loader, path));
    Paint(painter);
    const RECT r = painter.GetPictureRect();
    ASSERT_LT(r.right - r.left, 600);
    EXPECT_TRUE(All(r, [](QRgb p) { return (p & 0xFFFFFF) == 0xFF0000 || (p & 0xFFFFFF) == 0x00FF00; }));
}

// The area around the picture is erased on the first paint after a
// background erase only; every whole draw posts the ready message.
TEST_F(ImageLoaderWndTest, ErasesAroundOncePerEraseAndPostsAfterWholeDraws) {
    const std::string path = Path("small.bmp").string();
    WriteBmp(path, 60, 40, [](int, int) { return qRgb(200, 100, 0); });
    C_ImageLoader loader(1, 1);
    C_ImageLoaderWnd painter(&owner_, &loader);
    ASSERT_TRUE(LoadWhole(loader, path));
    ASSERT_EQ(loader.IsBackgroundErased(), 0);  // a load starts un-erased

    Paint(painter);
    EXPECT_EQ(Pixel(5, 5), face_);
    EXPECT_EQ(loader.IsBackgroundErased(), 1);
    EXPECT_EQ(ProcessedReadyPosts(), 1);

    surface_.GetImage().fill(kMarker);
    Paint(painter);
    EXPECT_EQ(Pixel(5, 5), kMarker);  // not erased again
    EXPECT_TRUE(Near(Pixel(100, 75), qRgb(200, 100, 0)));
    EXPECT_EQ(ProcessedReadyPosts(), 2);

    loader.SetBackgroundErased(0);  // the owner's background erase
    Paint(painter);
    EXPECT_EQ(Pixel(5, 5), face_);
    EXPECT_EQ(ProcessedReadyPosts(), 3);
}

// Without an answer (no request yet, an unreadable file, or detached) the
// whole area takes the brush and nothing is posted.
TEST_F(ImageLoaderWndTest, FillsTheAreaWithoutAPicture) {
    const std::string text = Path("notes.bmp").string();
    WriteText(text, "BM but nothing else worth reading");
    const std::string picture = Path("small.bmp").string();
    WriteBmp(picture, 60, 40, [](int, int) { return qRgb(200, 100, 0); });
    C_ImageLoader loader(1, 1);
    C_ImageLoaderWnd painter(&owner_, &loader);

    Paint(painter);  // nothing asked for yet
    EXPECT_TRUE(All({0, 0, 200, 150}, [&](QRgb p) { return p == face_; }));

    const int loads = loader.GetLoadCount();
    loader.RequestFile(text, nullptr);
    ASSERT_TRUE(WaitFor([&] { return loader.GetLoadCount() > loads && loader.IsAnswered(); }, 10000));
    surface_.GetImage().fill(kMarker);
    Paint(painter);
    EXPECT_TRUE(All({0, 0, 200, 150}, [&](QRgb p) { return p == face_; }));

    ASSERT_TRUE(LoadWhole(loader, picture));
    painter.Detach();
    surface_.GetImage().fill(kMarker);
    Paint(painter);
    EXPECT_TRUE(All({0, 0, 200, 150}, [&](QRgb p) { return p == face_; }));
    EXPECT_EQ(ProcessedReadyPosts(), 0);
}

// While a big picture decodes, a paint draws the rows done so far and no
// others; the next paints add to them; once complete the whole picture is
// drawn and the ready message follows. BMP rows arrive bottom-up, JPEG rows
// top-down.
TEST_F(ImageLoaderWndTest, DrawsAGrowingPictureOnlyUpToTheRowsDone) {
    constexpr int kWidth = 4000;
    constexpr int kHeight = 3000;
    const QRgb grey = qRgb(128, 128, 128);
    struct Case {
        const char* name;
        bool fromBottom;
    } cases[] = {{"big.bmp", true}, {"big.jpg", false}};
    const std::string bmp = Path("big.bmp").string();
    WriteBmp(bmp, kWidth, kHeight, [&](int, int) { return grey; });
    {
        // Noise, so that the decode takes a while, around a grey stripe down
        // the middle, where the checks look.
        QImage picture(kWidth, kHeight, QImage::Format_RGB888);
        std::mt19937 random(3);
        for (int y = 0; y < kHeight; ++y) {
            uchar* row = picture.scanLine(y);
            for (int x = 0; x < kWidth * 3; ++x)
                row[x] =
                    x / 3 >= kWidth * 2 / 5 && x / 3 < kWidth * 3 / 5 ? 128 : static_cast<uchar>(random());
        }
        ASSERT_TRUE(picture.save(QString::fromStdString(Path("big.jpg").string()), "JPG", 90));
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool seenGrowing = false;
        // The decode may finish between the look and the paint: then again.
        for (int attempt = 0; attempt < 5 && !seenGrowing; ++attempt) {
            C_ImageLoader loader(1, 1);
            C_ImageLoaderWnd painter(&owner_, &loader);
            surface_.GetImage().fill(kMarker);
            readyPosts_ = 0;
            loader.RequestFile(Path(c.name).string(), nullptr);
            ASSERT_TRUE(
                WaitFor([&] { return loader.GetRowsDone() > kHeight / 10 || loader.IsComplete(); }, 20000));
            const int before = loader.GetRowsDone();
            Paint(painter);
            const int after = loader.GetRowsDone();
            if (loader.IsComplete() || after > kHeight * 8 / 10)
                continue;
            seenGrowing = true;
            EXPECT_EQ(loader.RowsFromBottom(), c.fromBottom);

            const RECT r = painter.GetPictureRect();
            const int fitHeight = r.bottom - r.top;
            const auto rowAt = [&](int row) { return r.top + row * fitHeight / kHeight; };
            const int midX = (r.left + r.right) / 2;
            // Destination rows of picture rows surely done, and surely not.
            int doneTop, doneBottom, openTop, openBottom;
            if (c.fromBottom) {
                doneTop = rowAt(kHeight - before) + 1;
                doneBottom = r.bottom;
                openTop = r.top;
                openBottom = rowAt(kHeight - after) - 1;
            } else {
                doneTop = r.top;
                doneBottom = rowAt(before) - 1;
                openTop = rowAt(after) + 1;
                openBottom = r.bottom;
            }
            ASSERT_LT(doneTop, doneBottom);
            ASSERT_LT(openTop, openBottom);
            EXPECT_TRUE(
                All({midX, doneTop, midX + 1, doneBottom}, [&](QRgb p) { return Near(p, grey, 12); }));
            EXPECT_TRUE(All({midX, openTop, midX + 1, openBottom}, [](QRgb p) { return p == kMarker; }));
            EXPECT_EQ(ProcessedReadyPosts(), 0);

            // The rest arrives: the rows drawn before stay, the picture completes.
            ASSERT_TRUE(WaitFor([&] { return loader.IsComplete(); }, 20000));
            Paint(painter);
            EXPECT_TRUE(All({midX, r.top, midX + 1, r.bottom}, [&](QRgb p) { return Near(p, grey, 12); }));
            EXPECT_EQ(ProcessedReadyPosts(), 1);
        }
        EXPECT_TRUE(seenGrowing) << "every decode ended before the paint";
    }
}

// A draw that cannot have the request mutex within 1000 ms is skipped: the
// pixels stay, nothing is posted; the next paint draws.
TEST_F(ImageLoaderWndTest, SkipsTheDrawWhileTheMutexIsHeld) {
    const std::string path = Path("small.bmp").string();
    WriteBmp(path, 60, 40, [](int, int) { return qRgb(200, 100, 0); });
    C_ImageLoader loader(1, 1);
    C_ImageLoaderWnd painter(&owner_, &loader);
    ASSERT_TRUE(LoadWhole(loader, path));

    std::timed_mutex& mutex = loader.GetRequestMutex();
    std::mutex gate;
    gate.lock();
    std::thread holder([&] {
        std::lock_guard held(mutex);
        std::lock_guard wait(gate);  // until the paint has given up
    });
    while (mutex.try_lock()) {  // the holder has it once try_lock fails
        mutex.unlock();
        std::this_thread::yield();
    }
    const auto start = std::chrono::steady_clock::now();
    Paint(painter);
    const auto waited = std::chrono::steady_clock::now() - start;
    gate.unlock();
    holder.join();

    EXPECT_GE(waited, std::chrono::milliseconds(C_ImageLoader::kDrawWaitMs));
    EXPECT_EQ(Pixel(100, 75), kMarker);
    EXPECT_EQ(Pixel(5, 5), face_);  // the erase needs no mutex
    EXPECT_EQ(ProcessedReadyPosts(), 0);

    Paint(painter);
    EXPECT_TRUE(Near(Pixel(100, 75), qRgb(200, 100, 0)));
    EXPECT_EQ(ProcessedReadyPosts(), 1);
}

// A GIF frame smaller than its logical screen sits at its position, scaled
// with the screen; the rest of the screen is left alone.
TEST_F(ImageLoaderWndTest, PlacesAFrameOnItsLogicalScreen) {
    if (!HaveOracle("/usr/bin/convert"))
        return;
    struct Case {
        int screenW, screenH, frameW, frameH, x, y;
        RECT frame;  // where it goes in the 200 x 150 owner
    } cases[] = {
        {40, 20, 20, 10, 20, 10, {100, 75, 120, 85}},         // unscaled, screen at (80, 65)
        {400, 200, 200, 100, 200, 100, {100, 75, 198, 124}},  // screen 196 x 98 at (2, 26)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW));
        const std::string path = Path("frame" + std::to_string(c.screenW) + ".gif").string();
        const std::string command = "/usr/bin/convert -size " + std::to_string(c.frameW) + "x" +
                                    std::to_string(c.frameH) + " xc:blue -repage " +
                                    std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + "+" +
                                    std::to_string(c.x) + "+" + std::to_string(c.y) + " '" + path + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        C_ImageLoader loader(1, 1);
        C_ImageLoaderWnd painter(&owner_, &loader);
        ASSERT_TRUE(LoadWhole(loader, path));
        surface_.GetImage().fill(kMarker);
        Paint(painter);

        const RECT screen = painter.GetPictureRect();
        SIZE display{};
        ASSERT_TRUE(loader.GetDisplaySize(display));
        EXPECT_EQ(display.cx, c.screenW);
        EXPECT_TRUE(All({c.frame.left + 1, c.frame.top + 1, c.frame.right - 1, c.frame.bottom - 1},
                        [](QRgb p) { return Near(p, qRgb(0, 0, 255), 4); }));
        // Left of the frame, inside the screen: not drawn, not erased.
        EXPECT_EQ(Pixel(screen.left + 1, screen.top + 1), kMarker);
        EXPECT_EQ(Pixel(screen.left - 1, screen.top + 1), face_);
    }
}

// An animation is drawn from its shown canvas; the ready message comes once
// per load, not at every frame.
TEST_F(ImageLoaderWndTest, DrawsAnAnimationFromItsCanvas) {
    if (!HaveOracle("/usr/bin/convert"))
        return;
    const std::string path = Path("anim.gif").string();
    const std::string command =
        "/usr/bin/convert -delay 10 -size 40x20 xc:red xc:blue -loop 0 '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    C_ImageLoader loader(1, 1);
    C_ImageLoaderWnd painter(&owner_, &loader);
    ASSERT_TRUE(LoadWhole(loader, path));
    ASSERT_TRUE(WaitFor([&] { return loader.GetShownCanvas() != nullptr; }, 10000));

    Paint(painter);
    EXPECT_TRUE(Near(Pixel(100, 75), qRgb(255, 0, 0), 4)) << std::hex << Pixel(100, 75);
    loader.AnimationStep();
    Paint(painter);
    EXPECT_TRUE(Near(Pixel(100, 75), qRgb(0, 0, 255), 4)) << std::hex << Pixel(100, 75);
    loader.AnimationStep();
    Paint(painter);
    EXPECT_TRUE(Near(Pixel(100, 75), qRgb(255, 0, 0), 4)) << std::hex << Pixel(100, 75);
    EXPECT_EQ(ProcessedReadyPosts(), 1);
}

// The worker's notifications reach the owner on its own thread: a repaint
// and the two messages, posted, never waited for.
TEST_F(ImageLoaderWndTest, NotificationsReachTheOwnerFromAnotherThread) {
    struct Owner : QWidget {
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    } owner;
    owner.resize(50, 50);
    owner.show();
    std::vector<UINT> messages;
    for (UINT message : {UM_LOADER_ANIMATION_READY, UM_LOADER_PREVIEWS_READ}) {
        SetMessageHandler(&owner, message, [&messages, message](WPARAM, LPARAM) {
            messages.push_back(message);
            return LRESULT{0};
        });
    }
    ASSERT_TRUE(WaitFor([&] { return owner.paints > 0; }, 5000));
    const int paints = owner.paints;
    C_ImageLoader loader(0, 0);
    C_ImageLoaderWnd painter(&owner, &loader);
    std::thread worker([&] {
        painter.LoaderAnimationReady();
        painter.LoaderRepaint();
        painter.LoaderPreviewsRead();
    });
    worker.join();  // posts only: the worker never waits for this thread
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(WaitFor([&] { return messages.size() == 2 && owner.paints > paints; }, 5000));
    EXPECT_EQ(messages, (std::vector<UINT>{UM_LOADER_ANIMATION_READY, UM_LOADER_PREVIEWS_READ}));
}

}  // namespace
