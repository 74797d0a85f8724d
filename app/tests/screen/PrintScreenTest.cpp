// Printing in the real program on an X display, as a new user prints: a
// private print server with one raw queue as the default, a PNG of colour
// blocks opened from the command line, File > Print picked from the menu bar
// and the print dialog's Print button clicked; the job's page, rasterised
// with pdftoppm, shows the picture at its natural size (the fresh profile's
// 72 per inch for a PNG) at the printable top-left of the paper and nothing
// else. File > Print Preview then shows that page in Qt's preview window and
// sends no job. Last, a new start of the real Quorvist with "/p" and the
// picture prints the same page without a dialog and ends by itself. Exit code
// 0 when every check passes; with QV_SCREEN_SHOTS naming a folder, the screen
// with the print dialog and with the preview is kept there (print-dialog,
// print-preview), and the pages of a failed check.
//
//   qv_print_screen_test <work folder>   (pdftoppm and lp on the PATH, cupsd installed)

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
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
#include "app/tests/screen/ScreenPicture.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/testing/PrivateCups.h"
#include "platform/ui/View.h"
#include "view/ImageView.h"

// Last: they bring Xlib, whose macros clash with Qt's names.
#include "app/tests/screen/ProgramScreen.h"
// After ProgramScreen.h.
#include "app/tests/screen/MenuScreen.h"
#include "app/tests/screen/ProgramMenus.h"

namespace print_screen_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kQueue[] = "paper";
// Blocks of 120 x 108 pixels, three across and two down: 5 x 3 inches at the
// 72 per inch a picture without a resolution of its own (PNG) takes in a
// fresh profile.
constexpr int kColumns = 3, kRows = 2;
constexpr int kBlockWidth = 120, kBlockHeight = 108;
constexpr int kWidth = kColumns * kBlockWidth, kHeight = kRows * kBlockHeight;
constexpr double kPictureResolution = 72.0;
const COLORREF kBlocks[kRows * kColumns] = {RGB(220, 30, 30),  RGB(30, 160, 40),  RGB(30, 40, 220),
                                            RGB(235, 200, 20), RGB(190, 30, 190), RGB(40, 40, 40)};
// pdftoppm's resolution for the job's page: a picture inch is 100 of its pixels.
constexpr int kRasterDpi = 100;
// Resampling and the PDF's image compression move a colour this far at most.
constexpr int kTolerance = 40;
// Paper counts as white down to this level in every channel.
constexpr int kWhiteLevel = 230;
constexpr int kJobWaitMs = 60000;
constexpr int kPrintStartLimitMs = 120000;

bool Near(unsigned rgb, COLORREF expected, int tolerance = kTolerance) {
    return std::abs(int((rgb >> 16) & 0xFF) - GetRValue(expected)) <= tolerance &&
           std::abs(int((rgb >> 8) & 0xFF) - GetGValue(expected)) <= tolerance &&
           std::abs(int(rgb & 0xFF) - GetBValue(expected)) <= tolerance;
}

bool White(unsigned rgb) {
    return int((rgb >> 16) & 0xFF) >= kWhiteLevel && int((rgb >> 8) & 0xFF) >= kWhiteLevel &&
           int(rgb & 0xFF) >= kWhiteLevel;
}

// The picture: each block one flat colour.
bool WriteBlocks(const std::string& path) {
    return WritePicture(path, kWidth, kHeight, FORMAT_PNG, [](C_Image& image) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const COLORREF c = kBlocks[(y / kBlockHeight) * kColumns + x / kBlockWidth];
                BYTE* p = image.GetPixelAddress(x, y);
                p[0] = GetBValue(c);
                p[1] = GetGValue(c);
                p[2] = GetRValue(c);
            }
    });
}

// A page or a part of the screen as rows of 0xRRGGBB, and where on it the
// picture is expected (x, y, width, height in its pixels).
struct Placed {
    const Shot& shot;
    double x, y, width, height;
};

