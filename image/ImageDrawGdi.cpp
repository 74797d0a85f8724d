// Drawing through GDI masks: shapes, strokes and text are drawn white on black
// into a mono bitmap of the image's size, read back as a grey mask and then
// painted into the image in a colour.
#include <algorithm>

#include "image/ImageDraw.h"
#include "image/PixelBlend.h"
#include "platform/gdi/DC.h"

namespace {

// A mask with its drawing context; the context is closed before the read-back.
struct MaskDrawing {
    // Begin makes this a black grey image of the target's size, and it holds the drawn shape only
    // after ReadBack.
    C_Image mask;
    // Null before Begin and again after ReadBack, so all drawing has to happen between those two
    // calls.
    std::unique_ptr<CDC> dc;
    CBitmap bitmap;
    CPen pen;
    CBrush brush;

    // The white pen of the given width (and the solid white brush when filled).
    bool Begin(const C_Image& target, int penWidth, bool filled) {
        // The bitmap is already selected and filled black when this returns, so whatever is not
        // drawn later reads back as zero.
        if (!mask.BeginMaskDrawing(target, dc, bitmap))
            return false;
        if (!pen.CreatePen(PS_SOLID, penWidth, 0x00FFFFFF))
            return false;
        dc->SelectObject(&pen);
        // Without a brush the shape is only outlined.
        if (filled && brush.CreateSolidBrush(0x00FFFFFF))
            dc->SelectObject(&brush);
        else
            dc->SelectObject(GetStockBrush(NULL_BRUSH));
        return true;
    }

    bool ReadBack(bool asMask) {
        // GDI requires that a bitmap is not selected into a device context while GetDIBits reads
        // it, so it is released and the context closed before the read.
        dc->SelectObject(nullptr);
        dc.reset();
        return asMask ? mask.FromBitmapAsMask(&bitmap) : mask.FromBitmap(&bitmap);
    }
};

// Draws a point list whose PT_MOVETO types (close flag aside) start figures.
void DrawTypedPoints(CDC& dc, int count, const POINT* points, const BYTE* types) {
    for (int i = 0; i < count; ++i) {
        // The close flag is masked off first, so a move that carries it still starts a figure. The
        // flag itself draws no closing edge, and every other type, curve points included, gives a
        // straight line. The first type should be a move, or the first line starts at the
        // context's current position.
        if ((types[i] & ~PT_CLOSEFIGURE) == PT_MOVETO)
            dc.MoveTo(points[i].x, points[i].y);
        else
            dc.LineTo(points[i].x, points[i].y);
    }
}

}  // namespace

// Gives the caller a context with a black bitmap of this image's size selected into it. The
// image's own pixels are not copied. On failure the context is null.
bool C_Image::CreateDrawingDC(std::unique_ptr<CDC>& dc, CBitmap& bitmap) {
    if (!IsValid())
        return false;
    int w = 0, h = 0;
    GetSize(w, h);
    dc = CDC::CreateCompatibleDC(nullptr);
    if (!dc)
        return false;
    CBrush* black = GetStockBrush(BLACK_BRUSH);
    // The bitmap is created while the new context is still untouched: a fresh GDI memory context
    // is monochrome, and a bitmap compatible with it is too.
    if (!black || !bitmap.CreateCompatibleBitmap(dc.get(), w, h)) {
        dc.reset();
        return false;
    }
    dc->SelectObject(&bitmap);
    if (!dc->GetPainter() || !dc->FillRect(RECT{0, 0, w, h}, black)) {
        // The bitmap is deselected before it is deleted, because GDI does not delete a bitmap that
        // a context still holds.
        dc->SelectObject(nullptr);
        bitmap.DeleteObject();
        dc.reset();
        return false;
    }
    return true;
}

// Turns this object into the empty mask for the given image; any content it had is replaced. On
// failure it is freed, so a caller never goes on with a half-prepared mask.
bool C_Image::BeginMaskDrawing(const C_Image& image, std::unique_ptr<CDC>& dc, CBitmap& bitmap) {
    int w = 0, h = 0;
    if (image.IsValid())
        image.GetSize(w, h);
    if (!image.IsValid() || !CreateGrey(w, h) || !CreateDrawingDC(dc, bitmap)) {
        Free();
        return false;
    }
    return true;
}

// Unlike CreateDrawingDC, this works with the caller's context: the bitmap takes that context's
// format and is left unselected.
bool C_Image::CreateDrawingBitmap(CDC* dc, CBitmap& bitmap) {
    if (!IsValid() || dc == nullptr)
        return false;
    int w = 0, h = 0;
    GetSize(w, h);
    if (!bitmap.CreateCompatibleBitmap(dc, w, h))
        return false;
    // The earlier bitmap goes back in after the fill, whether or not it succeeded, which keeps the
    // caller's context as it was and leaves the new bitmap free to be deleted or selected
    // elsewhere.
    CBitmap* previous = dc->SelectObject(&bitmap);
    const bool filled = dc->FillRect(RECT{0, 0, w, h}, GetStockBrush(BLACK_BRUSH));
    dc->SelectObject(previous);
    if (!filled) {
        bitmap.DeleteObject();
        return false;
    }
    return true;
}

