// Writers give the very bytes they gave before their I/O was reworked: small
// outputs are compared with reference files in data/reference, larger ones
// (past the I/O block sizes) with the size and FNV-1a hash the earlier code
// produced. Every output also reads back to the pixels written.
//
// QV_WRITE_REFERENCE=1 rewrites the reference files instead of comparing.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/LayeredImage.h"
#include "document/layers/LayerProps.h"
#include "formats/BmpFormat.h"
#include "formats/GifFormat.h"
#include "formats/NativeFormat.h"
#include "formats/NativeOptions.h"
#include "formats/PnmFormat.h"
#include "formats/TifFormat.h"
#include "formats/tests/FormatTestUtil.h"
#include "image/BlendTables.h"
#include "platform/AtomicFile.h"

namespace reference_output_test {

namespace {

// Pins down what the writers produce and what the native reader makes of damaged input. Generated
// images go through a writer chosen by Kind into a file, whose bytes are compared with a stored
// file or with a size and hash, and which is then read back to pixels. The native format takes its
// own layered route for writing and reading, the others a single call. The same helpers accept a
// caller's file object, which lets one test count the calls that reach it. The image generators
// and this hash must stay as they are, since the stored values depend on both.
std::uint64_t Fnv1a(const std::vector<BYTE>& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    // Each byte is mixed in before the multiplication, so the order of the bytes counts as well as
    // their values. The product wraps modulo 2 to the 64, which is well defined for unsigned
    // numbers.
    for (BYTE b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

// Smooth ramps with a little deterministic noise: compressors have real work.
void MakePhotoImage(C_Image& image, int w, int h) {
    // A failed ASSERT leaves just this helper; the calling test goes on and fails at a later
    // check.
    ASSERT_TRUE(image.Create(w, h, true, nullptr, 0));
    // A fixed seed, advanced once a pixel in row order, gives the same noise in every run. Another
    // seed or loop order would change the hashes of the large files.
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Three high bits give 0 to 7, shifted to -3 to 4. The low bits of such a generator
            // repeat after short periods, so they would make poor noise.
            const int n = static_cast<int>((seed >> 24) & 7) - 3;
            BYTE* p = image.GetPixelAddress(x, y);
            // Blue grows to the right, green downwards and red along both. At x = 0 the noise can
            // bring blue to -3, which would wrap to 253 without the clamp.
            p[0] = BYTE(std::clamp(x * 255 / w + n, 0, 255));
            p[1] = BYTE(std::clamp(y * 255 / h + n, 0, 255));
            p[2] = BYTE(std::clamp((x + y) * 127 / (w + h) + 64 + n, 0, 255));
        }
}

void MakeNoisyPalette(C_Image& image, int w, int h) {
    // Blue equals the index, so no two entries share a colour and a wrong index shows up when
    // colours are compared.
    std::vector<RGBQUAD> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = {BYTE(i), BYTE(255 - i), BYTE(i * 3), 0};
    ASSERT_TRUE(image.Create(w, h, false, table.data(), 256));
    std::uint32_t seed = 99;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The index climbs by one every 3 columns and every 5 rows, plus 0 to 3 of noise: x =
            // 100, y = 50 gives 43 to 46. In the 1200 pixel wide images it passes 255 and wraps.
            seed = seed * 1664525u + 1013904223u;
            *image.GetPixelAddress(x, y) = BYTE((x / 3 + y / 5 + ((seed >> 28) & 3)) & 255);
        }
}

enum class Kind { Bmp, Os2Bmp, Gif, Gif87, TifNone, TifLzw, TifPackBits, PnmBinary, PnmAscii, Kzr };

// Gives a format object set up for the kind; ReadBack uses it for reading too. A new Kind needs a
// case here, as the callers use the result without testing it for null.
std::unique_ptr<C_ImageFormat> MakeWriter(Kind kind) {
    switch (kind) {
        case Kind::Bmp:
            return std::make_unique<C_BmpFormat>();
        case Kind::Os2Bmp: {
            auto f = std::make_unique<C_BmpFormat>();
            f->SetWindowsFormat(false);
            return f;
        }
        case Kind::Gif:
            return std::make_unique<C_GifFormat>();
        case Kind::Gif87: {
            auto f = std::make_unique<C_GifFormat>();
            GifFormatOptions o;
            o.gif89a = 0;
            o.interlaced = 0;
            f->SetOptions(o);
            return f;
        }
        case Kind::TifNone:
        case Kind::TifLzw:
        case Kind::TifPackBits: {
            auto f = std::make_unique<C_TifFormat>();
            TifOptions o;
            o.compression = kind == Kind::TifNone  ? kTifCompressNone
                            : kind == Kind::TifLzw ? kTifCompressLzw
                                                   : kTifCompressPackBits;
            f->SetOptions(o);
            return f;
        }
        case Kind::PnmBinary:
        case Kind::PnmAscii: {
            auto f = std::make_unique<C_PnmFormat>();
            f->SetBinary(kind == Kind::PnmBinary);
            return f;
        }
        case Kind::Kzr:
            return std::make_unique<C_KZRFormat>();
    }
    return nullptr;
}

// Does the steps of a plain write on a file object of the caller's, so that a counting file can
// stand in. EndWrite and CloseFile run even after a failed Write, whose code is the one returned.
int WriteThrough(C_ImageFormat& format, const std::filesystem::path& p, C_Image& image, CFile& file) {
    if (format.OpenForWrite(file, p) != FMT_OK)
        return FMT_OPEN_ERROR;
    const int result = format.Write(file, image);
    format.EndWrite();
    format.CloseFile(file);
    return result;
}

// A one-layer native document: the image, an alpha plane with a hole, the
// image as its stored composite.
int WriteKzr(const std::filesystem::path& p, C_Image& image, int mode, CFile* through = nullptr) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    C_LayeredImage doc;
    C_LayerProps props;
    // The ramp is x * 9 + y * 17 in a byte, and the loop then clears its top left part: 16 x 7
    // pixels of a 33 x 21 image. The hole and the ramp let the reading test tell a stored plane
    // from a uniform one.
    MakeGreyImage(props.m_alpha, w, h);
    for (int y = 0; y < h / 3; ++y)
        for (int x = 0; x < w / 2; ++x)
            *props.m_alpha.GetPixelAddress(x, y) = 0;
    props.m_name = "Background";
    C_KZRFormat format;
    NativeFormatOptions options;
    options.SetQuality(85);
    // Both callers pass mode 1 and then demand the exact pixels back, so a mode that loses detail
    // would fail them whatever the quality.
    options.SetMode(mode);
    format.SetOptions(options.record);
    format.SetOwner(&doc);
    format.SetCompositeImage(&image);
    format.SetLayerCount(1);
    CAtomicFile local;
    CFile& file = through != nullptr ? *through : local;
    // Each step runs if the one before succeeded, and the first failure is the code returned. The
    // layer count is set before the write begins, and the file is closed on every path.
    int result = format.OpenForWrite(file, p);
    if (result == FMT_OK)
        result = format.BeginLayeredWrite(file);
    if (result == FMT_OK)
        result = format.WriteLayer(0, image, props, nullptr);
    if (result == FMT_OK)
        result = format.WriteDocumentExtension(doc);
    format.CloseFile(file);
    return result;
}

// Reads the first layer of a native file (or the image of another format).
int ReadBack(Kind kind, const std::filesystem::path& p, C_Image& image, C_Image* alpha,
             CFile* through = nullptr) {
    auto format = MakeWriter(kind);
    CFile local;
    CFile& file = through != nullptr ? *through : local;
    if (format->OpenForRead(file, p) != FMT_OK)
        return FMT_OPEN_ERROR;
    // Formats other than the native one hold a single image; they leave alpha untouched even when
    // the caller passes one.
    if (kind != Kind::Kzr) {
        const int result = format->Read(file, image);
        format->CloseFile(file);
        return result;
    }
    int result = format->BeginLayeredRead(&file);
    C_LayerProps props;
    if (result == FMT_OK)
        result = format->ReadLayerWithProps(0, image, props, nullptr);
    // The plane arrives inside the local props and has to be copied out before they go out of
    // scope.
    if (result == FMT_OK && alpha != nullptr)
        alpha->Copy(&props.m_alpha);
    format->CloseFile(file);
    return result;
}

// One image to write. Size and hash are compared for the cases whose name starts with "large";
// elsewhere they stay 0 and are not looked at.
struct Case {
    const char* name;
    Kind kind;
    int image;  // 0 rgb, 1 palette(16), 2 grey, 3 photo, 4 noisy palette
    int w, h;
    std::uint64_t size = 0;  // large cases: the earlier size and hash
    std::uint64_t hash = 0;
};

void MakeCaseImage(const Case& c, C_Image& image) {
    switch (c.image) {
        case 0:
            MakeRgbImage(image, c.w, c.h);
            break;
        case 1:
            MakePaletteImage(image, c.w, c.h, 16);
            break;
        case 2:
            MakeGreyImage(image, c.w, c.h);
            break;
        case 3:
            MakePhotoImage(image, c.w, c.h);
            break;
        default:
            MakeNoisyPalette(image, c.w, c.h);
            break;
    }
}

class ReferenceOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitFormatTests();
        BuildLookupTables();
    }
    TestEnv env_;
};

