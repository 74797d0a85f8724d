#pragma once
// Throughput reporting shared by the bench programs: each image benchmark
// reports megapixels per second next to the same run's memcpy of the bytes it
// works on, so the distance to the memory bound is visible.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/GlobalHelpers.h"
#include "image/BlendTables.h"
#include "image/Image.h"

namespace bench {

// A path in single quotes for an outside tool's command line.
inline std::string Quote(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// A fresh folder named for the bench and the process, removed with everything
// in it when the bench ends.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::filesystem::path path;
};

// The start-up order of the program: helpers, bitmap layout, blend tables.
inline void InitTables() {
    static const bool done = (InitGlobalHelpers(), InitDibLayout(), BuildLookupTables(), true);
    (void)done;
}

// Two buffers of `bytes` for the memcpy baseline, touched once so that page
// faults stay out of the timing; kept for the run.
inline std::pair<unsigned char*, unsigned char*> BaselineBuffers(std::size_t bytes) {
    static std::map<std::size_t, std::pair<std::vector<unsigned char>, std::vector<unsigned char>>> buffers;
    auto& pair = buffers[bytes];
    if (pair.first.size() != bytes) {
        pair.first.assign(bytes, 1);
        pair.second.assign(bytes, 2);
    }
    return {pair.first.data(), pair.second.data()};
}

// Counters of a run that handled megapixels per iteration in seconds, beside
// a memcpy of the same amount in copySeconds: MP/s, memcpy_MP/s and ratio.
inline void SetRateCounters(benchmark::State& state, double megapixels, double seconds, double copySeconds) {
    const double iterations = static_cast<double>(state.iterations());
    const double rate = megapixels * iterations / seconds;
    const double copyRate = megapixels * iterations / copySeconds;
    state.counters["MP/s"] = rate;
    state.counters["memcpy_MP/s"] = copyRate;
    state.counters["ratio"] = rate / copyRate;
}

// Runs the body once per iteration and, after each, a memcpy of
// megapixels x bytesPerPixel bytes (left out of the benchmark's own time), so
// both see the same machine. Counters: MP/s of the body, memcpy_MP/s (the same
// pixel count copied at memcpy speed) and ratio, the first over the second.
// prepare runs before each body, outside all timing (a fresh input, say).
template <typename Prepare, typename Body>
void RunPixels(benchmark::State& state, double megapixels, int bytesPerPixel, Prepare prepare, Body body) {
    const std::size_t bytes = static_cast<std::size_t>(megapixels * 1e6) * bytesPerPixel;
    const auto [from, to] = BaselineBuffers(bytes);
    double seconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        body();
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        std::memcpy(to, from, bytes);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
        copySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    SetRateCounters(state, megapixels, seconds, copySeconds);
}

template <typename Body>
void RunPixels(benchmark::State& state, double megapixels, int bytesPerPixel, Body body) {
    RunPixels(
        state, megapixels, bytesPerPixel, [] {}, body);
}

}  // namespace bench
