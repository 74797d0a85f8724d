#pragma once
// C_Maze: the perfect maze of the maze transition over a CellGrid, made by a
// randomised depth-first search. The search runs twice from one seed so that
// the second run records its whole route (every forward move and every
// back-up) in an array of exactly the right length; the walker of the
// transition then follows that route, from the start cell to the cell the
// search reached last (the goal).

#include <cstdint>
#include <memory>

#include "platform/Win32Types.h"

class ByteGrid;
class C_Image;
class CellGrid;

// One passage bit of a cell; 0 for none.
using MazeDirection = int;

// Cell flag bits.
constexpr BYTE MAZE_EAST = 0x01;      // passage open to column + 1
constexpr BYTE MAZE_WEST = 0x02;      // passage open to column - 1
constexpr BYTE MAZE_NORTH = 0x04;     // passage open to row - 1
constexpr BYTE MAZE_SOUTH = 0x08;     // passage open to row + 1
constexpr BYTE MAZE_VISITED = 0x10;   // used while generating
constexpr BYTE MAZE_DEAD_END = 0x20;  // the walk turned back here
constexpr BYTE MAZE_MARKER = 0x40;    // a dead-end marker is drawn here
constexpr BYTE MAZE_GOAL = 0x80;      // the goal marker is drawn here
constexpr BYTE MAZE_PASSAGES = MAZE_EAST | MAZE_WEST | MAZE_NORTH | MAZE_SOUTH;

struct MazeCell {
    std::int32_t column;
    std::int32_t row;
};

class C_Maze {
public:
    // Stores the layout (observed, not owned: it must outlive the maze) and
    // generates at once with a seed from the clock.
    explicit C_Maze(const CellGrid* layout);
    // The same from a given seed: the same seed gives the same maze.
    C_Maze(const CellGrid* layout, std::int32_t seed);
    ~C_Maze();
    C_Maze(const C_Maze&) = delete;
    C_Maze& operator=(const C_Maze&) = delete;

    // Both the cell flags and a walk of at least two entries exist. A failed
    // generation shows nothing: the caller plays another transition.
    bool IsValid() const;
    // Frees the cell flags and the walk.
    void Release();

    BYTE TestCellBits(int column, int row, BYTE mask) const;
    void SetCellBits(int column, int row, BYTE mask, bool on);
    void SetAllCellBits(BYTE mask, bool on);

    static MazeDirection OppositeDirection(MazeDirection direction);
    // False when a cell lies outside the grid or the two are not neighbours.
    // Without a direction: true. With 1, 2, 4 or 8: whether the step from A
    // to B goes that way. With any other value the step's direction is
    // stored into it and the result is true.
    bool StepDirection(int columnA, int rowA, int columnB, int rowB, MazeDirection* direction) const;
    // The direction bit from A to B when they are neighbours and A has it open, else 0.
    MazeDirection IsOpen(int columnA, int rowA, int columnB, int rowB) const;
    // Opens the passage between neighbours A and B on both sides; false (nothing changes) otherwise.
    bool Carve(int columnA, int rowA, int columnB, int rowB);
    // The cell one step away (the same cell for a value that is not a
    // direction); IsOpen of the two.
    MazeDirection Neighbour(int column, int row, MazeDirection direction, int& outColumn, int& outRow) const;

    // The start and goal cells with the directions of the first and the last
    // step; leaves the walk handed out with every dead end marked.
    void StartWalk(int& startColumn, int& startRow, MazeDirection& startDirection, int& goalColumn,
                   int& goalRow, MazeDirection& goalDirection);
    // Walls in the foreground colour, dead-end markers (bit 0x20) in the
    // background colour when deadEnds is set, the goal marker in goalColor
    // when goal is set. The outer walls lie inside the picture.
    void Draw(C_Image& image, bool deadEnds, bool goal, int goalColumn, int goalRow, COLORREF goalColor);
    // Back to the first entry; clears bits 0x20 and 0x10 (the markers stay).
    void RewindWalk();
    // Hands out the next walk entry and the direction of the step into it,
    // marking the cell before it when the walk turns back there. True when
    // the walk has been handed out completely; after that the outputs stay as they were.
    bool StepWalk(int& column, int& row, MazeDirection& direction);
    bool IsWalkFinished() const { return m_walkPosition >= m_walkLength; }

    int WalkLength() const { return m_walkLength; }
    // Null outside the walk.
    const MazeCell* GetWalkEntry(int index) const;

private:
    void Generate(std::int32_t seed);
    // One depth-first search; records the top cells while recorded < the walk length.
    int RunPass(std::int32_t seed, MazeCell* stack);
    int Columns() const;
    int Rows() const;
    bool Inside(int column, int row) const;
    MazeDirection Direction(const MazeCell& from, const MazeCell& to) const;

    const CellGrid* m_layout;
    std::unique_ptr<ByteGrid> m_flags;
    std::unique_ptr<MazeCell[]> m_walk;
    int m_walkLength = 0;
    int m_walkPosition = 0;
    MazeDirection m_previousDirection = 0;
};
