// The mouse on vector objects: what a press selects, adds or removes, the
// move of the selection (one undo step, none when it ends where it began,
// put back when it cannot be recorded), the rubber band, the layers that
// take part, and what the view reads back during a drag.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <string>

#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "document/tests/DocumentTestSupport.h"

// While set, every array allocation that may fail does: memory has run out.
// Otherwise the same as the standard one.
static std::atomic<bool> g_failArrayAllocations{false};

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (g_failArrayAllocations.load())
        return nullptr;
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

struct FailingArrayAllocations {
    FailingArrayAllocations() { g_failArrayAllocations = true; }
    ~FailingArrayAllocations() { g_failArrayAllocations = false; }
    FailingArrayAllocations(const FailingArrayAllocations&) = delete;
    FailingArrayAllocations& operator=(const FailingArrayAllocations&) = delete;
};

struct ZoomOne : C_ObjectView {
    double GetZoomScale() const override { return 1.0; }
};

class ObjectMouseTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        Build();
    }
    // Two layers of 60 x 40: A on the bottom one, B on the top one.
    void Build() {
        doc = std::make_unique<C_LayeredImage>();
        doc->AttachDocument(&document);
        C_Image pixels;
        FillRgb(pixels, 60, 40, {200, 200, 200});
        ASSERT_TRUE(doc->SetFromImage(pixels, 72.0, 0, FALSE, nullptr));
        AddLayer(*doc, 0, 0, 60, 40, {90, 90, 90});
        a = Place(0, {5, 5, 15, 15}, "A");
        b = Place(1, {30, 5, 40, 15}, "B");
        selection = doc->GetObjectSelection();
        ASSERT_NE(selection, nullptr);
    }
    void TearDown() override {
        doc.reset();
        DocumentTest::TearDown();
    }
    TestShape* Place(int layer, RECT area, const char* name) {
        auto* object = new TestShape(area);
        object->SetName(name);
        EXPECT_TRUE(doc->GetLayer(layer)->InsertObject(-1, object));
        return object;
    }
    void Select(const std::string& names) {
        selection->RemoveAll(FALSE);
        for (char c : names)
            selection->InsertChild(c == 'A' ? a : b);
    }
    std::string Selected() const {
        std::string names;
        for (int i = 0; i < selection->GetCount(); ++i)
            names += selection->GetChild(i)->GetName();
        return names;
    }
    // Press, one move and the release, as the view passes them.
    BOOL Drag(POINT press, POINT move, POINT release, BOOL add = FALSE, BOOL toggle = FALSE,
              BOOL rubber = TRUE) {
        const BOOL started =
            doc->OnObjectMouseDown(&view, press.x, press.y, TRUE, FALSE, add, FALSE, toggle, rubber);
        if (started) {
            doc->OnObjectMouseMove(&view, move.x, move.y);
            doc->OnObjectMouseMove(&view, release.x, release.y);
            doc->EndObjectDrag(&view, release.x, release.y);
        }
        return started;
    }

    TestAppearanceHost appearance;
    ZoomOne view;
    FakeDocument document;
    std::unique_ptr<C_LayeredImage> doc;
    TestShape* a = nullptr;  // layer 0 (bottom)
    TestShape* b = nullptr;  // layer 1
    C_VectorObject* selection = nullptr;
};

