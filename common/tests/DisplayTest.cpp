/*
 * Checks how the display queries classify a colour depth: up to 4 bits is low colour, 8 bits uses
 * a palette, 16 and more is direct colour. Exactly one query answers true in each case. The depth
 * is forced through a testing hook, or left to the fallback used when no screen can be asked.
 */
#include <gtest/gtest.h>

#include <thread>

#include "common/Display.h"

namespace {

struct DisplayCase {
    int depth;
    bool palette;
    bool lowColor;
    bool directColor;
};

class DisplayDepth : public ::testing::TestWithParam<DisplayCase> {
protected:
    // The forced depth is global, so it is reset to 0 to keep it from reaching later tests.
    void TearDown() override { SetDisplayDepthForTesting(0); }
};

TEST_P(DisplayDepth, AnswersFollowTheDepth) {
    const DisplayCase c = GetParam();
    SetDisplayDepthForTesting(c.depth);
    EXPECT_EQ(IsPaletteDisplay(), c.palette);
    EXPECT_EQ(IsLowColorDisplay(), c.lowColor);
    EXPECT_EQ(IsDirectColorDisplay(), c.directColor);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, DisplayDepth,
    ::testing::Values(DisplayCase{1, false, true, false}, DisplayCase{4, false, true, false},
                      DisplayCase{8, true, false, false}, DisplayCase{16, false, false, true},
                      DisplayCase{24, false, false, true}, DisplayCase{32, false, false, true}));

TEST(Display, WithoutAScreenToAskAnswersAsDirectColor) {
    // A worker never asks the screen; this thread has no GUI application or an offscreen one.
    bool palette = true, low = true, direct = false;
    // The flags start at the opposite of the expected answers, and join makes the thread's writes
    // visible before they are read.
    std::thread([&] {
        palette = IsPaletteDisplay();
        low = IsLowColorDisplay();
        direct = IsDirectColorDisplay();
    }).join();
    EXPECT_FALSE(palette);
    EXPECT_FALSE(low);
    EXPECT_TRUE(direct);
    EXPECT_TRUE(IsDirectColorDisplay());
    EXPECT_FALSE(IsPaletteDisplay());
}

}  // namespace
