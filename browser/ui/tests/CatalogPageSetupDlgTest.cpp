// The catalog page setup by real events on a Tabloid (11 x 17 inches) file
// printer with quarter-inch minimum margins: the margin edits opening on the
// catalog's print area or keeping the system's, OK keeping the margins as the
// print area, and the sample page drawn by the view.

#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "browser/ui/CatalogPageSetupDlg.h"
#include "browser/ui/tests/CatalogViewTestSupport.h"
#include "resources/Resource.h"
#include "resources/ids/PageSetupControls.h"

namespace catalog_page_setup_test {

using catalog_view_test::CatalogViewTest;

struct Area {
    int left, top, width, height;
    BOOL valid;
};

class CatalogPageSetupTest : public CatalogViewTest {
protected:
    // The dialog as the page-setup runner makes it, with the system's
    // margins an inch on each side; check runs once it shows, then the
    // button closes it.
    int Run(const std::function<void(C_CatalogPageSetupDlg&)>& check, int button) {
        dlg = std::make_unique<C_CatalogPageSetupDlg>(PSD_MARGINS);
        dlg->m_psd.Flags |= PSD_MINMARGINS;
        dlg->m_psd.rtMinMargin = {250, 250, 250, 250};
        dlg->m_psd.rtMargin = {1000, 1000, 1000, 1000};
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(Path("page.pdf").string()));
        printer->setPageSize(QPageSize(QPageSize::Tabloid));
        dlg->UsePrinter(std::move(printer));
        dlg->SetView(view);
        QTimer::singleShot(0, [this, check, button] {
            dlg->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
            check(*dlg);
            QTest::mouseClick(dlg->GetDlgItem<QPushButton>(button), Qt::LeftButton);
        });
        return dlg->DoModal();
    }
    std::vector<std::string> Edits() const {
        return {dlg->GetDlgItemText(IDC_PSD_MARGIN_LEFT), dlg->GetDlgItemText(IDC_PSD_MARGIN_TOP),
                dlg->GetDlgItemText(IDC_PSD_MARGIN_RIGHT), dlg->GetDlgItemText(IDC_PSD_MARGIN_BOTTOM)};
    }
    Area Stored() const {
        Area area{};
        doc->GetPrintArea(area.left, area.top, area.width, area.height, area.valid);
        return area;
    }

    std::unique_ptr<C_CatalogPageSetupDlg> dlg;
};

TEST_F(CatalogPageSetupTest, MarginsShowInInchesCutToFourCharacters) {
    struct Row {
        int thousandths;
        const char* text;
    };
    const Row rows[] = {{500, "0.50\""}, {1250, "1.25\""}, {12345, "12.3\""}, {0, "0.00\""}, {250, "0.25\""}};
    for (const Row& row : rows)
        EXPECT_EQ(C_CatalogPageSetupDlg::InchText(row.thousandths), row.text) << row.thousandths;
}

TEST_F(CatalogPageSetupTest, TheEditsOpenOnAPrintAreaInsideThePrintablePartOnly) {
    MakeCatalog(5);
    Show(600, 400);
    struct Row {
        const char* what;
        Area area;
        std::vector<std::string> edits;
    };
    // Tabloid: 11000 x 17000 thousandths of an inch.
    const std::vector<std::string> system = {"1.00\"", "1.00\"", "1.00\"", "1.00\""};
    const Row rows[] = {
        {"inside", {500, 1250, 8500, 3405, TRUE}, {"0.50\"", "1.25\"", "2.00\"", "12.3\""}},
        {"on the minimum margins", {250, 250, 10500, 16500, TRUE}, {"0.25\"", "0.25\"", "0.25\"", "0.25\""}},
        {"left of the printable part", {100, 1250, 8500, 3405, TRUE}, system},
        {"below the printable part", {500, 1250, 8500, 15600, TRUE}, system},
        {"right of the printable part", {2600, 1000, 8200, 1000, TRUE}, system},
        {"not valid", {500, 1250, 8500, 3405, FALSE}, system},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        doc->SetPrintArea(row.area.left, row.area.top, row.area.width, row.area.height, row.area.valid);
        std::vector<std::string> shown;
        EXPECT_EQ(Run([&](C_CatalogPageSetupDlg&) { shown = Edits(); }, IDC_CANCEL), IDCANCEL);
        EXPECT_EQ(shown, row.edits);
        // Cancel leaves the area as it was.
        const Area after = Stored();
        EXPECT_EQ(after.left, row.area.left);
        EXPECT_EQ(after.valid, row.area.valid);
    }
}

