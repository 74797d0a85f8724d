#include "paint/BrushFalloff.h"

#include <gtest/gtest.h>

// A mistyped entry shows as a step backwards or a jump in the ramp.
TEST(BrushFalloff, RisesFromZeroToFullInSmallSteps) {
    EXPECT_EQ(BrushFalloffCurve[0], 0);
    EXPECT_EQ(BrushFalloffCurve[255], 255);
    int sum = 0;
    for (int i = 1; i < 256; ++i) {
        EXPECT_GE(BrushFalloffCurve[i], BrushFalloffCurve[i - 1]) << i;
        EXPECT_LE(BrushFalloffCurve[i] - BrushFalloffCurve[i - 1], 2) << i;
        sum += BrushFalloffCurve[i];
    }
    EXPECT_EQ(sum, 32467);
}
