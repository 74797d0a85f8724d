#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/ColorModels.h"
#include "common/Random.h"
#include "effects/tests/EffectsTestUtil.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "image/PixelBlend.h"
#include "image/tests/ImageTestUtil.h"
#include "platform/ParallelRows.h"

namespace {

using Kernel = int[7][7];

class Filters : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitImageCore();
        BuildLookupTables();
    }
};

// A 24-bit image of pseudo-random bytes (or a grey one).
void MakeNoise(C_Image& image, int w, int h, bool is24, unsigned seed) {
    if (is24)
        ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    else
        ASSERT_TRUE(image.CreateGrey(w, h));
    std::mt19937 random(seed);
    const int n = is24 ? 3 : 1;
    for (int y = 0; y < h; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        for (int i = 0; i < w * n; ++i)
            p[i] = static_cast<BYTE>(random());
    }
}

void MakeFlat(C_Image& image, int w, int h, BYTE b, BYTE g, BYTE r) {
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = b, p[1] = g, p[2] = r;
        }
}

// Pixel (x, y) is (x, y, x + y).
void MakeCoordinatesAndSum(C_Image& image, int w, int h) {
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = static_cast<BYTE>(x), p[1] = static_cast<BYTE>(y), p[2] = static_cast<BYTE>(x + y);
        }
}

void Copy(C_Image& to, const C_Image& from) {
    ASSERT_TRUE(to.Copy(&from));
}

// The plain rule over the whole image, pixel by pixel: every kernel entry
// weighs the edge-repeated pixel at (x + c - 3, y + r - 3); bias + sum /
// divisor (64-bit, truncated), clamped; mode 1 the intensity, 2 the HSV value
// with the pixel's hue and saturation. The image's bytes, top row first.
std::vector<int> PlainFilter(const C_Image& image, const Kernel& k, int bias, int divisor, int mode) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    const bool is24 = image.Is24Bit();
    const int n = is24 ? 3 : 1;
    auto at = [&](int x, int y) {
        return image.GetPixelAddress(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
    };
    auto value = [&](const BYTE* p, int channel) {
        if (!is24 || mode == 0)
            return int{p[channel]};
        if (mode == 1)
            return (p[0] + p[1] + p[2]) / 3;
        return int{std::max({p[0], p[1], p[2]})};
    };
    const int d = divisor == 0 ? 1 : divisor;
    std::vector<int> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int result[3] = {};
            for (int channel = 0; channel < n; ++channel) {
                std::int64_t sum = 0;
                for (int r = 0; r < 7; ++r)
                    for (int c = 0; c < 7; ++c)
                        sum += std::int64_t{k[r][c]} * value(at(x + c - 3, y + r - 3), channel);
                result[channel] = static_cast<int>(std::clamp<std::int64_t>(bias + sum / d, 0, 255));
            }
            const BYTE* own = image.GetPixelAddress(x, y);
            if (is24 && mode == 1) {
                result[1] = result[2] = result[0];
            } else if (is24 && mode == 2) {
                int hue, saturation, v, red, green, blue;
                RgbToHsv(own[2], own[1], own[0], hue, saturation, v);
                HsvToRgb(hue, saturation, result[0], red, green, blue);
                result[0] = blue, result[1] = green, result[2] = red;
            }
            out.insert(out.end(), result, result + n);
        }
    return out;
}

void RandomKernel(Kernel& k, std::mt19937& random, int limit, int density) {
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            k[r][c] = static_cast<int>(random() % 100) < density
                          ? static_cast<int>(random() % (2 * limit + 1)) - limit
                          : 0;
}

// The benchmark's kernel: the outer product of 1 1 2 2 2 1 1 (divisor 100).
void SmoothKernel(Kernel& k) {
    const int v[7] = {1, 1, 2, 2, 2, 1, 1};
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            k[r][c] = v[r] * v[c];
}

BOOL Filter(C_Image& image, const Kernel& k, int bias, int divisor, int mode, const C_Image* mask = nullptr,
            int opacity = 255, int paintMode = 0) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    return image.ApplyFilter(paintMode, opacity, 50, 0, 0, w, h, mask, k, bias, divisor, mode, nullptr, 0, 0);
}

