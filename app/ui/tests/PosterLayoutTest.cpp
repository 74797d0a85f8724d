// The poster layout on its own: the sheet grid, each sheet's part of the
// image, where it goes on paper and in the preview, and layouts refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/PosterLayout.h"

namespace {

// 600 dpi, printable 8 x 10.5 inches on Letter paper (8.5 x 11).
const PosterPrinterMetrics kLetter600{600, 600, 4800, 6300, 5100, 6600};
constexpr int kPreviewW = 320;
constexpr int kPreviewH = 240;
constexpr int kGap = 6;

struct Expected {
    int index;
    PosterRect paper;
    PosterRect source;
};

struct LayoutCase {
    std::string name;
    int imageW, imageH;
    double posterW, posterH;
    PosterPrinterMetrics printer;
    int columns, rows;
    std::vector<Expected> pages;
};

void ExpectRect(const PosterRect& actual, const PosterRect& expected, int tolerance,
                const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

TEST(PosterLayoutTest, SheetsAndTheirPartsOfTheImage) {
    const std::vector<LayoutCase> cases = {
        // 24 x 18 inches: 3 x 2 sheets; the rows' 3 inches of excess go 1.5
        // to the first row (starting 900 px down) and 1.5 to the last.
        {"3 x 2 pages, 1.5-inch rows",
         4000,
         3000,
         24.0,
         18.0,
         kLetter600,
         3,
         2,
         {{0, {0, 900, 4800, 5400}, {0, 0, 1334, 1500}},
          {1, {0, 900, 4800, 5400}, {1333, 0, 1334, 1500}},
          {2, {0, 900, 4800, 5400}, {2666, 0, 1334, 1500}},
          {3, {0, 0, 4800, 5400}, {0, 1500, 1334, 1500}},
          {5, {0, 0, 4800, 5400}, {2666, 1500, 1334, 1500}}}},
        // Smaller than one printable area: one sheet, centred by half the
        // excess on each side.
        {"one page centred",
         400,
         300,
         4.0,
         3.0,
         kLetter600,
         1,
         1,
         {{0, {1200, 2250, 2400, 1800}, {0, 0, 400, 300}}}},
        // Exactly two printable widths: no excess, the second column starts
        // at the printable left.
        {"two columns without excess",
         1600,
         1050,
         16.0,
         10.5,
         kLetter600,
         2,
         1,
         {{0, {0, 0, 4800, 6300}, {0, 0, 800, 1050}}, {1, {0, 0, 4800, 6300}, {800, 0, 800, 1050}}}},
        // 300 dpi across, 150 down: the resolutions are taken apart.
        {"unequal resolutions",
         1000,
         1000,
         10.0,
         10.0,
         {300, 150, 2400, 1500, 2550, 1650},
         2,
         1,
         {{0, {900, 0, 1500, 1500}, {0, 0, 500, 1000}}, {1, {0, 0, 1500, 1500}, {500, 0, 500, 1000}}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        C_PosterLayout layout;
        ASSERT_TRUE(
            layout.Layout(c.imageW, c.imageH, c.posterW, c.posterH, c.printer, kPreviewW, kPreviewH, kGap));
        EXPECT_EQ(layout.GetColumns(), c.columns);
        EXPECT_EQ(layout.GetRows(), c.rows);
        ASSERT_EQ(layout.GetPageCount(), c.columns * c.rows);
        EXPECT_EQ(layout.GetSelectedCount(), 0);
        for (const Expected& e : c.pages) {
            const std::string page = "page " + std::to_string(e.index);
            ExpectRect(layout.GetPaperRect(e.index), e.paper, 0, page + " on paper");
            // The image's pixels per inch are rarely exact: a pixel either way.
            ExpectRect(layout.GetSourceRect(e.index), e.source, 1, page + " in the image");
        }
        // The sheets' parts cover the image and stay inside it.
        for (int i = 0; i < layout.GetPageCount(); ++i) {
            const PosterRect s = layout.GetSourceRect(i);
            EXPECT_GE(s.x, 0);
            EXPECT_GE(s.y, 0);
            EXPECT_LE(s.x + s.width, c.imageW);
            EXPECT_LE(s.y + s.height, c.imageH);
            const PosterRect p = layout.GetPaperRect(i);
            EXPECT_LE(p.x + p.width, c.printer.printableX);
            EXPECT_LE(p.y + p.height, c.printer.printableY);
        }
        const PosterRect last = layout.GetSourceRect(layout.GetPageCount() - 1);
        EXPECT_EQ(last.x + last.width, c.imageW);
        EXPECT_EQ(last.y + last.height, c.imageH);
    }
}

TEST(PosterLayoutTest, PreviewGridIsFittedAndCentred) {
    C_PosterLayout layout;
    ASSERT_TRUE(layout.Layout(4000, 3000, 24.0, 18.0, kLetter600, kPreviewW, kPreviewH, kGap));
    // 25.5 x 22 inches of paper fitted into 296 x 222 pixels: 257 x 222,
    // sheets 85 x 111 with 80 x 105 printable, 6 pixels apart.
    const RECT sheet0 = layout.GetSheetRect(0);
    EXPECT_EQ(sheet0.left, 23);
    EXPECT_EQ(sheet0.top, 3);
    EXPECT_EQ(sheet0.right, 108);
    EXPECT_EQ(sheet0.bottom, 114);
    const RECT sheet4 = layout.GetSheetRect(4);  // row 1, column 1
    EXPECT_EQ(sheet4.left, 23 + 91);
    EXPECT_EQ(sheet4.top, 3 + 117);
    const RECT printable0 = layout.GetPrintableRect(0);
    EXPECT_EQ(printable0.left, 26);
    EXPECT_EQ(printable0.top, 6);
    EXPECT_EQ(printable0.right, 105);
    EXPECT_EQ(printable0.bottom, 111);
    // 10 preview pixels an inch: the first row starts 15 pixels down.
    ExpectRect(layout.GetPreviewRect(0), {26, 21, 80, 90}, 0, "first sheet in the preview");
    ExpectRect(layout.GetPreviewRect(3), {26, 6 + 117, 80, 90}, 0, "first sheet of row 1");
}

TEST(PosterLayoutTest, SelectionAndHits) {
    C_PosterLayout layout;
    ASSERT_TRUE(layout.Layout(4000, 3000, 24.0, 18.0, kLetter600, kPreviewW, kPreviewH, kGap));
    EXPECT_EQ(layout.HitTest(30, 10), 0);
    EXPECT_EQ(layout.HitTest(120, 130), 4);
    EXPECT_EQ(layout.HitTest(110, 10), -1);  // in the gap between sheets
    EXPECT_EQ(layout.HitTest(2, 2), -1);
    layout.SetSelected(4, 1);
    layout.SetSelected(1, 1);
    EXPECT_EQ(layout.GetSelectedCount(), 2);
    EXPECT_EQ(layout.GetSelectedIndex(0), 1);
    EXPECT_EQ(layout.GetSelectedIndex(1), 4);
    EXPECT_EQ(layout.GetSelectedIndex(2), -1);
    // Outside the pages: empty answers.
    EXPECT_EQ(layout.IsSelected(6), 0);
    const PosterRect none = layout.GetSourceRect(-1);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(layout.GetSheetRect(99).right, 0);
    // A new layout starts unselected.
    ASSERT_TRUE(layout.Layout(4000, 3000, 24.0, 18.0, kLetter600, kPreviewW, kPreviewH, kGap));
    EXPECT_EQ(layout.GetSelectedCount(), 0);
}

TEST(PosterLayoutTest, RefusedLayoutsAreEmpty) {
    // Each printer metric at 0 in turn (a printer that went answers zeros),
    // then impossible posters.
    for (int field = 0; field < 6; ++field) {
        PosterPrinterMetrics printer = kLetter600;
        int* values[] = {&printer.resX,       &printer.resY,   &printer.printableX,
                         &printer.printableY, &printer.paperX, &printer.paperY};
        *values[field] = 0;
        C_PosterLayout layout;
        ASSERT_TRUE(layout.Layout(400, 300, 4.0, 3.0, kLetter600, kPreviewW, kPreviewH, kGap));
        EXPECT_FALSE(layout.Layout(400, 300, 4.0, 3.0, printer, kPreviewW, kPreviewH, kGap)) << field;
        EXPECT_EQ(layout.GetPageCount(), 0) << field;
        EXPECT_EQ(layout.GetColumns(), 0) << field;
    }
    C_PosterLayout layout;
    EXPECT_FALSE(layout.Layout(0, 300, 4.0, 3.0, kLetter600, kPreviewW, kPreviewH, kGap));
    EXPECT_FALSE(layout.Layout(400, 300, 0.0, 3.0, kLetter600, kPreviewW, kPreviewH, kGap));
    // A printable area of one pixel would need millions of sheets.
    EXPECT_FALSE(
        layout.Layout(400, 300, 100.0, 100.0, {600, 600, 1, 1, 5100, 6600}, kPreviewW, kPreviewH, kGap));
    EXPECT_EQ(layout.GetPageCount(), 0);
}

}  // namespace
