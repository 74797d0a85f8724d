/*
 * Checks device-independent bitmaps from creation and loading through blending, blurring and
 * resampling to drawing on a surface. The helpers build small images with known pixels, the
 * operation under test runs on them, and single pixels are read back and compared with values
 * worked out by hand. Coordinates count from the top row although rows are stored bottom-up, so
 * many cases use images whose rows differ. Refusals are tested beside the successes, together with
 * what they leave behind: a failed load empties the image, while a failed resample keeps the
 * destination. Drawing goes to an in-memory surface with a known background, which shows any pixel
 * written outside the target.
 */
#include "purgix/DibImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "effects/FilterKernels.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DibDraw.h"

namespace dib_image_test {

namespace {

// A grey image filled with one value.
DibImage Grey(int width, int height, BYTE value = 0) {
    DibImage image;
    EXPECT_TRUE(image.CreateGrey(width, height));
    // Stride times height covers the padding at the row ends too, so the whole buffer holds the
    // value.
    std::memset(image.GetBits(), value, std::size_t(image.GetStride()) * height);
    return image;
}

// Makes a 24-bit image of one colour. Zeroing the buffer before Fill gives the row padding a known
// value, whatever part of a row Fill writes.
DibImage Colour(int width, int height, COLORREF colour = 0) {
    DibImage image;
    EXPECT_TRUE(image.Create(width, height, 24));
    std::memset(image.GetBits(), 0, std::size_t(image.GetStride()) * height);
    image.Fill(colour);
    return image;
}

// Writes three bytes in the stored order blue, green, red, so the image must be 24-bit; on a grey
// image this would overwrite the two neighbours.
void SetPixel(DibImage& image, int x, int y, COLORREF c) {
    BYTE* p = image.PixelAddress(x, y);
    p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
}

// The inverse of SetPixel, with the same need for a 24-bit image; tests read grey images through
// PixelAddress instead.
COLORREF PixelOf(const DibImage& image, int x, int y) {
    const BYTE* p = image.PixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
}

// A packed DIB: header, colour table, rows.
std::string Packed(int width, int height, int bitCount, DWORD clrUsed, int tableEntries,
                   std::size_t cut = 0) {
    // clrUsed is what the header claims and tableEntries is what is really written, so a caller
    // can make the two disagree. Likewise cut drops bytes from the end of the pixels without
    // changing the header.
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bitCount);
    header.biClrUsed = clrUsed;
    std::string data(reinterpret_cast<const char*>(&header), sizeof header);
    // Entry i is blue i, green 2i, red 3i, so the green of entry 15 is 30, which PackedDibs looks
    // for after loading.
    for (int i = 0; i < tableEntries; ++i)
        data += {char(i), char(2 * i), char(3 * i), 0};
    // The count is 64-bit because a 70000 x 70000 image at 24 bits needs about 14.7 billion bytes.
    // The cut in that case leaves just 16 of them to be written.
    const std::int64_t bytes = DibImage::ImageBytes(bitCount, width, height);
    for (std::int64_t i = 0; i < bytes - std::int64_t(cut); ++i)
        data += char(i + 1);
    return data;
}

// A drawing surface, filled grey.
struct Target {
    // Members are destroyed in reverse order, so the context goes before the bitmap selected into
    // it. Keep dc last.
    CDC screenLike;
    CBitmap bitmap;
    std::unique_ptr<CDC> dc;
    Target(int width, int height) {
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&screenLike, width, height));
        // The tests compare with this grey to show that a pixel was not drawn on.
        bitmap.GetImage().fill(0x777777);
        dc = CDC::CreateCompatibleDC(&screenLike);
        dc->SelectObject(&bitmap);
    }
    // The mask drops the alpha byte, which drawing may set differently from the fill.
    QRgb At(int x, int y) const { return bitmap.GetImage().pixel(x, y) & 0xFFFFFF; }
};

// COLORREF keeps red in its lowest byte and QRgb keeps it in the third, so RGB(255, 0, 0), which
// is 0x0000FF, becomes 0xFF0000 here. The alpha is masked off to match Target::At.
QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
}

}  // namespace

TEST(DibImageTest, CreateSizesAndRefusals) {
    // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits take 9 bytes and a stride
    // of 12, and 33 pixels at 1 bit take 5 bytes and a stride of 8. A depth of 0 asks for the
    // default, 24 bits, hence the separate headerBits. Refused cases leave the remaining fields
    // out, as they are not read.
    struct Case {
        int width, height, bits;
        bool ok;
        int stride, bytes, colours, headerBits;
    } cases[] = {
        {3, 2, 24, true, 12, 24, 0, 24},
        {3, 2, 8, true, 4, 8, 256, 8},
        {3, 2, 0, true, 12, 24, 0, 24},
        {33, 1, 1, true, 8, 8, 2, 1},
        {5, 1, 4, true, 4, 4, 16, 4},
        {3, 1, 32, true, 12, 12, 0, 32},
        {0, 5, 8, false},
        {5, 0, 8, false},
        {-3, 2, 24, false},
        {3, -2, 24, false},
        {3, 2, 16, false},
        {3, 2, 3, false},
        {100000, 100000, 24, false},  // past int range: refused before any allocation
        {INT32_MAX, 1, 32, false},
    };
    for (const Case& c : cases) {
        DibImage image;
        ASSERT_EQ(image.Create(c.width, c.height, c.bits), c.ok)
            << c.width << "x" << c.height << "x" << c.bits;
        if (!c.ok) {
            EXPECT_FALSE(image.HasPixels());
            EXPECT_EQ(image.GetSize().cx, 0);
            continue;
        }
        const BITMAPINFOHEADER& h = image.GetHeader();
        EXPECT_EQ(image.GetStride(), c.stride);
        EXPECT_EQ(h.biSizeImage, DWORD(c.bytes));
        EXPECT_EQ(h.biBitCount, c.headerBits);
        EXPECT_EQ(h.biClrUsed, DWORD(c.colours));
        EXPECT_EQ(h.biClrImportant, DWORD(c.colours));
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biPlanes, 1);
        RGBQUAD palette[256];
        // The filler makes a zero in the last entry proof that CopyPalette wrote it, even for
        // images with few colours or none. The count of 300 is larger than the array, so the copy
        // has to stop at 256 entries.
        std::memset(palette, 0xAB, sizeof palette);
        image.CopyPalette(palette, 300);
        EXPECT_EQ(palette[255].rgbRed, 0);  // zero after the clear
    }
}

