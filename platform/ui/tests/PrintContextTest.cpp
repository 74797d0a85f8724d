// Printer contexts over a QPrinter writing PDF at 300 dots per inch, checked
// through poppler's tools: the page count, the paper, and where drawing lands
// on the rasterised page.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/gdi/Blit.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DibDraw.h"
#include "platform/testing/Oracles.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/Printing.h"

namespace {

namespace fs = std::filesystem;

// At this resolution a Letter sheet of 8.5 x 11 inches is 2550 x 3300 pixels, the figures the
// tests expect.
constexpr int kDpi = 300;
// Letter with margins of 1/4, 1/2, 3/4 and 1 inch (left, top, right, bottom).
const QMarginsF kMargins(18, 36, 54, 72);
// The printable corner in pixels, derived from kMargins: 18 of 72 points is 1/4 inch, or 75
// pixels, and 36 points is 1/2 inch, or 150. These change together with kDpi and kMargins.
constexpr int kLeft = 75;
constexpr int kTop = 150;

std::unique_ptr<QPrinter> PdfPrinter(const fs::path& file) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file.string()));
    printer->setResolution(kDpi);
    printer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, kMargins, QPageLayout::Point));
    return printer;
}

// Ownership passes from the caller to the surface and from there to the context, so the printer
// must not be used through the moved pointer afterwards.
std::unique_ptr<CDC> PrinterContext(std::unique_ptr<QPrinter> printer) {
    auto dc = std::make_unique<CDC>();
    dc->AttachPrintSurface(MakePrintSurface(std::move(printer)));
    return dc;
}

// Returns the program's standard output, or an empty string when it does not start, takes longer
// than 60 seconds or exits with an error. Callers cannot tell these cases apart from a program
// that printed nothing.
std::string Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput().toStdString();
}

// The "Pages:" figure of pdfinfo; -1 when the file is no PDF.
int PdfPages(const fs::path& file) {
    const std::string info = Run("pdfinfo", {QString::fromStdString(file.string())});
    const auto at = info.find("Pages:");
    // The label is 6 characters long, and stoi skips the blanks that follow it. Empty output from
    // a failed run has no label and so gives -1.
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The page rasterised at the printer's resolution (the whole sheet).
QImage Rasterise(const fs::path& file, int page, const fs::path& folder) {
    // With -singlefile pdftoppm adds only the extension to the prefix, so the name read back below
    // is page1.png for page 1. If the tool fails there is no such file and the returned image is
    // null.
    const fs::path prefix = folder / ("page" + std::to_string(page));
    Run("pdftoppm", {"-r", QString::number(kDpi), "-png", "-singlefile", "-f", QString::number(page), "-l",
                     QString::number(page), QString::fromStdString(file.string()),
                     QString::fromStdString(prefix.string())});
    return QImage(QString::fromStdString(prefix.string() + ".png")).convertToFormat(QImage::Format_RGB32);
}

// Colours after the PDF round trip: within a small tolerance per channel.
bool Near(QRgb got, QRgb want, int tolerance = 24) {
    return std::abs(qRed(got) - qRed(want)) <= tolerance &&
           std::abs(qGreen(got) - qGreen(want)) <= tolerance &&
           std::abs(qBlue(got) - qBlue(want)) <= tolerance;
}

// A bottom-up 24-bit DIB with its rows given from the top.
struct Dib {
    std::vector<BYTE> block;
    int width;
    int height;
    int stride;
    // Rows are padded to a multiple of 4 bytes: a width of 2 needs 6 bytes, and (6 + 3) & ~3 gives
    // 8.
    Dib(int w, int h) : width(w), height(h), stride((w * 3 + 3) & ~3) {
        // resize fills the block with zeros, so the header fields not set below are 0, and so are
        // all pixels until Set is called. The pixels begin after the whole BITMAPINFO, and bits()
        // must use the same offset.
        block.resize(sizeof(BITMAPINFO) + static_cast<size_t>(stride) * h);
        BITMAPINFOHEADER& header = info()->bmiHeader;
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = 24;
    }
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(block.data()); }
    BYTE* bits() { return block.data() + sizeof(BITMAPINFO); }
    void Set(int x, int y, QRgb c) {
        // Row 0 is the top one but is stored last. In the 2 x 2 bitmap with a stride of 8, pixel
        // (1, 0) starts at 1 * 8 + 1 * 3 = 11. The bytes of a pixel run blue, green, red.
        BYTE* p = bits() + (height - 1 - y) * stride + x * 3;
        p[0] = static_cast<BYTE>(qBlue(c));
        p[1] = static_cast<BYTE>(qGreen(c));
        p[2] = static_cast<BYTE>(qRed(c));
    }
};

class PrintContextTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    // The declaration order matters: folder is made from env, and pdf from folder.
    TestEnv env;
    fs::path folder = env.Dir("print");
    fs::path pdf = folder / "job.pdf";
};

TEST_F(PrintContextTest, CapsAnswerThePaperAndThePrintableAreaInDevicePixels) {
    const auto dc = PrinterContext(PdfPrinter(pdf));
    ASSERT_TRUE(dc->IsPrinterDC());
    // The printable size is the sheet less both margins. Right is 54 points or 225 pixels and
    // bottom is 72 points or 300, which leaves 2250 x 2850. The index 999 stands for one that is
    // not known and answers 0.
    const struct {
        int index;
        int want;
    } rows[] = {
        {LOGPIXELSX, 300},
        {LOGPIXELSY, 300},
        {PHYSICALWIDTH, 2550},
        {PHYSICALHEIGHT, 3300},
        {PHYSICALOFFSETX, kLeft},
        {PHYSICALOFFSETY, kTop},
        {HORZRES, 2550 - 75 - 225},
        {VERTRES, 3300 - 150 - 300},
        {BITSPIXEL, 24},
        {PLANES, 1},
        {999, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(dc->GetDeviceCaps(row.index), row.want) << "index " << row.index;
    // A screen context still answers for the screen.
    CDC screen;
    // A context without a print surface has no paper, so the physical width is 0.
    EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(screen.GetDeviceCaps(PHYSICALWIDTH), 0);
}

TEST_F(PrintContextTest, TwoPagesMakeATwoPagePdfWithDrawingWhereItWasPut) {
    if (!HaveOracle("pdfinfo") || !HaveOracle("pdftoppm"))
        GTEST_SKIP();
    const auto dc = PrinterContext(PdfPrinter(pdf));
    // 2 x 2: red, green / blue, white, stretched to 400 x 400 without smoothing.
    Dib dib(2, 2);
    // Four different colours make a flipped, mirrored or channel-swapped result show up in the
    // point checks below.
    dib.Set(0, 0, qRgb(255, 0, 0));
    dib.Set(1, 0, qRgb(0, 255, 0));
    dib.Set(0, 1, qRgb(0, 0, 255));
    dib.Set(1, 1, qRgb(255, 255, 255));
    ASSERT_GT(dc->StartDoc({"Two pages", ""}), 0);
    ASSERT_GT(dc->StartPage(), 0);
    // Must be set before the stretch: this mode repeats source pixels without blending, which the
    // points 3 pixels either side of the middle depend on.
    dc->SetStretchBltMode(COLORONCOLOR);
    // The return value counts source scan lines, so it is 2 and not the 400 rows drawn.
    EXPECT_EQ(StretchDIBits(dc.get(), 300, 600, 400, 400, 0, 0, 2, 2, dib.bits(), dib.info(), DIB_RGB_COLORS,
                            SRCCOPY),
              2);
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->StartPage(), 0);
    // Page 2: a block copied from a memory context, and a black brush fill.
    CBitmap bitmap;
    // The bitmap is declared before the memory context, so the context it is selected into is
    // destroyed first.
    const auto memory = CDC::CreateCompatibleDC(dc.get());
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(dc.get(), 100, 50));
    bitmap.GetImage().fill(qRgb(0, 128, 255));
    memory->SelectObject(&bitmap);
    EXPECT_TRUE(BitBlt(dc.get(), 1000, 1000, 100, 50, memory.get(), 0, 0, SRCCOPY));
    EXPECT_TRUE(dc->FillRect(RECT{0, 0, 60, 60}, GetStockBrush(BLACK_BRUSH)));
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);

    // The file is read only after EndDoc, once the job is complete.
    EXPECT_EQ(PdfPages(pdf), 2);
    const QImage first = Rasterise(pdf, 1, folder);
    ASSERT_EQ(first.size(), QSize(2550, 3300));
    // Drawing coordinates count from the printable corner while the raster shows the whole sheet,
    // so the rectangle's top left is at (375, 750) in the image.
    const int x = kLeft + 300;
    const int y = kTop + 600;
    // Offsets are from the rectangle's corner. Its middle is at 200, so 197 and 203 lie on either
    // side of the colour change; -4 is just outside and 396 just inside the far edge at 400.
    const struct {
        int dx, dy;
        QRgb want;
    } points[] = {
        {100, 100, qRgb(255, 0, 0)},
        {300, 100, qRgb(0, 255, 0)},
        {100, 300, qRgb(0, 0, 255)},
        {300, 300, qRgb(255, 255, 255)},
        // Nearest pixels: sharp edges in the middle and at the rectangle's sides.
        {197, 100, qRgb(255, 0, 0)},
        {203, 100, qRgb(0, 255, 0)},
        {100, 197, qRgb(255, 0, 0)},
        {100, 203, qRgb(0, 0, 255)},
        {3, 3, qRgb(255, 0, 0)},
        {-4, 100, qRgb(255, 255, 255)},
        {100, -4, qRgb(255, 255, 255)},
        {396, 396, qRgb(255, 255, 255)},
        {396, 3, qRgb(0, 255, 0)},
    };
    for (const auto& p : points)
        EXPECT_TRUE(Near(first.pixel(x + p.dx, y + p.dy), p.want))
            << "page 1 at " << p.dx << ", " << p.dy << ": " << std::hex
            << (first.pixel(x + p.dx, y + p.dy) & 0xFFFFFF);
    const QImage second = Rasterise(pdf, 2, folder);
    ASSERT_FALSE(second.isNull());
    // The block covers 1000 to 1100 across and 1000 to 1050 down. This is its middle, and the next
    // point, at 1055, lies 5 pixels below its lower edge.
    EXPECT_TRUE(Near(second.pixel(kLeft + 1050, kTop + 1025), qRgb(0, 128, 255)));
    EXPECT_TRUE(Near(second.pixel(kLeft + 1050, kTop + 1055), qRgb(255, 255, 255)));
    // The origin is the printable corner, not the sheet's.
    EXPECT_TRUE(Near(second.pixel(kLeft + 30, kTop + 30), qRgb(0, 0, 0)));
    EXPECT_TRUE(Near(second.pixel(kLeft - 4, kTop + 30), qRgb(255, 255, 255)));
    EXPECT_TRUE(Near(second.pixel(kLeft + 30, kTop - 4), qRgb(255, 255, 255)));
    // Page 1 holds nothing of page 2.
    EXPECT_TRUE(Near(first.pixel(kLeft + 30, kTop + 30), qRgb(255, 255, 255)));
}

