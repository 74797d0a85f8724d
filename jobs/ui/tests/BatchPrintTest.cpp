// The batch print job by real events: its form and settings, the job file's
// block through the view, and jobs printed on a private print server whose
// PDF pages are rasterised with pdftoppm and compared with the pictures:
// each at its place and size, turned where it has to be, no seam where the
// tiles meet, one document or one per file, and a stopped single job that
// leaves nothing printed.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTransform>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/Settings.h"
#include "common/ui/NumericEdit.h"
#include "jobs/BatchPrintLayout.h"
#include "jobs/BatchPrintSettings.h"
#include "jobs/FileNameList.h"
#include "jobs/ui/BatchPrintView.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "jobs/ui/JobViews.h"
#include "jobs/ui/MultiOpenProgressWnd.h"
#include "jobs/ui/MultipleOpenFrame.h"
#include "jobs/ui/tests/JobViewTestSupport.h"
#include "jobs/ui/tests/QuadrantPicture.h"
#include "platform/gdi/DC.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/PrivateCups.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/PrinterSetup.h"
#include "platform/ui/Printing.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/BatchPrintIds.h"
#include "resources/ids/JobIds.h"

namespace batch_print_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using jobtest::Checked;
using jobtest::Click;
using jobtest::Enabled;
using jobtest::HasLineEnding;
using jobtest::LogLines;
using quadrant_picture::Near;
using quadrant_picture::QuadrantPicture;

// The printer is a plain pointer that a test can change while a view is open.
// PrintNeedsFilesAndAPrinter sets it to null to play a host without a printer.
class HostDouble : public jobtest::JobHostStub {
public:
    C_PrinterSetup* GetPrinterSetup() override { return printer; }

    C_PrinterSetup* printer = nullptr;
};

// As the first base class of the fixture, this runs TestApp() before any fixture member is
// constructed. The main frame among those members is a window and needs the application to exist.
struct App {
    App() { TestApp(); }
};

// A BMP of the picture at 100 pixels per inch (3937 per metre).
fs::path WritePicture(const fs::path& path, const QImage& picture) {
    // The resolution is set on a copy, so the caller's picture stays as it was. It decides the
    // printed size: 1200 pixels at 100 per inch come out 12 inches wide at actual size.
    QImage copy = picture;
    copy.setDotsPerMeterX(3937);
    copy.setDotsPerMeterY(3937);
    EXPECT_TRUE(copy.save(QString::fromStdString(path.string()), "BMP")) << path;
    return path;
}

std::string Rgb(QRgb c) {
    return std::to_string(qRed(c)) + " " + std::to_string(qGreen(c)) + " " + std::to_string(qBlue(c));
}

// The printer's side as the job sees it.
struct Paper {
    // Resolution and printable size in printer dots, the input of PlaceBatchPrintImage. The
    // placement is relative to the printable area, so the offsets below are added to get a
    // position on the sheet.
    BatchPrintDevice device;
    int offsetX = 0;  // the printable area's top-left on the sheet
    int offsetY = 0;
};

class BatchPrintTest : private App, public ::testing::Test {
protected:
    void SetUp() override {
        // The queue has to exist and be the default before the printer setup is created, and the
        // assertion below ends the test if the setup found no printer.
        cups.AddRawQueue("paper");
        cups.SetDefault("paper");
        printer = std::make_unique<C_PrinterSetup>(nullptr);
        ASSERT_TRUE(printer->HasPrinter());
        main.resize(1400, 1000);
        main.show();
        host.main = &main;
        host.printer = printer.get();
        // The job host is shared by the whole program. The previous one is kept for TearDown to
        // hand back.
        previousHost = SetJobHost(&host);
        folder = env.Dir("pictures");
    }
    void TearDown() override {
        // The hook is static and would outlast this test, so it is removed before the jobs are
        // closed and the old host returns.
        C_FileJobList::SetFileReadHook(nullptr);
        jobtest::CloseJobs(templates, previousHost);
    }