// Runs f with every row band on this thread: a call made inside a band runs inline.
void OnOneThread(const std::function<void()>& f) {
    ParallelRows(1, 1, [&](int, int) { f(); });
}

}  // namespace

// Whatever the kernel, divisor, bias, channel mode or depth, the bytes are
// those of the plain rule, on one thread and on the pool.
TEST_F(Filters, ConvolutionGivesThePlainRulesBytes) {
    std::mt19937 random(7);
    struct Case {
        const char* name;
        int limit;    // kernel entries in -limit..limit
        int density;  // percent of non-zero entries
        int bias;
        int divisor;
    };
    const std::vector<Case> cases = {
        {"dense full range", 255, 100, 0, 255},
        {"dense, small divisor", 255, 100, 17, 3},
        {"sparse", 9, 20, -40, 7},
        {"negative divisor", 30, 60, 5, -9},
        {"divisor 0 counts as 1", 2, 50, 128, 0},
        {"beyond the fast range", 100000, 80, 3, 10007},
        {"huge bias", 5, 50, 2000000000, 1},
    };
    for (const bool is24 : {true, false}) {
        for (const Case& c : cases) {
            for (int mode = 0; mode < 3; ++mode) {
                SCOPED_TRACE(testing::Message()
                             << c.name << (is24 ? " 24-bit" : " grey") << " mode " << mode);
                Kernel k;
                RandomKernel(k, random, c.limit, c.density);
                C_Image image, single;
                MakeNoise(image, 37, 29, is24, static_cast<unsigned>(random()));
                Copy(single, image);
                const std::vector<int> expected = PlainFilter(image, k, c.bias, c.divisor, mode);
                ASSERT_TRUE(Filter(image, k, c.bias, c.divisor, mode));
                EXPECT_EQ(Pixels(image), expected);
                OnOneThread([&] { ASSERT_TRUE(Filter(single, k, c.bias, c.divisor, mode)); });
                EXPECT_EQ(Pixels(single), expected);
            }
        }
    }
    // The benchmark's kernel over a row wider than one pass of the inner loop.
    Kernel k;
    SmoothKernel(k);
    C_Image image;
    MakeNoise(image, 301, 19, true, 3);
    const std::vector<int> expected = PlainFilter(image, k, 0, 100, 0);
    ASSERT_TRUE(Filter(image, k, 0, 100, 0));
    EXPECT_EQ(Pixels(image), expected);
}

// Every quotient a one-tap kernel can give, against every divisor: the
// division is exact where it decides a byte.
TEST_F(Filters, EveryDivisorTruncatesExactly) {
    C_Image ramp;
    ASSERT_TRUE(ramp.CreateGrey(256, 1));
    for (int x = 0; x < 256; ++x)
        *ramp.GetPixelAddress(x, 0) = static_cast<BYTE>(x);
    for (const int weight : {255, -255, 97}) {
        Kernel k = {};
        k[3][3] = weight;
        const int bias = weight < 0 ? 255 : 0;
        for (int divisor = 1; divisor <= 255; ++divisor) {
            C_Image image;
            Copy(image, ramp);
            ASSERT_TRUE(Filter(image, k, bias, divisor, 0));
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(*image.GetPixelAddress(x, 0), std::clamp(bias + weight * x / divisor, 0, 255))
                    << "weight " << weight << " divisor " << divisor << " x " << x;
        }
    }
}

