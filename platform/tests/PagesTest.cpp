#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Pages.h"

TEST(Pages, AllocatesZeroFilledWritableMemory) {
    const std::size_t n = 3 * 4096 + 17;
    auto* p = static_cast<unsigned char*>(AllocPages(n));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(std::all_of(p, p + n, [](unsigned char b) { return b == 0; }));
    std::memset(p, 0xAB, n);
    EXPECT_EQ(p[n - 1], 0xAB);
    EXPECT_TRUE(FreePages(p));
}

TEST(Pages, RefusesWhatItCannotOrDidNotGive) {
    EXPECT_EQ(AllocPages(0), nullptr);
    EXPECT_EQ(AllocPages(static_cast<std::size_t>(1) << 62), nullptr);
    EXPECT_FALSE(FreePages(nullptr));
    void* p = AllocPages(10);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(FreePages(p));
    EXPECT_FALSE(FreePages(p));  // a second release is refused, not a crash
    int local = 0;
    EXPECT_FALSE(FreePages(&local));
}

TEST(Pages, ManyThreadsAllocateAndFree) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                void* p = AllocPages(4096 * (1 + i % 3));
                ASSERT_NE(p, nullptr);
                ASSERT_TRUE(FreePages(p));
            }
        });
    }
    for (auto& t : threads)
        t.join();
}
