// The Brush Palette in the running program: View > Brush Palette shows and
// hides it, a brush clicked in it is what the painting tools paint with,
// each tool keeps its own brush, and the palette's set lives in
// "Quorvist.kzb" in the store folder across starts.
#include <QCursor>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/tests/ImageWindowTestSupport.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "paint/BrushDefinition.h"
#include "paint/BrushSet.h"
#include "paint/ui/BrushPalette.h"

namespace brush_palette_app_test {

namespace {

namespace fs = std::filesystem;
using apptest::ImageFrameTest;

constexpr UINT kViewBrushPalette = 922;
constexpr int kBuiltInBrushes = 22;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BrushPaletteApp : public ImageFrameTest {
protected:
    void SetUp() override {
        fs::create_directories(Folder());
        ImageFrameTest::SetUp();
    }

    fs::path Folder() const { return env.Root() / "data" / "quorvista"; }
    fs::path Store() const { return Folder() / kBrushStoreFileName; }
    fs::path Kept() const { return Folder() / (std::string(kBrushStoreFileName) + ".bak"); }

    // Quits the frame the way the test's teardown does (the set is written).
    void StopFrame() {
        app.CloseAllDocuments();
        fw::Settle();
        AfxSetMainWnd(nullptr);
        frame.reset();
        fw::Settle();
    }
    void StartFrame() {
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(100));
        AfxSetMainWnd(frame.get());
        frame->resize(900, 700);
        frame->InitAndShow(SW_SHOWNORMAL);
        fw::Settle();
    }

    C_BrushPalette* Palette() const { return frame->GetBrushPaletteObject(); }
    // A click on the brush's cell in the palette's grid.
    void ClickBrush(int index) {
        C_BrushPaletteView* view = Palette()->GetView();
        const int row = index / kBrushColumns - view->GetTopRow();
        ASSERT_GE(row, 0);
        ASSERT_LT(row, view->GetVisibleRows()) << "the palette shows too few rows";
        const QPoint at((index % kBrushColumns) * kBrushCellSize + kBrushCellSize / 2,
                        row * kBrushCellSize + kBrushCellSize / 2);
        QTest::mouseMove(view, at);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(view->GetCurrentIndex(), index);
    }
    static QPoint ClientOf(CKZRView* view, POINT image) {
        POINT origin{0, 0};
        view->ClientToImage(origin, FALSE);
        return QPoint(image.x - origin.x, image.y - origin.y);
    }
    // A left-button drag along an image row.
    static void Stroke(CKZRView* view, int row, int from, int to) {
        const QPoint start = ClientOf(view, POINT{from, row});
        QCursor::setPos(view->mapToGlobal(start));
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, start);
        for (int x = from + 3; x <= to; x += 3) {
            const QPoint at = ClientOf(view, POINT{x, row});
            QCursor::setPos(view->mapToGlobal(at));
            QTest::mouseMove(view, at);
        }
        const QPoint end = ClientOf(view, POINT{to, row});
        QCursor::setPos(view->mapToGlobal(end));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, end);
        fw::Settle();
    }
    // How many rows of the image hold a pixel other than the background.
    static int PaintedRows(CKZRView* view, COLORREF background) {
        C_Image* image = view->GetLayeredImage()->GetActiveLayerImage();
        int width = 0, height = 0;
        image->GetSize(width, height);
        int top = height, bottom = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (image->GetPixelColor(x, y) != background) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom >= top ? bottom - top + 1 : 0;
    }
};

// 922 toggles the palette and its preference; the frame starts with it shown.
TEST_F(BrushPaletteApp, ViewBrushPaletteShowsAndHidesThePalette) {
    ASSERT_NE(Palette(), nullptr);
    EXPECT_TRUE(Palette()->isVisible());
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        ASSERT_TRUE(frame->RouteCommand(kViewBrushPalette));
        fw::Settle();
        EXPECT_EQ(Palette()->isVisible(), shown);
        EXPECT_EQ(frame->GetShowBrushPalette(), shown ? 1 : 0);
    }
}

