#pragma once
// The state of the slide show's transitions: what one transition prepares
// and its steps read and change. The engine owns one and clears it before
// every picture (SlideShowEngine::ResetTransition).

#include <memory>
#include <vector>

#include "image/Image.h"
#include "image/PixelBuffer.h"
#include "platform/Win32Types.h"
#include "slideshow/Maze.h"

class C_CompoundPath;
class CellGrid;
class PieceBoard;
class PieceSet;
class PieceSolution;

// The transition types; kNoTransition (19) is none, or every type as a choice.
enum TransitionType {
    kAmazed = 0,
    kContrastIncrease = 1,
    kCrossFade = 2,
    kFadeIn = 3,
    kFadeIn2 = 4,
    kFire = 5,
    kFourCorners = 6,
    kHalfMirrors = 7,
    kHorizontalSweep = 8,
    kInfinityAndBeyond = 9,
    kPixelate = 10,
    kPlayingCardSlide = 11,
    kPuzzled = 12,
    kRectangularSweep = 13,
    kSlideToReplace = 14,
    kSlideFromOutOfTheScreen = 15,
    kTetris = 16,
    kTwirl = 17,
    kVerticalSweep = 18,
};

// The walker sprites of the maze, by their place among the six loaded images.
enum WalkerSprite {
    kWalkerEating = 0,
    kWalkerEatingMask = 1,
    kWalkerGoal = 2,
    kWalkerGoalMask = 3,
    kWalkerWalking = 4,
    kWalkerWalkingMask = 5,
    kWalkerSpriteCount = 6,
};

// The four headings of a derived sprite pair.
enum WalkerHeading {
    kHeadingEast = 0,
    kHeadingWest = 1,
    kHeadingNorth = 2,
    kHeadingSouth = 3,
    kHeadingCount = 4,
};

struct TransitionState {
    static constexpr int kMaxRectangles = 10000;
    static constexpr int kDefaultStepPeriod = 120;

    // Each step adds delta to position, at most end.
    int position = 0;
    int delta = 0;
    int end = 0;
    int stepPeriod = kDefaultStepPeriod;
    int tetrisPeriod = 30;

    // backup: a kept copy (the effect picture or the new picture); mask: the
    // 8-bit mask of Fire! and Puzzled, Half Mirrors' background picture.
    C_Image backup;
    C_Image mask;

    // Sweeps and Pixelate: the rectangles in reveal order, and the direction
    // (0 forward, 1 or 2 backward).
    std::vector<RECT> rectangles;
    int sweepChoice = 0;

    // Slide to Replace: 0..3.
    int slideDirection = 0;
    // Slide from out of the Screen: the step and the target position.
    int slideStepX = 0;
    int slideStepY = 0;
    POINT slideTarget{};

    // Puzzled.
    std::unique_ptr<C_CompoundPath> jigsaw;
    std::unique_ptr<RECT[]> pieceRects;
    int pieceColumns = 0;
    int pieceRows = 0;
    std::vector<int> pieceOrder;
    C_Image pieceMask;
    bool hasPieceMask = false;
    int currentPiece = 0;
    COLORREF pieceColor = 0xFFFFFF;

    // Twirl: one float per pixel.
    PixelBuffer twirlWeights;

    // Amazed.
    std::unique_ptr<CellGrid> mazeGrid;
    std::unique_ptr<C_Maze> maze;
    int walkerColumn = 0;
    int walkerRow = 0;
    MazeDirection walkerDirection = 0;
    int goalColumn = 0;
    int goalRow = 0;
    RECT walkerRect{};
    RECT lastWalkerRect{};
    bool fadeStarted = false;
    // Resampled per maze: picture and mask by heading, the goal pair.
    C_Image walking[kHeadingCount];
    C_Image walkingMask[kHeadingCount];
    C_Image eating[kHeadingCount];
    C_Image eatingMask[kHeadingCount];
    C_Image goal;
    C_Image goalMask;
    // Frees the walker's and the goal's sprites.
    void FreeWalkerSprites();

    // Tetris.
    std::unique_ptr<CellGrid> tetrisGrid;
    std::unique_ptr<PieceSet> pieceSet;
    std::unique_ptr<PieceBoard> board;
    std::unique_ptr<PieceSolution> solution;
    int currentPlacement = 0;
    int piecePhase = 0;
    RECT placedArea{};
    bool tetrisFading = false;
    int fadeStart = 0;

    // Fire!: direction bit, mode bit, flame height.
    int fireDirection = 0;
    int fireMode = 0;
    int flameHeight = 80;

    // What the last step and the one before changed, for partial redraws.
    bool partialRedraw = false;
    RECT changedRect{};
    RECT previousChangedRect{};

    TransitionState();
    ~TransitionState();
    TransitionState(const TransitionState&) = delete;
    TransitionState& operator=(const TransitionState&) = delete;
};