TEST(DibImageTest, PaletteCounts) {
    BITMAPINFOHEADER h{};
    // A clrUsed of 0 means the full table for the depth, and a larger claim is capped: 20 colours
    // at 4 bits give 16. Depths of 24 and 32 have no table whatever the field says, and -1 sets
    // the unsupported 16 bits apart from a valid count of 0.
    struct Case {
        int bits;
        DWORD clrUsed;
        int colours;
    } cases[] = {{1, 0, 2},   {2, 0, 4},  {4, 0, 16}, {4, 20, 16}, {8, 0, 256},
                 {8, 16, 16}, {24, 5, 0}, {32, 0, 0}, {0, 0, 0},   {16, 0, -1}};
    for (const Case& c : cases) {
        h.biBitCount = WORD(c.bits);
        h.biClrUsed = c.clrUsed;
        EXPECT_EQ(PaletteColourCount(h), c.colours) << c.bits << " " << c.clrUsed;
    }
}

TEST(DibImageTest, PackedDibs) {
    // tableBytes is the size of the colour table between header and pixels, four bytes an entry,
    // so 64 for 16 colours. An 8-bit image with clrUsed 0 is loaded as having no table and gets
    // the grey palette, while a 4-bit one with clrUsed 0 must bring all 16 entries.
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        int tableBytes;
        bool greyPalette;
    };
    Case cases[] = {
        {"8-bit, no table", Packed(3, 2, 8, 0, 0), true, 0, true},
        {"8-bit, 16 colours", Packed(3, 2, 8, 16, 16), true, 64, false},
        {"24-bit", Packed(3, 2, 24, 0, 0), true, 0, false},
        {"4-bit, full table", Packed(5, 2, 4, 0, 16), true, 64, false},
        {"8-bit, one byte short", Packed(3, 2, 8, 0, 0, 1), false},
        {"table short", Packed(3, 2, 8, 16, 15), false},
        {"16-bit", Packed(3, 2, 16, 0, 0), false},
        {"0-bit", Packed(3, 2, 0, 0, 0), false},
        {"zero width", Packed(0, 2, 24, 0, 0), false},
        {"top-down", Packed(3, -2, 24, 0, 0), false},
        {"huge", Packed(70000, 70000, 24, 0, 0, std::size_t(DibImage::ImageBytes(24, 70000, 70000)) - 16),
         false},
        {"header only", Packed(0, 0, 8, 0, 0), false},
    };
    for (const Case& c : cases) {
        MemBuffer data;
        data.Append(std::uint32_t(c.bytes.size()), c.bytes.data());
        DibImage image;
        // The image starts with pixels so that a failed load can be seen to empty it rather than
        // leave the old content.
        ASSERT_TRUE(image.Create(2, 2, 24));
        EXPECT_EQ(image.LoadPackedDib(data), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_FALSE(image.HasPixels()) << c.name;
            EXPECT_EQ(image.GetHeader().biSize, 0u) << c.name;
            continue;
        }
        // The pixels must arrive byte for byte in stored order, and they run to the end of the
        // data, so one comparison covers them all.
        const std::size_t offset = 40 + std::size_t(c.tableBytes);
        EXPECT_EQ(std::memcmp(image.GetBits(), data.GetData() + offset, data.GetSize() - offset), 0)
            << c.name;
        EXPECT_EQ(image.IsGrey(), c.greyPalette) << c.name;
        if (c.tableBytes != 0) {
            EXPECT_EQ(image.GetPalette()[15].rgbGreen, 30) << c.name;
            // The 4-bit case had 0 in its header, so the loaded header holds the resolved count
            // and not the one that was read.
            EXPECT_EQ(image.GetHeader().biClrUsed, 16u) << c.name;
        }
    }
    std::string bytes = Packed(3, 2, 24, 0, 0);
    // The first byte is the low byte of biSize, so the header now claims 12 bytes instead of 40
    // and the load must fail although the rest is unchanged.
    bytes[0] = 12;
    MemBuffer smallHeader;
    smallHeader.Append(std::uint32_t(bytes.size()), bytes.data());
    DibImage image;
    EXPECT_FALSE(image.LoadPackedDib(smallHeader));
    MemBuffer empty;
    EXPECT_FALSE(image.LoadPackedDib(empty));
}

