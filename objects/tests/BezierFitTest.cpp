#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "objects/tests/PathTestUtil.h"

namespace {

// A sub-path whose nodes are the digitised points.
std::unique_ptr<C_BezierPath> Points(const std::vector<POINT>& pts) {
    auto p = std::make_unique<C_BezierPath>();
    EXPECT_TRUE(p->AllocNodes(static_cast<int>(pts.size()), TRUE));
    for (size_t i = 0; i < pts.size(); ++i) {
        p->GetNodes()[i].x = pts[i].x;
        p->GetNodes()[i].y = pts[i].y;
    }
    return p;
}

// Distance from q to the nearest of many samples of the fitted curve.
double DistanceToCurve(const C_BezierPath& p, const Vector2& q) {
    double best = 1e300;
    for (int i = 0; i + 1 < p.GetNodeCount(); ++i) {
        for (int k = 0; k <= 200; ++k) {
            const Vector2 c = p.PointOnSegment(i, i + 1, k / 200.0);
            best = std::min(best, std::hypot(c.x - q.x, c.y - q.y));
        }
    }
    return best;
}

}  // namespace

TEST(BezierFit, TwoNodesBecomeAStraightSmoothSegment) {
    auto p = Points({{0, 0}, {30, 30}, {60, 0}});
    p->GetNodes()[1].in = {5, 5};
    p->GetNodes()[1].out = {7, 7};
    p->GetNodes()[2].out = {1, 1};
    p->SetSelected(TRUE);
    p->FitCurve(2.0, 1, 2);
    const C_BezierNode* n = p->GetNodes();
    EXPECT_EQ(p->GetNodeCount(), 3);
    EXPECT_EQ(n[1].in.dx, 0);
    EXPECT_EQ(n[1].out.dx, 0);
    EXPECT_EQ(n[2].out.dx, 0);
    EXPECT_EQ(n[1].type, 0x80);
    EXPECT_EQ(n[2].type, 0x80);
    EXPECT_EQ(n[0].type, 0);  // outside the range
    EXPECT_FALSE(p->IsSelected());
}

TEST(BezierFit, CollinearRunKeepsOnlyItsEnds) {
    std::vector<POINT> pts;
    for (int i = 0; i <= 20; ++i) {
        pts.push_back({i * 5, i * 2 + 3});
    }
    pts[7].x += 0;  // exactly on the line
    auto p = Points(pts);
    p->FitCurve(1.0, 0, -1);
    ASSERT_EQ(p->GetNodeCount(), 2);
    EXPECT_EQ(Anchors(p.get()), (std::vector<POINT>{{0, 3}, {100, 43}}));
    const C_BezierNode* n = p->GetNodes();
    EXPECT_EQ(n[0].type & 0x80, 0);     // the first node is a corner
    EXPECT_EQ(n[1].type & 0x80, 0x80);  // the range's last node keeps the smooth bit
    EXPECT_EQ(n[0].state, 0);
    EXPECT_EQ(n[1].state, 0);
    // Its handles point along the line.
    EXPECT_GT(n[0].out.dx, 0);
    EXPECT_LT(n[1].in.dx, 0);
}

TEST(BezierFit, SampledCurveIsFittedWithinTolerance) {
    // An S-curve sampled every few pixels: one cubic cannot follow it within
    // half a pixel, so the fit splits.
    std::vector<POINT> pts;
    for (int i = 0; i <= 120; ++i) {
        const double t = i / 120.0 * 2 * std::numbers::pi;
        pts.push_back({static_cast<LONG>(i * 3), static_cast<LONG>(std::lround(60 * std::sin(t)))});
    }
    auto p = Points(pts);
    const double tolerance = 1.5;
    p->FitCurve(tolerance, 0, -1);
    const int n = p->GetNodeCount();
    EXPECT_GE(n, 3);
    EXPECT_LT(n, 20);
    EXPECT_EQ(Anchors(p.get()).front(), pts.front());
    EXPECT_EQ(Anchors(p.get()).back(), pts.back());
    for (const POINT& q : pts) {
        EXPECT_LT(DistanceToCurve(*p, Vector2(q.x, q.y)), tolerance + 1.0) << q.x << "," << q.y;
    }
    // Split points are corners; the last node keeps its smooth bit.
    for (int i = 0; i < n - 1; ++i) {
        EXPECT_EQ(p->GetNodes()[i].type & 0x80, 0) << i;
    }
    EXPECT_EQ(p->GetNodes()[n - 1].type & 0x80, 0x80);
}

TEST(BezierFit, RangeInsideTheSubPathLeavesTheRestAlone) {
    std::vector<POINT> pts = {{-50, -50}};
    for (int i = 0; i <= 10; ++i) {
        pts.push_back({i * 10, 0});
    }
    pts.push_back({200, 200});
    auto p = Points(pts);
    p->GetNodes()[0].state = 1;  // selection outside the range is cleared too
    p->FitCurve(1.0, 1, 11);
    EXPECT_EQ(Anchors(p.get()), (std::vector<POINT>{{-50, -50}, {0, 0}, {100, 0}, {200, 200}}));
    EXPECT_EQ(p->GetNodes()[0].state, 0);
}

TEST(BezierFit, CoincidentPointsAndLongStrokes) {
    // Every point the same: no division by zero, the ends stay.
    auto same = Points(std::vector<POINT>(6, POINT{4, 4}));
    same->FitCurve(1.0, 0, -1);
    EXPECT_EQ(same->GetNodeCount(), 2);

    // A long noisy stroke: the fit finishes and keeps the ends.
    std::vector<POINT> pts;
    for (int i = 0; i < 3000; ++i) {
        pts.push_back({i, (i * 7919) % 13});
    }
    auto p = Points(pts);
    p->FitCurve(0.5, 0, -1);
    EXPECT_GE(p->GetNodeCount(), 2);
    EXPECT_EQ(Anchors(p.get()).back(), pts.back());
}

TEST(BezierFit, FirstBeyondTheNodesDoesNothing) {
    auto p = Points({{0, 0}, {1, 1}, {2, 0}});
    p->SetSelected(TRUE);
    p->FitCurve(1.0, 3, -1);
    EXPECT_EQ(p->GetNodeCount(), 3);
    EXPECT_TRUE(p->IsSelected());
}
