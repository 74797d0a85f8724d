// Contact sheets of 100 JPEGs of 3000 x 2000 (quality 85, each of its own
// content, made once in set-up): 5 x 5 thumbnails of 230 x 250 with
// file-name captions on Letter pages at 150 dpi (1275 x 1650), four pages at
// JPEG quality 75, by our contact-sheet job (qv_contact_sheet, one process a
// run: the thread count is read once per process) with one thread
// (QV_THREADS=1) and with every core. Beside it in the same run,
// interleaved: /usr/bin/montage making the same tiles (-tile 5x5 -geometry
// 230x250+12+25, labels of the file names) with -limit thread 1 and with its
// own threads, its pages brought to 1275 x 1650 by /usr/bin/convert -extent
// and written at quality 75. montage keeps every picture it reads whole in
// its pixel cache: 100 pictures of 6 MP do not fit the resource policy
// Debian ships, so it reads them with -define jpeg:size=460x500, its
// decode-at-scale (1/4 here), as its users make thumbnails.
//
// Our time is the job's own (start to its end handled, in qv_contact_sheet),
// with the whole process's time beside it (process_median_ms: start-up and
// the list's Add of the folder included); montage's is its wall time,
// process start-up included, as a user of it pays it. Each lane: the median of five runs after a warm-up
// round. Counters: pages per second of each lane; ratio = montage's one-thread time over ours with one
// thread, all_ratio = montage's threaded time over ours with every core (the goal is at least 1 for both);
// the cores the run may use (a taskset narrows "every core"); the load average before and after (the machine
// may be shared).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

constexpr int kFiles = 100;
constexpr int kWidth = 3000;
constexpr int kHeight = 2000;
constexpr int kPages = 4;
constexpr const char* kFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

struct ContactSheetFixture {
    bench::ScratchFolder folder{"qvcontactsheetbench"};
    fs::path in = folder.path / "in";
    fs::path out = folder.path / "out";
    bool made = false;

    ContactSheetFixture() {
        bench::InitTables();
        fs::create_directories(in);
        fs::create_directories(out);
        made = bench::WriteNumberedJpegs(in, kFiles, kWidth, kHeight);
    }

    void ClearOut() const {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(out, error))
            fs::remove_all(entry.path(), error);
    }

    // The JPEG pages in the out folder: kPages of them, none empty.
    bool PagesWritten() const {
        int count = 0;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(out, error)) {
            if (entry.path().extension() != ".jpg")
                continue;
            if (entry.file_size(error) == 0 || error)
                return false;
            ++count;
        }
        return count == kPages;
    }

    // qv_contact_sheet over the folder; its own seconds, or negative when it
    // fails. wall: the whole process's seconds (start-up and the list's Add of
    // the folder included).
    double Ours(bool oneThread, double& wall) const {
        const auto start = std::chrono::steady_clock::now();
        const double seconds = bench::RunFolderProgram("qv_contact_sheet", oneThread, in, out);
        wall = bench::SecondsSince(start);
        return seconds;
    }

    // montage's pages through convert's -extent, both limited alike.
    // (Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) on "..." + s.)
    std::string Montage(bool oneThread) const {
        const std::string limit = oneThread ? " -limit thread 1" : "";
        std::string command = "/usr/bin/montage";
        command += limit;
        command += " -define jpeg:size=460x500 -font ";
        command += kFont;
        command += " -pointsize 20 -label '%t' ";
        command += bench::Quote(in);
        command += "/*.jpg -tile 5x5 -geometry 230x250+12+25 -background white miff:- | /usr/bin/convert";
        command += limit;
        command += " - -gravity center -background white -extent 1275x1650 -quality 75 ";
        command += bench::Quote(out);
        command += "/montage-%d.jpg";
        return command;
    }
};

ContactSheetFixture& Fixture() {
    static ContactSheetFixture fixture;
    return fixture;
}

struct Lane {
    std::string name;  // its counters' prefix
    std::function<double()> run;
    bench::RunTimes times;
    bench::RunTimes wall;  // ours: the whole process
    double lastWall = 0;
};

void BM_ContactSheets100Jpeg(benchmark::State& state) {
    ContactSheetFixture& f = Fixture();
    if (!f.made) {
        state.SkipWithError("the JPEG files could not be made");
        return;
    }
    const bool haveMontage = bench::Have("/usr/bin/montage -version") && fs::exists(kFont);
    std::vector<Lane> lanes;
    lanes.reserve(4);
    lanes.push_back({"", {}, {}, {}, 0});
    lanes.back().run = [&f, &lane = lanes.back()] { return f.Ours(true, lane.lastWall); };
    if (haveMontage)
        lanes.push_back({"montage_", [&] { return bench::TimeCommand(f.Montage(true)); }, {}, {}, 0});
    lanes.push_back({"all_", {}, {}, {}, 0});
    lanes.back().run = [&f, &lane = lanes.back()] { return f.Ours(false, lane.lastWall); };
    if (haveMontage)
        lanes.push_back({"montage_all_", [&] { return bench::TimeCommand(f.Montage(false)); }, {}, {}, 0});

    const double loadBefore = bench::LoadAverage();
    std::string failed;
    // A warm-up round, then one round a timed run; our one-thread lane is the iteration's time.
    const auto round = [&](bool timed) {
        double ours = 0;
        for (Lane& lane : lanes) {
            f.ClearOut();
            const double seconds = lane.run();
            if (seconds <= 0 || !f.PagesWritten()) {
                failed = lane.name.empty() ? "ours" : lane.name;
                continue;
            }
            if (timed) {
                lane.times.Add(seconds);
                if (lane.lastWall > 0)
                    lane.wall.Add(lane.lastWall);
            }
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
        state.SkipWithError(("a contact-sheet run failed: " + failed).c_str());
        return;
    }
    const auto median = [&](const std::string& name) { return bench::LaneMedian(lanes, name); };
    for (const Lane& lane : lanes) {
        bench::ReportRuns(state, lane.name, lane.times);
        state.counters[lane.name + "pages/s"] = lane.times.Median() > 0 ? kPages / lane.times.Median() : 0;
        if (!lane.wall.Empty())
            state.counters[lane.name + "process_median_ms"] = lane.wall.Median() * 1e3;
    }
    state.counters["cores"] = bench::AllowedCores();
    state.counters["ratio"] = median("") > 0 ? median("montage_") / median("") : 0;
    state.counters["all_ratio"] = median("all_") > 0 ? median("montage_all_") / median("all_") : 0;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = bench::LoadAverage();
    if (!haveMontage)
        state.SetLabel("montage or the Liberation Sans font missing: no ratios");
}

}  // namespace

BENCHMARK(BM_ContactSheets100Jpeg)->Apply(bench::Runs<>);
