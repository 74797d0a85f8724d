// Amazed: a maze is drawn over black, a walker follows the route its
// generator took and leaves the new picture behind in every cell it passes,
// eating the dead-end markers on the way; at the goal the maze fades into
// the picture.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

#include "image/Image.h"
#include "resources/ids/SlideShowEngineIds.h"
#include "slideshow/CellGrid.h"
#include "slideshow/Maze.h"
#include "slideshow/SlideShowEngine.h"

namespace {

// The grid: 20 cells along the shorter side, at least 4, of 30 to 50 pixels.
constexpr int kMazeCells = 20;
constexpr int kMazeLeastCells = 4;
constexpr int kMazeSmallestCell = 30;
constexpr int kMazeLargestCell = 50;
// A sprite is the smallest cell less this much in each direction.
constexpr int kSpriteInset = 9;
// Automatic filter: the resampler picks the kernel for shrinking or enlarging.
constexpr int kSpriteFilter = 0;

constexpr COLORREF kMazeWallColor = 0xFFFFFF;
constexpr COLORREF kMazeMarkerColor = 0xFFFF00;
constexpr COLORREF kMazeGoalColor = 0xFF80FF;

constexpr int kWalkPeriod = 20;
constexpr int kEatPeriod = 120;
constexpr int kFadeSteps = 25;
// The trail keeps a few pixels clear of a wall line, which lies on a cell's
// left (top) edge or just past its right (bottom) edge.
constexpr int kTrailLeadingInset = 4;
constexpr int kTrailTrailingInset = 3;

// In the order of WalkerSprite.
constexpr UINT kWalkerSpriteIds[kWalkerSpriteCount] = {
    IDR_WALKER_EATING,    IDR_WALKER_EATING_MASK, IDR_WALKER_GOAL,
    IDR_WALKER_GOAL_MASK, IDR_WALKER_WALKING,     IDR_WALKER_WALKING_MASK,
};

// The BMP file header in front of the packed DIB.
constexpr qsizetype kBmpFileHeaderSize = 14;

bool ReadBmpResource(UINT id, C_Image& image) {
    image.Free();
    QFile file(QStringLiteral(":/rcdata/%1").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes.size() <= kBmpFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    return image.PasteDib(reinterpret_cast<const BYTE*>(bytes.constData()) + kBmpFileHeaderSize,
                          static_cast<std::size_t>(bytes.size() - kBmpFileHeaderSize)) != 0;
}

// A picture and its mask: a 24-bit picture, a grey mask of its size.
bool IsSpritePair(const C_Image& picture, const C_Image& mask) {
    return picture.IsValid() && mask.IsValid() && picture.Is24Bit() && !mask.Is24Bit() && mask.IsGrey() &&
           picture.IsSameSize(mask);
}

// The source resampled to width x height as east, and its three turns.
bool MakeHeadings(const C_Image& source, int width, int height, C_Image* headings) {
    C_Image& east = headings[kHeadingEast];
    C_Image& west = headings[kHeadingWest];
    C_Image& north = headings[kHeadingNorth];
    C_Image& south = headings[kHeadingSouth];
    if (!east.ResampleFrom(kSpriteFilter, &source, width, height) || !west.Copy(&east) || !north.Copy(&east))
        return false;
    west.MirrorHorizontal();
    if (!north.Rotate270() || !south.Copy(&north))
        return false;
    south.MirrorHorizontal();
    south.FlipVertical();
    return true;
}

int HeadingOf(MazeDirection direction) {
    switch (direction) {
        case MAZE_WEST:
            return kHeadingWest;
        case MAZE_NORTH:
            return kHeadingNorth;
        case MAZE_SOUTH:
            return kHeadingSouth;
        default:
            return kHeadingEast;
    }
}

// Copies the rectangle of the new picture into the work image.
void Restore(C_Image& work, const C_Image& picture, const RECT& r) {
    if (IsEmptyRect(r))
        return;
    work.CopyRectFrom(r.left, r.top, r.right - r.left, r.bottom - r.top, picture, r.left, r.top);
}

}  // namespace

bool SlideShowEngine::LoadWalkerSprites() {
    bool loaded = true;
    for (int i = 0; i < kWalkerSpriteCount && loaded; ++i)
        loaded = ReadBmpResource(kWalkerSpriteIds[i], m_walkerSources[i]);
    loaded = loaded && IsSpritePair(m_walkerSources[kWalkerEating], m_walkerSources[kWalkerEatingMask]) &&
             IsSpritePair(m_walkerSources[kWalkerGoal], m_walkerSources[kWalkerGoalMask]) &&
             IsSpritePair(m_walkerSources[kWalkerWalking], m_walkerSources[kWalkerWalkingMask]);
    if (!loaded) {
        for (C_Image& source : m_walkerSources)
            source.Free();
    }
    return loaded;
}

bool SlideShowEngine::SetUpMaze() {
    TransitionState& t = m_tr;
    t.maze.reset();
    t.mazeGrid.reset();
    t.FreeWalkerSprites();
    const auto fail = [&t] {
        t.maze.reset();
        t.mazeGrid.reset();
        t.FreeWalkerSprites();
        return false;
    };
    for (const C_Image& source : m_walkerSources) {
        if (!source.IsValid())
            return fail();
    }
    t.mazeGrid.reset(new (std::nothrow) CellGrid(m_pictureWidth, m_pictureHeight, kMazeCells, kMazeLeastCells,
                                                 kMazeSmallestCell, kMazeLargestCell));
    if (!t.mazeGrid || !t.mazeGrid->IsValid())
        return fail();
    t.maze.reset(new (std::nothrow) C_Maze(t.mazeGrid.get()));
    if (!t.maze || !t.maze->IsValid())
        return fail();
    const RECT smallest = t.mazeGrid->GetMinCellRect();
    const int width = smallest.right - smallest.left - kSpriteInset;
    const int height = smallest.bottom - smallest.top - kSpriteInset;
    if (width < 1 || height < 1)
        return fail();
    const bool made =
        MakeHeadings(m_walkerSources[kWalkerWalking], width, height, t.walking) &&
        MakeHeadings(m_walkerSources[kWalkerWalkingMask], width, height, t.walkingMask) &&
        MakeHeadings(m_walkerSources[kWalkerEating], width, height, t.eating) &&
        MakeHeadings(m_walkerSources[kWalkerEatingMask], width, height, t.eatingMask) &&
        t.goal.ResampleFrom(kSpriteFilter, &m_walkerSources[kWalkerGoal], width, height) &&
        t.goalMask.ResampleFrom(kSpriteFilter, &m_walkerSources[kWalkerGoalMask], width, height);
    return made || fail();
}

bool SlideShowEngine::PrepareMaze() {
    TransitionState& t = m_tr;
    if (!t.maze || !t.mazeGrid || !t.maze->IsValid() || !m_pCurrent || !m_work.IsSameSize(*m_pCurrent))
        return false;
    // The walker's cells must lie on the picture.
    int columns = 0, rows = 0, width = 0, height = 0;
    t.mazeGrid->GetSize(columns, rows);
    m_work.GetSize(width, height);
    const RECT last = t.mazeGrid->CellRect(columns - 1, rows - 1);
    if (last.right != width || last.bottom != height || !t.backup.Copy(m_pCurrent))
        return false;
    m_slowStep = 0;
    m_work.ClearBits();
    m_work.SetForegroundColor(kMazeWallColor);
    m_work.SetBackgroundColor(kMazeMarkerColor);
    MazeDirection goalDirection = 0;
    t.maze->StartWalk(t.walkerColumn, t.walkerRow, t.walkerDirection, t.goalColumn, t.goalRow, goalDirection);
    t.maze->Draw(m_work, true, true, t.goalColumn, t.goalRow, kMazeGoalColor);
    t.walkerRect = t.lastWalkerRect = RECT{};
    t.maze->RewindWalk();
    t.fadeStarted = false;
    t.partialRedraw = true;
    t.changedRect = t.previousChangedRect = RECT{};
    return true;
}

bool SlideShowEngine::StepMaze() {
    TransitionState& t = m_tr;
    int width = 0, height = 0;
    m_work.GetSize(width, height);
    const RECT whole = {0, 0, width, height};
    // Nothing to walk: the picture is shown and the transition ends.
    const auto showPicture = [&] {
        if (m_pCurrent && m_work.IsSameSize(*m_pCurrent))
            m_work.CopyBits(*m_pCurrent);
        t.previousChangedRect = RECT{};
        t.changedRect = whole;
        return true;
    };
    if (!t.maze || !t.mazeGrid || !m_pCurrent || !m_work.IsSameSize(*m_pCurrent))
        return showPicture();

    int column = t.walkerColumn;
    int row = t.walkerRow;
    MazeDirection direction = t.walkerDirection;
    const bool handedOut = t.maze->StepWalk(column, row, direction);
    if (!t.fadeStarted) {
        t.walkerColumn = column;
        t.walkerRow = row;
        t.walkerDirection = direction;
        // The trail shows the new picture.
        Restore(m_work, *m_pCurrent, t.lastWalkerRect);
        const RECT cell = t.mazeGrid->CellRect(column, row);
        RECT trail = cell;
        int nextColumn = 0, nextRow = 0;
        if (!t.maze->Neighbour(column, row, MAZE_WEST, nextColumn, nextRow))
            trail.left += kTrailLeadingInset;
        if (!t.maze->Neighbour(column, row, MAZE_EAST, nextColumn, nextRow))
            trail.right -= kTrailTrailingInset;
        if (!t.maze->Neighbour(column, row, MAZE_NORTH, nextColumn, nextRow))
            trail.top += kTrailLeadingInset;
        if (!t.maze->Neighbour(column, row, MAZE_SOUTH, nextColumn, nextRow))
            trail.bottom -= kTrailTrailingInset;

        t.stepPeriod = kWalkPeriod;
        const int heading = HeadingOf(direction);
        const C_Image* sprite = &t.walking[heading];
        const C_Image* mask = &t.walkingMask[heading];
        if (t.maze->TestCellBits(column, row, MAZE_GOAL)) {
            Restore(m_work, *m_pCurrent, trail);
            sprite = &t.goal;
            mask = &t.goalMask;
        } else if (t.maze->TestCellBits(column, row, MAZE_MARKER)) {
            t.stepPeriod = kEatPeriod;
            t.maze->SetCellBits(column, row, MAZE_MARKER, false);
            sprite = &t.eating[heading];
            mask = &t.eatingMask[heading];
        }
        if (IsSpritePair(*sprite, *mask)) {
            int spriteWidth = 0, spriteHeight = 0;
            sprite->GetSize(spriteWidth, spriteHeight);
            const int x = cell.left + (cell.right - cell.left - spriteWidth) / 2;
            const int y = cell.top + (cell.bottom - cell.top - spriteHeight) / 2;
            // Kept inside the trail, which the next step restores: a sprite
            // wider than the trail would leave pieces of itself behind.
            const int left = std::max<int>(x, trail.left);
            const int top = std::max<int>(y, trail.top);
            const int right = std::min<int>(x + spriteWidth, trail.right);
            const int bottom = std::min<int>(y + spriteHeight, trail.bottom);
            if (right > left && bottom > top)
                m_work.PasteThroughMask(*sprite, mask, left, top, left - x, top - y, right - left,
                                        bottom - top, true);
        }
        t.previousChangedRect = t.lastWalkerRect;
        t.walkerRect = t.lastWalkerRect = t.changedRect = trail;

        if (handedOut) {
            if (!t.backup.Copy(&m_work))
                return showPicture();
            t.position = 1;
            t.end = kFadeSteps;
            t.fadeStarted = true;
        }
    }
    if (t.fadeStarted) {
        if (!BlendBackupIntoWork(t.position * 255 / std::max(t.end, 1)))
            return showPicture();
        t.previousChangedRect = RECT{};
        t.changedRect = whole;
    }
    return t.maze->IsWalkFinished() && t.position >= t.end;
}
