/*
 * Checks the undo history through a fake owner, then through a real layered image, and last the
 * snapshot record on its own. On an undo the manager asks its owner for a reverse record, has the
 * old record applied and leaves the reverse in its slot, so a redo is the same exchange in the
 * other direction. The position counts the records currently in effect: those below it can be
 * undone, those from it upward redone. The record tests settle who frees what: a record frees what
 * it holds unless it was told to forget it or has handed it on.
 */
#include <gtest/gtest.h>

#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "document/UndoSnapshot.h"
#include "document/tests/DocumentTestSupport.h"
#include "platform/Pages.h"

namespace {

// A page-editor stand-in: the reverse of a record is a record with the same
// label and value; a record whose value B is -1 cannot be applied.
class FakeEditorDoc : public C_UndoEditorDoc {
public:
    C_UndoSnapshot* MakeReverseUndoRecord(C_UndoSnapshot& record) override {
        // A value B of -2 stands for a record that has no reverse, which makes the undo fail. It
        // is separate from -1, where the reverse exists but applying fails.
        if (record.m_valueB == -2)
            return nullptr;
        // Value B is not copied, so a failure marker does not carry over to the reverse.
        auto* reverse = new C_UndoSnapshot;
        reverse->m_label = record.m_label;
        reverse->m_value = record.m_value;
        return reverse;
    }
    BOOL ApplyUndoRecord(C_UndoSnapshot& record) override {
        // The label is logged before the result is decided, so refused records show up in the list
        // as well.
        applied.push_back(record.m_label);
        return record.m_valueB == -1 ? FALSE : TRUE;
    }
    void RefreshAfterUndo() override { ++refreshes; }
    std::vector<std::string> applied;
    int refreshes = 0;
};

std::unique_ptr<C_UndoSnapshot> Record(const std::string& label, int value = 0, int valueB = 0) {
    auto r = std::make_unique<C_UndoSnapshot>();
    r->m_label = label;
    r->m_value = value;
    r->m_valueB = valueB;
    return r;
}

std::vector<std::string> Labels(const C_HistoryList& list) {
    std::vector<std::string> labels;
    for (const auto& item : list.items)
        labels.push_back(item.label);
    return labels;
}

// Member order matters: doc is declared before manager, so manager is destroyed first, while the
// owner it points to still exists. The manager starts unattached, and a test that wants history
// has to call Attach first.
class UndoManagerTest : public DocumentTest {
protected:
    void Attach(int limit) { manager.AttachEditorDoc(&doc, limit); }
    void Push(std::initializer_list<const char*> labels) {
        for (const char* l : labels)
            manager.Push(Record(l));
    }
    FakeEditorDoc doc;
    C_UndoManager manager;
};

// Without an attached owner the limit is 0, and a pushed record is dropped instead of stored.
TEST_F(UndoManagerTest, UndoIsOffWithoutALimit) {
    EXPECT_EQ(manager.GetLevelLimit(), 0);
    manager.Push(Record("a"));
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_FALSE(manager.HasHistory());
}

// The limit counts states, including the one before the first record, so a limit of n keeps n - 1
// records. With 1 the record goes at once, and the base label changes because the true initial
// state can no longer be reached.
TEST_F(UndoManagerTest, LimitOneKeepsNothing) {
    Attach(1);
    manager.Push(Record("a"));
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_EQ(manager.GetBaseLabel(), IDS_OLDEST_STATE);
}

TEST_F(UndoManagerTest, LimitThreeKeepsTheTwoNewest) {
    Attach(3);
    Push({"1", "2", "3", "4", "5"});
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(manager.GetPosition(), 2);
    C_HistoryList list;
    manager.FillHistoryList(list);
    // The list runs from newest to oldest and ends with a line for the state below all records.
    EXPECT_EQ(Labels(list), (std::vector<std::string>{"5", "4", "Oldest state"}));
    EXPECT_EQ(list.items[0].data, 2);
    EXPECT_EQ(list.items[2].data, 0);
    EXPECT_EQ(list.selected, 0);
    EXPECT_GT(host.paletteUpdates, 0);
}

TEST_F(UndoManagerTest, EveryPushUpdatesThePalettes) {
    Attach(10);
    const int before = host.paletteUpdates;
    Push({"a", "b"});  // far below the limit: nothing trimmed
    EXPECT_EQ(host.paletteUpdates, before + 2);
}

// The reverse keeps the label, so after one undo and one redo the list reads as before. The second
// Redo fails because position 2 is already the end.
TEST_F(UndoManagerTest, UndoRedoSwapInTheReverseRecords) {
    Attach(10);
    Push({"a", "b"});
    EXPECT_TRUE(manager.Undo());
    EXPECT_EQ(manager.GetPosition(), 1);
    EXPECT_TRUE(manager.CanRedo());
    EXPECT_EQ(doc.applied.back(), "b");
    EXPECT_TRUE(manager.Redo());
    EXPECT_EQ(manager.GetPosition(), 2);
    EXPECT_FALSE(manager.Redo());
    C_HistoryList list;
    manager.FillHistoryList(list);
    EXPECT_EQ(Labels(list), (std::vector<std::string>{"b", "a", "Initial state"}));
}

TEST_F(UndoManagerTest, PushAfterUndoDropsTheRedoRecords) {
    Attach(10);
    Push({"a", "b", "c"});
    // Two undos bring the position from 3 to 1. The push then cuts off "b" and "c" and puts "d" at
    // index 1.
    manager.Undo();
    manager.Undo();
    manager.Push(Record("d"));
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(manager.GetRecord(1)->m_label, "d");
    EXPECT_FALSE(manager.CanRedo());
}

TEST_F(UndoManagerTest, LoweringTheLimitDropsRedoRecordsFirst) {
    Attach(10);
    Push({"a", "b", "c", "d", "e"});
    manager.Undo();
    manager.Undo();            // position 3 of 5
    manager.SetLevelLimit(4);  // keep 3: the two redo records go, newest first
    EXPECT_EQ(manager.GetCount(), 3);
    EXPECT_EQ(manager.GetPosition(), 3);
    EXPECT_EQ(manager.GetBaseLabel(), IDS_INITIAL_STATE);
    // Now position and count are both 3, so there is no redo record left to give up. The oldest
    // record "a" goes instead, "b" moves to index 0 and the base becomes the oldest state.
    manager.SetLevelLimit(3);
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(manager.GetRecord(0)->m_label, "b");
    EXPECT_EQ(manager.GetBaseLabel(), IDS_OLDEST_STATE);

    C_UndoManager undone;
    undone.AttachEditorDoc(&doc, 10);
    for (const char* l : {"a", "b", "c"})
        undone.Push(Record(l));
    for (int i = 0; i < 3; ++i)
        undone.Undo();
    undone.SetLevelLimit(2);  // everything undone: trimmed from the end
    // Only "a" remains, as a redo record. No state below it was lost, so the base is still the
    // initial state.
    EXPECT_EQ(undone.GetCount(), 1);
    EXPECT_EQ(undone.GetPosition(), 0);
    EXPECT_EQ(undone.GetBaseLabel(), IDS_INITIAL_STATE);
}

TEST_F(UndoManagerTest, GoToStateStopsAtTheFirstFailure) {
    Attach(10);
    manager.Push(Record("a"));
    manager.Push(Record("b", 0, -1));  // cannot be applied
    manager.Push(Record("c"));
    // The arguments are the position to start from and the one to reach. "c" is undone, 3 to 2,
    // then "b" refuses and the move ends there. The owner is still refreshed once, since one step
    // did take effect.
    EXPECT_FALSE(manager.GoToState(3, 0));
    EXPECT_EQ(manager.GetPosition(), 2);
    EXPECT_EQ(doc.refreshes, 1);
    EXPECT_EQ(manager.GetRecord(1)->m_label, "b");  // left in place
    EXPECT_TRUE(manager.GoToState(2, 3));
    EXPECT_EQ(manager.GetPosition(), 3);
    const int updates = host.paletteUpdates;
    // A move to the same position succeeds and updates the palettes, but the owner gets no
    // refresh.
    EXPECT_TRUE(manager.GoToState(3, 3));
    EXPECT_EQ(host.paletteUpdates, updates + 1);
    EXPECT_EQ(doc.refreshes, 2);  // not told for no move

    manager.Push(Record("x", 0, -2));  // no reverse record
    EXPECT_FALSE(manager.Undo());
    EXPECT_EQ(manager.GetPosition(), 4);
}

TEST_F(UndoManagerTest, CollapsedHistoryShowsARunAsOneLine) {
    Attach(20);
    manager.Push(Record("Open", 0));
    manager.Push(Record("Brush", 7));
    manager.Push(Record("Brush", 7));
    manager.Push(Record("Brush", 7));
    manager.Push(Record("Fill", 0));
    manager.Push(Record("Fill", 0));
    C_HistoryList list;
    manager.FillHistory(list, TRUE);
    // Neighbouring records merge when label and value match and the value is not 0. The three
    // "Brush" records with 7 become one line, while the two "Fill" records with 0 stay apart.
    EXPECT_EQ(Labels(list), (std::vector<std::string>{"Fill", "Fill", "Brush", "Open", "Initial state"}));
    // A merged line leads to the end of its run: "Open" is position 1 and the brush records are 2
    // to 4, so the data is 4.
    EXPECT_EQ(list.items[2].data, 4);

    // One Edit/Undo step takes back the whole run.
    host.collapsed = true;
    // The two "Fill" records are single steps, 6 to 5 to 4. The third step crosses the whole brush
    // run, 4 to 1, and RedoStep crosses it back. These calls follow the host's setting, not the
    // argument given to FillHistory.
    EXPECT_TRUE(manager.UndoStep());
    EXPECT_TRUE(manager.UndoStep());
    EXPECT_EQ(manager.GetPosition(), 4);
    EXPECT_TRUE(manager.UndoStep());
    EXPECT_EQ(manager.GetPosition(), 1);
    EXPECT_TRUE(manager.RedoStep());
    EXPECT_EQ(manager.GetPosition(), 4);

    // Standing inside a run, collapsing first redoes to its end.
    manager.GoToState(4, 2);
    manager.FillHistory(list, TRUE);
    EXPECT_EQ(manager.GetPosition(), 4);
    EXPECT_EQ(list.items[list.selected].label, "Brush");

    host.collapsed = false;
    manager.GoToState(4, 0);
    // At position 0 there is nothing to undo. The redo then takes back only "Open", 0 to 1.
    EXPECT_FALSE(manager.UndoStep());
    EXPECT_TRUE(manager.RedoStep());
    EXPECT_EQ(manager.GetPosition(), 1);
}

TEST_F(UndoManagerTest, RecordsCanBeTakenOutAndCopied) {
    Attach(20);
    Push({"a", "b", "c", "d"});
    // The pointers have to be copied while "b" and "c" are still in the history, because
    // RemoveRecords takes them out of it.
    C_UndoSnapshot** copy = manager.CopyRecordPointers(1, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy[0]->m_label, "b");
    std::vector<std::unique_ptr<C_UndoSnapshot>> taken = manager.RemoveRecords(1, 2);
    EXPECT_EQ(manager.GetCount(), 2);
    // Both removed records lay below position 4, so the position drops by two and "d" stays the
    // current record.
    EXPECT_EQ(manager.GetPosition(), 2);
    EXPECT_EQ(manager.GetRecord(1)->m_label, "d");
    EXPECT_EQ(manager.GetCurrentRecord()->m_label, "d");
    // The taken records now belong to a parent record.
    C_UndoSnapshot parent;
    parent.SetChildRecords(copy, 2);
    // Without the release, both taken and parent would delete the same two records at the end of
    // the test.
    for (std::unique_ptr<C_UndoSnapshot>& record : taken)
        (void)record.release();  // the parent holds them now
    EXPECT_EQ(parent.m_childCount, 2);
    // The index names a record and the position counts records, so making index 0 current gives
    // position 1.
    manager.SetCurrentIndex(0);
    EXPECT_EQ(manager.GetPosition(), 1);
    manager.Clear();
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_EQ(manager.GetRecord(0), nullptr);
}

// Every record the manager drops (trimmed, cut off by a push, replaced by
// its reverse, or all at once) is freed once; records taken out are the
// caller's. Each record holds an object that counts itself.
TEST_F(UndoManagerTest, DroppedRecordsAreFreedOnce) {
    // The counter is shared by all fake objects, so the checks compare against its value at the
    // start instead of 0.
    const int before = FakeObject::live;
    auto holding = [](const char* label) {
        std::unique_ptr<C_UndoSnapshot> r = Record(label);
        r->m_pObject = new FakeObject({0, 0, 1, 1}, {0, 0, 0});
        return r;
    };
    Attach(3);  // keeps two records
    for (const char* l : {"a", "b", "c", "d"})
        manager.Push(holding(l));
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(FakeObject::live, before + 2);
    ASSERT_TRUE(manager.Undo());  // "d" gives way to its reverse
    // The reverse made by the fake owner holds no object, so only the one in "c" is left.
    EXPECT_EQ(FakeObject::live, before + 1);
    manager.Push(holding("e"));  // cuts off the redo
    EXPECT_EQ(manager.GetCount(), 2);
    EXPECT_EQ(FakeObject::live, before + 2);
    {
        // The arguments are the first index and a count. "c" leaves the history but stays alive
        // until taken goes out of scope, which is when the counter falls to the one object in "e".
        std::vector<std::unique_ptr<C_UndoSnapshot>> taken = manager.RemoveRecords(0, 1);
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0]->m_label, "c");
        EXPECT_EQ(FakeObject::live, before + 2);
    }
    EXPECT_EQ(FakeObject::live, before + 1);
    manager.SetLevelLimit(0);  // undo off: everything goes
    EXPECT_EQ(manager.GetCount(), 0);
    // With undo off, the manager still takes ownership of a pushed record and frees it at once, so
    // the counter returns to its start value.
    manager.Push(holding("f"));
    EXPECT_EQ(FakeObject::live, before);
}

