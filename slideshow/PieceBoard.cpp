/*
 * Covers a board with randomly chosen piece orientations, working upward from the bottom row.
 * Solve finds an empty cell, measures the empty run from it, collects the orientations that FitsAt
 * accepts there, then marks the drawn one with Stamp and records it. The board is the shared
 * state: each fit test relies on the stamps before it, so a piece is listed after those that
 * support it.
 */
#include "slideshow/PieceBoard.h"

#include <algorithm>
#include <new>

#include "common/Random.h"
#include "slideshow/CellGrid.h"
#include "slideshow/ParkMillerRandom.h"
#include "slideshow/Polyomino.h"

namespace {

constexpr BYTE kBoardEmpty = 0;
constexpr BYTE kBoardOccupied = 1;
// Draws before a bar of the largest extent is accepted as it is.
constexpr int kMaxDraws = 5;
// The placement list grows this many entries at a time.
constexpr size_t kPlacementListGrowth = 10;

struct Candidate {
    int orientation;
    int left;
    int top;
};

}  // namespace

PieceBoard::PieceBoard(int columns, int rows, int largestExtent)
    : ByteGrid(columns, rows, std::min(0, 1 - largestExtent)), m_largestExtent(largestExtent) {}

// Anchors the box so that its bottom run starts at the given column and row. For "XXX" over " X "
// the run has length 1 and starts at box column 1, so column 4, row 9 gives left 3, top 8. The
// outs are written only on success.
bool Polyomino::FitsAt(const PieceBoard& board, int column, int row, int runLength, int& left,
                       int& top) const {
    if (runLength != BottomRunLength())
        return false;
    const int x0 = column - BottomRunColumn();
    const int y0 = row - Height() + 1;
    for (int y = 0; y < Height(); ++y) {
        const int by = y0 + y;
        for (int x = 0; x < Width(); ++x) {
            const int bx = x0 + x;
            const BYTE cell = Get(x, y);
            if (cell == POLYOMINO_PIECE) {
                if (!board.InBounds(bx, by))
                    return false;
                if (by >= 0 && board.Get(bx, by) != kBoardEmpty)
                    return false;
            } else if (cell == POLYOMINO_SUPPORT) {
                // A support cell beside the board asks for nothing, but one inside must already be
                // filled, otherwise the piece would cover an empty cell.
                if (!board.InBounds(bx, by))
                    continue;
                if (by < 0 || board.Get(bx, by) == kBoardEmpty)
                    return false;
            }
        }
    }
    left = x0;
    top = y0;
    return true;
}

void Polyomino::Stamp(PieceBoard& board, int left, int top, bool value) const {
    for (int y = 0; y < Height(); ++y) {
        if (top + y < 0)
            continue;
        for (int x = 0; x < Width(); ++x) {
            if (Get(x, y) == POLYOMINO_PIECE)
                board.Set(left + x, top + y, value ? kBoardOccupied : kBoardEmpty);
        }
    }
}

bool PiecePlacement::BuildImages(PieceSet& set, C_Image* picture, C_Image& mask, const CellGrid& grid) {
    Polyomino* piece = set.GetAt(m_orientation);
    if (piece == nullptr || !piece->Render(picture, mask, grid, m_column, m_row, true))
        return false;
    // The piece is shared by all placements of this orientation and its next Render overwrites the
    // rectangle, so a copy is taken here.
    m_pixelRect = piece->GetPixelRect();
    return true;
}

PieceSolution::PieceSolution(PieceBoard& board, const PieceSet& set) {
    Solve(board, set, ParkMillerRandom::ClockSeed());
}

PieceSolution::PieceSolution(PieceBoard& board, const PieceSet& set, std::int32_t seed) {
    Solve(board, set, seed);
}

PiecePlacement* PieceSolution::GetAt(int index) {
    if (index < 0 || index >= Count())
        return nullptr;
    return m_placements[static_cast<size_t>(index)].get();
}

const PiecePlacement* PieceSolution::GetAt(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return m_placements[static_cast<size_t>(index)].get();
}

void PieceSolution::Solve(PieceBoard& board, const PieceSet& set, std::int32_t seed) {
    const int extent = board.LargestExtent();
    const int count = set.Count();
    const int columns = board.Columns();
    if (!board.IsValid() || extent < 1 || count < 1)
        return;
    std::vector<Candidate> candidates;
    try {
        // Enough for the worst case: an orientation matches only the k equal to its bottom run, at
        // no more than extent offsets, so the push_back below does not reallocate outside this
        // try.
        candidates.reserve(static_cast<size_t>(count) * static_cast<size_t>(extent));
    } catch (const std::bad_alloc&) {
        return;
    }
    std::int32_t state = seed;

    int y = board.Rows() - 1;
    while (y >= 0) {
        // A fresh start column for every scan, also the one that finds the row full.
        const int start = RandomInt(columns);
        int c = -1;
        for (int i = 0; i < columns; ++i) {
            const int x = (start + i) % columns;
            if (board.Get(x, y) == kBoardEmpty) {
                c = x;
                break;
            }
        }
        if (c < 0) {
            --y;
            continue;
        }
        int run = 0;
        while (c + run < columns && run < extent && board.Get(c + run, y) == kBoardEmpty)
            ++run;

        candidates.clear();
        for (int k = 1; k <= extent; ++k) {
            // Offsets advance in whole lengths k: a run of 4 is tried at 0 and 2 for k = 2, but
            // only at 0 for k = 3.
            for (int offset = 0; offset <= run - k; offset += k) {
                for (int i = 0; i < count; ++i) {
                    int left = 0, top = 0;
                    if (set.GetAt(i)->FitsAt(board, c + offset, y, k, left, top))
                        candidates.push_back({i, left, top});
                }
            }
        }
        if (candidates.empty())
            return;

        const Candidate* chosen = nullptr;
        for (int draw = 0; draw < kMaxDraws; ++draw) {
            // Advance returns no negative state, even for a negative seed, so the remainder is a
            // valid index. An orientation whose larger side equals the extent is drawn again,
            // until the fifth draw stands.
            state = ParkMillerRandom::Advance(state);
            chosen = &candidates[static_cast<size_t>(state % static_cast<std::int32_t>(candidates.size()))];
            if (set.GetAt(chosen->orientation)->LargerSide() != extent)
                break;
        }
        // Stamping comes before recording: it fills at least one cell of row y, so the loop makes
        // progress even if recording fails.
        set.GetAt(chosen->orientation)->Stamp(board, chosen->left, chosen->top, true);
        try {
            if (m_placements.size() == m_placements.capacity())
                m_placements.reserve(m_placements.size() + kPlacementListGrowth);
            m_placements.push_back(
                std::make_unique<PiecePlacement>(chosen->orientation, chosen->left, chosen->top));
        } catch (const std::bad_alloc&) {
            // The cells stay occupied; only the record is lost.
        }
    }
}
