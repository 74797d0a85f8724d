#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/Numbers.h"
#include "common/Random.h"
#include "common/Sizes.h"
#include "image/tests/ImageTestUtil.h"
#include "paint/BrushDefinition.h"
#include "paint/BrushFalloff.h"

namespace {

class BrushTip : public ::testing::Test {
public:
    void SetUp() override {
        InitImageCore();
        ASSERT_TRUE(tip_.CreateGrey(400, 400));
    }

    // The top-left n x n square, rows from the top.
    std::vector<std::vector<int>> Square(int n) const { return SquareOf(tip_, n); }
    static std::vector<std::vector<int>> SquareOf(const C_Image& image, int n) {
        std::vector<std::vector<int>> rows(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                rows[static_cast<size_t>(i)].push_back(*image.GetPixelAddress(j, i));
        return rows;
    }

    C_Image tip_;
};

// A grey picture of the size with every pixel at value.
std::unique_ptr<C_Image> FlatPicture(int w, int h, int value) {
    auto picture = std::make_unique<C_Image>();
    EXPECT_TRUE(picture->CreateGrey(w, h));
    picture->FillBits(value);
    return picture;
}

void MakeOnePictureBrush(C_BrushDefinition& brush, std::unique_ptr<C_Image> picture) {
    int w = 0, h = 0;
    picture->GetSize(w, h);
    brush.m_picture = std::move(picture);
    brush.m_pictureMode = C_BrushDefinition::kOnePicture;
    brush.m_diameter = std::max(w, h);
}

}  // namespace

TEST_F(BrushTip, TipSizeByDiameterHardnessLevelAndScale) {
    struct Case {
        int diameter, hardness, level;
        bool softEdge;
        int expected;
    };
    const Case cases[] = {
        {25, 0, 255, true, 40},                            // 1.6 times the diameter
        {25, 100, 255, true, 26},                          // about 1.055 times
        {25, 0, 255, false, 25},  {25, 0, 128, true, 20},  // v = 13, 13 x 1.6 = 20.8
        {10, 55, 255, true, 13},                           // k = 0.5: 1.3 times
        {200, 0, 255, true, 320}, {1, 100, 255, true, 1}, {200, 0, 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.diameter << " " << c.hardness << " " << c.level);
        C_BrushDefinition brush;
        brush.SetShape(c.diameter, c.hardness, 1, 25, 0, 100, 100);
        EXPECT_EQ(brush.GetTipSize(c.level, c.softEdge), c.expected);
        if (c.softEdge && c.expected >= 2) {
            EXPECT_EQ(brush.RenderTip(tip_, c.level, false, false, false, true, nullptr), c.expected);
        }
    }
    // Picture tips: the diameter, scaled when the scale is on; the level is not used.
    C_BrushDefinition picture;
    MakeOnePictureBrush(picture, FlatPicture(100, 50, 200));
    picture.m_scale = 128;
    EXPECT_EQ(picture.GetTipSize(7, true), 50);
    picture.m_scaleOn = 0;
    EXPECT_EQ(picture.GetFullTipSize(), 100);
}

TEST_F(BrushTip, LevelZeroAndTinyTipsAreOnePixel) {
    C_BrushDefinition brush;
    C_Image colour;
    ASSERT_TRUE(colour.Create(4, 4, true, nullptr, 0));
    colour.FillBits(9);
    tip_.FillBits(9);
    EXPECT_EQ(brush.RenderTip(tip_, 0, false, false, false, true, &colour), 1);
    EXPECT_EQ(*tip_.GetPixelAddress(0, 0), 0);
    EXPECT_EQ(colour.GetPixelAddress(0, 0)[2], 0);
    EXPECT_EQ(brush.m_tipLevel, 0);
    EXPECT_EQ(brush.RenderTip(tip_, 0, false, false, true, true, nullptr), 1);
    EXPECT_EQ(*tip_.GetPixelAddress(0, 0), 255);
    EXPECT_EQ(brush.m_tipLevel, 255);

    // N below 2 holds the inside value; the level is half of it.
    brush.SetShape(1, 100, 1, 25, 0, 100, 100);
    EXPECT_EQ(brush.RenderTip(tip_, 255, false, false, false, true, nullptr), 1);
    EXPECT_EQ(*tip_.GetPixelAddress(0, 0), 255);
    EXPECT_EQ(brush.m_tipLevel, 127);
    EXPECT_EQ(brush.RenderTip(tip_, 255, false, false, true, true, nullptr), 1);
    EXPECT_EQ(*tip_.GetPixelAddress(0, 0), 0);
    EXPECT_EQ(brush.m_tipLevel, 0);
    EXPECT_EQ(brush.m_dabCount, 4);
    brush.ResetDabCount();
    EXPECT_EQ(brush.m_dabCount, 0);
}

// N = 3: rows sit at y = -0.5 and +0.5 (the middle row is the first row's
// twin), columns at -1, 0, +1; q = (x^2 + y^2) / 2.25 on a round soft tip.
TEST_F(BrushTip, OddSideShiftsRowsHalfAPixel) {
    C_BrushDefinition brush;
    brush.SetShape(2, 0, 1, 25, 0, 100, 100);
    ASSERT_EQ(brush.RenderTip(tip_, 255, false, false, false, true, nullptr), 3);
    // idx 190 -> falloff[65] = 37, idx 85 -> falloff[170] = 196.
    const std::vector<int> row = {37, 196, 37};
    EXPECT_EQ(Square(3), (std::vector<std::vector<int>>{row, row, row}));
    EXPECT_EQ(brush.m_tipLevel, 37);
    // Inverted: a linear ramp, value = idx.
    ASSERT_EQ(brush.RenderTip(tip_, 255, false, false, true, true, nullptr), 3);
    const std::vector<int> inverted = {190, 85, 190};
    EXPECT_EQ(Square(3), (std::vector<std::vector<int>>{inverted, inverted, inverted}));
    EXPECT_EQ(brush.m_tipLevel, 190);
}

TEST_F(BrushTip, RoundnessAndAngle) {
    // Roundness 1 still gives a minor axis of 2 pixels; the angle turns it.
    C_BrushDefinition bar;
    bar.SetShape(4, 100, 1, 25, 0, 1, 100);
    ASSERT_EQ(bar.RenderTip(tip_, 255, false, false, false, true, nullptr), 4);
    const std::vector<int> empty(4, 0), full(4, 255);
    EXPECT_EQ(Square(4), (std::vector<std::vector<int>>{empty, full, full, empty}));
    bar.SetShape(4, 100, 1, 25, 90, 1, 100);
    bar.RenderTip(tip_, 255, false, false, false, true, nullptr);
    const std::vector<int> column = {0, 255, 255, 0};
    EXPECT_EQ(Square(4), (std::vector<std::vector<int>>{column, column, column, column}));
    // The diagram's mask uses the same ellipse without the soft edge.
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(4, 4));
    bar.RenderShapeMask(mask, 4);
    EXPECT_EQ(SquareOf(mask, 4), (std::vector<std::vector<int>>{column, column, column, column}));