// The kernel is a correlation: a single 1 at row r, column c makes every
// pixel the one at (x + c - 3, y + r - 3), the rectangle's edge pixels
// repeated beyond it (also where the image goes on past a sub-rectangle).
TEST_F(Filters, OneOffCentreTapMovesTheImageAsTheCorrelationSays) {
    constexpr int W = 12, H = 9;
    C_Image original;
    MakeCoordinatesAndSum(original, W, H);
    struct Case {
        int r, c;
        RECT rect;  // left, top, right, bottom
    };
    const std::vector<Case> cases = {
        {1, 5, {0, 0, W, H}},    // from two columns right, two rows up
        {6, 0, {0, 0, W, H}},    // from three columns left, three rows down
        {3, 3, {0, 0, W, H}},    // unchanged
        {0, 6, {2, 3, 9, 7}},    // a sub-rectangle repeats its own edges
        {5, 2, {-4, 6, 5, 30}},  // a rectangle past the image is cut to it
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message()
                     << "tap " << t.r << "," << t.c << " rect " << t.rect.left << "," << t.rect.top);
        Kernel k = {};
        k[t.r][t.c] = 1;
        C_Image image;
        Copy(image, original);
        const RECT& q = t.rect;
        ASSERT_TRUE(image.ApplyFilter(0, 255, 0, q.left, q.top, q.right - q.left, q.bottom - q.top, nullptr,
                                      k, 0, 1, 0, nullptr, 0, 0));
        const int left = std::max<int>(q.left, 0), top = std::max<int>(q.top, 0);
        const int right = std::min<int>(q.right, W), bottom = std::min<int>(q.bottom, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool inside = x >= left && x < right && y >= top && y < bottom;
                const int fx = inside ? std::clamp(x + t.c - 3, left, right - 1) : x;
                const int fy = inside ? std::clamp(y + t.r - 3, top, bottom - 1) : y;
                ASSERT_EQ(image.GetPixelColor(x, y), original.GetPixelColor(fx, fy)) << x << "," << y;
            }
    }
}

// The predefined table by its flat-area results (Trace Contour 255, Emboss
// grey 128, edges 0 up to the borders) and n taken modulo 13.
TEST_F(Filters, PredefinedFiltersOnAFlatArea) {
    struct Case {
        int n;
        BYTE b, g, r;  // the flat result
    };
    // The flat colour is (blue 30, green 90, red 200).
    const std::vector<Case> cases = {
        {0, 30, 90, 200},     // Edge Enhance: (6 - 4)c / 2
        {1, 30, 90, 200},     // Edge Enhance More: (5 - 4)c
        {2, 0, 0, 0},         // Find Edges
        {3, 0, 0, 0},         // Find Vertical Edges
        {4, 0, 0, 0},         // Find Horizontal Edges
        {5, 255, 255, 255},   // Trace Contour: bias 255
        {6, 30, 90, 200},     // Blur: 3c / 3
        {7, 30, 90, 200},     // Blur More: 5c / 5
        {8, 30, 90, 200},     // Soften: 5c / 5
        {9, 30, 90, 200},     // Soften More: 9c / 9
        {10, 30, 90, 200},    // Sharpen: 5c / 5
        {11, 30, 90, 200},    // Sharpen More: 4c / 4
        {12, 128, 128, 128},  // Emboss: intensity, grey 128
        {13 + 2, 0, 0, 0},    // 15 is Find Edges again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        C_Image image;
        MakeFlat(image, 9, 7, 30, 90, 200);
        ASSERT_TRUE(image.ApplyPredefinedFilter(0, 255, 0, 0, 0, 9, 7, nullptr, c.n, nullptr, 0, 0));
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(image.GetPixelColor(x, y), RGB(c.r, c.g, c.b)) << x << "," << y;
    }
}