    // Without a path the job starts from the stored settings; with one it is loaded from that
    // file. Returns null if no document or view came up or the view is of another type, so each
    // test asserts the result before using it.
    C_BatchPrintView* OpenView(const std::string& path = {}) {
        CDocument* document =
            jobtest::OpenJob(main, templates, IDR_BATCHPRINT_TYPE, path, jobtest::JobTemplateStrings(".kbp"));
        if (!document || document->GetViews().empty())
            return nullptr;
        return dynamic_cast<C_BatchPrintView*>(document->GetViews().front());
    }
    static bool WaitForJobEnd(C_MultipleOpenView* view) { return jobtest::WaitForJobEnd(view, 60000); }
    // The files as rows of the view's list, in this order.
    void AddFiles(C_MultipleOpenView* view, const std::vector<fs::path>& paths) {
        FileNameList files;
        // Sorting is turned off so that the rows keep the order of the paths. The printing tests
        // match jobs and pages to pictures by that order.
        files.SetKeepSorted(0);
        for (const fs::path& path : paths)
            files.Add(path.string());
        view->AddFiles(&files);
        // Adding files runs as a job of its own, which has to end before the rows are counted or
        // printing is started. A failed assertion here leaves only this helper, not the calling
        // test.
        ASSERT_TRUE(WaitForJobEnd(view));
        ASSERT_EQ(view->GetJobList()->GetRowCount(), static_cast<int>(paths.size()));
    }
    // The metrics of a context on the host's printer.
    Paper PaperOf() const {
        Paper paper;
        // The values come from a context made with the same device names and mode that the host's
        // printer setup holds. Without a context the test is marked as failed and an all-zero
        // record is returned.
        const std::unique_ptr<CDC> dc = CreatePrinterDC(printer->GetDevNames(), printer->GetDevMode());
        EXPECT_NE(dc, nullptr);
        if (!dc)
            return paper;
        paper.device = {dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY),
                        dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)};
        paper.offsetX = dc->GetDeviceCaps(PHYSICALOFFSETX);
        paper.offsetY = dc->GetDeviceCaps(PHYSICALOFFSETY);
        return paper;
    }

    // The page holds the picture where the settings put it: every sample of
    // a grid over the placed rectangle (and along each tile seam) shows the
    // picture's colour there, and just outside the rectangle the paper is white.
    void ExpectPlaced(const QImage& page, const QImage& picture, const BatchPrintSettings& settings,
                      const Paper& paper, int dpi, const std::string& what) {
        SCOPED_TRACE(what);
        // The expected rectangle comes from the layout function itself, so this compares the
        // printed page with the layout and does not test the layout's arithmetic. The 100 is the
        // resolution that WritePicture stores in the files.
        const BatchPrintPlacement place =
            PlaceBatchPrintImage(settings, picture.width(), picture.height(), 100, paper.device);
        // The picture as it is printed (a turn by 270 degrees clockwise).
        const QImage shown = place.rotate ? picture.transformed(QTransform().rotate(270)) : picture;
        // Converts printer dots to raster pixels. With a 600 DPI printer and a 60 DPI raster the
        // factor is 0.1, so dot 1200 lies at raster pixel 120.
        const double scale = static_cast<double>(dpi) / paper.device.logPixelsX;
        const double left = (paper.offsetX + place.x) * scale, top = (paper.offsetY + place.y) * scale;
        const double width = place.printWidth * scale, height = place.printHeight * scale;
        // With a margin of 3 pixels at the border and at the centre lines, a smaller rectangle
        // would leave next to nothing to sample.
        ASSERT_GT(width, 8);
        ASSERT_GT(height, 8);
        const int w = shown.width(), h = shown.height();
        const double margin = 3.0;  // raster pixels kept away from colour edges
        int bad = 0, checked = 0;
        auto check = [&](double px, double py) {
            // Maps a raster position back to a picture pixel, and the margin with it. For a
            // picture 1200 wide shown on 600 raster pixels, raster column 150 inside the rectangle
            // is picture column 300, and the margin of 3 becomes 6.
            const double sx = (px - left) / width * w, sy = (py - top) / height * h;
            const double edgeX = margin * w / width, edgeY = margin * h / height;
            // Points near the border or the two centre lines are left out: rasterising may blend
            // neighbouring colours there, and a mismatch would prove nothing.
            if (sx < edgeX || sy < edgeY || sx > w - edgeX || sy > h - edgeY ||
                std::abs(sx - w / 2.0) < edgeX || std::abs(sy - h / 2.0) < edgeY)
                return;
            const QRgb want = shown.pixel(static_cast<int>(sx), static_cast<int>(sy));
            const QRgb got = page.pixel(static_cast<int>(px), static_cast<int>(py));
            ++checked;
            // Every mismatch is counted, but only the first five are reported one by one, so a
            // misplaced picture does not flood the output.
            if (!Near(got, want) && ++bad <= 5)
                ADD_FAILURE() << "at " << int(px) << "," << int(py) << ": " << Rgb(got) << ", expected "
                              << Rgb(want);
        };
        // A grid of 21 by 21 points from edge to edge. Those on the border itself are dropped by
        // the check above.
        for (int i = 0; i <= 20; ++i)
            for (int j = 0; j <= 20; ++j)
                check(left + width * i / 20.0, top + height * j / 20.0);
        // Across every seam of the tiles, a band of rows or columns.
        for (int s = kBatchPrintTileStep; s < std::max(w, h); s += kBatchPrintTileStep) {
            // The seam position s is in picture pixels and is scaled to the raster below, while d
            // moves the sample up to two raster pixels to either side. A gap or overlap between
            // tiles would show in this band. A picture no larger than one tile step has no seam
            // and skips the loop.
            for (int d = -2; d <= 2; ++d)
                for (int k = 1; k < 40; ++k) {
                    // The picture may reach a seam in one direction only, so each axis is tested
                    // on its own. With a step of 500, a picture of 1200 by 400 would have seams at
                    // columns 500 and 1000 and none across its rows.
                    if (s < w)
                        check(left + s * width / w + d, top + height * k / 40.0);
                    if (s < h)
                        check(left + width * k / 40.0, top + s * height / h + d);
                }
        }
        EXPECT_EQ(bad, 0) << "of " << checked;
        // Guards against an empty success: if nearly all points were skipped, there would be no
        // mismatches either.
        EXPECT_GT(checked, 50);
        // White paper around it.
        const QRgb white = qRgb(255, 255, 255);
        const double out = 4;
        for (auto [px, py] :
             {std::pair{left - out, top + height / 2}, std::pair{left + width + out, top + height / 2},
              std::pair{left + width / 4, top - out}, std::pair{left + width / 4, top + height + out}}) {
            // A picture that fills the paper has no room outside it, so points off the raster page
            // are passed over.
            if (px < 0 || py < 0 || px >= page.width() || py >= page.height())
                continue;
            EXPECT_TRUE(Near(page.pixel(int(px), int(py)), white, 30))
                << "outside at " << int(px) << "," << int(py) << ": " << Rgb(page.pixel(int(px), int(py)));
        }
    }

    // Members are destroyed in reverse order, so the templates go before the host and the main
    // frame, and the printer setup goes before the print server that holds its queue. Keep that
    // order when adding members.
    PrivateCups cups;
    std::unique_ptr<C_PrinterSetup> printer;
    TestEnv env;
    MessageBoxRecorder boxes;
    CMDIFrameWnd main;
    HostDouble host;
    C_JobHost* previousHost = nullptr;
    std::vector<std::unique_ptr<CDocTemplate>> templates;
    fs::path folder;
};

