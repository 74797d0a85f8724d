// The frame's path settings: the Path bar's options button runs "Path
// Settings" and stores what OK gives, and a path from a selection takes its
// fit tolerance from the stored value or from "Create Path Tolerance", all
// through real clicks and keys on the frame and its dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ImageWindowDoubles.h"
#include "app/tests/MainFrameTestSupport.h"
#include "app/tests/OpenTestImageWindow.h"
#include "platform/ui/MDIFrame.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/ColourControls.h"
#include "resources/ids/ObjectsControls.h"
#include "view/ImageViewHost.h"

namespace path_settings_app_test {

using apptest::TypeAndLeave;

// Both tests drive frame_ with real input and reach the stored path settings through Path().
class PathSettingsApp : public MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        fw::ReleaseHeldInput();
        frame_ = ShownMainFrame();
        // A fatal failure in SetUp makes gtest skip the test body, so no click or key is sent to a
        // window that is not active.
        ASSERT_TRUE(frame_->isActiveWindow());
    }
    // Documents close while the frame is still the main window, then pending events run, and the
    // main window pointer is cleared before the base fixture takes down its part.
    void TearDown() override {
        fw::ReleaseHeldInput();
        app_.CloseAllDocuments();
        fw::Settle();
        AfxSetMainWnd(nullptr);
        MainFrameFixture::TearDown();
    }
    // An image window of the stand-ins, active in the frame.
    TestImageView* OpenImageWindow() { return OpenTestImageWindow(app_, frame_); }
    // The Path bar's options button, clicked.
    void ClickPathOptions() {
        // A missing bar and a missing button both end as a null button, so one check covers both.
        // The ASSERT leaves only this helper; the calling test goes on.
        CToolBar* bar = frame_->GetDrawOptionsBar();
        QWidget* button = bar ? FindDlgItem(bar, IDC_DRAW_OPTIONS_PATH_OPTIONS) : nullptr;
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Returns a reference into the frame's shared values, so a test can set a starting state
    // without a dialog and later read what a dialog stored.
    PathToolSettings& Path() { return frame_->GetSharedToolValues().path; }

    // Members are built in declaration order, so TestApp() has run before app_ is constructed.
    // Moving this member below app_ would reverse that.
    struct AppFirst {
        AppFirst() { TestApp(); }
    } appFirst_;
    CQuorvistApp app_;
    CMainFrame* frame_ = nullptr;
};

void ExpectPath(const PathToolSettings& path, const PathToolSettings& expected) {
    EXPECT_EQ(path.alwaysPrompt, expected.alwaysPrompt);
    EXPECT_DOUBLE_EQ(path.tolerance, expected.tolerance);
    EXPECT_DOUBLE_EQ(path.freeTolerance, expected.freeTolerance);
    EXPECT_EQ(path.magRadius, expected.magRadius);
    EXPECT_EQ(path.magContrast, expected.magContrast);
    EXPECT_EQ(path.magPreview, expected.magPreview);
    EXPECT_EQ(path.magCentered, expected.magCentered);
    EXPECT_DOUBLE_EQ(path.magIsolationThreshold, expected.magIsolationThreshold);
}

