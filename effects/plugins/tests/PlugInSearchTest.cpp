// The plug-in list's order and the folder search: which files are scanned,
// in which order, the separators stripped, the list's limit, and folders
// that are empty, missing or linked back to themselves.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "effects/plugins/FilterPlugIn.h"
#include "effects/plugins/PlugInSearch.h"
#include "platform/testing/TestEnv.h"

namespace plugin_search_test {

namespace {

namespace fs = std::filesystem;

// Checks the entry order on hand-made entries, then runs the folder search over a scratch tree and
// compares what it lists. Put copies prebuilt modules into the tree under chosen names, so a test
// fills the tree before it calls Search. Results are compared as paths relative to the root, in
// list order, so a wrong order fails just like a missing file.
const fs::path kPlugIns = QV_TEST_PLUGIN_DIR;

// Sets only the two fields the ordering reads; the path and entry name keep their defaults, which
// is enough for sorting and for filling a list.
std::unique_ptr<C_FilterPlugIn> Named(const std::string& name, const std::string& category) {
    auto plugIn = std::make_unique<C_FilterPlugIn>();
    plugIn->m_name = name;
    plugIn->m_category = category;
    return plugIn;
}

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its direction and not its
// size: 5 gives 1 - 0 = 1, and -5 gives 0 - 1 = -1.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

// The path is made relative by its text alone, without resolving links, so a file reached through
// a link would show up under the link's name.
std::vector<std::string> Paths(const PlugInList& entries, const fs::path& root) {
    std::vector<std::string> paths;
    for (const auto& entry : entries)
        paths.push_back(fs::path(entry->m_path).lexically_relative(root).string());
    return paths;
}

}  // namespace

TEST(PlugInSearchTest, ComparesCategoriesThenNamesWithoutCase) {
    struct Case {
        const char* nameA;
        const char* categoryA;
        const char* nameB;
        const char* categoryB;
        int sign;
    } cases[] = {
        {"b", "Blur", "a", "blur", 1},  // one category: the names decide
        {"A", "blur", "a", "BLUR", 0},  // equal
        {"z", "Artistic", "a", "Blur", -1},
        {"", "Other", "", "", 0},  // "No name" and "Other" stand in
        {"", "Noise", "No name", "noise", 0},
        {"Zz", "", "a", "Otherwise", -1},  // "Other" < "Otherwise"
        {"x", "_", "x", "a", -1},          // '_' is below the folded letters
        {"x", "\xc3\x84", "x", "z", 1},    // other bytes by value, above ASCII
        {"ab", "c", "abc", "c", -1},       // a prefix first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nameA) + "/" + c.categoryA + " vs " + c.nameB + "/" + c.categoryB);
        const auto a = Named(c.nameA, c.categoryA);
        const auto b = Named(c.nameB, c.categoryB);
        EXPECT_EQ(Sign(ComparePlugInEntries(a.get(), b.get())), c.sign);
        // The swapped call must give the opposite sign, and 0 must stay 0; a sort needs that
        // symmetry.
        EXPECT_EQ(Sign(ComparePlugInEntries(b.get(), a.get())), -c.sign);
    }
}

TEST(PlugInSearchTest, SortKeepsCategoriesOfOtherCaseTogether) {
    PlugInList entries;
    entries.push_back(Named("Zoom", "blur"));
    entries.push_back(Named("Grain", "Noise"));
    entries.push_back(Named("Average", "Blur"));
    entries.push_back(Named("Motion", "BLUR"));
    entries.push_back(Named("", ""));
    SortPlugInEntries(entries);
    std::string order;
    for (const auto& entry : entries)
        order += entry->m_name + ",";
    // The three spellings of blur tie, so their names decide. The entry without a category sorts
    // as "Other", after "Noise", and its name is still empty afterwards, which leaves the second
    // comma at the end.
    EXPECT_EQ(order, "Average,Motion,Zoom,Grain,,");
}

// Gives each test its own root folder and the path of a module holding one filter, the usual
// source for Put.
class PlugInFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = env.Dir("Plug-Ins/Filters");
        one = kPlugIns / "qv_test_filter_one.8bf";
        ASSERT_TRUE(fs::exists(one)) << one;
    }
    // Parent folders are made first because copy_file does not create them. It also throws when
    // the target exists, so a test can put each path only once.
    void Put(const std::string& relative, const fs::path& from) {
        fs::create_directories((root / relative).parent_path());
        fs::copy_file(from, root / relative);
    }
    // Expects success on every call, so tests using it also state that an empty result is not an
    // error.
    PlugInList Search(const std::string& folder, int includeSubfolders = 1, int only8bf = 1) {
        PlugInSearchSettings settings;
        settings.includeSubfolders = includeSubfolders;
        settings.only8bf = only8bf;
        PlugInList entries;
        EXPECT_TRUE(SearchPlugInFolder(folder, settings, entries));
        return entries;
    }

    TestEnv env;
    fs::path root;
    fs::path one;
};

