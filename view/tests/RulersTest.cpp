#include "view/Rulers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "common/ui/WindowHelpers.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/testing/QtApp.h"
#include "view/tests/Surface.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr RulerColors kColors{kWhite, kBlack, kShadow};

bool IsBlack(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFF) == 0;
}

bool IsWhite(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
}

// A layout of a 300 x 120 frame whose view shows the canvas from its origin at 100 %.
RulerLayout Layout(SIZE canvas, int unit = 0, double resolution = 72, double scale = 1) {
    RulerLayout layout;
    layout.client = RECT{0, 0, 300, 120};
    layout.visibleScreen = RECT{16, 16, 300, 120};
    layout.visibleCanvas = RECT{0, 0, static_cast<LONG>(284 / scale), static_cast<LONG>(104 / scale)};
    layout.canvas = canvas;
    layout.scale = scale;
    layout.unit = unit;
    layout.resolution = resolution;
    return layout;
}

// Which tick the top ruler has at the column: 'L' long, 'M' medium, 'S' short, '-' none.
char TopTickAt(const QImage& image, int x) {
    if (!IsBlack(image, x, 14) || !IsBlack(image, x, 15))
        return '-';
    if (!IsBlack(image, x, 12))
        return 'S';
    return IsBlack(image, x, 5) ? 'L' : 'M';
}

char LeftTickAt(const QImage& image, int y) {
    if (!IsBlack(image, 14, y) || !IsBlack(image, 15, y))
        return '-';
    if (!IsBlack(image, 12, y))
        return 'S';
    return IsBlack(image, 1, y) ? 'L' : 'M';
}

struct TickChoice {
    int textWidth;
    double scale;
    int labelStep;
    int tickStep;
    int mediumStep;
};

class RulerTicks : public ::testing::TestWithParam<TickChoice> {};

TEST_P(RulerTicks, LabelStepComesFromTheTextWidth) {
    const TickChoice& row = GetParam();
    const PixelRulerTicks& ticks = ChoosePixelRulerTicks(MinimumLabelDistance(row.textWidth, row.scale));
    EXPECT_EQ(ticks.labelStep, row.labelStep);
    EXPECT_EQ(ticks.labelStep / ticks.subdivisions, row.tickStep);
    EXPECT_EQ(ticks.labelStep / ticks.subdivisions * ticks.mediumEvery, row.mediumStep);
}

INSTANTIATE_TEST_SUITE_P(Table, RulerTicks,
                         ::testing::Values(
                             // 3 digits of 7 pixels at 100 %: distance 42.
                             TickChoice{21, 1.0, 50, 5, 10},
                             // A distance equal to a step takes the next one.
                             TickChoice{25, 1.0, 100, 10, 50}, TickChoice{2, 1.0, 5, 1, 5},
                             TickChoice{0, 1.0, 5, 1, 5},
                             // Zoomed in 4:1 the distance shrinks, at 1:8 it grows.
                             TickChoice{21, 4.0, 20, 2, 10}, TickChoice{21, 1.0 / 8, 400, 40, 200},
                             TickChoice{35, 1.0 / 16, 1200, 100, 400}, TickChoice{45, 1.0 / 3, 300, 25, 100},
                             TickChoice{40, 1.0 / 32, 3000, 250, 1000},
                             // Beyond the table: its last entry.
                             TickChoice{100, 1.0 / 1000, 40000, 4000, 8000}));

