// The effect road's set-up and release on a 6000 x 4000 layer without a
// selection: BeginEffect (the layer's effective alpha as the mask, its
// bounds, the saved copy, the 150 x 100 thumbnail with the automatic filter,
// its two copies and the thumbnail mask) and EndEffect, on one thread.
//
// Beside it, in the same run, vips reduces the same picture to the
// thumbnail's size with the exact Lanczos3 kernel (`vips reduce 40 40
// --kernel lanczos3 --gap 0`) on one thread (VIPS_CONCURRENCY=1). vips reads
// an uncompressed TIFF (warm in the page cache) and writes a .v file; its time
// is the process's wall time (the road, too, reads every pixel: its saved
// copy), with the time of `vips avg` over the same input (start-up, load and
// one pass) beside it. Each side: the median of five runs after a warm-up,
// with the fastest and slowest. ratio is the road's median time over vips
// reduce's.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchUtil.h"
#include "bench/PeerCommands.h"
#include "document/LayeredImage.h"
#include "platform/ParallelRows.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kThumbWidth = 150;
constexpr int kThumbHeight = 100;

// A photo-like 24-bit picture: smooth gradients plus mild noise.
void Paint(C_Image& picture) {
    picture.Create(kWidth, kHeight, true, nullptr, 0);
    std::uint32_t seed = 1;
    for (int y = 0; y < kHeight; ++y) {
        BYTE* p = picture.GetPixelAddress(0, y);
        for (int x = 0; x < kWidth; ++x, p += 3) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>((seed >> 24) & 15) - 8;
            const int values[3] = {x * 200 / kWidth + 20, y * 180 / kHeight + 40,
                                   (x + y) * 150 / (kWidth + kHeight) + 60};
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<BYTE>(std::clamp(values[c] + noise, 0, 255));
        }
    }
}

struct RoadFixture {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<CKZRDoc> doc;
    std::unique_ptr<CKZRView> view;
    bench::ScratchFolder folder{"qv_effect_road_bench"};
    std::filesystem::path vipsInput;

    RoadFixture() {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Both sides on one thread.
        setenv("QV_THREADS", "1", 1);
        setenv("VIPS_CONCURRENCY", "1", 1);
        static int argc = 1;
        static char name[] = "qv_effect_road_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        bench::InitTables();
        C_Image picture;
        Paint(picture);
        // The picture's bytes for vips before the document takes the picture over.
        std::ofstream raw(folder.path / "in.raw", std::ios::binary);
        for (int y = 0; y < kHeight; ++y)
            raw.write(reinterpret_cast<const char*>(picture.GetPixelAddress(0, y)), kWidth * 3);
        raw.close();
        const std::string command = "vips rawload " + bench::Quote(folder.path / "in.raw") + " " +
                                    bench::Quote(folder.path / "in.tif") + " " + std::to_string(kWidth) +
                                    " " + std::to_string(kHeight) + " 3";
        if (std::system(command.c_str()) == 0)
            vipsInput = folder.path / "in.tif";
        std::filesystem::remove(folder.path / "in.raw");
        doc = std::make_unique<CKZRDoc>();
        doc->SetFromImage(&picture, 72.0, 0, nullptr);
        view = std::make_unique<CKZRView>();
        doc->AddView(view.get());
        view->resize(800, 600);
        view->OnInitialUpdate();
    }
};

// Kept to the end of the process: Qt's own clean-up runs after static destructors.
RoadFixture& Fixture() {
    static RoadFixture* fixture = new RoadFixture;
    return *fixture;
}

void BM_EffectRoad(benchmark::State& state) {
    RoadFixture& f = Fixture();
    if (f.vipsInput.empty()) {
        state.SkipWithError("vips not available (Debian package libvips-tools)");
        return;
    }
    bool failed = false;
    const bench::RunTimes road = bench::TimeRuns(state, [&] {
        failed |= !f.view->BeginEffect(TRUE);
        f.view->EndEffect();
    });
    if (failed) {
        state.SkipWithError("BeginEffect failed");
        return;
    }

    const std::string in = bench::Quote(f.vipsInput);
    const std::string out = bench::Quote(f.vipsInput.parent_path() / "out.v");
    const std::string shrinkX = std::to_string(double(kWidth) / kThumbWidth);
    const std::string shrinkY = std::to_string(double(kHeight) / kThumbHeight);
    const std::string reduce =
        "vips reduce " + in + " " + out + " " + shrinkX + " " + shrinkY + " --kernel lanczos3 --gap 0";
    const std::string avg = "vips avg " + in + " > /dev/null";
    // Warms the page cache and the program.
    if (bench::TimeCommand(reduce) < 0 || bench::TimeCommand(avg) < 0) {
        state.SkipWithError("vips failed");
        return;
    }
    bench::RunTimes reduceTimes, avgTimes;
    for (int i = 0; i < bench::kRuns; ++i) {
        reduceTimes.Add(bench::TimeCommand(reduce));
        avgTimes.Add(bench::TimeCommand(avg));
    }
    if (reduceTimes.Min() < 0 || avgTimes.Min() < 0) {
        state.SkipWithError("vips failed");
        return;
    }
    state.counters["threads"] = ParallelThreadCount();
    bench::ReportRuns(state, "road_", road);
    bench::ReportRuns(state, "vips_reduce_", reduceTimes);
    state.counters["vips_avg_median_ms"] = avgTimes.Median() * 1e3;
    state.counters["ratio"] = road.Median() / reduceTimes.Median();
}

}  // namespace

BENCHMARK(BM_EffectRoad)->Name("BeginEndEffect24MP")->Apply(bench::Runs<>);
