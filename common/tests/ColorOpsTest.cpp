/*
 * Exercises two users of the expression engine: the builder of colour adjustment tables and the
 * palette sorter. For the tables, a start formula prepares variables and the channel formulas then
 * fill 256 entries each, stopping at the first error with a record of formula, status and x. The
 * sorter derives a key per entry, reorders the chosen range and reports the move through an index
 * map. Both are checked on results and on what a failure leaves behind.
 */
#include "common/ColorOps.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "common/ColorModels.h"
#include "common/Expression.h"

namespace {

using Table = std::array<BYTE, 256>;

// An identity table maps each index to itself, which is what an empty channel formula yields.
bool IsIdentity(const Table& t) {
    for (int i = 0; i < 256; ++i) {
        if (t[i] != i)
            return false;
    }
    return true;
}

TEST(ColorOps, EmptyFormulasGiveIdentityTablesAndClearUsedFlags) {
    UserColorOperation op;
    // Starts with the flags set, so that zeros afterwards prove the build cleared them.
    op.a1Used = op.a2Used = op.a3Used = 1;
    ColorAdjustmentError error;
    Table r, g, b;
    ASSERT_TRUE(BuildColorAdjustmentLuts(op, error, r.data(), g.data(), b.data()));
    EXPECT_TRUE(IsIdentity(r) && IsIdentity(g) && IsIdentity(b));
    EXPECT_EQ(op.a1Used + op.a2Used + op.a3Used, 0);
    EXPECT_EQ(error.status, kExprNoErrors);
}

TEST(ColorOps, ParametersAndStartFormulaFeedTheChannels) {
    UserColorOperation op;
    // Formulas see x as index / 255 and their result is scaled back by 255. At index 255, x is 1
    // and 1 * 128 / 255 is stored as 128.
    op.redFormula = "x*a1/255";
    op.a1 = 128;
    ColorAdjustmentError error;
    Table r, g, b;
    ASSERT_TRUE(BuildColorAdjustmentLuts(op, error, r.data(), g.data(), b.data()));
    EXPECT_EQ(r[255], 128);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(op.a1Used, 1);
    EXPECT_EQ(op.a2Used, 0);
    EXPECT_EQ(op.a3Used, 0);

    // The start formula declares k; results outside 0..1 are clamped.
    op = {};
    // Here k is 200 / 100 = 2, so entry 100 becomes 200 and entry 200 would be 400, clamped to
    // 255. The negative blue results clamp to 0.
    op.startFormula = "k = a2 / 100";
    op.a2 = 200;
    op.greenFormula = "x * k";
    op.blueFormula = "0 - x";
    ASSERT_TRUE(BuildColorAdjustmentLuts(op, error, r.data(), g.data(), b.data()));
    EXPECT_EQ(g[100], 200);
    EXPECT_EQ(g[200], 255);
    EXPECT_EQ(b[200], 0);
    EXPECT_EQ(op.a2Used, 1);
}

// One failing operation and the error record it must produce. The x field is the table index at
// which evaluation stopped, 0 for a syntax error or a failing start formula.
struct FailCase {
    const char* start;
    const char* red;
    const char* blue;
    int status;
    int x;
    int formula;
};

class ColorOpsFailures : public ::testing::TestWithParam<FailCase> {};

TEST_P(ColorOpsFailures, ErrorRecordNamesFormulaStatusAndX) {
    const FailCase& c = GetParam();
    UserColorOperation op;
    op.startFormula = c.start;
    op.redFormula = c.red;
    op.blueFormula = c.blue;
    ColorAdjustmentError error;
    Table r, g, b;
    EXPECT_FALSE(BuildColorAdjustmentLuts(op, error, r.data(), g.data(), b.data()));
    EXPECT_EQ(error.status, c.status);
    EXPECT_EQ(error.x, c.x);
    EXPECT_EQ(error.formula, c.formula);
    // The channels are built in the order red, green, blue, so a blue failure leaves two finished
    // tables. Green has no formula in these cases and must be the identity.
    if (c.formula == kColorFormulaBlue) {  // red and green were filled before
        EXPECT_TRUE(IsIdentity(g) && r[255] == 255);
    }
}

// The third case divides by zero at one index only: x equals 128 / 255 exactly at entry 128, so
// the entries before it succeed and the record must name 128.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorOpsFailures,
    ::testing::Values(FailCase{"", "x", "x +", kExprSyntaxError, 0, kColorFormulaBlue},
                      FailCase{"1 / 0", "x", "", kExprDivisionByZero, 0, kColorFormulaStart},
                      FailCase{"", "1 / (x - 128 / 255)", "", kExprDivisionByZero, 128, kColorFormulaRed},
                      FailCase{"", "x", "x * a1 + Sqrt(", kExprSyntaxError, 0, kColorFormulaBlue}));

