/*
 * Checks the 256-entry lookup tables behind tone adjustments, along with the levels and histogram
 * arithmetic. The Build functions fill a table from one setting; the other table functions change
 * an existing one in place or combine two. Expected entries are worked out by hand from the curve
 * formulas, mostly at the ends of the table and where rounding or saturation sets in. Settings
 * beyond the supported range must act like the nearest usable one.
 */
#include "common/ToneTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "common/GlobalHelpers.h"

namespace {

using Lut = std::array<BYTE, 256>;

class ToneTablesTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each test.
    static void SetUpTestSuite() { InitGlobalHelpers(); }

    static Lut Identity() {
        Lut lut;
        for (int i = 0; i < 256; ++i)
            lut[i] = BYTE(i);
        return lut;
    }
};

TEST_F(ToneTablesTest, ZeroSettingsGiveTheIdentity) {
    const Lut identity = Identity();
    Lut lut{};
    // Gamma is neutral at 1.0, while the other builders are neutral at 0.
    BuildGammaLut(lut.data(), 1.0);
    EXPECT_EQ(lut, identity);
    BuildOffsetLut(lut.data(), 0);
    EXPECT_EQ(lut, identity);
    BuildContrastLut(lut.data(), 0);
    EXPECT_EQ(lut, identity);
    BuildLogCurveLut(lut.data(), 0);
    EXPECT_EQ(lut, identity);
    BuildPowerCurveLut(lut.data(), 0);
    EXPECT_EQ(lut, identity);
    BuildExpCurveLut(lut.data(), 0);
    EXPECT_EQ(lut, identity);
}

TEST_F(ToneTablesTest, BuilderSpotValues) {
    Lut lut{};
    BuildGammaLut(lut.data(), 2.0);
    EXPECT_EQ(lut[0], 0);
    // 256 * (64/256)^(1/2) = 128.
    EXPECT_EQ(lut[64], 128);
    EXPECT_EQ(lut[255], 255);  // 256 * (255/256)^0.5 = 255.5 rounds to 256, saturated

    BuildOffsetLut(lut.data(), 100);
    EXPECT_EQ(lut[0], 100);
    // 155 + 100 is the last sum that fits; entries above it stay at 255.
    EXPECT_EQ(lut[155], 255);
    EXPECT_EQ(lut[255], 255);
    BuildOffsetLut(lut.data(), -300);
    // 255 - 300 is below zero and must stop at 0, not wrap around in the byte.
    EXPECT_EQ(lut[255], 0);

    // 256 ln(1 + 0.5 i / 256) / ln 1.5 at i = 128: 256 ln 1.25 / ln 1.5 = 140.8
    BuildLogCurveLut(lut.data(), 5);
    EXPECT_EQ(lut[128], 140);
    EXPECT_EQ(lut[0], 0);

    // 255 sinh(1)^0.5 = 276 saturates; 255 sinh(0.5)^0.5 = 184.6
    BuildPowerCurveLut(lut.data(), 50);
    EXPECT_EQ(lut[255], 255);
    // The index 127.5 is cut to 127, so the expected value uses 127/255. The setting 50 gives the
    // exponent 1 - 50/100 = 0.5, and the result is truncated, not rounded.
    EXPECT_EQ(lut[BYTE(127.5)], BYTE(std::trunc(255 * std::sqrt(std::sinh(127 / 255.0)))));

    // 255 exp(i / 255 - 0.51) at 0 is 153.9
    BuildExpCurveLut(lut.data(), 50);
    EXPECT_EQ(lut[0], 153);
    EXPECT_EQ(lut[255], 255);
}

TEST_F(ToneTablesTest, SettingsOutsideTheDialogRangesStayFinite) {
    Lut lut{};
    // The setting is divided by 10, so -10 would divide by ln(1 - 1), which is not finite. -9 is
    // the last usable whole step.
    BuildLogCurveLut(lut.data(), -10);  // as -9
    Lut nine{};
    BuildLogCurveLut(nine.data(), -9);
    EXPECT_EQ(lut, nine);
    EXPECT_EQ(lut[0], 0);
    BuildPowerCurveLut(lut.data(), 100);  // as 99: 255 sinh(x)^0.01 is about 240..256
    EXPECT_GT(lut[1], 200);
    // The exponent becomes 1 + 20 = 21, and sinh(1)^21 is about 30, far above the byte range.
    BuildPowerCurveLut(lut.data(), -2000);  // huge exponent saturates
    EXPECT_EQ(lut[255], 255);
    BuildContrastLut(lut.data(), 500);  // as 64
    EXPECT_EQ(lut[127], 0);
    EXPECT_EQ(lut[128], 255);
}

