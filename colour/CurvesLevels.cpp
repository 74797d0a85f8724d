/*
 * Turns per-channel levels into tone curves, and curves into the mappings for red, green and blue.
 * AutoCurvesLevels or ApplyCurvesDropper changes a CurvesLevels, CurvesFromLevels makes five-entry
 * point lists from it and syncs them, and BuildCurvesMappings reads the resulting tables. It reads
 * them as they stand, so edited curves must be synced first.
 */
#include "colour/CurvesLevels.h"

#include <cstring>

#include "colour/Levels.h"
#include "common/ToneTables.h"

void ResetCurvesLevels(CurvesLevels& levels) {
    for (int c = 0; c < kCurveChannels; ++c) {
        levels.inputLow[c] = 0;
        levels.inputHigh[c] = 255;
        levels.midPoint[c] = 0.5;
        levels.outputLow[c] = 0;
        levels.outputHigh[c] = 255;
    }
}

void ResetCurves(CurveState* curves) {
    for (int c = 0; c < kCurveChannels; ++c)
        SetNeutralCurve(curves[c]);
}

void CurvesFromLevels(CurveState* curves, const CurvesLevels& levels, int first, int last) {
    for (int c = first; c <= last; ++c) {
        CurveState& curve = curves[c];
        const int low = levels.inputLow[c];
        const int high = levels.inputHigh[c];
        const int mid = (low + high) / 2;
        // SyncCurve skips a curve whose dirty is 0, so without this the new points would not reach
        // the table.
        curve.dirty = 1;
        curve.pointCount = 5;
        curve.points[0] = POINT{0, 0};
        curve.points[1] = POINT{low, 0};
        // The real points need low < mid < high. With low 50 and high 51, mid is 50, the x values
        // repeat, and the sync replaces the list with samples of the curve's previous table.
        curve.points[2] = POINT{mid, GammaLevel(MidPointToGamma(levels.midPoint[c]), mid, low, high)};
        curve.points[3] = POINT{high, 255};
        curve.points[4] = POINT{255, 255};
    }
    for (int c = 0; c < kCurveChannels; ++c)
        SyncCurveState(1, curves[c]);
}

void AutoCurvesLevels(CurvesLevels& levels, const std::int32_t* red, const std::int32_t* green,
                      const std::int32_t* blue, bool independent, double lowDiscard, double hiDiscard,
                      double midPoint) {
    const std::int32_t* counts[3] = {red, green, blue};
    int low = 0;
    int high = 255;
    // The combined range is found once and reused by every pass of the loop below; channel 0 keeps
    // its levels.
    if (!independent)
        ComputeAutoLevelsCombined(red, green, blue, lowDiscard, hiDiscard, low, high);
    for (int c = 1; c < kCurveChannels; ++c) {
        if (independent)
            ComputeAutoLevels(counts[c - 1], lowDiscard, hiDiscard, low, high);
        levels.inputLow[c] = low;
        levels.inputHigh[c] = high;
        levels.midPoint[c] = midPoint;
    }
}

bool ApplyCurvesDropper(CurvesLevels& levels, CurvesDropper dropper, COLORREF color, int channel, int& first,
                        int& last) {
    if (dropper == CurvesDropper::none || channel < 0 || channel >= kCurveChannels)
        return false;
    first = channel == 0 ? 1 : channel;
    last = channel == 0 ? 3 : channel;
    // Slot 0 is filler, so that a channel number indexes its own component directly.
    const int components[4] = {0, GetRValue(color), GetGValue(color), GetBValue(color)};
    for (int c = first; c <= last; ++c) {
        const int v = components[c];
        switch (dropper) {
            case CurvesDropper::high:
                levels.inputHigh[c] = v;
                levels.midPoint[c] = 0.5;
                break;
            case CurvesDropper::low:
                levels.inputLow[c] = v;
                levels.midPoint[c] = 0.5;
                break;
            default:
                levels.midPoint[c] = v / 255.0;
                break;
        }
    }
    return true;
}

void BuildCurvesMappings(const CurveState* curves, BYTE* red, BYTE* green, BYTE* blue) {
    BYTE* maps[3] = {red, green, blue};
    for (int c = 1; c < kCurveChannels; ++c) {
        // The colour curve is copied first so that combining changes the caller's map and not the
        // curve's own table.
        std::memcpy(maps[c - 1], curves[c].table, kCurveLevels);
        CombineChannelLuts(maps[c - 1], curves[0].table);
    }
}
