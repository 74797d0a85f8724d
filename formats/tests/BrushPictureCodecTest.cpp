/*
 * Exercises the JPEG storage of brush pictures, both through whole brush records written to and
 * read from memory files and through direct calls to the codec functions. The fixture installs the
 * codec before each test and removes it afterwards, because the brush code reaches it through one
 * shared setting. In a record the first picture block starts at offset 137 with a four-byte
 * little-endian end position, and its JPEG stream follows at 141; several tests depend on these
 * offsets.
 */
#include "formats/BrushPictureCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "formats/FormatResults.h"
#include "formats/tests/FormatTestUtil.h"
#include "paint/BrushDefinition.h"
#include "platform/LittleEndian.h"
#include "platform/MemFile.h"

namespace {

// Builds a left-to-right ramp from 0 to 255: at width 40, column 10 gets 10 * 255 / 39 = 65 and
// column 39 gets 255. The divisor is at least 1, so a width of 1 does not divide by zero.
std::unique_ptr<C_Image> GreyRampPicture(int w, int h) {
    auto image = std::make_unique<C_Image>();
    EXPECT_TRUE(image->CreateGrey(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *image->GetPixelAddress(x, y) = static_cast<BYTE>(x * 255 / std::max(1, w - 1));
    return image;
}

std::unique_ptr<C_Image> ColourPicture(int w, int h, COLORREF c) {
    auto image = std::make_unique<C_Image>();
    EXPECT_TRUE(image->Create(w, h, true, nullptr, 0));
    image->FillColor(c);
    return image;
}

std::vector<BYTE> Written(C_BrushDefinition& brush) {
    CMemFile file;
    EXPECT_TRUE(brush.Write(file));
    return file.Detach();
}

// The file is laid over the caller's bytes, which must outlive the read.
bool ReadFrom(C_BrushDefinition& brush, const std::vector<BYTE>& bytes) {
    CMemFile file(bytes.data(), bytes.size());
    return brush.Read(file);
}

class BrushJpeg : public ::testing::Test {
protected:
    void SetUp() override {
        InitFormatTests();
        InstallBrushPictureCodec();
    }
    // Runs after a failed test too, so the shared codec setting does not leak into the next one.
    void TearDown() override { SetBrushPictureCodec(nullptr); }
};

}  // namespace

// Pictures are stored as baseline JPEG blocks (greyscale for the grey
// picture); what was read is written back byte for byte.
TEST_F(BrushJpeg, PicturesRoundTripAndKeepTheirBytes) {
    C_BrushDefinition brush;
    brush.m_pictureMode = C_BrushDefinition::kTwoPictures;
    brush.m_picture = GreyRampPicture(40, 24);
    brush.m_colourPicture = ColourPicture(40, 24, RGB(200, 40, 10));
    brush.ClampParameters();
    const auto first = Written(brush);
    // The end position counts from the start of the record, so the JPEG data is the range from 141
    // up to end, the same slice compared with m_pictureData below.
    const std::int32_t end = LoadI32LE(first.data() + 137);
    ASSERT_GT(end, 145);
    EXPECT_EQ(first[141], 0xFF);
    EXPECT_EQ(first[142], 0xD8);  // a JPEG stream starts the block

    C_BrushDefinition read;
    ASSERT_TRUE(ReadFrom(read, first));
    ASSERT_EQ(read.GetPictureMode(), C_BrushDefinition::kTwoPictures);
    EXPECT_TRUE(read.m_picture->HasGreyPalette());
    EXPECT_TRUE(read.m_colourPicture->Is24Bit());
    EXPECT_TRUE(read.m_picture->IsSameSize(*brush.m_picture));
    // JPEG is lossy, so samples may differ by up to 8 levels; every third column of one row is
    // enough to follow the ramp.
    for (int x = 0; x < 40; x += 3)
        EXPECT_NEAR(*read.m_picture->GetPixelAddress(x, 10), *brush.m_picture->GetPixelAddress(x, 10), 8)
            << x;
    const COLORREF c = read.m_colourPicture->GetPixelColor(20, 12);
    EXPECT_NEAR(GetRValue(c), 200, 8);
    EXPECT_NEAR(GetGValue(c), 40, 8);
    EXPECT_NEAR(GetBValue(c), 10, 8);
    EXPECT_EQ(read.m_pictureData, std::vector<BYTE>(first.begin() + 141, first.begin() + end));
    // Equality holds only if the kept stream is written again; encoding the decoded pixels a
    // second time could change the bytes.
    EXPECT_EQ(Written(read), first);
}

// The codec refuses a picture larger than 200 x 200 from its header.
TEST_F(BrushJpeg, OversizedPictureIsRefusedBeforeDecoding) {
    C_BrushDefinition brush;
    brush.m_pictureMode = C_BrushDefinition::kOnePicture;
    brush.m_picture = GreyRampPicture(201, 8);
    const auto bytes = Written(brush);
    C_JpegBrushPictureCodec codec;
    CMemFile file(bytes.data(), bytes.size());
    // ReadPicture expects the file at the end-position field, not at the JPEG data four bytes
    // later.
    file.Seek(137, CFile::begin);
    C_Image image;
    std::vector<BYTE> kept;
    EXPECT_EQ(codec.ReadPicture(file, image, kept, kBrushMaxPictureSide), FMT_UNSUPPORTED);
    EXPECT_FALSE(image.IsValid());
    EXPECT_TRUE(kept.empty());
    C_BrushDefinition read;
    // The same bytes must also fail through the brush, which then falls back to the computed tip
    // rather than keeping a picture mode without a picture.
    EXPECT_FALSE(ReadFrom(read, bytes));
    EXPECT_EQ(read.GetPictureMode(), C_BrushDefinition::kComputedTip);
}

// The side limit is the caller's: brushes pass 200, picture objects more.
TEST_F(BrushJpeg, SideLimitIsTheCallersArgument) {
    struct Row {
        int width;
        int limit;
        int result;
    };
    // The limit is inclusive: width 201 passes with limit 201 and fails with 200. Image and kept
    // bytes must both be filled on success and both stay empty on refusal.
    for (const Row row : {Row{201, 200, FMT_UNSUPPORTED}, Row{201, 201, FMT_OK},
                          Row{300, 299, FMT_UNSUPPORTED}, Row{300, 4000, FMT_OK}}) {
        CMemFile out;
        ASSERT_EQ(WriteBrushPicture(out, *GreyRampPicture(row.width, 8), 90, true), FMT_OK);
        const std::vector<BYTE> bytes = out.Detach();
        CMemFile in(bytes.data(), bytes.size());
        C_Image image;
        std::vector<BYTE> kept;
        EXPECT_EQ(ReadBrushPicture(in, image, kept, row.limit), row.result) << row.width << " " << row.limit;
        EXPECT_EQ(image.IsValid(), row.result == FMT_OK) << row.width << " " << row.limit;
        EXPECT_EQ(kept.empty(), row.result != FMT_OK) << row.width << " " << row.limit;
    }
}

TEST_F(BrushJpeg, ColourWhereGreyIsNeededFails) {
    // A second picture that decodes as greyscale.
    C_BrushDefinition brush;
    brush.m_pictureMode = C_BrushDefinition::kTwoPictures;
    brush.m_picture = GreyRampPicture(8, 8);
    brush.m_colourPicture = GreyRampPicture(8, 8);
    C_BrushDefinition read;
    EXPECT_FALSE(ReadFrom(read, Written(brush)));
    // The first picture is valid by itself, yet it must be gone too: a record is taken whole or
    // not at all.
    EXPECT_FALSE(read.m_picture);
}

TEST_F(BrushJpeg, WithoutCodecReadAndWriteAnswer42102) {
    C_BrushDefinition brush;
    brush.m_pictureMode = C_BrushDefinition::kOnePicture;
    brush.m_picture = GreyRampPicture(8, 8);
    const auto bytes = Written(brush);
    // Removed only after the record has been written, since that step needs the codec to produce a
    // real picture block.
    SetBrushPictureCodec(nullptr);
    CMemFile out;
    EXPECT_EQ(WriteBrushPicture(out, *brush.m_picture, 75, true), FMT_NO_MEMORY);
    CMemFile in(bytes.data(), bytes.size());
    in.Seek(137, CFile::begin);
    C_Image image;
    std::vector<BYTE> kept;
    EXPECT_EQ(ReadBrushPicture(in, image, kept, kBrushMaxPictureSide), FMT_NO_MEMORY);
    C_BrushDefinition read;
    EXPECT_FALSE(ReadFrom(read, bytes));
}

// Every cut of a record with real JPEG pictures fails cleanly; damaged bytes
// never leave pictures that break the brush's invariants.
TEST_F(BrushJpeg, TruncatedAndCorruptedRecords) {
    C_BrushDefinition brush;
    brush.m_pictureMode = C_BrushDefinition::kTwoPictures;
    brush.m_picture = GreyRampPicture(16, 16);
    brush.m_colourPicture = ColourPicture(16, 16, RGB(1, 100, 200));
    const auto good = Written(brush);
    // Every cut through the fixed fields and the first block's head, then every 5th.
    for (size_t n = 0; n < good.size(); n += n < 160 ? 1 : 5) {
        C_BrushDefinition read;
        ASSERT_FALSE(
            ReadFrom(read, std::vector<BYTE>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n))))
            << n;
        ASSERT_FALSE(read.m_picture) << n;
    }
    // Every 11th byte: the JPEG decoder's own fuzzing lives with the codecs.
    for (size_t i = 137; i < good.size(); i += 11) {
        auto bytes = good;
        // XOR with a nonzero mask changes the byte whatever its value, so no round tests an
        // undamaged record.
        bytes[i] ^= static_cast<BYTE>(0x5A);
        C_BrushDefinition read;
        // Damage need not be detected, as a changed sample can still decode. A failed read must
        // leave no picture; a successful one must leave two of equal size, with neither side above
        // 200.
        if (!ReadFrom(read, bytes)) {
            ASSERT_FALSE(read.m_picture) << i;
            continue;
        }
        ASSERT_TRUE(read.m_picture && read.m_colourPicture) << i;
        ASSERT_TRUE(read.m_picture->IsSameSize(*read.m_colourPicture)) << i;
        int w = 0, h = 0;
        read.m_picture->GetSize(w, h);
        ASSERT_LE(w, 200);
        ASSERT_LE(h, 200);
    }
}
