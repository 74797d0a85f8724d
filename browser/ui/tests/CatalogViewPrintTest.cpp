// The catalog view's printing on a private print server: the job's PDF is
// rasterised with pdftoppm and each cell compared with its record's
// thumbnail colour; the print area kept inside the printable part; the page
// setup's sample page.

#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "browser/ui/tests/CatalogViewTestSupport.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/PrivateCups.h"
#include "platform/ui/Printing.h"
#include "platform/ui/WinApp.h"

namespace catalog_view_test {

using namespace std::chrono_literals;

class CatalogViewPrintTest : public CatalogViewTest {
protected:
    void SetUp() override { SelectPaperPrinter(cups, app); }
    bool PrintDirect() {
        CPrintInfo info;
        info.m_bDirect = TRUE;
        return view->RunPrintJob(&info);
    }
    // The pages of the one job printed, at the resolution.
    std::vector<QImage> PrintedPages(int dpi) {
        return ::PrintedPages(cups, env_.Dir("raster") / "page", dpi);
    }
    // The dark pixels of a band of the page, as a row-major bit list.
    static std::vector<bool> Ink(const QImage& page, int top, int bottom, int left, int right) {
        std::vector<bool> ink;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ink.push_back(qGray(page.pixel(x, y)) < 128);
        return ink;
    }

    PrivateCups cups;
    CWinApp app;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST_F(CatalogViewPrintTest, TwentyFiveRecordsAtTwelveAPagePrintThreePages) {
    MakeCatalog(25);
    Show(300, 200);
    // 3 x 3 inches from (1, 1): 288 screen pixels each way hold 4 columns of
    // 62 and (288 - 48) / 74 = 3 rows.
    doc->SetPrintArea(1000, 1000, 3000, 3000, TRUE);
    ASSERT_TRUE(PrintDirect());
    EXPECT_EQ(view->GetPrintColumns(), 4);
    EXPECT_EQ(view->GetPrintRows(), 3);
    const std::vector<QImage> pages = PrintedPages(100);
    ASSERT_EQ(pages.size(), 3u);
    // At 100 dpi a screen pixel is 100 / 96 page pixels from the area's
    // corner, and the grid starts two 8-point lines (about a quarter inch) lower.
    auto centre = [](int n) {
        const int x = (n % 4) * 62 + 31;
        const int y = (n / 4) * 74 + 31;
        return QPoint(100 + x * 100 / 96, 100 + 26 + y * 100 / 96);
    };
    for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(ColorNear(pages[0], centre(n).x(), centre(n).y(), PaletteColor(ThumbIndex(n)), 24));
        EXPECT_TRUE(ColorNear(pages[1], centre(n).x(), centre(n).y(), PaletteColor(ThumbIndex(12 + n)), 24));
    }
    // The last page holds record 24 alone.
    EXPECT_TRUE(ColorNear(pages[2], centre(0).x(), centre(0).y(), PaletteColor(ThumbIndex(24)), 24));
    EXPECT_TRUE(ColorNear(pages[2], centre(1).x(), centre(1).y(), kWhite, 8));
    // Between the thumbnails the paper stays white.
    EXPECT_TRUE(ColorNear(pages[0], centre(0).x() + 32, centre(0).y(), kWhite, 8));
    // "Page n" at the foot, centred: ink there, different on each page;
    // the catalog's path heads every page alike.
    const int w = pages[0].width();
    const int h = pages[0].height();
    const std::vector<bool> foot1 = Ink(pages[0], h - 60, h, w / 2 - 100, w / 2 + 100);
    const std::vector<bool> foot2 = Ink(pages[1], h - 60, h, w / 2 - 100, w / 2 + 100);
    EXPECT_NE(std::count(foot1.begin(), foot1.end(), true), 0);
    EXPECT_NE(foot1, foot2);
    const std::vector<bool> head1 = Ink(pages[0], 0, 60, 0, w);
    EXPECT_NE(std::count(head1.begin(), head1.end(), true), 0);
    EXPECT_EQ(head1, Ink(pages[2], 0, 60, 0, w));
    EXPECT_EQ(Ink(pages[0], 0, 60, 0, 50), std::vector<bool>(60 * 50, false));
}

TEST_F(CatalogViewPrintTest, APrintAreaOutsideThePrintablePartIsMovedAndStored) {
    struct Case {
        const char* name;
        int left, top, width, height;
        BOOL valid;
    };
    const Case cases[] = {
        {"past the right edge", 7000, 1000, 3000, 3000, TRUE},
        {"past the bottom", 1000, 9000, 3000, 3000, TRUE},
        {"taller than the paper", 1000, 1000, 3000, 20000, TRUE},
        {"not valid: the whole paper", 0, 0, 0, 0, FALSE},
    };
    MakeCatalog(2);
    Show(300, 200);
    int jobs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->SetPrintArea(c.left, c.top, c.width, c.height, c.valid);
        ASSERT_TRUE(PrintDirect());
        ++jobs;
        ASSERT_EQ(cups.WaitForJobs(static_cast<size_t>(jobs), 60s).size(), static_cast<size_t>(jobs));
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        BOOL valid = FALSE;
        doc->GetPrintArea(left, top, width, height, valid);
        EXPECT_TRUE(valid);
        // Letter paper is 8500 x 11000; the printable part leaves the same
        // margin m (the physical offset, above 0) at both sides.
        const int margin = left;
        if (c.valid && c.left == 7000) {
            EXPECT_EQ(width, 3000);
            EXPECT_EQ(top, 1000);
            EXPECT_LT(left, 5500);
            EXPECT_GT(left, 5000);
        } else if (c.valid && c.top == 9000) {
            EXPECT_EQ(left, 1000);
            EXPECT_EQ(height, 3000);
            EXPECT_LT(top, 8000);
            EXPECT_GT(top, 7500);
        } else if (c.valid) {
            EXPECT_EQ(left, 1000);
            EXPECT_GT(top, 0);
            EXPECT_LT(top, 500);
            EXPECT_EQ(top + height, 11000 - top);
        } else {
            EXPECT_GT(margin, 0);
            EXPECT_LT(margin, 500);
            EXPECT_EQ(width, 8500 - 2 * margin);
            EXPECT_GT(top, 0);
            EXPECT_EQ(height, 11000 - 2 * top);
        }
    }
}

