/*
 * Records paths between BeginPath and EndPath, turns their curves into lines with FlattenPath and
 * reads the points back with GetPath. Flattening and reading need a closed bracket, and recording
 * needs an open one; outside that order the calls report failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/gdi/GdiPath.h"

namespace gdi_path_test {

namespace {

struct Flat {
    std::vector<POINT> points;
    std::vector<BYTE> types;
};

// Asks for the count with a size of 0, then sizes both arrays and fetches. The second call must
// return the same count.
Flat Read(const CGdiPath& path) {
    Flat f;
    const int n = path.GetPath(nullptr, nullptr, 0);
    EXPECT_GE(n, 0);
    f.points.resize(n);
    f.types.resize(n);
    if (n > 0) {
        EXPECT_EQ(path.GetPath(f.points.data(), f.types.data(), n), n);
    }
    return f;
}

}  // namespace

TEST(GdiPath, MoveAloneRecordsNothing) {
    CGdiPath path;
    path.BeginPath();
    path.MoveTo(5, 6);
    path.EndPath();
    ASSERT_TRUE(path.FlattenPath());
    // The starting point is stored once a line or curve follows it, so a move with nothing after
    // it leaves an empty path.
    EXPECT_EQ(path.GetPath(nullptr, nullptr, 0), 0);
}

TEST(GdiPath, LinesKeepTheirPointsAndCloseMark) {
    CGdiPath path;
    path.BeginPath();
    path.MoveTo(1, 2);
    path.LineTo(10, 2);
    path.LineTo(10, 9);
    path.CloseFigure();
    path.EndPath();
    ASSERT_TRUE(path.FlattenPath());
    const Flat f = Read(path);
    ASSERT_EQ(f.points.size(), 3u);
    EXPECT_EQ(f.types, (std::vector<BYTE>{PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE}));
    EXPECT_EQ(f.points[2].x, 10);
    EXPECT_EQ(f.points[2].y, 9);

    // Three points do not fit in two places; the call gives -1 and not a shortened path.
    POINT small[2];
    BYTE smallTypes[2];
    EXPECT_EQ(path.GetPath(small, smallTypes, 2), -1);
}

TEST(GdiPath, CurveFlattensCloseToTheCurve) {
    // A quarter-circle-like arc of radius 100.
    CGdiPath path;
    path.BeginPath();
    path.MoveTo(100, 0);
    // Control points at 0.55 of the radius are the usual cubic approximation of a quarter circle.
    const POINT c[3] = {{100, 55}, {55, 100}, {0, 100}};
    ASSERT_TRUE(path.PolyBezierTo(c, 3));
    path.CloseFigure();
    path.EndPath();
    EXPECT_EQ(path.GetPath(nullptr, nullptr, 0), 4);  // move + three Bezier points before flattening
    ASSERT_TRUE(path.FlattenPath());
    const Flat f = Read(path);
    ASSERT_GT(f.points.size(), 8u);
    EXPECT_EQ(f.types.front(), PT_MOVETO);
    EXPECT_EQ(f.types.back(), PT_LINETO | PT_CLOSEFIGURE);
    EXPECT_EQ(f.points.back().x, 0);
    EXPECT_EQ(f.points.back().y, 100);
    for (size_t i = 1; i < f.points.size(); ++i) {
        // Masked because the last point also carries the close bit.
        EXPECT_EQ(f.types[i] & PT_LINETO, PT_LINETO);
        const double r = std::hypot(f.points[i].x, f.points[i].y);
        // Points are whole numbers, so rounding alone can move one by about 0.7 from the curve.
        EXPECT_NEAR(r, 100.0, 1.5);
        // Consecutive points are distinct and close together.
        const double step = std::hypot(f.points[i].x - f.points[i - 1].x, f.points[i].y - f.points[i - 1].y);
        EXPECT_GT(step, 0.0);
        EXPECT_LT(step, 30.0);
    }
}

TEST(GdiPath, DegenerateCurveStillGivesItsEndPoint) {
    CGdiPath path;
    path.BeginPath();
    path.MoveTo(3, 3);
    // With no length to divide, the result is still the move and the end point.
    const POINT c[3] = {{3, 3}, {3, 3}, {3, 3}};
    path.PolyBezierTo(c, 3);
    path.EndPath();
    path.FlattenPath();
    EXPECT_EQ(path.GetPath(nullptr, nullptr, 0), 2);
}

TEST(GdiPath, RefusesOutsideTheBracket) {
    CGdiPath path;
    EXPECT_FALSE(path.LineTo(1, 1));
    EXPECT_FALSE(path.FlattenPath());
    EXPECT_EQ(path.GetPath(nullptr, nullptr, 0), -1);
    path.BeginPath();
    // A cubic segment takes three points, so a count of two is refused.
    const POINT c[2] = {{1, 1}, {2, 2}};
    EXPECT_FALSE(path.PolyBezierTo(c, 2));
    EXPECT_FALSE(path.FlattenPath());  // still open
    EXPECT_EQ(path.GetPath(nullptr, nullptr, 0), -1);
}

TEST(GdiPath, HugeControlPointsStayBounded) {
    CGdiPath path;
    path.BeginPath();
    path.MoveTo(0, 0);
    // Differences between these extremes reach 4294967295 and do not fit in 32 bits. The curve
    // must still end after at most 1024 line points.
    const POINT c[3] = {{2147483647, -2147483647 - 1}, {-2147483647 - 1, 2147483647}, {10, 10}};
    path.PolyBezierTo(c, 3);
    path.EndPath();
    ASSERT_TRUE(path.FlattenPath());
    const int n = path.GetPath(nullptr, nullptr, 0);
    EXPECT_GT(n, 2);
    EXPECT_LE(n, 1 + 1024);
}

}  // namespace gdi_path_test
