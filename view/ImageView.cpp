/*
 * Shows a document's layered image zoomed and scrolled, and converts between the coordinate
 * systems this needs. A client point plus the scroll offset, less the centring offset, is a zoomed
 * canvas point; unscaling gives canvas pixels, and subtracting a layer, selection or mask offset
 * gives that object's own pixels. A zoom change remembers an anchor and goes through OnUpdateHint,
 * which sets the scroll sizes, fits the window and then scrolls the anchor back. Partial changes
 * are drawn in bands by a timer, and the document counts the views still drawing them.
 */
#include "view/ImageView.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "common/imaging/OffscreenBuffers.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Timers.h"
#include "resources/ids/ViewIds.h"
#include "view/ChildFrame.h"
#include "view/ImageDoc.h"
#include "view/ImageViewHost.h"

namespace {

constexpr int kZoomMax = 32;
// Levels above 0 magnify by the level, and the others divide by 2 minus the level, so the range
// runs from 1/32 at -30 to 32 times at 32.
constexpr int kZoomMin = -30;
// The longest scroll range in one direction; UpdateScrollSizes turns to coarser units for pictures
// beyond it.
constexpr int kMaxScrollRange = 32000;
constexpr int kTimerAnimation = 1;
constexpr int kTimerMouseHeld = 2;
constexpr int kTimerBandRedraw = 3;
// Counted on screen: BandRedrawStep multiplies it by the zoom divisor to get canvas rows.
constexpr int kBandRowsPerStep = 400;
constexpr LONG kBandDone = 3000000;

// Division rounding toward minus infinity (snapping negative offsets).
int FloorDiv(int a, int b) {
    // Plain division rounds toward zero, giving -5 / 4 = -1; here it is -((5 + 3) / 4) = -2. The
    // divisor must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

CKZRView::CKZRView() {
    C_ImageViewHost& host = GetImageViewHost();
    m_bRulers = host.GetViewRulers() ? TRUE : FALSE;
    m_bCenterDisplay = host.GetCenterDisplay();
    // The shared buffers are made once, by the first view.
    C_OffscreenBuffers::Instance().Create();
    // Qt no longer clears the background before a paint, so painting has to cover the whole area
    // it is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse moves arrive even while no button is held.
    setMouseTracking(true);
    SetMessageHandler(this, WM_TIMER, [this](WPARAM id, LPARAM) { return OnTimer(id); });
    SetMessageHandler(this, WM_USER, [](WPARAM, LPARAM) { return LRESULT(0); });
    OnCommandId(516, [] {});
    OnCommandId(ID_AUTO_FIT, [this] { AutoFitFrame(TRUE); });
    OnUpdateCommandUI(ID_AUTO_FIT, [this](CCmdUI* ui) {
        auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame());
        const QMdiSubWindow* sub = frame ? frame->GetSubWindow() : nullptr;
        // The same window states in which AutoFitFrame returns without doing anything.
        ui->Enable(sub && !sub->isMaximized() && !sub->isMinimized());
    });
    OnCommandId(ID_ZOOM_OUT, [this] { SetZoomLevel(m_nZoom - 1, FALSE); });
    OnCommandId(ID_ZOOM_IN, [this] { SetZoomLevel(m_nZoom + 1, FALSE); });
    // Edit > Copy (57634) joins with the clipboard operations of the view.
    RegisterSizeAndUndoCommands();
    RegisterSelectionCommands();
    RegisterClipboardCommands();
    RegisterViewCommands();
    RegisterLayerMenuCommands();
    RegisterObjectMenuCommands();
    RegisterEffectMenuCommands();
    RegisterEffectCommands();
    RegisterTextToolMessages();
}

CKZRView::~CKZRView() {
    if (CKZRDoc* doc = GetDocument())
        doc->StopAnimationFor(this);
    // Gives back this view's share of the document's redraw count; otherwise HasInvalidViews would
    // stay true for a view that no longer exists.
    CancelBandRedraw();
    // Inside a frame that is itself going (its window already torn down) the
    // main frame has dropped the window and must not look at it again.
    if (GetParentFrame())
        GetImageViewHost().OnImageViewClosing(this);
    // The frame reads the view pointer whenever it checks for rulers, so it must lose it before
    // the view is gone.
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        frame->ForgetView(this);
}

CKZRDoc* CKZRView::GetDocument() const {
    // Null without a document or with one of another class, hence the tests at the callers.
    return dynamic_cast<CKZRDoc*>(CView::GetDocument());
}

C_LayeredImage* CKZRView::GetLayeredImage() const {
    CKZRDoc* doc = GetDocument();
    return doc ? doc->GetLayeredImage() : nullptr;
}

C_LayeredImage* CKZRView::PeekLayeredImage() const {
    CKZRDoc* doc = GetDocument();
    return doc ? doc->PeekLayeredImage() : nullptr;
}

C_LayeredImage* CKZRView::GetViewLayeredImage() {
    return PeekLayeredImage();
}

BOOL CKZRView::GetRulersShown() const {
    return m_bRulers;
}

void CKZRView::ShowRulers(BOOL flag) {
    m_bRulers = flag;
    ShowRulers();
}

void CKZRView::ShowRulers() {
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        frame->UpdateRulers();
}

void CKZRView::GetGridSettings(GridSettings& record) const {
    record = m_grid;
}

void CKZRView::SetGridSettings(const GridSettings& record) {
    m_grid = record;
    update();
}

// ---- Zoom and lengths ----

int CKZRView::GetZoomLevel() const {
    return m_nZoom;
}

// Level 3 gives 3, level 1 gives 1, level 0 gives 1/2 and level -1 gives 1/3. There is no gap
// between 1 and 0, so the zoom commands can simply step by one.
double CKZRView::GetZoomScale() const {
    return m_nZoom > 0 ? double(m_nZoom) : 1.0 / double(2 - m_nZoom);
}

int CKZRView::GetZoomDivisor() const {
    return m_nZoom > 0 ? 1 : 2 - m_nZoom;
}

// Zoomed out, the remainder is lost, so going there and back need not return the same number: at
// level -1, 100 becomes 33, and Unscale makes 99 of it. Zoomed in, Scale is exact and it is
// Unscale that truncates.
int CKZRView::Scale(int v) const {
    return m_nZoom > 0 ? v * m_nZoom : v / (2 - m_nZoom);
}

int CKZRView::Unscale(int v) const {
    return m_nZoom > 0 ? v / m_nZoom : v * (2 - m_nZoom);
}

int CKZRView::ImageToScreenLength(int length) const {
    return Scale(length);
}

int CKZRView::ScreenToImageLength(int length) const {
    return Unscale(length);
}

int CKZRView::ScreenToImageLengthAtZoomOut(int length) const {
    return IsZoomedOut() ? static_cast<int>(length / GetZoomScale()) : length;
}

// Records which image point has to stay in place, switches the level, and leaves the rest to
// OnUpdateHint with hint 1.
void CKZRView::SetZoomLevel(int level, BOOL atCursor) {
    m_nZoomMax = kZoomMax;
    m_nZoomMin = kZoomMin;
    // A level out of range is ignored, not clamped. An unchanged level returns without any update,
    // and OnInitialUpdate calls OnUpdate afterwards, so the scroll sizes are set in that case too.
    if (level < m_nZoomMin || level > m_nZoomMax || level == m_nZoom)
        return;
    // The brush was scaled to the old zoom; the idle step draws it anew.
    EraseBrushCursor();
    ScheduleBrushCursorIdle();
    const RECT client = GetClientRect();
    POINT anchor{client.left + (client.right - client.left) / 2,
                 client.top + (client.bottom - client.top) / 2};
    if (atCursor) {
        const QPoint at = mapFromGlobal(QCursor::pos());
        anchor = {at.x(), at.y()};
    }
    if (C_LayeredImage* image = GetLayeredImage()) {
        int width = 0, height = 0;
        image->GetActiveLayer()->GetImage()->GetSize(width, height);
        // Must be measured before m_nZoom changes, since the conversions use the current level. A
        // cursor outside the layer is held to its nearest edge pixel.
        POINT layer = anchor;
        ClientToLayerPoint(layer);
        layer.x = std::clamp<LONG>(layer.x, 0, std::max(0, width - 1));
        layer.y = std::clamp<LONG>(layer.y, 0, std::max(0, height - 1));
        m_anchorLayer = layer;
        // Converted back, the anchor is the corner of its pixel. Going from level 2 to 4 with no
        // offsets, client x = 101 is layer x = 50, whose corner is at 100. After the zoom that
        // pixel lies at 200, and ScrollPointTo scrolls by 100 to return it to 100.
        LayerToClientPoint(layer);
        m_anchorClient = layer;
    }
    m_nZoom = level;
    GetImageViewHost().SetZoomFactor(level);
    // Hint 1 is what makes the update fit the window and scroll to the anchor; it needs m_nZoom
    // and both anchor points to be set already.
    OnUpdateHint(nullptr, 1, nullptr);
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        frame->DrawRulers(nullptr);
}

// ---- Coordinates ----

POINT CKZRView::GetScrollOffset() const {
    // The scroll position counts scroll units, which are larger than a pixel for very long
    // pictures: position 100 with a unit of 3 is an offset of 300 pixels.
    const POINT pos = GetScrollPosition();
    const SIZE unit = GetScrollUnits();
    return {pos.x * unit.cx, pos.y * unit.cy};
}

BOOL CKZRView::GetCanvasSize(int& width, int& height) const {
    C_LayeredImage* image = GetLayeredImage();
    if (!image) {
        width = height = 0;
        return FALSE;
    }
    const RECT canvas = image->GetCanvasRect();
    width = canvas.right - canvas.left;
    height = canvas.bottom - canvas.top;
    return TRUE;
}

POINT CKZRView::GetLayerPosition() const {
    C_LayeredImage* image = GetLayeredImage();
    return image ? image->GetActiveLayer()->GetPosition() : POINT{0, 0};
}

// A canvas 200 wide at level 2 takes 400 pixels; in a client area of 1000 it starts at 300. Each
// direction is decided alone, and the offset is zero where the picture is as large as the client
// or larger, so it is never negative.
POINT CKZRView::GetCenterOffset() const {
    if (!m_bCenterDisplay)
        return {0, 0};
    int width = 0, height = 0;
    GetCanvasSize(width, height);
    const RECT client = GetClientRect();
    const int sw = Scale(width);
    const int sh = Scale(height);
    const int cw = client.right - client.left;
    const int ch = client.bottom - client.top;
    return {sw < cw ? (cw - sw) / 2 : 0, sh < ch ? (ch - sh) / 2 : 0};
}

void CKZRView::SetCenterDisplay(int flag) {
    m_bCenterDisplay = flag;
    if (GetLayeredImage())
        UpdateScrollSizes();
    update();
    // The rulers measure from the image's new place.
    ShowRulers();
}

int CKZRView::ClientToLayerX(int x) const {
    // At level 2, with a scroll offset of 50, no centring and the layer at canvas x = 10, client x
    // = 30 becomes 80, then canvas 40, then layer 30.
    return Unscale(x + GetScrollOffset().x - GetCenterOffset().x) - GetLayerPosition().x;
}

int CKZRView::ClientToLayerY(int y) const {
    return Unscale(y + GetScrollOffset().y - GetCenterOffset().y) - GetLayerPosition().y;
}

int CKZRView::LayerToClientX(int x) const {
    // The reverse order of ClientToLayerX: the layer position is added before scaling because it
    // is in canvas pixels, and the scroll and centring offsets after it because they are in screen
    // pixels. Zoomed in, the result is the pixel's left edge.
    return Scale(x + GetLayerPosition().x) - GetScrollOffset().x + GetCenterOffset().x;
}

int CKZRView::LayerToClientY(int y) const {
    return Scale(y + GetLayerPosition().y) - GetScrollOffset().y + GetCenterOffset().y;
}

int CKZRView::CanvasToClientX(int x) const {
    return Scale(x) - GetScrollOffset().x + GetCenterOffset().x;
}

int CKZRView::CanvasToClientY(int y) const {
    return Scale(y) - GetScrollOffset().y + GetCenterOffset().y;
}

POINT CKZRView::GetSelectionOffset() const {
    C_LayeredImage* image = GetLayeredImage();
    return image ? image->GetSelectionOffset() : POINT{0, 0};
}

POINT CKZRView::GetMaskOffset() const {
    C_LayeredImage* image = GetLayeredImage();
    return image ? image->GetActiveLayer()->GetMaskOffset() : POINT{0, 0};
}

int CKZRView::ClientToSelectionX(int x) const {
    // The same path as for the layer, with the selection's canvas offset in place of the layer's
    // position.
    return Unscale(x + GetScrollOffset().x - GetCenterOffset().x) - GetSelectionOffset().x;
}

int CKZRView::ClientToSelectionY(int y) const {
    return Unscale(y + GetScrollOffset().y - GetCenterOffset().y) - GetSelectionOffset().y;
}

int CKZRView::SelectionToClientX(int x) const {
    return Scale(x + GetSelectionOffset().x) - GetScrollOffset().x + GetCenterOffset().x;
}

int CKZRView::SelectionToClientY(int y) const {
    return Scale(y + GetSelectionOffset().y) - GetScrollOffset().y + GetCenterOffset().y;
}

namespace {
void Shift(POINT& p, POINT by) {
    p.x += by.x;
    p.y += by.y;
}
void Shift(RECT& r, POINT by) {
    r.left += by.x;
    r.right += by.x;
    r.top += by.y;
    r.bottom += by.y;
}
POINT Less(POINT a, POINT b) {
    return {a.x - b.x, a.y - b.y};
}
}  // namespace

void CKZRView::LayerToSelectionPoint(POINT& point) const {
    // Both offsets are canvas pixels, so zoom and scroll play no part. With the layer at 10 and
    // the selection at 25, layer x = 20 is canvas 30 and selection 5. The mask conversions work
    // the same way.
    Shift(point, Less(GetLayerPosition(), GetSelectionOffset()));
}

void CKZRView::SelectionToLayerPoint(POINT& point) const {
    Shift(point, Less(GetSelectionOffset(), GetLayerPosition()));
}

void CKZRView::LayerToSelectionRect(RECT& rect) const {
    Shift(rect, Less(GetLayerPosition(), GetSelectionOffset()));
}

void CKZRView::SelectionToLayerRect(RECT& rect) const {
    Shift(rect, Less(GetSelectionOffset(), GetLayerPosition()));
}

void CKZRView::LayerToMaskPoint(POINT& point) const {
    Shift(point, Less(GetLayerPosition(), GetMaskOffset()));
}

void CKZRView::MaskToLayerPoint(POINT& point) const {
    Shift(point, Less(GetMaskOffset(), GetLayerPosition()));
}

void CKZRView::LayerToMaskRect(RECT& rect) const {
    Shift(rect, Less(GetLayerPosition(), GetMaskOffset()));
}

void CKZRView::MaskToLayerRect(RECT& rect) const {
    Shift(rect, Less(GetMaskOffset(), GetLayerPosition()));
}

void CKZRView::ScreenToScrolledClient(POINT& point, BOOL addScroll) const {
    const QPoint at = mapFromGlobal(QPoint(point.x, point.y));
    point = {at.x(), at.y()};
    if (addScroll)
        Shift(point, GetScrollOffset());
}

void CKZRView::ClientToLayerPoint(POINT& point) const {
    point = {ClientToLayerX(point.x), ClientToLayerY(point.y)};
}

void CKZRView::LayerToClientPoint(POINT& point) const {
    point = {LayerToClientX(point.x), LayerToClientY(point.y)};
}

void CKZRView::ScrolledClientToCanvasRect(RECT& rect) const {
    // Scrolled client coordinates already contain the scroll offset, so only the centring offset
    // is taken off before unscaling.
    const POINT c = GetCenterOffset();
    rect = {Unscale(rect.left - c.x), Unscale(rect.top - c.y), Unscale(rect.right - c.x),
            Unscale(rect.bottom - c.y)};
}

void CKZRView::CanvasToScrolledClientRect(RECT& rect) const {
    const POINT c = GetCenterOffset();
    rect = {Scale(rect.left) + c.x, Scale(rect.top) + c.y, Scale(rect.right) + c.x, Scale(rect.bottom) + c.y};
}

void CKZRView::CanvasToScrolledClientPoint(POINT& point) const {
    const POINT c = GetCenterOffset();
    point = {Scale(point.x) + c.x, Scale(point.y) + c.y};
}

void CKZRView::LayerToClientRect(RECT& rect) const {
    rect = {LayerToClientX(rect.left), LayerToClientY(rect.top), LayerToClientX(rect.right),
            LayerToClientY(rect.bottom)};
}

void CKZRView::CanvasToClientRect(RECT& rect) const {
    rect = {CanvasToClientX(rect.left), CanvasToClientY(rect.top), CanvasToClientX(rect.right),
            CanvasToClientY(rect.bottom)};
}

BOOL CKZRView::ClientToImage(POINT& point, BOOL visibleOnly) const {
    // The caller's point is converted even when the answer is FALSE, so it holds layer coordinates
    // in every case.
    ClientToLayerPoint(point);
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    int width = 0, height = 0;
    image->GetActiveLayer()->GetImage()->GetSize(width, height);
    if (point.x < 0 || point.y < 0 || point.x >= width || point.y >= height)
        return FALSE;
    if (visibleOnly) {
        RECT client = GetClientRect();
        // Only the converted rectangle matters here; the answer, whether it lies wholly inside the
        // layer, is ignored.
        ClientToLayerRect(client);
        if (point.x < client.left || point.y < client.top || point.x >= client.right ||
            point.y >= client.bottom)
            return FALSE;
    }
    return TRUE;
}

BOOL CKZRView::ClientToLayerRect(RECT& rect) const {
    // The rectangle is converted whatever the answer. TRUE means it lies entirely within the
    // active layer, and without an image the answer is FALSE.
    rect = {ClientToLayerX(rect.left), ClientToLayerY(rect.top), ClientToLayerX(rect.right),
            ClientToLayerY(rect.bottom)};
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    int width = 0, height = 0;
    image->GetActiveLayer()->GetImage()->GetSize(width, height);
    return rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height ? TRUE : FALSE;
}

void CKZRView::SnapClientPoint(POINT& point) const {
    // Below level 2 an image pixel is no larger than a screen pixel, so there is nothing to snap
    // to.
    if (m_nZoom < 2)
        return;
    const POINT c = GetCenterOffset();
    // Moves the point back to the left edge of its image pixel. At level 8 with a centring offset
    // of 3, x = 21 is 18 from the origin, which rounds down to 16, so x becomes 19. FloorDiv keeps
    // this right to the left of the origin, where -5 must go to -8 and not to 0. The scroll offset
    // is left out, which works because OnScrollBy keeps it a multiple of the level.
    point.x -= (point.x - c.x) - FloorDiv(point.x - c.x, m_nZoom) * m_nZoom;
    point.y -= (point.y - c.y) - FloorDiv(point.y - c.y, m_nZoom) * m_nZoom;
}

void CKZRView::SnapClientRect(RECT& rect) const {
    if (m_nZoom < 2)
        return;
    const POINT c = GetCenterOffset();
    const int l = m_nZoom;
    rect.left = c.x + FloorDiv(rect.left - c.x, l) * l;
    rect.top = c.y + FloorDiv(rect.top - c.y, l) * l;
    // The left and top edges round down, the right and bottom ones up by negating before and after
    // FloorDiv, so the rectangle only grows. At level 4 without centring, 5 to 10 becomes 4 to 12.
    rect.right = c.x - FloorDiv(-(rect.right - c.x), l) * l;
    rect.bottom = c.y - FloorDiv(-(rect.bottom - c.y), l) * l;
}

BOOL CKZRView::GetVisibleImageRect(RECT& scrolledClient, RECT& canvas) const {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return FALSE;
    const POINT off = GetScrollOffset();
    RECT r = GetClientRect();
    r = {r.left + off.x, r.top + off.y, r.right + off.x, r.bottom + off.y};
    // Zoomed in, a pixel the window's edge cuts still shows.
    SnapClientRect(r);
    ScrolledClientToCanvasRect(r);
    // Clipped in canvas pixels and then converted back, so both results describe the same image
    // pixels. TRUE only says that there is an image; the part can still be empty, which
    // InvalidateImageRect tests for itself.
    canvas = IntersectRects(r, image->GetCanvasRect());
    scrolledClient = canvas;
    CanvasToScrolledClientRect(scrolledClient);
    return TRUE;
}

// ---- Scrolling ----

void CKZRView::UpdateScrollSizes() {
    int width = 0, height = 0;
    if (!GetCanvasSize(width, height))
        return;
    int size[2] = {Scale(width), Scale(height)};
    int unit[2] = {1, 1};
    for (int axis = 0; axis < 2; ++axis) {
        // Units grow until the range fits. A canvas 3000 wide at level 32 measures 96000 pixels;
        // the factor is 3, the size becomes 32000 and the unit 3. Rounding the size up keeps the
        // last pixels within reach.
        while (size[axis] > kMaxScrollRange) {
            const int factor = (size[axis] + kMaxScrollRange - 1) / kMaxScrollRange;
            unit[axis] *= factor;
            size[axis] = (size[axis] + factor - 1) / factor;
        }
    }
    const int e = m_nZoom > 0 ? m_nZoom : 1;
    const RECT client = GetClientRect();
    // The extra length makes up for OnScrollBy rounding positions down to whole image pixels. At
    // level 8, a picture of 400 in a client of 250 must scroll by 150; taking the limit as total
    // less client it is 157, which rounds down to 152, so the last pixel still comes fully into
    // view.
    const SIZE total{size[0] + e * unit[0] - 1, size[1] + e * unit[1] - 1};
    // A page is half the client area, rounded down to whole image pixels: at level 8 a client of
    // 500 gives 248. A line is one image pixel.
    const SIZE page{e * ((((client.right - client.left) / unit[0]) / 2) / e),
                    e * ((((client.bottom - client.top) / unit[1]) / 2) / e)};
    SetScrollUnits(unit[0], unit[1]);
    SetScrollSizes(MM_TEXT, total, page, SIZE{e, e});
}

BOOL CKZRView::OnScrollBy(SIZE delta, BOOL doScroll) {
    const POINT now = GetScrollPosition();
    // A direction without a scroll bar keeps its position whatever the delta asks.
    LONG x = HasScrollBar(SB_HORZ) ? std::clamp<LONG>(now.x + delta.cx, 0, GetScrollLimit(SB_HORZ)) : now.x;
    LONG y = HasScrollBar(SB_VERT) ? std::clamp<LONG>(now.y + delta.cy, 0, GetScrollLimit(SB_VERT)) : now.y;
    // Zoomed in, positions stay on whole image pixels.
    if (m_nZoom > 1) {
        // At level 8, position 45 becomes 40. SnapClientPoint and SnapClientRect depend on this,
        // as they leave the scroll offset out of their sums.
        x -= x % m_nZoom;
        y -= y % m_nZoom;
    }
    if (!CScrollView::OnScrollBy({x - now.x, y - now.y}, doScroll))
        return FALSE;
    // Another image point lies under the brush cursor now.
    ScheduleBrushCursorIdle();
    if (doScroll) {
        // The picture is rebuilt from the tiles rather than moved.
        repaint();
        if (auto* frame = dynamic_cast<CChildFrame*>(GetParentFrame()))
            frame->DrawRulers(nullptr);
    }
    return TRUE;
}

void CKZRView::ScrollPointTo(POINT layerPoint, POINT clientPoint) {
    // Finds the layer point now at the wanted place; the scaled distance from it to layerPoint is
    // how far to scroll. OnScrollBy limits the move, so near the picture's edge the point may stop
    // short of its place.
    POINT at = clientPoint;
    ClientToLayerPoint(at);
    const int dx = Scale(layerPoint.x - at.x);
    const int dy = Scale(layerPoint.y - at.y);
    const SIZE unit = GetScrollUnits();
    // The distance is in pixels while OnScrollBy counts scroll units.
    OnScrollBy({dx / unit.cx, dy / unit.cy}, TRUE);
}

// ---- Updates and life cycle ----

void CKZRView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    C_ImageViewHost& host = GetImageViewHost();
    m_bRulers = host.GetViewRulers() ? TRUE : FALSE;
    ShowRulers();
    host.GetGridSettings(m_grid);
    SetZoomLevel(1, FALSE);
    // Sets the scroll sizes that AutoFitFrame reads through GetTotalSize, so it has to come before
    // the fit.
    OnUpdate(this, 0);
    if (GetDocument())
        AutoFitFrame(FALSE);
}

