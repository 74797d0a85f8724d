/*
 * Checks the two helpers that fit a width and height into a box while keeping the aspect ratio;
 * both change the sizes in place.
 */
#include "common/Sizes.h"

#include <gtest/gtest.h>

TEST(SizesTest, FitSizeKeepAspectScalesToTheBox) {
    struct Case {
        int w, h, boxW, boxH, expectW, expectH;
    };
    const Case cases[] = {
        {100, 50, 300, 300, 300, 150},  {50, 100, 300, 300, 150, 300},      {1000, 10, 50, 50, 50, 1},
        {400, 300, 200, 200, 200, 150}, {4000, 3000, 1000, 750, 1000, 750}, {640, 2, 64, 64, 64, 1},
        {2, 640, 64, 64, 1, 64},  // a strip keeps its length
    };
    // 1000x10 in a 50x50 box scales by 0.05, and the height of 0.5 is raised to 1.
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        FitSizeKeepAspect(w, h, c.boxW, c.boxH);
        EXPECT_EQ(w, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.expectH) << c.w << "x" << c.h;
    }
}

TEST(SizesTest, ShrinkToFitNeverEnlarges) {
    int w = 200, h = 100;
    EXPECT_FALSE(ShrinkToFit(w, h, 400, 400));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    // The refused call left 200x100 untouched, so this one halves it.
    EXPECT_TRUE(ShrinkToFit(w, h, 100, 100));
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
}
