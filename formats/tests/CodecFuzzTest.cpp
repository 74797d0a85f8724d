// Truncated and corrupted files for the JPEG and PNG readers and damaged
// blocks for the Exif reader: every one must end in a result code (or a
// failed parse that leaves nothing behind), never a crash, hang or overrun.
#include <random>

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

bool IsResultCode(int code) {
    return code >= FMT_OK && code <= FMT_NO_EDITOR;
}

template <class Format>
void FeedReader(const fs::path& p, const std::vector<BYTE>& seed, unsigned salt, C_ExifInfo* exif) {
    for (const auto& bytes : Variants(seed, salt)) {
        WriteAll(p, bytes);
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
            EXPECT_TRUE(IsResultCode(result)) << result;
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
    g_fuzzExif = &exif;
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
    g_fuzzExif = nullptr;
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
                // Every indexed tag can be read without leaving the block.
                for (const C_ExifTag* tag : info.GetRoot().GetIndex()) {
                    for (DWORD i = 0; i < 4; ++i) {
                        double v = 0;
                        tag->GetElement(i);
                        tag->GetInlineElement(i);
                        tag->GetRationalValue(i, v);
                    }
                }
            }
        }
    }
}
