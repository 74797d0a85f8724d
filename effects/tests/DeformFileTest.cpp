/*
 * Exercises saving and loading of the free-deform tool's file through real files in a scratch
 * directory. Most tests start from the bytes of one saved pentagon, patch or cut them at known
 * offsets, write them back and load them into a fresh tool. A load must then either be refused,
 * with a snapshot of the tool taken before it still matching, or give an outline that can be used,
 * undone and saved again. The last test forks a child whose save runs into a file size limit, to
 * show that the earlier file survives.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "effects/FreeDeformTool.h"
#include "platform/LittleEndian.h"

namespace deform_file_test {

namespace fs = std::filesystem;

namespace {

class DeformFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files. The
        // directory is emptied first because an earlier process with the same id may have left one
        // behind.
        dir_ = fs::temp_directory_path() / ("deform-file-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Path(const char* name) const { return dir_ / name; }

    // A file that cannot be opened reads as an empty string, not as an error.
    static std::string ReadAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteAll(const fs::path& p, const std::string& bytes) {
        // Truncation matters because the tests reuse one name for case after case: a short file
        // must not keep the tail of a longer one before it.
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // A valid file: area (0, 0, 100, 100), the pentagon and changed curves.
    std::string ValidFile() {
        // The edits below move values off what a fresh tool holds (entry 10 of the map starts as
        // 10), so a load that skipped the curves would show.
        C_FreeDeformTool tool(0, 0, 100, 100);
        tool.ApplyPreset(kDeformPentagonal);
        tool.GetState().horizontalMap[10] = 200;
        tool.GetState().verticalPointCount = 32;
        tool.GetState().curveMode = 0;
        const fs::path p = Path("valid.kzd");
        // ASSERT_TRUE cannot be used here, since it returns without a value and this method gives
        // back a string.
        EXPECT_TRUE(tool.SaveToFile(p));
        return ReadAll(p);
    }

    fs::path dir_;
};

// Writes the position and type of each node of the first sub-path as text, so that two outlines
// compare as strings and a mismatch prints readably. The other node fields take no part.
std::string Anchors(C_FreeDeformTool& tool) {
    std::string s;
    const C_BezierPath* p = tool.GetMesh()->GetFirstSubPath();
    for (int i = 0; i < p->GetNodeCount(); ++i) {
        const C_BezierNode& n = p->GetNodes()[i];
        s += std::to_string(n.x) + "," + std::to_string(n.y) + "," + std::to_string(n.type) + ";";
    }
    return s;
}

// What a refused load must leave exactly as it was.
struct Snapshot {
    std::string anchors;
    // The raw bytes of the curves, copied so that later changes to the tool cannot reach the
    // snapshot.
    std::string curves;
    int position, top;
    BOOL modified;
    explicit Snapshot(C_FreeDeformTool& t)
        : anchors(Anchors(t)),
          curves(reinterpret_cast<const char*>(&t.GetState()), sizeof(C_DeformCurves)),
          position(t.GetHistoryPosition()),
          top(t.GetHistoryTop()),
          modified(t.IsModified()) {}
    bool operator==(const Snapshot& o) const {
        return anchors == o.anchors && curves == o.curves && position == o.position && top == o.top &&
               modified == o.modified;
    }
};

void PutI32(std::string& bytes, size_t offset, std::int32_t v) {
    StoreI32LE(reinterpret_cast<BYTE*>(bytes.data() + offset), v);
}
std::int32_t GetI32(const std::string& bytes, size_t offset) {
    return LoadI32LE(reinterpret_cast<const BYTE*>(bytes.data() + offset));
}

// The curves end with the mode at 1040. Two rectangles of four 32-bit values follow, 1044 + 16 =
// 1060 and 1060 + 16 = 1076, then the closed flag and the node count, which puts the first node at
// 1084.
constexpr size_t kArea = 1044, kBounds = 1060, kClosed = 1076, kCount = 1080, kNodes = 1084;
constexpr size_t kNodeType = 24;  // within a 28-byte node record

TEST_F(DeformFile, LayoutAndRoundTrip) {
    const std::string bytes = ValidFile();
    ASSERT_EQ(bytes.size(), kNodes + 5 * 28);
    // The cast is needed where char is signed: there the stored 200 would read as -56.
    EXPECT_EQ(static_cast<BYTE>(bytes[10]), 200);
    EXPECT_EQ(GetI32(bytes, 524), 32);
    EXPECT_EQ(GetI32(bytes, 1040), 0);
    EXPECT_EQ(GetI32(bytes, kArea + 8), 100);
    EXPECT_EQ(GetI32(bytes, kBounds), 0);
    // The area keeps the constructor's exclusive right edge, 100, while the outline itself ends on
    // 99.
    EXPECT_EQ(GetI32(bytes, kBounds + 8), 99);
    EXPECT_EQ(GetI32(bytes, kClosed), 1);
    EXPECT_EQ(GetI32(bytes, kCount), 5);
    EXPECT_EQ(static_cast<BYTE>(bytes[kNodes + kNodeType]) & 0x20, 0x20);

    // Loaded where the current outline spans the saved area exactly: the
    // same outline and curves come back.
    C_FreeDeformTool source(0, 0, 100, 100);
    source.ApplyPreset(kDeformPentagonal);
    // A tool made to 101 has an outline from 0 to 100, which is as wide as the saved area of 100,
    // so the fit scales by exactly 1. Made to 100 it would span only 99 and move the nodes.
    C_FreeDeformTool tool(0, 0, 101, 101);
    ASSERT_TRUE(tool.LoadFromFile(Path("valid.kzd")));
    EXPECT_EQ(Anchors(tool), Anchors(source));
    EXPECT_EQ(tool.GetState().horizontalMap[10], 200);
    EXPECT_EQ(tool.GetState().curveMode, 0);
    EXPECT_TRUE(tool.GetMesh()->GetFirstSubPath()->IsSelected());
    // One undo step, which brings the old outline back.
    EXPECT_EQ(tool.GetHistoryTop(), 1);
    tool.Undo();
    EXPECT_EQ(tool.GetMesh()->GetFirstSubPath()->GetNodeCount(), 4);
    // Undo has to restore the curves along with the outline, as both came in with the one step.
    EXPECT_EQ(tool.GetState().horizontalMap[10], 10);
}

TEST_F(DeformFile, LoadedOutlineIsFittedToTheCurrentOutline) {
    C_FreeDeformTool saved(0, 0, 100, 100);
    ASSERT_TRUE(saved.SaveToFile(Path("square.kzd")));
    C_FreeDeformTool tool(10, 20, 211, 71);  // outline 200 x 50 from (10, 20)
    ASSERT_TRUE(tool.LoadFromFile(Path("square.kzd")));
    RECT b;
    tool.GetMesh()->GetFirstSubPath()->GetBounds(&b);
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 20);
    // The scale is 200 / 100 = 2, and the saved outline is 99 across, not 100, so it comes to
    // about 198. The tolerance covers that and rounding.
    EXPECT_NEAR(b.right - b.left, 200, 3);
    EXPECT_NEAR(b.bottom - b.top, 50, 3);
}

TEST_F(DeformFile, ReversedRectanglesAreNormalised) {
    std::string bytes = ValidFile();
    // Swaps left and right in the area, and top and bottom in the bounds, so each rectangle is
    // reversed along a different axis.
    PutI32(bytes, kArea, 100);
    PutI32(bytes, kArea + 8, 0);
    PutI32(bytes, kBounds + 4, 99);
    PutI32(bytes, kBounds + 12, 0);
    WriteAll(Path("reversed.kzd"), bytes);
    C_FreeDeformTool tool(0, 0, 101, 101);
    EXPECT_TRUE(tool.LoadFromFile(Path("reversed.kzd")));
    EXPECT_EQ(tool.GetMesh()->GetFirstSubPath()->GetNodeCount(), 5);
}

TEST_F(DeformFile, RefusedFilesLeaveTheToolUnchanged) {
    const std::string valid = ValidFile();
    struct Case {
        std::string name;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Cut at the start of every field and one byte into it: the curves, the
    // two rectangles, the sub-path head, every field of the first node, then
    // the start of each later node and the last byte.
    std::vector<size_t> fields = {0,           256,          512,        516,     520,
                                  524,         528,          784,        1040,    kArea,
                                  kArea + 4,   kArea + 8,    kArea + 12, kBounds, kBounds + 4,
                                  kBounds + 8, kBounds + 12, kClosed,    kCount};
    for (size_t field = 0; field < 7; ++field) {
        fields.push_back(kNodes + 4 * field);
    }
    for (size_t node = 1; node < 5; ++node) {
        fields.push_back(kNodes + 28 * node);
    }
    for (const size_t field : fields) {
        // For field 0 this gives an empty file and a file of a single byte.
        for (const size_t cut : {field, field + 1}) {
            cases.push_back({"cut at " + std::to_string(cut), valid.substr(0, cut)});
        }
    }
    cases.push_back({"cut before the last byte", valid.substr(0, valid.size() - 1)});
    // Changes one field of an otherwise valid file, so that a refusal can only come from that
    // field.
    auto with = [&](const char* name, size_t offset, std::int32_t value) {
        std::string b = valid;
        PutI32(b, offset, value);
        cases.push_back({name, b});
    };
    with("empty area", kArea + 8, 0);
    with("area of no height", kArea + 12, 0);
    with("empty bounds", kBounds + 8, 0);
    with("horizontal count above 32", 520, 33);
    with("vertical count above 32", 524, 1000000);
    with("negative count", 520, -1);
    with("horizontal flag 2", 512, 2);
    with("vertical flag -1", 516, -1);
    with("curve mode 2", 1040, 2);
    with("open outline", kClosed, 0);
    // Six nodes would need 168 bytes, but only the 140 of five records follow.
    with("node count beyond the file", kCount, 6);
    with("no nodes", kCount, 0);
    with("a node far outside the stored bounds", kNodes + 2 * 28 + 16, 2000000000);
    {
        std::string b = valid;
        PutI32(b, kCount, 3);
        // The length is cut to match the new count, so that the file is not refused merely for its
        // size.
        b.resize(kNodes + 3 * 28);
        cases.push_back({"three nodes", b});
    }
    {
        std::string b = valid;
        b[kNodes + 28 + kNodeType] = static_cast<char>(0x20);  // node 1 too: five corners
        cases.push_back({"five corners", b});
    }
    {
        std::string b = valid;
        b[kNodes + kNodeType] = 0;  // node 0 not a corner
        cases.push_back({"node 0 not a corner", b});
    }
    {
        std::string b = valid;
        b[kNodes + 2 * 28 + kNodeType] = 0;  // three corners
        cases.push_back({"three corners", b});
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WriteAll(Path("bad.kzd"), k.bytes);
        C_FreeDeformTool tool(0, 0, 64, 48);
        // Gives the tool a step of its own before the snapshot, so that the comparison is not made
        // on a newly built one.
        tool.ApplyPreset(kDeformOval);
        const Snapshot before(tool);
        EXPECT_FALSE(tool.LoadFromFile(Path("bad.kzd")));
        EXPECT_TRUE(Snapshot(tool) == before);
    }
    C_FreeDeformTool tool(0, 0, 64, 48);
    EXPECT_FALSE(tool.LoadFromFile(Path("missing.kzd")));
}

// Its area is 2^24 x (2^31 - 2^27) while the outline's stored bounds are
// about 1.5e9 x 89: fitted to any current outline the loaded one would lose
// all its height, and that flat outline would save to a file no load accepts.
TEST_F(DeformFile, AnOutlineTheFittingWouldFlattenIsRefused) {
    const fs::path fixture = fs::path(QV_EFFECTS_TEST_FIXTURES) / "free-deform-resave.kzd";
    // A missing file is refused too, so without this check the test would pass with no fixture at
    // all.
    ASSERT_TRUE(fs::exists(fixture));
    // Even at a height of 800 the outline would shrink to 89 x 800 / 2013265920, about 0.00004 of
    // a pixel.
    for (const RECT& area : {RECT{0, 0, 100, 100}, RECT{0, 0, 64, 48}, RECT{5, 5, 1000, 800}}) {
        SCOPED_TRACE(area.right);
        C_FreeDeformTool tool(area.left, area.top, area.right, area.bottom);
        const Snapshot before(tool);
        EXPECT_FALSE(tool.LoadFromFile(fixture));
        EXPECT_TRUE(Snapshot(tool) == before);
    }
}

TEST_F(DeformFile, DamagedFilesNeverBreakTheTool) {
    const std::string valid = ValidFile();
    // The fixed seed repeats the same draws on every run of a build, so the round number printed
    // with a failure is enough to find its input again.
    std::mt19937 rng(20261215);
    for (int round = 0; round < 800; ++round) {
        std::string b = valid;
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % b.size();
            switch (rng() % 4) {
                case 0:
                    b[at] = static_cast<char>(rng());
                    break;
                case 1:  // a small count or flag somewhere in the header
                    PutI32(b, (at / 4) * 4 % (kNodes - 4), static_cast<std::int32_t>(rng() % 70) - 3);
                    break;
                case 2:
                    b.resize(at);
                    break;
                default:
                    // Inserts 1 to 40 copies of one byte, which shifts every later field off its
                    // offset.
                    b.insert(at, 1 + rng() % 40, static_cast<char>(rng()));
                    break;
            }
            // A cut at offset 0 leaves nothing, and the next edit would take a remainder by a size
            // of zero.
            if (b.empty()) {
                break;
            }
        }
        WriteAll(Path("fuzz.kzd"), b);
        C_FreeDeformTool tool(0, 0, 90, 70);
        const Snapshot before(tool);
        if (!tool.LoadFromFile(Path("fuzz.kzd"))) {
            ASSERT_TRUE(Snapshot(tool) == before) << round;
            continue;
        }
        // Whatever was accepted is an outline the tool can work with.
        const C_DeformCurves& c = tool.GetState();
        ASSERT_TRUE(c.horizontalPointCount >= 0 && c.horizontalPointCount <= 32) << round;
        ASSERT_TRUE(c.verticalPointCount >= 0 && c.verticalPointCount <= 32) << round;
        ASSERT_TRUE(c.horizontalFromCentre == 0 || c.horizontalFromCentre == 1) << round;
        ASSERT_TRUE(c.verticalFromCentre == 0 || c.verticalFromCentre == 1) << round;
        ASSERT_TRUE(c.curveMode == 0 || c.curveMode == 1) << round;
        C_DeformEnvelope envelope;
        RECT bounds;
        ASSERT_TRUE(tool.MakeEnvelope(envelope, &bounds)) << round;
        // And it saves to a file that loads again to the same deformation
        // where the current outline spans the saved area from the saved
        // bounds' corner.
        ASSERT_TRUE(tool.SaveToFile(Path("resaved.kzd"))) << round;
        const std::string resaved = ReadAll(Path("resaved.kzd"));
        const std::int32_t left = GetI32(resaved, kBounds), top = GetI32(resaved, kBounds + 4);
        // The saved area is 90 x 70 and an outline ends one short of its constructor's edge, hence
        // 91 and 71 for a scale of 1. Starting at the saved corner keeps the nodes from being
        // shifted.
        C_FreeDeformTool again(left, top, left + 91, top + 71);
        ASSERT_TRUE(again.LoadFromFile(Path("resaved.kzd"))) << round;
        EXPECT_EQ(Anchors(again), Anchors(tool)) << round;
        EXPECT_EQ(std::memcmp(&again.GetState(), &c, sizeof c), 0) << round;
        tool.UndoAll();
    }
}

TEST_F(DeformFile, AFailedSaveKeepsTheEarlierFile) {
    const fs::path target = Path("kept.kzd");
    // Longer than the 1196 bytes a plain rectangle saves to, so the size check at the end would
    // notice an old tail left in place.
    const std::string earlier(3000, 'k');
    WriteAll(target, earlier);
    // A child whose file size limit stops the save half-way.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it never reaches TearDown and the directory stays for the
    // parent. Its exit code is 0 when the save was refused.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 600 bytes falls inside the curves, well before the nodes at 1084. With the signal
        // ignored, a write past the limit fails with an error instead of killing the child.
        rlimit limit{600, 600};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        C_FreeDeformTool tool(0, 0, 100, 100);
        ::_exit(tool.SaveToFile(target) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
    EXPECT_EQ(ReadAll(target), earlier);
    int files = 0;
    // This test never calls ValidFile, so the target is the one file that belongs here.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) {
        ++files;
    }
    EXPECT_EQ(files, 1) << "a temporary file was left behind";
    // And a save that works replaces it whole.
    C_FreeDeformTool tool(0, 0, 100, 100);
    ASSERT_TRUE(tool.SaveToFile(target));
    EXPECT_EQ(ReadAll(target).size(), kNodes + 4 * 28);
}

}  // namespace

}  // namespace deform_file_test
