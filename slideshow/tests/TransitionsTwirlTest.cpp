// Slide from out of the Screen and Twirl, played by the engine on a fake
// screen: where the picture starts, how it moves and that it ends exactly
// where and as it should; the twirl's weights and what one twirl step shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "image/BlendTables.h"
#include "image/Image.h"
#include "image/PixelBuffer.h"
#include "platform/testing/TestEnv.h"
#include "slideshow/SlideShowEngine.h"
#include "slideshow/tests/TransitionTestSupport.h"

namespace transitions_twirl_test {

using transition_test::IsBlack;
using transition_test::PatternPicture;
using transition_test::Player;
using transition_test::ScreenSurface;

// The tests seed the engine's random generator with this, so the slide directions it draws repeat
// from run to run. A test that needs a certain direction restarts the transition until one comes
// up, then feeds step timers to the engine by hand and compares positions, weights or screen
// pixels after them. Seeding has to come before the first start, or the first direction would not
// be repeatable.
constexpr int kSeed = 2024;

// A picture with no black pixel, each pixel telling its place.
void MakePicture(C_Image& picture, int width, int height) {
    // The first byte runs from 1 to 250 and is never 0, so no pixel can be taken for the black
    // background. The other two bytes wrap at 256 through the cast, which does no harm since they
    // only help tell places apart.
    PatternPicture(picture, width, height, [](int x, int y, BYTE* p) {
        p[0] = static_cast<BYTE>(1 + (x * 7 + y * 3) % 250);
        p[1] = static_cast<BYTE>(x * 13 + y);
        p[2] = static_cast<BYTE>(y * 5 + x);
    });
}

// The screen shows the whole picture once and black around it; where it sits.
::testing::AssertionResult ShowsOnlyThePicture(const ScreenSurface& surface, const C_Image& picture,
                                               POINT& at) {
    // Works in two passes: the bounding box of all lit pixels must have the picture's exact size,
    // then each pixel inside it must match. Together they also prove the surroundings black. This
    // needs a picture without black pixels, since a black border would shrink the box.
    int width = 0, height = 0;
    picture.GetSize(width, height);
    // The box starts inside out, so the first lit pixel sets all four sides. On a wholly black
    // screen it stays that way, its width is negative and the size check below fails.
    RECT box{surface.client.right, surface.client.bottom, -1, -1};
    for (int y = 0; y < surface.client.bottom; ++y)
        for (int x = 0; x < surface.client.right; ++x)
            if (!IsBlack(surface.At(x, y))) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    if (box.right - box.left != width || box.bottom - box.top != height)
        return ::testing::AssertionFailure()
               << "lit area " << box.left << "," << box.top << " - " << box.right << "," << box.bottom
               << " for a picture of " << width << " x " << height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (std::memcmp(surface.At(box.left + x, box.top + y), picture.GetPixelAddress(x, y), 3) != 0)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
    // Written on success only; after a failure the caller's point keeps its old value.
    at = {box.left, box.top};
    return ::testing::AssertionSuccess();
}

class TransitionsTwirlTest : public TempFolderTest {
protected:
    // Runs once before the first test of the suite, so the tables exist before any player starts a
    // transition.
    static void SetUpTestSuite() { BuildLookupTables(); }
};

// ---- Slide from out of the Screen ----

int DirectionOf(int stepX, int stepY) {
    // Maps a step to one of eight directions by its signs alone, whatever its size: a step of (-3,
    // 5) has signs (-1, 1) and gives 6. The order of the rows is arbitrary, as the callers only
    // need distinct numbers. No movement on either axis matches no row and gives -1.
    const int signs[8][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int d = 0; d < 8; ++d)
        if ((stepX > 0) - (stepX < 0) == signs[d][0] && (stepY > 0) - (stepY < 0) == signs[d][1])
            return d;
    return -1;
}

// The direction is random, so each size restarts the slide until all eight have been seen, and
// only the first slide in each direction is played to its end.
TEST_F(TransitionsTwirlTest, SlideInEntersFromEveryDirectionAndStopsExactlyOnTheTarget) {
    struct Case {
        int width, height, clientWidth, clientHeight;
    };
    const Case cases[] = {
        {30, 20, 160, 120},  // one pixel a step across, one down
        {33, 95, 200, 150},  // steps of 2 and 4
        {1, 1, 40, 30},
        {90, 60, 90, 60},  // the picture fills the client
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        C_Image picture;
        MakePicture(picture, c.width, c.height);
        Player player(picture, kSlideFromOutOfTheScreen, SlideShowEngine::kAllEffects, c.clientWidth,
                      c.clientHeight);
        SlideShowEngine& engine = player.engine;
        engine.GetRandom().Seed(kSeed);
        // A thirtieth of the picture's size, rounded up so that even a single pixel gives a step
        // of 1. For 33 x 95 this is 62 / 30 = 2 and 124 / 30 = 4.
        const int sx = (c.width + 29) / 30, sy = (c.height + 29) / 30;
        std::set<int> seen;
        for (int run = 0; run < 400 && seen.size() < 8; ++run) {
            ASSERT_TRUE(player.StartsItsTransition());
            const TransitionState& t = engine.GetTransitionState();
            const int d = DirectionOf(t.slideStepX, t.slideStepY);
            ASSERT_GE(d, 0);
            // A direction already checked is left unplayed; the next round starts the transition
            // afresh.
            if (!seen.insert(d).second)
                continue;
            SCOPED_TRACE("direction " + std::to_string(d));
            EXPECT_EQ(std::abs(t.slideStepX), t.slideStepX ? sx : 0);
            EXPECT_EQ(std::abs(t.slideStepY), t.slideStepY ? sy : 0);
            // No effect picture to hold: the first step follows after the step period.
            ASSERT_FALSE(player.surface.timers.empty());
            EXPECT_EQ(player.surface.timers.back(),
                      std::make_pair(static_cast<UINT>(IDT_SLIDESHOW_TRANSITION), static_cast<UINT>(120)));
            // The margin trails: the picture sits past it on each moving axis.
            const int offsetX = t.slideStepX > 0 ? sx : 0, offsetY = t.slideStepY > 0 ? sy : 0;
            EXPECT_EQ(engine.GetPictureWidth(), c.width + (t.slideStepX ? sx : 0));
            EXPECT_EQ(engine.GetPictureHeight(), c.height + (t.slideStepY ? sy : 0));
            // It starts wholly off the client, on the side it comes from.
            POINT at = engine.GetPicturePosition();
            const int left = at.x + offsetX, top = at.y + offsetY;
            // Being outside on one axis is enough, because a straight slide already has its final
            // place on the other.
            EXPECT_TRUE(left + c.width <= 0 || left >= c.clientWidth || top + c.height <= 0 ||
                        top >= c.clientHeight)
                << left << "," << top;
            const POINT target = t.slideTarget;
            int steps = 0;
            // The bound turns a slide that never stops into a failed check below instead of an
            // endless loop.
            while (player.Stepping() && steps < 10000) {
                engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
                ++steps;
                const POINT now = engine.GetPicturePosition();
                // Whole steps towards the target, never past it.
                EXPECT_EQ(now.x - at.x, t.slideStepX) << "step " << steps;
                EXPECT_EQ(now.y - at.y, t.slideStepY) << "step " << steps;
                at = now;
            }
            EXPECT_FALSE(player.Stepping());
            EXPECT_EQ(at.x, target.x);
            EXPECT_EQ(at.y, target.y);
            POINT shown{};
            EXPECT_TRUE(ShowsOnlyThePicture(player.surface, picture, shown));
            // The target is the corner of the enlarged picture, while the screen check finds the
            // corner of the visible one, so the margin has to be added back.
            EXPECT_EQ(shown.x, target.x + offsetX);
            EXPECT_EQ(shown.y, target.y + offsetY);
        }
        EXPECT_EQ(seen.size(), 8u);
    }
}

TEST_F(TransitionsTwirlTest, SlideInOfAThirtyWidePictureMovesOnePixelAStepAcross) {
    C_Image picture;
    MakePicture(picture, 30, 40);
    Player player(picture, kSlideFromOutOfTheScreen, SlideShowEngine::kAllEffects, 100, 80);
    SlideShowEngine& engine = player.engine;
    engine.GetRandom().Seed(kSeed);
    std::set<int> across;
    for (int run = 0; run < 200 && across.size() < 2; ++run) {
        player.Start();
        const TransitionState& t = engine.GetTransitionState();
        // The order of the two conditions matters: a diagonal or vertical slide must be rejected
        // before its x step goes into the set, or it would use up that side and the straight slide
        // would be skipped.
        if (t.slideStepY != 0 || !across.insert(t.slideStepX).second)
            continue;
        // From just past the client's edge to the target, a pixel at a time.
        const POINT start = engine.GetPicturePosition();
        const int target = t.slideTarget.x;
        const int enlarged = 31;
        // Moving right, the enlarged picture of 30 + 1 pixels starts at -31, so its right edge
        // just touches the client. Moving left, it starts at the client's width, 100.
        EXPECT_EQ(start.x, t.slideStepX > 0 ? -enlarged : 100);
        const int steps = player.Run();
        EXPECT_EQ(steps, std::abs(target - start.x));
        EXPECT_EQ(engine.GetPicturePosition().x, target);
        EXPECT_EQ(engine.GetPicturePosition().y, start.y);
    }
    EXPECT_EQ(across, (std::set<int>{-1, 1}));
}

TEST_F(TransitionsTwirlTest, SlideInStopsEachAxisOnItsTargetWhenOneArrivesFirst) {
    C_Image picture;
    MakePicture(picture, 60, 45);
    Player player(picture, kSlideFromOutOfTheScreen, SlideShowEngine::kAllEffects, 160, 120);
    SlideShowEngine& engine = player.engine;
    engine.GetRandom().Seed(kSeed);
    // Looks for a diagonal slide, the only kind in which both axes move and one can arrive before
    // the other. The assertion after the loop catches the case where none came up.
    for (int run = 0; run < 200; ++run) {
        player.Start();
        if (engine.GetTransitionState().slideStepX != 0 && engine.GetTransitionState().slideStepY != 0)
            break;
    }
    TransitionState& t = engine.GetTransitionState();
    ASSERT_TRUE(t.slideStepX != 0 && t.slideStepY != 0);
    // x is a step and a half from its target, y three and a half steps.
    const POINT start = engine.GetPicturePosition();
    // For 60 x 45 both steps are 2 pixels, so the targets lie 3 and 7 pixels away. x should go 2,
    // 3 and then wait, y should go 2, 4, 6, 7, which makes four steps with a shortened last one on
    // each axis.
    t.slideTarget.x = start.x + t.slideStepX * 3 / 2;
    t.slideTarget.y = start.y + t.slideStepY * 7 / 2;
    std::vector<POINT> path;
    while (player.Stepping() && path.size() < 100) {
        engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
        path.push_back(engine.GetPicturePosition());
    }
    ASSERT_EQ(path.size(), 4u);
    for (const POINT& at : path) {
        // Never past the target on either axis.
        EXPECT_LE((at.x - start.x) * t.slideStepX, (t.slideTarget.x - start.x) * t.slideStepX);
        EXPECT_LE((at.y - start.y) * t.slideStepY, (t.slideTarget.y - start.y) * t.slideStepY);
    }
    // x arrives on the second step and must still be there at the end, while y goes on alone.
    EXPECT_EQ(path[1].x, t.slideTarget.x);
    EXPECT_EQ(path.back().x, t.slideTarget.x);
    EXPECT_EQ(path.back().y, t.slideTarget.y);
}

// ---- Twirl ----

TEST_F(TransitionsTwirlTest, TwirlWeightsAreOneAtTheCentreNoneOutsideTheEllipseAndSymmetric) {
    const int sizes[][2] = {{640, 480}, {33, 95}, {200, 200}, {1, 1}, {2, 7}};
    for (const auto& size : sizes) {
        const int width = size[0], height = size[1];
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        C_Image picture;
        MakePicture(picture, width, height);
        Player player(picture, kTwirl, SlideShowEngine::kAllEffects);
        ASSERT_TRUE(player.StartsItsTransition());
        const PixelBuffer& weights = player.engine.GetTransitionState().twirlWeights;
        ASSERT_TRUE(weights.IsValid());
        ASSERT_EQ(weights.GetBytesPerPixel(), 4);
        ASSERT_EQ(weights.GetWidth(), width);
        ASSERT_EQ(weights.GetHeight(), height);
        // Each four-byte pixel of the buffer holds one float. Copying the bytes reads it without
        // depending on the address being aligned for a float.
        const auto w = [&](int x, int y) {
            float value = 0;
            std::memcpy(&value, weights.GetPixelAddress(x, y), sizeof value);
            return value;
        };
        const int cx = width / 2, cy = height / 2;
        // The half axes are exact while the centre is a whole pixel: a width of 33 gives 16.5 and
        // 16.
        const double a = width / 2.0, b = height / 2.0;
        EXPECT_EQ(w(cx, cy), 1.0f);
        int failures = 0;
        for (int y = 0; y < height && failures < 5; ++y)
            for (int x = 0; x < width && failures < 5; ++x) {
                const float value = w(x, y);
                const double dx = x - cx, dy = y - cy;
                const double ellipse = dx * dx / (a * a) + dy * dy / (b * b);
                // Pixels within a thousandth of the ellipse's edge may be zero or not, so rounding
                // there cannot fail the test. All weights must still lie between 0 and 1.
                const bool ok = value >= 0 && value <= 1 && (ellipse < 0.999 ? value > 0 : true) &&
                                (ellipse > 1.001 ? value == 0 : true);
                // Mirrored about the centre's row and column, where the mirror lies on the picture.
                const int mx = 2 * cx - x, my = 2 * cy - y;
                const bool mirrored = (mx < 0 || mx >= width || w(mx, y) == value) &&
                                      (my < 0 || my >= height || w(x, my) == value);
                if (!ok || !mirrored) {
                    ++failures;
                    ADD_FAILURE() << "weight " << value << " at " << x << "," << y;
                }
            }
        if (width == 200 && height == 200) {
            // Halfway out on a circle: (1 - 1/2)^2.
            EXPECT_NEAR(w(150, 100), 0.25, 1e-6);
            EXPECT_NEAR(w(100, 50), 0.25, 1e-6);
        }
    }
}

// Colour = place: blue x, green y (both under 256).
void PlacePicture(C_Image& picture, int width, int height) {
    PatternPicture(picture, width, height, [](int x, int y, BYTE* p) {
        // Since the colour is the coordinate, a pixel of a twirled image tells which source pixel
        // it was taken from. The constant third byte keeps the pixel at 0, 0 from being black.
        p[0] = static_cast<BYTE>(x);
        p[1] = static_cast<BYTE>(y);
        p[2] = 7;
    });
}

TEST_F(TransitionsTwirlTest, TwirlStepTurnsByWeightTimesPositionAndDoublesRows) {
    C_Image picture;
    PlacePicture(picture, 200, 200);
    Player player(picture, kTwirl, SlideShowEngine::kAllEffects, 200, 200);
    player.Start();
    SlideShowEngine& engine = player.engine;
    const C_Image& work = engine.GetWorkImage();
    ASSERT_EQ(engine.GetDisplayImage(), &work);
    const auto place = [&](int x, int y) {
        const BYTE* p = work.GetPixelAddress(x, y);
        return std::pair<int, int>(p[0], p[1]);
    };
    // Halfway out on the circle the weight is 1/4: at -360 degrees a quarter
    // turn, at -180 an eighth, the same way round both times.
    ASSERT_EQ(engine.GetTransitionState().position, -360);
    const auto quarter = place(150, 100);
    // Either sense of rotation is accepted here, but the one found is kept in way and must hold
    // for the later step too.
    ASSERT_TRUE(quarter == std::make_pair(100, 50) || quarter == std::make_pair(100, 150))
        << quarter.first << "," << quarter.second;
    const int way = quarter.second < 100 ? -1 : 1;
    // The point opposite the centre has the same weight, so its source must be the first one
    // mirrored through 100, 100.
    EXPECT_EQ(place(50, 100), std::make_pair(100, 200 - quarter.second));
    // Six steps take the angle from -360 to -180, 30 degrees each, which agrees with the twelve
    // steps of a whole twirl.
    for (int step = 0; step < 6; ++step)
        engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
    ASSERT_EQ(engine.GetTransitionState().position, -180);
    ASSERT_TRUE(player.Stepping());
    // 50 x cos 45 degrees = 35.4.
    EXPECT_EQ(place(150, 100), std::make_pair(135, 100 + way * 35));
    EXPECT_EQ(place(50, 100), std::make_pair(65, 100 - way * 35));
    // Weight 1 at the centre: a half turn about itself; weight 0 in the corners.
    EXPECT_EQ(place(100, 100), std::make_pair(100, 100));
    EXPECT_EQ(place(0, 0), std::make_pair(0, 0));
    // Row 198 is used because odd rows repeat the row above, so row 199 would show the pixels of
    // 198.
    EXPECT_EQ(place(199, 198), std::make_pair(199, 198));
    // Every odd row repeats the row above it.
    for (int y = 1; y < 200; y += 2)
        ASSERT_EQ(std::memcmp(work.GetPixelAddress(0, y), work.GetPixelAddress(0, y - 1), 200 * 3), 0)
            << "row " << y;
    POINT ignored{};
    // Halfway through, the screen must not yet show the plain picture; otherwise a twirl that did
    // nothing visible could pass.
    EXPECT_FALSE(ShowsOnlyThePicture(player.surface, picture, ignored));
}

// ---- Both to their end ----

TEST_F(TransitionsTwirlTest, BothRunToTheirEndAndShowExactlyThePicture) {
    struct Case {
        int type, width, height, steps;  // steps: 0 when they depend on the direction
    };
    const Case cases[] = {
        {kTwirl, 640, 480, 12},
        {kTwirl, 33, 95, 12},
        {kTwirl, 1, 1, 12},
        {kSlideFromOutOfTheScreen, 640, 480, 0},
        {kSlideFromOutOfTheScreen, 33, 95, 0},
        {kSlideFromOutOfTheScreen, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + ": " + std::to_string(c.width) + " x " +
                     std::to_string(c.height));
        C_Image picture;
        MakePicture(picture, c.width, c.height);
        Player player(picture, c.type, SlideShowEngine::kAllEffects);
        player.engine.GetRandom().Seed(kSeed);
        ASSERT_TRUE(player.StartsItsTransition());
        ASSERT_TRUE(player.Stepping());
        // Taken before the first step. A twirl turns the picture in place, so it must end here; a
        // slide moves away from it and is not compared.
        const POINT chosen = player.engine.GetPicturePosition();
        const int steps = player.Run(1000);
        EXPECT_FALSE(player.Stepping());
        if (c.steps)
            EXPECT_EQ(steps, c.steps);
        else
            EXPECT_GT(steps, 0);
        POINT shown{};
        EXPECT_TRUE(ShowsOnlyThePicture(player.surface, picture, shown));
        if (c.type == kTwirl) {
            EXPECT_EQ(shown.x, chosen.x);
            EXPECT_EQ(shown.y, chosen.y);
        }
    }
}

}  // namespace transitions_twirl_test
