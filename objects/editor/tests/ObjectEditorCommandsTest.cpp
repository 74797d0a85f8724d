// C_ObjectEditor's Object menu commands on the one-layer test document (and
// a two-layer one where layers matter): where the objects end up, what is
// selected, the one record each change makes and what undo restores.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "objects/editor/ObjectPropertiesSheet.h"
#include "objects/editor/tests/EditorTestDoc.h"
#include "objects/tests/ObjectStreamTestUtil.h"
#include "platform/testing/GuiApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"

namespace object_editor_commands_test {

// A group of new leaves with the ids, as a layer holds it.
C_VectorObject* MakeGroup(std::vector<int> ids, int x) {
    auto* group = new C_VectorObject;
    for (int id : ids) {
        auto* member = new TestLeaf(id, {x, 20, x + 4, 24});
        // Each member is 4 wide and starts 10 after the one before: ids {8, 9} at x = 50 give left
        // edges 50 and 60.
        x += 10;
        EXPECT_TRUE(group->InsertChild(member));
        // The parent is set apart from the insertion. Select() also calls InsertChild, but for
        // objects that stay in the layer and have no group as parent.
        member->SetParent(group);
    }
    // Done once after the last member, so that the group's rectangle is worked out from the whole
    // set.
    group->UpdateBounds();
    return group;
}

// Fixture for the command tests. A test fills the layer, selects by position, runs a command
// through editor() and then compares the ids in layer order, the selection and the undo record.
// The same few helpers serve ObjectPropertiesTest, which derives from it and adds a scripted
// sheet.
class ObjectEditorCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestGuiApp();
        SetObjectAppearanceHost(&appearance);
    }
    // The host is a member of this fixture, and the registered pointer would outlive it if it were
    // not taken back here.
    void TearDown() override { SetObjectAppearanceHost(nullptr); }
    // Five leaves, ids 1..5, ten pixels apart.
    void AddFive() {
        doc.Add({{0, 0, 4, 4}, {10, 0, 14, 4}, {20, 0, 24, 4}, {30, 0, 34, 4}, {40, 0, 44, 4}});
    }
    // Adds to the selection without clearing it, in the order given. That order matters: the last
    // object is the dominant one for aligning and copying properties, and duplicates come out in
    // this order.
    void Select(std::vector<int> positions) {
        for (int p : positions)
            ASSERT_TRUE(editor().GetSelection()->InsertChild(doc.layer.GetAt(p)));
    }
    C_ObjectEditor& editor() { return doc.editor; }
    const C_UndoSnapshot* Current() { return doc.undo.GetCurrentRecord(); }
    int Steps() { return doc.undo.GetPosition(); }
    // Looks at the current record only, so a test that cares how many records were made checks
    // Steps() as well. A failed ASSERT in here leaves this helper but not the calling test.
    void ExpectRecord(int kind, UINT label) {
        ASSERT_NE(Current(), nullptr);
        EXPECT_EQ(Current()->m_kind, kind);
        EXPECT_EQ(Current()->m_label, LoadStr(label));
    }

    // Real gradient stops, as the program always has: clip art stores them.
    StreamTestHost appearance;
    ScopedFrame frame;
    // Declared after the host and the frame, so it is destroyed before them.
    OneLayerDoc doc;
};

// ---- Group and ungroup ---------------------------------------------------------------------

// The members leave their places and the group lands on top (5 - 2 = 3);
// undo puts the members back at 1 and 3.
TEST_F(ObjectEditorCommandsTest, GroupOfTheSecondAndFourthOfFive) {
    AddFive();
    // Selected from top to bottom on purpose: the members must still come out in layer order, 2
    // before 4.
    Select({3, 1});
    ASSERT_TRUE(editor().CanGroup());
    editor().DoGroup();
    ASSERT_EQ(doc.layer.GetCount(), 4);
    // The group is no leaf and shows up as -1 in the list of ids.
    EXPECT_EQ(doc.Ids(), (std::vector<int>{1, 3, 5, -1}));
    C_VectorObject* group = doc.layer.GetAt(3);
    ASSERT_EQ(group->GetCount(), 2);
    // Members in layer order, whatever order they were selected in.
    EXPECT_EQ(IdOf(group->GetChild(0)), 2);
    EXPECT_EQ(IdOf(group->GetChild(1)), 4);
    EXPECT_EQ(group->GetChild(0)->GetParent(), group);
    ASSERT_EQ(editor().GetSelection()->GetCount(), 1);
    EXPECT_EQ(editor().GetSelection()->GetChild(0), group);
    ExpectRecord(29, IDS_LABEL_GROUP_OBJECTS);

    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
    // A member put back in the layer must no longer name the group as its parent, since the group
    // is not in the layer any more.
    EXPECT_EQ(doc.layer.GetAt(1)->GetParent(), nullptr);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.Ids(), (std::vector<int>{1, 3, 5, -1}));
}

// A group at 0 of three: its members go on top in group order (2, 3) and
// nothing stays selected; undo brings the group back at 0.
TEST_F(ObjectEditorCommandsTest, UngroupAtTheBottom) {
    C_VectorObject* group = MakeGroup({8, 9}, 50);
    // Added before the leaves so that the group gets position 0. The leaves then come out with ids
    // 2 and 3, one more than their positions.
    doc.layer.Add(group);
    doc.Add({{0, 0, 4, 4}, {10, 0, 14, 4}});
    Select({0});
    ASSERT_TRUE(editor().CanUngroup());
    editor().DoUngroup();
    EXPECT_EQ(doc.Ids(), (std::vector<int>{2, 3, 8, 9}));
    EXPECT_EQ(doc.layer.GetAt(2)->GetParent(), nullptr);
    EXPECT_EQ(doc.layer.GetAt(3)->GetParent(), nullptr);
    EXPECT_TRUE(editor().GetSelection()->IsEmpty());
    ExpectRecord(29, IDS_LABEL_UNGROUP_OBJECTS);

    ASSERT_TRUE(doc.Undo());
    ASSERT_EQ(doc.layer.GetCount(), 3);
    EXPECT_EQ(doc.layer.GetAt(0)->GetCount(), 2);
    EXPECT_EQ(doc.Ids(), (std::vector<int>{-1, 2, 3}));
}

