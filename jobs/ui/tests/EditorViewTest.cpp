// The object-canvas view's display: zoom commands and limits, the Zoom pane,
// the unit grid's step, scroll positions, the tile layout, the progressive
// redraw's ticks, and the pixels of a painted web page and its hatching.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "jobs/ui/EditorHost.h"
#include "jobs/ui/EditorView.h"
#include "jobs/ui/WebPage.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/CmdTarget.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/EditorIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageViewHost.h"

namespace {

// Counts the paints and opens the protected parts the checks look at.
class ProbeView : public C_EditorView {
public:
    int paints = 0;

    // Puts the view straight into the middle of a redraw, without a dirty area in the document. No
    // timer is started here, so the tests call OnProgressiveTimer by hand, one call for each tick.
    void StartProgressive(int top, int bottom) {
        m_bRedrawing = TRUE;
        m_progTop = top;
        m_progBottom = bottom;
        m_progLeft = 0;
        m_progRight = kEditorPageWidth;
    }
    bool Run(UINT id) { return OnCmdMsg(id, CN_COMMAND, nullptr); }

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        C_EditorView::paintEvent(event);
    }
};

// Keeps the texts given to the status panes.
class PaneHost : public C_EditorHost {
public:
    std::map<int, std::string> panes;
    void SetStatusPaneText(int index, const std::string& text) override { panes[index] = text; }
};

// Centring on (the application's preference), as the main frame answers.
class CentringHost : public C_ImageViewHost {
public:
    // Starting at 1 makes a new view centre its page; the tests that need the page at the top left
    // switch this off in the view with ID_VIEW_CENTER.
    int centre = 1;
    int GetCenterDisplay() override { return centre; }
};

// Both hosts are registered as raw pointers to members, so TearDown has to clear them before the
// fixture goes. The views are locals of the test bodies and are destroyed before that, while the
// hosts and the document still exist.
class EditorViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        SetImageViewHost(&imageHost);
        SetEditorHost(&paneHost);
    }
    void TearDown() override {
        SetEditorHost(nullptr);
        SetImageViewHost(nullptr);
    }
    // A shown view of the client size, at level 1, showing a new web page.
    std::unique_ptr<ProbeView> MakeView(int width, int height, bool withDocument = true) {
        auto view = std::make_unique<ProbeView>();
        if (withDocument)
            doc.AddView(view.get());
        view->resize(width, height);
        view->show();
        // Comes after the resize, since the scroll ranges depend on the client size; the events
        // are then run so that the first paints are over before a test starts to look.
        view->UpdateScrollSizes();
        QCoreApplication::processEvents();
        return view;
    }

    CentringHost imageHost;
    PaneHost paneHost;
    C_WebPageDoc doc;
};

// A COLORREF holds red in its low byte and a QRgb holds it in the third, so the parts are moved
// one by one: RGB(255, 0, 0) is 0x0000FF but becomes 0xFF0000. qRgb also sets the alpha byte,
// which is why comparisons mask with 0xFFFFFF.
QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Accepts the line colour and the white between the lines, so a single matching pixel only shows
// that the page is not there; IsHatched is the stronger check.
bool IsHatchPixel(QRgb p) {
    return (p & 0xFFFFFF) == (Rgb(kEditorHatchColor) & 0xFFFFFF) || (p & 0xFFFFFF) == 0xFFFFFF;
}

// Whether every pixel of the area is hatching, and some are its lines.
bool IsHatched(const QImage& image, const QRect& area) {
    // Without this flag a plain white area would pass, as white alone counts as a hatch pixel. An
    // empty area gives false for the same reason.
    bool line = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (!IsHatchPixel(p))
                return false;
            line = line || (p & 0xFFFFFF) != 0xFFFFFF;
        }
    }
    return line;
}

}  // namespace

// ---- Zoom ----

