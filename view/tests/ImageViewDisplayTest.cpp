// What the image window shows: the selection marquee drawn on screen pixels
// at every zoom and moved by the frame's timer, and scroll bars whose thumbs
// stand for the visible part and whose drag shows the image's far side.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <functional>
#include <vector>

#include "view/tests/ViewTestSupport.h"

namespace {

constexpr UINT kZoomIn = 1029;
constexpr QRgb kGrey = 0xFF808080;

// The frame's marquee: its option and a brush per phase, striped so that a
// new phase changes the outline's pixels.
struct MarqueeHost : RecordingHost {
    BOOL IsSelectionMarqueeShown() override { return shown; }
    QBrush GetMarqueeBrush(int family) override {
        QImage pattern(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pattern.setPixel(x, y, ((x + y + 2 * phase) & 4) ? qRgb(255, 255, 0) : Ink(family));
        return QBrush(pattern);
    }
    static QRgb Ink(int family) { return family == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255); }
    BOOL shown = TRUE;
    int phase = 0;
};

class ImageViewDisplayTest : public DocViewWorld {
protected:
    void SetUp() override { SetImageViewHost(&marquee); }
    void TearDown() override { CloseView(); }
    void Open(int width, int height, COLORREF color) {
        doc = MakeDoc(width, height, color);
        ShowView(200, 160);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // One tick of the frame's timer 101: the next phase, then the view's step.
    void Tick() {
        marquee.phase = (marquee.phase + 1) % 4;
        view->OnMarqueeTimer();
        QCoreApplication::processEvents();
    }
    QImage Grab() { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // One marquee check of the selection made at the zoom level.
    void RunRow(int level);

    MarqueeHost marquee;
};

// The canvas pixel a client pixel shows at the zoom level (no scrolling).
int Unzoom(int v, int level) {
    return level > 0 ? v / level : v * (2 - level);
}

}  // namespace

TEST_F(ImageViewDisplayTest, TheMarqueeOutlinesTheSelectionOnScreenPixelsAtEveryZoom) {
    enum Kind { kRectangle, kEllipse, kLasso };
    for (const Kind kind : {kRectangle, kEllipse, kLasso})
        for (const int level : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", level " << level);
            Open(60, 40, RGB(128, 128, 128));
            if (kind == kRectangle) {
                Select({10, 8, 40, 30});
            } else if (kind == kEllipse) {
                ASSERT_TRUE(view->EllipseSelection(10, 8, 41, 31, 0));
            } else {
                std::vector<POINT> points{{12, 6}, {50, 20}, {20, 35}};
                ASSERT_TRUE(view->PolygonSelection(points, 0));
            }
            ASSERT_NE(Image().GetSelectionState(), 0);
            RunRow(level);
            CloseView();
            SetImageViewHost(&marquee);
        }
}

void ImageViewDisplayTest::RunRow(int level) {
    {
        view->SetZoomLevel(level, FALSE);
        Tick();
        const QImage first = Grab();
        const int shownWidth = level > 0 ? 60 * level : 60 / (2 - level);
        const int shownHeight = level > 0 ? 40 * level : 40 / (2 - level);
        // A screen pixel is selected when the outline image's pixel it shows is.
        const C_Image& outline = *Image().GetSelectionDisplayImage();
        const POINT offset = Image().GetSelectionOffset();
        int outlineWidth = 0, outlineHeight = 0;
        outline.GetSize(outlineWidth, outlineHeight);
        auto inside = [&](int x, int y) {
            if (x < 0 || y < 0)
                return false;
            const int sx = Unzoom(x, level) - offset.x, sy = Unzoom(y, level) - offset.y;
            return sx >= 0 && sy >= 0 && sx < outlineWidth && sy < outlineHeight &&
                   *outline.GetPixelAddress(sx, sy) != 0;
        };
        // Exactly the selected screen pixels beside an unselected one are drawn.
        int edges = 0, wrong = 0;
        for (int y = 0; y < shownHeight; ++y)
            for (int x = 0; x < shownWidth; ++x) {
                const bool edge = inside(x, y) && (!inside(x - 1, y) || !inside(x + 1, y) ||
                                                   !inside(x, y - 1) || !inside(x, y + 1));
                const QRgb pixel = first.pixel(x, y);
                const bool ink = pixel == MarqueeHost::Ink(0) || pixel == qRgb(255, 255, 0);
                edges += edge ? 1 : 0;
                if (edge != ink || (!edge && pixel != kGrey))
                    ++wrong;
            }
        EXPECT_GT(edges, 20);
        EXPECT_EQ(wrong, 0);
        // The picture itself never takes the outline.
        EXPECT_EQ(view->GetShownImage().pixel(view->CanvasToClientX(20), view->CanvasToClientY(8)), kGrey);

        // The next tick moves the pattern along the outline and nothing else.
        Tick();
        const QImage second = Grab();
        int changed = 0, changedOff = 0;
        for (int y = 0; y < shownHeight; ++y)
            for (int x = 0; x < shownWidth; ++x) {
                if (first.pixel(x, y) == second.pixel(x, y))
                    continue;
                const bool ink = first.pixel(x, y) != kGrey;
                (ink ? changed : changedOff) += 1;
            }
        EXPECT_GT(changed, edges / 4);
        EXPECT_EQ(changedOff, 0);

        // View > Selection Marquee off: the next tick leaves the picture alone.
        marquee.shown = FALSE;
        Tick();
        const QImage hidden = Grab();
        int drawn = 0;
        for (int y = 0; y < shownHeight; ++y)
            for (int x = 0; x < shownWidth; ++x)
                drawn += hidden.pixel(x, y) != kGrey ? 1 : 0;
        EXPECT_EQ(drawn, 0);
        marquee.shown = TRUE;
    }
}

TEST_F(ImageViewDisplayTest, AFloatingSelectionTakesTheSecondBrushAndAMovingOneNone) {
    Open(60, 40, RGB(128, 128, 128));
    C_Image& mask = Image().GetSelectionMask();
    ASSERT_TRUE(mask.CreateGrey(20, 10));
    mask.FillBits(255);
    C_Image& pixels = Image().GetSavedSelection();
    ASSERT_TRUE(pixels.Create(20, 10, true, nullptr, 0));
    pixels.FillColor(RGB(128, 128, 128));
    Image().SetSelectionOffset({5, 6});
    Image().SetSelectionState(2);
    Image().UpdateSelectionOutline();
    view->repaint();
    Tick();
    QImage shown = Grab();
    int blue = 0, red = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            blue += shown.pixel(x, y) == MarqueeHost::Ink(1) ? 1 : 0;
            red += shown.pixel(x, y) == MarqueeHost::Ink(0) ? 1 : 0;
        }
    EXPECT_GT(blue, 10);
    EXPECT_EQ(red, 0);
    // Being moved, the floating pixels show without an outline.
    Image().SetSelectionState(3);
    Tick();
    shown = Grab();
    int drawn = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            drawn += shown.pixel(x, y) != kGrey ? 1 : 0;
    EXPECT_EQ(drawn, 0);
}

