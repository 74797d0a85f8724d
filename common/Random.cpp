#include "common/Random.h"

#include <atomic>
#include <cstdlib>
#include <ctime>

#include "platform/System.h"

namespace {

std::atomic<std::int32_t> g_randomState{1};

// Schrage's form of 16807 x state mod (2^31 - 1), without overflow.
std::int32_t NextState(std::int32_t state) {
    std::int32_t next = 16807 * (state % 127773) - 2836 * (state / 127773);
    if (next < 0) {
        next += 2147483647;
    }
    return next;
}

}  // namespace

void SetRandomSeed(std::int32_t seed) {
    g_randomState.store(seed, std::memory_order_relaxed);
}

void SeedRandomFromClock() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const std::int32_t seed =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(std::rand()) + GetTickCount());
    SetRandomSeed(seed);
}

int RandomInt(int n) {
    std::int32_t state = g_randomState.load(std::memory_order_relaxed);
    std::int32_t next = NextState(state);
    // Another thread may have stepped meanwhile: retry from its state so no step is lost or repeated.
    while (!g_randomState.compare_exchange_weak(state, next, std::memory_order_relaxed)) {
        next = NextState(state);
    }
    return next % n;
}