void CKZRView::OnUpdate(CView* sender, LPARAM hint) {
    OnUpdateHint(sender, static_cast<int>(hint), nullptr);
}

// The switch chooses what is repainted; after it, every hint brings the scroll sizes up to date as
// long as there is a usable image. Hint 1 means the zoom has changed.
void CKZRView::OnUpdateHint(CView*, int hint, const RECT* hintRect) {
    m_nZoomMax = kZoomMax;
    m_nZoomMin = kZoomMin;
    C_ImageViewHost& host = GetImageViewHost();
    switch (hint) {
        case kHintLayersChanged:
            if (CKZRDoc* doc = GetDocument())
                doc->UpdateFrameTitles();
            update();
            if (host.IsActiveView(this))
                host.UpdateForActiveView();
            break;
        case 5:
        case kHintRedrawRect:
            // The two hints differ in the rectangle's coordinates, layer pixels for 5 and canvas
            // pixels for the other. Without a rectangle nothing is repainted.
            if (hintRect) {
                RECT r = *hintRect;
                if (hint == 5)
                    LayerToClientRect(r);
                else
                    CanvasToClientRect(r);
                update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
            }
            break;
        case kHintAfterUndo:
            update();
            host.NotifyActiveImageView();
            break;
        case 7:
            AutoFitFrame(TRUE);
            update();
            break;
        default:
            // Hint 4 (the marquee band) repaints all: the marquee joins with its animation.
            update();
            break;
    }
    if (!GetLayeredImage())
        return;
    UpdateScrollSizes();
    // A new canvas size reaches the status bar's Size pane at once.
    int width = 0, height = 0;
    GetCanvasSize(width, height);
    // The new size is remembered only when it is reported. A change in a view that is not active
    // therefore still differs later, and is reported at the first update after the view has become
    // active.
    if ((width != m_statusCanvas.cx || height != m_statusCanvas.cy) && host.IsActiveView(this)) {
        m_statusCanvas = {width, height};
        host.UpdateStatusForView(this);
    }
    if (hint == 1) {
        auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame());
        const QMdiSubWindow* sub = frame ? frame->GetSubWindow() : nullptr;
        // Fitting changes the client area and with it the scroll limits, so scrolling to the
        // anchor has to wait until the window has its final size. A maximized window keeps its
        // size.
        if (!sub || !sub->isMaximized())
            AutoFitFrame(FALSE);
        ScrollPointTo(m_anchorLayer, m_anchorClient);
    }
}

