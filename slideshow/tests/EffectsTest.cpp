// The slide show's image effects: each one is the image operation it names
// with its fixed and random arguments, a failing one turns grey, the choice
// follows the preview or the shuffled sequence; and the sequences themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "image/BlendTables.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "image/PixelBuffer.h"
#include "platform/testing/TestEnv.h"
#include "slideshow/SlideShowEngine.h"

namespace slideshow_effects_test {

// Compares what the engine makes of a picture with the same image operation called directly. Apply
// selects an effect, copies the picture into the work image, seeds the engine's generator and runs
// the effect; the matching entry of DirectCalls does the same work on a second copy with its own
// generator of equal seed. Bits, reported effect and generator state must then agree. Further
// tests cover the fallback to grey, the order in which effects are chosen, and the weighted,
// shuffled sequences.
constexpr int kSeed = 4711;

// A 24-bit picture with edges and colour, or an 8-bit grey one.
void MakePicture(C_Image& image, int width, int height, bool is24Bit = true) {
    // The palette is needed only for the 8-bit picture, where it maps each index to the grey of
    // the same value; a 24-bit picture is created with no palette and a count of 0.
    RGBQUAD grey[256];
    for (int i = 0; i < 256; ++i)
        grey[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    ASSERT_TRUE(image.Create(width, height, is24Bit, is24Bit ? nullptr : grey, is24Bit ? 0 : 256));
    const int bytes = is24Bit ? 3 : 1;
    for (int y = 0; y < height; ++y) {
        BYTE* row = image.GetBits() + static_cast<size_t>(y) * static_cast<size_t>(image.GetRowBytes());
        // x counts bytes, so x / bytes is the pixel, and the pattern is a checkerboard of blocks 7
        // pixels wide and 5 rows high. In 24-bit, row 0, pixel 7 starts at byte 21: 21 / 3 / 7 = 1
        // is odd, giving 40 + 63 = 103, then 106 and 109, so the pixel is coloured. Larger sums
        // wrap in the cast to BYTE.
        for (int x = 0; x < width * bytes; ++x)
            row[x] = static_cast<BYTE>(((x / bytes) / 7 + y / 5) % 2 ? 40 + x * 3 + y : 220 - y * 2 + x % 3);
    }
}

// Size and row length are compared first, since the memcmp reads the same number of bytes from
// both images. It covers whole stored rows, so any padding at their ends has to match too.
bool SameBits(const C_Image& a, const C_Image& b) {
    int aw = 0, ah = 0, bw = 0, bh = 0;
    a.GetSize(aw, ah);
    b.GetSize(bw, bh);
    if (aw != bw || ah != bh || a.GetRowBytes() != b.GetRowBytes())
        return false;
    return std::memcmp(a.GetBits(), b.GetBits(),
                       static_cast<size_t>(a.GetRowBytes()) * static_cast<size_t>(ah)) == 0;
}

// The direct call of one effect on image, drawing from random as the effect does.
using DirectCall = std::function<bool(C_Image&, ParkMillerRandom&, C_GradientStops*, C_GradientStops*)>;

// Runs two filter passes over the whole image, the second on the result of the first. If the first
// fails, the second is not tried and the pair counts as failed.
bool Passes(C_Image& image, int mode1, int filter1, int mode2, int filter2) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    // Each pass reads a fresh copy of the image as it stands.
    if (!image.ApplyPredefinedFilter(mode1, 255, 0, 0, 0, w, h, nullptr, filter1, nullptr, 0, 0))
        return false;
    return image.ApplyPredefinedFilter(mode2, 255, 0, 0, 0, w, h, nullptr, filter2, nullptr, 0, 0) != FALSE;
}

// Holds the edge map and its maximum for the length of one call. Make has to run first, as it
// fills both; the callers join it to the operation with &&, so max is read only after Make has
// succeeded.
struct EdgeMap {
    PixelBuffer map;
    unsigned short max = 0;
    bool Make(const C_Image& image) { return image.ComputeEdgeMap(&map, &max) != FALSE; }
};

// The reference table: effect numbers 0 to 19 in ascending order, each with its operation and
// fixed arguments. An entry has to draw from the generator as often and in the same order as the
// engine's effect, or both the bits and the final generator state will differ. The table is built
// on the first call and shared by reference afterwards.
const std::vector<std::pair<int, DirectCall>>& DirectCalls() {
    static const std::vector<std::pair<int, DirectCall>> calls = {
        {0,
         [](C_Image& i, ParkMillerRandom&, C_GradientStops*, C_GradientStops*) {
             i.FillColor(RGB(0, 0, 0));
             return true;
         }},
        {1,
         [](C_Image& i, ParkMillerRandom& r, C_GradientStops* a, C_GradientStops* b) {
             // The draws go into locals because C++ leaves the order in which function arguments
             // are evaluated open; drawn inside the call, the two values could change places.
             const int inverted = r.Next(2);
             const int gradient = r.Next(3);
             int w = 0, h = 0;
             i.GetSize(w, h);
             return i.Blinds(2.0, w > h ? 90 : 0, 100, 0, a, b, gradient, inverted, 0, nullptr) != 0;
         }},
        {2, [](C_Image& i, ParkMillerRandom& r, C_GradientStops*,
               C_GradientStops*) { return i.CurlyQs(20, 20, 75, 15, r.Next(2), nullptr, nullptr, 0) != 0; }},
        {3, [](C_Image& i, ParkMillerRandom&, C_GradientStops*,
               C_GradientStops*) { return Passes(i, 13, 12, 0, 9); }},
        {4, [](C_Image& i, ParkMillerRandom&, C_GradientStops*,
               C_GradientStops*) { return Passes(i, 6, 2, 0, 0); }},
        {5,
         [](C_Image& i, ParkMillerRandom&, C_GradientStops* a, C_GradientStops* b) {
             EdgeMap e;
             return e.Make(i) && i.EdgeFill(&e.map, e.max, 5, 60, a, b, nullptr) != 0;
         }},
        {6,
         [](C_Image& i, ParkMillerRandom& r, C_GradientStops* a, C_GradientStops* b) {
             EdgeMap e;
             // The draw happens only once the edge map exists, so a picture that yields no map
             // leaves the generator untouched.
             return e.Make(i) && i.EdgeGlow(&e.map, e.max, 20, 60, 4, r.Next(2), a, b, nullptr) != 0;
         }},
        {7, [](C_Image& i, ParkMillerRandom&, C_GradientStops*,
               C_GradientStops*) { return Passes(i, 0, 12, 0, 8); }},
        {8, [](C_Image& i, ParkMillerRandom&, C_GradientStops*,
               C_GradientStops*) { return i.SoftenMask(10, false, 0); }},
        {9,
         [](C_Image& i, ParkMillerRandom& r, C_GradientStops* a, C_GradientStops* b) {
             // The two colours are set on the image, not passed as arguments, so this has to come
             // before the operation.
             i.SetForegroundColor(RGB(0, 0, 0));
             i.SetBackgroundColor(RGB(255, 255, 255));
             return i.GradientColorize(80, 2, a, b, r.Next(2), 0, nullptr) != 0;
         }},
        {10, [](C_Image& i, ParkMillerRandom&, C_GradientStops*,
                C_GradientStops*) { return i.MakeGrey(nullptr); }},
        {11, [](C_Image& i, ParkMillerRandom&, C_GradientStops*,
                C_GradientStops*) { return i.MosaicAntique(50, 50, 70, 2, 50, nullptr) != 0; }},
        {12, [](C_Image& i, ParkMillerRandom&, C_GradientStops*,
                C_GradientStops*) { return i.MosaicGlass(50, 50, 50, 5, 2, 50, nullptr) != 0; }},
        {13, [](C_Image& i, ParkMillerRandom&, C_GradientStops*,
                C_GradientStops*) { return i.RippleWhirl(50, 50, 2, 3, 1, 0, nullptr, nullptr, 0) != 0; }},
        {14,
         [](C_Image& i, ParkMillerRandom& r, C_GradientStops* a, C_GradientStops* b) {
             EdgeMap e;
             if (!e.Make(i))
                 return false;
             // True for one of the four values drawn. The draw comes after the early return, so a
             // failed edge map uses up no number.
             const BOOL useGradient = r.Next(4) == 0;
             return i.Sketch(&e.map, e.max, 20, 50, FALSE, 0, 0xFFFFFF, useGradient, a, b, nullptr) != 0;
         }},
        {15, [](C_Image& i, ParkMillerRandom&, C_GradientStops*,
                C_GradientStops*) { return i.SpikyHalo(50, 50, 1, 3, 50, 1, nullptr, nullptr, 0) != 0; }},
        {16, [](C_Image& i, ParkMillerRandom&, C_GradientStops*,
                C_GradientStops*) { return Passes(i, 4, 5, 0, 0); }},
        {17, [](C_Image& i, ParkMillerRandom&, C_GradientStops*,
                C_GradientStops*) { return i.Wave(2, 1, 2, 1, 1, nullptr, nullptr, 0) != 0; }},
        {18,
         [](C_Image& i, ParkMillerRandom& r, C_GradientStops* a, C_GradientStops* b) {
             // Two of the three values pass both stop sets, the third passes neither. This draw
             // has to stay ahead of the one for the rotation.
             const bool pair = r.Next(3) != 0;
             const int rotated = r.Next(2);
             return i.Weave(2.5, 60, 0, 1.25, 25, 0, nullptr, 0, pair ? a : nullptr, pair ? b : nullptr,
                            rotated) != 0;
         }},
        {19, [](C_Image& i, ParkMillerRandom&, C_GradientStops*,
                C_GradientStops*) { return i.RippleWhirl(50, 50, 2, 3, 1, 1, nullptr, nullptr, 0) != 0; }},
    };
    return calls;
}

class EffectsTest : public TempFolderTest {
protected:
    // The tables are built once for the whole suite, before its first test runs.
    static void SetUpTestSuite() { BuildLookupTables(); }
    // Runs effect through a preview choice on a copy of picture, seeded.
    bool Apply(SlideShowEngine& engine, const C_Image& picture, int transition, int effect,
               int seed = kSeed) {
        engine.SetPreviewSelection(transition, effect);
        engine.GetWorkImage().Copy(&picture);
        // Seeding comes last before the effect, so that its first draw is the first number of the
        // seed, just as in the generator a test sets up for the direct call.
        engine.GetRandom().Seed(seed);
        return engine.ApplyEffect();
    }
    // The default frame host hands out empty stop sets.
    C_GradientStops a_, b_;
};

TEST_F(EffectsTest, EachEffectIsItsImageOperationWithTheSameArguments) {
    SlideShowEngine engine;
    a_.Reset();
    b_.Reset();
    struct Picture {
        bool is24Bit;
        std::vector<int> failing;  // effects whose operation refuses such a picture
    };
    // The feathering softens masks only: a colour picture turns grey.
    const Picture pictures[] = {{true, {8}}, {false, {5, 6, 11, 12, 14, 18}}};
    for (const Picture& p : pictures) {
        C_Image picture;
        MakePicture(picture, 96, 64, p.is24Bit);
        std::vector<int> failing;
        for (const auto& [effect, call] : DirectCalls()) {
            // A second seed shows that the random arguments follow the generator and do not merely
            // match for one draw.
            for (int seed : {kSeed, 99991}) {
                SCOPED_TRACE(testing::Message()
                             << "effect " << effect << " seed " << seed << " 24-bit " << p.is24Bit);
                const bool applied = Apply(engine, picture, 2, effect, seed);
                C_Image direct;
                direct.Copy(&picture);
                ParkMillerRandom random(seed);
                const bool called = call(direct, random, &a_, &b_);
                EXPECT_EQ(applied, called);
                if (!called) {
                    // A failed operation may have changed the image already, so the expected grey
                    // is made from a fresh copy of the picture. The engine's result has to match
                    // that, with nothing left of the attempt.
                    direct.Copy(&picture);
                    ASSERT_TRUE(direct.MakeGrey(nullptr));
                    if (seed == kSeed)
                        failing.push_back(effect);
                }
                // 10 is the table's grey effect, which also stands for any effect that failed.
                // Effect 10 itself reports the same number when it succeeds, so the return value
                // compared above is what tells the two apart.
                EXPECT_EQ(engine.GetCurrentEffect(), called ? effect : 10);
                EXPECT_TRUE(SameBits(engine.GetWorkImage(), direct));
                // After a failure the number of draws is left open, since an operation may give up
                // before or after drawing.
                if (called) {
                    EXPECT_EQ(engine.GetRandom().GetState(), random.GetState()) << "draws taken";
                }
                // Only colour pictures have to change: a picture that is already grey may well
                // look the same after being turned grey.
                if (p.is24Bit && called) {
                    EXPECT_FALSE(SameBits(engine.GetWorkImage(), picture)) << "the effect changed nothing";
                }
                // Blank alone shows without a hold or slow steps.
                EXPECT_EQ(engine.GetSlowStep(), effect == 0 ? 0 : 1);
            }
        }
        // The order counts here too: effects are collected in table order, so the lists in
        // pictures must be ascending.
        EXPECT_EQ(failing, p.failing);
    }
}

TEST_F(EffectsTest, BlindsRunAcrossTheLongerSide) {
    struct Case {
        int width, height, angle;
    };
    a_.Reset();
    b_.Reset();
    // The expected angle is written out for each shape instead of being derived from width and
    // height as in the table. The square pins down the tie: only a picture wider than it is high
    // gets 90.
    for (const Case c : {Case{80, 40, 90}, Case{40, 80, 0}, Case{50, 50, 0}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        SlideShowEngine engine;
        C_Image picture;
        MakePicture(picture, c.width, c.height);
        ASSERT_TRUE(Apply(engine, picture, 2, 1));
        // Inverted is drawn before the gradient, in the same order as in entry 1 of DirectCalls.
        ParkMillerRandom random(kSeed);
        const int inverted = random.Next(2);
        const int gradient = random.Next(3);
        C_Image direct;
        direct.Copy(&picture);
        ASSERT_NE(direct.Blinds(2.0, c.angle, 100, 0, &a_, &b_, gradient, inverted, 0, nullptr), 0);
        EXPECT_TRUE(SameBits(engine.GetWorkImage(), direct));
    }
}

TEST_F(EffectsTest, AFailingEffectTurnsTheWorkImageGrey) {
    SlideShowEngine engine;
    C_Image picture;
    // The 24-bit-only operations refuse a grey picture.
    MakePicture(picture, 40, 30, false);
    for (int effect : {5, 6, 11, 12, 14, 18}) {
        SCOPED_TRACE(testing::Message() << "effect " << effect);
        EXPECT_FALSE(Apply(engine, picture, 2, effect));
        EXPECT_EQ(engine.GetCurrentEffect(), 10);
        C_Image grey;
        grey.Copy(&picture);
        ASSERT_TRUE(grey.MakeGrey(nullptr));
        EXPECT_TRUE(SameBits(engine.GetWorkImage(), grey));
    }
    // An empty work image fails too, and stays empty.
    engine.SetPreviewSelection(2, 4);
    engine.GetWorkImage().Free();
    // With no picture there is nothing to turn grey, yet the effect is still reported as 10.
    EXPECT_FALSE(engine.ApplyEffect());
    EXPECT_EQ(engine.GetCurrentEffect(), 10);
    EXPECT_FALSE(engine.GetWorkImage().IsValid());
}

TEST_F(EffectsTest, EffectsComeInTurnOrFromTheSequence) {
    SlideShowEngine engine;
    C_Image picture;
    MakePicture(picture, 24, 16);
    // A fixed transition with all effects: 0, 1, ..., 19, 0.
    // (Feather Blur on a colour picture is shown as Grayscale.)
    const auto shown = [](int effect) { return effect == 8 ? 10 : effect; };
    engine.SetPreviewSelection(2, SlideShowEngine::kAllEffects);
    // The loop runs one turn more than there are effects: turn 20 expects 20 % 20 = 0, which
    // proves the wrap to the first effect.
    for (int turn = 0; turn <= SlideShowEngine::kEffectCount; ++turn) {
        engine.GetWorkImage().Copy(&picture);
        // The result is not checked because effect 8 fails on this colour picture; the effect
        // reported afterwards tells enough.
        engine.ApplyEffect();
        EXPECT_EQ(engine.GetCurrentEffect(), shown(turn % SlideShowEngine::kEffectCount));
    }
    // A fixed effect with all transitions: always that effect.
    engine.SetPreviewSelection(SlideShowEngine::kNoTransition, 7);
    for (int turn = 0; turn < 3; ++turn) {
        engine.GetWorkImage().Copy(&picture);
        ASSERT_TRUE(engine.ApplyEffect());
        EXPECT_EQ(engine.GetCurrentEffect(), 7);
    }
    // A normal show reads the sequence from its start and wraps at its end.
    engine.SetPreviewSelection(SlideShowEngine::kNoTransition, SlideShowEngine::kAllEffects);
    // Level 0 has weight 1, so the sequence holds each of the 20 effects once.
    const int levels[SlideShowEngine::kEffectCount] = {};
    engine.SetFrequencies(nullptr, levels);
    engine.BuildSequences();
    // The order is read back from the engine, not predicted, as no seed was set before building.
    const std::vector<BYTE> sequence = engine.GetEffectSequence();
    ASSERT_EQ(sequence.size(), 20u);
    for (size_t turn = 0; turn <= sequence.size(); ++turn) {
        engine.GetWorkImage().Copy(&picture);
        engine.ApplyEffect();
        EXPECT_EQ(engine.GetCurrentEffect(), shown(sequence[turn % sequence.size()]));
        // The position already points at the next entry: after turn 19 it is 20 % 20 = 0, and
        // after the extra turn it is 1.
        EXPECT_EQ(engine.GetEffectSequencePos(), static_cast<int>((turn + 1) % sequence.size()));
    }
}

TEST_F(EffectsTest, SequencesHoldEachTypeByItsWeightShuffledBySeed) {
    SlideShowEngine engine;
    struct Case {
        int level, weight;
    };
    // The entries stand in order of level, so the checks below can use a level as the index.
    const Case weights[] = {{0, 1}, {1, 6}, {2, 24}, {3, 48}, {4, 96}};
    // Level 0 everywhere: each type once.
    int transitions[SlideShowEngine::kTransitionCount] = {};
    int effects[SlideShowEngine::kEffectCount] = {};
    engine.SetFrequencies(transitions, effects);
    engine.BuildSequences();
    std::vector<BYTE> t = engine.GetTransitionSequence();
    std::vector<BYTE> e = engine.GetEffectSequence();
    // The sequences are shuffled, so copies are sorted before being compared with 0, 1, 2 and so
    // on; the engine's own order stays as it is.
    std::sort(t.begin(), t.end());
    std::sort(e.begin(), e.end());
    ASSERT_EQ(t.size(), 19u);
    ASSERT_EQ(e.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        // One loop serves both lists, but there are only 19 transitions, so index 19 has to be
        // kept away from t.
        if (i < 19) {
            EXPECT_EQ(t[static_cast<size_t>(i)], i);
        }
        EXPECT_EQ(e[static_cast<size_t>(i)], i);
    }
    // Levels by type: each value appears its level's weight times.
    for (int i = 0; i < SlideShowEngine::kTransitionCount; ++i)
        transitions[i] = (i * 3) % 5;
    // Both formulas use all five levels: transitions 0 to 4 get 0, 3, 1, 4, 2 and effects 0 to 4
    // get 4, 3, 2, 1, 0. Five types in a row thus weigh 1 + 6 + 24 + 48 + 96 = 175, and the 20
    // effects fill 700 entries.
    for (int i = 0; i < SlideShowEngine::kEffectCount; ++i)
        effects[i] = 4 - i % 5;
    engine.SetFrequencies(transitions, effects);
    engine.BuildSequences();
    for (int i = 0; i < SlideShowEngine::kTransitionCount; ++i)
        EXPECT_EQ(std::count(engine.GetTransitionSequence().begin(), engine.GetTransitionSequence().end(), i),
                  weights[transitions[i]].weight)
            << "transition " << i;
    for (int i = 0; i < SlideShowEngine::kEffectCount; ++i)
        EXPECT_EQ(std::count(engine.GetEffectSequence().begin(), engine.GetEffectSequence().end(), i),
                  weights[effects[i]].weight)
            << "effect " << i;
    EXPECT_EQ(engine.GetTransitionSequencePos(), 0);
    EXPECT_EQ(engine.GetEffectSequencePos(), 0);
    for (const Case c : weights)
        EXPECT_EQ(SlideShowEngine::FrequencyWeight(c.level), c.weight);

    // The shuffle: the same seed the same order; 40 x n swaps from raw states.
    std::vector<BYTE> expected;
    // The result of the shuffle depends on the order it starts from, so the list is laid out by
    // ascending type, each repeated by its weight. The 19 transitions give 3 * 175 + 1 + 48 + 6 +
    // 96 = 676 entries.
    for (int i = 0; i < SlideShowEngine::kTransitionCount; ++i)
        expected.insert(expected.end(), static_cast<size_t>(weights[transitions[i]].weight),
                        static_cast<BYTE>(i));
    ParkMillerRandom random(kSeed);
    const size_t n = expected.size();
    // Each position is swapped 40 times, in 40 runs through the list, with one raw number per
    // swap: 40 * 676 = 27040 draws.
    for (size_t i = 0; i < 40 * n; ++i)
        std::swap(expected[i % n], expected[static_cast<size_t>(random.NextRaw()) % n]);
    // With the seed set right before building, the match also requires that the transitions are
    // shuffled first; any draw for the effects ahead of them would shift the numbers.
    engine.GetRandom().Seed(kSeed);
    engine.BuildSequences();
    EXPECT_EQ(engine.GetTransitionSequence(), expected);
    // The effect order is compared only with a second build from the same seed, not with a shuffle
    // worked out here.
    const std::vector<BYTE> firstEffects = engine.GetEffectSequence();
    engine.GetRandom().Seed(kSeed);
    engine.BuildSequences();
    EXPECT_EQ(engine.GetEffectSequence(), firstEffects);
    engine.GetRandom().Seed(kSeed + 1);
    engine.BuildSequences();
    EXPECT_NE(engine.GetTransitionSequence(), expected);
}

}  // namespace slideshow_effects_test
