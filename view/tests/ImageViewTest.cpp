// The image view: zoom and its anchor, conversions, scroll sizes, the band
// redraw, tiles and what a paint shows.
#include <QScrollBar>
#include <QTest>
#include <cstdlib>

#include "document/ImageLayer.h"
#include "platform/ui/Timers.h"
#include "view/tests/ViewTestSupport.h"

namespace {

// Fixture for tests that each choose their own image and window size: a test calls Show once, then
// drives the view directly and compares what it reports or has drawn. The probes ClientCentre and
// LayerAt ask the view afresh on each call, so their answers follow the current zoom, scroll and
// client size.
class ImageViewTest : public DocViewWorld {
protected:
    // A view of a document, sized width x height (scroll bars included).
    void Show(int imageWidth, int imageHeight, COLORREF color, int width = 400, int height = 300) {
        doc = MakeDoc(imageWidth, imageHeight, color);
        ShowView(width, height);
    }
    // Also runs after tests that drop the view themselves or never open one, so CloseView has to
    // cope with an empty view.
    void TearDown() override { CloseView(); }
    POINT ClientCentre() const {
        const RECT c = view->GetClientRect();
        return {c.left + (c.right - c.left) / 2, c.top + (c.bottom - c.top) / 2};
    }
    // The point is taken by value because ClientToImage converts in place; the caller's point
    // stays in client coordinates.
    POINT LayerAt(POINT client) const {
        view->ClientToImage(client, FALSE);
        return client;
    }
};

// Levels from 1 up magnify n:1, while levels from 0 down reduce by 1:(2 - level): 0 is 1:2, -1 is
// 1:3 and -30 is 1:32. The divisor stays 1 when magnifying. Lengths are cut to whole numbers, so
// 100 screen pixels at 3:1 are 33 image pixels.
TEST_F(ImageViewTest, ZoomLevelsScaleLengthsByIntegers) {
    Show(100, 100, RGB(0, 0, 0));
    const struct {
        int level;
        double scale;
        int divisor;
        int toScreen100;
        int toImage100;
    } rows[] = {
        {1, 1.0, 1, 100, 100},     {3, 3.0, 1, 300, 33},         {0, 0.5, 2, 50, 200},
        {-1, 1.0 / 3, 3, 33, 300}, {-30, 1.0 / 32, 32, 3, 3200}, {32, 32.0, 1, 3200, 3},
    };
    // The row order matters: the last row leaves the view at level 32, and the out-of-range checks
    // after the loop expect to find it there.
    for (const auto& row : rows) {
        view->SetZoomLevel(row.level, FALSE);
        ASSERT_EQ(view->GetZoomLevel(), row.level);
        EXPECT_DOUBLE_EQ(view->GetZoomScale(), row.scale) << row.level;
        EXPECT_EQ(view->GetZoomDivisor(), row.divisor) << row.level;
        EXPECT_EQ(view->ImageToScreenLength(100), row.toScreen100) << row.level;
        EXPECT_EQ(view->ScreenToImageLength(100), row.toImage100) << row.level;
    }
    // Outside -30..32 nothing changes and the frame hears nothing.
    const size_t told = host.zoomLevels.size();
    // 33 and -31 are the first values beyond either end, so an off-by-one in the range check would
    // show here.
    view->SetZoomLevel(33, FALSE);
    view->SetZoomLevel(-31, FALSE);
    EXPECT_EQ(view->GetZoomLevel(), 32);
    EXPECT_EQ(host.zoomLevels.size(), told);
    EXPECT_EQ(host.zoomLevels.back(), 32);
}

TEST_F(ImageViewTest, ZoomKeepsThePixelUnderTheCentre) {
    Show(1000, 800, RGB(0, 0, 0));
    // Scrolls away from the top left corner first, so that the anchor is tested from a position
    // other than zero.
    view->OnScrollBy({100, 40});
    const POINT before = LayerAt(ClientCentre());
    // The levels go up and down again, and each result is compared with the point from before the
    // first zoom, not with the previous level, so a drift that adds up is caught too.
    for (const int level : {2, 4, 3}) {
        view->SetZoomLevel(level, FALSE);
        const POINT after = LayerAt(ClientCentre());
        EXPECT_EQ(after.x, before.x) << level;
        EXPECT_EQ(after.y, before.y) << level;
    }
    // Back to 100 % the anchor is the corner of the 3:1 pixel: up to 2 pixels from the centre.
    view->SetZoomLevel(1, FALSE);
    EXPECT_LE(std::abs(LayerAt(ClientCentre()).x - before.x), 2);
    EXPECT_LE(std::abs(LayerAt(ClientCentre()).y - before.y), 2);
    // Zoomed in, scroll positions stay on whole image pixels.
    view->SetZoomLevel(3, FALSE);
    // Neither 7 nor 5 is a multiple of 3, so the position passes only if the view rounds it to
    // whole image pixels.
    view->OnScrollBy({7, 5});
    EXPECT_EQ(view->GetScrollPosition().x % 3, 0);
    EXPECT_EQ(view->GetScrollPosition().y % 3, 0);
}

TEST_F(ImageViewTest, KeypadCommandsZoomOneLevelAtTheCentre) {
    Show(1000, 800, RGB(0, 0, 0));
    const POINT before = LayerAt(ClientCentre());
    // Command 1029 raises the level by one and 1028 lowers it by one: 1 to 2, then back through 1
    // to 0, which is 1:2.
    EXPECT_TRUE(view->OnCmdMsg(1029, CN_COMMAND, nullptr));
    EXPECT_EQ(view->GetZoomLevel(), 2);
    EXPECT_EQ(LayerAt(ClientCentre()).x, before.x);
    EXPECT_TRUE(view->OnCmdMsg(1028, CN_COMMAND, nullptr));
    EXPECT_TRUE(view->OnCmdMsg(1028, CN_COMMAND, nullptr));
    EXPECT_EQ(view->GetZoomLevel(), 0);
}

TEST_F(ImageViewTest, ConversionsFollowScrollZoomAndLayerPosition) {
    Show(1000, 800, RGB(0, 0, 0));
    view->SetZoomLevel(-1, FALSE);
    view->ScrollToPosition({0, 0});
    // At 1:3 with no scrolling, client 10 is canvas 30. The layer's position is then subtracted:
    // 30 - 5 = 25 across and 30 - 7 = 23 down. Canvas conversions leave the layer position out.
    EXPECT_EQ(view->ClientToLayerX(10), 30);
    doc->GetLayeredImage()->GetActiveLayer()->SetPosition(5, 7);
    EXPECT_EQ(view->ClientToLayerX(10), 25);
    EXPECT_EQ(view->ClientToLayerY(10), 23);
    EXPECT_EQ(view->LayerToClientX(25), 10);
    EXPECT_EQ(view->CanvasToClientX(30), 10);

    // Selection space: canvas less the selection offset.
    doc->GetLayeredImage()->SetSelectionOffset({100, 200});
    EXPECT_EQ(view->ClientToSelectionX(10), 30 - 100);
    EXPECT_EQ(view->ClientToSelectionY(10), 30 - 200);
    EXPECT_EQ(view->SelectionToClientX(30 - 100), 10);
    POINT p0{1, 2};
    // Layer to selection goes by way of the canvas: add the layer position, subtract the selection
    // offset. (1, 2) becomes (-94, -191), and the rectangle conversion below must undo exactly
    // that.
    view->LayerToSelectionPoint(p0);
    EXPECT_EQ(p0.x, 1 + 5 - 100);
    EXPECT_EQ(p0.y, 2 + 7 - 200);
    RECT back{p0.x, p0.y, p0.x + 4, p0.y + 4};
    view->SelectionToLayerRect(back);
    EXPECT_EQ(back.left, 1);
    EXPECT_EQ(back.bottom, 6);

    view->SetZoomLevel(4, FALSE);
    POINT p{13, 6};
    // At 4:1 a point snaps down to the corner of its image pixel, 13 to 12 and 6 to 4. A rectangle
    // grows outwards instead: left and top go down, right and bottom go up, 17 to 20 and 9 to 12,
    // so no touched pixel is lost.
    view->SnapClientPoint(p);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 4);
    RECT r{13, 6, 17, 9};
    view->SnapClientRect(r);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.bottom, 12);
}

