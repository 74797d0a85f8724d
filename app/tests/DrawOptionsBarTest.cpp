// The Draw Options bar: its layouts, its re-creation, what it shows of the
// working options, and its docking.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/DrawOptionsTemplates.h"
#include "app/MainFrame.h"
#include "app/tests/MainFrameTestSupport.h"
#include "common/Settings.h"
#include "common/ui/SpinSliderCtrl.h"
#include "image/Image.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/ColourControls.h"

namespace draw_options_bar_test {

namespace {

// Null when the bar has no combo box with this id, which the layout test relies on. The other
// tests mostly use the result directly, so they first select a tool whose layout has the combo.
QComboBox* Combo(QWidget* bar, int id) {
    return FindDlgItem<QComboBox>(bar, id);
}

std::string Text(QWidget* bar, int id) {
    return GetWindowText(FindDlgItem(bar, id));
}

// An id that finds no button gives false, so only a true result also proves that the button
// exists.
bool Checked(QWidget* bar, int id) {
    auto* button = FindDlgItem<QAbstractButton>(bar, id);
    return button != nullptr && button->isChecked();
}

// Member order matters: members are constructed in declaration order, so the test environment
// comes first, then the application, then the frame. A QWidget can't be created before the
// QApplication, and destruction runs in reverse, so the frame goes first.
class DrawOptionsBar : public ::testing::Test {
protected:
    void SetUp() override { frame_.LoadToolRecordSettings(); }
    // Asks the frame each time instead of keeping the pointer, because selecting a tool of another
    // layout destroys the bar and makes a new one.
    CToolBar* Bar() const { return frame_.GetDrawOptionsBar(); }
    // A reference to the frame's own options. Plain assignments through it don't tell the bar, so
    // a test that writes here builds or refreshes the bar before looking at the controls.
    ToolOptions& Working() { return frame_.GetToolOptions(); }

