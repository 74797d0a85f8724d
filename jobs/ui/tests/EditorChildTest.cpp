// The editor's child frame: the ruler rows it picks, the ticks and labels of
// its pixel and unit rulers, its colours; and the Additional Grid Settings
// dialog driven through its buttons.
#include "jobs/ui/EditorChild.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>

#include "colour/ui/tests/DialogDriving.h"
#include "common/ui/ColorSwatch.h"
#include "jobs/ui/EditorHost.h"
#include "jobs/ui/GridSettingsDlg.h"
#include "jobs/ui/WebPage.h"
#include "jobs/ui/tests/WebPageTestSupport.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MDIFrame.h"
#include "resources/ids/EditorIds.h"
#include "view/ImageViewHost.h"
#include "view/tests/Surface.h"

namespace editor_child_test {

constexpr COLORREF kTicks = RGB(0, 0, 0);
// Labels in their own colour, so that a tick is told from a digit.
constexpr COLORREF kLabels = RGB(255, 0, 0);

bool IsTick(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFF) == 0;
}

// Red, or red blended into the white.
bool IsLabel(const QImage& image, int x, int y) {
    const QRgb pixel = image.pixel(x, y);
    return qRed(pixel) > qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
}

// The tick of the top ruler at a column: 'L' over the whole band, 'M' from
// 12 pixels down, 'S' the last 2 pixels, '-' none.
char TopTickAt(const QImage& image, int x) {
    if (!IsTick(image, x, 14) || !IsTick(image, x, 15))
        return '-';
    if (!IsTick(image, x, 12))
        return IsTick(image, x, 13) ? '?' : 'S';
    if (IsTick(image, x, 11))
        return IsTick(image, x, 0) ? 'L' : '?';
    return 'M';
}

char LeftTickAt(const QImage& image, int y) {
    if (!IsTick(image, 14, y) || !IsTick(image, 15, y))
        return '-';
    if (!IsTick(image, 12, y))
        return IsTick(image, 13, y) ? '?' : 'S';
    if (IsTick(image, 11, y))
        return IsTick(image, 0, y) ? 'L' : '?';
    return 'M';
}

// The ticks of the top ruler over a run of columns, and of the left ruler over rows.
std::string TopTicks(const QImage& image, int from, int count) {
    std::string ticks;
    for (int x = from; x < from + count; ++x)
        ticks += TopTickAt(image, x);
    return ticks;
}

std::string LeftTicks(const QImage& image, int from, int count) {
    std::string ticks;
    for (int y = from; y < from + count; ++y)
        ticks += LeftTickAt(image, y);
    return ticks;
}

// The 800 x 600 page from its origin at a zoom factor, shown from (16, 16)
// in a 1000 x 800 frame.
RulerLayout PageLayout(double scale, int unit = 0, double perUnit = 72) {
    RulerLayout layout;
    layout.client = RECT{0, 0, 1000, 800};
    layout.visibleCanvas = RECT{0, 0, kEditorPageWidth, kEditorPageHeight};
    layout.visibleScreen = RECT{16, 16, 16 + static_cast<LONG>(kEditorPageWidth * scale),
                                16 + static_cast<LONG>(kEditorPageHeight * scale)};
    layout.canvas = SIZE{kEditorPageWidth, kEditorPageHeight};
    layout.scale = scale;
    layout.unit = unit;
    layout.resolution = perUnit;
    return layout;
}

// The rulers of the layout drawn on white: ticks black, labels red.
QImage DrawRulers(const RulerLayout& layout) {
    Surface surface(1000, 800);
    CFont font;
    EXPECT_TRUE(CreateRulerFont(font));
    CDC& dc = surface.dc();
    CFont* old = dc.SelectObject(&font);
    dc.SetTextColor(kLabels);
    dc.SetBkMode(TRANSPARENT);
    if (layout.unit == kRulerUnitInches || layout.unit == kRulerUnitCentimetres)
        C_EditorChild::DrawUnitRulers(dc, font, kTicks, layout);
    else
        C_EditorChild::DrawPixelRulers(dc, font, kTicks, layout);
    dc.SelectObject(old);
    return surface.Image();
}

