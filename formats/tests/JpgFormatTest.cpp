/*
 * Checks the JPEG format object by writing and reading pictures and comparing the results with the
 * source pixels, raw file bytes, or the output of cjpeg, djpeg, jpegtran, exiftool and
 * ImageMagick. Most tests build a picture in memory, write it into the fixture's folder, then read
 * it back through a second format object; others patch, cut or extend the written bytes first and
 * expect a set result code. Exif data passes through one fixture object, which format objects
 * reach through the owner returned by FakeOwner(): a read fills it and a later write takes its
 * block from it, so the order of reads and writes matters there. Small helpers walk JPEG markers
 * and PNM headers by hand, so that the checks do not rest on the reader under test.
 */
#include <cstdio>
#include <cstring>
#include <random>

#include <jpeglib.h>

#include "browser/exif/ExifInfo.h"
#include "browser/exif/tests/ExifTestBlocks.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "formats/FormatRegistry.h"
#include "formats/FormatUtil.h"
#include "formats/JpegMemory.h"
#include "formats/JpgFormat.h"
#include "formats/tests/FormatTestUtil.h"
#include "platform/Pages.h"
#include "resources/Resource.h"

namespace jpg_format_test {

namespace fs = std::filesystem;

namespace {

// The Exif information the tests hand to format objects as their owner's.
C_ExifInfo* g_ownerExif = nullptr;
// Hands out one static owner and refreshes its Exif pointer on each call, so it has to be called
// inside a running test, after SetUp() has set the global.
C_LayeredImageAccess* FakeOwner() {
    static TestLayeredImage owner;
    owner.exif = g_ownerExif;
    return &owner;
}

// Gives each test a folder, its own Exif object and the global that FakeOwner() reads. GoogleTest
// builds a new fixture object for each test, so tags loaded by one test are not seen by the next.
class JpgTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitFormatTests();
        // The global only borrows the fixture's member; TearDown() resets it because the member
        // dies with the fixture while the global lives on.
        g_ownerExif = &exif;
        dir = env.Dir("jpg");
    }
    void TearDown() override { g_ownerExif = nullptr; }

    // Runs the command through the shell and drops its error output. A tool that is not installed
    // also gives false, since the shell then returns a non-zero status. Callers quote the paths
    // themselves.
    static bool Run(const std::string& command) {
        return std::system((command + " 2>/dev/null").c_str()) == 0;
    }

    TestEnv env;
    C_ExifInfo exif;
    fs::path dir;
};

// Mean absolute difference of two equally sized byte runs (infinite when they differ in size).
double MeanDiff(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    // Two empty runs count as different too. This avoids a division by zero and makes a read that
    // produced no pixels fail the upper limits the tests set.
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0;
    // Example: {10, 20} against {13, 19} gives (3 + 1) / 2 = 2.
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size());
}

// A smooth picture, the kind JPEG keeps within a few levels.
void MakeSmoothImage(C_Image& image, int w, int h) {
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with the
    // picture as it is.
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The pixel bytes lie in the order blue, green, red. The red term stays within a byte
            // for the sizes used here: at 320 x 200 it runs from 128 - 199 / 4 = 79 to 128 + 319 /
            // 4 = 207.
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = BYTE(x * 255 / w);
            p[1] = BYTE(y * 255 / h);
            p[2] = BYTE(128 + (x - y) / 4);
        }
}

// Binary PPM (P6) of top-down R, G, B bytes.
void WritePpm(const fs::path& p, const std::vector<BYTE>& rgb, int w, int h) {
    // For 45 x 29 the header takes 13 bytes and 45 * 29 * 3 = 3915 pixel bytes follow it directly.
    std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    std::vector<BYTE> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    WriteAll(p, bytes);
}

// The pixel bytes of a binary PPM or PGM written by djpeg.
std::vector<BYTE> PnmPixels(const fs::path& p) {
    std::vector<BYTE> bytes = ReadAll(p);
    int fields = 0;
    // Starts behind the two-character signature and passes three numbers: width, height and the
    // largest value. The loop must stop there, because pixel bytes can look like digits or blanks.
    // It expects a header without comment lines.
    std::size_t i = 2;
    while (fields < 3 && i < bytes.size()) {
        while (i < bytes.size() && std::isspace(bytes[i]))
            ++i;
        while (i < bytes.size() && std::isdigit(bytes[i]))
            ++i;
        ++fields;
    }
    // Exactly one blank separates the header from the pixels. For "P5\n45 29\n255\n" the loop ends
    // at offset 12, so the pixels start at 13; skipping further blanks could eat pixels of value
    // 10 or 32.
    return std::vector<BYTE>(bytes.begin() + long(i) + 1, bytes.end());
}

// Takes the palette indices as grey levels, which holds when entry n of the palette is the grey n.
std::vector<BYTE> GreyOf(const C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    std::vector<BYTE> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(*image.GetPixelAddress(x, y));
    return out;
}

// The payload of the first APPn marker of a JPEG file, or empty.
std::vector<BYTE> FirstMarker(const std::vector<BYTE>& jpeg, int marker) {
    // Walks the segments from behind the two-byte start marker. A segment's length is big-endian
    // and counts its own two bytes but not the marker: with i = 2 and a length of 16, the payload
    // is bytes 6 to 19 and the next marker is at 20.
    std::size_t i = 2;
    while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF) {
        const int m = jpeg[i + 1];
        const std::size_t len = std::size_t(jpeg[i + 2]) << 8 | jpeg[i + 3];
        if (m == marker)
            return std::vector<BYTE>(jpeg.begin() + long(i) + 4, jpeg.begin() + long(i + 2 + len));
        // Coded data without a length of its own follows the scan header, so the walk from segment
        // to segment cannot go on past it.
        if (m == 0xDA)
            break;
        i += 2 + len;
    }
    return {};
}

// Looks at each byte pair instead of walking the segments, so it also reaches markers behind the
// first scan. Within coded data an 0xFF is followed by a zero byte or a restart marker, so 0xC2
// cannot turn up there by chance.
bool HasMarker(const std::vector<BYTE>& jpeg, BYTE marker) {
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker)
            return true;
    return false;
}

// Builds a whole APP1 segment. The length field includes itself, so a payload of 32 bytes is
// stored as 34 (0x00, 0x22), and a payload may hold at most 65533 bytes before the 16-bit length
// overflows.
std::vector<BYTE> App1(const std::vector<BYTE>& payload) {
    const std::size_t len = payload.size() + 2;
    std::vector<BYTE> m = {0xFF, 0xE1, BYTE(len >> 8), BYTE(len)};
    m.insert(m.end(), payload.begin(), payload.end());
    return m;
}

