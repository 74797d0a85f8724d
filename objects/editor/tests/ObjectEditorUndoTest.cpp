// C_ObjectEditor's undo records: each kind made by its maker, undone and
// redone through the document's history on a one-layer document.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "objects/editor/tests/EditorTestDoc.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"

namespace object_editor_undo_test {

// The layer as text: each object's id (a group's member ids) and position.
std::string Describe(const C_ObjectArray& layer) {
    // Comparing text and not addresses lets an undo that rebuilds an object pass, as long as id,
    // place and order agree. A leaf 9 at 5, 5 reads "9@5,5 " and a group of 2 and 3 at 10, 0 reads
    // "g(2 3 )@10,0 ".
    std::string out;
    for (int i = 0; i < layer.GetCount(); ++i) {
        const C_VectorObject* object = layer.GetAt(i);
        if (object->GetCount() > 0) {
            out += "g(";
            for (int k = 0; k < object->GetCount(); ++k)
                out += std::to_string(IdOf(object->GetChild(k))) + " ";
            out += ")";
        } else {
            out += std::to_string(IdOf(object));
        }
        const POINT p = PositionOf(*object);
        out += "@" + std::to_string(p.x) + "," + std::to_string(p.y) + " ";
    }
    return out;
}

// A group that only points at objects of the layer.
struct Pointing {
    explicit Pointing(std::vector<C_VectorObject*> objects) {
        // The parent of the objects is left alone, so they still count as top-level ones. A
        // constructor cannot use ASSERT_TRUE, which returns from the function, hence EXPECT_TRUE.
        for (C_VectorObject* object : objects)
            EXPECT_TRUE(group.InsertChild(object));
    }
    // FALSE lets go of the objects without deleting them. They belong to the layer or to a record,
    // and must survive this group.
    ~Pointing() { group.RemoveAll(FALSE); }
    C_VectorObject group;
};

class ObjectEditorUndoTest : public ::testing::Test {
public:
    ObjectEditorUndoTest() { doc.Add({{0, 0, 4, 4}, {10, 0, 14, 4}, {20, 0, 24, 4}, {30, 0, 34, 4}}); }
    // Looks the object up at the time of the call, so the same index can mean another object once
    // an edit has inserted or removed something.
    C_VectorObject* At(int i) { return doc.layer.GetAt(i); }
    C_ObjectEditor& editor() { return doc.editor; }

