/*
 * Builds Exif blocks in memory, has C_ExifInfo parse them and checks the resulting tag tree,
 * lookup index, raw copy and path. CameraBlock supplies a full four-directory block, LoadBytes
 * hands bytes to Load, and ExpectEmpty states what an emptied object looks like. The tests
 * separate two kinds of damage: a broken header, directory or IPTC dataset makes Load return 0 and
 * leaves nothing behind, while a value lying outside the block costs that one tag. The last test
 * drives a C_ExifTag directly through ReadEntry, with no C_ExifInfo around it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "browser/exif/ExifInfo.h"
#include "browser/exif/tests/ExifTestBlocks.h"

namespace exif_info_test {

using namespace exiftest;

namespace {

// ASSERT_EQ needs a void function and leaves just this helper when it fails, so the calling test
// would carry on. Clearing first lets one MemBuffer serve several blocks in a row; Append reports
// success as 0.
void Fill(MemBuffer& buffer, const Bytes& bytes) {
    buffer.Clear();
    ASSERT_EQ(buffer.Append(std::uint32_t(bytes.size()), bytes.data()), 0);
}

// The MemBuffer is gone when this returns, so whatever a test reads later through GetRawBlock must
// be held by info itself. A null path is accepted and reads back as "". The result is Load's own:
// 1 for a parsed block, 0 for a refused one.
int LoadBytes(C_ExifInfo& info, const Bytes& bytes, const char* path = "photo.jpg") {
    MemBuffer buffer;
    buffer.Append(std::uint32_t(bytes.size()), bytes.data());
    return info.Load(path, &buffer);
}

// The index is checked apart from the children because it holds pointers to tags: entries that
// outlived the tree would dangle.
void ExpectEmpty(const C_ExifInfo& info) {
    EXPECT_EQ(info.GetRoot().GetChildCount(), 0u);
    EXPECT_TRUE(info.GetRoot().GetIndex().empty());
    EXPECT_EQ(info.GetPath(), "");
    EXPECT_EQ(info.GetRawBlock().GetSize(), 0u);
}

// A camera-like block: IFD0 -> IFD1 chain, Exif and GPS sub-directories.
Bytes CameraBlock(bool be) {
    // With 8, 2, 8 and 2 entries the directories take 102, 30, 102 and 30 bytes. They start at 8,
    // 110, 140 and 242 from the TIFF header, and the long values follow at 272. Adding an entry
    // shifts all this and breaks the counts and cut positions used in the tests.
    Ifd ifd0;
    ifd0.entries = {
        AsciiEntry(0x010F, "Camera"),               // Make: at an offset
        AsciiEntry(0x0110, "X1"),                   // Model: inline
        {0x0112, 3, 1, Shorts(be, {3})},            // Orientation
        {0x011A, 5, 1, Rationals(be, {{300, 1}})},  // XResolution
        {0x0128, 3, 1, Shorts(be, {2})},            // ResolutionUnit
        {0x0213, 3, 2, Shorts(be, {7, 9})},         // two shorts inline
        {EXIF_TAG_EXIF_IFD, 4, 1, {}, 2},
        {EXIF_TAG_GPS_IFD, 4, 1, {}, 3},
    };
    // The link here and the pointer references 2 and 3 above are indexes into the list given to
    // BuildExif at the end, so reordering that list means changing them too.
    ifd0.next = 1;
    Ifd ifd1;
    ifd1.entries = {
        {0x011A, 5, 1, Rationals(be, {{72, 1}})},  // repeated XResolution: dropped
        {0x0201, 4, 1, Longs(be, {1234})},         // JPEGInterchangeFormat
    };
    Ifd exif;
    exif.entries = {
        {0x829A, 5, 1, Rationals(be, {{1, 250}})},          // ExposureTime
        {0x9204, 10, 1, Rationals(be, {{0xFFFFFFFF, 3}})},  // ExposureBias -1/3
        {0x8827, 3, 2, Shorts(be, {100, 200})},             // ISO, two values inline
        {0xA210, 3, 1, Shorts(be, {3})},                    // FocalPlaneResolutionUnit
        {0x9000, 7, 4, {'0', '2', '3', '0'}},               // ExifVersion
        {0xA005, 4, 1, Longs(be, {8})},                     // Interoperability: kept, not followed
        {0x920A, 3, 4, Shorts(be, {1, 2, 65535, 4})},       // shorts at an offset
        {0x9201, 9, 2, Longs(be, {0xFFFFFFFE, 5})},         // SLONGs at an offset
    };
    Ifd gps;
    gps.entries = {
        AsciiEntry(0x0001, "N"),
        {0x0002, 5, 3, Rationals(be, {{52, 1}, {30, 1}, {1234, 100}})},
    };
    // The GPS latitude must remain the last long value: a later test drops the final byte of this
    // block and expects to lose that tag alone.
    return BuildExif(be, {ifd0, ifd1, exif, gps});
}

}  // namespace

class ExifCameraBlock : public ::testing::TestWithParam<bool> {};

TEST_P(ExifCameraBlock, BuildsTheTreeInEitherByteOrder) {
    const bool be = GetParam();
    const Bytes block = CameraBlock(be);
    C_ExifInfo info;
    ASSERT_EQ(LoadBytes(info, block, "a.jpg"), 1);
    EXPECT_EQ(info.GetPath(), "a.jpg");
    ASSERT_EQ(info.GetRawBlock().GetSize(), block.size());
    // The sizes are asserted equal first, since std::equal reads block.size() bytes from the raw
    // copy.
    EXPECT_TRUE(std::equal(block.begin(), block.end(), info.GetRawBlock().GetData()));

    const C_ExifTag& root = info.GetRoot();
    EXPECT_TRUE(root.IsRoot());
    EXPECT_EQ(root.IsBigEndian(), be ? 1u : 0u);
    EXPECT_EQ(root.GetValue(), 0xFFFFFFFFu);
    // IFD0's eight entries, then IFD1's JPEGInterchangeFormat (its XResolution is dropped).
    ASSERT_EQ(root.GetChildCount(), 9u);
    EXPECT_EQ(root.GetChild(8)->GetId(), 0x0201);
    EXPECT_EQ(root.GetChild(8)->GetInlineValue(), 1234u);
    // Entry offsets count from the start of the block, not from the TIFF header: 6 signature
    // bytes, 8 header bytes and the 2-byte entry count give 16. The next entry lies 12 bytes on,
    // at 28.
    EXPECT_EQ(root.GetChild(0)->GetEntryOffset(), 6u + 8 + 2);
    EXPECT_EQ(root.GetChild(1)->GetEntryOffset(), 6u + 8 + 2 + 12);

    C_ExifTag* make = root.FindTag(0x010F);
    ASSERT_NE(make, nullptr);
    EXPECT_EQ(make->GetText(), "Camera");
    // The size includes the terminating NUL, six letters plus one, while the text above leaves it
    // out.
    EXPECT_EQ(make->GetValueSize(), 7u);
    EXPECT_EQ(root.FindTag(0x0110)->GetText(), "X1");
    EXPECT_EQ(root.FindTag(0x0112)->GetInlineValue(), 3u);
    EXPECT_EQ(root.FindTag(0x0213)->GetInlineElement(0), 7u);
    EXPECT_EQ(root.FindTag(0x0213)->GetInlineElement(1), 9u);
    // Two shorts fill the four-byte field; an index equal to the count gives 0 instead of reading
    // on.
    EXPECT_EQ(root.FindTag(0x0213)->GetInlineElement(2), 0u);

    double resolution = 0;
    C_ExifTag* xres = root.FindTag(0x011A);
    ASSERT_EQ(xres->GetRationalValue(resolution), 1);
    EXPECT_EQ(resolution, 300.0);  // IFD0's, not IFD1's
    EXPECT_EQ(xres->GetParent(), &root);
    EXPECT_EQ(xres->GetResolutionUnitTag(), root.FindTag(0x0128));

    C_ExifTag* exifPointer = root.FindTag(EXIF_TAG_EXIF_IFD);
    // The sub-directory's tags hang below its pointer tag, yet root.FindTag finds them too, so
    // lookup covers the whole tree and not just direct children.
    ASSERT_EQ(exifPointer->GetChildCount(), 8u);
    C_ExifTag* exposure = root.FindTag(0x829A);
    EXPECT_EQ(exposure->GetParent(), exifPointer);
    std::int64_t n = 0, d = 0;
    ASSERT_EQ(exposure->GetRational(0, n, d), 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(d, 250);
    EXPECT_EQ(exposure->GetRational(1, n, d), 0);
    ASSERT_EQ(root.FindTag(0x9204)->GetRational(0, n, d), 1);
    // Type 10 holds signed rationals, so the stored 0xFFFFFFFF must come back as -1 in the 64-bit
    // n, not as 4294967295.
    EXPECT_EQ(n, -1);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(root.FindTag(0x8827)->GetInlineElement(1), 200u);
    EXPECT_EQ(exposure->GetFocalPlaneUnitTag(), root.FindTag(0xA210));
    EXPECT_EQ(root.FindTag(0x9000)->GetInlineElement(3), unsigned('0'));
    // The value 8 is IFD0's own offset, so it would point at a real directory; the tag still stays
    // a leaf.
    EXPECT_EQ(root.FindTag(0xA005)->GetChildCount(), 0u);
    C_ExifTag* shorts = root.FindTag(0x920A);
    // SHORT is unsigned, so 0xFFFF stays 65535. The SLONG 0xFFFFFFFE further down is signed and
    // reads as -2.
    EXPECT_EQ(shorts->GetElement(2), 65535);
    EXPECT_EQ(shorts->GetElement(3), 4);
    EXPECT_EQ(shorts->GetElement(4), 0);
    EXPECT_EQ(root.FindTag(0x9201)->GetElement(0), -2);
    EXPECT_FALSE(exposure->IsInGpsIfd());

    C_ExifTag* latitude = root.FindTag(0x0002);
    EXPECT_TRUE(latitude->IsInGpsIfd());
    EXPECT_EQ(latitude->GetParent(), root.FindTag(EXIF_TAG_GPS_IFD));
    double seconds = 0;
    ASSERT_EQ(latitude->GetRationalValue(2, seconds), 1);
    EXPECT_DOUBLE_EQ(seconds, 12.34);
    EXPECT_EQ(root.FindTag(0x0001)->GetText(), "N");

    // The index holds every tag once, sorted by id.
    const auto& index = root.GetIndex();
    // Nineteen tags: the root's nine, eight under the Exif pointer and two under the GPS pointer.
    // The dropped XResolution of IFD1 must not appear here.
    EXPECT_EQ(index.size(), 9u + 8 + 2);
    EXPECT_TRUE(std::is_sorted(index.begin(), index.end(), [](const C_ExifTag* a, const C_ExifTag* b) {
        return a->GetId() < b->GetId();
    }));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ExifCameraBlock, ::testing::Values(false, true));

TEST(ExifInfo, SubDirectoriesAreWalkedInTheOrderTheirPointersWereMet) {
    // Both sub-directories hold tag 5; the one walked first keeps it.
    for (bool gpsFirst : {false, true}) {
        Ifd ifd0;
        Entry exifPointer{EXIF_TAG_EXIF_IFD, 4, 1, {}, 1};
        Entry gpsPointer{EXIF_TAG_GPS_IFD, 4, 1, {}, 2};
        ifd0.entries = gpsFirst ? std::vector<Entry>{gpsPointer, exifPointer}
                                : std::vector<Entry>{exifPointer, gpsPointer};
        // The Exif directory lies before the GPS one in the block in both rounds, at 38 and 56
        // from the TIFF header. With gpsFirst the later one must still win tag 5, so the order of
        // the pointers decides, not the position.
        Ifd exif{{{5, 3, 1, Shorts(false, {1})}}};
        Ifd gps{{{5, 3, 1, Shorts(false, {2})}}};
        C_ExifInfo info;
        ASSERT_EQ(LoadBytes(info, BuildExif(false, {ifd0, exif, gps})), 1);
        EXPECT_EQ(info.GetRoot().FindTag(5)->GetInlineValue(), gpsFirst ? 2u : 1u);
        EXPECT_EQ(info.GetRoot().FindTag(5)->IsInGpsIfd(), gpsFirst);
    }
}

TEST(ExifInfo, CyclesOfDirectoriesEnd) {
    Ifd ifd0{{{0x0100, 4, 1, Longs(true, {1}), -1}, {EXIF_TAG_EXIF_IFD, 4, 1, {}, 1}}, 0};  // chain to itself
    Ifd exif{{{0x9000, 4, 1, Longs(true, {2})}, {EXIF_TAG_GPS_IFD, 4, 1, {}, 0}}, 1};       // back to IFD0
    C_ExifInfo info;
    ASSERT_EQ(LoadBytes(info, BuildExif(true, {ifd0, exif})), 1);
    // Four distinct tags exist: 0x0100, the Exif pointer, 0x9000 and the GPS pointer. Coming back
    // to a directory adds nothing to the index.
    EXPECT_EQ(info.GetRoot().GetIndex().size(), 4u);
}

TEST(ExifInfo, EmptyDirectoryOffsetGivesAnEmptyTreeAndKeepsTheBlock) {
    // This is the shortest block with a complete header: 6 signature bytes and 8 of TIFF header.
    // An IFD0 offset of 0 means no directory and counts as success, unlike an offset pointing
    // outside the block.
    const Bytes block = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 0x2A, 0, 0, 0, 0};
    C_ExifInfo info;
    ASSERT_EQ(LoadBytes(info, block, nullptr), 1);
    EXPECT_FALSE(info.HasTags());
    EXPECT_EQ(info.GetRawBlock().GetSize(), block.size());
    EXPECT_EQ(info.GetPath(), "");
}

TEST(ExifInfo, DamagedBlocksLeaveTheInformationEmpty) {
    const Bytes good = CameraBlock(false);
    struct Case {
        const char* name;
        Bytes block;
    };
    // In the last case 0xFFFFFFFD plus the 6 signature bytes would wrap to 3 in 32 bits and seem
    // to lie inside the block, so the bounds check has to survive overflow.
    std::vector<Case> cases = {
        {"five bytes", {'E', 'x', 'i', 'f', 0}},
        {"no zero bytes", {'E', 'x', 'i', 'f', 'x', 'x', 'I', 'I', 0x2A, 0, 8, 0, 0, 0}},
        {"xmp", Ascii("http://ns.adobe.com/xap/1.0/")},
        {"unknown order", {'E', 'x', 'i', 'f', 0, 0, 'I', 'M', 0x2A, 0, 8, 0, 0, 0}},
        {"no ifd0 offset", {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 8, 0}},
        {"ifd0 past the end", {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 0xF0, 0, 0, 0}},
        {"ifd0 near 2^32", {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 0xFD, 0xFF, 0xFF, 0xFF}},
    };
    // Cut inside the directories: one byte short of the last one's end, and earlier.
    for (std::size_t cut : {std::size_t(6 + 8 + 102 + 30 + 102 + 30 - 1), std::size_t(30), std::size_t(17)})
        cases.push_back({"truncated", Bytes(good.begin(), good.begin() + cut)});
    // The cuts show that one incomplete directory refuses the whole block. At 277 bytes just the
    // last byte of the GPS directory's chain link is missing, and at 30 the cut falls inside
    // IFD0's second entry.
    for (const Case& c : cases) {
        C_ExifInfo info;
        ASSERT_EQ(LoadBytes(info, good), 1);  // a previous load is dropped too
        EXPECT_EQ(LoadBytes(info, c.block), 0) << c.name;
        ExpectEmpty(info);
    }
}

TEST(ExifInfo, AnEntryWhoseValueLiesOutsideTheBlockIsSkipped) {
    // A camera block with one bad vendor entry in IFD0.
    struct Bad {
        const char* name;
        std::uint16_t type;
        std::uint32_t count;
        // For the wrapping case, 0xFFFFFFFC plus 16 bytes is 12 in 32-bit arithmetic, which would
        // pass a naive end check.
        std::uint32_t offset;
    } bads[] = {
        {"offset past the end", 7, 16, 0x1000},
        {"offset wraps", 7, 16, 0xFFFFFFFC},
        {"size beyond 32 bits", 12, 0x20000000, 8},  // 2^29 DOUBLEs are 2^32 bytes
    };
    for (bool be : {false, true}) {
        for (const Bad& bad : bads) {
            Ifd ifd0;
            ifd0.entries = {
                AsciiEntry(0x010F, "Camera"),               // Make
                AsciiEntry(0x0110, "X1"),                   // Model
                {0xC4A5, bad.type, bad.count, Bytes(4)},    // its value field is set below
                {0x011A, 5, 1, Rationals(be, {{300, 1}})},  // XResolution
                {EXIF_TAG_EXIF_IFD, 4, 1, {}, 1},
                {EXIF_TAG_GPS_IFD, 4, 1, {}, 2},
            };
            Ifd exif{{AsciiEntry(0x9003, "2006:05:04 03:02:01")}};  // DateTimeOriginal
            Ifd gps{
                {AsciiEntry(0x0001, "N"), {0x0002, 5, 3, Rationals(be, {{52, 1}, {30, 1}, {1234, 100}})}}};
            Bytes block = BuildExif(be, {ifd0, exif, gps});
            Bytes field;
            Put32(field, be, bad.offset);
            // The vendor entry is the third in IFD0, so its value field starts at 6 + 8 + 2 + 2 *
            // 12 + 8 = 48; the last 8 skip its tag, type and count. Its four placeholder bytes
            // were stored inline, so nothing else moves.
            std::copy(field.begin(), field.end(), block.begin() + 6 + 8 + 2 + 2 * 12 + 8);

            C_ExifInfo info;
            ASSERT_EQ(LoadBytes(info, block), 1) << be << " " << bad.name;
            const C_ExifTag& root = info.GetRoot();
            EXPECT_EQ(root.FindTag(0xC4A5), nullptr);
            ASSERT_EQ(root.GetChildCount(), 5u);
            // The skipped entry leaves no gap: the tag after it takes its place as the third
            // child.
            EXPECT_EQ(root.GetChild(2)->GetId(), 0x011A);
            EXPECT_EQ(root.FindTag(0x010F)->GetText(), "Camera");
            EXPECT_EQ(root.FindTag(0x0110)->GetText(), "X1");
            double value = 0;
            ASSERT_EQ(root.FindTag(0x011A)->GetRationalValue(value), 1);
            EXPECT_EQ(value, 300.0);
            const C_ExifTag* date = root.FindTag(0x9003);
            ASSERT_NE(date, nullptr);
            EXPECT_EQ(date->GetText(), "2006:05:04 03:02:01");
            EXPECT_EQ(date->GetParent(), root.FindTag(EXIF_TAG_EXIF_IFD));
            const C_ExifTag* latitude = root.FindTag(0x0002);
            ASSERT_NE(latitude, nullptr);
            EXPECT_TRUE(latitude->IsInGpsIfd());
            ASSERT_EQ(latitude->GetRationalValue(2, value), 1);
            EXPECT_DOUBLE_EQ(value, 12.34);
            EXPECT_EQ(root.FindTag(0x0001)->GetText(), "N");
            // Five tags from IFD0, one from the Exif directory and two from the GPS directory.
            EXPECT_EQ(root.GetIndex().size(), 8u);
            // The block is kept whole, so a save writes it back as it came.
            ASSERT_EQ(info.GetRawBlock().GetSize(), block.size());
            EXPECT_TRUE(std::equal(block.begin(), block.end(), info.GetRawBlock().GetData()));
            EXPECT_EQ(info.GetPath(), "photo.jpg");
        }
    }

    // A block cut inside its last value (the GPS latitude) loses only that tag.
    const Bytes camera = CameraBlock(false);
    C_ExifInfo info;
    ASSERT_EQ(LoadBytes(info, Bytes(camera.begin(), camera.end() - 1)), 1);
    EXPECT_EQ(info.GetRoot().FindTag(0x0002), nullptr);
    EXPECT_EQ(info.GetRoot().GetIndex().size(), 9u + 8 + 1);
    EXPECT_EQ(info.GetRoot().FindTag(0x0001)->GetText(), "N");
}

TEST(ExifInfo, RightsHolderTextJoinsPhotographerAndEditor) {
    struct Case {
        Bytes value;
        const char* text;
    } cases[] = {
        {{'S', 't', 'u', 'd', 'i', 'o', 0, ' ', ' ', 'D', 'e', 's', 'k', ' ', ' ', 0},
         "Studio; Editor: Desk"},
        {{0, 'D', 'e', 's', 'k', 0}, "Editor: Desk"},
        {{'S', 't', 'u', 'd', 'i', 'o', 0, 0}, "Studio"},
        {{'A', 0, 'B', 0, 'x', 'y'}, "A; Editor: B"},
        {{' ', 'A', 'l', 'o', 'n', 'e'}, "Alone"},
    };
    // The value holds the photographer, a NUL, then the editor. Blanks around each part are
    // trimmed, an empty part drops out, and anything after the second NUL is ignored: A, NUL, B,
    // NUL, xy gives "A; Editor: B".
    for (const Case& c : cases) {
        C_ExifInfo info;
        Entry e{EXIF_TAG_COPYRIGHT, 2, std::uint32_t(c.value.size()), c.value};
        ASSERT_EQ(LoadBytes(info, BuildExif(false, {Ifd{{e}}})), 1);
        EXPECT_EQ(info.GetRoot().FindTag(EXIF_TAG_COPYRIGHT)->GetText(), c.text);
    }
}

TEST(ExifInfo, IptcDatasetsAreSplitAlsoWhenStoredAsReversedWords) {
    const Bytes datasets = {0x1C, 0x02, 5,   0, 5, 'T', 'i', 't', 'l', 'e',  // 2:05 "Title"
                            0x1C, 0x02, 120, 0, 3, 'C', 'a', 'p'};           // 2:120 "Cap"
    Bytes reversed = datasets;
    reversed.resize(20, 0);
    // Each group of four bytes is turned round, so the opening 1C 02 05 00 becomes 00 05 02 1C.
    // The 18 bytes were first padded to 20 so that the last group is whole.
    for (std::size_t g = 0; g + 4 <= reversed.size(); g += 4)
        std::reverse(reversed.begin() + g, reversed.begin() + g + 4);
    Bytes padded = datasets;
    padded.resize(20, 0);  // trailing zeros after the datasets end the walk on the retry
    for (const Bytes& value : {datasets, reversed}) {
        C_ExifInfo info;
        Entry e{EXIF_TAG_IPTC_NAA, 7, std::uint32_t(value.size()), value};
        ASSERT_EQ(LoadBytes(info, BuildExif(true, {Ifd{{e}}})), 1);
        const C_ExifTag* tag = info.GetRoot().FindTag(EXIF_TAG_IPTC_NAA);
        // Once the value is split into records, the tag itself keeps no raw bytes, so readers must
        // go through the records.
        EXPECT_EQ(tag->GetValueSize(), 0u);
        EXPECT_EQ(tag->GetRawBytes(), nullptr);
        ASSERT_GE(tag->GetIptcRecordCount(), 2u);
        EXPECT_EQ(tag->GetIptcRecord(0)->GetDataset(), 5);
        EXPECT_STREQ(tag->GetIptcRecord(0)->GetText(), "Title");
        // Five letters plus a terminating NUL that the dataset does not contain; GetText relies on
        // it.
        EXPECT_EQ(tag->GetIptcRecord(0)->GetData().GetSize(), 6u);
        EXPECT_EQ(tag->GetIptcRecord(1)->GetDataset(), 120);
        EXPECT_STREQ(tag->GetIptcRecord(1)->GetText(), "Cap");
    }
    // A last dataset that does not fit fails the whole parse.
    Bytes bad = datasets;
    // Byte 14 is the low length byte of the second dataset, where three bytes remain.
    bad[14] = 40;  // "Cap" claims 40 bytes
    C_ExifInfo info;
    Entry e{EXIF_TAG_IPTC_NAA, 7, std::uint32_t(bad.size()), bad};
    EXPECT_EQ(LoadBytes(info, BuildExif(false, {Ifd{{e}}})), 0);
    ExpectEmpty(info);
}

TEST(ExifInfo, TakeFromMovesEverything) {
    C_ExifInfo source;
    ASSERT_EQ(LoadBytes(source, CameraBlock(true), "b.jpg"), 1);
    // Taken before the move, because the source's raw block is empty afterwards.
    const std::uint32_t size = source.GetRawBlock().GetSize();
    C_ExifInfo target;
    ASSERT_EQ(LoadBytes(target, CameraBlock(false), "old.jpg"), 1);
    target.TakeFrom(source);
    ExpectEmpty(source);
    EXPECT_EQ(source.GetRoot().GetId(), 0);
    EXPECT_EQ(target.GetPath(), "b.jpg");
    EXPECT_EQ(target.GetRawBlock().GetSize(), size);
    EXPECT_EQ(target.GetRoot().GetChildCount(), 9u);
    // The root lives inside each C_ExifInfo, so moving the tree has to point the children at the
    // new root; old parent pointers would lead into the source.
    EXPECT_EQ(target.GetRoot().GetChild(0)->GetParent(), &target.GetRoot());
    EXPECT_EQ(target.GetRoot().FindTag(0x829A)->GetParent()->GetParent(), &target.GetRoot());
    EXPECT_TRUE(target.GetRoot().IsRoot());
}

TEST(ExifTag, ValueAccessorsByType) {
    C_ExifTag tag;
    MemBuffer block;
    Fill(block, Bytes(16, 0));
    // Inline SBYTEs, little-endian field bytes 01 FF 00 00.
    ASSERT_EQ(tag.ReadEntry(nullptr, 0, 0, 1, 6, 2, 0x0000FF01, block, 6), 1);
    EXPECT_EQ(tag.GetInlineElement(0), 1u);
    // The byte 0xFF comes back unextended as 255, although type 6 is signed.
    EXPECT_EQ(tag.GetInlineElement(1), 0xFFu);
    EXPECT_EQ(tag.GetInlineElement(2), 0u);  // past the count
    EXPECT_EQ(tag.GetInlineValue(), 1u);
    double v = 1;
    EXPECT_EQ(tag.GetRationalValue(v), 0);
    // A rational with denominator 0 reads as 0.0.
    Fill(block, Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0});
    // The value offset 0 counts from the base 6 passed last, so the bytes read are 7 and 0. The
    // call still reports success.
    ASSERT_EQ(tag.ReadEntry(nullptr, 0, 1, 2, 5, 1, 0, block, 6), 1);
    EXPECT_EQ(tag.GetRationalValue(v), 1);
    EXPECT_EQ(v, 0.0);
    // A big-endian float at an offset is truncated toward zero.
    Fill(block, Bytes{0, 0, 0, 0, 0, 0, 0xC0, 0x60, 0, 0, 0x40, 0x20, 0, 0});  // -3.5, 2.5
    ASSERT_EQ(tag.ReadEntry(nullptr, 0, 1, 3, 11, 2, 0, block, 6), 1);
    EXPECT_EQ(tag.GetElement(0), -3);
    EXPECT_EQ(tag.GetElement(1), 2);
    EXPECT_EQ(tag.GetInlineElement(0), 0u);  // the value has raw bytes
    // An unknown type keeps its value field and nothing else.
    ASSERT_EQ(tag.ReadEntry(nullptr, 0, 0, 4, 99, 5, 0x12345678, block, 6), 1);
    // With no known element size, the field cannot be told apart as value or offset, so it is kept
    // as the plain number.
    EXPECT_EQ(tag.GetValue(), 0x12345678u);
    EXPECT_EQ(tag.GetValueSize(), 0u);
    EXPECT_EQ(tag.GetElement(0), 0);
}

}  // namespace exif_info_test