bool HasLabelNear(const QImage& image, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (IsLabel(image, x, y))
                return true;
    return false;
}

class RulerFont : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(CreateRulerFont(font));
        pageWidthText = font.GetTextWidth("800");
        lineHeight = RulerTextHeight(font);
    }
    CFont font;
    int pageWidthText = 0;
    int lineHeight = 0;
};

struct StepRow {
    int request;
    int labelStep;
    int minorStep;
    int mediumStep;
};

TEST(EditorRulerSteps, TheFirstRowWhoseStepExceedsTheRequest) {
    const StepRow rows[] = {
        {0, 5, 1, 5},
        {4, 5, 1, 5},
        {36, 50, 5, 10},
        {72, 100, 10, 50},
        {99, 100, 10, 50},
        {100, 200, 20, 100},
        {699, 700, 100, 700},
        {850, 900, 100, 300},
        {39999, 40000, 4000, 8000},
        {40000, 40000, 4000, 8000},
        {1000000, 40000, 4000, 8000},
    };
    for (const StepRow& row : rows) {
        const PixelRulerTicks& ticks = C_EditorChild::PickRulerStep(row.request);
        EXPECT_EQ(ticks.labelStep, row.labelStep) << row.request;
        EXPECT_EQ(ticks.labelStep / ticks.subdivisions, row.minorStep) << row.request;
        EXPECT_EQ(ticks.labelStep / ticks.subdivisions * ticks.mediumEvery, row.mediumStep) << row.request;
    }
}

TEST_F(RulerFont, PixelRulersAtFullSizeLabelEvery50AndTheLeftOneLeavesRoomForOneLabel) {
    // Three digits between 13 and 24 pixels ask for 26..49 pixels: row 3.
    ASSERT_GT(pageWidthText, 12);
    ASSERT_LT(pageWidthText, 25);
    // One digit per line, three lines: under 50 without the top ruler's doubling.
    ASSERT_LT(3 * lineHeight, 50);
    ASSERT_GE(3 * lineHeight, 25);
    const QImage image = DrawRulers(PageLayout(1.0));
    // Columns 16.. are document x 0..: ticks every 5, medium every 10, labels every 50.
    EXPECT_EQ(TopTicks(image, 16, 51), "L----S----M----S----M----S----M----S----M----S----L");
    EXPECT_EQ(TopTicks(image, 16 + 750, 50), "L----S----M----S----M----S----M----S----M----S----");
    EXPECT_EQ(LeftTicks(image, 16, 51), "L----S----M----S----M----S----M----S----M----S----L");
    // Nothing past the page.
    EXPECT_EQ(TopTicks(image, 16 + 800, 20), std::string(20, '-'));
    EXPECT_EQ(LeftTicks(image, 16 + 600, 20), std::string(20, '-'));
    // "750" one pixel right of its tick at the top; its digits down the left ruler.
    EXPECT_TRUE(HasLabelNear(image, QRect(16 + 751, 0, pageWidthText, 12)));
    EXPECT_FALSE(HasLabelNear(image, QRect(16 + 750, 0, 1, 16)));
    EXPECT_TRUE(HasLabelNear(image, QRect(2, 16 + 551, 10, 3 * lineHeight)));
    EXPECT_FALSE(HasLabelNear(image, QRect(0, 16 + 550, 16, 1)));
}

TEST_F(RulerFont, PixelRulersAtHalfSizeLabelEvery100) {
    ASSERT_GT(pageWidthText, 12);
    ASSERT_LT(pageWidthText, 25);
    const QImage image = DrawRulers(PageLayout(0.5));
    // Document x 0..100 on 50 screen columns: minor every 10 (5 columns), medium every 50.
    EXPECT_EQ(TopTicks(image, 16, 51), "L----S----S----S----S----M----S----S----S----S----L");
    EXPECT_TRUE(HasLabelNear(image, QRect(16 + 51, 0, pageWidthText, 12)));
}

