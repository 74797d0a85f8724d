// The stroke controller: dabs along a drag at the spacing the brush asks,
// and one undo step under the stroke's label per stroke.

#include <gtest/gtest.h>

#include <vector>

#include "document/PaintSession.h"
#include "document/PaintStrokeController.h"
#include "document/UndoManager.h"
#include "document/tests/DocumentTestSupport.h"
#include "document/tests/PaintStrokeTestSupport.h"
#include "resources/ids/ViewIds.h"

namespace {

class PaintStrokeControllerTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        image = MakeImage(40, 10, {200, 200, 200});
        image->AttachDocument(&doc);
        settings = OnePixelStrokeSettings();
    }
    BOOL Begin(PaintStrokeKind kind = PaintStrokeKind::kBrush) {
        if (!stroke.Begin(*image, nullptr, kind, IDS_LABEL_PAINT_BRUSH, settings, brush))
            return FALSE;
        return stroke.SetUpDabs({0, 5});
    }
    FakeDocument doc;
    std::unique_ptr<C_LayeredImage> image;
    PaintStrokeSettings settings;
    OnePixelBrush<> brush;
    C_PaintStrokeController stroke;
};

TEST_F(PaintStrokeControllerTest, DabsFollowTheDragAtTheSpacing) {
    struct Case {
        const char* name;
        int spacing;
        POINT end;
        BOOL force;
        std::vector<int> covered;  // row 5, after the forced first dab at 0
        LONG lastX;                // where `to` ends
    };
    const Case cases[] = {
        {"every tenth pixel", 10, {35, 5}, FALSE, {0, 10, 20, 30}, 30},
        {"spacing 4", 4, {13, 5}, FALSE, {0, 4, 8, 12}, 12},
        // Without spacing a move puts one dab at its end.
        {"spacing off", 0, {35, 5}, FALSE, {0, 35}, 35},
        // An unmoved point paints only when forced.
        {"unmoved", 10, {0, 5}, FALSE, {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        brush.spacing = c.spacing;
        brush.dabs = 0;
        ASSERT_TRUE(Begin());
        POINT first{0, 5};
        stroke.StrokeTo(first, first, TRUE);
        POINT to = c.end;
        const RECT segment = stroke.StrokeTo({0, 5}, to, c.force);
        EXPECT_EQ(c.covered, CoveredColumns(*image, 5));
        EXPECT_EQ(int(c.covered.size()), brush.dabs);
        EXPECT_EQ(c.lastX, to.x);
        // The segment to the last dab, grown by the radius and a pixel.
        EXPECT_EQ(-1, segment.left);
        EXPECT_EQ(c.lastX + 1, segment.right);
        ASSERT_EQ(C_PaintStrokeController::Ended::kRecorded, stroke.End());
    }
    EXPECT_EQ(4, brush.resets);
}

// A stroke continues from the last dab of the one before: the spacing
// counts from there, not from the new stroke's start.
TEST_F(PaintStrokeControllerTest, TheNextStrokeKeepsTheSpacingOfTheLastDab) {
    ASSERT_TRUE(Begin());
    POINT to{25, 5};
    POINT first{0, 5};
    stroke.StrokeTo(first, first, TRUE);
    stroke.StrokeTo({0, 5}, to, FALSE);
    ASSERT_EQ(20, to.x);
    stroke.End();
    ASSERT_TRUE(Begin());
    POINT next{35, 5};
    stroke.StrokeTo({25, 5}, next, FALSE);
    EXPECT_EQ(std::vector<int>({30}), CoveredColumns(*image, 5));
    stroke.End();
}

TEST_F(PaintStrokeControllerTest, EachStrokeIsOneUndoStepUnderItsLabel) {
    C_Image before;
    ASSERT_TRUE(before.Copy(image->GetActiveLayer()->GetImage()));
    ASSERT_TRUE(Begin());
    POINT first{0, 5};
    stroke.StrokeTo(first, first, TRUE);
    POINT to{35, 5};
    stroke.StrokeTo({0, 5}, to, FALSE);
    EXPECT_EQ(0, image->GetUndoManager().GetPosition()) << "nothing is recorded while the stroke runs";
    ASSERT_EQ(C_PaintStrokeController::Ended::kRecorded, stroke.End());
    EXPECT_EQ(1, image->GetUndoManager().GetPosition());
    EXPECT_EQ("Paint brush on Image", image->GetUndoLabel());
    EXPECT_FALSE(image->GetPaintSession()->IsActive());
    const C_Image& layer = *image->GetActiveLayer()->GetImage();
    EXPECT_NE(before.GetPixelColor(10, 5), layer.GetPixelColor(10, 5));
    EXPECT_EQ(before.GetPixelColor(15, 5), layer.GetPixelColor(15, 5));
    // A second end records nothing more.
    EXPECT_EQ(C_PaintStrokeController::Ended::kNoStroke, stroke.End());
    EXPECT_EQ(1, image->GetUndoManager().GetPosition());

    // An erasing stroke says so.
    settings.eraserMode = 1;
    ASSERT_TRUE(Begin());
    EXPECT_TRUE(image->GetPaintSession()->IsEraser());
    stroke.StrokeTo(first, first, TRUE);
    ASSERT_EQ(C_PaintStrokeController::Ended::kRecorded, stroke.End());
    EXPECT_EQ(2, image->GetUndoManager().GetPosition());
    EXPECT_EQ("Paint brush on Image (Eraser Mode)", image->GetUndoLabel());
}

}  // namespace
