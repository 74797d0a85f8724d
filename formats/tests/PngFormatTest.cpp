/*
 * Tests C_PngFormat from both sides: fixtures written directly by libpng or by ImageMagick are
 * read through the format, and files the format saves are read back, compared byte for byte or
 * opened in ImageMagick. Transparency travels by two routes: an alpha image handed over with
 * SetAlphaTarget before the read or write, and a transparent palette index kept in the C_Image
 * with a flag in the frame attributes. Reads are also held against a second decode of the same
 * bytes through PngRaster. Two tests fork a child to measure memory or to limit file size, so that
 * neither affects the rest of the run.
 */
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include "formats/FormatRegistry.h"
#include "formats/FormatUtil.h"
#include "formats/PngFormat.h"
#include "formats/tests/FormatTestUtil.h"

namespace png_format_test {

namespace fs = std::filesystem;

namespace {

// A PNG written straight through libpng, so every chunk is what the test says.
struct PngSpec {
    // The tests fill this struct by position, as in {2, 1, 0, 1, {...}} for width 2, height 1,
    // colour type 0, depth 1 and the rows. Moving or inserting a field before rows would therefore
    // change the meaning of those initialisers.
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_GRAY;
    int bitDepth = 8;
    std::vector<std::vector<BYTE>> rows;  // packed as the file stores them (16-bit big-endian)
    std::vector<png_color> palette;
    // One alpha per palette entry, for colour type 3. Grey and RGB files use trnsColor instead, a
    // single colour that counts as transparent.
    std::vector<BYTE> trnsAlpha;
    std::optional<png_color_16> trnsColor;
    std::optional<png_color_16> background;
    bool interlaced = false;
};

// The caller has to supply exactly height rows, each with the full packed byte count for its width
// and depth, because libpng reads through bare row pointers. A failed ASSERT here leaves only this
// helper; the calling test carries on.
void WritePngFile(const fs::path& p, const PngSpec& s) {
    std::FILE* out = std::fopen(p.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    // Has to come before png_set_IHDR, which checks the width and height against these limits.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A palette is also allowed with colour type 2, where it is only a suggestion for display; one
    // test relies on that.
    if (!s.palette.empty())
        png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.trnsAlpha.empty())
        png_set_tRNS(png, info, s.trnsAlpha.data(), int(s.trnsAlpha.size()), nullptr);
    if (s.trnsColor) {
        png_color_16 c = *s.trnsColor;
        png_set_tRNS(png, info, nullptr, 0, &c);
    }
    if (s.background) {
        png_color_16 c = *s.background;
        png_set_bKGD(png, info, &c);
    }
    // libpng takes non-const row pointers and png_set_rows does not copy the pixels, so both this
    // array and the spec must live until png_write_png returns. With the identity transform the
    // bytes go out as packed by the test, and libpng splits them into the seven passes itself when
    // the file is interlaced.
    std::vector<png_bytep> rows;
    for (const auto& r : s.rows)
        rows.push_back(const_cast<BYTE*>(r.data()));
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

// The data of the first chunk of that type, or nothing.
std::optional<std::vector<BYTE>> Chunk(const std::vector<BYTE>& file, const char* type) {
    // Starts after the 8-byte signature. A chunk is a 4-byte big-endian length, a 4-byte type, the
    // data and a 4-byte CRC, so each step is 12 plus the length: IHDR at 8 with 13 data bytes puts
    // the next chunk at 33.
    std::size_t i = 8;
    while (i + 12 <= file.size()) {
        const std::size_t len = std::size_t(file[i]) << 24 | std::size_t(file[i + 1]) << 16 |
                                std::size_t(file[i + 2]) << 8 | file[i + 3];
        if (std::memcmp(&file[i + 4], type, 4) == 0)
            return std::vector<BYTE>(file.begin() + long(i) + 8, file.begin() + long(i + 8 + len));
        i += 12 + len;
    }
    return std::nullopt;
}

class PngTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitFormatTests();
        dir = env.Dir("png");
    }
    // Reads with an alpha target, as the layered image does.
    int Read(C_PngFormat& format, const fs::path& p, C_Image& image, C_Image& alpha) {
        // The target is set before the read because the format delivers alpha through it; the
        // caller finds alpha invalid afterwards when the file called for no alpha image.
        format.SetAlphaTarget(&alpha);
        return ReadWith(format, p, image);
    }
    TestEnv env;
    fs::path dir;
};

std::vector<BYTE> Bytes(std::initializer_list<int> values) {
    std::vector<BYTE> out;
    for (int v : values)
        out.push_back(BYTE(v));
    return out;
}

}  // namespace

