// Selections held as a mask plus a canvas position: cropping, combining a new
// selection with the current one, and masks combined at an offset.
#include <algorithm>
#include <cstring>

#include "image/Image.h"
#include "image/PixelBlend.h"

namespace {

// The overlap of this mask (at its origin) with the other placed at (dx, dy),
// in this mask's coordinates; false when they do not overlap.
bool Overlap(const C_Image& image, const C_Image& other, int dx, int dy, CRect& area) {
    // Both masks must be 8-bit, because the callers handle one byte per pixel. For a 100 x 80 mask
    // and a 50 x 50 one at (80, -10), the area is columns 80 to 99 and rows 0 to 39.
    if (!image.IsValid() || !other.IsValid() || image.Is24Bit() || other.Is24Bit()) {
        return false;
    }
    CRect placed = other.GetRect();
    placed.OffsetRect(dx, dy);
    return area.IntersectRect(image.GetRect(), placed);
}

// f(thisByte, otherByte) over the overlap.
template <class F>
bool CombineAt(C_Image& image, const C_Image& other, int dx, int dy, F&& f) {
    CRect area;
    if (!Overlap(image, other, dx, dy, area)) {
        return false;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        BYTE* p = image.GetPixelAddress(area.left, y);
        // Subtracting the offset turns this mask's coordinates into the other's: with an offset of
        // (80, -10), pixel (80, 0) reads the other's pixel (0, 10).
        const BYTE* q = other.GetPixelAddress(area.left - dx, y - dy);
        for (int x = 0; x < area.Width(); ++x) {
            p[x] = f(p[x], q[x]);
        }
    }
    return true;
}

// Zeroes every byte of the mask's pixels outside the area.
void ClearOutside(C_Image& image, const CRect& area) {
    int width, height;
    image.GetSize(width, height);
    for (int y = 0; y < height; ++y) {
        BYTE* row = image.GetPixelAddress(0, y);
        if (y < area.top || y >= area.bottom) {
            std::memset(row, 0, static_cast<std::size_t>(width));
            continue;
        }
        // The area must lie inside the image, as Overlap guarantees; otherwise these lengths could
        // become negative and turn into huge sizes.
        std::memset(row, 0, static_cast<std::size_t>(area.left));
        std::memset(row + area.right, 0, static_cast<std::size_t>(width - area.right));
    }
}

// The rectangle the mask covers on the canvas, which lets masks with different positions be
// compared.
CRect PlacedRect(const C_Image& mask, const CPoint& position) {
    CRect r = mask.GetRect();
    r.OffsetRect(position.x, position.y);
    return r;
}

}  // namespace

