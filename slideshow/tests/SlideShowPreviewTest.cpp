// The engine's side of the advanced options' preview through recording
// controls: the name tables, the hold-time text, the level controls that
// follow a fixed choice, and the now-showing texts.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/testing/TestEnv.h"
#include "resources/StringTable.h"
#include "resources/ids/ScreenSaverIds.h"
#include "slideshow/SlideShowEngine.h"

namespace slideshow_preview_test {

// Keeps the last value given to each control id, so tests see the end state and not the steps to
// it. Reading an id that was never set gives false, 0 or an empty text; where a test must prove
// that nothing was written, it asks for the count instead.
class RecordingControls : public C_SlideShowPreviewControls {
public:
    void SetText(int id, const std::string& text) override { texts[id] = text; }
    void Show(int id, bool show) override { shown[id] = show; }
    void Enable(int id, bool enable) override { enabled[id] = enable; }
    void SetSliderRange(int id, int low, int high) override { ranges[id] = {low, high}; }
    void SetSliderPos(int id, int pos) override { positions[id] = pos; }
    // Empties the recorded list, so filling a combo again does not leave the names in it twice.
    void ResetCombo(int id) override { combos[id].clear(); }
    void AddComboString(int id, const std::string& text) override { combos[id].push_back(text); }
    void SetComboSelection(int id, int index) override { selections[id] = index; }

