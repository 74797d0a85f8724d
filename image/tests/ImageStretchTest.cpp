#include <gtest/gtest.h>

#include <vector>

#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"

namespace image_stretch_test {

namespace {

// Rows of grey values, top row first.
void MakeGreyImage(C_Image& image, int w, int h, const std::vector<int>& values) {
    ASSERT_TRUE(image.CreateGrey(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *image.GetPixelAddress(x, y) = static_cast<BYTE>(values[static_cast<size_t>(y * w + x)]);
}

std::vector<int> GreyValues(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    std::vector<int> values;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            values.push_back(*image.GetPixelAddress(x, y));
    return values;
}

std::vector<int> Ramp(int n, int step) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i * step);
    return v;
}

struct StretchCase {
    const char* name;
    int srcW, srcH;
    std::vector<int> source;
    int dstW, dstH;
    std::vector<int> expected;
};

}  // namespace

// Each member picked by the direction of scaling, with values worked out from
// the integer formulas.
TEST(ImageStretch, ChoosesTheMemberByAxisAndComputesItsValues) {
    InitImageCore();
    const std::vector<StretchCase> cases = {
        // Linear: the last row and column repeat the source's last pixels;
        // (1, 1) is the four pixels' average rounded down.
        {"enlarge",
         2,
         2,
         {0, 100, 200, 40},
         4,
         4,
         {0, 50, 100, 100, 100, 85, 70, 70, 200, 120, 40, 40, 200, 120, 40, 40}},
        // Box 4x4 -> 2x2: truncated block means.
        {"shrink", 4, 4, {1, 2, 10, 10, 3, 5, 10, 11, 0, 0, 255, 255, 0, 1, 255, 254}, 2, 2, {2, 10, 0, 254}},
        // 16 -> 8 columns: column 0 alone, then pairs (1, 2) .. (13, 14); 15 unused.
        {"shrink width", 16, 1, Ramp(16, 10), 8, 1, {0, 15, 35, 55, 75, 95, 115, 135}},
        {"shrink height", 1, 16, Ramp(16, 10), 1, 8, {0, 15, 35, 55, 75, 95, 115, 135}},
        {"same size", 2, 1, {7, 9}, 2, 1, {7, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C_Image source, destination;
        MakeGreyImage(source, c.srcW, c.srcH, c.source);
        ASSERT_TRUE(destination.CreateGrey(c.dstW, c.dstH));
        destination.StretchRectFrom(0, 0, c.dstW, c.dstH, source, 0, 0, c.srcW, c.srcH);
        EXPECT_EQ(GreyValues(destination), c.expected);
    }
}

// A 24-bit destination gets all three channels; a grey source feeds each.
TEST(ImageStretch, TwentyFourBitDestinationTakesEveryChannel) {
    InitImageCore();
    C_Image source, destination;
    ASSERT_TRUE(source.Create(2, 1, true, nullptr, 0));
    BYTE* p = source.GetPixelAddress(0, 0);
    const BYTE bytes[6] = {0, 10, 20, 100, 110, 120};
    std::copy(bytes, bytes + 6, p);
    ASSERT_TRUE(destination.Create(4, 1, true, nullptr, 0));
    destination.StretchRectFrom(0, 0, 4, 1, source, 0, 0, 2, 1);
    const BYTE* q = destination.GetPixelAddress(0, 0);
    EXPECT_EQ(std::vector<int>(q, q + 12),
              (std::vector<int>{0, 10, 20, 50, 60, 70, 100, 110, 120, 100, 110, 120}));
}

// Palette destinations copy nearest pixels (indices, not colours); a
// rectangle that leaves the destination draws nothing.
TEST(ImageStretch, PaletteDestinationCopiesNearestAndBadRectanglesDrawNothing) {
    InitImageCore();
    const RGBQUAD table[4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {9, 9, 9, 0}};
    C_Image source, destination;
    ASSERT_TRUE(source.Create(2, 1, false, table, 4));
    source.GetPixelAddress(0, 0)[0] = 1;
    source.GetPixelAddress(0, 0)[1] = 2;
    ASSERT_TRUE(destination.Create(4, 1, false, table, 4));
    destination.StretchRectFrom(0, 0, 4, 1, source, 0, 0, 2, 1);
    const BYTE* q = destination.GetPixelAddress(0, 0);
    EXPECT_EQ(std::vector<int>(q, q + 4), (std::vector<int>{1, 1, 2, 2}));

    C_Image grey;
    MakeGreyImage(grey, 2, 2, {5, 5, 5, 5});
    grey.StretchRectFrom(1, 1, 4, 4, source, 0, 0, 2, 1);
    EXPECT_EQ(GreyValues(grey), (std::vector<int>{5, 5, 5, 5}));
}

}  // namespace image_stretch_test