// A four-component JPEG written straight through libjpeg (Adobe marker, inverted samples).
void WriteFourComponentJpeg(const fs::path& p, J_COLOR_SPACE space, int w, int h,
                            const std::vector<BYTE>& cmyk) {
    std::FILE* out = std::fopen(p.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error handler has to be in place before the compressor is created, because creation
    // itself reports through it. The standard handler ends the process on a fatal error, so no
    // result is checked below.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    // The input is CMYK for both file types; when the file is to be YCCK, the library converts the
    // first three channels itself.
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    // Must come after jpeg_set_defaults(), which picks a file colour space of its own from the
    // input space.
    jpeg_set_colorspace(&c, space);
    // At quality 100 the quantisation steps are all 1, so flat blocks come back within a level or
    // so.
    jpeg_set_quality(&c, 100, TRUE);
    // Switches chroma subsampling off. This has to follow jpeg_set_colorspace(), which sets the
    // sampling factors anew and would halve the chroma of a YCCK file.
    for (int i = 0; i < c.num_components; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // The library counts next_scanline up as rows are written, so it doubles as the row index:
        // with w = 16, row 3 starts at byte 3 * 16 * 4 = 192. The cast is needed because the row
        // type is not const; compression only reads the samples.
        JSAMPROW row = const_cast<BYTE*>(&cmyk[c.next_scanline * std::size_t(w) * 4]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Finishing writes the last coded data and the end marker into the stream, so it must precede
    // both the destroy call and fclose().
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(out);
}

}  // namespace

// Covers the settings text, whose fields are progressive, optimise, greyscale, quality and Exif
// keeping, each followed by a comma. The defaults are checked first, before this test has stored
// any text.
TEST_F(JpgTest, OptionsLoadWithDefaultsClampAndSave) {
    JpgOptions options;
    LoadJpgFormatOptions(options);
    EXPECT_EQ(options.progressive, 0);
    EXPECT_EQ(options.optimize, 1);
    EXPECT_EQ(options.grayscale, 0);
    EXPECT_EQ(options.quality, 75);
    EXPECT_EQ(options.keepExif, 1);
    // Quality is limited to 20 to 95, so 5 becomes 20 and 200 becomes 95. The third text ends
    // after three fields, and the missing ones fall back to 75 and 1 instead of keeping the
    // previous case's values. A sixth field, as in the last text, is ignored.
    struct Case {
        const char* text;
        int quality;
        int keepExif;
    } cases[] = {{"1,0,1,5,0,", 20, 0}, {"0,1,0,200,", 95, 1}, {"0,1,0,", 75, 1}, {"1,1,1,60,0,9,", 60, 0}};
    for (const Case& c : cases) {
        WriteSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_JPG, c.text);
        LoadJpgFormatOptions(options);
        EXPECT_EQ(options.quality, c.quality) << c.text;
        EXPECT_EQ(options.keepExif, c.keepExif) << c.text;
    }
    options = {1, 0, 1, 33, 0};
    SaveJpgFormatOptions(options);
    EXPECT_EQ(ReadSettingString(IDS_SEC_FILETYPES, IDS_KEY_FILETYPES_JPG, ""), "1,0,1,33,0,");
    // The registry hands the saved options to new objects.
    auto format = C_ImageFormat::Create(FORMAT_JPG);
    ASSERT_NE(format, nullptr);
    C_FormatRegistry::Instance().ApplySavedOptions(*format);
    JpgOptions applied;
    // The cast relies on Create(FORMAT_JPG) returning a C_JpgFormat.
    static_cast<C_JpgFormat&>(*format).GetOptions(applied);
    EXPECT_EQ(applied.quality, 33);
    EXPECT_EQ(applied.progressive, 1);
    EXPECT_EQ(applied.grayscale, 1);
}

TEST_F(JpgTest, RoundTripsColourAndKeepsDensity) {
    C_Image image;
    MakeSmoothImage(image, 61, 37);
    C_JpgFormat writer;

    writer.SetOptions(JpgOptions{0, 1, 0, 95, 1});
    // JFIF stores the density as a 16-bit whole number, so 299.6 has to be rounded to 300, not cut
    // to 299.
    writer.SetResolution(299.6, C_ImageFormat::kUnitInch);
    const fs::path p = dir / "a.jpg";
    ASSERT_EQ(WriteWith(writer, p, image), FMT_OK);
    const std::vector<BYTE> bytes = ReadAll(p);
    const std::vector<BYTE> jfif = FirstMarker(bytes, 0xE0);
    // The payload is "JFIF" with its zero (5 bytes), the version (2), the unit at 7 and the two
    // densities at 8 and 10, each high byte first. Hence at least 12 bytes are needed for the
    // checks below.
    ASSERT_GE(jfif.size(), 12u);
    EXPECT_EQ(jfif[7], 1);  // dots per inch
    EXPECT_EQ(jfif[8] << 8 | jfif[9], 300);
    EXPECT_EQ(jfif[10] << 8 | jfif[11], 300);
    // 0xC2 is the frame marker of a progressive file; this one was asked to be sequential.
    EXPECT_FALSE(HasMarker(bytes, 0xC2));

    // A separate object reads the file, so the resolution checked below comes from the file and
    // not from what was set on the writer.
    C_JpgFormat reader;
    C_Image back;
    ASSERT_EQ(ReadWith(reader, p, back), FMT_OK);
    EXPECT_TRUE(back.Is24Bit());
    EXPECT_FALSE(reader.IsGrayscale());
    EXPECT_LT(MeanDiff(RgbOf(back), RgbOf(image)), 2.0);
    double resolution = 0;
    int unit = -1;
    reader.GetResolution(resolution, unit);
    EXPECT_EQ(resolution, 300.0);
    EXPECT_EQ(unit, C_ImageFormat::kUnitInch);

    // ImageMagick reads our file alike.
    if (HaveImageMagick()) {
        EXPECT_LT(MeanDiff(MagickRgb(p, dir), RgbOf(image)), 2.0);
    }
}

// Dots per centimetre must come back in their own unit, not converted to inches.
TEST_F(JpgTest, DensityUnitsOnReading) {
    C_Image image;
    MakeSmoothImage(image, 16, 16);
    C_JpgFormat writer;

    writer.SetOptions(JpgOptions{});
    writer.SetResolution(118, C_ImageFormat::kUnitCentimetre);
    const fs::path p = dir / "d.jpg";
    ASSERT_EQ(WriteWith(writer, p, image), FMT_OK);
    C_JpgFormat reader;
    C_Image back;
    ASSERT_EQ(ReadWith(reader, p, back), FMT_OK);
    double resolution = 0;
    int unit = -1;
    reader.GetResolution(resolution, unit);
    EXPECT_EQ(resolution, 118.0);
    EXPECT_EQ(unit, C_ImageFormat::kUnitCentimetre);

    // Unit 0 (aspect ratio only) leaves the resolution as it was.
    std::vector<BYTE> bytes = ReadAll(p);
    // The unit byte lies at 2 (start marker) + 2 (APP0 marker) + 2 (length) + 7 = 13. Checking
    // that it holds 2, dots per centimetre, makes sure that the right byte is patched.
    ASSERT_EQ(bytes[2 + 2 + 2 + 7], 2);
    bytes[2 + 2 + 2 + 7] = 0;
    WriteAll(p, bytes);
    C_JpgFormat other;
    // Set before the read, so that the checks can tell a value left alone from one that the read
    // has reset.
    other.SetResolution(96, C_ImageFormat::kUnitInch);
    ASSERT_EQ(ReadWith(other, p, back), FMT_OK);
    other.GetResolution(resolution, unit);
    EXPECT_EQ(resolution, 96.0);
    EXPECT_EQ(unit, C_ImageFormat::kUnitInch);
}

TEST_F(JpgTest, FilesOfTheLibraryToolsDecodeExactlyAsTheyDo) {
    C_Image source;
    // Neither side is a multiple of 8 or 16 (45 = 2 * 16 + 13, 29 = 16 + 13), so the partly filled
    // blocks at the right and bottom edges are compared as well.
    MakeRgbImage(source, 45, 29);
    const std::vector<BYTE> rgb = RgbOf(source);
    const fs::path ppm = dir / "in.ppm";
    WritePpm(ppm, rgb, 45, 29);
    struct Case {
        const char* options;
        bool grey;
    } cases[] = {{"-quality 90", false},
                 {"-quality 80 -progressive -optimize", false},
                 {"-grayscale", true},
                 {"-quality 70 -sample 1x1", false}};
    for (const Case& c : cases) {
        const fs::path jpg = dir / "tool.jpg";
        ASSERT_TRUE(Run(std::string("cjpeg ") + c.options + " -outfile '" + jpg.string() + "' '" +
                        ppm.string() + "'"))
            << c.options;
        // Same library, same fast integer transform and upsampling: the same pixels.
        const fs::path ref = dir / "ref.pnm";
        // The fast transform is named because djpeg uses another one by default, whose rounding
        // differs; the comparison below allows no difference at all.
        ASSERT_TRUE(Run("djpeg -dct fast -pnm -outfile '" + ref.string() + "' '" + jpg.string() + "'"));
        C_JpgFormat reader;
        C_Image image;
        ASSERT_EQ(ReadWith(reader, jpg, image), FMT_OK) << c.options;
        EXPECT_EQ(reader.IsGrayscale(), c.grey);
        if (c.grey) {
            ASSERT_FALSE(image.Is24Bit());
            EXPECT_TRUE(image.HasGreyPalette());
            EXPECT_EQ(GreyOf(image), PnmPixels(ref)) << c.options;
        } else {
            ASSERT_TRUE(image.Is24Bit());
            EXPECT_EQ(RgbOf(image), PnmPixels(ref)) << c.options;
        }
    }
    // ImageMagick's files too, within the rounding of its own decoder.
    if (HaveImageMagick()) {
        const fs::path jpg = dir / "magick.jpg";
        ASSERT_TRUE(MagickWrite(rgb, 45, 29, "-quality 92", jpg.string(), dir));
        C_JpgFormat reader;
        C_Image image;
        ASSERT_EQ(ReadWith(reader, jpg, image), FMT_OK);
        EXPECT_LT(MeanDiff(RgbOf(image), MagickRgb(jpg, dir)), 1.5);
    }
}

// A file many read buffers long, opened the way the program opens files
// (the registry probes, the chosen format reads): the tool's own pixels.
TEST_F(JpgTest, LargeFilesOpenedThroughTheRegistryDecodeAsTheToolDoes) {
    constexpr int w = 700, h = 500;
    C_Image source;
    ASSERT_TRUE(source.Create(w, h, true, nullptr, 0));
    unsigned seed = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A fixed seed and unsigned arithmetic, which wraps by definition, give the same
            // picture on each run.
            seed = seed * 1103515245u + 12345u;
            BYTE* p = source.GetPixelAddress(x, y);
            // The sum may pass 255 and wrap: 254 + 63 = 317 is stored as 61. The jumps this makes
            // are welcome, since they keep the compressed file large.
            p[0] = BYTE(x * 255 / w + (seed >> 16) % 64);
            p[1] = BYTE(y * 255 / h + (seed >> 8) % 64);
            p[2] = BYTE((x + y) / 5 + seed % 64);
        }
    const fs::path ppm = dir / "large.ppm";
    WritePpm(ppm, RgbOf(source), w, h);
    for (const char* options : {"-quality 95", "-quality 90 -progressive", "-grayscale -quality 95"}) {
        const fs::path jpg = dir / "large.jpg";
        ASSERT_TRUE(
            Run(std::string("cjpeg ") + options + " -outfile '" + jpg.string() + "' '" + ppm.string() + "'"));
        // Guards the purpose of the test: should the picture compress to 128 KB or less, the test
        // fails instead of quietly checking a small file.
        ASSERT_GT(fs::file_size(jpg), 2u * 64 * 1024) << options;
        const fs::path ref = dir / "large.pnm";
        ASSERT_TRUE(Run("djpeg -dct fast -pnm -outfile '" + ref.string() + "' '" + jpg.string() + "'"));
        CFile file;
        int result = FMT_OK, fw = 0, fh = 0;
        std::unique_ptr<C_ImageFormat> format =
            C_FormatRegistry::Instance().OpenFile(jpg, file, result, fw, fh);
        ASSERT_NE(format, nullptr) << options;
        EXPECT_EQ(format->GetType(), FORMAT_JPG);
        // OpenFile() has already read from the file while probing. The position after a successful
        // probe is not something to count on, so the read is started from the first byte
        // explicitly.
        file.Seek(0, CFile::begin);
        C_Image image;
        ASSERT_EQ(format->Read(file, image), FMT_OK) << options;
        format->CloseFile(file);
        EXPECT_EQ(image.Is24Bit() ? RgbOf(image) : GreyOf(image), PnmPixels(ref)) << options;
    }
}

