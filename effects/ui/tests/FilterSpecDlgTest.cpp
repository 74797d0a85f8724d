/*
 * Runs a filter-definition dialog with typed text, clicks and focus changes, and checks both what
 * its fields show and what it writes to the record it was given. The fixture fills a fresh record
 * before each test and hands its address to a dialog that lives only inside Run. Field texts are
 * therefore checked in the callback, while the dialog is open, and the record after Run has
 * returned. One further test follows the help button to the viewer it opens.
 */
#include "effects/ui/FilterSpecDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "colour/ui/tests/DialogDriving.h"
#include "common/UserFilterSpec.h"
#include "common/help/HelpFile.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogPlacement.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

namespace {

class FilterSpecDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
        filter.name = "Outline";
        // The values run from -24 to 24, so no two cells are alike and a field tied to the wrong
        // cell shows a wrong number. Cell 24, the middle one, holds 0.
        for (int i = 0; i < 49; ++i)
            filter.kernel[i] = i - 24;
        filter.bias = -7;
        filter.divisor = 9;
        filter.flag = 0;
    }

    static QString Text(const CDialog& d, int id) { return QString::fromStdString(d.GetDlgItemText(id)); }
    static bool Checked(const CDialog& d, int id) { return d.GetDlgItem<QCheckBox>(id)->isChecked(); }
    // Types into the field and leaves it with Tab.
    static void TypeAndLeave(CDialog& d, int id, const char* text) {
        dialogtest::Type(d, id, text);
        // A field corrects its text when the focus leaves it; without the Tab a check would read
        // the text as typed.
        QTest::keyClick(d.GetDlgItem(id), Qt::Key_Tab);
    }

    int Run(const std::function<void(CDialog&)>& f) {
        C_FilterSpecDlg dlg;
        // The dialog gets the address of the fixture's record, so what OK writes can still be read
        // once this local dialog is gone.
        dlg.SetFilter(&filter);
        return dialogtest::Run(dlg, f);
    }

    TestEnv env;
    C_UserFilterSpec filter;
};

}  // namespace

TEST_F(FilterSpecDlgTest, ShowsTheRecord) {
    filter.flag = 1;
    Run([](CDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Filter Definition");
        EXPECT_EQ(Text(d, IDC_FILTER_NAME), "Outline");
        EXPECT_EQ(Text(d, IDC_FILTER_KERNEL_FIRST), "-24");      // top-left
        // The field ids follow the kernel row by row, seven to a row. Offset 6 ends the first row
        // with 6 - 24 = -18, and offset 42 starts the last with 42 - 24 = 18.
        EXPECT_EQ(Text(d, IDC_FILTER_KERNEL_FIRST + 6), "-18");  // top-right
        EXPECT_EQ(Text(d, IDC_FILTER_KERNEL_FIRST + 42), "18");  // bottom-left
        EXPECT_EQ(Text(d, IDC_FILTER_KERNEL_FIRST + 48), "24");
        EXPECT_EQ(Text(d, IDC_FILTER_DIVISOR), "9");
        EXPECT_EQ(Text(d, IDC_FILTER_BIAS), "-7");
        EXPECT_FALSE(Checked(d, IDC_FILTER_RGB));  // flag 1: the intensity
        // Of the 29 characters typed here the field keeps 25.
        dialogtest::Type(d, IDC_FILTER_NAME, "A name of thirty characters..");
        EXPECT_EQ(Text(d, IDC_FILTER_NAME).size(), 25);
        dialogtest::Click(d, IDC_CANCEL);
    });
}

// Leaving a field writes back its number clamped to the field's range.
TEST_F(FilterSpecDlgTest, LeavingAFieldClampsItsNumber) {
    struct Case {
        int id;
        const char* typed;
        const char* shown;
    };
    // Kernel cells and bias are held to -255..255, the divisor to 1..255, so it is never left at
    // zero. Text with no number counts as 0, and "12x" keeps its leading digits.
    const std::vector<Case> cases = {
        {IDC_FILTER_KERNEL_FIRST + 24, "300", "255"},
        {IDC_FILTER_KERNEL_FIRST, "-1000", "-255"},
        {IDC_FILTER_KERNEL_FIRST + 3, "abc", "0"},
        {IDC_FILTER_KERNEL_FIRST + 9, "12x", "12"},
        {IDC_FILTER_DIVISOR, "0", "1"},
        {IDC_FILTER_DIVISOR, "-3", "1"},
        {IDC_FILTER_DIVISOR, "4000", "255"},
        {IDC_FILTER_BIAS, "999", "255"},
        {IDC_FILTER_BIAS, "-256", "-255"},
        {IDC_FILTER_BIAS, "", "0"},
    };
    Run([&](CDialog& d) {
        for (const Case& c : cases) {
            TypeAndLeave(d, c.id, c.typed);
            EXPECT_EQ(Text(d, c.id), c.shown) << c.id << " " << c.typed;
        }
        dialogtest::Click(d, IDC_CANCEL);
    });
    EXPECT_EQ(filter.kernel[24], 0);  // Cancel leaves the record
    // The last divisor case left 255 in the field, yet the record still has its 9.
    EXPECT_EQ(filter.divisor, 9);
}

// OK takes every field, clamped even when it still has the focus, an empty
// name as "Untitled" and flag 1 without "&RGB".
TEST_F(FilterSpecDlgTest, OkStoresTheClampedValues) {
    ASSERT_EQ(Run([](CDialog& d) {
                  dialogtest::Type(d, IDC_FILTER_NAME, "");
                  TypeAndLeave(d, IDC_FILTER_KERNEL_FIRST + 10, "-300");
                  // Flag 0 opens with the box ticked, so this one click clears it and OK stores 1.
                  dialogtest::Click(d, IDC_FILTER_RGB);
                  dialogtest::Type(d, IDC_FILTER_DIVISOR, "0");  // OK with the focus still here
                  dialogtest::Click(d, IDC_OK);
              }),
              IDOK);
    EXPECT_EQ(filter.name, "Untitled");
    EXPECT_EQ(filter.kernel[10], -255);
    // The neighbour keeps its 11 - 24 = -13, so the edit reached cell 10 alone.
    EXPECT_EQ(filter.kernel[11], -13);
    EXPECT_EQ(filter.divisor, 1);
    EXPECT_EQ(filter.bias, -7);
    EXPECT_EQ(filter.flag, 1);
}

TEST_F(FilterSpecDlgTest, HelpShowsTheDialogsTopic) {
    const auto chm = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Quorvist.chm";
    SetHelpFilePath(chm);
    C_HelpFile help;
    ASSERT_TRUE(help.Open(chm));
    // The expected topic is looked up in the help file under the dialog's own id, so the test
    // holds no topic name that would have to follow the file.
    const auto topic = help.FindContext(IDD_FILTER_SPEC);
    ASSERT_TRUE(topic.has_value());
    Run([](CDialog& d) {
        dialogtest::Click(d, ID_HELP);
        dialogtest::Click(d, IDC_CANCEL);
    });
    // The viewer is still there after the dialog has ended. It is reached through a global
    // function, so the test closes it itself at the end.
    ASSERT_NE(GetHelpViewer(), nullptr);
    EXPECT_EQ(GetHelpViewer()->source().path().toStdString(), *topic);
    CloseHelpViewer();
}
