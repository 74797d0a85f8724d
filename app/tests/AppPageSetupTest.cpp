// File > Page Setup and File > Poster Print of the program's own image
// windows on a private print server: the page-setup dialog edits the
// document's placement and leaves its printer with the application, printers
// it refuses are dropped for the default, and Poster Print needs an image
// window and a printer the frame found when it was made.
#include <QCheckBox>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/ImageWindowTestSupport.h"
#include "app/ui/PageSetupPreviewDlg.h"
#include "app/ui/PosterPrintDlg.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogPageSetupDlg.h"
#include "browser/ui/CatalogView.h"
#include "document/LayeredImage.h"
#include "platform/testing/PrivateCups.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageSetupDialog.h"
#include "platform/ui/Printing.h"
#include "platform/ui/View.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/PageSetupControls.h"

namespace app_page_setup_test {

namespace {

using apptest::ImageFrameTest;

// The frame is made by each test once its queues are there: the frame looks
// for a printer when it is made.
class PrintingFrame : public ImageFrameTest {
protected:
    void SetUp() override {}
    void OpenFrame() {
        ImageFrameTest::SetUp();
        // The frame's own handler answers 0 and does nothing else.
        SetMessageHandler(frame.get(), UM_PAGE_SETUP_CLOSED, [this](WPARAM, LPARAM) {
            ++pageSetupClosed;
            return LRESULT{0};
        });
    }
    void TearDown() override {
        if (frame)
            ImageFrameTest::TearDown();
    }
    void TwoQueues() {
        cups.AddRawQueue("paper");
        cups.AddRawQueue("other");
        cups.SetDefault("paper");
    }
    bool Enabled(UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(frame.get(), true);
        return ui.m_bEnabled;
    }
    // The application's records naming the queue, as a user's choice.
    void ChooseForApp(const std::string& names, const std::string& mode) {
        app.m_hDevNames = std::make_unique<DevNamesBlock>(DevNamesBlock{"CUPS", names, names, 0});
        app.m_hDevMode = std::make_unique<DevModeBlock>();
        app.m_hDevMode->deviceName = mode;
    }
    PagePlacement Stored() const {
        int values[6];
        FirstDoc()->GetPrintPlacement(values);
        return PagePlacement::FromArray(values);
    }
    // Runs the action on every dialog of the template that shows while the
    // scope lives; the action ends the dialog.
    static void OnEachDialog(UINT id, QObject* scope, const std::function<void(QWidget*)>& action) {
        fw::WhenModal(
            [id, scope, action](QWidget* modal) {
                if (modal->objectName() == QStringLiteral("dialog%1").arg(id)) {
                    modal->activateWindow();
                    EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
                    action(modal);
                    // One that failed an expectation ends here all the same.
                    if (modal->isVisible())
                        fw::Click(modal, IDC_CANCEL);
                }
                OnEachDialog(id, scope, action);
            },
            400, scope);
    }