TEST_F(JpgTest, WritesEveryOption) {
    C_Image image;
    MakeSmoothImage(image, 80, 48);
    const fs::path p = dir / "o.jpg";
    // The numbers in each case are progressive, optimise, greyscale, quality and Exif keeping,
    // followed by what the written file must show.
    struct Case {
        JpgOptions options;
        bool progressive;
        bool grey;
    } cases[] = {
        {{0, 0, 0, 75, 0}, false, false},
        {{1, 1, 0, 75, 0}, true, false},
        {{0, 1, 1, 60, 0}, false, true},
        {{1, 0, 1, 20, 0}, true, true},
    };
    std::size_t plainSize = 0;
    for (const Case& c : cases) {
        C_JpgFormat writer;

        writer.SetOptions(c.options);
        ASSERT_EQ(WriteWith(writer, p, image), FMT_OK);
        const std::vector<BYTE> bytes = ReadAll(p);
        EXPECT_EQ(HasMarker(bytes, 0xC2), c.progressive);
        // Compares addresses to spot the first case, so the loop has to run by reference. That
        // case has neither optimised tables nor progressive scans; its size is the yardstick for
        // the optimised file below.
        if (&c == &cases[0])
            plainSize = bytes.size();
        // djpeg agrees on the kind of file.
        const fs::path ref = dir / "ref.pnm";
        ASSERT_TRUE(Run("djpeg -pnm -outfile '" + ref.string() + "' '" + p.string() + "'"));
        // The second byte of the signature tells the kind: P5 is a grey picture, P6 a colour one.
        EXPECT_EQ(ReadAll(ref)[1], c.grey ? '5' : '6');
        C_JpgFormat reader;
        C_Image back;
        ASSERT_EQ(ReadWith(reader, p, back), FMT_OK);
        EXPECT_EQ(back.Is24Bit(), !c.grey);
        if (!c.grey) {
            EXPECT_LT(MeanDiff(RgbOf(back), RgbOf(image)), 4.0);
        }
    }
    // Optimised Huffman tables make the same baseline file smaller.
    C_JpgFormat optimised;

    // Differs from the first case above in the optimise option alone, so the sizes can be compared
    // directly.
    optimised.SetOptions(JpgOptions{0, 1, 0, 75, 0});
    ASSERT_EQ(WriteWith(optimised, p, image), FMT_OK);
    EXPECT_LT(ReadAll(p).size(), plainSize);
    // Quality scales the file.
    C_JpgFormat low;

    // 20 and 95 are the two ends of the range to which the settings limit the quality.
    low.SetOptions(JpgOptions{0, 1, 0, 20, 0});
    ASSERT_EQ(WriteWith(low, p, image), FMT_OK);
    const std::size_t lowSize = ReadAll(p).size();
    C_JpgFormat high;

    high.SetOptions(JpgOptions{0, 1, 0, 95, 0});
    ASSERT_EQ(WriteWith(high, p, image), FMT_OK);
    EXPECT_LT(lowSize, ReadAll(p).size());
}

TEST_F(JpgTest, PaletteImagesAreWrittenThroughTheirColours) {
    // Flat 8 x 8 blocks of seven colours, so chroma subsampling keeps them.
    C_Image image;
    MakePaletteImage(image, 40, 24, 7);
    // Makes 5 x 3 blocks whose index is taken modulo 7: the last block gives (4 + 2 * 2) % 7 = 1,
    // and all seven palette entries occur.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            *image.GetPixelAddress(x, y) = BYTE((x / 8 + 2 * (y / 8)) % 7);
    const fs::path p = dir / "p.jpg";
    C_JpgFormat writer;

    writer.SetOptions(JpgOptions{0, 1, 1, 95, 0});
    ASSERT_EQ(WriteWith(writer, p, image), FMT_OK);
    C_JpgFormat reader;
    C_Image back;
    ASSERT_EQ(ReadWith(reader, p, back), FMT_OK);
    ASSERT_FALSE(back.Is24Bit());
    // The grey of each palette colour (the library's weights), within JPEG's rounding.
    double sum = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            const COLORREF c = image.GetPixelColor(x, y);
            // These are the luma weights of JFIF. They add up to 1, so the expected grey stays
            // between 0 and 255.
            const double grey = 0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c);
            sum += std::abs(grey - *back.GetPixelAddress(x, y));
        }
    EXPECT_LT(sum / (40 * 24), 3.0);
    // Without the option, a colour file.
    C_JpgFormat colour;

    colour.SetOptions(JpgOptions{0, 1, 0, 95, 0});
    ASSERT_EQ(WriteWith(colour, p, image), FMT_OK);
    ASSERT_EQ(ReadWith(reader, p, back), FMT_OK);
    EXPECT_TRUE(back.Is24Bit());
    // Neighbouring blocks jump between unrelated colours, so the limit is far wider than the 2.0
    // used for a smooth picture at the same quality.
    EXPECT_LT(MeanDiff(RgbOf(back), RgbOf(image)), 10.0);
}

