#include "colour/ui/ColorAdjustSpecDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>

#include "colour/ui/tests/DialogDriving.h"
#include "common/ui/ColorAdjustSpecFactory.h"
#include "common/ui/DialogPlacement.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"

namespace {

// Fails with a division by zero exactly at level 128 (X = 128 / 255).
constexpr const char* kFailsAt128 = "1/floor(x*255+0.5-128)";

class ColorAdjustSpecDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
        record.name = "Warm";
        record.redFormula = "x*a1/255";
        record.a1 = 128;
    }

    int Run(const std::function<void(C_ColorAdjustSpecDlg&)>& f) {
        C_ColorAdjustSpecDlg dlg;
        EXPECT_TRUE(dlg.SetSpec(&record, &status));
        return dialogtest::Run(dlg, [&dlg, f](CDialog&) { f(dlg); });
    }
    static std::string Message(const CDialog& d) { return d.GetDlgItemText(IDC_COLOR_ADJUST_MESSAGE); }
    static std::string CurveLabel(const CDialog& d) { return d.GetDlgItemText(IDC_COLOR_ADJUST_CURVE_LABEL); }

    TestEnv env;
    C_ColorAdjustSpec record;
    ColorAdjustmentError status;
};

}  // namespace

// The message line: the engine's text, then where the formulas failed; the
// red place shows X with three decimals, green and blue with six.
TEST_F(ColorAdjustSpecDlgTest, MessageNamesTheFailingPlace) {
    const struct {
        int id;
        const char* formula;
        const char* message;
    } cases[] = {
        {IDC_COLOR_ADJUST_START, "1/0", "Division by zero: initial expression"},
        {IDC_COLOR_ADJUST_RED, kFailsAt128, "Division by zero: new Red expression when X = 0.502"},
        {IDC_COLOR_ADJUST_GREEN, kFailsAt128, "Division by zero: new Green expression when X = 0.501961"},
        {IDC_COLOR_ADJUST_BLUE, kFailsAt128, "Division by zero: new Blue expression when X = 0.501961"},
        {IDC_COLOR_ADJUST_RED, "x+", "Syntax error: new Red expression when X = 0.000"},
        {IDC_COLOR_ADJUST_BLUE, "1-x", "No errors"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        status = ColorAdjustmentError{};
        const int result = Run([&c](C_ColorAdjustSpecDlg& d) {
            dialogtest::Type(d, IDC_COLOR_ADJUST_RED, "x");
            dialogtest::Type(d, c.id, c.formula);
            EXPECT_EQ(Message(d), c.message);
            dialogtest::Click(d, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
    EXPECT_EQ(record.redFormula, "x*a1/255");  // Cancel keeps the record
}

// OK refuses while a formula fails, moving the focus to it; fixed, it takes
// the typed record with its computed used flags.
TEST_F(ColorAdjustSpecDlgTest, OkRefusesUntilEveryFormulaRuns) {
    const int result = Run([](C_ColorAdjustSpecDlg& d) {
        dialogtest::Type(d, IDC_COLOR_ADJUST_START, "k = a2");
        dialogtest::Type(d, IDC_COLOR_ADJUST_GREEN, kFailsAt128);
        dialogtest::Click(d, IDOK);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_COLOR_ADJUST_GREEN)->hasFocus());
        dialogtest::Type(d, IDC_COLOR_ADJUST_GREEN, "x*x");
        dialogtest::Type(d, IDC_COLOR_ADJUST_NAME, "");
        dialogtest::Click(d, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(record.name, "Untitled");
    EXPECT_EQ(record.startFormula, "k = a2");
    EXPECT_EQ(record.greenFormula, "x*x");
    EXPECT_EQ(record.a1, 128);  // factors are not the dialog's
    EXPECT_EQ(record.a1Used, 1);
    EXPECT_EQ(record.a2Used, 1);
    EXPECT_EQ(record.a3Used, 0);
    EXPECT_EQ(status.status, 60020);
}

// All formulas empty: no errors, identity tables, and OK accepts.
TEST_F(ColorAdjustSpecDlgTest, EmptyFormulasGiveIdentity) {
    const int result = Run([](C_ColorAdjustSpecDlg& d) {
        dialogtest::Type(d, IDC_COLOR_ADJUST_RED, "");
        EXPECT_EQ(Message(d), "No errors");
        for (int c = 0; c < 3; ++c)
            for (int i : {0, 77, 255})
                EXPECT_EQ(d.GetPreviewTable(c)[i], i);
        dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(record.name, "Warm");
    EXPECT_TRUE(record.redFormula.empty());
}

// The curve box shows the last focused channel edit, and nothing while a
// formula fails; typing into the initial formula keeps the channel.
TEST_F(ColorAdjustSpecDlgTest, CurveLabelFollowsTheFocusedChannel) {
    Run([](C_ColorAdjustSpecDlg& d) {
        EXPECT_EQ(CurveLabel(d), "");
        dialogtest::Type(d, IDC_COLOR_ADJUST_GREEN, "1-x");
        EXPECT_EQ(CurveLabel(d), "Green Curve");
        EXPECT_EQ(d.GetPreviewTable(1)[0], 255);
        dialogtest::Type(d, IDC_COLOR_ADJUST_START, "a1 = 1/0");
        EXPECT_EQ(CurveLabel(d), "");
        QTest::keyClick(d.GetDlgItem(IDC_COLOR_ADJUST_START), Qt::Key_Backspace);
        QTest::keyClicks(d.GetDlgItem(IDC_COLOR_ADJUST_START), "2");
        EXPECT_EQ(Message(d), "No errors");
        EXPECT_EQ(CurveLabel(d), "Green Curve");
        dialogtest::Type(d, IDC_COLOR_ADJUST_BLUE, "x");
        EXPECT_EQ(CurveLabel(d), "Blue Curve");
        EXPECT_EQ(d.GetFocusedChannel(), IDC_COLOR_ADJUST_BLUE);
        dialogtest::Click(d, IDCANCEL);
    });
}

// The dialog opens with the record's formulas and the status record's message.
TEST_F(ColorAdjustSpecDlgTest, OpensWithTheRecordAndItsStatus) {
    status = ColorAdjustmentError{60015, 128, kColorFormulaBlue};
    Run([](C_ColorAdjustSpecDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Color Adjustment Definition");
        EXPECT_EQ(d.GetDlgItemText(IDC_COLOR_ADJUST_NAME), "Warm");
        EXPECT_EQ(d.GetDlgItemText(IDC_COLOR_ADJUST_RED), "x*a1/255");
        EXPECT_EQ(Message(d), "Division by zero: new Blue expression when X = 0.501961");
        dialogtest::Click(d, IDCANCEL);
    });
}

// The registered factory makes this dialog for the adjustments below it.
TEST_F(ColorAdjustSpecDlgTest, FactoryMakesTheDialog) {
    const ColorAdjustSpecFactory before = SetColorAdjustSpecFactory(nullptr);
    EXPECT_EQ(CreateColorAdjustEditor(nullptr), nullptr);
    RegisterColorAdjustSpecDlg();
    auto editor = CreateColorAdjustEditor(nullptr);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->SetSpec(&record, &status));
    SetColorAdjustSpecFactory(before);
}
