// Opening a 24-megapixel JPEG (6000 x 4000, 4:2:0) as a whole process:
// qv_open (the program's open path through the format registry, the picture
// kept in a C_Image) against qv_open_peer (libjpeg-turbo alone with the same
// settings, the picture kept in one buffer) on the same file in the same run,
// interleaved: five runs of each after a warm-up, each process started by
// qv_peak. Counters: the median wall milliseconds of each (with the fastest
// and slowest), ratio (our median over the peer's), the median peak resident
// size and minor page faults of each, and the peak of each program started
// without a file (its libraries alone).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/ProcessRuns.h"
#include "image/Image.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

struct OpenFixture {
    std::string path;

    OpenFixture() {
        bench::InitTables();
        path = bench::TempFileName("qvjpegopen");
        C_Image image;
        bench::MakePhotoLike(image, kWidth, kHeight, 7);
        bench::WriteJpeg(image, path);
    }
    ~OpenFixture() { std::remove(path.c_str()); }
};

OpenFixture& Fixture() {
    static OpenFixture fixture;
    return fixture;
}

void BM_JpegOpenProcess24MP(benchmark::State& state) {
    OpenFixture& f = Fixture();
    const std::string ours = bench::BenchProgram("qv_open");
    const std::string peer = bench::BenchProgram("qv_open_peer");
    // Warm-up: both programs and the file in the page cache.
    bench::RunProcess({ours, f.path});
    bench::RunProcess({peer, "jpeg", f.path});
    bench::ProcessRuns oursRuns, peerRuns;
    for (auto _ : state) {
        const bench::ProcessRun run = bench::RunProcess({ours, f.path});
        state.SetIterationTime(run.seconds);
        oursRuns.Add(run);
        peerRuns.Add(bench::RunProcess({peer, "jpeg", f.path}));
    }
    if (oursRuns.failed || peerRuns.failed) {
        state.SkipWithError(oursRuns.failed ? "qv_open failed" : "qv_open_peer failed");
        return;
    }
    bench::ReportRuns(state, "", oursRuns.seconds);
    bench::ReportRuns(state, "libjpeg_", peerRuns.seconds);
    state.counters["ratio"] = oursRuns.seconds.Median() / peerRuns.seconds.Median();
    state.counters["peak_MB"] = oursRuns.peakKb.Median() / 1024;
    state.counters["libjpeg_peak_MB"] = peerRuns.peakKb.Median() / 1024;
    state.counters["peak_ratio"] = oursRuns.peakKb.Median() / peerRuns.peakKb.Median();
    state.counters["minflt"] = oursRuns.minorFaults.Median();
    state.counters["libjpeg_minflt"] = peerRuns.minorFaults.Median();
    // Each program without a file: its start-up and libraries alone.
    state.counters["bare_peak_MB"] = static_cast<double>(bench::RunProcess({ours}).peakKb) / 1024;
    state.counters["libjpeg_bare_peak_MB"] = static_cast<double>(bench::RunProcess({peer}).peakKb) / 1024;
}

}  // namespace

BENCHMARK(BM_JpegOpenProcess24MP)->Apply(bench::Runs<>);
