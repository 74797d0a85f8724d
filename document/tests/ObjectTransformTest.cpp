// The object transform: Free Transform over selected vector objects, run by
// the layered image itself. The start and its refusals, the render through
// the tool's quad, apply as one undo step that undoes to the objects as they
// were, discard that puts the same objects back in the layers, and the edit
// mode around a drag.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "document/tests/DocumentTestSupport.h"
#include "document/tests/TestQuadTool.h"

namespace {

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

RECT OutlineOf(C_OutlineObject& object) {
    RECT r{0, 0, 0, 0};
    object.GetOutlineBounds(&r);
    return r;
}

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
        first = new TestShape({2, 3, 12, 9});
        second = new TestShape({10, 10, 20, 14});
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
    TestAppearanceHost appearance;
    FakeDocument document;
    std::unique_ptr<C_LayeredImage> doc;
    TestQuadToolFactory tools;
    TestShape* first = nullptr;
    TestShape* second = nullptr;
    C_VectorObject* selection = nullptr;
    int firstSlot = 0;  // where the first object lives in its layer
};

TEST_F(ObjectTransformTest, StartsOnlyForFreeTransformOverSelectedObjects) {
    EXPECT_FALSE(doc->BeginModalOperation(303));
    EXPECT_FALSE(doc->BeginModalOperation(670));
    // An object that cannot be copied: no copy of the selection, no tool.
    auto uncopyable = std::make_unique<PlacedTestObject>();
    uncopyable->failClone = true;
    selection->InsertChild(uncopyable.get());
    EXPECT_FALSE(doc->BeginModalOperation(302));
    EXPECT_EQ(doc->GetActiveToolCommand(), 0);
    selection->RemoveChild(uncopyable.get());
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
    int layer = -1, index = -1;
    first->GetOwner(&layer, &index);
    EXPECT_EQ(doc->GetLayer(0)->GetAt(index), first);
    second->GetOwner(&layer, &index);
    EXPECT_EQ(doc->GetLayer(0)->GetAt(index), second);
    EXPECT_EQ(layer, 0);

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
    EXPECT_EQ(first->GetEditMode(), 0);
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
    // Quality 0 is the draft: the outlines follow, nothing is rendered yet.
    // A shape's corners take in its last pixel row and column, so its far
    // edges map from one pixel further out: (2, 3, 13, 10) to (2, 5, 24, 12).
    EXPECT_TRUE(Same(OutlineOf(*first), RECT{2, 5, 24, 12})) << Describe(OutlineOf(*first));
    EXPECT_TRUE(Same(OutlineOf(*second), RECT{18, 12, 40, 17})) << Describe(OutlineOf(*second));
    EXPECT_TRUE(Same(first->GetBounds(), RECT{2, 3, 12, 9})) << Describe(first->GetBounds());
    result = FALSE;
    ASSERT_TRUE(doc->TrackModalOperation(TRUE, result, rendered, FALSE));
    EXPECT_TRUE(result);
    EXPECT_TRUE(Same(first->GetBounds(), RECT{2, 5, 24, 12})) << Describe(first->GetBounds());
    EXPECT_TRUE(Same(second->GetBounds(), RECT{18, 12, 40, 17})) << Describe(second->GetBounds());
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
    // Quality 1 renders the mapped objects.
    EXPECT_TRUE(Same(first->GetBounds(), OutlineOf(*first))) << Describe(first->GetBounds());
    EXPECT_LE(first->GetBounds().right, 5);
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
