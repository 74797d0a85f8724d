// The Object menu's commands on the layered image: which layers Select All
// and Invert reach, when the commands are enabled, the layout, order, group,
// duplicate, delete and shape steps with their undo and redo, node editing
// and the enable queries that end it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "document/tests/DocumentTestSupport.h"

namespace object_commands_test {

using Query = BOOL (C_LayeredImage::*)();
using Command = void (C_LayeredImage::*)();

// Fixes the zoom at 1, so the mouse coordinates in the node edit test need no scaling: a press at
// 5, 5 falls on the top-left corner of A.
struct ZoomOne : C_ObjectView {
    double GetZoomScale() const override { return 1.0; }
};

// Each test works on a freshly built image and reads the result back as text: Layers() gives the
// stacking order, Selected() the selection, Steps() and LastKind() the undo history. Tests that
// loop over rows and change the image call Build() again for each row, so no row sees the undo
// steps or moved shapes of the one before. The inherited host is not rebuilt, so its counters keep
// growing across rows and are compared as differences.
class ObjectCommandsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        Build();
    }
    // A canvas of 100 x 80 with two layers: A, B, E on the bottom one, C, D
    // on the top one, which is active.
    void Build() {
        // The old image is destroyed before the new one is made; assigning straight away would
        // keep both alive for a moment. From here until they are set again below, selection and
        // the shape pointers refer to objects of the old image.
        doc.reset();
        doc = std::make_unique<C_LayeredImage>();
        doc->AttachDocument(&document);
        C_Image pixels;
        FillRgb(pixels, 100, 80, {200, 200, 200});
        ASSERT_TRUE(doc->SetFromImage(pixels, 72.0, 0, FALSE, nullptr));
        // Layer 1 has to exist before C and D can be placed on it.
        AddLayer(*doc, 0, 0, 100, 80, {90, 90, 90});
        a = Place(0, {5, 5, 15, 15}, "A");
        b = Place(0, {30, 5, 40, 20}, "B");
        e = Place(0, {50, 60, 60, 70}, "E");
        c = Place(1, {60, 30, 80, 40}, "C");
        d = Place(1, {10, 50, 20, 60}, "D");
        // Set explicitly because the tests with acrossLayers at 0 expect exactly C and D to be in
        // scope.
        doc->SetActiveLayerIndex(1);
        // Borrowed from the image, so it has to be fetched again after every rebuild.
        selection = doc->GetObjectSelection();
        // An ASSERT in a helper leaves only the helper. Called from SetUp() the failure also skips
        // the test body, but called from inside a test the body carries on.
        ASSERT_NE(selection, nullptr);
    }
    void TearDown() override {
        // Ends the image before the base class tears down. Left to the member destructors, it
        // would go only afterwards.
        doc.reset();
        DocumentTest::TearDown();
    }
    // Appends a new shape to the layer, so the order of the calls in Build() is the stacking
    // order, bottom first. The returned pointer is for comparing identities; the tests never
    // delete it.
    TestShape* Place(int layer, RECT area, const char* name) {
        auto* object = new TestShape(area);
        object->SetName(name);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(doc->GetLayer(layer)->Add(object));
        return object;
    }
    // Searches the top level of each layer, bottom layer first, and returns the first match.
    // Members of a group are not found. With duplicates the order matters: after A is copied to
    // the top layer, 'A' still gives the original on the bottom one.
    C_VectorObject* Named(char name) const {
        for (int l = 0; l < doc->GetLayerCount(); ++l)
            for (int i = 0; i < doc->GetLayer(l)->GetCount(); ++i)
                if (doc->GetLayer(l)->GetAt(i)->GetName() == std::string(1, name))
                    return doc->GetLayer(l)->GetAt(i);
        return nullptr;
    }
    // The last letter becomes the active object.
    void Select(const std::string& names) {
        // Only the selection is emptied; the shapes stay in their layers. An empty string
        // therefore means that nothing is selected.
        selection->RemoveAll(FALSE);
        for (char n : names)
            ASSERT_TRUE(selection->InsertChild(Named(n)));
    }
    // Writes a group as its members in parentheses, recursively, so a group of B and C reads
    // "(BC)" and can be told from B and C lying side by side.
    static std::string NameOf(const C_VectorObject* object) {
        if (object->GetCount() == 0)
            return object->GetName();
        std::string names = "(";
        for (int i = 0; i < object->GetCount(); ++i)
            names += NameOf(object->GetChild(i));
        return names + ")";
    }
    // The selection is itself an object whose children are the selected ones. Walking the children
    // here, instead of passing it to NameOf(), keeps the outer parentheses away.
    std::string Selected() const {
        std::string names;
        for (int i = 0; i < selection->GetCount(); ++i)
            names += NameOf(selection->GetChild(i));
        return names;
    }
    std::string Layer(int index) const {
        std::string names;
        for (int i = 0; i < doc->GetLayer(index)->GetCount(); ++i)
            names += NameOf(doc->GetLayer(index)->GetAt(i));
        return names;
    }
    // Bottom layer, bar, top layer, each from its lowest object to its highest. A fresh image
    // reads "ABE|CD".
    std::string Layers() const { return Layer(0) + "|" + Layer(1); }
    POINT At(char name) const { return PositionOf(*Named(name)); }
    // Building the image records nothing, so this is 0 after Build() and a test may compare with a
    // plain 1 after its first command.
    int Steps() const { return doc->GetUndoManager().GetPosition(); }
    // Reads through the current record, so a step must exist. That is why many tests check Steps()
    // with ASSERT first.
    int LastKind() const { return doc->GetUndoManager().GetCurrentRecord()->m_kind; }
    // The state comes back through the argument. The return value, which tells whether node
    // editing is available, is ignored here.
    BOOL Editing() {
        BOOL editing = FALSE;
        doc->IsNodeEditing(editing);
        return editing;
    }

    TestAppearanceHost appearance;
    // Collects the repaint requests of the image in invalidated and updates, which the last two
    // tests read.
    FakeDocument document;
    ZoomOne view;
    std::unique_ptr<C_LayeredImage> doc;
    // The shapes as first made. A snapshot step may leave another object in their place, so tests
    // of such steps look the object up through its layer and use these pointers only to show that
    // nothing was replaced.
    TestShape *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
    C_VectorObject* selection = nullptr;
};

