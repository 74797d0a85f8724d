/*
 * Checks that settings written through string ids or literal names come back unchanged, and that
 * missing values fall back to the caller's default. Each test makes its own TestEnv before it
 * touches a setting. Some tests then read the registry directly, to check the stored form and not
 * just the round trip. The last two cover ids without a string and a registry folder that cannot
 * be written.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <thread>

#include "common/Settings.h"
#include "platform/Registry.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace {
// Used to look at stored values directly, past the settings functions under test.
const std::string kPrefs = GetAppRegistryKey() + "\\Preferences";
}

TEST(Settings, MissingValuesReadAsDefaultsWithoutWriting) {
    TestEnv env;
    EXPECT_EQ(ReadSettingInt(IDS_SEC_WINDOWS, IDS_KEY_NMRU, 4), 4);
    EXPECT_EQ(ReadSettingString(IDS_SEC_PREFERENCES, IDS_KEY_BRUSHFILENAME, "def"), "def");
    EXPECT_DOUBLE_EQ(ReadSettingDouble(IDS_SEC_PREFERENCES, IDS_KEY_BRUSHFILENAME, 2.5), 2.5);
    // The default passes through the same six-decimal text as a stored value, so 1/3 comes back as
    // 0.333333.
    EXPECT_DOUBLE_EQ(ReadSettingDouble(IDS_SEC_PREFERENCES, IDS_KEY_BRUSHFILENAME, 1.0 / 3), 0.333333);
    EXPECT_EQ(ReadIndexedSettingString(IDS_SEC_IMAGEFILTERS, IDS_KEY_USERDEFNAME, 3, -1), "");
    // Reading must leave no trace: not even an empty hive file may appear.
    EXPECT_FALSE(std::filesystem::exists(RegistryHiveFile(HKEY_CURRENT_USER)));
}

TEST(Settings, ValuesRoundTripWhereTheProfileKeepsThem) {
    TestEnv env;
    WriteSettingInt(IDS_SEC_WINDOWS, IDS_KEY_NMRU, -7);
    // This value is above INT_MAX, so it travels as a negative int and must keep all 32 bits.
    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_MAIN, static_cast<int>(0xFF00FF00u));  // a colour
    WriteSettingString(IDS_SEC_PREFERENCES, IDS_KEY_BRUSHFILENAME, "/home/u/brushes.kzb");
    WriteSettingIntNamed(IDS_SEC_TOOLS, "Literal Key", 12);
    EXPECT_EQ(ReadSettingInt(IDS_SEC_WINDOWS, IDS_KEY_NMRU, 4), -7);
    EXPECT_EQ(ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_MAIN, 0), static_cast<int>(0xFF00FF00u));
    // Written as "Literal Key" and read as "literal key": names are matched without regard to
    // case.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_TOOLS, "literal key", 0), 12);
    std::string s;
    ASSERT_TRUE(RegQueryString(HKEY_CURRENT_USER, kPrefs, "BrushFileName", s));
    EXPECT_EQ(s, "/home/u/brushes.kzb");
    DWORD d = 0;
    ASSERT_TRUE(RegQueryDword(HKEY_CURRENT_USER, GetAppRegistryKey() + "\\Windows", "NMRU", d));
    // Negative numbers are stored as their 32-bit pattern, so -7 is held as 0xFFFFFFF9.
    EXPECT_EQ(d, static_cast<DWORD>(-7));
}

TEST(Settings, RealsAreSixDecimalTextInTheCLocale) {
    TestEnv env;
    // A decimal comma locale must not leak into the stored text.
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // The text is copied because a later setlocale call may overwrite the buffer it returned.
    const std::string saved = old ? old : "C";
    // Where this locale is not installed the call returns null and changes nothing; the checks
    // below must hold either way.
    const bool german = setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    WriteSettingDoubleNamed(IDS_SEC_PREFERENCES, "Real", 0.1234567);
    WriteSettingDouble(IDS_SEC_PREFERENCES, IDS_KEY_BRUSHFILENAME, 2.5);
    // 0.1234567 is rounded at the sixth decimal when written, so the lost digit cannot come back.
    EXPECT_DOUBLE_EQ(ReadSettingDoubleNamed(IDS_SEC_PREFERENCES, "Real", 9), 0.123457);
    EXPECT_DOUBLE_EQ(ReadSettingDouble(IDS_SEC_PREFERENCES, IDS_KEY_BRUSHFILENAME, 9), 2.5);
    setlocale(LC_NUMERIC, saved.c_str());
    (void)german;
    std::string s;
    RegQueryString(HKEY_CURRENT_USER, kPrefs, "Real", s);
    EXPECT_EQ(s, "0.123457");

    struct Row {
        const char* text;
        double value;
    };
    // Reading takes the longest number at the start of the text, so "7,5" stops at the comma and
    // gives 7. Text without a number gives 0, not the default 9, because the value does exist.
    const Row rows[] = {{"  -3.5xyz", -3.5}, {"abc", 0.0}, {"", 0.0}, {"1e3", 1000.0}, {"7,5", 7.0}};
    for (const Row& r : rows) {
        WriteSettingStringNamed(IDS_SEC_PREFERENCES, "Text", r.text);
        EXPECT_DOUBLE_EQ(ReadSettingDoubleNamed(IDS_SEC_PREFERENCES, "Text", 9), r.value) << r.text;
    }
}

TEST(Settings, TextsAreReturnedByValue) {
    TestEnv env;
    WriteSettingStringNamed(IDS_SEC_FILE, "A", "first");
    WriteSettingStringNamed(IDS_SEC_FILE, "B", "second");
    const std::string a = ReadSettingStringNamed(IDS_SEC_FILE, "A", "");
    const std::string b = ReadSettingStringNamed(IDS_SEC_FILE, "B", "");
    EXPECT_EQ(a, "first");  // not overwritten by the second read
    EXPECT_EQ(b, "second");
    // Worker threads read settings too.
    std::string fromThread;
    // The join makes the thread's write to fromThread visible before it is compared.
    std::thread t([&] { fromThread = ReadSettingStringNamed(IDS_SEC_FILE, "A", ""); });
    t.join();
    EXPECT_EQ(fromThread, "first");
}

TEST(Settings, IndexedKeysFormatThePatternAndCutTheText) {
    TestEnv env;
    const std::string forty(40, 'x');
    // The index is put into the key pattern, so index 3 is stored under UserDefName3.
    WriteIndexedSettingString(IDS_SEC_IMAGEFILTERS, IDS_KEY_USERDEFNAME, 3, forty);
    std::string s;
    ASSERT_TRUE(RegQueryString(HKEY_CURRENT_USER, GetAppRegistryKey() + "\\ImageFilters", "UserDefName3", s));
    // The limit applies to reading only: the stored text keeps its 40 characters, and -1 reads
    // them all.
    EXPECT_EQ(ReadIndexedSettingString(IDS_SEC_IMAGEFILTERS, IDS_KEY_USERDEFNAME, 3, 25),
              std::string(25, 'x'));
    EXPECT_EQ(ReadIndexedSettingString(IDS_SEC_IMAGEFILTERS, IDS_KEY_USERDEFNAME, 3, -1), forty);
    WriteIndexedSettingString(IDS_SEC_IMAGEFILTERS, IDS_KEY_USERDEFNAME, 4, "\xc3\xa9\xc3\xa9");
    // The limit counts characters, not bytes: a limit of 1 returns both bytes of the first
    // e-acute.
    EXPECT_EQ(ReadIndexedSettingString(IDS_SEC_IMAGEFILTERS, IDS_KEY_USERDEFNAME, 4, 1), "\xc3\xa9");
}

TEST(Settings, MissingStringIdsNeitherWriteNorRead) {
    TestEnv env;
    // An id with no string behind it, so the section or key name cannot be formed.
    constexpr UINT kMissing = 44999;
    WriteSettingInt(kMissing, IDS_KEY_NMRU, 1);
    WriteSettingInt(IDS_SEC_WINDOWS, kMissing, 1);
    WriteSettingString(IDS_SEC_WINDOWS, kMissing, "x");
    WriteSettingDouble(kMissing, IDS_KEY_NMRU, 1.0);
    WriteIndexedSettingString(IDS_SEC_WINDOWS, kMissing, 1, "x");
    EXPECT_FALSE(std::filesystem::exists(RegistryHiveFile(HKEY_CURRENT_USER)));
    // With a real value stored, the reads below show that a missing id gives the default and not
    // some other entry.
    WriteSettingInt(IDS_SEC_WINDOWS, IDS_KEY_NMRU, 5);
    EXPECT_EQ(ReadSettingInt(kMissing, IDS_KEY_NMRU, 3), 3);
    EXPECT_EQ(ReadSettingString(IDS_SEC_WINDOWS, kMissing, "d"), "d");
    // Here the default comes back at full precision; it is not cut to six decimals as it is for a
    // missing value.
    EXPECT_DOUBLE_EQ(ReadSettingDouble(IDS_SEC_WINDOWS, kMissing, 1.0 / 3), 1.0 / 3);
    EXPECT_EQ(ReadIndexedSettingString(IDS_SEC_WINDOWS, kMissing, 1, -1), "");
}

TEST(Settings, WritesThatStoreNothingReturnFalse) {
    TestEnv env;
    constexpr UINT kMissing = 44999;
    EXPECT_TRUE(WriteSettingInt(IDS_SEC_WINDOWS, IDS_KEY_NMRU, 5));
    EXPECT_TRUE(WriteSettingDoubleNamed(IDS_SEC_TOOLS, "Zoom", 1.5));
    EXPECT_FALSE(WriteSettingInt(kMissing, IDS_KEY_NMRU, 1));
    EXPECT_FALSE(WriteIndexedSettingString(IDS_SEC_WINDOWS, kMissing, 1, "x"));

    // The registry folder turned into a regular file: no write can land, even as root.
    const std::filesystem::path folder = RegistryFolder();
    // The folder has to go first, since a directory cannot be opened as a file for writing.
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    EXPECT_FALSE(WriteSettingInt(IDS_SEC_WINDOWS, IDS_KEY_NMRU, 6));
    EXPECT_FALSE(WriteSettingIntNamed(IDS_SEC_TOOLS, "Literal Key", 6));
    EXPECT_FALSE(WriteSettingString(IDS_SEC_PREFERENCES, IDS_KEY_BRUSHFILENAME, "x"));
    EXPECT_FALSE(WriteSettingStringNamed(IDS_SEC_TOOLS, "Name", "x"));
    EXPECT_FALSE(WriteSettingDouble(IDS_SEC_PREFERENCES, IDS_KEY_BRUSHFILENAME, 2.0));
    EXPECT_FALSE(WriteSettingDoubleNamed(IDS_SEC_TOOLS, "Zoom", 2.0));
    EXPECT_FALSE(WriteIndexedSettingString(IDS_SEC_IMAGEFILTERS, IDS_KEY_USERDEFNAME, 3, "x"));
    // The 5 stored earlier went with the folder and the 6 never landed, so the default is
    // returned.
    EXPECT_EQ(ReadSettingInt(IDS_SEC_WINDOWS, IDS_KEY_NMRU, 4), 4);
}