TEST_F(EditorViewTest, ZoomLevelCommandsSelectTheirLevels) {
    auto view = MakeView(400, 300);
    const struct {
        UINT command;
        int level;
    } rows[] = {{982, 1}, {988, 7},  {989, 16},       {996, 9},
                {998, 7}, {1004, 1}, {ID_ZOOM_IN, 3}, {ID_ZOOM_OUT, 1}};
    for (const auto& row : rows) {
        // Level 2 is none of the expected results, so a command that did nothing would fail, and
        // the relative commands have a known start: in gives 3, out gives 1.
        view->SetZoom(2);
        ASSERT_TRUE(view->Run(row.command)) << row.command;
        EXPECT_EQ(view->GetZoomLevel(), row.level) << row.command;
    }
    view->Run(ID_VIEW_ZOOM_OFF);
    EXPECT_EQ(view->GetZoomLevel(), 1);
}

TEST_F(EditorViewTest, LevelsOutsideTheRangeAndTheCurrentOneChangeNothing) {
    auto view = MakeView(400, 300);
    // 33 and -31 are each one step past the limits. They are ignored rather than clamped, so the
    // level stays at 1.
    view->SetZoom(33);
    view->SetZoom(-31);
    EXPECT_EQ(view->GetZoomLevel(), 1);
    // Runs paints still waiting, which would otherwise be counted against the SetZoom(1) below.
    QCoreApplication::processEvents();
    const int before = view->paints;
    view->SetZoom(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->paints, before);
    view->SetZoom(32);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->GetZoomLevel(), 32);
    EXPECT_GT(view->paints, before);
    view->SetZoom(-30);
    EXPECT_EQ(view->GetZoomLevel(), -30);
    // Below level 1 the divisor is 2 minus the level: level 0 gives 2, and -30 gives 32.
    EXPECT_DOUBLE_EQ(view->GetZoomFactor(), 1.0 / 32);
    EXPECT_EQ(view->GetZoomDivisor(), 32);
}

TEST_F(EditorViewTest, ZoomPaneShowsTheRatio) {
    auto view = MakeView(400, 300);
    const struct {
        int level;
        const char* text;
    } rows[] = {{3, "3:1"}, {1, "1:1"}, {0, "1:2"}, {-30, "1:32"}};
    for (const auto& row : rows) {
        view->SetZoom(row.level);
        view->UpdateStatus();
        EXPECT_EQ(paneHost.panes[3], row.text) << row.level;
    }
    EXPECT_EQ(paneHost.panes[2], "800,600");
}

// ---- Grid and scrolling ----

TEST_F(EditorViewTest, UnitGridStepDoublesUntilEightScreenPixels) {
    auto view = MakeView(400, 300);
    double docStep = 0, screenStep = 0;
    // 0.1 inch at 72 pixels per inch is 7.2 pixels on screen at 100 %.
    view->GetUnitGridStep(72.0, 0.1, &docStep, &screenStep);
    // 7.2 is under 8 screen pixels, so the step doubles once to 14.4. At level 4 the same 7.2
    // already covers 28.8 screen pixels and is left alone.
    EXPECT_DOUBLE_EQ(docStep, 14.4);
    EXPECT_DOUBLE_EQ(screenStep, 14.4);
    view->SetZoom(4);
    view->GetUnitGridStep(72.0, 0.1, &docStep, &screenStep);
    EXPECT_DOUBLE_EQ(docStep, 7.2);
    EXPECT_DOUBLE_EQ(screenStep, 28.8);
}

TEST_F(EditorViewTest, ScrollPositionsAreMultiplesOfTheLevel) {
    auto view = MakeView(400, 300);
    view->SetZoom(4);
    // 10 is cut down to 8, the nearest lower multiple of 4, so the view moves by two whole
    // document pixels. The later scroll by 1 would reach 9, which is cut back to 8 and so moves
    // nothing.
    ASSERT_TRUE(view->OnScrollBy({10, 10}, TRUE));
    EXPECT_EQ(view->GetScrollPosition().x, 8);
    EXPECT_EQ(view->GetScrollPosition().y, 8);
    // The page's document point under a client point follows.
    EXPECT_EQ(view->ClientToDoc(POINT{0, 0}).x, 2);
    EXPECT_EQ(view->DocToClient(POINT{2, 2}).x, 0);
    // Nothing moves: FALSE.
    EXPECT_FALSE(view->OnScrollBy({1, 1}, TRUE));
}

