#pragma once
// Levels arithmetic of the Histograms and Curves dialogs: the per-channel and
// final tone tables, the "mixed" histogram shown for all channels, and the
// automatic levels of a histogram. Channel index: 0 all channels, 1 red,
// 2 green, 3 blue. Pure: no images, no windows. Any thread.
//
// The table builders saturate through the range-limit table, so
// InitGlobalHelpers (or InitRangeLimitTable) must have run first.

#include <cstdint>

#include "common/PresetFiles.h"
#include "platform/Win32Types.h"

struct HistogramRecord;

// One run of the levels: per channel the input range, the mid point (the
// fraction of the input span where the output reaches half) and the output
// range. Neutral: 0..255, 0.5, 0..255.
struct LevelsSettings {
    LevelsRange input[4];
    double midPoint[4];
    LevelsRange output[4];

    LevelsSettings();
    // Every channel neutral.
    void Reset();
    bool IsNeutral(int channel) const;
    // Whether any of red, green or blue is not neutral (the mixed histogram
    // then differs from the plain mean).
    bool HasColourLevels() const;
};

// The table of channel c alone: identity, the gamma curve over its input
// range, then scaled into its output range.
void BuildLevelsChannelTable(const LevelsSettings& levels, int channel, BYTE* table);
// The three final tables (red, green, blue): each colour channel's table,
// then the all-channels levels on top of it. channelTables, when not null,
// receives the three colour tables before the all-channels step.
void BuildLevelsTables(const LevelsSettings& levels, BYTE (*finalTables)[256], BYTE (*channelTables)[256]);

// The mean counts shown for all channels once colour levels are set:
// mean[i] = (red, green and blue counts of the backup that their channel
// tables send to i) / 3.
void ComputeMixedHistogram(const HistogramRecord& backup, const BYTE (*channelTables)[256],
                           std::int32_t* mean);

// The automatic input range of one histogram (256 counts): the darkest and
// lightest levels left after discarding the fractions black and white of the
// total at each end, at least 16 levels apart. Both fractions 0 give 0..255.
void ComputeAutoLevels(const std::int32_t* counts, double black, double white, int& low, int& high);
// The same rule on red + green + blue, whose thresholds are taken of three
// times the summed total (the sum already counts every pixel three times).
void ComputeAutoLevelsCombined(const std::int32_t* red, const std::int32_t* green, const std::int32_t* blue,
                               double black, double white, int& low, int& high);
