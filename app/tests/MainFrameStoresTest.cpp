// The main frame's gradient and selection-shape stores and its libraries:
// files made here byte by byte (records through the record writers), read,
// damaged and written back in a private data folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "paint/GradientFile.h"
#include "platform/MemFile.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace main_frame_stores_test {

namespace {

namespace fs = std::filesystem;

// Builds gradient and selection-shape stores in memory and checks what a CMainFrame makes of them.
// The helpers turn records into store bytes, put them on disk and reduce a frame's lists to names
// that compare easily. Tests usually write a store, load it into a frame, save, and load again
// into a second frame, so that both the bytes and the behaviour are checked. Later tests cover
// index mapping, drawing the current shape, and the pattern and texture libraries. The fixture's
// data folder is shared state within a test, so loops over cases clear leftovers before they check
// for files.
std::vector<BYTE> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed before
// this returns and a frame can load the file at once.
void WriteBytes(const fs::path& p, const std::vector<BYTE>& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives an empty vector when the resource can't be opened, so a caller must check for that before
// it compares.
std::vector<BYTE> Resource(int id) {
    QFile f(QStringLiteral(":/rcdata/%1").arg(id));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return {b.begin(), b.end()};
}

// Appends the value low byte first. The cast to unsigned makes the shift well defined for negative
// counts and indexes: -4 becomes FC FF FF FF.
void PutI32(std::vector<BYTE>& v, std::int32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<BYTE>(static_cast<std::uint32_t>(x) >> (8 * i)));
}

// A two-stop gradient whose stops are of kind 2 and carry their own colours, unlike the default
// gradient's colour stops of kinds 0 and 1. Counts and positions stay as the model's constructor
// sets them.
C_GradientModel Gradient(const char* name, COLORREF a, COLORREF b) {
    C_GradientModel g;
    std::strncpy(g.name, name, GRADIENT_NAME_MAX);
    g.colorStops.kinds[0] = 2;
    g.colorStops.colors[0] = a;
    g.colorStops.kinds[1] = 2;
    g.colorStops.colors[1] = b;
    for (int i = 0; i < 2; ++i) {
        g.opacityStops.kinds[i] = 2;
        g.opacityStops.colors[i] = 0xFFFFFF;
    }
    return g;
}

// Header text with its zero, version, count, reserved word, then the records.
std::vector<BYTE> GradientStoreBytes(const std::vector<C_GradientModel>& records, std::int32_t count,
                                     std::int32_t version = 1,
                                     const char* tag = "Quorvista Gradient Data File") {
    std::vector<BYTE> v(tag, tag + std::strlen(tag) + 1);
    // Both tags used here have 28 characters, so with the zero they already fill 29 bytes. The
    // three numbers that follow end the header at 41, the offset where the first record starts.
    v.resize(29, 0);
    PutI32(v, version);
    PutI32(v, count);
    PutI32(v, 0);
    for (const C_GradientModel& g : records) {
        // A new memory file for each record, so Detach hands back the bytes of that record alone.
        CMemFile f;
        // EXPECT, not ASSERT: a fatal assertion returns without a value and so does not compile in
        // a function that returns one.
        EXPECT_EQ(g.Write(f), 1);
        const std::vector<BYTE> r = f.Detach();
        v.insert(v.end(), r.begin(), r.end());
    }
    return v;
}

// A named rectangle 20 high. The width differs between shapes, so a test can tell from the
// outline's bounds which shape came back.
std::unique_ptr<C_SelectionShape> Shape(const char* name, int width) {
    auto s = std::make_unique<C_SelectionShape>();
    std::strncpy(s->m_name, name, C_SelectionShape::kNameSize - 1);
    RECT r{0, 0, width, 20};
    s->m_outline->MakeRectangle(r);
    return s;
}

std::vector<BYTE> ShapeStoreBytes(const std::vector<std::unique_ptr<C_SelectionShape>>& shapes,
                                  std::int32_t count, std::int32_t current) {
    const char tag[] = "Quorvista Selection Shape Data File";
    // The array's size includes the closing zero, so the tag takes 36 bytes and the header 48. The
    // last number is the current shape's index, where the gradient store has its reserved word.
    std::vector<BYTE> v(tag, tag + sizeof tag);
    PutI32(v, 1);
    PutI32(v, count);
    PutI32(v, current);
    for (const auto& s : shapes) {
        CMemFile f;
        EXPECT_TRUE(s->Write(f));
        const std::vector<BYTE> r = f.Detach();
        v.insert(v.end(), r.begin(), r.end());
    }
    return v;
}

// The pointer from GetGradients leads into the frame's own list. The names are copied out, so the
// result stays valid after the frame changes its gradients or is destroyed.
std::vector<std::string> GradientNames(CMainFrame& frame) {
    int count = 0, index = 0;
    const C_GradientModel* g = frame.GetGradients(true, count, index);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(g[i].name);
    return names;
}

std::vector<std::string> ShapeNames(const CMainFrame& frame) {
    int count = 0, current = 0;
    std::vector<std::string> names;
    for (const auto& s : frame.GetSelectionShapes(count, current))
        names.push_back(s->m_name);
    return names;
}

// Writes beyond limit bytes fail (EFBIG) while the object lives.
class FileSizeLimit {
public:
    // Passing the limit raises SIGXFSZ, which by default ends the process, so the signal is
    // ignored before the limit is set. Only the soft limit is lowered, which lets the destructor
    // raise it again without privileges. The limit holds for the whole process, so keep the
    // object's life short.
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    // Undoes the constructor in reverse: the limit goes up first, so no write can meet the low
    // limit once the old signal handler is back.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_{};
};

// Gives each test its own environment, an empty data folder and a frame that has loaded nothing
// yet. A test that needs a store on disk writes it before it calls a load method.
class MainFrameStores : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        fs::create_directories(data_);
        frame_ = std::make_unique<CMainFrame>();
    }
    fs::path Kzg() const { return data_ / "Quorvist.kzg"; }
    fs::path Ssh() const { return data_ / "Quorvist.ssh"; }
    // Counts the direct entries of the data folder, whatever their names, so a leftover temporary
    // file or a .bak shows up in the number.
    std::size_t EntryCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(data_), {}));
    }

    // Must stay above data_, whose initializer calls env_.Root(). Members are destroyed in reverse
    // order, so the frame goes before the environment it works in.
    TestEnv env_;
    const fs::path data_ = env_.Root() / "data" / "quorvista";
    std::unique_ptr<CMainFrame> frame_;
};

