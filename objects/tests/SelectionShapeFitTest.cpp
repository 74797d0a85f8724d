// Fitting a custom selection shape to a drag: the two fitting methods, the
// polygons and the mask the Selection tool takes from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "image/Image.h"
#include "objects/SelectionShape.h"
#include "objects/tests/PathTestUtil.h"

namespace {

// The square (0, 0)-(side, side) as one closed sub-path, nodes clockwise on
// screen from the top-left; references: A top-left, B top-right, the top
// side as horizontal edge and the right side as vertical edge.
void SquareShape(C_SelectionShape& shape, int side, int fitMode) {
    shape.m_outline->AddSubPath(NewSubPath({{0, 0}, {side, 0}, {side, side}, {0, side}}, true));
    shape.m_fitMode = fitMode;
    shape.m_refA = {0, 0};
    shape.m_refB = {1, 0};
    shape.m_horzStart = {0, 0};
    shape.m_horzEnd = {1, 0};
    shape.m_vertStart = {1, 0};
    shape.m_vertEnd = {2, 0};
}

void ExpectNear(const POINT& p, int x, int y) {
    EXPECT_NEAR(p.x, x, 1) << p;
    EXPECT_NEAR(p.y, y, 1) << p;
}

struct FitCase {
    const char* name;
    int fitMode;
    bool sameRefs;  // A and B both on the first node
    int x1, y1, x2, y2;
    POINT anchors[4];  // of the fitted path, relative to the drag's start
    RECT bounds;       // in image coordinates
};

}  // namespace

