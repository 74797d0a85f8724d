// The transitions' shared frame: choosing the type, its fall-backs and
// counters, the step loop with its timing, and the state reset. Each
// family's preparation and steps live in the Transitions*.cpp files.

#include "slideshow/SlideShowTransitions.h"

#include <algorithm>

#include "objects/CompoundPath.h"
#include "platform/System.h"
#include "resources/ids/SlideShowEngineIds.h"
#include "slideshow/CellGrid.h"
#include "slideshow/PieceBoard.h"
#include "slideshow/Polyomino.h"
#include "slideshow/SlideShowEngine.h"

namespace {
// Smallest width and height in pixels for Fire!; if either side is below it, RunTransition plays
// Cross Fade instead.
constexpr int kFireMinSize = 32;
constexpr int kPuzzledMinSize = 90;
// Applied in SetTimer while m_slowStep is set: a wait of 50 ms becomes 200 ms.
constexpr int kSlowStepFactor = 4;

// Position, delta, end and step period of each type; Puzzled's end and
// Tetris's are set from their pieces, Tetris's period from its set.
struct TransitionStart {
    // TransitionStep adds delta to position before each step and stops at end, so the first step
    // already works on position plus delta.
    int position;
    int delta;
    int end;
    int period;
    bool holdOff;  // the first picture is not an effect picture to hold
};
// Rows are in type order. Cross Fade, for example, goes 0, 8, 16 up to 248 and then 255, reaching
// its end on the 32nd step, with 40 ms as the period of each.
constexpr TransitionStart kStarts[SlideShowEngine::kTransitionCount] = {
    {0, 1, 100, 30, true},       // Amazed
    {-64, 3, 0, 100, true},      // Contrast Increase
    {0, 8, 255, 40, false},      // Cross Fade
    {-99, 5, 0, 100, true},      // Fade In
    {-255, 12, 0, 100, true},    // Fade In 2
    {-1, 1, 101, 100, false},    // Fire!
    {-360, 30, 0, 100, false},   // Four Corners
    {0, 20, 360, 100, false},    // Half Mirrors
    {0, 2, 50, 50, false},       // Horizontal Sweep
    {0, 30, 540, 100, false},    // Infinity and Beyond
    {0, 250, 10000, 50, false},  // Pixelate
    {0, 9, 90, 80, false},       // Playing Card Slide
    {-1, 1, 0, 80, false},       // Puzzled
    {0, 4, 160, 50, false},      // Rectangular Sweep
    {0, 10, 200, 80, false},     // Slide to Replace
    {0, 0, 0, 120, false},       // Slide from out of the Screen
    {0, 1, 0, 0, true},          // Tetris
    {-360, 30, 0, 100, false},   // Twirl
    {0, 2, 50, 50, false},       // Vertical Sweep
};
constexpr int kTetrisEndMargin = 20;
}  // namespace

TransitionState::TransitionState() = default;
TransitionState::~TransitionState() = default;

// Frees the sprites held by the transition state. The engine's m_walkerSources are separate images
// and stay loaded for the next maze.
void TransitionState::FreeWalkerSprites() {
    for (int h = 0; h < kHeadingCount; ++h) {
        walking[h].Free();
        walkingMask[h].Free();
        eating[h].Free();
        eatingMask[h].Free();
    }
    goal.Free();
    goalMask.Free();
}

void SlideShowEngine::ResetTransition() {
    // The sequence positions are left alone, so the next picture continues the sequence where the
    // last one stopped. Position, delta and end are not cleared here either; StartTransition sets
    // them.
    m_slowStep = 0;
    // Makes the first transition timer wait the full hold time. StartTransition clears it again
    // for types marked holdOff, so the reset has to come before RunTransition.
    m_effectHold = 1;
    PickFrameGradients();
    TransitionState& t = m_tr;
    t.jigsaw.reset();
    t.pieceRects.reset();
    t.pieceOrder.clear();
    t.pieceColumns = t.pieceRows = 0;
    t.currentPiece = 0;
    t.twirlWeights.Free();
    t.solution.reset();
    t.board.reset();
    t.pieceSet.reset();
    t.tetrisGrid.reset();
    t.maze.reset();
    t.mazeGrid.reset();
    t.FreeWalkerSprites();
    t.rectangles.clear();
    // The display image may be the work image: it falls back to the picture.
    m_pDisplay = m_pCurrent;
    // Freed only after m_pDisplay has been moved off it, so that no paint draws from an emptied
    // image.
    m_work.Free();
    t.backup.Free();
    t.mask.Free();
    t.pieceMask.Free();
    t.hasPieceMask = false;
    t.partialRedraw = false;
    t.changedRect = t.previousChangedRect = RECT{};
}

