/*
 * Runs a job on a std::thread and tracks it through a heap record that both sides share. The job's
 * thread marks the record ended as its last act; the owning side then joins the thread, drops the
 * record and tells the host. That release happens only inside Start, IsRunning or a wait, so a
 * finished job stays counted until one of them is called.
 */
#include "common/WorkerThread.h"

#include <system_error>
#include <thread>

#include "platform/Threads.h"

namespace {
C_JobThreadHost* g_host = nullptr;
}

C_JobThreadHost* SetJobThreadHost(C_JobThreadHost* host) {
    C_JobThreadHost* previous = g_host;
    g_host = host;
    return previous;
}

C_JobThreadHost* GetJobThreadHost() {
    return g_host;
}

int JobThreadPriority(int preference) {
    if (preference == 1)
        return THREAD_PRIORITY_NORMAL;
    if (preference == 2)
        return THREAD_PRIORITY_ABOVE_NORMAL;
    return THREAD_PRIORITY_BELOW_NORMAL;
}

struct C_WorkerThread::Thread {
    std::thread thread;
    std::atomic<bool> ended{false};  // set once Run has returned
};

C_WorkerThread::C_WorkerThread() = default;

C_WorkerThread::~C_WorkerThread() {
    StopAndWait();
}

int C_WorkerThread::Run() {
    return 0;
}

// The record outlives this function because it is freed only after the join. An exception leaving
// Run would terminate the program.
void C_WorkerThread::ThreadProc(C_WorkerThread* self, Thread* thread, int priority) {
    SetCurrentThreadPriority(priority);
    self->Run();
    thread->ended.store(true, std::memory_order_release);
}

int C_WorkerThread::Start() {
    ReleaseIfEnded();
    if (!m_thread) {
        // The preference is read at every start, so a change applies to the next job.
        C_JobThreadHost* host = GetJobThreadHost();
        const int priority = JobThreadPriority(host ? host->GetJobThreadPriority() : 1);
        // Cleared before the thread exists, so a stop requested after the start is not lost.
        m_stopRequested.store(0, std::memory_order_release);
        auto thread = std::make_unique<Thread>();
        try {
            thread->thread = std::thread(&C_WorkerThread::ThreadProc, this, thread.get(), priority);
        } catch (const std::system_error&) {
            return 0;
        }
        m_thread = std::move(thread);
        // Counted once here and uncounted once at release, however often the
        // job is started or tested meanwhile.
        if (C_JobThreadHost* counter = GetJobThreadHost())
            counter->CountRunningJob(1);
    }
    return m_thread ? 1 : 0;
}

void C_WorkerThread::ReleaseIfEnded() {
    if (!m_thread || !m_thread->ended.load(std::memory_order_acquire))
        return;
    if (m_thread->thread.joinable())
        m_thread->thread.join();  // it has only to leave ThreadProc
    // Emptied before the host is told, so a call back into IsRunning finds no thread and cannot
    // uncount it twice.
    m_thread.reset();
    if (C_JobThreadHost* host = GetJobThreadHost())
        host->CountRunningJob(0);
}

int C_WorkerThread::IsRunning() {
    ReleaseIfEnded();
    return m_thread ? 1 : 0;
}

void C_WorkerThread::WaitForEnd() {
    if (!m_thread)
        return;
    // A held thread has not been joined yet. Once this returns, ended is set, so ReleaseIfEnded
    // goes through and its joinable test skips a second join.
    m_thread->thread.join();
    ReleaseIfEnded();
}

void C_WorkerThread::StopAndWait() {
    RequestStop();
    WaitForEnd();
}
