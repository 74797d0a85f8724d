// Selection-shape files: the header, the round trip, refused files and
// damaged files that must give a message, never a crash.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "objects/SelectionShapeFile.h"
#include "objects/tests/PathTestUtil.h"
#include "platform/testing/TestEnv.h"
#include "resources/ids/EffectsIds.h"

namespace selection_shape_file_test {

// The tests damage copies of a file that the writer itself made, so the fixture turns a shape into
// bytes and hands edited bytes back to the reader. Both ways go through real files, since the
// reader and writer take paths.
class SelectionShapeFileTest : public TempFolderTest {
protected:
    // Two sub-paths; the references spread over both so the index remap shows.
    static std::unique_ptr<C_SelectionShape> Sample(const char* name) {
        auto s = std::make_unique<C_SelectionShape>();
        // strncpy adds no terminator when the source fills all kNameSize - 1 characters. The names
        // used here are far shorter, so the rest is padded with zeros.
        std::strncpy(s->m_name, name, C_SelectionShape::kNameSize - 1);
        s->m_outline->AddSubPath(NewSubPath({{0, 0}, {40, 0}, {40, 30}}, true));
        s->m_outline->AddSubPath(NewSubPath({{100, 100}, {120, 100}, {120, 140}, {100, 140}}, true));
        s->m_fillRule = 0;
        s->m_fitMode = 1;
        // A reference is {node, sub-path}: {1, 1} is node 1 of the second sub-path, at (120, 100),
        // while {2, 0} below is node 2 of the first, at (40, 30). The horizontal pair differs in x
        // and the vertical pair in y.
        s->m_refA = {0, 0};
        s->m_refB = {1, 1};
        s->m_horzStart = {2, 0};
        s->m_horzEnd = {2, 1};
        s->m_vertStart = {1, 0};
        s->m_vertEnd = {0, 1};
        return s;
    }

    std::string GoodBytes(const char* name = "Kite") {
        const auto p = Path("good.ksh");
        // EXPECT is used because ASSERT can only leave a function that returns void.
        EXPECT_EQ(WriteSelectionShapeFile(p, *Sample(name)), 0u);
        return ReadText(p);
    }

    // The reader's code is passed on unchanged. A caller may hand in a shape that already holds
    // something, to see what a refused file does to it.
    UINT ReadBytes(const std::string& bytes, std::unique_ptr<C_SelectionShape>& shape) {
        const auto p = Path("in.ksh");
        WriteText(p, bytes);
        return ReadSelectionShapeFile(p, shape);
    }
};

TEST_F(SelectionShapeFileTest, RoundTripKeepsNameSettingsAndNodes) {
    const auto original = Sample("Kite");
    const auto p = Path("kite.ksh");
    ASSERT_EQ(WriteSelectionShapeFile(p, *original), 0u);

    const std::string bytes = ReadText(p);
    // This must be fatal, as the lines below look at fixed offsets in the bytes.
    ASSERT_GT(bytes.size(), 87u + 4);
    // The text has 25 characters and its zero belongs to the file, so the version number starts at
    // byte 26.
    EXPECT_EQ(std::memcmp(bytes.data(), "Quorvista Selection Shape\0", 26), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 26, "\x01\0\0\0", 4), 0);
    // One length byte is followed by the name without a terminator: "Kite" takes bytes 31 to 34,
    // and the record goes on at 35.
    EXPECT_EQ(bytes[30], 4);
    EXPECT_EQ(bytes.substr(31, 4), "Kite");

    std::unique_ptr<C_SelectionShape> back;
    ASSERT_EQ(ReadSelectionShapeFile(p, back), 0u);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->m_name, "Kite");
    EXPECT_EQ(back->m_fillRule, 0);
    EXPECT_EQ(back->m_fitMode, 1);
    // Each reference still names the same anchor, whatever the sub-path order.
    const C_ShapeRef C_SelectionShape::*refs[] = {
        &C_SelectionShape::m_refA,    &C_SelectionShape::m_refB,      &C_SelectionShape::m_horzStart,
        &C_SelectionShape::m_horzEnd, &C_SelectionShape::m_vertStart, &C_SelectionShape::m_vertEnd};
    // The sub-path index itself is not compared, because the file may order the sub-paths
    // differently. What counts is that m_refB, for example, still leads to (120, 100).
    for (auto ref : refs) {
        const C_ShapeRef a = (*original).*ref;
        const C_ShapeRef b = (*back).*ref;
        EXPECT_EQ(b.node, a.node);
        const C_BezierNode& na = original->m_outline->GetSubPath(a.sub)->GetNodes()[a.node];
        const C_BezierNode& nb = back->m_outline->GetSubPath(b.sub)->GetNodes()[b.node];
        EXPECT_EQ(nb.x, na.x);
        EXPECT_EQ(nb.y, na.y);
    }
    EXPECT_EQ(EntryCount(), 1u);  // no temporary file left beside it
}

