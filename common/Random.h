#pragma once
// The program's own pseudo-random generator (Park-Miller minimal standard).
// One state for the whole process. Safe to call from several threads: each
// call takes its own step of the one sequence.

#include <cstdint>

void SetRandomSeed(std::int32_t seed);
// Seeds from the clock and the tick count.
void SeedRandomFromClock();
// Advances the state and returns it modulo n (0..n-1); n must be at least 1.
int RandomInt(int n);