    PrivateCups cups;
    int pageSetupClosed = 0;
};

TEST_F(PrintingFrame, PageSetupEditsThePlacementAndLeavesItsPrinterWithTheApp) {
    TwoQueues();
    struct Row {
        int button;
        QPageLayout::Orientation orientation;  // of the application's printer afterwards
    };
    OpenFrame();
    ASSERT_NE(PasteAsNewWindow(60, 30, Qt::darkRed), nullptr);
    for (const Row& row : {Row{IDC_OK, QPageLayout::Landscape}, Row{IDC_CANCEL, QPageLayout::Portrait}}) {
        SCOPED_TRACE(row.button);
        pageSetupClosed = 0;
        ChooseForApp("other", "other");
        const int placement[6] = {1000, 500, 2000, 1000, 0, 1};
        FirstDoc()->SetPrintPlacement(placement);
        int shown = 0;
        QObject scope;
        OnEachDialog(IDD_PAGE_SETUP_PREVIEW, &scope, [&](QWidget* modal) {
            ++shown;
            auto* dialog = dynamic_cast<C_PageSetupPreviewDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetPlacementLeft(), 1000);
            EXPECT_EQ(dialog->GetPlacementTop(), 500);
            EXPECT_EQ(dialog->GetPlacementWidth(), 2000);
            EXPECT_EQ(dialog->GetPlacementHeight(), 1000);
            EXPECT_FALSE(dialog->GetDlgItem<QCheckBox>(IDC_PAGE_SETUP_KEEP_ASPECT)->isChecked());
            // The document holds what is typed at once, whatever closes the dialog.
            apptest::TypeAndLeave(dialog->GetDlgItem<QLineEdit>(IDC_PSD_MARGIN_LEFT), "2");
            EXPECT_EQ(Stored().left, 2000);
            EXPECT_EQ(Stored().top, 500);
            EXPECT_EQ(Stored().valid, 1);
            QRadioButton* landscape = dialog->GetDlgItem<QRadioButton>(IDC_PSD_LANDSCAPE);
            QTest::mouseClick(landscape, Qt::LeftButton, {}, QPoint(6, landscape->height() / 2));
            EXPECT_TRUE(landscape->isChecked());
            fw::Click(modal, row.button);
        });
        ASSERT_TRUE(frame->RouteCommand(ID_FILE_PAGE_SETUP));
        fw::Settle();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(Stored().left, 2000);
        // The dialog ran on the application's printer and handed it back.
        ASSERT_NE(app.m_hDevNames, nullptr);
        ASSERT_NE(app.m_hDevMode, nullptr);
        EXPECT_EQ(app.m_hDevNames->device, "other");
        EXPECT_EQ(app.m_hDevMode->deviceName, "other");
        EXPECT_EQ(app.m_hDevMode->orientation, row.orientation);
        EXPECT_EQ(pageSetupClosed, 1);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PrintingFrame, CatalogPageSetupRunsOnTheAppsPrinterAndKeepsTheMarginsAsThePrintArea) {
    TwoQueues();
    OpenFrame();
    ChooseForApp("other", "other");
    C_BrowseDoc catalog;
    auto view = std::make_unique<C_BrowseView>();
    catalog.AddView(view.get());
    int shown = 0;
    fw::WhenModal([&](QWidget* modal) {
        ++shown;
        auto* dialog = dynamic_cast<C_CatalogPageSetupDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetView(), view.get());
        EXPECT_EQ(modal->parentWidget(), nullptr);
        apptest::TypeAndLeave(dialog->GetDlgItem<QLineEdit>(IDC_PSD_MARGIN_LEFT), "1.5");
        fw::Click(modal, IDC_OK);
    });
    EXPECT_EQ(RunPageSetupDialog(view.get()), IDOK);
    EXPECT_EQ(shown, 1);
    int left = 0, top = 0, width = 0, height = 0;
    BOOL valid = FALSE;
    catalog.GetPrintArea(left, top, width, height, valid);
    EXPECT_EQ(left, 1500);
    EXPECT_TRUE(valid);
    ASSERT_NE(app.m_hDevNames, nullptr);
    EXPECT_EQ(app.m_hDevNames->device, "other");
    EXPECT_EQ(pageSetupClosed, 1);
    catalog.RemoveView(view.get());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PrintingFrame, PageSetupWithoutACompositeSaysSoAndShowsNoDialog) {
    TwoQueues();
    OpenFrame();
    CKZRView* view = PasteAsNewWindow(60, 30, Qt::darkRed);
    ASSERT_NE(view, nullptr);
    ChooseForApp("other", "other");
    // Too large for one image: the flattened copy cannot be made.
    C_LayeredImage& image = *view->GetLayeredImage();
    image.SetCanvasRect(RECT{0, 0, 40000, 40000});
    ASSERT_EQ(image.GetCanvasSize().x, 40000);
    int shown = 0;
    QObject scope;
    OnEachDialog(IDD_PAGE_SETUP_PREVIEW, &scope, [&](QWidget*) { ++shown; });
    ASSERT_TRUE(frame->RouteCommand(ID_FILE_PAGE_SETUP));
    QTest::qWait(100);
    fw::Settle();
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, 42001u);
    EXPECT_EQ(pageSetupClosed, 0);
    ASSERT_NE(app.m_hDevNames, nullptr);
    EXPECT_EQ(app.m_hDevNames->device, "other");
}