TEST(UnitRulerChoice, SubdivisionIsTheFinestAboveFourPixels) {
    struct Row {
        int labelEvery;
        double unitOnScreen;
        int pair;  // index, -1: none
    };
    const Row rows[] = {
        {1, 72.0, 5},         // an inch at 72 pixels: tenths (7.2 px), not twentieths
        {1, 72.0 / 2.54, 3},  // a centimetre: quarters (7.1 px), not eighths
        {2, 1000.0, 9},       // hundredths (10 px)
        {1, 4.5, 0},          // whole units only
        {1, 4.0, -1},         // a unit of 4 pixels is not subdivided
        {3, 72.0, -1},        // labels further apart than every second unit
        {1, 1e9, 10},         // the last pair
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ChooseUnitRulerSubdivision(row.labelEvery, row.unitOnScreen), row.pair)
            << row.labelEvery << " " << row.unitOnScreen;
    }
    EXPECT_EQ(kUnitRulerSubdivisions[5].subdivisions, 10);
    EXPECT_EQ(kUnitRulerSubdivisions[5].mediumEvery, 5);
    EXPECT_EQ(kUnitRulerSubdivisions[3].subdivisions, 4);
    EXPECT_EQ(kUnitRulerSubdivisions[3].mediumEvery, 2);
}

TEST(UnitRulerChoice, LabelsEveryKthUnit) {
    EXPECT_EQ(UnitRulerLabelEvery(6, 72.0), 1);
    EXPECT_EQ(UnitRulerLabelEvery(14, 7.2), 5);  // round(3.89) + 1
    EXPECT_EQ(UnitRulerLabelEvery(12, 8.0), 4);  // round(3.0) + 1
    EXPECT_EQ(UnitRulerLabelEvery(12, 0.0), 1);
}

TEST(UnitRulerChoice, VerticalLabelsHoldOneDigitPerLine) {
    EXPECT_EQ(VerticalRulerLabel(0), "0");
    EXPECT_EQ(VerticalRulerLabel(350), "3\n5\n0");
}

class RulerPixels : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(CreateRulerFont(font_));
    }
    // The text as the rulers draw it, alone on white.
    QImage TextAlone(const std::string& text, int x, int y, UINT format) {
        Surface surface(300, 400);
        const bool smoothing = SetFontSmoothing(false);
        surface.dc().SelectObject(&font_);
        surface.dc().SetTextColor(kBlack);
        surface.dc().SetBkMode(TRANSPARENT);
        RECT rect{x, y, x + 1000, y + 1000};
        surface.dc().DrawText(text, rect, format | DT_NOCLIP | DT_NOPREFIX);
        SetFontSmoothing(smoothing);
        return surface.Image();
    }
    CFont font_;
};

