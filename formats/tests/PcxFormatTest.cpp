// PCX: every kind both ways, the run-length coding, palettes at the end of
// the file, ImageMagick both ways, and the files the reader refuses.

#include <cstring>

#include "formats/PcxFormat.h"
#include "formats/tests/FormatTestUtil.h"

namespace {

// The minima stay zero from the value-initialisation, and the maxima are inclusive: a width of 8
// is stored as xMax 7. The line length is taken as given and not derived from the width, so a test
// can pass one that is too short or zero.
PcxHeader Header(int w, int h, int bits, int planes, int bytesPerLine, int version = 5) {
    PcxHeader header = {};
    header.manufacturer = 10;
    header.version = BYTE(version);
    header.encoding = 1;
    header.bitsPerPixel = BYTE(bits);
    header.xMax = WORD(w - 1);
    header.yMax = WORD(h - 1);
    header.planes = BYTE(planes);
    header.bytesPerLine = WORD(bytesPerLine);
    return header;
}

// The header's bytes go first exactly as they lie in memory, and the data follows with nothing in
// between. A palette at the end of the file, with its marker byte, therefore has to be part of the
// data the caller passes.
std::vector<BYTE> File(const PcxHeader& header, const std::vector<BYTE>& data) {
    std::vector<BYTE> bytes(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

class PcxFormatTest : public ::testing::Test {
protected:
    void SetUp() override { InitFormatTests(); }
    std::filesystem::path Path(const std::string& name) const { return env_.Root() / name; }
    // Each call overwrites the same in.pcx, so one test can read many byte sequences in turn. The
    // result is the reader's own code, which lets the same helper serve both accepted and refused
    // files.
    int ReadBytesAsPcx(const std::vector<BYTE>& bytes, C_Image& image) {
        WriteAll(Path("in.pcx"), bytes);
        C_PcxFormat format;
        return ReadWith(format, Path("in.pcx"), image);
    }
    TestEnv env_;
};

TEST_F(PcxFormatTest, RoundTripsEveryKindWithTheSpecifiedHeader) {
    // 17 colours is the first count that no longer fits 4 bits, so it must move to 8 bits with a
    // 256-entry palette. Images of 2 and 1 colours are still expected at 4 bits, not at 1.
    struct Row {
        const char* what;
        int colors;  // 0: 24-bit
        int bits;
        int planes;
    } rows[] = {{"24-bit", 0, 8, 3},      {"256 colours", 256, 8, 1}, {"17 colours", 17, 8, 1},
                {"16 colours", 16, 4, 1}, {"2 colours", 2, 4, 1},     {"1 colour", 1, 4, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        C_Image image;
        if (row.colors == 0)
            MakeRgbImage(image, 13, 6);
        else
            MakePaletteImage(image, 13, 6, row.colors);
        C_PcxFormat writer;
        ASSERT_EQ(WriteWith(writer, Path("rt.pcx"), image), FMT_OK);
        const auto bytes = ReadAll(Path("rt.pcx"));
        PcxHeader header;
        std::memcpy(&header, bytes.data(), sizeof header);
        EXPECT_EQ(header.version, 5);
        EXPECT_EQ(header.bitsPerPixel, row.bits);
        EXPECT_EQ(header.planes, row.planes);
        // Lines are padded to an even number of bytes per plane. At 8 bits, 13 pixels take 104
        // bits, (104 + 15) / 16 * 2 = 14 bytes; at 4 bits they take 52 bits, which gives 8 bytes.
        EXPECT_EQ(int(header.bytesPerLine), (13 * row.bits + 15) / 16 * 2);
        EXPECT_EQ(int(header.hRes), 300);
        EXPECT_EQ(int(header.xMax), 12);
        EXPECT_EQ(int(header.hScreenSize), 13);
        EXPECT_EQ(int(header.paletteInfo), 1);
        if (row.bits == 4) {
            // The header's map holds red, green, blue triplets, so bytes 0 and 2 are the red and
            // blue of entry 0.
            EXPECT_EQ(header.colorMap[0], image.GetPalette()[0].rgbRed);
            EXPECT_EQ(header.colorMap[2], image.GetPalette()[0].rgbBlue);
        }
        if (row.bits == 8 && row.planes == 1) {
            // The palette of 256 * 3 = 768 bytes closes the file, so its marker, 12, is the 769th
            // byte from the end.
            EXPECT_EQ(bytes[bytes.size() - 769], 12);
        }
        C_PcxFormat reader;
        C_Image back;
        ASSERT_EQ(ReadWith(reader, Path("rt.pcx"), back), FMT_OK);
        // Colours are compared, not indices or palette sizes.
        EXPECT_EQ(RgbOf(back), RgbOf(image));
    }
}

TEST_F(PcxFormatTest, RunsAreAtMost63AndSingleHighBytesAreEscaped) {
    C_Image image;
    MakeGreyImage(image, 100, 2);
    for (int x = 0; x < 100; ++x) {
        *image.GetPixelAddress(x, 0) = 200;
        *image.GetPixelAddress(x, 1) = BYTE(x % 2 ? 5 : 250);
    }
    C_PcxFormat writer;
    ASSERT_EQ(WriteWith(writer, Path("runs.pcx"), image), FMT_OK);
    const auto bytes = ReadAll(Path("runs.pcx"));
    // The data starts right after the 128-byte header. A count byte has its top two bits set and
    // the count in the lower six, so the first row's 100 equal bytes need two runs: 63 (0xC0 + 63
    // = 0xFF) and 37 (0xC0 + 37 = 0xE5).
    const std::vector<BYTE> firstLine(bytes.begin() + 128, bytes.begin() + 132);
    EXPECT_EQ(firstLine, (std::vector<BYTE>{0xFF, 200, 0xE5, 200}));
    // Unescaped, 250 would itself read as a count byte because its top two bits are set. The 5
    // after it is below 0xC0 and stands alone.
    EXPECT_EQ(bytes[132], 0xC1);  // a single 250 is escaped
    EXPECT_EQ(bytes[133], 250);
    EXPECT_EQ(bytes[134], 5);
}

TEST_F(PcxFormatTest, ReadsPalettesPlanesAndRunsAcrossLines) {
    C_Image image;
    // Monochrome: black and white whatever the header's colour map says.
    auto mono = Header(8, 1, 1, 1, 2);
    std::memset(mono.colorMap, 0x55, sizeof mono.colorMap);
    // 0xC1 0xF0 is a run of one byte, 0xF0: four white pixels, then four black. The zero pads the
    // line to its 2 bytes.
    ASSERT_EQ(ReadBytesAsPcx(File(mono, {0xC1, 0xF0, 0x00}), image), FMT_OK);
    EXPECT_EQ(image.GetPixelColor(0, 0), 0xFFFFFFu);
    EXPECT_EQ(image.GetPixelColor(7, 0), 0u);

    // Four bit planes: plane k gives bit k of the index.
    auto planar = Header(2, 1, 1, 4, 2);
    for (int i = 0; i < 16; ++i)
        planar.colorMap[3 * i] = BYTE(i * 16);
    // Each plane has 2 bytes. Plane 0 sets pixel 0, plane 1 sets pixel 1, plane 2 (0xC0, escaped)
    // sets both and plane 3 none, so the indices are 1 + 4 = 5 and 2 + 4 = 6.
    ASSERT_EQ(ReadBytesAsPcx(File(planar, {0x80, 0, 0x40, 0, 0xC1, 0xC0, 0, 0x00, 0}), image), FMT_OK);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 5);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 6);
    EXPECT_EQ(image.GetPaletteColor(5), RGB(80, 0, 0));

    // 256 colours, version 5, no marker: the grey ramp. A run spans both lines.
    auto grey = Header(3, 2, 8, 1, 4);
    // 0xC8 is a run of 8, which is two lines of 4 bytes, padding included. A reader that dropped
    // the rest of a run at a line's end would find no data for the second line.
    ASSERT_EQ(ReadBytesAsPcx(File(grey, {0xC8, 77}), image), FMT_OK);
    EXPECT_EQ(image.GetColorCount(), 256);
    EXPECT_EQ(image.GetPixelColor(2, 1), RGB(77, 77, 77));

    // 16 colours with the marker: the first 16 entries of the 768-byte palette.
    auto packed = Header(2, 1, 4, 1, 2);
    std::memset(packed.colorMap, 0x11, sizeof packed.colorMap);
    // 0x3A packs the indices 3 and 10, high half first; then come the padding byte and the marker.
    // Palette entry i is (i, i + 1, i + 2), so the expected colour shows which entry was taken.
    std::vector<BYTE> data = {0x3A, 0x00, 12};
    for (int i = 0; i < 256; ++i) {
        data.push_back(BYTE(i));
        data.push_back(BYTE(i + 1));
        data.push_back(BYTE(i + 2));
    }
    ASSERT_EQ(ReadBytesAsPcx(File(packed, data), image), FMT_OK);
    EXPECT_EQ(image.GetColorCount(), 16);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 3);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 10);
    EXPECT_EQ(image.GetPaletteColor(10), RGB(10, 11, 12));
    // Version 4 ignores the marker and takes the header's colour map.
    packed.version = 4;
    ASSERT_EQ(ReadBytesAsPcx(File(packed, data), image), FMT_OK);
    EXPECT_EQ(image.GetPaletteColor(10), RGB(0x11, 0x11, 0x11));
}

