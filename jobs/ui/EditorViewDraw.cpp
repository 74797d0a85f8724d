// Painting of the object-canvas view: tiles through the shared off-screen
// buffers, the hatching outside the page, the grid at screen resolution and
// the progressive redraw of edited areas.
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>
#include <algorithm>

#include "common/imaging/OffscreenBuffers.h"
#include "image/Image.h"
#include "jobs/ui/EditorDoc.h"
#include "jobs/ui/EditorView.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Timers.h"
#include "resources/ids/EditorIds.h"
#include "view/ImageViewGrid.h"
#include "view/ImageViewHost.h"
#include "view/Rulers.h"

namespace {

// The hatch pattern repeats every 8 pixels.
constexpr int kHatchPeriod = 8;

// RECT keeps right and bottom exclusive, while QRect is built from a width and a height. {10, 20,
// 30, 50} becomes a rectangle at 10, 20 that is 20 wide and 30 high.
QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

std::vector<RECT> C_EditorView::SplitClipBox(const RECT& clip) {
    return SplitIntoOffscreenTiles(clip);
}

POINT C_EditorView::GetHatchOrigin() const {
    const POINT scroll = GetScrollOffset();
    // Only the remainder matters because the pattern repeats: a scroll position of 19 gives 3, the
    // same as 3 or 11.
    return {scroll.x % kHatchPeriod, scroll.y % kHatchPeriod};
}

// The widget is painted in two steps: OnDraw renders the damaged part into a picture kept between
// paints, then that part is copied to the window. When OnDraw finds the shared buffers taken, the
// kept picture still supplies the old content.
void C_EditorView::paintEvent(QPaintEvent* event) {
    const QRect widget = rect();
    QImage& shown = m_surface.GetImage();
    // The picture follows the widget's size. The minimum of 1 keeps it a valid image to paint on
    // even when the widget has no width or height.
    if (shown.width() != std::max(1, widget.width()) || shown.height() != std::max(1, widget.height())) {
        m_surface.DeleteObject();
        shown = QImage(std::max(1, widget.width()), std::max(1, widget.height()), QImage::Format_RGB32);
        shown.fill(Qt::white);
    }
    const QRect dirty = event->rect() & shown.rect();
    if (dirty.isEmpty())
        return;
    // QRect's right() and bottom() name the last pixel inside, so 1 is added for the exclusive
    // edges of RECT: left 10 with width 20 gives right() 29 and a clip edge of 30.
    m_paintClip = {dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1};
    m_bPainting = TRUE;
    {
        // The DC lives in its own block so that it is detached and destroyed before the picture is
        // read for the window below.
        CDC dc;
        dc.SelectObject(&m_surface);
        OnDraw(&dc);
        dc.SelectObject(nullptr);
    }
    // m_paintClip keeps its last value after the paint; clearing this flag is what stops a later
    // OnDraw from using it.
    m_bPainting = FALSE;
    QPainter painter(this);
    painter.drawImage(dirty.topLeft(), shown, dirty);
}

// Draws the page tile by tile through the two leased bitmaps, then the surroundings. The leases
// are declared before the DCs, so at the end the DCs go first and the bitmaps are given back after
// them.
void C_EditorView::OnDraw(CDC* dc) {
    if (!dc || !dc->GetPainter())
        return;
    C_OffscreenBuffers& buffers = C_OffscreenBuffers::Instance();
    C_OffscreenLease<CBitmap> bitmap1 = buffers.LeaseBitmap1();
    // The second bitmap is requested only once the first is held. If it is refused, the return
    // below releases the first, so no half set stays leased.
    C_OffscreenLease<CBitmap> bitmap2 = bitmap1 ? buffers.LeaseBitmap2() : C_OffscreenLease<CBitmap>();
    // Someone else draws with the buffers: the old picture stays until the next paint.
    if (!bitmap1 || !bitmap2)
        return;
    std::unique_ptr<CDC> renderDC = CDC::CreateCompatibleDC(dc);
    std::unique_ptr<CDC> compositeDC = CDC::CreateCompatibleDC(dc);
    renderDC->SelectObject(bitmap1.Get());
    compositeDC->SelectObject(bitmap2.Get());
    // Outside a paint event the whole client area is drawn.
    RECT clip = m_paintClip;
    if (!m_bPainting || IsEmptyRect(clip))
        clip = GetClientRect();
    for (const RECT& tile : SplitClipBox(clip))
        DrawTile(dc, renderDC.get(), compositeDC.get(), tile);
    // The tiles stop at the page edges, and this fills what is left. It works on the whole client
    // area, not on the clip; paintEvent then copies just the damaged part.
    DrawOutsidePage(dc);
    renderDC->SelectObject(nullptr);
    compositeDC->SelectObject(nullptr);
    // Reached only when both buffers were available; the early returns leave the flag as it was.
    m_bHoverRepainted = TRUE;
}

// Maps the tile from client to device to document coordinates, cuts it to the page and maps the
// result back, so that source and target describe the same pixels. The page is rendered small,
// overlaid in document coordinates, and stretched to the screen last.
void C_EditorView::DrawTile(CDC* viewDC, CDC* renderDC, CDC* compositeDC, const RECT& clientTile) {
    C_OffscreenLease<C_Image> image = C_OffscreenBuffers::Instance().LeaseImage();
    if (!image)
        return;
    const POINT scroll = GetScrollOffset();
    const POINT centre = GetCentringOffset();
    const SIZE page = GetPageSize();
    const int divisor = GetZoomDivisor();
    // The alignment makes the divisions below exact. At level 4 with a centring offset of 10, a
    // left edge of 17 is widened to 14, and (14 - 10) / 4 is document column 1; a right edge of 23
    // becomes 26, which gives column 4.
    const RECT device = AlignDeviceRect({clientTile.left + scroll.x, clientTile.top + scroll.y,
                                         clientTile.right + scroll.x, clientTile.bottom + scroll.y});
    // Device to document: whole document pixels after the alignment.
    RECT doc;
    if (m_nZoomLevel >= 1) {
        const LONG l = m_nZoomLevel;
        doc = {(device.left - centre.x) / l, (device.top - centre.y) / l, (device.right - centre.x) / l,
               (device.bottom - centre.y) / l};
    } else {
        // Zoomed out, one device pixel stands for divisor document pixels: at level 0 the divisor
        // is 2, so 50 pixels from the centring offset is document column 100.
        doc = {(device.left - centre.x) * divisor, (device.top - centre.y) * divisor,
               (device.right - centre.x) * divisor, (device.bottom - centre.y) * divisor};
    }
    // A tile wholly beside the page comes out inverted, for instance left 810 and right 800, and
    // is dropped by the test below.
    doc = {std::max<LONG>(doc.left, 0), std::max<LONG>(doc.top, 0), std::min<LONG>(doc.right, page.cx),
           std::min<LONG>(doc.bottom, page.cy)};
    if (IsEmptyRect(doc))
        return;
    // Computed anew from the clipped document area, since the aligned rectangle may reach beyond
    // the page. Zoomed out, a thin strip can shrink to nothing, hence the second test for empty.
    const RECT shownDevice{ZoomLength(doc.left) + centre.x, ZoomLength(doc.top) + centre.y,
                           ZoomLength(doc.right) + centre.x, ZoomLength(doc.bottom) + centre.y};
    if (IsEmptyRect(shownDevice))
        return;
    const RECT client{shownDevice.left - scroll.x, shownDevice.top - scroll.y, shownDevice.right - scroll.x,
                      shownDevice.bottom - scroll.y};
    const int screenWidth = client.right - client.left;
    const int screenHeight = client.bottom - client.top;

    // The document at its resolution, reduced by the divisor.
    RenderPage(image.Get(), doc, divisor);
    // With divisor 1 the source has document size and is enlarged later: 100 columns at level 3
    // fill 300 on screen. Otherwise RenderPage has already reduced it, and the source is as large
    // as the target.
    const int sourceWidth = divisor == 1 ? doc.right - doc.left : screenWidth;
    const int sourceHeight = divisor == 1 ? doc.bottom - doc.top : screenHeight;
    int imageWidth = 0, imageHeight = 0;
    image->GetSize(imageWidth, imageHeight);
    // Limits the copy to what the image really holds, so nothing is read past its edges.
    const int renderWidth = std::min(sourceWidth, imageWidth);
    const int renderHeight = std::min(sourceHeight, imageHeight);
    if (renderWidth < 1 || renderHeight < 1)
        return;
    renderDC->SetStretchBltMode(COLORONCOLOR);
    image->DrawDib(renderDC, 0, 0, renderWidth, renderHeight, 0, 0, renderWidth, renderHeight);

    // The rubber band and the selection in document coordinates.
    if (QPainter* painter = renderDC->GetPainter()) {
        painter->save();
        QTransform toImage;
        // Qt applies the later translate to a point first, then the scale. With divisor 2 and an
        // area starting at 100, 40, the document point 110, 60 lands on 5, 10 of the image.
        toImage.scale(1.0 / divisor, 1.0 / divisor);
        toImage.translate(-doc.left, -doc.top);
        painter->setTransform(toImage);
        DrawOverlay(doc, renderDC);
        painter->restore();
    }

    QPainter* target = viewDC->GetPainter();
    // The render DC paints on bitmap 1's picture, read here in place.
    const QImage& source = *static_cast<QImage*>(renderDC->GetPainter()->device());
    // The leased bitmap can be larger than this tile's picture, so only the part just rendered is
    // taken from it.
    const QRect from(0, 0, renderWidth, renderHeight);
    if (GetGridMode() != 0) {
        // The grid goes on screen pixels, after the stretch. Only the tile's
        // own part goes through the composite: alignment at high zoom may
        // widen the drawn area past the buffer.
        const RECT out{std::max(client.left, clientTile.left), std::max(client.top, clientTile.top),
                       std::min(client.right, clientTile.right), std::min(client.bottom, clientTile.bottom)};
        if (IsEmptyRect(out))
            return;
        QPainter* composite = compositeDC->GetPainter();
        // The target offset can be negative: when alignment moved the left edge to 97 and the tile
        // starts at 100, drawing begins at -3 and the surplus is clipped.
        composite->drawImage(QRect(client.left - out.left, client.top - out.top, screenWidth, screenHeight),
                             source, from);
        composite->save();
        // DrawGrid works in client coordinates, but the composite bitmap starts at the tile's
        // corner. The shift reconciles the two, and it must be undone before the bitmap is used
        // again.
        composite->translate(-out.left, -out.top);
        DrawGrid(compositeDC, doc);
        composite->restore();
        const QImage& stretched = *static_cast<QImage*>(composite->device());
        target->drawImage(QPoint(out.left, out.top), stretched,
                          QRect(0, 0, out.right - out.left, out.bottom - out.top));
    } else {
        target->drawImage(ToQRect(client), source, from);
    }
}

void C_EditorView::DrawOutsidePage(CDC* dc) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!painter)
        return;
    const SIZE size = GetPageSize();
    const RECT page = DocToClient(RECT{0, 0, size.cx, size.cy});
    const RECT client = GetClientRect();
    // The upper and lower bands take the full width and the side bands only the page's height, so
    // the corners are filled once. A page that reaches past the client area gives inverted bands,
    // which the loop skips.
    const RECT bands[4] = {
        {client.left, client.top, client.right, page.top},
        {client.left, page.bottom, client.right, client.bottom},
        {client.left, page.top, page.left, page.bottom},
        {page.right, page.top, client.right, page.bottom},
    };
    const QBrush hatch(
        QColor(GetRValue(kEditorHatchColor), GetGValue(kEditorHatchColor), GetBValue(kEditorHatchColor)),
        Qt::DiagCrossPattern);
    const POINT origin = GetHatchOrigin();
    painter->save();
    painter->setBrushOrigin(origin.x, origin.y);
    for (const RECT& band : bands) {
        const RECT shown{std::max(band.left, client.left), std::max(band.top, client.top),
                         std::min(band.right, client.right), std::min(band.bottom, client.bottom)};
        if (IsEmptyRect(shown))
            continue;
        // The hatch brush paints only its lines, so the white beneath it is needed to cover what
        // the picture showed there before.
        painter->fillRect(ToQRect(shown), Qt::white);
        painter->fillRect(ToQRect(shown), hatch);
    }
    painter->restore();
}