TEST_F(JpgTest, CmykAndYcckReadThroughTheBlackChannel) {
    const int w = 16, h = 8;
    std::vector<BYTE> cmyk;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Flat 8x8 blocks keep the samples exact enough to check the formula.
            const int block = x / 8 + 2 * (y / 8);
            // The four blocks are numbered 0 to 3 and keep each channel within a byte: cyan 40 to
            // 220, magenta 200 down to 50, black 255 down to 165.
            cmyk.insert(cmyk.end(),
                        {BYTE(40 + 60 * block), BYTE(200 - 50 * block), BYTE(90), BYTE(255 - 30 * block)});
        }
    // Both files are made from the same CMYK samples, so the same expected colours apply to
    // either.
    for (J_COLOR_SPACE space : {JCS_CMYK, JCS_YCCK}) {
        const fs::path p = dir / "cmyk.jpg";
        WriteFourComponentJpeg(p, space, w, h, cmyk);
        C_JpgFormat reader;
        C_Image image;
        ASSERT_EQ(ReadWith(reader, p, image), FMT_OK);
        ASSERT_TRUE(image.Is24Bit());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const BYTE* s = &cmyk[(std::size_t(y) * w + x) * 4];
                const BYTE* px = image.GetPixelAddress(x, y);
                // The samples are inverted, so 255 means no ink and each colour is simply scaled
                // by black. In block 1 (100, 150, 90, 225) blue is 90 * 225 / 255 = 79, green 150
                // * 225 / 255 = 132 and red 100 * 225 / 255 = 88.
                EXPECT_NEAR(px[0], s[2] * s[3] / 255, 3) << space;
                EXPECT_NEAR(px[1], s[1] * s[3] / 255, 3) << space;
                EXPECT_NEAR(px[2], s[0] * s[3] / 255, 3) << space;
            }
    }
}

