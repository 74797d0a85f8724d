// The vector object model: the child list and its edge cases, deep copies
// and parents, the order of owners, bounds, edit modes and drags handed to
// the children, the hover flags over a tree, the cursors, the selection
// frame, and node editing through the object's node-edit path.

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "objects/BezierPath.h"
#include "objects/NodeEditPath.h"
#include "objects/VectorObject.h"
#include "objects/tests/PathTestUtil.h"
#include "objects/tests/PlacedLeaf.h"
#include "platform/gdi/DC.h"
#include "platform/testing/GuiApp.h"
#include "resources/ids/DocumentIds.h"

namespace vector_object_test {

namespace {

// A placed leaf that counts its instances, the edit outlines drawn, renders
// and transforms, and fails them when told.
class Box : public PlacedLeaf {
public:
    // Every construction and destruction is counted in live, including those of clones, so a test
    // can tell how many boxes a group created or deleted.
    explicit Box(RECT area = {0, 0, 0, 0}) : PlacedLeaf(area) { ++live; }
    ~Box() override { --live; }
    // A copy takes the bounds and the base properties but starts with fresh counters and no
    // failure set, so a clone of a box told to fail does not fail itself. The null result plays
    // the part of a copy that could not be made.
    C_VectorObject* Clone() const override {
        if (failClone)
            return nullptr;
        auto* copy = new Box(m_bounds);
        CopyBasePropertiesTo(copy);
        return copy;
    }
    // The right and bottom edges are outside, so (10, 10) misses a box of (0, 0, 10, 10). The
    // answer is a settable strength and not yes or no, so that overlapping boxes can be told apart
    // by the group's result.
    int HitTest(int x, int y, BOOL) override {
        return x >= m_bounds.left && x < m_bounds.right && y >= m_bounds.top && y < m_bounds.bottom ? hitValue
                                                                                                    : 0;
    }
    // Counts without drawing, so grey pixels found in the frame test cannot come from a box.
    int DrawEditOutline(CDC*, int, int, int, int, double) override {
        ++outlines;
        return 1;
    }
    BOOL TransformAndRender() override {
        // Counted before the result is given, so a render that fails is counted too.
        ++renders;
        return !failRender;
    }
    void SaveCorners() override { ++saves; }
    // Records the mapping: the source rectangle and the quadrilateral.
    BOOL TransformCorners(BOOL render, int l, int t, int r, int b, int x0, int y0, int x1, int y1, int x2,
                          int y2, int x3, int y3) override {
        // The arguments are kept before a failure is reported, so a test can also see what a
        // failing call was given.
        lastRender = render;
        from = {l, t, r, b};
        quad = {x0, y0, x1, y1, x2, y2, x3, y3};
        return !failTransform;
    }

    // As a hover of the node-edit path leaves it.
    void SetNodeEditCursor(int code) { m_nodeEditCursor = code; }

