// Truncated and corrupted files for the JPEG and PNG readers and damaged
// blocks for the Exif reader: every one must end in a reader's result code (or
// a failed parse that leaves nothing behind), never a crash, hang or overrun,
// and whatever succeeds must agree with itself.
#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <utility>

#include "browser/exif/ExifInfo.h"
#include "browser/exif/tests/ExifTestBlocks.h"
#include "formats/JpgFormat.h"
#include "formats/PngFormat.h"
#include "formats/tests/FormatTestUtil.h"

namespace fs = std::filesystem;

namespace {

C_ExifInfo* g_fuzzExif = nullptr;
C_LayeredImageAccess* FuzzOwner() {
    static TestLayeredImage owner;
    owner.exif = g_fuzzExif;
    return &owner;
}

// Truncations at spread-out lengths, then copies with a few bytes changed.
std::vector<std::vector<BYTE>> Variants(const std::vector<BYTE>& seed, unsigned salt) {
    std::vector<std::vector<BYTE>> out;
    for (std::size_t cut = 0; cut < seed.size(); cut += 1 + seed.size() / 60)
        out.emplace_back(seed.begin(), seed.begin() + long(cut));
    std::mt19937 random(12345 + salt);
    for (int i = 0; i < 150; ++i) {
        std::vector<BYTE> v = seed;
        const int changes = 1 + int(random() % 6);
        for (int k = 0; k < changes; ++k) {
            const std::size_t at = random() % v.size();
            v[at] = (random() % 3 == 0) ? BYTE(0xFF) : BYTE(random());
        }
        out.push_back(std::move(v));
    }
    return out;
}

// What a probe or a reader may answer.
bool IsReadResult(int code) {
    const int valid[] = {FMT_OK,         FMT_NOT_RECOGNIZED, FMT_NO_MEMORY,
                         FMT_READ_ERROR, FMT_UNSUPPORTED,    FMT_SEEK_ERROR};
    return std::find(std::begin(valid), std::end(valid), code) != std::end(valid);
}

// The owner's Exif points at a test's local information only while it runs.
struct ExifLookupScope {
    explicit ExifLookupScope(C_ExifInfo& exif) { g_fuzzExif = &exif; }
    ~ExifLookupScope() { g_fuzzExif = nullptr; }
};

// Each variant is probed, read and read scaled into a 7 x 5 box. Whichever
// of them succeed report one size (the scaled read: the size before
// shrinking), and the scaled image fits the box.
template <class Format>
void FeedReader(const fs::path& p, const std::vector<BYTE>& seed, unsigned salt, C_ExifInfo* exif) {
    for (const auto& bytes : Variants(seed, salt)) {
        WriteAll(p, bytes);
        std::optional<std::pair<int, int>> size;
        auto agree = [&size](int w, int h, const char* what) {
            EXPECT_GT(w, 0) << what;
            EXPECT_GT(h, 0) << what;
            if (!size)
                size = {w, h};
            EXPECT_EQ(*size, std::make_pair(w, h)) << what;
        };
        for (int mode = 0; mode < 3; ++mode) {
            Format format;
            format.SetOwner(FuzzOwner());
            C_Image image, alpha;
            format.SetAlphaTarget(&alpha);
            CFile file;
            ASSERT_EQ(format.OpenForRead(file, p), FMT_OK);
            int w = 0, h = 0;
            int result = 0;
            if (mode == 0)
                result = format.Probe(file, w, h);
            else if (mode == 1)
                result = format.Read(file, image);
            else
                result = format.ReadScaled(file, image, 7, 5, w, h);
            format.CloseFile(file);
            EXPECT_TRUE(IsReadResult(result)) << result;
            if (result == FMT_OK) {
                if (mode == 1) {
                    ASSERT_TRUE(image.IsValid());
                    image.GetSize(w, h);
                }
                agree(w, h, mode == 0 ? "probe" : mode == 1 ? "read" : "scaled read");
                if (mode == 2) {
                    int sw = 0, sh = 0;
                    image.GetSize(sw, sh);
                    EXPECT_TRUE(sw > 0 && sw <= 7 && sh > 0 && sh <= 5) << sw << " x " << sh;
                }
            }
            // A failed parse leaves the Exif information empty, never half filled.
            if (exif != nullptr && !exif->HasTags()) {
                EXPECT_EQ(exif->GetRawBlock().GetSize() == 0, exif->GetPath().empty());
            }
        }
    }
}

}  // namespace

