#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/help/HelpFile.h"
#include "common/help/ui/HelpViewer.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/HelpContexts.h"

namespace {

// The build copies the committed help file beside each executable that asks
// for it, this test program among them.
std::filesystem::path BesideExecutable() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Quorvist.chm";
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

uint64_t Le(const std::string& s, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}

void PutLe(std::string& s, size_t at, int bytes, uint64_t v) {
    for (int i = 0; i < bytes; ++i)
        s[at + size_t(i)] = char(v >> (8 * i) & 0xff);
}

// A unit's directory entry (length, name, then space, start and length as
// 7-bit groups) found by its name. Stored units start at the data offset plus
// start, compressed ones at start in the uncompressed content.
struct UnitPlace {
    uint64_t space = 0, start = 0, length = 0;
};
UnitPlace FindUnit(const std::string& chm, const std::string& name) {
    const size_t at = chm.find(char(name.size()) + name);
    EXPECT_NE(at, std::string::npos) << name;
    size_t pos = at + 1 + name.size();
    auto encint = [&] {
        uint64_t v = 0;
        uint8_t b;
        do {
            b = uint8_t(chm[pos++]);
            v = v << 7 | (b & 0x7f);
        } while (b & 0x80);
        return v;
    };
    const uint64_t space = encint();
    const uint64_t start = encint();
    return {space, start, encint()};
}

UnitPlace StoredUnit(const std::string& chm, const std::string& name) {
    UnitPlace unit = FindUnit(chm, name);
    EXPECT_EQ(unit.space, 0u) << name;
    unit.start += Le(chm, 0x58, 8);
    return unit;
}

const std::string kControlName = "::DataSpace/Storage/MSCompressed/ControlData";
const std::string kResetName =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/"
    "ResetTable";

}  // namespace

TEST(HelpFile, EveryContextIdOpensItsOwnTopic) {
    C_HelpFile file;
    ASSERT_TRUE(file.Open(BesideExecutable()));
    for (const UINT id : kHelpContextIds) {
        SCOPED_TRACE(id);
        const auto topic = file.FindContext(id);
        ASSERT_TRUE(topic.has_value());
        const auto text = file.ReadObject(*topic);
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(text->find("<h1>"), std::string::npos);
        // Each window has a page of its own, named by its id.
        if (id < HID_BASE_RESOURCE) {
            EXPECT_EQ(*topic, "/topics/" + std::to_string(id) + ".htm");
        }
        // The committed file was rebuilt after the page was last edited.
        std::ifstream source(std::filesystem::path(QV_HELP_SOURCE_DIR) / topic->substr(1), std::ios::binary);
        EXPECT_EQ(*text, std::string(std::istreambuf_iterator<char>(source), {}));
    }
    EXPECT_NE(file.ReadObject(*file.FindContext(HID_VISIT_WEB_PAGE))->find("<h1>Visit Web Page</h1>"),
              std::string::npos);
}

TEST(HelpFile, RefusesWhatItCannotFind) {
    TestEnv env;
    C_HelpFile file;
    EXPECT_FALSE(file.Open(env.Root() / "missing.chm"));
    EXPECT_FALSE(file.Open(env.Root()));
    {
        std::ofstream junk(env.Root() / "junk.chm", std::ios::binary);
        junk << "ITSF but not really a help file at all, only text";
    }
    EXPECT_FALSE(file.Open(env.Root() / "junk.chm"));
    EXPECT_FALSE(file.FindContext(1954).has_value());

    ASSERT_TRUE(file.Open(BesideExecutable()));
    EXPECT_FALSE(file.FindContext(0).has_value());
    EXPECT_FALSE(file.FindContext(1).has_value());
    EXPECT_FALSE(file.ReadObject("/topics/none.htm").has_value());
    EXPECT_FALSE(file.ReadObject("").has_value());
}

// Found by fuzzing: a reset table whose block length is 0 (the library
// divides by it) and one whose block length has bits above 32 (the library
// sizes its block buffer by the low 32 and reads some 5 KB past it).
TEST(HelpFile, RefusesTheDamagedFilesBeforeTheLibraryReadsThem) {
    for (const char* name : {"help-divide-by-zero.chm", "help-overread.chm"}) {
        SCOPED_TRACE(name);
        const auto path = std::filesystem::path(QV_HELP_TEST_FIXTURES) / name;
        ASSERT_TRUE(std::filesystem::exists(path));
        C_HelpFile file;
        EXPECT_FALSE(file.Open(path));
        EXPECT_FALSE(file.FindContext(1954).has_value());
        EXPECT_FALSE(file.ReadObject("/#STRINGS").has_value());
    }
}

