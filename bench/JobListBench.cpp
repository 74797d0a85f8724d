// The job list's Add... (job kind 2): a folder of 2,000 small JPEGs (320 x
// 240) scanned on the list's worker, each file's header read and its row
// handed to the list, with the progress window a job view shows, from the
// start to UM_JOB_ENDED handled and every row in the list; beside
// /usr/bin/identify -ping of the same files in one process, in the same run
// (interleaved; start-up included, as a user of it pays it). The median of
// five runs of each after a warm-up. Counters: files per second of ours and
// of identify, and the ratio of ours over identify's (the goal is at least 1).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchJobView.h"
#include "bench/BenchUtil.h"
#include "bench/PeerCommands.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/MultiOpenProgressWnd.h"
#include "platform/ui/Messages.h"
#include "resources/ids/JobIds.h"

namespace {

constexpr int kFiles = 2000;

struct JobListFixture {
    std::unique_ptr<QApplication> app;
    bench::ScratchFolder folder{"qv_job_list_bench"};
    std::unique_ptr<bench::JobView> view;
    bool made = false;

    JobListFixture() {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "qv_job_list_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        bench::InitTables();
        // One photo-like picture, stored under 2,000 names.
        QImage picture(320, 240, QImage::Format_RGB888);
        for (int y = 0; y < picture.height(); ++y) {
            uchar* row = picture.scanLine(y);
            for (int x = 0; x < picture.width(); ++x) {
                row[x * 3] = static_cast<uchar>(x * 200 / 320 + ((x * 7 + y * 13) & 7));
                row[x * 3 + 1] = static_cast<uchar>((x + y) * 220 / 560);
                row[x * 3 + 2] = static_cast<uchar>(240 - y * 200 / 240);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, "JPG", 85))
            return;
        std::filesystem::create_directories(folder.path / "pictures");
        for (int i = 0; i < kFiles; ++i) {
            std::ofstream out(folder.path / "pictures" / ("img" + std::to_string(i) + ".jpg"),
                              std::ios::binary);
            out.write(bytes.constData(), bytes.size());
            if (!out)
                return;
        }
        view = std::make_unique<bench::JobView>();
        view->show();
        made = true;
    }

    // Add... of the folder to an empty list, to the end of the job.
    bool AddFolder() {
        if (!view->list->StartAddFolder((folder.path / "pictures").string()))
            return false;
        view->WaitForJob();
        return view->list->GetRowCount() == kFiles;
    }

    std::string IdentifyCommand() const {
        return "/usr/bin/identify -ping " + bench::Quote(folder.path / "pictures") + "/*.jpg > /dev/null";
    }
};

JobListFixture& Fixture() {
    static JobListFixture fixture;
    return fixture;
}

void BM_JobListAddFolder2000(benchmark::State& state) {
    JobListFixture& f = Fixture();
    if (!f.made) {
        state.SkipWithError("the pictures could not be written");
        return;
    }
    const bool haveIdentify = bench::Have("/usr/bin/identify -version");
    bool failed = false;
    bool warm = false;
    bench::RunTimes identifyTimes;
    const bench::RunTimes ours = bench::TimeRuns(
        state, [&] { f.view->list->RemoveAll(); }, [&] { failed |= !f.AddFolder(); },
        [&] {
            const double seconds = haveIdentify ? bench::TimeCommand(f.IdentifyCommand()) : -1;
            if (warm && seconds > 0)
                identifyTimes.Add(seconds);
            warm = true;
        });
    if (failed) {
        state.SkipWithError("the folder was not added whole");
        return;
    }
    bench::ReportRuns(state, "", ours);
    bench::ReportRuns(state, "identify_", identifyTimes);
    const auto rate = [](const bench::RunTimes& times) {
        return times.Median() > 0 ? kFiles / times.Median() : 0;
    };
    state.counters["files/s"] = rate(ours);
    state.counters["identify_files/s"] = rate(identifyTimes);
    state.counters["ratio"] = rate(identifyTimes) > 0 ? rate(ours) / rate(identifyTimes) : 0;
    if (identifyTimes.Empty())
        state.SetLabel("identify missing or failed: no ratio");
}

}  // namespace

BENCHMARK(BM_JobListAddFolder2000)->Apply(bench::Runs<>);
