// Resampling a 4000 x 3000 24-bit image down to 1000 x 750 and up to
// 8000 x 6000 with the bilinear, bicubic and Lanczos3 filters. Throughput is
// megapixels of output per second, from the median of five runs after a
// warm-up; nearest neighbour at the same sizes is the same-run baseline.
//
// Lanczos3 from 6000 x 4000 to a quarter of each side is also measured beside
// vips doing the same work in the same run: `vips reduce 4 4 --kernel lanczos3
// --gap 0`, the exact Lanczos3 kernel over every source pixel (`vips resize`
// would first shrink by a box filter). vips reads an uncompressed TIFF (warm in
// the page cache; its own .v format is read through thousands of mapped
// windows, whose mapping and unmapping cost more than the reduce on this
// machine) and writes a .v file. Its time: the reduce command's wall time less
// that of `vips avg` over the same input run right after it (start-up, load and
// one pass over the pixels, nothing written), the median of five such
// differences after a warm-up; both medians are reported beside it, and ratio
// is our median time over that difference's median. With
// QV_THREADS=1 vips gets VIPS_CONCURRENCY=1; otherwise both use every core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchUtil.h"
#include "bench/PeerCommands.h"
#include "common/GlobalHelpers.h"
#include "image/Image.h"
#include "platform/ParallelRows.h"

namespace {

constexpr int kSourceWidth = 4000;
constexpr int kSourceHeight = 3000;

const C_Image& Source() {
    static C_Image* image = [] {
        InitGlobalHelpers();
        InitDibLayout();
        auto* made = new C_Image;
        made->Create(kSourceWidth, kSourceHeight, true, nullptr, 0);
        for (int y = 0; y < kSourceHeight; ++y) {
            BYTE* row = made->GetPixelAddress(0, y);
            for (int x = 0; x < kSourceWidth * 3; ++x) {
                row[x] = static_cast<BYTE>((x * 7 + y * 13 + (x * y >> 7)) & 0xFF);
            }
        }
        return made;
    }();
    return *image;
}

void BM_Resample(benchmark::State& state) {
    const int filter = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    const int height = static_cast<int>(state.range(2));
    const C_Image& source = Source();
    C_Image target;
    bool failed = false;
    const bench::RunTimes times = bench::TimeRuns(state, [&] {
        failed |= !target.Resample(filter, 0, 0, kSourceWidth, kSourceHeight, &source, width, height, 0);
        benchmark::DoNotOptimize(target.GetBits());
    });
    if (failed) {
        state.SkipWithError("resample failed");
        return;
    }
    bench::ReportRuns(state, "", times);
    state.counters["MP/s"] = static_cast<double>(width) * height * 1e-6 / times.Median();
}

void Sizes(benchmark::internal::Benchmark* b, int filter) {
    b->Args({filter, 1000, 750})->Args({filter, 8000, 6000});
    bench::Runs<>(b);
}

}  // namespace

BENCHMARK(BM_Resample)->Name("Nearest(baseline)")->Apply([](auto* b) { Sizes(b, 1); });
BENCHMARK(BM_Resample)->Name("Bilinear")->Apply([](auto* b) { Sizes(b, 2); });
BENCHMARK(BM_Resample)->Name("Bicubic")->Apply([](auto* b) { Sizes(b, 3); });
BENCHMARK(BM_Resample)->Name("Lanczos3")->Apply([](auto* b) { Sizes(b, 7); });

