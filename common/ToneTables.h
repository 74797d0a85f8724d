#pragma once
// Tone tables (256 bytes: input value -> output value), their transforms, the
// levels arithmetic (input range, mid-point, gamma) and histogram statistics.
// Builders saturate through the range-limit table, so InitGlobalHelpers (or
// InitRangeLimitTable) must have run first.

#include <cstdint>

#include "platform/Win32Types.h"

// Builders. A setting of 0 gives the identity for the offset, contrast, log,
// power and exp curves.
void BuildGammaLut(BYTE* table, double gamma);
void BuildOffsetLut(BYTE* table, int offset);
// c in -64..64 (values outside are clamped): positive steepens around the
// middle, negative narrows the output range.
void BuildContrastLut(BYTE* table, int c);
// s above -10 (lower settings are raised to -9, the last with a finite curve).
void BuildLogCurveLut(BYTE* table, int s);
// p below 100 (higher settings are lowered to 99, the last with a positive exponent).
void BuildPowerCurveLut(BYTE* table, int p);
void BuildExpCurveLut(BYTE* table, int p);

// Transforms, in place.
void ScaleLut(BYTE* table, int lo, int hi);
void InvertLut(BYTE* table);
void ThresholdLut(BYTE* table, int level);
// Refills the table with n levels; n is clamped to 2..256.
void PosterizeLut(BYTE* table, int n);
// table[i] = other[table[i]].
void ComposeLut(BYTE* table, const BYTE* other);
// Adds the other table's deviation from the identity.
void CombineChannelLuts(BYTE* table, const BYTE* other);
void ApplyGammaToLut(BYTE* table, int lo, int hi, double midPoint);

// Levels arithmetic.
double ClampMidPoint(double& midPoint);
double ClampDiscardFraction(double& fraction);
// 1 for exactly 0.5, else -log2(m) within 0.01..9.99.
double MidPointToGamma(double midPoint);
// 2^-gamma within 0.01..0.99.
double GammaToMidPoint(double gamma);
// The levels curve at v for the input range lo..hi; an empty range (hi < lo) gives lo.
BYTE GammaLevel(double gamma, int v, int lo, int hi);

// Over n histogram bins: halfIndex is the number of bins from 0 whose running
// sum stays below half the total; mean the count-weighted mean bin (0 for an
// empty histogram); median the middle count of the sorted bins (left unchanged
// when no sorted copy can be made).
void HistogramStatistics(int n, const std::int32_t* values, std::int32_t& halfIndex, double& mean,
                         double& median);
