// Compositing: background, layers tile by tile, the floating selection, the
// pending redraw rectangle and its bands, and the single-layer renders.

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/Sizes.h"
#include "document/LayerBlend.h"
#include "document/LayeredImage.h"
#include "image/BlendTables.h"
#include "image/PixelBlend.h"
#include "platform/ParallelRows.h"

namespace {

// Rounds v up to the next multiple of step. The remainder is made non-negative first because %
// keeps the sign of v: for v = -5 and step = 4, -5 % 4 is -1, r becomes 3 and the result is -4;
// for v = 5, r is 1 and the result is 8. The step must be positive.
int CeilToStep(int v, int step) {
    const int r = ((v % step) + step) % step;
    return r ? v + (step - r) : v;
}

// The grid pixels lo, lo + step, ... below hi, lo rounded up to the grid.
struct Span {
    int first = 0;
    int count = 0;
};
Span GridSpan(int lo, int hi, int step) {
    Span s;
    s.first = CeilToStep(lo, step);
    // Rounds the count up so that the last grid pixel below hi is included. With lo = 5, hi = 17
    // and step = 4, first is 8 and the count is (17 - 8 + 3) / 4 = 3, for pixels 8, 12 and 16.
    s.count = hi > s.first ? (hi - s.first + step - 1) / step : 0;
    return s;
}

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet collapse to zero width or height, so right - left and bottom -
    // top are never negative in the result.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// Together with Intersect this gives the containment test used below: area lies inside X exactly
// when Intersect(area, X) equals area.
bool EqualRects(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// An invalid image gives an empty rectangle at the position, so intersecting with it leaves
// nothing to draw.
RECT ImageRectAt(const C_Image& image, POINT at) {
    int w = 0, h = 0;
    if (image.IsValid())
        image.GetSize(w, h);
    return {at.x, at.y, at.x + w, at.y + h};
}

// Clips the rectangle to the image first, so callers may pass one that reaches past its edges.
void FillRectWithColor(C_Image& image, const RECT& rect, COLORREF color) {
    if (!image.IsValid())
        return;
    const RECT r = Intersect(rect, ImageRectAt(image, {0, 0}));
    if (IsEmptyRect(r))
        return;
    if (image.Is24Bit()) {
        BYTE bgr[3];
        ColorRefToBgr(bgr, color);
        const std::size_t bytes = 3 * static_cast<std::size_t>(r.right - r.left);
        // Equal blue, green and red bytes make the whole row one repeated byte value, so memset
        // can write it without building a pattern.
        if (bgr[0] == bgr[1] && bgr[1] == bgr[2]) {
            for (int y = r.top; y < r.bottom; ++y)
                std::memset(image.GetPixelAddress(r.left, y), bgr[0], bytes);
            return;
        }
        // One row pixel by pixel, the others copied from it.
        BYTE* first = image.GetPixelAddress(r.left, r.top);
        for (std::size_t i = 0; i < bytes; i += 3) {
            first[i] = bgr[0];
            first[i + 1] = bgr[1];
            first[i + 2] = bgr[2];
        }
        for (int y = r.top + 1; y < r.bottom; ++y)
            std::memcpy(image.GetPixelAddress(r.left, y), first, bytes);
    } else {
        // An indexed image cannot hold an arbitrary colour, so the palette entry that
        // FindNearestIndex picks stands in for it and each pixel takes one byte.
        const BYTE index = image.FindNearestIndex(color, 0);
        for (int y = r.top; y < r.bottom; ++y)
            std::fill_n(image.GetPixelAddress(r.left, y), r.right - r.left, index);
    }
}

// A plane read for canvas pixel X at ((X - origin.x) / scale).
struct Plane {
    const C_Image* image = nullptr;
    POINT origin{0, 0};
    // Canvas pixels per plane pixel. It is 1 for a plane at full size and equal to the render step
    // for the tile buffers, which hold one sample per grid pixel: with origin 8 and scale 4,
    // canvas pixel 16 is column 2.
    int scale = 1;
    bool clipped = false;  // pixels outside the image read as 255 (masks)
};

// Blends the grid pixels of the canvas area into the target. The target is
// the canvas at full size (written in place) or, reduced, at 1 / step.
void BlendPlanes(C_Image& target, C_Image* alphaTarget, RECT area, int step, bool reduced,
                 const Plane& pixels, int transparentIndex, const Plane& alpha, const Plane* mask,
                 const LayerBlendSetup& setup) {
    // Never read outside the pixel and alpha planes, nor write outside the target.
    auto planeRect = [&](const Plane& p) {
        RECT r = ImageRectAt(*p.image, {0, 0});
        return RECT{p.origin.x + r.left * p.scale, p.origin.y + r.top * p.scale,
                    p.origin.x + r.right * p.scale, p.origin.y + r.bottom * p.scale};
    };
    // Pixels and alpha must both exist for a pixel to be blended, so the area shrinks to the
    // overlap of the two planes. A mask does not shrink it: a clipped mask is padded with 255, and
    // an unclipped one has to cover the area already.
    area = Intersect(area, planeRect(pixels));
    area = Intersect(area, planeRect(alpha));
    RECT targetRect = ImageRectAt(target, {0, 0});
    // The area is in canvas pixels, so the bounds of a reduced target are scaled up before
    // clipping: a target 100 pixels wide at step 4 stands for canvas columns 0 to 399.
    if (reduced)
        targetRect = {0, 0, targetRect.right * step, targetRect.bottom * step};
    area = Intersect(area, targetRect);
    // An invalid alpha target is treated like none at all. A valid one also limits the area, since
    // its rows are written with the same coordinates as the colour rows.
    if (alphaTarget && alphaTarget->IsValid()) {
        RECT a = ImageRectAt(*alphaTarget, {0, 0});
        if (reduced)
            a = {0, 0, a.right * step, a.bottom * step};
        area = Intersect(area, a);
    } else {
        alphaTarget = nullptr;
    }
    // From here on all positions are multiples of step. That is what makes the divisions by step
    // below exact, and it makes neighbouring calls agree on which pixels belong to the grid.
    const Span xs = GridSpan(area.left, area.right, step);
    const Span ys = GridSpan(area.top, area.bottom, step);
    if (xs.count <= 0 || ys.count <= 0)
        return;
    const bool indexed = !pixels.image->Is24Bit();
    const RGBQUAD* palette = indexed ? pixels.image->GetPalette() : nullptr;
    const int bpp = indexed ? 1 : 3;
    // Bytes between two samples. A plane at scale 1 skips step pixels at a time, while a tile
    // buffer with scale equal to step is read pixel after pixel. With step 4 a 24-bit layer
    // advances 12 bytes and a 24-bit tile buffer 3.
    const int sStride = bpp * (step / pixels.scale);
    const int aStride = step / alpha.scale;
    // A reduced target is packed tightly. A target at canvas size is written only at the grid
    // pixels, and the pixels between them keep their old contents.
    const int dStride = reduced ? 3 : 3 * step;
    const int daStride = reduced ? 1 : step;
    int maskW = 0, maskH = 0;
    if (mask && mask->clipped)
        mask->image->GetSize(maskW, maskH);
    auto blendRows = [&](int firstRow, int endRow) {
        // The buffer is local to the call because blendRows may run for several bands at once, and
        // each band needs its own row.
        std::vector<BYTE> maskRow;
        if (mask && mask->clipped)
            maskRow.resize(static_cast<std::size_t>(xs.count));
        for (int j = firstRow; j < endRow; ++j) {
            const int y = ys.first + j * step;
            const int tx = reduced ? xs.first / step : xs.first;
            const int ty = reduced ? y / step : y;
            BYTE* d = target.GetPixelAddress(tx, ty);
            BYTE* da = alphaTarget ? alphaTarget->GetPixelAddress(tx, ty) : nullptr;
            const BYTE* s = pixels.image->GetPixelAddress((xs.first - pixels.origin.x) / pixels.scale,
                                                          (y - pixels.origin.y) / pixels.scale);
            const BYTE* a = alpha.image->GetPixelAddress((xs.first - alpha.origin.x) / alpha.scale,
                                                         (y - alpha.origin.y) / alpha.scale);
            const BYTE* m = nullptr;
            int mStride = 1;
            // A clipped mask may lie anywhere relative to the area, so its samples are gathered
            // into a full row with 255 wherever the mask has no pixel. The gathered row is dense,
            // which is why mStride stays 1. This branch does not use the plane's scale and expects
            // a mask at full size.
            if (mask && mask->clipped) {
                const int my = y - mask->origin.y;
                if (my >= 0 && my < maskH) {
                    const BYTE* row = mask->image->GetPixelAddress(0, my);
                    for (int i = 0; i < xs.count; ++i) {
                        const int mx = xs.first + i * step - mask->origin.x;
                        maskRow[i] = mx >= 0 && mx < maskW ? row[mx] : 255;
                    }
                } else {
                    std::fill(maskRow.begin(), maskRow.end(), BYTE{255});
                }
                m = maskRow.data();
            } else if (mask) {
                m = mask->image->GetPixelAddress((xs.first - mask->origin.x) / mask->scale,
                                                 (y - mask->origin.y) / mask->scale);
                mStride = step / mask->scale;
            }
            BlendLayerRow(setup, xs.count, d, dStride, da, daStride, s, sStride, palette, transparentIndex, a,
                          aStride, m, mStride);
        }
    };
    // Dissolve draws from the shared random sequence in row order, and a
    // plane that is also the target must be read and written in that order:
    // both stay on one thread so the pixels never depend on the bands.
    auto same = [](const C_Image* x, const C_Image* y) {
        // Images are compared by their pixel memory and not by object address. The null check
        // keeps two images without bits from counting as the same.
        return x != nullptr && y != nullptr && x->GetBits() != nullptr && x->GetBits() == y->GetBits();
    };
    const bool inOrder = setup.dissolve || same(pixels.image, &target) || same(alpha.image, &target) ||
                         (mask && same(mask->image, &target)) || same(pixels.image, alphaTarget) ||
                         same(alpha.image, alphaTarget) || (mask && same(mask->image, alphaTarget));
    // The row figure passed to ParallelRows falls as rows get wider: 256 columns give 16384 / 256
    // = 64, and max keeps it at 1 for rows of more than 16384 columns. The count cannot be zero
    // here because empty spans returned earlier.
    if (inOrder)
        blendRows(0, ys.count);
    else
        ParallelRows(ys.count, std::max(1, 16384 / xs.count), blendRows);
}

}  // namespace

// Pending redraw and invalidation.

void C_LayeredImage::AddPendingRedraw(int left, int top, int right, int bottom) {
    // The stored rectangle reaches 32 pixels further right and down than the one passed in. Adding
    // (0, 20, 30, 90) to a pending (10, 10, 82, 82) turns the new one into (0, 20, 62, 122) and
    // the union into (0, 10, 82, 122).
    right += 32;
    bottom += 32;
    // m_pendingTop doubles as the flag for an empty state. While it holds kNothingPending the
    // other three edges are stale, so they must be replaced here and not merged.
    if (m_pendingTop == kNothingPending) {
        m_pendingTop = top;
        m_pendingBottom = bottom;
        m_pendingLeft = left;
        m_pendingRight = right;
        return;
    }
    m_pendingTop = std::min(m_pendingTop, top);
    m_pendingLeft = std::min(m_pendingLeft, left);
    m_pendingBottom = std::max(m_pendingBottom, bottom);
    m_pendingRight = std::max(m_pendingRight, right);
}

// Copies the edges as they are. When nothing is pending, rect.top is kNothingPending and the other
// edges mean nothing, so callers have to test the top first.
void C_LayeredImage::GetPendingRect(RECT& rect) const {
    rect = {m_pendingLeft, m_pendingTop, m_pendingRight, m_pendingBottom};
}

// Records the area for a later Render and, with notify set, tells the document's views. The views
// get the rectangle as passed, without the margin that AddPendingRedraw adds. With notify FALSE
// the area is only recorded, and no document is needed.
void C_LayeredImage::InvalidateRectNotify(int left, int top, int right, int bottom, BOOL notify) {
    if (notify && !m_pDocument) {
        // A file preview has no views to feed: nothing is ever pending.
        m_pendingTop = kNothingPending;
        return;
    }
    AddPendingRedraw(left, top, right, bottom);
    if (notify)
        m_pDocument->InvalidateViews(RECT{left, top, right, bottom});
}

// Takes a rectangle relative to the selection and moves it by m_selectionOffset into image
// coordinates.
void C_LayeredImage::InvalidateRect(const RECT& rect) {
    InvalidateRectNotify(rect.left + m_selectionOffset.x, rect.top + m_selectionOffset.y,
                         rect.right + m_selectionOffset.x, rect.bottom + m_selectionOffset.y, TRUE);
}

// A given rect is relative to the layer's own top left corner and is shifted by its position; a
// null rect stands for the layer's whole bounds. An index without a layer is ignored.
void C_LayeredImage::InvalidateLayer(int index, const RECT* rect) {
    C_ImageLayer* layer = m_layers.GetAt(index);
    if (!layer)
        return;
    RECT r;
    if (rect) {
        const POINT p = layer->GetPosition();
        r = {rect->left + p.x, rect->top + p.y, rect->right + p.x, rect->bottom + p.y};
    } else {
        layer->GetBounds(r);
    }
    InvalidateRectNotify(r.left, r.top, r.right, r.bottom, TRUE);
}

void C_LayeredImage::InvalidateAll() {
    InvalidateRectNotify(m_canvas.left, m_canvas.top, m_canvas.right, m_canvas.bottom, TRUE);
}

void C_LayeredImage::RedrawSelection(BOOL refreshOutline) {
    if (m_selectionState == kSelectionNone || !m_selectionMask.IsValid())
        return;
    int w = 0, h = 0;
    m_selectionMask.GetSize(w, h);
    // The area is one pixel larger than the mask to the right and below.
    InvalidateRectNotify(m_selectionOffset.x, m_selectionOffset.y, m_selectionOffset.x + w + 1,
                         m_selectionOffset.y + h + 1, TRUE);
    if (refreshOutline)
        UpdateSelectionOutline();
}

// Renders at most one band of kBandRows rows per call and moves m_pendingTop down past it, so a
// large redraw is spread over several calls. The caller repeats the call until nothing is pending.
void C_LayeredImage::FlushPendingRedraw(BOOL skipWhileViewsBusy) {
    if (m_pendingTop == kNothingPending)
        return;
    if (skipWhileViewsBusy && m_pDocument && m_pDocument->HasInvalidViews())
        return;
    int width = 0, height = 0;
    GetCanvasDimensions(width, height);
    // The pending rectangle can reach outside the canvas, through its margin or through layers
    // that stick out, so its edges are brought back first. The bottom edge is not clamped here;
    // the band limits below take care of it.
    if (m_pendingTop < 0)
        m_pendingTop = 0;
    if (m_pendingTop >= height)
        m_pendingTop = height - 1;
    if (m_pendingLeft < 0)
        m_pendingLeft = 0;
    if (m_pendingLeft >= width)
        m_pendingLeft = width - 1;
    if (m_pendingRight < 0)
        m_pendingRight = 0;
    if (m_pendingRight > width)
        m_pendingRight = width;
    const int top = m_pendingTop;
    int bottom = top + kBandRows;
    // The canvas edge is tested before the pending bottom because the pending bottom may lie
    // beyond the canvas. Either limit makes this the last band, and the pending state is cleared
    // before Render runs.
    if (bottom > height) {
        bottom = height;
        m_pendingTop = kNothingPending;
    } else if (bottom > m_pendingBottom) {
        bottom = m_pendingBottom;
        m_pendingTop = kNothingPending;
    } else {
        // When the band ends exactly on the pending bottom the area still counts as pending. The
        // next call then finds it used up and clears it.
        m_pendingTop = bottom;
    }
    if (bottom > top)
        Render(m_composite, &m_compositeAlpha, RECT{m_pendingLeft, top, m_pendingRight, bottom}, 1, TRUE,
               TRUE, TRUE);
}

// Copies the part of rect inside the canvas to the top left corner of destination, taking one
// pixel in step both ways. Stale parts of the composite are rendered first, so a view can paint
// before FlushPendingRedraw has worked through its bands.
void C_LayeredImage::CopyCompositeToView(C_Image& destination, const RECT& rect, int step) {
    if (step < 1)
        step = 1;
    const RECT r = Intersect(rect, m_canvas);
    if (IsEmptyRect(r) || !destination.IsValid())
        return;
    const C_Image* source = &m_composite;
    // During playback the current frame is shown in place of the composite, and pending areas stay
    // pending.
    if (m_pPlaybackToken) {
        source = &m_playbackFrame;
    } else if (m_pendingTop != kNothingPending) {
        const RECT pending{m_pendingLeft, m_pendingTop, m_pendingRight, m_pendingBottom};
        const RECT both = Intersect(pending, r);
        if (!IsEmptyRect(both)) {
            Render(m_composite, &m_compositeAlpha, both, step, TRUE, TRUE, TRUE);
            // The pending state is dropped only when the whole pending rectangle was rendered at
            // full size. With a larger step Render refreshes only the grid pixels, and a partial
            // overlap leaves the rest stale. A pending rectangle that reaches past the canvas
            // never matches, because r was clipped to it.
            if (step == 1 && both.left == pending.left && both.top == pending.top &&
                both.right == pending.right && both.bottom == pending.bottom)
                m_pendingTop = kNothingPending;
        }
    }
    if (!source->IsValid() || !source->Is24Bit() || !destination.Is24Bit())
        return;
    int sw = 0, sh = 0, dw = 0, dh = 0;
    source->GetSize(sw, sh);
    destination.GetSize(dw, dh);
    const RECT s = Intersect(r, RECT{0, 0, sw, sh});
    // The division rounds down, so a trailing part narrower than step is dropped: 10 pixels at
    // step 4 give 2 columns. Sampling starts exactly at s.left and s.top, while Render with step >
    // 1 writes multiples of step, so the two line up when rect starts on such a multiple.
    int columns = (s.right - s.left) / step;
    int rows = (s.bottom - s.top) / step;
    columns = std::min(columns, dw);
    rows = std::min(rows, dh);
    for (int j = 0; j < rows; ++j) {
        const BYTE* from = source->GetPixelAddress(s.left, s.top + j * step);
        BYTE* to = destination.GetPixelAddress(0, j);
        if (step == 1) {
            std::copy_n(from, static_cast<std::size_t>(columns) * 3, to);
        } else {
            for (int i = 0; i < columns; ++i, from += 3 * step, to += 3) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
            }
        }
    }
}

