/*
 * Builds tone tables from levels settings and finds automatic levels from histograms. A channel's
 * table starts as the identity and is changed in place, first by input range and mid point, then
 * by output range; the final tables run the all-channels levels over that result. The two
 * automatic functions differ only in the counts and thresholds they hand to
 * AutoLevelsWithThresholds, which does the search.
 */
#include "colour/Levels.h"

#include <algorithm>
#include <cmath>

#include "common/ToneTables.h"
#include "image/ImageRecords.h"

LevelsSettings::LevelsSettings() {
    Reset();
}

void LevelsSettings::Reset() {
    for (int c = 0; c < 4; ++c) {
        input[c] = LevelsRange{0, 255};
        midPoint[c] = 0.5;
        output[c] = LevelsRange{0, 255};
    }
}

bool LevelsSettings::IsNeutral(int channel) const {
    // The exact comparison works because 0.5 has an exact binary form; a mid point merely close to
    // 0.5 counts as changed.
    return input[channel].low == 0 && input[channel].high == 255 && midPoint[channel] == 0.5 &&
           output[channel].low == 0 && output[channel].high == 255;
}

bool LevelsSettings::HasColourLevels() const {
    return !IsNeutral(1) || !IsNeutral(2) || !IsNeutral(3);
}

namespace {

void ApplyLevels(const LevelsSettings& levels, int channel, BYTE* table) {
    ApplyGammaToLut(table, levels.input[channel].low, levels.input[channel].high, levels.midPoint[channel]);
    ScaleLut(table, levels.output[channel].low, levels.output[channel].high);
}

// Step 1 and 2 of the rule on counts whose thresholds are already known.
void AutoLevelsWithThresholds(const std::int64_t* counts, std::int64_t lowThreshold,
                              std::int64_t highThreshold, int& low, int& high) {
    low = 0;
    // The scan stops at the level where the running sum reaches the threshold: counts 3, 4 with
    // threshold 5 give low = 1. A threshold of 0 leaves low at 0.
    if (counts[0] < lowThreshold) {
        std::int64_t sum = 0;
        for (low = 0; low < 254; ++low) {
            sum += counts[low];
            if (sum >= lowThreshold)
                break;
        }
    }
    if (low + 2 >= 255) {
        high = 255;
    } else {
        std::int64_t sum = 0;
        for (high = 255; high > low + 2; --high) {
            sum += counts[high];
            if (sum >= highThreshold)
                break;
        }
    }
    // Too narrow a range would stretch noise: at least 16 levels, kept inside 0..255.
    if (high - low < 16) {
        // For 100..110 widen is 3, which gives 97..113. For 0..4 it is 6, and the resulting -6..10
        // is shifted to 0..16 with its width kept.
        const int widen = (17 - (high - low)) / 2;
        low -= widen;
        high += widen;
        if (high > 255) {
            low -= high - 255;
            high = 255;
        } else if (low < 0) {
            high -= low;
            low = 0;
        }
    }
}

std::int64_t Threshold(double fraction, double total) {
    // Truncation means that a share below one whole count discards nothing: 0.001 of 500 gives 0.
    return static_cast<std::int64_t>(std::trunc(fraction * total));
}

}  // namespace

void BuildLevelsChannelTable(const LevelsSettings& levels, int channel, BYTE* table) {
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<BYTE>(i);
    ApplyLevels(levels, channel, table);
}

void BuildLevelsTables(const LevelsSettings& levels, BYTE (*finalTables)[256], BYTE (*channelTables)[256]) {
    for (int c = 1; c <= 3; ++c) {
        BYTE* table = finalTables[c - 1];
        BuildLevelsChannelTable(levels, c, table);
        // The copy has to be taken here, because the next call changes the same table in place.
        if (channelTables)
            std::copy_n(table, 256, channelTables[c - 1]);
        ApplyLevels(levels, 0, table);
    }
}

void ComputeMixedHistogram(const HistogramRecord& backup, const BYTE (*channelTables)[256],
                           std::int32_t* mean) {
    // Several levels can land on one entry, so counts are added up, in 64 bits because the sum of
    // many 32-bit counts may not fit in 32.
    std::int64_t sums[256] = {};
    const std::int32_t* counts[3] = {backup.red, backup.green, backup.blue};
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 256; ++j)
            sums[channelTables[c][j]] += counts[c][j];
    for (int i = 0; i < 256; ++i)
        mean[i] = static_cast<std::int32_t>(sums[i] / 3);
}

void ComputeAutoLevels(const std::int32_t* counts, double black, double white, int& low, int& high) {
    std::int64_t wide[256];
    std::int64_t total = 0;
    for (int i = 0; i < 256; ++i) {
        wide[i] = counts[i];
        total += counts[i];
    }
    AutoLevelsWithThresholds(wide, Threshold(black, static_cast<double>(total)),
                             Threshold(white, static_cast<double>(total)), low, high);
}

void ComputeAutoLevelsCombined(const std::int32_t* red, const std::int32_t* green, const std::int32_t* blue,
                               double black, double white, int& low, int& high) {
    std::int64_t sum[256];
    std::int64_t total = 0;
    for (int i = 0; i < 256; ++i) {
        // Widening the first term makes the whole addition 64-bit.
        sum[i] = static_cast<std::int64_t>(red[i]) + green[i] + blue[i];
        total += sum[i];
    }
    const double tripled = static_cast<double>(total) * 3.0;
    AutoLevelsWithThresholds(sum, Threshold(black, tripled), Threshold(white, tripled), low, high);
}
