// Reducing a 2000 x 1500 24-bit photo-like image to 256 colours with an
// optimised palette, plainly and with dithering. Each iteration starts from a
// fresh copy of the source (copied outside the timing). Throughput is
// megapixels per second (the median of five runs after a warm-up) next to the
// same run's memcpy of the 24-bit pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "bench/BenchUtil.h"
#include "colour/ColorQuantizer.h"

namespace {

constexpr int kWidth = 2000;
constexpr int kHeight = 1500;

// Smooth gradients, a few soft shapes and fine noise, like a photograph.
const C_Image& Source() {
    static C_Image* image = [] {
        bench::InitTables();
        auto* made = new C_Image;
        made->Create(kWidth, kHeight, true, nullptr, 0);
        std::uint32_t seed = 12345;
        for (int y = 0; y < kHeight; ++y) {
            BYTE* p = made->GetPixelAddress(0, y);
            for (int x = 0; x < kWidth; ++x, p += 3) {
                seed = seed * 1664525u + 1013904223u;
                const int noise = static_cast<int>((seed >> 24) & 15) - 8;
                const int dx = x - 1200, dy = y - 600;
                const int sun = std::max(0, 120 - (dx * dx + dy * dy) / 3000);
                const int sky = 60 + y * 120 / kHeight;
                const int hill = y > 900 + (x % 400) / 4 ? 1 : 0;
                const int r = hill ? 40 + x * 60 / kWidth : sky / 2 + sun;
                const int g = hill ? 90 + (y - 900) / 8 : sky + sun / 2;
                const int b = hill ? 30 : 120 + sky;
                p[0] = static_cast<BYTE>(std::clamp(b + noise, 0, 255));
                p[1] = static_cast<BYTE>(std::clamp(g + noise, 0, 255));
                p[2] = static_cast<BYTE>(std::clamp(r + noise, 0, 255));
            }
        }
        return made;
    }();
    return *image;
}

void BM_Reduce(benchmark::State& state) {
    const BOOL dither = static_cast<BOOL>(state.range(0));
    const C_Image& source = Source();
    C_ColorQuantizer quantizer;
    C_Image work;
    bench::RunPixels(
        state, kWidth * 1e-6 * kHeight, 3, [&] { work.Copy(&source); },
        [&] {
            if (!quantizer.Reduce(work, FALSE, TRUE, 256, FALSE, "", dither))
                state.SkipWithError("reduce failed");
            benchmark::DoNotOptimize(work.GetBits());
        });
}

}  // namespace

BENCHMARK(BM_Reduce)->Name("Reduce256/plain")->Arg(0)->Apply(bench::Runs<>);
BENCHMARK(BM_Reduce)->Name("Reduce256/dither")->Arg(1)->Apply(bench::Runs<>);
