// Amazed: the walker's sprites and their headings, the walk that leaves the
// new picture between the walls and redraws only what it changed, the fade
// at the goal, and the fall-back for pictures too small for a maze.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "image/BlendTables.h"
#include "image/Image.h"
#include "image/PixelBlend.h"
#include "platform/testing/TestEnv.h"
#include "slideshow/CellGrid.h"
#include "slideshow/Maze.h"
#include "slideshow/tests/TransitionTestSupport.h"

namespace transitions_maze_test {

using transition_test::PatternPicture;
using transition_test::Player;

class AmazedTest : public TempFolderTest {
protected:
    // The fade blends through the image core's tables, as at the program's start.
    static void SetUpTestSuite() { BuildLookupTables(); }

    static void Picture(C_Image& image, int width, int height) {
        PatternPicture(image, width, height, [](int x, int y, BYTE* p) {
            p[0] = static_cast<BYTE>(x * 7 + y);
            p[1] = static_cast<BYTE>(y * 5 + x / 3);
            p[2] = static_cast<BYTE>(40 + ((x ^ y) & 127));
        });
    }

    // Whether the screen shows the picture's pixel at picture coordinates (x, y).
    static bool ShowsPicture(Player& player, const C_Image& picture, int x, int y) {
        const POINT at = player.engine.GetPicturePosition();
        return std::memcmp(player.surface.At(at.x + x, at.y + y), picture.GetPixelAddress(x, y), 3) == 0;
    }

    static bool ShowsWhole(Player& player, const C_Image& picture) {
        int w = 0, h = 0;
        picture.GetSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!ShowsPicture(player, picture, x, y))
                    return false;
        return true;
    }

