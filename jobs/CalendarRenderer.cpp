// CalendarRenderer: the calendar's layouts drawn in white on a black
// one-bit page, and RenderCalendar, which makes the page a floating
// selection's colour image and mask.
#include "jobs/CalendarRenderer.h"

#include <locale.h>
#include <clocale>
#include <ctime>

#include <algorithm>
#include <array>

#include "common/Fonts.h"
#include "common/Numbers.h"
#include "image/Image.h"

namespace {

// Turns calendar settings into a pair of images by way of a one-bit page. RenderCalendar drives
// it: Prepare makes the fonts, context and bitmap and derives the measures from the size of a "0",
// the draw methods place text and lines by those measures, and the finished bitmap becomes the
// mask through which the text colour is filled. The draw methods need a successful Prepare and
// white as both text and background colour. Weekdays and month lengths come from mktime through
// LocalMidnight.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr UINT kRightAligned = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// The date at local midnight with its weekday; false when the C library cannot make it.
bool LocalMidnight(int year, int month, int day, std::tm& out) {
    // mktime carries out-of-range fields over, which DaysInMonth depends on, and fills in the
    // weekday that DrawMonth reads. The negative tm_isdst lets the library decide about summer
    // time. On failure out stays as it was.
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_isdst = -1;
    const std::time_t time = std::mktime(&date);
    if (time == static_cast<std::time_t>(-1))
        return false;
    out = date;
    return true;
}

// February 2000 asks for day 0 of March and gets 29. December asks for month 13, which mktime
// carries into January of the next year. The 0 returned on failure makes the callers' day loops
// draw nothing.
int DaysInMonth(int year, int month) {
    std::tm last{};
    // Day 0 of the next month is this month's last day.
    if (!LocalMidnight(year, month + 1, 0, last))
        return 0;
    return last.tm_mday;
}

// The first count characters of the name (fewer when it is shorter).
std::string Leading(const std::string& name, size_t count) {
    return name.substr(0, std::min(count, name.size()));
}

}  // namespace

std::string FormatCalendarDate(const char* format, int year, int month, int day) {
    // The program keeps the C library's own locale for these names, whatever
    // the environment asks of Qt.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    std::tm date{};
    if (cLocale == static_cast<locale_t>(nullptr) || !LocalMidnight(year, month, day, date))
        return std::string();
    char buffer[128];
    // strftime_l returns 0 when the result does not fit and leaves the buffer undefined, so the
    // string is built from the length.
    const size_t length = strftime_l(buffer, sizeof buffer, format, &date, cLocale);
    return std::string(buffer, length);
}

CalendarRenderer::CalendarRenderer() {
    m_settings.Load();
}

CalendarRenderer::~CalendarRenderer() {
    Release();
}