// Canvas and composite.

void C_LayeredImage::GetCanvasDimensions(int& width, int& height) const {
    width = m_canvas.right - m_canvas.left;
    height = m_canvas.bottom - m_canvas.top;
}

// Existing buffers are kept when they are at least as large as the new canvas, so shrinking
// allocates nothing and the composite may be larger than the canvas. Code that needs the canvas
// size must use GetCanvasDimensions and not the size of m_composite. Nothing is rendered here.
BOOL C_LayeredImage::SetCanvasRect(const RECT& rect) {
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    auto fits = [&](const C_Image& image) {
        if (!image.IsValid())
            return false;
        int iw = 0, ih = 0;
        image.GetSize(iw, ih);
        return iw >= w && ih >= h;
    };
    bool ok = true;
    if (!fits(m_composite)) {
        m_composite.Free();
        ok = m_composite.Create(w, h, true, nullptr, 0);
    }
    if (ok && !fits(m_compositeAlpha)) {
        m_compositeAlpha.Free();
        ok = m_compositeAlpha.CreateGrey(w, h);
    }
    // The two buffers stand or fall together: if either cannot be created, both are freed. The
    // canvas rectangle is still taken over, and the FALSE result tells the caller that there is no
    // composite.
    if (!ok) {
        m_composite.Free();
        m_compositeAlpha.Free();
    }
    m_canvas = rect;
    return m_composite.IsValid() ? TRUE : FALSE;
}