bool SlideShowEngine::RunTransition() {
    int type = m_chosenTransition;
    // kNoTransition as the choice stands for "all": the type is then taken from the sequence. A
    // fixed choice leaves the sequence position untouched.
    if (type == kNoTransition) {
        if (m_transitionSequence.empty())
            BuildSequences();
        const int length = static_cast<int>(m_transitionSequence.size());
        // The position outlives the sequence it was counted in, so it is checked before use in
        // case the present one is shorter.
        if (m_transitionSequencePos < 0 || m_transitionSequencePos >= length)
            m_transitionSequencePos = 0;
        type = m_transitionSequence[static_cast<size_t>(m_transitionSequencePos)];
        // Moved on before the transition is tried, so a type that falls back or fails is not
        // picked again from the same place. With 5 entries, position 4 is followed by 0.
        if (++m_transitionSequencePos >= length)
            m_transitionSequencePos = 0;
    }
    type = std::clamp(type, 0, kTransitionCount - 1);
    if (type == kAmazed) {
        // Set-up runs before StartTransition because a failure changes the type, and the counters
        // must be those of the type really played. Whatever a failed set-up left behind is dropped
        // before Cross Fade takes over.
        if (!SetUpMaze()) {
            m_tr.maze.reset();
            m_tr.mazeGrid.reset();
            type = kCrossFade;
        }
    } else if (type == kFire) {
        if (m_pictureWidth < kFireMinSize || m_pictureHeight < kFireMinSize)
            type = kCrossFade;
    } else if (type == kPuzzled) {
        if (m_pictureWidth < kPuzzledMinSize || m_pictureHeight < kPuzzledMinSize)
            type = kCrossFade;
    } else if (type == kTetris) {
        // StartTransition reads the solution's piece count and the period for Tetris, so both must
        // be ready by then.
        if (!SetUpTetris()) {
            m_tr.solution.reset();
            m_tr.board.reset();
            m_tr.pieceSet.reset();
            m_tr.tetrisGrid.reset();
            type = kCrossFade;
        }
    }
    m_currentTransition = type;
    // Must precede the preparation, which may depend on the starting position: the colour
    // adjustments compute their first picture from it.
    StartTransition(type);
    // The order matters: the picture is checked for null and validity, then copied into the work
    // image, and only then is the type prepared. The first failure skips the rest.
    const bool prepared =
        m_pCurrent && m_pCurrent->IsValid() && m_work.Copy(m_pCurrent) && PrepareTransition(type);
    if (!prepared) {
        // A failed preparation may leave the work image half changed, so the display goes back to
        // the picture itself and the caller shows it at once.
        m_currentTransition = kNoTransition;
        m_pDisplay = m_pCurrent;
        ShowNowShowing(kAllEffects);
        return false;
    }
    m_pDisplay = &m_work;
    // StartTransition set m_currentEffect to kAllEffects, so any effect named here was chosen
    // during the preparation.
    ShowNowShowing(m_currentEffect);
    return true;
}

void SlideShowEngine::StartTransition(int type) {
    TransitionState& t = m_tr;
    // Defaults come first so that a type outside the table leaves a complete, motionless state
    // instead of the previous transition's values.
    t.stepPeriod = TransitionState::kDefaultStepPeriod;
    t.position = t.delta = t.end = 0;
    t.slideStepX = t.slideStepY = 0;
    m_currentEffect = kAllEffects;
    if (type < 0 || type >= kTransitionCount)
        return;
    const TransitionStart& start = kStarts[type];
    t.position = start.position;
    t.delta = start.delta;
    t.end = start.end;
    t.stepPeriod = start.period;
    if (start.holdOff)
        m_effectHold = 0;
    if (type == kTetris) {
        t.stepPeriod = t.tetrisPeriod;
        // Three positions per piece plus the margin: a solution of 10 pieces ends at 50. Without a
        // solution only the margin of 20 remains.
        t.end = 3 * (t.solution ? t.solution->Count() : 0) + kTetrisEndMargin;
    }
    // These are the four types that PrepareTransition sends to PrepareSweep; a new sweep type must
    // be added in both places and in StepTransition.
    if (type == kHorizontalSweep || type == kVerticalSweep || type == kRectangularSweep || type == kPixelate)
        BuildRectangleList(type);
}

