/*
 * Checks C_Line2D three ways: where two lines cross, which kind of line the constructors and
 * SetParallelThrough produce, and which points count as lying on a segment. The first test runs a
 * table of line pairs, and the other two use a few fixed lines. The expected numbers are small
 * enough to work out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/Line2D.h"

// Crossings of every pair of kinds; parallel and coincident lines of any kind
// report no crossing.
TEST(Line2D, Intersections) {
    struct Case {
        const char* name;
        C_Line2D a, b;
        BOOL crosses;
        double x, y;
    };
    // Mixed kinds appear in both orders, because each order asks a different kind of line to do
    // the calculation. The ends do not limit a crossing: (0,1)-(2,5) is y = 2x + 1, which meets x
    // = 3 at y = 7, beyond the ends of both lines.
    const std::vector<Case> cases = {
        {"vertical and horizontal", C_Line2D(3, 0, 3, 10), C_Line2D(0, 5, 10, 5), TRUE, 3, 5},
        {"horizontal and vertical", C_Line2D(0, 5, 10, 5), C_Line2D(3, 0, 3, 10), TRUE, 3, 5},
        {"sloped and sloped", C_Line2D(0, 0, 4, 4), C_Line2D(0, 4, 4, 0), TRUE, 2, 2},
        {"sloped and horizontal", C_Line2D(0, 0, 2, 4), C_Line2D(0, 2, 9, 2), TRUE, 1, 2},
        {"horizontal and sloped", C_Line2D(0, 2, 9, 2), C_Line2D(0, 0, 2, 4), TRUE, 1, 2},
        {"sloped and vertical", C_Line2D(0, 1, 2, 5), C_Line2D(3, 0, 3, 1), TRUE, 3, 7},
        {"vertical and sloped", C_Line2D(3, 0, 3, 1), C_Line2D(0, 1, 2, 5), TRUE, 3, 7},
        {"slope and intercept", C_Line2D(0.5, 1.0), C_Line2D(-0.5, 3.0), TRUE, 2, 2},
        {"two horizontal", C_Line2D(0, 1, 5, 1), C_Line2D(0, 4, 5, 4), FALSE, 0, 0},
        {"two vertical", C_Line2D(1, 0, 1, 5), C_Line2D(4, 0, 4, 5), FALSE, 0, 0},
        {"parallel sloped", C_Line2D(0, 0, 2, 2), C_Line2D(0, 3, 2, 5), FALSE, 0, 0},
        {"coincident sloped", C_Line2D(0, 0, 2, 2), C_Line2D(5, 5, 9, 9), FALSE, 0, 0},
        {"coincident horizontal", C_Line2D(0, 1, 5, 1), C_Line2D(7, 1, 9, 1), FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects -99, so a TRUE result that leaves the outputs unset still fails.
        double x = -99, y = -99;
        ASSERT_EQ(c.a.Intersect(c.b, x, y), c.crosses);
        if (c.crosses) {
            EXPECT_DOUBLE_EQ(x, c.x);
            EXPECT_DOUBLE_EQ(y, c.y);
        }
    }
}

TEST(Line2D, KindsAndParallels) {
    const C_Line2D vertical(3, 0, 3, 10);
    EXPECT_TRUE(vertical.vertical);
    EXPECT_FALSE(vertical.horizontal);
    // A vertical line has no y intercept, so the field holds its x instead.
    EXPECT_EQ(vertical.intercept, 3.0);
    const C_Line2D sloped(1, 3, 3, 7);
    EXPECT_FALSE(sloped.vertical || sloped.horizontal);
    // Slope is (7 - 3) / (3 - 1) = 2, and the intercept is 3 - 2 * 1 = 1.
    EXPECT_EQ(sloped.slope, 2.0);
    EXPECT_EQ(sloped.intercept, 1.0);
    const C_Line2D flat(0.0, 4.0);
    EXPECT_TRUE(flat.horizontal);
    EXPECT_EQ(flat.intercept, 4.0);

    C_Line2D parallel;
    // The line through (2, 0) with slope 2 has intercept 0 - 2 * 2 = -4. The same object is then
    // reused, so each call must replace the kind left by the one before.
    parallel.SetParallelThrough(sloped, 2, 0);
    EXPECT_EQ(parallel.slope, 2.0);
    EXPECT_EQ(parallel.intercept, -4.0);
    parallel.SetParallelThrough(vertical, 8, 1);
    EXPECT_TRUE(parallel.vertical);
    EXPECT_EQ(parallel.intercept, 8.0);
    parallel.SetParallelThrough(flat, 8, 1);
    EXPECT_TRUE(parallel.horizontal);
    EXPECT_EQ(parallel.intercept, 1.0);
}

// Within 0.001 of the path through the ends counts; beyond an end does not.
TEST(Line2D, OnSegmentTolerance) {
    const C_Line2D segment(0, 0, 10, 0);
    EXPECT_TRUE(segment.IsOnSegment(5.0, 0.0));
    EXPECT_TRUE(segment.IsOnSegment(5.0, 0.0005));
    EXPECT_TRUE(segment.IsOnSegment(10.0, 0.0));
    // This is 0.01 past the end, ten times the allowance.
    EXPECT_FALSE(segment.IsOnSegment(10.01, 0.0));
    EXPECT_FALSE(segment.IsOnSegment(-0.01, 0.0));
    EXPECT_FALSE(segment.IsOnSegment(5.0, 0.5));
}
