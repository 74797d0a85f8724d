// Shape objects of the custom shape tool fit the frame's current custom
// selection shape while the frame lives.
#include <memory>
#include <utility>
#include <vector>

#include "app/tests/MainFrameTestSupport.h"
#include "image/Buttonize.h"
#include "image/FillStyle.h"
#include "objects/ObjectAppearanceHost.h"
#include "objects/SelectionShape.h"
#include "objects/ShapeObject.h"
#include "objects/tests/PlainAppearanceHost.h"

namespace main_frame_shape_object_test {

namespace {

// A square fitted by its edges: stretched onto the drawn rectangle.
std::unique_ptr<C_SelectionShape> EdgeFittedSquare() {
    auto shape = std::make_unique<C_SelectionShape>();
    EXPECT_TRUE(shape->m_outline->MakeRectangle({0, 0, 10, 10}));
    shape->m_fitMode = 1;
    shape->m_horzStart = {0, 0};
    shape->m_horzEnd = {1, 0};
    shape->m_vertStart = {1, 0};
    shape->m_vertEnd = {2, 0};
    return shape;
}

using MainFrameShapeObject = MainFrameFixture;

TEST_F(MainFrameShapeObject, CustomShapesFitTheFramesCurrentShapeUntilItCloses) {
    CMainFrame* frame = LoadedFrame();
    std::vector<std::unique_ptr<C_SelectionShape>> shapes;
    shapes.push_back(EdgeFittedSquare());
    frame->SetSelectionShapes(std::move(shapes), 0);

    C_ShapeObject shape;
    ASSERT_TRUE(shape.SetShape({20, 30, 60, 50}, kShapeToolCustom, TRUE, 3, TRUE, TRUE));
    RECT outline{};
    shape.GetOutlineBounds(&outline);
    EXPECT_EQ(outline.left, 20);
    EXPECT_EQ(outline.top, 30);
    EXPECT_EQ(outline.right, 60);
    EXPECT_EQ(outline.bottom, 50);

    // Once the frame has gone no custom shape is left to fit.
    Close(frame);
    PlainAppearanceHost host;
    SetObjectAppearanceHost(&host);
    C_ShapeObject after;
    EXPECT_FALSE(after.SetShape({20, 30, 60, 50}, kShapeToolCustom, TRUE, 3, TRUE, TRUE));
    C_ShapeObject rectangle;
    EXPECT_TRUE(rectangle.SetShape({20, 30, 60, 50}, kShapeToolRectangle, TRUE, 3, TRUE, TRUE));
    SetObjectAppearanceHost(nullptr);
}

}  // namespace

}  // namespace main_frame_shape_object_test