// ---- Grid ----

int C_EditorView::GetGridMode() const {
    int step = 0;
    BOOL pixelGrid = FALSE;
    // The chosen step is not used here; only whether there is a grid, and which kind, matters to
    // the callers.
    if (!ChooseGridStep(m_grid, m_nZoomLevel, step, pixelGrid))
        return 0;
    return pixelGrid ? 1 : 2;
}

int C_EditorView::GetPixelGridStep(int size) const {
    return PixelGridSpacing(size, GetGridMode() == 1 ? TRUE : FALSE, GetZoomDivisor());
}

void C_EditorView::GetUnitGridStep(double pixelsPerUnit, double size, double* docStep,
                                   double* screenStep) const {
    double image = 0, screen = 0;
    // On failure both steps are set to 0, so a caller never gets one valid and one stale value.
    // Either output pointer may be null.
    if (!UnitGridSpacing(size, pixelsPerUnit, GetZoomFactor(), image, screen))
        image = screen = 0;
    if (docStep)
        *docStep = image;
    if (screenStep)
        *screenStep = screen;
}

void C_EditorView::DrawGrid(CDC* dc, const RECT& docRect) {
    const int mode = GetGridMode();
    if (!dc || mode == 0)
        return;
    CPen pen;
    PrepareGridPen(*dc, pen, m_grid, mode == 1 ? TRUE : FALSE);
    CPen* oldPen = dc->SelectObject(&pen);
    const int unit = GetImageViewHost().GetRulerUnit();
    // The pixel grid ignores the ruler unit and always uses step 1. The normal grid uses its inch
    // or centimetre size when the rulers show that unit, and its pixel size for other units.
    if (mode == 1 || (unit != kRulerUnitInches && unit != kRulerUnitCentimetres))
        DrawPixelGrid(dc, docRect, mode == 1 ? 1 : m_grid.size);
    else if (unit == kRulerUnitInches)
        DrawUnitGrid(dc, docRect, GetPixelsPerInch(), m_grid.sizeInch);
    else
        DrawUnitGrid(dc, docRect, GetPixelsPerCentimetre(), m_grid.sizeCent);
    // The old pen goes back before the local one is destroyed, so the DC is not left with a dead
    // pen.
    dc->SelectObject(oldPen);
}

