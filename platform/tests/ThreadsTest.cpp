/*
 * Checks how thread priorities become nice values, first as plain arithmetic, then on a live
 * thread.
 */
#include "platform/Threads.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace {
// On Linux PRIO_PROCESS also takes a thread id and then answers for that thread alone.
int NiceOf(pid_t id) {
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(id));
}
}  // namespace

TEST(Threads, PrioritiesMapToNiceValuesAroundTheBase) {
    struct Case {
        int priority, base, nice;
    } const cases[] = {
        {THREAD_PRIORITY_NORMAL, 0, 0},           {THREAD_PRIORITY_BELOW_NORMAL, 0, 5},
        {THREAD_PRIORITY_LOWEST, 0, 10},          {THREAD_PRIORITY_ABOVE_NORMAL, 0, -5},
        {THREAD_PRIORITY_HIGHEST, 3, -7},         {THREAD_PRIORITY_IDLE, -4, 19},
        {THREAD_PRIORITY_TIME_CRITICAL, 5, -20},  {THREAD_PRIORITY_BELOW_NORMAL, 17, 19},
        {THREAD_PRIORITY_ABOVE_NORMAL, -18, -20}, {-7, 0, 10},  // between the named ones: clamped
    };
    // HIGHEST over 3 gives 3 - 10 = -7; BELOW_NORMAL over 17 would be 22 and stops at 19.
    for (const Case& c : cases)
        EXPECT_EQ(ThreadPriorityNice(c.priority, c.base), c.nice) << c.priority << " over " << c.base;
}

TEST(Threads, OnlyTheCallingThreadChangesPriority) {
    const int base = NiceOf(::getpid());
    int seen = 0;
    bool set = false;
    // A thread of its own takes the lowered priority with it when it ends, so later tests run as
    // before.
    std::thread([&] {
        set = SetCurrentThreadPriority(THREAD_PRIORITY_BELOW_NORMAL);
        seen = NiceOf(::gettid());
    }).join();
    EXPECT_TRUE(set);
    EXPECT_EQ(seen, ThreadPriorityNice(THREAD_PRIORITY_BELOW_NORMAL, base));
    EXPECT_EQ(NiceOf(::getpid()), base);
}
