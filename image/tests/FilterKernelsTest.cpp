/*
 * Checks one-dimensional resampling from the curve up: first the filter kernels as plain functions
 * of distance, then the tables built from them, then the shared lookup that pairs a kernel with
 * its support. Build takes a kernel, its support, a scale and the source and destination lengths,
 * and the table is then indexed by destination pixel to get source pixels with their weights.
 * Build has to succeed before entries are read, so those calls use ASSERT_TRUE.
 */
#include "effects/FilterKernels.h"

#include <gtest/gtest.h>

#include "image/ResampleContributions.h"

TEST(FilterKernelsTest, Values) {
    struct Case {
        const char* name;
        FilterKernel kernel;
        double x, expected;
    };
    // Kernels take a signed distance, hence the negative inputs. Expected values keep the
    // polynomial visible: Mitchell at -1 is (7 - 12 + 16/3) / 6, about 0.0556.
    const Case cases[] = {
        {"triangle", FilterTriangle, 0.25, 0.75},
        {"triangle", FilterTriangle, -1.0, 0.0},
        {"hermite", FilterHermite, 0.5, 0.5},
        {"hermite", FilterHermite, 0.0, 1.0},
        {"bell", FilterBell, 0.0, 0.75},
        {"bell", FilterBell, -1.0, 0.125},
        {"bell", FilterBell, 1.5, 0.0},
        {"bspline", FilterBSpline, 0.0, 0.6666666666666666},
        {"bspline", FilterBSpline, 1.0, 0.16666666666666666},
        {"bspline", FilterBSpline, -1.5, 0.5 * 0.5 * 0.5 * 0.16666666666666666},
        {"bicubic", FilterBicubic, 2.5, 0.0},
        {"lanczos3", FilterLanczos3, 0.0, 1.0},
        {"lanczos3", FilterLanczos3, 3.0, 0.0},
        {"mitchell", FilterMitchell, 0.0, 5.333333333333333 * 0.16666666666666666},
        {"mitchell", FilterMitchell, -1.0, (7.0 - 12.0 + 5.333333333333333) * 0.16666666666666666},
        {"mitchell", FilterMitchell, 2.0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.kernel(c.x), c.expected, 1e-15) << c.name << " " << c.x;
    }
    EXPECT_NEAR(FilterLanczos3(1.0), 0.0, 1e-15);
    // Lanczos3 is a sinc multiplied by a second sinc stretched to three times the width, which is
    // why it reaches zero at distance 3.
    EXPECT_NEAR(FilterLanczos3(0.5), Sinc(0.5) * Sinc(0.5 / 3), 1e-15);
    EXPECT_NEAR(FilterLanczos3(1.5), -0.1350949, 1e-7);  // the negative lobe
    EXPECT_NEAR(FilterMitchell(1.5), -0.0347222, 1e-7);
    // The bicubic curve is the B-spline's on both sides, without taking an absolute value.
    for (double x = -2.5; x <= 2.5; x += 0.125) {
        // A step of 0.125 is exact in binary, so x lands on the knots and on 2.5 without drift.
        EXPECT_NEAR(FilterBicubic(x), FilterBSpline(x), 1e-12) << x;
    }
}

TEST(ResampleContributionsTest, ShrinkingWidensTheWindowAndScalesWeights) {
    C_ResampleContributions table;
    ASSERT_TRUE(table.Build(FilterTriangle, 1.0, 0.5, 101, 51));
    ASSERT_EQ(table.GetLength(), 51);
    // Destination pixel 10 is centred on source 10 / 0.5 = 20, and the window grows to 1.0 / 0.5 =
    // 2. Source 19 lies at distance 1, giving triangle(0.5) * 0.5 = 0.25; the centre gets 1 * 0.5.
    const ResampleContributionList& list = table[10];
    EXPECT_EQ(list.capacity, 14);  // 2 x window 2.0 + 10
    ASSERT_EQ(list.count, 3);      // zero weights at distance 2 are not stored
    const int pixels[] = {19, 20, 21};
    const double weights[] = {0.25, 0.5, 0.25};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(list.entries[k].pixel, pixels[k]);
        EXPECT_DOUBLE_EQ(list.entries[k].weight, weights[k]);
    }
}

TEST(ResampleContributionsTest, EdgesMirror) {
    C_ResampleContributions table;
    ASSERT_TRUE(table.Build(FilterBSpline, 2.0, 1.0, 4, 4));
    struct Case {
        int i;
        std::vector<int> pixels;
        std::vector<double> weights;
    };
    const double a = 0.16666666666666666, b = 0.6666666666666666;
    // The two edges mirror differently: on the left pixel 0 is not repeated, while on the right
    // the last pixel is. Weights stay attached to their taps, so a pixel may occur twice in one
    // list and both entries count.
    const Case cases[] = {
        {0, {1, 0, 1}, {a, b, a}},  // left of the image: -1 reads 1
        {3, {2, 3, 3}, {a, b, a}},  // right of it: 4 reads 3
        {1, {0, 1, 2}, {a, b, a}},
    };
    for (const Case& c : cases) {
        const ResampleContributionList& list = table[c.i];
        ASSERT_EQ(list.count, static_cast<int>(c.pixels.size())) << c.i;
        for (int k = 0; k < list.count; ++k) {
            EXPECT_EQ(list.entries[k].pixel, c.pixels[k]) << c.i;
            EXPECT_NEAR(list.entries[k].weight, c.weights[k], 1e-15) << c.i;
        }
    }
    // A single source pixel: every tap maps onto it.
    ASSERT_TRUE(table.Build(FilterMitchell, 2.0, 5.0, 1, 5));
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < table[i].count; ++k)
            EXPECT_EQ(table[i].entries[k].pixel, 0);
    EXPECT_FALSE(table.Build(FilterMitchell, 2.0, 1.0, 4, 0));
}

TEST(FilterKernelsTest, SharedTableIsChosenModuloSeven) {
    // Purgix resizes with entries 3 and 4.
    for (int index : {3, 10, -4}) {
        // The modulo must give a non-negative index: -4 % 7 is -4 in C++, and adding 7 gives 3.
        EXPECT_EQ(GetFilterKernel(index).kernel, FilterLanczos3) << index;
        EXPECT_EQ(GetFilterKernel(index).support, 3.0) << index;
    }
    EXPECT_EQ(GetFilterKernel(4).kernel, FilterMitchell);
    EXPECT_EQ(GetFilterKernel(4).support, 2.0);
    EXPECT_EQ(GetFilterKernel(6).kernel, FilterBicubic);
    EXPECT_EQ(GetFilterKernel(6).support, 1.5);
    EXPECT_EQ(GetFilterKernel(7).kernel, FilterHermite);
}