TEST_F(RulerFont, InchRulerAt72PixelsPerInchHasTenSubdivisionsWithMediumEveryFifth) {
    // "11" inches across the page, a label every inch.
    ASSERT_LT(font.GetTextWidth("11"), 18);
    const QImage image = DrawRulers(PageLayout(1.0, kRulerUnitInches, 72));
    // An inch is 72 columns in ten parts of 7.2: ticks at 7, 14, 21, 28, 36 (medium), ...
    std::string inch(72, '-');
    for (int k = 1; k < 10; ++k)
        inch[static_cast<size_t>(k * 72 / 10)] = k == 5 ? 'M' : 'S';
    inch[0] = 'L';
    EXPECT_EQ(TopTicks(image, 16, 72), inch);
    EXPECT_EQ(TopTicks(image, 16 + 72, 72), inch);
    EXPECT_EQ(TopTickAt(image, 16 + 720), 'L');
    EXPECT_EQ(LeftTicks(image, 16, 72), inch);
    EXPECT_TRUE(HasLabelNear(image, QRect(16 + 73, 0, 10, 12)));  // "1"
    EXPECT_TRUE(HasLabelNear(image, QRect(2, 16 + 73, 10, 12)));
}

TEST_F(RulerFont, CentimetreRulerLabelsEverySecondUnitCountedFromTheUnitBeforeThePage) {
    // 28.35 pixels per centimetre at 100 %: "28" asks for a label every 2
    // units, each pair in 8 parts of about 7 pixels, every second medium.
    ASSERT_GT(font.GetTextWidth("28"), 7);
    ASSERT_LT(font.GetTextWidth("28"), 21);
    const double perCm = 72 / 2.54;
    const QImage image = DrawRulers(PageLayout(1.0, kRulerUnitCentimetres, perCm));
    // The page starts on a unit, so the walk starts one unit before it (-1):
    // labels stand at the odd units.
    EXPECT_EQ(TopTicks(image, 16, 29), "M------S------M------S------L");
    EXPECT_EQ(TopTickAt(image, 16 + static_cast<int>(9 * perCm)), 'L');
    EXPECT_EQ(TopTickAt(image, 16 + static_cast<int>(10 * perCm)), 'M');
    EXPECT_TRUE(HasLabelNear(image, QRect(16 + 29, 0, 10, 12)));  // "1"
    EXPECT_FALSE(HasLabelNear(image, QRect(17, 0, 10, 12)));
}

// The main frame's ruler preferences.
class RulerHost : public C_ImageViewHost {
public:
    int GetRulerUnit() override { return unit; }
    int GetBlackAndWhiteRuler() override { return blackAndWhite; }
    int unit = 0;
    int blackAndWhite = 1;
};

class EditorFrame : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        SetImageViewHost(&host);
    }
    void TearDown() override { SetImageViewHost(nullptr); }
    TestEnv env;
    RulerHost host;
};

TEST_F(EditorFrame, RulerColoursFollowTheBlackAndWhitePreference) {
    C_EditorChild frame;
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Button, QColor(10, 20, 30));
    palette.setColor(QPalette::ButtonText, QColor(200, 210, 220));
    palette.setColor(QPalette::Dark, QColor(90, 90, 90));
    frame.setPalette(palette);

    RulerColors colors = frame.GetRulerColors();
    EXPECT_EQ(colors.background, RGB(255, 255, 255));
    EXPECT_EQ(colors.text, RGB(0, 0, 0));
    EXPECT_EQ(colors.shadow, RGB(90, 90, 90));
    host.blackAndWhite = 0;
    colors = frame.GetRulerColors();
    EXPECT_EQ(colors.background, RGB(10, 20, 30));
    EXPECT_EQ(colors.text, RGB(200, 210, 220));
    EXPECT_EQ(colors.shadow, RGB(90, 90, 90));
}

