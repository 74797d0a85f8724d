#include "effects/ModalTools.h"

#include <gtest/gtest.h>

#include <memory>

#include "document/LayeredImage.h"
#include "document/tests/DocumentTestSupport.h"

namespace {

class ModalToolsTest : public DocumentTest {
protected:
    void TearDown() override {
        SetModalToolFactory(nullptr);
        DocumentTest::TearDown();
    }
};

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
    EXPECT_EQ(tool->GetBounds(&bounds), 1);
    EXPECT_EQ(bounds.right, 1);
    EXPECT_FALSE(tool->CanUndo());
    EXPECT_EQ(AsAdvancedCropTool(crop.get())->HasFixedRect(), 0);
    EXPECT_EQ(AsAdvancedCropTool(crop.get())->GetLocked(), 0);
}

TEST_F(ModalToolsTest, InstalledFactoryServesTheLayeredImage) {
    C_LayeredImage image;
    EXPECT_EQ(image.StartFreeTransform(), nullptr);
    InstallModalTools();
    ASSERT_NE(GetModalToolFactory(), nullptr);
    C_ModalToolState* state = image.StartFreeTransform();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(image.GetActiveToolCommand(), kCmdFreeTransform);
    C_FreeTransformTool* tool = AsFreeTransformTool(state);
    ASSERT_NE(tool, nullptr);
    tool->SetRect(0, 0, 40, 30);
    EXPECT_EQ(AsFreeTransformTool(image.GetFreeTransformTool())->GetBaseRect().right, 40);
    image.EndModalTool();
    EXPECT_EQ(image.GetFreeTransformTool(), nullptr);

    ASSERT_NE(AsAdvancedCropTool(image.StartAdvancedCrop()), nullptr);
    EXPECT_EQ(image.GetActiveToolCommand(), kCmdAdvancedCrop);
    ASSERT_NE(AsFreeDeformTool(image.StartFreeDeform()), nullptr);
    EXPECT_EQ(image.GetActiveToolCommand(), kCmdFreeDeform);
}

}  // namespace
