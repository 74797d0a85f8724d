/*
 * Tests PixelBuffer from allocation and bottom-up addressing through fills and borders to copies
 * from a C_Image and distance fields. The fixture runs InitImageCore before each test. FillGrey
 * and ReadGrey go through GetPixelAddress, so the values in a test read top row first although
 * memory holds the bottom row first. Many expectations read past the addressed pixel on purpose,
 * to show channel order or the lack of padding between rows.
 */
#include "image/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"

namespace pixel_buffer_test {

namespace {

// A buffer of 1-byte pixels whose values are written top row first.
void FillGrey(PixelBuffer& buffer, const std::vector<int>& values) {
    int w, h;
    buffer.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *buffer.GetPixelAddress(x, y) = static_cast<BYTE>(values[y * w + x]);
}

std::vector<int> ReadGrey(const PixelBuffer& buffer) {
    int w, h;
    buffer.GetSize(w, h);
    std::vector<int> values;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            values.push_back(*buffer.GetPixelAddress(x, y));
    return values;
}

// A distance field pixel is read as an array of 16-bit values, one for each seed list. Four lists
// therefore need 8 bytes per pixel, so list must be 0 to 3.
std::uint16_t DistanceAt(const PixelBuffer& buffer, int x, int y, int list) {
    return reinterpret_cast<const std::uint16_t*>(buffer.GetPixelAddress(x, y))[list];
}

class PixelBufferTest : public ::testing::Test {
protected:
    void SetUp() override { InitImageCore(); }
};

}  // namespace

TEST_F(PixelBufferTest, AllocationGrowsAndNeverShrinks) {
    PixelBuffer buffer;
    EXPECT_FALSE(buffer.IsValid());
    EXPECT_EQ(buffer.Free(), 0);
    ASSERT_TRUE(buffer.Allocate(10, 10, 3));
    // The bottom row has the lowest address, so this is the start of the block. Comparing it with
    // the bottom row of the smaller size below shows that the same memory is reused.
    BYTE* memory = buffer.GetPixelAddress(0, 9);
    EXPECT_EQ(buffer.GetCapacity(), 300);
    ASSERT_TRUE(buffer.Allocate(5, 5, 1));
    EXPECT_EQ(buffer.GetCapacity(), 300);
    EXPECT_EQ(buffer.GetPixelAddress(0, 4), memory);
    int w, h;
    buffer.GetSize(w, h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(buffer.GetBytesPerPixel(), 1);
    EXPECT_EQ(buffer.GetRowBytes(), 5);

    // Zero bytes per pixel is raised to 1.
    ASSERT_TRUE(buffer.Allocate(4, 4, 0));
    EXPECT_EQ(buffer.GetBytesPerPixel(), 1);
    // 20 x 10 x 3 = 600 bytes is more than the 300 held, so the block has to grow here.
    ASSERT_TRUE(buffer.Create(20, 10, true));
    EXPECT_EQ(buffer.GetCapacity(), 600);
    EXPECT_EQ(buffer.GetBytesPerPixel(), 3);

    // Refused sizes keep the old size and leave no memory behind when it had to grow.
    EXPECT_FALSE(buffer.Allocate(-1, 5, 1));
    // 100000 x 100000 x 8 is 80,000,000,000 bytes, which does not fit a 32-bit int, so the product
    // has to be judged in a wider type.
    EXPECT_FALSE(buffer.Allocate(100000, 100000, 8));
    EXPECT_FALSE(buffer.IsValid());
    EXPECT_EQ(buffer.GetCapacity(), 0);
    buffer.GetSize(w, h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(buffer.Free(), 0);
}

TEST_F(PixelBufferTest, AddressingIsBottomUp) {
    PixelBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(4, 3, 2));
    // Rows below the pixel come first in memory: (height - 1 - y) rows of 4 pixels, then x pixels,
    // times 2 bytes. For (0, 0) that is 2 x 4 x 2 = 16.
    EXPECT_EQ(buffer.GetPixelOffset(0, 0), 2 * 4 * 2);  // first byte of the last stored row
    EXPECT_EQ(buffer.GetPixelOffset(0, 2), 0);
    EXPECT_EQ(buffer.GetPixelOffset(3, 1), (3 + 4) * 2);
    EXPECT_EQ(buffer.GetPixelAddress(1, 2) - buffer.GetPixelAddress(0, 2), 2);
}

TEST_F(PixelBufferTest, Fills) {
    PixelBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(3, 2, 3));
    const BYTE bgr[] = {1, 2, 3, 4};
    buffer.FillPixel(bgr, 4);  // only bytesPerPixel bytes are used
    // Starting at the bottom row, 18 bytes cover the whole 3 x 2 x 3 buffer, since a row is
    // exactly 9 bytes.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(buffer.GetPixelAddress(0, 1)[i], bgr[i % 3]);
    buffer.FillPixel(bgr, 2);
    EXPECT_EQ(buffer.GetPixelAddress(2, 0)[1], 2);
    EXPECT_EQ(buffer.GetPixelAddress(2, 0)[2], 3);  // beyond count: left as it was
    // A count of 1 is a special case: the byte goes to all three channels and not just to the
    // first, so bytes 1 and 2 of a pixel change too.
    buffer.FillPixel(bgr, 1);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(buffer.GetPixelAddress(0, 1)[i], 1);
    buffer.Clear();
    // The start column is in pixels but the width is in bytes: column 1 begins at byte 3, and 4
    // bytes reach byte 6.
    buffer.FillBlock(1, 0, 4, 2, 9);  // bytes, not pixels
    const BYTE expectTop[] = {0, 0, 0, 9, 9, 9, 9, 0, 0};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(buffer.GetPixelAddress(0, 0)[i], expectTop[i]);
        EXPECT_EQ(buffer.GetPixelAddress(0, 1)[i], expectTop[i]);
    }
    buffer.Fill(7);
    EXPECT_EQ(buffer.GetPixelAddress(2, 1)[2], 7);
}

