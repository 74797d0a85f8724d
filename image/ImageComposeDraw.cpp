// Drawing images into device bitmaps for the animated selection outline.

#include <algorithm>

#include "image/ImageCompose.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DC.h"

int C_Image::DrawToDib(const RECT& source, CBitmap* bitmap, const RECT& destination) const {
    if (!IsValid() || bitmap == nullptr) {
        return 0;
    }
    std::unique_ptr<CDC> dc = CDC::CreateCompatibleDC(nullptr);
    if (!dc) {
        return 0;
    }
    dc->SelectObject(bitmap);
    if (dc->GetPainter() == nullptr) {
        return 0;
    }
    dc->SetStretchBltMode(WHITEONBLACK);
    int width = 0;
    int height = 0;
    GetSize(width, height);
    const int left = std::max<int>(source.left, 0);
    const int top = std::max<int>(source.top, 0);
    const int right = std::min<int>(source.right, width);
    const int bottom = std::min<int>(source.bottom, height);
    const int result =
        DrawDib(dc.get(), destination.left, destination.top, destination.right - destination.left,
                destination.bottom - destination.top, left, top, right - left, bottom - top);
    dc->SelectObject(nullptr);
    return result;
}

bool DrawXorFrame(CBitmap* targetBitmap, int x, int y, int width, int height, CBitmap* scratchBitmap) {
    std::unique_ptr<CDC> target = CDC::CreateCompatibleDC(nullptr);
    std::unique_ptr<CDC> scratch = CDC::CreateCompatibleDC(nullptr);
    if (!target || !scratch || targetBitmap == nullptr || scratchBitmap == nullptr) {
        return false;
    }
    target->SelectObject(targetBitmap);
    scratch->SelectObject(scratchBitmap);
    bool ok = target->GetPainter() != nullptr && scratch->GetPainter() != nullptr;
    // The block framed in black, then ANDed in at its four neighbours: only
    // white pixels whose neighbours are all white stay white, and the XOR with
    // the block itself leaves exactly the edge pixels white.
    ok = ok && Rectangle(scratch.get(), 0, 0, width + 2, height + 2) &&
         BitBlt(scratch.get(), 1, 1, width, height, target.get(), x, y, SRCCOPY);
    const int offsets[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (const auto& offset : offsets) {
        ok = ok && BitBlt(target.get(), x - 1 + offset[0], y - 1 + offset[1], width + 2, height + 2,
                          scratch.get(), 0, 0, SRCAND);
    }
    ok = ok && BitBlt(target.get(), x - 1, y - 1, width + 2, height + 2, scratch.get(), 0, 0, SRCINVERT);
    target->SelectObject(nullptr);
    scratch->SelectObject(nullptr);
    return ok;
}
