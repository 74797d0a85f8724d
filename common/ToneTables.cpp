/*
 * Fills 256-entry byte tables from curve formulas, reworks them in place, and converts between
 * mid-points, gammas and levels. The builders and PosterizeLut overwrite the whole table, while
 * the other transforms depend on its contents, so a builder comes first and call order matters.
 * ApplyGammaToLut joins the two halves: it turns a mid-point into a gamma and sends each entry
 * through GammaLevel.
 */
#include "common/ToneTables.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "common/ColorModels.h"
#include "common/Numbers.h"

namespace {

// Saturates through the range-limit table; values beyond its -256..511 reach
// (and a value that is not a number) are brought inside first.
BYTE LimitIndex(double value) {
    // std::clamp would let a NaN through, and converting one to int is undefined.
    if (!(value == value)) {
        value = 0;
    }
    value = std::clamp(value, -256.0, 511.0);
    return GetRangeLimitTable()[static_cast<int>(value)];
}

BYTE LimitIndex(int value) {
    return GetRangeLimitTable()[std::clamp(value, -256, 511)];
}

void BuildIdentity(BYTE* table) {
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<BYTE>(i);
    }
}

}  // namespace

// A gamma of 2 takes 64 to 256 * sqrt(0.25) = 128. Larger gammas can round the top entry up to
// 256, which LimitIndex saturates.
void BuildGammaLut(BYTE* table, double gamma) {
    table[0] = 0;
    for (int i = 1; i < 256; ++i) {
        table[i] = LimitIndex(std::floor(256.0 * std::pow(i / 256.0, 1.0 / gamma) + 0.5));
    }
}

void BuildOffsetLut(BYTE* table, int offset) {
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<BYTE>(std::clamp(i + offset, 0, 255));
    }
}

void BuildContrastLut(BYTE* table, int c) {
    c = std::clamp(c, -64, 64);
    if (c == 0) {
        BuildIdentity(table);
    } else if (c == -64) {
        std::fill(table, table + 256, BYTE{128});
    } else if (c == 64) {
        std::fill(table, table + 128, BYTE{0});
        std::fill(table + 128, table + 256, BYTE{255});
    } else if (c > 0) {
        // With c = 32, d is 64: inputs below 64 become 0, 127 becomes 255 * 64 / 127 = 128, and
        // 191 computes 257 and saturates. The divisor is still 3 at c = 63 but would be -1 at 64,
        // hence the separate branch.
        const int d = 2 * c;
        std::fill(table, table + d, BYTE{0});
        std::fill(table + 255 - d, table + 256, BYTE{255});
        for (int i = d; i <= 255 - d; ++i) {
            table[i] = LimitIndex(255 * (i - d + 1) / (255 - 4 * c));
        }
    } else {
        // With c = -32 the outputs run from 64 to 191.
        const int k = -c;
        for (int i = 0; i < 256; ++i) {
            table[i] = static_cast<BYTE>((255 - 4 * k) * (i + 1) / 256 + 2 * k);
        }
    }
}

void BuildLogCurveLut(BYTE* table, int s) {
    if (s == 0) {
        BuildIdentity(table);
        return;
    }
    // At -10 the scale would need the logarithm of 0. With s = 10, b is 1 and input 128 gives 149.
    s = std::max(s, -9);
    const double b = 0.1 * s;
    const double scale = 256.0 / std::log(1.0 + b);
    for (int i = 0; i < 256; ++i) {
        table[i] = LimitIndex(std::trunc(scale * std::log(1.0 + b * i / 256.0)));
    }
}

void BuildPowerCurveLut(BYTE* table, int p) {
    if (p == 0) {
        BuildIdentity(table);
        return;
    }
    p = std::min(p, 99);
    // The positive exponent keeps entry 0 at 0; sinh(1) is about 1.175, so the brightest inputs
    // can overshoot and saturate.
    const double e = (100 - p) * 0.01;
    for (int i = 0; i < 256; ++i) {
        table[i] = LimitIndex(std::trunc(255.0 * std::pow(std::sinh(i / 255.0), e)));
    }
}

void BuildExpCurveLut(BYTE* table, int p) {
    if (p == 0) {
        BuildIdentity(table);
        return;
    }
    // For p = 1 the shift is 1, so input 0 already gives 93 and input 255 gives 255.
    const double shift = (101 - p) * 0.01;
    for (int i = 0; i < 256; ++i) {
        table[i] = LimitIndex(std::trunc(255.0 * std::exp(i / 255.0 - shift)));
    }
}

void ScaleLut(BYTE* table, int lo, int hi) {
    for (int i = 0; i < 256; ++i) {
        table[i] = LimitIndex(std::trunc(lo + (hi - lo) * static_cast<double>(table[i]) / 255.0));
    }
}

