// PBM, PGM and PPM: the six variants both ways, 16-bit samples, padding of
// bitmap rows, the darker entry as black, ASCII line wrapping, ImageMagick
// both ways, and the header and sample errors.

#include <cstring>

#include "formats/PnmFormat.h"
#include "formats/tests/FormatTestUtil.h"

namespace pnm_format_test {

namespace {

// Runs C_PnmFormat over real files in both directions. Reading tests store hand-written bytes and
// check the result code and the pixels; writing tests save a C_Image, check the bytes and in
// places read the file back. Both ways go through two fixture helpers that use the fixed names
// in.pnm and out.pnm under the fixture's root. Each WriteText therefore replaces the file of the
// one before, and a test that wants to open out.pnm has to do so before the next call. Most tests
// loop over a table of rows and put the row into the trace of a failure.
class PnmFormatTest : public ::testing::Test {
protected:
    void SetUp() override { InitFormatTests(); }
    std::filesystem::path Path(const std::string& name) const { return env_.Root() / name; }
    // A new C_PnmFormat for each call keeps the settings of one read from reaching the next. The
    // result code goes back unchecked, so the error tests can compare it with the failure they
    // expect.
    int ReadText(const std::string& bytes, C_Image& image) {
        WriteAll(Path("in.pnm"), bytes);
        C_PnmFormat format;
        return ReadWith(format, Path("in.pnm"), image);
    }
    // out.pnm stays on disk after the call, and two tests open it next. A failed write is noted
    // with EXPECT, because the ASSERT macros return without a value and cannot stand in a function
    // that returns a string.
    std::string WriteText(C_Image& image, bool binary) {
        C_PnmFormat format;
        format.SetBinary(binary);
        EXPECT_EQ(WriteWith(format, Path("out.pnm"), image), FMT_OK);
        const auto bytes = ReadAll(Path("out.pnm"));
        return std::string(bytes.begin(), bytes.end());
    }
    TestEnv env_;
};

// Collects indices row by row with x running fastest, the order in which the expected tables are
// written. Colours play no part here, so a wrong palette needs a check of its own.
std::vector<BYTE> Indices(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    std::vector<BYTE> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v.push_back(image.GetPixelIndex(x, y));
    return v;
}

TEST_F(PnmFormatTest, ReadsEveryVariant) {
    // A 1 in a bitmap file is black and reads as index 0, so the expected indices are the inverted
    // bits: 0xA0 0x40 is 1010000001 plus six padding bits and gives 0,1,0,1,1,1,1,1,1,0. Other
    // samples scale by 255 / maximum, rounded down: 7 of 15 gives 119 and 0x8000 of 65535 gives
    // 127. Byte strings that hold a zero pass their length, as a plain literal would end at the
    // zero.
    struct Row {
        const char* what;
        std::string bytes;
        bool is24;
        std::vector<BYTE> expected;  // indices for 8-bit images, R, G, B for 24-bit ones
    } rows[] = {
        {"P1 with comments", "P1\n# a comment\n3 # inline\n2\n0 1 0\n1 1 0\n", false, {1, 0, 1, 0, 0, 1}},
        {"P1 digits without blanks", "P1 3 2 010110", false, {1, 0, 1, 0, 0, 1}},
        {"P2 maximum 15", "P2 3 1 15 15 7 0\n", false, {255, 119, 0}},
        {"P3", "P3 2 1 255 1 2 3 250 251 252 ", true, {1, 2, 3, 250, 251, 252}},
        // Rows of a binary bitmap start on a byte boundary: 10 x 2 takes 4 bytes.
        {"P4 10 x 2", std::string("P4\n10 2\n") + "\xA0\x40\x01\x80", false, {0, 1, 0, 1, 1, 1, 1, 1, 1, 0,
                                                                              1, 1, 1, 1, 1, 1, 1, 0, 0, 1}},
        {"P5 maximum 15", std::string("P5 2 1 15\n") + "\x0F\x07", false, {255, 119}},
        {"P5 16-bit", std::string("P5 2 1 65535\n") + std::string("\xFF\xFF\x80\x00", 4), false, {255, 127}},
        {"P6", std::string("P6 1 1 255\n") + "\x0A\x14\x1E", true, {10, 20, 30}},
        {"P6 16-bit",
         std::string("P6 1 1 65535\n") + std::string("\xFF\xFF\x00\x00\x80\x80", 6),
         true,
         {255, 0, 128}},
        {"P6 maximum 0 read as 1",
         std::string("P6 1 1 0\n") + std::string("\x01\x00\x07", 3),
         true,
         {255, 0, 255}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        C_Image image;
        ASSERT_EQ(ReadText(row.bytes, image), FMT_OK);
        EXPECT_EQ(image.Is24Bit(), row.is24);
        EXPECT_EQ(row.is24 ? RgbOf(image) : Indices(image), row.expected);
    }
    // The table compares bitmaps by index alone; this one-pixel file pins the palette behind them,
    // entry 0 black and entry 1 white.
    C_Image bitmap;
    ASSERT_EQ(ReadText("P1 1 1 1", bitmap), FMT_OK);
    EXPECT_EQ(bitmap.GetColorCount(), 2);
    EXPECT_EQ(bitmap.GetPaletteColor(0), 0u);
    EXPECT_EQ(bitmap.GetPaletteColor(1), 0xFFFFFFu);
}

// Three kinds of failure are kept apart: a wrong magic is not recognized, a header value or sample
// that cannot be accepted is unsupported, and data that ends too early is a read error. The large
// sizes belong to the last kind: 60000 x 60000 asks for 3,600,000,000 bytes where one is present,
// and 2147483647 squared times 6 bytes a pixel no longer fits in 64 bits.
TEST_F(PnmFormatTest, HeaderAndSampleErrors) {
    struct Row {
        const char* what;
        std::string bytes;
        int result;
    } rows[] = {
        {"wrong magic", "P7 1 1 255\n\x01", FMT_NOT_RECOGNIZED},
        {"not a portable map", "GIF89a.....", FMT_NOT_RECOGNIZED},
        {"stray character in the header", "P5 2 x 255\n", FMT_UNSUPPORTED},
        {"stray character in a sample", "P2 2 1 255 10 z\n", FMT_UNSUPPORTED},
        {"bitmap sample other than 0 and 1", "P1 2 1 0 2\n", FMT_UNSUPPORTED},
        {"maximum above 65535", "P5 1 1 70000\n\x01\x02", FMT_UNSUPPORTED},
        {"zero width", "P5 0 1 255\n\x01", FMT_UNSUPPORTED},
        {"width beyond int", "P5 99999999999 1 255\n", FMT_UNSUPPORTED},
        {"short binary data", "P6 4 4 255\n\x01\x02\x03", FMT_READ_ERROR},
        {"huge size, few bytes", "P5 60000 60000 255\n\x01", FMT_READ_ERROR},
        {"size past 64 bits", "P6 2147483647 2147483647 65535\n\x01", FMT_READ_ERROR},
        {"short ASCII data", "P2 3 1 255 1 2", FMT_READ_ERROR},
        {"header cut short", "P6 4", FMT_READ_ERROR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        C_Image image;
        EXPECT_EQ(ReadText(row.bytes, image), row.result);
    }
}

TEST_F(PnmFormatTest, ProbeReportsTheSizeAndRewindsOnFailure) {
    // The 21 bytes are the 7 x 3 pixels, so the file is complete, and the comment line stands
    // between magic and size.
    WriteAll(Path("p.pgm"), std::string("P5\n# c\n7 3\n255\n") + std::string(21, 'a'));
    C_PnmFormat format;
    CFile file;
    ASSERT_EQ(format.OpenForRead(file, Path("p.pgm")), FMT_OK);
    int w = 0, h = 0;
    EXPECT_EQ(format.Probe(file, w, h), FMT_OK);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 3);
    format.CloseFile(file);
    WriteAll(Path("q.pgm"), std::string("PX 1 1"));
    ASSERT_EQ(format.OpenForRead(file, Path("q.pgm")), FMT_OK);
    EXPECT_EQ(format.Probe(file, w, h), FMT_NOT_RECOGNIZED);
    // The probe has read the magic by now; going back to 0 lets another format probe the same open
    // file from its start.
    EXPECT_EQ(file.GetPosition(), 0u);
    format.CloseFile(file);
}

// The image picks the variant and the binary flag picks its raw or text form: 24-bit and coloured
// palette images become P6 or P3, grey ones P5 or P2, two-colour ones P4 or P1. Bitmap headers end
// after the size, with no maximum.
TEST_F(PnmFormatTest, WritesTheVariantThatFitsTheImage) {
    C_Image rgb, grey, palette, bitmap;
    MakeRgbImage(rgb, 3, 2);
    MakeGreyImage(grey, 3, 2);
    MakePaletteImage(palette, 3, 2, 5);
    MakePaletteImage(bitmap, 3, 2, 2);
    struct Row {
        C_Image* image;
        bool binary;
        const char* header;
    } rows[] = {
        {&rgb, true, "P6\n# Created with Quorvista\n3 2 255\n"},
        {&rgb, false, "P3\n# Created with Quorvista\n3 2 255\n"},
        {&palette, true, "P6\n# Created with Quorvista\n3 2 255\n"},
        {&grey, true, "P5\n# Created with Quorvista\n3 2 255\n"},
        {&grey, false, "P2\n# Created with Quorvista\n3 2 255\n"},
        {&bitmap, true, "P4\n# Created with Quorvista\n3 2\n"},
        {&bitmap, false, "P1\n# Created with Quorvista\n3 2\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.header);
        const std::string text = WriteText(*row.image, row.binary);
        // Compares just the header's length, since the pixels after it are checked by reading the
        // file back.
        EXPECT_EQ(text.substr(0, std::strlen(row.header)), row.header);
        C_Image back;
        C_PnmFormat reader;
        ASSERT_EQ(ReadWith(reader, Path("out.pnm"), back), FMT_OK);
        // Colours of a two-entry palette are lost in a bitmap, so indices are compared. They match
        // because entry 0 of the source is the darker one, which is written as 1 and read as index
        // 0.
        if (row.image == &bitmap) {
            // Bitmaps come back black and white: the darker entry black.
            EXPECT_EQ(Indices(back), Indices(*row.image));
        } else {
            EXPECT_EQ(RgbOf(back), RgbOf(*row.image));
        }
    }
}

TEST_F(PnmFormatTest, BitmapRowsArePaddedAndTheDarkerEntryIsBlack) {
    // Width 3, height 1: one byte whose top three bits hold the pixels.
    RGBQUAD redBlue[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // red, blue
    // Pixels 0, 1, 1 with blue as black give the bits 011, and five zero bits fill the byte:
    // 01100000 is 0x60.
    C_Image image;
    ASSERT_TRUE(image.Create(3, 1, false, redBlue, 2));
    *image.GetPixelAddress(0, 0) = 0;
    *image.GetPixelAddress(1, 0) = 1;
    *image.GetPixelAddress(2, 0) = 1;
    std::string text = WriteText(image, true);
    // Blue is darker than red, so index 1 is written black (bit 1).
    EXPECT_EQ(text.substr(text.size() - 1), "\x60");

    RGBQUAD whiteBlack[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
    // Just two pixels are set below, so the expected bytes rely on Create clearing the rest to
    // index 0, white here, even on an image already in use.
    ASSERT_TRUE(image.Create(10, 2, false, whiteBlack, 2));
    *image.GetPixelAddress(9, 0) = 1;
    *image.GetPixelAddress(0, 1) = 1;
    // Ten pixels take two bytes a row. Pixel 9 of the first row is the second bit of its second
    // byte, 0x40; pixel 0 of the second row is the top bit, 0x80. Without padding the second row
    // would start inside the first row's last byte.
    text = WriteText(image, true);
    EXPECT_EQ(text.substr(text.size() - 4), std::string("\x00\x40\x80\x00", 4));
}

TEST_F(PnmFormatTest, AsciiNumbersWrapBeforeSeventyCharacters) {
    C_Image grey;
    MakeGreyImage(grey, 40, 1);
    for (int x = 0; x < 40; ++x)
        *grey.GetPixelAddress(x, 0) = 200;
    const std::string text = WriteText(grey, false);
    // The first "255" before a line end is the header's maximum; the samples are all 200, so they
    // cannot be mistaken for it.
    const std::string body = text.substr(text.find("255\n") + 4);
    size_t start = 0;
    int lines = 0;
    // Counts a last line with or without a line end, and a line end at the very end adds no empty
    // line. Seventeen numbers make 68 characters and an eighteenth would make 72, so 40 numbers
    // split into 17, 17 and 6.
    while (start < body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string::npos)
            end = body.size();
        EXPECT_LE(end - start, 70u);
        start = end + 1;
        ++lines;
    }
    EXPECT_EQ(lines, 3);  // 40 numbers of 4 characters, 17 a line
    EXPECT_EQ(body.substr(0, 8), "200 200 ");
}

TEST_F(PnmFormatTest, ImageMagickReadsOurFilesAndWeReadItsFiles) {
    if (!HaveImageMagick())
        GTEST_SKIP() << "ImageMagick is not installed";
    C_Image rgb, grey, bitmap;
    MakeRgbImage(rgb, 21, 5);
    MakeGreyImage(grey, 21, 5);
    RGBQUAD blackWhite[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    // A width of 21 leaves three padding bits in each bitmap row, so a wrong row start would shift
    // the rows after the first.
    ASSERT_TRUE(bitmap.Create(21, 5, false, blackWhite, 2));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 21; ++x)
            *bitmap.GetPixelAddress(x, y) = BYTE((x * y + x) % 3 == 0);
    for (C_Image* image : {&rgb, &grey, &bitmap}) {
        for (bool binary : {true, false}) {
            WriteText(*image, binary);
            EXPECT_EQ(MagickRgb(Path("out.pnm"), env_.Root()), RgbOf(*image)) << binary;
        }
    }
    const auto source = RgbOf(rgb);
    struct Row {
        const char* options;
        const char* output;
    } rows[] = {{"", "PPM:"},
                {"-compress none", "PPM:"},
                {"-depth 16", "PPM:"},
                {"-depth 16 -compress none", "PPM:"},
                {"", "PGM:"},
                {"-compress none", "PGM:"},
                {"-depth 16", "PGM:"},
                {"", "PBM:"},
                {"-compress none", "PBM:"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.output) + " " + row.options);
        const auto file = Path("magick.pnm");
        ASSERT_TRUE(MagickWrite(source, 21, 5, row.options, row.output + file.string(), env_.Root()));
        C_Image image;
        C_PnmFormat reader;
        ASSERT_EQ(ReadWith(reader, file, image), FMT_OK);
        // PGM and PBM output drops the colours of the source, so ImageMagick's own reading of the
        // file is the reference, not the pixels it was given.
        EXPECT_EQ(RgbOf(image), MagickRgb(file, env_.Root()));
    }
}

TEST_F(PnmFormatTest, EverySampleScalesToItsShareOf255) {
    // Every sample 0..maxval (and, in text, one above it, which clamps) in one
    // row; each must read as sample * 255 / maxval rounded down.
    struct Row {
        char kind;
        int maxval;
    };
    for (const Row& row : std::vector<Row>{{'5', 1},
                                           {'5', 7},
                                           {'5', 100},
                                           {'5', 254},
                                           {'6', 200},
                                           {'5', 256},
                                           {'5', 1000},
                                           {'6', 4095},
                                           {'5', 65535},
                                           {'2', 100},
                                           {'3', 1000},
                                           {'2', 65535}}) {
        SCOPED_TRACE(std::string(1, row.kind) + " " + std::to_string(row.maxval));
        const bool text = row.kind == '2' || row.kind == '3';
        const int channels = row.kind == '3' || row.kind == '6' ? 3 : 1;
        // Text can spell a sample above the maximum, 65536 included, which two bytes could not
        // hold; that is why the extra one is left to the text variants.
        const int count = row.maxval + 1 + (text ? 1 : 0);
        // Rounds up to whole pixels: 4096 samples in three channels need 1366 pixels, which have
        // 4098 places, and the two left over start again at 0 and 1.
        const int width = (count + channels - 1) / channels;
        std::vector<int> samples;
        for (int i = 0; i < width * channels; ++i)
            samples.push_back(i % count);
        std::string bytes = std::string("P") + row.kind + "\n" + std::to_string(width) + " 1\n" +
                            std::to_string(row.maxval) + "\n";
        for (int s : samples) {
            // Text mixes blanks and line ends as separators. Binary samples take two bytes, high
            // byte first, once the maximum passes 255; the rows with 254 and 256 lie on either
            // side of that limit.
            if (text)
                bytes += std::to_string(s) + (bytes.size() % 60 == 0 ? "\n" : " ");
            else if (row.maxval > 255)
                bytes += std::string{char(s >> 8), char(s & 255)};
            else
                bytes += char(s);
        }
        C_Image image;
        ASSERT_EQ(ReadText(bytes, image), FMT_OK);
        // One pointer serves for all samples because the image has a single row, so no row padding
        // comes between them. For grey files the index itself must equal the scaled value.
        const BYTE* p = image.GetPixelAddress(0, 0);
        for (int i = 0; i < width * channels; ++i) {
            // Pixels hold B, G, R; the file R, G, B.
            const int at = channels == 3 ? (i / 3) * 3 + (2 - i % 3) : i;
            // With maximum 100, sample 50 gives 12750 / 100 = 127, and 101 is first clamped to 100
            // and gives 255.
            const int expected = std::min(samples[i], row.maxval) * 255 / row.maxval;
            ASSERT_EQ(p[at], expected) << "sample " << samples[i];
        }
    }
}

}  // namespace

}  // namespace pnm_format_test
