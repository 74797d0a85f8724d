/*
 * Walks the shared offscreen bitmaps through one life cycle: refused without a screen, created
 * once an application exists, lent out, drawn on, destroyed and created again. Each stage relies
 * on the state the earlier ones left, so their order matters. The two bitmaps and the acquired
 * image go to one holder at a time, while GetImages and GetScreenBitmap hand out the same objects
 * again on a repeated call.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "common/imaging/OffscreenBuffers.h"

// One test: the instance lives for the whole process, and the first half runs
// before any screen exists.
TEST(OffscreenBuffers, MadeOnceReusedAndGuarded) {
    // Needs a process in which nothing has made a QGuiApplication yet; a test that made one
    // earlier would end this one here.
    ASSERT_EQ(QGuiApplication::instance(), nullptr);
    C_OffscreenBuffers& buffers = C_OffscreenBuffers::Instance();
    EXPECT_FALSE(buffers.IsReady());  // no screen: the bitmaps cannot be made
    EXPECT_EQ(buffers.AcquireBitmap1(), nullptr);
    EXPECT_EQ(buffers.GetScreenBitmap(), nullptr);
    EXPECT_FALSE(buffers.Create());

    // Qt keeps references to argc and argv for as long as the application object lives, so both
    // are static like the pointer to it.
    static int argc = 1;
    static char name[] = "qvtest";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    ASSERT_TRUE(buffers.Create());  // a later Create tries again
    EXPECT_TRUE(buffers.IsReady());
    EXPECT_EQ(&buffers, &C_OffscreenBuffers::Instance());

    CBitmap* first = buffers.AcquireBitmap1();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSize(), CSize(1024, 768));
    EXPECT_EQ(buffers.AcquireBitmap1(), nullptr);  // busy
    CBitmap* second = buffers.AcquireBitmap2();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    buffers.ReleaseBitmap1();
    EXPECT_EQ(buffers.AcquireBitmap1(), first);
    buffers.ReleaseBitmap1();
    buffers.ReleaseBitmap2();

    C_Image* image = buffers.AcquireImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->Is24Bit());
    EXPECT_EQ(image->GetSizeRecord(), CSize(1024, 768));
    EXPECT_EQ(buffers.AcquireImage(), nullptr);
    buffers.ReleaseImage();

    C_Image *a = nullptr, *b = nullptr, *c = nullptr, *a2 = nullptr, *b2 = nullptr, *c2 = nullptr;
    buffers.GetImages(a, b, c);
    buffers.GetImages(a2, b2, c2);  // unguarded: handed out again
    EXPECT_EQ(a, a2);
    EXPECT_TRUE(a->Is24Bit());
    EXPECT_FALSE(b->Is24Bit());
    EXPECT_EQ(b->GetPalette()[200].rgbGreen, 200);
    EXPECT_EQ(c->GetSizeRecord(), CSize(1024, 768));

    CBitmap* screen = buffers.GetScreenBitmap();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen, buffers.GetScreenBitmap());
    EXPECT_EQ(screen->GetSize(), CSize(QGuiApplication::primaryScreen()->geometry().width(),
                                       QGuiApplication::primaryScreen()->geometry().height()));

    // Drawing through a context lands in the bitmap.
    std::unique_ptr<CDC> dc = CDC::CreateCompatibleDC(nullptr);
    ASSERT_TRUE(dc);
    // The bitmap was released above, but releasing does not free it: the pointer stays usable
    // until Destroy.
    dc->SelectObject(first);
    dc->GetPainter()->fillRect(0, 0, 2, 2, QColor(10, 20, 30));
    dc->SelectObject(nullptr);
    EXPECT_EQ(first->GetImage().pixel(1, 1), qRgb(10, 20, 30));

    buffers.Destroy();
    EXPECT_FALSE(buffers.IsReady());
    EXPECT_EQ(buffers.AcquireBitmap1(), nullptr);
    EXPECT_TRUE(buffers.Create());
}