TEST_F(ObjectCommandsTest, SelectAllAndInvertReachTheLayersInScope) {
    struct Row {
        const char* name;
        int across;
        const char* before;
        Command command;
        const char* after;
    };
    // Results come in layer order, bottom first, whatever was selected before: inverting "AC"
    // across the layers gives B and E, then D. In the narrow scope an object of another layer is
    // dropped, not kept: from "AD" with the top layer active, D goes off, C comes on and A is lost
    // too.
    const Row rows[] = {
        {"all across layers", 1, "", &C_LayeredImage::DoSelectAllObjects, "ABECD"},
        {"all of the active layer", 0, "A", &C_LayeredImage::DoSelectAllObjects, "CD"},
        {"invert across layers", 1, "AC", &C_LayeredImage::DoInvertObjectSelection, "BED"},
        {"invert within the active layer", 0, "C", &C_LayeredImage::DoInvertObjectSelection, "D"},
        {"invert drops what lies outside the scope", 0, "AD", &C_LayeredImage::DoInvertObjectSelection, "C"},
        {"select none", 1, "AB", &C_LayeredImage::DoSelectNoObjects, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build();
        // Set in every row, because the host keeps the value of the previous row through Build().
        host.acrossLayers = row.across;
        Select(row.before);
        const int steps = Steps();
        (doc.get()->*row.command)();
        EXPECT_EQ(Selected(), row.after);
        // Changing the selection is not an undo step and must not touch the layers either.
        EXPECT_EQ(Steps(), steps);
        EXPECT_EQ(Layers(), "ABE|CD");
    }
}

TEST_F(ObjectCommandsTest, EnableQueriesFollowTheSelection) {
    struct Row {
        const char* name;
        const char* selected;
        Query query;
        BOOL enabled;
    };
    // The thresholds differ by family: one object for position, duplicate and clear, two for
    // align, tile, same size and group, three for even spacing, exactly one for arranging.
    // Inverting the order accepts no selection at all, or two objects of the same layer, but
    // neither a single object nor two from different layers.
    const Row rows[] = {
        {"align needs two", "A", &C_LayeredImage::CanAlignLeft, FALSE},
        {"align with two", "AB", &C_LayeredImage::CanAlignVerticalCenter, TRUE},
        {"space evenly needs three", "AB", &C_LayeredImage::CanSpaceEvenlyAcross, FALSE},
        {"space evenly with three", "ABC", &C_LayeredImage::CanSpaceEvenlyDiagonal, TRUE},
        {"tile needs a group", "A", &C_LayeredImage::CanTileLeftEdge, FALSE},
        {"tile with two", "AC", &C_LayeredImage::CanTileBottomEdge, TRUE},
        {"position in image needs one", "", &C_LayeredImage::CanPositionInImageCenter, FALSE},
        {"same size needs two", "A", &C_LayeredImage::CanMakeSameSizeBoth, FALSE},
        {"arrange needs exactly one", "AB", &C_LayeredImage::CanBringObjectsToTop, FALSE},
        {"arrange with one", "B", &C_LayeredImage::CanSendObjectsToBottom, TRUE},
        {"invert order of all objects", "", &C_LayeredImage::CanInvertObjectOrder, TRUE},
        {"invert order of one object", "C", &C_LayeredImage::CanInvertObjectOrder, FALSE},
        {"invert order across two layers", "AC", &C_LayeredImage::CanInvertObjectOrder, FALSE},
        {"invert order within one layer", "AE", &C_LayeredImage::CanInvertObjectOrder, TRUE},
        {"group needs two", "A", &C_LayeredImage::CanGroupObjects, FALSE},
        {"group with two", "AC", &C_LayeredImage::CanGroupObjects, TRUE},
        {"ungroup needs a group", "A", &C_LayeredImage::CanUngroupObjects, FALSE},
        {"duplicate needs one", "", &C_LayeredImage::CanDuplicateObjects, FALSE},
        {"clear needs one", "", &C_LayeredImage::CanClearObjects, FALSE},
        {"select none needs one", "", &C_LayeredImage::CanSelectNoObjects, FALSE},
        {"an untransformed object", "A", &C_LayeredImage::CanRemoveTransformation, FALSE},
        {"text properties between shapes", "AB", &C_LayeredImage::CanCopyPropertiesText, FALSE},
        {"general properties", "AB", &C_LayeredImage::CanCopyPropertiesGeneral, TRUE},
        {"properties without a selection", "", &C_LayeredImage::CanCopyPropertiesGeneral, FALSE},
        {"straighten", "", &C_LayeredImage::CanStraightenObjects, TRUE},
    };
    // One image serves all rows, since without a node edit running these queries change nothing.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Select(row.selected);
        EXPECT_EQ((doc.get()->*row.query)(), row.enabled);
    }
}