TEST_F(PixelBufferTest, BordersAndReplication) {
    PixelBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(10, 10, 1));
    buffer.Fill(7);
    buffer.ClearBorder(2);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // A border of 2 on a side of 10 leaves columns and rows 2 to 7 untouched.
            const bool inner = x >= 2 && x < 8 && y >= 2 && y < 8;
            EXPECT_EQ(*buffer.GetPixelAddress(x, y), inner ? 7 : 0) << x << "," << y;
        }

    ASSERT_TRUE(buffer.Allocate(6, 6, 1));
    FillGrey(buffer, {0, 0, 0, 0, 0, 0,  //
                      0, 0, 0, 0, 0, 0,  //
                      0, 0, 1, 2, 0, 0,  //
                      0, 0, 3, 4, 0, 0,  //
                      0, 0, 0, 0, 0, 0,  //
                      0, 0, 0, 0, 0, 0});
    // The inner square is rows and columns 2 and 3. Edge pixels take the nearest inner pixel, so
    // each corner block repeats one inner corner.
    buffer.ReplicateBorder(2);
    EXPECT_EQ(ReadGrey(buffer), (std::vector<int>{1, 1, 1, 2, 2, 2,  //
                                                  1, 1, 1, 2, 2, 2,  //
                                                  1, 1, 1, 2, 2, 2,  //
                                                  3, 3, 3, 4, 4, 4,  //
                                                  3, 3, 3, 4, 4, 4,  //
                                                  3, 3, 3, 4, 4, 4}));

    ASSERT_TRUE(buffer.Allocate(4, 3, 1));
    FillGrey(buffer, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Column 1 is copied into columns 2 to 9, with the last one cut to column 3 because the buffer
    // is 4 wide.
    buffer.FillColumnsFrom(1, 2, 9);
    EXPECT_EQ(ReadGrey(buffer), (std::vector<int>{1, 2, 2, 2, 5, 6, 6, 6, 9, 10, 10, 10}));
    buffer.FillRowsFrom(0, 1, 1);
    EXPECT_EQ(ReadGrey(buffer), (std::vector<int>{1, 2, 2, 2, 1, 2, 2, 2, 9, 10, 10, 10}));
    buffer.FillColumnsFrom(0, 3, 2);  // last before first: nothing
    EXPECT_EQ(ReadGrey(buffer)[3], 2);
}