TEST(DibImageTest, PackedDibsCutOrFlippedNeverReadPastTheData) {
    // This is 40 bytes of header, 64 of table and 3 rows of 8, so 128 in all. Every shorter
    // length, 0 included, must be refused.
    const std::string good = Packed(5, 3, 8, 16, 16);
    for (std::size_t length = 0; length < good.size(); ++length) {
        MemBuffer data;
        data.Append(std::uint32_t(length), good.data());
        DibImage image;
        EXPECT_FALSE(image.LoadPackedDib(data)) << length;
        EXPECT_FALSE(image.HasPixels()) << length;
    }
    // Flips each of the 320 header bits in turn. A changed header may still load, so success
    // itself is not judged; what matters is that an accepted image claims no more pixel bytes than
    // the data could hold.
    for (std::size_t at = 0; at < 40; ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string bytes = good;
            bytes[at] = char(bytes[at] ^ (1 << bit));
            MemBuffer data;
            data.Append(std::uint32_t(bytes.size()), bytes.data());
            DibImage image;
            if (image.LoadPackedDib(data))
                EXPECT_LE(image.GetHeader().biSizeImage + 40u, bytes.size()) << at << " " << bit;
        }
    }
}

TEST(DibImageTest, AssignTakeOverAndCreateLike) {
    MemBuffer pixels(1000);
    const BYTE bytes[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    pixels.Append(8, bytes);
    BITMAPINFOHEADER h{};
    InitDibHeader(h, 3, 2, 8);
    DibImage a;
    // Two rows with a stride of 4 need exactly the 8 bytes appended above. A null palette gives an
    // 8-bit image the grey one.
    ASSERT_TRUE(a.Assign(h, nullptr, pixels));
    EXPECT_TRUE(a.IsGrey());
    EXPECT_EQ(*a.PixelAddress(0, 1), 1);  // the first stored row is the bottom one
    // After this the buffer no longer holds the 8 bytes the header calls for, so Assign refuses
    // it: the size must match and not merely suffice.
    pixels.Append(1, bytes);
    DibImage b;
    EXPECT_FALSE(b.Assign(h, nullptr, pixels));

    const SIZE size{5, 4};
    // Depth and palette come from the first image and the size from the second argument when one
    // is given.
    ASSERT_TRUE(b.CreateLike(a, &size));
    EXPECT_TRUE(b.IsGrey());
    EXPECT_EQ(b.GetSize().cx, 5);
    DibImage none;
    // Copying the form of an empty image fails and also empties the target, which had pixels until
    // now.
    EXPECT_FALSE(b.CreateLike(none));
    EXPECT_FALSE(b.HasPixels());

    b.TakeOver(a);
    EXPECT_FALSE(a.HasPixels());
    EXPECT_EQ(a.GetHeader().biBitCount, 0);
    EXPECT_TRUE(b.IsGrey());
    // The top row is the second one stored, 4 5 6 with a padding byte, so its third pixel is 6.
    EXPECT_EQ(*b.PixelAddress(2, 0), 6);
    // The emptied image is whole and can be made again.
    ASSERT_TRUE(a.CreateGrey(2, 2));
    EXPECT_TRUE(a.IsGrey());
}

TEST(DibImageTest, TablesAndBlending) {
    // Adding 1 before dividing by 3 rounds to the nearest value: a sum of 1 gives 2 / 3 = 0 and a
    // sum of 2 gives 3 / 3 = 1.
    EXPECT_EQ(GreyOf(0, 0, 255), 85);  // (255 + 1) / 3
    EXPECT_EQ(GreyOf(255, 255, 255), 255);
    EXPECT_EQ(GreyOf(1, 0, 0), 0);
    EXPECT_EQ(GreyOf(1, 1, 0), 1);
    EXPECT_EQ(BlendByte(0, 255, 128), 128);
    EXPECT_EQ(BlendByte(200, 10, 0), 200);
    EXPECT_EQ(BlendByte(200, 10, 255), 10);
    EXPECT_EQ(BlendByte(200, 10, 999), 10);  // opacity taken within 0..255
    EXPECT_EQ(MulTable()[255][77], 77);
    EXPECT_EQ(MulTable()[128][255], 128);
    EXPECT_EQ(ScreenTable()[0][77], 77);
    // Screen inverts, multiplies and inverts back: 255 - 127 x 127 / 255 = 191.75, held as 192.
    EXPECT_EQ(ScreenTable()[128][128], 192);
    EXPECT_EQ(GreyPalette()[200].rgbGreen, 200);
}

TEST(DibImageTest, BlitCopyBetweenKinds) {
    DibImage red = Colour(2, 2, RGB(255, 0, 0));
    DibImage grey = Grey(2, 2, 9);
    // Colour is reduced through the grey formula on the way into a grey image: (255 + 1) / 3 = 85.
    ASSERT_TRUE(BlitCopyAll(grey, 0, 0, red));
    EXPECT_EQ(*grey.PixelAddress(1, 1), 85);

    DibImage colour = Colour(2, 2, RGB(1, 2, 3));
    DibImage source = Grey(1, 1, 77);
    // A grey value is spread over all three channels, and the pixel beside the 1 x 1 source keeps
    // its colour.
    ASSERT_TRUE(BlitCopyAll(colour, 1, 0, source));
    EXPECT_EQ(PixelOf(colour, 1, 0), RGB(77, 77, 77));
    EXPECT_EQ(PixelOf(colour, 0, 0), RGB(1, 2, 3));

    // Rows count from the top.
    DibImage column = Colour(1, 3);
    SetPixel(column, 0, 0, RGB(10, 0, 0));
    // This row lies outside the copied part. Were rows counted from the bottom, its 30 would land
    // in target row 1, where 10 is expected.
    SetPixel(column, 0, 2, RGB(30, 0, 0));
    DibImage target = Colour(1, 3);
    ASSERT_TRUE(BlitCopy(target, 0, 1, column, 0, 0, 1, 2));
    EXPECT_EQ(PixelOf(target, 0, 1), RGB(10, 0, 0));
    EXPECT_EQ(PixelOf(target, 0, 0), 0u);

    // An 8-bit image that is not grey, and an empty one, take no part.
    DibImage palette;
    // The depth alone does not make an image grey. Create leaves the palette zeroed, so IsGrey is
    // false until a grey ramp is set.
    ASSERT_TRUE(palette.Create(2, 2, 8));
    EXPECT_FALSE(BlitCopyAll(palette, 0, 0, red));
    DibImage empty;
    EXPECT_FALSE(BlitCopyAll(grey, 0, 0, empty));
}

TEST(DibImageTest, ClippingMovesTheOtherPoint) {
    // Source 8 x 8 with every pixel x + 10 y; a blit at (-5, -5) copies only
    // the part inside, from 5 pixels further right and down.
    DibImage source = Grey(8, 8);
    // Each value names its own source position, up to 77 at (7, 7), so a wrong offset shows as a
    // wrong number.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            *source.PixelAddress(x, y) = BYTE(x + 10 * y);
    // Clipping on one side must shift the other side equally. With the source starting at -3 and
    // the destination at 2, the first three columns are lost and source column 0 lands in
    // destination column 5, leaving column 4 at 200.
    struct Case {
        int dx, dy, sx, sy, width, height;
        int x, y;      // destination pixel checked
        int expected;  // its value, -1 for untouched (200)
    } cases[] = {
        {-5, -5, 0, 0, 8, 8, 0, 0, 55}, {-5, -5, 0, 0, 8, 8, 2, 2, 77}, {-5, -5, 0, 0, 8, 8, 3, 0, -1},
        {2, 1, -3, 0, 8, 8, 5, 1, 0},   {2, 1, -3, 0, 8, 8, 4, 1, -1},  {3, 3, 6, 6, 10, 10, 4, 4, 77},
        {3, 3, 6, 6, 10, 10, 5, 5, -1}, {0, 0, 0, 0, 8, 8, 5, 5, 55},
    };
    for (const Case& c : cases) {
        DibImage destination = Grey(6, 6, 200);
        ASSERT_TRUE(BlitCopy(destination, c.dx, c.dy, source, c.sx, c.sy, c.width, c.height))
            << c.dx << "," << c.dy;
        EXPECT_EQ(*destination.PixelAddress(c.x, c.y), c.expected < 0 ? 200 : c.expected)
            << c.dx << "," << c.dy << " at " << c.x << "," << c.y;
    }
    DibImage destination = Grey(6, 6, 200);
    // A blit with nothing left after clipping returns false. The first three cases just miss: they
    // start at the width or end at 0. The INT32 cases have edges that cannot be added or moved in
    // 32 bits without overflow, and must still come out as empty.
    for (auto [dx, dy, sx, sy, w, h] : {std::array{6, 0, 0, 0, 2, 2},
                                        {-2, 0, 0, 0, 2, 2},
                                        {0, 0, 8, 0, 2, 2},
                                        {0, 0, 0, 0, 0, 5},
                                        {0, 0, 0, 0, -3, 5},
                                        {INT32_MIN, 0, 0, 0, INT32_MAX, 5},
                                        {0, 0, INT32_MAX, 0, INT32_MAX, 5}})
        EXPECT_FALSE(BlitCopy(destination, dx, dy, source, sx, sy, w, h)) << dx << " " << sx << " " << w;
    EXPECT_EQ(*destination.PixelAddress(0, 0), 200);
}

TEST(DibImageTest, AlphaMaskAndScreen) {
    // Over black: a colour source (255, 128, 0), grey 128; a grey source 200.
    struct Case {
        const char* name;
        bool colourDestination, colourSource;
        int a;
        COLORREF expected;  // a grey destination reads as (v, v, v)
    } cases[] = {
        {"24 over 24", true, true, 128, RGB(128, 64, 0)},
        {"24 over grey", false, true, 128, RGB(64, 64, 64)},
        {"grey over 24", true, false, 128, RGB(100, 100, 100)},
        {"grey over grey", false, false, 128, RGB(100, 100, 100)},
        {"opaque", true, true, 255, RGB(255, 128, 0)},
        {"clear", true, true, 0, RGB(0, 0, 0)},
        {"opaque grey", false, true, 300, RGB(128, 128, 128)},
    };
    for (const Case& c : cases) {
        DibImage destination = c.colourDestination ? Colour(1, 1, RGB(0, 0, 0)) : Grey(1, 1, 0);
        DibImage source = c.colourSource ? Colour(1, 1, RGB(255, 128, 0)) : Grey(1, 1, 200);
        ASSERT_TRUE(BlitAlphaFrom(destination, 0, 0, source, 0, 0, c.a)) << c.name;
        const BYTE v = *destination.PixelAddress(0, 0);
        // A grey pixel is one byte, so PixelOf would read past it; its value is repeated for the
        // comparison instead.
        EXPECT_EQ(c.colourDestination ? PixelOf(destination, 0, 0) : RGB(v, v, v), c.expected) << c.name;
    }

    // A grey source over a coloured pixel turns it grey: v = blend(grey of it, source).
    DibImage colour = Colour(1, 1, RGB(90, 30, 0));  // grey 40
    DibImage grey = Grey(1, 1, 240);
    ASSERT_TRUE(BlitAlphaFrom(colour, 0, 0, grey, 0, 0, 64));
    // The weights are 255 - 64 = 191 for the old grey and 64 for the source. The two products are
    // looked up and rounded separately, so the expected value is built from the same table: about
    // 30 + 60.
    const BYTE v = BYTE(MulTable()[191][40] + MulTable()[64][240]);
    EXPECT_EQ(PixelOf(colour, 0, 0), RGB(v, v, v));

    // A matching mask scales the opacity pixel by pixel; any other mask is ignored.
    DibImage source = Colour(2, 1, RGB(200, 200, 200));
    DibImage mask = Grey(2, 1);
    *mask.PixelAddress(1, 0) = 255;
    DibImage destination = Colour(2, 1, RGB(0, 0, 0));
    // The mask is 0 on the left and 255 on the right, so the left pixel stays black and the right
    // one gets the full 128: 200 x 128 / 255 is about 100.
    ASSERT_TRUE(BlitAlphaMasked(destination, 0, 0, source, 0, 0, 2, 1, 128, &mask));
    EXPECT_EQ(PixelOf(destination, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(destination, 1, 0), RGB(100, 100, 100));
    // This mask is all 0, so if it were used despite its width nothing would be painted. The 200
    // below shows that it was not.
    DibImage wrongSize = Grey(3, 1, 0);
    destination.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(BlitAlphaMasked(destination, 0, 0, source, 0, 0, 2, 1, 255, &wrongSize));
    EXPECT_EQ(PixelOf(destination, 0, 0), RGB(200, 200, 200));

    // A colour painted through a mask.
    destination.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(FillColourMaskedFrom(destination, 0, 0, mask, 0, 0, RGB(255, 0, 100), 255));
    EXPECT_EQ(PixelOf(destination, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(destination, 1, 0), RGB(255, 0, 100));
    DibImage greyDestination = Grey(2, 1);
    // The destination must be 24-bit and the mask grey; this call breaks the first rule and the
    // next one the second.
    EXPECT_FALSE(FillColourMaskedFrom(greyDestination, 0, 0, mask, 0, 0, RGB(255, 0, 0), 255));
    EXPECT_FALSE(FillColourMaskedFrom(destination, 0, 0, source, 0, 0, RGB(255, 0, 0), 255));

    // Screen, grey images only.
    DibImage screened = Grey(1, 1, 128);
    DibImage light = Grey(1, 1, 128);
    ASSERT_TRUE(BlitScreenFrom(screened, 0, 0, light, 0, 0));
    EXPECT_EQ(*screened.PixelAddress(0, 0), 192);
    EXPECT_FALSE(BlitScreenFrom(destination, 0, 0, light, 0, 0));
}

TEST(DibImageTest, FillsInvertCropAndBounds) {
    DibImage grey = Grey(5, 4);
    EXPECT_EQ(grey.NonZeroBounds().right, 0);
    // Covers columns 1 and 2 and, of the five rows asked for, just 2 and 3.
    ASSERT_TRUE(FillRectGreyXYWH(grey, 1, 2, 2, 5, 200, 255));  // clipped at the bottom
    // The rectangle's right and bottom edges are exclusive, so after clipping only pixel (0, 0) is
    // left.
    ASSERT_TRUE(FillRectGrey(grey, RECT{-3, -3, 1, 1}, 100, 128));
    EXPECT_FALSE(FillRectGrey(grey, RECT{9, 9, 12, 12}, 100, 255));
    // The box spans both fills, from (0, 0) to the block's last pixel (2, 3), with exclusive right
    // and bottom edges of 3 and 4.
    const RECT bounds = grey.NonZeroBounds();
    EXPECT_EQ((std::array{bounds.left, bounds.top, bounds.right, bounds.bottom}),
              (std::array<LONG, 4>{0, 0, 3, 4}));
    EXPECT_EQ(*grey.PixelAddress(0, 0), 50);  // 100 at half opacity
    EXPECT_EQ(*grey.PixelAddress(2, 3), 200);
    grey.InvertGrey();
    EXPECT_EQ(*grey.PixelAddress(2, 3), 55);
    EXPECT_EQ(*grey.PixelAddress(4, 0), 255);

    DibImage colour = Colour(5, 4, RGB(1, 2, 3));
    // The grey operations leave a 24-bit image alone: the fill reports false, the inversion
    // changes nothing, and the bounds are empty although the pixels are not zero.
    EXPECT_FALSE(FillRectGrey(colour, RECT{0, 0, 2, 2}, 9, 255));
    colour.InvertGrey();
    EXPECT_EQ(PixelOf(colour, 4, 3), RGB(1, 2, 3));
    EXPECT_EQ(colour.NonZeroBounds().right, 0);
    grey.Fill(RGB(9, 9, 9));  // not 24-bit: left alone
    EXPECT_EQ(*grey.PixelAddress(4, 0), 255);

    SetPixel(colour, 3, 1, RGB(50, 60, 70));
    // The right edge is cut from 9 to the width 5, giving 3 x 2 pixels, and the pixel at (3, 1)
    // moves to (1, 0).
    ASSERT_TRUE(CropDib(colour, RECT{2, 1, 9, 3}));
    EXPECT_EQ(colour.GetSize().cx, 3);
    EXPECT_EQ(colour.GetSize().cy, 2);
    EXPECT_EQ(PixelOf(colour, 1, 0), RGB(50, 60, 70));
    const BYTE* before = colour.GetBits();
    EXPECT_TRUE(CropDib(colour, RECT{-1, -1, 10, 10}));  // the whole image: unchanged
    // The same address shows that the pixels were not reallocated.
    EXPECT_EQ(colour.GetBits(), before);
    // The image is 3 wide by now, so a left edge of 3 leaves nothing and the crop is refused.
    EXPECT_FALSE(CropDib(colour, RECT{3, 0, 5, 2}));

    // A palette image keeps its pixels and palette through a crop.
    DibImage palette;
    ASSERT_TRUE(palette.Create(3, 3, 8));
    // RGBQUAD lists blue, green, red, so the 3 is the red read back at the end.
    palette.GetPalette()[7] = RGBQUAD{1, 2, 3, 0};
    *palette.PixelAddress(2, 2) = 7;
    ASSERT_TRUE(CropDib(palette, RECT{2, 2, 3, 3}));
    EXPECT_EQ(*palette.PixelAddress(0, 0), 7);
    EXPECT_EQ(palette.GetPalette()[7].rgbRed, 3);
}

TEST(DibImageTest, BlurIsADiscMean) {
    // A cell belongs to the disc when its distance from the centre is at most the radius plus 0.4.
    // At radius 1 the diagonal neighbours, 1.414 away, stay out, which leaves 5 cells. The largest
    // disc still fits inside the 9 x 9 image, so the count is complete.
    struct Case {
        int radius;
        int cells;
    } cases[] = {{1, 5}, {2, 21}, {3, 37}};
    for (const Case& c : cases) {
        DibImage image = Grey(9, 9);
        *image.PixelAddress(4, 4) = 255;
        ASSERT_TRUE(BlurGrey(image, c.radius));
        // The mean is rounded by adding half the cell count: 51 for 5 cells, 265 / 21 = 12 for 21
        // and 273 / 37 = 7 for 37.
        const int lit = (255 + c.cells / 2) / c.cells;  // radius 1: 51
        int count = 0;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
                const double distance = std::hypot(x - 4, y - 4);
                const int expected = distance <= c.radius + 0.4 ? lit : 0;
                EXPECT_EQ(*image.PixelAddress(x, y), expected) << c.radius << " at " << x << "," << y;
                count += expected != 0;
            }
        }
        EXPECT_EQ(count, c.cells);
    }

    // Pixels outside count as 0; a flat image stays flat inside.
    DibImage flat = Grey(6, 4, 100);
    // In the corner two of the five cells lie outside but still count in the divisor, so 100 drops
    // to 60.
    ASSERT_TRUE(BlurGrey(flat, 1));
    EXPECT_EQ(*flat.PixelAddress(2, 2), 100);
    EXPECT_EQ(*flat.PixelAddress(0, 0), (300 + 2) / 5);

    DibImage colour = Colour(3, 3);
    // Radius 0 has nothing to do and succeeds even on a colour image; a real blur needs a grey
    // one.
    EXPECT_TRUE(BlurGrey(colour, 0));
    EXPECT_FALSE(BlurGrey(colour, 1));
    EXPECT_FALSE(BlurGrey(flat, INT32_MAX));
}

TEST(DibImageTest, ResampleScalesByEndToEnd) {
    // Blue steps at column 160 and green at row 120; a triangle kernel shows
    // where each output pixel's centre falls: across x 319 / 499, down y 239 / 313.
    DibImage source = Colour(320, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            SetPixel(source, x, y, RGB(0, y >= 120 ? 255 : 0, x >= 160 ? 255 : 0));
    DibImage out;
    ASSERT_TRUE(ResampleDib(FilterTriangle, 1.0, out, 500, 314, source, RECT{0, 0, 320, 240}));
    ASSERT_EQ(out.GetSize().cx, 500);
    ASSERT_EQ(out.GetSize().cy, 314);
    // Gives the value interpolated between the dark pixel edge - 1 and the bright pixel edge.
    // Output column 249 falls at 249 x 319 / 499 = 159.18, which is 0.18 of the way to column 160,
    // so its blue is 46.
    auto step = [](double centre, int edge) {
        return int(std::clamp(255.0 * (centre - (edge - 1)), 0.0, 255.0) + 0.5);
    };
    for (int x : {0, 248, 249, 250, 251, 499})
        EXPECT_EQ(GetBValue(PixelOf(out, x, 0)), step(x * 319.0 / 499.0, 160)) << x;
    for (int y : {0, 155, 156, 157, 313})
        EXPECT_EQ(GetGValue(PixelOf(out, 0, y)), step(y * 239.0 / 313.0, 120)) << y;
    EXPECT_EQ(PixelOf(out, 499, 313), RGB(0, 255, 255));

    // A grey ramp doubled stays a ramp.
    DibImage ramp = Grey(256, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 256; ++x)
            *ramp.PixelAddress(x, y) = BYTE(x);
    DibImage doubled;
    // End to end, 511 columns over 256 step by 255 / 510 = 0.5, so odd columns fall midway between
    // two source values and round up: column 1 at 0.5 gives 1.
    ASSERT_TRUE(ResampleDib(FilterTriangle, 1.0, doubled, 511, 3, ramp, RECT{0, 0, 256, 2}));
    EXPECT_TRUE(doubled.IsGrey());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 511; ++x)
            ASSERT_EQ(*doubled.PixelAddress(x, y), (x + 1) / 2) << x << "," << y;

    // Resizing into the source itself reads it before it is remade.
    const FilterKernelEntry& lanczos = GetFilterKernel(3);
    ASSERT_TRUE(ResampleDib(lanczos.kernel, lanczos.support, ramp, 128, 1, ramp, RECT{0, 0, 256, 2}));
    EXPECT_EQ(ramp.GetSize().cx, 128);
    // Column 64 of 128 falls at 64 x 255 / 127 = 128.5 on the ramp; the tolerance allows for the
    // kernel's shape and rounding.
    EXPECT_NEAR(*ramp.PixelAddress(64, 0), 128, 2);
}

TEST(DibImageTest, ContributionsMirrorAtTheEdges) {
    struct Entry {
        int index;
        double weight;
    };
    auto listOf = [](const DibContributions& c, int i) {
        std::vector<Entry> entries;
        for (int k = 0; k < c.counts[std::size_t(i)]; ++k)
            entries.push_back({c.List(i)[k].index, c.List(i)[k].weight});
        return entries;
    };
    // Shrinking 4 to 2 (f = 1/3) widens the triangle to 3 source pixels and
    // scales its weights by f; indices before 0 and past the end mirror back.
    DibContributions c;
    ASSERT_TRUE(ComputeContributions(FilterTriangle, 1.0, 4, 2, 1.0 / 3.0, c));
    // The two outputs are centred on source pixels 0 and 3. The mirroring differs by side: before
    // the start -1 reads 1, without repeating pixel 0, while past the end 4 reads 3, so the last
    // pixel is repeated.
    const int expected[2][5] = {{2, 1, 0, 1, 2}, {1, 2, 3, 3, 2}};
    const double weights[5] = {1.0 / 9, 2.0 / 9, 1.0 / 3, 2.0 / 9, 1.0 / 9};
    for (int i = 0; i < 2; ++i) {
        const std::vector<Entry> list = listOf(c, i);
        ASSERT_EQ(list.size(), 5u) << i;  // the zero weights at the window's ends are dropped
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(list[std::size_t(k)].index, expected[i][k]) << i << " " << k;
            EXPECT_NEAR(list[std::size_t(k)].weight, weights[k], 1e-12) << i << " " << k;
        }
    }
    // Far past the end (2S and beyond) reads index 0; far before it, the last pixel.
    ASSERT_TRUE(ComputeContributions(FilterLanczos3, 3.0, 2, 1, 0.5, c));
    std::vector<int> indices;
    for (const Entry& e : listOf(c, 0))
        indices.push_back(e.index);
    // j = -5 .. 5 (the kernel ends at j = -6 and 6)
    EXPECT_EQ(indices, (std::vector<int>{1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0}));
}

