/*
 * Pins the stored bytes of CatalogRecord and CatalogSettings and checks thumbnails kept as streams
 * in a CompoundStorage. The layout tests need no storage: they write through a CArchive over a
 * memory file, compare with bytes built by hand, then load complete or shortened data. The
 * thumbnail tests share a fixture that creates a storage for each test, and their records point to
 * it. A record finds its stream by its id, and its width, height and byte count decide whether and
 * how much of that stream is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "browser/CatalogRecord.h"
#include "browser/CompoundStorage.h"
#include "image/Image.h"
#include "platform/MemFile.h"
#include "platform/testing/TestEnv.h"

namespace {

class CatalogRecordTest : public TempFolderTest {
protected:
    // A fatal failure here makes the framework skip the test body, so the tests can use storage_
    // without checking it.
    void SetUp() override { ASSERT_TRUE(storage_.Create(Path("r.kzc").string(), TRUE)); }

    // An 8-bit image whose pixel at (x, stored row y) is x + 3y.
    static void MakeThumb(C_Image& image, int width, int height) {
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(image.Create(width, height, false, nullptr, 256));
        // Rows are addressed by GetRowBytes because they are padded to four bytes: 5 pixels occupy
        // 8. The cast keeps the low 8 bits, so at 128 x 128 the last pixel, 127 + 381 = 508, is
        // stored as 252.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.GetBits()[y * image.GetRowBytes() + x] = static_cast<BYTE>(x + 3 * y);
    }

    CompoundStorage storage_;
};

std::vector<BYTE> Stored(CatalogRecord& record) {
    CMemFile file;
    {
        // The inner scope destroys the archive before Detach, so whatever it still buffers has
        // reached the file by then.
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(record.Serialize(ar));
    }
    std::vector<BYTE> bytes = file.Detach();
    return bytes;
}

// Appends v low byte first: 640, or 0x280, becomes 80 02 00 00.
void Put32(std::vector<BYTE>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

}  // namespace

TEST(CatalogRecordLayout, StoresFourteenFieldsDelayBeforeFlag) {
    CatalogRecord record;
    record.SetPath("/p/\xC3\xA4.jpg");  // UTF-8 in memory, Windows-1252 on disk
    record.m_strTitle = "t";
    // Eight different bytes make the order visible: the low half, 0x05060708, is stored before the
    // high half.
    record.m_fileTime = MakeFileTime(0x0102030405060708ULL);
    record.m_nFileSize = 9;
    record.m_nWidth = 640;
    // A negative value must keep its bit pattern, appearing as 0xFFFFFFFE below.
    record.m_nHeight = -2;
    record.m_nThumbWidth = 50;
    record.m_nThumbHeight = 38;
    record.m_nThumbBytes = 38 * 52;
    record.m_nFormatType = 3;
    record.m_nRecordId = 17;
    record.m_nSlideDelay = 60;
    record.m_bTimedAdvance = TRUE;
    record.m_strDescription = "d";

    // A short string is one length byte and its characters, without a terminator. The length
    // counts converted bytes: the path takes 9 in UTF-8 but 8 on disk.
    std::vector<BYTE> expected = {8, '/', 'p', '/', 0xE4, '.', 'j', 'p', 'g', 1, 't'};
    for (std::uint32_t v :
         {0x05060708u, 0x01020304u, 9u, 640u, 0xFFFFFFFEu, 50u, 38u, 38u * 52u, 3u, 17u, 60u, 1u})
        Put32(expected, v);
    expected.insert(expected.end(), {1, 'd'});
    std::vector<BYTE> bytes = Stored(record);
    EXPECT_EQ(bytes, expected);

    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    CatalogRecord back;
    ASSERT_TRUE(back.Serialize(ar));
    // Storing the loaded record again compares every stored field at once.
    EXPECT_EQ(Stored(back), expected);
    EXPECT_EQ(back.GetPath(), "/p/\xC3\xA4.jpg");
    EXPECT_EQ(back.GetThumbStreamName(), "17");
    EXPECT_EQ(back.GetFullPath(0), "/p/\xC3\xA4.jpg");
    EXPECT_EQ(back.GetFullPath('D'), "D:/p/\xC3\xA4.jpg");

    // Cut anywhere: the read fails without throwing.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CMemFile part(bytes.data(), cut);
        CArchive in(&part, CArchive::load);
        CatalogRecord damaged;
        EXPECT_FALSE(damaged.Serialize(in)) << cut;
    }
}

TEST(CatalogRecordLayout, NamesOutsideTheCodePageSurviveInTheWideForm) {
    CatalogRecord record;
    record.SetPath("/p/\xE5\x86\x99.jpg");  // a CJK name: no byte in Windows-1252
    record.m_strTitle = "\xE5\x86\x99.jpg";
    record.m_strDescription = "\xE2\x82\xAC";  // the euro sign has one: stays narrow
    const std::vector<BYTE> bytes = Stored(record);
    // The wide form is the marker FF FE FF, a length in 16-bit units, here 8, then the units low
    // byte first, so 0x5199 appears as 99 51.
    const std::vector<BYTE> widePath = {0xFF, 0xFE, 0xFF, 8, '/', 0, 'p', 0, '/', 0, 0x99, 0x51};
    ASSERT_GE(bytes.size(), widePath.size());
    EXPECT_TRUE(std::equal(widePath.begin(), widePath.end(), bytes.begin()));
    // The description is the last field, so the record ends with its length 1 and 0x80, the euro
    // sign in Windows-1252. The form is thus chosen per string, not per record.
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - 2, bytes.end()), (std::vector<BYTE>{1, 0x80}));

    CMemFile file(const_cast<BYTE*>(bytes.data()), bytes.size());
    CArchive ar(&file, CArchive::load);
    CatalogRecord back;
    ASSERT_TRUE(back.Serialize(ar));
    EXPECT_EQ(back.GetPath(), record.GetPath());
    EXPECT_EQ(back.m_strTitle, record.m_strTitle);
    EXPECT_EQ(back.m_strDescription, record.m_strDescription);
}

TEST(CatalogSettingsLayout, Stores152BytesFieldByField) {
    CatalogSettings settings;
    settings.options.thumbnailSize = 128;
    settings.options.scanSubfolders = 1;
    // The reserved bytes follow eight 32-bit values, so index 119 lands at 32 + 119 = 151, the
    // last byte.
    settings.reserved[119] = 0xAB;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        settings.Store(ar);
    }
    std::vector<BYTE> bytes = file.Detach();
    ASSERT_EQ(bytes.size(), 152u);
    std::vector<BYTE> expected;
    // Only two options were set above; the other values are what a new CatalogSettings starts
    // with.
    for (std::uint32_t v : {128u, 1u, 1u, 1u, 1u, 0u, 1u, 1u})
        Put32(expected, v);
    expected.resize(152);
    expected[151] = 0xAB;
    EXPECT_EQ(bytes, expected);

    // One byte short is enough to fail. Load lets the archive's exception out, unlike
    // CatalogRecord::Serialize, which returns false, so its callers must catch.
    CMemFile short_(bytes.data(), 151);
    CArchive ar(&short_, CArchive::load);
    CatalogSettings back;
    EXPECT_THROW(back.Load(ar), CArchiveException);
}

TEST_F(CatalogRecordTest, ThumbnailsRoundTripAndAShorterOneReadsOnlyItsBytes) {
    C_Image big, small;
    MakeThumb(big, 128, 128);
    MakeThumb(small, 5, 3);
    // ReadThumbnail is given no buffer size, so the caller provides room for the largest
    // thumbnail.
    std::vector<BYTE> buffer(kCatalogMaxThumbBytes);
    {
        CatalogRecord record(&storage_);
        record.m_nRecordId = 4;
        ASSERT_TRUE(record.WriteThumbnail(big));
        // A width of 128 needs no padding: 128 * 128 = 16384.
        EXPECT_EQ(record.m_nThumbBytes, 16384);
        ASSERT_TRUE(record.ReadThumbnail(buffer.data()));
        EXPECT_EQ(std::memcmp(buffer.data(), big.GetBits(), 16384), 0);

        // The id reused: the stream is overwritten from its start, the old tail stays.
        ASSERT_TRUE(record.WriteThumbnail(small));
        // WriteThumbnail sets these fields from the image itself, replacing those of the big one.
        EXPECT_EQ(record.m_nThumbWidth, 5);
        EXPECT_EQ(record.m_nThumbHeight, 3);
        EXPECT_EQ(record.m_nThumbBytes, 3 * 8);
    }
    CatalogRecord reopened(&storage_);  // the stream opened again by name
    reopened.m_nRecordId = 4;
    reopened.m_nThumbWidth = 5;
    reopened.m_nThumbHeight = 3;
    reopened.m_nThumbBytes = 24;
    // The image's values reach only 4 + 3 * 2 = 10, so 0xEE marks a byte that was not written.
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    ASSERT_TRUE(reopened.ReadThumbnail(buffer.data()));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(buffer[static_cast<size_t>(y * 8 + x)], x + 3 * y);
    EXPECT_EQ(buffer[24], 0xEE);  // nothing past the thumbnail's bytes
}

TEST_F(CatalogRecordTest, ThumbnailsOutsideTheLimitsAreMissing) {
    C_Image image;
    MakeThumb(image, 10, 10);
    CatalogRecord record(&storage_);
    record.m_nRecordId = 1;
    ASSERT_TRUE(record.WriteThumbnail(image));
    std::vector<BYTE> buffer(kCatalogMaxThumbBytes);
    // A read that works first shows that the failures below come from the changed fields.
    ASSERT_TRUE(record.ReadThumbnail(buffer.data()));

    // Byte counts must match the padded rows exactly: 10 x 10 needs 12 * 10 = 120, so 100 and 121
    // both fail. 129 x 10 has the right count, 132 * 10, but is too wide. For -4 x -4 the product
    // is a plausible 16, so the signs need a check of their own.
    struct Case {
        int width, height, bytes;
    } const cases[] = {
        {0, 10, 0},    {10, 0, 0},        {129, 10, 1320}, {10, 129, 1548},   {10, 10, 100},
        {10, 10, 121}, {128, 129, 16512}, {-4, -4, 16},    {128, 128, 16385},
    };
    for (const Case& c : cases) {
        record.m_nThumbWidth = c.width;
        record.m_nThumbHeight = c.height;
        record.m_nThumbBytes = c.bytes;
        EXPECT_FALSE(record.HasValidThumbnail()) << c.width << "x" << c.height << " " << c.bytes;
        EXPECT_FALSE(record.ReadThumbnail(buffer.data())) << c.width << "x" << c.height << " " << c.bytes;
    }
    // Valid by its fields but longer than the stream: short read, missing.
    record.m_nThumbWidth = record.m_nThumbHeight = 128;
    // The stream holds only the 120 bytes of the 10 x 10 image, while these fields, consistent in
    // themselves, ask for 16384.
    record.m_nThumbBytes = 16384;
    EXPECT_TRUE(record.HasValidThumbnail());
    EXPECT_FALSE(record.ReadThumbnail(buffer.data()));

    // Only valid thumbnails are written.
    C_Image wide, colour;
    MakeThumb(wide, 129, 4);
    // 8 x 8 is within the limits, so this one is refused for its pixel format, not its size.
    ASSERT_TRUE(colour.Create(8, 8, true, nullptr, 0));
    EXPECT_FALSE(record.WriteThumbnail(wide));
    EXPECT_FALSE(record.WriteThumbnail(colour));

    // No storage: no stream.
    CatalogRecord loose;
    // These fields describe a valid 4 x 4 thumbnail, which leaves the absent storage as the reason
    // for the failures.
    loose.m_nThumbWidth = loose.m_nThumbHeight = 4;
    loose.m_nThumbBytes = 16;
    EXPECT_FALSE(loose.OpenThumbStream());
    EXPECT_FALSE(loose.ReadThumbnail(buffer.data()));
    EXPECT_FALSE(loose.WriteThumbnail(image));

    // A write that fails part-way leaves no thumbnail, not the old fields
    // over the new bytes.
    storage_.Release();
    // The same image was written successfully earlier, so the released storage is what fails here.
    // This has to stay the last step, as the record has no usable storage afterwards.
    EXPECT_FALSE(record.WriteThumbnail(image));
    EXPECT_FALSE(record.HasValidThumbnail());
}
