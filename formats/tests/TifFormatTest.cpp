// TIFF: every depth and compression we write, read back here, by libtiff's
// own tools and by ImageMagick; files those tools write read here; strips and
// tiles; the layouts the reader refuses; failed writes; several threads at
// once; and damaged files.

#include <tiffio.h>

#include <atomic>
#include <random>
#include <thread>

#include "formats/FormatRegistry.h"
#include "formats/TifFormat.h"
#include "formats/tests/FormatTestUtil.h"
#include "platform/AtomicFile.h"

namespace {

// A fixture written with libtiff itself: rows as the file holds them.
struct TiffSpec {
    // The defaults describe a small 8-bit grey file in uncompressed strips, so a test sets only
    // the fields it is about.
    int w = 4, h = 3;
    int spp = 1, bps = 8;
    int photometric = PHOTOMETRIC_MINISBLACK;
    int compression = COMPRESSION_NONE;
    int planar = PLANARCONFIG_CONTIG;
    int tile = 0;  // tile side, 0 for strips
    bool bigEndian = false;
    bool writePhotometric = true;
    // These samples are part of spp, not added to it: RGBA is spp 4 with extraSamples 1.
    int extraSamples = 0;
};

// rows holds the image without gaps between rows, each rounded up to whole bytes. A colormap, if
// given, needs 768 entries: 256 red, then 256 green, then 256 blue. The function returns void
// because GoogleTest's ASSERT macros require it.
void WriteTiff(const std::filesystem::path& p, const TiffSpec& s, const std::vector<BYTE>& rows,
               const std::vector<uint16_t>& colormap = {}) {
    // In libtiff's mode string the second letter is the byte order: "wb" means big-endian, not
    // binary, and "wl" means little-endian.
    TIFF* tif = TIFFOpen(p.c_str(), s.bigEndian ? "wb" : "wl");
    ASSERT_NE(tif, nullptr);
    // TIFFSetField is variadic, so the compiler converts nothing to the type a tag expects. The
    // casts state that type: 32 bits for the dimensions, 16 for the sample fields.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(s.w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(s.h));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(s.spp));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(s.bps));
    if (s.writePhotometric)
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(s.photometric));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(s.compression));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(s.planar));
    if (s.extraSamples > 0) {
        std::vector<uint16_t> kinds(s.extraSamples, EXTRASAMPLE_UNASSALPHA);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(s.extraSamples), kinds.data());
    }
    if (!colormap.empty())
        TIFFSetField(tif, TIFFTAG_COLORMAP, colormap.data(), colormap.data() + 256, colormap.data() + 512);
    // Rounded up to whole bytes: 16 pixels of 4 bits take 8 bytes, and 5 such pixels would take 3.
    const size_t rowBytes = (size_t(s.w) * s.spp * s.bps + 7) / 8;
    if (s.tile == 0) {
        // Two rows a strip gives the default height of 3 a full strip and a short last one.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(2));
        const int planes = s.planar == PLANARCONFIG_SEPARATE ? s.spp : 1;
        // With separate planes, rows still keeps each row's planes side by side. For 4 pixels of 3
        // samples rowBytes is 12 and planeRow is 4, so plane 1 of row y starts at y * 12 + 4.
        const size_t planeRow = planes > 1 ? rowBytes / s.spp : rowBytes;
        for (int plane = 0; plane < planes; ++plane)
            for (int y = 0; y < s.h; ++y)
                ASSERT_GE(
                    TIFFWriteScanline(tif, const_cast<BYTE*>(rows.data()) + y * rowBytes + plane * planeRow,
                                      uint32_t(y), uint16_t(plane)),
                    0);
    } else {
        // 8-bit samples only.
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(s.tile));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(s.tile));
        std::vector<BYTE> tile(size_t(s.tile) * s.tile * s.spp);
        for (int ty = 0; ty < s.h; ty += s.tile)
            for (int tx = 0; tx < s.w; tx += s.tile) {
                // Tiles are always full size, so those at the right and bottom edges keep this
                // filler outside the image. A reader that copied too much of a tile would show
                // 0xAB. At width 37 with 16-pixel tiles, the third column has 5 real pixels and 11
                // of filler.
                std::fill(tile.begin(), tile.end(), 0xAB);
                for (int y = 0; y < s.tile && ty + y < s.h; ++y)
                    for (int x = 0; x < s.tile && tx + x < s.w; ++x)
                        for (int c = 0; c < s.spp; ++c)
                            tile[(size_t(y) * s.tile + x) * s.spp + c] =
                                rows[(ty + y) * rowBytes + (tx + x) * s.spp + c];
                // TIFFWriteTile takes the pixel position of the tile, not its number, which is why
                // tx and ty advance by the tile side.
                ASSERT_GE(TIFFWriteTile(tif, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0), 0);
            }
    }
    // Closing writes out the pending data and the directory. Until then the file can't be read
    // back.
    TIFFClose(tif);
}