TEST_F(PcxFormatTest, RefusesWhatItCannotRead) {
    auto wrongMaker = Header(2, 2, 8, 1, 2);
    wrongMaker.manufacturer = 11;
    auto inverted = Header(2, 2, 8, 1, 2);
    inverted.xMin = 5;
    // The two 100-byte rows differ only in their first byte: 10 is accepted as the manufacturer
    // and fails on length, while 11 is refused as another format. The 8 x 8 row needs 64 bytes and
    // has 20.
    struct Row {
        const char* what;
        std::vector<BYTE> bytes;
        int result;
    } rows[] = {
        {"manufacturer", File(wrongMaker, {0, 0, 0, 0}), FMT_NOT_RECOGNIZED},
        {"version 7", File(Header(2, 2, 8, 1, 2, 7), {0, 0, 0, 0}), FMT_NOT_RECOGNIZED},
        {"5 planes", File(Header(2, 2, 8, 5, 2), {0, 0, 0, 0}), FMT_NOT_RECOGNIZED},
        {"short header", std::vector<BYTE>(100, 10), FMT_READ_ERROR},
        {"short and not PCX", std::vector<BYTE>(100, 11), FMT_NOT_RECOGNIZED},
        {"2 planes", File(Header(2, 2, 8, 2, 2), std::vector<BYTE>(8)), FMT_UNSUPPORTED},
        {"2 bits", File(Header(2, 2, 2, 1, 2), std::vector<BYTE>(8)), FMT_UNSUPPORTED},
        {"line shorter than a row", File(Header(20, 2, 8, 1, 10), std::vector<BYTE>(40)), FMT_UNSUPPORTED},
        {"zero bytes per line", File(Header(4, 2, 8, 1, 0), std::vector<BYTE>(8)), FMT_UNSUPPORTED},
        {"x maximum below x minimum", File(inverted, std::vector<BYTE>(8)), FMT_UNSUPPORTED},
        {"data cut short", File(Header(8, 8, 8, 1, 8), std::vector<BYTE>(20, 1)), FMT_READ_ERROR},
        {"huge size, few bytes", File(Header(65535, 65535, 8, 3, 65535), {0xC1, 0}), FMT_READ_ERROR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        C_Image image;
        EXPECT_EQ(ReadBytesAsPcx(row.bytes, image), row.result);
    }
}

TEST_F(PcxFormatTest, ImageMagickReadsOurFilesAndWeReadItsFiles) {
    if (!HaveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    for (int colors : {0, 2, 16, 256}) {
        SCOPED_TRACE(colors);
        C_Image image;
        if (colors == 0)
            MakeRgbImage(image, 23, 7);
        else
            MakePaletteImage(image, 23, 7, colors);
        C_PcxFormat writer;
        ASSERT_EQ(WriteWith(writer, Path("ours.pcx"), image), FMT_OK);
        EXPECT_EQ(MagickRgb(Path("ours.pcx"), env_.Root()), RgbOf(image));
    }
    C_Image source;
    MakeRgbImage(source, 23, 7);
    const auto rgb = RgbOf(source);
    // The options vary the kind of PCX that ImageMagick is asked to write, from its default
    // through palettes to black and white.
    for (const char* options : {"", "-type Palette", "-colors 16", "-monochrome"}) {
        SCOPED_TRACE(options);
        const auto file = Path("magick.pcx");
        ASSERT_TRUE(MagickWrite(rgb, 23, 7, options, "PCX:" + file.string(), env_.Root()));
        C_Image image;
        C_PcxFormat reader;
        ASSERT_EQ(ReadWith(reader, file, image), FMT_OK);
        // The reference is ImageMagick's own decoding of the file, not the source pixels, since
        // reducing the colours changes them before they are stored.
        EXPECT_EQ(RgbOf(image), MagickRgb(file, env_.Root()));
    }
}

}  // namespace