bool SlideShowEngine::PrepareTransition(int type) {
    switch (type) {
        case kAmazed:
            return PrepareMaze();
        case kContrastIncrease:
        case kFadeIn:
        case kFadeIn2:
            return ComputeColorAdjustment(type);
        case kCrossFade:
            return PrepareCrossFade();
        case kFire:
            return PrepareFire();
        case kFourCorners:
            return ComputeFourCorners();
        case kHalfMirrors:
            return PrepareHalfMirrors();
        case kHorizontalSweep:
        case kPixelate:
        case kRectangularSweep:
        case kVerticalSweep:
            return PrepareSweep();
        case kInfinityAndBeyond:
            return PrepareInfinity();
        case kPlayingCardSlide:
            return PreparePlayingCard();
        case kPuzzled:
            return PreparePuzzled();
        case kSlideToReplace:
            return PrepareSlideToReplace();
        case kSlideFromOutOfTheScreen:
            return PrepareSlideIn();
        case kTetris:
            return PrepareTetris();
        case kTwirl:
            // The weights must exist before the first twirled picture is computed, so a failure
            // there skips ComputeTwirl.
            return ComputeTwirlWeights() && ComputeTwirl();
        default:
            return false;
    }
}

// Needs a case for every type PrepareTransition accepts, since a type missing here would end at
// its first step.
bool SlideShowEngine::StepTransition(int type) {
    switch (type) {
        case kAmazed:
            return StepMaze();
        case kContrastIncrease:
        case kFadeIn:
        case kFadeIn2:
            return StepColorAdjustment(type);
        case kCrossFade:
            return StepCrossFade();
        case kFire:
            return StepFire();
        case kFourCorners:
            return StepFourCorners();
        case kHalfMirrors:
            return StepHalfMirrors();
        case kHorizontalSweep:
        case kPixelate:
        case kRectangularSweep:
        case kVerticalSweep:
            return StepSweep();
        case kInfinityAndBeyond:
            return StepInfinity();
        case kPlayingCardSlide:
            return StepPlayingCard();
        case kPuzzled:
            return StepPuzzled();
        case kSlideToReplace:
            return StepSlideToReplace();
        case kSlideFromOutOfTheScreen:
            return StepSlideIn();
        case kTetris:
            return StepTetris();
        case kTwirl:
            return StepTwirl();
        default:
            // Unknown types, kNoTransition among them, count as ended, so the show moves on to the
            // next picture.
            return true;
    }
}

void SlideShowEngine::TransitionStep(BOOL erase) {
    // Taken before the step so that computing and drawing count towards the step's period.
    const DWORD startTick = GetTickCount();
    TransitionState& t = m_tr;
    // Only the upper end is limited, so delta must not be negative. Cross Fade at 248 goes to 255,
    // not 256.
    t.position = std::min(t.position + t.delta, t.end);
    const bool finished = !m_pDisplay || StepTransition(m_currentTransition);
    // Drawn after the step even when it was the last one, so the final state reaches the window
    // before the next picture is scheduled.
    if (m_pDisplay)
        DrawPicture(erase, *m_pDisplay, m_picturePos.x, m_picturePos.y);
    if (finished) {
        ScheduleNext();
        return;
    }
    const DWORD now = GetTickCount();
    // A wrapped tick count gives no shortening.
    const int took = now >= startTick ? static_cast<int>(std::min<DWORD>(now - startTick, 0x7FFFFFFF)) : 0;
    // With a period of 100 ms, a step that took 30 ms waits 70 more; one that took 130 ms waits 0
    // instead of a negative time.
    SetTimer(IDT_SLIDESHOW_TRANSITION, static_cast<UINT>(std::max(0, t.stepPeriod - took)));
}

void SlideShowEngine::SetTimer(UINT id, UINT milliseconds) {
    // Recorded even without a window, because OnTimer handles an id only when it is the current
    // one.
    m_currentTimer = static_cast<int>(id);
    if (id == IDT_SLIDESHOW_TRANSITION) {
        // The hold is used up by a single timer: it replaces the step's wait with m_holdTime, and
        // later steps run at their own pace. It also takes precedence over the slow step.
        if (m_effectHold) {
            m_effectHold = 0;
            milliseconds = static_cast<UINT>(m_holdTime);
        } else if (m_slowStep) {
            // Multiplies what is left of the period, not the period itself: 100 ms less 30 ms of
            // work gives 280 ms.
            milliseconds *= kSlowStepFactor;
        }
    }
    if (m_pSurface)
        m_pSurface->SetTimer(id, milliseconds);
}
