// The Calendar dialog (2483) driven through its controls: rows of months
// turning off what they do not use, OK saving the dialog's record and Cancel
// not, and every control's change reaching the target record at once.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>
#include <functional>
#include <string>

#include "colour/ui/tests/DialogDriving.h"
#include "common/Settings.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/tests/PickListenerServices.h"
#include "jobs/CalendarSettings.h"
#include "jobs/ui/CalendarDlg.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace calendar_dlg_test {

using dialogtest::Checked;
using dialogtest::ChooseEntry;
using dialogtest::Click;
using dialogtest::Enabled;
using dialogtest::Type;

// The main frame's side: two faces, and a colour dialog answering the colour set here.
class Services : public PickListenerServices {
public:
    // Answers at once without opening a window, so a test sets the colour before it clicks the
    // button. Returning true stands for a confirmed choice.
    bool PickColor(COLORREF& color, QWidget*) override {
        color = picked;
        return true;
    }
    void FillFontCombo(QComboBox* combo, const std::string& name) override {
        combo->clear();
        combo->addItems({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")});
        // An unknown name falls back to the first entry. The test of OK relies on this: its
        // "Times" is not in the list and becomes "DejaVu Sans".
        const int found = combo->findText(QString::fromStdString(name));
        combo->setCurrentIndex(found < 0 ? 0 : found);
    }
    COLORREF picked = RGB(1, 2, 3);
};

// Types into an edit, then leaves it by Tab.
void TypeAndLeave(CDialog& d, int id, const char* text) {
    // Typing alone leaves the edit focused. The Tab takes the focus away, which is the moment the
    // typed value is applied.
    Type(d, id, text);
    QTest::keyClick(d.GetDlgItem(id), Qt::Key_Tab);
}

std::string Text(const CDialog& d, int id) {
    // Serves lists and plain controls alike: if the control is not a combo box, the dialog's text
    // for that id is returned.
    auto* list = d.GetDlgItem<QComboBox>(id);
    return list ? list->currentText().toStdString() : d.GetDlgItemText(id);
}

class CalendarDlg : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }

    TestEnv env;
    Services services;
};

TEST_F(CalendarDlg, RowsOfMonthsTurnOffTheMonthColumnsLinesAndExtraPixels) {
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "CalMonth", 4);
    CalendarSettings target;
    C_CalendarDlg dlg;
    dlg.SetTarget(&target);
    dialogtest::Run(dlg, [&](CDialog& d) {
        const int controls[] = {IDC_CAL_MONTH, IDC_CAL_COLUMNS, IDC_CAL_LINES, IDC_CAL_EXTRA_PIXELS};
        EXPECT_TRUE(Checked(d, IDC_CAL_STANDARD));
        for (int id : controls)
            EXPECT_TRUE(Enabled(d, id)) << id;
        EXPECT_EQ(Text(d, IDC_CAL_MONTH), "04 - April");
        // The target holds the stored month before anything was clicked, so opening the dialog
        // already applies the settings to it.
        EXPECT_EQ(target.month, 4);

        Click(d, IDC_CAL_ROWS_OF_MONTHS);
        EXPECT_TRUE(Checked(d, IDC_CAL_ROWS_OF_MONTHS));
        for (int id : controls)
            EXPECT_FALSE(Enabled(d, id)) << id;
        // The spin-slider is hidden, not just disabled like the edit it belongs to.
        EXPECT_FALSE(d.GetDlgItem(IDC_CAL_EXTRA_PIXELS_SPIN)->isVisible());
        EXPECT_EQ(target.style, 1);
        EXPECT_EQ(target.allMonths, 1);
        // Columns do not apply in this style, so the target gets 1. The dialog's own record keeps
        // its number, which returns as 6 once the standard calendar is chosen again.
        EXPECT_EQ(target.columns, 1);

        Click(d, IDC_CAL_STANDARD);
        for (int id : controls)
            EXPECT_TRUE(Enabled(d, id)) << id;
        EXPECT_TRUE(d.GetDlgItem(IDC_CAL_EXTRA_PIXELS_SPIN)->isVisible());
        // Rows of months showed the whole year: the standard calendar keeps it.
        EXPECT_EQ(Text(d, IDC_CAL_MONTH), "-- All Year --");
        EXPECT_EQ(target.style, 0);
        EXPECT_EQ(target.allMonths, 1);
        EXPECT_EQ(target.columns, 6);
        // The run lasts until the dialog is closed, so each callback has to end with a button or
        // key that closes it.
        Click(d, IDCANCEL);
    });
}