TEST_F(MainFrameStores, StorePathsLieInTheUsersDataFolderOnceItExists) {
    std::string path;
    CMainFrame::GetGradientStorePath(path);
    EXPECT_EQ(path, Kzg().string());
    CMainFrame::GetSelectionShapeStorePath(path);
    EXPECT_EQ(path, Ssh().string());
    CMainFrame::GetPatternLibraryPath(path);
    EXPECT_EQ(path, (data_ / "Quorvist.pat").string());
    CMainFrame::GetTextureLibraryPath(path);
    EXPECT_EQ(path, (data_ / "Quorvist.tex").string());
}

TEST_F(MainFrameStores, MissingStoresAreWrittenFromTheBuiltInDataAndRead) {
    frame_->LoadGradientStore();
    frame_->LoadSelectionShapeStore();
    const std::vector<BYTE> gradients = Resource(IDR_BUILTIN_GRADIENTS);
    const std::vector<BYTE> shapes = Resource(IDR_BUILTIN_SELECTION_SHAPES);
    // A missing resource and a missing file both read as empty vectors and would compare equal
    // below. These two assertions rule that out.
    ASSERT_FALSE(gradients.empty());
    ASSERT_FALSE(shapes.empty());
    EXPECT_EQ(ReadBytes(Kzg()), gradients);
    EXPECT_EQ(ReadBytes(Ssh()), shapes);

    C_GradientList builtin;
    ASSERT_TRUE(ReadBuiltinGradients(builtin));
    const std::vector<std::string> names = GradientNames(*frame_);
    ASSERT_EQ(names.size(), builtin.gradients.size());
    EXPECT_EQ(names.front(), builtin.gradients.front().name);
    const std::vector<std::string> shapeNames = ShapeNames(*frame_);
    // The fallback is a single shape that is also called Triangle, so the first name alone would
    // not prove that the built-in store was read. Two or more shapes do.
    ASSERT_GE(shapeNames.size(), 2u);
    EXPECT_EQ(shapeNames.front(), "Triangle");
}

