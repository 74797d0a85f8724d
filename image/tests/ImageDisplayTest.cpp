#include <gtest/gtest.h>

#include <QGuiApplication>

#include "common/Display.h"
#include "image/tests/ImageTestUtil.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DibDraw.h"
#include "platform/testing/GuiApp.h"

namespace {

class ImageDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitImageCore();
        TestGuiApp();
    }

    struct Target {
        CDC screenLike;
        CBitmap bitmap;
        std::unique_ptr<CDC> dc;
        Target(int width, int height) {
            EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&screenLike, width, height));
            bitmap.GetImage().fill(QColor(0x77, 0x77, 0x77));
            dc = CDC::CreateCompatibleDC(&screenLike);
            dc->SelectObject(&bitmap);
        }
        QRgb At(int x, int y) const { return bitmap.GetImage().pixel(x, y) & 0xFFFFFF; }
        // The bounding box of the pixels that are not the background.
        QRect Drawn() const {
            QRect box;
            for (int y = 0; y < bitmap.GetImage().height(); ++y)
                for (int x = 0; x < bitmap.GetImage().width(); ++x)
                    if (At(x, y) != 0x777777)
                        box |= QRect(x, y, 1, 1);
            return box;
        }
    };

    // Four quadrants: red, green over blue, white (top-left, top-right, bottom-left, bottom-right).
    static void Quadrants(C_Image& image, int width, int height) {
        ASSERT_TRUE(image.Create(width, height, true, nullptr, 0));
        image.FillRectRgb(RGB(255, 0, 0), 0, 0, width / 2, height / 2);
        image.FillRectRgb(RGB(0, 255, 0), width / 2, 0, -1, height / 2);
        image.FillRectRgb(RGB(0, 0, 255), 0, height / 2, width / 2, -1);
        image.FillRectRgb(RGB(255, 255, 255), width / 2, height / 2, -1, -1);
    }
};

TEST_F(ImageDisplayTest, DrawInRectPlacesThePictureByMode) {
    struct Case {
        int mode, imageWidth, imageHeight;
        QRect drawn;
    };
    const Case cases[] = {
        {0, 10, 4, QRect(2, 8, 35, 14)},   // enlarged to fit (FitSizeKeepAspect: 35 x 14), centred
        {1, 10, 4, QRect(15, 13, 10, 4)},  // small: own size, centred
        {1, 80, 20, QRect(2, 10, 36, 9)},  // large: shrunk to fit
        {2, 60, 40, QRect(2, 2, 36, 26)},  // the top-left part at its own size
        {3, 60, 40, QRect(2, 2, 36, 26)},  // the centre part
    };
    for (const Case& c : cases) {
        C_Image image;
        Quadrants(image, c.imageWidth, c.imageHeight);
        Target target(40, 30);
        EXPECT_NE(image.DrawInRect(target.dc.get(), c.mode, RECT{2, 2, 38, 28}), 0) << c.mode;
        EXPECT_EQ(target.Drawn(), c.drawn) << c.mode;
        const QRect d = c.drawn;
        if (c.mode == 2) {
            // 36 x 26 of the 30 x 20 red quadrant and its neighbours: red reaches column 2 + 29.
            EXPECT_EQ(target.At(d.left() + 29, d.top()), 0xFF0000u);
            EXPECT_EQ(target.At(d.left() + 30, d.top()), 0x00FF00u);
            EXPECT_EQ(target.At(d.left(), d.top() + 20), 0x0000FFu);
        } else if (c.mode == 3) {
            // Source from (12, 7): the quadrant edges move to 18 and 13.
            EXPECT_EQ(target.At(d.left() + 17, d.top()), 0xFF0000u);
            EXPECT_EQ(target.At(d.left() + 18, d.top()), 0x00FF00u);
            EXPECT_EQ(target.At(d.left(), d.top() + 13), 0x0000FFu);
            EXPECT_EQ(target.At(d.right(), d.bottom()), 0xFFFFFFu);
        } else {
            EXPECT_EQ(target.At(d.left(), d.top()), 0xFF0000u) << c.mode;
            EXPECT_EQ(target.At(d.right(), d.bottom()), 0xFFFFFFu) << c.mode;
        }
    }
    C_Image image;
    Quadrants(image, 4, 4);
    Target target(8, 8);
    EXPECT_EQ(image.DrawInRect(target.dc.get(), 4, RECT{0, 0, 8, 8}), 0);
    EXPECT_TRUE(target.Drawn().isEmpty());
}