// The second attach is ignored as a whole, so its limit of 9 does not replace 5 either. A negative
// limit is likewise ignored, unlike 0, which turns undo off.
TEST_F(UndoManagerTest, AttachingASecondOwnerIsIgnored) {
    Attach(5);
    FakeEditorDoc other;
    manager.AttachEditorDoc(&other, 9);
    EXPECT_EQ(manager.GetLevelLimit(), 5);
    manager.SetLevelLimit(-1);
    EXPECT_EQ(manager.GetLevelLimit(), 5);
}

// The layered image as owner dispatches by record kind; kind 9 has no
// handler of its own, so the test lends it one.
C_UndoSnapshot* OffsetReverse(C_LayeredImage& image, C_UndoSnapshot& record) {
    auto* reverse = new C_UndoSnapshot;
    // The reverse needs the same kind, or the redo would not find its way back to these handlers.
    reverse->m_kind = record.m_kind;
    // This reads the offset in force now, so the reverse has to be made before OffsetApply
    // overwrites it.
    reverse->m_selectionOffset = image.GetSelectionOffset();
    return reverse;
}
BOOL OffsetApply(C_LayeredImage& image, C_UndoSnapshot& record) {
    image.SetSelectionOffset(record.m_selectionOffset);
    return TRUE;
}