TEST_F(ImageViewTest, AHugeCanvasGetsScrollUnits) {
    Show(100000, 10, RGB(0, 0, 0));
    // Scroll bars stay within 32000 steps. A unit of 3 would still need over 33000 for 100000
    // pixels, so the unit is 4, and the total is three steps more than 100000 / 4. Each axis has
    // its own unit: the height of 10 keeps unit 1.
    EXPECT_EQ(view->GetScrollUnits().cx, 4);
    EXPECT_EQ(view->GetTotalSize().cx, 25003);
    EXPECT_EQ(view->GetScrollUnits().cy, 1);
    EXPECT_EQ(view->GetTotalSize().cy, 10);
    EXPECT_LE(view->GetScrollBarCtrl(CScrollView::SB_HORZ)->maximum(), 32000);
    // The offset in pixels is the position times the unit.
    view->OnScrollBy({1000, 0});
    EXPECT_EQ(view->GetScrollOffset().x, 4000);
    EXPECT_EQ(view->ClientToLayerX(0), 4000);
}

TEST_F(ImageViewTest, ASmallImageIsCentredAndNeverScrolls) {
    host.centerDisplay = 1;
    Show(100, 80, RGB(0, 0, 0));
    view->SetZoomLevel(0, FALSE);
    const RECT c = view->GetClientRect();
    // At 1:2 the 100 x 80 image takes 50 x 40 on screen, and half of the space left over goes
    // before it.
    EXPECT_EQ(view->GetCenterOffset().x, (c.right - 50) / 2);
    EXPECT_EQ(view->GetCenterOffset().y, (c.bottom - 40) / 2);
    EXPECT_FALSE(view->HasScrollBar(CScrollView::SB_HORZ));
    EXPECT_FALSE(view->HasScrollBar(CScrollView::SB_VERT));
    EXPECT_EQ(view->GetScrollPosition().x, 0);
    // The client centre lies 25 screen pixels into the picture for odd and even widths alike,
    // which is image column 50.
    EXPECT_EQ(LayerAt(ClientCentre()).x, 50);
}