// With normal mode off, the loads must still leave at least one gradient and one shape to work
// with, but nothing may reach the disk. The final count of zero entries also rules out backups and
// temporary files.
TEST_F(MainFrameStores, ScreenSaverModeNeitherRestoresNorWritesStores) {
    frame_->SetNormalMode(0);
    frame_->LoadGradientStore();
    frame_->LoadSelectionShapeStore();
    EXPECT_FALSE(fs::exists(Kzg()));
    EXPECT_FALSE(fs::exists(Ssh()));
    EXPECT_GE(GradientNames(*frame_).size(), 1u);
    EXPECT_GE(ShapeNames(*frame_).size(), 1u);
    frame_->SaveGradientStore();
    frame_->SaveSelectionShapeStore();
    EXPECT_EQ(EntryCount(), 0u);
}

TEST_F(MainFrameStores, GradientsAndShapesRoundTrip) {
    std::vector<C_GradientModel> records = {Gradient("Sea", 0x804000, 0xFFC080),
                                            Gradient("Sun", 0x00FFFF, 0x0000FF)};
    frame_->SetGradients(true, records, 1);
    std::vector<std::unique_ptr<C_SelectionShape>> shapes;
    shapes.push_back(Shape("Wide", 90));
    shapes.push_back(Shape("Narrow", 10));
    frame_->SetSelectionShapes(std::move(shapes), 1);
    frame_->SaveGradientStore();
    frame_->SaveSelectionShapeStore();

    const std::vector<BYTE> kzg = ReadBytes(Kzg());
    // Compares the whole file with bytes built by hand, so a change in header layout, count or
    // record order fails here even if the frame could still read its own output.
    EXPECT_EQ(kzg, GradientStoreBytes(records, 2));
    EXPECT_EQ(EntryCount(), 2u);  // no temporary file left

    CMainFrame again;
    again.LoadGradientStore();
    again.LoadSelectionShapeStore();
    EXPECT_EQ(GradientNames(again), (std::vector<std::string>{"Sea", "Sun"}));
    int count = 0, index = 0;
    const C_GradientModel* g = again.GetGradients(true, count, index);
    EXPECT_EQ(g[1].colorStops.colors[0], 0x00FFFFu);
    EXPECT_EQ(ShapeNames(again), (std::vector<std::string>{"Wide", "Narrow"}));
    // The index 1 given to SetSelectionShapes has to travel through the file, since a new frame
    // loads it. The bounds then show that the outline came back with its name: 10 wide, not 90.
    EXPECT_STREQ(again.GetCurrentSelectionShape()->m_name, "Narrow");
    RECT bounds{};
    again.GetCurrentSelectionShape()->m_outline->GetBounds(&bounds);
    EXPECT_EQ(bounds.right - bounds.left, 10);
}

TEST_F(MainFrameStores, TheCurrentBuiltInShapeIsDrawnAndRenderedOverTheDrag) {
    frame_->LoadSelectionShapeStore();
    ASSERT_NE(frame_->GetCurrentSelectionShape(), nullptr);
    RECT bounds{};
    POINT* points = nullptr;
    BYTE* types = nullptr;
    // Fills two parallel arrays with one point and one type per entry, and the caller owns them.
    // They are released with free below, so they must come from malloc and not from new.
    const int count = frame_->DrawSelectionShape(&points, &types, 40, 30, 140, 110, &bounds);
    ASSERT_GT(count, 2);
    EXPECT_LT(bounds.left, bounds.right);
    EXPECT_LT(bounds.top, bounds.bottom);
    for (int i = 0; i < count; ++i) {
        EXPECT_GE(points[i].x, bounds.left);
        EXPECT_LE(points[i].x, bounds.right);
        EXPECT_GE(points[i].y, bounds.top);
        EXPECT_LE(points[i].y, bounds.bottom);
    }
    std::free(points);
    std::free(types);

    C_Image mask;
    RECT maskBounds{};
    // Starts as TRUE, so the check below passes only if the call really clears it.
    BOOL failed = TRUE;
    ASSERT_TRUE(frame_->RenderSelectionShape(&mask, &maskBounds, 40, 30, 140, 110, &failed));
    EXPECT_FALSE(failed);
    EXPECT_EQ(maskBounds.left, bounds.left);
    EXPECT_EQ(maskBounds.bottom, bounds.bottom);
    int width = 0, height = 0;
    mask.GetSize(width, height);
    EXPECT_EQ(width, bounds.right - bounds.left);
    EXPECT_EQ(height, bounds.bottom - bounds.top);
    // Counts the pixels at 255. Some but not all of them must be set, which rules out both a blank
    // mask and one that merely fills its bounding box.
    int inside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            inside += mask.GetPixelIndex(x, y) == 255 ? 1 : 0;
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, width * height);
}

