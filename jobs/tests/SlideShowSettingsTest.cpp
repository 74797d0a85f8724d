// SlideShowSettings in their own section: stored values clamped on reading,
// the two sections apart, saving what was changed.

#include "jobs/SlideShowSettings.h"

#include <gtest/gtest.h>

#include "common/Settings.h"
#include "platform/testing/TestEnv.h"

namespace slide_show_settings_test {

struct Values {
    int order, autoRepeat, delay, autoSize, fileName;
    bool operator==(const Values&) const = default;
};

Values Of(const SlideShowSettings& s) {
    return {s.order, s.autoRepeat, s.delay, s.autoSize, s.fileName};
}

void Store(UINT section, const Values& v) {
    WriteSettingIntNamed(section, "Order", v.order);
    WriteSettingIntNamed(section, "AutoRepeat", v.autoRepeat);
    WriteSettingIntNamed(section, "Delay", v.delay);
    WriteSettingIntNamed(section, "AutoSize", v.autoSize);
    WriteSettingIntNamed(section, "FileName", v.fileName);
}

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
    SlideShowSettings jobs, fullScreen(IDS_SEC_FULL_SCREEN);
    jobs.Load();
    fullScreen.Load();
    EXPECT_EQ(Of(jobs), (Values{0, 0, 5, 0, 0}));
    EXPECT_EQ(Of(fullScreen), (Values{0, 0, 5, 0, 0}));

    fullScreen.order = 2;
    fullScreen.delay = 0;
    fullScreen.fileName = 1;
    fullScreen.Save();
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_FULL_SCREEN, "Delay", -1), 0);
    jobs.Load();
    EXPECT_EQ(Of(jobs), (Values{0, 0, 5, 0, 0}));
    SlideShowSettings again(IDS_SEC_FULL_SCREEN);
    again.Load();
    EXPECT_EQ(Of(again), (Values{2, 0, 0, 0, 1}));
    again.SetDefaults();
    EXPECT_EQ(Of(again), (Values{0, 0, 5, 0, 0}));
}

}  // namespace slide_show_settings_test