TEST_F(ReferenceOutputTest, WritersGiveTheEarlierBytesAndReadBack) {
    // The sizes can be checked by hand for the plain formats: a 301 pixel row of large.bmp takes
    // 903 bytes padded to 904, and 200 rows plus 54 bytes of headers make 180854. In large.ppm
    // 180600 bytes of pixels follow a 40 byte header.
    const std::vector<Case> cases = {
        {"rgb.bmp", Kind::Bmp, 0, 37, 23},
        {"pal.bmp", Kind::Bmp, 1, 37, 23},
        {"os2.bmp", Kind::Os2Bmp, 0, 21, 9},
        {"pal.gif", Kind::Gif, 1, 61, 40},
        {"grey87.gif", Kind::Gif87, 2, 40, 30},
        {"rgb.tif", Kind::TifNone, 0, 30, 20},
        {"rgb-lzw.tif", Kind::TifLzw, 0, 30, 20},
        {"pal-pb.tif", Kind::TifPackBits, 1, 30, 20},
        {"rgb.ppm", Kind::PnmBinary, 0, 30, 20},
        {"grey.pgm", Kind::PnmBinary, 2, 30, 20},
        {"rgb-ascii.ppm", Kind::PnmAscii, 0, 12, 7},
        {"pal-ascii.pgm", Kind::PnmAscii, 2, 12, 7},
        {"layer.kzr", Kind::Kzr, 0, 33, 21},
        {"large.bmp", Kind::Bmp, 3, 301, 200, 180854, 0x4337e56b9afebe2cull},
        {"large.gif", Kind::Gif, 4, 400, 300, 89098, 0x7662d5ab6486e141ull},
        {"large-lzw.tif", Kind::TifLzw, 3, 301, 200, 206842, 0xb7f5f415824a059bull},
        {"large.ppm", Kind::PnmBinary, 3, 301, 200, 180640, 0x785af9a33816d6edull},
        {"large-ascii.pgm", Kind::PnmAscii, 2, 120, 200, 86962, 0xbe3cd6d0642e0bfaull},
        {"large.kzr", Kind::Kzr, 3, 301, 200, 164256, 0xc2abbd4faf3c61baull},
    };
    // Being set is enough, whatever the value. The comparison is then skipped, but the reading
    // back below still runs.
    const bool rewrite = std::getenv("QV_WRITE_REFERENCE") != nullptr;
    const std::filesystem::path refDir = std::filesystem::path(QV_FORMATS_TEST_DATA) / "reference";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_Image image;
        MakeCaseImage(c, image);
        const auto p = env_.Root() / c.name;
        if (c.kind == Kind::Kzr) {
            ASSERT_EQ(WriteKzr(p, image, 1), FMT_OK);
        } else {
            auto writer = MakeWriter(c.kind);
            ASSERT_EQ(WriteWith(*writer, p, image), FMT_OK);
        }
        const auto bytes = ReadAll(p);
        // The name's prefix alone decides between hash and reference file, so a new large case
        // must be named accordingly.
        const bool large = std::string(c.name).rfind("large", 0) == 0;
        if (rewrite) {
            // Large cases are printed and not stored; their size and hash have to be carried into
            // the table by hand.
            if (large)
                std::printf("{\"%s\", %zu, 0x%016llxull},\n", c.name, bytes.size(),
                            static_cast<unsigned long long>(Fnv1a(bytes)));
            else
                WriteAll(refDir / c.name, bytes);
        } else if (large) {
            EXPECT_EQ(bytes.size(), c.size);
            EXPECT_EQ(Fnv1a(bytes), c.hash);
        } else {
            EXPECT_EQ(bytes, ReadAll(refDir / c.name));
        }

        C_Image back, alpha;
        ASSERT_EQ(ReadBack(c.kind, p, back, &alpha), FMT_OK);
        EXPECT_EQ(RgbOf(back), RgbOf(image));
        if (c.kind == Kind::Kzr) {
            int w = 0, h = 0;
            alpha.GetSize(w, h);
            // Packs both sides into one number, 330021 for 33 x 21, so a single check covers width
            // and height.
            EXPECT_EQ(w * 10000 + h, c.w * 10000 + c.h);
            // The first pixel lies in the hole. The last lies outside it and keeps its ramp value:
            // for 33 x 21 that is 32 * 9 + 20 * 17 = 628, or 116 in a byte.
            EXPECT_EQ(*alpha.GetPixelAddress(0, 0), 0);
            EXPECT_EQ(*alpha.GetPixelAddress(c.w - 1, c.h - 1), BYTE((c.w - 1) * 9 + (c.h - 1) * 17));
        }
    }
}

