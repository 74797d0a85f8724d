// A batch print made as a new user makes it, in the real main window on an
// X display with a fresh profile and a private print server whose raw queue
// is the default printer: File > Multiple Open > Batch Print by clicks on
// the menu bar ("Continue without Quorv Browse" clicked in the question that
// comes first), Add... clicked and a folder of three pictures (landscape,
// portrait, tiny) typed into the folder dialog, "Single print job" clicked,
// then "Print". The job's PDF, rasterised with pdftoppm, has one page per
// picture, each picture fitted to the page (the landscape one turned) at the
// place the page arithmetic gives, with white paper around it.
//
//   qv_jobs_print_screen_test <work folder>   (pdftoppm on the PATH, cupsd installed)

#include <QImage>
#include <QProcess>
#include <QTransform>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "jobs/BatchPrintLayout.h"
#include "jobs/BatchPrintSettings.h"
#include "jobs/ui/BatchPrintView.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobViews.h"
#include "jobs/ui/tests/QuadrantPicture.h"
#include "platform/gdi/DC.h"
#include "platform/testing/PrivateCups.h"
#include "platform/ui/PrinterSetup.h"
#include "platform/ui/Printing.h"
#include "resources/ids/BatchPrintIds.h"
#include "resources/ids/JobIds.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"
#include "app/tests/screen/ProgramMenus.h"

namespace jobs_print_screen_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using quadrant_picture::Near;
using quadrant_picture::QuadrantPicture;

constexpr char kQueue[] = "paper";
constexpr int kRasterDpi = 60;
// The PDF's pages rasterised at the resolution, in page order (none when pdftoppm fails).
std::vector<QImage> RasterisePages(const fs::path& pdf, const fs::path& folder) {
    fs::create_directories(folder);
    const int rc = QProcess::execute(
        "pdftoppm", {"-r", QString::number(kRasterDpi), "-png", QString::fromStdString(pdf.string()),
                     QString::fromStdString((folder / "page").string())});
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<QImage> pages;
    if (rc != 0)
        return pages;
    for (const fs::path& file : files)
        pages.emplace_back(QString::fromStdString(file.string()));
    return pages;
}

bool Click(::Display* dpy, C_MultipleOpenView* view, int id) {
    QWidget* control = view->GetFormItem(id);
    if (!control || !control->isVisible() || !control->isEnabled())
        return false;
    ClickWidget(dpy, control, QPoint(std::min(8, control->width() / 2), control->height() / 2));
    Pump(300);
    return true;
}

// The page shows the picture where the job put it: the centre of each of its
// quadrants in the quadrant's colour, and white paper just outside it.
bool PagePlaced(const QImage& page, const QImage& picture, const BatchPrintPlacement& place,
                const QRect& device, int logPixels, std::string& why) {
    const QImage shown = place.rotate ? picture.transformed(QTransform().rotate(270)) : picture;
    const double scale = static_cast<double>(kRasterDpi) / logPixels;
    const double left = (device.x() + place.x) * scale, top = (device.y() + place.y) * scale;
    const double width = place.printWidth * scale, height = place.printHeight * scale;
    for (double fx : {0.25, 0.75})
        for (double fy : {0.25, 0.75}) {
            const QRgb want = shown.pixel(int(shown.width() * fx), int(shown.height() * fy));
            const QRgb got = page.pixel(int(left + width * fx), int(top + height * fy));
            if (!Near(got, want)) {
                why = "quadrant " + std::to_string(fx) + "," + std::to_string(fy) + " is " +
                      std::to_string(qRed(got)) + " " + std::to_string(qGreen(got)) + " " +
                      std::to_string(qBlue(got));
                return false;
            }
        }
    const QRgb white = qRgb(255, 255, 255);
    for (auto [px, py] :
         {std::pair{left - 3, top + height / 2}, std::pair{left + width + 3, top + height / 2},
          std::pair{left + width / 2, top - 3}, std::pair{left + width / 2, top + height + 3}}) {
        if (px < 0 || py < 0 || px >= page.width() || py >= page.height())
            continue;
        if (!Near(page.pixel(int(px), int(py)), white, 30)) {
            why = "no white paper at " + std::to_string(int(px)) + "," + std::to_string(int(py));
            return false;
        }
    }
    return true;
}