TEST_F(ToneTablesTest, Contrast) {
    Lut lut{};
    // Setting 32 drives the levels up to 63 to black and those from 191 to white. The 127 steps
    // between them carry the full range: i = 127 gives 255 * 64 / 127 = 128.
    BuildContrastLut(lut.data(), 32);
    for (int i = 0; i <= 63; ++i)
        EXPECT_EQ(lut[i], 0) << i;
    for (int i = 191; i <= 255; ++i)
        EXPECT_EQ(lut[i], 255) << i;
    for (int i = 64; i < 191; ++i) {
        EXPECT_EQ(lut[i], 255 * (i - 63) / 127) << i;
        EXPECT_LE(lut[i - 1], lut[i]);
    }

    // A negative setting squeezes the output instead, here into 64..191; at -64 every level ends
    // on the middle grey 128.
    BuildContrastLut(lut.data(), -32);
    EXPECT_EQ(lut[0], 64);
    EXPECT_EQ(lut[255], 191);

    BuildContrastLut(lut.data(), -64);
    EXPECT_EQ(lut[0], 128);
    EXPECT_EQ(lut[255], 128);

    // At full contrast the ramp has shrunk to a single step between 127 and 128.
    BuildContrastLut(lut.data(), 64);
    EXPECT_EQ(lut[127], 0);
    EXPECT_EQ(lut[128], 255);
}

TEST_F(ToneTablesTest, Transforms) {
    Lut lut = Identity();
    ScaleLut(lut.data(), 0, 255);
    EXPECT_EQ(lut, Identity());
    // The first bound may be the larger one, which makes the table fall. Entry 1 is 200 - 0.39 =
    // 199.6, truncated to 199.
    ScaleLut(lut.data(), 200, 100);  // trunc(200 - 100 v / 255)
    EXPECT_EQ(lut[0], 200);
    EXPECT_EQ(lut[1], 199);
    EXPECT_EQ(lut[255], 100);

    lut = Identity();
    InvertLut(lut.data());
    EXPECT_EQ(lut[0], 255);
    EXPECT_EQ(lut[200], 55);

    lut = Identity();
    ThresholdLut(lut.data(), 100);
    EXPECT_EQ(lut[99], 0);
    EXPECT_EQ(lut[100], 255);

    lut = Identity();
    InvertLut(lut.data());
    PosterizeLut(lut.data(), 2);  // refills, whatever the table held
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(lut[i], i < 128 ? 0 : 255) << i;
    PosterizeLut(lut.data(), 3);  // 255 / 85 = 3 levels up, 3 x 255 / 2 saturates
    EXPECT_EQ(lut[84], 0);
    EXPECT_EQ(lut[85], 127);
    EXPECT_EQ(lut[170], 255);
    // With as many levels as entries, each level maps to itself.
    PosterizeLut(lut.data(), 256);
    EXPECT_EQ(lut, Identity());
    PosterizeLut(lut.data(), 1);  // as 2
    EXPECT_EQ(lut[127], 0);
    EXPECT_EQ(lut[128], 255);

    Lut other = Identity();
    InvertLut(other.data());
    lut = Identity();
    BuildOffsetLut(lut.data(), 10);
    // Entry 0 becomes other[10] = 245. Entry 250 was already held at 255 by the offset, so it
    // reads other[255] = 0.
    ComposeLut(lut.data(), other.data());  // other[i + 10]
    EXPECT_EQ(lut[0], 245);
    EXPECT_EQ(lut[250], 0);

    lut = Identity();
    BuildOffsetLut(other.data(), 20);  // deviation +20, saturating at 255
    // The second table adds only its deviation from the identity: entry 240 becomes 240 + 260 -
    // 240 before saturation, held at 255 because other[240] is itself capped.
    CombineChannelLuts(lut.data(), other.data());
    EXPECT_EQ(lut[0], 20);
    EXPECT_EQ(lut[240], 255);
    Lut low{};
    low.fill(0);
    lut = Identity();
    CombineChannelLuts(lut.data(), low.data());  // v + 0 - i
    EXPECT_EQ(lut, Lut{});
}

