#pragma once
// CellGrid: a pixel area cut into columns and rows of square-ish cells, as the
// maze and the falling pieces use it. The cells of a column share their left
// and right edges, those of a row their top and bottom edges; together they
// tile the area from 0 to its width and height. A grid whose cell size cannot
// be brought into range, or whose cells cannot be allocated, has no cells.

#include <memory>

#include "platform/Win32Types.h"

class CellGrid {
public:
    // n cells along the shorter side, adjusted one at a time until the cell
    // size lies within smallestSize..largestSize; below smallestN there is no
    // grid. The range must be wide enough that one step of n never jumps
    // across it: a search that turns back gives no grid rather than running on.
    CellGrid(int width, int height, int n, int smallestN, int smallestSize, int largestSize);
    CellGrid(const CellGrid&) = delete;
    CellGrid& operator=(const CellGrid&) = delete;

    bool IsValid() const { return m_cells != nullptr; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    void GetSize(int& columns, int& rows) const {
        columns = m_columns;
        rows = m_rows;
    }
    int CellCount() const { return m_columns * m_rows; }
    // An empty rectangle (all 0) without cells or outside the grid.
    RECT CellRect(int column, int row) const;
    // Index = column + row x columns.
    RECT CellRectByIndex(int index) const;
    // 0, 0, the narrowest column width, the lowest row height.
    RECT GetMinCellRect() const { return m_smallest; }
    // Frees the cells; the grid is then 0 x 0.
    void Release();

private:
    int m_columns = 0;
    int m_rows = 0;
    std::unique_ptr<RECT[]> m_cells;
    RECT m_smallest = {0, 0, 0, 0};
};