TEST_F(CatalogViewTest, ThePageSetupSampleShowsThePrintedGrid) {
    MakeCatalog(3);
    Show(300, 200);
    // 7.5 x 10 inches: 720 x 912 screen pixels, 11 columns of 62 and 12 rows of 74.
    const RECT area{500, 500, 8000, 10500};
    const RECT preview{0, 0, 200, 260};
    view->DrawPagePreview(96, 96, area, {8500, 11000}, preview, nullptr);
    EXPECT_EQ(view->GetPrintColumns(), 11);
    EXPECT_EQ(view->GetPrintRows(), 12);
    EXPECT_EQ(view->GetPrintPageRecords(), 132);

    CBitmap bitmap;
    std::unique_ptr<CDC> screen = CDC::GetScreenDC();
    std::unique_ptr<CDC> dc = CDC::CreateCompatibleDC(screen.get());
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(screen.get(), 200, 260));
    bitmap.GetImage().fill(Qt::white);
    dc->SelectObject(&bitmap);
    view->DrawPagePreview(96, 96, area, {8500, 11000}, preview, dc.get());
    dc->SelectObject(nullptr);
    const QImage& shot = bitmap.GetImage();
    // Cells of 200 / 11 = 18 by 260 / 12 = 21, the grid centred and moved
    // down by two one-pixel bars: it starts at (1, 6).
    const COLORREF grey = RGB(0x80, 0x80, 0x80);
    EXPECT_TRUE(ColorNear(shot, 1 + 9, 6 + 10, grey, 0));
    EXPECT_TRUE(ColorNear(shot, 1 + 18 * 10 + 9, 6 + 21 * 11 + 10, grey, 0));
    // Between two cells the paper shows.
    EXPECT_TRUE(ColorNear(shot, 1 + 18, 6 + 10, kWhite, 0));
    // The footer bar at the bottom: 200 * 480 / 7500 = 12 wide, centred.
    EXPECT_TRUE(ColorNear(shot, 100, 259, grey, 0));
    EXPECT_TRUE(ColorNear(shot, 80, 259, kWhite, 0));
}

}  // namespace catalog_view_test
