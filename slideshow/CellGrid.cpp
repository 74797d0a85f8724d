#include "slideshow/CellGrid.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace {

// Far beyond any screen; a larger grid is refused, not attempted.
constexpr std::int64_t kMaxGridCells = std::int64_t{1} << 24;

// The edges of count spans of about size pixels over length: the leftover is
// handed out in equal extras from the first span on, and the last span takes
// what remains. Returns the narrowest span.
int SplitSpans(int length, int count, int size, std::vector<int>& edges) {
    edges.assign(static_cast<size_t>(count) + 1, 0);
    int leftover = length - count * size;
    int extra = leftover / count;
    if (leftover != 0 && extra == 0)
        extra = 1;
    int narrowest = length;
    int at = 0;
    for (int i = 0; i < count; ++i) {
        int span = size;
        if (i == count - 1) {
            span = length - at;
        } else if (leftover > 0) {
            span += extra;
            leftover -= extra;
        }
        narrowest = std::min(narrowest, span);
        at += span;
        edges[static_cast<size_t>(i) + 1] = at;
    }
    return narrowest;
}

}  // namespace

CellGrid::CellGrid(int width, int height, int n, int smallestN, int smallestSize, int largestSize) {
    const bool wide = width > height;
    const int shorter = wide ? height : width;
    if (shorter < 1)
        return;
    int size = 0;
    int lastStep = 0;
    while (true) {
        if (n < 1)
            return;
        size = shorter / n;
        int step = 0;
        if (size < smallestSize)
            step = -1;
        else if (size > largestSize)
            step = 1;
        else
            break;
        // Turning back means the range is narrower than one step of n: no size fits.
        if (lastStep != 0 && step != lastStep)
            return;
        lastStep = step;
        n += step;
        if (n < smallestN)
            return;
    }
    if (size < 1)
        return;
    const int columns = wide ? width / size : n;
    const int rows = wide ? n : height / size;
    if (columns < 1 || rows < 1 || static_cast<std::int64_t>(columns) * rows > kMaxGridCells)
        return;
    std::unique_ptr<RECT[]> cells(new (std::nothrow) RECT[static_cast<size_t>(columns) * rows]);
    if (!cells)
        return;

    std::vector<int> xs, ys;
    const int narrowest = SplitSpans(width, columns, size, xs);
    const int lowest = SplitSpans(height, rows, size, ys);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            RECT& cell = cells[static_cast<size_t>(column) + static_cast<size_t>(row) * columns];
            cell = {xs[column], ys[row], xs[column + 1], ys[row + 1]};
        }
    }
    m_cells = std::move(cells);
    m_columns = columns;
    m_rows = rows;
    m_smallest = {0, 0, narrowest, lowest};
}

RECT CellGrid::CellRect(int column, int row) const {
    if (!m_cells || column < 0 || column >= m_columns || row < 0 || row >= m_rows)
        return {0, 0, 0, 0};
    return m_cells[static_cast<size_t>(column) + static_cast<size_t>(row) * m_columns];
}

RECT CellGrid::CellRectByIndex(int index) const {
    if (!m_cells || index < 0 || index >= m_columns * m_rows)
        return {0, 0, 0, 0};
    return m_cells[static_cast<size_t>(index)];
}

void CellGrid::Release() {
    m_cells.reset();
    m_columns = 0;
    m_rows = 0;
    m_smallest = {0, 0, 0, 0};
}