TEST_F(ImageViewTest, ASecondRedrawRequestGrowsThePendingBandAndIsCountedOnce) {
    // The window is taller than the image, so the rows down to 1500 are in view and the band is
    // not cut short by the window's edge.
    Show(300, 2000, RGB(0, 0, 0), 400, 3000);
    C_LayeredImage* image = doc->GetLayeredImage();
    image->AddPendingRedraw(10, 10, 50, 50);
    doc->InvalidateViews({10, 10, 50, 50});
    // The pending band becomes the bounding box of both requests, rows between them included, and
    // the document still counts one redraw for this view.
    doc->InvalidateViews({100, 900, 200, 1500});
    EXPECT_EQ(doc->GetPendingRedrawCount(), 1);
    EXPECT_TRUE(doc->HasInvalidViews());
    const RECT band = view->GetPendingBand();
    EXPECT_EQ(band.left, 10);
    EXPECT_EQ(band.top, 10);
    EXPECT_EQ(band.right, 200);
    EXPECT_EQ(band.bottom, 1500);

    // 400 rows a step: 10..410, 410..810, 810..1210, then the end at 1500.
    int steps = 0;
    // The step limit makes a band that never finishes fail the count below instead of hanging the
    // test.
    while (view->IsBandRedrawPending() && steps < 10) {
        view->BandRedrawStep();
        ++steps;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(doc->GetPendingRedrawCount(), 0);
    EXPECT_FALSE(doc->HasInvalidViews());
}

// Zoomed in, the window's right edge may cut an image pixel: that pixel is
// part of what shows, painted and redrawn like the others.
TEST_F(ImageViewTest, APixelCutByTheWindowEdgeShowsAndIsRedrawn) {
    Show(300, 300, RGB(250, 10, 20));
    view->SetZoomLevel(3, FALSE);
    view->ScrollToPosition({0, 0});
    // The test needs a client width that is not a multiple of 3; if it is one, a single extra
    // pixel leaves a remainder of 1.
    if (view->GetClientRect().right % 3 == 0) {
        view->resize(view->width() + 1, view->height());
        view->OnUpdate(nullptr, 0);
    }
    const LONG right = view->GetClientRect().right;
    ASSERT_NE(right % 3, 0);
    ASSERT_EQ(view->GetScrollPosition().x, 0);
    // The division rounds down: a width of 398 gives column 132, which spans 396 to 398 and shows
    // only its first two screen columns.
    const LONG cut = right / 3;  // the canvas column the edge cuts

    view->grab();
    EXPECT_EQ(view->GetShownImage().pixel(right - 1, 10), qRgb(250, 10, 20));

    C_LayeredImage* image = doc->GetLayeredImage();
    image->AddPendingRedraw(cut, 10, cut + 1, 20);
    doc->InvalidateViews({cut, 10, cut + 1, 20});
    // The request covers nothing but the cut column, so it is counted only if the view treats that
    // column as visible.
    EXPECT_EQ(doc->GetPendingRedrawCount(), 1);
    view->CancelBandRedraw();
}

TEST_F(ImageViewTest, TheBandRedrawReachesTheCanvasLastColumn) {
    Show(50, 40, RGB(10, 20, 30));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Fills the shown image with the old colour. There is no grab after the change, so the new
    // colour can only come from the band steps.
    view->grab();
    ASSERT_EQ(view->GetShownImage().pixel(49, 5), qRgb(10, 20, 30));

    doc->GetActiveImage()->FillColor(RGB(200, 0, 0));
    C_LayeredImage* image = doc->GetLayeredImage();
    image->AddPendingRedraw(0, 0, 50, 40);
    doc->InvalidateViews({0, 0, 50, 40});
    // The changed layer has to be composed into the image before the steps run, or they would draw
    // the old colour again.
    image->FlushPendingRedraw(FALSE);
    for (int steps = 0; view->IsBandRedrawPending() && steps < 10; ++steps)
        view->BandRedrawStep();
    ASSERT_FALSE(view->IsBandRedrawPending());
    EXPECT_EQ(view->GetShownImage().pixel(0, 5), qRgb(200, 0, 0));
    EXPECT_EQ(view->GetShownImage().pixel(49, 5), qRgb(200, 0, 0));
}

TEST_F(ImageViewTest, APaintIsCutIntoTilesThatFitTheBuffers) {
    // Tiles are at most 992 x 736 and run left to right, then down: 2500 is 992 + 992 + 516 and
    // 1000 is 736 + 264, giving three columns by two rows. An empty rectangle gives no tiles.
    const std::vector<RECT> tiles = CKZRView::SplitIntoTiles({0, 0, 2500, 1000});
    ASSERT_EQ(tiles.size(), 6u);
    const LONG widths[] = {992, 992, 516, 992, 992, 516};
    const LONG heights[] = {736, 736, 736, 264, 264, 264};
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].right - tiles[i].left, widths[i]) << i;
        EXPECT_EQ(tiles[i].bottom - tiles[i].top, heights[i]) << i;
    }
    EXPECT_EQ(tiles[2].left, 1984);
    EXPECT_EQ(tiles[3].top, 736);
    EXPECT_TRUE(CKZRView::SplitIntoTiles({5, 5, 5, 100}).empty());
}