TEST(SelectionShapeFit, PointsAndEdgesPlaceTheOutlineOnTheDrag) {
    const FitCase cases[] = {
        // A on the start, B turned a quarter down onto the end: 10 becomes 30.
        {"points, rotated",
         0,
         false,
         100,
         50,
         100,
         80,
         {{0, 0}, {0, 30}, {-30, 30}, {-30, 0}},
         {70, 50, 100, 80}},
        // Coinciding references: no turn, scaled by the drag's length (5).
        {"points, one reference", 0, true, 0, 0, 3, 4, {{0, 0}, {50, 0}, {50, 50}, {0, 50}}, {0, 0, 50, 50}},
        // The edges span the drag; up and to the left mirrors both ways.
        {"edges, stretched",
         1,
         false,
         10,
         20,
         40,
         30,
         {{0, 0}, {30, 0}, {30, 10}, {0, 10}},
         {10, 20, 40, 30}},
        {"edges, mirrored", 1, false, 20, 20, 0, 0, {{0, 0}, {-20, 0}, {-20, -20}, {0, -20}}, {0, 0, 20, 20}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        C_SelectionShape shape;
        SquareShape(shape, 10, c.fitMode);
        if (c.sameRefs) {
            shape.m_refB = shape.m_refA;
        }
        RECT bounds{};
        const std::unique_ptr<C_CompoundPath> path(shape.MakePathForRect(c.x1, c.y1, c.x2, c.y2, &bounds));
        ASSERT_NE(path, nullptr);
        ASSERT_EQ(path->GetSubPathCount(), 1);
        const std::vector<POINT> anchors = Anchors(path->GetSubPath(0));
        ASSERT_EQ(anchors.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            ExpectNear(anchors[i], c.anchors[i].x, c.anchors[i].y);
        }
        EXPECT_NEAR(bounds.left, c.bounds.left, 1);
        EXPECT_NEAR(bounds.top, c.bounds.top, 1);
        EXPECT_NEAR(bounds.right, c.bounds.right, 1);
        EXPECT_NEAR(bounds.bottom, c.bounds.bottom, 1);
        // Fitting works on a copy: the shape keeps its outline.
        EXPECT_EQ(Anchors(shape.m_outline->GetSubPath(0))[1], (POINT{10, 0}));
    }
}

TEST(SelectionShapeFit, PolygonsAreInImageCoordinates) {
    C_SelectionShape shape;
    SquareShape(shape, 10, 1);
    POINT* points = nullptr;
    BYTE* types = nullptr;
    RECT bounds{};
    const int count = shape.GetPolygons(&points, &types, 100, 200, 120, 210, &bounds);
    ASSERT_GE(count, 4);
    ASSERT_NE(points, nullptr);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(bounds, (RECT{100, 200, 120, 210}));
    bool corner = false;
    for (int i = 0; i < count; ++i) {
        EXPECT_GE(points[i].x, 100);
        EXPECT_LE(points[i].x, 120);
        EXPECT_GE(points[i].y, 200);
        EXPECT_LE(points[i].y, 210);
        corner = corner || (points[i].x == 120 && points[i].y == 210);
    }
    EXPECT_TRUE(corner);
    std::free(points);
    std::free(types);
}

TEST(SelectionShapeFit, TheMaskFollowsTheFillRule) {
    // An outer square 0..20 and an inner one 5..15 running the same way.
    for (const int fillRule : {0, 1}) {
        SCOPED_TRACE(fillRule);
        C_SelectionShape shape;
        shape.m_outline->AddSubPath(NewSubPath({{5, 5}, {15, 5}, {15, 15}, {5, 15}}, true));
        SquareShape(shape, 20, 1);
        ASSERT_EQ(shape.m_outline->GetSubPathCount(), 2);
        shape.m_fillRule = fillRule;
        C_Image mask;
        RECT bounds{};
        BOOL failed = TRUE;
        ASSERT_TRUE(shape.RenderMask(&mask, &bounds, 100, 100, 120, 120, &failed));
        EXPECT_FALSE(failed);
        EXPECT_EQ(bounds, (RECT{100, 100, 120, 120}));
        int width = 0, height = 0;
        mask.GetSize(width, height);
        EXPECT_EQ(width, 20);
        EXPECT_EQ(height, 20);
        EXPECT_TRUE(mask.HasGreyPalette());
        EXPECT_EQ(mask.GetPixelIndex(2, 2), 255);
        // Alternate cuts a hole; winding fills a same-way inner square.
        EXPECT_EQ(mask.GetPixelIndex(10, 10), fillRule ? 255 : 0);
    }
}

TEST(SelectionShapeFit, ReferencesToMissingNodesMakeNothing) {
    for (const int fitMode : {0, 1}) {
        SCOPED_TRACE(fitMode);
        C_SelectionShape shape;
        SquareShape(shape, 10, fitMode);
        shape.m_refB = {4, 0};
        shape.m_vertEnd = {0, 3};
        RECT bounds{};
        EXPECT_EQ(shape.MakePathForRect(0, 0, 30, 30, &bounds), nullptr);
        POINT* points = nullptr;
        BYTE* types = nullptr;
        EXPECT_EQ(shape.GetPolygons(&points, &types, 0, 0, 30, 30, &bounds), 0);
        EXPECT_EQ(points, nullptr);
        EXPECT_EQ(types, nullptr);
        C_Image mask;
        BOOL failed = FALSE;
        EXPECT_FALSE(shape.RenderMask(&mask, &bounds, 0, 0, 30, 30, &failed));
        EXPECT_TRUE(failed);
    }
}

TEST(SelectionShapeFit, CopyFromTakesTheShapeButNotTheEditorsValues) {
    C_SelectionShape source;
    SquareShape(source, 10, 1);
    std::strcpy(source.m_name, "Square");
    source.m_fillRule = 0;
    source.m_displayWidth = 77;
    C_SelectionShape copy;
    copy.CopyFrom(source);
    EXPECT_STREQ(copy.m_name, "Square");
    EXPECT_EQ(copy.m_fillRule, 0);
    EXPECT_EQ(copy.m_fitMode, 1);
    EXPECT_EQ(copy.m_vertEnd.node, 2);
    EXPECT_EQ(copy.m_displayWidth, 0);
    ASSERT_NE(copy.m_outline, source.m_outline);
    ASSERT_EQ(copy.m_outline->GetSubPathCount(), 1);
    EXPECT_EQ(Anchors(copy.m_outline->GetSubPath(0)), Anchors(source.m_outline->GetSubPath(0)));
}
