/*
 * Cuts a poster, an image enlarged to a size in inches, into a grid of printer sheets and answers
 * questions about those sheets by index. Layout does the computing in one pass: it turns the
 * printer metrics into inches, counts columns and rows, scales the grid into the preview, then
 * builds one page record per sheet with SpanOf and Place. The getters, the hit test and the
 * selection calls work on those records alone, so they find nothing until a Layout has succeeded.
 * A page's index is row * columns + column. A Layout call drops the old pages and their selection
 * marks, even when it fails.
 */
#include "app/ui/PosterLayout.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace poster_layout {

// The pages array grows by this many entries at a time.
constexpr std::size_t kGrowBy = 20;

// Where a column's (or row's) part of the poster starts inside its printable
// area, and how much of the area it uses: the excess of the grid over the
// poster is split between the first and the last column.
struct Span {
    double inset;
    double used;
};

// The first part is pushed against the far edge of its printable area and the last starts at the
// near edge, so neighbouring sheets join without a blank strip. A 20 inch poster on areas 8 inches
// wide needs 3 columns with an excess of 4: the spans are {2, 6}, {0, 8} and {0, 6}, and the used
// lengths add up to 20 again.
Span SpanOf(int index, int count, double full, double excess) {
    // A lone column is both first and last, so it is tested before index 0; its part is centred.
    if (count == 1)
        return {excess / 2, full - excess};
    if (index == 0)
        return {excess / 2, full - excess / 2};
    if (index == count - 1)
        return {0.0, full - excess / 2};
    return {0.0, full};
}

// A start and a length in the units of size (pixels per inch times inches),
// the start within 0..size - 1, the length at least 1 and cut at size.
void Place(double perInch, double start, double length, int size, std::int32_t& outStart,
           std::int32_t& outLength) {
    // The start is rounded down and the length up, so two neighbouring parts can share a pixel but
    // leave none out. An image 1000 pixels wide on three equal columns gives starts 0, 333 and
    // 666, each 334 long.
    const int first = std::clamp(static_cast<int>(std::floor(perInch * start)), 0, std::max(0, size - 1));
    int extent = std::max(1, static_cast<int>(std::ceil(perInch * length)));
    // Rounding up can pass the end by a pixel, so the length is cut. A size of 0 still yields
    // start 0 and length 1.
    if (first + extent > size)
        extent = std::max(1, size - first);
    outStart = first;
    outLength = extent;
}

RECT MakeRect(int left, int top, int right, int bottom) {
    RECT rect;
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
    return rect;
}

}  // namespace poster_layout

bool PosterPrinterMetrics::IsComplete() const {
    return resX > 0 && resY > 0 && printableX > 0 && printableY > 0 && paperX > 0 && paperY > 0;
}