void CKZRView::AutoFitFrame(BOOL moveAllowed) {
    auto* frame = dynamic_cast<CMDIChildWnd*>(GetParentFrame());
    QMdiSubWindow* sub = frame ? frame->GetSubWindow() : nullptr;
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area || sub->isMaximized() || sub->isMinimized())
        return;
    // The total counts scroll units, so it is multiplied by the unit to get pixels.
    const SIZE total = GetTotalSize();
    const SIZE unit = GetScrollUnits();
    // The sub-window's border and title and the frame's rulers stay; the view
    // grows to the scroll area. Taken from the style: before the first show
    // the window's sizes are not laid out yet.
    const int border = frame->GetSizingFrameHeight();
    const int title = frame->GetCaptionHeight();
    const int rulers = m_bRulers ? CChildFrame::kRulerSize : 0;
    int width = total.cx * unit.cx + 2 * border + rulers;
    int height = total.cy * unit.cy + title + border + rulers;
    QRect geometry = sub->geometry();
    const QRect room = area->viewport()->rect();
    auto fit = [moveAllowed](int& pos, int& length, int low, int high) {
        FitSubWindowSpan(pos, length, low, high, moveAllowed);
    };
    int x = geometry.x(), y = geometry.y();
    // QRect::right() is the last column inside the rectangle, so one is added to get the edge
    // behind it.
    fit(x, width, room.left(), room.right() + 1);
    fit(y, height, room.top(), room.bottom() + 1);
    // A side cut short scrolls: its scroll bar takes room across the other
    // side, which then grows by the bar when it can.
    const int wantedWidth = total.cx * unit.cx + 2 * border + rulers;
    const int wantedHeight = total.cy * unit.cy + title + border + rulers;
    const int horizontalBar = GetScrollBarCtrl(SB_HORZ)->sizeHint().height();
    const int verticalBar = GetScrollBarCtrl(SB_VERT)->sizeHint().width();
    // If a window that wants 1200 by 500 is cut to 1000 wide, a horizontal bar covers part of its
    // height; with a bar 16 high, the height is fitted again as 516. It starts from the original
    // position, because the first fit may already have moved y.
    if (width < wantedWidth && height == wantedHeight) {
        height = wantedHeight + horizontalBar;
        y = geometry.y();
        fit(y, height, room.top(), room.bottom() + 1);
    }
    if (height < wantedHeight && width == wantedWidth) {
        width = wantedWidth + verticalBar;
        x = geometry.x();
        fit(x, width, room.left(), room.right() + 1);
    }
    // Without leave to move, the window keeps its corner and only its size changes.
    sub->setGeometry(moveAllowed ? x : geometry.x(), moveAllowed ? y : geometry.y(), std::max(1, width),
                     std::max(1, height));
}

