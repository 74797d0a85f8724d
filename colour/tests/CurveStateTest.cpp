/*
 * Checks the arithmetic behind an editable tone curve held as a 256-entry table: a spline drawn
 * through control points, the reverse step that samples points from a table, smoothing, freehand
 * strokes, and the mapping between plot pixels and levels. A point list carries a guard at each
 * end, and its count includes both guards. The state holds points, a table and a freehand table;
 * once its dirty flag is set, the next sync brings them into line, and the mode decides whether
 * the points or the freehand table is the source. The spline refuses a broken list, and the repair
 * rebuilds it from a table.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "colour/CurveState.h"

namespace curve_state_test {

namespace {

using Table = std::array<BYTE, 256>;

Table Identity() {
    Table t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<BYTE>(i);
    return t;
}

// A point list with guards around the real points.
struct PointList {
    int count = 0;
    POINT points[kCurveStatePoints] = {};
};

PointList Real(std::initializer_list<POINT> real) {
    PointList list;
    list.points[0] = POINT{0, 0};
    // Real points start at index 1, so loops over them run from 1 to count - 2.
    int i = 1;
    for (const POINT& p : real)
        list.points[i++] = p;
    list.points[i++] = POINT{255, 255};
    list.count = i;
    return list;
}

Table Spline(const PointList& list) {
    Table t{};
    // EXPECT and not ASSERT, because a fatal assertion does not compile in a function that returns
    // a value.
    EXPECT_TRUE(ComputeSplineTable(list.points, list.count, t.data()));
    return t;
}

}  // namespace

// Spline ---------------------------------------------------------------------

TEST(CurveSpline, TwoPointsGiveAStraightLineFlatOutside) {
    const Table t = Spline(Real({{50, 20}, {200, 220}}));
    for (int m = 0; m <= 50; ++m)
        EXPECT_EQ(t[m], 20) << m;
    for (int m = 200; m < 256; ++m)
        EXPECT_EQ(t[m], 220) << m;
    // Integer division truncates as the table does: column 51 is 20 + 1 = 21, column 125 is
    // exactly 120, and column 199 is 20 + 29800 / 150 = 218.
    EXPECT_EQ(t[51], 20 + 1 * 200 / 150);
    EXPECT_EQ(t[125], 20 + 75 * 200 / 150);
    EXPECT_EQ(t[199], 20 + 149 * 200 / 150);
}

TEST(CurveSpline, NinePointsOfTheIdentityGiveTheIdentityBack) {
    const Table identity = Identity();
    PointList list;
    // The sampled points lie on a straight line, so the natural spline through them has no
    // curvature and meets each level again.
    PointsFromTable(identity.data(), list.count, list.points);
    EXPECT_EQ(Spline(list), identity);
}

TEST(CurveSpline, NaturalSplineThroughThreePoints) {
    // Values of the natural cubic spline through (0,0) (128,255) (255,0), truncated.
    const Table t = Spline(Real({{0, 0}, {128, 255}, {255, 0}}));
    EXPECT_EQ(t[0], 0);
    // Halfway along the first span the chord gives 127.5 and the curvature adds about 48.2; 175.7
    // is truncated to 175. The second span is one column shorter, hence 173 at 192.
    EXPECT_EQ(t[64], 175);
    EXPECT_EQ(t[128], 255);
    EXPECT_EQ(t[192], 173);
    EXPECT_EQ(t[255], 0);
}

TEST(CurveSpline, OvershootIsClampedBeforeTruncation) {
    // This spline reaches about 265 at 51 and -3.6 at 126.
    const PointList list = Real({{0, 0}, {40, 250}, {60, 255}, {120, 0}, {140, 10}, {255, 255}});
    const Table t = Spline(list);
    // Without the clamp 265 would wrap to 9 when stored in a BYTE, and the negative value would
    // wrap to a level near 255.
    EXPECT_EQ(t[51], 255);
    EXPECT_EQ(t[126], 0);
    for (int i = 1; i <= list.count - 2; ++i)
        EXPECT_EQ(t[list.points[i].x], list.points[i].y) << i;
}

TEST(CurveSpline, ThirtyPointsAreTheMost) {
    std::vector<POINT> real;
    for (int i = 0; i < 30; ++i)
        real.push_back(POINT{i * 8, i * 8});
    PointList list;
    list.points[0] = POINT{0, 0};
    for (int i = 0; i < 30; ++i)
        list.points[i + 1] = real[i];
    list.points[31] = POINT{255, 255};
    list.count = 32;
    const Table t = Spline(list);
    EXPECT_EQ(t[100], 100);
    // The last real point is (232, 232), and the table stays flat after it. The guard at 255 does
    // not pull the curve up.
    EXPECT_EQ(t[255], 232);
}

// Point lists that would index outside the tables --------------------------

TEST(CurvePoints, BrokenListsAreRebuiltFromTheTable) {
    Table table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<BYTE>(255 - i);
    struct Case {
        const char* name;
        int count;
        POINT a, b;
    };
    const Case cases[] = {
        {"no entries", 0, {0, 0}, {255, 255}},          {"one real point", 3, {10, 10}, {255, 255}},
        {"too many entries", 33, {10, 10}, {200, 200}}, {"x past 255", 4, {10, 10}, {300, 200}},
        {"negative x", 4, {-4, 10}, {200, 200}},        {"y past 255", 4, {10, 256}, {200, 200}},
        {"negative y", 4, {10, 10}, {200, -1}},         {"equal x", 4, {90, 10}, {90, 200}},
        {"decreasing x", 4, {200, 10}, {90, 200}},
    };
    for (const Case& c : cases) {
        POINT points[kCurveStatePoints] = {};
        for (int i = 1; i < kCurveStatePoints - 1; ++i)
            points[i] = POINT{i, i};  // strictly increasing beyond the two under test
        points[1] = c.a;
        points[2] = c.b;
        int count = c.count;
        EXPECT_FALSE(CurvePointsValid(count, points)) << c.name;
        // A refused list must leave the output table as it was, here all zero.
        Table untouched{};
        EXPECT_FALSE(ComputeSplineTable(points, count, untouched.data())) << c.name;
        EXPECT_EQ(untouched, Table{}) << c.name;

        EXPECT_TRUE(RepairCurvePoints(table.data(), count, points)) << c.name;
        // Nine samples, at 0, 32 and so on to 224 and then 255, plus the two guards. For example
        // points[3] has x = 64 and y = 255 - 64 = 191.
        ASSERT_EQ(count, 11) << c.name;
        EXPECT_EQ(points[0].x, 0);
        EXPECT_EQ(points[0].y, 0);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(points[k + 1].x, 32 * k) << c.name;
            EXPECT_EQ(points[k + 1].y, 255 - 32 * k) << c.name;
        }
        EXPECT_EQ(points[9].x, 255);
        EXPECT_EQ(points[9].y, 0);
        EXPECT_EQ(points[10].x, 255);
        EXPECT_EQ(points[10].y, 255);
    }
}

TEST(CurvePoints, ValidListsAreKept) {
    const Table table = Identity();
    PointList list = Real({{0, 255}, {255, 0}});
    // FALSE means that nothing had to be rebuilt, not that the call failed.
    EXPECT_FALSE(RepairCurvePoints(table.data(), list.count, list.points));
    EXPECT_EQ(list.count, 4);
    EXPECT_EQ(list.points[1].y, 255);
    // Guards are never read: odd guards do not make a list broken.
    list.points[0] = POINT{77, -5};
    EXPECT_TRUE(CurvePointsValid(list.count, list.points));
}

TEST(CurveState, NeutralCurve) {
    CurveState curve;
    // Each field gets a wrong value first, so one that the reset left out would show.
    curve.dirty = 1;
    curve.pointCount = 9;
    for (POINT& p : curve.points)
        p = POINT{90, 90};
    std::memset(curve.table, 0x5A, sizeof curve.table);
    std::memset(curve.freehandTable, 0x5A, sizeof curve.freehandTable);
    SetNeutralCurve(curve);
    EXPECT_EQ(curve.dirty, 0);
    EXPECT_EQ(curve.pointCount, 4);
    const POINT expected[4] = {{0, 0}, {0, 0}, {255, 255}, {255, 255}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(curve.points[i].x, expected[i].x);
        EXPECT_EQ(curve.points[i].y, expected[i].y);
    }
    const Table identity = Identity();
    EXPECT_EQ(0, std::memcmp(curve.table, identity.data(), 256));
    EXPECT_EQ(0, std::memcmp(curve.freehandTable, identity.data(), 256));
    Table fromPoints{};
    // The points must describe the same curve as the tables, or the next dirty sync would change a
    // neutral curve.
    ASSERT_TRUE(ComputeSplineTable(curve.points, curve.pointCount, fromPoints.data()));
    EXPECT_EQ(fromPoints, identity);
}

// Synchronisation ----------------------------------------------------------

TEST(CurveState, SyncInPointModeRendersThePoints) {
    CurveState curve;
    SetNeutralCurve(curve);
    curve.points[1] = POINT{50, 20};
    curve.points[2] = POINT{200, 220};
    // Mode 1 takes the points as the source. SetNeutralCurve cleared the flag, so the moved points
    // have no effect yet.
    SyncCurveState(1, curve);
    EXPECT_EQ(curve.table[10], 10);  // nothing happens until dirty

    curve.dirty = 1;
    SyncCurveState(1, curve);
    EXPECT_EQ(curve.dirty, 0);
    EXPECT_EQ(curve.table[10], 20);
    EXPECT_EQ(curve.table[230], 220);
    EXPECT_EQ(0, std::memcmp(curve.table, curve.freehandTable, 256));
    EXPECT_EQ(curve.pointCount, 4);
}

TEST(CurveState, SyncInFreehandModeTakesThePointsOfTheFreehandTable) {
    CurveState curve;
    SetNeutralCurve(curve);
    for (int i = 0; i < 256; ++i)
        curve.freehandTable[i] = static_cast<BYTE>(i / 2);
    curve.dirty = 1;
    SyncCurveState(0, curve);
    EXPECT_EQ(curve.dirty, 0);
    ASSERT_EQ(curve.pointCount, 11);
    // Sample k sits at index k + 1, so points[5] has x = 4 * 32 = 128, where the freehand table
    // holds 128 / 2 = 64. The sample at 255 is points[9].
    EXPECT_EQ(curve.points[5].x, 128);
    EXPECT_EQ(curve.points[5].y, 64);
    EXPECT_EQ(curve.points[9].y, 127);
    EXPECT_EQ(curve.table[200], 200);  // the table is not touched
}

TEST(CurveState, SyncInPointModeRebuildsABrokenListFromTheTable) {
    CurveState curve;
    SetNeutralCurve(curve);
    for (int i = 0; i < 256; ++i)
        curve.table[i] = static_cast<BYTE>(255 - i);
    curve.pointCount = 2;
    curve.points[1] = POINT{400, 9};
    curve.dirty = 1;
    SyncCurveState(1, curve);
    EXPECT_EQ(curve.pointCount, 11);
    // Samples of 255 - i lie on a straight line, so rendering the rebuilt points gives the same
    // table back. A curved table need not survive this unchanged.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(curve.table[i], 255 - i) << i;
}

// Smoothing ----------------------------------------------------------------

TEST(CurveSmooth, IdentityStaysPut) {
    Table t = Identity();
    SmoothCurveTable(t.data());
    EXPECT_EQ(t, Identity());
}

TEST(CurveSmooth, AQuarterStepTowardTheAverageWithTheIdentity) {
    Table t{};  // flat at 0: its spline is 0 as well, the average is i / 2
    // A step is d / 4 in whole levels: 50 / 4 = 12 and 127 / 4 = 31. For d = 1 that would be 0 and
    // the curve would stop short, so the level is taken whole.
    SmoothCurveTable(t.data());
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 0);     // d = 0
    EXPECT_EQ(t[3], 1);     // d = 1: the last level is taken whole
    EXPECT_EQ(t[100], 12);  // d = 50, a quarter of it
    EXPECT_EQ(t[255], 31);
}

TEST(CurveSmooth, RepeatedSmoothingSettles) {
    Table t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<BYTE>(i < 128 ? 0 : 255);
    Table previous{};
    int steps = 0;
    // Ends at the first pass that changes nothing. The limit turns a table that never settles into
    // a failure instead of a hang.
    while (t != previous && steps < 1000) {
        previous = t;
        SmoothCurveTable(t.data());
        ++steps;
    }
    ASSERT_LT(steps, 1000);
    // At rest every entry is within a level of the average of its spline and the identity.
    PointList list;
    PointsFromTable(t.data(), list.count, list.points);
    const Table s = Spline(list);
    // Works with doubled values to avoid rounding: if t is the truncated half of s + i, then s + i
    // - 2 * t is 0 or 1.
    for (int i = 0; i < 256; ++i)
        EXPECT_LE(std::abs(s[i] + i - 2 * t[i]), 1) << i;
}

// Freehand drawing ---------------------------------------------------------

TEST(CurveFreehand, SegmentsWriteTheirColumns) {
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> expected;  // column, value
    };
    const Case cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {0, 0, 2, 10, {{0, 0}, {1, 5}, {2, 10}}},         // the last write of a column wins
        {10, 10, 10, 50, {{9, 77}, {10, 50}, {11, 77}}},  // a vertical stroke ends at its end point
        {20, 100, 10, 100, {{9, 77}, {10, 100}, {15, 100}, {20, 100}, {21, 77}}},
        {5, 200, 5, 200, {{5, 200}}},
    };
    for (const Case& c : cases) {
        Table t;
        // The value 77 marks untouched columns, so a stroke that spills past its ends is caught.
        t.fill(77);
        DrawFreehandSegment(t.data(), c.x0, c.y0, c.x1, c.y1);
        for (const auto& [x, v] : c.expected)
            EXPECT_EQ(t[x], v) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1 << " column " << x;
    }
}

// Mapping ------------------------------------------------------------------

TEST(CurveMapping, PlotOf256Pixels) {
    const RECT plot{1, 1, 257, 257};
    int x = -1;
    int y = -1;
    // The right and bottom edges are exclusive and levels grow upward: row 256 is the lowest and
    // gives 0, and row 128 gives 256 - 128 = 128.
    ASSERT_TRUE(ClientToCurve(plot, 1, 256, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(ClientToCurve(plot, 129, 128, x, y));
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, 128);
    ASSERT_TRUE(ClientToCurve(plot, -40, 900, x, y));  // clamped
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(ClientToCurve(plot, 400, -30, x, y));
    EXPECT_EQ(x, 255);
    EXPECT_EQ(y, 255);

    EXPECT_EQ(CurveToClientX(plot, 0), 1);
    EXPECT_EQ(CurveToClientX(plot, 100), 101);
    // Scaling by 256 / 255 gives these results: 100 stays 100 and lands on 101, while 255 becomes
    // 256 and lands on 257, the exclusive edge. Vertically that same step would reach 0, hence the
    // clamp below.
    EXPECT_EQ(CurveToClientX(plot, 255), 257);
    EXPECT_EQ(CurveToClientY(plot, 0), 256);
    EXPECT_EQ(CurveToClientY(plot, 100), 156);
    EXPECT_EQ(CurveToClientY(plot, 255), 1);  // clamped to the top
}

TEST(CurveMapping, EmptyPlotMapsNothing) {
    for (const RECT plot :
         {RECT{0, 0, 0, 0}, RECT{1, 1, 1, 1}, RECT{1, 1, 200, 1}, RECT{1, 1, 1, 200}, RECT{10, 10, 4, 30}}) {
        int x = 42;
        int y = 43;
        // Without width or height there is nothing to scale by, and the last rectangle is
        // inverted. A refused call leaves both outputs alone.
        EXPECT_FALSE(ClientToCurve(plot, 5, 5, x, y));
        EXPECT_EQ(x, 42);
        EXPECT_EQ(y, 43);
    }
}

}  // namespace curve_state_test
