// The image window's page setup: placing the image with the margin edits,
// the Adjust buttons, print areas, orientation and the sample page, on a
// Letter file printer with quarter-inch minimum margins.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/ui/PageSetupPreviewDlg.h"
#include "document/DocumentLinks.h"
#include "document/LayeredImage.h"
#include "document/layers/PrintArea.h"
#include "effects/ModalTools.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/PageSetupControls.h"
#include "view/ImageDoc.h"

namespace page_setup_preview_test {

namespace {

constexpr COLORREF kLeftColor = RGB(220, 20, 30);
constexpr COLORREF kRightColor = RGB(20, 40, 210);

class PageSetupPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        doc = std::make_unique<CKZRDoc>();
        SetModalToolFactory(&tools);
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
    }
    void TearDown() override {
        SetModalToolFactory(nullptr);
        SetMessageBoxResponder(nullptr);
    }

    // A document of width x height pixels at the resolution, its left half
    // one colour and its right half another.
    void MakeDocument(int width, int height, double resolution) {
        doc = std::make_unique<CKZRDoc>();
        // The document takes the layer's pixels; picture stands for its flattened image.
        C_Image layer;
        for (C_Image* image : {&layer, &picture}) {
            ASSERT_TRUE(image->Create(width, height, true, nullptr, 0));
            image->FillRectRgb(kLeftColor, 0, 0, width / 2, height);
            image->FillRectRgb(kRightColor, width / 2, 0, width - width / 2, height);
        }
        ASSERT_TRUE(doc->SetFromImage(&layer, resolution, 0, nullptr));
    }

    // The dialog on a Letter file printer with 250 minimum margins; check
    // runs once it shows, then Cancel closes it.
    int Run(const std::function<void(C_PageSetupPreviewDlg&)>& check) {
        dlg = std::make_unique<C_PageSetupPreviewDlg>(PSD_MARGINS);
        dlg->m_psd.Flags |= PSD_MINMARGINS;
        dlg->m_psd.rtMinMargin = {250, 250, 250, 250};
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString((env.Dir("out") / "page.pdf").string()));
        printer->setPageSize(QPageSize(QPageSize::Letter));
        dlg->UsePrinter(std::move(printer));
        int selected = -1;
        C_PtrArray<C_PrintArea>& areas = doc->GetLayeredImage()->GetPrintAreaList(&selected);
        dlg->SetImage(doc.get(), &picture, &areas, selected);
        QTimer::singleShot(0, [this, check] {
            dlg->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
            check(*dlg);
            QTest::mouseClick(dlg->GetDlgItem<QPushButton>(IDC_CANCEL), Qt::LeftButton);
        });
        return dlg->DoModal();
    }

    PagePlacement Stored() const {
        int values[6];
        doc->GetPrintPlacement(values);
        return PagePlacement::FromArray(values);
    }
    std::string Text(int id) const { return dlg->GetDlgItemText(id); }
    // The four edits: left, top, right, bottom.
    std::vector<std::string> Edits() const {
        return {Text(IDC_PSD_MARGIN_LEFT), Text(IDC_PSD_MARGIN_TOP), Text(IDC_PSD_MARGIN_RIGHT),
                Text(IDC_PSD_MARGIN_BOTTOM)};
    }
    // At the left end: check and radio boxes take clicks on their mark and text only.
    void Click(int id) {
        QWidget* control = dlg->GetDlgItem(id);
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2));
    }

    TestEnv env;
    C_ModalTools tools;
    std::unique_ptr<CKZRDoc> doc;
    C_Image picture;
    std::unique_ptr<C_PageSetupPreviewDlg> dlg;
    std::vector<MessageBoxCall> boxes;
};

void ExpectPlacement(const PagePlacement& p, int left, int top, int width, int height, int keep) {
    EXPECT_EQ(p.left, left);
    EXPECT_EQ(p.top, top);
    EXPECT_EQ(p.width, width);
    EXPECT_EQ(p.height, height);
    EXPECT_EQ(p.keepAspect, keep);
    EXPECT_EQ(p.valid, 1);
}

}  // namespace

