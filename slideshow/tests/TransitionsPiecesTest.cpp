// Puzzled and Tetris: the size fall-back, the piece order, each piece's
// reveal on the screen, the outline colour, the falling pieces' phases and
// sets, the partial redraws, and both running to the exact new picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "common/ColorModels.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "objects/CompoundPath.h"
#include "platform/gdi/DC.h"
#include "platform/testing/TestEnv.h"
#include "slideshow/PieceBoard.h"
#include "slideshow/Polyomino.h"
#include "slideshow/tests/TransitionTestSupport.h"

namespace transitions_pieces_test {

using transition_test::Differences;
using transition_test::IsBlack;
using transition_test::PatternPicture;
using transition_test::Player;
using transition_test::SamePixel;
using transition_test::ScreenDifferences;
using transition_test::ScreenSurface;

// Every pixel differs from its inverse and from its neighbours.
void MakePicture(C_Image& image, int width, int height) {
    PatternPicture(image, width, height, [](int x, int y, BYTE* p) {
        p[0] = static_cast<BYTE>(30 + (x * 7 + y * 3) % 190);
        p[1] = static_cast<BYTE>(200 - (x + y * 5) % 150);
        p[2] = static_cast<BYTE>(60 + (x * y) % 120);
    });
}

bool Inside(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Blinds: an effect picture that is held, then followed by slowed steps.
constexpr int kBlindsEffect = 1;

class PiecesTransitionsTest : public TempFolderTest {
protected:
    // As at start-up: the fade and the effects blend through these tables.
    static void SetUpTestSuite() {
        BuildLookupTables();
        InitRangeLimitTable();
    }
};
using PuzzledTest = PiecesTransitionsTest;
using TetrisTest = PiecesTransitionsTest;

TEST_F(PuzzledTest, PicturesUnder90PixelsEitherWayGetCrossFade) {
    struct Case {
        int width;
        int height;
        bool fallsBack;
    };
    for (const Case& c : {Case{89, 200, true}, Case{200, 89, true}, Case{90, 90, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        C_Image picture;
        MakePicture(picture, c.width, c.height);
        Player player(picture, kPuzzled, SlideShowEngine::kAllEffects);
        player.Start();
        const TransitionState& t = player.engine.GetTransitionState();
        if (c.fallsBack) {
            // Cross Fade's counters were started instead.
            EXPECT_NE(player.engine.GetCurrentTransition(), kPuzzled);
            EXPECT_EQ(t.delta, 8);
            EXPECT_EQ(t.end, 255);
        } else {
            EXPECT_EQ(player.engine.GetCurrentTransition(), kPuzzled);
            EXPECT_EQ(t.end, 2 * t.pieceColumns * t.pieceRows - 1);
        }
    }
}

TEST_F(PuzzledTest, PieceOrderIsAPermutationOfAllPieces) {
    C_Image picture;
    MakePicture(picture, 640, 480);
    Player player(picture, kPuzzled, SlideShowEngine::kAllEffects);
    ASSERT_TRUE(player.StartsItsTransition());
    const TransitionState& t = player.engine.GetTransitionState();
    // Nine pieces along the longer side.
    EXPECT_EQ(t.pieceColumns, 9);
    EXPECT_EQ(t.pieceRows, 6);
    EXPECT_EQ(t.end, 107);
    std::vector<int> sorted = t.pieceOrder;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(54);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all);
    EXPECT_TRUE(t.hasPieceMask);
}

// Each even step inverts exactly one piece's area on the screen, the odd
// step after it shows the new picture there; nothing else changes, only
// the piece's rectangle is drawn, and the last step leaves the new picture;
// the same when the shapes go into the mask image without a piece mask.
void RunPiecesOneByOne(bool withPieceMask) {
    C_Image picture;
    MakePicture(picture, 180, 120);
    Player player(picture, kPuzzled, SlideShowEngine::kAllEffects);
    ASSERT_TRUE(player.StartsItsTransition());
    TransitionState& t = player.engine.GetTransitionState();
    ASSERT_TRUE(t.hasPieceMask);
    if (!withPieceMask) {
        t.pieceMask.Free();
        t.hasPieceMask = false;
    }
    const POINT at = player.engine.GetPicturePosition();
    const int pieces = t.pieceColumns * t.pieceRows;
    ASSERT_EQ(pieces, 54);
    const int wholeDraws = player.surface.wholeDraws;

    C_Image area;
    ASSERT_TRUE(area.CreateGrey(180, 120));
    C_Image before;
    for (int i = 0; i < pieces; ++i) {
        const int piece = t.pieceOrder[static_cast<size_t>(i)];
        const RECT rect = t.pieceRects[piece];
        area.ClearBits();
        ASSERT_TRUE(t.jigsaw->FillSubPathToImage(piece, 0, 0, &area, ALTERNATE, TRUE));
        for (int half = 0; half < 2; ++half) {
            SCOPED_TRACE(testing::Message() << "piece " << piece << (half ? " revealed" : " inverted"));
            ASSERT_TRUE(before.Copy(&player.surface.screen));
            ASSERT_TRUE(player.Stepping());
            player.engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
            // The last step's state is cleared with the transition.
            if (player.Stepping()) {
                EXPECT_TRUE(CRect(t.changedRect) == CRect(rect));
            }
            int wrong = 0;
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 180; ++x) {
                    const BYTE* shown = player.surface.At(at.x + x, at.y + y);
                    const BYTE* source = picture.GetPixelAddress(x, y);
                    if (*area.GetPixelAddress(x, y) != 0 && Inside(rect, x, y)) {
                        const BYTE inverted[3] = {static_cast<BYTE>(255 - source[0]),
                                                  static_cast<BYTE>(255 - source[1]),
                                                  static_cast<BYTE>(255 - source[2])};
                        wrong += !SamePixel(shown, half ? source : inverted);
                    } else {
                        wrong += !SamePixel(shown, before.GetPixelAddress(at.x + x, at.y + y));
                    }
                }
            EXPECT_EQ(wrong, 0);
        }
    }
    EXPECT_FALSE(player.Stepping());
    EXPECT_EQ(player.surface.wholeDraws, wholeDraws);
    EXPECT_EQ(ScreenDifferences(player, picture), 0);
}

TEST_F(PuzzledTest, EachPieceTurnsInvertedThenNewOverExactlyItsArea) {
    for (const bool withPieceMask : {true, false}) {
        SCOPED_TRACE(withPieceMask ? "piece mask" : "mask image");
        RunPiecesOneByOne(withPieceMask);
    }
}

// A shape that cannot be filled shows the whole new picture at once.
TEST_F(PuzzledTest, FailedFillShowsTheWholeNewPicture) {
    C_Image picture;
    MakePicture(picture, 180, 120);
    Player player(picture, kPuzzled, SlideShowEngine::kAllEffects);
    ASSERT_TRUE(player.StartsItsTransition());
    TransitionState& t = player.engine.GetTransitionState();
    // A colour image where the grey piece mask was: the fill refuses it.
    ASSERT_TRUE(t.pieceMask.Create(8, 8, true, nullptr, 0));
    player.engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
    EXPECT_TRUE(CRect(t.changedRect) == CRect(0, 0, 180, 120));
    EXPECT_EQ(ScreenDifferences(player, picture), 0);
}

// The thick outline reaches pixels between pieces that no piece's fill
// covers: the last step shows the whole new picture, whatever is left.
TEST_F(PuzzledTest, LastStepShowsTheWholeNewPicture) {
    C_Image picture;
    MakePicture(picture, 161, 160);
    Player player(picture, kPuzzled, SlideShowEngine::kAllEffects);
    player.Start();
    ASSERT_EQ(player.engine.GetCurrentTransition(), kPuzzled);
    TransitionState& t = player.engine.GetTransitionState();
    t.position = t.end - 1;
    player.engine.GetWorkImage().FillColor(RGB(255, 0, 255));
    player.engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
    EXPECT_EQ(player.engine.GetCurrentTimer(), static_cast<int>(IDT_SLIDESHOW_PICTURE));
    EXPECT_EQ(ScreenDifferences(player, picture), 0);
}

// The outline colour follows the effect sequence's entry at its position:
// white for an even entry, else black or white at random.
TEST_F(PuzzledTest, OutlineIsWhiteForAnEvenEffectEntryElseRandomBlackOrWhite) {
    C_Image picture;
    MakePicture(picture, 120, 100);
    Player player(picture, kPuzzled, SlideShowEngine::kAllEffects);
    player.Start();
    SlideShowEngine& engine = player.engine;
    TransitionState& t = engine.GetTransitionState();

    // Outline pixels of one preparation: true when all white, false when all black.
    const auto prepareOutline = [&](bool& white) {
        engine.ResetTransition();
        ASSERT_TRUE(engine.GetWorkImage().Copy(&picture));
        engine.StartTransition(kPuzzled);
        ASSERT_TRUE(engine.PreparePuzzled());
        int whites = 0, blacks = 0, others = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 120; ++x) {
                if (*t.mask.GetPixelAddress(x, y) != 255)
                    continue;
                const BYTE* p = engine.GetWorkImage().GetPixelAddress(x, y);
                if (p[0] == 255 && p[1] == 255 && p[2] == 255)
                    ++whites;
                else if (IsBlack(p))
                    ++blacks;
                else
                    ++others;
            }
        ASSERT_GT(whites + blacks, 500);
        ASSERT_EQ(others, 0);
        ASSERT_TRUE(whites == 0 || blacks == 0);
        white = whites > 0;
        EXPECT_EQ(t.pieceColor, white ? 0xFFFFFFu : 0u);
    };
    // A fresh shuffle until the entry at the position has the wanted parity.
    const auto entryOfParity = [&](int parity) {
        for (int tries = 0; tries < 1000; ++tries) {
            engine.BuildSequences();
            const auto& sequence = engine.GetEffectSequence();
            if (sequence[static_cast<size_t>(engine.GetEffectSequencePos())] % 2 == parity)
                return true;
        }
        return false;
    };

    ASSERT_TRUE(entryOfParity(0));
    for (int i = 0; i < 10; ++i) {
        bool white = false;
        prepareOutline(white);
        EXPECT_TRUE(white);
    }
    ASSERT_TRUE(entryOfParity(1));
    int whites = 0, blacks = 0;
    for (int i = 0; i < 40; ++i) {
        bool white = false;
        prepareOutline(white);
        (white ? whites : blacks) += 1;
    }
    EXPECT_GT(whites, 0);
    EXPECT_GT(blacks, 0);
}

TEST_F(TetrisTest, SetCounterCyclesThroughTheFourSetsAndTheirPeriods) {
    C_Image picture;
    MakePicture(picture, 200, 160);
    Player player(picture, kTetris, SlideShowEngine::kAllEffects);
    // The first set-up (at Start) takes the tetrominoes.
    player.Start();
    TransitionState& t = player.engine.GetTransitionState();
    ASSERT_EQ(player.engine.GetCurrentTransition(), kTetris);
    EXPECT_EQ(t.pieceSet->MaxExtent(), 4);
    EXPECT_EQ(t.tetrisPeriod, 30);
    EXPECT_EQ(t.stepPeriod, 30);
    struct Expected {
        int extent;
        int period;
    };
    const Expected next[] = {{5, 35}, {6, 35}, {7, 35}, {4, 30}, {5, 35}};
    for (const Expected& e : next) {
        ASSERT_TRUE(player.engine.SetUpTetris());
        EXPECT_EQ(t.pieceSet->MaxExtent(), e.extent);
        EXPECT_EQ(t.tetrisPeriod, e.period);
        EXPECT_GT(t.solution->Count(), 0);
    }
}

// The first piece: at the top centre, then at the top of its column, then in
// its place; each step removes where it stood and draws only those two.
TEST_F(TetrisTest, FirstPieceFallsInThreePhasesDrawingOnlyChangedRectangles) {
    constexpr int kWidth = 200;
    constexpr int kHeight = 160;
    C_Image picture;
    MakePicture(picture, kWidth, kHeight);
    Player player(picture, kTetris, SlideShowEngine::kAllEffects);
    ASSERT_TRUE(player.StartsItsTransition());
    TransitionState& t = player.engine.GetTransitionState();
    ScreenSurface& surface = player.surface;
    const POINT at = player.engine.GetPicturePosition();
    ASSERT_EQ(surface.wholeDraws, 1);

    PiecePlacement* first = t.solution->GetAt(0);
    ASSERT_NE(first, nullptr);
    C_Image piecePicture, pieceMask;
    ASSERT_TRUE(first->BuildImages(*t.pieceSet, &piecePicture, pieceMask, *t.tetrisGrid));
    const CRect place = first->GetPixelRect();
    const CRect topCentre((kWidth - place.Width()) / 2, 0, (kWidth - place.Width()) / 2 + place.Width(),
                          place.Height());
    const CRect columnTop(place.left, 0, place.right, place.Height());

    // The screen is black outside r; inside, where the mask is full, the new picture.
    const auto pieceShownAt = [&](const CRect& r) {
        int wrong = 0, shown = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const BYTE* p = surface.At(at.x + x, at.y + y);
                if (!Inside(r, x, y)) {
                    wrong += !IsBlack(p);
                } else if (*pieceMask.GetPixelAddress(x - r.left, y - r.top) == 255) {
                    wrong += !SamePixel(
                        p, picture.GetPixelAddress(x - r.left + place.left, y - r.top + place.top));
                    ++shown;
                }
            }
        return wrong == 0 && shown > 0;
    };

