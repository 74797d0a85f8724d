// Images shown on whole windows (previews painted as buttons).

#include "common/Sizes.h"
#include "common/ui/DrawingHelpers.h"
#include "image/Image.h"
#include "platform/gdi/DibDraw.h"
#include "platform/ui/ClientDC.h"

// Two pixels stay free on each side. A 400 x 100 image in a 200 x 100 client area gets 196 x 96 of
// room, shrinks to 196 x 49 and lands at ((200 - 196) / 2, (100 - 49) / 2) = (2, 25).
void C_Image::GetFitRectInWindow(QWidget* window, int& x, int& y, int& width, int& height) const {
    const RECT client = GetClientRect(window);
    width = 0;
    height = 0;
    if (IsValid())
        GetSize(width, height);
    ::ShrinkToFit(width, height, client.right - client.left - 4, client.bottom - client.top - 4);
    x = (client.right - width - client.left) / 2;
    y = (client.bottom - height - client.top) / 2;
}

int C_Image::DrawInWindow(QWidget* window, CDC* dc) const {
    std::unique_ptr<CClientDC> own;
    if (!dc) {
        // own must outlive the drawing below, because dc only borrows its pointer; the DC goes
        // when the function returns.
        own = std::make_unique<CClientDC>(window);
        if (!own->IsValid())
            return 0;
        dc = own.get();
    }
    RECT fit{};
    const bool hasPixels = IsValid();
    if (hasPixels) {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        GetFitRectInWindow(window, x, y, width, height);
        fit = RECT{x, y, x + width, y + height};
    }
    // The frame is painted before the picture, which would otherwise be covered, and also when
    // there are no pixels.
    DrawPushButtonFrame(window, dc, false, hasPixels ? &fit : nullptr);
    if (!hasPixels)
        return 0;
    dc->SetStretchBltMode(COLORONCOLOR);
    const std::unique_ptr<CDrawDib> handle = DrawDibOpen();
    int imageWidth = 0;
    int imageHeight = 0;
    GetSize(imageWidth, imageHeight);
    return DrawDib(dc, fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top, 0, 0, imageWidth,
                   imageHeight, handle.get(), 0);
}