TEST_F(PngTest, ColourTypesAndDepthsRead) {
    const fs::path p = dir / "t.png";
    struct Case {
        const char* name;
        PngSpec png;
        bool is24;
        // The meaning depends on is24: three bytes of the single pixel 0 for 24-bit images,
        // otherwise one byte for each successive pixel of the row.
        std::vector<BYTE> firstPixels;  // B,G,R (24-bit) or the index/grey of pixels 0, 1 of row 0
        std::vector<BYTE> alpha;        // alpha of pixels 0, 1, or empty for no alpha image
    };
    // Samples below 8 bits are expected stretched to the full range: 0x1B is 00 01 10 11 in 2-bit
    // samples, times 85 gives 0, 85, 170, 255, and 0x3C in 4-bit samples is 3 and 12, times 17
    // gives 0x33 and 0xCC. For 16-bit samples the high byte is expected, 0x12 from 0x1234. RGB
    // comes back as B, G, R, so 10, 20, 30 reads as 30, 20, 10.
    std::vector<Case> cases = {
        {"grey 1", {2, 1, 0, 1, {Bytes({0x40})}}, false, {0, 255}, {}},
        {"grey 2", {4, 1, 0, 2, {Bytes({0x1B})}}, false, {0, 85, 170, 255}, {}},
        {"grey 4", {2, 1, 0, 4, {Bytes({0x3C})}}, false, {0x33, 0xCC}, {}},
        {"grey 16", {2, 1, 0, 16, {Bytes({0x12, 0x34, 0xAB, 0xCD})}}, false, {0x12, 0xAB}, {}},
        {"grey alpha 8", {2, 1, 4, 8, {Bytes({7, 200, 9, 0})}}, false, {7, 9}, {200, 0}},
        {"grey alpha 16", {1, 1, 4, 16, {Bytes({0x50, 1, 0x80, 2})}}, false, {0x50}, {0x80}},
        {"rgb 8", {1, 1, 2, 8, {Bytes({10, 20, 30})}}, true, {30, 20, 10}, {}},
        {"rgb 16", {1, 1, 2, 16, {Bytes({10, 1, 20, 2, 30, 3})}}, true, {30, 20, 10}, {}},
        {"rgba 8", {1, 1, 6, 8, {Bytes({10, 20, 30, 40})}}, true, {30, 20, 10}, {40}},
        {"rgba 16", {1, 1, 6, 16, {Bytes({10, 0, 20, 0, 30, 0, 0xF0, 0x0F})}}, true, {30, 20, 10}, {0xF0}},
    };
    for (int depth : {1, 2, 4, 8}) {
        PngSpec s{4, 1, 3, depth, {}};
        s.palette = {{255, 0, 0}, {0, 255, 0}};
        // The first pixel sits in the highest bits of the byte, so index 1 is 0x80 at depth 1,
        // 0x40 at depth 2 and 0x10 at depth 4. The four pixels take 1, 1, 2 and 4 bytes at depths
        // 1, 2, 4 and 8.
        const BYTE packed = depth == 8 ? 1 : BYTE(1 << (8 - depth));  // pixel 0 = index 1, the rest 0
        s.rows = {std::vector<BYTE>(std::size_t(4 * depth + 7) / 8, 0)};
        s.rows[0][0] = packed;
        cases.push_back({"palette", s, false, {1, 0}, {}});
    }
    for (const Case& c : cases) {
        WritePngFile(p, c.png);
        C_PngFormat format;
        C_Image image, alpha;
        ASSERT_EQ(Read(format, p, image, alpha), FMT_OK) << c.name << c.png.bitDepth;
        ASSERT_EQ(image.Is24Bit(), c.is24) << c.name;
        // For 24-bit images i walks the bytes of one pixel; for the others it is the column, one
        // byte per pixel at every source depth, since packed samples are expected unpacked.
        for (std::size_t i = 0; i < c.firstPixels.size(); ++i) {
            if (c.is24) {
                EXPECT_EQ(image.GetPixelAddress(0, 0)[i], c.firstPixels[i]) << c.name;
            } else
                EXPECT_EQ(*image.GetPixelAddress(int(i), 0), c.firstPixels[i]) << c.name;
        }
        if (!c.is24 && c.png.colorType != 3) {
            EXPECT_TRUE(image.HasGreyPalette()) << c.name;
        }
        if (c.png.colorType == 3) {
            // The file holds two palette entries, yet the image is expected to have a full table
            // of 256.
            EXPECT_EQ(image.GetColorCount(), 256) << c.name;
            EXPECT_EQ(image.GetPaletteColor(0), RGB(255, 0, 0));
            EXPECT_EQ(image.GetPaletteColor(1), RGB(0, 255, 0));
        }
        EXPECT_EQ(alpha.IsValid(), !c.alpha.empty()) << c.name;
        for (std::size_t i = 0; i < c.alpha.size(); ++i)
            EXPECT_EQ(*alpha.GetPixelAddress(int(i), 0), c.alpha[i]) << c.name;
    }
}

TEST_F(PngTest, TransparentColourBecomesAnAlphaImageWithOrWithoutSuggestedPalette) {
    const fs::path p = dir / "key.png";
    // The second pass adds a one-entry suggested palette to an RGB file. It must change nothing:
    // the image is still truecolour and the colour key still has to produce an alpha image.
    for (bool withPalette : {false, true}) {
        // Pixel 0 is exactly the key, pixel 1 differs from it by one in blue and pixel 2 is black.
        // Only the exact match may get alpha 0, so a tolerant comparison would fail at pixel 1.
        PngSpec s{3, 1, 2, 8, {Bytes({10, 20, 30, 10, 20, 31, 0, 0, 0})}};
        s.trnsColor = png_color_16{0, 10, 20, 30, 0};
        if (withPalette)
            s.palette = {{1, 2, 3}};
        WritePngFile(p, s);
        C_PngFormat format;
        C_Image image, alpha;
        ASSERT_EQ(Read(format, p, image, alpha), FMT_OK);
        ASSERT_TRUE(alpha.IsValid());
        EXPECT_EQ(*alpha.GetPixelAddress(0, 0), 0);
        EXPECT_EQ(*alpha.GetPixelAddress(1, 0), 255);
        EXPECT_EQ(*alpha.GetPixelAddress(2, 0), 255);
    }
}

TEST_F(PngTest, PaletteTransparencyFollowsThePngStandard) {
    const fs::path p = dir / "pal.png";
    std::vector<png_color> palette;
    for (int i = 0; i < 16; ++i)
        palette.push_back({BYTE(i * 16), BYTE(255 - i * 16), BYTE(i)});
    // Pixel x holds index x, so the alpha read at column x is directly the alpha of palette entry
    // x. Entries past the end of a tRNS list are opaque by the PNG standard.
    PngSpec s{16, 1, 3, 8, {std::vector<BYTE>(16)}};
    for (int i = 0; i < 16; ++i)
        s.rows[0][i] = BYTE(i);
    s.palette = palette;

    // Opaque everywhere but index 5: a transparent index, no alpha image.
    s.trnsAlpha = Bytes({255, 255, 255, 255, 255, 0});
    WritePngFile(p, s);
    C_PngFormat format;
    C_Image image, alpha;
    ASSERT_EQ(Read(format, p, image, alpha), FMT_OK);
    WORD duration, undraw;
    int x, y, transparency = 0;
    format.GetFrameAttributes(duration, undraw, x, y, transparency);
    // This value is a flag saying that a transparent index is in use; the index itself is asked
    // from the image.
    EXPECT_EQ(transparency, 1);
    EXPECT_EQ(image.GetTransparentIndex(), 5);
    EXPECT_FALSE(alpha.IsValid());
    EXPECT_EQ(image.GetColorCount(), 256);

    // A single entry of 5 is entry 0's alpha, not an index: an alpha image.
    s.trnsAlpha = Bytes({5});
    WritePngFile(p, s);
    C_PngFormat partial;
    C_Image image2, alpha2;
    ASSERT_EQ(Read(partial, p, image2, alpha2), FMT_OK);
    partial.GetFrameAttributes(duration, undraw, x, y, transparency);
    EXPECT_EQ(transparency, 0);
    ASSERT_TRUE(alpha2.IsValid());
    EXPECT_EQ(*alpha2.GetPixelAddress(0, 0), 5);
    EXPECT_EQ(*alpha2.GetPixelAddress(1, 0), 255);

    // Writing a transparent index: tRNS of index + 1 entries, 0 at the index.
    image.SetTransparentIndex(5);
    C_PngFormat writer;
    // Both halves are needed for the write: the index set in the image and the flag, the last
    // argument here, set to 1.
    writer.SetFrameAttributes(0, 0, 0, 0, 1);
    ASSERT_EQ(WriteWith(writer, p, image), FMT_OK);
    const std::vector<BYTE> file = ReadAll(p);
    EXPECT_EQ(Chunk(file, "tRNS"), Bytes({255, 255, 255, 255, 255, 0}));
    // The fixture had 16 palette entries, but the image read from it has 256, and all of them are
    // written. A bKGD chunk is expected as well, although this writer was given no background
    // colour.
    EXPECT_EQ(Chunk(file, "PLTE")->size(), 256u * 3);
    EXPECT_TRUE(Chunk(file, "bKGD").has_value());
    C_PngFormat reader;
    C_Image back, backAlpha;
    ASSERT_EQ(Read(reader, p, back, backAlpha), FMT_OK);
    reader.GetFrameAttributes(duration, undraw, x, y, transparency);
    EXPECT_EQ(transparency, 1);
    EXPECT_EQ(back.GetTransparentIndex(), 5);
    EXPECT_EQ(RgbOf(back), RgbOf(image));
    // ImageMagick sees index 5 transparent too.
    if (HaveImageMagick()) {
        // The raw grey output has no header, only one byte per pixel, so a 16 by 1 picture must
        // give exactly 16 bytes.
        const fs::path raw = dir / "a.gray";
        ASSERT_TRUE(Convert("'" + p.string() + "' -alpha extract -depth 8 'gray:" + raw.string() + "'"));
        const std::vector<BYTE> a = ReadAll(raw);
        ASSERT_EQ(a.size(), 16u);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(a[i], i == 5 ? 0 : 255) << i;
    }
}