// Reads into the existing pixels and never resizes, so the image must already be valid and not
// 24-bit.
bool C_Image::FromBitmap(CBitmap* bitmap) {
    if (!IsValid() || Is24Bit() || bitmap == nullptr || !bitmap->IsValid())
        return false;
    int w = 0, h = 0;
    GetSize(w, h);
    const int bitmapHeight = bitmap->GetSize().cy;
    // A bitmap smaller than this image lands at its top-left; the rest is cleared.
    if (bitmap->GetSize().cx != w || bitmapHeight != h)
        ClearBits();
    // With an image 100 rows high and a bitmap of 150, rows is 100 and the read starts at scan 50,
    // which skips the bitmap's bottom 50 rows. With a bitmap of 60, it starts at scan 0 and fills
    // image rows 0 to 59.
    const int rows = std::min(h, bitmapHeight);
    // Scans count from the bottom: the bitmap's bottom row goes to row rows - 1 from the top.
    if (GetDIBits(bitmap, bitmapHeight - rows, rows, GetPixelAddress(0, rows - 1), GetBitmapInfo()) == 0)
        return false;
    return ConvertToGrey();
}

bool C_Image::FromBitmapAsMask(CBitmap* bitmap) {
    if (bitmap == nullptr || !bitmap->IsValid())
        return false;
    const CSize size = bitmap->GetSize();
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    int w = 0, h = 0;
    if (IsValid())
        GetSize(w, h);
    // A grey image at least as large as the bitmap is kept with its size, and FromBitmap clears
    // what the bitmap does not cover. In all other cases the image is recreated at the bitmap's
    // size.
    if (!(IsValid() && !Is24Bit() && IsGrey() && w >= size.cx && h >= size.cy)) {
        if (!CreateGrey(size.cx, size.cy))
            return false;
    }
    return FromBitmap(bitmap);
}

void PaintTwoColorMask(C_Image& image, const RECT& rect, const C_Image& mask, int backgroundMode,
                       COLORREF textColor, COLORREF boxColor, int alpha) {
    // Both images are walked with the same coordinates, so a size mismatch ends the call without
    // painting.
    if (!image.IsValid() || !image.Is24Bit() || !mask.IsValid() || mask.Is24Bit() || !image.IsSameSize(mask))
        return;
    RECT area;
    image.ClipToImage(rect.left, rect.top, rect.right, rect.bottom, area);
    BYTE text[3], box[3];
    ColorRefToBgr(text, textColor);
    ColorRefToBgr(box, boxColor);
    for (int row = area.top; row < area.bottom; ++row) {
        BYTE* p = image.GetPixelAddress(area.left, row);
        const BYTE* m = mask.GetPixelAddress(area.left, row);
        // The two pointers advance together, three bytes per image pixel and one per mask byte.
        for (int column = area.left; column < area.right; ++column, p += 3, ++m) {
            if (*m != 0)
                BlendPixelBgr(p, p, text, alpha);
            else if (backgroundMode != TRANSPARENT)
                BlendPixelBgr(p, p, box, alpha);
        }
    }
}

