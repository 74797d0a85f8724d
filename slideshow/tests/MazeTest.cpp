// The maze: its generator from known seeds, the recorded walk and its
// playback, the dead-end marks, and the walls and markers it draws.

#include "slideshow/Maze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "image/Image.h"
#include "slideshow/CellGrid.h"

namespace maze_test {

using Cell = std::pair<int, int>;

// Cells of side cell pixels, columns x rows of them.
CellGrid MakeGrid(int columns, int rows, int cell) {
    // The picture is an exact multiple of the cell side, so no pixels are left over: 5 x 4 cells
    // of 30 ask for 150 x 120. The grid settles its own counts, which is why several tests assert
    // Columns() before relying on them.
    return CellGrid(columns * cell, rows * cell, std::min(columns, rows), 1, cell, cell);
}

// Copies the recorded walk by index into plain values, so it can still be compared after
// StartWalk, RewindWalk and StepWalk have run.
std::vector<Cell> Walk(const C_Maze& maze) {
    std::vector<Cell> walk;
    for (int i = 0; i < maze.WalkLength(); ++i)
        walk.push_back({maze.GetWalkEntry(i)->column, maze.GetWalkEntry(i)->row});
    return walk;
}

// The cells at which the walk reverses its last step.
std::set<Cell> TurningCells(const std::vector<Cell>& walk) {
    std::set<Cell> turns;
    // Both ends are left out, as neither has a step on each side. Writing i + 1 < size() rather
    // than i < size() - 1 keeps the unsigned arithmetic from wrapping on an empty walk.
    for (size_t i = 1; i + 1 < walk.size(); ++i) {
        // For (2,1), (1,1), (2,1) the entries around (1,1) are equal, so (1,1) is a turning cell.
        if (walk[i - 1] == walk[i + 1])
            turns.insert(walk[i]);
    }
    return turns;
}

// The bit argument may combine several flags; a cell is collected when at least one of them is
// set.
std::set<Cell> CellsWith(const C_Maze& maze, int columns, int rows, BYTE bit) {
    std::set<Cell> cells;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            if (maze.TestCellBits(column, row, bit))
                cells.insert({column, row});
    return cells;
}

// Gives 0 to 4 for one cell. A passage shows up in both cells it joins, so a sum over the grid
// counts it twice.
int OpenPassages(const C_Maze& maze, int column, int row) {
    int count = 0;
    for (BYTE bit : {MAZE_EAST, MAZE_WEST, MAZE_NORTH, MAZE_SOUTH})
        count += maze.TestCellBits(column, row, bit) != 0;
    return count;
}

// Pins the first steps for a known seed, so a change in the random sequence or in the order in
// which it is consumed shows up here.
TEST(Maze, FollowsTheMinimalStandardSequenceFromSeedOne) {
    const CellGrid grid = MakeGrid(5, 4, 30);
    ASSERT_EQ(grid.Columns(), 5);
    ASSERT_EQ(grid.Rows(), 4);
    C_Maze maze(&grid, 1);
    ASSERT_TRUE(maze.IsValid());
    const std::vector<Cell> walk = Walk(maze);
    // Must stop the test on a shorter walk, because the next lines index three entries.
    ASSERT_GE(walk.size(), 3u);
    EXPECT_EQ(walk[0], Cell(2, 1));
    EXPECT_EQ(walk[1], Cell(1, 1));
    EXPECT_EQ(walk[2], Cell(1, 0));
    int sc = 0, sr = 0, gc = 0, gr = 0;
    MazeDirection sd = 0, gd = 0;
    maze.StartWalk(sc, sr, sd, gc, gr, gd);
    EXPECT_EQ(Cell(sc, sr), Cell(2, 1));
    // The start direction is that of the first step: from (2,1) to (1,1) is west.
    EXPECT_EQ(sd, MAZE_WEST);
    EXPECT_EQ(Cell(gc, gr), walk.back());

    // The same seed, the same maze.
    C_Maze again(&grid, 1);
    EXPECT_EQ(Walk(again), walk);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(again.TestCellBits(column, row, MAZE_PASSAGES),
                      maze.TestCellBits(column, row, MAZE_PASSAGES));
}

TEST(Maze, IsAPerfectMazeWalkedByItsSearch) {
    const std::pair<int, int> sizes[] = {{5, 4}, {4, 4}, {1, 2}, {26, 20}, {39, 22}, {7, 13}};
    for (const auto& [columns, rows] : sizes) {
        const CellGrid grid = MakeGrid(columns, rows, 30);
        ASSERT_EQ(grid.Columns(), columns);
        // The seeds include a negative one and 2147483646, one below the generator's modulus 2^31
        // - 1 and so its largest state.
        for (std::int32_t seed : {1, 2, 12345, -77, 2147483646}) {
            SCOPED_TRACE(testing::Message() << columns << " x " << rows << ", seed " << seed);
            C_Maze maze(&grid, seed);
            ASSERT_TRUE(maze.IsValid());
            const int cells = columns * rows;
            int passages = 0;
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column) {
                    // Of the upper four bits only MAZE_VISITED may be set: the search has reached
                    // the cell, and no other flag there is left over from building.
                    EXPECT_EQ(maze.TestCellBits(column, row, 0xF0), MAZE_VISITED);
                    passages += OpenPassages(maze, column, row);
                    int nc = 0, nr = 0;
                    // Passages are open on both sides.
                    for (MazeDirection d : {MAZE_EAST, MAZE_WEST, MAZE_NORTH, MAZE_SOUTH}) {
                        // Neighbour returns nonzero only for an open passage and fills nc, nr.
                        // Going east from (1,1) gives (2,1), and IsOpen from there back to (1,1)
                        // must then answer MAZE_WEST.
                        if (maze.Neighbour(column, row, d, nc, nr)) {
                            EXPECT_EQ(maze.IsOpen(nc, nr, column, row), C_Maze::OppositeDirection(d));
                        }
                    }
                }
            }
            // A spanning tree: cells - 1 passages, each counted from both sides.
            EXPECT_EQ(passages, 2 * (cells - 1));

            const std::vector<Cell> walk = Walk(maze);
            // A depth-first search crosses each of the cells - 1 passages at most twice, and the
            // start adds one entry: 2 * (cells - 1) + 1. For 5 x 4 cells that is 39.
            ASSERT_LE(static_cast<int>(walk.size()), 2 * cells - 1);
            std::set<Cell> visited{walk[0]};
            Cell lastNew = walk[0];
            for (size_t i = 1; i < walk.size(); ++i) {
                // Successive entries must be joined by an open passage; the walk never jumps or
                // crosses a wall.
                EXPECT_NE(maze.IsOpen(walk[i - 1].first, walk[i - 1].second, walk[i].first, walk[i].second),
                          0)
                    << "step " << i;
                if (visited.insert(walk[i]).second)
                    lastNew = walk[i];
            }
            // With each cell reached through open passages and only cells - 1 passages in total,
            // there can be no loop.
            EXPECT_EQ(static_cast<int>(visited.size()), cells);
            // The walk ends at the cell discovered last; the way back to the start is not
            // recorded.
            EXPECT_EQ(walk.back(), lastNew);
        }
    }
}