// Picture pixels off their block's colour: every third one of each block,
// `inset` pixels in from the block's edges; -1 when a block lies outside the
// shot.
int OffColour(const Placed& p, double inset) {
    const double blockWidth = p.width / kColumns, blockHeight = p.height / kRows;
    int off = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const int left = int(std::ceil(p.x + column * blockWidth + inset));
            const int top = int(std::ceil(p.y + row * blockHeight + inset));
            const int right = int(std::floor(p.x + (column + 1) * blockWidth - inset));
            const int bottom = int(std::floor(p.y + (row + 1) * blockHeight - inset));
            if (left < 0 || top < 0 || right >= p.shot.width || bottom >= p.shot.height || left >= right ||
                top >= bottom)
                return -1;
            for (int y = top; y <= bottom; y += 3)
                for (int x = left; x <= right; x += 3)
                    off += !Near(p.shot.At(x, y), kBlocks[row * kColumns + column]);
        }
    return off;
}

// Pixels of the shot's rectangle [left, right) x [top, bottom), outside the
// picture grown by `margin`, that are not white.
int NotWhiteOutside(const Placed& p, double margin, int left, int top, int right, int bottom) {
    int notWhite = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, p.shot.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, p.shot.width); ++x) {
            const bool inside = x >= p.x - margin && x < p.x + p.width + margin && y >= p.y - margin &&
                                y < p.y + p.height + margin;
            notWhite += !inside && !White(p.shot.At(x, y));
        }
    return notWhite;
}

Shot ShotOf(const QImage& image) {
    Shot shot;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    shot.width = rgb.width();
    shot.height = rgb.height();
    shot.pixels.reserve(std::size_t(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels.push_back(rgb.pixel(x, y) & 0xFFFFFF);
    return shot;
}

Shot WholeScreen(::Display* dpy) {
    Pump(400);
    XSync(dpy, False);
    return GrabRect(dpy, 0, 0, DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)));
}

// The job files once there are count of them, the program running meanwhile.
std::vector<fs::path> JobsOnceThere(const PrivateCups& cups, std::size_t count) {
    QElapsedTimer clock;
    clock.start();
    std::vector<fs::path> jobs = cups.WaitForJobs(count, 0ms);
    while (jobs.size() < count && clock.elapsed() < kJobWaitMs) {
        Pump(200);
        jobs = cups.WaitForJobs(count, 0ms);
    }
    return jobs;
}

// The job's pages rasterised at kRasterDpi into the folder; none (said) when
// pdftoppm fails.
std::vector<QImage> Rasterise(const fs::path& job, const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const QString prefix = QString::fromStdString((folder / "page").string());
    const int status = QProcess::execute(
        QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kRasterDpi),
                                     QStringLiteral("-png"), QString::fromStdString(job.string()), prefix});
    Check(status == 0, "pdftoppm rasterises " + job.filename().string());
    std::vector<QImage> pages;
    const QStringList files = QDir(QString::fromStdString(folder.string()))
                                  .entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        pages.emplace_back(QString::fromStdString(folder.string()) + QLatin1Char('/') + file);
    return pages;
}

// The paper's printable rectangle in inches as the queue gives it for the
// page size, by Qt's own description of the queue.
QRectF PrintableInches(const QPageSize& size) {
    QPrinter printer(QPrinterInfo::printerInfo(QString::fromLatin1(kQueue)), QPrinter::HighResolution);
    printer.setFullPage(false);
    printer.setPageSize(size);
    return printer.pageLayout().paintRect(QPageLayout::Inch);
}

