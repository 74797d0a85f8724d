// TGA: every kind both ways, run-length packets, row order, alpha both ways,
// ImageMagick both ways, and the files the reader refuses.

#include <cstring>

#include "formats/TgaFormat.h"
#include "formats/tests/FormatTestUtil.h"

namespace {

// Builds a file as header, identifier, then rest, so rest must hold the colour map, if there is
// one, followed by the pixels or packets. The header values are never checked against rest, which
// lets a caller describe a file that is too short or contradicts itself.
std::vector<BYTE> Tga(int type, int w, int h, int bits, int descriptor, const std::vector<BYTE>& rest,
                      int mapType = 0, int mapLength = 0, int mapEntry = 0, int mapFirst = 0,
                      int idLength = 0) {
    TgaHeader header = {};
    header.idLength = BYTE(idLength);
    header.colorMapType = BYTE(mapType);
    header.imageType = BYTE(type);
    header.colorMapFirst = WORD(mapFirst);
    header.colorMapLength = WORD(mapLength);
    header.colorMapEntrySize = BYTE(mapEntry);
    header.width = WORD(w);
    header.height = WORD(h);
    header.bitsPerPixel = BYTE(bits);
    header.descriptor = BYTE(descriptor);
    // The struct is copied as it lies in memory, so the fixture depends on TgaHeader having the
    // file's exact layout: no padding, and words in the machine's byte order.
    std::vector<BYTE> bytes(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    // As many filler bytes as the header announces. A reader that did not skip them would take
    // them for the start of rest.
    bytes.insert(bytes.end(), idLength, 'i');
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

class TgaFormatTest : public ::testing::Test {
protected:
    void SetUp() override { InitFormatTests(); }
    std::filesystem::path Path(const std::string& name) const { return env_.Root() / name; }
    // Each call replaces in.tga and uses a new format object, so no state passes from one read to
    // the next.
    int ReadBytesAsTga(const std::vector<BYTE>& bytes, C_Image& image, C_Image* alpha = nullptr) {
        WriteAll(Path("in.tga"), bytes);
        C_TgaFormat format;
        format.SetAlphaTarget(alpha);
        return ReadWith(format, Path("in.tga"), image);
    }
    TestEnv env_;
};

TEST_F(TgaFormatTest, RoundTripsPaletteGreyTrueColourAndAlpha) {
    C_Image rgb, grey, palette, alpha;
    MakeRgbImage(rgb, 11, 5);
    MakeGreyImage(grey, 11, 5);
    MakePaletteImage(palette, 11, 5, 7);
    MakeGreyImage(alpha, 11, 5);
    struct Row {
        const char* what;
        C_Image* image;
        C_Image* alpha;
        // Expected header fields. Descriptor 32 is bit 5, top row first; 40 adds 8, the number of
        // alpha bits, in the low four bits. The map is as long as the palette needs, 7 entries for
        // 7 colours, and 0 means no map.
        int type, bits, descriptor, mapLength;
    } rows[] = {{"24-bit", &rgb, nullptr, 2, 24, 32, 0},
                {"32-bit with alpha", &rgb, &alpha, 2, 32, 40, 0},
                {"grey as colour-mapped", &grey, nullptr, 1, 8, 32, 256},
                {"palette", &palette, nullptr, 1, 8, 32, 7},
                {"alpha ignored for palette images", &palette, &alpha, 1, 8, 32, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        C_TgaFormat writer;
        writer.SetAlphaTarget(row.alpha);
        ASSERT_EQ(WriteWith(writer, Path("rt.tga"), *row.image), FMT_OK);
        // The raw header is checked before the file is read back, because a writer and a reader
        // sharing the same mistake would still agree with each other.
        const auto bytes = ReadAll(Path("rt.tga"));
        TgaHeader header;
        std::memcpy(&header, bytes.data(), sizeof header);
        EXPECT_EQ(header.imageType, row.type);
        EXPECT_EQ(header.bitsPerPixel, row.bits);
        EXPECT_EQ(header.descriptor, row.descriptor);
        EXPECT_EQ(int(header.colorMapLength), row.mapLength);
        EXPECT_EQ(header.colorMapEntrySize, row.mapLength ? 24 : 0);

        C_TgaFormat reader;
        // Both images are new for each row, so backAlpha can only become valid through this read.
        // It must stay invalid for the files without alpha although a target is set.
        C_Image back, backAlpha;
        reader.SetAlphaTarget(&backAlpha);
        ASSERT_EQ(ReadWith(reader, Path("rt.tga"), back), FMT_OK);
        EXPECT_EQ(RgbOf(back), RgbOf(*row.image));
        EXPECT_EQ(backAlpha.IsValid(), row.bits == 32);
        if (row.bits == 32) {
            EXPECT_EQ(RgbOf(backAlpha), RgbOf(alpha));
        }
    }
    // Without an alpha target a 32-bit file gives a 24-bit image and no alpha.
    C_TgaFormat writer;
    writer.SetAlphaTarget(&alpha);
    ASSERT_EQ(WriteWith(writer, Path("a.tga"), rgb), FMT_OK);
    C_TgaFormat reader;
    C_Image back;
    ASSERT_EQ(ReadWith(reader, Path("a.tga"), back), FMT_OK);
    EXPECT_TRUE(back.Is24Bit());
    EXPECT_TRUE(reader.CanWriteTransparency(true, false));
    EXPECT_FALSE(reader.CanWriteTransparency(false, true));
}

TEST_F(TgaFormatTest, ReadsRowOrderFiveBitPixelsRunsAndGrey) {
    C_Image image;
    // Bottom row first (descriptor bit 5 clear), 15-bit pixels read as 16.
    const std::vector<BYTE> pixels = {0x1F, 0x00, 0x00, 0x7C, 0x00, 0x40, 0xFF, 0x7F};
    ASSERT_EQ(ReadBytesAsTga(Tga(2, 2, 2, 15, 0, pixels), image), FMT_OK);
    // The pixels are the little-endian words 0x001F, 0x7C00, 0x4000 and 0x7FFF, with blue in the
    // low five bits and red in bits 10 to 14. The first two belong to the bottom row, y = 1.
    EXPECT_EQ(image.GetPixelColor(0, 1), RGB(0, 0, 255));  // blue 31
    EXPECT_EQ(image.GetPixelColor(1, 1), RGB(255, 0, 0));  // red 31
    // 0x4000 >> 10 is 16, and 16 * 255 / 31 = 131.6 is cut to 131. Widening by repeating the top
    // bits would give 132, so this value pins down the scaling.
    EXPECT_EQ(image.GetPixelColor(0, 0), RGB(131, 0, 0));  // red 16
    EXPECT_EQ(image.GetPixelColor(1, 0), RGB(255, 255, 255));

    // Run-length: a repeat packet that runs into the next row, then raw pixels.
    const std::vector<BYTE> runs = {0x82, 1, 2, 3, 0x00, 9, 8, 7};
    ASSERT_EQ(ReadBytesAsTga(Tga(10, 2, 2, 24, 32, runs), image), FMT_OK);
    // 0x82 repeats one pixel 3 times (low seven bits plus one), covering (0, 0), (1, 0) and (0,
    // 1). 0x00 then announces one raw pixel for (1, 1). Bytes are stored blue, green, red, so 1,
    // 2, 3 becomes RGB(3, 2, 1).
    EXPECT_EQ(image.GetPixelColor(0, 0), RGB(3, 2, 1));
    EXPECT_EQ(image.GetPixelColor(0, 1), RGB(3, 2, 1));
    EXPECT_EQ(image.GetPixelColor(1, 1), RGB(7, 8, 9));

    // Grey, run-length coded, with an identifier to skip.
    ASSERT_EQ(ReadBytesAsTga(Tga(11, 3, 1, 8, 32, {0x82, 200}, 0, 0, 0, 0, 5), image), FMT_OK);
    // Grey files arrive as palette images with all 256 entries, however few levels they use.
    EXPECT_EQ(image.GetColorCount(), 256);
    EXPECT_EQ(image.GetPixelColor(2, 0), RGB(200, 200, 200));

    // Colour-mapped with 16-bit entries; a true-colour file skips its map.
    ASSERT_EQ(ReadBytesAsTga(Tga(1, 2, 1, 8, 32, {0x00, 0x7C, 0x1F, 0x00, 1, 0}, 1, 2, 16), image), FMT_OK);
    // The map holds 0x7C00 (red) and 0x001F (blue), and the pixel indices are 1, 0, so blue comes
    // first.
    EXPECT_EQ(image.GetColorCount(), 2);
    EXPECT_EQ(image.GetPixelColor(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(image.GetPixelColor(1, 0), RGB(255, 0, 0));
    ASSERT_EQ(ReadBytesAsTga(Tga(2, 1, 1, 24, 32, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 2, 24), image), FMT_OK);
    // The map takes 2 x 3 = 6 bytes, which leaves 7, 8, 9 for the pixel. Without the skip the
    // colour would be RGB(3, 2, 1).
    EXPECT_EQ(image.GetPixelColor(0, 0), RGB(9, 8, 7));
}

TEST_F(TgaFormatTest, RefusesWhatItCannotRead) {
    struct Row {
        const char* what;
        std::vector<BYTE> bytes;
        // Header combinations the reader does not take for TGA give FMT_NOT_RECOGNIZED, recognised
        // files outside its limits FMT_UNSUPPORTED, and missing bytes FMT_READ_ERROR.
        int result;
    } rows[] = {
        {"colour map type 2", Tga(2, 1, 1, 24, 32, {1, 2, 3}, 2), FMT_NOT_RECOGNIZED},
        {"12 bits", Tga(2, 1, 1, 12, 32, {1, 2}), FMT_NOT_RECOGNIZED},
        {"descriptor 64", Tga(2, 1, 1, 24, 64, {1, 2, 3}), FMT_NOT_RECOGNIZED},
        {"image type 4", Tga(4, 1, 1, 24, 32, {1, 2, 3}), FMT_NOT_RECOGNIZED},
        {"colour-mapped without a map", Tga(1, 1, 1, 8, 32, {0}), FMT_NOT_RECOGNIZED},
        {"colour-mapped at 16 bits", Tga(1, 1, 1, 16, 32, {0, 0, 0, 0, 0}, 1, 1, 24), FMT_NOT_RECOGNIZED},
        {"grey at 24 bits", Tga(3, 1, 1, 24, 32, {1, 2, 3}), FMT_NOT_RECOGNIZED},
        {"map of length 0", Tga(2, 1, 1, 24, 32, {1, 2, 3}, 1, 0, 24), FMT_NOT_RECOGNIZED},
        {"map starting at 1", Tga(1, 1, 1, 8, 32, {0, 0, 0, 0}, 1, 1, 24, 1), FMT_UNSUPPORTED},
        {"map of 300 entries", Tga(1, 1, 1, 8, 32, std::vector<BYTE>(901), 1, 300, 24), FMT_UNSUPPORTED},
        {"32-bit map entries", Tga(1, 1, 1, 8, 32, {0, 0, 0, 0, 0}, 1, 1, 32), FMT_UNSUPPORTED},
        {"short header", std::vector<BYTE>(10, 0), FMT_READ_ERROR},
        {"pixels cut short", Tga(2, 4, 4, 24, 32, {1, 2, 3}), FMT_READ_ERROR},
        {"packets cut short", Tga(10, 300, 4, 24, 32, {0xFF, 1, 2, 3}), FMT_READ_ERROR},
        {"zero width", Tga(2, 0, 4, 24, 32, {1, 2, 3}), FMT_UNSUPPORTED},
        {"huge size, few bytes", Tga(10, 65535, 65535, 32, 32, {0xFF, 1, 2, 3, 4}), FMT_READ_ERROR},
    };
    // The 300-entry map comes with all its data, 300 x 3 + 1 = 901 bytes, so only its length can
    // be the reason for the refusal. The 65535 x 65535 file would need about 17 GB of pixels, yet
    // must end as a read error and not as a memory failure.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        C_Image image;
        EXPECT_EQ(ReadBytesAsTga(row.bytes, image), row.result);
    }
}

TEST_F(TgaFormatTest, ImageMagickReadsOurFilesAndWeReadItsFiles) {
    if (!HaveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    C_Image rgb, palette, alpha;
    MakeRgbImage(rgb, 19, 6);
    MakePaletteImage(palette, 19, 6, 40);
    MakeGreyImage(alpha, 19, 6);
    for (C_Image* image : {&rgb, &palette}) {
        C_TgaFormat writer;
        ASSERT_EQ(WriteWith(writer, Path("ours.tga"), *image), FMT_OK);
        // -auto-orient makes ImageMagick apply the row order marked in the file, so both sides are
        // compared with the top row first.
        EXPECT_EQ(MagickRgb(Path("ours.tga"), env_.Root(), "-auto-orient"), RgbOf(*image));
    }
    // 32 bits: ImageMagick sees our alpha.
    C_TgaFormat writer;
    writer.SetAlphaTarget(&alpha);
    ASSERT_EQ(WriteWith(writer, Path("alpha.tga"), rgb), FMT_OK);
    ASSERT_TRUE(Convert("'" + Path("alpha.tga").string() +
                        "' -alpha extract -depth 8 'gray:" + Path("alpha.gray").string() + "'"));
    // The gray: output is raw, one byte per pixel without a header, 19 x 6 = 114 bytes. It can
    // therefore be compared directly with the palette indices of the alpha image.
    const auto magickAlpha = ReadAll(Path("alpha.gray"));
    std::vector<BYTE> ourAlpha;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 19; ++x)
            ourAlpha.push_back(alpha.GetPixelIndex(x, y));
    EXPECT_EQ(magickAlpha, ourAlpha);

    const auto source = RgbOf(rgb);
    for (const char* options : {"", "-compress RLE", "-type Palette", "-type Palette -compress RLE",
                                "-type Grayscale", "-type Grayscale -compress RLE"}) {
        // Each kind of image is tried both plain and run-length coded, from the same source
        // pixels.
        SCOPED_TRACE(options);
        const auto file = Path("magick.tga");
        ASSERT_TRUE(MagickWrite(source, 19, 6, options, "TGA:" + file.string(), env_.Root()));
        C_Image image;
        C_TgaFormat reader;
        ASSERT_EQ(ReadWith(reader, file, image), FMT_OK);
        // This ImageMagick writes top row first but marks the file bottom-up;
        // its own oriented reading is the reference.
        EXPECT_EQ(RgbOf(image), MagickRgb(file, env_.Root(), "-auto-orient"));
    }
    // ImageMagick's 32-bit file: the fourth byte arrives in the alpha target.
    const auto rgba = Path("in.rgba");
    std::vector<BYTE> quads;
    for (int i = 0; i < 19 * 6; ++i) {
        // Alpha is twice the pixel number, at most 113 * 2 = 226, so it fits a byte and differs
        // for each pixel.
        quads.insert(quads.end(), {source[3 * i], source[3 * i + 1], source[3 * i + 2], BYTE(i * 2)});
    }
    WriteAll(rgba, quads);
    // Raw rgba input has no header, so size and depth must come before it. -orient TopLeft marks
    // the file top row first, which lets the result be compared with source itself.
    ASSERT_TRUE(Convert("-size 19x6 -depth 8 'rgba:" + rgba.string() +
                        "' -orient TopLeft 'TGA:" + Path("m32.tga").string() + "'"));
    C_Image image, readAlpha;
    C_TgaFormat reader;
    reader.SetAlphaTarget(&readAlpha);
    ASSERT_EQ(ReadWith(reader, Path("m32.tga"), image), FMT_OK);
    EXPECT_EQ(RgbOf(image), source);
    ASSERT_TRUE(readAlpha.IsValid());
    // Pixel (5, 0) is number 5, giving 10; (0, 1) is number 19, giving 38. The second value would
    // be wrong if the alpha rows were flipped.
    EXPECT_EQ(readAlpha.GetPixelIndex(5, 0), 10);
    EXPECT_EQ(readAlpha.GetPixelIndex(0, 1), 38);
}

}  // namespace
