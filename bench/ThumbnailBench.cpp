// The file list's thumbnails: 1,000 photo-like JPEGs of 2048 x 1536 (made in
// set-up) turned into 96 x 96 thumbnails through C_ThumbnailQueue's
// MakeThumbnail on one thread and through the queue with all its workers,
// beside vipsthumbnail --size 96x96 over the same files in one process with
// one thread (VIPS_CONCURRENCY=1), interleaved in the same run: the median of
// five runs of each after a warm-up. Counters: thumbnails per second of each,
// ratio (one thread over vips; the goal is at least 0.8) and queue_ratio.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/PeerCommands.h"
#include "browser/ThumbnailQueue.h"
#include "image/Image.h"

namespace {

constexpr int kFiles = 1000;
constexpr int kWidth = 2048;
constexpr int kHeight = 1536;

struct ThumbnailFixture {
    bench::ScratchFolder folder{"qvthumbbench"};
    std::vector<std::string> paths;
    std::string vipsCommand;  // empty without vipsthumbnail
    bool made = false;

    ThumbnailFixture() {
        bench::InitTables();
        // One encoded picture copied: every file costs the same to read.
        C_Image photo;
        bench::MakePhotoLike(photo, kWidth, kHeight, 1);
        const std::filesystem::path first = folder.path / "photo0000.jpg";
        if (!bench::WriteJpeg(photo, first.string()))
            return;
        paths.push_back(first.string());
        for (int i = 1; i < kFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "photo%04d.jpg", i);
            const std::filesystem::path copy = folder.path / name;
            std::error_code error;
            if (!std::filesystem::copy_file(first, copy, error))
                return;
            paths.push_back(copy.string());
        }
        made = true;
        const std::filesystem::path out = folder.path / "vips";
        std::filesystem::create_directories(out);
        if (bench::Have("vipsthumbnail --vips-version")) {
            // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) on "..." + s.
            vipsCommand = "VIPS_CONCURRENCY=1 vipsthumbnail --size 96x96 -o ";
            vipsCommand += bench::Quote(out / "%s.jpg");
            for (const std::string& path : paths) {
                vipsCommand += ' ';
                vipsCommand += bench::Quote(path);
            }
        }
    }
};

ThumbnailFixture& Fixture() {
    static ThumbnailFixture fixture;
    return fixture;
}

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "qv_thumbnail_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);  // lives until exit
    return *app;
}

// Every file through the queue, all workers; false when a thumbnail failed.
bool RunQueue(const std::vector<std::string>& paths, int& workers) {
    QObject receiver;
    int arrived = 0;
    bool failed = false;
    C_ThumbnailQueue queue(&receiver, [&](const std::string&, const QImage& thumbnail, unsigned) {
        ++arrived;
        failed |= thumbnail.isNull();
    });
    for (const std::string& path : paths)
        queue.Request(path, path);
    workers = queue.GetWorkerCount();
    while (arrived < static_cast<int>(paths.size()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !failed;
}

void BM_Thumbnails1000(benchmark::State& state) {
    App();
    ThumbnailFixture& f = Fixture();
    if (!f.made) {
        state.SkipWithError("the JPEG files could not be made");
        return;
    }
    bool failed = false;
    int workers = 0;
    bench::RunTimes queueTimes;
    bench::RunTimes vipsTimes;
    bool warm = false;
    const bench::RunTimes ours = bench::TimeRuns(
        state, [] {},
        [&] {
            for (const std::string& path : f.paths) {
                const QImage thumbnail = C_ThumbnailQueue::MakeThumbnail(path);
                failed |= thumbnail.isNull();
                benchmark::DoNotOptimize(thumbnail.constBits());
            }
        },
        [&] {
            auto start = std::chrono::steady_clock::now();
            failed |= !RunQueue(f.paths, workers);
            const double queueSeconds = bench::SecondsSince(start);
            const double vipsSeconds = f.vipsCommand.empty() ? -1 : bench::TimeCommand(f.vipsCommand);
            if (warm) {
                queueTimes.Add(queueSeconds);
                if (vipsSeconds > 0)
                    vipsTimes.Add(vipsSeconds);
            }
            warm = true;
        });
    if (failed) {
        state.SkipWithError("a thumbnail could not be made");
        return;
    }
    bench::ReportRuns(state, "", ours);
    bench::ReportRuns(state, "queue_", queueTimes);
    bench::ReportRuns(state, "vips_", vipsTimes);
    const auto rate = [](const bench::RunTimes& times) {
        return times.Median() > 0 ? kFiles / times.Median() : 0;
    };
    state.counters["thumbs/s"] = rate(ours);
    state.counters["queue_thumbs/s"] = rate(queueTimes);
    state.counters["queue_workers"] = workers;
    state.counters["vips_thumbs/s"] = rate(vipsTimes);
    state.counters["ratio"] = rate(vipsTimes) > 0 ? rate(ours) / rate(vipsTimes) : 0;
    state.counters["queue_ratio"] = rate(vipsTimes) > 0 ? rate(queueTimes) / rate(vipsTimes) : 0;
    if (vipsTimes.Empty())
        state.SetLabel("vipsthumbnail missing or failed: no ratio");
}

}  // namespace

BENCHMARK(BM_Thumbnails1000)->Apply(bench::Runs<>);
