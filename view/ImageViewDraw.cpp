// Painting of the image view: tiles through the shared off-screen buffers,
// the hatched border, the selection marquee and the colour read-out of the
// picker, and the brush cursor.
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "common/imaging/OffscreenBuffers.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

constexpr QRgb kHatchColor = 0xFFC0C0C0;

}  // namespace

std::vector<RECT> CKZRView::SplitIntoTiles(const RECT& area) {
    return SplitIntoOffscreenTiles(area);
}

void CKZRView::paintEvent(QPaintEvent* event) {
    const RECT client = GetClientRect();
    QImage& shown = m_shown.GetImage();
    if (shown.width() != client.right || shown.height() != client.bottom) {
        shown =
            QImage(std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom), QImage::Format_RGB32);
        shown.fill(Qt::white);
    }
    const QRect dirty = event->rect() & QRect(0, 0, shown.width(), shown.height());
    m_paintClip = {dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1};
    {
        CDC dc;
        dc.SelectObject(&m_shown);
        OnDraw(&dc);
        dc.SelectObject(nullptr);
    }
    QPainter painter(this);
    painter.drawImage(dirty.topLeft(), shown, dirty);
    // The marquee goes on the window only: the shown picture stays the image.
    PaintMarquee(painter, dirty);
    PaintIcon(painter);
    PaintBrushCursor(painter);
}

void CKZRView::OnDraw(CDC* dc) {
    C_OffscreenBuffers& buffers = C_OffscreenBuffers::Instance();
    const C_OffscreenLease<CBitmap> bitmap1 = buffers.LeaseBitmap1();
    const C_OffscreenLease<CBitmap> bitmap2 = bitmap1 ? buffers.LeaseBitmap2() : C_OffscreenLease<CBitmap>();
    // Someone else draws with the buffers: the old picture stays until the next paint.
    if (!bitmap1 || !bitmap2)
        return;
    CKZRDoc* doc = GetDocument();
    if (GetLayeredImage() && doc && doc->HasActiveLayerPixels()) {
        // The palette realisation of 8-bit displays has no part on our 32-bit screens.
        for (const RECT& tile : SplitIntoTiles(m_paintClip))
            DrawTile(tile, dc);
        DrawBackground(dc);
    }
}

void CKZRView::DrawTile(const RECT& tile, CDC* dc) {
    C_OffscreenBuffers& buffers = C_OffscreenBuffers::Instance();
    C_LayeredImage* image = GetLayeredImage();
    C_OffscreenLease<C_Image> buffer = buffers.LeaseImage();
    if (!buffer || !image)
        return;
    const POINT off = GetScrollOffset();
    RECT screen{tile.left + off.x, tile.top + off.y, tile.right + off.x, tile.bottom + off.y};
    SnapClientRect(screen);
    RECT canvas = screen;
    ScrolledClientToCanvasRect(canvas);
    canvas = IntersectRects(canvas, image->GetCanvasRect());
    if (canvas.right <= canvas.left || canvas.bottom <= canvas.top)
        return;
    screen = canvas;
    CanvasToScrolledClientRect(screen);
    const int divisor = GetZoomDivisor();
    image->CopyCompositeToView(*buffer, canvas, divisor);

    // The composite rows at one pixel per divisor; zoomed in, each pixel is repeated.
    const int magnify = m_nZoom > 1 ? m_nZoom : 1;
    int bufferWidth = 0, bufferHeight = 0;
    buffer->GetSize(bufferWidth, bufferHeight);
    const int sourceWidth = std::min((canvas.right - canvas.left) / divisor, bufferWidth);
    const int sourceHeight = std::min((canvas.bottom - canvas.top) / divisor, bufferHeight);
    QImage& shown = m_shown.GetImage();
    const RECT target =
        IntersectRects({screen.left - off.x, screen.top - off.y, screen.right - off.x, screen.bottom - off.y},
                       {0, 0, shown.width(), shown.height()});
    if (sourceWidth > 0 && sourceHeight > 0 && target.right > target.left) {
        const LONG originX = screen.left - off.x;
        const LONG originY = screen.top - off.y;
        std::vector<int> columns(static_cast<std::size_t>(target.right - target.left));
        for (LONG x = target.left; x < target.right; ++x)
            columns[static_cast<std::size_t>(x - target.left)] =
                3 * std::min<int>((x - originX) / magnify, sourceWidth - 1);
        for (LONG y = target.top; y < target.bottom; ++y) {
            const int sy = std::min<int>((y - originY) / magnify, sourceHeight - 1);
            const BYTE* row = buffer->GetPixelAddress(0, sy);
            auto* out = reinterpret_cast<QRgb*>(shown.scanLine(y)) + target.left;
            for (const int at : columns)
                *out++ = qRgb(row[at + 2], row[at + 1], row[at]);
        }
    }
    DrawTextPreview(canvas, dc);
    DrawToolOverlays(canvas, dc);
    buffer.Release();
    // The grid goes on screen pixels, over the magnified tile.
    int step = 0;
    BOOL pixelGrid = FALSE;
    if (GetGridStep(step, pixelGrid))
        DrawGrid(dc, target, canvas);
}

