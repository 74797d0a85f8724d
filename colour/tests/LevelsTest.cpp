/*
 * Checks the levels arithmetic against values worked out by hand. Small histograms go through the
 * automatic search for a low and a high input level, for one histogram and for three combined.
 * Settings objects go through the table builders, and the resulting tables are probed at a few
 * levels and fed into the mixed histogram. Most cases stand in row tables whose name or level is
 * printed on failure.
 */
#include "colour/Levels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "common/GlobalHelpers.h"
#include "image/ImageRecords.h"

namespace {

class LevelsTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each test.
    static void SetUpTestSuite() { InitGlobalHelpers(); }
};

using Counts = std::array<std::int32_t, 256>;

// Levels not listed stay 0, and a level listed twice gets the sum of its counts. The index is not
// checked, so levels must lie in 0..255.
Counts Bins(std::initializer_list<std::pair<int, int>> bins) {
    Counts counts{};
    for (const auto& [level, count] : bins)
        counts[static_cast<size_t>(level)] += count;
    return counts;
}

TEST_F(LevelsTest, AutoLevelsOfOneHistogram) {
    Counts uniform;
    uniform.fill(1000);
    struct Row {
        const char* name;
        Counts counts;
        double black, white;
        int low, high;
    };
    const Row rows[] = {
        // Two greys 10 apart widen to 16 levels around them.
        {"two greys", Bins({{100, 500}, {110, 500}}), 0.005, 0.005, 97, 113},
        {"no discard", Bins({{100, 500}, {110, 500}}), 0.0, 0.0, 0, 255},
        // 1% of 256000 is 2560: reached at level 2 from below, 253 from above.
        {"spread", uniform, 0.01, 0.01, 2, 253},
        // A narrow range at the top is moved down to end at 255.
        {"top", Bins({{250, 1000}}), 0.005, 0.005, 239, 255},
        // ... at the bottom moved up to start at 0.
        {"bottom", Bins({{3, 1000}}), 0.005, 0.005, 0, 16},
        {"black only", Bins({{0, 1000}}), 0.005, 0.005, 0, 16},
        {"empty", Counts{}, 0.005, 0.005, 0, 255},
    };
    for (const Row& row : rows) {
        // -1 is no level, so an output that the function leaves unset fails the comparison.
        int low = -1, high = -1;
        ComputeAutoLevels(row.counts.data(), row.black, row.white, low, high);
        EXPECT_EQ(low, row.low) << row.name;
        EXPECT_EQ(high, row.high) << row.name;
        // Holds for every row, whichever branch it exercises: 100..110 has its middle at 105 and
        // becomes 105 - 8 to 105 + 8.
        EXPECT_GE(high - low, 16) << row.name;
    }
}

TEST_F(LevelsTest, CombinedTakesThresholdsOfThreeTimesTheSum) {
    struct Row {
        const char* name;
        Counts red, green, blue;
        double fraction;
        int low, high;
    };
    // 100 counts in one channel, 300 in the sum of three, where the levels hold 60, 180 and 60.
    const Counts spread = Bins({{10, 20}, {100, 60}, {200, 20}});
    const Row rows[] = {
        // Each channel alone would give 43..59, 143..159, 243..255.
        {"apart", Bins({{50, 100}}), Bins({{150, 100}}), Bins({{250, 1000}}), 0.005, 50, 250},
        // 10% of 300 x 3 = 90 passes the 60 counts of level 10 in the sum
        // and the 60 of level 200: 100..102 widens to 93..109.
        {"tripled", spread, spread, spread, 0.1, 93, 109},
    };
    for (const Row& row : rows) {
        int low = -1, high = -1;
        ComputeAutoLevelsCombined(row.red.data(), row.green.data(), row.blue.data(), row.fraction,
                                  row.fraction, low, high);
        EXPECT_EQ(low, row.low) << row.name;
        EXPECT_EQ(high, row.high) << row.name;
    }
    // The same fraction on one channel keeps the dark level.
    int low = -1, high = -1;
    // 10% of 100 is 10, which the 20 counts at level 10 and the 20 at level 200 each pass, so
    // neither end moves inward.
    ComputeAutoLevels(spread.data(), 0.1, 0.1, low, high);
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 200);
}

