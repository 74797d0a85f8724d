// The loader's quick readers through its worker: pixels against ImageMagick
// for BMP, PCX, GIF and PNG, hand-made layouts where the layout is the point,
// raw pixel files recognised by their length, the native file's stored
// images, GIF animations (delays, disposal, transparency, files that end
// early, frames outside the logical screen), and every reader fed cut and
// damaged files.

#include <gtest/gtest.h>

#include <random>

#include "formats/BmpFormat.h"
#include "formats/PcxFormat.h"
#include "formats/tests/ImageLoaderTestUtil.h"

namespace {

using ImageLoaderReaders = LoaderTest;

// A 12-byte raw header and its pixel bytes.
std::vector<BYTE> RawFile(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel,
                          const std::vector<BYTE>& data) {
    std::vector<BYTE> out;
    PutU32(out, width);
    PutU32(out, height);
    PutU32(out, bytesPerPixel);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<BYTE> Counting(std::size_t n, int start = 1) {
    std::vector<BYTE> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = BYTE(start + int(i));
    return bytes;
}

// ---- BMP ---------------------------------------------------------------------

void PatchU32(std::vector<BYTE>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = BYTE(value >> (8 * i));
}

TEST_F(ImageLoaderReaders, BmpPixelsEqualImageMagicks) {
    ASSERT_TRUE(HaveImageMagick());
    C_Image rgb, p2, p16, p200;
    MakeRgbImage(rgb, 13, 7);
    MakePaletteImage(p2, 13, 7, 2);
    MakePaletteImage(p16, 13, 7, 16);
    MakePaletteImage(p200, 13, 7, 200);
    C_BmpFormat bmp;
    ASSERT_EQ(WriteWith(bmp, Path("24.bmp"), rgb), FMT_OK);
    ASSERT_EQ(WriteWith(bmp, Path("1.bmp"), p2), FMT_OK);
    ASSERT_EQ(WriteWith(bmp, Path("4.bmp"), p16), FMT_OK);
    ASSERT_EQ(WriteWith(bmp, Path("8.bmp"), p200), FMT_OK);
    // The OS/2 core header, written by ImageMagick.
    ASSERT_TRUE(MagickWrite(RgbOf(p200), 13, 7, "-type Palette", "BMP2:" + Path("os2.bmp").string(), dir_));
    ASSERT_TRUE(
        MagickWrite(RgbOf(rgb), 13, 7, "-type TrueColor", "BMP2:" + Path("os2-24.bmp").string(), dir_));
    // A 24-bit file whose header gives 16 colours used: still 24-bit.
    std::vector<BYTE> used16 = ReadAll(Path("24.bmp"));
    PatchU32(used16, 14 + 32, 16);
    WriteAll(Path("24-used16.bmp"), used16);
    // A 2-colour table declared as 2 colours used of an 8-bit file.
    const struct {
        const char* name;
        int bits;
    } cases[] = {{"24.bmp", 24}, {"1.bmp", 8},       {"4.bmp", 8},         {"8.bmp", 8},
                 {"os2.bmp", 8}, {"os2-24.bmp", 24}, {"24-used16.bmp", 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ReadAll(Path(c.name)).at(14) == 12, std::string(c.name).rfind("os2", 0) == 0);
        ASSERT_TRUE(Load(Path(c.name)));
        ASSERT_TRUE(loader_.IsImageReady());
        EXPECT_EQ(loader_.GetBitCount(), c.bits);
        EXPECT_EQ(loader_.GetWidth(), 13);
        EXPECT_EQ(loader_.GetHeight(), 7);
        EXPECT_TRUE(loader_.RowsFromBottom());
        EXPECT_EQ(loader_.GetRowsDone(), 7);
        EXPECT_TRUE(LoaderRgb(loader_) == MagickRgb(Path(c.name), dir_));
    }
}

TEST_F(ImageLoaderReaders, BmpLayoutsWithoutAPicture) {
    ASSERT_TRUE(HaveImageMagick());
    C_Image rgb, p200;
    MakeRgbImage(rgb, 13, 7);
    MakePaletteImage(p200, 13, 7, 200);
    C_BmpFormat bmp;
    ASSERT_EQ(WriteWith(bmp, Path("24.bmp"), rgb), FMT_OK);
    ASSERT_EQ(WriteWith(bmp, Path("8.bmp"), p200), FMT_OK);
    ASSERT_TRUE(MagickWrite(RgbOf(p200), 13, 7, "-type Palette -compress RLE",
                            "BMP3:" + Path("rle.bmp").string(), dir_));
    const std::vector<BYTE> b24 = ReadAll(Path("24.bmp")), b8 = ReadAll(Path("8.bmp"));
    ASSERT_EQ(ReadAll(Path("rle.bmp")).at(30), 1);  // compression 1: 8-bit run lengths
    auto patched = [](std::vector<BYTE> bytes, std::size_t at, std::uint32_t value, int size = 4) {
        for (int i = 0; i < size; ++i)
            bytes[at + std::size_t(i)] = BYTE(value >> (8 * i));
        return bytes;
    };
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"rle", ReadAll(Path("rle.bmp"))},
        {"16-bit", patched(b24, 28, 16, 2)},
        {"32-bit", patched(b24, 28, 32, 2)},
        {"top-down", patched(b24, 22, std::uint32_t(-7))},
        {"width 0", patched(b24, 18, 0)},
        {"header 108", patched(b24, 14, 108)},
        {"not BM", patched(b24, 0, 'B' | ('A' << 8), 2)},
        {"colours used 257", patched(b8, 46, 257)},  // a table larger than 256 entries
        {"colours used 4 billion", patched(b8, 46, 0xFFFFFFF0u)},
        {"headers cut", {b24.begin(), b24.begin() + 50}},
        {"table cut", {b8.begin(), b8.begin() + 54 + 100}},
        {"sides of 2^31", patched(patched(b24, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadBytes("x.bmp", b24));
        ASSERT_TRUE(loader_.IsImageReady());
        ASSERT_TRUE(LoadBytes("x.bmp", c.bytes));
        EXPECT_TRUE(loader_.IsAnswered());
        EXPECT_FALSE(loader_.IsImageReady());
    }
    // Rows cut short: the rows read stay, from the bottom.
    ASSERT_TRUE(LoadBytes("x.bmp", {b24.begin(), b24.begin() + 54 + 40 * 3 + 10}));
    ASSERT_TRUE(loader_.IsImageReady());
    EXPECT_EQ(loader_.GetRowsDone(), 3);
    EXPECT_EQ(*loader_.RowAddress(1, 0), 0);  // top row: never read
    EXPECT_EQ(*loader_.RowAddress(1, 6), *rgb.GetPixelAddress(1, 6));
    EXPECT_NE(*rgb.GetPixelAddress(1, 0), 0);
    // A 24-bit file may give any colours-used value; an 8-bit one up to 256 (here fewer than it has).
    ASSERT_TRUE(LoadBytes("x.bmp", patched(b24, 46, 1000)));
    EXPECT_TRUE(loader_.IsImageReady());
    EXPECT_EQ(loader_.GetBitCount(), 24);
    ASSERT_TRUE(LoadBytes("x.bmp", patched(b8, 46, 100)));
    EXPECT_TRUE(loader_.IsImageReady());
    EXPECT_EQ(loader_.GetTableColor(99).rgbBlue, BYTE(99 * 37 + 5));
    EXPECT_EQ(loader_.GetTableColor(100).rgbBlue, 0);
}

// ---- raw pixel files ---------------------------------------------------------

TEST_F(ImageLoaderReaders, RawFilesAreRecognisedByTheirLength) {
    // 2 x 3, 3 bytes a pixel: R, G, B rows from the top.
    ASSERT_TRUE(LoadBytes("a.raw", RawFile(2, 3, 3, Counting(18))));
    ASSERT_EQ(ReadAll(Path("a.raw")).size(), 30u);
    ASSERT_TRUE(loader_.IsImageReady());
    EXPECT_EQ(loader_.GetWidth(), 2);
    EXPECT_EQ(loader_.GetHeight(), 3);
    EXPECT_EQ(loader_.GetBitCount(), 24);
    EXPECT_FALSE(loader_.RowsFromBottom());
    EXPECT_TRUE(LoaderRgb(loader_) == Counting(18));
    // One byte more: not raw, no picture.
    std::vector<BYTE> longer = RawFile(2, 3, 3, Counting(18));
    longer.push_back(0);
    ASSERT_TRUE(LoadBytes("b.raw", longer));
    EXPECT_TRUE(loader_.IsAnswered());
    EXPECT_FALSE(loader_.IsImageReady());
    // 3 x 2 grey: the top row holds data bytes 1 to 3.
    ASSERT_TRUE(LoadBytes("c.raw", RawFile(3, 2, 1, Counting(6))));
    ASSERT_TRUE(loader_.IsImageReady());
    EXPECT_EQ(loader_.GetBitCount(), 8);
    EXPECT_TRUE(LoaderIndices(loader_) == Counting(6));
    EXPECT_EQ(loader_.GetTableColor(5).rgbGreen, 5);  // the grey ramp
    // Two bytes a pixel: a black picture of the right size.
    ASSERT_TRUE(LoadBytes("d.raw", RawFile(4, 2, 2, Counting(16, 100))));
    ASSERT_TRUE(loader_.IsImageReady());
    EXPECT_EQ(loader_.GetWidth(), 4);
    EXPECT_EQ(loader_.GetHeight(), 2);
    EXPECT_TRUE(LoaderIndices(loader_) == std::vector<BYTE>(8, 0));
}

TEST_F(ImageLoaderReaders, RawHeadersThatCannotBeTrustedGiveNoPicture) {
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"4 bytes a pixel", RawFile(2, 2, 4, Counting(16))},
        {"side above 65535", RawFile(70000, 1, 1, std::vector<BYTE>(70000, 9))},
        {"height above 65535", RawFile(1, 65536, 1, std::vector<BYTE>(65536, 9))},
        // Products that wrap: to 0 in 32 bits, and to 0 in 64 bits.
        {"32-bit wrap", RawFile(65536, 65536, 1, {})},
        {"64-bit wrap", RawFile(0x80000000u, 0x80000000u, 4, {})},
        {"height 0", RawFile(5, 0, 3, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadBytes("ok.raw", RawFile(1, 1, 1, {7})));
        ASSERT_TRUE(loader_.IsImageReady());
        ASSERT_TRUE(LoadBytes("x.raw", c.bytes));
        EXPECT_TRUE(loader_.IsAnswered());
        EXPECT_FALSE(loader_.IsImageReady());
    }
}

// ---- PCX ---------------------------------------------------------------------

// A PCX file: a 128-byte header, the run-length coded lines, and the 256-entry table when given.
struct PcxLayout {
    int version = 5;
    int bitsPerPixel = 8;
    int planes = 1;
    int width = 0, height = 0;
    int bytesPerLine = 0;
    std::vector<BYTE> headerPalette;  // 48 bytes R, G, B
    std::vector<BYTE> lines;          // height x planes x bytesPerLine
    std::vector<BYTE> filePalette;    // 768 bytes R, G, B, or empty
};

std::vector<BYTE> MakePcx(const PcxLayout& layout) {
    std::vector<BYTE> out(128, 0);
    out[0] = 0x0A;
    out[1] = BYTE(layout.version);
    out[2] = 1;
    out[3] = BYTE(layout.bitsPerPixel);
    out[8] = BYTE(layout.width - 1), out[9] = BYTE((layout.width - 1) >> 8);
    out[10] = BYTE(layout.height - 1), out[11] = BYTE((layout.height - 1) >> 8);
    std::copy(layout.headerPalette.begin(), layout.headerPalette.end(), out.begin() + 16);
    out[65] = BYTE(layout.planes);
    out[66] = BYTE(layout.bytesPerLine), out[67] = BYTE(layout.bytesPerLine >> 8);
    // Runs of up to 63 equal bytes; a lone byte with both top bits set takes a run of 1.
    for (std::size_t i = 0; i < layout.lines.size();) {
        std::size_t run = 1;
        while (i + run < layout.lines.size() && run < 63 && layout.lines[i + run] == layout.lines[i])
            ++run;
        if (run > 1 || (layout.lines[i] & 0xC0) == 0xC0)
            out.push_back(BYTE(0xC0 | run));
        out.push_back(layout.lines[i]);
        i += run;
    }
    if (!layout.filePalette.empty()) {
        out.push_back(12);
        out.insert(out.end(), layout.filePalette.begin(), layout.filePalette.end());
    }
    return out;
}

TEST_F(ImageLoaderReaders, PcxPixelsEqualImageMagicks) {
    ASSERT_TRUE(HaveImageMagick());
    C_Image rgb, p2, p16, p200;
    MakeRgbImage(rgb, 13, 7);
    MakePaletteImage(p2, 13, 7, 2);
    MakePaletteImage(p16, 13, 7, 16);
    MakePaletteImage(p200, 13, 7, 200);
    C_PcxFormat pcx;
    ASSERT_EQ(WriteWith(pcx, Path("24.pcx"), rgb), FMT_OK);
    ASSERT_EQ(WriteWith(pcx, Path("16.pcx"), p16), FMT_OK);
    ASSERT_EQ(WriteWith(pcx, Path("200.pcx"), p200), FMT_OK);
    ASSERT_EQ(WriteWith(pcx, Path("2.pcx"), p2), FMT_OK);
    ASSERT_TRUE(MagickWrite(RgbOf(p200), 13, 7, "-type Palette", "PCX:" + Path("im8.pcx").string(), dir_));
    ASSERT_TRUE(MagickWrite(RgbOf(rgb), 13, 7, "-type TrueColor", "PCX:" + Path("im24.pcx").string(), dir_));
    ASSERT_TRUE(MagickWrite(RgbOf(p2), 13, 7, "-type Bilevel", "PCX:" + Path("im1.pcx").string(), dir_));
    for (const char* name : {"24.pcx", "16.pcx", "200.pcx", "2.pcx", "im8.pcx", "im24.pcx", "im1.pcx"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Load(Path(name)));
        ASSERT_TRUE(loader_.IsImageReady());
        EXPECT_EQ(loader_.GetWidth(), 13);
        EXPECT_EQ(loader_.GetHeight(), 7);
        EXPECT_FALSE(loader_.RowsFromBottom());
        EXPECT_EQ(loader_.GetRowsDone(), 7);
        EXPECT_TRUE(LoaderRgb(loader_) == MagickRgb(Path(name), dir_));
    }
}

TEST_F(ImageLoaderReaders, PcxLayoutsAndColourTables) {
    // 4 planes of 1 bit: 16 colours from the header's palette.
    PcxLayout planar;
    planar.version = 5, planar.bitsPerPixel = 1, planar.planes = 4;
    planar.width = 10, planar.height = 2, planar.bytesPerLine = 2;
    for (int i = 0; i < 48; ++i)
        planar.headerPalette.push_back(BYTE(i * 5));
    std::vector<BYTE> indices;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 10; ++x)
            indices.push_back(BYTE((x + 3 * y) % 16));
        for (int p = 0; p < 4; ++p)
            for (int b = 0; b < 2; ++b) {
                BYTE byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = b * 8 + bit;
                    if (x < 10 && ((indices[std::size_t(y * 10 + x)] >> p) & 1))
                        byte |= BYTE(0x80 >> bit);
                }
                planar.lines.push_back(byte);
            }
    }
    ASSERT_TRUE(LoadBytes("planar.pcx", MakePcx(planar)));
    ASSERT_TRUE(loader_.IsImageReady());
    EXPECT_EQ(loader_.GetBitCount(), 8);
    EXPECT_TRUE(LoaderIndices(loader_) == indices);
    EXPECT_EQ(loader_.GetTableColor(3).rgbRed, 45);  // header entry 3: R, G, B = 45, 50, 55
    EXPECT_EQ(loader_.GetTableColor(3).rgbBlue, 55);

    // 1 plane of 4 bits, packed high nibble first; version 5 with a 0x0C table.
    PcxLayout packed;
    packed.bitsPerPixel = 4, packed.width = 5, packed.height = 2, packed.bytesPerLine = 4;
    packed.lines = {0x12, 0x34, 0x50, 0x00, 0xFE, 0xDC, 0xB0, 0x00};
    for (int i = 0; i < 768; ++i)
        packed.filePalette.push_back(BYTE(255 - i % 256));
    ASSERT_TRUE(LoadBytes("packed.pcx", MakePcx(packed)));
    ASSERT_TRUE(loader_.IsImageReady());
    EXPECT_TRUE(LoaderIndices(loader_) == (std::vector<BYTE>{1, 2, 3, 4, 5, 15, 14, 13, 12, 11}));
    EXPECT_EQ(loader_.GetTableColor(1).rgbRed, 255 - 3);
    EXPECT_EQ(loader_.GetTableColor(1).rgbBlue, 255 - 5);

    // 256 colours of version 5 without the 0x0C table: the grey ramp.
    PcxLayout grey;
    grey.width = 3, grey.height = 2, grey.bytesPerLine = 4;
    grey.lines = {10, 200, 0xC5, 0, 7, 8, 9, 0};
    std::vector<BYTE> file = MakePcx(grey);
    file.resize(file.size() + 800, 0);  // long enough to look for the table
    ASSERT_TRUE(LoadBytes("grey.pcx", file));
    ASSERT_TRUE(loader_.IsImageReady());
    EXPECT_TRUE(LoaderIndices(loader_) == (std::vector<BYTE>{10, 200, 0xC5, 7, 8, 9}));
    EXPECT_EQ(loader_.GetTableColor(200).rgbRed, 200);
    // Version 4 ignores a table at the end.
    grey.version = 4;
    grey.filePalette.assign(768, 0x33);
    ASSERT_TRUE(LoadBytes("v4.pcx", MakePcx(grey)));
    EXPECT_EQ(loader_.GetTableColor(200).rgbRed, 200);

    // A run goes on into the next row.
    std::vector<BYTE> across = MakePcx(grey);
    across.resize(128);
    across.insert(across.end(), {0xC6, 0x21, 0xC2, 0x22});
    ASSERT_TRUE(LoadBytes("across.pcx", across));
    ASSERT_TRUE(loader_.IsImageReady());
    EXPECT_TRUE(LoaderIndices(loader_) == (std::vector<BYTE>{0x21, 0x21, 0x21, 0x21, 0x21, 0x22}));
}

