/*
 * Carves a maze into the cells of a layout by a random depth-first search, keeps the path the
 * search took as a walk, and draws the result. Generation runs the same search twice from one
 * seed, first to measure the walk and then to record it. StartWalk and StepWalk later replay that
 * record and mark a dead end wherever it turns back. The passes, the replay and Draw share one
 * flag byte per cell, which holds passages, visited state and markers.
 */
#include "slideshow/Maze.h"

#include <algorithm>
#include <new>

#include "image/Image.h"
#include "slideshow/ByteGrid.h"
#include "slideshow/CellGrid.h"
#include "slideshow/ParkMillerRandom.h"

namespace {

// The generator's direction table: east, west, north, south.
struct TableStep {
    int dx;
    int dy;
};
// The order is part of what a seed means: a random value picks an index here, so reordering the
// rows gives different mazes. Rows count downwards, hence north is -1.
constexpr TableStep kDirectionTable[4] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};

// Markers never shrink below this many pixels.
constexpr int kMinMarker = 3;
// A dead-end marker is this fraction of its cell.
constexpr int kDeadEndDivisor = 5;
// Drawing colour selectors of C_Image.
constexpr int kMazeForeground = 0;
constexpr int kMazeBackground = 1;

}  // namespace

// The layout is read again by later calls such as Draw, so it has to outlive the maze.
C_Maze::C_Maze(const CellGrid* layout) : m_layout(layout) {
    Generate(ParkMillerRandom::ClockSeed());
}

C_Maze::C_Maze(const CellGrid* layout, std::int32_t seed) : m_layout(layout) {
    Generate(seed);
}

C_Maze::~C_Maze() = default;

int C_Maze::Columns() const {
    return m_layout != nullptr ? m_layout->Columns() : 0;
}

int C_Maze::Rows() const {
    return m_layout != nullptr ? m_layout->Rows() : 0;
}

bool C_Maze::Inside(int column, int row) const {
    return column >= 0 && column < Columns() && row >= 0 && row < Rows();
}

bool C_Maze::IsValid() const {
    return m_flags != nullptr && m_walk != nullptr && m_walkLength >= 2;
}

void C_Maze::Release() {
    m_flags.reset();
    m_walk.reset();
    m_walkLength = 0;
    m_walkPosition = 0;
}

// RunPass depends only on the seed and the grid size, so both calls carve the same maze. The first
// returns the walk's length, which sizes m_walk, and the second fills it. A 1 x 1 grid carves
// nothing, returns 0 and ends up released.
void C_Maze::Generate(std::int32_t seed) {
    const int columns = Columns();
    const int rows = Rows();
    // A grid without cells gives no maze (and nothing to divide the start cell by).
    if (columns < 1 || rows < 1)
        return;
    std::unique_ptr<ByteGrid> flags(new (std::nothrow) ByteGrid(columns, rows, 0));
    if (!flags || !flags->IsValid())
        return;
    m_flags = std::move(flags);
    // One entry per cell is enough, because a cell is marked visited when pushed and is not pushed
    // again in that pass.
    std::unique_ptr<MazeCell[]> stack(new (std::nothrow) MazeCell[static_cast<size_t>(columns) * rows]);
    if (!stack) {
        m_flags.reset();
        return;
    }
    // A length of 0 keeps the first pass from writing to m_walk, which is not allocated yet.
    m_walkLength = 0;
    const int steps = RunPass(seed, stack.get());
    m_walk.reset(new (std::nothrow) MazeCell[static_cast<size_t>(std::max(steps, 1))]);
    // The walk reads its first two and last two entries: a shorter one is no maze.
    if (!m_walk || steps < 2) {
        Release();
        return;
    }
    m_walkLength = steps;
    RunPass(seed, stack.get());
    SetAllCellBits(MAZE_DEAD_END, false);
}

// Runs one full search and returns the walk length up to the last carved cell. The first iteration
// has step 2, so on a 2 x 1 grid the only carve returns 2: the start and its neighbour. The final
// backtracking after the last carve is thus left out of the walk.
int C_Maze::RunPass(std::int32_t seed, MazeCell* stack) {
    const int columns = Columns();
    const int rows = Rows();
    // Without this the second pass would find its neighbours visited and carve nothing.
    SetAllCellBits(MAZE_PASSAGES | MAZE_VISITED, false);
    std::int32_t s = ParkMillerRandom::Advance(seed);
    const int startColumn = s % columns;
    s = ParkMillerRandom::Advance(s);
    const int startRow = s % rows;

    int depth = 0;
    stack[depth++] = {startColumn, startRow};
    SetCellBits(startColumn, startRow, MAZE_VISITED, true);
    int step = 1;
    int lastCarve = 0;
    int recorded = 0;
    while (depth > 0) {
        ++step;
        const MazeCell top = stack[depth - 1];
        // A cell is recorded each time it is on top, so backtracking through it adds it again and
        // consecutive entries are always neighbours.
        if (recorded < m_walkLength)
            m_walk[recorded++] = top;
        s = ParkMillerRandom::Advance(s);
        int d = s % 4;
        bool carved = false;
        MazeCell next = top;
        // Tries the four directions cyclically from the random one: 3 is followed by 0, 1 and 2.
        for (int tries = 0; tries < 4 && !carved; ++tries, d = (d + 1) % 4) {
            next = {top.column + kDirectionTable[d].dx, top.row + kDirectionTable[d].dy};
            if (!Inside(next.column, next.row) || TestCellBits(next.column, next.row, MAZE_VISITED))
                continue;
            if (Carve(top.column, top.row, next.column, next.row)) {
                lastCarve = step;
                carved = true;
            }
        }
        if (carved) {
            SetCellBits(next.column, next.row, MAZE_VISITED, true);
            stack[depth++] = next;
        } else {
            // No unvisited neighbour is left, so the search backs up to the cell before.
            --depth;
        }
    }
    return lastCarve;
}

