// The page-setup dialog on the records of private queues: the errors of
// records that name no usable printer, the paper chosen by its controls
// coming back in the records, Cancel changing nothing, and a subclass seeing
// the controls' messages after the base.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/testing/PrivateCups.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/PageSetupDialog.h"
#include "platform/ui/Printing.h"
#include "resources/Resource.h"
#include "resources/ids/PageSetupControls.h"

namespace page_setup_dialog_test {

namespace {

// The members are built before the constructor body, so the environment and the private queues
// exist by the time TestApp runs. They are destroyed in reverse, the queues before the
// environment.
class PageSetup : public ::testing::Test {
protected:
    PageSetup() { TestApp(); }

    // One queue name fills both name fields of the block. The caller owns the result until it is
    // moved into the dialog's m_psd.
    static HDevNames Names(const std::string& queue) {
        return std::make_unique<DevNamesBlock>(DevNamesBlock{"CUPS", queue, queue, 0});
    }
    // The orientation is left at the block's default, which the Cancel test relies on being
    // portrait.
    static HDevMode Mode(const std::string& queue, QPageSize::PageSizeId size) {
        auto mode = std::make_unique<DevModeBlock>();
        mode->deviceName = queue;
        mode->pageSize = QPageSize(size);
        return mode;
    }
    // Runs act once the dialog shows.
    static int Run(CPageSetupDialog& dialog, std::function<void()> act) {
        // The timer is queued before DoModal and fires inside its event loop. The dialog is
        // captured by reference, which holds because DoModal blocks this frame. The act has to
        // close the dialog itself, by OK or Cancel, or DoModal does not return.
        QTimer::singleShot(0, [&dialog, act = std::move(act)] {
            dialog.activateWindow();
            // Focus changes and typed keys depend on an active window, so the act waits for
            // activation.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            act();
        });
        return dialog.DoModal();
    }

    // Radio buttons take clicks on their mark and text only.
    static void ClickBox(QWidget* box) {
        // Six pixels in from the left edge at half height lands on the mark; the centre of a wide
        // box could miss both mark and text.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    TestEnv env_;
    PrivateCups cups_;
};

// Records the window procedure's commands after the base has handled them.
class Watching : public CPageSetupDialog {
public:
    using CPageSetupDialog::CPageSetupDialog;
    struct Seen {
        int id;
        UINT code;
        POINT paper;  // the paper as the base left it
    };
    std::vector<Seen> seen;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The base runs first so that m_psd already holds the effect of the command when it is
        // copied below. Its result is passed on unchanged.
        const LRESULT result = CPageSetupDialog::WindowProc(message, wParam, lParam);
        if (message == WM_COMMAND)
            seen.push_back(
                {LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam)), m_psd.ptPaperSize});
        return result;
    }
};

}  // namespace

