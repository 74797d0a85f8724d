// Linked into the test programs that scan from SANE's test backend. Its
// reader threads ask for asynchronous cancellation, and the backend cancels a
// reader at the end of every scan, often while the reader is still freeing
// its buffer: one killed inside the sanitizer's allocator dies holding the
// allocator's lock, and the next scan's reader waits for it for ever. Their
// cancellation is made deferred here: a reader then ends at its next write or
// sleep, never inside the allocator.
#include <dlfcn.h>
#include <pthread.h>

extern "C" __attribute__((visibility("default"))) int pthread_setcanceltype(int type, int* oldType) {
    using SetCancelType = int (*)(int, int*);
    static const auto next = reinterpret_cast<SetCancelType>(::dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    if (next == nullptr)
        return 0;
    return next(type == PTHREAD_CANCEL_ASYNCHRONOUS ? PTHREAD_CANCEL_DEFERRED : type, oldType);
}