void CKZRView::OnActivateView(bool activate, CView* activateView, CView* deactivateView) {
    if (!activate) {
        // A view that loses activation stops playing and takes its brush cursor off the screen;
        // with a selection it is repainted too.
        StopAnimationPlayback();
        EraseBrushCursor();
        if (C_LayeredImage* image = GetLayeredImage(); image && image->GetSelectionState() != kSelectionNone)
            update();
    }
    CView::OnActivateView(activate, activateView, deactivateView);
    // Told after the base class has handled the change of active view.
    if (activate)
        GetImageViewHost().UpdateForActiveView();
}

void CKZRView::resizeEvent(QResizeEvent* event) {
    // The whole view is repainted below, so a band still waiting has nothing left to add.
    CancelBandRedraw();
    CScrollView::resizeEvent(event);
    if (GetLayeredImage())
        UpdateScrollSizes();
    update();
}

void CKZRView::keyPressEvent(QKeyEvent* event) {
    // While a mouse drag runs keys never reach the default handling.
    if (m_bDragActive) {
        event->accept();
        return;
    }
    const int key = event->key();
    // The cursor can depend on these keys. Auto-repeat is skipped, since a held key changes
    // nothing further.
    if ((key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt) && !event->isAutoRepeat())
        UpdateCursor();
    if (key == Qt::Key_Delete) {
        // Delete is sent through the frame as the Clear command, and the key still goes on to the
        // base class afterwards.
        if (CFrameWnd* frame = GetParentFrame())
            frame->OnCmdMsg(ID_EDIT_CLEAR, CN_COMMAND, nullptr);
    }
    CScrollView::keyPressEvent(event);
}