TEST_F(PageSetup, RecordsThatNameNoUsablePrinterFail) {
    cups_.AddRawQueue("alpha");
    struct Case {
        const char* what;
        const char* names;  // null: none
        const char* mode;   // the mode's device; null: none
        DWORD flags;
        DWORD error;
    };
    // The first row needs a server without a default printer, so SetDefault may only be called
    // after this loop.
    const Case cases[] = {
        {"no records and no default", nullptr, nullptr, PSD_MARGINS, PDERR_NODEFAULTPRN},
        {"a queue that is not there", "gone", nullptr, PSD_MARGINS, PDERR_PRINTERNOTFOUND},
        {"names and mode of two devices", "alpha", "beta", PSD_MARGINS, PDERR_DNDMMISMATCH},
        {"the default asked for over records", "alpha", nullptr, PSD_RETURNDEFAULT, PDERR_RETDEFFAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each row keeps one row's records from reaching the next.
        CPageSetupDialog dialog(c.flags);
        if (c.names)
            dialog.m_psd.hDevNames = Names(c.names);
        if (c.mode)
            dialog.m_psd.hDevMode = Mode(c.mode, QPageSize::A4);
        // Failure gives 0, which differs from the IDCANCEL of a user's Cancel; the extended error
        // then tells the reason.
        EXPECT_EQ(dialog.DoModal(), 0);
        EXPECT_EQ(CommDlgExtendedError(), c.error);
        EXPECT_FALSE(dialog.isVisible());
        // The records stay as they were.
        EXPECT_EQ(dialog.GetDeviceName(), c.names ? c.names : "");
    }

    // The default printer's records without a dialog.
    cups_.SetDefault("alpha");
    // PSD_RETURNDEFAULT succeeds here because both records are empty; the same flag with names
    // filled in failed in the table above.
    CPageSetupDialog dialog(PSD_RETURNDEFAULT | PSD_INTHOUSANDTHSOFINCHES);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(dialog.GetDeviceName(), "alpha");
    ASSERT_TRUE(dialog.m_psd.hDevMode);
    const QSizeF inches = dialog.m_psd.hDevMode->pageSize.size(QPageSize::Inch);
    // Sizes are in thousandths of an inch, so a width of 8.5 inches should read 8500. The
    // tolerance of 5 allows for rounding between units.
    EXPECT_NEAR(dialog.GetPaperSize().cx, inches.width() * 1000, 5.0);
    EXPECT_NEAR(dialog.GetPaperSize().cy, inches.height() * 1000, 5.0);
}

TEST_F(PageSetup, ThePaperChosenComesBackInTheRecords) {
    cups_.AddRawQueue("alpha");
    Watching dialog(PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES);
    dialog.m_psd.hDevNames = Names("alpha");
    dialog.m_psd.hDevMode = Mode("alpha", QPageSize::Letter);
    // The order is left, top, right, bottom in thousandths of an inch, so 500 is shown as 0.50"
    // and the bottom's 800 as 0.80".
    dialog.m_psd.rtMargin = {500, 600, 700, 800};
    EXPECT_EQ(Run(dialog,
                  [&] {
                      EXPECT_EQ(dialog.GetPaperSize(), CSize(8500, 11000));
                      EXPECT_EQ(dialog.GetDlgItemText(IDC_PSD_MARGIN_LEFT), "0.50\"");
                      EXPECT_EQ(dialog.GetDlgItemText(IDC_PSD_MARGIN_BOTTOM), "0.80\"");
                      // A4 from the size list by keys, then landscape.
                      auto* size = dialog.GetDlgItem<QComboBox>(IDC_PSD_SIZE);
                      size->setFocus();
                      const int a4 = size->findText(QPageSize(QPageSize::A4).name());
                      ASSERT_GE(a4, 0);
                      // Home gives a known starting row, so exactly a4 presses of Down end on the
                      // A4 entry wherever the list stood before.
                      QTest::keyClick(size, Qt::Key_Home);
                      for (int i = 0; i < a4; ++i)
                          QTest::keyClick(size, Qt::Key_Down);
                      // A4 is 210 x 297 mm: 210 / 25.4 = 8.268 and 297 / 25.4 = 11.693 inches.
                      EXPECT_EQ(dialog.GetPaperSize(), CSize(8268, 11693));
                      ClickBox(dialog.GetDlgItem(IDC_PSD_LANDSCAPE));
                      EXPECT_EQ(dialog.GetPaperSize(), CSize(11693, 8268));
                      auto* left = dialog.GetDlgItem<QLineEdit>(IDC_PSD_MARGIN_LEFT);
                      left->setFocus();
                      // With everything selected, the typed text replaces the old 0.50" instead of
                      // being added to it.
                      left->selectAll();
                      QTest::keyClicks(left, "1.5");
                      // Tab takes the focus out of the field, which produces the EN_KILLFOCUS
                      // looked for below, before OK is clicked.
                      QTest::keyClick(left, Qt::Key_Tab);
                      QTest::mouseClick(dialog.GetDlgItem(IDC_OK), Qt::LeftButton);
                  }),
              IDOK);
    EXPECT_EQ(dialog.GetDeviceName(), "alpha");
    ASSERT_TRUE(dialog.m_psd.hDevMode);
    EXPECT_TRUE(dialog.m_psd.hDevMode->pageSize.isEquivalentTo(QPageSize(QPageSize::A4)));
    EXPECT_EQ(dialog.m_psd.hDevMode->orientation, QPageLayout::Landscape);
    EXPECT_EQ(dialog.GetPaperSize(), CSize(11693, 8268));
    RECT margins, minimum;
    dialog.GetMargins(&margins, &minimum);
    EXPECT_EQ(margins.left, 1500);
    // The top margin was not edited, but it may come back raised when the printer's minimum is
    // above 600.
    EXPECT_EQ(margins.top, std::max<LONG>(600, minimum.top));

    // The subclass saw each command after the base had turned the paper.
    auto find = [&](int id, UINT code) {
        // Finds the first record with this id and code; seen keeps the order of arrival, and end()
        // means that the command never came.
        return std::find_if(dialog.seen.begin(), dialog.seen.end(),
                            [&](const Watching::Seen& s) { return s.id == id && s.code == code; });
    };
    ASSERT_NE(find(IDC_PSD_SIZE, CBN_SELCHANGE), dialog.seen.end());
    const auto turned = find(IDC_PSD_LANDSCAPE, BN_CLICKED);
    ASSERT_NE(turned, dialog.seen.end());
    // The width is already the long side. Had the subclass recorded the command before the base
    // handled it, this would still be 8268.
    EXPECT_EQ(turned->paper.x, 11693);
    EXPECT_NE(find(IDC_PSD_MARGIN_LEFT, EN_KILLFOCUS), dialog.seen.end());
    EXPECT_NE(find(IDC_PSD_MARGIN_LEFT, EN_CHANGE), dialog.seen.end());
}

TEST_F(PageSetup, CancelChangesNothing) {
    cups_.AddRawQueue("alpha");
    CPageSetupDialog dialog(PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS);
    dialog.m_psd.hDevNames = Names("alpha");
    dialog.m_psd.hDevMode = Mode("alpha", QPageSize::A4);
    // No real paper is 1 by 2, so finding this value again after Cancel proves that the field was
    // put back and not recomputed from the A4 mode.
    dialog.m_psd.ptPaperSize = {1, 2};
    dialog.m_psd.rtMargin = {2000, 2000, 2000, 2000};
    EXPECT_EQ(Run(dialog,
                  [&] {
                      // Hundredths of a millimetre: A4 is 210 x 297 mm.
                      EXPECT_EQ(dialog.GetPaperSize(), CSize(21000, 29700));
                      // 2000 hundredths of a millimetre are 20.0 mm.
                      EXPECT_EQ(dialog.GetDlgItemText(IDC_PSD_MARGIN_LEFT), "20.0 mm");
                      ClickBox(dialog.GetDlgItem(IDC_PSD_LANDSCAPE));
                      // The change must take effect while the dialog is open, otherwise Cancel
                      // would have nothing to undo.
                      EXPECT_EQ(dialog.GetPaperSize(), CSize(29700, 21000));
                      QTest::mouseClick(dialog.GetDlgItem(IDC_CANCEL), Qt::LeftButton);
                  }),
              IDCANCEL);
    EXPECT_EQ(dialog.GetPaperSize(), CSize(1, 2));
    ASSERT_TRUE(dialog.m_psd.hDevMode);
    EXPECT_EQ(dialog.m_psd.hDevMode->orientation, QPageLayout::Portrait);
    EXPECT_EQ(dialog.m_psd.rtMargin.left, 2000);
}

}  // namespace page_setup_dialog_test