// ---- The form ----

TEST_F(BatchPrintTest, TheFormShowsTheStoredSettingsAndDefaultsRestoreThem) {
    // The settings have to be stored before the view is opened, since the form is filled from them
    // at that time. Each value differs from what the Defaults button gives further down, so both
    // steps show a change.
    WriteSettingIntNamed(IDS_SEC_BATCH_PRINT, "FitToPage", 2);
    WriteSettingIntNamed(IDS_SEC_BATCH_PRINT, "CenterInPage", 0);
    WriteSettingIntNamed(IDS_SEC_BATCH_PRINT, "SingleJob", 1);
    WriteSettingIntNamed(IDS_SEC_BATCH_PRINT, "Resample", 2);
    WriteSettingStringNamed(IDS_SEC_BATCH_PRINT, "BatchPrintScaleW", "200");
    WriteSettingStringNamed(IDS_SEC_BATCH_PRINT, "BatchPrintScaleH", "0.1");
    C_BatchPrintView* view = OpenView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Checked(view, IDC_BPRINT_FIT_SIZE));
    EXPECT_FALSE(Checked(view, IDC_BPRINT_FIT_PAGE));
    EXPECT_FALSE(Checked(view, IDC_BPRINT_CENTER));
    // No value was stored for this one, so the check shows its default.
    EXPECT_TRUE(Checked(view, IDC_BPRINT_AUTO_ROTATE));
    EXPECT_TRUE(Checked(view, IDC_BPRINT_SINGLE_JOB));
    auto* resample = qobject_cast<QComboBox*>(view->GetFormItem(IDC_BPRINT_RESAMPLE));
    ASSERT_NE(resample, nullptr);
    ASSERT_EQ(resample->count(), 4);
    EXPECT_EQ(resample->currentText().toStdString(), "1/2 printer DPI");
    auto* width = dynamic_cast<C_FloatEdit*>(view->GetFormItem(IDC_BPRINT_WIDTH));
    auto* height = dynamic_cast<C_FloatEdit*>(view->GetFormItem(IDC_BPRINT_HEIGHT));
    ASSERT_TRUE(width && height);
    // The stored 200 and 0.1 lie outside the allowed sizes and appear as the nearest limits, 100
    // and 0.5.
    EXPECT_DOUBLE_EQ(width->GetValue(), 100);
    EXPECT_DOUBLE_EQ(height->GetValue(), 0.5);
    // An empty list keeps "Print" disabled.
    EXPECT_FALSE(Enabled(view, IDC_JOB_START));

    Click(view, IDC_JOB_DEFAULTS);
    EXPECT_TRUE(Checked(view, IDC_BPRINT_FIT_PAGE));
    EXPECT_TRUE(Checked(view, IDC_BPRINT_CENTER));
    EXPECT_FALSE(Checked(view, IDC_BPRINT_SINGLE_JOB));
    EXPECT_EQ(resample->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(width->GetValue(), 8);
    EXPECT_DOUBLE_EQ(height->GetValue(), 10);

    // What the form shows when the view goes is what the section keeps.
    Click(view, IDC_BPRINT_NO_SCALE);
    // The text is set without leaving the edit or pressing a button, so only the closing of the
    // view can carry it to the settings.
    width->setText("12.5");
    resample->setCurrentIndex(3);
    for (auto& templ : templates)
        templ->CloseAllDocuments();
    // Objects released with deleteLater go only when this event is delivered. Sending it here
    // makes sure that the views are gone, and their settings written, before the section is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_BATCH_PRINT, "FitToPage", -1), 0);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_BATCH_PRINT, "Resample", -1), 3);
    EXPECT_NEAR(ReadSettingDoubleNamed(IDS_SEC_BATCH_PRINT, "BatchPrintScaleW", 0), 12.5, 1e-4);
    // The section held 0 at the start. The 1 comes from the Defaults button, as nothing after it
    // touched this box.
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_BATCH_PRINT, "CenterInPage", -1), 1);
}

