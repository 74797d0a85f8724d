// The slide show's next picture: a 24-megapixel JPEG (6000 x 4000, made in
// set-up) loaded, fitted to a 1920 x 1080 screen (SizePerc 100, DoStretch)
// and drawn by the engine on a surface of that size (qv_slideshow_step, a
// process a run, with one thread and with every core), beside
// `vipsthumbnail --size 1920x1080` of the same file with VIPS_CONCURRENCY=1
// and with its default threads, interleaved in the same run: the median of
// five runs of each after a warm-up. Ours is the step's own time and, apart,
// its whole process (wall_); vipsthumbnail's is its whole process. Counters:
// vips_ratio (our one-thread step over vipsthumbnail's one thread) and
// vips_all_ratio (every core on both); the goal is at most 2 for each.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/PeerCommands.h"
#include "bench/ProcessRuns.h"
#include "image/Image.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

struct SlideShowFixture {
    bench::ScratchFolder folder{"qvslideshowbench"};
    fs::path pictures = folder.path / "pictures";
    fs::path jpeg = pictures / "photo.jpg";
    fs::path out = folder.path / "out";
    bool made = false;

    SlideShowFixture() {
        bench::InitTables();
        fs::create_directories(pictures);
        fs::create_directories(out);
        C_Image photo;
        bench::MakePhotoLike(photo, kWidth, kHeight, 1);
        made = bench::WriteJpeg(photo, jpeg.string());
    }

    // The step's seconds as the program prints them and its process's wall
    // seconds; negative when it fails.
    std::pair<double, double> Ours(bool oneThread) const {
        std::string command = oneThread ? "QV_THREADS=1 " : "env -u QV_THREADS ";
        command += bench::Quote(bench::BenchProgram("qv_slideshow_step"));
        command += ' ';
        command += bench::Quote(pictures);
        const auto start = std::chrono::steady_clock::now();
        std::FILE* report = ::popen(command.c_str(), "r");
        if (report == nullptr)
            return {-1, -1};
        double seconds = -1;
        if (std::fscanf(report, "%lf", &seconds) != 1)
            seconds = -1;
        const bool ok = ::pclose(report) == 0;
        const double wall = bench::SecondsSince(start);
        return ok ? std::pair{seconds, wall} : std::pair{-1.0, -1.0};
    }

    // (Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) on "..." + s.)
    std::string Vips(bool oneThread) const {
        std::string command = oneThread ? "VIPS_CONCURRENCY=1 " : "env -u VIPS_CONCURRENCY ";
        command += "vipsthumbnail --size 1920x1080 -o ";
        command += bench::Quote(out);
        command += "/%s.v ";
        command += bench::Quote(jpeg);
        return command;
    }
    // vipsthumbnail's picture there, and removed for the next run.
    bool TakeVipsOutput() const {
        std::error_code error;
        const fs::path written = out / "photo.v";
        const bool there = fs::file_size(written, error) > 0 && !error;
        fs::remove(written, error);
        return there;
    }
};

SlideShowFixture& Fixture() {
    static SlideShowFixture fixture;
    return fixture;
}

struct Lane {
    std::string name;  // its counters' prefix
    std::function<double()> run;
    bench::RunTimes times;
};

void BM_SlideShowNext24MPJpeg(benchmark::State& state) {
    SlideShowFixture& f = Fixture();
    if (!f.made) {
        state.SkipWithError("the JPEG file could not be made");
        return;
    }
    if (!bench::Have("vipsthumbnail --vips-version")) {
        state.SkipWithError("vipsthumbnail missing (scripts/install-deps.sh --bench)");
        return;
    }
    bench::RunTimes wallOne, wallAll;
    bool timed = false;
    const auto ours = [&](bool oneThread) {
        const auto [seconds, wall] = f.Ours(oneThread);
        if (timed && seconds > 0)
            (oneThread ? wallOne : wallAll).Add(wall);
        return seconds;
    };
    const auto vips = [&](bool oneThread) {
        const double seconds = bench::TimeCommand(f.Vips(oneThread));
        return f.TakeVipsOutput() ? seconds : -1.0;
    };
    std::vector<Lane> lanes;
    lanes.push_back({"", [&] { return ours(true); }, {}});
    lanes.push_back({"vips_", [&] { return vips(true); }, {}});
    lanes.push_back({"all_", [&] { return ours(false); }, {}});
    lanes.push_back({"vips_all_", [&] { return vips(false); }, {}});

    const double loadBefore = bench::LoadAverage();
    std::string failed;
    const auto round = [&] {
        double first = 0;
        for (Lane& lane : lanes) {
            const double seconds = lane.run();
            if (seconds <= 0) {
                failed = lane.name.empty() ? "ours" : lane.name;
                continue;
            }
            if (timed)
                lane.times.Add(seconds);
            if (lane.name.empty())
                first = seconds;
        }
        return first;
    };
    round();
    timed = true;
    for (auto _ : state)
        state.SetIterationTime(round());
    if (!failed.empty()) {
        state.SkipWithError(("a run failed: " + failed).c_str());
        return;
    }
    const auto median = [&](const std::string& name) { return bench::LaneMedian(lanes, name); };
    for (const Lane& lane : lanes) {
        bench::ReportRuns(state, lane.name, lane.times);
        state.counters[lane.name + "MP/s"] = lane.times.Median() > 0 ? kMegapixels / lane.times.Median() : 0;
    }
    bench::ReportRuns(state, "wall_", wallOne);
    bench::ReportRuns(state, "wall_all_", wallAll);
    state.counters["cores"] = bench::AllowedCores();
    state.counters["vips_ratio"] = median("vips_") > 0 ? median("") / median("vips_") : 0;
    state.counters["vips_all_ratio"] = median("vips_all_") > 0 ? median("all_") / median("vips_all_") : 0;
    state.counters["wall_ratio"] = median("vips_") > 0 ? wallOne.Median() / median("vips_") : 0;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = bench::LoadAverage();
}

}  // namespace

BENCHMARK(BM_SlideShowNext24MPJpeg)->Apply(bench::Runs<>);