// The weight is the opacity, scaled by the mask byte (floor(m x opacity /
// 255)): 0 keeps the pixel, 255 applies the opacity; pixels past a smaller
// mask count as 0, and an all-zero mask changes nothing.
TEST_F(Filters, MasksScaleTheOpacity) {
    constexpr int W = 11, H = 6;
    Kernel k = {};
    k[3][3] = 1;
    const int bias = 100;  // every channel becomes its value + 100, clamped
    C_Image original;
    MakeNoise(original, W, H, true, 11);
    C_Image partial;
    ASSERT_TRUE(partial.CreateGrey(7, 4));  // covers x < 7, y < 4
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            *partial.GetPixelAddress(x, y) = static_cast<BYTE>((x * 40 + y * 70) % 256);
    *partial.GetPixelAddress(0, 0) = 255;
    *partial.GetPixelAddress(1, 0) = 0;
    C_Image empty;
    ASSERT_TRUE(empty.CreateGrey(W, H));
    for (const int opacity : {255, 200}) {
        for (const C_Image* mask : {&partial, &empty}) {
            SCOPED_TRACE(testing::Message()
                         << "opacity " << opacity << (mask == &empty ? " empty" : " partial"));
            C_Image image;
            Copy(image, original);
            ASSERT_TRUE(Filter(image, k, bias, 1, 0, mask, opacity));
            int mw = 0, mh = 0;
            mask->GetSize(mw, mh);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const int m = x < mw && y < mh ? *mask->GetPixelAddress(x, y) : 0;
                    const int weight = m * opacity / 255;
                    const BYTE* before = original.GetPixelAddress(x, y);
                    BYTE result[3], expected[3];
                    for (int c = 0; c < 3; ++c)
                        result[c] = static_cast<BYTE>(std::min(before[c] + bias, 255));
                    BlendPixelBgr(expected, before, result, weight);
                    const BYTE* after = image.GetPixelAddress(x, y);
                    ASSERT_EQ(std::vector<int>(after, after + 3), std::vector<int>(expected, expected + 3))
                        << x << "," << y << " mask " << m;
                }
        }
    }
}

