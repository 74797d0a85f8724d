/*
 * Checks the About sheet and its agreement viewer by running the real modal dialogs. A modal call
 * does not return until its dialog closes, so each test first registers a callback with WhenModal,
 * then opens the dialog; the callback inspects it and clicks it shut. What must be judged after
 * closing is copied into locals of the test. The viewer's text is compared twice, once as joined
 * with CR LF and once as the edit shows it.
 */
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <string>

#include "app/AboutDlg.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "platform/ui/CmdTarget.h"
#include "resources/Resource.h"

namespace {

using apptest::AppTest;
using apptest::Click;
using apptest::WhenModal;

// Each test gets a new fixture and with it its own application object, through which the About
// command is routed.
class AboutBox : public AppTest {
protected:
    CQuorvistApp app;
};

// The edit shows CR LF line ends as plain line breaks.
std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// Searches all descendants and wants the whole text to match, so a credit spread over two labels
// has to be looked up as two texts.
bool HasLabel(QWidget* dialog, const char* text) {
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text() == QString::fromUtf8(text))
            return true;
    return false;
}

// The About command shows the sheet with only a "Close" button and ends on
// Close or Escape.
TEST_F(AboutBox, CommandShowsTheSheetWithOnlyClose) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Close");
        // Proves that the callback ran; without it a dialog that failed to appear would skip the
        // checks inside unnoticed.
        bool shown = false;
        WhenModal([&](QWidget* dialog) {
            shown = true;
            EXPECT_EQ(dialog->windowTitle().toStdString(), "About Quorvista");
            auto* ok = FindDlgItem<QPushButton>(dialog, IDC_OK);
            auto* cancel = FindDlgItem<QPushButton>(dialog, IDC_CANCEL);
            // A failed ASSERT leaves just this lambda, which is enough to keep the lines below
            // from using a null button.
            ASSERT_NE(ok, nullptr);
            ASSERT_NE(cancel, nullptr);
            // OK has to exist but stay hidden.
            EXPECT_FALSE(ok->isVisible());
            EXPECT_TRUE(cancel->isVisible());
            EXPECT_EQ(cancel->text().toStdString(), "Close");
            EXPECT_NE(FindDlgItem<QPushButton>(dialog, IDC_ABOUT_AGREEMENT), nullptr);
            EXPECT_TRUE(HasLabel(dialog, "This software is based in part on the work"));
            EXPECT_TRUE(HasLabel(dialog, "of the Independent JPEG Group."));
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                Click(dialog, IDC_CANCEL);
            // The key or click takes effect at once, so the sheet is already gone inside the
            // callback.
            EXPECT_FALSE(dialog->isVisible());
        });
        ASSERT_TRUE(app.OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, nullptr));
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Changes both buttons by hand and activates the page again. If the page repeated its setup, OK
// would be hidden again and "Done" would turn back into "Close".
TEST_F(AboutBox, SecondActivationLeavesTheButtonsAlone) {
    C_AboutSheet sheet;
    WhenModal([&](QWidget* dialog) {
        auto* ok = FindDlgItem<QPushButton>(dialog, IDC_OK);
        auto* cancel = FindDlgItem<QPushButton>(dialog, IDC_CANCEL);
        ok->show();
        cancel->setText(QStringLiteral("Done"));
        sheet.GetAboutPage()->OnSetActive();
        EXPECT_TRUE(ok->isVisible());
        EXPECT_EQ(cancel->text().toStdString(), "Done");
        Click(dialog, IDC_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

// The agreement button opens the viewer over the sheet with the built-in
// text, one CR LF ended line per entry; Close returns to the sheet.
TEST_F(AboutBox, AgreementButtonShowsTheTextViewer) {
    QString viewerTitle, text;
    std::string joined;
    bool sheetStillOpen = false;
    WhenModal([&](QWidget* sheet) {
        // Registered before the click below, because that click does not return until the viewer
        // has closed.
        WhenModal([&](QWidget* viewer) {
            viewerTitle = viewer->windowTitle();
            auto* edit = FindDlgItem<QPlainTextEdit>(viewer, IDC_AGREEMENT_TEXT);
            ASSERT_NE(edit, nullptr);
            EXPECT_TRUE(edit->isReadOnly());
            text = edit->toPlainText();
            // GetText keeps the CR LF ends that the edit's own text no longer has.
            if (auto* dlg = dynamic_cast<C_AgreementTextDlg*>(viewer))
                joined = dlg->GetText();
            Click(viewer, IDC_OK);
        });
        Click(sheet, IDC_ABOUT_AGREEMENT);
        // Taken right after the viewer closes: the sheet must be visible and the active modal
        // window again.
        sheetStillOpen = sheet->isVisible() && QApplication::activeModalWidget() == sheet;
        Click(sheet, IDC_CANCEL);
    });
    ShowAboutBox(nullptr);
    EXPECT_EQ(viewerTitle.toStdString(), "End User License Agreement");
    EXPECT_TRUE(sheetStillOpen);
    std::string expected;
    // The list ends at a null pointer, so an empty string in it counts as a blank line, not as the
    // end.
    for (const char* const* line = GetAgreementText(); *line; ++line)
        expected += std::string(*line) + "\r\n";
    // Keeps the comparisons below from passing on an empty agreement.
    EXPECT_GT(expected.size(), 100u);
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(text.toStdString(), WithoutCarriageReturns(expected));
}

TEST_F(AboutBox, TextViewerJoinsItsLines) {
    const char* const twoLines[] = {"first", "", "third", nullptr};
    const char* const noLines[] = {nullptr};
    struct Row {
        const char* const* lines;
        const char* expected;
    };
    // The empty middle entry still gets its line end, giving "first", a blank line and "third". A
    // list holding just the null and a null list both give an empty text.
    for (const Row& row : {Row{twoLines, "first\r\n\r\nthird\r\n"}, Row{noLines, ""}, Row{nullptr, ""}}) {
        C_AgreementTextDlg viewer;
        viewer.SetLines(row.lines);
        QString text;
        WhenModal([&](QWidget* dialog) {
            text = FindDlgItem<QPlainTextEdit>(dialog, IDC_AGREEMENT_TEXT)->toPlainText();
            Click(dialog, IDC_OK);
        });
        EXPECT_EQ(viewer.DoModal(), IDOK);
        EXPECT_EQ(viewer.GetText(), row.expected);
        EXPECT_EQ(text.toStdString(), WithoutCarriageReturns(row.expected));
    }
}

}  // namespace
