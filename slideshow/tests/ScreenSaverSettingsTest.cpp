// The screen-saver record: defaults, clamps on reading, saving and reading
// back, and the advanced settings beside it.

#include "slideshow/ScreenSaverSettings.h"

#include <gtest/gtest.h>

#include "common/Settings.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"
#include "resources/ids/SlideShowEngineIds.h"

TEST(ScreenSaverSettings, StoredDelayAndSizeAreClampedOnReading) {
    // Each row pairs stored values with the values Load must give. The delay is held to 1 to 180
    // and the size to 20 to 100, both ends included: 181 and 101 read back as 180 and 100, -5
    // gives 1 and 20, and 30 with 75 passes unchanged.
    const struct {
        int delay, size, readDelay, readSize;
    } cases[] = {
        {0, 10, 1, 20},       {1, 20, 1, 20},  {180, 100, 180, 100},
        {181, 101, 180, 100}, {-5, -5, 1, 20}, {30, 75, 30, 75},
    };
    for (const auto& c : cases) {
        TestEnv env;
        // The numbers go straight into the store, not through Save, so only the reading side can
        // have clamped them.
        WriteSettingInt(IDS_SEC_SCREENSAVER, IDS_SS_NSECSDELAY, c.delay);
        WriteSettingInt(IDS_SEC_SCREENSAVER, IDS_SS_SIZEPERC, c.size);
        ScreenSaverSettings s;
        s.Load();
        EXPECT_EQ(s.NSecsDelay, c.readDelay) << c.delay;
        EXPECT_EQ(s.SizePerc, c.readSize) << c.size;
    }
}

TEST(ScreenSaverSettings, DefaultsThenSavedValuesReadBack) {
    TestEnv env;
    ScreenSaverSettings s;
    // No setting has been written yet, so what Load gives here are the defaults.
    s.Load();
    EXPECT_EQ(s.NSecsDelay, 6);
    EXPECT_EQ(s.SizePerc, 50);
    EXPECT_EQ(s.UseSubfolders, 0);
    EXPECT_EQ(s.UseTextFile, 0);
    EXPECT_FALSE(s.FolderName.empty());
    EXPECT_EQ(s.FileName, "");
    EXPECT_EQ(s.DoStretch, 1);
    EXPECT_EQ(s.ShowFilenames, 1);
    EXPECT_EQ(s.UseTransitions, 1);
    EXPECT_EQ(s.AllowScrolling, 0);
    EXPECT_EQ(s.UseRandomFrames, 1);
    EXPECT_EQ(s.UseRandomFileOrder, 0);

    // The numbers below differ from the defaults checked above, so a field left out by Save or
    // Load would show its default and fail.
    s.NSecsDelay = 90;
    s.SizePerc = 70;
    s.UseSubfolders = 1;
    s.UseTextFile = 1;
    s.FolderName = "/pictures/holiday";
    s.FileName = "/lists/best.txt";
    s.DoStretch = 0;
    s.ShowFilenames = 0;
    s.UseTransitions = 0;
    s.AllowScrolling = 1;
    s.UseRandomFrames = 0;
    s.UseRandomFileOrder = 1;
    s.Save();
    // Reading the raw key ties the folder to its own section and name; the round trip alone would
    // also pass if Save and Load shared a wrong key.
    EXPECT_EQ(ReadSettingString(IDS_SEC_SCREENSAVER, IDS_SS_FOLDERNAME, ""), "/pictures/holiday");
    ScreenSaverSettings r;
    r.Load();
    EXPECT_EQ(r.NSecsDelay, 90);
    EXPECT_EQ(r.SizePerc, 70);
    EXPECT_EQ(r.UseSubfolders, 1);
    EXPECT_EQ(r.UseTextFile, 1);
    EXPECT_EQ(r.FolderName, "/pictures/holiday");
    EXPECT_EQ(r.FileName, "/lists/best.txt");
    EXPECT_EQ(r.DoStretch, 0);
    EXPECT_EQ(r.ShowFilenames, 0);
    EXPECT_EQ(r.UseTransitions, 0);
    EXPECT_EQ(r.AllowScrolling, 1);
    EXPECT_EQ(r.UseRandomFrames, 0);
    EXPECT_EQ(r.UseRandomFileOrder, 1);

    DestroySaverSettings(r);
    EXPECT_TRUE(r.FolderName.empty());
    EXPECT_TRUE(r.FileName.empty());
}

TEST(ScreenSaverSettings, HoldTimeAndFrequencyLevelsAreClamped) {
    TestEnv env;
    EXPECT_EQ(LoadEffectHoldTime(), 600);
    // The levels start at 0, so the 2s can only come from LoadFrequencyList, which gives 2 where
    // nothing is stored.
    int levels[5] = {};
    LoadFrequencyList(IDS_SS_TRANSITIONFREQS, levels, 5);
    for (int v : levels)
        EXPECT_EQ(v, 2);

    // The hold time is kept within 100 to 5000: 50 is raised to 100, and 9000 below is cut to
    // 5000.
    WriteSettingInt(IDS_SEC_SCREENSAVER, IDS_SS_EFFECTSHOLDTIME, 50);
    EXPECT_EQ(LoadEffectHoldTime(), 100);
    WriteSettingInt(IDS_SEC_SCREENSAVER, IDS_SS_EFFECTSHOLDTIME, 9000);
    EXPECT_EQ(LoadEffectHoldTime(), 5000);

    // Levels run from 0 to 4: 9 becomes 4 and -3 becomes 0. The text holds four levels for five
    // places, so the fifth gets the default 2.
    WriteSettingString(IDS_SEC_SCREENSAVER, IDS_SS_EFFECTSFREQS, "0,9,-3,4,");
    LoadFrequencyList(IDS_SS_EFFECTSFREQS, levels, 5);
    EXPECT_EQ(std::vector<int>(levels, levels + 5), (std::vector<int>{0, 4, 0, 4, 2}));

    const int saved[3] = {1, 3, 0};
    // Each level is written with a comma after it, the last one too, and the reader above accepts
    // that form.
    SaveFrequencyList(IDS_SS_TRANSITIONFREQS, saved, 3);
    EXPECT_EQ(ReadSettingString(IDS_SEC_SCREENSAVER, IDS_SS_TRANSITIONFREQS, ""), "1,3,0,");
}
