/*
 * Checks how ParallelRows divides a row count into half-open [begin, end) bands and which threads
 * run them. The ordinary tests count visits per row, collect thread ids and nest one call inside
 * another. The two death tests change the environment or the core affinity in a child process, so
 * the process running the other tests keeps its own settings.
 */
#include "platform/ParallelRows.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Every row is visited exactly once, in bands of at least minBand rows (the
// last band excepted).
void ExpectEachRowOnce(int count, int minBand) {
    // The counters start at zero and are atomic because bands may run at the same time. The max
    // keeps a negative count from turning into a huge size.
    std::vector<std::atomic<int>> visits(static_cast<std::size_t>(std::max(count, 0)));
    std::atomic<int> shortBands{0};
    ParallelRows(count, minBand, [&](int begin, int end) {
        // A failing ASSERT leaves only this callback, not the whole test; the rows it skips then
        // show up in the visit counts below.
        ASSERT_LE(0, begin);
        ASSERT_LT(begin, end);
        ASSERT_LE(end, count);
        // Only the band that ends at count may be short: 7 rows with a minimum of 100 can only
        // give the band 0 to 7.
        if (end - begin < minBand && end != count)
            ++shortBands;
        for (int r = begin; r < end; ++r)
            ++visits[static_cast<std::size_t>(r)];
    });
    // Reading the counters here relies on ParallelRows returning only after its last band has
    // finished.
    for (int r = 0; r < count; ++r)
        ASSERT_EQ(visits[static_cast<std::size_t>(r)].load(), 1) << "row " << r << " of " << count;
    EXPECT_EQ(shortBands.load(), 0);
}

}  // namespace

TEST(ParallelRows, EveryRowRunsOnce) {
    const int cases[][2] = {{0, 1}, {1, 1}, {7, 1}, {7, 100}, {100, 3}, {1000, 16}, {4001, 8}, {65536, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << " rows, bands of " << c[1]);
        ExpectEachRowOnce(c[0], c[1]);
    }
    ExpectEachRowOnce(50, 0);  // a band of 0 counts as 1
}

TEST(ParallelRows, SpreadsOverThreadsWhenThereAreSeveral) {
    if (ParallelThreadCount() < 2)
        GTEST_SKIP() << "one thread here";
    std::mutex mutex;
    std::set<std::thread::id> seen;
    ParallelRows(256, 1, [&](int, int) {
        // The pause keeps a band busy long enough for other threads to take some of the 256;
        // without it one thread might finish them all. It comes before the lock so that the pauses
        // can overlap.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard<std::mutex> lock(mutex);
        seen.insert(std::this_thread::get_id());
    });
    EXPECT_GT(seen.size(), 1u);
}

TEST(ParallelRows, CallersOnSeveralThreadsAndNestedCalls) {
    std::vector<std::thread> callers;
    std::atomic<long> total{0};
    for (int t = 0; t < 6; ++t) {
        callers.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                ParallelRows(64, 4, [&](int begin, int end) {
                    // A nested call runs inline, on this band's thread.
                    const std::thread::id outer = std::this_thread::get_id();
                    ParallelRows(10, 1, [&](int b, int e) {
                        // A minimum band of 1 would allow ten bands, yet the nested call must make
                        // one callback for all ten rows.
                        EXPECT_EQ(std::this_thread::get_id(), outer);
                        EXPECT_EQ(b, 0);
                        EXPECT_EQ(e, 10);
                    });
                    total += end - begin;
                });
            }
        });
    }
    for (std::thread& t : callers)
        t.join();
    // Each outer call adds 64 whatever its bands are, so 6 callers with 20 rounds each give 7680.
    EXPECT_EQ(total.load(), 6L * 20 * 64);
}

TEST(ParallelRowsDeathTest, OneThreadFromTheEnvironmentRunsInlineInOneBand) {
    // In this style GoogleTest starts the test program afresh for the child, so the child does not
    // inherit a process that already has worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("QV_THREADS", "1", 1);
            int calls = 0;
            bool inline_ = true;
            const std::thread::id caller = std::this_thread::get_id();
            ParallelRows(1000, 1, [&](int begin, int end) {
                // Plain variables are enough here, since the one expected callback runs on the
                // calling thread.
                ++calls;
                inline_ = inline_ && begin == 0 && end == 1000 && std::this_thread::get_id() == caller;
            });
            std::_Exit(ParallelThreadCount() == 1 && calls == 1 && inline_ ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ParallelRowsDeathTest, WithoutTheEnvironmentTheCoresTheProcessMayUseCount) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    for (int wanted : {1, 2}) {
        if (CPU_COUNT(&allowed) < wanted)
            continue;
        // The first `wanted` of the allowed cores, as a taskset gives them.
        cpu_set_t some;
        CPU_ZERO(&some);
        // With cores 2, 3 and 5 allowed and two wanted, this picks 2 and 3.
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < wanted; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        }
        // Exit code 2 means that the affinity could not be set, 1 that the count was wrong.
        EXPECT_EXIT(
            {
                ::unsetenv("QV_THREADS");
                if (::sched_setaffinity(0, sizeof some, &some) != 0)
                    std::_Exit(2);
                std::_Exit(ParallelThreadCount() == wanted ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << wanted;
    }
}
