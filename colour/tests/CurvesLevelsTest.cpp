// The curves dialog's arithmetic: three-point curves from levels, the
// automatic levels they start from, the droppers and the red, green and
// blue mappings.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "colour/CurvesLevels.h"
#include "colour/Levels.h"
#include "common/ColorModels.h"

namespace curves_levels_test {

namespace {

using Counts = std::array<std::int32_t, 256>;

class CurvesLevelsTest : public ::testing::Test {
protected:
    // Curves and levels start neutral for each test, so a test sets just the fields it is about
    // and can check that the others stay put.
    void SetUp() override {
        InitRangeLimitTable();
        ResetCurves(curves);
        ResetCurvesLevels(levels);
    }
    // Index 0 is the curve for all channels; 1, 2 and 3 are red, green and blue.
    CurveState curves[kCurveChannels];
    CurvesLevels levels{};
};

void ExpectPoints(const CurveState& curve, std::initializer_list<POINT> expected) {
    // Inside a helper ASSERT ends the helper, not the calling test; here it keeps the loop within
    // the points in use. The expected list includes the guards.
    ASSERT_EQ(curve.pointCount, static_cast<int>(expected.size()));
    int i = 0;
    for (const POINT& p : expected) {
        EXPECT_EQ(curve.points[i].x, p.x) << i;
        EXPECT_EQ(curve.points[i].y, p.y) << i;
        ++i;
    }
}

bool IsIdentity(const BYTE* table) {
    for (int i = 0; i < 256; ++i)
        if (table[i] != i)
            return false;
    return true;
}

TEST_F(CurvesLevelsTest, AutoWithoutDiscardGivesIdentityCurves) {
    Counts red{}, green{}, blue{};
    // Each level gets a count from 1 to 7 and nothing is discarded, so the range found is 0 to
    // 255.
    for (int i = 0; i < 256; ++i)
        red[i] = green[i] = blue[i] = (i % 7) + 1;
    for (bool independent : {true, false}) {
        ResetCurves(curves);
        AutoCurvesLevels(levels, red.data(), green.data(), blue.data(), independent, 0.0, 0.0, 0.5);
        // Rebuilds channels 1 to 3, both ends included, so curve 0 must keep its identity table.
        CurvesFromLevels(curves, levels, 1, 3);
        for (int c = 1; c <= 3; ++c) {
            // The middle point is at x = (0 + 255) / 2 = 127, and a mid point of 0.5 means no
            // gamma, so y is 127 as well. Its neighbours are the ends of the range, and the
            // outermost points are guards.
            ExpectPoints(curves[c], {{0, 0}, {0, 0}, {127, 127}, {255, 255}, {255, 255}});
            EXPECT_TRUE(IsIdentity(curves[c].table)) << c;
            EXPECT_EQ(curves[c].dirty, 0);
        }
        EXPECT_TRUE(IsIdentity(curves[0].table));
    }
}

// Rows: counts of two grey values, independent or combined: the range each
// colour channel gets.
TEST_F(CurvesLevelsTest, AutoLevelsClipAndWiden) {
    struct Row {
        int lowValue, highValue;  // every channel holds these two levels, 100 pixels each
        double discard;
        int low, high;
    } rows[] = {
        {100, 110, 0.005, 97, 113},   // 10 levels apart: widened to 16 around them
        {0, 5, 0.005, 0, 17},         // widened past 0: moved up, the width kept
        {250, 255, 0.005, 238, 255},  // widened past 255: moved down
        {20, 200, 0.005, 20, 200},    // far apart: the first and last counted levels
        {20, 200, 0.0, 0, 255},       // nothing discarded: the full range
    };
    for (const Row& row : rows) {
        // The same counts serve all three channels, so separate and combined levels must agree. A
        // share of 0.005 of 200 pixels is one pixel, too few to skip a level that holds 100.
        Counts h{};
        h[row.lowValue] = 100;
        h[row.highValue] = 100;
        for (bool independent : {true, false}) {
            AutoCurvesLevels(levels, h.data(), h.data(), h.data(), independent, row.discard, row.discard,
                             0.4);
            for (int c = 1; c <= 3; ++c) {
                EXPECT_EQ(levels.inputLow[c], row.low) << row.lowValue << " " << independent;
                EXPECT_EQ(levels.inputHigh[c], row.high) << row.lowValue << " " << independent;
                EXPECT_EQ(levels.midPoint[c], 0.4);
            }
            EXPECT_EQ(levels.inputLow[0], 0) << "the all-channels levels stay neutral";
        }
    }
}

TEST_F(CurvesLevelsTest, CombinedLevelsAreTheSameForEveryChannel) {
    // The channels differ in range, so equal levels show that their counts were combined.
    Counts red{}, green{}, blue{};
    red[10] = 1000;
    red[240] = 1000;
    green[60] = 1000;
    green[200] = 1000;
    blue[128] = 2000;
    AutoCurvesLevels(levels, red.data(), green.data(), blue.data(), false, 0.1, 0.1, 0.5);
    EXPECT_EQ(levels.inputLow[1], levels.inputLow[2]);
    EXPECT_EQ(levels.inputLow[2], levels.inputLow[3]);
    EXPECT_EQ(levels.inputHigh[1], levels.inputHigh[3]);
    // The reference for blue: independent levels must match what ComputeAutoLevels finds from that
    // channel's counts alone.
    int low = 0, high = 0;
    ComputeAutoLevels(blue.data(), 0.1, 0.1, low, high);
    AutoCurvesLevels(levels, red.data(), green.data(), blue.data(), true, 0.1, 0.1, 0.5);
    EXPECT_EQ(levels.inputLow[3], low);
    EXPECT_NE(levels.inputLow[1], levels.inputLow[3]);
}

TEST_F(CurvesLevelsTest, CurveFromLevelsPassesThroughTheMidLevel) {
    levels.inputLow[2] = 40;
    levels.inputHigh[2] = 200;
    levels.midPoint[2] = 0.25;  // gamma 2
    CurvesFromLevels(curves, levels, 2, 2);
    // GammaLevel(2, 120, 40, 200): ((80 / 161)^(1/2)) * 256 + 0.5 = 180.
    ExpectPoints(curves[2], {{0, 0}, {40, 0}, {120, 180}, {200, 255}, {255, 255}});
    EXPECT_EQ(curves[2].table[40], 0);
    EXPECT_EQ(curves[2].table[120], 180);
    EXPECT_EQ(curves[2].table[200], 255);
    // Outside the input range of 40 to 200 the table is flat, because those are the outermost real
    // points.
    EXPECT_EQ(curves[2].table[20], 0);
    EXPECT_EQ(curves[2].table[230], 255);
    EXPECT_TRUE(IsIdentity(curves[1].table)) << "other channels untouched";
}

// Rows: dropper, channel, colour: the levels of red, green and blue after the pick.
TEST_F(CurvesLevelsTest, DroppersSetLevelsPerChannel) {
    struct Row {
        CurvesDropper dropper;
        int channel;
        COLORREF color;
        std::array<int, 4> low, high;
        std::array<double, 4> mid;
        int first, last;
    } rows[] = {
        {CurvesDropper::low,
         0,
         RGB(10, 20, 30),
         {0, 10, 20, 30},
         {255, 255, 255, 255},
         {.5, .5, .5, .5},
         1,
         3},
        {CurvesDropper::high,
         2,
         RGB(10, 220, 30),
         {0, 0, 0, 0},
         {255, 255, 220, 255},
         {.5, .5, .5, .5},
         2,
         2},
        {CurvesDropper::mid, 3, RGB(0, 0, 51), {0, 0, 0, 0}, {255, 255, 255, 255}, {.5, .5, .5, .2}, 3, 3},
    };
    for (const Row& row : rows) {
        ResetCurvesLevels(levels);
        int first = 0, last = 0;
        // Channel 0 spreads the colour's components over channels 1 to 3; a single channel takes
        // just its own component. The mid dropper stores a fraction, 51 / 255 = 0.2. On return
        // first and last give the channels whose curves need rebuilding.
        ASSERT_TRUE(ApplyCurvesDropper(levels, row.dropper, row.color, row.channel, first, last));
        EXPECT_EQ(first, row.first);
        EXPECT_EQ(last, row.last);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(levels.inputLow[c], row.low[c]) << c;
            EXPECT_EQ(levels.inputHigh[c], row.high[c]) << c;
            EXPECT_DOUBLE_EQ(levels.midPoint[c], row.mid[c]) << c;
        }
    }
    int first = 0, last = 0;
    EXPECT_FALSE(ApplyCurvesDropper(levels, CurvesDropper::none, 0, 0, first, last));
}

TEST_F(CurvesLevelsTest, LowDropperOnAllChannelsGivesThreeBlackPoints) {
    int first = 0, last = 0;
    ASSERT_TRUE(ApplyCurvesDropper(levels, CurvesDropper::low, RGB(30, 60, 90), 0, first, last));
    // The range from the dropper goes straight into the rebuild. In each curve points[0] is the
    // guard, so points[1] is the black point at the picked level.
    CurvesFromLevels(curves, levels, first, last);
    EXPECT_EQ(curves[1].points[1].x, 30);
    EXPECT_EQ(curves[2].points[1].x, 60);
    EXPECT_EQ(curves[3].points[1].x, 90);
    EXPECT_EQ(curves[3].table[90], 0);
    EXPECT_GT(curves[3].table[110], 0);
    EXPECT_TRUE(IsIdentity(curves[0].table));
}

TEST_F(CurvesLevelsTest, MappingsAddTheAllChannelsDeviation) {
    for (int i = 0; i < 256; ++i) {
        curves[0].table[i] = static_cast<BYTE>(std::min(255, i + 20));  // all channels: +20
        curves[1].table[i] = static_cast<BYTE>(255 - i);                // red inverted
        curves[2].table[i] = static_cast<BYTE>(i / 2);                  // green halved
    }
    BYTE red[256], green[256], blue[256];
    // Each mapping is the channel's level plus the all-channels curve's deviation from the
    // identity, held to 255: red at 100 is 155 + 20 = 175. The deviation is taken at the input
    // level, not at the channel's result: green at 250 is 125 + 5 = 130, where chaining the two
    // curves would give 145.
    BuildCurvesMappings(curves, red, green, blue);
    EXPECT_EQ(red[0], 255) << "255 + 20 held to 255";
    EXPECT_EQ(red[100], 175);
    EXPECT_EQ(green[100], 70);
    EXPECT_EQ(blue[100], 120);
    EXPECT_EQ(blue[250], 255);
    EXPECT_EQ(green[250], 130) << "the all-channels curve's own ceiling counts: 255 - 250 = 5 added";
}

}  // namespace

}  // namespace curves_levels_test
