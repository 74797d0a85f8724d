// The tool commands and the Draw Options bar's notifications, through real
// clicks and keys on the controls of the frame's own Draw Options bar for the
// selected tool.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/ColorBar.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/MainFrameTestSupport.h"
#include "common/ui/SpinSliderCtrl.h"
#include "image/Image.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"

namespace {

using apptest::Choose;
using apptest::TypeAndLeave;

// Drives a loaded, visible main frame without an image view through mouse clicks, typed text,
// WM_COMMAND messages and direct calls, and compares what the controls show with what the frame
// stores. Select brings up the options bar of a tool, Control and Spin fetch widgets from it, and
// Grid and Enabled read the frame's grid record and command state. Many tests are tables of rows
// with a getter for the stored value, so a case is added as a row. A bar must be selected before
// its controls are fetched.
class ToolCommands : public MainFrameFixture {
protected:
    // The base runs first because LoadedFrame needs the application object and menu resource 100.
    // A fatal failure here, such as a window that never becomes active, makes GoogleTest skip the
    // test body.
    void SetUp() override {
        MainFrameFixture::SetUp();
        frame_ = LoadedFrame();
        // Wide enough for the longest bar to show all its controls.
        frame_->resize(1900, 700);
        frame_->show();
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    }

    // Makes the tool current; its options bar is then the frame's bar.
    // The modal edits become current only on an image view: their bar is
    // shown without one.
    void Select(int tool) {
        // On this branch the current tool stays what it was, so GetCurrentTool, also used in
        // Control's failure text, names the tool selected earlier and not the one whose bar is
        // shown.
        if (tool == kToolFreeTransform || tool == kToolAdvancedCrop || tool == kToolFreeDeform) {
            MainFrameTestAccess::ShowToolOptions(*frame_, tool);
        } else {
            frame_->SelectTool(tool);
            ASSERT_EQ(frame_->GetCurrentTool(), tool);
        }
        // A fatal assertion in a helper leaves the helper but not the calling test, which goes on
        // with its next statement. Control therefore checks the bar for null again.
        ASSERT_NE(frame_->GetDrawOptionsBar(), nullptr);
    }
    // A control of the current bar, shown where a click reaches it.
    template <typename T>
    T* Control(UINT id) {
        // The bar is asked for on each call because selecting a tool with another layout makes a
        // new one. Fetch controls again after a Select instead of keeping pointers from before it.
        CToolBar* bar = frame_->GetDrawOptionsBar();
        T* control = bar ? FindDlgItem<T>(bar, static_cast<int>(id)) : nullptr;
        // ASSERT macros need a function returning void, so a missing control is recorded here as a
        // plain failure and null is returned. Callers assert on the pointer before they use it.
        EXPECT_NE(control, nullptr) << id << " on the bar of tool " << frame_->GetCurrentTool();
        if (control) {
            EXPECT_TRUE(control->isVisible()) << id;
        }
        return control;
    }
    // As with Control, null is reported here but does not stop the test, so the caller has to
    // assert on the result.
    C_SpinSliderCtrl* Spin(UINT id) {
        C_SpinSliderCtrl* spin = frame_->GetBarSpinSlider(id);
        EXPECT_NE(spin, nullptr) << id;
        return spin;
    }
    // Returns a copy taken at the time of the call. Call it again after each action, as an earlier
    // copy does not follow the frame.
    CMainFrame::GridSettings Grid() const {
        CMainFrame::GridSettings record;
        frame_->GetGridSettings(record);
        return record;
    }
    // Asks the command route and not a widget, so it also works for commands that have no button
    // on the current bar. With true, as in MFC's DoUpdate, a command that has no handler counts as
    // disabled.
    bool Enabled(UINT id) {
        CCmdUI ui(id);
        ui.DoUpdate(frame_, true);
        return ui.m_bEnabled;
    }

