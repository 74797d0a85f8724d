// The cell division of a picture area and the byte grid under the maze, the
// board and the pieces.

#include "slideshow/CellGrid.h"

#include <gtest/gtest.h>

#include <vector>

#include "slideshow/ByteGrid.h"

namespace cell_grid_test {

// Checks how CellGrid divides a picture area into cells and how ByteGrid guards its bytes. The
// area sizes run through one table, and those that yield a grid go on to ExpectTiling, which
// compares cells with their neighbours and with the lookup by index. A rectangle counts as empty
// here when all four edges are 0, which is what the tests expect for a cell outside the grid or of
// an invalid grid.
bool IsEmpty(const RECT& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// Columns and rows tile the area without gaps and share their edges.
void ExpectTiling(const CellGrid& grid, int width, int height) {
    const int columns = grid.Columns(), rows = grid.Rows();
    // These ASSERTs leave only this helper, not the calling test; they keep the lookups at columns
    // - 1 and rows - 1 below from running on an empty grid.
    ASSERT_GT(columns, 0);
    ASSERT_GT(rows, 0);
    EXPECT_EQ(grid.CellCount(), columns * rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const RECT cell = grid.CellRect(column, row);
            const RECT byIndex = grid.CellRectByIndex(column + row * columns);
            EXPECT_EQ(cell.left, byIndex.left);
            EXPECT_EQ(cell.bottom, byIndex.bottom);
            const RECT first = grid.CellRect(column, 0), leftmost = grid.CellRect(0, row);
            EXPECT_EQ(cell.left, first.left);
            EXPECT_EQ(cell.right, first.right);
            EXPECT_EQ(cell.top, leftmost.top);
            EXPECT_EQ(cell.bottom, leftmost.bottom);
            EXPECT_EQ(cell.left, column == 0 ? 0 : grid.CellRect(column - 1, row).right);
            EXPECT_EQ(cell.top, row == 0 ? 0 : grid.CellRect(column, row - 1).bottom);
        }
    }
    // As each left edge is tied to the right edge before it, these two checks show that the widths
    // and heights add up to the whole area.
    EXPECT_EQ(grid.CellRect(columns - 1, rows - 1).right, width);
    EXPECT_EQ(grid.CellRect(columns - 1, rows - 1).bottom, height);
}

struct GridCase {
    int width, height, n, smallestN, smallestSize, largestSize;
    int columns, rows;  // 0, 0: no grid
};

TEST(CellGrid, SearchesTheCellSizeAndTilesTheArea) {
    // The counts can be worked by hand: for 1280 x 1024, 1024 / 20 = 51 is over 50, 1024 / 21 = 48
    // fits, and 1280 / 48 gives 26 columns. At the lower end 160 / 8 = 20 is just allowed, while
    // 159 / 8 = 19 is too small.
    const GridCase cases[] = {
        {1024, 768, 20, 8, 20, 50, 26, 20},  {1280, 1024, 20, 8, 20, 50, 26, 21},
        {768, 1024, 20, 8, 20, 50, 20, 26},  // upright: the width is the shorter side
        {160, 400, 20, 8, 20, 50, 8, 20},    // the smallest pieces' area
        {159, 400, 20, 8, 20, 50, 0, 0},     {200, 120, 20, 4, 30, 50, 6, 4},  // the smallest maze area
        {200, 119, 20, 4, 30, 50, 0, 0},     {152, 112, 20, 8, 20, 50, 0, 0},  // a small preview
        {1920, 1080, 20, 4, 30, 50, 39, 22}, {0, 768, 20, 8, 20, 50, 0, 0},
        {100, 100, 20, 1, 34, 34, 0, 0},  // a range narrower than one step of n: no endless search
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const CellGrid grid(c.width, c.height, c.n, c.smallestN, c.smallestSize, c.largestSize);
        EXPECT_EQ(grid.Columns(), c.columns);
        EXPECT_EQ(grid.Rows(), c.rows);
        EXPECT_EQ(grid.IsValid(), c.columns > 0);
        if (grid.IsValid())
            ExpectTiling(grid, c.width, c.height);
        else
            EXPECT_TRUE(IsEmpty(grid.CellRect(0, 0)));
    }
}

// 768 / 20 gives a cell size of 38, and 1024 - 26 * 38 leaves 36 pixels. The first 25 columns take
// one each and the last takes the other 11: 38 + 11 = 49.
TEST(CellGrid, HandsOutTheLeftoverPixelsFromTheFirstCells) {
    const CellGrid grid(1024, 768, 20, 8, 20, 50);
    ASSERT_EQ(grid.Columns(), 26);
    for (int column = 0; column < 25; ++column) {
        const RECT cell = grid.CellRect(column, 0);
        EXPECT_EQ(cell.right - cell.left, 39) << column;
    }
    const RECT last = grid.CellRect(25, 0);
    EXPECT_EQ(last.right - last.left, 49);
    // In height only 768 - 20 * 38 = 8 pixels are left over, fewer than there are rows, so rows 8
    // to 19 keep 38.
    for (int row = 0; row < 20; ++row) {
        const RECT cell = grid.CellRect(0, row);
        EXPECT_EQ(cell.bottom - cell.top, row < 8 ? 39 : 38) << row;
    }
    // The minimum is taken on each axis by itself: no column is narrower than 39, but there are
    // rows of 38.
    const RECT smallest = grid.GetMinCellRect();
    EXPECT_EQ(smallest.left, 0);
    EXPECT_EQ(smallest.top, 0);
    EXPECT_EQ(smallest.right, 39);
    EXPECT_EQ(smallest.bottom, 38);

    const CellGrid tall(1280, 1024, 20, 8, 20, 50);
    EXPECT_EQ(tall.CellRect(25, 20).bottom - tall.CellRect(25, 20).top, 48);
}

TEST(CellGrid, CellsOutsideOrReleasedAreEmpty) {
    CellGrid grid(1024, 768, 20, 8, 20, 50);
    EXPECT_TRUE(IsEmpty(grid.CellRect(-1, 0)));
    EXPECT_TRUE(IsEmpty(grid.CellRect(26, 0)));
    EXPECT_TRUE(IsEmpty(grid.CellRect(0, 20)));
    EXPECT_TRUE(IsEmpty(grid.CellRectByIndex(26 * 20)));
    EXPECT_TRUE(IsEmpty(grid.CellRectByIndex(-1)));
    grid.Release();
    EXPECT_FALSE(grid.IsValid());
    EXPECT_EQ(grid.CellCount(), 0);
    EXPECT_TRUE(IsEmpty(grid.CellRect(0, 0)));
}

TEST(ByteGrid, VirtualRowsReadZeroAndIgnoreWrites) {
    ByteGrid grid(3, 2, -2);
    ASSERT_TRUE(grid.IsValid());
    EXPECT_TRUE(grid.InBounds(0, -2));
    EXPECT_FALSE(grid.InBounds(0, -3));
    EXPECT_FALSE(grid.InBounds(3, 0));
    EXPECT_FALSE(grid.InBounds(0, 2));
    grid.Set(1, -1, 7);
    EXPECT_EQ(grid.Get(1, -1), 0);
    grid.Set(2, 1, 9);
    EXPECT_EQ(grid.Get(2, 1), 9);
    EXPECT_EQ(grid.Get(1, 1), 0);
    // Writes outside the grid go nowhere.
    grid.Set(3, 0, 5);
    grid.Set(0, 2, 5);
    EXPECT_EQ(grid.Get(3, 0), 0);
    // In row-by-row storage, column 3 of row 0 would be the same byte as column 0 of row 1, so
    // this read catches a write that spilled over.
    EXPECT_EQ(grid.Get(0, 1), 0);
    EXPECT_EQ(grid.Get(0, 0), 0);

    // A grid that cannot be had is 1 x 1 and not valid.
    for (const auto& size : std::vector<std::pair<int, int>>{{0, 4}, {4, -1}, {1 << 20, 1 << 20}}) {
        ByteGrid bad(size.first, size.second, 0);
        EXPECT_FALSE(bad.IsValid());
        int columns = 0, rows = 0;
        bad.GetSize(columns, rows);
        EXPECT_EQ(columns, 1);
        EXPECT_EQ(rows, 1);
        bad.Set(0, 0, 3);
        bad.Set(5, 5, 3);
    }
}

}  // namespace cell_grid_test
