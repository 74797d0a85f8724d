// Fire!, Half Mirrors, Infinity and Beyond and Playing Card Slide played by
// the engine on a recording screen: the Fire counter's six variants, its
// growing mask, the mirror's half turn, the tiles' least scale, and every
// type played to its end on a large and a small picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/BlendTables.h"
#include "image/Image.h"
#include "platform/testing/TestEnv.h"
#include "slideshow/SpriteImage.h"
#include "slideshow/tests/TransitionTestSupport.h"

namespace transitions_rotate_test {

using transition_test::Differences;
using transition_test::PatternPicture;
using transition_test::Player;
using transition_test::SamePixel;

constexpr int kBlankEffect = 0;  // the effect picture is black
constexpr int kGrayscaleEffect = 10;
// The flames' shuffle and shimmer, fixed so that a run can be repeated.
constexpr int kFlameSeed = 4711;

void Picture(C_Image& image, int width, int height) {
    PatternPicture(image, width, height, [](int x, int y, BYTE* p) {
        p[0] = static_cast<BYTE>(40 + x * 7 + y);
        p[1] = static_cast<BYTE>(200 - y * 3);
        p[2] = static_cast<BYTE>((x / 4 + y / 4) % 2 ? 250 : 60);
    });
}

std::vector<BYTE> MaskBytes(const C_Image& mask) {
    int w = 0, h = 0;
    mask.GetSize(w, h);
    std::vector<BYTE> bytes;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bytes.push_back(*mask.GetPixelAddress(x, y));
    return bytes;
}

class TransitionsRotateTest : public TempFolderTest {
protected:
    static void SetUpTestSuite() { BuildLookupTables(); }
    // The next picture of a player whose transition has run to its end.
    static void NextPicture(Player& player) {
        player.Run();
        ASSERT_EQ(player.engine.GetCurrentTimer(), static_cast<int>(IDT_SLIDESHOW_PICTURE));
        player.engine.OnTimer(IDT_SLIDESHOW_PICTURE);
    }
};

// Counter 0..5 gives direction c mod 2 and the second mode from 4 on, then wraps.
TEST_F(TransitionsRotateTest, FireCounterCyclesDirectionAndModeOverSixPictures) {
    C_Image picture;
    Picture(picture, 64, 48);
    Player player(picture, kFire, kGrayscaleEffect, 64, 48);
    player.Start();
    const int expected[7][2] = {{0, 0}, {1, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        if (i > 0)
            NextPicture(player);
        ASSERT_EQ(player.engine.GetCurrentTransition(), kFire);
        const TransitionState& t = player.engine.GetTransitionState();
        EXPECT_EQ(t.fireDirection, expected[i][0]);
        EXPECT_EQ(t.fireMode, expected[i][1]);
        EXPECT_EQ(t.flameHeight, 80);
        // The flames are made for the picture's width.
        int w = 0, h = 0;
        player.engine.GetFlameStrip()->GetSize(w, h);
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 80);
        // Fire! steps at its own pace after the hold, not four times slower.
        EXPECT_EQ(player.engine.GetSlowStep(), 0);
    }
}

TEST_F(TransitionsRotateTest, PictureTooSmallForFlamesPlaysCrossFade) {
    struct Case {
        int width, height, type, steps;
    };
    for (const Case c :
         {Case{100, 20, kCrossFade, 32}, Case{20, 100, kCrossFade, 32}, Case{32, 32, kFire, 102}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        C_Image picture;
        Picture(picture, c.width, c.height);
        Player player(picture, kFire, kBlankEffect);
        player.Start();
        EXPECT_EQ(player.engine.GetCurrentTransition(), c.type);
        EXPECT_EQ(player.Run(), c.steps);
    }
}

// Every variant: the mask never loses a byte, the second mode's first half
// only moves the flames, and at the end (flames gone past the edge) every
// fully revealed pixel is the new picture.
TEST_F(TransitionsRotateTest, FireMaskOnlyGrowsAndRevealsTheNewPicture) {
    constexpr int kWidth = 120, kHeight = 90;
    C_Image picture;
    Picture(picture, kWidth, kHeight);
    Player player(picture, kFire, kBlankEffect, kWidth, kHeight);
    player.engine.GetFlameStrip()->GetRandom().Seed(kFlameSeed);
    player.Start();
    for (int variant = 0; variant < 6; ++variant) {
        SCOPED_TRACE(variant);
        if (variant > 0)
            NextPicture(player);
        SlideShowEngine& engine = player.engine;
        const TransitionState& t = engine.GetTransitionState();
        const int mode = t.fireMode;
        std::vector<BYTE> before = MaskBytes(t.mask);
        ASSERT_EQ(before.size(), static_cast<size_t>(kWidth * kHeight));
        int steps = 0;
        while (player.Stepping()) {
            before = MaskBytes(t.mask);
            engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
            ++steps;
            if (!player.Stepping())
                break;
            const std::vector<BYTE> after = MaskBytes(t.mask);
            int shrunk = 0, covered = 0;
            for (size_t i = 0; i < after.size(); ++i) {
                shrunk += after[i] < before[i] ? 1 : 0;
                covered += after[i] != 0 ? 1 : 0;
            }
            EXPECT_EQ(shrunk, 0) << "position " << t.position;
            if (mode == 1 && t.position < t.end / 2) {
                EXPECT_EQ(covered, 0) << "position " << t.position;
            }
        }
        EXPECT_EQ(steps, 102);
        // The last step's mask is the one before it: its flames lie past the edge.
        int revealed = 0, wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (before[static_cast<size_t>(y * kWidth + x)] != 255)
                    continue;
                ++revealed;
                wrong += SamePixel(player.surface.At(x, y), picture.GetPixelAddress(x, y)) ? 0 : 1;
            }
        EXPECT_GT(revealed, kWidth * kHeight / 2);
        EXPECT_EQ(wrong, 0);
    }
}

// At 180 degrees the top half is the new picture, the rest still the effect
// picture, and that becomes the background of the second half turn.
TEST_F(TransitionsRotateTest, HalfMirrorsAtHalfTurnShowsTheTopHalf) {
    for (const int height : {48, 95}) {
        SCOPED_TRACE(height);
        const int width = 33;
        C_Image picture, top, black;
        Picture(picture, width, height);
        ASSERT_TRUE(top.Create(width, height / 2, true, nullptr, 0));
        top.CopyRectFrom(0, 0, -1, -1, picture, 0, 0);
        ASSERT_TRUE(black.Create(width, height - height / 2, true, nullptr, 0));
        black.FillColor(RGB(0, 0, 0));
        Player player(picture, kHalfMirrors, kBlankEffect, width, height);
        player.Start();
        SlideShowEngine& engine = player.engine;
        const TransitionState& t = engine.GetTransitionState();
        while (player.Stepping() && t.position < 180)
            engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
        ASSERT_EQ(t.position, 180);
        const C_Image& work = engine.GetWorkImage();
        EXPECT_EQ(Differences(work, top), 0);
        EXPECT_EQ(Differences(work, black, 0, height / 2), 0);
        EXPECT_EQ(Differences(t.mask, work), 0);
        EXPECT_EQ(Differences(player.surface.screen, top), 0);
    }
}

// Past the middle the new picture grows from its least scale 0.05: scales
// that would be smaller (0 at the middle) tile at 0.05.
TEST_F(TransitionsRotateTest, InfinityScaleNeverBelowTheLeast) {
    C_Image picture;
    Picture(picture, 64, 48);
    Player player(picture, kInfinityAndBeyond, kBlankEffect, 64, 48);
    player.Start();
    SlideShowEngine& engine = player.engine;
    TransitionState& t = engine.GetTransitionState();
    ASSERT_EQ(t.end, 540);
    struct Case {
        int position;
        bool effectPicture;
        double angle, scale;
    };
    const Case cases[] = {
        {269, true, 1, 0.05}, {270, false, 270, 0.05}, {283, false, 257, 0.05}, {297, false, 243, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        C_Image expected;
        ASSERT_TRUE(expected.Create(64, 48, true, nullptr, 0));
        RotatedTileFill fill;
        fill.pattern = c.effectPicture ? &t.backup : &picture;
        fill.angle = c.angle;
        fill.scale = c.scale;
        ASSERT_GT(expected.FillRotatedTiles(fill), 0);
        engine.GetWorkImage().FillColor(RGB(1, 2, 3));
        t.position = c.position;
        EXPECT_FALSE(engine.StepInfinity());
        EXPECT_EQ(Differences(engine.GetWorkImage(), expected), 0);
    }
}

// The card turns down about the top-left corner: it enters along the top
// edge, and every pixel it has passed keeps its picture, so the covered
// area only grows.
TEST_F(TransitionsRotateTest, PlayingCardTurnsInFromTheTopEdge) {
    constexpr int kWidth = 64, kHeight = 48;
    C_Image picture;
    Picture(picture, kWidth, kHeight);  // no black pixel
    Player player(picture, kPlayingCardSlide, kBlankEffect, kWidth, kHeight);
    player.Start();
    SlideShowEngine& engine = player.engine;
    auto black = [&](int x, int y) {
        const BYTE* p = engine.GetWorkImage().GetPixelAddress(x, y);
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    };
    int covered = 0;
    for (int step = 1; step < 10; ++step) {
        SCOPED_TRACE(step);
        engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
        ASSERT_TRUE(player.Stepping());
        int now = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                now += black(x, y) ? 0 : 1;
        EXPECT_GT(now, covered);
        covered = now;
        if (step == 1) {
            EXPECT_TRUE(
                SamePixel(engine.GetWorkImage().GetPixelAddress(0, 0), picture.GetPixelAddress(0, 0)));
            EXPECT_FALSE(black(kWidth / 2, 0));
            EXPECT_TRUE(black(0, kHeight - 1));
            EXPECT_TRUE(black(kWidth / 2, kHeight / 2));
        }
    }
    EXPECT_LT(covered, kWidth * kHeight);
}

// Each type plays to its end on a large and a small picture and ends on the
// new picture exactly (Fire!'s mask alone would leave traces of the effect
// picture where the flames' masks added up to just under full).
TEST_F(TransitionsRotateTest, EachTypeRunsToTheEndOnTheNewPicture) {
    struct Case {
        int type;
        int steps;
        int tolerance;  // levels per channel
    };
    const Case cases[] = {
        {kFire, 102, 0}, {kHalfMirrors, 18, 0}, {kInfinityAndBeyond, 18, 0}, {kPlayingCardSlide, 10, 0}};
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{640, 480}, Size{33, 95}}) {
        C_Image picture;
        Picture(picture, size.width, size.height);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "type " << c.type << ", " << size.width << " x " << size.height);
            Player player(picture, c.type, kBlankEffect);
            player.engine.GetFlameStrip()->GetRandom().Seed(kFlameSeed);
            ASSERT_TRUE(player.StartsItsTransition());
            ASSERT_TRUE(player.Stepping());
            EXPECT_EQ(player.Run(), c.steps);
            EXPECT_EQ(player.engine.GetCurrentTimer(), static_cast<int>(IDT_SLIDESHOW_PICTURE));
            const POINT at = player.engine.GetPicturePosition();
            EXPECT_EQ(Differences(player.surface.screen, picture, at.x, at.y, c.tolerance), 0);
        }
    }
}

}  // namespace transitions_rotate_test