TEST_F(PngTest, InterlacedReadsLikeItsTwin) {
    PngSpec s{13, 9, 2, 8, {}};
    for (int y = 0; y < 9; ++y) {
        std::vector<BYTE> row;
        // The factors keep the values inside a byte: 12 * 19 is 228 and 8 * 27 is 216. Red then
        // names the column and green the row, so a pixel put in the wrong place by an interlace
        // pass shows up.
        for (int x = 0; x < 13; ++x)
            row.insert(row.end(), {BYTE(x * 19), BYTE(y * 27), BYTE(x ^ y)});
        s.rows.push_back(row);
    }
    C_Image plain, interlaced, alpha;
    WritePngFile(dir / "a.png", s);
    s.interlaced = true;
    WritePngFile(dir / "b.png", s);
    C_PngFormat f1, f2;
    ASSERT_EQ(Read(f1, dir / "a.png", plain, alpha), FMT_OK);
    ASSERT_EQ(Read(f2, dir / "b.png", interlaced, alpha), FMT_OK);
    EXPECT_EQ(RgbOf(plain), RgbOf(interlaced));
    // Comparing the two reads would miss an error common to both, so one pixel is checked against
    // its known value. Pixel (1, 1) is number 13 + 1 = 14 in the 13-wide picture, and its red is 1
    // * 19.
    EXPECT_EQ(RgbOf(plain)[3 * 14], 19);  // pixel (1, 1) red
}

// Everything a read yields: depth, palette, rows, alpha rows, background
// and transparent index.
std::vector<BYTE> ReadResult(const C_Image& image, const C_Image& alpha, int hasBackground,
                             COLORREF background, int transparentIndexFlag) {
    std::vector<BYTE> out;
    auto addImage = [&out](const C_Image& i) {
        // A missing image leaves the single marker 0xEE. A present one begins with 24 or 8, so the
        // two cannot be confused when results are compared.
        if (!i.IsValid()) {
            out.push_back(0xEE);
            return;
        }
        int w = 0, h = 0;
        i.GetSize(w, h);
        out.push_back(i.Is24Bit() ? 24 : 8);
        const BYTE* palette = reinterpret_cast<const BYTE*>(i.GetPalette());
        if (!i.Is24Bit())
            out.insert(out.end(), palette, palette + 4 * i.GetColorCount());
        // Copies only the w pixels of each row, so that bytes a row may carry beyond its pixels
        // take no part in the comparison.
        for (int y = 0; y < h; ++y) {
            const BYTE* row = i.GetPixelAddress(0, y);
            out.insert(out.end(), row, row + w * (i.Is24Bit() ? 3 : 1));
        }
    };
    addImage(image);
    addImage(alpha);
    out.push_back(BYTE(hasBackground));
    for (int shift : {0, 8, 16})
        out.push_back(BYTE(background >> shift));
    out.push_back(BYTE(transparentIndexFlag));
    // The index counts only when the flag is set. Otherwise 0 is stored, so that an unused index
    // left in one of the images does not make equal results differ.
    out.push_back(transparentIndexFlag ? const_cast<C_Image&>(image).GetTransparentIndex() : 0);
    return out;
}

// The format's read against a decode of the whole file in memory (the
// shared raster path) for every colour type, depth and interlace.
void ExpectReadLikeRaster(const fs::path& p, const std::string& name) {
    // Runs the same file down two paths and flattens each outcome with ReadResult. The background
    // is replaced by 0 on both sides when there is none, because its value then means nothing. A
    // failed ASSERT ends only this helper, so the caller's loop goes on to its next case.
    C_PngFormat format;
    C_Image image, alpha;
    format.SetAlphaTarget(&alpha);
    ASSERT_EQ(ReadWith(format, p, image), FMT_OK) << name;
    WORD duration, undraw;
    int x, y, transparency = 0;
    format.GetFrameAttributes(duration, undraw, x, y, transparency);
    const std::vector<BYTE> direct =
        ReadResult(image, alpha, format.HasBackgroundColor(),
                   format.HasBackgroundColor() ? format.GetBackgroundColor() : 0, transparency);

    const std::vector<BYTE> bytes = ReadAll(p);
    MemBuffer memory;
    // Success is 0 for Append but 1 for DecodePngMemory and PngRasterToImage below.
    ASSERT_EQ(memory.Append(std::uint32_t(bytes.size()), bytes.data()), 0);
    PngRaster raster;
    ASSERT_EQ(DecodePngMemory(memory, raster), 1) << name;
    C_Image image2, alpha2;
    int hasBackground = 0, flag = 0;
    COLORREF background = 0;
    ASSERT_EQ(PngRasterToImage(raster, image2, &alpha2, hasBackground, background, flag), 1) << name;
    // Compared as a plain bool, so a mismatch reports the case name and not the contents of two
    // long vectors.
    EXPECT_TRUE(direct == ReadResult(image2, alpha2, hasBackground, hasBackground ? background : 0, flag))
        << name;
}

