// Painting a 100 x 100 round dab into a 24-bit image through the per-pixel
// paint functions, in Normal, Multiply and Hue modes, the way a painting loop
// does it: per pixel set the operands, call the function, blend the result in
// by the dab's coverage. Each against memcpy of the dab's bytes in the same run;
// rates from the median run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/BenchUtil.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "image/PaintModes.h"

namespace {

constexpr int kDab = 100;
constexpr double kMegapixels = kDab * kDab / 1e6;

// Coverage of a round dab with a soft rim.
std::vector<BYTE> MakeDab() {
    std::vector<BYTE> dab(kDab * kDab);
    const double c = (kDab - 1) / 2.0;
    for (int y = 0; y < kDab; ++y) {
        for (int x = 0; x < kDab; ++x) {
            const double v = std::clamp((c - std::hypot(x - c, y - c)) * 32.0, 0.0, 255.0);
            dab[y * kDab + x] = static_cast<BYTE>(v);
        }
    }
    return dab;
}

void FillCanvas(C_Image& image) {
    for (int y = 0; y < kDab; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < kDab; ++x, p += 3) {
            p[0] = static_cast<BYTE>(x * 2);
            p[1] = static_cast<BYTE>(y * 2);
            p[2] = static_cast<BYTE>(x + y);
        }
    }
}

// One dab: the caller's side of the per-pixel protocol.
void PaintDab(C_Image& image, const BYTE* dab, BYTE opacity) {
    const BYTE* multiply = GetMultiplyTable();
    const C_Image::PaintFunction fn = image.m_paintFunction;
    for (int y = 0; y < kDab; ++y) {
        BYTE* p = image.GetPixelAddress(0, y);
        const BYTE* coverage = dab + y * kDab;
        for (int x = 0; x < kDab; ++x, p += 3) {
            const int w = multiply[coverage[x] * 256 + opacity];
            if (w == 0) {
                continue;
            }
            image.m_existingPixel = p;
            const BYTE* result = image.m_paintColor;
            if (fn != nullptr) {
                (image.*fn)();
                result = image.m_result;
            }
            for (int c = 0; c < 3; ++c) {
                p[c] = static_cast<BYTE>(multiply[(255 - w) * 256 + p[c]] + multiply[w * 256 + result[c]]);
            }
        }
    }
}

void BM_PaintDab(benchmark::State& state) {
    bench::InitTables();
    const int mode = static_cast<int>(state.range(0));
    C_Image image;
    if (!image.Create(kDab, kDab, true, nullptr, 0)) {
        state.SkipWithError("out of memory");
        return;
    }
    FillCanvas(image);
    const std::vector<BYTE> dab = MakeDab();
    image.SetPaintBlendMode(mode, 100);
    const BYTE paint[3] = {40, 160, 220};
    std::memcpy(image.m_paintColor, paint, 3);
    bench::RunPixels(state, kMegapixels, 3, [&] { PaintDab(image, dab.data(), 200); });
    state.SetLabel(mode == kPaintModeNormal ? "Normal" : mode == kPaintModeMultiply ? "Multiply" : "Hue");
}

}  // namespace

// A dab takes tens of microseconds: many runs, so that the median stands clear of the timer.
BENCHMARK(BM_PaintDab)
    ->Arg(kPaintModeNormal)
    ->Arg(kPaintModeMultiply)
    ->Arg(kPaintModeHue)
    ->Apply(bench::Runs<1001>)
    ->Unit(benchmark::kMicrosecond);