// OK stores every value, the marquee rests while the dialog is open, and the
// next start reads what was stored; Cancel after "Defaults" stores nothing.
TEST_F(PathSettingsApp, OptionsButtonStoresTheDialogsValues) {
    TestImageView* view = OpenImageWindow();
    ASSERT_NE(view, nullptr);
    frame_->SelectTool(kToolPath);
    PathToolSettings start;
    start.tolerance = 3.0;
    start.magIsolationThreshold = 1.5;
    start.magCentered = 0;
    Path() = start;

    // Drops the calls recorded while the window opened and the tool was chosen, so the lists below
    // hold only what the dialog causes.
    view->calls.clear();
    std::vector<std::string> whileOpen;
    std::string radiusShown;
    // The handler has to be queued before the click: the dialog is modal, so ClickPathOptions
    // returns only once the handler has closed it.
    fw::WhenModal([&](QWidget* dialog) {
        whileOpen = view->calls;
        radiusShown = GetWindowText(FindDlgItem(dialog, IDC_MAGNETIC_SEARCH_RADIUS));
        fw::Click(dialog, IDC_PATH_ALWAYS_PROMPT);
        const struct {
            int id;
            const char* typed;
        } typing[] = {{IDC_PATH_SELECTION_TOLERANCE, "7.5"},
                      {IDC_PATH_FREEHAND_TOLERANCE, "0.75"},
                      {IDC_MAGNETIC_SEARCH_RADIUS, "33"},
                      {IDC_MAGNETIC_CONTRAST, "250"},
                      {IDC_MAGNETIC_ISOLATION, "9.25"}};
        for (const auto& row : typing)
            TypeAndLeave(FindDlgItem<QLineEdit>(dialog, row.id), row.typed);
        fw::Click(dialog, IDC_MAGNETIC_SHOW_PREVIEW);
        fw::Click(dialog, IDC_MAGNETIC_SNAP);
        fw::Click(dialog, IDC_OK);
    });
    ClickPathOptions();
    // The test never sets magRadius, so the 10 shown comes from a default-built PathToolSettings.
    EXPECT_EQ(radiusShown, "10");
    EXPECT_EQ(whileOpen, (std::vector<std::string>{"marquee off"}));
    EXPECT_EQ(view->calls, (std::vector<std::string>{"marquee off", "marquee on"}));
    PathToolSettings stored = start;
    stored.alwaysPrompt = 1;
    stored.tolerance = 7.5;
    stored.freeTolerance = 0.75;
    stored.magRadius = 33;
    // The 250 typed for the contrast is expected back as 100, the top of its range, and OK still
    // closes the dialog.
    stored.magContrast = 100;
    // One click flips a check box: the preview goes from its default of on to 0, and the centred
    // setting from the 0 set above to 1.
    stored.magPreview = 0;
    stored.magCentered = 1;
    stored.magIsolationThreshold = 9.25;
    ExpectPath(Path(), stored);

    fw::WhenModal([&](QWidget* dialog) {
        fw::Click(dialog, IDC_DEFAULTS);
        fw::Click(dialog, IDC_CANCEL);
    });
    ClickPathOptions();
    ExpectPath(Path(), stored);

    // A second frame reads the settings back, so the comparison cannot be met by values still held
    // in frame_. Saving has to come first.
    frame_->SaveToolSettings();
    CMainFrame next;
    next.LoadToolSettings();
    ExpectPath(next.GetSharedToolValues().path, stored);
}

// The fit tolerance of a path from a selection, as the image view asks for it.
TEST_F(PathSettingsApp, PathToleranceIsStoredOrAskedFor) {
    TestImageView* view = OpenImageWindow();
    ASSERT_NE(view, nullptr);
    struct Row {
        const char* name;
        int alwaysPrompt;
        bool ctrl;
        const char* typed;  // null: Cancel
        bool asks;
        BOOL result;
        double tolerance;  // returned and stored afterwards
    };
    // In "stored" no dialog opens, so the 5 is never typed and 3.0 comes back. In "ctrl held" the
    // dialog opens although alwaysPrompt is 0, and the 20 typed is cut to 10.0.
    const Row rows[] = {
        {"stored", 0, false, "5", false, TRUE, 3.0},
        {"always prompt", 1, false, "4.5", true, TRUE, 4.5},
        {"cancelled", 1, false, nullptr, true, FALSE, 3.0},
        {"ctrl held", 0, true, "20", true, TRUE, 10.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Path().alwaysPrompt = row.alwaysPrompt;
        Path().tolerance = 3.0;
        if (row.ctrl)
            QTest::keyPress(frame_, Qt::Key_Control, Qt::ControlModifier);
        view->calls.clear();
        bool asked = false;
        std::string shown;
        QObject scope;  // the answer waits only for this row's dialog
        // The "stored" row opens no dialog, so its handler is still waiting when the row ends.
        // Without scope it could answer the next row's dialog and write to locals that no longer
        // exist.
        fw::WhenModal(
            [&](QWidget* dialog) {
                asked = true;
                auto* edit = FindDlgItem<QLineEdit>(dialog, IDC_PATH_TOLERANCE);
                shown = edit->text().toStdString();
                if (!row.typed) {
                    fw::Click(dialog, IDC_CANCEL);
                    return;
                }
                TypeAndLeave(edit, row.typed);
                fw::Click(dialog, IDC_OK);
            },
            400, &scope);
        // Starts at a value that no row expects, so a TRUE result that leaves the argument
        // unwritten fails the comparison below.
        double tolerance = -1;
        EXPECT_EQ(GetImageViewHost().GetPathTolerance(tolerance), row.result);
        if (row.ctrl)
            QTest::keyRelease(frame_, Qt::Key_Control, Qt::NoModifier);
        EXPECT_EQ(asked, row.asks);
        if (row.asks) {
            // Compared as a number, so the test does not depend on whether the edit writes 3 or
            // 3.0.
            EXPECT_EQ(std::stod(shown), 3.0);
            EXPECT_EQ(view->calls, (std::vector<std::string>{"marquee off", "marquee on"}));
        }
        if (row.result)
            EXPECT_DOUBLE_EQ(tolerance, row.tolerance);
        // Checked for a cancelled dialog too, where the stored 3.0 has to remain.
        EXPECT_DOUBLE_EQ(Path().tolerance, row.tolerance);
    }
}

}  // namespace path_settings_app_test
