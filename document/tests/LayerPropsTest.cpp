/*
 * Checks the property record of a layer: its defaults, the lookup tables built from its
 * adjustments, and what copying, moving and resetting do to its images. The adjustment tests share
 * one pattern: switch a kind on for one of three adjustment sets, write its parameters through the
 * accessors, build the set's tables, then read single entries. Levels and curves go through
 * setters that switch the kind on and leave the tables ready, so those tests make no build call.
 * The tests share no record, and the fixture only supplies the suite set-up and two table
 * comparisons.
 */
#include "document/layers/LayerProps.h"

#include <gtest/gtest.h>

#include <set>

#include "document/tests/DocumentTestSupport.h"

namespace {

class LayerPropsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitDocumentTests(); }

    // Expects a full table of 256 entries and stops at the first one that does not map to itself.
    static bool IsIdentity(const BYTE* t) {
        for (int i = 0; i < 256; ++i)
            if (t[i] != i)
                return false;
        return true;
    }
    // Looks at the three colour channels of set s. Master settings have no table of their own
    // here; they show up inside these three.
    static bool AllIdentity(const C_LayerProps& p, int s) {
        return IsIdentity(p.GetAdjustmentLut(s, 0)) && IsIdentity(p.GetAdjustmentLut(s, 1)) &&
               IsIdentity(p.GetAdjustmentLut(s, 2));
    }
};

TEST_F(LayerPropsTest, NewRecordHasTheDefaults) {
    C_LayerProps p;
    EXPECT_EQ(p.m_name, "New Layer");
    EXPECT_EQ(p.m_visible, 1);
    EXPECT_FALSE(p.m_alpha.IsValid());
    EXPECT_EQ(p.m_maskEnabled, 0);
    EXPECT_FALSE(p.m_mask.IsValid());
    EXPECT_EQ(p.m_maskOffset.x, 0);
    EXPECT_EQ(p.m_maskLinked, 1);
    EXPECT_EQ(p.m_flags, 1);
    EXPECT_EQ(p.m_opacity, 255);
    EXPECT_EQ(p.m_blendMode, 0);
    EXPECT_EQ(p.m_linkGroup, 0);
    EXPECT_EQ(p.m_blendCurvesOn, 1);
    EXPECT_EQ(p.m_blendCurvesActive, 0);
    EXPECT_EQ(p.m_isAdjustmentLayer, 0);
    for (int set = 0; set < 2; ++set)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(p.m_blendCurveCounts[set][c], 4);
            EXPECT_EQ(p.m_blendCurvePoints[set][c][0].y, 255);
            EXPECT_EQ(p.m_blendCurvePoints[set][c][3].x, 255);
            // ASSERT ends the test at the first wrong entry, which avoids up to 2048 failure lines
            // for the two sets of four tables.
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(p.m_blendCurveTables[set][c][i], 255);
        }
    for (int s = 0; s < 3; ++s) {
        EXPECT_TRUE(AllIdentity(p, s));
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(p.GetAdjustmentOrder(s, k), k);
            EXPECT_EQ(p.IsAdjustmentEnabled(s, k), 0);
        }
        EXPECT_EQ(p.GetPosterize(s)[1], 256);
        EXPECT_EQ(p.GetThresholdLevel(s)[2], 128);
        EXPECT_EQ(p.GetCurvePointCount(s, 0), 4);
        EXPECT_EQ(p.GetCurvePoints(s, 0)[1].y, 0);
        EXPECT_TRUE(IsIdentity(p.GetCurveTable(s, 3)));
        EXPECT_EQ(p.GetLevelsInput(s)[0].white, 255);
        EXPECT_DOUBLE_EQ(p.GetLevelsMidpoint(s)[2], 0.5);
    }
}

// Enabling a kind must not change the picture until its parameters do. Threshold needs its
// per-channel switch as well as the enable flag. Levels is left out because its default tables are
// not the identity, as the next test shows.
TEST_F(LayerPropsTest, NeutralAdjustmentsLeaveTheTablesAlone) {
    for (int k : {kAdjustBrightness, kAdjustContrast, kAdjustCurves, kAdjustPosterize, kAdjustThreshold}) {
        C_LayerProps p;
        p.SetAdjustmentEnabled(2, k, 1);
        p.BuildAdjustmentLut(2);
        EXPECT_TRUE(AllIdentity(p, 2)) << "kind " << k;
    }
}

// Fixes the exact rounding of the default levels: entry 33 gives 32, while entry 34 stays 34.
TEST_F(LayerPropsTest, DefaultLevelsLowerExactlyTheListedEntries) {
    C_LayerProps p;
    p.SetAdjustmentEnabled(0, kAdjustLevels, 1);
    p.BuildAdjustmentLut(0);
    const std::set<int> lowered = {33, 37,  41,  45,  49,  53,  57,  61,  66,  74,  82,  90,
                                   98, 106, 114, 122, 132, 148, 164, 180, 196, 212, 228, 244};
    // Channel and master passes both scale; no lowered value is itself on
    // the list, so each listed entry ends exactly one lower.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(p.GetAdjustmentLut(0, c)[i], lowered.count(i) ? i - 1 : i) << "entry " << i;
}