TEST_F(PageSetupPreviewTest, ANewDocumentIsPlacedAtItsNaturalSizeWithinThePrintableArea) {
    struct Case {
        int width, height;
        double resolution;
        PagePlacement placed;
        std::vector<std::string> edits;
    };
    const Case cases[] = {
        // 5 x 4 inches at the minimum margins.
        {360, 288, 72.0, {250, 250, 5000, 4000, 1, 1}, {"0.25\"", "0.25\"", "3.25\"", "6.75\""}},
        // 13.888 inches wide: shrunk to the printable 8 inches, the height kept in proportion.
        {1000, 500, 72.0, {250, 250, 8000, 4000, 1, 1}, {"0.25\"", "0.25\"", "0.25\"", "6.75\""}},
        // Below one dot per inch counts as 72.
        {144, 72, 0.5, {250, 250, 2000, 1000, 1, 1}, {"0.25\"", "0.25\"", "6.25\"", "9.75\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        MakeDocument(c.width, c.height, c.resolution);
        EXPECT_EQ(Run([&](C_PageSetupPreviewDlg& d) {
                      EXPECT_EQ(d.GetPaperSize(), CSize(8500, 11000));
                      EXPECT_EQ(Edits(), c.edits);
                      EXPECT_TRUE(d.GetDlgItem<QCheckBox>(IDC_PAGE_SETUP_KEEP_ASPECT)->isChecked());
                      auto* areas = d.GetDlgItem<QComboBox>(IDC_PAGE_SETUP_PRINT_AREA);
                      ASSERT_EQ(areas->count(), 1);
                      EXPECT_EQ(areas->itemText(0), "All Image");
                  }),
                  IDCANCEL);
        ExpectPlacement(Stored(), c.placed.left, c.placed.top, c.placed.width, c.placed.height, 1);
    }
}

TEST_F(PageSetupPreviewTest, TypingALeftMarginMovesTheImageAndKeepsTheRightMargin) {
    MakeDocument(360, 288, 72.0);
    Run([&](C_PageSetupPreviewDlg& d) {
        auto* left = d.GetDlgItem<QLineEdit>(IDC_PSD_MARGIN_LEFT);
        QTest::mouseClick(left, Qt::LeftButton);
        ASSERT_TRUE(left->hasFocus());
        left->selectAll();
        QTest::keyClicks(left, "2");
        QTest::keyClick(left, Qt::Key_Tab);
        EXPECT_FALSE(left->hasFocus());
        // 3.25 inches wide with the right margin kept; the aspect gives 2.6 inches high.
        ExpectPlacement(Stored(), 2000, 250, 3250, 2600, 1);
        EXPECT_EQ(Edits(), (std::vector<std::string>{"2", "0.25\"", "3.25\"", "8.15\""}));
        EXPECT_EQ(d.GetPlacementWidth(), 3250);

        // Without the aspect kept the typed box stands.
        Click(IDC_PAGE_SETUP_KEEP_ASPECT);
        auto* bottom = d.GetDlgItem<QLineEdit>(IDC_PSD_MARGIN_BOTTOM);
        QTest::mouseClick(bottom, Qt::LeftButton);
        bottom->selectAll();
        QTest::keyClicks(bottom, "1");
        QTest::keyClick(bottom, Qt::Key_Tab);
        ExpectPlacement(Stored(), 2000, 250, 3250, 9750, 0);
        EXPECT_EQ(Edits(), (std::vector<std::string>{"2", "0.25\"", "3.25\"", "1"}));
    });
}

TEST_F(PageSetupPreviewTest, CenterFullSizeAndReset) {
    MakeDocument(72, 72, 72.0);  // an inch square
    Run([&](C_PageSetupPreviewDlg&) {
        ExpectPlacement(Stored(), 250, 250, 1000, 1000, 1);
        Click(IDC_PAGE_SETUP_FULL_SIZE);  // 8 inches square, in proportion
        ExpectPlacement(Stored(), 250, 250, 8000, 8000, 1);
        Click(IDC_PAGE_SETUP_KEEP_ASPECT);
        Click(IDC_PAGE_SETUP_FULL_SIZE);  // the whole printable area
        ExpectPlacement(Stored(), 250, 250, 8000, 10500, 0);
        Click(IDC_PAGE_SETUP_RESET);
        ExpectPlacement(Stored(), 250, 250, 1000, 1000, 1);
    });
    doc->SetPrintPlacement(std::array<int, 6>{600, 700, 1000, 1000, 0, 1}.data());
    Run([&](C_PageSetupPreviewDlg&) {
        ExpectPlacement(Stored(), 600, 700, 1000, 1000, 0);
        Click(IDC_PAGE_SETUP_CENTER);
        ExpectPlacement(Stored(), 3750, 5000, 1000, 1000, 0);
        EXPECT_EQ(Edits(), (std::vector<std::string>{"3.75\"", "5.00\"", "3.75\"", "5.00\""}));
    });
}

TEST_F(PageSetupPreviewTest, ChoosingAPrintAreaPlacesItAtItsNaturalSize) {
    MakeDocument(360, 288, 72.0);
    C_PtrArray<C_PrintArea>& areas = doc->GetLayeredImage()->GetPrintAreas();
    auto area = std::make_unique<C_PrintArea>();
    area->name = "Corner";
    area->corners[0] = {10, 20};
    area->corners[1] = {153, 20};
    area->corners[2] = {153, 91};
    area->corners[3] = {10, 91};
    area->canvasWidth = 360;
    area->canvasHeight = 288;
    ASSERT_TRUE(areas.Add(area.release()));
    doc->SetPrintPlacement(std::array<int, 6>{1000, 1000, 3000, 3000, 0, 1}.data());
    Run([&](C_PageSetupPreviewDlg& d) {
        ExpectPlacement(Stored(), 1000, 1000, 3000, 3000, 0);
        auto* combo = d.GetDlgItem<QComboBox>(IDC_PAGE_SETUP_PRINT_AREA);
        ASSERT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(1), "Corner");
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(doc->GetLayeredImage()->GetSelectedPrintArea(), 0);
        // 144 x 72 pixels: 2 x 1 inches at the minimum margins, the aspect kept.
        EXPECT_EQ(d.GetPlacementWidth(), 2000);
        EXPECT_EQ(d.GetPlacementHeight(), 1000);
        ExpectPlacement(Stored(), 250, 250, 2000, 1000, 1);
        QTest::keyClick(combo, Qt::Key_Up);
        EXPECT_EQ(doc->GetLayeredImage()->GetSelectedPrintArea(), -1);
        ExpectPlacement(Stored(), 250, 250, 5000, 4000, 1);
    });
}

TEST_F(PageSetupPreviewTest, TurningThePaperPlacesTheImageAgain) {
    MakeDocument(500, 700, 72.0);  // 6.944 x 9.722 inches
    Run([&](C_PageSetupPreviewDlg& d) {
        EXPECT_EQ(d.GetPlacementWidth(), 6944);
        EXPECT_EQ(d.GetPlacementHeight(), 9722);
        // Stored as the edits show it: 1.30 and 1.02 inches beside and below.
        EXPECT_EQ(Edits(), (std::vector<std::string>{"0.25\"", "0.25\"", "1.30\"", "1.02\""}));
        ExpectPlacement(Stored(), 250, 250, 6950, 9730, 1);
        Click(IDC_PSD_LANDSCAPE);
        EXPECT_EQ(d.GetPaperSize(), CSize(11000, 8500));
        // 8 inches high at most, the width in proportion; stored as the edits show it.
        EXPECT_EQ(d.GetPlacementWidth(), 5714);
        EXPECT_EQ(d.GetPlacementHeight(), 8000);
        EXPECT_EQ(Edits(), (std::vector<std::string>{"0.25\"", "0.25\"", "5.03\"", "0.25\""}));
        ExpectPlacement(Stored(), 250, 250, 5720, 8000, 1);
        Click(IDC_PSD_PORTRAIT);
        EXPECT_EQ(d.GetPaperSize(), CSize(8500, 11000));
        EXPECT_EQ(d.GetPlacementWidth(), 5714);
        EXPECT_EQ(Edits(), (std::vector<std::string>{"0.25\"", "0.25\"", "2.53\"", "2.75\""}));
    });
}

TEST_F(PageSetupPreviewTest, TheSamplePageShowsTheImageInTheMarginRectangle) {
    MakeDocument(360, 288, 72.0);  // 5 x 4 inches at the quarter-inch margins
    Run([&](C_PageSetupPreviewDlg& d) {
        QWidget* sample = d.GetDlgItem(IDC_PSD_SAMPLE_PAGE);
        ASSERT_NE(sample, nullptr);
        const QImage shot = sample->grab().toImage();
        ASSERT_GT(shot.width(), 50);
        const double sx = shot.width() / 8500.0, sy = shot.height() / 11000.0;
        auto at = [&](double x, double y) {
            return shot.pixelColor(static_cast<int>(x * sx), static_cast<int>(y * sy));
        };
        auto near = [](const QColor& c, COLORREF want) {
            return std::abs(c.red() - GetRValue(want)) < 8 && std::abs(c.green() - GetGValue(want)) < 8 &&
                   std::abs(c.blue() - GetBValue(want)) < 8;
        };
        // The left half of the image, then the right half, then blank paper beside and below it.
        EXPECT_TRUE(near(at(1500, 2250), kLeftColor)) << at(1500, 2250).name().toStdString();
        EXPECT_TRUE(near(at(4000, 2250), kRightColor)) << at(4000, 2250).name().toStdString();
        EXPECT_TRUE(near(at(7000, 2250), RGB(255, 255, 255))) << at(7000, 2250).name().toStdString();
        EXPECT_TRUE(near(at(2500, 8000), RGB(255, 255, 255))) << at(2500, 8000).name().toStdString();
        EXPECT_TRUE(near(at(120, 2250), RGB(255, 255, 255))) << at(120, 2250).name().toStdString();
    });
}

}  // namespace page_setup_preview_test
