#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "effects/tests/ChildChecks.h"
#include "effects/tests/EdgeTestImages.h"
#include "image/Image.h"
#include "image/PixelBuffer.h"
#include "image/tests/ImageTestUtil.h"

namespace edge_map_test {

namespace {

int At(const PixelBuffer& map, int x, int y) {
    return *reinterpret_cast<const std::uint16_t*>(map.GetPixelAddress(x, y));
}

// Rows of the map, top first.
std::vector<std::vector<int>> Rows(const PixelBuffer& map) {
    std::vector<std::vector<int>> rows(map.GetHeight(), std::vector<int>(map.GetWidth()));
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            rows[y][x] = At(map, x, y);
    return rows;
}

constexpr unsigned short kUntouched = 999;

}  // namespace

TEST(EdgeMap, StrengthsOfSmallImages) {
    InitImageCore();
    struct Case {
        const char* name;
        std::unique_ptr<C_Image> image;
        std::vector<std::vector<int>> map;
        int max;
    };
    Case cases[] = {
        {"flat", Rgb(5, 4, [](int, int) { return RGB(100, 100, 100); }),
         std::vector<std::vector<int>>(4, std::vector<int>(5, 0)), 0},
        // |gx| of 765 in each channel on the two columns beside the step.
        {"black to white",
         Rgb(6, 4, [](int x, int) { return x < 3 ? RGB(0, 0, 0) : RGB(255, 255, 255); }),
         {{0, 0, 0, 0, 0, 0}, {0, 0, 2295, 2295, 0, 0}, {0, 0, 2295, 2295, 0, 0}, {0, 0, 0, 0, 0, 0}},
         2295},
        // One channel, rising downwards: |gy| only.
        {"red step down",
         Rgb(4, 5, [](int, int y) { return y < 2 ? RGB(0, 0, 0) : RGB(90, 0, 0); }),
         {{0, 0, 0, 0}, {0, 270, 270, 0}, {0, 270, 270, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
         270},
        // Blue 60 and 30 in the top row: summed |gx| 60, summed |gy| 90; the
        // larger is taken, not their sum.
        {"corner",
         Rgb(3, 3, [](int x, int y) { return y == 0 && x < 2 ? RGB(0, 0, x == 0 ? 60 : 30) : RGB(0, 0, 0); }),
         {{0, 0, 0}, {0, 90, 0}, {0, 0, 0}},
         90},
        // Two pixels wide or high: the map stays 0 and the maximum as it was.
        {"two wide", Rgb(2, 5, [](int x, int) { return x ? RGB(255, 255, 255) : 0; }),
         std::vector<std::vector<int>>(5, std::vector<int>(2, 0)), kUntouched},
        {"two high", Rgb(5, 2, [](int, int y) { return y ? RGB(255, 255, 255) : 0; }),
         std::vector<std::vector<int>>(2, std::vector<int>(5, 0)), kUntouched},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelBuffer map;
        ASSERT_TRUE(map.Allocate(64, 64, 1));
        map.Fill(0x5A);  // a reused buffer: the old bytes must not show through
        unsigned short max = kUntouched;
        ASSERT_TRUE(c.image->ComputeEdgeMap(&map, &max));
        EXPECT_EQ(map.GetBytesPerPixel(), 2);
        EXPECT_EQ(Rows(map), c.map);
        EXPECT_EQ(max, c.max);
    }
}

TEST(EdgeMap, RefusesOtherImagesAndAMissingMap) {
    InitImageCore();
    C_Image grey, empty;
    ASSERT_TRUE(grey.CreateGrey(8, 8));
    const auto rgb = Rgb(8, 8, [](int x, int) { return x * 30; });
    PixelBuffer map;
    unsigned short max = kUntouched;
    EXPECT_FALSE(grey.ComputeEdgeMap(&map, &max));
    EXPECT_FALSE(empty.ComputeEdgeMap(&map, &max));
    EXPECT_FALSE(rgb->ComputeEdgeMap(nullptr, &max));
    EXPECT_EQ(max, kUntouched);
}

// The map is computed in row bands on the pool; one thread gives the same bytes.
TEST(EdgeMapDeathTest, OneThreadGivesTheSameMap) {
    InitImageCore();
    auto digest = [] {
        const auto image = Rgb(333, 517, [](int x, int y) {
            return RGB((x * 7 + y * 3) & 0xFF, (x * y >> 4) & 0xFF, ((x ^ y) * 5) & 0xFF);
        });
        PixelBuffer map;
        unsigned short max = 0;
        if (!image->ComputeEdgeMap(&map, &max))
            return std::uint64_t{0};
        std::uint64_t d = 1469598103934665603ull ^ max;
        for (int y = 0; y < 517; ++y)
            for (int x = 0; x < 333; ++x)
                d = (d ^ static_cast<std::uint64_t>(At(map, x, y))) * 1099511628211ull;
        return d;
    };
    EXPECT_SAME_DIGEST_ON_ONE_THREAD(digest());
}

TEST(EdgeMapDeathTest, AMapThatCannotBeAllocatedFails) {
    InitImageCore();
    EXPECT_IN_ONE_THREAD_CHILD({
        const auto image = Rgb(1500, 1000, [](int x, int) { return x & 0xFF; });
        PixelBuffer map;
        unsigned short max = kUntouched;
        if (!LimitAddressSpace(1 << 20))
            std::_Exit(2);
        const BOOL result = image->ComputeEdgeMap(&map, &max);
        std::_Exit(!result && max == kUntouched ? 0 : 1);
    });
}

TEST(EdgeStrengthAt, PrewittMeasureOnEveryKind) {
    InitImageCore();
    // Left column bright, the rest 0, in each kind.
    const auto rgbImage = Rgb(3, 3, [](int x, int) { return x == 0 ? RGB(255, 255, 255) : 0; });
    const C_Image& rgb = *rgbImage;
    C_Image palette, grey;
    const RGBQUAD colors[2] = {{0, 0, 0, 0}, {0, 0, 90, 0}};  // index 1 is red 90
    ASSERT_TRUE(palette.Create(3, 3, false, colors, 2));
    ASSERT_TRUE(grey.CreateGrey(3, 3));
    for (int y = 0; y < 3; ++y) {
        *palette.GetPixelAddress(0, y) = 1;
        *grey.GetPixelAddress(0, y) = 90;
    }
    struct Case {
        const C_Image* image;
        int x, y, strength;
    } cases[] = {
        {&rgb, 1, 1, 3 * 765 / 6},
        // Outside neighbours repeat the corner: gx 510 and gy 255 a channel.
        {&rgb, 0, 0, 3 * 765 / 6},
        {&rgb, 2, 2, 0},
        {&palette, 1, 1, 270 / 6},  // the palette's red, not the index
        {&grey, 1, 1, 270 / 2},
        {&grey, 0, 2, (180 + 90) / 2},
        {&rgb, -1, 1, 0},
        {&rgb, 1, 3, 0},
        {&grey, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(c.image->EdgeStrengthAt(c.x, c.y), c.strength);
    }
}

}  // namespace edge_map_test