void C_EditorView::DrawPixelGrid(CDC* dc, const RECT& docRect, int step) {
    const SIZE page = GetPageSize();
    DrawPixelGridLines(*dc, DocToClient(docRect), docRect, {0, 0, page.cx, page.cy}, GetPixelGridStep(step));
}

void C_EditorView::DrawUnitGrid(CDC* dc, const RECT& docRect, double pixelsPerUnit, double size) {
    double docStep = 0, screenStep = 0;
    GetUnitGridStep(pixelsPerUnit, size, &docStep, &screenStep);
    DrawUnitGridLines(*dc, DocToClient(docRect), docRect, screenStep);
}

// ---- Progressive redraw ----

BOOL C_EditorView::AddRedrawRect(const RECT& docRect) {
    RECT visible;
    if (!GetVisibleDocRect(nullptr, &visible))
        return FALSE;
    const RECT r{std::max(docRect.left, visible.left), std::max(docRect.top, visible.top),
                 std::min(docRect.right, visible.right), std::min(docRect.bottom, visible.bottom)};
    if (IsEmptyRect(r))
        return FALSE;
    if (m_bRedrawing) {
        // The areas are joined into one bounding rectangle. m_progTop moves down as bands are
        // shown, so an edit above it pulls the redraw back up: with the top at 200, an area from
        // 50 to 120 restarts it at 50.
        m_progLeft = std::min<int>(m_progLeft, r.left);
        m_progTop = std::min<int>(m_progTop, r.top);
        m_progRight = std::max<int>(m_progRight, r.right);
        m_progBottom = std::max<int>(m_progBottom, r.bottom);
        return FALSE;
    }
    const C_EditorDoc* doc = GetDocument();
    if (!doc || !doc->HasDirtyRect())
        return FALSE;
    m_progLeft = r.left;
    m_progTop = r.top;
    m_progRight = r.right;
    m_progBottom = r.bottom;
    // Running only with its timer: a view that could not start must not
    // hold the area (nor give back a busy count the document never took).
    if (SetTimer(this, kEditorProgressiveTimer, kProgressiveTickMs) == 0)
        return FALSE;
    m_bRedrawing = TRUE;
    return TRUE;
}

