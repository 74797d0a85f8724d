// The undo history palette driven through its list, bar and menu.
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <memory>

#include "common/Settings.h"
#include "document/ui/tests/UndoPanelsTestSupport.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"

namespace undopanels {
namespace {

// The numbers under which the palette keeps its settings. The tests read and write the store
// directly with them, so they must stay equal to the ones the palette uses.
constexpr UINT kSectionWindows = 45029;
constexpr UINT kSectionPreferences = 45088;
constexpr UINT kKeyCollapseSameBrush = 45155;
constexpr UINT kKeyUndoHistoryKeepVisible = 45288;

// Joins a real undo manager, a document that carries out the steps and a frame that passes changes
// on to the palette, so the tests can compare the list with the manager's position.
class UndoHistoryWndTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        manager.AttachEditorDoc(&doc, 64);
        // The frame must know the manager before the palette opens, because the palette asks the
        // frame for it when it first fills its list.
        frame.manager = &manager;
        OpenPalette();
    }
    void TearDown() override {
        // Destroyed before the base class cleans up, since the palette still reports to the frame
        // and saves its settings as it goes.
        palette.reset();
        PanelsTest::TearDown();
    }
    // Also called in mid-test after palette.reset() to act out a restart: the new palette has only
    // the stored settings to go by, while the manager keeps its steps.
    void OpenPalette() {
        palette = std::make_unique<C_UndoHistoryWnd>();
        // The frame holds a plain pointer, so it has to be set again for each new palette or
        // pushes would not refresh the right one.
        frame.palette = palette.get();
        palette->UpdateView();
        palette->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette.get()));
    }
    QListWidget* List() const { return palette->GetView()->GetListBox(); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < List()->count(); ++i)
            lines.push_back(List()->item(i)->text().toStdString());
        return lines;
    }
    // Gives -1 when nothing is selected. Each call also checks that the selected and the current
    // row agree, as the two are separate in a Qt list and could drift apart.
    int Selected() const {
        const auto items = List()->selectedItems();
        const int row = items.isEmpty() ? -1 : List()->row(items.front());
        EXPECT_EQ(row, List()->currentRow());
        return row;
    }
    std::string Status() const { return palette->GetStatusBar()->GetPaneText(0); }
    // The update pass runs first because buttons take their enabled and checked state from it;
    // without it a test would see the state from before its last action. Gives null for a command
    // that is not on the bar.
    QToolButton* Button(UINT id) const {
        palette->OnUpdateFrameUI();  // as the palette's timer does
        const int index = palette->GetToolBar()->CommandToIndex(id);
        return index >= 0 ? palette->GetToolBar()->GetButton(index) : nullptr;
    }
    void Press(UINT id) {
        QToolButton* button = Button(id);
        ASSERT_NE(button, nullptr) << id;
        // Qt ignores clicks on a disabled button, so this makes a wrongly disabled one fail here
        // instead of looking like a command without effect.
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void ClickLine(int row) {
        const QRect place = List()->visualItemRect(List()->item(row));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, place.center());
        QCoreApplication::processEvents();  // the list reports the change once the click is over
    }
    // Opens the menu with the bar's menu button and chooses the item.
    void ChooseFromMenu(const QString& text) {
        bool chosen = false;
        // Has to be arranged before the press below, which is what opens the menu. The handler
        // holds references to this function's locals, so it must have run by the time the function
        // returns.
        WhenPopup([&](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                // The text is compared with its mnemonic mark, so callers pass "&Undo" and not
                // "Undo".
                if (action->text() == text) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    chosen = true;
                    return;
                }
            }
            // With no matching item the menu is closed, so that the test goes on and fails on the
            // check below instead of waiting on an open menu.
            menu->close();
        });
        Press(ID_PALETTE_MENU);
        EXPECT_TRUE(chosen) << text.toStdString();
    }
    void PushEdits(int n) {
        for (int i = 1; i <= n; ++i)
            manager.Push(Step("Edit " + std::to_string(i)));
    }

    // Declared in this order because members are destroyed in reverse: the palette goes before the
    // manager it lists, and the manager before the document it is attached to.
    SelfUndoingDoc doc;
    C_UndoManager manager;
    std::unique_ptr<C_UndoHistoryWnd> palette;
};

TEST_F(UndoHistoryWndTest, ListsStatesNewestFirstWithTheBaseStateLast) {
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("Undo/Redo History"));
    EXPECT_EQ(GetDlgCtrlID(List()), IDC_UNDO_HISTORY_LIST);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Initial state"}));
    // The number counts lines from the top, and the base state counts as one, so an empty history
    // already has one state.
    EXPECT_EQ(Status(), "State 1 of 1");

    // Each push refreshes the palette through the frame.
    PushEdits(2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Edit 2", "Edit 1", "Initial state"}));
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Status(), "State 1 of 3");

    // Once old steps were dropped the base state is the oldest one kept.
    manager.SetLevelLimit(3);
    // Numbering restarts at "Edit 1", so five steps have been pushed in all. A limit of 3 leaves
    // three lines: the last two edits and the base line, now called "Oldest state".
    PushEdits(3);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Edit 3", "Edit 2", "Oldest state"}));

    // Without an active document the list is empty and so is the text.
    frame.manager = nullptr;
    // Changing the frame's manager sends no notice by itself, so the list is refreshed by hand.
    palette->RefreshList();
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(Status(), "");
    for (UINT id : {ID_UNDO_STEP, ID_REDO_STEP, ID_UNDO_ALL, ID_REDO_ALL, ID_UNDO_CLEAR_ALL})
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
    for (UINT id : {ID_KEEP_VISIBLE, ID_UNDO_COLLAPSE, ID_PALETTE_MENU})
        EXPECT_TRUE(Button(id)->isEnabled()) << id;
}