TEST_F(PngTest, ReadsMatchTheRasterPathForEveryKind) {
    // A fixed seed makes every run produce the same pixels. The byte is taken from bit 16 upwards
    // because the low bits of such a generator repeat after short periods.
    unsigned seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return BYTE(seed >> 16);
    };
    const int w = 13, h = 7;  // odd sizes: partial interlace passes and padded rows
    std::vector<png_color> palette;
    for (int i = 0; i < 16; ++i)
        palette.push_back({BYTE(i * 16), BYTE(255 - i * 9), BYTE(i * 3)});
    struct Kind {
        int colorType;
        int bitDepth;
        // There is a further value, "index": it makes palette entry 2 fully transparent and leaves
        // the rest opaque, which takes the transparent index route. "trns" has the partial alphas
        // 128 and 7 and so needs an alpha image.
        const char* extra;  // "trns", "key", "bkgd" or ""
    } kinds[] = {
        {0, 1, ""},      {0, 2, ""},     {0, 4, ""},      {0, 8, ""}, {0, 16, ""},    {0, 8, "key"},
        {0, 16, "bkgd"}, {4, 8, ""},     {4, 16, "bkgd"}, {2, 8, ""}, {2, 16, ""},    {2, 8, "key"},
        {2, 8, "bkgd"},  {6, 8, ""},     {6, 16, "bkgd"}, {3, 1, ""}, {3, 2, "bkgd"}, {3, 4, "trns"},
        {3, 8, ""},      {3, 8, "trns"}, {3, 8, "index"},
    };
    for (const Kind& k : kinds)
        for (bool interlaced : {false, true}) {
            const int channels = k.colorType == 2 ? 3 : k.colorType == 6 ? 4 : k.colorType == 4 ? 2 : 1;
            // Rounds up to whole bytes: 13 pixels at 1 bit take 2 bytes, 13 RGBA pixels at 16 bits
            // take 104.
            const int rowBytes = (w * channels * k.bitDepth + 7) / 8;
            PngSpec s{w, h, k.colorType, k.bitDepth, {}};
            s.interlaced = interlaced;
            for (int y = 0; y < h; ++y) {
                std::vector<BYTE> row(static_cast<std::size_t>(rowBytes));
                for (BYTE& b : row)
                    b = next();
                // The random bytes must be valid indices. At depth 8 they are cut to 0..15 because
                // the palette has 16 entries; at depths 1, 2 and 4 the palette gets 2, 4 and 16
                // entries, so that any bit pattern already names an existing one.
                if (k.colorType == 3 && k.bitDepth == 8)
                    for (BYTE& b : row)
                        b &= 15;
                s.rows.push_back(row);
            }
            const std::string extra = k.extra;
            if (k.colorType == 3)
                s.palette.assign(palette.begin(), palette.begin() + (1 << std::min(k.bitDepth, 4)));
            if (extra == "trns")
                s.trnsAlpha = Bytes({0, 128, 255, 7});
            if (extra == "index")
                s.trnsAlpha = Bytes({255, 255, 0});
            // The key is taken from the first bytes of row 0, so pixel 0 is certain to match it.
            // The fields are index, red, green, blue and grey; RGB files use the middle three and
            // grey files the last.
            if (extra == "key")
                s.trnsColor = png_color_16{0, png_uint_16(s.rows[0][0]), png_uint_16(s.rows[0][1]),
                                           png_uint_16(s.rows[0][2]), png_uint_16(s.rows[0][0])};
            // All forms of the colour are filled in, and libpng writes the one that fits the
            // colour type. Index 2 requires a palette of at least three entries, which the depth 2
            // palette case has with its four. The 16-bit values go past 255 so that their
            // reduction to 8 bits is compared too.
            if (extra == "bkgd")
                s.background = k.bitDepth == 16 ? png_color_16{2, 300, 40000, 200, 1000}
                                                : png_color_16{2, 30, 40, 200, 100};
            const fs::path p = dir / "k.png";
            WritePngFile(p, s);
            ExpectReadLikeRaster(p, std::to_string(k.colorType) + "/" + std::to_string(k.bitDepth) + extra +
                                        (interlaced ? " interlaced" : ""));
        }
    // Files ImageMagick writes.
    if (!HaveImageMagick())
        return;
    C_Image source;
    MakeRgbImage(source, 19, 11);
    const std::vector<BYTE> rgb = RgbOf(source);
    for (const char* options :
         {"PNG24:", "PNG48:", "PNG32:", "PNG64:", "PNG8:", "-interlace PNG PNG24:",
          "-interlace PNG -alpha set -channel A -fx 0.5 PNG32:",
          "-colorspace Gray -define png:color-type=0 PNG:",
          "-colorspace Gray -alpha set -channel A -fx 0.25 -define png:color-type=4 PNG:"}) {
        const std::string o = options;
        // The last word is the format prefix of the output name and everything before it is
        // options: "-interlace PNG PNG24:" splits into "-interlace PNG" and "PNG24:". Without a
        // space rfind gives npos, and npos + 1 wraps to 0, so the substr below takes the whole
        // string as the prefix.
        const std::size_t split = o.rfind(' ');
        const fs::path p = dir / "m.png";
        ASSERT_TRUE(MagickWrite(rgb, 19, 11, split == std::string::npos ? "" : o.substr(0, split),
                                o.substr(split + 1) + p.string(), dir))
            << o;
        ExpectReadLikeRaster(p, o);
    }
}