TEST_F(JpgTest, ScaledReadsPickTheDenominatorAndReportTheFullSize) {
    // The expected values are the largest reduction that still leaves a side longer than the box.
    // 4000 / 4 = 1000 exceeds 999, so 4 is taken; it only equals 1000, so a box of 1000 gets 2. A
    // picture already inside the box is not reduced, and an empty box gives 8.
    struct Case {
        unsigned w, h;
        int boxW, boxH, denominator;
    } cases[] = {{4000, 3000, 100, 100, 8},  {4000, 3000, 1000, 1000, 2}, {4000, 3000, 2000, 2000, 1},
                 {4000, 3000, 999, 2000, 4}, {100, 100, 0, 0, 8},         {16, 16, 100, 100, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(JpgScaleDenominator(c.w, c.h, c.boxW, c.boxH), c.denominator) << c.boxW;

    C_Image image;
    MakeSmoothImage(image, 320, 200);
    const fs::path p = dir / "s.jpg";
    C_JpgFormat writer;

    writer.SetOptions(JpgOptions{0, 1, 0, 90, 0});
    ASSERT_EQ(WriteWith(writer, p, image), FMT_OK);
    // Covers a strong reduction, a box that divides the width evenly (320 / 80 = 4) and one just
    // below the full size.
    for (int box : {80, 30, 319}) {
        C_JpgFormat reader;
        C_Image small;
        CFile file;
        ASSERT_EQ(reader.OpenForRead(file, p), FMT_OK);
        int fullW = 0, fullH = 0;
        // The size reported is that of the stored picture, while the picture returned is already
        // shrunk to fit the box.
        ASSERT_EQ(reader.ReadScaled(file, small, box, box, fullW, fullH), FMT_OK);
        reader.CloseFile(file);
        EXPECT_EQ(fullW, 320);
        EXPECT_EQ(fullH, 200);
        int w = 0, h = 0;
        small.GetSize(w, h);
        // The fit recomputes the width from the rounded height, so it may be one short.
        EXPECT_NEAR(w, box, 1);
        EXPECT_LE(w, box);
        // The height follows the proportions of 320 x 200: 50 for a box of 80, 18 for 30 and 199
        // for 319.
        EXPECT_NEAR(h, box * 200 / 320, 1);
        // Compares each small pixel with the nearest one of the original: at a width of 80, x = 10
        // is checked against x = 40. The limit leaves room for averaging and compression.
        double sum = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k)
                    sum += std::abs(small.GetPixelAddress(x, y)[k] -
                                    image.GetPixelAddress(x * 320 / w, y * 200 / h)[k]);
        EXPECT_LT(sum / (w * h * 3), 8.0) << box;
    }
}

namespace {

// Returns what the command printed, without the line ends at its tail. The exit status is ignored,
// so a command that fails without printing gives an empty string. Output longer than the buffer is
// joined from several reads.
std::string Capture(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

}  // namespace

TEST_F(JpgTest, ExifWrittenByExiftoolReadsAndIsWrittenBackByteForByte) {
    C_Image image;
    MakeSmoothImage(image, 32, 16);
    // "II" is little-endian and "MM" big-endian, so the tag reader has to swap bytes in one of the
    // two rounds.
    for (const char* order : {"II", "MM"}) {
        const fs::path p = dir / "exif.jpg";
        C_JpgFormat plain;

        plain.SetOptions(JpgOptions{0, 1, 0, 90, 0});
        ASSERT_EQ(WriteWith(plain, p, image), FMT_OK);
        // The = after # sets the raw number instead of the readable text, so Orientation is stored
        // as 6. The model has a blank in it and is therefore quoted for the shell.
        ASSERT_TRUE(
            Run(std::string("exiftool -q -overwrite_original -ExifByteOrder#=") + order +
                " -Make=Quorvo '-Model=QV 1' -ExposureTime=1/250 -ISO=400 -FNumber=2.8 -GPSLatitude=52.5"
                " -GPSLatitudeRef=N -Copyright=Studio -Orientation#=6 -XResolution=300 '" +
                p.string() + "'"));
        // -n prints plain numbers instead of formatted text and -s3 leaves out the tag name, so
        // the output can be compared or converted directly.
        auto tool = [&](const fs::path& file, const char* tag) {
            return Capture(std::string("exiftool -n -s3 -") + tag + " '" + file.string() + "'");
        };

        C_JpgFormat reader;
        // The owner carries the fixture's Exif object, so after the read the tags are found in the
        // member exif.
        reader.SetOwner(FakeOwner());
        C_Image back;
        ASSERT_EQ(ReadWith(reader, p, back), FMT_OK);
        ASSERT_TRUE(exif.HasTags()) << order;
        // Only the file name is kept, without its folder.
        EXPECT_EQ(exif.GetPath(), "exif.jpg");
        const C_ExifTag& root = exif.GetRoot();
        EXPECT_EQ(root.IsBigEndian() != 0, std::string(order) == "MM");
        // Lookups start at the root but also reach tags of nested directories: the exposure time
        // and the GPS latitude used below are not stored in the main one.
        EXPECT_EQ(root.FindTag(0x010F)->GetText(), tool(p, "Make"));
        EXPECT_EQ(root.FindTag(0x0110)->GetText(), tool(p, "Model"));
        EXPECT_EQ(root.FindTag(0x8298)->GetText(), tool(p, "Copyright"));
        EXPECT_EQ(std::to_string(root.FindTag(0x0112)->GetInlineValue()), tool(p, "Orientation"));
        EXPECT_EQ(std::to_string(root.FindTag(0x8827)->GetInlineValue()), tool(p, "ISO"));
        double value = 0;
        ASSERT_EQ(root.FindTag(0x829A)->GetRationalValue(value), 1);
        EXPECT_DOUBLE_EQ(value, std::stod(tool(p, "ExposureTime")));
        ASSERT_EQ(root.FindTag(0x829D)->GetRationalValue(value), 1);
        EXPECT_DOUBLE_EQ(value, std::stod(tool(p, "FNumber")));
        ASSERT_EQ(root.FindTag(0x011A)->GetRationalValue(value), 1);
        EXPECT_DOUBLE_EQ(value, std::stod(tool(p, "XResolution")));
        const C_ExifTag* latitude = root.FindTag(0x0002);
        ASSERT_NE(latitude, nullptr);
        EXPECT_TRUE(latitude->IsInGpsIfd());
        double d = 0, m = 0, s = 0;
        latitude->GetRationalValue(0, d);
        latitude->GetRationalValue(1, m);
        latitude->GetRationalValue(2, s);
        // The latitude is stored as three fractions, degrees, minutes and seconds: 52, 30 and 0
        // give 52 + 30 / 60 = 52.5.
        EXPECT_NEAR(d + m / 60 + s / 3600, std::stod(tool(p, "GPSLatitude")), 1e-6);
        EXPECT_EQ(root.FindTag(0x0001)->GetText(), "N");

        // Writing back keeps the block byte for byte as the first APP1.
        const fs::path out = dir / "kept.jpg";
        C_JpgFormat writer;

        writer.SetOptions(JpgOptions{1, 1, 0, 80, 1});
        writer.SetOwner(FakeOwner());
        // The Exif block comes from the object that the read of the first file filled, so no other
        // file may be read through this owner in between.
        ASSERT_EQ(WriteWith(writer, out, back), FMT_OK);
        const std::vector<BYTE> original = FirstMarker(ReadAll(p), 0xE1);
        const std::vector<BYTE> kept = FirstMarker(ReadAll(out), 0xE1);
        ASSERT_FALSE(original.empty());
        EXPECT_EQ(kept, original);
        EXPECT_EQ(tool(out, "Make"), "Quorvo");
        EXPECT_EQ(tool(out, "GPSLatitude"), tool(p, "GPSLatitude"));

        // Without the option no APP1 is written.
        C_JpgFormat dropper;

        dropper.SetOptions(JpgOptions{0, 1, 0, 80, 0});
        dropper.SetOwner(FakeOwner());
        // The tags are still loaded at this point, so the missing APP1 can only come from the
        // switched-off option.
        ASSERT_EQ(WriteWith(dropper, out, back), FMT_OK);
        EXPECT_TRUE(FirstMarker(ReadAll(out), 0xE1).empty());
    }
}

TEST_F(JpgTest, OnlyTheFirstApp1IsGivenToTheExifReader) {
    C_Image image;
    MakeSmoothImage(image, 16, 16);
    const fs::path p = dir / "m.jpg";
    C_JpgFormat plain;

    plain.SetOptions(JpgOptions{});
    ASSERT_EQ(WriteWith(plain, p, image), FMT_OK);
    const std::vector<BYTE> jpeg = ReadAll(p);
    // The smallest block that carries a tag: the signature, a little-endian header pointing to
    // offset 8, then one entry with tag 0x010F, type 2 (text) and length 2. The text "Q" with its
    // zero fits into the entry itself; the last four bytes say that no further directory follows.
    const std::vector<BYTE> exifBlock = {'E',  'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 8, 0, 0, 0, 1, 0,
                                         0x0F, 1,   2,   0,   2, 0, 0,   0,   'Q',  0, 0, 0, 0, 0, 0, 0};
    const std::string xmpText = "http://ns.adobe.com/xap/1.0/";
    std::vector<BYTE> xmp(xmpText.begin(), xmpText.end());
    xmp.push_back(0);
    for (bool exifFirst : {true, false}) {
        // Starts with the two-byte start marker alone; both APP1 segments go directly behind it,
        // ahead of all the segments the writer made.
        std::vector<BYTE> file(jpeg.begin(), jpeg.begin() + 2);
        for (const auto& payload : exifFirst ? std::vector{exifBlock, xmp} : std::vector{xmp, exifBlock}) {
            const auto marker = App1(payload);
            file.insert(file.end(), marker.begin(), marker.end());
        }
        file.insert(file.end(), jpeg.begin() + 2, jpeg.end());
        WriteAll(p, file);
        // A leftover path shows whether the read cleared the Exif object: with the XMP block
        // first, the path must end up empty.
        exif.SetPath("stale");
        C_JpgFormat reader;
        reader.SetOwner(FakeOwner());
        C_Image back;
        ASSERT_EQ(ReadWith(reader, p, back), FMT_OK);
        // With the XMP block first, the Exif block is still in the file, but in the second APP1,
        // so no tags may appear.
        EXPECT_EQ(exif.HasTags(), exifFirst);
        if (exifFirst) {
            EXPECT_EQ(exif.GetRoot().FindTag(0x010F)->GetText(), "Q");
        } else {
            EXPECT_EQ(exif.GetPath(), "");
        }
    }
}

TEST_F(JpgTest, ExifBlocksTooLongForOneMarkerFailTheWrite) {
    using namespace exiftest;
    // The order of the sizes matters: the smaller block writes the good file that the failed
    // second write must leave untouched.
    for (std::uint32_t size : {65000u, 70000u}) {
        const Bytes bytes = BuildExif(false, {Ifd{{{0x9286, 7, size, Bytes(size, 'x')}}}});
        MemBuffer buffer;
        buffer.Append(std::uint32_t(bytes.size()), bytes.data());
        ASSERT_EQ(exif.Load("big.jpg", &buffer), 1);
        C_Image image;
        MakeSmoothImage(image, 8, 8);
        C_JpgFormat writer;

        writer.SetOptions(JpgOptions{0, 1, 0, 75, 1});
        writer.SetOwner(FakeOwner());
        const fs::path p = dir / "big.jpg";
        const int result = WriteWith(writer, p, image);
        // A marker's 16-bit length includes its own two bytes, which leaves 65535 - 2 = 65533 for
        // the payload. The directory around the data adds 32 bytes, so the blocks are 65032 and
        // 70032 bytes long.
        if (bytes.size() <= 65533) {
            EXPECT_EQ(result, FMT_OK);
            EXPECT_EQ(FirstMarker(ReadAll(p), 0xE1).size(), bytes.size());
        } else {
            EXPECT_EQ(result, FMT_NOT_RECOGNIZED);
            EXPECT_EQ(writer.GetLastResult(), FMT_NOT_RECOGNIZED);
            // The failed write left the earlier good file in place.
            EXPECT_EQ(FirstMarker(ReadAll(p), 0xE1).size(), 65000u + 6 + 8 + 2 + 12 + 4);
        }
    }
}

// Checks JPEG blocks stored inside another file. A block is a four-byte little-endian end
// position, counted from the start of the file, followed by the JPEG bytes, so a reader can go
// from one block to the next.
TEST_F(JpgTest, EmbeddedBlocksRoundTrip) {
    C_Image image;
    MakeSmoothImage(image, 24, 20);
    const fs::path p = dir / "host.bin";
    const std::vector<BYTE> prefix = {'H', 'O', 'S', 'T', '!'};
    std::vector<BYTE> jpegBytes;
    {
        const fs::path j = dir / "e.jpg";
        C_JpgFormat w;

        w.SetOptions(JpgOptions{});
        ASSERT_EQ(WriteWith(w, j, image), FMT_OK);
        jpegBytes = ReadAll(j);
    }
    C_JpgFormat writer;
    CFile file;
    ASSERT_EQ(writer.OpenForWrite(file, p), FMT_OK);
    writer.WriteBytes(prefix.data(), prefix.size());
    // One block from the image, one from the caller's bytes.
    ASSERT_EQ(writer.WriteEmbedded(file, image, 90, 1, 0, nullptr), FMT_OK);
    // Given a size and bytes, the writer stores those bytes as they are instead of compressing the
    // picture; the comparison with jpegBytes below relies on it.
    ASSERT_EQ(writer.WriteEmbedded(file, image, 90, 0, DWORD(jpegBytes.size()), jpegBytes.data()), FMT_OK);
    writer.WriteByte('Z');
    writer.CloseFile(file);
    const std::vector<BYTE> host = ReadAll(p);
    // The five prefix bytes put the end position at offsets 5 to 8 and the payload at 9, so the
    // payload is firstEnd - 9 bytes long.
    const DWORD firstEnd = host[5] | host[6] << 8 | host[7] << 16 | DWORD(host[8]) << 24;
    ASSERT_LT(firstEnd, host.size());

    C_JpgFormat reader;
    ASSERT_EQ(reader.OpenForRead(file, p), FMT_OK);
    // The block is read from the current position, so the prefix has to be passed first.
    reader.Seek(5, CFile::begin);
    C_Image first;
    DWORD size = 0;
    BYTE* bytes = nullptr;
    ASSERT_EQ(reader.ReadEmbedded(file, first, &size, &bytes), FMT_OK);
    EXPECT_FALSE(first.Is24Bit());  // written greyscale
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, firstEnd - 9);
    EXPECT_TRUE(std::equal(bytes, bytes + size, host.begin() + 9));
    // The bytes handed back belong to the caller and are released with FreePages(), once for each
    // successful read.
    FreePages(bytes);
    EXPECT_EQ(reader.GetPosition(), firstEnd);
    C_Image second;
    // No seek is needed here: the first read left the position at the end of its block, which is
    // where the second one starts.
    ASSERT_EQ(reader.ReadEmbedded(file, second, &size, &bytes), FMT_OK);
    ASSERT_EQ(size, jpegBytes.size());
    EXPECT_TRUE(std::equal(bytes, bytes + size, jpegBytes.begin()));
    FreePages(bytes);
    EXPECT_TRUE(second.Is24Bit());
    EXPECT_EQ(reader.ReadByte(), 'Z');
    reader.CloseFile(file);

    // A stored end outside the file, or before the payload, is refused.
    for (DWORD badEnd : {DWORD(host.size() + 1), DWORD(3), DWORD(0xFFFFFFF0)}) {
        // The three values are one byte past the end of the file, a position before the payload at
        // 9, and one so near the top of 32 bits that adding a little to it would wrap around.
        std::vector<BYTE> damaged = host;
        damaged[5] = BYTE(badEnd);
        damaged[6] = BYTE(badEnd >> 8);
        damaged[7] = BYTE(badEnd >> 16);
        damaged[8] = BYTE(badEnd >> 24);
        WriteAll(p, damaged);
        ASSERT_EQ(reader.OpenForRead(file, p), FMT_OK);
        reader.Seek(5, CFile::begin);
        bytes = reinterpret_cast<BYTE*>(1);
        EXPECT_EQ(reader.ReadEmbedded(file, first, &size, &bytes), FMT_READ_ERROR) << badEnd;
        reader.CloseFile(file);
    }
}

TEST_F(JpgTest, ProbeRefusesOtherFilesAndRewinds) {
    C_Image image;
    MakeSmoothImage(image, 16, 16);
    const fs::path good = dir / "g.jpg";
    C_JpgFormat writer;

    writer.SetOptions(JpgOptions{});
    ASSERT_EQ(WriteWith(writer, good, image), FMT_OK);
    const std::vector<BYTE> jpeg = ReadAll(good);
    // Two bytes hold just the start marker, and 100 bytes end among the quantisation tables,
    // before the frame header that states the size. Neither is enough to recognise a picture.
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        int result;
    } cases[] = {
        {"empty", {}, FMT_NOT_RECOGNIZED},
        {"png", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0}, FMT_NOT_RECOGNIZED},
        {"soi only", {0xFF, 0xD8}, FMT_NOT_RECOGNIZED},
        {"header cut", std::vector<BYTE>(jpeg.begin(), jpeg.begin() + 100), FMT_NOT_RECOGNIZED},
        {"whole", jpeg, FMT_OK},
    };
    for (const Case& c : cases) {
        const fs::path p = dir / "probe.bin";
        WriteAll(p, c.bytes);
        C_JpgFormat format;
        CFile file;
        ASSERT_EQ(format.OpenForRead(file, p), FMT_OK);
        int w = -1, h = -1;
        EXPECT_EQ(format.Probe(file, w, h), c.result) << c.name;
        if (c.result == FMT_OK) {
            EXPECT_EQ(w, 16);
            EXPECT_EQ(h, 16);
        } else {
            // A refusal must leave the file at its start, so that another format can probe the
            // same open file.
            EXPECT_EQ(file.GetPosition(), 0u) << c.name;
        }
        format.CloseFile(file);
    }
    // The registry finds JPEG files by probing.
    CFile file;
    int result = 0, w = 0, h = 0;
    auto found = C_FormatRegistry::Instance().OpenFile(good, file, result, w, h);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetType(), FORMAT_JPG);
    found->CloseFile(file);
}