TEST_F(UndoManagerTest, LayeredImageUndoesThroughTheKindHandlers) {
    FakeDocument document;
    C_LayeredImage image;
    image.AttachDocument(&document);
    auto* unknown = new C_UndoSnapshot;
    unknown->m_kind = 9;
    image.GetUndoManager().Push(std::unique_ptr<C_UndoSnapshot>(unknown));
    EXPECT_FALSE(image.GetUndoManager().Undo());  // no handler for the kind

    RegisterUndoKind(UndoKind::Unused, {OffsetReverse, OffsetApply});
    auto* record = new C_UndoSnapshot;
    record->m_kind = 9;
    record->m_selectionOffset = {5, 6};
    image.GetUndoManager().Push(std::unique_ptr<C_UndoSnapshot>(record));
    image.SetSelectionOffset({9, 9});
    // The record that failed is still at index 0, so the new one is at index 1 and only that one
    // is undone. The undo sets x to 5 and keeps 9 in the reverse, which the redo brings back.
    EXPECT_TRUE(image.GetUndoManager().GoToState(2, 1));
    EXPECT_EQ(image.GetSelectionOffset().x, 5);
    EXPECT_EQ(document.updates.back().hint, kHintAfterUndo);
    EXPECT_TRUE(image.GetUndoManager().Redo());
    EXPECT_EQ(image.GetSelectionOffset().x, 9);
    // The handler table outlives the image, so the kind is emptied again for whatever runs
    // afterwards.
    RegisterUndoKind(UndoKind::Unused, {nullptr, nullptr});
}

