/*
 * Steps a 31-bit state through the Park-Miller sequence and derives bounded draws, samples and
 * shuffles from it. Seed brings the start into 1..2147483646, a range Advance does not leave, so
 * the remainders taken later are never negative. Next, Sample and RandomPermutation all draw
 * through NextRaw, while the static Advance leaves keeping the state to its caller.
 */
#include "slideshow/ParkMillerRandom.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/System.h"

namespace {
constexpr std::int32_t kModulus = 2147483647;
constexpr std::int32_t kMultiplier = 16807;
constexpr std::int32_t kQuotient = 127773;  // modulus / multiplier
constexpr std::int32_t kRemainder = 2836;   // modulus % multiplier
constexpr int kSwapsPerValue = 10;
}  // namespace

void ParkMillerRandom::Seed(std::int32_t seed) {
    std::int64_t s = seed % kModulus;
    if (s < 0)
        s += kModulus;
    if (s == 0)
        s = 1;
    m_seed = static_cast<std::int32_t>(s);
    m_state = m_seed;
}

void ParkMillerRandom::SeedFromTime() {
    std::srand(static_cast<unsigned>(QDateTime::currentSecsSinceEpoch()));
    const auto ticks = static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch());
    Seed(static_cast<std::int32_t>((static_cast<std::uint32_t>(std::rand()) + ticks) & 0x7FFFFFFF));
}

// Splitting the state keeps each product inside 32 bits: the largest is 16807 * 127772 =
// 2147464004. State 127773 gives 0 - 2836, and adding the modulus makes it 2147480811.
std::int32_t ParkMillerRandom::Advance(std::int32_t state) {
    std::int32_t next = kMultiplier * (state % kQuotient) - kRemainder * (state / kQuotient);
    if (next < 0)
        next += kModulus;
    return next;
}

std::int32_t ParkMillerRandom::ClockSeed() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::rand()) + GetTickCount());
}

std::int32_t ParkMillerRandom::NextRaw() {
    m_state = Advance(m_state);
    return m_state;
}

int ParkMillerRandom::Next(int n) {
    const std::int32_t state = NextRaw();
    return n < 1 ? 0 : static_cast<int>(state % n);
}

void ParkMillerRandom::Sample(int n, int k, std::vector<int>& out) {
    out.clear();
    if (k < 1)
        return;
    out.reserve(static_cast<size_t>(k));
    if (n < k) {
        for (int i = 0; i < k; ++i)
            out.push_back(Next(n));
        return;
    }
    std::vector<int> sorted;
    sorted.reserve(static_cast<size_t>(k));
    // Draws repeat until k distinct values exist; sorted only serves the duplicate search, while
    // out keeps the order drawn.
    while (static_cast<int>(out.size()) < k) {
        const int value = Next(n);
        auto at = std::lower_bound(sorted.begin(), sorted.end(), value);
        if (at != sorted.end() && *at == value)
            continue;
        sorted.insert(at, value);
        out.push_back(value);
    }
}

void RandomPermutation(int n, int k, std::vector<int>& out) {
    ParkMillerRandom generator;
    generator.SeedFromTime();
    generator.Sample(n, k, out);
    for (int i = 0; i < kSwapsPerValue * k; ++i) {
        // The state is positive after seeding, so both indices lie in 0..k-1; for k below 1 the
        // loop body, and with it the division by k, is not reached.
        const int a = generator.NextRaw() % k;
        const int b = generator.NextRaw() % k;
        if (a != b)
            std::swap(out[a], out[b]);
    }
}