TEST_F(PixelBufferTest, CopyImageRectConverts) {
    C_Image colour;
    ASSERT_TRUE(colour.Create(4, 2, true, nullptr, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            BYTE* p = colour.GetPixelAddress(x, y);
            // Blue encodes the position, so (3, 1) holds 31 and a copy that is off by a column or
            // row shows up. Green and red are constant.
            p[0] = BYTE(10 * x + y), p[1] = BYTE(30), p[2] = BYTE(60);
        }
    std::vector<RGBQUAD> table(4);
    table[2] = {11, 22, 33, 0};
    C_Image indexed;
    ASSERT_TRUE(indexed.Create(4, 2, false, table.data(), 4));
    *indexed.GetPixelAddress(1, 0) = 2;

    PixelBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(6, 3, 3));
    buffer.Clear();
    // The image's column 0 lands in buffer column 3.
    ASSERT_TRUE(buffer.CopyImageRect(colour, 0, 0, -3, 0));
    EXPECT_EQ(buffer.GetPixelAddress(3, 0)[0], 0);
    // Buffer (4, 1) is image (1, 1), whose blue is 10 + 1 = 11. Image column 3 would fall in
    // buffer column 6 and is cut off.
    EXPECT_EQ(buffer.GetPixelAddress(4, 1)[0], 11);
    EXPECT_EQ(buffer.GetPixelAddress(5, 1)[2], 60);
    EXPECT_EQ(buffer.GetPixelAddress(2, 0)[2], 0);
    EXPECT_EQ(buffer.GetPixelAddress(3, 2)[2], 0);  // the image has two rows

    // A negative buffer position moves the image start instead.
    buffer.Clear();
    ASSERT_TRUE(buffer.CopyImageRect(colour, -2, 0, 0, 0));
    // Image column 2 now lands in buffer column 0, hence blue 20. Only columns 2 and 3 remain to
    // be copied, so buffer column 2 keeps its zero.
    EXPECT_EQ(buffer.GetPixelAddress(0, 0)[0], 20);
    EXPECT_EQ(buffer.GetPixelAddress(1, 1)[0], 31);
    EXPECT_EQ(buffer.GetPixelAddress(2, 0)[2], 0);

    ASSERT_TRUE(buffer.CopyImageRect(indexed, 0, 0, 0, 0));
    // With 3 bytes per pixel, palette indices are replaced by their table colours: index 2 becomes
    // 11, 22, 33.
    EXPECT_EQ(buffer.GetPixelAddress(1, 0)[0], 11);
    EXPECT_EQ(buffer.GetPixelAddress(1, 0)[2], 33);

    ASSERT_TRUE(buffer.Allocate(4, 2, 2));
    ASSERT_TRUE(buffer.CopyImageRect(colour, 0, 0, 0, 0));
    // With 2 bytes per pixel a colour pixel is reduced to the mean of its channels, here 121 / 3 =
    // 40. A palette pixel keeps its raw index instead.
    EXPECT_EQ(buffer.GetPixelAddress(3, 1)[0], (31 + 30 + 60) / 3);
    ASSERT_TRUE(buffer.CopyImageRect(indexed, 0, 0, 0, 0));
    EXPECT_EQ(buffer.GetPixelAddress(1, 0)[0], 2);

    // The image has columns 0 to 3 and so does the buffer, so a start of 4 on either side leaves
    // nothing to copy and is reported as failure.
    EXPECT_FALSE(buffer.CopyImageRect(colour, 0, 0, 4, 0));
    EXPECT_FALSE(buffer.CopyImageRect(colour, 4, 0, 0, 0));
    EXPECT_FALSE(buffer.CopyImageRect(C_Image(), 0, 0, 0, 0));

    ASSERT_TRUE(buffer.Allocate(2, 2, 3));
    buffer.Clear();
    // Unlike in CopyImageRect, a negative image position is raised to 0 without moving the target:
    // image row 0 still lands in buffer row 0, and one row is copied.
    buffer.CopyImageRows(colour, 0, 0, 1, -1, 6, 1);
    EXPECT_EQ(buffer.GetPixelAddress(0, 0)[0], 10);
    EXPECT_EQ(buffer.GetPixelAddress(1, 0)[0], 20);
    EXPECT_EQ(buffer.GetPixelAddress(0, 1)[0], 0);
    buffer.CopyImageRows(colour, 0, 0, -1, -1, 100, 100);  // cut to what both hold
    EXPECT_EQ(buffer.GetPixelAddress(1, 1)[0], 11);
}