    // Phase 0 ran with the preparation.
    EXPECT_TRUE(CRect(t.changedRect) == topCentre);
    EXPECT_TRUE(pieceShownAt(topCentre));
    EXPECT_EQ(t.piecePhase, 1);

    player.engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
    EXPECT_TRUE(CRect(t.previousChangedRect) == topCentre);
    EXPECT_TRUE(CRect(t.changedRect) == columnTop);
    EXPECT_TRUE(pieceShownAt(columnTop));

    player.engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
    EXPECT_TRUE(CRect(t.previousChangedRect) == columnTop);
    EXPECT_TRUE(CRect(t.changedRect) == place);
    EXPECT_TRUE(pieceShownAt(place));
    EXPECT_TRUE(CRect(t.placedArea) == place);
    EXPECT_EQ(t.currentPlacement, 1);
    EXPECT_EQ(t.piecePhase, 0);
    EXPECT_EQ(surface.wholeDraws, 1);
    EXPECT_EQ(surface.partDraws, 4);
}

// A piece shown at the top centre whose column's top is blocked goes on to
// its place from there and leaves no trace at the top centre; a piece whose
// top centre is blocked goes straight to its place.
TEST_F(TetrisTest, BlockedPhasesAreSkippedWithoutLeavingThePieceBehind) {
    constexpr int kWidth = 200;
    constexpr int kHeight = 160;
    C_Image picture;
    MakePicture(picture, kWidth, kHeight);
    Player player(picture, kTetris, SlideShowEngine::kAllEffects);
    ASSERT_TRUE(player.StartsItsTransition());
    TransitionState& t = player.engine.GetTransitionState();
    const POINT at = player.engine.GetPicturePosition();

    // Step on to a piece at the top centre with a column of its own outside
    // it (a piece over the left edge comes while the placed ones stay low).
    int blockedX = -1;
    CRect topCentre;
    while (player.Stepping() && blockedX < 0) {
        if (t.piecePhase == 1) {
            topCentre = t.changedRect;
            PiecePlacement* shown = t.solution->GetAt(t.currentPlacement);
            ASSERT_NE(shown, nullptr);
            const RECT place = shown->GetPixelRect();
            for (int x = place.left; x < place.right && blockedX < 0; ++x)
                if (x < topCentre.left || x >= topCentre.right)
                    blockedX = x;
            if (blockedX >= 0)
                break;
        }
        player.engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
    }
    ASSERT_GE(blockedX, 0);
    const int piece = t.currentPlacement;
    const CRect place = t.solution->GetAt(piece)->GetPixelRect();
    t.placedArea = CRect(blockedX, 0, blockedX + 1, 1);
    player.engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
    EXPECT_TRUE(CRect(t.changedRect) == place);
    EXPECT_TRUE(CRect(t.previousChangedRect) == topCentre);
    EXPECT_EQ(t.currentPlacement, piece + 1);
    int left = 0;
    for (int y = topCentre.top; y < topCentre.bottom; ++y)
        for (int x = topCentre.left; x < topCentre.right; ++x)
            if (!Inside(place, x, y))
                left += !IsBlack(player.surface.At(at.x + x, at.y + y));
    EXPECT_EQ(left, 0) << "pixels of the piece left at the top centre";

    ASSERT_EQ(t.piecePhase, 0);
    ASSERT_LT(piece + 1, t.solution->Count());
    t.placedArea = CRect(0, 0, kWidth, kHeight);
    player.engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
    EXPECT_TRUE(CRect(t.changedRect) == CRect(t.solution->GetAt(piece + 1)->GetPixelRect()));
    EXPECT_TRUE(IsEmptyRect(t.previousChangedRect));
    EXPECT_EQ(t.currentPlacement, piece + 2);
    EXPECT_EQ(t.piecePhase, 0);
}

