#pragma once
// Bands of rows on a process-wide pool of worker threads.
//
// ParallelRows(count, minBand, body) runs body(begin, end) over the rows
// [0, count), cut into bands of at least minBand rows, on the pool's workers
// and on the calling thread, and returns when every band is done. Any thread
// may call, several at once. A call made from inside a band (a worker or a
// caller that is running one) runs the whole range inline, so nested use never
// waits on itself. The body must not throw.
//
// QV_THREADS=n in the environment caps the threads (the caller included) at n;
// QV_THREADS=1 runs every call on its caller's thread, in one band.

#include <functional>

void ParallelRows(int count, int minBand, const std::function<void(int begin, int end)>& body);

// The threads a call may use, the caller included: QV_THREADS when set (at
// least 1), else the cores the process may run on (its CPU affinity; the
// machine's hardware threads when that cannot be read).
int ParallelThreadCount();