// Works for both pixel formats. The rectangle is first cut to the image; one that misses it gives
// false. The crop is built in a separate image, so a failed creation leaves this one unchanged.
bool C_Image::CropToRect(const RECT& rect) {
    if (!IsValid()) {
        return false;
    }
    CRect area;
    if (!area.IntersectRect(rect, GetRect())) {
        return false;
    }
    if (area == GetRect()) {
        return true;
    }
    C_Image cropped;
    if (!cropped.Create(area.Width(), area.Height(), Is24Bit(), GetPalette(), GetColorCount())) {
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(area.Width()) * BytesPerPixel();
    for (int y = area.top; y < area.bottom; ++y) {
        std::memcpy(cropped.GetPixelAddress(0, y - area.top), GetPixelAddress(area.left, y), rowBytes);
    }
    cropped.CopyDrawingColors(*this);
    Attach(cropped);
    return true;
}

// An empty mask is freed and still counts as success, so callers must check IsValid() afterwards.
// False means the cropped copy could not be made.
bool C_Image::CropMaskToBounds(CPoint& position) {
    if (!IsValid()) {
        return true;
    }
    CRect bounds;
    if (!GetMaskBounds(bounds)) {
        Free();
        return true;
    }
    if (!CropToRect(bounds)) {
        return false;
    }
    // Moves the position by what was cut off at the left and top, so the pixels stay put on the
    // canvas: a mask at (10, 20) whose first set column is 3 and row is 5 ends at (13, 25).
    position.Offset(bounds.left, bounds.top);
    return true;
}

// A mode missing from the table means replace: the new mask and its position take over. newMask
// and newPosition may be changed or taken over by the operation, so callers should not count on
// them afterwards.
bool C_Image::CombineSelection(int mode, CPoint& position, C_Image& newMask, CPoint& newPosition) {
    using Combine = bool (C_Image::*)(CPoint&, C_Image&, CPoint&);
    struct ModeOperation {
        int mode;
        Combine combine;
    };
    static constexpr ModeOperation kOperations[] = {
        {kCombineAdd, &C_Image::UnionSelection},
        {kCombineSubtract, &C_Image::SubtractSelection},
        {kCombineIntersect, &C_Image::IntersectSelection},
        {kCombineInvert, &C_Image::SubtractFromSelection},
    };
    for (const ModeOperation& operation : kOperations) {
        if (operation.mode == mode) {
            return (this->*operation.combine)(position, newMask, newPosition);
        }
    }
    Attach(newMask);
    position = newPosition;
    return true;
}

bool C_Image::CombineSelectionCropped(int mode, CPoint& position, C_Image& newMask, CPoint& newPosition) {
    if (!newMask.CropMaskToBounds(newPosition)) {
        return false;
    }
    if (!newMask.IsValid()) {
        // Adding or subtracting nothing leaves the current selection as it is. In the other modes
        // an empty new selection gives an empty result.
        if (mode != kCombineAdd && mode != kCombineSubtract) {
            Free();
        }
        return true;
    }
    return CombineSelection(mode, position, newMask, newPosition);
}

bool C_Image::UnionSelection(CPoint& position, C_Image& newMask, CPoint& newPosition) {
    if (!newMask.IsValid()) {
        return true;
    }
    if (!IsValid()) {
        Attach(newMask);
        position = newPosition;
        return true;
    }
    CRect united;
    // Masks of 20 x 20 at (10, 10) and 10 x 10 at (25, 5) unite to 25 x 25 at (10, 5), so they go
    // into the work mask at offsets (0, 5) and (15, 0).
    united.UnionRect(PlacedRect(*this, position), PlacedRect(newMask, newPosition));
    C_Image work;
    if (!work.CreateGrey(united.Width(), united.Height())) {
        return false;
    }
    // The first pass copies the current mask and the second merges the new one into it, so
    // overlapping pixels keep the bits of both.
    CombineAt(work, *this, position.x - united.left, position.y - united.top, [](BYTE, BYTE b) { return b; });
    CombineAt(work, newMask, newPosition.x - united.left, newPosition.y - united.top,
              [](BYTE a, BYTE b) { return static_cast<BYTE>(a | b); });
    position = united.TopLeft();
    Attach(work);
    return true;
}

bool C_Image::SubtractSelection(CPoint& position, C_Image& newMask, CPoint& newPosition) {
    // False means the masks do not overlap, so nothing was removed and no crop is needed.
    if (!CombineAt(*this, newMask, newPosition.x - position.x, newPosition.y - position.y,
                   [](BYTE a, BYTE b) { return static_cast<BYTE>(a & ~b); })) {
        return true;
    }
    return CropMaskToBounds(position);
}

bool C_Image::IntersectSelection(CPoint& position, C_Image& newMask, CPoint& newPosition) {
    // Bytes outside the new mask's rectangle are cleared too: the result is
    // the intersection and nothing outside it.
    const int dx = newPosition.x - position.x, dy = newPosition.y - position.y;
    CRect area;
    if (!Overlap(*this, newMask, dx, dy, area)) {
        Free();
        return true;
    }
    CombineAt(*this, newMask, dx, dy, [](BYTE a, BYTE b) { return static_cast<BYTE>(a & b); });
    // CombineAt touches the overlap alone, so the rest is cleared here before the crop looks for
    // the remaining bounds.
    ClearOutside(*this, area);
    return CropMaskToBounds(position);
}

bool C_Image::SubtractFromSelection(CPoint& position, C_Image& newMask, CPoint& newPosition) {
    // The roles are swapped: the current selection is taken out of the new mask, and what is left
    // replaces it. If nothing is left, newMask has been freed, and this selection is freed too
    // with success returned.
    const bool done = !IsValid() || newMask.SubtractSelection(newPosition, *this, position);
    if (done && newMask.IsValid()) {
        Attach(newMask);
        position = newPosition;
    } else {
        Free();
    }
    return done;
}

// Takes the smaller level, so soft edges survive. Pixels outside the overlap keep their value;
// IntersectMaskClearOutside zeroes them instead.
void C_Image::IntersectMask(const C_Image& other, int dx, int dy) {
    CombineAt(*this, other, dx, dy, [](BYTE a, BYTE b) { return std::min(a, b); });
}

bool C_Image::IntersectMaskClearOutside(const C_Image& other, int dx, int dy) {
    CRect area;
    // Without an overlap the mask is left as it was, not cleared, and false tells the caller so.
    if (!Overlap(*this, other, dx, dy, area)) {
        return false;
    }
    CombineAt(*this, other, dx, dy, [](BYTE a, BYTE b) { return std::min(a, b); });
    ClearOutside(*this, area);
    return true;
}

void C_Image::AddMaskWhereEmpty(const C_Image& other, int dx, int dy, int opacity) {
    opacity = std::clamp(opacity, 0, 255);
    CombineAt(*this, other, dx, dy, [opacity](BYTE a, BYTE b) {
        const BYTE t = pixel_blend::Multiply(opacity, b);
        // A pixel that is already set keeps its level, so existing parts of the mask are neither
        // raised nor lowered.
        return (a == 0 && t != 0) ? t : a;
    });
}

void C_Image::AddMask(const C_Image& other, int dx, int dy) {
    CombineAt(*this, other, dx, dy, [](BYTE a, BYTE b) { return pixel_blend::Screen(a, b); });
}
