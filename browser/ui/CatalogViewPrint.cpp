// The catalog view's printing of its grid and the page-setup sample page.
#include <algorithm>
#include <string>

#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogHost.h"
#include "browser/ui/CatalogView.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DibDraw.h"
#include "platform/gdi/DrawTextFormats.h"
#include "platform/gdi/Glyphs.h"
#include "platform/ui/Printing.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_view_print {

// The printer font: 8 points in the printer's default face.
constexpr int kPrinterFontTenths = 80;
// The printed grid's height loses this many screen pixels to the path and page lines.
constexpr int kTextLinesPixels = 48;
constexpr COLORREF kPreviewGrey = RGB(0x80, 0x80, 0x80);
// Widths of the sample's header (per path character) and footer, in
// thousandths of an inch, and their height.
constexpr int kHeaderCharWidth = 80;
constexpr int kFooterWidth = 480;
constexpr int kBarHeight = 12;

std::string WithNumber(std::string text, int number) {
    // Only the first %d is replaced, and a text without one comes back unchanged. The resource
    // text is never used as a printf format.
    const std::size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

}  // namespace catalog_view_print

void C_BrowseView::ComputePrintLayout(int screenX, int screenY, int areaWidth, int areaHeight) {
    // Cells are measured in screen pixels and the area in thousandths of an inch, so the printed
    // grid keeps the size it has on screen. Printing and the page preview share this method and
    // the m_nPrint fields it fills.
    int tw = 0;
    int th = 0;
    if (C_BrowseDoc* doc = GetDocument())
        doc->GetThumbnailSize(tw, th);
    m_nPrintCellWidth = std::max(1, tw + kCellMarginX);
    m_nPrintCellHeight = std::max(1, th + kCellMarginBoth);
    // At 96 pixels per inch an area 7500 wide gives 720 pixels, which is 6 columns of 120. A
    // height of 10000 gives 960 - 48 = 912 pixels, or 9 rows of 100. The lower limits of 1 keep
    // the later divisions valid, even for an area smaller than one cell.
    const int width = screenX * areaWidth / 1000;
    const int height = screenY * areaHeight / 1000 - catalog_view_print::kTextLinesPixels;
    m_nPrintColumns = std::max(1, width / m_nPrintCellWidth);
    m_nPrintRows = std::max(1, height / m_nPrintCellHeight);
    m_nPrintPageRecords = m_nPrintColumns * m_nPrintRows;
}

BOOL C_BrowseView::OnPreparePrinting(CPrintInfo* info) {
    return DoPreparePrinting(info);
}

void C_BrowseView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    C_BrowseDoc* doc = GetDocument();
    // Both resolutions are needed before the layout below and for the conversions in OnPrint.
    // Without a screen context the earlier screen values stay.
    if (std::unique_ptr<CDC> screen = CDC::GetScreenDC()) {
        m_nScreenPpiX = std::max(1, screen->GetDeviceCaps(LOGPIXELSX));
        m_nScreenPpiY = std::max(1, screen->GetDeviceCaps(LOGPIXELSY));
    }
    m_pPrinterFont = std::make_unique<CFont>();
    m_pPrinterFont->CreatePointFont(catalog_view_print::kPrinterFontTenths, std::string(), dc);
    m_nPrinterPpiX = std::max(1, dc->GetDeviceCaps(LOGPIXELSX));
    m_nPrinterPpiY = std::max(1, dc->GetDeviceCaps(LOGPIXELSY));
    // Device pixels become thousandths of an inch, the unit of the stored print area: 5100 pixels
    // at 600 per inch are 8500.
    const int paperW = dc->GetDeviceCaps(PHYSICALWIDTH) * 1000 / m_nPrinterPpiX;
    const int paperH = dc->GetDeviceCaps(PHYSICALHEIGHT) * 1000 / m_nPrinterPpiY;
    const int offsetX = dc->GetDeviceCaps(PHYSICALOFFSETX) * 1000 / m_nPrinterPpiX;
    const int offsetY = dc->GetDeviceCaps(PHYSICALOFFSETY) * 1000 / m_nPrinterPpiY;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    BOOL valid = FALSE;
    if (doc)
        doc->GetPrintArea(left, top, width, height, valid);
    // With no valid area stored, the whole sheet is taken and then cut down to the printable part
    // by the steps below.
    if (!valid) {
        left = 0;
        top = 0;
        width = paperW;
        height = paperH;
    }
    const int oldLeft = left;
    const int oldTop = top;
    const int oldWidth = width;
    const int oldHeight = height;
    // The area stays inside the printable part of the paper.
    left = std::max(left, offsetX);
    top = std::max(top, offsetY);
    // An area that reaches past the far margin is first moved back and is narrowed only if it
    // still does not fit. With paper 8500 and offset 250, a full-width area ends at left 250 and
    // width 8000. The far margin is taken to be as wide as the near one.
    if (left + width > paperW - offsetX) {
        left = paperW - width - offsetX;
        if (left < offsetX) {
            left = offsetX;
            width = paperW - 2 * offsetX;
        }
    }
    if (top + height > paperH - offsetY) {
        top = paperH - height - offsetY;
        if (top < offsetY) {
            // Here top is still the negative or too small value, so the difference is exactly what
            // must come off the height; setting top first would lose it.
            height -= offsetY - top;
            top = offsetY;
        }
    }
    // OnPrint reads the area from the document again, so a corrected area has to be stored for the
    // pages to agree with the layout computed next.
    if (doc && (!valid || left != oldLeft || top != oldTop || width != oldWidth || height != oldHeight))
        doc->SetPrintArea(left, top, width, height, TRUE);

    ComputePrintLayout(m_nScreenPpiX, m_nScreenPpiY, width, height);
    const int count = doc ? doc->GetRecordCount() : 0;
    info->SetMinPage(1);
    // The division rounds up: 55 records at 54 to a page give (55 + 53) / 54 = 2 pages.
    info->SetMaxPage(static_cast<UINT>((count + m_nPrintPageRecords - 1) / m_nPrintPageRecords));
}