TEST(CodecFuzz, JpegReaderSurvivesDamagedFiles) {
    InitFormatTests();
    TestEnv env;
    const fs::path dir = env.Dir("fuzz");
    C_ExifInfo exif;
    const ExifLookupScope lookup(exif);
    C_Image image;
    MakeRgbImage(image, 40, 24);
    // A file with an Exif block, baseline and progressive.
    using namespace exiftest;
    const Bytes block = BuildExif(true, {Ifd{{AsciiEntry(0x010F, "Fuzz"), {EXIF_TAG_EXIF_IFD, 4, 1, {}, 1}}},
                                         Ifd{{{0x829A, 5, 1, Rationals(true, {{1, 60}})}}}});
    MemBuffer buffer;
    buffer.Append(std::uint32_t(block.size()), block.data());
    ASSERT_EQ(exif.Load("seed.jpg", &buffer), 1);
    unsigned salt = 0;
    for (int progressive : {0, 1}) {
        C_JpgFormat writer;
        writer.SetOptions({progressive, 1, 0, 80, 1});
        writer.SetOwner(FuzzOwner());
        const fs::path seedPath = dir / "seed.jpg";
        ASSERT_EQ(WriteWith(writer, seedPath, image), FMT_OK);
        FeedReader<C_JpgFormat>(dir / "v.jpg", ReadAll(seedPath), ++salt, &exif);
    }
}

TEST(CodecFuzz, PngReaderSurvivesDamagedFiles) {
    InitFormatTests();
    TestEnv env;
    const fs::path dir = env.Dir("fuzz");
    C_Image rgb, alpha, palette;
    MakeRgbImage(rgb, 30, 20);
    MakeGreyImage(alpha, 30, 20);
    MakePaletteImage(palette, 30, 20, 9);
    palette.SetTransparentIndex(3);
    unsigned salt = 10;
    for (C_Image* image : {&rgb, &palette}) {
        C_PngFormat writer;
        writer.SetAlphaTarget(&alpha);
        writer.SetFrameAttributes(0, 0, 0, 0, 1);
        const fs::path seedPath = dir / "seed.png";
        ASSERT_EQ(WriteWith(writer, seedPath, *image), FMT_OK);
        FeedReader<C_PngFormat>(dir / "v.png", ReadAll(seedPath), ++salt, nullptr);
    }
}

TEST(CodecFuzz, ExifReaderSurvivesDamagedBlocks) {
    using namespace exiftest;
    for (bool be : {false, true}) {
        Ifd ifd0{{AsciiEntry(0x010F, "Maker"),
                  {0x011A, 5, 1, Rationals(be, {{300, 1}})},
                  {EXIF_TAG_EXIF_IFD, 4, 1, {}, 1},
                  {EXIF_TAG_GPS_IFD, 4, 1, {}, 2},
                  {EXIF_TAG_IPTC_NAA, 7, 12, {0x1C, 0x02, 5, 0, 3, 'a', 'b', 'c', 0x1C, 0x02, 7, 0}}},
                 1};
        Ifd exif{{{0x829A, 5, 1, Rationals(be, {{1, 60}})}, {0x920A, 3, 3, Shorts(be, {1, 2, 3})}}};
        Ifd gps{{{0x0002, 5, 3, Rationals(be, {{1, 1}, {2, 1}, {3, 1}})}}};
        const Bytes seed = BuildExif(be, {ifd0, exif, gps});
        for (const auto& bytes : Variants(seed, be ? 21 : 20)) {
            MemBuffer buffer;
            buffer.Append(std::uint32_t(bytes.size()), bytes.data());
            C_ExifInfo info;
            if (info.Load("f.jpg", &buffer) == 0) {
                EXPECT_FALSE(info.HasTags());
                EXPECT_EQ(info.GetRawBlock().GetSize(), 0u);
                EXPECT_EQ(info.GetPath(), "");
            } else {
                EXPECT_EQ(info.GetRawBlock().GetSize(), bytes.size());
                // Every indexed tag can be read without leaving the block: a
                // value is never larger than the block it came from, and
                // elements past the count read as nothing.
                for (const C_ExifTag* tag : info.GetRoot().GetIndex()) {
                    EXPECT_LE(tag->GetValueSize(), bytes.size());
                    for (DWORD i = 0; i < 4; ++i) {
                        double v = 0;
                        const std::int64_t element = tag->GetElement(i);
                        const DWORD inlineElement = tag->GetInlineElement(i);
                        const int rational = tag->GetRationalValue(i, v);
                        if (i >= tag->GetCount()) {
                            EXPECT_EQ(element, 0);
                            EXPECT_EQ(inlineElement, 0u);
                            EXPECT_EQ(rational, 0);
                        }
                        if (rational == 1) {
                            EXPECT_TRUE(tag->IsAnyRationalType());
                            EXPECT_TRUE(std::isfinite(v));
                        }
                    }
                }
            }
        }
    }
}