// The order matters: the measures need a font selected in the context, the bitmap needs the page
// size, and each failure releases what was made before it. The first Release lets it run again
// after the settings change.
bool CalendarRenderer::Prepare() {
    Release();
    const CalendarSettings& s = m_settings;
    const bool rows = s.style == CalendarSettings::kRowsOfMonths;
    // The product is cut to a whole point size: 16 points give 14 for rows of months and 12 for
    // month blocks.
    const int smallSize = std::max(1, static_cast<int>(s.fontSize * (rows ? 0.9 : 0.8)));
    if (!CreatePointFontEx(m_mainFont, s.font, s.fontSize, false, false, false, false) ||
        !CreatePointFontEx(m_smallFont, s.font, smallSize, false, false, false, false)) {
        Release();
        return false;
    }
    m_pDC = CDC::CreateCompatibleDC(nullptr);
    if (!m_pDC) {
        Release();
        return false;
    }
    m_pOldFont = m_pDC->SelectObject(&m_mainFont);
    const CSize zero = m_pDC->GetTextExtent("0");
    m_nZeroWidth = zero.cx;
    m_nZeroHeight = zero.cy;
    if (rows) {
        m_nCellWidth = m_nZeroWidth * 28 / 10;
        m_nCellHeight = m_nZeroHeight;
        // The names are measured in the small font because DrawRowsOfMonths writes them in it; the
        // widest one sets the column.
        m_pDC->SelectObject(&m_smallFont);
        m_nNameWidth = 0;
        for (int month = 1; month <= 12; ++month)
            m_nNameWidth = std::max<int>(
                m_nNameWidth, m_pDC->GetTextExtent(FormatCalendarDate(" %B ", s.year, month, 1)).cx);
        m_pDC->SelectObject(&m_mainFont);
        m_nBlockWidth = m_nNameWidth + 31 * m_nCellWidth;
        m_nBlockHeight = 14 * m_nCellHeight;
        // The frame's right and bottom lines lie at the block's full width and height, one pixel
        // past its last, so the page is one larger.
        m_nPageWidth = m_nBlockWidth + 1;
        m_nPageHeight = m_nBlockHeight + 1;
    } else {
        m_nCellWidth = m_nZeroWidth * 36 / 10;
        m_nCellHeight = m_nZeroHeight;
        m_nNameWidth = 0;
        m_nBlockWidth = 7 * m_nCellWidth + 7 * s.extraWidth;
        // Only the five week rows take extra height, not the title and weekday rows. A text height
        // of 20 with 4 extra gives 140 + 20 = 160.
        m_nBlockHeight = 7 * m_nCellHeight + 5 * s.extraHeight;
        if (s.allMonths) {
            // Columns outside the choices (a record never applied) draw as 6, as Apply makes them.
            const int columns =
                CalendarSettings::IsColumnChoice(s.columns) ? s.columns : CalendarSettings::kDefaultColumns;
            m_nPageWidth = columns * m_nBlockWidth + 1;
            // Each permitted column count divides 12, so the blocks fill the page: 4 columns give
            // 3 rows. Zero is not a choice and never divides here.
            m_nPageHeight = (12 / columns) * m_nBlockHeight + 1;
        } else {
            m_nPageWidth = m_nBlockWidth + 1;
            m_nPageHeight = m_nBlockHeight + 1;
        }
    }
    // The new context still holds its initial monochrome surface here, and a compatible bitmap
    // takes its format from that, which makes the page one-bit.
    if (!m_bitmap.CreateCompatibleBitmap(m_pDC.get(), m_nPageWidth, m_nPageHeight)) {
        Release();
        return false;
    }
    m_pDC->SelectObject(&m_bitmap);
    m_bBitmapSelected = true;
    if (!m_pen.CreatePen(PS_DOT, 0, kWhite)) {
        Release();
        return false;
    }
    m_pOldPen = m_pDC->SelectObject(&m_pen);
    return true;
}

void CalendarRenderer::DeselectBitmap() {
    if (m_pDC && m_bBitmapSelected)
        m_pDC->SelectObject(nullptr);
    m_bBitmapSelected = false;
}

// The old pen and font go back and the bitmap is deselected before anything is deleted, since a
// GDI object must not be deleted while a context holds it. Failure paths come here too, so it
// accepts a half-made or empty renderer.
void CalendarRenderer::Release() {
    if (m_pDC) {
        if (m_pOldPen)
            m_pDC->SelectObject(m_pOldPen);
        if (m_pOldFont)
            m_pDC->SelectObject(m_pOldFont);
        DeselectBitmap();
        m_pDC.reset();
    }
    m_pOldPen = nullptr;
    m_pOldFont = nullptr;
    m_bBitmapSelected = false;
    m_pen.DeleteObject();
    m_bitmap.DeleteObject();
    m_mainFont.DeleteObject();
    m_smallFont.DeleteObject();
}

void CalendarRenderer::Line(int x1, int y1, int x2, int y2) {
    // The dotted pen's gaps take the white background: solid lines.
    m_pDC->SetBkMode(OPAQUE);
    m_pDC->MoveTo(x1, y1);
    m_pDC->LineTo(x2, y2);
}

void CalendarRenderer::Text(const std::string& text, RECT rect, UINT align) {
    // RenderCalendar makes the background colour white for the lines, so opaque text would come
    // out as a solid white box.
    m_pDC->SetBkMode(TRANSPARENT);
    m_pDC->DrawText(text, rect, align);
}