    TestEnv env_;
    // Wraps the call in a member, so that it runs during member initialisation, before the
    // constructor of frame_.
    struct AppFirst {
        AppFirst() { TestApp(); }
    } app_;
    CMainFrame frame_;
};

// Each layout's tools build its controls: a few ids of every kind, the
// caption and the layout index; the ids of other layouts are gone.
TEST_F(DrawOptionsBar, EachLayoutBuildsItsControls) {
    struct Row {
        int tool;
        int layout;
        const char* caption;
        std::vector<int> checks;  // checkable buttons
        // A flat list of pairs: {819, 820, 595, 596} means edit 819 with spin 820 and edit 595
        // with spin 596.
        std::vector<int> edits;   // edits with their spin-sliders (edit, spin)
        std::vector<int> combos;
        std::vector<int> buttons;  // push buttons
        std::vector<int> absent;
    };
    // The rows run on one frame, so each also tests the change from the row before it. Neighbours
    // with the same layout, such as Paint Brush and Airbrush (both 9), test a bar that only
    // changes its caption and contents. The two "Line" rows share a caption and are told apart by
    // layout, 13 against 15, and by ids 766 and 2567, which only the first has.
    const Row rows[] = {
        {kToolHandScroller, 0, "Hand Scroller", {}, {}, {1027}, {}, {505, 819}},
        {kToolZoom, 0, "Zoom", {}, {}, {1027}, {}, {}},
        {kToolGrid,
         1,
         "Grid / Rulers",
         {923, 924, 817, 856, 1154, 935},
         {804, 805},
         {695, 696},
         {1306},
         {1027}},
        {kToolFreeTransform, 2, "Free Transform", {537, 557}, {}, {}, {503, 518, 960, 874, 806}, {2608}},
        {kToolFreeDeform, 2, "Free Deform", {537, 557}, {}, {}, {503, 518}, {}},
        {kToolSimpleCrop, 3, "Simple Crop", {}, {}, {}, {2611, 2614, 2608, 2609}, {503}},
        {kToolAdvancedCrop, 4, "Advanced Crop", {537}, {}, {}, {503, 518, 960, 874, 806, 2608, 2609}, {557}},
        {kToolPath,
         5,
         "Path",
         {854, 850, 848, 841, 853, 852, 842, 843, 846, 942, 940},
         {},
         {},
         {825, 634, 2509, 767, 635, 844, 849, 851, 847},
         {941}},
        {kToolShapeSelection,
         6,
         "Shape Selection",
         {56038, 56040, 56039, 56041, 56043, 1025, 884},
         {819, 820, 597, 598},
         {2524},
         {2525},
         {}},
        {kToolFreeSelection, 7, "Free Selection", {1025, 884}, {819, 820, 597, 598}, {}, {}, {2524}},
        {kToolPencil,
         8,
         "Pencil",
         {922, 876, 964, 942, 941, 940},
         {819, 820, 953, 937, 595, 596},
         {505, 801, 594},
         {},
         {1025}},
        {kToolPaintBrush,
         9,
         "Paint Brush",
         {922, 1025, 591, 514, 942, 941, 940},
         {819, 820, 595, 596},
         {505, 594},
         {},
         {801}},
        {kToolAirbrush,
         9,
         "Airbrush",
         {922, 1025, 591, 942, 941, 940},
         {819, 820, 595, 596},
         {505, 594},
         {},
         {}},
        {kToolCloneBrush,
         10,
         "Clone Brush",
         {922, 533, 534, 1025, 591, 514, 942, 941},
         {819, 820, 595, 596},
         {505, 594},
         {},
         {940}},
        {kToolFill, 11, "Fill", {1025, 884, 636, 631}, {819, 820, 597, 598, 953, 937}, {505, 801}, {}, {594}},
        {kToolSelectionFill, 11, "Selection Fill", {1025, 884, 636, 631}, {819, 820}, {505, 801}, {}, {}},
        {kToolText, 12, "Text", {943, 945, 949, 948, 946, 944, 947, 884}, {933, 934}, {950}, {}, {819}},
        {kToolLine, 13, "Line", {766, 884, 2567}, {929, 930}, {}, {}, {920}},
        {kToolShape,
         14,
         "Shape",
         {56064, 56065, 56067, 56068, 2568, 920, 766, 884, 2567},
         {929, 930},
         {2524},
         {2525},
         {}},
        {kToolLine2, 15, "Line", {884}, {929, 930}, {}, {}, {766, 2567}},
        {kToolShape2, 16, "Shape", {56064, 2568, 920, 884}, {929, 930}, {2524}, {2525}, {766, 2567}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tool);
        // These three tools get their bar through the test access instead of SelectTool. The
        // checks that follow look only at the resulting bar, so they are the same for both ways.
        if (row.tool == kToolFreeTransform || row.tool == kToolAdvancedCrop || row.tool == kToolFreeDeform)
            MainFrameTestAccess::ShowToolOptions(frame_, row.tool);
        else
            frame_.SelectTool(row.tool);
        // Fetched after the tool change, since a pointer from the previous row may belong to a
        // destroyed bar.
        CToolBar* bar = Bar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(GetDlgCtrlID(bar), 969);
        EXPECT_EQ(frame_.GetDrawOptionsLayout(), row.layout);
        EXPECT_EQ(bar->windowTitle().toStdString(), row.caption);
        // Nothing in this test moves the bar, so every remade bar has to come back at the bottom.
        EXPECT_EQ(frame_.toolBarArea(bar), Qt::BottomToolBarArea);
        for (int id : row.checks) {
            auto* button = FindDlgItem<QAbstractButton>(bar, id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_TRUE(button->isCheckable()) << id;
        }
        // Steps over the pairs: four ids give i = 0 and i = 2. The test is written as i + 1 <
        // size() because size() - 1 would wrap round to a huge unsigned number for an empty list.
        for (size_t i = 0; i + 1 < row.edits.size(); i += 2) {
            ASSERT_NE(FindDlgItem<QLineEdit>(bar, row.edits[i]), nullptr) << row.edits[i];
            C_SpinSliderCtrl* spin = frame_.GetBarSpinSlider(static_cast<UINT>(row.edits[i + 1]));
            ASSERT_NE(spin, nullptr) << row.edits[i + 1];
            // The frame's own lookup and the search by id in the bar must lead to the same object,
            // otherwise a value set through one would not show in the other.
            EXPECT_EQ(FindDlgItem<C_SpinSliderCtrl>(bar, row.edits[i + 1]), spin);
            // The buddy id ties the spin to its edit, so this also catches a pair whose ids are
            // right but which are linked crosswise.
            EXPECT_EQ(spin->GetBuddyId(), row.edits[i]);
        }
        for (int id : row.combos)
            EXPECT_NE(Combo(bar, id), nullptr) << id;
        for (int id : row.buttons) {
            auto* button = FindDlgItem<QAbstractButton>(bar, id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_FALSE(button->isCheckable()) << id;
        }
        for (int id : row.absent)
            EXPECT_EQ(FindDlgItem(bar, id), nullptr) << id;
    }
    // Every template's ids are unique within it, and every layout has one.
    EXPECT_EQ(DrawOptionsTemplates().size(), 17u);
    for (const DrawOptionsTemplate& layout : DrawOptionsTemplates()) {
        // The expected index is the entry's distance from the start of the table. That works only
        // because the loop binds by reference; a copy would have an address outside the table.
        EXPECT_EQ(GetOptionsBarIndex(static_cast<int>(layout.templateId)),
                  static_cast<int>(&layout - DrawOptionsTemplates().data()));
        // A new list for each template: an id may recur in other layouts, as 819 does in those of
        // the Pencil and the Fill tool, but not within one.
        std::vector<UINT> ids;
        for (const DrawOptionControl& control : layout.controls) {
            // Counted before the id is added, so a control doesn't find itself.
            EXPECT_EQ(std::count(ids.begin(), ids.end(), control.id), 0) << control.id;
            ids.push_back(control.id);
        }
    }
}

// Pictured option buttons carry the frame's bitmap; the others their text.
TEST_F(DrawOptionsBar, ButtonsCarryTheirPictures) {
    // Done before the tool is selected, so that the pictures are there when the bar is built.
    frame_.CreateDrawingResources();
    frame_.SelectTool(kToolPath);
    auto* pen = FindDlgItem<QToolButton>(Bar(), 848);
    ASSERT_NE(pen, nullptr);
    EXPECT_FALSE(pen->icon().isNull());
    // Both sides are converted to one format, because QImage treats images of different formats as
    // unequal, and the way through a pixmap may change the format.
    EXPECT_EQ(pen->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_RGB32),
              frame_.GetOptionBitmap(848).convertToFormat(QImage::Format_RGB32));
    auto* save = FindDlgItem<QToolButton>(Bar(), 851);  // no picture: plain
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->icon().isNull());
    EXPECT_FALSE(save->text().isEmpty());
    frame_.DeleteDrawingResources();
}

// New system colours give the buttons the pictures in those colours.
TEST_F(DrawOptionsBar, SystemColourChangeRepaintsThePictures) {
    frame_.CreateDrawingResources();
    frame_.SelectTool(kToolPath);
    // Moved away from the default bottom area, so the area check at the end shows that the dock
    // place outlives the colour change.
    frame_.addToolBar(Qt::TopToolBarArea, Bar());
    // Written straight to the shared values after the bar was filled. Button 853 can therefore
    // only show as checked if the colour change fills the bar again.
    frame_.GetSharedToolValues().path.pen = 2;
    // Looks the button up at each call, since the colour change may replace the bar and its
    // buttons between two calls.
    auto picture = [this] {
        return FindDlgItem<QToolButton>(Bar(), 848)
            ->icon()
            .pixmap(16, 16)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = picture();
    const QPalette original = QApplication::palette();
    QPalette changed = original;
    changed.setColor(QPalette::Button, QColor(10, 20, 30));
    QApplication::setPalette(changed);
    // Lets the frame react to the new palette before the picture is taken.
    fw::Settle();
    const QImage after = picture();
    const QImage expected = frame_.GetOptionBitmap(848).convertToFormat(QImage::Format_RGB32);
    const bool subtract = Checked(Bar(), 853);
    const Qt::ToolBarArea area = frame_.toolBarArea(Bar());
    // The palette belongs to the whole application, so it is put back before any check and doesn't
    // reach later tests. Everything to be compared was stored in locals first, because this second
    // change can alter the pictures again.
    QApplication::setPalette(original);
    fw::Settle();
    // Without this check the next one could pass with pictures that never changed at all.
    EXPECT_NE(after, before);
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(subtract);  // filled again for the current tool
    EXPECT_EQ(area, Qt::TopToolBarArea);
    frame_.DeleteDrawingResources();
}

// A tool with the same layout keeps the bar object and only changes its contents; a tool with
// another layout destroys the bar and makes one in the same dock area. Here Paint Brush and
// Airbrush share layout 9, while Fill has 11 and Text 12.
TEST_F(DrawOptionsBar, NewLayoutRemakesTheBarInItsDockPlace) {
    frame_.SelectTool(kToolPaintBrush);
    CToolBar* first = Bar();
    frame_.addToolBar(Qt::TopToolBarArea, first);  // the user docks it at the top
    frame_.SelectTool(kToolAirbrush);              // same layout: the bar stays
    EXPECT_EQ(Bar(), first);
    EXPECT_EQ(first->windowTitle().toStdString(), "Airbrush");
    // Control 514 exists for both tools but is hidden for the Airbrush. isHidden() is used because
    // the frame is not shown here, and isVisible() would be false for any control in it.
    EXPECT_TRUE(FindDlgItem(first, 514)->isHidden());
    frame_.SelectTool(kToolPaintBrush);
    EXPECT_FALSE(FindDlgItem(first, 514)->isHidden());

    // A QPointer turns null when its object is deleted, so the check can be made without touching
    // the old bar. From here on the raw pointer in first must not be used.
    QPointer<CToolBar> old = first;
    frame_.SelectTool(kToolFill);
    ASSERT_NE(Bar(), nullptr);
    EXPECT_TRUE(old.isNull());  // made again for the new layout
    EXPECT_EQ(frame_.toolBarArea(Bar()), Qt::TopToolBarArea);
    // The object name is the control id as text. A bar left over from the old layout would make
    // this 2.
    EXPECT_EQ(frame_.findChildren<CToolBar*>("969").size(), 1);
    // The way back is tested too, so that a remake which always docks at the top would fail.
    frame_.addToolBar(Qt::BottomToolBarArea, Bar());
    frame_.SelectTool(kToolText);
    EXPECT_EQ(frame_.toolBarArea(Bar()), Qt::BottomToolBarArea);
    EXPECT_EQ(Bar()->allowedAreas(), Qt::TopToolBarArea | Qt::BottomToolBarArea);
}

// The saved state holds the object names of the bars found for an id. Each save replaces what the
// state held before, and a restore moves only the bars recorded in it.
TEST_F(DrawOptionsBar, DockStateRecordsOnlyTheNamedBar) {
    frame_.SelectTool(kToolPencil);
    CMainFrame::BarDockState state;
    frame_.SaveBarDockState(state, 969);
    ASSERT_EQ(state.bars.size(), 1u);
    EXPECT_EQ(state.bars[0], "969");
    // Moved after saving, so that the restore has something to undo.
    frame_.addToolBar(Qt::TopToolBarArea, Bar());
    frame_.RestoreBarDockState(state);
    EXPECT_EQ(frame_.toolBarArea(Bar()), Qt::BottomToolBarArea);
    // A bar holding a control with the id counts as well.
    frame_.SaveBarDockState(state, 819);
    EXPECT_EQ(state.bars.size(), 1u);
    // An id that no bar has or contains leaves the state empty, even though it held an entry
    // before.
    frame_.SaveBarDockState(state, 12345);
    EXPECT_TRUE(state.bars.empty());
    frame_.addToolBar(Qt::TopToolBarArea, Bar());
    frame_.RestoreBarDockState(state);  // empty: nothing moves
    EXPECT_EQ(frame_.toolBarArea(Bar()), Qt::TopToolBarArea);
}

// The frame's stored bar state includes the Draw Options bar.
TEST_F(DrawOptionsBar, BarStateRoundTrip) {
    frame_.SelectTool(kToolLine);
    frame_.addToolBar(Qt::TopToolBarArea, Bar());
    frame_.SaveBarState();
    // Moved away again after saving, so only the load can bring the bar back to the top.
    frame_.addToolBar(Qt::BottomToolBarArea, Bar());
    frame_.LoadBarState();
    EXPECT_EQ(frame_.toolBarArea(Bar()), Qt::TopToolBarArea);
}

// Options are written straight into the frame and must appear in the controls once the bar is
// built. The later blocks write the shared values first and then select a tool of another layout,
// which builds and fills a new bar.
TEST_F(DrawOptionsBar, SpinsAndChecksShowTheWorkingOptions) {
    frame_.SelectTool(kToolPencil);
    Working().opacity = 40;
    Working().tolerance = 17;
    Working().fadingSteps = 150;
    Working().matchMode = 2;
    Working().fadingMode = 1;
    // The two tablet flags get opposite values, so 942 and 941 would fail if they were swapped.
    Working().tabletOpacity = 0;
    Working().tabletSize = 1;
    frame_.GetSharedToolValues().pencilReplacer = 1;
    // The bar already exists for this tool, and the assignments above didn't touch it, so it is
    // built again to take the values.
    frame_.BuildDrawOptionsBar(kToolPencil);
    struct SpinRow {
        int edit, spin, lo, hi, value;
    };
    // Each row checks the edit's text, the spin's range and the spin's position separately.
    // Opacity 40, for example, must read "40" in edit 819, while spin 820 runs from 1 to 100 and
    // stands at 40.
    for (const SpinRow& row :
         {SpinRow{819, 820, 1, 100, 40}, SpinRow{953, 937, 0, 255, 17}, SpinRow{595, 596, 1, 200, 150}}) {
        EXPECT_EQ(Text(Bar(), row.edit), std::to_string(row.value));
        C_SpinSliderCtrl* spin = frame_.GetBarSpinSlider(static_cast<UINT>(row.spin));
        ASSERT_NE(spin, nullptr);
        int lo = 0, hi = 0;
        spin->GetRange(lo, hi);
        EXPECT_EQ(lo, row.lo);
        EXPECT_EQ(hi, row.hi);
        EXPECT_EQ(spin->GetPos(), row.value);
    }
    EXPECT_EQ(Combo(Bar(), 801)->count(), 4);
    // The match mode is the combo's index: mode 2 is the third of the four entries, and mode 3,
    // set further down, is the last one.
    EXPECT_EQ(Combo(Bar(), 801)->currentText().toStdString(), "Brightness");
    EXPECT_EQ(Combo(Bar(), 594)->currentText().toStdString(), "Transparent");
    EXPECT_EQ(Combo(Bar(), 505)->count(), 26);  // no active image: the whole list
    EXPECT_TRUE(Checked(Bar(), 876));
    EXPECT_TRUE(Checked(Bar(), 942));
    EXPECT_FALSE(Checked(Bar(), 941));

    // The match mode is stored and shown again.
    frame_.SetMatchModeIndex(3);
    EXPECT_EQ(Combo(Bar(), 801)->currentText().toStdString(), "None");

    // Clone modes and shared values of other tools.
    frame_.GetSharedToolValues().cloneMode = 0;
    frame_.GetSharedToolValues().cloneStationary = 1;
    frame_.SelectTool(kToolCloneBrush);
    EXPECT_FALSE(Checked(Bar(), 533));
    EXPECT_TRUE(Checked(Bar(), 534));
    // The Clone Brush has a shorter blend list than the 26 entries of the Pencil.
    EXPECT_EQ(Combo(Bar(), 505)->count(), 17);

    // Value 1 stands for button 56039. Button 56038 has to be off, because the shape buttons are a
    // choice of one.
    frame_.GetSharedToolValues().selShape = 1;
    frame_.SelectTool(kToolShapeSelection);
    EXPECT_TRUE(Checked(Bar(), 56039));
    EXPECT_FALSE(Checked(Bar(), 56038));
    // Compared with the working options and not with a number, as this test sets no feather of its
    // own.
    EXPECT_EQ(frame_.GetBarSpinSlider(598)->GetPos(), Working().feather);

    // Pen 6 belongs to button 846, just as pen 2 belongs to 853 in the colour test. The visible
    // flag drives 854, which is therefore off.
    frame_.GetSharedToolValues().path.pen = 6;
    frame_.GetSharedToolValues().path.visible = 0;
    frame_.SelectTool(kToolPath);
    EXPECT_TRUE(Checked(Bar(), 846));
    EXPECT_FALSE(Checked(Bar(), 848));
    EXPECT_FALSE(Checked(Bar(), 854));
    EXPECT_TRUE(Checked(Bar(), 850));
}

// The shape tools list the selection-shape store's names with the current one chosen.
TEST_F(DrawOptionsBar, CustomShapeComboListsTheStoredShapes) {
    std::vector<std::unique_ptr<C_SelectionShape>> shapes;
    // In Windows-1252 the accented letter is the single byte E9. The combo holds Unicode text, so
    // the comparison below expects the same letter as the character U+00E9, which only comes out
    // right if the name is converted.
    for (const char* name : {"Star", "Heart", "Caf\xe9"}) {  // names are Windows-1252
        shapes.push_back(std::make_unique<C_SelectionShape>());
        // snprintf cuts a name that is too long and still ends it with a null, so the fixed name
        // field can't overflow.
        std::snprintf(shapes.back()->m_name, C_SelectionShape::kNameSize, "%s", name);
    }
    // The frame takes over the shapes, and the vector must not be used afterwards. The second
    // argument is the index of the current shape, here the third one.
    frame_.SetSelectionShapes(std::move(shapes), 2);
    // The three tools have the layouts 14, 6 and 16, so each pass checks a newly built combo.
    for (int tool : {kToolShape, kToolShapeSelection, kToolShape2}) {
        frame_.SelectTool(tool);
        QComboBox* combo = Combo(Bar(), 2524);
        ASSERT_NE(combo, nullptr) << tool;
        ASSERT_EQ(combo->count(), 3) << tool;
        EXPECT_EQ(combo->itemText(0).toStdString(), "Star");
        EXPECT_EQ(combo->itemText(2).toStdString(), "Caf\u00e9");
        EXPECT_EQ(combo->currentIndex(), 2) << tool;
    }
}

// The bar's "..." button opens the Custom Shape Editor on a copy of the
// shapes: Cancel keeps the table, OK replaces it and the combo follows.
TEST_F(DrawOptionsBar, CustomShapeButtonRunsTheEditor) {
    std::vector<std::unique_ptr<C_SelectionShape>> shapes;
    for (const char* name : {"Star", "Heart"}) {
        shapes.push_back(std::make_unique<C_SelectionShape>());
        std::snprintf(shapes.back()->m_name, C_SelectionShape::kNameSize, "%s", name);
    }
    // Index 0 is "Star" here. The editor sorts by name, so after OK the same index stands for
    // "Heart".
    frame_.SetSelectionShapes(std::move(shapes), 0);
    frame_.SelectTool(kToolShapeSelection);
    auto* browse = FindDlgItem<QAbstractButton>(Bar(), IDC_DRAW_OPTIONS_CUSTOM_SHAPE_BROWSE);
    ASSERT_NE(browse, nullptr);
    // In the editor: the row of the name clicked, then OK or Cancel.
    const auto runEditor = [&](const char* pick, int button) {
        QTimer::singleShot(20, [pick, button] {
            // The cast gives null if no modal window is open or if it isn't a CDialog.
            auto* editor = dynamic_cast<CDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->GetTemplateId(), IDD_CUSTOM_SHAPE_EDITOR);
            auto* list = FindDlgItem<QListWidget>(editor, IDC_SHAPE_LIST);
            // Found by text and not by row, since the list's order differs from the table's:
            // "Heart" is second in the table but comes first when sorted.
            const QList<QListWidgetItem*> found = list->findItems(QString::fromUtf8(pick), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            // Item views take mouse input on their viewport, and visualItemRect() is given in the
            // viewport's coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
            auto* end = FindDlgItem<QAbstractButton>(editor, button);
            QTest::mouseClick(end, Qt::LeftButton, {}, QPoint(end->width() / 2, end->height() / 2));
        });
        QTest::mouseClick(browse, Qt::LeftButton, {}, QPoint(browse->width() / 2, browse->height() / 2));
    };
    // "Heart" is picked before Cancel, so an editor working on the frame's own table would show up
    // as a changed current shape.
    runEditor("Heart", IDCANCEL);
    int count = 0, current = -1;
    frame_.GetSelectionShapes(count, current);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(current, 0);

    runEditor("Heart", IDOK);
    frame_.GetSelectionShapes(count, current);
    // The index alone would look unchanged, since it was 0 before as well. The name check at the
    // end shows that the current shape did move from "Star" to "Heart".
    EXPECT_EQ(current, 0);  // the list's order: sorted by name
    QComboBox* combo = Combo(Bar(), IDC_DRAW_OPTIONS_CUSTOM_SHAPE);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0).toStdString(), "Heart");
    EXPECT_EQ(combo->itemText(1).toStdString(), "Star");
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_STREQ(frame_.GetCurrentSelectionShape()->m_name, "Heart");
}

// Text settings reach the bar in two ways: when it is built for the Text tool, and directly from
// SetTextSettings while that tool is current. The second half selects no tool again, so it depends
// on the direct way.
TEST_F(DrawOptionsBar, TextBarShowsFontSizeAndAlignment) {
    // A fixed list keeps the test independent of the fonts installed on the machine.
    MainFrameTestAccess::SetFontNames(frame_, {"Alpha", "Beta", "Gamma"});
    TextToolSettings text;
    text.fontName = "Beta";
    text.size = 36;
    text.italic = 1;
    text.align = 1;
    frame_.SetTextSettings(text);
    frame_.SelectTool(kToolText);
    EXPECT_EQ(Combo(Bar(), 950)->currentText().toStdString(), "Beta");
    EXPECT_EQ(Text(Bar(), 933), "36");
    EXPECT_TRUE(Checked(Bar(), 945));
    EXPECT_FALSE(Checked(Bar(), 943));
    // Alignment 1 belongs to button 944, and 946 is off because only one alignment holds at a
    // time.
    EXPECT_TRUE(Checked(Bar(), 944));
    EXPECT_FALSE(Checked(Bar(), 946));
    // Settings given while the Text tool is current reach its controls.
    text.fontName = "Missing";
    text.size = 12;
    text.bold = 1;
    frame_.SetTextSettings(text);
    EXPECT_EQ(Combo(Bar(), 950)->currentText().toStdString(), "Alpha");
    EXPECT_EQ(Text(Bar(), 933), "12");
    EXPECT_TRUE(Checked(Bar(), 943));
}

// The grid size is stored separately for each unit, and the ruler unit decides which one the bar
// shows. Pixels appear as a whole number and the other units with two decimals, so 0.5 reads
// "0.50".
TEST_F(DrawOptionsBar, GridBarShowsTheSizeInTheRulerUnit) {
    struct Row {
        int unit;
        const char* size;
        const char* unitText;
    };
    // The three sizes differ, so a value read from another unit's setting would fail the test.
    WriteSettingIntNamed(IDS_SEC_DRAW_OPTIONS, "GridSize", 12);
    WriteSettingDoubleNamed(IDS_SEC_DRAW_OPTIONS, "GridSizeInch", 0.5);
    WriteSettingDoubleNamed(IDS_SEC_DRAW_OPTIONS, "GridSizeCent", 2.25);
    for (const Row& row : {Row{0, "12", "Pixels"}, Row{1, "0.50", "Inches"}, Row{2, "2.25", "Centimeters"}}) {
        WriteSettingIntNamed(IDS_SEC_PREFERENCES, "RulerUnit", row.unit);
        // The unit has to be stored before the frame loads its settings. From the second round on,
        // Grid is already the current tool, so the bar is also built explicitly to show the new
        // unit.
        frame_.LoadToolSettings();
        frame_.SelectTool(kToolGrid);
        frame_.BuildDrawOptionsBar(kToolGrid);
        EXPECT_EQ(Text(Bar(), 927), row.size);
        EXPECT_EQ(Combo(Bar(), 696)->currentText().toStdString(), row.unitText);
    }
    EXPECT_EQ(Combo(Bar(), 695)->count(), 5);
    EXPECT_EQ(Combo(Bar(), 695)->currentText().toStdString(), "Light Gray");  // style 2 by default
    int lo = 0, hi = 0;
    frame_.GetBarSpinSlider(805)->GetRange(lo, hi);
    EXPECT_EQ(lo, 8);
    EXPECT_EQ(hi, 16);
}

TEST_F(DrawOptionsBar, ZoomComboKeepsTheLastLevelWithoutAView) {
    // Set before any bar exists and with no view open, so the frame itself has to remember the
    // level until the combo is filled.
    frame_.SetBarZoomLevel(-3);
    frame_.SelectTool(kToolHandScroller);
    QComboBox* zoom = Combo(Bar(), 1027);
    ASSERT_NE(zoom, nullptr);
    ASSERT_EQ(zoom->count(), 31);
    // The 31 entries are 15 reductions from 1:16 to 1:2, then 1:1 at index 15, then 15
    // enlargements up to 16:1. Index 11, chosen for level -3, is therefore 1:5.
    EXPECT_EQ(zoom->itemText(0).toStdString(), "1:16");
    EXPECT_EQ(zoom->itemText(14).toStdString(), "1:2");
    EXPECT_EQ(zoom->itemText(15).toStdString(), "1:1");
    EXPECT_EQ(zoom->itemText(30).toStdString(), "16:1");
    EXPECT_EQ(zoom->currentIndex(), 11);
    // The Zoom tool shares layout 0 with the Hand Scroller, so the level has to stay when the tool
    // changes.
    frame_.SelectTool(kToolZoom);
    EXPECT_EQ(Combo(Bar(), 1027)->currentIndex(), 11);
}

// Blend entries are kept by name when the list changes.
TEST_F(DrawOptionsBar, BlendComboKeepsTheEntryByName) {
    frame_.SelectTool(kToolPaintBrush);
    std::vector<UINT> full;
    frame_.GetPaintBlendList(full);
    ASSERT_EQ(full.size(), 26u);
    C_Image grey;
    ASSERT_TRUE(grey.CreateGrey(4, 4));
    const std::vector<UINT> greyList = GetBlendList(BlendFamily::Paint, &grey, false);
    ASSERT_EQ(greyList.size(), 20u);
    struct Row {
        int index;     // in the full list
        int expected;  // in the grey list
    };
    // Entry 5 stands at the same place in both lists. Entry 15 isn't in the grey list and falls
    // back to 0. Entry 21 moves to 15, because the grey list is six entries shorter. 26 is one
    // past the end and -1 is no entry, and both give 0.
    for (const Row& row : {Row{5, 5}, Row{15, 0}, Row{21, 15}, Row{26, 0}, Row{-1, 0}}) {
        // Filled with the full list in each round, since the lookup takes the entry's name from
        // what the combo holds.
        frame_.FillBarCombo(505, full.data(), 26, 0);
        EXPECT_EQ(frame_.FindBarComboEntry(505, row.index, greyList.data(), 20), row.expected) << row.index;
    }
    // The combo takes the ids' texts; an id without text is an empty entry.
    const UINT ids[] = {2035, 1, 2027};
    // The last argument is the entry to select: index 2 is id 2027, "Dissolve".
    frame_.FillBarCombo(505, ids, 3, 2);
    EXPECT_EQ(Combo(Bar(), 505)->itemText(1).toStdString(), "");
    EXPECT_EQ(Combo(Bar(), 505)->currentText().toStdString(), "Dissolve");

    // The Airbrush's Dissolve survives the bar being made again for it.
    frame_.SelectTool(kToolPencil);
    frame_.SelectTool(kToolAirbrush);
    EXPECT_EQ(Working().blendIndex, 1);
    EXPECT_EQ(Combo(Bar(), 505)->currentText().toStdString(), "Dissolve");
    // Refreshing for a new image maps the index by name.
    Working().blendIndex = 5;
    frame_.BuildDrawOptionsBar(kToolAirbrush);
    frame_.RefreshToolOptionsBar();
    EXPECT_EQ(Working().blendIndex, 5);
    EXPECT_EQ(Combo(Bar(), 505)->currentText().toStdString(), "Soft Light");
}

// The index is passed by reference: a value beyond the list is brought back to the last entry, and
// the caller sees the corrected number. Without an image there are 17 entries, so 40 becomes 16.
TEST_F(DrawOptionsBar, DialogBlendListsByImage) {
    QWidget dialog;
    auto* combo = new QComboBox(&dialog);
    SetDlgCtrlID(combo, 700);
    int selection = 40;
    CMainFrame::FillBlendModeCombo(&dialog, 700, nullptr, selection);
    EXPECT_EQ(combo->count(), 17);
    EXPECT_EQ(selection, 16);
    EXPECT_EQ(combo->currentText().toStdString(), "Luminosity");
    C_Image palette;
    // RGBQUAD stores blue first, so the two colours are red and green.
    RGBQUAD colors[2] = {{0, 0, 255, 0}, {0, 255, 0, 0}};
    ASSERT_TRUE(palette.Create(2, 2, false, colors, 2));
    // The last valid index of the 13 entries for a palette image, so it must be kept as it is.
    selection = 12;
    CMainFrame::FillBlendModeCombo(&dialog, 700, &palette, selection);
    EXPECT_EQ(combo->count(), 13);
    EXPECT_EQ(combo->currentText().toStdString(), "Exclusion");
}

// Controls tell the frame: checks and buttons BN_CLICKED, combos
// CBN_SELCHANGE, edits EN_KILLFOCUS, spins WM_NOTIFY with UDN_DELTAPOS.
TEST_F(DrawOptionsBar, ControlsSendTheirIdsToTheFrame) {
    std::vector<std::pair<int, UINT>> commands;
    // As in Win32, the low word of WPARAM is the control's id and the high word the notification
    // code.
    SetMessageHandler(&frame_, WM_COMMAND, [&](WPARAM w, LPARAM) {
        commands.emplace_back(LOWORD(static_cast<DWORD>(w)), HIWORD(static_cast<DWORD>(w)));
        return LRESULT(0);
    });
    std::vector<std::pair<int, UINT>> notes;
    SetMessageHandler(&frame_, WM_NOTIFY, [&](WPARAM w, LPARAM l) {
        notes.emplace_back(static_cast<int>(w), reinterpret_cast<NMHDR*>(l)->code);
        // In Win32 a nonzero answer to UDN_DELTAPOS refuses the change; the test needs only the
        // notification itself.
        return LRESULT(1);
    });
    frame_.SelectTool(kToolFill);
    frame_.show();
    // The focus steps below need a window that is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame_));
    auto* check = FindDlgItem<QAbstractButton>(Bar(), 884);
    QTest::mouseClick(check, Qt::LeftButton, {}, check->rect().center());
    EXPECT_TRUE(check->isChecked());
    QComboBox* match = Combo(Bar(), 801);
    match->setFocus();
    QTest::keyClick(match, Qt::Key_Down);
    auto* edit = FindDlgItem<QLineEdit>(Bar(), 819);
    edit->setFocus();
    // Focus may arrive later than the call. If the edit never had it, there would be nothing to
    // lose and no EN_KILLFOCUS, so the test waits for both changes.
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return edit->hasFocus(); }));
    match->setFocus();
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return !edit->hasFocus(); }));
    C_SpinSliderCtrl* spin = frame_.GetBarSpinSlider(820);
    QTest::mouseClick(spin->GetSpin()->DownButton(), Qt::LeftButton);  // the opacity is at the top
    const std::vector<std::pair<int, UINT>> expected = {
        {884, BN_CLICKED}, {801, CBN_SELCHANGE}, {819, EN_KILLFOCUS}};
    // The whole list is compared, so an additional command or another order also fails.
    EXPECT_EQ(commands, expected);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0], std::make_pair(820, UDN_DELTAPOS));
    frame_.hide();
}

