/*
 * Checks how an image looks up, stores and reads its drawing colours and pixel colours. Palette
 * images work through indices, which the setters check against the colour count, while full-colour
 * images keep the colour itself and report index 0. Most tests start from one 16-colour image in
 * which two entries hold the same colour, so that the choice between equal matches can be seen.
 * Shrinking the palette after the indices are set shows which getters only wrap a stale index and
 * which ones reset it.
 */
#include <gtest/gtest.h>

#include "common/Palettes.h"
#include "image/tests/ImageTestUtil.h"

namespace {

class ImageColors : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageCore(); }

    // A 16-colour image whose entries 3 and 9 both hold (10, 200, 30).
    static void MakeSixteen(C_Image& image) {
        RGBQUAD table[16];
        CopyDefault16Palette(table);
        // An RGBQUAD starts with blue, so this is red 10, green 200, blue 30.
        table[3] = table[9] = {30, 200, 10, 0};
        // A failed ASSERT in a helper returns from the helper only; the calling test would go on
        // with an image that was not created.
        ASSERT_TRUE(image.Create(4, 3, false, table, 16));
    }
};

constexpr COLORREF kTwin = RGB(10, 200, 30);

}  // namespace

TEST_F(ImageColors, NearestIndexPrefersTheStartThenTheLowest) {
    C_Image image;
    MakeSixteen(image);
    struct Row {
        COLORREF color;
        int start;
        int expected;
    };
    // The start index is the first candidate and another entry has to be strictly nearer to
    // replace it. From 9 the twin at 3 only ties, so 9 stays; from 0 the search meets 3 first.
    // 0x103 is cut to 3.
    const Row rows[] = {
        {kTwin, 9, 9},
        {kTwin, 0, 3},
        {kTwin, 0x103, 3},              // only the low byte of the start counts
        {RGB(12, 198, 33), 9, 9},       // the start wins a tie at a distance too
        {RGB(250, 250, 250), 0, 15},    // white
        {RGB(130, 0, 0), 15, 1},        // maroon
        {RGB(250, 250, 250), 200, 15},  // a start beyond the count is read (an empty entry), then beaten
    };
    for (const Row& r : rows) {
        EXPECT_EQ(image.FindNearestIndex(r.color, r.start), r.expected)
            << std::hex << r.color << " from " << r.start;
    }

    C_Image colour;
    ASSERT_TRUE(colour.Create(2, 2, true, nullptr, 0));
    // Without a palette there is nothing to search, so the low byte of the start comes back: 0x1FE
    // gives 0xFE.
    EXPECT_EQ(colour.FindNearestIndex(kTwin, 0x1FE), 0xFE);
}

TEST_F(ImageColors, SettingAColourKeepsAnIndexThatAlreadyHoldsIt) {
    C_Image image;
    MakeSixteen(image);
    EXPECT_EQ(image.SetForegroundIndex(9), 9);
    // The search starts at the index already stored, so the foreground keeps 9. The background was
    // on neither twin and gets the lower one, 3.
    EXPECT_EQ(image.SetForegroundColor(kTwin), 9);
    EXPECT_EQ(image.GetForegroundRgb(), kTwin);
    EXPECT_EQ(image.SetBackgroundColor(kTwin), 3);
    EXPECT_EQ(image.GetBackgroundIndex(), 3);

    C_Image colour;
    ASSERT_TRUE(colour.Create(2, 2, true, nullptr, 0));
    // A full-colour image keeps the exact colour and has no index to report, hence 0.
    EXPECT_EQ(colour.SetForegroundColor(RGB(1, 2, 3)), 0);
    EXPECT_EQ(colour.GetForegroundColor(), RGB(1, 2, 3));
    EXPECT_EQ(colour.GetDrawingColor(0), RGB(1, 2, 3));
    colour.SetBackgroundColor(RGB(4, 5, 6));
    EXPECT_EQ(colour.GetDrawingColor(1), RGB(4, 5, 6));
    EXPECT_EQ(colour.GetDrawingColor(7), RGB(1, 2, 3));  // any other number is the foreground
}

TEST_F(ImageColors, IndexSettersStoreOnlyValidIndices) {
    C_Image image;
    MakeSixteen(image);
    struct Row {
        int index, stored;
    };
    // The index is cut to its low byte first and then compared with the 16 colours. 0x10A becomes
    // 10 and is kept, -1 becomes 255 and is stored as 0, and 16 is the first value out of range.
    for (const Row& r : {Row{5, 5}, Row{15, 15}, Row{16, 0}, Row{200, 0}, Row{0x10A, 10}, Row{-1, 0}}) {
        EXPECT_EQ(image.SetForegroundIndex(r.index), r.stored) << r.index;
        EXPECT_EQ(image.SetBackgroundIndex(r.index), r.stored) << r.index;
        EXPECT_EQ(image.SetTransparentIndex(r.index), r.stored) << r.index;
    }
    C_Image colour;
    ASSERT_TRUE(colour.Create(2, 2, true, nullptr, 0));
    // With no palette even small indices are out of range, so 3 and 1 are both stored as 0.
    EXPECT_EQ(colour.SetForegroundIndex(3), 0);
    EXPECT_EQ(colour.SetBackgroundIndex(1), 0);
    EXPECT_EQ(colour.SetTransparentIndex(0), 0);
    EXPECT_EQ(colour.GetPaletteColor(3), 0u);
}

