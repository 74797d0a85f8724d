/*
 * Checks two drawing helpers against plain bitmaps: shrinking part of an image into a bitmap, and
 * reducing a white area to its outline. Every pixel of the target is compared, so drawing outside
 * the given rectangle fails as well. The bitmaps are backed by Qt images, and the suite starts the
 * GUI application before it makes any.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "image/ImageCompose.h"
#include "image/tests/ImageTestUtil.h"
#include "platform/gdi/DC.h"
#include "platform/testing/GuiApp.h"

namespace {

class ImageComposeDrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitImageCore();
        TestGuiApp();
    }

    // EXPECT is used because ASSERT cannot appear in a function that returns a value.
    static CBitmap MakeBitmap(int width, int height) {
        CBitmap bitmap;
        auto screen = CDC::GetScreenDC();
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(screen.get(), width, height));
        return bitmap;
    }
    // The mask drops the alpha byte, so only the colour counts.
    static bool IsWhite(const CBitmap& bitmap, int x, int y) {
        return (bitmap.GetImage().pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    }
};

TEST_F(ImageComposeDrawTest, DrawToDibCutsTheSourceAndKeepsWhitePixels) {
    C_Image image;
    ASSERT_TRUE(image.Create(30, 20, true, nullptr, 0));
    image.FillRectRgb(RGB(0, 0, 0), 0, 0, -1, -1);
    image.FillRectRgb(RGB(255, 255, 255), 17, 3, 1, 1);  // one white pixel
    image.FillRectRgb(RGB(255, 255, 255), 2, 16, 1, 1);  // below the cut source rectangle
    CBitmap bitmap = MakeBitmap(10, 10);
    bitmap.GetImage().fill(QColor(0x80, 0x80, 0x80));
    // The source is cut to 30 x 15 and shrunk into 5 x 7 at (1, 2): blocks of
    // 6 columns and 2 or 3 rows, the white pixel in block (2, 1).
    EXPECT_EQ(image.DrawToDib(RECT{-4, -2, 50, 15}, &bitmap, RECT{1, 2, 6, 9}), 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 1 && x < 6 && y >= 2 && y < 9;
            const QRgb expected = !inside ? 0x808080 : (x == 3 && y == 3 ? 0xFFFFFF : 0x000000);
            EXPECT_EQ(bitmap.GetImage().pixel(x, y) & 0xFFFFFF, expected) << x << "," << y;
        }

    CBitmap empty;
    EXPECT_EQ(image.DrawToDib(RECT{0, 0, 5, 5}, &empty, RECT{0, 0, 5, 5}), 0);
}

TEST_F(ImageComposeDrawTest, DrawXorFrameLeavesTheEdgesOfWhiteAreas) {
    CBitmap target = MakeBitmap(12, 12);
    target.GetImage().fill(Qt::black);
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x)
            target.GetImage().setPixel(x, y, 0xFFFFFFFF);
    // The scratch bitmap is larger than the 8 x 8 area being framed.
    CBitmap scratch = MakeBitmap(10, 10);
    ASSERT_TRUE(DrawXorFrame(&target, 1, 1, 8, 8, &scratch));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inBlock = x >= 3 && x < 7 && y >= 3 && y < 7;
            const bool inside = x >= 4 && x < 6 && y >= 4 && y < 6;
            // The 4 x 4 block covers 3..6, and a white pixel stays only if it touches the block's
            // edge. The 2 x 2 core goes black and 12 of 16 pixels remain.
            EXPECT_EQ(IsWhite(target, x, y), inBlock && !inside) << x << "," << y;
        }

    CBitmap none;
    EXPECT_FALSE(DrawXorFrame(&target, 1, 1, 8, 8, &none));
    EXPECT_FALSE(DrawXorFrame(nullptr, 1, 1, 8, 8, &scratch));
}

}  // namespace