TEST_F(CatalogPageSetupTest, OkKeepsTheMarginsAsThePrintAreaAndTheyOpenThereNextTime) {
    MakeCatalog(5);
    Show(600, 400);
    // Partly outside the printable part: the dialog offers the system's
    // margins, and OK moves the area there and stores it.
    doc->SetPrintArea(100, 1250, 8500, 3405, TRUE);
    EXPECT_EQ(Run([](C_CatalogPageSetupDlg&) {}, IDC_OK), IDOK);
    Area area = Stored();
    EXPECT_EQ(area.left, 1000);
    EXPECT_EQ(area.top, 1000);
    EXPECT_EQ(area.width, 9000);
    EXPECT_EQ(area.height, 15000);
    EXPECT_TRUE(area.valid);

    // Margins typed by the user become the area, and the next run shows them.
    EXPECT_EQ(Run(
                  [this](C_CatalogPageSetupDlg&) {
                      for (const auto& [id, text] : {std::pair{IDC_PSD_MARGIN_LEFT, "0.5"},
                                                     std::pair{IDC_PSD_MARGIN_BOTTOM, "12.345"}}) {
                          QWidget* edit = dlg->GetDlgItem(id);
                          edit->setFocus();
                          QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                          QTest::keyClicks(edit, text);
                      }
                  },
                  IDC_OK),
              IDOK);
    area = Stored();
    EXPECT_EQ(area.left, 500);
    EXPECT_EQ(area.top, 1000);
    EXPECT_EQ(area.width, 11000 - 500 - 1000);
    EXPECT_EQ(area.height, 17000 - 1000 - 12345);
    std::vector<std::string> shown;
    Run([&](C_CatalogPageSetupDlg&) { shown = Edits(); }, IDC_CANCEL);
    EXPECT_EQ(shown, (std::vector<std::string>{"0.50\"", "1.00\"", "1.00\"", "12.3\""}));
}

TEST_F(CatalogPageSetupTest, TheSamplePageIsTheViewsMiniatureOfThePrintedPage) {
    MakeCatalog(30);
    Show(600, 400);
    doc->SetPrintArea(500, 1250, 8500, 3405, TRUE);
    QImage sample;
    int ppiX = 0, ppiY = 0;
    Run(
        [&](C_CatalogPageSetupDlg& dialog) {
            ppiX = dialog.GetScreenPpiX();
            ppiY = dialog.GetScreenPpiY();
            QWidget* page = dialog.GetDlgItem(IDC_PSD_SAMPLE_PAGE);
            ASSERT_NE(page, nullptr);
            sample = page->grab().toImage();
        },
        IDC_CANCEL);
    ASSERT_GT(ppiX, 0);
    EXPECT_EQ(dlg->GetView(), view);
    // The printed grid for the margins shown: mode-0 cells of (50 + 12) x (50 + 24) pixels.
    EXPECT_EQ(view->GetPrintColumns(), std::max(1, ppiX * 8500 / 1000 / 62));
    EXPECT_EQ(view->GetPrintRows(), std::max(1, (ppiY * 3405 / 1000 - 48) / 74));
    // The miniature's grey header, footer and cells are on the sample.
    int grey = 0;
    for (int y = 0; y < sample.height(); ++y)
        for (int x = 0; x < sample.width(); ++x)
            grey += sample.pixelColor(x, y) == QColor(0x80, 0x80, 0x80) ? 1 : 0;
    EXPECT_GT(grey, 20);
}

}  // namespace catalog_page_setup_test