void CKZRView::keyReleaseEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt) && !event->isAutoRepeat())
        UpdateCursor();
    CScrollView::keyReleaseEvent(event);
}

void CKZRView::leaveEvent(QEvent* event) {
    EraseBrushCursor();
    // The path's rubber band ends at the cursor: it goes when the cursor leaves.
    if (m_bPathRubberBand)
        update();
    CScrollView::leaveEvent(event);
}

// ---- Band redraw ----

int CKZRView::InvalidateImageRect(const RECT& canvasRect) {
    RECT scrolled, visible;
    if (!GetVisibleImageRect(scrolled, visible))
        return 0;
    C_LayeredImage* image = GetLayeredImage();
    const RECT part = IntersectRects(canvasRect, visible);
    if (m_bBandPending) {
        if (!IsEmptyRect(part)) {
            // The pending band grows to enclose both parts. If the new part starts above the rows
            // reached so far, the top moves back up and those rows are drawn again. The view is
            // already counted, so the answer is 0.
            m_pendingBand.left = std::min(m_pendingBand.left, part.left);
            m_pendingBand.top = std::min(m_pendingBand.top, part.top);
            m_pendingBand.right = std::max(m_pendingBand.right, part.right);
            m_pendingBand.bottom = std::max(m_pendingBand.bottom, part.bottom);
        }
        return 0;
    }
    if (!image->HasPendingRedraw() || IsEmptyRect(part))
        return 0;
    m_pendingBand = part;
    m_bBandPending = TRUE;
    // The 1 is balanced by a single EndViewRedraw when the band is finished or cancelled.
    return ::SetTimer(this, kTimerBandRedraw, 20) != 0 ? 1 : 0;
}

