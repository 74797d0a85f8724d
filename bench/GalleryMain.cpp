// qv_gallery <folder> <out folder>: every .jpg of the folder added to a job
// list by its Add... of the folder (untimed), then the web gallery job (kind
// 7, all parts) on the list's worker into the out folder: full pictures at
// most 640 pixels, thumbnails of 100, JPEG quality 75, no buttonize, no
// backgrounds, no page texts, the index page and one page per picture.
// Prints the seconds from the job's start to UM_JOB_ENDED handled and exits 0
// when every picture, thumbnail and page came out. Run by
// qv_gallery_bench, once with QV_THREADS=1 and once with every core: the
// thread count is read once per process.

#include <QApplication>
#include <QImageReader>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/BenchJobView.h"
#include "bench/BenchUtil.h"
#include "jobs/WebGallerySettings.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/WebGalleryJob.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFullSizeIndex = 4;   // 640
constexpr int kThumbSizeIndex = 2;  // 100
constexpr int kQuality = 75;

// Every part there, and one picture of each kind at its size.
bool GalleryWhole(const fs::path& out, int files) {
    if (bench::CountWithExtension(out / "images", ".jpg") != files ||
        bench::CountWithExtension(out / "thumbnails", ".jpg") != files ||
        bench::CountWithExtension(out / "html", ".htm") != files || !fs::exists(out / "index.htm"))
        return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(out / "images")) {
        if (entry.path().extension() != ".jpg")
            continue;
        const QSize full = QImageReader(QString::fromStdString(entry.path().string())).size();
        const QSize thumb =
            QImageReader(QString::fromStdString((out / "thumbnails" / entry.path().filename()).string()))
                .size();
        return std::max(full.width(), full.height()) == 640 && std::max(thumb.width(), thumb.height()) == 100;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qv_gallery <folder> <out folder>\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    bench::ScratchFolder scratch("qv_gallery");
    setenv("QUORVISTA_REGISTRY", (scratch.path / "registry").c_str(), 1);
    QApplication app(argc, argv);
    bench::InitTables();
    const fs::path folder = argv[1];
    const fs::path out = argv[2];
    const int files = bench::CountWithExtension(folder, ".jpg");
    if (files == 0) {
        std::fprintf(stderr, "qv_gallery: no .jpg in %s\n", folder.c_str());
        return 1;
    }

    bench::JobView view;
    if (!bench::ListFolder(view, "qv_gallery", folder, files))
        return 1;

    WebGallerySettings settings;
    std::snprintf(settings.DestFolder, sizeof settings.DestFolder, "%s", out.c_str());
    settings.IndexText = 0;
    settings.ImageText = 0;
    settings.IndexBkgnd.BkgImgOp = 0;
    settings.ImageBkgnd.BkgImgOp = 0;
    settings.Fullimage.ImgResize = 1;
    settings.Fullimage.ImgSmSize = kFullSizeIndex;
    settings.Fullimage.ImgButton = 0;
    settings.Fullimage.ImgJpgQlty = kQuality;
    settings.Fullimage.ImgJpgProg = 0;
    settings.ThumbImage.ImgLgSize = kThumbSizeIndex;
    settings.ThumbImage.ImgButton = 0;
    settings.ThumbImage.ImgJpgQlty = kQuality;
    settings.ThumbImage.ImgJpgProg = 0;
    const auto start = std::chrono::steady_clock::now();
    if (!view.list->StartWebGallery(&settings, "Bench", kGalleryAll))
        return 1;
    view.WaitForJob();
    const double seconds = bench::SecondsSince(start);
    if (!GalleryWhole(out, files)) {
        std::fprintf(stderr, "qv_gallery: the gallery in %s is not whole\n", out.c_str());
        return 1;
    }
    std::printf("%.6f\n", seconds);
    return 0;
}
