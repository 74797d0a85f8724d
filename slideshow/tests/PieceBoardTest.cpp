// The piece board's fitting test and the solver over many seeds and all four
// piece sets, each solution replayed on a fresh board.

#include "slideshow/PieceBoard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/Random.h"
#include "image/Image.h"
#include "slideshow/CellGrid.h"
#include "slideshow/Polyomino.h"

namespace piece_board_test {

std::unique_ptr<Polyomino> Load(std::vector<const char*> rows) {
    rows.push_back(nullptr);
    auto piece = std::make_unique<Polyomino>();
    piece->LoadRows(rows.data());
    piece->FindBottomRun();
    return piece;
}

TEST(PieceBoard, FitsOnlyOverEmptyCellsWithSupportUnderneath) {
    // 4 columns, 3 rows, two virtual rows above.
    PieceBoard board(4, 3, 3);
    EXPECT_EQ(board.FirstRow(), -2);
    EXPECT_EQ(board.LargestExtent(), 3);
    board.Set(0, 2, 1);
    board.Set(1, 2, 1);
    int left = 99, top = 99;

    // The run length must be the bottom run's.
    const auto t = Load({"XXX", "0X0"});
    EXPECT_FALSE(t->FitsAt(board, 2, 2, 2, left, top));
    // The T's ends need occupied cells under them.
    EXPECT_FALSE(t->FitsAt(board, 2, 2, 1, left, top));
    board.Set(3, 2, 1);
    board.Set(2, 2, 0);
    EXPECT_TRUE(t->FitsAt(board, 2, 2, 1, left, top));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(top, 1);
    // A piece cell over an occupied cell, or outside the board, does not fit.
    EXPECT_FALSE(t->FitsAt(board, 1, 2, 1, left, top));
    EXPECT_FALSE(Load({"XX"})->FitsAt(board, 3, 1, 2, left, top));

    const struct {
        std::vector<const char*> rows;
        int column, row, run;
        bool fits;
    } cases[] = {
        // Support cells left, right of and below the board impose nothing.
        {{" X", "0X"}, 0, 1, 1, true},
        {{"X ", "X0"}, 3, 1, 1, true},
        {{"X", "0"}, 2, 3, 0, true},
        // Inside, a support cell needs an occupied cell ...
        {{" X", "0X"}, 3, 1, 1, false},
        // ... and one in a virtual row makes the placement impossible.
        {{"X", "0", "X"}, 2, 0, 1, false},
        // Piece cells may stand in the virtual rows, not above them.
        {{"X", "X", "X"}, 2, 1, 1, true},
        {{"X", "X", "X", "X"}, 2, 0, 1, false},
    };
    for (const auto& c : cases) {
        const auto piece = Load(c.rows);
        EXPECT_EQ(piece->FitsAt(board, c.column, c.row, c.run, left, top), c.fits)
            << c.rows.size() << " rows at " << c.column << ", " << c.row;
    }
    // The support below the vertical triple's middle: filled, it fits.
    board.Set(2, 1, 1);
    EXPECT_TRUE(Load({"X", "0", "X"})->FitsAt(board, 2, 2, 1, left, top));
    EXPECT_EQ(top, 0);

    // Stamp writes the piece cells from row 0 down, nothing in virtual rows.
    PieceBoard empty(4, 3, 3);
    Load({"X", "XX", "X"})->Stamp(empty, 1, -1, true);
    EXPECT_EQ(empty.Get(1, 0), 1);
    EXPECT_EQ(empty.Get(2, 0), 1);
    EXPECT_EQ(empty.Get(1, 1), 1);
    EXPECT_EQ(empty.Get(1, -1), 0);
    EXPECT_EQ(empty.Get(2, 1), 0);
    Load({"X", "XX", "X"})->Stamp(empty, 1, -1, false);
    EXPECT_EQ(empty.Get(1, 0), 0);
}

// Replays a solution on a fresh board: every cell of the picture covered
// exactly once, each piece placed on the lowest row that still had an empty
// cell, over empty cells, its support cells occupied, no column with a gap.
void ExpectSoundSolution(const PieceSolution& solution, const PieceSet& set, int columns, int rows,
                         int* negativeRows) {
    PieceBoard replay(columns, rows, set.MaxExtent());
    int covered = 0;
    int lowestEmpty = rows - 1;
    for (int i = 0; i < solution.Count(); ++i) {
        int left = 0, top = 0;
        const int index = solution.GetAt(i)->GetPosition(left, top);
        const Polyomino* piece = set.GetAt(index);
        ASSERT_NE(piece, nullptr);
        if (top < 0)
            ++*negativeRows;
        while (lowestEmpty >= 0) {
            bool full = true;
            for (int x = 0; x < columns; ++x)
                full = full && replay.Get(x, lowestEmpty) == 1;
            if (!full)
                break;
            --lowestEmpty;
        }
        const int bottom = top + piece->Height() - 1;
        ASSERT_EQ(bottom, lowestEmpty) << "placement " << i;
        for (int y = 0; y < piece->Height(); ++y) {
            for (int x = 0; x < piece->Width(); ++x) {
                const int bx = left + x, by = top + y;
                const BYTE cell = piece->Get(x, y);
                if (cell == POLYOMINO_PIECE) {
                    ASSERT_TRUE(bx >= 0 && bx < columns && by < rows && by >= replay.FirstRow());
                    if (by >= 0) {
                        ASSERT_EQ(replay.Get(bx, by), 0) << "cell covered twice";
                        ++covered;
                    }
                } else if (cell == POLYOMINO_SUPPORT && replay.InBounds(bx, by)) {
                    ASSERT_TRUE(by >= 0 && replay.Get(bx, by) == 1) << "support cell not occupied";
                }
            }
        }
        piece->Stamp(replay, left, top, true);
        for (int x = 0; x < columns; ++x) {
            for (int y = 1; y < rows; ++y)
                ASSERT_FALSE(replay.Get(x, y - 1) == 1 && replay.Get(x, y) == 0) << "gap under a piece";
        }
    }
    EXPECT_EQ(covered, columns * rows);
}

TEST(PieceSolution, CoversTheBoardExactlyOnceForEverySetAndSeed) {
    const struct {
        const char* const* table;
        bool expanded;
    } tables[] = {
        {TetrominoTable, false}, {PentominoTable, false}, {HexominoTable, true}, {HeptominoTable, true}};
    // The grids of a 1024 x 768 picture, a small one and a 1920 x 1080 screen.
    const std::pair<int, int> sizes[] = {{26, 20}, {8, 8}, {39, 22}};
    for (const auto& t : tables) {
        const PieceSet set(t.table, t.expanded);
        int negativeRows = 0;
        for (const auto& [columns, rows] : sizes) {
            for (int seed = 1; seed <= 12; ++seed) {
                SCOPED_TRACE(testing::Message() << "extent " << set.MaxExtent() << ", " << columns << " x "
                                                << rows << ", seed " << seed);
                SetRandomSeed(seed * 7919);
                PieceBoard board(columns, rows, set.MaxExtent());
                const PieceSolution solution(board, set, seed);
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < columns; ++x)
                        ASSERT_EQ(board.Get(x, y), 1);
                ExpectSoundSolution(solution, set, columns, rows, &negativeRows);
            }
        }
        EXPECT_GT(negativeRows, 0) << "no piece ever stood above the picture";
    }
}

