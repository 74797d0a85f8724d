/*
 * Runs dialogs, message boxes and the wait cursor for real and checks their results and what they
 * leave behind. DoModal and a real message box block in an event loop of their own, so the tests
 * queue a zero-delay timer beforehand, and its lambda plays the user once the box is up. The
 * placement hooks and the message box responder outlast a single test, so those that set them put
 * null back. While a responder is set, its answer is returned in place of a real box's.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/testing/QtApp.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

namespace {

// A dialog with one edit (id 1000) exchanged with a member.
class EditDialog : public CDialog {
public:
    EditDialog() : CDialog(1234) {
        auto* edit = new QLineEdit(this);
        SetDlgCtrlID(edit, 1000);
        auto* ok = new QPushButton("OK", this);
        // Ids 1 and 2 are IDOK and IDCANCEL. The id is all that gives the buttons their meaning,
        // as no click handler is connected here.
        SetDlgCtrlID(ok, 1);
        auto* cancel = new QPushButton("Cancel", this);
        SetDlgCtrlID(cancel, 2);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(ok);
        layout->addWidget(cancel);
    }
    std::string text = "start";
    bool refuse = false;
    int inits = 0;

protected:
    // With save true the edit's text goes to the member, otherwise the member's to the edit. A
    // false result on saving keeps the dialog open, and the early return leaves text unchanged.
    bool DoDataExchange(bool save) override {
        if (save) {
            if (refuse)
                return false;
            text = GetDlgItemText(1000);
        } else {
            SetDlgItemText(1000, text);
        }
        return true;
    }
    bool OnInitDialog() override {
        ++inits;
        return CDialog::OnInitDialog();
    }
};

std::vector<std::pair<UINT, UINT>> g_hookCalls;  // (1 restore / 2 save, id)
void RestoreHook(QWidget*, UINT id) {
    g_hookCalls.push_back({1, id});
}
void SaveHook(QWidget*, UINT id) {
    g_hookCalls.push_back({2, id});
}

}  // namespace

TEST(Dialog, ControlsByIdDataExchangeAndButtons) {
    TestApp();
    CDialog::SetDialogPlacementHooks(&RestoreHook, &SaveHook);
    g_hookCalls.clear();
    EditDialog dlg;
    int result = 0;
    QTimer::singleShot(0, [&] {
        auto* edit = dlg.GetDlgItem<QLineEdit>(1000);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "start");
        edit->selectAll();
        QTest::keyClicks(edit, "typed");
        dlg.refuse = true;
        QTest::mouseClick(dlg.GetDlgItem<QPushButton>(1), Qt::LeftButton);
        EXPECT_TRUE(dlg.isVisible());  // the exchange refused: still open
        dlg.refuse = false;
        QTest::mouseClick(dlg.GetDlgItem<QPushButton>(1), Qt::LeftButton);
    });
    result = dlg.DoModal();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.text, "typed");
    EXPECT_EQ(dlg.inits, 1);
    // One restore on opening and one save on closing, both with the dialog's id; the OK that the
    // exchange refused did not save a placement.
    EXPECT_EQ(g_hookCalls, (std::vector<std::pair<UINT, UINT>>{{1, 1234}, {2, 1234}}));

    // Escape cancels; the members keep their values.
    EditDialog second;
    QTimer::singleShot(0, [&] {
        second.GetDlgItem<QLineEdit>(1000)->setText("lost");
        QTest::keyClick(&second, Qt::Key_Escape);
    });
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(second.text, "start");
    EXPECT_EQ(second.GetDlgItem(4242), nullptr);
    CDialog::SetDialogPlacementHooks(nullptr, nullptr);
}

// A dialog that ends in its own initialisation.
class EndsInInitDialog : public CDialog {
public:
    explicit EndsInInitDialog(int endWith) : CDialog(1235), m_endWith(endWith) {}
    bool shown = false;

protected:
    bool OnInitDialog() override {
        EndDialog(m_endWith);
        return false;
    }
    void showEvent(QShowEvent* event) override {
        // Noted in the event itself, since after DoModal returns the dialog is hidden whether or
        // not it was ever shown.
        shown = true;
        CDialog::showEvent(event);
    }

private:
    int m_endWith;
};

TEST(Dialog, EndedDuringInitialisationIsNeverShownOrPlaced) {
    TestApp();
    CDialog::SetDialogPlacementHooks(&RestoreHook, &SaveHook);
    for (int endWith : {IDOK, IDCANCEL}) {
        g_hookCalls.clear();
        EndsInInitDialog dlg(endWith);
        // A modal loop that did start would hang here; close it so the test fails instead.
        QTimer::singleShot(500, &dlg, [&] { dlg.done(99); });
        EXPECT_EQ(dlg.DoModal(), endWith);
        EXPECT_FALSE(dlg.shown);
        // Ending during initialisation comes before the restore, so that hook is never called,
        // while the end of the dialog still calls the save hook.
        EXPECT_EQ(g_hookCalls, (std::vector<std::pair<UINT, UINT>>{{2, 1235}}));

        EndsInInitDialog modeless(endWith);
        EXPECT_FALSE(modeless.Create());
        EXPECT_FALSE(modeless.shown);
    }
    CDialog::SetDialogPlacementHooks(nullptr, nullptr);
}

TEST(MessageBox, ResponderAnswersAndSeesEveryBox) {
    TestApp();
    std::vector<MessageBoxCall> calls;
    SetMessageBoxResponder([&](const MessageBoxCall& c) {
        calls.push_back(c);
        return IDNO;
    });
    EXPECT_EQ(AfxMessageBox("Save?", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
    // The box has no No button, yet IDNO comes back: a responder's answer is not checked against
    // the buttons asked for.
    EXPECT_EQ(AfxMessageBox(45090u, MB_OK), IDNO);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].type, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
    // A text given directly comes with string id 0, while the id form reports both its id and the
    // text found for it.
    EXPECT_EQ(calls[0].stringId, 0u);
    EXPECT_EQ(calls[1].stringId, 45090u);
    EXPECT_EQ(calls[1].text.substr(0, 21), "This text cannot cont");
    SetMessageBoxResponder(nullptr);
}

TEST(MessageBox, RealBoxHasTheAskedButtonsAndDefault) {
    TestApp();
    struct Row {
        UINT type;
        int pressEnterGives;
    };
    // The default flag counts buttons from the left: the second of Yes, No, Cancel is No, and the
    // third of Abort, Retry, Ignore is Ignore. Without a flag it is the first, here OK.
    const Row rows[] = {{MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
                        {MB_OKCANCEL | MB_ICONEXCLAMATION, IDOK},
                        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE}};
    for (const Row& r : rows) {
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box->defaultButton()->click();
        });
        EXPECT_EQ(AfxMessageBox("text", r.type), r.pressEnterGives);
    }
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    // With no Cancel button in the box, Escape answers No.
    EXPECT_EQ(AfxMessageBox("text", MB_YESNO), IDNO);
}

TEST(MessageBox, CaptionFormShowsItsCaptionOverItsOwner) {
    TestApp();
    QWidget owner;
    owner.show();
    std::vector<MessageBoxCall> calls;
    SetMessageBoxResponder([&](const MessageBoxCall& c) {
        calls.push_back(c);
        return IDYES;
    });
    EXPECT_EQ(MessageBox(&owner, "Sure?", "Cancel It?", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBox(nullptr, "Gone", "Error!", MB_ICONERROR), IDYES);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].caption, "Cancel It?");
    EXPECT_EQ(calls[0].owner, &owner);
    EXPECT_EQ(calls[0].type, MB_YESNO);
    EXPECT_EQ(calls[1].owner, nullptr);
    // The responder has to go before the next part: while it is set no real box opens, and the
    // lambda below would find no active modal widget.
    SetMessageBoxResponder(nullptr);

    // The real box: its caption and its parent are the ones given.
    QTimer::singleShot(0, [&owner] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Cancel It?");
        EXPECT_EQ(box->parentWidget(), &owner);
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(MessageBox(&owner, "Sure?", "Cancel It?", MB_YESNO), IDNO);
}

TEST(WaitCursor, CountsNestedBeginsAndEnds) {
    TestApp();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    BeginWaitCursor();
    BeginWaitCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // The depth goes from 2 to 1 here, so the wait cursor stays; only the next end, from 1 to 0,
    // removes it.
    EndWaitCursor();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EndWaitCursor();  // unmatched: nothing
    // The surplus end leaves the depth at 0 and not at -1, where it would cancel out the next
    // begin.
    EXPECT_EQ(WaitCursorDepth(), 0);
}