TEST_F(EditorFrame, WithoutAViewNothingIsPaintedOrMarked) {
    C_EditorChild frame;
    frame.resize(300, 200);
    Surface surface(300, 200);
    frame.PaintRulers(&surface.dc());
    frame.MoveRulerMarks(POINT{40, 40});
    EXPECT_FALSE(frame.AreMarksShown());
    const QImage image = surface.Image();
    EXPECT_EQ(image.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    RulerLayout layout;
    EXPECT_FALSE(frame.GetRulerLayout(layout));
}

// A web page window opened by its template in a main frame of its own.
class WebPageFrame : public EditorFrame, protected WebPageWindow {
protected:
    void SetUp() override {
        EditorFrame::SetUp();
        SetEditorHost(&editorHost);
        ASSERT_NO_FATAL_FAILURE(OpenWebPage());
    }
    void TearDown() override {
        CloseWebPage();
        SetEditorHost(nullptr);
        EditorFrame::TearDown();
    }
    // The frame point of a view client point.
    QPoint InFrame(POINT client) const { return view->mapTo(child, QPoint(client.x, client.y)); }
    QRgb Ruler(int x, int y) const { return child->GetRulerSurface().pixel(x, y); }

    C_EditorHost editorHost;
};

TEST_F(WebPageFrame, RulerBandsComeAndGoWithTheViewsRulers) {
    view->SetRulers(TRUE);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->geometry().topLeft(), QPoint(16, 16));
    EXPECT_EQ(view->geometry().bottomRight(), child->rect().bottomRight());
    // The page's origin has a long tick on the top ruler and on the left one.
    const QPoint origin = InFrame(view->DocToClient(POINT{0, 0}));
    const QImage& surface = child->GetRulerSurface();
    ASSERT_EQ(surface.size(), child->size());
    for (int y : {2, 8, 14})
        EXPECT_EQ(surface.pixel(origin.x(), y) & 0xFFFFFF, 0u) << y;
    for (int x : {2, 8, 14})
        EXPECT_EQ(surface.pixel(x, origin.y()) & 0xFFFFFF, 0u) << x;
    // The white bands of the black-and-white preference.
    EXPECT_EQ(surface.pixel(origin.x() + 33, 13) & 0xFFFFFF, 0xFFFFFFu);
    // The labels are drawn unsmoothed: below the shadow edge the top band
    // holds black and white only, and "50" stands right of its tick.
    int grey = 0, label = 0;
    for (int y = 1; y < 16; ++y)
        for (int x = 16; x < child->width(); ++x) {
            const QRgb pixel = surface.pixel(x, y) & 0xFFFFFF;
            grey += pixel != 0 && pixel != 0xFFFFFF;
        }
    for (int y = 1; y < 12; ++y)
        for (int x = origin.x() + 51; x < origin.x() + 70; ++x)
            label += (surface.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_EQ(grey, 0);
    EXPECT_GT(label, 5);

    view->SetRulers(FALSE);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->geometry(), child->rect());
}