void C_EditorView::OnProgressiveTimer() {
    // Ignores a tick that arrives when no redraw is running, so EndViewRedraw is not called a
    // second time.
    if (!m_bRedrawing)
        return;
    const SIZE page = GetPageSize();
    m_progTop = std::clamp<int>(m_progTop, 0, page.cy - 1);
    m_progLeft = std::clamp<int>(m_progLeft, 0, page.cx - 1);
    if (m_progRight > page.cx)
        m_progRight = page.cx - 1;
    const int top = m_progTop;
    // The divisor keeps a band equally high on screen when zoomed out: at level 0 it spans twice
    // the document rows, which shrink to half.
    int bottom = top + kProgressiveRows * GetZoomDivisor();
    bool finished = false;
    if (bottom > page.cy) {
        bottom = page.cy;
        finished = true;
    } else if (bottom >= m_progBottom) {
        bottom = m_progBottom;
        finished = true;
    } else {
        // Not done yet: the next tick continues where this band ends, while the local top still
        // marks the band to paint now.
        m_progTop = bottom;
    }
    if (finished) {
        // The state is closed before the last band is painted. That band needs only the local top
        // and bottom, and an area added from here on starts a redraw of its own.
        m_bRedrawing = FALSE;
        KillTimer(this, kEditorProgressiveTimer);
        if (C_EditorDoc* doc = GetDocument())
            doc->EndViewRedraw();
    }
    const POINT centre = GetCentringOffset();
    const POINT scroll = GetScrollOffset();
    RECT device = AlignDeviceRect({ZoomLength(m_progLeft) + centre.x, ZoomLength(top) + centre.y,
                                   ZoomLength(m_progRight) + centre.x, ZoomLength(bottom) + centre.y});
    // Zoomed out, the last rows may fall past a truncated edge.
    if (m_nZoomLevel < 1) {
        // With divisor 3, document row 200 maps to 66 when truncated, but rows 198 and 199 also
        // lie in device row 66. The exclusive edge must therefore be 67 for them to be repainted.
        ++device.right;
        ++device.bottom;
    }
    const RECT client{device.left - scroll.x, device.top - scroll.y, device.right - scroll.x,
                      device.bottom - scroll.y};
    // Qt's repaint paints at once instead of queuing, so each band is on screen before the timer
    // handler returns.
    if (!IsEmptyRect(client))
        repaint(ToQRect(client));
}

// ---- Repainting during a drag ----

void C_EditorView::RepaintDocRect(const RECT& docRect) {
    // The hint lives on the stack and serves all the calls below, so it is valid only until this
    // method returns.
    C_EditorRectHint hint(docRect);
    // Done before the document is looked up, so this view is updated even without one. The loop
    // below then skips it, because it has had its own kind of hint.
    OnUpdate(this, kEditorHintRepaintRect, &hint);
    C_EditorDoc* doc = GetDocument();
    if (!doc)
        return;
    for (CView* view : doc->GetViews()) {
        if (view != this)
            view->OnUpdate(this, kEditorHintRubberBand, &hint);
    }
}
