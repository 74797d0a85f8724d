// The brush cursor through real mouse events: drawn at the mouse over the
// image at the tip's size times the zoom, gone when the mouse leaves the view
// or the image, off when the pointer options or the tool say so, and during a
// stroke only when the painting pointer asks for it.

#include <QCursor>
#include <QGuiApplication>
#include <QTest>

#include "document/tests/PaintStrokeTestSupport.h"
#include "view/tests/ViewTestSupport.h"

namespace brush_cursor_test {

constexpr int kSide = 7;  // the outline's side: a dab centred on the point covers 3 pixels each way
constexpr int kPaintBrushTool = 308;
const QRgb kGrey = qRgb(200, 200, 200);

// A frame whose brush cursor is a hollow square and whose Mouse Pointers
// options the tests set; it leaves the pointer shape to the view.
struct CursorHost : OnePixelBrush<RecordingHost> {
    CursorHost() {
        outline.CreateGrey(kSide, kSide);
        outline.FillBits(0);
        for (int i = 0; i < kSide; ++i) {
            *outline.GetPixelAddress(i, 0) = 255;
            *outline.GetPixelAddress(i, kSide - 1) = 255;
            *outline.GetPixelAddress(0, i) = 255;
            *outline.GetPixelAddress(kSide - 1, i) = 255;
        }
    }
    void GetToolAndKeyState(int& t, BOOL& transform, int& ctrl, int& shift, int& alt) override {
        t = kPaintBrushTool;
        transform = FALSE;
        ctrl = shift = alt = 0;
    }
    void GetPaintStrokeSettings(PaintStrokeSettings& settings, bool foreground) override {
        settings = OnePixelStrokeSettings(foreground);
    }
    C_Image* GetBrushCursorImage(int& side, BOOL stroke) override {
        side = kSide;
        askedDuringStroke = stroke;
        return &outline;
    }
    BOOL ShowsBrushWhilePainting() override { return whilePainting; }
    BOOL UsesBrushPointer() override { return brushPointer; }
    BOOL PointerModeShowsBrush(int) override { return modeShowsBrush; }