TEST_F(BatchPrintTest, PrintNeedsFilesAndAPrinter) {
    C_BatchPrintView* view = OpenView();
    ASSERT_NE(view, nullptr);
    AddFiles(view, {WritePicture(folder / "a.bmp", QuadrantPicture(40, 30))});
    EXPECT_TRUE(Enabled(view, IDC_JOB_START));
    host.printer = nullptr;
    // Swapping the pointer in the host notifies nobody, so the controls have to be brought up to
    // date by hand.
    view->UpdateControls();
    EXPECT_FALSE(Enabled(view, IDC_JOB_START));
    // Started anyway, nothing happens without a printer.
    view->StartJob();
    EXPECT_FALSE(view->IsJobRunning());
    EXPECT_EQ(view->GetJobList()->GetJobLog()->GetCount(), 0);
}

TEST_F(BatchPrintTest, PrintSetupOpensThePrintDialogOnTheHostsPrinter) {
    C_BatchPrintView* view = OpenView();
    ASSERT_NE(view, nullptr);
    std::string shown;
    // The click on the setup button does not return while the modal dialog is open. The answer
    // therefore runs from a timer inside the dialog's event loop. It has to be a named
    // std::function, because it schedules itself again.
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, answer);
            return;
        }
        // The name is copied before the dialog is rejected, as the click below returns after that
        // and the dialog may be gone. Had no dialog opened, the string would stay empty and the
        // comparison fail.
        shown = dialog->printer()->printerName().toStdString();
        dialog->reject();
    };
    QTimer::singleShot(20, answer);
    Click(view, IDC_BPRINT_PRINT_SETUP);
    EXPECT_EQ(shown, "paper");
    // Cancelled: the printer stays.
    ASSERT_NE(printer->GetDevNames(), nullptr);
    EXPECT_EQ(printer->GetDevNames()->device, "paper");
}