TEST_F(PngTest, SizeLimitsAndDamagedData) {
    const fs::path p = dir / "big.png";
    // One width at the accepted limit of 32000 and one beyond it. One-bit grey rows keep the
    // fixtures small, at 4000 and 5000 bytes a row.
    for (int width : {32000, 40000}) {
        PngSpec s{
            width,
            2,
            0,
            1,
            {std::vector<BYTE>(std::size_t(width + 7) / 8), std::vector<BYTE>(std::size_t(width + 7) / 8)}};
        WritePngFile(p, s);
        C_PngFormat format;
        CFile file;
        ASSERT_EQ(format.OpenForRead(file, p), FMT_OK);
        int w = 0, h = 0;
        EXPECT_EQ(format.Probe(file, w, h), width > 32000 ? FMT_NOT_RECOGNIZED : FMT_OK) << width;
        if (width > 32000) {
            // A refusing probe must put the file back at its start, undoing what it read to find
            // the size.
            EXPECT_EQ(file.GetPosition(), 0u);
        }
        format.CloseFile(file);
    }

    // RGB decodes into the image rows, RGBA row by row through a buffer.
    for (int colorType : {2, 6}) {
        const int rowBytes = colorType == 2 ? 96 : 128;
        PngSpec s{32, 32, colorType, 8, {}};
        for (int y = 0; y < 32; ++y) {
            std::vector<BYTE> row;
            for (int x = 0; x < rowBytes; ++x)
                row.push_back(BYTE(x * y + 7 * x));
            s.rows.push_back(row);
        }
        WritePngFile(p, s);
        const std::vector<BYTE> good = ReadAll(p);
        // Corrupt compressed data, and data cut short: the file is damaged.
        std::vector<BYTE> corrupt = good;
        // The sum is 41, and the check below confirms that the four bytes before it spell IDAT. It
        // holds because this spec sets no palette, transparency or background, which would put
        // more chunks in front of the data.
        const std::size_t idat = 8 + 25 + 8;  // first byte of the IDAT data (signature, IHDR, IDAT header)
        ASSERT_EQ(std::memcmp(&good[idat - 4], "IDAT", 4), 0);
        // Skips the two-byte zlib header, so the damage lies in the compressed stream itself and
        // the file still looks like a proper PNG at its start.
        for (std::size_t i = idat + 2; i < idat + 40; ++i)
            corrupt[i] ^= 0x5A;
        // Ends after 30 bytes of IDAT data. Signature and IHDR are whole, so the size is known and
        // the failure comes only when rows are decoded.
        const std::vector<BYTE> cut(good.begin(), good.begin() + long(idat + 30));
        for (const auto& bytes : {corrupt, cut}) {
            WriteAll(p, bytes);
            C_PngFormat format;
            // A failed read leaves the images it was given as they were.
            C_Image image, alpha;
            // The 5 by 3 images differ in size from the 32 by 32 file, so even a target that was
            // merely resized before the read failed would no longer equal its earlier copy.
            MakeRgbImage(image, 5, 3);
            MakeGreyImage(alpha, 5, 3);
            const std::vector<BYTE> before = RgbOf(image);
            const std::vector<BYTE> alphaBefore = RgbOf(alpha);
            EXPECT_EQ(Read(format, p, image, alpha), FMT_UNSUPPORTED) << colorType;
            EXPECT_EQ(RgbOf(image), before) << colorType;
            EXPECT_EQ(RgbOf(alpha), alphaBefore) << colorType;
        }
    }
    // Not a PNG at all: refused by the probe, file rewound.
    WriteAll(p, std::string("GIF89a and more"));
    C_PngFormat format;
    CFile file;
    ASSERT_EQ(format.OpenForRead(file, p), FMT_OK);
    int w = 0, h = 0;
    EXPECT_EQ(format.Probe(file, w, h), FMT_NOT_RECOGNIZED);
    EXPECT_EQ(file.GetPosition(), 0u);
    format.CloseFile(file);
}

TEST_F(PngTest, WritesRoundTripAndOpenInImageMagick) {
    const fs::path p = dir / "w.png";
    // The palette case is given an alpha image on purpose: a palette PNG is expected to be written
    // without it and to read back with no alpha image.
    C_Image rgb, grey, palette, alpha;
    MakeRgbImage(rgb, 21, 13);
    MakeGreyImage(grey, 21, 13);
    MakePaletteImage(palette, 21, 13, 16);
    MakeGreyImage(alpha, 21, 13);
    struct Case {
        const char* name;
        C_Image* image;
        C_Image* alpha;
        const char* colourType;  // of the IHDR
    } cases[] = {
        {"rgb", &rgb, nullptr, "\x02"},        {"rgba", &rgb, &alpha, "\x06"},
        {"grey", &grey, nullptr, "\x00"},      {"grey alpha", &grey, &alpha, "\x04"},
        {"palette", &palette, &alpha, "\x03"},
    };
    for (const Case& c : cases) {
        C_PngFormat writer;
        writer.SetAlphaTarget(c.alpha);
        writer.SetBackgroundColor(RGB(200, 100, 50));
        ASSERT_EQ(WriteWith(writer, p, *c.image), FMT_OK) << c.name;
        const std::vector<BYTE> file = ReadAll(p);
        // IHDR data is width and height in 4 bytes each, then the bit depth at offset 8 and the
        // colour type at offset 9.
        EXPECT_EQ(Chunk(file, "IHDR")->at(9), BYTE(c.colourType[0])) << c.name;
        ASSERT_TRUE(Chunk(file, "bKGD").has_value());
        EXPECT_FALSE(Chunk(file, "gAMA").has_value());
        EXPECT_FALSE(Chunk(file, "pHYs").has_value());

        C_PngFormat reader;
        C_Image back, backAlpha;
        ASSERT_EQ(Read(reader, p, back, backAlpha), FMT_OK) << c.name;
        EXPECT_EQ(RgbOf(back), RgbOf(*c.image)) << c.name;
        EXPECT_TRUE(reader.HasBackgroundColor());
        const bool hasAlpha = c.alpha != nullptr && c.image != &palette;
        EXPECT_EQ(backAlpha.IsValid(), hasAlpha) << c.name;
        if (hasAlpha) {
            EXPECT_EQ(RgbOf(backAlpha), RgbOf(alpha)) << c.name;
        }
        // The exact colour is asked only of RGB files. In a grey PNG bKGD holds a grey level and
        // in a palette PNG an index, so (200, 100, 50) need not come back from those.
        if (c.image == &rgb) {
            EXPECT_EQ(reader.GetBackgroundColor(), RGB(200, 100, 50));
        }
        if (HaveImageMagick()) {
            EXPECT_EQ(MagickRgb(p, dir), RgbOf(*c.image)) << c.name;
        }
    }
    C_PngFormat format;
    // The arguments are whether the image is 24-bit and whether it is grey. A palette image is
    // neither, which is why its alpha was dropped above.
    EXPECT_TRUE(format.CanWriteTransparency(true, false));
    EXPECT_TRUE(format.CanWriteTransparency(false, true));
    EXPECT_FALSE(format.CanWriteTransparency(false, false));
}

// Photo-like test content: a gradient with noise from a fixed sequence, so
// every filter type and real compression take part.
void AddNoise(C_Image& image, unsigned seed) {
    // Changes the image in place by adding 0 to 7 to each byte, wrapping past 255: 253 + 7 becomes
    // 4. The sequence runs on from row to row, and the reference files and checksums below depend
    // on it, so a change to the constants, the order or the seeds invalidates them all. On a
    // palette image it is the indices that move, not the colours.
    int w = 0, h = 0;
    image.GetSize(w, h);
    const int bytes = image.Is24Bit() ? 3 : 1;
    for (int y = 0; y < h; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        for (int i = 0; i < w * bytes; ++i) {
            seed = seed * 1103515245u + 12345u;
            p[i] = BYTE(p[i] + ((seed >> 16) & 7));
        }
    }
}

