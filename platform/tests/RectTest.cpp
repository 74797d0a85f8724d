/*
 * Compares CRect intersections and unions, and the packing of colours and longs, with fixed
 * values.
 */
#include <gtest/gtest.h>

#include "platform/Win32Types.h"

TEST(Rect, IntersectAndUnion) {
    struct Row {
        CRect a, b, inter, uni;
        bool overlaps;
    };
    const Row rows[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, {0, 0, 20, 20}, true},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, {0, 0, 20, 10}, false},  // right is exclusive
        {{0, 0, 0, 0}, {2, 3, 4, 5}, {0, 0, 0, 0}, {2, 3, 4, 5}, false},
    };
    for (const Row& r : rows) {
        CRect i, u;
        EXPECT_EQ(i.IntersectRect(r.a, r.b), r.overlaps);
        // Without an overlap the result must be all zeros, not an inverted rectangle.
        EXPECT_EQ(i, r.inter);
        // An empty rectangle adds nothing, so the third row does not stretch to the origin.
        u.UnionRect(r.a, r.b);
        EXPECT_EQ(u, r.uni);
    }
}

TEST(Rect, ColorRefPacking) {
    // Red is the lowest byte.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(GetRValue(0x00563412u), 0x12);
    EXPECT_EQ(GetBValue(0x00563412u), 0x56);
    EXPECT_EQ(MAKELONG(1, 7), 0x00070001);
}