TEST_F(JpgTest, ReadsAndWritesSetTheTemporaryFileSettings) {
    // Sets both values to something other than what is expected, so that the checks below show
    // that the write itself has set them.
    SetJpegTempFolder("");
    AllowJpegTempFiles(0);
    C_Image image;
    MakeSmoothImage(image, 64, 64);
    C_JpgFormat writer;

    writer.SetOptions(JpgOptions{});
    ASSERT_EQ(WriteWith(writer, dir / "t.jpg", image), FMT_OK);
    std::string folder;
    GetTempFolder(folder);
    EXPECT_EQ(GetJpegTempFolder(), folder);
    EXPECT_EQ(AreJpegTempFilesAllowed(), 1);
    // Truncated data after the start still gives a picture (the rest is the library's fill).
    std::vector<BYTE> bytes = ReadAll(dir / "t.jpg");
    // Takes away the end marker and the tail of the coded data before it.
    bytes.resize(bytes.size() - 40);
    WriteAll(dir / "t.jpg", bytes);
    C_JpgFormat reader;
    C_Image back;
    EXPECT_EQ(ReadWith(reader, dir / "t.jpg", back), FMT_OK);
}

TEST_F(JpgTest, ProgressiveFilesWithEndlessScansAreRefused) {
    C_Image image;
    MakeSmoothImage(image, 32, 32);
    const fs::path p = dir / "scans.jpg";
    C_JpgFormat writer;
    writer.SetOptions(JpgOptions{1, 1, 0, 75, 0});
    ASSERT_EQ(WriteWith(writer, p, image), FMT_OK);
    std::vector<BYTE> bytes = ReadAll(p);
    // Repeat the last scan until the file holds more scans than any real one.
    std::size_t last = 0;
    // Keeps overwriting the position, so the scan header nearest the end of the file wins.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA)
            last = i;
    ASSERT_GT(last, 0u);
    // The copy runs from the scan header up to the two-byte end marker. The tables it uses stand
    // before the header and stay in force, so the copy can be decoded again as it is.
    const std::vector<BYTE> scan(bytes.begin() + long(last), bytes.end() - 2);
    std::vector<BYTE> many(bytes.begin(), bytes.end() - 2);
    // The file's own scans come on top of these copies, so the total passes kJpgMaxScans.
    for (int i = 0; i < kJpgMaxScans; ++i)
        many.insert(many.end(), scan.begin(), scan.end());
    many.insert(many.end(), {0xFF, 0xD9});
    WriteAll(p, many);
    C_JpgFormat reader;
    C_Image back;
    EXPECT_EQ(ReadWith(reader, p, back), FMT_NOT_RECOGNIZED);
    // The same file with a few repeats still reads.
    many.assign(bytes.begin(), bytes.end() - 2);
    // Shows that repeated scans alone are no reason to refuse a file; their number is.
    for (int i = 0; i < 5; ++i)
        many.insert(many.end(), scan.begin(), scan.end());
    many.insert(many.end(), {0xFF, 0xD9});
    WriteAll(p, many);
    EXPECT_EQ(ReadWith(reader, p, back), FMT_OK);
}