// Draws one slice per timer tick and moves the band's top down to the next. At level 1 a band from
// 0 to 1000 goes in slices 0 to 400, 400 to 800 and 800 to 1000.
void CKZRView::BandRedrawStep() {
    int width = 0, height = 0;
    // The image can vanish between two ticks; the redraw is then cancelled so that the document's
    // count is settled.
    if (!GetCanvasSize(width, height) || width <= 0 || height <= 0) {
        CancelBandRedraw();
        return;
    }
    RECT& p = m_pendingBand;
    p.top = std::clamp<LONG>(p.top, 0, height - 1);
    p.left = std::clamp<LONG>(p.left, 0, width - 1);
    if (p.right < 0)
        p.right = 0;
    // A right edge at the width is the canvas's own: its last column stays in the band.
    if (p.right > width)
        p.right = width - 1;
    const LONG oldTop = p.top;
    // Zoomed out, more canvas rows fit the same screen height: level 0 has divisor 2 and takes 800
    // rows, which are again 400 on screen.
    LONG end = oldTop + kBandRowsPerStep * GetZoomDivisor();
    bool done = false;
    if (end >= height || end >= p.bottom) {
        end = std::min<LONG>(std::min<LONG>(end, height), p.bottom);
        p.top = kBandDone;
        done = true;
    } else {
        p.top = end;
    }
    if (done && m_bBandPending) {
        // Ended before the last slice is painted, so the document no longer counts this view
        // during that repaint.
        m_bBandPending = FALSE;
        ::KillTimer(this, kTimerBandRedraw);
        if (CKZRDoc* doc = GetDocument())
            doc->EndViewRedraw();
    }
    RECT band{p.left, oldTop, p.right, end};
    // The slice goes from canvas to scrolled client pixels, is widened to whole image pixels, and
    // only then has the scroll offset removed to give the widget's own coordinates.
    CanvasToScrolledClientRect(band);
    SnapClientRect(band);
    const POINT off = GetScrollOffset();
    band = {band.left - off.x, band.top - off.y, band.right - off.x, band.bottom - off.y};
    repaint(QRect(band.left, band.top, band.right - band.left, band.bottom - band.top));
}