void PrintThreeByClicks(::Display* dpy, CMainFrame* frame, PrivateCups& cups, const fs::path& work) {
    const fs::path folder = work / "three";
    fs::create_directories(folder);
    // Named so that the list's sorted order is landscape, portrait, tiny.
    const std::vector<std::pair<std::string, QImage>> pictures = {
        {"a-landscape.bmp", QuadrantPicture(1200, 600)},
        {"b-portrait.bmp", QuadrantPicture(400, 800)},
        {"c-tiny.bmp", QuadrantPicture(20, 16)}};
    for (const auto& [name, picture] : pictures) {
        QImage copy = picture;
        copy.setDotsPerMeterX(3937);
        copy.setDotsPerMeterY(3937);
        copy.save(QString::fromStdString((folder / name).string()), "BMP");
    }

    C_BatchPrintView* view = NewJobByMenu<C_BatchPrintView>(dpy, frame, ID_FILE_MULTIPLE_BATCH_PRINT,
                                                            "Batch Print", "batch print");
    Check(!view->GetFormItem(IDC_JOB_START)->isEnabled(), "\"Print\" is disabled for the empty list");

    OnModal([dpy, folder](QWidget* dialog) {
        TypeText(dpy, dialog, folder.string());
        for (int i = 0; i < 3 && dialog->isVisible(); ++i)
            SendKeyTo(dpy, dialog, XK_Return, 0);
    });
    Check(Click(dpy, view, IDC_JOB_ADD), "Add... is clicked");
    C_FileJobList* list = view->GetJobList();
    for (int i = 0; i < 300 && (view->IsJobRunning() || list->GetRowCount() < 3); ++i)
        Pump(100);
    Check(list->GetRowCount() == 3, "the folder's three pictures are the rows");

    Check(Click(dpy, view, IDC_BPRINT_SINGLE_JOB), "\"Single print job\" is clicked");
    Check(Click(dpy, view, IDC_JOB_START), "\"Print\" is enabled and clicked");
    for (int i = 0; i < 600 && view->IsJobRunning(); ++i)
        Pump(100);
    Pump(500);
    Check(!view->IsJobRunning(), "the print job ends");

    const std::vector<fs::path> jobs = cups.WaitForJobs(1, 60s);
    Check(jobs.size() == 1, "one job reaches the queue (" + std::to_string(jobs.size()) + ")");
    if (jobs.size() != 1)
        return;
    const std::vector<QImage> pages = RasterisePages(jobs[0], work / "raster");
    Check(pages.size() == 3, "its PDF has a page per picture (" + std::to_string(pages.size()) + ")");
    if (pages.size() != 3)
        return;

    C_PrinterSetup* printer = frame->GetPrinterSetup();
    const std::unique_ptr<CDC> dc =
        printer ? CreatePrinterDC(printer->GetDevNames(), printer->GetDevMode()) : nullptr;
    Check(dc != nullptr, "the printer makes a context");
    if (!dc)
        return;
    BatchPrintDevice device{dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY),
                            dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)};
    const QRect area(dc->GetDeviceCaps(PHYSICALOFFSETX), dc->GetDeviceCaps(PHYSICALOFFSETY), device.pageWidth,
                     device.pageHeight);
    const BatchPrintSettings& settings = view->GetSettings();
    Check(settings.scaling == 1 && settings.singleJob == 1 && settings.autoRotate == 1,
          "a fresh profile fits to the page and turns; the click made one job");
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QImage& picture = pictures[i].second;
        const BatchPrintPlacement place =
            PlaceBatchPrintImage(settings, picture.width(), picture.height(), 100, device);
        std::string why;
        const bool placed = PagePlaced(pages[i], picture, place, area, device.logPixelsX, why);
        Check(placed, "page " + std::to_string(i + 1) + " holds " + pictures[i].first + " at " +
                          std::to_string(place.x) + "," + std::to_string(place.y) + " size " +
                          std::to_string(place.printWidth) + "x" + std::to_string(place.printHeight) +
                          (place.rotate ? " turned" : "") + (placed ? "" : ": " + why));
        if (i == 0)
            Check(place.rotate, "the landscape picture is turned to the portrait page");
    }
}

}  // namespace jobs_print_screen_test

int main(int argc, char** argv) {
    using namespace jobs_print_screen_test;
    const std::string work = ScreenWorkFolder(argc, argv);
    if (work.empty())
        return 2;
    // Before Qt: its print plug-in asks this server for the queues.
    std::unique_ptr<PrivateCups> cups;
    try {
        cups = std::make_unique<PrivateCups>();
        cups->AddRawQueue(kQueue);
        cups->SetDefault(kQueue);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "FAILED: the private print server: %s\n", error.what());
        return 1;
    }
    QApplication qt(argc, argv);
    InitImaging();
    CQuorvistApp app;
    ::Display* dpy = nullptr;
    CMainFrame* frame = nullptr;
    if (!StartMaximizedWithoutPicture(app, dpy, frame))
        return 1;
    PrintThreeByClicks(dpy, frame, *cups, fs::path(work));
    EndScreenTest(dpy);
}