// A damaged store's bytes with the gradient names a frame should have after loading them.
struct BadGradientCase {
    const char* what;
    std::vector<BYTE> bytes;
    std::vector<std::string> expected;  // empty: the one default gradient
};

TEST_F(MainFrameStores, DamagedGradientStoresLoadWhatTheyHoldAndAreKeptBeforeTheNextSave) {
    const std::vector<C_GradientModel> three = {Gradient("A", 1, 2), Gradient("B", 3, 4),
                                                Gradient("C", 5, 6)};
    std::vector<BYTE> truncated = GradientStoreBytes(three, 3);
    // Cuts into the last record, so A and B are still complete and only C is lost.
    truncated.resize(truncated.size() - 5);
    std::vector<BYTE> badMagic = GradientStoreBytes(three, 3);
    // Offset 41 is the first byte after the header (29 for the tag, 12 for three numbers), so this
    // spoils the start of record A. Reading stops there, and the intact B and C behind it are not
    // loaded either.
    badMagic[41] ^= 0xFF;
    std::vector<BYTE> shortHeader = GradientStoreBytes({}, 0);
    // 35 bytes hold the tag (29), the version (4) and only two bytes of the count.
    shortHeader.resize(35);
    // A store also counts as damaged when all its records load but the header promises more: with
    // a count of 10 over three records, A, B and C appear and the file is still backed up.
    std::vector<BadGradientCase> cases = {
        {"short header", shortHeader, {}},
        {"wrong tag", GradientStoreBytes(three, 3, 1, "Quorvista Gradient Data Filx"), {}},
        {"version 2", GradientStoreBytes(three, 3, 2), {}},
        {"count 10, three records", GradientStoreBytes(three, 10), {"A", "B", "C"}},
        {"huge count", GradientStoreBytes(three, 0x7FFFFFFF), {"A", "B", "C"}},
        {"negative count", GradientStoreBytes(three, -1), {}},
        {"truncated record", truncated, {"A", "B"}},
        {"bad first record", badMagic, {}},
    };
    for (const BadGradientCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's backup, so the check after the save can only see one made
        // for this case.
        fs::remove(Kzg().string() + ".bak");
        WriteBytes(Kzg(), c.bytes);
        CMainFrame frame;
        frame.LoadGradientStore();
        const std::vector<std::string> names = GradientNames(frame);
        if (c.expected.empty()) {
            EXPECT_EQ(names, std::vector<std::string>{"Foreground to Background"});
        } else {
            EXPECT_EQ(names, c.expected);
        }
        EXPECT_EQ(ReadBytes(Kzg()), c.bytes);  // loading never rewrites it
        frame.SaveGradientStore();
        // The backup must equal the damaged input byte for byte, because the save has just
        // replaced the store with only what could be loaded.
        EXPECT_EQ(ReadBytes(Kzg().string() + ".bak"), c.bytes);
        CMainFrame after;
        after.LoadGradientStore();
        EXPECT_EQ(GradientNames(after), names);
    }
}

// A header that counts 2^31 - 1 records, padded with zeros to 100 MB: the
// store is read as far as it goes (not at all) without reserving room for
// every record the padding could hold, and is kept before the next save.
TEST_F(MainFrameStores, AHugeCountOverAPaddedStoreNeitherExhaustsMemoryNorIsLost) {
    constexpr std::uintmax_t kPadded = 100u << 20;
    fs::copy_file(fs::path(QV_APP_TEST_FIXTURES) / "gradient-store-header.kzg", Kzg());
    // The copy can take over a read-only mode from the fixture, and then neither the resize nor a
    // later write would work.
    fs::permissions(Kzg(), fs::perms::owner_read | fs::perms::owner_write);
    const std::vector<BYTE> header = ReadBytes(Kzg());
    // Confirms that the fixture is a bare header, 29 + 3 * 4 bytes, so that everything after it is
    // padding.
    ASSERT_EQ(header.size(), 41u);
    fs::resize_file(Kzg(), kPadded);  // sparse

    CMainFrame frame;
    frame.LoadGradientStore();
    EXPECT_EQ(GradientNames(frame), std::vector<std::string>{"Foreground to Background"});
    frame.SaveGradientStore();
    const fs::path kept = Kzg().string() + ".bak";
    ASSERT_EQ(fs::file_size(kept), kPadded);
    // Compares only the header's length of the backup. The size check above covers the rest
    // without reading 100 MB into memory.
    std::vector<BYTE> keptHead(header.size());
    std::ifstream(kept, std::ios::binary)
        .read(reinterpret_cast<char*>(keptHead.data()), static_cast<std::streamsize>(keptHead.size()));
    EXPECT_EQ(keptHead, header);
    CMainFrame after;
    after.LoadGradientStore();
    EXPECT_EQ(GradientNames(after), std::vector<std::string>{"Foreground to Background"});
}