TEST_F(SelectionShapeFileTest, RefusedFilesGiveTheirMessage) {
    const std::string good = GoodBytes();
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string version2 = good;
    // Byte 26 is the low byte of the four-byte version number, so this turns 1 into 2.
    version2[26] = 2;
    std::string tag = good;
    tag[3] = 'X';
    std::string noZero = good;
    noZero[25] = ' ';
    // The first 30 bytes are header text and version. Continuing at 35 skips the length byte and
    // the four letters of "Kite", so these cuts depend on the default name of GoodBytes.
    std::string emptyName = good.substr(0, 30) + '\0' + good.substr(35);
    // Fifty name characters: one more than a shape holds.
    std::string longName = good.substr(0, 30) + char(50) + std::string(50, 'n') + good.substr(35);
    const Case cases[] = {
        {"version 2", version2},
        {"other header text", tag},
        {"header text without its zero", noZero},
        {"name length 0", emptyName},
        {"name length 50", longName},
        {"empty file", ""},
        {"header only", good.substr(0, 26)},
        {"no record", good.substr(0, 30)},
        {"record cut in the path", good.substr(0, good.size() - 3)},
    };
    for (const Case& c : cases) {
        // Starting with a filled shape proves that a refusal clears the caller's pointer and does
        // not merely leave it empty.
        std::unique_ptr<C_SelectionShape> shape = Sample("Left");
        EXPECT_EQ(ReadBytes(c.bytes, shape), IDS_ERROR_READING) << c.what;
        EXPECT_EQ(shape, nullptr) << c.what;
    }
    // A name of 49 characters is the longest taken.
    std::string name49 = good.substr(0, 30) + char(49) + std::string(49, 'n') + good.substr(35);
    std::unique_ptr<C_SelectionShape> shape;
    ASSERT_EQ(ReadBytes(name49, shape), 0u);
    EXPECT_EQ(std::string(shape->m_name), std::string(49, 'n'));
}

TEST_F(SelectionShapeFileTest, MissingAndUncreatableFiles) {
    std::unique_ptr<C_SelectionShape> shape;
    EXPECT_EQ(ReadSelectionShapeFile(Path("missing.ksh"), shape), IDS_ERROR_OPENING);
    EXPECT_EQ(ReadSelectionShapeFile(Path(""), shape), IDS_ERROR_OPENING);  // the folder itself
    EXPECT_EQ(WriteSelectionShapeFile(Path("no-folder") / "x.ksh", *Sample("A")), IDS_ERROR_CREATING);

    // A folder we may not write to: the good file there stays as it was.
    const auto folder = Path("locked");
    std::filesystem::create_directory(folder);
    const auto target = folder / "keep.ksh";
    ASSERT_EQ(WriteSelectionShapeFile(target, *Sample("Old")), 0u);
    const std::string before = ReadText(target);
    ::chmod(folder.c_str(), 0555);
    if (::access(folder.c_str(), W_OK) != 0) {  // root writes anyway
        // Only the folder is locked and keep.ksh keeps its own mode, so overwriting it in place
        // could still work. The expected error therefore needs a writer that makes a new entry in
        // the folder first.
        EXPECT_EQ(WriteSelectionShapeFile(target, *Sample("New")), IDS_ERROR_CREATING);
        EXPECT_EQ(ReadText(target), before);
    }
    ::chmod(folder.c_str(), 0755);
}

