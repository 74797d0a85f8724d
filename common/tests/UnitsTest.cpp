/*
 * Table-driven checks of the unit and rectangle helpers: sizes to pixels, lengths between units,
 * grid snapping, point bounds, fitting and drag tolerance. The first three tests loop over a local
 * Row table and stream the input into some of the messages, so a failing row can be told apart.
 * Helpers that write through their arguments get fresh variables for each row. The expected
 * numbers also fix rounding, saturation and the handling of empty or zero sizes.
 */
#include <gtest/gtest.h>

#include <climits>

#include "common/Sizes.h"

namespace {

TEST(Units, ResolutionSizeToPixels) {
    struct Row {
        int unit;
        double w, h;
        int resUnit;
        double res;
        int expectW, expectH;
    };
    // Sides round to whole pixels, halves upwards (10.5 gives 11), and come out as at least 1:
    // 0.004 cm at 100 per centimetre is 0.4 pixels and still gives 1.
    const Row rows[] = {
        {kUnitInches, 2, 1, kPerInch, 150, 300, 150},
        {kUnitInches, 1, 1, kPerCentimetre, 100, 254, 254},
        {kUnitCentimetres, 2.54, 2.54, kPerInch, 100, 100, 100},
        {kUnitCentimetres, 3, 0.004, kPerCentimetre, 100, 300, 1},
        {kUnitPixels, 0.1, 10.5, kPerInch, 72, 1, 11},
        {kUnitPixels, -20, 1e30, kPerInch, 72, 1, INT_MAX},  // saturates instead of overflowing
    };
    for (const Row& r : rows) {
        // The smallest expected side is 1, so a call that wrote nothing would fail every row.
        int pw = 0, ph = 0;
        ResolutionSizeToPixels(r.unit, r.w, r.h, r.resUnit, r.res, pw, ph);
        EXPECT_EQ(pw, r.expectW) << r.unit << " " << r.w;
        EXPECT_EQ(ph, r.expectH) << r.unit << " " << r.h;
    }
    // No resolution unit is set here, so the expected 200 shows that density counts per inch; per
    // centimetre, 2 inches would give 508.
    NewImageSpec newImage;
    newImage.measureUnit = kUnitInches;
    newImage.width = 2;
    newImage.height = 3;
    newImage.density = 100;
    int pw = 0, ph = 0;
    SizeSpecToPixels(newImage, pw, ph);
    EXPECT_EQ(pw, 200);
    EXPECT_EQ(ph, 300);
}

TEST(Units, ConvertLengthUnits) {
    struct Row {
        int from, to, resUnit;
        double res, in, out;
    };
    const Row rows[] = {
        {kUnitPixels, kUnitInches, kPerInch, 150, 300, 2},
        {kUnitPixels, kUnitInches, kPerCentimetre, 100, 254, 1},
        {kUnitPixels, kUnitCentimetres, kPerCentimetre, 59.055, 300, 5.08},
        {kUnitPixels, kUnitCentimetres, kPerInch, 100, 100, 2.54},
        {kUnitInches, kUnitPixels, kPerInch, 150, 2, 300},
        {kUnitInches, kUnitPixels, kPerCentimetre, 100, 1, 254},
        {kUnitInches, kUnitCentimetres, kPerInch, 1, 1, 2.54},
        {kUnitCentimetres, kUnitPixels, kPerInch, 100, 2.54, 100},
        {kUnitCentimetres, kUnitPixels, kPerCentimetre, 40, 2, 80},
        {kUnitCentimetres, kUnitInches, kPerCentimetre, 1, 2.54, 1},
        {kUnitInches, kUnitInches, kPerInch, 100, 7, 7},
        {kUnitPixels, 5, kPerInch, 100, 7, 7},  // unknown unit
    };
    for (const Row& r : rows) {
        // The second side is half the first, so a conversion that handled just one side or mixed
        // them up would fail. Nothing is rounded: 7 pixels keep 3.5 beside them.
        double w = r.in, h = r.in / 2;
        ConvertLengthUnits(w, h, r.from, r.to, r.resUnit, r.res);
        // The tolerance is needed because 59.055 per centimetre is itself a rounded figure for 150
        // per inch.
        EXPECT_NEAR(w, r.out, 1e-3) << r.from << "->" << r.to;
        EXPECT_NEAR(h, r.out / 2, 1e-3) << r.from << "->" << r.to;
    }
}

TEST(Units, SnapRectToGrid) {
    struct Row {
        RECT in;
        int step;
        RECT out;
        bool nonEmpty;
    };
    // Edges move inwards to multiples of the step: with 8, 3..30 becomes 8..24. With 16 both edges
    // meet at 16, so the result is false although the rectangle is still written. In the last row
    // the next multiple of 8 lies past INT_MAX, so left stops there and right is expected to equal
    // it.
    const Row rows[] = {
        {{3, 5, 30, 20}, 8, {8, 8, 24, 16}, true},
        {{3, 5, 30, 20}, 16, {16, 16, 16, 16}, false},
        {{3, 5, 30, 20}, 1, {3, 5, 30, 20}, true},
        {{16, 0, 48, 33}, 16, {16, 0, 48, 32}, true},
        // Negative edges move up to the next multiple, not one step past it.
        {{-3, -10, 20, 20}, 8, {0, -8, 16, 16}, true},
        {{INT_MAX - 3, 0, INT_MAX, 8}, 8, {INT_MAX, 0, INT_MAX, 8}, false},
    };
    for (const Row& r : rows) {
        RECT rect = r.in;
        EXPECT_EQ(SnapRectToGrid(rect, r.step), r.nonEmpty) << r.in.left << " step " << r.step;
        EXPECT_EQ(rect.left, r.out.left);
        EXPECT_EQ(rect.top, r.out.top);
        EXPECT_EQ(rect.right, r.out.right);
        EXPECT_EQ(rect.bottom, r.out.bottom);
    }
}

TEST(Units, BoundsOfPoints) {
    RECT r;
    // The arguments are four x, y pairs. Right and bottom are the largest coordinates themselves,
    // not one past them.
    BoundsOfPoints(r, 5, 1, -2, 7, 3, -4, 0, 0);
    EXPECT_EQ(r.left, -2);
    EXPECT_EQ(r.top, -4);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.bottom, 7);
    RectReal d;
    // These fractions are exact in binary, which lets EXPECT_EQ compare doubles.
    BoundsOfPointsReal(d, 0.5, 1, -2.25, 7, 3, -4.5, 0, 0);
    EXPECT_EQ(d.left, -2.25);
    EXPECT_EQ(d.top, -4.5);
    EXPECT_EQ(d.right, 3);
    EXPECT_EQ(d.bottom, 7);
}

TEST(Units, FitSizeKeepAspectSaturatesAndGuardsZeroSides) {
    // The zero width counts as 1: the height allows a factor of 100 / 5 = 20, giving 20 by 100.
    int w = 0, h = 5;
    FitSizeKeepAspect(w, h, 100, 100);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 100);
    w = 1, h = 1;
    FitSizeKeepAspect(w, h, INT_MAX, 50);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 50);
}

TEST(Units, DragTolerance) {
    InitDragTolerance();
    const int t = GetDragTolerance();
    EXPECT_GE(t, 0);
    // The limit is inclusive, applies to each axis and ignores the sign.
    EXPECT_TRUE(PointsWithinDragTolerance({0, 0}, {t, -t}));
    EXPECT_FALSE(PointsWithinDragTolerance({0, 0}, {t + 1, 0}));
    EXPECT_FALSE(PointsWithinDragTolerance({0, 0}, {0, -t - 1}));
}

}  // namespace