// The counterpart of the damaged cases: the count of 1 matches the one record present, so nothing
// would be lost by saving and no .bak may appear.
TEST_F(MainFrameStores, AStoreReadWholeIsReplacedWithoutBackup) {
    WriteBytes(Kzg(), GradientStoreBytes({Gradient("A", 1, 2)}, 1));
    frame_->LoadGradientStore();
    frame_->SaveGradientStore();
    EXPECT_FALSE(fs::exists(Kzg().string() + ".bak"));
}

// A count of 0 is a valid store, yet the list never ends up empty. The one gradient put in runs
// from a stop of kind 0 to one of kind 1 at position 255, with both opacity stops white.
TEST_F(MainFrameStores, AnEmptyStoreGivesTheDefaultGradient) {
    WriteBytes(Kzg(), GradientStoreBytes({}, 0));
    frame_->LoadGradientStore();
    int count = 0, index = 0;
    const C_GradientModel* g = frame_->GetGradients(true, count, index);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(g[0].name, "Foreground to Background");
    EXPECT_EQ(g[0].colorStops.kinds[0], 0);
    EXPECT_EQ(g[0].colorStops.kinds[1], 1);
    EXPECT_EQ(g[0].colorStops.positions[1], 255);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(g[0].opacityStops.kinds[i], 2);
        EXPECT_EQ(g[0].opacityStops.colors[i], 0xFFFFFFu);
    }
}

TEST_F(MainFrameStores, AFailedSaveLeavesTheOldStoreWhole) {
    const std::vector<BYTE> old = GradientStoreBytes({Gradient("Old", 1, 2)}, 1);
    WriteBytes(Kzg(), old);
    // Twenty records against the one in the old store, so the save is meant to run past the limit
    // of the old size plus 100 bytes.
    std::vector<C_GradientModel> many(20, Gradient("New", 7, 8));
    frame_->SetGradients(true, many, -1);
    {
        // The inner block lifts the limit before the checks. The old bytes must then be untouched,
        // and a single entry in the folder means the failed attempt left no partial file behind.
        FileSizeLimit limit(old.size() + 100);
        frame_->SaveGradientStore();
    }
    EXPECT_EQ(ReadBytes(Kzg()), old);
    EXPECT_EQ(EntryCount(), 1u);
}

// Separates two kinds of bad input. An index out of range is only moved to the nearest valid one,
// while a store that can't be read whole must also be backed up before it is overwritten.
TEST_F(MainFrameStores, ShapeStoreCurrentIndexIsClampedAndDamageKept) {
    std::vector<std::unique_ptr<C_SelectionShape>> three;
    three.push_back(Shape("One", 10));
    three.push_back(Shape("Two", 20));
    three.push_back(Shape("Three", 30));
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        std::vector<std::string> names;  // empty: the default triangle
        int current;
        bool backup;
    };
    std::vector<BYTE> truncated = ShapeStoreBytes(three, 3, 0);
    // Three bytes short, the record of shape Three is incomplete, so One and Two remain.
    truncated.resize(truncated.size() - 3);
    std::vector<BYTE> wrongTag = ShapeStoreBytes(three, 3, 0);
    wrongTag[0] = 'X';
    // With three shapes the valid indexes are 0 to 2, so 7 becomes 2 and -4 becomes 0, both
    // without a backup. The huge count keeps its valid index 1 but is backed up, as fewer shapes
    // follow than it promises.
    const std::vector<Case> cases = {
        {"index 7", ShapeStoreBytes(three, 3, 7), {"One", "Two", "Three"}, 2, false},
        {"index -4", ShapeStoreBytes(three, 3, -4), {"One", "Two", "Three"}, 0, false},
        {"huge count", ShapeStoreBytes(three, 0x40000000, 1), {"One", "Two", "Three"}, 1, true},
        {"truncated", truncated, {"One", "Two"}, 0, true},
        {"wrong tag", wrongTag, {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Ssh().string() + ".bak");
        WriteBytes(Ssh(), c.bytes);
        CMainFrame frame;
        frame.LoadSelectionShapeStore();
        int count = 0, current = 0;
        frame.GetSelectionShapes(count, current);
        if (c.names.empty()) {
            EXPECT_EQ(ShapeNames(frame), std::vector<std::string>{"Triangle"});
        } else {
            EXPECT_EQ(ShapeNames(frame), c.names);
        }
        EXPECT_EQ(current, c.current);
        frame.SaveSelectionShapeStore();
        // Checks both directions: a backup must exist after damage and must not exist after a mere
        // index correction.
        EXPECT_EQ(fs::exists(Ssh().string() + ".bak"), c.backup);
    }
}

