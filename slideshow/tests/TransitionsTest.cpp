// The transitions' shared frame: the type taken from the shuffled sequence in
// turn, the hold of the effect picture, the fourfold slow step, each step's
// timer shortened by the step's own time, and no transition when they are off.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "common/ColorModels.h"
#include "image/BlendTables.h"
#include "platform/testing/TestEnv.h"
#include "slideshow/tests/TransitionTestSupport.h"

namespace slideshow_transitions_test {

using transition_test::Player;
using transition_test::ScreenSurface;
using transition_test::SolidPicture;

constexpr UINT kStepTimer = IDT_SLIDESHOW_TRANSITION;
constexpr UINT kPictureTimer = IDT_SLIDESHOW_PICTURE;
constexpr int kBlank = 0;
constexpr int kGrayscale = 10;

class TransitionsTest : public TempFolderTest {
protected:
    // The blends and colour steps need the start-up's tables.
    static void SetUpTestSuite() {
        BuildLookupTables();
        InitRangeLimitTable();
    }
    // The step timers asked for since index from.
    static std::vector<UINT> StepTimers(const ScreenSurface& surface, size_t from = 0) {
        std::vector<UINT> out;
        for (size_t i = from; i < surface.timers.size(); ++i)
            if (surface.timers[i].first == kStepTimer)
                out.push_back(surface.timers[i].second);
        return out;
    }
};

TEST_F(TransitionsTest, EveryTypeComesOnceFromTheSequenceWithAllLevelsAtZero) {
    C_Image picture;
    SolidPicture(picture, 320, 240, 10, 200, 90);
    Player player(picture, SlideShowEngine::kNoTransition, SlideShowEngine::kAllEffects);
    const int zeros[SlideShowEngine::kEffectCount] = {};
    player.engine.SetFrequencies(zeros, zeros);
    player.Start();
    const std::vector<BYTE> sequence = player.engine.GetTransitionSequence();
    ASSERT_EQ(sequence.size(), 19u);
    std::set<int> seen;
    for (size_t i = 0; i < sequence.size(); ++i) {
        SCOPED_TRACE(i);
        // Each picture plays the sequence's next type; all of them run here.
        EXPECT_EQ(player.engine.GetCurrentTransition(), sequence[i]);
        seen.insert(player.engine.GetCurrentTransition());
        player.Run();
        ASSERT_EQ(player.engine.GetCurrentTimer(), static_cast<int>(kPictureTimer));
        player.engine.OnTimer(kPictureTimer);
    }
    EXPECT_EQ(seen.size(), 19u);
    // The sequence wraps round.
    EXPECT_EQ(player.engine.GetCurrentTransition(), sequence[0]);
}

TEST_F(TransitionsTest, TheEffectPictureIsHeldThenTheStepsRunFourTimesSlower) {
    struct Case {
        int transition, effect;
        UINT first;      // the timer after the first picture
        UINT stepUpper;  // the steps' timers: at most the period (slowed), a little less for the step's time
    };
    const Case cases[] = {
        {2, kGrayscale, 900, 160},  // Cross Fade: held, then 4 x 40 ms
        {2, kBlank, 40, 40},        // Blank shows nothing to hold and does not slow the steps
        {3, kGrayscale, 100, 100},  // Fade In shows no effect: no hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transition * 100 + c.effect);
        C_Image picture;
        SolidPicture(picture, 64, 48, 200, 10, 10);
        Player player(picture, c.transition, c.effect);
        player.engine.SetHoldTime(900);
        ASSERT_TRUE(player.StartsItsTransition());
        const std::vector<UINT> first = StepTimers(player.surface);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0], c.first);
        const size_t from = player.surface.timers.size();
        player.Run();
        const std::vector<UINT> steps = StepTimers(player.surface, from);
        ASSERT_FALSE(steps.empty());
        for (UINT ms : steps) {
            EXPECT_LE(ms, c.stepUpper);
            EXPECT_GE(ms + 20, c.stepUpper);
        }
    }
}

// A window that takes its time to draw.
class SlowSurface : public ScreenSurface {
public:
    using ScreenSurface::ScreenSurface;
    void DrawImage(const C_Image& image, int x, int y, bool onScreens) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ScreenSurface::DrawImage(image, x, y, onScreens);
    }
};

TEST_F(TransitionsTest, EachStepsTimerIsShortenedByTheStepsOwnTime) {
    C_Image picture;
    SolidPicture(picture, 64, 48, 200, 10, 10);
    SlowSurface surface;
    SlideShowEngine engine;
    ScreenSaverSettings& s = engine.GetSettings();
    s.UseTransitions = 1;
    s.UseRandomFrames = 0;
    s.ShowFilenames = 0;
    engine.Attach(&surface, nullptr, &picture);
    engine.OnCreate();
    engine.SetPreviewSelection(3, SlideShowEngine::kAllEffects);  // Fade In: 100 ms steps
    const size_t from = surface.timers.size();
    for (int i = 0; i < 3; ++i)
        engine.OnTimer(kStepTimer);
    const std::vector<UINT> steps = StepTimers(surface, from);
    ASSERT_EQ(steps.size(), 3u);
    for (UINT ms : steps)
        EXPECT_LE(ms, 70u);
}

TEST_F(TransitionsTest, NoTransitionWhenTheyAreOffOrAfterANavigationKey) {
    C_Image picture;
    SolidPicture(picture, 64, 48, 0, 0, 250);
    Player player(picture, 2, SlideShowEngine::kAllEffects);
    player.engine.GetSettings().UseTransitions = 0;
    player.Start();
    EXPECT_EQ(player.engine.GetCurrentTransition(), SlideShowEngine::kNoTransition);
    EXPECT_EQ(player.engine.GetCurrentTimer(), static_cast<int>(kPictureTimer));

    player.engine.GetSettings().UseTransitions = 1;
    player.engine.GetSettings().AllowScrolling = 1;
    player.engine.OnTimer(kPictureTimer);
    EXPECT_EQ(player.engine.GetCurrentTransition(), 2);
    player.surface.keyDown = true;
    player.engine.OnKeyDown(slideshow_keys::kRight, 1);
    EXPECT_EQ(player.engine.GetCurrentTransition(), SlideShowEngine::kNoTransition);
    EXPECT_EQ(player.engine.GetCurrentTimer(), static_cast<int>(kPictureTimer));
}

TEST_F(TransitionsTest, TheLastStepLeavesTheNewPictureAndFreesTheWorkImage) {
    C_Image picture;
    SolidPicture(picture, 50, 40, 30, 60, 90);
    Player player(picture, 2, kGrayscale);
    player.Start();
    ASSERT_EQ(player.engine.GetDisplayImage(), &player.engine.GetWorkImage());
    EXPECT_EQ(player.Run(), 32);
    EXPECT_EQ(player.engine.GetDisplayImage(), player.engine.GetCurrentPicture());
    EXPECT_FALSE(player.engine.GetWorkImage().IsValid());
    const POINT at = player.engine.GetPicturePosition();
    const BYTE* p = player.surface.At(at.x + 49, at.y + 39);
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 60);
    EXPECT_EQ(p[2], 90);
}

}  // namespace slideshow_transitions_test