void CKZRView::CancelBandRedraw() {
    // Without this test a second call would lower the document's count for a redraw that has
    // already ended.
    if (!m_bBandPending)
        return;
    m_bBandPending = FALSE;
    ::KillTimer(this, kTimerBandRedraw);
    if (CKZRDoc* doc = GetDocument())
        doc->EndViewRedraw();
}

LRESULT CKZRView::OnTimer(WPARAM id) {
    switch (id) {
        case kTimerMouseHeld:
            OnMouseHeldTimer();
            break;
        case kTimerBandRedraw:
            BandRedrawStep();
            break;
        case kTimerAnimation:
            // The document advances the playback, and only a tick that brings a new frame
            // refreshes this view.
            if (CKZRDoc* doc = GetDocument(); doc && doc->OnAnimationTimer(1))
                OnUpdateHint(nullptr, kHintLayersChanged, nullptr);
            break;
        default:
            break;
    }
    return 0;
}

// FinishModalOperation: ImageViewModalSession.cpp.

void CKZRView::SetTimer(int id, int milliseconds) {
    ::SetTimer(this, static_cast<std::uintptr_t>(id), static_cast<UINT>(std::max(1, milliseconds)));
}

// The leading :: reaches the global timer function; unqualified, the name would find this member
// instead.
void CKZRView::KillTimer(int id) {
    ::KillTimer(this, static_cast<std::uintptr_t>(id));
}