TEST_F(PiecesTransitionsTest, BothTypesRunToTheExactNewPicture) {
    struct Case {
        int type;
        int width;
        int height;
    };
    for (const Case& c : {Case{kPuzzled, 640, 480}, Case{kPuzzled, 33, 95}, Case{kTetris, 640, 480},
                          Case{kTetris, 33, 95}, Case{kTetris, 200, 160}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.width << " x " << c.height);
        C_Image picture;
        MakePicture(picture, c.width, c.height);
        // An effect that holds and slows the steps, unless the type clears that.
        Player player(picture, c.type, kBlindsEffect);
        player.Start();
        const bool runs = player.engine.GetCurrentTransition() == c.type;
        EXPECT_EQ(runs, c.width >= 90 && c.height >= 90);
        const int wholeDraws = player.surface.wholeDraws;
        const int steps = player.Run();
        EXPECT_FALSE(player.Stepping());
        EXPECT_EQ(player.engine.GetCurrentTimer(), static_cast<int>(IDT_SLIDESHOW_PICTURE));
        if (runs) {
            EXPECT_GT(steps, 25);
            // Only changed rectangles were drawn on the way.
            EXPECT_EQ(player.surface.wholeDraws, wholeDraws);
            // Steps at their own period: Puzzled after the effect's hold, Tetris at once.
            const UINT period = c.type == kPuzzled ? 80 : 30;
            std::vector<UINT> stepTimers;
            for (const auto& [id, ms] : player.surface.timers)
                if (id == IDT_SLIDESHOW_TRANSITION)
                    stepTimers.push_back(ms);
            ASSERT_EQ(stepTimers.size(), static_cast<size_t>(steps));
            EXPECT_EQ(stepTimers.front(), c.type == kPuzzled ? 600u : 30u);
            EXPECT_LE(*std::max_element(stepTimers.begin() + 1, stepTimers.end()), period);
        }
        EXPECT_EQ(ScreenDifferences(player, picture), 0);
    }
}

}  // namespace transitions_pieces_test