TEST_F(RulerPixels, PixelRulerTicksAndLabelsAtOneHundredPercent) {
    // "999" wide enough for labels every 50 pixels (its distance 2 x width lies in 25..49).
    const int width = font_.GetTextWidth("999");
    ASSERT_GE(width, 13);
    ASSERT_LE(width, 24);
    Surface surface(300, 120);
    const RulerLayout layout = Layout(SIZE{999, 104});
    PaintRulers(surface.dc(), layout.client, kColors, &layout);
    const QImage image = surface.Image();

    // Ticks from canvas 0 at screen 16: long every 50, medium every 10, short every 5.
    for (int x = 0; x < 284; ++x) {
        const char expected = x % 50 == 0 ? 'L' : x % 10 == 0 ? 'M' : x % 5 == 0 ? 'S' : '-';
        EXPECT_EQ(TopTickAt(image, 16 + x), expected) << "canvas column " << x;
    }
    // The label "50" one pixel right of its tick, pixel for pixel.
    const QImage label = TextAlone("50", 16 + 50 + 1, 0, DT_SINGLELINE);
    int inked = 0;
    for (int y = 1; y < 12; ++y) {
        for (int x = 67; x < 67 + width; ++x) {
            EXPECT_EQ(image.pixel(x, y), label.pixel(x, y)) << x << "," << y;
            inked += IsBlack(label, x, y);
        }
    }
    EXPECT_GT(inked, 5);
    // Between labels the strip is bare above the ticks.
    for (int y = 1; y < 12; ++y) {
        for (int x = 16 + 30; x < 16 + 50; ++x)
            EXPECT_TRUE(IsWhite(image, x, y)) << x << "," << y;
    }
    // The shadow edges and the bare view area.
    EXPECT_EQ(image.pixel(200, 0) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(image.pixel(0, 60) & 0xFFFFFF, 0x808080u);
    EXPECT_TRUE(IsWhite(image, 100, 60));
}

TEST_F(RulerPixels, PixelRulerFollowsTheZoomScale) {
    // 2:1 with "99" (10 to 19 pixels): a distance of 10 to 19, labels every 20.
    // 1:2 with "999" (13 to 24 pixels): a distance of 52 to 96, labels every 100.
    ASSERT_GE(font_.GetTextWidth("99"), 10);
    ASSERT_LT(font_.GetTextWidth("99"), 20);
    ASSERT_GE(font_.GetTextWidth("999"), 13);
    ASSERT_LE(font_.GetTextWidth("999"), 24);
    struct Row {
        double scale;
        LONG canvasWidth;
        int label;
        int medium;
        int tick;
    };
    for (const Row& row : {Row{2.0, 99, 20, 10, 2}, Row{0.5, 999, 100, 50, 10}}) {
        Surface surface(300, 120);
        const RulerLayout layout = Layout(SIZE{row.canvasWidth, 104}, 0, 72, row.scale);
        PaintRulers(surface.dc(), layout.client, kColors, &layout);
        const QImage image = surface.Image();
        std::string expected(284, '-');
        for (int x = 0; x < layout.visibleCanvas.right; ++x) {
            const int at = static_cast<int>(x * row.scale);
            const char tick = x % row.label == 0    ? 'L'
                              : x % row.medium == 0 ? 'M'
                              : x % row.tick == 0   ? 'S'
                                                    : '-';
            if (tick != '-')
                expected[at] = tick;
        }
        std::string shown(284, '-');
        for (int x = 0; x < 284; ++x)
            shown[x] = TopTickAt(image, 16 + x);
        EXPECT_EQ(shown, expected) << row.scale;
    }
}

TEST_F(RulerPixels, VerticalLabelsStandOneDigitPerLine) {
    // Three digits of 9 to 16 pixels a line: a distance of 54 to 96, labels every 100.
    const int lineHeight = font_.GetLineHeight();
    ASSERT_GE(lineHeight, 9);
    ASSERT_LE(lineHeight, 16);
    Surface surface(300, 400);
    RulerLayout layout = Layout(SIZE{999, 384});
    layout.client = RECT{0, 0, 300, 400};
    layout.visibleScreen = RECT{16, 16, 300, 400};
    layout.visibleCanvas = RECT{0, 0, 284, 384};
    PaintRulers(surface.dc(), layout.client, kColors, &layout);
    const QImage image = surface.Image();
    for (int y = 0; y < 384; ++y) {
        const char expected = y % 100 == 0 ? 'L' : y % 50 == 0 ? 'M' : y % 10 == 0 ? 'S' : '-';
        EXPECT_EQ(LeftTickAt(image, 16 + y), expected) << "canvas row " << y;
    }
    // "100" reads downwards from one pixel below its tick, two pixels in.
    const int y = 16 + 100;
    const QImage label = TextAlone(VerticalRulerLabel(100), 2, y + 1, 0);
    int inked = 0;
    for (int row = y + 1; row < y + 1 + 3 * lineHeight; ++row) {
        for (int x = 2; x < 12; ++x) {
            EXPECT_EQ(image.pixel(x, row), label.pixel(x, row)) << x << "," << row;
            inked += IsBlack(label, x, row);
        }
    }
    // Three digits stacked: ink in each line.
    for (int line = 0; line < 3; ++line) {
        bool any = false;
        for (int row = y + 1 + line * lineHeight; row < y + 1 + (line + 1) * lineHeight; ++row) {
            for (int x = 2; x < 12; ++x)
                any = any || IsBlack(label, x, row);
        }
        EXPECT_TRUE(any) << "line " << line;
    }
    EXPECT_GT(inked, 10);
}

TEST_F(RulerPixels, InchRulerSubdividesTenthsAndCentimetresQuarters) {
    // A 360-pixel canvas at 72 pixels per inch: "5" inches, labels at every
    // inch; "12" centimetres of 28.3 pixels, labels at every second one.
    ASSERT_LT(font_.GetTextWidth("5"), 18);
    ASSERT_GE(font_.GetTextWidth("12"), 8);
    ASSERT_LT(font_.GetTextWidth("12"), 21);
    struct Row {
        int unit;
        double resolution;  // per unit
        int labelEvery;
        int subdivisions;
        int mediumEvery;
    };
    for (const Row& row :
         {Row{kRulerUnitInches, 72.0, 1, 10, 5}, Row{kRulerUnitCentimetres, 72.0 / 2.54, 2, 4, 2}}) {
        Surface surface(300, 120);
        const RulerLayout layout = Layout(SIZE{360, 104}, row.unit, row.resolution);
        PaintRulers(surface.dc(), layout.client, kColors, &layout);
        const QImage image = surface.Image();
        for (int unit = 0; unit * row.resolution < 284; ++unit) {
            EXPECT_EQ(TopTickAt(image, 16 + static_cast<int>(unit * row.resolution)),
                      unit % row.labelEvery == 0 ? 'L' : 'M')
                << unit;
            for (int j = 1; j < row.subdivisions; ++j) {
                const double at = (unit + static_cast<double>(j) / row.subdivisions) * row.resolution;
                if (at >= 284)
                    break;
                EXPECT_EQ(TopTickAt(image, 16 + static_cast<int>(at)), j % row.mediumEvery == 0 ? 'M' : 'S')
                    << unit << " " << j;
            }
        }
    }
}

TEST_F(RulerPixels, WithoutAnImageOnlyTheStrips) {
    Surface surface(300, 120);
    PaintRulers(surface.dc(), RECT{0, 0, 300, 120}, RulerColors{RGB(200, 200, 200), kBlack, kShadow},
                nullptr);
    const QImage image = surface.Image();
    EXPECT_EQ(image.pixel(100, 8) & 0xFFFFFF, 0xC8C8C8u);
    EXPECT_EQ(image.pixel(8, 100) & 0xFFFFFF, 0xC8C8C8u);
    EXPECT_EQ(image.pixel(100, 15) & 0xFFFFFF, 0xC8C8C8u);
    EXPECT_TRUE(IsWhite(image, 100, 16));
    EXPECT_TRUE(IsWhite(image, 16, 100));
}

TEST_F(RulerPixels, MouseMarkLeavesNoTrace) {
    const RulerLayout layout = Layout(SIZE{999, 104});
    Surface moved(300, 120);
    PaintRulers(moved.dc(), layout.client, kColors, &layout);
    const QImage bare = moved.Image();
    InvertRulerMark(moved.dc(), layout.client, POINT{40, 50});
    const QImage marked = moved.Image();
    // The bar and the tick on both strips, nothing else.
    EXPECT_NE(marked.pixel(39, 3), bare.pixel(39, 3));
    EXPECT_NE(marked.pixel(41, 8), bare.pixel(41, 8));
    EXPECT_EQ(marked.pixel(41, 12), bare.pixel(41, 12));
    EXPECT_NE(marked.pixel(40, 15), bare.pixel(40, 15));
    EXPECT_NE(marked.pixel(3, 49), bare.pixel(3, 49));
    EXPECT_NE(marked.pixel(15, 50), bare.pixel(15, 50));
    EXPECT_EQ(marked.pixel(40, 16), bare.pixel(40, 16));
    EXPECT_EQ(marked.pixel(0, 50), bare.pixel(0, 50));
    EXPECT_EQ(marked.pixel(40, 0), bare.pixel(40, 0));

    // Moved: drawn again at the old point, then at the new one.
    InvertRulerMark(moved.dc(), layout.client, POINT{40, 50});
    EXPECT_EQ(moved.Image(), bare);
    InvertRulerMark(moved.dc(), layout.client, POINT{77, 93});

    Surface fresh(300, 120);
    PaintRulers(fresh.dc(), layout.client, kColors, &layout);
    InvertRulerMark(fresh.dc(), layout.client, POINT{77, 93});
    EXPECT_EQ(moved.Image(), fresh.Image());
}

}  // namespace
