// The view's paint strokes: the spacing walk, dabs per click, the painting
// colour of each button, the stroke's undo label, and the drag rectangles.

#include <QPaintEvent>
#include <QRegion>
#include <QTest>

#include "document/ImageLayer.h"
#include "document/PaintSession.h"
#include "document/tests/PaintStrokeTestSupport.h"
#include "view/tests/ViewTestSupport.h"

namespace {

constexpr int kLabelPaintBrush = 2313;

// A one-pixel brush with spacing 10 and the frame's stroke settings.
struct StrokeHost : OnePixelBrush<RecordingHost> {
    void GetPaintStrokeSettings(PaintStrokeSettings& settings, bool foreground) override {
        settings = OnePixelStrokeSettings(foreground);
        settings.eraserMode = eraser;
    }
    int GetEraserMode() override { return eraser; }
    int eraser = 0;
};

struct ColourImageHost : RecordingImageHost {
    void SetImageColors(C_Image* image) const override {
        image->SetForegroundColor(RGB(255, 0, 0));
        image->SetBackgroundColor(RGB(0, 0, 255));
    }
    int GetEraserMode() const override { return eraser; }
    int eraser = 0;
};

class ImageViewStrokeTest : public DocViewWorld {
protected:
    void SetUp() override {
        SetImageViewHost(&strokeHost);
        SetLayeredImageHost(&colourHost);
        doc = MakeDoc(40, 10, RGB(200, 200, 200));
        ShowView(200, 100);
    }
    void TearDown() override { CloseView(); }
    POINT Client(int x, int y) const {
        POINT p{x, y};
        view->LayerToClientPoint(p);
        return p;
    }
    StrokeHost strokeHost;
    ColourImageHost colourHost;
};

TEST_F(ImageViewStrokeTest, SpacingPutsDabsAlongThePathAndTheNextMoveContinues) {
    ASSERT_TRUE(view->BeginPaintStroke(kLabelPaintBrush, Client(0, 5), FALSE, CKZRView::kDragBrush));
    EXPECT_TRUE(view->IsStrokeActive());
    view->ContinuePaintStroke(Client(25, 5), CKZRView::kDragBrush, FALSE);
    EXPECT_EQ((std::vector<int>{0, 10, 20}), CoveredColumns(Image(), 5));
    EXPECT_EQ(20, view->GetDragCurrent().x);
    EXPECT_EQ(3, strokeHost.dabs);
    // The next segment starts at the last dab: 30 is 10 from it.
    view->ContinuePaintStroke(Client(34, 5), CKZRView::kDragBrush, FALSE);
    EXPECT_EQ((std::vector<int>{0, 10, 20, 30}), CoveredColumns(Image(), 5));
    // A vertical walk dabs down the column.
    view->ContinuePaintStroke(Client(30, 9), CKZRView::kDragBrush, FALSE);
    EXPECT_EQ(4, strokeHost.dabs);
    RECT dirty;
    ASSERT_TRUE(view->GetDirtyRect(dirty));
    EXPECT_LE(dirty.left, -1);
    EXPECT_GE(dirty.right, 31);
    Image().EndPaintSession();
}

TEST_F(ImageViewStrokeTest, AClickPutsOneDab) {
    ASSERT_TRUE(view->BeginPaintStroke(kLabelPaintBrush, Client(7, 3), FALSE, CKZRView::kDragBrush));
    view->ContinuePaintStroke(Client(7, 3), CKZRView::kDragBrush, FALSE);
    EXPECT_EQ(1, strokeHost.dabs);
    EXPECT_EQ((std::vector<int>{7}), CoveredColumns(Image(), 3));
    // Without spacing each segment dabs once, at its end.
    strokeHost.spacing = 0;
    view->ContinuePaintStroke(Client(12, 3), CKZRView::kDragBrush, FALSE);
    EXPECT_EQ((std::vector<int>{7, 12}), CoveredColumns(Image(), 3));
    Image().EndPaintSession();
}

TEST_F(ImageViewStrokeTest, RightButtonPaintsTheBackgroundAtTheOppositeIntensity) {
    strokeHost.intensity = 55;
    EXPECT_EQ(55, view->GetPaintIntensity());
    view->SetPaintButton(TRUE);
    EXPECT_TRUE(view->IsBackgroundPaint());
    EXPECT_EQ(200, view->GetPaintIntensity());
    strokeHost.intensity = 255;
    ASSERT_TRUE(view->BeginPaintStroke(kLabelPaintBrush, Client(3, 3), FALSE, CKZRView::kDragBrush));
    EXPECT_EQ(RGB(0, 0, 255), Image().GetPaintSession()->GetStrokeColorImage().GetPixelColor(3, 3));
    Image().EndPaintSession();
    view->SetPaintButton(FALSE);
    ASSERT_TRUE(view->BeginPaintStroke(kLabelPaintBrush, Client(3, 3), FALSE, CKZRView::kDragBrush));
    EXPECT_EQ(RGB(255, 0, 0), Image().GetPaintSession()->GetStrokeColorImage().GetPixelColor(3, 3));
    Image().EndPaintSession();
}

TEST_F(ImageViewStrokeTest, UndoLabelNamesTheTarget) {
    ASSERT_TRUE(view->BeginPaintStroke(kLabelPaintBrush, Client(3, 3), FALSE, CKZRView::kDragBrush));
    view->EndPaintStroke();
    EXPECT_FALSE(view->IsStrokeActive());
    EXPECT_EQ("Paint brush on Image", Image().GetUndoLabel());
    EXPECT_EQ(kLabelPaintBrush, Image().GetUndoValue());
    EXPECT_FALSE(Image().GetPaintSession()->IsActive());

    // An eraser stroke on the layer mask: the three-part label.
    C_ImageLayer* layer = Image().GetActiveLayer();
    C_Image& mask = *layer->GetMaskImage();
    ASSERT_TRUE(mask.CreateGrey(40, 10));
    mask.FillBits(255);
    layer->SetPaintOnMask(1);
    strokeHost.eraser = 1;
    ASSERT_TRUE(view->BeginPaintStroke(kLabelPaintBrush, Client(3, 3), FALSE, CKZRView::kDragBrush));
    EXPECT_TRUE(Image().GetPaintSession()->IsEraser());
    view->EndPaintStroke();
    EXPECT_EQ("Paint brush on Mask (Eraser Mode)", Image().GetUndoLabel());
}

// Recording the undo step comes first; the stroke is written after it.
TEST_F(ImageViewStrokeTest, EndingTheStrokeWritesTheLayer) {
    ASSERT_TRUE(view->BeginPaintStroke(kLabelPaintBrush, Client(5, 5), FALSE, CKZRView::kDragBrush));
    view->ContinuePaintStroke(Client(15, 5), CKZRView::kDragBrush, FALSE);
    view->EndPaintStroke();
    const C_Image& pixels = *Image().GetActiveLayer()->GetImage();
    EXPECT_EQ(RGB(255, 0, 0), pixels.GetPixelColor(5, 5));
    EXPECT_EQ(RGB(255, 0, 0), pixels.GetPixelColor(15, 5));
    EXPECT_EQ(RGB(200, 200, 200), pixels.GetPixelColor(10, 6));
}

TEST_F(ImageViewStrokeTest, ShapesAreCommittedAsOneStepInsideTheSelection) {
    view->BeginTracking(nullptr, CKZRView::kDragRectangle, 0, 0, 0);
    view->SetDragPoints({2, 2}, {10, 6});
    ASSERT_TRUE(view->ApplyShape(CKZRView::kDragRectangle));
    EXPECT_EQ("Square or rectangle drawing", Image().GetUndoLabel());
    const C_Image& pixels = *Image().GetActiveLayer()->GetImage();
    EXPECT_EQ(RGB(255, 0, 0), pixels.GetPixelColor(2, 2));
    EXPECT_EQ(RGB(255, 0, 0), pixels.GetPixelColor(2, 4));
    EXPECT_EQ(RGB(200, 200, 200), pixels.GetPixelColor(6, 4));
    EXPECT_FALSE(Image().GetPaintSession()->IsActive());

    // A line inside a selection of the columns 0..19 on a transparent row:
    // nothing beyond it changes, not even the alpha.
    C_Image& alpha = *Image().GetActiveLayer()->GetAlphaImage();
    for (int x = 0; x < 40; ++x)
        *alpha.GetPixelAddress(x, 8) = 0;
    C_Image& selection = Image().GetSelectionMask();
    ASSERT_TRUE(selection.CreateGrey(20, 10));
    selection.FillBits(255);
    Image().SetSelectionState(1);
    view->BeginTracking(nullptr, CKZRView::kDragLine, 0, 0, 0);
    view->SetDragPoints({12, 8}, {30, 8});
    ASSERT_TRUE(view->ApplyLine());
    EXPECT_EQ("Line drawing", Image().GetUndoLabel());
    EXPECT_EQ(RGB(255, 0, 0), pixels.GetPixelColor(15, 8));
    EXPECT_EQ(RGB(200, 200, 200), pixels.GetPixelColor(25, 8));
    EXPECT_EQ(255, *alpha.GetPixelAddress(15, 8));
    EXPECT_EQ(0, *alpha.GetPixelAddress(25, 8));
    Image().SetSelectionState(0);
    // Custom shapes are fitted by the shape library (not here yet).
    EXPECT_FALSE(view->ApplyShape(CKZRView::kDragCustomShape));
}

// The regions the view paints while it is watched.
struct PaintRecorder : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

TEST_F(ImageViewStrokeTest, AMoveRepaintsItsSegmentOnly) {
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_TRUE(view->BeginPaintStroke(kLabelPaintBrush, Client(5, 5), FALSE, CKZRView::kDragBrush));
    PaintRecorder recorder;
    view->installEventFilter(&recorder);
    view->ContinuePaintStroke(Client(15, 5), CKZRView::kDragBrush, FALSE);
    view->removeEventFilter(&recorder);
    const POINT end = Client(15, 5);
    EXPECT_TRUE(recorder.painted.contains(QPoint(end.x, end.y)));
    const QRect bounds = recorder.painted.boundingRect();
    EXPECT_LE(bounds.width(), 16) << bounds.width();
    EXPECT_LE(bounds.height(), 6) << bounds.height();
    Image().EndPaintSession();
}

// Each screen pixel the stroke changes is redrawn with it, at every zoom:
// the window then equals a full repaint.
TEST_F(ImageViewStrokeTest, TheWindowShowsTheStrokeAtEveryZoom) {
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    for (int zoom : {-1, 0, 2, 3}) {
        SCOPED_TRACE(zoom);
        view->SetZoomLevel(zoom, FALSE);
        view->repaint();
        ASSERT_TRUE(view->BeginPaintStroke(kLabelPaintBrush, Client(6, 3), FALSE, CKZRView::kDragBrush));
        view->ContinuePaintStroke(Client(26, 6), CKZRView::kDragBrush, FALSE);
        const QImage during = view->GetShownImage().copy();
        view->EndPaintStroke();
        const QImage after = view->GetShownImage().copy();
        view->repaint();
        EXPECT_TRUE(view->GetShownImage() == during);
        EXPECT_TRUE(view->GetShownImage() == after);
        Image().Undo();
    }
}

// The clone source mark is drawn over the picture; the window keeps painting
// the image under and around it, and erasing the mark shows the image again.
TEST_F(ImageViewStrokeTest, TheCloneMarkLeavesTheWindowPaintingTheImage) {
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // A clone stroke from (10, 5) to (30, 5) with the source at (0, 0): the mark ends at (20, 0).
    ASSERT_TRUE(view->BeginPaintStroke(kLabelPaintBrush, Client(10, 5), FALSE, CKZRView::kDragClone));
    view->ContinuePaintStroke(Client(30, 5), CKZRView::kDragClone, FALSE);
    view->EndPaintStroke();
    const POINT mark = Client(20, 0);
    EXPECT_NE(qRgb(200, 200, 200), view->grab().toImage().pixel(mark.x, mark.y + 4));

    // A brush stroke shows in the window and takes the mark away.
    ASSERT_TRUE(view->BeginPaintStroke(kLabelPaintBrush, Client(5, 8), FALSE, CKZRView::kDragBrush));
    view->EndPaintStroke();
    const QImage shown = view->grab().toImage();
    const POINT dab = Client(5, 8);
    EXPECT_EQ(qRgb(255, 0, 0), shown.pixel(dab.x, dab.y));
    EXPECT_EQ(qRgb(200, 200, 200), shown.pixel(mark.x, mark.y + 4));
}

TEST_F(ImageViewStrokeTest, DragRectanglesIncludeTheStartPixel) {
    struct Case {
        POINT start, current;
        RECT expected;
    };
    const Case cases[] = {
        {{2, 3}, {6, 8}, {2, 3, 6, 8}},
        {{10, 5}, {4, 2}, {4, 2, 11, 6}},  // right to left, bottom to top
        {{10, 2}, {4, 5}, {4, 2, 11, 5}},
    };
    for (const Case& c : cases) {
        RECT r;
        CKZRView::NormalizeRect(c.start, c.current, r);
        EXPECT_EQ(c.expected.left, r.left);
        EXPECT_EQ(c.expected.top, r.top);
        EXPECT_EQ(c.expected.right, r.right);
        EXPECT_EQ(c.expected.bottom, r.bottom);
        view->SetDragPoints(c.start, c.current);
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_TRUE(view->GetTrackingRect(x, y, w, h));
        EXPECT_EQ(c.expected.right - c.expected.left, w);
        EXPECT_EQ(c.expected.bottom - c.expected.top, h);
    }
    view->SetDragPoints({5, 5}, {5, 5});
    view->ExtendDragBox(2, 9);
    EXPECT_EQ(2, view->GetDragStart().x);
    EXPECT_EQ(9, view->GetDragCurrent().y);
}

TEST_F(ImageViewStrokeTest, TrackingStateAndAStrokeThatCannotBegin) {
    view->BeginTracking(nullptr, CKZRView::kDragBrush, 1, 2, 3);
    EXPECT_TRUE(view->IsDragActive());
    EXPECT_EQ(2, view->GetTrackingValue());
    EXPECT_FALSE(view->IsFeedbackRedrawWanted());
    EXPECT_TRUE(CKZRView::IsPathToolKind(93));
    EXPECT_FALSE(CKZRView::IsPathToolKind(107));
    // A floating selection being moved takes no paint: the drag ends with the memory message.
    Image().SetSelectionState(3);
    EXPECT_FALSE(view->BeginPaintStroke(kLabelPaintBrush, Client(3, 3), FALSE, CKZRView::kDragBrush));
    EXPECT_FALSE(view->IsDragActive());
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Not enough available memory!", boxes[0].text);
    Image().SetSelectionState(0);
}

}  // namespace