// The one page of the job: the picture at its natural size at the printable
// top-left, each block its colour, white elsewhere. `what` names the job in
// the checks; the page is kept as <what>-page when one fails. The page's
// paper size; invalid without a page.
QPageSize CheckJobPage(const fs::path& job, const fs::path& folder, const std::string& what) {
    const int failuresBefore = g_failures;
    const std::vector<QImage> pages = Rasterise(job, folder);
    Check(pages.size() == 1, what + " is one page (" + std::to_string(pages.size()) + ")");
    if (pages.empty())
        return {};
    const QImage& page = pages.front();
    const QSizeF inches(double(page.width()) / kRasterDpi, double(page.height()) / kRasterDpi);
    const QPageSize size(inches, QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
    Check(size.id() != QPageSize::Custom, what + "'s page is a paper size (" + size.name().toStdString() +
                                              ", " + std::to_string(page.width()) + " x " +
                                              std::to_string(page.height()) + " pixels)");
    const QRectF printable = PrintableInches(size);
    const Shot shot = ShotOf(page);
    const Placed placed{shot, printable.left() * kRasterDpi, printable.top() * kRasterDpi,
                        kWidth / kPictureResolution * kRasterDpi, kHeight / kPictureResolution * kRasterDpi};
    std::fprintf(
        stderr, "   %s: the picture expected at %.1f, %.1f, %.1f x %.1f (printable offset %.3f, %.3f in)\n",
        what.c_str(), placed.x, placed.y, placed.width, placed.height, printable.left(), printable.top());
    const int off = OffColour(placed, 4);
    Check(off == 0, what + "'s page shows each colour block at the natural size at the printable top-left (" +
                        std::to_string(off) + " pixels off)");
    const int notWhite = NotWhiteOutside(placed, 2, 0, 0, shot.width, shot.height);
    Check(notWhite == 0,
          what + "'s page is white around the picture (" + std::to_string(notWhite) + " pixels are not)");
    if (g_failures > failuresBefore)
        KeepShot(shot, (what + "-page").c_str());
    return size;
}

// The bounding box of the preview's white paper in the shot; empty when it
// shows none. The page is the widest run of white across the shot's rows.
QRect PaperIn(const Shot& shot) {
    int bestLeft = 0, bestWidth = 0, bestRow = -1;
    for (int y = 0; y < shot.height; y += 2) {
        int run = 0;
        for (int x = 0; x <= shot.width; ++x) {
            if (x < shot.width && shot.At(x, y) == 0xFFFFFF) {
                ++run;
                continue;
            }
            if (run > bestWidth) {
                bestWidth = run;
                bestLeft = x - run;
                bestRow = y;
            }
            run = 0;
        }
    }
    if (bestRow < 0 || bestWidth < 50)
        return {};
    // Up and down the page's left column of white as far as it goes.
    const int column = bestLeft + 1;
    int top = bestRow, bottom = bestRow;
    while (top > 0 && shot.At(column, top - 1) == 0xFFFFFF)
        --top;
    while (bottom + 1 < shot.height && shot.At(column, bottom + 1) == 0xFFFFFF)
        ++bottom;
    return QRect(bestLeft, top, bestWidth, bottom - top + 1);
}

// The preview's page: the picture where the page's printable top-left is,
// scaled as the page is, each block its colour and white right of it.
void CheckPreview(const Shot& shown, const QPageSize& paper) {
    const QRect page = PaperIn(shown);
    Check(!page.isEmpty(), "the preview shows a white page");
    if (page.isEmpty())
        return;
    const QSizeF inches = paper.size(QPageSize::Inch);
    const double scale = page.width() / inches.width();
    const QRectF printable = PrintableInches(paper);
    const Placed placed{shown, page.left() + printable.left() * scale, page.top() + printable.top() * scale,
                        kWidth / kPictureResolution * scale, kHeight / kPictureResolution * scale};
    std::fprintf(
        stderr, "   the preview's page at %d, %d, %d x %d; the picture expected at %.1f, %.1f, %.1f x %.1f\n",
        page.left(), page.top(), page.width(), page.height(), placed.x, placed.y, placed.width,
        placed.height);
    Check(placed.width > 60, "the preview shows the picture large enough to see its blocks");
    // Blocks shown this small blur at their edges: their middles count.
    const int off = OffColour(placed, std::min(placed.width / kColumns, placed.height / kRows) / 5);
    Check(off == 0, "the preview shows each colour block where the page puts the picture (" +
                        std::to_string(off) + " pixels off)");
    const int right = int(placed.x + placed.width);
    const int notWhite =
        NotWhiteOutside(placed, 3, right, int(placed.y), page.right() - int(printable.left() * scale),
                        int(placed.y + placed.height));
    Check(notWhite == 0, "the preview's page is white right of the picture (" + std::to_string(notWhite) +
                             " pixels are not)");
}

// A button of the dialog's button box with the role; null when none shows.
QAbstractButton* ButtonOf(QWidget* dialog, QDialogButtonBox::ButtonRole role) {
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == role && button->isVisible())
                return button;
    return nullptr;
}