TEST_F(MainFrameStores, DefaultSelectionShapeIsTheTriangle) {
    frame_->SetDefaultSelectionShapes();
    C_SelectionShape* s = frame_->GetCurrentSelectionShape();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->m_name, "Triangle");
    ASSERT_EQ(s->m_outline->GetSubPathCount(), 1);
    C_BezierPath* p = s->m_outline->GetSubPath(0);
    EXPECT_TRUE(p->IsClosed());
    ASSERT_EQ(p->GetNodeCount(), 3);
    // The apex comes first, then the lower left and lower right corners. The order matters because
    // the references checked below name nodes by index: node 1 is (0, 40) and node 0 is (30, 0).
    const POINT expected[3] = {{30, 0}, {0, 40}, {60, 40}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p->GetNodes()[i].x, expected[i].x);
        EXPECT_EQ(p->GetNodes()[i].y, expected[i].y);
        EXPECT_EQ(p->GetNodes()[i].type, 0x80);
    }
    EXPECT_EQ(s->m_refB.node, 1);
    EXPECT_EQ(s->m_vertStart.node, 1);
    EXPECT_EQ(s->m_vertEnd.node, 0);
    // Saved and read back, it is the same shape.
    frame_->SaveSelectionShapeStore();
    CMainFrame again;
    again.LoadSelectionShapeStore();
    EXPECT_EQ(ShapeNames(again), (std::vector<std::string>{"Triangle"}));
    // Returns the index actually chosen. With one shape in the list, both 5 and -2 end at 0.
    EXPECT_EQ(again.SetCurrentSelectionShape(5), 0);
    EXPECT_EQ(again.SetCurrentSelectionShape(-2), 0);
}

// A fill style's gradientIndex goes in as a record's storeIndex and comes out as that record's
// position in the new list. With identifiers 12, 7 and -1, a style that refers to 7 ends at
// position 1.
TEST_F(MainFrameStores, SetGradientsMapsIdentifiersAndSetsTheIndex) {
    std::vector<C_GradientModel> records = {Gradient("A", 1, 2), Gradient("B", 3, 4), Gradient("C", 5, 6)};
    records[0].storeIndex = 12;
    records[1].storeIndex = 7;
    records[2].storeIndex = -1;
    C_FillStyle* working = frame_->GetWorkingFillStyles();
    struct Case {
        int foreRef, backRef, index, fore, back;
    };
    const Case cases[] = {
        {7, 12, -1, 1, 0},   // -1: identifiers mapped, nothing else
        {12, 99, -1, 0, 0},  // an identifier no record has gives 0
        {7, 7, 2, 2, 1},     // a valid index becomes the foreground's
        {7, 12, 3, 1, 0},    // an index past the records is ignored
    };
    for (const Case& c : cases) {
        // Set again for each case, since SetGradients overwrites these identifiers with positions.
        working[0].gradientIndex = c.foreRef;
        working[1].gradientIndex = c.backRef;
        frame_->SetGradients(true, records, c.index);
        EXPECT_EQ(frame_->GetGradientIndex(true), c.fore) << c.foreRef << " " << c.index;
        EXPECT_EQ(frame_->GetGradientIndex(false), c.back) << c.backRef;
    }
    // The buttonize settings hold a gradient reference too and must be mapped with the styles:
    // identifier 12 belongs to record 0.
    ButtonizeSettings buttonize;
    buttonize.gradientIndex = 12;
    frame_->SetButtonizeOptions(buttonize);
    frame_->SetGradients(false, records, 1);
    EXPECT_EQ(frame_->GetGradientIndex(false), 1);
    frame_->GetButtonizeOptions(buttonize);
    EXPECT_EQ(buttonize.gradientIndex, 0);
    C_GradientStops* colors = nullptr;
    C_GradientStops* opacity = nullptr;
    frame_->GetCurrentGradient(false, &colors, &opacity);
    ASSERT_NE(colors, nullptr);
    // The background's index was set to 1, so this is the first colour of record B.
    EXPECT_EQ(colors->colors[0], 3u);
    frame_->GetGradientForBrush(false, &colors, &opacity);
    // The pointer was set by the call before, so a null here shows that GetGradientForBrush clears
    // it while the brush flag is off, even though the side has a current gradient.
    EXPECT_EQ(colors, nullptr);
    frame_->SetBrushGradientFlag(1);
    frame_->GetGradientForBrush(false, &colors, &opacity);
    ASSERT_NE(colors, nullptr);
    EXPECT_NE(opacity, nullptr);
}