class UndoSnapshotTest : public DocumentTest {};

// Clear has to cope with a record that never held anything and leave its fields at their empty
// values.
TEST_F(UndoSnapshotTest, ClearOnAFreshRecord) {
    C_UndoSnapshot r;
    r.Clear();
    EXPECT_EQ(r.m_label, "");
    EXPECT_EQ(r.m_value, 0);
    EXPECT_EQ(r.m_pPath, nullptr);
    EXPECT_EQ(r.m_hasPrintAreas, 0);
}

TEST_F(UndoSnapshotTest, HeldLayersObjectsAndChildrenAreFreed) {
    const int before = FakeObject::live;
    {
        C_UndoSnapshot r;
        ASSERT_TRUE(r.AllocLayerArray(2));
        r.m_pLayers[0] = new C_ImageLayer;
        r.m_pLayers[0]->Add(new FakeObject({0, 0, 1, 1}, {0, 0, 0}));
        r.m_pObject = new FakeObject({0, 0, 1, 1}, {0, 0, 0});
        ASSERT_TRUE(r.AllocLayerStates(3));
        FillGrey(r.m_pLayerStates[2]->mask, 3, 3, 1);
        // The pointer array comes from AllocPages, as in the other tests that build one by hand,
        // because the record takes over the array along with the children.
        auto** children = static_cast<C_UndoSnapshot**>(AllocPages(2 * sizeof(C_UndoSnapshot*)));
        children[0] = new C_UndoSnapshot;
        children[1] = new C_UndoSnapshot;
        children[1]->m_pPath = std::make_unique<C_CompoundPath>();
        r.SetChildRecords(children, 2);
        ASSERT_TRUE(r.StorePalette(r.m_image1));
        // The temporary array is gone by the next statement, so reading back 5 only works if the
        // record keeps its own copy.
        ASSERT_TRUE(r.SetIndexArray(2, std::array<std::int32_t, 2>{4, 5}.data()));
        EXPECT_EQ(r.m_pIndexArray[1], 5);
        // The two live objects are the one inside the held layer and the one held directly. Both
        // must go when r leaves the scope.
        EXPECT_EQ(FakeObject::live, before + 2);
    }
    EXPECT_EQ(FakeObject::live, before);
}