    static bool ShowsWhite(Player& player, int x, int y) {
        const POINT at = player.engine.GetPicturePosition();
        const BYTE* p = player.surface.At(at.x + x, at.y + y);
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
};

TEST_F(AmazedTest, WalkerSpritesLoadAsPicturesWithGreyMasksFacingEast) {
    const SlideShowEngine engine;
    for (int sprite = 0; sprite < kWalkerSpriteCount; ++sprite) {
        const C_Image& image = engine.GetWalkerSource(sprite);
        ASSERT_TRUE(image.IsValid()) << sprite;
        int w = 0, h = 0;
        image.GetSize(w, h);
        EXPECT_EQ(w, 96) << sprite;
        EXPECT_EQ(h, 96) << sprite;
        const bool isMask = sprite % 2 == 1;
        EXPECT_EQ(image.Is24Bit(), !isMask) << sprite;
        if (isMask) {
            EXPECT_TRUE(image.IsGrey()) << sprite;
        }
    }
    // The shapes, where they tell the sprites apart: the eater's mouth opens east.
    struct Probe {
        int mask;
        int x, y;
        int value;
    };
    const Probe probes[] = {
        {kWalkerEatingMask, 88, 48, 0},    {kWalkerEatingMask, 8, 48, 255},  {kWalkerEatingMask, 48, 88, 255},
        {kWalkerWalkingMask, 88, 48, 255}, {kWalkerWalkingMask, 8, 48, 255}, {kWalkerWalkingMask, 2, 2, 0},
        {kWalkerGoalMask, 17, 70, 255},    {kWalkerGoalMask, 60, 30, 255},   {kWalkerGoalMask, 60, 80, 0},
        {kWalkerGoalMask, 90, 90, 0},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(*engine.GetWalkerSource(probe.mask).GetPixelAddress(probe.x, probe.y), probe.value)
            << probe.mask << " at " << probe.x << ", " << probe.y;
}

TEST_F(AmazedTest, WalkerSpritesAreTheGeneratorsOutput) {
    const std::string folder = QV_SLIDESHOW_SOURCE_DIR;
    const std::filesystem::path out = Path("sprites");
    std::filesystem::create_directories(out);
    QProcess generator;
    generator.start(QStringLiteral("python3"),
                    {QString::fromStdString(folder + "/rcdata/make_walker_sprites.py"),
                     QString::fromStdString(out.string())});
    ASSERT_TRUE(generator.waitForFinished(120000))
        << "python3 did not run: " << generator.errorString().toStdString();
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    for (int id = 2657; id <= 2662; ++id) {
        const std::string name = std::to_string(id);
        const std::string generated = ReadText(out / name);
        EXPECT_FALSE(generated.empty()) << name;
        EXPECT_TRUE(generated == ReadText(std::filesystem::path(folder) / "rcdata" / name)) << name;
    }
}

TEST_F(AmazedTest, SpritesTakeTheSmallestCellLessNineInFourHeadings) {
    // 120 x 160: four columns of 30 and five rows of 32, so the sprites are not square.
    C_Image picture;
    Picture(picture, 120, 160);
    Player player(picture, kAmazed, SlideShowEngine::kAllEffects);
    ASSERT_TRUE(player.StartsItsTransition());
    TransitionState& t = player.engine.GetTransitionState();
    ASSERT_TRUE(t.mazeGrid);
    const RECT smallest = t.mazeGrid->GetMinCellRect();
    const int w = smallest.right - 9;
    const int h = smallest.bottom - 9;
    ASSERT_EQ(w, 21);
    ASSERT_EQ(h, 23);

    const auto size = [](const C_Image& image) {
        int iw = 0, ih = 0;
        image.GetSize(iw, ih);
        return std::pair{iw, ih};
    };
    EXPECT_EQ(size(t.goal), std::pair(w, h));
    EXPECT_EQ(size(t.goalMask), std::pair(w, h));
    EXPECT_FALSE(t.goalMask.Is24Bit());

    // Each heading is a pixel mapping of east: west mirrored, north turned a
    // quarter to the left, south a quarter to the right.
    const auto same = [](const C_Image& a, int ax, int ay, const C_Image& b, int bx, int by) {
        const int n = a.Is24Bit() ? 3 : 1;
        return std::memcmp(a.GetPixelAddress(ax, ay), b.GetPixelAddress(bx, by), n) == 0;
    };
    const C_Image* sets[] = {t.walking, t.walkingMask, t.eating, t.eatingMask};
    for (const C_Image* set : sets) {
        const C_Image& east = set[kHeadingEast];
        ASSERT_EQ(size(east), std::pair(w, h));
        ASSERT_EQ(size(set[kHeadingWest]), std::pair(w, h));
        ASSERT_EQ(size(set[kHeadingNorth]), std::pair(h, w));
        ASSERT_EQ(size(set[kHeadingSouth]), std::pair(h, w));
        int mismatches = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mismatches += !same(set[kHeadingWest], x, y, east, w - 1 - x, y);
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < h; ++x) {
                mismatches += !same(set[kHeadingNorth], x, y, east, w - 1 - y, x);
                mismatches += !same(set[kHeadingSouth], x, y, east, y, h - 1 - x);
            }
        EXPECT_EQ(mismatches, 0);
    }
    // The mouth faces the way the walker goes.
    const C_Image* mouths = t.eatingMask;
    const auto open = [](const C_Image& mask, int x, int y) { return *mask.GetPixelAddress(x, y) < 64; };
    EXPECT_TRUE(open(mouths[kHeadingEast], w - 2, h / 2));
    EXPECT_FALSE(open(mouths[kHeadingEast], 1, h / 2));
    EXPECT_TRUE(open(mouths[kHeadingWest], 1, h / 2));
    EXPECT_TRUE(open(mouths[kHeadingNorth], h / 2, 1));
    EXPECT_FALSE(open(mouths[kHeadingNorth], h / 2, w - 2));
    EXPECT_TRUE(open(mouths[kHeadingSouth], h / 2, w - 2));
}

TEST_F(AmazedTest, WalkLeavesTheNewPictureBetweenTheWallsAndRedrawsOnlyItsTrail) {
    C_Image picture;
    Picture(picture, 640, 480);
    Player player(picture, kAmazed, SlideShowEngine::kAllEffects);
    ASSERT_TRUE(player.StartsItsTransition());
    TransitionState& t = player.engine.GetTransitionState();
    ASSERT_TRUE(t.maze && t.mazeGrid);
    const C_Maze& maze = *t.maze;
    const CellGrid& grid = *t.mazeGrid;
    EXPECT_TRUE(t.partialRedraw);
    EXPECT_EQ(player.surface.wholeDraws, 1);

    int markers = 0;
    for (int row = 0; row < grid.Rows(); ++row)
        for (int column = 0; column < grid.Columns(); ++column)
            markers += maze.TestCellBits(column, row, MAZE_MARKER) != 0;
    ASSERT_GT(markers, 0);

    // Every walk entry but the last: the last one starts the fade.
    int eatingSteps = 0;
    for (int step = 0; step + 1 < maze.WalkLength(); ++step) {
        const RECT left = t.lastWalkerRect;
        const int parts = player.surface.partDraws;
        ASSERT_TRUE(player.Stepping());
        player.engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
        ASSERT_FALSE(t.fadeStarted) << step;
        EXPECT_EQ(player.surface.wholeDraws, 1) << step;
        EXPECT_EQ(player.surface.partDraws - parts, step == 0 ? 1 : 2) << step;
        EXPECT_TRUE(t.stepPeriod == 20 || t.stepPeriod == 120) << step;
        eatingSteps += t.stepPeriod == 120;
        // The cell left behind shows the new picture on the screen.
        for (int y = left.top; y < left.bottom; ++y)
            for (int x = left.left; x < left.right; ++x)
                ASSERT_TRUE(ShowsPicture(player, picture, x, y)) << step << ": " << x << ", " << y;
    }
    EXPECT_EQ(eatingSteps, markers);

    // Every cell has been walked: passages show the picture, walls stay white.
    for (int row = 0; row < grid.Rows(); ++row) {
        for (int column = 0; column < grid.Columns(); ++column) {
            // The walker stands on its cell; the goal is the walk's last entry.
            if ((column == t.walkerColumn && row == t.walkerRow) ||
                (column == t.goalColumn && row == t.goalRow))
                continue;
            const RECT cell = grid.CellRect(column, row);
            const int midX = (cell.left + cell.right) / 2;
            const int midY = (cell.top + cell.bottom) / 2;
            EXPECT_TRUE(ShowsPicture(player, picture, midX, midY)) << column << ", " << row;
            int c = 0, r = 0;
            const bool west = maze.Neighbour(column, row, MAZE_WEST, c, r) != 0;
            const bool north = maze.Neighbour(column, row, MAZE_NORTH, c, r) != 0;
            EXPECT_EQ(ShowsPicture(player, picture, cell.left, midY), west) << column << ", " << row;
            EXPECT_EQ(ShowsWhite(player, cell.left, midY), !west) << column << ", " << row;
            EXPECT_EQ(ShowsWhite(player, midX, cell.top), !north) << column << ", " << row;
        }
    }
}

TEST_F(AmazedTest, SpritesTurnedAcrossLowCellsLeaveNothingOutsideTheTrail) {
    // 149 x 120: cells of 37 x 30, sprites of 28 x 21; turned north or south
    // a sprite is taller than the trail between two walls.
    C_Image picture;
    Picture(picture, 149, 120);
    Player player(picture, kAmazed, SlideShowEngine::kAllEffects);
    ASSERT_TRUE(player.StartsItsTransition());
    TransitionState& t = player.engine.GetTransitionState();
    ASSERT_EQ(t.walking[kHeadingNorth].GetHeight(), 28);
    C_Image maze;
    ASSERT_TRUE(maze.Copy(&player.engine.GetWorkImage()));
    for (int step = 0; step + 1 < t.maze->WalkLength(); ++step)
        player.engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
    ASSERT_FALSE(t.fadeStarted);
    // Outside the walker's own trail every pixel is the maze's or, where the
    // walker has been, the picture's.
    const C_Image& work = player.engine.GetWorkImage();
    const RECT walker = t.walkerRect;
    int strays = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 149; ++x) {
            if (x >= walker.left && x < walker.right && y >= walker.top && y < walker.bottom)
                continue;
            const BYTE* p = work.GetPixelAddress(x, y);
            strays += std::memcmp(p, maze.GetPixelAddress(x, y), 3) != 0 &&
                      std::memcmp(p, picture.GetPixelAddress(x, y), 3) != 0;
        }
    EXPECT_EQ(strays, 0);
}