    bool failClone = false;
    bool failRender = false;
    bool failTransform = false;
    int saves = 0;
    BOOL lastRender = FALSE;
    RECT from{0, 0, 0, 0};
    // Empty until TransformCorners has been called. A test may clear it and later take an empty
    // list as proof that the box was not reached.
    std::vector<int> quad;
    int hitValue = 255;
    int outlines = 0;
    int renders = 0;
    // One count for all boxes in the process. It is not set back between tests, so a box leaked by
    // one test also fails the ones after it.
    static inline int live = 0;
};

// A group that owns boxes at the rectangles.
std::unique_ptr<C_VectorObject> GroupOf(std::initializer_list<RECT> areas) {
    auto group = std::make_unique<C_VectorObject>();
    for (const RECT& r : areas)
        EXPECT_TRUE(group->InsertChild(new Box(r)));
    return group;
}

// Gives null for an index out of range or a child that is no Box. The tests use the result without
// a check, so they may ask only for boxes they inserted.
Box* BoxAt(C_VectorObject& group, int i) {
    return dynamic_cast<Box*>(group.GetChild(i));
}

class VectorObjectTest : public ::testing::Test {
protected:
    // Runs after the test body has ended and its locals are destroyed, so nothing may be left. A
    // leak leaves the count above zero, a second deletion takes it below.
    void TearDown() override { EXPECT_EQ(Box::live, 0) << "every box is deleted exactly once"; }
};

}  // namespace

// ---- The child list ----------------------------------------------------------------

TEST_F(VectorObjectTest, ANewObjectIsAnEmptyVisibleGroup) {
    const C_VectorObject o;
    EXPECT_EQ(o.GetType(), kObjectKindGroup);
    EXPECT_EQ(o.GetCount(), 0);
    EXPECT_EQ(o.GetActiveChild(), -1);
    EXPECT_TRUE(o.IsVisible());
    EXPECT_EQ(o.GetOpacity(FALSE), 255);
    EXPECT_EQ(o.GetOpacity(TRUE), 255);
    EXPECT_EQ(o.GetBlendValue(FALSE), 0);
    EXPECT_STREQ(o.GetName(), "");
    EXPECT_EQ(o.GetBounds(), (RECT{0, 0, 0, 0}));
    EXPECT_FALSE(o.IsLeaf()) << "kind 0 without children is no leaf";
    // A plain group has no stroke or fill record and gives null, so code that walks a tree must
    // check before using them. Curve settings and shadow are there from the start with their
    // defaults.
    EXPECT_EQ(o.GetStrokeSettings(), nullptr);
    EXPECT_EQ(o.GetFillSettings(), nullptr);
    EXPECT_EQ(o.GetCurveSettings()->curveVisible, TRUE);
    EXPECT_EQ(o.GetCurveSettings()->rotateCharacters, TRUE);
    EXPECT_EQ(o.GetShadow()->opacity, 128);
}

TEST_F(VectorObjectTest, InsertRemoveAndTheActiveChild) {
    struct Row {
        const char* name;
        // How many boxes go in, which one is taken out, and which index is made active before
        // that. The last insertion would otherwise decide the active child.
        int count;        // boxes inserted first
        int removeIndex;  // -1: none
        int activeBefore;
        int expectCount;
        int expectActive;
    };
    // When a child is removed, the last remaining one becomes active: in the first row child 0 was
    // active and index 1 is active afterwards, not 0. The second row alone would not show this,
    // because there the active child itself moves from index 2 to 1.
    const Row rows[] = {
        {"removing the active first of three leaves the last of two active", 3, 0, 0, 2, 1},
        {"removing the middle one", 3, 1, 2, 2, 1},
        {"removing the only child", 1, 0, 0, 0, -1},
        {"nothing removed: the last inserted is active", 3, -1, 2, 3, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto group = std::make_unique<C_VectorObject>();
        std::vector<Box*> boxes;
        for (int i = 0; i < row.count; ++i) {
            boxes.push_back(new Box({i * 10, 0, i * 10 + 5, 5}));
            ASSERT_TRUE(group->InsertChild(boxes.back()));
        }
        group->SetActiveChild(row.activeBefore);
        std::unique_ptr<Box> removed;
        if (row.removeIndex >= 0) {
            // RemoveChild lets go of the box without deleting it, so the test has to take the
            // ownership. Without this the count of live boxes would not return to zero.
            removed.reset(boxes[row.removeIndex]);
            group->RemoveChild(removed.get());
            EXPECT_EQ(group->IndexOfChild(removed.get()), -1);
        }
        EXPECT_EQ(group->GetCount(), row.expectCount);
        EXPECT_EQ(group->GetActiveChild(), row.expectActive);
        // The later children moved down in order.
        int k = 0;
        // Walks the boxes in the order of insertion and skips the removed one, while k counts the
        // places in the shortened list.
        for (Box* b : boxes) {
            if (b != removed.get())
                EXPECT_EQ(group->GetChild(k++), b);
        }
    }
}

TEST_F(VectorObjectTest, InsertingAPresentChildOnlyMakesItActive) {
    auto group = GroupOf({{0, 0, 5, 5}, {10, 0, 15, 5}, {20, 0, 25, 5}});
    C_VectorObject* first = group->GetChild(0);
    // Inserting a child twice must not give it two places, since the group would then delete it
    // twice. The call still succeeds, and the active index moves from 2 to 0.
    ASSERT_TRUE(group->InsertChild(first));
    EXPECT_EQ(group->GetCount(), 3);
    EXPECT_EQ(group->GetActiveChild(), 0);
    EXPECT_TRUE(group->AddObject(first));
    EXPECT_EQ(group->GetCount(), 3);
    // A child removed that is not there changes nothing.
    Box stranger;
    // The stranger is a local of the test, so the group must neither delete it nor take the call
    // as a reason to drop one of its own children.
    group->RemoveChild(&stranger);
    EXPECT_EQ(group->GetCount(), 3);
    EXPECT_EQ(group->GetActiveChild(), 0);
}

TEST_F(VectorObjectTest, TheArrayGrowsKeepingInsertionOrderAndBounds) {
    auto group = std::make_unique<C_VectorObject>();
    std::vector<C_VectorObject*> inserted;
    // Forty insertions make the child array grow on the way. Each box has its own rectangle, and
    // the last one, (39, 78, 42, 79), decides the right and bottom edges of the expected bounds.
    for (int i = 0; i < 40; ++i) {
        inserted.push_back(new Box({i, 2 * i, i + 3, 2 * i + 1}));
        ASSERT_TRUE(group->InsertChild(inserted.back()));
    }
    ASSERT_EQ(group->GetCount(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(group->GetChild(i), inserted[i]);
    EXPECT_EQ(group->GetBounds(), (RECT{0, 0, 42, 79}));
    // Both ends of the range are checked: an index equal to the count and a negative one give null
    // and do not read outside the array.
    EXPECT_EQ(group->GetChild(40), nullptr);
    EXPECT_EQ(group->GetChild(-1), nullptr);
}

TEST_F(VectorObjectTest, SetActiveChildOutOfRangeGivesNone) {
    auto group = GroupOf({{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}});
    struct Row {
        int index;
        int active;
    };
    for (const Row& row : {Row{-2, -1}, Row{3, -1}, Row{-1, -1}, Row{0, 0}, Row{2, 2}}) {
        // Index 1 is set again before every case, so -1 afterwards shows that a bad index clears
        // the active child and does not leave the old one in place.
        group->SetActiveChild(1);
        // The call returns the index it was given even when that is out of range, so its result
        // must not be taken for the active child. GetActiveChild tells the truth.
        EXPECT_EQ(group->SetActiveChild(row.index), row.index);
        EXPECT_EQ(group->GetActiveChild(), row.active) << "index " << row.index;
    }
}

TEST_F(VectorObjectTest, ForgettingChildrenKeepsThemAliveAndTheArrayAllocated) {
    auto group = GroupOf({{0, 0, 1, 1}, {0, 0, 1, 1}});
    // The two boxes get new owners here because RemoveAll(FALSE) makes the group forget its
    // children without deleting them.
    std::unique_ptr<C_VectorObject> a(group->GetChild(0)), b(group->GetChild(1));
    group->RemoveAll(FALSE);
    EXPECT_EQ(group->GetCount(), 0);
    EXPECT_EQ(group->GetActiveChild(), -1);
    EXPECT_EQ(Box::live, 2) << "forgotten, not deleted";
    EXPECT_GT(group->GetCapacity(), 0);
    EXPECT_FALSE(group->AllocateChildren(3)) << "the array is still there";
    // TRUE also frees the array. The children were forgotten before, so there is nothing left to
    // delete here, and the next allocation can succeed.
    group->RemoveAll(TRUE);
    EXPECT_EQ(group->GetCapacity(), 0);
    ASSERT_TRUE(group->AllocateChildren(3));
    // The allocated places count as children at once although they hold null. Whoever allocates
    // has to fill them, and walking the list before that means meeting null children.
    EXPECT_EQ(group->GetCount(), 3);
    EXPECT_EQ(group->GetChild(2), nullptr);
    EXPECT_FALSE(group->AllocateChildren(1));
    // Has to cope with the three places that were never filled.
    group->RemoveAll(TRUE);
    EXPECT_TRUE(group->AllocateChildren(0)) << "nothing to allocate";
    EXPECT_EQ(group->GetCapacity(), 0);
    EXPECT_TRUE(group->AllocateChildren(-4));
}

TEST_F(VectorObjectTest, DestroyingAGroupDeletesItsTree) {
    auto outer = std::make_unique<C_VectorObject>();
    auto inner = GroupOf({{0, 0, 1, 1}, {2, 2, 3, 3}});
    outer->InsertChild(inner.release());
    outer->InsertChild(new Box({5, 5, 6, 6}));
    auto attached = std::make_unique<Box>();
    // The attached object belongs to the box it is set on and dies with it. With two boxes in the
    // inner group and one in the outer, it is the fourth in the count.
    outer->GetChild(1)->SetAttachedObject(std::move(attached));
    EXPECT_EQ(Box::live, 4);
    outer.reset();
    EXPECT_EQ(Box::live, 0);
}

TEST_F(VectorObjectTest, TakeChildrenSharesThePointersAndReparents) {
    auto source = GroupOf({{0, 0, 4, 4}, {6, 6, 9, 9}});
    source->SetActiveChild(1);
    source->GetChild(1)->GetHtml()->hyperlink = "page.html";
    C_VectorObject taker;
    taker.GetHtml()->hyperlink = "old";
    // Both groups now hold the same two pointers, and the children name the taker as their parent.
    // The active index, the bounds and the HTML record come along. The sharing must be undone
    // before the taker ends, or both groups would delete the children.
    ASSERT_TRUE(taker.TakeChildren(source.get(), TRUE));
    EXPECT_EQ(taker.GetChild(0), source->GetChild(0));
    EXPECT_EQ(taker.GetActiveChild(), 1);
    EXPECT_EQ(taker.GetBounds(), (RECT{0, 0, 9, 9}));
    EXPECT_EQ(taker.GetChild(0)->GetParent(), &taker);
    EXPECT_EQ(taker.GetHtml()->hyperlink, "page.html");
    taker.RemoveAll(FALSE);  // the source still owns them
    // The children still point to the taker, which ends before the source does, so their parent is
    // set back to the group that keeps them.
    for (int i = 0; i < source->GetCount(); ++i)
        source->GetChild(i)->SetParent(source.get());
}

TEST_F(VectorObjectTest, SortChildrenOrdersByLayerThenIndex) {
    auto group = GroupOf({{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}});
    // Layer and index of each child. The one with index 7 must come first because its layer is 0:
    // the index decides only between children of the same layer, here 2 before 5.
    const int owners[3][2] = {{1, 5}, {0, 7}, {1, 2}};
    for (int i = 0; i < 3; ++i)
        group->GetChild(i)->SetOwner(owners[i][0], owners[i][1]);
    group->SetActiveChild(2);
    group->SortChildren();
    const int expected[3][2] = {{0, 7}, {1, 2}, {1, 5}};
    for (int i = 0; i < 3; ++i) {
        int layer = -1, index = -1;
        group->GetChild(i)->GetOwner(&layer, &index);
        EXPECT_EQ(layer, expected[i][0]);
        EXPECT_EQ(index, expected[i][1]);
    }
    // Child 2, with owner (1, 2), was active and now lies at index 1. Sorting does not follow it
    // but makes the first child active, or none when the group is empty.
    EXPECT_EQ(group->GetActiveChild(), 0);
    C_VectorObject empty;
    empty.SortChildren();
    EXPECT_EQ(empty.GetActiveChild(), -1);
    group->SetChildrenOwner(4, 10);
    int layer = -1, index = -1;
    group->GetChild(2)->GetOwner(&layer, &index);
    EXPECT_EQ(layer, 4);
    // SetChildrenOwner gives all children the same layer and numbers them upwards from the start
    // index, so the third gets 10 + 2 = 12.
    EXPECT_EQ(index, 12);
}

TEST_F(VectorObjectTest, TheShapeQuestions) {
    auto single = GroupOf({{0, 0, 1, 1}});
    auto pair = GroupOf({{0, 0, 1, 1}, {0, 0, 1, 1}});
    EXPECT_TRUE(single->IsSingleTopLevel());
    EXPECT_TRUE(single->IsSingleLeaf());
    EXPECT_TRUE(single->IsSingleOfType(kObjectKindShape));
    EXPECT_FALSE(single->IsSingleOfType(kObjectKindText));
    // A container with one child does not count as a group here; the answer turns to yes with two.
    EXPECT_FALSE(single->IsGroup());
    EXPECT_TRUE(pair->IsGroup());
    EXPECT_FALSE(pair->IsSingleLeaf());
    EXPECT_TRUE(single->GetChild(0)->IsLeaf());
    // Under a parent a group is no root, so no single top level.
    single->SetParent(pair.get());
    // SetParent sets just the pointer upwards: the pair does not list or own this group. It is
    // still enough to make the questions for a top-level object say no and to move the root.
    EXPECT_FALSE(single->IsSingleLeaf());
    EXPECT_EQ(single->GetRoot(), pair.get());
    single->SetParent(nullptr);
    // The active leaf steps down through the active children.
    auto nested = std::make_unique<C_VectorObject>();
    // The nested group takes over the ownership, and the plain pointer is kept to change the
    // active child below.
    C_VectorObject* inner = single.release();
    nested->InsertChild(inner);
    EXPECT_EQ(nested->GetActiveLeaf(), inner->GetChild(0));
    inner->SetActiveChild(-1);
    // The walk down ends where there is no active child, so the result can be a group and not a
    // leaf.
    EXPECT_EQ(nested->GetActiveLeaf(), inner);
}

// ---- Copies --------------------------------------------------------------------------

TEST_F(VectorObjectTest, CloneCopiesTheTreeAndItsParents) {
    EXPECT_EQ(C_VectorObject().Clone(), nullptr) << "a group without children";

    auto group = GroupOf({{0, 0, 4, 4}, {5, 5, 8, 8}});
    // Inserting a child does not set its parent, so one is set by hand and the other left at null.
    // The clone has to keep that difference.
    group->GetChild(0)->SetParent(group.get());  // the second has no parent
    group->SetName("Pair");
    group->SetOwner(2, 3);
    group->SetOpacity(90, TRUE);
    group->SetActiveChild(0);
    const std::unique_ptr<C_VectorObject> copy(group->Clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetCount(), 2);
    EXPECT_NE(copy->GetChild(0), group->GetChild(0));
    // The parent is mapped to the copied group. Pointing to the original would tie the copy to an
    // object that may end before it.
    EXPECT_EQ(copy->GetChild(0)->GetParent(), copy.get());
    EXPECT_EQ(copy->GetChild(1)->GetParent(), nullptr);
    EXPECT_EQ(copy->GetChild(1)->GetBounds(), (RECT{5, 5, 8, 8}));
    EXPECT_STREQ(copy->GetName(), "Pair");
    EXPECT_EQ(copy->GetOpacity(TRUE), 90);
    EXPECT_EQ(copy->GetActiveChild(), 0);
    int layer = 0, index = 0;
    copy->GetOwner(&layer, &index);
    EXPECT_EQ(layer, 2);
    EXPECT_EQ(index, 3);
    // Two boxes in the original and two in the copy, so the children were copied and not shared.
    EXPECT_EQ(Box::live, 4);
}

TEST_F(VectorObjectTest, AFailingCloneLeavesNothingBehind) {
    auto group = GroupOf({{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}});
    // The last child fails, so two clones already exist when the copy breaks off, and the group
    // has to delete them before it returns null.
    BoxAt(*group, 2)->failClone = true;
    EXPECT_EQ(group->Clone(), nullptr);
    EXPECT_EQ(Box::live, 3) << "the clones made before the failure are gone";
}

TEST_F(VectorObjectTest, BasePropertiesGoDeepOrAreTaken) {
    C_VectorObject from;
    from.SetName("Star");
    from.SetVisible(FALSE);
    from.SetBlendValue(5, FALSE);
    from.SetHoverEnabled(TRUE);
    from.SetInvertDirection(TRUE);
    from.GetCurveSettings()->distanceFromCurve = 7;
    from.SetFileVersion(3);
    ASSERT_TRUE(from.CreateNodeEditPath());
    from.GetNodeEditPath()->AddSubPath(NewSubPath({{1, 1}, {9, 1}, {9, 9}}, true));
    from.SetAttachedObject(std::make_unique<Box>(RECT{1, 2, 3, 4}));

    // Given: a deep copy of path and attached object.
    C_VectorObject to;
    // The target gets an attached box of its own first, to show that the copy deletes what it
    // replaces. Afterwards two boxes are alive, one at each object and not three.
    to.SetAttachedObject(std::make_unique<Box>());
    ASSERT_TRUE(from.CopyBasePropertiesTo(&to));
    EXPECT_STREQ(to.GetName(), "Star");
    EXPECT_FALSE(to.IsVisible());
    EXPECT_EQ(to.GetBlendValue(FALSE), 5);
    EXPECT_TRUE(to.IsHoverEnabled());
    EXPECT_TRUE(to.GetInvertDirection());
    EXPECT_EQ(to.GetCurveSettings()->distanceFromCurve, 7);
    EXPECT_EQ(to.GetFileVersion(), 3);
    ASSERT_NE(to.GetNodeEditPath(), nullptr);
    EXPECT_NE(to.GetNodeEditPath(), from.GetNodeEditPath());
    ASSERT_EQ(to.GetNodeEditPath()->GetSubPathCount(), 1);
    EXPECT_EQ(Anchors(to.GetNodeEditPath()->GetSubPath(0))[2], (POINT{9, 9}));
    ASSERT_NE(to.GetAttachedObject(), nullptr);
    EXPECT_NE(to.GetAttachedObject(), from.GetAttachedObject());
    EXPECT_EQ(to.GetAttachedObject()->GetBounds(), (RECT{1, 2, 3, 4}));
    EXPECT_EQ(Box::live, 2);

    // Taken: the kind too, and the node-edit path moves over.
    Box leaf;
    // Remembered before the taking, because the source gives null afterwards. The same address at
    // the taker shows that the path was moved and not copied.
    C_NodeEditPath* path = from.GetNodeEditPath();
    C_VectorObject taker;
    taker.CopyBaseProperties(&leaf);
    EXPECT_EQ(taker.GetType(), kObjectKindShape);
    // This direction changes its argument: the node-edit path leaves the source.
    // CopyBasePropertiesTo above copied it and left the source as it was. The kind is taken as
    // well, so the taker turns from shape back to group.
    taker.CopyBaseProperties(&from);
    EXPECT_EQ(taker.GetType(), kObjectKindGroup);
    EXPECT_EQ(taker.GetNodeEditPath(), path);
    EXPECT_EQ(from.GetNodeEditPath(), nullptr);
    EXPECT_STREQ(taker.GetName(), "Star");

    // An attached object of ours goes when the other has none.
    C_VectorObject plain;
    taker.SetAttachedObject(std::make_unique<Box>());
    // Counted after the new box is attached, so the difference of one is exactly that box.
    const int before = Box::live;
    taker.CopyBaseProperties(&plain);
    EXPECT_EQ(taker.GetAttachedObject(), nullptr);
    EXPECT_EQ(Box::live, before - 1);
}

// ---- Bounds, moves and edit modes -------------------------------------------------

TEST_F(VectorObjectTest, TheInvalidRectIsTheBoundsGrownBy32) {
    struct Row {
        int mode;
        RECT expected;
    };
    // Bounds (10, 10, 20, 20); dragged by (+5, +1).
    const Row rows[] = {
        {kObjectEditNone, {-22, -22, 52, 52}},
        {kObjectEditDrag, {-17, -21, 57, 53}},
        {kObjectEditMove, {-17, -21, 57, 53}},
        {kObjectEditProperties, {-22, -22, 52, 52}},
    };
    for (const Row& row : rows) {
        auto group = GroupOf({{10, 10, 20, 20}});
        // The mode is set before the drag, since it decides whether the offset counts. In the two
        // dragging modes the grown rectangle (-22, -22, 52, 52) moves by (5, 1) to (-17, -21, 57,
        // 53); in the others the drag does not show.
        group->SetEditMode(row.mode);
        group->DragTo(0, 0, 5, 1, 0);
        EXPECT_EQ(group->GetInvalidRect(), row.expected) << "mode " << row.mode;
        group->SetEditMode(kObjectEditNone);
    }
}

TEST_F(VectorObjectTest, LeavingADragModeCommitsTheMoveOfEveryChild) {
    struct Row {
        int mode;
        bool moves;
    };
    for (const Row& row :
         {Row{kObjectEditDrag, true}, Row{kObjectEditMove, true}, Row{kObjectEditProperties, false}}) {
        SCOPED_TRACE(row.mode);
        auto group = GroupOf({{0, 0, 4, 4}, {10, 5, 12, 9}});
        group->SetEditMode(row.mode);
        EXPECT_EQ(group->GetEditMode(), row.mode);
        // The offset is the second point less the first, (4 - 1, 6 - 1) = (3, 5). The drag bounds
        // show it at once, while the bounds themselves wait until the mode is left.
        group->DragTo(1, 1, 4, 6, 0);
        if (row.moves)
            EXPECT_EQ(group->GetDragBounds(), (RECT{3, 5, 15, 14}));
        EXPECT_EQ(group->GetBounds(), (RECT{0, 0, 12, 9})) << "nothing moved yet";
        // Going back to no edit mode is what makes the move final, and the children leave the mode
        // together with the group. From the property mode the drag is dropped.
        group->SetEditMode(kObjectEditNone);
        EXPECT_EQ(group->GetEditMode(), kObjectEditNone);
        EXPECT_EQ(BoxAt(*group, 0)->GetEditMode(), kObjectEditNone);
        const RECT expected = row.moves ? RECT{3, 5, 15, 14} : RECT{0, 0, 12, 9};
        EXPECT_EQ(group->GetBounds(), expected);
        EXPECT_EQ(BoxAt(*group, 1)->GetBounds(), row.moves ? (RECT{13, 10, 15, 14}) : (RECT{10, 5, 12, 9}));
    }
}

TEST_F(VectorObjectTest, GroupMovesKeepEachChildsOffset) {
    struct Row {
        const char* name;
        // Each way of moving starts from a new pair with the bounds (2, 2, 14, 11). Checking the
        // first child together with the group's bounds shows that the second child kept its
        // distance.
        void (*move)(C_VectorObject&);
        RECT first;
        RECT group;
    };
    const Row rows[] = {
        {"MoveTo", [](C_VectorObject& g) { g.MoveTo(20, 30); }, {20, 30, 24, 34}, {20, 30, 32, 39}},
        {"SetPosition", [](C_VectorObject& g) { g.SetPosition(20, 30); }, {20, 30, 24, 34}, {20, 30, 32, 39}},
        {"MoveBy", [](C_VectorObject& g) { g.MoveBy(-2, 3); }, {0, 5, 4, 9}, {0, 5, 12, 14}},
        {"NudgeForDuplicate",
         [](C_VectorObject& g) { g.NudgeForDuplicate(); },
         {12, 12, 16, 16},
         {12, 12, 24, 21}},
        // Centre (8, 4) of (2, 2, 14, 11) brought to (0, 0).
        {"MoveCentreTo", [](C_VectorObject& g) { g.MoveCentreTo(0, 0); }, {-6, -4, -2, 0}, {-6, -4, 6, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto group = GroupOf({{2, 2, 6, 6}, {10, 7, 14, 11}});
        row.move(*group);
        EXPECT_EQ(group->GetChild(0)->GetBounds(), row.first);
        EXPECT_EQ(group->GetBounds(), row.group);
    }
    auto group = GroupOf({{2, 2, 6, 6}, {10, 7, 14, 11}});
    POINT centre{0, 0};
    EXPECT_EQ(group->GetCentre(&centre), &centre);
    // Half the height of 9 is cut to 4, so the centre is (2 + 6, 2 + 4) = (8, 6). MoveCentreTo(0,
    // 0) therefore shifts everything by (-8, -6).
    EXPECT_EQ(centre, (POINT{8, 6}));
    EXPECT_EQ(PositionOf(*group), (POINT{2, 2}));
}

TEST_F(VectorObjectTest, UpdateBoundsExOfAnUnknownKindChangesNothing) {
    auto group = GroupOf({{1, 1, 3, 3}});
    // The child is moved without the group's knowledge, so the group's stored bounds are out of
    // date until an update is asked for. A kind the update does not know returns FALSE and leaves
    // them so.
    BoxAt(*group, 0)->MoveTo(50, 50);
    EXPECT_FALSE(group->UpdateBoundsEx(2, FALSE, 0));
    EXPECT_EQ(group->GetBounds(), (RECT{1, 1, 3, 3}));
    EXPECT_TRUE(group->UpdateBounds());
    EXPECT_EQ(group->GetBounds(), (RECT{50, 50, 52, 52}));
    group->RemoveAll(TRUE);
    // Without children the bounds go back to all zeros and do not keep the last rectangle.
    group->UpdateBounds();
    EXPECT_EQ(group->GetBounds(), (RECT{0, 0, 0, 0}));
}

TEST_F(VectorObjectTest, HitTestAndRenderingGoToEveryChild) {
    // The first two boxes overlap at (7, 7), where the group gives the larger strength, 200, and
    // not that of the first box hit. At (2, 2) only the first box is there.
    auto group = GroupOf({{0, 0, 10, 10}, {5, 5, 15, 15}, {20, 0, 30, 10}});
    BoxAt(*group, 0)->hitValue = 40;
    BoxAt(*group, 1)->hitValue = 200;
    EXPECT_EQ(group->HitTest(7, 7, FALSE), 200) << "the largest";
    EXPECT_EQ(group->HitTest(2, 2, FALSE), 40);
    EXPECT_EQ(group->HitTest(17, 17, FALSE), 0);

    EXPECT_TRUE(group->TransformAndRender());
    BoxAt(*group, 1)->failRender = true;
    EXPECT_FALSE(group->TransformAndRender());
    // Two passes were made. The second one stopped at the failing middle child, so the first box
    // was rendered twice and the third just in the first pass.
    EXPECT_EQ(BoxAt(*group, 0)->renders, 2);
    EXPECT_EQ(BoxAt(*group, 2)->renders, 1) << "the first failure stops the rest";

    C_Image image;
    EXPECT_EQ(group->Composite(&image, &image, nullptr, 1, 0), 3);
    group->SetVisible(FALSE);
    EXPECT_EQ(group->Composite(&image, &image, nullptr, 1, 0), 0);
}

TEST_F(VectorObjectTest, TransformsMapEveryChildFromTheSavedBounds) {
    auto group = GroupOf({{0, 0, 10, 10}, {20, 5, 30, 25}});
    // Has to come before the transform: it stores the group's bounds as the source rectangle and
    // has every child save its corners.
    group->SaveBoundsForDrag();
    EXPECT_EQ(group->GetTransformStartBounds(), (RECT{0, 0, 30, 25}));
    EXPECT_EQ(BoxAt(*group, 1)->saves, 1);
    ASSERT_TRUE(group->TransformAll(TRUE, 1, 2, 3, 4, 5, 6, 7, 8));
    // The child is given the rectangle of the whole group, not its own (20, 5, 30, 25). All
    // children share one mapping, which keeps them in their places relative to each other.
    EXPECT_EQ(BoxAt(*group, 1)->from, (RECT{0, 0, 30, 25}));
    EXPECT_EQ(BoxAt(*group, 1)->quad, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(BoxAt(*group, 1)->lastRender);
    BoxAt(*group, 0)->failTransform = true;
    // Cleared so that an empty list afterwards shows that this box was not called again.
    BoxAt(*group, 1)->quad.clear();
    EXPECT_FALSE(group->TransformAll(FALSE, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(BoxAt(*group, 1)->quad.empty()) << "the first failure stops the rest";
}

TEST_F(VectorObjectTest, SizingCommandsMapEachChildOntoItsNewRectangle) {
    struct Row {
        const char* name;
        BOOL (*size)(C_VectorObject&);
        RECT second;  // the new rectangle of the child at (20, 5, 30, 25); the active one is 4 x 6
    };
    // The number chooses what is taken from the active child: 0 the width, 1 the height, 2 both.
    // The upper left corner stays, so from (20, 5) the width 4 gives a right edge of 24 and the
    // height 6 a bottom edge of 11.
    const Row rows[] = {
        {"same width", [](C_VectorObject& g) { return g.MakeSameSizeAsActive(0); }, {20, 5, 24, 25}},
        {"same height", [](C_VectorObject& g) { return g.MakeSameSizeAsActive(1); }, {20, 5, 30, 11}},
        {"same size", [](C_VectorObject& g) { return g.MakeSameSizeAsActive(2); }, {20, 5, 24, 11}},
        {"set size", [](C_VectorObject& g) { return g.SetSize(7, 9); }, {20, 5, 27, 14}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto group = GroupOf({{20, 5, 30, 25}, {1, 1, 5, 7}});
        ASSERT_EQ(group->GetActiveChild(), 1);
        ASSERT_TRUE(row.size(*group));
        Box* box = BoxAt(*group, 0);
        EXPECT_EQ(box->saves, 1);
        // Unlike in TransformAll, the source is the child's own rectangle, because each child is
        // resized in its place.
        EXPECT_EQ(box->from, (RECT{20, 5, 30, 25}));
        const RECT& n = row.second;
        // The corners go round the new rectangle: upper left, upper right, lower right, lower
        // left. Another order would turn or mirror the object.
        EXPECT_EQ(box->quad,
                  (std::vector<int>{n.left, n.top, n.right, n.top, n.right, n.bottom, n.left, n.bottom}));
    }
    C_VectorObject empty;
    EXPECT_FALSE(empty.MakeSameSizeAsActive(2)) << "no active child";
}

TEST_F(VectorObjectTest, NamesAndAppearanceFlags) {
    C_VectorObject o;
    o.SetName("Kept");
    o.SetNameFromResource(1);  // no such string
    EXPECT_STREQ(o.GetName(), "Kept");
    o.SetNameFromResource(IDS_LABEL_OBJECT_MOVE);
    EXPECT_STREQ(o.GetName(), "Object move");

    // The two opacities and the two blend values all differ, so a copy that mixes up the pairs
    // fails as well.
    C_VectorObject from;
    from.SetVisible(FALSE);
    from.SetOpacity(10, FALSE);
    from.SetOpacity(20, TRUE);
    from.SetBlendValue(3, FALSE);
    from.SetBlendValue(4, TRUE);
    from.SetPaintMode(2);
    from.SetInvertDirection(TRUE);
    from.SetHoverEnabled(TRUE);
    o.CopyAppearanceFlags(&from);
    EXPECT_FALSE(o.IsVisible());
    EXPECT_EQ(o.GetOpacity(FALSE), 10);
    EXPECT_EQ(o.GetOpacity(TRUE), 20);
    EXPECT_EQ(o.GetBlendValue(FALSE), 3);
    EXPECT_EQ(o.GetBlendValue(TRUE), 4);
    EXPECT_EQ(o.GetPaintMode(), 2);
    EXPECT_TRUE(o.GetInvertDirection());
    EXPECT_TRUE(o.IsHoverEnabled());
    EXPECT_STREQ(o.GetName(), "Object move") << "the name is no appearance flag";
}

// ---- Hover --------------------------------------------------------------------------

TEST_F(VectorObjectTest, HoverFlagsAreSetDownAndFoundAnywhereBelow) {
    auto outer = GroupOf({{0, 0, 1, 1}});
    auto inner = GroupOf({{0, 0, 1, 1}, {0, 0, 1, 1}});
    // Kept because the outer group takes the ownership in the next line.
    C_VectorObject* innerRaw = inner.get();
    outer->InsertChild(inner.release());
    EXPECT_FALSE(outer->IsHoverEnabled());
    // Only the second child's child has the flag.
    innerRaw->GetChild(1)->SetHoverEnabled(TRUE);
    // The outer group's own flag was not set: the question goes down the tree. A caller therefore
    // cannot learn from it which object has the flag.
    EXPECT_TRUE(outer->IsHoverEnabled());
    EXPECT_FALSE(outer->GetChild(0)->IsHoverEnabled());
    outer->SetShowHover(TRUE);
    EXPECT_TRUE(innerRaw->GetChild(0)->IsShowingHover()) << "set on every descendant";
    outer->SetShowHover(FALSE);
    EXPECT_FALSE(outer->IsShowingHover());
    // Set at the top and passed to every level, so the leaf that was switched on by itself is
    // switched off too.
    outer->SetHoverEnabled(FALSE);
    EXPECT_FALSE(innerRaw->GetChild(1)->IsHoverEnabled());
}

// ---- Cursors and node editing ---------------------------------------------------------

TEST_F(VectorObjectTest, CursorForEachActionAndNodeEditCode) {
    struct Row {
        int action;
        bool nodeEdited;
        int nodeCursor;
        int expected;  // -5: left untouched
    };
    // Actions 1 to 5 have cursors of their own and win over the node-edit code, as the last row
    // shows. Otherwise the code decides for a node-edited object: 2 to 12 in these rows give the
    // code plus 94, so 8 gives 102, while 1, 13 and 14 give 93 to 95. Codes 0 and 15 fall back to
    // 103, the cursor of code 9.
    const Row rows[] = {
        {1, false, 0, 112}, {2, false, 0, 113}, {3, false, 0, 114}, {4, false, 0, 13},  {5, false, 0, 115},
        {0, false, 0, -5},  {7, false, 3, -5},  {0, true, 1, 93},   {0, true, 2, 96},   {0, true, 3, 97},
        {0, true, 8, 102},  {0, true, 9, 103},  {0, true, 10, 104}, {0, true, 12, 106}, {0, true, 13, 94},
        {0, true, 14, 95},  {0, true, 0, 103},  {0, true, 15, 103}, {4, true, 1, 13},
    };
    for (const Row& row : rows) {
        Box object({0, 0, 5, 5});
        if (row.nodeEdited) {
            ASSERT_TRUE(object.CreateNodeEditPath());
            object.GetNodeEditPath()->AddSubPath(NewSubPath({{0, 0}, {50, 0}, {50, 50}}, true));
            object.GetNodeEditPath()->GetSubPath(0)->SetSelected(TRUE);
        }
        object.SetNodeEditCursor(row.nodeCursor);
        // A value that no row expects as a real cursor, so an output that was not written can be
        // recognised.
        int cursor = -5;
        object.GetCursorForHit(row.action, &cursor);
        EXPECT_EQ(cursor, row.expected) << "action " << row.action << " code " << row.nodeCursor;
    }
}

TEST_F(VectorObjectTest, NodeEditingFollowsAttachedObjectsAndNeedsAPath) {
    // The box stands for a text with a curve attached. Node editing asked of the text is carried
    // out on the attached object.
    Box text({0, 0, 5, 5});
    text.SetAttachedObject(std::make_unique<Box>(RECT{0, 0, 100, 100}));
    auto* curve = dynamic_cast<Box*>(text.GetAttachedObject());
    int action = -1, cursor = -1;
    // Without a path on the curve all four calls give FALSE, and the outputs keep their values, so
    // a caller must look at the result before using them.
    EXPECT_FALSE(text.NodeEditHitTest(1.0, 10, 10, 0, 0, 0, &action, &cursor));
    EXPECT_EQ(action, -1);
    EXPECT_FALSE(text.NodeEditButtonDown(1.0, 10, 10, 0, 0, 0));
    EXPECT_FALSE(text.NodeEditDrag(1.0, 10, 10));
    EXPECT_FALSE(text.NodeEditButtonUp(1.0, 10, 10));
    EXPECT_FALSE(text.IsNodeEdited());

    ASSERT_TRUE(curve->CreateNodeEditPath());
    EXPECT_TRUE(text.IsNodeEdited());
    curve->GetNodeEditPath()->AddSubPath(NewSubPath({{10, 10}, {60, 10}, {60, 60}}, true));
    // Empty space under the Add pen: select, cursor 9.
    ASSERT_TRUE(text.NodeEditHitTest(1.0, 200, 200, 0, 0, 0, &action, &cursor));
    EXPECT_EQ(action, kPathActMarquee);
    EXPECT_EQ(cursor, 9);
    EXPECT_EQ(curve->GetNodeEditCursor(), 9) << "kept by the object that is node-edited";
    EXPECT_EQ(text.GetNodeEditCursor(), 0);
    int shown = 0;
    // The text's own code is 0, but the question follows the attached object too and finds its
    // code 9, which gives 103.
    text.GetCursorForHit(kObjectActionNodeEdit, &shown);
    EXPECT_EQ(shown, 103);

    // A group of one leaf reaches it; ending asks that leaf.
    auto group = GroupOf({{0, 0, 1, 1}});
    EXPECT_FALSE(group->IsNodeEdited());
    EXPECT_FALSE(group->EndNodeEdit());
    // The leaf had no path until now, so the group said it was not node-edited and there was
    // nothing to end. With a path on its one leaf the group answers for it.
    ASSERT_TRUE(group->GetChild(0)->CreateNodeEditPath());
    EXPECT_TRUE(group->IsNodeEdited());
}

// ---- The selection frame ----------------------------------------------------------------

namespace {

// A white surface with a context on it.
struct Surface {
    Surface(int width, int height) {
        TestGuiApp();
        // The image is made and filled before it is selected, because the context paints on it
        // from then on.
        bitmap.GetImage() = QImage(width, height, QImage::Format_RGB32);
        bitmap.GetImage().fill(0xFFFFFF);
        dc.SelectObject(&bitmap);
    }
    // Painting has to end before the image can be read, and the bitmap is selected again so that
    // drawing can go on. The mask removes the top byte, which is not part of the colour.
    QRgb At(int x, int y) {
        dc.SelectObject(nullptr);  // ends painting
        dc.SelectObject(&bitmap);
        return bitmap.GetImage().pixel(x, y) & 0xFFFFFF;
    }
    // Counts the exact frame grey, with both ends included. Nothing is clipped, so the row and the
    // range must lie on the surface.
    int GreyPixelsInRow(int y, int from, int to) {
        int n = 0;
        for (int x = from; x <= to; ++x)
            n += At(x, y) == 0x808080u;
        return n;
    }
    // Declared before the context so that it is destroyed after it; the context has the bitmap
    // selected until the end.
    CBitmap bitmap;
    CDC dc;
};

}  // namespace

TEST_F(VectorObjectTest, SelectionFrameByEditMode) {
    struct Row {
        const char* name;
        int count;  // children: (10, 10, 20, 20) and (30, 12, 40, 22)
        int mode;
        bool frame;    // grey dashes along the group's frame
        // Looked for in row 11, one above the active child's top at 12, and from x 29 to 40. The
        // sides of the group's frame lie at 7 and 42, so grey found there belongs to the active
        // child.
        bool active;   // grey dots along the active child's frame
        int outlines;  // edit outlines drawn by each child
    };
    const Row rows[] = {
        {"one object", 1, kObjectEditNone, true, false, 0},
        {"two objects: the active one dotted", 2, kObjectEditNone, true, true, 0},
        {"dragged: the edit outline instead", 2, kObjectEditDrag, false, false, 1},
        {"moved: the edit outline instead", 2, kObjectEditMove, false, false, 1},
        {"property sheet open: nothing", 2, kObjectEditProperties, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto group = std::make_unique<C_VectorObject>();
        group->InsertChild(new Box({10, 10, 20, 20}));
        if (row.count == 2)
            group->InsertChild(new Box({30, 12, 40, 22}));
        group->SetEditMode(row.mode);
        Surface s(60, 40);
        group->DrawSelectionFrame(&s.dc, 0, 0, 60, 40, 1.0);
        // The frame: the bounds grown by 3, right and bottom edges included.
        const int right = row.count == 2 ? 42 : 22;
        // Two objects reach down to 22, which grown by 3 is 25, so the last row is 24. One object
        // ends at 20 and has its last row at 22.
        const int bottom = row.count == 2 ? 24 : 22;
        EXPECT_EQ(s.GreyPixelsInRow(7, 7, right) > 0, row.frame);
        EXPECT_EQ(s.GreyPixelsInRow(bottom, 7, right) > 0, row.frame);
        if (row.frame) {
            // A solid line would fill all the pixels from 7 to the right edge, 16 of them for one
            // object. The rows just outside the frame must be clear, which fixes its place to the
            // pixel.
            EXPECT_LT(s.GreyPixelsInRow(7, 7, right), right - 7 + 1) << "dash-dot, not solid";
            EXPECT_EQ(s.GreyPixelsInRow(6, 0, 59), 0);
            EXPECT_EQ(s.GreyPixelsInRow(bottom + 1, 0, 59), 0);
        }
        // The active (last inserted) child grown by 1: row 11 from 29 to 40.
        EXPECT_EQ(s.GreyPixelsInRow(11, 29, 40) > 0, row.active);
        EXPECT_EQ(BoxAt(*group, 0)->outlines, row.outlines);
        group->SetEditMode(kObjectEditNone);
    }
    // At zoom 2 the frame doubles.
    auto group = GroupOf({{10, 10, 20, 20}});
    Surface s(60, 60);
    // The frame starts at 7 in document units and so at 14 on the surface, and it ends at 23 * 2 -
    // 1 = 45. Row 7, its place at zoom 1, must stay clear.
    group->DrawSelectionFrame(&s.dc, 0, 0, 60, 60, 2.0);
    EXPECT_GT(s.GreyPixelsInRow(14, 14, 45), 0);
    EXPECT_EQ(s.GreyPixelsInRow(7, 0, 59), 0);
}

// ---- The node-editing path -------------------------------------------------------------

namespace {

// Holds Alt down for the application while it lives.
class AltHeld {
public:
    AltHeld() {
        TestGuiApp();
        m_window.resize(10, 10);
        // The path reads the application's keyboard state, not an argument, so a real key event is
        // sent to a window.
        QTest::keyPress(&m_window, Qt::Key_Alt, Qt::AltModifier);
    }
    // Released in the destructor so that the key also goes up when an assertion leaves the test
    // early. Otherwise Alt would still be down for the tests that follow.
    ~AltHeld() { QTest::keyRelease(&m_window, Qt::Key_Alt, Qt::NoModifier); }
    // A copy would release the key a second time, or while the first object should still hold it.
    AltHeld(const AltHeld&) = delete;
    AltHeld& operator=(const AltHeld&) = delete;

private:
    QWindow m_window;
};

// An object in node editing whose path is a closed triangle (10, 10) (60, 10)
// (60, 60), selected; node 1 carries the corner mark when asked.
std::unique_ptr<Box> Triangle(bool cornerMarked) {
    auto object = std::make_unique<Box>(RECT{10, 10, 61, 61});
    EXPECT_TRUE(object->CreateNodeEditPath());
    // The mark goes into the node's type value. Without it the value is 0, a plain anchor.
    const int type = cornerMarked ? C_BezierNode::kCornerMark : 0;
    object->GetNodeEditPath()->AddSubPath(
        NewSubPath({{10, 10}, {60, 10, 0, 0, 0, 0, 0, type}, {60, 60}}, true));
    object->GetNodeEditPath()->GetSubPath(0)->SetSelected(TRUE);
    return object;
}

}  // namespace

TEST_F(VectorObjectTest, NodeEditingMovesCornerAnchorsInsteadOfDeletingThem) {
    struct Row {
        const char* name;
        bool cornerMarked;
        int action;
        int cursor;
        POINT to;                    // dragged there after a press at (60, 10)
        std::vector<POINT> anchors;  // after the release
    };
    // Both rows press at the same anchor with Alt held. The mark alone decides whether the anchor
    // goes, leaving two, or stays and follows the mouse.
    const Row rows[] = {
        {"a plain anchor is deleted", false, kPathActDeleteAnchor, 8, {60, 10}, {{10, 10}, {60, 60}}},
        {"a corner-marked anchor is moved",
         true,
         kPathActMoveAnchor,
         9,
         {70, 20},
         {{10, 10}, {70, 20}, {60, 60}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Box> object = Triangle(row.cornerMarked);
        // Made after the object and inside the loop, so the key is down for the hover, the press
        // and the release of one row and goes up before the next triangle is built.
        const AltHeld alt;
        int action = -1, cursor = -1;
        ASSERT_TRUE(object->NodeEditHitTest(1.0, 60, 10, 0, 0, 0, &action, &cursor));
        EXPECT_EQ(action, row.action);
        EXPECT_EQ(cursor, row.cursor);
        ASSERT_TRUE(object->NodeEditButtonDown(1.0, 60, 10, 0, 0, 0));
        // The row for the deleted anchor has its target at the press point and gets no drag.
        if (row.to.x != 60) {
            // A step in between makes sure that the moves are not added up: after (65, 15) and
            // (70, 20) the anchor must be at (70, 20), the place of the mouse.
            ASSERT_TRUE(object->NodeEditDrag(1.0, 65, 15));
            ASSERT_TRUE(object->NodeEditDrag(1.0, row.to.x, row.to.y));
        }
        ASSERT_TRUE(object->NodeEditButtonUp(1.0, row.to.x, row.to.y));
        const C_NodeEditPath* path = object->GetNodeEditPath();
        ASSERT_EQ(path->GetSubPathCount(), 1);
        EXPECT_EQ(Anchors(path->GetSubPath(0)), row.anchors);
        EXPECT_TRUE(path->GetSubPath(0)->IsSelected()) << "the release selects every sub-path";
    }
}

TEST_F(VectorObjectTest, TheNodeEditingPathUsesItsOwnToolValues) {
    TestGuiApp();
    C_NodeEditPath path;
    path.AddSubPath(NewSubPath({{10, 10}, {60, 10}, {60, 60}}, true));
    path.GetSubPath(0)->SetSelected(TRUE);
    C_PathToolEvent e;
    InitEditEvent(e, 2.0, 60, 10);
    // Tool mode and radius are given values that the node-editing path must replace with its own.
    // The zoom comes from the caller and must stay.
    e.toolMode = 6;
    e.searchRadius = 3;
    path.OnToolHover(e);
    EXPECT_EQ(e.toolMode, 1) << "the Add pen";
    EXPECT_EQ(e.zoom, 2.0);
    EXPECT_EQ(e.searchRadius, 10);
    EXPECT_EQ(e.contrastThreshold, 100);
    EXPECT_EQ(e.fitTolerance, 2.0);
    EXPECT_EQ(e.isolationThreshold, 10.0);
    EXPECT_EQ(e.snapToNearerEdges, 1);
    EXPECT_EQ(e.alt, 0);
    EXPECT_EQ(e.action, kPathActMoveAnchor) << "no keys: the Add pen moves the anchor";
    EXPECT_EQ(e.savedInHandle.x, 1.0);

    // Alt and Ctrl over an anchor clone the sub-path under the Add pen;
    // node editing changes the anchor instead.
    QWindow window;
    // One key event with both modifiers is enough to make the application report Alt and Ctrl as
    // held.
    QTest::keyPress(&window, Qt::Key_Control, Qt::AltModifier | Qt::ControlModifier);
    // The first hover has written into the event, so it is set up anew before it is used again.
    InitEditEvent(e, 1.0, 60, 10);
    path.OnToolHover(e);
    // The key goes up before anything is checked, so the state is restored whatever the checks
    // say.
    QTest::keyRelease(&window, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(e.alt, 1);
    EXPECT_EQ(e.ctrl, 1);
    EXPECT_EQ(e.action, kPathActRenewHandles);
    EXPECT_EQ(e.cursor, 11);
}

}  // namespace vector_object_test
