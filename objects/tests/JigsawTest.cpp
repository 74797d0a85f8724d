#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "objects/tests/PathTestUtil.h"

namespace jigsaw_test {

namespace {

const C_BezierNode& NodeOf(const C_CompoundPath& path, int columns, int r, int c, int i) {
    return path.GetSubPath(r * columns + c)->GetNodes()[i];
}

bool SameNode(const C_BezierNode& a, const C_BezierNode& b) {
    return a.x == b.x && a.y == b.y && a.in.dx == b.in.dx && a.in.dy == b.in.dy && a.out.dx == b.out.dx &&
           a.out.dy == b.out.dy;
}

// The neighbour's node traced the other way: in and out exchanged.
bool SameNodeReversed(const C_BezierNode& a, const C_BezierNode& b) {
    return a.x == b.x && a.y == b.y && a.in.dx == b.out.dx && a.in.dy == b.out.dy && a.out.dx == b.in.dx &&
           a.out.dy == b.in.dy;
}

POINT At(const C_BezierNode& n) {
    return POINT{n.x, n.y};
}
POINT Pt(LONG x, LONG y) {
    return POINT{x, y};
}

bool ZeroHandles(const C_BezierNode& n) {
    return n.in.dx == 0 && n.in.dy == 0 && n.out.dx == 0 && n.out.dy == 0;
}

}  // namespace

// Grids by size and count. Cells under 2 pixels (the last row and column, one
// pixel short, included) and counts outside 1 .. the longer side are refused
// with the path untouched: they used to divide by zero or draw from an empty
// random range.
TEST(Jigsaw, GridsAndRefusals) {
    struct Case {
        int width, height, count;
        int columns, rows;  // 0: refused
    } cases[] = {
        {300, 400, 4, 3, 4},
        {400, 300, 4, 4, 3},
        {100, 100, 1, 1, 1},
        {3, 3, 1, 1, 1},
        {1000, 10, 15, 15, 1},
        {37, 23, 2, 2, 1},
        {2, 2, 1, 0, 0},  // the one cell is 1 pixel short of 2
        {300, 400, 0, 0, 0},
        {300, 400, 401, 0, 0},
        {300, 400, 150, 0, 0},  // 2-pixel cells, the last
                                // column 1 pixel wide
        {10, 10, 8, 0, 0},      // cells of 1 pixel
        {5, 5, 8, 0, 0},        // more pieces than pixels: a cell width of 0
        {30, 1, 15, 0, 0},      // a layer one pixel high
        {0, 10, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " by " << c.count);
        C_CompoundPath path;
        path.AddSubPath(NewSubPath({{1, 1}, {5, 5}}));
        int colsRows[2] = {-1, -1};
        std::unique_ptr<RECT[]> rects =
            path.BuildJigsawPieces(c.width, c.height, c.count, colsRows, TRUE, TRUE);
        if (c.columns == 0) {
            EXPECT_EQ(rects, nullptr);
            EXPECT_EQ(colsRows[0], -1);
            EXPECT_EQ(path.GetSubPathCount(), 1);
            EXPECT_EQ(path.GetFirstSubPath()->GetNodeCount(), 2);
            EXPECT_FALSE(C_CompoundPath::GetJigsawGrid(c.width, c.height, c.count, colsRows));
            continue;
        }
        ASSERT_NE(rects, nullptr);
        EXPECT_EQ(colsRows[0], c.columns);
        EXPECT_EQ(colsRows[1], c.rows);
        ASSERT_EQ(path.GetSubPathCount(), c.columns * c.rows);
        for (int i = 0; i < c.columns * c.rows; ++i) {
            const C_BezierPath* piece = path.GetSubPath(i);
            EXPECT_EQ(piece->GetNodeCount(), 16);
            EXPECT_TRUE(piece->IsClosed());
            RECT bounds{};
            ASSERT_TRUE(piece->GetFlattenedBounds(&bounds));
            const RECT clipped{std::max<LONG>(bounds.left, 0), std::max<LONG>(bounds.top, 0),
                               std::min<LONG>(bounds.right, c.width),
                               std::min<LONG>(bounds.bottom, c.height)};
            EXPECT_EQ(rects[i], clipped) << i;
        }
    }
}

// 300 x 400 by 4: 100 x 100 cells, the last column and row one pixel short;
// piece (r, c) is the (r x 3 + c)-th from the head and starts at its
// bottom-left corner.
TEST(Jigsaw, CellsInRowOrderFromTheHead) {
    C_CompoundPath path;
    int colsRows[2];
    ASSERT_NE(path.BuildJigsawPieces(300, 400, 4, colsRows, FALSE, FALSE), nullptr);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            const LONG x0 = c * 100, x1 = c == 2 ? 299 : x0 + 100;
            const LONG t = r * 100, b = r == 3 ? 399 : t + 100;
            EXPECT_EQ(At(NodeOf(path, 3, r, c, 0)), Pt(x0, b));
            EXPECT_EQ(At(NodeOf(path, 3, r, c, 4)), Pt(x0, t));
            EXPECT_EQ(At(NodeOf(path, 3, r, c, 8)), Pt(x1, t));
            EXPECT_EQ(At(NodeOf(path, 3, r, c, 12)), Pt(x1, b));
        }
    }
}

