#pragma once
// The frame of a bench that times one of our operations on one thread and on
// the row-band pool beside its peers run as commands: the body timed on its
// own (median of its runs), the peers' times kept for the run, and the
// counters that set them side by side (MP/s, threads, <peer>_MP/s,
// ratio_to_<peer>, our rate over the peer's).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "bench/BenchUtil.h"
#include "bench/PeerCommands.h"
#include "image/Image.h"
#include "platform/ParallelRows.h"

namespace bench {

// Runs the body on the pool, or with every row band on this thread (a call
// made inside a band runs inline).
inline void RunOnThreads(bool threaded, const std::function<void()>& body) {
    if (threaded)
        body();
    else
        ParallelRows(1, 1, [&](int, int) { body(); });
}

// RunPixels with the body run through RunOnThreads (under Runs); the body's
// median seconds (prepare and the memcpy baseline left out).
template <typename Prepare, typename Body>
double TimeOnThreads(benchmark::State& state, double megapixels, bool threaded, Prepare prepare, Body body) {
    return RunPixels(state, megapixels, 3, prepare, [&] { RunOnThreads(threaded, body); }).Median();
}

template <typename Body>
double TimeOnThreads(benchmark::State& state, double megapixels, bool threaded, Body body) {
    return TimeOnThreads(
        state, megapixels, threaded, [] {}, body);
}

// Sets the threads counter and answers our MP/s for the median seconds TimeOnThreads gave.
inline double OurRate(benchmark::State& state, double megapixels, bool threaded, double seconds) {
    state.counters["threads"] = threaded ? ParallelThreadCount() : 1;
    return seconds > 0 ? megapixels / seconds : 0;
}

// Mean difference per channel between a peer's output (a binary 8-bit PPM
// of the layer's size) and our 24-bit layer; negative when it cannot be read.
inline double MeanPpmDifference(const std::filesystem::path& ppm, const C_Image& layer) {
    int layerWidth = 0, layerHeight = 0;
    layer.GetSize(layerWidth, layerHeight);
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    if (!in || magic != "P6" || width != layerWidth || height != layerHeight || maxValue != 255 ||
        width <= 0 || height <= 0)
        return -1;
    std::string row(static_cast<std::size_t>(width) * 3, '\0');
    double total = 0;
    for (int y = 0; y < height; ++y) {
        if (!in.read(row.data(), static_cast<std::streamsize>(row.size())))
            return -1;
        const BYTE* p = layer.GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c)
                total += std::abs(static_cast<BYTE>(row[x * 3 + c]) - p[x * 3 + 2 - c]);
        }
    }
    return total / (3.0 * width * height);
}

enum class Peer { Vips, Magick };

// One peer's run: its operation (the arguments after the input and output
// files; empty when it cannot be made) and how many times it and its copy run.
struct PeerRun {
    Peer peer;
    std::string operation;
    int runs = kRuns;
};

// A bench's peers on its picture, written once into the bench's scratch
// folder (a PPM for ImageMagick, a .v file for vips) when a peer first runs.
// Each operation is timed (PeerSeconds) once per thread setting in a run.
class PeerSet {
public:
    PeerSet(const std::string& folderName, const C_Image& picture)
        : m_folder(folderName), m_picture(picture) {}

    const std::filesystem::path& Folder() const { return m_folder.path; }

    // The peer's times for the operation; empty, after a message, when the
    // peer is missing, fails or is no slower than its plain copy.
    const RunTimes& Seconds(const PeerRun& run, bool threaded) {
        const std::string key =
            std::to_string(static_cast<int>(run.peer)) + run.operation + (threaded ? "+" : "1");
        if (const auto found = m_times.find(key); found != m_times.end())
            return found->second;
        RunTimes times;
        if (!run.operation.empty() && WriteInputs()) {
            times = run.peer == Peer::Vips ? VipsSeconds(Folder(), run.operation, threaded, run.runs)
                                           : MagickSeconds(Folder(), run.operation, threaded, run.runs);
        }
        if (times.Median() <= 0) {
            std::fprintf(
                stderr,
                "peer %s not available, failed or no slower than its plain copy: no same-run figure\n",
                run.peer == Peer::Vips ? "vips" : "ImageMagick");
            times = RunTimes();
        }
        return m_times[key] = times;
    }

    // Beside ours (MP/s over megapixels per run), each peer with a figure:
    // <peer>_MP/s of its median, ratio_to_<peer> (our rate over its rate) and
    // its runs' median, min and max (ReportRuns with "<peer>_").
    void Report(benchmark::State& state, double megapixels, double ours, std::initializer_list<PeerRun> runs,
                bool threaded) {
        for (const PeerRun& run : runs) {
            const RunTimes& times = Seconds(run, threaded);
            if (times.Empty())
                continue;
            const std::string name = run.peer == Peer::Vips ? "vips" : "magick";
            const double rate = megapixels / times.Median();
            state.counters[name + "_MP/s"] = rate;
            state.counters["ratio_to_" + name] = ours / rate;
            ReportRuns(state, name + "_", times);
        }
    }

private:
    bool WriteInputs() {
        if (!m_inputsTried) {
            m_inputsTried = true;
            m_inputs = WritePeerInputs(m_picture, Folder());
        }
        return m_inputs;
    }

    ScratchFolder m_folder;
    const C_Image& m_picture;
    bool m_inputsTried = false;
    bool m_inputs = false;
    std::map<std::string, RunTimes> m_times;
};

}  // namespace bench