    // Not owned: the fixture's frames_ holds the frame and destroys it in TearDown, after the test
    // body has ended.
    CMainFrame* frame_ = nullptr;
};

TEST_F(ToolCommands, ToolButtonsSelectAndTransformToolsAreRefusedWithoutAView) {
    CToolBar* draw = frame_->GetDrawToolBar();
    ASSERT_NE(draw, nullptr);
    // Tool numbers double as command ids on the draw bar. The result is null when the bar has no
    // button for the tool, so each caller checks it.
    auto button = [draw](int tool) {
        const int index = draw->CommandToIndex(static_cast<UINT>(tool));
        return index >= 0 ? draw->GetButton(index) : nullptr;
    };
    for (int tool : {kToolPaintBrush, kToolText, kToolZoom}) {
        QToolButton* pressed = button(tool);
        ASSERT_NE(pressed, nullptr) << tool;
        QTest::mouseClick(pressed, Qt::LeftButton);
        EXPECT_EQ(frame_->GetCurrentTool(), tool);
    }
    // No image view: the transform tools and the Simple Crop are disabled,
    // and the two that cannot stay current give way to the Zoom tool.
    frame_->OnUpdateFrameUI();
    // The command state is required for all four tools, the button state just for those the bar
    // has. The buttons show the new state because OnUpdateFrameUI ran before this loop.
    for (int tool : {kToolFreeTransform, kToolAdvancedCrop, kToolFreeDeform, kToolSimpleCrop}) {
        EXPECT_FALSE(Enabled(static_cast<UINT>(tool))) << tool;
        if (QToolButton* shown = button(tool)) {
            EXPECT_FALSE(shown->isEnabled()) << tool;
        }
    }
    // Counter-check: without it, a frame that disabled every tool would pass the loop above.
    EXPECT_TRUE(Enabled(kToolPencil));
    struct Row {
        int current;
        int after;
    };
    // SelectTool accepts the tool first and the update pass then replaces it, so both calls are
    // needed. The Pencil row shows that an allowed tool survives the pass, and it stays last
    // because the steps below expect the Pencil to be current.
    for (Row row : {Row{kToolAdvancedCrop, kToolZoom}, Row{kToolSimpleCrop, kToolZoom},
                    Row{kToolPencil, kToolPencil}}) {
        frame_->SelectTool(row.current);
        frame_->OnUpdateFrameUI();
        EXPECT_EQ(frame_->GetCurrentTool(), row.after) << row.current;
    }
    // Asked directly, a transform tool leaves the current tool and its button pressed.
    QToolButton* pencil = button(kToolPencil);
    ASSERT_NE(pencil, nullptr);
    // Raised by hand so that a pressed button afterwards can come from StartTransformTool alone
    // and not from the earlier selection.
    pencil->setDown(false);
    frame_->StartTransformTool(kToolAdvancedCrop);
    EXPECT_EQ(frame_->GetCurrentTool(), kToolPencil);
    EXPECT_TRUE(pencil->isDown());
    EXPECT_TRUE(frame_->CanStartModalEdit());
    CDocument document;
    // The document pointer and the running flag are set one at a time, which shows that either of
    // them alone blocks a new modal edit.
    MainFrameTestAccess::SetModalEdit(*frame_, &document, false);
    EXPECT_FALSE(frame_->CanStartModalEdit());
    MainFrameTestAccess::SetModalEdit(*frame_, nullptr, true);
    EXPECT_FALSE(frame_->CanStartModalEdit());
    // The frame outlives the local document, so its pointer must be null again before the test
    // returns.
    MainFrameTestAccess::SetModalEdit(*frame_, nullptr, false);
}

TEST_F(ToolCommands, CheckBoxesStoreWhetherTheyAreChecked) {
    // References, not copies: the getters in the table read through them, so they see what each
    // click has just changed.
    ToolOptions& working = frame_->GetToolOptions();
    SharedToolValues& shared = frame_->GetSharedToolValues();
    struct Row {
        int tool;
        UINT id;
        std::function<int()> stored;
    };
    // The getters return int so that flags of differing types can be compared with 0 and 1 in one
    // loop.
    const std::vector<Row> rows = {
        {kToolPaintBrush, 514, [&] { return working.buildInk; }},
        {kToolPaintBrush, 1025, [&] { return working.wetEdges; }},
        {kToolPaintBrush, 942, [&] { return working.tabletSize; }},
        {kToolPaintBrush, 941, [&] { return working.tabletOpacity; }},
        {kToolPaintBrush, 940, [&] { return working.tabletColor; }},
        {kToolLine, 766, [&] { return working.linesConnected; }},
        {kToolLine, 884, [&] { return working.antiAlias; }},
        {kToolLine, 2567, [&] { return working.createObject; }},
        {kToolFill, 631, [&] { return working.mergedMatching; }},
        {kToolFill, 636, [&] { return working.unrestrictedFill; }},
        {kToolPencil, 964, [&] { return shared.pencilUpdatesMatching; }},
        {kToolPencil, 876, [&] { return shared.pencilReplacer; }},
        {kToolShape, 920, [&] { return shared.shapeFilled; }},
        {kToolText, 943, [&] { return shared.text.bold; }},
        {kToolText, 945, [&] { return shared.text.italic; }},
        {kToolText, 949, [&] { return shared.text.underline; }},
        {kToolText, 948, [&] { return shared.text.strikeOut; }},
        {kToolFreeTransform, 537, [&] { return frame_->GetConfirmApply(); }},
        {kToolFreeTransform, 557, [&] { return frame_->IsDraftMode(); }},
        {kToolPath, 854, [&] { return frame_->IsPathVisible(); }},
        {kToolPath, 850, [&] { return frame_->GetPathRubberBand(); }},
        {kToolGrid, 924, [&] { return frame_->GetViewRulers(); }},
        {kToolGrid, 923, [&] { return Grid().show; }},
        {kToolGrid, 935, [&] { return Grid().snap; }},
        {kToolGrid, 856, [&] { return Grid().pixel; }},
        {kToolGrid, 817, [&] { return Grid().normal; }},
    };
    for (const Row& row : rows) {
        Select(row.tool);
        auto* box = Control<QAbstractButton>(row.id);
        ASSERT_NE(box, nullptr);
        // A button that cannot be checked reports isChecked as false whatever happens, which would
        // make the comparisons below misleading.
        ASSERT_TRUE(box->isCheckable()) << row.id;
        // The bar shows the stored value; each click turns it over.
        ASSERT_EQ(box->isChecked() ? 1 : 0, row.stored()) << row.id;
        // Two clicks cover both directions and put the value back: a stored 0 goes to 1 and then
        // to 0. Rows therefore leave the options as they found them.
        for (int click = 0; click < 2; ++click) {
            const int before = row.stored();
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_EQ(row.stored(), before ? 0 : 1) << row.id;
            EXPECT_EQ(row.stored(), box->isChecked() ? 1 : 0) << row.id;
        }
    }
    // SetAntiAlias ticks the bar's box.
    Select(kToolLine);
    auto* antiAlias = Control<QAbstractButton>(884);
    ASSERT_NE(antiAlias, nullptr);
    // Setting 1 and then 0 forces at least one real change, whatever state the box had before.
    frame_->SetAntiAlias(1);
    EXPECT_TRUE(antiAlias->isChecked());
    frame_->SetAntiAlias(0);
    EXPECT_FALSE(antiAlias->isChecked());
    EXPECT_EQ(frame_->GetAntiAlias(), 0);
}

TEST_F(ToolCommands, CloneModeAndStationaryExcludeEachOther) {
    Select(kToolCloneBrush);
    auto* aligned = Control<QAbstractButton>(533);
    auto* stationary = Control<QAbstractButton>(534);
    ASSERT_TRUE(aligned && stationary);
    SharedToolValues& shared = frame_->GetSharedToolValues();
    struct Row {
        bool alignedBefore, stationaryBefore;
        QAbstractButton* clicked;
        int mode, still;  // "CloneMode", "CloneStationary" after
    };
    // The last two numbers are the expected stored values. In the first row stationary is on and
    // aligned is clicked: cloneMode becomes 1 and cloneStationary drops to 0. In the last two rows
    // the clicked button was already on, so both end at 0.
    const Row rows[] = {
        {false, true, aligned, 1, 0},     // aligned clears stationary
        {true, false, stationary, 0, 1},  // stationary clears aligned
        {true, false, aligned, 0, 0},     // clearing aligned leaves stationary as it was
        {false, true, stationary, 0, 0},
    };
    // Buttons and stored values are both set for each row, so no row depends on the one before.
    // setChecked does not emit clicked, and the stored values are written after it, so the click
    // starts from exactly the state in the row.
    for (const Row& row : rows) {
        aligned->setChecked(row.alignedBefore);
        stationary->setChecked(row.stationaryBefore);
        shared.cloneMode = row.alignedBefore;
        shared.cloneStationary = row.stationaryBefore;
        QTest::mouseClick(row.clicked, Qt::LeftButton);
        EXPECT_EQ(shared.cloneMode, row.mode);
        EXPECT_EQ(shared.cloneStationary, row.still);
        EXPECT_EQ(aligned->isChecked(), row.mode == 1);
        EXPECT_EQ(stationary->isChecked(), row.still == 1);
    }
}

TEST_F(ToolCommands, EditsClampWriteBackAndLeaveAnUnchangedValueAlone) {
    ToolOptions& working = frame_->GetToolOptions();
    struct Row {
        int tool;
        UINT edit, spin;
        int minimum;
        // Returns a reference because the loop writes the starting value through it as well as
        // reading the result.
        std::function<int&()> stored;
        int before;
        const char* typed;
        int shown;
    };
    // In the second row opacity starts at 60 and 150 is typed: text, stored value and spin must
    // all become 100. In the third row 50 is typed over 50, so nothing changes and the spin must
    // stay where the test put it.
    const std::vector<Row> rows = {
        {kToolFill, 819, 820, 1, [&]() -> int& { return working.opacity; }, 60, "0", 1},
        {kToolFill, 819, 820, 1, [&]() -> int& { return working.opacity; }, 60, "150", 100},
        {kToolFill, 819, 820, 1, [&]() -> int& { return working.opacity; }, 50, "50", 50},
        {kToolFill, 819, 820, 1, [&]() -> int& { return working.opacity; }, 100, "150",
         100},  // clamped to the stored value: written back, the spin untouched
        {kToolFill, 953, 937, 0, [&]() -> int& { return working.tolerance; }, 10, "-5", 0},
        {kToolFill, 597, 598, 0, [&]() -> int& { return working.feather; }, 10, "42", 42},
        {kToolPencil, 595, 596, 1, [&]() -> int& { return working.fadingSteps; }, 10, "999", 200},
        {kToolLine, 929, 930, 1, [&]() -> int& { return working.lineWidth; }, 10, "81", 80},
        {kToolText, 933, 934, 6, [&]() -> int& { return frame_->GetSharedToolValues().text.size; }, 10, "5",
         6},
    };
    for (const Row& row : rows) {
        Select(row.tool);
        auto* edit = Control<QLineEdit>(row.edit);
        C_SpinSliderCtrl* spin = Spin(row.spin);
        ASSERT_TRUE(edit && spin);
        row.stored() = row.before;
        // For opacity the minimum is 1, so the marker is 4. It differs from the shown value in
        // every row that expects a move, so a spin that was not updated is noticed.
        const int marker = row.minimum + 3;  // the spin's position before, when nothing should move it
        spin->SetPos(marker);
        TypeAndLeave(edit, row.typed);
        EXPECT_EQ(edit->text().toStdString(), std::to_string(row.shown)) << row.edit << " " << row.typed;
        EXPECT_EQ(row.stored(), row.shown) << row.edit;
        EXPECT_EQ(spin->GetPos(), row.shown == row.before ? marker : row.shown)
            << row.edit << " " << row.typed;
        // The test writes opacity straight into the options, which does not touch opacityByte. The
        // two can be expected to agree just where the edit really changed the value.
        if (row.edit == 819 && row.shown != row.before) {
            EXPECT_EQ(working.opacityByte, OpacityToByte(row.shown));
        }
    }
    // A spin step runs the same rule.
    Select(kToolPaintBrush);
    auto* opacityEdit = Control<QLineEdit>(819);
    C_SpinSliderCtrl* opacitySpin = Spin(820);
    ASSERT_TRUE(opacityEdit && opacitySpin);
    // Stored value and spin start at the same 40, so one click on the up button has to give 41 in
    // the options, the edit and the spin.
    working.opacity = 40;
    opacitySpin->SetPos(40);
    QTest::mouseClick(opacitySpin->GetSpin()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(working.opacity, 41);
    EXPECT_EQ(working.opacityByte, OpacityToByte(41));
    EXPECT_EQ(opacityEdit->text(), "41");
    EXPECT_EQ(opacitySpin->GetPos(), 41);
    // The grid's minimum zoom reaches the record.
    Select(kToolGrid);
    auto* zoomEdit = Control<QLineEdit>(804);
    C_SpinSliderCtrl* zoomSpin = Spin(805);
    ASSERT_TRUE(zoomEdit && zoomSpin);
    // 20 lies above the upper limit, so 16 is what reaches both the grid record and the spin.
    TypeAndLeave(zoomEdit, "20");
    EXPECT_EQ(Grid().minZoom, 16);
    EXPECT_EQ(zoomSpin->GetPos(), 16);
    // The Grid bar is showing now, yet the list includes spins of other bars, such as 596 of the
    // Pencil's. Their commands have to be enabled regardless of the current tool.
    for (UINT id : {596u, 805u, 937u, 820u, 934u, 598u, 930u, 960u, 874u, 544u})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(ToolCommands, CombosStoreTheirSelection) {
    // Known names are put in place before the Text bar is selected, so entry 2 has a fixed answer
    // whatever fonts the machine has.
    MainFrameTestAccess::SetFontNames(*frame_, {"Face A", "Face B", "Face C", "Face D"});
    ToolOptions& working = frame_->GetToolOptions();
    SharedToolValues& shared = frame_->GetSharedToolValues();
    struct Row {
        int tool;
        UINT id;
        int chosen;
        std::function<int()> stored;
        int expected;
    };
    // The zoom rows show that the stored entry is the combo index minus 14: index 0 gives -14,
    // index 14 gives 0 and index 30 gives 16.
    const std::vector<Row> rows = {
        {kToolPencil, 505, 5, [&] { return working.blendIndex; }, 5},
        {kToolPencil, 594, 2, [&] { return working.fadingMode; }, 2},
        {kToolPencil, 801, 3, [&] { return working.matchMode; }, 3},
        {kToolText, 950, 2, [&] { return frame_->GetFontIndex(); }, 2},
        {kToolZoom, 1027, 0, [&] { return frame_->GetZoomEntry(); }, -14},
        {kToolZoom, 1027, 14, [&] { return frame_->GetZoomEntry(); }, 0},
        {kToolZoom, 1027, 30, [&] { return frame_->GetZoomEntry(); }, 16},
    };
    for (const Row& row : rows) {
        Select(row.tool);
        auto* combo = Control<QComboBox>(row.id);
        ASSERT_NE(combo, nullptr);
        ASSERT_GT(combo->count(), row.chosen) << row.id;
        // Start from another entry so that the choice is a change.
        combo->setCurrentIndex(row.chosen == 1 ? 2 : 1);
        Choose(combo, row.chosen);
        EXPECT_EQ(row.stored(), row.expected) << row.id << " " << row.chosen;
    }
    // Choosing a font stores its name as well as its index: entry 2, counted from 0, is "Face C".
    EXPECT_EQ(shared.text.fontName, "Face C");
    // Grid style: the colour of the record follows it.
    Select(kToolGrid);
    auto* style = Control<QComboBox>(695);
    ASSERT_NE(style, nullptr);
    struct StyleRow {
        int style;
        COLORREF color;
    };
    // Style 0 comes last so that each choice after the first differs from the one before it. Style
    // 4 has no fixed colour, so the expected one is read from the frame while the list is built.
    for (StyleRow row :
         {StyleRow{1, RGB(0, 0, 0)}, StyleRow{2, RGB(0xC0, 0xC0, 0xC0)}, StyleRow{3, RGB(0x80, 0x80, 0x80)},
          StyleRow{4, frame_->GetCustomGridColor()}, StyleRow{0, RGB(255, 255, 255)}}) {
        Choose(style, row.style);
        EXPECT_EQ(Grid().color, row.color) << row.style;
    }
}

TEST_F(ToolCommands, RadioGroupsSetTheirIndexes) {
    SharedToolValues& shared = frame_->GetSharedToolValues();
    struct Group {
        int tool;
        std::vector<UINT> ids;  // in index order
        std::function<int()> stored;
    };
    // Both shape tools store into the same shapeShape. The path group has to stay last, because
    // the checks after the loop take its ids through groups.back().
    const std::vector<Group> groups = {
        {kToolText, {946, 944, 947}, [&] { return shared.text.align; }},
        {kToolShapeSelection, {56038, 56039, 56040, 56041, 56043}, [&] { return shared.selShape; }},
        {kToolShape, {56064, 56065, 56067, 56068, 2568}, [&] { return shared.shapeShape; }},
        {kToolShape2, {56064, 56065, 56067, 56068, 2568}, [&] { return shared.shapeShape; }},
        {kToolPath, {848, 841, 853, 852, 842, 843, 846}, [&] { return frame_->GetPathTool(); }},
    };
    for (const Group& group : groups) {
        Select(group.tool);
        std::vector<QAbstractButton*> buttons;
        for (UINT id : group.ids) {
            buttons.push_back(Control<QAbstractButton>(id));
            ASSERT_NE(buttons.back(), nullptr);
        }
        // Clicking from the last index down to 0 means that a group standing at 0 at first still
        // sees a change for every button. It also checks that each click releases all the others.
        for (int index = static_cast<int>(buttons.size()) - 1; index >= 0; --index) {
            QTest::mouseClick(buttons[static_cast<size_t>(index)], Qt::LeftButton);
            EXPECT_EQ(group.stored(), index) << group.tool;
            for (size_t i = 0; i < buttons.size(); ++i)
                EXPECT_EQ(buttons[i]->isChecked(), static_cast<int>(i) == index) << group.tool << " " << i;
        }
    }
    for (int pen = 0; pen <= 6; ++pen) {
        // The reverse mapping, from index to control id: pen 2 gives 853. Indexes outside 0 to 6
        // fall back to 848, the control of index 0.
        EXPECT_EQ(CMainFrame::GetPathToolControl(pen), groups.back().ids[static_cast<size_t>(pen)]);
    }
    EXPECT_EQ(CMainFrame::GetPathToolControl(7), 848u);
    EXPECT_EQ(CMainFrame::GetPathToolControl(-1), 848u);

    // Choosing a custom shape checks the custom button of the current tool's group.
    std::vector<std::unique_ptr<C_SelectionShape>> shapes;
    for (const char* name : {"One", "Two", "Three"}) {
        shapes.push_back(std::make_unique<C_SelectionShape>());
        std::strncpy(shapes.back()->m_name, name, C_SelectionShape::kNameSize - 1);
    }
    // Ownership of the shapes passes to the frame here, so the local vector must not be used
    // afterwards.
    frame_->SetSelectionShapes(std::move(shapes), 0);
    struct Row {
        int tool;
        UINT rectangle, custom;
        // A pointer to member lets one loop check shapeShape for one tool and selShape for the
        // other.
        int SharedToolValues::*field;
    };
    for (Row row : {Row{kToolShape, 56064, 2568, &SharedToolValues::shapeShape},
                    Row{kToolShapeSelection, 56038, 56043, &SharedToolValues::selShape}}) {
        Select(row.tool);
        auto* combo = Control<QComboBox>(2524);
        auto* rectangle = Control<QAbstractButton>(row.rectangle);
        auto* custom = Control<QAbstractButton>(row.custom);
        ASSERT_TRUE(combo && rectangle && custom);
        ASSERT_EQ(combo->count(), 3);
        // Starting from index 0 makes sure that the 4 expected below comes from the combo. 4 is
        // the place of the custom button in both tools' id lists above.
        QTest::mouseClick(rectangle, Qt::LeftButton);
        ASSERT_EQ(shared.*row.field, 0);
        Choose(combo, 2);
        EXPECT_EQ(frame_->GetCustomShapeIndex(), 2);
        EXPECT_EQ(shared.*row.field, 4) << row.tool;
        EXPECT_TRUE(custom->isChecked()) << row.tool;
        EXPECT_FALSE(rectangle->isChecked()) << row.tool;
        // The choice is the shape the tools draw, and the refilled combo shows it.
        EXPECT_STREQ(frame_->GetCurrentSelectionShape()->m_name, "Three");
        // Going to the Zoom tool and back makes the bar show its stored choice afresh. The combo
        // is then looked up again, as the earlier pointer may belong to a bar that is gone.
        Select(kToolZoom);
        Select(row.tool);
        auto* refilled = Control<QComboBox>(2524);
        ASSERT_NE(refilled, nullptr);
        EXPECT_EQ(refilled->currentIndex(), 2) << row.tool;
        // Both tools use one custom shape index. Going back to entry 0 makes choosing entry 2 a
        // change again in the next row.
        Choose(refilled, 0);
    }
}

TEST_F(ToolCommands, ZoomComboKeepsTheChosenLevelWithoutAView) {
    Select(kToolZoom);
    auto* zoom = Control<QComboBox>(1027);
    ASSERT_NE(zoom, nullptr);
    Choose(zoom, 10);  // 1:6
    EXPECT_EQ(frame_->GetZoomEntry(), -4);
    // The pointer tools share the bar, which is refilled; another layout makes it anew.
    for (int tool : {kToolHandScroller, kToolPencil, kToolZoom}) {
        Select(tool);
        // The Pencil's bar is not checked for a zoom combo; it is in the list to force a different
        // layout, so that the last Zoom step tests a newly made bar.
        if (tool == kToolPencil)
            continue;
        auto* shown = Control<QComboBox>(1027);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->currentIndex(), 10) << tool;
        EXPECT_EQ(shown->currentText().toStdString(), "1:6") << tool;
    }
}

TEST_F(ToolCommands, ColourBarSwapButtonsExchangeColoursOrStyles) {
    ColorBar* bar = frame_->GetColorBar();
    ASSERT_NE(bar, nullptr);
    auto* swapColors = qobject_cast<QAbstractButton*>(bar->GetItem(2555));
    auto* swapStyles = qobject_cast<QAbstractButton*>(bar->GetItem(2560));
    ASSERT_TRUE(swapColors && swapStyles);
    C_Image image;
    ASSERT_TRUE(image.Create(8, 8, true, nullptr, 0));
    // With an image attached, a swap has to reach the image's own colours as well as the frame's,
    // which is checked after the first click.
    frame_->SetColorBarImage(&image);
    const COLORREF a = RGB(10, 20, 30);
    const COLORREF b = RGB(200, 150, 100);
    frame_->SetDrawingColors(a, b);
    ASSERT_EQ(frame_->GetForegroundColor(), a);
    ASSERT_EQ(frame_->GetBackgroundColor(), b);

    QTest::mouseClick(swapColors, Qt::LeftButton);
    EXPECT_EQ(frame_->GetForegroundColor(), b);
    EXPECT_EQ(frame_->GetBackgroundColor(), a);
    EXPECT_EQ(image.GetForegroundColor(), b);
    EXPECT_EQ(image.GetBackgroundColor(), a);

    // Two solid styles: only the colours change places.
    C_FillStyle* styles = frame_->GetWorkingFillStyles();
    styles[0] = C_FillStyle{};
    styles[1] = C_FillStyle{};
    // The pattern index marks the first style: it stays in slot 0 when colours are swapped and
    // turns up in slot 1 when styles are swapped.
    styles[0].patternIndex = 2;
    QTest::mouseClick(swapStyles, Qt::LeftButton);
    EXPECT_EQ(frame_->GetForegroundColor(), a);
    EXPECT_EQ(frame_->GetBackgroundColor(), b);
    EXPECT_EQ(styles[0].patternIndex, 2);
    EXPECT_EQ(styles[1].patternIndex, 0);

    // Otherwise the styles change places and the colours stay.
    styles[1].kind = kFillRectangleGradient;
    // One style that is not solid is enough to switch the button to exchanging styles. Kind 4
    // moves to slot 0 and the marker 2 to slot 1.
    QTest::mouseClick(swapStyles, Qt::LeftButton);
    EXPECT_EQ(styles[0].kind, 4);
    EXPECT_EQ(styles[1].kind, 0);
    EXPECT_EQ(styles[1].patternIndex, 2);
    EXPECT_EQ(styles[0].patternIndex, 0);
    EXPECT_EQ(frame_->GetForegroundColor(), a);
    EXPECT_EQ(frame_->GetBackgroundColor(), b);
    // The image is a local object and the frame lives until TearDown, so it is detached before it
    // goes out of scope.
    frame_->SetColorBarImage(nullptr);
}

TEST_F(ToolCommands, PathGaugeFillsByToleranceAndContrast) {
    constexpr int kWidth = 40;
    constexpr int kHeight = 20;
    // Bitmap rows are padded to a multiple of 4 bytes. Here 40 * 3 = 120 already is one, so the
    // formula gives 120.
    constexpr int kStride = (kWidth * 3 + 3) & ~3;
    std::vector<BYTE> bits(static_cast<size_t>(kStride * kHeight));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = kWidth;
    header.biHeight = kHeight;
    header.biPlanes = 1;
    header.biBitCount = 24;
    // A positive height means the bottom row is stored first, and each pixel is stored as blue,
    // green, red. Point (10, 5) is therefore in stored row 14, at byte 14 * 120 + 30 = 1710.
    auto pixel = [&](int x, int y) {
        const BYTE* p = &bits[static_cast<size_t>((kHeight - 1 - y) * kStride + x * 3)];
        return RGB(p[2], p[1], p[0]);
    };
    // The unfilled colour is taken from the palette because it depends on the style and theme in
    // use.
    const QColor faceColor = QApplication::palette().color(QPalette::Button);
    const COLORREF face = RGB(faceColor.red(), faceColor.green(), faceColor.blue());
    const COLORREF green = RGB(0, 255, 0);
    const COLORREF red = RGB(255, 0, 0);
    struct Row {
        double tolerance;
        int contrast;
        COLORREF leftTop, leftBottom, rightTop, rightBottom;  // at rows 5 and 15
    };
    // The left half shows the tolerance and the right half the contrast, each filled from the
    // bottom. Tolerance 5.0 and contrast 50 fill half of the 20 rows, so row 5 keeps the face
    // colour and row 15 is filled.
    const Row rows[] = {
        {10.0, 100, green, green, red, red},
        {0.5, 0, face, face, face, face},
        {5.0, 50, face, green, face, red},  // green from row 10, red from row 10
    };
    PathToolSettings& path = frame_->GetSharedToolValues().path;
    for (const Row& row : rows) {
        // Every row starts from a grey that is neither green nor red, so nothing drawn for the
        // previous row, or left undrawn, can pass for a fill.
        std::fill(bits.begin(), bits.end(), BYTE{0x55});
        auto dc = CDC::CreateCompatibleDC(nullptr);
        ASSERT_TRUE(dc->AttachDib(&header, bits.data()));
        path.freeTolerance = row.tolerance;
        path.magContrast = row.contrast;
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = 845;
        item.itemAction = ODA_DRAWENTIRE;
        item.pDC = dc.get();
        item.rcItem = RECT{0, 0, kWidth, kHeight};
        frame_->DrawPathGauge(&item);
        // The device context draws straight into bits, so it is released before the pixels are
        // read.
        dc.reset();
        EXPECT_EQ(pixel(10, 5), row.leftTop) << row.tolerance;
        EXPECT_EQ(pixel(10, 15), row.leftBottom) << row.tolerance;
        EXPECT_EQ(pixel(30, 5), row.rightTop) << row.contrast;
        EXPECT_EQ(pixel(30, 15), row.rightBottom) << row.contrast;
    }
}

TEST_F(ToolCommands, GridRecordRoundTripsAllButColourAndPen) {
    CMainFrame::GridSettings record;
    frame_->GetGridSettings(record);
    const std::uint32_t color = record.color;
    const std::int32_t pen = record.penStyle;
    CMainFrame::GridSettings changed = record;
    // Flipping all 24 colour bits guarantees a value other than the current one, so a colour that
    // was wrongly stored would show.
    changed.color = color ^ 0xFFFFFF;
    changed.penStyle = pen + 2;
    changed.size = 24;
    changed.minZoom = 12;
    changed.sizeInch = 0.5;
    changed.sizeCent = 2.5;
    changed.show = !record.show;
    changed.normal = !record.normal;
    changed.pixel = !record.pixel;
    changed.snap = !record.snap;
    frame_->SetGridSettings(changed);
    CMainFrame::GridSettings back;
    frame_->GetGridSettings(back);
    EXPECT_EQ(back.color, color);
    EXPECT_EQ(back.penStyle, pen);
    // The two members that must not be taken over are put back to their old values, so that one
    // comparison can cover the rest of the record.
    changed.color = color;
    changed.penStyle = pen;
    EXPECT_EQ(std::memcmp(&back, &changed, sizeof back), 0);
    // The record's bytes as image views read them.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&back);
    // Fixes the layout: size at offset 8, minZoom at 12 and sizeInch at 16. The first two are
    // checked by their low byte alone, which comes first on a little-endian machine and is enough
    // for 24 and 12.
    EXPECT_EQ(bytes[8], 24);
    EXPECT_EQ(bytes[12], 12);
    double inch = 0;
    std::memcpy(&inch, bytes + 16, sizeof inch);
    EXPECT_EQ(inch, 0.5);
}

TEST_F(ToolCommands, ImageViewCommandsWithoutAViewAndObjectOptions) {
    std::vector<UINT> shown;
    // Answers each message box with OK so that none waits for a user, and notes its string id.
    SetMessageBoxResponder([&shown](const MessageBoxCall& call) {
        shown.push_back(call.stringId);
        return IDOK;
    });
    for (UINT id : {844u, 849u})
        SendMessage(frame_, WM_COMMAND, id, 0);
    EXPECT_FALSE(frame_->RequirePath());
    // The responder holds a reference to the local vector, so it is removed before that vector
    // goes away.
    SetMessageBoxResponder({});
    // Comparing the whole list checks number and order too: 2272 once for each of the two
    // commands, then 2268 from RequirePath.
    EXPECT_EQ(shown, (std::vector<UINT>{2272, 2272, 2268}));
    for (UINT id : {2611u, 2614u, 2608u, 2609u})
        EXPECT_FALSE(Enabled(id)) << id;

    struct Row {
        UINT id;
        std::function<int()> flag;
    };
    for (const Row& row : {Row{33373, [this] { return frame_->GetSelectAcrossLayers(); }},
                           Row{33355, [this] { return frame_->GetAlwaysSelectable(); }}}) {
        const int before = row.flag();
        SendMessage(frame_, WM_COMMAND, row.id, 0);
        // The negation yields 0 or 1, so the flag has to hold exactly one of these and not just
        // some nonzero value.
        EXPECT_EQ(row.flag(), !before) << row.id;
        CCmdUI ui(row.id);
        ui.DoUpdate(frame_, true);
        EXPECT_TRUE(ui.m_bEnabled);
        EXPECT_EQ(ui.m_nCheck, row.flag());
    }
}

TEST_F(ToolCommands, MagneticRadiusStepsAndPressureScaling) {
    PathToolSettings& path = frame_->GetSharedToolValues().path;
    struct Row {
        int before;
        bool increase;
        int after;
    };
    // Steps are of one and stop at the ends of the range 1 to 40: 10 goes to 11 or 9, while 40 and
    // 1 stay.
    for (Row row : {Row{10, true, 11}, Row{40, true, 40}, Row{10, false, 9}, Row{1, false, 1}}) {
        path.magRadius = row.before;
        row.increase ? frame_->IncreaseMagneticRadius() : frame_->DecreaseMagneticRadius();
        EXPECT_EQ(path.magRadius, row.after);
    }
    path.magRadius = 10;
    path.magContrast = 25;
    EXPECT_EQ(frame_->GetMagneticRadiusWithPressure(), 10);  // no tablet
    EXPECT_EQ(frame_->GetMagneticContrastWithPressure(), 25);
    struct Scale {
        int value, pressure, maximum, expected;
    };
    // Higher pressure lowers the value: 0 leaves 10 at 10, 128 brings 40 down to 20, and 255
    // brings 10 down to 1, not 0.
    for (Scale s : {Scale{10, 255, 40, 1}, Scale{10, 0, 40, 10}, Scale{40, 128, 40, 20},
                    Scale{100, 0, 100, 100}, Scale{100, 200, 100, 21}}) {
        EXPECT_EQ(CMainFrame::ScaleByPressure(s.value, s.pressure, s.maximum), s.expected)
            << s.value << " " << s.pressure;
    }
}

}  // namespace
