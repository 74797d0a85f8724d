// Convert Files of a catalog: 200 JPEGs of 2 MP (1632 x 1224, quality 85,
// made in set-up) converted to PNG through the Format Conversion dialog of a
// catalog holding them all selected (qv_convert, one process a run: the
// thread count is read once per process), with one thread (QV_THREADS=1) and
// with every core. Beside it in the same run, interleaved: `vips copy in.jpg
// out.png[compression=6]` one file at a time (VIPS_CONCURRENCY=1, a process a
// file), the same through `xargs -P $(nproc)`, and `/usr/bin/mogrify -format
// png` over all the files (its own threads, its own default level). Our PNG
// writer leaves libpng's zlib level at its default, 6, hence vips's
// compression=6.
//
// Our time is the conversion's own (qv_convert's click on Start to the
// dialog's end of the run); the commands' times are their wall
// times, process start-ups included, as a user of them pays them. Each lane:
// the median of five runs after a warm-up round. Counters: files per second
// of each lane; ratio = one thread over vips one file at a time (the goal is
// at least 0.8); all_ratio = every core over the xargs lane (the goal is at
// least 0.5); the mean PNG size of ours and vips's; the load average before
// and after (the machine may be shared).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/PeerCommands.h"
#include "bench/ProcessRuns.h"
#include "image/Image.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 200;
constexpr int kWidth = 1632;
constexpr int kHeight = 1224;
constexpr int kZlibLevel = 6;  // libpng's default, which our PNG writer keeps

struct ConversionFixture {
    bench::ScratchFolder folder{"qvconversionbench"};
    fs::path in = folder.path / "in";
    fs::path out = folder.path / "out";
    bool made = false;

    ConversionFixture() {
        bench::InitTables();
        fs::create_directories(in);
        fs::create_directories(out);
        // One encoded picture copied: every file costs the same to convert.
        C_Image photo;
        bench::MakePhotoLike(photo, kWidth, kHeight, 1);
        const fs::path first = in / Name(0, ".jpg");
        if (!bench::WriteJpeg(photo, first.string()))
            return;
        for (int i = 1; i < kFiles; ++i) {
            std::error_code error;
            if (!fs::copy_file(first, in / Name(i, ".jpg"), error))
                return;
        }
        made = true;
    }

    static std::string Name(int i, const char* extension) {
        char name[32];
        std::snprintf(name, sizeof name, "img%03d%s", i, extension);
        return name;
    }

    // The out folder emptied.
    void ClearOut() const {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(out, error))
            fs::remove_all(entry.path(), error);
    }

    // The bytes of the PNGs in the out folder when there are kFiles of them
    // (none empty); 0 otherwise.
    std::uintmax_t PngBytes() const {
        std::uintmax_t total = 0;
        int count = 0;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(out, error)) {
            if (entry.path().extension() != ".png")
                continue;
            const std::uintmax_t size = entry.file_size(error);
            if (error || size == 0)
                return 0;
            total += size;
            ++count;
        }
        return count == kFiles ? total : 0;
    }

    // qv_convert over the folder, the given threads; its own seconds, or
    // negative when it fails.
    double Ours(bool oneThread) const { return bench::RunFolderProgram("qv_convert", oneThread, in, out); }

    // The vips commands: one file at a time, or through xargs on every core.
    // (Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) on "..." + s.)
    std::string VipsOneByOne() const {
        std::string command = "cd ";
        command += bench::Quote(in);
        command += " && for f in *.jpg; do VIPS_CONCURRENCY=1 vips copy \"$f\" ";
        command += bench::Quote(out);
        command += "/\"${f%.jpg}.png";
        command += VipsOptions();
        command += "\" || exit 1; done";
        return command;
    }
    std::string VipsXargs() const {
        std::string command = "cd ";
        command += bench::Quote(in);
        command += " && ls *.jpg | VIPS_CONCURRENCY=1 xargs -P \"$(nproc)\" -I{} vips copy {} ";
        command += bench::Quote(out);
        command += "/{}.png";
        command += VipsOptions();
        return command;
    }
    static std::string VipsOptions() {
        std::string options = "[compression=";
        options += std::to_string(kZlibLevel);
        options += ']';
        return options;
    }
    std::string Mogrify() const {
        std::string command = "/usr/bin/mogrify -path ";
        command += bench::Quote(out);
        command += " -format png ";
        command += bench::Quote(in);
        command += "/*.jpg";
        return command;
    }
};