TEST_F(ImageDisplayTest, DrawDibTakesTheWholeImageForMinusOneAndAnyHandle) {
    C_Image image;
    Quadrants(image, 8, 6);
    for (const bool shared : {false, true}) {
        auto handle = DrawDibOpen();
        C_Image::SetSharedDrawDib(shared ? handle.get() : nullptr);
        Target target(12, 10);
        EXPECT_NE(image.DrawDib(target.dc.get(), 1, 1, -1, -1, 0, 0, -1, -1), 0);
        EXPECT_EQ(target.Drawn(), QRect(1, 1, 8, 6));
        EXPECT_EQ(target.At(1, 1), 0xFF0000u);
        EXPECT_EQ(target.At(8, 6), 0xFFFFFFu);
        // Fitted: 8 x 6 into 4 x 6 gives 4 x 3, centred at (0, 1).
        Target fitted(4, 6);
        EXPECT_NE(image.DrawFitted(fitted.dc.get(), 0, 0, 4, 6, nullptr, 0), 0);
        EXPECT_EQ(fitted.Drawn(), QRect(0, 1, 4, 3));
        POINT at{3, 2};
        Target placed(12, 10);
        EXPECT_NE(image.DrawAt(placed.dc.get(), &at), 0);
        EXPECT_EQ(placed.Drawn(), QRect(3, 2, 8, 6));
    }
    C_Image::SetSharedDrawDib(nullptr);
    C_Image empty;
    Target target(4, 4);
    EXPECT_EQ(empty.DrawDib(target.dc.get(), 0, 0, 4, 4, 0, 0, -1, -1), 0);
}

TEST_F(ImageDisplayTest, PalettePicturesOnAPaletteScreenKeepTheirColoursAndTheContextsPalette) {
    SetDisplayDepthForTesting(8);
    const std::vector<RGBQUAD> grey = GreyRamp(256);
    C_Image image;
    ASSERT_TRUE(image.Create(2, 1, false, grey.data(), 256));
    *image.GetPixelAddress(0, 0) = 40;
    *image.GetPixelAddress(1, 0) = 200;
    Target target(2, 1);
    CPalette own;
    target.dc->SelectPalette(&own, FALSE);
    EXPECT_NE(image.DrawDib(target.dc.get(), 0, 0, 2, 1, 0, 0, -1, -1), 0);
    EXPECT_EQ(target.At(0, 0), 0x282828u);
    EXPECT_EQ(target.At(1, 0), 0xC8C8C8u);
    // The previous palette is back, as a background one.
    EXPECT_EQ(target.dc->SelectPalette(nullptr, FALSE), &own);
    EXPECT_TRUE(target.dc->IsPaletteBackground() == FALSE);
    SetDisplayDepthForTesting(0);
}

TEST_F(ImageDisplayTest, StretchDrawRetriesAFailedBlitAsFourQuarters) {
    C_Image image;
    Quadrants(image, 10, 10);
    // Whole: exact stretching, source rows counted from the bottom.
    Target whole(20, 20);
    image.StretchDrawWhole(whole.dc.get(), 0, 0, 20, 20);
    EXPECT_EQ(whole.dc->GetStretchBltMode(), COLORONCOLOR);
    EXPECT_EQ(whole.At(9, 9), 0xFF0000u);
    EXPECT_EQ(whole.At(10, 10), 0xFFFFFFu);
    EXPECT_EQ(whole.At(0, 19), 0x0000FFu);

    // An 11 x 11 source is one row and column more than the picture holds, so
    // the first blit fails; the quarters, 5 x 5 each (integer halves), fit and
    // show the picture less its last row and column.
    Target split(22, 22);
    image.StretchDraw(split.dc.get(), 0, 0, 22, 22, 0, 0, 11, 11);
    EXPECT_EQ(split.Drawn(), QRect(0, 0, 22, 22));
    EXPECT_EQ(split.At(0, 0), 0xFF0000u);
    EXPECT_EQ(split.At(21, 0), 0x00FF00u);
    EXPECT_EQ(split.At(0, 21), 0x0000FFu);
    EXPECT_EQ(split.At(21, 21), 0xFFFFFFu);
    EXPECT_EQ(split.At(10, 10), 0xFF0000u);  // 11 x 11 quarters, each from a 5 x 5 quadrant
    EXPECT_EQ(split.At(11, 11), 0xFFFFFFu);
}

}  // namespace