TEST_F(AmazedTest, GoalFadesIntoTheNewPictureInTwentyFiveSteps) {
    C_Image picture;
    Picture(picture, 640, 480);
    Player player(picture, kAmazed, SlideShowEngine::kAllEffects);
    ASSERT_TRUE(player.StartsItsTransition());
    TransitionState& t = player.engine.GetTransitionState();
    // The outer wall's corner pixel: white in the faded maze.
    const int x = 0, y = 0;
    int fadeSteps = 0;
    while (player.Stepping() && fadeSteps <= 30) {
        player.engine.OnTimer(IDT_SLIDESHOW_TRANSITION);
        if (!player.Stepping())
            break;
        if (!t.fadeStarted)
            continue;
        ++fadeSteps;
        EXPECT_EQ(t.position, fadeSteps);
        EXPECT_EQ(t.end, 25);
        const BYTE white[3] = {255, 255, 255};
        BYTE expected[3];
        BlendPixelBgr(expected, white, picture.GetPixelAddress(x, y), fadeSteps * 255 / 25);
        const POINT at = player.engine.GetPicturePosition();
        EXPECT_EQ(std::memcmp(player.surface.At(at.x + x, at.y + y), expected, 3), 0) << fadeSteps;
    }
    // The last step is the 25th; it ends on the picture and asks for the next one.
    EXPECT_EQ(fadeSteps + 1, 25);
    EXPECT_EQ(player.engine.GetCurrentTimer(), static_cast<int>(IDT_SLIDESHOW_PICTURE));
    EXPECT_TRUE(ShowsWhole(player, picture));
}