TEST(DibImageTest, ResampleRefusals) {
    DibImage source = Colour(4, 4, RGB(10, 20, 30));
    // One destination serves all the cases, so a refusal that changed it would also show in the
    // cases after it.
    DibImage destination = Colour(2, 2, RGB(1, 1, 1));
    DibImage palette;
    ASSERT_TRUE(palette.Create(4, 4, 4));
    struct Case {
        const char* name;
        FilterKernel kernel;
        int width, height;
        const DibImage* source;
        RECT rect;
    } cases[] = {
        {"no kernel", nullptr, 2, 2, &source, {0, 0, 4, 4}},
        {"zero width", FilterTriangle, 0, 2, &source, {0, 0, 4, 4}},
        {"negative height", FilterTriangle, 2, -1, &source, {0, 0, 4, 4}},
        {"4-bit source", FilterTriangle, 2, 2, &palette, {0, 0, 4, 4}},
        {"empty rectangle", FilterTriangle, 2, 2, &source, {2, 2, 2, 4}},
        {"rectangle outside", FilterTriangle, 2, 2, &source, {5, 5, 9, 9}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ResampleDib(c.kernel, 1.0, destination, c.width, c.height, *c.source, c.rect)) << c.name;
        EXPECT_EQ(PixelOf(destination, 1, 1), RGB(1, 1, 1)) << c.name;  // untouched
    }
    // A rectangle reaching past the source reads only the source.
    ASSERT_TRUE(ResampleDib(FilterTriangle, 1.0, destination, 3, 3, source, RECT{2, 2, 40, 40}));
    EXPECT_EQ(PixelOf(destination, 2, 2), RGB(10, 20, 30));
}

