/*
 * Pins down the byte layout of one stored brush and what a failed read leaves behind. The helpers
 * build a record by hand, so the expected bytes do not depend on the writer under test, while
 * Written and ReadFrom pass a brush through a memory file. A record has 137 fixed bytes, of which
 * the last four are the picture kind: 0 has no picture, 1 and 2 carry raw pictures, 3 and 4 coded
 * ones. The fixture registers its codec before each test and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "formats/FormatResults.h"
#include "image/tests/ImageTestUtil.h"
#include "paint/BrushDefinition.h"
#include "paint/BrushPictureCodec.h"
#include "paint/tests/BrushTestCodec.h"
#include "platform/LittleEndian.h"
#include "platform/MemFile.h"

namespace brush_record_test {

namespace {

void PutI32(std::vector<BYTE>& out, std::int32_t v) {
    BYTE b[4];
    StoreI32LE(b, v);
    out.insert(out.end(), b, b + 4);
}

// The fixed 137 bytes of a record, built field by field.
std::vector<BYTE> RecordBytes(const std::vector<std::int32_t>& seven, int threshold, int manual, int scaleOn,
                              int scale, const char* name, int kind) {
    // The offsets follow from the order of the pushes: the seven integers fill 0 to 27, threshold
    // is at 28, manual at 29 to 32, scaleOn at 33, scale at 34, the name at 35 to 132 and kind at
    // 133. In a record of 137 bytes that leaves 98 for the name.
    std::vector<BYTE> out;
    for (std::int32_t v : seven)
        PutI32(out, v);
    out.push_back(static_cast<BYTE>(threshold));
    PutI32(out, manual);
    out.push_back(static_cast<BYTE>(scaleOn));
    out.push_back(static_cast<BYTE>(scale));
    BYTE nameBytes[kBrushNameSize] = {};
    // The buffer is zeroed and strncpy pads the rest, so the bytes after a short name are zero and
    // whole records can be compared. A name that fills the field would be stored without a
    // terminator.
    std::strncpy(reinterpret_cast<char*>(nameBytes), name, kBrushNameSize);
    out.insert(out.end(), nameBytes, nameBytes + kBrushNameSize);
    PutI32(out, kind);
    return out;
}

// A raw picture: width, height, then the rows as the image holds them.
void PutRawPicture(std::vector<BYTE>& out, int w, int h, bool is24, BYTE value) {
    PutI32(out, w);
    PutI32(out, h);
    // Rows are padded to a multiple of four bytes: 3 grey pixels take (3 + 3) / 4 * 4 = 4 bytes,
    // and 3 pixels of 24 bits take (9 + 3) / 4 * 4 = 12.
    const int rowBytes = ((w * (is24 ? 3 : 1)) + 3) / 4 * 4;
    out.insert(out.end(), static_cast<size_t>(rowBytes * h), value);
}

std::vector<BYTE> Written(C_BrushDefinition& brush, bool expectOk = true) {
    CMemFile file;
    EXPECT_EQ(brush.Write(file), expectOk);
    return file.Detach();
}

bool ReadFrom(C_BrushDefinition& brush, const std::vector<BYTE>& bytes) {
    CMemFile file(bytes.data(), bytes.size());
    return brush.Read(file);
}

std::unique_ptr<C_Image> Grey(int w, int h, int value) {
    auto image = std::make_unique<C_Image>();
    EXPECT_TRUE(image->CreateGrey(w, h));
    image->FillBits(value);
    return image;
}

std::unique_ptr<C_Image> Colour(int w, int h, COLORREF c) {
    auto image = std::make_unique<C_Image>();
    EXPECT_TRUE(image->Create(w, h, true, nullptr, 0));
    image->FillColor(c);
    return image;
}

class BrushRecord : public ::testing::Test {
protected:
    void SetUp() override {
        InitImageCore();
        // The codec is registered by the address of a fixture member, so TearDown has to clear it
        // before the fixture is destroyed.
        SetBrushPictureCodec(&codec_);
    }
    void TearDown() override { SetBrushPictureCodec(nullptr); }

    // A two-picture brush written through the stand-in codec.
    std::vector<BYTE> TwoPictureRecord() {
        // The result is the 137 fixed bytes, then for each picture an integer with the stream
        // position where its data ends, followed by that data. The grey picture comes first, so
        // its end offset is at 137 and its data starts at 141.
        C_BrushDefinition brush;
        brush.m_pictureMode = C_BrushDefinition::kTwoPictures;
        brush.m_picture = Grey(5, 3, 120);
        brush.m_colourPicture = Colour(5, 3, RGB(1, 2, 3));
        brush.m_diameter = 5;
        return Written(brush);
    }

    BrushTestCodec codec_;
};

}  // namespace

TEST_F(BrushRecord, WritesTheFixedFieldsExactly) {
    C_BrushDefinition brush;
    // SetShape takes the spacing switch and the spacing before the angle, while the record stores
    // angle, roundness, spacing, density and then the switch. The -45 is therefore the fifth
    // argument here but the third integer in the record.
    brush.SetShape(31, 42, 0, 150, -45, 77, 64);
    brush.m_threshold = 9;
    brush.m_thresholdManual = 1;
    brush.m_scaleOn = 1;
    brush.m_scale = 200;
    std::strcpy(brush.m_name, "Soft 31");
    const auto bytes = Written(brush);
    EXPECT_EQ(bytes.size(), 137u);
    EXPECT_EQ(bytes, RecordBytes({31, 42, -45, 77, 150, 64, 0}, 9, 1, 1, 200, "Soft 31", 0));
    // Picture modes write the JPEG kinds 3 and 4.
    brush.m_pictureMode = C_BrushDefinition::kOnePicture;
    brush.m_picture = Grey(2, 2, 1);
    EXPECT_EQ(LoadI32LE(Written(brush).data() + 133), 3);
    brush.m_pictureMode = C_BrushDefinition::kTwoPictures;
    brush.m_colourPicture = Colour(2, 2, 0);
    EXPECT_EQ(LoadI32LE(Written(brush).data() + 133), 4);
}

TEST_F(BrushRecord, ReadsBackFieldByField) {
    struct Case {
        std::vector<std::int32_t> seven;  // d, h, a, r, s, den, on as stored
        int threshold, manual, scaleOn, scale;
        std::vector<std::int32_t> expected;  // after the clamp, same order
        int expectedThreshold, expectedScaleOn, expectedScale;
    };
    // The second row sits on the limits and must pass unchanged. In the third, 900 becomes 200, -3
    // becomes 0, 270 becomes 180, roundness and spacing 0 become 1, and density 500 becomes 100.
    const Case cases[] = {
        {{25, 0, 0, 50, 25, 100, 1}, 1, 0, 1, 255, {25, 0, 0, 50, 25, 100, 1}, 1, 1, 255},
        {{200, 100, -180, 1, 1000, 1, 0}, 255, 1, 1, 1, {200, 100, -180, 1, 1000, 1, 0}, 255, 1, 1},
        // Out of range values are clamped; threshold 0 becomes 1.
        {{900, -3, 270, 0, 0, 500, 1}, 0, 0, 1, 30, {200, 0, 180, 1, 1, 100, 1}, 1, 1, 30},
        // scaleOn 0 reads as scale on at 255.
        {{25, 0, 0, 50, 25, 100, 1}, 5, 0, 0, 17, {25, 0, 0, 50, 25, 100, 1}, 5, 1, 255},
    };
    for (const auto& c : cases) {
        const auto& v = c.seven;
        const auto bytes = RecordBytes({v[0], v[1], v[2], v[3], v[4], v[5], v[6]}, c.threshold, c.manual,
                                       c.scaleOn, c.scale, "name", 0);
        C_BrushDefinition brush;
        ASSERT_TRUE(ReadFrom(brush, bytes));
        const auto& e = c.expected;
        EXPECT_EQ(brush.m_diameter, e[0]);
        EXPECT_EQ(brush.m_hardness, e[1]);
        EXPECT_EQ(brush.m_angle, e[2]);
        EXPECT_EQ(brush.m_roundness, e[3]);
        EXPECT_EQ(brush.m_spacing, e[4]);
        EXPECT_EQ(brush.m_density, e[5]);
        EXPECT_EQ(brush.m_spacingOn, e[6]);
        EXPECT_EQ(brush.m_threshold, c.expectedThreshold);
        EXPECT_EQ(brush.m_thresholdManual, c.manual);
        EXPECT_EQ(brush.m_scaleOn, c.expectedScaleOn);
        EXPECT_EQ(brush.m_scale, c.expectedScale);
        EXPECT_STREQ(brush.m_name, "name");
        EXPECT_EQ(brush.GetPictureMode(), C_BrushDefinition::kComputedTip);
        // Written again, a valid record comes back byte for byte.
        if (&c == &cases[0] || &c == &cases[1]) {
            // Comparing addresses picks out the first two rows, which works only because the loop
            // takes c by reference. The other two are changed by the read, so their written bytes
            // would differ from the input.
            EXPECT_EQ(Written(brush), bytes);
        }
    }
}

TEST_F(BrushRecord, ReadsRawPictureKinds) {
    const std::vector<std::int32_t> seven = {25, 0, 0, 50, 25, 100, 1};
    auto one = RecordBytes(seven, 1, 0, 1, 255, "", 1);
    PutRawPicture(one, 3, 2, false, 77);
    C_BrushDefinition brush;
    ASSERT_TRUE(ReadFrom(brush, one));
    EXPECT_EQ(brush.GetPictureMode(), C_BrushDefinition::kOnePicture);
    ASSERT_TRUE(brush.m_picture);
    EXPECT_TRUE(brush.m_picture->HasGreyPalette());
    EXPECT_EQ(*brush.m_picture->GetPixelAddress(2, 1), 77);
    EXPECT_TRUE(brush.m_pictureData.empty());

    auto two = RecordBytes(seven, 1, 0, 1, 255, "", 2);
    PutRawPicture(two, 3, 2, false, 77);
    PutRawPicture(two, 3, 2, true, 9);
    ASSERT_TRUE(ReadFrom(brush, two));
    EXPECT_EQ(brush.GetPictureMode(), C_BrushDefinition::kTwoPictures);
    ASSERT_TRUE(brush.m_colourPicture);
    EXPECT_EQ(brush.m_colourPicture->GetPixelColor(2, 1), RGB(9, 9, 9));

    struct Bad {
        const char* name;
        int kind, w1, h1, w2, h2;
    };
    // Each row breaks one rule: a side above 200, a side of 0, two pictures of unequal size, or a
    // kind outside 0 to 4. In the third row 3 x 2 and 2 x 3 have the same area, so comparing pixel
    // counts would not catch it.
    const Bad bad[] = {
        {"width 201", 1, 201, 5, 0, 0}, {"height 0", 1, 5, 0, 0, 0}, {"sizes differ", 2, 3, 2, 2, 3},
        {"kind 5", 5, 3, 2, 0, 0},      {"kind -1", -1, 3, 2, 0, 0},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        auto bytes = RecordBytes(seven, 1, 0, 1, 255, "", b.kind);
        PutRawPicture(bytes, b.w1, b.h1, false, 1);
        if (b.w2 > 0)
            PutRawPicture(bytes, b.w2, b.h2, true, 1);
        C_BrushDefinition failed;
        // The brush starts with a picture, so the checks below show that a failed read drops the
        // old one instead of leaving it.
        failed.m_pictureMode = C_BrushDefinition::kOnePicture;
        failed.m_picture = Grey(2, 2, 1);
        EXPECT_FALSE(ReadFrom(failed, bytes));
        EXPECT_EQ(failed.GetPictureMode(), C_BrushDefinition::kComputedTip);
        EXPECT_FALSE(failed.m_picture);
        EXPECT_FALSE(failed.m_colourPicture);
        EXPECT_EQ(failed.m_diameter, 25);
    }
}

TEST_F(BrushRecord, KeptPictureBytesAreWrittenBackUnchanged) {
    const auto first = TwoPictureRecord();
    EXPECT_EQ(codec_.writes, 2);
    EXPECT_EQ(codec_.lastQuality, 75);
    EXPECT_FALSE(codec_.lastGreyscale);  // the colour picture came last
    C_BrushDefinition brush;
    ASSERT_TRUE(ReadFrom(brush, first));
    // The codec is told the brush pictures' side limit.
    EXPECT_EQ(codec_.lastMaxSide, kBrushMaxPictureSide);
    EXPECT_EQ(brush.GetPictureMode(), C_BrushDefinition::kTwoPictures);
    EXPECT_FALSE(brush.m_pictureData.empty());
    EXPECT_FALSE(brush.m_colourPictureData.empty());
    // A picture's end offset counts from the start of the stream: a record
    // after 10 other bytes stores offsets 10 larger, and still reads.
    const int writesBefore = codec_.writes;
    CMemFile shifted;
    const BYTE pad[10] = {};
    shifted.Write(pad, 10);
    ASSERT_TRUE(brush.Write(shifted));
    EXPECT_EQ(codec_.writes, writesBefore);  // nothing re-encoded
    auto bytes = shifted.Detach();
    EXPECT_EQ(LoadI32LE(bytes.data() + 10 + 137), LoadI32LE(first.data() + 137) + 10);
    const auto firstEnd = static_cast<size_t>(LoadI32LE(first.data() + 137));
    // The coded bytes run from 141, just after the offset word, up to the end offset. In the
    // shifted copy they run from 151 to that offset plus 10.
    const std::vector<BYTE> payload(first.begin() + 141,
                                    first.begin() + static_cast<std::ptrdiff_t>(firstEnd));
    EXPECT_EQ(brush.m_pictureData, payload);
    EXPECT_EQ(
        std::vector<BYTE>(bytes.begin() + 151, bytes.begin() + static_cast<std::ptrdiff_t>(firstEnd + 10)),
        payload);
    CMemFile in(bytes.data(), bytes.size());
    // Read starts at the current position, so the file has to be moved past the padding first. The
    // offsets in the record still count from 0.
    in.Seek(10, CFile::begin);
    C_BrushDefinition again;
    ASSERT_TRUE(again.Read(in));
    EXPECT_EQ(again.m_pictureData, brush.m_pictureData);
    EXPECT_EQ(again.m_colourPictureData, brush.m_colourPictureData);
}

TEST_F(BrushRecord, PictureKindsNeedTheirChecks) {
    struct Case {
        const char* name;
        std::unique_ptr<C_Image> (*first)();
        std::unique_ptr<C_Image> (*second)();
    };
    const Case cases[] = {
        {"second greyscale", [] { return Grey(4, 4, 1); }, [] { return Grey(4, 4, 1); }},
        {"sizes differ", [] { return Grey(4, 4, 1); }, [] { return Colour(4, 3, 0); }},
        {"first in colour", [] { return Colour(4, 4, 0); }, [] { return Colour(4, 4, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C_BrushDefinition brush;
        brush.m_pictureMode = C_BrushDefinition::kTwoPictures;
        brush.m_picture = c.first();
        brush.m_colourPicture = c.second();
        // Written expects success here: the writer accepts these pairs, and the rules for two
        // pictures (first grey, second in colour, same size) are enforced on reading.
        const auto bytes = Written(brush);
        C_BrushDefinition read;
        EXPECT_FALSE(ReadFrom(read, bytes));
        EXPECT_EQ(read.GetPictureMode(), C_BrushDefinition::kComputedTip);
        EXPECT_FALSE(read.m_picture);
        // The first picture may have been decoded before the pair was refused, so its kept bytes
        // have to be cleared as well.
        EXPECT_TRUE(read.m_pictureData.empty());
    }
}

// A coded picture larger than 200 x 200 would overrun the tip image when
// rendered: it fails the read like a raw one.
TEST_F(BrushRecord, CodedPictureOverTheLimitFails) {
    // The limit applies to each side and includes 200: 201 x 10 fails although it has far fewer
    // pixels than 200 x 200.
    for (const auto& [w, h, ok] : {std::tuple{200, 200, true}, {201, 10, false}, {10, 201, false}}) {
        C_BrushDefinition brush;
        brush.m_pictureMode = C_BrushDefinition::kOnePicture;
        brush.m_picture = Grey(w, h, 5);
        const auto bytes = Written(brush);
        C_BrushDefinition read;
        EXPECT_EQ(ReadFrom(read, bytes), ok) << w << "x" << h;
        EXPECT_EQ(read.m_picture != nullptr, ok);
    }
}

// The end offset must lie past the length word and inside the file before
// the codec is asked for anything.
TEST_F(BrushRecord, BadEndOffsetFailsBeforeDecoding) {
    C_BrushDefinition brush;
    brush.m_pictureMode = C_BrushDefinition::kOnePicture;
    brush.m_picture = Grey(3, 3, 5);
    const auto good = Written(brush);
    const auto length = static_cast<std::int32_t>(good.size());
    // 137 + 4 is the first byte after the offset word and would mean an empty picture, while 137 +
    // 3 ends inside the word. length + 1 lies one byte beyond the file, and 0x7FFFFFFF would
    // overflow if anything were added to it.
    for (std::int32_t end : {137 + 4, 137 + 3, 0, -1, length + 1, 0x7FFFFFFF}) {
        auto bytes = good;
        StoreI32LE(bytes.data() + 137, end);
        codec_.reads = 0;
        C_BrushDefinition read;
        EXPECT_FALSE(ReadFrom(read, bytes)) << end;
        EXPECT_EQ(codec_.reads, 0) << end;
        EXPECT_EQ(read.GetPictureMode(), C_BrushDefinition::kComputedTip);
    }
}

TEST_F(BrushRecord, WithoutCodecPicturesFail) {
    const auto bytes = TwoPictureRecord();
    // The record has to be built first, while the codec is still registered. From here on neither
    // reading nor writing a coded picture can succeed.
    SetBrushPictureCodec(nullptr);
    C_BrushDefinition read;
    EXPECT_FALSE(ReadFrom(read, bytes));
    EXPECT_EQ(read.GetPictureMode(), C_BrushDefinition::kComputedTip);
    C_BrushDefinition brush;
    brush.m_pictureMode = C_BrushDefinition::kOnePicture;
    brush.m_picture = Grey(3, 3, 5);
    Written(brush, false);
}

// Every shorter stream fails without a picture left behind; a damaged byte
// anywhere never breaks the brush's invariants.
TEST_F(BrushRecord, TruncatedAndCorruptedRecords) {
    const auto good = TwoPictureRecord();
    for (size_t n = 0; n < good.size(); ++n) {
        C_BrushDefinition brush;
        std::vector<BYTE> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_FALSE(ReadFrom(brush, cut)) << n;
        ASSERT_EQ(brush.GetPictureMode(), C_BrushDefinition::kComputedTip) << n;
        ASSERT_FALSE(brush.m_picture) << n;
        ASSERT_FALSE(brush.m_colourPicture) << n;
    }
    for (size_t i = 0; i < good.size(); ++i) {
        // 0xFF inverts the whole byte and 0x80 only its top bit, which turns small values into
        // large or negative ones.
        for (BYTE flip : {BYTE{0xFF}, BYTE{0x80}}) {
            auto bytes = good;
            bytes[i] ^= flip;
            C_BrushDefinition brush;
            const bool ok = ReadFrom(brush, bytes);
            if (!ok || brush.GetPictureMode() == C_BrushDefinition::kComputedTip) {
                ASSERT_FALSE(brush.m_picture) << i;
                continue;
            }
            // The kind byte 4 becomes 0xFB or 0x84 when damaged, neither of them a known kind. A
            // read that succeeds therefore still has kind 4 and must hold both pictures.
            ASSERT_TRUE(brush.m_picture && brush.m_colourPicture) << i;
            int w = 0, h = 0;
            brush.m_picture->GetSize(w, h);
            ASSERT_LE(w, 200);
            ASSERT_LE(h, 200);
            ASSERT_TRUE(brush.m_picture->IsSameSize(*brush.m_colourPicture)) << i;
        }
    }
}

}  // namespace brush_record_test