TEST_F(BatchPrintTest, ScaleToFitPageSurvivesTheJobFile) {
    C_BatchPrintView* view = OpenView();
    ASSERT_NE(view, nullptr);
    AddFiles(view, {WritePicture(folder / "a.bmp", QuadrantPicture(40, 30))});
    // Fit to page is already the default, so another choice is made first. The next click is then
    // a real change.
    Click(view, IDC_BPRINT_NO_SCALE);
    Click(view, IDC_BPRINT_FIT_PAGE);
    Click(view, IDC_BPRINT_SINGLE_JOB);
    // The form's state is put into the settings before the job file is written from them.
    view->ControlsToSettings();
    const fs::path job = env.Dir("jobs") / "fit.kbp";
    ASSERT_TRUE(view->SaveJobFile(job.string()));
    // The section says otherwise: the file's block wins.
    WriteSettingIntNamed(IDS_SEC_BATCH_PRINT, "FitToPage", 0);
    WriteSettingIntNamed(IDS_SEC_BATCH_PRINT, "SingleJob", 0);
    C_BatchPrintView* reopened = OpenView(job.string());
    ASSERT_NE(reopened, nullptr);
    // Opening the file loads its rows in a running job. The form is compared only after the one
    // row is there and the job has ended.
    ASSERT_TRUE(WaitFor(
        [&] { return reopened->GetJobList()->GetRowCount() == 1 && !reopened->IsJobRunning(); }, 20000));
    EXPECT_TRUE(Checked(reopened, IDC_BPRINT_FIT_PAGE));
    EXPECT_FALSE(Checked(reopened, IDC_BPRINT_NO_SCALE));
    EXPECT_TRUE(Checked(reopened, IDC_BPRINT_SINGLE_JOB));
    // The scaling value 1 stands for fit to page; the test at actual size expects 0.
    EXPECT_EQ(reopened->GetSettings().scaling, 1);
}

// ---- Printing ----

struct Pictures {
    // At 100 pixels per inch these print as 12 by 6, 4 by 8 and 0.2 by 0.16 inches at actual size:
    // one too wide for the upright page, one that fits upright, and one of a few pixels.
    QImage landscape = QuadrantPicture(1200, 600);
    QImage portrait = QuadrantPicture(400, 800);
    QImage tiny = QuadrantPicture(20, 16);