TEST(EditorViewTiles, ClipBoxIsCutIntoTilesOfTheBuffer) {
    // The tiles run row by row: 2000 splits into 992 + 992 + 16 and 1000 into 736 + 264. Hence i %
    // 3 picks the width and i / 3 the height.
    const std::vector<RECT> tiles = C_EditorView::SplitClipBox({0, 0, 2000, 1000});
    ASSERT_EQ(tiles.size(), 6u);
    const LONG widths[] = {992, 992, 16};
    const LONG heights[] = {736, 264};
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].right - tiles[i].left, widths[i % 3]) << i;
        EXPECT_EQ(tiles[i].bottom - tiles[i].top, heights[i / 3]) << i;
    }
}

// ---- Progressive redraw ----

TEST_F(EditorViewTest, ProgressiveAreaTakesBandsOfFourHundredRowsTimesTheDivisor) {
    auto view = MakeView(900, 700);
    // The first tick takes rows 0 to 400, the second the remaining 200 and ends the redraw.
    view->StartProgressive(0, 600);
    view->OnProgressiveTimer();
    EXPECT_TRUE(view->IsRedrawing());
    EXPECT_EQ(view->GetProgressiveArea().top, 400);
    view->OnProgressiveTimer();
    EXPECT_FALSE(view->IsRedrawing());

    // Level -1 has divisor 3, so one band is 1200 rows and a single tick covers all 600.
    view->SetZoom(-1);
    view->StartProgressive(0, 600);
    view->OnProgressiveTimer();
    EXPECT_FALSE(view->IsRedrawing());
}

TEST_F(EditorViewTest, RedrawRectStartsOnlyWithAPendingArea) {
    auto view = MakeView(900, 700);
    // Nothing pending in the document: no redraw.
    EXPECT_FALSE(view->AddRedrawRect({0, 0, 100, 100}));
    // With FALSE the area is only left pending, and the test offers the rectangle to the view
    // itself. The next test passes TRUE, after which the view is already redrawing.
    doc.ExtendDirtyRect(0, 0, 100, 100, FALSE);
    EXPECT_TRUE(view->AddRedrawRect({0, 0, 100, 100}));
    EXPECT_TRUE(view->IsRedrawing());
    // A second rectangle joins the running area.
    EXPECT_FALSE(view->AddRedrawRect({0, 500, 50, 560}));
    // The FALSE above means that no new redraw was started, not that the rectangle was refused:
    // the bottom has grown from 100 to 560.
    EXPECT_EQ(view->GetProgressiveArea().bottom, 560);
}

TEST_F(EditorViewTest, AViewClosedDuringItsRedrawReleasesTheDocument) {
    auto view = MakeView(900, 700);
    doc.ExtendDirtyRect(0, 0, 100, 100, TRUE);
    ASSERT_TRUE(view->IsRedrawing());
    ASSERT_EQ(doc.GetBusyViewCount(), 1);
    // Destroying the view in mid-redraw must take it off the document's busy count; the document
    // can then hand out its next band again.
    view.reset();
    EXPECT_EQ(doc.GetBusyViewCount(), 0);
    EXPECT_TRUE(doc.NextDirtyBand(TRUE));
}

// ---- Painting ----