TEST(DibImageTest, DrawRectInPixels) {
    // 100 x 50 with a red left column, blue right column and green bottom row.
    DibImage image = Colour(100, 50, RGB(255, 255, 255));
    for (int y = 0; y < 50; ++y) {
        SetPixel(image, 0, y, RGB(255, 0, 0));
        SetPixel(image, 99, y, RGB(0, 0, 255));
    }
    for (int x = 1; x < 99; ++x)
        SetPixel(image, x, 49, RGB(0, 255, 0));
    struct Case {
        const char* name;
        int sx, sy, sw, sh;
        // The image is drawn at (1, 1), so these points are read from the surface at (1, 1), (100,
        // 26) and (51, 50). A source rectangle wholly past the end draws the last pixel, (99, 49),
        // which is blue because the green row stops at column 98.
        std::array<COLORREF, 3> expected;  // at the destination's (0, 0), (99, 25), (50, 49)
    } cases[] = {
        {"whole", 0, 0, 100, 50, {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)}},
        {"past every side", -10, -10, 500, 500, {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)}},
        {"corner past the end", 200, 80, 5, 5, {RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 0, 255)}},
        {"last row", 0, 49, 100, 10, {RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)}},
    };
    auto handle = DrawDibOpen();
    for (const Case& c : cases) {
        // Drawing with an open handle and without one must give the same pixels.
        for (CDrawDib* h : {handle.get(), static_cast<CDrawDib*>(nullptr)}) {
            // The surface is one pixel larger on every side than the drawn image, and that frame
            // must keep its grey.
            Target target(102, 52);
            ASSERT_TRUE(image.DrawRect(target.dc.get(), 1, 1, 100, 50, c.sx, c.sy, c.sw, c.sh, h)) << c.name;
            EXPECT_EQ(target.At(1, 1), Rgb(c.expected[0])) << c.name;
            EXPECT_EQ(target.At(100, 26), Rgb(c.expected[1])) << c.name;
            EXPECT_EQ(target.At(51, 50), Rgb(c.expected[2])) << c.name;
            // Nothing outside the destination rectangle.
            EXPECT_EQ(target.At(0, 0), 0x777777u) << c.name;
            EXPECT_EQ(target.At(101, 51), 0x777777u) << c.name;
        }
    }

    Target target(102, 52);
    // Without a size the image is drawn pixel for pixel, so from (2, 2) its last pixel lands on
    // the surface's last, (101, 51).
    ASSERT_TRUE(image.Draw(target.dc.get(), 2, 2));
    EXPECT_EQ(target.At(2, 2), Rgb(RGB(255, 0, 0)));
    EXPECT_EQ(target.At(101, 51), Rgb(RGB(0, 0, 255)));
    EXPECT_EQ(target.At(1, 1), 0x777777u);

    // 32-bit images draw too; images with a colour table, empty ones and no context do not.
    DibImage wide;
    ASSERT_TRUE(wide.Create(2, 1, 32));
    // Four bytes a pixel, blue first and the fourth unused: a red pixel, then a blue one.
    const BYTE pixels[8] = {0, 0, 255, 0, 255, 0, 0, 0};
    std::memcpy(wide.GetBits(), pixels, 8);
    ASSERT_TRUE(wide.Draw(target.dc.get(), 0, 0));
    EXPECT_EQ(target.At(0, 0), Rgb(RGB(255, 0, 0)));
    EXPECT_EQ(target.At(1, 0), Rgb(RGB(0, 0, 255)));
    DibImage grey = Grey(2, 2, 100);
    EXPECT_FALSE(grey.Draw(target.dc.get(), 0, 0));
    DibImage empty;
    EXPECT_FALSE(empty.Draw(target.dc.get(), 0, 0));
    EXPECT_FALSE(image.Draw(nullptr, 0, 0));
}

