/*
 * Checks the modal tools at three levels: the states a C_ModalTools factory makes, the link
 * interfaces those states expose, and a layered image that gets its tools from the installed
 * factory. The first two tests build a local factory and own the states it returns. The last goes
 * through the global factory pointer, which every test's teardown clears, so the image starts
 * without tools until InstallModalTools runs.
 */
#include "effects/ModalTools.h"

#include <gtest/gtest.h>

#include <memory>

#include "document/LayeredImage.h"
#include "document/tests/DocumentTestSupport.h"

namespace {

class ModalToolsTest : public DocumentTest {
protected:
    void TearDown() override {
        // The factory pointer outlives a test. Left installed, it would make the first
        // StartFreeTransform check in InstalledFactoryServesTheLayeredImage depend on test order.
        SetModalToolFactory(nullptr);
        DocumentTest::TearDown();
    }
};

// The As... casts answer null for a state of another kind, and AsTransformTool accepts all three
// kinds as well as null. The asserted casts are the ones dereferenced further down, so a failure
// there stops the test before a null pointer is used.
TEST_F(ModalToolsTest, FactoryMakesEachToolsState) {
    C_ModalTools tools;
    const std::unique_ptr<C_ModalToolState> transform(tools.CreateFreeTransformTool());
    const std::unique_ptr<C_ModalToolState> crop(tools.CreateAdvancedCropTool());
    const std::unique_ptr<C_ModalToolState> deform(tools.CreateFreeDeformTool());
    ASSERT_TRUE(transform && crop && deform);

    ASSERT_NE(AsFreeTransformTool(transform.get()), nullptr);
    EXPECT_EQ(AsAdvancedCropTool(transform.get()), nullptr);
    EXPECT_EQ(AsFreeDeformTool(transform.get()), nullptr);
    ASSERT_NE(AsAdvancedCropTool(crop.get()), nullptr);
    EXPECT_EQ(AsFreeTransformTool(crop.get()), AsAdvancedCropTool(crop.get()));  // a crop is a free transform
    EXPECT_NE(AsFreeDeformTool(deform.get()), nullptr);
    EXPECT_EQ(AsFreeTransformTool(deform.get()), nullptr);
    for (C_ModalToolState* state : {transform.get(), crop.get(), deform.get()})
        EXPECT_NE(AsTransformTool(state), nullptr);
    EXPECT_EQ(AsTransformTool(nullptr), nullptr);

    // Made as the unit rectangle, fresh history.
    RECT bounds{};
    C_FreeTransformTool* tool = AsFreeTransformTool(transform.get());
    EXPECT_EQ(tool->GetBounds(bounds), TRUE);
    EXPECT_EQ(bounds.right, 1);
    EXPECT_FALSE(tool->CanUndo());
    EXPECT_EQ(AsAdvancedCropTool(crop.get())->HasFixedRect(), 0);
    EXPECT_EQ(AsAdvancedCropTool(crop.get())->GetLocked(), 0);
}

// The view sees only the state: its links, bounds and history reach the tool.
TEST_F(ModalToolsTest, StateAnswersThroughItsLinks) {
    C_ModalTools tools;
    const std::unique_ptr<C_ModalToolState> transform(tools.CreateFreeTransformTool());
    const std::unique_ptr<C_ModalToolState> crop(tools.CreateAdvancedCropTool());
    const std::unique_ptr<C_ModalToolState> deform(tools.CreateFreeDeformTool());
    EXPECT_NE(transform->GetQuadLink(), nullptr);
    EXPECT_EQ(transform->GetCropLink(), nullptr);
    EXPECT_EQ(transform->GetDeformLink(), nullptr);
    EXPECT_NE(crop->GetQuadLink(), nullptr);
    EXPECT_NE(crop->GetCropLink(), nullptr);
    EXPECT_EQ(crop->GetDeformLink(), nullptr);
    EXPECT_EQ(deform->GetQuadLink(), nullptr);
    EXPECT_NE(deform->GetDeformLink(), nullptr);

    for (C_ModalToolState* state : {transform.get(), crop.get()}) {
        C_QuadToolLink* quad = state->GetQuadLink();
        // SetRect takes edges while GetBounds puts the width in right: 110 - 10 = 100. Placing the
        // rectangle leaves nothing to undo.
        quad->SetRect(10, 20, 110, 70);
        RECT bounds{};
        ASSERT_TRUE(state->GetBounds(bounds));
        EXPECT_EQ(bounds.left, 10);
        EXPECT_EQ(bounds.right, 100);  // width
        EXPECT_FALSE(state->CanUndo());
        TransformDragInfo info;
        // The press at (40, 40) lies inside the rectangle, so it hits the move area. Dragging to
        // (50, 45) shifts it by (10, 5), taking left from 10 to 20; undo brings back 10 and
        // RedoAll 20.
        EXPECT_EQ(quad->BeginDrag(40, 40, info), kHitMove);
        quad->Drag(50, 45, info);
        EXPECT_EQ(quad->EndDrag(), 1);
        ASSERT_TRUE(state->GetBounds(bounds));
        EXPECT_EQ(bounds.left, 20);
        EXPECT_TRUE(state->CanUndo());
        state->DoEditCommand(kModalEditUndo);
        ASSERT_TRUE(state->GetBounds(bounds));
        EXPECT_EQ(bounds.left, 10);
        EXPECT_TRUE(state->CanRedo());
        state->RedoAll();
        ASSERT_TRUE(state->GetBounds(bounds));
        EXPECT_EQ(bounds.left, 20);
    }
    // This follows the loop's drag, undo and redo on the same crop state, so the history top of 2
    // depends on those steps.
    crop->GetCropLink()->SetCropRect(0, 0, 30, 30, FALSE, 0, 0);
    TransformQuad q;
    crop->GetQuadLink()->GetCorners(q);
    EXPECT_EQ(q.p[4].x, 30);
    EXPECT_EQ(AsAdvancedCropTool(crop.get())->GetHistoryTop(), 2);
}

TEST_F(ModalToolsTest, InstalledFactoryServesTheLayeredImage) {
    C_LayeredImage image;
    // Must come before InstallModalTools: with no factory the image has no tool to start.
    EXPECT_EQ(image.StartFreeTransform(), nullptr);
    InstallModalTools();
    ASSERT_NE(GetModalToolFactory(), nullptr);
    C_ModalToolState* state = image.StartFreeTransform();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(image.GetActiveToolCommand(), ID_FREE_TRANSFORM);
    C_FreeTransformTool* tool = AsFreeTransformTool(state);
    ASSERT_NE(tool, nullptr);
    tool->SetRect(0, 0, 40, 30);
    // Fetching the tool again from the image shows that the rectangle set through the returned
    // state reached the image's own tool.
    EXPECT_EQ(AsFreeTransformTool(image.GetFreeTransformTool())->GetBaseRect().right, 40);
    image.EndModalTool();
    EXPECT_EQ(image.GetFreeTransformTool(), nullptr);

    ASSERT_NE(AsAdvancedCropTool(image.StartAdvancedCrop()), nullptr);
    EXPECT_EQ(image.GetActiveToolCommand(), ID_ADVANCED_CROP);
    // Starts while the crop is still active, with no EndModalTool between; the active command must
    // follow the newest tool.
    ASSERT_NE(AsFreeDeformTool(image.StartFreeDeform()), nullptr);
    EXPECT_EQ(image.GetActiveToolCommand(), ID_FREE_DEFORM);
}

}  // namespace
