/*
 * Evaluates the curves that weigh source pixels by distance in resampling, and picks one with its
 * radius by index. The curves keep no state between calls; FilterBicubic builds on PositiveCube
 * and FilterLanczos3 on Sinc, while the others evaluate their own polynomial pieces.
 */
#include "effects/FilterKernels.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoThirds = 0.6666666666666666;
constexpr double kSixth = 0.16666666666666666;

double PositiveCube(double t) {
    return t > 0.0 ? t * t * t : 0.0;
}

}  // namespace

double Sinc(double t) {
    // The division below would be 0 / 0 here; 1 is its limit.
    if (t == 0.0) {
        return 1.0;
    }
    const double a = kPi * t;
    return std::sin(a) / a;
}

double FilterTriangle(double x) {
    const double a = std::fabs(x);
    return a < 1.0 ? 1.0 - a : 0.0;
}

double FilterHermite(double x) {
    const double a = std::fabs(x);
    return a < 1.0 ? (2.0 * a - 3.0) * a * a + 1.0 : 0.0;
}

double FilterBell(double x) {
    const double a = std::fabs(x);
    // Both pieces give 0.5 at a distance of 0.5, so the curve has no jump there.
    if (a < 0.5) {
        return 0.75 - a * a;
    }
    if (a < 1.5) {
        const double t = a - 1.5;
        return 0.5 * t * t;
    }
    return 0.0;
}

double FilterBSpline(double x) {
    const double a = std::fabs(x);
    if (a < 1.0) {
        return 0.5 * a * a * a - a * a + kTwoThirds;
    }
    if (a < 2.0) {
        const double t = 2.0 - a;
        return t * t * t * kSixth;
    }
    return 0.0;
}

double FilterBicubic(double x) {
    // The four terms do not cancel out past 2, so the cut-off must be explicit; below -2 every
    // cube is already 0.
    if (x > 2.0) {
        return 0.0;
    }
    return (PositiveCube(x + 2.0) - 4.0 * PositiveCube(x + 1.0) + 6.0 * PositiveCube(x) -
            4.0 * PositiveCube(x - 1.0)) *
           kSixth;
}

double FilterLanczos3(double x) {
    const double a = std::fabs(x);
    if (a < 3.0) {
        return Sinc(a) * Sinc(a * 0.3333333333333333);
    }
    return 0.0;
}

double FilterMitchell(double x) {
    const double a = std::fabs(x);
    if (a < 1.0) {
        return (7.0 * a * a * a - 12.0 * a * a + 5.333333333333333) * kSixth;
    }
    // Weights in this piece can be negative: at 1.5 it gives about -0.035.
    if (a < 2.0) {
        return (-2.3333333333333335 * a * a * a + 12.0 * a * a - 20.0 * a + 10.666666666666666) * kSixth;
    }
    return 0.0;
}

const FilterKernelEntry& GetFilterKernel(int index) {
    static const FilterKernelEntry kTable[kFilterKernelCount] = {
        {FilterHermite, 1.0},  {FilterBell, 1.5},     {FilterBSpline, 2.0}, {FilterLanczos3, 3.0},
        {FilterMitchell, 2.0}, {FilterTriangle, 1.0}, {FilterBicubic, 1.5},
    };
    // The % operator keeps the sign of index, hence the second step: -1 gives -1 + 7 = 6, the last
    // entry, and 9 gives 2.
    const int slot = ((index % kFilterKernelCount) + kFilterKernelCount) % kFilterKernelCount;
    return kTable[slot];
}
