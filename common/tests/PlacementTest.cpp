/*
 * Checks how dialog positions, window rectangles and full window placements are turned into
 * comma-separated setting strings and read back. Each test that touches settings creates its own
 * TestEnv first. Values set beforehand show that a refused entry leaves the caller's variables
 * alone.
 */
#include <gtest/gtest.h>

#include "common/Placement.h"
#include "common/Settings.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

TEST(Placement, KeysAreCaptionsOrTheQuotedDialogId) {
    EXPECT_EQ(DialogPlacementKey("Resize", 1900), "Resize");
    const std::string key = DialogPlacementKey("", 2512);
    // The quotes are part of the key: seven characters plus two quotes make the nine checked
    // below.
    EXPECT_EQ(key, "\"Dlg2512\"");
    EXPECT_EQ(key.size(), 9u);
}

TEST(Placement, EntriesAreCommaTerminatedFields) {
    TestEnv env;
    WriteDialogPosEntry("Resize", -20, 40);
    EXPECT_EQ(ReadSettingStringNamed(IDS_SEC_DLGPOS, "Resize", ""), "-20,40,");
    int x = 0, y = 0, w = 0, h = 0;
    // Written as "Resize" and read as "resize": key lookup ignores case.
    EXPECT_TRUE(ReadDialogPosEntry("resize", x, y));
    EXPECT_EQ(x, -20);
    EXPECT_EQ(y, 40);
    WriteWindowRectEntry("Layers", 10, 20, 300, 400);
    EXPECT_TRUE(ReadWindowRectEntry("Layers", x, y, w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 400);

    x = y = 77;
    WriteSettingStringNamed(IDS_SEC_DLGPOS, "Short", "5,");
    EXPECT_FALSE(ReadDialogPosEntry("Short", x, y));
    EXPECT_FALSE(ReadDialogPosEntry("Missing", x, y));
    EXPECT_EQ(x, 77);
    // Three fields are enough for a position, which ignores the extra one, but one short of a
    // rectangle.
    WriteSettingStringNamed(IDS_SEC_DLGPOS, "Three", "1,2,3,");
    EXPECT_TRUE(ReadDialogPosEntry("Three", x, y));
    EXPECT_FALSE(ReadWindowRectEntry("Three", x, y, w, h));
}

TEST(Placement, WindowPlacementTextRoundTripsAndRejectsDamage) {
    TestEnv env;  // no GUI application: the work area is empty
    WINDOWPLACEMENT p{};
    p.flags = 2;
    p.showCmd = 3;
    p.ptMinPosition = {-1, -1};
    p.ptMaxPosition = {-4, -4};
    p.rcNormalPosition = {10, 20, 610, 420};
    SaveWindowPlacementSetting(IDS_KEY_MAIN, p);
    // Unlike the dialog entries, this text has no comma at its end.
    EXPECT_EQ(ReadSettingString(IDS_SEC_WINDOWS, IDS_KEY_MAIN, ""), "2,3,-1,-1,-4,-4,10,20,610,420");

    WINDOWPLACEMENT q{};
    q.showCmd = 99;
    // Nine of the ten numbers: the bottom edge is missing.
    WriteSettingString(IDS_SEC_WINDOWS, IDS_KEY_MAIN, "2,3,-1,-1,-4,-4,10,20,610");
    EXPECT_FALSE(LoadWindowPlacementSetting(IDS_KEY_MAIN, q));
    EXPECT_EQ(q.showCmd, 99u);  // untouched
}
