// Tracing the outlines of masks into sub-paths.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "image/ContourTracer.h"
#include "image/tests/MaskTestUtil.h"
#include "image/tests/PixelTestUtil.h"
#include "objects/CompoundPath.h"

namespace {

class Contour : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageTables(); }

    // Collects the outlines in the order in which the tracer reports them. Each point list is
    // copied, so it outlives the callback, and `code` receives the tracer's return value.
    static std::vector<std::vector<POINT>> Outlines(const C_Image& mask, int& code) {
        std::vector<std::vector<POINT>> outlines;
        ContourTracer tracer;
        code = tracer.TraceOutlines(mask, [&](const std::vector<POINT>& points) {
            outlines.push_back(points);
            return true;
        });
        return outlines;
    }
};

TEST_F(Contour, IsolatedPixelsAndEmptyMasks) {
    C_Image mask;
    MaskFromRows(mask, {"...", ".#.", "..."});
    // Starting at -1 makes sure the 0 checked below comes from the tracer.
    int code = -1;
    // A single pixel yields no outline, yet the trace counts as successful; an empty mask or an
    // image that was never created returns 1 instead.
    EXPECT_TRUE(Outlines(mask, code).empty());
    EXPECT_EQ(code, 0);

    MaskFromRows(mask, {"...", "..."});
    C_CompoundPath path;
    ContourTracer tracer;
    EXPECT_EQ(tracer.Trace(mask, path), 1);
    EXPECT_FALSE(path.HasSubPaths());
    C_Image none;
    EXPECT_EQ(tracer.Trace(none, path), 1);
}

TEST_F(Contour, RectangleGivesItsBorderFromTheTopLeft) {
    C_Image mask;
    MaskFromRows(mask, {"......", ".####.", ".####.", ".####.", "......"});
    C_CompoundPath path;
    ContourTracer tracer;
    ASSERT_EQ(tracer.Trace(mask, path), 0);
    ASSERT_EQ(path.GetSubPathCount(), 1);
    const C_BezierPath* sub = path.GetFirstSubPath();
    const C_BezierNode* nodes = sub->GetNodes();
    EXPECT_EQ(nodes[0].x, 1);
    EXPECT_EQ(nodes[0].y, 1);
    // A set, so a pixel visited twice, for example where the outline closes, counts once.
    std::set<std::pair<int, int>> border;
    for (int i = 0; i < sub->GetNodeCount(); ++i) {
        const int x = nodes[i].x, y = nodes[i].y;
        EXPECT_TRUE(x == 1 || x == 4 || y == 1 || y == 3) << x << "," << y;
        EXPECT_EQ(nodes[i].type, 0);
        border.insert({x, y});
        if (i > 0) {  // neighbouring steps
            // A diagonal step moves by one in both directions and so adds up to 2.
            EXPECT_LE(std::abs(x - nodes[i - 1].x) + std::abs(y - nodes[i - 1].y), 2);
        }
    }
    // The block is 4 by 3 pixels, of which 2 lie inside, leaving 10 on the border.
    EXPECT_EQ(border.size(), 10u);
    EXPECT_EQ(RowsOf(mask)[1], ".####.");  // the mask is untouched
}

TEST_F(Contour, RingGivesOuterThenInnerBorder) {
    C_Image mask;
    MaskFromRows(mask, {"#######", "#######", "##...##", "##...##", "##...##", "#######", "#######"});
    int code = -1;
    const auto outlines = Outlines(mask, code);
    EXPECT_EQ(code, 0);
    // The hole covers 2 to 4 in both directions. Its outline runs over the set pixels around it,
    // so its points may lie between 1 and 5, and it comes after the outer one.
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0][0].x, 0);
    EXPECT_EQ(outlines[0][0].y, 0);
    for (const POINT& p : outlines[1])
        EXPECT_TRUE(p.x >= 1 && p.x <= 5 && p.y >= 1 && p.y <= 5);
}

TEST_F(Contour, MoreOutlinesThanMarkersAreAllTraced) {
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(60, 60));
    mask.ClearBits();
    int blocks = 0;
    // Blocks of 2 by 2 with a gap of one pixel start at 0, 3, up to 57, which makes 20 by 20 = 400
    // separate outlines. Single pixels would not do, as they give no outline.
    for (int y = 0; y + 2 <= 60; y += 3)
        for (int x = 0; x + 2 <= 60; x += 3, ++blocks)
            mask.MaskFromRect(x, y, x + 2, y + 2, 255);
    ASSERT_GT(blocks, 254);
    C_CompoundPath path;
    ContourTracer tracer;
    EXPECT_EQ(tracer.Trace(mask, path), 0);
    EXPECT_EQ(path.GetSubPathCount(), blocks);
}

}  // namespace
