// The effect road's set-up and release on a 6000 x 4000 layer without a
// selection: BeginEffect (the layer's effective alpha as the mask, its
// bounds, the saved copy, the 150 x 100 thumbnail with the automatic filter,
// its two copies and the thumbnail mask) and EndEffect, on one thread.
//
// Beside it, in the same run, vips reduces the same picture to the
// thumbnail's size with the Lanczos3 kernel on one thread
// (VIPS_CONCURRENCY=1). vips reads an uncompressed TIFF (warm in the page
// cache) and writes a .v file; its time is the process's wall time, with the
// time of `vips avg` over the same input (start-up, load and one pass) beside
// it. ratio is the road's time over vips reduce's.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchUtil.h"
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
        doc = std::make_unique<CKZRDoc>();
        doc->SetFromImage(&picture, 72.0, 0, nullptr);
        view = std::make_unique<CKZRView>();
        doc->AddView(view.get());
        view->resize(800, 600);
        view->OnInitialUpdate();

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
    }
};

// Kept to the end of the process: Qt's own clean-up runs after static destructors.
RoadFixture& Fixture() {
    static RoadFixture* fixture = new RoadFixture;
    return *fixture;
}

double TimeCommand(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? seconds : -1.0;
}

void BM_EffectRoad(benchmark::State& state) {
    RoadFixture& f = Fixture();
    if (f.vipsInput.empty()) {
        state.SkipWithError("vips not available (Debian package libvips-tools)");
        return;
    }
    // One untimed run maps the work images' pages.
    f.view->BeginEffect(TRUE);
    f.view->EndEffect();
    double roadSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const BOOL begun = f.view->BeginEffect(TRUE);
        f.view->EndEffect();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!begun) {
            state.SkipWithError("BeginEffect failed");
            return;
        }
        state.SetIterationTime(seconds);
        roadSeconds += seconds;
    }
    const double n = static_cast<double>(state.iterations());

    const std::string in = bench::Quote(f.vipsInput);
    const std::string out = bench::Quote(f.vipsInput.parent_path() / "out.v");
    const std::string shrinkX = std::to_string(double(kWidth) / kThumbWidth);
    const std::string shrinkY = std::to_string(double(kHeight) / kThumbHeight);
    const std::string reduce =
        "vips reduce " + in + " " + out + " " + shrinkX + " " + shrinkY + " --kernel lanczos3";
    const std::string avg = "vips avg " + in + " > /dev/null";
    TimeCommand(reduce);  // warm the page cache and the program
    constexpr int kVipsRuns = 5;
    double reduceSeconds = 0, avgSeconds = 0;
    for (int i = 0; i < kVipsRuns; ++i) {
        const double seconds = TimeCommand(reduce);
        const double baseline = TimeCommand(avg);
        if (seconds < 0 || baseline < 0) {
            state.SkipWithError("vips failed");
            return;
        }
        reduceSeconds += seconds;
        avgSeconds += baseline;
    }
    state.counters["threads"] = ParallelThreadCount();
    state.counters["road_ms"] = roadSeconds / n * 1e3;
    state.counters["vips_reduce_ms"] = reduceSeconds / kVipsRuns * 1e3;
    state.counters["vips_avg_ms"] = avgSeconds / kVipsRuns * 1e3;
    state.counters["ratio"] = (roadSeconds / n) / (reduceSeconds / kVipsRuns);
}

}  // namespace

BENCHMARK(BM_EffectRoad)->Name("BeginEndEffect24MP")->Unit(benchmark::kMillisecond)->UseManualTime();