// Saves stay byte for byte what the writer has always produced (files in data/).
TEST_F(PngTest, SavesMatchTheReferenceFiles) {
    C_Image rgb, grey, palette, alpha;
    MakeRgbImage(rgb, 37, 23);
    AddNoise(rgb, 1);
    MakeGreyImage(grey, 37, 23);
    AddNoise(grey, 2);
    MakeGreyImage(alpha, 37, 23);
    AddNoise(alpha, 3);
    MakePaletteImage(palette, 37, 23, 16);
    // Both palette cases share this image with its index set. Only the flag passed to
    // SetFrameAttributes differs, so the first of them also checks that an index alone does not
    // change the file.
    palette.SetTransparentIndex(5);
    struct Case {
        const char* file;
        C_Image* image;
        C_Image* alpha;
        int transparentIndex;
    } cases[] = {
        {"png-rgb.png", &rgb, nullptr, 0},         {"png-rgba.png", &rgb, &alpha, 0},
        {"png-grey.png", &grey, nullptr, 0},       {"png-grey-alpha.png", &grey, &alpha, 0},
        {"png-palette.png", &palette, nullptr, 0}, {"png-palette-index.png", &palette, nullptr, 1},
    };
    for (const Case& c : cases) {
        const fs::path p = dir / c.file;
        C_PngFormat writer;
        writer.SetAlphaTarget(c.alpha);
        writer.SetBackgroundColor(RGB(12, 200, 99));
        writer.SetFrameAttributes(0, 0, 0, 0, c.transparentIndex);
        ASSERT_EQ(WriteWith(writer, p, *c.image), FMT_OK) << c.file;
        // The comparison covers the compressed bytes, which depend on the deflate implementation
        // and its settings as well as on the pixels. Another zlib can give different files that
        // still decode to the same picture.
        const std::vector<BYTE> reference = ReadAll(fs::path(QV_FORMATS_TEST_DATA) / c.file);
        ASSERT_FALSE(reference.empty()) << c.file;
        EXPECT_TRUE(ReadAll(p) == reference) << c.file;
    }
}

// Larger saves, many IDAT chunks each, stay byte for byte what the writer
// produced when it still built the whole file in memory (size and CRC-32 of
// the files it wrote then).
TEST_F(PngTest, LargeSavesKeepTheirBytes) {
    C_Image rgb, grey, palette, alpha;
    MakeRgbImage(rgb, 301, 217);
    AddNoise(rgb, 11);
    MakeGreyImage(grey, 301, 217);
    AddNoise(grey, 12);
    MakeGreyImage(alpha, 301, 217);
    AddNoise(alpha, 13);
    MakePaletteImage(palette, 301, 217, 200);
    AddNoise(palette, 14);
    // The index shows in the expected sizes: 55776 - 55756 is 20 bytes, a tRNS chunk of 12 bytes
    // overhead plus 8 entries for indices 0 to 7.
    palette.SetTransparentIndex(7);
    struct Case {
        const char* name;
        C_Image* image;
        C_Image* alpha;
        int transparentIndex;
        std::size_t size;
        unsigned long crc;
    } cases[] = {
        {"24-bit", &rgb, nullptr, 0, 102346, 0xc30f40fdul},
        {"24-bit alpha", &rgb, &alpha, 0, 147050, 0xdbfde5e6ul},
        {"grey", &grey, nullptr, 0, 31651, 0x07ed4bebul},
        {"grey alpha", &grey, &alpha, 0, 63205, 0xa0a9769ful},
        {"palette", &palette, nullptr, 0, 55756, 0x1393dfdaul},
        {"palette tRNS", &palette, nullptr, 1, 55776, 0xbf3fb769ul},
    };
    for (const Case& c : cases) {
        const fs::path p = dir / "large.png";
        C_PngFormat writer;
        writer.SetAlphaTarget(c.alpha);
        writer.SetBackgroundColor(RGB(40, 90, 160));
        writer.SetFrameAttributes(0, 0, 0, 0, c.transparentIndex);
        ASSERT_EQ(WriteWith(writer, p, *c.image), FMT_OK) << c.name;
        const std::vector<BYTE> file = ReadAll(p);
        // The inner call yields the starting value for the checksum. This CRC runs over the whole
        // file, signature included, and is separate from the CRC each chunk carries.
        const unsigned long crc = crc32(crc32(0, nullptr, 0), file.data(), uInt(file.size()));
        EXPECT_EQ(file.size(), c.size) << c.name;
        EXPECT_EQ(crc, c.crc) << c.name;
    }
}

// A save holds neither a copy of the picture nor the encoded file: an 18 MB
// picture saves within half its size (measured in a child process, whose
// peak starts at the parent's present size).
TEST_F(PngTest, SaveMemoryStaysFarBelowThePicture) {
    C_Image rgb;
    MakeRgbImage(rgb, 3000, 2000);
    AddNoise(rgb, 21);
    const fs::path p = dir / "big.png";
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // ru_maxrss is a high-water mark that never falls, so in the parent a peak from an earlier
        // test could hide what this save uses. Taking it before and after in the fresh child
        // leaves only the growth, in kilobytes on Linux.
        rusage before = {};
        ::getrusage(RUSAGE_SELF, &before);
        C_PngFormat writer;
        // Stays -1 when the save fails, which the parent tells apart from a real measurement
        // because growth cannot be negative.
        long grownKb = -1;
        if (WriteWith(writer, p, rgb) == FMT_OK) {
            rusage after = {};
            ::getrusage(RUSAGE_SELF, &after);
            grownKb = after.ru_maxrss - before.ru_maxrss;
        }
        // The child leaves through _exit, so it neither returns into the test runner nor runs the
        // parent's exit handlers and buffered output a second time.
        const bool sent = ::write(fds[1], &grownKb, sizeof grownKb) == sizeof grownKb;
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    // The parent has closed its own write end by now. Otherwise a child that died before writing
    // would leave this read waiting for ever; as it is, the read meets the end of the pipe and
    // received becomes false.
    long grownKb = -2;
    const bool received = ::read(fds[0], &grownKb, sizeof grownKb) == sizeof grownKb;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(received);
    ASSERT_GE(grownKb, 0) << "the save failed";
    // 18,000,000 bytes are 17578 KB, so the growth must stay under 8789 KB.
    EXPECT_LT(grownKb, 3000L * 2000 * 3 / 1024 / 2);
    // The child wrote the file to the shared file system, so the parent can read it back and
    // confirm that the low memory use did not cost any pixels.
    C_PngFormat reader;
    C_Image back, backAlpha;
    ASSERT_EQ(Read(reader, p, back, backAlpha), FMT_OK);
    EXPECT_TRUE(RgbOf(back) == RgbOf(rgb));
}