// The committed file with one value of its compression headers changed: each
// one the library divides by, sizes a buffer by or decodes with is refused.
TEST(HelpFile, RefusesCompressionValuesTheLibraryCannotTake) {
    TestEnv env;
    const std::string good = ReadFile(BesideExecutable());
    const UnitPlace control = StoredUnit(good, kControlName);
    const UnitPlace reset = StoredUnit(good, kResetName);
    ASSERT_GE(control.length, 0x18u);
    ASSERT_EQ(Le(good, size_t(reset.start + 32), 8), 0x8000u);  // the block length
    const size_t table = size_t(reset.start + Le(good, size_t(reset.start + 12), 4));
    struct Edit {
        const char* what;
        uint64_t at;
        int bytes;
        uint64_t value;
    };
    const Edit cases[] = {
        {"no window", control.start + 16, 4, 0},
        {"no windows per reset", control.start + 20, 4, 0},
        {"a window beyond the decoder's", control.start + 16, 4, 128},
        {"not LZX", control.start + 4, 4, 0x4d5a5844},
        {"block length 0", reset.start + 32, 8, 0},
        {"block length beyond 32 bits", reset.start + 32, 8, 0x2900008000},
        {"block length beyond the window", reset.start + 32, 8, 0x8000000},
        {"blocks that do not tile the window", reset.start + 32, 8, 0x6000},
        {"compressed blocks longer than their buffer", reset.start + 32, 8, 0x100},
        {"reset table version 3", reset.start, 4, 3},
        {"block table outside the file", reset.start + 12, 4, 0x7ffffff0},
        {"blocks out of order", table + 8, 8, Le(good, size_t(reset.start + 24), 8) + 1},
    };
    for (const Edit& e : cases) {
        SCOPED_TRACE(e.what);
        std::string bad = good;
        PutLe(bad, size_t(e.at), e.bytes, e.value);
        WriteFile(env.Root() / "bad.chm", bad);
        C_HelpFile file;
        EXPECT_FALSE(file.Open(env.Root() / "bad.chm"));
        EXPECT_FALSE(file.FindContext(1954).has_value());
    }
}

TEST(HelpFile, RefusesADirectoryTheLibraryWouldReadPast) {
    TestEnv env;
    const std::string good = ReadFile(BesideExecutable());
    const size_t first = size_t(Le(good, 0x48, 8) + Le(good, size_t(Le(good, 0x48, 8) + 8), 4));
    const size_t chunk = size_t(Le(good, size_t(Le(good, 0x48, 8) + 0x10), 4));
    ASSERT_EQ(good.compare(first, 4, "PMGL"), 0);

    // No free space at the chunk's end, and everything after its last entry
    // one number that goes on past it.
    std::string overrun = good;
    const size_t entriesEnd = first + chunk - size_t(Le(good, first + 4, 4));
    PutLe(overrun, first + 4, 4, 0);
    std::fill(overrun.begin() + std::ptrdiff_t(entriesEnd), overrun.begin() + std::ptrdiff_t(first + chunk),
              char(0x80));
    // A second listing of the control data, in a chunk the index never
    // names: the library could be sent to either.
    std::string twice = good;
    twice.resize(first + (twice.size() - first + chunk - 1) / chunk * chunk, '\0');
    std::string listing = std::string("PMGL") + std::string(4, '\0') + std::string(4, '\0') +
                          std::string(8, '\xff') + char(kControlName.size()) + kControlName + '\0' + '\0' +
                          '\x1c';
    const size_t used = listing.size();
    listing.resize(chunk, '\0');
    PutLe(listing, 4, 4, chunk - used);
    twice += listing;

    for (const auto& [what, bytes] :
         {std::pair{"entry past its chunk", overrun}, std::pair{"listed twice", twice}}) {
        SCOPED_TRACE(what);
        WriteFile(env.Root() / "bad.chm", bytes);
        C_HelpFile file;
        EXPECT_FALSE(file.Open(env.Root() / "bad.chm"));
    }
}

