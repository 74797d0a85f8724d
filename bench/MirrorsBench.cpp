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
// command's wall time minus that of `vips copy` of the file, the best of
// three each. Counters: MP/s (ours), vips_MP/s and ratio_to_vips, our rate
// over vips's. The one-thread goal: ratio_to_vips >= 0.5. Without vips
// (Debian package libvips-tools) the peer is left out with a message.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <string>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/PeerCommands.h"
#include "image/Image.h"
#include "platform/ParallelRows.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * 1e-6 * kHeight;
constexpr double kAngle = 30;

const C_Image& Photo() {
    return bench::SharedPhotoLike(kWidth, kHeight);
}

const bench::ScratchFolder& Folder() {
    static const bench::ScratchFolder folder("qv_mirrors_bench");
    return folder;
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

// vips's seconds for one reflection, timed once per thread setting;
// negative when vips is missing or fails.
double ReflectionSeconds(bool threaded) {
    static std::map<bool, double> times;
    const auto found = times.find(threaded);
    if (found != times.end())
        return found->second;
    double seconds = -1;
    static const bool inputs = bench::WritePeerInputs(Photo(), Folder().path);
    if (inputs)
        seconds = bench::VipsSeconds(Folder().path, VipsReflection(), threaded);
    if (seconds < 0)
        std::fprintf(stderr, "peer vips not available or failed: no same-run figure\n");
    times[threaded] = seconds;
    return seconds;
}

// Runs the body on all threads, or with every row band on this thread (a
// call made inside a band runs inline).
void Run(bool threaded, const std::function<void()>& body) {
    if (threaded)
        body();
    else
        ParallelRows(1, 1, [&](int, int) { body(); });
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
    double seconds = 0;
    bench::RunPixels(state, kMegapixels, 3, [&] {
        const auto start = std::chrono::steady_clock::now();
        Run(threaded, [&] { done = mirror() && done; });
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    if (!done) {
        state.SkipWithError("RotateScaledFrom failed");
        return;
    }
    state.counters["threads"] = threaded ? ParallelThreadCount() : 1;
    const double ours = kMegapixels * static_cast<double>(state.iterations()) / seconds;
    const double vips = ReflectionSeconds(threaded);
    if (vips > 0) {
        state.counters["vips_MP/s"] = kMegapixels / vips;
        state.counters["ratio_to_vips"] = ours / (kMegapixels / vips);
    }
}

}  // namespace

BENCHMARK(BM_Mirror30)
    ->Name("RotateScaledFrom30_6000x4000")
    ->ArgName("threaded")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
