/*
 * Checks the precomputed blend and tone tables against hand-worked entries, identity rows and each
 * other. The suite setup builds the tables once, and the tests then only read them, so they can
 * run in any order. Two-dimensional tables are flat arrays of 256 rows by 256 bytes, addressed
 * through At with the row first.
 */
#include "image/BlendTables.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/ToneTables.h"
#include "image/tests/ImageTestUtil.h"

namespace {

class BlendTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitImageCore();
        BuildLookupTables();
    }
    static int At(const BYTE* table, int i, int j) { return table[i * 256 + j]; }
};

TEST_F(BlendTablesTest, SpotValues) {
    struct Case {
        const char* name;
        const BYTE* table;
        int i, j, expected;
    };
    // The cases cover plain values and the ends of the range. Dodge divides by 255 - i and burn by
    // i, so dodge row 255 and burn row 0 pin the entries where the divisor would be zero.
    // Hypotenuse of 180, 180 is 254.56 and expects 254, so fractions are dropped; 255, 255 would
    // be about 360 and expects the cap of 255.
    const Case cases[] = {
        {"multiply", GetMultiplyTable(), 255, 77, 77},
        {"multiply", GetMultiplyTable(), 0, 77, 0},
        {"multiply", GetMultiplyTable(), 128, 255, 128},
        {"multiply", GetMultiplyTable(), 128, 127, 64},  // 16256 + 128 = 16384 / 255
        {"screen", GetScreenTable(), 0, 77, 77},
        {"screen", GetScreenTable(), 255, 77, 255},
        {"overlay", GetOverlayTable(), 77, 128, 77},
        {"overlay", GetOverlayTable(), 255, 129, 255},
        {"overlay", GetOverlayTable(), 0, 129, 4},
        {"overlay", GetOverlayTable(), 100, 64, 50},
        {"dodge", GetDodgeTable(), 255, 0, 255},
        {"dodge", GetDodgeTable(), 0, 77, 77},
        {"dodge", GetDodgeTable(), 128, 200, 255},
        {"dodge", GetDodgeTable(), 128, 100, 200},  // 25500 / 127
        {"burn", GetBurnTable(), 0, 255, 0},
        {"burn", GetBurnTable(), 255, 77, 77},
        {"burn", GetBurnTable(), 100, 100, 0},    // 255 - 39525 / 100 < 0
        {"burn", GetBurnTable(), 200, 220, 211},  // 255 - 8925 / 200
        {"darken", GetDarkenTable(), 30, 200, 30},
        {"lighten", GetLightenTable(), 30, 200, 200},
        {"difference", GetDifferenceTable(), 30, 200, 170},
        {"difference", GetDifferenceTable(), 200, 30, 170},
        {"exclusion", GetExclusionTable(), 255, 255, 0},
        {"exclusion", GetExclusionTable(), 255, 0, 255},
        {"exclusion", GetExclusionTable(), 128, 128, 128},
        {"hypotenuse", GetHypotenuseTable(), 180, 180, 254},
        {"hypotenuse", GetHypotenuseTable(), 181, 181, 255},
        {"hypotenuse", GetHypotenuseTable(), 3, 4, 5},
        {"hypotenuse", GetHypotenuseTable(), 255, 255, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(c.table, c.i, c.j), c.expected) << c.name << "[" << c.i << "][" << c.j << "]";

    // Whole rows are checked here, since a rounding slip may show at a few values only.
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(At(GetMultiplyTable(), 255, v), v);
        EXPECT_EQ(At(GetScreenTable(), 255, v), 255);
        EXPECT_EQ(At(GetOverlayTable(), v, 128), v);
        EXPECT_EQ(At(GetDodgeTable(), 0, v), v);
        EXPECT_EQ(At(GetBurnTable(), 255, v), v);
    }
}

TEST_F(BlendTablesTest, DerivedTables) {
    EXPECT_EQ(std::memcmp(GetHardLightTable(), GetOverlayTable(), 65536), 0);
    // The three rows compared fit curve 64 + i / 2 in integer division: 0 gives 64, 101 gives 114
    // and 255 gives 191.
    EXPECT_EQ(std::memcmp(GetSoftLightTable(), GetCurvesTable() + 64 * 256, 256), 0);
    EXPECT_EQ(std::memcmp(GetSoftLightTable() + 255 * 256, GetCurvesTable() + 191 * 256, 256), 0);
    EXPECT_EQ(std::memcmp(GetSoftLightTable() + 101 * 256, GetCurvesTable() + 114 * 256, 256), 0);

    // Rows 127 and 128 are within one step of the identity; the first row is
    // the steepest darkening curve, the last the steepest brightening one.
    for (int j = 0; j < 256; ++j) {
        EXPECT_LE(std::abs(At(GetCurvesTable(), 127, j) - j), 1) << j;
        EXPECT_LE(std::abs(At(GetCurvesTable(), 128, j) - j), 1) << j;
    }
    BYTE row[256];
    // Row 10 is the gamma curve with its midpoint at 1 - 10.5 / 256, about 0.959. By the same
    // formula rows 127 and 128 would lie at 0.502 and 0.498, either side of the neutral 0.5, which
    // fits their closeness to the identity above.
    BuildGammaLut(row, MidPointToGamma(1.0 - 10.5 / 256.0));
    EXPECT_EQ(std::memcmp(row, GetCurvesTable() + 10 * 256, 256), 0);
    EXPECT_EQ(At(GetCurvesTable(), 0, 0), 0);
    EXPECT_EQ(At(GetCurvesTable(), 0, 64), 0);
    EXPECT_GT(At(GetCurvesTable(), 255, 64), 200);
}

TEST_F(BlendTablesTest, SmallTables) {
    // 765 is 3 * 255, the largest sum of three bytes; the entry for 2 shows that the quotient is
    // cut, not rounded.
    EXPECT_EQ(GetDivideBy3Table()[765], 255);
    EXPECT_EQ(GetDivideBy3Table()[2], 0);
    EXPECT_EQ(GetDivideBy3Table()[300], 100);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(GetIdentityTable()[i], i);
        EXPECT_EQ(GetInverseTable()[i], 255 - i);
    }
    const BYTE* shaping = GetShapingCurve();
    EXPECT_EQ(shaping[0], 0);
    EXPECT_EQ(shaping[15], 16);
    EXPECT_EQ(shaping[128], 126);
    EXPECT_EQ(shaping[192], 192);
    // The curve is not monotonic: it stands at 192 for input 192 and has dropped to 155 at the
    // end.
    EXPECT_EQ(shaping[255], 155);
}

}  // namespace