    // The three as BMPs in the folder, in this order.
    std::vector<fs::path> WriteTo(const fs::path& folder) const {
        return {WritePicture(folder / "landscape.bmp", landscape),
                WritePicture(folder / "portrait.bmp", portrait), WritePicture(folder / "tiny.bmp", tiny)};
    }
};

TEST_F(BatchPrintTest, EachFileIsItsOwnPrintJobAtActualSize) {
    if (!HaveOracle("pdftoppm"))
        GTEST_SKIP();
    const Pictures pictures;
    C_BatchPrintView* view = OpenView();
    ASSERT_NE(view, nullptr);
    AddFiles(view, pictures.WriteTo(folder));
    Click(view, IDC_BPRINT_NO_SCALE);
    // Three separate jobs are expected below, which holds only while this box is off. It is
    // checked here because the test relies on the default.
    ASSERT_FALSE(Checked(view, IDC_BPRINT_SINGLE_JOB));
    ASSERT_TRUE(Enabled(view, IDC_JOB_START));
    Click(view, IDC_JOB_START);
    ASSERT_TRUE(WaitForJobEnd(view));

    const std::vector<std::string> log = LogLines(view);
    EXPECT_TRUE(HasLineEnding(log, "reading " + (folder / "tiny.bmp").string()));
    EXPECT_TRUE(HasLineEnding(log, "printing " + (folder / "tiny.bmp").string()));
    EXPECT_TRUE(HasLineEnding(log, "End of log"));

    // The end of the view's job is not the arrival at the server, so the server is waited for
    // separately, up to a minute.
    const std::vector<fs::path> jobs = cups.WaitForJobs(3, 60s);
    ASSERT_EQ(jobs.size(), 3u);
    const Paper paper = PaperOf();
    const int dpi = 100;
    const BatchPrintSettings& settings = view->GetSettings();
    ASSERT_EQ(settings.scaling, 0);
    // The same order as in Pictures::WriteTo, so index i names both the print job and its picture.
    const QImage* expected[] = {&pictures.landscape, &pictures.portrait, &pictures.tiny};
    for (size_t i = 0; i < jobs.size(); ++i) {
        // Each job is rasterised into a folder of its own, so pages of one job cannot be taken for
        // those of another.
        const std::vector<QImage> pages =
            RasterisePdf(jobs[i], env.Dir("raster" + std::to_string(i)) / "page", dpi);
        ASSERT_EQ(pages.size(), 1u) << i;
        ExpectPlaced(pages[0], *expected[i], settings, paper, dpi, "job " + std::to_string(i));
    }
    // The landscape picture (12 inches wide) did not fit the page and was turned.
    EXPECT_TRUE(PlaceBatchPrintImage(settings, 1200, 600, 100, paper.device).rotate);
    // The counterpart: a picture that fits as it is must not be turned.
    EXPECT_FALSE(PlaceBatchPrintImage(settings, 20, 16, 100, paper.device).rotate);
}

