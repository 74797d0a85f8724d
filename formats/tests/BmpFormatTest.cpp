// BMP: Windows, OS/2 and raw layouts, every depth both ways, ImageMagick
// both ways, and the files the reader refuses.

#include <cstring>

#include "formats/BmpFormat.h"
#include "formats/tests/FormatTestUtil.h"

namespace bmp_format_test {

namespace {

// Reads four bytes, lowest first. The top byte is widened to DWORD before the shift, because a
// byte of 0x80 or more shifted by 24 would not fit a signed int. The index is unchecked, so the
// caller must know that at + 3 lies inside the vector.
DWORD U32(const std::vector<BYTE>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (DWORD(b[at + 3]) << 24);
}
WORD U16(const std::vector<BYTE>& b, size_t at) {
    return WORD(b[at] | (b[at + 1] << 8));
}
void Put32(std::vector<BYTE>& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = BYTE(v >> (8 * i));
}
void Put16(std::vector<BYTE>& b, size_t at, WORD v) {
    b[at] = BYTE(v);
    b[at + 1] = BYTE(v >> 8);
}

// A Windows bitmap: headers, `colors` table entries, then `pixelBytes` bytes.
std::vector<BYTE> WindowsBmp(int w, int h, int bits, int colors, size_t pixelBytes, DWORD headerSize = 40,
                             DWORD compression = 0) {
    // 54 is the 14-byte file header plus a 40-byte info header. Everything starts as zero, so a
    // field not set below reads as 0. The headerSize argument changes only the stored number, not
    // this layout, which lets a test claim a 108-byte header without building one.
    std::vector<BYTE> b(54 + 4 * colors + pixelBytes, 0);
    Put16(b, 0, 0x4D42);
    Put32(b, 2, DWORD(b.size()));
    Put32(b, 10, 54 + 4 * colors);
    Put32(b, 14, headerSize);
    Put32(b, 18, DWORD(w));
    // A negative height wraps to its two's complement form, so -4 is stored as 0xFFFFFFFC; the
    // top-down row of the refusal test relies on this.
    Put32(b, 22, DWORD(h));
    Put16(b, 26, 1);
    Put16(b, 28, WORD(bits));
    Put32(b, 30, compression);
    Put32(b, 46, DWORD(colors));
    return b;
}

class BmpFormatTest : public ::testing::Test {
protected:
    void SetUp() override { InitFormatTests(); }
    std::filesystem::path Path(const std::string& name) const { return env_.Root() / name; }
    // Takes the bytes through a real file and a new C_BmpFormat on each call, so no reader state
    // carries over between calls. The image belongs to the caller and may still hold an earlier
    // picture.
    int ReadBytesAsBmp(const std::vector<BYTE>& bytes, C_Image& image) {
        WriteAll(Path("in.bmp"), bytes);
        C_BmpFormat format;
        return ReadWith(format, Path("in.bmp"), image);
    }
    TestEnv env_;
};

TEST_F(BmpFormatTest, RoundTripsEveryDepthInBothLayouts) {
    // The colour counts sit on both sides of each depth limit: 2 still fits 1 bit, 9 needs 4 bits,
    // 16 still fits them and 17 needs 8. tableEntries is the full table for the depth and is used
    // only by the OS/2 checks.
    struct Row {
        const char* what;
        int colors;  // 0: 24-bit
        int bits;
        int tableEntries;
    } rows[] = {{"24-bit", 0, 24, 0},        {"2 colours", 2, 1, 2},    {"1 colour", 1, 1, 2},
                {"9 colours", 9, 4, 16},     {"16 colours", 16, 4, 16}, {"17 colours", 17, 8, 256},
                {"256 colours", 256, 8, 256}};
    for (bool windows : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (windows ? " windows" : " os/2"));
            C_Image image;
            if (row.colors == 0)
                MakeRgbImage(image, 13, 7);
            else
                MakePaletteImage(image, 13, 7, row.colors);
            C_BmpFormat writer;
            writer.SetWindowsFormat(windows);
            ASSERT_EQ(WriteWith(writer, Path("rt.bmp"), image), FMT_OK);
            const auto bytes = ReadAll(Path("rt.bmp"));
            // Rows are padded to whole 32-bit words. For 13 pixels at 24 bits, (312 + 31) / 32 * 4
            // gives 40 bytes; at 1 bit, (13 + 31) / 32 * 4 gives 4. The integer division must come
            // before the multiplication.
            const size_t rowBytes = (13 * row.bits + 31) / 32 * 4;
            if (windows) {
                const int n = row.colors;
                // The Windows table holds just the colours in use, at four bytes each: 17 colours
                // put the pixels at 54 + 68 = 122.
                EXPECT_EQ(U32(bytes, 10), 54u + 4 * n);
                EXPECT_EQ(U32(bytes, 14), 40u);
                EXPECT_EQ(U16(bytes, 28), row.bits);
                EXPECT_EQ(U32(bytes, 34), rowBytes * 7);
                EXPECT_EQ(U32(bytes, 38), 2835u);  // 72 per inch
                EXPECT_EQ(U32(bytes, 46), DWORD(n));
                EXPECT_EQ(bytes.size(), 54 + 4 * n + rowBytes * 7);
            } else {
                // The OS/2 headers take 14 + 12 = 26 bytes, and the table is always full for the
                // depth at three bytes an entry. 17 colours therefore still cost 256 entries, and
                // the pixels begin at 26 + 768 = 794.
                EXPECT_EQ(U32(bytes, 14), 12u);
                EXPECT_EQ(U16(bytes, 24), row.bits);
                EXPECT_EQ(U32(bytes, 10), 26u + 3 * row.tableEntries);
                EXPECT_EQ(bytes.size(), 26 + 3 * row.tableEntries + rowBytes * 7);
            }
            EXPECT_EQ(U32(bytes, 2), bytes.size());

            C_BmpFormat reader;
            C_Image back;
            ASSERT_EQ(ReadWith(reader, Path("rt.bmp"), back), FMT_OK);
            EXPECT_EQ(back.Is24Bit(), row.colors == 0);
            // Compares resolved colours rather than palette indices, so the check does not depend
            // on the order of the table.
            EXPECT_EQ(RgbOf(back), RgbOf(image));
        }
    }
}