TEST_F(PixelBufferTest, DistanceFieldCountsChessboardSteps) {
    C_Image region;
    ASSERT_TRUE(region.Create(9, 9, false, GreyRamp(256).data(), 256));
    for (int y = 1; y < 8; ++y)
        for (int x = 2; x < 9; ++x)
            *region.GetPixelAddress(x, y) = 255;
    const POINT seeds0[] = {{3, 3}};            // box coordinates (3, 3) with the offset below
    const POINT seeds1[] = {{-5, -5}, {9, 0}};  // clamped to the top corners
    const POINT* lists[4] = {seeds0, seeds1, nullptr, nullptr};
    const int counts[4] = {1, 2, 0, 0};
    PixelBuffer buffer;
    // The set pixels span columns 2 to 8 and rows 1 to 7, so the field is 7 x 7 and not 9 x 9. The
    // offset is the negated corner (2, 1) of that box.
    ASSERT_TRUE(buffer.BuildDistanceField(lists, counts, region, -2, -1));
    ASSERT_EQ(buffer.GetBytesPerPixel(), 8);
    int w, h;
    buffer.GetSize(w, h);
    ASSERT_EQ(w, 7);
    ASSERT_EQ(h, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(DistanceAt(buffer, x, y, 0), std::max(std::abs(x - 3), std::abs(y - 3)));
            // With two seeds the nearer one counts. They end up at (0, 0) and (6, 0), so pixel (5,
            // 2) gets min(5, 2) = 2.
            EXPECT_EQ(DistanceAt(buffer, x, y, 1), std::min(std::max(x, y), std::max(6 - x, y)));
        }

    // The steps follow the region: around the corner of an L.
    C_Image l;
    ASSERT_TRUE(l.Create(5, 5, false, GreyRamp(256).data(), 256));
    for (int i = 0; i < 5; ++i) {
        *l.GetPixelAddress(i, 0) = 255;
        *l.GetPixelAddress(0, i) = 255;
    }
    const POINT end[] = {{4, 0}};
    const POINT* one[4] = {end, nullptr, nullptr, nullptr};
    const int oneCount[4] = {1, 0, 0, 0};
    ASSERT_TRUE(buffer.BuildDistanceField(one, oneCount, l, 0, 0));
    // Three steps lead from (4, 0) to (1, 0), one diagonal to (0, 1) and three down to (0, 4).
    // Straight through the unset pixels it would be 4.
    EXPECT_EQ(DistanceAt(buffer, 0, 4, 0), 7);  // a diagonal step cuts the corner
    EXPECT_EQ(DistanceAt(buffer, 1, 0, 0), 3);

    C_Image empty;
    ASSERT_TRUE(empty.Create(4, 4, false, GreyRamp(256).data(), 256));
    // A region without set pixels has no box to build a field for, so the call fails.
    EXPECT_FALSE(buffer.BuildDistanceField(one, oneCount, empty, 0, 0));
}

}  // namespace pixel_buffer_test
