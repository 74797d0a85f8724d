// The calendar: its settings clamped on loading and normalised by Apply, and
// the pages RenderCalendar draws, read from the mask's pixels: the week rows
// of a month, a sixth week sharing the fifth row, the extra pixels, the
// opacity and the all-year layouts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/Settings.h"
#include "image/Image.h"
#include "image/tests/ImageTestUtil.h"
#include "jobs/CalendarRenderer.h"
#include "jobs/CalendarSettings.h"
#include "platform/testing/TestEnv.h"
#include "resources/Resource.h"

namespace calendar_test {

// Ink (mask byte 255) in [left, right) x [top, bottom) of the mask.
int Ink(const C_Image& mask, int left, int top, int right, int bottom) {
    // The right and bottom edges are excluded, so neighbouring rectangles that share an edge count
    // no pixel twice. An empty rectangle gives 0.
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += mask.GetPixelIndex(x, y) == 255;
    return count;
}

// The leftmost column with ink in the rectangle, -1 when none.
int LeftmostInk(const C_Image& mask, int left, int top, int right, int bottom) {
    // Tests strips one pixel wide from left to right, so the result is a column of the mask and
    // not an offset within the rectangle.
    for (int x = left; x < right; ++x)
        if (Ink(mask, x, top, x + 1, bottom) > 0)
            return x;
    return -1;
}

class Calendar : public ::testing::Test {
protected:
    // Runs before each test body, so the tests can create and draw images without further
    // preparation.
    void SetUp() override { InitImageCore(); }

    // One month of the standard style, without lines, on a clear background.
    static CalendarSettings Month(int year, int month) {
        CalendarSettings s;
        s.year = year;
        s.month = month;
        // With opacity 0 the mask is 0 wherever nothing is drawn. The tests that count ink rely on
        // this: at 100 the background would be 255 as well.
        s.opacity = 0;
        return s;
    }

    // Renders the settings; the renderer keeps its measures afterwards.
    void Render(const CalendarSettings& s) {
        // Assigns through the reference the renderer returns, so the next call draws with a copy
        // of these settings. A failed ASSERT leaves this helper alone and not the test that called
        // it.
        renderer.GetSettings() = s;
        ASSERT_TRUE(RenderCalendar(renderer, color, mask));
        int w = 0, h = 0;
        color.GetSize(w, h);
        // Both images must have exactly the size the renderer reports, because the tests work out
        // pixel positions from its measures.
        ASSERT_EQ(w, renderer.GetPageWidth());
        ASSERT_EQ(h, renderer.GetPageHeight());
        mask.GetSize(w, h);
        ASSERT_EQ(w, renderer.GetPageWidth());
        ASSERT_EQ(h, renderer.GetPageHeight());
        ASSERT_TRUE(mask.IsGrey());
        ASSERT_TRUE(color.Is24Bit());
    }

    // The inside of day cell (row, column) of a standard block at the origin.
    RECT Cell(int row, int column) const {
        // Columns step by the column width, which includes the extra pixels, while the rectangle
        // returned is only as wide as the cell. The first week row lies two cell heights down,
        // below the title and the weekday names. The inset of a pixel or two keeps the frame's
        // lines out of the ink count.
        const int left = column * renderer.GetColumnWidth();
        const int top = 2 * renderer.GetCellHeight() + row * renderer.GetRowHeight();
        return {left + 2, top + 1, left + renderer.GetCellWidth() - 1, top + renderer.GetCellHeight() - 1};
    }
    int InkIn(const RECT& r) const { return Ink(mask, r.left, r.top, r.right, r.bottom); }

