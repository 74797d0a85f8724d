#pragma once
// Thread priorities by their Windows numbers, applied to the calling thread as
// a nice value relative to the process's main thread: each step of priority is
// 5 nice steps, idle and time-critical go to the ends of the range. Lowering a
// priority always works; raising one above the main thread's needs the right
// to lower nice values, and without it the thread stays at the main thread's.

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// The nice value a thread of that priority gets when the main thread's is base
// (clamped to -20..19).
int ThreadPriorityNice(int priority, int base);

// Sets the calling thread's priority. False when the system refused it; the
// thread then runs at the main thread's nice value.
bool SetCurrentThreadPriority(int priority);