// What libtiff says about a file we wrote.
struct TiffTags {
    uint16_t spp = 0, bps = 0, photometric = 0, compression = 0;
    uint32_t rowsPerStrip = 0;
    std::vector<uint16_t> red;
};

// If the file can't be opened, all fields stay zero, so the caller's comparisons fail without a
// separate check.
TiffTags ReadTags(const std::filesystem::path& p) {
    TiffTags t;
    TIFF* tif = TIFFOpen(p.c_str(), "r");
    if (tif == nullptr)
        return t;
    // TIFFGetField writes through untyped pointers, so each field must have exactly the tag's
    // width: 16 bits here, 32 for the rows per strip.
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &t.spp);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &t.bps);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &t.compression);
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &t.rowsPerStrip);
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    // The three arrays belong to the open TIFF, so red is copied before TIFFClose. Its length
    // depends on bps, which must be read first: 4 bits give 16 entries.
    if (TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b))
        t.red.assign(r, r + (1 << t.bps));
    TIFFClose(tif);
    return t;
}

// The command passes through the shell, so callers quote their paths. Output is thrown away and
// only exit status 0 counts as success.
bool RunTool(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Fails the next writes once `limit` bytes have gone through.
class FailingFile : public CAtomicFile {
public:
    explicit FailingFile(ULONGLONG limit) : m_limit(limit) {}
    void Write(const void* buffer, UINT count) override {
        // A block that would cross the limit is refused whole, before any of it is written. With
        // limit 8, a block of 8 bytes passes and the next byte throws.
        if (m_written + count > m_limit)
            AfxThrowFileException(CFileException::diskFull);
        m_written += count;
        CAtomicFile::Write(buffer, count);
    }

private:
    ULONGLONG m_limit;
    // A running total of accepted bytes, not a file position: bytes written again after a seek
    // count twice.
    ULONGLONG m_written = 0;
};

class TifFormatTest : public ::testing::Test {
protected:
    void SetUp() override { InitFormatTests(); }
    std::filesystem::path Path(const std::string& name) const { return env_.Root() / name; }
    // Uses a new format object each time, so nothing remembered from an earlier read or write can
    // influence the result.
    int ReadFile(const std::filesystem::path& p, C_Image& image) {
        C_TifFormat format;
        return ReadWith(format, p, image);
    }
    TestEnv env_;
};

TEST_F(TifFormatTest, WritesEveryDepthAndCompression) {
    struct Row {
        const char* what;
        int colors;  // 0: 24-bit, -1: grey ramp
        // The depth is the smallest of 1, 4 and 8 bits that holds the colours. 16 colours still
        // fit in 4 bits and 17 need 8, so the two rows test both sides of that limit.
        int bps, photometric;
    } rows[] = {{"24-bit", 0, 8, PHOTOMETRIC_RGB},
                {"grey", -1, 8, PHOTOMETRIC_MINISBLACK},
                {"200 colours", 200, 8, PHOTOMETRIC_PALETTE},
                {"17 colours", 17, 8, PHOTOMETRIC_PALETTE},
                {"16 colours", 16, 4, PHOTOMETRIC_PALETTE},
                {"2 colours", 2, 1, PHOTOMETRIC_PALETTE}};
    // Pairs of our option value and the tag value libtiff must then report.
    const int compressions[][2] = {{kTifCompressNone, COMPRESSION_NONE},
                                   {kTifCompressPackBits, COMPRESSION_PACKBITS},
                                   {kTifCompressLzw, COMPRESSION_LZW}};
    for (const Row& row : rows) {
        for (const auto& compression : compressions) {
            SCOPED_TRACE(testing::Message() << row.what << " compression " << compression[0]);
            // The width of 37 does not fill the last byte of a row at the lower depths: 19 bytes
            // at 4 bits, 5 bytes at 1 bit.
            C_Image image;
            if (row.colors == 0)
                MakeRgbImage(image, 37, 11);
            else if (row.colors < 0)
                MakeGreyImage(image, 37, 11);
            else
                MakePaletteImage(image, 37, 11, row.colors);
            C_TifFormat writer;
            TifOptions options;
            options.compression = compression[0];
            writer.SetOptions(options);
            const auto p = Path("w.tif");
            ASSERT_EQ(WriteWith(writer, p, image), FMT_OK);

            // The tags are read through libtiff, not through our reader, so the two can't hide a
            // shared mistake.
            const TiffTags tags = ReadTags(p);
            EXPECT_EQ(tags.spp, row.colors == 0 ? 3 : 1);
            EXPECT_EQ(tags.bps, row.bps);
            EXPECT_EQ(tags.photometric, row.photometric);
            EXPECT_EQ(tags.compression, compression[1]);
            EXPECT_EQ(tags.rowsPerStrip, 1u);
            if (row.photometric == PHOTOMETRIC_PALETTE) {
                // Components are stored as value x 257.
                ASSERT_EQ(tags.red.size(), size_t(1) << row.bps);
                // The map always has 2^bps entries, but only those the image defines are compared:
                // 17 of 256 for the 17-colour image.
                for (int i = 0; i < row.colors; ++i)
                    EXPECT_EQ(tags.red[i], image.GetPalette()[i].rgbRed * 257) << i;
            }

            C_Image back;
            ASSERT_EQ(ReadFile(p, back), FMT_OK);
            EXPECT_EQ(RgbOf(back), RgbOf(image));
            EXPECT_EQ(back.Is24Bit(), row.colors == 0);
            if (row.colors != 0) {
                // The colour count comes back as the full range of the depth, not as the original
                // number: 200 colours return as 256.
                EXPECT_EQ(back.GetColorCount(), 1 << row.bps);
            }
            // With -D tiffinfo also decodes the pixel data, so a damaged strip is found and not
            // just a bad tag.
            EXPECT_TRUE(RunTool("tiffinfo -D '" + p.string() + "'"));
            if (HaveImageMagick()) {
                EXPECT_EQ(MagickRgb(p, env_.Root()), RgbOf(image));
            }
        }
    }
}

TEST_F(TifFormatTest, TiffcpCopiesReadTheSame) {
    struct Row {
        const char* what;
        int colors;
        // Options for tiffcp: -t with -w and -l for tiles, -B for big-endian, -c for compression,
        // -r for rows per strip. The image is 37 x 21, so no tile size divides it evenly, and a
        // length of 32 is even taller than the image.
        const char* options;
    } rows[] = {{"8-bit tiles", 200, "-t -w 16 -l 16"}, {"4-bit tiles", 16, "-t -w 16 -l 32"},
                {"1-bit tiles", 2, "-t -w 32 -l 16"},   {"24-bit tiles", 0, "-t -w 16 -l 16 -c lzw"},
                {"big-endian", 0, "-B -c packbits"},    {"deflate", 200, "-c zip"},
                {"one strip", 16, "-r 1000 -c lzw"},    {"24-bit JPEG YCbCr", 0, "-c jpeg:95 -r 16"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        C_Image image;
        if (row.colors == 0)
            MakeRgbImage(image, 37, 21);
        else
            MakePaletteImage(image, 37, 21, row.colors);
        C_TifFormat writer;
        ASSERT_EQ(WriteWith(writer, Path("src.tif"), image), FMT_OK);
        ASSERT_TRUE(RunTool(std::string("tiffcp ") + row.options + " '" + Path("src.tif").string() + "' '" +
                            Path("copy.tif").string() + "'"));
        C_Image back;
        ASSERT_EQ(ReadFile(Path("copy.tif"), back), FMT_OK);
        // The row's name chooses the comparison: a name containing "JPEG" gets the tolerant one,
        // all others must match exactly. Keep this in mind when renaming or adding rows.
        if (std::string(row.what).find("JPEG") == std::string::npos) {
            EXPECT_EQ(RgbOf(back), RgbOf(image));
        } else {
            // Lossy: read as RGB, as ImageMagick reads the same file.
            const auto a = RgbOf(back), b = MagickRgb(Path("copy.tif"), env_.Root());
            // The loop below indexes both arrays by the size of a, so equal sizes must be certain
            // first.
            ASSERT_EQ(a.size(), b.size());
            int worst = 0;
            for (size_t i = 0; i < a.size(); ++i)
                worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
            EXPECT_LE(worst, 4);
            EXPECT_TRUE(back.Is24Bit());
        }
    }
    // And tiffcp reads ours back into a file of its own.
    C_Image image;
    MakePaletteImage(image, 9, 5, 16);
    C_TifFormat writer;
    TifOptions options;
    options.compression = kTifCompressLzw;
    writer.SetOptions(options);
    ASSERT_EQ(WriteWith(writer, Path("ours.tif"), image), FMT_OK);
    // To write an uncompressed copy tiffcp has to decode our LZW data, so its success shows that
    // the strips are readable outside our own code.
    EXPECT_TRUE(
        RunTool("tiffcp -c none '" + Path("ours.tif").string() + "' '" + Path("theirs.tif").string() + "'"));
    EXPECT_EQ(ReadTags(Path("theirs.tif")).compression, COMPRESSION_NONE);
}

TEST_F(TifFormatTest, ImageMagickFilesReadHere) {
    if (!HaveImageMagick())
        GTEST_SKIP();
    struct Row {
        const char* what;
        const char* make;
        const char* compare;  // options for ImageMagick's own reading
        bool is24;
        // The colour map's high byte where ImageMagick rounds.
        int tolerance;
    } rows[] = {
        {"rgb lzw", "-size 23x9 gradient:red-blue -depth 8 -compress LZW", "", true, 0},
        {"rgb packbits", "-size 23x9 gradient:lime-navy -depth 8 -compress RLE", "", true, 0},
        {"rgb zip msb", "-size 23x9 gradient:red-blue -depth 8 -compress Zip -endian MSB", "", true, 0},
        {"rgba", "-size 23x9 gradient:red-blue -depth 8 -alpha set -channel A -evaluate set 50% +channel",
         "-alpha off", true, 0},
        {"palette 8-bit", "-size 40x40 gradient:red-blue -depth 8 -type Palette", "", false, 1},
        {"palette 4-bit", "-size 40x40 plasma:fractal -depth 8 -colors 12 -type Palette", "", false, 1},
        {"grey 8-bit", "-size 23x9 gradient: -depth 8 -type Grayscale", "", false, 0},
        {"grey 4-bit", "-size 23x9 gradient: -depth 4 -type Grayscale", "", false, 0},
        {"bilevel", "-size 23x9 gradient: -monochrome -depth 1", "", false, 0},
        {"bilevel white is zero",
         "-size 23x9 gradient: -monochrome -depth 1 -define quantum:polarity=min-is-white", "", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto p = Path("im.tif");
        ASSERT_TRUE(Convert(std::string(row.make) + " '" + p.string() + "'"));
        C_Image image;
        ASSERT_EQ(ReadFile(p, image), FMT_OK);
        EXPECT_EQ(image.Is24Bit(), row.is24);
        // Each row may give ImageMagick extra options for its own reading. The rgba file uses
        // "-alpha off" because our reader drops alpha, and the two results would otherwise differ
        // by design.
        const auto ours = RgbOf(image), theirs = MagickRgb(p, env_.Root(), row.compare);
        ASSERT_EQ(ours.size(), theirs.size());
        int worst = 0;
        for (size_t i = 0; i < ours.size(); ++i)
            worst = std::max(worst, std::abs(int(ours[i]) - int(theirs[i])));
        // Only the palette rows allow a difference of 1. A 16-bit map entry such as 0x12FF gives
        // 0x12 when the high byte is taken, but 0x13 when it is rounded.
        EXPECT_LE(worst, row.tolerance);
    }
}

TEST_F(TifFormatTest, HandMadeLayouts) {
    // 4-bit grey spans the full range: BlackIsZero 0, 17, ..., 255 and
    // WhiteIsZero 255, 238, ..., 0. Written back (as a 16-entry palette) and
    // read again, the image is the same.
    for (int photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISWHITE}) {
        SCOPED_TRACE(photometric);
        TiffSpec s;
        s.w = 16;
        s.h = 1;
        s.bps = 4;
        s.photometric = photometric;
        std::vector<BYTE> rows;
        // Two pixels share a byte, the left one in the high half: 0x01, 0x23, up to 0xEF. Pixel x
        // thus has the value x.
        for (int i = 0; i < 16; i += 2)
            rows.push_back(BYTE((i << 4) | (i + 1)));
        WriteTiff(Path("grey4.tif"), s, rows);
        C_Image image;
        ASSERT_EQ(ReadFile(Path("grey4.tif"), image), FMT_OK);
        ASSERT_EQ(image.GetColorCount(), 16);
        for (int i = 0; i < 16; ++i) {
            const int level = photometric == PHOTOMETRIC_MINISBLACK ? 17 * i : 255 - 17 * i;
            EXPECT_EQ(image.GetPalette()[i].rgbRed, level);
            EXPECT_EQ(image.GetPalette()[i].rgbBlue, level);
            // The stored values stay as they are for both photometrics. White-is-zero is expressed
            // by the palette alone, where entry 0 is 255.
            EXPECT_EQ(*image.GetPixelAddress(i, 0), i);
        }
        C_TifFormat writer;
        ASSERT_EQ(WriteWith(writer, Path("grey4-back.tif"), image), FMT_OK);
        C_Image back;
        ASSERT_EQ(ReadFile(Path("grey4-back.tif"), back), FMT_OK);
        EXPECT_EQ(RgbOf(back), RgbOf(image));
    }
    // A tiled 8-bit palette file whose width is not a multiple of the tile
    // width reads the same as its stripped twin.
    {
        TiffSpec s;
        s.w = 37;
        s.h = 21;
        s.photometric = PHOTOMETRIC_PALETTE;
        std::vector<uint16_t> map(768);
        for (int i = 0; i < 256; ++i) {
            map[i] = uint16_t(i * 257);
            map[256 + i] = uint16_t((255 - i) * 257);
            map[512 + i] = uint16_t(0x1234);  // high byte only
        }
        std::vector<BYTE> rows(37 * 21);
        // The values wrap at 256, but neighbours differ by 7 and pixels one above the other by 37
        // * 7 = 259, that is 3, so a shifted row or column shows up.
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = BYTE(i * 7);
        WriteTiff(Path("strips.tif"), s, rows, map);
        // Only the tile side changes, so any difference between the two images comes from the tile
        // path. 37 x 21 pixels need 3 x 2 tiles, with both the right and the bottom ones partly
        // filled.
        s.tile = 16;
        WriteTiff(Path("tiles.tif"), s, rows, map);
        C_Image a, b;
        ASSERT_EQ(ReadFile(Path("strips.tif"), a), FMT_OK);
        ASSERT_EQ(ReadFile(Path("tiles.tif"), b), FMT_OK);
        EXPECT_EQ(RgbOf(a), RgbOf(b));
        // The last pixel lies in the last, partly filled tile. Its strip version is checked
        // against the source as well, because two equal images could both be wrong.
        EXPECT_EQ(*a.GetPixelAddress(36, 20), rows.back());
        EXPECT_EQ(a.GetPalette()[3].rgbBlue, 0x12);
        EXPECT_EQ(a.GetPalette()[3].rgbGreen, 252);
    }
    // RGBA: alpha dropped; tiled RGBA too.
    for (int tile : {0, 16}) {
        // At 20 x 17 with 16-pixel tiles, the second tile column holds 4 pixels and the second
        // tile row just one line.
        TiffSpec s;
        s.w = 20;
        s.h = 17;
        s.spp = 4;
        s.photometric = PHOTOMETRIC_RGB;
        s.extraSamples = 1;
        s.tile = tile;
        std::vector<BYTE> rows(20 * 17 * 4);
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = BYTE(i * 13 + 1);
        WriteTiff(Path("rgba.tif"), s, rows);
        C_Image image;
        ASSERT_EQ(ReadFile(Path("rgba.tif"), image), FMT_OK);
        ASSERT_TRUE(image.Is24Bit());
        const BYTE* p = image.GetPixelAddress(19, 16);
        // The bottom right pixel, (16 * 20 + 19) * 4 = 1356. The file stores red, green, blue,
        // alpha while the image stores blue first, hence the crossed indices below.
        const size_t at = (16 * 20 + 19) * 4;
        EXPECT_EQ(p[2], rows[at]);
        EXPECT_EQ(p[1], rows[at + 1]);
        EXPECT_EQ(p[0], rows[at + 2]);
    }
    // No PhotometricInterpretation: BlackIsZero for one sample.
    {
        TiffSpec s;
        s.writePhotometric = false;
        WriteTiff(Path("nophoto.tif"), s, std::vector<BYTE>(12, 200));
        C_Image image;
        EXPECT_EQ(ReadFile(Path("nophoto.tif"), image), FMT_OK);
        // Level 200 must stay 200. Taken as WhiteIsZero it would come out as 55.
        EXPECT_EQ(image.GetPixelColor(0, 0), RGB(200, 200, 200));
    }
}

TEST_F(TifFormatTest, RefusedLayouts) {
    struct Row {
        const char* what;
        TiffSpec layout;
    };
    auto layout = [](int spp, int bps, int photometric, int planar = PLANARCONFIG_CONTIG, int extra = 0) {
        TiffSpec s;
        s.spp = spp;
        s.bps = bps;
        s.photometric = photometric;
        s.planar = planar;
        s.extraSamples = extra;
        return s;
    };
    const Row rows[] = {
        {"16 bits a sample", layout(1, 16, PHOTOMETRIC_MINISBLACK)},
        {"2 bits a sample", layout(1, 2, PHOTOMETRIC_MINISBLACK)},
        {"two samples", layout(2, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, 1)},
        {"16-bit RGB", layout(3, 16, PHOTOMETRIC_RGB)},
        {"separate planes", layout(3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE)},
        {"CMYK", layout(4, 8, PHOTOMETRIC_SEPARATED)},
        {"Lab", layout(3, 8, PHOTOMETRIC_CIELAB)},
        {"uncompressed YCbCr", layout(3, 8, PHOTOMETRIC_YCBCR)},
        {"one sample, RGB", layout(1, 8, PHOTOMETRIC_RGB)},
        {"one sample, mask", layout(1, 8, PHOTOMETRIC_MASK)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Whole-image size without rounding each row, plus 16 spare bytes so that WriteTiff never
        // reads past the end of rows.
        const size_t bytes = size_t(row.layout.w) * row.layout.h * row.layout.spp * row.layout.bps / 8 + 16;
        WriteTiff(Path("bad.tif"), row.layout, std::vector<BYTE>(bytes, 0x55));
        C_Image image;
        // The exact code matters: these are TIFF files with a layout we don't take, so neither
        // "not recognized" nor a read error will do.
        EXPECT_EQ(ReadFile(Path("bad.tif"), image), FMT_UNSUPPORTED);
    }
}

TEST_F(TifFormatTest, ProbeReadsTheFirstDirectory) {
    TiffSpec s;
    s.w = 640;
    s.h = 2;
    s.bigEndian = true;
    WriteTiff(Path("be.tif"), s, std::vector<BYTE>(1280, 9));
    const auto bytes = ReadAll(Path("be.tif"));
    // Makes sure the fixture really is big-endian, which TIFF marks with "MM".
    ASSERT_EQ(bytes[0], 'M');
    CFile file;
    C_TifFormat format;
    ASSERT_EQ(format.OpenForRead(file, Path("be.tif")), FMT_OK);
    int w = 0, h = 0;
    ASSERT_EQ(format.Probe(file, w, h), FMT_OK);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 2);
    C_Image image;
    // ReadScaled follows Probe on the same open file without a seek in between. It reports the
    // file's full size in w and h, while the image itself is limited to the 64 x 64 box.
    ASSERT_EQ(format.ReadScaled(file, image, 64, 64, w, h), FMT_OK);
    EXPECT_EQ(w, 640);
    int iw = 0, ih = 0;
    image.GetSize(iw, ih);
    EXPECT_LE(iw, 64);
    EXPECT_LE(ih, 2);
    format.CloseFile(file);

    // Hand-written little-endian headers: "II", 42, the directory offset 8, an entry count, then
    // 12 bytes per entry. The accepted one ends right after its entries, with no pixels at all, so
    // Probe must manage with the size entries alone.
    struct Row {
        const char* what;
        std::vector<BYTE> bytes;
        int result;
    } rows[] = {
        {"not a tiff", {'I', 'I', 0x2B, 0, 8, 0, 0, 0}, FMT_NOT_RECOGNIZED},
        {"too short", {'I', 'I'}, FMT_NOT_RECOGNIZED},
        {"no entries", {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 0, 0}, FMT_NOT_RECOGNIZED},
        {"no length",
         {'I', 'I', 0x2A, 0, 8, 0, 0, 0, 1, 0, 0, 1, 3, 0, 1, 0, 0, 0, 7, 0, 0, 0},
         FMT_NOT_RECOGNIZED},
        {"width and length as LONG",
         {'I', 'I',  0x2A, 0, 8, 0, 0, 0, 2, 0, 0, 1, 4, 0, 1, 0, 0,
          0,   0x10, 0x27, 0, 0, 1, 1, 3, 0, 1, 0, 0, 0, 5, 0, 0, 0},
         FMT_OK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteAll(Path("p.tif"), row.bytes);
        // Opening succeeds even for files that are not TIFF, since recognition is left to Probe.
        // The same CFile serves all rows, so each round has to close it.
        ASSERT_EQ(format.OpenForRead(file, Path("p.tif")), FMT_OK);
        EXPECT_EQ(format.Probe(file, w, h), row.result);
        if (row.result != FMT_OK) {
            // A refused file is left at its start, so that another format can examine it from the
            // first byte.
            EXPECT_EQ(file.GetPosition(), 0u);
        }
        if (row.result == FMT_OK) {
            // The width is a LONG with the bytes 0x10, 0x27, 0, 0, which is 0x2710 = 10000. The
            // length is a SHORT, 5, so both entry types are decoded here.
            EXPECT_EQ(w, 10000);
            EXPECT_EQ(h, 5);
        }
        format.CloseFile(file);
    }

    int result = 0;
    // On success the registry hands back both the matching format object and the open file, which
    // the caller then closes through that object.
    auto found = C_FormatRegistry::Instance().OpenFile(Path("be.tif"), file, result, w, h);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetType(), FORMAT_TIF);
    found->CloseFile(file);
}

TEST_F(TifFormatTest, CompressionOfAReadFileIsWrittenAgain) {
    C_Image image;
    MakePaletteImage(image, 9, 9, 17);
    TifOptions lzw;
    lzw.compression = kTifCompressLzw;
    C_TifFormat writer;
    writer.SetOptions(lzw);
    ASSERT_EQ(WriteWith(writer, Path("lzw.tif"), image), FMT_OK);
    EXPECT_EQ(ReadTags(Path("lzw.tif")).compression, COMPRESSION_LZW);

    // The same object reads and then writes, with no SetOptions in between, so LZW can only come
    // from the file it read.
    C_TifFormat format;
    C_Image back;
    ASSERT_EQ(ReadWith(format, Path("lzw.tif"), back), FMT_OK);
    ASSERT_EQ(WriteWith(format, Path("again.tif"), back), FMT_OK);
    EXPECT_EQ(ReadTags(Path("again.tif")).compression, COMPRESSION_LZW);

    // The saved option reaches objects through the registry.
    TifOptions saved;
    LoadTifFormatOptions(saved);
    // With nothing saved by this test yet, the loaded default is no compression. PackBits below
    // therefore proves that the saved value arrived.
    EXPECT_EQ(saved.compression, kTifCompressNone);
    saved.compression = kTifCompressPackBits;
    SaveTifFormatOptions(saved);
    auto fresh = C_ImageFormat::Create(FORMAT_TIF);
    ASSERT_TRUE(fresh);
    // The options must be saved before this call, which passes them to the object. The object is
    // then used for writing without any SetOptions.
    C_FormatRegistry::Instance().ApplySavedOptions(*fresh);
    ASSERT_EQ(WriteWith(*fresh, Path("pb.tif"), image), FMT_OK);
    EXPECT_EQ(ReadTags(Path("pb.tif")).compression, COMPRESSION_PACKBITS);
}

TEST_F(TifFormatTest, FailedWritesAreWriteErrorsAndKeepTheOldFile) {
    C_Image image;
    MakeRgbImage(image, 64, 64);
    C_TifFormat writer;
    const auto p = Path("keep.tif");
    ASSERT_EQ(WriteWith(writer, p, image), FMT_OK);
    const auto before = ReadAll(p);
    C_Image other;
    // A different picture from the one in keep.tif, so even a partly successful write would change
    // the bytes compared below.
    MakePaletteImage(other, 64, 64, 16);
    ASSERT_EQ(WriteWith(writer, Path("size.tif"), other), FMT_OK);
    const ULONGLONG size = ReadAll(Path("size.tif")).size();
    // The limits stop the very first byte, stop just after the 8 bytes a TIFF header takes, stop
    // halfway, and stop near the end of the output.
    for (ULONGLONG limit : std::vector<ULONGLONG>{0, 8, size / 2, size - 1}) {
        SCOPED_TRACE(limit);
        FailingFile file(limit);
        ASSERT_EQ(writer.OpenForWrite(file, p), FMT_OK);
        const int result = writer.Write(file, other);
        // The file is closed before the comparison, because closing after a failed write must not
        // put the new data in place of the old.
        writer.CloseFile(file);
        EXPECT_EQ(result, FMT_WRITE_ERROR);
        EXPECT_EQ(ReadAll(p), before);
    }
}

TEST_F(TifFormatTest, ThreadsReadFilesAtTheSameTime) {
    C_Image image;
    MakeRgbImage(image, 50, 40);
    C_TifFormat writer;
    TifOptions lzw;
    lzw.compression = kTifCompressLzw;
    writer.SetOptions(lzw);
    ASSERT_EQ(WriteWith(writer, Path("good.tif"), image), FMT_OK);
    auto bytes = ReadAll(Path("good.tif"));
    // Damage the compressed data of the middle rows only.
    for (size_t i = 300; i < 1500 && i < bytes.size(); i += 3)
        bytes[i] = BYTE(bytes[i] ^ 0x5A);
    // The XOR with a nonzero value changes each byte it touches, so the damage can't cancel out.
    // Both files are complete before the threads start, and from then on they are only read.
    WriteAll(Path("bad.tif"), bytes);
    const auto expected = RgbOf(image);
    // The threads only count, and the results are checked after the join. The counters are atomic
    // because all four threads may raise them at once.
    std::atomic<int> goodFailures{0}, badSuccesses{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // t is captured by value since the loop variable moves on while the thread runs.
            // Everything else captured is shared and, apart from the counters, only read.
            for (int i = 0; i < 15; ++i) {
                C_Image read;
                C_TifFormat format;
                // Neighbouring threads start on different files, so good and damaged reads
                // overlap. Of the 4 x 15 = 60 reads, 30 are good. An error in one thread must not
                // turn up as a failure in another.
                const bool good = (i + t) % 2 == 0;
                const int result = ReadWith(format, Path(good ? "good.tif" : "bad.tif"), read);
                if (good && (result != FMT_OK || RgbOf(read) != expected))
                    ++goodFailures;
                // A damaged read counts as wrong only if it reports FMT_OK and also delivers the
                // undamaged pixels. FMT_OK with different pixels is accepted.
                if (!good && result == FMT_OK && RgbOf(read) == expected)
                    ++badSuccesses;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(goodFailures, 0);
    EXPECT_EQ(badSuccesses, 0);
}

TEST_F(TifFormatTest, DamagedFilesGiveResultCodes) {
    std::vector<std::vector<BYTE>> samples;
    C_Image rgb, pal, bits;
    MakeRgbImage(rgb, 21, 9);
    MakePaletteImage(pal, 21, 9, 16);
    MakePaletteImage(bits, 21, 9, 2);
    // Three compressions times three images give nine samples, and the tiled copy below makes ten.
    for (int compression : {kTifCompressNone, kTifCompressPackBits, kTifCompressLzw})
        for (C_Image* image : {&rgb, &pal, &bits}) {
            C_TifFormat writer;
            TifOptions options;
            options.compression = compression;
            writer.SetOptions(options);
            ASSERT_EQ(WriteWith(writer, Path("s.tif"), *image), FMT_OK);
            samples.push_back(ReadAll(Path("s.tif")));
        }
    // s.tif still holds the last file of the loop, the two-colour image with LZW, so the tiled
    // sample is a 1-bit one. Reordering the loops would change what is tested here.
    ASSERT_TRUE(RunTool("tiffcp -t -w 16 -l 16 -c lzw '" + Path("s.tif").string() + "' '" +
                        Path("t.tif").string() + "'"));
    samples.push_back(ReadAll(Path("t.tif")));

    const int valid[] = {FMT_OK,         FMT_NOT_RECOGNIZED, FMT_NO_MEMORY,
                         FMT_READ_ERROR, FMT_UNSUPPORTED,    FMT_SEEK_ERROR};
    // Runs both ways of reading over one file and requires a code from the list for each. The
    // returned value is that of the full read alone, and a scaled read that fails with a listed
    // code is accepted.
    auto check = [&](const std::vector<BYTE>& bytes) {
        WriteAll(Path("fuzz.tif"), bytes);
        C_TifFormat format;
        CFile file;
        EXPECT_EQ(format.OpenForRead(file, Path("fuzz.tif")), FMT_OK);
        C_Image image;
        const int result = format.Read(file, image);
        // Read may stop anywhere in a damaged file, so ReadScaled gets the file from the start. It
        // also reuses the format and image that a failed read may have left behind.
        file.SeekToBegin();
        int w = 0, h = 0;
        const int scaled = format.ReadScaled(file, image, 8, 8, w, h);
        format.CloseFile(file);
        EXPECT_NE(std::find(std::begin(valid), std::end(valid), result), std::end(valid)) << result;
        EXPECT_NE(std::find(std::begin(valid), std::end(valid), scaled), std::end(valid)) << scaled;
        return result;
    };
    // The fixed seed makes each run damage the same bytes as long as the samples are the same, so
    // a failure can be repeated.
    std::mt19937 random(31337);
    for (const auto& sample : samples) {
        // The intact sample must be readable first, otherwise the failures expected from the cuts
        // would prove nothing. The cuts then go byte by byte through the first 64 bytes and in
        // steps of 11 after that.
        ASSERT_EQ(check(sample), FMT_OK);
        // The directory is at the end: every cut loses it or the pixels.
        for (size_t length = 0; length < sample.size(); length += (length < 64 ? 1 : 11))
            EXPECT_NE(check(std::vector<BYTE>(sample.begin(), sample.begin() + length)), FMT_OK) << length;
        for (int round = 0; round < 60; ++round) {
            // Each round starts from an intact copy and changes 1 to 6 bytes, so damage doesn't
            // build up over the 60 rounds.
            auto bytes = sample;
            for (int i = 1 + int(random() % 6); i > 0; --i) {
                // Mostly the directory and the header, where sizes and offsets live.
                const size_t at = random() % 2
                                      ? bytes.size() - 1 - random() % std::min<size_t>(bytes.size(), 200)
                                      : random() % bytes.size();
                // About a third of the changes write 0xFF, which turns counts, sizes and offsets
                // into very large numbers.
                bytes[at] = random() % 3 == 0 ? BYTE(0xFF) : BYTE(random());
            }
            // The result is ignored on purpose: a changed pixel byte can leave a readable file.
            // What counts is that check sees only listed codes and that neither read crashes.
            check(bytes);
        }
    }
}

}  // namespace