// Grouping needs at least two objects and ungrouping needs a group. The commands are also run
// while they are not allowed, because they have to refuse by themselves and not rely on the menu
// being disabled.
TEST_F(ObjectEditorCommandsTest, GroupAndUngroupRules) {
    AddFive();
    Select({1});
    EXPECT_FALSE(editor().CanGroup());
    EXPECT_FALSE(editor().CanUngroup());  // a leaf
    editor().DoGroup();
    editor().DoUngroup();
    EXPECT_EQ(Steps(), 0);
    // This adds to the object already selected, so positions 1 and 2 are now both in the
    // selection.
    Select({2});
    EXPECT_TRUE(editor().CanGroup());
    EXPECT_FALSE(editor().CanUngroup());  // two selected
}

// A record that cannot be made leaves the layer and the members as they were.
TEST_F(ObjectEditorCommandsTest, GroupWithoutARecordChangesNothing) {
    AddFive();
    Select({1, 3});
    // From here on the document refuses to make undo records. The command has to notice this and
    // tell the user once, which the frame counts in outOfMemory.
    doc.failRecords = true;
    editor().DoGroup();
    EXPECT_EQ(doc.Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(doc.layer.GetAt(1)->GetParent(), nullptr);
    EXPECT_EQ(doc.layer.GetAt(3)->GetParent(), nullptr);
    EXPECT_EQ(frame.frame.outOfMemory, 1);
    EXPECT_EQ(Steps(), 0);
}

// ---- Drawing order ---------------------------------------------------------------------------

TEST_F(ObjectEditorCommandsTest, ArrangeMovesOneObjectOrNothing) {
    // One row of the table: the position to select, the command to run on it and the ids expected
    // afterwards. A label of 0 marks a command that has nothing to move.
    struct Case {
        const char* name;
        int selected;
        void (C_ObjectEditor::*command)();
        std::vector<int> ids;  // after; unchanged means no record
        UINT label;
    };
    const std::vector<Case> cases = {
        {"bring to top", 1, &C_ObjectEditor::DoBringToTop, {1, 3, 4, 5, 2}, IDS_LABEL_OBJECT_BRING_TO_TOP},
        {"move up", 1, &C_ObjectEditor::DoMoveUp, {1, 3, 2, 4, 5}, IDS_LABEL_OBJECT_MOVE_UP},
        {"move down", 3, &C_ObjectEditor::DoMoveDown, {1, 2, 4, 3, 5}, IDS_LABEL_OBJECT_MOVE_DOWN},
        {"send to bottom",
         3,
         &C_ObjectEditor::DoSendToBottom,
         {4, 1, 2, 3, 5},
         IDS_LABEL_OBJECT_SEND_TO_BOTTOM},
        {"move up at the top", 4, &C_ObjectEditor::DoMoveUp, {1, 2, 3, 4, 5}, 0},
        {"bring to top at the top", 4, &C_ObjectEditor::DoBringToTop, {1, 2, 3, 4, 5}, 0},
        {"move down at the bottom", 0, &C_ObjectEditor::DoMoveDown, {1, 2, 3, 4, 5}, 0},
        {"send to bottom at the bottom", 0, &C_ObjectEditor::DoSendToBottom, {1, 2, 3, 4, 5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own document, so the undo position starts at 0 and the ids at 1 to 5.
        OneLayerDoc fresh;
        fresh.Add({{0, 0, 4, 4}, {10, 0, 14, 4}, {20, 0, 24, 4}, {30, 0, 34, 4}, {40, 0, 44, 4}});
        ASSERT_TRUE(fresh.editor.GetSelection()->InsertChild(fresh.layer.GetAt(c.selected)));
        // This also holds for the rows where the object is already at the top or bottom. The
        // commands are offered for one selected object wherever it lies, and whether there is
        // anything to move is found out when they run.
        ASSERT_TRUE(fresh.editor.CanMoveUp());
        (fresh.editor.*c.command)();
        EXPECT_EQ(fresh.Ids(), c.ids);
        if (c.label == 0) {
            EXPECT_EQ(fresh.undo.GetPosition(), 0);
            continue;
        }
        ASSERT_EQ(fresh.undo.GetPosition(), 1);
        // The four commands share one record kind, so only the label tells them apart.
        EXPECT_EQ(fresh.undo.GetCurrentRecord()->m_kind, 35);
        EXPECT_EQ(fresh.undo.GetCurrentRecord()->m_label, LoadStr(c.label));
        ASSERT_TRUE(fresh.Undo());
        EXPECT_EQ(fresh.Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
    }
}

// ---- Invert order ----------------------------------------------------------------------------

// Two selected at 4 and 1 (in that order) change places; the rest stay.
TEST_F(ObjectEditorCommandsTest, InvertOrderOfTwoSelected) {
    AddFive();
    Select({4, 1});
    ASSERT_TRUE(editor().CanInvertOrder());
    editor().DoInvertOrder();
    EXPECT_EQ(doc.Ids(), (std::vector<int>{1, 5, 3, 4, 2}));
    ExpectRecord(34, IDS_LABEL_OBJECT_INVERT_SELECTED_ORDER);
    // Two objects changed places, but the page is invalidated only once for the whole command.
    EXPECT_EQ(doc.pageInvalidations, 1);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
}

// With nothing selected the command turns the whole layer round, under a record kind and label
// other than those for selected objects. A single selected object is refused, as it has nothing to
// change places with.
TEST_F(ObjectEditorCommandsTest, InvertOrderOfTheLayerAndItsRules) {
    EXPECT_FALSE(editor().CanInvertOrder());  // no objects
    AddFive();
    ASSERT_TRUE(editor().CanInvertOrder());
    editor().DoInvertOrder();
    EXPECT_EQ(doc.Ids(), (std::vector<int>{5, 4, 3, 2, 1}));
    ExpectRecord(33, IDS_LABEL_OBJECT_INVERT_ORDER_ALL);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
    Select({2});
    EXPECT_FALSE(editor().CanInvertOrder());  // one selected
}

// Layer 1 is a second layer beside the base document's layer 0, the current one.
class TwoLayerDoc : public OneLayerDoc {
public:
    // The records go first, because undo puts back the very objects that were taken out and so
    // works with pointers to them. The upper layer has to be emptied here, since it is already
    // gone when the base destructor runs.
    ~TwoLayerDoc() override {
        undo.Clear();
        upper.DeleteAll();
    }
    void GetLayerRange(int* first, int* last) override {
        *first = 0;
        *last = 1;
    }
    // An index other than 0 or 1 gives null.
    C_ObjectArray* GetLayer(int index) override {
        return index == 0 ? &layer : index == 1 ? &upper : nullptr;
    }
    // Returns the index of the layer that holds the object, or -1. The position and the count are
    // written only when it is found, and both pointers must be given, as they are not checked for
    // null.
    int FindObject(const C_VectorObject* object, int* position, int* count) override {
        for (int l = 0; l < 2; ++l) {
            C_ObjectArray* objects = GetLayer(l);
            for (int i = 0; i < objects->GetCount(); ++i) {
                if (objects->GetAt(i) == object) {
                    *position = i;
                    *count = objects->GetCount();
                    return l;
                }
            }
        }
        return -1;
    }
    std::vector<int> UpperIds() const {
        std::vector<int> ids;
        for (int i = 0; i < upper.GetCount(); ++i)
            ids.push_back(IdOf(upper.GetAt(i)));
        return ids;
    }

    C_ObjectArray upper;
};

TEST_F(ObjectEditorCommandsTest, InvertOrderAcrossLayers) {
    // The frame's setting decides how far the command reaches when nothing is selected. With it
    // on, both layers are reversed, each within itself: 7, 8 becomes 8, 7 and no object changes
    // its layer. With it off, the upper layer stays as it is.
    for (BOOL across : {TRUE, FALSE}) {
        SCOPED_TRACE(across ? "across layers" : "current layer");
        frame.frame.selectAcrossLayers = across;
        TwoLayerDoc two;
        two.Add({{0, 0, 4, 4}, {10, 0, 14, 4}, {20, 0, 24, 4}});
        two.upper.Add(new TestLeaf(7, {0, 10, 4, 14}));
        two.upper.Add(new TestLeaf(8, {10, 10, 14, 14}));
        two.editor.DoInvertOrder();
        EXPECT_EQ(two.Ids(), (std::vector<int>{3, 2, 1}));
        EXPECT_EQ(two.UpperIds(), across ? (std::vector<int>{8, 7}) : (std::vector<int>{7, 8}));
        // One undo step restores both layers, so reversing them counts as one change.
        ASSERT_TRUE(two.Undo());
        EXPECT_EQ(two.Ids(), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(two.UpperIds(), (std::vector<int>{7, 8}));

        // Selected objects of two layers have no order to invert.
        ASSERT_TRUE(two.editor.GetSelection()->InsertChild(two.layer.GetAt(0)));
        ASSERT_TRUE(two.editor.GetSelection()->InsertChild(two.upper.GetAt(0)));
        EXPECT_FALSE(two.editor.CanInvertOrder());
        two.editor.ClearSelection();
    }
}

// ---- Selecting -------------------------------------------------------------------------------

TEST_F(ObjectEditorCommandsTest, SelectAllNoneAndInvert) {
    EXPECT_FALSE(editor().CanSelectAll());
    EXPECT_FALSE(editor().CanInvertSelection());
    AddFive();
    Select({1, 3});
    editor().DoInvertSelection();
    // Positions 1 and 3 hold the ids 2 and 4, so inverting leaves the other three selected.
    EXPECT_EQ(doc.SelectedIds(), (std::vector<int>{1, 3, 5}));
    editor().DoSelectAll();
    EXPECT_EQ(doc.SelectedIds(), (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_TRUE(editor().CanSelectNone());
    editor().DoSelectNone();
    EXPECT_FALSE(editor().HasSelection());
    EXPECT_FALSE(editor().CanSelectNone());
    // A change of the selection alone makes no undo record.
    EXPECT_EQ(Steps(), 0);
}

// ---- Duplicate and delete --------------------------------------------------------------------

TEST_F(ObjectEditorCommandsTest, DuplicateOffsetsTheCopiesOnTopAndUndoRemovesThem) {
    AddFive();
    // The upper object is selected first, which tells selection order from layer order: the copies
    // follow as 4, 1 and not as 1, 4.
    Select({3, 0});
    ASSERT_TRUE(editor().CanDuplicate());
    editor().DoDuplicate();
    ASSERT_EQ(doc.layer.GetCount(), 7);
    // Copies in selection order, 10 pixels right and down.
    EXPECT_EQ(doc.Ids(), (std::vector<int>{1, 2, 3, 4, 5, 4, 1}));
    // The original with id 4 lies at 30, 0, so its copy belongs at 40, 10.
    EXPECT_EQ(PositionOf(*doc.layer.GetAt(5)).x, 40);
    EXPECT_EQ(PositionOf(*doc.layer.GetAt(5)).y, 10);
    EXPECT_EQ(PositionOf(*doc.layer.GetAt(6)).x, 10);
    EXPECT_EQ(PositionOf(*doc.layer.GetAt(6)).y, 10);
    EXPECT_EQ(PositionOf(*doc.layer.GetAt(3)).x, 30);  // the original stays
    // The selection moves from the originals to the copies, which can then be dragged or edited at
    // once.
    ASSERT_EQ(editor().GetSelection()->GetCount(), 2);
    EXPECT_EQ(editor().GetSelection()->GetChild(0), doc.layer.GetAt(5));
    EXPECT_EQ(editor().GetSelection()->GetChild(1), doc.layer.GetAt(6));
    EXPECT_EQ(doc.layer.GetAt(5)->GetParent(), nullptr);
    ExpectRecord(31, IDS_LABEL_OBJECT_DUPLICATE);

    // Pointers are kept, not ids: a copy has the id of its original, so ids alone could not show
    // that undo left the originals in place and removed the copies.
    C_VectorObject* originals[5];
    for (int i = 0; i < 5; ++i)
        originals[i] = doc.layer.GetAt(i);
    ASSERT_TRUE(doc.Undo());
    ASSERT_EQ(doc.layer.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc.layer.GetAt(i), originals[i]);
}

// The deleted objects have to stay alive as long as undo can bring them back. The test therefore
// compares the pointer afterwards, and not only the id.
TEST_F(ObjectEditorCommandsTest, DeleteTakesTheSelectedOutAndUndoPutsThemBack) {
    AddFive();
    Select({3, 1});
    C_VectorObject* second = doc.layer.GetAt(1);
    editor().DeleteSelected();
    EXPECT_EQ(doc.Ids(), (std::vector<int>{1, 3, 5}));
    EXPECT_FALSE(editor().HasSelection());
    ExpectRecord(31, IDS_LABEL_OBJECT_DELETE);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(doc.layer.GetAt(1), second);
    EXPECT_EQ(second->GetParent(), nullptr);
}

// ---- Layout ----------------------------------------------------------------------------------

// The dominant object is the one selected last; one record takes it back.
TEST_F(ObjectEditorCommandsTest, AlignToTheDominantObjectAndUndo) {
    doc.Add({{0, 0, 4, 4}, {10, 5, 14, 9}, {20, 30, 24, 40}});
    // Position 1 is selected last, so its top edge of 5 is the one the others take over: the first
    // object moves down from 0, the third up from 30.
    Select({0, 2, 1});
    editor().DoAlignTop();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(doc.layer.GetAt(i)->GetBounds().top, 5) << i;
    // Aligning the top edges leaves the horizontal position alone.
    EXPECT_EQ(doc.layer.GetAt(2)->GetBounds().left, 20);
    ExpectRecord(30, IDS_LABEL_ALIGN_OBJECTS);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.layer.GetAt(0)->GetBounds().top, 0);
    EXPECT_EQ(doc.layer.GetAt(2)->GetBounds().top, 30);
}

// The target is the page and not another object, so one selected object is enough. The 20 x 10
// object keeps its size only if its left top corner lands at 620, 470.
TEST_F(ObjectEditorCommandsTest, PositionInImageUsesThePageRectangle) {
    doc.Add({{10, 10, 30, 20}});
    Select({0});
    editor().DoPositionInImageRightBottomCorner();
    // The test page is 640 x 480.
    EXPECT_EQ(doc.layer.GetAt(0)->GetBounds().right, 640);
    EXPECT_EQ(doc.layer.GetAt(0)->GetBounds().bottom, 480);
    ExpectRecord(30, IDS_LABEL_OBJECT_POSITION_IN_IMAGE);
}

// ---- Property-like edits ---------------------------------------------------------------------

// The dominant (last selected) object's opacity goes to the others in one
// record; when the record cannot be made the objects are put back.
TEST_F(ObjectEditorCommandsTest, CopyPropertiesFromTheDominantObject) {
    for (bool recordFails : {false, true}) {
        SCOPED_TRACE(recordFails ? "no record" : "recorded");
        // A new document for each pass, while the frame is the fixture's and serves both. This is
        // why the message count is compared with its value before the command.
        OneLayerDoc fresh;
        fresh.Add({{0, 0, 4, 4}, {10, 0, 14, 4}, {20, 0, 24, 4}});
        // Only the dominant object differs from the initial opacity of 255, so a 77 found
        // elsewhere must have come from it.
        fresh.layer.GetAt(1)->SetOpacity(77, FALSE);
        C_VectorObject* selection = fresh.editor.GetSelection();
        for (int p : {0, 2, 1})
            ASSERT_TRUE(selection->InsertChild(fresh.layer.GetAt(p)));
        fresh.failRecords = recordFails;
        const int messages = frame.frame.outOfMemory;
        ASSERT_TRUE(fresh.editor.CanCopyPropertiesGeneral());
        fresh.editor.DoCopyPropertiesGeneral();
        EXPECT_EQ(frame.frame.waitCursors, 0);
        // Without a record the change is taken back and the others show 255 again; the dominant
        // object has 77 either way.
        const int expected = recordFails ? 255 : 77;
        EXPECT_EQ(fresh.layer.GetAt(0)->GetOpacity(FALSE), expected);
        EXPECT_EQ(fresh.layer.GetAt(2)->GetOpacity(FALSE), expected);
        EXPECT_EQ(fresh.layer.GetAt(1)->GetOpacity(FALSE), 77);
        // The copy the editor keeps during the edit must be gone on both paths, whether the record
        // was made or not.
        EXPECT_EQ(fresh.editor.GetPendingCopy(), nullptr);
        // The selection still holds what the layer holds.
        for (int i = 0; i < selection->GetCount(); ++i)
            EXPECT_EQ(fresh.FindObject(selection->GetChild(i), nullptr, nullptr), 0);
        if (recordFails) {
            EXPECT_EQ(frame.frame.outOfMemory, messages + 1);
            EXPECT_EQ(fresh.undo.GetPosition(), 0);
            continue;
        }
        ASSERT_EQ(fresh.undo.GetPosition(), 1);
        // Properties copied from an object and properties set in the sheet share this record kind
        // and differ in the label.
        EXPECT_EQ(fresh.undo.GetCurrentRecord()->m_kind, 32);
        EXPECT_EQ(fresh.undo.GetCurrentRecord()->m_label, LoadStr(IDS_LABEL_OBJECT_COPY_PROPERTIES));
        ASSERT_TRUE(fresh.Undo());
        EXPECT_EQ(fresh.layer.GetAt(0)->GetOpacity(FALSE), 255);
        EXPECT_EQ(fresh.layer.GetAt(2)->GetOpacity(FALSE), 255);
    }
}

// ---- Commands this editor leaves disabled ----------------------------------------------------

TEST_F(ObjectEditorCommandsTest, StraightenNewFromPathAndMergeToPathStayDisabled) {
    AddFive();
    Select({0, 1});
    // Pairs of the question and its command. The command is run in spite of the FALSE answer and
    // must leave the layer and the undo list alone.
    const std::vector<std::pair<BOOL (C_ObjectEditor::*)(), void (C_ObjectEditor::*)()>> commands = {
        {&C_ObjectEditor::CanStraighten, &C_ObjectEditor::DoStraighten},
        {&C_ObjectEditor::CanNewFromPath, &C_ObjectEditor::DoNewFromPath},
        {&C_ObjectEditor::CanMergeToPath, &C_ObjectEditor::DoMergeToPath},
    };
    for (const auto& [can, run] : commands) {
        EXPECT_FALSE((editor().*can)());
        (editor().*run)();
    }
    EXPECT_EQ(doc.Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Steps(), 0);
}

// ---- Properties ------------------------------------------------------------------------------

// The sheet's stand-in: it records how it was set up, changes the live
// objects as Apply would, and answers as told.
struct SheetScript {
    // Counts the calls of the factory, so a test can tell that no sheet was even created.
    int made = 0;
    C_ObjectEditor* editor = nullptr;
    C_VectorObject* selection = nullptr;
    BOOL hover = FALSE;
    // Stays at -1 until DoModal has run.
    int editModeWhileOpen = -1;
    int answer = IDOK;
    // FALSE makes SetObjectForEditor fail, as if the sheet could not take the objects.
    BOOL setUp = TRUE;
};
// Global because the factory is a plain function without arguments and the sheet it makes belongs
// to the editor's command; the test reaches neither. ObjectPropertiesTest resets it before each
// test.
SheetScript g_script;

class ScriptedSheet final : public C_ObjectPropertiesSheet {
public:
    BOOL SetObjectForEditor(C_ObjectEditor* editor, C_VectorObject* selection, BOOL hover) override {
        g_script.editor = editor;
        g_script.selection = selection;
        g_script.hover = hover;
        return g_script.setUp;
    }
    // Needs SetObjectForEditor to have run, since it works on the selection stored there. The
    // opacity is changed whatever the answer will be, so after a cancel there is something for the
    // editor to put back.
    int DoModal() override {
        g_script.editModeWhileOpen = g_script.selection->GetEditMode();
        for (int i = 0; i < g_script.selection->GetCount(); ++i)
            g_script.selection->GetChild(i)->SetOpacity(100, FALSE);
        return g_script.answer;
    }
};

std::unique_ptr<C_ObjectPropertiesSheet> MakeScriptedSheet() {
    ++g_script.made;
    return std::make_unique<ScriptedSheet>();
}

// Swaps the real properties sheet for the scripted one during a test. The factory that was set
// before is kept and goes back in TearDown, so later tests in the same program are not affected.
class ObjectPropertiesTest : public ObjectEditorCommandsTest {
protected:
    void SetUp() override {
        ObjectEditorCommandsTest::SetUp();
        // Wipes what an earlier test told the sheet or left recorded.
        g_script = SheetScript{};
        previous = SetObjectPropertiesSheetFactory(&MakeScriptedSheet);
    }
    void TearDown() override {
        SetObjectPropertiesSheetFactory(previous);
        ObjectEditorCommandsTest::TearDown();
    }
    ObjectPropertiesSheetFactory previous = nullptr;
};

// The scripted sheet has already set both objects to 100 when it answers IDCANCEL. Every object
// must be at 255 again, and the selection must point at what is in the layer now, because later
// commands work through the selection.
TEST_F(ObjectPropertiesTest, CancelPutsTheObjectsBackWithoutARecord) {
    AddFive();
    Select({1, 3});
    doc.hover = TRUE;
    g_script.answer = IDCANCEL;
    editor().DoProperties();
    ASSERT_EQ(g_script.made, 1);
    EXPECT_EQ(g_script.editor, &editor());
    EXPECT_EQ(g_script.selection, editor().GetSelection());
    EXPECT_TRUE(g_script.hover);
    // The selection is in the properties edit mode only while the sheet is open and is back to
    // none afterwards, also after a cancel.
    EXPECT_EQ(g_script.editModeWhileOpen, kObjectEditProperties);
    EXPECT_EQ(editor().GetSelection()->GetEditMode(), kObjectEditNone);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc.layer.GetAt(i)->GetOpacity(FALSE), 255) << i;
    EXPECT_EQ(doc.Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
    // The selection holds what the layer holds.
    EXPECT_EQ(editor().GetSelection()->GetChild(0), doc.layer.GetAt(1));
    EXPECT_EQ(editor().GetSelection()->GetChild(1), doc.layer.GetAt(3));
    EXPECT_EQ(editor().GetPendingCopy(), nullptr);
    EXPECT_EQ(Steps(), 0);
}

// The changes are made to the live objects while the sheet is open, so the record has to be built
// from the state before it opened: undo must give 255 and not 100.
TEST_F(ObjectPropertiesTest, OkMakesOneRecordThatUndoes) {
    AddFive();
    Select({1, 3});
    ASSERT_TRUE(editor().CanProperties());
    editor().DoProperties();
    EXPECT_EQ(doc.layer.GetAt(1)->GetOpacity(FALSE), 100);
    EXPECT_EQ(doc.layer.GetAt(3)->GetOpacity(FALSE), 100);
    // Two objects were changed, but there is only one step to undo.
    ASSERT_EQ(Steps(), 1);
    ExpectRecord(32, IDS_LABEL_OBJECT_PROPERTIES);
    EXPECT_EQ(editor().GetPendingCopy(), nullptr);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.layer.GetAt(1)->GetOpacity(FALSE), 255);
    EXPECT_EQ(doc.layer.GetAt(3)->GetOpacity(FALSE), 255);
    EXPECT_EQ(doc.Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
}

// Two ways of ending early. Without a selection no sheet is made at all. With a failed set-up the
// sheet exists, but the command ends with the out-of-memory message, no record and no pending copy
// left behind.
TEST_F(ObjectPropertiesTest, NothingOpensWithoutASelectionAndAFailedSetUpSaysSo) {
    AddFive();
    EXPECT_FALSE(editor().CanProperties());
    editor().DoProperties();
    EXPECT_EQ(g_script.made, 0);
    Select({0});
    g_script.setUp = FALSE;
    editor().DoProperties();
    EXPECT_EQ(g_script.made, 1);
    EXPECT_EQ(frame.frame.outOfMemory, 1);
    EXPECT_EQ(editor().GetPendingCopy(), nullptr);
    EXPECT_EQ(Steps(), 0);
}

// The text tool's press: "New Text" with the frame's font, then the sheet;
// cancelling the sheet keeps the new text.
TEST_F(ObjectPropertiesTest, TextToolPressMakesNewTextAndOpensTheSheet) {
    AddFive();
    // The sheet is cancelled, which must take back what the sheet did but not the text that was
    // made before it opened.
    g_script.answer = IDCANCEL;
    ASSERT_TRUE(editor().NewTextAt(100, 60, TRUE));
    ASSERT_EQ(doc.layer.GetCount(), 6);
    // Gives null if the new object on top is of another kind, which the next check catches.
    auto* text = dynamic_cast<C_TextObject*>(doc.layer.GetAt(5));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "New Text");
    EXPECT_EQ(g_script.made, 1);
    ASSERT_EQ(editor().GetSelection()->GetCount(), 1);
    EXPECT_EQ(editor().GetSelection()->GetChild(0), doc.layer.GetAt(5));
    // The sheet had set 100, so 255 shows that the cancel reached the new text too.
    EXPECT_EQ(doc.layer.GetAt(5)->GetOpacity(FALSE), 255);
    // The single step is the creation of the text; the cancelled sheet adds none.
    ASSERT_EQ(Steps(), 1);
    ExpectRecord(28, IDS_LABEL_NEW_TEXT_OBJECT);
}

// ---- Text to curves --------------------------------------------------------------------------

std::unique_ptr<C_TextObject> MakeText(const char* text, int x, int y) {
    auto made = std::make_unique<C_TextObject>();
    FontSpec font;
    font.faceName = "DejaVu Sans";
    font.pointSize = 24;
    POINT origin{};
    EXPECT_TRUE(made->SetTextAndFont(&origin, text, &font, TRUE, TRUE));
    // Clamped, as the Brush Palette hands brushes out.
    made->GetStrokeSettings()->ResetBrush();
    // Moved last, when the text and font are in place, so x and y apply to the finished object.
    made->MoveTo(x, y);
    return made;
}

// Five characters in the middle of the layer: five shapes where the text
// stood, in character order, selected; undo brings the very text back.
TEST_F(ObjectEditorCommandsTest, CharactersTakeTheTextsPlace) {
    doc.Add({{0, 0, 4, 4}});
    // The object is released because the layer takes it over. The raw pointer is kept only to
    // recognise the same object after undo.
    C_VectorObject* text = MakeText("Hello", 20, 30).release();
    doc.layer.Add(text);
    doc.Add({{300, 0, 304, 4}});
    Select({1});
    ASSERT_TRUE(editor().CanConvertTextToCurvesIndividualCharacters());
    editor().DoConvertTextToCurvesIndividualCharacters();
    // One text goes and five shapes come: 3 - 1 + 5 = 7.
    ASSERT_EQ(doc.layer.GetCount(), 7);
    // The leaves with ids 1 and 3 still enclose the shapes, so the characters went to the text's
    // place and not to the top.
    EXPECT_EQ(IdOf(doc.layer.GetAt(0)), 1);
    EXPECT_EQ(IdOf(doc.layer.GetAt(6)), 3);
    ASSERT_EQ(editor().GetSelection()->GetCount(), 5);
    for (int i = 1; i <= 5; ++i) {
        C_VectorObject* shape = doc.layer.GetAt(i);
        EXPECT_EQ(shape->GetType(), kObjectKindShape) << i;
        EXPECT_EQ(shape->GetParent(), nullptr) << i;
        EXPECT_EQ(editor().GetSelection()->GetChild(i - 1), shape) << i;
        // Left edges that grow from one shape to the next show that the shapes follow the order of
        // the characters.
        if (i > 1) {
            EXPECT_LT(doc.layer.GetAt(i - 1)->GetBounds().left, shape->GetBounds().left) << i;
        }
    }
    ExpectRecord(37, IDS_LABEL_TEXT_TO_CHARACTERS);
    ASSERT_TRUE(doc.Undo());
    ASSERT_EQ(doc.layer.GetCount(), 3);
    // Undo returns the same object and not a text rebuilt from the curves, which could not be
    // edited as before.
    EXPECT_EQ(doc.layer.GetAt(1), text);
}

// Here the two characters become a single shape, so the layer still has three objects. The command
// is first refused for a plain leaf, as it needs a text to work on.
TEST_F(ObjectEditorCommandsTest, TextAsAWholeBecomesOneShapeInItsPlace) {
    doc.Add({{0, 0, 4, 4}});
    C_VectorObject* text = MakeText("Ab", 20, 30).release();
    doc.layer.Add(text);
    doc.Add({{300, 0, 304, 4}});
    Select({0});
    EXPECT_FALSE(editor().CanConvertTextToCurvesAsAWhole());
    // Select() only adds, so the leaf has to be taken out of the selection first.
    editor().ClearSelection();
    Select({1});
    ASSERT_TRUE(editor().CanConvertTextToCurvesAsAWhole());
    editor().DoConvertTextToCurvesAsAWhole();
    ASSERT_EQ(doc.layer.GetCount(), 3);
    EXPECT_EQ(doc.layer.GetAt(1)->GetType(), kObjectKindShape);
    EXPECT_EQ(editor().GetSelection()->GetChild(0), doc.layer.GetAt(1));
    ExpectRecord(36, IDS_LABEL_TEXT_TO_CURVES);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.layer.GetAt(1), text);
}

// The fitted text takes the lower place of the two; breaking it puts the
// curve and a straight text there; undo walks back to the two originals.
TEST_F(ObjectEditorCommandsTest, FitTextToCurveAndBreakIt) {
    C_VectorObject* text = MakeText("Curve", 20, 10).release();
    doc.layer.Add(text);
    // A leaf between the text and the curve makes the places distinguishable: it has id 2 and must
    // end up above the fitted text.
    doc.Add({{0, 0, 4, 4}});
    C_VectorObject* curve = StreamRectangle({10, 60, 200, 120}).release();
    doc.layer.Add(curve);
    // The curve is selected first, though the text lies lower. The result goes to position 0 by
    // layer order, not by selection order.
    Select({2, 0});
    ASSERT_TRUE(editor().CanFitTextToCurve());
    editor().DoFitTextToCurve();
    ASSERT_EQ(doc.layer.GetCount(), 2);
    C_VectorObject* fitted = doc.layer.GetAt(0);
    EXPECT_EQ(fitted->GetType(), kObjectKindText);
    // The attached object is what marks a text as fitted to a curve; after breaking, the text has
    // none.
    EXPECT_NE(fitted->GetAttachedObject(), nullptr);
    EXPECT_EQ(IdOf(doc.layer.GetAt(1)), 2);
    ASSERT_EQ(editor().GetSelection()->GetCount(), 1);
    EXPECT_EQ(editor().GetSelection()->GetChild(0), fitted);
    ExpectRecord(37, IDS_LABEL_FIT_TEXT_TO_CURVE);

    // The same command works both ways. The fitted text is now the only object selected, and for
    // it the command means breaking it up.
    ASSERT_TRUE(editor().CanFitTextToCurve());
    editor().DoFitTextToCurve();
    ASSERT_EQ(doc.layer.GetCount(), 3);
    // The one fitted text at 0 is replaced by two objects, the curve at 0 and the text at 1, which
    // moves the leaf from 1 to 2.
    EXPECT_EQ(doc.layer.GetAt(0)->GetType(), kObjectKindShape);
    EXPECT_EQ(doc.layer.GetAt(1)->GetType(), kObjectKindText);
    EXPECT_EQ(doc.layer.GetAt(1)->GetAttachedObject(), nullptr);
    EXPECT_EQ(IdOf(doc.layer.GetAt(2)), 2);
    EXPECT_EQ(editor().GetSelection()->GetCount(), 2);
    ExpectRecord(37, IDS_LABEL_BREAK_FITTED_TEXT);

    ASSERT_TRUE(doc.Undo());
    ASSERT_EQ(doc.layer.GetCount(), 2);
    // The first undo takes back the breaking and returns the very fitted text; the second takes
    // back the fitting and returns the original text and curve to 0 and 2.
    EXPECT_EQ(doc.layer.GetAt(0), fitted);
    ASSERT_TRUE(doc.Undo());
    ASSERT_EQ(doc.layer.GetCount(), 3);
    EXPECT_EQ(doc.layer.GetAt(0), text);
    EXPECT_EQ(doc.layer.GetAt(2), curve);
}

// ---- Clip art --------------------------------------------------------------------------------

TEST_F(ObjectEditorCommandsTest, ClipArtOfAnotherMagicIsRefused) {
    TestEnv env;
    AddFive();
    const std::filesystem::path path = env.Root() / "wrong.art";
    std::ofstream(path, std::ios::binary) << "NOTART\x01\x02\x03\x04 and more bytes";
    // Stands for a file picked earlier. It must be offered as the start file of the dialog and
    // must still be stored after the refusal.
    ASSERT_TRUE(WriteSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_ART_IO_FILE_NAME, "/earlier/pick.art"));
    // The frame answers the file dialog with this path, so no real dialog opens.
    frame.frame.chosenFile = path.string();
    ASSERT_TRUE(editor().CanOpenClipArt());
    editor().DoOpenClipArt();
    ASSERT_EQ(frame.frame.dialogs.size(), 1u);
    EXPECT_TRUE(frame.frame.dialogs[0].open);
    EXPECT_EQ(frame.frame.dialogs[0].titleId, IDS_OPEN_CLIP_ART);
    EXPECT_EQ(frame.frame.dialogs[0].startFile, "/earlier/pick.art");
    EXPECT_EQ(frame.frame.warnings,
              (std::vector<std::string>{"File format is not recognized by this software"}));
    EXPECT_EQ(doc.layer.GetCount(), 5);
    EXPECT_EQ(Steps(), 0);
    // A file that was not read is not remembered.
    EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_ART_IO_FILE_NAME, ""), "/earlier/pick.art");
}

// A text written as clip art comes back as a new object on top, selected.
TEST_F(ObjectEditorCommandsTest, ClipArtSavedAndOpenedAgain) {
    TestEnv env;
    doc.Add({{0, 0, 4, 4}});
    doc.layer.Add(MakeText("Art", 20, 30).release());
    // Position 1 is the text; the leaf below it is not part of what is saved.
    Select({1});
    ASSERT_TRUE(editor().CanSaveClipArt());
    const std::string path = (env.Root() / "saved.art").string();
    // This one path answers both dialogs, first for saving and then for opening.
    frame.frame.chosenFile = path;
    editor().DoSaveClipArt();
    EXPECT_TRUE(frame.frame.warnings.empty());
    EXPECT_EQ(ReadSettingString(IDS_SEC_DRAW_OPTIONS, IDS_KEY_ART_IO_FILE_NAME, ""), path);
    // Saving does not change the document, so there is nothing to undo.
    EXPECT_EQ(Steps(), 0);

    editor().DoOpenClipArt();
    EXPECT_EQ(frame.frame.warnings, std::vector<std::string>{});
    // The path stored by saving is where the open dialog starts.
    EXPECT_EQ(frame.frame.dialogs.back().startFile, path);
    // The opened text is a third object beside the one it was saved from, and undo removes only
    // that third one.
    ASSERT_EQ(doc.layer.GetCount(), 3);
    auto* opened = dynamic_cast<C_TextObject*>(doc.layer.GetAt(2));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetText(), "Art");
    EXPECT_EQ(editor().GetSelection()->GetChild(0), opened);
    ExpectRecord(28, IDS_LABEL_CLIP_ART_READ);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.layer.GetCount(), 2);
}