TEST_F(PrintContextTest, CallsOutOfOrderAnswerSpError) {
    // Without a print surface each of the five job calls fails, whatever the order.
    CDC plain;
    EXPECT_EQ(plain.StartDoc({"x", ""}), SP_ERROR);
    EXPECT_EQ(plain.StartPage(), SP_ERROR);
    EXPECT_EQ(plain.EndPage(), SP_ERROR);
    EXPECT_EQ(plain.EndDoc(), SP_ERROR);
    EXPECT_EQ(plain.AbortDoc(), SP_ERROR);

    const auto dc = PrinterContext(PdfPrinter(pdf));
    // A surface alone is not enough: until StartDoc succeeds there is no job to add a page to, end
    // or abort.
    EXPECT_EQ(dc->StartPage(), SP_ERROR);
    EXPECT_EQ(dc->EndPage(), SP_ERROR);
    EXPECT_EQ(dc->EndDoc(), SP_ERROR);
    EXPECT_EQ(dc->AbortDoc(), SP_ERROR);
    ASSERT_GT(dc->StartDoc({"Order", ""}), 0);
    // The refused second StartDoc leaves the first job open, as the StartPage further down still
    // succeeds.
    EXPECT_EQ(dc->StartDoc({"Order", ""}), SP_ERROR);
    EXPECT_EQ(dc->EndPage(), SP_ERROR);
    // Between pages nothing draws and no bitmap can be selected.
    EXPECT_FALSE(dc->FillRect(RECT{0, 0, 10, 10}, GetStockBrush(BLACK_BRUSH)));
    EXPECT_EQ(dc->GetPainter(), nullptr);
    CBitmap bitmap;
    // Creating a bitmap that matches the printer context works between pages; only selecting it
    // into that context is refused.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(dc.get(), 4, 4));
    EXPECT_EQ(dc->SelectObject(&bitmap), nullptr);
    ASSERT_GT(dc->StartPage(), 0);
    // Pages do not nest, and the refused call leaves the current page open for the fill below.
    EXPECT_EQ(dc->StartPage(), SP_ERROR);
    EXPECT_EQ(dc->SelectObject(&bitmap), nullptr);
    EXPECT_TRUE(dc->FillRect(RECT{0, 0, 10, 10}, GetStockBrush(BLACK_BRUSH)));
    ASSERT_GT(dc->EndPage(), 0);
    EXPECT_EQ(dc->EndPage(), SP_ERROR);
    EXPECT_FALSE(dc->FillRect(RECT{0, 0, 10, 10}, GetStockBrush(BLACK_BRUSH)));
    ASSERT_GT(dc->EndDoc(), 0);
    EXPECT_EQ(dc->EndDoc(), SP_ERROR);
    // EndDoc has already closed the job, so there is nothing left to abort and the finished file
    // stays.
    EXPECT_EQ(dc->AbortDoc(), SP_ERROR);
    EXPECT_TRUE(fs::exists(pdf));
    // The context takes another job after the first.
    ASSERT_GT(dc->StartDoc({"Again", ""}), 0);
    ASSERT_GT(dc->StartPage(), 0);
    // The page is still open here; EndDoc succeeds without an EndPage before it.
    ASSERT_GT(dc->EndDoc(), 0);
}