    // Declared first, so it is set up before the renderer and the images and outlives them.
    TestEnv env;
    CalendarRenderer renderer;
    C_Image color;
    C_Image mask;
};

TEST_F(Calendar, NamesAreTheCLibrarysEnglishOnes) {
    // The two spaces belong to the format and must come through unchanged.
    EXPECT_EQ(FormatCalendarDate("%B  %Y", 2010, 5, 1), "May  2010");
    EXPECT_EQ(FormatCalendarDate("%a", 1999, 12, 5), "Sun");
    EXPECT_EQ(FormatCalendarDate("%a", 2010, 5, 1), "Sat");
    EXPECT_EQ(FormatCalendarDate("%d", 2009, 2, 1), "01");
}

TEST_F(Calendar, FebruaryTwoThousandNineFillsExactlyFourWeekRows) {
    // 1 February 2009 is a Sunday and the month has 28 days, so its numbers fill four rows of
    // seven with no blank cell.
    Render(Month(2009, 2));
    const int cw = renderer.GetCellWidth();
    const int ch = renderer.GetCellHeight();
    ASSERT_GT(cw, 0);
    ASSERT_GT(ch, 0);
    // Seven columns and one more pixel for the closing line. The height counts the title, the
    // weekday names and five week rows.
    EXPECT_EQ(renderer.GetPageWidth(), 7 * cw + 1);
    EXPECT_EQ(renderer.GetPageHeight(), 7 * ch + 1);
    // A cell is 3.6 digits wide, in integer arithmetic: a digit of 10 pixels gives a cell of 36.
    EXPECT_EQ(cw, renderer.GetZeroWidth() * 36 / 10);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 7; ++column)
            EXPECT_GT(InkIn(Cell(row, column)), 0) << "row " << row << " column " << column;
    // The fifth row is empty inside the frame; so is the rest of the page.
    EXPECT_EQ(Ink(mask, 1, 6 * ch + 1, 7 * cw, 7 * ch), 0);
    // The title and the weekday names.
    EXPECT_GT(Ink(mask, 2, 1, 7 * cw - 1, ch - 1), 0);
    EXPECT_GT(Ink(mask, 2, ch + 2, 7 * cw - 1, 2 * ch - 2), 0);
}

TEST_F(Calendar, MayTwoThousandTenSharesTheFifthRowWithItsSixthWeek) {
    // May 2010 has one day in its first week and 28 in the next four, which leaves the 30th and
    // 31st for a sixth week. The page keeps the height it has for a month of four weeks.
    Render(Month(2010, 5));
    const int cw = renderer.GetCellWidth();
    const int ch = renderer.GetCellHeight();
    EXPECT_EQ(renderer.GetPageHeight(), 7 * ch + 1);
    // 1 May is a Saturday: alone in the first row.
    EXPECT_EQ(InkIn(Cell(0, 0)), 0);
    EXPECT_GT(InkIn(Cell(0, 6)), 0);
    for (int row = 1; row < 5; ++row)
        for (int column = 0; column < 7; ++column)
            EXPECT_GT(InkIn(Cell(row, column)), 0) << "row " << row << " column " << column;
    // 23 and 30, 24 and 31: the earlier number at the cell's left, the later
    // at its right, where one number alone (25) leaves the outer fifths clear.
    auto outerFifths = [&](int column) {
        const RECT r = Cell(4, column);
        const int left = column * cw;
        // The strips begin and end at the inset of the cell, so the frame does not count. With a
        // cell of 36 pixels a fifth is 7, narrow enough to miss a single number set in the middle.
        return std::make_pair(Ink(mask, r.left, r.top, left + cw / 5, r.bottom),
                              Ink(mask, left + cw - cw / 5, r.top, r.right, r.bottom));
    };
    for (int column : {0, 1}) {
        const auto [left, right] = outerFifths(column);
        EXPECT_GT(left, 0) << "column " << column;
        EXPECT_GT(right, 0) << "column " << column;
    }
    const auto [left, right] = outerFifths(2);
    EXPECT_EQ(left + right, 0);
}

