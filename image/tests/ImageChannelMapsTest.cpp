// Mapping channel tables from an untouched copy in one pass must leave exactly
// what putting the copy back and then mapping in place leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"

namespace image_channel_maps_test {

namespace {

enum class Kind { Colour, Grey, Palette };

// Every byte of the block, row padding included, from the generator.
void Scramble(C_Image& image, std::mt19937& random) {
    BYTE* bits = image.GetBits();
    // Padding is filled too because the tests compare the whole block with memcmp, which makes a
    // stray write between rows visible.
    for (int i = 0; i < image.GetBitsSize(); ++i)
        bits[i] = static_cast<BYTE>(random());
}

// The palette image has only three colours, yet Scramble fills it with any byte, so most of its
// pixels point past the table. The tests compare raw bytes and the entries in use, and never look
// up a pixel's colour.
bool Make(C_Image& image, Kind kind, int width, int height) {
    if (kind == Kind::Colour)
        return image.Create(width, height, true, nullptr, 0);
    if (kind == Kind::Grey)
        return image.CreateGrey(width, height);
    const RGBQUAD table[3] = {{10, 20, 30, 0}, {200, 100, 0, 0}, {7, 250, 128, 0}};
    return image.Create(width, height, false, table, 3);
}

// The three maps differ so that swapped channels cannot pass. Red is reversed, green is squeezed
// into 40..167, and blue wraps: 37 * 7 = 259 becomes 3.
struct Tables {
    BYTE red[256], green[256], blue[256];
    Tables() {
        for (int i = 0; i < 256; ++i) {
            red[i] = static_cast<BYTE>(255 - i);
            green[i] = static_cast<BYTE>(i / 2 + 40);
            blue[i] = static_cast<BYTE>((i * 7) & 255);
        }
    }
};

class ChannelMapsFromTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitImageCore(); }
};

// Runs the same job along two routes. The expected image has the copy's bits put back and is then
// mapped in place; the result is mapped straight from the copy in one pass. Both have to agree in
// every byte, in the palette where there is one, and in the foreground colour.
TEST_F(ChannelMapsFromTest, OnePassEqualsPutBackThenMap) {
    struct Case {
        Kind kind;
        int width, height;
        bool masked;
    } cases[] = {
        {Kind::Colour, 1, 1, false},     {Kind::Colour, 5, 3, false},    {Kind::Colour, 7, 4, true},
        {Kind::Colour, 301, 500, false}, {Kind::Colour, 301, 500, true}, {Kind::Grey, 1, 2, false},
        {Kind::Grey, 6, 3, true},        {Kind::Grey, 13, 9, false},     {Kind::Grey, 1001, 200, true},
        {Kind::Palette, 9, 4, true},
    };
    const Tables maps;
    // With a fixed seed mt19937 gives the same sequence on every run, so a failing size fails
    // again.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << ", " << c.width << " x "
                                        << c.height << (c.masked ? ", masked" : ""));
        C_Image copy, result, expected, mask;
        ASSERT_TRUE(Make(copy, c.kind, c.width, c.height));
        ASSERT_TRUE(Make(result, c.kind, c.width, c.height));
        Scramble(copy, random);
        Scramble(result, random);  // the layer as the last step left it
        // Set on the copy alone, so the last check of the loop shows that the mapping also brings
        // over the source's drawing colours.
        copy.SetForegroundColor(RGB(1, 2, 3));
        // Both routes start from the same stale layer, so bytes that neither of them writes cannot
        // cause a difference.
        ASSERT_TRUE(expected.Copy(&result));
        if (c.masked) {
            // Weights 0, 255 and between, on every row.
            ASSERT_TRUE(mask.CreateGrey(c.width, c.height));
            Scramble(mask, random);
            // Random weights might miss the two ends, so the first two columns are forced to them.
            // An image one pixel wide has room only for the 0.
            for (int y = 0; y < c.height; ++y) {
                mask.GetPixelAddress(0, y)[0] = 0;
                if (c.width > 1)
                    mask.GetPixelAddress(1, y)[0] = 255;
            }
        }
        const C_Image* m = c.masked ? &mask : nullptr;
        expected.CopyBits(copy);
        ASSERT_TRUE(expected.ApplyChannelMaps(maps.red, maps.green, maps.blue, m));

        ASSERT_TRUE(result.MapChannelsFrom(copy, maps.red, maps.green, maps.blue, m));
        // The sizes have to match before memcmp, which would otherwise read past the shorter
        // block.
        ASSERT_EQ(result.GetBitsSize(), expected.GetBitsSize());
        EXPECT_EQ(std::memcmp(result.GetBits(), expected.GetBits(), result.GetBitsSize()), 0);
        // Grey and palette images also have a colour table, which has to come out the same along
        // both routes.
        if (c.kind != Kind::Colour) {
            ASSERT_EQ(result.GetColorCount(), expected.GetColorCount());
            EXPECT_EQ(std::memcmp(result.GetPalette(), expected.GetPalette(),
                                  sizeof(RGBQUAD) * result.GetColorCount()),
                      0);
        }
        EXPECT_EQ(result.GetForegroundRgb(), RGB(1, 2, 3));
    }
}

