// Custom shapes dragged with real mouse events: the Shape Selection tool's
// outline while dragging and the selection made on release (new, Shift to
// add, Ctrl to subtract), and the Shape tool painting the fitted shape into
// the layer as one undo step.

#include <QGuiApplication>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "document/ImageLayer.h"
#include "document/PaintSession.h"
#include "document/tests/PaintStrokeTestSupport.h"
#include "objects/SelectionShape.h"
#include "view/tests/ViewTestSupport.h"

namespace image_view_custom_shape_test {

// Drags a test triangle over a shown view and checks both what appears during the drag and what is
// left after it. The host answers the view's questions about tool, keys and colours, and passes
// its requests for outline polygons and masks on to one shared shape. Tests set up that shape and
// the host's fields first, then send a press, two moves and a release through the fixture. Results
// are read from the selection mask, the layer's pixels, the shown image and the undo history.
// Expected pixels come from calling the shape's or the image's own drawing code with the same end
// points.
constexpr int kShapeSelectionTool = 305;
constexpr int kShapeTool = 313;
constexpr int kCustomSelectionShape = 56043;
constexpr int kCustomDrawingShape = 2568;
constexpr COLORREF kPaper = RGB(200, 200, 200);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The right triangle (0, 0), (10, 10), (0, 10) fitted by its bottom edge (A
// on the bottom-left, B on the bottom-right) or stretched by that edge and
// its left side.
void Triangle(C_SelectionShape& shape, int fitMode) {
    // Nothing here deletes the path: after AddSubPath it is left to the outline.
    auto* path = new C_BezierPath;
    for (const POINT p : {POINT{0, 0}, POINT{10, 10}, POINT{0, 10}}) {
        C_BezierNode node{};
        node.x = p.x;
        node.y = p.y;
        path->AppendNode(&node);
    }
    path->SetClosed(TRUE);
    shape.m_outline->AddSubPath(path);
    shape.m_fitMode = fitMode;
    // The first number of a reference is the node's place in the order appended above: 2 is (0,
    // 10) and 1 is (10, 10). Both sets of references are filled in, so a caller switches the way
    // of fitting by fitMode alone: 0 uses A and B, 1 uses the horizontal and vertical pairs.
    shape.m_refA = {2, 0};
    shape.m_refB = {1, 0};
    shape.m_horzStart = {2, 0};
    shape.m_horzEnd = {1, 0};
    shape.m_vertStart = {0, 0};
    shape.m_vertEnd = {2, 0};
}

// The frame of the tools, with the custom shape chosen on its bar.
struct ShapeHost : OnePixelBrush<RecordingHost> {
    void GetToolAndKeyState(int& t, BOOL& transform, int& ctrl, int& shift, int& alt) override {
        t = tool;
        transform = FALSE;
        // The keys are asked for at the moment of the call and not taken from an event, so a test
        // must really press them in the window. A held key is reported as 0x8000, the down bit
        // that GetKeyState uses.
        const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
        ctrl = keys & Qt::ControlModifier ? 0x8000 : 0;
        shift = keys & Qt::ShiftModifier ? 0x8000 : 0;
        alt = keys & Qt::AltModifier ? 0x8000 : 0;
    }
    int GetSelectionShapeCommand() override { return kCustomSelectionShape; }
    int GetShapeCommand() override { return kCustomDrawingShape; }
    void GetPaintStrokeSettings(PaintStrokeSettings& settings, bool foreground) override {
        settings = OnePixelStrokeSettings(foreground);
    }
    int GetLineWidth() override { return 1; }
    int IsShapeFilled() override { return filled; }
    int GetShapeAntiAlias() override { return antiAlias; }
    COLORREF GetDrawingColor(bool foreground) override { return foreground ? kRed : RGB(0, 0, 255); }
    const C_SelectionShape* GetCurrentSelectionShape() override { return &shape; }
    int DrawSelectionShape(POINT** points, BYTE** types, int x1, int y1, int x2, int y2,
                           RECT* bounds) override {
        // The outline shown while dragging and the mask made on release come from the same shape
        // object, so a change a test makes to it reaches both.
        return shape.GetPolygons(points, types, x1, y1, x2, y2, bounds);
    }
    BOOL RenderSelectionShape(C_Image* mask, RECT* bounds, int x1, int y1, int x2, int y2,
                              BOOL* failed) override {
        return shape.RenderMask(mask, bounds, x1, y1, x2, y2, failed);
    }
    // The fixture starts with the selection tool; tests of the Shape tool must switch this before
    // they press the button.
    int tool = kShapeSelectionTool;
    int filled = 0;
    int antiAlias = 0;
    C_SelectionShape shape;
};

// Gives images the same red and blue that the view's host reports as drawing colours, so painted
// pixels can be compared with kRed whichever of the two is asked.
struct ColourImageHost : RecordingImageHost {
    void SetImageColors(C_Image* image) const override {
        image->SetForegroundColor(kRed);
        image->SetBackgroundColor(RGB(0, 0, 255));
    }
};

class ImageViewCustomShapeTest : public DocViewWorld {
protected:
    // Both hosts are in place before the document and the view are made. The window must be
    // exposed because the drags send real mouse events and use global cursor positions.
    void SetUp() override {
        SetImageViewHost(&host);
        SetLayeredImageHost(&colours);
        doc = MakeDoc(60, 40, kPaper);
        ShowView(300, 200);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // A test that stops at a failed ASSERT may leave a key down or the mouse grabbed, which would
    // spill into the next test, so both are let go before the view closes.
    void TearDown() override {
        for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control})
            QTest::keyRelease(view.get(), key, Qt::NoModifier);
        if (QWidget::mouseGrabber())
            QWidget::mouseGrabber()->releaseMouse();
        CloseView();
    }
    // LayerToClientPoint changes the point in place; taking it by value keeps the caller's layer
    // point intact.
    QPoint Client(POINT layer) const {
        view->LayerToClientPoint(layer);
        return {layer.x, layer.y};
    }
    void Move(POINT layer) {
        const QPoint at = Client(layer);
        QCursor::setPos(view->mapToGlobal(at));
        // Built by hand so that it carries the left button as held down. The button argument
        // itself is NoButton, since in Qt a move is not caused by a button. The cursor is placed
        // first so that its position agrees with the event.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton,
                         Qt::LeftButton, QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(view.get(), &move);
    }
    void Press(POINT layer, Qt::KeyboardModifiers keys) {
        const QPoint at = Client(layer);
        QCursor::setPos(view->mapToGlobal(at));
        QTest::mousePress(view.get(), Qt::LeftButton, keys, at);
    }
    void Release(POINT layer, Qt::KeyboardModifiers keys) {
        const QPoint at = Client(layer);
        QCursor::setPos(view->mapToGlobal(at));
        QTest::mouseRelease(view.get(), Qt::LeftButton, keys, at);
    }
    // The keys are held through the whole drag, as a hand holds them.
    void Drag(POINT from, POINT to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        // The key goes down before the mouse button, because the host reads the keyboard's state
        // and the press must already find it held.
        if (keys & Qt::ShiftModifier)
            QTest::keyPress(view.get(), Qt::Key_Shift, keys);
        if (keys & Qt::ControlModifier)
            QTest::keyPress(view.get(), Qt::Key_Control, keys);
        Press(from, keys);
        // Two moves are sent even when both ends are equal, so a click also passes through the
        // move handling. From (20, 10) to (40, 30) the first one lands on (30, 20).
        Move(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        Move(to);
        Release(to, keys);
        for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control})
            QTest::keyRelease(view.get(), key, Qt::NoModifier);
    }
    // The selection's level at a layer point (0 outside it or without one).
    int SelectedAt(int x, int y) {
        // The mask covers its own rectangle and not the whole layer, so a layer point is first
        // made relative to the offset: with the offset at (15, 5), point (25, 25) reads mask pixel
        // (10, 20).
        const POINT at = Image().GetSelectionOffset();
        C_Image& mask = Image().GetSelectionMask();
        int w = 0, h = 0;
        if (Image().GetSelectionState() == 0 || !mask.IsValid())
            return 0;
        mask.GetSize(w, h);
        x -= at.x;
        y -= at.y;
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : *mask.GetPixelAddress(x, y);
    }
    // The rectangle (layer points) selected at full strength.
    void Select(const RECT& r) {
        // Sets mask, offset and state directly, without a drag. The right and bottom edges are
        // outside: {15, 5, 45, 35} gives a 30 by 30 mask placed at (15, 5).
        C_Image& mask = Image().GetSelectionMask();
        ASSERT_TRUE(mask.CreateGrey(r.right - r.left, r.bottom - r.top));
        mask.FillBits(255);
        Image().SetSelectionOffset({r.left, r.top});
        Image().SetSelectionState(1);
    }
    // Shown pixels that differ from the paper over the layer rectangle.
    int ChangedPixels(const RECT& r) {
        // The repaint brings the shown image up to date before it is read.
        view->repaint();
        const QImage& shown = view->GetShownImage();
        // A QRect built from two points includes the second one, so right() and bottom() are that
        // point's own coordinates; the loops stop before them and so leave out the far edges.
        const QRect area(Client(POINT{r.left, r.top}), Client(POINT{r.right, r.bottom}));
        int changed = 0;
        for (int y = area.top(); y < area.bottom(); ++y)
            for (int x = area.left(); x < area.right(); ++x)
                changed += shown.valid(x, y) && shown.pixel(x, y) != qRgb(200, 200, 200);
        return changed;
    }
    // Shown pixels the red outline drew on (the grey paper mixed with red).
    int ReddishPixels() {
        // Reads the image as last painted, so the caller repaints first.
        const QImage& shown = view->GetShownImage();
        int reddish = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb c = shown.pixel(x, y);
                // Plain paper has equal channels and fails the first test, while an even mix of
                // paper and red, about (227, 100, 100), passes it. Equal green and blue keep other
                // tints out.
                reddish += qRed(c) > qGreen(c) + 40 && qGreen(c) == qBlue(c);
            }
        return reddish;
    }
    ShapeHost host;
    ColourImageHost colours;
};

