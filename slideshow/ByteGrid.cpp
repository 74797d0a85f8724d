/*
 * Finds the byte for a column and row in one lookup, which Get and Set both use, so a position
 * without storage reads as 0 and drops writes. Allocate releases the old cells first and stores
 * the new size only once memory is there, so a failure leaves the state Release sets.
 */
#include "slideshow/ByteGrid.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {
// Far beyond any picture's cells; a larger request is refused, not attempted.
constexpr std::int64_t kMaxGridBytes = std::int64_t{1} << 28;
}  // namespace

ByteGrid::ByteGrid(int columns, int rows, int firstRow) {
    Allocate(columns, rows, firstRow);
}

bool ByteGrid::Allocate(int columns, int rows, int firstRow) {
    Release();
    // Widened before multiplying: 65536 x 65536 would overflow an int.
    const std::int64_t count = static_cast<std::int64_t>(columns) * rows;
    if (columns < 1 || rows < 1 || firstRow > 0 || count > kMaxGridBytes)
        return false;
    std::unique_ptr<BYTE[]> cells(new (std::nothrow) BYTE[static_cast<size_t>(count)]);
    if (!cells)
        return false;
    std::memset(cells.get(), 0, static_cast<size_t>(count));
    m_cells = std::move(cells);
    m_columns = columns;
    m_rows = rows;
    m_firstRow = firstRow;
    m_valid = true;
    return true;
}

BYTE* ByteGrid::Cell(int column, int row) const {
    // With a first row of -2, row -1 is in bounds yet has no byte.
    if (!InBounds(column, row) || row < 0)
        return nullptr;
    if (!m_valid)
        return &m_spare;
    return m_cells.get() + static_cast<size_t>(row) * static_cast<size_t>(m_columns) + column;
}

BYTE ByteGrid::Get(int column, int row) const {
    const BYTE* cell = Cell(column, row);
    return cell != nullptr ? *cell : 0;
}

void ByteGrid::Set(int column, int row, BYTE value) {
    if (BYTE* cell = Cell(column, row))
        *cell = value;
}

void ByteGrid::Release() {
    m_cells.reset();
    m_columns = 1;
    m_rows = 1;
    m_firstRow = 0;
    m_spare = 0;
    m_valid = false;
}
