// Effect engines on a 6000 x 4000 24-bit photo, in megapixels per second on
// one thread and on all, beside their peers timed in the same run:
// - ApplyFilter with a 7 x 7 kernel whose 49 taps are all non-zero (the outer
//   product of 1 1 2 2 2 1 1, divisor 100, normal mode, no mask) against
//   `vips conv` with that matrix (--precision integer) and ImageMagick's
//   `convert -morphology Convolve` with the same kernel (scaled by 1/100);
// - Twirl by 90 degrees over the whole image, fast flag 0, against
//   `convert -swirl 90` and `vips mapim` (bilinear) reading the twirl's own
//   source positions (BuildTwirlField) from an index image made before timing.
//
// Each peer runs as a command on the same picture (a .v file for vips, a PPM
// for ImageMagick, warm in the page cache), single-threaded (VIPS_CONCURRENCY=1,
// -limit thread 1) beside our one-thread run and with its default threads
// beside ours on all threads. A peer's time is its command's wall time minus
// that of its plain copy of the file (`vips copy`, `convert in out`) run right
// after it; the median of five such differences after a warm-up. Ours: the
// median of five runs after a warm-up. Counters: MP/s (ours), the peers' MP/s and our rate over
// theirs (ratio_to_vips, ratio_to_magick). The one-thread goal: ratio_to_magick
// >= 1 and ratio_to_vips >= 0.5. Peers that are missing (Debian packages
// libvips-tools, imagemagick) are left out with a message.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/PeerBench.h"
#include "effects/TwirlField.h"
#include "image/Image.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * 1e-6 * kHeight;
const int kTaps[7] = {1, 1, 2, 2, 2, 1, 1};
constexpr int kTwirlAngle = 90;

const C_Image& Photo() {
    return bench::SharedPhotoLike(kWidth, kHeight);
}

bench::PeerSet& Peers() {
    static bench::PeerSet peers("qv_effects_bench", Photo());
    return peers;
}

const std::filesystem::path& Folder() {
    return Peers().Folder();
}

// ---- ApplyFilter, 7 x 7 ----

std::string VipsMatrix() {
    const std::filesystem::path path = Folder() / "kernel.mat";
    std::ofstream out(path);
    out << "7 7 100 0\n";
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 7; ++c)
            out << kTaps[r] * kTaps[c] << (c < 6 ? " " : "\n");
    }
    return bench::Quote(path);
}

std::string MagickKernel() {
    std::string text = "'7x7:";
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) {
            char value[16];
            std::snprintf(value, sizeof value, "%g", kTaps[r] * kTaps[c] / 100.0);
            text += value;
            text += r == 6 && c == 6 ? "'" : ",";
        }
    return text;
}

void BM_Filter7x7(benchmark::State& state) {
    const bool threaded = state.range(0) != 0;
    const C_Image& photo = Photo();
    int kernel[7][7];
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            kernel[r][c] = kTaps[r] * kTaps[c];
    C_Image work;
    // One untimed run first: the work images' pages are then mapped, as in a session.
    work.Copy(&photo);
    work.ApplyFilter(0, 255, 0, 0, 0, kWidth, kHeight, nullptr, kernel, 0, 100, 0, nullptr, 0, 0);
    bool failed = false;
    const double seconds = bench::TimeOnThreads(
        state, kMegapixels, threaded, [&] { work.Copy(&photo); },
        [&] {
            failed |= work.ApplyFilter(0, 255, 0, 0, 0, kWidth, kHeight, nullptr, kernel, 0, 100, 0, nullptr,
                                       0, 0) == FALSE;
        });
    if (failed) {
        state.SkipWithError("ApplyFilter failed");
        return;
    }
    const double ours = bench::OurRate(state, kMegapixels, threaded, seconds);
    Peers().Report(state, kMegapixels, ours,
                   {{bench::Peer::Vips, "conv " + VipsMatrix() + " --precision integer"},
                    {bench::Peer::Magick, "-morphology Convolve " + MagickKernel()}},
                   threaded);
}

// ---- Twirl by 90 degrees ----

// The twirl's source position of every pixel as a two-band float image
// (x, y) for vips mapim; made once, before any timing.
std::string VipsTwirlIndex() {
    static const std::string index = [] {
        const TwirlField field = BuildTwirlField(kWidth, kHeight, kTwirlAngle, 0);
        if (!field)
            return std::string();
        return bench::WriteVipsIndex(Folder(), kWidth, kHeight, [&](int y, float* row) {
            const float* d = field.get() + static_cast<std::size_t>(y) * kWidth * 2;
            for (int x = 0; x < kWidth; ++x) {
                row[x * 2] = static_cast<float>(x) + d[x * 2];
                row[x * 2 + 1] = static_cast<float>(y) + d[x * 2 + 1];
            }
        });
    }();
    return index;
}

void BM_Twirl90(benchmark::State& state) {
    const bool threaded = state.range(0) != 0;
    const C_Image& photo = Photo();
    C_Image work;
    work.Copy(&photo);
    work.Twirl(kTwirlAngle, nullptr, nullptr, 0, nullptr);  // untimed, as for the filter
    bool failed = false;
    const double seconds = bench::TimeOnThreads(
        state, kMegapixels, threaded, [&] { work.Copy(&photo); },
        [&] { failed |= work.Twirl(kTwirlAngle, nullptr, nullptr, 0, nullptr) == 0; });
    if (failed) {
        state.SkipWithError("Twirl failed");
        return;
    }
    const double ours = bench::OurRate(state, kMegapixels, threaded, seconds);
    const std::string index = VipsTwirlIndex();
    Peers().Report(
        state, kMegapixels, ours,
        {{bench::Peer::Vips, index.empty() ? std::string() : "mapim " + index + " --interpolate bilinear"},
         {bench::Peer::Magick, "-swirl " + std::to_string(kTwirlAngle)}},
        threaded);
}

}  // namespace

BENCHMARK(BM_Filter7x7)
    ->Name("ApplyFilter7x7_6000x4000")
    ->ArgName("threaded")
    ->Arg(0)
    ->Arg(1)
    ->Apply(bench::Runs<>);
BENCHMARK(BM_Twirl90)->Name("Twirl90_6000x4000")->ArgName("threaded")->Arg(0)->Arg(1)->Apply(bench::Runs<>);
