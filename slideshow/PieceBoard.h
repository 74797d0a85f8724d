#pragma once
// The board of the falling-pieces transition and the solver that fills it.
// PieceSolution places randomly chosen orientations of a PieceSet row by row
// from the bottom up until every cell of the board is covered exactly once;
// its placements, in order, are the order in which the pieces fall. In every
// column the occupied cells always form one unbroken stack from the bottom.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Win32Types.h"
#include "slideshow/ByteGrid.h"

class C_Image;
class CellGrid;
class PieceSet;

// Cells 0 empty, 1 occupied. The first row is 1 - the largest extent: the
// rows above the picture (negative) are a virtual margin in which the upper
// parts of pieces may stand; they always read as empty.
class PieceBoard : public ByteGrid {
public:
    PieceBoard(int columns, int rows, int largestExtent);
    int LargestExtent() const { return m_largestExtent; }

private:
    int m_largestExtent = 0;
};

class PiecePlacement {
public:
    PiecePlacement(int orientation, int column, int row)
        : m_orientation(orientation), m_column(column), m_row(row) {}

    // The orientation index; the board position of the box's top-left cell
    // in the outs (the row may be negative).
    int GetPosition(int& column, int& row) const {
        column = m_column;
        row = m_row;
        return m_orientation;
    }
    // Renders the orientation at this position, contracted; on success the
    // placement keeps the piece's pixel rectangle. False when an image cannot
    // be created (the rectangle stays empty).
    bool BuildImages(PieceSet& set, C_Image* picture, C_Image& mask, const CellGrid& grid);
    RECT GetPixelRect() const { return m_pixelRect; }

private:
    int m_orientation;
    int m_column;
    int m_row;
    RECT m_pixelRect = {0, 0, 0, 0};
};

class PieceSolution {
public:
    // Solves at once with a random state seeded from the clock; the start
    // column of every row scan comes from the program-wide RandomInt.
    PieceSolution(PieceBoard& board, const PieceSet& set);
    // The same from a given state (deterministic together with the program-wide seed).
    PieceSolution(PieceBoard& board, const PieceSet& set, std::int32_t seed);
    PieceSolution(const PieceSolution&) = delete;
    PieceSolution& operator=(const PieceSolution&) = delete;

    int Count() const { return static_cast<int>(m_placements.size()); }
    // Null outside the list.
    PiecePlacement* GetAt(int index);
    const PiecePlacement* GetAt(int index) const;

private:
    // Fills the board from the bottom row up. A set without a vertical bar
    // may leave a cell no piece fits: the solution then ends with the
    // placements made so far.
    void Solve(PieceBoard& board, const PieceSet& set, std::int32_t seed);

    std::vector<std::unique_ptr<PiecePlacement>> m_placements;
};