// A brush picked in the palette is the one a Paint Brush stroke paints: the
// band is as wide as that brush, not the tool's earlier one.
TEST_F(BrushPaletteApp, APickedBrushIsWhatThePaintBrushPaints) {
    CKZRView* view = PasteAsNewWindow(120, 90, Qt::black);
    ASSERT_NE(view, nullptr);
    ClickTool(kToolPaintBrush);
    C_BrushDefinition* before = frame->GetCurrentBrush();
    ASSERT_NE(before, nullptr);
    const int beforeSize = before->GetFullTipSize();
    // A brush of another width among those the palette shows.
    C_BrushPaletteView* grid = Palette()->GetView();
    int picked = -1;
    for (int i = 0; i < std::min(grid->GetCount(), kBrushColumns * grid->GetVisibleRows()); ++i) {
        const int size = grid->GetBrushAt(i)->GetFullTipSize();
        if (size >= 9 && size <= 40 && std::abs(size - beforeSize) > 6) {
            picked = i;
            break;
        }
    }
    ASSERT_GE(picked, 0);
    ClickBrush(picked);
    EXPECT_EQ(frame->GetCurrentBrush(), grid->GetBrushAt(picked));
    view->GetLayeredImage()->GetActiveLayerImage()->SetForegroundColor(RGB(255, 255, 255));

    Stroke(view, 45, 20, 100);
    const int size = grid->GetBrushAt(picked)->GetFullTipSize();
    EXPECT_NEAR(PaintedRows(view, RGB(0, 0, 0)), size, 2) << "brush " << picked << ", was " << beforeSize;
}

// Each painting tool keeps the brush picked for it.
TEST_F(BrushPaletteApp, ToolChangesKeepEachToolsBrush) {
    C_BrushPaletteView* grid = Palette()->GetView();
    ClickTool(kToolPaintBrush);
    ClickBrush(3);
    ClickTool(kToolPencil);
    ClickBrush(5);
    ClickTool(kToolAirbrush);
    ClickBrush(1);
    struct Row {
        int tool, brush;
    };
    for (const Row& row : {Row{kToolPaintBrush, 3}, Row{kToolPencil, 5}, Row{kToolAirbrush, 1}}) {
        SCOPED_TRACE(row.tool);
        ClickTool(row.tool);
        EXPECT_EQ(grid->GetCurrentIndex(), row.brush);
        EXPECT_EQ(frame->GetCurrentBrush(), grid->GetBrushAt(row.brush));
    }
}

// The set and the tools' brushes come back at the next start.
TEST_F(BrushPaletteApp, TheSetSurvivesARestart) {
    ClickTool(kToolPaintBrush);
    ClickBrush(4);
    ClickTool(kToolPencil);
    ClickBrush(6);
    const int count = Palette()->GetView()->GetCount();
    StopFrame();
    ASSERT_TRUE(fs::exists(Store()));
    StartFrame();
    ASSERT_NE(Palette(), nullptr);
    C_BrushPaletteView* grid = Palette()->GetView();
    EXPECT_EQ(grid->GetCount(), count);
    struct Row {
        int tool, brush;
    };
    for (const Row& row : {Row{kToolPencil, 6}, Row{kToolPaintBrush, 4}}) {
        SCOPED_TRACE(row.tool);
        ClickTool(row.tool);
        EXPECT_EQ(grid->GetCurrentIndex(), row.brush);
        EXPECT_EQ(frame->GetCurrentBrush(), grid->GetBrushAt(row.brush));
    }
}

// A store that does not read starts the built-in set and is kept as ".bak"
// before the set is written over it; when it cannot be kept, it stays as it was.
TEST_F(BrushPaletteApp, AnUnreadStoreIsKeptBeforeTheSetReplacesIt) {
    const std::string damaged = "not a brush file at all";
    struct Row {
        bool keepBlocked;
    };
    for (const Row& row : {Row{false}, Row{true}}) {
        SCOPED_TRACE(row.keepBlocked);
        StopFrame();
        fs::remove_all(Kept());
        if (row.keepBlocked)
            fs::create_directories(Kept() / "in-the-way");
        std::ofstream(Store(), std::ios::binary) << damaged;
        StartFrame();
        ASSERT_NE(Palette(), nullptr);
        EXPECT_EQ(Palette()->GetView()->GetCount(), kBuiltInBrushes);
        StopFrame();
        if (row.keepBlocked) {
            EXPECT_EQ(ReadBytes(Store()), damaged);
        } else {
            EXPECT_EQ(ReadBytes(Kept()), damaged);
            C_BrushSet saved;
            EXPECT_TRUE(saved.LoadBrushFile(Store(), false));
            EXPECT_EQ(saved.GetCount(), kBuiltInBrushes);
        }
        StartFrame();
    }
}

}  // namespace

}  // namespace brush_palette_app_test
