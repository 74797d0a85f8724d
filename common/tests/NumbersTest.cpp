#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "common/Numbers.h"

TEST(Numbers, Clamps) {
    struct Row {
        int value, lo, hi, expected;
    };
    const Row rows[] = {{5, 0, 10, 5}, {-3, 0, 10, 0}, {12, 0, 10, 10},
                        {7, 10, 5, 5}, {0, 10, 5, 5},  {20, 10, 5, 5}};
    for (const Row& r : rows) {
        int v = r.value;
        EXPECT_EQ(ClampInt(v, r.lo, r.hi), r.expected);
        EXPECT_EQ(v, r.expected);
        std::int32_t l = r.value;
        EXPECT_EQ(ClampLong(l, r.lo, r.hi), r.expected);
        double d = r.value;
        EXPECT_EQ(ClampDouble(d, r.lo, r.hi), r.expected);
    }
    double nan = std::nan("");
    EXPECT_TRUE(std::isnan(ClampDouble(nan, 0, 1)));

    int values[4] = {-5, 3, 99, 10};
    EXPECT_EQ(ClampInts(values, 4, 0, 10), 4);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 3);
    EXPECT_EQ(values[2], 10);
    EXPECT_EQ(values[3], 10);
}

TEST(Numbers, Percentages) {
    struct Row {
        int in, out;
    };
    for (const Row& r : {Row{0, 0}, Row{50, 128}, Row{100, 255}, Row{1, 3}, Row{-1, -2}}) {
        EXPECT_EQ(PercentToByte(r.in), r.out) << r.in;
    }
    for (const Row& r : {Row{0, 0}, Row{128, 50}, Row{255, 100}, Row{1, 0}, Row{2, 1}}) {
        EXPECT_EQ(ByteToPercent(r.in), r.out) << r.in;
    }
}

TEST(Numbers, DigitCount) {
    struct Row {
        int a, b, minimum, digits;
    };
    const Row rows[] = {{0, 0, 0, 1},
                        {9, 0, 1, 1},
                        {5, 5, 1, 2},
                        {-99, 0, 1, 2},
                        {3, -4, 4, 4},
                        {999, 1, 2, 4},
                        {INT_MIN, INT_MIN, 1, 10}};
    for (const Row& r : rows) {
        EXPECT_EQ(DigitCount(r.a, r.b, r.minimum), r.digits) << r.a << "," << r.b;
    }
}
