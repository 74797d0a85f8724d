// Rotating a 6000 x 4000 24-bit photo by 30 degrees in place (three shears,
// growing the image to 7198 x 6464), beside `vips rotate` doing the same
// rotation (7196 x 6464, black corners as ours) in the same run; the goal is
// at most half of vips's time. Run with QV_THREADS=1 for the one-thread
// figures: vips then gets VIPS_CONCURRENCY=1, and it always gets as many
// threads as we use.
//
// vips reads an uncompressed TIFF (warm in the page cache) and writes a .v
// file; its time is the process's wall time. The time of `vips avg` over the
// same input (start-up, load and one pass over the pixels) is reported beside
// it, so the rotation alone can be estimated. Counters of the rotation: MP/s of
// source pixels, the memcpy of the same pixels, vips's times and ratio_to_vips
// (our time over vips's; the goal is <= 0.5). Skipped with a message when vips
// is missing (Debian package libvips-tools).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "image/Image.h"
#include "platform/ParallelRows.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kAngle = 30.0;

const C_Image& Photo() {
    static C_Image* image = [] {
        bench::InitTables();
        auto* made = new C_Image;
        bench::MakePhotoLike(*made, kWidth, kHeight, 1);
        return made;
    }();
    return *image;
}

double TimeCommand(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? seconds : -1.0;
}

// vips's times for the rotation and for `vips avg`, the best of three runs
// after a warm-up; negative when vips is missing or fails.
struct VipsTimes {
    double rotate = -1;
    double avg = -1;
};

const VipsTimes& Vips() {
    static const bench::ScratchFolder folder("qv_rotate_bench");
    static const VipsTimes times = [] {
        VipsTimes result;
        if (std::system("vips --version > /dev/null 2>&1") != 0)
            return result;
        const C_Image& photo = Photo();
        {
            std::ofstream raw(folder.path / "in.raw", std::ios::binary);
            for (int y = 0; y < kHeight; ++y)
                raw.write(reinterpret_cast<const char*>(photo.GetPixelAddress(0, y)), kWidth * 3);
        }
        const std::filesystem::path input = folder.path / "in.tif";
        const std::string make = "vips rawload " + bench::Quote(folder.path / "in.raw") + " " +
                                 bench::Quote(input) + " " + std::to_string(kWidth) + " " +
                                 std::to_string(kHeight) + " 3";
        const bool made = std::system(make.c_str()) == 0;
        std::filesystem::remove(folder.path / "in.raw");
        if (!made)
            return result;
        const std::string env = "VIPS_CONCURRENCY=" + std::to_string(ParallelThreadCount()) + " ";
        const std::string rotate = env + "vips rotate " + bench::Quote(input) + " " +
                                   bench::Quote(folder.path / "out.v") + " " + std::to_string(kAngle);
        const std::string avg = env + "vips avg " + bench::Quote(input) + " > /dev/null";
        if (TimeCommand(rotate) < 0)  // warms the page cache and the program
            return result;
        double best = 1e30, bestAvg = 1e30;
        for (int i = 0; i < 3; ++i) {
            best = std::min(best, TimeCommand(rotate));
            bestAvg = std::min(bestAvg, TimeCommand(avg));
        }
        result.rotate = best;
        result.avg = bestAvg;
        return result;
    }();
    return times;
}

void BM_Rotate30(benchmark::State& state) {
    const C_Image& photo = Photo();
    const VipsTimes& vips = Vips();
    C_Image work;
    bool failed = false;
    const double megapixels = static_cast<double>(kWidth) * kHeight * 1e-6;
    double seconds = 0;
    bench::RunPixels(
        state, megapixels, 3, [&] { work.Copy(&photo); },
        [&] {
            const auto start = std::chrono::steady_clock::now();
            failed |= work.Rotate(kAngle) == 0;
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
    if (failed) {
        state.SkipWithError("rotation failed");
        return;
    }
    int w = 0, h = 0;
    work.GetSize(w, h);
    state.counters["threads"] = ParallelThreadCount();
    state.counters["out_w"] = w;
    state.counters["out_h"] = h;
    if (vips.rotate > 0) {
        const double ours = seconds / static_cast<double>(state.iterations());
        state.counters["vips_ms"] = vips.rotate * 1e3;
        state.counters["vips_avg_ms"] = vips.avg * 1e3;
        state.counters["ratio_to_vips"] = ours / vips.rotate;
    } else {
        std::fprintf(stderr, "vips not available (Debian package libvips-tools): no same-run baseline\n");
    }
}

}  // namespace

BENCHMARK(BM_Rotate30)->Name("Rotate30_6000x4000")->Unit(benchmark::kMillisecond)->UseRealTime();
