#include "common/WorkerThread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Threads.h"

namespace worker_thread_test {

namespace {

class RecordingHost : public C_JobThreadHost {
public:
    RecordingHost() { previous_ = SetJobThreadHost(this); }
    ~RecordingHost() override { SetJobThreadHost(previous_); }
    int GetJobThreadPriority() override { return preference; }
    void CountRunningJob(int running) override { counts.push_back(running); }

    int preference = 1;
    std::vector<int> counts;

private:
    C_JobThreadHost* previous_;
};

// A job whose body waits at a gate (until opened or stopped) and records what
// its thread saw.
struct JobState {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int runs = 0;
    int stopFlagAtStart = -1;
    int nice = 0;
    pid_t tid = 0;
    bool returned = false;

    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    // False when the body has not started n times within a generous limit.
    bool WaitForRuns(int n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return runs >= n; });
    }
};

class GateJob : public C_WorkerThread {
public:
    explicit GateJob(JobState& state) : state_(state) {}
    ~GateJob() override { StopAndWait(); }  // Run uses state_

protected:
    int Run() override {
        std::unique_lock lock(state_.mutex);
        ++state_.runs;
        state_.returned = false;
        state_.stopFlagAtStart = IsStopRequested();
        state_.nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        state_.tid = ::gettid();
        state_.changed.notify_all();
        while (!state_.open && !IsStopRequested())
            state_.changed.wait_for(lock, std::chrono::milliseconds(5));
        // Take a moment after the stop, so a wait that did not wait shows.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        lock.lock();
        state_.returned = true;
        return 7;
    }

private:
    JobState& state_;
};

// A job without members of its own, which the base destructor alone may stop.
std::atomic<bool> g_bareJobStarted{false}, g_bareJobReturned{false};
class BareJob : public C_WorkerThread {
protected:
    int Run() override {
        g_bareJobStarted = true;
        while (!IsStopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        g_bareJobReturned = true;
        return 0;
    }
};

// Polls until the job thread has left (its task is gone from the process).
void WaitUntilThreadGone(pid_t tid) {
    const auto task = std::filesystem::path("/proc/self/task") / std::to_string(tid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::filesystem::exists(task) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int ProcessNice() {
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
}

}  // namespace

TEST(WorkerThread, ThreadPriorityFollowsThePreferenceAtEveryStart) {
    struct Case {
        int preference, priority;
    } const cases[] = {{0, THREAD_PRIORITY_BELOW_NORMAL},
                       {1, THREAD_PRIORITY_NORMAL},
                       {2, THREAD_PRIORITY_ABOVE_NORMAL},
                       {7, THREAD_PRIORITY_BELOW_NORMAL},
                       {-1, THREAD_PRIORITY_BELOW_NORMAL}};
    for (const Case& c : cases)
        EXPECT_EQ(JobThreadPriority(c.preference), c.priority) << c.preference;

    RecordingHost host;
    JobState state;
    state.open = true;
    GateJob job(state);
    const int base = ProcessNice();
    for (int preference : {7, 1, 0}) {
        host.preference = preference;
        ASSERT_EQ(job.Start(), 1);
        job.WaitForEnd();
        EXPECT_EQ(state.nice, ThreadPriorityNice(JobThreadPriority(preference), base)) << preference;
    }
    host.preference = 2;  // raising may be refused: never below the process, though
    ASSERT_EQ(job.Start(), 1);
    job.WaitForEnd();
    EXPECT_LE(state.nice, base);
}

TEST(WorkerThread, AJobIsCountedOnceWhenMadeAndUncountedOnceAtRelease) {
    RecordingHost host;
    JobState state;
    GateJob job(state);
    EXPECT_EQ(job.IsRunning(), 0);

    ASSERT_EQ(job.Start(), 1);
    ASSERT_TRUE(state.WaitForRuns(1));
    EXPECT_EQ(job.Start(), 1);  // still running: no second thread, no second count
    EXPECT_EQ(job.IsRunning(), 1);
    EXPECT_EQ(host.counts, std::vector<int>{1});

    state.Open();
    WaitUntilThreadGone(state.tid);
    EXPECT_EQ(job.IsRunning(), 0);
    EXPECT_EQ(job.IsRunning(), 0);
    job.WaitForEnd();
    EXPECT_EQ(host.counts, (std::vector<int>{1, 0}));
    EXPECT_EQ(state.runs, 1);
}

TEST(WorkerThread, StartReleasesAnEndedThreadAndRunsAgain) {
    RecordingHost host;
    JobState state;
    state.open = true;
    GateJob job(state);
    ASSERT_EQ(job.Start(), 1);
    ASSERT_TRUE(state.WaitForRuns(1));
    WaitUntilThreadGone(state.tid);  // ended, not yet released

    EXPECT_EQ(job.Start(), 1);
    ASSERT_TRUE(state.WaitForRuns(2));
    job.WaitForEnd();
    EXPECT_EQ(host.counts, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(job.IsRunning(), 0);
}

TEST(WorkerThread, StopRequestsReachTheRunningJobOnly) {
    RecordingHost host;
    JobState state;
    GateJob job(state);
    job.RequestStop();  // before the start: cleared by it
    ASSERT_EQ(job.Start(), 1);
    ASSERT_TRUE(state.WaitForRuns(1));
    EXPECT_EQ(state.stopFlagAtStart, 0);
    EXPECT_EQ(job.IsStopRequested(), 0);

    job.StopAndWait();  // the gate stays shut: only the stop ends the body
    EXPECT_TRUE(state.returned);
    EXPECT_EQ(job.IsStopRequested(), 1);
    EXPECT_EQ(job.IsRunning(), 0);
    EXPECT_EQ(host.counts, (std::vector<int>{1, 0}));
}

TEST(WorkerThread, DestructionStopsAndWaitsForARunningJob) {
    RecordingHost host;
    JobState state;
    {
        GateJob idle(state);  // never started: returns at once, counts nothing
    }
    EXPECT_TRUE(host.counts.empty());
    {
        BareJob job;
        ASSERT_EQ(job.Start(), 1);
        while (!g_bareJobStarted)  // else the thread may call Run when only the base is left
            std::this_thread::yield();
        EXPECT_EQ(job.IsRunning(), 1);
    }
    EXPECT_TRUE(g_bareJobReturned);
    EXPECT_EQ(host.counts, (std::vector<int>{1, 0}));
}

TEST(WorkerThread, WithoutAHostJobsRunAtNormalPriorityUncounted) {
    ASSERT_EQ(GetJobThreadHost(), nullptr);
    JobState state;
    state.open = true;
    GateJob job(state);
    ASSERT_EQ(job.Start(), 1);
    job.WaitForEnd();
    EXPECT_EQ(state.runs, 1);
    EXPECT_EQ(state.nice, ProcessNice());
}

}  // namespace worker_thread_test