TEST_F(ImageLoaderReaders, PcxHeadersThatGiveNoPicture) {
    PcxLayout good;
    good.width = 4, good.height = 2, good.bytesPerLine = 4;
    good.lines = Counting(8);
    auto with = [&](auto change) {
        PcxLayout layout = good;
        change(layout);
        return MakePcx(layout);
    };
    const std::vector<BYTE> goodFile = MakePcx(good);
    std::vector<BYTE> version7 = MakePcx(good);
    version7[1] = 7;
    std::vector<BYTE> planes5 = MakePcx(good);
    planes5[65] = 5;
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"version 7", version7},
        {"5 planes", planes5},
        {"2 planes of 8 bits", with([](PcxLayout& s) { s.planes = 2, s.lines.resize(16); })},
        {"1 plane of 2 bits", with([](PcxLayout& s) { s.bitsPerPixel = 2; })},
        // Lines shorter than their rows.
        {"8-bit line short", with([](PcxLayout& s) { s.bytesPerLine = 3; })},
        {"24-bit line short",
         with([](PcxLayout& s) { s.planes = 3, s.bytesPerLine = 3, s.lines.resize(18); })},
        {"1-bit line short", with([](PcxLayout& s) { s.bitsPerPixel = 1, s.width = 9, s.bytesPerLine = 1; })},
        {"4-bit line short", with([](PcxLayout& s) { s.bitsPerPixel = 4, s.width = 9, s.bytesPerLine = 4; })},
        {"planar line short",
         with([](PcxLayout& s) { s.bitsPerPixel = 1, s.planes = 4, s.width = 17, s.bytesPerLine = 2; })},
        {"header cut", {goodFile.begin(), goodFile.begin() + 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadBytes("ok.pcx", MakePcx(good)));
        ASSERT_TRUE(loader_.IsImageReady());
        ASSERT_TRUE(LoadBytes("x.pcx", c.bytes));
        EXPECT_TRUE(loader_.IsAnswered());
        EXPECT_FALSE(loader_.IsImageReady());
    }
    // Data that ends early: the rows decoded stay.
    std::vector<BYTE> cut = MakePcx(good);
    cut.resize(cut.size() - 2);
    ASSERT_TRUE(LoadBytes("cut.pcx", cut));
    ASSERT_TRUE(loader_.IsImageReady());
    EXPECT_EQ(loader_.GetRowsDone(), 1);
}