void CKZRView::DrawToolOverlays(const RECT& canvasRect, CDC* dc) {
    // In canvas coordinates: the drag's shapes; then the crop rectangle, the
    // path, the modal tool and the objects over the client.
    if (m_bDragActive && m_nDragKind == kDragLine)
        DrawLineFeedback(dc, canvasRect);
    else if (m_bDragActive && (m_nDragKind == kDragRectangle || m_nDragKind == kDragEllipse))
        DrawShapeFeedback(dc, canvasRect);
    else if (m_bDragActive && m_nDragKind == kDragCustomShape)
        DrawCustomShapeFeedback(dc, canvasRect);
    RECT clip = canvasRect;
    CanvasToClientRect(clip);
    DrawMouseFeedback(dc, clip);
    DrawPath(dc, clip);
    DrawModalTool(dc, CanvasToClientX(0), CanvasToClientY(0));
    DrawObjectOverlay(canvasRect, dc);
}

void CKZRView::DrawObjectOverlay(const RECT& canvasRect, CDC* dc) {
    C_LayeredImage* image = GetLayeredImage();
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!image || !painter)
        return;
    // The objects draw canvas points times the zoom from the canvas origin.
    painter->save();
    painter->translate(CanvasToClientX(0), CanvasToClientY(0));
    image->DrawObjectOverlay(this, dc, canvasRect.left, canvasRect.top, canvasRect.right, canvasRect.bottom);
    painter->restore();
}

void CKZRView::DrawBackground(CDC* dc) {
    RECT scrolled, canvas;
    if (!GetVisibleImageRect(scrolled, canvas))
        return;
    const POINT off = GetScrollOffset();
    const RECT image{scrolled.left - off.x, scrolled.top - off.y, scrolled.right - off.x,
                     scrolled.bottom - off.y};
    const RECT client = GetClientRect();
    const RECT bands[4] = {
        {client.left, client.top, client.right, image.top},
        {client.left, image.bottom, client.right, client.bottom},
        {client.left, image.top, image.left, image.bottom},
        {image.right, image.top, client.right, image.bottom},
    };
    QPainter* painter = dc->GetPainter();
    if (!painter)
        return;
    QBrush hatch(QColor::fromRgb(kHatchColor), Qt::DiagCrossPattern);
    // The hatch moves with the image.
    painter->setBrushOrigin(-(off.x % 8), -(off.y % 8));
    for (const RECT& band : bands) {
        if (band.right <= band.left || band.bottom <= band.top)
            continue;
        const QRect r(band.left, band.top, band.right - band.left, band.bottom - band.top);
        painter->fillRect(r, Qt::white);
        painter->fillRect(r, hatch);
    }
}

void CKZRView::InvalidateLayerRect(const RECT& layerRect) {
    RECT r = layerRect;
    LayerToClientRect(r);
    update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    if (GetLayeredImage())
        UpdateScrollSizes();
}

void CKZRView::InvalidateLayerRectAll(const RECT& layerRect) {
    InvalidateLayerRect(layerRect);
    if (CKZRDoc* doc = GetDocument()) {
        for (CView* view : doc->GetViews()) {
            if (auto* other = dynamic_cast<CKZRView*>(view); other && other != this)
                other->OnUpdateHint(this, 5, &layerRect);
        }
    }
}

