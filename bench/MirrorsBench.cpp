// One rotating mirror on a 6000 x 4000 24-bit photo, in megapixels per second
// on one thread and on all, beside vips timed in the same run:
// RotateScaledFrom through the centre at 30 degrees, fast flag 0 (bilinear),
// into a destination of the photo's size (the copy of the kept half
// included), against `vips affine` with the same reflection matrix
// (cos 60, sin 60; sin 60, -cos 60 about the centre) and bilinear
// interpolation over the whole picture.
//
// vips runs as a command on the same picture (a .v file, warm in the page
// cache), single-threaded (VIPS_CONCURRENCY=1) beside our one-thread run and
// with its default threads beside ours on all threads. Its time is the
// command's wall time minus that of `vips copy` of the file run right
// after it, the median of five such differences after a warm-up; ours the
// median of five runs after a warm-up. Counters: MP/s (ours), vips_MP/s and ratio_to_vips, our rate
// over vips's. The one-thread goal: ratio_to_vips >= 0.5. Without vips
// (Debian package libvips-tools) the peer is left out with a message.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/PeerBench.h"
#include "image/Image.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * 1e-6 * kHeight;
constexpr double kAngle = 30;

const C_Image& Photo() {
    return bench::SharedPhotoLike(kWidth, kHeight);
}

bench::PeerSet& Peers() {
    static bench::PeerSet peers("qv_mirrors_bench", Photo());
    return peers;
}

// vips affine with the mirror's reflection about the picture's centre.
std::string VipsReflection() {
    const double a = 2 * kAngle * std::numbers::pi / 180;
    char text[256];
    std::snprintf(text, sizeof text,
                  "affine \"%.12f %.12f %.12f %.12f\" --interpolate bilinear --oarea \"0 0 %d %d\" --idx=%d "
                  "--idy=%d --odx=%d --ody=%d",
                  std::cos(a), std::sin(a), std::sin(a), -std::cos(a), kWidth, kHeight, -kWidth / 2,
                  -kHeight / 2, kWidth / 2, kHeight / 2);
    return text;
}

void BM_Mirror30(benchmark::State& state) {
    const bool threaded = state.range(0) != 0;
    const C_Image& photo = Photo();
    C_Image mirrored;
    auto mirror = [&] {
        return photo.RotateScaledFrom(mirrored, 50, 50, kAngle, 0, 0, RGB(255, 255, 255), 0, nullptr, 1) != 0;
    };
    // One untimed run first: the destination's pages are then mapped, as in a session.
    bool done = mirror();
    const double seconds =
        bench::TimeOnThreads(state, kMegapixels, threaded, [&] { done = mirror() && done; });
    if (!done) {
        state.SkipWithError("RotateScaledFrom failed");
        return;
    }
    const double ours = bench::OurRate(state, kMegapixels, threaded, seconds);
    Peers().Report(state, kMegapixels, ours, {{bench::Peer::Vips, VipsReflection()}}, threaded);
}

}  // namespace

BENCHMARK(BM_Mirror30)
    ->Name("RotateScaledFrom30_6000x4000")
    ->ArgName("threaded")
    ->Arg(0)
    ->Arg(1)
    ->Apply(bench::Runs<>);
