// The object transform: Free Transform over selected vector objects, run by
// the layered image itself. The start and its refusals, the render through
// the tool's quad, apply as one undo step that undoes to the objects as they
// were, discard that puts the same objects back in the layers, and the edit
// mode around a drag.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "document/tests/DocumentTestSupport.h"
#include "document/tests/TestQuadTool.h"

namespace {

// A rectangle object: its bounds move and stretch with the mapping.
class ShapeObject : public PlacedTestObject {
public:
    explicit ShapeObject(RECT area) { Place(area); }
};

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class ObjectTransformTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        SetModalToolFactory(&tools);
        doc = std::make_unique<C_LayeredImage>();
        doc->AttachDocument(&document);
        C_Image pixels;
        FillRgb(pixels, 40, 30, {10, 20, 30});
        ASSERT_TRUE(doc->SetFromImage(pixels, 72.0, 0, FALSE, nullptr));
        first = new ShapeObject({2, 3, 12, 9});
        second = new ShapeObject({10, 10, 20, 14});
        ASSERT_TRUE(doc->GetLayer(0)->InsertObject(-1, first));
        ASSERT_TRUE(doc->GetLayer(0)->InsertObject(-1, second));
        selection = doc->GetObjectSelection();
        ASSERT_NE(selection, nullptr);
        selection->InsertChild(first);
        selection->InsertChild(second);
        firstSlot = doc->GetLayer(0)->GetAt(0) == first ? 0 : 1;
    }
    void TearDown() override {
        doc.reset();
        SetModalToolFactory(nullptr);
        DocumentTest::TearDown();
    }
    FakeDocument document;
    std::unique_ptr<C_LayeredImage> doc;
    TestQuadToolFactory tools;
    ShapeObject* first = nullptr;
    ShapeObject* second = nullptr;
    C_VectorObject* selection = nullptr;
    int firstSlot = 0;  // where the first object lives in its layer
};

TEST_F(ObjectTransformTest, StartsOnlyForFreeTransformOverSelectedObjects) {
    EXPECT_FALSE(doc->BeginModalOperation(303));
    EXPECT_FALSE(doc->BeginModalOperation(670));
    second->failClone = true;
    EXPECT_FALSE(doc->BeginModalOperation(302)) << "no copy of the selection";
    EXPECT_EQ(doc->GetActiveToolCommand(), 0);
    second->failClone = false;
    SetModalToolFactory(nullptr);
    EXPECT_FALSE(doc->BeginModalOperation(302)) << "no tool";
    EXPECT_EQ(doc->GetModalOperation(), 0);
    SetModalToolFactory(&tools);
    ASSERT_TRUE(doc->BeginModalOperation(302));
    EXPECT_EQ(doc->GetModalOperation(), 302);
    EXPECT_EQ(doc->GetActiveToolCommand(), 302);
    // The quad is the selection's bounds; every object knows its place.
    const RECT base = tools.last->GetBaseRect();
    EXPECT_TRUE(Same(base, RECT{2, 3, 20, 14}));
    EXPECT_TRUE(Same(selection->GetTransformStartBounds(), RECT{2, 3, 20, 14}));
    EXPECT_EQ(doc->GetLayer(0)->GetAt(first->Index()), first);
    EXPECT_EQ(doc->GetLayer(0)->GetAt(second->Index()), second);
    EXPECT_EQ(second->Layer(), 0);

    // Without a selected object the view runs the tool on pixels.
    doc->EndModalTool();
    selection->RemoveAll(FALSE);
    EXPECT_FALSE(doc->BeginModalOperation(302));
}

TEST_F(ObjectTransformTest, WithoutAnObjectTransformTheCallsLeaveItToTheView) {
    BOOL result = TRUE, rendered = TRUE;
    EXPECT_FALSE(doc->TrackModalOperation(TRUE, result, rendered, FALSE));
    EXPECT_FALSE(doc->ApplyModalOperation());
    EXPECT_FALSE(doc->DiscardModalOperation());
    doc->BeginModalDrag({0, 0}, nullptr);
    EXPECT_EQ(first->EditMode(), 0);
}

TEST_F(ObjectTransformTest, TheQuadMapsTheObjectsAndApplyUndoesToTheStart) {
    ASSERT_TRUE(doc->BeginModalOperation(302));
    doc->BeginModalDrag({5, 5}, nullptr);
    EXPECT_EQ(selection->GetEditMode(), 6);
    // The frame doubled to the right and moved down by 2.
    tools.last->SetQuad({2, 5}, {38, 5}, {38, 16}, {2, 16});
    BOOL result = FALSE, rendered = FALSE;
    ASSERT_TRUE(doc->TrackModalOperation(FALSE, result, rendered, FALSE));
    EXPECT_TRUE(result);
    EXPECT_TRUE(rendered);
    EXPECT_TRUE(first->m_lastDraft) << "quality 0 asks for the draft";
    EXPECT_TRUE(Same(first->GetBounds(), RECT{2, 5, 22, 11}));
    EXPECT_TRUE(Same(second->GetBounds(), RECT{18, 12, 38, 16}));
    doc->EndModalDrag({5, 5}, nullptr);
    EXPECT_EQ(selection->GetEditMode(), 0);

    const int steps = doc->GetUndoManager().GetPosition();
    EXPECT_TRUE(doc->ApplyModalOperation());
    EXPECT_EQ(doc->GetUndoManager().GetPosition(), steps + 1);
    EXPECT_EQ(doc->GetUndoLabel(), "Object free transformation");
    EXPECT_EQ(doc->GetUndoManager().GetCurrentRecord()->m_kind, 32);
    doc->EndModalTool();
    EXPECT_EQ(doc->GetModalOperation(), 0);

    doc->Undo();
    const C_ImageLayer& layer = *doc->GetLayer(0);
    ASSERT_EQ(layer.GetCount(), 2);
    EXPECT_TRUE(Same(layer.GetAt(firstSlot)->GetBounds(), RECT{2, 3, 12, 9}));
    EXPECT_TRUE(Same(layer.GetAt(1 - firstSlot)->GetBounds(), RECT{10, 10, 20, 14}));
}

TEST_F(ObjectTransformTest, DiscardPutsTheSameObjectsBackInTheirSlots) {
    ASSERT_TRUE(doc->BeginModalOperation(302));
    tools.last->SetQuad({0, 0}, {5, 0}, {5, 5}, {0, 5});
    BOOL result = FALSE, rendered = FALSE;
    ASSERT_TRUE(doc->TrackModalOperation(TRUE, result, rendered, TRUE));
    EXPECT_FALSE(first->m_lastDraft);
    const int steps = doc->GetUndoManager().GetPosition();
    EXPECT_TRUE(doc->DiscardModalOperation());
    EXPECT_EQ(doc->GetUndoManager().GetPosition(), steps);
    const C_ImageLayer& layer = *doc->GetLayer(0);
    ASSERT_EQ(layer.GetCount(), 2);
    // The slots hold the kept copies, and the selection points at them.
    EXPECT_TRUE(Same(layer.GetAt(firstSlot)->GetBounds(), RECT{2, 3, 12, 9}));
    EXPECT_TRUE(Same(layer.GetAt(1 - firstSlot)->GetBounds(), RECT{10, 10, 20, 14}));
    EXPECT_EQ(selection->GetChild(0), layer.GetAt(firstSlot));
    EXPECT_EQ(selection->GetChild(1), layer.GetAt(1 - firstSlot));
    doc->EndModalTool();
}

}  // namespace