// ---- PNG ---------------------------------------------------------------------

TEST_F(ImageLoaderReaders, PngPixelsEqualImageMagicks) {
    ASSERT_TRUE(HaveImageMagick());
    C_Image rgb, p16;
    MakeRgbImage(rgb, 13, 7);
    MakePaletteImage(p16, 13, 7, 16);
    const std::vector<BYTE> pixels = RgbOf(rgb);
    const struct {
        const char* name;
        const char* options;
        const char* prefix;
        int bits;
        int tolerance;
    } cases[] = {
        {"rgb.png", "", "PNG24:", 24, 0},
        {"rgba.png", "-alpha set -channel A -fx 0.5", "PNG32:", 24, 0},
        {"grey.png", "-colorspace Gray -define png:color-type=0", "PNG:", 8, 0},
        {"grey-alpha.png", "-colorspace Gray -alpha set -channel A -fx 0.5 -define png:color-type=4",
         "PNG:", 8, 0},
        {"palette.png", "-define png:color-type=3", "PNG8:", 8, 0},
        {"grey16.png", "-colorspace Gray -depth 16 -define png:color-type=0", "PNG:", 8, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE>& source = std::string(c.name) == "palette.png" ? RgbOf(p16) : pixels;
        ASSERT_TRUE(
            MagickWrite(source, 13, 7, c.options, std::string(c.prefix) + Path(c.name).string(), dir_));
        ASSERT_TRUE(Load(Path(c.name)));
        ASSERT_TRUE(loader_.IsImageReady());
        EXPECT_EQ(loader_.GetBitCount(), c.bits);
        EXPECT_TRUE(loader_.RowsFromBottom());
        EXPECT_EQ(loader_.GetRowsDone(), 7);
        const std::vector<BYTE> ours = LoaderRgb(loader_);
        const std::vector<BYTE> theirs = MagickRgb(Path(c.name), dir_, "-alpha off -depth 8");
        ASSERT_EQ(ours.size(), theirs.size());
        // 16-bit samples are cut to their high byte here and rounded there.
        for (std::size_t i = 0; i < ours.size(); ++i)
            ASSERT_NEAR(ours[i], theirs[i], c.tolerance) << i;
    }
    // Another 0x89 start is no PNG.
    std::vector<BYTE> other = ReadAll(Path("rgb.png"));
    other[1] = 'Q';
    ASSERT_TRUE(LoadBytes("other.png", other));
    EXPECT_FALSE(loader_.IsImageReady());
}

// ---- native file previews ----------------------------------------------------

TEST_F(ImageLoaderReaders, NativeFilesShowTheStoredImageAsked) {
    // Three stored images 10, 20 and 30 pixels wide.
    std::vector<BYTE> file(53, 0);
    file[0] = 0xFE, file[1] = 0xCA;
    std::vector<BYTE> block(44, 0);
    block[5] = 2;  // the highest index
    file.insert(file.end(), block.begin(), block.end());
    const std::size_t sectionEnd = file.size();
    PutU32(file, 0);
    for (int i = 0; i < 3; ++i) {
        C_Image image;
        MakeRgbImage(image, 10 * (i + 1), 6);
        WriteJpeg(Path("s.jpg"), image);
        const std::vector<BYTE> jpeg = ReadAll(Path("s.jpg"));
        PutU32(file, std::uint32_t(file.size() + 4 + jpeg.size()));
        file.insert(file.end(), jpeg.begin(), jpeg.end());
    }
    PatchU32(file, sectionEnd, std::uint32_t(file.size()));
    WriteAll(Path("a.kzr"), file);
    const struct {
        int index;
        int width;
    } cases[] = {{0, 10}, {1, 20}, {2, 30}, {5, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const int posted = notify_.Count(notify_.previewsRead);
        loader_.SetPreviewIndex(c.index);
        ASSERT_TRUE(Load(Path("a.kzr")));
        ASSERT_TRUE(loader_.IsImageReady());
        EXPECT_EQ(loader_.GetWidth(), c.width);
        EXPECT_EQ(loader_.GetPreviewCount(), 2);
        EXPECT_EQ(notify_.Count(notify_.previewsRead), posted + 1);
    }
    // A file with one stored image has no section end before it.
    std::vector<BYTE> single(file.begin(), file.begin() + 97);
    single[53 + 5] = 0;
    C_Image image;
    MakeRgbImage(image, 7, 6);
    WriteJpeg(Path("s.jpg"), image);
    const std::vector<BYTE> jpeg = ReadAll(Path("s.jpg"));
    PutU32(single, std::uint32_t(single.size() + 4 + jpeg.size()));
    single.insert(single.end(), jpeg.begin(), jpeg.end());
    loader_.SetPreviewIndex(1);
    ASSERT_TRUE(LoadBytes("one.kzr", single));
    ASSERT_TRUE(loader_.IsImageReady());
    EXPECT_EQ(loader_.GetWidth(), 7);
    EXPECT_EQ(loader_.GetPreviewCount(), 0);
    // Positions past the end of the file: no picture.
    std::vector<BYTE> broken = file;
    PatchU32(broken, sectionEnd + 4, 0x7FFFFFF0u);
    ASSERT_TRUE(LoadBytes("broken.kzr", broken));
    EXPECT_FALSE(loader_.IsImageReady());
    ASSERT_TRUE(LoadBytes("cut.kzr", {file.begin(), file.begin() + 60}));
    EXPECT_FALSE(loader_.IsImageReady());
}

// ---- GIF ---------------------------------------------------------------------

std::vector<BYTE> Pixels(int width, int height, int modulo, int offset = 0) {
    std::vector<BYTE> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(BYTE((x + 2 * y + offset) % modulo));
    return pixels;
}

// Rows in the four passes of an interlaced frame.
std::vector<BYTE> Interlace(const std::vector<BYTE>& pixels, int width, int height) {
    std::vector<BYTE> out;
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            out.insert(out.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
    return out;
}

TEST_F(ImageLoaderReaders, GifPixelsEqualImageMagicks) {
    ASSERT_TRUE(HaveImageMagick());
    const std::vector<RGBQUAD> table = ColorRamp(64);
    GifFrameSpec plain;
    plain.width = 13, plain.height = 11, plain.pixels = Pixels(13, 11, 64);
    GifFrameSpec interlaced = plain;
    interlaced.interlaced = true;
    interlaced.pixels = Interlace(plain.pixels, 13, 11);
    GifFrameSpec local = plain;
    local.localTable = ColorRamp(128);
    local.pixels = Pixels(13, 11, 128, 5);
    WriteAll(Path("plain.gif"), MakeGif(13, 11, table, {plain}));
    WriteAll(Path("interlaced.gif"), MakeGif(13, 11, table, {interlaced}));
    WriteAll(Path("local.gif"), MakeGif(13, 11, table, {local}, false));
    WriteAll(Path("no-global.gif"), MakeGif(13, 11, {}, {local}));
    for (const char* name : {"plain.gif", "interlaced.gif", "local.gif", "no-global.gif"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Load(Path(name)));
        ASSERT_TRUE(loader_.IsImageReady());
        EXPECT_EQ(loader_.IsInterlaced(), std::string(name) == "interlaced.gif");
        EXPECT_EQ(loader_.GetRowsDone(), 11);
        EXPECT_EQ(notify_.Count(notify_.animationsReady), 0);
        EXPECT_TRUE(LoaderRgb(loader_) == MagickRgb(Path(name), dir_));
    }
    // Without any table the grey ramp stands in, counted by the screen's flags (2 entries here).
    WriteAll(Path("grey.gif"), MakeGif(13, 11, {}, {plain}));
    ASSERT_TRUE(Load(Path("grey.gif")));
    EXPECT_TRUE(LoaderIndices(loader_) == plain.pixels);
    EXPECT_EQ(loader_.GetTableColor(1).rgbRed, 1);
    EXPECT_EQ(loader_.GetTableColor(40).rgbRed, 0);
}

// Frame i of an animation: a 4 x 4 square of colour index i + 1 at (i, i) on a 8 x 8 screen.
GifFrameSpec Square(int i, int delay, int disposal = 0, int transparent = -1) {
    GifFrameSpec f;
    f.left = i, f.top = i, f.width = 4, f.height = 4;
    f.pixels.assign(16, BYTE(i + 1));
    f.delay = delay;
    f.disposal = disposal;
    f.transparentIndex = transparent;
    return f;
}

std::vector<BYTE> CanvasOf(C_ImageLoader& loader) {
    C_ImageLoader* canvas = loader.GetShownCanvas();
    return canvas != nullptr ? LoaderIndices(*canvas) : std::vector<BYTE>{};
}

// An 8 x 8 canvas of the background with squares at the listed frame positions, later ones on top.
std::vector<BYTE> Expected(std::initializer_list<int> frames, int background = 0) {
    std::vector<BYTE> canvas(64, BYTE(background));
    for (int i : frames)
        for (int y = i; y < i + 4; ++y)
            for (int x = i; x < i + 4; ++x)
                canvas[std::size_t(y * 8 + x)] = BYTE(i + 1);
    return canvas;
}

TEST_F(ImageLoaderReaders, GifAnimationsPlayWithTheirDelaysAndDisposal) {
    const std::vector<RGBQUAD> table = ColorRamp(16);
    // Delay 0 plays as 20 ms; others in hundredths.
    WriteAll(Path("delays.gif"), MakeGif(8, 8, table, {Square(0, 0), Square(1, 0), Square(2, 7)}, true, 9));
    ASSERT_TRUE(Load(Path("delays.gif")));
    ASSERT_TRUE(notify_.WaitFor([&] { return notify_.animationsReady == 1; }));
    int count = 0;
    EXPECT_EQ(loader_.GetFrameDelays(count), (std::vector<int>{20, 20, 70}));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(CanvasOf(loader_), Expected({0}, 9));
    SIZE size{};
    ASSERT_TRUE(loader_.GetDisplaySize(size));
    EXPECT_EQ(size.cx, 8);
    // Disposal 1 (and 0) keeps each frame under the next.
    loader_.AnimationStep();
    EXPECT_EQ(CanvasOf(loader_), Expected({0, 1}, 9));
    loader_.AnimationStep();
    EXPECT_EQ(CanvasOf(loader_), Expected({0, 1, 2}, 9));
    loader_.AnimationStep();  // back to the first frame, drawn over the rest
    EXPECT_EQ(CanvasOf(loader_), Expected({1, 2, 0}, 9));

    // Disposal 3 restores the canvas as it was before the frame; 2 fills it with the background.
    WriteAll(
        Path("dispose.gif"),
        MakeGif(8, 8, table, {Square(0, 5, 1), Square(1, 5, 3), Square(2, 5, 2), Square(3, 5, 1)}, true, 9));
    ASSERT_TRUE(Load(Path("dispose.gif")));
    ASSERT_TRUE(notify_.WaitFor([&] { return notify_.animationsReady == 2; }));
    loader_.AnimationStep();
    EXPECT_EQ(CanvasOf(loader_), Expected({0, 1}, 9));
    loader_.AnimationStep();  // frame 1 is taken away again
    EXPECT_EQ(CanvasOf(loader_), Expected({0, 2}, 9));
    loader_.AnimationStep();  // frame 2's square becomes background
    std::vector<BYTE> expected = Expected({0, 3}, 9);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            if (x < 3 || y < 3)
                expected[std::size_t(y * 8 + x)] = 9;
    EXPECT_EQ(CanvasOf(loader_), expected);
    // Each step lets the painter draw the canvas.
    const int repaints = notify_.Count(notify_.repaints);
    loader_.AnimationStep();
    EXPECT_EQ(notify_.Count(notify_.repaints), repaints + 1);
    // A still file has no delays and no canvas.
    WriteAll(Path("still.gif"), MakeGif(8, 8, table, {Square(0, 5)}));
    ASSERT_TRUE(Load(Path("still.gif")));
    EXPECT_TRUE(loader_.GetFrameDelays(count).empty());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(loader_.GetShownCanvas(), nullptr);
    loader_.AnimationStep();  // nothing to step
}

TEST_F(ImageLoaderReaders, GifTransparencyAndVersions) {
    const std::vector<RGBQUAD> table = ColorRamp(16);
    // Frame 1 holds index 2 in its left half (transparent) and 5 in its right half.
    GifFrameSpec over = Square(1, 5, 1, 2);
    for (int i = 0; i < 16; ++i)
        over.pixels[std::size_t(i)] = (i % 4) < 2 ? 2 : 5;
    WriteAll(Path("89a.gif"), MakeGif(8, 8, table, {Square(0, 5), over}));
    ASSERT_TRUE(Load(Path("89a.gif")));
    ASSERT_TRUE(notify_.WaitFor([&] { return notify_.animationsReady == 1; }));
    loader_.AnimationStep();
    std::vector<BYTE> canvas = CanvasOf(loader_);
    EXPECT_EQ(canvas[1 * 8 + 1], 1);  // under the transparent half: frame 0
    EXPECT_EQ(canvas[1 * 8 + 3], 5);
    EXPECT_EQ(canvas[4 * 8 + 1], 0);  // outside frame 0: the background, behind a transparent pixel
    // GIF87a skips the graphic control extension: no transparency, no delays.
    WriteAll(Path("87a.gif"), MakeGif(8, 8, table, {Square(0, 5), over}, false));
    ASSERT_TRUE(Load(Path("87a.gif")));
    ASSERT_TRUE(notify_.WaitFor([&] { return notify_.animationsReady == 2; }));
    int count = 0;
    EXPECT_EQ(loader_.GetFrameDelays(count), (std::vector<int>{20, 20}));
    loader_.AnimationStep();
    canvas = CanvasOf(loader_);
    EXPECT_EQ(canvas[1 * 8 + 1], 2);
    EXPECT_EQ(canvas[4 * 8 + 1], 2);
}

TEST_F(ImageLoaderReaders, GifFramesAreComposedClippedToTheLogicalScreen) {
    const std::vector<RGBQUAD> table = ColorRamp(16);
    // Frames reaching past the 8 x 8 screen to the right and below, and one entirely outside.
    GifFrameSpec wide = Square(0, 5);
    wide.left = 6, wide.top = 5, wide.width = 30, wide.height = 20;
    wide.pixels.assign(600, 7);
    GifFrameSpec outside = Square(0, 5);
    outside.left = 100, outside.top = 100;
    WriteAll(Path("clip.gif"), MakeGif(8, 8, table, {Square(0, 5), wide, outside}, true, 3));
    ASSERT_TRUE(Load(Path("clip.gif")));
    ASSERT_TRUE(notify_.WaitFor([&] { return notify_.animationsReady == 1; }));
    loader_.AnimationStep();
    std::vector<BYTE> expected = Expected({0}, 3);
    for (int y = 5; y < 8; ++y)
        for (int x = 6; x < 8; ++x)
            expected[std::size_t(y * 8 + x)] = 7;
    EXPECT_EQ(CanvasOf(loader_), expected);
    loader_.AnimationStep();
    EXPECT_EQ(CanvasOf(loader_), expected);
    C_ImageLoader* canvas = loader_.GetShownCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetWidth(), 8);
    EXPECT_EQ(canvas->GetHeight(), 8);
    // A logical screen of 0 x 0 gives no animation; the first frame stays.
    WriteAll(Path("no-screen.gif"), MakeGif(0, 0, table, {Square(0, 5), Square(1, 5)}));
    ASSERT_TRUE(Load(Path("no-screen.gif")));
    EXPECT_TRUE(loader_.IsImageReady());
    EXPECT_EQ(loader_.GetShownCanvas(), nullptr);
    SIZE size{};
    ASSERT_TRUE(loader_.GetDisplaySize(size));
    EXPECT_EQ(size.cx, 4);
}

TEST_F(ImageLoaderReaders, GifFilesThatEndEarly) {
    const std::vector<RGBQUAD> table = ColorRamp(16);
    const std::vector<BYTE> two = MakeGif(8, 8, table, {Square(0, 5), Square(1, 5)});
    const std::vector<BYTE> one = MakeGif(8, 8, table, {Square(0, 5)});
    const std::size_t secondStart = one.size() - 1;  // where the trailer of the one-frame file stands
    // Inside the second frame's descriptor: only the first frame, no animation.
    ASSERT_TRUE(LoadBytes("a.gif", {two.begin(), two.begin() + std::ptrdiff_t(secondStart + 8 + 5)}));
    ASSERT_TRUE(loader_.IsImageReady());
    EXPECT_EQ(loader_.GetShownCanvas(), nullptr);
    EXPECT_EQ(notify_.Count(notify_.animationsReady), 0);
    // Inside the second frame's image data: two frames, the second partly decoded.
    ASSERT_TRUE(LoadBytes("b.gif", {two.begin(), two.end() - 4}));
    ASSERT_TRUE(notify_.WaitFor([&] { return notify_.animationsReady == 1; }));
    int count = 0;
    loader_.GetFrameDelays(count);
    EXPECT_EQ(count, 2);
    // An end code before the last pixel ends the frame and the file.
    std::vector<BYTE> pixels = Pixels(13, 11, 64);
    std::vector<BYTE> data = GifImageData({pixels.begin(), pixels.begin() + 20}, 8);
    std::vector<BYTE> file = MakeGif(13, 11, ColorRamp(64), {});
    file.pop_back();
    file.push_back(',');
    for (int v : {0, 0, 13, 11})
        PutU16(file, unsigned(v));
    file.insert(file.end(), {0, 8});
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(';');
    ASSERT_TRUE(LoadBytes("c.gif", file));
    ASSERT_TRUE(loader_.IsImageReady());
    const std::vector<BYTE> indices = LoaderIndices(loader_);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + 20, indices.begin()));
    EXPECT_TRUE(std::all_of(indices.begin() + 20, indices.end(), [](BYTE b) { return b == 0; }));
    EXPECT_EQ(loader_.GetRowsDone(), 1);
}

