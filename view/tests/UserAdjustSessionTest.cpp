// The user-defined adjustments (712) and filters (713) as sessions of the
// view: the frame's dialog opens on the view's context, the view stays busy
// until the dialog closes, Close records one undo step with the kind's label
// that Undo takes back byte for byte, and Cancel records nothing.
#include <QTest>
#include <cstring>

#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "effects/ui/UserAdjustmentsDlg.h"
#include "effects/ui/UserFiltersDlg.h"
#include "platform/ui/CmdTarget.h"
#include "view/tests/ViewTestSupport.h"

namespace {

// Runs the user-defined adjustment and filter sessions of the view, with this host owning the two
// dialogs that the view asks for. Commands 712 and 713 open a dialog and return while it is still
// visible, so the tests click its buttons directly and check the view's busy state in between. The
// layer's bytes are copied before a session and compared afterwards, which shows that Undo and
// Cancel restore them in full.
struct SessionHost : SessionViewHost {
    C_UserAdjustmentsDlg* GetUserAdjustmentsDlg() override { return &adjustments; }
    C_UserFiltersDlg* GetUserFiltersDlg() override { return &filters; }
    C_UserAdjustmentsDlg adjustments{nullptr};
    C_UserFiltersDlg filters{nullptr};
};

// Size and format are compared first, because memcmp reads the length of a from both buffers and
// would run past a smaller b.
bool SameBytes(const C_Image& a, const C_Image& b) {
    return a.IsSameSizeAndFormat(b) &&
           std::memcmp(a.GetBits(), b.GetBits(), std::size_t(a.GetBitsSize())) == 0;
}

class UserAdjustSessionTest : public DocViewWorld {
protected:
    void SetUp() override {
        SetImageViewHost(&sessionHost);
        doc = MakeDoc(90, 60, RGB(0, 0, 0));
        // Varied pixels give the effects something to change; the document itself starts out plain
        // black.
        PaintGradient(*Image().GetActiveLayer()->GetImage());
        ShowView(200, 100);
    }
    // The view has to close while sessionHost and its dialogs still exist.
    void TearDown() override { CloseView(); }
    C_Image& Layer() { return *Image().GetActiveLayer()->GetImage(); }
    int Steps() { return Image().GetUndoManager().GetPosition(); }

    SessionHost sessionHost;
};

}  // namespace

TEST_F(UserAdjustSessionTest, SessionRecordsOneStepThatUndoes) {
    const struct {
        UINT command;
        CDialog* dialog;
        const char* label;
    } cases[] = {
        {712, &sessionHost.adjustments, "User defined color adjustments"},
        {713, &sessionHost.filters, "User defined filters"},
    };
    // Taken once for both cases, so the first case must restore the layer exactly or the second
    // would fail as well.
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(view->OnCmdMsg(c.command, CN_COMMAND, nullptr));
        ASSERT_TRUE(c.dialog->isVisible());
        EXPECT_TRUE(view->IsBusy());
        EXPECT_EQ(sessionHost.tool, 1894);
        // A second start while busy does nothing.
        view->OnCmdMsg(712, CN_COMMAND, nullptr);
        EXPECT_FALSE(sessionHost.filters.isVisible() && sessionHost.adjustments.isVisible());

        QTest::mouseClick(c.dialog->GetDlgItem(IDC_PALETTE_APPLY), Qt::LeftButton);
        // Apply has already changed the layer here, before a step is recorded; closing the dialog
        // then turns that change into the record.
        EXPECT_FALSE(SameBytes(Layer(), before));
        QTest::mouseClick(c.dialog->GetDlgItem(IDOK), Qt::LeftButton);
        EXPECT_FALSE(c.dialog->isVisible());
        EXPECT_FALSE(view->IsBusy());
        EXPECT_FALSE(view->HasEffectContext());
        EXPECT_EQ(sessionHost.tool, 305);
        ASSERT_EQ(Steps(), 1);
        EXPECT_EQ(Image().GetUndoManager().GetCurrentRecord()->m_label, c.label);
        Image().Undo();
        EXPECT_TRUE(SameBytes(Layer(), before));
        // Empties the history so that the next case again expects exactly one step.
        Image().GetUndoManager().Clear();
    }
}

TEST_F(UserAdjustSessionTest, CancelRecordsNothing) {
    C_Image before;
    ASSERT_TRUE(before.Copy(&Layer()));
    ASSERT_TRUE(view->OnCmdMsg(713, CN_COMMAND, nullptr));
    CDialog& dialog = sessionHost.filters;
    ASSERT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.GetDlgItem(IDC_PALETTE_APPLY), Qt::LeftButton);
    // Escape comes after Apply on purpose: cancelling has to take back pixels already changed, not
    // merely close the dialog.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(view->IsBusy());
    EXPECT_EQ(Steps(), 0);
    EXPECT_TRUE(SameBytes(Layer(), before));
}