    C_Image outline;
    BOOL whilePainting = FALSE;
    BOOL brushPointer = TRUE;
    BOOL modeShowsBrush = TRUE;
    BOOL askedDuringStroke = FALSE;
};

class BrushCursorTest : public DocViewWorld {
protected:
    void SetUp() override {
        SetImageViewHost(&cursorHost);
        doc = MakeDoc(40, 30, RGB(200, 200, 200));
        ShowView(200, 100);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override {
        if (QWidget::mouseGrabber())
            QWidget::mouseGrabber()->releaseMouse();
        CloseView();
    }
    QPoint ClientOf(int x, int y) const {
        POINT p{x, y};
        view->LayerToClientPoint(p);
        return {p.x, p.y};
    }
    void MoveTo(QPoint at) {
        QCursor::setPos(view->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton, held,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &move);
        Settle();
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The box of the pixels the brush cursor changed on the grabbed view.
    QRect Marked() const {
        const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int zoom = view->GetZoomLevel();
        const QRect picture(ClientOf(0, 0), QSize(40 * zoom, 30 * zoom));
        QRect box;
        for (int y = picture.top(); y <= picture.bottom(); ++y)
            for (int x = picture.left(); x <= picture.right(); ++x)
                if (shot.pixel(x, y) != kGrey)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    CursorHost cursorHost;
    Qt::MouseButtons held = Qt::NoButton;
};

TEST_F(BrushCursorTest, TheOutlineIsDrawnAtTheMouseAtTheTipsSizeTimesTheZoom) {
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        if (zoom == 2) {
            // Zooming with the mouse at rest draws the brush at the new scale.
            ASSERT_TRUE(view->IsBrushCursorShown());
            view->SetZoomLevel(2, FALSE);
            Settle();
            ASSERT_TRUE(view->IsBrushCursorShown());
            EXPECT_EQ(view->GetBrushCursorRect().size(), QSize(2 * kSide, 2 * kSide));
        }
        const QPoint at = ClientOf(20, 15);
        MoveTo(at + QPoint(3 * zoom, 0));
        MoveTo(at);
        ASSERT_TRUE(view->IsBrushCursorShown());
        // Over the pixels a dab at the point covers: its corner half a side up and left.
        EXPECT_EQ(Marked(),
                  QRect(ClientOf(20 - kSide / 2, 15 - kSide / 2), QSize(kSide * zoom, kSide * zoom)));
        const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shot.pixel(at), kGrey);  // a hollow outline
        EXPECT_NE(shot.pixel(ClientOf(20 - kSide / 2, 15)), kGrey);
        EXPECT_FALSE(cursorHost.askedDuringStroke);
    }
}

TEST_F(BrushCursorTest, ItGoesWhenTheMouseLeavesTheView) {
    MoveTo(ClientOf(20, 15));
    ASSERT_TRUE(view->IsBrushCursorShown());
    const QPoint outside(-30, -30);
    QCursor::setPos(view->mapToGlobal(outside));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.get(), &leave);
    Settle();
    EXPECT_FALSE(view->IsBrushCursorShown());
    EXPECT_TRUE(Marked().isEmpty());
}

TEST_F(BrushCursorTest, ShownOnlyOverTheImageWhenTheOptionsAndTheToolAskForIt) {
    struct Row {
        const char* what;
        BOOL brushPointer, modeShowsBrush;
        bool overImage;
        bool shown;
    };
    const Row rows[] = {
        {"brush pointer over the image", TRUE, TRUE, true, true},
        {"brush pointer option off", FALSE, TRUE, true, false},
        {"a tool whose pointer is not the brush", TRUE, FALSE, true, false},
        {"beside the image", TRUE, TRUE, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Shown first, with everything asking for it.
        cursorHost.brushPointer = TRUE;
        cursorHost.modeShowsBrush = TRUE;
        MoveTo(ClientOf(10, 10));
        ASSERT_TRUE(view->IsBrushCursorShown());
        cursorHost.brushPointer = row.brushPointer;
        cursorHost.modeShowsBrush = row.modeShowsBrush;
        // The grey margin right of and below the 40 x 30 picture.
        MoveTo(row.overImage ? ClientOf(20, 15) : ClientOf(40, 30) + QPoint(20, 10));
        EXPECT_EQ(view->IsBrushCursorShown(), row.shown ? TRUE : FALSE);
        EXPECT_EQ(Marked().isEmpty(), !row.shown);
    }
}

TEST_F(BrushCursorTest, AToolChangeRedrawsItWithoutAMove) {
    MoveTo(ClientOf(20, 15));
    ASSERT_TRUE(view->IsBrushCursorShown());
    // A tool whose pointer is not the brush takes it away at once.
    cursorHost.modeShowsBrush = FALSE;
    view->OnToolChange(kPaintBrushTool + 1);
    Settle();
    EXPECT_FALSE(view->IsBrushCursorShown());
    cursorHost.modeShowsBrush = TRUE;
    view->OnToolChange(kPaintBrushTool);
    Settle();
    ASSERT_TRUE(view->IsBrushCursorShown());
    EXPECT_EQ(Marked(), QRect(ClientOf(20 - kSide / 2, 15 - kSide / 2), QSize(kSide, kSide)));
}

TEST_F(BrushCursorTest, DuringAStrokeThePaintingPointerDecides) {
    for (BOOL whilePainting : {FALSE, TRUE}) {
        SCOPED_TRACE(testing::Message() << "while painting " << whilePainting);
        cursorHost.whilePainting = whilePainting;
        const QPoint from = ClientOf(10, 10);
        MoveTo(from);
        ASSERT_TRUE(view->IsBrushCursorShown());
        QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, from);
        held = Qt::LeftButton;
        const QPoint to = ClientOf(20, 15);
        MoveTo(to);
        ASSERT_TRUE(view->IsStrokeInProgress());
        EXPECT_EQ(view->IsBrushCursorShown(), whilePainting);
        if (whilePainting) {
            EXPECT_TRUE(view->GetBrushCursorRect().contains(to));
            EXPECT_TRUE(cursorHost.askedDuringStroke);
        }
        held = Qt::NoButton;
        QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, to);
        Settle();
        ASSERT_FALSE(view->IsStrokeInProgress());
        // Positioning again: the brush pointer shows it.
        EXPECT_TRUE(view->IsBrushCursorShown());
    }
}

}  // namespace brush_cursor_test