COLORREF CKZRView::PickColorAt(POINT point, int& index, const RGBQUAD* palette) const {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return 0;
    // The preview sessions' work image joins here as the source while one runs.
    C_ImageLayer* layer = image->GetActiveLayer();
    C_Image* source = layer->GetImage();
    auto read = [&index, palette](C_Image& from, int x, int y) -> COLORREF {
        if (from.Is24Bit())
            return from.GetPixelColor(x, y);
        index = *from.GetPixelAddress(x, y);
        if (palette)
            return RGB(palette[index].rgbRed, palette[index].rgbGreen, palette[index].rgbBlue);
        return from.GetPixelColor(x, y);
    };
    if (image->GetSelectionState() == kSelectionFloating) {
        const POINT layerPos = layer->GetPosition();
        const POINT offset = image->GetSelectionOffset();
        const int sx = point.x + layerPos.x - offset.x;
        const int sy = point.y + layerPos.y - offset.y;
        C_Image& floating = image->GetSavedSelection();
        int fw = 0, fh = 0;
        if (floating.IsValid())
            floating.GetSize(fw, fh);
        C_Image& mask = image->GetSelectionMask();
        if (sx >= 0 && sy >= 0 && sx < fw && sy < fh && mask.IsValid() && *mask.GetPixelAddress(sx, sy) != 0)
            return read(floating, sx, sy);
    }
    int width = 0, height = 0;
    source->GetSize(width, height);
    if (point.x < 0 || point.y < 0 || point.x >= width || point.y >= height)
        return image->GetBackgroundColor();
    if (source->Is24Bit()) {
        C_Image* alpha = layer->GetAlphaImage();
        int aw = 0, ah = 0;
        if (alpha && alpha->IsValid())
            alpha->GetSize(aw, ah);
        if (point.x < aw && point.y < ah && *alpha->GetPixelAddress(point.x, point.y) == 0)
            return image->GetBackgroundColor();
    }
    return read(*source, point.x, point.y);
}

// ---- Selection marquee ----

BOOL CKZRView::IsMarqueeShown() const {
    if (!m_bMarquee || !GetImageViewHost().IsSelectionMarqueeShown())
        return FALSE;
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    const int state = image->GetSelectionState();
    if (state == kSelectionNone || !image->GetSelectionMask().IsValid())
        return FALSE;
    // A floating selection on the move shows its pixels, not its outline.
    if (state == kSelectionMoving && image->GetSavedSelection().IsValid())
        return FALSE;
    const CKZRDoc* doc = GetDocument();
    return doc && doc->GetAnimationPlayback() ? FALSE : TRUE;
}

RECT CKZRView::ComputeMarqueeBand() const {
    C_LayeredImage* image = GetLayeredImage();
    RECT scrolled, canvas;
    if (!image || !GetVisibleImageRect(scrolled, canvas))
        return {0, 0, 0, 0};
    const POINT off = GetScrollOffset();
    const POINT selection = image->GetSelectionOffset();
    RECT bounds = image->GetSelectionBounds();
    bounds = {bounds.left + selection.x, bounds.top + selection.y, bounds.right + selection.x,
              bounds.bottom + selection.y};
    CanvasToClientRect(bounds);
    // Zoomed out, the last selected pixel may lie past the truncated edge.
    bounds = {bounds.left - 1, bounds.top - 1, bounds.right + 1, bounds.bottom + 1};
    const RECT visible{scrolled.left - off.x, scrolled.top - off.y, scrolled.right - off.x,
                       scrolled.bottom - off.y};
    RECT band = IntersectRects(IntersectRects(bounds, visible), GetClientRect());
    return IsEmptyRect(band) ? RECT{0, 0, 0, 0} : band;
}

BOOL CKZRView::AnimateMarquee() {
    if (!IsMarqueeShown()) {
        // An outline left from before goes with the next paint.
        if (m_bMarqueeDrawn)
            update();
        m_bMarqueeDrawn = FALSE;
        return FALSE;
    }
    const RECT band = ComputeMarqueeBand();
    if (IsEmptyRect(band))
        return FALSE;
    update(QRect(band.left, band.top, band.right - band.left, band.bottom - band.top));
    return TRUE;
}