// Shifts all layers by the same amount so that none starts left of or above the origin, which
// keeps their relative positions. It returns the size needed to hold them, but leaves m_canvas
// alone and invalidates nothing.
RECT C_LayeredImage::NormalizeLayerOrigin(RECT* out) {
    // Starting from an empty rectangle at the origin keeps the origin inside the union, so left
    // and top are never positive. One layer at (-10, 5, 90, 60) gives the union (-10, 0, 90, 60),
    // a shift of 10 and 0, and the result (0, 0, 100, 60).
    RECT u{0, 0, 0, 0};
    for (int i = 0; i < m_layers.GetCount(); ++i) {
        RECT b;
        m_layers.GetAt(i)->GetBounds(b);
        u = {std::min(u.left, b.left), std::min(u.top, b.top), std::max(u.right, b.right),
             std::max(u.bottom, b.bottom)};
    }
    if (u.left < 0 || u.top < 0) {
        const int dx = -std::min(u.left, 0);
        const int dy = -std::min(u.top, 0);
        for (int i = 0; i < m_layers.GetCount(); ++i) {
            C_ImageLayer* layer = m_layers.GetAt(i);
            const POINT p = layer->GetPosition();
            layer->MoveTo(p.x + dx, p.y + dy);
        }
    }
    const RECT result{0, 0, u.right - u.left, u.bottom - u.top};
    if (out)
        *out = result;
    return result;
}