TEST_F(UndoHistoryWndTest, ClickingALineGoesToItsState) {
    PushEdits(3);
    // Rows run opposite to positions: with three edits, row r stands for position 3 - r. Row 3 is
    // the base state at position 0, and row 1 is position 2.
    ClickLine(3);
    EXPECT_EQ(manager.GetPosition(), 0);
    EXPECT_EQ(Selected(), 3);
    EXPECT_EQ(Status(), "State 4 of 4");
    ClickLine(1);
    EXPECT_EQ(manager.GetPosition(), 2);
    EXPECT_EQ(Status(), "State 2 of 4");
    EXPECT_GT(doc.refreshes, 0);
}

TEST_F(UndoHistoryWndTest, AClickWithoutAnImageViewSnapsBack) {
    PushEdits(2);
    frame.hasImage = false;
    // The click first moves the list's own selection; as the manager cannot follow, the palette
    // must set the selection back to row 0, the state that still holds.
    ClickLine(2);
    EXPECT_EQ(manager.GetPosition(), 2);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Status(), "State 1 of 3");
    // The bar's document commands do nothing either.
    Press(ID_UNDO_ALL);
    Press(ID_UNDO_STEP);
    EXPECT_EQ(manager.GetPosition(), 2);
}

TEST_F(UndoHistoryWndTest, UndoAllRedoAllStepsAndClearAll) {
    PushEdits(2);
    EXPECT_FALSE(Button(ID_REDO_ALL)->isEnabled());
    Press(ID_UNDO_ALL);
    EXPECT_EQ(manager.GetPosition(), 0);
    EXPECT_EQ(Lines()[static_cast<size_t>(Selected())], "Initial state");
    EXPECT_EQ(Status(), "State 3 of 3");
    // At the base state nothing is left to undo, so both undo buttons go grey, as redo did at the
    // newest state.
    EXPECT_FALSE(Button(ID_UNDO_STEP)->isEnabled());
    EXPECT_FALSE(Button(ID_UNDO_ALL)->isEnabled());

    Press(ID_REDO_ALL);
    EXPECT_EQ(manager.GetPosition(), 2);
    EXPECT_EQ(Status(), "State 1 of 3");

    Press(ID_UNDO_STEP);
    EXPECT_EQ(manager.GetPosition(), 1);
    EXPECT_EQ(Status(), "State 2 of 3");
    Press(ID_REDO_STEP);
    EXPECT_EQ(manager.GetPosition(), 2);

    Press(ID_UNDO_CLEAR_ALL);
    // Clearing drops the steps without undoing them and leaves only the base line.
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Initial state"}));
    EXPECT_EQ(Status(), "State 1 of 1");
    EXPECT_FALSE(Button(ID_UNDO_CLEAR_ALL)->isEnabled());
}

TEST_F(UndoHistoryWndTest, CollapseShowsOneBrushRunAsOneLineAndUndoesItAtOnce) {
    manager.Push(Step("Open"));
    // The three strokes share the number 7 and follow one another, which makes them one run. With
    // "Open", "Fill" and the base state the full list has six lines.
    manager.Push(Step("Brush", 7));
    manager.Push(Step("Brush", 7));
    manager.Push(Step("Brush", 7));
    manager.Push(Step("Fill"));
    ASSERT_EQ(List()->count(), 6);

    ChooseFromMenu(QStringLiteral("Co&llapse"));
    EXPECT_TRUE(palette->IsCollapsed());
    EXPECT_TRUE(Button(ID_UNDO_COLLAPSE)->isChecked());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Fill", "Brush", "Open", "Initial state"}));
    EXPECT_EQ(Status(), "State 1 of 4");

    Press(ID_UNDO_STEP);  // the fill
    EXPECT_EQ(manager.GetPosition(), 4);
    Press(ID_UNDO_STEP);  // the three strokes together
    // One press goes from position 4 to 1, past all three strokes. "Open" is then current, the
    // third of the four collapsed lines.
    EXPECT_EQ(manager.GetPosition(), 1);
    EXPECT_EQ(Status(), "State 3 of 4");
    Press(ID_REDO_STEP);
    EXPECT_EQ(manager.GetPosition(), 4);

    // Standing inside the run, collapsing moves to the run's newest stroke.
    Press(ID_UNDO_COLLAPSE);
    EXPECT_FALSE(palette->IsCollapsed());
    // In the full list of five steps row 3 is position 5 - 3 = 2, just after the first stroke.
    ClickLine(3);  // the first stroke
    EXPECT_EQ(manager.GetPosition(), 2);
    Press(ID_UNDO_COLLAPSE);
    // The collapsed list has no line for a state within the run, so the position moves on to 4,
    // the end of the run that the "Brush" line stands for.
    EXPECT_EQ(manager.GetPosition(), 4);
    EXPECT_EQ(Lines()[static_cast<size_t>(Selected())], "Brush");

    // The flag is kept for the next start.
    palette.reset();
    // The default of -1 tells a setting that was never written from a stored 0 or 1.
    EXPECT_EQ(ReadSettingInt(kSectionPreferences, kKeyCollapseSameBrush, -1), 1);
    OpenPalette();
    EXPECT_TRUE(palette->IsCollapsed());
    EXPECT_EQ(List()->count(), 4);
}