bool C_PosterLayout::Layout(int imageWidth, int imageHeight, double posterWidth, double posterHeight,
                            const PosterPrinterMetrics& printer, int previewWidth, int previewHeight,
                            int gap) {
    using namespace poster_layout;
    Clear();
    // Zero metrics would divide by zero below (a printer that went away).
    if (imageWidth <= 0 || imageHeight <= 0 || !(posterWidth > 0) || !(posterHeight > 0) ||
        !printer.IsComplete())
        return false;
    try {
        const double iw = static_cast<double>(printer.printableX) / printer.resX;
        const double ih = static_cast<double>(printer.printableY) / printer.resY;
        const double paw = static_cast<double>(printer.paperX) / printer.resX;
        const double pah = static_cast<double>(printer.paperY) / printer.resY;

        // The counts stay double until their product has passed the limit: a tiny printable area
        // can ask for more columns than an int holds, and that conversion would be undefined.
        const double columnsReal = std::max(1.0, std::ceil(posterWidth / iw));
        const double rowsReal = std::max(1.0, std::ceil(posterHeight / ih));
        if (columnsReal * rowsReal > kMaxPages)
            return false;
        const int columns = static_cast<int>(columnsReal);
        const int rows = static_cast<int>(rowsReal);
        // What the grid has over the poster, less than one printable area in each direction
        // because the counts were rounded up.
        const double ex = columns * iw - posterWidth;
        const double ey = rows * ih - posterHeight;

        // The whole sheet array fitted into the preview less the gaps, aspect kept.
        const double gridWidth = columns * paw;
        const double gridHeight = rows * pah;
        const int maxWidth = previewWidth - (columns + 1) * gap;
        const int maxHeight = previewHeight - (rows + 1) * gap;
        // Each side is computed from the other side's limit, and a side that overflows falls back
        // to its own limit. For 3 x 2 sheets of 8.5 x 11 inches in a 320 x 240 preview with a gap
        // of 10, the limits are 280 x 210. A height of 210 gives a width of 243, which fits; a
        // width of 280 gives a height of 241, which does not, so the grid becomes 243 x 210.
        const double widthAtMaxHeight = gridWidth / gridHeight * maxHeight;
        const double heightAtMaxWidth = gridHeight / gridWidth * maxWidth;
        double fittedWidth = widthAtMaxHeight;
        double fittedHeight = heightAtMaxWidth;
        if (widthAtMaxHeight > maxWidth)
            fittedWidth = maxWidth;
        else if (heightAtMaxWidth > maxHeight)
            fittedHeight = maxHeight;
        // A preview smaller than its gaps makes the limits zero or negative; the lower bound of 1
        // keeps the scale above zero.
        const int fitW = std::max(1, std::min(static_cast<int>(fittedWidth), maxWidth));
        const int fitH = std::max(1, std::min(static_cast<int>(fittedHeight), maxHeight));

        const double scale = fitW / gridWidth;
        const int sheetW = static_cast<int>(static_cast<double>(fitW) / columns);
        const int sheetH = static_cast<int>(static_cast<double>(fitH) / rows);
        const int printW = static_cast<int>(scale * columns * iw / columns);
        const int printH = static_cast<int>(scale * rows * ih / rows);
        const int marginX = (sheetW - printW + 1) / 2;
        const int marginY = (sheetH - printH + 1) / 2;

        // The gap is worked out again from the whole-pixel sheets, and the tighter direction
        // decides for both. The 81 x 105 sheets of the example above leave min(77 / 4, 30 / 3) =
        // 10 pixels.
        const int spacing = std::min((previewWidth - columns * sheetW) / (columns + 1),
                                     (previewHeight - rows * sheetH) / (rows + 1));
        const int x0 = (previewWidth - (sheetW + spacing) * columns) >> 1;
        const int y0 = (previewHeight - (sheetH + spacing) * rows) >> 1;

        const double sourcePerInchX = imageWidth / posterWidth;
        const double sourcePerInchY = imageHeight / posterHeight;
        const double paperPerInchX = printer.printableX / iw;
        const double paperPerInchY = printer.printableY / ih;
        const double previewPerInchX = printW / iw;
        const double previewPerInchY = printH / ih;

        const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
        // Rounded up to a multiple of kGrowBy: 6 pages reserve 20 entries, 21 reserve 40.
        m_pages.reserve((count + kGrowBy - 1) / kGrowBy * kGrowBy);
        double posterY = 0.0;
        for (int r = 0; r < rows; ++r) {
            const Span row = SpanOf(r, rows, ih, ey);
            double posterX = 0.0;
            for (int c = 0; c < columns; ++c) {
                const Span column = SpanOf(c, columns, iw, ex);
                auto page = std::make_unique<PosterPage>();
                const int left = x0 + c * (sheetW + spacing);
                const int top = y0 + r * (sheetH + spacing);
                page->sheet = MakeRect(left, top, left + sheetW, top + sheetH);
                page->printable =
                    MakeRect(left + marginX, top + marginY, left + sheetW - marginX, top + sheetH - marginY);

                // The source start runs on across the whole poster (posterX, posterY), while the
                // paper and preview starts are the inset within their own sheet.
                Place(sourcePerInchX, posterX, column.used, imageWidth, page->source.x, page->source.width);
                Place(sourcePerInchY, posterY, row.used, imageHeight, page->source.y, page->source.height);
                Place(paperPerInchX, column.inset, column.used, printer.printableX, page->paper.x,
                      page->paper.width);
                Place(paperPerInchY, row.inset, row.used, printer.printableY, page->paper.y,
                      page->paper.height);
                Place(previewPerInchX, column.inset, column.used, printW, page->preview.x,
                      page->preview.width);
                Place(previewPerInchY, row.inset, row.used, printH, page->preview.y, page->preview.height);
                // Place measured from the corner of the printable area; adding that corner gives
                // coordinates in the whole preview.
                page->preview.x += page->printable.left;
                page->preview.y += page->printable.top;

                m_pages.push_back(std::move(page));
                posterX += c == columns - 1 ? iw : column.used;
            }
            posterY += row.used;
        }
        // Set only once all pages exist, so the counts agree with the array; a failed allocation
        // ends in the catch below, which empties both.
        m_columns = columns;
        m_rows = rows;
        return true;
    } catch (const std::exception&) {
        Clear();
        return false;
    }
}

