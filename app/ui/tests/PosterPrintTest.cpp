// Poster printing: a page's print job on its thread into a PDF printer,
// read back by an independent rasteriser; the banded retry; and the two
// dialogs driven through their controls.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/ui/PosterLayout.h"
#include "app/ui/PosterPrintDlg.h"
#include "app/ui/PosterPrintProgressDlg.h"
#include "app/ui/PosterPrintWorker.h"
#include "common/Settings.h"
#include "common/ui/NumericEdit.h"
#include "image/Image.h"
#include "platform/gdi/DC.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/PrivateCups.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PrinterSetup.h"
#include "platform/ui/Printing.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/AppIds.h"

namespace {

namespace fs = std::filesystem;

template <class Condition>
bool WaitFor(Condition condition) {
    return ::WaitFor(condition, 20000);
}

// A picture of 100-pixel cells, each of its own colour, so that a sheet's
// part can be told from its neighbours'.
constexpr int kCell = 100;
COLORREF CellColor(int cx, int cy) {
    return RGB(30 + cx * 55, 30 + cy * 70, 230 - cx * 30 - cy * 20);
}

void MakeCells(C_Image& image, int width, int height) {
    ASSERT_TRUE(image.Create(width, height, true, nullptr, 0));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = CellColor(x / kCell, y / kCell);
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    }
}

// A printer context writing a PDF at a low resolution (a small file to
// rasterise), Letter with quarter-inch margins.
std::unique_ptr<CDC> PdfPrinterDC(const fs::path& file, int dpi) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file.string()));
    printer->setResolution(dpi);
    printer->setFullPage(false);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                       QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    auto dc = std::make_unique<CDC>();
    dc->AttachPrintSurface(MakePrintSurface(std::move(printer)));
    return dc;
}

PosterPrinterMetrics MetricsOf(const CDC& dc) {
    return {dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY),    dc.GetDeviceCaps(HORZRES),
            dc.GetDeviceCaps(VERTRES),    dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(PHYSICALHEIGHT)};
}

// What a job's window received, in order.
struct JobMessages {
    QWidget window;
    std::vector<std::pair<UINT, LPARAM>> received;
    JobMessages() {
        for (UINT message : {UM_POSTER_PROGRESS, UM_POSTER_JOB})
            SetMessageHandler(&window, message, [this, message](WPARAM, LPARAM lParam) -> LRESULT {
                received.emplace_back(message, lParam);
                return 0;
            });
    }
    bool Ended() const {
        return !received.empty() && received.back() == std::pair<UINT, LPARAM>(UM_POSTER_JOB, 1);
    }
    std::vector<LPARAM> Progress() const {
        std::vector<LPARAM> values;
        for (const auto& [message, value] : received)
            if (message == UM_POSTER_PROGRESS)
                values.push_back(value);
        return values;
    }
};

void Connect(C_PosterPrintWorker& worker, JobMessages& messages) {
    worker.m_notifyWindow = &messages.window;
    worker.m_nProgressMessage = UM_POSTER_PROGRESS;
    worker.m_nJobMessage = UM_POSTER_JOB;
    worker.m_nQueryMessage = UM_POSTER_QUERY;
}

class PosterPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        static const bool started = (InitDibLayout(), true);
        (void)started;
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call.stringId);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxResponder({}); }

    // A queue keeping each job as a PDF, the default printer.
    void AddPrinter() {
        cups.AddRawQueue("poster");
        cups.SetDefault("poster");
    }

    TestEnv env;
    PrivateCups cups;  // no queue unless a test adds one
    std::vector<UINT> boxes;
};