TEST_F(EditorViewTest, NewWebPageIsLightYellowAtFullAndHalfSize) {
    auto view = MakeView(1000, 800);
    QImage shown = view->grab().toImage();
    // Centred: the page spans (100, 100)-(900, 700).
    EXPECT_EQ(shown.pixel(100, 100) & 0xFFFFFF, Rgb(kWebPageBackground) & 0xFFFFFF);
    // The last page pixel, as the right and bottom edges are exclusive; column 900 below is the
    // first one outside.
    EXPECT_EQ(shown.pixel(899, 699) & 0xFFFFFF, Rgb(kWebPageBackground) & 0xFFFFFF);
    EXPECT_TRUE(IsHatchPixel(shown.pixel(99, 400)));
    EXPECT_TRUE(IsHatchPixel(shown.pixel(900, 400)));

    // Level 0 halves the page to 400 x 300, so the margins become (1000 - 400) / 2 = 300 and (800
    // - 300) / 2 = 250.
    view->SetZoom(0);
    shown = view->grab().toImage();
    // 400 x 300 from (300, 250).
    EXPECT_EQ(shown.pixel(300, 250) & 0xFFFFFF, Rgb(kWebPageBackground) & 0xFFFFFF);
    EXPECT_EQ(shown.pixel(699, 549) & 0xFFFFFF, Rgb(kWebPageBackground) & 0xFFFFFF);
    EXPECT_TRUE(IsHatched(shown, QRect(700, 250, 50, 300)));
    EXPECT_TRUE(IsHatched(shown, QRect(250, 550, 500, 40)));
}

TEST_F(EditorViewTest, HatchingSurroundsTheCentredPageOnly) {
    auto view = MakeView(1000, 800);
    QImage shown = view->grab().toImage();
    // QRect takes a width and a height, not a right and bottom edge. The four strips together
    // cover everything around the page, corners included.
    EXPECT_TRUE(IsHatched(shown, QRect(0, 0, 1000, 100)));
    EXPECT_TRUE(IsHatched(shown, QRect(0, 700, 1000, 100)));
    EXPECT_TRUE(IsHatched(shown, QRect(0, 100, 100, 600)));
    EXPECT_TRUE(IsHatched(shown, QRect(900, 100, 100, 600)));

    // Without centring the page sits top-left: hatched right and below only.
    ASSERT_TRUE(view->Run(ID_VIEW_CENTER));
    EXPECT_FALSE(view->IsCentred());
    shown = view->grab().toImage();
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, Rgb(kWebPageBackground) & 0xFFFFFF);
    EXPECT_EQ(shown.pixel(799, 599) & 0xFFFFFF, Rgb(kWebPageBackground) & 0xFFFFFF);
    EXPECT_TRUE(IsHatched(shown, QRect(800, 0, 200, 600)));
    EXPECT_TRUE(IsHatched(shown, QRect(0, 600, 1000, 200)));
}

TEST_F(EditorViewTest, GridLinesAreDrawnOnScreenPixels) {
    auto view = MakeView(1000, 800);
    GridSettings grid;
    grid.color = RGB(255, 0, 0);
    grid.size = 50;
    // This minimum does not hold back the normal grid, which is drawn at level 2 below.
    grid.minZoom = 8;
    grid.show = 1;
    grid.normal = 1;
    view->SetGridSettings(grid);
    view->SetZoom(2);
    // Switches centring off, so that no centring margin enters into the columns checked.
    view->Run(ID_VIEW_CENTER);
    const QImage shown = view->grab().toImage();
    // Document x 50 at 200 % is screen column 100; 51 is a page pixel.
    EXPECT_EQ(shown.pixel(100, 30) & 0xFFFFFF, 0xFF0000u);
    // The line is one screen pixel wide although a document pixel covers two here. Row 30 lies
    // between the horizontal lines at rows 0 and 100, so neither check meets one of those.
    EXPECT_EQ(shown.pixel(101, 30) & 0xFFFFFF, Rgb(kWebPageBackground) & 0xFFFFFF);
    // View > Grid switches it off.
    ASSERT_TRUE(view->Run(ID_VIEW_GRID));
    EXPECT_EQ(view->GetGridMode(), 0);
    const QImage plain = view->grab().toImage();
    EXPECT_EQ(plain.pixel(100, 30) & 0xFFFFFF, Rgb(kWebPageBackground) & 0xFFFFFF);
}