TEST_F(UndoSnapshotTest, ForgottenLayersAndChildrenStayAlive) {
    C_ImageLayer layer;
    C_UndoSnapshot child;
    {
        C_UndoSnapshot r;
        ASSERT_TRUE(r.AllocLayerArray(1));
        r.m_pLayers[0] = &layer;
        // The layer and the child live on the stack, so r must let go of both before the scope
        // ends, or its destructor would delete memory that did not come from new.
        r.ForgetLayers();
        auto** children = static_cast<C_UndoSnapshot**>(AllocPages(sizeof(C_UndoSnapshot*)));
        children[0] = &child;
        r.SetChildRecords(children, 1);
        r.ForgetChildRecords();
    }
    EXPECT_NE(layer.GetProps(), nullptr);

    C_UndoSnapshot a, b;
    auto** children = static_cast<C_UndoSnapshot**>(AllocPages(sizeof(C_UndoSnapshot*)));
    children[0] = new C_UndoSnapshot;
    a.SetChildRecords(children, 1);
    // The move has to empty a, otherwise both records would free the same child and array.
    b.MoveChildRecordsFrom(a);
    EXPECT_EQ(a.m_childCount, 0);
    EXPECT_EQ(a.m_pChildRecords, nullptr);
    EXPECT_EQ(b.m_childCount, 1);
}