ConversionFixture& Fixture() {
    static ConversionFixture fixture;
    return fixture;
}

// One lane of the run: how it runs and its timed seconds.
struct Lane {
    std::string name;  // its counters' prefix
    std::function<double()> run;
    bench::RunTimes times;
    std::uintmax_t pngBytes = 0;  // of its last run
};

void BM_Convert200JpegToPng(benchmark::State& state) {
    ConversionFixture& f = Fixture();
    if (!f.made) {
        state.SkipWithError("the JPEG files could not be made");
        return;
    }
    const bool haveVips = bench::Have("vips --version");
    const bool haveMogrify = bench::Have("/usr/bin/mogrify -version");
    std::vector<Lane> lanes;
    lanes.push_back({"", [&] { return f.Ours(true); }, {}, 0});
    if (haveVips)
        lanes.push_back({"vips_", [&] { return bench::TimeCommand(f.VipsOneByOne()); }, {}, 0});
    lanes.push_back({"all_", [&] { return f.Ours(false); }, {}, 0});
    if (haveVips)
        lanes.push_back({"xargs_", [&] { return bench::TimeCommand(f.VipsXargs()); }, {}, 0});
    if (haveMogrify)
        lanes.push_back({"mogrify_", [&] { return bench::TimeCommand(f.Mogrify()); }, {}, 0});

    const double loadBefore = bench::LoadAverage();
    std::string failed;
    // A warm-up round, then one round a timed run; our one-thread lane is the
    // iteration's time.
    const auto round = [&](bool timed) {
        double ours = 0;
        for (Lane& lane : lanes) {
            f.ClearOut();
            const double seconds = lane.run();
            lane.pngBytes = f.PngBytes();
            if (seconds <= 0 || lane.pngBytes == 0) {
                failed = lane.name.empty() ? "ours" : lane.name;
                continue;
            }
            if (timed)
                lane.times.Add(seconds);
            if (lane.name.empty())
                ours = seconds;
        }
        f.ClearOut();
        return ours;
    };
    round(false);
    for (auto _ : state)
        state.SetIterationTime(round(true));
    if (!failed.empty()) {
        state.SkipWithError(("a conversion failed: " + failed).c_str());
        return;
    }
    const auto rate = [](const bench::RunTimes& times) {
        return times.Median() > 0 ? kFiles / times.Median() : 0;
    };
    for (const Lane& lane : lanes) {
        bench::ReportRuns(state, lane.name, lane.times);
        state.counters[lane.name + "files/s"] = rate(lane.times);
        state.counters[lane.name + "png_KB"] = static_cast<double>(lane.pngBytes) / kFiles / 1024;
    }
    const auto rateOf = [&](const std::string& name) {
        for (const Lane& lane : lanes) {
            if (lane.name == name)
                return rate(lane.times);
        }
        return 0.0;
    };
    state.counters["threads"] = std::thread::hardware_concurrency();
    state.counters["ratio"] = rateOf("vips_") > 0 ? rateOf("") / rateOf("vips_") : 0;
    state.counters["all_ratio"] = rateOf("xargs_") > 0 ? rateOf("all_") / rateOf("xargs_") : 0;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = bench::LoadAverage();
    if (!haveVips)
        state.SetLabel("vips missing (Debian package libvips-tools): no ratios");
}

}  // namespace

BENCHMARK(BM_Convert200JpegToPng)->Apply(bench::Runs<>);