TEST(Maze, MarksTheDeadEndsWhereTheWalkTurnsBack) {
    const CellGrid grid = MakeGrid(12, 9, 30);
    for (std::int32_t seed : {1, 3, 99, 4711}) {
        SCOPED_TRACE(seed);
        C_Maze maze(&grid, seed);
        ASSERT_TRUE(maze.IsValid());
        const std::vector<Cell> walk = Walk(maze);
        const std::set<Cell> turns = TurningCells(walk);
        // Without a turn the comparisons below would prove little. A turn also guarantees three
        // entries, which the size() - 2 index further down relies on.
        ASSERT_FALSE(turns.empty());
        int sc = 0, sr = 0, gc = 0, gr = 0;
        MazeDirection sd = 0, gd = 0;
        // StartWalk marks the dead ends of the whole walk at once and leaves it finished;
        // RewindWalk is needed before it can be stepped through.
        maze.StartWalk(sc, sr, sd, gc, gr, gd);
        EXPECT_TRUE(maze.IsWalkFinished());
        EXPECT_EQ(CellsWith(maze, 12, 9, MAZE_DEAD_END), turns);
        EXPECT_EQ(turns.count({sc, sr}), 0u);
        EXPECT_EQ(turns.count({gc, gr}), 0u);
        // The search reverses only in a cell that offers no other way on, so the passage it came
        // by is the only one.
        for (const Cell& cell : turns)
            EXPECT_EQ(OpenPassages(maze, cell.first, cell.second), 1);
        // StepDirection also reads this value and refuses a step opposite to it, so it starts at
        // 0, which excludes nothing.
        MazeDirection expectedGoal = 0;
        maze.StepDirection(walk[walk.size() - 2].first, walk[walk.size() - 2].second, gc, gr, &expectedGoal);
        EXPECT_EQ(gd, expectedGoal);

        // Played back from the start, entry by entry, marking again as it goes.
        maze.RewindWalk();
        EXPECT_TRUE(CellsWith(maze, 12, 9, MAZE_DEAD_END).empty());
        EXPECT_FALSE(maze.IsWalkFinished());
        int column = -1, row = -1;
        MazeDirection direction = -1;
        for (size_t i = 0; i < walk.size(); ++i) {
            // The call that delivers the last entry already returns true, so a caller has to use
            // the outputs before it stops.
            const bool done = maze.StepWalk(column, row, direction);
            EXPECT_EQ(done, i + 1 == walk.size());
            EXPECT_EQ(Cell(column, row), walk[i]);
            // No step leads into the first entry, so playback reports the step out of it instead.
            // The first two calls therefore give the same direction, that from walk[0] to walk[1].
            const size_t j = i == 0 ? 1 : i;
            // Reset for each entry: at a dead end the next step is the opposite of the previous
            // one and would be refused.
            MazeDirection step = 0;
            maze.StepDirection(walk[j - 1].first, walk[j - 1].second, walk[j].first, walk[j].second, &step);
            EXPECT_EQ(direction, step);
        }
        EXPECT_EQ(CellsWith(maze, 12, 9, MAZE_DEAD_END), turns);
        // After the end nothing changes.
        column = row = -5;
        direction = -5;
        EXPECT_TRUE(maze.StepWalk(column, row, direction));
        EXPECT_EQ(column, -5);
        EXPECT_EQ(direction, -5);
    }
}

