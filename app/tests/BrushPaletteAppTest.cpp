// The Brush Palette in the running program: View > Brush Palette shows and
// hides it, a brush clicked in it is what the painting tools paint with,
// each tool keeps its own brush, Define Brush and Picture Brush take the
// active image's selection, the brush pointer stays drawn when the view
// changes under a resting mouse, and the palette's set lives in
// "Quorvist.kzb" in the store folder across starts.
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/tests/ImageWindowTestSupport.h"
#include "common/ui/FlatToolBar.h"
#include "document/LayeredImage.h"
#include "document/SelectionState.h"
#include "image/Image.h"
#include "paint/BrushDefinition.h"
#include "paint/BrushSet.h"
#include "paint/ui/BrushPalette.h"
#include "resources/Resource.h"
#include "resources/ToolIds.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/BrushPaletteIds.h"
#include "resources/ids/ViewIds.h"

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
    // A tool bar button of the palette, once its update has enabled it or not.
    QToolButton* PaletteButton(UINT id, bool enabled) {
        C_PaletteToolBar* bar = Palette()->GetToolBar();
        QToolButton* button = bar->GetButton(bar->CommandToIndex(id));
        EXPECT_NE(button, nullptr) << id;
        if (button)
            EXPECT_TRUE(fw::RunEventLoopUntil([&] { return button->isEnabled() == enabled; }))
                << id << (enabled ? " stays disabled" : " stays enabled");
        return button;
    }
    // Paste as a New Image of the picture; the new window's view.
    CKZRView* PastePicture(const QImage& picture) {
        QGuiApplication::clipboard()->setImage(picture);
        if (!frame->RouteCommand(ID_EDIT_PASTE_NEW_IMAGE))
            return nullptr;
        fw::Settle();
        return frame->GetActiveImageView();
    }
    // A picture with shapes in three shades, none of it symmetric.
    static QImage ShapesPicture(int width, int height) {
        QImage picture(width, height, QImage::Format_RGB888);
        picture.fill(Qt::white);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x < width / 3 && y > height / 4)
                    picture.setPixelColor(x, y, Qt::black);
                else if (y == height - 2)
                    picture.setPixelColor(x, y, QColor(64, 64, 64));
                else if (x > y + width / 2)
                    picture.setPixelColor(x, y, QColor(200, 30, 90));
        return picture;
    }
    static void MouseTo(CKZRView* view, QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
        QCursor::setPos(view->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton,
                         buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
    }
    // The one-picture brush's tip is the selected pixels' darkness where the
    // mask selects them, from the corner (left, top) of the pixels and the
    // mask's corner at maskAt.
    static void ExpectTipOf(const C_BrushDefinition& brush, const C_Image& pixels, const C_Image& mask,
                            int left, int top, int width, int height, QPoint maskAt) {
        ASSERT_EQ(brush.GetPictureMode(), C_BrushDefinition::kOnePicture);
        int w = 0, h = 0;
        brush.m_picture->GetSize(w, h);
        ASSERT_EQ(QSize(w, h), QSize(width, height));
        int mismatches = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = pixels.GetPixelColor(left + x, top + y);
                const int wanted = mask.GetPixelAddress(maskAt.x() + x, maskAt.y() + y)[0] == 0
                                       ? 0
                                       : 255 - (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
                if (brush.m_picture->GetPixelAddress(x, y)[0] != wanted && ++mismatches < 5)
                    ADD_FAILURE() << "tip at " << x << "," << y << " is "
                                  << int(brush.m_picture->GetPixelAddress(x, y)[0]) << ", wanted " << wanted;
            }
        EXPECT_EQ(mismatches, 0);
    }
    // The two-picture brush keeps the selected pixels' colours.
    static void ExpectColoursOf(const C_BrushDefinition& brush, const C_Image& pixels, int left, int top,
                                int width, int height) {
        ASSERT_EQ(brush.GetPictureMode(), C_BrushDefinition::kTwoPictures);
        ASSERT_NE(brush.m_colourPicture, nullptr);
        int w = 0, h = 0;
        brush.m_colourPicture->GetSize(w, h);
        ASSERT_EQ(QSize(w, h), QSize(width, height));
        int mismatches = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (brush.m_colourPicture->GetPixelColor(x, y) != pixels.GetPixelColor(left + x, top + y) &&
                    ++mismatches < 5)
                    ADD_FAILURE() << "colour at " << x << "," << y;
        EXPECT_EQ(mismatches, 0);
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

// The palette comes back at the next start where the user left it, at the
// height they gave it.
TEST_F(BrushPaletteApp, ThePalettesRectangleComesBackAtTheNextStart) {
    // Kept open: a palette that rolls up would be placed as a strip.
    QTest::mouseClick(PaletteButton(ID_KEEP_VISIBLE, true), Qt::LeftButton);
    ASSERT_FALSE(Palette()->GetAutoCollapse());
    const QRect fitted = Palette()->frameGeometry();
    Palette()->setGeometry(QRect(QPoint(37, 52), QSize(Palette()->width(), Palette()->height() - 45)));
    fw::Settle();
    const QRect placed = Palette()->frameGeometry();
    ASSERT_NE(placed.height(), fitted.height());
    StopFrame();
    StartFrame();
    ASSERT_NE(Palette(), nullptr);
    EXPECT_TRUE(Palette()->isVisible());
    EXPECT_FALSE(Palette()->IsCollapsed());
    EXPECT_EQ(Palette()->frameGeometry(), placed);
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

// Define Brush and Picture Brush are enabled only while the active image has
// a selection; they add a brush made of the pixels a selection drag took from
// the layer, grey for Define Brush, in colour for Picture Brush, and leave
// the selection and the palette's current brush alone.
TEST_F(BrushPaletteApp, DefineAndPictureBrushTakeTheSelectedLayerPixels) {
    CKZRView* view = PastePicture(ShapesPicture(40, 30));
    ASSERT_NE(view, nullptr);
    C_LayeredImage* image = view->GetLayeredImage();
    C_BrushPaletteView* grid = Palette()->GetView();
    const int count = grid->GetCount();
    const int current = grid->GetCurrentIndex();
    PaletteButton(ID_BRUSH_DEFINE, false);
    PaletteButton(ID_BRUSH_PICTURE, false);

    // A rectangle dragged with the Shape Selection tool.
    ClickTool(kToolShapeSelection);
    const QPoint from = ClientOf(view, POINT{6, 4});
    const QPoint to = ClientOf(view, POINT{27, 21});
    MouseTo(view, from);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step)
        MouseTo(view, from + (to - from) * step / 4, Qt::LeftButton);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    fw::Settle();
    ASSERT_EQ(image->GetSelectionState(), kSelectionMask);
    CRect inMask;
    ASSERT_TRUE(image->GetSelectionMask().GetMaskBounds(inMask));
    ASSERT_GT(inMask.Width(), 10);
    ASSERT_GT(inMask.Height(), 10);
    CRect bounds = inMask;
    bounds.OffsetRect(image->GetSelectionOffset().x, image->GetSelectionOffset().y);

    QTest::mouseClick(PaletteButton(ID_BRUSH_DEFINE, true), Qt::LeftButton);
    QTest::mouseClick(PaletteButton(ID_BRUSH_PICTURE, true), Qt::LeftButton);
    ASSERT_EQ(grid->GetCount(), count + 2);
    const C_Image& layer = *image->GetActiveLayerImage();
    ExpectTipOf(*grid->GetBrushAt(count), layer, image->GetSelectionMask(), bounds.left, bounds.top,
                bounds.Width(), bounds.Height(), QPoint(inMask.left, inMask.top));
    ExpectColoursOf(*grid->GetBrushAt(count + 1), layer, bounds.left, bounds.top, bounds.Width(),
                    bounds.Height());
    EXPECT_EQ(grid->GetBrushAt(count + 1)->m_spacing, 125);
    EXPECT_EQ(grid->GetCurrentIndex(), current);
    EXPECT_EQ(image->GetSelectionState(), kSelectionMask);
    EXPECT_TRUE(boxes.empty());

    // Select None takes the commands away again.
    ASSERT_TRUE(frame->RouteCommand(ID_SELECTION_SELECT_NONE));
    fw::Settle();
    PaletteButton(ID_BRUSH_DEFINE, false);
    PaletteButton(ID_BRUSH_PICTURE, false);
}

// A floating selection gives its floating pixels, at rest (state 2) and while
// the Layer Mover holds it (state 3, taken like 2).
TEST_F(BrushPaletteApp, AFloatingSelectionGivesItsPixelsAtRestAndOnTheMove) {
    CKZRView* view = PasteAsNewWindow(40, 30, Qt::white);
    ASSERT_NE(view, nullptr);
    C_LayeredImage* image = view->GetLayeredImage();
    C_BrushPaletteView* grid = Palette()->GetView();
    QGuiApplication::clipboard()->setImage(ShapesPicture(12, 9));
    ASSERT_TRUE(frame->RouteCommand(ID_PASTE_AS_NEW_SELECTION));
    fw::Settle();
    ASSERT_EQ(image->GetSelectionState(), kSelectionFloating);
    const C_Image& pixels = image->GetSavedSelection();
    const C_Image& mask = image->GetSelectionMask();

    struct Row {
        bool moving;
    };
    for (const Row& row : {Row{false}, Row{true}}) {
        SCOPED_TRACE(row.moving);
        const int count = grid->GetCount();
        const QPoint inside = ClientOf(view, POINT{5, 4});
        if (row.moving) {
            ClickTool(kToolLayerMover);
            MouseTo(view, inside);
            QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, inside);
            ASSERT_EQ(image->GetSelectionState(), kSelectionMoving);
        }
        QTest::mouseClick(PaletteButton(ID_BRUSH_DEFINE, true), Qt::LeftButton);
        QTest::mouseClick(PaletteButton(ID_BRUSH_PICTURE, true), Qt::LeftButton);
        if (row.moving) {
            QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, inside);
            fw::Settle();
        }
        ASSERT_EQ(grid->GetCount(), count + 2);
        ExpectTipOf(*grid->GetBrushAt(count), pixels, mask, 0, 0, 12, 9, QPoint(0, 0));
        ExpectColoursOf(*grid->GetBrushAt(count + 1), pixels, 0, 0, 12, 9);
    }
    EXPECT_TRUE(boxes.empty());
}

