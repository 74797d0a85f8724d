#pragma once
// The sheets of a poster: how an image enlarged to a size in inches falls on
// printer pages, where each page's part of the image is printed on its sheet
// and where the sheets show in a preview. Pages are held row by row, row 0
// first and column 0 first in each row. No widgets; any thread, one at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Win32Types.h"

// x, y, width, height.
struct PosterRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct PosterPage {
    PosterRect paper;    // on paper: printer pixels inside the sheet's printable area
    PosterRect preview;  // the same in preview pixels
    PosterRect source;   // image pixels from the top-left
    RECT sheet;          // the whole sheet in the preview
    RECT printable;      // its printable area in the preview
    std::int32_t selected = 0;
};
static_assert(sizeof(PosterPage) == 84);

// What the printer answers (C_PrinterSetup::GetDeviceMetrics): dots per inch,
// printable size and paper size in device pixels.
struct PosterPrinterMetrics {
    int resX = 0;
    int resY = 0;
    int printableX = 0;
    int printableY = 0;
    int paperX = 0;
    int paperY = 0;

    bool operator==(const PosterPrinterMetrics&) const = default;
    // Every metric above 0: a printer that went answers zeros.
    bool IsComplete() const;
};

class C_PosterLayout {
public:
    C_PosterLayout() = default;
    C_PosterLayout(const C_PosterLayout&) = delete;
    C_PosterLayout& operator=(const C_PosterLayout&) = delete;

    // Lays out an image of width x height pixels as a poster of posterWidth x
    // posterHeight inches on the printer's sheets, the sheet grid fitted into
    // a previewWidth x previewHeight preview with gaps of about gap pixels.
    // False, and the layout empty, for an empty image or poster, a printer
    // metric of 0, more than kMaxPages sheets, or no memory.
    bool Layout(int imageWidth, int imageHeight, double posterWidth, double posterHeight,
                const PosterPrinterMetrics& printer, int previewWidth, int previewHeight, int gap);
    // Frees every page.
    void Clear();

    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }

    // By index: empty rectangles and 0 outside the pages.
    PosterRect GetPaperRect(int index) const;
    PosterRect GetPreviewRect(int index) const;
    PosterRect GetSourceRect(int index) const;
    RECT GetSheetRect(int index) const;
    RECT GetPrintableRect(int index) const;
    int IsSelected(int index) const;
    void SetSelected(int index, int selected);

    int GetSelectedCount() const;
    // The layout index of the n-th selected page (from 0); -1 when there is none.
    int GetSelectedIndex(int n) const;
    // The index of the first page whose sheet in the preview holds the point; -1 for none.
    int HitTest(int x, int y) const;

    // A grid past this many sheets is refused (a printable area of a few
    // pixels would ask for millions).
    static constexpr int kMaxPages = 10000;

private:
    const PosterPage* PageAt(int index) const;

    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::unique_ptr<PosterPage>> m_pages;
};
