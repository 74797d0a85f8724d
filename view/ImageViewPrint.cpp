// CKZRView: page setup and printing. The whole image is flattened into the
// layered image's scratch image for the length of a job and stretched onto
// one page at the placement kept with the document; the placement is in
// thousandths of an inch from the top-left corner of the paper.
#include <algorithm>
#include <cmath>

#include "common/Sizes.h"
#include "document/LayeredImage.h"
#include "formats/NativeFormat.h"
#include "image/Image.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Printing.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace image_view_print {

// The placement record's slots.
enum : int { kLeft = 0, kTop, kWidth, kHeight, kKeepAspect, kValid };

// A device length in thousandths of an inch.
int ToThousandths(int devicePixels, int dotsPerInch) {
    return static_cast<int>(static_cast<long long>(devicePixels) * 1000 / dotsPerInch);
}

// Moves the span [start, start + length) inside [low, high): first past the
// low edge, then back from the high edge, and when it is still too long it
// starts at the low edge and takes the whole room. True when it changed.
bool FitSpan(int& start, int& length, int low, int high) {
    bool changed = false;
    if (start < low) {
        start = low;
        changed = true;
    }
    if (start + length > high) {
        start = high - length;
        if (start < low) {
            start = low;
            length = high - low;
        }
        changed = true;
    }
    return changed;
}

}  // namespace image_view_print

int CKZRView::PrintResolution(double pixelsPerInch) {
    // A resolution below 1 (unset in some files) would make the natural size
    // a division by zero: such images print at the screen's 72.
    if (!(pixelsPerInch >= 1.0))
        return 72;
    return static_cast<int>(std::lround(pixelsPerInch));
}

std::vector<RECT> CKZRView::SplitIntoPrintTiles(int width, int height) {
    std::vector<RECT> tiles;
    for (int top = 0; top < height; top += kPrintTileStep) {
        for (int left = 0; left < width; left += kPrintTileStep)
            tiles.push_back(RECT{left, top, std::min(left + kPrintTileSide, width),
                                 std::min(top + kPrintTileSide, height)});
    }
    return tiles;
}

void CKZRView::OnFilePageSetup() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    GetImageViewHost().PageSetupForImage(image);
}

BOOL CKZRView::OnPreparePrinting(CPrintInfo* info) {
    if (!DoPreparePrinting(info))
        return FALSE;
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    C_Image* composite = image->GetScratchImage();
    // As the window shows it, without the mask overlay.
    if (!image->ComposeView(*composite, TRUE, nullptr, 1, FALSE, TRUE, TRUE)) {
        // Printing whatever the scratch image held would put a stale or
        // empty picture on paper: the job ends here instead.
        composite->Free();
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return FALSE;
    }
    const int selected = image->GetSelectedPrintArea();
    if (selected != -1) {
        // An index outside the list names no area: the whole image prints.
        const C_PrintArea* area = image->GetPrintAreas().GetAt(selected);
        C_Image cut;
        if (area && C_KZRFormat::RenderPrintArea(*composite, *area, cut))
            composite->Attach(cut);
    }
    info->SetMinPage(1);
    info->SetMaxPage(1);
    info->m_pPD->m_pd.nFromPage = 1;
    info->m_pPD->m_pd.nToPage = 1;
    return TRUE;
}

