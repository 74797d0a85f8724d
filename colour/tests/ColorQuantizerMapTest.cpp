// The histogram, the inverse colour map and dithering.
#include <gtest/gtest.h>

#include <climits>

#include "colour/ColorQuantizer.h"
#include "colour/tests/QuantizerTestImages.h"
#include "platform/testing/TestEnv.h"

namespace color_quantizer_map_test {

using namespace qtest;

namespace {

class QuantizerMap : public ::testing::Test {
protected:
    TestEnv env;
    C_ColorQuantizer q;

    std::string File(const std::string& name, const std::vector<Rgb>& colours) const {
        const auto path = env.Dir("pal") / name;
        WritePaletteFile(path, PaletteText(colours));
        return path.string();
    }
    std::vector<Rgb> Palette() const { return PaletteOf(q.GetPaletteEntries(), q.GetPaletteSize()); }
};

const std::vector<Rgb> kGreys = {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}};

// Colours far from every grey up to 130, so greys always map to kGreys.
const std::vector<Rgb> kFarColours = {
    {255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0}, {255, 0, 255}, {0, 255, 255}, {255, 128, 0},
    {255, 0, 128}, {128, 255, 0}, {0, 255, 128}, {128, 0, 255}, {0, 128, 255}, {255, 64, 0},  {0, 64, 255}};

Rgb Grey(int v) {
    return {v, v, v};
}

// ---- Error limit ------------------------------------------------------------------------------

TEST_F(QuantizerMap, ErrorLimitTable) {
    const std::pair<int, int> rows[] = {{0, 0},   {1, 1},   {15, 15}, {16, 16}, {17, 16},  {18, 17}, {19, 17},
                                        {20, 18}, {46, 31}, {47, 31}, {48, 32}, {100, 32}, {255, 32}};
    for (const auto& [error, limited] : rows) {
        EXPECT_EQ(q.GetErrorLimit(error), limited) << error;
        EXPECT_EQ(q.GetErrorLimit(-error), -limited) << -error;
    }
}

// Pixel 1 (63) maps to black and passes 7/16 of 63 on: e = 28. Unlimited,
// pixel 2 (40) becomes 68 and maps to grey; limited to 22 it stays black.
TEST_F(QuantizerMap, ErrorIsLimitedOnlyAboveSixteenColours) {
    for (const int size : {3, 16, 17, 256}) {
        std::vector<Rgb> colours = kGreys;
        for (int i = 0; static_cast<int>(colours.size()) < size; ++i)
            colours.push_back(i < static_cast<int>(kFarColours.size()) ? kFarColours[i] : Rgb{255, i, 0});
        C_Image image;
        Make24(image, 2, 1, [](int x, int) { return Grey(x == 0 ? 63 : 40); });
        ASSERT_TRUE(q.Reduce(image, FALSE, FALSE, 256, FALSE, File("p.pal", colours), TRUE));
        ASSERT_EQ(q.GetPaletteSize(), size);
        EXPECT_EQ(Indices(image), (std::vector<int>{0, size > 16 ? 0 : 1})) << size;
    }
}

// ---- Dithering order and state ------------------------------------------------------------------

TEST_F(QuantizerMap, RowsAlternateDirectionStartingLeftToRight) {
    const std::string path = File("greys.pal", kGreys);
    // One row, left to right: 40 -> black (err 40), 0 + 18 -> black, 63 + 8 -> grey.
    C_Image row;
    Make24(row, 3, 1, [](int x, int) { return Grey(x == 0 ? 40 : x == 1 ? 0 : 63); });
    ASSERT_TRUE(q.Reduce(row, FALSE, FALSE, 256, FALSE, path, TRUE));
    EXPECT_EQ(Indices(row), (std::vector<int>{0, 0, 1}));

    // The second stored row (the top one) runs right to left: 63 -> black
    // first, and no error reaches the left pixels enough to make grey.
    C_Image two;
    Make24(two, 3, 2, [](int x, int y) { return y == 1 ? Grey(0) : Grey(x == 0 ? 40 : x == 1 ? 0 : 63); });
    ASSERT_TRUE(q.Reduce(two, FALSE, FALSE, 256, FALSE, path, TRUE));
    EXPECT_EQ(Indices(two), (std::vector<int>{0, 0, 0, 0, 0, 0}));

    // A new image starts left to right again, whatever the last row was.
    C_Image again;
    Make24(again, 3, 1, [](int x, int) { return Grey(x == 0 ? 40 : x == 1 ? 0 : 63); });
    ASSERT_TRUE(q.Reduce(again, FALSE, FALSE, 256, FALSE, path, TRUE));
    EXPECT_EQ(Indices(again), (std::vector<int>{0, 0, 1}));
}

TEST_F(QuantizerMap, DitheringTheSameImageTwiceGivesTheSameResult) {
    C_Image first, other, second;
    Make24(first, 97, 61, PhotoLike);
    Make24(other, 33, 17, [](int x, int y) { return Rgb{x * 7, 255 - y * 9, 128}; });
    Make24(second, 97, 61, PhotoLike);
    ASSERT_TRUE(q.Reduce(first, FALSE, TRUE, 64, TRUE, "", TRUE));
    const std::vector<Rgb> palette = Palette();
    ASSERT_TRUE(q.Reduce(other, FALSE, TRUE, 64, TRUE, "", TRUE));
    ASSERT_TRUE(q.Reduce(second, FALSE, TRUE, 64, TRUE, "", TRUE));
    EXPECT_EQ(Palette(), palette);
    EXPECT_EQ(Indices(second), Indices(first));
}

// Images wider than the error buffer's 32000 columns grow it: the pattern of
// the first test above, at the far right end of wide rows.
TEST_F(QuantizerMap, ImagesWiderThanTheErrorBufferAreDithered) {
    const std::string path = File("greys.pal", kGreys);
    const int w = 33003;
    auto tail = [w](int x) { return Grey(x == w - 3 ? 40 : x == w - 1 ? 63 : 0); };
    C_Image row;
    Make24(row, w, 1, [&](int x, int) { return tail(x); });
    ASSERT_TRUE(q.Reduce(row, FALSE, FALSE, 256, FALSE, path, TRUE));
    std::vector<int> indices = Indices(row);
    EXPECT_EQ(std::vector<int>(indices.end() - 3, indices.end()), (std::vector<int>{0, 0, 1}));

    C_Image two;
    Make24(two, w, 2, [&](int x, int y) { return y == 1 ? Grey(0) : tail(x); });
    ASSERT_TRUE(q.Reduce(two, FALSE, FALSE, 256, FALSE, path, TRUE));
    indices = Indices(two);
    EXPECT_EQ(std::vector<int>(indices.begin() + w - 3, indices.begin() + w), (std::vector<int>{0, 0, 0}));
}

// ---- Histogram ----------------------------------------------------------------------------------

TEST_F(QuantizerMap, HistogramCountsSaturate) {
    // 90000 pixels in cell (0,0,0) and 66000 in (1,0,0) both count 65535,
    // so the one box lies half way: red (65535 * 16 + 65535) / 131070 = 8.
    C_Image image;
    Make24(image, 300, 520, [](int x, int y) { return y * 300 + x < 90000 ? Rgb{1, 1, 1} : Rgb{9, 1, 1}; });
    ASSERT_TRUE(q.Reduce(image, FALSE, TRUE, 3, FALSE, "", FALSE));
    EXPECT_EQ(Palette(), (std::vector<Rgb>{{0, 0, 0}, {8, 4, 4}, {255, 255, 255}}));
}

TEST_F(QuantizerMap, PaletteImagesCountTheirColours) {
    C_Image image;
    Make8(image, 6, 4, {{0, 0, 0}, {9, 9, 9}, {200, 100, 50}}, [](int, int) { return 2; });
    ASSERT_TRUE(q.Reduce(image, FALSE, TRUE, 16, FALSE, "", FALSE));
    EXPECT_EQ(Palette()[1], (Rgb{204, 100, 52}));
    for (int index : Indices(image))
        ASSERT_EQ(index, 1);
}

// ---- Inverse map --------------------------------------------------------------------------------

// The nearest entry to the centre of the pixel's cell; the lower index wins ties.
int BruteNearest(const std::vector<Rgb>& palette, const Rgb& pixel) {
    const int r = (pixel.r >> 3) * 8 + 4, g = (pixel.g >> 3) * 8 + 4, b = (pixel.b >> 3) * 8 + 4;
    int best = 0, bestDist = INT_MAX;
    for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
        const int d = (palette[i].r - r) * (palette[i].r - r) + (palette[i].g - g) * (palette[i].g - g) +
                      (palette[i].b - b) * (palette[i].b - b);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

TEST_F(QuantizerMap, PlainMappingTakesTheNearestColour) {
    for (const int size : {2, 5, 17, 64, 256}) {
        for (const bool paletteSource : {false, true}) {
            Lcg rng{static_cast<std::uint32_t>(size * 7919 + paletteSource)};
            std::vector<Rgb> colours;
            for (int i = 0; i < size; ++i)
                colours.push_back({rng.Next(256), rng.Next(256), rng.Next(256)});
            // Clusters make many cells sit near several entries.
            if (size > 2)
                colours[1] = {colours[0].r ^ 8, colours[0].g, colours[0].b};

            C_Image image;
            std::vector<Rgb> sourceColours;
            if (paletteSource) {
                for (int i = 0; i < 256; ++i)
                    sourceColours.push_back({rng.Next(256), rng.Next(256), rng.Next(256)});
                Make8(image, 40, 30, sourceColours, [&](int, int) { return rng.Next(256); });
            } else {
                Make24(image, 40, 30, [&](int, int) {
                    return Rgb{rng.Next(256), rng.Next(256), rng.Next(256)};
                });
            }
            std::vector<Rgb> pixels;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    pixels.push_back(PixelOf(image, x, y));

            ASSERT_TRUE(q.Reduce(image, FALSE, FALSE, 256, FALSE, File("r.pal", colours), FALSE));
            ASSERT_EQ(Palette(), colours);
            const std::vector<int> indices = Indices(image);
            for (std::size_t i = 0; i < pixels.size(); ++i)
                ASSERT_EQ(indices[i], BruteNearest(colours, pixels[i]))
                    << "size " << size << " pixel " << i << " (" << pixels[i].r << "," << pixels[i].g << ","
                    << pixels[i].b << ")";
        }
    }
}

TEST_F(QuantizerMap, EqualDistanceGoesToTheLowerIndex) {
    // Pixel (100,100,100) sits in the cell centred on itself, 4 from both.
    const Rgb lower{96, 100, 100}, upper{104, 100, 100};
    for (const auto& colours : {std::vector<Rgb>{lower, upper}, std::vector<Rgb>{upper, lower}}) {
        C_Image image;
        Make24(image, 2, 2, [](int, int) { return Grey(100); });
        ASSERT_TRUE(q.Reduce(image, FALSE, FALSE, 256, FALSE, File("tie.pal", colours), FALSE));
        EXPECT_EQ(Indices(image), (std::vector<int>{0, 0, 0, 0}));
    }
}

}  // namespace

}  // namespace color_quantizer_map_test
