// An image rendered through a free-transform record: an upright record crops,
// a mirrored or turned one gives the requested size in the same format.

#include <gtest/gtest.h>

#include "image/Image.h"
#include "image/tests/MaskTestUtil.h"
#include "image/tests/PixelTestUtil.h"

namespace {

class TransformedBounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
};

TEST_F(TransformedBounds, UprightCropsAndOtherwiseRotatesToTheSize) {
    C_Image source;
    MaskFromRows(source, {"#...", ".#..", "..#.", "...#", "##.."});
    C_Image out;
    ASSERT_TRUE(source.GetTransformedBounds({.x = 1, .y = 1, .width = 3, .height = 2}, out));
    EXPECT_EQ(RowsOf(out), (std::vector<std::string>{"#..", ".#."}));
    for (const TransformPlacement& t : {TransformPlacement{.x = 3, .width = 4, .height = 5, .xSign = -1},
                                        TransformPlacement{.width = 5, .height = 4, .angle = 90}}) {
        C_Image turned;
        ASSERT_TRUE(source.GetTransformedBounds(t, turned));
        int w = 0, h = 0;
        turned.GetSize(w, h);
        EXPECT_EQ(w, t.width);
        EXPECT_EQ(h, t.height);
        EXPECT_FALSE(turned.Is24Bit());
    }
    C_Image empty;
    EXPECT_FALSE(empty.GetTransformedBounds({}, out));
}

}  // namespace