void CKZRView::PaintMarquee(QPainter& painter, const QRect& dirty) {
    if (!IsMarqueeShown())
        return;
    C_LayeredImage* image = GetLayeredImage();
    const RECT band = ComputeMarqueeBand();
    const QRect area = dirty & QRect(band.left, band.top, band.right - band.left, band.bottom - band.top);
    if (area.isEmpty())
        return;
    C_Image* outline = image->GetSelectionDisplayImage();
    if (!outline || !outline->IsValid())
        return;
    int width = 0, height = 0;
    outline->GetSize(width, height);
    // Each screen pixel reads the outline pixel it shows, with a one-pixel
    // ring so that edges are found on screen pixels at every zoom.
    const POINT off = GetScrollOffset();
    const POINT centre = GetCenterOffset();
    const POINT selection = image->GetSelectionOffset();
    // Left of or above the canvas is outside; Unscale would fold -1 onto 0.
    auto toSelection = [this](int scrolled, LONG offset) {
        return scrolled < 0 ? -1 : Unscale(scrolled) - static_cast<int>(offset);
    };
    const int w = area.width(), h = area.height();
    std::vector<int> columns(static_cast<std::size_t>(w + 2));
    for (int i = 0; i < w + 2; ++i) {
        const int x = toSelection(area.left() - 1 + i + off.x - centre.x, selection.x);
        columns[static_cast<std::size_t>(i)] = x >= 0 && x < width ? x : -1;
    }
    std::vector<BYTE> inside(static_cast<std::size_t>((w + 2) * (h + 2)), 0);
    for (int j = 0; j < h + 2; ++j) {
        const int y = toSelection(area.top() - 1 + j + off.y - centre.y, selection.y);
        if (y < 0 || y >= height)
            continue;
        const BYTE* row = outline->GetPixelAddress(0, y);
        BYTE* out = &inside[static_cast<std::size_t>(j * (w + 2))];
        for (int i = 0; i < w + 2; ++i) {
            const int x = columns[static_cast<std::size_t>(i)];
            out[i] = x >= 0 && row[x] != 0 ? 1 : 0;
        }
    }
    const int family = image->GetSelectionState() == kSelectionFloating ? 1 : 0;
    QImage overlay(w, h, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter brushPainter(&overlay);
        brushPainter.setCompositionMode(QPainter::CompositionMode_Source);
        // The pattern keeps its place in the window; the frame's phase moves it.
        brushPainter.setBrushOrigin(-area.left(), -area.top());
        brushPainter.fillRect(QRect(0, 0, w, h), GetImageViewHost().GetMarqueeBrush(family));
    }
    bool any = false;
    for (int j = 0; j < h; ++j) {
        auto* out = reinterpret_cast<QRgb*>(overlay.scanLine(j));
        const BYTE* above = &inside[static_cast<std::size_t>(j * (w + 2))];
        const BYTE* here = above + (w + 2);
        const BYTE* below = here + (w + 2);
        for (int i = 0; i < w; ++i) {
            const bool edge = here[i + 1] && (!here[i] || !here[i + 2] || !above[i + 1] || !below[i + 1]);
            if (edge)
                any = true;
            else
                out[i] = 0;
        }
    }
    if (!any)
        return;
    painter.drawImage(area.topLeft(), overlay);
    m_bMarqueeDrawn = TRUE;
}

// ---- Brush cursor ----

