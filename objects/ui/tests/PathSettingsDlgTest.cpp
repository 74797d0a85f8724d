// "Path Settings" and "Create Path Tolerance" driven through real clicks and
// keys: the values set before DoModal, "Defaults", the fields' ranges on OK,
// and Cancel leaving the values as they were set.
#include "objects/ui/PathSettingsDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "colour/ui/tests/DialogDriving.h"
#include "common/help/HelpFile.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogPlacement.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/ColourControls.h"
#include "resources/ids/ObjectsControls.h"

namespace path_settings_dlg_test {

// The eight values in the order SetValues and GetValues take them.
struct Values {
    // The members start at zero, so Get has defined values to compare whatever the dialog holds.
    BOOL alwaysPrompt = FALSE;
    double selectionTolerance = 0;
    double freehandTolerance = 0;
    int searchRadius = 0;
    int contrast = 0;
    int showPreview = 0;
    int snap = 0;
    double isolation = 0;
    // Compares all eight members, the doubles exactly. That works because the fractions used here,
    // such as 7.5 and 8.25, have exact binary forms.
    bool operator==(const Values&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Values.
// A failed comparison then prints the eight values instead of raw bytes.
void PrintTo(const Values& v, std::ostream* os) {
    *os << "{" << v.alwaysPrompt << ", " << v.selectionTolerance << ", " << v.freehandTolerance << ", "
        << v.searchRadius << ", " << v.contrast << ", " << v.showPreview << ", " << v.snap << ", "
        << v.isolation << "}";
}

// Not the defaults anywhere.
const Values kSet = {TRUE, 7.5, 8.25, 30, 90, 0, 0, 9.5};

// Fixture for both dialogs. Placement support is installed before any dialog runs, as two of the
// tests read back a saved position.
class PathSettingsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
    }

    static void Set(C_PathSettingsDlg& dlg, const Values& v) {
        dlg.SetValues(v.alwaysPrompt, v.selectionTolerance, v.freehandTolerance, v.searchRadius, v.contrast,
                      v.showPreview, v.snap, v.isolation);
    }
    // Reads the values held by the dialog object, so it also works after the window has closed.
    static Values Get(const C_PathSettingsDlg& dlg) {
        Values v;
        dlg.GetValues(&v.alwaysPrompt, &v.selectionTolerance, &v.freehandTolerance, &v.searchRadius,
                      &v.contrast, &v.showPreview, &v.snap, &v.isolation);
        return v;
    }
    // Goes through the common button base class, so one helper serves radio buttons and check
    // boxes.
    static bool Checked(const CDialog& d, int id) { return d.GetDlgItem<QAbstractButton>(id)->isChecked(); }

