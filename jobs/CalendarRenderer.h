#pragma once
// CalendarRenderer draws a CalendarSettings into a one-bit bitmap: one month,
// the twelve month blocks of a year, or the year as rows of months with a
// column per day. RenderCalendar turns that bitmap into the colour image and
// the mask of a floating selection. Month and weekday names are the C
// library's English ones; the week starts on Sunday.
//
// The bitmap is a mono surface of a fresh memory context, which draws text
// and lines without smoothing whatever the process's font-smoothing choice,
// so the program's font smoothing is left as it is.
// User-interface thread only (fonts and contexts).

#include <memory>
#include <string>

#include "jobs/CalendarSettings.h"
#include "platform/gdi/DC.h"

class C_Image;

class CalendarRenderer {
public:
    // The settings are loaded from the registry.
    CalendarRenderer();
    ~CalendarRenderer();
    CalendarRenderer(const CalendarRenderer&) = delete;
    CalendarRenderer& operator=(const CalendarRenderer&) = delete;

    CalendarSettings& GetSettings() { return m_settings; }
    const CalendarSettings& GetSettings() const { return m_settings; }

    // Makes the fonts, the memory context, the measures, the page bitmap
    // (selected) and the dotted white pen (selected). False when any of them
    // cannot be made; what was made is released then.
    bool Prepare();
    // A month block with its top-left corner at (x, y).
    void DrawMonth(int year, int month, int x, int y);
    // The year as twelve rows with a column per day of the month.
    void DrawRowsOfMonths(int year);
    // Puts the context's own objects back and frees the fonts, the pen, the
    // bitmap and the context.
    void Release();

    // The context while prepared (null otherwise).
    CDC* GetDC() const { return m_pDC.get(); }
    // The page bitmap; valid while prepared.
    CBitmap& GetBitmap() { return m_bitmap; }
    // Ends drawing on the bitmap, so it can be read.
    void DeselectBitmap();
    CFont& GetMainFont() { return m_mainFont; }
    CFont& GetSmallFont() { return m_smallFont; }

    int GetPageWidth() const { return m_nPageWidth; }
    int GetPageHeight() const { return m_nPageHeight; }
    int GetBlockWidth() const { return m_nBlockWidth; }
    int GetBlockHeight() const { return m_nBlockHeight; }
    int GetCellWidth() const { return m_nCellWidth; }
    int GetCellHeight() const { return m_nCellHeight; }
    int GetNameWidth() const { return m_nNameWidth; }
    int GetZeroWidth() const { return m_nZeroWidth; }
    int GetZeroHeight() const { return m_nZeroHeight; }
    // The standard layout's day column and week row.
    int GetColumnWidth() const { return m_nCellWidth + m_settings.extraWidth; }
    int GetRowHeight() const { return m_nCellHeight + m_settings.extraHeight; }

private:
    void Line(int x1, int y1, int x2, int y2);
    // Text centred (or right-aligned) on one line, with a transparent background.
    void Text(const std::string& text, RECT rect, UINT align);

    CalendarSettings m_settings;
    CFont m_mainFont;
    CFont m_smallFont;
    std::unique_ptr<CDC> m_pDC;
    CFont* m_pOldFont = nullptr;
    CPen* m_pOldPen = nullptr;
    bool m_bBitmapSelected = false;
    CBitmap m_bitmap;
    CPen m_pen;

    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    int m_nBlockWidth = 0;
    int m_nBlockHeight = 0;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nNameWidth = 0;  // the month-name column of rows of months
    int m_nZeroWidth = 0;  // the text "0" in the main font
    int m_nZeroHeight = 0;
};

// Draws the renderer's calendar into a 24-bit colour image (the text colour
// where text and lines are, the background colour elsewhere) and an 8-bit
// grey mask (255 on text and lines, the background opacity elsewhere), both
// of the page's size. False when the fonts, the context, the bitmap, either
// image or the reading of the bitmap fail; both images are emptied then.
bool RenderCalendar(CalendarRenderer& renderer, C_Image& color, C_Image& mask);

// The C library's English name of a date at local midnight, by an strftime
// format ("%B", "%a", "%d", ...); empty for a date it cannot make.
std::string FormatCalendarDate(const char* format, int year, int month, int day);
