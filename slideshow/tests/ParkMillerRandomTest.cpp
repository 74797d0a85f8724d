// The minimal standard generator against its published check value, and the
// sample and permutation it feeds the play order with.

#include "slideshow/ParkMillerRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

TEST(ParkMillerRandom, ReachesThePublishedStateAfterTenThousandSteps) {
    ParkMillerRandom generator(1);
    for (int i = 0; i < 10000; ++i)
        generator.NextRaw();
    EXPECT_EQ(generator.GetState(), 1043618065);
    // A zero seed would stick at zero.
    ParkMillerRandom zero(0);
    EXPECT_NE(zero.NextRaw(), 0);
    EXPECT_EQ(zero.Next(0), 0);
}

TEST(ParkMillerRandom, SampleAndPermutationGiveEveryValueOnce) {
    for (int n : {1, 2, 7, 500}) {
        std::vector<int> order;
        RandomPermutation(n, n, order);
        ASSERT_EQ(order.size(), static_cast<size_t>(n));
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> expected(static_cast<size_t>(n));
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(sorted, expected) << n;
    }
    ParkMillerRandom generator(42);
    std::vector<int> values;
    generator.Sample(3, 8, values);  // fewer values than wanted: repeats
    ASSERT_EQ(values.size(), 8u);
    for (int v : values)
        EXPECT_TRUE(v >= 0 && v < 3);
}
