/*
 * Tests the resampling of C_Image, first with small rows whose results can be worked out by hand,
 * then with hashes of larger pictures. The helpers MakeGrey, MakePalette and MakePhoto build the
 * sources, and Bytes and PixelHash reduce a result to something comparable. PinnedMismatches runs
 * the whole hash table and returns a count, so that both a normal test and a child process with
 * one thread can use it. InitGlobalHelpers and InitDibLayout have to run before the images are
 * used, which the fixture does once and the child process does for itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/GlobalHelpers.h"
#include "effects/FilterKernels.h"
#include "image/Image.h"

namespace resample_test {

namespace {

// Entry i is grey level i, so the index bytes the tests compare are also the levels seen.
std::vector<RGBQUAD> Ramp() {
    std::vector<RGBQUAD> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    return table;
}

// Rows of 8-bit values, top row first.
void MakeGrey(C_Image& image, int w, int h, const std::vector<int>& values) {
    // The temporary table from Ramp lives until the end of this full expression, so the pointer is
    // valid during the call and not after it.
    ASSERT_TRUE(image.Create(w, h, false, Ramp().data(), 256));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *image.GetPixelAddress(x, y) = static_cast<BYTE>(values[y * w + x]);
}

std::vector<int> Bytes(const C_Image& image) {
    int w, h;
    image.GetSize(w, h);
    const int bpp = image.Is24Bit() ? 3 : 1;
    std::vector<int> values;
    // Rows are fetched one at a time by address, so the order is top row first and bytes between
    // rows do not get into the result.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * bpp; ++x)
            values.push_back(image.GetPixelAddress(0, y)[x]);
    return values;
}

void MakePalette(C_Image& image, int w, int h) {
    std::vector<RGBQUAD> table(16);
    // No two entries share a colour, so a wrong index shows after conversion. Entry 5, used below,
    // has blue 80, green 175 and red 15.
    for (int i = 0; i < 16; ++i)
        table[i] = {BYTE(i * 16), BYTE(255 - i * 16), BYTE(i * 3), 0};
    ASSERT_TRUE(image.Create(w, h, false, table.data(), 16));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *image.GetPixelAddress(x, y) = static_cast<BYTE>((x + 3 * y) % 16);
}

// Photo-like content: a gradient per channel plus a little pseudo-random noise.
void MakePhoto(C_Image& image, int w, int h, bool is24) {
    ASSERT_TRUE(is24 ? image.Create(w, h, true, nullptr, 0) : image.Create(w, h, false, Ramp().data(), 256));
    const int bpp = is24 ? 3 : 1;
    // A fixed start value and unsigned wrap-around give the same picture on each run. The pinned
    // hashes depend on it, so changing the start value, the formula or the order of the loops
    // makes them useless.
    std::uint32_t state = 12345;
    for (int y = 0; y < h; ++y) {
        BYTE* row = image.GetPixelAddress(0, y);
        for (int x = 0; x < w * bpp; ++x) {
            state = state * 1664525u + 1013904223u;
            // x counts bytes, so x / bpp is the column and x % bpp the channel. Channels are
            // shifted by 60 before the halving, and a grey image has no shift.
            const int base = (x / bpp * 255 / w + y * 255 / h + (x % bpp) * 60) / 2;
            // The top four bits give 0 to 15, so the noise is -8 to 7. The sum can leave the byte
            // range at both ends, hence the clamp.
            row[x] = static_cast<BYTE>(std::clamp(base + static_cast<int>(state >> 28) - 8, 0, 255));
        }
    }
}

// FNV-1a over the size, the depth and every row's pixel bytes.
std::uint64_t PixelHash(const C_Image& image) {
    int w, h;
    image.GetSize(w, h);
    const int bpp = image.Is24Bit() ? 3 : 1;
    std::uint64_t hash = 14695981039346656037ull;
    // A value is mixed in as a whole, so a width of 301 takes one step and is not split into
    // bytes. Size and depth go first, which keeps a 2 x 3 image apart from a 3 x 2 one with the
    // same bytes.
    auto add = [&](std::uint64_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
    add(static_cast<std::uint64_t>(w));
    add(static_cast<std::uint64_t>(h));
    add(static_cast<std::uint64_t>(bpp));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * bpp; ++x)
            add(image.GetPixelAddress(0, y)[x]);
    return hash;
}

// One call of Resample and the hash of its result. Filter 0 picks a kernel itself, so its rows
// repeat other hashes: to 31 x 25 it matches filter 7, and to 250 x 190 it matches filter 8.
struct PinnedCase {
    int filter;  // Resample's index; 24-bit output from a palette source
    int source;  // 0: 24-bit, 1: grey, 2: palette converted to 24-bit
    int srcX, srcY, srcW, srcH, dstW, dstH;
    std::uint64_t hash;
};

// Outputs of the plain double-precision resampler with each destination
// pixel's weights summing to one; any faster path must give these same bytes.
const PinnedCase kPinned[] = {
    {0, 0, 0, 0, 123, 97, 31, 25, 0x47bd079e5900d110ull},
    {0, 0, 0, 0, 123, 97, 250, 190, 0xf1b811c0a423a739ull},
    {2, 0, 0, 0, 123, 97, 31, 25, 0x94a8d122eaba81d7ull},
    {2, 0, 0, 0, 123, 97, 250, 190, 0x3d60eafebd67ebabull},
    {3, 0, 0, 0, 123, 97, 31, 25, 0xb2ab305021a9ad0eull},
    {3, 0, 0, 0, 123, 97, 250, 190, 0x183e2a4781f20098ull},
    {4, 0, 0, 0, 123, 97, 31, 25, 0xf665485f1d3cd427ull},
    {4, 0, 0, 0, 123, 97, 250, 190, 0xdde3ffdad1e676b5ull},
    {5, 0, 0, 0, 123, 97, 31, 25, 0xe305255b26d45040ull},
    {5, 0, 0, 0, 123, 97, 250, 190, 0x90eb65777d9c01f6ull},
    {6, 0, 0, 0, 123, 97, 31, 25, 0xba69619b27819512ull},
    {6, 0, 0, 0, 123, 97, 250, 190, 0x77839a5038b560adull},
    {7, 0, 0, 0, 123, 97, 31, 25, 0x47bd079e5900d110ull},
    {7, 0, 0, 0, 123, 97, 250, 190, 0xfc93d3c80b76e274ull},
    {8, 0, 0, 0, 123, 97, 31, 25, 0xfd5a52eddc322031ull},
    {8, 0, 0, 0, 123, 97, 250, 190, 0xf1b811c0a423a739ull},
    {2, 1, 0, 0, 123, 97, 45, 33, 0x482086eef11f281ull},
    {2, 1, 0, 0, 123, 97, 301, 211, 0x7de9ae9e20935a88ull},
    {3, 1, 0, 0, 123, 97, 45, 33, 0x8c0fb8ecdaed27eull},
    {3, 1, 0, 0, 123, 97, 301, 211, 0x425865315fae10d9ull},
    {7, 1, 0, 0, 123, 97, 45, 33, 0xb41648ee23dc0a5cull},
    {7, 1, 0, 0, 123, 97, 301, 211, 0x23f80fcd2bdbc3d7ull},
    {8, 1, 0, 0, 123, 97, 45, 33, 0xf6178b994e22308aull},
    {8, 1, 0, 0, 123, 97, 301, 211, 0x6237409c3cca7099ull},
    {7, 2, 0, 0, 123, 97, 40, 30, 0x8d655069d7e5c2f7ull},
    {2, 2, 0, 0, 123, 97, 160, 150, 0x23202c3f1595cf90ull},
    {7, 0, 10, 7, 60, 50, 17, 80, 0xb7900e1727e4aa01ull},
    {3, 1, 5, 9, 100, 70, 250, 20, 0x64e13708447fb4dull},
    {7, 0, 0, 0, 123, 97, 1, 40, 0x7bc316b514293280ull},
    {8, 1, 0, 0, 123, 97, 200, 1, 0x3d35324bf4d092bbull},
    {5, 0, 0, 0, 123, 97, 97, 123, 0xa90e0f4c37f35402ull},
};

// The number of pinned outputs that differ, each reported.
int PinnedMismatches() {
    // The order of the array must match the numbers in PinnedCase::source. The pictures are shared
    // by all cases, and Resample gets them as its source while target is new each time.
    C_Image sources[3];
    MakePhoto(sources[0], 123, 97, true);
    MakePhoto(sources[1], 123, 97, false);
    MakePalette(sources[2], 123, 97);
    int mismatches = 0;
    for (const PinnedCase& c : kPinned) {
        C_Image target;
        // The last argument asks for 24-bit output, which only the palette source needs in order
        // to be filtered.
        const bool made = target.Resample(c.filter, c.srcX, c.srcY, c.srcW, c.srcH, &sources[c.source],
                                          c.dstW, c.dstH, c.source == 2 ? 1 : 0);
        // A failed call counts as hash 0 and so shows up as a mismatch instead of hashing an image
        // that was not made.
        const std::uint64_t hash = made ? PixelHash(target) : 0;
        if (hash != c.hash) {
            ++mismatches;
            // The hash is printed in the form used in the table. std::hex comes after the sizes,
            // so those stay decimal.
            ADD_FAILURE() << "filter " << c.filter << " source " << c.source << " to " << c.dstW << "x"
                          << c.dstH << ": 0x" << std::hex << hash << "ull";
        }
    }
    return mismatches;
}

class ResampleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitGlobalHelpers();
        InitDibLayout();
    }
};

}  // namespace

TEST_F(ResampleTest, BilinearOnSmallFixtures) {
    struct Case {
        int srcW, srcH;
        std::vector<int> source;
        int dstW, dstH;
        std::vector<int> expected;
    };
    // Enlarging {0, 100, 201} to five puts the targets at 0, 0.5, 1, 1.5 and 2, so the fourth is
    // 150.5 and becomes 151. In the shrinking case the weights are 0.25, 0.5, 0.25: the first
    // pixel is 0.25 x 40 + 0.25 x 40 = 20 and the last is 0.25 x 120 + 0.5 x 160 + 0.25 x 160 =
    // 150.
    const std::vector<Case> cases = {
        // Ends fall exactly on the source ends: scale (dst - 1) / (src - 1).
        {2, 1, {0, 200}, 3, 1, {0, 100, 200}},
        {2, 2, {0, 200, 200, 0}, 3, 3, {0, 100, 200, 100, 100, 100, 200, 100, 0}},
        {3, 1, {0, 100, 201}, 5, 1, {0, 50, 100, 151, 201}},  // .5 rounds up
        // Shrinking: window of two source pixels, weights 0.5 x triangle(0.5 x d).
        {5, 1, {0, 40, 80, 120, 160}, 3, 1, {20, 80, 150}},  // -1 reads 1, 5 reads 4
        // One column to five: every tap reads that column.
        {1, 1, {100}, 5, 1, {100, 100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        C_Image source, target;
        MakeGrey(source, c.srcW, c.srcH, c.source);
        ASSERT_TRUE(target.Resample(2, 0, 0, c.srcW, c.srcH, &source, c.dstW, c.dstH, 0));
        EXPECT_EQ(Bytes(target), c.expected) << c.srcW << "x" << c.srcH << " to " << c.dstW;
        // A filtered grey image stays 8-bit with its 256 entries and is not widened to 24-bit.
        EXPECT_FALSE(target.Is24Bit());
        EXPECT_EQ(target.GetColorCount(), 256);
    }
}

// Each destination pixel's weights sum to one, so a constant area keeps its
// value exactly under every kernel, shrinking or enlarging by any ratio (a
// fully selected mask stays 255 in a thumbnail).
TEST_F(ResampleTest, ConstantAreaStaysConstant) {
    struct Size {
        int srcW, srcH, dstW, dstH;
    };
    // The sizes cover uneven and exact 4:1 shrinking, enlarging, and a source one pixel wide,
    // where the scale (dst - 1) / (src - 1) would divide by zero.
    const Size sizes[] = {
        {997, 601, 150, 90}, {600, 400, 150, 100}, {301, 7, 13, 3}, {7, 5, 23, 17}, {1, 3, 5, 4}};
    // The values catch different errors. Weights summing to 0.99 turn 255 into 252. A sum of 1.01
    // is hidden at 255 by the clamp, but turns 128 into 129.
    for (int value : {255, 1, 128}) {
        for (const Size& size : sizes) {
            C_Image grey, colour;
            ASSERT_TRUE(grey.CreateGrey(size.srcW, size.srcH));
            grey.FillBits(static_cast<BYTE>(value));
            ASSERT_TRUE(colour.Create(size.srcW, size.srcH, true, nullptr, 0));
            colour.FillBits(static_cast<BYTE>(value));
            for (int filter : {0, 2, 3, 4, 5, 6, 7, 8}) {
                for (const C_Image* source : {&grey, &colour}) {
                    C_Image target;
                    ASSERT_TRUE(
                        target.Resample(filter, 0, 0, size.srcW, size.srcH, source, size.dstW, size.dstH, 0));
                    const std::vector<int> bytes = Bytes(target);
                    // Finding the first wrong byte gives one message per combination instead of
                    // one per byte.
                    const auto odd =
                        std::find_if(bytes.begin(), bytes.end(), [&](int b) { return b != value; });
                    EXPECT_EQ(odd, bytes.end())
                        << "filter " << filter << ", " << size.srcW << "x" << size.srcH << " to " << size.dstW
                        << "x" << size.dstH << ", value " << value << (source == &grey ? " grey" : " colour")
                        << " gives " << (odd == bytes.end() ? value : *odd);
                }
            }
        }
    }
}

TEST_F(ResampleTest, KernelsOnAnEdge) {
    // Mitchell from two pixels to three, by hand 255 x (2 M(1)),
    // 255 x (M(0.5) + 2 M(1.5)), 255 x (M(0) + M(1)): its weights already
    // sum to one.
    C_Image pair, target;
    // M(0) is 8/9 and M(1) is 1/18. The first pixel is 255 x 2/18 = 28.3, giving 28, and the last
    // is 255 x 17/18 = 240.8, giving 241. In the middle M(0.5) = 0.5347 and M(1.5) = -0.0347, so
    // 255 x 0.4653 = 118.7 gives 119.
    MakeGrey(pair, 2, 1, {0, 255});
    ASSERT_TRUE(target.ResampleFrom(8, &pair, 3, 1));
    EXPECT_EQ(Bytes(target), (std::vector<int>{28, 119, 241}));

    // A hard edge enlarged: ringing kernels overshoot and are clamped per pass, never wrapped.
    C_Image source;
    MakeGrey(source, 8, 1, {0, 0, 0, 0, 255, 255, 255, 255});
    for (int filter = 2; filter <= 8; ++filter) {
        ASSERT_TRUE(target.ResampleFrom(filter, &source, 15, 1));
        const std::vector<int> row = Bytes(target);
        ASSERT_EQ(row.size(), 15u);
        EXPECT_EQ(row[0], 0) << filter;
        EXPECT_EQ(row[14], 255) << filter;
        // The scale is 14 / 7 = 2, so target 7 lies at source 3.5, halfway across the edge. A
        // symmetric kernel gives 127.5 there, and either rounding is accepted.
        EXPECT_NEAR(row[7], 127.5, 1) << filter;
        // The limits 64 and 191 add up to 255, so both sides of the edge are held to the same
        // overshoot. A wrapped value would land on the wrong side of them.
        for (int i = 0; i < 7; ++i) {
            EXPECT_LT(row[i], 64) << filter << " at " << i;
            EXPECT_GT(row[14 - i], 191) << filter << " at " << 14 - i;
        }
    }
}

TEST_F(ResampleTest, CopyPaletteAndConversionRules) {
    C_Image palette;
    MakePalette(palette, 6, 4);
    C_Image target;
    // Same size, whole image: an exact copy, palette included.
    ASSERT_TRUE(target.Resample(7, 0, 0, 6, 4, &palette, 6, 4, 0));
    EXPECT_EQ(Bytes(target), Bytes(palette));
    EXPECT_EQ(target.GetColorCount(), 16);
    EXPECT_EQ(target.GetPalette()[5].rgbBlue, 80);

    // Palette sources without conversion always go nearest neighbour, even for index 9.
    for (int filter : {0, 3, 7, 9, 42}) {
        // Mixing indices would give unrelated colours, so pixels are picked whole. Target (x, y)
        // reads source (2x, 2y), whose index is 2x + 6y: 0, 2, 4 and then 6, 8, 10.
        ASSERT_TRUE(target.Resample(filter, 0, 0, 6, 4, &palette, 3, 2, 0)) << filter;
        EXPECT_FALSE(target.Is24Bit());
        EXPECT_EQ(target.GetColorCount(), 16);
        EXPECT_EQ(Bytes(target), (std::vector<int>{0, 2, 4, 6, 8, 10})) << filter;
    }
    // With conversion: 24-bit and filtered; an unknown index fails and leaves nothing.
    ASSERT_TRUE(target.Resample(2, 0, 0, 6, 4, &palette, 3, 2, 1));
    EXPECT_TRUE(target.Is24Bit());
    EXPECT_FALSE(target.Resample(9, 0, 0, 6, 4, &palette, 3, 2, 1));
    EXPECT_FALSE(target.IsValid());
    ASSERT_TRUE(target.Resample(1, 0, 0, 6, 4, &palette, 6, 4, 1));  // same size but must convert
    EXPECT_TRUE(target.Is24Bit());
    // Source pixel (5, 0) has index 5, which the table turns into blue 5 x 16 = 80 and green 255 -
    // 80 = 175.
    EXPECT_EQ(target.GetPixelAddress(5, 0)[0], 80);
    EXPECT_EQ(target.GetPixelAddress(5, 0)[1], 175);

    C_Image grey;
    MakeGrey(grey, 4, 4, std::vector<int>(16, 90));
    // A grey image is filtered even without conversion, so an unknown filter index fails here,
    // although it was ignored for the 16-colour palette above.
    EXPECT_FALSE(target.Resample(9, 0, 0, 4, 4, &grey, 2, 2, 0));
    ASSERT_TRUE(target.Resample(5, 0, 0, 4, 4, &grey, 2, 2, 0));
    EXPECT_FALSE(target.Is24Bit());
    EXPECT_EQ(target.GetColorCount(), 256);
    EXPECT_EQ(target.GetForegroundIndex(), 255);

    EXPECT_FALSE(target.Resample(2, 0, 0, 4, 4, nullptr, 2, 2, 0));
    // An image cannot be its own source, and a null source is refused as well.
    EXPECT_FALSE(target.ResampleFrom(2, &target, 2, 2));
}

TEST_F(ResampleTest, AutomaticChoiceFollowsTheWholeSourceSize) {
    C_Image source;
    ASSERT_TRUE(source.Create(10, 10, true, nullptr, 0));
    // x runs over bytes, 10 pixels of 3. The content has to vary, because a flat image comes out
    // the same under each kernel and would hide a wrong choice.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x)
            source.GetPixelAddress(0, y)[x] = static_cast<BYTE>((x * 37 + y * 91) % 256);
    struct Case {
        int dstW, dstH, sameAs;
    };
    // One side larger than the source is enough for filter 8, as with 5 x 20 from 10 x 10. If
    // neither side grows, as with 10 x 9, filter 7 is used.
    const Case cases[] = {{5, 20, 8}, {20, 5, 8}, {5, 5, 7}, {10, 9, 7}};
    for (const Case& c : cases) {
        C_Image automatic, chosen;
        ASSERT_TRUE(automatic.ResampleFrom(0, &source, c.dstW, c.dstH));
        ASSERT_TRUE(chosen.ResampleFrom(c.sameAs, &source, c.dstW, c.dstH));
        EXPECT_EQ(Bytes(automatic), Bytes(chosen)) << c.dstW << "x" << c.dstH;
    }
    // A rectangle smaller than the target still compares the whole image: shrinking, so Lanczos3.
    C_Image automatic, chosen;
    ASSERT_TRUE(automatic.Resample(0, 2, 2, 4, 4, &source, 8, 8, 0));
    ASSERT_TRUE(chosen.Resample(7, 2, 2, 4, 4, &source, 8, 8, 0));
    EXPECT_EQ(Bytes(automatic), Bytes(chosen));
}

TEST_F(ResampleTest, FilteredClampsTheRectangle) {
    C_Image source, target, expected;
    MakeGrey(source, 4, 1, {10, 20, 30, 40});
    // The rectangle is cut to the 4 x 1 source, and a target height of 0 is raised to 1. That
    // leaves equal sizes, where the triangle kernel returns the source values.
    ASSERT_TRUE(target.ResampleFiltered(FilterTriangle, 1.0, -5, 0, 50, 9, &source, 4, 0));
    EXPECT_EQ(Bytes(target), (std::vector<int>{10, 20, 30, 40}));
    // A start of 9 is moved back to the last column, so both target pixels read 40.
    ASSERT_TRUE(target.ResampleFiltered(FilterTriangle, 1.0, 9, 0, 1, 1, &source, 2, 1));
    EXPECT_EQ(Bytes(target), (std::vector<int>{40, 40}));
    C_Image palette;
    MakePalette(palette, 4, 4);
    // ResampleFiltered does no conversion, so a 16-colour palette source is refused, and the
    // result of the call before is dropped.
    EXPECT_FALSE(target.ResampleFiltered(FilterTriangle, 1.0, 0, 0, 4, 4, &palette, 2, 2));
    EXPECT_FALSE(target.IsValid());
}

TEST_F(ResampleTest, NearestNeighbour) {
    C_Image source;
    MakeGrey(source, 4, 2, {10, 20, 30, 40, 50, 60, 70, 80});
    C_Image target;
    // Target column x reads source column x * 4 / 2, so 0 and 2 are taken and the columns between
    // are skipped.
    ASSERT_TRUE(target.ResampleNearest(0, 0, 4, 2, &source, 2, 1, 0, 0));
    EXPECT_EQ(Bytes(target), (std::vector<int>{10, 30}));
    // The rectangle starts at column 1, and target column x reads 1 + x * 3 / 6, rounded down: 1,
    // 1, 2, 2, 3, 3.
    ASSERT_TRUE(target.ResampleNearest(1, 0, 3, 2, &source, 6, 2, 0, 0));
    EXPECT_EQ(Bytes(target), (std::vector<int>{20, 20, 30, 30, 40, 40, 60, 60, 70, 70, 80, 80}));

    // A kept image of the right size keeps what lies outside the target rectangle.
    MakeGrey(target, 3, 3, std::vector<int>(9, 1));
    // The last two arguments place the 2 x 2 result at (1, 1). Offset plus size is 3 x 3, the size
    // target already has, so the first row and column keep their 1s.
    ASSERT_TRUE(target.ResampleNearest(2, 0, 2, 2, &source, 2, 2, 1, 1));
    EXPECT_EQ(Bytes(target), (std::vector<int>{1, 1, 1, 1, 30, 40, 1, 70, 80}));
    // A rectangle outside the source is refused rather than read.
    EXPECT_FALSE(target.ResampleNearest(3, 0, 2, 2, &source, 2, 2, 0, 0));

    C_Image palette;
    MakePalette(palette, 6, 4);
    ASSERT_TRUE(palette.ResizeNearestInPlace(3, 8));
    EXPECT_EQ(palette.GetColorCount(), 16);
    std::vector<int> expected;
    // Columns are halved and rows doubled, so target (x, y) holds the index of source (2x, y / 2).
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 3; ++x)
            expected.push_back((2 * x + 3 * (y / 2)) % 16);
    EXPECT_EQ(Bytes(palette), expected);
}

TEST_F(ResampleTest, ResizeAndShrinkToFit) {
    C_Image image;
    ASSERT_TRUE(image.Create(200, 100, true, nullptr, 0));
    // An image that already fits is left at its size and reported as success. It is not enlarged
    // to 400.
    EXPECT_TRUE(image.ShrinkToFit(400, 400));
    int w, h;
    image.GetSize(w, h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    // The width is the tighter limit: 50 / 200 is a quarter, so the height becomes 100 / 4 = 25.
    ASSERT_TRUE(image.ShrinkToFit(50, 50));
    image.GetSize(w, h);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 25);
    EXPECT_TRUE(image.Is24Bit());
    // Resize takes both sides as given and does not keep the proportions.
    ASSERT_TRUE(image.Resize(60, 70));
    image.GetSize(w, h);
    EXPECT_EQ(w, 60);
    EXPECT_EQ(h, 70);

    C_Image palette;
    MakePalette(palette, 40, 20);
    ASSERT_TRUE(palette.ShrinkToFit(10, 10));
    palette.GetSize(w, h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(palette.GetColorCount(), 16);
    // The palette image shrinks by 4 by picking pixels, so (1, 1) comes from source (4, 4) and
    // keeps an unmixed index.
    EXPECT_EQ(*palette.GetPixelAddress(1, 1), (4 + 3 * 4) % 16);
}

TEST_F(ResampleTest, PinnedOutputsOfEveryFilterAndDepth) {
    EXPECT_EQ(PinnedMismatches(), 0);
}

// Bands never change a byte: the same outputs on one thread.
TEST(ResampleDeathTest, OneThreadGivesThePinnedOutputs) {
    // In this style the child runs the test program afresh, so it does not inherit threads or
    // tables that other tests have set up. The variable must be set before the first
    // initialisation and the first resample. Failures reported in the child do not reach this
    // process, so the exit code carries the result.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("QV_THREADS", "1", 1);
            InitGlobalHelpers();
            InitDibLayout();
            std::_Exit(PinnedMismatches() == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace resample_test