// Full contrast splits the range between 127 and 128, and the lowest contrast maps the entries
// read to 128. The parameters are plain values written through the accessor, so each change needs
// a new build before the table is read.
TEST_F(LayerPropsTest, ContrastExtremesAndPosterize) {
    C_LayerProps p;
    p.SetAdjustmentEnabled(2, kAdjustContrast, 1);
    for (int c = 0; c < 3; ++c)
        p.GetContrast(2)[c] = 100;
    p.BuildAdjustmentLut(2);
    EXPECT_EQ(p.GetAdjustmentLut(2, 0)[127], 0);
    EXPECT_EQ(p.GetAdjustmentLut(2, 0)[128], 255);
    for (int c = 0; c < 3; ++c)
        p.GetContrast(2)[c] = -100;
    p.BuildAdjustmentLut(2);
    for (int i : {0, 77, 255})
        EXPECT_EQ(p.GetAdjustmentLut(2, 2)[i], 128);

    C_LayerProps q;
    q.SetAdjustmentEnabled(1, kAdjustPosterize, 1);
    // Two levels on channel 1 alone: 127 falls to 0 and 128 rises to 255, while channel 0 keeps
    // its identity table.
    q.GetPosterize(1)[1] = 2;
    q.BuildAdjustmentLut(1);
    EXPECT_EQ(q.GetAdjustmentLut(1, 1)[127], 0);
    EXPECT_EQ(q.GetAdjustmentLut(1, 1)[128], 255);
    EXPECT_TRUE(IsIdentity(q.GetAdjustmentLut(1, 0)));
}

TEST_F(LayerPropsTest, MasterLevelsInputRangeSaturates) {
    C_LayerProps p;
    // Element 0 is the master pair. Its input white of 127 pushes entries from 128 up to 255 in
    // the colour tables, though the channels' own ranges are full.
    LevelPair in[4] = {{0, 127}, {0, 255}, {0, 255}, {0, 255}};
    LevelPair out[4] = {{0, 255}, {0, 255}, {0, 255}, {0, 255}};
    double mid[4] = {0.5, 0.5, 0.5, 0.5};
    p.SetLevels(0, in, mid, out);
    EXPECT_EQ(p.IsAdjustmentEnabled(0, kAdjustLevels), 1);
    for (int i = 128; i < 256; ++i)
        ASSERT_EQ(p.GetAdjustmentLut(0, 0)[i], 255);
    EXPECT_LT(p.GetAdjustmentLut(0, 0)[60], 255);
}

// The same two adjustments with the same parameters must give another table once their slots
// change, because each one works on the result of the one before it.
TEST_F(LayerPropsTest, OrderOfAdjustmentsMatters) {
    C_LayerProps p;
    p.SetAdjustmentEnabled(2, kAdjustBrightness, 1);
    p.SetAdjustmentEnabled(2, kAdjustThreshold, 1);
    for (int c = 0; c < 3; ++c) {
        p.GetBrightness(2)[c] = 100;
        p.GetThresholdOn(2)[c] = 1;
    }
    p.BuildAdjustmentLut(2);  // brightness, then threshold: only 0 and 255
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(p.GetAdjustmentLut(2, 0)[i] == 0 || p.GetAdjustmentLut(2, 0)[i] == 255);
    // Copied before the rebuild, so the comparison holds even if the second build writes into the
    // same memory.
    std::vector<BYTE> first(p.GetAdjustmentLut(2, 0), p.GetAdjustmentLut(2, 0) + 256);
    p.SetAdjustmentOrder(2, 0, kAdjustThreshold);
    p.SetAdjustmentOrder(2, 6, kAdjustBrightness);
    p.BuildAdjustmentLut(2);
    std::vector<BYTE> second(p.GetAdjustmentLut(2, 0), p.GetAdjustmentLut(2, 0) + 256);
    EXPECT_NE(first, second);
}

// The master curve acts as an offset taken at the input position, not as a second lookup. Red: 250
// + (40 - 0) = 290, held to 255; green: 0 + 40 = 40; blue at entry 1 meets a master offset of 0
// and stays 1. Chaining the tables would leave red at 250.
TEST_F(LayerPropsTest, MasterCurveAddsItsOffsetByPosition) {
    C_LayerProps p;
    BYTE tables[4][256];
    std::int32_t counts[4];
    CurvePoint points[4][kMaxCurvePoints] = {};
    InitCurveChannels(tables, counts, points, false);
    tables[0][0] = 40;   // master lifts entry 0 by 40
    tables[1][0] = 250;  // red maps 0 to 250: the master still adds at position 0
    p.SetCurves(0, tables, counts, points);
    EXPECT_EQ(p.IsAdjustmentEnabled(0, kAdjustCurves), 1);
    EXPECT_EQ(p.GetAdjustmentLut(0, 0)[0], 255);
    EXPECT_EQ(p.GetAdjustmentLut(0, 1)[0], 40);
    EXPECT_EQ(p.GetAdjustmentLut(0, 2)[1], 1);
}