TEST_F(ImageLoaderReaders, GifHeadersThatGiveNoPicture) {
    const std::vector<RGBQUAD> table = ColorRamp(16);
    const std::vector<BYTE> good = MakeGif(8, 8, table, {Square(0, 5)});
    const std::size_t descriptor = 13 + 48 + 8 + 1;  // after the header, table and extension: ','
    ASSERT_EQ(good[descriptor - 1], ',');
    auto patched = [&](std::size_t at, BYTE value) {
        std::vector<BYTE> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"not GIF", patched(1, 'X')},
        {"width 0", patched(descriptor + 4, 0)},
        {"height 0", patched(descriptor + 6, 0)},
        {"code size 1", patched(descriptor + 9, 1)},
        {"code size 12", patched(descriptor + 9, 12)},
        {"table cut", {good.begin(), good.begin() + 30}},
        {"trailer only", {good.begin(), good.begin() + 13 + 48}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadBytes("ok.gif", good));
        ASSERT_TRUE(loader_.IsImageReady());
        std::vector<BYTE> bytes = c.bytes;
        if (std::string(c.name) == "trailer only")
            bytes.push_back(';');
        ASSERT_TRUE(LoadBytes("x.gif", bytes));
        EXPECT_TRUE(loader_.IsAnswered());
        EXPECT_FALSE(loader_.IsImageReady());
    }
}

