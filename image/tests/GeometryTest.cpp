/*
 * Pins down the numeric conventions of Vector2, which works in doubles, and of C_Geometry, which
 * works on integer points. Most tests run a table of cases through one method and compare the
 * result with values worked out by hand. Coordinates are screen coordinates with y growing
 * downwards, which decides the sign of angles, the numbering of octants and the direction of
 * turns. Degenerate input such as zero vectors, coincident points or a null array has a defined
 * result, and the tables fix it beside the ordinary cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "image/Geometry.h"
#include "image/Vector2.h"

namespace {
constexpr double kPi = 3.141592653589793;
}

TEST(Vector2Test, DefaultIsOneOne) {
    // A default vector is not the zero vector; code that needs zero has to ask for Vector2(0, 0).
    const Vector2 v;
    EXPECT_EQ(v.x, 1.0);
    EXPECT_EQ(v.y, 1.0);
}

TEST(Vector2Test, AngleConversions) {
    EXPECT_NEAR(DegreesToRadians(180.0), kPi, 1e-15);
    EXPECT_NEAR(RadiansToDegrees(kPi / 2), 90.0, 1e-12);
}

TEST(Vector2Test, SnappedAngle) {
    struct Case {
        double x, y, expected;
    };
    // Order matters here: components below 1 in size are zeroed first, then x is replaced by plus
    // or minus abs(y) if the two sizes are close. For (0.5, 2), x becomes 0, the gap of 2 still
    // counts as close, and x becomes -2. For (0.5, 7) the gap is too large, so the angle stays
    // vertical.
    const Case cases[] = {
        {10, 12, std::atan2(12.0, 12.0)},      // near-diagonal snaps
        {-10, -12, std::atan2(-12.0, -12.0)},  // x of 0 or less takes -abs(y)
        {0.5, 7, kPi / 2},                     // small x drops to 0
        {0.5, -7, -kPi / 2},
        {0.2, 0.9, 0.0},  // both below 1
        {20, 1, std::atan2(1.0, 20.0)},
        {0.5, 2, std::atan2(2.0, -2.0)},  // zeroed x then snapped with x <= 0
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Vector2(c.x, c.y).SnappedAngle(), c.expected) << c.x << "," << c.y;
    }
    EXPECT_DOUBLE_EQ(Vector2(0.5, 7).SnappedAngleDegrees(), 90.0);
}

TEST(Vector2Test, Octants) {
    struct Case {
        double x, y;
        int octant;
    };
    // Octants are centred on the axes and diagonals and run counterclockwise on screen: 0 right, 2
    // up, 4 left, 6 down. Borders fall halfway, at 22.5 degrees, so (10, -3) at about 17 degrees
    // is 0 and (10, -5) at about 27 is 1. The zero vector gets its own value, 8.
    const Case cases[] = {{5, 0, 0}, {5, -5, 1}, {0, -5, 2}, {-5, -5, 3}, {-3, 0, 4},  {-5, 5, 5},
                          {0, 5, 6}, {5, 5, 7},  {0, 0, 8},  {10, -3, 0}, {10, -5, 1}, {-2, 9, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(Vector2(c.x, c.y).Octant(), c.octant) << c.x << "," << c.y;
    }
}

TEST(Vector2Test, LengthsAndProjections) {
    EXPECT_EQ(Vector2(3, 4).Length(), 5.0);
    const Vector2 unit = Vector2(3, 4).Normalized();
    EXPECT_DOUBLE_EQ(unit.x, 0.6);
    EXPECT_DOUBLE_EQ(unit.y, 0.8);
    EXPECT_TRUE(Vector2(0, 0).Normalized().IsZero());
    Vector2 v(3, 4);
    // SetLength changes the vector in place, here by the factor 10 / 5. A zero vector has no
    // direction to scale and stays zero.
    v.SetLength(10);
    EXPECT_DOUBLE_EQ(v.x, 6);
    EXPECT_DOUBLE_EQ(v.y, 8);
    Vector2 zero(0, 0);
    EXPECT_TRUE(zero.SetLength(10).IsZero());

    const Vector2 p = Vector2(3, 4).ProjectOnto(1, 0);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 0);
    const Vector2 r = Vector2(3, 4).RejectFrom(1, 0);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 4);
    EXPECT_TRUE(Vector2(3, 4).ProjectOnto(0, 0).IsZero());

    // Rounded takes halves away from zero, whereas ToIntPoint below drops the fraction, so -1.9
    // becomes -1.
    const POINT rounded = Vector2(1.5, -1.5).Rounded().ToPoint();
    EXPECT_EQ(rounded.x, 2);
    EXPECT_EQ(rounded.y, -2);
    const POINT truncated = Vector2(1.9, -1.9).ToIntPoint();
    EXPECT_EQ(truncated.x, 1);
    EXPECT_EQ(truncated.y, -1);
    // The flag picks the side: true gives (-y, x), false gives (y, -x).
    EXPECT_EQ(Vector2(1, 2).Perpendicular(true).x, -2);
    EXPECT_EQ(Vector2(1, 2).Perpendicular(false).y, -1);
    Vector2 turned(1, 0);
    turned.Rotate(kPi / 2);
    EXPECT_NEAR(turned.x, 0, 1e-15);
    EXPECT_NEAR(turned.y, 1, 1e-15);
}

TEST(Vector2Test, SignedAnglesAndDirections) {
    struct Case {
        Vector2 from;
        double x, y, cosine, sine;
    };
    // The sine has the opposite sign to the cross product x1 * y2 - y1 * x2: from (1, 0) to (0, 1)
    // that product is 1 and the sine -1. Code that feeds it into a rotation must allow for this.
    const Case cases[] = {
        {{1, 0}, 0, 1, 0, -1},                          // clockwise on screen: negative sine
        {{1, 0}, 0, -1, 0, 1},  {{0, 0}, 1, 0, 0, -1},  // zero vector counts as (0, -100)
        {{2, 3}, 0, 0, 1, 0},                           // zero target
        {{1, 0}, -1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        double cosine, sine;
        c.from.CosSinAngleTo(c.x, c.y, cosine, sine);
        EXPECT_NEAR(cosine, c.cosine, 1e-12);
        EXPECT_NEAR(sine, c.sine, 1e-12);
    }
    EXPECT_NEAR(Vector2(1, 0).SignedAngleTo(0, 1), -kPi / 2, 1e-12);
    EXPECT_NEAR(Vector2(1, 0).SignedAngleTo(0, -1), kPi / 2, 1e-12);
    EXPECT_TRUE(Vector2(1, 0).IsSameDirection(Vector2(100, 1)));
    EXPECT_FALSE(Vector2(1, 0).IsSameDirection(Vector2(100, 30)));
    // A zero vector matches here although CosSinAngleTo treats it as pointing up, a quarter turn
    // away from (-1, 0).
    EXPECT_TRUE(Vector2(0, 0).IsSameDirection(Vector2(-1, 0)));
}

TEST(Vector2Test, ConstrainToSegment) {
    struct Case {
        double px, py, ax, ay, bx, by, x, y;
    };
    // The result is a displacement, not a position: it leads to b from the nearest point of the
    // segment p to a. With b at (5, 3) the foot is (5, 0), which leaves (0, 3).
    const Case cases[] = {
        {0, 0, 10, 0, 5, 3, 0, 3},        // foot on the segment: the perpendicular part
        {0, 0, 10, 0, 20, 3, 10, 3},      // beyond a: b - a is shorter
        {0, 0, 10, 0, -4, 1, -4, 1},      // behind p: d is shorter
        {0.9, 0, 10.7, 0, 5.5, 3, 0, 3},  // everything truncated first
    };
    for (const Case& c : cases) {
        const Vector2 r = Vector2(c.px, c.py).ConstrainToSegment(c.ax, c.ay, c.bx, c.by);
        EXPECT_DOUBLE_EQ(r.x, c.x) << c.bx << "," << c.by;
        EXPECT_DOUBLE_EQ(r.y, c.y) << c.bx << "," << c.by;
    }
}

TEST(GeometryTest, Orientation) {
    struct Case {
        POINT p0, p1, p2;
        int expected;
    };
    // Off the line, the sign is that of the cross product of p1 - p0 and p2 - p0. On the line that
    // product is 0, and the place of p2 along the ray decides instead.
    const Case cases[] = {
        {{0, 0}, {1, 1}, {2, 2}, 1},     // on the ray beyond p1
        {{0, 0}, {2, 2}, {1, 1}, -1},    // between p0 and p1
        {{0, 0}, {1, 1}, {-1, -1}, -1},  // behind p0
        {{0, 0}, {1, 0}, {0, 1}, 1},    {{0, 0}, {1, 0}, {0, -1}, -1},
    };
    const C_Geometry g;
    for (const Case& c : cases) {
        EXPECT_EQ(g.Orientation(c.p0, c.p1, c.p2), c.expected) << c.p2.x << "," << c.p2.y;
    }
}

TEST(GeometryTest, SegmentsIntersect) {
    struct Case {
        POINT a, b, c, d;
        bool expected;
    };
    // Both segments must reach the crossing: in the third case the line through c and d meets the
    // x axis at 3, but the first segment ends at 1.
    const Case cases[] = {
        {{0, 0}, {4, 4}, {0, 4}, {4, 0}, true},
        {{0, 0}, {4, 0}, {2, 0}, {2, 3}, true},  // touching
        {{0, 0}, {1, 0}, {3, -1}, {3, 1}, false},
        {{0, 0}, {4, 0}, {0, 1}, {4, 1}, false},  // parallel
    };
    const C_Geometry g;
    for (const Case& c : cases) {
        EXPECT_EQ(g.SegmentsIntersect(c.a, c.b, c.c, c.d), c.expected) << c.c.x << "," << c.c.y;
    }
}

TEST(GeometryTest, PointInPolygon) {
    const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const POINT diamond[] = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    // A U opening upwards: the notch x 4..6, y 0..6 is outside.
    const POINT u[] = {{0, 0}, {4, 0}, {4, 6}, {6, 6}, {6, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        const POINT* points;
        int count;
        LONG x, y;
        bool inside;
    };
    // Inside means an odd number of crossings on a ray to the right. From (5, 3) in the notch it
    // crosses x = 6 and x = 10, an even count, so the point is outside.
    const Case cases[] = {
        {square, 4, 5, 5, true},   {square, 4, 15, 5, false},  {square, 4, -1, 5, false},
        {diamond, 4, 2, 5, true},  // the ray runs through the vertex (10, 5): counted once
        {diamond, 4, 5, 5, true},  {diamond, 4, -2, 5, false},  // through two vertices
        {diamond, 4, 1, 1, false}, {u, 8, 5, 3, false},        {u, 8, 2, 3, true},
        {u, 8, 5, 8, true},        {u, 8, 8, 3, true},         {u, 8, -3, 3, false},
    };
    const C_Geometry g;
    for (const Case& c : cases) {
        EXPECT_EQ(g.PointInPoints(c.x, c.y, c.points, c.count), c.inside) << c.x << "," << c.y;
    }
    PolygonRecord record;
    g.PreparePolygon(record, u, 8);
    EXPECT_EQ(record.lowestIndex, 0);
    EXPECT_EQ(record.maxX, 10);
    g.PreparePolygon(record, diamond, 4);
    EXPECT_EQ(record.lowestIndex, 0);
    // The lowest index belongs to the smallest y, with ties going to the smaller x: (1, 2) and (0,
    // 2) tie, so index 2 wins. This is also the first polygon to change both fields, so values
    // left over in the reused record would show.
    const POINT tie[] = {{3, 5}, {1, 2}, {0, 2}, {9, 9}};
    g.PreparePolygon(record, tie, 4);
    EXPECT_EQ(record.lowestIndex, 2);
    EXPECT_EQ(record.maxX, 9);
}

TEST(GeometryTest, ProjectionsAndTangent) {
    const C_Geometry g;
    struct Case {
        LONG dx, dy, px, py;
        POINT project, reject;
    };
    // Projection and rejection are each truncated from their exact value. For (1, 0) on (3, 3)
    // these are (0.5, 0.5) and (0.5, -0.5), so both become zero and the two parts need not add up
    // to the point.
    const Case cases[] = {
        {2, 0, 3, 5, {3, 0}, {0, 5}},
        {3, 3, 1, 0, {0, 0}, {0, 0}},  // halves truncate toward zero
        {0, 0, 7, 7, {0, 0}, {0, 0}},
        {-4, 0, 3, 2, {3, 0}, {0, 2}},
    };
    for (const Case& c : cases) {
        const POINT p = g.ProjectPoint(c.dx, c.dy, c.px, c.py);
        const POINT r = g.RejectPoint(c.dx, c.dy, c.px, c.py);
        EXPECT_EQ(p.x, c.project.x);
        EXPECT_EQ(p.y, c.project.y);
        EXPECT_EQ(r.x, c.reject.x);
        EXPECT_EQ(r.y, c.reject.y);
    }
    EXPECT_EQ(g.DistanceSquared(1, 2, 4, 6), 25);
    // The limit is a squared distance and is inclusive: 3 * 3 + 4 * 4 = 25 passes at 25.
    EXPECT_TRUE(g.IsWithinDistance(1, 2, 4, 6, 25));
    EXPECT_FALSE(g.IsWithinDistance(1, 2, 4, 6, 24));
    EXPECT_EQ(g.LengthSquared(-3, 4), 25);
    // The difference of 2,000,000,000 still fits in 32 bits, but its square needs a 64-bit result.
    EXPECT_EQ(g.DistanceSquared(-1000000000, 0, 1000000000, 0), 4000000000000000000LL);

    // Tangent at p = (-1, 1) of the circle through it meets the x axis at -2.
    POINT t = g.TangentIntersection({1, 0}, {1, 1}, {0, 2});
    EXPECT_EQ(t.x, -2);
    EXPECT_EQ(t.y, 0);
    t = g.TangentIntersection({1, 0}, {0, 1}, {3, 4});
    EXPECT_EQ(t.x, 3);
    EXPECT_EQ(t.y, 0);
    t = g.TangentIntersection({1, 0}, {0, 0}, {3, 4});
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    t = g.TangentIntersection({0, 1}, {0, 1}, {0, 4});  // p is zero: no length along a
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);

    EXPECT_EQ(g.OctantBetween(2, 2, 2, -3), 2);
    EXPECT_EQ(g.BisectorOctant({0, 0}, {10, 0}, {5, 5}), 6);
    EXPECT_EQ(g.BisectorOctant({0, 0}, {0, 10}, {5, 5}), 4);  // (-y, x) of the difference
}

TEST(GeometryTest, RasterizePolyline) {
    struct Case {
        std::vector<POINT> vertices;
        std::vector<POINT> expected;
    };
    // Each step moves along one axis only, and the final vertex is left out. A segment thus
    // contributes its start but not its end, so the corner (2, 0) in the second case appears once.
    const std::vector<Case> cases = {
        {{{0, 0}, {2, 1}}, {{0, 0}, {1, 0}, {1, 1}}},
        {{{0, 0}, {2, 0}, {2, 2}}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
        {{{0, 0}, {0, -2}}, {{0, 0}, {0, -1}}},
        {{{0, 0}, {1, 3}}, {{0, 0}, {1, 0}, {1, 1}, {1, 2}}},
        {{{3, 3}, {3, 3}, {2, 3}}, {{3, 3}}},  // equal vertices skipped
        {{{4, 5}}, {{4, 5}}},                  // no step: the first vertex alone
        {{{4, 5}, {4, 5}}, {{4, 5}}},
    };
    const C_Geometry g;
    for (const Case& c : cases) {
        int count = static_cast<int>(c.vertices.size());
        // count goes in as the number of vertices and comes back as the number of points, so it
        // needs a fresh value before each call.
        const auto points = g.RasterizePolyline(c.vertices.data(), count);
        ASSERT_EQ(count, static_cast<int>(c.expected.size()));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(points[i].x, c.expected[i].x) << i;
            EXPECT_EQ(points[i].y, c.expected[i].y) << i;
        }
    }
    int count = 0;
    EXPECT_EQ(g.RasterizePolyline(nullptr, count), nullptr);
    EXPECT_EQ(count, -1);
}

TEST(GeometryTest, RotatePointByTurn) {
    const C_Geometry g;
    struct Case {
        POINT p, c, e, g, expected;
    };
    // The turn is the one that carries the arm from c to e onto the arm from c to g, applied to p
    // about c. Only the directions matter: arms of length 2 and 5 on the same ray leave p where it
    // was.
    const Case cases[] = {
        {{2, 0}, {0, 0}, {0, 1}, {1, 0}, {0, -2}},  // positive cross product: negative sine
        {{2, 0}, {0, 0}, {0, -1}, {1, 0}, {0, 2}},
        {{12, 10}, {10, 10}, {9, 10}, {11, 10}, {8, 10}},  // half turn
        {{7, 3}, {0, 0}, {5, 5}, {5, 5}, {7, 3}},          // e equals g
        {{7, 3}, {0, 0}, {0, 0}, {5, 5}, {7, 3}},          // e equals c
        {{7, 3}, {0, 0}, {2, 0}, {5, 0}, {7, 3}},          // no turn
    };
    for (const Case& c : cases) {
        // Inside the loop c is the case and c.c its centre; likewise the plain g is the geometry
        // object and c.g a point.
        const POINT r = g.RotatePointByTurn(c.p, c.c, c.e, c.g);
        EXPECT_EQ(r.x, c.expected.x) << c.e.x << "," << c.e.y;
        EXPECT_EQ(r.y, c.expected.y) << c.e.x << "," << c.e.y;
    }
}