void CKZRView::OnBeginPrinting(CDC* dc, CPrintInfo*) {
    using namespace image_view_print;
    CKZRDoc* doc = GetDocument();
    C_LayeredImage* image = PeekLayeredImage();
    if (!doc || !image || !dc)
        return;
    const C_Image* composite = image->GetScratchImage();
    if (!composite->IsValid())
        return;
    int w = 0, h = 0;
    composite->GetSize(w, h);
    const int r = PrintResolution(image->GetResolutionPerInch());
    const int naturalWidth = static_cast<int>(static_cast<long long>(w) * 1000 / r);
    const int naturalHeight = static_cast<int>(static_cast<long long>(h) * 1000 / r);

    int placement[6];
    doc->GetPrintPlacement(placement);
    bool changed = false;
    int left = 0, top = 0, width = naturalWidth, height = naturalHeight, keepAspect = 1;
    if (placement[kValid]) {
        left = placement[kLeft];
        top = placement[kTop];
        width = placement[kWidth];
        height = placement[kHeight];
        keepAspect = placement[kKeepAspect];
    } else {
        changed = true;
    }

    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    // A printer that answers no resolution has no printable area to fit into.
    if (dpiX < 1 || dpiY < 1)
        return;
    const int printableLeft = ToThousandths(dc->GetDeviceCaps(PHYSICALOFFSETX), dpiX);
    const int printableTop = ToThousandths(dc->GetDeviceCaps(PHYSICALOFFSETY), dpiY);
    const int printableRight = printableLeft + ToThousandths(dc->GetDeviceCaps(HORZRES), dpiX);
    const int printableBottom = printableTop + ToThousandths(dc->GetDeviceCaps(VERTRES), dpiY);

    if (FitSpan(left, width, printableLeft, printableRight))
        changed = true;
    if (FitSpan(top, height, printableTop, printableBottom))
        changed = true;

    if (keepAspect) {
        int fittedWidth = std::max(naturalWidth, 1);
        int fittedHeight = std::max(naturalHeight, 1);
        FitSizeKeepAspect(fittedWidth, fittedHeight, width, height);
        if (fittedWidth != width || fittedHeight != height)
            changed = true;
        width = fittedWidth;
        height = fittedHeight;
    }
    if (!changed)
        return;
    placement[kLeft] = left;
    placement[kTop] = top;
    placement[kWidth] = width;
    placement[kHeight] = height;
    placement[kKeepAspect] = keepAspect;
    placement[kValid] = 1;
    doc->SetPrintPlacement(placement);
}

void CKZRView::OnPrint(CDC* dc, CPrintInfo*) {
    using namespace image_view_print;
    CKZRDoc* doc = GetDocument();
    C_LayeredImage* image = PeekLayeredImage();
    if (!doc || !image || !dc)
        return;
    const C_Image* composite = image->GetScratchImage();
    if (!composite->IsValid())
        return;
    int w = 0, h = 0;
    composite->GetSize(w, h);
    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    if (dpiX < 1 || dpiY < 1)
        return;
    int placement[6];
    doc->GetPrintPlacement(placement);
    // The context's origin is the printable top-left; the placement is
    // measured from the paper's.
    const int offsetX = ToThousandths(dc->GetDeviceCaps(PHYSICALOFFSETX), dpiX);
    const int offsetY = ToThousandths(dc->GetDeviceCaps(PHYSICALOFFSETY), dpiY);
    const int x = static_cast<int>(static_cast<long long>(dpiX) * (placement[kLeft] - offsetX) / 1000);
    const int y = static_cast<int>(static_cast<long long>(dpiY) * (placement[kTop] - offsetY) / 1000);
    const int deviceWidth = static_cast<int>(static_cast<long long>(dpiX) * placement[kWidth] / 1000);
    const int deviceHeight = static_cast<int>(static_cast<long long>(dpiY) * placement[kHeight] / 1000);

    dc->SetStretchBltMode(COLORONCOLOR);
    C_Image work;
    const SIZE workSize{kPrintTileSide, kPrintTileSide};
    if (!work.CreateCompatible(*composite, &workSize))
        return;
    const double sx = static_cast<double>(deviceWidth) / w;
    const double sy = static_cast<double>(deviceHeight) / h;
    for (const RECT& tile : SplitIntoPrintTiles(w, h)) {
        const int tileWidth = tile.right - tile.left;
        const int tileHeight = tile.bottom - tile.top;
        work.CopyRectFrom(0, 0, tileWidth, tileHeight, *composite, tile.left, tile.top);
        // The tile fills the work image's top rows; the blit counts source
        // rows from the bottom.
        work.StretchDraw(dc, x + static_cast<int>(tile.left * sx), y + static_cast<int>(tile.top * sy),
                         static_cast<int>(tileWidth * sx), static_cast<int>(tileHeight * sy), 0,
                         kPrintTileSide - tileHeight, tileWidth, tileHeight);
    }
}

void CKZRView::OnEndPrinting(CDC*, CPrintInfo*) {
    if (C_LayeredImage* image = PeekLayeredImage())
        image->GetScratchImage()->Free();
}