TEST_F(BatchPrintTest, ASingleJobPrintsEveryFileAsOnePageOfOneDocument) {
    if (!HaveOracle("pdftoppm"))
        GTEST_SKIP();
    const Pictures pictures;
    C_BatchPrintView* view = OpenView();
    ASSERT_NE(view, nullptr);
    AddFiles(view, pictures.WriteTo(folder));
    Click(view, IDC_BPRINT_FIT_PAGE);
    Click(view, IDC_BPRINT_SINGLE_JOB);
    ASSERT_TRUE(Checked(view, IDC_BPRINT_AUTO_ROTATE));
    Click(view, IDC_JOB_START);
    ASSERT_TRUE(WaitForJobEnd(view));

    // Scaled to the page, even the tiny picture gives a large rectangle, so a coarser raster than
    // in the test at actual size still has enough pixels to sample.
    const int dpi = 60;
    const std::vector<QImage> pages = PrintedPages(cups, env.Dir("raster") / "page", dpi);
    ASSERT_EQ(pages.size(), 3u);
    // Asks for a second job that must not come. The wait runs out after two seconds, and one job
    // has to be all there is.
    EXPECT_TRUE(cups.WaitForJobs(2, 2s).size() == 1u);
    const Paper paper = PaperOf();
    const BatchPrintSettings& settings = view->GetSettings();
    // Page order has to follow the row order of the list.
    ExpectPlaced(pages[0], pictures.landscape, settings, paper, dpi, "landscape");
    ExpectPlaced(pages[1], pictures.portrait, settings, paper, dpi, "portrait");
    ExpectPlaced(pages[2], pictures.tiny, settings, paper, dpi, "tiny");
}

TEST_F(BatchPrintTest, StopInASingleJobPrintsNothing) {
    C_BatchPrintView* view = OpenView();
    ASSERT_NE(view, nullptr);
    AddFiles(view, {WritePicture(folder / "first.bmp", QuadrantPicture(300, 200)),
                    WritePicture(folder / "second.bmp", QuadrantPicture(200, 300)),
                    WritePicture(folder / "third.bmp", QuadrantPicture(50, 50))});
    Click(view, IDC_BPRINT_NO_SCALE);  // small pages: the stop is what counts here
    Click(view, IDC_BPRINT_SINGLE_JOB);
    // Held at the second file until Stop! was pressed.
    jobtest::HoldAtFile hold((folder / "second.bmp").string());
    Click(view, IDC_JOB_START);
    ASSERT_TRUE(jobtest::HoldAtFile::WaitHeld(30000));
    // A failed assertion inside ClickStop would leave only that function. The wrapper ends the
    // test here as well.
    ASSERT_NO_FATAL_FAILURE(jobtest::ClickStop(view));
    ASSERT_TRUE(WaitForJobEnd(view));

    const std::vector<std::string> log = LogLines(view);
    // The first file was already printed into the document and the third was never read, so the
    // stop fell in the middle of the open document. That is the case in which pages already drawn
    // must be thrown away.
    EXPECT_TRUE(HasLineEnding(log, "printing " + (folder / "first.bmp").string()));
    EXPECT_FALSE(HasLineEnding(log, "reading " + (folder / "third.bmp").string()));
    EXPECT_TRUE(HasLineEnding(log, "Process stopped by user request"));
    // Nothing reached the queue, and no spooled PDF was left behind.
    EXPECT_TRUE(cups.WaitForJobs(1, 3s).empty());
    for (const fs::path& dir : {cups.JobFolder(), env.Dir("tmp")}) {
        // A folder that was never created holds no leftovers, and iterating over it would throw.
        if (!fs::exists(dir))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    }
}

TEST_F(BatchPrintTest, APrinterThatIsGoneLogsTheContextErrorAndTheJobEnds) {
    C_BatchPrintView* view = OpenView();
    ASSERT_NE(view, nullptr);
    AddFiles(view, {WritePicture(folder / "a.bmp", QuadrantPicture(40, 30))});
    // The queue goes after the files were added, while the host still has its printer setup. The
    // button therefore still starts the job, and the error appears only when the job asks for a
    // device context.
    cups.Remove("paper");
    Click(view, IDC_JOB_START);
    ASSERT_TRUE(WaitForJobEnd(view));
    const std::vector<std::string> log = LogLines(view);
    EXPECT_TRUE(HasLineEnding(log, "Error creating printer device context"));
    // The context is made before the first file is read, so a failure must leave no reading line,
    // while the log is still closed properly.
    EXPECT_FALSE(HasLineEnding(log, "reading " + (folder / "a.bmp").string()));
    EXPECT_TRUE(HasLineEnding(log, "End of log"));
}

}  // namespace batch_print_test