namespace {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

// A photo-like 24-bit picture: smooth gradients plus mild noise.
const C_Image& Photo() {
    static C_Image* image = [] {
        InitGlobalHelpers();
        InitDibLayout();
        auto* made = new C_Image;
        made->Create(kPhotoWidth, kPhotoHeight, true, nullptr, 0);
        std::uint32_t seed = 1;
        for (int y = 0; y < kPhotoHeight; ++y) {
            BYTE* p = made->GetPixelAddress(0, y);
            for (int x = 0; x < kPhotoWidth; ++x, p += 3) {
                seed = seed * 1664525u + 1013904223u;
                const int noise = static_cast<int>((seed >> 24) & 15) - 8;
                const int values[3] = {x * 200 / kPhotoWidth + 20, y * 180 / kPhotoHeight + 40,
                                       (x + y) * 150 / (kPhotoWidth + kPhotoHeight) + 60};
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<BYTE>(std::clamp(values[c] + noise, 0, 255));
            }
        }
        return made;
    }();
    return *image;
}

// The picture as an uncompressed TIFF, made once by vips from raw bytes; empty
// when vips is missing.
std::filesystem::path VipsInput() {
    static const bench::ScratchFolder folder("qv_resample_bench");
    static const bool made = [] {
        if (!bench::Have("vips --version"))
            return false;
        const C_Image& photo = Photo();
        {
            std::ofstream raw(folder.path / "in.raw", std::ios::binary);
            for (int y = 0; y < kPhotoHeight; ++y)
                raw.write(reinterpret_cast<const char*>(photo.GetPixelAddress(0, y)), kPhotoWidth * 3);
        }
        const std::string command = "vips rawload " + bench::Quote(folder.path / "in.raw") + " " +
                                    bench::Quote(folder.path / "in.tif") + " " + std::to_string(kPhotoWidth) +
                                    " " + std::to_string(kPhotoHeight) + " 3";
        const bool ok = std::system(command.c_str()) == 0;
        std::filesystem::remove(folder.path / "in.raw");
        return ok;
    }();
    return made ? folder.path / "in.tif" : std::filesystem::path();
}

void BM_LanczosQuarter(benchmark::State& state) {
    const C_Image& source = Photo();
    C_Image target;
    bool failed = false;
    const bench::RunTimes times = bench::TimeRuns(state, [&] {
        failed |= !target.Resample(7, 0, 0, kPhotoWidth, kPhotoHeight, &source, kPhotoWidth / 4,
                                   kPhotoHeight / 4, 0);
        benchmark::DoNotOptimize(target.GetBits());
    });
    if (failed) {
        state.SkipWithError("resample failed");
        return;
    }
    const double megapixels = static_cast<double>(kPhotoWidth) * kPhotoHeight * 1e-6;
    bench::ReportRuns(state, "", times);
    state.counters["threads"] = ParallelThreadCount();
    state.counters["MP/s"] = megapixels / times.Median();

    const std::filesystem::path input = VipsInput();
    if (input.empty()) {
        std::fprintf(stderr, "vips not available (Debian package libvips-tools): no same-run figure\n");
        return;
    }
    const std::string env = ParallelThreadCount() == 1 ? "VIPS_CONCURRENCY=1 " : "";
    const std::string in = bench::Quote(input);
    const std::string out = bench::Quote(input.parent_path() / "out.v");
    const std::string reduce = env + "vips reduce " + in + " " + out + " 4 4 --kernel lanczos3 --gap 0";
    const std::string avg = env + "vips avg " + in + " > /dev/null";
    const bench::RunTimes vips = bench::PeerSeconds(reduce, avg);
    if (vips.Median() <= 0) {
        std::fprintf(stderr, "vips reduce failed or no slower than vips avg: no same-run figure\n");
        return;
    }
    // The commands' own medians beside the difference the ratio uses.
    bench::RunTimes reduceWall, avgWall;
    for (int i = 0; i < bench::kRuns; ++i) {
        reduceWall.Add(bench::TimeCommand(reduce));
        avgWall.Add(bench::TimeCommand(avg));
    }
    bench::ReportRuns(state, "vips_", vips);
    state.counters["vips_reduce_wall_ms"] = reduceWall.Median() * 1e3;
    state.counters["vips_avg_wall_ms"] = avgWall.Median() * 1e3;
    state.counters["vips_MP/s"] = megapixels / vips.Median();
    state.counters["ratio"] = times.Median() / vips.Median();
}

}  // namespace

BENCHMARK(BM_LanczosQuarter)->Name("Lanczos3Quarter24MP")->Apply(bench::Runs<>);