// Qt's print and preview dialogs, which the test expects.
bool IsPrintDialog(QWidget* modal) {
    return qobject_cast<QPrintDialog*>(modal) || qobject_cast<QPrintPreviewDialog*>(modal);
}

// Waits (running the program) until the window hides; false after 10 s.
bool WaitHidden(QWidget* window) {
    for (int i = 0; i < 100 && window->isVisible(); ++i)
        Pump(100);
    return !window->isVisible();
}

// File > Print from the menu bar and Print clicked in the print dialog: the
// queue's job shows the picture. The job's paper; invalid without a job.
QPageSize PrintByMenu(::Display* dpy, CMainFrame* frame, const PrivateCups& cups, const fs::path& folder) {
    bool dialogShown = false, clicked = false, ended = false;
    std::string printer;
    OnModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        dialogShown = dialog != nullptr;
        if (!dialog) {
            modal->close();
            return;
        }
        printer = dialog->printer()->printerName().toStdString();
        KeepShot(WholeScreen(dpy), "print-dialog");
        QAbstractButton* print = ButtonOf(dialog, QDialogButtonBox::AcceptRole);
        clicked = print && print->isEnabled() && print->text().contains(QStringLiteral("Print"));
        if (clicked)
            ClickWidget(dpy, print, print->rect().center());
        ended = WaitHidden(dialog);
        if (!ended)
            dialog->reject();
    });
    const bool picked = PickMenu(dpy, frame, {"&File"}, ID_FILE_PRINT);
    Check(picked, "File > Print is picked from the menu bar");
    if (!picked)
        return {};
    ModalWatch watch(IsPrintDialog);
    Pump(1000);
    Check(dialogShown, "File > Print shows the print dialog");
    Check(printer == kQueue, "the print dialog offers the default queue (" + printer + ")");
    Check(clicked, "the print dialog shows its Print button, enabled");
    Check(ended, "a click on Print ends the print dialog");
    const std::vector<fs::path> jobs = JobsOnceThere(cups, 1);
    Check(watch.Seen().empty(), "no message shows while printing" + watch.Seen());
    Check(jobs.size() == 1, "the queue receives one job (" + std::to_string(jobs.size()) + ")");
    return jobs.empty() ? QPageSize() : CheckJobPage(jobs.front(), folder / "menu-job", "the menu's job");
}