BYTE C_Maze::TestCellBits(int column, int row, BYTE mask) const {
    return m_flags ? static_cast<BYTE>(m_flags->Get(column, row) & mask) : 0;
}

void C_Maze::SetCellBits(int column, int row, BYTE mask, bool on) {
    if (!m_flags)
        return;
    const BYTE bits = m_flags->Get(column, row);
    m_flags->Set(column, row, static_cast<BYTE>(on ? bits | mask : bits & ~mask));
}

void C_Maze::SetAllCellBits(BYTE mask, bool on) {
    if (!m_flags)
        return;
    for (int row = 0; row < m_flags->Rows(); ++row) {
        for (int column = 0; column < m_flags->Columns(); ++column)
            SetCellBits(column, row, mask, on);
    }
}

MazeDirection C_Maze::OppositeDirection(MazeDirection direction) {
    switch (direction) {
        case MAZE_EAST:
            return MAZE_WEST;
        case MAZE_WEST:
            return MAZE_EAST;
        case MAZE_NORTH:
            return MAZE_SOUTH;
        case MAZE_SOUTH:
            return MAZE_NORTH;
        default:
            return 0;
    }
}

// False unless both cells are inside and share a side. The direction works both ways: one of the
// four values on entry is a demand the step must match, any other value is replaced by the step
// found, and null asks only about adjacency.
bool C_Maze::StepDirection(int columnA, int rowA, int columnB, int rowB, MazeDirection* direction) const {
    if (!Inside(columnA, rowA) || !Inside(columnB, rowB))
        return false;
    const int dx = columnB - columnA;
    const int dy = rowB - rowA;
    MazeDirection step = 0;
    if (dy == 0 && dx == 1)
        step = MAZE_EAST;
    else if (dy == 0 && dx == -1)
        step = MAZE_WEST;
    else if (dx == 0 && dy == -1)
        step = MAZE_NORTH;
    else if (dx == 0 && dy == 1)
        step = MAZE_SOUTH;
    else
        return false;
    if (direction == nullptr)
        return true;
    switch (*direction) {
        case MAZE_EAST:
        case MAZE_WEST:
        case MAZE_NORTH:
        case MAZE_SOUTH:
            return *direction == step;
        default:
            *direction = step;
            return true;
    }
}

// Looks at the first cell's bit alone, which suffices because Carve opens both sides.
MazeDirection C_Maze::IsOpen(int columnA, int rowA, int columnB, int rowB) const {
    MazeDirection direction = 0;
    if (!StepDirection(columnA, rowA, columnB, rowB, &direction))
        return 0;
    return TestCellBits(columnA, rowA, static_cast<BYTE>(direction)) ? direction : 0;
}

// Going from (2, 1) to (3, 1) sets east in the first cell and west in the second.
bool C_Maze::Carve(int columnA, int rowA, int columnB, int rowB) {
    MazeDirection direction = 0;
    if (!m_flags || !StepDirection(columnA, rowA, columnB, rowB, &direction))
        return false;
    SetCellBits(columnA, rowA, static_cast<BYTE>(direction), true);
    SetCellBits(columnB, rowB, static_cast<BYTE>(OppositeDirection(direction)), true);
    return true;
}

// The outputs are set even when the way is closed or leads outside: west from (0, 0) gives column
// -1 and returns 0. Check the result before using them.
MazeDirection C_Maze::Neighbour(int column, int row, MazeDirection direction, int& outColumn,
                                int& outRow) const {
    outColumn = column;
    outRow = row;
    switch (direction) {
        case MAZE_EAST:
            ++outColumn;
            break;
        case MAZE_WEST:
            --outColumn;
            break;
        case MAZE_NORTH:
            --outRow;
            break;
        case MAZE_SOUTH:
            ++outRow;
            break;
        default:
            break;
    }
    return IsOpen(column, row, outColumn, outRow);
}

MazeDirection C_Maze::Direction(const MazeCell& from, const MazeCell& to) const {
    MazeDirection direction = 0;
    StepDirection(from.column, from.row, to.column, to.row, &direction);
    return direction;
}

const MazeCell* C_Maze::GetWalkEntry(int index) const {
    if (!m_walk || index < 0 || index >= m_walkLength)
        return nullptr;
    return &m_walk[index];
}