TEST_F(Calendar, ExtraPixelsWidenEveryColumnAndDeepenEveryRow) {
    CalendarSettings s = Month(2009, 2);
    Render(s);
    const int width = renderer.GetPageWidth();
    const int height = renderer.GetPageHeight();
    const int colW = renderer.GetColumnWidth();
    const int rowH = renderer.GetRowHeight();
    // Where each number's ink starts without extra pixels, kept for comparison after the second
    // rendering. Two rows are enough because February 2009 has a number in each of their cells.
    int before[2][7];
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 7; ++column) {
            const int top = 2 * renderer.GetCellHeight() + row * rowH;
            before[row][column] =
                LeftmostInk(mask, column * colW + 1, top + 1, (column + 1) * colW, top + rowH - 1);
            ASSERT_GE(before[row][column], 0);
        }

    constexpr int kExtra = 10;
    // Both extras are set together, so one rendering covers the columns and the rows.
    s.extraWidth = s.extraHeight = kExtra;
    Render(s);
    EXPECT_EQ(renderer.GetColumnWidth(), colW + kExtra);
    EXPECT_EQ(renderer.GetPageWidth(), width + 7 * kExtra);
    // Only the five week rows grow by the extra height; the title and the weekday names keep
    // theirs. Hence 5 times the extra here, but 7 times for the width.
    EXPECT_EQ(renderer.GetPageHeight(), height + 5 * kExtra);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 7; ++column) {
            // The two heading rows keep their height, so the extra enters only through the number
            // of week rows above: row 1 starts 10 pixels lower than before.
            const int top = 2 * renderer.GetCellHeight() + row * (rowH + kExtra);
            // Each number sits at its cell's left: moved by the columns before it.
            EXPECT_EQ(LeftmostInk(mask, column * (colW + kExtra) + 1, top + 1, (column + 1) * (colW + kExtra),
                                  top + rowH - 1),
                      before[row][column] + column * kExtra)
                << "row " << row << " column " << column;
        }
}

TEST_F(Calendar, OpacitySetsTheMaskOutsideTheTextAndTheColoursFollowTheMask) {
    CalendarSettings s = Month(2010, 5);
    // Lines are drawn here so that they are checked along with the text: both must stay at 255 and
    // in the text colour at each opacity.
    s.lines = 1;
    s.textColor = RGB(10, 20, 30);
    s.backgroundColor = RGB(200, 150, 100);
    // The opacity is a percentage scaled to a byte and rounded: 50 gives 127.5, which becomes 128.
    // The case with 0 must stay first, because its mask is kept as the reference.
    const struct {
        int opacity;
        int outside;
    } cases[] = {{0, 0}, {50, 128}, {100, 255}};
    C_Image ink;
    for (const auto& c : cases) {
        s.opacity = c.opacity;
        Render(s);
        if (!ink.IsValid()) {
            ASSERT_TRUE(ink.Copy(&mask));  // opacity 0: the text and lines alone
        }
        int w = 0, h = 0;
        mask.GetSize(w, h);
        int drawn = 0, background = 0, wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool text = ink.GetPixelIndex(x, y) == 255;
                const int expected = text ? 255 : c.outside;
                wrong += mask.GetPixelIndex(x, y) != expected;
                // The colour image does not depend on the opacity: outside the text it holds the
                // full background colour even where the mask is 0. Blending is left to the mask.
                wrong += color.GetPixelColor(x, y) != (text ? s.textColor : s.backgroundColor);
                (text ? drawn : background)++;
            }
        EXPECT_EQ(wrong, 0) << "opacity " << c.opacity;
        EXPECT_GT(drawn, 0);
        // Guards the reference itself: a mask full of ink would make the pixel checks pass without
        // testing the background.
        EXPECT_GT(background, drawn);
    }
}