// Stops at the first layer that cannot grow. Layers before it have been grown already and stay so.
BOOL C_LayeredImage::ExtendLayersToCanvas() {
    for (int i = 0; i < m_layers.GetCount(); ++i)
        if (!m_layers.GetAt(i)->GrowToCanvas())
            return FALSE;
    return TRUE;
}

void C_LayeredImage::FillWithBackground(C_Image& image, const RECT& rect) const {
    if (!image.IsValid())
        return;
    // The image is also told the background colour, even where the rectangle misses it and no
    // pixel is filled.
    image.SetBackgroundColor(m_backgroundColor);
    FillRectWithColor(image, rect, m_backgroundColor);
}

void C_LayeredImage::ShowAllLayers() {
    for (int i = 0; i < m_layers.GetCount(); ++i)
        m_layers.GetAt(i)->GetProps()->m_visible = 1;
    InvalidateAll();
}

// An index out of range is refused before the loop, which would otherwise hide every layer.
void C_LayeredImage::ShowOnlyLayer(int index) {
    if (index < 0 || index >= m_layers.GetCount())
        return;
    for (int i = 0; i < m_layers.GetCount(); ++i)
        m_layers.GetAt(i)->GetProps()->m_visible = i == index ? 1 : 0;
    InvalidateAll();
}

void C_LayeredImage::SetBackgroundColor(COLORREF color) {
    m_backgroundColor = color;
    InvalidateAll();
}

// Both playback images must have exactly the canvas size, unlike the composite, which may be
// larger. If one of them cannot be created both are freed, so playback never starts with half of
// the pair.
BOOL C_LayeredImage::EnsurePlaybackImages() {
    int w = 0, h = 0;
    GetCanvasDimensions(w, h);
    auto ready = [&](C_Image& image) {
        if (image.IsValid() && image.Is24Bit()) {
            int iw = 0, ih = 0;
            image.GetSize(iw, ih);
            if (iw == w && ih == h)
                return true;
        }
        return image.Create(w, h, true, nullptr, 0);
    };
    if (ready(m_playbackFrame) && ready(m_playbackPrevious))
        return TRUE;
    m_playbackFrame.Free();
    m_playbackPrevious.Free();
    return FALSE;
}

// Rendering.

