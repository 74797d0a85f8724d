// Opening a 24-megapixel JPEG (6000 x 4000, 4:2:0) as a whole process:
// qv_jpeg_open (the program's open path through the format registry) against
// `djpeg -dct fast -outfile /dev/null` on the same file in the same run.
// Counters: wall milliseconds and minor page faults (ru_minflt) of each, and
// ratio, our time over djpeg's.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "formats/JpgFormat.h"
#include "image/Image.h"

extern char** environ;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

struct OpenFixture {
    std::string path;
    std::string opener;

    OpenFixture() {
        bench::InitTables();
        opener = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "qv_jpeg_open").string();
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

struct ProcessRun {
    bool ok = false;
    double seconds = 0;
    long minorFaults = 0;
};

ProcessRun RunProcess(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.minorFaults = usage.ru_minflt;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void BM_JpegOpenProcess24MP(benchmark::State& state) {
    OpenFixture& f = Fixture();
    double ours = 0, peer = 0;
    long oursFaults = 0, peerFaults = 0;
    for (auto _ : state) {
        const ProcessRun a = RunProcess({f.opener, f.path});
        state.PauseTiming();
        const ProcessRun b = RunProcess({"/usr/bin/djpeg", "-dct", "fast", "-outfile", "/dev/null", f.path});
        state.ResumeTiming();
        if (!a.ok || !b.ok) {
            state.SkipWithError(a.ok ? "djpeg failed" : "qv_jpeg_open failed");
            break;
        }
        ours += a.seconds;
        peer += b.seconds;
        oursFaults = a.minorFaults;
        peerFaults = b.minorFaults;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = ours * 1e3 / n;
    state.counters["djpeg_ms"] = peer * 1e3 / n;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
    state.counters["minflt"] = static_cast<double>(oursFaults);
    state.counters["djpeg_minflt"] = static_cast<double>(peerFaults);
}

}  // namespace

BENCHMARK(BM_JpegOpenProcess24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
