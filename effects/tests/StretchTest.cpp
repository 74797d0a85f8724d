#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "effects/tests/EffectsTestUtil.h"
#include "image/Buttonize.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"

// The enlargement gives the family's linear member's bytes for every source
// depth (palette colours through the table, grey bytes thrice).
TEST(EnlargeFrom, EqualsTheLinearMemberForEveryDepth) {
    InitImageCore();
    std::vector<RGBQUAD> table(16);
    for (int i = 0; i < 16; ++i)
        table[i] = {BYTE(i * 16), BYTE(255 - i * 9), BYTE(i * 5), 0};
    C_Image rgb, grey, palette;
    ASSERT_TRUE(rgb.Create(7, 5, true, nullptr, 0));
    ASSERT_TRUE(grey.CreateGrey(7, 5));
    ASSERT_TRUE(palette.Create(7, 5, false, table.data(), 16));
    Fill(rgb, 1);
    Fill(grey, 2);
    Fill(palette, 3);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            *palette.GetPixelAddress(x, y) &= 15;
    for (const C_Image* source : {&rgb, &grey, &palette}) {
        C_Image enlarged, expected;
        ASSERT_TRUE(enlarged.EnlargeFrom(*source, 19, 13, nullptr));
        ASSERT_TRUE(expected.Create(19, 13, true, nullptr, 0));
        source->StretchEnlarge(0, 0, 7, 5, expected, 19, 13, 0, 0);
        EXPECT_TRUE(enlarged.Is24Bit());
        EXPECT_EQ(Pixels(enlarged), Pixels(expected));
    }
}

// Both sides must grow; a raised cancel flag stops before the first row and
// the unfinished picture is a failure, not a result; a lowered one is no stop.
TEST(EnlargeFrom, RefusesNoGrowthAndFailsWhenCancelled) {
    InitImageCore();
    C_Image source, out;
    ASSERT_TRUE(source.Create(4, 4, true, nullptr, 0));
    Fill(source, 4);
    EXPECT_FALSE(out.EnlargeFrom(source, 8, 4, nullptr));
    EXPECT_FALSE(out.EnlargeFrom(source, 4, 8, nullptr));
    const std::atomic<int> cancel{1};
    EXPECT_FALSE(out.EnlargeFrom(source, 8, 8, &cancel));
    EXPECT_EQ(Pixels(out), std::vector<int>(8 * 8 * 3, 0));
    const std::atomic<int> going{0};
    C_Image expected;
    ASSERT_TRUE(expected.EnlargeFrom(source, 8, 8, nullptr));
    EXPECT_TRUE(out.EnlargeFrom(source, 8, 8, &going));
    EXPECT_EQ(Pixels(out), Pixels(expected));
}

// The copy lands at (dstX, dstY) of an image that size larger; palette
// sources copy nearest indices unless force24 asks for colours; sides above
// 32000 and rectangles outside the source are refused.
TEST(StretchCopy, PlacesTheStretchedRectangleByDepth) {
    InitImageCore();
    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(2, 1));
    grey.GetPixelAddress(0, 0)[0] = 0;
    grey.GetPixelAddress(0, 0)[1] = 100;
    grey.SetForegroundIndex(9);
    C_Image out;
    ASSERT_TRUE(out.StretchCopy(0, 0, 2, 1, grey, 4, 1, 1, 0, FALSE));
    EXPECT_EQ(SizeOf(out), CSize(5, 1));
    EXPECT_TRUE(out.HasGreyPalette());
    EXPECT_EQ(Pixels(out), (std::vector<int>{0, 0, 50, 100, 100}));
    EXPECT_EQ(out.GetForegroundIndex(), 9);

    const RGBQUAD table[3] = {{0, 0, 0, 0}, {10, 20, 30, 0}, {40, 50, 60, 0}};
    C_Image palette;
    ASSERT_TRUE(palette.Create(2, 1, false, table, 3));
    palette.GetPixelAddress(0, 0)[0] = 1;
    palette.GetPixelAddress(0, 0)[1] = 2;
    C_Image nearest;
    ASSERT_TRUE(nearest.StretchCopy(0, 0, 2, 1, palette, 4, 1, 0, 0, FALSE));
    EXPECT_FALSE(nearest.Is24Bit());
    EXPECT_EQ(Pixels(nearest), (std::vector<int>{1, 1, 2, 2}));
    C_Image colours;
    ASSERT_TRUE(colours.StretchCopy(0, 0, 2, 1, palette, 4, 1, 0, 0, TRUE));
    EXPECT_TRUE(colours.Is24Bit());
    EXPECT_EQ(Pixels(colours), (std::vector<int>{10, 20, 30, 25, 35, 45, 40, 50, 60, 40, 50, 60}));

    EXPECT_FALSE(out.StretchCopy(0, 0, 2, 1, grey, 32001, 1, 0, 0, FALSE));
    EXPECT_FALSE(out.StretchCopy(1, 0, 2, 1, grey, 4, 1, 0, 0, FALSE));
    EXPECT_EQ(SizeOf(out), CSize(5, 1));
}