TEST_F(ImageViewTest, APaintShowsTheImageMagnifiedAndTheHatchAroundIt) {
    Show(50, 40, RGB(250, 10, 20));
    view->SetZoomLevel(3, FALSE);
    // One pixel of another colour shows as a 3 x 3 square.
    C_Image* layer = doc->GetActiveImage();
    BYTE* at = layer->GetPixelAddress(4, 2);
    at[0] = 255, at[1] = 255, at[2] = 0;  // B, G, R
    // Writing through the pixel address tells nobody, so the whole image is marked and composed
    // again before the paint.
    doc->GetLayeredImage()->InvalidateAll();
    doc->GetLayeredImage()->FlushPendingRedraw(FALSE);
    view->ScrollToPosition({0, 0});
    view->grab();
    const QImage& shown = view->GetShownImage();
    EXPECT_EQ(shown.pixel(0, 0), qRgb(250, 10, 20));
    // Pixel (4, 2) at 3:1 covers columns 12 to 14 and rows 6 to 8; column 15 already belongs to
    // its neighbour.
    for (int y = 6; y < 9; ++y)
        for (int x = 12; x < 15; ++x)
            EXPECT_EQ(shown.pixel(x, y), qRgb(0, 255, 255)) << x << "," << y;
    EXPECT_EQ(shown.pixel(15, 7), qRgb(250, 10, 20));
    EXPECT_EQ(shown.pixel(149, 119), qRgb(250, 10, 20));
    // Past the image: white with silver hatching, never the image's colour.
    bool silver = false;
    // The image ends at 50 * 3 = 150. Hatch lines cross the row only in places, so a run of
    // columns is searched for one silver pixel.
    for (int x = 150; x < 170; ++x) {
        EXPECT_NE(shown.pixel(x, 10), qRgb(250, 10, 20));
        silver = silver || shown.pixel(x, 10) == qRgb(0xC0, 0xC0, 0xC0);
    }
    EXPECT_TRUE(silver);
}