void CKZRView::DrawBrushCursor(BOOL force) {
    const QPoint at = mapFromGlobal(QCursor::pos());
    const POINT client{at.x(), at.y()};
    const bool inside = rect().contains(at);
    if (!force && m_bBrushCursorShown && client.x == m_brushCursorClient.x &&
        client.y == m_brushCursorClient.y) {
        if (!inside)
            EraseBrushCursor();
        return;
    }
    EraseBrushCursor();
    POINT layer = client;
    if (!inside || !ClientToImage(layer, TRUE))
        return;
    int n = 0;
    const C_Image* outline = GetImageViewHost().GetBrushCursorImage(n, IsStrokeInProgress());
    int width = 0, height = 0;
    if (outline)
        outline->GetSize(width, height);
    if (!outline || n <= 0 || n > width || n > height)
        return;
    // Over the pixels a dab at this point paints (its corner half a side up
    // and left), on the pixel grid of the zoom.
    POINT corner{layer.x - n / 2, layer.y - n / 2};
    LayerToClientPoint(corner);
    const int g = std::max(static_cast<int>(n * GetZoomScale()), 1);
    const QRect whole(corner.x, corner.y, g, g);
    const QRect shown = whole & rect();
    if (shown.isEmpty())
        return;
    // Only the visible part is scaled: a large brush at a high zoom is far
    // bigger than the window. Shrinking keeps any set pixel of a span
    // (white on black), so a thin outline survives zooming out.
    QImage picture(shown.size(), QImage::Format_RGB32);
    for (int ty = shown.top(); ty <= shown.bottom(); ++ty) {
        const int dy = ty - whole.top();
        const int y0 = dy * n / g;
        const int y1 = std::max(y0 + 1, ((dy + 1) * n + g - 1) / g);
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(ty - shown.top()));
        for (int tx = shown.left(); tx <= shown.right(); ++tx) {
            const int dx = tx - whole.left();
            const int x0 = dx * n / g;
            const int x1 = std::max(x0 + 1, ((dx + 1) * n + g - 1) / g);
            BYTE value = 0;
            for (int sy = y0; sy < std::min(y1, n); ++sy) {
                const BYTE* row = outline->GetPixelAddress(0, sy);
                for (int sx = x0; sx < std::min(x1, n); ++sx)
                    value = std::max(value, row[sx]);
            }
            *out++ = qRgb(value, value, value);
        }
    }
    m_brushCursorImage = std::move(picture);
    m_brushCursorRect = shown;
    m_brushCursorClient = client;
    m_brushCursorLayer = layer;
    m_bBrushCursorShown = TRUE;
    update(m_brushCursorRect);
}

void CKZRView::EraseBrushCursor() {
    if (!m_bBrushCursorShown)
        return;
    m_bBrushCursorShown = FALSE;
    update(m_brushCursorRect);
    m_brushCursorImage = QImage();
}

BOOL CKZRView::UsesBrushCursor() {
    C_ImageViewHost& host = GetImageViewHost();
    // A stroke follows the painting pointer alone: a precise or hidden
    // pointer while painting must not get the brush back from the
    // positioning option.
    if (m_bStrokeActive)
        return host.ShowsBrushWhilePainting() ? TRUE : FALSE;
    if (m_bDragActive)
        return FALSE;
    return host.UsesBrushPointer() && host.PointerModeShowsBrush(PickCursor()) ? TRUE : FALSE;
}

void CKZRView::ScheduleBrushCursorIdle() {
    if (m_bBrushIdlePending)
        return;
    m_bBrushIdlePending = TRUE;
    // Once the queued events are handled, as an idle step would.
    QTimer::singleShot(0, this, [this] { OnBrushCursorIdle(); });
}

void CKZRView::OnBrushCursorIdle() {
    m_bBrushIdlePending = FALSE;
    const QPoint at = mapFromGlobal(QCursor::pos());
    POINT layer{at.x(), at.y()};
    const bool over = isVisible() && rect().contains(at) && GetLayeredImage() && ClientToImage(layer, TRUE);
    const bool uses = over && UsesBrushCursor();
    if (m_bBrushCursorShown) {
        // Repaints keep it; only a new image point (a scroll, a zoom, a
        // move) draws it anew.
        if (uses && layer.x == m_brushCursorLayer.x && layer.y == m_brushCursorLayer.y)
            return;
        EraseBrushCursor();
    }
    if (uses)
        DrawBrushCursor(TRUE);
}

void CKZRView::PaintBrushCursor(QPainter& painter) {
    if (!m_bBrushCursorShown || m_brushCursorImage.isNull())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawImage(m_brushCursorRect.topLeft(), m_brushCursorImage);
    painter.restore();
}