void C_LayeredImage::FillBackground(C_Image& target, C_Image* alphaTarget, const RECT& rect, int step) {
    // Writes the background image where it reaches and the background colour elsewhere. The alpha
    // target gets 255 under the image and 0 under the plain colour. The result goes to the grid
    // pixels in place; there is no reduced form.
    RECT r{rect.left, rect.top, rect.right + step - 1, rect.bottom + step - 1};
    if (!SnapRectToGrid(r, step))
        return;
    int tw = 0, th = 0;
    target.GetSize(tw, th);
    // The area is clipped to the target only. A valid alpha target must therefore cover the same
    // area.
    r = Intersect(r, RECT{0, 0, tw, th});
    const Span xs = GridSpan(r.left, r.right, step);
    const Span ys = GridSpan(r.top, r.bottom, step);
    if (xs.count <= 0 || ys.count <= 0)
        return;
    BYTE bgr[3];
    ColorRefToBgr(bgr, m_backgroundColor);
    const bool withAlpha = alphaTarget && alphaTarget->IsValid();
    int bw = 0, bh = 0;
    if (m_backgroundImage.IsValid())
        m_backgroundImage.GetSize(bw, bh);
    // At full size a row without the background image is the same for every
    // y: it is built once and copied.
    const BYTE* plainRow = nullptr;
    const std::size_t plainBytes = 3 * static_cast<std::size_t>(xs.count);
    for (int j = 0; j < ys.count; ++j) {
        const int y = ys.first + j * step;
        BYTE* d = target.GetPixelAddress(xs.first, y);
        BYTE* da = withAlpha ? alphaTarget->GetPixelAddress(xs.first, y) : nullptr;
        const bool backgroundRow = y < bh;
        // Limited to full size because memset and memcpy write unbroken runs; with a larger step
        // they would overwrite the pixels between the grid columns. Rows that the background image
        // touches are built pixel by pixel, as they can mix image and colour.
        if (step == 1 && !backgroundRow) {
            if (da)
                std::memset(da, 0, static_cast<std::size_t>(xs.count));
            if (plainRow) {
                std::memcpy(d, plainRow, plainBytes);
                continue;
            }
            plainRow = d;
        }
        const BYTE* b = backgroundRow ? m_backgroundImage.GetPixelAddress(0, y) : nullptr;
        const bool indexed = backgroundRow && !m_backgroundImage.Is24Bit();
        const RGBQUAD* palette = indexed ? m_backgroundImage.GetPalette() : nullptr;
        for (int i = 0; i < xs.count; ++i, d += 3 * step) {
            const int x = xs.first + i * step;
            BYTE* a = da ? da + static_cast<std::ptrdiff_t>(i) * step : nullptr;
            if (backgroundRow && x < bw) {
                if (indexed) {
                    const RGBQUAD& e = palette[b[x]];
                    d[0] = e.rgbBlue;
                    d[1] = e.rgbGreen;
                    d[2] = e.rgbRed;
                } else {
                    d[0] = b[3 * x];
                    d[1] = b[3 * x + 1];
                    d[2] = b[3 * x + 2];
                }
                if (a)
                    *a = 255;
            } else {
                d[0] = bgr[0];
                d[1] = bgr[1];
                d[2] = bgr[2];
                if (a)
                    *a = 0;
            }
        }
    }
}

// Tells Render that it may skip the fill, because the lowest drawn layer replaces every pixel of
// the area. Any doubt gives false, which costs only a fill. A wrong true would leave old target
// pixels showing through.
bool C_LayeredImage::FirstLayerHidesBackground(const C_Image& target, const C_Image* alphaTarget,
                                               const RECT& rect, BOOL objects) const {
    RECT area = Intersect(rect, ImageRectAt(target, {0, 0}));
    if (IsEmptyRect(area))
        return false;
    // Every pixel of the fill must also be blended: inside the canvas and the alpha target.
    if (!EqualRects(Intersect(area, m_canvas), area))
        return false;
    if (alphaTarget && !EqualRects(Intersect(area, ImageRectAt(*alphaTarget, {0, 0})), area))
        return false;
    // The first layer that RenderLayerInTile would draw.
    for (int i = 0; i < m_layers.GetCount(); ++i) {
        C_ImageLayer* layer = m_layers.GetAt(i);
        const C_LayerProps* props = layer ? layer->GetProps() : nullptr;
        // This test and the one for invalid images skip the same layers that RenderLayerInTile
        // skips. They have to change together, or the wrong layer would be examined.
        if (!props || !props->m_visible || props->m_opacity == 0)
            continue;
        const C_Image& image = *layer->GetImage();
        const C_Image& alpha = props->m_alpha;
        if (!image.IsValid() || !alpha.IsValid())
            continue;
        // Weight 255 in the normal mode writes the layer's colour whatever lay
        // under it; anything else reads the background.
        if (props->m_opacity != 255 || props->m_blendMode != kBlendNormal || props->m_isAdjustmentLayer ||
            (props->m_blendCurvesOn && props->m_blendCurvesActive) ||
            (props->m_maskEnabled && props->m_mask.IsValid()) ||
            (!image.Is24Bit() && layer->GetTransparency()) || (objects && layer->GetCount() > 0) ||
            (m_pStrokePreview && m_pStrokePreview->GetTargetLayer() == i))
            return false;
        // The layer must cover the whole area with both its pixels and its alpha plane, as
        // BlendPlanes draws nothing outside either of them.
        const POINT at = layer->GetPosition();
        if (!EqualRects(Intersect(area, ImageRectAt(image, at)), area) ||
            !EqualRects(Intersect(area, ImageRectAt(alpha, at)), area))
            return false;
        // Rows compared whole against an opaque row: a picture's alpha is
        // checked at memory speed.
        const std::vector<BYTE> opaque(static_cast<std::size_t>(area.right - area.left), 255);
        for (int y = area.top; y < area.bottom; ++y) {
            const BYTE* a = alpha.GetPixelAddress(area.left - at.x, y - at.y);
            if (std::memcmp(a, opaque.data(), opaque.size()) != 0)
                return false;
        }
        return true;
    }
    return false;
}

