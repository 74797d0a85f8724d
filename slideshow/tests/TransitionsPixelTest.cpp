// The pixel transitions played through the engine onto a fake screen: the
// colour steps and Cross Fade with their positions and timers, Pixelate's
// cells per step, the strip, ring and cell lists, the sweep and slide
// directions, Four Corners' offsets, and every type running to the clean
// picture.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/ColorModels.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "image/PixelBlend.h"
#include "platform/testing/TestEnv.h"
#include "resources/ids/SlideShowEngineIds.h"
#include "slideshow/SlideShowEngine.h"
#include "slideshow/tests/TransitionTestSupport.h"

namespace transitions_pixel_test {

using transition_test::PatternPicture;
using transition_test::Player;
using transition_test::ScreenSurface;
using transition_test::SolidPicture;

constexpr int kBlank = 0;
constexpr int kGrayscale = 10;
// C_Image::ApplyColorAdjustment's kinds: offsets, contrast, gamma.
constexpr int kOffsets = 2;
constexpr int kContrast = 4;
constexpr int kGamma = 5;
constexpr UINT kStepTimer = IDT_SLIDESHOW_TRANSITION;

// Every pixel its own colour, so a misplaced row or column shows.
void Coded(C_Image& picture, int width, int height) {
    PatternPicture(picture, width, height, [](int x, int y, BYTE* p) {
        p[0] = static_cast<BYTE>(x * 7 + y);
        p[1] = static_cast<BYTE>(y * 5 + 3);
        p[2] = static_cast<BYTE>(x ^ y);
    });
}

// The first mismatch of the screen against the image drawn at (x0, y0), or "".
std::string ScreenDiff(const ScreenSurface& surface, const C_Image& image, int x0 = 0, int y0 = 0) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::memcmp(surface.At(x0 + x, y0 + y), image.GetPixelAddress(x, y), 3) != 0)
                return "at " + std::to_string(x) + ", " + std::to_string(y);
    return "";
}

// The screen's part under the picture, as an image.
void Grab(const ScreenSurface& surface, int x0, int y0, int width, int height, C_Image& out) {
    PatternPicture(out, width, height,
                   [&](int x, int y, BYTE* p) { std::memcpy(p, surface.At(x0 + x, y0 + y), 3); });
}

std::string Name(int type) {
    return "type " + std::to_string(type);
}

class PixelTransitionsTest : public TempFolderTest {
protected:
    // As at start-up: the colour steps' tables saturate through the range limits.
    static void SetUpTestSuite() {
        BuildLookupTables();
        InitRangeLimitTable();
    }
};