TEST_F(UndoHistoryWndTest, CollapseNeedsNoImageButADocument) {
    manager.Push(Step("Brush", 3));
    manager.Push(Step("Brush", 3));
    frame.hasImage = false;
    Press(ID_UNDO_COLLAPSE);
    EXPECT_TRUE(palette->IsCollapsed());
    // Both strokes fall into one line, with the base state below it.
    EXPECT_EQ(List()->count(), 2);
    frame.manager = nullptr;
    // The button can still be pressed without a document, but the press must not switch the
    // collapse off.
    Press(ID_UNDO_COLLAPSE);
    EXPECT_TRUE(palette->IsCollapsed());
}

TEST_F(UndoHistoryWndTest, APaletteGoneBeforeItsFirstUpdateKeepsTheCollapseSetting) {
    // A palette stores its collapse flag when it is destroyed, so the fixture's own has to go
    // before the 1 is written, or it would overwrite it with 0.
    palette.reset();
    frame.palette = nullptr;
    WriteSettingInt(kSectionPreferences, kKeyCollapseSameBrush, 1);
    {
        // The frame may fail its creation between making the palette and its first update.
        C_UndoHistoryWnd early;
        // The flag is already read during construction, before any UpdateView call. Otherwise the
        // destructor could store a default over the user's choice.
        EXPECT_TRUE(early.IsCollapsed());
    }
    EXPECT_EQ(ReadSettingInt(kSectionPreferences, kKeyCollapseSameBrush, -1), 1);
}

TEST_F(UndoHistoryWndTest, KeepVisibleSurvivesARestart) {
    // Keep Visible is the opposite of auto collapse: pressing the button turns auto collapse off
    // and stores 1.
    EXPECT_TRUE(palette->GetAutoCollapse());  // rolls up by default
    EXPECT_FALSE(Button(ID_KEEP_VISIBLE)->isChecked());
    Press(ID_KEEP_VISIBLE);
    EXPECT_FALSE(palette->GetAutoCollapse());
    EXPECT_TRUE(Button(ID_KEEP_VISIBLE)->isChecked());
    palette.reset();
    EXPECT_EQ(ReadSettingInt(kSectionWindows, kKeyUndoHistoryKeepVisible, -1), 1);
    EXPECT_EQ(ReadSettingInt(kSectionPreferences, kKeyCollapseSameBrush, -1), 0);
    // Destroying the palette tells the frame once to drop its pointer.
    EXPECT_EQ(frame.forgotten, 1);
    OpenPalette();
    EXPECT_FALSE(palette->GetAutoCollapse());
    ChooseFromMenu(QStringLiteral("&Keep Visible"));
    EXPECT_TRUE(palette->GetAutoCollapse());
}

TEST_F(UndoHistoryWndTest, TheCloseBoxHidesAndClearsThePreference) {
    palette->close();
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(frame.hiddenPrefs, 1);
    // Closing only hides the window. The palette object lives on, so the frame must not be told to
    // forget it.
    EXPECT_EQ(frame.forgotten, 0);
}

TEST_F(UndoHistoryWndTest, TheMenuHoldsThePaletteCommands) {
    PushEdits(1);
    // With a single step each command moves between positions 0 and 1, so every choice has a
    // visible effect and leaves the next one something to do.
    ChooseFromMenu(QStringLiteral("Undo &All"));
    EXPECT_EQ(manager.GetPosition(), 0);
    ChooseFromMenu(QStringLiteral("Re&do All"));
    EXPECT_EQ(manager.GetPosition(), 1);
    ChooseFromMenu(QStringLiteral("&Undo"));
    EXPECT_EQ(manager.GetPosition(), 0);
    ChooseFromMenu(QStringLiteral("&Redo"));
    EXPECT_EQ(manager.GetPosition(), 1);
    ChooseFromMenu(QStringLiteral("&Clear All"));
    EXPECT_EQ(manager.GetCount(), 0);
    ASSERT_NE(palette->GetPopupMenu(), nullptr);
    // The menu button must come up again once the menu has closed, and not stay drawn as pressed.
    EXPECT_FALSE(Button(ID_PALETTE_MENU)->isDown());
}

}  // namespace
}  // namespace undopanels