// A save that fails part way through the file (the file size limit is hit
// after some blocks went out) leaves the old file and no temporary one.
TEST_F(PngTest, SaveFailingMidFileKeepsTheOldFile) {
    // The file gets a directory of its own, so that the count at the end sees just this file and
    // whatever the failed save might leave beside it.
    const fs::path target = dir / "kept" / "picture.png";
    fs::create_directories(target.parent_path());
    WriteAll(target, std::string("the good old file"));
    C_Image rgb;
    // The raw picture is 720,000 bytes, and the noise keeps it from shrinking below the 200,000
    // byte limit; a plain gradient could compress so well that the save succeeded.
    MakeRgbImage(rgb, 600, 400);
    AddNoise(rgb, 31);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default SIGXFSZ kills the process at the limit. Ignored, it lets the write call fail
        // with an error instead, which is what the writer has to report. Signal handling and limit
        // are changed in the child only, since a lowered hard limit cannot normally be raised
        // again.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {200000, 200000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        C_PngFormat writer;
        ::_exit(WriteWith(writer, target, rgb) == FMT_WRITE_ERROR ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Separates a child that ended by itself from one killed by a signal, for which the exit
    // status below would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not answer a write error";
    const std::vector<BYTE> kept = ReadAll(target);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the good old file");
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(PngTest, ImageMagickFilesOpenHere) {
    if (!HaveImageMagick())
        GTEST_SKIP() << "no ImageMagick";
    C_Image source;
    MakeRgbImage(source, 19, 11);
    const std::vector<BYTE> rgb = RgbOf(source);
    // The 48 and 64 bit kinds store 16-bit samples. An 8-bit value v is widened to v * 257, so
    // 0x12 becomes 0x1212 and its high byte gives the source value back exactly.
    for (const char* kind : {"PNG24", "PNG48", "PNG32", "PNG64"}) {
        const fs::path p = dir / "m.png";
        ASSERT_TRUE(MagickWrite(rgb, 19, 11, "-alpha off", std::string(kind) + ":" + p.string(), dir));
        C_PngFormat format;
        C_Image image, alpha;
        ASSERT_EQ(Read(format, p, image, alpha), FMT_OK) << kind;
        EXPECT_EQ(RgbOf(image), rgb) << kind;
    }
    const fs::path p = dir / "g.png";
    ASSERT_TRUE(MagickWrite(rgb, 19, 11, "-colorspace Gray -define png:color-type=0", p.string(), dir));
    C_PngFormat format;
    C_Image image, alpha;
    ASSERT_EQ(Read(format, p, image, alpha), FMT_OK);
    EXPECT_FALSE(image.Is24Bit());
    // The expected greys come from ImageMagick's reading of the same file, because the weights it
    // used to turn the colours into grey are its own.
    EXPECT_EQ(RgbOf(image), MagickRgb(p, dir));
}

// ImageMagick's reading of a file as top-down 8-bit R, G, B, A bytes.
std::vector<BYTE> MagickRgba(const fs::path& file, const fs::path& scratch) {
    const fs::path raw = scratch / "magick.rgba";
    // Removes the output of an earlier call, so that a conversion that produced nothing cannot
    // pass off old pixels as its result.
    fs::remove(raw);
    if (!Convert("'" + file.string() + "' -depth 8 'rgba:" + raw.string() + "'"))
        return {};
    return ReadAll(raw);
}

// Colour and alpha of both readings agree; the colour only where a pixel shows.
void ExpectSameRgba(const std::vector<BYTE>& ours, const std::vector<BYTE>& theirs, const std::string& what) {
    // A failed conversion arrives here as an empty vector and is caught by the size check, which
    // also keeps the indexing of theirs in range.
    ASSERT_EQ(ours.size(), theirs.size()) << what;
    for (std::size_t i = 0; i + 3 < ours.size(); i += 4) {
        EXPECT_EQ(ours[i + 3], theirs[i + 3]) << what << ", alpha of pixel " << i / 4;
        // The colour under a fully transparent pixel is not compared, as nothing of it is visible
        // and the two readers may keep different values there.
        for (std::size_t c = 0; c < 3 && theirs[i + 3] != 0; ++c) {
            EXPECT_EQ(ours[i + c], theirs[i + c]) << what << ", pixel " << i / 4;
        }
    }
}

// ImageMagick's description of a file's background colour.
std::string MagickBackground(const fs::path& file) {
    const std::string command = "/usr/bin/identify -verbose '" + file.string() + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string line, found;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        // Keeps the first match only; 18 is the length of the searched text, so what follows it is
        // the colour itself. The result stays empty when no such line is printed.
        if (const std::size_t at = line.find("Background color: "); at != std::string::npos && found.empty())
            found = line.substr(at + 18);
        line.clear();
    }
    pclose(pipe);
    return found;
}

// Files with transparency that ImageMagick writes: our read shows what
// ImageMagick shows, and a save as the layered image makes it of one layer
// (the alpha image handed over where the format can write it, the
// transparent index through the frame attributes) opens in ImageMagick with
// the same pixels and transparency as the original.
TEST_F(PngTest, ImageMagickTransparencySurvivesARoundTrip) {
    // Without ImageMagick this test fails, whereas the other tests skip or leave out their
    // ImageMagick parts.
    ASSERT_TRUE(HaveImageMagick());
    const int w = 8, h = 4;
    struct Row {
        const char* what;
        // Neighbours of the key differ from it by a single step, such as 99 and 101 around 100 or
        // blue 31 against 30, so that a loose or rounded key match makes a wrong pixel
        // transparent. The greys for 2 and 4 bits are multiples of 85 and 17, which those depths
        // hold exactly.
        std::vector<COLORREF> colours;  // of the picture; the first is made transparent
        const char* options;            // ImageMagick's, before the output name; null: written by libpng
        int colourType;                 // of the fixture
        int bitDepth;
    } rows[] = {
        {"grey 1-bit", {RGB(255, 255, 255), RGB(0, 0, 0)}, nullptr, 0, 1},
        {"grey 2-bit",
         {RGB(85, 85, 85), RGB(0, 0, 0), RGB(170, 170, 170), RGB(255, 255, 255)},
         nullptr,
         0,
         2},
        {"grey 4-bit", {RGB(34, 34, 34), RGB(0, 0, 0), RGB(17, 17, 17), RGB(255, 255, 255)}, nullptr, 0, 4},
        {"grey 8-bit",
         {RGB(100, 100, 100), RGB(0, 0, 0), RGB(99, 99, 99), RGB(101, 101, 101), RGB(255, 255, 255)},
         "-define png:color-type=0 -define png:bit-depth=8",
         0,
         8},
        {"grey 16-bit",
         {RGB(100, 100, 100), RGB(0, 0, 0), RGB(99, 99, 99), RGB(101, 101, 101), RGB(255, 255, 255)},
         "-define png:color-type=0 -define png:bit-depth=16",
         0,
         16},
        {"rgb",
         {RGB(10, 20, 30), RGB(200, 100, 50), RGB(10, 20, 31), RGB(0, 0, 0)},
         "-define png:color-type=2",
         2,
         8},
        {"palette", {RGB(10, 20, 30), RGB(200, 100, 50), RGB(10, 20, 31), RGB(0, 0, 0)}, "PNG8:", 3, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<BYTE> rgb;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Each row starts three colours further on: with four colours row 1 begins at
                // colour 3. A row of 8 pixels is longer than any of the lists, so the key occurs
                // in every row.
                const COLORREF c = row.colours[std::size_t(x + 3 * y) % row.colours.size()];
                rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
            }
        const COLORREF key = row.colours[0];
        const fs::path original = dir / "im.png";
        if (row.options == nullptr) {
            // ImageMagick writes the key of a grey file below 8 bits unscaled.
            const int factor = 255 / ((1 << row.bitDepth) - 1);
            PngSpec s{w, h, PNG_COLOR_TYPE_GRAY, row.bitDepth, {}};
            for (int y = 0; y < h; ++y) {
                std::vector<BYTE> packed(std::size_t(w * row.bitDepth + 7) / 8);
                for (int x = 0; x < w; ++x) {
                    // Brings the grey back to the file's own depth, 34 / 17 = 2 at 4 bits, and
                    // then ORs it into its byte with the first pixel highest. At 2 bits pixel 5
                    // goes into byte 1 with a shift of 8 - 2 * 2 = 4.
                    const int sample = rgb[std::size_t(y * w + x) * 3] / factor;
                    packed[std::size_t(x * row.bitDepth / 8)] |=
                        BYTE(sample << (8 - row.bitDepth * (x % (8 / row.bitDepth) + 1)));
                }
                s.rows.push_back(packed);
            }
            // tRNS holds the key as an unscaled sample, so the 4-bit key 34 is stored as 2. The
            // background takes the same value, which gives these fixtures a bKGD chunk for the
            // comparison at the end.
            s.trnsColor = png_color_16{0, 0, 0, 0, png_uint_16(GetRValue(key) / factor)};
            s.background = s.trnsColor;
            WritePngFile(original, s);
        } else {
            const std::string options = row.options;
            // Options ending in a colon are a format prefix and belong directly before the output
            // name; the others go after the transparent colour. The colour is quoted because the
            // shell could otherwise take # as the start of a comment.
            const bool prefixed = options.back() == ':';
            char transparent[64];
            std::snprintf(transparent, sizeof transparent, "-transparent '#%02x%02x%02x'", GetRValue(key),
                          GetGValue(key), GetBValue(key));
            ASSERT_TRUE(MagickWrite(rgb, w, h, std::string(transparent) + (prefixed ? "" : " " + options),
                                    (prefixed ? options : "") + original.string(), dir));
        }
        const std::vector<BYTE> file = ReadAll(original);
        // ImageMagick may choose another depth or colour type than the one asked for, so the
        // fixture is checked first; otherwise a row could pass while testing a different kind of
        // file.
        ASSERT_EQ(Chunk(file, "IHDR")->at(8), row.bitDepth);
        ASSERT_EQ(Chunk(file, "IHDR")->at(9), row.colourType);
        ASSERT_TRUE(Chunk(file, "tRNS").has_value());
        const std::vector<BYTE> theirs = MagickRgba(original, dir);

        C_PngFormat reader;
        C_Image image, alpha;
        ASSERT_EQ(Read(reader, original, image, alpha), FMT_OK);
        WORD duration = 0, undraw = 0;
        int x = 0, y = 0, transparency = 0;
        reader.GetFrameAttributes(duration, undraw, x, y, transparency);
        std::vector<BYTE> ours;
        const std::vector<BYTE> colours = RgbOf(image);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                const std::size_t i = std::size_t(py * w + px) * 3;
                ours.insert(ours.end(), colours.begin() + long(i), colours.begin() + long(i + 3));
                // An alpha image takes precedence. Without one, a pixel is transparent when the
                // flag is set and its index equals the image's transparent index; anything else is
                // opaque.
                BYTE a = 255;
                if (alpha.IsValid())
                    a = *alpha.GetPixelAddress(px, py);
                else if (transparency != 0 && *image.GetPixelAddress(px, py) == image.GetTransparentIndex())
                    a = 0;
                ours.push_back(a);
            }
        ExpectSameRgba(ours, theirs, "read");

        const fs::path saved = dir / "ours.png";
        C_PngFormat writer;
        // Passes on the flag that puts the transparent index to use; the index itself is still in
        // the image that was read.
        writer.SetFrameAttributes(duration, undraw, x, y, transparency);
        if (reader.HasBackgroundColor())
            writer.SetBackgroundColor(reader.GetBackgroundColor());
        // The alpha image is handed over only for image kinds the format can store it with; a
        // palette image has to rely on its transparent index.
        if (alpha.IsValid() && writer.CanWriteTransparency(image.Is24Bit(), image.IsGrey()))
            writer.SetAlphaTarget(&alpha);
        ASSERT_EQ(WriteWith(writer, saved, image), FMT_OK);
        ExpectSameRgba(MagickRgba(saved, dir), theirs, "saved");
        if (Chunk(file, "bKGD").has_value()) {
            EXPECT_EQ(MagickBackground(saved), MagickBackground(original));
        }
    }
}

