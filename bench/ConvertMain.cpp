// qv_convert <folder> <out folder>: every .jpg of the folder (name order) a
// selected record of a fresh catalog, converted to PNG into the out folder
// through the Format Conversion dialog: PNG chosen, the folder typed, Start
// clicked, the live log filled by the catalog's Convert Files worker. Prints
// the seconds from Start to the end of the conversion (the dialog's Close
// and the document no longer busy) and exits 0 when every file came out as
// a PNG of its picture's size. Run by qv_conversion_bench, once with
// QV_THREADS=1 and once with every core: the thread count is read once per
// process.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImageReader>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchUtil.h"
#include "bench/CatalogBenchData.h"
#include "browser/CatalogRecord.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogWorkers.h"
#include "formats/ImageFormat.h"
#include "jobs/ui/FormatConversionDlg.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/FormatConversionIds.h"

namespace fs = std::filesystem;

namespace {

// "CONTENTS" with one record for each file, all of them as a scan finds them.
std::vector<BYTE> Contents(const std::vector<fs::path>& files, int width, int height) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        const DWORD count = static_cast<DWORD>(files.size());
        ar << kCatalogHeader << kCatalogVersion << count << count;
        CatalogSettings{}.Store(ar);
        ar << static_cast<DWORD>(1) << files.front().parent_path().string();
        for (std::size_t i = 0; i < files.size(); ++i) {
            CatalogRecord record;
            record.m_nRecordId = static_cast<DWORD>(i);
            record.SetPath(files[i].string());
            record.m_strTitle = files[i].filename().string();
            record.m_nWidth = width;
            record.m_nHeight = height;
            record.m_nFormatType = FORMAT_JPG;
            if (!record.Serialize(ar))
                return {};
        }
        ar << static_cast<DWORD>(0);
    }
    return file.Detach();
}

// Every source has its PNG, whole: the signature and the picture's size.
bool AllConverted(const std::vector<fs::path>& files, const fs::path& out, QSize size) {
    for (const fs::path& source : files) {
        const fs::path png = (out / source.filename()).replace_extension(".png");
        char signature[8] = {};
        std::ifstream(png, std::ios::binary).read(signature, sizeof signature);
        if (std::string(signature, 4) != "\x89PNG")
            return false;
        QImageReader reader(QString::fromStdString(png.string()));
        if (reader.size() != size)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qv_convert <folder> <out folder>\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The catalog and the settings it writes stay in a folder of the run's
    // own, away from the user's.
    bench::ScratchFolder scratch("qv_convert");
    setenv("QUORVISTA_REGISTRY", (scratch.path / "registry").c_str(), 1);
    QApplication app(argc, argv);
    bench::InitTables();
    const fs::path folder = argv[1];
    const fs::path out = argv[2];
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".jpg")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "qv_convert: no .jpg in %s\n", folder.c_str());
        return 1;
    }
    const QSize size = QImageReader(QString::fromStdString(files.front().string())).size();

    // The main frame's part: the worker's steps go to the document.
    QWidget frame;
    AfxSetMainWnd(&frame);
    SetMessageHandler(&frame, UM_CATALOG_CONVERT_STEP, [](WPARAM wParam, LPARAM) -> LRESULT {
        auto* block = reinterpret_cast<CatalogConvertBlock*>(wParam);
        block->document->OnConversionStep(block);
        return 0;
    });

    const std::string catalog = (scratch.path / "bench.kzc").string();
    const std::vector<BYTE> contents = Contents(files, size.width(), size.height());
    auto doc = std::make_unique<C_BrowseDoc>();
    bool ok = !contents.empty() && bench::MakeEmptyCatalogFile(catalog, CatalogSettings{}) &&
              doc->OnOpenDocument(catalog);
    if (ok) {
        CMemFile file(const_cast<BYTE*>(contents.data()), static_cast<UINT>(contents.size()));
        CArchive ar(&file, CArchive::load);
        ok = doc->LoadContents(ar) && doc->GetRecordCount() == static_cast<int>(files.size());
    }
    if (!ok) {
        std::fprintf(stderr, "qv_convert: the catalog could not be made\n");
        return 1;
    }
    doc->SelectAll();

    // Start clicked once the dialog's loop runs; the end seen on the
    // dialog's own loop, then Close.
    C_FormatConversionDlg dialog;
    dialog.SetConverter(doc.get());
    std::chrono::steady_clock::time_point start;
    double seconds = -1;
    QTimer ended;
    ended.setInterval(2);
    QObject::connect(&ended, &QTimer::timeout, &dialog, [&] {
        if (dialog.GetState() != C_FormatConversionDlg::kFinished || doc->IsBusy())
            return;
        seconds = bench::SecondsSince(start);
        ended.stop();
        dialog.GetDlgItem<QAbstractButton>(IDCANCEL)->click();
    });
    QTimer::singleShot(0, &dialog, [&] {
        dialog.GetDlgItem<QComboBox>(IDC_CONVERT_FORMAT)->setCurrentIndex(FORMAT_PNG - 1);
        dialog.GetDlgItem<QAbstractButton>(IDC_CONVERT_TO_FOLDER)->click();
        dialog.GetDlgItem<QLineEdit>(IDC_CONVERT_FOLDER)->setText(QString::fromStdString(out.string()));
        start = std::chrono::steady_clock::now();
        dialog.GetDlgItem<QAbstractButton>(IDOK)->click();
        ended.start();
    });
    dialog.DoModal();

    doc.reset();
    AfxSetMainWnd(nullptr);
    if (seconds < 0 || !AllConverted(files, out, size)) {
        std::fprintf(stderr, "qv_convert: not every file was converted\n%s", dialog.GetLogText().c_str());
        return 1;
    }
    std::printf("%.6f\n", seconds);
    return 0;
}
