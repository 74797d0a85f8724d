#pragma once
// C_WorkerThread: the base on which the Multiple Open jobs run their work on a
// background thread. It starts the thread at the user's chosen priority, lets
// the user-interface side ask the job to stop and test whether it still runs,
// waits for its end, and keeps the main frame's count of running job threads
// (which the frame consults before it lets the program close).
//
// Threads: Start, IsRunning, RequestStop, WaitForEnd, StopAndWait and
// destruction belong to the user-interface thread; Run and IsStopRequested to
// the job's thread (RequestStop and IsStopRequested may meet on any thread).

#include <atomic>
#include <memory>

// What the worker threads take from the main frame. The frame implements it
// and installs itself at start-up; tests install a double. Without one, jobs
// run at normal priority and nobody counts them. User-interface thread only.
class C_JobThreadHost {
public:
    virtual ~C_JobThreadHost() = default;
    // The Multiple Open preference ThreadPriority: 0 below normal, 1 normal,
    // 2 above normal (other values are taken as below normal).
    virtual int GetJobThreadPriority() = 0;
    // 1: one more job thread runs; 0: one fewer (the frame never counts below 0).
    virtual void CountRunningJob(int running) = 0;
};

// The installed host (not owned; null: none). Returns the previous one.
C_JobThreadHost* SetJobThreadHost(C_JobThreadHost* host);
C_JobThreadHost* GetJobThreadHost();

// The thread priority of a ThreadPriority preference value: 1 normal, 2 above
// normal, any other below normal.
int JobThreadPriority(int preference);

class C_WorkerThread {
public:
    C_WorkerThread();
    // Requests the stop and waits for the thread's end. Every class that
    // overrides Run calls StopAndWait in its own destructor too: by the time
    // this one runs, the derived part (its members, its Run) is gone.
    virtual ~C_WorkerThread();
    C_WorkerThread(const C_WorkerThread&) = delete;
    C_WorkerThread& operator=(const C_WorkerThread&) = delete;

    // Releases a thread that has ended, then starts one unless a thread is
    // still held: the stop flag is cleared, the priority read from the host,
    // and the new thread counted with the host once. 1 when a thread is held
    // afterwards (it may already have returned), 0 when none could be made.
    virtual int Start();
    // Releases a thread that has ended (uncounting it once), then 1 while a
    // thread is held.
    int IsRunning();
    int IsStopRequested() const { return m_stopRequested.load(std::memory_order_acquire); }
    // Sets the stop flag; the job's Run polls it. The next Start clears it.
    void RequestStop() { m_stopRequested.store(1, std::memory_order_release); }
    // The stop flag itself, for work that polls a cancel flag (non-zero: stop).
    const std::atomic<int>* GetStopFlag() const { return &m_stopRequested; }
    // Blocks until the thread has returned, without processing messages, and
    // releases it. The job must finish without help from this thread: it posts
    // and never sends to the user-interface thread.
    void WaitForEnd();
    void StopAndWait();

protected:
    // The thread body; the base returns 0.
    virtual int Run();

private:
    struct Thread;
    static void ThreadProc(C_WorkerThread* self, Thread* thread, int priority);
    void ReleaseIfEnded();

    std::unique_ptr<Thread> m_thread;  // running or returned, not yet released
    std::atomic<int> m_stopRequested{0};
};
