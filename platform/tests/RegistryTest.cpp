/*
 * Exercises a registry whose hives are files: typed values, name matching, deletion, profile
 * settings, damaged input and several processes writing at once. Each test sets up a TestEnv
 * before its first registry call, and the expected key lists and counts rely on starting from
 * empty hives. Queries read the hive file again, so lines appended to it directly, or written by a
 * forked child, are seen by the next call. A write reads, changes and saves the whole file, which
 * is why other writers, sudden death and bad lines are tested together with it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/Registry.h"
#include "platform/testing/TestEnv.h"

namespace {
const char* kKey = "Software\\Test\\Values";
}

TEST(Registry, TypedValuesSurviveAReloadAndKeepTheirCase) {
    TestEnv env;
    // The newline, quote, backslash and control byte would each upset a file of quoted lines if
    // they were stored as they are.
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, kKey, "Name", "line1\nquote\" back\\ tab\t\x01 \xc3\xa9"));
    // This value does not fit a signed 32-bit integer, so it shows that the full unsigned range is
    // kept.
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, kKey, "Count", 0xFFFFFFFEu));
    const BYTE bytes[] = {0, 1, 0xfe, 0xff};
    ASSERT_TRUE(RegSetBinary(HKEY_CURRENT_USER, kKey, "Blob", bytes, sizeof bytes));
    // An empty name is a value like any other, and it comes first in the list below.
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, kKey, "", "default"));
    ASSERT_TRUE(RegCreateKey(HKEY_CURRENT_USER, "Software\\Empty Key"));

    // Every query re-reads the file: this is what a new process sees.
    std::string s;
    DWORD d = 0;
    std::vector<BYTE> b;
    ASSERT_TRUE(RegQueryString(HKEY_CURRENT_USER, "software\\TEST\\values", "NAME", s));
    EXPECT_EQ(s, "line1\nquote\" back\\ tab\t\x01 \xc3\xa9");
    ASSERT_TRUE(RegQueryDword(HKEY_CURRENT_USER, kKey, "count", d));
    EXPECT_EQ(d, 0xFFFFFFFEu);
    ASSERT_TRUE(RegQueryBinary(HKEY_CURRENT_USER, kKey, "blob", b));
    EXPECT_EQ(b, std::vector<BYTE>(bytes, bytes + 4));
    ASSERT_TRUE(RegQueryString(HKEY_CURRENT_USER, kKey, "", s));
    EXPECT_EQ(s, "default");
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, "SOFTWARE\\empty key"));

    // Wrong type or missing: false.
    EXPECT_FALSE(RegQueryDword(HKEY_CURRENT_USER, kKey, "Name", d));
    EXPECT_FALSE(RegQueryString(HKEY_CURRENT_USER, kKey, "Missing", s));
    EXPECT_FALSE(RegQueryString(HKEY_LOCAL_MACHINE, kKey, "Name", s));  // hives are separate

    // Names keep the case they were created with.
    const auto keys = RegEnumKeys(HKEY_CURRENT_USER, "software");
    // "Empty Key" was created after "Test" but is listed before it, so the order goes by name and
    // not by creation.
    EXPECT_EQ(keys, (std::vector<std::string>{"Empty Key", "Test"}));
    std::vector<std::string> names;
    for (const RegValue& v : RegEnumValues(HKEY_CURRENT_USER, kKey))
        names.push_back(v.name);
    EXPECT_EQ(names, (std::vector<std::string>{"", "Blob", "Count", "Name"}));

    // Rewriting with another case replaces the value, keeping one entry.
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, kKey, "COUNT", 7));
    EXPECT_EQ(RegEnumValues(HKEY_CURRENT_USER, kKey).size(), 4u);
}

TEST(Registry, DeletesValuesKeysAndTrees) {
    TestEnv env;
    RegSetDword(HKEY_CLASSES_ROOT, ".kzr\\OpenWithProgids", "X", 1);
    RegSetDword(HKEY_CLASSES_ROOT, ".kzr", "Y", 2);
    EXPECT_TRUE(RegDeleteValue(HKEY_CLASSES_ROOT, ".KZR", "y"));
    // The value is already gone, and deleting a missing one reports false.
    EXPECT_FALSE(RegDeleteValue(HKEY_CLASSES_ROOT, ".kzr", "y"));
    EXPECT_FALSE(RegDeleteKey(HKEY_CLASSES_ROOT, ".kzr"));  // has a sub-key
    EXPECT_FALSE(RegDeleteKey(HKEY_CLASSES_ROOT, ".none"));
    EXPECT_TRUE(RegDeleteTree(HKEY_CLASSES_ROOT, ".kzr"));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, ".kzr\\OpenWithProgids"));
    EXPECT_FALSE(RegDeleteTree(HKEY_CLASSES_ROOT, ".kzr"));
    // An empty path is refused, so this call cannot wipe a whole hive.
    EXPECT_FALSE(RegDeleteTree(HKEY_CLASSES_ROOT, ""));
}

TEST(Registry, DamagedLinesCostOnlyThemselves) {
    TestEnv env;
    RegSetDword(HKEY_CURRENT_USER, kKey, "Good", 5);
    {
        std::ofstream f(RegistryHiveFile(HKEY_CURRENT_USER), std::ios::app);
        // These lines follow the one good key and are broken in different ways: a dword of two
        // digits, a text with no closing quote, a binary value with a digit that is not
        // hexadecimal, and a line of no known kind.
        f << "V \"Bad\" dword 12\nV \"Half\" sz \"unterminated\nV \"Hex\" bin3 0g\ngarbage\n";
    }
    DWORD d = 0;
    EXPECT_TRUE(RegQueryDword(HKEY_CURRENT_USER, kKey, "Good", d));
    EXPECT_EQ(d, 5u);
    // Only "Good" is left, so no damaged line turned into a value.
    EXPECT_EQ(RegEnumValues(HKEY_CURRENT_USER, kKey).size(), 1u);
    // Saving must also work after damaged input, without losing the values that could be read.
    EXPECT_TRUE(RegSetDword(HKEY_CURRENT_USER, kKey, "Other", 6));
    EXPECT_TRUE(RegQueryDword(HKEY_CURRENT_USER, kKey, "Good", d));
}

TEST(Registry, ProfileLivesUnderTheCompanyKey) {
    TestEnv env;
    EXPECT_EQ(GetAppRegistryKey(), "Software\\Talvorin Corp\\Quorvista 2006 - Full Version");
    EXPECT_EQ(GetProfileInt("Windows", "NMRU", 4), 4);
    EXPECT_FALSE(std::filesystem::exists(RegistryHiveFile(HKEY_CURRENT_USER)));  // reads never write
    WriteProfileInt("Windows", "NMRU", -3);
    WriteProfileString("File", "Last", "a.jpg");
    // A negative number passes through the unsigned dword type and comes back negative.
    EXPECT_EQ(GetProfileInt("windows", "nmru", 4), -3);
    EXPECT_EQ(GetProfileString("File", "Last", "x"), "a.jpg");
    EXPECT_EQ(GetProfileString("File", "NMRU", "x"), "x");
    EXPECT_EQ(GetProfileInt("File", "Last", 9), 9);  // a text is not an integer
    DWORD d = 0;
    // The section is a sub-key of the application key, and the integer is an ordinary dword value
    // in it.
    EXPECT_TRUE(RegQueryDword(HKEY_CURRENT_USER,
                              "Software\\Talvorin Corp\\Quorvista 2006 - Full Version\\Windows", "NMRU", d));
}

TEST(Registry, OtherProcessesWritesAreKept) {
    TestEnv env;
    constexpr int kChildren = 4, kEach = 25;
    pid_t pids[kChildren];
    for (int c = 0; c < kChildren; ++c) {
        pids[c] = fork();
        ASSERT_GE(pids[c], 0);
        if (pids[c] == 0) {
            bool ok = true;
            // The write stands before "&& ok", so the remaining values are still written after a
            // failure while the failure is remembered.
            for (int i = 0; i < kEach; ++i)
                ok = RegSetDword(HKEY_CURRENT_USER, "Software\\P" + std::to_string(c),
                                 "V" + std::to_string(i), static_cast<DWORD>(c * 1000 + i)) &&
                     ok;
            // Leaving through _exit keeps the child from destroying its copy of env or going on
            // with the rest of the test.
            _exit(ok ? 0 : 1);
        }
    }
    // The parent writes before it waits, so all five processes compete for the same hive file.
    for (int i = 0; i < kEach; ++i)
        RegSetDword(HKEY_CURRENT_USER, "Software\\Parent", "V" + std::to_string(i), static_cast<DWORD>(i));
    for (pid_t p : pids) {
        int status = 0;
        waitpid(p, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Each process has a key of its own. A save based on an outdated read would drop values of
    // another process, so 25 values in every key show that no update was lost.
    for (int c = 0; c < kChildren; ++c)
        EXPECT_EQ(RegEnumValues(HKEY_CURRENT_USER, "Software\\P" + std::to_string(c)).size(), size_t(kEach));
    EXPECT_EQ(RegEnumValues(HKEY_CURRENT_USER, "Software\\Parent").size(), size_t(kEach));
}

TEST(Registry, WriterKilledMidSaveLeavesAWholeFile) {
    TestEnv env;
    const std::string big(200000, 'x');  // long saves make the kill land inside one
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, kKey, "Keep", "kept"));
    for (int round = 0; round < 5; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child writes until it is killed. Cycling through three names keeps the file from
            // growing without end, at roughly 600,000 characters of text.
            for (int i = 0;; ++i)
                RegSetString(HKEY_CURRENT_USER, kKey, "Big" + std::to_string(i % 3), big + std::to_string(i));
        }
        // The delay grows from 20 to 48 milliseconds over the rounds, so the kill strikes at
        // different moments.
        usleep(20000 + round * 7000);
        kill(pid, SIGKILL);
        // Waiting makes sure that the writer is gone before the file is read and written here.
        waitpid(pid, nullptr, 0);
        std::string s;
        ASSERT_TRUE(RegQueryString(HKEY_CURRENT_USER, kKey, "Keep", s));
        EXPECT_EQ(s, "kept");
        for (const RegValue& v : RegEnumValues(HKEY_CURRENT_USER, kKey)) {
            if (v.name.rfind("Big", 0) == 0) {
                // Each value is the long text plus at least one digit, so a shorter one would have
                // been cut off.
                ASSERT_GT(v.data.size(), big.size());
                EXPECT_EQ(std::string(v.data.begin(), v.data.begin() + big.size()), big);
            }
        }
        // The lock died with the writer: this process can write at once.
        EXPECT_TRUE(RegSetDword(HKEY_CURRENT_USER, kKey, "After", static_cast<DWORD>(round)));
    }
}

TEST(Registry, KeysDeeperThan512LevelsAreRefusedAndTheRestKept) {
    TestEnv env;
    ASSERT_TRUE(RegSetString(HKEY_CURRENT_USER, kKey, "Before", "b"));
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, "Software\\Other", "N", 7));
    {
        // One key 65,000 levels deep with a value of its own, then a sound key.
        std::ifstream deep(QV_PLATFORM_TEST_DATA "/registry-deep-keys.txt", std::ios::binary);
        std::ostringstream text;
        text << deep.rdbuf();
        // A data file that is missing or empty would let the test pass without a deep key, so its
        // size is checked first.
        ASSERT_GT(text.str().size(), 100000u);
        std::ofstream f(RegistryHiveFile(HKEY_CURRENT_USER), std::ios::app | std::ios::binary);
        // "Orphan" follows the deep key and belongs to it. The next K line opens a new key, which
        // must be read normally. Backslashes in names are doubled in the file.
        f << text.str() << "\nV \"Orphan\" dword 01000000\nK \"Software\\\\After\"\nV \"Late\" sz \"l\"\n";
    }
    // Runs after the lines are appended, after a save and after the deep tree is deleted, with the
    // same results expected each time.
    auto expectOthers = [] {
        std::string s;
        DWORD d = 0;
        EXPECT_TRUE(RegQueryString(HKEY_CURRENT_USER, kKey, "Before", s));
        EXPECT_EQ(s, "b");
        EXPECT_TRUE(RegQueryDword(HKEY_CURRENT_USER, "Software\\Other", "N", d));
        EXPECT_EQ(d, 7u);
        EXPECT_TRUE(RegQueryString(HKEY_CURRENT_USER, "Software\\After", "Late", s));
        EXPECT_EQ(s, "l");
        // The refused key leaves nothing behind: no ancestors, and its value lands nowhere.
        EXPECT_EQ(RegEnumKeys(HKEY_CURRENT_USER, ""), std::vector<std::string>{"Software"});
        EXPECT_TRUE(RegEnumValues(HKEY_CURRENT_USER, "").empty());
        EXPECT_EQ(RegEnumValues(HKEY_CURRENT_USER, "Software\\Other").size(), 1u);
    };
    expectOthers();

    // A write rewrites the file without the refused key and keeps the rest.
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, kKey, "After", 1));
    expectOthers();
    EXPECT_LT(std::filesystem::file_size(RegistryHiveFile(HKEY_CURRENT_USER)), 1000u);

    // 512 levels are the limit, through every call that makes, lists or deletes keys.
    std::string key512 = "k";
    // The path starts with one level and gains 511 more, so any further "\k" would be level 513.
    for (int i = 1; i < 512; ++i)
        key512 += "\\k";
    EXPECT_TRUE(RegSetDword(HKEY_CURRENT_USER, key512, "D", 2));
    EXPECT_FALSE(RegSetDword(HKEY_CURRENT_USER, key512 + "\\k", "D", 3));
    EXPECT_FALSE(RegCreateKey(HKEY_CURRENT_USER, key512 + "\\k"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, key512 + "\\k"));
    DWORD d = 0;
    EXPECT_TRUE(RegQueryDword(HKEY_CURRENT_USER, key512, "D", d));  // read back from the file
    EXPECT_EQ(d, 2u);
    // Dropping the last two characters removes one "\k" and gives the parent at level 511.
    EXPECT_EQ(RegEnumKeys(HKEY_CURRENT_USER, key512.substr(0, key512.size() - 2)),
              std::vector<std::string>{"k"});
    // Deleting the top key has to remove all 512 levels. It must come before the last check, which
    // expects "Software" as the only top-level key.
    EXPECT_TRUE(RegDeleteTree(HKEY_CURRENT_USER, "k"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, "k"));
    expectOthers();
}

TEST(Registry, NonAsciiNamesMatchByCaseFolding) {
    TestEnv env;
    struct Case {
        const char* stored;
        const char* asked;
        bool same;
    };
    // Lowercasing alone would not be enough: both small sigmas and the long s are already small
    // letters, yet each must match its partner. The last three rows are letters that look alike
    // but must stay apart.
    const Case cases[] = {
        {"\xc3\x84rger", "\xc3\xa4RGER", true},                          // Ärger / äRGER
        {"\xce\xa3\xce\xb9\xcf\x83", "\xcf\x83\xce\xb9\xcf\x82", true},  // Σισ / σις: final sigma
        {"\xc2\xb5m", "\xce\x9cM", true},                                // micro sign / capital mu
        {"\xc5\xbfix", "SIX", true},                                     // long s
        {"\xe1\xba\x9e", "\xc3\x9f", true},                              // capital sharp s / ß
        {"\xe1\x8e\xa0", "\xea\xad\xb0", true},                          // Cherokee A, both cases
        {"\xf0\x90\x90\x80", "\xf0\x90\x90\xa8", true},                  // Deseret, outside the BMP
        {"\xc4\xb0", "i", false},                                        // dotted capital I
        {"\xc4\xb1", "I", false},                                        // dotless small i
        {"\xc3\xa9", "e", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each name is tried both as a value and as a key, since both must follow the same
        // matching rule.
        ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, kKey, c.stored, 5));
        ASSERT_TRUE(RegCreateKey(HKEY_CURRENT_USER, std::string("Software\\") + c.stored));
        DWORD d = 0;
        EXPECT_EQ(RegQueryDword(HKEY_CURRENT_USER, kKey, c.asked, d), c.same);
        EXPECT_EQ(RegKeyExists(HKEY_CURRENT_USER, std::string("Software\\") + c.asked), c.same);
        // Removing the value leaves no name from this row under kKey to affect the next one.
        RegDeleteValue(HKEY_CURRENT_USER, kKey, c.stored);
    }
    // Bytes that are no UTF-8 are names like any other, matched as they are.
    ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, kKey, "a\xff", 1));
    DWORD d = 0;
    // The letter still matches in either case, while the byte 0xff matches only itself.
    EXPECT_TRUE(RegQueryDword(HKEY_CURRENT_USER, kKey, "A\xff", d));
    EXPECT_EQ(d, 1u);
}
