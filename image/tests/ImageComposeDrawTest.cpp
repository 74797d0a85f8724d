#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

#include "image/ImageCompose.h"
#include "image/tests/ImageTestUtil.h"
#include "platform/gdi/DC.h"

namespace {

struct DrawDibCall {
    int calls = 0;
    int stretchMode = 0;
    bool painterActive = false;
    int args[8] = {};
};
DrawDibCall g_drawDib;

}  // namespace

// TEMPORARY STAND-IN: C_Image::DrawDib is built with the effects and does not
// exist yet, so this test defines it and records how DrawToDib calls it.
// Remove this definition (and check the real result instead of 77) when the
// real DrawDib lands; otherwise the test executable will not link.
int C_Image::DrawDib(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight, void*, UINT) const {
    ++g_drawDib.calls;
    g_drawDib.stretchMode = dc->GetStretchBltMode();
    g_drawDib.painterActive = dc->GetPainter() != nullptr;
    const int args[8] = {x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight};
    std::copy(args, args + 8, g_drawDib.args);
    return 77;
}

namespace {

class ImageComposeDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitImageCore();
        if (QGuiApplication::instance() == nullptr) {
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
            static int argc = 1;
            static char name[] = "qvtest";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);  // lives until exit
        }
    }

    static CBitmap MakeBitmap(int width, int height) {
        CBitmap bitmap;
        auto screen = CDC::GetScreenDC();
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(screen.get(), width, height));
        return bitmap;
    }
    static bool IsWhite(const CBitmap& bitmap, int x, int y) {
        return (bitmap.GetImage().pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    }
};

TEST_F(ImageComposeDrawTest, DrawToDibCutsTheSourceAndKeepsWhitePixels) {
    C_Image image;
    ASSERT_TRUE(image.Create(30, 20, true, nullptr, 0));
    CBitmap bitmap = MakeBitmap(10, 10);
    g_drawDib = {};
    EXPECT_EQ(image.DrawToDib(RECT{-4, -2, 50, 15}, &bitmap, RECT{1, 2, 6, 9}), 77);
    EXPECT_EQ(g_drawDib.calls, 1);
    EXPECT_EQ(g_drawDib.stretchMode, WHITEONBLACK);
    EXPECT_TRUE(g_drawDib.painterActive);
    const int expected[8] = {1, 2, 5, 7, 0, 0, 30, 15};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(g_drawDib.args[i], expected[i]) << i;

    CBitmap empty;
    EXPECT_EQ(image.DrawToDib(RECT{0, 0, 5, 5}, &empty, RECT{0, 0, 5, 5}), 0);
    EXPECT_EQ(g_drawDib.calls, 1);
}

TEST_F(ImageComposeDrawTest, DrawXorFrameLeavesTheEdgesOfWhiteAreas) {
    CBitmap target = MakeBitmap(12, 12);
    target.GetImage().fill(Qt::black);
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x)
            target.GetImage().setPixel(x, y, 0xFFFFFFFF);
    CBitmap scratch = MakeBitmap(10, 10);
    ASSERT_TRUE(DrawXorFrame(&target, 1, 1, 8, 8, &scratch));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inBlock = x >= 3 && x < 7 && y >= 3 && y < 7;
            const bool inside = x >= 4 && x < 6 && y >= 4 && y < 6;
            EXPECT_EQ(IsWhite(target, x, y), inBlock && !inside) << x << "," << y;
        }

    CBitmap none;
    EXPECT_FALSE(DrawXorFrame(&target, 1, 1, 8, 8, &none));
    EXPECT_FALSE(DrawXorFrame(nullptr, 1, 1, 8, 8, &scratch));
}

}  // namespace