TEST_F(CalendarDlg, OkSavesTheDialogsRecordAsEditedAndCancelSavesNothing) {
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "CalNCols", 4);
    // May 2010 chosen, then the button.
    const auto editThen = [](int button) {
        // The button is captured by value, because the inner callback runs after editThen has
        // returned.
        return [button](CDialog& d) {
            TypeAndLeave(d, IDC_CAL_YEAR, "2010");
            // Entries count from 0 and begin with January, so entry 4 is month 5.
            ChooseEntry(d, IDC_CAL_MONTH, 4);
            Click(d, button);
        };
    };
    {
        // The block ends the first dialog before the second one opens. Both start from the same
        // stored settings, which Cancel must have left alone.
        CalendarSettings target;
        C_CalendarDlg dlg;
        dlg.SetTarget(&target);
        const int result = dialogtest::Run(dlg, editThen(IDCANCEL));
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(target.year, 2010);  // applied while the dialog ran
        // The default -1 comes back only if the key was never written.
        EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_PREFERENCES, "CalYear", -1), -1);
        EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_PREFERENCES, "CalMonth", -1), -1);
    }
    CalendarSettings target;
    C_CalendarDlg dlg;
    dlg.SetTarget(&target);
    const int result = dialogtest::Run(dlg, editThen(IDOK));
    EXPECT_EQ(result, IDOK);
    // A fresh record is loaded from the settings, so the checks below see what was stored and not
    // what the dialog still had in memory.
    CalendarSettings saved;
    saved.Load();
    EXPECT_EQ(saved.year, 2010);
    EXPECT_EQ(saved.month, 5);
    EXPECT_EQ(saved.allMonths, 0);
    // Saved without Apply's normalisation; the target has one column.
    EXPECT_EQ(saved.columns, 4);
    // A single month needs no columns, so the target is set to 1 although 4 was stored.
    EXPECT_EQ(target.columns, 1);
    EXPECT_EQ(saved.font, "DejaVu Sans");  // "Times" is not offered: the first face
}

TEST_F(CalendarDlg, OkRightAwayDrawsWhatTheDialogShowsAndEnterTakesATypedNumber) {
    WriteSettingStringNamed(IDS_SEC_PREFERENCES, "CalFont", "liberation serif");
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "CalStyle", 1);
    CalendarSettings target;
    C_CalendarDlg dlg;
    dlg.SetTarget(&target);
    const int result = dialogtest::Run(dlg, [](CDialog& d) {
        EXPECT_TRUE(Checked(d, IDC_CAL_ROWS_OF_MONTHS));
        EXPECT_EQ(d.GetDlgItem<QComboBox>(IDC_CAL_FONT)->currentText().toStdString(), "Liberation Serif");
        // The number is typed but the edit is not left. Return has to take it over and confirm the
        // dialog in one go, so no click on OK follows.
        Type(d, IDC_CAL_YEAR, "2015");
        QTest::keyClick(d.GetDlgItem(IDC_CAL_YEAR), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    // The face as the list names it, and rows of months as the whole year.
    EXPECT_EQ(target.font, "Liberation Serif");
    EXPECT_EQ(target.style, 1);
    EXPECT_EQ(target.allMonths, 1);
    EXPECT_EQ(target.year, 2015);
    EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_PREFERENCES, "CalYear", -1), 2015);
}