void C_BrowseView::OnPrint(CDC* dc, CPrintInfo* info) {
    // Runs once for each page and relies on the font, resolutions and layout set up by
    // OnBeginPrinting. The return without a document comes before BeginPaintHook, so the two hook
    // calls stay paired.
    C_BrowseDoc* doc = GetDocument();
    if (!doc)
        return;
    const RECT page{0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)};
    if (C_CatalogHost* host = GetCatalogHost())
        host->BeginPaintHook(dc, page);
    CFont* oldFont = dc->SelectObject(m_pPrinterFont.get());
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    const int line = std::max<int>(1, metrics.tmHeight);

    RECT heading{page.left, page.top, page.right, page.top + line};
    dc->DrawText(doc->GetCatalogPath(), heading, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);

    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    BOOL valid = FALSE;
    doc->GetPrintArea(left, top, width, height, valid);
    // The area is in paper coordinates; the context's origin is the printable corner.
    const int offsetX = dc->GetDeviceCaps(PHYSICALOFFSETX) * 1000 / m_nPrinterPpiX;
    const int offsetY = dc->GetDeviceCaps(PHYSICALOFFSETY) * 1000 / m_nPrinterPpiY;
    // Screen pixels go to thousandths of an inch, are shifted by the area's corner, and then go to
    // printer pixels. At 96 and 600 per inch, with left 500 and offset 250, x = 96 gives (1000 +
    // 250) * 600 / 1000 = 750. The vertical form adds two text lines to clear the heading.
    auto toX = [&](int x) { return (x * 1000 / m_nScreenPpiX + left - offsetX) * m_nPrinterPpiX / 1000; };
    auto toY = [&](int y) {
        return (y * 1000 / m_nScreenPpiY + top - offsetY) * m_nPrinterPpiY / 1000 + 2 * line;
    };

    int tw = 0;
    int th = 0;
    doc->GetThumbnailSize(tw, th);
    const int count = doc->GetRecordCount();
    // Pages count from 1, so page 2 with 54 records to a page starts at index 54.
    const int first = (static_cast<int>(info->m_nCurPage) - 1) * m_nPrintPageRecords;
    dc->SetStretchBltMode(COLORONCOLOR);
    for (int n = 0; n < m_nPrintPageRecords; ++n) {
        const int index = first + n;
        if (index < 0 || index >= count)
            break;
        // Records fill the page row by row: with 6 columns, n = 7 lands in column 1 of row 1, both
        // counted from 0.
        const int x = (n % m_nPrintColumns) * m_nPrintCellWidth;
        const int y = (n / m_nPrintColumns) * m_nPrintCellHeight;
        void* bits = nullptr;
        // A record whose thumbnail cannot be had still gets its title. The size is read only after
        // this call, since thumbnails may differ in size.
        if (doc->GetThumbnail(index, m_pThumbInfo, &bits)) {
            const int w = m_thumbInfo.header.biWidth;
            const int h = m_thumbInfo.header.biHeight;
            const int tx = x + (m_nPrintCellWidth - w) / 2;
            // Taking 12 off before halving lifts the picture 6 screen pixels above the middle of
            // the cell, away from the title at the bottom.
            const int ty = y + (m_nPrintCellHeight - h - 12) / 2;
            const int dx = toX(tx);
            const int dy = toY(ty);
            // The printed size is the difference of two converted corners, so the right and bottom
            // edges round the same way as any other position on the page.
            StretchDIBits(dc, dx, dy, toX(tx + w) - dx, toY(ty + h) - dy, 0, 0, w, h, bits, m_pThumbInfo,
                          DIB_RGB_COLORS, SRCCOPY);
        }
        std::string title;
        doc->GetRecordTitle(index, title);
        RECT text{toX(x + 3), toY(y + m_nPrintCellHeight - 20), toX(x + m_nPrintCellWidth - 3),
                  toY(y + m_nPrintCellHeight)};
        dc->DrawText(title, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }

    RECT footer{page.left, page.bottom - line, page.right, page.bottom};
    dc->DrawText(
        catalog_view_print::WithNumber(LoadStr(IDS_CATALOG_PAGE_NUMBER), static_cast<int>(info->m_nCurPage)),
        footer, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The printer font must not stay selected in the context, because OnEndPrinting deletes it.
    dc->SelectObject(oldFont);
    if (C_CatalogHost* host = GetCatalogHost())
        host->EndPaintHook(dc, page);
}

void C_BrowseView::OnEndPrinting(CDC*, CPrintInfo*) {
    m_pPrinterFont.reset();
}

void C_BrowseView::DrawPagePreview(int screenX, int screenY, const RECT& area, SIZE, const RECT& preview,
                                   CDC* dc) {
    using namespace catalog_view_print;
    // The area is in thousandths of an inch and the preview rectangle in pixels of the context;
    // dividing by the area's size scales one to the other, so that size is kept at 1 or more.
    const int areaW = std::max<int>(1, area.right - area.left);
    const int areaH = std::max<int>(1, area.bottom - area.top);
    // The layout is computed before the test for a context, so a call with a null one still
    // updates the columns and rows.
    ComputePrintLayout(screenX, screenY, areaW, areaH);
    if (!dc)
        return;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, kPreviewGrey);
    CBrush brush;
    brush.CreateSolidBrush(kPreviewGrey);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const int pw = preview.right - preview.left;
    const int ph = preview.bottom - preview.top;
    // On a small sample the bar would round to nothing: 400 pixels for an area 10000 high give 400
    // * 12 / 10000 = 0, so one pixel is the least.
    const int bar = std::max(1, ph * kBarHeight / areaH);
    C_BrowseDoc* doc = GetDocument();
    const int pathLength = doc ? static_cast<int>(doc->GetCatalogPath().size()) : 0;
    // The header bar stands for the path and grows with its length: 30 characters make 2400
    // thousandths, which is 96 pixels in a sample 300 wide for an area of 7500.
    const int headerW = pw * (pathLength * kHeaderCharWidth) / areaW;
    const int headerX = preview.left + (pw - headerW) / 2;
    dc->Rectangle(headerX, preview.top, headerX + headerW, preview.top + bar);
    const int footerW = pw * kFooterWidth / areaW;
    const int footerX = preview.left + (pw - footerW) / 2;
    dc->Rectangle(footerX, preview.bottom - bar, footerX + footerW, preview.bottom);
    const int cellW = pw / m_nPrintColumns;
    const int cellH = ph / m_nPrintRows;
    // Pixels left over by the whole-number cell size are split between both sides: 300 pixels in 7
    // columns give cells of 42, and the grid starts 3 pixels in. The two bars added below match
    // the two text lines that OnPrint leaves under the heading.
    const int gridX = preview.left + (pw - cellW * m_nPrintColumns) / 2;
    const int gridY = preview.top + (ph - cellH * m_nPrintRows) / 2 + 2 * bar;
    for (int row = 0; row < m_nPrintRows; ++row) {
        for (int column = 0; column < m_nPrintColumns; ++column) {
            const int x = gridX + column * cellW;
            const int y = gridY + row * cellH;
            dc->Rectangle(x + 2, y + 2, x + cellW - 2, y + cellH - 2);
        }
    }
    // The pen and brush are local objects, so the old ones go back into the context before these
    // are destroyed on return.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