TEST_F(PlugInFolderTest, SubfoldersComeFirstAndOnlyPlugInFilesAreScanned) {
    for (const char* name : {"a.8bf", "B.8BF", "c.8Bf", "d.dll", "sub/x.8bf", "sub/deeper/y.8bf",
                             ".hidden/h.8bf", "zsub/z.8bf", "e.8bf.txt", "f8bf"})
        Put(name, one);
    Put("notes.8bf", kPlugIns / "qv_test_no_pipl.8bf");
    std::ofstream(root / "text.8bf") << "not a module";
    // A link back to the folder is searched once, not forever.
    fs::create_directory_symlink(root, root / "loop");

    // A folder's subfolders come before its own files at each level, so sub/deeper precedes sub/x.
    // Names go by byte value, which puts 'B' (66) before 'a' (97). The hidden folder, the file
    // without a usable resource, the text file and the link add nothing.
    const std::vector<std::string> expected = {
        "sub/deeper/y.8bf", "sub/x.8bf", "zsub/z.8bf", "B.8BF", "a.8bf", "c.8Bf"};
    EXPECT_EQ(Paths(Search(root.string()), root), expected);

    EXPECT_EQ(Paths(Search(root.string(), 0), root), (std::vector<std::string>{"B.8BF", "a.8bf", "c.8Bf"}));
    // With the extension filter off, the other names are scanned too, yet notes.8bf and text.8bf
    // still yield no entry.
    EXPECT_EQ(Paths(Search(root.string(), 0, 0), root),
              (std::vector<std::string>{"B.8BF", "a.8bf", "c.8Bf", "d.dll", "e.8bf.txt", "f8bf"}));

    const PlugInList entries = Search(root.string(), 0);
    ASSERT_EQ(entries.size(), 3u);
    // Name and category come from the module's resource, not from the file name B.8BF.
    EXPECT_EQ(entries[0]->m_name, "One");
    EXPECT_EQ(entries[0]->m_category, "Tests");
    EXPECT_EQ(entries[0]->m_entryName, "PluginMain");
    EXPECT_EQ(entries[0]->m_path, (root / "B.8BF").string());
}

TEST_F(PlugInFolderTest, TrailingSeparatorsAreStripped) {
    Put("sub/x.8bf", one);
    Put("a.8bf", one);
    // Covers both kinds of separator, repeated and mixed; one left over would show in the paths
    // compared below.
    for (const std::string suffix : {"", "/", "//", "\\", "/\\/"}) {
        SCOPED_TRACE("suffix '" + suffix + "'");
        const PlugInList entries = Search(root.string() + suffix);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0]->m_path, (root / "sub" / "x.8bf").string());
        EXPECT_EQ(entries[1]->m_path, (root / "a.8bf").string());
    }
}

TEST_F(PlugInFolderTest, EmptyAndMissingFoldersGiveNothing) {
    EXPECT_TRUE(Search(root.string()).empty());
    EXPECT_TRUE(Search((root / "missing").string()).empty());
    // A regular file given as the folder counts as having nothing to search.
    EXPECT_TRUE(Search((kPlugIns / "qv_test_filter_one.8bf").string()).empty());
}

TEST_F(PlugInFolderTest, ListStopsAtItsLimit) {
    Put("a.8bf", kPlugIns / "qv_test_filter_two.8bf");
    Put("b.8bf", one);
    PlugInSearchSettings settings;
    PlugInList entries;
    // Leaves exactly one free place. The search adds to the list it is given, so these entries
    // count towards the limit.
    for (int i = 0; i < kMaxPlugIns - 1; ++i)
        entries.push_back(Named("n", "c"));
    EXPECT_TRUE(SearchPlugInFolder(root.string(), settings, entries));
    // The file's first resource fills the list; its second is read but not
    // listed, and the next file is not scanned.
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kMaxPlugIns));
    EXPECT_EQ(entries.back()->m_path, (root / "a.8bf").string());
    EXPECT_EQ(entries.back()->m_name, "First Filter");
    EXPECT_EQ(entries.back()->m_category, "Tests");
    // Searching with a full list still succeeds and adds nothing.
    EXPECT_TRUE(SearchPlugInFolder(root.string(), settings, entries));
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(kMaxPlugIns));
}

}  // namespace plugin_search_test