// Counts the reads and writes that reach the file itself.
template <typename Base>
class CountingFile : public Base {
public:
    // The helpers hold the file as a CFile reference, and the call still lands here because Read
    // is virtual. Counting before the call includes reads that fail.
    UINT Read(void* buffer, UINT count) override {
        ++reads;
        return Base::Read(buffer, count);
    }
    void Write(const void* buffer, UINT count) override {
        ++writes;
        Base::Write(buffer, count);
    }
    int reads = 0;
    int writes = 0;
};

TEST_F(ReferenceOutputTest, LargeFilesTakeAtMostOneCallPer64KiB) {
    const std::vector<Case> cases = {
        {"big.kzr", Kind::Kzr, 3, 1200, 900},         {"big.gif", Kind::Gif, 4, 1200, 900},
        {"big.bmp", Kind::Bmp, 3, 1200, 900},         {"big.tif", Kind::TifLzw, 3, 1200, 900},
        {"big.ppm", Kind::PnmBinary, 3, 1200, 900},   {"big.pgm", Kind::PnmAscii, 2, 1000, 900},
        {"big-pal.tif", Kind::TifNone, 4, 1200, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_Image image;
        MakeCaseImage(c, image);
        const auto p = env_.Root() / c.name;
        CountingFile<CAtomicFile> out;
        if (c.kind == Kind::Kzr) {
            ASSERT_EQ(WriteKzr(p, image, 1, &out), FMT_OK);
        } else {
            auto writer = MakeWriter(c.kind);
            ASSERT_EQ(WriteThrough(*writer, p, image, out), FMT_OK);
        }
        const std::uint64_t size = std::filesystem::file_size(p);
        // Rounds down, so the last partial block earns no call of its own. The 1200 x 900 bitmap
        // has 3240054 bytes, which allows 49 calls; a writer that flushed exactly 64 KiB at a time
        // would need 50 and fail.
        const std::uint64_t blocks = std::max<std::uint64_t>(1, size / 65536);
        // A small output would need few calls however it was written, so the limit would prove
        // little.
        ASSERT_GT(size, 500000u);
        EXPECT_LE(static_cast<std::uint64_t>(out.writes), blocks) << size;

        CountingFile<CFile> in;
        C_Image back;
        ASSERT_EQ(ReadBack(c.kind, p, back, nullptr, &in), FMT_OK);
        EXPECT_LE(static_cast<std::uint64_t>(in.reads), blocks) << size;
        EXPECT_EQ(RgbOf(back), RgbOf(image));
    }
}

TEST_F(ReferenceOutputTest, DamagedNativeFilesReadAsBefore) {
    // Every fifth byte of a small native file flipped in turn (and the file
    // cut short at every 40th): the result codes and the pixels read fold
    // into one hash, which the earlier reader gave.
    const auto good = ReadAll(std::filesystem::path(QV_FORMATS_TEST_DATA) / "reference" / "layer.kzr");
    ASSERT_FALSE(good.empty());
    std::vector<BYTE> summary;
    // Adds 12 bytes a round: the result code in four and the pixel hash in eight, low byte first
    // whatever the machine's byte order. The numeric values of the codes are therefore part of the
    // expected hash.
    auto note = [&](const std::vector<BYTE>& bytes) {
        const auto p = env_.Root() / "damaged.kzr";
        WriteAll(p, bytes);
        C_Image back;
        const int result = ReadBack(Kind::Kzr, p, back, nullptr);
        for (int shift = 0; shift < 32; shift += 8)
            summary.push_back(static_cast<BYTE>(result >> shift));
        // A failed read counts as 0, so whatever it left in the image does not affect the summary.
        const std::uint64_t pixels = result == FMT_OK ? Fnv1a(RgbOf(back)) : 0;
        for (int shift = 0; shift < 64; shift += 8)
            summary.push_back(static_cast<BYTE>(pixels >> shift));
    };
    // At i = 40, for example, a copy with byte 40 changed is read first and then a file of just
    // the first 40 bytes. At i = 0 the cut file is empty.
    for (std::size_t i = 0; i < good.size(); i += 5) {
        auto bytes = good;
        // XOR with a value other than zero changes every byte it meets, so no round reads the
        // intact file.
        bytes[i] ^= 0x5A;
        note(bytes);
        if (i % 40 == 0)
            note(std::vector<BYTE>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(i)));
    }
    // One number covers all rounds and their order, so it tells that something changed but not
    // where. It also depends on the bytes of layer.kzr: if that reference file is rewritten with
    // other content, this value must be renewed from the hash printed here.
    EXPECT_EQ(Fnv1a(summary), 0x34e187827764d939ull) << std::hex << Fnv1a(summary);
}

}  // namespace

}  // namespace reference_output_test
