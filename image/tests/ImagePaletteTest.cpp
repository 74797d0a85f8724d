/*
 * Checks the pixel blending functions, the blend table selectors and the palette and channel
 * operations of C_Image on small images whose results can be worked out by hand. The fixture runs
 * InitImageTables once before its first test; beyond that a test builds its own images. The usual
 * path is to create a tiny image, set some bytes, run an operation and compare pixels, indices or
 * palette with literal numbers. Pixel bytes stand in blue, green, red order while COLORREF values
 * are written RGB(red, green, blue), so the two forms swap ends. Calls that must be refused are
 * tested beside those that succeed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/ColorModels.h"
#include "common/ColorOps.h"
#include "common/Palettes.h"
#include "image/PixelBlend.h"
#include "image/tests/PixelTestUtil.h"

namespace {

class ImagePalette : public ::testing::Test {
protected:
    // gtest calls this once before the first test of the suite, not before each test, so what it
    // sets up is shared and the tests must leave it unchanged.
    static void SetUpTestSuite() { InitImageTables(); }
};

// Writes three bytes, blue first, with no check of its own. It suits 24-bit images: with one byte
// per pixel it would also overwrite the two pixels to the right.
void SetBgr(C_Image& image, int x, int y, BYTE b, BYTE g, BYTE r) {
    BYTE* p = image.GetPixelAddress(x, y);
    p[0] = b, p[1] = g, p[2] = r;
}

}  // namespace

TEST_F(ImagePalette, PixelBlendFunctions) {
    // Opacity runs from 0 to 255 with exact ends: 0 returns the first value and 255 the second.
    EXPECT_EQ(BlendChannel(10, 200, 0), 10);
    EXPECT_EQ(BlendChannel(10, 200, 255), 200);
    EXPECT_EQ(BlendChannel(0, 255, 128), 128);
    // The rounded form shifts by 8 bits and so divides by 256. At full opacity it stays just below
    // the second value: (10 + 51000 + 128) >> 8 = 51138 >> 8 = 199, not 200.
    EXPECT_EQ(BlendChannelRounded(10, 200, 255), (10 + 255 * 200 + 128) >> 8);

    const BYTE pixel[3] = {10, 100, 250}, color[3] = {200, 0, 30};
    BYTE out[3];
    // The pixel form must reach the colour exactly at 255, although the single channel above gives
    // 199 for the same 10 and 200. It also returns its output pointer.
    EXPECT_EQ(BlendPixelRounded(out, pixel, color, 255), out);
    EXPECT_EQ(0, std::memcmp(out, color, 3));
    BlendPixelRounded(out, pixel, color, 0);
    EXPECT_EQ(0, std::memcmp(out, pixel, 3));
    BlendPixelBgr(out, pixel, color, 255);
    EXPECT_EQ(0, std::memcmp(out, color, 3));
    // The result may overwrite its own input.
    BYTE inPlace[3] = {10, 100, 250};
    // Opacity 128 moves a channel about half of the way: 10 + 190 / 2 = 105 for blue and 250 - 220
    // / 2 = 140 for red.
    BlendPixelBgr(inPlace, inPlace, color, 128);
    EXPECT_EQ(inPlace[0], 105);
    EXPECT_EQ(inPlace[2], 140);

    BYTE bytes[3];
    // A COLORREF holds red in its lowest byte and a pixel holds blue first, so red 1 ends up in
    // bytes[2].
    ColorRefToBgr(bytes, RGB(1, 2, 3));
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[2], 1);
}

TEST_F(ImagePalette, BlendTableSelectors) {
    struct Row {
        int mode;
        const BYTE* layer;
        int layerMode;
    };
    const Row rows[] = {{0, nullptr, 0},
                        {1, nullptr, 1},
                        {2, GetMultiplyTable(), 2},
                        {11, nullptr, 0},
                        {12, nullptr, 0},
                        {13, GetDifferenceTable(), 13},
                        {14, GetExclusionTable(), 14},
                        {15, nullptr, 0},
                        {-3, nullptr, 0}};
    for (const Row& r : rows) {
        // The selector takes the mode by reference and may rewrite it, so it works on a copy and
        // r.mode stays intact for the failure message. Unsupported modes come back as 0. Dissolve
        // (1) has no table either but keeps its number, so a caller can still tell it from normal
        // painting.
        int mode = r.mode;
        EXPECT_EQ(GetLayerBlendTable(mode), r.layer) << r.mode;
        EXPECT_EQ(mode, r.layerMode) << r.mode;
    }
    // This selector turns dissolve into normal painting: 1 comes back as 0, where
    // GetLayerBlendTable left it at 1.
    int mode = 1;
    EXPECT_EQ(GetBlendTableNoDissolve(mode), nullptr);
    EXPECT_EQ(mode, 0);
    // The numbering differs here: 2 is screen but was multiply in GetLayerBlendTable, and 11 is
    // exclusion, which was 14 there. A mode passed to the wrong selector yields another table or
    // none, without an error.
    mode = 2;
    EXPECT_EQ(GetBlendTableByIndex(mode), GetScreenTable());
    mode = 11;
    EXPECT_EQ(GetBlendTableByIndex(mode), GetExclusionTable());
    mode = 1;
    EXPECT_EQ(GetBlendTableByIndex(mode), nullptr);
    EXPECT_EQ(mode, 1);
    mode = 12;
    EXPECT_EQ(GetBlendTableByIndex(mode), nullptr);
    EXPECT_EQ(mode, 0);
}

// A layer's stored blend byte picks its table: the layers' numbering has no
// multiply, so every mode from screen on sits one below its paint mode.
TEST_F(ImagePalette, StoredLayerBlendModesPickTheirTables) {
    struct Row {
        int stored;
        const BYTE* table;
        int kept;
    };
    const Row rows[] = {
        {0, nullptr, 0},
        {1, nullptr, 1},  // dissolve has no table and stays
        {2, GetScreenTable(), 2},
        {3, GetOverlayTable(), 3},
        {4, GetSoftLightTable(), 4},
        {5, GetHardLightTable(), 5},
        {6, GetDodgeTable(), 6},
        {7, GetBurnTable(), 7},
        {8, GetDarkenTable(), 8},
        {9, GetLightenTable(), 9},
        {10, GetDifferenceTable(), 10},
        {11, GetExclusionTable(), 11},
        {12, nullptr, 0},  // unknown bytes blend as normal
        {255, nullptr, 0},
        {-1, nullptr, 0},
    };
    for (const Row& r : rows) {
        // Again a copy, because the call writes the mode back: 0 to 11 return unchanged, while 12,
        // 255 and -1 return as 0.
        int mode = r.stored;
        EXPECT_EQ(GetBlendTableByIndex(mode), r.table) << r.stored;
        EXPECT_EQ(mode, r.kept) << r.stored;
    }
}

TEST_F(ImagePalette, CountColours) {
    C_Image rgb;
    // The count relies on Create leaving the pixels at zero: the untouched second row supplies
    // black as the third colour.
    ASSERT_TRUE(rgb.Create(3, 2, true, nullptr, 0));
    SetBgr(rgb, 0, 0, 1, 2, 3);
    SetBgr(rgb, 1, 0, 1, 2, 3);
    SetBgr(rgb, 2, 0, 255, 255, 255);
    int count = 0;
    ASSERT_TRUE(rgb.CountColors(count, nullptr, nullptr));
    EXPECT_EQ(count, 3);  // the black second row counts once
    C_Image mask;
    // A pixel counts where its mask value is not 0. The one mask pixel set below lies over the
    // white pixel, which leaves one colour.
    ASSERT_TRUE(mask.CreateGrey(3, 2));
    *mask.GetPixelAddress(2, 0) = 1;
    ASSERT_TRUE(rgb.CountColors(count, nullptr, &mask));
    EXPECT_EQ(count, 1);

    C_Image pal;
    ASSERT_TRUE(pal.Create(4, 1, false, GreyRamp(16).data(), 16));
    pal.GetBits()[1] = 7;
    int histogram[256];
    // A palette image needs a histogram to count into, so the call without one is refused. The
    // indices 0, 7, 0, 0 then give two used entries, with 3 pixels and 1 pixel.
    EXPECT_FALSE(pal.CountColors(count, nullptr, nullptr));
    ASSERT_TRUE(pal.CountColors(count, histogram, nullptr));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(histogram[0], 3);
    EXPECT_EQ(histogram[7], 1);
}

TEST_F(ImagePalette, DeleteUnusedEntriesKeepsPixels) {
    RGBQUAD table[16];
    CopyDefault16Palette(table);
    C_Image image;
    ASSERT_TRUE(image.Create(12, 1, false, table, 16));
    for (int x = 0; x < 12; ++x)
        image.GetBits()[x] = static_cast<BYTE>(x);
    // Entries 12 to 15 have no pixels and stand at the end of the table, so removing them leaves
    // the indices 0 to 11 and their colours in place.
    image.DeletePaletteEntries({PaletteDeleteRequest::unused, 0});
    EXPECT_EQ(image.GetColorCount(), 12);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(image.GetBits()[x], x);
    EXPECT_EQ(0, std::memcmp(image.GetPalette(), table, 12 * sizeof(RGBQUAD)));

    // Two entries always stay.
    C_Image single;
    // Both pixels are 0, so a single entry is in use, yet the deletion stops at two.
    ASSERT_TRUE(single.Create(2, 1, false, table, 16));
    single.DeletePaletteEntries({PaletteDeleteRequest::unused, 0});
    EXPECT_EQ(single.GetColorCount(), 2);
}

// Sorting keeps every pixel's colour while the table and indices move.
TEST_F(ImagePalette, SortPaletteRemapsPixelsAndDrawingColours) {
    RGBQUAD table[16];
    CopyDefault16Palette(table);
    C_Image image;
    ASSERT_TRUE(image.Create(6, 2, false, table, 16));
    // Index 15 occurs five times, 9 three times, and 0, 1, 3 and 12 once each. The first two
    // places after sorting by usage are therefore certain; the order among the ties is not tested.
    const BYTE indices[12] = {15, 15, 15, 9, 9, 1, 0, 15, 9, 12, 3, 15};
    for (int i = 0; i < 12; ++i)
        *image.GetPixelAddress(i % 6, i / 6) = indices[i];
    image.SetForegroundIndex(9);
    // Colours are noted before the sort, because an index refers to another table entry afterwards
    // and could not be compared directly.
    std::vector<COLORREF> before;
    for (int i = 0; i < 12; ++i)
        before.push_back(image.GetPixelColor(i % 6, i / 6));

    PaletteSortSpec byUsage;
    byUsage.key = kSortByUsage;
    byUsage.descending = 1;
    PaletteSortError error;
    ASSERT_EQ(image.SortPalette(byUsage, error), 1);
    EXPECT_EQ(image.GetColorCount(), 16);
    EXPECT_EQ(image.GetPaletteColor(0), RGB(255, 255, 255));  // white is used most
    EXPECT_EQ(image.GetPaletteColor(1), RGB(255, 0, 0));      // then red
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(image.GetPixelColor(i % 6, i / 6), before[i]) << i;
    // The drawing index follows its colour: red moves from entry 9 to entry 1.
    EXPECT_EQ(image.GetForegroundIndex(), 1);

    PaletteSortSpec badFormula;
    badFormula.key = kSortByFormula;
    // The formula lacks its second operand. The sort must fail and leave the pixel bytes as they
    // were, which the copy taken before the call shows.
    badFormula.formula = "r +";
    C_Image copy;
    ASSERT_TRUE(copy.Copy(&image));
    EXPECT_EQ(image.SortPalette(badFormula, error), 0);
    EXPECT_NE(error.status, 60020);
    EXPECT_EQ(0, std::memcmp(image.GetBits(), copy.GetBits(), image.GetBitsSize()));

    C_Image colour;
    // A 24-bit image has no colour table to sort, so the same request that worked above returns 0.
    ASSERT_TRUE(colour.Create(2, 2, true, nullptr, 0));
    EXPECT_EQ(colour.SortPalette(byUsage, error), 0);
}

TEST_F(ImagePalette, DeleteForegroundRemapsToNearest) {
    // RGBQUAD lists blue, green, red, so these entries are black, 250 red, 200 red and white.
    const RGBQUAD table[4] = {{0, 0, 0, 0}, {0, 0, 250, 0}, {0, 0, 200, 0}, {255, 255, 255, 0}};
    C_Image image;
    ASSERT_TRUE(image.Create(4, 1, false, table, 4));
    for (int x = 0; x < 4; ++x)
        image.GetBits()[x] = static_cast<BYTE>(x);
    image.SetForegroundIndex(1);
    image.SetBackgroundIndex(3);
    // Entry 1 goes and its pixel takes the nearest remaining colour. The entries above move down,
    // 2 to 1 and 3 to 2, and the pixels follow. The drawing indices must go through the same
    // change: the background stays on white as entry 2, and the foreground lands on 200 red.
    image.DeletePaletteEntries({PaletteDeleteRequest::foreground, 0});
    ASSERT_EQ(image.GetColorCount(), 3);
    const BYTE expected[4] = {0, 1, 1, 2};  // 250 red goes to 200 red
    EXPECT_EQ(0, std::memcmp(image.GetBits(), expected, 4));
    EXPECT_EQ(image.GetForegroundIndex(), 1);
    EXPECT_EQ(image.GetBackgroundIndex(), 2);
    EXPECT_EQ(image.GetForegroundColor(), RGB(200, 0, 0));

    // Rule 4: entries used by fewer than two pixels, from the top down.
    C_Image rare;
    ASSERT_TRUE(rare.Create(5, 1, false, table, 4));
    // Entries 0 to 3 are used 2, 0, 2 and 1 times. With a limit of 2, entries 3 and 1 fall below
    // it, and the 200 red then moves from entry 2 to entry 1.
    const BYTE pixels[5] = {0, 0, 2, 2, 3};
    std::memcpy(rare.GetBits(), pixels, 5);
    rare.DeletePaletteEntries({PaletteDeleteRequest::rarelyUsed, 2});
    EXPECT_EQ(rare.GetColorCount(), 2);  // entries 3 and 1 go, 0 and 2 stay
    // White differs from 200 red by 55 in one channel and 255 in two, but from black by 255 in all
    // three.
    EXPECT_EQ(rare.GetBits()[4], 1);     // white is nearer to the 200 red than to black
}

TEST_F(ImagePalette, Histogram) {
    const RGBQUAD blue = {255, 0, 0, 0};
    C_Image image;
    ASSERT_TRUE(image.Create(3, 2, false, &blue, 1));
    HistogramRecord h;
    image.ComputeHistogram(h, nullptr);
    EXPECT_EQ(h.pixelCount, 6);
    EXPECT_EQ(h.blue[255], 6);
    EXPECT_EQ(h.red[0], 6);
    EXPECT_EQ(h.green[0], 6);
    // This array averages the three channel counts of a value: (6 + 6 + 0) / 3 = 4 at value 0 and
    // (0 + 0 + 6) / 3 = 2 at value 255.
    EXPECT_EQ(h.mean[0], 4);
    EXPECT_EQ(h.mean[255], 2);
    EXPECT_DOUBLE_EQ(h.meanIndex[3], 255.0);  // blue group
    EXPECT_DOUBLE_EQ(h.meanIndex[1], 0.0);    // red group

    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(3, 2));
    *mask.GetPixelAddress(1, 1) = 9;
    // The record is reused, so ComputeHistogram has to reset it first; otherwise the count would
    // go from 6 to 7.
    image.ComputeHistogram(h, &mask);
    EXPECT_EQ(h.pixelCount, 1);
}

TEST_F(ImagePalette, SeparateAndCombineChannels) {
    C_Image rgb;
    ASSERT_TRUE(rgb.Create(2, 2, true, nullptr, 0));
    SetBgr(rgb, 0, 0, 30, 20, 10);
    SetBgr(rgb, 1, 1, 200, 100, 50);
    C_Image r, g, b;
    ASSERT_TRUE(r.CreateGrey(2, 2));
    ASSERT_TRUE(g.CreateGrey(2, 2));
    ASSERT_TRUE(b.CreateGrey(2, 2));
    rgb.SeparateChannels(r, g, b, 0);
    EXPECT_EQ(*r.GetPixelAddress(0, 0), 10);
    EXPECT_EQ(*g.GetPixelAddress(1, 1), 100);
    EXPECT_EQ(*b.GetPixelAddress(1, 1), 200);

    C_Image out;
    ASSERT_TRUE(out.Create(2, 2, true, nullptr, 0));
    ASSERT_TRUE(out.CombineChannels(r, g, b, 0));
    // The comparison covers whole rows with their padding, 8 bytes for 2 pixels of 3 bytes, so the
    // filler bytes of both images must agree too.
    EXPECT_EQ(0, std::memcmp(out.GetBits(), rgb.GetBits(), rgb.GetBitsSize()));

    // YCbCr there and back, within rounding.
    rgb.SeparateChannels(r, g, b, 1);
    ASSERT_TRUE(out.CombineChannels(r, g, b, 1));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(out.GetPixelAddress(1, 1)[i], rgb.GetPixelAddress(1, 1)[i], 2);

    // A smaller third channel limits the rectangle.
    C_Image small;
    ASSERT_TRUE(small.CreateGrey(1, 1));
    *small.GetPixelAddress(0, 0) = 77;
    out.FillBits(5);
    // r and g still hold planes from the YCbCr split and are read here as plain red and green, so
    // blue alone is compared. The 1 x 1 channel confines the writing to pixel (0, 0), and pixel
    // (1, 1) keeps the 5 from FillBits.
    ASSERT_TRUE(out.CombineChannels(r, g, small, 0));
    EXPECT_EQ(out.GetPixelAddress(0, 0)[0], 77);
    EXPECT_EQ(out.GetPixelAddress(1, 1)[0], 5);
    EXPECT_FALSE(r.CombineChannels(r, g, b, 0));  // grey targets are refused
}

TEST_F(ImagePalette, RampsMirrorFlipAndStrips) {
    C_Image ramp;
    ASSERT_TRUE(ramp.Create(2, 3, true, nullptr, 0));
    ASSERT_TRUE(ramp.FillLumaRamp(128, 128));
    // Rows from the bottom take luma (1 + 255 r) / 2: 0, 128, 255.
    const BYTE lumas[3] = {0, 128, 255};
    // r counts rows from the bottom while y counts from the top, hence 2 - r.
    for (int r = 0; r < 3; ++r) {
        BYTE red, green, blue;
        YccToRgb(lumas[r], 128, 128, red, green, blue);
        EXPECT_EQ(ramp.GetPixelAddress(1, 2 - r)[1], green) << r;
        EXPECT_EQ(ramp.GetPixelAddress(0, 2 - r)[2], red) << r;
    }
    ASSERT_TRUE(ramp.FillColorRamp(true, 0, 0));
    EXPECT_EQ(ramp.GetPixelAddress(0, 0)[2], 255);
    C_Image pal;
    ASSERT_TRUE(pal.Create(2, 2, false, nullptr, 0));
    EXPECT_FALSE(pal.FillLumaRamp(128, 128));

    C_Image m;
    ASSERT_TRUE(m.Create(3, 2, true, nullptr, 0));
    // The marked pixel goes from (0, 0) to (2, 0) by mirroring and on to (2, 1) by flipping, which
    // brings the black row up to y = 0. Bytes within the pixel keep their order: red 3 stays byte
    // 2.
    SetBgr(m, 0, 0, 1, 2, 3);
    m.MirrorHorizontal();
    EXPECT_EQ(m.GetPixelAddress(2, 0)[2], 3);
    m.FlipVertical();
    EXPECT_EQ(m.GetPixelAddress(2, 1)[0], 1);
    EXPECT_EQ(m.GetPixelAddress(2, 0)[0], 0);

    C_Image strip;
    // Levels 0 and 1 share 100 pixels, so the step lies between x = 49 and x = 50. The second call
    // replaces this strip with one of 255 pixels, where x = 254 has the value 254.
    ASSERT_TRUE(strip.CreateGreyStrip(true, 1));
    EXPECT_EQ(strip.GetSizeRecord(), CSize(100, 1));
    EXPECT_EQ(strip.GetPixelAddress(49, 0)[0], 0);
    EXPECT_EQ(strip.GetPixelAddress(50, 0)[1], 1);
    ASSERT_TRUE(strip.CreateGreyStrip(false, 255));
    EXPECT_EQ(strip.GetSizeRecord(), CSize(255, 1));
    EXPECT_EQ(strip.GetPixelAddress(254, 0)[2], 254);
}

TEST_F(ImagePalette, Colorize) {
    C_Image image;
    ASSERT_TRUE(image.Create(2, 1, true, nullptr, 0));
    SetBgr(image, 0, 0, 90, 90, 90);               // grey: stays grey
    SetBgr(image, 1, 0, 0, 0, 200);                // red
    // On a hue circle of 240 steps, 80 is a third of the way round from red. The red pixel is
    // checked by the order of its channels, not by exact values.
    ColorizeRequest request{1, 80, 240, nullptr};  // hue 80: green
    ASSERT_TRUE(image.Colorize(request));
    EXPECT_EQ(image.GetPixelAddress(0, 0)[0], 90);
    const BYTE* p = image.GetPixelAddress(1, 0);
    EXPECT_GT(p[1], p[2]);
    EXPECT_GT(p[1], p[0]);

    C_Image masked;
    ASSERT_TRUE(masked.Create(2, 1, true, nullptr, 0));
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(2, 1));
    *mask.GetPixelAddress(1, 0) = 255;
    // Black has luma 0, and a Cb of 127 above neutral adds about 1.772 * 127 = 225 to blue, well
    // over the 100 tested. The request holds a pointer to the mask, so the mask must outlive the
    // call.
    ColorizeRequest luma{0, 255, 128, &mask};  // Cb 255: blue
    ASSERT_TRUE(masked.Colorize(luma));
    EXPECT_EQ(masked.GetPixelAddress(0, 0)[0], 0);  // mask 0 keeps the pixel
    EXPECT_GT(masked.GetPixelAddress(1, 0)[0], 100);
    C_Image wrongMask;
    ASSERT_TRUE(wrongMask.CreateGrey(3, 3));
    luma.mask = &wrongMask;
    EXPECT_FALSE(masked.Colorize(luma));
}

// A = (blue 10, green 100, red 200), B = (50, 60, 250); brightness 103 and 120.
TEST_F(ImagePalette, OperateWithCombinesPaintsAndMixes) {
    struct Case {
        const char* name;
        int mode;
        ImageOperationSettings settings;  // operation, offset, divisor, clip, percent, modeOpacity
        BYTE expected[3];
    };
    // Without clipping a result keeps its low 8 bits: 200 + 250 = 450 gives 194, and 10 - 50 = -40
    // gives 216. The product over 255 truncates, 6000 / 255 = 23, while the multiply table rounds
    // the same product to 24.
    const Case cases[] = {
        {"B", 0, {0, 0, 1, 1, 100, 100, 0}, {50, 60, 250}},
        {"sum clipped", 0, {1, 0, 1, 1, 100, 100, 0}, {60, 160, 255}},
        {"sum wraps", 0, {1, 0, 1, 0, 100, 100, 0}, {60, 160, 194}},
        {"difference clipped", 0, {2, 0, 1, 1, 100, 100, 0}, {0, 40, 0}},
        {"difference wraps", 0, {2, 0, 1, 0, 100, 100, 0}, {216, 40, 206}},
        {"product over 255", 0, {3, 0, 255, 1, 100, 100, 0}, {1, 23, 196}},
        {"absolute plus offset", 0, {4, 10, 1, 1, 100, 100, 0}, {50, 50, 60}},
        {"darker pixel", 0, {5, 0, 1, 1, 100, 100, 0}, {10, 100, 200}},
        {"lighter pixel", 0, {6, 0, 1, 1, 100, 100, 0}, {50, 60, 250}},
        {"divisor 0 counts as 1", 0, {0, 0, 0, 1, 100, 100, 0}, {50, 60, 250}},
        {"opacity 0 keeps A", 0, {0, 0, 1, 1, 0, 100, 0}, {10, 100, 200}},
        {"opacity 50 mixes 128", 0, {0, 0, 1, 1, 50, 100, 0}, {30, 80, 225}},
        // The paint table's row is the combined colour, its column A.
        {"multiply mode", 2, {0, 0, 1, 1, 100, 100, 0}, {2, 24, 196}},
        {"difference mode", 13, {0, 0, 1, 1, 100, 100, 0}, {40, 40, 50}},
        {"dodge mode", 7, {0, 0, 1, 1, 100, 100, 0}, {12, 130, 255}},
        // Darken by 8 has no function in this selector: normal painting.
        {"mode 11 paints normally", 11, {0, 0, 1, 1, 100, 100, 0}, {50, 60, 250}},
    };
    C_Image first, second;
    ASSERT_TRUE(first.Create(1, 1, true, nullptr, 0));
    ASSERT_TRUE(second.Create(1, 1, true, nullptr, 0));
    // Brightness is the plain mean, 310 / 3 = 103 for A and 360 / 3 = 120 for B. The darker and
    // lighter operations pick whole pixels by it, so the darker result keeps A's green 100
    // although B has 60. Luma weights would give about 120 and 116 and reverse the choice.
    SetBgr(first, 0, 0, 10, 100, 200);
    SetBgr(second, 0, 0, 50, 60, 250);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_Image image;
        ASSERT_TRUE(image.Create(1, 1, true, nullptr, 0));
        // The dodge case depends on which source is the table row: with B as the row, blue is 10 *
        // 255 / (255 - 50) = 12; swapped, it would be 50 * 255 / (255 - 10) = 52.
        ASSERT_TRUE(image.OperateWith(c.mode, first, second, c.settings));
        const BYTE* p = image.GetPixelAddress(0, 0);
        // Widening to int makes a failure print numbers instead of characters, with the three
        // channels together.
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}),
                  (std::vector<int>{c.expected[0], c.expected[1], c.expected[2]}));
    }
}

TEST_F(ImagePalette, OperateWithSourcesAndFailures) {
    const ImageOperationSettings difference{2, 0, 1, 1, 100, 100, 0};
    // A palette source goes through its colour table; this image may be a source.
    const RGBQUAD table[1] = {{50, 60, 250, 0}};
    C_Image palette;
    ASSERT_TRUE(palette.Create(1, 1, false, table, 1));
    C_Image image;
    ASSERT_TRUE(image.Create(2, 1, true, nullptr, 0));
    SetBgr(image, 0, 0, 100, 100, 255);
    SetBgr(image, 1, 0, 7, 8, 9);
    // The image is target and first source at once. Palette index 0 stands for (50, 60, 250), so
    // the differences are 100 - 50, 100 - 60 and 255 - 250.
    ASSERT_TRUE(image.OperateWith(0, image, palette, difference));
    const BYTE* p = image.GetPixelAddress(0, 0);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{50, 40, 5}));
    // The 1-pixel source limits the walk: the second pixel is left.
    EXPECT_EQ(image.GetPixelAddress(1, 0)[0], 7);

    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(2, 1));
    EXPECT_FALSE(grey.OperateWith(0, image, image, difference));
    ImageOperationSettings unknown = difference;
    // An unknown operation must be refused before a pixel is written: blue still holds the 50 from
    // the run above.
    unknown.operation = 7;
    EXPECT_FALSE(image.OperateWith(0, image, image, unknown));
    EXPECT_EQ(image.GetPixelAddress(0, 0)[0], 50);
    C_Image empty;
    EXPECT_FALSE(image.OperateWith(0, image, empty, difference));
}

TEST_F(ImagePalette, ConvertTo24BitAndFormatTests) {
    const RGBQUAD table[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    C_Image pal;
    ASSERT_TRUE(pal.Create(2, 1, false, table, 2));
    pal.GetBits()[1] = 1;
    C_Image pal2;
    ASSERT_TRUE(pal2.Copy(&pal));
    EXPECT_TRUE(pal.IsSameFormat(pal2));
    // One changed table colour makes the formats differ, while IsSameSizeAndFormat still accepts
    // the pair. Code that needs equal palettes has to ask IsSameFormat.
    pal2.GetPalette()[1].rgbRed = 9;
    EXPECT_FALSE(pal.IsSameFormat(pal2));
    EXPECT_TRUE(pal.IsSameSizeAndFormat(pal2));

    ASSERT_TRUE(pal.ConvertTo24Bit());
    EXPECT_TRUE(pal.Is24Bit());
    EXPECT_EQ(pal.GetPixelColor(1, 0), RGB(6, 5, 4));
    // An image that is 24-bit already counts as converted, so repeating the call succeeds; an
    // empty image fails.
    EXPECT_TRUE(pal.ConvertTo24Bit());
    EXPECT_FALSE(pal.IsSameSizeAndFormat(pal2));
    C_Image empty;
    EXPECT_FALSE(empty.ConvertTo24Bit());
    // An empty image does not even match itself in size.
    EXPECT_FALSE(empty.IsSameSize(empty));

    C_Image g1, g2;
    ASSERT_TRUE(g1.CreateGrey(1, 1));
    ASSERT_TRUE(g2.CreateGrey(5, 5));
    EXPECT_TRUE(g1.IsSameFormat(g2));
    EXPECT_FALSE(g1.IsSameFormat(pal2));
}

TEST_F(ImagePalette, BmpFileHeaderAndPaletteCopies) {
    C_Image image;
    ASSERT_TRUE(image.Create(3, 2, false, GreyRamp(5).data(), 5));
    BITMAPFILEHEADER h;
    // With true the headers take 14 + 40 = 54 bytes and the five palette entries 4 bytes each.
    // Rows of 3 pixels are padded to 4, so the pixels add 2 * 4 = 8. With false the core header
    // applies: 14 + 12 = 26 bytes and 3 bytes per entry.
    image.MakeBmpFileHeader(h, true);
    // The braces copy the packed header fields into temporaries, because EXPECT_EQ binds
    // references and bfSize lies at offset 2, which is not aligned for a DWORD.
    EXPECT_EQ(WORD{h.bfType}, 0x4D42);
    EXPECT_EQ(DWORD{h.bfOffBits}, 54u + 20u);
    EXPECT_EQ(DWORD{h.bfSize}, 54u + 20u + 8u);
    image.MakeBmpFileHeader(h, false);
    EXPECT_EQ(DWORD{h.bfOffBits}, 26u + 15u);

    RGBQUAD copy[256];
    EXPECT_EQ(image.CopyPaletteTo(copy, 0), 5);
    EXPECT_EQ(copy[4].rgbRed, 4);
    CPalette palette;
    EXPECT_TRUE(image.CreateGdiPalette(palette));
    EXPECT_EQ(palette.GetEntryCount(), 5);
    C_Image rgb;
    ASSERT_TRUE(rgb.Create(1, 1, true, nullptr, 0));
    EXPECT_FALSE(rgb.CreateGdiPalette(palette));
    EXPECT_EQ(rgb.CopyPaletteTo(copy, 0), 0);

    C_DeformCurves curves{};
    // 7 is a marker that differs from the default 1: passing false must leave this field alone,
    // and passing true further down resets it.
    curves.horizontalFromCentre = 7;
    InitChannelMapRecord(curves, false);
    EXPECT_EQ(curves.horizontalFromCentre, 7);
    EXPECT_EQ(curves.verticalMap[200], 200);
    EXPECT_EQ(curves.verticalPointCount, 4);
    EXPECT_EQ(curves.verticalPoints[3], 0);
    EXPECT_EQ(curves.verticalPoints[4], 255);
    EXPECT_EQ(curves.horizontalPoints[8], 0);
    EXPECT_EQ(curves.curveMode, 1);
    InitChannelMapRecord(curves, true);
    EXPECT_EQ(curves.horizontalFromCentre, 1);
}
