/*
 * Works the mouse pointer, recent file and color conversion dialogs with simulated clicks and
 * keys, then compares what the frame or the settings store holds. A test queues a handler with
 * WhenModal and then opens the dialog, mostly by sending the frame a command; the handler closes
 * the dialog, which lets that call return, and passes its findings out through captured locals.
 * The fixture answers message boxes with OK and collects them in boxes, where tests look for
 * refusals and write errors. Two tests make registry writes fail and have to mend the registry
 * before they read settings again.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "app/PreferenceDialogs.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/MainFrameTestSupport.h"
#include "common/Paths.h"
#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "platform/Registry.h"
#include "platform/ui/SpinButton.h"
#include "resources/Resource.h"

namespace {

using apptest::Click;
using apptest::HelpTopicShownBy;
using apptest::WhenModal;

// Listed in the order of the stored preference: the rows below pair 0 with NORMAL, 1 with
// PRECISION, 2 with IMAGE and 4 with OUTLINE.
constexpr int kBrushIds[] = {IDC_BRUSHPTR_NORMAL, IDC_BRUSHPTR_PRECISION, IDC_BRUSHPTR_IMAGE,
                             IDC_BRUSHPTR_THRESHOLD, IDC_BRUSHPTR_OUTLINE};
// Here 0 is SAME, so the values sit one higher than in the brush group: IMAGE is 3 and OUTLINE is
// 5.
constexpr int kPaintIds[] = {IDC_PAINTPTR_SAME,  IDC_PAINTPTR_NORMAL,    IDC_PAINTPTR_PRECISION,
                             IDC_PAINTPTR_IMAGE, IDC_PAINTPTR_THRESHOLD, IDC_PAINTPTR_OUTLINE,
                             IDC_PAINTPTR_HIDE};
constexpr int kOtherIds[] = {IDC_OTHERPTR_NORMAL, IDC_OTHERPTR_PRECISION};

// The checked button's id of a group, 0 when none is checked.
template <std::size_t N>
int CheckedId(QWidget* dialog, const int (&ids)[N]) {
    // The scan goes on after the first hit, so a second checked button in the group is reported
    // instead of being missed.
    int checked = 0;
    for (int id : ids) {
        auto* radio = FindDlgItem<QRadioButton>(dialog, id);
        EXPECT_NE(radio, nullptr) << id;
        if (radio && radio->isChecked()) {
            EXPECT_EQ(checked, 0) << "two buttons checked in one group";
            checked = id;
        }
    }
    return checked;
}

class PreferenceDialogs : public MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        // The responder holds this fixture's address, which is why TearDown removes it before the
        // fixture is gone.
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        CloseHelpViewer();
        MainFrameFixture::TearDown();
    }
    std::vector<MessageBoxCall> boxes;
};

// One run of the pointer dialog: the preferences set before, what the dialog shows, what is
// clicked and what the frame holds afterwards.
struct PointerRow {
    int brush, paint, other;  // the frame's preferences before
    int checkedOnOpening[3];  // the ids checked as the dialog opens, 0 none
    std::vector<int> clicks;  // radio buttons clicked
    int closeWith;            // IDC_OK or IDC_CANCEL
    int brushAfter, paintAfter, otherAfter;
};

TEST_F(PreferenceDialogs, MousePointersOkStoresTheGroupsAndCancelLeavesThem) {
    // The last row mixes both cases. Brush 5 has no button, so nothing is checked and OK stores
    // -1; paint starts at SAME, the click on THRESHOLD stores 4; the third group is not touched
    // and stays 0.
    const PointerRow rows[] = {
        {0,
         0,
         0,
         {IDC_BRUSHPTR_NORMAL, IDC_PAINTPTR_SAME, IDC_OTHERPTR_NORMAL},
         {IDC_BRUSHPTR_OUTLINE, IDC_PAINTPTR_HIDE, IDC_OTHERPTR_PRECISION},
         IDC_OK,
         4,
         6,
         1},
        {1,
         3,
         1,
         {IDC_BRUSHPTR_PRECISION, IDC_PAINTPTR_IMAGE, IDC_OTHERPTR_PRECISION},
         {IDC_BRUSHPTR_THRESHOLD, IDC_PAINTPTR_NORMAL, IDC_OTHERPTR_NORMAL},
         IDC_CANCEL,
         1,
         3,
         1},
        {2, 5, 0, {IDC_BRUSHPTR_IMAGE, IDC_PAINTPTR_OUTLINE, IDC_OTHERPTR_NORMAL}, {}, IDC_OK, 2, 5, 0},
        // A value without a button: nothing checked, and OK without a choice stores -1.
        {5, 7, 2, {0, 0, 0}, {}, IDC_OK, -1, -1, -1},
        {5, 0, 0, {0, IDC_PAINTPTR_SAME, IDC_OTHERPTR_NORMAL}, {IDC_PAINTPTR_THRESHOLD}, IDC_OK, -1, 4, 0},
    };
    CMainFrame* frame = MakeFrame();
    for (const PointerRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << row.brush << "," << row.paint << "," << row.other);
        frame->SetPointerPreferences(row.brush, row.paint, row.other);
        // Neither a button id nor the 0 for an empty group, so a handler that never ran fails the
        // comparison.
        int checked[3] = {-1, -1, -1};
        QString title;
        WhenModal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            checked[0] = CheckedId(dialog, kBrushIds);
            checked[1] = CheckedId(dialog, kPaintIds);
            checked[2] = CheckedId(dialog, kOtherIds);
            for (int id : row.clicks)
                Click(dialog, id);
            Click(dialog, row.closeWith);
        });
        // Returns after the handler has closed the dialog, so the captured values are ready below.
        ASSERT_TRUE(frame->OnCmdMsg(ID_PREF_MOUSE_POINTERS, CN_COMMAND, nullptr));
        EXPECT_EQ(title.toStdString(), "Mouse Pointers");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(checked[i], row.checkedOnOpening[i]) << "group " << i;
        int brush = 0, paint = 0, other = 0;
        frame->GetPointerPreferences(brush, paint, other);
        EXPECT_EQ(brush, row.brushAfter);
        EXPECT_EQ(paint, row.paintAfter);
        EXPECT_EQ(other, row.otherAfter);
    }
}

TEST_F(PreferenceDialogs, MousePointersRadioGroupsAreIndependentAndExclusive) {
    // The dialog runs without a frame here: SetValues fills it, DoModal shows it and GetValues
    // reads the choice after OK.
    C_MousePointersDlg dlg;
    dlg.SetValues(0, 0, 0);
    WhenModal([](QWidget* dialog) {
        Click(dialog, IDC_BRUSHPTR_IMAGE);
        Click(dialog, IDC_BRUSHPTR_PRECISION);  // replaces the image choice
        Click(dialog, IDC_PAINTPTR_PRECISION);
        EXPECT_EQ(CheckedId(dialog, kBrushIds), IDC_BRUSHPTR_PRECISION);
        EXPECT_EQ(CheckedId(dialog, kPaintIds), IDC_PAINTPTR_PRECISION);
        // Clicks in the other two groups have to leave this one at its starting choice.
        EXPECT_EQ(CheckedId(dialog, kOtherIds), IDC_OTHERPTR_NORMAL);
        Click(dialog, IDC_OK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    int brush = 0, paint = 0, other = 0;
    dlg.GetValues(brush, paint, other);
    EXPECT_EQ(brush, 1);
    EXPECT_EQ(paint, 2);
    EXPECT_EQ(other, 0);
}

TEST_F(PreferenceDialogs, BrushPointerQueriesFollowThePreferences) {
    struct Row {
        int brush, paint;
        BOOL positioning, painting;
    };
    // Positioning depends on the brush value alone. While painting, paint 0 repeats the brush
    // answer, so {2, 0} gives TRUE twice; another paint value decides by itself, so {3, 1} gives
    // FALSE and {0, 3} gives TRUE. The value -1, which OK stores for an empty group, counts as no
    // brush pointer.
    const Row rows[] = {
        {0, 0, FALSE, FALSE},  {1, 0, FALSE, FALSE},   {2, 0, TRUE, TRUE},  {4, 0, TRUE, TRUE},
        {3, 1, TRUE, FALSE},   {3, 2, TRUE, FALSE},    {0, 3, FALSE, TRUE}, {1, 6, FALSE, TRUE},
        {-1, 0, FALSE, FALSE}, {-1, -1, FALSE, FALSE},
    };
    CMainFrame* frame = MakeFrame();
    for (const Row& row : rows) {
        frame->SetPointerPreferences(row.brush, row.paint, 0);
        EXPECT_EQ(frame->UsesBrushPointer(), row.positioning) << row.brush << "," << row.paint;
        EXPECT_EQ(frame->UsesBrushPointerWhilePainting(), row.painting) << row.brush << "," << row.paint;
    }
}

// One run of the recent file dialog. Typing comes before the arrow clicks, so "12" with -2 steps
// ends at 10.
struct RecentRow {
    int stored;         // NMRU written before, -1 nothing written
    const char* shown;  // the edit's text as the dialog opens
    const char* typed;  // typed over the edit first (null: nothing)
    int steps;          // then arrow clicks: > 0 up, < 0 down
    int closeWith;
    bool refused;  // OK refused with a message; the dialog is then cancelled
    const char* shownAfterSteps;
    int storedAfter;  // -1 still none
};

TEST_F(PreferenceDialogs, RecentFileListStoresTheCheckedCount) {
    // A stored number outside 0 to 16 is shown at the nearer limit: 40 as 16 and -3 as 0. Arrow
    // clicks stop there too, so 15 with three steps up gives 16. A typed 20 is refused instead,
    // and the stored 40 stays as it was.
    const RecentRow rows[] = {
        // Nothing stored yet (the first two rows run on a fresh profile, in this order).
        {-1, "4", "9", 0, IDC_CANCEL, false, "9", -1},   {-1, "4", nullptr, 0, IDC_OK, false, "4", 4},
        {40, "16", "20", 0, IDC_OK, true, "20", 40},     {-3, "0", nullptr, 0, IDC_OK, false, "0", 0},
        {6, "6", nullptr, 2, IDC_OK, false, "8", 8},     {0, "0", nullptr, -1, IDC_OK, false, "0", 0},
        {15, "15", nullptr, 3, IDC_OK, false, "16", 16}, {3, "3", "12", -2, IDC_OK, false, "10", 10},
        {3, "3", "abc", 0, IDC_OK, true, "abc", 3},      {3, "3", "-1", 0, IDC_OK, true, "-1", 3},
    };
    CMainFrame* frame = MakeFrame();
    for (const RecentRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "stored " << row.stored << " typed " << (row.typed ? row.typed : "-"));
        // The second row needs the key to be still missing, which holds because the first row
        // cancels.
        if (row.stored != -1)
            WriteSettingInt(IDS_SEC_WINDOWS, IDS_KEY_NMRU, row.stored);
        boxes.clear();
        QString shown, afterSteps, title;
        bool stillOpen = false;
        WhenModal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            auto* edit = FindDlgItem<QLineEdit>(dialog, IDC_RECENT_COUNT);
            auto* spin = FindDlgItem<CSpinButtonCtrl>(dialog, IDC_RECENT_COUNT_SPIN);
            ASSERT_NE(edit, nullptr);
            ASSERT_NE(spin, nullptr);
            shown = edit->text();
            if (row.typed) {
                // Selects the old text so that the typed characters replace it.
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromUtf8(row.typed));
            }
            for (int i = 0; i < std::abs(row.steps); ++i)
                QTest::mouseClick(row.steps > 0 ? spin->UpButton() : spin->DownButton(), Qt::LeftButton);
            afterSteps = edit->text();
            Click(dialog, row.closeWith);
            // A dialog still visible after the click has refused OK. It has to be cancelled, or
            // the modal call would not return.
            stillOpen = dialog->isVisible();
            if (stillOpen)
                Click(dialog, IDC_CANCEL);
        });
        ASSERT_TRUE(frame->OnCmdMsg(ID_PREF_RECENT_FILES, CN_COMMAND, nullptr));
        EXPECT_EQ(title.toStdString(), "Recent File List");
        EXPECT_EQ(shown.toStdString(), row.shown);
        EXPECT_EQ(afterSteps.toStdString(), row.shownAfterSteps);
        EXPECT_EQ(stillOpen, row.refused);
        EXPECT_EQ(boxes.size(), row.refused ? 1u : 0u);
        // The default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(ReadSettingInt(IDS_SEC_WINDOWS, IDS_KEY_NMRU, -1), row.storedAfter);
    }
}

// The registry folder becomes a regular file: every write fails, even as root.
void BreakRegistry() {
    // Removes the settings stored so far as well, so a test calls this before it stores anything
    // it needs.
    const std::filesystem::path folder = RegistryFolder();
    std::filesystem::remove_all(folder);
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(folder) << "not a folder";
}

// Frees the path for a folder again. Settings deleted by BreakRegistry do not come back.
void MendRegistry() {
    std::filesystem::remove(RegistryFolder());
}

TEST_F(PreferenceDialogs, RecentFileListSaysWhenTheCountCannotBeSaved) {
    CMainFrame* frame = MakeFrame();
    BreakRegistry();
    // Starts as true so that a handler that never ran fails the check below.
    bool stillOpen = true;
    WhenModal([&](QWidget* dialog) {
        auto* edit = FindDlgItem<QLineEdit>(dialog, IDC_RECENT_COUNT);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "7");
        Click(dialog, IDC_OK);
        stillOpen = dialog->isVisible();
        if (stillOpen)
            Click(dialog, IDC_CANCEL);
    });
    ASSERT_TRUE(frame->OnCmdMsg(ID_PREF_RECENT_FILES, CN_COMMAND, nullptr));
    // Comes before the checks, so a failing ASSERT cannot leave the registry broken, and the last
    // read finds no file in the way.
    MendRegistry();
    // Unlike a refused number, a failed write does not keep the dialog open: it closes and one
    // message tells of the error.
    EXPECT_FALSE(stillOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, IDS_WRITE_ERROR);
    EXPECT_EQ(boxes[0].text, "Error writing to file. Disk may be full or write protected.");
    EXPECT_EQ(ReadSettingInt(IDS_SEC_WINDOWS, IDS_KEY_NMRU, -1), -1);
}

TEST_F(PreferenceDialogs, ABarLayoutThatCannotBeSavedIsLoggedOnce) {
    CMainFrame* frame = MakeFrame();
    BreakRegistry();
    testing::internal::CaptureStderr();
    frame->SaveBarState();
    // The second save fails in the same way, but must not add another line to the log.
    frame->SaveBarState();
    const std::string logged = testing::internal::GetCapturedStderr();
    MendRegistry();
    const std::string line =
        "Error writing to file. Disk may be full or write protected. (ControlBars\\Settings)\n";
    std::size_t count = 0;
    // Searches on from one past the last hit, so a repeated line would be counted too.
    for (std::size_t at = logged.find(line); at != std::string::npos; at = logged.find(line, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << logged;
    // A failed layout save goes to the log only, without a message box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PreferenceDialogs, ColorReductionsEditsTheSaveConversion) {
    CMainFrame* frame = MakeFrame();
    // Stores 1 first, so that choosing the other radio button, which stands for 0, is a visible
    // change.
    WriteSettingIntNamed(IDS_SEC_COLORCONV, "SaveCreateOrReadPal", 1);
    // Cancel comes first because it has to leave the 1 in place for the OK round. In the other
    // order the stored value would already be 0.
    for (int closeWith : {IDC_CANCEL, IDC_OK}) {
        QString title;
        WhenModal([&](QWidget* dialog) {
            title = dialog->windowTitle();
            auto* readFile = FindDlgItem<QRadioButton>(dialog, 1169);
            ASSERT_NE(readFile, nullptr);
            // Clicks near the left edge, on the button's indicator, because the middle of a wide
            // radio button can lie beyond its short label, where Qt ignores the click.
            QTest::mouseClick(readFile, Qt::LeftButton, {}, QPoint(6, readFile->height() / 2));
            Click(dialog, closeWith);
        });
        ASSERT_TRUE(frame->OnCmdMsg(612, CN_COMMAND, nullptr));
        EXPECT_EQ(title.toStdString(), "Color Conversion on Save");
        EXPECT_EQ(ReadSettingIntNamed(IDS_SEC_COLORCONV, "SaveCreateOrReadPal", -1),
                  closeWith == IDC_OK ? 0 : 1);
    }
}

TEST_F(PreferenceDialogs, HelpShowsEachDialogsTopic) {
    for (UINT topic : {IDD_MOUSE_POINTERS, IDD_RECENT_FILES}) {
        // Made anew in each round, so the first dialog is destroyed before the second one is
        // built.
        std::unique_ptr<CDialog> dlg;
        if (topic == IDD_MOUSE_POINTERS)
            dlg = std::make_unique<C_MousePointersDlg>();
        else
            dlg = std::make_unique<C_RecentFilesDlg>();
        // The topic carries the dialog's own resource id, so the shown text has to contain that
        // number.
        const QString shown = HelpTopicShownBy(*dlg);
        EXPECT_TRUE(shown.contains(QString::number(topic))) << topic << " showed " << shown.toStdString();
    }
}

}  // namespace
