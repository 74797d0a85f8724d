// One preview step of the Histograms dialog with "Image preview" on, on a
// 6000 x 4000 24-bit layer, in megapixels per second on one thread and on the
// row-band pool, beside its peers timed in the same run. The step is the
// dialog's own (ApplyPreview): levels 20..230 with gamma 1.2 (typed into the
// dialog's edits) mapped from the untouched copies of the layer and of the
// thumbnail straight into them, one pass over each.
//
// Peers, on the same picture (a PPM for ImageMagick, a .v file for vips, warm
// in the page cache): `convert -level 7.84%,90.2%,1.2` and `vips maplut` with
// the dialog's own three tables as a 256 x 1 lookup image. Single-threaded
// (-limit thread 1, VIPS_CONCURRENCY=1) beside our one-thread run and with
// their default threads beside ours on the pool. A peer's time is its
// command's wall time minus that of its plain copy of the file, the best of
// three each. Counters: MP/s (ours), the peers' MP/s and our rate over theirs
// (ratio_to_magick, ratio_to_vips). The one-thread goal: ratio_to_magick >= 1
// and ratio_to_vips >= 0.5. Missing peers (Debian packages imagemagick,
// libvips-tools) are left out with a message.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/PeerCommands.h"
#include "colour/Levels.h"
#include "colour/ui/HistogramsDlg.h"
#include "image/Image.h"
#include "platform/ParallelRows.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * 1e-6 * kHeight;

const bench::ScratchFolder& Folder() {
    static const bench::ScratchFolder folder("qv_levels_bench");
    return folder;
}

// The dialog running on the photo as a view would start it (no view to repaint).
struct Session {
    std::unique_ptr<QApplication> app;
    C_Image layer, copy, thumb, thumbCopy, thumbResult;
    std::unique_ptr<C_HistogramsDlg> dialog;
    bool ready = false;

    Session() {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "qv_levels_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        bench::InitTables();
        const C_Image& photo = bench::SharedPhotoLike(kWidth, kHeight);
        ready = layer.Copy(&photo) && copy.Copy(&photo) &&
                thumb.Resample(0, 0, 0, kWidth, kHeight, &photo, 150, 100, FALSE) && thumbCopy.Copy(&thumb) &&
                thumbResult.Copy(&thumb);
        if (!ready)
            return;
        dialog = std::make_unique<C_HistogramsDlg>();
        dialog->SetPreviewContext(nullptr, &layer, &copy, nullptr, &thumb, &thumbCopy, &thumbResult, nullptr,
                                  0, 1);
        ready = dialog->Create();
        const std::pair<int, const char*> edits[] = {
            {C_HistogramsDlg::IDC_INPUT_LOW, "20"},
            {C_HistogramsDlg::IDC_INPUT_HIGH, "230"},
            {C_HistogramsDlg::IDC_INPUT_GAMMA, "1.20"},
        };
        for (const auto& [id, text] : edits)
            if (auto* edit = dialog->GetDlgItem<QLineEdit>(id))
                edit->setText(QString::fromUtf8(text));
        const LevelsSettings& levels = dialog->GetLevels();
        ready = ready && levels.input[0].low == 20 && levels.input[0].high == 230;
    }
};

Session& TheSession() {
    static Session session;
    return session;
}

// The dialog's three tables as a 256 x 1 RGB lookup image for vips.
std::string WriteVipsTable() {
    BYTE finals[3][256];
    BuildLevelsTables(TheSession().dialog->GetLevels(), finals, nullptr);
    const std::filesystem::path ppm = Folder().path / "lut.ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n256 1\n255\n";
        for (int i = 0; i < 256; ++i)
            out << static_cast<char>(finals[0][i]) << static_cast<char>(finals[1][i])
                << static_cast<char>(finals[2][i]);
    }
    const std::filesystem::path table = Folder().path / "lut.v";
    std::system(("vips copy " + bench::Quote(ppm) + " " + bench::Quote(table) + " > /dev/null 2>&1").c_str());
    return "maplut " + bench::Quote(table);
}

enum class Peer { Vips, Magick };

// A peer's seconds, timed once per thread setting; negative when missing.
double PeerTime(Peer peer, bool threaded) {
    static std::map<std::pair<int, bool>, double> times;
    const auto key = std::make_pair(static_cast<int>(peer), threaded);
    if (const auto found = times.find(key); found != times.end())
        return found->second;
    static const bool inputs = bench::WritePeerInputs(bench::SharedPhotoLike(kWidth, kHeight), Folder().path);
    double seconds = -1;
    if (inputs && peer == Peer::Vips && bench::Have("vips --version")) {
        static const std::string operation = WriteVipsTable();
        // A table lookup costs vips little beside its copy: more runs than three.
        seconds = bench::VipsSeconds(Folder().path, operation, threaded, 11);
    } else if (inputs && peer == Peer::Magick && bench::Have("/usr/bin/convert -version")) {
        const std::string limit = threaded ? "" : " -limit thread 1";
        const std::string in = bench::Quote(Folder().path / "in.ppm");
        const std::string out = bench::Quote(Folder().path / "out.ppm");
        seconds = bench::PeerSeconds("/usr/bin/convert" + limit + " " + in + " -level 7.84%,90.2%,1.2 " + out,
                                     "/usr/bin/convert" + limit + " " + in + " " + out);
    }
    if (seconds <= 0)
        std::fprintf(stderr,
                     "peer %s not available, failed or no slower than its plain copy: no same-run figure\n",
                     peer == Peer::Vips ? "vips" : "ImageMagick");
    times[key] = seconds;
    return seconds;
}

// Runs the body on the pool, or with every band on this thread (a call made
// inside a band runs inline).
void Run(bool threaded, const std::function<void()>& body) {
    if (threaded)
        body();
    else
        ParallelRows(1, 1, [&](int, int) { body(); });
}

void BM_LevelsPreview(benchmark::State& state) {
    const bool threaded = state.range(0) != 0;
    Session& session = TheSession();
    if (!session.ready) {
        state.SkipWithError("the dialog could not start on the photo");
        return;
    }
    // One untimed step first: every page is then mapped, as in a session.
    session.dialog->ApplyPreview();
    double seconds = 0;
    bench::RunPixels(state, kMegapixels, 3, [&] {
        const auto start = std::chrono::steady_clock::now();
        Run(threaded, [&] { session.dialog->ApplyPreview(); });
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    state.counters["threads"] = threaded ? ParallelThreadCount() : 1;
    const double ours = kMegapixels * static_cast<double>(state.iterations()) / seconds;
    const std::pair<const char*, Peer> peers[] = {{"vips", Peer::Vips}, {"magick", Peer::Magick}};
    for (const auto& [name, peer] : peers) {
        const double peerSeconds = PeerTime(peer, threaded);
        if (peerSeconds <= 0)
            continue;
        const double rate = kMegapixels / peerSeconds;
        state.counters[std::string(name) + "_MP/s"] = rate;
        state.counters[std::string("ratio_to_") + name] = ours / rate;
    }
}

}  // namespace

BENCHMARK(BM_LevelsPreview)
    ->Name("LevelsPreviewStep_6000x4000")
    ->ArgName("threaded")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
