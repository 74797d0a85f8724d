/*
 * Tests how the grid's step and spacing are chosen, then draws grids into a memory surface and
 * reads the lines back from its pixels. One helper builds the settings and another prepares the
 * pen and draws a tile; two scanners then list the black columns or rows, which are compared with
 * expected multiples. The screen and canvas rectangles describe the same tile, so the ratio of
 * their sizes is the zoom.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/DC.h"
#include "platform/testing/QtApp.h"
#include "view/ImageViewGrid.h"
#include "view/tests/Surface.h"

namespace {

// IsLine() recognises a line by pure black, so this colour and that test have to change together.
constexpr COLORREF kLine = RGB(0, 0, 0);

// Record(1, 0, 1, 16, 8) is a visible grid with the normal lines off and the pixel lines on from
// zoom 8.
GridSettings Record(int show, int normal, int pixel, int size, int minZoom, int penStyle = PS_SOLID) {
    GridSettings grid;
    grid.color = kLine;
    grid.penStyle = penStyle;
    grid.show = show;
    grid.normal = normal;
    grid.pixel = pixel;
    grid.size = size;
    grid.minZoom = minZoom;
    return grid;
}

bool IsLine(const QImage& image, int x, int y) {
    // The mask drops the top byte, so alpha cannot decide the match.
    return (image.pixel(x, y) & 0xFFFFFF) == 0;
}

// The columns of row y that hold a line.
std::vector<int> LineColumns(const QImage& image, int y) {
    // The row scanned must lie between horizontal lines; on such a line every column would be
    // reported.
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (IsLine(image, x, y))
            columns.push_back(x);
    }
    return columns;
}

std::vector<int> LineRows(const QImage& image, int x) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (IsLine(image, x, y))
            rows.push_back(y);
    }
    return rows;
}

// The end is excluded: Multiples(24, 32, 256) runs 24, 56, ... 248.
std::vector<int> Multiples(int first, int step, int end) {
    std::vector<int> values;
    for (int v = first; v < end; v += step)
        values.push_back(v);
    return values;
}

// The grid of a tile with the record's pen, as the view draws it.
QImage DrawTile(const GridSettings& grid, BOOL pixelGrid, const RECT& screen, const RECT& canvas,
                const RECT& bounds, int spacing) {
    Surface surface(256, 256);
    CPen pen;
    PrepareGridPen(surface.dc(), pen, grid, pixelGrid);
    CPen* old = surface.dc().SelectObject(&pen);
    DrawPixelGridLines(surface.dc(), screen, canvas, bounds, spacing);
    // The old pen goes back before the new one is destroyed on return, so the device context never
    // holds a deleted pen.
    surface.dc().SelectObject(old);
    return surface.Image();
}

TEST(GridStep, ChosenFromTheRecordAndTheZoom) {
    struct Row {
        GridSettings grid;
        int zoom;
        BOOL shown;
        int step;
        BOOL pixel;
    };
    const Row rows[] = {
        {Record(0, 1, 1, 16, 8), 8, FALSE, 0, FALSE},  // grid hidden
        {Record(1, 1, 1, 16, 8), 8, TRUE, 1, TRUE},    // the pixel grid replaces the normal one
        {Record(1, 1, 1, 16, 8), 7, TRUE, 16, FALSE},  // below its minimum zoom
        {Record(1, 1, 1, 16, 12), 16, TRUE, 1, TRUE},
        {Record(1, 1, 0, 16, 8), 16, TRUE, 16, FALSE},  // pixel grid off
        {Record(1, 0, 1, 16, 8), 4, FALSE, 0, FALSE},   // normal grid off, pixel grid not reached
        {Record(1, 1, 0, 24, 8), -2, TRUE, 24, FALSE},
    };
    for (const Row& row : rows) {
        // Neither start value is expected by a row, so an output left unset fails. Hidden grids
        // must write 0 and FALSE too.
        int step = -1;
        BOOL pixel = -1;
        EXPECT_EQ(ChooseGridStep(row.grid, row.zoom, step, pixel), row.shown) << row.zoom;
        EXPECT_EQ(step, row.step) << row.zoom;
        EXPECT_EQ(pixel, row.pixel) << row.zoom;
    }
}

TEST(GridStep, NormalSpacingKeepsItsScreenDensityAtZoomOut) {
    EXPECT_EQ(PixelGridSpacing(16, FALSE, 1), 16);
    // 16 x 3 = 48 canvas pixels, which take 16 on a screen reduced to a third.
    EXPECT_EQ(PixelGridSpacing(16, FALSE, 3), 48);  // 1:3
    EXPECT_EQ(PixelGridSpacing(1, TRUE, 1), 1);
}

TEST(GridStep, UnitGridSpacingDoublesToEightScreenPixels) {
    struct Row {
        double unitSpacing;
        double resolution;
        double scale;
        double image;
        double screen;
    };
    // The screen spacing is unit x resolution x scale, doubled until it is at least 8; the image
    // spacing is that divided by the scale. Fourth row: 0.01 x 300 / 32 = 0.09375, times 128 gives
    // 12 on screen and 12 x 32 = 384 in the image.
    const Row rows[] = {
        {1.0, 72.0, 1.0, 72.0, 72.0},                                    // an inch at 100 %: kept
        {0.1, 72.0, 1.0, 14.4, 14.4},                                    // 7.2 pixels doubled once
        {1.0, 72.0 / 2.54, 1.0 / 8, 113.385826771653, 14.173228346457},  // 3.5 pixels doubled twice
        {0.01, 300.0, 1.0 / 32, 384.0, 12.0},                            // 0.09375 doubled seven times
        {0.5, 16.0, 1.0, 8.0, 8.0},                                      // exactly 8: kept
    };
    for (const Row& row : rows) {
        double image = 0;
        double screen = 0;
        EXPECT_TRUE(UnitGridSpacing(row.unitSpacing, row.resolution, row.scale, image, screen));
        EXPECT_NEAR(image, row.image, 1e-9) << row.unitSpacing;
        EXPECT_NEAR(screen, row.screen, 1e-9) << row.unitSpacing;
    }
    double image = 0;
    double screen = 0;
    // Zero stays zero however often it is doubled, so a zero spacing or scale has to be refused.
    EXPECT_FALSE(UnitGridSpacing(0.0, 72.0, 1.0, image, screen));
    EXPECT_FALSE(UnitGridSpacing(1.0, 72.0, 0.0, image, screen));
}

class GridDraw : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
};

TEST_F(GridDraw, PixelGridOnScreenPixelsAtZoomFour) {
    // A tile showing canvas 10..74 x 20..84 at 4:1.
    const QImage image = DrawTile(Record(1, 0, 1, 16, 4), TRUE, RECT{0, 0, 256, 256}, RECT{10, 20, 74, 84},
                                  RECT{0, 0, 1000, 1000}, 1);
    // 64 canvas pixels fill 256 screen pixels, so each is 4 wide and begins with a line.
    EXPECT_EQ(LineColumns(image, 2), Multiples(0, 4, 256));
    EXPECT_EQ(LineRows(image, 2), Multiples(0, 4, 256));
    // Every line runs the tile's height: nothing between them is touched.
    for (int y = 0; y < 256; ++y) {
        ASSERT_TRUE(IsLine(image, 8, y)) << y;
        ASSERT_FALSE(IsLine(image, 9, y) && y % 4 != 0) << y;
    }
}

TEST_F(GridDraw, NormalGridAtCanvasMultiplesOfItsSpacing) {
    // Spacing 8 at 4:1 from canvas 10: lines at canvas 16, 24, ... = screen 24, 56, ...
    const QImage image = DrawTile(Record(1, 1, 0, 8, 8), FALSE, RECT{0, 0, 256, 256}, RECT{10, 20, 74, 84},
                                  RECT{0, 0, 1000, 1000}, 8);
    // The first column is (16 - 10) x 4 = 24 and the next ones follow 8 x 4 = 32 apart.
    EXPECT_EQ(LineColumns(image, 3), Multiples(24, 32, 256));
    EXPECT_EQ(LineRows(image, 3), Multiples(16, 32, 256));  // canvas 24, 32, ... from 20
}

TEST_F(GridDraw, NormalGridAtZoomOutKeepsItsScreenSpacing) {
    // 1:2 with a 16-pixel grid: 32 canvas pixels between lines, 16 on screen.
    const int spacing = PixelGridSpacing(16, FALSE, 2);
    const QImage image = DrawTile(Record(1, 1, 0, 16, 8), FALSE, RECT{0, 0, 256, 256}, RECT{0, 0, 512, 512},
                                  RECT{0, 0, 4000, 4000}, spacing);
    EXPECT_EQ(LineColumns(image, 5), Multiples(0, 16, 256));
}

TEST_F(GridDraw, LinesStayInsideTheCanvas) {
    const QImage image = DrawTile(Record(1, 1, 0, 8, 8), FALSE, RECT{0, 0, 256, 256}, RECT{0, 0, 64, 64},
                                  RECT{0, 0, 50, 50}, 8);
    // The canvas ends at 50, screen 200, so the last line is at canvas 48, screen 192.
    EXPECT_EQ(LineColumns(image, 3), Multiples(0, 32, 200));
}

TEST_F(GridDraw, PixelGridIsSolidWhateverTheRecordsPen) {
    const GridSettings dotted = Record(1, 1, 1, 8, 8, PS_DOT);
    const QImage pixel =
        DrawTile(dotted, TRUE, RECT{0, 0, 256, 256}, RECT{0, 0, 32, 32}, RECT{0, 0, 1000, 1000}, 1);
    const QImage normal =
        DrawTile(dotted, FALSE, RECT{0, 0, 256, 256}, RECT{0, 0, 32, 32}, RECT{0, 0, 1000, 1000}, 8);
    // Column 64 is itself a grid line, canvas 8 at 8:1. A solid pen fills all 256 rows. A dotted
    // one leaves gaps, yet more than 32 rows must be set, which the four horizontal lines crossing
    // here could not supply.
    EXPECT_EQ(LineRows(pixel, 64).size(), 256u);
    const size_t dots = LineRows(normal, 64).size();
    EXPECT_GT(dots, 32u);
    EXPECT_LT(dots, 256u);
}

TEST_F(GridDraw, UnitGridFromTheCanvasOrigin) {
    Surface surface(100, 100);
    CPen pen;
    pen.CreatePen(PS_SOLID, 0, kLine);
    surface.dc().SelectObject(&pen);
    // A tile from canvas column 50 at 100 %: lines at -50 + k x 14.4.
    DrawUnitGridLines(surface.dc(), RECT{0, 0, 100, 100}, RECT{50, 0, 150, 100}, 14.4);
    const QImage image = surface.Image();
    // Fractions are cut off, not rounded: 4 x 14.4 - 50 = 7.6 gives 7. Each line is placed from
    // the exact multiple, so the gaps vary between 14 and 15 without drifting.
    EXPECT_EQ(LineColumns(image, 3), (std::vector<int>{7, 22, 36, 50, 65, 79, 94}));
    EXPECT_EQ(LineRows(image, 3), (std::vector<int>{0, 14, 28, 43, 57, 72, 86}));
}

}  // namespace
