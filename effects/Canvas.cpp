// Growing an image (and the masks that travel with it) to cover a rectangle.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "image/Image.h"

namespace {

// Sides are worked out in 64 bits, since right minus left can exceed an int, and are cut to
// INT_MAX here.
int ClampSide(std::int64_t side) {
    return static_cast<int>(std::min<std::int64_t>(side, INT_MAX));
}

}  // namespace

// The offset is the image's position relative to the rectangle's corner, and is changed in place.
// A 100 by 80 image at (10, -5) with a 200 by 60 rectangle gets margin (10, 0) and offset (0, -5).
// The width is max(10 + 100, 200) = 200 and the height max(80, 60 + 5) = 80. An invalid image
// counts as 0 by 0.
BOOL C_Image::ComputeGrowth(const RECT& rect, POINT& offset, ImageGrowth& growth) const {
    int w = 0, h = 0;
    if (IsValid())
        GetSize(w, h);
    growth.oldSize = {w, h};
    growth.margin = {0, 0};
    growth.secondMargin = {0, 0};
    if (offset.x > 0) {
        growth.margin.x = offset.x;
        offset.x = 0;
    }
    if (offset.y > 0) {
        growth.margin.y = offset.y;
        offset.y = 0;
    }
    const std::int64_t rectW = static_cast<std::int64_t>(rect.right) - rect.left;
    const std::int64_t rectH = static_cast<std::int64_t>(rect.bottom) - rect.top;
    // A negative offset puts the image's start before the rectangle, so that distance is added to
    // the length needed.
    const std::int64_t newW =
        std::max<std::int64_t>(static_cast<std::int64_t>(growth.margin.x) + w, rectW - offset.x);
    const std::int64_t newH =
        std::max<std::int64_t>(static_cast<std::int64_t>(growth.margin.y) + h, rectH - offset.y);
    growth.newSize = {ClampSide(newW), ClampSide(newH)};
    growth.changed = growth.newSize.cx != w || growth.newSize.cy != h ? TRUE : FALSE;
    return growth.changed;
}

// Returns TRUE also when nothing had to grow. The offset and growth are written on success only.
BOOL C_Image::GrowToCover(const RECT& rect, POINT& offset, C_Image* companionMask, C_Image* second,
                          POINT* secondOffset, ImageGrowth& growth) {
    if (!IsValid())
        return FALSE;
    // ComputeGrowth alters the offset it is given, so it works on a copy until success is certain.
    POINT newOffset = offset;
    ImageGrowth result;
    ComputeGrowth(rect, newOffset, result);

    // Every new image is made before anything is replaced, so a failure changes nothing.
    C_Image grown, grownCompanion, grownSecond;
    if (result.changed) {
        if (!grown.CreateCompatible(*this, &result.newSize))
            return FALSE;
        // Sets the added area to 255; the old pixels are then copied over their part.
        grown.FillBits(255);
        grown.CopyRectFrom(result.margin.x, result.margin.y, -1, -1, *this, 0, 0);
        if (companionMask != nullptr) {
            if (!grownCompanion.CreateGrey(result.newSize.cx, result.newSize.cy))
                return FALSE;
            // The same margin as for the image keeps the mask aligned with it.
            grownCompanion.CopyRectFrom(result.margin.x, result.margin.y, -1, -1, *companionMask, 0, 0);
        }
    }
    RECT secondUnion{};
    if (second != nullptr && secondOffset != nullptr && second->IsValid()) {
        int sw = 0, sh = 0;
        second->GetSize(sw, sh);
        // Unlike offset, secondOffset is in the rectangle's own coordinates, so mine adds
        // rect.left and rect.top before the two are compared.
        const RECT own = {secondOffset->x, secondOffset->y, secondOffset->x + sw, secondOffset->y + sh};
        // This image's new bounds hold the rectangle, so they stand for both.
        const RECT mine = {rect.left + newOffset.x, rect.top + newOffset.y,
                           rect.left + newOffset.x + result.newSize.cx,
                           rect.top + newOffset.y + result.newSize.cy};
        secondUnion = {std::min(own.left, mine.left), std::min(own.top, mine.top),
                       std::max(own.right, mine.right), std::max(own.bottom, mine.bottom)};
        // A second image that already covers the union is left alone, with a zero margin.
        // Otherwise, one of 50 by 50 at (20, 20) and a union of (0, 0, 200, 80) give margin (20,
        // 20).
        if (secondUnion.left != own.left || secondUnion.top != own.top || secondUnion.right != own.right ||
            secondUnion.bottom != own.bottom) {
            if (!grownSecond.CreateGrey(secondUnion.right - secondUnion.left,
                                        secondUnion.bottom - secondUnion.top))
                return FALSE;
            result.secondMargin = {own.left - secondUnion.left, own.top - secondUnion.top};
            grownSecond.CopyRectFrom(result.secondMargin.x, result.secondMargin.y, -1, -1, *second, 0, 0);
        }
    }

    // From here on no step returns FALSE, so the images and offsets change together. A valid
    // grownCompanion implies that companionMask is not null.
    if (grown.IsValid()) {
        Attach(grown);
        if (grownCompanion.IsValid())
            companionMask->Attach(grownCompanion);
    }
    if (grownSecond.IsValid()) {
        second->Attach(grownSecond);
        *secondOffset = {secondUnion.left, secondUnion.top};
    }
    offset = newOffset;
    growth = result;
    return TRUE;
}