void CalendarRenderer::DrawMonth(int year, int month, int x, int y) {
    if (!m_pDC)
        return;
    const int bw = m_nBlockWidth;
    const int bh = m_nBlockHeight;
    const int cw = m_nCellWidth;
    const int ch = m_nCellHeight;
    const int colW = GetColumnWidth();
    const int rowH = GetRowHeight();
    auto at = [x, y](int left, int top, int right, int bottom) {
        return RECT{left + x, top + y, right + x, bottom + y};
    };

    // Frame: a second top line under the first.
    Line(x, y + 1, x + bw, y + 1);
    // On a year page a block's right and bottom edges fall on the left and top edges of its
    // neighbours, so the borders coincide.
    m_pDC->SetBkMode(OPAQUE);
    m_pDC->MoveTo(x, y);
    m_pDC->LineTo(x + bw, y);
    m_pDC->LineTo(x + bw, y + bh);
    m_pDC->LineTo(x, y + bh);
    m_pDC->LineTo(x, y);

    m_pDC->SelectObject(&m_mainFont);
    const char* titleFormat = m_settings.allMonths ? "%B" : "%B  %Y";
    Text(FormatCalendarDate(titleFormat, year, month, 1), at(0, 0, 7 * colW, ch), kCentred);
    Line(x, y + ch, x + bw, y + ch);
    Line(x, y + ch + 1, x + bw, y + ch + 1);

    // Weekday names from Sunday 5 December 1999 on, three letters or one
    // when any of three would fill nine tenths of a column.
    m_pDC->SelectObject(&m_smallFont);
    std::array<std::string, 7> days;
    // A column of 28 pixels gives 25.2 + 0.5, cut to 25. One name that reaches the limit shortens
    // all seven, so the row stays uniform.
    const int limit = static_cast<int>(colW * 0.9 + 0.5);
    bool tooWide = false;
    for (int k = 0; k < 7; ++k) {
        days[k] = Leading(FormatCalendarDate("%a", 1999, 12, 5 + k), 3);
        if (m_pDC->GetTextExtent(days[k]).cx >= limit)
            tooWide = true;
    }
    for (int k = 0; k < 7; ++k)
        Text(tooWide ? Leading(days[k], 1) : days[k], at(k * colW, ch + 1, (k + 1) * colW, 2 * ch), kCentred);

    if (m_settings.lines) {
        for (int k = 0; k < 7; ++k)
            Line(x + k * colW, y + 2 * ch, x + k * colW, y + bh);
        for (int k = 0; k < 5; ++k)
            Line(x, y + 2 * ch - 1 + k * rowH, x + bw, y + 2 * ch - 1 + k * rowH);
    }
    Line(x, y + 2 * ch - 1, x + bw, y + 2 * ch - 1);

    const int count = DaysInMonth(year, month);
    int row = 0;
    // The row advances after each Saturday, whatever weekday the month starts on. January 2000
    // starts on a Saturday: day 1 is alone in row 0, days 23 to 29 fill row 4, and 30 and 31 reach
    // row 5, so they share cells with 23 and 24.
    for (int d = 1; d <= count; ++d) {
        std::tm date{};
        if (!LocalMidnight(year, month, d, date))
            continue;
        const int column = date.tm_wday;
        const int c = column * colW;
        if (row < 5) {
            m_pDC->SelectObject(&m_mainFont);
            const int t = 2 * ch + row * rowH;
            Text(FormatCalendarDate("%d", year, month, d), at(c, t, c + cw, t + ch), kCentred);
        } else {
            // A sixth week shares the fifth row: both numbers, smaller.
            const int t = 2 * ch + (row - 1) * rowH;
            // The earlier number already stands here in the main font and must be wiped first.
            // Starting at c + 1 spares the divider line.
            m_pDC->FillRect(at(c + 1, t, c + cw, t + ch), GetStockBrush(BLACK_BRUSH));
            m_pDC->SelectObject(&m_smallFont);
            const std::string earlier = FormatCalendarDate("%d", year, month, d - 7);
            const int ty = m_pDC->GetTextExtent(earlier).cy;
            // When two small lines do not fit the row, the numbers go on a diagonal, the earlier
            // one up and left. Otherwise they are stacked, the later one a text height lower.
            if (rowH < 2 * ty) {
                Text(earlier, at(c - cw / 2 + 4, t - ch / 4, c + cw, t + ch), kCentred);
                Text(FormatCalendarDate("%d", year, month, d), at(c + cw / 2 + 2, t + ch / 4, c + cw, t + ch),
                     kCentred);
            } else {
                Text(earlier, at(c - cw / 2 + 4, t, c + cw, t + rowH / 2), kCentred);
                Text(FormatCalendarDate("%d", year, month, d),
                     at(c - cw / 2 + 4, t + ty, c + cw, t + rowH / 2 + ty), kCentred);
            }
        }
        if (column == 6)
            ++row;
    }
}

