// Image windows printed on a private print server: the job's data is the
// printed PDF, rasterised with pdftoppm and compared with what was printed.
#include <QImage>
#include <QPageSize>
#include <QProcess>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/testing/PdfPages.h"
#include "platform/testing/PrivateCups.h"
#include "platform/ui/Printing.h"
#include "platform/ui/WinApp.h"
#include "view/tests/ViewTestSupport.h"

namespace {

using namespace std::chrono_literals;

class ImageViewPrintJobTest : public DocViewWorld {
protected:
    void SetUp() override { SelectPaperPrinter(cups, app); }
    void TearDown() override { CloseView(); }

    // A document of the picture at the resolution, shown in a view.
    void Open(C_Image& picture, double ppi) {
        doc = std::make_unique<CKZRDoc>();
        ASSERT_TRUE(doc->SetFromImage(&picture, ppi, 0, nullptr));
        ShowView(100, 100);
    }
    void Place(std::array<int, 6> placement) { doc->SetPrintPlacement(placement.data()); }
    bool PrintDirect() {
        CPrintInfo info;
        info.m_bDirect = TRUE;
        return view->RunPrintJob(&info);
    }
    // The pages of the one job printed, at the resolution.
    std::vector<QImage> PrintedPages(int dpi) {
        return ::PrintedPages(cups, env.Dir("raster") / "page", dpi);
    }
    // The page's colour at the point is the expected one within the
    // tolerance of resampling and the PDF's image compression.
    static ::testing::AssertionResult ColorAt(const QImage& page, int x, int y, COLORREF expected) {
        const QColor c = page.pixelColor(x, y);
        const int tolerance = 40;
        if (std::abs(c.red() - GetRValue(expected)) <= tolerance &&
            std::abs(c.green() - GetGValue(expected)) <= tolerance &&
            std::abs(c.blue() - GetBValue(expected)) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "at " << x << "," << y << ": " << c.red() << " " << c.green() << " " << c.blue()
               << ", expected " << int(GetRValue(expected)) << " " << int(GetGValue(expected)) << " "
               << int(GetBValue(expected));
    }

    PrivateCups cups;
    CWinApp app;
};

// A picture of blocks: the colour of the block (x / step, y / step).
void BlockPicture(C_Image& picture, int width, int height, int step, const std::vector<COLORREF>& colors,
                  int columns) {
    EXPECT_TRUE(picture.Create(width, height, true, nullptr, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colors[(y / step) * columns + x / step];
            BYTE* p = picture.GetPixelAddress(x, y);
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
}

constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST_F(ImageViewPrintJobTest, ThePageShowsTheImageAtItsPlacement) {
    // 600 pixels square at 300 per inch: 2 inches, placed 1 inch from the
    // paper's left and 2 from its top.
    const std::vector<COLORREF> quadrants{RGB(230, 20, 20), RGB(20, 160, 20), RGB(20, 20, 230), RGB(0, 0, 0)};
    C_Image picture;
    BlockPicture(picture, 600, 600, 300, quadrants, 2);
    Open(picture, 300.0);
    Place({1000, 2000, 2000, 2000, 1, 1});
    ASSERT_TRUE(PrintDirect());
    EXPECT_FALSE(Image().GetScratchImage()->IsValid());
    const std::vector<QImage> pages = PrintedPages(100);
    ASSERT_EQ(pages.size(), 1u);
    const QImage& page = pages[0];
    EXPECT_NEAR(page.width(), 850, 2);
    EXPECT_NEAR(page.height(), 1100, 2);
    // At 100 dpi the image spans x 100..300 and y 200..400.
    EXPECT_TRUE(ColorAt(page, 150, 250, quadrants[0]));
    EXPECT_TRUE(ColorAt(page, 250, 250, quadrants[1]));
    EXPECT_TRUE(ColorAt(page, 150, 350, quadrants[2]));
    EXPECT_TRUE(ColorAt(page, 250, 350, quadrants[3]));
    for (auto [x, y] : {std::pair{95, 300}, std::pair{305, 300}, std::pair{200, 195}, std::pair{200, 405}})
        EXPECT_TRUE(ColorAt(page, x, y, kWhite));
}

TEST_F(ImageViewPrintJobTest, TilesCoverTheCompositeToItsLastColumnAndRow) {
    // 1020 pixels square at 300 per inch on a 300-dpi printer: one device
    // pixel per image pixel; the third column and row of tiles are 20 wide.
    const std::vector<COLORREF> blocks{RGB(230, 20, 20),  RGB(20, 200, 20),  RGB(20, 20, 230),
                                       RGB(230, 230, 20), RGB(230, 20, 230), RGB(20, 230, 230),
                                       RGB(120, 0, 0),    RGB(0, 110, 0),    RGB(0, 0, 120)};
    C_Image picture;
    BlockPicture(picture, 1020, 1020, 500, blocks, 3);
    Open(picture, 300.0);
    Place({1000, 1000, 3400, 3400, 1, 1});
    ASSERT_TRUE(PrintDirect());
    const std::vector<QImage> pages = PrintedPages(300);
    ASSERT_EQ(pages.size(), 1u);
    // The image starts 300 pixels into the page each way.
    const int at[3] = {250, 750, 1010};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_TRUE(ColorAt(pages[0], 300 + at[column], 300 + at[row], blocks[row * 3 + column]));
    EXPECT_TRUE(ColorAt(pages[0], 300 + 1025, 300 + 500, kWhite));
    EXPECT_TRUE(ColorAt(pages[0], 300 + 500, 300 + 1025, kWhite));
}

TEST_F(ImageViewPrintJobTest, ACompositeThatCannotBeMadeSendsNoJob) {
    C_Image picture;
    BlockPicture(picture, 300, 200, 300, {RGB(200, 0, 0)}, 1);
    Open(picture, 300.0);
    Image().SetCanvasRect(RECT{0, 0, 40000, 40000});
    EXPECT_FALSE(PrintDirect());
    EXPECT_EQ(imageHost.boxes, std::vector<std::string>{"out of memory"});
    EXPECT_TRUE(cups.WaitForJobs(1, 3s).empty());
    Image().SetCanvasRect(RECT{0, 0, 300, 200});
}

}  // namespace