// The three buffers are created on first use and kept for later tiles, either all of them or none.
// They are shared scratch space: each buffered tile overwrites the last one, so their contents
// count only within one BlendLayerTile call.
bool C_LayeredImage::EnsureTileBuffers() {
    if (m_tilePixels.IsValid() && m_tileAlpha.IsValid() && m_tileMask.IsValid())
        return true;
    if (m_tilePixels.Create(1024, 768, true, nullptr, 0) && m_tileAlpha.CreateGrey(1024, 768) &&
        m_tileMask.CreateGrey(1024, 768))
        return true;
    m_tilePixels.Free();
    m_tileAlpha.Free();
    m_tileMask.Free();
    return false;
}

// Blends one layer's share of a tile in one of two ways. Without a stroke preview or objects the
// layer's planes are blended directly. Otherwise its grid pixels are copied to the tile buffers,
// stroke and objects are drawn there, and the buffers are blended, so the layer's own pixels stay
// unchanged.
void C_LayeredImage::BlendLayerTile(C_Image& target, C_Image* alphaTarget, const RECT& area, int step,
                                    bool reduced, C_Image& image, POINT position, C_Image& alpha,
                                    const C_Image* mask, POINT maskOffset, C_LayerProps& props, bool showMask,
                                    int transparentIndex, bool buffered,
                                    std::vector<C_VectorObject*>* objects, C_StrokePreview* stroke) {
    LayerBlendSetup setup;
    PrepareLayerBlend(setup, props, showMask && mask, m_maskOverlayColor, m_maskOverlayStrength);
    // The blend runs at the thread's normal priority: raising it to real-time
    // needs privileges a desktop user does not have.
    if (!buffered) {
        Plane pixels{&image, position, 1, false};
        Plane alphaPlane{&alpha, position, 1, false};
        Plane maskPlane{mask, maskOffset, 1, true};
        BlendPlanes(target, alphaTarget, area, step, reduced, pixels, transparentIndex, alphaPlane,
                    mask ? &maskPlane : nullptr, setup);
        return;
    }
    if (!EnsureTileBuffers())
        return;
    const RECT cover = Intersect(area, ImageRectAt(image, position));
    const Span xs = GridSpan(cover.left, cover.right, step);
    const Span ys = GridSpan(cover.top, cover.bottom, step);
    // The buffers take one sample per grid pixel, so an area of more than 1024 by 768 samples is
    // not drawn. The tile size used by the callers has to stay within that, above all at step 1.
    if (xs.count <= 0 || ys.count <= 0 || xs.count > 1024 || ys.count > 768)
        return;
    const bool indexed = !image.Is24Bit();
    const RGBQUAD* palette = indexed ? image.GetPalette() : nullptr;
    int mw = 0, mh = 0;
    if (mask)
        mask->GetSize(mw, mh);
    int aw = 0, ah = 0;
    alpha.GetSize(aw, ah);
    for (int j = 0; j < ys.count; ++j) {
        const int y = ys.first + j * step;
        const int ly = y - position.y;
        const BYTE* s = image.GetPixelAddress(xs.first - position.x, ly);
        BYTE* p = m_tilePixels.GetPixelAddress(0, j);
        BYTE* a = m_tileAlpha.GetPixelAddress(0, j);
        BYTE* m = m_tileMask.GetPixelAddress(0, j);
        const int my = y - maskOffset.y;
        // Null when the row lies above or below the mask; the pixels of that row then read as 255,
        // the same value BlendPlanes uses outside a clipped mask.
        const BYTE* maskRow = mask && my >= 0 && my < mh ? mask->GetPixelAddress(0, my) : nullptr;
        for (int i = 0; i < xs.count; ++i) {
            const int lx = xs.first + i * step - position.x;
            if (indexed) {
                const RGBQUAD& e = palette[s[i * step]];
                p[3 * i] = e.rgbBlue;
                p[3 * i + 1] = e.rgbGreen;
                p[3 * i + 2] = e.rgbRed;
            } else {
                p[3 * i] = s[3 * i * step];
                p[3 * i + 1] = s[3 * i * step + 1];
                p[3 * i + 2] = s[3 * i * step + 2];
            }
            // The alpha plane may be smaller than the image; pixels beyond it count as fully
            // transparent. lx and ly cannot be negative because the area was clipped to the image.
            a[i] = lx < aw && ly < ah ? *alpha.GetPixelAddress(lx, ly) : 0;
            // The tile is blended as a 24-bit plane: the transparent index
            // shows through as alpha 0 before the stroke and objects draw.
            if (indexed && s[i * step] == transparentIndex)
                a[i] = 0;
            // Turns the layer column back into a canvas column before subtracting maskOffset: the
            // mask is placed on the canvas and not relative to the layer.
            const int mx = lx + position.x - maskOffset.x;
            m[i] = maskRow && mx >= 0 && mx < mw ? maskRow[mx] : 255;
        }
    }
    // The canvas position of sample (0, 0). Column i of the buffers stands for canvas column
    // origin.x + i * step.
    const POINT origin{xs.first, ys.first};
    // The stroke goes in before the objects, so objects cover it. Without a layer mask the stroke
    // is given no mask plane.
    if (stroke)
        stroke->PreviewStrokeInTile(m_tilePixels, m_tileAlpha, mask ? &m_tileMask : nullptr, origin, step);
    if (objects) {
        // The canvas area that the samples stand for, with a full step for the last one: first =
        // 8, count = 3 and step = 4 give 8 to 20.
        const RECT objectArea{xs.first, ys.first, xs.first + xs.count * step, ys.first + ys.count * step};
        for (C_VectorObject* object : *objects)
            object->Composite(&m_tilePixels, &m_tileAlpha, &objectArea, step, 0);
    }
    // The scale equals step, so the planes are read sample by sample. The mask plane is not
    // clipped since it was padded with 255 above, and transparentIndex is passed as -1 because the
    // copied pixels are no longer indexed.
    Plane pixels{&m_tilePixels, origin, step, false};
    Plane alphaPlane{&m_tileAlpha, origin, step, false};
    Plane maskPlane{&m_tileMask, origin, step, false};
    const RECT blendArea{xs.first, ys.first, xs.first + xs.count * step, ys.first + ys.count * step};
    BlendPlanes(target, alphaTarget, blendArea, step, reduced, pixels, -1, alphaPlane,
                mask ? &maskPlane : nullptr, setup);
}