// A reset table that lists fewer blocks than the content holds: what lies in
// the blocks it lists is read, nothing beyond them.
TEST(HelpFile, ReadsOnlyTheBlocksTheResetTableLists) {
    TestEnv env;
    std::string bytes = ReadFile(BesideExecutable());
    const UnitPlace reset = StoredUnit(bytes, kResetName);
    PutLe(bytes, size_t(reset.start + 4), 4, 1);
    const size_t table = size_t(reset.start + Le(bytes, size_t(reset.start + 12), 4));
    // The one block listed ends where the second began.
    PutLe(bytes, size_t(reset.start + 24), 8, Le(bytes, table + 8, 8));
    WriteFile(env.Root() / "one-block.chm", bytes);
    C_HelpFile whole;
    ASSERT_TRUE(whole.Open(BesideExecutable()));
    C_HelpFile file;
    ASSERT_TRUE(file.Open(env.Root() / "one-block.chm"));
    int inFirst = 0, beyond = 0;
    for (const char* name : {"/#IVB", "/#STRINGS", "/#IDXHDR"}) {
        SCOPED_TRACE(name);
        const UnitPlace unit = FindUnit(bytes, name);
        ASSERT_EQ(unit.space, 1u);
        if (unit.start + unit.length <= 0x8000) {
            ++inFirst;
            EXPECT_EQ(file.ReadObject(name), whole.ReadObject(name));
        } else {
            ++beyond;
            EXPECT_FALSE(file.ReadObject(name).has_value());
        }
    }
    EXPECT_GT(inFirst, 0);
    EXPECT_GT(beyond, 0);
}

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    void TearDown() override {
        CloseHelpViewer();
        SetHelpFilePath({});
    }
};

TEST_F(HelpViewerTest, ShowsTheTopicAndFollowsItsLinks) {
    SetHelpFilePath(BesideExecutable());
    ASSERT_TRUE(ShowHelpContext(1896));
    C_HelpViewer* viewer = GetHelpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->toPlainText().contains("File Type Associations"));
    EXPECT_TRUE(viewer->toPlainText().contains("open in Quorvista"));
    EXPECT_EQ(viewer->documentTitle(), "File Type Associations");

    // A relative link is read from the same help file.
    viewer->setSource(QUrl("index.htm"));
    EXPECT_TRUE(viewer->toPlainText().contains("Quorvista Help"));
    EXPECT_TRUE(viewer->toPlainText().contains("Select New Document Type"));

    // The same window serves the next request.
    ASSERT_TRUE(ShowHelpContext(1954));
    EXPECT_EQ(GetHelpViewer(), viewer);
    EXPECT_TRUE(viewer->toPlainText().contains("Select New Document Type"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(HelpViewerTest, FailsWithoutFileOrTopic) {
    TestEnv env;
    SetHelpFilePath(env.Root() / "Quorvist.chm");
    EXPECT_FALSE(ShowHelpContext(1954));
    SetHelpFilePath(BesideExecutable());
    ASSERT_TRUE(ShowHelpContext(1954));
    const QString shown = GetHelpViewer()->toPlainText();
    // An id without a topic leaves the page as it was.
    EXPECT_FALSE(ShowHelpContext(12345));
    EXPECT_EQ(GetHelpViewer()->toPlainText(), shown);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(HelpAlias, ReadsOnlyWhatTheTablesHold) {
    using namespace std::string_literals;
    const auto le = [](uint32_t v) {
        return std::string{char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24 & 0xff)};
    };
    const std::string strings = "\0a.htm\0/x/b.htm\0c.htm"s;  // the last name lacks its NUL
    const std::string pairs =
        le(7) + le(1) + le(8) + le(7) + le(9) + le(99) + le(10) + le(0) + le(11) + le(17);
    struct Case {
        const char* what;
        std::string ivb;
        uint32_t id;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"first pair", le(40) + pairs, 7, "a.htm"},
        {"later pair", le(40) + pairs, 8, "/x/b.htm"},
        {"not listed", le(40) + pairs, 12, std::nullopt},
        {"offset past the names", le(40) + pairs, 9, std::nullopt},
        {"empty name", le(40) + pairs, 10, std::nullopt},
        {"name without its end", le(40) + pairs, 11, std::nullopt},
        {"count beyond the data", le(0xffffffff) + pairs, 8, "/x/b.htm"},
        {"pair outside the count", le(8) + pairs, 8, std::nullopt},
        {"cut pair", le(12) + le(7) + le(1) + le(8), 8, std::nullopt},
        {"no count", "ab", 7, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindHelpAlias(c.ivb, strings, c.id), c.name);
    }
}
