// Rotating a 6000 x 4000 24-bit photo by 30 degrees in place (three shears,
// growing the image to 7198 x 6464), beside `vips rotate` doing the same
// rotation (7196 x 6464, black corners as ours) in the same run; the goal is
// at most half of vips's time. Run with QV_THREADS=1 for the one-thread
// figures: vips then gets VIPS_CONCURRENCY=1, and it always gets as many
// threads as we use.
//
// vips reads an uncompressed TIFF (warm in the page cache) and writes a .v
// file. Its time is the rotate command's wall time less that of `vips copy`
// of the same input to a .v file run right after it (start-up, load and save
// without the rotation), the median of five such differences after a warm-up,
// as ours is the median of five runs after a warm-up. Counters of the
// rotation: MP/s of source pixels, the memcpy of the same pixels, vips's
// median time with its fastest and slowest, the medians of the two commands'
// wall times, and ratio_to_vips (our median time over vips's; the goal is
// <= 0.5). The peer is left out with a message when vips is missing (Debian
// package libvips-tools).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/PeerCommands.h"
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

// vips's times for the rotation: the differences (bench::PeerSeconds) and
// the two commands' own wall times; empty when vips is missing or fails.
struct VipsTimes {
    bench::RunTimes rotate;
    bench::RunTimes rotateWall;
    bench::RunTimes copyWall;
};

const VipsTimes& Vips() {
    static const bench::ScratchFolder folder("qv_rotate_bench");
    static const VipsTimes times = [] {
        VipsTimes result;
        if (!bench::Have("vips --version"))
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
        const std::string out = bench::Quote(folder.path / "out.v");
        const std::string rotate =
            env + "vips rotate " + bench::Quote(input) + " " + out + " " + std::to_string(kAngle);
        const std::string copy = env + "vips copy " + bench::Quote(input) + " " + out;
        result.rotate = bench::PeerSeconds(rotate, copy);
        if (result.rotate.Median() <= 0)
            return VipsTimes();
        for (int i = 0; i < bench::kRuns; ++i) {
            result.rotateWall.Add(bench::TimeCommand(rotate));
            result.copyWall.Add(bench::TimeCommand(copy));
        }
        return result;
    }();
    return times;
}

void BM_Rotate30(benchmark::State& state) {
    const C_Image& photo = Photo();
    C_Image work;
    bool failed = false;
    const double megapixels = static_cast<double>(kWidth) * kHeight * 1e-6;
    const bench::RunTimes times = bench::RunPixels(
        state, megapixels, 3, [&] { work.Copy(&photo); }, [&] { failed |= work.Rotate(kAngle) == 0; });
    if (failed) {
        state.SkipWithError("rotation failed");
        return;
    }
    int w = 0, h = 0;
    work.GetSize(w, h);
    state.counters["threads"] = ParallelThreadCount();
    state.counters["out_w"] = w;
    state.counters["out_h"] = h;
    const VipsTimes& vips = Vips();
    if (!vips.rotate.Empty()) {
        bench::ReportRuns(state, "vips_", vips.rotate);
        state.counters["vips_rotate_wall_ms"] = vips.rotateWall.Median() * 1e3;
        state.counters["vips_copy_wall_ms"] = vips.copyWall.Median() * 1e3;
        state.counters["ratio_to_vips"] = times.Median() / vips.rotate.Median();
    } else {
        std::fprintf(stderr, "vips not available (Debian package libvips-tools): no same-run baseline\n");
    }
}

}  // namespace

BENCHMARK(BM_Rotate30)->Name("Rotate30_6000x4000")->Apply(bench::Runs<>);
