/*
 * Checks the shared random generator by seeding it and comparing what RandomInt returns with known
 * values, ranges or an earlier run. The state is shared by all callers, so a test that expects
 * exact values seeds first and then depends on the number of draws made since.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <thread>
#include <vector>

#include "common/Random.h"

TEST(Random, MinimalStandardSequence) {
    SetRandomSeed(1);
    // The published first values of the minimal standard generator from seed 1.
    const int expected[] = {16807, 282475249, 1622650073, 984943658, 1144108930};
    for (int e : expected) {
        EXPECT_EQ(RandomInt(INT_MAX), e);
    }
    SetRandomSeed(1);
    // Seeding again restarts the sequence: the first value, 16807, comes back reduced to 16807 %
    // 100 = 7.
    EXPECT_EQ(RandomInt(100), 16807 % 100);
    EXPECT_EQ(RandomInt(1), 0);
}

TEST(Random, ZeroStateStaysZeroAndNegativeSeedsRecover) {
    // Each state is a multiple of the one before, so a zero state can never leave zero.
    SetRandomSeed(0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(RandomInt(1000), 0);
    SetRandomSeed(-12345);
    for (int i = 0; i < 100; ++i) {
        const int r = RandomInt(1000);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 1000);
    }
}

TEST(Random, ClockSeedGivesAUsableState) {
    SeedRandomFromClock();
    const int a = RandomInt(INT_MAX);
    EXPECT_GE(a, 0);
}

// Threads share the one sequence: together they draw exactly the values one
// caller would have drawn, none lost, none repeated.
TEST(Random, ThreadsShareOneSequenceWithoutCorruptingIt) {
    constexpr int kThreads = 8, kDraws = 20000;
    SetRandomSeed(42);
    std::vector<int> single(kThreads * kDraws);
    for (int& v : single)
        v = RandomInt(INT_MAX);

    SetRandomSeed(42);
    std::vector<std::vector<int>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread fills only its own vector, so the generator is the only thing they
            // contend for.
            drawn[t].reserve(kDraws);
            for (int i = 0; i < kDraws; ++i)
                drawn[t].push_back(RandomInt(INT_MAX));
        });
    }
    for (auto& th : threads)
        th.join();

    std::vector<int> all;
    for (auto& d : drawn)
        all.insert(all.end(), d.begin(), d.end());
    // Scheduling decides which thread gets which value, so only the sorted draws can be compared.
    std::sort(all.begin(), all.end());
    std::sort(single.begin(), single.end());
    EXPECT_EQ(all, single);
}