TEST_F(UndoSnapshotTest, PrintAreasMoveBetweenDocumentAndRecord) {
    C_LayeredImage image;
    image.GetPrintAreas().Add(new C_PrintArea{"one", {}, 1, 1});
    image.GetPrintAreas().Add(new C_PrintArea{"two", {}, 2, 2});
    image.SetSelectedPrintArea(1);
    C_UndoSnapshot r;
    // Taking the areas also remembers the selected index, 1 here, and leaves the document with no
    // areas and a selection of -1.
    r.TakePrintAreasFrom(image);
    EXPECT_EQ(image.GetPrintAreas().GetCount(), 0);
    EXPECT_EQ(image.GetSelectedPrintArea(), -1);
    EXPECT_EQ(r.m_printAreaCount, 2);
    image.GetPrintAreas().Add(new C_PrintArea{"new", {}, 3, 3});
    // Restoring replaces what the document has by then, so "new" disappears and "one" and "two"
    // return with their old selection.
    r.RestorePrintAreas(image);
    ASSERT_EQ(image.GetPrintAreas().GetCount(), 2);
    EXPECT_EQ(image.GetPrintAreas().GetAt(1)->name, "two");
    EXPECT_EQ(image.GetSelectedPrintArea(), 1);
    r.Clear();  // the areas belong to the document again
    EXPECT_EQ(image.GetPrintAreas().GetAt(0)->name, "one");

    C_UndoSnapshot empty;
    // A record without areas stands for a document without any, so restoring it clears the list
    // and the selection.
    empty.RestorePrintAreas(image);
    EXPECT_EQ(image.GetPrintAreas().GetCount(), 0);
    EXPECT_EQ(image.GetSelectedPrintArea(), -1);
}

TEST_F(UndoSnapshotTest, ObjectPlacesResolveAgainstTheLayers) {
    auto image = MakeImage(4, 4, {0, 0, 0});
    auto* object = new FakeObject({1, 2, 3, 3}, {0, 0, 0});
    image->GetLayer(0)->Add(object);
    C_UndoSnapshot entries;
    // The second entry ends in 5, which matches no object in the layer. Such an entry resolves to
    // null while the call as a whole still succeeds.
    entries.m_pObjectEntries.reset(new C_UndoObjectEntry[2]{{0, 0, 0, 0}, {0, 0, 0, 5}});
    entries.m_objectCount = 2;
    C_UndoSnapshot resolved;
    ASSERT_TRUE(resolved.ResolveObjectPointers(*image, entries));
    EXPECT_EQ(resolved.m_pObjectPointers[0], object);
    EXPECT_EQ(resolved.m_pObjectPointers[1], nullptr);
    int layer = -1, index = -1;
    object->GetOwner(&layer, &index);
    EXPECT_EQ(layer, 0);
    EXPECT_EQ(index, 0);
    C_UndoSnapshot offsets;
    // The second slot is null, so the count is cut to 1 to keep it out of the offset pass.
    resolved.m_objectCount = 1;  // only the resolved one
    ASSERT_TRUE(offsets.StoreOffsetsOfPointers(resolved));
    // The stored offset is the object's upper left corner, 1 and 2 from the rectangle {1, 2, 3,
    // 3}.
    EXPECT_EQ(offsets.m_pObjectEntries[0].x, 1);
    EXPECT_EQ(offsets.m_pObjectEntries[0].y, 2);
    resolved.ReleaseObjectPointers();  // the object stays with its layer
    EXPECT_EQ(image->GetLayer(0)->GetAt(0), object);
}

}  // namespace