TEST(ColorOps, ValidateAndReset) {
    UserColorOperation op{"Op", "", "x*a3", "", "", 0, 0, 0, 1, 2, 3};
    EXPECT_TRUE(ValidateColorAdjustment(op));
    EXPECT_EQ(op.a3Used, 1);
    op.greenFormula = "(";
    EXPECT_FALSE(ValidateColorAdjustment(op));
    EXPECT_EQ(op.a3Used, 1);  // refreshed even on failure
    ResetStringRecord(op);
    EXPECT_TRUE(op.name.empty() && op.redFormula.empty() && op.greenFormula.empty());
    EXPECT_EQ(op.a1 + op.a2 + op.a3 + op.a3Used, 0);
}

// Gives each test a fresh grey palette, since sorting changes it in place. The luminance tables
// are built here because this fixture does not run the global start-up.
class PaletteSort : public ::testing::Test {
protected:
    void SetUp() override {
        BuildYccTables();
        // 16 greys from black to white, usage counts 3,3,2,2,...
        for (int i = 0; i < 16; ++i) {
            const BYTE v = static_cast<BYTE>(i * 17);
            // RGBQUAD lists blue, green, red, then the reserved byte. The 7 marks that byte, so a
            // test can see it travel with its colour.
            pal[i] = {v, v, v, 7};
            // Counts run 8, 8, 7, 7 down to 1, 1, so each neighbouring pair ties.
            usage[i] = static_cast<DWORD>(8 - i / 2);
        }
    }
    RGBQUAD pal[16];
    DWORD usage[16];
    BYTE map[256];
    PaletteSortError error;
};

TEST_F(PaletteSort, DescendingChannelKeyPutsWhiteFirst) {
    // The fields are key, descending flag, formula, and the first and last index of the range. A
    // last index of 255 is accepted although only 16 entries exist.
    PaletteSortSpec sortKey{kSortByRgb, 1, "", 0, 255};
    ASSERT_TRUE(SortPaletteEntries(pal, 16, sortKey, usage, map, error));
    EXPECT_EQ(pal[0].rgbRed, 255);
    EXPECT_EQ(pal[15].rgbRed, 0);
    EXPECT_EQ(pal[0].rgbReserved, 7);
    // The map is indexed by old position and holds the new one: white moves from 15 to 0.
    // Positions beyond the palette map to themselves.
    EXPECT_EQ(map[15], 0);
    EXPECT_EQ(map[0], 15);
    EXPECT_EQ(map[200], 200);
}

TEST_F(PaletteSort, EqualUsageKeepsOriginalOrder) {
    PaletteSortSpec sortKey{kSortByUsage, 0, "", 0, 255};
    // The lowest count, 1, belongs to entries 14 and 15. They come first, and the tie leaves 14
    // ahead of 15.
    ASSERT_TRUE(SortPaletteEntries(pal, 16, sortKey, usage, map, error));
    // Counts descend by pairs, so ascending order reverses the pairs only.
    EXPECT_EQ(pal[0].rgbRed, 14 * 17);
    EXPECT_EQ(pal[1].rgbRed, 15 * 17);
    EXPECT_EQ(map[14], 0);
    EXPECT_EQ(map[15], 1);
}