// ---- The drawing tools' objects ----------------------------------------------------------------

TEST_F(ObjectEditorCommandsTest, DrawnLineAndShapeGoOnTopSelected) {
    AddFive();
    // Each drawn object is added on top, is selected and makes a record of the same kind as a new
    // or pasted object; the label says which it was.
    ASSERT_TRUE(editor().AddLineObject({10, 10}, {90, 40}, TRUE, 5, TRUE));
    ASSERT_EQ(doc.layer.GetCount(), 6);
    EXPECT_EQ(doc.layer.GetAt(5)->GetType(), kObjectKindShape);
    EXPECT_EQ(editor().GetSelection()->GetChild(0), doc.layer.GetAt(5));
    ExpectRecord(28, IDS_LABEL_NEW_LINE_OBJECT);

    ASSERT_TRUE(editor().AddShapeObject({20, 20, 120, 80}, 24, TRUE, 3, TRUE, TRUE));
    ASSERT_EQ(doc.layer.GetCount(), 7);
    C_VectorObject* oval = doc.layer.GetAt(6);
    EXPECT_STREQ(oval->GetName(), "Object from Oval drawing");
    // The line was still selected when the oval was drawn. A count of 1 shows that a new object
    // replaces the selection instead of joining it.
    ASSERT_EQ(editor().GetSelection()->GetCount(), 1);
    EXPECT_EQ(editor().GetSelection()->GetChild(0), oval);
    ExpectRecord(28, IDS_LABEL_NEW_SHAPE_OBJECT);
    // One step takes back the oval alone: seven objects become six, and the line stays.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.layer.GetCount(), 6);
}

// ---- Paste as a new object -------------------------------------------------------------------

TEST_F(ObjectEditorCommandsTest, PasteAppendsACopyOfTheObjectClipboard) {
    AddFive();
    // With an empty private clipboard there is nothing to paste, even though the layer has
    // objects.
    EXPECT_FALSE(editor().CanPasteAsANewObject());
    frame.frame.clipboard = std::make_unique<TestLeaf>(9, RECT{50, 50, 60, 60});
    ASSERT_TRUE(editor().CanPasteAsANewObject());
    editor().DoPasteAsANewObject();
    ASSERT_EQ(doc.layer.GetCount(), 6);
    EXPECT_EQ(IdOf(doc.layer.GetAt(5)), 9);
    // The layer gets a copy, as the clipboard still owns its object and has to be able to serve
    // another paste.
    EXPECT_NE(doc.layer.GetAt(5), frame.frame.clipboard.get());
    EXPECT_EQ(doc.SelectedIds(), (std::vector<int>{9}));
    ExpectRecord(28, IDS_LABEL_OBJECT_PASTED);
}

}  // namespace object_editor_commands_test