TEST_F(PrintContextTest, AnAbortedJobLeavesNoFile) {
    const fs::path output = folder / "named.pdf";
    {
        // The printer's own file goes.
        const auto dc = PrinterContext(PdfPrinter(pdf));
        // An empty output name sends the job to the printer's own file.
        ASSERT_GT(dc->StartDoc({"Dropped", ""}), 0);
        ASSERT_GT(dc->StartPage(), 0);
        EXPECT_TRUE(dc->FillRect(RECT{0, 0, 100, 100}, GetStockBrush(BLACK_BRUSH)));
        EXPECT_GT(dc->AbortDoc(), 0);
        EXPECT_FALSE(fs::exists(pdf));
    }
    {
        // A named file is not made, and an older one stays as it was.
        const auto dc = PrinterContext(PdfPrinter(pdf));
        // The job's own name is used in place of the printer's file, first with nothing there and
        // then over an older file on the same context, which also shows that a context can start
        // again after an abort.
        ASSERT_GT(dc->StartDoc({"Dropped", output.string()}), 0);
        ASSERT_GT(dc->StartPage(), 0);
        EXPECT_GT(dc->AbortDoc(), 0);
        EXPECT_FALSE(fs::exists(output));
        { std::ofstream(output) << "older"; }
        ASSERT_GT(dc->StartDoc({"Dropped", output.string()}), 0);
        ASSERT_GT(dc->StartPage(), 0);
        ASSERT_GT(dc->EndPage(), 0);
        EXPECT_GT(dc->AbortDoc(), 0);
        // The five bytes are the word written above, so even a job with a finished page did not
        // touch the file before it was aborted.
        EXPECT_EQ(fs::file_size(output), 5u);
    }
    {
        // A context dropped in the middle of a job prints nothing.
        const auto dc = PrinterContext(PdfPrinter(pdf));
        ASSERT_GT(dc->StartDoc({"Left", ""}), 0);
        // The block ends with page and job both open, so the context's destruction has to discard
        // them before the check that follows.
        ASSERT_GT(dc->StartPage(), 0);
    }
    EXPECT_FALSE(fs::exists(pdf));
    // No partial file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(PrintContextTest, ANamedOutputTakesTheJobAndThePrinterKeepsItsOwnFile) {
    if (!HaveOracle("pdfinfo"))
        GTEST_SKIP();
    const fs::path output = folder / "named.pdf";
    { std::ofstream(output) << "older"; }
    auto printer = PdfPrinter(pdf);
    // A borrowed pointer, taken before the printer is moved away. It stays valid while dc, which
    // owns the printer through its surface, is alive.
    QPrinter* observed = printer.get();
    const auto dc = PrinterContext(std::move(printer));
    ASSERT_GT(dc->StartDoc({"Named", output.string()}), 0);
    // The layout measured before the job holds during it.
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETX), kLeft);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 2250);
    ASSERT_GT(dc->StartPage(), 0);
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);
    // The older text was no PDF and would give -1, so a count of 1 shows that the job replaced it.
    EXPECT_EQ(PdfPages(output), 1);
    EXPECT_FALSE(fs::exists(pdf));
    // The printer has its own file name again after the job, so a later job with an empty name
    // goes to pdf.
    EXPECT_EQ(observed->outputFileName().toStdString(), pdf.string());
    // A folder that is not there fails the start.
    EXPECT_EQ(dc->StartDoc({"Nowhere", (folder / "missing" / "x.pdf").string()}), SP_ERROR);
    // A job without pages sends nothing.
    ASSERT_GT(dc->StartDoc({"Empty", ""}), 0);
    // Ending a job without pages counts as success although no file is made.
    EXPECT_GT(dc->EndDoc(), 0);
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(PrintContextTest, AJobPrintsFromAWorkerThread) {
    if (!HaveOracle("pdfinfo"))
        GTEST_SKIP();
    const auto dc = PrinterContext(PdfPrinter(pdf));
    // Starts at zero so that a call that did not run fails the check for a positive answer.
    int answers[4] = {};
    // The worker uses dc and answers by reference. This thread touches neither until the join, and
    // the answers are checked only after it.
    std::thread worker([&] {
        answers[0] = dc->StartDoc({"Worker", ""});
        answers[1] = dc->StartPage();
        dc->FillRect(RECT{0, 0, 100, 100}, GetStockBrush(BLACK_BRUSH));
        answers[2] = dc->EndPage();
        answers[3] = dc->EndDoc();
    });
    worker.join();
    for (int answer : answers)
        EXPECT_GT(answer, 0);
    EXPECT_EQ(PdfPages(pdf), 1);
}

TEST_F(PrintContextTest, NoPrinterNoContext) {
    // With neither names nor mode there is no queue to open, and the result is null.
    EXPECT_EQ(CreatePrinterDC(nullptr, nullptr), nullptr);
    DevNamesBlock names{"CUPS", "qv-no-such-queue", "qv-no-such-queue", 0};
    EXPECT_EQ(CreatePrinterDC(&names, nullptr), nullptr);
    // A null printer gives a null surface, so a failed lookup can be passed along and tested at
    // the end.
    EXPECT_EQ(MakePrintSurface(std::unique_ptr<QPrinter>()), nullptr);
}

}  // namespace