TEST_F(Calendar, AllYearBlocksAndRowsOfMonthsFillTheirPages) {
    CalendarSettings s = Month(2010, 1);
    s.allMonths = 1;
    s.columns = 4;
    Render(s);
    const int bw = renderer.GetBlockWidth();
    const int bh = renderer.GetBlockHeight();
    const int ch = renderer.GetCellHeight();
    EXPECT_EQ(renderer.GetPageWidth(), 4 * bw + 1);
    EXPECT_EQ(renderer.GetPageHeight(), 3 * bh + 1);
    for (int i = 0; i < 12; ++i) {
        // Months run along the rows: with four columns, May (i = 4) starts the second row at x =
        // 0.
        const int x = (i % 4) * bw;
        const int y = (i / 4) * bh;
        // The title takes the first cell height of a block and the weekday names the second, so
        // the days are looked for from two cell heights down.
        EXPECT_GT(Ink(mask, x + 2, y + 2, x + bw - 1, y + ch - 1), 0) << "title of month " << i + 1;
        EXPECT_GT(Ink(mask, x + 2, y + 2 * ch, x + bw - 1, y + bh - 1), 0) << "days of month " << i + 1;
    }

    // The column count of 4 stays in the settings, but this style has its own page width, made of
    // the name column and 31 day columns.
    s.style = CalendarSettings::kRowsOfMonths;
    Render(s);
    const int cw = renderer.GetCellWidth();
    const int n = renderer.GetNameWidth();
    // Cells are narrower in this style: 2.8 digits instead of 3.6.
    EXPECT_EQ(cw, renderer.GetZeroWidth() * 28 / 10);
    EXPECT_GT(n, 0);
    EXPECT_EQ(renderer.GetPageWidth(), n + 31 * cw + 1);
    // The months take rows 1 to 12, so the page has one row above January and one below December.
    EXPECT_EQ(renderer.GetPageHeight(), 14 * ch + 1);
    // Every month's name, and its days up to its last: February 2010 has 28.
    for (int month = 1; month <= 12; ++month)
        EXPECT_GT(Ink(mask, 2, month * ch + 1, n - 1, (month + 1) * ch), 0) << "month " << month;
    auto dayInk = [&](int month, int day) {
        // A day's place depends on its number and not on its weekday, so the same day stands in
        // the same column for all months.
        const int x = n + (day - 1) * cw;
        return Ink(mask, x + 1, month * ch + 1, x + cw, (month + 1) * ch);
    };
    EXPECT_GT(dayInk(2, 28), 0);
    // The 29th has its column, which must stay blank for February 2010.
    EXPECT_EQ(dayInk(2, 29), 0);
    EXPECT_GT(dayInk(1, 31), 0);
}

TEST_F(Calendar, AFailedPrepareEmptiesBothImages) {
    // Both images start out valid, so the checks below prove that the failed call emptied them.
    ASSERT_TRUE(color.Create(4, 4, true, nullptr, 0));
    ASSERT_TRUE(mask.CreateGrey(4, 4));
    CalendarSettings s = Month(2010, 5);
    s.fontSize = 0;  // no font of no size
    renderer.GetSettings() = s;
    EXPECT_FALSE(RenderCalendar(renderer, color, mask));
    EXPECT_FALSE(color.IsValid());
    EXPECT_FALSE(mask.IsValid());
    // The failed call must not leave a device context behind in the renderer.
    EXPECT_EQ(renderer.GetDC(), nullptr);
}

TEST(CalendarSettings, LoadingClampsAndReadsTheDefaults) {
    TestEnv env;
    CalendarSettings none;
    none.Load();
    EXPECT_EQ(none.style, 0);
    EXPECT_EQ(none.fontSize, 16);
    EXPECT_EQ(none.year, 2000);
    EXPECT_EQ(none.month, 1);
    EXPECT_EQ(none.columns, 6);
    EXPECT_EQ(none.font, "Times");
    // Colours are stored as 0x00BBGGRR: 16711680 is 0xFF0000, pure blue, and 13158655 is 0xC8C8FF,
    // a light red.
    EXPECT_EQ(none.textColor, 16711680u);
    EXPECT_EQ(none.backgroundColor, 13158655u);
    EXPECT_EQ(none.opacity, 50);
    EXPECT_EQ(none.extraWidth, 0);
    EXPECT_EQ(none.lines, 0);

    // Most keys are clamped to the nearest limit, but a column count of 5 or 0 is replaced by the
    // default 6. The one key CalExtraPix feeds both the extra width and the extra height.
    const struct {
        const char* key;
        int stored;
        // A pointer to member lets one loop check a different field in each row.
        int CalendarSettings::*field;
        int read;
    } cases[] = {
        {"CalNCols", 5, &CalendarSettings::columns, 6},
        {"CalNCols", 12, &CalendarSettings::columns, 12},
        {"CalNCols", 0, &CalendarSettings::columns, 6},
        {"CalYear", 1969, &CalendarSettings::year, 1970},
        {"CalYear", 2038, &CalendarSettings::year, 2037},
        {"CalStyle", 2, &CalendarSettings::style, 1},
        {"CalFontSize", 5, &CalendarSettings::fontSize, 6},
        {"CalFontSize", 73, &CalendarSettings::fontSize, 72},
        {"CalMonth", 13, &CalendarSettings::month, 12},
        {"CalMonth", 0, &CalendarSettings::month, 1},
        {"CalBkOpacity", 101, &CalendarSettings::opacity, 100},
        {"CalExtraPix", 101, &CalendarSettings::extraWidth, 100},
        {"CalExtraPix", 101, &CalendarSettings::extraHeight, 100},
        {"CalExtraPix", -1, &CalendarSettings::extraHeight, 0},
    };
    for (const auto& c : cases) {
        // Each case needs its own store, since several of them write the same key.
        TestEnv caseEnv;
        WriteSettingIntNamed(IDS_SEC_PREFERENCES, c.key, c.stored);
        CalendarSettings s;
        s.Load();
        EXPECT_EQ(s.*c.field, c.read) << c.key << " " << c.stored;
    }
}