TEST_F(CalendarDlg, EveryControlsChangeReachesTheTarget) {
    // The whole year is needed at the start: the columns reach the target only then, and the month
    // list case has to show the flag going from 1 to 0.
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "CalAllMonths", 1);
    const struct {
        // Each case has an action and a test of the target. The test must fail before the action
        // and hold after it, so the expected value has to differ from the starting one.
        const char* name;
        std::function<void(CDialog&, Services&)> act;
        std::function<bool(const CalendarSettings&)> applied;
    } cases[] = {
        {"year edit left", [](CDialog& d, Services&) { TypeAndLeave(d, IDC_CAL_YEAR, "2012"); },
         [](const CalendarSettings& s) { return s.year == 2012; }},
        {"year above its range", [](CDialog& d, Services&) { TypeAndLeave(d, IDC_CAL_YEAR, "3000"); },
         [](const CalendarSettings& s) { return s.year == 2037; }},
        {"opacity edit left", [](CDialog& d, Services&) { TypeAndLeave(d, IDC_CAL_OPACITY, "7"); },
         [](const CalendarSettings& s) { return s.opacity == 7; }},
        {"size edit left", [](CDialog& d, Services&) { TypeAndLeave(d, IDC_CAL_FONT_SIZE, "30"); },
         [](const CalendarSettings& s) { return s.fontSize == 30; }},
        {"extra pixels edit left", [](CDialog& d, Services&) { TypeAndLeave(d, IDC_CAL_EXTRA_PIXELS, "12"); },
         [](const CalendarSettings& s) { return s.extraWidth == 12 && s.extraHeight == 12; }},
        {"year spin-slider",
         [](CDialog& d, Services&) {
             // The expected results of the spin-slider cases, such as year 2001 or opacity 49,
             // rest on the defaults of the settings, as this test stores nothing but CalAllMonths.
             // A changed default means changing them too.
             QTest::mouseClick(d.GetDlgItem<C_SpinSliderCtrl>(IDC_CAL_YEAR_SPIN)->GetSpin()->UpButton(),
                               Qt::LeftButton);
         },
         [](const CalendarSettings& s) { return s.year == 2001; }},
        {"opacity spin-slider",
         [](CDialog& d, Services&) {
             QTest::mouseClick(d.GetDlgItem<C_SpinSliderCtrl>(IDC_CAL_OPACITY_SPIN)->GetSpin()->DownButton(),
                               Qt::LeftButton);
         },
         [](const CalendarSettings& s) { return s.opacity == 49; }},
        {"size spin-slider",
         [](CDialog& d, Services&) {
             QTest::mouseClick(d.GetDlgItem<C_SpinSliderCtrl>(IDC_CAL_FONT_SIZE_SPIN)->GetSpin()->UpButton(),
                               Qt::LeftButton);
         },
         [](const CalendarSettings& s) { return s.fontSize == 17; }},
        {"extra pixels spin-slider",
         [](CDialog& d, Services&) {
             // One control feeds two fields: the width and the height both have to follow.
             QTest::mouseClick(
                 d.GetDlgItem<C_SpinSliderCtrl>(IDC_CAL_EXTRA_PIXELS_SPIN)->GetSpin()->UpButton(),
                 Qt::LeftButton);
         },
         [](const CalendarSettings& s) { return s.extraWidth == 1 && s.extraHeight == 1; }},
        {"month list", [](CDialog& d, Services&) { ChooseEntry(d, IDC_CAL_MONTH, 2); },
         [](const CalendarSettings& s) { return s.allMonths == 0 && s.month == 3; }},
        {"columns list", [](CDialog& d, Services&) { ChooseEntry(d, IDC_CAL_COLUMNS, 3); },
         [](const CalendarSettings& s) { return s.columns == 3; }},
        {"font list", [](CDialog& d, Services&) { ChooseEntry(d, IDC_CAL_FONT, 1); },
         [](const CalendarSettings& s) { return s.font == "Liberation Serif"; }},
        {"lines", [](CDialog& d, Services&) { Click(d, IDC_CAL_LINES); },
         [](const CalendarSettings& s) { return s.lines == 1; }},
        {"rows of months", [](CDialog& d, Services&) { Click(d, IDC_CAL_ROWS_OF_MONTHS); },
         [](const CalendarSettings& s) { return s.style == 1; }},
        {"text colour",
         [](CDialog& d, Services& services) {
             // The colour has to be set before the click, as PickColor answers with whatever is
             // stored at that time.
             services.picked = RGB(9, 8, 7);
             QTest::mouseClick(d.GetDlgItem(IDC_CAL_TEXT_COLOR), Qt::LeftButton);
             // Delivers what the click left in the event queue, so that the picked colour has
             // reached the target before it is checked.
             QCoreApplication::sendPostedEvents();
         },
         [](const CalendarSettings& s) { return s.textColor == RGB(9, 8, 7); }},
        {"background colour",
         [](CDialog& d, Services& services) {
             services.picked = RGB(6, 5, 4);
             QTest::mouseClick(d.GetDlgItem(IDC_CAL_BACKGROUND_COLOR), Qt::LeftButton);
             QCoreApplication::sendPostedEvents();
         },
         [](const CalendarSettings& s) { return s.backgroundColor == RGB(6, 5, 4); }},
    };
    for (const auto& c : cases) {
        // Each case gets a new target and dialog, so no case sees the changes of an earlier one.
        CalendarSettings target;
        C_CalendarDlg dlg;
        dlg.SetTarget(&target);
        dialogtest::Run(dlg, [&](CDialog& d) {
            // Without this check a case could pass merely because its value was there from the
            // start.
            ASSERT_FALSE(c.applied(target)) << c.name << ": before";
            c.act(d, services);
            EXPECT_TRUE(c.applied(target)) << c.name;
            // Cancel stores nothing, so the next case opens with the same settings.
            Click(d, IDCANCEL);
        });
    }
}

}  // namespace calendar_dlg_test