// Neighbours share their cut node for node, and the area's border is straight
// at x = 0, y = 0, x = width - 1, y = height - 1, with all random flags on.
TEST(Jigsaw, SharedSidesAndStraightBorders) {
    struct Case {
        int width, height, count;
    } cases[] = {{300, 400, 4}, {640, 480, 8}, {37, 23, 2}, {900, 60, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " by " << c.count);
        C_CompoundPath path;
        int cr[2];
        ASSERT_NE(path.BuildJigsawPieces(c.width, c.height, c.count, cr, TRUE, TRUE), nullptr);
        const int columns = cr[0], rows = cr[1];
        for (int r = 0; r < rows; ++r) {
            for (int k = 0; k < columns; ++k) {
                auto node = [&](int rr, int kk, int i) -> const C_BezierNode& {
                    return NodeOf(path, columns, rr, kk, i);
                };
                if (k > 0) {
                    EXPECT_TRUE(SameNode(node(r, k, 0), node(r, k - 1, 12)));
                    for (int i = 1; i <= 3; ++i) {
                        EXPECT_TRUE(SameNodeReversed(node(r, k, i), node(r, k - 1, 12 - i))) << r << k << i;
                    }
                } else {
                    for (int i = 0; i <= 3; ++i) {
                        EXPECT_EQ(node(r, k, i).x, 0);
                        EXPECT_TRUE(ZeroHandles(node(r, k, i)));
                    }
                }
                if (r > 0) {
                    EXPECT_TRUE(SameNode(node(r, k, 4), node(r - 1, k, 0)));
                    for (int i = 5; i <= 7; ++i) {
                        EXPECT_TRUE(SameNodeReversed(node(r, k, i), node(r - 1, k, 20 - i))) << r << k << i;
                    }
                } else {
                    for (int i = 4; i <= 7; ++i) {
                        EXPECT_EQ(node(r, k, i).y, 0);
                        EXPECT_TRUE(ZeroHandles(node(r, k, i)));
                    }
                }
                if (k == columns - 1) {
                    for (int i = 8; i <= 11; ++i) {
                        EXPECT_EQ(node(r, k, i).x, c.width - 1);
                        EXPECT_TRUE(ZeroHandles(node(r, k, i)));
                    }
                }
                if (r == rows - 1) {
                    for (int i = 12; i <= 15; ++i) {
                        EXPECT_EQ(node(r, k, i).y, c.height - 1);
                        EXPECT_TRUE(ZeroHandles(node(r, k, i)));
                    }
                }
            }
        }
    }
}

