#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "image/tests/MaskTestUtil.h"
#include "objects/tests/PathTestUtil.h"
#include "platform/gdi/GdiPath.h"

namespace {

constexpr BYTE M = PT_MOVETO, L = PT_LINETO, B = PT_BEZIERTO, C = PT_CLOSEFIGURE;

// A disc of radius r centred in a size x size mask.
void Disc(C_Image& mask, int size, double r) {
    ASSERT_TRUE(mask.CreateGrey(size, size));
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            *mask.GetPixelAddress(x, y) = std::hypot(x - c, y - c) <= r ? 255 : 0;
        }
    }
}

bool SamePaths(const C_CompoundPath& a, const C_CompoundPath& b) {
    if (a.GetSubPathCount() != b.GetSubPathCount()) {
        return false;
    }
    for (const C_BezierPath *p = a.GetFirstSubPath(), *q = b.GetFirstSubPath(); p;
         p = p->GetNext(), q = q->GetNext()) {
        if (!p->IsEqual(q) || p->IsClosed() != q->IsClosed()) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Platform points become sub-paths: a closed rectangle of line points gives
// one closed four-node sub-path; curves set the out handle of the node before
// and the in handle of the node they end on; figures come in reverse order.
TEST(PathFromPoints, Figures) {
    C_CompoundPath path;
    const POINT rect[] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    const BYTE rectTypes[] = {M, L, L, L | C};
    ASSERT_TRUE(path.FromPathPoints(rect, rectTypes, 4, FALSE));
    ASSERT_EQ(path.GetSubPathCount(), 1);
    const C_BezierPath* s = path.GetFirstSubPath();
    EXPECT_TRUE(s->IsClosed());
    EXPECT_EQ(Anchors(s), (std::vector<POINT>{{0, 0}, {10, 0}, {10, 5}, {0, 5}}));
    EXPECT_EQ(s->GetNodes()[0].state, 7);
    EXPECT_EQ(s->GetNodes()[0].type, C_BezierNode::kSmooth);

    const POINT pts[] = {{0, 0}, {5, 1}, {15, 2}, {20, 0}, {30, 30}, {31, 30}};
    const BYTE types[] = {M, B, B, B, M, L};
    ASSERT_TRUE(path.FromPathPoints(pts, types, 6, FALSE));
    ASSERT_EQ(path.GetSubPathCount(), 2);
    EXPECT_EQ(FirstAnchors(path), (std::vector<POINT>{{30, 30}, {0, 0}}));
    const C_BezierPath* curve = path.GetSubPath(1);
    ASSERT_EQ(curve->GetNodeCount(), 2);
    EXPECT_FALSE(curve->IsClosed());
    EXPECT_EQ(curve->GetNodes()[0].out.dx, 5);
    EXPECT_EQ(curve->GetNodes()[0].out.dy, 1);
    EXPECT_EQ(curve->GetNodes()[1].in.dx, -5);
    EXPECT_EQ(curve->GetNodes()[1].in.dy, 2);
    EXPECT_EQ(curve->GetNodes()[1].x, 20);

    // Appending keeps what was there, behind the new figures.
    ASSERT_TRUE(path.FromPathPoints(rect, rectTypes, 4, TRUE));
    EXPECT_EQ(path.GetSubPathCount(), 3);
}

// Points that are not a platform path are refused instead of read past the
// array or into a missing figure.
TEST(PathFromPoints, BrokenEncodings) {
    const POINT pts[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    struct Case {
        const char* name;
        std::vector<BYTE> types;
    } cases[] = {
        {"line before any move", {L, L}},
        {"curve cut short", {M, B, B}},
        {"curve with a line inside", {M, B, L, B}},
        {"line after a closed figure", {M, L, L | C, L}},
        {"unknown type", {M, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_CompoundPath path;
        EXPECT_FALSE(path.FromPathPoints(pts, c.types.data(), static_cast<int>(c.types.size()), FALSE));
    }
}

// A selection's outline: fitted, placed at (x, y), closed; the tolerance is
// held to 0.5 .. 10 pixels; an empty mask traces nothing.
TEST(PathFromSelection, TracesFitsAndClampsTolerance) {
    C_Image disc;
    Disc(disc, 40, 15);
    auto build = [&](double tolerance, int x = 0, int y = 0) {
        auto path = std::make_unique<C_CompoundPath>();
        EXPECT_TRUE(path->FromSelection(&disc, x, y, tolerance, FALSE));
        return path;
    };
    auto fine = build(0.5), coarse = build(10);
    ASSERT_EQ(fine->GetSubPathCount(), 1);
    // The two ends of the range fit differently, so the clamps below can show.
    ASSERT_GT(fine->GetFirstSubPath()->GetNodeCount(), coarse->GetFirstSubPath()->GetNodeCount());
    EXPECT_TRUE(SamePaths(*build(20), *coarse));
    EXPECT_TRUE(SamePaths(*build(0.1), *fine));

    EXPECT_TRUE(coarse->GetFirstSubPath()->IsClosed());
    RECT at0{}, at100{};
    ASSERT_TRUE(coarse->GetBounds(&at0));
    ASSERT_TRUE(build(10, 100, 50)->GetBounds(&at100));
    EXPECT_EQ(at100.left - at0.left, 100);
    EXPECT_EQ(at100.top - at0.top, 50);

    // Appending keeps the old sub-path behind the traced one.
    C_CompoundPath path;
    path.AddSubPath(NewSubPath({{1, 1}, {2, 2}}));
    ASSERT_TRUE(path.FromSelection(&disc, 0, 0, 2, TRUE));
    EXPECT_EQ(path.GetSubPathCount(), 2);
    EXPECT_EQ(path.GetSubPath(1)->GetNodeCount(), 2);

    C_Image empty;
    ASSERT_TRUE(empty.CreateGrey(8, 8));
    empty.ClearBits();
    EXPECT_FALSE(path.FromSelection(&empty, 0, 0, 2, FALSE));
    EXPECT_EQ(path.GetSubPathCount(), 0);
}