bool C_Image::DrawTextMask(const std::string& text, RECT rect, UINT format, CFont* font, int backgroundMode,
                           COLORREF textColor, COLORREF boxColor, int alpha) {
    if (!IsValid())
        return false;
    C_Image mask;
    std::unique_ptr<CDC> dc;
    CBitmap bitmap;
    if (!mask.BeginMaskDrawing(*this, dc, bitmap))
        return false;
    dc->SetTextColor(0x00FFFFFF);
    dc->SetBkColor(0);
    // The mask must hold glyph pixels only, so the context is transparent whatever backgroundMode
    // says; that mode is applied later, in PaintTwoColorMask.
    dc->SetBkMode(TRANSPARENT);
    if (font != nullptr)
        dc->SelectObject(font);
    const int height = dc->DrawText(text, rect, format);
    dc->SelectObject(nullptr);
    dc.reset();
    if (!mask.FromBitmap(&bitmap))
        return false;
    // Only as many rows as DrawText reports are painted, not the whole rect: with top 10 and
    // height 16 the box colour covers rows 10 to 25. An image that is not 24-bit is filled through
    // the mask instead, and the two colours, the background mode and alpha have no effect.
    if (Is24Bit())
        PaintTwoColorMask(*this, RECT{rect.left, rect.top, rect.right, rect.top + height}, mask,
                          backgroundMode, textColor, boxColor, alpha);
    else
        FillRectMasked(255, &mask, 0, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    return true;
}

bool C_Image::DrawThickLine(int x1, int y1, int x2, int y2, int which, int penWidth, bool antiAlias) {
    MaskDrawing drawing;
    if (!IsValid() || !drawing.Begin(*this, penWidth, false))
        return false;
    drawing.dc->MoveTo(x1, y1);
    drawing.dc->LineTo(x2, y2);
    if (!drawing.ReadBack(false))
        return false;
    // Smoothing is skipped for images that are neither RGB nor grey, so there the stroke keeps its
    // hard edge.
    if (antiAlias && IsRgbOrGrey())
        drawing.mask.AntiAliasMask();
    FillRectMasked(255, &drawing.mask, which, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    return true;
}

bool C_Image::DrawShape(ShapeKind kind, int left, int top, int right, int bottom, int which, int penWidth,
                        bool filled, bool antiAlias) {
    MaskDrawing drawing;
    if (!IsValid() || !drawing.Begin(*this, penWidth, filled))
        return false;
    switch (kind) {
        case kShapeRectangle:
            drawing.dc->Rectangle(left, top, right, bottom);
            break;
        case kShapeRoundedRectangle: {
            // A quarter of the shorter side: a 100 by 40 rectangle gives 10. GDI takes this as the
            // full width and height of the corner ellipse, so each corner curves over 5 pixels.
            const int r = std::min((bottom - top) / 4, (right - left) / 4);
            drawing.dc->RoundRect(left, top, right, bottom, r, r);
            break;
        }
        case kShapeEllipse:
            drawing.dc->Ellipse(left, top, right, bottom);
            break;
        // An unknown kind draws nothing; the mask stays black and the call still goes on to
        // succeed.
        default:
            break;
    }
    if (!drawing.ReadBack(false))
        return false;
    if (antiAlias && IsRgbOrGrey())
        drawing.mask.AntiAliasMask();
    FillRectMasked(255, &drawing.mask, which, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    return true;
}

bool C_Image::DrawRectangleShape(int left, int top, int right, int bottom, int which, int penWidth,
                                 bool filled, bool antiAlias) {
    return DrawShape(kShapeRectangle, left, top, right, bottom, which, penWidth, filled, antiAlias);
}

bool C_Image::DrawEllipseShape(int left, int top, int right, int bottom, int which, int penWidth, bool filled,
                               bool antiAlias) {
    return DrawShape(kShapeEllipse, left, top, right, bottom, which, penWidth, filled, antiAlias);
}

bool C_Image::StrokePolylineBounds(int count, const POINT* points, const BYTE* types, int which, int penWidth,
                                   RECT* bounds, bool antiAlias) {
    if (!IsValid() || count < 1 || points == nullptr || types == nullptr)
        return false;
    MaskDrawing drawing;
    if (!drawing.Begin(*this, penWidth, false))
        return false;
    DrawTypedPoints(*drawing.dc, count, points, types);
    // The mask already is grey and has the bitmap's size, so FromBitmapAsMask reuses it rather
    // than creating another.
    if (!drawing.ReadBack(true))
        return false;
    if (antiAlias && IsRgbOrGrey())
        drawing.mask.AntiAliasMask();
    FillRectMasked(255, &drawing.mask, which, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    if (bounds != nullptr) {
        // The box starts at the first point, which the count check above guarantees. It comes from
        // the points, not from the painted pixels.
        RECT box{points[0].x, points[0].y, points[0].x, points[0].y};
        for (int i = 1; i < count; ++i) {
            box.left = std::min(box.left, points[i].x);
            box.top = std::min(box.top, points[i].y);
            box.right = std::max(box.right, points[i].x);
            box.bottom = std::max(box.bottom, points[i].y);
        }
        int w = 0, h = 0;
        GetSize(w, h);
        // The margin covers the pen's reach around the points. For x from 10 to 50, pen width 3
        // and image width 52, grow is 4, left becomes 6 and right is cut from 54 to 51, the last
        // column. Points wholly outside the image can give a right below left, so callers must
        // allow for an empty result.
        const int grow = penWidth + 1;
        bounds->left = std::max<LONG>(box.left - grow, 0);
        bounds->top = std::max<LONG>(box.top - grow, 0);
        bounds->right = std::min<LONG>(box.right + grow, w - 1);
        bounds->bottom = std::min<LONG>(box.bottom + grow, h - 1);
    }
    return true;
}

bool C_Image::StrokePolyline(C_Image& strokeMask, COLORREF color, int maskValue, int penWidth, int count,
                             const POINT* points, const BYTE* types, bool antiAlias) {
    if (!IsValid() || count < 1 || points == nullptr || types == nullptr)
        return false;
    MaskDrawing drawing;
    if (!drawing.Begin(*this, penWidth, false))
        return false;
    DrawTypedPoints(*drawing.dc, count, points, types);
    if (!drawing.ReadBack(false))
        return false;
    // The foreground colour set here stays on the image after the call.
    SetForegroundColor(color);
    FillRectMasked(255, &drawing.mask, 0, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    // The stroke mask is optional: the image is already painted, so an invalid one still counts as
    // success.
    if (!strokeMask.IsValid())
        return true;
    strokeMask.SetForegroundIndex(255);
    strokeMask.FillRectMasked(255, &drawing.mask, 0, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
    if (maskValue != 255)
        strokeMask.ReplaceValue(255, maskValue);
    // Smoothing comes last because ReplaceValue looks for exactly 255, and softened edge values
    // would be missed. It affects only the stroke mask; the image was painted with the hard-edged
    // one.
    if (antiAlias)
        strokeMask.AntiAliasMask();
    return true;
}