// Without jitter and random tabs the shoulders have no handles and the tips
// sit mid-side a quarter cell out; two runs differ only in which way the
// tabs of odd columns and rows point.
TEST(Jigsaw, WithoutFlagsRunsDifferOnlyInTabDirections) {
    C_CompoundPath a, b;
    int cr[2];
    ASSERT_NE(a.BuildJigsawPieces(640, 480, 8, cr, FALSE, FALSE), nullptr);
    ASSERT_NE(b.BuildJigsawPieces(640, 480, 8, cr, FALSE, FALSE), nullptr);
    const int columns = cr[0], rows = cr[1];
    ASSERT_EQ(columns, 8);
    ASSERT_EQ(rows, 6);
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < columns; ++k) {
            for (int i = 0; i < 16; ++i) {
                const C_BezierNode& na = NodeOf(a, columns, r, k, i);
                const C_BezierNode& nb = NodeOf(b, columns, r, k, i);
                // The tips: the right tab's (and the right neighbour's copy),
                // the bottom tab's (and the copy below).
                const bool rightTip = (i == 10 && k < columns - 1) || (i == 2 && k > 0);
                const bool bottomTip = (i == 14 && r < rows - 1) || (i == 6 && r > 0);
                const int tabColumn = i == 2 ? k - 1 : k;
                const int tabRow = i == 6 ? r - 1 : r;
                if (rightTip && tabColumn % 2 == 1) {
                    EXPECT_EQ(std::abs(na.x - 80 * (tabColumn + 1)), 20);
                    EXPECT_EQ(std::abs(nb.x - 80 * (tabColumn + 1)), 20);
                    EXPECT_EQ(na.y, nb.y);
                } else if (bottomTip && tabRow % 2 == 1) {
                    EXPECT_EQ(std::abs(na.y - 80 * (tabRow + 1)), 20);
                    EXPECT_EQ(std::abs(nb.y - 80 * (tabRow + 1)), 20);
                    EXPECT_EQ(na.x, nb.x);
                } else {
                    EXPECT_TRUE(SameNode(na, nb)) << r << "," << k << " node " << i;
                }
                if (rightTip) {
                    // Mid-side, handles along the side only.
                    EXPECT_EQ(na.y, r * 80 + (r == rows - 1 ? 79 : 80) / 2);
                    EXPECT_EQ(na.in.dx, 0);
                    EXPECT_NE(na.in.dy, 0);
                } else if (bottomTip) {
                    EXPECT_EQ(na.x, k * 80 + (k == columns - 1 ? 79 : 80) / 2);
                    EXPECT_EQ(na.in.dy, 0);
                    EXPECT_NE(na.in.dx, 0);
                } else {
                    EXPECT_TRUE(ZeroHandles(na)) << r << "," << k << " node " << i;
                }
            }
            // Even columns and rows always push their tabs right and down.
            if (k % 2 == 0 && k < columns - 1) {
                EXPECT_EQ(NodeOf(a, columns, r, k, 10).x, 80 * (k + 1) + 20);
            }
            if (r % 2 == 0 && r < rows - 1) {
                EXPECT_EQ(NodeOf(a, columns, r, k, 14).y, 80 * (r + 1) + 20);
            }
        }
    }
}

// Count 1 on a square: one closed 16-node rectangle without tabs.
TEST(Jigsaw, SinglePieceIsAPlainRectangle) {
    C_CompoundPath path;
    int cr[2];
    std::unique_ptr<RECT[]> rects = path.BuildJigsawPieces(100, 100, 1, cr, TRUE, TRUE);
    ASSERT_NE(rects, nullptr);
    ASSERT_EQ(path.GetSubPathCount(), 1);
    const C_BezierPath* p = path.GetFirstSubPath();
    ASSERT_EQ(p->GetNodeCount(), 16);
    for (int i = 0; i < 16; ++i) {
        const C_BezierNode& n = p->GetNodes()[i];
        EXPECT_TRUE(ZeroHandles(n)) << i;
        EXPECT_TRUE(n.x == 0 || n.x == 99 || n.y == 0 || n.y == 99) << i;
    }
    EXPECT_EQ(rects[0], (RECT{0, 0, 99, 99}));
}

}  // namespace jigsaw_test