TEST_F(ToneTablesTest, LevelsArithmetic) {
    double m = 0.001;
    // The clamp functions both change their argument and return the new value, so both are
    // checked.
    EXPECT_DOUBLE_EQ(ClampMidPoint(m), 0.01);
    EXPECT_DOUBLE_EQ(m, 0.01);
    double f = 0.5;
    EXPECT_DOUBLE_EQ(ClampDiscardFraction(f), 0.2);
    f = -1;
    EXPECT_DOUBLE_EQ(ClampDiscardFraction(f), 0.0);

    EXPECT_EQ(MidPointToGamma(0.5), 1.0);
    // Gamma is ln(midpoint) / ln(0.5), so 0.25 gives 2. Results are held within 0.01..9.99, which
    // also covers midpoint 0, where the logarithm is infinite.
    EXPECT_NEAR(MidPointToGamma(0.25), 2.0, 1e-8);
    EXPECT_DOUBLE_EQ(MidPointToGamma(1e-9), 9.99);
    EXPECT_DOUBLE_EQ(MidPointToGamma(0.999), 0.01);
    EXPECT_DOUBLE_EQ(MidPointToGamma(0.0), 9.99);
    EXPECT_NEAR(GammaToMidPoint(2.0), 0.25, 1e-8);
    // 0.5^9.99 is about 0.001 and is raised to the smallest midpoint, 0.01; 0.5^0.01 is about
    // 0.993 and is lowered to 0.99.
    EXPECT_DOUBLE_EQ(GammaToMidPoint(9.99), 0.01);
    EXPECT_DOUBLE_EQ(GammaToMidPoint(0.01), 0.99);

    struct Case {
        double gamma;
        int v, lo, hi;
        int expected;
    };
    // Level 10 lies below the low bound of 20 and gives 0. For level 30, gamma 0.001 gives 255 and
    // gamma 20 gives 0; these are fixed results, not points on the power curve.
    const Case cases[] = {
        {1, 255, 0, 255, 255}, {1, 0, 0, 255, 0},         {1, 128, 0, 255, 128},
        {1, 10, 20, 200, 0},   {0.001, 30, 20, 200, 255}, {20, 30, 20, 200, 0},
        {2, 64, 0, 255, 128},  {1, 150, 50, 149, 255},  // above the range saturates
        {1, 100, 60, 40, 60},                           // an empty range gives lo
    };
    for (const Case& c : cases)
        EXPECT_EQ(GammaLevel(c.gamma, c.v, c.lo, c.hi), c.expected)
            << c.gamma << " " << c.v << " " << c.lo << " " << c.hi;

    Lut lut = Identity();
    // The last argument is a midpoint, not a gamma: 0.5 stands for gamma 1 and changes nothing.
    ApplyGammaToLut(lut.data(), 0, 255, 0.5);
    EXPECT_EQ(lut, Identity());
    ApplyGammaToLut(lut.data(), 0, 255, 0.25);  // gamma 2
    EXPECT_EQ(lut[64], 128);
}

TEST_F(ToneTablesTest, HistogramStatistics) {
    std::int32_t bins[256] = {};
    bins[0] = 10;
    // Starting at -1 shows that each result is really written, since 0 is a valid answer.
    std::int32_t half = -1;
    double mean = -1, median = -1;
    HistogramStatistics(256, bins, half, mean, median);
    // The value is the number of bins needed to pass half the total; bin 0 alone holds all 10.
    EXPECT_EQ(half, 1);
    EXPECT_DOUBLE_EQ(mean, 0);
    EXPECT_DOUBLE_EQ(median, 0);

    const std::int32_t four[] = {1, 2, 3, 4};  // total 10, half 5: bins 0..2 reach 6
    HistogramStatistics(4, four, half, mean, median);
    EXPECT_EQ(half, 3);
    // The mean is the average bin index weighted by count, 20 / 10 = 2. The median is taken over
    // the counts themselves, not over the indexes.
    EXPECT_DOUBLE_EQ(mean, (0 * 1 + 1 * 2 + 2 * 3 + 3 * 4) / 10.0);
    EXPECT_DOUBLE_EQ(median, 3);  // sorted {1,2,3,4}[2]

    // With a total of 0 the mean must come out as 0 and not as a division by zero.
    const std::int32_t empty[4] = {};
    HistogramStatistics(4, empty, half, mean, median);
    EXPECT_EQ(half, 0);
    EXPECT_DOUBLE_EQ(mean, 0);
}

}  // namespace
