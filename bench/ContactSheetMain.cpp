// qv_contact_sheet <folder> <out folder>: every .jpg of the folder added to a
// job list by its Add... of the folder (untimed), then the contact-sheet job
// (kind 6) on the list's worker: 5 x 5 thumbnails on Letter pages at 150
// dpi, file-name captions at 10 %, JPEG quality 75, plain fitted tiles (no
// buttonize, crop or rotation), the pages written into the out folder.
// Prints the seconds from the job's start to UM_JOB_ENDED handled and exits
// 0 when every page came out as a 1275 x 1650 JPEG. Run by
// qv_contact_sheet_bench, once with QV_THREADS=1 and once with every core:
// the thread count is read once per process.

#include <QApplication>
#include <QImageReader>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <string>

#include "bench/BenchJobView.h"
#include "bench/BenchUtil.h"
#include "formats/FormatResults.h"
#include "jobs/ContactSheetLayout.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/MultiOpenProgressWnd.h"
#include "platform/ui/Messages.h"
#include "resources/ids/JobIds.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qv_contact_sheet <folder> <out folder>\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    bench::ScratchFolder scratch("qv_contact_sheet");
    setenv("QUORVISTA_REGISTRY", (scratch.path / "registry").c_str(), 1);
    QApplication app(argc, argv);
    bench::InitTables();
    const fs::path folder = argv[1];
    const fs::path out = argv[2];
    const int files = bench::CountWithExtension(folder, ".jpg");
    if (files == 0) {
        std::fprintf(stderr, "qv_contact_sheet: no .jpg in %s\n", folder.c_str());
        return 1;
    }

    bench::JobView view;
    if (!bench::ListFolder(view, "qv_contact_sheet", folder, files))
        return 1;

    ContactSheetLayout layout;  // 5 x 5, Letter, 150 dpi, captions at 10 %, quality 75
    layout.Buttonize = 0;
    layout.Crop = 0;
    layout.Rotate = 0;
    layout.LastDestFolder = out.string();
    const auto start = std::chrono::steady_clock::now();
    if (!view.list->StartContactSheets(&layout, (out / "sheet.kze").string()))
        return 1;
    view.WaitForJob();
    const double seconds = bench::SecondsSince(start);

    const std::list<std::string>& pages = view.list->GetCreatedFiles();
    const int expected = (files + 24) / 25;
    bool whole = view.list->GetJobResult() == FMT_OK && static_cast<int>(pages.size()) == expected;
    for (const std::string& page : pages)
        whole = whole && QImageReader(QString::fromStdString(page)).size() == QSize(1275, 1650);
    if (!whole) {
        std::fprintf(stderr, "qv_contact_sheet: %zu of %d pages written (result %d)\n", pages.size(),
                     expected, view.list->GetJobResult());
        return 1;
    }
    std::printf("%.6f\n", seconds);
    return 0;
}