TEST_F(PaletteSort, ChannelOrdersAndLuminance) {
    const RGBQUAD src[3] = {{10, 20, 30, 0}, {30, 10, 20, 0}, {20, 30, 10, 0}};  // blue, green, red
    // Expected new order of the three entries for kinds 1..7.
    const struct {
        int key;
        int order[3];
    } rows[] = {{kSortByLuminance, {1, 0, 2}}, {kSortByRgb, {2, 1, 0}}, {kSortByRbg, {2, 1, 0}},
                {kSortByGrb, {1, 0, 2}},       {kSortByGbr, {1, 0, 2}}, {kSortByBrg, {0, 2, 1}},
                {kSortByBgr, {0, 2, 1}}};
    // Blue differs in all three entries and so identifies them. For the luminance key, the weights
    // give about 22, 15 and 23, hence the order 1, 0, 2. No usage counts are passed, as these keys
    // do not need them.
    for (const auto& row : rows) {
        RGBQUAD p[3] = {src[0], src[1], src[2]};
        PaletteSortSpec sortKey{row.key, 0, "", 0, 2};
        ASSERT_TRUE(SortPaletteEntries(p, 3, sortKey, nullptr, map, error));
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(p[n].rgbBlue, src[row.order[n]].rgbBlue) << row.key << " at " << n;
    }
    // The second channel decides between equal first channels.
    const RGBQUAD tie[2] = {{9, 1, 5, 0}, {1, 9, 5, 0}};
    // Red is 5 in both entries. With green second, the entry with green 1 leads; with blue second,
    // the entry with blue 1 leads, and its green is 9.
    for (const auto& [key, firstGreen] : {std::pair{kSortByRgb, 1}, {kSortByRbg, 9}}) {
        RGBQUAD p[2] = {tie[0], tie[1]};
        PaletteSortSpec sortKey{key, 0, "", 0, 1};
        ASSERT_TRUE(SortPaletteEntries(p, 2, sortKey, nullptr, map, error));
        EXPECT_EQ(p[0].rgbGreen, firstGreen) << key;
    }
}

TEST_F(PaletteSort, FormulaKeyAndRange) {
    RGBQUAD p[4] = {{0, 0, 90, 0}, {50, 50, 0, 0}, {10, 0, 0, 0}, {1, 1, 1, 0}};
    // The range ends at index 2, so the last entry stays in place although its sum of 3 would sort
    // it first.
    PaletteSortSpec sortKey{kSortByFormula, 0, "r+g+b", 0, 2};
    ASSERT_TRUE(SortPaletteEntries(p, 4, sortKey, nullptr, map, error));
    EXPECT_EQ(p[0].rgbBlue, 10);  // sum 10
    EXPECT_EQ(p[1].rgbRed, 90);   // sum 90
    EXPECT_EQ(p[2].rgbBlue, 50);  // sum 100
    EXPECT_EQ(p[3].rgbBlue, 1);   // outside the range
    EXPECT_EQ(map[3], 3);
}

TEST_F(PaletteSort, FormulaFailuresReportTheEntry) {
    // Red is 34 at entry 2, whose usage count is 8 - 2 / 2 = 7; the error record must carry both
    // values.
    PaletteSortSpec sortKey{kSortByFormula, 0, "1 / (r - 34)", 0, 15};
    BYTE before[sizeof pal];
    std::memcpy(before, pal, sizeof pal);
    EXPECT_FALSE(SortPaletteEntries(pal, 16, sortKey, usage, map, error));
    EXPECT_EQ(error.status, kExprDivisionByZero);
    EXPECT_EQ(error.red, 34);
    EXPECT_EQ(error.count, 7u);
    // A failing key must leave the palette untouched, so no entry may move before all keys are
    // known.
    EXPECT_EQ(std::memcmp(before, pal, sizeof pal), 0);

    sortKey.formula = "r + q";
    EXPECT_FALSE(SortPaletteEntries(pal, 16, sortKey, usage, map, error));
    EXPECT_EQ(error.status, kExprUndefinedVariable);
    sortKey.formula = "R + U";  // names in any case
    EXPECT_TRUE(SortPaletteEntries(pal, 16, sortKey, usage, map, error));
    // The map has room for 256 positions, so a count of 257 has to be refused before any entry is
    // read; the palette here holds just 16.
    EXPECT_FALSE(SortPaletteEntries(pal, 257, sortKey, usage, map, error));
}

}  // namespace
