/*
 * Checks that GetAsyncKeyState answers from the source last given to SetAsyncKeySource. Each test
 * installs its source through a SourceScope, which keeps the one it replaced and hands it back on
 * leaving, so no test's source leaks into the next.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/Keys.h"

namespace keys_test {

// Puts the previous source back.
struct SourceScope {
    AsyncKeySource previous;
    explicit SourceScope(AsyncKeySource source) : previous(SetAsyncKeySource(std::move(source))) {}
    ~SourceScope() { SetAsyncKeySource(std::move(previous)); }
};

TEST(AsyncKeyState, NothingIsDownWithoutASource) {
    SourceScope scope{AsyncKeySource()};
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
}

TEST(AsyncKeyState, TheInstalledSourceAnswersWithTheHighBit) {
    bool escapeDown = true;
    SourceScope scope{[&escapeDown](int vk) { return vk == VK_ESCAPE && escapeDown; }};
    EXPECT_LT(GetAsyncKeyState(VK_ESCAPE), 0);
    // SHORT is signed, so a set high bit reads as negative; the mask finds 0x8000 after widening
    // to int.
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0x8000);
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    escapeDown = false;
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    // Another thread asks the same source.
    escapeDown = true;
    SHORT fromThread = 0;
    std::thread([&fromThread] { fromThread = GetAsyncKeyState(VK_ESCAPE); }).join();
    EXPECT_LT(fromThread, 0);
}

TEST(AsyncKeyState, SettingASourceHandsBackThePreviousOne) {
    SourceScope outer{[](int) { return true; }};
    AsyncKeySource previous = SetAsyncKeySource({});
    ASSERT_TRUE(previous);
    EXPECT_TRUE(previous(VK_ESCAPE));
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    // False because the source replaced here is the empty one set above.
    EXPECT_FALSE(SetAsyncKeySource(std::move(previous)));
    EXPECT_LT(GetAsyncKeyState(VK_ESCAPE), 0);
}

}  // namespace keys_test
