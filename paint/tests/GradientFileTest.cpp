/*
 * Checks that gradients survive saving and loading, and that damaged input yields an error or just
 * the records before the damage. Expected files are built byte by byte with GradientBytes and
 * compared with what the save functions write, or fed to the readers through a CMemFile. Two
 * readers of the list format are covered: the record reader, C_GradientModel::Read, which turns
 * down malformed records and clamps midpoints, and ParseGradientDataBytes, which accepts more and
 * keeps midpoints as stored. The built-in set is run through both, so their differences are pinned
 * down.
 */
#include "paint/GradientFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "formats/FormatResults.h"
#include "paint/tests/GradientTestUtil.h"
#include "platform/MemFile.h"
#include "platform/testing/TestEnv.h"

namespace gradient_file_test {

namespace {

std::vector<BYTE> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Turns built bytes into a model by way of the real record reader. The check is EXPECT, since
// gtest's ASSERT macros need a function returning void; after a failed read the test goes on with
// whatever the model holds.
C_GradientModel ReadRecord(const GradientBytes& record) {
    CMemFile f(record.b.data(), record.b.size());
    C_GradientModel g;
    EXPECT_EQ(g.Read(f), 1);
    return g;
}

// The tag's closing zero is written separately because Text adds only the characters. A version
// other than 1 makes a header that the reader must refuse.
GradientBytes FileHeader(int version = 1) {
    GradientBytes g;
    g.Text(GRADIENT_FILE_TAG).U8(0).I32(version);
    return g;
}

// Comes to 41 bytes: 28 of tag text, its zero, then version, count and default index at four bytes
// each. The truncation tests and the seek past the header rely on that 41. The count is written as
// given, so it may disagree with the records that follow.
GradientBytes DataHeader(std::int64_t count, std::int64_t defaultIndex, int version = 1) {
    GradientBytes g;
    g.Text(GRADIENT_DATA_TAG).U8(0).I32(version).I32(count).I32(defaultIndex);
    return g;
}

// Widens the bytes to int so that they compare with plain integer lists and print as numbers. The
// caller must keep n within the array.
std::vector<int> Span(const BYTE* p, int n) {
    return {p, p + n};
}

// Colours count only for kind 2, the one kind whose colour is stored in the file; for other kinds
// the field may differ without the stops being different. Entries past count are ignored.
bool SameStops(const C_GradientStops& a, const C_GradientStops& b) {
    if (a.count != b.count)
        return false;
    for (int i = 0; i < a.count; ++i) {
        if (a.positions[i] != b.positions[i] || a.midpoints[i] != b.midpoints[i] ||
            a.kinds[i] != b.kinds[i] || (a.kinds[i] == 2 && a.colors[i] != b.colors[i]))
            return false;
    }
    return true;
}

// EntryCount checks in the tests expect exactly one entry, so they depend on the folder holding
// nothing else when a test begins.
class GradientFileTest : public TempFolderTest {};

}  // namespace

TEST_F(GradientFileTest, SingleFileRoundTripsThroughTheTaggedHeader) {
    C_GradientModel g = ReadRecord(ValidRecord("Saved"));
    // The index is not part of the file: the byte comparison below leaves no room for it.
    g.storeIndex = 5;
    const auto path = Path("one.kzg");
    ASSERT_EQ(SaveGradientFile(path, g), FMT_OK);
    EXPECT_EQ(EntryCount(), 1u);  // nothing left beside it
    EXPECT_EQ(Bytes(ReadText(path)), FileHeader().Append(ValidRecord("Saved").b).b);

    C_GradientModel back;
    // Preset to a value that is neither 5 nor -1, so the check below shows that loading itself
    // resets the index.
    back.storeIndex = 9;
    ASSERT_EQ(LoadGradientFile(path, back), FMT_OK);
    EXPECT_STREQ(back.name, "Saved");
    EXPECT_EQ(back.storeIndex, -1);
    EXPECT_TRUE(SameStops(back.colorStops, g.colorStops));
    EXPECT_TRUE(SameStops(back.opacityStops, g.opacityStops));

    // Saving again replaces the file whole.
    C_GradientModel other = ReadRecord(ValidRecord("Second"));
    ASSERT_EQ(SaveGradientFile(path, other), FMT_OK);
    ASSERT_EQ(LoadGradientFile(path, back), FMT_OK);
    EXPECT_STREQ(back.name, "Second");
    EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(GradientFileTest, SingleFileErrors) {
    C_GradientModel g;
    EXPECT_EQ(LoadGradientFile(Path("missing.kzg"), g), FMT_OPEN_ERROR);
    EXPECT_EQ(SaveGradientFile(Path("no-folder") / "x.kzg", ReadRecord(ValidRecord())), FMT_CREATE_ERROR);

    // The buffer is too small for the header and record together and cannot grow, so the write
    // fails partway and must come back as an error code.
    BYTE small[30];
    CMemFile fixed(small, sizeof small);
    EXPECT_EQ(WriteGradientFile(fixed, ReadRecord(ValidRecord())), FMT_WRITE_ERROR);

    const std::vector<BYTE> good = FileHeader().Append(ValidRecord().b).b;
    std::vector<BYTE> badTag = good;
    badTag[3] = 'X';
    // The tag text fills bytes 0 to 17, so byte 18 is its closing zero. With a space there the
    // text matches but does not end where it should.
    std::vector<BYTE> noNul = good;
    noNul[18] = ' ';
    // Each row spoils one thing in an otherwise good file. The last has a single stop in its first
    // set, which this reader refuses although ParseGradientDataBytes takes such a record.
    struct Row {
        const char* what;
        std::vector<BYTE> bytes;
    } rows[] = {
        {"tag", badTag},
        {"tag without its zero", noNul},
        {"version 2", FileHeader(2).Append(ValidRecord().b).b},
        {"record not accepted",
         FileHeader().Record("x", {{2, 0, 0, 50}}, {{2, 0, 0, 50}, {2, 0, 100, 50}}).b},
    };
    for (const Row& r : rows) {
        CMemFile f(r.bytes.data(), r.bytes.size());
        C_GradientModel m;
        EXPECT_EQ(ReadGradientFile(f, m), FMT_READ_ERROR) << r.what;
    }
    // Stops one short of the full size, as the complete file would load. A single gradient has no
    // partial result, so every shorter length is an error.
    for (size_t n = 0; n < good.size(); ++n) {
        CMemFile f(good.data(), n);
        C_GradientModel m;
        EXPECT_EQ(ReadGradientFile(f, m), FMT_READ_ERROR) << n;
    }
}

TEST_F(GradientFileTest, DataFileRoundTripsListAndDefaultIndex) {
    std::vector<C_GradientModel> list = {ReadRecord(ValidRecord("A")), ReadRecord(ValidRecord("B")),
                                         ReadRecord(ValidRecord("C"))};
    list[1].storeIndex = 4;
    const auto path = Path("list.kzg");
    ASSERT_EQ(SaveGradientData(path, list.data(), 3, 2), FMT_OK);
    const std::vector<BYTE> bytes = Bytes(ReadText(path));
    EXPECT_EQ(
        bytes,
        DataHeader(3, 2).Append(ValidRecord("A").b).Append(ValidRecord("B").b).Append(ValidRecord("C").b).b);

    CMemFile f(bytes.data(), bytes.size());
    C_GradientList back;
    ASSERT_TRUE(ReadGradientData(f, back));
    ASSERT_EQ(back.gradients.size(), 3u);
    EXPECT_EQ(back.defaultIndex, 2);
    EXPECT_STREQ(back.gradients[2].name, "C");
    EXPECT_EQ(back.gradients[1].storeIndex, -1);
}

TEST_F(GradientFileTest, DataFileKeepsTheRecordsBeforeAFailure) {
    // Two faults in one record: the positions fall from 60 to 20, and the second stop set is
    // empty.
    const GradientBytes bad = GradientBytes().Record("bad", {{2, 0, 60, 50}, {2, 0, 20, 50}}, {});
    // The header field is the expected return value, which reports only whether the header was
    // accepted; count is how many records are kept. A bad record ends the reading, so the good one
    // after it is lost too. In the last row 18 + 1 + 9 + 1 = 29 bytes precede the version, as with
    // the real tag, so the numbers still line up and only the early zero gives it away.
    struct Row {
        const char* what;
        GradientBytes bytes;
        bool header;
        size_t count;
    } rows[] = {
        {"count 10, three records",
         DataHeader(10, 0).Append(ValidRecord().b).Append(ValidRecord().b).Append(ValidRecord().b), true, 3},
        {"count 1 of two", DataHeader(1, 0).Append(ValidRecord().b).Append(ValidRecord().b), true, 1},
        {"invalid second record",
         DataHeader(3, 0).Append(ValidRecord().b).Append(bad.b).Append(ValidRecord().b), true, 1},
        {"negative count", DataHeader(-5, 0).Append(ValidRecord().b), true, 0},
        {"huge count", DataHeader(0x7FFFFFFF, 0).Append(ValidRecord().b), true, 1},
        {"version 2", DataHeader(1, 0, 2).Append(ValidRecord().b), false, 0},
        {"shorter tag text",
         GradientBytes()
             .Text("Quorvista Gradient")
             .U8(0)
             .Text("Data File")
             .U8(0)
             .I32(1)
             .I32(1)
             .I32(0)
             .Append(ValidRecord().b),
         false, 0},
    };
    for (const Row& r : rows) {
        CMemFile f(r.bytes.b.data(), r.bytes.b.size());
        C_GradientList list;
        EXPECT_EQ(ReadGradientData(f, list), r.header) << r.what;
        EXPECT_EQ(list.gradients.size(), r.count) << r.what;
    }
}

TEST_F(GradientFileTest, TruncatedDataFileKeepsTheWholeRecords) {
    const size_t record = ValidRecord().b.size();
    const std::vector<BYTE> whole =
        DataHeader(3, 1).Append(ValidRecord().b).Append(ValidRecord().b).Append(ValidRecord().b).b;
    for (size_t n = 0; n <= whole.size(); ++n) {
        CMemFile f(whole.data(), n);
        C_GradientList list;
        EXPECT_EQ(ReadGradientData(f, list), n >= 41) << n;
        // The division drops a partial record: one byte short of the whole file gives 2, not 3.
        // The test for n < 41 must come first, since n is unsigned and n - 41 would wrap to a huge
        // count.
        EXPECT_EQ(list.gradients.size(), n < 41 ? 0 : (n - 41) / record) << n;
    }
}

TEST_F(GradientFileTest, StoreFallsBackToTheBuiltInSet) {
    C_GradientList list;
    ASSERT_TRUE(LoadGradientStore(Path("Quorvist.kzg"), list));
    EXPECT_EQ(list.gradients.size(), 32u) << "missing file";

    // The record is good and only the version is wrong, so the fallback also covers a file that
    // exists but has a refused header.
    const std::vector<BYTE> version2 = DataHeader(1, 0, 2).Append(ValidRecord().b).b;
    WriteText(Path("Quorvist.kzg"), std::string(version2.begin(), version2.end()));
    ASSERT_TRUE(LoadGradientStore(Path("Quorvist.kzg"), list));
    EXPECT_EQ(list.gradients.size(), 32u) << "version 2";

    std::vector<C_GradientModel> mine = {ReadRecord(ValidRecord("Mine")), ReadRecord(ValidRecord("Yours"))};
    ASSERT_EQ(SaveGradientStore(Path("Quorvist.kzg"), mine), FMT_OK);
    EXPECT_EQ(Bytes(ReadText(Path("Quorvist.kzg"))),
              DataHeader(2, 0).Append(ValidRecord("Mine").b).Append(ValidRecord("Yours").b).b);
    // SaveGradientStore takes no default index and writes 0. Setting 9 here proves that the 0
    // below was loaded and not left over.
    list.defaultIndex = 9;
    ASSERT_TRUE(LoadGradientStore(Path("Quorvist.kzg"), list));
    // The list still held the 32 built-in gradients, so a size of 2 also shows that loading
    // replaces the contents instead of adding to them.
    ASSERT_EQ(list.gradients.size(), 2u);
    EXPECT_STREQ(list.gradients[1].name, "Yours");
    EXPECT_EQ(list.defaultIndex, 0);
}

TEST(BuiltinGradients, ParseAsTheEditorReadsThem) {
    const std::vector<BYTE> bytes = LoadBuiltinGradientBytes();
    // Fatal, because the checks below index into the parsed list and mean nothing without the full
    // data.
    ASSERT_EQ(bytes.size(), 3213u) << "resource :/rcdata/2516 not linked in";
    C_GradientList list;
    size_t used = 0;
    ASSERT_TRUE(ParseGradientDataBytes(bytes.data(), bytes.size(), list, &used));
    ASSERT_EQ(list.gradients.size(), 32u);
    // All bytes are consumed, so the 32 records end exactly where the resource does.
    EXPECT_EQ(used, 3213u);
    EXPECT_EQ(list.defaultIndex, 23);
    EXPECT_STREQ(list.gradients[23].name, "Red-White-Blue");
    EXPECT_STREQ(list.gradients[0].name, "Black-White");
    EXPECT_STREQ(list.gradients[31].name, "Yellow Neon");
    // Names rise strictly in byte order, which also rules out duplicates. The fixed indices used
    // below depend on this order.
    for (size_t i = 1; i < list.gradients.size(); ++i)
        EXPECT_LT(std::strcmp(list.gradients[i - 1].name, list.gradients[i].name), 0) << i;

    const auto& g = list.gradients;
    // Files store percentages, while the model holds positions from 0 to 255, midpoints included:
    // 80 % of the way from 0 to 255 is 204, and a stop at 12 % is 30.6, rounded to 31.
    EXPECT_EQ(Span(g[0].opacityStops.midpoints, 1), (std::vector<int>{204}));  // 0/80
    // "Chrome Reflect": the midpoint of 125 % lies past the next stop and is kept.
    EXPECT_EQ(Span(g[3].colorStops.positions, 5), (std::vector<int>{0, 122, 128, 130, 255}));
    // The stops around it are at 128 and 130, so 125 % of the gap gives 128 + 2.5 = 130.5, held as
    // 131, one past the next stop.
    EXPECT_EQ(g[3].colorStops.midpoints[2], 131);
    EXPECT_EQ(g[8].colorStops.kinds[0], 1);
    EXPECT_EQ(g[8].colorStops.kinds[1], 1);
    EXPECT_EQ(g[9].colorStops.kinds[0], 0);
    EXPECT_EQ(g[10].colorStops.count, 6);
    EXPECT_EQ(g[10].colorStops.positions[0], 31);  // 12 %
    EXPECT_EQ(g[10].colorStops.colors[1], 0x00FBFFu);
    EXPECT_EQ(g[19].colorStops.count, 11);
    EXPECT_EQ(g[14].opacityStops.count, 6);
    EXPECT_TRUE(SameStops(g[13].opacityStops, g[2].opacityStops));  // "as Blue Neon"
    EXPECT_EQ(g[27].opacityStops.colors[2], 0x000000u);
    for (const C_GradientModel& m : g)
        EXPECT_EQ(m.storeIndex, -1);

    C_GradientList viaResource;
    ASSERT_TRUE(LoadBuiltinGradients(viaResource));
    EXPECT_EQ(viaResource.gradients.size(), 32u);
}

TEST(BuiltinGradients, RecordsClampTheMidpointsThatTheEditorKeeps) {
    const std::vector<BYTE> bytes = LoadBuiltinGradientBytes();
    ASSERT_EQ(bytes.size(), 3213u);
    C_GradientList editor;
    ASSERT_TRUE(ParseGradientDataBytes(bytes.data(), bytes.size(), editor));

    C_GradientList records;
    ASSERT_TRUE(ReadBuiltinGradients(records));
    ASSERT_EQ(records.gradients.size(), 32u);
    EXPECT_EQ(records.defaultIndex, 23);
    // Indices are collected instead of failing inside the loop, so the final comparison catches
    // both an unexpected difference and a missing one.
    std::set<int> differing;
    for (int i = 0; i < 32; ++i) {
        const C_GradientModel& r = records.gradients[i];
        const C_GradientModel& e = editor.gradients[i];
        EXPECT_STREQ(r.name, e.name);
        EXPECT_TRUE(r.IsValid()) << i;
        if (!SameStops(r.colorStops, e.colorStops) || !SameStops(r.opacityStops, e.opacityStops))
            differing.insert(i);
    }
    // Chrome Reflect, Custom Paint and Sunset store midpoints over 100 %.
    EXPECT_EQ(differing, (std::set<int>{3, 4, 26}));
    // Same stop in both readers: the record reader pulls the midpoint back to the next stop at
    // 130, which keeps the gradient valid, and the editor's parse leaves 131.
    EXPECT_EQ(records.gradients[3].colorStops.midpoints[2], 130);
    EXPECT_EQ(editor.gradients[3].colorStops.midpoints[2], 131);

    CMemFile f(bytes.data(), bytes.size());
    // Skips the data header, as C_GradientModel::Read expects to start at a record.
    f.Seek(41, CFile::begin);
    C_GradientModel g;
    for (int i = 0; i < 32; ++i) {
        // One model is reused for all 32 reads, so it is emptied to keep stops and name from
        // carrying over.
        g.Clear();
        EXPECT_EQ(g.Read(f), 1) << i;
    }
    // Clamping changes only the values kept, not the bytes consumed; one byte too many or too few
    // in a record would throw off the ones after it.
    EXPECT_EQ(f.GetPosition(), 3213u);
}

TEST(BuiltinGradients, EditorParseStopsSafelyOnDamagedBytes) {
    const size_t record = ValidRecord().b.size();
    const std::vector<BYTE> whole =
        DataHeader(3, 1).Append(ValidRecord().b).Append(ValidRecord().b).Append(ValidRecord().b).b;
    for (size_t n = 0; n <= whole.size(); ++n) {
        C_GradientList list;
        size_t used = 0;
        EXPECT_EQ(ParseGradientDataBytes(whole.data(), n, list, &used), n >= 41) << n;
        const size_t complete = n < 41 ? 0 : (n - 41) / record;
        EXPECT_EQ(list.gradients.size(), complete) << n;
        // A record that is cut off adds nothing to used, which stays at the end of the last whole
        // record, or at 0 when the header itself is incomplete.
        EXPECT_EQ(used, n < 41 ? 0 : 41 + complete * record) << n;
    }

    using S = GradientBytes::Stop;
    const std::vector<S> two = {{2, 0xFF, 0, 50}, {2, 0xFF, 100, 50}};
    // Most rows put a good record first, so a count of 1 means the parse kept it and stopped at
    // the bad one. The fourth row holds only an odd record, with wrong magics, one stop and an
    // empty second set, and it is accepted; the zero magics in the two rows above are therefore
    // not what stops those.
    struct Row {
        const char* what;
        GradientBytes bytes;
        size_t count;
    } rows[] = {
        {"name of 60", DataHeader(2, 0).Record("ok", two, two).Record(std::string(60, 'n'), two, two), 1},
        {"300 stops", DataHeader(2, 0).Record("ok", two, two).U16(0).U8(1).Text("x").U16(0).I32(300), 1},
        {"negative stops", DataHeader(2, 0).Record("ok", two, two).U16(0).U8(1).Text("x").U16(0).I32(-1), 1},
        {"one stop and bad magics",
         DataHeader(1, 0).U16(1).U8(1).Text("x").U16(2).I32(1).I32(2).I32(5).U8(0).U8(50).U16(3).I32(0), 1},
        {"huge count", DataHeader(0x7FFFFFFF, 0).Record("ok", two, two), 1},
    };
    for (const Row& r : rows) {
        C_GradientList list;
        EXPECT_TRUE(ParseGradientDataBytes(r.bytes.b.data(), r.bytes.b.size(), list)) << r.what;
        EXPECT_EQ(list.gradients.size(), r.count) << r.what;
    }

    // A kind out of range becomes foreground and reads no colour.
    const GradientBytes kind9 = DataHeader(1, 0)
                                    .U16(GRADIENT_MAGIC)
                                    .U8(1)
                                    .Text("k")
                                    .U16(GRADIENT_MAGIC)
                                    .I32(2)
                                    .I32(9)
                                    .U8(0)
                                    .U8(50)
                                    .I32(2)
                                    .I32(0x123456)
                                    .U8(100)
                                    .U8(50)
                                    .StopSet(two);
    C_GradientList list;
    ASSERT_TRUE(ParseGradientDataBytes(kind9.b.data(), kind9.b.size(), list));
    ASSERT_EQ(list.gradients.size(), 1u);
    EXPECT_EQ(list.gradients[0].colorStops.kinds[0], 0);
    // Had four bytes been taken as a colour for kind 9, everything after it would shift and this
    // stop would not read 0x123456.
    EXPECT_EQ(list.gradients[0].colorStops.colors[1], 0x123456u);
}

}  // namespace gradient_file_test
