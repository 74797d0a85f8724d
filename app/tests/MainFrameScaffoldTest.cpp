// Temporary: the frame object can be made (deleted with the scaffold).
#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "platform/testing/QtApp.h"

TEST(MainFrameScaffold, Constructs) {
    TestApp();
    CMainFrame frame;
    EXPECT_EQ(frame.IsNormalMode(), 1);
}