TEST_F(ObjectMouseTest, PressesSelectMoveAndBandAsTheKeysAndLayersSay) {
    struct Row {
        const char* name;
        const char* before;  // selected before the press
        int hidden;          // layer made invisible, -1 none
        int transparent;     // layer given opacity 0, -1 none
        int across;          // Select Across Layers
        POINT press, move, release;
        BOOL add, toggle, rubber;
        int cursor;  // of the hit test at the press, 0 when it gives nothing
        BOOL started;
        const char* after;
        int steps;     // undo steps recorded
        POINT aMoved;  // displacement of A
    };
    // clang-format off
    const Row rows[] = {
        // name, selected before, hidden layer, opacity-0 layer, across layers,
        // press, move, release, Shift, Ctrl, band allowed,
        // hit-test cursor, started, selected after, undo steps, A moved by
        {"band on an empty area empties the selection", "A", -1, -1, 1,
         {50, 30}, {52, 33}, {52, 33}, FALSE, FALSE, TRUE, 115, TRUE, "", 0, {0, 0}},
        {"band around both selects across layers, top layer first", "", -1, -1, 1,
         {2, 2}, {30, 10}, {45, 20}, FALSE, FALSE, TRUE, 115, TRUE, "BA", 0, {0, 0}},
        {"band that only cuts an object leaves it out", "", -1, -1, 1,
         {2, 2}, {10, 10}, {35, 20}, FALSE, FALSE, TRUE, 115, TRUE, "A", 0, {0, 0}},
        {"press on a selected object moves the whole selection", "AB", -1, -1, 1,
         {10, 10}, {12, 12}, {13, 14}, FALSE, FALSE, TRUE, 13, TRUE, "AB", 1, {3, 4}},
        {"press on an unselected object selects it alone and moves it", "B", -1, -1, 1,
         {10, 10}, {11, 11}, {12, 10}, FALSE, FALSE, TRUE, 112, TRUE, "A", 1, {2, 0}},
        {"with nothing selected a hit selects", "", -1, -1, 1,
         {10, 10}, {11, 11}, {11, 11}, FALSE, FALSE, FALSE, 112, TRUE, "A", 1, {1, 1}},
        {"a move that ends where it began records nothing", "A", -1, -1, 1,
         {10, 10}, {20, 25}, {10, 10}, FALSE, FALSE, TRUE, 13, TRUE, "A", 0, {0, 0}},
        {"Shift adds the hit object", "B", -1, -1, 1,
         {10, 10}, {10, 11}, {10, 10}, TRUE, FALSE, TRUE, 113, TRUE, "BA", 0, {0, 0}},
        {"Ctrl removes the hit object and starts nothing", "AB", -1, -1, 1,
         {10, 10}, {0, 0}, {0, 0}, FALSE, TRUE, TRUE, 114, FALSE, "B", 0, {0, 0}},
        {"an empty area without the Object Selector gives nothing", "A", -1, -1, 1,
         {50, 30}, {0, 0}, {0, 0}, FALSE, FALSE, FALSE, 0, FALSE, "A", 0, {0, 0}},
        {"an object of a hidden layer cannot be hit", "", 1, -1, 1,
         {35, 10}, {0, 0}, {0, 0}, FALSE, FALSE, FALSE, 0, FALSE, "", 0, {0, 0}},
        {"an object of a layer of opacity 0 cannot be hit", "", -1, 1, 1,
         {35, 10}, {0, 0}, {0, 0}, FALSE, FALSE, FALSE, 0, FALSE, "", 0, {0, 0}},
        {"a hidden layer's object is not band-selected", "", 1, -1, 1,
         {2, 2}, {30, 10}, {45, 20}, FALSE, FALSE, TRUE, 115, TRUE, "A", 0, {0, 0}},
        {"a layer of opacity 0 is not band-selected", "", -1, 1, 1,
         {2, 2}, {30, 10}, {45, 20}, FALSE, FALSE, TRUE, 115, TRUE, "A", 0, {0, 0}},
        {"without Select Across Layers only the active layer counts", "", -1, -1, 0,
         {2, 2}, {30, 10}, {45, 20}, FALSE, FALSE, TRUE, 115, TRUE, "B", 0, {0, 0}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build();
        host.acrossLayers = row.across;
        doc->SetActiveLayerIndex(1);
        if (row.hidden >= 0)
            doc->GetLayerProps(row.hidden)->m_visible = 0;
        if (row.transparent >= 0)
            doc->GetLayerProps(row.transparent)->m_opacity = 0;
        Select(row.before);
        const RECT aBefore = a->GetBounds(), bBefore = b->GetBounds();
        const int stepsBefore = doc->GetUndoManager().GetPosition();
        int cursor = 0;
        EXPECT_EQ(doc->ObjectHitTest(&view, row.press.x, row.press.y, row.add, FALSE, row.toggle, row.rubber,
                                     cursor),
                  row.cursor != 0);
        EXPECT_EQ(cursor, row.cursor);
        EXPECT_EQ(Drag(row.press, row.move, row.release, row.add, row.toggle, row.rubber), row.started);
        EXPECT_EQ(Selected(), row.after);
        EXPECT_EQ(doc->GetUndoManager().GetPosition() - stepsBefore, row.steps);
        EXPECT_EQ(a->GetBounds().left - aBefore.left, row.aMoved.x);
        EXPECT_EQ(a->GetBounds().top - aBefore.top, row.aMoved.y);
        const bool bSelected = std::string(row.after).find('B') != std::string::npos;
        EXPECT_EQ(b->GetBounds().left - bBefore.left, bSelected ? row.aMoved.x : 0);
        EXPECT_EQ(a->GetEditMode(), 0);
        EXPECT_FALSE(doc->IsResizingObjects());
    }
}

TEST_F(ObjectMouseTest, AMoveIsOneUndoStepAndUndoesToTheStart) {
    Select("AB");
    const int steps = doc->GetUndoManager().GetPosition();
    ASSERT_TRUE(Drag({10, 10}, {15, 12}, {17, 13}));
    ASSERT_EQ(doc->GetUndoManager().GetPosition(), steps + 1);
    EXPECT_EQ(doc->GetUndoLabel(), "Object move");
    EXPECT_EQ(doc->GetUndoManager().GetCurrentRecord()->m_kind, 30);
    EXPECT_EQ(CPoint(PositionOf(*a)), CPoint(12, 8));
    doc->Undo();
    EXPECT_EQ(CPoint(PositionOf(*a)), CPoint(5, 5));
    EXPECT_EQ(CPoint(PositionOf(*b)), CPoint(30, 5));
    doc->Redo();
    EXPECT_EQ(CPoint(PositionOf(*a)), CPoint(12, 8));
    EXPECT_EQ(CPoint(PositionOf(*b)), CPoint(37, 8));
}

// The end of a move renders both places again: the one the objects left
// (with their frame around it) and the one they came to.
TEST_F(ObjectMouseTest, AMoveRendersTheOldAndTheNewPlaceAgain) {
    Select("A");
    const RECT before = a->GetBounds();
    ASSERT_TRUE(doc->OnObjectMouseDown(&view, 10, 10, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE));
    // Farther than the frame's margin, so neither place holds the other.
    doc->OnObjectMouseMove(&view, 210, 150);
    document.invalidated.clear();
    doc->EndObjectDrag(&view, 210, 150);
    const RECT after = a->GetBounds();
    auto rendered = [&](const RECT& want) {
        for (const RECT& r : document.invalidated)
            if (r.left < want.left && r.top < want.top && r.right > want.right && r.bottom > want.bottom)
                return true;
        return false;
    };
    EXPECT_TRUE(rendered(before));
    EXPECT_TRUE(rendered(after));
}

TEST_F(ObjectMouseTest, AMoveThatCannotBeRecordedGoesBackAndSaysSo) {
    Select("AB");
    const int steps = doc->GetUndoManager().GetPosition();
    ASSERT_TRUE(doc->OnObjectMouseDown(&view, 10, 10, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE));
    doc->OnObjectMouseMove(&view, 14, 16);
    {
        const FailingArrayAllocations outOfMemory;
        doc->EndObjectDrag(&view, 14, 16);
    }
    EXPECT_EQ(host.memoryMessages, 1);
    EXPECT_EQ(doc->GetUndoManager().GetPosition(), steps);
    EXPECT_EQ(CPoint(PositionOf(*a)), CPoint(5, 5));
    EXPECT_EQ(CPoint(PositionOf(*b)), CPoint(30, 5));
}

TEST_F(ObjectMouseTest, TheDragRectHoldsWidthAndHeight) {
    RECT r{1, 1, 1, 1};
    doc->GetObjectDragRect(r);
    EXPECT_EQ(CRect(r), CRect(0, 0, 0, 0)) << "no drag";
    // A band drawn up and to the left is normalised.
    ASSERT_TRUE(doc->OnObjectMouseDown(&view, 50, 30, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE));
    doc->OnObjectMouseMove(&view, 44, 36);
    doc->OnObjectMouseMove(&view, 41, 22);
    EXPECT_TRUE(doc->IsResizingObjects());
    doc->GetObjectDragRect(r);
    EXPECT_EQ(CRect(r), CRect(41, 22, 9, 8));
    int cursor = 0;
    EXPECT_TRUE(doc->GetObjectBounds(cursor));
    EXPECT_EQ(cursor, 115);
    doc->EndObjectDrag(&view, 41, 22);
    EXPECT_FALSE(doc->GetObjectBounds(cursor));
    // While moving: where the selection is dragged to.
    Select("AB");
    ASSERT_TRUE(doc->OnObjectMouseDown(&view, 10, 10, TRUE, FALSE, FALSE, FALSE, FALSE, TRUE));
    doc->OnObjectMouseMove(&view, 12, 13);
    doc->GetObjectDragRect(r);
    EXPECT_EQ(CRect(r), CRect(7, 8, 35, 10));
    EXPECT_TRUE(doc->GetObjectBounds(cursor));
    EXPECT_EQ(cursor, 13);
    // Another press during the drag keeps asking the running drag.
    EXPECT_TRUE(doc->ObjectHitTest(&view, 50, 30, FALSE, FALSE, FALSE, FALSE, cursor));
    doc->EndObjectDrag(&view, 12, 13);
}

TEST_F(ObjectMouseTest, OtherPressesOpenTheMenuOrThePropertiesAndToolsKeepObjectsOut) {
    Select("A");
    EXPECT_FALSE(doc->OnObjectMouseDown(&view, 10, 10, FALSE, FALSE, FALSE, FALSE, FALSE, TRUE));
    EXPECT_EQ(host.objectMenus, 1);
    EXPECT_FALSE(doc->OnObjectMouseDown(&view, 10, 10, TRUE, TRUE, FALSE, FALSE, FALSE, TRUE));
    EXPECT_EQ(host.objectProperties, 1);
    EXPECT_EQ(Selected(), "A");
    int cursor = 0;
    EXPECT_FALSE(doc->GetObjectBounds(cursor));
    // A running modal operation owns the mouse.
    doc->SetModalOperation(302);
    EXPECT_FALSE(doc->ObjectHitTest(&view, 10, 10, FALSE, FALSE, FALSE, TRUE, cursor));
    doc->SetModalOperation(0);
}

}  // namespace