TEST(Maze, AnswersStepsAndNeighboursOnlyInsideTheGrid) {
    const CellGrid grid = MakeGrid(4, 4, 30);
    C_Maze maze(&grid, 8);
    MazeDirection direction = 0;
    EXPECT_TRUE(maze.StepDirection(1, 1, 2, 1, nullptr));
    EXPECT_TRUE(maze.StepDirection(1, 1, 2, 1, &direction));
    EXPECT_EQ(direction, MAZE_EAST);
    // A direction already held acts as a condition: an eastward step is refused while the value is
    // west.
    direction = MAZE_WEST;
    EXPECT_FALSE(maze.StepDirection(1, 1, 2, 1, &direction));
    // 99 is no direction, so it blocks nothing and is overwritten.
    direction = 99;
    EXPECT_TRUE(maze.StepDirection(1, 2, 1, 1, &direction));
    EXPECT_EQ(direction, MAZE_NORTH);
    // Standing still, moving diagonally and leaving the grid, whose cells run from 0 to 3, are not
    // steps.
    EXPECT_FALSE(maze.StepDirection(1, 1, 1, 1, nullptr));
    EXPECT_FALSE(maze.StepDirection(1, 1, 2, 2, nullptr));
    EXPECT_FALSE(maze.StepDirection(0, 0, -1, 0, nullptr));
    EXPECT_FALSE(maze.StepDirection(3, 3, 3, 4, nullptr));
    EXPECT_EQ(C_Maze::OppositeDirection(MAZE_SOUTH), MAZE_NORTH);
    EXPECT_EQ(C_Maze::OppositeDirection(3), 0);

    int nc = 0, nr = 0;
    // The position is computed even when it lies outside the grid, so callers must go by the
    // return value, not by nc and nr.
    EXPECT_EQ(maze.Neighbour(0, 0, MAZE_WEST, nc, nr), 0);
    EXPECT_EQ(Cell(nc, nr), Cell(-1, 0));
    EXPECT_EQ(maze.Neighbour(2, 2, 0, nc, nr), 0);
    EXPECT_EQ(Cell(nc, nr), Cell(2, 2));
    EXPECT_FALSE(maze.Carve(0, 0, 0, 2));
    EXPECT_FALSE(maze.Carve(3, 0, 4, 0));
    maze.SetCellBits(3, 3, MAZE_MARKER, true);
    EXPECT_EQ(maze.TestCellBits(3, 3, MAZE_MARKER), MAZE_MARKER);
    maze.SetAllCellBits(MAZE_MARKER, false);
    EXPECT_EQ(maze.TestCellBits(3, 3, MAZE_MARKER), 0);
    // Reading outside the grid gives no bits instead of touching memory.
    EXPECT_EQ(maze.TestCellBits(9, 9, 0xFF), 0);
}