// A landscape picture in a portrait cell with turnToMatch is turned a quarter
// counter-clockwise, kept at its size (it fits) and centred; the border
// gradient gets its two widths swapped.
TEST(ComposeFitted, TurnsCentresAndSwapsTheBorderWidths) {
    InitImageCore();
    C_Image picture;
    ASSERT_TRUE(picture.CreateGrey(4, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            *picture.GetPixelAddress(x, y) = static_cast<BYTE>(10 * y + x + 1);
    C_Image cell;
    RECT placed{};
    ASSERT_TRUE(cell.ComposeFitted(picture, RGB(200, 200, 200), 3, 6, TRUE, FALSE, FALSE, nullptr, &placed,
                                   nullptr, nullptr));
    EXPECT_TRUE(cell.Is24Bit());
    EXPECT_EQ(CRect(placed), CRect(0, 1, 2, 5));
    std::vector<int> reds;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 3; ++x)
            reds.push_back(cell.GetPixelAddress(x, y)[2]);
    EXPECT_EQ(reds, (std::vector<int>{200, 200, 200, 4, 14, 200, 3, 13, 200, 2, 12, 200, 1, 11, 200, 200, 200,
                                      200}));

    ButtonizeSettings border;
    border.edgeWidth = 10;
    border.edgeHeight = 40;
    C_Image bordered;
    ASSERT_TRUE(bordered.ComposeFitted(picture, RGB(200, 200, 200), 30, 60, TRUE, TRUE, FALSE, &border,
                                       &placed, nullptr, nullptr));
    ButtonizeSettings swapped = border;
    std::swap(swapped.edgeWidth, swapped.edgeHeight);
    for (const ButtonizeSettings* settings : {&swapped, &border}) {
        C_Image expected;
        ASSERT_TRUE(expected.ComposeFitted(picture, RGB(200, 200, 200), 30, 60, TRUE, TRUE, FALSE, nullptr,
                                           nullptr, nullptr, nullptr));
        expected.SetForegroundColor(bordered.GetForegroundRgb());
        expected.SetBackgroundColor(bordered.GetBackgroundRgb());
        expected.FillRectBorderGradient(*settings, &placed, nullptr, nullptr);
        if (settings == &swapped)
            EXPECT_EQ(Pixels(bordered), Pixels(expected));
        else
            EXPECT_NE(Pixels(bordered), Pixels(expected));
    }
}

// A larger picture is scaled to fit; cropToFill first cuts its centre to the
// cell's proportions, so the cell is covered.
TEST(ComposeFitted, ScalesLargerPicturesAndCropsToFill) {
    InitImageCore();
    C_Image picture;
    ASSERT_TRUE(picture.Create(80, 40, true, nullptr, 0));
    picture.FillColor(RGB(10, 20, 30));
    C_Image cell;
    RECT placed{};
    ASSERT_TRUE(
        cell.ComposeFitted(picture, 0, 40, 40, FALSE, FALSE, FALSE, nullptr, &placed, nullptr, nullptr));
    EXPECT_EQ(CRect(placed), CRect(0, 10, 40, 30));
    ASSERT_TRUE(
        cell.ComposeFitted(picture, 0, 40, 40, FALSE, FALSE, TRUE, nullptr, &placed, nullptr, nullptr));
    EXPECT_EQ(CRect(placed), CRect(0, 0, 40, 40));
    EXPECT_EQ(cell.GetPixelColor(0, 0), RGB(10, 20, 30));
    // A small picture keeps its size unless alwaysScale.
    ASSERT_TRUE(
        cell.ComposeFitted(picture, 0, 100, 100, FALSE, FALSE, FALSE, nullptr, &placed, nullptr, nullptr));
    EXPECT_EQ(CRect(placed), CRect(10, 30, 90, 70));
    ASSERT_TRUE(
        cell.ComposeFitted(picture, 0, 100, 100, FALSE, TRUE, FALSE, nullptr, &placed, nullptr, nullptr));
    EXPECT_EQ(CRect(placed), CRect(0, 25, 100, 75));

    C_Image empty;
    EXPECT_FALSE(
        cell.ComposeFitted(empty, 0, 10, 10, FALSE, FALSE, FALSE, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(cell.IsValid());
}
