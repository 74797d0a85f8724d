#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

#include "platform/Keys.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/KeyState.h"

namespace key_state_test {

// The server's key map answers for Escape; elsewhere (offscreen) the source stays as it was. Run on
// X by the key_state_on_x test, which presses the key with xdotool.
TEST(X11KeyState, EscapeFollowsTheServersKeyMap) {
    TestApp();
    AsyncKeySource previous = SetAsyncKeySource([](int) { return true; });
    const bool installed = InstallX11KeyStateSource();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        EXPECT_FALSE(installed);
        EXPECT_LT(GetAsyncKeyState(VK_ESCAPE), 0);  // the installed source is left alone
        SetAsyncKeySource(std::move(previous));
        return;
    }
    ASSERT_TRUE(installed);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    if (HaveOracle("xdotool")) {
        ASSERT_EQ(std::system("xdotool keydown Escape"), 0);
        EXPECT_LT(GetAsyncKeyState(VK_ESCAPE), 0);
        EXPECT_EQ(GetAsyncKeyState('A'), 0);  // only Escape is known
        ASSERT_EQ(std::system("xdotool keyup Escape"), 0);
        EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    }
    SetAsyncKeySource(std::move(previous));
}

}  // namespace key_state_test