// Checks whether the layer draws at all in this tile, gathers its mask, transparent index, objects
// and stroke, and hands them to BlendLayerTile. The area is not aligned to the grid here; GridSpan
// does that further down.
void C_LayeredImage::RenderLayerInTile(int index, C_Image& target, C_Image* alphaTarget, const RECT& tile,
                                       int step, bool reduced, bool showMask, BOOL objects,
                                       bool applyTransparency) {
    C_ImageLayer* layer = m_layers.GetAt(index);
    C_LayerProps* props = layer ? layer->GetProps() : nullptr;
    if (!props || !props->m_visible || props->m_opacity == 0)
        return;
    C_Image& image = *layer->GetImage();
    C_Image& alpha = props->m_alpha;
    if (!image.IsValid() || !alpha.IsValid())
        return;
    RECT bounds;
    layer->GetBounds(bounds);
    const RECT area = Intersect(bounds, tile);
    if (IsEmptyRect(area))
        return;
    C_StrokePreview* stroke =
        m_pStrokePreview && m_pStrokePreview->GetTargetLayer() == index ? m_pStrokePreview : nullptr;
    std::vector<C_VectorObject*> list;
    const bool withObjects = objects && layer->GetCount() > 0;
    // Copies the pointers only; the objects still belong to the layer.
    if (withObjects)
        list.assign(layer->GetData(), layer->GetData() + layer->GetCount());
    const C_Image* mask = props->m_maskEnabled && props->m_mask.IsValid() ? &props->m_mask : nullptr;
    int transparentIndex = -1;
    if (applyTransparency && !image.Is24Bit() && layer->GetTransparency())
        transparentIndex = image.GetTransparentIndex();
    // Only a stroke on this layer or objects to draw need the slower path through the tile
    // buffers.
    BlendLayerTile(target, alphaTarget, area, step, reduced, image, layer->GetPosition(), alpha, mask,
                   props->m_maskOffset, *props, showMask, transparentIndex, stroke || withObjects,
                   withObjects ? &list : nullptr, stroke);
}

// The floating selection is drawn like a layer whose alpha plane is the selection mask. Pixels and
// mask share m_selectionOffset, so they move together, and there is no separate layer mask.
void C_LayeredImage::RenderFloatingInTile(C_Image& target, C_Image* alphaTarget, const RECT& tile, int step,
                                          bool reduced) {
    if (!m_pFloatingProps || !m_floatingPixels.IsValid() || !m_selectionMask.IsValid())
        return;
    RECT area = Intersect(ImageRectAt(m_floatingPixels, m_selectionOffset), tile);
    if (!SnapRectToGrid(area, step))
        return;
    // A stroke preview uses -1 as its target layer for the floating selection, the same value that
    // RenderLayerAlone accepts as an index.
    C_StrokePreview* stroke =
        m_pStrokePreview && m_pStrokePreview->GetTargetLayer() == -1 ? m_pStrokePreview : nullptr;
    BlendLayerTile(target, alphaTarget, area, step, reduced, m_floatingPixels, m_selectionOffset,
                   m_selectionMask, nullptr, {0, 0}, *m_pFloatingProps, false, -1, stroke != nullptr, nullptr,
                   stroke);
}

// Draws the background and then, tile by tile, the visible layers into a target at canvas size.
// With step > 1 only pixels at multiples of step are written, which is quicker but leaves the rest
// as it was. A target that is invalid or not 24-bit is left untouched.
void C_LayeredImage::Render(C_Image& target, C_Image* alphaTarget, const RECT& rect, int step, BOOL showMask,
                            BOOL floating, BOOL objects) {
    if (step < 1)
        step = 1;
    if (!target.IsValid() || !target.Is24Bit())
        return;
    if (alphaTarget && !alphaTarget->IsValid())
        alphaTarget = nullptr;
    if (step != 1 || !FirstLayerHidesBackground(target, alphaTarget, rect, objects))
        FillBackground(target, alphaTarget, rect, step);
    for (int top = rect.top; top < rect.bottom; top += kTileHeight) {
        for (int left = rect.left; left < rect.right; left += kTileWidth) {
            RECT tile{left, top, std::min(left + kTileWidth, static_cast<int>(rect.right)) + step - 1,
                      std::min(top + kTileHeight, static_cast<int>(rect.bottom)) + step - 1};
            tile = Intersect(tile, m_canvas);
            if (!SnapRectToGrid(tile, step))
                continue;
            // Index 0 is the bottom layer. Each layer blends over what the ones before it left in
            // the target, so the order must be kept within a tile.
            for (int i = 0; i < m_layers.GetCount(); ++i) {
                C_ImageLayer* layer = m_layers.GetAt(i);
                RenderLayerInTile(i, target, alphaTarget, tile, step, false, showMask && layer->IsShowMask(),
                                  objects, true);
            }
            // Drawn after the last layer of the tile, so the floating selection lies above all
            // layers.
            if (floating && IsFloatingSelection(m_selectionState))
                RenderFloatingInTile(target, alphaTarget, tile, step, false);
        }
    }
}

