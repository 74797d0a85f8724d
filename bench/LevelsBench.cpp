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
// command's wall time minus that of its plain copy of the file run right
// after it, the median of five (vips: eleven) such differences after a
// warm-up; ours the median of five runs after a warm-up. Counters: MP/s (ours), the peers' MP/s and our rate
// over theirs (ratio_to_magick, ratio_to_vips). The one-thread goal: ratio_to_magick >= 1 and ratio_to_vips
// >= 0.5. Missing peers (Debian packages imagemagick, libvips-tools) are left out with a message.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchFiles.h"
#include "bench/BenchUtil.h"
#include "bench/PeerBench.h"
#include "colour/Levels.h"
#include "colour/ui/HistogramsDlg.h"
#include "image/Image.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr double kMegapixels = kWidth * 1e-6 * kHeight;

bench::PeerSet& Peers() {
    static bench::PeerSet peers("qv_levels_bench", bench::SharedPhotoLike(kWidth, kHeight));
    return peers;
}

const std::filesystem::path& Folder() {
    return Peers().Folder();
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
            {IDC_HISTOGRAMS_INPUT_LOW, "20"},
            {IDC_HISTOGRAMS_INPUT_HIGH, "230"},
            {IDC_HISTOGRAMS_INPUT_GAMMA, "1.20"},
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
    const std::filesystem::path ppm = Folder() / "lut.ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n256 1\n255\n";
        for (int i = 0; i < 256; ++i)
            out << static_cast<char>(finals[0][i]) << static_cast<char>(finals[1][i])
                << static_cast<char>(finals[2][i]);
    }
    const std::filesystem::path table = Folder() / "lut.v";
    std::system(("vips copy " + bench::Quote(ppm) + " " + bench::Quote(table) + " > /dev/null 2>&1").c_str());
    return "maplut " + bench::Quote(table);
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
    const double seconds =
        bench::TimeOnThreads(state, kMegapixels, threaded, [&] { session.dialog->ApplyPreview(); });
    const double ours = bench::OurRate(state, kMegapixels, threaded, seconds);
    // The table is written once, and only for vips. A table lookup costs vips
    // little beside its copy: more runs than five.
    static const std::string table = bench::Have("vips --version") ? WriteVipsTable() : std::string();
    Peers().Report(state, kMegapixels, ours,
                   {{bench::Peer::Vips, table, 11}, {bench::Peer::Magick, "-level 7.84%,90.2%,1.2"}},
                   threaded);
}

}  // namespace

BENCHMARK(BM_LevelsPreview)
    ->Name("LevelsPreviewStep_6000x4000")
    ->ArgName("threaded")
    ->Arg(0)
    ->Arg(1)
    ->Apply(bench::Runs<>);