TEST_F(PngTest, ScaledReadsShrinkImageAndAlpha) {
    C_Image image, alpha;
    MakeRgbImage(image, 64, 32);
    MakeGreyImage(alpha, 64, 32);
    const fs::path p = dir / "s.png";
    C_PngFormat writer;
    writer.SetAlphaTarget(&alpha);
    ASSERT_EQ(WriteWith(writer, p, image), FMT_OK);
    C_PngFormat reader;
    C_Image small, smallAlpha;
    reader.SetAlphaTarget(&smallAlpha);
    CFile file;
    ASSERT_EQ(reader.OpenForRead(file, p), FMT_OK);
    int w = 0, h = 0;
    // The 64 by 32 picture is fitted into the 16 by 16 box with its proportions kept, a quarter
    // each way, giving 16 by 8. w and h receive the size of the full picture, not of the reduced
    // one.
    ASSERT_EQ(reader.ReadScaled(file, small, 16, 16, w, h), FMT_OK);
    reader.CloseFile(file);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    small.GetSize(w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    smallAlpha.GetSize(w, h);
    EXPECT_EQ(w, 16);
    // The registry finds PNG files by probing.
    int result = 0;
    // The CFile closed above is used again here. OpenFile hands back the matching format with the
    // file still open, so it has to be closed through that format.
    auto found = C_FormatRegistry::Instance().OpenFile(p, file, result, w, h);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetType(), FORMAT_PNG);
    found->CloseFile(file);
}

}  // namespace png_format_test