TEST(PieceSolution, SameSeedsGiveTheSameSolution) {
    const PieceSet set(PentominoTable, false);
    std::vector<std::vector<int>> runs;
    for (int run = 0; run < 2; ++run) {
        SetRandomSeed(4242);
        PieceBoard board(12, 10, set.MaxExtent());
        const PieceSolution solution(board, set, 99);
        std::vector<int> placements;
        for (int i = 0; i < solution.Count(); ++i) {
            int left = 0, top = 0;
            placements.push_back(solution.GetAt(i)->GetPosition(left, top));
            placements.push_back(left);
            placements.push_back(top);
        }
        runs.push_back(placements);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Seeded from the clock it still covers the board.
    PieceBoard board(12, 10, set.MaxExtent());
    const PieceSolution timed(board, set);
    EXPECT_GT(timed.Count(), 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(board.Get(x, y), 1);
}

TEST(PieceSolution, TakesABarOnlyWhenNothingElseFits) {
    // One column: the vertical bar is the only candidate.
    const PieceSet set(TetrominoTable, false);
    PieceBoard column(1, 10, set.MaxExtent());
    const PieceSolution bars(column, set, 5);
    ASSERT_EQ(bars.Count(), 3);
    for (int i = 0; i < bars.Count(); ++i) {
        int left = 0, top = 0;
        EXPECT_EQ(set.GetAt(bars.GetAt(i)->GetPosition(left, top))->Height(), 4);
    }
    int left = 0, top = 0;
    bars.GetAt(2)->GetPosition(left, top);
    EXPECT_EQ(top, -2);

    // A wide board: bars are drawn five times before they stay, so they are rare.
    int barCount = 0, total = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        SetRandomSeed(seed);
        PieceBoard board(26, 20, set.MaxExtent());
        const PieceSolution solution(board, set, seed);
        for (int i = 0; i < solution.Count(); ++i, ++total)
            barCount += set.GetAt(solution.GetAt(i)->GetPosition(left, top))->LargerSide() == 4;
    }
    EXPECT_LT(barCount * 20, total);
}

TEST(PiecePlacement, BuildsItsImagesAndKeepsThePixelRectangle) {
    const CellGrid grid(1024, 768, 20, 8, 20, 50);
    PieceSet set(HeptominoTable, true);
    PieceBoard board(grid.Columns(), grid.Rows(), set.MaxExtent());
    SetRandomSeed(77);
    PieceSolution solution(board, set, 77);
    bool sawNegative = false;
    for (int i = 0; i < solution.Count(); ++i) {
        PiecePlacement* placement = solution.GetAt(i);
        int left = 0, top = 0;
        placement->GetPosition(left, top);
        const RECT before = placement->GetPixelRect();
        EXPECT_EQ(before.right - before.left, 0);
        C_Image picture, mask;
        ASSERT_TRUE(placement->BuildImages(set, &picture, mask, grid));
        const RECT rect = placement->GetPixelRect();
        int w = 0, h = 0;
        mask.GetSize(w, h);
        EXPECT_EQ(w, rect.right - rect.left);
        EXPECT_EQ(h, rect.bottom - rect.top);
        EXPECT_EQ(rect.left, grid.CellRect(left, 0).left);
        if (top < 0) {
            sawNegative = true;
            EXPECT_EQ(rect.top, 0);
        } else {
            EXPECT_EQ(rect.top, grid.CellRect(0, top).top);
        }
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_EQ(solution.GetAt(solution.Count()), nullptr);
}

}  // namespace piece_board_test