// Every pair of channel values blends as BlendPixelBgr blends it, at the
// alphas the fade passes and its two ends.
TEST_F(PixelTransitionsTest, CrossFadeStepBlendsEveryValuePairAsThePixelBlend) {
    C_Image picture, effect;
    PatternPicture(picture, 256, 256, [](int x, int, BYTE* p) { p[0] = p[1] = p[2] = static_cast<BYTE>(x); });
    PatternPicture(effect, 256, 256, [](int, int y, BYTE* p) { p[0] = p[1] = p[2] = static_cast<BYTE>(y); });
    Player player(picture, kCrossFade, kGrayscale, 300, 300);
    player.Start();
    TransitionState& t = player.engine.GetTransitionState();
    ASSERT_TRUE(t.backup.Copy(&effect));
    for (int alpha : {0, 1, 8, 127, 128, 200, 254, 255}) {
        SCOPED_TRACE(alpha);
        t.position = alpha;
        player.engine.StepCrossFade();
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                BYTE expected[3];
                BlendPixelBgr(expected, effect.GetPixelAddress(x, y), picture.GetPixelAddress(x, y), alpha);
                wrong += std::memcmp(expected, player.engine.GetWorkImage().GetPixelAddress(x, y), 3) != 0;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The colour steps start at the picture adjusted by the start position, move
// by delta every 100 ms without a hold, and end on the picture itself.
TEST_F(PixelTransitionsTest, ColourStepsRunTheirPositionsToThePicture) {
    struct Case {
        int type;
        int kind;
        std::vector<int> positions;
    };
    auto range = [](int from, int step, int count) {
        std::vector<int> v;
        for (int i = 0; i < count; ++i)
            v.push_back(from + i * step);
        v.push_back(0);
        return v;
    };
    const Case cases[] = {
        {kFadeIn, kGamma, range(-94, 5, 19)},  // -94 .. -4, 0: 20 steps
        {kContrastIncrease, kContrast, range(-61, 3, 21)},
        {kFadeIn2, kOffsets, range(-243, 12, 21)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.type));
        C_Image picture;
        Coded(picture, 40, 30);
        Player player(picture, c.type, kGrayscale, 40, 30);
        player.Start();
        ASSERT_TRUE(player.Stepping());
        const int start = c.positions.front() - (c.positions[1] - c.positions[0]);
        C_Image expected;
        expected.Copy(&picture);
        const int parameters[3] = {start, start, start};
        ASSERT_TRUE(expected.ApplyColorAdjustment(c.kind, parameters, nullptr));
        EXPECT_EQ(ScreenDiff(player.surface, expected), "");
        // No effect picture to hold: the first step comes after one period.
        ASSERT_FALSE(player.surface.timers.empty());
        EXPECT_EQ(player.surface.timers.back(), std::make_pair(kStepTimer, 100u));

        std::vector<int> seen;
        const size_t timersBefore = player.surface.timers.size();
        while (player.Stepping() && seen.size() < 100) {
            player.engine.OnTimer(kStepTimer);
            seen.push_back(player.engine.GetTransitionState().position);
        }
        EXPECT_EQ(seen, c.positions);
        for (size_t i = timersBefore; i + 1 < player.surface.timers.size(); ++i) {
            EXPECT_EQ(player.surface.timers[i].first, kStepTimer);
            EXPECT_GE(player.surface.timers[i].second, 90u);
            EXPECT_LE(player.surface.timers[i].second, 100u);
        }
        EXPECT_NE(player.surface.timers.back().first, kStepTimer);
        EXPECT_EQ(ScreenDiff(player.surface, picture), "");
    }
}

// 32 steps of 8 up to 255, after the hold at four times 40 ms; each step
// blends from the effect picture towards the new one by the position.
TEST_F(PixelTransitionsTest, CrossFadeBlendsByPositionInThirtyTwoSteps) {
    C_Image picture;
    Coded(picture, 48, 36);
    Player player(picture, kCrossFade, kGrayscale, 48, 36);
    player.Start();
    ASSERT_TRUE(player.Stepping());
    C_Image effect;
    Grab(player.surface, 0, 0, 48, 36, effect);
    ASSERT_NE(ScreenDiff(player.surface, picture), "");
    EXPECT_EQ(player.surface.timers.back(), std::make_pair(kStepTimer, UINT(player.engine.GetHoldTime())));

    std::vector<int> seen;
    while (player.Stepping() && seen.size() < 100) {
        player.engine.OnTimer(kStepTimer);
        const int position = player.engine.GetTransitionState().position;
        seen.push_back(position);
        if (position == 128) {
            C_Image blended;
            PatternPicture(blended, 48, 36, [&](int x, int y, BYTE* p) {
                BlendPixelBgr(p, effect.GetPixelAddress(x, y), picture.GetPixelAddress(x, y), 128);
            });
            EXPECT_EQ(ScreenDiff(player.surface, blended), "");
        }
        if (player.Stepping()) {
            EXPECT_LE(player.surface.timers.back().second, 160u);
            EXPECT_GE(player.surface.timers.back().second, 120u);
        }
    }
    std::vector<int> expected;
    for (int p = 8; p <= 248; p += 8)
        expected.push_back(p);
    expected.push_back(255);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ScreenDiff(player.surface, picture), "");
}