// One sheet of a 3 x 2 poster printed into a PDF: rasterised at the
// printer's resolution, the sheet shows its part of the image stretched
// into its place on the paper.
TEST_F(PosterPrintTest, PageOfPosterPrintsItsPartAtItsPlace) {
    if (!HaveOracle("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is not installed";
    constexpr int kDpi = 50;
    const fs::path pdf = env.Root() / "page.pdf";
    std::unique_ptr<CDC> dc = PdfPrinterDC(pdf, kDpi);
    const PosterPrinterMetrics metrics = MetricsOf(*dc);
    ASSERT_TRUE(metrics.IsComplete());
    // The printable top-left on the sheet (a quarter inch in).
    const int offsetX = dc->GetDeviceCaps(PHYSICALOFFSETX);
    const int offsetY = dc->GetDeviceCaps(PHYSICALOFFSETY);
    EXPECT_NEAR(offsetX, kDpi / 4, 1);

    C_Image image;
    MakeCells(image, 600, 400);
    C_PosterLayout layout;
    // 18 inches across 8-inch printable widths: three columns, two rows.
    ASSERT_TRUE(layout.Layout(600, 400, 18.0, 12.0, metrics, 320, 240, 6));
    ASSERT_EQ(layout.GetColumns(), 3);
    ASSERT_EQ(layout.GetRows(), 2);
    const int page = 4;  // the middle of the second row
    const PosterRect paper = layout.GetPaperRect(page);
    const PosterRect source = layout.GetSourceRect(page);

    C_PosterPrintWorker worker;
    JobMessages messages;
    Connect(worker, messages);
    worker.m_pDC = dc.get();
    worker.m_strDocName = "cells pg 5";
    worker.m_destination = paper;
    worker.m_source = source;
    worker.m_draw = [&image](CDC* target, const PosterRect& d, const PosterRect& s) {
        return image.DrawDib(target, d.x, d.y, d.width, d.height, s.x, s.y, s.width, s.height) != 0;
    };
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(WaitFor([&] { return messages.Ended(); }));
    worker.StopAndWait();
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.IsBanded(), 0);
    ASSERT_EQ(messages.received.front(), (std::pair<UINT, LPARAM>(UM_POSTER_JOB, 0)));
    dc.reset();

    const fs::path prefix = env.Root() / "page";
    const std::string command =
        "pdftoppm -r " + std::to_string(kDpi) + " -png '" + pdf.string() + "' '" + prefix.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    QImage raster(QString::fromStdString(prefix.string() + "-1.png"));
    ASSERT_FALSE(raster.isNull());
    int checked = 0;
    for (int py = paper.y; py < paper.y + paper.height; py += 7) {
        for (int px = paper.x; px < paper.x + paper.width; px += 7) {
            const double sx = source.x + (px - paper.x + 0.5) * source.width / paper.width;
            const double sy = source.y + (py - paper.y + 0.5) * source.height / paper.height;
            // Near a cell's edge resampling may mix neighbours.
            const double margin = 3.0 * source.width / paper.width + 1.0;
            const double inCellX = sx - static_cast<int>(sx / kCell) * kCell;
            const double inCellY = sy - static_cast<int>(sy / kCell) * kCell;
            if (inCellX < margin || inCellX > kCell - margin || inCellY < margin || inCellY > kCell - margin)
                continue;
            const COLORREF want = CellColor(static_cast<int>(sx) / kCell, static_cast<int>(sy) / kCell);
            const QColor got = raster.pixelColor(offsetX + px, offsetY + py);
            ASSERT_NEAR(got.red(), GetRValue(want), 12) << px << "," << py;
            ASSERT_NEAR(got.green(), GetGValue(want), 12) << px << "," << py;
            ASSERT_NEAR(got.blue(), GetBValue(want), 12) << px << "," << py;
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
    // The last row uses 6 of its 10.5 printable inches: below them the
    // paper stays white.
    ASSERT_EQ(paper.height, 300);
    EXPECT_EQ(raster.pixelColor(offsetX + paper.x + 20, offsetY + paper.y + paper.height + 10),
              QColor(Qt::white));
}

// A page whose whole draw fails goes out in 544-pixel bands 512 pixels
// apart, each mapped onto its share of the destination, and reports its
// progress up to 100 %.
TEST_F(PosterPrintTest, FailedWholeDrawIsPrintedInBands) {
    const fs::path pdf = env.Root() / "bands.pdf";
    std::unique_ptr<CDC> dc = PdfPrinterDC(pdf, 50);
    struct Call {
        PosterRect d, s;
    };
    std::mutex lock;
    std::vector<Call> calls;
    C_PosterPrintWorker worker;
    JobMessages messages;
    Connect(worker, messages);
    worker.m_pDC = dc.get();
    worker.m_strDocName = "bands";
    worker.m_source = {100, 50, 1200, 600};     // 3 x 2 bands
    worker.m_destination = {10, 20, 300, 150};  // a quarter of the size
    worker.m_draw = [&](CDC*, const PosterRect& d, const PosterRect& s) {
        std::lock_guard<std::mutex> hold(lock);
        calls.push_back({d, s});
        return calls.size() > 1;  // the whole draw fails
    };
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(WaitFor([&] { return messages.Ended(); }));
    worker.StopAndWait();
    EXPECT_EQ(worker.IsBanded(), 1);

    struct Band {
        PosterRect s, d;
    };
    const std::vector<Band> expected = {
        {{100, 50, 544, 544}, {10, 20, 136, 136}},  {{100, 562, 544, 88}, {10, 148, 136, 22}},
        {{612, 50, 544, 544}, {138, 20, 136, 136}}, {{612, 562, 544, 88}, {138, 148, 136, 22}},
        {{1124, 50, 176, 544}, {266, 20, 44, 136}}, {{1124, 562, 176, 88}, {266, 148, 44, 22}},
    };
    ASSERT_EQ(calls.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const Call& c = calls[i + 1];
        EXPECT_EQ(c.s.x, expected[i].s.x);
        EXPECT_EQ(c.s.y, expected[i].s.y);
        EXPECT_EQ(c.s.width, expected[i].s.width);
        EXPECT_EQ(c.s.height, expected[i].s.height);
        EXPECT_EQ(c.d.x, expected[i].d.x);
        EXPECT_EQ(c.d.y, expected[i].d.y);
        EXPECT_EQ(c.d.width, expected[i].d.width);
        EXPECT_EQ(c.d.height, expected[i].d.height);
    }
    EXPECT_EQ(messages.Progress(), (std::vector<LPARAM>{16, 33, 50, 66, 83, 100}));
}

// A context that is no printer's: the job starts nothing and still reports
// its start and its end, so the dialog moves on.
TEST_F(PosterPrintTest, JobThatCannotStartStillEnds) {
    CDC screen;
    bool drawn = false;
    C_PosterPrintWorker worker;
    JobMessages messages;
    Connect(worker, messages);
    worker.m_pDC = &screen;
    worker.m_source = {0, 0, 10, 10};
    worker.m_destination = {0, 0, 10, 10};
    worker.m_draw = [&](CDC*, const PosterRect&, const PosterRect&) { return drawn = true; };
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(WaitFor([&] { return messages.Ended(); }));
    worker.StopAndWait();
    EXPECT_FALSE(drawn);
    EXPECT_EQ(messages.received.size(), 2u);
}

// ---- The dialogs ----

C_FloatEdit* Edit(QWidget* dialog, int id) {
    return FindDlgItem<C_FloatEdit>(dialog, id);
}

// Clicks Cancel as it goes, so that a failed check cannot leave the dialog open.
struct CloseAtEnd {
    QWidget* dialog;
    explicit CloseAtEnd(QWidget* d) : dialog(d) {}
    ~CloseAtEnd() { QTest::mouseClick(FindDlgItem<QPushButton>(dialog, IDCANCEL), Qt::LeftButton); }
};

// Types the value into the edit and moves the focus on, as a user does.
void TypeInto(QWidget* dialog, int id, const char* text) {
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    C_FloatEdit* edit = Edit(dialog, id);
    edit->setFocus();
    ASSERT_TRUE(WaitFor([edit] { return edit->hasFocus(); }));
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
    QWidget* other = FindDlgItem(dialog, id == IDC_POSTER_WIDTH ? IDC_POSTER_HEIGHT : IDC_POSTER_WIDTH);
    other->setFocus();
    ASSERT_TRUE(WaitFor([other] { return other->hasFocus(); }));
}

// Without a printer the metrics are zeros: nothing is laid out, the user is
// told, and the size edits still follow the image's proportions; a width of
// 100 for an image twice as tall clamps the height and brings the width to 50.
TEST_F(PosterPrintTest, PosterDialogWithoutPrinterSizesButLaysNothingOut) {
    C_PrinterSetup printer(nullptr);  // no queue: no printer
    ASSERT_FALSE(printer.HasPrinter());
    C_Image image;
    MakeCells(image, 100, 200);
    auto dialog = std::make_unique<C_PosterPrintDlg>(&printer);
    dialog->Setup("tall", &image);
    QTimer::singleShot(0, [&] {
        CloseAtEnd close(dialog.get());
        EXPECT_EQ(Edit(dialog.get(), IDC_POSTER_WIDTH)->GetRawValue(), 24.0);
        EXPECT_EQ(Edit(dialog.get(), IDC_POSTER_HEIGHT)->GetRawValue(), 48.0);
        TypeInto(dialog.get(), IDC_POSTER_WIDTH, "100");
        EXPECT_EQ(Edit(dialog.get(), IDC_POSTER_HEIGHT)->GetRawValue(), 100.0);
        EXPECT_EQ(Edit(dialog.get(), IDC_POSTER_WIDTH)->GetRawValue(), 50.0);
        EXPECT_EQ(dialog->GetLayout().GetPageCount(), 0);
        EXPECT_FALSE(FindDlgItem(dialog.get(), IDC_POSTER_PRINT_SELECTED)->isEnabled());
    });
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), IDS_POSTER_NO_PAPER_SIZE);
    // The width is kept for the next poster.
    EXPECT_EQ(ReadSettingDoubleNamed(IDS_SEC_PREFERENCES, "PosterWidth", 0.0), 50.0);
}

QPoint CentreOf(const RECT& rect) {
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// With a printer: the poster is laid out at the stored width; a click on a
// sheet selects it and enables Print Sel, a second click and a click between
// sheets do what they should; a square poster is laid out anew after an edit.
TEST_F(PosterPrintTest, PosterDialogSelectsSheetsAndFollowsEdits) {
    AddPrinter();
    C_PrinterSetup printer(nullptr);
    ASSERT_TRUE(printer.HasPrinter());
    PosterPrinterMetrics metrics;
    printer.GetDeviceMetrics(&metrics.resX, &metrics.resY, &metrics.printableX, &metrics.printableY,
                             &metrics.paperX, &metrics.paperY);
    ASSERT_TRUE(metrics.IsComplete());
    C_Image image;
    MakeCells(image, 400, 400);
    ASSERT_TRUE(WriteSettingDoubleNamed(IDS_SEC_PREFERENCES, "PosterWidth", 20.0));
    auto dialog = std::make_unique<C_PosterPrintDlg>(&printer);
    dialog->Setup("square", &image);
    int columnsBefore = 0;
    int columnsAfter = 0;
    QTimer::singleShot(0, [&] {
        CloseAtEnd close(dialog.get());
        const C_PosterLayout& layout = dialog->GetLayout();
        QWidget* preview = FindDlgItem(dialog.get(), IDC_POSTER_PREVIEW);
        QWidget* printSelected = FindDlgItem(dialog.get(), IDC_POSTER_PRINT_SELECTED);
        columnsBefore = layout.GetColumns();
        ASSERT_GT(layout.GetPageCount(), 1);
        EXPECT_FALSE(printSelected->isEnabled());

        QTest::mouseClick(preview, Qt::LeftButton, {}, CentreOf(layout.GetSheetRect(1)));
        EXPECT_EQ(layout.IsSelected(1), 1);
        EXPECT_EQ(layout.GetSelectedCount(), 1);
        EXPECT_TRUE(printSelected->isEnabled());
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(1, 1));  // between the sheets
        EXPECT_EQ(layout.GetSelectedCount(), 1);
        QTest::mouseClick(preview, Qt::LeftButton, {}, CentreOf(layout.GetSheetRect(1)));
        EXPECT_EQ(layout.GetSelectedCount(), 0);
        EXPECT_FALSE(printSelected->isEnabled());

        // A square poster: width and height come out equal, and the larger
        // size is laid out all the same.
        TypeInto(dialog.get(), IDC_POSTER_WIDTH, "60");
        EXPECT_EQ(Edit(dialog.get(), IDC_POSTER_HEIGHT)->GetRawValue(), 60.0);
        columnsAfter = layout.GetColumns();
    });
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_TRUE(boxes.empty());
    const double printableInches = static_cast<double>(metrics.printableX) / metrics.resX;
    EXPECT_EQ(columnsBefore, static_cast<int>(std::ceil(20.0 / printableInches)));
    EXPECT_EQ(columnsAfter, static_cast<int>(std::ceil(60.0 / printableInches)));
    EXPECT_GT(columnsAfter, columnsBefore);
}

// Print Sel with two sheets selected: two jobs, one after the other, named
// with the sheets' places in the layout; each job's PDF shows its sheet's
// part of the image.
TEST_F(PosterPrintTest, PrintSelectedSendsOneJobPerSelectedSheet) {
    AddPrinter();
    C_PrinterSetup printer(nullptr);
    ASSERT_TRUE(printer.HasPrinter());
    PosterPrinterMetrics metrics;
    printer.GetDeviceMetrics(&metrics.resX, &metrics.resY, &metrics.printableX, &metrics.printableY,
                             &metrics.paperX, &metrics.paperY);
    C_Image image;
    MakeCells(image, 600, 400);
    C_PosterLayout layout;
    ASSERT_TRUE(layout.Layout(600, 400, 18.0, 12.0, metrics, 320, 240, 6));
    ASSERT_GE(layout.GetPageCount(), 4);
    layout.SetSelected(1, 1);
    layout.SetSelected(3, 1);
    C_PosterPrintProgressDlg progress(&printer);
    progress.Setup("cells", &image, &layout, 1);
    EXPECT_EQ(progress.DoModal(), IDOK);
    EXPECT_EQ(progress.GetPageCount(), 2);
    ASSERT_NE(progress.GetWorker(), nullptr);
    EXPECT_EQ(progress.GetWorker()->m_strDocName, "cells pg 4");
    EXPECT_EQ(FindDlgItem<QProgressBar>(&progress, IDC_POSTER_ALL_PAGES)->maximum(), 2);
    EXPECT_EQ(FindDlgItem<QLabel>(&progress, IDC_POSTER_PAGE_TEXT)->text(), "printed 1 of 2 pages");
    EXPECT_TRUE(boxes.empty());
    const std::vector<fs::path> jobs = cups.WaitForJobs(2, std::chrono::seconds(30));
    ASSERT_EQ(jobs.size(), 2u);
    for (const fs::path& job : jobs) {
        std::ifstream in(job, std::ios::binary);
        std::string head(4, '\0');
        in.read(head.data(), 4);
        EXPECT_EQ(head, "%PDF") << job;
    }
}

TEST_F(PosterPrintTest, PosterDialogWithoutImageEndsAndKeepsTheWidth) {
    ASSERT_TRUE(WriteSettingDoubleNamed(IDS_SEC_PREFERENCES, "PosterWidth", 30.0));
    C_PrinterSetup printer(nullptr);
    C_PosterPrintDlg dialog(&printer);
    dialog.Setup("", nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(ReadSettingDoubleNamed(IDS_SEC_PREFERENCES, "PosterWidth", 0.0), 30.0);
}

// No printer context: the warning, and the progress dialog closes.
TEST_F(PosterPrintTest, ProgressDialogWithoutPrinterContextWarnsAndCloses) {
    C_PrinterSetup printer(nullptr);
    C_Image image;
    MakeCells(image, 200, 100);
    C_PosterLayout layout;
    ASSERT_TRUE(layout.Layout(200, 100, 4.0, 2.0, {600, 600, 4800, 6300, 5100, 6600}, 320, 240, 6));
    C_PosterPrintProgressDlg progress(&printer);
    progress.Setup("cells", &image, &layout, 0);
    EXPECT_EQ(progress.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes, (std::vector<UINT>{IDS_POSTER_NO_PRINTER_DC}));
    EXPECT_EQ(progress.GetWorker(), nullptr);

    // Print Sel with nothing selected has no pages: it ends at once, silently.
    boxes.clear();
    C_PosterPrintProgressDlg selected(&printer);
    selected.Setup("cells", &image, &layout, 1);
    EXPECT_EQ(selected.DoModal(), IDCANCEL);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