TEST(DibImageTest, DrawDibOrStretchCountsSourceRowsFromTheTop) {
    // The upper row is red and the lower one blue. As the lower row is stored first, a source
    // rectangle counted in stored order would draw blue. Both the call without a handle and the
    // one with it must draw red.
    DibImage image = Colour(1, 2);
    SetPixel(image, 0, 0, RGB(255, 0, 0));
    SetPixel(image, 0, 1, RGB(0, 0, 255));
    auto handle = DrawDibOpen();
    Target target(2, 1);
    const RECT top{0, 0, 1, 1};
    ASSERT_TRUE(DrawDibOrStretch(nullptr, target.dc.get(), RECT{0, 0, 1, 1}, &image.GetHeader(),
                                 image.GetBits(), top));
    ASSERT_TRUE(DrawDibOrStretch(handle.get(), target.dc.get(), RECT{1, 0, 2, 1}, &image.GetHeader(),
                                 image.GetBits(), top));
    EXPECT_EQ(target.At(0, 0), Rgb(RGB(255, 0, 0)));
    EXPECT_EQ(target.At(1, 0), Rgb(RGB(255, 0, 0)));
    // A missing header, missing pixels or a missing context is refused, each tried with the other
    // arguments valid.
    EXPECT_FALSE(DrawDibOrStretch(handle.get(), target.dc.get(), top, nullptr, image.GetBits(), top));
    EXPECT_FALSE(DrawDibOrStretch(handle.get(), target.dc.get(), top, &image.GetHeader(), nullptr, top));
    EXPECT_FALSE(DrawDibOrStretch(handle.get(), nullptr, top, &image.GetHeader(), image.GetBits(), top));
}

}  // namespace dib_image_test