// Source and target may be the same image. Every pixel then has to be read before it is
// overwritten, and the result must equal the in-place map of a separate copy.
TEST_F(ChannelMapsFromTest, SourceItselfMapsInPlace) {
    const Tables maps;
    std::mt19937 random(3);
    C_Image image, expected;
    ASSERT_TRUE(image.Create(11, 5, true, nullptr, 0));
    Scramble(image, random);
    ASSERT_TRUE(expected.Copy(&image));
    ASSERT_TRUE(expected.ApplyChannelMaps(maps.red, maps.green, maps.blue, nullptr));
    ASSERT_TRUE(image.MapChannelsFrom(image, maps.red, maps.green, maps.blue, nullptr));
    EXPECT_EQ(std::memcmp(image.GetBits(), expected.GetBits(), image.GetBitsSize()), 0);
}

// The two kinds of refusal leave the layer in different states. A source that does not fit changes
// nothing, whereas a mask that does not fit is refused with the source's pixels already in the
// layer.
TEST_F(ChannelMapsFromTest, MismatchesAreRefused) {
    const Tables maps;
    std::mt19937 random(5);
    C_Image layer, before, smaller, grey, wrongMask;
    ASSERT_TRUE(layer.Create(8, 4, true, nullptr, 0));
    // One row less is enough to count as another size, although width and format agree.
    ASSERT_TRUE(smaller.Create(8, 3, true, nullptr, 0));
    ASSERT_TRUE(grey.CreateGrey(8, 4));
    ASSERT_TRUE(wrongMask.CreateGrey(7, 4));
    Scramble(layer, random);
    Scramble(smaller, random);
    Scramble(grey, random);
    // Taken after scrambling, as the reference for a layer that two refused calls must not touch.
    ASSERT_TRUE(before.Copy(&layer));
    // Another size or format: false, the layer untouched.
    EXPECT_FALSE(layer.MapChannelsFrom(smaller, maps.red, maps.green, maps.blue, nullptr));
    EXPECT_FALSE(layer.MapChannelsFrom(grey, maps.red, maps.green, maps.blue, nullptr));
    EXPECT_EQ(std::memcmp(layer.GetBits(), before.GetBits(), layer.GetBitsSize()), 0);

    // A mask of another size: false as the in-place map answers, the copy put back.
    C_Image source;
    ASSERT_TRUE(source.Create(8, 4, true, nullptr, 0));
    // Scrambled separately from the layer, so the final comparison can hold only if the source's
    // bytes were copied.
    Scramble(source, random);
    EXPECT_FALSE(layer.MapChannelsFrom(source, maps.red, maps.green, maps.blue, &wrongMask));
    EXPECT_EQ(std::memcmp(layer.GetBits(), source.GetBits(), layer.GetBitsSize()), 0);
}

}  // namespace

}  // namespace image_channel_maps_test