TEST(Maze, FailsQuietlyWithoutRoom) {
    const CellGrid none(152, 112, 20, 8, 20, 50);
    ASSERT_FALSE(none.IsValid());
    const CellGrid single = MakeGrid(1, 1, 30);
    ASSERT_EQ(single.CellCount(), 1);
    // An invalid grid and a single cell both leave nothing to walk: one cell has no neighbour and
    // so no first step.
    for (const CellGrid* grid : {&none, &single}) {
        C_Maze maze(grid, 1);
        EXPECT_FALSE(maze.IsValid());
        int c = 7, r = 7;
        MazeDirection d = 7;
        // The same variables serve as start and goal; they must keep their 7s.
        maze.StartWalk(c, r, d, c, r, d);
        // An invalid maze reports its walk as done at once, so a playback loop ends instead of
        // spinning.
        EXPECT_TRUE(maze.StepWalk(c, r, d));
        EXPECT_EQ(c, 7);
        EXPECT_EQ(maze.TestCellBits(0, 0, 0xFF), 0);
        C_Image image;
        ASSERT_TRUE(image.Create(40, 40, true, nullptr, 0));
        maze.Draw(image, true, true, 0, 0, 0xFF80FF);
    }
    C_Maze released(nullptr, 1);
    EXPECT_FALSE(released.IsValid());
}

// Pixels of the colour inside a rectangle.
int CountColor(const C_Image& image, const RECT& r, COLORREF color) {
    // The right and bottom edges are exclusive, as usual for a RECT.
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            count += image.GetPixelColor(x, y) == color;
    return count;
}

constexpr COLORREF kWall = 0xFFFFFF;
constexpr COLORREF kMarker = 0x00FFFF;  // RGB(255, 255, 0) as a COLORREF
constexpr COLORREF kGoal = 0xFF80FF;