namespace {

QRect PartOf(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

QRect ThumbOf(QScrollBar* bar) {
    return PartOf(bar, QStyle::SC_ScrollBarSlider);
}

}  // namespace

TEST_F(ImageViewDisplayTest, ScrollBarThumbsStandForTheVisiblePartAndADragShowsTheFarSide) {
    Open(400, 300, RGB(0, 0, 0));
    PaintGradient(*Image().GetActiveLayer()->GetImage());
    Image().InvalidateAll();
    QScrollBar* across = view->GetScrollBarCtrl(CScrollView::SB_HORZ);
    QScrollBar* down = view->GetScrollBarCtrl(CScrollView::SB_VERT);
    ASSERT_TRUE(view->HasScrollBar(CScrollView::SB_HORZ));
    ASSERT_TRUE(view->HasScrollBar(CScrollView::SB_VERT));
    RECT client = view->GetClientRect();
    struct Expected {
        int level, total;
    };
    // Total (scaled canvas + zoom - 1), range total - client, page step the client.
    for (const Expected& e : {Expected{1, 400}, Expected{2, 801}}) {
        SCOPED_TRACE(e.level);
        if (e.level > 1)
            view->OnCmdMsg(kZoomIn, CN_COMMAND, nullptr);
        ASSERT_EQ(view->GetZoomLevel(), e.level);
        client = view->GetClientRect();
        EXPECT_EQ(across->maximum(), e.total - client.right);
        EXPECT_EQ(across->pageStep(), client.right);
        EXPECT_EQ(down->pageStep(), client.bottom);
        EXPECT_EQ(across->value(), view->GetScrollPosition().x);
        // The thumb's share of the groove is the visible share of the image.
        const double share = double(client.right) / e.total;
        const double groove = PartOf(across, QStyle::SC_ScrollBarGroove).width();
        EXPECT_NEAR(ThumbOf(across).width() / groove, share, 0.05);
    }
    // Back at 1:1 from the left end: a click beside the thumb scrolls by the
    // page size, half the client width.
    view->SetZoomLevel(1, FALSE);
    view->ScrollToPosition({0, 0});
    client = view->GetClientRect();
    const QRect thumb = ThumbOf(across);
    QTest::mouseClick(across, Qt::LeftButton, Qt::NoModifier,
                      QPoint((thumb.right() + across->width()) / 2, across->height() / 2));
    EXPECT_EQ(view->GetScrollPosition().x, client.right / 2);
    view->ScrollToPosition({0, 0});

    // The thumb dragged to the right end shows the image's right side.
    const QRect start = ThumbOf(across);
    const QPoint from = start.center();
    QTest::mousePress(across, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at(from.x() + step * across->width() / 4, from.y());
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(across->mapToGlobal(at)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(across, &move);
    }
    QTest::mouseRelease(across, Qt::LeftButton, Qt::NoModifier, QPoint(from.x() + across->width(), from.y()));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->GetScrollPosition().x, across->maximum());
    EXPECT_EQ(across->value(), across->maximum());
    EXPECT_GE(ThumbOf(across).right(), across->width() - 2 * across->height());
    view->repaint();
    const QImage& shown = view->GetShownImage();
    const C_Image& picture = *Image().GetActiveLayer()->GetImage();
    const int scroll = view->GetScrollPosition().x;
    EXPECT_EQ(scroll + client.right, 400);
    int wrong = 0;
    for (int y = 0; y < client.bottom; y += 7)
        for (int x = 0; x < client.right; ++x) {
            const COLORREF c = At(picture, x + scroll, y);
            if (shown.pixel(x, y) != qRgb(GetRValue(c), GetGValue(c), GetBValue(c)))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}
