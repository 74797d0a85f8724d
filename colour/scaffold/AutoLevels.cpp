/*
 * Finds the input range of a histogram by summing counts inward from each end until a threshold is
 * reached. Both public functions reduce their input to 64-bit counts and two thresholds, then
 * leave the search to AutoLevelsOf.
 */
#include "colour/scaffold/AutoLevels.h"

#include <cstdint>

namespace {

void AutoLevelsOf(const std::int64_t* h, std::int64_t lowThreshold, std::int64_t highThreshold, int& low,
                  int& high) {
    low = 0;
    if (h[0] < lowThreshold) {
        std::int64_t sum = 0;
        for (low = 0; low < 254; ++low) {
            sum += h[low];
            if (sum >= lowThreshold)
                break;
        }
    }
    if (low + 2 >= 255) {
        high = 255;
    } else {
        std::int64_t sum = 0;
        // The scan ends at low + 2 at the latest, so high stays above low even when the threshold
        // is not reached.
        for (high = 255; high > low + 2; --high) {
            sum += h[high];
            if (sum >= highThreshold)
                break;
        }
    }
    if (high - low < 16) {
        const int w = (17 - (high - low)) / 2;
        low -= w;
        high += w;
        if (high > 255) {
            // The excess must come off low before high is capped: 250..255 widens to 244..261 and
            // then becomes 238..255.
            low -= high - 255;
            high = 255;
        } else if (low < 0) {
            high -= low;
            low = 0;
        }
    }
}

}  // namespace

void ComputeAutoLevels(const std::int32_t* counts, double lowDiscard, double hiDiscard, int& low, int& high) {
    std::int64_t h[256];
    std::int64_t total = 0;
    // The inner assignment stores the widened count first, and that value is then added to total.
    for (int i = 0; i < 256; ++i)
        total += h[i] = counts[i];
    AutoLevelsOf(h, static_cast<std::int64_t>(lowDiscard * static_cast<double>(total)),
                 static_cast<std::int64_t>(hiDiscard * static_cast<double>(total)), low, high);
}

void ComputeAutoLevelsCombined(const std::int32_t* red, const std::int32_t* green, const std::int32_t* blue,
                               double lowDiscard, double hiDiscard, int& low, int& high) {
    std::int64_t h[256];
    std::int64_t total = 0;
    for (int i = 0; i < 256; ++i)
        total += h[i] = std::int64_t{red[i]} + green[i] + blue[i];
    AutoLevelsOf(h, static_cast<std::int64_t>(lowDiscard * static_cast<double>(total) * 3),
                 static_cast<std::int64_t>(hiDiscard * static_cast<double>(total) * 3), low, high);
}
