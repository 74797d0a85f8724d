/*
 * Tests how C_Image is written to and read from BMP streams, native records, memory, resources and
 * saved rectangle blocks. MakePattern supplies images in three formats, the small helpers turn
 * them into byte vectors and back through a CMemFile, and SamePixels judges the result. Most tests
 * are round trips; the others patch, shorten or randomise the bytes and expect a refusal or at
 * least a bounded read. BMP output and input are also compared with ImageMagick through files in
 * the temporary folder. Rectangle blocks belong to the caller, which has to release them with
 * FreePages.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "common/Palettes.h"
#include "image/tests/PixelTestUtil.h"
#include "platform/MemFile.h"
#include "platform/Pages.h"
#include "platform/testing/TestEnv.h"

namespace image_stream_test {

namespace {

using Bytes = std::vector<BYTE>;

class ImageStream : public TempFolderTest {
protected:
    static void SetUpTestSuite() { InitImageTables(); }
};

// A patterned image: 24-bit, 16-colour palette or grey.
void MakePattern(C_Image& image, int width, int height, int kind) {
    // On failure ASSERT_TRUE leaves just this helper, and the calling test runs on with the image
    // as it is.
    if (kind == 0) {
        ASSERT_TRUE(image.Create(width, height, true, nullptr, 0));
    } else if (kind == 1) {
        RGBQUAD table[16];
        CopyDefault16Palette(table);
        ASSERT_TRUE(image.Create(width, height, false, table, 16));
    } else {
        ASSERT_TRUE(image.CreateGrey(width, height));
    }
    for (int y = 0; y < height; ++y) {
        // Indices of kind 1 are taken modulo 16 to stay inside the 16-colour table; the other
        // kinds wrap at 256. Row padding is not written.
        BYTE* row = image.GetPixelAddress(0, y);
        for (int x = 0; x < width * (kind == 0 ? 3 : 1); ++x)
            row[x] = static_cast<BYTE>(kind == 1 ? (x * 7 + y) % 16 : x * 31 + y * 17);
    }
}

// Compares the pixel bytes of each row and leaves out the padding, whose content is of no
// interest. Palettes are not compared, so a test that cares about them has to check the tables
// itself.
bool SamePixels(const C_Image& a, const C_Image& b) {
    if (!a.IsSameSize(b) || a.Is24Bit() != b.Is24Bit())
        return false;
    int w, h;
    a.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        if (std::memcmp(a.GetPixelAddress(0, y), b.GetPixelAddress(0, y), w * (a.Is24Bit() ? 3 : 1)) != 0)
            return false;
    return true;
}

Bytes StoreToBytes(C_Image& image) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(image.StoreBmp(ar));
        // The archive buffers its output, so it must be closed before Detach takes the bytes;
        // otherwise the end of the file could be missing.
        ar.Close();
    }
    return file.Detach();
}

bool LoadFromBytes(C_Image& image, const Bytes& bytes) {
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    return image.LoadBmp(ar);
}

Bytes WriteRecord(C_Image& image) {
    CMemFile file;
    EXPECT_TRUE(image.WriteStream(file));
    return file.Detach();
}

bool ReadRecord(C_Image& image, const Bytes& bytes) {
    CMemFile file(bytes.data(), bytes.size());
    return image.ReadStream(file);
}

Bytes ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& p, const Bytes& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

TEST_F(ImageStream, BmpRoundTrips) {
    for (int kind = 0; kind < 3; ++kind) {
        C_Image image, back;
        MakePattern(image, 5, 3, kind);
        const Bytes bytes = StoreToBytes(image);
        const int n = image.GetColorCount();
        // For the 5 x 3 palette image this is 54 header bytes, 16 * 4 = 64 for the table and 3
        // rows padded to 8 bytes, together 142.
        ASSERT_EQ(bytes.size(), 54u + 4u * n + image.GetBitsSize()) << kind;
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        ASSERT_TRUE(LoadFromBytes(back, bytes)) << kind;
        EXPECT_TRUE(SamePixels(image, back)) << kind;
        EXPECT_EQ(back.GetColorCount(), n);
        EXPECT_EQ(0, std::memcmp(back.GetPalette(), image.GetPalette(), 4 * n));
    }
    C_Image empty;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_FALSE(empty.StoreBmp(ar));
}

TEST_F(ImageStream, SerializeThrowsBadIndexOnFailure) {
    C_Image image, back;
    MakePattern(image, 4, 4, 0);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        image.Serialize(ar);
        ar.Close();
    }
    const Bytes bytes = file.Detach();
    {
        CMemFile in(bytes.data(), bytes.size());
        CArchive ar(&in, CArchive::load);
        back.Serialize(ar);
        EXPECT_TRUE(SamePixels(image, back));
    }
    // The cut keeps the 54 header bytes and 6 of the 48 pixel bytes, so the headers are complete
    // and the pixel data is not. Serialize returns nothing, so the failure has to arrive as an
    // exception.
    const Bytes broken(bytes.begin(), bytes.begin() + 60);
    CMemFile in(broken.data(), broken.size());
    CArchive ar(&in, CArchive::load);
    try {
        back.Serialize(ar);
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
    }
}

TEST_F(ImageStream, LoadBmpRefusals) {
    C_Image image;
    MakePattern(image, 4, 2, 1);
    const Bytes good = StoreToBytes(image);
    struct Case {
        const char* name;
        std::size_t offset;
        std::vector<BYTE> patch;
    };
    // Offsets count from the start of the file, whose info header begins at 14: width is at 18,
    // height at 22, bit count at 28, compression at 30 and colour count at 46. Values are
    // little-endian, so FE FF FF FF is a height of -2 and 01 01 00 00 is 257 colours.
    const Case cases[] = {
        {"not BM", 0, {'B', 'N'}},
        {"core header", 14, {12, 0, 0, 0}},
        {"top-down", 22, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"zero width", 18, {0, 0, 0, 0}},
        {"RLE", 30, {1, 0, 0, 0}},
        {"16 bits", 28, {16, 0}},
        {"257 colours", 46, {1, 1, 0, 0}},
        {"huge and short", 18, {0x10, 0x27, 0, 0}},  // 10000 x 2 from a 110-byte stream
    };
    for (const Case& c : cases) {
        // Patching a fresh copy of the good file ties a refusal to the one field that was changed.
        Bytes bytes = good;
        std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + c.offset);
        C_Image back;
        EXPECT_FALSE(LoadFromBytes(back, bytes)) << c.name;
    }
}

TEST_F(ImageStream, BmpAgainstImageMagick) {
    // Ours open there, theirs (24 bits, and 8 bits with more than 16
    // colours so that nothing packs them smaller) open here.
    std::vector<std::filesystem::path> files;
    for (int kind = 0; kind < 2; ++kind) {
        C_Image image;
        MakePattern(image, 7, 5, kind);
        files.push_back(dir_ / ("ours" + std::to_string(kind) + ".bmp"));
        WriteFile(files.back(), StoreToBytes(image));
    }
    for (const char* type : {"TrueColor", "Palette"}) {
        files.push_back(dir_ / (std::string("theirs") + type + ".bmp"));
        // BMP3 asks for the plain info header and -compress None avoids run-length coding, which
        // LoadBmp refuses. The test needs the convert program at this path.
        const std::string cmd =
            "/usr/bin/convert -size 40x6 xc: -sparse-color barycentric "
            "'0,0 red 39,0 lime 0,5 blue' -type " +
            std::string(type) + " -compress None BMP3:" + files.back().string();
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    for (const auto& bmp : files) {
        C_Image loaded;
        ASSERT_TRUE(LoadFromBytes(loaded, ReadFile(bmp))) << bmp;
        const auto txt = dir_ / "pixels.txt";
        const std::string cmd = "/usr/bin/convert " + bmp.string() + " -depth 8 txt:" + txt.string();
        ASSERT_EQ(std::system(cmd.c_str()), 0) << bmp;
        std::ifstream in(txt);
        std::string line;
        int compared = 0;
        while (std::getline(in, line)) {
            int x, y, r, g, b;
            // The dump starts with a header line that does not scan to five numbers and is skipped
            // like other lines of that kind.
            if (std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &x, &y, &r, &g, &b) != 5)
                continue;
            ASSERT_EQ(loaded.GetPixelColor(x, y), RGB(BYTE(r), BYTE(g), BYTE(b))) << bmp << " " << line;
            ++compared;
        }
        int w, h;
        loaded.GetSize(w, h);
        // Without this count an empty dump would pass. Our files have 7 * 5 = 35 pixels and theirs
        // 40 * 6 = 240.
        EXPECT_EQ(compared, w * h) << bmp;
    }
}

TEST_F(ImageStream, NativeRecordsRoundTrip) {
    C_Image palette, grey, rgb, back;
    MakePattern(palette, 5, 3, 1);
    palette.GetPalette()[200] = {1, 2, 3, 0};  // beyond the count, still stored
    Bytes bytes = WriteRecord(palette);
    // The colour table is written whole, 256 entries of 4 bytes, whatever the colour count is. The
    // 5-pixel rows are stored with padding, 8 bytes each. The count itself does not come back,
    // hence 256 after reading.
    EXPECT_EQ(bytes.size(), 10u + 1024u + 4u + 3u * 8u);
    ASSERT_TRUE(ReadRecord(back, bytes));
    EXPECT_EQ(back.GetColorCount(), 256);  // every stored entry is usable, 255 included
    EXPECT_EQ(0, std::memcmp(back.GetPalette(), palette.GetPalette(), 1024));
    EXPECT_TRUE(SamePixels(palette, back));

    MakePattern(grey, 3, 3, 2);
    ASSERT_TRUE(ReadRecord(back, WriteRecord(grey)));
    EXPECT_TRUE(back.IsGrey());
    EXPECT_EQ(back.GetForegroundIndex(), 255);
    EXPECT_TRUE(SamePixels(grey, back));

    MakePattern(rgb, 3, 2, 0);
    ASSERT_TRUE(ReadRecord(back, WriteRecord(rgb)));
    EXPECT_TRUE(back.Is24Bit());
    EXPECT_TRUE(SamePixels(rgb, back));

    // The empty record is 8 bytes and reads back empty, from files and memory.
    C_Image empty;
    const Bytes none = WriteRecord(empty);
    ASSERT_EQ(none.size(), 8u);
    ASSERT_TRUE(ReadRecord(back, none));
    EXPECT_FALSE(back.IsValid());
    // The image is filled first, so that finding it invalid afterwards proves that the 8-byte
    // record emptied it.
    back.Copy(&rgb);
    std::size_t position = 0;
    ASSERT_TRUE(back.ReadFromMemory(none.data(), position, 8));
    EXPECT_FALSE(back.IsValid());
    EXPECT_EQ(position, 8u);

    // Records one after another in memory.
    Bytes both = WriteRecord(grey);
    const Bytes second = WriteRecord(palette);
    both.insert(both.end(), second.begin(), second.end());
    both.insert(both.end(), none.begin(), none.end());
    position = 0;
    // The third argument is the length of the whole buffer, not of what remains. Each call moves
    // position on by one record: to 26 after the grey image, 1088 after the palette image and 1096
    // at the end.
    ASSERT_TRUE(back.ReadFromMemory(both.data(), position, both.size()));
    EXPECT_TRUE(SamePixels(grey, back));
    ASSERT_TRUE(back.ReadFromMemory(both.data(), position, both.size()));
    EXPECT_TRUE(SamePixels(palette, back));
    EXPECT_EQ(back.GetColorCount(), 256);
    ASSERT_TRUE(back.ReadFromMemory(both.data(), position, both.size()));
    EXPECT_EQ(position, both.size());
}

TEST_F(ImageStream, ReadFromMemoryLimits) {
    C_Image grey, back;
    MakePattern(grey, 4, 2, 2);
    const Bytes record = WriteRecord(grey);  // 10 + 4 + 8
    std::size_t position = 0;
    // The built-in form: 4 bytes short; the last 4 pixel bytes stay 0.
    ASSERT_TRUE(back.ReadFromMemory(record.data(), position, record.size() - 4));
    // Position advances by the full 22 bytes although just 18 were offered, so a caller may find
    // it beyond the length it passed.
    EXPECT_EQ(position, record.size());
    EXPECT_EQ(0, std::memcmp(back.GetBits(), grey.GetBits(), 4));
    EXPECT_EQ(back.GetBits()[4], 0);
    EXPECT_EQ(back.GetBits()[7], 0);
    // One byte shorter than that is refused and leaves the image empty.
    position = 0;
    EXPECT_FALSE(back.ReadFromMemory(record.data(), position, record.size() - 5));
    EXPECT_FALSE(back.IsValid());
    // Too short for the sizes: nothing changes.
    back.Copy(&grey);
    position = 0;
    EXPECT_FALSE(back.ReadFromMemory(record.data(), position, 7));
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(position, 0u);
}

TEST_F(ImageStream, BuiltInImageFromResources) {
    C_Image image;
    ASSERT_TRUE(image.LoadResource(60001));
    // Five pixels make rows of 8 bytes, so the image has 24 bytes of which 20 come from the
    // resource. The last 4 stay 0, as in the short form that ReadFromMemory accepts.
    EXPECT_EQ(image.GetSizeRecord(), CSize(5, 3));
    EXPECT_TRUE(image.IsGrey());
    EXPECT_EQ(image.GetBits()[0], 1);
    EXPECT_EQ(image.GetBits()[19], 20);
    EXPECT_EQ(image.GetBits()[20], 0);  // beyond the stored block
    EXPECT_EQ(image.GetBits()[23], 0);
    // A failed load does not keep the previous image.
    EXPECT_FALSE(image.LoadResource(60002));
    EXPECT_FALSE(image.IsValid());
}

TEST_F(ImageStream, RectPixelBlocks) {
    C_Image image, copy;
    MakePattern(image, 6, 5, 0);
    ASSERT_TRUE(copy.Copy(&image));
    BYTE* block = nullptr;
    EXPECT_FALSE(image.SaveRectPixels(block, RECT{10, 0, 12, 2}));
    ASSERT_TRUE(image.SaveRectPixels(block, RECT{-3, 1, 2, 3}));
    // The block starts with four 32-bit numbers: columns cut off at the left, rows cut off at the
    // top, then width and height of what was saved. The rectangle from -3 to 2 loses 3 columns and
    // keeps 2.
    std::int32_t head[4];
    std::memcpy(head, block, 16);
    EXPECT_EQ(head[0], 3);
    EXPECT_EQ(head[1], 0);
    EXPECT_EQ(head[2], 2);
    EXPECT_EQ(head[3], 2);
    EXPECT_EQ(0, std::memcmp(block + 16, image.GetPixelAddress(0, 1), 6));  // top row first
    image.FillBits(0);
    // Restoring takes the unclipped corner and adds the stored offsets, -3 + 3 = 0. Passing the
    // clipped corner instead would shift the pixels three columns to the right.
    ASSERT_TRUE(image.RestoreRectPixels(block, POINT{-3, 1}));
    for (int y = 1; y < 3; ++y)
        EXPECT_EQ(0, std::memcmp(image.GetPixelAddress(0, y), copy.GetPixelAddress(0, y), 6));
    EXPECT_EQ(image.GetPixelAddress(2, 1)[0], 0);
    // Restoring partly outside the image writes only what falls inside.
    ASSERT_TRUE(image.RestoreRectPixels(block, POINT{2, 3}));
    // The saved pixels start at x = 2 + 3 = 5, the last column, so one of the two columns fits.
    // The block's second row came from y = 2 and lands at y = 4.
    EXPECT_EQ(0, std::memcmp(image.GetPixelAddress(5, 4), copy.GetPixelAddress(0, 2), 3));
    FreePages(block);
}

// Exchanging a saved block with the image gives exactly what saving the
// current pixels and restoring the block would: rows that partly match (the
// exchange skips unchanged pieces), 24-bit and grey, inside and clipped.
TEST_F(ImageStream, SwappingABlockEqualsSaveThenRestore) {
    struct Row {
        int kind;
        RECT rect;
    };
    // On the 100 x 12 image the second rectangle is clipped at the left and top, and the fourth at
    // the right and bottom, to 40 x 4 pixels.
    const Row rows[] = {{0, {3, 2, 90, 9}}, {0, {-4, -2, 30, 4}}, {2, {5, 1, 97, 11}}, {2, {60, 8, 140, 20}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        C_Image image;
        MakePattern(image, 100, 12, row.kind);
        BYTE* block = nullptr;
        ASSERT_TRUE(image.SaveRectPixels(block, row.rect));
        // The painted state: a few scattered changes, most pieces unchanged.
        for (int y = 0; y < 12; y += 2)
            for (int x = (y * 13) % 40; x < image.GetRowBytes(); x += 97)
                image.GetPixelAddress(0, y)[x] ^= 0x5A;
        // The reference is made before the swap: saved takes the painted pixels, then expected
        // gets the old ones back from block. Swapping first would change block and spoil the
        // reference.
        C_Image expected;
        ASSERT_TRUE(expected.Copy(&image));
        BYTE* saved = nullptr;
        ASSERT_TRUE(expected.SaveRectPixels(saved, row.rect));
        ASSERT_TRUE(expected.RestoreRectPixels(block, POINT{row.rect.left, row.rect.top}));

        ASSERT_TRUE(image.IsSavedRectPlace(block, row.rect));
        ASSERT_TRUE(image.SwapRectPixels(block, row.rect));
        EXPECT_EQ(0, std::memcmp(image.GetBits(), expected.GetBits(), image.GetBitsSize()));
        std::int32_t head[4];
        std::memcpy(head, saved, 16);
        // After the 16 header bytes the rows follow without padding: the 40 x 4 grey case takes 16
        // + 160 = 176 bytes.
        const std::size_t size = 16 + std::size_t(head[2]) * (row.kind == 0 ? 3 : 1) * head[3];
        EXPECT_EQ(0, std::memcmp(block, saved, size));
        FreePages(block);
        FreePages(saved);
    }
}

// A block saved from a clipped rectangle does not fit once the same
// rectangle covers more of the image: the exchange is refused, nothing moves.
TEST_F(ImageStream, SwappingRefusesABlockOfAnotherArea) {
    C_Image small, large;
    MakePattern(small, 10, 6, 0);
    MakePattern(large, 20, 6, 0);
    BYTE* block = nullptr;
    // In the 10-pixel image the rectangle is cut to 4 x 3 pixels; in the 20-pixel image it would
    // cover 8 x 3, so the block's stored size no longer fits.
    ASSERT_TRUE(small.SaveRectPixels(block, RECT{6, 1, 14, 4}));
    C_Image copy;
    ASSERT_TRUE(copy.Copy(&large));
    EXPECT_FALSE(large.IsSavedRectPlace(block, RECT{6, 1, 14, 4}));
    EXPECT_FALSE(large.SwapRectPixels(block, RECT{6, 1, 14, 4}));
    EXPECT_FALSE(large.SwapRectPixels(block, RECT{-2, 1, 2, 4}));  // clipped otherwise
    EXPECT_EQ(0, std::memcmp(large.GetBits(), copy.GetBits(), large.GetBitsSize()));
    EXPECT_TRUE(small.IsSavedRectPlace(block, RECT{6, 1, 14, 4}));
    EXPECT_FALSE(small.SwapRectPixels(nullptr, RECT{6, 1, 14, 4}));
    FreePages(block);
}

TEST_F(ImageStream, ReadersSurviveTruncatedAndRandomBytes) {
    std::vector<Bytes> bmps, records;
    for (int kind = 0; kind < 3; ++kind) {
        C_Image image;
        MakePattern(image, 5, 4, kind);
        bmps.push_back(StoreToBytes(image));
        records.push_back(WriteRecord(image));
    }
    for (const Bytes& full : bmps) {
        for (std::size_t n = 0; n < full.size(); ++n) {
            C_Image back;
            EXPECT_FALSE(LoadFromBytes(back, Bytes(full.begin(), full.begin() + n))) << n;
        }
    }
    for (const Bytes& full : records) {
        for (std::size_t n = 0; n < full.size(); ++n) {
            const Bytes cut(full.begin(), full.begin() + n);
            C_Image back;
            EXPECT_EQ(ReadRecord(back, cut), false) << n;
            std::size_t position = 0;
            // An empty vector may have a null data pointer, so the memory reader is not called
            // with length 0.
            if (n > 0) {
                // Only records at most 4 bytes short (the built-in form) may succeed.
                EXPECT_EQ(back.ReadFromMemory(cut.data(), position, cut.size()), n + 4 >= full.size()) << n;
                EXPECT_LE(position, full.size());
            }
        }
    }
    // The fixed seed makes the byte sequences the same on each run, so a failing round can be
    // repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes(random() % 1200);
        for (BYTE& b : bytes)
            b = static_cast<BYTE>(random());
        // Plausible starts make the readers go further than the first test.
        if (round % 3 == 0 && bytes.size() >= 2) {
            bytes[0] = 'B';
            bytes[1] = 'M';
        }
        // The first 8 bytes of a record are its two sizes. Values from 0 to 2999 are plausible,
        // where random 32-bit numbers would mostly be negative or huge.
        if (round % 3 == 1 && bytes.size() >= 10) {
            const std::int32_t sizes[2] = {std::int32_t(random() % 3000), std::int32_t(random() % 3000)};
            std::memcpy(bytes.data(), sizes, 8);
        }
        C_Image image;
        // Results are ignored, since random bytes may or may not be accepted. The image is shared
        // by the readers of a round, so a later one also has to cope with the state an earlier one
        // left.
        LoadFromBytes(image, bytes);
        ReadRecord(image, bytes);
        std::size_t position = 0;
        if (!bytes.empty())
            image.ReadFromMemory(bytes.data(), position, bytes.size());
        EXPECT_LE(position, bytes.size());
        image.PasteDib(bytes.data(), bytes.size());
    }
}

}  // namespace image_stream_test