TEST_F(BmpFormatTest, ResolutionTravelsAsPixelsPerMetre) {
    C_Image image;
    MakeRgbImage(image, 4, 4);
    C_BmpFormat writer;
    writer.SetResolution(40, C_ImageFormat::kUnitCentimetre);
    ASSERT_EQ(WriteWith(writer, Path("res.bmp"), image), FMT_OK);
    // 40 per centimetre is 4000 per metre, the unit the header stores.
    EXPECT_EQ(U32(ReadAll(Path("res.bmp")), 38), 4000u);
    C_BmpFormat reader;  // per inch by default
    ASSERT_EQ(ReadWith(reader, Path("res.bmp"), image), FMT_OK);
    double r = 0;
    int unit = -1;
    reader.GetResolution(r, unit);
    // The reader converts back to its own unit: 4000 per metre times 0.0254 metres per inch is
    // 101.6.
    EXPECT_NEAR(r, 101.6, 1e-9);
    EXPECT_EQ(unit, C_ImageFormat::kUnitInch);
}

TEST_F(BmpFormatTest, ReadsRawLayoutsAnd32BitPixels) {
    // Raw: u32 width, height, channels, then top-down rows of R, G, B.
    std::vector<BYTE> raw(12 + 2 * 2 * 3);
    Put32(raw, 0, 2);
    Put32(raw, 4, 2);
    Put32(raw, 8, 3);
    const BYTE pixels[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    std::memcpy(raw.data() + 12, pixels, sizeof pixels);
    C_Image image;
    ASSERT_EQ(ReadBytesAsBmp(raw, image), FMT_OK);
    ASSERT_TRUE(image.Is24Bit());
    EXPECT_EQ(RgbOf(image), std::vector<BYTE>(pixels, pixels + 12));

    // With one channel each byte is a grey level, and the result is a 256-colour palette image, so
    // level 128 must come back as 0x808080.
    std::vector<BYTE> grey(12 + 3);
    Put32(grey, 0, 3);
    Put32(grey, 4, 1);
    Put32(grey, 8, 1);
    grey[12] = 0;
    grey[13] = 128;
    grey[14] = 255;
    // The image still holds the 24-bit picture from the read above, so this read must replace its
    // kind as well as its pixels.
    ASSERT_EQ(ReadBytesAsBmp(grey, image), FMT_OK);
    EXPECT_FALSE(image.Is24Bit());
    EXPECT_EQ(image.GetColorCount(), 256);
    EXPECT_EQ(image.GetPixelColor(1, 0), 0x808080u);

    // 32 bits: the first three bytes of each pixel, bottom row first.
    auto b32 = WindowsBmp(2, 2, 32, 0, 16);
    // Each pixel is stored blue, green, red and then a byte that is dropped, here always 9. The
    // first quad, 1 2 3, is the left pixel of the bottom row, so it appears at (0, 1) as RGB(3, 2,
    // 1); the last one lands at (1, 0).
    const BYTE quads[] = {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 10, 9, 11, 12, 13, 9};
    std::memcpy(b32.data() + 54, quads, sizeof quads);
    ASSERT_EQ(ReadBytesAsBmp(b32, image), FMT_OK);
    ASSERT_TRUE(image.Is24Bit());
    EXPECT_EQ(image.GetPixelColor(0, 1), RGB(3, 2, 1));
    EXPECT_EQ(image.GetPixelColor(1, 0), RGB(13, 12, 11));
}

TEST_F(BmpFormatTest, RefusesWhatItCannotRead) {
    // Several rows miss by a small margin. A 4 x 4 image at 24 bits needs 4 rows of 12 bytes, 48
    // in all, and gets 47; a 1-bit image has room for 2 table entries and claims 3. The huge sizes
    // make the computed pixel size far exceed the file, 60000 x 60000 being 3.6 billion bytes,
    // which no longer fits a signed 32-bit integer.
    struct Row {
        const char* what;
        std::vector<BYTE> bytes;
        int result;
    } rows[] = {
        {"RLE compressed", WindowsBmp(4, 4, 8, 0, 100, 40, 1), FMT_NOT_RECOGNIZED},
        {"108-byte header", WindowsBmp(4, 4, 24, 0, 100, 108), FMT_NOT_RECOGNIZED},
        {"124-byte header", WindowsBmp(4, 4, 24, 0, 100, 124), FMT_NOT_RECOGNIZED},
        {"16-bit", WindowsBmp(4, 4, 16, 0, 64), FMT_NOT_RECOGNIZED},
        {"top-down", WindowsBmp(4, -4, 24, 0, 64), FMT_NOT_RECOGNIZED},
        {"zero width", WindowsBmp(0, 4, 24, 0, 64), FMT_NOT_RECOGNIZED},
        {"not BM", std::vector<BYTE>(60, 'x'), FMT_NOT_RECOGNIZED},
        {"shorter than 54 bytes", std::vector<BYTE>(30, 'x'), FMT_NOT_RECOGNIZED},
        {"BM shorter than 54 bytes", std::vector<BYTE>{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         FMT_READ_ERROR},
        {"table larger than the depth", WindowsBmp(4, 4, 1, 3, 16), FMT_UNSUPPORTED},
        {"pixels past the end", WindowsBmp(4, 4, 24, 0, 47), FMT_READ_ERROR},
        {"huge size, few bytes", WindowsBmp(60000, 60000, 8, 0, 10), FMT_READ_ERROR},
        {"size past 64 bits", WindowsBmp(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 10), FMT_READ_ERROR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteAll(Path("bad.bmp"), row.bytes);
        C_BmpFormat format;
        CFile file;
        ASSERT_EQ(format.OpenForRead(file, Path("bad.bmp")), FMT_OK);
        int w = 0, h = 0;
        const int probe = format.Probe(file, w, h);
        // A bad file may be caught by Probe or only later by Read. If Probe refuses it, the code
        // must already be the expected one.
        if (probe != FMT_OK) {
            EXPECT_EQ(probe, row.result);
            EXPECT_EQ(file.GetPosition(), 0u);  // the next format probes from the start
        }
        // Read is called whatever Probe answered, and must give the same result by itself. The
        // seek is needed because a successful Probe is not held to any file position here.
        file.SeekToBegin();
        C_Image image;
        EXPECT_EQ(format.Read(file, image), row.result);
        EXPECT_EQ(format.GetLastResult(), row.result);
        // Closed before the next row, which writes the same path again.
        format.CloseFile(file);
    }
}

TEST_F(BmpFormatTest, ReadScaledGivesTheSizeBeforeShrinking) {
    C_Image image;
    MakeRgbImage(image, 40, 20);
    C_BmpFormat format;
    ASSERT_EQ(WriteWith(format, Path("big.bmp"), image), FMT_OK);
    CFile file;
    ASSERT_EQ(format.OpenForRead(file, Path("big.bmp")), FMT_OK);
    C_Image small;
    int w = 0, h = 0;
    // Fitting 40 x 20 into a 10 x 10 box divides both sides by 4, giving 10 x 5 with the
    // proportions kept. w and h receive the stored size, not the reduced one.
    EXPECT_EQ(format.ReadScaled(file, small, 10, 10, w, h), FMT_OK);
    format.CloseFile(file);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    int sw = 0, sh = 0;
    small.GetSize(sw, sh);
    EXPECT_EQ(sw, 10);
    EXPECT_EQ(sh, 5);
}

TEST_F(BmpFormatTest, RefusesSidesTheCoreHeaderCannotHold) {
    C_Image image;
    // 65536 is one more than the 16-bit width field of the OS/2 header can hold. The Windows
    // header has 32-bit fields, so the same image is written without trouble below.
    ASSERT_TRUE(image.Create(65536, 1, false, nullptr, 2));
    C_BmpFormat format;
    format.SetWindowsFormat(false);
    EXPECT_EQ(WriteWith(format, Path("wide.bmp"), image), FMT_UNSUPPORTED);
    // A refused write must leave no file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(Path("wide.bmp")));
    format.SetWindowsFormat(true);
    EXPECT_EQ(WriteWith(format, Path("wide.bmp"), image), FMT_OK);
}

TEST_F(BmpFormatTest, ImageMagickReadsOurFilesAndWeReadItsFiles) {
    if (!HaveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    // Ours to ImageMagick, every depth, both layouts.
    for (bool windows : {true, false}) {
        for (int colors : {0, 2, 16, 256}) {
            SCOPED_TRACE(std::to_string(colors) + (windows ? " windows" : " os/2"));
            C_Image image;
            if (colors == 0)
                MakeRgbImage(image, 17, 9);
            else
                MakePaletteImage(image, 17, 9, colors);
            C_BmpFormat writer;
            writer.SetWindowsFormat(windows);
            ASSERT_EQ(WriteWith(writer, Path("ours.bmp"), image), FMT_OK);
            // An independent decoder reads the file here, so an error that our writer and reader
            // share cannot cancel itself out.
            EXPECT_EQ(MagickRgb(Path("ours.bmp"), env_.Root()), RgbOf(image));
        }
    }
    // ImageMagick's to ours: 24-bit, palette depths, and the OS/2 layout.
    C_Image source;
    // The odd width forces row padding: 19 pixels take 57 bytes, padded to 60.
    MakeRgbImage(source, 19, 11);
    const auto rgb = RgbOf(source);
    // exact marks the rows that keep all colours and can be compared with the source. The others
    // reduce the palette, so the source pixels are no longer the right answer.
    struct Row {
        const char* options;
        const char* output;
        bool exact;
    } rows[] = {{"-compress none", "BMP3:", true},
                {"-compress none -type Palette", "BMP3:", false},
                {"-compress none -colors 16", "BMP3:", false},
                {"-compress none -monochrome", "BMP3:", false},
                {"-compress none", "BMP2:", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.output) + " " + row.options);
        const auto file = Path("magick.bmp");
        // The prefix in front of the path, such as "BMP2:", selects the layout ImageMagick writes,
        // since the extension is the same for both.
        ASSERT_TRUE(MagickWrite(rgb, 19, 11, row.options, row.output + file.string(), env_.Root()));
        C_Image image;
        C_BmpFormat reader;
        ASSERT_EQ(ReadWith(reader, file, image), FMT_OK);
        // Reduced files are compared with ImageMagick's own reading of them.
        EXPECT_EQ(RgbOf(image), row.exact ? rgb : MagickRgb(file, env_.Root()));
    }
}

}  // namespace

}  // namespace bmp_format_test