// ---- The Shape Selection tool ----

TEST_F(ImageViewCustomShapeTest, TheDragSelectsTheShapesMaskForTheDrag) {
    struct Case {
        const char* name;
        int fitMode;
        POINT from, to;
    } const cases[] = {
        // Points: the bottom edge turned onto the drag (a triangle pointing right).
        {"points", 0, {10, 30}, {10, 5}},
        // Edges: stretched over the drag, mirrored upward and to the left.
        {"edges, mirrored", 1, {50, 35}, {20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no selection, so the drag has to define a new one. The outline is
        // cleared as well because Triangle appends its path to whatever is there.
        Image().GetSelectionMask().Free();
        Image().SetSelectionState(0);
        host.shape.m_outline->Clear();
        Triangle(host.shape, c.fitMode);
        Drag(c.from, c.to);
        EXPECT_FALSE(view->IsDragActive());
        ASSERT_EQ(Image().GetSelectionState(), 1);
        C_Image expected;
        RECT bounds{};
        BOOL failed = TRUE;
        // Rendered by the shape itself from the same two points, so the loop below checks that the
        // view passes the drag's ends on unchanged and puts the mask at the right offset.
        ASSERT_TRUE(host.shape.RenderMask(&expected, &bounds, c.from.x, c.from.y, c.to.x, c.to.y, &failed));
        int width = 0, height = 0, selected = 0;
        expected.GetSize(width, height);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                // The expected mask starts at its bounds, so layer points are shifted by them;
                // points beyond it must be unselected.
                const int ex = x - bounds.left, ey = y - bounds.top;
                const int want =
                    ex >= 0 && ey >= 0 && ex < width && ey < height ? *expected.GetPixelAddress(ex, ey) : 0;
                ASSERT_EQ(SelectedAt(x, y), want) << x << ", " << y;
                selected += want != 0;
            }
        // Guards against two empty masks agreeing. The stretched case covers half of a 30 by 25
        // box, about 375 pixels.
        EXPECT_GT(selected, 150);
        EXPECT_EQ(Image().GetUndoLabel(), "Define new selection");
    }
}

TEST_F(ImageViewCustomShapeTest, ShiftAddsAndCtrlSubtracts) {
    Triangle(host.shape, 1);
    // Inside the triangle over (20, 10)-(40, 30): (25, 25); outside it: (38, 12).
    struct Case {
        Qt::KeyboardModifiers keys;
        int inShape, outsideShape;
        const char* label;
    } const cases[] = {{Qt::ShiftModifier, 255, 255, "Add to selection"},
                       {Qt::ControlModifier, 0, 255, "Subtract from selection"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys & Qt::ShiftModifier ? "Shift" : "Ctrl");
        // Made anew for each case, since the drag before changed it. A drag that replaced the
        // selection would leave (38, 12) and (16, 6) at 0, so those points tell adding and
        // subtracting from a new selection.
        Select(RECT{15, 5, 45, 35});
        Drag({20, 10}, {40, 30}, c.keys);
        EXPECT_EQ(SelectedAt(25, 25), c.inShape);
        EXPECT_EQ(SelectedAt(38, 12), c.outsideShape);
        EXPECT_EQ(SelectedAt(16, 6), 255);
        // The rectangle stays as it was around the shape.
        EXPECT_EQ(SelectedAt(50, 20), 0);
        EXPECT_EQ(Image().GetUndoLabel(), c.label);
    }
}

TEST_F(ImageViewCustomShapeTest, TheOutlineShowsWhileDraggingAndGoesOnRelease) {
    Triangle(host.shape, 1);
    const RECT area{5, 5, 55, 38};
    EXPECT_EQ(ChangedPixels(area), 0);
    // Pressed, moved and released in separate calls, since Drag would leave no chance to look at
    // the view halfway.
    Press({10, 8}, Qt::NoModifier);
    Move({30, 20});
    Move({50, 35});
    EXPECT_TRUE(view->IsDragActive());
    EXPECT_EQ(view->GetDragKind(), 109);
    // The outline's figures follow the last point: the triangle over (10, 8)-(50, 35).
    const RECT fitted = view->GetCustomShapeBounds();
    EXPECT_EQ(fitted.left, 10);
    EXPECT_EQ(fitted.top, 8);
    EXPECT_EQ(fitted.right, 50);
    EXPECT_EQ(fitted.bottom, 35);
    const int shown = ChangedPixels(area);
    EXPECT_GT(shown, 60);
    // Inside the triangle the picture shows as it is.
    EXPECT_EQ(view->GetShownImage().pixel(Client(POINT{15, 30})), qRgb(200, 200, 200));
    Release({50, 35}, Qt::NoModifier);
    EXPECT_FALSE(view->IsDragActive());
    // The release has made a selection, which is dropped here so that the count looks for remains
    // of the drag's outline alone.
    Image().SetSelectionState(0);
    EXPECT_EQ(ChangedPixels(area), 0);
}

TEST_F(ImageViewCustomShapeTest, AClickOrAnUnfittableShapeSelectsNothing) {
    struct Case {
        const char* name;
        POINT to;
        bool badReference;
    } const cases[] = {{"a click", {20, 20}, false}, {"a reference to no node", {40, 30}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.shape.m_outline->Clear();
        Triangle(host.shape, 1);
        // The triangle has nodes 0 to 2, so 5 names none of them; fit mode 1 needs this reference
        // to stretch the shape.
        if (c.badReference)
            host.shape.m_vertEnd = {5, 0};
        // An existing selection shows that the drag removes it, rather than just failing to make
        // one.
        Select(RECT{0, 0, 10, 10});
        // Emptied so that the check below sees message boxes from this drag only.
        colours.boxes.clear();
        boxes.clear();
        Drag({20, 20}, c.to);
        EXPECT_EQ(Image().GetSelectionState(), 0);
        EXPECT_TRUE(colours.boxes.empty() && boxes.empty());
    }
}

// ---- The Shape tool's custom shape ----

TEST_F(ImageViewCustomShapeTest, TheShapeToolPaintsTheFittedShapeAsOneStep) {
    host.tool = kShapeTool;
    for (const int filled : {0, 1}) {
        SCOPED_TRACE(filled ? "filled" : "outlined");
        host.filled = filled;
        host.shape.m_outline->Clear();
        Triangle(host.shape, 0);
        // A reference to the live layer image, so the same name shows the picture before the drag,
        // after it and after Undo.
        C_Image& layer = *Image().GetActiveLayer()->GetImage();
        C_Image before;
        before.Copy(&layer);
        const int steps = Image().GetUndoManager().GetPosition();

        // The drawing colour's outline shows over the tiles while dragging.
        Press({10, 35}, Qt::NoModifier);
        EXPECT_EQ(view->GetDragKind(), 116);
        Move({30, 35});
        Move({50, 35});
        view->repaint();
        EXPECT_GT(ReddishPixels(), 60);
        EXPECT_FALSE(view->GetCustomShapePoints().empty());
        Release({50, 35}, Qt::NoModifier);
        EXPECT_FALSE(view->IsDragActive());

        // What DrawPath gives on the picture as it was.
        C_Image expected, work;
        expected.Copy(&before);
        expected.SetForegroundColor(kRed);
        ASSERT_TRUE(work.CreateMaskFor(expected, 0, 0));
        // The rectangle carries the two ends of the drag and not a box, which is why its top and
        // bottom are both 35. It is drawn on the copy taken before the press.
        ASSERT_EQ(expected.DrawPath(work, host.shape, RECT{10, 35, 50, 35}, 0, 1, filled != 0, false), 1);
        int painted = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                ASSERT_EQ(layer.GetPixelColor(x, y), expected.GetPixelColor(x, y)) << x << ", " << y;
                painted += layer.GetPixelColor(x, y) == kRed;
            }
        // The triangle stands 40 high on its 40-wide base: its tip at (10, -5)
        // lies above the picture, yet its sides reach the top row.
        EXPECT_GT(painted, filled ? 700 : 90);
        // The point is 5 pixels in from the left side and well off the slanted one, so it is red
        // when filled and paper when outlined.
        EXPECT_EQ(layer.GetPixelColor(15, 20), filled ? kRed : kPaper);
        EXPECT_EQ(Image().GetUndoLabel(), "Custom shape drawing");
        EXPECT_EQ(Image().GetUndoManager().GetPosition(), steps + 1);
        Image().Undo();
        // This point lies on the base, which is painted in both passes, so finding paper here
        // shows that Undo worked. It also leaves a bare picture for the next pass.
        EXPECT_EQ(layer.GetPixelColor(30, 35), kPaper);
    }
}

TEST_F(ImageViewCustomShapeTest, TheShapeToolPaintsNothingForAShapeThatFitsToNothing) {
    host.tool = kShapeTool;
    Triangle(host.shape, 0);
    // One past the last node, 2, so the bottom edge that fit mode 0 relies on has no second end.
    host.shape.m_refB = {3, 0};
    const C_Image& layer = *Image().GetActiveLayer()->GetImage();
    C_Image before;
    before.Copy(&layer);
    const int steps = Image().GetUndoManager().GetPosition();
    Drag({10, 35}, {50, 35});
    EXPECT_FALSE(view->IsDragActive());
    EXPECT_TRUE(view->GetCustomShapePoints().empty());
    EXPECT_EQ(Image().GetUndoManager().GetPosition(), steps);
    EXPECT_TRUE(colours.boxes.empty() && boxes.empty());
    // The whole pixel buffer is compared, so a single stray pixel anywhere would fail the test.
    EXPECT_EQ(0, std::memcmp(layer.GetBits(), before.GetBits(), layer.GetBitsSize()));
}

TEST_F(ImageViewCustomShapeTest, TheShapeToolAntiAliasesTheShapeWhenAsked) {
    host.tool = kShapeTool;
    host.filled = 1;
    Triangle(host.shape, 0);
    const C_Image& layer = *Image().GetActiveLayer()->GetImage();
    for (const int antiAlias : {0, 1}) {
        SCOPED_TRACE(antiAlias ? "anti-aliased" : "hard-edged");
        host.antiAlias = antiAlias;
        Drag({10, 35}, {50, 35});
        // Along the slanted side pixels mix red with the paper.
        int mixed = 0, red = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                const COLORREF c = layer.GetPixelColor(x, y);
                red += c == kRed;
                // A pixel that is neither pure red nor pure paper is a blend, which a hard-edged
                // shape must not produce.
                mixed += c != kRed && c != kPaper;
            }
        EXPECT_GT(red, 700);
        if (antiAlias)
            EXPECT_GT(mixed, 20);
        else
            EXPECT_EQ(mixed, 0);
        // The next pass must start from paper: over a shape already painted red, the blended edge
        // pixels would partly vanish into it and the count would drop.
        Image().Undo();
    }
}

}  // namespace image_view_custom_shape_test