namespace {

// Where the first scan's coded data starts (just past its SOS header).
std::size_t FirstScanData(const std::vector<BYTE>& jpeg) {
    // Walks the segments as FirstMarker() does. The result 0 means that no scan was found and
    // cannot be mistaken for an offset, since the walk starts at 2.
    std::size_t i = 2;
    while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF) {
        const std::size_t len = std::size_t(jpeg[i + 2]) << 8 | jpeg[i + 3];
        if (jpeg[i + 1] == 0xDA)
            return i + 2 + len;
        i += 2 + len;
    }
    return 0;
}

// Replaces the frame size in the SOF marker.
void SetFrameSize(std::vector<BYTE>& jpeg, int w, int h) {
    for (std::size_t i = 2; i + 9 <= jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // Behind the marker come two length bytes and one for the sample depth, then the
            // height before the width, high byte first: 8000 is stored as 0x1F, 0x40.
            jpeg[i + 5] = BYTE(h >> 8);
            jpeg[i + 6] = BYTE(h);
            jpeg[i + 7] = BYTE(w >> 8);
            jpeg[i + 8] = BYTE(w);
            return;
        }
    ADD_FAILURE() << "no frame header";
}

// True when the whole row is (128, 128, 128), the colour that blocks without any coefficients
// decode to and thus the fill for data that never came.
bool IsMidGrey(const C_Image& image, int y) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    for (int x = 0; x < w; ++x)
        if (image.GetPixelColor(x, y) != RGB(128, 128, 128))
            return false;
    return true;
}

}  // namespace

namespace {

// After the header, read through the file or the stream: the bytes the
// source has not handed over and the least the frame needs.
void BytesAfterHeader(CFile* file, std::FILE* stream, std::uint64_t& left, std::uint64_t& minimum) {
    JpgErrorManager error;
    jpeg_decompress_struct d;
    d.err = JpgInitErrorManager(&error);
    jpeg_create_decompress(&d);
    // An error in the library jumps back here with a non-zero value, so both outcomes reach the
    // destroy call below. The results are written through references and are not lost in the jump.
    if (setjmp(error.jump) == 0) {
        // Callers pass either the file or the stream and null for the other.
        JpgSetSource(&d, file, stream);
        jpeg_read_header(&d, TRUE);
        left = JpgBytesLeft(&d);
        minimum = JpgMinimumDataBytes(&d);
    } else {
        ADD_FAILURE() << "header not read";
    }
    jpeg_destroy_decompress(&d);
}

}  // namespace

