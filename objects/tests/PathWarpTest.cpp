/*
 * Checks the deformations of a compound path: onto a four-cornered shape, into an envelope of four
 * sides, and along a guide path. The first two take their input from an undeformed clone and write
 * to the path itself, so the fixture keeps both and the tests compare them afterwards. Bending
 * works differently: the guide is sampled into points with turned directions, and a separate
 * target is moved onto those samples. The curve lookup and the densifying step are also tested
 * alone, with hand-computed tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "image/PixelBlend.h"
#include "objects/PathWarp.h"
#include "objects/tests/PathTestUtil.h"

namespace path_warp_test {

namespace {

constexpr int M = C_BezierNode::kMarked;

// One closed marked sub-path with a curved node, and its clone as the source.
struct Warped {
    C_CompoundPath path;
    std::unique_ptr<C_CompoundPath> source;

    explicit Warped(int state = M) {
        // A node reads anchor, in offset, out offset, mark. The fourth node stays unmarked
        // whatever state is passed, which lets tests see whether unmarked nodes are left alone.
        C_BezierPath* p = NewSubPath({{30, 40, -10, 5, 10, 0, state},
                                      {70, 40, 0, 0, 0, 0, state},
                                      {70, 80, 0, 0, 0, 0, state},
                                      {30, 80, 0, 0, 0, 0, 0}},
                                     true);
        p->SetMarked(TRUE);
        path.AddSubPath(p);
        // Cloned last, when the nodes and marks are complete, so that IsEqual compares like with
        // like.
        source.reset(path.Clone(FALSE));
    }
    const C_BezierNode& Node(int i) const { return path.GetFirstSubPath()->GetNodes()[i]; }
};

TEST(PathWarp, QuadOfTheRectangleItselfKeepsEveryNode) {
    Warped w;
    // Corners go clockwise from the top-left, the order the quad tests rely on.
    const POINT corners[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    w.path.DistortToQuad(corners, 0, 0, 100, 100, *w.source, TRUE);
    EXPECT_TRUE(w.path.GetFirstSubPath()->IsEqual(w.source->GetFirstSubPath()));
}

TEST(PathWarp, QuadScalesAnchorsAndControlsRelativeToTheNewAnchor) {
    Warped w;
    const POINT corners[4] = {{0, 0}, {200, 0}, {200, 200}, {0, 200}};
    w.path.DistortToQuad(corners, 0, 0, 100, 100, *w.source, FALSE);
    EXPECT_EQ(w.Node(0).x, 60);
    EXPECT_EQ(w.Node(0).y, 80);
    // Offsets are mapped as points and then taken from the new anchor. The out control (40, 40)
    // goes to (80, 80), less (60, 80) is (20, 0); the in control (20, 45) goes to (40, 90), which
    // leaves (-20, 10).
    EXPECT_EQ(w.Node(0).out.dx, 20);
    EXPECT_EQ(w.Node(0).out.dy, 0);
    EXPECT_EQ(w.Node(0).in.dx, -20);
    EXPECT_EQ(w.Node(0).in.dy, 10);
    // Node 3 is not marked: untouched without "all".
    EXPECT_EQ(w.Node(3).x, 30);
    EXPECT_EQ(w.Node(3).y, 80);
}

TEST(PathWarp, QuadWithoutACrossingRestoresTheWholePathFromTheSource) {
    struct Case {
        const char* name;
        POINT corners[4];
    } cases[] = {
        {"collapsed onto a vertical line", {{50, 0}, {50, 10}, {50, 100}, {50, 120}}},
        {"collapsed onto a horizontal line", {{0, 50}, {100, 50}, {120, 50}, {10, 50}}},
        // Both lines of a point then run along the diagonal: parallel, no crossing.
        {"collapsed onto a diagonal line", {{0, 0}, {50, 50}, {100, 100}, {20, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Warped w;
        // An earlier drag step left the path elsewhere.
        w.path.Offset(7, 9);
        // Without the offset before it, a call that did nothing would pass too, since the path
        // starts out equal to its source.
        w.path.DistortToQuad(c.corners, 0, 0, 100, 100, *w.source, TRUE);
        EXPECT_TRUE(w.path.GetFirstSubPath()->IsEqual(w.source->GetFirstSubPath()));
    }
}

// Straight sides of the rectangle, one point per pixel, clockwise.
struct StraightSpec : C_DeformEnvelope {
    StraightSpec(int l, int t, int r, int b) {
        InitChannelMapRecord(curves, false);
        curves.horizontalFromCentre = 0;
        curves.verticalFromCentre = 0;
        auto side = [this](int i, POINT a, POINT z) {
            // The sides are axis-aligned, so this sum is the side's length in pixels. The end
            // corner is left out because the next side starts there: the top of a 100 wide
            // rectangle runs from x = 0 to 99. With equal ends n is 0 and the loop below never
            // divides by it.
            const int n = std::abs(z.x - a.x) + std::abs(z.y - a.y);
            // Allocated with malloc because a side may be released with std::free, as the
            // missing-side test does.
            sides[i] = static_cast<POINT*>(std::malloc(sizeof(POINT) * n));
            counts[i] = n;
            for (int k = 0; k < n; ++k) {
                sides[i][k] = POINT{a.x + (z.x - a.x) * k / n, a.y + (z.y - a.y) * k / n};
            }
        };
        side(0, {l, t}, {r, t});
        // Index 1 must stay the right side: later tests widen the envelope through it.
        side(1, {r, t}, {r, b});
        side(2, {r, b}, {l, b});
        side(3, {l, b}, {l, t});
    }
};

TEST(PathWarp, EnvelopeOfLinearCurvesAndTheRectanglesOwnSidesKeepsNodes) {
    // A linear curve gives each fraction back in both modes, so the result must not depend on the
    // mirror setting.
    for (int mirror = 0; mirror <= 1; ++mirror) {
        SCOPED_TRACE(mirror);
        Warped w;
        StraightSpec envelope(0, 0, 100, 100);
        envelope.curves.horizontalFromCentre = mirror;
        envelope.curves.verticalFromCentre = mirror;
        w.path.ApplyEnvelope(envelope, 0, 0, 100, 100, *w.source);
        for (int i = 0; i < 4; ++i) {
            const C_BezierNode& a = w.Node(i);
            const C_BezierNode& b = w.source->GetFirstSubPath()->GetNodes()[i];
            EXPECT_NEAR(a.x, b.x, 1);
            EXPECT_NEAR(a.y, b.y, 1);
            // An offset is the difference of two points, so a pixel of error in each can add up to
            // 2.
            EXPECT_NEAR(a.out.dx, b.out.dx, 2);
            EXPECT_NEAR(a.in.dy, b.in.dy, 2);
        }
    }
}

TEST(PathWarp, EnvelopeFollowsAWiderSideAndLeavesUnmarkedNodes) {
    Warped w;
    StraightSpec envelope(0, 0, 100, 100);
    // The right side moved out to x = 200.
    for (int k = 0; k < envelope.counts[1]; ++k) {
        envelope.sides[1][k].x = 200;
    }
    w.path.ApplyEnvelope(envelope, 0, 0, 100, 100, *w.source);
    EXPECT_EQ(w.Node(1).x, 140);  // l 0 + 0.7 * (200 - 0)
    // The top and bottom sides have not moved, so 40 of 100 down is still 40.
    EXPECT_EQ(w.Node(1).y, 40);
    EXPECT_EQ(w.Node(3).x, 30);  // unmarked
}

TEST(PathWarp, EnvelopeRefusesAnEmptyRectangleOrAMissingSide) {
    Warped w;
    StraightSpec envelope(0, 0, 100, 100);
    w.path.ApplyEnvelope(envelope, 0, 0, 0, 100, *w.source);
    EXPECT_TRUE(w.path.GetFirstSubPath()->IsEqual(w.source->GetFirstSubPath()));
    std::free(envelope.sides[2]);
    envelope.sides[2] = nullptr;
    envelope.counts[2] = -1;
    // With straight sides an applied envelope would leave the nodes about where they were.
    // Widening the right side would take node 1 to x = 140, so a missed refusal shows up.
    for (int k = 0; k < envelope.counts[1]; ++k) {
        envelope.sides[1][k].x = 200;
    }
    w.path.ApplyEnvelope(envelope, 0, 0, 100, 100, *w.source);
    EXPECT_TRUE(w.path.GetFirstSubPath()->IsEqual(w.source->GetFirstSubPath()));
}

TEST(PathWarp, CurveLookupTable) {
    C_DeformCurves c;
    InitChannelMapRecord(c, false);
    // The last two entries leave the linear run, so a result tells which entries were read.
    c.horizontalMap[255] = 100;
    c.horizontalMap[254] = 90;
    // The table that follows in memory must never be read.
    c.verticalMap[0] = 7;
    // Plain lookups scale the fraction by 255 and interpolate: 0.5 falls at 127.5, between entries
    // 127 and 128. Mirrored ones scale by 510 and use the table for the first half: 254.5 lies
    // midway between 90 and 100, giving 95 / 510. The second half is one minus the lookup of the
    // opposite fraction, so 0.75 gives 1 - 127.5 / 510.
    struct Case {
        double fraction;
        bool mirror;
        double expected;
    } cases[] = {
        {0.0, false, 0.0},         {1.0, false, 100.0 / 255},
        {2.0, false, 100.0 / 255},  // clamped
        {-1.0, false, 0.0},        {0.5, false, 127.5 / 255},
        {0.5, true, 100.0 / 510},  // f = 255 takes the last entry
        {0.25, true, 127.5 / 510}, {0.75, true, 1.0 - 127.5 / 510},
        {1.0, true, 1.0},          {254.5 / 510, true, 95.0 / 510},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.fraction);
        EXPECT_NEAR(MapThroughDeformCurve(k.fraction, c.horizontalMap, k.mirror), k.expected, 1e-9);
    }
}

TEST(PathWarp, DensifyWalksFourConnectedStepsWithoutTheLastSample) {
    C_PathSamples in;
    ASSERT_TRUE(in.Alloc(3));
    in.points[0] = {0, 0};
    in.points[1] = {3, 2};
    in.points[2] = {3, 2};
    in.tangents[0] = Vector2(1, 0);
    in.tangents[1] = Vector2(0, 1);
    in.tangents[2] = Vector2(-1, 0);
    const auto out = C_CompoundPath::DensifySamples(in);
    ASSERT_TRUE(out);
    // From (0, 0) to (3, 2) takes 3 + 2 single-pixel steps, hence six points, less the final one.
    // The repeated third sample adds nothing, and the points in between carry the direction of the
    // sample they start from.
    ASSERT_EQ(out->count, 5);
    const POINT expected[5] = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out->points[i], expected[i]) << i;
        EXPECT_EQ(out->tangents[i].x, 1.0);
    }
    // Every sample equal: the first one alone.
    in.points[1] = in.points[2] = in.points[0];
    const auto one = C_CompoundPath::DensifySamples(in);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->count, 1);
    EXPECT_EQ(one->tangents[0].x, 1.0);
}

TEST(PathWarp, SamplingNeedsSegments) {
    C_CompoundPath empty;
    EXPECT_FALSE(empty.SamplePath(0.0, 10));
    C_CompoundPath single;
    single.AddSubPath(NewSubPath({{5, 5}}));
    EXPECT_FALSE(single.SamplePath(0.0, 10));
    C_CompoundPath line;
    line.AddSubPath(NewSubPath({{0, 0}, {100, 0}}));
    // This path does have a segment, so the zero second argument alone causes the refusal.
    EXPECT_FALSE(line.SamplePath(0.0, 0));
}

TEST(PathWarp, StraightGuideSamplesEveryPixelWithTurnedDirections) {
    C_CompoundPath guide;
    guide.AddSubPath(NewSubPath({{0, 0}, {100, 0}}));
    const auto s = guide.SamplePath(std::numbers::pi / 2, 150);
    ASSERT_TRUE(s);
    // Samples run from x = 0 to 98, short of the guide's end at 100. The bending test's point
    // beyond the end lands on that last sample.
    ASSERT_EQ(s->count, 99);
    for (int i = 0; i < s->count; ++i) {
        EXPECT_EQ(s->points[i], (POINT{i, 0}));
        // The cosine of a rounded pi / 2 is tiny but not zero, so an exact comparison would fail.
        EXPECT_NEAR(s->tangents[i].x, 0.0, 1e-12);
        EXPECT_NEAR(s->tangents[i].y, 1.0, 1e-12);
    }
}

TEST(PathWarp, BendingAlongAStraightGuide) {
    C_CompoundPath guide;
    guide.AddSubPath(NewSubPath({{0, 0}, {100, 0}}));
    struct Case {
        POINT in;
        POINT out;
        int slack;  // the turned direction's tiny x part can truncate one pixel lower
    } cases[] = {
        {{30, 20}, {20, 10}, 0},  // x offset 20 along, 10 below the baseline
        {{15, 0}, {5, -10}, 1},   // above the baseline: the other way
        {{0, 10}, {0, 0}, 0},     // left of x0: the first sample
        {{500, 15}, {98, 5}, 0},  // beyond the end: the last sample
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in);
        C_CompoundPath target;
        target.AddSubPath(NewSubPath({{c.in.x, c.in.y, 0, 0, 1, 0}}));
        // The target's x less 10 picks the sample, and its y less 10 is the distance along that
        // sample's direction. For (30, 20) that is sample 20 at (20, 0), moved 10 down to (20,
        // 10). An index of -10 is held at 0, and 490 at 98.
        ASSERT_TRUE(guide.BendAlongPath(target, 10, 10, std::numbers::pi / 2));
        const C_BezierNode& n = target.GetFirstSubPath()->GetNodes()[0];
        EXPECT_NEAR(n.x, c.out.x, c.slack);
        EXPECT_EQ(n.y, c.out.y);
    }
    C_CompoundPath untouched;
    untouched.AddSubPath(NewSubPath({{3, 4}}));
    C_CompoundPath noGuide;
    // A guide without segments yields no samples, so the call must fail before it moves any node
    // of the target.
    EXPECT_FALSE(noGuide.BendAlongPath(untouched, 0, 0, 0.0));
    EXPECT_EQ(untouched.GetFirstSubPath()->GetNodes()[0].x, 3);
}

TEST(PathWarp, BendingFollowsACurvedGuidesNormal) {
    // A quarter-circle-like arc from (0, 0) down to (100, 100).
    C_CompoundPath guide;
    guide.AddSubPath(NewSubPath({{0, 0, 0, 0, 55, 0}, {100, 100, 0, -55, 0, 0}}));
    // The angle and the 150 must match the sampling inside BendAlongPath; otherwise sample 40 here
    // would not be the one the target is moved onto.
    const auto s = guide.SamplePath(std::numbers::pi / 2, 150);
    ASSERT_TRUE(s);
    C_CompoundPath target;
    target.AddSubPath(NewSubPath({{40, 20}}));
    ASSERT_TRUE(guide.BendAlongPath(target, 0, 0, std::numbers::pi / 2));
    const C_BezierNode& n = target.GetFirstSubPath()->GetNodes()[0];
    const POINT p = s->points[40];
    const Vector2 t = s->tangents[40];
    // The cast drops the fraction, as the bending does; rounding here could differ by a pixel.
    EXPECT_EQ(n.x, static_cast<LONG>(p.x + t.x * 20));
    EXPECT_EQ(n.y, static_cast<LONG>(p.y + t.y * 20));
    // Only with a unit direction is the 20 a distance in pixels.
    EXPECT_NEAR(t.Length(), 1.0, 1e-9);
}

}  // namespace

}  // namespace path_warp_test