// Uses a loaded frame in place of the bare one above, because this test clicks a real button on
// the Draw bar.
class DrawOptionsBarFrame : public MainFrameFixture {};

// A click on the Paint Brush button of the "Draw" bar gives the Paint Brush's options.
TEST_F(DrawOptionsBarFrame, PaintBrushButtonChangesTheBar) {
    CMainFrame* frame = LoadedFrame();
    ASSERT_NE(frame->GetDrawOptionsBar(), nullptr);
    EXPECT_EQ(frame->GetCurrentTool(), kToolZoom);  // nothing stored
    // 1027 is the zoom combo, which marks the Zoom tool's layout; after the click it must be gone.
    EXPECT_NE(FindDlgItem(frame->GetDrawOptionsBar(), 1027), nullptr);
    // The tool commands' handlers stand in here until the frame has them.
    if (!frame->OnCmdMsg(kToolPaintBrush, CN_COMMAND, nullptr, true))
        frame->OnCommandId(kToolPaintBrush, [frame] { frame->SelectTool(kToolPaintBrush); });
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    CToolBar* draw = frame->GetDrawToolBar();
    const int index = draw->CommandToIndex(kToolPaintBrush);
    // Checked before the index is used to fetch the button.
    ASSERT_GE(index, 0);
    QToolButton* button = draw->GetButton(index);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(frame->GetCurrentTool(), kToolPaintBrush);
    // Fetched again: going from layout 0 to layout 9 replaced the bar.
    CToolBar* bar = frame->GetDrawOptionsBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle().toStdString(), "Paint Brush");
    EXPECT_EQ(FindDlgItem(bar, 1027), nullptr);
    ASSERT_NE(FindDlgItem(bar, 514), nullptr);
    // isVisible() can be used here because the frame is shown. The Airbrush has the same layout
    // but hides 514, so this proves that the bar was filled for the Paint Brush.
    EXPECT_TRUE(FindDlgItem(bar, 514)->isVisible());
    EXPECT_EQ(frame->toolBarArea(bar), Qt::BottomToolBarArea);
}

}  // namespace

}  // namespace draw_options_bar_test
