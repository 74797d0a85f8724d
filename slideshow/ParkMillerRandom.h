#pragma once
// ParkMillerRandom: the minimal standard generator of the slide show
// (multiplier 16807, modulus 2^31 - 1, Schrage's method).

#include <cstdint>
#include <vector>

class ParkMillerRandom {
public:
    explicit ParkMillerRandom(std::int32_t seed = 1) { Seed(seed); }
    // A state outside 1..2^31 - 2 would degenerate; it is brought into range.
    void Seed(std::int32_t seed);
    // Seeds the C library generator with the time, then this one with rand() + the tick count.
    void SeedFromTime();
    std::int32_t GetSeed() const { return m_seed; }
    // One step from any state, unchecked: a negative state lands in range,
    // a state of 0 stays 0 (the maze and the piece solver keep raw states).
    static std::int32_t Advance(std::int32_t state);
    // Seeds the C library generator with the time in seconds; its next value
    // plus the tick count, wrapping as a signed 32-bit sum.
    static std::int32_t ClockSeed();
    std::int32_t GetState() const { return m_state; }
    // Advances the state and returns it.
    std::int32_t NextRaw();
    // Advances the state; state mod n, 0 for n below 1.
    int Next(int n);
    // k values: with n < k, k draws below n (repeats possible); else k
    // distinct values below n.
    void Sample(int n, int k, std::vector<int>& out);

private:
    std::int32_t m_seed = 1;
    std::int32_t m_state = 1;
};

// k values from a freshly time-seeded generator (Sample), then 10 k swap
// attempts; with n = k a permutation of 0..n-1.
void RandomPermutation(int n, int k, std::vector<int>& out);