TEST_F(ImageViewTest, ZoomedOutThePaintShowsEveryNthPixel) {
    Show(400, 300, RGB(0, 0, 0));
    C_Image* layer = doc->GetActiveImage();
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            // Each pixel encodes its own position, wrapped at 256, so a wrong source pixel shows
            // up as a wrong colour. Screen (100, 14) at 1:3 reads image (300, 42): blue 44, green
            // 42, red 86.
            BYTE* p = layer->GetPixelAddress(x, y);
            p[0] = BYTE(x), p[1] = BYTE(y), p[2] = BYTE(x + y);
        }
    doc->GetLayeredImage()->InvalidateAll();
    doc->GetLayeredImage()->FlushPendingRedraw(FALSE);
    view->SetZoomLevel(-1, FALSE);  // 1:3
    view->grab();
    const QImage& shown = view->GetShownImage();
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 133; x += 5)
            ASSERT_EQ(shown.pixel(x, y), qRgb(BYTE(3 * x + 3 * y), BYTE(3 * y), BYTE(3 * x)))
                << x << "," << y;
}

TEST_F(ImageViewTest, BusyBuffersPaintNothing) {
    Show(60, 40, RGB(10, 20, 30));
    view->grab();
    ASSERT_EQ(view->GetShownImage().pixel(5, 5), qRgb(10, 20, 30));

    doc->GetActiveImage()->FillColor(RGB(200, 0, 0));
    doc->GetLayeredImage()->InvalidateAll();
    doc->GetLayeredImage()->FlushPendingRedraw(FALSE);
    C_OffscreenBuffers& buffers = C_OffscreenBuffers::Instance();
    // Holds one bitmap at a time. A paint that lacks either must give up and leave the old picture
    // standing, although the image is already red.
    for (int which = 1; which <= 2; ++which) {
        ASSERT_NE(which == 1 ? buffers.AcquireBitmap1() : buffers.AcquireBitmap2(), nullptr);
        view->grab();
        EXPECT_EQ(view->GetShownImage().pixel(5, 5), qRgb(10, 20, 30)) << which;
        which == 1 ? buffers.ReleaseBitmap1() : buffers.ReleaseBitmap2();
    }
    view->grab();
    EXPECT_EQ(view->GetShownImage().pixel(5, 5), qRgb(200, 0, 0));
}