TEST(CalendarSettings, SavedValuesLoadAgain) {
    TestEnv env;
    CalendarSettings s;
    s.style = 1;
    s.allMonths = 1;
    s.fontSize = 30;
    s.year = 2012;
    s.month = 7;
    s.columns = 3;
    s.font = "DejaVu Sans";
    s.textColor = RGB(1, 2, 3);
    s.backgroundColor = RGB(4, 5, 6);
    s.opacity = 70;
    // Both extras must be equal here: they share one stored key, so two different values could not
    // both come back.
    s.extraWidth = s.extraHeight = 9;
    s.lines = 1;
    s.Save();
    CalendarSettings read;
    read.Load();
    EXPECT_EQ(read.style, 1);
    EXPECT_EQ(read.allMonths, 1);
    EXPECT_EQ(read.fontSize, 30);
    EXPECT_EQ(read.year, 2012);
    EXPECT_EQ(read.month, 7);
    EXPECT_EQ(read.columns, 3);
    EXPECT_EQ(read.font, "DejaVu Sans");
    EXPECT_EQ(read.textColor, RGB(1, 2, 3));
    EXPECT_EQ(read.backgroundColor, RGB(4, 5, 6));
    EXPECT_EQ(read.opacity, 70);
    EXPECT_EQ(read.extraWidth, 9);
    EXPECT_EQ(read.extraHeight, 9);
    EXPECT_EQ(read.lines, 1);
}

TEST(CalendarSettings, ApplyCopiesAndNormalises) {
    // Rows of months need the whole year, so style 1 with one month falls back to 0. The column
    // count is kept only for the standard style with all months, and then only if it is one on
    // offer: 3 stays and 5 becomes 6.
    const struct {
        int style, allMonths, columns;
        int style2, columns2;
    } cases[] = {
        {1, 0, 4, 0, 1},   // one month: standard, one column
        {0, 0, 12, 0, 1},  //
        {1, 1, 4, 1, 1},   // rows of months: one column
        {0, 1, 5, 0, 6},   // standard year: a column count it does not offer
        {0, 1, 3, 0, 3},   //
    };
    for (const auto& c : cases) {
        CalendarSettings source;
        source.style = c.style;
        source.allMonths = c.allMonths;
        source.columns = c.columns;
        source.year = 2021;
        source.font = "Face";
        source.opacity = 33;
        // The target starts from the defaults, so the year, font and opacity checked below must
        // have been copied from the source.
        CalendarSettings target;
        CalendarSettings::Apply(target, source);
        EXPECT_EQ(target.style, c.style2) << c.style << c.allMonths << c.columns;
        EXPECT_EQ(target.columns, c.columns2) << c.style << c.allMonths << c.columns;
        EXPECT_EQ(target.allMonths, c.allMonths);
        EXPECT_EQ(target.year, 2021);
        EXPECT_EQ(target.font, "Face");
        EXPECT_EQ(target.opacity, 33);
        // The source is left as it was.
        EXPECT_EQ(source.columns, c.columns);
    }
}

}  // namespace calendar_test