TEST_F(ObjectCommandsTest, LayoutCommandsPlaceTheObjectsInOneUndoStep) {
    struct Row {
        const char* name;
        const char* selected;  // the last is the active object
        Command command;
        char moved;
        POINT to;
    };
    // The targets follow from the rectangles in Build(). Bottom edges: C ends at 40 and A is 10
    // high, so its top goes to 30. Horizontal centres: C is centred on 70, so A starts at 65.
    // Image centre: (100 - 10) / 2 = 45 and (80 - 10) / 2 = 35. Even spacing goes by centres, not
    // gaps: A is centred on 10 and C on 70, so B is centred on 40 and starts at 35.
    const Row rows[] = {
        {"left edges at the active object's", "BC", &C_LayeredImage::DoAlignLeft, 'B', {60, 5}},
        {"bottom edges", "AC", &C_LayeredImage::DoAlignBottom, 'A', {5, 30}},
        {"horizontal centres", "AC", &C_LayeredImage::DoAlignHorizontalCenter, 'A', {65, 5}},
        {"centred in the image", "A", &C_LayeredImage::DoPositionInImageCenter, 'A', {45, 35}},
        {"right bottom corner", "A", &C_LayeredImage::DoPositionInImageRightBottomCorner, 'A', {90, 70}},
        {"spaced evenly across", "ABC", &C_LayeredImage::DoSpaceEvenlyAcross, 'B', {35, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build();
        Select(row.selected);
        const POINT before = At(row.moved);
        const int steps = Steps();
        (doc.get()->*row.command)();
        // Wrapped in CPoint because a plain POINT has no comparison operator.
        EXPECT_EQ(CPoint(At(row.moved)), CPoint(row.to));
        // Must hold before going on: without a new step the Undo() below would have nothing of
        // this command to take back.
        ASSERT_EQ(Steps(), steps + 1);
        EXPECT_EQ(LastKind(), 30);
        doc->Undo();
        EXPECT_EQ(CPoint(At(row.moved)), CPoint(before));
        doc->Redo();
        EXPECT_EQ(CPoint(At(row.moved)), CPoint(row.to));
    }
}

TEST_F(ObjectCommandsTest, EveryLayoutCommandIsOneLabelledStepThatUndoes) {
    struct Row {
        Command command;
        const char* label;
    };
    const Row rows[] = {
        {&C_LayeredImage::DoAlignRight, "Align objects"},
        {&C_LayeredImage::DoAlignTop, "Align objects"},
        {&C_LayeredImage::DoAlignVerticalCenter, "Align objects"},
        {&C_LayeredImage::DoPositionInImageLeftEdge, "Object position in image"},
        {&C_LayeredImage::DoPositionInImageTopEdge, "Object position in image"},
        {&C_LayeredImage::DoPositionInImageLeftTopCorner, "Object position in image"},
        {&C_LayeredImage::DoPositionInImageHorizontalCenter, "Object position in image"},
        {&C_LayeredImage::DoSpaceEvenlyDown, "Object evenly space"},
        {&C_LayeredImage::DoSpaceEvenlyDiagonal, "Object evenly space"},
        {&C_LayeredImage::DoTileLeftEdge, "Object tile"},
        {&C_LayeredImage::DoTileRightEdge, "Object tile"},
        {&C_LayeredImage::DoTileTopEdge, "Object tile"},
        {&C_LayeredImage::DoTileBottomEdge, "Object tile"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Build();
        Select("ABC");
        // All three positions are kept, because which of the objects move depends on the command;
        // an active object that serves as the reference, for example, stays where it is.
        const POINT before[3] = {At('A'), At('B'), At('C')};
        (doc.get()->*row.command)();
        ASSERT_EQ(Steps(), 1);
        EXPECT_EQ(LastKind(), 30);
        EXPECT_EQ(doc->GetUndoManager().GetCurrentRecord()->m_label, row.label);
        bool moved = false;
        for (int i = 0; i < 3; ++i) {
            const POINT now = At("ABC"[i]);
            moved = moved || now.x != before[i].x || now.y != before[i].y;
        }
        // Guards against a command that records a step without doing anything, which the undo
        // checks alone would let pass.
        EXPECT_TRUE(moved);
        doc->Undo();
        EXPECT_EQ(CPoint(At('A')), CPoint(before[0]));
        EXPECT_EQ(CPoint(At('B')), CPoint(before[1]));
        EXPECT_EQ(CPoint(At('C')), CPoint(before[2]));
    }
}

TEST_F(ObjectCommandsTest, ArrangeMovesOneObjectAndRecordsNothingWhereItIs) {
    struct Row {
        const char* name;
        char object;
        Command command;
        const char* order;  // of the bottom layer afterwards
    };
    // The last letter is the topmost object, so bringing A to the top of "ABE" gives "BEA". The
    // objects are on the bottom layer while the top one is active: the commands arrange an object
    // within its own layer, not within the active one.
    const Row rows[] = {
        {"bring to top", 'A', &C_LayeredImage::DoBringObjectsToTop, "BEA"},
        {"move up", 'A', &C_LayeredImage::DoMoveObjectsUp, "BAE"},
        {"move down", 'E', &C_LayeredImage::DoMoveObjectsDown, "AEB"},
        {"send to bottom", 'E', &C_LayeredImage::DoSendObjectsToBottom, "EAB"},
        {"already on top", 'E', &C_LayeredImage::DoBringObjectsToTop, "ABE"},
        {"top cannot move up", 'E', &C_LayeredImage::DoMoveObjectsUp, "ABE"},
        {"bottom cannot move down", 'A', &C_LayeredImage::DoMoveObjectsDown, "ABE"},
        {"already at the bottom", 'A', &C_LayeredImage::DoSendObjectsToBottom, "ABE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build();
        Select(std::string(1, row.object));
        // Taken after Build() and Select(), so that only refreshes caused by the command are
        // counted.
        const int refreshes = host.objectsPageRefreshes;
        (doc.get()->*row.command)();
        EXPECT_EQ(Layer(0), row.order);
        // A row whose expected order is the initial "ABE" is one where the object already lies at
        // the end it is sent towards. Such a command must leave neither an undo step nor a refresh
        // of the page.
        const bool changed = std::string(row.order) != "ABE";
        EXPECT_EQ(Steps(), changed ? 1 : 0);
        EXPECT_EQ(host.objectsPageRefreshes - refreshes, changed ? 1 : 0);
        if (!changed)
            continue;
        EXPECT_EQ(LastKind(), 35);
        doc->Undo();
        EXPECT_EQ(Layer(0), "ABE");
        doc->Redo();
        EXPECT_EQ(Layer(0), row.order);
    }
}

TEST_F(ObjectCommandsTest, InvertOrderReversesTheScopeOrTheSelectedObjects) {
    struct Row {
        const char* name;
        int across;
        const char* selected;
        const char* after;
        int kind;
    };
    // Without a selection each layer is reversed by itself and no object changes layers. With a
    // selection only the places of the selected objects are exchanged: A and E swap around B,
    // which stays in the middle. The two cases record different kinds.
    const Row rows[] = {
        {"nothing selected, active layer only", 0, "", "ABE|DC", 33},
        {"nothing selected, every layer", 1, "", "EBA|DC", 33},
        {"the selected objects among the others", 1, "AE", "EBA|CD", 34},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build();
        host.acrossLayers = row.across;
        Select(row.selected);
        doc->DoInvertObjectOrder();
        EXPECT_EQ(Layers(), row.after);
        ASSERT_EQ(Steps(), 1);
        EXPECT_EQ(LastKind(), row.kind);
        doc->Undo();
        EXPECT_EQ(Layers(), "ABE|CD");
        doc->Redo();
        EXPECT_EQ(Layers(), row.after);
    }
}

TEST_F(ObjectCommandsTest, GroupAcrossLayersUndoesToEachPlaceAndRedoes) {
    // Chosen against the stacking order on purpose, to show that the order of selection does not
    // decide the order in the group.
    Select("CB");
    doc->DoGroupObjects();
    // Sorted by place: B (bottom layer) before C.
    EXPECT_EQ(Layers(), "AE|D(BC)");
    EXPECT_EQ(Selected(), "(BC)");
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(LastKind(), 29);
    EXPECT_EQ(doc->GetUndoLabel(), "Group objects");
    // The group holds the original B and not a copy, even though B came from the other layer.
    EXPECT_EQ(b->GetRoot(), doc->GetLayer(1)->GetAt(1));

    doc->Undo();
    EXPECT_EQ(Layers(), "ABE|CD");
    // Undo has to return the same objects to their old layers and indexes: B between A and E, C
    // below D.
    EXPECT_EQ(doc->GetLayer(0)->GetAt(1), b);
    EXPECT_EQ(doc->GetLayer(1)->GetAt(0), c);
    EXPECT_TRUE(b->IsRoot());
    EXPECT_TRUE(c->IsRoot());
    doc->Redo();
    EXPECT_EQ(Layers(), "AE|D(BC)");
}

TEST_F(ObjectCommandsTest, UngroupPutsTheMembersAtTheEndOfTheActiveLayer) {
    Select("CD");
    doc->DoGroupObjects();
    ASSERT_EQ(Layers(), "ABE|(CD)");
    Select("A");
    doc->DoMoveObjectsUp();  // a step between, to undo past
    ASSERT_EQ(Layers(), "BAE|(CD)");
    // Select() finds objects by letter and the group was given none, so it is put into the
    // selection by its place.
    selection->RemoveAll(FALSE);
    ASSERT_TRUE(selection->InsertChild(doc->GetLayer(1)->GetAt(0)));
    EXPECT_TRUE(doc->CanUngroupObjects());
    doc->DoUngroupObjects();
    EXPECT_EQ(Layers(), "BAE|CD");
    // After ungrouping nothing is selected, neither the group nor its former members.
    EXPECT_EQ(Selected(), "");
    EXPECT_TRUE(c->IsRoot());
    EXPECT_EQ(LastKind(), 29);
    EXPECT_EQ(doc->GetUndoManager().GetCurrentRecord()->m_label, "Ungroup objects");
    doc->Undo();
    EXPECT_EQ(Layers(), "BAE|(CD)");
    // Three steps lie on the stack: group, move up, ungroup. The first undo rebuilt the group;
    // these two take back the move and the grouping.
    doc->Undo();
    doc->Undo();
    EXPECT_EQ(Layers(), "ABE|CD");
    doc->Redo();
    doc->Redo();
    doc->Redo();
    EXPECT_EQ(Layers(), "BAE|CD");
}

TEST_F(ObjectCommandsTest, UngroupFromAnotherLayerAppendsToTheActiveOne) {
    doc->SetActiveLayerIndex(0);
    Select("AB");
    doc->DoGroupObjects();
    ASSERT_EQ(Layers(), "E(AB)|CD");
    // The group stays selected when the active layer changes, so the command below works on a
    // group of the bottom layer and puts its members on the top one.
    doc->SetActiveLayerIndex(1);
    doc->DoUngroupObjects();
    EXPECT_EQ(Layers(), "E|CDAB");
    // Undo brings the group back to the layer it came from, not to the active one.
    doc->Undo();
    EXPECT_EQ(Layers(), "E(AB)|CD");
    doc->Undo();
    EXPECT_EQ(Layers(), "ABE|CD");
    EXPECT_EQ(doc->GetLayer(0)->GetAt(0), a);
}

TEST_F(ObjectCommandsTest, DuplicateAddsMovedCopiesToTheActiveLayer) {
    Select("AC");
    // The count covers every living shape of the test program, so only the difference means
    // anything.
    const int live = TestShape::live;
    doc->DoDuplicateObjects();
    // Both copies go above D on the active layer, even the one whose original lies on the bottom
    // layer.
    EXPECT_EQ(Layers(), "ABE|CDAC");
    EXPECT_EQ(Selected(), "AC");
    EXPECT_NE(selection->GetChild(0), a);
    // Copies are moved by 10 in both directions: A from 5, 5 to 15, 15 and C from 60, 30 to 70,
    // 40.
    EXPECT_EQ(CPoint(PositionOf(*selection->GetChild(0))), CPoint(15, 15));
    EXPECT_EQ(CPoint(PositionOf(*selection->GetChild(1))), CPoint(70, 40));
    EXPECT_EQ(CPoint(At('A')), CPoint(5, 5));  // the original stays
    EXPECT_EQ(TestShape::live, live + 2);
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(LastKind(), 31);
    EXPECT_EQ(doc->GetUndoLabel(), "Object duplicate");
    doc->Undo();
    EXPECT_EQ(Layers(), "ABE|CD");
    doc->Redo();
    EXPECT_EQ(Layers(), "ABE|CDAC");
    // Index 2 is the first copy. Redo must bring it back at its moved place and not on top of the
    // original.
    EXPECT_EQ(CPoint(PositionOf(*doc->GetLayer(1)->GetAt(2))), CPoint(15, 15));
}

TEST_F(ObjectCommandsTest, ClearDeletesTheSelectedObjectsUntilUndone) {
    // One object from each layer, so a single step and a single page refresh have to cover both
    // layers.
    Select("DB");
    const int refreshes = host.objectsPageRefreshes;
    doc->ClearSelectedObjects();
    EXPECT_EQ(Layers(), "AE|C");
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(host.objectsPageRefreshes, refreshes + 1);
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(LastKind(), 31);
    EXPECT_EQ(doc->GetUndoLabel(), "Object delete");
    doc->Undo();
    EXPECT_EQ(Layers(), "ABE|CD");
    // The very same object returns to its index, so the step has to keep deleted objects alive
    // while they can still be undone.
    EXPECT_EQ(doc->GetLayer(0)->GetAt(1), b);
    EXPECT_EQ(doc->GetLayer(1)->GetAt(1), d);
    doc->Redo();
    EXPECT_EQ(Layers(), "AE|C");
}

TEST_F(ObjectCommandsTest, ShapeCommandsAreOneSnapshotStep) {
    struct Row {
        const char* name;
        Command command;
        const char* label;
    };
    const Row rows[] = {
        {"invert contour", &C_LayeredImage::DoInvertContour, "Object invert contour"},
        {"make same size", &C_LayeredImage::DoMakeSameSizeBoth, "Object make same size"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build();
        Select("AC");  // C is the active object: 20 x 10
        (doc.get()->*row.command)();
        ASSERT_EQ(Steps(), 1);
        EXPECT_EQ(LastKind(), 32);
        EXPECT_EQ(doc->GetUndoLabel(), row.label);
        // Both rows share the loop, but what can be checked differs: a flag for the contour, a
        // size for the other command.
        const bool invert = row.command == &C_LayeredImage::DoInvertContour;
        // The layer's objects, whichever copy holds the place now.
        auto check = [&](bool done) {
            // Looked up afresh on each call, because after the command, undo or redo another
            // object may stand in this place.
            const C_VectorObject* first = doc->GetLayer(0)->GetAt(0);
            const RECT r = first->GetBounds();
            if (invert) {
                EXPECT_EQ(first->IsContourInverted(), done ? TRUE : FALSE);
                EXPECT_EQ(doc->GetLayer(1)->GetAt(0)->IsContourInverted(), done ? TRUE : FALSE);
            } else if (done) {
                // Near the active object's 20 x 10; the shape's edge may add a pixel.
                EXPECT_NEAR(r.right - r.left, 20, 2);
                EXPECT_NEAR(r.bottom - r.top, 10, 1);
            } else {
                // Before the step and after its undo A has exactly its original 10 x 10, so no
                // tolerance is needed here.
                EXPECT_EQ(r.right - r.left, 10);
                EXPECT_EQ(r.bottom - r.top, 10);
            }
            EXPECT_EQ(doc->GetLayer(0)->GetAt(1), b);  // an unselected object is not touched
        };
        check(true);
        doc->Undo();
        check(false);
        doc->Redo();
        check(true);
    }
}

TEST_F(ObjectCommandsTest, CopyPropertiesGoFromTheActiveObjectToTheOthers) {
    // Set directly on the object, which records no step; the command below is the only one in the
    // history.
    c->SetOpacity(100, FALSE);
    c->SetBlendValue(3, FALSE);
    Select("AC");
    const int refreshes = host.objectsPageRefreshes;
    doc->CopyObjectProperties();
    EXPECT_EQ(doc->GetLayer(0)->GetAt(0)->GetOpacity(FALSE), 100);
    EXPECT_EQ(doc->GetLayer(0)->GetAt(0)->GetBlendValue(FALSE), 3);
    // B is not selected and keeps the default of 255.
    EXPECT_EQ(doc->GetLayer(0)->GetAt(1)->GetOpacity(FALSE), 255);
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(LastKind(), 32);
    EXPECT_EQ(doc->GetUndoLabel(), "Object copy properties");
    EXPECT_EQ(host.objectsPageRefreshes, refreshes + 1);
    // Every wait state the command began has also been ended.
    EXPECT_EQ(host.waitDepth, 0);
    doc->Undo();
    EXPECT_EQ(doc->GetLayer(0)->GetAt(0)->GetOpacity(FALSE), 255);
    EXPECT_EQ(doc->GetLayer(0)->GetAt(0)->GetBlendValue(FALSE), 0);
}

TEST_F(ObjectCommandsTest, ACopyThatCannotBeMadeChangesNothingAndSaysSo) {
    struct Row {
        const char* name;
        Command command;
    };
    const Row rows[] = {
        {"invert contour", &C_LayeredImage::DoInvertContour},
        {"make same size", &C_LayeredImage::DoMakeSameSizeWidth},
        {"copy properties", &C_LayeredImage::DoCopyPropertiesShadow},
        {"duplicate", &C_LayeredImage::DoDuplicateObjects},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build();
        auto* stubborn = new PlacedTestObject;
        stubborn->Place({40, 40, 50, 50});
        stubborn->SetName("S");
        // Makes copying this object fail. A is selected with it and can be copied, so the row
        // shows that a command is all or nothing: one failed copy must leave A unchanged as well.
        stubborn->failClone = true;
        ASSERT_TRUE(doc->GetLayer(1)->Add(stubborn));
        Select("AS");
        const int messages = host.memoryMessages;
        (doc.get()->*row.command)();
        EXPECT_EQ(host.memoryMessages, messages + 1);
        EXPECT_EQ(Steps(), 0);
        EXPECT_EQ(Layers(), "ABE|CDS");
        EXPECT_EQ(Selected(), "AS");
        // Still the original object, so no copy has been put in its place before the failure was
        // noticed.
        EXPECT_EQ(doc->GetLayer(0)->GetAt(0), a);
        EXPECT_FALSE(a->IsContourInverted());
        // The wait state must be ended on the failing path too.
        EXPECT_EQ(host.waitDepth, 0);
    }
}

TEST_F(ObjectCommandsTest, NodeEditMovesAnAnchorAsOneConvertedStep) {
    Select("A");
    // Starts as TRUE so that the FALSE expected below proves that the call wrote to it.
    BOOL editing = TRUE;
    EXPECT_TRUE(doc->IsNodeEditing(editing));  // available
    EXPECT_FALSE(editing);
    doc->ToggleNodeEdit();
    ASSERT_TRUE(Editing());
    // Entering the mode is not a step by itself.
    EXPECT_EQ(Steps(), 0);
    // The top-left anchor dragged up and left through the mouse path.
    ASSERT_TRUE(doc->OnObjectMouseDown(&view, 5, 5, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE));
    // Two moves, so that the single step expected below shows that intermediate positions are not
    // recorded one by one.
    doc->OnObjectMouseMove(&view, 2, 3);
    doc->OnObjectMouseMove(&view, 0, 0);
    doc->EndObjectDrag(&view, 0, 0);
    doc->ToggleNodeEdit();
    EXPECT_FALSE(Editing());
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(LastKind(), 36);
    EXPECT_EQ(doc->GetUndoLabel(), "Object node edit");
    const RECT edited = doc->GetLayer(0)->GetAt(0)->GetBounds();
    // The anchor went from 5, 5 to 0, 0, which stretches the bounds to the canvas corner.
    EXPECT_EQ(edited.left, 0);
    EXPECT_EQ(edited.top, 0);
    doc->Undo();
    const RECT back = doc->GetLayer(0)->GetAt(0)->GetBounds();
    EXPECT_EQ(back.left, 5);
    EXPECT_EQ(back.top, 5);
    // Editing turned the shape into a path. Undo gives back the object from before that
    // conversion, which has no node path, and not a path with its old coordinates.
    EXPECT_EQ(doc->GetLayer(0)->GetAt(0)->GetNodeEditPath(), nullptr);
    doc->Redo();
    EXPECT_EQ(doc->GetLayer(0)->GetAt(0)->GetBounds().left, 0);
}

// These queries have a side effect. When the condition on the selection holds, the running node
// edit is ended and recorded before the answer is given; when it fails, the edit goes on. With
// only A selected, align, group and even spacing fail and leave it running.
TEST_F(ObjectCommandsTest, EnableQueriesThatHoldEndANodeEdit) {
    struct Row {
        const char* name;
        Query query;
        BOOL enabled;
        bool ends;
    };
    const Row rows[] = {
        {"select all", &C_LayeredImage::CanSelectAllObjects, TRUE, true},
        {"select none", &C_LayeredImage::CanSelectNoObjects, TRUE, true},
        {"position in image", &C_LayeredImage::CanPositionInImageRightEdge, TRUE, true},
        {"invert contour", &C_LayeredImage::CanInvertContour, TRUE, true},
        {"move up", &C_LayeredImage::CanMoveObjectsUp, TRUE, true},
        {"duplicate", &C_LayeredImage::CanDuplicateObjects, TRUE, true},
        {"clear", &C_LayeredImage::CanClearObjects, TRUE, true},
        {"properties", &C_LayeredImage::CanObjectProperties, TRUE, true},
        {"straighten", &C_LayeredImage::CanStraightenObjects, TRUE, true},
        {"align does not hold", &C_LayeredImage::CanAlignLeft, FALSE, false},
        {"group does not hold", &C_LayeredImage::CanGroupObjects, FALSE, false},
        {"space evenly does not hold", &C_LayeredImage::CanSpaceEvenlyAcross, FALSE, false},
        // Asked of the object once its edit has ended.
        {"remove transformation", &C_LayeredImage::CanRemoveTransformation, FALSE, true},
    };
    // The image is rebuilt for each row, as a query here can end the edit and add a step.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build();
        Select("A");
        doc->ToggleNodeEdit();
        ASSERT_TRUE(Editing());
        EXPECT_EQ((doc.get()->*row.query)(), row.enabled);
        EXPECT_EQ(Editing(), row.ends ? FALSE : TRUE);
        // Ending the edit records a step even though no anchor was moved.
        EXPECT_EQ(Steps(), row.ends ? 1 : 0);
        if (row.ends)
            EXPECT_EQ(LastKind(), 36);
        // Closes the edit in the rows where the query left it running; in the others it finds
        // nothing to end.
        doc->FinishObjectEdit();
        EXPECT_FALSE(Editing());
    }
}

TEST_F(ObjectCommandsTest, TransformationsAreRemovedAsOneSnapshotStep) {
    struct Row {
        Command command;
        const char* label;
    };
    const Row rows[] = {
        {&C_LayeredImage::DoRemoveTransformation, "Object remove transformation"},
        {&C_LayeredImage::DoRestoreAspectRatio, "Object restore aspect ratio"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        Build();
        // A is made 10 x 10, so this both distorts it and marks it as transformed. It is done on
        // the object directly and leaves the history empty.
        ASSERT_TRUE(a->SetSize(30, 10));
        ASSERT_TRUE(a->IsTransformed());
        Select("A");
        EXPECT_TRUE(doc->CanRestoreAspectRatio());
        // Square again (as made) after the step, 30 x 10 before it.
        auto square = [&] {
            const RECT r = doc->GetLayer(0)->GetAt(0)->GetBounds();
            // One pixel of difference is allowed for rounding, while the stretched 30 x 10 differs
            // by 20 and can never count as square.
            return std::abs((r.right - r.left) - (r.bottom - r.top)) <= 1;
        };
        (doc.get()->*row.command)();
        EXPECT_TRUE(square());
        ASSERT_EQ(Steps(), 1);
        EXPECT_EQ(LastKind(), 32);
        EXPECT_EQ(doc->GetUndoLabel(), row.label);
        doc->Undo();
        EXPECT_FALSE(square());
        // Undo restores the transformation itself and not just the size.
        EXPECT_TRUE(doc->GetLayer(0)->GetAt(0)->IsTransformed());
        doc->Redo();
        EXPECT_TRUE(square());
    }
}

TEST_F(ObjectCommandsTest, SelectLayerObjectSelectsExactlyThatObject) {
    Select("AB");
    // Layer 1 holds indexes 0 and 1, so 2 is just past the end, and there is no layer 5. Both
    // calls must leave the selection as it was.
    doc->SelectLayerObject(1, 2);  // out of range
    doc->SelectLayerObject(5, 0);
    EXPECT_EQ(Selected(), "AB");
    doc->SelectLayerObject(1, 1);
    EXPECT_EQ(Selected(), "D");
    doc->ToggleNodeEdit();
    ASSERT_TRUE(Editing());
    // Selecting another object ends the node edit of D first.
    doc->SelectLayerObject(0, 2);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(Selected(), "E");
}

// The selection frame is drawn outside the objects' bounds: moving them
// repaints their invalid rectangles, the old place's frame included.
TEST_F(ObjectCommandsTest, MovingCommandsRepaintTheFrameAroundTheOldPlace) {
    Select("A");
    const RECT before = doc->GetObjectSelection()->GetInvalidRect();
    // Forgets what building and selecting repainted, so only requests from the command count.
    document.invalidated.clear();
    doc->DoPositionInImageRightBottomCorner();
    const RECT after = doc->GetObjectSelection()->GetInvalidRect();
    // One single rectangle has to cover the wanted area; several that cover it only together are
    // not accepted.
    auto repainted = [&](const RECT& want) {
        for (const RECT& r : document.invalidated)
            if (r.left <= want.left && r.top <= want.top && r.right >= want.right && r.bottom >= want.bottom)
                return true;
        return false;
    };
    EXPECT_TRUE(repainted(before));
    // The new place needs its repaint as well, or the frame would be missing there.
    EXPECT_TRUE(repainted(after));
}

TEST_F(ObjectCommandsTest, ClearingTheSelectionRedrawsOnlyItsArea) {
    Select("A");
    document.invalidated.clear();
    document.updates.clear();
    doc->ClearObjectSelection();
    EXPECT_EQ(Selected(), "");
    // The redraw goes out as one update with a hint instead of an invalidated rectangle, so this
    // list stays empty.
    EXPECT_TRUE(document.invalidated.empty());
    // ASSERT, because the next line reads the first entry.
    ASSERT_EQ(document.updates.size(), 1u);
    EXPECT_EQ(document.updates[0].hint, kHintRedrawRect);
}

}  // namespace object_commands_test