    std::map<int, std::string> texts;
    std::map<int, bool> shown, enabled;
    std::map<int, std::pair<int, int>> ranges;
    std::map<int, int> positions, selections;
    std::map<int, std::vector<std::string>> combos;
};

// The least a window can offer: timers are dropped and no key is ever down. It counts drawings
// only, and GetScreens is left to the base class.
class PlainSurface : public C_SlideShowSurface {
public:
    void SetTimer(UINT, UINT) override {}
    void KillTimer(UINT) override {}
    RECT GetClientRect() const override { return {0, 0, 200, 150}; }
    void FillBlack(const RECT&, bool) override {}
    void DrawImage(const C_Image&, int, int, bool) override { ++draws; }
    void PostClose() override {}
    bool IsKeyDown(UINT) const override { return false; }
    int draws = 0;
};

// Ids as the dialog binds them.
constexpr int kTransitionCombo = 1, kEffectCombo = 2, kNowTransition = 3, kNowEffect = 4;
constexpr int kTransitionSlider = 5, kEffectSlider = 6, kTransitionLevel = 7, kEffectLevel = 8;
constexpr int kHoldSlider = 9, kHoldText = 10;
// The slider and the level text are the same ids that Bind passes to BindControls, so the group
// checks cover them too. The other numbers only have to differ from the rest.
constexpr int kTransitionIds[5] = {20, 21, kTransitionSlider, 23, kTransitionLevel};
constexpr int kEffectIds[5] = {30, 31, kEffectSlider, 33, kEffectLevel};

class SlideShowPreviewTest : public TempFolderTest {
protected:
    // Connects an engine to the recording controls. The selections checked in the combos and the
    // slider ranges are already set by these calls, before any choice is made.
    void Bind(SlideShowEngine& engine) {
        engine.FillTransitionCombo(&controls_, kTransitionCombo);
        engine.FillEffectCombo(&controls_, kEffectCombo);
        engine.BindControls(&controls_, kNowTransition, kNowEffect, kTransitionSlider, kEffectSlider,
                            kTransitionLevel, kEffectLevel, kHoldSlider, kHoldText);
        engine.SetTransitionControls(kTransitionIds);
        engine.SetEffectControls(kEffectIds);
    }
    RecordingControls controls_;
};

TEST_F(SlideShowPreviewTest, NamesFollowTheTypeAndEffectTables) {
    // By type: alphabetical; 19 is "No Transition".
    const char* transitions[] = {"Amazed",           "Contrast Increase",
                                 "Cross Fade",       "Fade In",
                                 "Fade In 2",        "Fire!",
                                 "Four Corners",     "Half Mirrors",
                                 "Horizontal Sweep", "Infinity and Beyond",
                                 "Pixelate",         "Playing Card Slide",
                                 "Puzzled",          "Rectangular Sweep",
                                 "Slide to Replace", "Slide from out of the Screen",
                                 "Tetris",           "Twirl",
                                 "Vertical Sweep",   "No Transition"};
    const char* effects[] = {
        "Blank",        "Blinds", "Curly Qs",     "Difference Emboss", "Edge Enhance",  "Edge Fill",
        "Edge Glow",    "Emboss", "Feather Blur", "Gradient Colorize", "Grayscale",     "Mosaic Antique",
        "Mosaic Glass", "Ripple", "Sketch",       "Spiky Halo",        "Trace Contour", "Wave",
        "Weave",        "Whirl",  "All Effects"};
    for (int t = 0; t <= 19; ++t)
        EXPECT_EQ(LoadStr(SlideShowEngine::TransitionNameId(t)), transitions[t]) << t;
    for (int e = 0; e <= 20; ++e)
        EXPECT_EQ(LoadStr(SlideShowEngine::EffectNameId(e)), effects[e]) << e;
    // Numbers past the table wrap by the count of real entries, not counting the last name: 25 -
    // 19 = 6 is "Four Corners", and for the effects 21 - 20 = 1 is "Blinds".
    EXPECT_EQ(LoadStr(SlideShowEngine::TransitionNameId(19 + 6)), "Four Corners");
    EXPECT_EQ(LoadStr(SlideShowEngine::EffectNameId(21)), "Blinds");

    std::string uses;
    // The loop starts at -1, so the letter at position p belongs to type p - 1. The first y, at
    // position 3, is type 2, "Cross Fade"; the others are 5, 7 to 14 and 18. Both -1 and 19 must
    // give n.
    for (int t = -1; t <= 19; ++t)
        uses += SlideShowEngine::TransitionUsesEffects(t) ? 'y' : 'n';
    EXPECT_EQ(uses, "nnnynnynyyyyyyyynnnyn");
}

TEST_F(SlideShowPreviewTest, HoldTimeTextAndClamping) {
    struct Row {
        int ms;
        const char* text;
    };
    // The unit changes at 1000: 999 is still shown in milliseconds, while 1000 becomes seconds
    // with one decimal, "1.0 sec.".
    for (const Row& row : {Row{1500, "1.5 sec."}, Row{600, "600 msec."}, Row{1000, "1.0 sec."},
                           Row{999, "999 msec."}, Row{5000, "5.0 sec."}})
        EXPECT_EQ(SlideShowEngine::FormatHoldTime(row.ms), row.text) << row.ms;

    SlideShowEngine engine;
    Bind(engine);
    // The slider covers the same 100 to 5000 that the stored hold time is clamped to, and the
    // level sliders cover the levels 0 to 4.
    EXPECT_EQ(controls_.ranges[kHoldSlider], std::make_pair(100, 5000));
    EXPECT_EQ(controls_.ranges[kTransitionSlider], std::make_pair(0, 4));
    // SetHoldTime clamps before it shows anything: 50 appears as 100 and 9000 as 5000.
    for (const Row& row : {Row{50, "100 msec."}, Row{9000, "5.0 sec."}, Row{1500, "1.5 sec."}}) {
        engine.SetHoldTime(row.ms);
        EXPECT_EQ(controls_.texts[kHoldText], row.text) << row.ms;
        // The slider is compared with the engine's own value, so slider, text and stored time
        // cannot drift apart.
        EXPECT_EQ(controls_.positions[kHoldSlider], engine.GetHoldTime());
    }
}

TEST_F(SlideShowPreviewTest, CombosListTheNamesWithAllLast) {
    SlideShowEngine engine;
    Bind(engine);
    ASSERT_EQ(controls_.combos[kTransitionCombo].size(), 20u);
    EXPECT_EQ(controls_.combos[kTransitionCombo][6], "Four Corners");
    // Place 19 reads "All Transitions" in the combo, while the name table gives "No Transition"
    // for the same number. The combo therefore cannot be filled from the table alone.
    EXPECT_EQ(controls_.combos[kTransitionCombo][19], "All Transitions");
    // A new engine has nothing fixed, so both combos start on their last entry.
    EXPECT_EQ(controls_.selections[kTransitionCombo], 19);
    ASSERT_EQ(controls_.combos[kEffectCombo].size(), 21u);
    EXPECT_EQ(controls_.combos[kEffectCombo][20], "All Effects");
    EXPECT_EQ(controls_.selections[kEffectCombo], 20);
}

TEST_F(SlideShowPreviewTest, AFixedChoiceShowsItsLevelControlsAndGreysTheEffectsWhenUnused) {
    SlideShowEngine engine;
    // Places not listed are 0. Only type 6 gets level 4, and below only effect 1 gets level 3, so
    // a text taken from the wrong place would show.
    const int transitions[19] = {0, 0, 0, 0, 0, 0, 4};
    const int effects[20] = {0, 3};
    engine.SetFrequencies(transitions, effects);
    Bind(engine);

    engine.SetPreviewSelection(6, 20);  // Four Corners uses no effects
    EXPECT_FALSE(controls_.enabled[kEffectCombo]);
    // A fixed transition has a level to edit, so its five controls appear. The effect is still on
    // "all", so its group stays hidden.
    for (int id : kTransitionIds)
        EXPECT_TRUE(controls_.shown[id]) << id;
    for (int id : kEffectIds)
        EXPECT_FALSE(controls_.shown[id]) << id;
    EXPECT_EQ(controls_.positions[kTransitionSlider], 4);
    EXPECT_EQ(controls_.texts[kTransitionLevel], "Very frequently");

    engine.SetPreviewSelection(2, 1);  // Cross Fade uses them
    EXPECT_TRUE(controls_.enabled[kEffectCombo]);
    // Cross Fade has level 0 from the array above, the lowest of the five, and effect 1 has level
    // 3.
    EXPECT_EQ(controls_.texts[kTransitionLevel], "Very rarely");
    EXPECT_TRUE(controls_.shown[kEffectSlider]);
    EXPECT_EQ(controls_.positions[kEffectSlider], 3);
    EXPECT_EQ(controls_.texts[kEffectLevel], "Frequently");

    // 19 and 20 stand for all of them. There is no single level to edit, so both sliders go, but
    // the effects can be chosen again.
    engine.SetPreviewSelection(19, 20);
    EXPECT_TRUE(controls_.enabled[kEffectCombo]);
    EXPECT_FALSE(controls_.shown[kTransitionSlider]);
    EXPECT_FALSE(controls_.shown[kEffectSlider]);
}

TEST_F(SlideShowPreviewTest, LevelsAreClampedAndTheTextFollowsOnlyTheFixedChoice) {
    SlideShowEngine engine;
    Bind(engine);
    engine.SetPreviewSelection(5, 20);
    // Choosing type 5 has already written its level text. Clearing makes sure that a text found
    // below comes from the calls that follow.
    controls_.texts.clear();
    engine.SetTransitionFrequency(4, 0);  // not the fixed one: no text
    EXPECT_EQ(controls_.texts.count(kTransitionLevel), 0u);
    // 9 is clamped to 4, and as type 5 is the fixed one, its text changes at once.
    engine.SetTransitionFrequency(5, 9);
    EXPECT_EQ(controls_.texts[kTransitionLevel], "Very frequently");
    engine.SetTransitionFrequency(19, 1);  // outside the table: ignored
    engine.SetTransitionFrequency(-1, 1);
    engine.SetEffectFrequency(20, 1);
    // The level is stored as 0 although no text is shown; e[3] below proves it.
    engine.SetEffectFrequency(3, -2);
    EXPECT_EQ(controls_.texts.count(kEffectLevel), 0u);  // no effect is fixed

    // The arrays hold one level for each real type and effect, with no place for the "all"
    // entries.
    int t[19], e[20];
    engine.GetFrequencies(t, e);
    EXPECT_EQ(t[4], 0);
    EXPECT_EQ(t[5], 4);
    // The last and the first place, next to the ignored numbers 19 and -1, still hold the default
    // 2. e[19] does the same for the ignored effect 20.
    EXPECT_EQ(t[18], 2);
    EXPECT_EQ(t[0], 2);
    EXPECT_EQ(e[3], 0);
    EXPECT_EQ(e[19], 2);
}

TEST_F(SlideShowPreviewTest, NowShowingNamesTheTransitionAndEffectPlayed) {
    C_Image sample;
    ASSERT_TRUE(sample.Create(40, 30, true, nullptr, 0));
    PlainSurface surface;
    SlideShowEngine engine;
    // Frames and names are switched off, so the sample is shown without anything painted on it.
    engine.GetSettings().UseRandomFrames = 0;
    engine.GetSettings().ShowFilenames = 0;
    engine.SetSingleWindow(1);
    Bind(engine);
    engine.Attach(&surface, nullptr, &sample);
    engine.SetPreviewSelection(6, 20);  // restarts: the next picture comes in by Four Corners
    // Neither OnCreate nor OnTimer was called, so the change of selection alone must have started
    // the drawing.
    EXPECT_GT(surface.draws, 0);
    EXPECT_EQ(engine.GetCurrentTransition(), 6);
    EXPECT_EQ(controls_.texts[kNowTransition], "Four Corners");
    // Type 6 uses no effects, so this field gets a sentence saying so instead of an effect's name.
    EXPECT_EQ(controls_.texts[kNowEffect], "Transition does not use effects");
}

}  // namespace slideshow_preview_test
