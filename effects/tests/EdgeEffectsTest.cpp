#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/tests/ChildChecks.h"
#include "effects/tests/EdgeTestImages.h"
#include "effects/tests/EffectsTestUtil.h"
#include "image/Image.h"
#include "image/PixelBlend.h"
#include "image/PixelBuffer.h"

namespace edge_effects_test {

namespace {

constexpr COLORREF kStroke = RGB(10, 20, 30);
constexpr COLORREF kPaper = RGB(200, 210, 220);
constexpr COLORREF kFirst = RGB(250, 0, 0);
constexpr COLORREF kLast = RGB(0, 0, 250);

// A hand-made edge map, rows top first.
std::unique_ptr<PixelBuffer> Map(const std::vector<std::vector<int>>& rows) {
    auto map = std::make_unique<PixelBuffer>();
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    EXPECT_TRUE(map->Allocate(w, h, 2));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *reinterpret_cast<std::uint16_t*>(map->GetPixelAddress(x, y)) =
                static_cast<std::uint16_t>(rows[y][x]);
    return map;
}

// 'S' where the pixel is the stroke colour, '.' the paper colour, '?' else; rows top first.
std::string Marks(const C_Image& image) {
    return ColorMarks(image, kStroke, 'S', kPaper, '.');
}

// A picture with edges everywhere: blocks of four colours.
std::unique_ptr<C_Image> Blocks(int w, int h) {
    return Rgb(w, h, [](int x, int y) {
        const COLORREF colors[4] = {RGB(20, 40, 60), RGB(230, 200, 10), RGB(90, 250, 120), RGB(5, 5, 5)};
        return colors[((x / 4) + 2 * (y / 3)) % 4];
    });
}

}  // namespace

TEST(Sketch, DetailSetsTheThresholdAndFlatAreasAreNeverEdges) {
    InitEffectTables();
    const auto map = Map({{0, 10, 50, 100}, {101, 200, 255, 1}});
    struct Case {
        int max, detail;
        const char* marks;
    } cases[] = {
        {255, 0, "..../..S."},    // T = max: only the strongest
        {255, 100, ".SSS/SSS."},  // T = 255 / 51 = 5
        {255, 20, "..SS/SSS."},   // T = 255 / 11 = 23
        {0, 50, ".SSS/SSSS"},     // T = 0: every strength above 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "max " << c.max << " detail " << c.detail);
        const auto image = Rgb(4, 2, [](int, int) { return RGB(1, 2, 3); });
        ASSERT_EQ(image->Sketch(map.get(), c.max, c.detail, 100, FALSE, kStroke, kPaper, FALSE, nullptr,
                                nullptr, nullptr),
                  1);
        EXPECT_EQ(Marks(*image), c.marks);
    }
    // A flat picture with its own map (maximum 0) is all paper.
    const auto flat = Rgb(5, 4, [](int, int) { return RGB(9, 9, 9); });
    ASSERT_EQ(flat->Sketch(nullptr, 0, 50, 100, TRUE, kStroke, kPaper, FALSE, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(Marks(*flat), "...../...../...../.....");
}

// A thick stroke paints six neighbours before later pixels overwrite them with
// their own colour: right, below and below-left end up as paper.
TEST(Sketch, ThickStrokesFollowThePixelOrder) {
    InitEffectTables();
    struct Case {
        int x, y;
        const char* marks;
    } cases[] = {
        {2, 2, "...../..SS./.SS../...../....."},
        {4, 0, "...SS/...../...../...../....."},
        {0, 4, "...../...../...../SS.../S...."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        std::vector<std::vector<int>> rows(5, std::vector<int>(5, 0));
        rows[c.y][c.x] = 40;
        const auto image = Rgb(5, 5, [](int, int) { return 0; });
        ASSERT_EQ(image->Sketch(Map(rows).get(), 40, 0, 100, TRUE, kStroke, kPaper, FALSE, nullptr, nullptr,
                                nullptr),
                  1);
        EXPECT_EQ(Marks(*image), c.marks);
    }
}

// The strokes painted one pixel after the other, as the look is defined,
// against the effect on a map with many neighbouring edges of many colours.
TEST(Sketch, ThickStrokesMatchPaintingPixelByPixel) {
    InitEffectTables();
    const int w = 13, h = 9, threshold = 40;  // 160 / (6 / 2 + 1)
    std::vector<std::vector<int>> rows(h, std::vector<int>(w));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows[y][x] = (x * 37 + y * 101 + x * y * 13) % 160;
    C_GradientStops stops = TwoStops(kFirst, kLast);
    std::vector<COLORREF> painted(w * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int f = rows[y][x];
            if (f == 0 || f < threshold) {
                painted[y * w + x] = kPaper;
                continue;
            }
            const COLORREF color = TableColor(stops, (f - threshold) % 256);
            const int around[6][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, -1}, {-1, 1}};
            for (const auto& d : around)
                if (x + d[0] >= 0 && x + d[0] < w && y + d[1] >= 0 && y + d[1] < h)
                    painted[(y + d[1]) * w + x + d[0]] = color;
            painted[y * w + x] = color;
        }
    const auto image = Rgb(w, h, [](int, int) { return 0; });
    ASSERT_EQ(
        image->Sketch(Map(rows).get(), 160, 6, 100, TRUE, kStroke, kPaper, TRUE, &stops, nullptr, nullptr),
        1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(ColorAt(*image, x, y), painted[y * w + x]) << x << "," << y;
}

TEST(Sketch, GradientStrokesTakeTheTableAtStrengthMinusThresholdModulo256) {
    InitEffectTables();
    // T = 100 (detail 0): strengths 100, 355 and 356 give entries 0, 255 and 0.
    const auto map = Map({{100, 355, 356, 99}});
    C_GradientStops stops = TwoStops(kFirst, kLast);
    const auto image = Rgb(4, 1, [](int, int) { return 0; });
    ASSERT_EQ(image->Sketch(map.get(), 100, 0, 100, FALSE, kStroke, kPaper, TRUE, &stops, nullptr, nullptr),
              1);
    EXPECT_EQ(ColorAt(*image, 0, 0), kFirst);
    EXPECT_EQ(ColorAt(*image, 1, 0), kLast);
    EXPECT_EQ(ColorAt(*image, 2, 0), kFirst);
    EXPECT_EQ(ColorAt(*image, 3, 0), kPaper);
}

TEST(Sketch, ItsOwnMapEqualsAGivenOne) {
    InitEffectTables();
    const auto given = Blocks(23, 17);
    const auto own = Blocks(23, 17);
    PixelBuffer map;
    unsigned short max = 0;
    ASSERT_TRUE(given->ComputeEdgeMap(&map, &max));
    ASSERT_EQ(given->Sketch(&map, max, 40, 100, TRUE, kStroke, kPaper, FALSE, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(own->Sketch(nullptr, 0, 40, 100, TRUE, kStroke, kPaper, FALSE, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(Pixels(*own), Pixels(*given));
    EXPECT_NE(Marks(*own).find('S'), std::string::npos);
    EXPECT_NE(Marks(*own).find('.'), std::string::npos);
}

TEST(EdgeGlow, RadiusIsHeldBetweenOneAnd32) {
    InitEffectTables();
    // 80 pixels: intensity i gives i x 80 / 1000.
    auto glow = [](int intensity) {
        const auto image = Rgb(80, 80, [](int x, int y) {
            return (x - 40) * (x - 40) + (y - 40) * (y - 40) < 100 ? 0xFFFFFF : 0;
        });
        C_GradientStops stops = TwoStops(kFirst, kLast);
        EXPECT_EQ(image->EdgeGlow(nullptr, 0, 50, 100, intensity, TRUE, &stops, nullptr, nullptr), 1);
        return Pixels(*image);
    };
    const auto one = glow(13);
    EXPECT_EQ(glow(1), one);  // 0 is raised to 1
    EXPECT_NE(glow(25), one);
    const auto most = glow(400);  // 32
    EXPECT_EQ(glow(100000), most);
    EXPECT_NE(glow(375), most);
}

TEST(EdgeGlow, ColoursByGlowAndTheBlackBackgroundFlag) {
    InitEffectTables();
    C_GradientStops stops = TwoStops(kFirst, kLast);
    // A wide band of edges on the left (strength 500), nothing on the right.
    std::vector<std::vector<int>> rows(12, std::vector<int>(30, 0));
    for (auto& row : rows)
        for (int x = 0; x < 10; ++x)
            row[x] = 500;
    const auto map = Map(rows);
    for (const BOOL black : {TRUE, FALSE}) {
        SCOPED_TRACE(black);
        const auto image = Rgb(30, 12, [](int, int) { return RGB(7, 7, 7); });
        ASSERT_EQ(image->EdgeGlow(map.get(), 500, 0, 100, 1, black, &stops, nullptr, nullptr), 1);
        EXPECT_EQ(ColorAt(*image, 2, 5), kFirst);  // full glow: entry 0
        EXPECT_EQ(ColorAt(*image, 29, 5), black ? RGB(0, 0, 0) : kLast);
    }
    // A flat picture has no edges at all.
    for (const BOOL black : {TRUE, FALSE}) {
        const auto flat = Rgb(9, 9, [](int, int) { return RGB(7, 7, 7); });
        ASSERT_EQ(flat->EdgeGlow(nullptr, 0, 50, 100, 4, black, &stops, nullptr, nullptr), 1);
        for (COLORREF c : {ColorAt(*flat, 0, 0), ColorAt(*flat, 4, 4), ColorAt(*flat, 8, 8)})
            EXPECT_EQ(c, black ? RGB(0, 0, 0) : kLast);
    }
}

TEST(EdgeFill, DistanceFromTheEdgesPicksTheColour) {
    InitEffectTables();
    C_GradientStops stops = TwoStops(kFirst, kLast);
    // Column 0 is the edge; distances 1 .. 7 along the rows, D = 7, and
    // m = (D / 2 + d x 255) / D: 36, 73, 109, 146, 182, 219, 255.
    std::vector<std::vector<int>> rows(3, std::vector<int>(7, 0));
    for (auto& row : rows)
        row[0] = 100;
    const auto image = Rgb(7, 3, [](int, int) { return RGB(7, 7, 7); });
    ASSERT_EQ(image->EdgeFill(Map(rows).get(), 100, 0, 100, &stops, nullptr, nullptr), 1);
    const int m[7] = {36, 73, 109, 146, 182, 219, 255};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(ColorAt(*image, x, 1), TableColor(stops, 255 - m[x])) << x;
    EXPECT_EQ(ColorAt(*image, 6, 2), kFirst);
}

TEST(EdgeFill, NoEdgeChangesNothing) {
    InitEffectTables();
    C_GradientStops stops = TwoStops(kFirst, kLast);
    const auto flat = Rgb(9, 6, [](int, int) { return RGB(7, 8, 9); });
    const auto before = Pixels(*flat);
    EXPECT_EQ(flat->EdgeFill(nullptr, 0, 20, 100, &stops, nullptr, nullptr), 1);
    EXPECT_EQ(Pixels(*flat), before);
    // Strengths below the threshold are no edges either.
    const auto map = Map({{0, 5, 9, 0}});
    const auto image = Rgb(4, 1, [](int x, int) { return RGB(x, 8, 9); });
    const auto original = Pixels(*image);
    EXPECT_EQ(image->EdgeFill(map.get(), 10, 0, 100, &stops, nullptr, nullptr), 1);
    EXPECT_EQ(Pixels(*image), original);
}

TEST(GradientColorize, BrightnessRepeatsAndInversion) {
    InitEffectTables();
    C_GradientStops stops = TwoStops(kFirst, kLast);
    struct Case {
        int repeats;
        BOOL inverted;
        COLORREF pixel, result;
    } cases[] = {
        {1, FALSE, RGB(0, 0, 0), kFirst},
        {1, FALSE, RGB(255, 255, 255), kLast},
        {1, TRUE, RGB(0, 0, 0), kLast},
        {1, TRUE, RGB(255, 255, 255), kFirst},
        // The mean of the channels: (30 + 0 + 0) / 3 = 10.
        {1, FALSE, RGB(30, 0, 0), TableColor(stops, 10)},
        // Two repeats: grey 128 is position 256, the top of the first repeat
        // mirrored: entry 255; white (510) is entry 1.
        {2, FALSE, RGB(128, 128, 128), kLast},
        {2, FALSE, RGB(255, 255, 255), TableColor(stops, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.repeats << " " << c.inverted << " " << std::hex << c.pixel);
        const auto image = Rgb(2, 1, [&](int, int) { return c.pixel; });
        ASSERT_EQ(image->GradientColorize(100, c.repeats, &stops, nullptr, c.inverted, FALSE, nullptr), 1);
        EXPECT_EQ(ColorAt(*image, 1, 0), c.result);
    }
}

TEST(GradientColorize, OpacityAndGradientOpacitiesWeighTheColour) {
    InitEffectTables();
    C_GradientStops stops = TwoStops(kFirst, kLast);
    // 50 % is 128: per channel multiply(128, colour) + multiply(127, pixel).
    const auto image = Rgb(1, 1, [](int, int) { return RGB(0, 0, 0); });
    ASSERT_EQ(image->GradientColorize(50, 1, &stops, nullptr, FALSE, FALSE, nullptr), 1);
    EXPECT_EQ(ColorAt(*image, 0, 0), RGB(pixel_blend::Multiply(128, 250), 0, 0));
    // Opacity stops all black: nothing shows, unless they are not used.
    C_GradientStops clear = TwoStops(0, 0);
    for (const BOOL use : {TRUE, FALSE}) {
        const auto grey = Rgb(1, 1, [](int, int) { return RGB(0, 0, 0); });
        ASSERT_EQ(grey->GradientColorize(100, 1, &stops, &clear, FALSE, use, nullptr), 1);
        EXPECT_EQ(ColorAt(*grey, 0, 0), use ? RGB(0, 0, 0) : kFirst);
    }
}

TEST(EdgeEffects, OtherImageKindsAreRefused) {
    InitEffectTables();
    C_GradientStops stops = TwoStops(kFirst, kLast);
    const RGBQUAD colors[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        C_Image image;
        if (kind == 0) {
            ASSERT_TRUE(image.CreateGrey(6, 5));
        } else if (kind == 1) {
            ASSERT_TRUE(image.Create(6, 5, false, colors, 2));
        }
        if (image.IsValid())
            *image.GetPixelAddress(2, 2) = 1;
        const std::uint64_t before = PixelDigest(image);
        EXPECT_EQ(image.Sketch(nullptr, 0, 50, 100, TRUE, kStroke, kPaper, FALSE, nullptr, nullptr, nullptr),
                  0);
        EXPECT_EQ(image.EdgeGlow(nullptr, 0, 50, 100, 4, TRUE, &stops, nullptr, nullptr), 0);
        EXPECT_EQ(image.EdgeFill(nullptr, 0, 50, 100, &stops, nullptr, nullptr), 0);
        // Gradient Colorize leaves them alone and succeeds.
        EXPECT_EQ(image.GradientColorize(100, 1, &stops, nullptr, FALSE, FALSE, nullptr), 1);
        EXPECT_EQ(PixelDigest(image), before);
    }
    // A map that is not this image's size is not read.
    const auto image = Blocks(8, 6);
    const auto before = Pixels(*image);
    const auto small = Map({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(image->Sketch(small.get(), 6, 50, 100, TRUE, kStroke, kPaper, FALSE, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(image->EdgeGlow(small.get(), 6, 50, 100, 4, TRUE, &stops, nullptr, nullptr), 0);
    EXPECT_EQ(image->EdgeFill(small.get(), 6, 50, 100, &stops, nullptr, nullptr), 0);
    EXPECT_EQ(Pixels(*image), before);
}

namespace {

// An effect on an image with a selection mask (or none) and an edge map
// with its maximum (or none).
using Effect = std::function<int(C_Image& image, const C_Image* mask, const PixelBuffer* map, int max)>;
struct NamedEffect {
    const char* name;
    Effect run;
    bool ownMap;     // computes an edge map when none is given
    bool workImage;  // needs work images besides the map
};

// The effects drawn through a selection mask, with settings that change every pixel.
std::vector<NamedEffect> MaskedEffects() {
    static C_GradientStops stops = TwoStops(kFirst, kLast);
    return {
        {"Sketch",
         [](C_Image& i, const C_Image* m, const PixelBuffer* map, int max) {
             return i.Sketch(map, max, 60, 100, TRUE, kStroke, kPaper, TRUE, &stops, nullptr, m);
         },
         true, false},
        {"Edge Glow",
         [](C_Image& i, const C_Image* m, const PixelBuffer* map, int max) {
             return i.EdgeGlow(map, max, 60, 100, 40, FALSE, &stops, nullptr, m);
         },
         true, true},
        {"Edge Fill",
         [](C_Image& i, const C_Image* m, const PixelBuffer* map, int max) {
             return i.EdgeFill(map, max, 60, 100, &stops, nullptr, m);
         },
         true, true},
        {"Gradient Colorize",
         [](C_Image& i, const C_Image* m, const PixelBuffer*, int) {
             return i.GradientColorize(100, 3, &stops, nullptr, FALSE, FALSE, m);
         },
         false, false},
    };
}

}  // namespace

// Masked pixels keep their value, selected ones take the effect, half-selected
// ones half of it; an empty selection changes nothing.
TEST(EdgeEffects, PartialAndEmptyMasks) {
    InitEffectTables();
    const auto half = Grey(24, 18, [](int x, int) { return x < 8 ? 255 : x < 10 ? 128 : 0; });
    const auto empty = Grey(24, 18, [](int, int) { return 0; });
    for (const NamedEffect& effect : MaskedEffects()) {
        SCOPED_TRACE(effect.name);
        const auto original = Blocks(24, 18);
        const auto full = Blocks(24, 18);
        const auto masked = Blocks(24, 18);
        const auto untouched = Blocks(24, 18);
        ASSERT_EQ(effect.run(*full, nullptr, nullptr, 0), 1);
        ASSERT_EQ(effect.run(*masked, half.get(), nullptr, 0), 1);
        ASSERT_EQ(effect.run(*untouched, empty.get(), nullptr, 0), 1);
        EXPECT_EQ(Pixels(*untouched), Pixels(*original));
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 24; ++x) {
                const BYTE* o = original->GetPixelAddress(x, y);
                const BYTE* f = full->GetPixelAddress(x, y);
                const BYTE* m = masked->GetPixelAddress(x, y);
                for (int c = 0; c < 3; ++c) {
                    const int expected = x < 8 ? f[c] : x < 10 ? BlendChannel(o[c], f[c], 128) : o[c];
                    ASSERT_EQ(m[c], expected) << x << "," << y << " channel " << c;
                }
            }
        EXPECT_NE(Pixels(*full), Pixels(*original));
    }
}

// The edge masks, glows, fills and colourings are made in row bands.
TEST(EdgeEffectsDeathTest, OneThreadGivesTheSameBytes) {
    InitEffectTables();
    auto digest = [] {
        const auto mask =
            Grey(333, 517, [](int x, int y) { return (x * 3 + y * 5) % 7 == 0 ? 0 : (x + y) & 0xFF; });
        std::uint64_t d = 1469598103934665603ull;
        for (const NamedEffect& effect : MaskedEffects()) {
            const auto image = Rgb(333, 517, [](int x, int y) {
                return RGB((x * 7 + y * 3) & 0xFF, ((x / 9) * (y / 7) * 37) & 0xFF, ((x ^ y) * 5) & 0xFF);
            });
            if (effect.run(*image, mask.get(), nullptr, 0) != 1)
                return std::uint64_t{0};
            d = PixelDigest(*image, d);
        }
        return d;
    };
    EXPECT_SAME_DIGEST_ON_ONE_THREAD(digest());
}

// With too little memory for a work image, mask or map every effect that
// needs one fails and leaves the picture as it was; Sketch with a given map
// and Gradient Colorize need none.
TEST(EdgeEffectsDeathTest, FailedAllocationsLeaveTheImageUnchanged) {
    InitEffectTables();
    for (const NamedEffect& effect : MaskedEffects()) {
        for (const bool givenMap : {false, true}) {
            if (givenMap && !effect.ownMap)
                continue;
            const bool fails = (effect.ownMap && !givenMap) || effect.workImage;
            SCOPED_TRACE(testing::Message() << effect.name << (givenMap ? " with a map" : ""));
            EXPECT_IN_ONE_THREAD_CHILD({
                const auto image = Blocks(1200, 1000);
                const auto mask = Grey(1200, 1000, [](int x, int) { return x & 0xFF; });
                PixelBuffer map;
                unsigned short max = 0;
                if (givenMap && !image->ComputeEdgeMap(&map, &max))
                    std::_Exit(2);
                const std::uint64_t before = PixelDigest(*image);
                if (!LimitAddressSpace(1 << 20))
                    std::_Exit(3);
                const int result = effect.run(*image, mask.get(), givenMap ? &map : nullptr, max);
                const bool unchanged = PixelDigest(*image) == before;
                std::_Exit((fails ? result == 0 && unchanged : result == 1 && !unchanged) ? 0 : 1);
            });
        }
    }
}

}  // namespace edge_effects_test