TEST_F(ImageColors, StaleIndicesReadModuloAndValidateToZero) {
    RGBQUAD table[256];
    CopyDefaultPalette(table);
    C_Image image;
    ASSERT_TRUE(image.Create(2, 2, false, table, 256));
    image.SetForegroundIndex(20);
    image.SetBackgroundIndex(40);
    image.SetTransparentIndex(30);
    // Shrinking the palette leaves the stored 20, 40 and 30 as they are, all of them now beyond
    // the 16 entries.
    image.SetPalette(table, 16, false);  // the indices are now stale

    const COLORREF entry4 = RGB(table[4].rgbRed, table[4].rgbGreen, table[4].rgbBlue);
    const COLORREF entry0 = RGB(table[0].rgbRed, table[0].rgbGreen, table[0].rgbBlue);
    EXPECT_EQ(image.GetForegroundColor(), entry4);  // 20 mod 16
    // 40 mod 16 is 8. These plain getters do not change the stored index, unlike the validating
    // call below.
    EXPECT_EQ(image.GetBackgroundColor(), RGB(table[8].rgbRed, table[8].rgbGreen, table[8].rgbBlue));
    EXPECT_EQ(image.GetPaletteColor(20), entry4);
    EXPECT_EQ(image.GetValidDrawingColor(0), entry0);  // resets the stored index
    EXPECT_EQ(image.GetForegroundColor(), entry0);
    // Asking for the background's index validates it too: the stale 40 becomes 0, not 8.
    EXPECT_EQ(image.GetDrawingIndex(1), 0);
    image.ValidateColorIndices();
    EXPECT_EQ(image.GetTransparentIndex(), 0);

    // With no colours left the modulo would divide by zero, so the getters have to answer 0 before
    // they reach it.
    image.SetColorCount(0);
    EXPECT_EQ(image.GetForegroundColor(), 0u);
    EXPECT_EQ(image.GetPaletteColor(1), 0u);
}

TEST_F(ImageColors, CopyDrawingColorsTakesAllSix) {
    C_Image a, b;
    MakeSixteen(a);
    MakeSixteen(b);
    a.SetForegroundColor(RGB(255, 255, 255));
    a.SetBackgroundIndex(4);
    a.SetTransparentIndex(7);
    // Both images have the same palette, so the copied indices stand for the same colours in b.
    b.CopyDrawingColors(a);
    EXPECT_EQ(b.GetForegroundRgb(), RGB(255, 255, 255));
    EXPECT_EQ(b.GetForegroundIndex(), 15);
    EXPECT_EQ(b.GetBackgroundIndex(), 4);
    EXPECT_EQ(b.GetTransparentIndex(), 7);
}

TEST_F(ImageColors, PixelReads) {
    C_Image image;
    MakeSixteen(image);
    *image.GetPixelAddress(1, 2) = 9;
    *image.GetPixelAddress(3, 0) = 200;  // beyond the colour count: read straight from the table
    EXPECT_EQ(image.GetPixelIndex(1, 2), 9);
    EXPECT_EQ(image.GetPixelColor(1, 2), kTwin);
    EXPECT_EQ(image.GetPixelColor(3, 0), 0u);

    C_Image colour;
    ASSERT_TRUE(colour.Create(3, 2, true, nullptr, 0));
    BYTE* p = colour.GetPixelAddress(2, 1);
    // Pixel bytes run blue, green, red, so 1, 2, 3 reads back as RGB(3, 2, 1).
    p[0] = 1, p[1] = 2, p[2] = 3;
    EXPECT_EQ(colour.GetPixelColor(2, 1), RGB(3, 2, 1));
    EXPECT_EQ(colour.GetPixelIndex(2, 1), 0);

    struct Point {
        int x, y;
    };
    // One point beyond each side, with x = 3 and y = 2 the first positions outside a 3 x 2 image,
    // and one far away. Each must give 0.
    for (const Point& pt : {Point{-1, 0}, Point{0, -1}, Point{3, 0}, Point{0, 2}, Point{100, 100}}) {
        EXPECT_EQ(colour.GetPixelColor(pt.x, pt.y), 0u) << pt.x << "," << pt.y;
    }
    EXPECT_EQ(image.GetPixelIndex(4, 0), 0);
    EXPECT_EQ(image.GetPixelIndex(0, 3), 0);
    EXPECT_EQ(image.GetPixelColor(-1, 1), 0u);
}

TEST_F(ImageColors, FillWithDrawingColor) {
    C_Image image;
    MakeSixteen(image);
    image.SetForegroundIndex(40);  // invalid: stored as 0
    image.SetBackgroundIndex(12);
    // Drawing number 1 is the background and 0 the foreground; a palette image is filled with the
    // stored index.
    image.FillWithDrawingColor(1);
    EXPECT_EQ(image.GetPixelIndex(3, 2), 12);
    image.FillWithDrawingColor(0);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 0);

    C_Image colour;
    ASSERT_TRUE(colour.Create(2, 2, true, nullptr, 0));
    colour.SetBackgroundColor(RGB(7, 8, 9));
    colour.FillWithDrawingColor(1);
    EXPECT_EQ(colour.GetPixelColor(1, 1), RGB(7, 8, 9));
}