// ---- Frame answers ----

void CKZRView::GetStatusValues(POINT& position, SIZE& size) const {
    // A drag that tracks its rectangle shows its origin and size.
    int x = 0, y = 0, width = 0, height = 0;
    if (m_bDragActive && m_trackingValues[1] && GetTrackingRect(x, y, width, height)) {
        position = {x, y};
        size = {width, height};
        return;
    }
    // Objects being moved or banded: the layered image gives the rectangle.
    if (C_LayeredImage* image = GetLayeredImage();
        image && m_pTrackingObject == image && m_trackingValues[1]) {
        RECT r{0, 0, 0, 0};
        image->GetObjectDragRect(r);
        position = {r.left, r.top};
        size = {r.right, r.bottom};
        return;
    }
    // With no drag to report, the values are the cursor's position in the active layer and the
    // canvas size. The position is not clipped, so it can be negative or beyond the layer.
    const QPoint at = mapFromGlobal(QCursor::pos());
    position = {at.x(), at.y()};
    ClientToLayerPoint(position);
    GetCanvasSize(width, height);
    size = {width, height};
}

void CKZRView::EnableMarquee(int flag) {
    m_bMarquee = flag;
    C_LayeredImage* image = GetLayeredImage();
    if (image && image->GetSelectionState() != kSelectionNone) {
        if (CKZRDoc* doc = GetDocument())
            doc->UpdateAllViews(nullptr, 0);
    }
}

void CKZRView::UpdateCursor() {
    // During a drag the cursor stays as the drag left it, even when a modifier key changes.
    if (m_bDragActive)
        return;
    const QPoint at = mapFromGlobal(QCursor::pos());
    POINT point{at.x(), at.y()};
    // The converted point is not used afterwards; the call only tells whether the cursor is over a
    // visible part of the active layer. Elsewhere nothing changes.
    if (ClientToImage(point, TRUE)) {
        EraseBrushCursor();
        OnSetCursor(HTCLIENT);
        GetImageViewHost().UpdateStatusForView(this);
    }
}

// ---- Host ----

namespace {
C_ImageViewHost g_defaultHost;
C_ImageViewHost* g_host = nullptr;
}  // namespace

C_ImageViewHost& GetImageViewHost() {
    // Callers use the result without a null test, so the default object has to stand in whenever
    // no host is installed.
    return g_host ? *g_host : g_defaultHost;
}

void SetImageViewHost(C_ImageViewHost* host) {
    // Only the pointer is kept. Whoever installs a host must pass null here before destroying it.
    g_host = host;
}