// The paint mode combines the filtered colour with the pixel: the blend
// tables, dissolve by its probability, and a grey image's HSL modes fall back
// to normal.
TEST_F(Filters, PaintModesCombineTheColourWithThePixel) {
    Kernel identity = {};
    identity[3][3] = 1;
    struct Case {
        const char* name;
        bool is24;
        int mode;
        int dissolve;
        std::function<int(int)> expected;  // of the pixel's byte (the paint colour equals it)
    };
    const std::vector<Case> cases = {
        {"multiply", true, 2, 0, [](int v) { return pixel_blend::Multiply(v, v); }},
        {"screen grey", false, 3, 0, [](int v) { return pixel_blend::Screen(v, v); }},
        {"difference", true, 13, 0, [](int) { return 0; }},
        {"dissolve 100 paints", true, 1, 100, [](int v) { return v; }},
        {"HSL on grey is normal", false, 16, 0, [](int v) { return v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_Image image, original;
        MakeNoise(image, 13, 5, c.is24, 5);
        Copy(original, image);
        ASSERT_TRUE(image.ApplyFilter(c.mode, 255, c.dissolve, 0, 0, 13, 5, nullptr, identity, 0, 1, 0,
                                      nullptr, 0, 0));
        const std::vector<int> before = Pixels(original), after = Pixels(image);
        for (std::size_t i = 0; i < before.size(); ++i)
            ASSERT_EQ(after[i], c.expected(before[i])) << i;
    }
    // Dissolve 0 never paints: Find Edges on a flat area would give 0.
    C_Image flat;
    MakeFlat(flat, 6, 6, 10, 20, 30);
    ASSERT_TRUE(flat.ApplyPredefinedFilter(1, 255, 0, 0, 0, 6, 6, nullptr, 2, nullptr, 0, 0));
    EXPECT_EQ(flat.GetPixelColor(3, 3), RGB(30, 20, 10));
}

// Palette images, unusable masks and sources that do not fit are refused
// with nothing changed; so is a rectangle whose bordered copy cannot be made.
TEST_F(Filters, RefusalsChangeNothing) {
    Kernel k = {};
    k[0][0] = 1;
    const std::vector<RGBQUAD> table = GreyRamp(16);  // 16 entries: a palette, not grey
    C_Image palette;
    ASSERT_TRUE(palette.Create(5, 5, false, table.data(), 16));
    palette.FillBits(3);
    C_Image colour;
    MakeNoise(colour, 8, 8, true, 2);
    C_Image mask24;
    ASSERT_TRUE(mask24.Create(8, 8, true, nullptr, 0));
    C_Image smallSource, rankSource, greySource;
    ASSERT_TRUE(smallSource.Create(10, 10, true, nullptr, 0));  // needs 8 + 6
    ASSERT_TRUE(rankSource.Create(9, 10, true, nullptr, 0));    // needs 8 + 2
    ASSERT_TRUE(greySource.CreateGrey(14, 14));
    struct Case {
        const char* name;
        C_Image* image;
        std::function<BOOL(C_Image&)> run;
    };
    const std::vector<Case> cases = {
        {"palette filter", &palette,
         [&](C_Image& i) {
             return i.ApplyFilter(0, 255, 0, 0, 0, 5, 5, nullptr, k, 0, 1, 0, nullptr, 0, 0);
         }},
        {"palette predefined", &palette,
         [&](C_Image& i) {
             return i.ApplyPredefinedFilter(0, 255, 0, 0, 0, 5, 5, nullptr, 2, nullptr, 0, 0);
         }},
        {"palette rank", &palette,
         [&](C_Image& i) { return i.ApplyRankFilter(0, 255, 0, 3, 0, 0, 5, 5, nullptr, 0, nullptr); }},
        {"palette noise", &palette,
         [&](C_Image& i) { return i.ApplyRankFilter(0, 255, 0, 8, 0, 0, 5, 5, nullptr, 100, nullptr); }},
        {"palette noise called directly", &palette,
         [&](C_Image& i) { return i.ApplyNoiseFilter(0, 255, 0, 8, 0, 0, 5, 5, nullptr, 100, nullptr); }},
        {"24-bit mask", &colour,
         [&](C_Image& i) {
             return i.ApplyFilter(0, 255, 0, 0, 0, 8, 8, &mask24, k, 0, 1, 0, nullptr, 0, 0);
         }},
        {"source too small", &colour,
         [&](C_Image& i) {
             return i.ApplyFilter(0, 255, 0, 0, 0, 8, 8, nullptr, k, 0, 1, 0, &smallSource, 3, 3);
         }},
        {"source of another depth", &colour,
         [&](C_Image& i) {
             return i.ApplyFilter(0, 255, 0, 0, 0, 8, 8, nullptr, k, 0, 1, 0, &greySource, 3, 3);
         }},
        {"rank source too small", &colour,
         [&](C_Image& i) { return i.ApplyRankFilter(0, 255, 0, 5, 0, 0, 8, 8, nullptr, 0, &rankSource); }},
        {"unknown rank kind", &colour,
         [&](C_Image& i) { return i.ApplyRankFilter(0, 255, 0, 11, 0, 0, 8, 8, nullptr, 0, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> before = Pixels(*c.image);
        EXPECT_EQ(c.run(*c.image), FALSE);
        EXPECT_EQ(Pixels(*c.image), before);
    }
}

// A grey image whose rows just fit the bitmap's size limit: its bordered
// copies are past it and cannot be created, so every filter answers FALSE
// and leaves the pixels alone. Only the first page of the image is touched.
TEST_F(Filters, ABorderedCopyThatCannotBeMadeFails) {
    constexpr int kSide = 46340;  // 46340^2 bytes fit; 46346 x 46346 do not
    C_Image huge;
    if (!huge.CreateGrey(kSide, kSide))
        GTEST_SKIP() << "the system gives no 2 GB block";
    *huge.GetPixelAddress(0, kSide - 1) = 77;
    Kernel k = {};
    k[3][3] = 2;
    EXPECT_EQ(huge.ApplyFilter(0, 255, 0, 0, 0, kSide, kSide, nullptr, k, 0, 1, 0, nullptr, 0, 0), FALSE);
    EXPECT_EQ(huge.ApplyRankFilter(0, 255, 0, 6, 0, 0, kSide, kSide, nullptr, 0, nullptr), FALSE);
    EXPECT_EQ(huge.ApplyNoiseFilter(0, 255, 0, 7, 0, 0, kSide, kSide, nullptr, 50, nullptr), FALSE);
    EXPECT_EQ(*huge.GetPixelAddress(0, kSide - 1), 77);
    C_Image copy;
    EXPECT_EQ(copy.CreateBorderedCopy(3, 3, 0, 0, kSide, kSide, &huge), FALSE);
    EXPECT_FALSE(copy.IsValid());
}

// The bordered copy repeats the rectangle's edge pixels, corners included.
TEST_F(Filters, BorderedCopyRepeatsTheRectanglesEdges) {
    C_Image image;
    MakeCoordinatesAndSum(image, 6, 5);
    C_Image copy;
    ASSERT_TRUE(copy.CreateBorderedCopy(2, 1, 1, 2, 3, 2, &image));  // pixels x 1..3, y 2..3
    ASSERT_EQ(SizeOf(copy), CSize(7, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(copy.GetPixelColor(x, y),
                      image.GetPixelColor(1 + std::clamp(x - 2, 0, 2), 2 + std::clamp(y - 1, 0, 1)))
                << x << "," << y;
}

// Kinds 3 to 6 pick from the sorted 3 x 3 neighbourhood per channel: the
// median, the own value held between the second smallest and second
// largest, the minimum and the maximum; edges repeat.
TEST_F(Filters, RankFiltersPickFromTheSortedNeighbourhood) {
    for (const bool is24 : {true, false}) {
        C_Image original;
        MakeNoise(original, 23, 17, is24, 9);
        int w = 0, h = 0;
        original.GetSize(w, h);
        const int n = is24 ? 3 : 1;
        for (int kind = 3; kind <= 6; ++kind) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (is24 ? " 24-bit" : " grey"));
            C_Image image, single;
            Copy(image, original);
            Copy(single, original);
            ASSERT_TRUE(image.ApplyRankFilter(0, 255, 0, kind, 0, 0, w, h, nullptr, 0, nullptr));
            OnOneThread([&] {
                ASSERT_TRUE(single.ApplyRankFilter(0, 255, 0, kind, 0, 0, w, h, nullptr, 0, nullptr));
            });
            EXPECT_EQ(Pixels(single), Pixels(image));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < n; ++c) {
                        std::vector<int> v;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx)
                                v.push_back(original.GetPixelAddress(std::clamp(x + dx, 0, w - 1),
                                                                     std::clamp(y + dy, 0, h - 1))[c]);
                        std::sort(v.begin(), v.end());
                        const int own = original.GetPixelAddress(x, y)[c];
                        const int expected = kind == 3   ? v[4]
                                             : kind == 4 ? std::clamp(own, v[1], v[7])
                                             : kind == 5 ? v[0]
                                                         : v[8];
                        ASSERT_EQ(image.GetPixelAddress(x, y)[c], expected) << x << "," << y << " " << c;
                    }
        }
    }
}

// Despeckle keeps a pixel that lies between the second smallest and second
// largest of its neighbourhood and pulls an outlier back to the nearer one.
TEST_F(Filters, DespeckleKeepsInRangePixelsAndPullsInOutliers) {
    const BYTE ring[8] = {10, 20, 30, 40, 60, 70, 80, 90};  // the centre's neighbours
    for (const auto& [centre, expected] : std::vector<std::pair<int, int>>{{25, 25}, {250, 90}, {5, 10}}) {
        C_Image image;
        ASSERT_TRUE(image.CreateGrey(3, 3));
        for (int i = 0, j = 0; i < 9; ++i)
            *image.GetPixelAddress(i % 3, i / 3) = static_cast<BYTE>(i == 4 ? centre : ring[j++]);
        ASSERT_TRUE(image.ApplyRankFilter(0, 255, 0, 4, 0, 0, 3, 3, nullptr, 0, nullptr));
        EXPECT_EQ(*image.GetPixelAddress(1, 1), expected) << centre;
    }
}

// Noise draws from the program's generator in pixel order (one neighbour
// index first), so a seed repeats a run; kind 7 at 100 percent adds
// RandomInt(255) - 127 to every channel.
TEST_F(Filters, NoiseDrawsInPixelOrder) {
    constexpr int W = 40, H = 30;
    C_Image image;
    MakeFlat(image, W, H, 128, 128, 128);
    SetRandomSeed(4242);
    ASSERT_TRUE(image.ApplyNoiseFilter(0, 255, 0, 7, 0, 0, W, H, nullptr, 100, nullptr));
    SetRandomSeed(4242);
    RandomInt(9);
    int lowest = 255, highest = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int v = 128 + RandomInt(255) - 127;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
            ASSERT_EQ(image.GetPixelColor(x, y), RGB(v, v, v)) << x << "," << y;
        }
    EXPECT_LE(lowest, 10);
    EXPECT_GE(highest, 245);
}

// Percent 0 changes nothing (kind 7 adds no noise instead of asking the
// generator for a number below 0); kind 9 at 100 percent moves the whole
// image by one fixed neighbour; kind 8 paints random colours; kind 10 takes
// every pixel from one of its neighbours.
TEST_F(Filters, NoiseKinds) {
    constexpr int W = 9, H = 7;
    C_Image original;
    MakeCoordinatesAndSum(original, W, H);
    for (int kind = 7; kind <= 10; ++kind) {
        C_Image image;
        Copy(image, original);
        ASSERT_TRUE(image.ApplyNoiseFilter(0, 255, 0, kind, 0, 0, W, H, nullptr, 0, nullptr)) << kind;
        EXPECT_EQ(Pixels(image), Pixels(original)) << kind;
    }
    for (const std::int32_t seed : {1, 2, 3, 4, 5}) {
        SetRandomSeed(seed);
        const int index = RandomInt(9);
        SetRandomSeed(seed);
        C_Image image;
        Copy(image, original);
        ASSERT_TRUE(image.ApplyNoiseFilter(0, 255, 0, 9, 0, 0, W, H, nullptr, 100, nullptr));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(image.GetPixelColor(x, y),
                          original.GetPixelColor(std::clamp(x + index % 3 - 1, 0, W - 1),
                                                 std::clamp(y + index / 3 - 1, 0, H - 1)))
                    << "index " << index << " at " << x << "," << y;
    }
    C_Image random;
    Copy(random, original);
    ASSERT_TRUE(random.ApplyNoiseFilter(0, 255, 0, 8, 0, 0, W, H, nullptr, 100, nullptr));
    int changed = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            changed += random.GetPixelColor(x, y) != original.GetPixelColor(x, y);
    EXPECT_GT(changed, W * H * 9 / 10);
    C_Image neighbours;
    Copy(neighbours, original);
    ASSERT_TRUE(neighbours.ApplyRankFilter(0, 255, 0, 10, 0, 0, W, H, nullptr, 100, nullptr));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const BYTE* p = neighbours.GetPixelAddress(x, y);  // blue is the source's x, green its y
            EXPECT_LE(std::abs(p[0] - x), 1) << x << "," << y;
            EXPECT_LE(std::abs(p[1] - y), 1) << x << "," << y;
        }
}

// Threaded filters give the same bytes as one thread: odd sizes, a
// sub-rectangle, a partial mask, every channel mode and a table paint mode.
TEST_F(Filters, OneThreadAndManyGiveTheSameBytes) {
    constexpr int W = 203, H = 157;
    C_Image mask;
    ASSERT_TRUE(mask.CreateGrey(W - 20, H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W - 20; ++x)
            *mask.GetPixelAddress(x, y) = static_cast<BYTE>((x * 3 + y * 5) & 0xFF);
    Kernel k;
    SmoothKernel(k);
    k[0][6] = -9;
    for (const bool is24 : {true, false}) {
        C_Image original;
        MakeNoise(original, W, H, is24, 21);
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(testing::Message() << (is24 ? "24-bit" : "grey") << " mode " << mode);
            C_Image many, one;
            Copy(many, original);
            Copy(one, original);
            auto run = [&](C_Image& image) {
                ASSERT_TRUE(
                    image.ApplyFilter(5, 230, 0, 3, 2, W - 5, H - 3, &mask, k, 7, 97, mode, nullptr, 0, 0));
                ASSERT_TRUE(image.ApplyRankFilter(2, 180, 0, 3, 1, 4, W - 2, H - 9, &mask, 0, nullptr));
            };
            run(many);
            OnOneThread([&] { run(one); });
            EXPECT_EQ(Pixels(many), Pixels(one));
            EXPECT_NE(Pixels(many), Pixels(original));
        }
    }
}
