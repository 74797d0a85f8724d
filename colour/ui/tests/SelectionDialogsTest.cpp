/*
 * Plays a user at the selection dialogs: a test may seed stored settings, opens a dialog, clicks
 * and types in its controls from a callback, then closes it with OK or Cancel. Afterwards it
 * compares two outputs, the values the dialog's getter hands out and, for dialogs that have them,
 * the settings left in the store. The two can differ in form, such as a signed amount against a
 * plain one, or a level of 0 to 255 against a percentage. Settings are the shared state, so a
 * second dialog opened in the same test starts from what the first one stored.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "colour/ui/SelectionDialogs.h"
#include "colour/ui/tests/DialogDriving.h"
#include "common/Settings.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/SpinSliderCtrl.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

namespace {

// Settings section through which the tests seed and read the expand/contract, boundary, feather
// and threshold values. It has to be the section those dialogs use, or the seeded values would not
// show up in them.
constexpr UINT kSelections = 45025;
// Section of the opacity dialog's two settings, its mode and its percentage, which are kept apart
// from the other selection values.
constexpr UINT kDrawOptions = 45037;

// Common ground for the tests below: a settings environment of its own for each test, and short
// forms of the dialog driving helpers that take the dialog and a control id.
class SelectionDialogsTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is built, so TestApp() comes before
    // anything that could create a dialog.
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
    }

    // The callback plays the user while the dialog is up, and the return value is the dialog's
    // answer, IDOK or IDCANCEL. The callback has to end the dialog itself, by a click or the Enter
    // key.
    static int Run(CDialog& dialog, std::function<void(CDialog&)> f) {
        return dialogtest::Run(dialog, std::move(f));
    }
    static void Type(CDialog& dialog, int id, const char* text) { dialogtest::Type(dialog, id, text); }
    static void Click(CDialog& dialog, int id) { dialogtest::Click(dialog, id); }
    // A lookup that yields null reads as unchecked instead of being dereferenced.
    static bool Checked(const CDialog& dialog, int id) {
        auto* button = dialog.GetDlgItem<QAbstractButton>(id);
        return button != nullptr && button->isChecked();
    }
    static QString Text(const CDialog& dialog, int id) {
        return QString::fromStdString(dialog.GetDlgItemText(id));
    }
    // The fallback of -999 lies outside the values the tests expect, so a matching result also
    // proves that the key was really written and is not a default supplied on reading.
    static int Sel(const char* key, int fallback = -999) {
        return ReadSettingIntNamed(kSelections, key, fallback);
    }

    // Built anew with the fixture for each test, which is why tests that seed nothing can count on
    // the dialogs' defaults.
    TestEnv env;
};

// Expand / Contract ---------------------------------------------------------

using E = C_ExpandContractDlg;

// The expand and contract options are two independent radio groups, and both show their stored
// choice whichever direction is selected. The groups treat unknown values differently: expand
// falls back to IDC_MAXIMUM, while contract leaves both of its buttons clear.
TEST_F(SelectionDialogsTest, ExpandContractOpensWithStoredChoices) {
    struct Case {
        int flag, expandOption, contractOption;
        int expectedExpandRadio;    // the one checked
        int expectedContractRadio;  // 0: none checked
    };
    // In the third row, flag 1 selects Expand, expand option 0 checks IDC_BOUNDARY_AVERAGE, and
    // contract option 7 matches no button, so the expected contract id is 0.
    const Case cases[] = {
        {1, 9, 3, IDC_MAXIMUM, IDC_EXPAND_CONTRACT_PRESERVE},  // out of range: maximum of the selection
        {0, -1, 4, IDC_MAXIMUM, IDC_CONTRACT_SIMILAR},
        {1, 0, 7, IDC_BOUNDARY_AVERAGE, 0},
        {0, 4, 4, IDC_SIMILAR, IDC_CONTRACT_SIMILAR},
    };
    const int expandRadios[] = {IDC_BOUNDARY_AVERAGE, IDC_BOUNDARY_MAXIMUM, IDC_AVERAGE, IDC_MAXIMUM,
                                IDC_SIMILAR};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expandOption);
        WriteSettingIntNamed(kSelections, "ExpConVal", 12);
        WriteSettingIntNamed(kSelections, "ExpConFlag", c.flag);
        WriteSettingIntNamed(kSelections, "ExpConOpacity", c.expandOption);
        WriteSettingIntNamed(kSelections, "ExpConOpacity2", c.contractOption);
        E dlg;
        Run(dlg, [&](CDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Selection Expand/Contract");
            EXPECT_EQ(Text(d, IDC_EXPAND_CONTRACT_AMOUNT), "12");
            EXPECT_EQ(Checked(d, IDC_EXPAND), c.flag == 1);
            EXPECT_EQ(Checked(d, IDC_CONTRACT), c.flag != 1);
            // Going through the whole group also proves that the other buttons are clear, not just
            // that the expected one is set.
            for (int id : expandRadios)
                EXPECT_EQ(Checked(d, id), id == c.expectedExpandRadio) << id;
            for (int id : {IDC_EXPAND_CONTRACT_PRESERVE, IDC_CONTRACT_SIMILAR})
                EXPECT_EQ(Checked(d, id), id == c.expectedContractRadio) << id;
            Click(d, IDC_CANCEL);
        });
    }
}

// The sign of the result carries the direction, and the option comes from the group belonging to
// that direction. Here 5 with Contract gives -5 and option 3 from IDC_EXPAND_CONTRACT_PRESERVE;
// the click on IDC_AVERAGE does not affect the result but is still stored.
TEST_F(SelectionDialogsTest, ContractByFiveGivesMinusFiveWithTheContractOption) {
    E dlg;  // defaults: 1 pixel, expand, options 4 and 4
    ASSERT_EQ(Run(dlg,
                  [](CDialog& d) {
                      EXPECT_EQ(Text(d, IDC_EXPAND_CONTRACT_AMOUNT), "1");
                      Type(d, IDC_EXPAND_CONTRACT_AMOUNT, "5");
                      Click(d, IDC_CONTRACT);
                      Click(d, IDC_EXPAND_CONTRACT_PRESERVE);
                      Click(d, IDC_AVERAGE);
                      Click(d, IDC_OK);
                  }),
              IDOK);
    int amount = 0, option = 0;
    dlg.GetResult(amount, option);
    EXPECT_EQ(amount, -5);
    EXPECT_EQ(option, 3);
    // The store keeps the amount without its sign; the direction is held separately in ExpConFlag,
    // 0 for contract. Both groups' options are saved, 2 for the unused expand group and 3 for
    // contract.
    EXPECT_EQ(Sel("ExpConVal"), 5);
    EXPECT_EQ(Sel("ExpConFlag"), 0);
    EXPECT_EQ(Sel("ExpConOpacity"), 2);
    EXPECT_EQ(Sel("ExpConOpacity2"), 3);

    E again;  // expanding gives the expand option
    ASSERT_EQ(Run(again,
                  [](CDialog& d) {
                      EXPECT_EQ(Text(d, IDC_EXPAND_CONTRACT_AMOUNT), "5");
                      Click(d, IDC_EXPAND);
                      Type(d, IDC_EXPAND_CONTRACT_AMOUNT, "300");  // the edit holds it to 250
                      Click(d, IDC_OK);
                  }),
              IDOK);
    again.GetResult(amount, option);
    EXPECT_EQ(amount, 250);
    // This 2 was not clicked in the second dialog. It is the IDC_AVERAGE choice that the first one
    // stored while contracting.
    EXPECT_EQ(option, 2);
}

// Cancel here is not a full undo: direction and options are written as they are clicked or on
// closing, and only the amount waits for OK. Typing 40 therefore leaves the stored 8, while the
// flag becomes 0 and the expand option 1.
TEST_F(SelectionDialogsTest, ExpandContractCancelKeepsRadiosButNotTheAmount) {
    WriteSettingIntNamed(kSelections, "ExpConVal", 8);
    E dlg;
    ASSERT_EQ(Run(dlg,
                  [](CDialog& d) {
                      Type(d, IDC_EXPAND_CONTRACT_AMOUNT, "40");
                      Click(d, IDC_CONTRACT);
                      Click(d, IDC_BOUNDARY_MAXIMUM);
                      Click(d, IDC_CANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(Sel("ExpConVal"), 8);
    EXPECT_EQ(Sel("ExpConFlag"), 0);
    EXPECT_EQ(Sel("ExpConOpacity"), 1);
    // No contract option was seeded or clicked, so this is the default 4, written back by the
    // cancelled dialog.
    EXPECT_EQ(Sel("ExpConOpacity2"), 4);
}

TEST_F(SelectionDialogsTest, TextThatIsNoNumberKeepsTheDialogOpen) {
    // Enter presses OK while the edit keeps the focus, so its text is not corrected first.
    E dlg;
    bool stayed = false;
    ASSERT_EQ(Run(dlg,
                  [&](CDialog& d) {
                      Type(d, IDC_EXPAND_CONTRACT_AMOUNT, "abc");
                      QTest::keyClick(d.GetDlgItem(IDC_EXPAND_CONTRACT_AMOUNT), Qt::Key_Return);
                      // Visibility has to be noted inside the callback, because after Run the
                      // dialog has closed in any case. The second Enter, with a valid 3, is the
                      // one that gives IDOK.
                      stayed = d.isVisible();
                      Type(d, IDC_EXPAND_CONTRACT_AMOUNT, "3");
                      QTest::keyClick(d.GetDlgItem(IDC_EXPAND_CONTRACT_AMOUNT), Qt::Key_Return);
                  }),
              IDOK);
    EXPECT_TRUE(stayed);
    int amount = 0, option = 0;
    dlg.GetResult(amount, option);
    EXPECT_EQ(amount, 3);
}

// Boundary / Feather -------------------------------------------------------

using B = C_SelectionBoundaryDlg;

// Both modes share one dialog class and one size edit, but each has its own size key. The feather
// keys are seeded here with recognisable values so that a stray write from boundary mode would
// show.
TEST_F(SelectionDialogsTest, BoundaryModeHidesFeatherControlsAndReadsOnlyItsSize) {
    WriteSettingIntNamed(kSelections, "BoundarySize", 300);
    WriteSettingIntNamed(kSelections, "SelFeatherIncr", 9);
    WriteSettingIntNamed(kSelections, "WetFeather", 1);
    WriteSettingIntNamed(kSelections, "FeatherElement", 2);
    B dlg;
    dlg.SetMode(B::kModeBoundary);
    EXPECT_EQ(dlg.HelpContext(), 1871);
    ASSERT_EQ(Run(dlg,
                  [](CDialog& d) {
                      EXPECT_EQ(d.windowTitle(), "Selection Boundary");
                      EXPECT_EQ(Text(d, IDC_SIZE_LABEL), "&Boundary size:");
                      EXPECT_EQ(Text(d, IDC_SIZE), "250");  // clamped
                      // Qt reports a widget as visible only while its parents are shown too, so
                      // these checks must run while the dialog is open.
                      for (int id : {IDC_ELEMENT_LABEL, IDC_WET_EDGES, IDC_CIRCLE, IDC_SQUARE, IDC_LOZENGE})
                          EXPECT_FALSE(d.GetDlgItem(id)->isVisible()) << id;
                      EXPECT_TRUE(d.GetDlgItem(IDC_SIZE)->isVisible());
                      Type(d, IDC_SIZE, "7");
                      Click(d, IDC_OK);
                  }),
              IDOK);
    // GetResult takes all three variables in either mode, but only the size is checked for a
    // boundary.
    int size = 0, wet = -1, element = -1;
    dlg.GetResult(size, wet, element);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(Sel("BoundarySize"), 7);
    EXPECT_EQ(Sel("SelFeatherIncr"), 9);  // feather values untouched
    EXPECT_EQ(Sel("WetFeather"), 1);
    EXPECT_EQ(Sel("FeatherElement"), 2);
}

// The shape is stored as a number: 0 circle, 1 square, 2 lozenge. The seeded 2 opens on the
// lozenge, and clicking the square makes both the result and the stored value 1. WetFeather is not
// seeded, so the box starts clear and one click sets it.
TEST_F(SelectionDialogsTest, FeatherModeReadsAndWritesItsThreeValues) {
    WriteSettingIntNamed(kSelections, "BoundarySize", 33);
    WriteSettingIntNamed(kSelections, "SelFeatherIncr", 0);
    WriteSettingIntNamed(kSelections, "FeatherElement", 2);
    B dlg;
    dlg.SetMode(B::kModeFeather);
    EXPECT_EQ(dlg.HelpContext(), 1956);
    ASSERT_EQ(Run(dlg,
                  [](CDialog& d) {
                      EXPECT_EQ(d.windowTitle(), "Feather Selection");
                      EXPECT_EQ(Text(d, IDC_SIZE_LABEL), "&Feather size:");
                      EXPECT_EQ(Text(d, IDC_SIZE), "1");  // 0 raised to 1
                      EXPECT_TRUE(d.GetDlgItem(IDC_WET_EDGES)->isVisible());
                      EXPECT_FALSE(Checked(d, IDC_WET_EDGES));
                      EXPECT_TRUE(Checked(d, IDC_LOZENGE));
                      Click(d, IDC_SQUARE);
                      Click(d, IDC_WET_EDGES);
                      Type(d, IDC_SIZE, "12");
                      Click(d, IDC_OK);
                  }),
              IDOK);
    int size = 0, wet = 0, element = 0;
    dlg.GetResult(size, wet, element);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(wet, 1);
    EXPECT_EQ(element, 1);  // square
    EXPECT_EQ(Sel("SelFeatherIncr"), 12);
    EXPECT_EQ(Sel("WetFeather"), 1);
    EXPECT_EQ(Sel("FeatherElement"), 1);
    EXPECT_EQ(Sel("BoundarySize"), 33);

    B cancelled;  // Cancel writes nothing
    cancelled.SetMode(B::kModeFeather);
    Run(cancelled, [](CDialog& d) {
        Type(d, IDC_SIZE, "40");
        Click(d, IDC_CIRCLE);
        Click(d, IDC_CANCEL);
    });
    EXPECT_EQ(Sel("SelFeatherIncr"), 12);
    EXPECT_EQ(Sel("FeatherElement"), 1);

    WriteSettingIntNamed(kSelections, "FeatherElement", 7);  // unknown shape: opens as circle
    B unknown;
    unknown.SetMode(B::kModeFeather);
    Run(unknown, [](CDialog& d) {
        EXPECT_TRUE(Checked(d, IDC_CIRCLE));
        Click(d, IDC_OK);
    });
    // Accepting without touching the shape returns what was displayed, circle as 0, and not the
    // stored 7.
    unknown.GetResult(size, wet, element);
    EXPECT_EQ(element, 0);
}

// Change Selection Opacity --------------------------------------------------

using O = C_SelectionOpacityDlg;

TEST_F(SelectionDialogsTest, OpacityGivesTheLevelInAbsoluteAndThePercentageInRelativeMode) {
    struct Case {
        int storedMode;
        int clickMode;  // 0: no click
        const char* typed;
        // For most rows this is the expected result, but the row typed as "0" holds the percentage
        // 1, which the check below turns into level 3.
        int value, absolute;
    };
    const Case cases[] = {
        {1, 0, "100", 255, 1},        {1, 0, "50", 128, 1},
        {0, 0, "200", 200, 0},        {1, IDC_RELATIVE, "1000", 1000, 0},
        {0, IDC_ABSOLUTE, "0", 1, 1},  // raised to 1%, level 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Only the mode is set afresh for each case. SelOpacity still holds what the case before
        // stored, which does not matter because a new value is typed over it.
        WriteSettingIntNamed(kDrawOptions, "ChangeSelOpacityMode", c.storedMode);
        O dlg;
        ASSERT_EQ(Run(dlg,
                      [&](CDialog& d) {
                          // The mode is switched before typing because the permitted range depends
                          // on it: 1000 fits relative mode but not absolute, which ends at 100.
                          if (c.clickMode != 0)
                              Click(d, c.clickMode);
                          Type(d, IDC_VALUE, c.typed);
                          Click(d, IDC_OK);
                      }),
                  IDOK);
        int value = 0, absolute = -1;
        dlg.GetResult(value, absolute);
        EXPECT_EQ(absolute, c.absolute);
        EXPECT_EQ(value, c.absolute ? (c.value == 1 ? 3 : c.value) : c.value);
        EXPECT_EQ(ReadSettingIntNamed(kDrawOptions, "ChangeSelOpacityMode", -1), c.absolute);
        // The stored value is the percentage in both modes, so an absolute level is mapped back
        // here: 255 to 100, 128 to 50, and the remaining absolute row to 1.
        EXPECT_EQ(ReadSettingIntNamed(kDrawOptions, "SelOpacity", -1), c.absolute ? (c.value == 255   ? 100
                                                                                     : c.value == 128 ? 50
                                                                                                      : 1)
                                                                                  : c.value);
    }
}

// Switching modes corrects the value at once, in both directions: 500 drops to 100 on entering
// absolute mode, and 5 rises to 10 on going back to relative.
TEST_F(SelectionDialogsTest, OpacityRangeFollowsTheMode) {
    WriteSettingIntNamed(kDrawOptions, "SelOpacity", 500);
    WriteSettingIntNamed(kDrawOptions, "ChangeSelOpacityMode", 0);
    O dlg;
    Run(dlg, [](CDialog& d) {
        EXPECT_TRUE(Checked(d, IDC_RELATIVE));
        EXPECT_EQ(Text(d, IDC_RANGE), "10 to 1000% (10x less/more transparent)");
        EXPECT_EQ(Text(d, IDC_VALUE), "500");
        Click(d, IDC_ABSOLUTE);
        EXPECT_EQ(Text(d, IDC_RANGE), "1 to 100% (transparent to opaque)");
        EXPECT_EQ(Text(d, IDC_VALUE), "100");  // held to the new range
        Type(d, IDC_VALUE, "5");
        Click(d, IDC_RELATIVE);
        EXPECT_EQ(Text(d, IDC_VALUE), "10");
        Click(d, IDC_CANCEL);
    });
    EXPECT_EQ(ReadSettingIntNamed(kDrawOptions, "SelOpacity", -1), 500);  // Cancel writes nothing
    EXPECT_EQ(ReadSettingIntNamed(kDrawOptions, "ChangeSelOpacityMode", -1), 0);
}

// Threshold Selection -------------------------------------------------------

using T = C_ThresholdSelectionDlg;

TEST_F(SelectionDialogsTest, ThresholdKeepsMinimumAtOrBelowMaximum) {
    WriteSettingIntNamed(kSelections, "MinScale", 80);
    WriteSettingIntNamed(kSelections, "MaxScale", 20);
    WriteSettingIntNamed(kSelections, "DoThreshold", 0);
    T dlg;
    ASSERT_EQ(Run(dlg,
                  [](CDialog& d) {
                      // Stored limits in the wrong order are settled in favour of the maximum: 80
                      // and 20 open as 20 and 20. The threshold's 50 and the checked scale box are
                      // defaults, as neither is seeded.
                      EXPECT_EQ(Text(d, IDC_MIN), "20");
                      EXPECT_EQ(Text(d, IDC_MAX), "20");
                      EXPECT_EQ(Text(d, IDC_THRESHOLD), "50");
                      EXPECT_FALSE(Checked(d, IDC_DO_THRESHOLD));
                      EXPECT_TRUE(Checked(d, IDC_DO_SCALE));
                      // The maximum lowered below the minimum pulls it down when the edit is left.
                      Type(d, IDC_MAX, "10");
                      // The limits are reconciled when the edit loses focus, so Tab goes to
                      // whichever widget has the focus, to move out of the edit.
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                      EXPECT_EQ(Text(d, IDC_MIN), "10");
                      // The minimum raised above the maximum pushes it up.
                      Type(d, IDC_MIN, "60");
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                      EXPECT_EQ(Text(d, IDC_MAX), "60");
                      Type(d, IDC_THRESHOLD, "40");
                      Click(d, IDC_DO_THRESHOLD);
                      Click(d, IDC_DO_SCALE);
                      Click(d, IDC_OK);
                  }),
              IDOK);
    int deselect = 0, scale = 0, threshold = 0, maximum = 0, minimum = 0;
    // The getter gives the maximum before the minimum, and as all five arguments are ints the
    // compiler would not notice a swap. Percentages come out as levels, 40 * 255 / 100 = 102 and
    // 60 * 255 / 100 = 153, while the store keeps 40 and 60. The limits are returned even with
    // scaling switched off.
    dlg.GetResult(deselect, scale, threshold, maximum, minimum);
    EXPECT_EQ(deselect, 1);
    EXPECT_EQ(scale, 0);
    EXPECT_EQ(threshold, 102);  // 40%
    EXPECT_EQ(maximum, 153);    // 60%
    EXPECT_EQ(minimum, 153);
    EXPECT_EQ(Sel("DoThreshold"), 1);
    EXPECT_EQ(Sel("DoScale"), 0);
    EXPECT_EQ(Sel("Threshold"), 40);
    EXPECT_EQ(Sel("MinScale"), 60);
    EXPECT_EQ(Sel("MaxScale"), 60);
}

// A spin button step takes effect immediately: one click moves the maximum from 30 to 29 and the
// minimum follows without the focus leaving an edit.
TEST_F(SelectionDialogsTest, ThresholdMaximumSpinPullsTheMinimumDown) {
    WriteSettingIntNamed(kSelections, "MinScale", 30);
    WriteSettingIntNamed(kSelections, "MaxScale", 30);
    T dlg;
    ASSERT_EQ(Run(dlg,
                  [](CDialog& d) {
                      auto* spin = d.GetDlgItem<C_SpinSliderCtrl>(IDC_MAX_SPIN);
                      // A failed ASSERT returns from this callback only, which is enough to keep
                      // the null pointer from being used below.
                      ASSERT_NE(spin, nullptr);
                      ASSERT_NE(spin->GetSpin(), nullptr);
                      QTest::mouseClick(spin->GetSpin()->DownButton(), Qt::LeftButton);
                      EXPECT_EQ(Text(d, IDC_MAX), "29");
                      EXPECT_EQ(Text(d, IDC_MIN), "29");
                      Click(d, IDC_OK);
                  }),
              IDOK);
    EXPECT_EQ(Sel("MinScale"), 29);
    EXPECT_EQ(Sel("MaxScale"), 29);
}

// Select Image --------------------------------------------------------------

using S = C_SelectImageDlg;

TEST_F(SelectionDialogsTest, SelectImageWithoutDocumentsListsNothingAndGivesNoImage) {
    S dlg;
    ASSERT_EQ(Run(dlg,
                  [](CDialog& d) {
                      EXPECT_EQ(d.GetDlgItem<QListWidget>(IDC_IMAGES)->count(), 0);
                      Click(d, IDC_OK);
                  }),
              IDOK);
    // Starting at -1 shows that the getter writes the resize flag even when it has no image to
    // return.
    int resize = -1;
    EXPECT_EQ(dlg.GetResult(resize), nullptr);
    EXPECT_EQ(resize, 0);
}

TEST_F(SelectionDialogsTest, SelectImageGivesTheChosenDocumentsImage) {
    // The dialog hands back the very pointers given to SetSource, so the images belong to the
    // caller and must outlive the use of the result.
    C_Image first, second;
    S dlg;
    dlg.SetSource({{"one.png", &first}, {"two.png", &second}});
    ASSERT_EQ(Run(dlg,
                  [](CDialog& d) {
                      auto* list = d.GetDlgItem<QListWidget>(IDC_IMAGES);
                      ASSERT_EQ(list->count(), 2);
                      EXPECT_EQ(list->item(1)->text(), "two.png");
                      EXPECT_EQ(list->currentRow(), 0);
                      EXPECT_FALSE(Checked(d, IDC_RESIZE));
                      list->setFocus();
                      // The list opens on row 0, so one step down selects row 1 and the result is
                      // the address of second.
                      QTest::keyClick(list, Qt::Key_Down);
                      Click(d, IDC_RESIZE);
                      Click(d, IDC_OK);
                  }),
              IDOK);
    int resize = 0;
    EXPECT_EQ(dlg.GetResult(resize), &second);
    EXPECT_EQ(resize, 1);

    // With the first row already current, OK alone is enough to choose it. The resize flag is 0
    // again although the dialog before was accepted with 1, so that choice does not carry over.
    S first_only;
    first_only.SetSource({{"one.png", &first}});
    Run(first_only, [](CDialog& d) { Click(d, IDC_OK); });
    EXPECT_EQ(first_only.GetResult(resize), &first);
    EXPECT_EQ(resize, 0);
}

// Marquee options and warning -----------------------------------------------

TEST_F(SelectionDialogsTest, MarqueeOptionsClampAndReturnTheValues) {
    using M = C_MarqueeOptionsDlg;
    M dlg;
    // 150 lies above the limit and is shown as 100. The second value sets the warning box, which
    // starts clear and is turned on by the click.
    dlg.SetValues(150, 0);
    ASSERT_EQ(Run(dlg,
                  [](CDialog& d) {
                      EXPECT_EQ(Text(d, IDC_MIN_TRANSPARENCY), "100");
                      EXPECT_FALSE(Checked(d, IDC_WARNING));
                      Type(d, IDC_MIN_TRANSPARENCY, "30");
                      Click(d, IDC_WARNING);
                      Click(d, IDC_OK);
                  }),
              IDOK);
    int percent = 0, warning = 0;
    dlg.GetValue(percent, warning);
    EXPECT_EQ(percent, 30);
    EXPECT_EQ(warning, 1);
    int x = 0, y = 0;
    EXPECT_TRUE(ReadDialogPos(&dlg, 1957, x, y));  // placement kept
}

TEST_F(SelectionDialogsTest, MarqueeWarningInvertsTheShowFlagAndKeepsNoPlacement) {
    using W = C_MarqueeWarningDlg;
    // The box asks the opposite of the flag. With show 1 it opens clear, the click checks it and
    // the result is 0; with show 0 it opens checked, the click clears it and the result is 1.
    for (int show : {1, 0}) {
        W dlg;
        dlg.SetShowAgain(show);
        ASSERT_EQ(Run(dlg,
                      [show](CDialog& d) {
                          EXPECT_EQ(Checked(d, IDC_DO_NOT_DISPLAY), show == 0);
                          Click(d, IDC_DO_NOT_DISPLAY);
                          Click(d, IDC_OK);
                      }),
                  IDOK);
        int result = -1;
        dlg.GetShowAgain(result);
        EXPECT_EQ(result, show == 0 ? 1 : 0);
        int x = 0, y = 0;
        EXPECT_FALSE(ReadDialogPos(&dlg, 1981, x, y));
    }
}

}  // namespace