TEST_F(MainFrameStores, LibrariesLoadAndSaveOnlyInNormalMode) {
    for (int normal : {1, 0}) {
        SCOPED_TRACE(normal);
        // Without this, files from the normal pass would still be there in the second pass and
        // look as if it had written them.
        fs::remove(data_ / "Quorvist.pat");
        fs::remove(data_ / "Quorvist.tex");
        {
            // The frame lives in an inner block and nothing in it saves explicitly. The files are
            // checked only after its destruction, so a save done there counts as well.
            CMainFrame frame;
            frame.SetNormalMode(normal);
            frame.LoadImageLibraries();
            ASSERT_NE(frame.GetPatternLibrary(), nullptr);
            EXPECT_GT(frame.GetPatternLibrary()->GetCount(), 1);
            EXPECT_GT(frame.GetTextureLibrary()->GetCount(), 1);
            // In normal mode the library counts as modified after loading with no file present; in
            // the other mode it does not. The mode's 1 or 0 doubles as the expected value.
            EXPECT_EQ(frame.GetPatternLibrary()->IsModified(), normal);

            // A working style of kind Solid has no pattern image; kind Pattern has.
            C_FillStyle* working = frame.GetWorkingFillStyles();
            working[0].kind = kFillColor;
            working[0].patternIndex = 1;
            C_Image* mask = nullptr;
            EXPECT_EQ(frame.GetPatternImage(true, &mask), nullptr);
            working[0].kind = kFillPattern;
            EXPECT_EQ(frame.GetPatternImage(true, &mask), frame.GetPatternLibrary()->GetImage(1));
            working[1].textureIndex = 1;
            EXPECT_EQ(frame.GetTextureImage(false), frame.GetTextureLibrary()->GetImage(1));
        }
        EXPECT_EQ(fs::exists(data_ / "Quorvist.pat"), normal == 1);
        EXPECT_EQ(fs::exists(data_ / "Quorvist.tex"), normal == 1);
    }
}

TEST_F(MainFrameStores, LibraryChangesRenumberTheWorkingStyles) {
    frame_->LoadImageLibraries();
    C_FillStyle* working = frame_->GetWorkingFillStyles();
    // Both indexes lie above the item that is deleted, so with item 1 gone each must drop from 3
    // to 2 to stay on the same item.
    working[0].patternIndex = 3;
    working[1].textureIndex = 3;
    frame_->RemapPatternIndexes(*frame_->GetPatternLibrary(), 1, 1);  // item 1 deleted
    frame_->RemapTextureIndexes(*frame_->GetTextureLibrary(), 1, 1);
    EXPECT_EQ(working[0].patternIndex, 2);
    EXPECT_EQ(working[1].textureIndex, 2);
    // A library the frame does not own changes nothing.
    C_PatternLibrary other;
    frame_->RemapPatternIndexes(other, 1, 0);
    EXPECT_EQ(working[0].patternIndex, 2);
}

}  // namespace

}  // namespace main_frame_stores_test