TEST_F(LevelsTest, TablesApplyColourLevelsBeforeAllChannels) {
    LevelsSettings levels;
    BYTE finals[3][256];
    BYTE channels[3][256];
    // Default settings must give identity tables; the later checks build on that.
    BuildLevelsTables(levels, finals, channels);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(finals[c][i], i);
            ASSERT_EQ(channels[c][i], i);
        }

    // Entry 1 of the settings is red, table 0 of the results: entry 0 belongs to all channels, so
    // the two indices differ by one.
    levels.input[1] = {20, 230};
    BuildLevelsTables(levels, finals, channels);
    struct Row {
        int v;
        int red;
    };
    // Inputs up to 20 clamp to 0 and inputs from 230 to 255. 125 lies 105 into a range of 210,
    // half of 255 is 127.5, and the table holds 127.
    for (const Row& row : {Row{0, 0}, Row{20, 0}, Row{125, 127}, Row{230, 255}, Row{255, 255}})
        EXPECT_EQ(finals[0][row.v], row.red) << row.v;
    EXPECT_EQ(finals[1][125], 125);

    // Red through 0..127 first (127 -> 254), then all channels into 0..100:
    // 99; the other order would give 98.
    levels.Reset();
    levels.input[1] = {0, 127};
    levels.output[0] = {0, 100};
    BuildLevelsTables(levels, finals, channels);
    // The channel tables hold the colour step alone; the final tables add the step for all
    // channels. Green shows the same split: 255 stays 255 here but ends at 100.
    EXPECT_EQ(channels[0][127], 254);
    EXPECT_EQ(finals[0][127], 99);
    EXPECT_EQ(finals[1][255], 100);
    EXPECT_EQ(channels[1][255], 255);
}

TEST_F(LevelsTest, GammaAndOutputOfOneChannel) {
    LevelsSettings levels;
    levels.midPoint[2] = 0.25;  // gamma 2
    levels.output[2] = {10, 200};
    BYTE table[256];
    BuildLevelsChannelTable(levels, 2, table);
    // (64 / 256)^(1/2) * 256 = 128; 10 + 190 * 128 / 255 = 105.37.
    EXPECT_EQ(table[64], 105);
    // Gamma leaves both ends of the range where they are, so the ends of the table are exactly the
    // output limits.
    EXPECT_EQ(table[0], 10);
    EXPECT_EQ(table[255], 200);
}

TEST_F(LevelsTest, NeutralChannelsAndMixedHistogram) {
    LevelsSettings levels;
    EXPECT_FALSE(levels.HasColourLevels());
    levels.output[0] = {0, 100};
    EXPECT_FALSE(levels.HasColourLevels());
    // Entry 0 is no longer neutral, yet it does not count as a colour level; a change in entries 1
    // to 3 is needed for that.
    EXPECT_FALSE(levels.IsNeutral(0));
    levels.midPoint[3] = 0.4;
    EXPECT_TRUE(levels.HasColourLevels());

    HistogramRecord backup{};
    backup.red[100] = 30;
    backup.green[100] = 30;
    backup.blue[100] = 31;
    levels.Reset();
    levels.output[1] = {0, 128};  // red 100 -> 50
    BYTE finals[3][256];
    BYTE channels[3][256];
    BuildLevelsTables(levels, finals, channels);
    // Filled with -1 so that the check of level 0 proves that empty levels are written as 0 and
    // not skipped.
    std::vector<std::int32_t> mean(256, -1);
    ComputeMixedHistogram(backup, channels, mean.data());
    // Only red's 30 counts move to level 50, and the sum is still divided by three channels: 30 /
    // 3 = 10.
    EXPECT_EQ(mean[50], 10);
    EXPECT_EQ(mean[100], 20);  // (30 + 31) / 3
    EXPECT_EQ(mean[0], 0);
}

}  // namespace