    // Roundness 100 ignores the angle; below it the angle matters.
    C_BrushDefinition round, turned;
    round.SetShape(30, 20, 1, 25, 0, 100, 100);
    turned.SetShape(30, 20, 1, 25, 33, 100, 100);
    const int n = round.RenderFullTip(tip_, false, false);
    const auto upright = Square(n);
    turned.RenderFullTip(tip_, false, false);
    EXPECT_EQ(Square(n), upright);
    turned.SetShape(30, 20, 1, 25, 33, 60, 100);
    turned.RenderFullTip(tip_, false, false);
    EXPECT_NE(Square(n), upright);
}

// Seed 1 gives the draws 7, 49, 73, 58, ... (the minimal standard
// generator): with density 50 the first two inside pixels of the top row
// stay and the next two fall; the bottom row mirrors them.
TEST_F(BrushTip, DensityDropsPixelsSymmetricallyFromTheSeed) {
    C_BrushDefinition solid;
    solid.SetShape(10, 100, 1, 25, 0, 100, 100);
    C_Image full;
    ASSERT_TRUE(full.CreateGrey(10, 10));
    ASSERT_EQ(solid.RenderTip(full, 255, false, false, false, true, nullptr), 10);
    const auto whole = SquareOf(full, 10);
    for (int j = 0; j < 10; ++j)
        ASSERT_EQ(whole[0][j] != 0, j >= 3 && j <= 6) << j;

    C_BrushDefinition brush;
    brush.SetShape(10, 100, 1, 25, 0, 100, 50);
    SetRandomSeed(1);
    ASSERT_EQ(brush.RenderTip(tip_, 255, false, false, false, true, nullptr), 10);
    const auto tip = Square(10);
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(tip[0][j], j == 5 || j == 6 ? 0 : whole[0][j]) << j;
        EXPECT_EQ(tip[9][9 - j], tip[0][j]) << j;
    }
    int holes = 0, inside = 0;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            EXPECT_EQ(tip[i][j], tip[9 - i][9 - j]) << i << "," << j;
            if (whole[i][j] != 0) {
                ++inside;
                holes += tip[i][j] == 0;
            }
        }
    EXPECT_GT(holes, inside / 4);
    EXPECT_LT(holes, inside * 3 / 4);
    // Density off keeps every pixel; so does a threshold, whatever densityOn says.
    brush.RenderTip(tip_, 255, false, false, false, false, nullptr);
    EXPECT_EQ(Square(10), whole);
    brush.RenderTip(tip_, 255, true, false, false, true, nullptr);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            EXPECT_EQ(tip_.GetPixelAddress(j, i)[0], whole[i][j] != 0 ? 255 : 0) << i << "," << j;
}

