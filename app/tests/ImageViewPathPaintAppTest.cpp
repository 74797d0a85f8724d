// The path's painting commands in the program's own image windows: the
// frame lends the view a tool's options while the Path tool stays current.
#include "app/tests/ImageWindowTestSupport.h"
#include "document/LayeredImage.h"
#include "objects/CompoundPath.h"
#include "resources/ToolIds.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace image_view_path_paint_app_test {

class PathPaintApp : public apptest::ImageFrameTest {};

TEST_F(PathPaintApp, StrokePathDrawsWithTheLineToolsWidthAndKeepsThePathTool) {
    CKZRView* view = PasteAsNewWindow(40, 30, Qt::black);
    ASSERT_NE(view, nullptr);
    frame->SelectTool(kToolLine);
    frame->GetToolOptions().lineWidth = 5;
    frame->SelectTool(kToolPath);
    frame->GetToolOptions().lineWidth = 1;

    // The host lends the Line tool's options; the Path tool stays current.
    C_ImageViewHost& host = GetImageViewHost();
    host.BeginTemporaryTool(kToolLine);
    EXPECT_EQ(5, host.GetLineWidth());
    EXPECT_EQ(kToolPath, frame->GetCurrentTool());
    host.EndTemporaryTool();
    EXPECT_EQ(kToolPath, frame->GetCurrentTool());

    C_LayeredImage* image = view->GetLayeredImage();
    ASSERT_NE(image, nullptr);
    C_CompoundPath* path = image->GetPath();
    ASSERT_NE(path, nullptr);
    ASSERT_TRUE(path->MakeLine(5, 15, 35, 15));
    path->ClearSelection();
    frame->GetToolOptions().lineWidth = 1;
    COLORREF foreground = 0, background = 0;
    frame->GetCurrentColors(foreground, background);
    ASSERT_NE(RGB(0, 0, 0), foreground);
    view->StrokePathWithColor();
    const C_Image& pixels = *image->GetActiveLayerImage();
    EXPECT_EQ(foreground, pixels.GetPixelColor(20, 15));
    EXPECT_EQ(foreground, pixels.GetPixelColor(20, 17));
    EXPECT_EQ(RGB(0, 0, 0), pixels.GetPixelColor(20, 20));
    EXPECT_EQ("Path stroke operation", image->GetUndoLabel());
    EXPECT_EQ(kToolPath, frame->GetCurrentTool());
}

}  // namespace image_view_path_paint_app_test