TEST_F(ImageViewTest, ATileThatDrawsNothingGivesItsBufferBack) {
    C_OffscreenBuffers& buffers = C_OffscreenBuffers::Instance();
    ASSERT_TRUE(buffers.Create());
    CKZRView bare;  // no document: no image to draw
    bare.DrawTile({0, 0, 10, 10}, nullptr);
    // The buffers are shared, and an image still held by DrawTile could not be acquired here;
    // getting one shows that the early way out released it.
    C_Image* image = buffers.AcquireImage();
    EXPECT_NE(image, nullptr);
    if (image)
        buffers.ReleaseImage();
}

TEST_F(ImageViewTest, CommandsAreRefusedWhileAPreviewDialogIsOpen) {
    Show(20, 10, RGB(1, 2, 3));
    EXPECT_TRUE(view->FinishModalOperation());
    QWidget dialog;
    view->SetSessionDialog(&dialog);
    EXPECT_FALSE(view->FinishModalOperation());
    view->SetSessionDialog(nullptr);

    // A dialog destroyed without a word leaves the view free, not busy for good.
    auto closing = std::make_unique<QWidget>();
    view->SetSessionDialog(closing.get());
    ASSERT_TRUE(view->IsBusy());
    // Nobody calls SetSessionDialog(nullptr) here; the view has to notice the widget's destruction
    // by itself.
    closing.reset();
    EXPECT_FALSE(view->IsBusy());
    EXPECT_TRUE(view->FinishModalOperation());
}

TEST_F(ImageViewTest, TheLayersPlayOnTheViewsTimerAndStopWithTheView) {
    Show(20, 10, RGB(1, 2, 3));
    C_Image pixels;
    ASSERT_TRUE(pixels.Create(20, 10, true, nullptr, 0));
    pixels.FillColor(RGB(9, 9, 9));
    auto* second = new C_ImageLayer;
    second->SetOwner(doc->GetLayeredImage());
    ASSERT_TRUE(second->SetImage(pixels, FALSE, nullptr));
    doc->GetLayeredImage()->GetLayerList().Add(second);

    int token = 1;
    EXPECT_TRUE(doc->PlayAnimation(&token, view.get()));
    EXPECT_NE(doc->GetAnimationPlayback(), nullptr);
    // Ticks of timer 1 come through the view.
    EXPECT_EQ(SendMessage(view.get(), WM_TIMER, 1, 0), 0);
    // A view that goes leaves no timer window behind in the image.
    view.reset();
    // The document outlives the view here, so playback must have been stopped by the view's own
    // destruction.
    EXPECT_EQ(doc->GetAnimationPlayback(), nullptr);
}

TEST_F(ImageViewTest, ThePickerReadsTheLayerOrTheBackground) {
    Show(20, 10, RGB(1, 2, 3));
    int index = -1;
    EXPECT_EQ(view->PickColorAt({3, 3}, index), RGB(1, 2, 3));
    const COLORREF background = doc->GetLayeredImage()->GetBackgroundColor();
    // Columns run from 0 to 19, so 20 is the first one past the right edge and -1 the first before
    // the left.
    EXPECT_EQ(view->PickColorAt({20, 3}, index), background);
    EXPECT_EQ(view->PickColorAt({-1, 0}, index), background);
}

}  // namespace
