/*
 * Maps Windows priorities to nice values and applies them to the calling thread, falling back to
 * the process's own value on refusal.
 */
#include "platform/Threads.h"

#include <errno.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

// With base 0, THREAD_PRIORITY_HIGHEST gives -10; with base 10, THREAD_PRIORITY_LOWEST gives 20,
// which is clamped to 19.
int ThreadPriorityNice(int priority, int base) {
    int nice = base;
    if (priority <= THREAD_PRIORITY_IDLE)
        nice = 19;
    else if (priority >= THREAD_PRIORITY_TIME_CRITICAL)
        nice = -20;
    else
        nice = base - 5 * std::clamp(priority, THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_HIGHEST);
    return std::clamp(nice, -20, 19);
}

bool SetCurrentThreadPriority(int priority) {
    // getpriority may answer -1 as a value: errno tells it apart from a failure.
    errno = 0;
    int base = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
    if (base == -1 && errno != 0)
        base = 0;
    // On Linux setpriority with a thread id changes that thread alone.
    const id_t self = static_cast<id_t>(::gettid());
    if (::setpriority(PRIO_PROCESS, self, ThreadPriorityNice(priority, base)) == 0)
        return true;
    ::setpriority(PRIO_PROCESS, self, base);
    return false;
}