// 100 x 100 cells of 5 x 3 pixels, 250 of them revealed by each of 40 steps.
TEST_F(PixelTransitionsTest, PixelateRevealsTwoHundredFiftyCellsAStep) {
    C_Image picture;
    SolidPicture(picture, 500, 300, 10, 200, 30);
    Player player(picture, kPixelate, kBlank, 500, 300);
    player.Start();
    std::vector<int> revealed;
    while (player.Stepping() && revealed.size() < 100) {
        player.engine.OnTimer(kStepTimer);
        int count = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 500; ++x)
                count += player.surface.At(x, y)[1] == 200;
        revealed.push_back(count);
    }
    ASSERT_EQ(revealed.size(), 40u);
    for (size_t i = 0; i < revealed.size(); ++i)
        EXPECT_EQ(revealed[i], static_cast<int>(i + 1) * 250 * 15) << "step " << i + 1;
}

// The strips and cells tile the picture exactly; the rings cover it, their
// corners twice; nothing reaches outside.
TEST_F(PixelTransitionsTest, RectangleListsCoverThePicture) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{33, 95}, {1, 1}, {1, 7}, {7, 1}, {51, 3}, {101, 99}, {640, 480}};
    struct List {
        int type;
        size_t count;
        bool exactlyOnce;
    };
    const List lists[] = {{kHorizontalSweep, 50, true},
                          {kVerticalSweep, 50, true},
                          {kPixelate, 10000, true},
                          {kRectangularSweep, 160, false}};
    for (const Size& size : sizes) {
        for (const List& list : lists) {
            SCOPED_TRACE(Name(list.type) + " on " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
            C_Image picture;
            SolidPicture(picture, size.width, size.height, 1, 2, 3);
            Player player(picture, list.type, kBlank);
            player.Start();
            const std::vector<RECT>& rects = player.engine.GetTransitionState().rectangles;
            ASSERT_EQ(rects.size(), list.count);
            std::vector<int> hits(static_cast<size_t>(size.width * size.height));
            for (const RECT& r : rects) {
                if (r.right <= r.left || r.bottom <= r.top)
                    continue;
                ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= size.width && r.bottom <= size.height)
                    << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        ++hits[static_cast<size_t>(y * size.width + x)];
            }
            for (size_t i = 0; i < hits.size(); ++i) {
                ASSERT_GE(hits[i], 1) << "pixel " << i;
                if (list.exactlyOnce) {
                    ASSERT_EQ(hits[i], 1) << "pixel " << i;
                }
            }
        }
    }
}

// Choice 0 sweeps from the edges inwards, 1 and 2 from the centre outwards
// (two steps: the innermost strips of 480 rows lie past the halves, empty).
TEST_F(PixelTransitionsTest, SweepChoiceSetsTheDirection) {
    struct Case {
        int type;
        int choice;
        POINT revealed;
        POINT hidden;
    };
    const POINT edge{0, 0}, centre{320, 240}, right{639, 100}, bottom{100, 479};
    const Case cases[] = {
        {kHorizontalSweep, 0, edge, centre},    {kHorizontalSweep, 0, right, centre},
        {kHorizontalSweep, 1, centre, edge},    {kHorizontalSweep, 2, centre, right},
        {kVerticalSweep, 0, edge, centre},      {kVerticalSweep, 0, bottom, centre},
        {kVerticalSweep, 2, centre, bottom},    {kRectangularSweep, 0, edge, centre},
        {kRectangularSweep, 0, bottom, centre}, {kRectangularSweep, 1, centre, edge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.type) + " choice " + std::to_string(c.choice));
        C_Image picture;
        SolidPicture(picture, 640, 480, 90, 90, 90);
        Player player(picture, c.type, kBlank);
        player.Start();
        player.engine.GetTransitionState().sweepChoice = c.choice;
        player.engine.OnTimer(kStepTimer);
        player.engine.OnTimer(kStepTimer);
        EXPECT_EQ(player.surface.At(c.revealed.x, c.revealed.y)[0], 90);
        EXPECT_EQ(player.surface.At(c.hidden.x, c.hidden.y)[0], 0);
    }
}