void InvertLut(BYTE* table) {
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<BYTE>(255 - table[i]);
    }
}

void ThresholdLut(BYTE* table, int level) {
    for (int i = 0; i < 256; ++i) {
        table[i] = table[i] >= level ? 255 : 0;
    }
}

void PosterizeLut(BYTE* table, int n) {
    n = std::clamp(n, 2, 256);
    // n = 4 gives steps of 64 and the levels 0, 85, 170 and 255. When n does not divide 256, the
    // last inputs pass the top level and saturate: n = 3 computes 382 for input 255.
    const int step = 256 / n;
    for (int i = 0; i < 256; ++i) {
        table[i] = LimitIndex(i / step * 255 / (n - 1));
    }
}

// other must be a separate table, since entries are overwritten while later ones still look values
// up.
void ComposeLut(BYTE* table, const BYTE* other) {
    for (int i = 0; i < 256; ++i) {
        table[i] = other[table[i]];
    }
}

void CombineChannelLuts(BYTE* table, const BYTE* other) {
    for (int i = 0; i < 256; ++i) {
        table[i] = LimitIndex(table[i] + other[i] - i);
    }
}

void ApplyGammaToLut(BYTE* table, int lo, int hi, double midPoint) {
    ClampMidPoint(midPoint);
    const double gamma = MidPointToGamma(midPoint);
    for (int i = 0; i < 256; ++i) {
        table[i] = GammaLevel(gamma, table[i], lo, hi);
    }
}

double ClampMidPoint(double& midPoint) {
    return ClampDouble(midPoint, 0.01, 0.99);
}

double ClampDiscardFraction(double& fraction) {
    return ClampDouble(fraction, 0.0, 0.2);
}

// The exact test for 0.5 keeps the neutral gamma at precisely 1, which the rounded constant would
// miss.
double MidPointToGamma(double midPoint) {
    if (midPoint == 0.5) {
        return 1.0;
    }
    // A mid-point at or below 0 stands for the steepest curve.
    double gamma = midPoint > 0 ? -std::log(midPoint) * 1.4426950420544162 : 9.99;
    return ClampDouble(gamma, 0.01, 9.99);
}

// Reverses MidPointToGamma only between the limits: gamma 2 gives 0.25 and converts back, but
// gamma 8 gives 0.01, which returns as about 6.64.
double GammaToMidPoint(double gamma) {
    if (gamma >= 9.99) {
        return 0.01;
    }
    if (gamma <= 0.01) {
        return 0.99;
    }
    double midPoint = std::exp(-0.69314718 * gamma);
    return ClampDouble(midPoint, 0.01, 0.99);
}

BYTE GammaLevel(double gamma, int v, int lo, int hi) {
    // Counts both ends, so lo equal to hi leaves a range of 1 and no division by 0.
    const int range = hi - lo + 1;
    if (range <= 0) {
        return static_cast<BYTE>(std::clamp(lo, 0, 255));
    }
    const double t = static_cast<double>(v - lo) / range;
    if (t <= 0) {
        return 0;
    }
    if (gamma < 0.01) {
        return 255;
    }
    if (gamma > 9.99) {
        return 0;
    }
    const double level = std::trunc(256.0 * std::pow(t, 1.0 / gamma) + 0.5);
    return static_cast<BYTE>(std::clamp(level, 0.0, 255.0));
}

// Counts 2, 5, 3 total 10: the running sum reaches 7 after two bins, so halfIndex is 2, with the
// crossing bin included; the mean is 11 / 10 = 1.1 and the median 3. Callers set median
// beforehand, as empty input leaves it untouched.
void HistogramStatistics(int n, const std::int32_t* values, std::int32_t& halfIndex, double& mean,
                         double& median) {
    if (n <= 0) {
        halfIndex = 0;
        mean = 0;
        return;
    }
    std::vector<std::int32_t> sorted;
    try {
        sorted.assign(values, values + n);
        std::sort(sorted.begin(), sorted.end());
        median = static_cast<double>(sorted[n / 2]);
    } catch (const std::bad_alloc&) {
    }

    std::int64_t sum = 0;
    double weighted = 0;
    for (int j = 0; j < n; ++j) {
        sum += values[j];
        weighted += static_cast<double>(values[j]) * j;
    }
    std::int64_t running = 0;
    std::int32_t bins = 0;
    while (bins < n && running < sum / 2) {
        running += values[bins];
        ++bins;
    }
    halfIndex = bins;
    mean = sum != 0 ? weighted / static_cast<double>(sum) : 0.0;
}