TEST_F(BrushTip, ThresholdAndOutlineBinarise) {
    C_BrushDefinition brush;
    brush.SetShape(12, 0, 1, 25, 0, 100, 100);
    const int n = brush.RenderFullTip(tip_, false, false);
    const auto soft = Square(n);
    brush.RenderFullTip(tip_, true, false);
    const auto hard = Square(n);
    brush.RenderFullTip(tip_, true, true);
    const auto outline = Square(n);
    int outlinePixels = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Every non-zero pixel reaches the level (the smallest non-zero value).
            EXPECT_EQ(hard[i][j], soft[i][j] != 0 ? 255 : 0);
            if (outline[i][j] == 0)
                continue;
            ++outlinePixels;
            EXPECT_EQ(hard[i][j], 255);
            const bool touchesOutside = i == 0 || j == 0 || i == n - 1 || j == n - 1 || hard[i - 1][j] == 0 ||
                                        hard[i + 1][j] == 0 || hard[i][j - 1] == 0 || hard[i][j + 1] == 0;
            EXPECT_TRUE(touchesOutside) << i << "," << j;
        }
    EXPECT_GT(outlinePixels, 0);
    EXPECT_EQ(outline[n / 2][n / 2], 0);
    // Inverted: only the outside (255) stays 255.
    brush.RenderTip(tip_, 255, true, false, true, false, nullptr);
    const auto inverted = Square(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(inverted[i][j], soft[i][j] == 0 ? 255 : 0);
}