TEST_F(JpgTest, BytesLeftAndTheLeastAFrameNeeds) {
    const fs::path fixture = fs::path(QV_FORMATS_TEST_DATA) / "header-20000x20000.jpg";
    C_Image image;
    MakeSmoothImage(image, 300, 200);
    C_JpgFormat writer;
    writer.SetOptions(JpgOptions{0, 1, 0, 75, 0});
    const fs::path real = dir / "real.jpg";
    ASSERT_EQ(WriteWith(writer, real, image), FMT_OK);
    for (const fs::path& p : {fixture, real}) {
        const std::vector<BYTE> bytes = ReadAll(p);
        // Counts from the first coded byte to the end of the file, end marker included. The
        // library has usually read further ahead by then, so the figure matches only if bytes
        // waiting in the buffer count as left.
        const std::uint64_t coded = bytes.size() - FirstScanData(bytes);
        std::uint64_t left = 0, minimum = 0;
        CFile file;
        ASSERT_TRUE(file.Open(p, CFile::modeRead));
        BytesAfterHeader(&file, nullptr, left, minimum);
        EXPECT_EQ(left, coded) << p;
        std::FILE* stream = std::fopen(p.c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        // Cleared so that a result from the file source cannot pass for one from the stream.
        left = 0;
        BytesAfterHeader(nullptr, stream, left, minimum);
        std::fclose(stream);
        EXPECT_EQ(left, coded) << p;
        if (p == fixture) {
            // 20000 x 20000 in 4:2:0: 2500 x 2500 luma blocks and 1250 x 1250
            // of each chroma component, 2 bits each.
            EXPECT_EQ(minimum, (2500u * 2500 + 2 * 1250u * 1250) * 2 / 8);
        } else {
            EXPECT_GE(left, minimum);
        }
    }
}

TEST_F(JpgTest, FilesTooShortForThePictureTheyClaimAreRefusedBeforeDecoding) {
    // 304 bytes claiming 20000 x 20000: whole and at every scale.
    const fs::path fixture = fs::path(QV_FORMATS_TEST_DATA) / "header-20000x20000.jpg";
    {
        C_JpgFormat reader;
        C_Image image;
        EXPECT_EQ(ReadWith(reader, fixture, image), FMT_NOT_RECOGNIZED);
        EXPECT_FALSE(image.IsValid());
    }
    // By the rule for the denominator these boxes lead to 1, 2, 4 and 8: half of 20000 only equals
    // 10000, so that box gets no reduction, while 20000 / 2 exceeds 5000.
    for (int box : {10000, 5000, 2500, 100}) {
        C_JpgFormat reader;
        C_Image image;
        CFile file;
        ASSERT_EQ(reader.OpenForRead(file, fixture), FMT_OK);
        int w = 0, h = 0;
        EXPECT_EQ(reader.ReadScaled(file, image, box, box, w, h), FMT_NOT_RECOGNIZED) << box;
        reader.CloseFile(file);
        // The size from the header is reported even though the picture itself is refused.
        EXPECT_EQ(w, 20000);
        EXPECT_FALSE(image.IsValid()) << box;
    }
    // A progressive file is held to its DC scan: a small one blown up to
    // 8000 x 8000 is refused too.
    C_Image small;
    MakeSmoothImage(small, 16, 16);
    C_JpgFormat writer;
    writer.SetOptions(JpgOptions{1, 1, 0, 75, 0});
    const fs::path p = dir / "blown.jpg";
    ASSERT_EQ(WriteWith(writer, p, small), FMT_OK);
    std::vector<BYTE> bytes = ReadAll(p);
    // Changes the stated size alone; the coded data is still that of a 16 x 16 picture.
    SetFrameSize(bytes, 8000, 8000);
    WriteAll(p, bytes);
    C_JpgFormat reader;
    C_Image image;
    EXPECT_EQ(ReadWith(reader, p, image), FMT_NOT_RECOGNIZED);
    EXPECT_FALSE(image.IsValid());
}

TEST_F(JpgTest, LargeFlatPicturesAtTheBestCompressionStillOpen) {
    // One colour over 4000 x 4000: optimised Huffman codes give the DC
    // difference and the end of block one bit each, the least a sequential
    // block takes; arithmetic coding goes far lower.
    constexpr int kSide = 4000;
    C_Image flat;
    ASSERT_TRUE(flat.Create(kSide, kSide, true, nullptr, 0));
    // Fills the top row pixel by pixel and copies it to the others, which is much faster than
    // setting 16 million pixels one at a time.
    BYTE* top = flat.GetPixelAddress(0, 0);
    for (BYTE* p = top; p < top + 3 * kSide; p += 3) {
        p[0] = 200;
        p[1] = 120;
        p[2] = 40;
    }
    for (int y = 1; y < kSide; ++y)
        std::memcpy(flat.GetPixelAddress(0, y), top, 3 * kSide);
    const fs::path baseline = dir / "flat.jpg";
    C_JpgFormat writer;
    writer.SetOptions(JpgOptions{0, 1, 0, 75, 0});
    ASSERT_EQ(WriteWith(writer, baseline, flat), FMT_OK);
    // 4:2:0 colour: 6 blocks an MCU of 16 x 16, 2 bits each.
    const std::size_t floor = std::size_t(kSide / 16) * (kSide / 16) * 6 * 2 / 8;
    EXPECT_LT(fs::file_size(baseline), floor + 1000);
    struct Case {
        const char* name;
        const char* jpegtran;  // options, or null for our own file
        bool grey;
    } cases[] = {{"baseline", nullptr, false},
                 {"progressive", "-progressive", false},
                 {"arithmetic", "-arithmetic", false},
                 {"greyscale", "-grayscale -optimize", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path p = baseline;
        if (c.jpegtran != nullptr) {
            p = dir / "flat-tool.jpg";
            // jpegtran recodes the stored coefficients without decoding to pixels, so the colours
            // stay those of the baseline file.
            ASSERT_TRUE(Run(std::string("jpegtran ") + c.jpegtran + " -outfile '" + p.string() + "' '" +
                            baseline.string() + "'"));
        }
        if (std::string(c.name) == "arithmetic") {
            EXPECT_LT(fs::file_size(p), 1000u);  // 16 million pixels in a few hundred bytes
        }
        C_JpgFormat reader;
        C_Image image;
        ASSERT_EQ(ReadWith(reader, p, image), FMT_OK);
        int w = 0, h = 0;
        image.GetSize(w, h);
        EXPECT_EQ(w, kSide);
        EXPECT_EQ(h, kSide);
        // The last column of the first and the last row shows that decoding went all the way to
        // the end.
        for (int y : {0, kSide - 1}) {
            const COLORREF colour = image.GetPixelColor(kSide - 1, y);
            if (c.grey) {
                EXPECT_NEAR(GetRValue(colour), 40 * 0.299 + 120 * 0.587 + 200 * 0.114, 2);
            } else {
                EXPECT_NEAR(GetRValue(colour), 40, 4);
                EXPECT_NEAR(GetGValue(colour), 120, 4);
                EXPECT_NEAR(GetBValue(colour), 200, 4);
            }
        }
    }
    // Scaled (1/8, then shrunk a little into the box).
    C_JpgFormat reader;
    C_Image image;
    CFile file;
    ASSERT_EQ(reader.OpenForRead(file, baseline), FMT_OK);
    int w = 0, h = 0;
    // 4000 / 8 = 500 still exceeds 490, so the strongest reduction is used and a small shrink
    // remains.
    EXPECT_EQ(reader.ReadScaled(file, image, 490, 490, w, h), FMT_OK);
    reader.CloseFile(file);
    EXPECT_EQ(w, kSide);
    EXPECT_NEAR(GetRValue(image.GetPixelColor(100, 100)), 40, 4);
}

TEST_F(JpgTest, DataThatEndsEarlyStopsDecoding) {
    // Random 8 x 8 blocks with noise on top, so that every band of rows takes
    // many bytes.
    constexpr int kW = 1024, kH = 64;
    C_Image noisy;
    ASSERT_TRUE(noisy.Create(kW, kH, true, nullptr, 0));
    // The fixed seed gives the same picture, and so the same cut positions, on each run.
    std::mt19937 random(7);
    for (int by = 0; by < kH; by += 8)
        for (int bx = 0; bx < kW; bx += 8) {
            const BYTE base[3] = {BYTE(random()), BYTE(random()), BYTE(random())};
            // Half of the base colour is at most 127 and the noise at most 127, so the sum stays
            // at or below 254 and cannot wrap.
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x)
                    for (int k = 0; k < 3; ++k)
                        noisy.GetPixelAddress(x, y)[k] = BYTE(base[k] / 2 + random() % 128);
        }
    C_JpgFormat writer;
    writer.SetOptions(JpgOptions{0, 1, 0, 90, 0});
    const fs::path baseline = dir / "noisy.jpg";
    ASSERT_EQ(WriteWith(writer, baseline, noisy), FMT_OK);
    writer.SetOptions(JpgOptions{1, 1, 0, 90, 0});
    const fs::path progressive = dir / "noisy-p.jpg";
    ASSERT_EQ(WriteWith(writer, progressive, noisy), FMT_OK);
    const fs::path arithmetic = dir / "noisy-a.jpg";
    ASSERT_TRUE(
        Run("jpegtran -arithmetic -outfile '" + arithmetic.string() + "' '" + baseline.string() + "'"));

    struct Case {
        const char* name;
        const fs::path* file;
        double cut;         // share of the coded data kept, or
        std::size_t bytes;  // this many bytes of it
        bool marker;        // an end-of-image marker follows the cut data
        int result;
        bool greyEnd;  // the last row is the mid-grey fill
    } cases[] = {
        // Inside the first band of rows: no picture.
        {"baseline, first band", &baseline, 0, 1000, false, FMT_NOT_RECOGNIZED, false},
        {"baseline, first band, marker", &baseline, 0, 1000, true, FMT_NOT_RECOGNIZED, false},
        {"progressive, first band of the DC scan", &progressive, 0, 60, false, FMT_NOT_RECOGNIZED, false},
        {"arithmetic, first band", &arithmetic, 0, 1000, false, FMT_NOT_RECOGNIZED, false},
        // Half the data: the top half, then the fill.
        {"baseline, half", &baseline, 0.5, 0, false, FMT_OK, true},
        {"baseline, half, marker", &baseline, 0.5, 0, true, FMT_OK, true},
        {"arithmetic, half", &arithmetic, 0.5, 0, false, FMT_OK, true},
        // Cut in a late scan: every row has the earlier scans.
        {"progressive, late scan", &progressive, 0.9, 0, false, FMT_OK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> whole = ReadAll(*c.file);
        const std::size_t start = FirstScanData(whole);
        ASSERT_GT(start, 0u);
        // A byte count other than 0 takes precedence over the share. Either is measured from the
        // start of the first scan's data, so the headers stay whole and only coded data is lost.
        const std::size_t keep = c.bytes != 0 ? c.bytes : std::size_t(double(whole.size() - start) * c.cut);
        std::vector<BYTE> bytes(whole.begin(), whole.begin() + long(start + keep));
        // With the marker the library meets a regular end of image, without it the end of the
        // file; the expected results are the same for both.
        if (c.marker)
            bytes.insert(bytes.end(), {0xFF, 0xD9});
        const fs::path p = dir / "cut.jpg";
        WriteAll(p, bytes);
        C_JpgFormat reader;
        C_Image image;
        const int result = ReadWith(reader, p, image);
        EXPECT_EQ(result, c.result);
        {
            // A scaled read of the same cut file has to come to the same result as the full one.
            C_JpgFormat scaledReader;
            C_Image scaled;
            CFile file;
            ASSERT_EQ(scaledReader.OpenForRead(file, p), FMT_OK);
            int w = 0, h = 0;
            EXPECT_EQ(scaledReader.ReadScaled(file, scaled, kW / 4, kH / 4, w, h), c.result);
            scaledReader.CloseFile(file);
        }
        // The pixel checks below need a picture, so cases that are meant to be refused end here.
        if (result != FMT_OK || c.result != FMT_OK)
            continue;
        EXPECT_EQ(IsMidGrey(image, kH - 1), c.greyEnd);
        if (c.greyEnd) {
            // The first band of 16 rows decodes as in the whole file (all but
            // its last row, whose colour is smoothed with the next band's).
            C_JpgFormat wholeReader;
            C_Image reference;
            // The uncut file of the same kind is the reference, so losses from the compression
            // itself cancel out and the pixels can be compared exactly.
            ASSERT_EQ(ReadWith(wholeReader, *c.file, reference), FMT_OK);
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < kW; ++x)
                    ASSERT_EQ(image.GetPixelColor(x, y), reference.GetPixelColor(x, y)) << x << ", " << y;
        }
    }
}

}  // namespace jpg_format_test