// File > Print Preview: Qt's preview window shows the page; Esc closes it
// and no job is sent.
void PreviewByMenu(::Display* dpy, CMainFrame* frame, const PrivateCups& cups, const QPageSize& paper) {
    const std::size_t jobsBefore = cups.WaitForJobs(0, 0ms).size();
    bool previewShown = false, ended = false;
    int pageCount = -1;
    Shot shown;
    OnModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
        QPrintPreviewWidget* pages = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
        previewShown = pages != nullptr;
        if (!pages) {
            modal->close();
            return;
        }
        Pump(1500);
        pageCount = pages->pageCount();
        KeepShot(WholeScreen(dpy), "print-preview");
        shown = GrabWidget(dpy, pages, 0, 0, pages->width(), pages->height());
        SendKeyTo(dpy, dialog, XK_Escape, 0);
        ended = WaitHidden(dialog);
        if (!ended)
            dialog->reject();
    });
    const bool picked = PickMenu(dpy, frame, {"&File"}, ID_FILE_PRINT_PREVIEW);
    Check(picked, "File > Print Preview is picked from the menu bar");
    if (!picked)
        return;
    ModalWatch watch(IsPrintDialog);
    Pump(1000);
    Check(previewShown, "File > Print Preview shows Qt's preview window");
    Check(pageCount == 1, "the preview has one page (" + std::to_string(pageCount) + ")");
    Check(ended, "Esc closes the preview");
    Check(watch.Seen().empty(), "no message shows with the preview" + watch.Seen());
    if (previewShown) {
        const int failuresBefore = g_failures;
        CheckPreview(shown, paper);
        if (g_failures > failuresBefore)
            KeepShot(shown, "print-preview-pages");
    }
    Pump(1000);
    const std::size_t jobs = cups.WaitForJobs(jobsBefore + 1, 0ms).size();
    Check(jobs == jobsBefore, "the preview sends no job (" + std::to_string(jobs - jobsBefore) + ")");
}

// A new start of the real program with "/p" and the picture: it prints the
// page without a dialog and ends by itself.
void PrintByStart(const PrivateCups& cups, const std::string& picture, const fs::path& folder) {
    const std::size_t jobsBefore = cups.WaitForJobs(0, 0ms).size();
    QProcess start;
    start.setProcessChannelMode(QProcess::ForwardedChannels);
    // The server and its HOME reach the program as they reach this one.
    start.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    start.start(QStringLiteral(QV_QUORVIST_PROGRAM), {QStringLiteral("/p"), QString::fromStdString(picture)});
    Check(start.waitForStarted(10000), "Quorvist /p starts");
    QElapsedTimer clock;
    clock.start();
    while (start.state() != QProcess::NotRunning && clock.elapsed() < kPrintStartLimitMs)
        Pump(100);  // this program's windows stay served meanwhile
    const bool ended = start.state() == QProcess::NotRunning;
    if (!ended) {
        start.kill();
        start.waitForFinished(5000);
    }
    Check(ended, "Quorvist /p ends by itself, with no dialog to answer (" + std::to_string(clock.elapsed()) +
                     " ms)");
    Check(ended && start.exitStatus() == QProcess::NormalExit && start.exitCode() == 0,
          "Quorvist /p ends with status 0");
    const std::vector<fs::path> jobs = JobsOnceThere(cups, jobsBefore + 1);
    Check(jobs.size() == jobsBefore + 1,
          "the queue receives one job from the start (" + std::to_string(jobs.size() - jobsBefore) + ")");
    if (jobs.size() == jobsBefore + 1)
        CheckJobPage(jobs.back(), folder / "start-job", "the /p start's job");
}

}  // namespace print_screen_test

int main(int argc, char** argv) {
    using namespace print_screen_test;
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
    ScreenTest test(argc, argv);
    if (const int status = test.Open("blocks.png", WriteBlocks, PictureOpen::kCommandLine))
        return status;
    ::Display* dpy = test.dpy;
    CMainFrame* frame = test.frame;
    const fs::path folder(test.Folder());
    const double resolution = test.view->GetLayeredImage()->GetResolutionPerInch();
    Check(resolution == kPictureResolution,
          "the PNG opens at the fresh profile's " + std::to_string(resolution) + " per inch");

    // The preview is on the application's printer: the paper the job came on.
    const QPageSize paper = PrintByMenu(dpy, frame, *cups, folder);
    if (paper.isValid())
        PreviewByMenu(dpy, frame, *cups, paper);
    PrintByStart(*cups, test.picture, folder);
    EndScreenTest(dpy);
}