TEST_F(WebPageFrame, MarksAreInvertedIntoTheRulersAndErasedWhenTheyMoveOrRepaint) {
    view->SetRulers(TRUE);
    QCoreApplication::processEvents();
    const QImage clean = child->GetRulerSurface().copy();
    const POINT a = view->DocToClient(POINT{120, 90});
    const POINT b = view->DocToClient(POINT{300, 200});
    const QPoint fa = InFrame(a), fb = InFrame(b);

    child->MoveRulerMarks(a);
    EXPECT_TRUE(child->AreMarksShown());
    const auto inverted = [&](int x, int y) { return Ruler(x, y) == (clean.pixel(x, y) ^ 0xFFFFFFu); };
    const auto same = [&](int x, int y) { return Ruler(x, y) == clean.pixel(x, y); };
    // Top: three columns from row 1 to 8, one column over rows 9..15; left likewise.
    for (int x : {fa.x() - 1, fa.x(), fa.x() + 1})
        EXPECT_TRUE(inverted(x, 1) && inverted(x, 8)) << x;
    EXPECT_TRUE(same(fa.x() - 2, 4) && same(fa.x() + 2, 4) && same(fa.x(), 0));
    EXPECT_TRUE(inverted(fa.x(), 9) && inverted(fa.x(), 15) && same(fa.x() + 1, 12));
    for (int y : {fa.y() - 1, fa.y(), fa.y() + 1})
        EXPECT_TRUE(inverted(1, y) && inverted(8, y)) << y;
    EXPECT_TRUE(inverted(9, fa.y()) && inverted(15, fa.y()) && same(12, fa.y() + 1) && same(0, fa.y()));

    child->MoveRulerMarks(b);
    EXPECT_TRUE(same(fa.x(), 4) && same(fa.x(), 12) && same(4, fa.y()) && same(12, fa.y()));
    EXPECT_TRUE(inverted(fb.x(), 4) && inverted(fb.x(), 12) && inverted(4, fb.y()) && inverted(12, fb.y()));
    EXPECT_EQ(child->GetMarkPoint().x, b.x);

    // A repaint leaves the rulers clean and the marks hidden.
    child->PaintRulers();
    EXPECT_FALSE(child->AreMarksShown());
    EXPECT_EQ(child->GetRulerSurface(), clean);
    child->MoveRulerMarks(a);
    child->MoveRulerMarks(a);
    EXPECT_TRUE(inverted(fa.x(), 4));
}

TEST_F(WebPageFrame, AtZoomTwoAndMoreTheMarksStandOnTheZoomGrid) {
    view->SetRulers(TRUE);
    view->SetZoom(4);
    QCoreApplication::processEvents();
    const QImage clean = child->GetRulerSurface().copy();
    // A document pixel covers 4 screen pixels: every point inside it marks its first column.
    const POINT corner = view->DocToClient(POINT{100, 100});
    const QPoint at = InFrame(corner);
    for (int offset = 0; offset < 4; ++offset) {
        child->MoveRulerMarks(POINT{corner.x + offset, corner.y + offset});
        EXPECT_EQ(Ruler(at.x(), 12), clean.pixel(at.x(), 12) ^ 0xFFFFFFu) << offset;
        EXPECT_EQ(Ruler(12, at.y()), clean.pixel(12, at.y()) ^ 0xFFFFFFu) << offset;
        EXPECT_EQ(Ruler(at.x() + 1, 12), clean.pixel(at.x() + 1, 12)) << offset;
    }
}

TEST_F(WebPageFrame, TitleHasTheModifiedSuffix) {
    child->OnUpdateFrameTitle(TRUE);
    const QString title = child->windowTitle();
    EXPECT_FALSE(title.endsWith(QStringLiteral(" *"))) << title.toStdString();
    doc->SetModifiedFlag(TRUE);
    child->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(child->windowTitle(), title + QStringLiteral(" *"));
    ASSERT_NE(child->GetSubWindow(), nullptr);
    EXPECT_EQ(child->GetSubWindow()->windowTitle(), title + QStringLiteral(" *"));
}

TEST_F(WebPageFrame, TheFrameMayBeTrackedTallerByAFrameAndACaption) {
    MINMAXINFO defaults{};
    defaults.ptMaxTrackSize = POINT{1000, 700};
    MINMAXINFO info = defaults;
    child->OnGetMinMaxInfo(&info);
    ASSERT_NE(child->GetSubWindow(), nullptr);
    EXPECT_GT(info.ptMaxTrackSize.y, defaults.ptMaxTrackSize.y);
    EXPECT_EQ(info.ptMaxTrackSize.x, defaults.ptMaxTrackSize.x);
    EXPECT_EQ(child->GetSubWindow()->maximumHeight(), child->GetTrackingLimits().ptMaxTrackSize.y);
}

// ---- The Additional Grid Settings dialog ----

using dialogtest::Checked;
using dialogtest::Click;

