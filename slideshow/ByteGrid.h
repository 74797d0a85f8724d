#pragma once
// ByteGrid: one byte per cell, row-major, under the maze, the piece board and
// every piece. Rows from the first row (0 or negative) to -1 are virtual: no
// storage, they read as 0 and ignore writes. When the cells cannot be
// allocated the grid is 1 x 1 over an inline spare byte and not valid, so
// reads and writes stay harmless.

#include <memory>

#include "platform/Win32Types.h"

class ByteGrid {
public:
    ByteGrid() = default;
    // Zeroed cells; a count below 1 or too large leaves the 1 x 1 invalid grid.
    ByteGrid(int columns, int rows, int firstRow);
    virtual ~ByteGrid() = default;
    ByteGrid(const ByteGrid&) = delete;
    ByteGrid& operator=(const ByteGrid&) = delete;

    // Frees what was there and allocates zeroed cells; false (1 x 1, not valid) on failure.
    bool Allocate(int columns, int rows, int firstRow);
    bool IsValid() const { return m_valid; }
    void GetSize(int& columns, int& rows) const {
        columns = m_columns;
        rows = m_rows;
    }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int FirstRow() const { return m_firstRow; }
    // 0 <= column < columns and first row <= row < rows.
    bool InBounds(int column, int row) const {
        return column >= 0 && column < m_columns && row >= m_firstRow && row < m_rows;
    }
    // 0 for a virtual row and for a cell outside the grid.
    BYTE Get(int column, int row) const;
    // Nothing for a virtual row or a cell outside the grid.
    void Set(int column, int row, BYTE value);
    // Frees the cells when they were allocated (the grid becomes 1 x 1, not valid).
    void Release();

private:
    BYTE* Cell(int column, int row) const;

    int m_columns = 1;
    int m_rows = 1;
    int m_firstRow = 0;
    std::unique_ptr<BYTE[]> m_cells;
    mutable BYTE m_spare = 0;
    bool m_valid = false;
};