// A single entry below 255 in one of the tables is enough to make the state active. The state is
// refreshed by the update call, so code that writes the tables directly must call it afterwards.
TEST_F(LayerPropsTest, BlendIfStateFollowsTheTables) {
    C_LayerProps p;
    p.m_blendCurveTables[1][3][200] = 254;
    p.UpdateBlendIfState();
    EXPECT_EQ(p.m_blendCurvesActive, 1);
    p.m_blendCurveTables[1][3][200] = 255;
    p.UpdateBlendIfState();
    EXPECT_EQ(p.m_blendCurvesActive, 0);
}

TEST_F(LayerPropsTest, ResetAdjustmentKeepsEnableFlagAndOrder) {
    C_LayerProps p;
    p.SetAdjustmentEnabled(1, kAdjustInvert, 1);
    p.SetAdjustmentOrder(1, 0, kAdjustInvert);
    p.GetInvert(1)[0] = 1;
    p.ResetAdjustment(1, kAdjustInvert);
    EXPECT_EQ(p.GetInvert(1)[0], 0);
    EXPECT_EQ(p.IsAdjustmentEnabled(1, kAdjustInvert), 1);
    EXPECT_EQ(p.GetAdjustmentOrder(1, 0), kAdjustInvert);
}

// The enable flag decides whether assignment copies the mask, not whether a mask exists. The mask
// offset travels either way. TakeFrom moves instead: the source ends without alpha and mask.
TEST_F(LayerPropsTest, CopiesTakeTheMaskOnlyWhenEnabled) {
    C_LayerProps source;
    source.m_name = "Sky";
    source.m_opacity = 77;
    source.m_blendMode = kBlendScreen;
    FillGrey(source.m_alpha, 4, 3, 200);
    FillGrey(source.m_mask, 5, 5, 9);
    source.m_maskOffset = {2, 3};
    source.m_blendCurveTables[0][1][5] = 3;
    source.GetInvert(2)[1] = 1;

    C_LayerProps disabled;
    disabled = source;
    EXPECT_EQ(disabled.m_name, "Sky");
    EXPECT_EQ(disabled.m_opacity, 77);
    EXPECT_EQ(disabled.m_blendMode, kBlendScreen);
    EXPECT_TRUE(disabled.m_alpha.IsValid());
    EXPECT_FALSE(disabled.m_mask.IsValid());
    EXPECT_EQ(disabled.m_maskEnabled, 0);
    EXPECT_EQ(disabled.m_maskOffset.y, 3);
    EXPECT_EQ(disabled.m_blendCurveTables[0][1][5], 3);
    EXPECT_EQ(disabled.GetInvert(2)[1], 1);
    EXPECT_TRUE(source.m_alpha.IsValid());

    source.m_maskEnabled = 1;
    C_LayerProps enabled;
    enabled = source;
    EXPECT_EQ(enabled.m_maskEnabled, 1);
    ASSERT_TRUE(enabled.m_mask.IsValid());
    // The far corner of the 5 x 5 mask, so a copy cut short would show.
    EXPECT_EQ(*enabled.m_mask.GetPixelAddress(4, 4), 9);
    EXPECT_TRUE(source.m_mask.IsValid());

    C_LayerProps taken;
    taken.TakeFrom(source);
    EXPECT_TRUE(taken.m_mask.IsValid());
    EXPECT_TRUE(taken.m_alpha.IsValid());
    EXPECT_FALSE(source.m_mask.IsValid());
    EXPECT_FALSE(source.m_alpha.IsValid());
}

// A reset returns the settings to their defaults and drops the mask, but the alpha must survive
// it.
TEST_F(LayerPropsTest, ResetKeepsTheAlphaAndFreesTheMask) {
    C_LayerProps p;
    FillGrey(p.m_alpha, 2, 2, 255);
    FillGrey(p.m_mask, 2, 2, 0);
    p.m_maskEnabled = 1;
    p.m_opacity = 3;
    p.SetAdjustmentEnabled(2, kAdjustInvert, 1);
    p.Reset();
    EXPECT_TRUE(p.m_alpha.IsValid());
    EXPECT_FALSE(p.m_mask.IsValid());
    EXPECT_EQ(p.m_maskEnabled, 0);
    EXPECT_EQ(p.m_opacity, 255);
    EXPECT_EQ(p.IsAdjustmentEnabled(2, kAdjustInvert), 0);
}

}  // namespace