TEST_F(AmazedTest, RunsToTheEndOrCrossFadesWhenNoMazeFits) {
    struct Case {
        int width, height;
        int runs;
    };
    // A maze needs four cells of 30 pixels along the shorter side.
    const Case cases[] = {
        {640, 480, kAmazed}, {33, 95, kCrossFade}, {300, 119, kCrossFade}, {120, 160, kAmazed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        C_Image picture;
        Picture(picture, c.width, c.height);
        Player player(picture, kAmazed, SlideShowEngine::kAllEffects);
        player.Start();
        TransitionState& t = player.engine.GetTransitionState();
        if (c.runs == kAmazed) {
            ASSERT_EQ(player.engine.GetCurrentTransition(), kAmazed);
        } else {
            // Cross Fade's counters and period were started in its place,
            // and nothing of the maze is left behind.
            EXPECT_EQ(player.engine.GetCurrentTransition(), kCrossFade);
            EXPECT_EQ(t.delta, 8);
            EXPECT_EQ(t.end, 255);
            EXPECT_EQ(t.stepPeriod, 40);
            EXPECT_FALSE(t.maze);
            EXPECT_FALSE(t.mazeGrid);
            EXPECT_FALSE(t.walking[kHeadingEast].IsValid());
            EXPECT_FALSE(t.goal.IsValid());
        }
        player.Run();
        EXPECT_FALSE(player.Stepping());
        EXPECT_EQ(player.engine.GetCurrentTimer(), static_cast<int>(IDT_SLIDESHOW_PICTURE));
        EXPECT_TRUE(ShowsWhole(player, picture));
    }
}

}  // namespace transitions_maze_test
