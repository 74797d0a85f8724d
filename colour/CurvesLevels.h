#pragma once
// The curves dialog's arithmetic: the four tone curves (all channels, red,
// green, blue) it keeps, three-point curves built from levels (automatic
// adjustment and droppers), and the red, green and blue mappings the curves
// put on the image. Free of any window.

#include <cstdint>

#include "colour/CurveState.h"
#include "platform/Win32Types.h"

constexpr int kCurveChannels = 4;  // 0 all channels, 1 red, 2 green, 3 blue

// The levels the automatic adjustment and the droppers work from, per
// channel; the output levels exist but stay neutral.
struct CurvesLevels {
    int inputLow[kCurveChannels];
    int inputHigh[kCurveChannels];
    double midPoint[kCurveChannels];
    int outputLow[kCurveChannels];
    int outputHigh[kCurveChannels];
};

// Every channel neutral: input 0..255, mid point 0.5, output 0..255.
void ResetCurvesLevels(CurvesLevels& levels);
// Every curve neutral (not dirty, identity tables, points (0,0) (0,0) (255,255) (255,255)).
void ResetCurves(CurveState* curves);

// Channels first..last get the points guard (0,0), (low,0), (mid, level at
// mid), (high,255), guard (255,255), mid = (low + high) / 2; then every curve
// is brought into step in point mode.
void CurvesFromLevels(CurveState* curves, const CurvesLevels& levels, int first, int last);

// Red, green and blue each get the automatic levels of their own counts
// (independent) or all three those of the summed counts, with the mid point.
void AutoCurvesLevels(CurvesLevels& levels, const std::int32_t* red, const std::int32_t* green,
                      const std::int32_t* blue, bool independent, double lowDiscard, double hiDiscard,
                      double midPoint);

// Droppers of the curves dialog.
enum class CurvesDropper : int { none = 0, low = 1, mid = 2, high = 3 };
// A picked colour sets, for the channel (0: red, green and blue, each from
// its own component), the input low or high (mid point back to 0.5) or the
// mid point (component / 255). Returns the first and last channel changed;
// false for no dropper.
bool ApplyCurvesDropper(CurvesLevels& levels, CurvesDropper dropper, COLORREF color, int channel, int& first,
                        int& last);

// out[i] = channel[i] + all[i] - i within 0..255, for red, green and blue.
// Needs the range-limit table (InitRangeLimitTable).
void BuildCurvesMappings(const CurveState* curves, BYTE* red, BYTE* green, BYTE* blue);