    ScopedFrame frame;
    OneLayerDoc doc;
};

TEST_F(ObjectEditorUndoTest, EveryKindUndoesAndRedoes) {
    struct Case {
        const char* name;
        UndoKind kind;
        // An edit both pushes its record and changes the layer. Which comes first depends on the
        // maker, and the order in each lambda is part of what it needs.
        std::function<void(ObjectEditorUndoTest&)> edit;
        // The layer as the edit finds it, when not the four leaves.
        std::function<void(ObjectEditorUndoTest&)> prepare = nullptr;
    };
    const std::vector<Case> cases = {
        {"28 appended", UndoKind::ObjectsAdded,
         [](ObjectEditorUndoTest& t) {
             // The append maker is given no object, so the new leaf must already be at the end of
             // the layer when it runs.
             t.doc.layer.Add(new TestLeaf(9, {5, 5, 8, 8}));
             ASSERT_TRUE(t.editor().PushAppendRecord());
         }},
        {"29 grouped", UndoKind::ObjectsGrouped,
         [](ObjectEditorUndoTest& t) {
             C_ObjectArray& layer = t.doc.layer;
             C_VectorObject* selection = t.editor().GetSelection();
             // Selected against layer order, 2 before 0, so the record has to cope with a
             // selection that is not sorted by position.
             ASSERT_TRUE(selection->InsertChild(t.At(2)));
             ASSERT_TRUE(selection->InsertChild(t.At(0)));
             t.editor().UpdateOwners(selection, TRUE);
             auto* group = new C_VectorObject;
             for (int i = 0; i < selection->GetCount(); ++i) {
                 ASSERT_TRUE(group->InsertChild(selection->GetChild(i)));
                 selection->GetChild(i)->SetParent(group);
             }
             // The record is made while the members are still on the layer. Their places are noted
             // before this, since the removals below shift positions.
             ASSERT_TRUE(t.editor().PushGroupRecord(group));
             // The higher position goes first: taking out 0 before 2 would shift the second member
             // down to 1.
             layer.RemoveAt(2);
             layer.RemoveAt(0);
             layer.Add(group);
         }},
        {"29 ungrouped", UndoKind::ObjectsGrouped,
         [](ObjectEditorUndoTest& t) {
             C_ObjectArray& layer = t.doc.layer;
             C_VectorObject* group = t.At(1);
             C_VectorObject* a = group->GetChild(0);
             C_VectorObject* b = group->GetChild(1);
             // The members come back at 1 and 2, in place of the group.
             a->SetOwner(0, 1);
             b->SetOwner(0, 2);
             // Made while the group still has its members. The group is deleted below, so undo
             // cannot bring back that object and has to build a group anew.
             ASSERT_TRUE(t.editor().PushUngroupRecord(group));
             layer.RemoveAt(1);
             layer.InsertAt(1, a);
             layer.InsertAt(2, b);
             a->SetParent(nullptr);
             b->SetParent(nullptr);
             // The members must be detached before the delete, because they are on the layer again
             // and have to outlive the group.
             group->RemoveAll(FALSE);
             delete group;
         },
         [](ObjectEditorUndoTest& t) {
             C_ObjectArray& layer = t.doc.layer;
             // RemoveAt hands the object back alive. Taking 2 before 1 keeps the index 1 valid,
             // and the group then fills the gap at 1.
             C_VectorObject* b = layer.RemoveAt(2);
             C_VectorObject* a = layer.RemoveAt(1);
             auto* group = new C_VectorObject;
             for (C_VectorObject* member : {a, b}) {
                 ASSERT_TRUE(group->InsertChild(member));
                 member->SetParent(group);
             }
             layer.InsertAt(1, group);
         }},
        {"30 positions", UndoKind::ObjectPositions,
         [](ObjectEditorUndoTest& t) {
             Pointing moved({t.At(1), t.At(3)});
             t.editor().UpdateOwners(&moved.group, FALSE);
             // Pushed before the move, while the objects still stand at the positions that undo
             // has to bring back.
             ASSERT_TRUE(t.editor().PushPositionsRecord(&moved.group, nullptr));
             moved.group.MoveTo(40, 40);
         }},
        {"31 inserted", UndoKind::ObjectsDuplicated,
         [](ObjectEditorUndoTest& t) {
             auto* a = new TestLeaf(11, {1, 9, 3, 11});
             auto* b = new TestLeaf(12, {2, 9, 4, 11});
             t.doc.layer.Add(a);
             t.doc.layer.Add(b);
             Pointing copies({a, b});
             t.editor().UpdateOwners(&copies.group, FALSE);
             // Insertion is recorded after the copies are on the layer, removal before the objects
             // leave it. Both use the same kind, and undoing one is like redoing the other.
             ASSERT_TRUE(t.editor().PushInsertedRecord(&copies.group));
         }},
        {"31 removed", UndoKind::ObjectsDuplicated,
         [](ObjectEditorUndoTest& t) {
             Pointing doomed({t.At(3), t.At(0)});
             t.editor().UpdateOwners(&doomed.group, TRUE);
             ASSERT_TRUE(t.editor().PushRemovedRecord(&doomed.group));
             // RemoveAt does not delete, so the two leaves live on after leaving the layer and
             // undo can put them back.
             t.doc.layer.RemoveAt(3);
             t.doc.layer.RemoveAt(0);
         }},
        {"32 states", UndoKind::ObjectShapes,
         [](ObjectEditorUndoTest& t) {
             C_VectorObject* selection = t.editor().GetSelection();
             ASSERT_TRUE(selection->InsertChild(t.At(2)));
             ASSERT_TRUE(selection->InsertChild(t.At(1)));
             // The copy has to be taken before the moves, as it holds the state that undo returns
             // to.
             ASSERT_TRUE(t.editor().MakePendingCopy(TRUE));
             t.At(1)->MoveTo(7, 17);
             t.At(2)->MoveTo(8, 18);
             ASSERT_TRUE(t.editor().PushStateRecord(t.editor().GetPendingCopy()));
             // Pushing hands the pending copy over to the record, so the editor must no longer
             // hold it.
             EXPECT_EQ(t.editor().GetPendingCopy(), nullptr);
         }},
        {"33 one layer reversed", UndoKind::ObjectOrderA,
         [](ObjectEditorUndoTest& t) {
             ASSERT_TRUE(t.editor().PushReverseLayerRecord(FALSE, 0));
             // SetAt returns the object it displaces, so the nested calls swap the ends without
             // losing one: positions 0, 1, 2, 3 become 3, 2, 1, 0. Reversing again restores them,
             // so the record needs no objects.
             for (int i = 0, j = 3; i < j; ++i, --j)
                 t.doc.layer.SetAt(j, t.doc.layer.SetAt(i, t.At(j)));
         }},
        {"33 every layer reversed", UndoKind::ObjectOrderA,
         [](ObjectEditorUndoTest& t) {
             // TRUE covers the whole document. With its single layer the outcome equals the case
             // before, but the record is made with the other flag.
             ASSERT_TRUE(t.editor().PushReverseLayerRecord(TRUE, 0));
             for (int i = 0, j = 3; i < j; ++i, --j)
                 t.doc.layer.SetAt(j, t.doc.layer.SetAt(i, t.At(j)));
         }},
        {"34 selected reversed", UndoKind::ObjectOrderB,
         [](ObjectEditorUndoTest& t) {
             // The record takes over the array of positions. Reversing 0, 1 and 3 swaps the outer
             // two and leaves 1, the middle one, in place. Position 2 is not listed and stays too.
             ASSERT_TRUE(t.editor().PushReverseSelectedRecord(
                 0, std::unique_ptr<std::int32_t[]>(new std::int32_t[3]{0, 1, 3}), 3));
             t.doc.layer.SetAt(3, t.doc.layer.SetAt(0, t.At(3)));
         }},
        {"35 moved within the layer", UndoKind::ObjectZOrder,
         [](ObjectEditorUndoTest& t) {
             ASSERT_TRUE(t.editor().PushMoveInLayerRecord(0, 0, 2));
             t.doc.layer.Move(0, 2);
         }},
        {"36 replaced", UndoKind::ObjectsConverted,
         [](ObjectEditorUndoTest& t) {
             C_VectorObject* old = t.At(1);
             // The old leaf's place is set by hand, because the maker is called after the leaf has
             // left the layer and gets nothing but the object.
             old->SetOwner(0, 1);
             t.doc.layer.SetAt(1, new TestLeaf(20, {50, 50, 60, 60}));
             ASSERT_TRUE(t.editor().PushReplaceRecord(old));
         }},
        {"37 one replaced by several", UndoKind::ObjectsReplaced,
         [](ObjectEditorUndoTest& t) {
             C_ObjectArray& layer = t.doc.layer;
             C_VectorObject* old = t.At(1);
             old->SetOwner(0, 1);
             auto* a = new TestLeaf(21, {1, 20, 2, 21});
             auto* b = new TestLeaf(22, {3, 20, 4, 21});
             // These are the places the parts will have after the edit: two parts for one object,
             // so the leaves behind them move up by one.
             a->SetOwner(0, 1);
             b->SetOwner(0, 2);
             Pointing parts({a, b});
             ASSERT_TRUE(t.editor().PushReplaceManyRecord(old, &parts.group, TRUE));
             layer.RemoveAt(1);
             layer.InsertAt(1, a);
             layer.InsertAt(2, b);
         }},
        {"37 several replaced by one", UndoKind::ObjectsReplaced,
         [](ObjectEditorUndoTest& t) {
             C_ObjectArray& layer = t.doc.layer;
             auto* merged = new TestLeaf(30, {70, 70, 75, 75});
             merged->SetOwner(0, 1);
             Pointing parts({t.At(1), t.At(2)});
             t.editor().UpdateOwners(&parts.group, TRUE);
             // FALSE marks the opposite direction from the case above: the single object is the
             // new one and the group holds those being replaced.
             ASSERT_TRUE(t.editor().PushReplaceManyRecord(merged, &parts.group, FALSE));
             layer.RemoveAt(2);
             layer.RemoveAt(1);
             layer.InsertAt(1, merged);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneLayerDoc fresh;
        std::swap(doc.layer, fresh.layer);  // the fixture's layer goes with fresh
        doc.Add({{0, 0, 4, 4}, {10, 0, 14, 4}, {20, 0, 24, 4}, {30, 0, 34, 4}});
        // The previous case's layer stays alive in fresh until the iteration ends, so history and
        // selection are emptied while objects they may point at still exist.
        doc.undo.Clear();
        doc.editor.ClearSelection();
        if (c.prepare)
            c.prepare(*this);
        const std::string before = Describe(doc.layer);
        c.edit(*this);
        // An ASSERT inside a lambda leaves only that lambda, so the failure has to be checked here
        // before the layer is compared.
        if (HasFatalFailure())
            return;
        const std::string after = Describe(doc.layer);
        // Guards the checks below: an edit that left the text unchanged would let a do-nothing
        // undo pass.
        ASSERT_NE(after, before);
        ASSERT_EQ(doc.undo.GetCount(), 1);
        EXPECT_EQ(doc.undo.GetRecord(0)->m_kind, StoredUndoKind(c.kind));
        // The second round runs on records that undo and redo made themselves, not on the one from
        // the maker, so those must be complete as well.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(doc.Undo());
            EXPECT_EQ(Describe(doc.layer), before);
            EXPECT_EQ(doc.undo.GetRecord(0)->m_kind, StoredUndoKind(c.kind));
            ASSERT_TRUE(doc.Redo());
            EXPECT_EQ(Describe(doc.layer), after);
        }
        // Objects on the layer itself must have no parent, including members that came out of a
        // group along the way.
        for (int i = 0; i < doc.layer.GetCount(); ++i)
            EXPECT_EQ(doc.layer.GetAt(i)->GetParent(), nullptr) << i;
    }
}

// Undo of "New line object" takes the very line out and keeps it in the
// redo record; redo appends that object again, not a copy.
TEST_F(ObjectEditorUndoTest, NewLineObjectComesBackAsTheSameObject) {
    auto* line = new TestLeaf(40, {2, 2, 30, 3});
    doc.layer.Add(line);
    // The label is set before the push, since the record takes it at that moment. Undo must carry
    // it over to the redo record.
    editor().SetUndoLabel(IDS_LABEL_NEW_LINE_OBJECT);
    ASSERT_TRUE(editor().PushAppendRecord());
    std::string text;
    ASSERT_TRUE(LoadString(IDS_LABEL_NEW_LINE_OBJECT, text));
    EXPECT_EQ(doc.undo.GetRecord(0)->m_label, text);

    ASSERT_TRUE(doc.Undo());
    ASSERT_EQ(doc.layer.GetCount(), 4);
    EXPECT_EQ(doc.undo.GetRecord(0)->m_pObject, line);
    EXPECT_EQ(doc.undo.GetRecord(0)->m_label, text);
    ASSERT_TRUE(doc.Redo());
    ASSERT_EQ(doc.layer.GetCount(), 5);
    EXPECT_EQ(doc.layer.GetAt(4), line);
    // After redo the line is the layer's again and the record has let go of it, so the two do not
    // both hold it.
    EXPECT_EQ(doc.undo.GetRecord(0)->m_pObject, nullptr);
}

TEST_F(ObjectEditorUndoTest, RecordsThatDoNotFitAreRefused) {
    // No record means nothing to apply, which counts as success, unlike a record of a kind the
    // object editor does not handle.
    EXPECT_TRUE(editor().ApplyUndoRecord(nullptr));
    C_UndoSnapshot other;
    other.m_kind = StoredUndoKind(UndoKind::LayerImage);
    EXPECT_EQ(editor().MakeUndoRecord(&other), nullptr);
    EXPECT_FALSE(editor().ApplyUndoRecord(&other));
    // A move within the layer from a position the layer has not.
    ASSERT_TRUE(editor().PushMoveInLayerRecord(0, 7, 1));
    const std::string before = Describe(doc.layer);
    EXPECT_FALSE(doc.Undo());
    EXPECT_EQ(Describe(doc.layer), before);
    // A failed undo leaves the history where it was, so the record still counts as done.
    EXPECT_EQ(doc.undo.GetPosition(), 1);
}

TEST_F(ObjectEditorUndoTest, PendingCopyPutsTheObjectsBack) {
    C_VectorObject* selection = editor().GetSelection();
    // Both pointers name the originals, which remain usable until the pending copy is deleted near
    // the end of the test.
    C_VectorObject* first = At(1);
    C_VectorObject* second = At(3);
    ASSERT_TRUE(selection->InsertChild(second));
    ASSERT_TRUE(selection->InsertChild(first));
    ASSERT_TRUE(editor().MakePendingCopy(TRUE));
    // Sorted by place: the active child is the first.
    EXPECT_EQ(selection->GetChild(0), first);
    first->MoveTo(90, 90);
    second->MoveTo(80, 80);
    editor().RestorePendingCopy();
    EXPECT_EQ(PositionOf(*At(1)).x, 10);
    EXPECT_EQ(PositionOf(*At(3)).x, 30);
    // Restoring puts the copies on the layer in place of the edited objects, so pointers taken
    // earlier no longer name what is there. The selection is switched to the new objects as well.
    EXPECT_NE(At(1), first);
    EXPECT_EQ(selection->GetChild(0), At(1));
    EXPECT_EQ(selection->GetChild(1), At(3));
    // The edited objects are the copy group's now and go with it.
    EXPECT_EQ(editor().GetPendingCopy()->GetChild(0), first);
    editor().DeletePendingCopy();
    EXPECT_EQ(editor().GetPendingCopy(), nullptr);
    // The selection's own box must follow the restored leaves at 10 and 30, and not keep the
    // edited ones at 80 and 90.
    EXPECT_EQ(PositionOf(*selection).x, 10);
}

}  // namespace object_editor_undo_test