// Records the dialog refuses (names and mode of different queues, a queue
// that went) are dropped from the dialog and the application alike and the
// dialog runs again on the default printer; without one it ends.
TEST_F(PrintingFrame, RefusedPrintersAreDroppedForTheDefault) {
    struct Row {
        const char* name;
        const char* names;
        const char* mode;
        std::vector<std::string> removed;  // queues removed before the command
        int shown;
        const char* printerAfter;  // "": none
        int closed;
    };
    const Row rows[] = {
        {"mismatch", "other", "paper", {}, 1, "paper", 1},
        {"queue gone", "other", "other", {"other"}, 1, "paper", 1},
        {"queue gone, no default", "other", "other", {"other", "paper"}, 0, "", 0},
    };
    TwoQueues();
    OpenFrame();
    ASSERT_NE(PasteAsNewWindow(60, 30, Qt::darkRed), nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        pageSetupClosed = 0;
        ChooseForApp(row.names, row.mode);
        for (const std::string& queue : row.removed)
            cups.Remove(queue);
        int shown = 0;
        QObject scope;
        OnEachDialog(IDD_PAGE_SETUP_PREVIEW, &scope, [&](QWidget* modal) {
            ++shown;
            fw::Click(modal, IDC_OK);
        });
        ASSERT_TRUE(frame->RouteCommand(ID_FILE_PAGE_SETUP));
        QTest::qWait(100);
        fw::Settle();
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(pageSetupClosed, row.closed);
        if (*row.printerAfter) {
            ASSERT_NE(app.m_hDevNames, nullptr);
            ASSERT_NE(app.m_hDevMode, nullptr);
            EXPECT_EQ(app.m_hDevNames->device, row.printerAfter);
            EXPECT_EQ(app.m_hDevMode->deviceName, row.printerAfter);
        } else {
            EXPECT_EQ(app.m_hDevNames.get(), nullptr);
            EXPECT_EQ(app.m_hDevMode.get(), nullptr);
        }
        // Back for the next row.
        for (const std::string& queue : row.removed)
            cups.AddRawQueue(queue);
        cups.SetDefault("paper");
    }
}

// Any other failure of the dialog ends at once and the application keeps
// its printer.
TEST_F(PrintingFrame, OtherDialogFailuresEndAtOnce) {
    TwoQueues();
    OpenFrame();
    ChooseForApp("other", "other");
    // Asking for the default while holding records fails.
    CPageSetupDialog dialog(PSD_MARGINS | PSD_RETURNDEFAULT, frame.get());
    int shown = 0;
    QObject scope;
    fw::WhenModal(
        [&](QWidget* modal) {
            ++shown;
            fw::Click(modal, IDC_CANCEL);
        },
        400, &scope);
    EXPECT_EQ(app.RunPageSetup(&dialog), 0);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
    EXPECT_EQ(pageSetupClosed, 0);
    ASSERT_NE(app.m_hDevNames, nullptr);
    EXPECT_EQ(app.m_hDevNames->device, "other");
    EXPECT_EQ(dialog.m_psd.hDevNames.get(), nullptr);
}

TEST_F(PrintingFrame, PosterPrintOpensItsDialogWithTheImage) {
    TwoQueues();
    OpenFrame();
    EXPECT_FALSE(Enabled(ID_FILE_POSTER_PRINT));
    CKZRView* view = PasteAsNewWindow(60, 30, Qt::darkRed);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Enabled(ID_FILE_POSTER_PRINT));
    int shown = 0;
    QObject scope;
    OnEachDialog(C_PosterPrintDlg::IDD, &scope, [&](QWidget* modal) {
        ++shown;
        auto* dialog = dynamic_cast<C_PosterPrintDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The sheets cover the whole image, and no more.
        const C_PosterLayout& layout = dialog->GetLayout();
        ASSERT_GT(layout.GetPageCount(), 0);
        int right = 0, bottom = 0;
        for (int i = 0; i < layout.GetPageCount(); ++i) {
            const PosterRect source = layout.GetSourceRect(i);
            right = std::max(right, source.x + source.width);
            bottom = std::max(bottom, source.y + source.height);
        }
        EXPECT_EQ(right, 60);
        EXPECT_EQ(bottom, 30);
        fw::Click(modal, IDCANCEL);
    });
    ASSERT_TRUE(frame->RouteCommand(ID_FILE_POSTER_PRINT));
    fw::Settle();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(frame->GetActiveImageView(), view);
}

TEST_F(PrintingFrame, PosterPrintNeedsAPrinterWhenTheFrameWasMade) {
    OpenFrame();
    ASSERT_NE(PasteAsNewWindow(60, 30, Qt::darkRed), nullptr);
    EXPECT_FALSE(Enabled(ID_FILE_POSTER_PRINT));
    // A printer added later is not looked for.
    TwoQueues();
    EXPECT_FALSE(Enabled(ID_FILE_POSTER_PRINT));
    int shown = 0;
    QObject scope;
    OnEachDialog(C_PosterPrintDlg::IDD, &scope, [&](QWidget*) { ++shown; });
    frame->RouteCommand(ID_FILE_POSTER_PRINT);
    QTest::qWait(100);
    fw::Settle();
    EXPECT_EQ(shown, 0);
}

}  // namespace

}  // namespace app_page_setup_test