// Cut and flipped files: every one gives 0 or the reading message, and a shape
// that comes back has references naming nodes of its outline.
TEST_F(SelectionShapeFileTest, CutAndFlippedFilesNeverCrash) {
    const std::string good = GoodBytes();
    // A failed ASSERT in here leaves only the lambda, so the loops below still go on to their next
    // file.
    const auto check = [&](const std::string& bytes, const std::string& what) {
        std::unique_ptr<C_SelectionShape> shape;
        const UINT code = ReadBytes(bytes, shape);
        ASSERT_TRUE(code == 0 || code == IDS_ERROR_READING) << what;
        ASSERT_EQ(code == 0, shape != nullptr) << what;
        if (shape) {
            EXPECT_GT(std::strlen(shape->m_name), 0u) << what;
            for (C_ShapeRef r : {shape->m_refA, shape->m_refB, shape->m_horzStart, shape->m_horzEnd,
                                 shape->m_vertStart, shape->m_vertEnd}) {
                EXPECT_GE(r.sub, 0) << what;
                EXPECT_LT(r.sub, shape->m_outline->GetSubPathCount()) << what;
            }
        }
    };
    // The loop stops one byte short of the whole file, so each proper prefix must be refused, down
    // to the empty one.
    for (size_t n = 0; n < good.size(); ++n) {
        std::unique_ptr<C_SelectionShape> shape;
        EXPECT_EQ(ReadBytes(good.substr(0, n), shape), IDS_ERROR_READING) << "cut at " << n;
    }
    // The fixed seed and the plain remainders give the same damage on each run, so a round number
    // in a failure message can be reproduced.
    std::mt19937 rng(2517);
    for (int round = 0; round < 400; ++round) {
        std::string b = good;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < flips; ++k) {
            // Mostly past the header, where the counts and lengths are.
            const size_t at = 30 + rng() % (b.size() - 30);
            b[at] = static_cast<char>(rng() % 2 ? rng() : 0xFF);
        }
        check(b, "round " + std::to_string(round));
    }
    // Huge counts in each 32-bit slot of the outline.
    for (size_t at = 87 + 4; at + 4 <= good.size(); at += 4) {
        std::string b = good;
        // These bytes are 2147483647 in little-endian order, the largest signed 32-bit value, so a
        // test for negative counts alone would let it through. A fresh copy each time keeps the
        // damage to one slot.
        std::memcpy(b.data() + at, "\xFF\xFF\xFF\x7F", 4);
        check(b, "slot " + std::to_string(at));
    }
}

// The delivered shapes: fourteen, the heart current, every reference on a
// node of its outline and each pair on two different places; each goes
// through a shape file unchanged.
TEST_F(SelectionShapeFileTest, BuiltinShapesAreCompleteAndSurviveAFile) {
    std::vector<std::unique_ptr<C_SelectionShape>> shapes;
    int current = -1;
    ASSERT_TRUE(ReadBuiltinSelectionShapes(shapes, current));
    // Fatal, because fixed indexes up to 10 are used next.
    ASSERT_EQ(shapes.size(), 14u);
    EXPECT_EQ(current, 10);
    EXPECT_STREQ(shapes[10]->m_name, "Heart");
    EXPECT_STREQ(shapes[0]->m_name, "Triangle");
    EXPECT_STREQ(shapes[5]->m_name, "Star");
    std::set<std::string> names;
    for (const auto& shape : shapes) {
        const std::string name = shape->m_name;
        EXPECT_TRUE(names.insert(name).second) << name;
        // A bad reference is reported and answered with (0, 0), so the loop can finish without
        // reading outside the node array.
        const auto anchor = [&](C_ShapeRef r) {
            const C_BezierPath* sub = shape->m_outline->GetSubPath(r.sub);
            EXPECT_NE(sub, nullptr) << name;
            EXPECT_TRUE(sub && r.node >= 0 && r.node < sub->GetNodeCount()) << name;
            return sub && r.node >= 0 && r.node < sub->GetNodeCount()
                       ? POINT{sub->GetNodes()[r.node].x, sub->GetNodes()[r.node].y}
                       : POINT{};
        };
        EXPECT_FALSE(anchor(shape->m_refA) == anchor(shape->m_refB)) << name;
        // An edge pair needs distance only in its own direction, as that is the length stretched
        // to the drag.
        EXPECT_NE(anchor(shape->m_horzStart).x, anchor(shape->m_horzEnd).x) << name;
        EXPECT_NE(anchor(shape->m_vertStart).y, anchor(shape->m_vertEnd).y) << name;

        const auto p = Path("builtin.ksh");
        ASSERT_EQ(WriteSelectionShapeFile(p, *shape), 0u) << name;
        std::unique_ptr<C_SelectionShape> back;
        ASSERT_EQ(ReadSelectionShapeFile(p, back), 0u) << name;
        EXPECT_EQ(back->m_name, name);
        RECT a{}, b{};
        shape->m_outline->GetBounds(&a);
        back->m_outline->GetBounds(&b);
        EXPECT_EQ(a, b) << name;
    }
}

}  // namespace selection_shape_file_test