// Codes packed least significant bit first, each with its width, as data sub-blocks.
std::vector<BYTE> PackCodes(const std::vector<std::pair<int, int>>& codes) {
    std::vector<BYTE> bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (const auto& [code, width] : codes) {
        bits |= std::uint32_t(code) << count;
        count += width;
        while (count >= 8) {
            bytes.push_back(BYTE(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0)
        bytes.push_back(BYTE(bits));
    std::vector<BYTE> blocks = {BYTE(bytes.size())};
    blocks.insert(blocks.end(), bytes.begin(), bytes.end());
    blocks.push_back(0);
    return blocks;
}

// A one-row GIF of the given width whose image data is the packed codes (minimum code size 2).
std::vector<BYTE> OneRowGif(int width, const std::vector<std::pair<int, int>>& codes) {
    std::vector<BYTE> file = MakeGif(width, 1, ColorRamp(4), {});
    file.pop_back();
    file.push_back(',');
    for (int v : {0, 0, width, 1})
        PutU16(file, unsigned(v));
    file.insert(file.end(), {0, 2});
    const std::vector<BYTE> data = PackCodes(codes);
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(';');
    return file;
}

TEST_F(ImageLoaderReaders, GifCodeStreamsFollowTheLzwRules) {
    // Minimum size 2: clear 4, end 5, the first free entry 6; codes of 3 bits
    // until entry 7 is made, then 4.
    const struct {
        const char* name;
        int width;
        std::vector<std::pair<int, int>> codes;
        std::vector<BYTE> pixels;
    } cases[] = {
        // Repeated clears are skipped; the end code right after a clear is pixel 0.
        {"after a clear", 4, {{4, 3}, {4, 3}, {5, 3}, {1, 3}, {6, 3}}, {0, 1, 0, 1}},
        // A code beyond the next free entry reads as that entry ("2 2") and
        // leaves 0 as the previous code, so entry 7 becomes "0 2".
        {"beyond the table", 7, {{4, 3}, {2, 3}, {7, 3}, {6, 3}, {7, 4}}, {2, 2, 2, 2, 2, 0, 2}},
        // The next free entry itself: the previous string and its first byte.
        {"next free entry", 3, {{4, 3}, {3, 3}, {6, 3}}, {3, 3, 3}},
        // No clear at the start: decoding begins as after one.
        {"no leading clear", 2, {{1, 3}, {2, 3}}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LoadBytes("codes.gif", OneRowGif(c.width, c.codes)));
        ASSERT_TRUE(loader_.IsImageReady());
        EXPECT_EQ(LoaderIndices(loader_), c.pixels);
        EXPECT_EQ(loader_.GetRowsDone(), 1);
    }
}

TEST_F(ImageLoaderReaders, CmykJpegsReadAsTheJpegFormatReadsThem) {
    ASSERT_TRUE(HaveImageMagick());
    C_Image rgb;
    MakeRgbImage(rgb, 24, 16);
    ASSERT_TRUE(MagickWrite(RgbOf(rgb), 24, 16, "-colorspace CMYK -quality 95",
                            "JPEG:" + Path("cmyk.jpg").string(), dir_));
    ASSERT_TRUE(Load(Path("cmyk.jpg")));
    ASSERT_TRUE(loader_.IsImageReady());
    EXPECT_EQ(loader_.GetBitCount(), 24);
    C_JpgFormat jpg;
    C_Image image;
    ASSERT_EQ(ReadWith(jpg, Path("cmyk.jpg"), image), FMT_OK);
    EXPECT_EQ(LoaderRgb(loader_), RgbOf(image));
}

// ---- every reader, cut and damaged -------------------------------------------

TEST_F(ImageLoaderReaders, CutAndDamagedFilesOfEveryReaderEndWithoutACrash) {
    C_Image rgb, p16;
    MakeRgbImage(rgb, 21, 9);
    MakePaletteImage(p16, 21, 9, 16);
    C_BmpFormat bmp;
    C_PcxFormat pcx;
    ASSERT_EQ(WriteWith(bmp, Path("s.bmp"), rgb), FMT_OK);
    ASSERT_EQ(WriteWith(bmp, Path("s4.bmp"), p16), FMT_OK);
    ASSERT_EQ(WriteWith(pcx, Path("s.pcx"), p16), FMT_OK);
    WriteJpeg(Path("s.jpg"), rgb);
    std::vector<BYTE> frames;
    const std::vector<RGBQUAD> table = ColorRamp(16);
    const std::vector<std::vector<BYTE>> samples = {
        ReadAll(Path("s.bmp")),
        ReadAll(Path("s4.bmp")),
        ReadAll(Path("s.pcx")),
        ReadAll(Path("s.jpg")),
        MakeGif(8, 8, table, {Square(0, 5), Square(1, 0, 3, 2), Square(2, 5, 2)}),
        RawFile(5, 4, 3, Counting(60)),
    };
    std::mt19937 random(58);
    for (std::size_t s = 0; s < samples.size(); ++s) {
        const std::vector<BYTE>& sample = samples[s];
        SCOPED_TRACE(s);
        for (std::size_t length = 0; length < sample.size(); length += 1 + sample.size() / 40) {
            ASSERT_TRUE(LoadBytes("cut", {sample.begin(), sample.begin() + std::ptrdiff_t(length)}));
            EXPECT_TRUE(loader_.IsAnswered());
            if (loader_.IsImageReady()) {
                EXPECT_LE(double(loader_.GetWidth()) * loader_.GetHeight(), 256.0 * double(length) + 64);
            }
        }
        for (int round = 0; round < 30; ++round) {
            std::vector<BYTE> damaged = sample;
            for (int k = 0; k < 4; ++k)
                damaged[1 + random() % (damaged.size() - 1)] = BYTE(random());
            ASSERT_TRUE(LoadBytes("damaged", damaged));
            EXPECT_TRUE(loader_.IsAnswered());
            if (loader_.IsImageReady()) {
                EXPECT_LE(loader_.GetWidth(), 65535);
                EXPECT_LE(loader_.GetHeight(), 65535);
            }
            // Animations of damaged files step without touching memory outside their canvas.
            loader_.AnimationStep();
        }
    }
}

}  // namespace