void C_PosterLayout::Clear() {
    m_pages.clear();
    m_columns = 0;
    m_rows = 0;
}

// The pointer is valid until the next Clear or Layout, so the public getters copy out of it
// instead of passing it on.
const PosterPage* C_PosterLayout::PageAt(int index) const {
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<std::size_t>(index)].get();
}

PosterRect C_PosterLayout::GetPaperRect(int index) const {
    const PosterPage* page = PageAt(index);
    return page ? page->paper : PosterRect{};
}

PosterRect C_PosterLayout::GetPreviewRect(int index) const {
    const PosterPage* page = PageAt(index);
    return page ? page->preview : PosterRect{};
}

PosterRect C_PosterLayout::GetSourceRect(int index) const {
    const PosterPage* page = PageAt(index);
    return page ? page->source : PosterRect{};
}

RECT C_PosterLayout::GetSheetRect(int index) const {
    const PosterPage* page = PageAt(index);
    return page ? page->sheet : poster_layout::MakeRect(0, 0, 0, 0);
}

RECT C_PosterLayout::GetPrintableRect(int index) const {
    const PosterPage* page = PageAt(index);
    return page ? page->printable : poster_layout::MakeRect(0, 0, 0, 0);
}

int C_PosterLayout::IsSelected(int index) const {
    const PosterPage* page = PageAt(index);
    return page ? page->selected : 0;
}

// Any nonzero value is stored as 1, and an index outside the pages is ignored.
void C_PosterLayout::SetSelected(int index, int selected) {
    if (index >= 0 && index < GetPageCount())
        m_pages[static_cast<std::size_t>(index)]->selected = selected ? 1 : 0;
}

int C_PosterLayout::GetSelectedCount() const {
    return static_cast<int>(
        std::count_if(m_pages.begin(), m_pages.end(),
                      [](const std::unique_ptr<PosterPage>& p) { return p->selected != 0; }));
}

int C_PosterLayout::GetSelectedIndex(int n) const {
    if (n < 0)
        return -1;
    for (int i = 0; i < GetPageCount(); ++i) {
        // The && skips the decrement for unselected pages, so n counts selected ones only. With
        // pages 1 and 4 selected and n = 1, page 1 lowers n to 0 and page 4 is returned.
        if (m_pages[static_cast<std::size_t>(i)]->selected != 0 && n-- == 0)
            return i;
    }
    return -1;
}

int C_PosterLayout::HitTest(int x, int y) const {
    for (int i = 0; i < GetPageCount(); ++i) {
        const RECT& sheet = m_pages[static_cast<std::size_t>(i)]->sheet;
        // The right and bottom edges lie outside the sheet, and a point in a gap hits nothing.
        if (x >= sheet.left && x < sheet.right && y >= sheet.top && y < sheet.bottom)
            return i;
    }
    return -1;
}