// After one step (x = W / 20, y = H / 20) the new picture has pushed in from
// the chosen side and the effect picture moved out the other way.
TEST_F(PixelTransitionsTest, SlideToReplacePushesInFromEachSide) {
    constexpr int W = 64, H = 48, X = 3, Y = 2;
    // Where the screen pixel comes from: the new picture (true) or the effect, and where.
    using Source = std::function<bool(int x, int y, int& sx, int& sy)>;
    const Source sources[4] = {
        [](int x, int y, int& sx, int& sy) {
            sy = y;
            sx = x < X ? W - X + x : x - X;
            return x < X;
        },
        [](int x, int y, int& sx, int& sy) {
            sy = y;
            sx = x >= W - X ? x - (W - X) : x + X;
            return x >= W - X;
        },
        [](int x, int y, int& sx, int& sy) {
            sx = x;
            sy = y >= H - Y ? y - (H - Y) : y + Y;
            return y >= H - Y;
        },
        [](int x, int y, int& sx, int& sy) {
            sx = x;
            sy = y < Y ? H - Y + y : y - Y;
            return y < Y;
        },
    };
    for (int direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE("direction " + std::to_string(direction));
        C_Image picture;
        Coded(picture, W, H);
        Player player(picture, kSlideToReplace, kGrayscale, W, H);
        player.Start();
        C_Image effect;
        Grab(player.surface, 0, 0, W, H, effect);
        player.engine.GetTransitionState().slideDirection = direction;
        player.engine.OnTimer(kStepTimer);
        ASSERT_EQ(player.engine.GetTransitionState().position, 10);
        C_Image expected;
        PatternPicture(expected, W, H, [&](int x, int y, BYTE* p) {
            int sx = 0, sy = 0;
            const bool fresh = sources[direction](x, y, sx, sy);
            std::memcpy(p, (fresh ? picture : effect).GetPixelAddress(sx, sy), 3);
        });
        EXPECT_EQ(ScreenDiff(player.surface, expected), "");
        player.Run();
        EXPECT_EQ(ScreenDiff(player.surface, picture), "");
    }
}

// Row i goes up by e = H x s / 100 rows; odd rows move right and even rows
// left by h = W x s / 100, both wrapping; s is 50 at the start, 45 next.
TEST_F(PixelTransitionsTest, FourCornersShiftsRowsByTheSpread) {
    constexpr int W = 60, H = 40;
    C_Image picture;
    Coded(picture, W, H);
    Player player(picture, kFourCorners, kGrayscale, W, H);
    player.Start();
    for (const int s : {50, 45}) {
        SCOPED_TRACE("s " + std::to_string(s));
        if (s != 50)
            player.engine.OnTimer(kStepTimer);
        const int e = H * s / 100, h = W * s / 100;
        C_Image expected;
        expected.Create(W, H, true, nullptr, 0);
        for (int i = 0; i < H; ++i)
            for (int x = 0; x < W; ++x) {
                const int tx = ((i % 2 ? x + h : x - h) % W + W) % W;
                std::memcpy(expected.GetPixelAddress(tx, ((i - e) % H + H) % H),
                            picture.GetPixelAddress(x, i), 3);
            }
        EXPECT_EQ(ScreenDiff(player.surface, expected), "");
    }
}

// Every type of the family runs to its end without reading or writing
// outside its images and leaves exactly the picture on the screen.
TEST_F(PixelTransitionsTest, EveryTypeRunsToThePicture) {
    const int types[] = {kContrastIncrease, kCrossFade, kFadeIn,           kFadeIn2,        kFourCorners,
                         kHorizontalSweep,  kPixelate,  kRectangularSweep, kSlideToReplace, kVerticalSweep};
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{640, 480}, Size{33, 95}}) {
        for (const int type : types) {
            SCOPED_TRACE(Name(type) + " on " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
            C_Image picture;
            Coded(picture, size.width, size.height);
            Player player(picture, type, kGrayscale);
            ASSERT_TRUE(player.StartsItsTransition());
            ASSERT_TRUE(player.Stepping());
            const int steps = player.Run(1000);
            EXPECT_GT(steps, 0);
            EXPECT_FALSE(player.Stepping());
            const POINT at = player.engine.GetPicturePosition();
            EXPECT_EQ(ScreenDiff(player.surface, picture, at.x, at.y), "");
        }
    }
}

}  // namespace transitions_pixel_test