// Reports both ends of the walk, then runs it through to mark its dead ends. The outputs stay
// untouched when the maze is not valid. Afterwards the position is at the end, so stepping again
// takes a RewindWalk, which also clears the marks.
void C_Maze::StartWalk(int& startColumn, int& startRow, MazeDirection& startDirection, int& goalColumn,
                       int& goalRow, MazeDirection& goalDirection) {
    if (!IsValid())
        return;
    const MazeCell& start = m_walk[0];
    const MazeCell& goal = m_walk[m_walkLength - 1];
    startColumn = start.column;
    startRow = start.row;
    startDirection = Direction(start, m_walk[1]);
    goalColumn = goal.column;
    goalRow = goal.row;
    goalDirection = Direction(m_walk[m_walkLength - 2], goal);

    m_walkPosition = 1;
    SetAllCellBits(MAZE_DEAD_END | MAZE_VISITED, false);
    m_previousDirection = startDirection;
    int column = 0, row = 0;
    MazeDirection direction = 0;
    while (!StepWalk(column, row, direction)) {
    }
}

void C_Maze::RewindWalk() {
    m_walkPosition = 0;
    m_previousDirection = 0;
    SetAllCellBits(MAZE_DEAD_END | MAZE_VISITED, false);
}

// Returns true together with the last entry, so that entry still has to be used. Calls after that
// return true and leave the outputs alone.
bool C_Maze::StepWalk(int& column, int& row, MazeDirection& direction) {
    if (m_walkPosition >= m_walkLength)
        return true;
    const MazeCell& here = m_walk[m_walkPosition];
    column = here.column;
    row = here.row;
    // No step leads into entry 0, so it borrows the direction of the first step out.
    const int j = m_walkPosition == 0 ? 1 : m_walkPosition;
    direction = Direction(m_walk[j - 1], m_walk[j]);
    // Turning straight back means the previous cell led nowhere: for (0, 0), (1, 0), (0, 0) the
    // direction goes from east to west and (1, 0) is marked.
    if (m_previousDirection != 0 && direction == OppositeDirection(m_previousDirection)) {
        const MazeCell& turned = m_walk[m_walkPosition - 1];
        SetCellBits(turned.column, turned.row, MAZE_DEAD_END, true);
    }
    m_previousDirection = direction;
    ++m_walkPosition;
    return m_walkPosition >= m_walkLength;
}

void C_Maze::Draw(C_Image& image, bool deadEnds, bool goal, int goalColumn, int goalRow, COLORREF goalColor) {
    if (!m_flags || m_layout == nullptr)
        return;
    SetAllCellBits(MAZE_MARKER | MAZE_GOAL, false);
    const int columns = Columns();
    const int rows = Rows();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // The last column's right edge and the last row's bottom edge lie one past the area's
            // final pixel; pulling them in by one keeps the outer walls inside. For a width of 100
            // the wall is drawn at 99.
            RECT cell = m_layout->CellRect(column, row);
            if (column == columns - 1)
                --cell.right;
            if (row == rows - 1)
                --cell.bottom;
            const BYTE flags = TestCellBits(column, row, 0xFF);
            const int width = cell.right - cell.left;
            const int height = cell.bottom - cell.top;

            if (goal && column == goalColumn && row == goalRow) {
                SetCellBits(column, row, MAZE_GOAL, true);
                // The walls below use the same foreground colour, so it is put back after the
                // fill.
                const COLORREF saved = image.GetForegroundRgb();
                image.SetForegroundColor(goalColor);
                // Half the cell, centred: a width of 20 gives a block of 10 starting 5 from the
                // left. The goal takes precedence over a dead-end marker.
                const int hw = width / 2, hh = height / 2;
                const int w = std::max(hw, kMinMarker), h = std::max(hh, kMinMarker);
                image.FillRectWithColor(kMazeForeground, cell.left + hw - w / 2, cell.top + hh - h / 2, w, h);
                image.SetForegroundColor(saved);
            } else if (deadEnds && (flags & MAZE_DEAD_END) != 0) {
                SetCellBits(column, row, MAZE_MARKER, true);
                // A width of 20 gives 4 pixels; a width of 10 gives 2, raised to 3.
                const int w = std::max(width / kDeadEndDivisor, kMinMarker);
                const int h = std::max(height / kDeadEndDivisor, kMinMarker);
                image.FillRectWithColor(kMazeBackground, cell.left + width / 2 - w / 2,
                                        cell.top + height / 2 - h / 2, w, h);
            }

            // A wall stands where the passage bit is missing. Neighbours share an edge, so an
            // inner wall is drawn twice at the same place, and a gap needs the bit on both sides.
            if ((flags & MAZE_EAST) == 0)
                image.DrawVLine(kMazeForeground, cell.right, cell.top, cell.bottom);
            if ((flags & MAZE_WEST) == 0)
                image.DrawVLine(kMazeForeground, cell.left, cell.top, cell.bottom);
            if ((flags & MAZE_NORTH) == 0)
                image.DrawHLine(kMazeForeground, cell.top, cell.left, cell.right);
            if ((flags & MAZE_SOUTH) == 0)
                image.DrawHLine(kMazeForeground, cell.bottom, cell.left, cell.right);
        }
    }
}