// With a brush pointer chosen in Mouse Pointers, the brush under a resting
// mouse stays drawn through a zoom, the press and release of a stroke and a
// wheel scroll: the view's idle step asks the frame's pointer preferences.
TEST_F(BrushPaletteApp, TheBrushPointerStaysDrawnUnderARestingMouse) {
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // Larger than the window, so the wheel scrolls.
    CKZRView* view = PasteAsNewWindow(1200, 900, Qt::white);
    ASSERT_NE(view, nullptr);
    ClickTool(kToolPaintBrush);
    ClickBrush(5);
    apptest::WhenModal([](QWidget* dialog) {
        apptest::Click(dialog, IDC_BRUSHPTR_OUTLINE);
        apptest::Click(dialog, IDC_PAINTPTR_SAME);
        apptest::Click(dialog, IDC_OK);
    });
    ASSERT_TRUE(frame->OnCmdMsg(ID_PREF_MOUSE_POINTERS, CN_COMMAND, nullptr));
    // The drawn brush: shown at the mouse, and pixels of the white picture
    // under its rectangle turned.
    auto expectDrawn = [&](const char* after) {
        SCOPED_TRACE(after);
        const QPoint mouse = view->mapFromGlobal(QCursor::pos());
        ASSERT_TRUE(view->IsBrushCursorShown());
        EXPECT_TRUE(view->GetBrushCursorRect().contains(mouse));
        const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect area = view->GetBrushCursorRect() & shot.rect();
        int marked = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                marked += shot.pixel(x, y) != 0xFFFFFFFF ? 1 : 0;
        EXPECT_GT(marked, 0);
    };

    const QPoint at = ClientOf(view, POINT{60, 50});
    MouseTo(view, at + QPoint(1, 0));
    MouseTo(view, at);
    expectDrawn("a move");
    const int width = view->GetBrushCursorRect().width();
    ASSERT_TRUE(frame->RouteCommand(ID_ZOOM_IN));
    fw::Settle();
    ASSERT_EQ(view->GetZoomLevel(), 2);
    expectDrawn("a zoom");
    EXPECT_GT(view->GetBrushCursorRect().width(), width * 3 / 2) << "not at the new zoom";
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at);
    fw::Settle();
    expectDrawn("a press");
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at);
    fw::Settle();
    expectDrawn("a release");
    const int scrolled = view->GetScrollPosition().y;
    QWheelEvent wheel(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    fw::Settle();
    ASSERT_NE(view->GetScrollPosition().y, scrolled);
    expectDrawn("a wheel scroll");
}

}  // namespace

}  // namespace brush_palette_app_test