void CalendarRenderer::DrawRowsOfMonths(int year) {
    if (!m_pDC)
        return;
    const int bw = m_nBlockWidth;
    const int bh = m_nBlockHeight;
    const int cw = m_nCellWidth;
    const int ch = m_nCellHeight;
    const int n = m_nNameWidth;

    m_pDC->SetBkMode(OPAQUE);
    m_pDC->MoveTo(0, 0);
    m_pDC->LineTo(bw, 0);
    m_pDC->LineTo(bw, bh);
    m_pDC->LineTo(0, bh);
    m_pDC->LineTo(0, 0);

    m_pDC->SelectObject(&m_mainFont);
    const std::string yearText = " " + std::to_string(year) + " ";
    Text(yearText, RECT{0, 0, n, ch}, kRightAligned);
    Text(yearText, RECT{0, 13 * ch, n, 14 * ch}, kRightAligned);
    Line(0, ch, bw, ch);
    Line(0, 13 * ch, bw, 13 * ch);
    Line(n, 0, n, bh);

    m_pDC->SelectObject(&m_smallFont);
    for (int j = 0; j < 31; ++j) {
        const std::string number = std::to_string(j + 1);
        Text(number, RECT{n + j * cw, 0, n + (j + 1) * cw, ch}, kCentred);
        Text(number, RECT{n + j * cw, 13 * ch, n + (j + 1) * cw, 14 * ch}, kCentred);
        Line(n + (j + 1) * cw, 0, n + (j + 1) * cw, bh);
    }

    for (int month = 1; month <= 12; ++month) {
        // Row 0 holds the day numbers, so the month's number is its row; December's lower line
        // falls on the one at 13 * ch.
        const int top = month * ch;
        m_pDC->SelectObject(&m_smallFont);
        Text(FormatCalendarDate(" %B ", year, month, 1), RECT{0, top, n, top + ch}, kRightAligned);
        Line(0, top + ch, bw, top + ch);
        m_pDC->SelectObject(&m_mainFont);
        const int count = DaysInMonth(year, month);
        for (int d = 1; d <= count; ++d)
            Text(Leading(FormatCalendarDate("%a", year, month, d), 1),
                 RECT{n + (d - 1) * cw, top, n + d * cw, top + ch}, kCentred);
    }
}

bool RenderCalendar(CalendarRenderer& renderer, C_Image& color, C_Image& mask) {
    auto fail = [&] {
        renderer.Release();
        color.Free();
        mask.Free();
        return false;
    };
    if (!renderer.Prepare())
        return fail();
    const int width = renderer.GetPageWidth();
    const int height = renderer.GetPageHeight();
    if (!color.Create(width, height, true, nullptr, 0) || !mask.CreateGrey(width, height))
        return fail();

    CDC* dc = renderer.GetDC();
    dc->FillRect(RECT{0, 0, width, height}, GetStockBrush(BLACK_BRUSH));
    dc->SetTextColor(kWhite);
    dc->SetBkColor(kWhite);
    const CalendarSettings& s = renderer.GetSettings();
    if (s.style == CalendarSettings::kRowsOfMonths) {
        renderer.DrawRowsOfMonths(s.year);
    } else {
        dc->SelectObject(&renderer.GetMainFont());
        if (s.allMonths) {
            const int columns =
                CalendarSettings::IsColumnChoice(s.columns) ? s.columns : CalendarSettings::kDefaultColumns;
            for (int i = 0; i < 12; ++i)
                renderer.DrawMonth(s.year, i + 1, (i % columns) * renderer.GetBlockWidth(),
                                   (i / columns) * renderer.GetBlockHeight());
        } else {
            renderer.DrawMonth(s.year, s.month, 0, 0);
        }
    }

    renderer.DeselectBitmap();
    if (!mask.FromBitmapAsMask(&renderer.GetBitmap()))
        return fail();
    color.FillColor(s.backgroundColor);
    color.SetForegroundColor(s.textColor);
    // The text colour goes in while the mask is still 0 off the text and lines. The opacity
    // replaces those zeros only afterwards; done earlier, it would let the text colour into the
    // background.
    color.FillRectMasked(1, &mask, 0, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    mask.ReplaceValue(0, PercentToByte(s.opacity));
    renderer.Release();
    return true;
}
