// SlideShowSettings in their own section: stored values clamped on reading,
// the two sections apart, saving what was changed; the job-file block byte
// for byte, clamped and refused, alone and inside a whole job file.

#include "jobs/SlideShowSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "jobs/FileNameList.h"
#include "jobs/JobFile.h"
#include "jobs/JobTypes.h"
#include "jobs/tests/JobBlockWords.h"
#include "platform/File.h"
#include "resources/ids/JobIds.h"

#include "common/Settings.h"
#include "platform/testing/TestEnv.h"

namespace slide_show_settings_test {

using job_block::Words;

struct Values {
    int order, autoRepeat, delay, autoSize, fileName;
    // Lets one EXPECT_EQ compare all five values at once.
    bool operator==(const Values&) const = default;
};

// The values are listed in the order Values declares them. All are ints, so a swapped pair would
// still compile.
Values Of(const SlideShowSettings& s) {
    return {s.order, s.autoRepeat, s.delay, s.autoSize, s.fileName};
}

// Writes by key name rather than through SlideShowSettings::Save, so that values out of range can
// be placed in front of Load.
void Store(UINT section, const Values& v) {
    WriteSettingIntNamed(section, "Order", v.order);
    WriteSettingIntNamed(section, "AutoRepeat", v.autoRepeat);
    WriteSettingIntNamed(section, "Delay", v.delay);
    WriteSettingIntNamed(section, "AutoSize", v.autoSize);
    WriteSettingIntNamed(section, "FileName", v.fileName);
}

// Order, AutoSize and FileName are held to 0..2 and Delay to 0..60, each going to the nearer end:
// a delay of 90 reads as 60 and one of -3 as 0.
TEST(SlideShowSettings, StoredValuesAreClampedOnReading) {
    const struct {
        const char* name;
        Values stored, read;
    } cases[] = {
        {"in range", {2, 1, 60, 1, 2}, {2, 1, 60, 1, 2}},
        {"above", {3, 7, 90, 5, 9}, {2, 7, 60, 2, 2}},  // any repeat value stands
        {"below", {-1, 0, -3, -2, -1}, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TestEnv env;
        Store(IDS_SEC_SLIDESHOW, c.stored);
        SlideShowSettings settings;
        settings.Load();
        EXPECT_EQ(Of(settings), c.read) << c.name;
    }
}

TEST(SlideShowSettings, NothingStoredReadsTheDefaultsAndEachSectionKeepsItsOwn) {
    TestEnv env;
    // Without an argument the settings use the section IDS_SEC_SLIDESHOW, as the test above relies
    // on.
    SlideShowSettings jobs, fullScreen(IDS_SEC_FULL_SCREEN);
    jobs.Load();
    fullScreen.Load();
    EXPECT_EQ(Of(jobs), (Values{0, 0, 5, 0, 0}));
    EXPECT_EQ(Of(fullScreen), (Values{0, 0, 5, 0, 0}));

    fullScreen.order = 2;
    // Zero is a proper delay: it has to come back as 0 below and not turn into the default 5.
    fullScreen.delay = 0;
    fullScreen.fileName = 1;
    fullScreen.Save();
    // Read with -1 as the default, so a value that was never stored cannot pass for the 0.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_FULL_SCREEN, "Delay", -1), 0);
    jobs.Load();
    EXPECT_EQ(Of(jobs), (Values{0, 0, 5, 0, 0}));
    // A new object, so the values can only have come from the store and not from members still
    // set.
    SlideShowSettings again(IDS_SEC_FULL_SCREEN);
    again.Load();
    EXPECT_EQ(Of(again), (Values{2, 0, 0, 0, 1}));
    again.SetDefaults();
    EXPECT_EQ(Of(again), (Values{0, 0, 5, 0, 0}));
}

class SlideShowBlockTest : public TempFolderTest {
protected:
    // The block written by the settings, as bytes.
    std::string Written(const SlideShowSettings& settings) {
        const auto path = Path("block.bin");
        CFile file;
        // EXPECT and not ASSERT, because a fatal assertion can only leave a function that returns
        // void.
        EXPECT_TRUE(file.Open(path.string(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_TRUE(settings.WriteBlock(file));
        // Closed before the bytes are read back, so that nothing is still waiting to be written.
        file.Close();
        return ReadText(path);
    }
    // The settings after reading the bytes over a record holding `start`.
    BOOL Read(const std::string& bytes, SlideShowSettings& settings) {
        const auto path = Path("read.bin");
        WriteText(path, bytes);
        CFile file;
        EXPECT_TRUE(file.Open(path.string(), CFile::modeRead));
        return settings.ReadBlock(file);
    }
};

TEST_F(SlideShowBlockTest, TheDefaultsAreTheTwentyFourBytesOfVersionOne) {
    // No Load here: the constructor alone sets the defaults.
    SlideShowSettings settings;
    // Six 32-bit words, low byte first: the version 1, then order, autoRepeat, delay (5), autoSize
    // and fileName. The length is passed because the text is full of NULs.
    const std::string expected(
        "\x01\0\0\0"
        "\0\0\0\0"
        "\0\0\0\0"
        "\x05\0\0\0"
        "\0\0\0\0"
        "\0\0\0\0",
        24);
    EXPECT_EQ(Written(settings), expected);

    settings.order = 2;
    settings.autoRepeat = 1;
    settings.delay = 60;
    settings.autoSize = 1;
    settings.fileName = 2;
    const std::string bytes = Written(settings);
    EXPECT_EQ(bytes, Words({1, 2, 1, 60, 1, 2}));
    SlideShowSettings back;
    ASSERT_TRUE(Read(bytes, back));
    EXPECT_EQ(Of(back), (Values{2, 1, 60, 1, 2}));
}

TEST_F(SlideShowBlockTest, BlocksAreClampedOrRefusedWhole) {
    // Differs from the defaults {0, 0, 5, 0, 0} in every field, so a refused block that reset the
    // settings would be noticed as surely as one that was partly taken over.
    const Values start{1, 1, 7, 1, 1};
    const struct {
        const char* name;
        std::string bytes;
        bool ok;
        // The settings expected afterwards. In the third row order 5 becomes 2, autoSize 3 becomes
        // 2 and fileName -1 becomes 0, while autoRepeat -9 stands. The cut block has 5 * 4 + 3 =
        // 23 bytes, one too few, and none of its complete words may be kept.
        Values read;
    } cases[] = {
        {"delay 90", Words({1, 0, 0, 90, 0, 0}), true, {0, 0, 60, 0, 0}},
        {"delay -3", Words({1, 0, 0, -3, 0, 0}), true, {0, 0, 0, 0, 0}},
        {"modes out of range", Words({1, 5, -9, 30, 3, -1}), true, {2, -9, 30, 2, 0}},
        {"version 2", Words({2, 0, 0, 5, 0, 0}), false, start},
        {"version 0", Words({0, 0, 0, 5, 0, 0}), false, start},
        {"FileName cut short", Words({1, 2, 0, 5, 2}) + std::string(3, '\0'), false, start},
        {"nothing", "", false, start},
    };
    for (const auto& c : cases) {
        SlideShowSettings settings;
        settings.order = start.order;
        settings.autoRepeat = start.autoRepeat;
        settings.delay = start.delay;
        settings.autoSize = start.autoSize;
        settings.fileName = start.fileName;
        EXPECT_EQ(Read(c.bytes, settings) != FALSE, c.ok) << c.name;
        EXPECT_EQ(Of(settings), c.read) << c.name;
    }
}

TEST_F(SlideShowBlockTest, AJobFileWithAVersionTwoBlockIsDamaged) {
    FileNameList list;
    list.Add("/pictures/a.jpg");
    const auto write = [](int version) {
        // Captures the version by value, because the returned lambda runs inside WriteJobFile,
        // after the outer call has ended.
        return [version](CFile& file) {
            const std::string block = Words({version, 2, 0, 5, 0, 0});
            file.Write(block.data(), static_cast<UINT>(block.size()));
            return TRUE;
        };
    };
    // Version 1 is the counterpart: the same steps succeed with it, so the failure of the second
    // file comes from the version word alone.
    for (int version : {1, 2}) {
        const std::string path = Path("show" + std::to_string(version) + ".kzo").string();
        // Writing succeeds for both versions, as the job file takes the block's bytes as they
        // come. Only ReadBlock refuses version 2, and ReadJobFile turns that FALSE into
        // IDS_FILE_DAMAGED.
        ASSERT_EQ(WriteJobFile(path, kJobSlideShow, list, write(version)), IDS_JOB_FILE_OK);
        SlideShowSettings settings;
        FileNameList read;
        const JobFileReadResult result =
            ReadJobFile(path, kJobSlideShow, read, [&](CFile& file) { return settings.ReadBlock(file); });
        EXPECT_EQ(result.code, version == 1 ? IDS_JOB_FILE_OK : IDS_FILE_DAMAGED) << version;
        // 2 is the order stored in the block; 0 is the default, left alone by the refused one.
        EXPECT_EQ(settings.order, version == 1 ? 2 : 0) << version;
    }
}

}  // namespace slide_show_settings_test
