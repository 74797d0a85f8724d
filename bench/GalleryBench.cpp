// A web gallery of 500 JPEGs of 3000 x 2000 (quality 85, each of its own
// content, made once in set-up; QV_GALLERY_FILES=n makes n instead): full
// pictures at the 640 limit, thumbnails of 100, JPEG quality 75, the index
// page and one page per picture, by our gallery job (qv_gallery, one process
// a run: the thread count is read once per process) with one thread
// (QV_THREADS=1) and with every core. Beside it in the same run,
// interleaved: vipsthumbnail making both sizes of every file
// (VIPS_CONCURRENCY=1, one process a size), the same a file at a time
// through `xargs -P $(nproc)`, and /usr/bin/mogrify -resize of both sizes
// with -limit thread 1 and with its own threads. The others write no pages.
//
// Our time is the job's own (qv_gallery: start to its end handled); the
// commands' are their wall times, process start-ups included, as a user of
// them pays them. Each lane: the median of five runs after a warm-up round.
// Counters: files per second of each lane; vips_ratio = our one-thread time
// over vipsthumbnail's (the goal is at most 2); mogrify_ratio = our
// one-thread time over mogrify's with one thread (the goal is at most 1);
// all_ratio = our rate on every core over the xargs lane's (the goal is at
// least 0.5); the cores the run may use; the load average before and after.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

constexpr int kDefaultFiles = 500;
constexpr int kWidth = 3000;
constexpr int kHeight = 2000;

int FileCount() {
    const char* value = std::getenv("QV_GALLERY_FILES");
    const int count = value != nullptr ? std::atoi(value) : 0;
    return count > 0 ? count : kDefaultFiles;
}

struct GalleryFixture {
    bench::ScratchFolder folder{"qvgallerybench"};
    fs::path in = folder.path / "in";
    fs::path out = folder.path / "out";
    int files = FileCount();
    bool made = false;

    GalleryFixture() {
        bench::InitTables();
        fs::create_directories(in);
        made = bench::WriteNumberedJpegs(in, files, kWidth, kHeight);
    }

    void ClearOut() const {
        std::error_code error;
        fs::remove_all(out, error);
        fs::create_directories(out / "images", error);
        fs::create_directories(out / "thumbnails", error);
    }

    // Both sizes of every file written by a peer (ours checks its own gallery).
    bool PeerPicturesWritten() const {
        for (const char* sub : {"images", "thumbnails"}) {
            int count = 0;
            std::error_code error;
            for (const fs::directory_entry& entry : fs::directory_iterator(out / sub, error))
                count += entry.path().extension() == ".jpg" && entry.file_size(error) > 0;
            if (count != files)
                return false;
        }
        return true;
    }

    double Ours(bool oneThread) const { return bench::RunFolderProgram("qv_gallery", oneThread, in, out); }

    // (Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) on "..." + s.)
    std::string Vips(const char* size, const char* sub, const std::string& files) const {
        std::string command = "vipsthumbnail --size ";
        command += size;
        command += " -o ";
        command += bench::Quote(out / sub);
        command += "/%s.jpg[Q=75] ";
        command += files;
        return command;
    }
    std::string VipsOneThread() const {
        std::string command = "cd ";
        command += bench::Quote(in);
        command += " && export VIPS_CONCURRENCY=1 && ";
        command += Vips("640", "images", "*.jpg");
        command += " && ";
        command += Vips("100", "thumbnails", "*.jpg");
        return command;
    }
    std::string VipsXargs() const {
        std::string command = "cd ";
        command += bench::Quote(in);
        command += " && ls *.jpg | VIPS_CONCURRENCY=1 xargs -P \"$(nproc)\" -I{} sh -c '";
        command += Vips("640", "images", "{}");
        command += " && ";
        command += Vips("100", "thumbnails", "{}");
        command += "'";
        return command;
    }
    std::string Mogrify(bool oneThread) const {
        const std::string limit = oneThread ? " -limit thread 1" : "";
        std::string command;
        for (const auto& [size, sub] : {std::pair{"640x640", "images"}, std::pair{"100x100", "thumbnails"}}) {
            if (!command.empty())
                command += " && ";
            command += "/usr/bin/mogrify";
            command += limit;
            command += " -path ";
            command += bench::Quote(out / sub);
            command += " -resize ";
            command += size;
            command += " -quality 75 ";
            command += bench::Quote(in);
            command += "/*.jpg";
        }
        return command;
    }
};

GalleryFixture& Fixture() {
    static GalleryFixture fixture;
    return fixture;
}

struct Lane {
    std::string name;  // its counters' prefix
    std::function<double()> run;
    bool ours = false;
    bench::RunTimes times;
};

void BM_WebGallery3000x2000Jpeg(benchmark::State& state) {
    GalleryFixture& f = Fixture();
    if (!f.made) {
        state.SkipWithError("the JPEG files could not be made");
        return;
    }
    const bool haveVips = bench::Have("vipsthumbnail --version");
    const bool haveMogrify = bench::Have("/usr/bin/mogrify -version");
    std::vector<Lane> lanes;
    lanes.push_back({"", [&] { return f.Ours(true); }, true, {}});
    if (haveVips)
        lanes.push_back({"vips_", [&] { return bench::TimeCommand(f.VipsOneThread()); }, false, {}});
    if (haveMogrify)
        lanes.push_back({"mogrify_", [&] { return bench::TimeCommand(f.Mogrify(true)); }, false, {}});
    lanes.push_back({"all_", [&] { return f.Ours(false); }, true, {}});
    if (haveVips)
        lanes.push_back({"xargs_", [&] { return bench::TimeCommand(f.VipsXargs()); }, false, {}});
    if (haveMogrify)
        lanes.push_back({"mogrify_all_", [&] { return bench::TimeCommand(f.Mogrify(false)); }, false, {}});

    const double loadBefore = bench::LoadAverage();
    std::string failed;
    const auto round = [&](bool timed) {
        double ours = 0;
        for (Lane& lane : lanes) {
            f.ClearOut();
            const double seconds = lane.run();
            if (seconds <= 0 || (!lane.ours && !f.PeerPicturesWritten())) {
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
        state.SkipWithError(("a gallery run failed: " + failed).c_str());
        return;
    }
    const auto median = [&](const std::string& name) { return bench::LaneMedian(lanes, name); };
    for (const Lane& lane : lanes) {
        bench::ReportRuns(state, lane.name, lane.times);
        state.counters[lane.name + "files/s"] = lane.times.Median() > 0 ? f.files / lane.times.Median() : 0;
    }
    state.counters["cores"] = bench::AllowedCores();
    state.counters["files"] = f.files;
    state.counters["vips_ratio"] = median("vips_") > 0 ? median("") / median("vips_") : 0;
    state.counters["mogrify_ratio"] = median("mogrify_") > 0 ? median("") / median("mogrify_") : 0;
    state.counters["all_ratio"] =
        median("all_") > 0 && median("xargs_") > 0 ? median("xargs_") / median("all_") : 0;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = bench::LoadAverage();
    if (!haveVips)
        state.SetLabel("vipsthumbnail missing (Debian package libvips-tools): no vips ratios");
}

}  // namespace

BENCHMARK(BM_WebGallery3000x2000Jpeg)->Apply(bench::Runs<>);