    TestEnv env;
};

// Starting from kSet, where each value differs from its default, means a field that Defaults
// missed would show up in the final comparison.
TEST_F(PathSettingsDlgTest, DefaultsThenOkGivesTheDefaultsAndSavesThePlacement) {
    C_PathSettingsDlg dlg;
    Set(dlg, kSet);
    const int result = dialogtest::Run(dlg, [](CDialog& d) {
        EXPECT_TRUE(Checked(d, IDC_PATH_ALWAYS_PROMPT));
        EXPECT_FALSE(Checked(d, IDC_PATH_PROMPT_ON_CTRL));
        EXPECT_FALSE(Checked(d, IDC_MAGNETIC_SHOW_PREVIEW));
        EXPECT_EQ(d.GetDlgItemText(IDC_MAGNETIC_SEARCH_RADIUS), "30");
        // Compared as a number, so the check does not depend on how many decimals the field shows.
        EXPECT_EQ(std::stod(d.GetDlgItemText(IDC_MAGNETIC_ISOLATION)), 9.5);
        dialogtest::Click(d, IDC_DEFAULTS);
        EXPECT_FALSE(Checked(d, IDC_PATH_ALWAYS_PROMPT));
        EXPECT_TRUE(Checked(d, IDC_PATH_PROMPT_ON_CTRL));
        EXPECT_TRUE(Checked(d, IDC_MAGNETIC_SHOW_PREVIEW));
        EXPECT_TRUE(Checked(d, IDC_MAGNETIC_SNAP));
        dialogtest::Click(d, IDC_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Get(dlg), (Values{FALSE, 2.0, 2.0, 10, 25, 1, 1, 3.0}));
    int x = 0, y = 0;
    EXPECT_TRUE(ReadDialogPos(&dlg, IDD_PATH_SETTINGS, x, y));
}

// Changes radios, a box and typed fields, then presses Defaults as well. None of it may reach the
// stored values, because Cancel is what closes the dialog.
TEST_F(PathSettingsDlgTest, CancelKeepsTheValuesSet) {
    C_PathSettingsDlg dlg;
    Set(dlg, kSet);
    const int result = dialogtest::Run(dlg, [](CDialog& d) {
        dialogtest::Click(d, IDC_PATH_PROMPT_ON_CTRL);
        dialogtest::Click(d, IDC_MAGNETIC_SNAP);
        dialogtest::Type(d, IDC_MAGNETIC_CONTRAST, "5");
        dialogtest::Type(d, IDC_PATH_SELECTION_TOLERANCE, "1");
        dialogtest::Click(d, IDC_DEFAULTS);
        dialogtest::Click(d, IDC_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Get(dlg), kSet);
}

TEST_F(PathSettingsDlgTest, ClicksOnTheRadiosAndBoxesReachTheValues) {
    C_PathSettingsDlg dlg;
    // Preview starts on and snap off, so one click on each must move them in opposite directions:
    // 1 to 0 and 0 to 1.
    Set(dlg, Values{FALSE, 2.0, 2.0, 10, 25, 1, 0, 3.0});
    const int result = dialogtest::Run(dlg, [](CDialog& d) {
        dialogtest::Click(d, IDC_PATH_ALWAYS_PROMPT);
        EXPECT_FALSE(Checked(d, IDC_PATH_PROMPT_ON_CTRL));  // the pair stays one choice
        dialogtest::Click(d, IDC_PATH_ALWAYS_PROMPT);       // a second click keeps it
        dialogtest::Click(d, IDC_MAGNETIC_SHOW_PREVIEW);
        dialogtest::Click(d, IDC_MAGNETIC_SNAP);
        dialogtest::Click(d, IDC_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Get(dlg), (Values{TRUE, 2.0, 2.0, 10, 25, 0, 1, 3.0}));
}

// SetValues is left out on purpose: even the radio pair then starts with neither button chosen.
TEST_F(PathSettingsDlgTest, NothingIsChosenUntilValuesAreSet) {
    C_PathSettingsDlg dlg;
    dialogtest::Run(dlg, [](CDialog& d) {
        for (int id :
             {IDC_PATH_ALWAYS_PROMPT, IDC_PATH_PROMPT_ON_CTRL, IDC_MAGNETIC_SHOW_PREVIEW, IDC_MAGNETIC_SNAP})
            EXPECT_FALSE(Checked(d, id)) << id;
        dialogtest::Click(d, IDC_CANCEL);
    });
}

// Only the three values behind buttons are checked; the numeric fields are left out of this test.
TEST_F(PathSettingsDlgTest, OkWithNeitherRadioChosenReadsAsNoPrompt) {
    C_PathSettingsDlg dlg;
    EXPECT_EQ(dialogtest::Run(dlg, [](CDialog& d) { dialogtest::Click(d, IDC_OK); }), IDOK);
    const Values v = Get(dlg);
    EXPECT_EQ(v.alwaysPrompt, FALSE);
    EXPECT_EQ(v.showPreview, 0);
    EXPECT_EQ(v.snap, 0);
}

// Each field typed past either end, and within, then OK.
struct LimitRow {
    int id;
    const char* typed;
    // The full set of values, so a row also fails if holding one field to its range disturbs
    // another.
    Values expected;
};

// Copies kSet and changes one member. The parameter is a plain function pointer, so the lambdas
// passed in cannot capture anything.
Values With(void (*change)(Values&)) {
    Values v = kSet;
    change(v);
    return v;
}

// The ranges are 0.5 to 10 for both tolerances, 1 to 40 for the search radius, 1 to 100 for
// contrast and 0 to 10 for isolation. A value outside is moved to the nearer end and the dialog
// still closes with IDOK: a radius of 41 becomes 40, while 17 is kept.
TEST_F(PathSettingsDlgTest, OkHoldsEachFieldToItsRange) {
    const LimitRow rows[] = {
        {IDC_PATH_SELECTION_TOLERANCE, "0.1", With([](Values& v) { v.selectionTolerance = 0.5; })},
        {IDC_PATH_SELECTION_TOLERANCE, "11", With([](Values& v) { v.selectionTolerance = 10; })},
        {IDC_PATH_SELECTION_TOLERANCE, "3.5", With([](Values& v) { v.selectionTolerance = 3.5; })},
        {IDC_PATH_FREEHAND_TOLERANCE, "0", With([](Values& v) { v.freehandTolerance = 0.5; })},
        {IDC_PATH_FREEHAND_TOLERANCE, "25", With([](Values& v) { v.freehandTolerance = 10; })},
        {IDC_MAGNETIC_SEARCH_RADIUS, "0", With([](Values& v) { v.searchRadius = 1; })},
        {IDC_MAGNETIC_SEARCH_RADIUS, "41", With([](Values& v) { v.searchRadius = 40; })},
        {IDC_MAGNETIC_SEARCH_RADIUS, "17", With([](Values& v) { v.searchRadius = 17; })},
        {IDC_MAGNETIC_CONTRAST, "0", With([](Values& v) { v.contrast = 1; })},
        {IDC_MAGNETIC_CONTRAST, "101", With([](Values& v) { v.contrast = 100; })},
        {IDC_MAGNETIC_ISOLATION, "-1", With([](Values& v) { v.isolation = 0; })},
        {IDC_MAGNETIC_ISOLATION, "10.5", With([](Values& v) { v.isolation = 10; })},
        {IDC_MAGNETIC_ISOLATION, "0", With([](Values& v) { v.isolation = 0; })},
    };
    for (const LimitRow& row : rows) {
        // A new dialog for each row, so a value adjusted by one row cannot carry over to the next.
        C_PathSettingsDlg dlg;
        Set(dlg, kSet);
        const int result = dialogtest::Run(dlg, [&row](CDialog& d) {
            dialogtest::Type(d, row.id, row.typed);
            dialogtest::Click(d, IDC_OK);
        });
        EXPECT_EQ(result, IDOK) << row.id << " " << row.typed;
        EXPECT_EQ(Get(dlg), row.expected) << row.id << " " << row.typed;
    }
}

TEST_F(PathSettingsDlgTest, HelpShowsTheDialogsTopic) {
    // Resolves the running test binary through Linux's /proc, so the help file is found beside it
    // whatever the working directory is.
    const auto chm = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Quorvist.chm";
    SetHelpFilePath(chm);
    C_HelpFile help;
    ASSERT_TRUE(help.Open(chm));
    // The expected topic is looked up from the help file by the dialog's id, so no topic path has
    // to be written into the test.
    const auto topic = help.FindContext(IDD_PATH_SETTINGS);
    ASSERT_TRUE(topic.has_value());
    C_PathSettingsDlg dlg;
    Set(dlg, kSet);
    dialogtest::Run(dlg, [](CDialog& d) {
        // Help leaves the dialog open, so a separate click on Cancel is needed to end it.
        dialogtest::Click(d, ID_HELP);
        dialogtest::Click(d, IDC_CANCEL);
    });
    ASSERT_NE(GetHelpViewer(), nullptr);
    EXPECT_EQ(GetHelpViewer()->source().path().toStdString(), *topic);
    // The viewer outlives the dialog that opened it and has to be closed here.
    CloseHelpViewer();
}

// Adds nothing to the fixture; it gives the tolerance dialog's tests a suite name of their own
// with the same setup.
class PathToleranceDlgTest : public PathSettingsDlgTest {};

TEST_F(PathToleranceDlgTest, OkGivesTheTypedToleranceWithinItsRange) {
    const struct {
        const char* typed;
        // 20 comes down to 10 and 0.2 goes up to 0.5. Text that is not a number ends at the lower
        // limit too, instead of keeping the 3.0 set before.
        double expected;
    } rows[] = {{"20", 10.0}, {"0.2", 0.5}, {"4.5", 4.5}, {"abc", 0.5}};
    for (const auto& row : rows) {
        C_PathToleranceDlg dlg;
        dlg.SetTolerance(3.0);
        const int result = dialogtest::Run(dlg, [&row](CDialog& d) {
            EXPECT_EQ(std::stod(d.GetDlgItemText(IDC_PATH_TOLERANCE)), 3.0);
            dialogtest::Type(d, IDC_PATH_TOLERANCE, row.typed);
            // Return in the field must act as OK, so no button is clicked here.
            QTest::keyClick(d.GetDlgItem(IDC_PATH_TOLERANCE), Qt::Key_Return);
        });
        EXPECT_EQ(result, IDOK) << row.typed;
        EXPECT_EQ(dlg.GetTolerance(), row.expected) << row.typed;
    }
    int x = 0, y = 0;
    // This dialog is never run. It serves to look up the position that the dialogs in the loop
    // saved under the same id.
    C_PathToleranceDlg placed;
    EXPECT_TRUE(ReadDialogPos(&placed, IDD_PATH_TOLERANCE, x, y));
}

// The typed 1 lies within the range, so only Cancel can account for 6.5 still being there.
TEST_F(PathToleranceDlgTest, CancelKeepsTheToleranceSet) {
    C_PathToleranceDlg dlg;
    dlg.SetTolerance(6.5);
    const int result = dialogtest::Run(dlg, [](CDialog& d) {
        dialogtest::Type(d, IDC_PATH_TOLERANCE, "1");
        dialogtest::Click(d, IDC_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.GetTolerance(), 6.5);
}

}  // namespace path_settings_dlg_test