// Renders the whole canvas under a wait cursor, which is ended on each way out. FALSE comes back
// only when create was set and an image could not be allocated.
BOOL C_LayeredImage::ComposeView(C_Image& target, BOOL create, C_Image* alphaTarget, int step, BOOL showMask,
                                 BOOL floating, BOOL objects) {
    C_LayeredImageHost& host = GetLayeredImageHost();
    host.BeginWaitCursor();
    int w = 0, h = 0;
    GetCanvasDimensions(w, h);
    if (create) {
        if (!target.Create(w, h, true, nullptr, 0)) {
            host.EndWaitCursor();
            return FALSE;
        }
        // A failed alpha target takes the colour target with it, so the caller does not receive
        // half of a pair.
        if (alphaTarget && !alphaTarget->CreateGrey(w, h)) {
            target.Free();
            host.EndWaitCursor();
            return FALSE;
        }
    }
    Render(target, alphaTarget, m_canvas, step, showMask, floating, objects);
    host.EndWaitCursor();
    return TRUE;
}

// Uses the same step and flags as FlushPendingRedraw, so that redrawn bands fit a full rebuild;
// the two need to be changed together. The pending rectangle is left as it is.
void C_LayeredImage::RebuildComposite() {
    ComposeView(m_composite, FALSE, &m_compositeAlpha, 1, TRUE, TRUE, TRUE);
}

// Draws one layer, or the floating selection for index -1, over the plain background colour, with
// the target at 1 / step of the canvas size. A layer is shown at full opacity in the normal mode,
// whatever its settings; a hidden layer still draws nothing.
void C_LayeredImage::RenderLayerAlone(int index, int step, C_Image& target, BOOL maskFlag, BOOL objects) {
    if (step < 1)
        step = 1;
    if (!target.IsValid() || !target.Is24Bit())
        return;
    int w = 0, h = 0;
    GetCanvasDimensions(w, h);
    FillRectWithColor(target, RECT{0, 0, w / step, h / step}, m_backgroundColor);
    const RECT canvas{0, 0, w, h};
    // The floating selection keeps its own properties here, and maskFlag has no effect on it.
    if (index == -1) {
        if (!m_floatingPixels.IsValid())
            return;
        for (int top = 0; top < h; top += kTileHeight)
            for (int left = 0; left < w; left += kTileWidth) {
                RECT tile{left, top, std::min(left + kTileWidth, w) + step - 1,
                          std::min(top + kTileHeight, h) + step - 1};
                tile = Intersect(tile, canvas);
                if (SnapRectToGrid(tile, step))
                    RenderFloatingInTile(target, nullptr, tile, step, true);
            }
        return;
    }
    C_LayerProps* props = GetLayerProps(index);
    if (!props)
        return;
    // The layer's real properties are changed for the length of the render and put back after it.
    // No return may be added between here and the restoring lines, or the layer would keep the
    // temporary values.
    const std::int32_t maskEnabled = props->m_maskEnabled;
    const BYTE opacity = props->m_opacity;
    const BYTE blendMode = props->m_blendMode;
    const std::int32_t curvesActive = props->m_blendCurvesActive;
    const std::int32_t adjustmentLayer = props->m_isAdjustmentLayer;
    const std::int32_t strength = m_maskOverlayStrength;
    // maskFlag decides both whether the mask takes part and, through showMask below, whether it is
    // shown as an overlay, with the strength set to 100 for this render.
    props->m_maskEnabled = maskFlag ? 1 : 0;
    props->m_opacity = 255;
    props->m_blendMode = kBlendNormal;
    props->m_blendCurvesActive = 0;
    props->m_isAdjustmentLayer = 0;
    m_maskOverlayStrength = 100;
    for (int top = 0; top < h; top += kTileHeight)
        for (int left = 0; left < w; left += kTileWidth) {
            RECT tile{left, top, std::min(left + kTileWidth, w) + step - 1,
                      std::min(top + kTileHeight, h) + step - 1};
            tile = Intersect(tile, canvas);
            // Transparency is turned off, so pixels of an indexed layer that hold its transparent
            // index appear in their palette colour.
            if (SnapRectToGrid(tile, step))
                RenderLayerInTile(index, target, nullptr, tile, step, true, maskFlag != 0, objects, false);
        }
    props->m_maskEnabled = maskEnabled;
    props->m_opacity = opacity;
    props->m_blendMode = blendMode;
    props->m_blendCurvesActive = curvesActive;
    props->m_isAdjustmentLayer = adjustmentLayer;
    m_maskOverlayStrength = strength;
}

// Fits the canvas into a square of the given size by a whole-number step, so the thumbnail can be
// smaller than asked for and a small canvas is not enlarged. Width and height are 0 when there is
// nothing to draw.
void C_LayeredImage::RenderLayerThumbnail(int index, int size, int& width, int& height, C_Image& target,
                                          BOOL maskFlag, BOOL objects) {
    int w = 0, h = 0;
    GetCanvasDimensions(w, h);
    width = height = 0;
    if (size <= 0 || w <= 0 || h <= 0)
        return;
    const int longest = std::max(w, h);
    // Rounded up so that the longer side fits. For a canvas of 1000 by 600 and size 128, the step
    // is 1127 / 128 = 8 and the thumbnail 125 by 75; rounding down to 7 would give 142 columns.
    const int step = (longest + size - 1) / size;
    width = w / step;
    height = h / step;
    // An invalid target keeps -1, which matches no real size, so it is always created anew. A
    // valid 24-bit target of the right size is reused.
    int tw = -1, th = -1;
    if (target.IsValid())
        target.GetSize(tw, th);
    if (tw != width || th != height || !target.Is24Bit()) {
        target.Free();
        if (!target.Create(width, height, true, nullptr, 0))
            return;
    }
    RenderLayerAlone(index, step, target, maskFlag, objects);
}

// Renders the layer at canvas size without its mask, reusing the target when its size and format
// already fit. If the target cannot be created the call ends without a result value, so the caller
// has to check that the target is valid.
void C_LayeredImage::RenderLayerFullSize(int index, C_Image& target, BOOL objects) {
    int w = 0, h = 0;
    GetCanvasDimensions(w, h);
    int tw = -1, th = -1;
    if (target.IsValid())
        target.GetSize(tw, th);
    if (tw != w || th != h || !target.Is24Bit()) {
        target.Free();
        if (!target.Create(w, h, true, nullptr, 0))
            return;
    }
    RenderLayerAlone(index, 1, target, FALSE, objects);
}
