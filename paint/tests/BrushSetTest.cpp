/*
 * Checks the brush file as a whole and the bookkeeping of indexes around it. A file is a 20 byte
 * tag, the brush count, six tool slots and then the brush records from byte 48 on. The file tests
 * save a set, often patch or cut the bytes on disk, and load them into another set, either
 * appending or replacing. Brushes are told apart by their diameter, so a list of diameters shows
 * which are present and in what order. Tool slots and the current selection are indexes into the
 * set, so deleting and moving brushes has to adjust them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "image/tests/ImageTestUtil.h"
#include "paint/BrushSet.h"
#include "paint/tests/BrushTestCodec.h"
#include "platform/LittleEndian.h"
#include "platform/testing/TestEnv.h"

namespace brush_set_test {

namespace {

std::vector<BYTE> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::filesystem::path& p, const std::vector<BYTE>& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are written out
    // before the next load. An existing file is replaced.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::unique_ptr<C_BrushDefinition> Computed(int diameter) {
    auto brush = std::make_unique<C_BrushDefinition>();
    brush->SetShape(diameter, 0, 1, 25, 0, 100, 100);
    return brush;
}

std::vector<int> Diameters(const C_BrushSet& set) {
    std::vector<int> out;
    for (int i = 0; i < set.GetCount(); ++i)
        out.push_back(set.GetBrushAt(i)->m_diameter);
    return out;
}

class BrushSetFile : public TempFolderTest {
protected:
    void SetUp() override {
        InitImageCore();
        SetBrushPictureCodec(&codec_);
    }
    void TearDown() override { SetBrushPictureCodec(nullptr); }

    // A set of the diameters with tool slots 0..5.
    static void Fill(C_BrushSet& set, const std::vector<int>& diameters) {
        set.DeleteAll();
        for (int d : diameters)
            set.Append(Computed(d));
        // The slots are set after the brushes, so nothing done by the calls above affects them.
        // They are not checked against the count: a set of one brush still gets slots up to 5.
        for (int i = 0; i < kToolSlotCount; ++i)
            set.m_toolSlots[static_cast<size_t>(i)] = i;
        set.m_currentIndex = 0;
    }

    // A saved file of the diameters.
    std::filesystem::path Saved(const std::string& name, const std::vector<int>& diameters) {
        C_BrushSet set;
        Fill(set, diameters);
        EXPECT_TRUE(set.SaveBrushFile(Path(name)));
        return Path(name);
    }

    BrushTestCodec codec_;
};

}  // namespace

TEST_F(BrushSetFile, LayoutAndRoundTrip) {
    C_BrushSet set;
    Fill(set, {3, 17});
    set.GetBrushAt(1)->m_pictureMode = C_BrushDefinition::kOnePicture;
    set.GetBrushAt(1)->m_picture = std::make_unique<C_Image>();
    ASSERT_TRUE(set.GetBrushAt(1)->m_picture->CreateGrey(4, 4));
    set.Append(Computed(9));
    // Slots 8, 10 and 12 lie beyond the three brushes and -1 is no index at all. They must come
    // back unchanged, since a successful load does not clamp them.
    set.m_toolSlots = {-1, 8, 8, 10, 0, 12};
    ASSERT_TRUE(set.SaveBrushFile(Path("a.kzb")));

    const auto bytes = ReadBytes(Path("a.kzb"));
    ASSERT_GE(bytes.size(), 48u + 3 * 137u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 20), "Quorvist Brushes 1.1");
    EXPECT_EQ(LoadI32LE(bytes.data() + 20), 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(LoadI32LE(bytes.data() + 24 + 4 * i), set.m_toolSlots[static_cast<size_t>(i)]);
    // The first record at 48, the second (after a record without pictures) at 185.
    EXPECT_EQ(LoadI32LE(bytes.data() + 48), 3);
    EXPECT_EQ(LoadI32LE(bytes.data() + 185), 17);
    // The picture's end offset counts from the start of the file.
    const std::int32_t end = LoadI32LE(bytes.data() + 185 + 137);
    // The end offset is also where the next record starts, so the integer there is the third
    // brush's diameter, 9.
    EXPECT_EQ(LoadI32LE(bytes.data() + end), 9);

    C_BrushSet loaded;
    ASSERT_TRUE(loaded.LoadBrushFile(Path("a.kzb"), false));
    EXPECT_EQ(Diameters(loaded), (std::vector<int>{3, 17, 9}));
    EXPECT_EQ(loaded.GetBrushAt(1)->GetPictureMode(), C_BrushDefinition::kOnePicture);
    EXPECT_EQ(loaded.m_toolSlots, set.m_toolSlots);
    // Saving what was loaded gives the same bytes (pictures kept as read).
    ASSERT_TRUE(loaded.SaveBrushFile(Path("b.kzb")));
    EXPECT_EQ(ReadBytes(Path("b.kzb")), bytes);
}

TEST_F(BrushSetFile, OlderTagReadsAlikeAndBadHeadersChangeNothing) {
    auto bytes = ReadBytes(Saved("a.kzb", {5, 6}));
    // Copies the 20 characters without the terminating zero, which would overwrite the low byte of
    // the count.
    std::memcpy(bytes.data(), "Quorvist Brushes 1.0", 20);
    WriteBytes(Path("old.kzb"), bytes);
    C_BrushSet set;
    ASSERT_TRUE(set.LoadBrushFile(Path("old.kzb"), false));
    EXPECT_EQ(Diameters(set), (std::vector<int>{5, 6}));

    struct Bad {
        const char* name;
        size_t offset;
        std::vector<BYTE> patch;
    };
    const Bad bad[] = {
        {"tag 1.2", 19, {'2'}},
        {"count 0", 20, {0, 0, 0, 0}},
        {"count -1", 20, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        auto patched = ReadBytes(Path("a.kzb"));
        std::copy(b.patch.begin(), b.patch.end(), patched.begin() + static_cast<std::ptrdiff_t>(b.offset));
        WriteBytes(Path("bad.kzb"), patched);
        for (bool append : {false, true}) {
            C_BrushSet kept;
            Fill(kept, {1, 2, 3});
            // The file's slots are 0 to 5, so the reversed order would reveal a load that copied
            // them before refusing the header.
            kept.m_toolSlots = {5, 4, 3, 2, 1, 0};
            EXPECT_FALSE(kept.LoadBrushFile(Path("bad.kzb"), append));
            EXPECT_EQ(Diameters(kept), (std::vector<int>{1, 2, 3}));
            EXPECT_EQ(kept.m_toolSlots, (std::array<std::int32_t, 6>{5, 4, 3, 2, 1, 0}));
        }
    }
    C_BrushSet none;
    EXPECT_FALSE(none.LoadBrushFile(Path("missing.kzb"), false));
}

TEST_F(BrushSetFile, AppendStopsAtTenThousand) {
    const auto file = Saved("three.kzb", {7, 8, 9});
    C_BrushSet set;
    // Leaves room for one brush, so of the file's three only the first, with diameter 7, fits.
    // Reaching the limit does not make the load fail, while Append on a full set returns null.
    for (int i = 0; i < kMaxBrushes - 1; ++i)
        set.Append(Computed(1));
    ASSERT_TRUE(set.LoadBrushFile(file, true));
    EXPECT_EQ(set.GetCount(), kMaxBrushes);
    EXPECT_EQ(set.GetBrushAt(kMaxBrushes - 1)->m_diameter, 7);
    EXPECT_EQ(set.Append(Computed(2)), nullptr);
}

// A damaged brush ends the load: append keeps what came before it; replace
// leaves an empty set whose slots are validated from 0 to -1.
TEST_F(BrushSetFile, FailingBrushInAppendAndReplace) {
    auto bytes = ReadBytes(Saved("a.kzb", {4, 5, 6}));
    // The sum 48 + 2 * 137 + 133 = 455 holds because brushes without pictures take exactly 137
    // bytes each.
    StoreI32LE(bytes.data() + 48 + 2 * 137 + 133, 9);  // third brush: unknown kind
    WriteBytes(Path("bad.kzb"), bytes);

    C_BrushSet append;
    Fill(append, {1});
    EXPECT_FALSE(append.LoadBrushFile(Path("bad.kzb"), true));
    EXPECT_EQ(Diameters(append), (std::vector<int>{1, 4, 5}));

    C_BrushSet replace;
    Fill(replace, {1, 2});
    // Starting from index 1 makes the reset to -1 visible. The file's first two brushes are
    // intact, but a failed replace does not keep them either.
    replace.m_currentIndex = 1;
    EXPECT_FALSE(replace.LoadBrushFile(Path("bad.kzb"), false));
    EXPECT_EQ(replace.GetCount(), 0);
    EXPECT_EQ(replace.m_currentIndex, -1);
    EXPECT_EQ(replace.m_toolSlots, (std::array<std::int32_t, 6>{-1, -1, -1, -1, -1, -1}));
}

// Every cut of a good file fails (the header's cuts change nothing), and no
// cut or damaged byte leaves a brush in a picture mode without its picture.
TEST_F(BrushSetFile, TruncatedAndCorruptedFiles) {
    C_BrushSet source;
    Fill(source, {3, 4});
    source.GetBrushAt(0)->m_pictureMode = C_BrushDefinition::kTwoPictures;
    source.GetBrushAt(0)->m_picture = std::make_unique<C_Image>();
    ASSERT_TRUE(source.GetBrushAt(0)->m_picture->CreateGrey(3, 3));
    source.GetBrushAt(0)->m_colourPicture = std::make_unique<C_Image>();
    ASSERT_TRUE(source.GetBrushAt(0)->m_colourPicture->Create(3, 3, true, nullptr, 0));
    ASSERT_TRUE(source.SaveBrushFile(Path("good.kzb")));
    const auto good = ReadBytes(Path("good.kzb"));
    // An ASSERT inside the lambda returns from the lambda only, so the loops below go on after a
    // failure here.
    auto check = [](const C_BrushSet& set) {
        for (int i = 0; i < set.GetCount(); ++i) {
            const C_BrushDefinition* b = set.GetBrushAt(i);
            if (b->GetPictureMode() != C_BrushDefinition::kComputedTip) {
                ASSERT_TRUE(b->m_picture != nullptr);
            }
            if (b->GetPictureMode() == C_BrushDefinition::kTwoPictures) {
                ASSERT_TRUE(b->m_colourPicture && b->m_colourPicture->IsSameSize(*b->m_picture));
            }
        }
    };
    for (size_t n = 0; n < good.size(); ++n) {
        WriteBytes(Path("cut.kzb"),
                   std::vector<BYTE>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
        C_BrushSet set;
        Fill(set, {1});
        ASSERT_FALSE(set.LoadBrushFile(Path("cut.kzb"), true)) << n;
        // Below 24 the tag or the count is incomplete, so the set must be as before. From there on
        // the test asks only for a failure and consistent pictures, since whole brushes may
        // already have been appended.
        if (n < 24) {
            ASSERT_EQ(Diameters(set), (std::vector<int>{1})) << n;
        }
        check(set);
    }
    for (size_t i = 0; i < good.size(); ++i) {
        auto bytes = good;
        bytes[i] ^= 0xFF;
        WriteBytes(Path("flip.kzb"), bytes);
        C_BrushSet set;
        // The result is ignored because a file with a damaged byte may still load: an altered
        // diameter, for example, is clamped. An inverted count turns 2 into 253, but the file
        // still holds only two records.
        set.LoadBrushFile(Path("flip.kzb"), false);
        ASSERT_LE(set.GetCount(), 2) << i;
        check(set);
    }
}

// Saving writes beside the file and renames: a save that fails half-way
// leaves the old file as it was, and no stray file behind.
TEST_F(BrushSetFile, FailedSaveKeepsTheOldFile) {
    const auto file = Saved("set.kzb", {5, 6});
    const auto before = ReadBytes(file);
    C_BrushSet set;
    Fill(set, {7, 8});
    // The first brush needs no codec, but the second does, so the save breaks off at the second
    // brush.
    set.GetBrushAt(1)->m_pictureMode = C_BrushDefinition::kOnePicture;
    set.GetBrushAt(1)->m_picture = std::make_unique<C_Image>();
    ASSERT_TRUE(set.GetBrushAt(1)->m_picture->CreateGrey(3, 3));
    SetBrushPictureCodec(nullptr);  // the picture cannot be encoded
    EXPECT_FALSE(set.SaveBrushFile(file));
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(EntryCount(), 1u);
}

TEST(BrushSet, ValidationDeleteAndMove) {
    InitImageCore();
    C_BrushSet set;
    for (int d = 1; d <= 8; ++d)
        set.Append(Computed(d));
    // Moving index 2 to 6 shifts slots at 3..6 down; 6 to 2 shifts 2..5 up.
    struct Case {
        int from, to;
        std::array<std::int32_t, 6> before, after;
        std::vector<int> order;
    };
    // Moving 2 to 6 turns slots 3, 6 and 4 into 2, 5 and 3, while 7 and 1 lie outside the range
    // and stay. A slot at the moved index itself also keeps its number, so it then refers to the
    // brush that took that place.
    const Case cases[] = {
        {2, 6, {2, 3, 6, 7, 1, 4}, {2, 2, 5, 7, 1, 3}, {1, 2, 4, 5, 6, 7, 3, 8}},
        {6, 2, {6, 2, 5, 1, 7, 3}, {6, 3, 6, 1, 7, 4}, {1, 2, 7, 3, 4, 5, 6, 8}},
    };
    for (const auto& c : cases) {
        C_BrushSet moved;
        for (int d = 1; d <= 8; ++d)
            moved.Append(Computed(d));
        moved.m_toolSlots = c.before;
        moved.Move(c.from, c.to);
        EXPECT_EQ(moved.m_toolSlots, c.after);
        EXPECT_EQ(Diameters(moved), c.order);
        EXPECT_EQ(moved.m_currentIndex, c.to);
    }
    // The active tool's slot takes the new index.
    set.m_currentToolSlot = 3;
    // Slot 3 belongs to the active tool and points at the brush being moved, so it follows from 2
    // to 5.
    set.m_toolSlots = {0, 0, 0, 2, 0, 0};
    set.Move(2, 5);
    EXPECT_EQ(set.m_toolSlots[3], 5);

    // Deleting the selected last brush selects the new last one and lowers
    // the slots that pointed at it.
    set.m_currentIndex = 7;
    set.m_toolSlots = {7, 7, 3, 6, 7, 0};
    set.Delete(7);
    // The result is true when something had to be corrected; the second call below finds the
    // values already in range and returns false.
    EXPECT_TRUE(set.ValidateSelection());
    EXPECT_EQ(set.m_currentIndex, 6);
    EXPECT_EQ(set.m_toolSlots, (std::array<std::int32_t, 6>{6, 6, 3, 6, 6, 0}));
    EXPECT_FALSE(set.ValidateSelection());
    EXPECT_EQ(set.GetBrushAt(7), nullptr);
    EXPECT_EQ(set.GetBrushAt(-1), nullptr);

    // A brush deleted in the middle: the slots above it follow their brushes.
    set.m_toolSlots = {0, 2, 3, 4, 6, -1};
    // Slots 4 and 6 drop to 3 and 5, and the slot at 3 stays, now naming the brush that moved into
    // the gap. ValidateSelection is not called here, so Delete itself makes the change.
    set.Delete(3);
    EXPECT_EQ(set.m_toolSlots, (std::array<std::int32_t, 6>{0, 2, 3, 3, 5, -1}));
}

TEST(BrushSet, BuiltInBrushesAndToolSlots) {
    InitImageCore();
    C_BrushSet set;
    set.Append(Computed(50));
    set.AddBuiltInBrushes(false);
    // One brush was there and 22 built-in ones are added. With true the previous brushes go, so
    // the count below is 22 and not 45.
    EXPECT_EQ(set.GetCount(), 23);
    set.m_currentToolSlot = 3;
    set.AddBuiltInBrushes(true);
    ASSERT_EQ(set.GetCount(), 22);
    EXPECT_EQ(set.m_toolSlots, (std::array<std::int32_t, 6>{-1, 8, 8, 10, 0, 12}));
    // The selection follows the slot of the current tool: slot 3 holds 10.
    EXPECT_EQ(set.m_currentIndex, 10);
    const C_BrushDefinition* first = set.GetBrushAt(0);
    EXPECT_EQ(first->m_diameter, 1);
    EXPECT_EQ(first->m_hardness, 100);
    const C_BrushDefinition* last = set.GetBrushAt(21);
    EXPECT_EQ(last->m_diameter, 35);
    EXPECT_EQ(last->m_angle, 45);
    EXPECT_EQ(last->m_roundness, 100);
    EXPECT_EQ(last->m_density, 67);
    EXPECT_EQ(set.GetBrushAt(16)->m_roundness, 33);

    const std::pair<int, int> toolSlots[] = {{307, 4}, {309, 3}, {354, 5}, {308, 2}, {0, 2}};
    for (const auto& [tool, slot] : toolSlots)
        EXPECT_EQ(C_BrushSet::GetToolSlot(tool), slot) << tool;
}

// Replace: the file's brushes are appended, then the old ones removed, so
// the file's slots address its own brushes.
TEST_F(BrushSetFile, ReplaceKeepsTheFilesSlots) {
    const auto file = Saved("six.kzb", {11, 12, 13, 14, 15, 16});
    C_BrushSet set;
    Fill(set, {1, 2, 3});
    // Taken before the load, because afterwards the set holds 3 + 6 = 9 brushes and the old ones
    // are known only by being the first 3.
    const int before = set.GetCount();
    ASSERT_TRUE(set.LoadBrushFile(file, true));
    set.DeleteFirst(before);
    set.ValidateSelection();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(set.GetBrushAt(set.m_toolSlots[static_cast<size_t>(i)])->m_diameter, 11 + i);
}

}  // namespace brush_set_test
