#pragma once
// Timing and throughput reporting shared by the bench programs: at least five
// timed runs after a warm-up, their median reported; each image benchmark
// reports megapixels per second next to the same run's memcpy of the bytes it
// works on, so the distance to the memory bound is visible.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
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
    // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) on "'" + s + "'".
    std::string quoted = "'";
    quoted += path.string();
    quoted += '\'';
    return quoted;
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

// Timed runs. Every benchmark makes at least kRuns timed runs after one
// untimed warm-up and reports the median, with the fastest and the slowest
// beside it: one slow run (a neighbour's build, a page-cache miss) moves a
// mean a long way and a median not at all.
constexpr int kRuns = 5;

// The seconds of each timed run.
class RunTimes {
public:
    void Add(double seconds) { m_seconds.push_back(seconds); }
    std::size_t Count() const { return m_seconds.size(); }
    bool Empty() const { return m_seconds.empty(); }
    double Median() const {
        if (m_seconds.empty())
            return 0;
        std::vector<double> sorted = m_seconds;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t middle = sorted.size() / 2;
        return sorted.size() % 2 != 0 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }
    double Min() const {
        return m_seconds.empty() ? 0 : *std::min_element(m_seconds.begin(), m_seconds.end());
    }
    double Max() const {
        return m_seconds.empty() ? 0 : *std::max_element(m_seconds.begin(), m_seconds.end());
    }

private:
    std::vector<double> m_seconds;
};

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The machine's one-minute load average, reported beside a bench's runs.
inline double LoadAverage() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// The cores this process may use (a taskset narrows them): "every core"
// means these. 0 when the system does not say.
inline int AllowedCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    return ::sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
}

// The median run time of the lane of that name among lanes with `name` and
// `times` (0 when there is none).
template <typename Lanes>
double LaneMedian(const Lanes& lanes, const std::string& name) {
    for (const auto& lane : lanes) {
        if (lane.name == name)
            return lane.times.Median();
    }
    return 0.0;
}

// The registration of a benchmark timed by TimeRuns or RunPixels: exactly
// `runs` iterations, one timed run each, whatever --benchmark_min_time says.
// The time column is the runs' mean; the counters carry the median. A quick
// operation takes more runs than kRuns to stand out of the timer's noise.
template <int runs = kRuns>
void Runs(benchmark::internal::Benchmark* b) {
    static_assert(runs >= kRuns, "fewer runs than a median needs");
    b->Iterations(runs)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Times body once per iteration of the state loop (Runs sets how many),
// after one untimed warm-up; prepare runs before the warm-up and before each
// run, beside (a baseline or a peer, interleaved with ours so that both see
// the same machine) after each, both outside the timing. Each run's seconds
// are the iteration's manual time.
template <typename Prepare, typename Body, typename Beside>
RunTimes TimeRuns(benchmark::State& state, Prepare prepare, Body body, Beside beside) {
    prepare();
    body();
    beside();
    benchmark::ClobberMemory();
    RunTimes times;
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        body();
        benchmark::ClobberMemory();
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        times.Add(seconds);
        beside();
    }
    return times;
}

template <typename Body>
RunTimes TimeRuns(benchmark::State& state, Body body) {
    return TimeRuns(
        state, [] {}, body, [] {});
}

// Counters of the runs: <name>runs and <name>median_ms, <name>min_ms,
// <name>max_ms (name empty for ours, "libpng_" for a peer, say).
inline void ReportRuns(benchmark::State& state, const std::string& name, const RunTimes& times) {
    state.counters[name + "runs"] = static_cast<double>(times.Count());
    state.counters[name + "median_ms"] = times.Median() * 1e3;
    state.counters[name + "min_ms"] = times.Min() * 1e3;
    state.counters[name + "max_ms"] = times.Max() * 1e3;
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

// Counters of a body that handled `megapixels` in a median of `seconds`,
// beside a baseline copy of the same amount in a median of copySeconds: MP/s,
// memcpy_MP/s and ratio, the first over the second.
inline void SetRateCounters(benchmark::State& state, double megapixels, double seconds, double copySeconds) {
    const double rate = seconds > 0 ? megapixels / seconds : 0;
    const double copyRate = copySeconds > 0 ? megapixels / copySeconds : 0;
    state.counters["MP/s"] = rate;
    state.counters["memcpy_MP/s"] = copyRate;
    state.counters["ratio"] = copyRate > 0 ? rate / copyRate : 0;
}

// Our runs and, after each, one of a peer's or a baseline's (its own timing
// kept apart, its warm-up run left out).
struct PairedTimes {
    RunTimes ours;
    RunTimes other;
};

template <typename Prepare, typename Body, typename Other>
PairedTimes TimePaired(benchmark::State& state, Prepare prepare, Body body, Other other) {
    PairedTimes times;
    bool warm = false;
    times.ours = TimeRuns(state, prepare, body, [&] {
        const auto start = std::chrono::steady_clock::now();
        other();
        benchmark::ClobberMemory();
        if (warm)
            times.other.Add(SecondsSince(start));
        warm = true;
    });
    return times;
}

// TimePaired with a baseline of the caller's: ReportRuns of the body and
// SetRateCounters of both medians. The body's times come back.
template <typename Prepare, typename Body, typename Baseline>
RunTimes RunBeside(benchmark::State& state, double megapixels, Prepare prepare, Body body,
                   Baseline baseline) {
    const PairedTimes times = TimePaired(state, prepare, body, baseline);
    ReportRuns(state, "", times.ours);
    SetRateCounters(state, megapixels, times.ours.Median(), times.other.Median());
    return times.ours;
}

// Runs the body (TimeRuns, under Runs) and after each run a memcpy of
// megapixels x bytesPerPixel bytes, so both see the same machine. Counters:
// the runs' median, min and max, MP/s of the body's median, memcpy_MP/s (the
// same pixel count copied at memcpy speed) and ratio, the first over the
// second. prepare runs before each body, outside all timing (a fresh input,
// say). The body's times come back.
template <typename Prepare, typename Body>
RunTimes RunPixels(benchmark::State& state, double megapixels, int bytesPerPixel, Prepare prepare,
                   Body body) {
    const std::size_t bytes = static_cast<std::size_t>(megapixels * 1e6) * bytesPerPixel;
    const auto [from, to] = BaselineBuffers(bytes);
    return RunBeside(state, megapixels, prepare, body, [from = from, to = to, bytes] {
        std::memcpy(to, from, bytes);
        benchmark::DoNotOptimize(to);
    });
}

template <typename Body>
RunTimes RunPixels(benchmark::State& state, double megapixels, int bytesPerPixel, Body body) {
    return RunPixels(
        state, megapixels, bytesPerPixel, [] {}, body);
}

}  // namespace bench