constexpr int kStyleIds[] = {IDC_GRID_STYLE_SOLID, IDC_GRID_STYLE_DASH, IDC_GRID_STYLE_DOT,
                             IDC_GRID_STYLE_DASH_DOT, IDC_GRID_STYLE_DASH_DOT_DOT};

class GridSettingsDlg : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    TestEnv env;
};

TEST_F(GridSettingsDlg, ShowsItsStyleAndColourAndOkTakesTheClickedStyle) {
    for (int style = 0; style < kGridPenStyleCount; ++style) {
        C_GridSettingsDlg dialog;
        dialog.SetValues(style, RGB(1, 2, 3));
        const int result = dialogtest::Run(dialog, [&](CDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Additional Grid Settings"));
            for (int other = 0; other < kGridPenStyleCount; ++other)
                EXPECT_EQ(Checked(d, kStyleIds[other]), other == style) << style << " " << other;
            auto* swatch = d.GetDlgItem<C_ColorSwatchCtrl>(IDC_GRID_CUSTOM_COLOR);
            ASSERT_NE(swatch, nullptr);
            EXPECT_EQ(swatch->GetColor(), RGB(1, 2, 3));
            // The next style round, then OK.
            Click(d, kStyleIds[(style + 1) % kGridPenStyleCount]);
            Click(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        int chosen = -1;
        COLORREF color = 0;
        dialog.GetValues(&chosen, &color);
        EXPECT_EQ(chosen, (style + 1) % kGridPenStyleCount);
        EXPECT_EQ(color, RGB(1, 2, 3));
    }
}

TEST_F(GridSettingsDlg, StyleThreeShowsDashDotAndNoneCheckedGivesSolid) {
    C_GridSettingsDlg dialog;
    dialog.SetValues(3, RGB(9, 9, 9));
    dialogtest::Run(dialog, [&](CDialog& d) {
        auto* dashDot = d.GetDlgItem<QRadioButton>(IDC_GRID_STYLE_DASH_DOT);
        ASSERT_NE(dashDot, nullptr);
        EXPECT_EQ(dashDot->text(), QStringLiteral("&4 Dash-Dot"));
        EXPECT_TRUE(dashDot->isChecked());
        // No click clears a radio button; the program clears it as the
        // dialog would for a style outside 0..4.
        dashDot->setAutoExclusive(false);
        dashDot->setChecked(false);
        for (int id : kStyleIds)
            ASSERT_FALSE(Checked(d, id)) << id;
        Click(d, IDOK);
    });
    int chosen = -1;
    dialog.GetValues(&chosen, nullptr);
    EXPECT_EQ(chosen, 0);

    // A stored style out of range checks nothing; OK then gives 0 as well.
    C_GridSettingsDlg outOfRange;
    outOfRange.SetValues(7, RGB(9, 9, 9));
    dialogtest::Run(outOfRange, [&](CDialog& d) {
        for (int id : kStyleIds)
            EXPECT_FALSE(Checked(d, id)) << id;
        Click(d, IDOK);
    });
    outOfRange.GetValues(&chosen, nullptr);
    EXPECT_EQ(chosen, 0);
}

TEST_F(GridSettingsDlg, CancelKeepsTheValuesAndTheDialogReopensWhereItWasClosed) {
    QPoint where;
    {
        C_GridSettingsDlg dialog;
        dialog.SetValues(2, RGB(4, 5, 6));
        const int result = dialogtest::Run(dialog, [&](CDialog& d) {
            Click(d, IDC_GRID_STYLE_DASH_DOT_DOT);
            d.move(d.pos() + QPoint(41, 27));
            where = d.pos();
            Click(d, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        int style = -1;
        COLORREF color = 0;
        dialog.GetValues(&style, &color);
        EXPECT_EQ(style, 2);
        EXPECT_EQ(color, RGB(4, 5, 6));
    }
    C_GridSettingsDlg dialog;
    QPoint reopened;
    dialogtest::Run(dialog, [&](CDialog& d) {
        reopened = d.pos();
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(reopened, where);
}

}  // namespace editor_child_test
