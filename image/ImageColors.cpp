// Drawing colours, palette lookup and single-pixel reads of C_Image.
#include "image/Image.h"

namespace {

// Swaps the order on the way: a table entry holds blue, green, red, while a COLORREF has red in
// its low byte.
COLORREF QuadToColor(const RGBQUAD& q) {
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// The root is left out because callers compare distances and need just their order. The largest
// result, 3 * 255 * 255 = 195075, fits an int easily.
int SquaredDistance(const RGBQUAD& q, int red, int green, int blue) {
    const int db = q.rgbBlue - blue, dg = q.rgbGreen - green, dr = q.rgbRed - red;
    return db * db + dg * dg + dr * dr;
}

}  // namespace

BYTE C_Image::SetForegroundColor(COLORREF color) {
    m_foregroundColor = color;
    // The old index is the starting point of the search, so it survives a tie. On a 24-bit image
    // the search returns it unchanged and just the colour is new.
    m_foregroundIndex = FindNearestIndex(color, m_foregroundIndex);
    return m_foregroundIndex;
}

BYTE C_Image::SetBackgroundColor(COLORREF color) {
    m_backgroundColor = color;
    m_backgroundIndex = FindNearestIndex(color, m_backgroundIndex);
    return m_backgroundIndex;
}

namespace {
BYTE StoreIndex(BYTE& field, int index, int colorCount) {
    // The cut to a byte comes before the range check: 256 becomes 0, and -1 becomes 255, which is
    // kept when the table has 256 colours and otherwise turns into 0.
    const BYTE low = static_cast<BYTE>(index);
    field = low < colorCount ? low : 0;
    return field;
}
}  // namespace

BYTE C_Image::SetForegroundIndex(int index) {
    return StoreIndex(m_foregroundIndex, index, GetColorCount());
}
BYTE C_Image::SetBackgroundIndex(int index) {
    return StoreIndex(m_backgroundIndex, index, GetColorCount());
}
BYTE C_Image::SetTransparentIndex(int index) {
    return StoreIndex(m_transparentIndex, index, GetColorCount());
}

// The indices are taken over unchecked, though this image may have fewer colours than the other.
// The index getters or ValidateColorIndices put them right later.
void C_Image::CopyDrawingColors(const C_Image& other) {
    m_foregroundColor = other.m_foregroundColor;
    m_backgroundColor = other.m_backgroundColor;
    m_transparentColor = other.m_transparentColor;
    m_foregroundIndex = other.m_foregroundIndex;
    m_backgroundIndex = other.m_backgroundIndex;
    m_transparentIndex = other.m_transparentIndex;
}

// Repairs the field itself through the reference, not just the returned value, which is why the
// index getters built on it are not const.
BYTE C_Image::ValidIndex(BYTE& index) const {
    if (index >= GetColorCount()) {
        index = 0;
    }
    return index;
}

BYTE C_Image::GetForegroundIndex() {
    return ValidIndex(m_foregroundIndex);
}
BYTE C_Image::GetBackgroundIndex() {
    return ValidIndex(m_backgroundIndex);
}
BYTE C_Image::GetTransparentIndex() {
    return ValidIndex(m_transparentIndex);
}

void C_Image::ValidateColorIndices() {
    ValidIndex(m_foregroundIndex);
    ValidIndex(m_backgroundIndex);
    ValidIndex(m_transparentIndex);
}

COLORREF C_Image::TableColor(int index) const {
    const int count = GetColorCount();
    if (count == 0) {
        return 0;
    }
    // An index past the table wraps round: 20 in a table of 16 colours reads entry 4.
    return QuadToColor(GetPalette()[index % count]);
}

COLORREF C_Image::GetPaletteColor(int index) const {
    return TableColor(index);
}

COLORREF C_Image::GetForegroundColor() const {
    return Is24Bit() ? m_foregroundColor : TableColor(m_foregroundIndex);
}

COLORREF C_Image::GetBackgroundColor() const {
    return Is24Bit() ? m_backgroundColor : TableColor(m_backgroundIndex);
}

COLORREF C_Image::GetDrawingColor(int which) const {
    return which == 1 ? GetBackgroundColor() : GetForegroundColor();
}

BYTE C_Image::GetDrawingIndex(int which) {
    return which == 1 ? GetBackgroundIndex() : GetForegroundIndex();
}

// Unlike GetDrawingColor, this resets a stale index first. With index 20 and 16 colours it gives
// entry 0, where GetDrawingColor wraps to entry 4.
COLORREF C_Image::GetValidDrawingColor(int which) {
    if (Is24Bit()) {
        return GetDrawingColor(which);
    }
    return TableColor(GetDrawingIndex(which));
}

BYTE C_Image::FindNearestIndex(COLORREF color, int startIndex) const {
    const BYTE start = static_cast<BYTE>(startIndex);
    if (Is24Bit()) {
        return start;
    }
    const int red = GetRValue(color), green = GetGValue(color), blue = GetBValue(color);
    const RGBQUAD* table = GetPalette();
    // The table always holds 256 entries, so the start index is readable at any count.
    BYTE best = start;
    int bestDistance = SquaredDistance(table[start], red, green, blue);
    const int count = GetColorCount();
    for (int i = 0; i < count; ++i) {
        const int d = SquaredDistance(table[i], red, green, blue);
        // Strictly less, so the start index wins a tie and after it the lowest index. If entries 2
        // and 5 are both black and the start is 5, black stays at 5.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<BYTE>(i);
        }
    }
    return best;
}

// The 0 for a 24-bit image or a point outside is also a valid index, so a caller who must tell
// them apart has to check beforehand.
BYTE C_Image::GetPixelIndex(int x, int y) const {
    if (Is24Bit() || !GetRect().PtInRect({x, y})) {
        return 0;
    }
    return *GetPixelAddress(x, y);
}

COLORREF C_Image::GetPixelColor(int x, int y) const {
    if (!GetRect().PtInRect({x, y})) {
        return 0;
    }
    const BYTE* p = GetPixelAddress(x, y);
    if (Is24Bit()) {
        return RGB(p[2], p[1], p[0]);
    }
    return QuadToColor(GetPalette()[*p]);
}

void C_Image::FillWithDrawingColor(int which) {
    if (Is24Bit()) {
        FillColor(GetDrawingColor(which));
    } else {
        FillIndex(GetDrawingIndex(which));
    }
}