TEST_F(BrushTip, PictureTips) {
    struct Case {
        const char* name;
        int w, h, value, scale, level;
        int expectedN, expectedW, expectedH, expectedTipLevel;
    };
    const Case cases[] = {
        // 100 x 50 at full size: placed 25 rows down in a 100 x 100 square.
        {"full", 100, 50, 200, 255, 255, 100, 100, 50, 55},
        {"all zero", 100, 50, 0, 255, 255, 100, 100, 50, 128},
        // Scale 128: level 128, w = 50, h = 25.
        {"scaled", 100, 50, 200, 128, 255, 50, 50, 25, 55},
        {"portrait", 30, 60, 100, 255, 255, 60, 30, 60, 155},
        {"level", 100, 50, 200, 255, 51, 20, 20, 10, 55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C_BrushDefinition brush;
        MakeOnePictureBrush(brush, FlatPicture(c.w, c.h, c.value));
        brush.m_scale = static_cast<BYTE>(c.scale);
        tip_.FillBits(7);
        ASSERT_EQ(brush.RenderTip(tip_, c.level, false, false, true, true, nullptr), c.expectedN);
        EXPECT_EQ(brush.m_tipLevel, c.expectedTipLevel);
        EXPECT_EQ(brush.m_threshold, c.expectedTipLevel);  // follows the level while not manual
        const int x0 = (c.expectedN - c.expectedW) / 2, y0 = (c.expectedN - c.expectedH) / 2;
        const auto square = Square(c.expectedN);
        for (int i = 0; i < c.expectedN; ++i)
            for (int j = 0; j < c.expectedN; ++j) {
                const bool in = i >= y0 && i < y0 + c.expectedH && j >= x0 && j < x0 + c.expectedW;
                ASSERT_EQ(square[i][j], in ? c.value : 0) << i << "," << j;
            }
        EXPECT_EQ(*tip_.GetPixelAddress(c.expectedN, 0), 0);  // the whole image was cleared
    }
}

TEST_F(BrushTip, PictureTipThresholdAndColourPicture) {
    // Left half 50, right half 150: a manual threshold of 100 keeps the right half.
    auto picture = FlatPicture(4, 4, 50);
    for (int y = 0; y < 4; ++y)
        picture->GetPixelAddress(2, y)[0] = picture->GetPixelAddress(3, y)[0] = 150;
    C_BrushDefinition brush;
    MakeOnePictureBrush(brush, std::move(picture));
    brush.SetThreshold(true, 100);
    ASSERT_EQ(brush.RenderTip(tip_, 255, true, false, false, false, nullptr), 4);
    const std::vector<int> row = {0, 0, 255, 255};
    EXPECT_EQ(Square(4), (std::vector<std::vector<int>>{row, row, row, row}));
    EXPECT_EQ(brush.m_threshold, 100);
    EXPECT_EQ(brush.m_tipLevel, 155);  // 255 - mean 100
    // Not manual: binarised at the tip level 155, so nothing reaches it.
    brush.SetThreshold(false, 100);
    brush.RenderTip(tip_, 255, true, false, false, false, nullptr);
    EXPECT_EQ(Square(4)[0], (std::vector<int>{0, 0, 0, 0}));

    // Two pictures: the colour picture lands at the tip's rectangle.
    C_BrushDefinition two;
    MakeOnePictureBrush(two, FlatPicture(4, 2, 90));
    two.m_pictureMode = C_BrushDefinition::kTwoPictures;
    two.m_colourPicture = std::make_unique<C_Image>();
    ASSERT_TRUE(two.m_colourPicture->Create(4, 2, true, nullptr, 0));
    two.m_colourPicture->FillColor(RGB(10, 20, 30));
    C_Image colour;
    ASSERT_TRUE(colour.Create(8, 8, true, nullptr, 0));
    colour.FillBits(0);
    ASSERT_EQ(two.RenderTip(tip_, 255, false, false, false, true, &colour), 4);
    EXPECT_EQ(colour.GetPixelColor(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(colour.GetPixelColor(0, 1), RGB(10, 20, 30));
    EXPECT_EQ(colour.GetPixelColor(3, 2), RGB(10, 20, 30));
    EXPECT_EQ(colour.GetPixelColor(3, 3), RGB(0, 0, 0));
}

// A tip larger than the image it goes into is refused, not written past it.
TEST_F(BrushTip, RefusesAnImageTooSmallForTheTip) {
    C_Image small;
    ASSERT_TRUE(small.CreateGrey(10, 10));
    small.FillBits(3);
    C_BrushDefinition brush;
    brush.SetShape(25, 0, 1, 25, 0, 100, 100);
    EXPECT_EQ(brush.RenderFullTip(small, false, false), 0);
    EXPECT_EQ(*small.GetPixelAddress(0, 0), 3);
}

TEST(BrushAngle, NormalizeFoldsWithPeriod180) {
    const std::pair<int, int> cases[] = {{270, 90},  {-270, -90},  {360, 180}, {181, 1},   {-181, -1},
                                         {180, 180}, {-180, -180}, {0, 0},     {540, 180}, {-360, -180}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(C_BrushDefinition::NormalizeAngle(in), out) << in;
    C_BrushDefinition brush;
    brush.SetAngle(44.6);
    EXPECT_EQ(brush.m_angle, 45);
    brush.SetAngle(270.2);
    EXPECT_EQ(brush.m_angle, 90);
    // The clamp does not fold: a stored 270 becomes 180.
    brush.m_angle = 270;
    brush.ClampParameters();
    EXPECT_EQ(brush.m_angle, 180);
}

TEST(BrushParameters, ClampResetAndCopies) {
    InitImageCore();
    C_BrushDefinition brush;
    EXPECT_EQ(brush.m_threshold, 0);  // until the first clamp
    brush.SetShape(500, -5, 1, 5000, 270, 0, 0);
    EXPECT_EQ(brush.m_diameter, 200);
    EXPECT_EQ(brush.m_hardness, 0);
    EXPECT_EQ(brush.m_spacing, 1000);
    EXPECT_EQ(brush.m_angle, 180);
    EXPECT_EQ(brush.m_roundness, 1);
    EXPECT_EQ(brush.m_density, 1);
    EXPECT_EQ(brush.m_threshold, 1);

    // Copies are deep and leave the name; taking pictures empties the source.
    C_BrushDefinition source;
    std::strcpy(source.m_name, "source");
    MakeOnePictureBrush(source, FlatPicture(5, 3, 60));
    source.m_pictureData = {1, 2, 3};
    source.m_hardness = 40;
    C_BrushDefinition copy;
    bool failed = true;
    copy.CopyFrom(source, &failed);
    EXPECT_FALSE(failed);
    EXPECT_STREQ(copy.m_name, "");
    EXPECT_EQ(copy.GetPictureMode(), C_BrushDefinition::kOnePicture);
    EXPECT_EQ(copy.m_hardness, 40);
    EXPECT_EQ(copy.m_pictureData, source.m_pictureData);
    ASSERT_TRUE(copy.m_picture);
    EXPECT_NE(copy.m_picture.get(), source.m_picture.get());
    source.m_picture->FillBits(0);
    EXPECT_EQ(*copy.m_picture->GetPixelAddress(0, 0), 60);

    // A picture mode without its picture falls back to the computed tip.
    C_BrushDefinition broken;
    broken.m_pictureMode = C_BrushDefinition::kTwoPictures;
    copy.CopyFrom(broken, &failed);
    EXPECT_EQ(copy.GetPictureMode(), C_BrushDefinition::kComputedTip);
    EXPECT_FALSE(copy.m_picture);

    C_BrushDefinition taker;
    taker.TakePicturesFrom(source);
    EXPECT_EQ(taker.GetPictureMode(), C_BrushDefinition::kOnePicture);
    EXPECT_TRUE(taker.m_picture);
    EXPECT_EQ(taker.m_pictureData, (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(source.GetPictureMode(), C_BrushDefinition::kComputedTip);
    EXPECT_FALSE(source.m_picture);
    EXPECT_TRUE(source.m_pictureData.empty());

    // Reset keeps the name and threshold.
    std::strcpy(taker.m_name, "kept");
    taker.m_threshold = 77;
    taker.Reset();
    EXPECT_EQ(taker.GetPictureMode(), C_BrushDefinition::kComputedTip);
    EXPECT_FALSE(taker.m_picture);
    EXPECT_EQ(taker.m_diameter, 25);
    EXPECT_EQ(taker.m_roundness, 50);
    EXPECT_STREQ(taker.m_name, "kept");
    EXPECT_EQ(taker.m_threshold, 77);
}

TEST(BrushSpacing, UnitAtLevel) {
    InitImageCore();
    struct Case {
        int diameter, roundness, level, expected;
    };
    const Case cases[] = {{25, 50, 255, 13}, {25, 100, 128, 13}, {1, 1, 255, 1}, {200, 100, 255, 200}};
    for (const auto& c : cases) {
        C_BrushDefinition brush;
        brush.SetShape(c.diameter, 0, 1, 25, 0, c.roundness, 100);
        EXPECT_EQ(brush.GetSpacing(c.level), c.expected) << c.diameter << " " << c.level;
    }
    // Picture tips: the shorter side once the longer is scaled to the level.
    C_BrushDefinition picture;
    MakeOnePictureBrush(picture, FlatPicture(100, 50, 9));
    EXPECT_EQ(picture.GetSpacing(255), 50);
    picture.m_scale = 128;
    EXPECT_EQ(picture.GetSpacing(255), 25);
    picture.m_scaleOn = 0;
    EXPECT_EQ(picture.GetSpacing(51), 10);
}

TEST(BrushDiagram, RoundnessFromDistance) {
    InitImageCore();
    const RECT rect = {0, 0, 300, 200};
    const int n = C_BrushDefinition::GetShapeDiagramSize(rect);
    EXPECT_EQ(n, 200 - (2 * GetDragTolerance() + 20));
    ASSERT_GT(n, 4);
    C_BrushDefinition brush;
    brush.SetRoundnessFromDistance(n / 4.0, rect);
    EXPECT_NEAR(brush.m_roundness, 50, 1);
    brush.SetRoundnessFromDistance(0.0, rect);
    EXPECT_EQ(brush.m_roundness, 1);
    brush.SetRoundnessFromDistance(n, rect);
    EXPECT_EQ(brush.m_roundness, 100);
}

TEST(BrushPictureFromRegion, OneAndTwoPictures) {
    InitImageCore();
    // 4 x 2 colour image; the mask leaves out (2, 0).
    C_Image colour, mask;
    ASSERT_TRUE(colour.Create(4, 2, true, nullptr, 0));
    colour.FillColor(RGB(30, 60, 90));
    BYTE* p = colour.GetPixelAddress(1, 0);
    p[0] = p[1] = p[2] = 255;  // white: 255 - 255 = 0
    ASSERT_TRUE(mask.CreateGrey(4, 2));
    mask.FillBits(255);
    mask.GetPixelAddress(2, 0)[0] = 0;

    C_BrushDefinition brush;
    ASSERT_TRUE(brush.MakePictureBrush(colour, mask, 1, 0, 4, 2, false, 0, 125));
    EXPECT_EQ(brush.GetPictureMode(), C_BrushDefinition::kOnePicture);
    EXPECT_EQ(brush.m_spacingOn, 0);
    EXPECT_EQ(brush.m_spacing, 125);
    EXPECT_EQ(brush.m_diameter, 3);
    ASSERT_TRUE(brush.m_picture);
    EXPECT_TRUE(brush.m_picture->HasGreyPalette());
    EXPECT_EQ(BrushTip::SquareOf(*brush.m_picture, 2), (std::vector<std::vector<int>>{{0, 0}, {195, 195}}));
    EXPECT_EQ(*brush.m_picture->GetPixelAddress(2, 0), 195);  // 255 - (30 + 60 + 90) / 3

    // Palette images go through their colour table.
    const RGBQUAD table[2] = {{0, 0, 0, 0}, {30, 30, 30, 0}};
    C_Image indexed;
    ASSERT_TRUE(indexed.Create(2, 2, false, table, 2));
    indexed.FillBits(1);
    ASSERT_TRUE(brush.MakePictureBrush(indexed, mask, 0, 0, 2, 2, false, 1, 125));
    EXPECT_EQ(*brush.m_picture->GetPixelAddress(0, 1), 225);

    // Regions larger than 200 x 200 are fitted keeping the aspect.
    struct Case {
        int w, h;
        bool two;
        int ew, eh;
    };
    const Case sizes[] = {{400, 100, false, 200, 50}, {300, 300, true, 200, 200}, {50, 20, true, 50, 20}};
    for (const auto& c : sizes) {
        C_Image big, bigMask;
        ASSERT_TRUE(big.Create(c.w, c.h, true, nullptr, 0));
        big.FillColor(RGB(0, 0, 0));
        ASSERT_TRUE(bigMask.CreateGrey(c.w, c.h));
        bigMask.FillBits(255);
        C_BrushDefinition fitted;
        ASSERT_TRUE(fitted.MakePictureBrush(big, bigMask, 0, 0, c.w, c.h, c.two, 1, 125));
        int w = 0, h = 0;
        fitted.m_picture->GetSize(w, h);
        EXPECT_EQ(w, c.ew);
        EXPECT_EQ(h, c.eh);
        EXPECT_EQ(fitted.m_diameter, std::max(c.ew, c.eh));
        // The resampler may lose a level or two on a flat field.
        EXPECT_NEAR(*fitted.m_picture->GetPixelAddress(w / 2, h / 2), 255, 3);
        if (c.two) {
            EXPECT_EQ(fitted.GetPictureMode(), C_BrushDefinition::kTwoPictures);
            ASSERT_TRUE(fitted.m_colourPicture);
            EXPECT_TRUE(fitted.m_colourPicture->Is24Bit());
            EXPECT_TRUE(fitted.m_picture->IsSameSize(*fitted.m_colourPicture));
            EXPECT_TRUE(fitted.m_picture->HasGreyPalette());
        }
    }
    // An empty region leaves the brush without pictures.
    EXPECT_FALSE(brush.MakePictureBrush(colour, mask, 2, 0, 2, 2, false, 1, 125));
    EXPECT_FALSE(brush.m_picture);
}

// Previews: halving until the tip fits, seeded so that they do not flicker,
// the tip shown black on white.
TEST_F(BrushTip, PreviewImageFitsAndRepeats) {
    C_BrushDefinition brush;
    brush.SetShape(100, 100, 1, 25, 0, 100, 30);
    int side = 0, percent = 0;
    brush.GetPreviewFit({0, 0, 40, 60}, side, percent);
    EXPECT_EQ(side, 25);
    EXPECT_EQ(percent, 25);
    int size = 0;
    C_Image* shown = brush.RenderPreviewImage(tip_, nullptr, {0, 0, 40, 60}, false, false, 1, size);
    ASSERT_EQ(shown, &tip_);
    EXPECT_EQ(size, brush.GetTipSize(PercentToByte(25), true));
    const auto first = Square(size);
    EXPECT_EQ(first[0][0], 255);  // outside is white
    brush.RenderPreviewImage(tip_, nullptr, {0, 0, 40, 60}, false, false, 1, size);
    EXPECT_EQ(Square(size), first);
}