TEST(Maze, DrawsWallsDeadEndsAndTheGoal) {
    // Side lengths of the markers in a cell (one pixel less in the last column and row).
    const struct {
        int cell;
        // The figures agree with half the cell side for the goal and a fifth for a dead end,
        // rounded down and at least 3: 30 gives 15 and 6, and the 29 pixels left in the last
        // column give 14 and 5.
        int goal, lastGoal;
        int deadEnd, lastDeadEnd;
    } cases[] = {{30, 15, 14, 6, 5}, {14, 7, 6, 3, 3}, {5, 3, 3, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const int columns = 9, rows = 7;
        const CellGrid grid = MakeGrid(columns, rows, c.cell);
        ASSERT_EQ(grid.Columns(), columns);
        C_Maze maze(&grid, 31337);
        ASSERT_TRUE(maze.IsValid());
        int sc = 0, sr = 0, gc = 0, gr = 0;
        MazeDirection sd = 0, gd = 0;
        maze.StartWalk(sc, sr, sd, gc, gr, gd);
        // A goal that is also a dead end shows only the goal marker.
        maze.SetCellBits(gc, gr, MAZE_DEAD_END, true);
        C_Image image;
        ASSERT_TRUE(image.Create(columns * c.cell, rows * c.cell, true, nullptr, 0));
        image.SetForegroundColor(kWall);
        // Draw takes the walls from the foreground colour and the dead-end markers from the
        // background colour; the goal colour is passed in.
        image.SetBackgroundColor(kMarker);
        maze.Draw(image, true, true, gc, gr, kGoal);
        EXPECT_EQ(image.GetForegroundRgb(), kWall);

        const std::set<Cell> deadEnds = CellsWith(maze, columns, rows, MAZE_DEAD_END);
        // Draw records what it painted in the cell bits: MAZE_GOAL for the goal, MAZE_MARKER for
        // each painted dead end.
        EXPECT_EQ(CellsWith(maze, columns, rows, MAZE_GOAL), std::set<Cell>({{gc, gr}}));
        std::set<Cell> markers = deadEnds;
        markers.erase({gc, gr});
        EXPECT_EQ(CellsWith(maze, columns, rows, MAZE_MARKER), markers);

        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const RECT r = grid.CellRect(column, row);
                const RECT inner = {r.left + 1, r.top + 1, r.right, r.bottom};
                const bool goal = column == gc && row == gr;
                const int goalPixels = CountColor(image, inner, kGoal);
                const int markerPixels = CountColor(image, inner, kMarker);
                const bool lastColumn = column == columns - 1, lastRow = row == rows - 1;
                // With cells of 30, a goal in the last column but not the last row covers 14 * 15
                // = 210 pixels.
                const int goalArea = (lastColumn ? c.lastGoal : c.goal) * (lastRow ? c.lastGoal : c.goal);
                const int deadEndArea =
                    (lastColumn ? c.lastDeadEnd : c.deadEnd) * (lastRow ? c.lastDeadEnd : c.deadEnd);
                EXPECT_EQ(goalPixels, goal ? goalArea : 0);
                EXPECT_EQ(markerPixels, markers.count({column, row}) ? deadEndArea : 0);
                // A wall on the west and north edges exactly where no passage leads.
                const int midY = (r.top + r.bottom) / 2, midX = (r.left + r.right) / 2;
                // Sampled halfway along the edge, since the corner pixels may belong to a
                // neighbouring wall. East and south need no check here: they are the next cell's
                // west and north edges.
                EXPECT_EQ(image.GetPixelColor(r.left, midY) == kWall,
                          maze.TestCellBits(column, row, MAZE_WEST) == 0);
                EXPECT_EQ(image.GetPixelColor(midX, r.top) == kWall,
                          maze.TestCellBits(column, row, MAZE_NORTH) == 0);
            }
        }
        // The outer walls lie inside the picture.
        const int w = columns * c.cell, h = rows * c.cell;
        // The right and bottom walls have no next cell to carry them, so they take the last pixel
        // column and row, 269 and 209 for cells of 30.
        EXPECT_EQ(image.GetPixelColor(w - 1, h / 2), kWall);
        EXPECT_EQ(image.GetPixelColor(w / 2, h - 1), kWall);

        // Without the flags nothing but walls is drawn, and the marks are cleared.
        C_Image plain;
        ASSERT_TRUE(plain.Create(w, h, true, nullptr, 0));
        plain.SetForegroundColor(kWall);
        plain.SetBackgroundColor(kMarker);
        // Drawn from the same maze, which still carries the marks of the first drawing.
        maze.Draw(plain, false, false, gc, gr, kGoal);
        EXPECT_EQ(CountColor(plain, {0, 0, w, h}, kGoal) + CountColor(plain, {0, 0, w, h}, kMarker), 0);
        EXPECT_TRUE(CellsWith(maze, columns, rows, MAZE_MARKER | MAZE_GOAL).empty());
    }
}

TEST(Maze, GeneratesAFullScreenMaze) {
    const CellGrid grid(1920, 1080, 20, 4, 30, 50);
    ASSERT_EQ(grid.CellCount(), 39 * 22);
    C_Maze maze(&grid);
    ASSERT_TRUE(maze.IsValid());
    // An unseeded maze cannot be compared cell by cell, only bounded: 858 cells allow 858 to 1715
    // entries.
    EXPECT_LE(maze.WalkLength(), 2 * grid.CellCount() - 1);
    EXPECT_GE(maze.WalkLength(), grid.CellCount());
}

}  // namespace maze_test
