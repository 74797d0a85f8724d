#pragma once
// Temporary home of the automatic levels rule shared by the levels and curves
// dialogs, until the levels arithmetic lands beside it.

#include <cstdint>

// The input range that clips the fractions of the histogram's count at each
// end, widened to at least 16 levels.
void ComputeAutoLevels(const std::int32_t* counts, double lowDiscard, double hiDiscard, int& low, int& high);
// The same rule on the summed red, green and blue counts, with thresholds
// taken from three times the fractions of that sum.
void ComputeAutoLevelsCombined(const std::int32_t* red, const std::int32_t* green, const std::int32_t* blue,
                               double lowDiscard, double hiDiscard, int& low, int& high);
